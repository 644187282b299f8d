#pragma once
// A recipe ingredient of a food: another input by id, the amount of it in
// that input's serving units, and the units text the amount was given in.
// Not a stored object: its input owns it and stamps itself for its changes.
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDInputLink : public ZQObject
{
public:
    ZQDInputLink();
    ZQDInputLink(const ZQDInputLink& other);
    ZQDInputLink& operator=(const ZQDInputLink& other);
    ~ZQDInputLink() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    bool operator==(const ZQDInputLink& other) const;
    bool operator!=(const ZQDInputLink& other) const { return !(*this == other); }

    int id() const { return m_id; }
    void set_id(int id) { m_id = id; }
    double amount() const { return m_amount; }
    void set_amount(double amount) { m_amount = amount; }
    const std::string& units() const { return m_units; }
    void set_units(const std::string& units) { m_units = units; }

    // True when the id changed.
    bool replace_id(int oldId, int newId);

private:
    int m_id;
    double m_amount;
    std::string m_units;
};

} // namespace ZQTarvel

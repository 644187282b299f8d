/*
 * Declares a query condition that adds a single integer to the base class and overrides the value
 * test.
 */
#pragma once
// Passes the object whose id starts the value text; the id -1 passes every object.
#include "LibDatabase/db/ZQQueryCond.h"

namespace ZQTarvel {

class ZQQueryCondId : public ZQQueryCond
{
public:
    ZQQueryCondId();
    // There is no field parameter, unlike in the text and number conditions, because the field is
    // fixed by the constructor.
    ZQQueryCondId(const std::string& fromText, int id, const std::string& qualifierText);
    ZQQueryCondId(const ZQQueryCondId& other);
    ZQQueryCondId& operator=(const ZQQueryCondId& other);
    ~ZQQueryCondId() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    int id() const { return m_id; }

private:
    // Changes only through assignment or serialise once the object is built, as there is no
    // setter.
    int m_id = -1;
};

} // namespace ZQTarvel

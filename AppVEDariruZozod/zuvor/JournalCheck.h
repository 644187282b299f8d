#pragma once
// A named on/off item with a priority and a type number that a planner data
// file can hold. It is kept, copied and written back whole.
#include "LibDatabase/db/ZQDBObject.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class JournalCheck : public ZQDBObject
{
public:
    JournalCheck();
    JournalCheck(const JournalCheck& other);
    JournalCheck& operator=(const JournalCheck& other);
    ~JournalCheck() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create_object(ZQObject** out, const ZQObject* source);

    const std::string& name() const { return m_name; }
    bool enabled() const { return m_enabled; }
    double priority() const { return m_priority; }
    std::int32_t type() const { return m_type; }

private:
    std::string m_name;
    bool m_enabled;
    double m_priority;
    std::int32_t m_type;
};

} // namespace ZQTarvel

#pragma once
// A kind of time that a person can give to work ("Work" in every zuvor).
// Entries, day-type slots and request sets refer to it by its object id; its
// name keys the free-time sets.
#include "LibDatabase/db/ZQDBObject.h"

#include <string>

namespace ZQTarvel {

class ZQDatabase;

// Reserved ids: no object, never stored.
constexpr int TimeTypeBlocking = -4; // takes the time away from every time type
constexpr int TimeTypeFree = -5;     // takes no time at all
extern const char* const TimeTypeBlockingName; // "<Blocking>"
extern const char* const TimeTypeFreeName;     // "<Free>"

class TimeType : public ZQDBObject
{
public:
    TimeType();
    TimeType(const TimeType& other);
    TimeType& operator=(const TimeType& other);
    ~TimeType() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    bool uses_specs() const override { return false; }
    bool has_spec_children() const override { return false; }

    static int create(ZQObject** out, const ZQObject* source);

    const std::string& name() const { return m_name; }
    // Stamps the change only when the name differs.
    void set_name(const std::string& name);

private:
    std::string m_name;
};

// The stored time type of that id, or null (also for reserved, unknown and
// deleted ids).
TimeType* time_type_find(const ZQDatabase* database, int id);

} // namespace ZQTarvel

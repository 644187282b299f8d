#pragma once
// A dated exception of a resource calendar (a holiday, leave): over its span
// of dates, on the weekdays it applies to, the day has the exception's day
// type instead of the standard week's.
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQObject.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ResourceCalEntry : public ZQObject
{
public:
    ResourceCalEntry();
    ResourceCalEntry(const ResourceCalEntry& other);
    ResourceCalEntry& operator=(const ResourceCalEntry& other);
    ~ResourceCalEntry() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    // Back to a new exception; with forget, the retained unread entries go too.
    void reset(bool forget);

    const ZQDateSlot& date() const { return m_date; }
    void set_date(const ZQDateSlot& span) { m_date = span; }
    int day_type() const { return m_dayType; }
    void set_day_type(int id) { m_dayType = id; }
    // Weekday 0 Sunday to 6 Saturday; one outside the stored list applies.
    bool applies_on(int weekday) const;
    void set_applies_on(int weekday, bool on);
    const std::string& comment() const { return m_comment; }
    void set_comment(const std::string& comment) { m_comment = comment; }

private:
    ZQDateSlot m_date;
    int m_dayType = -1;
    std::vector<bool> m_dayApplic;
    std::string m_comment;
};

// Sort comparator: an exception goes after another when its span starts later.
int calendar_entry_start_order(ResourceCalEntry* a, ResourceCalEntry* b);

} // namespace ZQTarvel

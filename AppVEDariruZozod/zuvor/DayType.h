#pragma once
// A named pattern of one day: time slots per time type, sorted by start. A
// linked day type stands, on each weekday (0 Sunday to 6 Saturday), for
// another day type of the same calendar instead.
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// Week-day tables of day types and calendars hold one value per day, Sunday first.
constexpr int kWeekDays = 7;

class ResourceCalendar;
class WorkDayList;
class ZQDatabase;
class ZQDate;
class ZQDateDetails;
class ZQDateSetGroup;

class DayType : public ZQObject
{
public:
    DayType();
    DayType(const DayType& other);
    DayType& operator=(const DayType& other);
    ~DayType() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    int id() const { return m_id; }
    void set_id(int id) { m_id = id; }
    const std::string& name() const { return m_name; }
    void set_name(const std::string& name)
    {
        if (name != m_name)
            m_name = name;
    }

    // Slots. add_entry takes ownership.
    [[nodiscard]] int add_entry(DayTypeEntry* entry);
    [[nodiscard]] int remove_entry(int index);
    DayTypeEntry* get_entry(int index) const { return m_entry.get(index); }
    int entry_count() const { return m_entry.count(); }
    [[nodiscard]] int sort_entries();
    // False with "Time slot n overlaps time slot n+1." (sorted positions from 1).
    bool check_overlaps(std::string& message);
    ZQDuration total_time(int timeType) const;

    // Adds the day's slots to the group's set of each slot's time type name,
    // in bulk (the caller commits), and records the day and its time types.
    [[nodiscard]] int add_day_time(const ZQDatabase* database, const ZQDate& dayStart, const ZQDateDetails& day,
                                   int tag, ZQDateSetGroup& group, WorkDayList& list) const;

    // Links.
    bool is_linked() const { return !m_reference.empty(); }
    int link_for(int weekday) const;
    void set_link(int weekday, int id);
    void link_to_week(bool on, const ResourceCalendar& calendar);
    bool links_to(const DayType& other) const;
    const std::vector<int>& links() const { return m_reference; }
    // Copies of the other's slots and its links in place of this one's.
    void import_entries(const DayType& other);

private:
    int m_id = -1;
    std::string m_name;
    ZQPtrArray<DayTypeEntry> m_entry;
    std::vector<int> m_reference;
};

// Sort comparator: byte-wise by name.
int day_type_name_order(DayType* a, DayType* b);

} // namespace ZQTarvel

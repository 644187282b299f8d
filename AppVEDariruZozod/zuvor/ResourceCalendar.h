#pragma once
// Which kind of day every date is for a person: the day types, the standard
// day type of each weekday (0 Sunday to 6 Saturday) and dated exceptions. A
// resource's calendar falls back to the zuvor's own (the default calendar)
// for what it does not say itself.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/object/ZQObject.h"

#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

class DayType;
class ResourceCalEntry;
class TimeType;
class WorkDayList;
class ZQCalendar;
class ZQDatabase;
class ZQDate;
class ZQDateSetGroup;
class ZQDateSlot;

extern const char* const DayTypeStandardWork; // "Standard Work Day"
extern const char* const DayTypeWeekend;      // "Weekend"
extern const char* const DayTypePublicHoliday; // "Public Holiday"
extern const char* const DayTypeOnLeave;      // "On Leave"

// The defaults made for a calendar: the zuvor's own one, in a file with
// several people.
enum class CalendarDefaults { ZuvorCalendar = 1, SeveralPeople = 2 };
ZQ_FLAGS(CalendarDefaults)

class ResourceCalendar : public ZQObject
{
public:
    ResourceCalendar();
    ResourceCalendar(const ResourceCalendar& other);
    ResourceCalendar& operator=(const ResourceCalendar& other);
    ~ResourceCalendar() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    // Back to a new calendar; with forget, the retained unread entries go too.
    void reset(bool forget);

    // Day types, kept sorted by name; add_day_type takes ownership and gives
    // the day type the next id.
    [[nodiscard]] int add_day_type(DayType* dayType);
    [[nodiscard]] int remove_day_type(int index);
    DayType* get_day_type(int index) const;
    int day_type_count() const;
    DayType* find_day_type(int id) const;
    DayType* find_day_type_by_name(const std::string& name) const;
    [[nodiscard]] int sort_day_types();

    // Standard week.
    DayType* standard_day_type(int weekday) const;
    int standard_day(int weekday) const;
    void set_standard_day(int weekday, int id);

    // Exceptions, kept sorted by the start of their span; add_entry takes ownership.
    [[nodiscard]] int add_entry(ResourceCalEntry* entry);
    [[nodiscard]] int remove_entry(int index);
    ResourceCalEntry* get_entry(int index) const;
    int entry_count() const;
    [[nodiscard]] int sort_entries();

    // Queries.
    bool is_day_type_used(const DayType& dayType) const;
    bool find_time_type_use(int timeType, std::string& dayTypeName) const;
    bool default_created() const;

    // The default day types and standard week, once per calendar.
    [[nodiscard]] int create_defaults(ZQFlags<CalendarDefaults> defaults, const TimeType* work);

    // Walks the days from `from` to `to` and adds each day's slots to the
    // group (one set per time type name, slots tagged with `tag`) and the
    // day to the list; free time outside the two instants is trimmed off.
    [[nodiscard]] int fill_free_time(const ZQDate& from, const ZQDate& to, int tag, ZQDateSetGroup* group,
                                     WorkDayList* list, const ResourceCalendar* defaultCalendar,
                                     const ZQDatabase* zuvor) const;

    // One calendar item per exception.
    [[nodiscard]] int add_to_calendar(ZQCalendar* calendar) const;

private:
    // The day type a day gets: exceptions, then the standard weeks, then links.
    const DayType* day_type_for(const ZQDateSlot& testWindow, int weekday,
                                const ResourceCalendar* defaultCalendar) const;
    const DayType* exception_day_type(const ZQDateSlot& testWindow, int weekday) const;
    void copy_members(const ResourceCalendar& other);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel

/*
 * Decides which day type each date gets and turns a span of dates into free-time slots.
 * fill_free_time walks the span day by day, asks day_type_for which day type applies, and lets
 * that day type add its slots and its work day. The standard week, the exceptions and the links
 * refer to day types by id, so sorting the day types breaks no reference. An id that is no longer
 * found simply counts as no day type. Sorting happens on adding only: after renaming a day type or
 * moving an exception in place, call the matching sort method.
 */
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

namespace ZQTarvel {

// These names are also lookup keys: create_defaults finds existing day types by them. If a text is
// changed here, or a day type is renamed, the next create_defaults adds another day type under the
// name it misses.
const char* const DayTypeStandardWork = "Standard Work Day";
const char* const DayTypeWeekend = "Weekend";
const char* const DayTypePublicHoliday = "Public Holiday";
const char* const DayTypeOnLeave = "On Leave";

namespace {
struct RegisterResourceCalendar {
    RegisterResourceCalendar() { zq_register_class("ResourceCalendar", &ResourceCalendar::create); }
} g_registerResourceCalendar;

// Links followed from one day type before its own slots are used.
constexpr int kMaxLinkHops = 5;
// A walk longer than this many days is refused rather than run for hours.
constexpr std::int64_t kMaxWalkDays = 40000;
} // namespace

struct ResourceCalendar::Impl {
    ZQPtrArray<DayType> m_dayType;
    // One day type id per weekday. -1 means this calendar says nothing for that weekday and leaves
    // it to the default calendar.
    std::vector<int> m_standardDay = std::vector<int>(kWeekDays, -1);
    ZQPtrArray<ResourceCalEntry> m_entry;
    bool m_defaultCreated = false;
};

ResourceCalendar::ResourceCalendar() : impl(new Impl)
{
    register_class();
}

ResourceCalendar::ResourceCalendar(const ResourceCalendar& other) : ZQObject(other), impl(new Impl)
{
    register_class();
    copy_members(other);
}

ResourceCalendar& ResourceCalendar::operator=(const ResourceCalendar& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        copy_members(other);
    }
    return *this;
}

// Impl is complete only in this file, which unique_ptr needs in order to delete it.
ResourceCalendar::~ResourceCalendar() {}

void ResourceCalendar::copy_members(const ResourceCalendar& other)
{
    impl->m_dayType = other.impl->m_dayType;
    impl->m_standardDay = other.impl->m_standardDay;
    impl->m_entry = other.impl->m_entry;
    impl->m_defaultCreated = other.impl->m_defaultCreated;
}

void ResourceCalendar::register_class()
{
    ZQObject::register_class("ResourceCalendar", &ResourceCalendar::create);
}

int ResourceCalendar::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ResourceCalendar>(out, source, "ResourceCalendar");
}

void ResourceCalendar::reset(bool forget)
{
    if (forget)
        retained_entries().clear();
    impl->m_dayType.clear();
    impl->m_standardDay.assign(kWeekDays, -1);
    impl->m_entry.clear();
    impl->m_defaultCreated = false;
    register_class();
}

int ResourceCalendar::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    Impl& d = *impl;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "standardDay", ZQSrlValueVector<int>(d.m_standardDay)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "dayType", ZQSrlObjectArray<DayType>(d.m_dayType, flags)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "nonstandard",
                           ZQSrlObjectArray<ResourceCalEntry>(d.m_entry, flags)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "defaultCreated", ZQSrlValue<bool>(d.m_defaultCreated)));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

// Day types.

int ResourceCalendar::add_day_type(DayType* dayType)
{
    ZQ_TRY
    {
        impl->m_dayType.add(dayType);
    }
    ZQ_CATCH_RETHROW
    if (!dayType)
        return error_current_code();
    // The new id is one above the highest in the array, so gaps are not filled: with ids 0, 1 and
    // 4 the next is 5. The added day type is already in the array, so an id it brought along
    // counts too.
    int highest = -1;
    for (const DayType* t : impl->m_dayType)
        if (t && t->id() > highest)
            highest = t->id();
    dayType->set_id(highest + 1);
    // Sorting can move day types to other indexes, so an index fetched before this call may now
    // name a different one.
    ZQ_CHECK(sort_day_types());
    return ZQErrC_ok;
}

int ResourceCalendar::remove_day_type(int index)
{
    if (index < 0 || index >= impl->m_dayType.count())
        return ZQErrC_ok;
    // References to the removed day type stay in the standard week, the exceptions and the links,
    // where its id then finds nothing. is_day_type_used tells beforehand whether there are such
    // references.
    ZQ_CHECK(impl->m_dayType.remove_at(index));
    return ZQErrC_ok;
}

DayType* ResourceCalendar::get_day_type(int index) const
{
    return impl->m_dayType.get(index);
}

int ResourceCalendar::day_type_count() const
{
    return impl->m_dayType.count();
}

DayType* ResourceCalendar::find_day_type(int id) const
{
    // Keeps -1, the mark for no day type, from matching a day type that itself still has a
    // negative id.
    if (id < 0)
        return nullptr;
    for (DayType* t : impl->m_dayType)
        if (t && t->id() == id)
            return t;
    return nullptr;
}

DayType* ResourceCalendar::find_day_type_by_name(const std::string& name) const
{
    for (DayType* t : impl->m_dayType)
        if (t && t->name() == name)
            return t;
    return nullptr;
}

int ResourceCalendar::sort_day_types()
{
    ZQ_CHECK(impl->m_dayType.sort(&day_type_name_order));
    return ZQErrC_ok;
}

// Standard week.

int ResourceCalendar::standard_day(int weekday) const
{
    // The size is tested as well as the range because the stored list can be shorter than a week.
    if (weekday < 0 || weekday >= kWeekDays || weekday >= static_cast<int>(impl->m_standardDay.size()))
        return -1;
    return impl->m_standardDay[static_cast<size_t>(weekday)];
}

DayType* ResourceCalendar::standard_day_type(int weekday) const
{
    return find_day_type(standard_day(weekday));
}

void ResourceCalendar::set_standard_day(int weekday, int id)
{
    // A weekday beyond the stored list is ignored and the list is not grown; create_defaults does
    // that. The id is not checked against the day types.
    if (weekday < 0 || weekday >= static_cast<int>(impl->m_standardDay.size()))
        return;
    impl->m_standardDay[static_cast<size_t>(weekday)] = id;
}

// Exceptions.

int ResourceCalendar::add_entry(ResourceCalEntry* entry)
{
    ZQ_TRY
    {
        impl->m_entry.add(entry);
    }
    ZQ_CATCH_RETHROW
    if (!entry)
        return error_current_code();
    ZQ_CHECK(sort_entries());
    return ZQErrC_ok;
}

int ResourceCalendar::remove_entry(int index)
{
    ZQ_TRY
    {
        ZQ_CHECK(impl->m_entry.remove_at(index));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

ResourceCalEntry* ResourceCalendar::get_entry(int index) const
{
    return impl->m_entry.get(index);
}

int ResourceCalendar::entry_count() const
{
    return impl->m_entry.count();
}

int ResourceCalendar::sort_entries()
{
    ZQ_CHECK(impl->m_entry.sort(&calendar_entry_start_order));
    return ZQErrC_ok;
}

// Queries.

bool ResourceCalendar::is_day_type_used(const DayType& dayType) const
{
    // Searches this calendar only, in the three places that can refer to a day type. It needs an
    // id given by add_day_type, since -1 would match every weekday left unset.
    const int id = dayType.id();
    for (int weekday : impl->m_standardDay)
        if (weekday == id)
            return true;
    for (const ResourceCalEntry* e : impl->m_entry)
        if (e && e->day_type() == id)
            return true;
    for (const DayType* t : impl->m_dayType)
        if (t && t->links_to(dayType))
            return true;
    return false;
}

bool ResourceCalendar::find_time_type_use(int timeType, std::string& dayTypeName) const
{
    for (const DayType* t : impl->m_dayType) {
        if (!t)
            continue;
        for (int i = 0; i < t->entry_count(); ++i) {
            if (t->get_entry(i)->time_type() == timeType) {
                // The name is written only when a use is found; otherwise the caller's string
                // keeps its content.
                dayTypeName = t->name();
                return true;
            }
        }
    }
    return false;
}

bool ResourceCalendar::default_created() const
{
    return impl->m_defaultCreated;
}

// Three cases. The zuvor's own calendar gets the work, weekend and holiday day types and a full
// standard week. With a single person it gets the leave day type as well, whichever calendar it
// is. A person's calendar among several people gets only the leave day type, and its weekdays stay
// at -1 so that the default calendar decides them. Existing day types and weekdays already set are
// kept, so a repeated call only fills gaps.
int ResourceCalendar::create_defaults(ZQFlags<CalendarDefaults> defaults, const TimeType* work)
{
    const bool isZuvorCalendar = defaults.has(CalendarDefaults::ZuvorCalendar);
    const bool severalPeople = defaults.has(CalendarDefaults::SeveralPeople);
    // Leaves out pointing at the day type of that name, found or new. The name is set before
    // adding because add_day_type sorts by it. release() hands the object to the array, and out
    // stays usable because sorting moves pointers, not objects.
    auto add_missing = [this](const char* name, DayType*& out) -> int {
        out = find_day_type_by_name(name);
        if (out)
            return ZQErrC_ok;
        auto created = std::make_unique<DayType>();
        created->set_name(name);
        out = created.get();
        ZQ_CHECK(add_day_type(created.release()));
        return ZQErrC_ok;
    };
    DayType* dayType = nullptr;
    if (isZuvorCalendar || !severalPeople) {
        // The hours are added only to a day type made here, so one that already exists keeps the
        // hours it has. Without a work time type the entry gets the id -1.
        if (!find_day_type_by_name(DayTypeStandardWork)) {
            ZQ_CHECK(add_missing(DayTypeStandardWork, dayType));
            ZQ_CHECK(dayType->add_entry(new DayTypeEntry(32400, 61200, work ? work->id() : -1, "Work Hours")));
        }
        ZQ_CHECK(add_missing(DayTypeWeekend, dayType));
        ZQ_CHECK(add_missing(DayTypePublicHoliday, dayType));
        if (!severalPeople)
            ZQ_CHECK(add_missing(DayTypeOnLeave, dayType));
        if (impl->m_standardDay.size() < kWeekDays)
            impl->m_standardDay.resize(kWeekDays, -1);
        // Neither lookup can give null, as both day types were found or made just above.
        const int workId = find_day_type_by_name(DayTypeStandardWork)->id();
        const int weekendId = find_day_type_by_name(DayTypeWeekend)->id();
        for (int weekday = 0; weekday < kWeekDays; ++weekday) {
            int& standard = impl->m_standardDay[static_cast<size_t>(weekday)];
            // Only unset weekdays are filled. If weekday 1 already has id 3 and the others are -1,
            // weekday 1 keeps 3, weekdays 0 and 6 become weekend and the rest work days.
            if (standard == -1)
                standard = weekday == 0 || weekday == 6 ? weekendId : workId;
        }
    } else {
        ZQ_CHECK(add_missing(DayTypeOnLeave, dayType));
        if (impl->m_standardDay.size() < kWeekDays)
            impl->m_standardDay.resize(kWeekDays, -1);
    }
    impl->m_defaultCreated = true;
    return ZQErrC_ok;
}

// The free-time walk.

const DayType* ResourceCalendar::exception_day_type(const ZQDateSlot& testWindow, int weekday) const
{
    // The latest start wins; of equal starts, the first in the list.
    const ResourceCalEntry* winner = nullptr;
    for (const ResourceCalEntry* e : impl->m_entry) {
        // Weekdays are tested before starts are compared, so an exception that does not apply on
        // this weekday cannot hide one that does.
        if (!e || !e->date().overlaps(testWindow) || !e->applies_on(weekday))
            continue;
        // A short exception inside a long one wins by its later start: with leave from 1 to 20
        // August and a holiday on 15 August, the 15th is the holiday.
        if (!winner || e->date().start() > winner->date().start())
            winner = e;
    }
    // If the winner's id is unknown the result is null; the exceptions it beat are not tried
    // again.
    return winner ? find_day_type(winner->day_type()) : nullptr;
}

const DayType* ResourceCalendar::day_type_for(const ZQDateSlot& testWindow, int weekday,
                                              const ResourceCalendar* defaultCalendar) const
{
    // The order matters. A person's own exception beats one of the default calendar, and either
    // beats any standard week, so a shared holiday also holds for someone with a standard week of
    // their own. The person's week comes before the default one.
    const DayType* chosen = exception_day_type(testWindow, weekday);
    if (!chosen && defaultCalendar)
        chosen = defaultCalendar->exception_day_type(testWindow, weekday);
    if (!chosen)
        chosen = standard_day_type(weekday);
    if (!chosen && defaultCalendar)
        chosen = defaultCalendar->standard_day_type(weekday);
    // Links name day types of this calendar; a cycle ends after a few hops.
    for (int hop = 0; chosen && chosen->is_linked() && hop < kMaxLinkHops; ++hop)
        chosen = find_day_type(chosen->link_for(weekday));
    // Null if nothing was chosen or a link led to an unknown id; the default calendar is not asked
    // again after a broken link. If two day types A and B link to each other, five hops from A end
    // at B, and its own slots are used.
    return chosen;
}

int ResourceCalendar::fill_free_time(const ZQDate& from, const ZQDate& to, int tag, ZQDateSetGroup* group,
                                     WorkDayList* list, const ResourceCalendar* defaultCalendar,
                                     const ZQDatabase* zuvor) const
{
    if (!group || !list)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: group != nullptr");
    // Both results are emptied before the span is checked, so an invalid or reversed span, or one
    // that is too long, leaves them empty and not with old data.
    group->clear();
    list->clear();
    if (!from.is_valid() || !to.is_valid() || from > to)
        return ZQErrC_ok;
    // A difference of exactly 40000 days is still accepted.
    if (to.days_since_epoch() - from.days_since_epoch() > kMaxWalkDays)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE,
                                    "Free time cannot be computed over more than %d days.",
                                    static_cast<int>(kMaxWalkDays));

    ZQDateDetails day(from, ZONE_KEEP);
    day.m_timeZone = ZQLocale::instance()->default_zone();
    // The walk goes from midnight to midnight in the default zone, whatever time of day the span
    // starts at. The surplus on the first and last days is trimmed at the end.
    day.m_hour = day.m_minute = day.m_second = day.m_micro = 0;
    ZQDateDetails testEnd = day;
    for (;;) {
        testEnd.m_hour = 22; // 22:59:59, not 23:59:59
        testEnd.m_minute = 59;
        testEnd.m_second = 59;
        const ZQDate dayStart = day.to_date(ZONE_KEEP);
        const ZQDateSlot testWindow(dayStart, testEnd.to_date(ZONE_KEEP), false);
        const int weekday = day.m_dayWeek;
        // A day without a day type adds neither slots nor a work day.
        if (const DayType* dayType = day_type_for(testWindow, weekday, defaultCalendar))
            ZQ_CHECK(dayType->add_day_time(zuvor, dayStart, day, tag, *group, *list));

        // Day and test end must move together, or the window would no longer lie within one day.
        // normalise carries the overflow, so the day after 31 January becomes 1 February.
        day.m_dayMonth += 1;
        day.normalise();
        testEnd.m_dayMonth += 1;
        testEnd.normalise();
        ZQDateDetails next = day;
        if (next.to_date(ZONE_KEEP) > to)
            break;
    }
    // The slots of the whole walk are committed first, so that the trimming below works on all of
    // them.
    ZQ_CHECK(group->commit_bulk());

    // For Monday 10:00 to Wednesday 09:00, three whole days were walked; this removes Monday
    // before 10:00 and the next line Wednesday after 09:00. The work-day list is not trimmed and
    // keeps all walked days that had a day type.
    ZQ_CHECK(group->subtract(ZQDateSlot(date_start_of_day(from), from, false)));
    ZQ_CHECK(group->subtract(ZQDateSlot(to, date_end_of_day(to), false)));
    return ZQErrC_ok;
}

int ResourceCalendar::add_to_calendar(ZQCalendar* calendar) const
{
    if (!calendar)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: calendar != nullptr");
    for (const ResourceCalEntry* e : impl->m_entry) {
        if (!e)
            continue;
        const ZQDateSlot span = e->date();
        // The item is widened to whole days, so an exception from 10:00 to 12:00 covers its full
        // date in the calendar.
        const ZQDateSlot shown(date_start_of_day(span.start()), date_end_of_day(span.end()), false);
        calendar->add_entry(new ZQCalendarEntry(ZQId(-1, 0, -1), -1, -1, ":/LibGui/images/16/Calendar.png",
                                                e->comment(), std::string(), shown, "Calendar", 3, 45, false));
    }
    return ZQErrC_ok;
}

std::ostream& ResourceCalendar::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("ResourceCalendar", stream, indent);
    for (int i = 0; i < d.m_dayType.count(); ++i)
        if (const DayType* t = d.m_dayType.get(i))
            o.add("impl->m_dayType", zq_dump_object(*t), i);
    for (size_t i = 0; i < d.m_standardDay.size(); ++i)
        o.add_value("impl->m_standardDay", d.m_standardDay[i], static_cast<int>(i));
    for (int i = 0; i < d.m_entry.count(); ++i)
        if (const ResourceCalEntry* e = d.m_entry.get(i))
            o.add("impl->m_entry", zq_dump_object(*e), i);
    o.add_value("impl->m_defaultCreated", int(d.m_defaultCreated));
    ZQObject::dump(o.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

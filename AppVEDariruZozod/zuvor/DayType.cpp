/*
 * Keeps the time slots of a day in order of start and turns them into spans of real dates for a
 * calendar. Instead of slots of its own, a day type may hold a table of ids by weekday that point
 * to other day types; an empty table means it is not linked. Adding a slot sorts the array again,
 * and the overlap check sorts before it compares neighbours. Failures come back as error codes,
 * passed up through ZQ_CHECK.
 */
#include "AppVEDariruZozod/zuvor/DayType.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
// The global object below exists for its constructor, which ties the class name to the factory
// during static initialisation.
struct RegisterDayType {
    RegisterDayType() { zq_register_class("DayType", &DayType::create); }
} g_registerDayType;

} // namespace

DayType::DayType()
{
    register_class();
}

DayType::DayType(const DayType& other) : ZQObject(other)
{
    // Inside a constructor the virtual call reaches this class's own version, even while a derived
    // object is being built.
    register_class();
    m_id = other.m_id;
    m_name = other.m_name;
    m_entry = other.m_entry;
    m_reference = other.m_reference;
}

DayType& DayType::operator=(const DayType& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_id = other.m_id;
        m_name = other.m_name;
        m_entry = other.m_entry;
        m_reference = other.m_reference;
    }
    return *this;
}

DayType::~DayType() {}

void DayType::register_class()
{
    ZQObject::register_class("DayType", &DayType::create);
}

int DayType::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<DayType>(out, source, "DayType");
}

int DayType::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The quoted keys name the stored values, so a renamed key would no longer match data written
    // under the old one.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "id", ZQSrlValue<int>(m_id)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_name, false));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "entry", ZQSrlObjectArray<DayTypeEntry>(m_entry, flags)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "ref", ZQSrlValueVector<int>(m_reference)));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

// A null entry returns before the sort, because the comparator dereferences both of its arguments.
int DayType::add_entry(DayTypeEntry* entry)
{
    ZQ_TRY
    {
        m_entry.add(entry);
    }
    ZQ_CATCH_RETHROW
    if (!entry)
        return error_current_code();
    ZQ_CHECK(sort_entries());
    return ZQErrC_ok;
}

int DayType::remove_entry(int index)
{
    if (index < 0 || index >= m_entry.count())
        return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Index %d is out of range.", index);
    ZQ_CHECK(m_entry.remove_at(index));
    return ZQErrC_ok;
}

// Changing a start through the pointer from get_entry does not reorder the array, so callers that
// do so need this afterwards.
int DayType::sort_entries()
{
    ZQ_CHECK(m_entry.sort(&day_type_entry_start_order));
    return ZQErrC_ok;
}

bool DayType::check_overlaps(std::string& message)
{
    (void)
        sort_entries(); // A sort fails only on an internal fault, already reported; the check reads the entries as they are.
    // Neighbours are enough once sorted: a slot that runs into any later one also runs into the
    // next, which starts no later. Slots 32400 to 43200 and 43200 to 61200 only touch and pass;
    // were the first to end at 45000, slots 1 and 2 would be reported.
    for (int n = 0; n + 1 < m_entry.count(); ++n) {
        const DayTypeEntry* earlier = m_entry.get(n);
        const DayTypeEntry* later = m_entry.get(n + 1);
        if (earlier->end() > later->start()) {
            message = "Time slot " + std::to_string(n + 1) + " overlaps time slot " + std::to_string(n + 2) + ".";
            return false;
        }
    }
    return true;
}

// Overlapping slots of the same type are each counted in full, and a slot that ends before it
// starts adds nothing.
ZQDuration DayType::total_time(int timeType) const
{
    ZQDuration total;
    for (const DayTypeEntry* e : m_entry)
        if (e && e->time_type() == timeType)
            total += e->duration();
    return total;
}

int DayType::add_day_time(const ZQDatabase* database, const ZQDate& dayStart, const ZQDateDetails& day, int tag,
                          ZQDateSetGroup& group, WorkDayList& list) const
{
    // Known even when no slot gives it time.
    list.mark_day(day, -1);
    for (const DayTypeEntry* e : m_entry) {
        if (!e)
            continue;
        const TimeType* type = time_type_find(database, e->time_type());
        // A slot whose time type is not found neither adds time nor marks the day with that type.
        if (!type)
            continue;
        // Slot times are offsets from dayStart: 32400 to 61200 becomes nine to seventeen hours
        // after it.
        const ZQDateSlot span(dayStart + ZQDuration(e->start()), dayStart + ZQDuration(e->end()), true);
        ZQ_CHECK(group.add_slot(span, tag, type->name(), true));
        list.mark_day(day, e->time_type());
    }
    return ZQErrC_ok;
}

int DayType::link_for(int weekday) const
{
    // Checking against the table's real size also covers an unlinked day type, whose table is
    // empty and so gives -1.
    if (weekday < 0 || weekday >= static_cast<int>(m_reference.size()))
        return -1;
    return m_reference[static_cast<size_t>(weekday)];
}

void DayType::set_link(int weekday, int id)
{
    // The first link fills the table with -1, so setting only weekday 3 leaves the other six days
    // without a target while is_linked turns true.
    if (m_reference.size() < kWeekDays)
        m_reference.resize(kWeekDays, -1);
    if (weekday >= 0 && weekday < kWeekDays)
        m_reference[static_cast<size_t>(weekday)] = id;
}

void DayType::link_to_week(bool on, const ResourceCalendar& calendar)
{
    // Clearing first means that switching off leaves the day type unlinked, and that switching on
    // starts from position 0.
    m_reference.clear();
    if (!on)
        return;
    for (int weekday = 0; weekday < kWeekDays; ++weekday) {
        const DayType* standard = calendar.standard_day_type(weekday);
        // A weekday without a standard day type still pushes -1, since the position in the table
        // is the weekday.
        m_reference.push_back(standard ? standard->id() : -1);
    }
}

bool DayType::links_to(const DayType& other) const
{
    return std::find(m_reference.begin(), m_reference.end(), other.m_id) != m_reference.end();
}

// The id and name stay, so links that other day types hold to this one remain valid.
void DayType::import_entries(const DayType& other)
{
    if (&other == this)
        return;
    m_entry = other.m_entry;
    m_reference = other.m_reference;
}

std::ostream& DayType::dump(std::ostream& stream, int indent) const
{
    ZQDump d("DayType", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_name", m_name);
    for (int i = 0; i < m_entry.count(); ++i)
        if (const DayTypeEntry* e = m_entry.get(i))
            d.add("m_entry", zq_dump_object(*e), i);
    for (size_t i = 0; i < m_reference.size(); ++i)
        d.add_value("m_reference", m_reference[i], static_cast<int>(i));
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// The comparison is by character code, so "Zoo" comes before "apple".
int day_type_name_order(DayType* a, DayType* b)
{
    return a->name() > b->name() ? 1 : 0;
}

} // namespace ZQTarvel

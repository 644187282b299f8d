/*
 * Keeps a person's working dates and calendar and turns them into free time. The dates, the
 * calendar and the user part are stored; free time and work days are derived. compute_free_time
 * clips the wanted span to the working dates and has the calendar fill both results, replacing
 * what was there. Reading a resource empties them, and changing a date or the calendar does not
 * refresh them, so compute_free_time has to run again before the getters give current results.
 */
#include "AppVEDariruZozod/zuvor/Resource.h"

#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

namespace ZQTarvel {

namespace {
// The constructor of the namespace-scope object below registers the class name with its create
// function, so no start-up code has to call it.
struct RegisterResource {
    RegisterResource() { zq_register_class("Resource", &Resource::create); }
} g_registerResource;
} // namespace

struct Resource::Impl {
    ZQDate m_startDate = ZQDate::END_OF_TIME;
    ZQDate m_endDate = ZQDate::END_OF_TIME;
    ResourceCalendar m_calendar;
    ZQDateSetGroup m_freeTime;
    WorkDayList m_workDays;
};

Resource::Resource() : impl(new Impl)
{
    register_class();
}

Resource::Resource(const Resource& other) : ZQDPerson(other), ZQDBUser(other), impl(new Impl)
{
    register_class();
    impl->m_startDate = other.impl->m_startDate;
    impl->m_endDate = other.impl->m_endDate;
    impl->m_calendar = other.impl->m_calendar;
    // The work days are not carried over: a copy starts with an empty list until compute_free_time
    // runs on it.
    impl->m_freeTime = other.impl->m_freeTime;
}

Resource& Resource::operator=(const Resource& other)
{
    // Without this test, assigning a resource to itself would lose its work days, as they are
    // cleared below.
    if (&other != this) {
        ZQDPerson::operator=(other);
        ZQDBUser::operator=(other);
        impl->m_startDate = other.impl->m_startDate;
        impl->m_endDate = other.impl->m_endDate;
        impl->m_calendar = other.impl->m_calendar;
        impl->m_freeTime = other.impl->m_freeTime;
        impl->m_workDays.clear();
    }
    return *this;
}

// Defined here and not in the header because unique_ptr can delete Impl only where Impl is a
// complete type.
Resource::~Resource() {}

void Resource::register_class()
{
    ZQObject::register_class("Resource", &Resource::create);
}

int Resource::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<Resource>(out, source, "Resource");
}

// Nothing of the person or dated-entry parts is stored. Files of data version
// 9 and older kept the stored-object part under "D" and the resources in the
// container "R".
int Resource::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    Impl& d = *impl;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "start", ZQSrlValue<ZQDate>(d.m_startDate)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "end", ZQSrlValue<ZQDate>(d.m_endDate)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "calendar", ZQSrlObject<ResourceCalendar>(d.m_calendar, flags)));
    ZQ_CHECK(ZQDBUser::serialise(*this, in, out, "U"));
    ZQ_CHECK(ZQDBObject::serialise(in, out, version <= 9 ? "D" : "d", flags));
    if (in) {
        if (version <= 9)
            rename_container_tag("R", "r");
        d.m_freeTime.clear();
        d.m_workDays.clear();
    }
    return ZQErrC_ok;
}

const ZQDate& Resource::start_date() const
{
    return impl->m_startDate;
}

const ZQDate& Resource::end_date() const
{
    return impl->m_endDate;
}

void Resource::set_start_date(const ZQDate& date)
{
    impl->m_startDate = date;
}

void Resource::set_end_date(const ZQDate& date)
{
    impl->m_endDate = date;
}

const ResourceCalendar& Resource::get_calendar() const
{
    return impl->m_calendar;
}

ResourceCalendar& Resource::edit_calendar()
{
    // The stamp is set once per call, not per change, so fetch the reference again for a later
    // edit instead of keeping it.
    mark_modified(ZQ_HERE, true);
    return impl->m_calendar;
}

int Resource::compute_free_time(const ZQDate& from, const ZQDate& to, const ResourceCalendar* defaultCalendar,
                                const ZQDatabase* zuvor)
{
    Impl& d = *impl;
    ZQDate start = from;
    // Only a valid working date narrows the span. Asked for 1 to 31 March with a start date of 10
    // March and no end date, the walk covers 10 to 31 March.
    if (d.m_startDate.is_valid() && d.m_startDate > start)
        start = d.m_startDate;
    ZQDate end = to;
    if (d.m_endDate.is_valid() && d.m_endDate < end)
        end = d.m_endDate;
    // The person does not work in the span at all, for example a start date of 5 April when March
    // is asked for. That is an empty result, not an error. Equal ends still go to the calendar.
    if (start > end) {
        d.m_freeTime.clear();
        d.m_workDays.clear();
        return ZQErrC_ok;
    }
    ZQ_CHECK(d.m_calendar.fill_free_time(start, end, id(), &d.m_freeTime, &d.m_workDays, defaultCalendar, zuvor));
    return ZQErrC_ok;
}

const ZQDateSetGroup& Resource::get_date_set_group() const
{
    return impl->m_freeTime;
}

ZQDateSetGroup& Resource::get_date_set_group()
{
    return impl->m_freeTime;
}

const WorkDayList& Resource::work_days() const
{
    return impl->m_workDays;
}

bool Resource::is_started_at(const ZQDate& date, const ZQDuration& offset) const
{
    // The offset is leeway before the start date: with a start of 10 March and an offset of two
    // days, 8 March already counts as started, and 7 March does not. Without a valid start date
    // the answer is true.
    return !(impl->m_startDate.is_valid() && date + offset < impl->m_startDate);
}

bool Resource::is_active_at(const ZQDate& date, const ZQDuration& offset) const
{
    // Looks at the end date alone, so a person who has not started yet also passes. The offset is
    // leeway after the end: with an end of 10 March and two days, 12 March still passes.
    return !(impl->m_endDate.is_valid() && date - offset > impl->m_endDate);
}

std::ostream& Resource::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("Resource", stream, indent);
    o.add("impl->m_startDate", d.m_startDate.utc_text());
    o.add("impl->m_endDate", d.m_endDate.utc_text());
    o.add("impl->m_calendar", zq_dump_object(d.m_calendar));
    o.add("impl->m_freeTime", zq_dump_object(d.m_freeTime));
    o.add("impl->m_workDays", zq_dump_object(d.m_workDays));
    ZQDBUser::dump(o.section("Base Class"), indent + 1);
    ZQDPerson::dump(o.section("Base Class"), indent + 1);
    return stream;
}

int resource_name_order(Resource* a, Resource* b)
{
    // Gives 1 only when a goes strictly after b, and 0 both for equal names and for the right
    // order; there is no negative result. Neither pointer may be null.
    return a->user_name() > b->user_name() ? 1 : 0;
}

} // namespace ZQTarvel

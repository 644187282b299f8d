#include "LibDate/calendar/ZQCalendarQuery.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

struct ZQCalendarQuery::Impl {
    ZQCalendar* m_calendar = nullptr;
    ZQDateSlot m_range;
    int m_updateCount = -1;
    std::vector<int> m_result;
    ZQPtrArray<ZQCalendarQuery> m_subQuery;
};

ZQCalendarQuery::ZQCalendarQuery(ZQCalendar* calendar) : impl(new Impl)
{
    impl->m_calendar = calendar;
}

ZQCalendarQuery::~ZQCalendarQuery()
{
    impl->m_subQuery.clear();
    delete impl;
}

void ZQCalendarQuery::set_range(const ZQDateSlot& range, bool perDay)
{
    if (range == impl->m_range)
        return;
    impl->m_range.set_start(range.start());
    impl->m_range.set_end(range.end());
    invalidate();
    impl->m_subQuery.clear();
    if (!perDay)
        return;
    // A range without two real ends has no calendar days to split into.
    if (!impl->m_range.start().is_valid() || !impl->m_range.end().is_valid())
        return;

    ZQDateDetails dayStart(impl->m_range.start(), ZONE_KEEP);
    ZQDateDetails dayEnd = dayStart;
    dayStart.m_hour = dayStart.m_minute = dayStart.m_second = 0;
    dayEnd.m_hour = 23;
    dayEnd.m_minute = dayEnd.m_second = 59;
    dayStart.m_timeZone = ZONE_DEFAULT;
    dayEnd.m_timeZone = ZONE_DEFAULT;
    ZQDate previous;
    for (;;) {
        const ZQDateSlot day(dayStart.to_date(ZONE_KEEP), dayEnd.to_date(ZONE_KEEP), true);
        if (day.start() >= impl->m_range.end())
            break;
        // Each day must move on, or the split would never end.
        if (previous.is_valid() && !(previous < day.start()))
            break;
        previous = day.start();
        ZQCalendarQuery* sub = new ZQCalendarQuery(impl->m_calendar);
        sub->set_range(day, false);
        impl->m_subQuery.add(sub);
        dayStart.m_dayMonth += 1;
        dayEnd.m_dayMonth += 1;
    }
}

void ZQCalendarQuery::invalidate()
{
    impl->m_result.clear();
    impl->m_updateCount = -1;
    for (ZQCalendarQuery* sub : impl->m_subQuery)
        if (sub)
            sub->invalidate();
}

int ZQCalendarQuery::refresh()
{
    ZQCalendar* calendar = impl->m_calendar;
    if (!calendar)
        return ZQErrC_ok;
    if (calendar->update_count() <= impl->m_updateCount)
        return ZQErrC_ok;
    ZQ_CHECK(calendar->sort());
    invalidate();
    const int n = calendar->count();
    for (int i = 0; i < n; ++i) {
        const ZQCalendarEntry* e = calendar->entry(i);
        if (!e || !e->time().overlaps(impl->m_range))
            continue;
        impl->m_result.push_back(i);
        for (ZQCalendarQuery* sub : impl->m_subQuery) {
            if (!sub)
                continue;
            const int status = sub->offer_entry(e, i);
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
        }
    }
    impl->m_updateCount = calendar->update_count();
    return ZQErrC_ok;
}

int ZQCalendarQuery::offer_entry(const ZQCalendarEntry* entry, int position)
{
    if (!entry || !entry->time().overlaps(impl->m_range))
        return ZQErrC_ok;
    impl->m_result.push_back(position);
    for (ZQCalendarQuery* sub : impl->m_subQuery) {
        if (!sub)
            continue;
        const int status = sub->offer_entry(entry, position);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

void ZQCalendarQuery::sort_result()
{
    std::vector<int>& result = impl->m_result;
    if (result.size() < 2)
        return;
    const ZQCalendar* calendar = impl->m_calendar;
    result.erase(std::remove_if(result.begin(), result.end(),
                                [calendar](int p) { return !calendar || !calendar->entry(p); }),
                 result.end());
    // By grouping, then start; a stable sort keeps entries equal in both in order.
    std::stable_sort(result.begin(), result.end(), [calendar](int a, int b) {
        const ZQCalendarEntry* x = calendar->entry(a);
        const ZQCalendarEntry* y = calendar->entry(b);
        if (x->grouping() != y->grouping())
            return x->grouping() < y->grouping();
        return x->time().start() < y->time().start();
    });
}

const ZQDateSlot& ZQCalendarQuery::range() const
{
    return impl->m_range;
}

int ZQCalendarQuery::result_count() const
{
    return static_cast<int>(impl->m_result.size());
}

ZQCalendarEntry* ZQCalendarQuery::entry(int index) const
{
    if (index < 0 || index >= result_count() || !impl->m_calendar)
        return nullptr;
    return impl->m_calendar->entry(impl->m_result[static_cast<size_t>(index)]);
}

int ZQCalendarQuery::sub_query_count() const
{
    return impl->m_subQuery.count();
}

ZQCalendarQuery* ZQCalendarQuery::sub_query(int index) const
{
    return impl->m_subQuery.get(index);
}

std::ostream& ZQCalendarQuery::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendarQuery", stream, indent);
    d.add("impl->m_range", impl->m_range.key());
    d.add_value("impl->m_updateCount", impl->m_updateCount);
    for (int p : impl->m_result)
        d.add_value("impl->m_result", p);
    for (int i = 0; i < impl->m_subQuery.count(); ++i) {
        std::ostream& s = d.section("impl->m_subQuery", i);
        if (const ZQCalendarQuery* sub = impl->m_subQuery.get(i))
            sub->dump(s, indent + 1);
    }
    return stream;
}

} // namespace ZQTarvel


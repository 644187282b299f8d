#pragma once
// A live selection of the entries of one calendar that overlap a range, held
// as positions into the calendar's entry list, optionally split into one
// sub-query per calendar day. It re-scans only when the calendar's update
// count has moved since the last scan.
#include "LibDate/date/ZQDateSlot.h"

#include <ostream>

namespace ZQTarvel {

class ZQCalendar;
class ZQCalendarEntry;

class ZQCalendarQuery
{
public:
    // The calendar must outlive the query.
    explicit ZQCalendarQuery(ZQCalendar* calendar);
    ZQCalendarQuery(const ZQCalendarQuery&) = delete;
    ZQCalendarQuery& operator=(const ZQCalendarQuery&) = delete;
    virtual ~ZQCalendarQuery();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // A range equal to the current one changes nothing, whatever the flag.
    void set_range(const ZQDateSlot& range, bool perDay);
    [[nodiscard]] int refresh();
    void invalidate();
    // Orders this query's result by grouping, then start; equal entries keep
    // their order. Positions whose entry has gone are dropped.
    void sort_result();
    // Called by the parent's scan with each entry it selected.
    [[nodiscard]] int offer_entry(const ZQCalendarEntry* entry, int position);

    const ZQDateSlot& range() const;
    int result_count() const;
    ZQCalendarEntry* entry(int index) const;
    int sub_query_count() const;
    ZQCalendarQuery* sub_query(int index) const;

private:
    struct Impl;
    Impl* impl;
};

} // namespace ZQTarvel

#pragma once
// One time type's share of a summary or day plan: the entries routed to it
// and whether today's work uses it. Built afresh by each call.
#include "LibDate/date/ZQDuration.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>

namespace ZQTarvel {

class Resource;
class TimeType;
class ZQDateSlot;
class ZuvorEntry;

class TimeTypeGroup
{
public:
    enum List { Planned = 0, Due = 1, Repeating = 2, Scheduled = 3, Suggested = 4, ListCount = 5 };

    explicit TimeTypeGroup(TimeType* type);
    TimeTypeGroup(const TimeTypeGroup&) = delete;
    TimeTypeGroup& operator=(const TimeTypeGroup&) = delete;
    virtual ~TimeTypeGroup();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // What the resource still has of this time type within the span: its
    // free time (the planning pass took the planned work out) with the
    // planned sessions of the planned list given back.
    ZQDuration available_time(const ZQDateSlot& span, const Resource* resource) const;

    TimeType* m_type;
    // The lists own nothing.
    ZQPtrArray<ZuvorEntry> m_list[ListCount];
    bool m_usedToday;
};

} // namespace ZQTarvel

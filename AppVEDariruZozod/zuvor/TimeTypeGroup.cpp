/*
 * Works out how much time of one type a resource still has in a span, from entry lists that the
 * caller fills first; the lists only borrow their entries, so these must outlive the group.
 */
#include "AppVEDariruZozod/zuvor/TimeTypeGroup.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQDump.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

TimeTypeGroup::TimeTypeGroup(TimeType* type) : m_type(type), m_usedToday(false)
{
    for (ZQPtrArray<ZuvorEntry>& list : m_list)
        (void)list.set_manage_deletion(false); // The array is still empty.
}

TimeTypeGroup::~TimeTypeGroup() = default;

ZQDuration TimeTypeGroup::available_time(const ZQDateSlot& span, const Resource* resource) const
{
    if (!resource || !m_type)
        return ZQDuration();
    const ZQDateSet* free = resource->get_date_set_group().find(m_type->name());
    if (!free)
        return ZQDuration();
    // Giving the planned sessions back edits the set, so it works on a copy and the resource's own
    // free set stays as it was. With 3 hours free and a planned 2-hour session elsewhere in the
    // span, the result is 5 hours.
    ZQDateSet copy(*free);
    const ZQPtrArray<ZuvorEntry>& planned = m_list[Planned];
    for (int i = 0; i < planned.count(); ++i)
        if (const ZuvorEntry* entry = planned.get(i))
            entry->get_plan().get_planned().copy_within(span, copy);
    return copy.time_within(span, -1);
}

std::ostream& TimeTypeGroup::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeTypeGroup", stream, indent);
    d.add("m_type", m_type ? m_type->name() : std::string("<none>"));
    for (int i = 0; i < ListCount; ++i)
        d.add_value("m_list", m_list[i].count(), i);
    d.add_value("m_usedToday", m_usedToday);
    return stream;
}

} // namespace ZQTarvel

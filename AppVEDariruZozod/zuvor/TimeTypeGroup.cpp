#include "zuvor/TimeTypeGroup.h"

#include "date/ZQDateSlot.h"
#include "dateset/ZQDateSet.h"
#include "dateset/ZQDateSetGroup.h"
#include "log/ZQDump.h"
#include "zuvor/EntryPlan.h"
#include "zuvor/Resource.h"
#include "zuvor/TimeType.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

TimeTypeGroup::TimeTypeGroup(TimeType* type) : m_type(type), m_usedToday(false)
{
    for (ZQPtrArray<ZuvorEntry>& list : m_list)
        list.set_manage_deletion(false);
}

TimeTypeGroup::~TimeTypeGroup() = default;

ZQDuration TimeTypeGroup::available_time(const ZQDateSlot& span, const Resource* resource) const
{
    if (!resource || !m_type)
        return ZQDuration();
    const ZQDateSet* free = resource->get_date_set_group().find(m_type->name());
    if (!free)
        return ZQDuration();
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

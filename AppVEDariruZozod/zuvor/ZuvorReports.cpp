/*
 * Adds up how much of a span the date sets of one resource cover, skipping empty places in its
 * group. Time that two sets share counts twice, and an unknown resource gives the untouched total.
 */
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "AppVEDariruZozod/zuvor/Resource.h"

namespace ZQTarvel {

ZQDuration Zuvor::resource_time_in_span(const ZQDateSlot& span, int resourceId) const
{
    ZQDuration total;
    const Resource* resource = find_resource(resourceId);
    if (!resource)
        return total;
    const ZQDateSetGroup& group = resource->get_date_set_group();
    for (int i = 0; i < group.count(); ++i)
        if (const ZQDateSet* set = group.set_at(i))
            total += set->time_within(span, -1);
    return total;
}

} // namespace ZQTarvel

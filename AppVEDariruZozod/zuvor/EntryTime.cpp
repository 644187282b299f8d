#include "zuvor/EntryTime.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntryTime::EntryTime() {}

EntryTime::~EntryTime() {}

// Files up to version 10 kept the entered slot here; from 11 the dated-entry
// base stores it.
int EntryTime::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    if (version <= 10)
        ZQ_CHECK(entry->time_pair().serialise(*entry, in, out, prefix, "Jd", ZQDateSlot::END_OF_TIME, true));
    return ZQErrC_ok;
}

std::ostream& EntryTime::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryTime", stream, indent);
    return stream;
}

const ZQDateSlot& EntryTime::get_time_slot() const
{
    return get_parent() ? get_parent()->time_pair().orig : ZQDateSlot::END_OF_TIME;
}

const ZQDateSlot& EntryTime::get_calc_time_slot() const
{
    return get_parent() ? get_parent()->time_pair().calc : ZQDateSlot::END_OF_TIME;
}

int EntryTime::get_calc_source_id() const
{
    return get_parent() ? get_parent()->time_pair().id : -1;
}

void EntryTime::set_time_slot(const ZQDateSlot& slot)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return;
    ZQDateSlot wanted = slot;
    if (wanted.end().is_end_of_time())
        wanted.set_end(wanted.start());
    // Compared once the end is settled, so an open slot set twice stamps once.
    ZQCalcPair<ZQDateSlot>& pair = entry->time_pair();
    const bool changed = wanted != pair.orig;
    pair.orig = wanted;
    pair.calc = wanted;
    if (changed) {
        mark_modified(ZQ_HERE);
        entry->reset_plan(true);
    }
}

} // namespace ZQTarvel

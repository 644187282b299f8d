// The zuvor's running time-recording session and the services that work on
// the plans and bookings of the whole entry tree.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

ZuvorEntry* Zuvor::get_session_entry() const
{
    return session_id() >= 0 ? find_entry(session_id()) : nullptr;
}

int Zuvor::start_session(int entryId, int resourceId)
{
    ZQ_CHECK(stop_session());
    ZuvorEntry* entry = find_entry(entryId);
    if (!entry)
        return ZQErrC_ok;
    ZQ_CHECK(entry->get_spent().start_session(resourceId));
    set_session_id(entry->id());
    return ZQErrC_ok;
}

int Zuvor::stop_session()
{
    // A session whose entry was deleted stays named until another one starts.
    ZuvorEntry* entry = get_session_entry();
    if (!entry)
        return ZQErrC_ok;
    ZQ_CHECK(entry->get_spent().stop_session());
    set_session_id(-1);
    return ZQErrC_ok;
}

int Zuvor::check_session()
{
    ZuvorEntry* entry = get_session_entry();
    if (!entry)
        return ZQErrC_ok;
    EntrySpent& spent = entry->get_spent();
    if (!spent.is_running()) {
        set_session_id(-1);
        return ZQErrC_ok;
    }
    ZQ_CHECK(spent.update_session());
    return ZQErrC_ok;
}

int Zuvor::lock_plans(const ZQDateSlot& span)
{
    for (int i = 0; i < root_entry_count(); ++i)
        if (ZuvorEntry* entry = get_root_entry(i))
            ZQ_CHECK(entry->get_plan().lock_sessions(span));
    return ZQErrC_ok;
}

int Zuvor::remove_booked_time(ZQDateSet& set, const ZQDateSlot& span, int resourceId, bool recorded)
{
    if (set.count() == 0)
        return ZQErrC_ok;
    // Everything taken first, then one subtraction.
    ZQDateSet busy;
    const ZQDateSlot within = ZuvorEntry::busy_window(set);
    for (int i = 0; i < root_entry_count(); ++i)
        if (ZuvorEntry* entry = get_root_entry(i))
            ZQ_CHECK(entry->collect_busy_time(busy, span, within, resourceId, recorded));
    ZQ_CHECK(busy.commit_bulk());
    set.subtract_set(busy);
    return ZQErrC_ok;
}

} // namespace ZQTarvel

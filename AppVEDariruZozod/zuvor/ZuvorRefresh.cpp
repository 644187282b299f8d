// The zuvor's refresh on every update, its full recalculation, the entry
// passes over the tree and the re-alignment of repeating entries.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPlanList.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <vector>

namespace ZQTarvel {

namespace {

// Entered resource and time type codes that name no real one.
bool names_none(int id)
{
    return id == -1 || id == -2 || id == -3;
}

const int RepeatDays = 365;
const int MaxRepeatOccurrences = 10000;

} // namespace

bool Zuvor::is_recalc_copy() const
{
    return get_recalculate_mgr().is_recalc_copy();
}

bool Zuvor::stop_planning() const
{
    return get_recalculate_mgr().stop_requested() || stop_requested();
}

bool Zuvor::read_cancelled() const
{
    return is_recalc_copy() && get_recalculate_mgr().stop_requested();
}

bool Zuvor::recalc_done()
{
    return get_recalculate_mgr().take_display();
}

int Zuvor::refresh_free_time(const ZQDateSlot& window)
{
    ZQ_CHECK(compute_free_time(window.start(), window.end()));
    return ZQErrC_ok;
}

int Zuvor::refresh(int level)
{
    // Candidates noted before this refresh are older than what it changes.
    note_calendar_candidates(true);
    note_calendar_candidates(false);
    const bool valuesWere = values_under_way();
    ZQ_CHECK(ZQZuvor::refresh(level));
    // The end of a values run refreshes every open planner entry: a slice of
    // plans taken in or of the passes' whole run waits for the next update
    // rather than share it.
    const bool valuesEnded = valuesWere && !values_under_way();
    ZQ_CHECK(get_settings().load_user_parameters());
    const int roots = root_entry_count();
    if (roots == 0)
        return ZQErrC_ok;

    // The plans that may hold sessions, not every entry.
    set_has_plans(planned_list()->any_in_tree(*this));

    // Set before the free time, which reads both: otherwise the first update
    // computes it again at once for what these asked.
    name_root_defaults();

    ZQDateSlot window;
    get_settings().get_lookahead_slot(window, false);
    RecalculateMgr& manager = get_recalculate_mgr();
    ZQ_CHECK(manager.refresh_availability(*this, window));

    ZQ_CHECK(check_session());
    ZQ_CHECK(refresh_plans(level, valuesEnded));
    // The free time that taking a result or handing the text over asked for,
    // once the passes have had their part of the update.
    const int finished = manager.finish_update(*this, window);
    note_calendar_candidates(false);
    ZQ_CHECK(finished);
    return ZQErrC_ok;
}

void Zuvor::name_root_defaults(const std::function<void()>& between)
{
    const int roots = root_entry_count();
    const Resource* only = resource_count() == 1 ? get_resource(0) : nullptr;
    const TimeType* first = time_type_count() > 0 ? get_time_type(0) : nullptr;
    for (int i = 0; i < roots; ++i) {
        ZuvorEntry* entry = get_root_entry(i);
        if (!entry)
            continue;
        EntryProperties& properties = entry->get_properties();
        if (only && names_none(properties.get_resource_id_orig()))
            properties.set_resource_id(only->id());
        if (first && names_none(properties.get_time_type_id_orig()))
            properties.set_time_type_id(first->id());
        if (between && i % 256 == 255)
            between();
    }
}

int Zuvor::refresh_plans(int level, bool stepTaken)
{
    RecalculateMgr& manager = get_recalculate_mgr();
    // While the entry passes run over the whole tree in slices, the entries
    // hold part of a run: plans are taken in and handed out only around it.
    ZuvorEntryPasses& passes = manager.entry_passes();
    const bool wasUnderWay = passes.whole_under_way();
    // The periodic full update runs the passes over everything. The main
    // window's updates run it in slices, one an update, the next update
    // asked for at once.
    const bool sliced = passes.sliced_updates() && !is_recalc_copy();
    // After a long step in this update, a slice of plans taken in or of a
    // whole run under way waits for the next one.
    const bool waits = sliced && stepTaken && level < 2;
    if (waits && wasUnderWay) {
        post_update();
        return ZQErrC_ok;
    }
    const bool resultWaits = waits && (manager.has_result() || manager.is_adopting());
    if (resultWaits)
        post_update();
    else if (!wasUnderWay && !waits)
        ZQ_CHECK(manager.adopt_result(*this));
    ZQ_CHECK(
        passes.run_update(*this, zq_flag_if(level == 2, UpdateRun::Whole) | zq_flag_if(sliced, UpdateRun::Sliced)));
    // From here to the refresh's end the free time's walks of every object
    // come after whatever changes the entries (a recalculation here runs its
    // own passes first): the last of them notes the calendar's candidates.
    note_calendar_candidates(true);
    if (passes.whole_under_way()) {
        post_update();
        return ZQErrC_ok;
    }
    (void)number_display_order_after_passes();
    // The update that ended a sliced run hands the text over with the next one.
    if (sliced && wasUnderWay) {
        post_update();
        return ZQErrC_ok;
    }
    // No new text goes to the worker before the plans it brought are in.
    if (resultWaits)
        return ZQErrC_ok;
    ZQ_CHECK(manager.recalculate(*this));
    return ZQErrC_ok;
}

int Zuvor::recalculate_now()
{
    ZQ_CHECK(recalculate_variables(-1, true));
    ZQ_CHECK(run_dependency_pass());
    if (stop_planning())
        return ZQErrC_ok;
    ZQ_CHECK(recalculate_entries());
    ZQ_CHECK(run_plan_pass([this] { return stop_planning(); }));
    ZQ_CHECK(recalculate_entries());
    // The views learn of the new plans; the recalculation gate stays as it is.
    get_recalculate_mgr().mark(RecalcWant::Display);
    return ZQErrC_ok;
}

int Zuvor::recalculate_entries()
{
    ZQ_CHECK(get_recalculate_mgr().entry_passes().run_full(*this, false));
    return ZQErrC_ok;
}

int Zuvor::refresh_entries(bool whole)
{
    ZQ_CHECK(get_recalculate_mgr().entry_passes().run_update(*this, zq_flag_if(whole, UpdateRun::Whole)));
    return ZQErrC_ok;
}

int Zuvor::background_work()
{
    ZQ_CHECK(get_recalculate_mgr().run_worker(*this, *this));
    return ZQErrC_ok;
}

int Zuvor::advance_repeat(ZQDEntry& entry, int count, ZQFlags<ZQSequence> sequence)
{
    ZuvorEntry* planned = dynamic_cast<ZuvorEntry*>(&entry);
    if (!planned)
        return ZQErrC_ok;
    ZQ_CHECK(planned->get_repeat().create_sequence(*this, count, sequence));
    return ZQErrC_ok;
}

int Zuvor::refresh_repeats()
{
    const ZQDate now = date_now();
    const ZQDate todayEnd = date_end_of_day(now);
    const ZQDuration year(RepeatDays, 0, 0);
    const ZQDateSlot window(now - year, now + year, true);
    const ZQDateSlot noBase{ZQDate(ZQDate::EndOfTime)};

    // Moving an entry changes no structure: the object list stays as it is.
    std::vector<ZQDateSlot> occurrences;
    for (int i = 0; i < object_count(); ++i) {
        ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(object_at(i));
        if (!entry || entry->state() == 'D' || !entry->repeat().is_repeating() || entry->is_complete())
            continue;
        const ZQDate current = entry->get_entry_type() == ZQKindTask ? entry->get_due().get_due_orig()
                                                                     : entry->get_time().get_time_slot().end();
        if (!(current > todayEnd))
            continue;
        ZQDate since = entry->get_spent().get_completed_date();
        if (!since.is_valid())
            since = entry->create_time().is_valid() ? entry->create_time() : window.start();

        ZQDateRepeat& rule = entry->get_repeat_rule();
        rule.clear_slots();
        ZQ_CHECK(rule.occurrences(noBase, window, MaxRepeatOccurrences, entry, occurrences));
        const ZQDateSlot* before = nullptr;
        for (const ZQDateSlot& slot : occurrences) {
            if (!(slot.start() > since))
                continue;
            if (!(slot.end() < current))
                break;
            before = &slot;
        }
        if (before && before->start().is_valid() && before->end().is_valid())
            entry->get_repeat().move_to(before->start(), before->end());
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel

#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/thread/ZQMutexLocker.h"
#include "LibComms/thread/ZQThread.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/RecalcWorkerGate.h"

#include <atomic>
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <sstream>
#include <utility>

namespace ZQTarvel {

namespace {

const char* const RecalculateTrigger = "recalculate";
const std::int64_t AvailTimeout = 600;

// The window the plans cover; an empty look-ahead text means the default period.
bool lookahead_window(const Zuvor& zuvor, ZQDateSlot& window)
{
    zuvor.get_settings().get_lookahead_slot(window, false);
    return window.is_valid() && window.start() < window.end();
}

} // namespace

RecalculateMgr::RecalculateMgr()
{
    reset();
}

RecalculateMgr::~RecalculateMgr() {}

void RecalculateMgr::reset()
{
    m_needsAvail.clear();
    m_needsTimeslots.clear();
    m_needsCalendar.clear();
    m_needsDisplay.clear();
    {
        ZQMutexLocker lock(&m_textMutex);
        m_pendingText.reset();
    }
    drop_result();
    m_adopting.reset();
    m_adoptNext = 0;
    delete_spent_copies();
    set_busy(false);
    m_foreground = false;
    m_immediate = false;
    m_initialising = false;
    m_recalcCount = 0;
    m_stopThread = nullptr;
    m_startCounter = -1;
    m_lastHereCounter = -1;
    m_aheadUnderWay = false;
    m_aheadEnded = false;
    m_entriesOwed = false;
    m_entryPasses.forget();
}

int RecalculateMgr::initialise(Zuvor& zuvor)
{
    const ZuvorSettings& settings = zuvor.get_settings();
    ZQ_CHECK(m_needsAvail.set_up(&zuvor, ZQUpdateChecker::WatchOnce, AvailTimeout));
    ZQ_CHECK(m_needsTimeslots.set_up(&zuvor, ZQUpdateChecker::WatchStructure, settings.recalc_activity()));
    ZQ_CHECK(m_needsCalendar.set_up(&zuvor, ZQUpdateChecker::WatchOnce, settings.recalc_idle()));
    ZQ_CHECK(m_needsDisplay.set_up(&zuvor, ZQUpdateChecker::WatchOnce, -1));
    return ZQErrC_ok;
}

void RecalculateMgr::mark(ZQFlags<RecalcWant> wanted)
{
    const bool avail = wanted.has(RecalcWant::Availability);
    const bool calendar = wanted.has(RecalcWant::Calendar);
    const bool display = wanted.has(RecalcWant::Display);
    const bool foreground = wanted.has(RecalcWant::Foreground);
    const bool immediate = wanted.has(RecalcWant::Immediate);
    if (avail)
        m_needsAvail.invalidate();
    if (calendar)
        m_needsCalendar.invalidate();
    if (display)
        m_needsDisplay.invalidate();
    if (foreground)
        m_foreground = true;
    if (immediate)
        m_immediate = true;
}

void RecalculateMgr::force_time_slots()
{
    m_needsTimeslots.invalidate();
}

void RecalculateMgr::request(ZQFlags<RecalcWant> wanted)
{
    const bool avail = wanted.has(RecalcWant::Availability);
    const bool foreground = wanted.has(RecalcWant::Foreground);
    const bool immediate = wanted.has(RecalcWant::Immediate);
    mark(zq_flag_if(avail, RecalcWant::Availability) | RecalcWant::Calendar |
         zq_flag_if(foreground, RecalcWant::Foreground) | zq_flag_if(immediate, RecalcWant::Immediate));
    force_time_slots();
}

void RecalculateMgr::set_initialising(bool on)
{
    m_initialising = on;
    // What was read while it lasted (a load, an undo) is planned by the next update.
    if (on)
        force_time_slots();
    else
        request(RecalcWant::Availability);
}

bool RecalculateMgr::structure_moved(const Zuvor& zuvor) const
{
    // Below zero the checker is forced and fires anyway.
    const std::int64_t seen = m_needsTimeslots.last_action();
    return seen >= 0 && zuvor.last_structure_change() > seen;
}

bool RecalculateMgr::is_due(const Zuvor& zuvor)
{
    if (m_initialising)
        return false;
    ZQDateSlot window;
    if (!lookahead_window(zuvor, window))
        return false;
    if (m_immediate)
        return true;
    // Without a change both time-outs must pass; a change (a request, or
    // entries that came, went, moved or were linked) is planned at once.
    return m_needsTimeslots.has_changed() && (structure_moved(zuvor) || m_needsCalendar.has_changed());
}

bool RecalculateMgr::is_settled(const Zuvor& zuvor)
{
    // The worker is marked busy before it takes the text and until after it
    // parked its result, so no state falls between these.
    return !is_due(zuvor) && !has_pending_text() && !is_recalculating() && !has_result() && !is_adopting() &&
           !m_entryPasses.whole_under_way();
}

void RecalculateMgr::set_busy(bool on)
{
    ZQMutexLocker lock(&m_stateMutex);
    m_isRecalculate = on;
    if (!on)
        m_deferred = false;
}

bool RecalculateMgr::defer_while_busy()
{
    ZQMutexLocker lock(&m_stateMutex);
    if (m_isRecalculate)
        m_deferred = true;
    return m_isRecalculate;
}

bool RecalculateMgr::end_busy()
{
    ZQMutexLocker lock(&m_stateMutex);
    m_isRecalculate = false;
    const bool deferred = m_deferred;
    m_deferred = false;
    return deferred;
}

bool RecalculateMgr::is_recalculating()
{
    ZQMutexLocker lock(&m_stateMutex);
    return m_isRecalculate;
}

int RecalculateMgr::recalc_state()
{
    if (is_recalculating())
        return 2;
    return m_needsCalendar.has_changed() ? 1 : 0;
}

bool RecalculateMgr::stop_requested() const
{
    return m_stopThread && m_stopThread->stop_requested();
}

bool RecalculateMgr::take_display()
{
    return m_needsDisplay.check_and_reset();
}

bool RecalculateMgr::take_calendar()
{
    return m_needsCalendar.check_and_reset();
}

void RecalculateMgr::set_worker_copy(ZQThread* thread)
{
    m_stopThread = thread;
    m_recalcCopy = true;
}

bool RecalculateMgr::has_pending_text()
{
    ZQMutexLocker lock(&m_textMutex);
    return m_pendingText != nullptr;
}

bool RecalculateMgr::has_result()
{
    ZQMutexLocker lock(&m_resultMutex);
    return m_result != nullptr;
}

std::unique_ptr<RecalculateMgr::Result> RecalculateMgr::take_result()
{
    ZQMutexLocker lock(&m_resultMutex);
    return std::move(m_result);
}

void RecalculateMgr::drop_result()
{
    // The copy goes outside the lock: deleting a zuvor takes a while.
    std::unique_ptr<Result> old = take_result();
}

bool RecalculateMgr::has_spent_copy()
{
    ZQMutexLocker lock(&m_resultMutex);
    return !m_spentCopies.empty();
}

void RecalculateMgr::retire_copy(Zuvor& zuvor, std::unique_ptr<Result> result)
{
    if (!result || !result->copy)
        return;
    if (!zuvor.isRunning())
        return;
    {
        ZQMutexLocker lock(&m_resultMutex);
        m_spentCopies.push_back(std::move(result->copy));
    }
    (void)zuvor.wake_background();
}

void RecalculateMgr::delete_spent_copies()
{
    std::vector<std::unique_ptr<Zuvor>> spent;
    {
        ZQMutexLocker lock(&m_resultMutex);
        spent.swap(m_spentCopies);
    }
}

int RecalculateMgr::refresh_availability(Zuvor& zuvor, const ZQDateSlot& window)
{
    if (!m_needsAvail.check_and_reset())
        return ZQErrC_ok;
    ZQStepBudget::Run run(m_freeTimeJob);
    // The entry passes read only the work days, which the calendars give:
    // the entries' time is taken once the update has been through them, in
    // finish_update, and what the update asks for meanwhile is in it.
    ZQ_CHECK(zuvor.compute_calendar_free_time(window.start(), window.end()));
    m_entriesOwed = true;
    m_owedOfAll = m_freeTimeOfAll;
    m_owedOfOne = m_freeTimeOfOne;
    m_owedCounter = zq_change_counter(false);
    m_owedWindow = window;
    return ZQErrC_ok;
}

int RecalculateMgr::take_owed_entries(Zuvor& zuvor, const ZQDateSlot& window)
{
    m_entriesOwed = false;
    // A whole computation of every resource since (a run here) left nothing owed.
    if (m_freeTimeOfOne == m_owedOfOne && m_freeTimeOfAll != m_owedOfAll)
        return ZQErrC_ok;
    ZQStepBudget::Run run(m_freeTimeJob);
    // Nothing stored changed since the calendars' half (the calendars, the
    // resources, the settings): the entries' time completes it. Else, as
    // when a trigger script edited something, all of it again.
    if (m_freeTimeOfOne == m_owedOfOne && zq_change_counter(false) == m_owedCounter && window == m_owedWindow)
        ZQ_CHECK(zuvor.take_entries_from_free_time());
    else
        ZQ_CHECK(zuvor.refresh_free_time(window));
    (void)m_needsAvail.check_and_reset();
    return ZQErrC_ok;
}

int RecalculateMgr::refresh_free_time(Zuvor& zuvor, const ZQDateSlot& window)
{
    // The free time reads no plans: it may come after what the step does next.
    if (ZQStepBudget::current()) {
        m_needsAvail.invalidate();
        return ZQErrC_ok;
    }
    ZQ_CHECK(zuvor.refresh_free_time(window));
    return ZQErrC_ok;
}

int RecalculateMgr::finish_update(Zuvor& zuvor, const ZQDateSlot& window)
{
    // Half-computed free time never outlasts its update.
    if (m_entriesOwed)
        ZQ_CHECK(take_owed_entries(zuvor, window));
    if (!m_needsAvail.has_changed() || ZQStepBudget::give_way(m_freeTimeJob))
        return ZQErrC_ok;
    if (m_needsAvail.check_and_reset()) {
        ZQStepBudget::Run run(m_freeTimeJob);
        ZQ_CHECK(zuvor.refresh_free_time(window));
    }
    return ZQErrC_ok;
}

// Starting a recalculation.

int RecalculateMgr::recalculate(Zuvor& zuvor)
{
    if (!is_due(zuvor))
        return ZQErrC_ok;
    // A hand-over that writes most blocks anew (the first after a load, one
    // after a run over the whole tree) writes them a part an update first;
    // the run stays due meanwhile. While the worker runs, the request only
    // waits for it.
    const bool background = zuvor.isRunning() && !m_foreground;
    if (background && !m_recalcCopy && (m_immediate || !is_recalculating())) {
        // Written ahead or handed over, the text is the same a step later;
        // a run asked for at once does not wait.
        if (!m_immediate && ZQStepBudget::give_way(m_handOverJob))
            return ZQErrC_ok;
        // Writing ahead that went over several updates ends in one and
        // hands the text over in the next: each is one part of a step.
        if (!std::exchange(m_aheadEnded, false)) {
            bool more = false;
            ZQ_CHECK(zuvor.write_blocks_ahead(AheadBlocks, more, ZQStepBudget::current() ? AheadMs : 0));
            if (more) {
                // Progress: the next part waits no longer than the first did.
                m_handOverJob.waits = 0;
                m_aheadUnderWay = true;
                zuvor.post_update();
                return ZQErrC_ok;
            }
            if (std::exchange(m_aheadUnderWay, false) && !m_immediate && ZQStepBudget::current()) {
                m_aheadEnded = true;
                zuvor.post_update();
                return ZQErrC_ok;
            }
        }
        // Asked again: what writing ahead took may have spent the step.
        if (!m_immediate && ZQStepBudget::give_way(m_handOverJob))
            return ZQErrC_ok;
    }
    ZQDateSlot window;
    (void)lookahead_window(zuvor, window);
    // Both are reset only once a run starts: a check alone never uses a request up.
    m_needsTimeslots.check_and_reset();
    m_needsCalendar.check_and_reset();
    const int status = background ? recalculate_in_background(zuvor, window) : recalculate_here(zuvor, window);
    m_immediate = false;
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int RecalculateMgr::recalculate_here(Zuvor& zuvor, const ZQDateSlot& window)
{
    // Plans kept on show while the thread ran are older than the data: the
    // run starts from none, as a copy read from the text does.
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(zuvor.object_at(i)))
            entry->get_plan().clear_prediction();
    m_startCounter = zq_change_counter(false);
    m_lastHereCounter = m_startCounter;
    ZQ_CHECK(zuvor.run_trigger_scripts(RecalculateTrigger));
    ZQ_CHECK(zuvor.recalculate_now());
    ++m_recalcCount;
    m_foreground = false;
    // Whatever the worker parked, or is being taken, is older than what was just computed.
    retire_copy(zuvor, take_result());
    stop_adopting(zuvor);
    ZQ_CHECK(zuvor.refresh_free_time(window));
    return ZQErrC_ok;
}

int RecalculateMgr::recalculate_in_background(Zuvor& zuvor, const ZQDateSlot& window)
{
    if (m_immediate)
        ZQ_CHECK(zuvor.run_trigger_scripts(RecalculateTrigger));
    if (!m_immediate && defer_while_busy()) {
        // One run at a time: the request stays, and the worker asks for an
        // update once it is done, so the next run starts without waiting
        // for a timer.
        request(ZQFlags<RecalcWant>());
        return ZQErrC_ok;
    }
    std::unique_ptr<Pending> pending(new Pending);
    m_startCounter = zq_change_counter(false);
    pending->startCounter = m_startCounter;
    pending->startStructure = zuvor.last_structure_change();
    pending->userValues = zuvor.get_settings().user_values();
    // Only what changed since the last hand-over is written; the worker joins the blocks.
    {
        ZQStepBudget::Run run(m_handOverJob);
        ZQ_CHECK(zuvor.write_complete_blocks(pending->text));
    }
    {
        ZQMutexLocker lock(&m_textMutex);
        m_pendingText.swap(pending);
    }
    // An older waiting text goes here, outside the lock.
    pending.reset();
    ZQ_CHECK(zuvor.wake_background());
    ZQ_CHECK(refresh_free_time(zuvor, window));
    return ZQErrC_ok;
}

// The worker.

namespace {
std::atomic<RecalcWorkerGate> s_workerGate{nullptr};
} // namespace

void recalc_set_worker_gate(RecalcWorkerGate gate)
{
    s_workerGate = gate;
}

int RecalculateMgr::run_worker(Zuvor& zuvor, ZQThread& thread)
{
    set_busy(true);
    // Every way out clears the busy mark, a failure too: a mark left set
    // would keep every later change from starting a run.
    // A request the main thread put off while the mark was set gets its
    // update now: the worker's last one may have come before the request.
    struct BusyMark {
        RecalculateMgr& manager;
        Zuvor& zuvor;
        ~BusyMark()
        {
            if (manager.end_busy())
                zuvor.post_update();
        }
    } busy{*this, zuvor};

    for (;;) {
        // Copies the main thread is done with are deleted here, on this thread.
        delete_spent_copies();
        std::unique_ptr<Pending> pending;
        {
            ZQMutexLocker lock(&m_textMutex);
            pending = std::move(m_pendingText);
        }
        if (!pending)
            return ZQErrC_ok;
        if (RecalcWorkerGate gate = s_workerGate.load())
            gate();
        std::unique_ptr<Zuvor> copy;
        ZQ_CHECK(recalculate_copy(*pending, thread, copy));
        if (!copy)
            return ZQErrC_ok;
        bool newer;
        {
            ZQMutexLocker lock(&m_textMutex);
            newer = m_pendingText != nullptr;
        }
        // A newer text makes this copy out of date; the next turn computes it.
        if (newer) {
            copy.reset();
        } else {
            std::unique_ptr<Result> result(new Result);
            result->copy = std::move(copy);
            result->startCounter = pending->startCounter;
            result->startStructure = pending->startStructure;
            {
                ZQMutexLocker lock(&m_resultMutex);
                m_result.swap(result);
            }
        }
        zuvor.post_update();
        if (thread.stop_requested())
            return ZQErrC_ok;
    }
}

int RecalculateMgr::recalculate_copy(Pending& pending, ZQThread& thread, std::unique_ptr<Zuvor>& copy)
{
    copy.reset(new Zuvor());
    copy->get_recalculate_mgr().set_worker_copy(&thread);
    // The worker never reads the parameter store the main thread writes.
    copy->get_settings().use_fixed_user_values(pending.userValues);
    ZQ_CHECK(pending.text.join(m_workerText));
    // The blocks the zuvor no longer keeps go here, on this thread.
    pending.text.clear();
    {
        std::istringstream in(m_workerText);
        ZQ_CHECK(copy->read_file(in, ZQFlags<ZQReadFrom>()));
    }
    if (thread.stop_requested()) {
        copy.reset();
        return ZQErrC_ok;
    }
    ZQ_CHECK(copy->after_load(true));
    copy->mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
    ZQ_CHECK(copy->refresh(0));
    // A run that a stop request cut short is never handed back.
    if (copy->stop_planning())
        copy.reset();
    return ZQErrC_ok;
}

// Adopting results.

int RecalculateMgr::adopt_result(Zuvor& zuvor)
{
    // A newer result replaces the one being taken: every entry takes from it.
    if (std::unique_ptr<Result> newer = take_result()) {
        stop_adopting(zuvor);
        m_adopting = std::move(newer);
        m_adoptNext = 0;
        if (!adopting_fits(zuvor)) {
            stop_adopting(zuvor);
            return ZQErrC_ok;
        }
        // Only the findings the copy's dependency pass makes are replaced.
        zuvor.checker().remove_items_with_code(ZQErrC_CircularDependancy);
        const ZQPtrArray<ZQDBCheckItem>& found = m_adopting->copy->checker().items();
        for (int i = 0; i < found.count(); ++i) {
            const ZQDBCheckItem* item = found.get(i);
            if (!item || item->error_code() != ZQErrC_CircularDependancy)
                continue;
            if (const ZQDBObject* object = zuvor.find_object(item->id()))
                zuvor.checker().add_item(*object, item->error_code(), item->short_message(), item->message());
        }
    } else if (!m_adopting) {
        return ZQErrC_ok;
    } else if (!adopting_fits(zuvor)) {
        stop_adopting(zuvor);
        return ZQErrC_ok;
    }
    // Slices pay off only while the passes after each stay partial; where
    // the links made the last run take the whole tree, the rest goes at once.
    const bool whole = m_adoptNext > 0 && m_entryPasses.run_count() != m_adoptRuns && m_entryPasses.last_was_full();
    bool done = false;
    const int status = adopt_slice(zuvor, whole, done);
    if (error_is_failure(status)) {
        stop_adopting(zuvor);
        return error_add_context(ZQ_HERE);
    }
    if (!done) {
        m_adoptRuns = m_entryPasses.run_count();
        // The next slice comes with the next update, which need not wait for its timer.
        zuvor.post_update();
        return ZQErrC_ok;
    }
    stop_adopting(zuvor);
    ++m_recalcCount;
    m_needsDisplay.invalidate();
    ZQDateSlot window;
    if (lookahead_window(zuvor, window))
        ZQ_CHECK(refresh_free_time(zuvor, window));
    return ZQErrC_ok;
}

bool RecalculateMgr::adopting_fits(Zuvor& zuvor)
{
    // Plans computed here since that run started are newer.
    if (m_adopting->startCounter < m_lastHereCounter)
        return false;
    // Entries came, went or moved while the copy was computed or taken: its
    // plans do not fit the tree any more. The next update plans again at once.
    if (zuvor.last_structure_change() > m_adopting->startStructure) {
        force_time_slots();
        m_needsCalendar.invalidate();
        return false;
    }
    return true;
}

void RecalculateMgr::stop_adopting(Zuvor& zuvor)
{
    m_adoptNext = 0;
    retire_copy(zuvor, std::move(m_adopting));
}

namespace {

int subtree_size(const ZuvorEntry& root)
{
    int size = 0;
    std::vector<const ZuvorEntry*> walk(1, &root);
    while (!walk.empty()) {
        const ZuvorEntry* e = walk.back();
        walk.pop_back();
        ++size;
        for (int i = 0; i < e->child_count(); ++i)
            if (const ZuvorEntry* child = e->get_child(i))
                walk.push_back(child);
    }
    return size;
}

} // namespace

int RecalculateMgr::adopt_slice(Zuvor& zuvor, bool whole, bool& done)
{
    Result& result = *m_adopting;
    Zuvor& copy = *result.copy;
    // Until the taking is through, the entry passes cannot tell what it changed.
    m_entryPasses.forget();
    // The plans change without stamps: what they changed goes to the entry
    // passes. Each top-level entry takes its whole subtree at once, so every
    // entry shows either its old plan or its new one.
    std::vector<ZuvorEntry*> changed;
    bool relinked = false;
    const int roots = zuvor.root_entry_count();
    // In the window's update step a slice also ends once it has taken its time.
    const bool timed = !whole && ZQStepBudget::current();
    const double begun = timed ? ZQStepBudget::now_ms() : 0;
    for (int taken = 0; m_adoptNext < roots && (whole || taken < m_adoptSlice); ++m_adoptNext) {
        if (timed && taken > 0 && ZQStepBudget::now_ms() - begun >= AdoptMs)
            break;
        const int i = m_adoptNext;
        ZuvorEntry* entry = zuvor.get_root_entry(i);
        if (!entry)
            continue;
        ZQ_CHECK(entry->take_results(copy, result.startCounter,
                                     i < copy.root_entry_count() ? copy.get_root_entry(i) : nullptr, &changed,
                                     &relinked));
        taken += subtree_size(*entry);
    }
    // New dependency lists link other roots: the passes take the whole tree.
    if (!relinked)
        m_entryPasses.resume(changed);
    done = m_adoptNext >= roots;
    return ZQErrC_ok;
}

std::ostream& RecalculateMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("RecalculateMgr", stream, indent);
    m_needsAvail.dump(d.section("m_needsAvail"), indent + 1);
    m_needsTimeslots.dump(d.section("m_needsTimeslots"), indent + 1);
    m_needsCalendar.dump(d.section("m_needsCalendar"), indent + 1);
    bool busy;
    {
        ZQMutexLocker lock(&m_stateMutex);
        busy = m_isRecalculate;
    }
    d.add_value("m_isRecalculate", busy ? 1 : 0);
    d.add_value("m_foreground", m_foreground ? 1 : 0);
    d.add_value("m_immediate", m_immediate ? 1 : 0);
    d.add_value("m_initialising", m_initialising ? 1 : 0);
    d.add_value("m_recalcCount", m_recalcCount);
    return stream;
}

} // namespace ZQTarvel

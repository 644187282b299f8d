/*
 * Works out when an entry may start, when it is due and how far along it is, then moves those
 * dates along the dependencies between entries. EntryDue keeps little itself: the entered (orig)
 * and calculated (calc) values live in pairs on its parent entry, so its methods work through
 * get_parent(). Setters change entered values, stamp the entry and reset its plan, while the init
 * and calc steps rebuild the calculated side. EntryDuePass then snapshots entries into graph
 * nodes, solves start-afters and due dates separately, and writes the results back. push_due and
 * push_start send a single date through the same graph code.
 */
#include "AppVEDariruZozod/zuvor/EntryDue.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryDuePass.h"
#include "AppVEDariruZozod/zuvor/EntryIdCache.h"
#include "AppVEDariruZozod/zuvor/EntryIdSlots.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ZQTarvel {

namespace {

const ZQDate& no_date()
{
    return ZQDate::END_OF_TIME;
}

// Null comes back for a null database and also for an id whose object is not a ZuvorEntry, because
// the cast fails then. Callers have to test the result.
ZuvorEntry* find_entry(ZQDatabase* database, int id)
{
    return database ? dynamic_cast<ZuvorEntry*>(database->find_object(id)) : nullptr;
}

bool repeats(const ZuvorEntry& entry)
{
    return entry.get_repeat_rule().is_repeating();
}

// An invalid slot counts as zero length instead of having its two ends subtracted.
ZQDuration slot_length(const ZQDateSlot& slot)
{
    return slot.is_valid() ? slot.end() - slot.start() : ZQDuration::ZERO;
}

} // namespace

EntryDue::EntryDue() : m_totalDuration(), m_autoProgress(ManualProgress) {}

EntryDue::~EntryDue() {}

EntryDue& EntryDue::operator=(const EntryDue& other)
{
    // The pairs travel with the dated-entry base.
    m_totalDuration = other.m_totalDuration;
    m_autoProgress = other.m_autoProgress;
    return *this;
}

void EntryDue::clear()
{
    m_totalDuration.clear();
    m_autoProgress = ManualProgress;
}

// Up to version 10 the dates and the duration were the aspect's own keys;
// from 11 the dated-entry base stores them.
int EntryDue::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    if (version <= 10) {
        ZQ_CHECK(entry->start_pair().serialise(*entry, in, out, prefix, "sa", ZQDate::END_OF_TIME, true));
        ZQ_CHECK(entry->due_pair().serialise(*entry, in, out, prefix, "du", ZQDate::END_OF_TIME, true));
        ZQ_CHECK(entry->duration_pair().serialise(*entry, in, out, prefix, "dr", ZQProgress::ZERO, true));
    }
    // The mode goes through at every version, unlike the three pairs above, which belong to the
    // old layout only.
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "ap", ZQSrlValue<int>(m_autoProgress, ManualProgress)));
    return ZQErrC_ok;
}

std::ostream& EntryDue::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryDue", stream, indent);
    d.add_value("m_totalDuration", m_totalDuration.percent());
    d.add_value("m_autoProgress", m_autoProgress);
    return stream;
}

// Without a parent entry this getter and those below answer a neutral value: END_OF_TIME for a
// date, -1 for a source id and zero for a length or a percentage.
ZQDate EntryDue::get_start_after_orig() const
{
    return get_parent() ? get_parent()->start_pair().orig : ZQDate::END_OF_TIME;
}

ZQDate EntryDue::get_start_after() const
{
    return get_parent() ? get_parent()->start_pair().calc : ZQDate::END_OF_TIME;
}

// The id tells which entry the calculated date came from: the entry's own id after
// init_from_parent, or the id handed over with an inherited or pushed date.
int EntryDue::get_start_after_source() const
{
    return get_parent() ? get_parent()->start_pair().id : -1;
}

ZQDate EntryDue::get_due_orig() const
{
    return get_parent() ? get_parent()->due_pair().orig : ZQDate::END_OF_TIME;
}

ZQDate EntryDue::get_due() const
{
    return get_parent() ? get_parent()->due_pair().calc : ZQDate::END_OF_TIME;
}

int EntryDue::get_due_source() const
{
    return get_parent() ? get_parent()->due_pair().id : -1;
}

double EntryDue::get_progress() const
{
    return get_parent() ? get_parent()->duration_pair().orig.percent() : 0.0;
}

double EntryDue::get_progress_calc() const
{
    return get_parent() ? get_parent()->duration_pair().calc.percent() : 0.0;
}

ZQDuration EntryDue::get_duration() const
{
    return get_parent() ? get_parent()->duration_pair().orig.duration() : ZQDuration::ZERO;
}

ZQDuration EntryDue::get_duration_calc() const
{
    return get_parent() ? get_parent()->duration_pair().calc.duration() : ZQDuration::ZERO;
}

ZQDuration EntryDue::get_remaining() const
{
    return get_parent() ? get_parent()->duration_pair().orig.remaining() : ZQDuration::ZERO;
}

ZQDuration EntryDue::get_remaining_calc() const
{
    return get_parent() ? get_parent()->duration_pair().calc.remaining() : ZQDuration::ZERO;
}

// The comparison is with the entered date, not the calculated one. Setting the date already
// entered therefore changes nothing, leaves no modification stamp and keeps the plan, even when
// calc currently holds an inherited date.
void EntryDue::set_start_after(const ZQDate& date)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || date == entry->start_pair().orig)
        return;
    entry->start_pair().set_both(date);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_due(const ZQDate& date)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || date == entry->due_pair().orig)
        return;
    entry->due_pair().set_both(date);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

// The length goes into both sides of the pair at once, so get_remaining_calc reflects it before
// the next calc_progress. The percentages of both sides are left alone.
void EntryDue::set_duration(const ZQDuration& duration)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || duration == entry->duration_pair().orig.duration())
        return;
    entry->duration_pair().orig.set_duration(duration);
    entry->duration_pair().calc.set_duration(duration);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_progress(double percent)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return;
    // The counter is taken before the equality test, so entering the same percentage again still
    // registers as a setting of the progress.
    m_progressSet = zq_change_counter(true);
    if (percent == entry->duration_pair().orig.percent())
        return;
    // Only the entered side changes here. For an entry without children, calc_progress copies it
    // to the calculated side later.
    entry->duration_pair().orig.set_percent(percent);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

// Changing the mode leaves the percentage as it is until calc_auto_progress runs, and unlike the
// date setters it does not reset the plan.
void EntryDue::set_auto_progress(int mode)
{
    if (mode == m_autoProgress)
        return;
    m_autoProgress = mode;
    mark_modified(ZQ_HERE);
}

} // namespace ZQTarvel

namespace ZQTarvel {

// Applies a time slot to the entered dates. Mode 0 sets the start only, 1 the due date only, 2
// both, 3 removes both, and 4 and 5 shift the window one slot length later or earlier. A slot with
// an invalid end changes nothing. The due date lies one minute before the slot's end: 10:00 to
// 11:00 in mode 2 gives start-after 10:00 and due 10:59.
void EntryDue::set_from_slot(const ZQDateSlot& slot, int mode)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || !slot.start().is_valid() || !slot.end().is_valid())
        return;
    const ZQDuration minute(60);
    const ZQDate& start = slot.start();
    const ZQDate& end = slot.end();
    switch (mode) {
    case 0:
        set_start_after(start);
        set_due(no_date());
        break;
    case 1:
        set_start_after(no_date());
        set_due(end - minute);
        break;
    case 2:
        set_start_after(start);
        set_due(end - minute);
        break;
    case 3:
        set_start_after(no_date());
        set_due(no_date());
        break;
    case 4:
    case 5: {
        const ZQDuration length = end - start;
        // With a slot of 10:00 to 11:00, mode 4 gives 11:00 to 12:00 and so a due date of 11:59,
        // while mode 5 gives 09:00 to 10:00 and a due date of 09:59.
        ZQDate movedStart = mode == 4 ? start + length : start - length;
        ZQDate movedEnd = movedStart + length;
        // A slot that ends before it starts has a negative length, which puts movedEnd before
        // movedStart. The swap restores the order.
        if (movedStart > movedEnd)
            std::swap(movedStart, movedEnd);
        // Shifting moves only dates the entry already has. An entry with just a due date does not
        // gain a start-after, and the other way round.
        if (entry->due_pair().orig.is_valid())
            set_due(movedEnd - minute);
        if (entry->start_pair().orig.is_valid())
            set_start_after(movedStart);
        break;
    }
    default:
        break;
    }
    entry->get_plan().clear_prediction();
    entry->get_repeat_rule().clear_slots();
    // The setters return early when the entered date is unchanged, which would leave an inherited
    // or pushed date in calc. Copying both sides here brings the calculated dates back to the
    // entered ones in every mode.
    entry->start_pair().calc = entry->start_pair().orig;
    entry->due_pair().calc = entry->due_pair().orig;
}

// Starts the calculation for one entry: calc goes back to the entered dates with the entry as its
// own source, then the parent's calculated window narrows it, to the later start and the earlier
// due date. The parent's calc has to be worked out first, so parents come before their children.
// sourceId is recorded wherever the parent's date wins.
int EntryDue::init_from_parent(const ZuvorEntry* parent, ZQDatabase*, int sourceId)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQCalcPair<ZQDate>& start = entry->start_pair();
    ZQCalcPair<ZQDate>& due = entry->due_pair();
    const bool appointment = entry->kind_letter() == ZQKindEvent;
    const bool repeating = repeats(*entry);

    start.calc = start.orig;
    start.id = entry->id();
    // An appointment's slot decides its dates. set_both overwrites the entered side too, so the
    // tests against start.orig and due.orig below already see the slot.
    if (appointment)
        start.set_both(entry->time_pair().orig.start());
    if (parent) {
        // A repeating child keeps a window that its own entered dates contradict.
        const ZQDate& p = parent->start_pair().calc;
        // END_OF_TIME means no date, hence the separate tests for it. With the parent at 5 March
        // and the child at 3 March, the child gets 5 March. If the child repeats and its entered
        // due date is 4 March, the parent's start would lie after it, so the child keeps 3 March.
        if (!p.is_end_of_time() && (p > start.calc || start.calc.is_end_of_time()) &&
            (!repeating || due.orig.is_end_of_time() || !(p > due.orig))) {
            start.calc = p;
            start.id = sourceId;
        }
    }

    due.calc = due.orig;
    due.id = entry->id();
    if (appointment)
        due.set_both(entry->time_pair().orig.end());
    if (parent) {
        const ZQDate& p = parent->due_pair().calc;
        // The mirror of the start: the parent's date wins when it is earlier or when the child has
        // none, unless the child repeats and the date would fall before its entered start.
        if (!p.is_end_of_time() && (p < due.calc || due.calc.is_end_of_time()) &&
            (!repeating || start.orig.is_end_of_time() || !(p < start.orig))) {
            due.calc = p;
            due.id = sourceId;
        }
    }
    return ZQErrC_ok;
}

// The earliest start-after of the open children, or none as soon as one open
// child has none.
int EntryDue::calc_start_from_children()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQErrC_ok;
    // A start that is already set, entered or inherited, is kept. The children's calculated starts
    // must be final before this runs.
    ZQDate& start = entry->start_pair().calc;
    if (!start.is_end_of_time())
        return ZQErrC_ok;
    bool first = true;
    for (int i = 0; i < entry->child_count(); ++i) {
        const ZuvorEntry* child = entry->get_child(i);
        if (!child || child->is_complete())
            continue;
        const ZQDate& c = child->start_pair().calc;
        if (first) {
            start = c;
            first = false;
        } else if (c.is_end_of_time()) {
            // Once start has fallen back to none it stays so, because the branch below needs a
            // start to compare with. Open children with 3 March, none and 1 March therefore give
            // none, not 1 March.
            start = no_date();
        } else if (!start.is_end_of_time() && c < start) {
            start = c;
        }
    }
    return ZQErrC_ok;
}

// Narrows the calculated due date in two steps, by the children and then by the plan's prediction,
// and derives the latest moment to start from the result. The children's due dates must be
// calculated before the parent's.
int EntryDue::calc_due()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQErrC_ok;
    ZQCalcPair<ZQDate>& due = entry->due_pair();

    // A project is due no later than the latest of its open children, when all of them are due.
    if (entry->child_count() > 0) {
        // END_OF_TIME serves as the mark for an undated open child and sticks: after it, neither
        // later branch can set latest again. Open children due on 4 and 9 March give 9 March, so
        // an own due date of 12 March moves to the 9th while one of 6 March stays.
        ZQDate latest = no_date();
        bool first = true;
        for (int i = 0; i < entry->child_count(); ++i) {
            const ZuvorEntry* child = entry->get_child(i);
            if (!child || child->is_complete())
                continue;
            const ZQDate& d = child->due_pair().calc;
            if (d.is_end_of_time())
                latest = no_date();
            else if (first)
                latest = d;
            else if (latest.is_valid() && d > latest)
                latest = d;
            first = false;
        }
        if (latest.is_valid() && (!due.calc.is_valid() || due.calc > latest))
            due.calc = latest;
    }

    EntryPlan& plan = entry->get_plan();
    // A prediction counts only when it names another entry as its source and is earlier than the
    // date in force. That entry's id then becomes the source of the due date.
    const ZQCalcPair<ZQDate>& predicted = plan.get_pred_due();
    if (predicted.orig.is_valid() && (!due.calc.is_valid() || due.calc > predicted.orig) &&
        predicted.id != entry->id() && predicted.id > 0) {
        due.calc = predicted.orig;
        due.id = predicted.id;
    }

    // A must-start already in the plan is kept. Otherwise it is the due date less the entered
    // remaining work: due at 17:00 with two hours left gives 15:00.
    if (plan.get_must_start().is_end_of_time() && !due.calc.is_end_of_time())
        plan.set_must_start(due.calc - get_remaining());
    return ZQErrC_ok;
}

// Derives the percentage of a childless entry from time spent or from the calendar. Entries with
// children are left out, since calc_progress sums theirs from the children. It has to run before
// calc_progress, which carries the entered percentage over to the calculated side.
int EntryDue::calc_auto_progress(bool run)
{
    ZuvorEntry* entry = get_parent();
    if (!run || !entry || entry->child_count() > 0 || m_autoProgress == ManualProgress)
        return ZQErrC_ok;
    const ZQDuration duration = get_duration();
    const EntrySpent& spent = entry->get_spent();
    double percent = 0.0;
    // When the automatic progress completes the entry, the moment the work
    // was done: the end of the last session, or the due date.
    ZQDate completed = date_now();

    if (m_autoProgress == ProgressFromSpent) {
        // 45 minutes spent of a 60 minute duration give 75 percent. Without a duration there is
        // nothing to divide by, so any time spent counts as finished and none as 0.
        const ZQDuration& timeSpent = spent.get_time_spent();
        if (duration > 0)
            percent = timeSpent.ratio(duration) * 100.0;
        else if (timeSpent > 0)
            percent = 100.0;
        const ZQDate lastEnd = spent.get_sessions().last_end();
        if (lastEnd.is_valid())
            completed = lastEnd;
    } else if (m_autoProgress == ProgressFromRange && entry->due_pair().calc.is_valid()) {
        const ZQDate due = entry->due_pair().calc;
        ZQDate start = entry->start_pair().calc;
        // Without a start the range begins at the first recorded session or, when there is none,
        // one duration before the due date.
        if (!start.is_valid()) {
            const ZQDate firstSession = spent.get_sessions().first_start();
            start = spent.get_sessions().count() > 0 ? firstSession : due - duration;
        }
        const ZQDate now = date_now();
        // Testing both ends first leaves the ratio only for start < now < due, so its divisor is
        // positive even if the range is empty or reversed. From 09:00 to 13:00, 10:00 gives 25
        // percent.
        if (now <= start)
            percent = 0.0;
        else if (now >= due)
            percent = 100.0;
        else
            percent = (now - start).ratio(due - start) * 100.0;
        completed = due;
    }

    ZQDateRepeat& rule = entry->get_repeat_rule();
    const ZQDate& start = entry->start_pair().calc;
    // When the start has moved past the end of the repeat rule, the entry is set to 100 percent
    // directly, without mark_done, and whatever was worked out above is dropped.
    if (rule.is_repeating() && rule.end().is_valid() && start.is_valid() && start > rule.end()) {
        entry->duration_pair().orig.set_percent(100.0);
        return ZQErrC_ok;
    }
    // A background copy would complete the entry only in the copy, which is
    // thrown away: the real zuvor's own pass completes it.
    const Zuvor* zuvor = entry->zuvor();
    // The value is written straight into the pair rather than through set_progress, which would
    // stamp the entry as modified and reset its plan during a calculation.
    if (percent < 100.0)
        entry->duration_pair().orig.set_percent(percent);
    else if (!entry->is_complete() && !(zuvor && zuvor->is_recalc_copy()))
        ZQ_CHECK(entry->mark_done(completed));
    return ZQErrC_ok;
}

// Rebuilds the calculated progress and m_totalDuration, the progress over all cached occurrences.
// An entry with children adds up what the children hold, so they must have been through this
// method first.
int EntryDue::calc_progress(bool run)
{
    ZuvorEntry* entry = get_parent();
    if (!run || !entry)
        return ZQErrC_ok;
    ZQCalcPair<ZQProgress>& progress = entry->duration_pair();
    const char kind = entry->kind_letter();
    if (kind == ZQKindEvent || kind == ZQKindJournal) {
        // Events and journals have no duration of their own to enter: it follows their time slot
        // on each run, and is zero for an invalid slot.
        progress.orig.set_duration(slot_length(entry->time_pair().orig));
        if (kind == ZQKindJournal) {
            const ZQPtrArray<ZuvorCommand>& commands = entry->get_command().get_commands();
            int done = 0;
            for (int i = 0; i < commands.count(); ++i)
                if (commands.get(i) && commands.get(i)->is_executed())
                    ++done;
            // A journal's progress is the share of its commands that were executed: 3 of 4 give 75
            // percent, and a journal without commands counts as complete.
            progress.orig.set_percent(commands.count() > 0 ? 100.0 * done / commands.count() : 100.0);
        }
    }
    progress.calc.clear();
    m_totalDuration.clear();

    if (entry->child_count() == 0) {
        progress.calc = progress.orig;
        const ZQDateRepeat& rule = entry->get_repeat_rule();
        const bool repeating = rule.is_repeating();
        // Only the calculated side is set to complete. The entered percentage of a repeating entry
        // that cannot be started stays as it was.
        if (repeating && !entry->is_startable())
            progress.calc.set_percent(100.0);
        // The cached occurrences are asked for only when the rule repeats:
        // they lie apart from the rest of the rule.
        const int back = repeating ? static_cast<int>(rule.cached_back_slots().size()) : 0;
        const int occurrences = repeating ? back + static_cast<int>(rule.cached_slots().size()) : 0;
        if (!repeating || occurrences < 1) {
            m_totalDuration = progress.calc;
            return ZQErrC_ok;
        }
        // Every occurrence before now counts as done.
        const ZQDuration each = progress.calc.duration();
        // With one hour per occurrence, 3 cached occurrences behind and 5 ahead, the total is 8
        // hours and 3 are done. A task half way through its current occurrence adds half an hour,
        // giving 3.5 of 8, or 43.75 percent. An event adds nothing for the current one.
        const ZQDuration total = each * occurrences;
        ZQDuration done = each * back;
        if (kind != ZQKindEvent)
            done += progress.calc.completed();
        m_totalDuration.set_duration(total);
        m_totalDuration.set_percent(total > 0 ? done.ratio(total) * 100.0 : 0.0);
        return ZQErrC_ok;
    }

    // A parent's entered progress is replaced by the sum of its children, so a value set on it
    // directly does not survive this step. Completed children are included in the sum.
    progress.orig.clear();
    for (int i = 0; i < entry->child_count(); ++i) {
        const ZuvorEntry* child = entry->get_child(i);
        if (!child)
            continue;
        progress.orig.add(child->duration_pair().orig);
        progress.calc.add(child->duration_pair().calc);
        m_totalDuration.add(child->get_due().total_progress());
    }
    return ZQErrC_ok;
}

// Sums the calculated remaining work of the entries outside this subtree that its leaves wait for.
// Ids that lead to no entry are passed over.
ZQDuration EntryDue::get_depend_remaining(ZQDatabase& database) const
{
    ZQDuration total = ZQDuration::ZERO;
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return total;
    for (int id : entry->get_depend().get_external_dependencies(database))
        if (const ZuvorEntry* other = find_entry(&database, id))
            total += other->get_due().get_remaining_calc();
    return total;
}

// Offers a due date to this entry and, with recurse and a database, onwards along the
// dependencies. The answer is the date in force afterwards, which is the old one when the offer
// was not earlier.
ZQDate EntryDue::push_due(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId)
{
    ZuvorEntry* entry = get_parent();
    return entry ? EntryDuePass::push_one(*entry, true, date, recurse, database, sourceId) : no_date();
}

ZQDate EntryDue::push_start(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId)
{
    ZuvorEntry* entry = get_parent();
    return entry ? EntryDuePass::push_one(*entry, false, date, recurse, database, sourceId) : no_date();
}

// Pass 2 along the dependencies (EntryDuePass.h).
// Named: the unity build puts this file's helpers beside others'.
namespace due_pass {

// Larger than any place in the walk, so it can stand for no push yet and loses each std::min and
// each comparison against a real place.
const std::int64_t Never = std::numeric_limits<std::int64_t>::max();

// One way along the lists: due dates go to what the entry waits for and
// move earlier, start-afters go to what waits for it and move later.
struct Way
{
    bool due;
    const std::vector<int>& list(const ZuvorEntry& e) const
    {
        return due ? e.get_depend().get_full_depend() : e.get_depend().get_depend_on_this();
    }
    // Strict on purpose: an equal date is not better, so it does not displace an entry's own date
    // or its source.
    bool better(const ZQDate& a, const ZQDate& b) const { return due ? a < b : b < a; }
    // Due at 17:00 with two hours of work means the entry it waits for is due at 15:00. A
    // start-after of 09:00 with the same work lets the waiting entry start at 11:00.
    ZQDate handed(const ZQDate& date, const ZQDuration& length) const { return due ? date - length : date + length; }
    // A repeating entry keeps a window that its own entered dates contradict.
    bool refuses(const EntryDuePass::Inputs& in, const ZQDate& date) const
    {
        if (!in.repeats)
            return false;
        return due ? !in.enteredStart.is_end_of_time() && date < in.enteredStart
                   : !in.enteredDue.is_end_of_time() && in.enteredDue < date;
    }
    const ZQDate& own(const EntryDuePass::Inputs& in) const { return due ? in.due : in.start; }
    int own_id(const EntryDuePass::Inputs& in) const { return due ? in.dueId : in.startId; }
};

struct State
{
    ZQDate date;
    int id = -1;
    // Whether the date in force was handed in, and the place in the walk of
    // the push it came with.
    bool taken = false;
    std::int64_t from = Never;
    // The earliest push that bettered the entry's own date: one before the
    // entry's own place in the walk leaves its own date nothing to hand on.
    std::int64_t firstBetter = Never;
};

struct Graph
{
    // The nodes belong to the caller, and the graph only refers to them, so they must outlive it.
    std::vector<EntryDuePass::Node>& nodes;
    // The node of an entry, by its id.
    EntryIdSlots index;
    // Per node: the nodes its list names, and whether each is held (not
    // deleted); per way, read once while collecting.
    std::vector<std::vector<std::pair<int, bool>>> next;
    // Index 0 holds the start-after lists and index 1 the due date lists. solve takes a way's
    // lists out of here.
    std::vector<std::vector<std::pair<int, bool>>> lists[2];
};

// The nodes the leaves' lists reach, either way or one way only: the
// leaves first, then the lists of each node in the order they were found,
// a number of them at a time.
struct Collect {
    Collect(ZQDatabase& database, const EntryDuePass::Reader& reader, const std::vector<Way>& along, Graph& graph)
        : read(reader), ways(along), g(graph), ids(database)
    {}
    // The entry's node, added when new; -1 when the reader does not know it.
    int add(ZuvorEntry* e, int id, std::int64_t position)
    {
        const int found = g.index.get(id);
        if (found >= 0) {
            // An entry met again keeps the earliest place it was given. A negative place marks a
            // node reached only through lists, which pushes no date of its own.
            EntryDuePass::Node& n = g.nodes[static_cast<std::size_t>(found)];
            if (position >= 0 && (n.position < 0 || position < n.position))
                n.position = position;
            return found;
        }
        EntryDuePass::Node n;
        n.entry = e;
        n.position = position;
        // The reader is asked before anything is stored, so an entry it refuses leaves no trace in
        // the index, the queue or the nodes.
        if (!read(*e, n.in))
            return -1;
        const int at = static_cast<int>(g.nodes.size());
        g.index.set(id, at);
        queue.push_back(at);
        g.nodes.push_back(n);
        // held grows in step with g.nodes, so one number finds an entry in both.
        held.push_back(e->state() != 'D' ? 1 : 0);
        return at;
    }
    // Up to count leaves or nodes further; false for an entry the reader
    // does not know.
    bool follow(const std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves, std::size_t count)
    {
        // Leaves and nodes share this one budget, and leafAt and q remember where to go on, so
        // repeated calls with a small count do the same walk as one call with a large one.
        std::size_t done = 0;
        for (; leafAt < leaves.size() && done < count; ++leafAt, ++done) {
            const auto& leaf = leaves[leafAt];
            if (leaf.first && add(leaf.first, leaf.first->id(), leaf.second) < 0)
                return false;
        }
        // No list is followed until all leaves are in, which keeps the leaves at the front of the
        // nodes.
        if (leafAt < leaves.size())
            return true;
        for (; q < queue.size() && done < count; ++q, ++done) {
            const std::size_t at = static_cast<std::size_t>(queue[q]);
            // The pointer is copied out because add may grow g.nodes below and move its elements,
            // which would leave a reference to the node dangling.
            ZuvorEntry* e = g.nodes[at].entry;
            for (const Way& way : ways) {
                std::vector<std::vector<std::pair<int, bool>>>& lists = g.lists[way.due ? 1 : 0];
                if (lists.size() <= at)
                    lists.resize(at + 1);
                const std::vector<int>& list = way.list(*e);
                lists[at].reserve(list.size());
                for (int id : list) {
                    // Most ids name nodes already in (the leaves came first):
                    // only the others are looked up in the database.
                    int to = g.index.get(id);
                    if (to < 0) {
                        ZuvorEntry* other = ids.any(id);
                        if (!other)
                            continue;
                        // add also queues the new node, so this same loop later follows its lists
                        // in turn. That is how the walk reaches entries several dependencies away.
                        to = add(other, id, -1);
                        if (to < 0)
                            return false;
                    }
                    lists[at].emplace_back(to, held[static_cast<std::size_t>(to)] != 0);
                }
            }
        }
        return true;
    }
    bool through(const std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves) const
    {
        return leafAt >= leaves.size() && q >= queue.size();
    }

    EntryDuePass::Reader read;
    std::vector<Way> ways;
    Graph& g;
    std::vector<int> queue;
    EntryIdCache ids;
    // Per node: whether its entry is not deleted (read once, not per list entry).
    std::vector<char> held;
    std::size_t leafAt = 0;
    std::size_t q = 0;
};

bool collect(ZQDatabase& database, const std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves,
             const EntryDuePass::Reader& read, const std::vector<Way>& ways, Graph& g)
{
    Collect walk(database, read, ways, g);
    // With the largest possible budget a single call finishes the walk, so false can only mean
    // that the reader did not know an entry.
    return walk.follow(leaves, std::numeric_limits<std::size_t>::max());
}

// The groups of the nodes, from the lists as collected (before a way is solved).
void number_groups(Graph& g)
{
    // Joins nodes linked by a list of either way into sets and numbers the sets from 0. Nodes in
    // different groups have no chain of dependencies between them, so no date passes from one
    // group to another.
    const std::size_t n = g.nodes.size();
    // Each joined set under its first node.
    std::vector<std::size_t> up(n);
    for (std::size_t i = 0; i < n; ++i)
        up[i] = i;
    // Finds the first node of a set and shortens the path on the way, which keeps later lookups
    // quick.
    const auto top = [&up](std::size_t a) {
        while (up[a] != a)
            a = up[a] = up[up[a]];
        return a;
    };
    for (const auto& lists : g.lists)
        for (std::size_t i = 0; i < lists.size(); ++i)
            for (const auto& to : lists[i]) {
                // The smaller index becomes the top of the joined set, so a top is at or before
                // each of its members.
                const std::size_t a = top(i);
                const std::size_t b = top(static_cast<std::size_t>(to.first));
                if (a != b)
                    up[std::max(a, b)] = std::min(a, b);
            }
    int groups = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Because the top comes first, its number exists by the time a member needs it. Sets {0,
        // 2} and {1} give the groups 0, 1, 0.
        const std::size_t t = top(i);
        g.nodes[i].group = t == i ? groups++ : g.nodes[t].group;
    }
}

// The dates one way; the pushed node, when given, has just taken its date
// and hands it on first.
void solve(ZQDatabase& database, Graph& g, const Way& way, int pushed)
{
    const std::size_t n = g.nodes.size();
    // The swap takes the collected lists away from the graph, so each way can be solved once per
    // collection. Nodes beyond the end of the lists get an empty one from the resize.
    g.next.swap(g.lists[way.due ? 1 : 0]);
    g.next.resize(n);
    // Counts how many list entries name each node. A node is ready when all of them have been
    // worked through, so that its date is final before it is handed on.
    std::vector<int> waiting(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (const auto& to : g.next[i])
            ++waiting[static_cast<std::size_t>(to.first)];
    std::vector<State> state(n);
    for (std::size_t i = 0; i < n; ++i) {
        state[i].date = way.own(g.nodes[i].in);
        state[i].id = way.own_id(g.nodes[i].in);
    }
    if (pushed >= 0) {
        // The pushed node already carries the new date, since its inputs were read after the push.
        // Marking it as taken makes hand_on pass that date along.
        state[static_cast<std::size_t>(pushed)].taken = true;
        state[static_cast<std::size_t>(pushed)].from = 0;
    }
    const auto offer = [&](int to, const ZQDate& date, std::int64_t from, int id) {
        const EntryDuePass::Inputs& in = g.nodes[static_cast<std::size_t>(to)].in;
        if (date.is_end_of_time() || way.refuses(in, date))
            return;
        State& s = state[static_cast<std::size_t>(to)];
        const ZQDate& own = way.own(in);
        // This is noted even if the date loses to a better one already taken, because the order of
        // the pushes decides whether a leaf's own date still gets handed on.
        if (own.is_end_of_time() || way.better(date, own))
            s.firstBetter = std::min(s.firstBetter, from);
        // Against an own date only a better one wins. Between two pushed dates an equal one also
        // wins if its push came earlier in the walk: the same date from place 5 and then from
        // place 3 ends with the source of place 3.
        const bool takes = s.taken ? way.better(date, s.date) || (date == s.date && from < s.from)
                                   : s.date.is_end_of_time() || way.better(date, s.date);
        if (!takes)
            return;
        s.date = date;
        s.id = id;
        s.taken = true;
        s.from = from;
    };
    const auto hand_on = [&](std::size_t i) {
        const EntryDuePass::Node& node = g.nodes[i];
        const State& s = state[i];
        // What it took goes on from an open entry to all it names.
        if (s.taken && node.in.open) {
            // The place and the source id travel on unchanged. If a due date of 17:00 with source
            // 7 passes an entry with two hours left and then one with one hour, the third gets
            // 14:00 and still names 7.
            const ZQDate date = way.handed(s.date, node.in.chainLength);
            for (const auto& to : g.next[i])
                offer(to.first, date, s.from, s.id);
        }
        // A leaf's own date, at its place in the walk, to the open ones.
        const ZQDate& own = way.own(node.in);
        // A node outside the walk has place -1 and stops here. A leaf whose date was bettered by a
        // push from an earlier place also hands on nothing of its own, just what it took.
        if (node.position >= 0 && node.in.leaf && node.in.open && !own.is_end_of_time() &&
            !(s.firstBetter < node.position)) {
            const ZQDate date = way.handed(own, node.in.ownLength);
            for (const auto& to : g.next[i])
                if (to.second && g.nodes[static_cast<std::size_t>(to.first)].in.open)
                    offer(to.first, date, node.position, way.own_id(node.in));
        }
    };
    // Dependency order; an entry on a cycle of the lists (lists of two
    // dependency passes taken together) waits for the others of the cycle
    // no longer than it must, in the walk's order.
    std::vector<int> ready;
    std::vector<char> done(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (waiting[i] == 0)
            ready.push_back(static_cast<int>(i));
    std::vector<int> rest;
    std::size_t restAt = 0;
    std::size_t finished = 0;
    while (finished < n) {
        // Nothing ready while nodes are left means a cycle. The unfinished node earliest in the
        // walk is then released, and nodes without a place come last because they sort as Never.
        if (ready.empty()) {
            if (rest.empty()) {
                for (std::size_t i = 0; i < n; ++i)
                    rest.push_back(static_cast<int>(i));
                std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) {
                    const std::int64_t pa = g.nodes[static_cast<std::size_t>(a)].position;
                    const std::int64_t pb = g.nodes[static_cast<std::size_t>(b)].position;
                    return (pa < 0 ? Never : pa) < (pb < 0 ? Never : pb);
                });
            }
            // restAt only moves forward, as a finished node stays finished, so breaking many
            // cycles does not rescan the list from its start.
            while (restAt < rest.size() && done[static_cast<std::size_t>(rest[restAt])])
                ++restAt;
            if (restAt >= rest.size())
                break;
            ready.push_back(rest[restAt]);
        }
        const std::size_t i = static_cast<std::size_t>(ready.back());
        ready.pop_back();
        if (done[i])
            continue;
        // Each node hands on once. On a cycle a finished node can still take a better date from a
        // later one, but it does not pass that on, which is what brings the loop to an end.
        done[i] = 1;
        ++finished;
        hand_on(i);
        for (const auto& to : g.next[i])
            if (--waiting[static_cast<std::size_t>(to.first)] == 0 && !done[static_cast<std::size_t>(to.first)])
                ready.push_back(to.first);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Only the outputs of this way are filled. The other side keeps its defaults until solve
        // has run for it too.
        EntryDuePass::Outputs& out = g.nodes[i].out;
        (way.due ? out.due : out.start) = state[i].date;
        (way.due ? out.dueId : out.startId) = state[i].id;
    }
}

// The reader for working directly on the entries: it takes their present values and knows every
// entry.
bool live(ZuvorEntry& entry, EntryDuePass::Inputs& in)
{
    in = EntryDuePass::inputs_of(entry);
    return true;
}

bool has_lists(const ZuvorEntry& e)
{
    return !e.get_depend().get_full_depend().empty() || !e.get_depend().get_depend_on_this().empty();
}

} // namespace due_pass

using namespace due_pass;

bool EntryDuePass::Outputs::operator==(const Outputs& o) const
{
    return start == o.start && startId == o.startId && due == o.due && dueId == o.dueId;
}

// Takes a copy of all that solving needs, so the results do not depend on the order in which
// entries are later written.
EntryDuePass::Inputs EntryDuePass::inputs_of(const ZuvorEntry& e)
{
    Inputs in;
    in.start = e.start_pair().calc;
    in.startId = e.start_pair().id;
    in.due = e.due_pair().calc;
    in.dueId = e.due_pair().id;
    const ZQDateSlot& slot = e.time_pair().orig;
    // An appointment hands on its own slot's length, a task its remaining work.
    in.ownLength = e.kinds_are(ZQKindEvent) ? slot.end() - slot.start() : e.get_due().get_remaining_calc();
    in.chainLength = e.kind_letter() == ZQKindEvent ? (slot.is_valid() ? slot.end() - slot.start() : ZQDuration::ZERO)
                                                    : e.get_due().get_remaining_calc();
    in.leaf = e.child_count() == 0;
    // Open goes by the entered percentage, not the calculated one. A finished entry may still
    // receive a date but passes none on.
    in.open = e.duration_pair().orig.percent() < 100.0;
    in.repeats = e.get_repeat_rule().is_repeating();
    in.enteredStart = e.start_pair().orig;
    in.enteredDue = e.due_pair().orig;
    return in;
}

void EntryDuePass::collect_subtree(ZuvorEntry& top, int position,
                                   std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves)
{
    // Only leaves push of their own, so their order in the walk is the
    // order of a depth-first walk.
    std::int64_t place = 0;
    std::vector<ZuvorEntry*> walk(1, &top);
    while (!walk.empty()) {
        ZuvorEntry* e = walk.back();
        walk.pop_back();
        if (!e)
            continue;
        // Groups count as well as leaves, but a null child does not. The places need only rise
        // along the walk, not be consecutive.
        ++place;
        if (e->child_count() == 0) {
            // A leaf without lists has nowhere to push a date. For the rest, the root's position
            // fills the upper 32 bits, so all leaves of an earlier root come before those of a
            // later one whatever their place inside it.
            if (has_lists(*e))
                leaves.emplace_back(e, (static_cast<std::int64_t>(position) << 32) | place);
            continue;
        }
        // The stack hands back the last entry pushed, so the children go on in reverse for the
        // first child to be visited first.
        for (int c = e->child_count() - 1; c >= 0; --c)
            walk.push_back(e->get_child(c));
    }
}

void EntryDuePass::collect_leaves(ZQDatabase& database, const std::vector<int>& positions,
                                  std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves)
{
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots)
        return;
    // Positions outside the root list and empty roots are skipped without an error.
    for (int i : positions)
        if (i >= 0 && i < roots->count())
            if (ZuvorEntry* root = roots->get(i))
                collect_subtree(*root, i, leaves);
}

bool EntryDuePass::run(ZQDatabase& database, const std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves,
                       const Reader& read, std::vector<Node>& nodes)
{
    // Fills nodes with the results but changes no entry, so the caller decides what to write. On
    // false, which comes from the reader, the nodes are incomplete and carry no solved dates.
    nodes.clear();
    Graph g{nodes, EntryIdSlots(database), {}, {}};
    const std::vector<Way> ways{Way{false}, Way{true}};
    if (!collect(database, leaves, read, ways, g))
        return false;
    number_groups(g);
    for (const Way& way : ways)
        solve(database, g, way, -1);
    return true;
}

// Pass 2 in parts: the graph, its walk and the way worked out next.
struct EntryDuePass::Parts::Work {
    explicit Work(Parts& parts)
        : g{parts.m_nodes, EntryIdSlots(parts.m_database), {}, {}},
          walk(parts.m_database, live, std::vector<Way>{Way{false}, Way{true}}, g)
    {}
    // walk keeps a reference to this graph, so the graph is declared first and outlives it.
    Graph g;
    Collect walk;
    std::size_t way = 0;
};

EntryDuePass::Parts::Parts(ZQDatabase& database) : m_database(database) {}

EntryDuePass::Parts::~Parts() = default;

// All roots belong in before step starts solving, because by then the groups are numbered and the
// lists are being used up.
void EntryDuePass::Parts::add_root(int position)
{
    collect_leaves(m_database, std::vector<int>(1, position), m_leaves);
}

// One portion of the pass; true means both ways are solved. The walk takes as many calls as it
// needs, then one call solves the start-afters and returns false, and the next solves the due
// dates and returns true. Further calls just return true.
bool EntryDuePass::Parts::step(std::size_t nodes)
{
    if (!m_work)
        m_work.reset(new Work(*this));
    Work& w = *m_work;
    if (!w.walk.through(m_leaves)) {
        // The entries' own inputs are always known.
        (void)w.walk.follow(m_leaves, std::max<std::size_t>(1, nodes));
        return false;
    }
    if (w.way == 0)
        number_groups(w.g);
    if (w.way < w.walk.ways.size())
        solve(m_database, w.g, w.walk.ways[w.way++], -1);
    return w.way >= w.walk.ways.size();
}

// Writes the calculated dates and their sources only; the entered dates are left alone.
void EntryDuePass::write(const Node& node)
{
    ZuvorEntry& e = *node.entry;
    e.start_pair().calc = node.out.start;
    e.start_pair().id = node.out.startId;
    e.due_pair().calc = node.out.due;
    e.due_pair().id = node.out.dueId;
}

int EntryDuePass::run_roots(ZQDatabase& database, const std::vector<int>& positions)
{
    std::vector<std::pair<ZuvorEntry*, std::int64_t>> leaves;
    collect_leaves(database, positions, leaves);
    std::vector<Node> nodes;
    // The result needs no test, since the live reader does not refuse an entry. Writing waits
    // until everything is solved.
    run(database, leaves, live, nodes);
    for (const Node& node : nodes)
        write(node);
    return 0;
}

ZQDate EntryDuePass::push_one(ZuvorEntry& entry, bool due, const ZQDate& date, bool recurse, ZQDatabase* database,
                              int sourceId)
{
    const Way way{due};
    const Inputs in = inputs_of(entry);
    const ZQDate& now = way.own(in);
    // The offer is turned down when it is no date, no improvement, or outside the window a
    // repeating entry has entered. The answer is then the date already in force, and nothing is
    // written.
    if (date.is_end_of_time() || !(now.is_end_of_time() || way.better(date, now)) || way.refuses(in, date))
        return now;
    (due ? entry.due_pair() : entry.start_pair()).calc = date;
    (due ? entry.due_pair() : entry.start_pair()).id = sourceId;
    // The entry itself has its new date by now. A completed entry, or one with an empty list this
    // way, just does not pass it on.
    if (!recurse || !database || way.list(entry).empty() || entry.is_complete())
        return date;
    std::vector<Node> nodes;
    Graph g{nodes, EntryIdSlots(*database), {}, {}};
    // The entry goes in first and so becomes node 0, the one named to solve below. Its place of -1
    // keeps it from handing on its date a second time as a leaf's own.
    const std::vector<std::pair<ZuvorEntry*, std::int64_t>> from{{&entry, -1}};
    collect(*database, from, live, std::vector<Way>{way}, g);
    solve(*database, g, way, 0);
    for (const Node& node : nodes) {
        // Only the pushed side is written back. The other side of the outputs was not solved here,
        // and writing it would replace valid dates with defaults.
        ZQCalcPair<ZQDate>& pair = due ? node.entry->due_pair() : node.entry->start_pair();
        pair.calc = due ? node.out.due : node.out.start;
        pair.id = due ? node.out.dueId : node.out.startId;
    }
    return date;
}

} // namespace ZQTarvel

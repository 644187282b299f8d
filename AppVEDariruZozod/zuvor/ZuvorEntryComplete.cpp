// Finishing and moving work: marking an entry done (a repeating one moves on
// to its next occurrence), setting its progress, running one of its commands,
// postponing it or one of its sessions, and taking its baseline.
#include "AppVEDariruZozod/zuvor/ZuvorSubItemKinds.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorPostpone.h"

#include <climits>
#include <vector>

namespace ZQTarvel {

namespace {


// The new value of one end from its text; false for a text that cannot be
// read. The end form appends a plain text to the current value too.
bool date_from_postpone_text(const std::string& text, bool endForm, const ZQRepeatConfig* config, ZQDate& value)
{
    // An empty text is a success that leaves value as it came, so a caller can move one end and
    // keep the other.
    if (text.empty())
        return true;
    // A single blank asks for an open end, where the empty text above asks for no change.
    if (text == " ") {
        value = ZQDate::END_OF_TIME;
        return true;
    }
    // A "+" anywhere makes the text an offset. Without a valid date to count from there is nothing
    // to move, so the value stays and the call still succeeds.
    const bool relative = text.find('+') != std::string::npos;
    if (relative && !value.is_valid())
        return true;
    // The current date and time go in front of an offset, so "+2 days" is read as that moment plus
    // two days rather than from now. The end form does the same with a text like "3PM"; an invalid
    // value puts nothing in front.
    std::string expression = text;
    if (relative || endForm)
        expression = (value.is_valid() ? value.format("%D %T ") : std::string()) + text;
    // Read into a date of its own: value is replaced once the text proved readable, so a failure
    // leaves it as it was.
    ZQDate read = date_from_text(expression, config);
    if (read.is_unset())
        return false;
    read.set_zone(ZONE_DEFAULT);
    value = read;
    return true;
}

// A session of the set moved to the span, kept in start order.
void move_session(ZQDateSet& set, int index, const ZQDate& start, const ZQDate& end)
{
    // An index of -1 or one past the last session leaves the set alone.
    if (index < 0 || index >= set.count())
        return;
    // The tag has to be read before remove_at() takes the session out, or the moved one would lose
    // it. After the insert the session may stand at another index, since its place follows the new
    // start.
    const int tag = set.entry(index)->tag();
    // The index was checked above.
    (void)set.remove_at(index);
    set.insert(ZQDateSlot(start, end, true), tag);
}

} // namespace

// Works in a fixed order: close the running session, fix the reference date, store the completion,
// then either move a repeating entry to its next occurrence with progress 0 or leave the entry at
// 100. The local moved tells the two outcomes apart.
int ZuvorEntry::mark_done(const ZQDate& completion)
{
    EntrySpent& spent = get_spent();
    if (spent.is_running())
        ZQ_CHECK(spent.stop_session());
    EntryDue& due = get_due();
    const bool task = kind_letter() == ZQKindTask;
    // The date a repeat is reckoned from. Journals and events use their entered end. A task uses
    // its due date, unless it was done before it could start: with a start-after of 10 May,
    // completion on 8 May gives 10 May, completion on 12 May gives the due date.
    ZQDate reference = time_pair().orig.end();
    if (task) {
        const ZQDate startAfter = due.get_start_after_orig();
        reference = startAfter.is_valid() && startAfter > completion ? startAfter : due.get_due_orig();
    }
    // A task's time slot records the moment of completion, with both ends equal; set_progress()
    // opens it again when the task falls below 100.
    if (task)
        get_time().set_time_slot(ZQDateSlot(completion, completion, false));
    spent.set_completed_date(completion);

    bool moved = false;
    ZQDateRepeat& rule = repeat();
    if (rule.is_repeating()) {
        EntryRepeat& repeater = get_repeat();
        // The occurrence just done is read before the rule's slots are cleared and before
        // move_to() changes the entry's dates; the comparisons below need the old one.
        const ZQDateSlot current = repeater.instance_slot();
        rule.clear_slots();
        ZQDate next = repeater.next_within_end(completion);
        ZQDateSlot slot;
        if (next.is_valid()) {
            slot = rule.occurrence_slot(completion, next, reference, this);
            // Still the occurrence that was just done: the one after it. Done
            // before it came, it is itself the first occurrence after the completion.
            const bool itself = next == current.start() || next == current.end();
            // Take a weekly entry for Monday 9:00 to 10:00, done on the Sunday before: the search
            // from Sunday finds Monday 9:00, which equals current.start(), so it is searched again
            // from Monday 10:00 and the entry moves a week on.
            if (itself || (slot == current && slot.start().is_valid() && slot.start() < completion)) {
                next = repeater.next_within_end(current.end().is_valid() ? current.end() : current.start());
                if (next.is_valid())
                    slot = rule.occurrence_slot(completion, next, reference, this);
            }
        }
        // Without a valid next date the rule has run out, moved stays false, and the entry is
        // completed like one that does not repeat.
        if (next.is_valid()) {
            moved = true;
            repeater.move_to(slot.start(), slot.end());
            due.set_progress(0.0);
            const ZQDate now = date_now();
            const ZQDate startAfter = due.get_start_after_orig();
            // Sessions planned before the new occurrence may start are of no use to it. With now
            // at 20 May and a start-after of 1 June, the plan is dropped up to 1 June; without a
            // later start-after, up to now.
            const bool later = startAfter.is_valid() && !startAfter.is_start_of_time() && startAfter > now;
            get_plan().drop_planned_until(later ? startAfter : now);
            ZQ_CHECK(get_command().clear_executed());
        }
    }
    if (!moved) {
        get_plan().drop_planned_until(ZQDate::END_OF_TIME);
        due.set_progress(100.0);
    }

    // The derived values are brought up to date before the "complete" script runs. They may write
    // "Complete" back to the entry, which set_system_value() ignores while it is itself setting
    // that field.
    ZQ_CHECK(update_derived_variables());
    ZQ_CHECK(run_trigger_script("complete"));
    get_priority().reset_priority();
    mark_modified(ZQ_HERE, true);
    reset_plan(true);
    return ZQErrC_ok;
}

int ZuvorEntry::set_progress(double percent, bool noStamp)
{
    if (percent >= 100.0) {
        // Already complete: nothing at all, not even a stamp.
        if (is_complete())
            return ZQErrC_ok;
        // For a repeating entry the result need not be 100: mark_done() may have moved it to the
        // next occurrence with progress 0.
        ZQ_CHECK(mark_done(date_now()));
    } else {
        if (kind_letter() == ZQKindTask)
            get_time().set_time_slot(ZQDateSlot::END_OF_TIME);
        // Asked before the new progress is stored, since afterwards the entry would no longer
        // count as complete and the "reopen" script would not run.
        if (is_complete())
            ZQ_CHECK(run_trigger_script("reopen"));
        get_due().set_progress(percent);
    }
    reset_plan(true);
    // noStamp spares the stamp made here; on the way through mark_done() the entry has been
    // stamped already.
    if (!noStamp)
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

int ZuvorEntry::run_command(const std::string& tag)
{
    bool completes = false;
    // The command is marked before the entry is completed. If mark_done() then moves a repeating
    // entry on, it clears this mark with the others.
    ZQ_CHECK(get_command().mark_executed(tag, completes));
    if (completes)
        ZQ_CHECK(mark_done(date_now()));
    return ZQErrC_ok;
}

bool zuvor_postponed_dates(const ZuvorEntry& entry, const std::string& startText, const std::string& endText,
                           int subItem, ZQDate& start, ZQDate& end, std::string* unreadable)
{
    // A positive subItem holds both the kind of session and its index; zero or less means the
    // entry's own dates.
    const int kind = subItem > 0 ? zuvor_sub_item_kind(subItem) : 0;
    const int index = subItem > 0 ? zuvor_sub_item_index(subItem) : -1;
    start = ZQDate(ZQDate::StartOfTime);
    end = ZQDate(ZQDate::StartOfTime);
    const ZQDateSet* sessions = kind == PlannedKind    ? &entry.get_plan().get_planned()
                                : kind == RecordedKind ? &entry.get_spent().get_sessions()
                                                       : nullptr;
    if (subItem <= 0) {
        // The entered dates are the starting point, from the same fields that postpone() writes
        // back to: the time slot for journals and events, start-after and due for tasks.
        if (entry.kinds_are(ZQKindJournal) || entry.kinds_are(ZQKindEvent)) {
            start = entry.time_pair().orig.start();
            end = entry.time_pair().orig.end();
        } else if (entry.kinds_are(ZQKindTask)) {
            start = entry.get_due().get_start_after_orig();
            end = entry.get_due().get_due_orig();
        }
    } else if (sessions && index < sessions->count()) {
        start = sessions->entry(index)->start();
        end = sessions->entry(index)->end();
    }
    // The end is not read once the start has failed, so unreadable names the first text at fault.
    // On failure start may already hold its new value, so callers must use neither date.
    const bool startRead = date_from_postpone_text(startText, false, &entry, start);
    const bool endRead = startRead && date_from_postpone_text(endText, true, &entry, end);
    if (unreadable && !endRead)
        *unreadable = startRead ? endText : startText;
    return endRead;
}

int ZuvorEntry::postpone(const std::string& startText, const std::string& endText, int subItem)
{
    const int kind = subItem > 0 ? zuvor_sub_item_kind(subItem) : 0;
    const int index = subItem > 0 ? zuvor_sub_item_index(subItem) : -1;
    const bool slotKind = kinds_are(ZQKindJournal) || kinds_are(ZQKindEvent);
    const bool task = kinds_are(ZQKindTask);

    // An unreadable text would otherwise store the unset date in place of the user's.
    ZQDate start, end;
    std::string unreadable;
    // Both texts are read before anything is stored, so a bad end text does not leave the entry
    // with a new start alone.
    if (!zuvor_postponed_dates(*this, startText, endText, subItem, start, end, &unreadable))
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "Postpone: Invalid date value: %s",
                                 unreadable.c_str());

    if (subItem <= 0) {
        if (slotKind) {
            get_time().set_time_slot(ZQDateSlot(start, end, true));
        } else if (task) {
            get_due().set_start_after(start);
            get_due().set_due(end);
        }
    } else if (kind == PlannedKind) {
        move_session(get_plan().edit_planned(), index, start, end);
    } else if (kind == RecordedKind) {
        move_session(get_spent().edit_sessions(), index, start, end);
    }
    mark_modified(ZQ_HERE, true);
    reset_plan(true);
    return ZQErrC_ok;
}

int ZuvorEntry::take_baseline(bool withDates)
{
    // Children first, each with its own subtree, so one call on a parent takes the baseline of
    // everything below it.
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->take_baseline(withDates));
    EntryBaseline& baseline = get_baseline();
    baseline.set_duration(get_due().get_duration());
    // Uses the calculated dates, not the entered ones. Without dates an open slot replaces those
    // of an earlier baseline.
    baseline.set_start_end(withDates ? time_pair().calc : ZQDateSlot::END_OF_TIME);
    mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

bool ZuvorEntry::is_on_repeat_occurrence() const
{
    const ZQDateRepeat& rule = repeat();
    const bool appointment = kinds_are(ZQKindEvent);
    const bool task = kinds_are(ZQKindTask);
    // Two cached slots are the least from which the distance between occurrences can be measured.
    if (!rule.is_repeating() || !(appointment || task) || rule.cached_slots().size() < 2)
        return false;
    const ZQDateSlot slot = appointment ? time_pair().orig
                                        : ZQDateSlot(get_due().get_start_after_orig(), get_due().get_due_orig(), true);
    // An entry with no date at all has nothing that departs from the rule.
    if (!slot.start().is_valid() && !slot.end().is_valid())
        return true;
    // Measured between ends: slots ending on 3 and 10 March give 7 days, and the search below then
    // covers 14 days either side of now. Dates outside that window are not found, even if the rule
    // once produced them.
    const ZQDuration interval = rule.cached_slots()[1].end() - rule.cached_slots()[0].end();
    if (!(interval > ZQDuration::ZERO))
        return false;
    const ZQDate now = date_now();
    // Worked out on a copy, so that a question asked of a const entry leaves its own rule as it
    // is.
    ZQDateRepeat copy(rule);
    std::vector<ZQDateSlot> occurrences;
    if (error_is_failure(copy.occurrences(ZQDateSlot(), ZQDateSlot(now - interval - interval, now + interval + interval, false),
                                          INT_MAX, this, occurrences)))
        return false;
    for (const ZQDateSlot& o : occurrences)
        if (o == slot)
            return true;
    return false;
}

} // namespace ZQTarvel

/*
 * Applies an entry's repeat rule to the entry and to copies made of it. All state lives in the
 * parent entry, so methods fetch it first and return a neutral value or an error without one.
 * Methods that change dates or the rule work on the entry itself, while the look-ahead questions
 * use a copy of the rule to leave its caches alone; interval() and has_occurrence_in() read those
 * caches and depend on build_slots() having filled them. make_instance() and create_sequence()
 * both list occurrences first, then create entries through add_copy().
 */
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "LibZuvor/zuvor/ZQCalcPair.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <memory>

namespace ZQTarvel {

EntryRepeat::EntryRepeat() {}

EntryRepeat::~EntryRepeat() {}

namespace {

const ZQDuration kOneDay(ZQDuration::SecondsPerDay);
// How far ahead instances and sequences look, and how many occurrences an instance lists.
const ZQDuration kLookAhead(3650, 0, 0);
constexpr int kMaxInstanceOccurrences = 10000;
// How many days last_completed() searches backwards before it settles for today.
constexpr int kLastCompletedDays = 800;

} // namespace

void EntryRepeat::rule_changed(const std::string& location)
{
    mark_modified(location);
    if (ZuvorEntry* entry = get_parent())
        entry->reset_plan(true);
}

// The steps run in a fixed order: first the move onto a first occurrence, then the check for an
// ended rule, then the reopening. The ended case returns early, because the reopening below would
// otherwise look at the progress of 100 just set.
int EntryRepeat::advance(EntryDue& due, EntryCommand& command)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    const ZQDateRepeat& rule = entry->get_repeat_rule();
    if (!rule.is_repeating())
        return ZQErrC_ok;
    const ZQDate now = date_now();
    // Applies while the rule's begin still lies ahead: the entry is placed on the first cached
    // occurrence. With an empty cache it stays where it is.
    if (rule.begin().is_valid() && rule.begin() > now && !rule.cached_slots().empty()) {
        const ZQDateSlot first = rule.cached_slots().front();
        move_to(first.start(), first.end());
    }
    const ZQDate startAfter = due.get_start_after_orig();
    // With a rule ending on 31 May and a start-after of 3 June the entry is set to 100 percent. A
    // start-after exactly on the rule's end does not count as over.
    if (rule.end().is_valid() && startAfter.is_valid() && rule.end() < startAfter) {
        // The repeats are over.
        due.set_progress(100.0);
        return ZQErrC_ok;
    }
    // A completed occurrence with none after it within the rule's end stays
    // complete: reopening it would undo the completion of an ended repeat.
    if (due.get_progress() >= 100.0 && has_later_occurrence()) {
        due.set_progress(0.0);
        // The record of the executed command belongs to the completed occurrence. It is emptied
        // and the command parsed again, so that the next occurrence starts with none executed.
        if (!command.get_executed_text().empty()) {
            command.set_executed_text(std::string());
            ZQ_CHECK(command.parse());
        }
    }
    return ZQErrC_ok;
}

// The slot passed in is a fallback. Tasks replace either bound for which they have a calculated
// date, events replace the whole slot when their calculated one is valid, and other kinds use it
// unchanged.
int EntryRepeat::build_slots(bool force, const ZQDateSlot& slot)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQDateSlot base = slot;
    const char kind = entry->get_entry_type();
    if (kind == ZQKindTask) {
        const ZQDate& startAfter = entry->start_pair().calc;
        const ZQDate& due = entry->due_pair().calc;
        // A task with a due date of 5 June but no start-after keeps the start of the given slot
        // and ends on 5 June.
        base.set(startAfter.is_valid() ? startAfter : base.start(), due.is_valid() ? due : base.end(), true);
    } else if (kind == ZQKindEvent && entry->time_pair().calc.is_valid()) {
        base = entry->time_pair().calc;
    }
    ZQ_CHECK(entry->get_repeat_rule().build_slots(force, base, entry));
    return ZQErrC_ok;
}

ZQDate EntryRepeat::next_within_end(const ZQDate& date) const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQDate::END_OF_TIME;
    // The rule builds itself on use: a copy keeps the entry's caches as they are.
    ZQDateRepeat rule(entry->get_repeat_rule());
    const ZQDate next = rule.next_occurrence(date, entry);
    // The result has to be strictly later than the given date, so the occurrence the caller stands
    // on is never returned as its own successor. One that falls exactly on the rule's end is still
    // accepted.
    if (!next.is_valid() || !(next > date) || (rule.end().is_valid() && next > rule.end()))
        return ZQDate::END_OF_TIME;
    return next;
}

bool EntryRepeat::has_later_occurrence() const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry || !entry->get_repeat_rule().is_repeating())
        return false;
    // A rule without end answers at once, before any dates are looked at, so even an undated entry
    // has a later occurrence here.
    if (!entry->get_repeat_rule().end().is_valid())
        return true;
    const ZQDateSlot current = instance_slot();
    // The search starts from the end of the current occurrence, or from its start when it has no
    // end.
    const ZQDate& from = current.end().is_valid() ? current.end() : current.start();
    // An undated entry sits on no occurrence that a bounded rule could follow.
    return from.is_valid() && next_within_end(from).is_valid();
}

ZQDateSlot EntryRepeat::instance_slot() const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQDateSlot::END_OF_TIME;
    if (entry->kind_letter() == ZQKindTask)
        return ZQDateSlot(entry->start_pair().calc, entry->due_pair().calc, false);
    return entry->time_pair().orig;
}

// A task takes whichever of the two dates is valid and keeps its other one. Other kinds hold a
// single slot, so they move only when both dates are valid.
void EntryRepeat::move_to(const ZQDate& start, const ZQDate& end)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return;
    if (entry->kind_letter() == ZQKindTask) {
        if (start.is_valid())
            entry->get_due().set_start_after(start);
        if (end.is_valid())
            entry->get_due().set_due(end);
    } else if (start.is_valid() && end.is_valid()) {
        entry->get_time().set_time_slot(ZQDateSlot(start, end, true));
    }
}

// Without skip, a recorded completion wins over the search through the rule. With skip, the answer
// comes from the rule alone.
ZQDate EntryRepeat::last_completed(bool skip) const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQDate::END_OF_TIME;
    if (!skip) {
        const ZQDate& completed = entry->get_spent().get_completed_date();
        if (completed.is_valid())
            return completed;
        // Marking a task done sets its slot to the completion time.
        const ZQDate& start = entry->get_time().get_time_slot().start();
        if (entry->kind_letter() == ZQKindTask && start.is_valid())
            return start;
    }
    ZQDateRepeat rule(entry->get_repeat_rule());
    const ZQDate today = date_start_of_day(date_now());
    // The first step back lands on yesterday. If today is 10 May and the last occurrence was on 7
    // May, b passes 9, 8 and 7 May without a hit; at 6 May the next occurrence is 7 May, which is
    // before today, and b plus one day gives 7 May. The result is a moment early in that day, not
    // the time of the occurrence.
    ZQDate b = today + ZQDuration(2 * 3600);
    // Back a day at a time: once an occurrence after the end of b's day lies
    // before today, the day after b holds the last occurrence.
    for (int i = 0; i < kLastCompletedDays; ++i) {
        b -= kOneDay;
        if (rule.next_occurrence(date_end_of_day(b), entry) < today)
            return b + kOneDay;
    }
    return today;
}

// Measured between the ends of the first two cached occurrences: ends at 17:00 on the 1st and on
// the 8th give seven days. Zero means that the cache holds fewer than two, which is also the case
// before it is built.
ZQDuration EntryRepeat::interval() const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQDuration::ZERO;
    const std::vector<ZQDateSlot>& cached = entry->get_repeat_rule().cached_slots();
    if (cached.size() < 2)
        return ZQDuration::ZERO;
    return cached[1].end() - cached[0].end();
}

bool EntryRepeat::has_occurrence_in(const ZQDateSlot& span) const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return false;
    // Only the end of an occurrence counts: one that starts inside the span and ends after it is
    // not found.
    for (const ZQDateSlot& occurrence : entry->get_repeat_rule().cached_slots())
        if (span.contains(occurrence.end()))
            return true;
    return false;
}

int EntryRepeat::occurrences_in(const ZQDateSlot& span, std::vector<ZQDateSlot>& out) const
{
    out.clear();
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQErrC_ok;
    ZQDateRepeat rule(entry->get_repeat_rule());
    ZQ_CHECK(rule.occurrences(instance_slot(), span, kMaxInstanceOccurrences, entry, out));
    return ZQErrC_ok;
}

// On any failure copy stays null; it is set once the new entry is in the database. The pointer
// handed out does not own the entry.
int EntryRepeat::add_copy(ZQDatabase& zuvor, const ZQDateSlot* moveTo, bool instance, ZuvorEntry*& copy)
{
    copy = nullptr;
    ZuvorEntry* entry = get_parent();
    ZuvorEntry* parent = entry ? entry->parent_entry() : nullptr;
    if (!parent)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: parent != nullptr");
    std::unique_ptr<ZQDBObject> tree;
    ZQ_CHECK(zuvor.extract_tree(entry->id(), tree));
    // Points into the tree, which owns the object until add_object() takes it over.
    ZuvorEntry* newEntry = dynamic_cast<ZuvorEntry*>(tree.get());
    if (!newEntry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: newEntry != nullptr");
    // The copy takes its dates before it enters the database, so that it is stored with them.
    if (instance)
        newEntry->get_repeat_rule().set_fixed(false);
    if (moveTo) {
        if (entry->get_entry_type() == ZQKindTask) {
            if (moveTo->start().is_valid())
                newEntry->get_due().set_start_after(moveTo->start());
            if (moveTo->end().is_valid())
                newEntry->get_due().set_due(moveTo->end());
        } else if (instance) {
            newEntry->get_time().set_time_slot(*moveTo);
        } else {
            newEntry->set_time_slot(*moveTo);
        }
    }
    ZQ_CHECK(zuvor.add_object(tree, parent, entry->container_tag(), entry->member_tag(), entry->spec_id(),
                              std::string()));
    copy = newEntry;
    return ZQErrC_ok;
}

// A call that finds nothing to split off is not an error: it returns ok with outId at -1, so
// callers have to look at outId.
int EntryRepeat::make_instance(ZQDatabase& zuvor, const ZQDate& date, int& outId)
{
    outId = -1;
    ZuvorEntry* entry = get_parent();
    if (!entry || !entry->parent_entry())
        return ZQErrC_ok;
    ZQDateRepeat& rule = entry->get_repeat_rule();
    if (!rule.is_repeating())
        return ZQErrC_ok;
    rule.clear_slots();
    const ZQDateSlot& entered = entry->get_time().get_time_slot();
    std::vector<ZQDateSlot> found;
    ZQ_CHECK(rule.occurrences(entered, ZQDateSlot(entered.start(), date_now() + kLookAhead, false),
                              kMaxInstanceOccurrences, entry, found));
    // The size of the list stands for "nothing chosen", and the loop below stops at its first
    // match by the same test.
    std::size_t chosen = found.size();
    if (date.is_valid()) {
        const ZQDateSlot day = ZQDateSlot::for_day(date);
        // The day is compared with the end of an occurrence, so one that runs past midnight is
        // found under the day it ends on.
        for (std::size_t i = 0; i < found.size() && chosen == found.size(); ++i)
            if (day.contains(found[i].end()) && found[i].end().is_valid())
                chosen = i;
    } else if (!found.empty()) {
        chosen = 0;
    }
    if (chosen == found.size())
        return ZQErrC_ok;
    // With three occurrences found and index 2 chosen, nothing follows for the entry to go on
    // with, so no copy is made and its own id is returned.
    if (chosen + 1 == found.size()) {
        // The last occurrence: the entry itself becomes a plain entry.
        rule.set_fixed(false);
        rule_changed(ZQ_HERE);
        outId = entry->id();
        return ZQErrC_ok;
    }
    ZuvorEntry* copy = nullptr;
    // For the first occurrence the copy is made without a move, before the entry's own dates
    // change below; the other way round it would be copied with the next occurrence's dates.
    ZQ_CHECK(add_copy(zuvor, chosen == 0 ? nullptr : &found[chosen], true, copy));
    outId = copy->id();
    if (chosen == 0) {
        // The copy keeps the current dates; the entry goes on with the next occurrence.
        const ZQDateSlot& next = found[1];
        if (entry->get_entry_type() == ZQKindTask) {
            if (next.start().is_valid())
                entry->get_due().set_start_after(next.start());
            if (next.end().is_valid())
                entry->get_due().set_due(next.end());
        } else {
            entry->get_time().set_time_slot(next);
        }
    } else {
        // Without the exclusion the rule would still produce this day beside the copy made for it.
        // The date is valid at this point, since an invalid one chooses index 0.
        ZQ_CHECK(rule.exclude_day(date));
        rule_changed(ZQ_HERE);
    }
    // Runs last, when the dates of both entries and the rule are settled.
    ZQ_CHECK(copy->update_derived_variables());
    return ZQErrC_ok;
}

int EntryRepeat::create_sequence(ZQDatabase& zuvor, int count, ZQFlags<ZQSequence> sequence)
{
    const bool useRepeats = sequence.has(ZQSequence::UseRepeats);
    const bool depend = sequence.has(ZQSequence::Depend);
    const bool number = sequence.has(ZQSequence::Number);
    ZuvorEntry* entry = get_parent();
    if (!entry || !entry->parent_entry())
        return ZQErrC_ok;
    ZQDateRepeat& rule = entry->get_repeat_rule();
    const bool task = entry->get_entry_type() == ZQKindTask;
    std::vector<ZQDateSlot> remaining;
    if (rule.is_repeating()) {
        const ZQDate from = task ? entry->due_pair().calc : entry->get_time().get_time_slot().start();
        const ZQDateSlot current = task ? ZQDateSlot(from) : entry->get_time().get_time_slot();
        rule.clear_slots();
        // One more than count is asked for, as the list begins with the current occurrence, which
        // is removed next.
        ZQ_CHECK(rule.occurrences(current, ZQDateSlot(from, date_now() + kLookAhead, false),
                                  count < 0 ? 1 : count + 1, entry, remaining));
        // The first one listed is the current occurrence.
        if (!remaining.empty())
            remaining.erase(remaining.begin());
        if (useRepeats) {
            // Switched off before any copy is made: add_copy() is called below with instance false
            // and then leaves the copy's rule as it finds it.
            rule.set_fixed(false);
            rule_changed(ZQ_HERE);
            // One more than what remains, because the loop starts at 1; three remaining
            // occurrences give a count of 4 and three copies.
            count = static_cast<int>(remaining.size()) + 1;
        }
    }
    // Starts with the entry itself, so that with Depend the first copy waits for the entry and
    // each further copy for the one made before it.
    int previous = entry->id();
    for (int i = 1; i < count; ++i) {
        // Copy 1 takes remaining[0], copy 2 remaining[1] and so on; without UseRepeats the copies
        // keep the entry's dates.
        const bool move = useRepeats && static_cast<std::size_t>(i) <= remaining.size();
        ZuvorEntry* copy = nullptr;
        ZQ_CHECK(add_copy(zuvor, move ? &remaining[static_cast<std::size_t>(i - 1)] : nullptr, false, copy));
        if (depend)
            copy->get_depend().add_dependency(previous);
        if (number)
            ZQ_CHECK(copy->assign_auto_numbers(i));
        previous = copy->id();
    }
    // The entry gets number 0 after the loop, so that the copies are taken from it before it is
    // numbered.
    if (number)
        ZQ_CHECK(entry->assign_auto_numbers(0));
    return ZQErrC_ok;
}

// Only read, and only from files before version 15: a current file carries
// the rule under the entry's own key.
int EntryRepeat::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags carry the version of the file being read.
    const int version = flags;
    if (!in || version >= 15)
        return ZQErrC_ok;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    bool repeats = false;
    std::string startText;
    std::string dueText;
    ZQCalcPair<ZQDateSlot> range(ZQDateSlot::END_OF_TIME);
    std::string excluded;
    ZQ_CHECK(zq_srl_value(*entry, in, nullptr, prefix, "rp", ZQSrlValue<bool>(repeats, false)));
    ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "rs", startText, true));
    ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "rd", dueText, true));
    ZQ_CHECK(range.serialise(*entry, in, nullptr, prefix, "rr", ZQDateSlot::END_OF_TIME, true));
    ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "er", excluded, true));
    // An entry saved as not repeating leaves its rule untouched, whatever the other keys held.
    if (!repeats)
        return ZQErrC_ok;
    ZQDateRepeat& rule = entry->get_repeat_rule();
    // A task repeated its due date and kept its start as the offset; other kinds the other way round.
    const bool task = entry->kind_letter() == ZQKindTask;
    rule.set_expression(task ? dueText : startText, false);
    rule.set_offset_expression(task ? startText : dueText, false);
    rule.set_begin(range.orig.start(), false);
    rule.set_end(range.orig.end(), false);
    ZQ_CHECK(rule.set_excluded_text(excluded, false));
    return ZQErrC_ok;
}

std::ostream& EntryRepeat::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryRepeat", stream, indent);
    return stream;
}

} // namespace ZQTarvel

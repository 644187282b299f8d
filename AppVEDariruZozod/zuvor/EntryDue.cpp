#include "AppVEDariruZozod/zuvor/EntryDue.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <utility>

namespace ZQTarvel {

namespace {

const ZQDate& no_date()
{
    return ZQDate::END_OF_TIME;
}

ZuvorEntry* find_entry(ZQDatabase* database, int id)
{
    return database ? dynamic_cast<ZuvorEntry*>(database->find_object(id)) : nullptr;
}

bool repeats(const ZuvorEntry& entry)
{
    return entry.get_repeat_rule().is_repeating();
}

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

ZQDate EntryDue::get_start_after_orig() const
{
    return get_parent() ? get_parent()->start_pair().orig : ZQDate::END_OF_TIME;
}

ZQDate EntryDue::get_start_after() const
{
    return get_parent() ? get_parent()->start_pair().calc : ZQDate::END_OF_TIME;
}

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
    if (!entry || percent == entry->duration_pair().orig.percent())
        return;
    entry->duration_pair().orig.set_percent(percent);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_auto_progress(int mode)
{
    if (mode == m_autoProgress)
        return;
    m_autoProgress = mode;
    mark_modified(ZQ_HERE);
}

} // namespace ZQTarvel

namespace ZQTarvel {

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
        ZQDate movedStart = mode == 4 ? start + length : start - length;
        ZQDate movedEnd = movedStart + length;
        if (movedStart > movedEnd)
            std::swap(movedStart, movedEnd);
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
    entry->start_pair().calc = entry->start_pair().orig;
    entry->due_pair().calc = entry->due_pair().orig;
}

int EntryDue::init_from_parent(const ZuvorEntry* parent, ZQDatabase*, int sourceId)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQCalcPair<ZQDate>& start = entry->start_pair();
    ZQCalcPair<ZQDate>& due = entry->due_pair();
    const bool appointment = entry->kind_letter() == 'A';
    const bool repeating = repeats(*entry);

    start.calc = start.orig;
    start.id = entry->id();
    if (appointment)
        start.set_both(entry->time_pair().orig.start());
    if (parent) {
        // A repeating child keeps a window that its own entered dates contradict.
        const ZQDate& p = parent->start_pair().calc;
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
            start = no_date();
        } else if (!start.is_end_of_time() && c < start) {
            start = c;
        }
    }
    return ZQErrC_ok;
}

int EntryDue::calc_due()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQErrC_ok;
    ZQCalcPair<ZQDate>& due = entry->due_pair();

    // A project is due no later than the latest of its open children, when all of them are due.
    if (entry->child_count() > 0) {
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
    const ZQCalcPair<ZQDate>& predicted = plan.get_pred_due();
    if (predicted.orig.is_valid() && (!due.calc.is_valid() || due.calc > predicted.orig) &&
        predicted.id != entry->id() && predicted.id > 0) {
        due.calc = predicted.orig;
        due.id = predicted.id;
    }

    if (plan.get_must_start().is_end_of_time() && !due.calc.is_end_of_time())
        plan.set_must_start(due.calc - get_remaining());
    return ZQErrC_ok;
}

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
        if (!start.is_valid()) {
            const ZQDate firstSession = spent.get_sessions().first_start();
            start = spent.get_sessions().count() > 0 ? firstSession : due - duration;
        }
        const ZQDate now = date_now();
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
    if (rule.is_repeating() && rule.end().is_valid() && start.is_valid() && start > rule.end()) {
        entry->duration_pair().orig.set_percent(100.0);
        return ZQErrC_ok;
    }
    // A background copy would complete the entry only in the copy, which is
    // thrown away: the real zuvor's own pass completes it.
    const Zuvor* zuvor = entry->zuvor();
    if (percent < 100.0)
        entry->duration_pair().orig.set_percent(percent);
    else if (!entry->is_complete() && !(zuvor && zuvor->is_recalc_copy()))
        ZQ_CHECK(entry->mark_done(completed));
    return ZQErrC_ok;
}

int EntryDue::calc_progress(bool run)
{
    ZuvorEntry* entry = get_parent();
    if (!run || !entry)
        return ZQErrC_ok;
    ZQCalcPair<ZQProgress>& progress = entry->duration_pair();
    const char kind = entry->kind_letter();
    if (kind == 'A' || kind == 'J') {
        progress.orig.set_duration(slot_length(entry->time_pair().orig));
        if (kind == 'J') {
            const ZQPtrArray<ZuvorCommand>& commands = entry->get_command().get_commands();
            int done = 0;
            for (int i = 0; i < commands.count(); ++i)
                if (commands.get(i) && commands.get(i)->is_executed())
                    ++done;
            progress.orig.set_percent(commands.count() > 0 ? 100.0 * done / commands.count() : 100.0);
        }
    }
    progress.calc.clear();
    m_totalDuration.clear();

    if (entry->child_count() == 0) {
        progress.calc = progress.orig;
        const ZQDateRepeat& rule = entry->get_repeat_rule();
        const bool repeating = rule.is_repeating();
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
        const ZQDuration total = each * occurrences;
        ZQDuration done = each * back;
        if (kind != 'A')
            done += progress.calc.completed();
        m_totalDuration.set_duration(total);
        m_totalDuration.set_percent(total > 0 ? done.ratio(total) * 100.0 : 0.0);
        return ZQErrC_ok;
    }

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

ZQDuration EntryDue::chain_remaining() const
{
    const ZuvorEntry* entry = get_parent();
    if (entry && entry->kind_letter() == 'A')
        return slot_length(entry->time_pair().orig);
    return get_remaining_calc();
}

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

ZQDate EntryDue::push_due(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId)
{
    return push_due_at(date, recurse, database, sourceId, 0);
}

ZQDate EntryDue::push_start(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId)
{
    return push_start_at(date, recurse, database, sourceId, 0);
}

ZQDate EntryDue::push_due_at(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId, int depth)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return no_date();
    ZQCalcPair<ZQDate>& due = entry->due_pair();
    const ZQDate& enteredStart = entry->start_pair().orig;
    if (date.is_end_of_time() || !(date < due.calc || due.calc.is_end_of_time()) ||
        (repeats(*entry) && !enteredStart.is_end_of_time() && date < enteredStart))
        return due.calc;
    due.calc = date;
    due.id = sourceId;
    const std::vector<int>& waitsFor = entry->get_depend().get_full_depend();
    if (recurse && !waitsFor.empty() && !entry->is_complete() && depth < MaxPushDepth) {
        const ZQDate handed = due.calc - chain_remaining();
        for (int id : waitsFor)
            if (ZuvorEntry* other = find_entry(database, id))
                if (EntryPushGate::lets(EntryPushGate::DueDate, *entry, *other, handed, 0.0, sourceId, depth + 1))
                    other->get_due().push_due_at(handed, true, database, sourceId, depth + 1);
    }
    return due.calc;
}

ZQDate EntryDue::push_start_at(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId, int depth)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return no_date();
    ZQCalcPair<ZQDate>& start = entry->start_pair();
    const ZQDate& enteredDue = entry->due_pair().orig;
    if (date.is_end_of_time() || !(date > start.calc || start.calc.is_end_of_time()) ||
        (repeats(*entry) && !enteredDue.is_end_of_time() && date > enteredDue))
        return start.calc;
    start.calc = date;
    start.id = sourceId;
    const std::vector<int>& waiting = entry->get_depend().get_depend_on_this();
    if (recurse && !waiting.empty() && !entry->is_complete() && depth < MaxPushDepth) {
        const ZQDate handed = start.calc + chain_remaining();
        for (int id : waiting)
            if (ZuvorEntry* other = find_entry(database, id))
                if (EntryPushGate::lets(EntryPushGate::StartAfter, *entry, *other, handed, 0.0, sourceId, depth + 1))
                    other->get_due().push_start_at(handed, true, database, sourceId, depth + 1);
    }
    return start.calc;
}

} // namespace ZQTarvel

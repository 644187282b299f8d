/*
 * Works out when an entry takes place, on the time pair held by its parent entry. Setting a slot
 * writes both the entered and the calculated half; recalculation rebuilds the calculated half from
 * children, sessions and plan; a push then raises calculated ends along dependencies and parents.
 * Recalculation starts by overwriting the calculated slot, so a push made before it is lost. It
 * also reads the children's calculated slots, which therefore have to be up to date first.
 */
#include "AppVEDariruZozod/zuvor/EntryTime.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <atomic>

namespace ZQTarvel {

namespace {
// Both threads push; numbers are never reused, so a copied entry's mark
// cannot match a later push.
std::atomic<std::uint64_t> g_pushNumber{0};
} // namespace

EntryTime::EntryTime() {}

EntryTime::~EntryTime() {}

// Files up to version 10 kept the entered slot here; from 11 the dated-entry
// base stores it.
int EntryTime::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags argument carries the file version here: version 10 still goes through the time
    // pair below, version 11 skips it.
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
    // A reference is returned, so the fallback has to be the lasting constant and not a local
    // value. With a parent, the caller sees later changes to the pair through it.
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
    // An open slot starting at 09:00 becomes 09:00-09:00. If the start is at the end of time too,
    // the slot stays open at both ends.
    if (wanted.end().is_end_of_time())
        wanted.set_end(wanted.start());
    // Compared once the end is settled, so an open slot set twice stamps once.
    ZQCalcPair<ZQDateSlot>& pair = entry->time_pair();
    const bool changed = wanted != pair.orig;
    pair.orig = wanted;
    // Written even when the entered slot is unchanged, so setting the same slot again still drops
    // a calculated or pushed end.
    pair.calc = wanted;
    if (changed) {
        mark_modified(ZQ_HERE);
        entry->reset_plan(true);
    }
}

} // namespace ZQTarvel

namespace ZQTarvel {

std::string EntryTime::start_text() const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return std::string();
    const ZQDate& start = entry->time_pair().orig.start();
    if (start.is_end_of_time()) {
        // An open entry under a parent kept in another zone reads as that zone.
        if (const ZuvorEntry* parent = entry->parent_entry()) {
            const ZQDate& parentStart = parent->time_pair().orig.start();
            if (parentStart.zone_code() != ZQLocale::instance()->local_zone())
                return parentStart.format(" %z");
        }
    }
    return start.format("");
}

std::string EntryTime::end_text() const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return std::string();
    const ZQDateSlot& slot = entry->time_pair().orig;
    if (slot.end().is_end_of_time())
        return slot.start().format("%D %z ");
    return slot.end().format("");
}

// The first source that applies wins: children, then recorded sessions, then, for a task,
// predicted and planned work. Other kinds without children or recorded sessions keep the entered
// slot copied at the top.
int EntryTime::recalculate()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return ZQErrC_ok;
    ZQCalcPair<ZQDateSlot>& pair = entry->time_pair();
    pair.calc = pair.orig;
    const ZQDateSet& recorded = entry->get_spent().get_sessions();
    // Sessions recorded on an event do not move its calculated time.
    const bool hasRecorded = recorded.count() > 0 && entry->kind_letter() != ZQKindEvent;

    if (entry->child_count() > 0) {
        ZQDateSlot span = entry->get_child(0) ? entry->get_child(0)->time_pair().calc : ZQDateSlot::END_OF_TIME;
        for (int i = 1; i < entry->child_count(); ++i) {
            const ZuvorEntry* child = entry->get_child(i);
            if (!child)
                continue;
            const ZQDate& cs = child->time_pair().calc.start();
            const ZQDate& ce = child->time_pair().calc.end();
            // The end of time stands for no date: a child without a start must not replace a real
            // one, while a span still without a start takes whatever the child has. Children at
            // 10:00-12:00 and 09:00-11:00 give 09:00-12:00.
            if ((cs < span.start() && !cs.is_end_of_time()) || span.start().is_end_of_time())
                span.set(cs, span.end(), true);
            if ((ce > span.end() && !ce.is_end_of_time()) || span.end().is_end_of_time())
                span.set(span.start(), ce, true);
        }
        pair.calc = span;
        if (hasRecorded) {
            const ZQDate first = recorded.first_start();
            const ZQDate last = recorded.last_end();
            if (first < pair.calc.start() || pair.calc.start().is_end_of_time())
                pair.calc.set_start(first);
            if (last > pair.calc.end() || pair.calc.end().is_end_of_time())
                pair.calc.set_end(last.is_valid() ? last : pair.calc.start());
        }
        return ZQErrC_ok;
    }

    const EntryPlan& plan = entry->get_plan();
    const ZQDateSet& predicted = plan.get_predicted();
    if (hasRecorded) {
        pair.calc.set_start(recorded.first_start());
        // With work recorded Monday 09:00-11:00 and predicted until Wednesday 17:00, an open entry
        // runs from Monday 09:00 to Wednesday 17:00, a complete one ends Monday 11:00.
        pair.calc.set_end(entry->is_complete() || predicted.count() == 0 ? recorded.last_end()
                                                                         : predicted.last_end());
        // Work still to do that is planned by hand or locked is no longer
        // predicted, but the task does not end before it.
        const ZQDateSet& planned = plan.get_planned();
        if (!entry->is_complete() && planned.count() > 0 && planned.last_end() > pair.calc.end())
            pair.calc.set_end(planned.last_end());
        return ZQErrC_ok;
    }
    if (entry->kind_letter() == ZQKindTask) {
        const ZQDateSet& planned = plan.get_planned();
        // Work planned all by hand leaves nothing to predict: the planned
        // sessions are the task's time.
        if (predicted.count() == 0 && planned.count() == 0) {
            // A task with nothing recorded, predicted or planned has no calculated time, even if a
            // slot was entered.
            pair.calc.set_end_of_time();
            return ZQErrC_ok;
        }
        if (predicted.count() == 0) {
            pair.calc.set(planned.first_start(), planned.last_end(), true);
            pair.id = entry->id();
            return ZQErrC_ok;
        }
        pair.calc.set_start(predicted.first_start());
        pair.calc.set_end(predicted.last_end());
        // Widens the predicted span to cover the planned one: predicted Tuesday 09:00 to Wednesday
        // 12:00 and planned Monday 14:00 to Tuesday 10:00 give Monday 14:00 to Wednesday 12:00.
        if (planned.count() > 0) {
            if (planned.first_start() < pair.calc.start())
                pair.calc.set_start(planned.first_start());
            if (planned.last_end() > pair.calc.end())
                pair.calc.set_end(planned.last_end());
        }
        // The slot comes from the entry's own sessions, so it names itself as the source until a
        // push puts another id here.
        pair.id = entry->id();
    }
    return ZQErrC_ok;
}

int EntryTime::push_end(const ZQDate& date, ZQDatabase* database, int sourceId, bool force)
{
    push_end_at(date, database, sourceId, force, 0, next_push_number());
    return ZQErrC_ok;
}

std::uint64_t EntryTime::next_push_number()
{
    // fetch_add() returns the old value, so the first push gets 1 and never matches the 0 that a
    // new entry starts with.
    return g_pushNumber.fetch_add(1) + 1;
}

// The date is the same all along one push, so an entry that has passed it on
// once has nothing new to pass on: a cycle through entries whose end is not
// raised (appointments, groupings) ends there.
void EntryTime::push_end_at(const ZQDate& date, ZQDatabase* database, int sourceId, bool force, int depth,
                            std::uint64_t push)
{
    ZuvorEntry* entry = get_parent();
    // A complete entry ends the push: its end is not raised, and nothing is passed on through it.
    if (!entry || !date.is_valid() || entry->is_complete())
        return;
    ZQCalcPair<ZQDateSlot>& pair = entry->time_pair();
    bool changed = false;
    if (date > pair.calc.end() || !pair.calc.end().is_valid()) {
        if (entry->kind_letter() == ZQKindTask) {
            pair.calc.set_end(date);
            pair.id = sourceId;
        }
        // Set for other kinds too, although their end stays: an appointment ending Tuesday hands a
        // Friday date on to its dependents and parent.
        changed = true;
    }
    // An end already equal to the date counts as unchanged and stops the push. Force matters only
    // for the first entry, since the calls below pass false.
    if ((!changed && !force) || depth >= MaxPushDepth || m_lastPush == push)
        return;
    // Must be set before the calls below, so that a cycle leading back here finds the mark and
    // returns.
    m_lastPush = push;
    // Without a database the dependents cannot be looked up, and the push goes up through the
    // parents only.
    if (database) {
        for (int id : entry->get_depend().get_depend_on_this()) {
            if (ZuvorEntry* other = dynamic_cast<ZuvorEntry*>(database->find_object(id)))
                if (EntryPushGate::lets(EntryPushGate::End, *entry, *other, date, 0.0, entry->id(), depth + 1, push))
                    other->get_time().push_end_at(date, database, entry->id(), false, depth + 1, push);
        }
    }
    // The parent gets the same date and push number, with this entry as the source; a parent
    // reached already through a dependent returns at once.
    if (ZuvorEntry* parent = entry->parent_entry())
        parent->get_time().push_end_at(date, database, entry->id(), false, depth + 1, push);
}

} // namespace ZQTarvel

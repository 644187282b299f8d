/*
 * Keeps the work sessions of one entry and derives its total time from them. A running session is
 * held apart with its start and tag, and each update writes the stretch from that start up to now
 * into the recorded set, so stopping only has to update once more and reset it. Time entered
 * afterwards goes into the same set, either at a given time or into free slots. Totals are built
 * from the children's stored totals, so children have to be computed before their parent.
 */
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/EntryDateSetMember.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

// A start at the end of time with tag -1 means that no session is running; is_running() and
// update_session() test that start.
EntrySpent::EntrySpent()
    : m_currentSession(ZQDateSlot::END_OF_TIME, -1), m_timeSpent(), m_lastCompleted(ZQDate::END_OF_TIME)
{
}

EntrySpent::~EntrySpent() {}

EntrySpent& EntrySpent::operator=(const EntrySpent& other)
{
    // Only the entry's own data is copied, the running session included. The base class is not
    // assigned here.
    m_session = other.m_session;
    m_currentSession = other.m_currentSession;
    m_timeSpent = other.m_timeSpent;
    m_lastCompleted = other.m_lastCompleted;
    return *this;
}

void EntrySpent::clear()
{
    m_session.clear();
    m_currentSession = ZQDateSetEntry(ZQDateSlot::END_OF_TIME, -1);
    m_timeSpent = ZQDuration::ZERO;
    m_lastCompleted = ZQDate::END_OF_TIME;
}

int EntrySpent::start_session(int tag)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    // Stopping comes first because it records the old session up to now under its own tag; setting
    // the new session before that would lose that stretch.
    ZQ_CHECK(stop_session());
    const ZQDate now = date_now();
    m_currentSession = ZQDateSetEntry(ZQDateSlot(now, now, false), tag);
    ZQ_CHECK(update_session());
    ZQ_CHECK(entry->run_trigger_script("start"));
    return ZQErrC_ok;
}

int EntrySpent::update_session()
{
    if (m_currentSession.start().is_end_of_time())
        return ZQErrC_ok;
    // The start stays fixed and only the end moves, so a session begun at 09:00 and updated at
    // 09:10 and 09:25 is inserted as 09:00-09:10 and then as 09:00-09:25.
    m_currentSession.slot().set(m_currentSession.start(), date_now(), true);
    // Joins the piece that the previous update recorded.
    m_session.insert(m_currentSession.slot(), m_currentSession.tag());
    return ZQErrC_ok;
}

int EntrySpent::stop_session()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    // Records the last stretch up to now; once the session is reset below, its start is gone.
    ZQ_CHECK(update_session());
    // Read before the reset, which sets the tag to -1, because trimming the plan needs the tag of
    // the session that has just ended.
    const int tag = m_currentSession.tag();
    m_currentSession = ZQDateSetEntry(ZQDateSlot::END_OF_TIME, -1);
    entry->get_plan().trim_planned(tag);
    ZQ_CHECK(entry->run_trigger_script("stop"));
    mark_modified(ZQ_HERE);
    return ZQErrC_ok;
}

// Fills the free slots from the front and cuts the last one to size. With 09:00-10:00 and
// 11:00-13:00 free and two hours to lay, the first slot is used whole, the second is cut to
// 11:00-12:00, and zero is returned.
ZQDuration EntrySpent::lay_into(const ZQDateSet& free, const ZQDateSlot* within, const ZQDuration& length, int tag)
{
    ZQDuration remaining = length;
    for (int i = 0; i < free.count() && remaining > 0; ++i) {
        ZQDateSlot piece = free.entry(i)->slot();
        if (within && !piece.overlaps(*within))
            continue;
        if (remaining < piece.end() - piece.start())
            piece.set_end(piece.start() + remaining);
        m_session.insert(piece, tag);
        remaining -= piece.end() - piece.start();
    }
    return remaining;
}

int EntrySpent::record_time(const ZQDate& date, const ZQDuration& length, int tag)
{
    ZuvorEntry* entry = get_parent();
    Zuvor* zuvor = entry ? entry->zuvor() : nullptr;
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    const ZQDateSlot day = ZQDateSlot::for_day(date);
    // Any time other than the start of the day is taken literally: 14:30 with one hour records
    // 14:30-15:30 without looking at other bookings. A date at the start of the day means that
    // only the day is known, and the code below looks for room.
    if (date != day.start()) {
        m_session.insert(ZQDateSlot(date, date + length, true), tag);
        mark_modified(ZQ_HERE);
        return ZQErrC_ok;
    }

    // The person's working time of the day (the whole day for one who is no
    // resource), less whatever any entry has recorded, planned or blocked
    // for them.
    const ZQDateSlot ahead(date, date + ZQDuration(365, 0, 0), false);
    const ZQDateSlot wholeDay(date, date + ZQDuration(ZQDuration::SecondsPerDay - 1), false);
    ZQDateSet free;
    if (zuvor->find_resource(tag))
        ZQ_CHECK(zuvor->resource_working_slots(wholeDay, tag, free));
    else
        free.insert(ahead, tag);
    ZQ_CHECK(zuvor->remove_booked_time(free, ahead, tag, true));

    ZQDuration remaining = lay_into(free, &wholeDay, length, tag);
    // More than the day has free: the rest goes from the day's start, over
    // other bookings, but never onto this entry's own time of the tag, where
    // the joined sessions would swallow it.
    if (remaining > 0) {
        ZQDateSet unrecorded;
        unrecorded.insert(ahead, tag);
        // The first pass has already put its pieces into the recorded sessions, so this also takes
        // those out and the rest cannot land on them. It must therefore run after the first
        // lay_into().
        ZQ_CHECK(subtract_sessions(unrecorded, tag));
        remaining = lay_into(unrecorded, nullptr, remaining, tag);
    }
    mark_modified(ZQ_HERE);
    return ZQErrC_ok;
}

int EntrySpent::compute_time_spent(bool recalculate)
{
    if (!recalculate)
        return ZQErrC_ok;
    const ZuvorEntry* entry = get_parent();
    m_timeSpent = ZQDuration::ZERO;
    if (!entry)
        return ZQErrC_ok;
    // Example: children with stored totals of 3600 and 1800 seconds and own sessions of 600
    // seconds give 6000.
    for (int i = 0; i < entry->child_count(); ++i)
        if (const ZuvorEntry* child = entry->get_child(i))
            m_timeSpent += child->get_spent().m_timeSpent;
    if (m_session.count() > 0) {
        m_timeSpent += m_session.total_duration();
    } else if (entry->kind_letter() == ZQKindJournal && entry->child_count() == 0) {
        const ZQDateSlot& slot = entry->get_time().get_time_slot();
        if (slot.is_valid())
            m_timeSpent += slot.end() - slot.start();
    }
    return ZQErrC_ok;
}

int EntrySpent::subtract_sessions(ZQDateSet& set, int tag) const
{
    for (int i = 0; i < m_session.count(); ++i) {
        const ZQDateSetEntry* session = m_session.entry(i);
        if (tag < 0 || session->tag() == tag)
            set.subtract(session->slot(), -1);
    }
    return ZQErrC_ok;
}

int EntrySpent::add_calendar_entries(ZQCalendar& calendar, const ZQDateSlot& span, int tag) const
{
    const ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    zuvor_add_session_items(*entry, m_session, 's', span, tag, calendar);
    return ZQErrC_ok;
}

void EntrySpent::set_completed_date(const ZQDate& date)
{
    // Setting the same date again returns early, so it does not mark the entry as modified.
    if (date == m_lastCompleted)
        return;
    m_lastCompleted = date;
    mark_modified(ZQ_HERE);
}

// The running session and the total are not stored: a reload keeps the
// recorded part of a running session only.
int EntrySpent::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(zq_srl_object(*entry, in, out, prefix, "se", EntryDateSetMember(m_session)));
    ZQ_CHECK(
        zq_srl_value(*entry, in, out, prefix, "cl", ZQSrlValue<ZQDate>(m_lastCompleted, ZQDate::END_OF_TIME)));
    return ZQErrC_ok;
}

std::ostream& EntrySpent::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntrySpent", stream, indent);
    m_session.dump(d.section("m_session"), indent + 1);
    d.add_value("m_currentSession", m_currentSession);
    d.add_value("m_timeSpent", m_timeSpent);
    ZQDBObjectChild<ZuvorEntry>::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

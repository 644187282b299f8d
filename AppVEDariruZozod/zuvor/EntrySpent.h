#pragma once
// The time spent on the entry: the recorded sessions (each tagged with the
// resource who did the work), the session running now, the total, and when
// the entry was last completed.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetEntry.h"
#include "LibDatabase/db/ZQDBObjectChild.h"

namespace ZQTarvel {

class ZQCalendar;
class ZuvorEntry;

class EntrySpent : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntrySpent();
    ~EntrySpent() override;
    EntrySpent& operator=(const EntrySpent& other);

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void clear();
    int replace_id(int oldId, int newId) { return 0; }

    // The running session: starting stops the one before (its "stop"
    // trigger runs even when nothing ran) and then runs "start"; the
    // recorded piece grows with every update up to now.
    [[nodiscard]] int start_session(int tag);
    [[nodiscard]] int stop_session();
    int update_session();
    // Records time spent from a time of day, or, for a date at the start of
    // its day, into the day's time the tag's resource has not booked yet.
    [[nodiscard]] int record_time(const ZQDate& date, const ZQDuration& length, int tag);
    // Own sessions plus the children's totals (a journal entry without
    // sessions counts its own slot); only when recalculating.
    int compute_time_spent(bool recalculate);
    // Takes the recorded sessions of the tag (negative: all) out of the set.
    int subtract_sessions(ZQDateSet& set, int tag) const;
    void set_completed_date(const ZQDate& date);
    // One item per recorded session of the tag that overlaps the span, cut to it.
    [[nodiscard]] int add_calendar_entries(ZQCalendar& calendar, const ZQDateSlot& span, int tag) const;

    const ZQDateSet& get_sessions() const { return m_session; }
    // The recorded sessions, for the callers that record inside their own transaction.
    ZQDateSet& edit_sessions() { return m_session; }
    const ZQDateSetEntry& get_current_session() const { return m_currentSession; }
    void set_current_session(const ZQDateSetEntry& session) { m_currentSession = session; }
    void set_time_spent(const ZQDuration& spent) { m_timeSpent = spent; }
    bool is_running() const { return !m_currentSession.slot().start().is_end_of_time(); }
    const ZQDuration& get_time_spent() const { return m_timeSpent; }
    const ZQDate& get_completed_date() const { return m_lastCompleted; }

private:
    // Records up to length of the free slots in order (those overlapping
    // `within` only, when given); answers what did not fit.
    ZQDuration lay_into(const ZQDateSet& free, const ZQDateSlot* within, const ZQDuration& length, int tag);

    ZQDateSet m_session;
    ZQDateSetEntry m_currentSession;
    ZQDuration m_timeSpent;
    ZQDate m_lastCompleted;
};

} // namespace ZQTarvel

#pragma once
// The zuvor's record of what a recalculation is wanted for: availability,
// time slots and calendar changes, whether it should run in the foreground
// or at once, and whether the zuvor is still being set up. It runs no
// recalculation itself.
#include <ostream>

namespace ZQTarvel {

class RecalculateMgr
{
public:
    RecalculateMgr();
    RecalculateMgr(const RecalculateMgr&) = delete;
    RecalculateMgr& operator=(const RecalculateMgr&) = delete;
    virtual ~RecalculateMgr();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void reset();
    void set_initialising(bool on) { m_initialising = on; }
    // Each set flag records its change; clear flags change nothing.
    void set_needs(bool availability, bool timeSlots, bool calendar, bool foreground, bool immediate);

    int recalc_count() const { return m_recalcCount; }
    bool needs_availability() const { return m_needsAvail; }
    bool needs_time_slots() const { return m_needsTimeslots; }
    bool needs_calendar() const { return m_needsCalendar; }
    bool is_recalculating() const { return m_isRecalculate; }
    bool is_foreground() const { return m_foreground; }
    bool is_immediate() const { return m_immediate; }
    bool is_initialising() const { return m_initialising; }

    // The manager of a zuvor rebuilt from another's text to be recalculated
    // on a worker thread: such a copy runs no stored scripts and completes
    // nothing itself, since its changes never reach the data file.
    void set_recalc_copy(bool on) { m_recalcCopy = on; }
    bool is_recalc_copy() const { return m_recalcCopy; }

private:
    int m_recalcCount;
    bool m_needsAvail;
    bool m_needsTimeslots;
    bool m_needsCalendar;
    bool m_isRecalculate;
    bool m_foreground;
    bool m_immediate;
    bool m_initialising;
    bool m_recalcCopy = false;
};

} // namespace ZQTarvel

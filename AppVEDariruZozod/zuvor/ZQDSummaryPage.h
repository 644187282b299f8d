#pragma once
// The daily summary, the project view's per-person status and the planning
// page's day plan: one user's open tasks and appointments sorted into grouped
// entry lists, with a score and a one-line verdict for the summary. Holds no
// state between calls.
#include <ostream>
#include <string>

namespace ZQTarvel {

class EntrySet;
class ZQCalendar;
class ZQDateSlot;
class Zuvor;
class ZuvorDisplay;

class ZQDSummaryPage
{
public:
    ZQDSummaryPage();
    virtual ~ZQDSummaryPage();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Today's work, the coming appointments, tomorrow's, this (or next)
    // week's and future work; the score runs from 0 to 100. Project mode
    // keeps today's work filled up to five lines from future work.
    [[nodiscard]] int build_summary(Zuvor& zuvor, const ZuvorDisplay& display, int userId, const ZQCalendar& calendar,
                                    EntrySet& result, double& score, std::string& message, bool projectMode) const;
    // Appointments, then per time type the planned, due, repeating,
    // scheduled and suggested work with the time available, then future tasks.
    int build_day_plan(Zuvor& zuvor, const ZuvorDisplay& display, int userId, const ZQDateSlot& day,
                       EntrySet& result) const;
    // A set per day of the next seven that holds appointments.
    [[nodiscard]] int add_coming_appointments(Zuvor& zuvor, const ZQCalendar& calendar, EntrySet& result) const;
};

} // namespace ZQTarvel

#pragma once
// The model behind the timesheet screen: for one user and a run of days, the
// time recorded on each entry per day and the user's free time per day. The
// user edits the rows' wanted values; a submit rewrites the changed days.
// Lives in memory only.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/TimesheetRow.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class Zuvor;

class Timesheet : public ZQObject
{
public:
    Timesheet();

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream*, std::ostream*, const std::string&, int) override { return 0; }

    void reset();
    // The seven days of the locale's week holding today.
    void set_current_week();
    // That many days from the date's day; the default length stays.
    void set_period(const ZQDate& start, int days);
    void set_user(int resourceId);
    // Free time per day and one row per entry worked on or open in the period.
    int fill(Zuvor& zuvor);

    int day_count() const { return static_cast<int>(m_day.size()); }
    const ZQDateSlot* day(int index) const;
    ZQDuration available(int index) const;
    int row_count() const { return m_row.count(); }
    TimesheetRow* row(int index) const { return m_row.get(index); }

    bool has_changes() const;
    int discard_changes();
    // Replaces the user's recorded time of every changed day, all in one
    // transaction: a failure part-way leaves the recorded time as it was.
    [[nodiscard]] int submit(Zuvor& zuvor);

    // The undo label of a submit.
    static const char* const SubmitOperation; // "Submit Timesheet"

    int m_user;
    ZQDate m_startDate;
    int m_days;
    std::vector<ZQDateSlot> m_day;
    std::vector<ZQDuration> m_avail;
    ZQPtrArray<TimesheetRow> m_row;

private:
    void build_days(const ZQDate& first, int days);
    [[nodiscard]] int write_changes(Zuvor& zuvor);
};

} // namespace ZQTarvel

/*
 * Turns a run of calendar days into a grid of one user's recorded time and writes the edited cells
 * back. Days and user are set first; fill then reads free time and sessions from the zuvor, and
 * setting new days or another user empties the rows. Edits sit in a row's m_updated beside the
 * recorded m_value, and submit rewrites just the cells where the two differ. Days, free time and
 * cells all share one day index.
 */
#include "AppVEDariruZozod/zuvor/Timesheet.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <cstring>

namespace ZQTarvel {

const char* const Timesheet::SubmitOperation = "Submit Timesheet";

namespace {

const ZQDuration kCompletedLookBack(14, 0, 0);
const ZQDuration kStartLookAhead(28, 0, 0);

// Returns 1 when a belongs after b and 0 otherwise, ties included. strcmp compares bytes, so
// capitals sort before small letters: "Zoo" comes ahead of "apple".
int after_by_title(TimesheetRow* a, TimesheetRow* b)
{
    return std::strcmp(a->m_title.c_str(), b->m_title.c_str()) > 0;
}

// An open or recently finished leaf task or appointment of the user that
// may be worked on in the period.
bool is_candidate(const ZuvorEntry& entry, int user, const ZQDateSlot& period)
{
    const char kind = entry.get_entry_type();
    if (entry.child_count() > 0 || (kind != ZQKindTask && kind != ZQKindEvent))
        return false;
    if (entry.get_properties().get_resource_id() != user)
        return false;
    const ZQDateSlot& slot = entry.get_time().get_time_slot();
    // A finished entry stays in the running only if its slot ended within the look-back before the
    // period or it still has predicted sessions.
    if (entry.is_complete()) {
        const bool endedLately = slot.is_valid() && slot.end() > period.start() - kCompletedLookBack;
        if (!endedLately && entry.get_plan().get_predicted().count() == 0)
            return false;
    }
    const ZQDate horizon = period.end() + kStartLookAhead;
    if (kind == ZQKindEvent)
        return slot.start() < horizon;
    const ZQDate startAfter = entry.get_due().get_start_after();
    if (!startAfter.is_valid() || startAfter < horizon)
        return true;
    // A start-after date beyond the horizon rules out a one-off task. A repeating one is kept when
    // its rule has no begin date or begins before the period ends.
    const ZQDateRepeat& rule = entry.get_repeat_rule();
    return rule.is_repeating() && (!rule.begin().is_valid() || rule.begin() < period.end());
}

} // namespace

Timesheet::Timesheet()
{
    // The reset has to come first, since it empties the day list that set_current_week then fills.
    // No user is chosen yet: m_user stays -1 until set_user.
    reset();
    set_current_week();
}

void Timesheet::reset()
{
    m_user = -1;
    m_startDate = ZQDate();
    m_days = 7;
    m_day.clear();
    m_avail.clear();
    m_row.clear();
}

void Timesheet::set_current_week()
{
    ZQDateDetails now(date_now(), ZONE_KEEP);
    now.set_weekday_in_week(ZQLocale::instance()->first_day(), now.m_dayMonth, now.m_month, now.m_year);
    build_days(now.to_date(ZONE_KEEP), 7);
}

void Timesheet::set_period(const ZQDate& start, int days)
{
    build_days(start, days);
}

void Timesheet::build_days(const ZQDate& first, int days)
{
    // Kept as given, so it may carry a time of day, while the slots built below start at midnight.
    m_startDate = first;
    m_day.clear();
    m_avail.clear();
    m_row.clear();
    const ZQDateDetails start(first, ZONE_KEEP);
    // Calendar days, not 24-hour steps: a change of summer time moves no day.
    for (int i = 0; i < days; ++i) {
        ZQDateDetails d = start;
        d.m_dayMonth += i;
        // Carries a day number past the end of the month into the next one: from 30 January, i = 3
        // gives day 33, which becomes 2 February.
        d.normalise();
        m_day.emplace_back(ZQDate(d.m_year, d.m_month, d.m_dayMonth, 0, 0, 0, 0, ZONE_DEFAULT),
                           ZQDate(d.m_year, d.m_month, d.m_dayMonth, 23, 59, 59, 0, ZONE_DEFAULT), false);
    }
}

void Timesheet::set_user(int resourceId)
{
    m_user = resourceId;
    // The rows hold the previous user's times and edits, so they cannot be kept. Unsaved edits are
    // lost here.
    m_row.clear();
}

const ZQDateSlot* Timesheet::day(int index) const
{
    return index >= 0 && index < day_count() ? &m_day[static_cast<std::size_t>(index)] : nullptr;
}

ZQDuration Timesheet::available(int index) const
{
    // Checked against m_avail rather than the day list: until a fill has run, the days exist but
    // their free time does not, and the answer is zero.
    return index >= 0 && index < static_cast<int>(m_avail.size()) ? m_avail[static_cast<std::size_t>(index)]
                                                                  : ZQDuration::ZERO;
}

int Timesheet::fill(Zuvor& zuvor)
{
    m_row.clear();
    m_avail.clear();
    if (m_day.empty())
        return ZQErrC_ok;
    const ZQDateSlot period(m_day.front().start(), m_day.back().end(), true);
    for (const ZQDateSlot& d : m_day)
        m_avail.push_back(zuvor.resource_time_in_span(d, m_user));

    const int days = day_count();
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (!entry || entry->state() == 'D')
            continue;
        // There are two ways into the sheet: being a candidate, or having time recorded by this
        // user in the period. The second keeps old finished entries and parent entries visible
        // when they hold time.
        bool wanted = is_candidate(*entry, m_user, period);
        std::vector<ZQDuration> recorded(static_cast<std::size_t>(days));
        const ZQDateSet& sessions = entry->get_spent().get_sessions();
        // Spares the sum for each day when all the sessions lie outside the period. The cells then
        // stay at zero.
        if (sessions.count() > 0 && !(sessions.first_start() > period.end()) &&
            !(sessions.last_end() < period.start())) {
            for (int d = 0; d < days; ++d) {
                recorded[static_cast<std::size_t>(d)] =
                    entry->spent_in_slot(m_day[static_cast<std::size_t>(d)], m_user, true);
                if (recorded[static_cast<std::size_t>(d)] > 0)
                    wanted = true;
            }
        }
        if (!wanted)
            continue;
        TimesheetRow* row = new TimesheetRow(entry->make_id(-1), days);
        row->m_title = entry->summary();
        row->m_value = recorded;
        // Both columns start equal, so a freshly filled row has no changes.
        row->m_updated = recorded;
        m_row.add(row);
    }
    (void)m_row.sort(&after_by_title); // The whole array: no bound to fail on.
    return ZQErrC_ok;
}

bool Timesheet::has_changes() const
{
    for (int r = 0; r < m_row.count(); ++r)
        for (int d = 0; d < day_count(); ++d)
            if (m_row.get(r)->is_changed(d))
                return true;
    return false;
}

int Timesheet::discard_changes()
{
    for (int r = 0; r < m_row.count(); ++r)
        m_row.get(r)->m_updated = m_row.get(r)->m_value;
    return ZQErrC_ok;
}

int Timesheet::write_changes(Zuvor& zuvor)
{
    // Every removal before any recording: a day's new time is laid into the
    // user's free time, which the old values of the other days would hold.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < m_row.count(); ++r) {
            const TimesheetRow& row = *m_row.get(r);
            for (int d = 0; d < day_count(); ++d) {
                if (!row.is_changed(d))
                    continue;
                // Looked up by id each time because a row keeps no entry pointer. An entry gone
                // since the fill is passed over without an error.
                ZuvorEntry* entry = zuvor.find_entry(row.m_id.m_id);
                if (!entry)
                    continue;
                EntrySpent& spent = entry->get_spent();
                const ZQDateSlot& slot = m_day[static_cast<std::size_t>(d)];
                if (pass == 0) {
                    // Clears the user's whole day rather than the difference. Going from 2 to 3
                    // hours removes the 2 here and records 3 in the second pass; going to 0 stops
                    // after the removal.
                    spent.edit_sessions().subtract(slot, m_user);
                    entry->mark_modified(ZQ_HERE, true);
                } else if (row.m_updated[static_cast<std::size_t>(d)] > 0) {
                    ZQ_CHECK(spent.record_time(slot.start(), row.m_updated[static_cast<std::size_t>(d)], m_user));
                }
            }
        }
    }
    return ZQErrC_ok;
}

// Either all changed cells are stored or none. A failure that comes back as a status and one that
// is thrown both end in discard_changes, which drops what write_changes had already altered in
// memory.
int Timesheet::submit(Zuvor& zuvor)
{
    if (!zuvor.is_loaded()) {
        // Nothing stored to keep safe: the changes go straight into memory.
        ZQ_CHECK(write_changes(zuvor));
        return ZQErrC_ok;
    }
    // Earlier edits are committed on their own, so that a rollback drops
    // only this submit.
    ZQ_CHECK(zuvor.write_session(ZQDatabase::PendingOperation));
    int status = ZQErrC_ok;
    try {
        status = write_changes(zuvor);
        if (!error_is_failure(status))
            status = zuvor.write_session(SubmitOperation);
    } catch (const ZQErrDetails& caught) {
        // Every entry pointer is stale after the rebuild.
        (void)zuvor.discard_changes();    // The caught report is the one rethrown.
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
    if (error_is_failure(status)) {
        (void)error_add_context(ZQ_HERE); // The context line only: the status returned below is the one reported.
        // Reached when a recording or the final session write failed. Entry pointers taken before
        // this call must not be used after it.
        ZQ_CHECK(zuvor.discard_changes());
        return status;
    }
    return ZQErrC_ok;
}

std::ostream& Timesheet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Timesheet", stream, indent);
    d.add_value("m_user", m_user);
    d.add("m_startDate", m_startDate.utc_text());
    d.add_value("m_days", m_days);
    for (std::size_t i = 0; i < m_day.size(); ++i)
        d.add("m_day", m_day[i].start().utc_text() + " - " + m_day[i].end().utc_text(), static_cast<int>(i));
    for (std::size_t i = 0; i < m_avail.size(); ++i)
        d.add("m_avail", m_avail[i].to_hms_text(true), static_cast<int>(i));
    for (int i = 0; i < m_row.count(); ++i)
        d.add("m_row", zq_dump_object(*m_row.get(i)), i);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

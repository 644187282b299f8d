/*
 * Compares an entry's planned hours and dates with the time spent, the time remaining and the
 * expected end. The orig half of each pair is the entry's own value and the calc half is the one
 * in force, which evaluate takes from the entry itself or from what it inherits. From these
 * evaluate derives the states and amounts that the text methods turn into sentences, so it has to
 * run before they are asked. Those results are not serialised and must be worked out again after
 * loading.
 */
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <cstdlib>

namespace ZQTarvel {

namespace {
// Indexed by the mode's number, so the order must match the Auto constants; a new mode needs its
// name at the same position.
const char* const kModeNames[] = {"None", "Hours", "HoursDate", "FollowHours", "FollowHoursDate"};

// Hours and minutes; a negative amount keeps its sign in front.
std::string hm(const ZQDuration& d)
{
    // The sign is taken off before formatting and put back in front, so minus 5400 seconds reads
    // "-01:30".
    if (d < ZQDuration::ZERO)
        return "-" + (ZQDuration::ZERO - d).to_hms_text(false);
    return d.to_hms_text(false);
}
} // namespace

EntryBaseline::EntryBaseline()
    : m_progressive(false), m_budgetState(0), m_timeState(0), m_autoEntryBaseline(AutoNone)
{
    reset();
}

EntryBaseline::~EntryBaseline() {}

void EntryBaseline::reset()
{
    // The pairs' ids stay.
    m_duration.set_both(ZQDuration::ZERO);
    // END_OF_TIME stands for no dates; evaluate looks for it when deciding whether to inherit.
    m_startEnd.set_both(ZQDateSlot::END_OF_TIME);
    m_progressive = false;
    m_underBudget = ZQDuration::ZERO;
    m_progressTarget = ZQDuration::ZERO;
    m_aheadSchedule = ZQDuration::ZERO;
    m_budgetState = 0;
    m_timeState = 0;
    m_autoEntryBaseline = AutoNone;
}

// Copies the values alone, without marking anything modified, so a caller that needs the change
// saved has to mark it.
void EntryBaseline::assign(const EntryBaseline& other)
{
    m_duration = other.m_duration;
    m_startEnd = other.m_startEnd;
    m_progressive = other.m_progressive;
    m_underBudget = other.m_underBudget;
    m_progressTarget = other.m_progressTarget;
    m_aheadSchedule = other.m_aheadSchedule;
    m_budgetState = other.m_budgetState;
    m_timeState = other.m_timeState;
    m_autoEntryBaseline = other.m_autoEntryBaseline;
}

int EntryBaseline::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The baseline is stored as members of its entry, not as an object of its own, so it cannot be
    // read or written without a parent.
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(m_duration.serialise(*entry, in, out, prefix, "bd", ZQDuration::ZERO, true));
    ZQ_CHECK(m_startEnd.serialise(*entry, in, out, prefix, "st", ZQDateSlot::END_OF_TIME, true));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "pg", ZQSrlValue<bool>(m_progressive, false)));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "ab", ZQSrlValue<int>(m_autoEntryBaseline, AutoNone)));
    return ZQErrC_ok;
}

std::ostream& EntryBaseline::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryBaseline", stream, indent);
    m_duration.dump(d.section("m_duration"), indent + 1);
    m_startEnd.dump(d.section("m_startEnd"), indent + 1);
    d.add_value("m_progressive", m_progressive ? 1 : 0);
    d.add_value("m_underBudget", m_underBudget);
    d.add_value("m_progressTarget", m_progressTarget);
    d.add_value("m_aheadSchedule", m_aheadSchedule);
    d.add_value("m_budgetState", m_budgetState);
    d.add_value("m_timeState", m_timeState);
    d.add_value("m_autoEntryBaseline", m_autoEntryBaseline);
    return stream;
}

void EntryBaseline::set_duration(const ZQDuration& hours)
{
    // An equal value returns early, so that setting the same hours again does not mark the data
    // modified. Only the own value changes here; the one in force follows at the next evaluate.
    if (hours == m_duration.orig)
        return;
    m_duration.orig = hours;
    mark_modified(ZQ_HERE);
}

void EntryBaseline::set_start_end(const ZQDateSlot& slot)
{
    if (slot == m_startEnd.orig)
        return;
    m_startEnd.orig = slot;
    mark_modified(ZQ_HERE);
}

void EntryBaseline::set_progressive(bool on)
{
    if (on == m_progressive)
        return;
    m_progressive = on;
    mark_modified(ZQ_HERE);
}

void EntryBaseline::set_auto_baseline(int mode)
{
    if (mode == m_autoEntryBaseline)
        return;
    m_autoEntryBaseline = mode;
    mark_modified(ZQ_HERE);
}

std::string EntryBaseline::auto_baseline_name(int mode)
{
    // A number outside the named modes reads as "None", which also keeps the array index in range.
    if (mode < AutoHours || mode > AutoFollowHoursDate)
        return kModeNames[AutoNone];
    return kModeNames[mode];
}

int EntryBaseline::parse_auto_baseline(const std::string& text)
{
    // Text that starts with a digit is taken as the mode's number, so "3" gives 3. Other text must
    // match a name exactly, including case, and anything else means no automatic baseline.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return std::atoi(text.c_str());
    for (int mode = AutoHours; mode <= AutoFollowHoursDate; ++mode)
        if (text == kModeNames[mode])
            return mode;
    return AutoNone;
}

// Fills the entry's own baseline according to its mode. It does not mark anything modified itself;
// ZQErrC_okHandled tells the caller that something changed and ZQErrC_ok that nothing did.
int EntryBaseline::apply_auto_baseline(const ZQDuration& duration, const ZQDateSlot& slot)
{
    const int mode = m_autoEntryBaseline;
    bool changed = false;
    if (mode == AutoHours || mode == AutoHoursDate) {
        // These modes take the hours once: a baseline of 5 hours stays when the duration grows to
        // 8, whereas the follow modes below would move it to 8.
        if (m_duration.orig == ZQDuration::ZERO && duration > ZQDuration::ZERO) {
            m_duration.orig = duration;
            changed = true;
        }
    } else if (mode == AutoFollowHours || mode == AutoFollowHoursDate) {
        if (m_duration.orig != duration) {
            m_duration.orig = duration;
            changed = true;
            // New hours drop the dates, so that they are taken again from
            // the entry's slot below rather than judged against no date.
            if (mode == AutoFollowHoursDate)
                m_startEnd.orig = ZQDateSlot::END_OF_TIME;
        }
    }
    // Dates are filled only while the baseline has no valid start, and separately from the hours,
    // so they can still arrive on a later call once the entry has a slot.
    if ((mode == AutoHoursDate || mode == AutoFollowHoursDate) && !m_startEnd.orig.start().is_valid() &&
        slot.start().is_valid()) {
        m_startEnd.orig = slot;
        return ZQErrC_okHandled;
    }
    return changed ? ZQErrC_okHandled : ZQErrC_ok;
}

int EntryBaseline::evaluate(const ZQDuration& spent, const ZQDuration& remaining, const ZQDate& expectedEnd,
                            const ZQDuration& inheritedHours, const ZQDateSlot& inheritedSlot)
{
    // Cleared first, because without hours in force the blocks below are skipped, and state 0
    // gives an empty budget text.
    m_progressTarget = ZQDuration::ZERO;
    m_underBudget = ZQDuration::ZERO;
    m_budgetState = 0;

    // Zero hours mean that none were set, so an entry cannot override inherited hours with zero.
    m_duration.calc = m_duration.orig == ZQDuration::ZERO ? inheritedHours : m_duration.orig;
    const ZQDateSlot& own = m_startEnd.orig;
    // The dates are inherited as a whole: an entry with only a start or only an end of its own
    // keeps its own slot and takes nothing from the inherited one.
    m_startEnd.calc = own.start().is_end_of_time() && own.end().is_end_of_time() ? inheritedSlot : own;

    const ZQDuration& hours = m_duration.calc;
    const ZQDate& start = m_startEnd.calc.start();
    const ZQDate& end = m_startEnd.calc.end();
    const bool dated = !start.is_end_of_time() && !end.is_end_of_time();
    const ZQDate now = date_now();

    // The target grows evenly from zero at the start to the full hours at the end. With 40 hours
    // over 10 days, 4 days in gives 40 * 0.4 = 16 hours. After the end, or when the span is zero,
    // it stays at the full hours.
    if (m_progressive && dated && hours != ZQDuration::ZERO) {
        m_progressTarget = hours;
        if (now < start) {
            m_progressTarget = ZQDuration::ZERO;
        } else if (now <= end) {
            const double span = (end - start).in_days();
            if (span > 0.0) {
                const double fraction = (now - start).in_days() / span;
                m_progressTarget = fraction < 1.0 ? hours * fraction : hours;
            }
        }
    }

    if (hours != ZQDuration::ZERO) {
        const ZQDuration used = spent + remaining;
        m_underBudget = hours - used;
        // The hardest case is tested first. With 40 hours planned, 42 spent gives state 4; 30
        // spent and 15 remaining make 45, so state 3 and 5 hours over. With 20 spent, 10 remaining
        // and a progress target of 16, the total fits but the work is ahead of its target, which
        // is state 2.
        if (spent > hours)
            m_budgetState = 4;
        else if (used > hours)
            m_budgetState = 3;
        else if (m_progressive && dated)
            m_budgetState = spent > m_progressTarget ? 2 : 1;
        else
            m_budgetState = 1;
    }

    m_aheadSchedule = ZQDuration::ZERO;
    m_timeState = 0;
    if (end.is_valid()) {
        // Once the planned end has been reached the state is 4, whatever the expected end. Before
        // that, an expected end two days after the planned one gives state 3 and an amount of
        // minus two days; negative means late.
        if (now >= end) {
            m_aheadSchedule = end - (expectedEnd.is_valid() ? expectedEnd : now);
            m_timeState = 4;
        } else if (expectedEnd.is_valid() && expectedEnd > end) {
            m_aheadSchedule = end - expectedEnd;
            m_timeState = 3;
        } else {
            m_timeState = 1;
            if (expectedEnd.is_valid())
                m_aheadSchedule = end - expectedEnd;
        }
    }
    return ZQErrC_ok;
}

std::string EntryBaseline::budget_text() const
{
    const ZuvorEntry* entry = get_parent();
    // A complete entry has nothing left to predict, so the word is dropped; without a parent it
    // stays.
    const std::string predicted = entry && entry->is_complete() ? "" : "Predicted ";
    switch (m_budgetState) {
    case 1:
        if (m_underBudget == ZQDuration::ZERO)
            return "Good. On budget.";
        return "Good. " + hm(m_underBudget) + " under budget.";
    case 2:
        return "Over Progress. " + predicted + hm(m_underBudget) + " under budget.";
    case 3:
        // The amount is negative when over budget, so it is turned round to read as a positive
        // time before "over budget".
        return "Marginal. " + predicted + hm(ZQDuration::ZERO - m_underBudget) + " over budget.";
    case 4:
        return "Poor. " + predicted + hm(ZQDuration::ZERO - m_underBudget) + " over budget.";
    default:
        return std::string();
    }
}

// State 2 does not occur here, as evaluate sets only 0, 1, 3 and 4 for the schedule; 0 means no
// planned end and gives an empty text.
std::string EntryBaseline::schedule_text() const
{
    switch (m_timeState) {
    case 1:
        if (m_aheadSchedule == ZQDuration::ZERO)
            return "Good. On schedule.";
        return "Good. " + hm(m_aheadSchedule) + " ahead of schedule.";
    case 3:
        return "Marginal. Predicted " + hm(ZQDuration::ZERO - m_aheadSchedule) + " behind schedule.";
    case 4:
        return "Poor. Predicted " + hm(ZQDuration::ZERO - m_aheadSchedule) + " behind schedule.";
    default:
        return std::string();
    }
}

std::string EntryBaseline::progress_target_text() const
{
    return "Progress Target " + hm(m_progressTarget);
}

std::string EntryBaseline::auto_baseline_choices()
{
    std::string list;
    for (int mode = AutoNone; mode <= AutoFollowHoursDate; ++mode) {
        // The comma goes before each name except the first, giving
        // "None,Hours,HoursDate,FollowHours,FollowHoursDate" with none at the end.
        if (mode > AutoNone)
            list += ",";
        list += kModeNames[mode];
    }
    return list;
}

} // namespace ZQTarvel

/*
 * Collects entries as lines of a list, adds up their time and picks colours that show how the
 * total stands against a limit. add_line() works out the date, time and alert status of one entry,
 * for a period if one is given, and add_sub_set() nests a finished set and adds its total to this
 * one. Totals build up in call order, so which line or sub set is marked as over the limit depends
 * on the order of adding. A nested set is copied in, so fill it before adding it.
 */
#include "AppVEDariruZozod/zuvor/EntrySet.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <sstream>

namespace ZQTarvel {

namespace {
const ZQColour White(100, 100, 100, 100);
}

const ZQColour EntrySet::OverLimitLineColour(100, 100, 70, 100);
const ZQColour EntrySet::OverLimitColour(100, 50, 50, 100);
const ZQColour EntrySet::UnderLimitColour(30, 80, 30, 100);
const ZQColour EntrySet::NearLimitColour(80, 80, 100, 100);

EntrySet::EntrySet() : m_durColour(White) {}

EntrySet::EntrySet(const EntrySet& other) : m_durColour(White)
{
    *this = other;
}

EntrySet& EntrySet::operator=(const EntrySet& other)
{
    if (&other != this) {
        m_title = other.m_title;
        m_durColour = other.m_durColour;
        m_entry = other.m_entry;
        m_subSet = other.m_subSet;
        m_duration = other.m_duration;
    }
    return *this;
}

EntrySet::~EntrySet() = default;

void EntrySet::clear()
{
    m_title.clear();
    m_durColour = White;
    m_entry.clear();
}

void EntrySet::add_line(ZuvorEntry& entry, const ZQDateSlot& period, const ZQDuration& limit, bool keepTotal)
{
    const bool appointment = entry.get_entry_type() == ZQKindEvent;
    int status = entry.alert_state();
    ZQDuration time = entry.get_due().get_remaining_calc();
    ZQDate date = appointment ? entry.get_time().get_calc_time_slot().start() : entry.get_due().get_due();
    bool canStart = entry.is_startable();
    if (period.is_valid()) {
        const int resource = entry.get_properties().get_resource_id();
        time = entry.time_in_period(period, resource, status);
        const ZQDate now = date_now();
        const ZQDateRepeat& rule = entry.get_repeat_rule();
        bool matched = false;
        int passed = 0;
        // Looks for the first cached occurrence that belongs to the period and is not past.
        // Appointments are judged by their start, other kinds by their end, and passed counts the
        // ones skipped on the way.
        if (rule.is_repeating() && period.end() > now) {
            for (const ZQDateSlot& occurrence : rule.cached_slots()) {
                if (appointment) {
                    const ZQDate& start = occurrence.start();
                    const bool inside =
                        !(start < period.start()) && (!period.end().is_valid() || !(start > period.end()));
                    if (inside && !(start < now)) {
                        date = start;
                        matched = true;
                        break;
                    }
                } else if (occurrence.end() > period.start() && !(occurrence.end() < now)) {
                    date = occurrence.end();
                    matched = true;
                    break;
                }
                ++passed;
            }
            // The date shown belongs to a later occurrence than the first cached one, so the line
            // is not offered as startable.
            if (passed > 0 && matched)
                canStart = false;
        }
        if (!appointment && matched && date.is_valid() && !(date > period.end())) {
            // Every occurrence passed over is owed in full on top of what remains.
            const ZQDuration owed =
                entry.get_due().get_remaining_calc() + entry.get_due().get_duration_calc() * double(passed);
            const ZQDuration planned =
                entry.planned_time_in_slot(ZQDateSlot(date_start_of_day(now), period.end(), false), resource,
                                           SlotTime::Alone | SlotTime::Planned | SlotTime::Predicted);
            // Too little time planned up to the end of the period raises the status to 2, but a
            // status already set is kept.
            if (planned < owed && status == 0)
                status = 2;
        }
    }
    m_entry.emplace_back(entry, date, canStart, time);
    EntrySetLine& line = m_entry.back();
    m_duration += time;
    // A duration of -1 marks a set without a total, and it is restored after each such line.
    // Otherwise the running total counts: with a limit of 8 hours and lines of 5 and 4 hours, the
    // second is coloured at 9.
    if (!keepTotal)
        m_duration = ZQDuration(-1);
    else if (m_duration > limit)
        line.m_totalColour = OverLimitLineColour;
    line.m_statusColour = ZuvorDisplay::alert_colour(status);
}

void EntrySet::add_sub_set(const EntrySet& set, const ZQDuration& limit, bool keepTotal)
{
    m_subSet.push_back(set);
    if (keepTotal)
        m_duration += set.m_duration;
    // A negative limit means that there is none, and the colours stay as they are.
    if (limit < 0)
        return;
    if (m_duration > limit) {
        // The total of this set is compared, not that of the sub set, so the mark falls on the sub
        // set whose adding finds the total above the limit. The caller's own set keeps its colour.
        m_subSet.back().m_durColour = OverLimitColour;
        m_durColour = OverLimitColour;
    } else if (m_duration < limit - ZQDuration(NearLimitSeconds)) {
        m_durColour = UnderLimitColour;
    } else {
        // Reached from NearLimitSeconds below the limit up to and including the limit itself.
        m_durColour = NearLimitColour;
    }
}

std::ostream& EntrySet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntrySet", stream, indent);
    d.add("m_title", m_title);
    m_durColour.dump(d.section("m_durColour"), indent + 1);
    for (std::size_t i = 0; i < m_entry.size(); ++i)
        d.add("m_entry", zq_dump_object(m_entry[i]), static_cast<int>(i));
    for (std::size_t i = 0; i < m_subSet.size(); ++i)
        m_subSet[i].dump(d.section("m_subSet", static_cast<int>(i)), indent + 1);
    d.add_value("m_duration", m_duration);
    return stream;
}

} // namespace ZQTarvel

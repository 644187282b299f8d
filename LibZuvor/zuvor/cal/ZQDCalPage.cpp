/*
 * Computes what one calendar day shows, from the day's records and the targets' day figures. A
 * build empties the page, settles the energies, makes one row entry per target, and then fills the
 * food groups, the exercise groups and the measurements. The energies have to be settled before
 * the rows, because the rows correct their totals with them. The per-target lists follow the order
 * of the sorted targets, so one index means the same target in the headings, the bounds and the
 * group totals.
 */
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQCalPageColours.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"

namespace ZQTarvel {

namespace {
// A balanced period's maximum already passed on earlier days.
const double Exceeded = -999;

// Tracker modes: 2 takes the active energy from the tracker, 3 active and resting.
const int TrackerActive = 2;
const int TrackerActiveResting = 3;

// With blankNegative set the formatter is asked to leave negative values blank, which suits
// bounds, where -1 stands for no bound.
std::string value_text(double v, const ZQDCalTarget& t, bool blankNegative)
{
    return ZQUnits::units_format_value(v, t.units(), 4, zq_flag_if(blankNegative, ZQUnitText::BlankNegative));
}
} // namespace

ZQDCalPage::ZQDCalPage()
{
    // The measurements belong to the zuvor.
    (void)m_measurement.set_manage_deletion(false); // It cannot fail.
    reset();
}

ZQDCalPage& ZQDCalPage::operator=(const ZQDCalPage& other)
{
    // Without this test, assigning a page to itself would drop everything it had computed.
    if (&other == this)
        return *this;
    clear_content();
    m_date = other.m_date;
    return *this;
}

ZQDCalPage::~ZQDCalPage() {}

void ZQDCalPage::reset()
{
    m_date = date_from_text("12PM");
    clear_content();
}

// Leaves m_date alone, so build can empty the page and still know which day to compute.
void ZQDCalPage::clear_content()
{
    m_exerciseEnergy = 0;
    m_measuredEnergy = 0;
    m_activeEnergy = 0;
    m_restingEnergy = 0;
    m_bmrEnergy = 0;
    m_totalEnergy = 0;
    m_heading.clear();
    m_total.clear();
    m_active.clear();
    m_resting.clear();
    m_minimum.clear();
    m_maximum.clear();
    m_remaining.clear();
    m_food.clear();
    m_foodTotal.clear();
    m_foodTotalText.clear();
    m_exercise.clear();
    m_exerciseTotal.clear();
    m_exerciseTotalText.clear();
    m_measurement.clear();
}

// Works from an empty page each time, so repeated builds do not add up. On failure the energies
// and target rows are already filled while the groups may be incomplete, so the returned code has
// to be checked before the page is used.
int ZQDCalPage::build(ZQZuvor& zuvor)
{
    ZQCalMgr& mgr = zuvor.cal_mgr();
    const ZQDate d = m_date;
    clear_content();
    m_restingEnergy = mgr.resting_energy(d, 86400);
    // Kept apart because a tracker may replace m_restingEnergy below, and build_target_row needs
    // the difference between the two.
    m_bmrEnergy = m_restingEnergy;

    ZQPtrArray<ZQDCalTarget> targets;
    mgr.sorted_targets(targets);
    ZQPtrArray<ZQDRecord> records;
    mgr.records_in_range(records, ZQDateSlot::for_day(d), -1);

    const int energyId = mgr.target_id_by_kind(0);
    const int activeId = mgr.target_id_by_kind(151);
    const int measuredId = mgr.target_id_by_kind(152);
    for (const ZQDCalTarget* t : targets) {
        double sum = 0;
        for (const ZQDRecord* r : records) {
            const double v = mgr.record_value(*r, t->id(), ZQRecordValue::Signed | ZQRecordValue::SubtractResting);
            // Energy records of 500, 700 and -300 give a sum of 1200 and an m_exerciseEnergy of
            // 300. For other targets, values of zero or below are left out.
            if (v > 0)
                sum += v;
            else if (t->id() == energyId)
                m_exerciseEnergy -= v; // exercise comes signed on a target of food and exercise both
        }
        // When neither id matches a target, both energies keep the 0 from clear_content, and the
        // branches below read 0 as "the tracker gave nothing".
        if (t->id() == activeId)
            m_activeEnergy = sum;
        else if (t->id() == measuredId)
            m_measuredEnergy = sum;
    }

    const int mode = mgr.tracker().calc();
    if (mode == TrackerActive) {
        // Active 400 and resting 1600 give a total of 2000. Without a tracker figure the recorded
        // exercise takes its place.
        if (m_activeEnergy != 0) {
            m_totalEnergy = m_activeEnergy + m_restingEnergy;
        } else {
            m_activeEnergy = m_exerciseEnergy;
            m_measuredEnergy = m_exerciseEnergy + m_restingEnergy;
            m_totalEnergy = m_measuredEnergy;
        }
    } else if (mode == TrackerActiveResting) {
        if (m_measuredEnergy != 0) {
            // The measured figure covers active and resting, so one part follows from the other:
            // measured 2200 with active 500 makes resting 1700. With no active figure and resting
            // 1600, active becomes 600.
            if (m_activeEnergy != 0)
                m_restingEnergy = m_measuredEnergy - m_activeEnergy;
            else
                m_activeEnergy = m_measuredEnergy - m_restingEnergy;
            m_totalEnergy = m_measuredEnergy;
        } else {
            // Nothing measured, so the measured figure is put together from the active energy, or
            // the recorded exercise, and the computed resting energy.
            if (m_activeEnergy == 0)
                m_activeEnergy = m_exerciseEnergy;
            m_measuredEnergy = m_activeEnergy + m_restingEnergy;
            m_totalEnergy = m_measuredEnergy;
        }
    } else {
        if (m_activeEnergy == 0)
            m_activeEnergy = m_exerciseEnergy;
        // In the other modes the total rests on recorded exercise even when an active figure
        // exists; that figure is only shown.
        m_totalEnergy = m_exerciseEnergy + m_restingEnergy;
    }

    for (const ZQDCalTarget* t : targets)
        build_target_row(zuvor, *t);

    // The calls run in this order and stop at the first failure. The last one, with no side set,
    // loads the measurements.
    if (error_is_failure(build_groups(zuvor, d, targets, ZQCalSide::Food)) ||
        error_is_failure(build_groups(zuvor, d, targets, ZQCalSide::Exercise)) ||
        error_is_failure(build_groups(zuvor, d, targets, ZQFlags<ZQCalSide>())))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Adds exactly one element to each of the seven row lists, empty text included, since a skipped
// element would shift later targets to the wrong column.
void ZQDCalPage::build_target_row(ZQZuvor& zuvor, const ZQDCalTarget& t)
{
    const ZQCalMgr& mgr = zuvor.cal_mgr();
    const std::string period = t.period_text();
    m_heading.push_back(period.empty() ? t.name() : t.name() + "\n" + period);

    double total = t.day_total();
    double expected = t.day_expected();
    const double minimum = t.day_minimum();
    const double maximum = t.day_maximum();
    // A target that counts neither food nor exercise has no inputs to add up; its total is the
    // measurement found for the page's date.
    if (!t.food() && !t.exercise()) {
        total = mgr.target_measurement_at(m_date, t.id());
        expected = -1;
    }
    const bool energy = ZQDCalTarget::is_energy_kind(t.value_kind());
    // The day total is corrected from recorded exercise to the tracker's figures. With exercise
    // 300 and active 450, a total of 1800 becomes 1650; in mode 3, resting 1700 against a computed
    // 1600 takes off another 100.
    if (energy) {
        const int mode = mgr.tracker().calc();
        if (mode == TrackerActive)
            total += m_exerciseEnergy - m_activeEnergy;
        else if (mode == TrackerActiveResting)
            total += m_exerciseEnergy - m_activeEnergy - (m_restingEnergy - m_bmrEnergy);
    }

    // Exceeded is negative, so the comparisons with maximum >= 0 skip it and it needs its own
    // test.
    const bool over = (maximum >= 0 && total > maximum) || maximum == Exceeded;
    // Falling short of the minimum is tested first, so blue wins over red.
    const ZQColour& totalColour = minimum >= 0 && total < minimum ? CalBlue : over ? CalRed : CalGreen;
    m_total.emplace_back(value_text(total, t, false), ZQId(t.id(), -1, -1), totalColour, -1);

    m_active.push_back(energy ? value_text(m_activeEnergy, t, true) : std::string());
    m_resting.push_back(energy ? value_text(m_restingEnergy, t, true) : std::string());
    m_minimum.push_back(value_text(minimum, t, true));
    m_maximum.push_back(maximum == Exceeded ? value_text(0, t, true) : value_text(maximum, t, true));

    std::string text;
    const ZQColour* colour = &CalWhite;
    // The order decides the text. With maximum 2000, total 1500 and expected 2100, the result is
    // "< 500" in red; with expected 1900, and no minimum above that, it is the same text in green.
    // With no bound that applies, the text stays empty.
    if (over) {
        text = "OVER";
        colour = &CalStrongRed;
    } else if (maximum >= 0 && expected > maximum) {
        text = "< " + value_text(maximum - total, t, false);
        colour = &CalRed;
    } else if (minimum >= 0 && expected < minimum) {
        text = "> " + value_text(minimum - total, t, false);
        colour = &CalBlue;
    } else if (maximum >= 0) {
        text = "< " + value_text(maximum - total, t, false);
        colour = &CalGreen;
    } else if (minimum >= 0 && total < minimum) {
        text = "> " + value_text(minimum - total, t, false);
        colour = &CalGreen;
    }
    m_remaining.emplace_back(text, ZQId(), *colour, -1);
}

int ZQDCalPage::build_groups(ZQZuvor& zuvor, const ZQDate& date, const ZQPtrArray<ZQDCalTarget>& targets,
                             ZQFlags<ZQCalSide> side)
{
    const bool food = side.has(ZQCalSide::Food);
    const bool exercise = side.has(ZQCalSide::Exercise);
    const ZQCalMgr& mgr = zuvor.cal_mgr();
    const ZQDateSlot day = ZQDateSlot::for_day(date);
    const size_t n = static_cast<size_t>(targets.count());
    if (!food && !exercise) {
        // Neither side is set, so only the measurements are loaded and both sides' groups stay
        // untouched.
        mgr.measurements_in_range(m_measurement, day, -1);
        return ZQErrC_ok;
    }
    // One side per call; the other side's totals stay as built.
    ZQPtrArray<ZQDCalPageGroup>& groups = food ? m_food : m_exercise;
    std::vector<double>& sideTotal = food ? m_foodTotal : m_exerciseTotal;
    std::vector<std::string>& sideText = food ? m_foodTotalText : m_exerciseTotalText;
    groups.clear();
    sideTotal.assign(n, 0.0);
    ZQDCalPageGroup::Totals totals(n);

    ZQPtrArray<ZQDMeal> mealSlots;
    mgr.meal_slots(mealSlots, zq_flag_if(food, ZQSlotKinds::Meals) | zq_flag_if(exercise, ZQSlotKinds::Exercise) |
                                  ZQSlotKinds::WholeDay);
    for (const ZQDMeal* s : mealSlots) {
        // The group joins the array before it is filled, so the early return below leaves no group
        // outside it.
        ZQDCalPageGroup* g = new ZQDCalPageGroup(*s, zuvor, day);
        groups.add(g);
        if (error_is_failure(g->fill(zuvor, day, targets)))
            return error_add_context(ZQ_HERE);
        // Adds slot totals, not single records. For an averaged kind, slot means of 4 and 6 give
        // 5, however many records each slot holds.
        totals.add_positive(g->total());
    }
    sideTotal = totals.result(targets);
    sideText = ZQDCalPageGroup::total_texts(sideTotal, targets, food);
    return ZQErrC_ok;
}

// Per-target values are written with their index, so equal indexes across the sections belong to
// the same target.
std::ostream& ZQDCalPage::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorPage", stream, indent);
    d.add("m_date", m_date.utc_text());
    d.add_value("m_exerciseEnergy", m_exerciseEnergy);
    d.add_value("m_measuredEnergy", m_measuredEnergy);
    d.add_value("m_activeEnergy", m_activeEnergy);
    d.add_value("m_restingEnergy", m_restingEnergy);
    d.add_value("m_bmrEnergy", m_bmrEnergy);
    d.add_value("m_totalEnergy", m_totalEnergy);
    for (size_t i = 0; i < m_heading.size(); ++i)
        d.add("m_heading", m_heading[i], static_cast<int>(i));
    for (size_t i = 0; i < m_total.size(); ++i)
        d.add("m_total", m_total[i].text(), static_cast<int>(i));
    for (size_t i = 0; i < m_minimum.size(); ++i)
        d.add("m_minimum", m_minimum[i], static_cast<int>(i));
    for (size_t i = 0; i < m_maximum.size(); ++i)
        d.add("m_maximum", m_maximum[i], static_cast<int>(i));
    for (size_t i = 0; i < m_remaining.size(); ++i)
        d.add("m_remaining", m_remaining[i].text(), static_cast<int>(i));
    for (int i = 0; i < m_food.count(); ++i)
        m_food.get(i)->dump(d.section("m_food", i), indent + 1);
    for (size_t i = 0; i < m_foodTotal.size(); ++i)
        d.add_value("m_foodTotal", m_foodTotal[i], static_cast<int>(i));
    for (int i = 0; i < m_exercise.count(); ++i)
        m_exercise.get(i)->dump(d.section("m_exercise", i), indent + 1);
    for (size_t i = 0; i < m_exerciseTotal.size(); ++i)
        d.add_value("m_exerciseTotal", m_exerciseTotal[i], static_cast<int>(i));
    for (int i = 0; i < m_measurement.count(); ++i)
        if (const ZQDMeasurement* m = m_measurement.get(i))
            m->dump(d.section("m_measurement", i), indent + 1);
    return stream;
}

} // namespace ZQTarvel

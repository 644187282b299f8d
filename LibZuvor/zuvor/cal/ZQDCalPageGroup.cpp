/*
 * Gathers the records of one meal or exercise slot on a day into lines and totals them per target.
 * The constructor sets up the slot's id, name cell and side; fill then needs that id and side to
 * fetch the records and choose the texts. The page uses the same totalling helpers to combine its
 * groups.
 */
#include "LibZuvor/zuvor/cal/ZQDCalPageGroup.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQCalPageColours.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

namespace ZQTarvel {

// Stops at the shorter list. Zero and negative values raise neither sum nor count, so they do not
// pull a mean down: 4, 0 and 6 give sum 10 and count 2.
void ZQDCalPageGroup::Totals::add_positive(const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size() && i < sum.size(); ++i)
        if (values[i] > 0) {
            sum[i] += values[i];
            ++count[i];
        }
}

std::vector<double> ZQDCalPageGroup::Totals::result(const ZQPtrArray<ZQDCalTarget>& targets) const
{
    std::vector<double> out = sum;
    for (size_t i = 0; i < out.size(); ++i) {
        const ZQDCalTarget* t = targets.get(static_cast<int>(i));
        // For an averaged kind, sum 10 with count 2 becomes 5. The count test avoids dividing by
        // zero when nothing was positive, and the total then stays 0.
        if (t && ZQDCalTarget::is_averaged_kind(t->value_kind()) && count[i] > 0)
            out[i] /= count[i];
    }
    return out;
}

// Keeps one text per total, empty where the target does not count the side, so the indexes still
// match the targets.
std::vector<std::string> ZQDCalPageGroup::total_texts(const std::vector<double>& totals,
                                                      const ZQPtrArray<ZQDCalTarget>& targets, bool food)
{
    std::vector<std::string> out;
    out.reserve(totals.size());
    for (size_t i = 0; i < totals.size(); ++i) {
        const ZQDCalTarget* t = targets.get(static_cast<int>(i));
        out.push_back(t && t->applies_to(zq_cal_side(food), std::string())
                          ? ZQUnits::units_format_value(totals[i], t->units(), 4, ZQFlags<ZQUnitText>())
                          : std::string());
    }
    return out;
}

ZQDCalPageGroup::ZQDCalPageGroup(const ZQDMeal& slot, ZQZuvor& zuvor, const ZQDateSlot& day)
{
    // Gives the fields not set below their start values, such as m_missing.
    reset();
    m_id = slot.id();
    m_name = ZQTableEntry(slot.name(), ZQId(), CalWhite, -1);
    const ZQCalMgr& mgr = zuvor.cal_mgr();
    // The slot that covers the day so far is tested first, so it stays white without being asked
    // whether it is due.
    if (slot.id() != mgr.day_meal_id() && mgr.meal_due(day, slot, ZQFlags<ZQMealDue>()))
        m_name.set_colour(CalRed);
    m_food = slot.is_meal_slot();
}

ZQDCalPageGroup::ZQDCalPageGroup(const ZQDCalPageGroup& other)
    : m_id(other.m_id),
      m_name(other.m_name),
      m_food(other.m_food),
      m_missing(other.m_missing),
      m_total(other.m_total),
      m_totalText(other.m_totalText)
{
    m_entry = other.m_entry;
}

ZQDCalPageGroup::~ZQDCalPageGroup() {}

void ZQDCalPageGroup::reset()
{
    m_id = -1;
    m_name = ZQTableEntry(std::string(), ZQId(), CalWhite, -1);
    m_food = true;
    m_missing = false;
    m_total.clear();
    m_totalText.clear();
    m_entry.clear();
}

// Starts from an empty list, so a second call replaces the lines instead of doubling them.
int ZQDCalPageGroup::fill(ZQZuvor& zuvor, const ZQDateSlot& day, const ZQPtrArray<ZQDCalTarget>& targets)
{
    m_entry.clear();
    Totals totals(static_cast<size_t>(targets.count()));
    ZQPtrArray<ZQDRecord> records;
    zuvor.cal_mgr().records_in_range(records, day, m_id);
    for (const ZQDRecord* r : records) {
        ZQDCalPageEntry* e = new ZQDCalPageEntry(zuvor, *r, m_food, targets);
        // Uses the line's numbers, not its texts, so rounding for display does not reach the
        // totals.
        totals.add_positive(e->total());
        m_entry.add(e);
    }
    m_total = totals.result(targets);
    m_totalText = total_texts(m_total, targets, m_food);
    return ZQErrC_ok;
}

std::ostream& ZQDCalPageGroup::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorPageGroup", stream, indent);
    d.add_value("m_id", m_id);
    m_name.dump(d.section("m_name"), indent + 1);
    d.add_value("m_food", m_food);
    d.add_value("m_missing", m_missing);
    for (size_t i = 0; i < m_total.size(); ++i)
        d.add_value("m_total", m_total[i], static_cast<int>(i));
    for (size_t i = 0; i < m_totalText.size(); ++i)
        d.add("m_totalText", m_totalText[i], static_cast<int>(i));
    // Lines are nested one level below the group.
    for (int i = 0; i < m_entry.count(); ++i)
        m_entry.get(i)->dump(d.section("m_entry", i), indent + 1);
    return stream;
}

} // namespace ZQTarvel

/*
 * Turns one record into a display line: name and quantity, plan state, and for each target a
 * number and its text. The constructor does all the work, and the group that holds the line later
 * adds up the numbers.
 */
#include "LibZuvor/zuvor/cal/ZQDCalPageEntry.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

namespace ZQTarvel {

namespace {
// Four hours in seconds, 14400.
const int SoonSeconds = 4 * 3600;
}

// Both lists get one element per target in the order given, because the group totals match them by
// index alone.
ZQDCalPageEntry::ZQDCalPageEntry(ZQZuvor& zuvor, const ZQDRecord& record, bool food,
                                 const ZQPtrArray<ZQDCalTarget>& targets)
    : m_id(record.id()),
      m_quantity(ZQLocale::instance()->format_number(record.quantity(), "%g")),
      m_planned(record.is_planned()),
      m_soon(false)
{
    const ZQDate& start = record.time_slot().start();
    m_soon = m_planned && start.is_valid() && start + ZQDuration(SoonSeconds) < date_now();
    const ZQCalMgr& mgr = zuvor.cal_mgr();
    m_name = mgr.record_name(record, true);
    m_total.reserve(static_cast<size_t>(targets.count()));
    m_value.reserve(static_cast<size_t>(targets.count()));
    for (const ZQDCalTarget* t : targets) {
        // The number is kept even where the text below stays empty, so m_total can hold values the
        // line does not show.
        const double v = mgr.record_value(record, t->id(), ZQRecordValue::SubtractResting);
        m_total.push_back(v);
        // The empty category asks about the side only: a target limited to certain categories
        // still gets its text here, whatever the record's category.
        m_value.push_back(t->applies_to(zq_cal_side(food), std::string())
                              ? ZQUnits::units_format_value(v, t->units(), 4, ZQUnitText::BlankNegative)
                              : std::string());
    }
}

ZQDCalPageEntry::~ZQDCalPageEntry() {}

std::ostream& ZQDCalPageEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorPageEntry", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_name", m_name);
    d.add("m_quantity", m_quantity);
    d.add_value("m_planned", m_planned);
    d.add_value("m_soon", m_soon);
    for (size_t i = 0; i < m_total.size(); ++i)
        d.add_value("m_total", m_total[i], static_cast<int>(i));
    for (size_t i = 0; i < m_value.size(); ++i)
        d.add("m_value", m_value[i], static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel

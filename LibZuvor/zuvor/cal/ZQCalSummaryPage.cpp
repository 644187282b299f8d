/*
 * Fills a table with one figure per target and period from the calorie manager's data. The span up
 * to now is cut into bins, and the bins and the ordered target ids set up two date tables of the
 * same shape: one takes the totals, the other the day counts that divide them. Bin j and target k
 * name the same cell in both tables and in the result, so neither order may change between the
 * steps.
 */
#include "LibZuvor/zuvor/cal/ZQCalSummaryPage.h"

#include "LibGui/base/ZQDataHandlerRange.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateTable.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include <vector>

namespace ZQTarvel {

namespace {

const int DurationUnit = 404;

// A stored bound in the target's display units; hours for a duration.
double band_bound(double stored, int unit)
{
    // The negative marker is caught before the conversion, which would otherwise pass it on as a
    // real bound. For a duration, a converted 7200 becomes 2.
    if (stored < 0)
        return ZQDataHandlerRange::NoBound;
    const double shown = ZQUnits::units_from_base(stored, unit);
    return unit == DurationUnit ? shown / 3600 : shown;
}

} // namespace

[[nodiscard]] int cal_summary_table(const ZQZuvor& zuvor, ZQTable& table, int intervalKind, int daysBack)
{
    const ZQCalMgr& mgr = zuvor.cal_mgr();
    table.clear();
    const ZQDate now = date_now();
    ZQDate start = mgr.earliest_record_time(-1);
    if (!start.is_valid())
        start = now;
    // The limit can only shorten the span: with 30 days back, a first record 100 days old starts
    // the table 30 days ago, while one 10 days old still starts it there.
    if (daysBack > 0) {
        const ZQDate limit = now - ZQDuration(daysBack, 0, 0);
        if (limit > start)
            start = limit;
    }
    const std::string pattern = intervalKind == DateRangeMonths ? "%b-%y" : "%d-%b-%y";
    std::vector<ZQDateSlot> bins;
    for (const auto& span : date_split_range(start, now, intervalKind))
        bins.emplace_back(date_to_wall_clock(span.first), date_to_wall_clock(span.second), false);

    ZQPtrArray<ZQDCalTarget> targets;
    mgr.sorted_targets(targets);
    const ZQColour white(100, 100, 100, 100);
    std::vector<int> ids;
    for (int k = 0; k < targets.count(); ++k) {
        const ZQDCalTarget& t = *targets.get(k);
        ids.push_back(t.id());
        table.set_row_header(ZQTableEntry(t.name(), ZQId(t.id(), -1, -1), white, -1), k);
        ZQ_CHECK(table.set_row_handler(
            new ZQDataHandlerRange(band_bound(t.minimum(), t.units()), band_bound(t.maximum(), t.units())), k));
    }

    ZQDateTable totals;
    totals.setup(bins, ids);
    ZQ_CHECK(mgr.fill_totals_table(totals, intervalKind));
    ZQDateTable divisors;
    divisors.setup(bins, ids);
    ZQ_CHECK(mgr.fill_day_counts_table(divisors));

    for (int j = 0; j < static_cast<int>(bins.size()); ++j) {
        table.set_column_header(ZQTableEntry(bins[static_cast<size_t>(j)].start().format(pattern), ZQId(-1, -1, -1),
                                             white, -1),
                                j);
        for (int k = 0; k < targets.count(); ++k) {
            const ZQDCalTarget& t = *targets.get(k);
            double value = totals.value(j, k);
            // The count is held as a double; adding 0.5 before the cut rounds it to the nearest
            // whole number, so 2.9999 gives 3 and not 2.
            const int n = static_cast<int>(divisors.value(j, k) + 0.5);
            const bool measurement = t.applies_to(ZQFlags<ZQCalSide>(), std::string());
            // Makes the total an average per counted day: 14000 over 7 days shows 2000.
            // Whole-period targets keep their sum.
            if (!measurement && !t.is_whole_period() && n > 0)
                value /= n;
            // Without counted days the cell stays blank, so that it does not read as a true zero;
            // a measurement shows its value regardless.
            const std::string text = measurement || n != 0
                                         ? ZQUnits::units_format_value(value, t.units(), 4, ZQFlags<ZQUnitText>())
                                         : std::string();
            table.set_cell(ZQTableEntry(text, ZQId(t.id(), -1, -1), white, t.units()), j, k);
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel

/*
 * Collects dated values and turns them into graph points. Adding a value only widens the date
 * range and the y extents; build_points then stretches the x extents, sorts, merges equal dates if
 * asked and adds the points. It has to come last, because x counts from the earliest date and a
 * still earlier one would shift the points already made.
 */
#include "LibGui/base/ZQTimeGraphSource.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"

#include <cstdint>

namespace ZQTarvel {

namespace {

// Positive when to is the later date. One day, 30 seconds and 500000 microseconds give 86430.5.
double seconds_between(const ZQDate& from, const ZQDate& to)
{
    std::int64_t days = 0;
    std::int64_t seconds = 0;
    std::int64_t micro = 0;
    to.difference(from, days, seconds, micro);
    return static_cast<double>(days) * 86400.0 + static_cast<double>(seconds) + static_cast<double>(micro) / 1e6;
}

int later_date(ZQTimeGraphPoint* a, ZQTimeGraphPoint* b)
{
    return a->date() > b->date() ? 1 : 0;
}

} // namespace

ZQTimeGraphSource::ZQTimeGraphSource() : m_minDate(ZQDate::END_OF_TIME), m_maxDate(ZQDate::END_OF_TIME) {}

ZQTimeGraphSource::~ZQTimeGraphSource() {}

void ZQTimeGraphSource::add_value(const ZQDate& date, double value, const std::string& label,
                                  const std::string& toolTip, const std::string& xLabel)
{
    m_data.add(new ZQTimeGraphPoint(date, value, label, toolTip, xLabel));
    if (!m_minDate.is_valid() || date < m_minDate)
        m_minDate = date;
    if (!m_maxDate.is_valid() || date > m_maxDate)
        m_maxDate = date;
    // Only y matters here: x stays 0 because the date range may still change.
    include(0, value);
}

double ZQTimeGraphSource::x_of(const ZQDate& date) const
{
    return seconds_between(m_minDate, date);
}

// Merging changes the stored values in place, so a second run with MergeDates would add the
// ignored amounts in again.
int ZQTimeGraphSource::build_points(ZQFlags<ZQPoints> points)
{
    const bool mergeEqualDates = points.has(ZQPoints::MergeDates);
    const bool runningTotal = points.has(ZQPoints::RunningTotal);
    const double span = seconds_between(m_minDate, m_maxDate);
    include(0, m_extents.y_min());
    include(span, m_extents.y_max());

    // Both options need date order: merging compares neighbours only, and the running total adds
    // up in this order.
    ZQ_CHECK(m_data.sort(later_date));

    if (mergeEqualDates) {
        // Equal dates sort in reverse order of adding, so the sum and the
        // texts gather in the value added first.
        for (int i = 1; i < m_data.count(); ++i) {
            ZQTimeGraphPoint* before = m_data.get(i - 1);
            ZQTimeGraphPoint* p = m_data.get(i);
            if (!(p->m_date == before->m_date))
                continue;
            // The sum moves along a run of equal dates: sorted values 3, 2, 1 become 3, 5, 6, and
            // only the 6 is not ignored.
            p->m_value += before->m_value;
            p->m_label += "\n" + before->m_label;
            p->m_toolTip += "\n" + before->m_toolTip;
            before->m_ignore = true;
        }
    }

    double total = 0;
    for (ZQTimeGraphPoint* p : m_data) {
        if (p->m_ignore)
            continue;
        total += p->m_value;
        add_point(x_of(p->m_date), runningTotal ? total : p->m_value, p->m_label, p->m_toolTip, p->m_xLabel);
    }

    // A flat graph needs some height: y all 0 gives 0 to 1, all 5 gives 0 to 5, all -5 gives -5.5
    // to 0.
    if (m_extents.height() == 0) {
        include(m_extents.x_min(), 0);
        if (m_extents.y_min() == 0)
            include(m_extents.x_min(), 1.0);
        else
            include(m_extents.x_min(), m_extents.y_min() * 1.1);
    }
    if (m_extents.width() == 0) {
        // Kept in a local since the first include moves x_min: a single date at 0 gets the range
        // -1 to 1.
        const double x = m_extents.x_min();
        include(x - 1, m_extents.y_min());
        include(x + 1, m_extents.y_max());
    }
    return ZQErrC_ok;
}

std::ostream& ZQTimeGraphSource::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTimeGraphSource", stream, indent);
    d.add("m_minDate", m_minDate.utc_text());
    d.add("m_maxDate", m_maxDate.utc_text());
    for (int i = 0; i < m_data.count(); ++i)
        if (const ZQTimeGraphPoint* p = m_data.get(i))
            d.add("m_data", zq_dump_object(*p), i);
    ZQGraphSource::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

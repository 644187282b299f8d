#include "LibDate/date/ZQDateTable.h"

#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace ZQTarvel {

namespace {

// The last id looked up by set_value_for_id, its row and its table. Filling a
// table row by row asks for the same id many times in a row. Kept per thread so
// tables filled on different threads cannot race on it.
struct RowCache {
    int id = -1;
    int row = -1;
    const ZQDateTable* table = nullptr;
};
thread_local RowCache t_rowCache;

void forget_cache_of(const ZQDateTable* table)
{
    if (t_rowCache.table == table)
        t_rowCache = RowCache();
}

} // namespace

ZQDateTable::ZQDateTable() {}

ZQDateTable::~ZQDateTable()
{
    // Another table may later be built at this address.
    forget_cache_of(this);
}

int ZQDateTable::setup(const std::vector<ZQDateSlot>& columns, const std::vector<int>& ids)
{
    forget_cache_of(this);
    m_header = columns;
    m_id = ids;
    m_row.assign(m_id.size(), std::vector<double>(m_header.size(), 0.0));
    return ZQErrC_ok;
}

int ZQDateTable::column_of(const ZQDate& date) const
{
    const int count = column_count();
    if (count == 0)
        return -1;
    if (date < m_header.front().start() || date > m_header.back().end())
        return -1;
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const ZQDate& base = m_header[static_cast<size_t>(lo)].start();
        const double span = (m_header[static_cast<size_t>(hi)].end() - base).in_days();
        const double part = (date - base).in_days();
        int p = lo;
        if (span != 0.0) {
            // Guess from the date's place within the remaining span; evenly
            // sized columns are found at the first probe.
            const double guess = std::floor(part / span * (hi - lo + 1));
            if (guess >= static_cast<double>(hi - lo))
                p = hi;
            else if (guess > 0.0)
                p = lo + static_cast<int>(guess);
        }
        const ZQDateSlot& slot = m_header[static_cast<size_t>(p)];
        if (slot.start() <= date && date <= slot.end())
            return p;
        if (date < slot.start())
            hi = p - 1;
        else
            lo = p + 1;
    }
    return -1;
}

ZQDateSlot ZQDateTable::header(int column) const
{
    if (column < 0 || column >= column_count())
        return ZQDateSlot();
    return m_header[static_cast<size_t>(column)];
}

int ZQDateTable::row_id(int row) const
{
    if (row < 0 || row >= row_count())
        return -1;
    return m_id[static_cast<size_t>(row)];
}

bool ZQDateTable::has_cell(int column, int row) const
{
    return column >= 0 && column < column_count() && row >= 0 && row < row_count();
}

double ZQDateTable::value(int column, int row) const
{
    if (!has_cell(column, row))
        return 0.0;
    return m_row[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void ZQDateTable::set_value(int column, int row, double value)
{
    if (has_cell(column, row))
        m_row[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
}

void ZQDateTable::set_value_at(const ZQDate& date, int row, double value)
{
    if (!date.is_valid())
        return;
    set_value(column_of(date), row, value);
}

int ZQDateTable::row_of_id(int id) const
{
    const RowCache& c = t_rowCache;
    // The cached row is checked against the ids, so it answers as the scan would.
    if (c.table == this && c.id == id && c.row >= 0 && c.row < row_count() &&
        m_id[static_cast<size_t>(c.row)] == id)
        return c.row;
    for (int r = 0; r < row_count(); ++r) {
        if (m_id[static_cast<size_t>(r)] == id) {
            t_rowCache.id = id;
            t_rowCache.row = r;
            t_rowCache.table = this;
            return r;
        }
    }
    return -1;
}

void ZQDateTable::set_value_for_id(const ZQDate& date, int id, double value)
{
    if (!date.is_valid())
        return;
    const int column = column_of(date);
    if (column < 0)
        return;
    const int row = row_of_id(id);
    if (row >= 0)
        set_value(column, row, value);
}

void ZQDateTable::add_value(const ZQDate& date, int row, double value)
{
    if (!date.is_valid())
        return;
    const int column = column_of(date);
    if (has_cell(column, row))
        m_row[static_cast<size_t>(row)][static_cast<size_t>(column)] += value;
}

int ZQDateTable::add_values(const ZQDate& date, const std::vector<double>& values)
{
    if (!date.is_valid() || m_id.empty())
        return ZQErrC_ok;
    const int column = column_of(date);
    if (column < 0)
        return ZQErrC_ok;
    const size_t n = std::min(values.size(), m_row.size());
    for (size_t r = 0; r < n; ++r)
        m_row[r][static_cast<size_t>(column)] += values[r];
    return ZQErrC_ok;
}

std::ostream& ZQDateTable::dump(std::ostream& stream, int indent) const
{
    static const std::string pattern = "%d/%b/%Y %H:%M:%S";
    ZQDump d("ZQDateTable", stream, indent);
    for (size_t c = 0; c < m_header.size(); ++c) {
        const ZQDateSlot& slot = m_header[c];
        d.add(text_format("m_header[%d]", static_cast<int>(c)),
              slot.start().format(pattern) + " " + slot.end().format(pattern));
    }
    for (size_t r = 0; r < m_id.size(); ++r)
        d.add_value("m_id", m_id[r], static_cast<int>(r));
    for (size_t r = 0; r < m_row.size(); ++r) {
        std::string line;
        for (size_t c = 0; c < m_row[r].size(); ++c) {
            if (c > 0)
                line += ", ";
            // The largest double marks "no value" and shows as nothing.
            line += text_format_double(m_row[r][c], "%g", DBL_MAX);
        }
        d.add(text_format("m_row[%d]", static_cast<int>(r)), line);
    }
    return stream;
}

} // namespace ZQTarvel

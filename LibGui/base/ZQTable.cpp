/*
 * Keeps a grid of entries in step with one header and one handler for each column and row, and
 * writes it out as CSV or HTML. Setters grow the table through set_size to reach the position they
 * are given, and ignore negative positions with an ok result. Each cell stored by set_cell is then
 * shown to its column's handler and its row's handler. Reads outside the table do not fail: they
 * fall back to the first position, or to a shared blank entry when there is nothing to return.
 */
#include "LibGui/base/ZQTable.h"

#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupTable.h"

#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <sstream>

namespace ZQTarvel {

namespace {

// The accessors return references, so the fallback needs an object that outlives the call; one
// static entry serves every table.
const ZQTableEntry& blank_entry()
{
    static const ZQTableEntry blank;
    return blank;
}

// Unsigned bytes over the shorter length; then the shorter text is smaller.
bool text_less(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Plain char may be signed: byte 0xC3 would then count as -61 and sort before 'a' (97),
        // where unsigned it is 195 and sorts after it.
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

} // namespace

ZQTable::ZQTable() : m_useColumnHeaders(true), m_useRowHeaders(true)
{
    reset();
}

ZQTable::ZQTable(const ZQTable& other) : m_useColumnHeaders(true), m_useRowHeaders(true)
{
    *this = other;
}

ZQTable& ZQTable::operator=(const ZQTable& other)
{
    // Needed for correctness, not only speed: on self-assignment the clear below would empty the
    // handler list whose count the loop then reads, leaving no handlers.
    if (&other == this)
        return *this;
    m_columnHeader = other.m_columnHeader;
    m_useColumnHeaders = other.m_useColumnHeaders;
    m_rowHeader = other.m_rowHeader;
    m_useRowHeaders = other.m_useRowHeaders;
    m_rows = other.m_rows;
    // A handler's state belongs to the cells it has seen, so the copy starts plain.
    m_columnHandler.clear();
    // Only the number of handlers is taken from the other table, which keeps one for each column;
    // a special handler set there has to be set again on the copy.
    for (int i = 0; i < other.m_columnHandler.count(); ++i)
        m_columnHandler.add(new ZQDataHandler());
    m_rowHandler.clear();
    for (int i = 0; i < other.m_rowHandler.count(); ++i)
        m_rowHandler.add(new ZQDataHandler());
    return *this;
}

ZQTable::~ZQTable() {}

void ZQTable::remove_everything()
{
    m_columnHeader.clear();
    m_columnHandler.clear();
    m_rowHeader.clear();
    m_rowHandler.clear();
    m_rows.clear();
}

// Goes back to the constructed state: one blank cell and both kinds of header switched on.
int ZQTable::reset()
{
    remove_everything();
    m_useColumnHeaders = true;
    m_useRowHeaders = true;
    return resize(1, 1);
}

// Unlike reset, leaves the two header switches as the caller set them.
int ZQTable::clear()
{
    remove_everything();
    return resize(1, 1);
}

// Callers get at least one column and one row, so a request for 0 by 0 gives 1 by 1. Only set_size
// itself can go down to none.
int ZQTable::resize(int columns, int rows)
{
    set_size(std::max(columns, 1), std::max(rows, 1));
    return ZQErrC_ok;
}

// Brings headers, handlers and cells to the same size, dropping from the end and adding blank
// entries and plain handlers. Content inside both the old and the new size stays where it is. Zero
// is allowed here, which remove_all_rows relies on.
void ZQTable::set_size(int columns, int rows)
{
    const size_t nc = static_cast<size_t>(std::max(columns, 0));
    const size_t nr = static_cast<size_t>(std::max(rows, 0));
    // Read before the loops below change the header, since the choice of rows to resize compares
    // the old column count with the new one.
    const size_t oldColumns = m_columnHeader.size();
    const size_t oldRows = m_rows.size();
    while (m_columnHeader.size() > nc) {
        m_columnHeader.pop_back();
        if (!m_columnHandler.empty())
            (void)m_columnHandler.remove_at(m_columnHandler.count() - 1); // The position is in range.
    }
    while (m_columnHeader.size() < nc) {
        m_columnHeader.emplace_back();
        m_columnHandler.add(new ZQDataHandler());
    }
    while (m_rowHeader.size() > nr) {
        m_rowHeader.pop_back();
        if (!m_rowHandler.empty())
            (void)m_rowHandler.remove_at(m_rowHandler.count() - 1); // The position is in range.
    }
    while (m_rowHeader.size() < nr) {
        m_rowHeader.emplace_back();
        m_rowHandler.add(new ZQDataHandler());
    }
    m_rows.resize(nr);
    // Rows are added one at a time as a result fills: with the columns
    // unchanged only the new rows need cells, else each row added would
    // walk the whole table.
    const size_t first = nc == oldColumns ? std::min(oldRows, nr) : 0;
    // Going from 5 to 6 rows with 3 columns starts at row 5 and touches that row alone; going from
    // 3 to 4 columns starts at row 0, as every row needs another cell. When only rows were
    // dropped, the start equals the row count and nothing is done.
    for (size_t r = first; r < nr; ++r)
        m_rows[r].resize(nc);
}

// Column headers and column handlers survive, so the table can be filled again under the same
// headings.
void ZQTable::remove_all_rows()
{
    set_size(column_count(), 0);
}

// Storing at column 4, row 2 of a 1 by 1 table first makes it 5 by 3, with blank cells in between.
// Overwriting a cell shows the handlers the new entry without withdrawing the old one from them.
int ZQTable::set_cell(const ZQTableEntry& entry, int column, int row)
{
    if (column < 0 || row < 0)
        return ZQErrC_ok;
    if (column >= column_count())
        set_size(column + 1, row_count());
    if (row >= row_count())
        set_size(column_count(), row + 1);
    // Taken only after the table has grown, because resizing can move the rows and would leave an
    // earlier reference dangling.
    ZQTableEntry& stored = m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    stored = entry;
    if (ZQDataHandler* h = m_columnHandler.get(column))
        h->observe_entry(stored);
    if (ZQDataHandler* h = m_rowHandler.get(row))
        h->observe_entry(stored);
    return ZQErrC_ok;
}

int ZQTable::set_column_header(const ZQTableEntry& entry, int column)
{
    if (column < 0)
        return ZQErrC_ok;
    if (column >= column_count())
        set_size(column + 1, row_count());
    m_columnHeader[static_cast<size_t>(column)] = entry;
    return ZQErrC_ok;
}

int ZQTable::set_row_header(const ZQTableEntry& entry, int row)
{
    if (row < 0)
        return ZQErrC_ok;
    if (row >= row_count())
        set_size(column_count(), row + 1);
    m_rowHeader[static_cast<size_t>(row)] = entry;
    return ZQErrC_ok;
}

// The table takes over the handler: for a negative column, where there is no place to keep it, it
// is deleted here, so the caller must not use it afterwards. Cells already stored are not replayed
// to the new handler; it sees those set from now on.
int ZQTable::set_column_handler(ZQDataHandler* handler, int column)
{
    if (!handler)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No handler for column %d", column);
    if (column < 0) {
        delete handler;
        return ZQErrC_ok;
    }
    if (column >= column_count())
        set_size(column + 1, row_count());
    return m_columnHandler.replace_at(column, handler);
}

// Same ownership rule as set_column_handler, with the table growing by rows instead.
int ZQTable::set_row_handler(ZQDataHandler* handler, int row)
{
    if (!handler)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No handler for row %d", row);
    if (row < 0) {
        delete handler;
        return ZQErrC_ok;
    }
    if (row >= row_count())
        set_size(column_count(), row + 1);
    return m_rowHandler.replace_at(row, handler);
}

const ZQTableEntry& ZQTable::cell(int column, int row) const
{
    // One bad coordinate resets both: in a 2 by 2 table, column 5 of row 1 gives the cell at
    // column 0, row 0, not the first cell of row 1. A caller that must tell a missing cell from a
    // real one has to check the range first.
    if (column < 0 || column >= column_count() || row < 0 || row >= row_count()) {
        column = 0;
        row = 0;
    }
    // The first position may itself be missing, after remove_all_rows or once the last column has
    // been removed.
    if (m_rows.empty() || m_rows[static_cast<size_t>(row)].size() <= static_cast<size_t>(column))
        return blank_entry();
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

const ZQTableEntry& ZQTable::column_header(int column) const
{
    if (m_columnHeader.empty())
        return blank_entry();
    if (column < 0 || column >= column_count())
        column = 0;
    return m_columnHeader[static_cast<size_t>(column)];
}

const ZQTableEntry& ZQTable::row_header(int row) const
{
    if (m_rowHeader.empty())
        return blank_entry();
    if (row < 0 || row >= row_count())
        row = 0;
    return m_rowHeader[static_cast<size_t>(row)];
}

// An index out of range gives the first column's handler, as with the headers.
ZQDataHandler* ZQTable::column_handler(int column) const
{
    if (column < 0 || column >= m_columnHandler.count())
        column = 0;
    return m_columnHandler.get(column);
}

ZQDataHandler* ZQTable::row_handler(int row) const
{
    if (row < 0 || row >= m_rowHandler.count())
        row = 0;
    return m_rowHandler.get(row);
}

// Later columns move one to the left with their headers and handlers, so indexes held by a caller
// shift. The last column can be removed too, leaving none.
int ZQTable::remove_column(int column)
{
    if (column < 0 || column >= column_count())
        return ZQErrC_ok;
    m_columnHeader.erase(m_columnHeader.begin() + column);
    if (column < m_columnHandler.count())
        (void)m_columnHandler.remove_at(column); // The position is in range.
    for (auto& row : m_rows)
        if (static_cast<size_t>(column) < row.size())
            row.erase(row.begin() + column);
    return ZQErrC_ok;
}

int ZQTable::swap_rows(int first, int second)
{
    if (first < 0 || second < 0 || first >= row_count() || second >= row_count() || first == second)
        return ZQErrC_ok;
    // Swapping the row vectors exchanges their storage, so the cost does not grow with the number
    // of columns. The header moves along to stay with its cells.
    std::swap(m_rows[static_cast<size_t>(first)], m_rows[static_cast<size_t>(second)]);
    std::swap(m_rowHeader[static_cast<size_t>(first)], m_rowHeader[static_cast<size_t>(second)]);
    return ZQErrC_ok;
}

// Column -1 sorts by the row headers. Texts are compared byte by byte, not as numbers, so "10"
// comes before "9" and "Z" before "a".
int ZQTable::sort_rows(int column)
{
    if (column < -1 || column >= column_count())
        return ZQErrC_ok;
    const int n = row_count();
    if (n < 2)
        return ZQErrC_ok;
    // Looks the text up by position at each call, so it follows the swaps made during a pass;
    // returning a reference avoids copying the text for each comparison.
    auto key = [this, column](int row) -> const std::string& {
        return column < 0 ? m_rowHeader[static_cast<size_t>(row)].text()
                          : m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].text();
    };
    // Adjacent swaps of strictly smaller texts only: stable, and each pass
    // settles one more row, so n passes always suffice.
    for (int pass = 0; pass < n; ++pass) {
        bool swapped = false;
        for (int i = 1; i < n; ++i) {
            if (text_less(key(i), key(i - 1))) {
                swap_rows(i - 1, i);
                swapped = true;
            }
        }
        // A pass without a swap proves the order. Texts 3, 1, 2 become 1, 3, 2 and then 1, 2, 3 in
        // the first pass; the second finds nothing to do and ends the loop.
        if (!swapped)
            break;
    }
    return ZQErrC_ok;
}

int ZQTable::write_csv(std::ostream& stream) const
{
    if (m_useColumnHeaders) {
        // The empty corner field keeps the column headers above their cells, as each line below
        // starts with its row header. Every field is followed by a comma, the last one included,
        // so two columns with row headers give three fields and three commas.
        if (m_useRowHeaders)
            stream << ',';
        for (const ZQTableEntry& h : m_columnHeader) {
            ZQ_CHECK(h.write_csv(stream));
            stream << ',';
        }
        stream << '\n' << std::flush;
    }
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_useRowHeaders) {
            ZQ_CHECK(m_rowHeader[r].write_csv(stream));
            stream << ',';
        }
        for (const ZQTableEntry& c : m_rows[r]) {
            ZQ_CHECK(c.write_csv(stream));
            stream << ',';
        }
        stream << '\n' << std::flush;
    }
    return ZQErrC_ok;
}

int ZQTable::write_file(const std::string& path) const
{
    // Written beside the target and renamed over it, so a failed export never
    // leaves a half-written file in place of an earlier one.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s", path.c_str());
    std::ostringstream out;
    // The text is built in memory first, because write_csv needs a standard stream and the file is
    // a Qt device.
    ZQ_CHECK(write_csv(out));
    const std::string bytes = out.str();
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // The commit, which puts the new file in place, is reached only after a full write. On a short
    // write the function returns without it, and QSaveFile discards its temporary file when
    // destroyed.
    if (written != static_cast<qint64>(bytes.size()) || !file.commit())
        return error_report_user(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s", path.c_str());
    return ZQErrC_ok;
}

std::string ZQTable::to_html() const
{
    ZQMarkupPage page(false);
    ZQMarkupTable* table = new ZQMarkupTable();
    // With row headers on, page column 0 belongs to them and table column 2 lands in page column
    // 3; without them the numbers match.
    const int first = m_useRowHeaders ? 1 : 0;
    if (m_useColumnHeaders) {
        if (m_useRowHeaders)
            table->set_header(std::string(), 0);
        for (size_t c = 0; c < m_columnHeader.size(); ++c)
            table->set_header(m_columnHeader[c].text(), first + static_cast<int>(c));
    }
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const int row = static_cast<int>(r);
        if (m_useRowHeaders)
            table->set_cell(m_rowHeader[r].text(), 0, row);
        for (size_t c = 0; c < m_rows[r].size(); ++c)
            table->set_cell(m_rows[r][c].text(), first + static_cast<int>(c), row);
    }
    page.add_element(table);
    return zq_render_html(page);
}

std::ostream& ZQTable::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTable", stream, indent);
    for (size_t i = 0; i < m_columnHeader.size(); ++i)
        d.add("m_columnHeader", zq_dump_object(m_columnHeader[i]), static_cast<int>(i));
    for (int i = 0; i < m_columnHandler.count(); ++i)
        if (const ZQDataHandler* h = m_columnHandler.get(i))
            d.add("m_columnHandler", zq_dump_object(*h), i);
    d.add_value("m_useColumnHeaders", m_useColumnHeaders);
    for (size_t i = 0; i < m_rowHeader.size(); ++i)
        d.add("m_rowHeader", zq_dump_object(m_rowHeader[i]), static_cast<int>(i));
    for (int i = 0; i < m_rowHandler.count(); ++i)
        if (const ZQDataHandler* h = m_rowHandler.get(i))
            d.add("m_rowHandler", zq_dump_object(*h), i);
    d.add_value("m_useRowHeaders", m_useRowHeaders);
    // The number written beside each cell is its column; rows follow one another in order without
    // a number of their own.
    for (const auto& row : m_rows)
        for (size_t c = 0; c < row.size(); ++c)
            d.add("row", zq_dump_object(row[c]), static_cast<int>(c));
    return stream;
}

} // namespace ZQTarvel

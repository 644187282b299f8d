#pragma once
// A toolkit-neutral grid of text cells. Every column and every row has a header
// entry and a data handler that is shown each cell set in it. A table keeps at
// least one column and one row; only remove_column and derived tables (through
// remove_all_rows) go below that.
#include "LibGui/base/ZQDataHandler.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQTable
{
public:
    ZQTable();
    // Handlers are not copied: the copy has plain handlers in their places.
    ZQTable(const ZQTable& other);
    ZQTable& operator=(const ZQTable& other);
    virtual ~ZQTable();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Grows the table to hold (column, row), stores a copy of the entry and
    // shows it to the column's handler, then to the row's. Negative positions
    // change nothing.
    virtual int set_cell(const ZQTableEntry& entry, int column, int row);

    // One column, one row, both header flags on.
    int reset();
    // As reset, keeping the header flags.
    int clear();
    // Counts below 1 are taken as 1.
    int resize(int columns, int rows);

    int column_count() const { return static_cast<int>(m_columnHeader.size()); }
    int row_count() const { return static_cast<int>(m_rowHeader.size()); }

    int set_column_header(const ZQTableEntry& entry, int column);
    int set_row_header(const ZQTableEntry& entry, int row);
    // The table takes the handler over (also when the row is negative, in
    // which case it is deleted at once).
    [[nodiscard]] int set_column_handler(ZQDataHandler* handler, int column);
    [[nodiscard]] int set_row_handler(ZQDataHandler* handler, int row);

    void set_use_column_headers(bool flag) { m_useColumnHeaders = flag; }
    void set_use_row_headers(bool flag) { m_useRowHeaders = flag; }
    bool use_column_headers() const { return m_useColumnHeaders; }
    bool use_row_headers() const { return m_useRowHeaders; }

    // Out of range: the first cell, header or handler. On a table with no
    // columns or rows left: a blank entry and a null handler.
    const ZQTableEntry& cell(int column, int row) const;
    const ZQTableEntry& column_header(int column) const;
    const ZQTableEntry& row_header(int row) const;
    ZQDataHandler* column_handler(int column) const;
    ZQDataHandler* row_handler(int row) const;

    int remove_column(int column);
    // Cells and row headers move; handlers stay at their positions.
    int swap_rows(int first, int second);
    // Ascending by the texts of the column's cells (-1: the row headers),
    // byte by byte, case-sensitive; equal texts keep their order.
    int sort_rows(int column);

    // CSV: every field quoted and followed by a comma.
    [[nodiscard]] int write_csv(std::ostream& stream) const;
    [[nodiscard]] int write_file(const std::string& path) const;
    std::string to_html() const;

protected:
    // Leaves the columns and no rows: a derived table whose result is empty
    // has zero data rows.
    void remove_all_rows();

private:
    void remove_everything();
    // Brings the table to exactly these counts (no lower limit).
    void set_size(int columns, int rows);

    std::vector<ZQTableEntry> m_columnHeader;
    ZQPtrArray<ZQDataHandler> m_columnHandler;
    bool m_useColumnHeaders;
    std::vector<ZQTableEntry> m_rowHeader;
    ZQPtrArray<ZQDataHandler> m_rowHandler;
    bool m_useRowHeaders;
    std::vector<std::vector<ZQTableEntry>> m_rows;
};

} // namespace ZQTarvel

#pragma once
// A grid of cells under a header row. Every row holds as many cells as the
// header row; cells never set are blank (a paragraph without elements).
#include "LibMarkup/markup/ZQMarkupTableCell.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

class ZQMarkupTable : public ZQMarkupElement
{
public:
    typedef ZQPtrArray<ZQMarkupTableCell> Row;

    ZQMarkupTable();
    ZQMarkupTable(const ZQMarkupTable& other);
    ZQMarkupTable& operator=(const ZQMarkupTable& other);

    ZQMarkupElement* clone() const override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The cell that now holds the text (appended after any earlier text), or
    // null for a negative position. The table grows to take it.
    ZQMarkupTableCell* set_header(const std::string& text, int column);
    ZQMarkupTableCell* set_cell(const std::string& text, int column, int row);

    // The blank cell for a position outside the table.
    const ZQMarkupTableCell* header_cell(int column) const;
    const ZQMarkupTableCell* cell(int column, int row) const;

    int column_count() const { return m_title.count(); }
    int row_count() const { return m_rows.count(); }
    bool has_header() const;

    void ensure_columns(int count);
    void ensure_rows(int count);

    // Rows ordered by the plain text of that column, byte by byte; the header stays.
    int sort_by_column(int column);

private:
    void copy_cells(const ZQMarkupTable& other);

    Row m_title;
    ZQPtrArray<Row> m_rows;
    ZQMarkupTableCell m_blank;
};

} // namespace ZQTarvel

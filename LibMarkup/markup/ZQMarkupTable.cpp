/*
 * Stores a table as a row of header cells and a list of owned rows, and grows both on demand as
 * cells are set. Reading does not grow anything: header_cell() and cell() answer a gap with a
 * shared blank cell, so renderers can loop over columns and rows without null tests. Copies are
 * deep and keep null slots in place, which holds each cell at its column and row. Sorting moves
 * the row objects and leaves the header where it is.
 */
#include "LibMarkup/markup/ZQMarkupTable.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ZQTarvel {

namespace {

// The arrays refuse null on append; a null slot of a source is copied as a
// null slot so that positions keep lining up.
template <class T>
void append_kept(ZQPtrArray<T>& array, T* entry)
{
    if (entry) {
        array.add(entry);
        return;
    }
    // A placeholder is appended first, since null would be refused, and its slot is then set to
    // null.
    array.add(new T());
    (void)array.replace_at(array.count() - 1, nullptr); // The position is in range.
}

} // namespace

ZQMarkupTable::ZQMarkupTable() : ZQMarkupElement(true) {}

ZQMarkupTable::ZQMarkupTable(const ZQMarkupTable& other) : ZQMarkupElement(other)
{
    copy_cells(other);
}

ZQMarkupTable& ZQMarkupTable::operator=(const ZQMarkupTable& other)
{
    // Needed because the lists are cleared below: assigning a table to itself would otherwise
    // empty the source before it is copied.
    if (&other == this)
        return *this;
    copy_style(other);
    m_title.clear();
    m_rows.clear();
    copy_cells(other);
    return *this;
}

// Appends, so both lists have to be empty on entry. The copy constructor starts with empty ones
// and the assignment clears them.
void ZQMarkupTable::copy_cells(const ZQMarkupTable& other)
{
    for (const ZQMarkupTableCell* c : other.m_title)
        append_kept(m_title, c ? new ZQMarkupTableCell(*c) : nullptr);
    for (const Row* r : other.m_rows) {
        Row* row = nullptr;
        if (r) {
            row = new Row();
            for (const ZQMarkupTableCell* c : *r)
                append_kept(*row, c ? new ZQMarkupTableCell(*c) : nullptr);
        }
        append_kept(m_rows, row);
    }
}

ZQMarkupElement* ZQMarkupTable::clone() const
{
    return new ZQMarkupTable(*this);
}

std::ostream& ZQMarkupTable::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupTable", stream, indent);
    for (int i = 0; i < m_title.count(); ++i) {
        std::ostream& s = d.section("m_title", i);
        if (const ZQMarkupTableCell* c = m_title.get(i))
            c->dump(s, indent + 1);
    }
    ZQMarkupElement::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Widens the header and each existing row together so that they stay equally long. It does not
// shrink anything, and a smaller or negative count changes nothing.
void ZQMarkupTable::ensure_columns(int count)
{
    if (count < 0)
        return;
    while (m_title.count() < count)
        m_title.add(new ZQMarkupTableCell());
    for (Row* r : m_rows) {
        if (!r)
            continue;
        while (r->count() < count)
            r->add(new ZQMarkupTableCell());
    }
}

void ZQMarkupTable::ensure_rows(int count)
{
    if (count < 0)
        return;
    while (m_rows.count() < count) {
        Row* row = new Row();
        // A new row is filled to the table's present width, so callers that need a wider one call
        // ensure_columns() first.
        for (int c = 0; c < column_count(); ++c)
            row->add(new ZQMarkupTableCell());
        m_rows.add(row);
    }
}

ZQMarkupTableCell* ZQMarkupTable::set_header(const std::string& text, int column)
{
    // Only a negative column is refused; a large one grows the table.
    if (column < 0)
        return nullptr;
    ensure_columns(column + 1);
    ZQMarkupTableCell* c = m_title.get(column);
    if (!c)
        return nullptr;
    ZQMarkupParagraph p(text, 0, 0);
    c->paragraph() = p;
    return c;
}

ZQMarkupTableCell* ZQMarkupTable::set_cell(const std::string& text, int column, int row)
{
    if (column < 0 || row < 0)
        return nullptr;
    // On an empty table, column 2 and row 1 give three header cells and then two rows. The header
    // cells added this way are blank and do not make has_header() true.
    ensure_columns(column + 1);
    ensure_rows(row + 1);
    Row* r = m_rows.get(row);
    ZQMarkupTableCell* c = r ? r->get(column) : nullptr;
    // A null slot taken over from a copied table is not refilled, so the caller has to expect null
    // here as well.
    if (!c)
        return nullptr;
    ZQMarkupParagraph p(text, 0, 0);
    // Paragraph assignment appends, so elements already in the cell stay in front of the new text.
    c->paragraph() = p;
    return c;
}

const ZQMarkupTableCell* ZQMarkupTable::header_cell(int column) const
{
    const ZQMarkupTableCell* c = m_title.get(column);
    // The blank cell belongs to the table, so the pointer must not be kept beyond the table's
    // life.
    return c ? c : &m_blank;
}

const ZQMarkupTableCell* ZQMarkupTable::cell(int column, int row) const
{
    if (column < 0 || column >= column_count())
        return &m_blank;
    // A row out of range yields null here and ends in the blank cell below.
    const Row* r = m_rows.get(row);
    const ZQMarkupTableCell* c = r ? r->get(column) : nullptr;
    return c ? c : &m_blank;
}

bool ZQMarkupTable::has_header() const
{
    for (const ZQMarkupTableCell* c : m_title)
        if (c && c->has_content())
            return true;
    return false;
}

// Orders rows by the plain text of one column, byte by byte: "10" comes before "9" and "Z" before
// "a". A column out of range leaves the rows as they are and still returns ok.
int ZQMarkupTable::sort_by_column(int column)
{
    if (column < 0 || column >= column_count())
        return ZQErrC_ok;
    std::vector<std::pair<std::string, Row*>> keyed;
    keyed.reserve(static_cast<size_t>(m_rows.count()));
    // Rows are taken from the end so that the positions still to be visited do not shift. The list
    // therefore starts out reversed, and as the sort is stable, rows with equal text end up in the
    // reverse of their former order.
    for (int i = m_rows.count() - 1; i >= 0; --i) {
        Row* r = m_rows.take_at(i);
        const ZQMarkupTableCell* c = r ? r->get(column) : nullptr;
        // A missing row or cell sorts as empty text, which puts it before every row with text.
        keyed.emplace_back(c ? c->paragraph().plain_text() : std::string(), r);
    }
    // std::string compares through char_traits<char>, which orders bytes as unsigned.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<std::string, Row*>& a, const std::pair<std::string, Row*>& b) {
                         return a.first < b.first;
                     });
    // The same row objects go back in, so pointers to their cells stay valid; null rows are put
    // back as null slots to keep the row count.
    for (auto& k : keyed)
        append_kept(m_rows, k.second);
    return ZQErrC_ok;
}

} // namespace ZQTarvel

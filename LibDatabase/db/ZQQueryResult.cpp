/*
 * Builds and sums up the table of a query run. Fields describe the columns and m_id runs beside
 * the rows, so both must follow when columns are removed or rows are sorted. A run adds fields,
 * cells and id lists, then set_headers settles the headers and numbers the rows; add_row and
 * summarise work on the result from there. Totals are computed from the cell texts through the
 * locale, not from separately kept numbers.
 */
#include "LibDatabase/db/ZQQueryResult.h"

#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
bool is_word_byte(unsigned char c)
{
    // Bytes of a multi-byte character count as a letter: a group never ends inside one.
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A text shorter than the prefix simply compares unequal, so "ab" does not begin with "abc".
bool begins_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

ZQQueryResult::ZQQueryResult()
{
    // The base table starts with a blank row, which would count as a result row.
    remove_all_rows();
}

ZQQueryResult::ZQQueryResult(const ZQQueryResult& other) : ZQTable(other)
{
    copy_from(other);
}

ZQQueryResult& ZQQueryResult::operator=(const ZQQueryResult& other)
{
    if (&other == this)
        return *this;
    ZQTable::operator=(other);
    copy_from(other);
    return *this;
}

ZQQueryResult::~ZQQueryResult() {}

void ZQQueryResult::copy_from(const ZQQueryResult& other)
{
    // Each field and id list is copied as its own class.
    m_field.clear();
    for (int i = 0; i < other.m_field.count(); ++i) {
        const ZQQueryField* f = other.m_field.get(i);
        ZQQueryField* copy = f ? dynamic_cast<ZQQueryField*>(f->clone()) : nullptr;
        if (copy)
            m_field.add(copy);
    }
    m_id.clear();
    for (int i = 0; i < other.m_id.count(); ++i) {
        const ZQQueryId* ids = other.m_id.get(i);
        ZQQueryId* copy = ids ? dynamic_cast<ZQQueryId*>(ids->clone()) : nullptr;
        if (copy)
            m_id.add(copy);
    }
    m_prompt = other.m_prompt;
}

// Without resetTable the cells stay while the fields, id lists and prompts go. clear_contents, in
// contrast, empties the cells and keeps the prompts.
int ZQQueryResult::reset(bool resetTable)
{
    if (resetTable) {
        ZQ_CHECK(ZQTable::reset());
        remove_all_rows();
    }
    m_field.clear();
    m_id.clear();
    m_prompt.clear();
    return ZQErrC_ok;
}

int ZQQueryResult::clear_contents()
{
    m_field.clear();
    m_id.clear();
    ZQ_CHECK(ZQTable::clear());
    // An empty result has no data rows, not the one blank row of a plain table.
    remove_all_rows();
    return ZQErrC_ok;
}

// The result stores its own copies, so the caller keeps the field it passed in. A null field is
// reported as an internal error.
int ZQQueryResult::add_field(const ZQQueryField* field)
{
    if (!field)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    if (!field->is_expanded()) {
        m_field.add(new ZQQueryField(*field));
        return ZQErrC_ok;
    }
    if (field->kind() != 2)
        return ZQErrC_ok;
    const std::string fromText = field->from_text();
    const std::string qualifiers = field->qualifier_text();
    // The end of each range, not its start, is formatted into the column title. The from text and
    // the qualifiers are the same for the whole series.
    for (const ZQDateSlot& slot : field->expansion_slots())
        m_field.add(new ZQQueryField(slot.end().format(field->title()), fromText, field->field(), qualifiers, slot));
    return ZQErrC_ok;
}

void ZQQueryResult::add_row_ids(ZQQueryId* ids)
{
    m_id.add(ids);
}

int ZQQueryResult::set_headers()
{
    // Column 0 turns into the row headers. Its field is removed as well, so that field c still
    // describes column c, and the texts must be copied before remove_column drops them.
    if (use_row_headers()) {
        if (m_field.count() > 0)
            ZQ_CHECK(m_field.remove_at(0));
        for (int r = 0; r < row_count(); ++r)
            ZQ_CHECK(set_row_header(ZQTableEntry(cell(0, r).text()), r));
        ZQ_CHECK(remove_column(0));
    }
    for (int c = 0; c < m_field.count(); ++c) {
        const ZQQueryField* f = m_field.get(c);
        ZQ_CHECK(set_column_header(ZQTableEntry(f ? f->title() : std::string(), ZQId(-1, -1, -1)), c));
    }
    renumber_rows();
    return ZQErrC_ok;
}

void ZQQueryResult::renumber_rows()
{
    // A sort moved the cells, each still naming the row it came from; the
    // id lists follow them, so that each row keeps its own objects.
    const int n = row_count();
    // Id lists are moved only when there is one for each row. Otherwise the rows are just numbered
    // anew.
    if (n == row_id_count()) {
        std::vector<int> from(static_cast<std::size_t>(n), -1);
        std::vector<bool> taken(static_cast<std::size_t>(n), false);
        bool moved = false;
        for (int r = 0; r < n; ++r) {
            const int old = column_count() > 0 ? cell(0, r).id().m_id : row_header(r).id().m_id;
            // The old numbers must form a permutation of 0 to n-1. One that is out of range or
            // seen twice means the cells do not tell where the rows came from, so the id lists
            // stay in their present order.
            if (old < 0 || old >= n || taken[static_cast<std::size_t>(old)]) {
                moved = false;
                break;
            }
            taken[static_cast<std::size_t>(old)] = true;
            from[static_cast<std::size_t>(r)] = old;
            moved = moved || old != r;
        }
        // If the sorted cells carry the ids 2, 0, 1, the new order is ids[2], ids[0], ids[1]. The
        // pointers are taken out rather than cleared away because the same objects go back in.
        if (moved) {
            std::vector<ZQQueryId*> ids;
            while (m_id.count() > 0)
                ids.push_back(m_id.take_at(0));
            for (int r = 0; r < n; ++r)
                m_id.add(ids[static_cast<std::size_t>(from[static_cast<std::size_t>(r)])]);
        }
    }
    // Header and cells of row r now carry r, which is what the next call after a sort relies on.
    for (int r = 0; r < n; ++r) {
        const ZQId id(r, -1, -1);
        ZQTableEntry header = row_header(r);
        header.set_id(id);
        set_row_header(header, r);
        for (int c = 0; c < column_count(); ++c) {
            ZQTableEntry entry = cell(c, r);
            entry.set_id(id);
            set_cell(entry, c, r);
        }
    }
}

ZQQueryField* ZQQueryResult::field(int index) const
{
    return index >= 0 && index < m_field.count() ? m_field.get(index) : nullptr;
}

ZQQueryId* ZQQueryResult::row_ids(int index) const
{
    return index >= 0 && index < m_id.count() ? m_id.get(index) : nullptr;
}

void ZQQueryResult::set_prompts(const std::vector<std::string>& prompts)
{
    if (&prompts != &m_prompt)
        m_prompt = prompts;
}

// Reads the number back from the shown text, with the same locale that formats the totals.
double ZQQueryResult::value_at(int column, int row) const
{
    // The table answers its first cell out of range; such a cell adds nothing.
    if (column < 0 || row < 0 || column >= column_count() || row >= row_count())
        return 0;
    return ZQLocale::instance()->parse_double(cell(column, row).text());
}

// The name is the row header, or the first column when row headers are off. Only the upper bound
// is tested, so the row must not be negative.
std::string ZQQueryResult::row_name(int row) const
{
    if (use_row_headers())
        return row < row_count() ? row_header(row).text() : std::string();
    return row < row_count() && column_count() > 0 ? cell(0, row).text() : std::string();
}

// Texts fill the row from the left, the header first if row headers are in use. With row headers,
// three columns and the texts "Total" and "x", the header is "Total", column 0 shows "x", and
// columns 1 and 2 show sums. Without the Add flag nothing happens.
int ZQQueryResult::add_row(std::vector<std::string> texts, const std::string& pattern, ZQFlags<ZQTotalsRow> row,
                           int rowId)
{
    const bool noTotals = row.has(ZQTotalsRow::NoTotals);
    const bool add = row.has(ZQTotalsRow::Add);
    if (!add)
        return ZQErrC_ok;
    // The larger count puts the new row behind both the table rows and the id lists.
    const int r = row_count() > row_id_count() ? row_count() : row_id_count();
    const ZQId id(r, -1, -1);
    std::size_t next = 0;
    if (use_row_headers() && !texts.empty()) {
        ZQ_CHECK(set_row_header(ZQTableEntry(texts[0], id), r));
        next = 1;
    }
    const ZQLocale* locale = ZQLocale::instance();
    for (int c = 0; c < field_count(); ++c) {
        std::string text;
        if (next < texts.size()) {
            text = texts[next++];
        } else if (!noTotals) {
            double sum = 0;
            // The id list of the new row is added only at the end, so the sum stops above it. Rows
            // added by earlier calls have id lists and are counted.
            for (int i = 0; i < row_id_count(); ++i)
                sum += value_at(c, i);
            text = locale->format_number(sum, pattern);
        }
        ZQ_CHECK(set_cell(ZQTableEntry(text, id), c, r));
    }
    if (field_count() == 0)
        set_row_header(row_header(r), r); // the row exists even with no columns
    ZQQueryId* ids = new ZQQueryId();
    ids->add(ZQId(rowId, -1, -1));
    m_id.add(ids);
    return ZQErrC_ok;
}

int ZQQueryResult::summarise(int mode, int firstColumn, const std::string& pattern)
{
    const ZQLocale* locale = ZQLocale::instance();
    const int rows = std::min(row_id_count(), row_count());
    if (mode == RunningTotals) {
        // Columns go from left to right and are changed in place, so column c - 1 already holds
        // its running total: 1, 2, 3 becomes 1, 3, 6. The first column stays as it is.
        for (int c = std::max(firstColumn, 0) + 1; c < field_count(); ++c)
            for (int i = 0; i < rows; ++i) {
                ZQTableEntry entry = cell(c, i);
                entry.set_text(locale->format_number(value_at(c, i) + value_at(c - 1, i), pattern));
                ZQ_CHECK(set_cell(entry, c, i));
            }
        return ZQErrC_ok;
    }
    if (mode != GroupTotals)
        return ZQErrC_ok;

    // The names are collected before group rows are appended, so those rows do not count as
    // members.
    std::vector<std::string> names;
    for (int i = 0; i < rows; ++i)
        names.push_back(row_name(i));
    std::vector<std::string> groups;
    for (const std::string& name : names) {
        std::size_t last = 0;
        for (std::size_t n = 0; n < name.size(); ++n) {
            if (is_word_byte(static_cast<unsigned char>(name[n])))
                continue;
            // A possible group ends at each byte that is no word byte, and includes it: "A.B.x"
            // offers "A." and "A.B.". It needs at least two rows.
            const std::string prefix = name.substr(0, n + 1);
            const std::size_t count =
                std::count_if(names.begin(), names.end(), [&](const std::string& other) { return begins_with(other, prefix); });
            if (count < 2)
                continue;
            // A longer prefix with as many rows as the shorter one before it adds nothing. For
            // "A.B.x" and "A.B.y" both prefixes match two rows, so only "A." is kept; with a
            // further "A.c" the counts are 3 and 2 and both are kept.
            if (count != last && std::find(groups.begin(), groups.end(), prefix) == groups.end())
                groups.push_back(prefix);
            last = count;
        }
    }
    // Sorting puts a shorter prefix before the longer ones that begin with it. The sums below also
    // visit group rows already added, and in this order "A." is never a match for the later
    // "A.B.", so nothing is counted twice.
    std::sort(groups.begin(), groups.end());

    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::string& group = groups[k];
        const int r = std::max(row_count(), row_id_count());
        ZQQueryId* ids = new ZQQueryId();
        // Group rows get negative ids, -10 for the first, -20 for the second and so on.
        ids->add(ZQId(-10 * static_cast<int>(k + 1), -1, -1));
        m_id.add(ids);
        const ZQId id(r, -1, -1);
        ZQ_CHECK(set_row_header(ZQTableEntry(group, ZQId(-1, -1, -1)), r));
        // Columns before firstColumn hold no numbers to add up, so they repeat the group name.
        for (int c = 0; c < firstColumn && c < field_count(); ++c)
            ZQ_CHECK(set_cell(ZQTableEntry(group, id), c, r));
        for (int c = std::max(firstColumn, 0); c < field_count(); ++c) {
            double sum = 0;
            for (int i = 0; i < r; ++i)
                if (begins_with(row_name(i), group))
                    sum += value_at(c, i);
            ZQ_CHECK(set_cell(ZQTableEntry(locale->format_number(sum, pattern), id), c, r));
        }
    }
    return ZQErrC_ok;
}

std::ostream& ZQQueryResult::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryResult", stream, indent);
    for (int i = 0; i < m_field.count(); ++i)
        if (const ZQQueryField* f = m_field.get(i))
            f->dump(d.section("m_field", i), indent + 1);
    for (int i = 0; i < m_id.count(); ++i)
        if (const ZQQueryId* ids = m_id.get(i))
            ids->dump(d.section("m_id", i), indent + 1);
    for (std::size_t i = 0; i < m_prompt.size(); ++i)
        d.add("m_prompt", m_prompt[i], static_cast<int>(i));
    ZQTable::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

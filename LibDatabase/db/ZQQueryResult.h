#pragma once
// The table a stored query produces: one column per result field, and per row
// the ids of the stored objects it was made from. Every entry of row i carries
// the id (i, -1, -1), so a view maps a shown entry back to its row's objects
// after the rows were sorted.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQTable.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// A totals row: its columns past the texts left empty; added at all.
enum class ZQTotalsRow { NoTotals = 1, Add = 2 };
ZQ_FLAGS(ZQTotalsRow)

class ZQQueryResult : public ZQTable
{
public:
    enum SummaryMode { RunningTotals = 0, GroupTotals = 1 };

    // Empty: no fields, no rows, no prompts.
    ZQQueryResult();
    ZQQueryResult(const ZQQueryResult& other);
    ZQQueryResult& operator=(const ZQQueryResult& other);
    ~ZQQueryResult() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] int reset(bool resetTable);
    // Keeps the header flags and the prompts.
    [[nodiscard]] int clear_contents();

    // One column, one per range of a date series, or none for a series of another kind.
    [[nodiscard]] int add_field(const ZQQueryField* field);
    // Takes ownership.
    void add_row_ids(ZQQueryId* ids);
    // Ends a run: the first field names the rows when row headers are in use.
    [[nodiscard]] int set_headers();
    void renumber_rows();

    ZQQueryField* field(int index) const;
    ZQQueryId* row_ids(int index) const;
    int field_count() const { return m_field.count(); }
    int row_id_count() const { return m_id.count(); }

    void set_prompts(const std::vector<std::string>& prompts);
    const std::vector<std::string>& prompts() const { return m_prompt; }

    // A row of the given texts; the columns past them show the totals of the
    // rows above (or stay empty with noTotals).
    [[nodiscard]] int add_row(std::vector<std::string> texts, const std::string& pattern, ZQFlags<ZQTotalsRow> row,
                              int rowId);
    [[nodiscard]] int summarise(int mode, int firstColumn, const std::string& pattern);

private:
    void copy_from(const ZQQueryResult& other);
    double value_at(int column, int row) const;
    std::string row_name(int row) const;

    ZQPtrArray<ZQQueryField> m_field;
    ZQPtrArray<ZQQueryId> m_id;
    std::vector<std::string> m_prompt;
};

} // namespace ZQTarvel

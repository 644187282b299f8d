#pragma once
// A grid of numbers over time: one column per time slot (in time order, not
// overlapping) and one row per integer id. Values go into the column whose
// slot holds a given date.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"

#include <ostream>
#include <vector>

namespace ZQTarvel {

class ZQDateTable
{
public:
    ZQDateTable();
    ZQDateTable(const ZQDateTable&) = default;
    ZQDateTable& operator=(const ZQDateTable&) = default;
    virtual ~ZQDateTable();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Takes copies of both lists and makes one row of zeros per id.
    int setup(const std::vector<ZQDateSlot>& columns, const std::vector<int>& ids);

    int column_count() const { return static_cast<int>(m_header.size()); }
    int row_count() const { return static_cast<int>(m_id.size()); }

    // -1 when no column's slot holds the date.
    int column_of(const ZQDate& date) const;
    // A slot with both ends unset when out of range.
    ZQDateSlot header(int column) const;
    // -1 when out of range.
    int row_id(int row) const;
    // 0 when either position is out of range.
    double value(int column, int row) const;

    // The setters ignore positions outside the grid, dates that are not valid
    // and dates outside every column.
    void set_value(int column, int row, double value);
    void set_value_at(const ZQDate& date, int row, double value);
    void set_value_for_id(const ZQDate& date, int id, double value);
    void add_value(const ZQDate& date, int row, double value);
    // Adds value i to row i of the date's column; a list shorter than the
    // rows adds to the first rows only.
    int add_values(const ZQDate& date, const std::vector<double>& values);

private:
    bool has_cell(int column, int row) const;
    // The row of the id, -1 when no row has it.
    int row_of_id(int id) const;

    std::vector<ZQDateSlot> m_header;
    std::vector<int> m_id;
    std::vector<std::vector<double>> m_row;
};

} // namespace ZQTarvel

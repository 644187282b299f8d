#pragma once
// The width rules of a list's columns and the size rules of the list itself.
// Works on plain pixel counts so that any widget toolkit can apply the result.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQColumnDetails.h"

#include <ostream>
#include <vector>

namespace ZQTarvel {

// A column's rules: resized to its contents, filling the width left.
enum class ZQColumn { Resize = 1, Fill = 2 };
ZQ_FLAGS(ZQColumn)

// The list's size rules: every column shown, the width and the height
// resized to the contents or forced to them.
enum class ZQSizeRule { ShowAll = 1, ResizeWidth = 2, ForceWidth = 4, ResizeHeight = 8, ForceHeight = 16 };
ZQ_FLAGS(ZQSizeRule)

class ZQColumnSpec
{
public:
    // Mode 1: columns beyond the described ones follow their contents; other
    // modes keep their current widths.
    ZQColumnSpec(int mode, int fillColumn);
    virtual ~ZQColumnSpec();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Drops the column rules and restores the size rules; mode and fill column stay.
    void reset();
    void add_column(ZQFlags<ZQColumn> fit, int minimum, int maximum);
    void set_size_rules(ZQFlags<ZQSizeRule> rules, int minWidth, int maxWidth, int minHeight, int maxHeight);
    // Null outside the described columns.
    ZQColumnDetails* column(int index);
    int column_count() const { return static_cast<int>(m_column.size()); }

    // From the columns' current widths and the widths their contents need,
    // the width of every column, the list's width limits and whether a
    // horizontal scroll bar may be needed. The two lists must be equally long
    // and not empty; on failure no output is touched.
    [[nodiscard]] int fit_columns(int availableWidth, int extraWidth, bool grow, const std::vector<int>& actual,
                                  const std::vector<int>& contents, std::vector<int>& widths, int& minWidth,
                                  int& maxWidth, bool& scroll) const;
    // The list's height limits and whether a vertical scroll bar may be
    // needed; true when the height follows the contents. Without that, limits
    // passed in above 0 become the stored ones.
    bool fit_height(int currentHeight, int contentHeight, int extraHeight, int& minHeight, int& maxHeight,
                    bool& scroll);

    int mode() const { return m_mode; }
    void set_mode(int mode) { m_mode = mode; }
    int fill_column() const { return m_fillColumn; }
    bool resizes_height() const { return m_resizeHeight; }
    int min_height() const { return m_minHeight; }
    int max_height() const { return m_maxHeight; }

private:
    std::vector<ZQColumnDetails> m_column;
    int m_mode;
    int m_fillColumn;
    bool m_showAllColumns;
    bool m_resizeWidth;
    bool m_forceWidth;
    int m_minWidth;
    int m_maxWidth;
    bool m_resizeHeight;
    bool m_forceHeight;
    int m_minHeight;
    int m_maxHeight;
};

} // namespace ZQTarvel

/*
 * Turns column rules and list size rules into column widths, size limits and scroll flags. The
 * rules are gathered first, and add_column must be called in column order because a rule applies
 * to the column with the same index. fit_columns then works on a copy of them and changes no
 * member, while fit_height may store limits passed to it, so one call can influence the next.
 */
#include "LibGui/base/ZQColumnSpec.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

namespace {

// The maximum is tested last, so it wins if a rule's minimum is the larger of the two.
int clamp_width(int width, const ZQColumnDetails& rule)
{
    if (width < rule.m_min)
        width = rule.m_min;
    if (width > rule.m_max)
        width = rule.m_max;
    return width;
}

} // namespace

ZQColumnSpec::ZQColumnSpec(int mode, int fillColumn) : m_mode(mode), m_fillColumn(fillColumn)
{
    // Gives the size rules their first values; the initialiser list covers only the mode and the
    // fill column.
    reset();
}

ZQColumnSpec::~ZQColumnSpec() {}

void ZQColumnSpec::reset()
{
    m_column.clear();
    m_showAllColumns = false;
    m_resizeWidth = false;
    m_forceWidth = false;
    m_minWidth = 0;
    m_maxWidth = 10000;
    m_resizeHeight = false;
    m_forceHeight = false;
    m_minHeight = 0;
    m_maxHeight = 10000;
}

void ZQColumnSpec::add_column(ZQFlags<ZQColumn> fit, int minimum, int maximum)
{
    const bool resize = fit.has(ZQColumn::Resize);
    const bool fill = fit.has(ZQColumn::Fill);
    m_column.emplace_back(resize, fill, minimum, maximum);
}

void ZQColumnSpec::set_size_rules(ZQFlags<ZQSizeRule> rules, int minWidth, int maxWidth, int minHeight, int maxHeight)
{
    const bool showAllColumns = rules.has(ZQSizeRule::ShowAll);
    const bool resizeWidth = rules.has(ZQSizeRule::ResizeWidth);
    const bool forceWidth = rules.has(ZQSizeRule::ForceWidth);
    const bool resizeHeight = rules.has(ZQSizeRule::ResizeHeight);
    const bool forceHeight = rules.has(ZQSizeRule::ForceHeight);
    m_showAllColumns = showAllColumns;
    m_resizeWidth = resizeWidth;
    m_forceWidth = forceWidth;
    m_minWidth = minWidth;
    m_maxWidth = maxWidth;
    m_resizeHeight = resizeHeight;
    m_forceHeight = forceHeight;
    m_minHeight = minHeight;
    m_maxHeight = maxHeight;
}

// The pointer leads into the vector, so a later add_column or reset can invalidate it.
ZQColumnDetails* ZQColumnSpec::column(int index)
{
    if (index < 0 || index >= column_count())
        return nullptr;
    return &m_column[static_cast<size_t>(index)];
}

int ZQColumnSpec::fit_columns(int availableWidth, int extraWidth, bool grow, const std::vector<int>& actual,
                              const std::vector<int>& contents, std::vector<int>& widths, int& minWidth,
                              int& maxWidth, bool& scroll) const
{
    if (actual.empty())
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: actual.size( ) > 0");
    if (actual.size() != contents.size())
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: actual.size( ) == contents.size( )");

    const size_t n = actual.size();
    std::vector<ZQColumnDetails> rules(m_column);
    // Columns without a rule get one with limits 0 to 10000, which follows the contents in mode 1
    // only. Rules beyond the last actual column are dropped from the copy.
    rules.resize(n, ZQColumnDetails(m_mode == 1, false, 0, 10000));

    // The first column marked as fill takes the spare width; without a mark it is the last column.
    size_t fill = n - 1;
    for (size_t i = 0; i < n; ++i) {
        if (rules[i].m_fill) {
            fill = i;
            break;
        }
    }

    std::vector<int> out(n);
    int total = extraWidth + 2;
    for (size_t i = 0; i < n; ++i) {
        if (rules[i].m_hidden)
            out[i] = 0;
        else if (rules[i].m_resize)
            out[i] = clamp_width(contents[i], rules[i]);
        else
            out[i] = actual[i];
        total += out[i];
    }

    int target;
    // A list that follows its contents aims at the total, kept within its limits; a maximum of 0
    // or less sets no cap. With limits 200 and 400, a total of 182 gives 200 and a total of 500
    // gives 400.
    if (m_resizeWidth)
        target = (total > m_maxWidth && m_maxWidth > 0) ? m_maxWidth : std::max(total, m_minWidth);
    else
        target = availableWidth;

    // The whole difference goes to the fill column, within its own limits. With current widths 100
    // and 80, no extra width and 300 available, the total is 182, so with grow set the last column
    // becomes 80 + 118 = 198. Under m_showAllColumns the difference may be negative and narrows
    // the column.
    if (m_showAllColumns || (total < target && grow))
        out[fill] = clamp_width(out[fill] + target - total, rules[fill]);

    if (m_resizeWidth) {
        // Equal limits pin the list to the target width; otherwise it may shrink down to
        // m_minWidth.
        minWidth = m_forceWidth ? target : m_minWidth;
        maxWidth = target;
    } else {
        minWidth = m_minWidth;
        maxWidth = m_maxWidth;
    }
    scroll = total > target || (m_resizeWidth && !m_forceWidth);
    widths.swap(out);
    return ZQErrC_ok;
}

bool ZQColumnSpec::fit_height(int currentHeight, int contentHeight, int extraHeight, int& minHeight,
                              int& maxHeight, bool& scroll)
{
    const int needed = contentHeight + extraHeight;
    // With limits 50 and 200, a needed height of 250 gives a maxHeight of 200 and a scroll bar.
    // m_forceHeight then raises minHeight to 200 too; without it minHeight is 50.
    if (m_resizeHeight) {
        maxHeight = needed;
        scroll = false;
        if (maxHeight > m_maxHeight) {
            scroll = true;
            maxHeight = m_maxHeight;
        }
        // Comes after the upper cap, so the minimum wins if the two limits conflict.
        if (maxHeight < m_minHeight)
            maxHeight = m_minHeight;
        if (m_forceHeight) {
            minHeight = maxHeight;
        } else {
            minHeight = m_minHeight;
            if (maxHeight > m_minHeight)
                scroll = true;
        }
        return true;
    }
    // Passing 0 or less reads the stored limit back instead of replacing it.
    if (minHeight > 0)
        m_minHeight = minHeight;
    else
        minHeight = m_minHeight;
    if (maxHeight > 0)
        m_maxHeight = maxHeight;
    else
        maxHeight = m_maxHeight;
    scroll = needed > currentHeight;
    return false;
}

std::ostream& ZQColumnSpec::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQColumnSpec", stream, indent);
    for (size_t i = 0; i < m_column.size(); ++i)
        m_column[i].dump(d.section("m_column", static_cast<int>(i)), indent + 1);
    d.add_value("m_mode", m_mode);
    d.add_value("m_fillColumn", m_fillColumn);
    d.add_value("m_showAllColumns", m_showAllColumns);
    d.add_value("m_resizeWidth", m_resizeWidth);
    d.add_value("m_forceWidth", m_forceWidth);
    d.add_value("m_minWidth", m_minWidth);
    d.add_value("m_maxWidth", m_maxWidth);
    d.add_value("m_resizeHeight", m_resizeHeight);
    d.add_value("m_forceHeight", m_forceHeight);
    d.add_value("m_minHeight", m_minHeight);
    d.add_value("m_maxHeight", m_maxHeight);
    return stream;
}

} // namespace ZQTarvel

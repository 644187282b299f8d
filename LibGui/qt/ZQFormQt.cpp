/*
 * Stacks form items in a grid and passes their change signals on as its own. Items are added first
 * and get their widgets only when layout_items runs, so an item added or inserted later shows
 * after the next layout. Each layout builds the items in the column mode the grid already has,
 * then measures them, settles on one or two columns and moves the widgets if that mode or their
 * cells differ. The grid, the owner dialog and the item list are kept between layouts.
 */
#include "LibGui/qt/ZQFormQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"

#include <QGridLayout>
#include <QLabel>
#include <vector>

namespace ZQTarvel {

namespace {

// The columns the grid's widgets stand in now; a grid holding none counts as two.
int grid_columns(QGridLayout* grid)
{
    // The widest right edge counts: a field in column 1 with span 1 gives 2, while labels and
    // fields all in column 0 give 1.
    int columns = 0;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        columns = std::max(columns, column + columnSpan);
    }
    return columns > 0 ? columns : 2;
}

} // namespace

ZQFormQt::ZQFormQt(QWidget* parent) : QWidget(parent) {}

ZQFormQt::~ZQFormQt()
{
    // The items take their widgets with them before the widget part goes.
    m_item.clear();
}

std::ostream& ZQFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFormQt", stream, indent);
    for (int i = 0; i < m_item.count(); ++i)
        d.add("m_item", zq_dump_object(*m_item.get(i)), i);
    d.add_value("m_fieldWidth", m_fieldWidth);
    return stream;
}

// A negative position appends, any other inserts there. A null item on the append path is reported
// before it is dereferenced below.
int ZQFormQt::add_item(ZQFormItemQt* item, int position)
{
    ZQ_TRY
    {
        if (position < 0) {
            m_item.add(item);
            if (!item)
                return error_add_context(ZQ_HERE);
        } else {
            ZQ_CHECK(m_item.insert_at(position, item));
        }
    }
    ZQ_CATCH_RETHROW
    item->set_field_width(m_fieldWidth);
    connect(item, &ZQFormItemQt::value_changed, this, &ZQFormQt::value_changed);
    connect(item, &ZQFormItemQt::id_changed, this, &ZQFormQt::id_changed);
    return ZQErrC_ok;
}

// With duplicate labels the first item in form order wins; null means no match.
ZQFormItemQt* ZQFormQt::find_item(const std::string& label) const
{
    for (ZQFormItemQt* item : m_item)
        if (item->label() == label)
            return item;
    return nullptr;
}

void ZQFormQt::finish_editing()
{
    for (ZQFormItemQt* item : m_item)
        item->finish_editing();
}

ZQFormItemQt* ZQFormQt::find_item_by_id(int id) const
{
    for (ZQFormItemQt* item : m_item)
        if (item->id() == id)
            return item;
    return nullptr;
}

// Searches from the end and skips items without an editable field, so the result is null when no
// item has one.
QWidget* ZQFormQt::last_field() const
{
    for (int i = m_item.count() - 1; i >= 0; --i)
        if (QWidget* field = m_item.get(i)->field_widget())
            return field;
    return nullptr;
}

void ZQFormQt::clear()
{
    m_item.clear();
    update();
}

void ZQFormQt::focus_first()
{
    for (ZQFormItemQt* item : m_item)
        if (item->take_focus())
            return;
}

int ZQFormQt::layout_items()
{
    const int width = this->width();
    int current = 2;
    if (!m_grid) {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(3);
    } else {
        current = grid_columns(m_grid);
    }
    if (!m_owner)
        m_owner = zq_top_dialog(this);
    // Preferred widths are read only after the build, so an automatic mode starts from the present
    // columns and may still change below.
    const int built = m_columns > 0 ? m_columns : current;

    for (int i = 0; i < m_item.count(); ++i) {
        if (i > 0) {
            QWidget* before = m_item.get(i - 1)->field_widget();
            QWidget* field = m_item.get(i)->field_widget();
            if (before && field)
                QWidget::setTabOrder(before, field);
        }
        ZQ_CHECK(m_item.get(i)->build(this, m_owner, m_grid, i, built));
    }

    int inForce = built;
    // A positive m_columns is binding. Otherwise two columns hold until one item needs at least 5
    // pixels more than the form has: at width 400, 404 still fits and 405 switches to one column.
    if (m_columns <= 0) {
        inForce = 2;
        for (ZQFormItemQt* item : m_item)
            if (item->preferred_width() >= width + 5)
                inForce = 1;
    }
    // Also when items were inserted or the mode changed after widgets were
    // placed: no two rows may share cells.
    if (inForce != built || !in_place(inForce))
        arrange(inForce);

    const QMargins margins = m_grid->contentsMargins();
    int spacing = m_grid->verticalSpacing();
    if (spacing < 0)
        spacing = 1;
    int height = margins.top() + margins.bottom();
    for (ZQFormItemQt* item : m_item)
        height += item->row_height(inForce, spacing);
    // Equal minimum and maximum fix the height to the sum of the rows, so a surrounding layout
    // can't stretch or squeeze them.
    setMinimumHeight(height);
    setMaximumHeight(height);
    update();
    return ZQErrC_ok;
}

// Tells whether each label and field stands in its cell for the mode. For item 2 that is rows 4
// and 5 of column 0 with one column, or row 2, columns 0 and 1, with two. A missing widget counts
// as in place, one not yet in the grid does not.
bool ZQFormQt::in_place(int columns) const
{
    const auto at = [this](QWidget* widget, int row, int column) {
        const int index = widget ? m_grid->indexOf(widget) : -1;
        if (index < 0)
            return widget == nullptr;
        int r = 0, c = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(index, &r, &c, &rowSpan, &columnSpan);
        return r == row && c == column;
    };
    for (int i = 0; i < m_item.count(); ++i) {
        const ZQFormItemQt* item = m_item.get(i);
        const bool one = columns == 1;
        if (!at(item->label_widget(), one ? 2 * i : i, 0) || !at(item->shown_field(), one ? 2 * i + 1 : i, one ? 0 : 1))
            return false;
    }
    return true;
}

void ZQFormQt::arrange(int columns)
{
    // Deleting a taken layout item leaves its widget alive, still a child of the form and ready to
    // be added again.
    while (QLayoutItem* taken = m_grid->takeAt(0))
        delete taken;
    // Label then field, item by item: a field made later for a changed kind
    // still goes beside (or below) its own label.
    std::vector<QWidget*> cells;
    for (ZQFormItemQt* item : m_item) {
        cells.push_back(item->label_widget());
        cells.push_back(item->shown_field());
    }
    int j = 0;
    for (QWidget* cell : cells) {
        if (cell) {
            if (columns == 1)
                m_grid->addWidget(cell, j, 0);
            else
                m_grid->addWidget(cell, j / 2, j % 2);
        }
        // Missing widgets advance the index too, which keeps labels at even and fields at odd
        // numbers: with two columns, index 3 is row 1, column 1.
        ++j;
    }
}

} // namespace ZQTarvel

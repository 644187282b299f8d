/*
 * Fills a table widget cell by cell and keeps the user's place through a refill. begin_refill
 * notes the selection, current cell, scroll position and sorting, then empties the table; the
 * caller adds cells, which place_item notes in m_added; end_refill puts the noted state back. fill
 * runs the whole sequence for a ZQTable. A cell holds an item or a line editor, and the readers
 * ask for the item first. Between the two calls the table's signals are blocked and its painting
 * is off, so a begin_refill needs its end_refill.
 */
#include "LibGui/qt/ZQTableWidgetQt.h"

#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QFileDevice>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

namespace {

ZQLineEditQt* table_editor(const QTableWidget& table, int row, int column)
{
    return qobject_cast<ZQLineEditQt*>(table.cellWidget(row, column));
}

// add_line_edit stores the id as a QLine; an editor without that property gives a default id.
ZQId editor_id(const QObject& editor)
{
    const QVariant v = editor.property("ID");
    if (v.userType() != QMetaType::QLine)
        return ZQId();
    return ZQId(v.toLine());
}

// A missing item is an empty field without quotes.
std::string table_csv_field(const QTableWidgetItem* item)
{
    return item ? ZQTreeWidgetQt::csv_field(item->text()) : std::string(",");
}

// An item that keeps its id and background beside the item's own values:
// each value there is a change of a list and a variant made on the heap,
// which for a refill of thousands of cells is most of the time it takes.
// To a reader the two are ordinary item data.
class TableItem : public QTableWidgetItem
{
public:
    TableItem(const QString& text, const ZQId& id) : QTableWidgetItem(text), m_id(id.to_line()) {}

    QVariant data(int role) const override
    {
        if (role == ZQTableWidgetQt::IdRole && m_hasId)
            return m_id;
        if (role == Qt::BackgroundRole)
            return m_hasBackground ? QVariant(m_background) : QVariant();
        return QTableWidgetItem::data(role);
    }

    void setData(int role, const QVariant& value) override
    {
        if (role == ZQTableWidgetQt::IdRole) {
            // A value that is no QLine switches the item's own id off and goes on to the base
            // class below, which stores it and signals the change itself.
            m_hasId = value.userType() == QMetaType::QLine;
            if (m_hasId) {
                m_id = value.toLine();
                notify(role);
                return;
            }
        } else if (role == Qt::BackgroundRole) {
            m_hasBackground = value.isValid();
            m_background = m_hasBackground ? value.value<QBrush>() : QBrush();
            notify(role);
            return;
        }
        QTableWidgetItem::setData(role, value);
    }

    // Before the item is in a table, so that it costs no change signal.
    void set_background(const QBrush& brush)
    {
        m_background = brush;
        m_hasBackground = true;
    }

private:
    void notify(int role)
    {
        // The base class signals only what it stores itself, so the two values kept here need
        // their own signal. An item outside a table has no one to tell.
        if (QTableWidget* table = tableWidget()) {
            const QModelIndex index = table->model()->index(row(), column());
            if (index.isValid())
                emit table->model()->dataChanged(index, index, {role});
        }
    }

    QLine m_id;
    bool m_hasId = true;
    QBrush m_background;
    bool m_hasBackground = false;
};

// From 0 to 100 percent to 0 to 255, cut off and not rounded: 50 gives 127, 100 gives 255.
int colour_part(double percent)
{
    return static_cast<int>(percent * 255 / 100);
}

} // namespace

ZQTableWidgetQt::ZQTableWidgetQt(QWidget* parent)
    : QTableWidget(parent), ZQGestureHandlerQt(0, this), m_colSpec(0, -1)
{
    m_scrollTimer.setSingleShot(true);
    m_colSpec.set_size_rules(ZQFlags<ZQSizeRule>(), minimumWidth(), maximumWidth(), minimumHeight(), maximumHeight());
    // Qt measures 1000 rows per column for a wanted width; a refill of
    // thousands of rows needs far fewer to find it.
    horizontalHeader()->setResizeContentsPrecision(ContentsPrecision);
}

ZQTableWidgetQt::~ZQTableWidgetQt() {}

std::ostream& ZQTableWidgetQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTableWidgetQt", stream, indent);
    m_colSpec.dump(d.section("m_colSpec"), indent + 1);
    return stream;
}

bool ZQTableWidgetQt::event(QEvent* event)
{
    if (handle_gesture(event, pos(), hasFocus(), 0))
        return true;
    return QTableWidget::event(event);
}

bool ZQTableWidgetQt::matches_selection(const ZQId& id, int column) const
{
    // Asks by id number and column, the form in which begin_refill notes selected cells; the
    // sequence inside the caller's id plays no part.
    return m_selected.contains(ZQId(id.m_id, column, -1));
}

bool ZQTableWidgetQt::is_current(const ZQId& id, int column) const
{
    // m_current holds the column in m_seq, not a sequence of the id.
    return id.m_id == m_current.m_id && column == m_current.m_seq;
}

QTableWidgetItem* ZQTableWidgetQt::new_item(const ZQId& id, const std::string& text, bool readOnly,
                                            bool selectable) const
{
    TableItem* item = new TableItem(ZQTreeWidgetQt::cell_qstring(text), id);
    // A cell that is not selectable is not enabled either, so its editable flag has no effect.
    Qt::ItemFlags flags = Qt::NoItemFlags;
    if (selectable)
        flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!readOnly)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// A negative column means a row header, a negative row a column header; only real cells get as far
// as the selection. The table takes the item over and deletes the one it replaces.
QTableWidgetItem* ZQTableWidgetQt::place_item(int row, int column, QTableWidgetItem* item, const ZQId& id)
{
    if (column < 0) {
        setVerticalHeaderItem(row, item);
        return item;
    }
    if (row < 0) {
        setHorizontalHeaderItem(column, item);
        return item;
    }
    setItem(row, column, item);
    if (!(item->flags() & Qt::ItemIsSelectable))
        return item;
    // A refill selects its cells and sets the current one at its end, in
    // one pass over the cells it noted.
    if (m_refilling) {
        m_added.push_back(AddedCell{item, row, column, id.m_id});
        return item;
    }
    if (matches_selection(id, column))
        item->setSelected(true);
    if (is_current(id, column))
        setCurrentItem(item, QItemSelectionModel::NoUpdate);
    return item;
}

QTableWidgetItem* ZQTableWidgetQt::add_item(int row, int column, const ZQId& id, const std::string& text,
                                            ZQFlags<ZQCell> cell)
{
    const bool readOnly = cell.has(ZQCell::ReadOnly);
    const bool selectable = cell.has(ZQCell::Selectable);
    // The item is complete before the table takes it: every change of an
    // item in the table is a change signal that the view handles.
    return place_item(row, column, new_item(id, text, readOnly, selectable), id);
}

QTableWidgetItem* ZQTableWidgetQt::add_entry(int row, int column, const ZQTableEntry& entry, ZQFlags<ZQCell> cell)
{
    const bool readOnly = cell.has(ZQCell::ReadOnly);
    const bool selectable = cell.has(ZQCell::Selectable);
    const ZQColour& c = entry.colour();
    // The background is opaque whatever the colour's own opacity.
    const QRgb rgb = qRgb(colour_part(c.red()), colour_part(c.green()), colour_part(c.blue()));
    // Cells of one colour share one brush.
    auto found = m_brushes.find(rgb);
    if (found == m_brushes.end()) {
        // The cache starts anew at 1024 colours so that it cannot grow without end; items already
        // made keep their own copy of the brush.
        if (m_brushes.size() >= 1024)
            m_brushes.clear();
        found = m_brushes.emplace(rgb, QBrush(QColor(rgb))).first;
    }
    QTableWidgetItem* item = new_item(entry.id(), entry.text(), readOnly, selectable);
    // new_item makes nothing but TableItems, so the cast holds; a change there would have to
    // change this line too.
    static_cast<TableItem*>(item)->set_background(found->second);
    return place_item(row, column, item, entry.id());
}

int ZQTableWidgetQt::fill(const ZQTable& table, const ZQIdList& selection, ZQFlags<ZQCell> cell)
{
    const bool readOnly = cell.has(ZQCell::ReadOnly);
    const bool selectable = cell.has(ZQCell::Selectable);
    if (error_is_failure(begin_refill()))
        return error_add_context(ZQ_HERE, "Refilling the table");
    const int columns = table.column_count();
    const int rows = table.row_count();
    setColumnCount(columns);
    for (int c = 0; c < columns; ++c)
        add_entry(-1, c, table.column_header(c), ZQCell::ReadOnly | zq_flag_if(selectable, ZQCell::Selectable));
    setRowCount(rows);
    {
        // One change of the headers for all rows: the header view handles
        // each one on its own otherwise.
        const QSignalBlocker quiet(model());
        for (int r = 0; r < rows; ++r)
            add_entry(r, -1, table.row_header(r), ZQCell::ReadOnly | zq_flag_if(selectable, ZQCell::Selectable));
    }
    // The blocked model told no one about the row headers, so one signal covers rows 0 to rows -
    // 1; with no rows there is no such range.
    if (rows > 0)
        emit model()->headerDataChanged(Qt::Vertical, 0, rows - 1);
    // Has to follow begin_refill, which fills m_selected with the old selection and would
    // overwrite the new one.
    m_selected = selection;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            add_entry(r, c, table.cell(c, r),
                      zq_flag_if(readOnly, ZQCell::ReadOnly) | zq_flag_if(selectable, ZQCell::Selectable));
    // end_refill selects the cells that the new selection names.
    if (error_is_failure(end_refill()))
        return error_add_context(ZQ_HERE, "Refilling the table");
    return ZQErrC_ok;
}

ZQLineEditQt* ZQTableWidgetQt::add_line_edit(int row, int column, const ZQId& id, const std::string& text,
                                             bool readOnly)
{
    ZQLineEditQt* edit = new ZQLineEditQt();
    // The text goes in before the signals are connected, so the first filling is not reported as a
    // change.
    zq_line_edit_set_text(edit, text);
    edit->set_read_only(readOnly);
    edit->setProperty("ID", id.to_line());
    // The slots know only their sender, so the editor carries its own place. It is the place given
    // here: an editor put elsewhere needs new values.
    edit->setProperty("Row", row);
    edit->setProperty("Col", column);
    edit->set_select_on_focus(true);
    connect(edit, &QLineEdit::textChanged, this, &ZQTableWidgetQt::field_changed);
    connect(edit, &QLineEdit::editingFinished, this, &ZQTableWidgetQt::field_enter_pressed);
    setCellWidget(row, column, edit);
    return edit;
}

void ZQTableWidgetQt::field_changed(QString text)
{
    const ZQLineEditQt* edit = qobject_cast<const ZQLineEditQt*>(sender());
    if (!edit)
        return;
    emit text_changed(edit->property("Row").toInt(), edit->property("Col").toInt(), editor_id(*edit),
                      text.toUtf8().toStdString());
}

void ZQTableWidgetQt::field_enter_pressed()
{
    const ZQLineEditQt* edit = qobject_cast<const ZQLineEditQt*>(sender());
    if (!edit)
        return;
    // editingFinished comes on Enter and also when the field loses focus, so enterPressed can
    // follow from either.
    emit enterPressed(edit->property("Row").toInt(), edit->property("Col").toInt());
}

void ZQTableWidgetQt::set_cell_text(int row, int column, const std::string& text)
{
    if (QTableWidgetItem* cell = item(row, column)) {
        // The current cell may be the one the user is typing in, so its text stays and the new one
        // is dropped.
        if (cell != currentItem())
            cell->setText(ZQTreeWidgetQt::cell_qstring(text));
        return;
    }
    if (ZQLineEditQt* edit = table_editor(*this, row, column))
        zq_line_edit_set_text(edit, text, ZQLineSet::SkipIfFocused);
}

ZQId ZQTableWidgetQt::cell_id(int row, int column) const
{
    if (const QTableWidgetItem* cell = item(row, column))
        return item_id(cell);
    if (const ZQLineEditQt* edit = table_editor(*this, row, column))
        return editor_id(*edit);
    return ZQId::invalid_id();
}

ZQId ZQTableWidgetQt::item_id(const QTableWidgetItem* item)
{
    if (!item)
        return ZQId(0, 0, 0);
    const QVariant v = item->data(IdRole);
    // An item made elsewhere may carry no id, or one of another type, and counts as id 0.
    if (v.userType() != QMetaType::QLine)
        return ZQId(0, 0, 0);
    return ZQId(v.toLine());
}

std::string ZQTableWidgetQt::cell_text(int row, int column) const
{
    if (const QTableWidgetItem* cell = item(row, column))
        return cell->text().toUtf8().toStdString();
    if (const ZQLineEditQt* edit = table_editor(*this, row, column))
        return zq_line_edit_text(edit);
    return std::string();
}

void ZQTableWidgetQt::edit_cell(int row, int column)
{
    if (QTableWidgetItem* cell = item(row, column)) {
        // If the cell is current already nothing happens, so an edit in progress is not started
        // over.
        if (cell != currentItem()) {
            setCurrentItem(cell);
            editItem(cell);
        }
        return;
    }
    if (ZQLineEditQt* edit = table_editor(*this, row, column)) {
        setCurrentCell(row, column);
        edit->setFocus(Qt::OtherFocusReason);
    }
}

int ZQTableWidgetQt::begin_refill()
{
    // Clearing and filling would otherwise send selection and cell signals for states that are
    // only passing.
    blockSignals(true);
    m_sortOrder = Qt::AscendingOrder;
    m_sortColumn = -1;
    if (isSortingEnabled()) {
        // An empty table has no order worth keeping, so a sorted one starts with column 0,
        // ascending.
        if (rowCount() > 0) {
            m_sortOrder = horizontalHeader()->sortIndicatorOrder();
            m_sortColumn = horizontalHeader()->sortIndicatorSection();
        } else {
            m_sortColumn = 0;
        }
    }
    // With sorting on, setting an item could move its row at once, and the next cells would land
    // in the wrong rows.
    setSortingEnabled(false);
    if (horizontalScrollBar())
        m_hScroll = horizontalScrollBar()->value();
    if (verticalScrollBar())
        m_vScroll = verticalScrollBar()->value();
    if (const QTableWidgetItem* cell = currentItem()) {
        m_current.m_id = item_id(cell).m_id;
        m_current.m_seq = currentColumn();
    }
    // Each selected cell as its id number and column: a sequence of -1
    // would select every cell of the id, the item's own sequence the cells
    // of a column of that number.
    QModelIndexList chosen = selectionModel()->selectedIndexes();
    // selectedIndexes promises no order; sorted by row and column, m_selected is built in the
    // order the user sees.
    std::sort(chosen.begin(), chosen.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    m_selected.clear();
    for (const QModelIndex& index : chosen) {
        if (const QTableWidgetItem* cell = itemFromIndex(index))
            m_selected.add(ZQId(item_id(cell).m_id, index.column(), -1));
    }
    // Only the first of several begin_refill calls in a row reads the updates flag; a later one
    // would note the false set here, and end_refill would leave the painting off.
    if (!m_refilling) {
        m_refilling = true;
        m_updatesWere = updatesEnabled();
        setUpdatesEnabled(false);
    }
    // The noted items are deleted by clear, so their pointers must not stay in the list.
    m_added.clear();
    // This makes sure a layout is pending, without which executeDelayedItemsLayout in end_refill
    // would do nothing.
    scheduleDelayedItemsLayout();
    // Comes last: the ids, the selection and the current cell above are read from the items
    // deleted here.
    clear();
    return ZQErrC_ok;
}

void ZQTableWidgetQt::apply_selection()
{
    std::vector<AddedCell> added;
    added.swap(m_added);
    // The ids by number: thousands of cells ask a few hundred ids each.
    std::unordered_multimap<int, ZQId> byNumber;
    // A multimap, since one object can be selected in several columns.
    for (const ZQId& e : m_selected)
        byNumber.emplace(e.m_id, e);
    QItemSelection chosen;
    QTableWidgetItem* current = nullptr;
    for (const AddedCell& a : added) {
        // The first cell with the current id and column wins when several rows show the same
        // object.
        const bool currentCandidate = !current && a.id == m_current.m_id && a.column == m_current.m_seq;
        const auto range = byNumber.equal_range(a.id);
        if (range.first == range.second && !currentCandidate)
            continue;
        // The screen may have replaced a cell since it was added.
        if (item(a.row, a.column) != a.item)
            continue;
        if (currentCandidate)
            current = a.item;
        for (auto it = range.first; it != range.second; ++it) {
            // With id 7 noted in columns 1 and 3, a cell of id 7 in column 3 may try both entries
            // and is chosen by the one for column 3.
            if (it->second.matches(ZQId(a.id, a.column, -1))) {
                const QModelIndex index = indexFromItem(a.item);
                chosen.select(index, index);
                break;
            }
        }
    }
    // One call for all cells makes one change of the selection instead of one per cell.
    if (!chosen.isEmpty())
        selectionModel()->select(chosen, QItemSelectionModel::Select);
    if (current)
        setCurrentItem(current, QItemSelectionModel::NoUpdate);
}

void ZQTableWidgetQt::finish_refill()
{
    // The painting returns to what it was before the refill, which may be off. With no refill
    // running only the signals are released.
    if (m_refilling) {
        m_refilling = false;
        setUpdatesEnabled(m_updatesWere);
        m_updatesWere = true;
    }
    blockSignals(false);
}

int ZQTableWidgetQt::end_refill()
{
    // The selection comes before the sorting: apply_selection looks for each noted cell at the row
    // where it was added.
    if (m_refilling)
        apply_selection();
    try {
        if (error_is_failure(update_size())) {
            // A failed fit still ends the refill; otherwise the table would stay silent and
            // unpainted.
            finish_refill();
            return error_add_context(ZQ_HERE, "Fitting the table");
        }
    } catch (const ZQErrDetails& caught) {
        finish_refill();
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
    // The scroll ranges follow the new rows only once they are laid out.
    executeDelayedItemsLayout();
    // setValue keeps to the new range, so with less to scroll the bar stops at its end.
    if (horizontalScrollBar())
        horizontalScrollBar()->setValue(m_hScroll);
    if (verticalScrollBar())
        verticalScrollBar()->setValue(m_vScroll);
    // A column of -1 says that sorting was off, and it stays off.
    if (m_sortColumn >= 0) {
        // Sorting turned on sorts by the header's indicator.
        horizontalHeader()->setSortIndicator(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
        setSortingEnabled(true);
    }
    finish_refill();
    return ZQErrC_ok;
}

int ZQTableWidgetQt::content_height() const
{
    // Three rows of 20 under a header make 5 + 60 + 20 = 85; an empty table gives 5.
    int height = 5;
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r)
        height += rowHeight(r);
    // The last row's height stands in for the header's.
    if (rows > 0 && horizontalHeaderItem(0))
        height += rowHeight(rows - 1);
    return height;
}

int ZQTableWidgetQt::update_size()
{
    int minHeight = 0;
    int maxHeight = 0;
    bool vScroll = false;
    const int hBarHeight = horizontalScrollBar() ? horizontalScrollBar()->sizeHint().height() : 0;
    const int contents = content_height();
    // The first try allows for a horizontal bar. If the columns turn out to fit without one, the
    // height is fitted again without its share, and if no vertical bar is needed either, the
    // columns get that width back.
    m_colSpec.fit_height(height(), contents, hBarHeight + 5, minHeight, maxHeight, vScroll);

    const int columns = columnCount();
    std::vector<int> actual(static_cast<size_t>(columns));
    std::vector<int> wanted(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        actual[static_cast<size_t>(c)] = columnWidth(c);
        int want = sizeHintForColumn(c);
        if (const QTableWidgetItem* head = horizontalHeaderItem(c)) {
            const QFontMetrics metrics(head->font());
            // A header needs its text and 15 pixels: a text of 80 wins over cells of 60 and asks
            // for 95.
            want = std::max(want, metrics.boundingRect(head->text()).width() + 15);
        }
        wanted[static_cast<size_t>(c)] = want;
    }
    std::vector<int> widths;
    int minWidth = minimumWidth();
    int maxWidth = maximumWidth();
    bool hScroll = false;
    const int available = width() - verticalHeader()->width();
    // The rules need at least one column to place.
    if (columns > 0) {
        const int vBarWidth = verticalScrollBar() ? verticalScrollBar()->sizeHint().width() : 0;
        ZQ_CHECK(m_colSpec.fit_columns(available, vBarWidth + 5, false, actual, wanted, widths, minWidth, maxWidth,
                                       hScroll));
        if (!hScroll) {
            m_colSpec.fit_height(height(), contents, 5, minHeight, maxHeight, vScroll);
            if (!vScroll)
                ZQ_CHECK(m_colSpec.fit_columns(available, 5, false, actual, wanted, widths, minWidth, maxWidth,
                                               hScroll));
        }
    }
    QWidget* top = window();
    if (top) {
        // The upper limits stop at the window's current size, whatever the rules allow.
        maxHeight = std::min(maxHeight, top->height());
        maxWidth = std::min(maxWidth, top->width());
    }
    setMinimumWidth(minWidth);
    setMaximumWidth(maxWidth);
    setMinimumHeight(minHeight);
    setMaximumHeight(maxHeight);
    for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c)
        setColumnWidth(c, widths[static_cast<size_t>(c)]);
    if (top)
        verticalHeader()->setMaximumWidth(top->width() / 3);
    return ZQErrC_ok;
}

void ZQTableWidgetQt::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter comes with the keypad flag, which no one holds down.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    // Read first, because clearing the current cell below would turn both into -1.
    const int row = currentRow();
    const int column = currentColumn();
    if (m_passReturn) {
        // An ignored key goes on to the parent, so a dialog can act on Enter.
        event->ignore();
    } else if (QTableWidgetItem* cell = currentItem()) {
        // With no current cell left, set_cell_text can write to this one again.
        cell->setSelected(false);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        QAbstractItemView::keyPressEvent(event);
    }
    // Sent in all three cases, with -1 and -1 when no cell was current.
    emit enterPressed(row, column);
}

int ZQTableWidgetQt::write_csv(const std::string& fileName) const
{
    return ZQTreeWidgetQt::write_csv_file(fileName, [this](QFileDevice& file) {
        const int columns = columnCount();
        const int rows = rowCount();
        // The corner field is empty.
        std::string line = ",";
        // Each field brings its own comma, so a table of two columns without header items starts
        // with ",,,".
        for (int c = 0; c < columns; ++c)
            line += table_csv_field(horizontalHeaderItem(c));
        line += "\n";
        ZQ_CHECK(ZQTreeWidgetQt::write_csv_line(file, line));
        for (int r = 0; r < rows; ++r) {
            line = table_csv_field(verticalHeaderItem(r));
            for (int c = 0; c < columns; ++c)
                line += table_csv_field(item(r, c));
            line += "\n";
            ZQ_CHECK(ZQTreeWidgetQt::write_csv_line(file, line));
        }
        return ZQErrC_ok;
    });
}

void ZQTableWidgetQt::confirm_export_csv(string fileName)
{
    // A slot has no caller to hand a status to, so the result goes to error_show.
    error_show(write_csv(fileName), ZQSevSerious);
}

} // namespace ZQTarvel

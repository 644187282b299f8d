#include "qt/ZQTreeWidgetQt.h"

#include "container/ZQIdString.h"
#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"
#include "qt/ZQIconQt.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ZQTarvel {

namespace {

QString tree_qstring(const std::string& text)
{
    // Most texts are plain ASCII, which Latin-1 reads alike and faster.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

bool tree_is_picture(const std::string& text)
{
    return !text.empty() && text[0] == ':' && text.find(".png") != std::string::npos;
}

} // namespace

ZQTreeWidgetQt::ZQTreeWidgetQt(QWidget* parent)
    : QTreeWidget(parent), ZQGestureHandlerQt(0, this), m_colSpec(0, -1)
{
    m_scrollTimer.setSingleShot(true);
    connect(this, &QTreeWidget::itemActivated, this, &ZQTreeWidgetQt::item_activated);
    connect(this, &QTreeWidget::itemExpanded, this, &ZQTreeWidgetQt::item_expanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &ZQTreeWidgetQt::item_collapsed);
    grabGesture(Qt::PanGesture);
    connect(&m_listMenu, &ZQListMenuQt::delete_selected, this, &ZQTreeWidgetQt::delete_pressed);
    connect(&m_listMenu, &ZQListMenuQt::edit_selected, this, &ZQTreeWidgetQt::edit_pressed);
    connect(&m_listMenu, &ZQListMenuQt::ellipsis_selected, this, &ZQTreeWidgetQt::ellipsis_pressed);
    m_colSpec.set_size_rules(false, false, false, minimumWidth(), maximumWidth(), false, false, minimumHeight(),
                             maximumHeight());
    setColumnWidth(0, 20);
    // A column's wanted width comes from the rows in view and this many
    // around them; Qt's 1000 made the measuring a third of a refill of
    // 20,000 rows in nine columns.
    header()->setResizeContentsPrecision(ContentsPrecision);
    // A row taken out during a refill may be one waiting to be selected.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this]() {
        if (m_refilling)
            m_rowsRemoved = true;
    });
}

ZQTreeWidgetQt::~ZQTreeWidgetQt() {}

std::ostream& ZQTreeWidgetQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTreeWidgetQt", stream, indent);
    d.add_value("m_mode", m_mode);
    d.add_value("m_modeColumn", m_modeColumn);
    return stream;
}

bool ZQTreeWidgetQt::event(QEvent* event)
{
    if (handle_gesture(event, pos(), hasFocus(), 0))
        return true;
    return QTreeWidget::event(event);
}

QTreeWidgetItem* ZQTreeWidgetQt::add_item(const ZQId& id, const std::string& t0, const std::string& t1,
                                          const std::string& t2, const std::string& t3, const std::string& t4,
                                          const std::string& t5, const std::string& t6, const std::string& t7,
                                          const std::string& t8)
{
    const std::string* texts[MaxColumns] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8};
    return add_row(nullptr, id, m_selected.contains(id), texts);
}

QTreeWidgetItem* ZQTreeWidgetQt::add_item_selected(const ZQId& id, bool selected, const std::string& t0,
                                                   const std::string& t1, const std::string& t2,
                                                   const std::string& t3, const std::string& t4,
                                                   const std::string& t5, const std::string& t6,
                                                   const std::string& t7, const std::string& t8)
{
    const std::string* texts[MaxColumns] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8};
    return add_row(nullptr, id, selected, texts);
}

QTreeWidgetItem* ZQTreeWidgetQt::add_child_item(QTreeWidgetItem* parent, const ZQId& id, const std::string& t0,
                                                const std::string& t1, const std::string& t2,
                                                const std::string& t3, const std::string& t4,
                                                const std::string& t5, const std::string& t6,
                                                const std::string& t7, const std::string& t8)
{
    const std::string* texts[MaxColumns] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8};
    return add_row(parent, id, m_selected.contains(id), texts);
}

QTreeWidgetItem* ZQTreeWidgetQt::add_child_item_selected(QTreeWidgetItem* parent, const ZQId& id, bool selected,
                                                         const std::string& t0, const std::string& t1,
                                                         const std::string& t2, const std::string& t3,
                                                         const std::string& t4, const std::string& t5,
                                                         const std::string& t6, const std::string& t7,
                                                         const std::string& t8)
{
    const std::string* texts[MaxColumns] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8};
    return add_row(parent, id, selected, texts);
}

QTreeWidgetItem* ZQTreeWidgetQt::add_row(QTreeWidgetItem* parent, const ZQId& id, bool selected,
                                         const std::string* texts[])
{
    if (parent && parent->treeWidget() != this)
        return nullptr;
    QTreeWidgetItem* row = new QTreeWidgetItem();
    setup_row(parent, row, id, selected, texts);
    return row;
}

void ZQTreeWidgetQt::setup_row(QTreeWidgetItem* parent, QTreeWidgetItem* row, const ZQId& id, bool selected,
                               const std::string* texts[])
{
    // Restores the earlier state, so that a refill stays silent to its end.
    const QSignalBlocker blocker(this);
    // Id and texts go in before the row joins the tree: a detached row tells
    // the view nothing, which keeps a refill of many rows fast.
    row->setData(0, IdRole, QVariant(id.to_line()));
    const int columns = std::min(columnCount(), static_cast<int>(MaxColumns));
    for (int k = 0; k < columns; ++k)
        put_text(row, k, *texts[k], true);
    if (parent)
        parent->addChild(row);
    else
        addTopLevelItem(row);
    const bool expand = m_expanded.contains(id);
    if (m_refilling) {
        if (selected)
            m_pendingSelected.push_back(row);
        if (expand)
            m_pendingExpanded.push_back(row);
        return;
    }
    if (selected) {
        row->setSelected(true);
        if (!currentItem())
            selectionModel()->setCurrentIndex(indexFromItem(row), QItemSelectionModel::NoUpdate);
    }
    if (expand)
        row->setExpanded(true);
}

void ZQTreeWidgetQt::apply_pending_rows()
{
    if (m_pendingSelected.empty() && m_pendingExpanded.empty())
        return;
    // When the screen took rows out during the refill, only rows still in
    // the tree may be touched.
    const bool check = m_rowsRemoved;
    m_rowsRemoved = false;
    std::unordered_set<QTreeWidgetItem*> present;
    if (check) {
        std::unordered_set<QTreeWidgetItem*> pending(m_pendingSelected.begin(), m_pendingSelected.end());
        pending.insert(m_pendingExpanded.begin(), m_pendingExpanded.end());
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (pending.count(*it))
                present.insert(*it);
    }
    for (QTreeWidgetItem* row : m_pendingExpanded)
        if (!check || present.count(row))
            row->setExpanded(true);
    QItemSelection selection;
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItem* row : m_pendingSelected) {
        if (check && !present.count(row))
            continue;
        const QModelIndex index = indexFromItem(row);
        selection.select(index, index);
        if (!first)
            first = row;
    }
    m_pendingSelected.clear();
    m_pendingExpanded.clear();
    if (!selection.isEmpty())
        selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (first && !currentItem())
        selectionModel()->setCurrentIndex(indexFromItem(first), QItemSelectionModel::NoUpdate);
}

void ZQTreeWidgetQt::set_column_text(QTreeWidgetItem* row, int column, const std::string& text)
{
    if (row)
        put_text(row, column, text, false);
}

void ZQTreeWidgetQt::put_text(QTreeWidgetItem* row, int column, const std::string& text, bool fresh)
{
    if (tree_is_picture(text)) {
        row->setIcon(column, ZQIconQt::icon(text));
        if (!fresh)
            row->setText(column, QString());
        return;
    }
    // A new row has no picture to take away.
    if (!fresh && !row->data(column, Qt::DecorationRole).isNull())
        row->setIcon(column, QIcon());
    row->setText(column, tree_qstring(text));
}

int ZQTreeWidgetQt::fill_list(const ZQIdString& names)
{
    ZQ_CHECK(begin_refill());
    const std::string empty;
    for (int i = 0; i < names.count(); ++i) {
        const std::string name = names.name_at(i);
        const std::string* texts[MaxColumns] = {&name, &empty, &empty, &empty, &empty,
                                                &empty, &empty, &empty, &empty};
        const ZQId& id = names.id_at(i);
        add_row(nullptr, id, m_selected.contains(id), texts);
    }
    ZQ_CHECK(end_refill());
    return ZQErrC_ok;
}

int ZQTreeWidgetQt::begin_refill()
{
    blockSignals(true);
    if (horizontalScrollBar())
        m_hScroll = horizontalScrollBar()->value();
    if (verticalScrollBar())
        m_vScroll = verticalScrollBar()->value();
    if (isSortingEnabled()) {
        m_sortColumn = sortColumn();
        m_sortOrder = static_cast<int>(header()->sortIndicatorOrder());
    }
    const int last = columnCount() - 1;
    for (int i = 0; i < last; ++i)
        header()->setSectionResizeMode(i, QHeaderView::Interactive);
    if (last >= 0)
        header()->setSectionResizeMode(last, QHeaderView::Stretch);
    updateGeometry();
    clear();
    m_lastTicked = nullptr;
    m_prevTicked = nullptr;
    m_pendingSelected.clear();
    m_pendingExpanded.clear();
    m_rowsRemoved = false;
    if (!m_refilling) {
        m_refilling = true;
        m_updatesWere = updatesEnabled();
        setUpdatesEnabled(false);
        m_sortingWas = isSortingEnabled();
        if (m_sortingWas)
            setSortingEnabled(false);
    }
    return ZQErrC_ok;
}

int ZQTreeWidgetQt::end_refill()
{
    const bool refilling = m_refilling;
    bool sorting = isSortingEnabled();
    if (refilling) {
        m_refilling = false;
        apply_pending_rows();
        sorting = m_sortingWas;
    }
    try {
        const int status = update_size();
        if (error_is_failure(status)) {
            finish_refill(refilling);
            return error_add_context(ZQ_HERE);
        }
    } catch (const ZQErrDetails& caught) {
        finish_refill(refilling);
        error_add_context(ZQ_HERE);
        error_rethrow(caught);
    }
    if (sorting) {
        if (refilling) {
            // Turning sorting back on sorts by the header's indicator.
            header()->setSortIndicator(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
            setSortingEnabled(true);
        } else {
            sortByColumn(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
        }
    }
    // The scroll ranges follow the new rows only once they are laid out.
    executeDelayedItemsLayout();
    if (horizontalScrollBar())
        horizontalScrollBar()->setValue(m_hScroll);
    if (verticalScrollBar())
        verticalScrollBar()->setValue(m_vScroll);
    prune_ticks();
    finish_refill(refilling);
    return ZQErrC_ok;
}

void ZQTreeWidgetQt::prune_ticks()
{
    if (m_ticked.size() == 0)
        return;
    // The top-level rows' ids by number: thousands of rows, a few ticks.
    std::unordered_multimap<int, ZQId> tops;
    const int n = topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        const ZQId id = item_id(topLevelItem(i));
        tops.emplace(id.m_id, id);
    }
    for (int i = m_ticked.size(); i-- > 0;) {
        const ZQId tick = m_ticked.at(i);
        bool carried = false;
        const auto range = tops.equal_range(tick.m_id);
        for (auto it = range.first; it != range.second && !carried; ++it)
            carried = it->second.matches(tick);
        if (!carried)
            m_ticked.remove(tick);
    }
}

void ZQTreeWidgetQt::finish_refill(bool refilling)
{
    if (refilling) {
        if (m_sortingWas && !isSortingEnabled()) {
            header()->setSortIndicator(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
            setSortingEnabled(true);
        }
        setUpdatesEnabled(m_updatesWere);
        m_sortingWas = false;
        m_updatesWere = true;
    }
    blockSignals(false);
}

QTreeWidgetItem* ZQTreeWidgetQt::find_item(const ZQId& id) const
{
    for (QTreeWidgetItemIterator it(const_cast<ZQTreeWidgetQt*>(this)); *it; ++it)
        if (item_id(*it).matches(id))
            return *it;
    return nullptr;
}

ZQId ZQTreeWidgetQt::item_id(const QTreeWidgetItem* row)
{
    if (!row)
        return ZQId(0, 0, 0);
    const QVariant v = row->data(0, IdRole);
    if (v.userType() != QMetaType::QLine)
        return ZQId(0, 0, 0);
    return ZQId(v.toLine());
}

ZQIdList ZQTreeWidgetQt::top_level_ids() const
{
    ZQIdList out;
    // Adding skips an id already there (the wildcard rule).
    const int n = topLevelItemCount();
    for (int i = 0; i < n; ++i)
        out.add(item_id(topLevelItem(i)));
    return out;
}

QList<QTreeWidgetItem*> ZQTreeWidgetQt::all_items() const
{
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(const_cast<ZQTreeWidgetQt*>(this)); *it; ++it)
        out.append(*it);
    return out;
}

void ZQTreeWidgetQt::set_expanded(const ZQId& id, bool expanded)
{
    if (expanded)
        m_expanded.add(id);
    else
        m_expanded.remove(id);
}

void ZQTreeWidgetQt::clear_selection()
{
    {
        const QSignalBlocker blocker(this);
        clearSelection();
    }
    m_selected.clear();
    m_prevSelected.clear();
}

int ZQTreeWidgetQt::content_height()
{
    return content_height_up_to(-1);
}

int ZQTreeWidgetQt::content_height_up_to(int limit)
{
    int height = 5;
    const int n = topLevelItemCount();
    int last = 0;
    for (int i = 0; i < n; ++i) {
        last = subtree_height(topLevelItem(i));
        height += last;
        if (limit >= 0 && height > limit)
            return height;
    }
    // The last row's height stands in for the header's.
    if (n > 0 && !header()->isHidden())
        height += last;
    return height;
}

int ZQTreeWidgetQt::subtree_height(QTreeWidgetItem* row)
{
    if (!row)
        return 0;
    // The height of the row as drawn; 0 for a hidden row or one inside a
    // collapsed row, whose children are then not asked either. (The row's
    // rectangle would give the same, but finding it walks the rows above.)
    int height = rowHeight(indexFromItem(row));
    if (height <= 0 || !row->isExpanded())
        return height > 0 ? height : 0;
    const int n = row->childCount();
    for (int i = 0; i < n; ++i)
        height += subtree_height(row->child(i));
    return height;
}

void ZQTreeWidgetQt::fit_heights(int extra, int& minHeight, int& maxHeight, bool& scroll)
{
    minHeight = minimumHeight();
    maxHeight = maximumHeight();
    // The rules compare the contents with the list's height, or cut them at
    // their largest height: beyond that the rows need not be measured.
    const int limit = (m_colSpec.resizes_height() ? m_colSpec.max_height() : height()) - extra;
    m_colSpec.fit_height(height(), content_height_up_to(std::max(limit, 0)), extra, minHeight, maxHeight, scroll);
}

int ZQTreeWidgetQt::update_size()
{
    if (m_modeColumn >= 0) {
        if (ZQColumnDetails* rule = m_colSpec.column(m_modeColumn))
            rule->m_hidden = m_mode == 0;
    }

    int minHeight = 0;
    int maxHeight = 0;
    bool vScroll = false;
    const int hBarHeight = horizontalScrollBar() ? horizontalScrollBar()->sizeHint().height() : 0;
    fit_heights(hBarHeight + 5, minHeight, maxHeight, vScroll);

    const int columns = columnCount();
    std::vector<int> actual(static_cast<size_t>(columns));
    std::vector<int> wanted(static_cast<size_t>(columns));
    QTreeWidgetItem* head = headerItem();
    const bool headerShown = head && !header()->isHidden();
    for (int i = 0; i < columns; ++i) {
        actual[static_cast<size_t>(i)] = columnWidth(i);
        // Only a column that follows its contents needs them measured.
        const ZQColumnDetails* rule = m_colSpec.column(i);
        const bool resizes = rule ? (rule->m_resize && !rule->m_hidden) : m_colSpec.mode() == 1;
        if (!resizes)
            continue;
        int want = sizeHintForColumn(i);
        if (headerShown) {
            const QFontMetrics metrics(head->font(i));
            want = std::max(want, metrics.horizontalAdvance(head->text(i)) + 10);
        }
        wanted[static_cast<size_t>(i)] = want;
    }
    std::vector<int> widths;
    int minWidth = 0;
    int maxWidth = 0;
    bool hScroll = false;
    const int vBarWidth = verticalScrollBar() ? verticalScrollBar()->sizeHint().width() : 0;
    ZQ_CHECK(m_colSpec.fit_columns(width(), vBarWidth + 5, true, actual, wanted, widths, minWidth, maxWidth,
                                   hScroll));
    if (!hScroll) {
        fit_heights(5, minHeight, maxHeight, vScroll);
        if (!vScroll)
            ZQ_CHECK(m_colSpec.fit_columns(width(), 5, true, actual, wanted, widths, minWidth, maxWidth, hScroll));
    }
    if (QWidget* top = window()) {
        if (maxWidth > top->width())
            maxWidth = top->width();
    }
    setMinimumWidth(minWidth);
    setMaximumWidth(maxWidth);
    setMinimumHeight(minHeight);
    setMaximumHeight(maxHeight);
    for (int i = 0; i < columns && i < static_cast<int>(widths.size()); ++i) {
        const int w = widths[static_cast<size_t>(i)];
        setColumnWidth(i, w);
        setColumnHidden(i, w == 0);
    }
    return ZQErrC_ok;
}

void ZQTreeWidgetQt::set_row_menu(bool deleteOption, bool editOption, bool ellipsisOption)
{
    m_listMenu.set_options(deleteOption, editOption, ellipsisOption);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ZQTreeWidgetQt::context_requested);
    connect(&m_listMenu, &ZQListMenuQt::menu_item, this, &ZQTreeWidgetQt::menu_item);
}

void ZQTreeWidgetQt::context_requested(QPoint pos)
{
    clearSelection();
    QTreeWidgetItem* row = itemAt(pos);
    if (!row)
        return;
    row->setSelected(true);
    collect_selection();
    // The point is in the viewport's coordinates, as the view reports it.
    m_listMenu.show_context_menu(viewport(), pos);
}

void ZQTreeWidgetQt::collect_selection()
{
    m_prevSelected = m_selected;
    m_selected.clear();
    const QList<QTreeWidgetItem*> rows = selectedItems();
    const bool tick = m_mode != 0 && rows.size() > 1;
    for (QTreeWidgetItem* row : rows) {
        const ZQId id = item_id(row);
        m_selected.add(id);
        if (tick)
            m_ticked.add(id);
    }
}

void ZQTreeWidgetQt::item_activated(QTreeWidgetItem* item)
{
    if (item)
        emit idActivated(item_id(item));
}

void ZQTreeWidgetQt::item_expanded(QTreeWidgetItem* item)
{
    if (item)
        m_expanded.add(item_id(item));
}

void ZQTreeWidgetQt::item_collapsed(QTreeWidgetItem* item)
{
    if (item)
        m_expanded.remove(item_id(item));
}

void ZQTreeWidgetQt::delete_pressed()
{
    emit delete_item();
}

void ZQTreeWidgetQt::edit_pressed()
{
    emit edit_item();
}

void ZQTreeWidgetQt::ellipsis_pressed()
{
    emit ellipsis_item();
}

} // namespace ZQTarvel

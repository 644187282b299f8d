/*
 * Shows rows that carry ids and keeps selection, expansion and ticks as lists of ids, so that
 * these outlive the rows when the list is filled anew. A refill runs from begin_refill over the
 * add calls to end_refill: in between, signals, drawing and sorting are off and rows to select or
 * expand queue up; the end applies them, fits the sizes, sorts, scrolls back and drops ticks
 * without a row. Presses and keys meet in item_clicked, which changes ticks or collects the
 * selection and reports it. The CSV export walks the same rows into a file.
 */
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibObject/container/ZQIdString.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibCore/textstr/ZQText.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ZQTarvel {

namespace {

// A leading colon is how Qt writes the path of a built-in resource. The search for ".png" is exact
// in case, so a text such as ":a.PNG" is shown as text.
bool tree_is_picture(const std::string& text)
{
    return !text.empty() && text[0] == ':' && text.find(".png") != std::string::npos;
}

// The ticks by id number, so that thousands of rows ask thousands of ticks
// in one pass each.
class TickIndex
{
public:
    explicit TickIndex(const ZQIdList& ticks)
    {
        for (const ZQId& e : ticks)
            m_byNumber.emplace(e.m_id, e);
    }
    bool contains(const ZQId& id) const
    {
        // The number narrows the search and matches() decides, because several ids may share a
        // number and differ in sequence or group.
        const auto range = m_byNumber.equal_range(id.m_id);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.matches(id))
                return true;
        return false;
    }
    void add(const ZQId& id) { m_byNumber.emplace(id.m_id, id); }

private:
    std::unordered_multimap<int, ZQId> m_byNumber;
};

// Tick pictures all have one size, so a change of many needs no signal per
// row (each one costs the view a pass): one repaint at the end does.
class IconBatch
{
public:
    // The earlier state is kept, so that a batch inside a stretch that is already silent does not
    // switch the model's signals back on.
    explicit IconBatch(QTreeWidget& tree) : m_tree(tree), m_was(tree.model()->blockSignals(true)) {}
    ~IconBatch()
    {
        m_tree.model()->blockSignals(m_was);
        m_tree.viewport()->update();
    }

private:
    QTreeWidget& m_tree;
    bool m_was;
};

bool tree_selectable(const QTreeWidgetItem* row)
{
    return row && (row->flags() & Qt::ItemIsSelectable);
}

// Most texts are plain ASCII, which Latin-1 reads alike and faster.
bool tree_is_ascii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

} // namespace

QString ZQTreeWidgetQt::cell_qstring(const std::string& text)
{
    if (!tree_is_ascii(text))
        return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

bool ZQTreeWidgetQt::cell_text_is(const QString& shown, const std::string& text)
{
    // Up to the first byte above 0x7F, UTF-8 and the shown text go one for one.
    const int n = static_cast<int>(text.size());
    const QChar* chars = shown.constData();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
        // From the first multi-byte character on, byte and QChar positions drift apart, so
        // comparing index by index no longer works and the whole text is decoded.
        if (c > 0x7F)
            return shown == QString::fromUtf8(text.data(), n);
        if (i >= shown.size() || chars[i].unicode() != c)
            return false;
    }
    // Catches a shown text that merely begins with the wanted one: "Abc" against "Ab" passes the
    // loop and fails here with 3 against 2.
    return shown.size() == n;
}

ZQTreeWidgetQt::ZQTreeWidgetQt(QWidget* parent)
    : QTreeWidget(parent), ZQGestureHandlerQt(0, this), m_colSpec(0, -1)
{
    m_scrollTimer.setSingleShot(true);
    // These slots hang on the tree's own signals, so blockSignals on the tree silences them as
    // well: expanding or selecting rows during a refill does not run them.
    connect(this, &QTreeWidget::itemActivated, this, &ZQTreeWidgetQt::item_activated);
    connect(this, &QTreeWidget::itemExpanded, this, &ZQTreeWidgetQt::item_expanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &ZQTreeWidgetQt::item_collapsed);
    // The view updates its selection before it reports the press, which is why item_clicked can
    // already count the selected rows.
    connect(this, &QTreeWidget::itemPressed, this, &ZQTreeWidgetQt::item_clicked);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ZQTreeWidgetQt::selection_changed);
    grabGesture(Qt::PanGesture);
    m_colSpec.set_size_rules(ZQFlags<ZQSizeRule>(), minimumWidth(), maximumWidth(), minimumHeight(), maximumHeight());
    setColumnWidth(0, 20);
    // A column's wanted width comes from the rows in view and this many
    // around them; Qt's 1000 made the measuring a third of a refill of
    // 20,000 rows in nine columns.
    header()->setResizeContentsPrecision(ContentsPrecision);
    // A row taken out during a refill may be one waiting to be selected.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this]() {
        // The model's signal arrives although the tree's own signals are blocked. Outside a refill
        // no row waits in the pending lists, so a removal needs no note.
        if (m_refilling)
            m_rowsRemoved = true;
    });
}

ZQTreeWidgetQt::~ZQTreeWidgetQt()
{
    // Rows still waiting to be joined belong to no tree, so Qt would not delete them along with
    // this one.
    qDeleteAll(m_pendingTops);
}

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
    // The array points at the arguments instead of copying them; that holds because add_row has
    // used the texts by the time it returns.
    const std::string* texts[MaxColumns] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8};
    // The selection comes from m_selected, so a row added again under an id that was selected
    // comes back selected. The add_..._selected variants take the caller's word instead.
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

QTreeWidgetItem* ZQTreeWidgetQt::add_filled_item(QTreeWidgetItem* row, const ZQId& id)
{
    // Only a free row is taken, since a row already in a tree or under a parent has an owner.
    // After a null result the caller still owns the row; otherwise it belongs to the tree, even
    // while it waits in m_pendingTops.
    if (!row || row->treeWidget() || row->parent())
        return nullptr;
    setup_row(nullptr, row, id, m_selected.contains(id), nullptr);
    return row;
}

void ZQTreeWidgetQt::join_filled_items()
{
    if (m_pendingTops.isEmpty())
        return;
    // The waiting list is emptied before the insertion, so that code running during
    // addTopLevelItems finds nothing left to join a second time.
    const QList<QTreeWidgetItem*> rows = std::move(m_pendingTops);
    m_pendingTops.clear();
    const QSignalBlocker blocker(this);
    addTopLevelItems(rows);
}

QTreeWidgetItem* ZQTreeWidgetQt::add_row(QTreeWidgetItem* parent, const ZQId& id, bool selected,
                                         const std::string* texts[])
{
    // A parent outside this tree gets no child and the caller gets null. During a refill this
    // includes a top-level row from add_filled_item, which has no tree until join_filled_items has
    // run.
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
    // No texts: the caller filled the row.
    const int columns = texts ? std::min(columnCount(), static_cast<int>(MaxColumns)) : 0;
    for (int k = 0; k < columns; ++k)
        put_text(row, k, *texts[k], true);
    // The tick goes in after the texts, because a picture path in the same column would otherwise
    // replace it.
    if (m_modeColumn >= 0 && tree_selectable(row))
        update_tick_icon(row, id);
    if (parent)
        parent->addChild(row);
    else if (!texts && m_refilling)
        // Rows the caller filled join in one insertion at the refill's end:
        // each alone is a round of the model's signals through the view.
        m_pendingTops.append(row);
    else
        addTopLevelItem(row);
    const bool expand = m_expanded.contains(id);
    // A row waiting in m_pendingTops has no model index yet and could be neither selected nor
    // expanded now. All rows of a refill therefore queue here, and apply_pending_rows treats them
    // together.
    if (m_refilling) {
        if (selected)
            m_pendingSelected.push_back(row);
        if (expand)
            m_pendingExpanded.push_back(row);
        return;
    }
    if (selected) {
        row->setSelected(true);
        // NoUpdate makes the row current without changing the selection. A current row that exists
        // already is kept, so of several selected rows added one by one the first stays current.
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
    // A removed row may have been deleted, so its pointer is used as a mere value until a walk
    // over the live tree has met it. Touching the row before that could read freed memory.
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
    // The rows are gathered into one selection and applied in one call, which costs the view a
    // single change instead of one for each row.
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
    // The gathered ranges hold just the index in column 0; the Rows flag widens each of them to
    // its whole row.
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
    // A cell shows either a picture or a text. When an existing cell changes from one kind to the
    // other, the old content has to be taken out, or both would appear side by side.
    if (tree_is_picture(text)) {
        row->setIcon(column, ZQIconQt::icon(text));
        if (!fresh)
            row->setText(column, QString());
        return;
    }
    // A new row has no picture to take away.
    if (!fresh && !row->data(column, Qt::DecorationRole).isNull())
        row->setIcon(column, QIcon());
    row->setText(column, cell_qstring(text));
}

int ZQTreeWidgetQt::fill_list(const ZQIdString& names)
{
    ZQ_CHECK(begin_refill());
    const std::string empty;
    for (int i = 0; i < names.count(); ++i) {
        const std::string name = names.name_at(i);
        // The name fills column 0 and the other entries share one empty string. They cannot be
        // null, since setup_row dereferences an entry for each column it fills.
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
    return start_refill(true);
}

// Keeps the rows, where begin_refill deletes them; this suits rows that rows_of_shape has found to
// fit and that are then given new texts. Selection, tick range and pending lists start afresh in
// both cases.
int ZQTreeWidgetQt::begin_refill_in_place()
{
    return start_refill(false);
}

// Collects the rows in pre-order if the tree has exactly the wanted shape, so that entry k of the
// shape belongs to rows[k]. After false, rows may hold the part walked so far and is of no use.
bool ZQTreeWidgetQt::rows_of_shape(const std::vector<RowShape>& shape, std::vector<QTreeWidgetItem*>& rows) const
{
    rows.clear();
    rows.reserve(shape.size());
    // The flags of a plain new item are the yardstick. A row whose flags were changed, or which
    // was hidden, would not look like a fresh one after a refill in place, so it rules out reuse.
    static const Qt::ItemFlags freshFlags = QTreeWidgetItem().flags();
    // Ids and child counts in pre-order fix the whole tree.
    size_t next = 0;
    for (QTreeWidgetItemIterator it(const_cast<ZQTreeWidgetQt*>(this)); *it; ++it) {
        QTreeWidgetItem* row = *it;
        if (next >= shape.size())
            return false;
        // For example, A with 2 children followed by B and C with none describes a single tree: A
        // above B and C. With the counts equal at each step, no parent needs to be compared.
        const RowShape& wanted = shape[next++];
        if (row->childCount() != wanted.children || item_id(row) != wanted.id || row->flags() != freshFlags
            || row->isHidden())
            return false;
        rows.push_back(row);
    }
    // Fewer rows than wanted end the walk early: with three entries and two rows, next is 2 and
    // the shape does not fit.
    return next == shape.size();
}

int ZQTreeWidgetQt::start_refill(bool clearRows)
{
    // The block spans several calls up to finish_refill, so a scoped blocker cannot do it. The
    // scoped ones used in between put back this blocked state when they end.
    blockSignals(true);
    // The positions are read before the rows go, since an emptied list pulls its scroll bars back
    // to the start.
    if (horizontalScrollBar())
        m_hScroll = horizontalScrollBar()->value();
    if (verticalScrollBar())
        m_vScroll = verticalScrollBar()->value();
    // When a refill is started again before its end, sorting is already off and the column and
    // order noted the first time stay.
    if (isSortingEnabled()) {
        m_sortColumn = sortColumn();
        m_sortOrder = static_cast<int>(header()->sortIndicatorOrder());
    }
    // Interactive columns take the widths that update_size sets, while a stretched one cannot be
    // resized by the program and fills what the others leave. A single column is the last one and
    // stretches; without columns neither step runs.
    const int last = columnCount() - 1;
    for (int i = 0; i < last; ++i)
        header()->setSectionResizeMode(i, QHeaderView::Interactive);
    if (last >= 0)
        header()->setSectionResizeMode(last, QHeaderView::Stretch);
    updateGeometry();
    // Drawing stops before the selection is dropped: a shown view would
    // otherwise find where each row that was selected lies, measuring every
    // row from the top of the view down to it (100 ms for 100 rows selected
    // among 5,000 just laid out), only to repaint what the refill repaints
    // anyway.
    if (!m_refilling) {
        // The first start alone records the drawing and sorting states. A second start before
        // end_refill would save the switched-off values, and finish_refill would then leave both
        // off for good.
        m_refilling = true;
        m_updatesWere = updatesEnabled();
        setUpdatesEnabled(false);
        m_sortingWas = isSortingEnabled();
        if (m_sortingWas)
            setSortingEnabled(false);
    }
    // Rows of a refill left unfinished go as its other rows go.
    join_filled_items();
    if (clearRows)
        clear();
    else
        // As clear() leaves them. Not reset(): the rows learn that they are
        // no longer selected only from the model's signals (the tree's own
        // stay blocked).
        selectionModel()->clear();
    // After clear() these pointers would name deleted rows, so a tick range has to begin anew
    // after each start.
    m_lastTicked = nullptr;
    m_prevTicked = nullptr;
    m_pendingSelected.clear();
    m_pendingExpanded.clear();
    // Removals up to here concern rows of the past; from now on one can hit a row in the pending
    // lists.
    m_rowsRemoved = false;
    return ZQErrC_ok;
}

int ZQTreeWidgetQt::end_refill()
{
    const bool refilling = m_refilling;
    bool sorting = isSortingEnabled();
    if (refilling) {
        m_refilling = false;
        // The order is fixed: apply_pending_rows asks for the indexes of the waiting rows, and
        // they have none until they have joined the tree.
        join_filled_items();
        apply_pending_rows();
        sorting = m_sortingWas;
    }
    // A refill keeps its measures for the next; they serve that one only
    // when its rows are the same and so is the view.
    const std::vector<int> key = measure_key();
    if (!refilling || !m_rowsUnchanged || key != m_measureKey) {
        m_columnWidths.clear();
        m_heightsUpTo.clear();
    }
    m_measureKey = key;
    // kept_measure uses its maps just while this is set. Calls of update_size from elsewhere, such
    // as a change of mode, therefore measure anew and leave nothing behind for the next refill.
    m_measuring = refilling;
    m_rowsUnchanged = false;
    // Both ways of failing, a status and an exception, must pass through finish_refill; otherwise
    // the list would stay frozen, with its signals blocked and its sorting off.
    try {
        const int status = update_size();
        m_measuring = false;
        if (error_is_failure(status)) {
            finish_refill(refilling);
            return error_add_context(ZQ_HERE);
        }
    } catch (const ZQErrDetails& caught) {
        m_measuring = false;
        finish_refill(refilling);
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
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
    // setValue clamps to the new range, so a list that has become shorter ends up at its bottom
    // instead of at a position that no longer exists.
    if (horizontalScrollBar())
        horizontalScrollBar()->setValue(m_hScroll);
    if (verticalScrollBar())
        verticalScrollBar()->setValue(m_vScroll);
    prune_ticks();
    // Drawing returns as the last step, so that the sorting, scrolling and tick pruning before it
    // are not seen one by one.
    finish_refill(refilling);
    return ZQErrC_ok;
}

void ZQTreeWidgetQt::prune_ticks()
{
    if (m_ticked.size() == 0)
        return;
    // The top-level rows' ids by number: thousands of rows, a few ticks.
    std::unordered_multimap<int, ZQId> tops;
    // Top-level rows alone keep a tick alive; a tick that matches nothing but a child row is
    // dropped at the end of the refill.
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
        // After a refill that went well, end_refill has turned sorting on already. This catches
        // the early exits, where it is still off.
        if (m_sortingWas && !isSortingEnabled()) {
            header()->setSortIndicator(m_sortColumn, static_cast<Qt::SortOrder>(m_sortOrder));
            setSortingEnabled(true);
        }
        // The recorded state is put back instead of plain true, so a list whose drawing was off
        // before the refill stays that way.
        setUpdatesEnabled(m_updatesWere);
        m_sortingWas = false;
        m_updatesWere = true;
    }
    blockSignals(false);
}

QTreeWidgetItem* ZQTreeWidgetQt::find_item(const ZQId& id) const
{
    // Visits rows in pre-order, those inside collapsed rows included, and returns the first match.
    // A miss costs a walk over the whole tree, which is why code handling many ids builds an index
    // by number instead.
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
    // A row that never received an id has no QLine under IdRole. It gets the same zero id as a
    // null row, so callers need no check of their own.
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
    // Just the note for later is changed: setup_row reads it when a row with this id is added. A
    // row already in the tree neither opens nor closes.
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
    // Clearing the view is not enough, because the next refill selects rows by m_selected and
    // would bring the old selection back.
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
        // Above the limit the result just says "too high" and is not the full height. Rows of 20
        // with a limit of 50 give 25, 45 and 65 and end there, however many follow; a negative
        // limit measures them all.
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
    // The results start from the present limits, so a value that fit_height leaves alone is set
    // again unchanged by update_size.
    minHeight = minimumHeight();
    maxHeight = maximumHeight();
    // The rules compare the contents with the list's height, or cut them at
    // their largest height: beyond that the rows need not be measured.
    const int limit = (m_colSpec.resizes_height() ? m_colSpec.max_height() : height()) - extra;
    // A list lower than extra would give a negative limit, which content_height_up_to takes as no
    // limit at all. With 0 the measuring ends after the first row instead.
    m_colSpec.fit_height(height(), measured_height_up_to(std::max(limit, 0)), extra, minHeight, maxHeight, scroll);
}

std::vector<int> ZQTreeWidgetQt::measure_key() const
{
    // The kept measures are reused only while this whole list of values is equal. Anything new
    // that influences a column's width or a row's height has to be added here, or a refill with
    // unchanged rows would reuse stale sizes.
    std::vector<int> key = {columnCount(),
                            isVisible() ? 1 : 0,
                            header()->isHidden() ? 1 : 0,
                            viewport()->width(),
                            viewport()->height(),
                            verticalScrollBar() ? verticalScrollBar()->value() : 0,
                            static_cast<int>(qHash(font().key())),
                            static_cast<int>(qHash(style()->objectName())),
                            iconSize().width(),
                            iconSize().height(),
                            indentation(),
                            uniformRowHeights() ? 1 : 0};
    for (int i = 0; i < columnCount(); ++i)
        key.push_back(isColumnHidden(i) ? 1 : 0);
    return key;
}

namespace {

// The kept measure while measures are kept, else a new one (then kept).
template <class F>
int kept_measure(bool keeping, std::map<int, int>& kept, int key, F&& measure)
{
    if (keeping) {
        const auto found = kept.find(key);
        if (found != kept.end())
            return found->second;
    }
    const int value = measure();
    if (keeping)
        kept[key] = value;
    return value;
}

} // namespace

int ZQTreeWidgetQt::measured_column_width(int column)
{
    // Finding this width means asking many cells for their size, so a refill with unchanged rows
    // takes the one kept under the column's number.
    return kept_measure(m_measuring, m_columnWidths, column, [&] { return sizeHintForColumn(column); });
}

int ZQTreeWidgetQt::measured_height_up_to(int limit)
{
    // The limit is the key because a measure may have stopped at it: what was found for 300 says
    // nothing reliable about 500.
    return kept_measure(m_measuring, m_heightsUpTo, limit, [&] { return content_height_up_to(limit); });
}

int ZQTreeWidgetQt::update_size()
{
    // The tick column is shown or hidden through its rule, which is read from m_mode here. Code
    // that changes the mode must therefore set it first and call this afterwards.
    if (m_modeColumn >= 0) {
        if (ZQColumnDetails* rule = m_colSpec.column(m_modeColumn))
            rule->m_hidden = m_mode == 0;
    }

    // Each scroll bar takes room that can make the other one necessary, so the first round allows
    // for both. If the columns fit without a horizontal bar, the heights are fitted again without
    // it, and if no vertical bar is needed then, the columns are too. With a vertical bar 15 wide,
    // the columns are first fitted with an extra of 20 and finally with 5.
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
        // A hidden column reads as 0 wide: one shown again (the tick column
        // on leaving single mode) starts from its rule's width.
        if (rule && !rule->m_hidden && !rule->m_resize && isColumnHidden(i))
            actual[static_cast<size_t>(i)] = rule->m_min > 0 ? rule->m_min : header()->defaultSectionSize();
        const bool resizes = rule ? (rule->m_resize && !rule->m_hidden) : m_colSpec.mode() == 1;
        // For a column that does not follow its contents, the wanted width stays 0 and the costly
        // measuring is skipped.
        if (!resizes)
            continue;
        int want = measured_column_width(i);
        if (headerShown) {
            const QFontMetrics metrics(head->font(i));
            // The title counts as well as the cells: cells needing 60 under a title 72 wide give a
            // column of 82.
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
        // The largest width is cut to that of the window, so that the columns cannot push the list
        // beyond it.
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
        // A width of 0 stands for a hidden column, and any other width shows the column again. The
        // next call then finds it hidden and starts from its rule's width.
        setColumnHidden(i, w == 0);
    }
    return ZQErrC_ok;
}

ZQListMenuQt& ZQTreeWidgetQt::list_menu()
{
    // The menu and its connections are made together at the first request, so each signal is
    // connected once, however often the menu is asked for.
    if (!m_listMenu) {
        m_listMenu.reset(new ZQListMenuQt);
        connect(m_listMenu.get(), &ZQListMenuQt::delete_selected, this, &ZQTreeWidgetQt::delete_pressed);
        connect(m_listMenu.get(), &ZQListMenuQt::edit_selected, this, &ZQTreeWidgetQt::edit_pressed);
        connect(m_listMenu.get(), &ZQListMenuQt::ellipsis_selected, this, &ZQTreeWidgetQt::ellipsis_pressed);
    }
    return *m_listMenu;
}

// Call this once for a list: each call adds its connections anew.
void ZQTreeWidgetQt::set_row_menu(ZQFlags<ZQRowMenu> menu)
{
    const bool deleteOption = menu.has(ZQRowMenu::Delete);
    const bool editOption = menu.has(ZQRowMenu::Edit);
    const bool ellipsisOption = menu.has(ZQRowMenu::Ellipsis);
    // This call also creates the menu if there is none yet, which is why m_listMenu can be used
    // directly further down.
    list_menu().set_options(deleteOption, editOption, ellipsisOption);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ZQTreeWidgetQt::context_requested);
    connect(m_listMenu.get(), &ZQListMenuQt::menu_item, this, &ZQTreeWidgetQt::menu_item);
}

void ZQTreeWidgetQt::context_requested(QPoint pos)
{
    clearSelection();
    QTreeWidgetItem* row = itemAt(pos);
    if (!row)
        return;
    row->setSelected(true);
    // The selection is collected before the menu opens, so that m_selected already names the row
    // when an entry of the menu is chosen.
    collect_selection();
    // The point is in the viewport's coordinates, as the view reports it.
    list_menu().show_context_menu(viewport(), pos);
}

void ZQTreeWidgetQt::collect_selection()
{
    m_prevSelected = m_selected;
    m_selected.clear();
    const QList<QTreeWidgetItem*> rows = selectedItems();
    // Selecting several rows in a tick mode also ticks them, while a single one is just selected,
    // so a row can be looked at without ticking it. Ticks are added here and not taken away: a row
    // that leaves the selection keeps its tick.
    const bool tick = m_mode != 0 && rows.size() > 1;
    for (QTreeWidgetItem* row : rows) {
        const ZQId id = item_id(row);
        m_selected.add(id);
        if (tick)
            m_ticked.add(id);
    }
}

void ZQTreeWidgetQt::set_mode(int mode, int modeColumn)
{
    m_mode = mode;
    m_modeColumn = modeColumn;
    m_allTicked = false;
    m_lastTicked = nullptr;
    m_prevTicked = nullptr;
    // Without a tick mode there are no ticks to keep. A change between modes 1 and 2 leaves the
    // list as it is, and update_tick_icons below draws it with the new pictures.
    if (mode == 0)
        m_ticked.clear();
    error_show(update_size(), ZQSevSerious);
    update_tick_icons();
    update_select_buttons();
}

void ZQTreeWidgetQt::set_arrow_selects(bool arrowSelects)
{
    m_arrowSelects = arrowSelects;
}

const QIcon& ZQTreeWidgetQt::tick_picture(bool ticked)
{
    // Made once per mode: rows ask for them by the thousand.
    if (m_pictureMode != m_mode) {
        m_pictureMode = m_mode;
        const bool check = m_mode == 2;
        m_tickOn = ZQIconQt::icon(QString(check ? ":/LibGui/images/32/CheckOn.png" : ":/LibGui/images/32/SelectOn.png"));
        m_tickOff =
            ZQIconQt::icon(QString(check ? ":/LibGui/images/32/CheckOff.png" : ":/LibGui/images/32/SelectOff.png"));
    }
    // The result refers to a member that is overwritten at the first request after a change of
    // mode, so it is for use at once and not for keeping.
    return ticked ? m_tickOn : m_tickOff;
}

void ZQTreeWidgetQt::update_tick_icon(QTreeWidgetItem* row, const ZQId& id)
{
    if (!row || m_modeColumn < 0 || m_modeColumn >= columnCount())
        return;
    if (m_mode != 1 && m_mode != 2)
        return;
    row->setIcon(m_modeColumn, tick_picture(m_ticked.contains(id)));
}

void ZQTreeWidgetQt::update_tick_icons()
{
    // In mode 0 the pictures stay as they were, even if the ticks change. switch_to_multi and
    // set_mode draw them anew when a tick mode begins.
    if (m_modeColumn < 0 || m_modeColumn >= columnCount() || (m_mode != 1 && m_mode != 2))
        return;
    const TickIndex ticks(m_ticked);
    {
        const IconBatch batch(*this);
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (tree_selectable(*it))
                (*it)->setIcon(m_modeColumn, tick_picture(ticks.contains(item_id(*it))));
    }
}

int ZQTreeWidgetQt::add_select_buttons(ZQButtonBoxQt& bar)
{
    m_multiButton = bar.add_button(":/LibGui/images/32/MultiSelect.png", "Select multiple entries to work on.",
                                   ZQFlags<ZQButton>(), this, &ZQTreeWidgetQt::multiselect_pressed);
    m_cancelButton = bar.add_button(":/LibGui/images/32/SelectCancel.png", "Cancel multiple selection.",
                                    ZQFlags<ZQButton>(), this, &ZQTreeWidgetQt::selectcancel_pressed);
    m_selectAllButton = bar.add_button(":/LibGui/images/32/SelectAll.png", "Select all/none entries.",
                                       ZQFlags<ZQButton>(), this, &ZQTreeWidgetQt::selectall_pressed);
    // The new buttons get their visibility from the current mode right away, since the mode may
    // have been set before the bar was filled.
    update_select_buttons();
    return ZQErrC_ok;
}

void ZQTreeWidgetQt::update_select_buttons()
{
    // The buttons are null until add_select_buttons has run, and a list without them can still
    // tick, so each one is checked.
    if (m_multiButton)
        m_multiButton->setVisible(m_mode == 0);
    if (m_selectAllButton) {
        m_selectAllButton->setVisible(m_mode == 1);
        const char* picture = ":/LibGui/images/32/SelectAll.png";
        // This is the condition under which selectall_pressed treats the range between the last
        // two pressed rows instead of all rows. The two must change together, or the picture would
        // promise something else than the button does.
        if (m_prevTicked && m_lastTicked && m_ticked.size() > 1)
            picture = ":/LibGui/images/32/SelectMid.png";
        else if (m_allTicked)
            picture = ":/LibGui/images/32/SelectNone.png";
        m_selectAllButton->setIcon(ZQIconQt::icon(QString(picture)));
    }
    if (m_cancelButton)
        m_cancelButton->setVisible(m_mode == 1);
}

void ZQTreeWidgetQt::switch_to_multi()
{
    // The mode comes first, because update_size shows the tick column by it and tick_picture
    // chooses the pictures by it.
    m_mode = 1;
    error_show(update_size(), ZQSevSerious);
    update_tick_icons();
    update_select_buttons();
    emit mode_changed();
}

std::vector<QTreeWidgetItem*> ZQTreeWidgetQt::selectable_rows() const
{
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(const_cast<ZQTreeWidgetQt*>(this)); *it; ++it)
        if (tree_selectable(*it))
            rows.push_back(*it);
    return rows;
}

void ZQTreeWidgetQt::tick_rows(const std::vector<QTreeWidgetItem*>& rows, bool ticked)
{
    if (ticked) {
        TickIndex ticks(m_ticked);
        for (QTreeWidgetItem* row : rows) {
            const ZQId id = item_id(row);
            // The index grows along with the list, so that two rows with the same id add one tick.
            // It also stands in for a search through m_ticked for each row.
            if (!ticks.contains(id)) {
                ticks.add(id);
                m_ticked.append(id);
            }
        }
    } else {
        // A row's negative sequence or group unticks every id of its number.
        std::unordered_multimap<int, ZQId> gone;
        for (QTreeWidgetItem* row : rows) {
            const ZQId id = item_id(row);
            gone.emplace(id.m_id, id);
        }
        // The ticks to keep go into a new list in one pass, instead of one removal from m_ticked
        // for each row.
        ZQIdList kept;
        for (const ZQId& e : m_ticked) {
            bool drop = false;
            // A row with number 7, sequence -1 and group 2 drops the ticks of number 7 in group 2
            // whatever their sequence, and keeps one in group 3.
            const auto range = gone.equal_range(e.m_id);
            for (auto it = range.first; it != range.second && !drop; ++it)
                drop = (it->second.m_seq < 0 || it->second.m_seq == e.m_seq)
                       && (it->second.m_group < 0 || it->second.m_group == e.m_group);
            if (!drop)
                kept.append(e);
        }
        m_ticked = kept;
    }
    // The ids have been updated by now; just the drawing is left out where no tick column can show
    // them.
    if (m_modeColumn < 0 || m_modeColumn >= columnCount() || (m_mode != 1 && m_mode != 2))
        return;
    const QIcon& picture = tick_picture(ticked);
    const IconBatch batch(*this);
    for (QTreeWidgetItem* row : rows)
        row->setIcon(m_modeColumn, picture);
}

// The two ends may come in either order, as the first one met opens the range and the other closes
// it, both included. Among rows A to E, from D to B gives B, C and D. The range follows the tree's
// order and takes in rows inside collapsed ones.
void ZQTreeWidgetQt::tick_range(QTreeWidgetItem* from, QTreeWidgetItem* to, bool ticked)
{
    std::vector<QTreeWidgetItem*> rows;
    bool inside = false;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* row = *it;
        const bool end = row == from || row == to;
        if (end || inside)
            rows.push_back(row);
        // With both ends the same row, nothing is opened: that row is taken alone and the walk
        // stops.
        if (end && from != to)
            inside = !inside;
        if (end && (from == to || !inside))
            break;
    }
    tick_rows(rows, ticked);
}

void ZQTreeWidgetQt::item_clicked(QTreeWidgetItem* row, int column)
{
    // The mark of a key is used up by the first press that follows, so that later changes of the
    // selection are not taken for key presses.
    m_keySelection = false;
    if (!row)
        return;
    const ZQId id = item_id(row);
    const bool several = selectedItems().size() > 1;
    if (m_modeColumn >= 0 && several) {
        // The switch must come before collect_selection, which ticks the selected rows only
        // outside mode 0.
        if (m_mode == 0)
            switch_to_multi();
        collect_selection();
        update_tick_icons();
        emit tick_changed();
        emit id_ticked(id, m_ticked.contains(id));
        update_select_buttons();
        return;
    }
    if (m_modeColumn >= 0 && column == m_modeColumn && m_mode != 0) {
        if (!tree_selectable(row))
            return;
        const bool ticked = !m_ticked.contains(id);
        if (ticked)
            m_ticked.add(id);
        else
            m_ticked.remove(id);
        update_tick_icon(row, id);
        // With Shift, the new state of this row spreads back to the row pressed before. If row 2
        // was ticked last and row 5 is now ticked with Shift, rows 2 to 5 all end up ticked.
        if ((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && m_lastTicked)
            tick_range(row, m_lastTicked, ticked);
        // This shift waits until after tick_range, which needs the previous row as its other end.
        // The pair then marks the range for selectall_pressed.
        m_prevTicked = m_lastTicked;
        m_lastTicked = row;
        emit tick_changed();
        emit id_ticked(id, ticked);
        // A single change ends the state of "all ticked", so the button for all rows goes back to
        // ticking them.
        m_allTicked = false;
        update_select_buttons();
        return;
    }
    collect_selection();
    emit idSelected();
    emit idColSelected(column);
    const int left = mapToGlobal(QPoint(0, 0)).x();
    const int x = QCursor::pos().x();
    // A press in the left half of the list selects without asking for the display. With the list
    // starting at 100 and 400 wide, a pointer at 250 stays silent and one at 350 emits. The
    // pointer is read for keys too, wherever it happens to be.
    if (x < left || x > left + width() / 2)
        emit displaySelected();
}

void ZQTreeWidgetQt::selection_changed()
{
    // A key marked this change in keyPressEvent, so it is handled like a press on the row, which
    // also takes the mark away.
    if (m_keySelection) {
        const QList<QTreeWidgetItem*> rows = selectedItems();
        if (!rows.isEmpty()) {
            item_clicked(rows.first(), 0);
            return;
        }
    }
    // A change without a press or a marked key, such as selecting everything from the keyboard,
    // counts only when all selectable rows are selected. The first one that is not ends the walk.
    int selected = 0;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (!tree_selectable(*it))
            continue;
        if (!(*it)->isSelected())
            return;
        ++selected;
    }
    // A list with one selectable row has it selected by any choice, so that is not taken as a wish
    // for several.
    if (selected < 2 || m_modeColumn < 0)
        return;
    if (m_mode == 0)
        switch_to_multi();
    collect_selection();
    update_tick_icons();
    emit tick_changed();
    update_select_buttons();
}

void ZQTreeWidgetQt::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) {
        if (QTreeWidgetItem* row = currentItem())
            item_clicked(row, 0);
        // Return ends here and is not passed to the base class, which could report the row as
        // activated on top of the press.
        event->accept();
        return;
    }
    // The page keys move the current row as the arrows do; their selection
    // must be a press too, or the owner's next refill puts the old row back.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The mark has to be set before the base class moves the current row, because
        // selection_changed runs inside that call.
        if (m_arrowSelects)
            m_keySelection = true;
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

void ZQTreeWidgetQt::multiselect_pressed()
{
    switch_to_multi();
}

void ZQTreeWidgetQt::selectcancel_pressed()
{
    m_mode = 0;
    // In mode 0 this draws nothing; the pictures are renewed from the emptied tick list when a
    // tick mode begins again.
    update_tick_icons();
    error_show(update_size(), ZQSevSerious);
    m_ticked.clear();
    m_allTicked = false;
    m_selected.clear();
    m_prevSelected.clear();
    {
        // Without the blocker, dropping the selection would run selection_changed in the middle of
        // the reset.
        const QSignalBlocker blocker(this);
        clearSelection();
    }
    m_selected.clear();
    m_prevSelected.clear();
    update_select_buttons();
    emit mode_changed();
}

void ZQTreeWidgetQt::selectall_pressed()
{
    if (m_lastTicked && m_prevTicked && m_ticked.size() > 1) {
        // The range takes over the state of the row pressed last: if that press removed its tick,
        // the whole range is unticked.
        tick_range(m_lastTicked, m_prevTicked, m_ticked.contains(item_id(m_lastTicked)));
        // The range is used up, so the next press of the button acts on all rows, and
        // update_select_buttons changes the picture to match.
        m_lastTicked = nullptr;
        m_prevTicked = nullptr;
    } else {
        tick_rows(selectable_rows(), !m_allTicked);
        m_allTicked = !m_allTicked;
    }
    update_select_buttons();
    emit tick_changed();
}

int ZQTreeWidgetQt::item_depth(const QTreeWidgetItem* row)
{
    if (!row)
        return 0;
    // A row without children has depth 1, and one with children is one deeper than the deepest of
    // them, so Fruit above Apple gives 2.
    int deepest = 0;
    const int n = row->childCount();
    for (int i = 0; i < n; ++i)
        deepest = std::max(deepest, item_depth(row->child(i)));
    return 1 + deepest;
}

std::string ZQTreeWidgetQt::csv_field(const QString& text)
{
    // Each field brings its own comma, so a line ends with one before the line break. Titles and
    // rows both do this, which keeps their columns in step.
    return text_quote_csv(text.toUtf8().toStdString()) + ",";
}

int ZQTreeWidgetQt::write_csv_line(QFileDevice& file, const std::string& line)
{
    // write() returns -1 on an error and may return less than asked for; either counts as a
    // failure here.
    if (file.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size()))
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not write to %s",
                                 file.fileName().toUtf8().constData());
    return ZQErrC_ok;
}

int ZQTreeWidgetQt::write_csv_file(const std::string& fileName, const std::function<int(QFileDevice&)>& writer)
{
    if (fileName.empty())
        return ZQErrC_ok;
    // All or nothing: a file that cannot be written in full is not left
    // behind half written.
    QSaveFile file(QString::fromStdString(fileName));
    // Unbuffered, so that a short write shows at the line that made it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered))
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not write to %s", fileName.c_str());
    // Leaving without commit() lets QSaveFile discard what was written, and a file that already
    // had this name keeps its old contents.
    if (error_is_failure(writer(file)))
        return error_add_context(ZQ_HERE);
    if (!file.commit())
        return error_report_user(ZQErrC_FileCreate, ZQ_HERE, "Could not write to %s", fileName.c_str());
    return ZQErrC_ok;
}

int ZQTreeWidgetQt::write_csv_row(QFileDevice& file, QTreeWidgetItem* row, QStringList& ancestors)
{
    const int children = row->childCount();
    // A row with children gets no line of its own; its first text leads each line written below
    // it. Leaving quotes aside, Fruit above Apple and Pear gives "Fruit,Apple," and "Fruit,Pear,".
    if (children > 0) {
        ancestors.append(row->text(0));
        for (int i = 0; i < children; ++i) {
            const int status = write_csv_row(file, row->child(i), ancestors);
            if (error_is_failure(status)) {
                // All levels share one list of ancestors, so each level takes its own entry off
                // again, on failure as well as on success.
                ancestors.removeLast();
                return error_add_context(ZQ_HERE);
            }
        }
        ancestors.removeLast();
        return ZQErrC_ok;
    }
    std::string line;
    for (const QString& text : ancestors)
        line += csv_field(text);
    const int columns = row->columnCount();
    for (int k = 0; k < columns; ++k)
        line += csv_field(row->text(k));
    line += "\n";
    return write_csv_line(file, line);
}

int ZQTreeWidgetQt::write_csv(const std::string& fileName)
{
    return write_csv_file(fileName, [this](QFileDevice& file) {
        int depth = 1;
        const int tops = topLevelItemCount();
        for (int i = 0; i < tops; ++i)
            depth = std::max(depth, item_depth(topLevelItem(i)));
        std::string head;
        const QTreeWidgetItem* titles = headerItem();
        const QString first = titles ? titles->text(0) : QString();
        // The first title is repeated for each level, so that the leading texts of the parents
        // have a heading too. With a depth of 2 and the titles Name and Size, the line reads
        // "Name,Name,Size,".
        for (int i = 0; i < depth; ++i)
            head += csv_field(first);
        for (int k = 1; k < columnCount(); ++k)
            head += csv_field(titles ? titles->text(k) : QString());
        head += "\n";
        ZQ_CHECK(write_csv_line(file, head));
        for (int i = 0; i < tops; ++i) {
            QStringList ancestors;
            ZQ_CHECK(write_csv_row(file, topLevelItem(i), ancestors));
        }
        return ZQErrC_ok;
    });
}

int ZQTreeWidgetQt::export_csv()
{
    return export_csv(this);
}

int ZQTreeWidgetQt::export_csv(QWidget* receiver)
{
    const std::string start = file_join(ZQApplication::instance()->documents_dir(), "untitled.csv");
    // Nothing is written here: the chosen name goes to the receiver's slot confirm_export_csv,
    // which starts the writing. A receiver other than the list needs a slot of that name. The
    // leading 1 is the mark that Qt's SLOT macro puts before a signature.
    const int status =
        ZQFileSelectQt::select_save_file("Export CSV File", start, "*.csv", false,
                                         ZQSlotQt(receiver, "1confirm_export_csv( string )"),
                                         receiver ? receiver->window() : nullptr);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// The connection above is made by text, so the name and the parameter type must stay spelled as
// they are there.
void ZQTreeWidgetQt::confirm_export_csv(string fileName)
{
    error_show(write_csv(fileName), ZQSevSerious);
}

void ZQTreeWidgetQt::item_activated(QTreeWidgetItem* item)
{
    if (item)
        emit idActivated(item_id(item));
}

void ZQTreeWidgetQt::item_expanded(QTreeWidgetItem* item)
{
    // Keeps the list in step with what the user opens, so that the next refill opens the same ids
    // again. Deleting the rows leaves the list untouched.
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
    // The signal names no row; context_requested has already put the row in question into
    // m_selected.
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

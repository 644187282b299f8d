#include "qt/ZuvorTreeQt.h"

#include "date/ZQDateSlot.h"
#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"
#include "ptrarray/ZQPtrArray.h"
#include "qt/ZuvorColourQt.h"
#include "qt/ZuvorQtData.h"
#include "zuvor/Zuvor.h"
#include "zuvor/ZuvorDisplay.h"
#include "zuvor/ZuvorEntry.h"

#include <QBrush>
#include <QColor>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

// The children's order: by priority, equal priorities by kind.
constexpr int ChildOrder = 3;

// Both ends at the start of time: every entry, whatever its dates.
const ZQDateSlot& all_time()
{
    static const ZQDateSlot slot(ZQDate::StartOfTime);
    return slot;
}

QString cell_text(const std::string& text)
{
    return ZQTreeWidgetQt::cell_qstring(text);
}

// One colour pair and one alignment rule for the whole row, answered for
// every column: a row of nine cells then stores two colours, not eighteen
// brushes and seven alignments, which at 20,000 rows is most of a refill.
// The id, the pictures and the texts are kept here too, read as the
// item's own are.
class EntryRow : public QTreeWidgetItem
{
public:
    EntryRow(const QColor& background, const QColor& foreground, unsigned rightColumns, int columns)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_background(background), m_foreground(foreground),
          m_rightColumns(rightColumns), m_texts(static_cast<size_t>(std::max(columns, 1))),
          m_pictures(static_cast<size_t>(std::max(columns, 1)))
    {
        // The item counts its columns by the values it holds: the last
        // column holds the background that data() answers anyway.
        if (columns > 0)
            QTreeWidgetItem::setData(columns - 1, Qt::BackgroundRole, QBrush(background));
    }

    void set_cell_text(int column, const QString& text)
    {
        if (column < static_cast<int>(m_texts.size()))
            m_texts[static_cast<size_t>(column)] = QVariant(text);
        else
            setText(column, text);
    }
    void set_cell_picture(int column, const QIcon& picture)
    {
        if (column < static_cast<int>(m_pictures.size()))
            m_pictures[static_cast<size_t>(column)] = QVariant(picture);
        else
            setIcon(column, picture);
    }
    void set_row_id(const QLine& id) { m_id = QVariant(id); }

    QVariant data(int column, int role) const override
    {
        if (column >= 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                if (const QVariant* kept = kept_value(m_texts, column))
                    return *kept;
                break;
            case Qt::DecorationRole:
                if (const QVariant* kept = kept_value(m_pictures, column))
                    return *kept;
                break;
            case ZQTreeWidgetQt::IdRole:
                if (column == 0 && m_id.isValid())
                    return m_id;
                break;
            case Qt::BackgroundRole:
                return QBrush(m_background);
            case Qt::ForegroundRole:
                return QBrush(m_foreground);
            case Qt::TextAlignmentRole:
                if (column < 32 && (m_rightColumns >> column) & 1u)
                    return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
                break;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // A value set later is the item's own from then on.
        if (column >= 0) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                drop_kept(m_texts, column);
            else if (role == Qt::DecorationRole)
                drop_kept(m_pictures, column);
            else if (role == ZQTreeWidgetQt::IdRole && column == 0)
                m_id = QVariant();
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    static const QVariant* kept_value(const std::vector<QVariant>& values, int column)
    {
        if (column >= static_cast<int>(values.size()) || !values[static_cast<size_t>(column)].isValid())
            return nullptr;
        return &values[static_cast<size_t>(column)];
    }
    static void drop_kept(std::vector<QVariant>& values, int column)
    {
        if (column < static_cast<int>(values.size()))
            values[static_cast<size_t>(column)] = QVariant();
    }

    QColor m_background;
    QColor m_foreground;
    unsigned m_rightColumns;
    std::vector<QVariant> m_texts;
    std::vector<QVariant> m_pictures;
    QVariant m_id;
};

} // namespace

ZuvorTreeQt::ZuvorTreeQt(QWidget* parent) : ZQTreeWidgetQt(parent)
{
    // Queued: the tree is refilled from the event loop, never inside its own signal.
    connect(this, &QTreeWidget::itemExpanded, this, &ZuvorTreeQt::refreshDisplay, Qt::QueuedConnection);
    set_arrow_selects(true);
}

ZuvorTreeQt::~ZuvorTreeQt() {}

std::ostream& ZuvorTreeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorTreeQt", stream, indent);
    d.add_value("m_scrollSelected", m_scrollSelected);
    m_systemExpanded.dump(d.section("m_systemExpanded"), indent + 1);
    for (size_t i = 0; i < m_column.size(); ++i)
        d.add_value("m_column", m_column[i], static_cast<int>(i));
    return stream;
}

void ZuvorTreeQt::add_column(int kind, bool clearFirst)
{
    if (clearFirst)
        m_column.clear();
    m_column.push_back(kind);
}

void ZuvorTreeQt::setup_columns()
{
    const int count = static_cast<int>(m_column.size());
    if (columnCount() != count)
        setColumnCount(count);
    QStringList titles;
    for (const int kind : m_column)
        titles << cell_text(ZuvorDisplay::entry_column_title(kind));
    setHeaderLabels(titles);
}

void ZuvorTreeQt::set_system_expanded(const ZQId& id, bool expanded)
{
    set_expanded(id, expanded);
    if (expanded)
        m_systemExpanded.add(id);
    else
        m_systemExpanded.remove(id);
}

void ZuvorTreeQt::clear_system_expanded(bool keepUser)
{
    if (keepUser) {
        for (const ZQId& id : m_systemExpanded)
            set_expanded(id, false);
    } else {
        m_expanded.clear();
    }
    m_systemExpanded.clear();
}

int ZuvorTreeQt::fill(const Zuvor& zuvor, const ZuvorQtData& data, const ZQIdList* select)
{
    if (select)
        m_selected = *select;
    ZQ_CHECK(begin_refill());
    setup_columns();
    FillState state;
    state.rows.reserve(m_lastRows.size());
    state.zuvor = &zuvor;
    state.data = &data;
    state.session = zuvor.get_session_entry();
    for (const ZQId& id : m_expanded)
        state.expandedIds.insert(id.m_id);
    for (const ZQId& id : m_selected)
        state.selectedIds.emplace(id.m_id, id);
    // Figures read right-aligned; the title and the due text read from the left.
    for (size_t k = 0; k < m_column.size() && k < 32; ++k)
        if (m_column[k] != 0 && m_column[k] != 8)
            state.rightColumns |= 1u << k;
    // The refill ends whatever happens, so the tree never stays silent and frozen.
    int status = ZQErrC_ok;
    try {
        status = add_rows(state);
    } catch (const ZQErrDetails& caught) {
        m_lastRows.clear();
        end_refill();
        error_add_context(ZQ_HERE);
        error_rethrow(caught);
    }
    if (error_is_failure(status)) {
        m_lastRows.clear();
        const int failed = error_add_context(ZQ_HERE);
        end_refill();
        return failed;
    }
    // Ticks are the tree widget's own pictures: only rows without them are
    // known to be the same as last time.
    set_rows_unchanged(mode() == 0 && !state.rows.empty() && state.rows == m_lastRows);
    m_lastRows.swap(state.rows);
    ZQ_CHECK(end_refill());
    if (m_scrollSelected && m_selected.size() > 0) {
        if (QTreeWidgetItem* row = find_item(m_selected.first()))
            scrollToItem(row, QAbstractItemView::EnsureVisible);
    }
    m_scrollSelected = false;
    return ZQErrC_ok;
}

int ZuvorTreeQt::add_rows(FillState& state)
{
    ZQPtrArray<ZuvorEntry> roots;
    roots.set_manage_deletion(false);
    ZQ_CHECK(state.zuvor->collect_entries(all_time(), roots, ChildOrder, 0));
    // Built apart and added at once: one insertion for the tree's model
    // instead of one per row.
    QList<QTreeWidgetItem*> tops;
    tops.reserve(roots.count());
    for (int i = 0; i < roots.count(); ++i) {
        QTreeWidgetItem* row = nullptr;
        const int status = fill_row(*roots.get(i), nullptr, state, &row);
        if (error_is_failure(status)) {
            qDeleteAll(tops);
            return error_add_context(ZQ_HERE);
        }
        tops.append(row);
    }
    addTopLevelItems(tops);
    show_rows_state(state);
    return ZQErrC_ok;
}

int ZuvorTreeQt::fill_row(const ZuvorEntry& entry, QTreeWidgetItem* parent, FillState& state,
                          QTreeWidgetItem** out)
{
    const ZuvorQtData& data = *state.data;
    const QColor background = ZuvorQtData::entry_colour(entry, false, ZQDateSlot());
    std::unique_ptr<EntryRow> row(new EntryRow(background, zq_text_colour_for(background), state.rightColumns,
                                               static_cast<int>(m_column.size())));
    const ZQId id = entry.make_id(-1);
    row->set_row_id(id.to_line());
    // The last column first: the row's cell lists then grow once, not once a column.
    std::string& rows = state.rows;
    for (int k = static_cast<int>(m_column.size()); k-- > 0;) {
        const int kind = m_column[static_cast<size_t>(k)];
        const std::string text = ZuvorDisplay::entry_column_text(kind, entry);
        row->set_cell_text(k, cell_text(text));
        rows += text;
        rows += '\x1f';
        if (kind == 3) {
            const std::string baseline = ZuvorDisplay::baseline_state_image(entry);
            row->set_cell_picture(k, data.icon_by_name(baseline));
            rows += baseline;
            rows += '\x1f';
        }
    }
    const QIcon picture = data.entry_icon(entry, true, false, false, data.user());
    row->set_cell_picture(0, picture);
    const qint64 pictureKey = picture.cacheKey();
    rows.append(reinterpret_cast<const char*>(&pictureKey), sizeof pictureKey);
    rows += &entry == state.session ? 'b' : 'n';
    if (&entry == state.session) {
        QFont bold = font();
        bold.setBold(true);
        row->setFont(0, bold);
    }
    if (state.expandedIds.count(entry.id())) {
        ZQPtrArray<ZuvorEntry> children;
        children.set_manage_deletion(false);
        ZQ_CHECK(entry.collect_children(all_time(), children, ChildOrder, 0));
        rows += '(';
        for (int i = 0; i < children.count(); ++i)
            ZQ_CHECK(fill_row(*children.get(i), row.get(), state, nullptr));
        rows += ')';
        state.toExpand.push_back(row.get());
    } else if (entry.child_count() > 0) {
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        rows += '+';
    }
    rows += '\x1e';
    const auto range = state.selectedIds.equal_range(id.m_id);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.matches(id)) {
            state.toSelect.push_back(row.get());
            break;
        }
    }
    QTreeWidgetItem* made = row.release();
    if (parent)
        parent->addChild(made);
    if (out)
        *out = made;
    return ZQErrC_ok;
}

void ZuvorTreeQt::show_rows_state(FillState& state)
{
    for (QTreeWidgetItem* row : state.toExpand)
        row->setExpanded(true);
    // In a tick mode the rows show their ticks, as rows the widget adds itself do.
    update_tick_icons();
    if (state.toSelect.empty())
        return;
    QItemSelection selection;
    for (QTreeWidgetItem* row : state.toSelect) {
        const QModelIndex index = indexFromItem(row);
        selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!currentItem())
        selectionModel()->setCurrentIndex(indexFromItem(state.toSelect.front()), QItemSelectionModel::NoUpdate);
}

} // namespace ZQTarvel

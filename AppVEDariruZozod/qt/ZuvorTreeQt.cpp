#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QBrush>
#include <QColor>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

// The children's order: by priority, equal priorities by kind.
constexpr int ChildOrder = 3;

// The rows made first: more than a screen holds. A tree of fewer is filled whole.
constexpr size_t FirstRows = 200;
// A tree that is not on the screen is filled whole after this long.
constexpr int RestDelayMs = 300;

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

} // namespace

// One colour pair, one alignment rule and one font for the whole row,
// answered for every column: a row of nine cells then stores two colours,
// not eighteen brushes and seven alignments, which at 20,000 rows is most of
// a refill. The id, the pictures and the texts are kept here too, read as
// the item's own are, and told whether a new value differs, so that a
// refill in place changes only what changed.
class ZuvorTreeQt::EntryRow : public QTreeWidgetItem
{
public:
    explicit EntryRow(int columns)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_texts(static_cast<size_t>(std::max(columns, 1))),
          m_pictures(static_cast<size_t>(std::max(columns, 1)))
    {
        // The item counts its columns by the values it holds: the last
        // column holds one that data() never reads.
        if (columns > 0)
            QTreeWidgetItem::setData(columns - 1, Qt::BackgroundRole, QVariant());
    }

    // True when the value differs from the one shown.
    bool set_cell_text(int column, const std::string& text)
    {
        QVariant& kept = m_texts[static_cast<size_t>(column)];
        if (kept.userType() == QMetaType::QString
            && ZQTreeWidgetQt::cell_text_is(*static_cast<const QString*>(kept.constData()), text))
            return false;
        kept = QVariant(cell_text(text));
        return true;
    }
    bool set_cell_picture(int column, const QIcon& picture)
    {
        QVariant& kept = m_pictures[static_cast<size_t>(column)];
        if (kept.userType() == QMetaType::QIcon
            && static_cast<const QIcon*>(kept.constData())->cacheKey() == picture.cacheKey())
            return false;
        kept = QVariant(picture);
        return true;
    }
    // Column 0 in the given font, or in the tree's own (none).
    bool set_title_font(const QFont* font)
    {
        if (!font) {
            const bool had = m_titleFont.isValid();
            m_titleFont = QVariant();
            return had;
        }
        if (m_titleFont.userType() == QMetaType::QFont && *static_cast<const QFont*>(m_titleFont.constData()) == *font)
            return false;
        m_titleFont = QVariant(*font);
        return true;
    }
    void set_colours(const QColor& background, const QColor& foreground, unsigned rightColumns)
    {
        m_background = background;
        m_foreground = foreground;
        m_rightColumns = rightColumns;
    }
    void set_row_id(const QLine& id) { m_id = QVariant(id); }
    // The view measures the row again.
    void resized() { emitDataChanged(); }

    // Set from outside: a picture (the widget's ticks) is given back by
    // forget_outside_pictures; anything else makes the row one that only a
    // new row can replace.
    bool touched() const { return m_touched; }
    bool forget_outside_pictures()
    {
        if (m_outsidePictures == 0)
            return false;
        for (int column = 0; column < 32; ++column)
            if ((m_outsidePictures >> column) & 1u)
                QTreeWidgetItem::setData(column, Qt::DecorationRole, QVariant());
        m_outsidePictures = 0;
        return true;
    }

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
            case Qt::FontRole:
                if (column == 0 && m_titleFont.isValid())
                    return m_titleFont;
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
            if (role == Qt::DecorationRole && column < 32 && column < static_cast<int>(m_pictures.size())) {
                drop_kept(m_pictures, column);
                m_outsidePictures |= 1u << column;
            } else {
                m_touched = true;
                if (role == Qt::DisplayRole || role == Qt::EditRole)
                    drop_kept(m_texts, column);
                else if (role == Qt::DecorationRole)
                    drop_kept(m_pictures, column);
                else if (role == ZQTreeWidgetQt::IdRole && column == 0)
                    m_id = QVariant();
                else if (role == Qt::FontRole && column == 0)
                    m_titleFont = QVariant();
            }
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
    unsigned m_rightColumns = 0;
    std::vector<QVariant> m_texts;
    std::vector<QVariant> m_pictures;
    QVariant m_titleFont;
    QVariant m_id;
    unsigned m_outsidePictures = 0;
    bool m_touched = false;
};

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
    FillState state;
    state.zuvor = &zuvor;
    state.data = &data;
    state.session = zuvor.get_session_entry();
    state.bold = font();
    state.bold.setBold(true);
    for (const ZQId& id : m_expanded)
        state.expandedIds.insert(id.m_id);
    for (const ZQId& id : m_selected)
        state.selectedIds.emplace(id.m_id, id);
    // Figures read right-aligned; the title and the due text read from the left.
    for (size_t k = 0; k < m_column.size() && k < 32; ++k)
        if (m_column[k] != 0 && m_column[k] != 8)
            state.rightColumns |= 1u << k;
    // The engine's part first, so that the rows in the tree can be compared
    // with it; a failure leaves the tree empty, never silent and frozen.
    int status = ZQErrC_ok;
    try {
        status = plan_rows(state);
    } catch (const ZQErrDetails& caught) {
        empty_refill();
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        empty_refill();
        return failed;
    }
    const bool firstRows = m_firstRowsFirst && !m_painted && state.plan.size() > 2 * FirstRows;
    // The same entries in the same places: the rows stay and take the new
    // texts, which spares making and deleting thousands of them.
    std::vector<QTreeWidgetItem*> kept;
    bool inPlace = !firstRows && m_rowColumns == m_column && rows_of_shape(state.shape, kept);
    for (size_t i = 0; inPlace && i < kept.size(); ++i) {
        const EntryRow* row = dynamic_cast<const EntryRow*>(kept[i]);
        inPlace = row && !row->touched();
    }
    bool changed = true;
    if (inPlace) {
        ZQ_CHECK(begin_refill_in_place());
        setup_columns();
        changed = refill_rows(state, kept);
    } else {
        ZQ_CHECK(begin_refill());
        setup_columns();
        add_rows(state, firstRows ? FirstRows : 0);
    }
    m_rowColumns = m_column;
    show_rows_state(state);
    // Ticks are the tree widget's own pictures: only rows without them are
    // known to be the same as last time.
    set_rows_unchanged(mode() == 0 && !changed);
    ZQ_CHECK(end_refill());
    if (m_scrollSelected && m_selected.size() > 0) {
        if (QTreeWidgetItem* row = find_item(m_selected.first()))
            scrollToItem(row, QAbstractItemView::EnsureVisible);
    }
    if (firstRows && !m_restPending)
        QTimer::singleShot(RestDelayMs, this, [this] {
            // A tree on the screen asks once it is painted, however late that is.
            if (!isVisible())
                fill_rest();
        });
    m_restPending = firstRows;
    // The whole fill scrolls, where the selected row may be further down.
    if (!firstRows)
        m_scrollSelected = false;
    return ZQErrC_ok;
}

bool ZuvorTreeQt::viewportEvent(QEvent* event)
{
    const bool handled = ZQTreeWidgetQt::viewportEvent(event);
    if (event->type() == QEvent::Paint && !m_painted && topLevelItemCount() > 0) {
        m_painted = true;
        // Queued: the first rows reach the screen before the rest is made.
        if (m_restPending)
            QMetaObject::invokeMethod(this, &ZuvorTreeQt::fill_rest, Qt::QueuedConnection);
    }
    return handled;
}

void ZuvorTreeQt::fill_rest()
{
    m_painted = true;
    if (!m_restPending)
        return;
    m_restPending = false;
    emit refreshDisplay();
}

void ZuvorTreeQt::empty_refill()
{
    m_rowColumns.clear();
    begin_refill();
    setup_columns();
    error_show(end_refill(), ZQSevSerious);
}

int ZuvorTreeQt::plan_rows(FillState& state)
{
    ZQPtrArray<ZuvorEntry> roots;
    (void)roots.set_manage_deletion(false); // The array is still empty.
    ZQ_CHECK(state.zuvor->collect_entries(all_time(), roots, ChildOrder, 0));
    for (int i = 0; i < roots.count(); ++i)
        ZQ_CHECK(plan_row(*roots.get(i), state));
    return ZQErrC_ok;
}

int ZuvorTreeQt::plan_row(const ZuvorEntry& entry, FillState& state)
{
    const size_t at = state.plan.size();
    state.plan.emplace_back(&entry, false);
    state.shape.push_back(RowShape{entry.make_id(-1), 0});
    state.ends.push_back(at + 1);
    state.kinds.push_back({-1, -1, -1});
    if (!state.expandedIds.count(entry.id()))
        return ZQErrC_ok;
    ZQPtrArray<ZuvorEntry> children;
    (void)children.set_manage_deletion(false); // The array is still empty.
    ZQ_CHECK(entry.collect_children(all_time(), children, ChildOrder, 0));
    state.plan[at].second = true;
    state.shape[at].children = children.count();
    for (int i = 0; i < children.count(); ++i)
        ZQ_CHECK(plan_row(*children.get(i), state));
    state.ends[at] = state.plan.size();
    return ZQErrC_ok;
}

// The column texts' questions about a planned row's subtree.
class ZuvorTreeQt::RowKinds : public ZuvorDisplay::SubtreeKinds
{
public:
    RowKinds(FillState& state, size_t at) : SubtreeKinds(*state.plan[at].first), m_state(state), m_at(at) {}

protected:
    bool find(char kind) override { return row_has_kind(m_state, m_at, kind); }

private:
    FillState& m_state;
    size_t m_at;
};

bool ZuvorTreeQt::row_has_kind(FillState& state, size_t at, char kind)
{
    std::array<signed char, 3>& kinds = state.kinds[at];
    signed char& known = kinds[static_cast<size_t>(ZuvorDisplay::SubtreeKinds::slot(kind))];
    if (known >= 0)
        return known == 1;
    const ZuvorEntry& entry = *state.plan[at].first;
    bool has = entry.kind_letter() == kind;
    if (!has && state.plan[at].second) {
        // An open row's child rows are every child: the same answer as the
        // entry's own walk, each subtree asked once however deep the tree.
        size_t child = at + 1;
        for (int i = 0; i < state.shape[at].children && !has; ++i) {
            has = row_has_kind(state, child, kind);
            child = state.ends[child];
        }
    } else if (!has) {
        unsigned seen = 0;
        has = ZuvorDisplay::SubtreeKinds::walk(entry, kind, seen);
        ZuvorDisplay::SubtreeKinds::learn(kinds.data(), seen, !has);
    }
    known = has ? 1 : 0;
    return has;
}

void ZuvorTreeQt::add_rows(FillState& state, size_t limit)
{
    // Built apart and added at once: one insertion for the tree's model
    // instead of one per row.
    QList<QTreeWidgetItem*> tops;
    state.next = 0;
    while (state.next < state.plan.size() && (limit == 0 || state.next < limit))
        tops.append(fill_row(nullptr, state));
    addTopLevelItems(tops);
}

QTreeWidgetItem* ZuvorTreeQt::fill_row(QTreeWidgetItem* parent, FillState& state)
{
    const size_t at = state.next++;
    EntryRow* row = new EntryRow(static_cast<int>(m_column.size()));
    row->set_row_id(state.shape[at].id.to_line());
    show_entry(*row, at, state);
    for (int i = 0; i < state.shape[at].children; ++i)
        fill_row(row, state);
    if (state.plan[at].second)
        state.toExpand.push_back(row);
    if (parent)
        parent->addChild(row);
    return row;
}

bool ZuvorTreeQt::refill_rows(FillState& state, const std::vector<QTreeWidgetItem*>& rows)
{
    bool changed = false;
    bool relayout = false;
    std::vector<EntryRow*> resized;
    for (size_t i = 0; i < rows.size(); ++i) {
        EntryRow& row = *static_cast<EntryRow*>(rows[i]);
        if (show_entry(row, i, state))
            resized.push_back(&row);
        // Open exactly as a new row would be: the user may have closed a
        // row without children, or the view closed them all.
        const bool open = state.plan[i].second;
        if (row.isExpanded() != open) {
            // Laid out once at the end, however many open or close.
            if (!relayout)
                scheduleDelayedItemsLayout();
            relayout = true;
            row.setExpanded(open);
            changed = true;
        }
    }
    // The view keeps every row's height: only the rows that changed are
    // measured again, unless so many changed that laying out all is cheaper.
    if (!relayout && resized.size() * 4 > rows.size())
        scheduleDelayedItemsLayout();
    for (EntryRow* row : resized)
        row->resized();
    return changed || !resized.empty();
}

bool ZuvorTreeQt::show_entry(EntryRow& row, size_t at, FillState& state)
{
    const ZuvorEntry& entry = *state.plan[at].first;
    const ZuvorQtData& data = *state.data;
    bool changed = row.forget_outside_pictures();
    const QColor background = ZuvorQtData::entry_colour(entry, false, ZQDateSlot());
    row.set_colours(background, zq_text_colour_for(background), state.rightColumns);
    RowKinds kinds(state, at);
    for (size_t k = 0; k < m_column.size(); ++k) {
        const int kind = m_column[k];
        const int column = static_cast<int>(k);
        changed = row.set_cell_text(column, ZuvorDisplay::entry_column_text(kind, entry, kinds)) || changed;
        // Column 0 shows the entry's own picture whatever its kind.
        if (kind == 3 && column != 0)
            changed = row.set_cell_picture(column, baseline_picture(entry, state)) || changed;
    }
    changed = row.set_cell_picture(0, data.entry_icon(entry, EntryIcon::Calculated, data.user())) || changed;
    changed = row.set_title_font(&entry == state.session ? &state.bold : nullptr) || changed;
    QTreeWidgetItem::ChildIndicatorPolicy policy = QTreeWidgetItem::DontShowIndicatorWhenChildless;
    if (!state.plan[at].second && entry.child_count() > 0)
        policy = QTreeWidgetItem::ShowIndicator;
    if (row.childIndicatorPolicy() != policy) {
        row.setChildIndicatorPolicy(policy);
        changed = true;
    }
    const ZQId& id = state.shape[at].id;
    const auto range = state.selectedIds.equal_range(id.m_id);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.matches(id)) {
            state.toSelect.push_back(&row);
            break;
        }
    }
    return changed;
}

const QIcon& ZuvorTreeQt::baseline_picture(const ZuvorEntry& entry, FillState& state)
{
    // The picture follows the baseline's state alone: a few states, each
    // looked up by name once per refill.
    const int baseline = entry.get_baseline().overall_state();
    for (const auto& known : state.baselinePictures)
        if (known.first == baseline)
            return known.second;
    state.baselinePictures.emplace_back(baseline,
                                        state.data->icon_by_name(ZuvorDisplay::baseline_state_image(entry)));
    return state.baselinePictures.back().second;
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

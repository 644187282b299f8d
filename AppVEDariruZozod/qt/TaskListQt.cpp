/*
 * Turns an EntrySet, which may nest further sets, into the rows of a tree. show_set prepares a
 * Fill, add_set_rows builds all rows apart from the tree while noting which to expand and select,
 * and show_set then inserts them and applies those notes, since both states need a row that is in
 * the tree. m_selected holds the selection by id across refills; it changes through set_selection
 * from outside and through the tree's signals from inside. LineRow keeps the cells of an entry's
 * row cheap to build.
 */
#include "AppVEDariruZozod/qt/TaskListQt.h"

#include "ui_TaskListQt.h"

#include "LibGui/base/ZQColumnSpec.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <array>
#include <map>
#include <utility>
#include <unordered_set>

namespace ZQTarvel {

namespace {

// A line's row keeps its texts, picture, id and two colour pairs (columns
// 0 to 2, and the duration column) itself and answers them for its cells:
// the item's own storage allocates per column and role, which at 20,000
// lines was most of a refill. A value set later is the item's own.
class LineRow : public QTreeWidgetItem
{
public:
    // The text colours are worked out once per row here, so that data() only has to wrap a
    // finished colour in a brush.
    LineRow(const QColor& background, const QColor& durationBackground)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_background(background),
          m_foreground(zq_text_colour_for(background)), m_durationBackground(durationBackground),
          m_durationForeground(zq_text_colour_for(durationBackground))
    {
        // The item counts its columns by the values it holds.
        QTreeWidgetItem::setData(TaskListQt::ColumnCount - 1, Qt::DisplayRole, QString());
    }

    void keep_text(int column, const QString& text) { m_texts[static_cast<std::size_t>(column)] = text; }
    void keep_picture(const QIcon& picture) { m_picture = picture; }
    void keep_id(const QLine& id) { m_id = id; }

    // A kept value answers first; an invalid QVariant means that nothing is kept, and the question
    // falls through to the item's own storage. A new kept value therefore needs a branch here and
    // one in setData.
    QVariant data(int column, int role) const override
    {
        // The bounds protect the index into m_texts, which has four places, 0 to 3. Column 4, the
        // last, is left to the base class.
        if (column >= 0 && column <= TaskListQt::DurationColumn) {
            const bool duration = column == TaskListQt::DurationColumn;
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                if (m_texts[static_cast<std::size_t>(column)].isValid())
                    return m_texts[static_cast<std::size_t>(column)];
                break;
            case Qt::DecorationRole:
                if (column == TaskListQt::TitleColumn && m_picture.isValid())
                    return m_picture;
                break;
            case ZQTreeWidgetQt::IdRole:
                if (column == 0 && m_id.isValid())
                    return m_id;
                break;
            case Qt::BackgroundRole:
                return QBrush(duration ? m_durationBackground : m_background);
            case Qt::ForegroundRole:
                return QBrush(duration ? m_durationForeground : m_foreground);
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Drops the kept value before storing the new one in the base item; otherwise data() would go
    // on answering with the old value. Display and edit role share one text, so setting either
    // drops it.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column >= 0 && column <= TaskListQt::DurationColumn) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                m_texts[static_cast<std::size_t>(column)] = QVariant();
            else if (role == Qt::DecorationRole && column == TaskListQt::TitleColumn)
                m_picture = QVariant();
            else if (role == ZQTreeWidgetQt::IdRole && column == 0)
                m_id = QVariant();
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QColor m_background;
    QColor m_foreground;
    QColor m_durationBackground;
    QColor m_durationForeground;
    std::array<QVariant, TaskListQt::DurationColumn + 1> m_texts;
    QVariant m_picture;
    QVariant m_id;
};

} // namespace

// One refill's lookups and what waits for the rows to be in the tree.
struct TaskListQt::Fill
{
    // Must be set before add_set_rows, which dereferences it without a check.
    const ZuvorQtData* data = nullptr;
    std::unordered_set<int> selectedIds;
    QFont topFont;
    QFont nestedFont;
    // Top-level rows have no owner until addTopLevelItems hands them to the tree; rows below a
    // title already belong to that title.
    QList<QTreeWidgetItem*> tops;
    std::vector<QTreeWidgetItem*> toExpand;
    std::vector<QTreeWidgetItem*> toSelect;
    // Lines share few dates: each is formatted once (per zone, which the text shows).
    std::map<std::pair<int, ZQDate>, QString> dates;

    const QString& date_text(const ZQDate& date)
    {
        const std::pair<int, ZQDate> key(date.zone_code(), date);
        // The reference returned stays good while more dates are added, because a std::map does
        // not move its elements.
        auto found = dates.find(key);
        if (found == dates.end())
            found = dates.emplace(key, ZQTreeWidgetQt::cell_qstring(date.format("%C"))).first;
        return found->second;
    }
};

TaskListQt::TaskListQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::TaskListQt)
{
    m_ui->setupUi(this);
    ZQTreeWidgetQt* list = m_ui->taskList;
    // The tree speaks in its own signals; these connections bring them to the slots below, which
    // update m_selected before telling the page. displaySelected is passed straight on.
    connect(list, &ZQTreeWidgetQt::idSelected, this, &TaskListQt::selection_changed);
    connect(list, &ZQTreeWidgetQt::displaySelected, this, &TaskListQt::display_selected);
    connect(list, &ZQTreeWidgetQt::idActivated, this, &TaskListQt::item_activated);
    connect(list, &QWidget::customContextMenuRequested, this, &TaskListQt::context_requested);
    // There are five columns but only four have a name: the last, index 4, holds no text and takes
    // the Fill flag, and its header is blanked below.
    for (int k = 0; k < ColumnCount; ++k)
        list->m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(k == ColumnCount - 1, ZQColumn::Fill), 0, 10000);
    list->header()->show();
    list->headerItem()->setText(ColumnCount - 1, QString());
    list->set_arrow_selects(true);
}

// The unique_ptr deletes Ui::TaskListQt here, where the generated header has made the type
// complete.
TaskListQt::~TaskListQt() {}

std::ostream& TaskListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TaskListQt", stream, indent);
    d.add_value("m_title", m_title);
    m_selected.dump(d.section("m_selected"), indent + 1);
    return stream;
}

ZQTreeWidgetQt* TaskListQt::tree() const
{
    return m_ui->taskList;
}

int TaskListQt::set_title(const std::string& title)
{
    m_title = title;
    return ZQErrC_ok;
}

std::string TaskListQt::duration_text(const ZQDuration& duration)
{
    return duration.to_hms_text(true);
}

int TaskListQt::show_set(Zuvor& db, const ZuvorQtData& data, const EntrySet& set, const ZQDateSlot& range,
                         int userId, bool showDurations)
{
    // Returns before the refill, so the tree's rows and m_selected are left alone, and entries
    // selected earlier can be selected again by the next set that has them. A set with a title but
    // neither lines nor nested sets counts as empty too.
    if (set.line_count() == 0 && set.sub_set_count() == 0) {
        hide();
        return ZQErrC_ok;
    }
    show();
    ZQTreeWidgetQt* list = m_ui->taskList;
    ZQ_CHECK(list->begin_refill());
    Fill fill;
    fill.data = &data;
    // The ids go into a hash set because each line of the new set is checked against them.
    for (const ZQId& id : m_selected)
        fill.selectedIds.insert(id.m_id);
    fill.topFont = list->font();
    fill.topFont.setPointSize(TopTitlePoints);
    fill.nestedFont = list->font();
    fill.nestedFont.setPointSize(NestedTitlePoints);
    // Built apart and added at once: one insertion for the tree's model.
    add_set_rows(set, nullptr, fill);
    list->addTopLevelItems(fill.tops);
    // Only now, with the rows in the tree, does setExpanded have a view to act on; on a loose item
    // it does nothing. The same holds for setSelected below.
    for (QTreeWidgetItem* row : fill.toExpand)
        row->setExpanded(true);
    // A selection is a few rows: each selected on its own costs little.
    for (QTreeWidgetItem* row : fill.toSelect)
        row->setSelected(true);
    // NoUpdate moves the current item without touching the selection, which would otherwise shrink
    // to this one row. The first row noted becomes the current one.
    if (!fill.toSelect.empty())
        list->setCurrentItem(fill.toSelect.front(), 0, QItemSelectionModel::NoUpdate);
    // The duration column's rule hides it, so that every later fitting keeps it hidden.
    if (ZQColumnDetails* rule = list->m_colSpec.column(DurationColumn))
        rule->m_hidden = !showDurations;
    ZQ_CHECK(list->end_refill());
    list->setColumnHidden(DurationColumn, !showDurations);
    // The title stored by set_title reaches the header here, which is why a new title waits for
    // the next filled set.
    list->headerItem()->setText(TitleColumn, ZQTreeWidgetQt::cell_qstring(m_title));
    return ZQErrC_ok;
}

// Adds one set and, by calling itself, the sets within it. A set "Today" with two lines and a
// nested set "Late" with one line gives a single top row "Today" with three children: the two
// lines, then "Late", which holds its own line. A set without a title adds no row, and its lines
// go directly under the parent it was given.
void TaskListQt::add_set_rows(const EntrySet& set, QTreeWidgetItem* parent, Fill& fill)
{
    const ZuvorQtData& data = *fill.data;
    // A parent takes its rows in one insertion, not one a row.
    auto attach = [&](const QList<QTreeWidgetItem*>& rows) {
        if (parent)
            parent->addChildren(rows);
        else
            fill.tops += rows;
    };
    if (!set.m_title.empty()) {
        QTreeWidgetItem* title = new QTreeWidgetItem();
        // The id of -1 marks a title row as standing for no entry.
        title->setData(0, ZQTreeWidgetQt::IdRole, QVariant(ZQId(-1, -1, -1).to_line()));
        title->setText(TitleColumn, ZQTreeWidgetQt::cell_qstring(set.m_title));
        // Decided by the parent passed in, before it is replaced below: a title without one gets
        // the 16 point font, any other the 14 point font.
        title->setFont(TitleColumn, parent ? fill.nestedFont : fill.topFont);
        attach({title});
        // From here on the title is the parent, so lines, nested sets and the total all land on
        // it.
        parent = title;
    }
    QList<QTreeWidgetItem*> rows;
    rows.reserve(set.line_count());
    for (const EntrySetLine& line : set.m_entry) {
        // A line without an entry gives no row; the reserve above is only an upper bound.
        if (!line.m_zuvorEntry)
            continue;
        const ZuvorEntry& entry = *line.m_zuvorEntry;
        LineRow* row = new LineRow(zq_qcolour_from(line.m_statusColour), zq_qcolour_from(line.m_totalColour));
        row->keep_id(entry.make_id(-1).to_line());
        row->keep_text(TitleColumn, ZQTreeWidgetQt::cell_qstring(entry.summary()));
        row->keep_text(DueColumn, fill.date_text(line.m_date));
        row->keep_text(PriorityColumn, ZQTreeWidgetQt::cell_qstring(ZuvorDisplay::entry_priority_text(entry)));
        row->keep_text(DurationColumn, ZQTreeWidgetQt::cell_qstring(duration_text(line.m_duration)));
        row->keep_picture(data.entry_icon(
            entry, EntryIcon::Calculated | zq_flag_if(!line.m_canStart, EntryIcon::Pending), data.user()));
        rows.append(row);
        // An entry that appears in several groups has a row in each, and all of those are noted,
        // since the check goes by entry id.
        if (fill.selectedIds.count(entry.id()))
            fill.toSelect.push_back(row);
    }
    // Attached before the nested sets are visited, so a group's own lines stand above its
    // subgroups.
    attach(rows);
    for (const EntrySet& nested : set.m_subSet)
        add_set_rows(nested, parent, fill);
    // An untitled set at the top has no row that could be expanded or carry a total.
    if (!parent)
        return;
    fill.toExpand.push_back(parent);
    // A total below ZQDuration() leaves the cell blank. This runs after the nested sets, so if an
    // untitled one among them wrote its total on the same title row, this set's total replaces it.
    if (set.m_duration >= ZQDuration()) {
        const QColor background = zq_qcolour_from(set.m_durColour);
        parent->setText(DurationColumn, ZQTreeWidgetQt::cell_qstring(duration_text(set.m_duration)));
        parent->setBackground(DurationColumn, background);
        parent->setForeground(DurationColumn, zq_text_colour_for(background));
    }
}

void TaskListQt::set_selection(const ZQIdList& list)
{
    ZQTreeWidgetQt* tree = m_ui->taskList;
    if (list.equals(tree->m_selected))
        return;
    m_selected = list;
    tree->m_selected = list;
    // Without the blocker each setSelected could make the tree report a selection, which would
    // come back through selection_changed to the page that is setting it.
    const QSignalBlocker blocker(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        row->setSelected(list.contains_id(ZQTreeWidgetQt::item_id(row).m_id));
    }
}

void TaskListQt::selection_changed()
{
    m_selected = m_ui->taskList->m_selected;
    emit selected(m_selected);
}

// Activation narrows m_selected to the one entry, and selected goes out before edit, so that the
// page knows the selection when the edit request arrives.
void TaskListQt::item_activated(ZQId id)
{
    m_selected.clear();
    m_selected.add(id);
    emit selected(m_selected);
    emit edit(id.m_id);
}

void TaskListQt::context_requested(QPoint pos)
{
    // With nothing selected the page gets -1 as the id; with several entries, the first one's.
    emit context_menu(m_selected.size() > 0 ? m_selected.first_id() : -1, pos, this);
}

} // namespace ZQTarvel

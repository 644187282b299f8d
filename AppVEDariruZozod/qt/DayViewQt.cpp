/*
 * Lists the calendar items of a date range in two columns and passes the user's choice of rows on
 * as signals. fill() either has m_calendar filled again or reuses it, then sorts it, builds the
 * rows through make_row() and restores the selection from m_selected. A choice made in the tree
 * sets m_skipFill, which makes the next fill() return at once, while select_ids() clears it.
 */
#include "AppVEDariruZozod/qt/DayViewQt.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQHtmlDelegateQt.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QBrush>
#include <QHeaderView>
#include <QScrollBar>
#include <QTextDocument>

#include <vector>

namespace ZQTarvel {

namespace {

// Grouped days list the groups in this range and nothing else.
constexpr int FirstGroup = 0;
// Inclusive, so fill() makes 128 groups.
constexpr int LastGroup = 127;
// The day_sort_order() value that lists the items straight in calendar order; any other value
// groups them.
constexpr int TimeSortOrder = 2;

// The fixed colours win over the entry's own, which shows only for kinds the switch does not name.
QColor kind_background(int dataType, const QColor& entryColour)
{
    switch (dataType) {
    case 's':
        return QColor(210, 210, 210);
    case 'a':
    case 'p':
    case 'r':
        return QColor(240, 255, 240);
    case 'n':
        return QColor(255, 255, 0);
    case 'd':
        return QColor(200, 200, 255);
    default:
        return entryColour;
    }
}

} // namespace

DayViewQt::DayViewQt(QWidget* parent) : ZQTreeWidgetQt(parent)
{
    setColumnCount(2);
    setHeaderLabels({" ", "Details"});
    // A flat list: no room kept for branches.
    setRootIsDecorated(false);
    // The time column follows its texts.
    m_colSpec.set_mode(1);
    set_arrow_selects(true);
    connect(this, &ZQTreeWidgetQt::idSelected, this, &DayViewQt::selection_changed);
    connect(this, &QTreeWidget::itemActivated, this, &DayViewQt::item_triggered);
    // The view does not take ownership of a delegate; the parent passed here is what deletes it.
    setItemDelegateForColumn(1, new ZQHtmlDelegateQt(this));
}

DayViewQt::~DayViewQt() {}

std::ostream& DayViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("DayViewQt", stream, indent);
    d.add_value("lastChange", m_lastChange);
    d.add_value("lastRecalc", m_lastRecalc);
    d.add_value("skipFill", m_skipFill ? 1 : 0);
    d.section("m_calendar");
    m_calendar.dump(d.stream(), d.indent() + 1);
    return stream;
}

QString DayViewQt::summary_cell(const std::string& summary)
{
    const QString text = QString::fromStdString(summary);
    // The delegate reads a cell as rich text by the same test; a summary it
    // would read so is escaped and marked up, so that it shows as typed.
    if (!Qt::mightBeRichText(text))
        return text;
    // For example "<b>x</b>" is returned as "<span>&lt;b&gt;x&lt;/b&gt;</span>", while "Lunch" has
    // already gone back unchanged.
    return "<span>" + text.toHtmlEscaped() + "</span>";
}

int DayViewQt::fill(Zuvor* zuvor, ZQCalendarMgrQt* calendarMgr, ZQIdList selection, ZuvorQtData* data, int userId)
{
    // Cleared as it is used, so one selection skips one fill. The null check comes later, so a
    // skipped call succeeds whatever pointers it is given.
    if (m_skipFill) {
        m_skipFill = false;
        return ZQErrC_ok;
    }
    if (!zuvor || !calendarMgr)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The day view has no zuvor or calendar");
    const ZQDateSlot& range = calendarMgr->get_range();
    std::string header = range.start().format("%a %E");
    if (zuvor->get_settings().has_multiple_people())
        if (const Resource* user = zuvor->find_resource(userId))
            header += ": " + user->user_name();
    headerItem()->setText(1, QString::fromStdString(header));

    // Worked out before m_shownRange is overwritten, because the scrolling at the end needs the
    // answer too.
    const bool sameRange = m_shownRange == range;
    const int recalcCount = zuvor->get_recalculate_mgr().recalc_count();
    if (zuvor->report_changes(m_lastChange) || !sameRange || m_lastRecalc < recalcCount) {
        m_shownRange = range;
        m_lastChange = zuvor->max_change_counter();
        m_lastRecalc = recalcCount;
        ZQ_CHECK(zuvor->fill_resource_calendar(range, m_calendar, userId));
    } else {
        // Read once before the loop, so that every marker gets the same moment.
        const ZQDateSlot now(date_now());
        for (int i = 0; i < m_calendar.count(); ++i)
            if (ZQCalendarEntry* entry = m_calendar.entry(i))
                if (entry->data_type() == 'n')
                    entry->set_time(now);
    }

    ZQ_CHECK(begin_refill());
    // Needed on the reuse path as well, since a marker may just have been given a new time.
    m_calendar.sort();
    // The rows are made apart and join the tree at once: a row in the tree
    // tells the view of every value set on it.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(m_calendar.count());
    auto add = [&](const ZQCalendarEntry* entry) {
        if (entry)
            rows.append(make_row(*zuvor, data, *entry));
    };
    if (zuvor->get_settings().day_sort_order() == TimeSortOrder) {
        for (int i = 0; i < m_calendar.count(); ++i)
            add(m_calendar.entry(i));
    } else {
        // One pass over the sorted items keeps their order within each group. Groupings 5, 2, 5,
        // 200 come out as 2, 5, 5; the 200 is left out, and the range test also keeps the index
        // inside the vector.
        std::vector<std::vector<const ZQCalendarEntry*>> groups(LastGroup - FirstGroup + 1);
        for (int i = 0; i < m_calendar.count(); ++i)
            if (const ZQCalendarEntry* entry = m_calendar.entry(i))
                if (entry->grouping() >= FirstGroup && entry->grouping() <= LastGroup)
                    groups[static_cast<size_t>(entry->grouping() - FirstGroup)].push_back(entry);
        for (const std::vector<const ZQCalendarEntry*>& group : groups)
            for (const ZQCalendarEntry* entry : group)
                add(entry);
    }
    addTopLevelItems(rows);
    // Has to follow the insertion: a row that belongs to no tree ignores setSelected().
    for (QTreeWidgetItem* row : rows)
        if (m_selected.contains(item_id(row)))
            row->setSelected(true);
    ZQ_CHECK(end_refill());
    // A refill of the same range leaves the vertical position alone; only another range starts at
    // the top.
    if (!sameRange)
        verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    return ZQErrC_ok;
}

QTreeWidgetItem* DayViewQt::make_row(const Zuvor& zuvor, const ZuvorQtData* data, const ZQCalendarEntry& entry) const
{
    // Local copies, so that setting the zone for display leaves the item's own times as they are.
    ZQDate start = entry.time().start();
    ZQDate end = entry.time().end();
    start.set_zone(ZONE_DEFAULT);
    end.set_zone(ZONE_DEFAULT);
    std::string time = start >= m_shownRange.start() ? start.format("%t") : std::string("...");
    // An item that began before the range and ends inside it reads "..." followed by its end time
    // in a view 600 wide, but just "..." at 599. An invalid end, or one equal to the start, is
    // left off at any width.
    if (end.is_valid() && end != start && width() >= EndTimeWidth)
        time += end <= m_shownRange.end() ? end.format(" - %t") : std::string("...");

    const ZQId& id = entry.id();
    QTreeWidgetItem* row = new QTreeWidgetItem;
    row->setData(0, IdRole, QVariant(id.to_line()));
    row->setText(0, cell_qstring(time));
    row->setText(1, summary_cell(entry.summary()));
    if (data)
        row->setIcon(0, data->icon_by_name(entry.image()));

    QColor entryColour(Qt::white);
    if (const ZuvorEntry* source = zuvor.find_entry(id.m_id))
        entryColour = ZuvorQtData::entry_colour(*source, false, ZQDateSlot());
    const QBrush background(kind_background(entry.data_type(), entryColour));
    // Taken from the background finally chosen, which may be a fixed colour instead of the
    // entry's.
    const QBrush foreground(zq_text_colour_for(background.color()));
    for (int column = 0; column < 2; ++column) {
        row->setBackground(column, background);
        row->setForeground(column, foreground);
    }
    return row;
}

void DayViewQt::select_ids(ZQIdList list)
{
    // Comes before the equality test, so that even an unchanged selection lets the next fill() do
    // its work.
    m_skipFill = false;
    if (list.equals(m_selected))
        return;
    m_selected = list;
    // Without this, setSelected() would make the tree announce a change the user did not make. The
    // earlier state is put back at the end, so a caller's own block survives.
    const bool blocked = blockSignals(true);
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        const ZQId id = item_id(row);
        const bool selected = list.contains_id(id.m_id, id.m_seq, -1);
        row->setSelected(selected);
        if (selected && !first)
            first = row;
    }
    if (first) {
        scrollToItem(first);
        // scrollToItem() may also move the view sideways; this brings the time column back.
        horizontalScrollBar()->setValue(0);
    }
    blockSignals(blocked);
}

void DayViewQt::selection_changed()
{
    // Set before the signal, because directly connected slots run inside the emit and a fill()
    // called from there must already find it.
    m_skipFill = true;
    emit id_selected(m_selected);
}

void DayViewQt::item_triggered(QTreeWidgetItem* item, int column)
{
    // Sends the whole selection, not just the activated row.
    emit id_triggered(m_selected);
}

} // namespace ZQTarvel

/*
 * Shows one stored record, food, exercise or measurement beside its siblings as text, table and
 * graph. choose_shown resolves the id once, in the constructor, and fills either m_records or
 * m_measurements, in which m_position marks the shown entry. Previous, Next, a row selection and a
 * column click change that state or a target's ranking and end in refresh_shown, which rebuilds
 * the display through do_update_display. The table has to be filled before draw_graph runs,
 * because the selected row decides what is plotted. Both arrays only borrow their entries from the
 * calorie manager.
 */
#include "LibZuvor/qt/cal/ZQDInputHistory.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQStatSet.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/base/ZQTimeGraphSource.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTableCell.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "ui_ZQDInputHistoryQt.h"

#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QPen>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

namespace ZQTarvel {

namespace {

// The arrow in a row's rank cell tells which end wins: up where the largest value ranks first,
// down where the smallest does.
const char* const HistoryUpPicture = ":/LibGui/images/32/Up.png";
const char* const HistoryDownPicture = ":/LibGui/images/32/Down.png";
// The time unit shown as hours, minutes and seconds (values in seconds).
constexpr int HistoryHmsUnits = 404;
// Counted from 0: name, value, rank, then minimum, average and maximum, in the order the add_item
// calls pass their texts. Moving the rank there means changing this constant too.
constexpr int HistoryRankColumn = 2;

// A value in the target's units with their abbreviation, empty when negative.
std::string history_value(double baseValue, int units)
{
    return ZQUnits::units_format_value(baseValue, units, 4, ZQUnitText::BlankNegative | ZQUnitText::WithUnit);
}

// For numbers without a unit. %g drops trailing zeros, so 1.50 reads 1.5 and 2.0 reads 2.
std::string history_number(double value)
{
    return ZQLocale::instance()->format_number(value, "%g");
}

// What the graph plots of a stored value: hours for a duration, else the target's units.
double history_plotted(double baseValue, int units)
{
    // Stored durations are in seconds, so 5400 is plotted as 1.5. The table and the tips keep
    // their own time format; only the axis needs a plain number.
    return units == HistoryHmsUnits ? baseValue / 3600.0 : ZQUnits::units_from_base(baseValue, units);
}

// Takes the stored value, not the plotted one, so a duration plotted as 1.5 is still written in
// the target's units.
std::string history_tip(double baseValue, int units, const ZQDateSlot& when)
{
    return ZQUnits::units_format_value(baseValue, units, 1, ZQFlags<ZQUnitText>()) + ": " + when.format("%C");
}

// Gold, silver and bronze for the first three ranks: the picture, then the label.
void history_medal(ZQMarkupTable& medals, int rank, const std::string& label)
{
    // Ranks count from 1, so rank 2 takes pictures[1]. Other ranks, including the 0 for no rank,
    // leave the table untouched, which is how do_update_display can tell that no medal was won.
    static const char* const pictures[] = {":/images/32/Gold.png", ":/images/32/Silver.png", ":/images/32/Bronze.png"};
    if (rank < 1 || rank > 3)
        return;
    // Each medal takes two columns of row 0: the first uses 0 and 1, the next 2 and 3. The count
    // is read once, before the picture cell widens the table.
    const int column = medals.column_count();
    if (ZQMarkupTableCell* cell = medals.set_cell(std::string(), column, 0))
        cell->paragraph().add_element(new ZQMarkupImage(pictures[rank - 1]));
    medals.set_cell(label, column + 1, 0);
}

// Minimum, average and maximum of the statistics, each by the format; all
// empty when there was nothing to compare.
struct HistorySpread {
    std::string minimum, average, maximum;
    template <class F>
    HistorySpread(const ZQStatSet& stats, bool any, F format)
    {
        // Empty statistics have no minimum, mean or maximum to ask for, so the strings stay empty
        // and the cells blank.
        if (!any)
            return;
        minimum = format(stats.minimum());
        average = format(stats.mean());
        maximum = format(stats.maximum());
    }
};

} // namespace

// setupUi comes first because the later steps reach their widgets through m_ui. choose_shown only
// looks things up and draws nothing; it has run before either timer can fire, as timers need the
// event loop.
ZQDInputHistory::ZQDInputHistory(ZQZuvor* zuvor, int id, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDInputHistoryQt), m_zuvor(zuvor), m_id(id), m_graph(new ZQGraphQt)
{
    m_ui->setupUi(this);
    // Thousands of points are drawn again at every click: keeping an item index costs more than it saves.
    m_graph->setItemIndexMethod(QGraphicsScene::NoIndex);
    (void)m_records.set_manage_deletion(false);      // The array is still empty.
    (void)m_measurements.set_manage_deletion(false); // The array is still empty.
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Vertical, 0, 0);
    ZQTreeWidgetQt* tree = m_ui->valuesTree;
    tree->m_colSpec.set_mode(1);
    tree->m_colSpec.set_size_rules(ZQSizeRule::ShowAll | ZQSizeRule::ResizeHeight | ZQSizeRule::ForceHeight, 100, 10000,
                                   50, 10000);
    init_buttons();
    // Both signals end in a full refresh, so do_update_display has to silence the tree when it
    // selects a row itself.
    connect(tree, &ZQTreeWidgetQt::idSelected, this, &ZQDInputHistory::table_selected);
    connect(tree, &ZQTreeWidgetQt::idColSelected, this, &ZQDInputHistory::col_clicked);
    connect(this, &ZQDialogQt::finish_opening, this, &ZQDInputHistory::dialog_shown);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDInputHistory::close_pressed);
    // The graph fits the view's size, which is known only once the dialog is up.
    QTimer::singleShot(500, this, [this] { error_show(table_selected(), ZQSevSerious); });
    // Both timers have this dialog as their context, so Qt drops them if it is destroyed before
    // they fire.
    QTimer::singleShot(600, this, [this] { error_show(table_selected(), ZQSevSerious); });
    choose_shown(id);
}

// The arrays do not own their entries, so clearing them frees no record and no measurement.
ZQDInputHistory::~ZQDInputHistory()
{
    m_graph->reset_extents();
    m_records.clear();
    m_measurements.clear();
}

std::ostream& ZQDInputHistory::dump(std::ostream& stream, int indent) const
{
    ZQDump d("RecordDetailsQt", stream, indent);
    d.add_value("id", m_id);
    d.add_value("position", m_position);
    d.add_value("rankColumn", m_rankColumn);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQCalMgr& ZQDInputHistory::mgr() const { return m_zuvor->cal_mgr(); }

// Needs setupUi to have run, as it fills button boxes of the form. The close button is remembered
// so that dialog_shown can give it the focus.
void ZQDInputHistory::init_buttons()
{
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    m_closeButton = bar->add_close_button(this, &ZQDInputHistory::close_pressed, "Close this window.", true);
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the record", ZQButton::AtStart | ZQButton::Separate, this,
                    &ZQDInputHistory::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Next.png", "Go to the next record.", ZQButton::AtStart, this,
                    &ZQDInputHistory::next_pressed, "Right");
    bar->add_button(":/LibGui/images/32/Previous.png", "Go to the previous record.", ZQButton::AtStart, this,
                    &ZQDInputHistory::prev_pressed, "Left");
    bar->set_help(this, "cal_recdetails.html", "Shows the details and history of this record.");
}

// Tries the id as a record, then as a food or exercise, then as a measurement; the first match
// wins. An unknown id leaves the pointers null, the arrays empty and the position at -1, which the
// display methods accept. It relies on the members still having their initial values, so it suits
// one call per dialog.
void ZQDInputHistory::choose_shown(int id)
{
    ZQCalMgr& cal = mgr();
    if ((m_record = cal.find_record(id))) {
        // If the record's food or exercise is not found, m_item is null and m_records stays empty:
        // the values are then shown without spread, rank or medal.
        m_item = cal.find_input(m_record->used_input_id());
    } else if (!(m_item = cal.find_input(id))) {
        if ((m_measurement = cal.find_measurement(id)))
            m_target = cal.find_target(m_measurement->target_id());
    }
    // A measurement is shown only together with its target, which supplies the name, the units and
    // the set to compare with.
    if (m_measurement && m_target) {
        cal.measurements_in_range(m_measurements, ZQDateSlot(ZQDate::EndOfTime), m_target->id());
        m_position = m_measurements.find(m_measurement);
    } else if (m_item) {
        cal.records_of_input(m_records, m_item->id());
        // A food or exercise opened by its own id shows the last record in the array. m_id keeps
        // the id of the food until Previous or Next moves, so until then Edit opens the food and
        // not that record.
        if (!m_record && m_records.count() > 0)
            m_record = m_records.get(m_records.count() - 1);
        m_position = m_record ? m_records.find(m_record) : -1;
    }
}

// The receiver is connected before the dialog opens, so no closing signal can be missed.
int ZQDInputHistory::open_dialog(ZQZuvor* zuvor, int id, const ZQSlotQt& receiver, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the history.");
    ZQDInputHistory* dialog = new ZQDInputHistory(zuvor, id, parent);
    if (error_is_failure(receiver.connect(dialog, SIGNAL(finished_closing(int))))) {
        // The dialog was not opened yet, so it is still deleted here. The status is taken first,
        // so nothing the destructor does can change what is reported.
        const int status = error_add_context(ZQ_HERE);
        delete dialog;
        return status;
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

// Needs m_record to be set. Returns whether a target row was added; only then is defaultId set, to
// the first such row. Quantity comes before the targets, so its medal precedes theirs.
bool ZQDInputHistory::fill_record_rows(const ZQPtrArray<ZQDCalTarget>& targets, bool food,
                                       const std::string& category, ZQMarkupTable& medals, int& defaultId)
{
    ZQCalMgr& cal = mgr();
    ZQTreeWidgetQt* tree = m_ui->valuesTree;
    const ZQDRecord& record = *m_record;
    const bool any = m_records.count() > 0;
    tree->add_item(ZQId(TimeRow, -1, -1), "Time", record.time_slot().format("%C"));

    // Each record's quantity counts once; one serving or less everywhere ranks nothing.
    const double quantity = record.quantity();
    ZQStatSet quantities;
    for (const ZQDRecord* r : m_records)
        if (r)
            quantities.add(r->quantity(), 1);
    std::string quantityRank;
    // With quantities 1, 3 and 2 the maximum is 3, so the record with 2 is second from the top and
    // gets silver. With 0.5 and 1 the maximum is not above 1, so there is no rank. Testing any
    // first avoids asking empty statistics for a maximum.
    const bool rankQuantity = any && quantities.maximum() > 1;
    if (rankQuantity) {
        const int rank = quantities.rank_from_top(quantity);
        quantityRank = text_format_int(rank);
        history_medal(medals, rank, "Quantity");
    }
    const HistorySpread q(quantities, any, history_number);
    QTreeWidgetItem* row = tree->add_item(ZQId(QuantityRow, -1, -1), "Quantity", history_number(quantity),
                                          quantityRank, q.minimum, q.average, q.maximum);
    if (rankQuantity && row)
        row->setIcon(HistoryRankColumn, ZQIconQt::icon(std::string(HistoryUpPicture)));

    bool first = true;
    for (const ZQDCalTarget* t : targets) {
        // do_update_display filters with the same test for a food without records. Keep the two
        // alike, so that a target appears in both views or in neither.
        if (!t || t->state() == 'D' || !t->applies_to(zq_cal_side(food), category))
            continue;
        const int units = t->units();
        // The shown value, the values it is compared with and the points in draw_graph use the
        // same flag. With different flags the record would be ranked against figures of another
        // kind.
        const double value = cal.record_value(record, t->id(), ZQRecordValue::SubtractResting);
        ZQStatSet stats;
        for (const ZQDRecord* r : m_records)
            if (r)
                stats.add(cal.record_value(*r, t->id(), ZQRecordValue::SubtractResting), 1);
        // 0 gives no rank, 1 puts the smallest value first, 2 the largest. Among 100, 150 and 200,
        // a record at 100 has rank 1 under the former and rank 3 under the latter. Without an item
        // there are no records to rank against.
        const int ranking = m_item ? cal.apply_achievements(t->id()) : 0;
        int rank = 0;
        const char* picture = nullptr;
        if (ranking == 1) {
            rank = stats.rank_from_bottom(value);
            picture = HistoryDownPicture;
        } else if (ranking == 2) {
            rank = stats.rank_from_top(value);
            picture = HistoryUpPicture;
        }
        if (rank > 0)
            history_medal(medals, rank, t->name());
        const HistorySpread s(stats, any, [units](double v) { return history_value(v, units); });
        row = tree->add_item(ZQId(t->id(), -1, -1), t->name(), history_value(value, units),
                             rank > 0 ? text_format_int(rank) : std::string(), s.minimum, s.average, s.maximum);
        if (picture && row)
            row->setIcon(HistoryRankColumn, ZQIconQt::icon(std::string(picture)));
        if (first)
            defaultId = t->id();
        first = false;
    }
    m_rankColumn = record.one_off_input() ? HistoryRankColumn : -1;
    return !first;
}

// The medals arise while the table rows are filled, so the page can be completed and shown only
// after the tree. The graph comes last because it reads the tree's selection.
int ZQDInputHistory::do_update_display()
{
    ZQCalMgr& cal = mgr();
    ZQMarkupPage page;
    if (m_item) {
        page.add_element(new ZQMarkupParagraph(m_item->name(), 3, 0));
        // The first entry's date is given as the start, so the array has to begin with the
        // earliest record.
        if (m_records.count() > 0)
            page.add_element(new ZQMarkupParagraph("Recorded " + text_format_int(m_records.count()) + " times since " +
                                                       m_records.get(0)->time_slot().format("%F") + ".\n",
                                                   0, 0));
    } else if (m_target) {
        page.add_element(new ZQMarkupParagraph(m_target->name(), 3, 0));
    }
    // Owned here until it is known to hold a medal: then release hands it to the page, otherwise
    // it is freed on return.
    std::unique_ptr<ZQMarkupTable> medals(new ZQMarkupTable);

    ZQPtrArray<ZQDCalTarget> targets;
    cal.sorted_targets(targets);
    const bool food = m_item ? m_item->food() : true;
    const std::string category = m_item ? m_item->category() : std::string();
    ZQTreeWidgetQt* tree = m_ui->valuesTree;
    ZQ_CHECK(tree->begin_refill());
    bool hasDefault = false;
    int defaultId = 0;
    // Unless fill_record_rows changes it, -1 keeps the rank column hidden and makes col_clicked
    // treat a click as a plain refresh.
    m_rankColumn = -1;
    if (m_record) {
        hasDefault = fill_record_rows(targets, food, category, *medals, defaultId);
    } else if (m_item) {
        for (const ZQDCalTarget* t : targets) {
            if (!t || t->state() == 'D' || !t->applies_to(zq_cal_side(food), category))
                continue;
            // With no record there is nothing to compare, so only the item's own totals are
            // listed.
            tree->add_item(ZQId(t->id(), -1, -1), t->name(), history_value(m_item->target_total(t->id()), t->units()));
            if (!hasDefault)
                defaultId = t->id();
            hasDefault = true;
        }
    } else if (m_measurement && m_target) {
        const int units = m_target->units();
        ZQStatSet stats;
        for (const ZQDMeasurement* m : m_measurements)
            if (m)
                stats.add(m->value(), 1);
        const HistorySpread s(stats, m_measurements.count() > 0, [units](double v) { return history_value(v, units); });
        // Measurements are not ranked; the empty string fills the rank cell so that the spread
        // lands in its own columns.
        tree->add_item(ZQId(m_target->id(), -1, -1), m_target->name(), history_value(m_measurement->value(), units),
                       std::string(), s.minimum, s.average, s.maximum);
        defaultId = m_target->id();
        hasDefault = true;
    }
    ZQ_CHECK(tree->end_refill());
    // An existing choice is kept, so walking from record to record leaves the graph on the same
    // value. The default row steps in only when nothing is selected.
    if (tree->m_selected.size() == 0 && hasDefault) {
        tree->m_selected.add(ZQId(defaultId, -1, -1));
        if (QTreeWidgetItem* row = tree->find_item(ZQId(defaultId, -1, -1))) {
            // Without the blocker, selecting the row would emit idSelected, call table_selected
            // and start this method again from within.
            const QSignalBlocker quiet(tree);
            row->setSelected(true);
        }
    }
    tree->setColumnHidden(HistoryRankColumn, m_rankColumn < 0);

    if (medals->column_count() > 0)
        page.add_element(medals.release());
    ZQTextBrowserQt* details = m_ui->detailsField;
    zq_browser_show_markup(details, page);
    // The width has to be set first, as it decides where the text wraps and so how tall the
    // document is. The frame counts at top and bottom: a text 120 high with a frame of 1 gives
    // 122.
    details->document()->setTextWidth(details->viewport()->width());
    details->setFixedHeight(static_cast<int>(details->document()->size().height()) + 2 * details->frameWidth());
    ZQ_CHECK(draw_graph());
    return ZQErrC_ok;
}

int ZQDInputHistory::draw_graph()
{
    ZQCalMgr& cal = mgr();
    m_graph->set_view(m_ui->graph);
    ZQTimeGraphSource source;
    ZQDate current;
    bool due = false;
    if (m_record) {
        const int selected = m_ui->valuesTree->m_selected.size() > 0 ? m_ui->valuesTree->m_selected.first_id() : 0;
        // Row ids from 0 up are target ids, negative ones are the fixed rows. TimeRow matches
        // neither branch below, so due stays false and nothing is plotted.
        const ZQDCalTarget* t = selected >= 0 ? cal.find_target(selected) : nullptr;
        if (t) {
            const int units = t->units();
            for (const ZQDRecord* r : m_records) {
                if (!r)
                    continue;
                const double v = cal.record_value(*r, t->id(), ZQRecordValue::SubtractResting);
                source.add_value(r->time_slot().start(), history_plotted(v, units), std::string(),
                                 history_tip(v, units, r->time_slot()));
            }
            due = true;
        } else if (selected == QuantityRow) {
            for (const ZQDRecord* r : m_records)
                if (r)
                    source.add_value(r->time_slot().start(), r->quantity(), std::string(),
                                     history_number(r->quantity()));
            due = true;
        }
        current = m_record->time_slot().start();
    } else if (m_measurement && m_target) {
        const int units = m_target->units();
        for (const ZQDMeasurement* m : m_measurements)
            if (m)
                source.add_value(m->time_slot().start(), history_plotted(m->value(), units), std::string(),
                                 history_tip(m->value(), units, m->time_slot()));
        current = m_measurement->time_slot().start();
        due = true;
    }
    // Done before the early return, so that a row without a graph does not keep the extents of the
    // row before it.
    m_graph->reset_extents();
    // A food or exercise without records has nothing it could ever graph.
    m_ui->graph->setVisible(m_record || (m_measurement && m_target));
    if (!due)
        return ZQErrC_ok;
    // The order matters: the extents are fitted to the built points, and the drawing and the map_x
    // and map_y calls below depend on the extents.
    ZQ_CHECK(source.build_points(ZQFlags<ZQPoints>()));
    ZQ_CHECK(m_graph->fit_extents(source));
    ZQ_CHECK(m_graph->draw_graph(source, ZQGraphPart::YTicks | ZQGraphPart::XLabels | ZQGraphPart::Frame));
    ZQ_CHECK(m_graph->draw_series(source));
    // A vertical line over the full height marks the shown entry. It needs a valid date and an
    // entry that was found in its array.
    if (current.is_valid() && m_position >= 0) {
        const double x = m_graph->map_x(source.x_of(current));
        QPen pen(QColor(255, 180, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        m_graph->addLine(QLineF(x, m_graph->map_y(source.extents().y_min()), x,
                                m_graph->map_y(source.extents().y_max())),
                         pen);
    }
    m_graph->fit_view();
    return ZQErrC_ok;
}

// The slots go through here instead of calling do_update_display directly, so that a failure is
// shown to the user.
int ZQDInputHistory::refresh_shown()
{
    return zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// choose_shown fills at most one of the arrays, so a non-empty m_measurements settles which one to
// walk. With 5 entries, a step of 1 from position 4 gives 5, which is out of range: the entry
// stays and is only drawn again. Without a position, a forward step starts at 0 and a backward
// step stays put.
int ZQDInputHistory::move_by(int step)
{
    const bool measurements = m_measurements.count() > 0;
    const int count = measurements ? m_measurements.count() : m_records.count();
    const int to = m_position < 0 && step > 0 ? 0 : m_position + step;
    if (to >= 0 && to < count) {
        m_position = to;
        if (measurements) {
            m_measurement = m_measurements.get(to);
            // m_id follows the shown entry, so that edit_pressed opens what is on screen.
            m_id = m_measurement->id();
        } else {
            m_record = m_records.get(to);
            m_id = m_record->id();
        }
    }
    return refresh_shown();
}

int ZQDInputHistory::prev_pressed() { return move_by(-1); }

int ZQDInputHistory::next_pressed() { return move_by(1); }

int ZQDInputHistory::table_selected() { return refresh_shown(); }

// A click in the rank column steps the selected target's ranking from 0 to 1 to 2 and back to 0.
// The setting is kept by the manager, not by this dialog, and the refresh then ranks anew. The
// fixed rows have negative ids and no ranking to switch.
int ZQDInputHistory::col_clicked(int column)
{
    ZQTreeWidgetQt* tree = m_ui->valuesTree;
    if (tree->m_selected.size() > 0 && m_item && m_rankColumn >= 0 && column == m_rankColumn) {
        const int id = tree->m_selected.first_id();
        if (id >= 0 && mgr().find_target(id)) {
            const int ranking = mgr().apply_achievements(id);
            mgr().set_target_ranking(id, ranking == 0 ? 1 : ranking == 1 ? 2 : 0);
        }
    }
    return refresh_shown();
}

// m_id is looked up again to choose the editor; an id that matches nothing opens none. m_records
// is not reloaded after an edit, which is why this dialog has to close along with the editor.
void ZQDInputHistory::edit_pressed()
{
    ZQCalMgr& cal = mgr();
    const ZQSlotQt closeSlot(this, SLOT(close_pressed()));
    if (cal.find_record(m_id) || cal.find_measurement(m_id)) {
        zq_show_failure([&] { return ZQDEntryEditQt::open_dialog(m_zuvor, m_id, false, closeSlot, parentWidget()); },
                        ZQ_HERE);
    } else if (const ZQDInput* input = cal.find_input(m_id)) {
        const bool food = input->food();
        zq_show_failure(
            [&] {
                return ZQDInputEditQt::open_dialog(m_zuvor, m_id, zq_flag_if(food, ZQInputEdit::Food), closeSlot, this);
            },
            ZQ_HERE);
    }
}

// Reached from the button, from reject_dialog and from a closing editor. m_closing makes a
// repeated call do nothing.
void ZQDInputHistory::close_pressed()
{
    if (!m_closing)
        close_dialog(ZQErrC_ok);
}

void ZQDInputHistory::dialog_shown()
{
    if (m_closeButton)
        m_closeButton->setFocus(Qt::OtherFocusReason);
}

} // namespace ZQTarvel

/*
 * Fills the home page's panels: the list of today's slots and needs, the target table, the day's
 * energy graph and the summary chart. Rows of the today list hold no button widgets: set_action
 * stores an action in a cell's data roles, eventFilter and key_pressed find the cell, and act
 * carries the action out. An action either changes an object and commits it, or emits a signal for
 * the host. A typed quantity goes into its record at once but is committed later, with
 * m_quantityTyped marking what is still to be written.
 */
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTimeGraphSource.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibMarkup/markup/ZQColour.h"
#include "LibObject/object/ZQIdList.h"
#include "LibZuvor/qt/cal/ZQDCalQuantityDelegateQt.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQCalSummaryPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "ui_ZQDCalHomePageQt.h"

#include <QGraphicsPolygonItem>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QResizeEvent>

#include <cmath>
#include <map>
#include <set>

namespace ZQTarvel {

// Names of dynamic properties shared between classes: the main window's add_pressed reads a
// button's meal id under this one, so writer and reader both have to use the constant.
const char* const ZQDCalHomePageQt::MealProperty = "Meal";
const char* const ZQDCalHomePageQt::DateProperty = "Date";
const char* const ZQDCalHomePageQt::RecordProperty = "Record";
const char* const ZQDCalHomePageQt::TargetProperty = "Target";
const char* const ZQDCalHomePageQt::InputProperty = "Input";
const char* const ZQDCalHomePageQt::QuantityProperty = "Quantity";
const char* const ZQDCalHomePageQt::QuantityOperation = "Change Quantity";
const char* const ZQDCalHomePageQt::CompleteOperation = "Complete Meal";
const char* const ZQDCalHomePageQt::DismissOperation = "Dismiss Target";
const char* const ZQDCalHomePageQt::ConvertOperation = "Convert Plan";

namespace {

// fill_slots writes a slot's day in this form and cell_date reads it back through date_from_text,
// so a new pattern must be one that the reader understands.
const char* const DatePattern = "%D";
const int EnergyKind = 0;
const int ExerciseEnergyKind = 150;
const char* const HomeDailyCategory = "Daily";
const char* const HomeDaySoFarCategory = "Day so far";
// The maximum of a balanced period already used up.
const double UsedUpMaximum = -999;
const int SmallButtonWidth = 30;
const int SmallButtonHeight = 25;
// What the today list's cells carry, beside the row's id.
const int ActionRole = Qt::UserRole + 20;
// Written only for an action that is switched off. A cell without it reads as false, which makes
// enabled the default.
const int DisabledRole = Qt::UserRole + 21;
const int MealRole = Qt::UserRole + 22;
const int DateRole = Qt::UserRole + 23;
const int RecordRole = Qt::UserRole + 24;
const int TargetRole = Qt::UserRole + 25;
const int InputRole = Qt::UserRole + 26;
const int QuantityRole = Qt::UserRole + 27;
const int QuantityColumn = 1;

std::string amount_text(double value, int units)
{
    return ZQUnits::units_format_value(value, units, 4, ZQUnitText::WithUnit);
}
std::string number_text(double value, int units)
{
    return ZQUnits::units_format_value(value, units, 4, ZQFlags<ZQUnitText>());
}
QColor qt_colour(const ZQColour& c)
{
    // The parts of a ZQColour are scaled from 100 to Qt's 255 and the fraction is cut: 80 becomes
    // 204, and 33 becomes 84.
    return QColor(int(c.red() * 255 / 100), int(c.green() * 255 / 100), int(c.blue() * 255 / 100));
}

const ZQColour Grey(100, 100, 100);
const ZQColour Over(100, 60, 60);
const ZQColour Heading(100, 80, 80);
const ZQColour Under(80, 80, 100);
const ZQColour Within(80, 100, 80);
const ZQColour PastUnder(60, 60, 100);

// The pictures of the list's cells, each read once (GUI thread only); the
// greyed form of one drawn once too.
QIcon button_icon(const char* path, bool enabled = true)
{
    static std::map<std::pair<std::string, bool>, QIcon> loaded;
    // The enabled flag is part of the key, so the plain and the greyed picture of one path are
    // kept side by side.
    const auto key = std::make_pair(std::string(path), enabled);
    auto found = loaded.find(key);
    if (found == loaded.end()) {
        QIcon icon(QString::fromLatin1(path));
        if (!enabled)
            icon = QIcon(icon.pixmap(QSize(SmallButtonHeight, SmallButtonHeight), QIcon::Disabled));
        found = loaded.emplace(key, icon).first;
    }
    return found->second;
}

// Every row of the today list has room for a small button or an editor.
void fit_row(QTreeWidgetItem* row)
{
    // One column is enough, because a row is as high as its tallest cell. 25 + 2 gives 27 pixels.
    row->setSizeHint(3, QSize(-1, SmallButtonHeight + 2));
}

bool is_bound(double v)
{
    // Zero is a real bound. Negative values are not: -1 stands for none and UsedUpMaximum for one
    // already spent, which callers test for separately.
    return v >= 0;
}

} // namespace

ZQDCalHomePageQt::ZQDCalHomePageQt(QWidget* parent)
    : ZQWidgetQt(parent), m_ui(new Ui::ZQDCalHomePageQt), m_energyGraph(new ZQGraphQt), m_extraGraph(new ZQGraphQt),
      m_chartGraph(new ZQGraphQt)
{
    m_ui->setupUi(this);
    const int line = fontMetrics().height();
    for (QGraphicsView* v : {m_ui->energyView, m_ui->chartView}) {
        v->setMinimumHeight(line * 14);
        v->setRenderHint(QPainter::Antialiasing);
    }
    m_ui->todayList->setMinimumHeight(line * 8);
    m_ui->targetList->setMinimumHeight(line * 8);
    m_ui->targetList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->targetList->header()->setStretchLastSection(true);
    // One height for every row: the view then never measures the rows, which
    // with a widget in most of them would take it time for each one added.
    m_ui->todayList->setUniformRowHeights(true);
    QHeaderView* header = m_ui->todayList->header();
    header->setStretchLastSection(true);
    m_ui->todayList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells act and quantities are typed as rows of the list's own model: a
    // widget in each of hundreds of rows made a refill far too slow.
    m_ui->todayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->todayList->setIconSize(QSize(SmallButtonHeight - 5, SmallButtonHeight - 5));
    // The delegate is given the role that holds a row's record id and the property under which
    // store_quantity looks for that id on the editor.
    m_ui->todayList->setItemDelegateForColumn(
        QuantityColumn, new ZQDCalQuantityDelegateQt(
                            RecordRole, RecordProperty,
                            [this](ZQLineEditQt* editor) {
                                // The three signals divide the work: textChanged stores each
                                // change, returnPressed commits and rebuilds the list, and
                                // editingFinished commits what is left when the editor loses the
                                // focus. Qt sends editingFinished after Return as well, but
                                // quantity_changed has cleared m_quantityTyped by then, so nothing
                                // is written twice.
                                connect(editor, &QLineEdit::returnPressed, this, &ZQDCalHomePageQt::quantity_changed);
                                connect(editor, &QLineEdit::textChanged, this, &ZQDCalHomePageQt::quantity_adjusted);
                                connect(editor, &QLineEdit::editingFinished, this,
                                        [this] { commit_typed_quantity(); });
                            },
                            this));
    // An item view gets mouse events on its viewport and key events on itself, so the filter has
    // to sit on both.
    m_ui->todayList->viewport()->installEventFilter(this);
    m_ui->todayList->installEventFilter(this);
    connect(m_ui->todayList, &ZQTreeWidgetQt::idSelected, this, &ZQDCalHomePageQt::record_selected);
    // Hidden until fill_today has rows to show in it.
    m_ui->todayPanel->hide();
}

ZQDCalHomePageQt::~ZQDCalHomePageQt()
{
    // The views go before their scenes.
    m_ui.reset();
}

std::ostream& ZQDCalHomePageQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("CalHomePageQt", stream, indent);
    d.add_value("focusRecord", m_focusRecord);
    d.add_value("weekly", m_weekly);
    d.add_value("columns", m_columns);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQCalMgr& ZQDCalHomePageQt::mgr() const
{
    // There is no null test here; callers make sure of m_db through has_data() first.
    return m_db->cal_mgr();
}

bool ZQDCalHomePageQt::has_data() const
{
    return m_db && m_db->is_loaded();
}

ZQTreeWidgetQt* ZQDCalHomePageQt::today_list() const
{
    return m_ui->todayList;
}
ZQTreeWidgetQt* ZQDCalHomePageQt::target_list() const
{
    return m_ui->targetList;
}
QLabel* ZQDCalHomePageQt::energy_label() const
{
    return m_ui->energyLabel;
}

int ZQDCalHomePageQt::set_zuvor(ZQZuvor* zuvor)
{
    m_db = zuvor;
    return ZQErrC_ok;
}

int ZQDCalHomePageQt::do_update_display()
{
    ZQ_CHECK(fill_today());
    ZQ_CHECK(fill_targets());
    ZQ_CHECK(fill_energy());
    ZQ_CHECK(fill_chart());
    return ZQErrC_ok;
}

// Makes one cell act as a button. What the action needs, such as a meal id or a date, is added by
// the caller to the same column, because act reads its arguments from the column that was pressed.
void ZQDCalHomePageQt::set_action(QTreeWidgetItem* row, int column, CellAction action, const char* icon,
                                  const QString& tip, bool enabled)
{
    row->setIcon(column, button_icon(icon, enabled));
    row->setToolTip(column, tip);
    row->setData(column, ActionRole, static_cast<int>(action));
    if (!enabled)
        row->setData(column, DisabledRole, true);
}

ZQDCalHomePageQt::CellAction ZQDCalHomePageQt::cell_action(const QTreeWidgetItem* row, int column)
{
    // A cell without ActionRole data gives 0 from toInt(), so None has to be the enumerator with
    // the value 0.
    return row && column >= 0 ? static_cast<CellAction>(row->data(column, ActionRole).toInt()) : CellAction::None;
}

bool ZQDCalHomePageQt::cell_enabled(const QTreeWidgetItem* row, int column)
{
    return cell_action(row, column) != CellAction::None && !row->data(column, DisabledRole).toBool();
}

ZQDate ZQDCalHomePageQt::cell_date(const QTreeWidgetItem* row, int column)
{
    // The text names a day; the reader would give it the time of day now.
    const ZQDate day = date_from_text(row->data(column, DateRole).toString().toStdString());
    // A text that names no day stays an invalid date instead of being cut to the start of one.
    return day.is_valid() ? date_start_of_day(day) : day;
}

ZQLineEditQt* ZQDCalHomePageQt::edit_quantity(QTreeWidgetItem* row)
{
    ZQTreeWidgetQt* list = m_ui->todayList;
    if (!row || !(row->flags() & Qt::ItemIsEditable))
        return nullptr;
    // NoUpdate moves the current cell but leaves the selection alone. A new selection could reach
    // record_selected, which clears m_focusRecord.
    list->setCurrentItem(row, QuantityColumn, QItemSelectionModel::NoUpdate);
    // editItem opens the editor in spite of NoEditTriggers, which stops only the view's own
    // triggers. itemWidget then finds the open editor, and the cast gives null if it is of another
    // class.
    list->editItem(row, QuantityColumn);
    auto* editor = qobject_cast<ZQLineEditQt*>(list->itemWidget(row, QuantityColumn));
    if (editor) {
        editor->setFocus();
        editor->selectAll();
    }
    return editor;
}

bool ZQDCalHomePageQt::eventFilter(QObject* watched, QEvent* event)
{
    // The destructor empties m_ui, so it is tested before the list is taken from it.
    ZQTreeWidgetQt* list = m_ui ? m_ui->todayList : nullptr;
    if (list && watched == list && event->type() == QEvent::KeyPress)
        return key_pressed(static_cast<QKeyEvent*>(event));
    if (!list || watched != list->viewport())
        return ZQWidgetQt::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return ZQWidgetQt::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return ZQWidgetQt::eventFilter(watched, event);
    QTreeWidgetItem* row = list->itemAt(mouse->pos());
    const int column = list->columnAt(mouse->pos().x());
    // The press opens the editor. The release and the double click are swallowed with it, so the
    // view does not act on them while the editor is open.
    if (column == QuantityColumn && row && (row->flags() & Qt::ItemIsEditable)) {
        if (type == QEvent::MouseButtonPress)
            edit_quantity(row);
        return true;
    }
    if (cell_action(row, column) == CellAction::None)
        return ZQWidgetQt::eventFilter(watched, event);
    // A cell that acts is a button: it neither selects its row nor edits.
    if (type == QEvent::MouseButtonPress) {
        m_pressedRow = row;
        m_pressedColumn = column;
    } else if (type == QEvent::MouseButtonRelease) {
        // As with a push button, the action runs on release and only over the cell that was
        // pressed: a press on one cell released over another does nothing.
        const bool same = row == m_pressedRow && column == m_pressedColumn;
        // Forgotten before act is called, because act may refill the list and leave m_pressedRow
        // pointing at a deleted row.
        m_pressedRow = nullptr;
        m_pressedColumn = -1;
        if (same && cell_enabled(row, column))
            act(row, column);
    }
    // Double clicks and clicks on a disabled cell end here too, so they neither select the row nor
    // start an edit.
    return true;
}

bool ZQDCalHomePageQt::key_pressed(QKeyEvent* event)
{
    QTreeWidgetItem* row = m_ui->todayList->currentItem();
    if (!row)
        return false;
    const int key = event->key();
    if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) && (row->flags() & Qt::ItemIsEditable)) {
        edit_quantity(row);
        return true;
    }
    if (key != Qt::Key_Space)
        return false;
    // Space the row's first action, Shift+Space its second: a slot's add and
    // complete, a target's dismiss and suggestions, a plan's convert.
    int wanted = event->modifiers() & Qt::ShiftModifier ? 1 : 0;
    // wanted counts down over the cells that have an action. Plain Space starts at 0 and takes the
    // first; Shift starts at 1, passes the first over and takes the second. A planned record acts
    // only in column 2, so plain Space finds it there. A disabled cell counts as well: it ends the
    // search without acting.
    for (int column = 0; column < 3; ++column)
        if (cell_action(row, column) != CellAction::None && wanted-- == 0) {
            if (cell_enabled(row, column))
                act(row, column);
            break;
        }
    return true;
}

// Runs a cell's action; callers have already checked that it is enabled. The arguments are read
// from the row before the call they go to, and row must not be used after that call.
void ZQDCalHomePageQt::act(const QTreeWidgetItem* row, int column)
{
    // What the cell names is read first: the action may refill the list.
    const QVariant id = row->data(column, MealRole);
    switch (cell_action(row, column)) {
    case CellAction::AddMeal:
        add_meal(id.toInt(), cell_date(row, column));
        break;
    case CellAction::CompleteMeal:
        complete_meal(id.toInt(), cell_date(row, column));
        break;
    case CellAction::ConvertPlan:
        convert_plan(row->data(column, RecordRole).toInt());
        break;
    case CellAction::DismissTarget:
        dismiss_target(row->data(column, TargetRole).toInt());
        break;
    case CellAction::Suggest:
        go_suggest(row->data(column, TargetRole).toInt());
        break;
    case CellAction::TakeSuggestion:
        emit input_added(row->data(column, InputRole).toInt(), row->data(column, QuantityRole).toDouble(), date_now());
        break;
    case CellAction::None:
        break;
    }
}

// Rebuilds the today list: first the slots with their records, then the targets that still need
// more. The panel is shown only if this leaves at least one row.
int ZQDCalHomePageQt::fill_today()
{
    if (!has_data())
        return ZQErrC_ok;
    // The rows and their editors go: what was typed is committed first.
    commit_typed_quantity();
    ZQTreeWidgetQt* list = m_ui->todayList;
    m_refilling = true;
    // Editors of the rows thrown away must not write back while they go.
    list->setUpdatesEnabled(false);
    // From here a failure is carried in status and not returned at once, so that end_refill, the
    // updates and m_refilling are put right in every case. The first failure is the one reported.
    int status = list->begin_refill();
    bool planned = false;
    if (!error_is_failure(status))
        status = fill_slots(planned);
    if (!error_is_failure(status))
        status = fill_needs_more();
    const int ended = list->end_refill();
    // A row pressed before the refill no longer exists.
    m_pressedRow = nullptr;
    if (!error_is_failure(status))
        status = ended;
    // Column 2 holds nothing but the convert button of planned records, so it is shown only if
    // fill_slots met one.
    list->setColumnHidden(2, !planned);
    for (int c = 0; c < 3; ++c)
        list->setColumnWidth(c, SmallButtonWidth + 4);
    // Every row in sight, up to a long list's worth.
    const int line = fontMetrics().height();
    // At least 8 and at most 40 text lines: with lines of 16 pixels the height stays between 128
    // and 640, and a longer list scrolls.
    list->setMinimumHeight(
        std::min(std::max(line * 8, list->content_height() + 2 * list->frameWidth() + line), line * 40));
    list->setUpdatesEnabled(true);
    m_refilling = false;
    ZQ_CHECK(status);

    set_panel_shown(m_ui->todayPanel, list->topLevelItemCount() > 0);
    // The quantity named is edited once the rows are in place.
    if (m_focusRecord > 0)
        for (QTreeWidgetItem* row : list->all_items())
            if (row->data(QuantityColumn, RecordRole).toInt() == m_focusRecord) {
                edit_quantity(row);
                break;
            }
    return ZQErrC_ok;
}

// Adds a row for each slot with a valid due date, followed by rows for the records already in it
// on that day. planned is set to true when one of them is a plan and is never set to false here,
// so the caller has to start it at false.
int ZQDCalHomePageQt::fill_slots(bool& planned)
{
    ZQCalMgr& cal = mgr();
    ZQTreeWidgetQt* list = m_ui->todayList;
    const int group = -1;
    const int dailyMeal = cal.daily_meal_id();
    const int dayMeal = cal.day_meal_id();
    const ZQDate today = date_start_of_day(date_now());
    ZQPtrArray<ZQDMeal> meals;
    cal.meal_slots(meals,
                   ZQSlotKinds::Meals | ZQSlotKinds::Exercise | ZQSlotKinds::WholeDay | ZQSlotKinds::Measurement);
    for (int i = 0; i < meals.count(); ++i) {
        const ZQDMeal* meal = meals.get(i);
        if (!meal)
            continue;
        const ZQDate due = cal.slot_due_date(*meal);
        if (!due.is_valid())
            continue;
        // An earlier day is named in the text, so that an old gap is not taken for one of today's.
        const std::string text = meal->name() + (due < today ? " on " + due.format("%F") : std::string(" today"));
        QTreeWidgetItem* row = list->add_item(ZQId(meal->id(), -1, group), " ", " ", " ", text);
        fit_row(row);
        row->setExpanded(true);
        const QString dateText = QString::fromStdString(due.format(DatePattern));
        const ZQDateSlot dueDay(date_start_of_day(due), date_end_of_day(due), false);

        bool filled = false;
        // The day meal is kept out of this branch, so its records get no rows of their own.
        if (meal->id() != dayMeal && (meal->is_meal_slot() || meal->is_exercise_slot())) {
            ZQPtrArray<ZQDRecord> records;
            cal.records_in_range(records, dueDay, meal->id());
            filled = records.count() > 0;
            for (int r = 0; r < records.count(); ++r) {
                const ZQDRecord* record = records.get(r);
                if (!record)
                    continue;
                // A record whose input id finds nothing falls back on its own one-off input; with
                // neither there is no name to show and the record gets no row.
                const ZQDInput* input = cal.find_input(record->input_id());
                if (!input)
                    input = record->one_off_input();
                if (!input)
                    continue;
                // The record's row is added after the slot's and not as its child; the two leading
                // spaces make it look nested.
                QTreeWidgetItem* line =
                    list->add_item(ZQId(record->id(), -1, group), " ", " ", " ", "  " + input->name());
                fit_row(line);
                // Written in the user's locale because store_quantity reads quantities through the
                // same QLocale. Six digits are shown: 0.33333333 appears as 0.333333.
                line->setText(QuantityColumn, QLocale().toString(record->quantity(), 'g', 6));
                line->setToolTip(QuantityColumn, "Click to type the quantity.");
                line->setData(QuantityColumn, RecordRole, record->id());
                line->setFlags(line->flags() | Qt::ItemIsEditable);
                if (record->is_planned()) {
                    planned = true;
                    set_action(line, 2, CellAction::ConvertPlan, ":/ZQZuvorImages/images/32/Todo.png",
                               "Convert to an actual record.");
                    line->setData(2, RecordRole, record->id());
                }
            }
        } else if (meal->is_measurement_slot()) {
            ZQPtrArray<ZQDMeasurement> measured;
            cal.measurements_in_range(measured, dueDay, meal->measurement_id());
            filled = measured.count() > 0;
        }

        const char* addIcon = meal->id() == dailyMeal ? ":/LibGui/images/32/Edit.png"
                              : meal->id() == dayMeal ? ":/images/32/Steps.png"
                                                      : ":/LibGui/images/32/Add.png";
        QString addTip, completeTip;
        if (meal->is_meal_slot()) {
            addTip = QString::fromStdString("Record a food that you ate for " + meal->name());
            completeTip = QString::fromStdString("Mark " + meal->name() + " as complete.");
        } else if (meal->is_exercise_slot()) {
            addTip = "Record an exercise session you completed.";
            completeTip = "Mark the exercise session as complete.";
        } else {
            addTip = QString::fromStdString("Record your measurements for " + meal->name());
            completeTip = QString::fromStdString("Mark " + meal->name() + " as complete.");
        }
        set_action(row, 0, CellAction::AddMeal, addIcon, addTip);
        // Completing is open to a slot that has an entry, or to one whose check() is off. An empty
        // slot with check() on shows the tick greyed.
        set_action(row, 1, CellAction::CompleteMeal, ":/LibGui/images/32/Tick.png", completeTip,
                   filled || !meal->check());
        for (int c : {0, 1}) {
            row->setData(c, MealRole, meal->id());
            row->setData(c, DateRole, dateText);
        }
    }
    return ZQErrC_ok;
}

// Adds a row for each target that is short, with suggested inputs below it. A day before today, or
// a manager without target goals, gets none.
int ZQDCalHomePageQt::fill_needs_more()
{
    ZQCalMgr& cal = mgr();
    const ZQDate day = cal.day_page().date();
    const ZQDate now = date_now();
    const ZQDate today = date_start_of_day(now);
    if (!cal.target_goals() || day < today)
        return ZQErrC_ok;
    ZQTreeWidgetQt* list = m_ui->todayList;
    // The energy total above the day's maximum, asked for below as exercise: a total of 2300
    // against 2000 gives 300.
    double surplus = 0;
    // Only a maximum can be exceeded: none (-1) or one used up earlier (-999) gives no surplus.
    if (const ZQDCalTarget* energy = cal.target_by_kind(EnergyKind))
        if (is_bound(energy->day_maximum()))
            surplus = std::max(0.0, energy->day_total() - energy->day_maximum());

    ZQPtrArray<ZQDCalTarget> targets;
    cal.sorted_targets(targets);
    for (int i = 0; i < targets.count(); ++i) {
        const ZQDCalTarget* t = targets.get(i);
        if (!t)
            continue;
        const double w = t->day_total();
        double x = t->day_minimum();
        // The surplus is put on top of what has been exercised already: with 100 recorded and a
        // surplus of 300, x is 400 and the row asks for the missing 300.
        if (t->value_kind() == ExerciseEnergyKind && surplus > 0)
            x = w + surplus;
        // c is what a food target's minimum is held against: the expected amount at first, the
        // recorded total once meal progress passes one half. With minimum 50, expected 60 and
        // total 20 there is no row at first; later 50 is above 20 and the row asks for 30.
        double c = t->day_expected();
        if (day < today || cal.meal_progress(day, *t) > 0.5)
            c = w;
        // A target fed only at the end of the day has no figure to go by before then, so asking
        // for more would come too early.
        if (t->applies_to(ZQCalSide::Exercise, HomeDailyCategory) &&
            !t->applies_to(ZQCalSide::Exercise, HomeDaySoFarCategory))
            continue;
        // Food goes by the expected amount and exercise by the recorded one; a target that passes
        // both tests is judged as food. x >= 0 leaves out targets without a minimum.
        bool short_ = false;
        if (t->food() && t->applies_to(ZQCalSide::Food, std::string()))
            short_ = x >= 0 && x > c;
        else if (t->exercise() && t->applies_to(ZQCalSide::Exercise, std::string()))
            short_ = x >= 0 && x > w;
        // An unset or end-of-time date dismisses nothing.
        if (!short_ || (t->dismiss().is_valid() && t->dismiss() >= now))
            continue;

        const double missing = x - w;
        const int units = t->units();
        QTreeWidgetItem* row =
            list->add_item(ZQId(t->id(), -1, -1), " ", " ", " ",
                           "You need " + amount_text(missing, units) + " more " + t->name() + " today.");
        fit_row(row);
        set_action(row, 0, CellAction::DismissTarget, ":/LibGui/images/32/Delete.png", "Dismiss the target for today.");
        set_action(row, 1, CellAction::Suggest, ":/images/32/Suggest.png", "Go to suggestions for this target.");
        for (int c : {0, 1})
            row->setData(c, TargetRole, t->id());

        ZQPtrArray<ZQDInput> inputs;
        cal.suggested_inputs(inputs, *t);
        for (int k = 0; k < inputs.count(); ++k) {
            const ZQDInput* in = inputs.get(k);
            if (!in)
                continue;
            const double a = std::max(0.0, in->target_amount(t->id()));
            // The number of portions that covers the shortfall, rounded up: 25 missing at 10 each
            // gives 3, shown as 3x with 30 in all. An amount near zero keeps n at 1, which also
            // avoids dividing by zero.
            int n = 1;
            if (missing > a && a > 0.00000001)
                n = static_cast<int>(std::ceil(missing / a));
            const std::string text =
                n < 2 ? "  " + in->name() + " would give you " + amount_text(a, units)
                      : "  " + std::to_string(n) + "x " + in->name() + " would give you " + amount_text(n * a, units);
            QTreeWidgetItem* child = list->add_child_item(row, ZQId(in->id(), -1, -1), " ", " ", " ", text);
            fit_row(child);
            set_action(child, 1, CellAction::TakeSuggestion, ":/LibGui/images/32/Add.png",
                       "Convert this recommendation to a plan or record.");
            // The count becomes the quantity that TakeSuggestion sends with input_added.
            child->setData(1, QuantityRole, n);
            child->setData(1, InputRole, in->id());
        }
        row->setExpanded(true);
    }
    return ZQErrC_ok;
}

void ZQDCalHomePageQt::set_panel_shown(QWidget* panel, bool shown)
{
    // isVisibleTo asks whether the panel would show along with the page. isVisible would be false
    // for every panel while the page itself is hidden, and the test would go wrong.
    if (panel->isVisibleTo(this) == shown)
        return;
    panel->setVisible(shown);
    relayout();
}

int ZQDCalHomePageQt::panel_columns() const
{
    const int w = width();
    // Both limits belong to the smaller layout: a width of 1500 still gives two columns, 1501
    // gives three.
    return w <= 800 ? 1 : w <= 1500 ? 2 : 3;
}

void ZQDCalHomePageQt::relayout()
{
    m_columns = panel_columns();
    QGridLayout* grid = m_ui->panelGrid;
    // takeAt hands over the layout item, which the caller must delete. The panels themselves are
    // not deleted with it and are placed again below.
    while (grid->count() > 0)
        delete grid->takeAt(0);
    int at = 0;
    for (QWidget* panel : {static_cast<QWidget*>(m_ui->todayPanel), static_cast<QWidget*>(m_ui->energyPanel),
                           static_cast<QWidget*>(m_ui->targetPanel), static_cast<QWidget*>(m_ui->chartPanel)}) {
        if (!panel->isVisibleTo(this))
            continue;
        // Hidden panels were passed over, so the shown ones close up row by row: in two columns
        // the third goes to row 1, column 0.
        grid->addWidget(panel, at / m_columns, at % m_columns);
        ++at;
    }
    // The trailer takes what is left of the last row. In two columns, three panels put it at row
    // 1, column 1 with a span of 1; four put it on row 2 across both.
    grid->addWidget(m_ui->trailer, at / m_columns, at % m_columns, 1, m_columns - at % m_columns);
    // Three is the most that panel_columns returns. Columns no longer in use go back to 0, or they
    // would keep their share of the width after the window has become narrower.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, c < m_columns ? 1 : 0);
    // The layouts are run at once and not at the next event, so the views have their new sizes
    // when the graphs are set on them again.
    grid->activate();
    layout()->activate();
    m_energyGraph->set_view(m_ui->energyView);
    m_extraGraph->set_view(m_ui->extraView);
    m_chartGraph->set_view(m_ui->chartView);
}

void ZQDCalHomePageQt::resizeEvent(QResizeEvent* event)
{
    ZQWidgetQt::resizeEvent(event);
    // The grid is built again only when the width crosses one of the limits, not at each step of a
    // resize.
    if (panel_columns() != m_columns)
        relayout();
}

int ZQDCalHomePageQt::fill_targets()
{
    if (!has_data())
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    ZQTreeWidgetQt* list = m_ui->targetList;
    list->setColumnCount(5);
    list->headerItem()->setText(0, m_weekly ? "Target (Weekly)" : "Target");
    list->headerItem()->setText(4, "Remaining");
    const ZQDate day = cal.day_page().date();
    const bool past = day < date_start_of_day(date_now());
    ZQ_CHECK(list->begin_refill());
    ZQPtrArray<ZQDCalTarget> targets;
    cal.sorted_targets(targets);
    for (int i = 0; i < targets.count(); ++i) {
        const ZQDCalTarget* t = targets.get(i);
        if (!t)
            continue;
        // l is the recorded total, h the minimum, m the maximum and o the expected total, for the
        // week or the day as m_weekly says. For a past day the expected total is the recorded one.
        const double l = m_weekly ? t->week_total() : t->day_total();
        const double h = m_weekly ? t->week_minimum() : t->day_minimum();
        const double m = m_weekly ? t->week_maximum() : t->day_maximum();
        const double o = past ? l : (m_weekly ? t->week_expected() : t->day_expected());
        const int units = t->units();
        std::string status;
        ZQColour colour = Grey;
        bool urgent = true;
        // The first test that fits decides. Take a minimum of 80 and a maximum of 100: a total of
        // 110 is OVER; 60 with 120 expected gives "< 40"; 60 with 90 expected gives "> 20".
        if ((is_bound(m) && l > m) || m == UsedUpMaximum) {
            status = "OVER";
            colour = Over;
        } else if (is_bound(m) && o > m) {
            status = "< " + number_text(m - l, units);
            colour = Heading;
        } else if (is_bound(h) && (l < h || o < h)) {
            status = "> " + number_text(h - l, units);
            colour = Under;
        } else {
            // Neither limit is at risk here, so only show_home can still make the row count as
            // urgent. A target without a maximum gets no status text.
            urgent = t->show_home();
            if (is_bound(m)) {
                status = "< " + number_text(m - l, units);
                colour = Within;
            } else if (l >= h) {
                colour = Within;
            }
        }
        // show_home lists a target whatever its state. The others need urgent and must also pass
        // the category tests that follow.
        bool shown = t->show_home();
        if (!shown && urgent && (t->food() || t->exercise()) && (!t->counts_daily() || t->counts_day_so_far()) &&
            t->food() && t->applies_to(ZQCalSide::Food, std::string()))
            shown = !t->exercise() || t->applies_to(ZQCalSide::Exercise, std::string());
        if (!shown)
            continue;
        QTreeWidgetItem* row = list->add_item(ZQId(t->id(), -1, -1), t->name(), number_text(l, units),
                                              is_bound(h) ? number_text(h, units) : std::string(),
                                              is_bound(m) ? number_text(m, units) : std::string(), status);
        const QColor back = qt_colour(colour);
        for (int c = 0; c < 5; ++c)
            row->setBackground(c, back);
    }
    ZQ_CHECK(list->end_refill());
    const int line = fontMetrics().height();
    list->setMinimumHeight(std::min(
        std::max(line * 8, list->content_height() + list->header()->height() + 2 * list->frameWidth()), line * 30));
    return ZQErrC_ok;
}

// Draws the day's running energy total against a band that leads to the allowance, then words and
// colours the label below. It depends on the Energy target; without one the panel is hidden.
int ZQDCalHomePageQt::fill_energy()
{
    if (!has_data())
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    const ZQDCalTarget* energy = cal.target_by_kind(EnergyKind);
    // Without an Energy target there is nothing to draw the day against.
    set_panel_shown(m_ui->energyPanel, energy != nullptr);
    if (!energy)
        return ZQErrC_ok;
    m_energyGraph->set_view(m_ui->energyView);
    const ZQDate day = date_start_of_day(cal.day_page().date());
    const ZQDate dayEnd = date_end_of_day(day);
    ZQPtrArray<ZQDRecord> records;
    cal.records_in_range(records, ZQDateSlot(day, dayEnd, false), -1);
    const int units = energy->units();
    const std::pair<double, double> range = cal.day_allowance(day, *energy, true);
    // The graph is drawn in the target's unit, so its figures are converted here. range stays in
    // base units, because the texts below are formatted from those.
    const double g = ZQUnits::units_from_base(range.first, units);
    const double h = ZQUnits::units_from_base(range.second, units);

    ZQTimeGraphSource source;
    // Zero values at both ends of the day make the line span the whole day, even without a record.
    source.add_value(day, 0);
    const int dailyMeal = cal.daily_meal_id();
    for (int i = 0; i < records.count(); ++i) {
        const ZQDRecord* r = records.get(i);
        if (!r || r->meal_id() == dailyMeal)
            continue;
        const double v = cal.record_value(*r, energy->id(), ZQRecordValue::Signed | ZQRecordValue::SubtractResting);
        std::string label =
            ZQUnits::units_format_value(v, units, 1, ZQFlags<ZQUnitText>()) + ": " + cal.record_name(*r, false);
        if (r->is_planned())
            label += " []";
        // A record takes effect at the end of its time slot.
        const ZQDate when = r->time_slot().end();
        source.add_value(when, ZQUnits::units_from_base(v, units), label, std::string(), when.format("%H:%M"));
    }
    source.add_value(dayEnd, 0);
    ZQ_CHECK(source.build_points(ZQPoints::MergeDates | ZQPoints::RunningTotal));
    // The band's corners have to be in the source before fit_extents runs; a day with few records
    // would otherwise give extents too small for it.
    for (double y : {(h - g) * 0.5, (h - g) * -0.5, g, h})
        source.include(0, y);

    m_energyGraph->reset_extents();
    ZQ_CHECK(m_energyGraph->fit_extents(source));
    const double end = source.extents().x_max();
    QPolygonF band;
    // The band starts half the allowance's width either side of zero and ends on the two limits:
    // for 1800 to 2200 it runs from -200 and 200 to 1800 and 2200. map_x and map_y rely on the
    // extents fitted just above.
    band << QPointF(m_energyGraph->map_x(0), m_energyGraph->map_y((h - g) * 0.5))
         << QPointF(m_energyGraph->map_x(0), m_energyGraph->map_y((h - g) * -0.5))
         << QPointF(m_energyGraph->map_x(end), m_energyGraph->map_y(g))
         << QPointF(m_energyGraph->map_x(end), m_energyGraph->map_y(h));
    m_energyGraph->addPolygon(band, QPen(QColor(100, 255, 100, 255)), QBrush(QColor(100, 255, 100, 30)));
    ZQ_CHECK(m_energyGraph->draw_graph(source, ZQGraphPart::YTicks | ZQGraphPart::XLabels | ZQGraphPart::Frame));
    ZQ_CHECK(m_energyGraph->draw_series(source));
    m_energyGraph->fit_view();

    const double t = cal.period_total_to_date(day, *energy);
    const double lo = range.first;
    const double hi = range.second;
    // A maximum of -1 is none: never over, the minimum alone speaks.
    const bool hasMax = is_bound(hi) || hi == UsedUpMaximum;
    std::string text = "Total: " + number_text(t, units);
    ZQColour colour;
    const ZQDate now = date_now();
    if (now >= day && now <= dayEnd) {
        const double p = cal.expected_so_far(*energy, day);
        // Today, being over goes by the actual total, while the next two cases go by what is
        // expected so far. The figure in the text is measured from the actual total: with 1800 to
        // 2200 allowed, 1500 expected and 900 recorded, it reads "> 900 remaining."
        if (hasMax && t > hi) {
            text += ": Over by " + number_text(t - hi, units);
            colour = Over;
        } else if (lo > p) {
            text += ": > " + number_text(lo - t, units) + " remaining.";
            colour = Under;
        } else if (hasMax && hi < p) {
            text += ": < " + number_text(hi - t, units) + " remaining.";
            colour = Heading;
        } else {
            text += hasMax ? ": Well done! < " + number_text(hi - t, units) + " remaining." : ": Well done!";
            colour = Within;
        }
    } else if (lo > t) {
        // A day other than today is judged by its total alone, with no expected amount.
        text += ": Under by " + number_text(lo - t, units);
        colour = PastUnder;
    } else if (!hasMax || t <= hi) {
        text += ": Well done!";
        colour = Within;
    } else {
        text += ": Over by " + number_text(t - hi, units);
        colour = Over;
    }
    m_ui->energyLabel->setText(QString::fromStdString(text));
    m_ui->energyLabel->setStyleSheet(QString::fromStdString("background: " + colour.to_hex() + ";"));
    return ZQErrC_ok;
}

// Charts chosen targets over the manager's home_days(), by weeks or by days as m_weekly says.
int ZQDCalHomePageQt::fill_chart()
{
    if (!has_data())
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    ZQTable table;
    ZQ_CHECK(cal_summary_table(*m_db, table, m_weekly ? DateRangeWeeks : DateRangeDays, cal.home_days()));
    ZQPtrArray<ZQDCalTarget> targets;
    cal.sorted_targets(targets);
    ZQIdList rows;
    std::set<int> chosen;
    // Takes a position in the sorted targets, not an id, so the summary table's rows must follow
    // the same order. Each position goes in once, and the order of the calls is the order of the
    // chart: the main home target, those marked for the graph, and the first target if neither
    // gave one.
    auto choose = [&](int position) {
        if (chosen.insert(position).second)
            rows.add(ZQId(position, -1, -1));
    };
    for (int i = 0; i < targets.count(); ++i)
        if (targets.get(i) && targets.get(i)->id() == cal.main_home())
            choose(i);
    for (int i = 0; i < targets.count(); ++i)
        if (targets.get(i) && targets.get(i)->show_graph())
            choose(i);
    if (rows.size() == 0 && targets.count() > 0)
        choose(0);
    m_chartGraph->set_view(m_ui->chartView);
    if (rows.size() == 0) {
        m_chartGraph->reset_extents();
        return ZQErrC_ok;
    }
    ZQ_CHECK(m_chartGraph->draw_table_chart(table, rows, false, 1, 0));
    return ZQErrC_ok;
}

bool ZQDCalHomePageQt::commit(const char* operation)
{
    // A result below ZQSevSerious counts as success, so a minor one does not stop the caller.
    return zq_show_failure([&] { return m_db->write_session(operation); }, ZQ_HERE) < ZQSevSerious;
}

void ZQDCalHomePageQt::add_meal(int mealId, const ZQDate& day)
{
    emit meal_added(mealId, day);
}

void ZQDCalHomePageQt::complete_meal(int mealId, const ZQDate& day)
{
    if (has_data())
        if (ZQDMeal* meal = mgr().find_meal(mealId)) {
            meal->set_last_update(date_now());
            meal->set_last_update(day);
            commit(CompleteOperation);
        }
    // Cleared so that the refill asked for next does not open a quantity editor.
    m_focusRecord = -1;
    emit display_needed();
}

void ZQDCalHomePageQt::dismiss_target(int targetId)
{
    if (has_data())
        if (ZQDCalTarget* t = mgr().find_target(targetId)) {
            // fill_needs_more leaves the target out until this date has passed, so the row can
            // return tomorrow if the need is still there.
            t->set_dismiss(date_end_of_day(date_now()));
            commit(DismissOperation);
        }
    m_focusRecord = -1;
    emit display_needed();
}

void ZQDCalHomePageQt::go_suggest(int targetId)
{
    if (has_data())
        if (const ZQDCalTarget* t = mgr().find_target(targetId)) {
            // A target that is both exercise and food leads to the exercise suggestions.
            if (t->exercise())
                emit go_exercise();
            else if (t->food())
                emit go_food();
        }
    emit display_needed();
}

// Writes what has been typed since the last commit as one step. Both the end of an edit and
// fill_today call it, and the flag makes the later call do nothing.
void ZQDCalHomePageQt::commit_typed_quantity()
{
    if (!m_quantityTyped || !has_data())
        return;
    // Cleared before the write, so a call that comes in while the session is being written does
    // not commit again.
    m_quantityTyped = false;
    commit(QuantityOperation);
}

// Puts the editor's number into its record in memory only. True means that a record was found, and
// the caller then has to see to the commit.
bool ZQDCalHomePageQt::store_quantity(const ZQLineEditQt* editor)
{
    const int id = editor->property(RecordProperty).toInt();
    ZQDRecord* record = id > 0 && has_data() ? mgr().find_record(id) : nullptr;
    if (!record)
        return false;
    bool ok = false;
    const double q = QLocale().toDouble(editor->text(), &ok);
    // Text that is no number in the user's locale, an empty field included, counts as 0.
    record->set_quantity(ok ? q : 0);
    return true;
}

// Refills all but the today list, whose refill would remove the editor the user is typing in.
void ZQDCalHomePageQt::refill_progress()
{
    if (zq_show_failure([this] { return fill_targets(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (zq_show_failure([this] { return fill_energy(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return fill_chart(); }, ZQ_HERE);
}

void ZQDCalHomePageQt::quantity_adjusted()
{
    // Text changes that come from rows being built or removed are not the user's typing.
    if (m_refilling)
        return;
    if (const ZQLineEditQt* editor = qobject_cast<ZQLineEditQt*>(sender())) {
        if (store_quantity(editor)) {
            // Committed once the editor is left: one undo step, not one a digit.
            m_quantityTyped = true;
            // The figures the views show follow the new quantity.
            if (zq_show_failure([this] { return mgr().update_day_figures(mgr().day_page().date()); }, ZQ_HERE) >=
                ZQSevSerious)
                return;
        }
    }
    refill_progress();
}

// Return in a quantity editor: the value is stored and committed, the zuvor refreshed, and the
// whole page rebuilt. A serious failure at one step keeps the later ones from running.
void ZQDCalHomePageQt::quantity_changed()
{
    if (m_refilling)
        return;
    if (const ZQLineEditQt* editor = qobject_cast<ZQLineEditQt*>(sender())) {
        if (store_quantity(editor)) {
            m_quantityTyped = false;
            if (!commit(QuantityOperation))
                return;
        }
    }
    if (!has_data() || zq_show_failure([this] { return m_db->refresh(0); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // Cleared before fill_today, which would otherwise open the editor just finished again.
    m_focusRecord = -1;
    // The editor that had the focus goes with the rows.
    m_ui->todayList->setFocus();
    if (zq_show_failure([this] { return fill_today(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    refill_progress();
}

void ZQDCalHomePageQt::record_selected()
{
    m_focusRecord = -1;
    const ZQIdList& selected = m_ui->todayList->m_selected;
    // Emits -1 when the selection is empty.
    emit select_record(selected.size() > 0 ? selected.first_id() : -1);
}

// Turns a plan into an actual record in two commits: the plan state first, then the one-off
// values, if there are any, once their editor has closed. If the editor fails, the first commit
// stands.
void ZQDCalHomePageQt::convert_plan(int recordId)
{
    ZQDRecord* record = has_data() ? mgr().find_record(recordId) : nullptr;
    if (record) {
        record->set_planned(false);
        if (!commit(ConvertOperation) || zq_show_failure([this] { return m_db->refresh(0); }, ZQ_HERE) >= ZQSevSerious)
            return;
        // The editor writes into the record; what it leaves is committed once it has closed.
        if (ZQDInput* oneOff = record->one_off_input())
            if (zq_show_failure(
                    [&] { return ZQDValueEditQt::open_dialog(m_db, record, oneOff, false, ZQSlotQt(), this); },
                    ZQ_HERE) < ZQSevSerious) {
                // The editor worked on the input inside the record, so the record is marked by
                // hand for the second commit.
                record->mark_modified(ZQ_HERE, true);
                commit(ConvertOperation);
            }
    }
    emit display_needed();
}

void ZQDCalHomePageQt::set_weekly(bool weekly)
{
    // fill_targets and fill_chart read this on the refill that display_needed asks for; the energy
    // panel stays with the day.
    m_weekly = weekly;
    emit display_needed();
}

} // namespace ZQTarvel

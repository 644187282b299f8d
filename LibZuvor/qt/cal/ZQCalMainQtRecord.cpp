// The calorie window's day table, measurement list and summary chart, and
// the slots that start and finish recording an entry.
#include "LibZuvor/qt/cal/ZQCalMainQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"
#include "LibZuvor/qt/cal/ZQDRecordMgr.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "ui_ZQCalMainQt.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace ZQTarvel {

namespace {

// The leading 1 is the mark Qt's SLOT() macro puts before a slot's signature. The compiler does
// not tie these strings to new_record and update_needed, so a renamed slot or changed parameter
// has to be repeated here by hand.
const char* const NewRecordSlot = "1new_record( int )";
const char* const UpdateNeededSlot = "1update_needed( )";

} // namespace

// Selections and menus.

ZQId ZQCalMainQt::day_cell_id(int row, int column) const
{
    // item() gives null for a cell that was never filled or lies outside the table; such a cell
    // answers with a default ZQId.
    const QTableWidgetItem* item = m_ui->dayTable->item(row, column);
    return item ? ZQTableWidgetQt::item_id(item) : ZQId();
}

bool ZQCalMainQt::is_record(const ZQId& id) const
{
    return id.m_id > 0 && mgr().find_record(id.m_id) != nullptr;
}

// Makes one record the day table's whole selection. The id goes into m_selected first, then the
// view follows by selecting the first row whose quantity cell carries it. If no row does, the id
// stays in m_selected and no row is marked.
void ZQCalMainQt::select_record(int recordId)
{
    ZQTableWidgetQt* table = m_ui->dayTable;
    table->m_selected.clear();
    table->m_selected.add(ZQId(recordId, -1, -1));
    // The view's selection is what the next refill keeps.
    const QSignalBlocker quiet(table);
    table->clearSelection();
    for (int r = 0; r < table->rowCount(); ++r)
        if (day_cell_id(r, QuantityColumn).m_id == recordId) {
            table->selectRow(r);
            break;
        }
}

void ZQCalMainQt::on_dayTable_cellClicked(int row, int column)
{
    const ZQId id = day_cell_id(row, column);
    // An id that also names a meal is not taken for a record, and a click on the record already
    // selected leaves the selection as it is.
    if (id.m_id > 0 && !mgr().find_meal(id.m_id) && is_record(id) &&
        m_ui->dayTable->m_selected.first_id() != id.m_id)
        select_record(id.m_id);
    m_lastList = m_ui->dayTable;
}

void ZQCalMainQt::on_dayTable_cellDoubleClicked(int row, int column)
{
    const ZQId id = day_cell_id(row, column);
    if (!is_record(id))
        return;
    if (go_on(ZQDEntryEditQt::open_record(m_zuvor, id.m_id, false, ZQSlotQt(this, UpdateNeededSlot), this)))
        update_needed();
}

void ZQCalMainQt::on_dayTable_cellChanged(int row, int column)
{
    ZQTableWidgetQt* table = m_ui->dayTable;
    const ZQId id = day_cell_id(row, column);
    // Only the quantity cell of a record's row alters a record, though a change in another cell
    // still clears the selection and writes the session. Text that is not a number, an empty cell
    // included, is stored as 0.
    if (column == QuantityColumn && is_record(id)) {
        bool number = false;
        const double quantity = table->item(row, column)->text().trimmed().toDouble(&number);
        mgr().find_record(id.m_id)->set_quantity(number ? quantity : 0);
    }
    table->m_selected.clear();
    {
        const QSignalBlocker quiet(table);
        table->clearSelection();
    }
    set_highlight(0);
    if (go_on(m_zuvor->write_session(QuantityOperation)))
        update_needed();
}

void ZQCalMainQt::on_dayTable_enterPressed()
{
    m_ui->dayTable->clearSelection();
}

void ZQCalMainQt::on_dayTable_customContextMenuRequested(QPoint pos)
{
    ZQTableWidgetQt* table = m_ui->dayTable;
    const QTableWidgetItem* item = table->itemAt(pos);
    if (!item)
        return;
    const ZQId id = ZQTableWidgetQt::item_id(item);
    if (id.m_id < 0 || !is_record(id))
        return;
    // The record becomes the selection, and its table the last list used, before the menu opens:
    // exec() runs the chosen action before it returns, and the menu passes that action no id.
    select_record(id.m_id);
    m_lastList = table;
    QMenu menu(this);
    menu.setObjectName("dayMenuPopup");
    menu.addAction(m_ui->actionCopy);
    menu.addAction(m_ui->actionEdit);
    menu.addAction(m_ui->actionDelete);
    // pos is in viewport coordinates, as itemAt takes them, so the viewport maps it to the screen;
    // mapping through the table would shift the menu by the headers.
    menu.exec(table->viewport()->mapToGlobal(pos));
}

// Keeps the list's selection in the window and notes the list as the last one used. The food, food
// database and exercise slots below do the same for theirs.
void ZQCalMainQt::on_measurementList_idSelected()
{
    m_measurementSelection = m_ui->measurementList->m_selected;
    m_lastList = m_ui->measurementList;
}

void ZQCalMainQt::on_measurementList_idActivated(ZQId id)
{
    if (id.m_id <= 0 || !mgr().find_measurement(id.m_id))
        return;
    // The session is written only if the editor's status was accepted, and the display is
    // refreshed only after both, as && stops at the first refusal.
    if (go_on(ZQDEntryEditQt::open_measurement(m_zuvor, id.m_id, -1, false, ZQSlotQt(this, UpdateNeededSlot),
                                               this)) &&
        go_on(m_zuvor->write_session(MeasurementOperation)))
        update_needed();
}

void ZQCalMainQt::on_measurementList_customContextMenuRequested(QPoint pos)
{
    ZQTreeWidgetQt* list = m_ui->measurementList;
    const QTreeWidgetItem* row = list->itemAt(pos);
    if (!row)
        return;
    const ZQId id = ZQTreeWidgetQt::item_id(row);
    if (id.m_id <= 0 || !mgr().find_measurement(id.m_id))
        return;
    m_lastList = list;
    QMenu menu(this);
    menu.setObjectName("measurementMenuPopup");
    menu.addAction(m_ui->actionEdit);
    menu.addAction(m_ui->actionDelete);
    menu.exec(list->viewport()->mapToGlobal(pos));
}

void ZQCalMainQt::food_list_selected()
{
    m_foodSelection = m_ui->foodList->m_selected;
    m_lastList = m_ui->foodList;
}

void ZQCalMainQt::fooddb_list_selected()
{
    m_foodDBSelection = m_ui->foodDBList->m_selected;
    m_lastList = m_ui->foodDBList;
}

void ZQCalMainQt::exercise_list_selected()
{
    m_exerciseSelection = m_ui->exerciseList->m_selected;
    m_lastList = m_ui->exerciseList;
}

void ZQCalMainQt::record_selected(int recordID)
{
    m_lastList = m_ui->dayTable;
    select_record(recordID);
}

// The summary chart.

int ZQCalMainQt::summary_selection_changed()
{
    m_summaryRows.clear();
    // selectedItems() has one entry for each selected cell, so the set lets a row through once:
    // three cells in row 2 and one in row 5 give the ids 2 and 5. These are row positions, so
    // m_summaryTable must have its rows in the order shown on screen.
    std::set<int> seen;
    for (const QTableWidgetItem* item : m_ui->summaryTable->selectedItems())
        if (item && seen.insert(item->row()).second)
            m_summaryRows.add(ZQId(item->row(), -1, -1));
    m_summaryGraph->set_view(m_ui->summaryView);
    ZQ_CHECK(m_summaryGraph->draw_table_chart(*m_summaryTable, m_summaryRows, false, 1, 0));
    return ZQErrC_ok;
}

void ZQCalMainQt::on_summaryTable_cellClicked(int, int)
{
    // A click is handled as well as a change of selection, so clicking a row that is already
    // selected redraws the chart too.
    go_on(summary_selection_changed());
}

void ZQCalMainQt::on_summaryTable_itemSelectionChanged()
{
    go_on(summary_selection_changed());
}

// Recording.

void ZQCalMainQt::set_highlight(int value)
{
    m_highlight = value;
    m_highlightTime = date_now();
}

// Holds the display while a recording flow is open and counts the hold. new_record and
// record_cancelled give one back each, and only while the count is above zero, since a value edit
// reaches new_record without having taken a hold.
void ZQCalMainQt::hold_for_flow()
{
    hold_updates(true);
    ++m_flowHolds;
}

// Notes the state that new_record puts back on a cancel, so it has to run before the editor opens.
// The one-off input is copied because the editor is handed the record's own object; a kept pointer
// would show the edited values.
void ZQCalMainQt::keep_before_edit(const ZQDRecord& record)
{
    m_before.id = record.id();
    m_before.quantity = record.quantity();
    m_before.planned = record.is_planned();
    m_before.time = record.time_slot();
    const ZQDInput* oneOff = record.one_off_input();
    m_before.oneOff.reset(oneOff ? new ZQDInput(*oneOff) : nullptr);
}

int ZQCalMainQt::open_value_editor(ZQDRecord& record)
{
    keep_before_edit(record);
    ZQ_CHECK(ZQDValueEditQt::open_dialog(m_zuvor, &record, record.one_off_input(), false,
                                         ZQSlotQt(this, NewRecordSlot), this));
    return ZQErrC_ok;
}

void ZQCalMainQt::add_meal(int mealID, ZQDate date)
{
    ZQCalMgr& cal = mgr();
    if (!go_on(cal.show_day(date)))
        return;
    const ZQDMeal* meal = cal.find_meal(mealID);
    if (!meal)
        return;
    // These two slots do not simply gain another record. If the day's first record for the meal
    // has a one-off input, its values are edited; if not, that record is deleted and a fresh one
    // started. A refused delete starts nothing.
    if (mealID == cal.daily_meal_id() || mealID == cal.day_meal_id()) {
        ZQPtrArray<ZQDRecord> found;
        cal.records_in_range(found, ZQDateSlot(date_start_of_day(date), date_end_of_day(date), false), mealID);
        if (found.count() > 0 && found.get(0)) {
            ZQDRecord* first = found.get(0);
            if (first->one_off_input()) {
                go_on(open_value_editor(*first));
                return;
            }
            if (!go_on(m_zuvor->delete_object(first->id(), CleanUpOperation)))
                return;
        }
    }
    bool planned = false;
    bool notToday = false;
    // A slot still ahead gets both flags. Otherwise the day decides: on the 10th, a date on the
    // 9th gives NotToday alone and one on the 10th gives neither.
    if (meal->is_in_future(date)) {
        planned = true;
        notToday = true;
    } else {
        notToday = date < date_start_of_day(date_now());
    }
    // The hold comes before start_record so that it is already counted if the flow ends before
    // that call returns.
    hold_for_flow();
    go_on(m_recordMgr->start_record(-1, mealID, zq_flag_if(planned, ZQRecordStart::Planned) | zq_flag_if(notToday, ZQRecordStart::NotToday), 0, std::string(), this));
}

void ZQCalMainQt::add_pressed()
{
    // The meal id travels as a property of the pressed button. Called directly, without a signal,
    // sender() is null and nothing happens.
    const QPushButton* button = qobject_cast<const QPushButton*>(sender());
    if (!button)
        return;
    add_meal(button->property(ZQDCalHomePageQt::MealProperty).toInt(), mgr().day_page().date());
}

void ZQCalMainQt::add_input(int inputID, double quantity, ZQDate date)
{
    if (!go_on(mgr().show_day(date)))
        return;
    const bool notToday = date < date_start_of_day(date_now()) || date > date_end_of_day(date_now());
    hold_for_flow();
    go_on(m_recordMgr->start_record(inputID, -1, zq_flag_if(notToday, ZQRecordStart::NotToday), quantity, std::string(),
                                    this));
}

void ZQCalMainQt::go_missing(int mealID)
{
    ZQCalMgr& cal = mgr();
    ZQDate day;
    int meal = mealID;
    cal.first_missing_record(day, meal);
    if (!day.is_valid())
        return;
    if (!go_on(cal.show_day(day)))
        return;
    // The minus sign keeps a meal apart from the record ids that new_record stores in m_highlight:
    // meal 7 gives -7.
    set_highlight(-meal);
    if (meal >= 0)
        add_meal(meal, day);
    update_needed();
}

// Ends a recording flow or a value edit. A negative id is a cancel and restores the snapshot;
// other ids are highlighted, shown and committed. The hold is given back first because both
// branches refresh the display.
void ZQCalMainQt::new_record(int recordId)
{
    if (m_flowHolds > 0) {
        --m_flowHolds;
        hold_updates(false);
    }
    // The value editor's Cancel: the record as it was, nothing committed.
    if (recordId < 0) {
        // The record is looked up by id again, as it may have gone since the snapshot was taken;
        // then there is nothing to restore.
        if (ZQDRecord* record = m_before.id > 0 ? mgr().find_record(m_before.id) : nullptr) {
            record->set_quantity(m_before.quantity);
            record->set_planned(m_before.planned);
            record->set_time_slot(m_before.time);
            if (m_before.oneOff)
                record->set_one_off_input(*m_before.oneOff);
        }
        m_before = Before();
        update_needed();
        return;
    }
    // The edit was accepted. A snapshot left in place would let a later cancel put back an older
    // state.
    m_before = Before();
    const int tab = m_ui->tabWidget->currentIndex();
    if (tab != HomeTab && tab != DayTab)
        m_ui->tabWidget->setCurrentIndex(DayTab);
    m_highlight = recordId;
    // Set before update_now, because the home page's fill_today reads it while it rebuilds the
    // rows and opens that record's quantity for typing.
    m_ui->homePage->set_focus_record(recordId);
    m_highlightTime = date_now();
    if (!go_on(update_now()))
        return;
    if (!go_on(m_ui->buttonBox->update_layout()) || !go_on(m_ui->mButtonBox->update_layout()))
        return;
    if (!go_on(m_zuvor->write_session(AddOperation)))
        return;
    ZQDate missing;
    int anyMeal = -1;
    mgr().first_missing_record(missing, anyMeal);
    // The timer starts only when no missing record is reported any more.
    if (!missing.is_valid())
        m_feedbackTimer->start();
}

void ZQCalMainQt::note_done(int noteID)
{
    const ZQDBNote* note = m_zuvor->find_note(noteID);
    // The text is copied out before delete_pressed, which may remove the note that holds it.
    const std::string text = note ? note->text() : std::string();
    m_ui->notesBar->delete_pressed();
    const int input = m_foodSelection.size() > 0 ? m_foodSelection.first_id() : -1;
    hold_for_flow();
    go_on(m_recordMgr->start_record(input, -1, ZQFlags<ZQRecordStart>(), 0, text, this));
}

void ZQCalMainQt::record_measurement()
{
    // The triggering action is remembered, so a call from something other than an action repeats
    // the last one. With none remembered, nothing happens.
    QAction* action = qobject_cast<QAction*>(sender());
    if (action)
        m_measurementAction = action;
    else
        action = m_measurementAction;
    if (!action)
        return;
    go_on(m_recordMgr->record_measurements(action->data().toInt(), this));
}

void ZQCalMainQt::plan_changed(bool planned)
{
    const QPushButton* button = qobject_cast<const QPushButton*>(sender());
    if (!button)
        return;
    ZQDRecord* record = mgr().find_record(button->property("ID").toInt());
    if (!record)
        return;
    // Id and old state are read before the change: update_now may rebuild the data, so the record
    // is found again by id below.
    const int id = record->id();
    const bool wasPlanned = record->is_planned();
    record->set_planned(planned);
    if (!planned && record->one_off_input()) {
        if (!go_on(update_now()))
            return;
        // Its values come next; new_record commits them with the change.
        if ((record = mgr().find_record(id)) != nullptr) {
            keep_before_edit(*record);
            // keep_before_edit ran after set_planned and so noted the new state. A plan being
            // converted would have false here; putting true back lets a cancel make it a plan
            // again.
            m_before.planned = wasPlanned;
            go_on(ZQDValueEditQt::open_dialog(m_zuvor, record, record->one_off_input(), false,
                                              ZQSlotQt(this, NewRecordSlot), this));
        }
        return;
    }
    if (go_on(m_zuvor->write_session(PlanOperation)))
        update_needed();
}

void ZQCalMainQt::record_cancelled()
{
    if (m_flowHolds > 0) {
        --m_flowHolds;
        hold_updates(false);
    }
    update_needed();
}

} // namespace ZQTarvel

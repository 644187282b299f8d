// The calorie window's tab commands (add, copy, edit, delete, details, find),
// the lists' slots and menus, and the chain that fixes missing values.
#include "LibZuvor/qt/cal/ZQCalMainQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQCalDialogOpen.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputHistory.h"
#include "LibZuvor/qt/cal/ZQDRecordMgr.h"
#include "LibZuvor/qt/cal/ZQDServeSizeQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"
#include "ui_ZQCalMainQt.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace ZQTarvel {

// The tab commands use the current tab to pick the selection they act on and look the selected id
// up in its manager. They then open an editor or a question, or change the data and commit it with
// write_session. Dialogs answer later through slots, so what a slot needs travels as an id or in a
// member, and the object is looked up again when the answer arrives. The worker methods return an
// error code, which the slots hand to go_on. The missing-values chain runs the same way:
// step_missing opens one editor, and the slot that editor ends in starts the next step.
const char* const ZQCalMainQt::DeleteRecordOperation = "Delete Record";
const char* const ZQCalMainQt::CopyOperation = "Copy Entry";
const char* const ZQCalMainQt::TransferOperation = "Copy to My Foods";
const char* const ZQCalMainQt::MissingOperation = "Missing Values";
// The question's answer is compared with this whole text in remove_record, remove_input and
// step_missing. It is both the button's description and the value that means yes, so the call that
// asks and the test of the answer must keep using the same constant.
const char* const ZQCalMainQt::YesSpec = "Yes#Default#Shortcut:y";
const char* const ZQCalMainQt::NoSpec = "No#Escape#Shortcut:n";
// A system setting shown as a tick box in the preferences. serve_selected opens the editor after a
// transfer when it reads "1", and an unset value reads as empty and counts as off.
const char* const ZQCalMainQt::EditTransferredKey = "EditTransferredFood";

namespace {

// The leading 1 is the code that Qt's SLOT macro puts before a slot's signature. The name is plain
// text to the compiler, so renaming the slot or changing its parameters still compiles and has to
// be repeated here by hand.
const char* const CommandUpdateSlot = "1update_needed( )";
const char* const CommandEditSlot = "1edit_completed( int )";
const char* const RefusedAddTitle = "Add...";
const char* const RefusedAddText = "You cannot add foods to this database.   Add them to my foods instead.";

// The food database's manager once its foods can be read; none before.
ZQCalMgr* food_db_mgr()
{
    // The instance is asked about loading only after has_instance has said yes. Callers must
    // expect null for as long as the load is running.
    if (!ZQNuttab::has_instance() || !ZQNuttab::instance()->is_loaded())
        return nullptr;
    return &ZQNuttab::instance()->cal_mgr();
}

} // namespace

// The selected object.

bool ZQCalMainQt::measurement_list_last() const
{
    // m_lastList holds the list used last. On the Home and Day tabs it decides whether a command
    // means the selected measurement or the selected record, as both lists can have a selection at
    // once.
    return m_lastList == m_ui->measurementList;
}

// Gives -1 both for an empty selection and for one whose record has since been deleted, so callers
// need just the one test for a negative id.
int ZQCalMainQt::selected_record() const
{
    const int id = m_ui->dayTable->m_selected.first_id();
    return mgr().find_record(id) ? id : -1;
}

// Follows the same rule as selected_record: an id the manager no longer knows comes back as -1.
int ZQCalMainQt::selected_measurement() const
{
    const int id = m_measurementSelection.first_id();
    return mgr().find_measurement(id) ? id : -1;
}

// Translates the window's own flags into the editor's and sends the editor's end to
// edit_completed. An id of -1 is how Add asks for an entry that does not exist yet. The New flag
// goes with an entry already stored a moment ago, such as a fresh copy, which a Cancel has to take
// away again.
int ZQCalMainQt::open_input_editor(int id, ZQFlags<ZQInputEditor> editor)
{
    const bool isNew = editor.has(ZQInputEditor::New);
    const bool food = editor.has(ZQInputEditor::Food);
    // A request to fix missing values becomes FocusValues, which is about where the editor starts
    // and not about what it stores.
    const bool fixMissing = editor.has(ZQInputEditor::FixMissing);
    ZQ_CHECK(ZQDInputEditQt::open_dialog(m_zuvor, id,
                                         zq_flag_if(isNew, ZQInputEdit::New) | zq_flag_if(food, ZQInputEdit::Food) |
                                             zq_flag_if(fixMissing, ZQInputEdit::FocusValues),
                                         ZQSlotQt(this, CommandEditSlot), this));
    return ZQErrC_ok;
}

// Add.

void ZQCalMainQt::on_actionAdd_triggered()
{
    m_searchField->clear();
    switch (m_ui->tabWidget->currentIndex()) {
    case HomeTab:
    case DayTab:
        hold_for_flow();
        // The food comes from the Food tab's selection even though Home or Day is showing. The -1
        // stands in the place of an existing record's id.
        go_on(m_recordMgr->start_record(m_foodSelection.first_id(), -1, ZQFlags<ZQRecordStart>(), 0, std::string(),
                                        this));
        break;
    case FoodTab:
        go_on(open_input_editor(-1, ZQInputEditor::Food));
        break;
    case FoodDBTab:
        ZQMessageBoxQt::show_message(RefusedAddTitle, RefusedAddText, this);
        break;
    // Without the Food flag the same editor makes an exercise.
    case ExerciseTab:
        go_on(open_input_editor(-1, ZQFlags<ZQInputEditor>()));
        break;
    default:
        break;
    }
}

void ZQCalMainQt::on_actionAddZuvor_triggered()
{
    m_searchField->clear();
    const int tab = m_ui->tabWidget->currentIndex();
    if (tab == SummaryTab)
        return;
    // The Exercise tab has a selection of its own, and the tabs left after the Summary test use
    // the food selection. No check is made here that the id still exists; it goes to start_record
    // as it is.
    const int input = tab == ExerciseTab ? m_exerciseSelection.first_id() : m_foodSelection.first_id();
    hold_for_flow();
    go_on(m_recordMgr->start_record(input, -1, ZQFlags<ZQRecordStart>(), 0, std::string(), this));
}

// Copy.

void ZQCalMainQt::on_actionAddMyFood_triggered()
{
    // Copying on the food database tab already means a transfer to my foods, so both actions share
    // one path.
    on_actionCopy_triggered();
}

void ZQCalMainQt::on_actionCopy_triggered()
{
    m_searchField->clear();
    go_on(copy_selected());
}

// Copies by tab. A record, food or exercise is duplicated, committed and opened for editing. A
// food from the database is not copied here: the serving size is asked first, and serve_selected
// does the rest.
int ZQCalMainQt::copy_selected()
{
    ZQCalMgr& cal = mgr();
    const int tab = m_ui->tabWidget->currentIndex();
    int newId = -1;
    switch (tab) {
    case HomeTab:
    case DayTab: {
        // With the measurement list used last there is no record to copy, and the command ends
        // without a message.
        if (m_lastList != m_ui->dayTable)
            return ZQErrC_ok;
        ZQ_CHECK(cal.copy_object(m_ui->dayTable->m_selected.first_id(), nullptr, newId));
        select_record(newId);
        // newId starts at -1 and is filled by copy_object. If it names no record afterwards, there
        // is nothing to commit or edit.
        if (!cal.find_record(newId))
            return ZQErrC_ok;
        // Committed before the editor opens, so the copy is an operation of its own under
        // CopyOperation and later edits are not mixed into it.
        ZQ_CHECK(m_zuvor->write_session(CopyOperation));
        ZQ_CHECK(ZQDEntryEditQt::open_record(m_zuvor, newId, false, ZQSlotQt(this, CommandUpdateSlot), this));
        break;
    }
    case FoodTab:
    case ExerciseTab: {
        // A reference, because the selection is replaced below and the change must reach the
        // window's own member.
        ZQIdList& selection = tab == FoodTab ? m_foodSelection : m_exerciseSelection;
        ZQ_CHECK(cal.copy_object(selection.first_id(), nullptr, newId));
        // The copy takes the place of the original in the selection, so the next command on this
        // tab acts on the copy.
        selection.clear();
        selection.add(ZQId(newId, -1, -1));
        if (!cal.find_input(newId))
            return ZQErrC_ok;
        ZQ_CHECK(m_zuvor->write_session(CopyOperation));
        // New lets a Cancel in the editor remove the copy that was just committed.
        ZQ_CHECK(open_input_editor(newId, ZQInputEditor::New | zq_flag_if(tab == FoodTab, ZQInputEditor::Food) |
                                              ZQInputEditor::FixMissing));
        break;
    }
    case FoodDBTab: {
        ZQCalMgr* db = food_db_mgr();
        // An unloaded database and an empty selection both end as a null food, so one test covers
        // the two.
        const ZQDInput* food = db ? db->find_input(m_foodDBSelection.first_id()) : nullptr;
        if (!food)
            return ZQErrC_ok;
        // The dialog starts from the food's own serving and answers later. When the code below
        // redraws the window, nothing has been stored yet.
        ZQ_CHECK(ZQDServeSizeQt::open_dialog(food->serving_size(), std::string(),
                                             ZQUnits::units_parse(food->serving_units()), food->specific_weight(),
                                             ZQSlotQt(this, "1serve_selected( int )"), this));
        break;
    }
    default:
        return ZQErrC_ok;
    }
    ZQ_CHECK(update_now());
    // The copy's row exists only once the table has been filled again.
    if (tab == HomeTab || tab == DayTab)
        select_record(newId);
    return ZQErrC_ok;
}

// Second half of a transfer from the food database. The slot receives just a result code, so the
// chosen name, weight, units and serving are read from the static members of ZQDServeSizeQt, and
// they have to be used before another serving dialog replaces them.
void ZQCalMainQt::serve_selected(int result)
{
    // A cancelled or failed dialog leaves my foods unchanged.
    if (result != ZQErrC_ok)
        return;
    // Looked up again and not kept from copy_selected, since the selection or the database may
    // have changed while the dialog was open.
    ZQCalMgr* db = food_db_mgr();
    const ZQDInput* food = db ? db->find_input(m_foodDBSelection.first_id()) : nullptr;
    if (!food)
        return;
    // The serving is changed on a local copy, which leaves the database's own food as it was.
    ZQDInput copy(*food);
    copy.set_suppress_mark(true);
    // An empty name means none was given, and the food keeps its own serving name.
    if (!ZQDServeSizeQt::serving_name().empty())
        copy.set_serving_name(ZQDServeSizeQt::serving_name());
    copy.set_serving_size(ZQDServeSizeQt::weight(), true);
    ZQCalMgr& cal = mgr();
    // A food stored before is reused, and must not go again with a Cancel of the editor.
    const ZQDInput* before = copy.ext_id().empty() ? nullptr : cal.find_input_by_ext_id(copy.ext_id());
    const int beforeId = before ? before->id() : -1;
    int id = -1;
    // import_input reports through id which stored food the copy ended up as, either a new one or
    // one that was there before.
    if (!go_on(cal.import_input(copy, *db, id)))
        return;
    // change_serving has to work on the manager's own object, so the stored food is fetched by id
    // and the local copy is not used again.
    ZQDInput* stored = cal.find_input(id);
    if (!stored)
        return;
    cal.change_serving(*stored, ZQUnits::units_abbreviation(ZQDServeSizeQt::units()), stored->serving_size(),
                       ZQDServeSizeQt::serving());
    if (!go_on(m_zuvor->write_session(TransferOperation)))
        return;
    // The transferred food becomes the selection before the tab changes, so the Food tab comes up
    // with it as the current entry.
    m_foodSelection.clear();
    m_foodSelection.add(ZQId(id, -1, -1));
    m_ui->tabWidget->setCurrentIndex(FoodTab);
    // New is set when the import made an entry. If the external id was already stored as 12 and
    // the import gives 12 back, the flag stays off and a Cancel keeps the food. If the import
    // gives 57, the flag is on. Without an external id beforeId is -1, so a stored food counts as
    // new.
    if (ZQParam::instance()->get_system(EditTransferredKey, std::string()) == "1")
        go_on(open_input_editor(id, zq_flag_if(id != beforeId, ZQInputEditor::New) | ZQInputEditor::Food |
                                        ZQInputEditor::FixMissing));
}

// Edit.

void ZQCalMainQt::on_actionEdit_triggered()
{
    m_searchField->clear();
    ZQCalMgr& cal = mgr();
    switch (m_ui->tabWidget->currentIndex()) {
    case HomeTab:
    case DayTab:
        // On Home and Day the list used last picks between the measurement editor and the record
        // editor.
        if (measurement_list_last()) {
            const int id = selected_measurement();
            if (id < 0)
                return;
            // The conditions run in order and stop at the first failure, so the commit follows an
            // editor that opened, and the redraw is asked for after a commit that worked.
            if (go_on(ZQDEntryEditQt::open_measurement(m_zuvor, id, -1, false, ZQSlotQt(this, CommandUpdateSlot),
                                                       this)) &&
                go_on(m_zuvor->write_session(MeasurementOperation)))
                update_needed();
        } else {
            const int id = selected_record();
            if (id < 0)
                return;
            if (go_on(ZQDEntryEditQt::open_record(m_zuvor, id, false, ZQSlotQt(this, CommandUpdateSlot), this)))
                update_needed();
        }
        break;
    case FoodTab:
        // find_input guards against an empty selection and a deleted food. Without it a stale id,
        // or -1, would reach the editor, and -1 there asks for a new entry.
        if (cal.find_input(m_foodSelection.first_id()) &&
            go_on(open_input_editor(m_foodSelection.first_id(), ZQInputEditor::Food | ZQInputEditor::FixMissing)))
            update_needed();
        break;
    case FoodDBTab:
        ZQMessageBoxQt::show_message(RefusedAddTitle, RefusedAddText, this);
        break;
    case ExerciseTab:
        if (cal.find_input(m_exerciseSelection.first_id()))
            go_on(open_input_editor(m_exerciseSelection.first_id(), ZQInputEditor::FixMissing));
        break;
    default:
        break;
    }
}

// Uses the id of the activated row and not the tab's selection, and leaves the search text alone,
// so a filtered list stays as it is behind the editor.
void ZQCalMainQt::food_list_activated(ZQId id)
{
    if (mgr().find_input(id.m_id))
        go_on(open_input_editor(id.m_id, ZQInputEditor::Food | ZQInputEditor::FixMissing));
}

// Differs from food_list_activated in leaving out the Food flag, so the editor treats the entry as
// an exercise.
void ZQCalMainQt::exercise_list_activated(ZQId id)
{
    if (mgr().find_input(id.m_id))
        go_on(open_input_editor(id.m_id, ZQInputEditor::FixMissing));
}

// Delete.

void ZQCalMainQt::on_actionDelete_triggered()
{
    m_searchField->clear();
    go_on(delete_selected());
}

// Deletes nothing itself. It checks the selection and puts a question, and remove_record or
// remove_input acts on the answer. The id travels with the question, so a selection that changes
// meanwhile cannot send the deletion to another entry.
int ZQCalMainQt::delete_selected()
{
    ZQCalMgr& cal = mgr();
    // The last argument picks the slot for the answer. Measurements pass true as well:
    // remove_record deletes by id through the zuvor object and does not ask which kind of object
    // it is.
    auto ask = [this](const ZQId& id, const std::string& title, const std::string& question, bool record) {
        if (record)
            ZQMessageBoxQt::show_question_box(id, this, &ZQCalMainQt::remove_record, title, question, std::string(),
                                              YesSpec, NoSpec, std::string(), std::string(),
                                              ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
        else
            ZQMessageBoxQt::show_question_box(id, this, &ZQCalMainQt::remove_input, title, question, std::string(),
                                              YesSpec, NoSpec, std::string(), std::string(),
                                              ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    };
    const int tab = m_ui->tabWidget->currentIndex();
    switch (tab) {
    case HomeTab:
    case DayTab: {
        if (measurement_list_last()) {
            const ZQDMeasurement* m = cal.find_measurement(m_measurementSelection.first_id());
            if (!m)
                return ZQErrC_ok;
            // The base unit when the target is gone.
            const int units = std::max(0, cal.target_units(m->target_id()));
            ask(ZQId(m->id(), -1, -1), "Remove Measurement",
                "Are you sure you want to remove " +
                    ZQUnits::units_format_value(m->value(), units, 4, ZQUnitText::WithUnit) + "?",
                true);
            return ZQErrC_ok;
        }
        const ZQDRecord* record = cal.find_record(m_ui->dayTable->m_selected.first_id());
        // A missing record is reported to the user, while the measurement, food and exercise cases
        // end silently.
        if (!record) {
            ZQMessageBoxQt::show_message("Delete Record", "Please select a record to delete.", this);
            return ZQErrC_ok;
        }
        // A record with a one-off input has no stored entry to take a name from. The general
        // wording serves for that case and for an input that has been deleted.
        const ZQDInput* input = record->one_off_input() ? nullptr : cal.find_input(record->input_id());
        ask(ZQId(record->id(), -1, -1), "Remove Record",
            input ? "Are you sure you want to remove " + input->name() + "?"
                  : std::string("Are you sure you want to remove this record?"),
            true);
        return ZQErrC_ok;
    }
    case FoodTab:
    case ExerciseTab: {
        const ZQIdList& selection = tab == FoodTab ? m_foodSelection : m_exerciseSelection;
        const ZQDInput* input = cal.find_input(selection.first_id());
        if (!input)
            return ZQErrC_ok;
        ask(ZQId(input->id(), -1, -1), tab == FoodTab ? "Remove Food" : "Remove Exercise",
            "Are you sure you want to remove " + input->name() + "?", false);
        return ZQErrC_ok;
    }
    case FoodDBTab:
        ZQMessageBoxQt::show_message("Delete Food", "You cannot remove foods from this database.", this);
        return ZQErrC_ok;
    default:
        return ZQErrC_ok;
    }
}

// An answer other than the full YesSpec text counts as no, so closing the question without
// choosing cannot delete.
void ZQCalMainQt::remove_record(const std::string& confirmation, const ZQId& id)
{
    if (confirmation != YesSpec)
        return;
    if (go_on(m_zuvor->delete_object(id.m_id, DeleteRecordOperation)))
        update_needed();
}

void ZQCalMainQt::remove_input(const std::string& confirmation, const ZQId& id)
{
    if (confirmation != YesSpec)
        return;
    // Foods and exercises go through the manager's own delete_input, which takes no operation
    // name, unlike delete_object above.
    if (go_on(mgr().delete_input(id.m_id)))
        update_needed();
}

// Details and find.

void ZQCalMainQt::on_actionDetails_triggered()
{
    ZQCalMgr& cal = mgr();
    int id = -1;
    switch (m_ui->tabWidget->currentIndex()) {
    case HomeTab:
    case DayTab:
        id = measurement_list_last() ? selected_measurement() : selected_record();
        break;
    case FoodTab:
        id = cal.find_input(m_foodSelection.first_id()) ? m_foodSelection.first_id() : -1;
        break;
    case ExerciseTab:
        id = cal.find_input(m_exerciseSelection.first_id()) ? m_exerciseSelection.first_id() : -1;
        break;
    default:
        break;
    }
    // The empty slot means that nothing is called back when the history closes.
    if (id >= 0)
        go_on(ZQDInputHistory::open_dialog(m_zuvor, id, ZQSlotQt(), this));
}

void ZQCalMainQt::on_actionFind_triggered()
{
    if (!m_searchField)
        return;
    const std::string text = zq_line_edit_text(m_searchField);
    // Text already typed is searched at once. With an empty field the user is asked for it, and
    // the dialog's answer comes to the same confirm_search.
    if (!text.empty()) {
        confirm_search(text);
        return;
    }
    ZQDetailsEditQt* dialog = new ZQDetailsEditQt(std::string(), "Find Text", this);
    dialog->setWindowTitle("Find Text");
    connect(dialog, &ZQDetailsEditQt::details_finished, this, &ZQCalMainQt::confirm_search);
    go_on(zq_open_picker(dialog, ZQ_HERE));
}

void ZQCalMainQt::confirm_search(const string& text)
{
    // The dialog can be accepted with nothing typed, and an empty search would match no particular
    // entry.
    if (!m_searchField || text.empty())
        return;
    go_on(run_search(text));
}

// Searches the tabs in the order of steps and stays on the first one with a row. With no matching
// food and three exercises it stops at the Exercise tab.
int ZQCalMainQt::run_search(const std::string& text)
{
    // The field is set before the loop because the redraws inside it read the text from there.
    // This also shows a text that came from the dialog.
    zq_line_edit_set_text(m_searchField, text, ZQFlags<ZQLineSet>());
    // Each tab fills when it is current: the redraw runs before its rows are counted.
    const std::pair<int, ZQTreeWidgetQt*> steps[] = {
        {FoodTab, m_ui->foodList}, {ExerciseTab, m_ui->exerciseList}, {FoodDBTab, nullptr}};
    for (const auto& step : steps) {
        m_ui->tabWidget->setCurrentIndex(step.first);
        ZQ_CHECK(update_now());
        // The food database has a null list, so its rows are not counted. As the last step it is
        // where the search ends when the other two are empty.
        if (step.second && step.second->topLevelItemCount() > 0)
            break;
    }
    return ZQErrC_ok;
}

// The lists' menus.

void ZQCalMainQt::run_list_menu(ZQTreeWidgetQt* list, const QPoint& pos, const std::vector<QAction*>& actions)
{
    // A click below the last row finds no item and opens no menu.
    const QTreeWidgetItem* row = list->itemAt(pos);
    if (!row)
        return;
    const ZQId id = ZQTreeWidgetQt::item_id(row);
    // The two managers number their entries separately, so an id from the food database list has
    // to be checked against that database and not against my foods.
    const ZQCalMgr* source = list == m_ui->foodDBList ? food_db_mgr() : &mgr();
    if (id.m_id < 0 || !source || !source->find_input(id.m_id))
        return;
    m_lastList = list;
    // The menu lives on the stack and exec returns once it has closed. addAction does not take
    // ownership, so the form's actions outlive it.
    QMenu menu(this);
    menu.setObjectName(list->objectName() + "Menu");
    for (QAction* a : actions) {
        if (a)
            menu.addAction(a);
        else
            menu.addSeparator();
    }
    menu.exec(list->viewport()->mapToGlobal(pos));
}

void ZQCalMainQt::on_foodList_customContextMenuRequested(QPoint pos)
{
    Ui::ZQCalMainQt& f = *m_ui;
    run_list_menu(f.foodList, pos, {f.actionAddZuvor, nullptr, f.actionCopy, f.actionEdit, f.actionDelete});
}

void ZQCalMainQt::on_exerciseList_customContextMenuRequested(QPoint pos)
{
    Ui::ZQCalMainQt& f = *m_ui;
    run_list_menu(f.exerciseList, pos, {f.actionAddZuvor, nullptr, f.actionCopy, f.actionEdit, f.actionDelete});
}

void ZQCalMainQt::on_foodDBList_customContextMenuRequested(QPoint pos)
{
    Ui::ZQCalMainQt& f = *m_ui;
    // No edit or delete is offered here, as foods in this database cannot be changed, and copying
    // appears as the transfer to my foods.
    run_list_menu(f.foodDBList, pos, {f.actionAddZuvor, f.actionAddMyFood});
}

// Missing values: a chain of the question and editors, which asks the
// manager for the lists again at every step.

void ZQCalMainQt::fix_missing()
{
    m_searchField->clear();
    std::vector<int> inputs;
    std::vector<int> records;
    mgr().inputs_missing_values(inputs, records);
    if (inputs.empty() && records.empty()) {
        ZQMessageBoxQt::show_message(MissingOperation, "There are no missing values.", this);
        return;
    }
    ZQMessageBoxQt::ask_question(this, &ZQCalMainQt::complete_fix_missing, MissingOperation,
                                 "Would you like to save time, and set any missing values to 0?", YesSpec, NoSpec,
                                 this);
}

void ZQCalMainQt::complete_fix_missing(const std::string& option, const ZQId&)
{
    go_on(step_missing(option));
}

// Does one step and returns. Yes fills the values in one go. Otherwise the first incomplete input
// is opened, then the first incomplete record, and when neither is left the work is committed.
// With one input and one record, No opens the input's editor, a second No opens the record's, and
// accepting that one reaches the commit.
int ZQCalMainQt::step_missing(const std::string& option)
{
    ZQCalMgr& cal = mgr();
    std::vector<int> inputs;
    std::vector<int> records;
    cal.inputs_missing_values(inputs, records);
    if (option == YesSpec) {
        // The zeros are set, committed and then drawn; a failed step leaves out the ones after it.
        ZQ_CHECK(cal.tidy_input_amounts());
        ZQ_CHECK(m_zuvor->write_session(MissingOperation));
        ZQ_CHECK(update_now());
        return ZQErrC_ok;
    }
    // Stored foods and exercises come before records. Just the front entry is used, because the
    // list is built anew for the next step.
    if (!inputs.empty()) {
        const ZQDInput* input = cal.find_input(inputs.front());
        if (!input)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: input != nullptr");
        // The editor works on the stored entry by id, so fix_missing_continue has nothing to write
        // back.
        ZQ_CHECK(ZQDInputEditQt::open_dialog(m_zuvor, input->id(),
                                             zq_flag_if(input->food(), ZQInputEdit::Food) | ZQInputEdit::FocusValues,
                                             ZQSlotQt(this, "1fix_missing_continue( int )"), this));
        return ZQErrC_ok;
    }
    if (!records.empty()) {
        const ZQDRecord* record = cal.find_record(records.front());
        if (!record)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: record != nullptr");
        // A record is expected in this list because of its own one-off input, so a record without
        // one is reported as an internal error.
        const ZQDInput* oneOff = record->one_off_input();
        if (!oneOff)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: input != nullptr");
        // The editor works on a copy; fix_missing_finished writes an accepted one back.
        ZQDInput* copy = new ZQDInput(*oneOff);
        ZQDInputEditQt* editor = new ZQDInputEditQt(
            m_zuvor, copy,
            zq_flag_if(copy->food(), ZQInputEdit::Food) | ZQInputEdit::Compact | ZQInputEdit::FocusValues, this);
        // The copy is freed when the editor is destroyed, not when it is accepted. It can still be
        // read in fix_missing_finished, which the editor calls while it exists.
        connect(editor, &QObject::destroyed, [copy] { delete copy; });
        // The closing slot receives just a result, so the copy and the record's id wait in these
        // members. The record is kept as an id because it may be deleted while the editor is open.
        m_fixCopy = copy;
        m_fixRecord = record->id();
        connect(editor, &ZQDialogQt::finished_closing, this, &ZQCalMainQt::fix_missing_finished);
        ZQ_CHECK(zq_cal_open_dialog(editor, ZQSlotQt(), ZQ_HERE));
        return ZQErrC_ok;
    }
    // Reached when the last incomplete record has been accepted, or when the values were completed
    // while the question was open.
    ZQ_CHECK(m_zuvor->write_session(MissingOperation));
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

// A negative id means that the editor was left without a stored entry, and the chain stops there.
void ZQCalMainQt::fix_missing_continue(int inputId)
{
    if (inputId >= 0)
        fix_missing();
}

void ZQCalMainQt::fix_missing_finished(int result)
{
    // Both members are taken over and cleared first, because the step at the end may open another
    // editor and set them again.
    ZQDInput* copy = m_fixCopy;
    const int recordId = m_fixRecord;
    m_fixCopy = nullptr;
    m_fixRecord = -1;
    // Cancel (a negative result) leaves the record as it was and ends the chain.
    if (result < 0 || !copy)
        return;
    // Written back before the lists are asked again, or the same record would come back.
    if (ZQDRecord* record = mgr().find_record(recordId)) {
        // The contents are handed over and not the pointer, as the copy is still freed with its
        // editor.
        record->set_one_off_input(*copy);
        if (!go_on(m_zuvor->write_session(MissingOperation)))
            return;
    }
    // Goes on as if No had been answered, since the user is already editing values by hand. The
    // question is not shown again between records.
    complete_fix_missing(NoSpec);
}

} // namespace ZQTarvel

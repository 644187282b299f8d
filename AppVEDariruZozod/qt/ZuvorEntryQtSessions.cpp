// The entry editor's spent and plan tabs: the recorded and planned sessions.
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDate/qt/ZQSlotEditQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibDatabase/qt/ZQVariableFormQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "ui_ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

namespace ZQTarvel {

// The operation name finish_sub_item passes to finish_edit when the editor was opened for a single
// session and commits without being shown.
const char* const ZuvorEntryQt::SessionOperation = "Edit Journal Entry";

namespace {

const char* const OtherUsersSession = "You cannot delete that session because it belongs to another user.";

// One row per session, then the "Total" row with the sum of every session.
void fill_list(ZQTreeWidgetQt* list, const ZQDateSet& set, const Zuvor* db, bool withResource)
{
    // The refill fits every column; the hidden resource column stays hidden.
    const bool hidden = list->columnCount() > 3 && list->isColumnHidden(3);
    list->begin_refill();
    ZQDuration total;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        const ZQDuration length = e->end() - e->start();
        total += length;
        std::string who;
        if (withResource)
            if (const Resource* r = db->find_resource(e->tag()))
                who = r->user_name();
        // The row's id is the session's index in the set, which selected_index reads back when a
        // button is pressed. The index is good only while the set keeps its order and size, so the
        // handlers that receive one later check it against the count again.
        list->add_item(ZQId(i, -1, -1), e->start().format("%C"), e->end().format("%C"), length.to_hms_text(true),
                       who);
    }
    // The id -1 makes the total row count as no session: selected_index returns -1 for it, and
    // edit_session and edit_plan then return without opening an editor.
    list->add_item(ZQId(-1, -1, -1), std::string(), "Total", total.to_hms_text(true));
    error_show(list->end_refill(), ZQSevSerious);
    if (list->columnCount() > 3)
        list->setColumnHidden(3, hidden);
}

// Gives -1 both for an empty selection and for the total row. With several rows picked, the first
// one in the selection list is taken.
int selected_index(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> picked = list->selectedItems();
    return picked.isEmpty() ? -1 : ZQTreeWidgetQt::item_id(picked.first()).m_id;
}

// The set stays in start order after a session's times change in place.
void replace_times(ZQDateSet& set, int index, const ZQDateSlot& slot)
{
    // Only the slot is assigned, so the entry keeps its tag. For a spent session the tag is the
    // user who may edit and delete it.
    set.entry(index)->slot() = ZQDateSlot(slot.start(), slot.end(), true);
    // Sorting can move the session, so the index must not be used after this. With starts at 9:00,
    // 10:00 and 11:00, moving index 0 to 12:00 leaves the 10:00 session at index 0.
    set.normalise(true);
}

} // namespace

// Refills what depends on the entry's sessions and settings. The time type is only selected here:
// its items come from setup_time_types, which must have run for a choice to be found. An editor
// without an entry is not an error and leaves the widgets as they are.
int ZuvorEntryQt::fill_sessions()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    // User names are looked up only while the resource column is showing. The plan list is filled
    // without them.
    fill_list(ui->spentList, e->get_spent().get_sessions(), m_db, !ui->spentList->isColumnHidden(3));
    fill_list(ui->planList, e->get_plan().get_planned(), m_db, false);
    select_time_type();
    fill_progress_modes();
    if (error_is_failure(fill_baseline()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZuvorEntryQt::fill_progress_modes()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    QComboBox* combo = ui->autoProgressCombo;
    // The first item added to an empty combo becomes current. Without the blocker the change
    // handler would store 0 in the entry before the stored mode is read below, and would mark the
    // editor modified.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem("Manual Progress", 0);
    combo->addItem("Progress Match Time Spent", 1);
    combo->addItem("Progress Match Time Range", 2);
    // The item is found by its data and not by its position. A stored mode other than 0, 1 or 2
    // gives -1, which leaves the combo with nothing chosen.
    combo->setCurrentIndex(combo->findData(e->get_due().get_auto_progress()));
}

void ZuvorEntryQt::on_autoProgressCombo_currentIndexChanged(int index)
{
    ZuvorEntry* e = entry();
    // Qt reports -1 when a combo loses its current item. That is no choice by the user and must
    // not reach the entry.
    if (!e || index < 0)
        return;
    e->get_due().set_auto_progress(ui->autoProgressCombo->itemData(index).toInt());
    m_modified = true;
}

int ZuvorEntryQt::fill_baseline()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    static const char* const variables[][2] = {
        {"Baseline_Duration", "The time to set as the baseline duration for the task."},
        {"Baseline_Start", "The start time for the task baseline."},
        {"Baseline_End", "The end time for the task baseline."},
        {"Baseline_Progress", "Should we assume even progress as against the baseline as time progressed?"},
        {"Auto_Baseline", "Should we automatically set a baseline as the task is created."},
    };
    for (const auto& v : variables) {
        // The table lists the baseline variables the form can hold; an entry that lacks one of
        // them simply gets no field for it.
        if (!e->find_variable(v[0]))
            continue;
        if (error_is_failure(add_variable_to_form(m_db, e, ZQFlags<ZQVarField>(), v[0], v[1], ui->baselineForm)))
            return error_add_context(ZQ_HERE);
    }
    // The form is laid out once, after the loop has added the fields. The fields of an earlier
    // fill are cleared by setup_time_types, not here.
    if (error_is_failure(ui->baselineForm->layout_items()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Builds the choices, then lets select_time_type pick the stored one. The special choices carry
// negative numbers as data and the real types their own ids, so one findData serves both. Events
// are offered two special choices of their own in place of the unassigned and parent ones.
int ZuvorEntryQt::setup_time_types()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    ui->baselineForm->clear();
    QComboBox* combo = ui->timeTypeCombo;
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (e->get_entry_type() == ZQKindEvent) {
            combo->addItem("<Blocking>", -4);
            combo->addItem("<Free>", -5);
        } else {
            combo->addItem("<Unassigned>", -3);
            const ZuvorEntry* parent = e->parent_entry();
            // Looked up to name the type the parent choice stands for. An entry without a parent,
            // or a parent whose type is not found, gives the label "<Parent>: Unassigned".
            const TimeType* type = parent ? m_db->find_time_type(parent->get_properties().get_time_type_id()) : nullptr;
            combo->addItem(QString::fromStdString("<Parent>: " + (type ? type->name() : std::string("Unassigned"))),
                           -2);
        }
        for (int i = 0; i < m_db->time_type_count(); ++i) {
            const TimeType* type = m_db->get_time_type(i);
            combo->addItem(QString::fromStdString(type->name()), type->id());
        }
    }
    select_time_type();
    return ZQErrC_ok;
}

void ZuvorEntryQt::select_time_type()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    QComboBox* combo = ui->timeTypeCombo;
    const QSignalBlocker blocker(combo);
    // No item for a value that matches none.
    combo->setCurrentIndex(combo->findData(e->get_properties().get_time_type_id_orig()));
    // Sorting comes after the choice, and the combo keeps the same item current as the rows move.
    // "<" sorts before letters, so the special choices stand above types whose names begin with a
    // letter.
    combo->model()->sort(0);
}

void ZuvorEntryQt::on_addSpentButton_pressed()
{
    // The leading "1" is the mark Qt's SLOT macro puts before a signature. The slot is found by
    // this text at run time, so renaming add_spent_complete or changing its parameter breaks the
    // answer without a compile error.
    error_show(ZQSlotEditQt::edit_slot(ZQDateSlot(ZQDate::EndOfTime), ZQDuration(),
                                       ZQSlotQt(this, "1add_spent_complete( ZQDateSlot )"), this),
               ZQSevSerious);
}

void ZuvorEntryQt::add_spent_complete(ZQDateSlot slot)
{
    ZuvorEntry* e = entry();
    if (e && slot.is_valid()) {
        // The current user goes in as the tag. edit_session and on_deleteSpentButton_pressed
        // compare that tag later to decide whether the session may be changed.
        e->get_spent().edit_sessions().insert(ZQDateSlot(slot.start(), slot.end(), true), m_qtData->user());
        e->mark_modified(ZQ_HERE, false);
        m_modified = true;
    }
    error_show(do_update_display(), ZQSevSerious);
}

// An index out of range and a session of another user both return ok without an editor, so callers
// cannot tell them from a finished edit. edit_sub_item relies on this and ends the edit in each
// case.
int ZuvorEntryQt::edit_session(int index)
{
    ZuvorEntry* e = entry();
    if (!e || index < 0 || index >= e->get_spent().get_sessions().count())
        return ZQErrC_ok;
    const ZQDateSetEntry* session = e->get_spent().get_sessions().entry(index);
    if (session->tag() != m_qtData->user()) {
        ZQMessageBoxQt::show_message("Edit Session", OtherUsersSession, this);
        return ZQErrC_ok;
    }
    // The index travels in the id to edit_spent_complete, which gets it back with the new times.
    return ZQSlotEditQt::edit_slot_id(session->slot(), ZQDuration(), ZQId(index, -1, -1),
                                      ZQSlotQt(this, "1edit_spent_complete( ZQDateSlot, ZQId )"), this);
}

void ZuvorEntryQt::on_editSpentButton_pressed()
{
    if (error_show(edit_session(selected_index(ui->spentList)), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    m_modified = true;
}

void ZuvorEntryQt::on_spentList_itemActivated(QTreeWidgetItem*, int)
{
    // The activated item is not used: the button's handler reads the list's selection.
    on_editSpentButton_pressed();
    m_modified = true;
}

void ZuvorEntryQt::edit_spent_complete(ZQDateSlot slot, ZQId id)
{
    ZuvorEntry* e = entry();
    if (e && slot.is_valid() && id.m_id >= 0 && id.m_id < e->get_spent().get_sessions().count())
        replace_times(e->get_spent().edit_sessions(), id.m_id, slot);
    error_show(do_update_display(), ZQSevSerious);
    // For an editor opened on one session the answer ends the whole edit. edit_sub_item calls
    // finish_sub_item as well, and the m_closing test there keeps a closing dialog from committing
    // twice.
    if (m_subItem >= 0)
        finish_sub_item();
}

void ZuvorEntryQt::on_deleteSpentButton_pressed()
{
    ZuvorEntry* e = entry();
    const int index = selected_index(ui->spentList);
    // Nothing is removed here. The question carries the index to confirm_delete_session, which
    // removes the session on a yes.
    if (e && index >= 0 && index < e->get_spent().get_sessions().count()) {
        if (e->get_spent().get_sessions().entry(index)->tag() == m_qtData->user())
            ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &ZuvorEntryQt::confirm_delete_session,
                                              "Delete Session", "Are you sure you want to delete this session",
                                              std::string(), YesOption, NoOption, std::string(), std::string(),
                                              QIcon(), this);
        else
            ZQMessageBoxQt::show_message("Edit Session", OtherUsersSession, this);
    }
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorEntryQt::confirm_delete_session(std::string option, ZQId id)
{
    ZuvorEntry* e = entry();
    if (e && option == YesOption && id.m_id >= 0 && id.m_id < e->get_spent().get_sessions().count()) {
        // The index is within the set: checked just above.
        (void)e->get_spent().edit_sessions().remove_at(id.m_id);
        e->mark_modified(ZQ_HERE, false);
        m_modified = true;
    }
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorEntryQt::on_addPlanButton_pressed()
{
    ZQIdList ids;
    ids.add_id(m_id);
    // error_show returns the severity it was given, and from ZQSevSerious up the handler stops
    // here, so m_modified keeps its value.
    if (error_show(PlanQt::open_dialog(m_db, ids, m_qtData->user(), date_now(), this), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    m_modified = true;
}

// Works like edit_session for the planned set, but compares no user: the row's resource is not
// looked up for plans either.
int ZuvorEntryQt::edit_plan(int index)
{
    ZuvorEntry* e = entry();
    if (!e || index < 0 || index >= e->get_plan().get_planned().count())
        return ZQErrC_ok;
    const ZQDateSlot slot = e->get_plan().edit_planned().entry(index)->slot();
    return ZQSlotEditQt::edit_slot_id(slot, ZQDuration(), ZQId(index, -1, -1),
                                      ZQSlotQt(this, "1edit_planned_complete( ZQDateSlot, ZQId )"), this);
}

void ZuvorEntryQt::on_editPlanButton_pressed()
{
    if (error_show(edit_plan(selected_index(ui->planList)), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    m_modified = true;
}

void ZuvorEntryQt::on_planList_itemActivated(QTreeWidgetItem*, int)
{
    on_editPlanButton_pressed();
    m_modified = true;
}

void ZuvorEntryQt::edit_planned_complete(ZQDateSlot slot, ZQId id)
{
    ZuvorEntry* e = entry();
    if (e && slot.is_valid() && id.m_id >= 0 && id.m_id < e->get_plan().get_planned().count())
        replace_times(e->get_plan().edit_planned(), id.m_id, slot);
    error_show(do_update_display(), ZQSevSerious);
    if (m_subItem >= 0)
        finish_sub_item();
}

// Runs the editor for the one session the dialog was opened on. A status or an exception ends in
// one of two ways: the edit is cancelled, or finish_sub_item commits it and closes.
int ZuvorEntryQt::edit_sub_item(bool planned)
{
    // The answer can close and delete this dialog before the call below returns. The pointer then
    // reads null, and after that only locals may be touched.
    QPointer<ZuvorEntryQt> self(this);
    int status = ZQErrC_ok;
    try {
        status = planned ? edit_plan(m_subItem) : edit_session(m_subItem);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (!self)
        return error_is_failure(status) ? error_add_context(ZQ_HERE) : ZQErrC_ok;
    if (error_is_failure(status)) {
        // The session editor never came up: nothing to commit, and the
        // entry must not stay locked behind an editor that never shows.
        if (!m_closing) {
            // The edit is given up before the dialog closes, so that the entry is released while
            // this object still exists.
            error_show(cancel_edit(), ZQSevSerious);
            close_dialog(ZQErrC_okCancel);
        }
        return error_add_context(ZQ_HERE);
    }
    // No session editor answered (no such session, or another user's):
    // the edit ends all the same.
    finish_sub_item();
    return ZQErrC_ok;
}

// Commits the edit and closes the unseen editor. An exception is turned into its code, so that it
// takes the same way as a returned failure: show it, cancel the edit and close as cancelled.
void ZuvorEntryQt::finish_sub_item()
{
    if (m_closing)
        return;
    int status = ZQErrC_ok;
    try {
        status = m_db->finish_edit(m_id, SessionOperation);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (error_show(status, ZQSevSerious) >= ZQSevSerious) {
        // Nobody sees this editor: leaving the edit open would lock the entry.
        error_show(cancel_edit(), ZQSevSerious);
        close_dialog(ZQErrC_okCancel);
        return;
    }
    close_dialog(ZQErrC_ok);
}

void ZuvorEntryQt::on_deletePlanButton_pressed()
{
    ZuvorEntry* e = entry();
    const int index = selected_index(ui->planList);
    if (e && index >= 0 && index < e->get_plan().get_planned().count())
        ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &ZuvorEntryQt::confirm_delete_plan, "Delete Plan",
                                          "Are you sure you want to delete this plan", std::string(), YesOption,
                                          NoOption, std::string(), std::string(), QIcon(), this);
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorEntryQt::confirm_delete_plan(std::string option, ZQId id)
{
    ZuvorEntry* e = entry();
    // The question was open in between, so the index it carried is tested again before the plan is
    // taken out.
    if (e && option == YesOption && id.m_id >= 0 && id.m_id < e->get_plan().get_planned().count()) {
        // The index is within the set: checked just above.
        (void)e->get_plan().edit_planned().remove_at(id.m_id);
        m_modified = true;
    }
    error_show(do_update_display(), ZQSevSerious);
}

} // namespace ZQTarvel

// The main window's menu commands: the actions that need window work before
// or after their named action (or are no named action at all), the tab
// change, the tab history and the entry trees' menus.
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQtImpl.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/LoginQt.h"
#include "AppVEDariruZozod/qt/ResourceCalQt.h"
#include "AppVEDariruZozod/qt/ResourceQt.h"
#include "AppVEDariruZozod/qt/ResourcesQt.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "AppVEDariruZozod/qt/ZQDPostponeQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibDatabase/qt/ZQGlobalScriptQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <string>

namespace ZQTarvel {

namespace {

// What the summary says when nothing is left to worry about today: the
// moment to offer the feedback prompt.
const char* const UnderControl = "Well done... Everything under control for today!";

std::string quoted(const ZuvorEntry& entry)
{
    return "\"" + entry.summary() + "\"";
}

// The tree's order goes through the zuvor, which re-sorts; the day ('D')
// and summary ('U') orders are only stored. The stored value again must not
// mark the file changed, and still redraws.
void sort_by(ZuvorMainQt& w, char key, int order)
{
    Zuvor& zuvor = w.ZuvorActionMgr::zuvor();
    ZuvorSettings& settings = zuvor.get_settings();
    if (key == 'S') {
        if (settings.sort_order() != order && error_show(zuvor.set_sort_order(order), ZQSevSerious) >= ZQSevSerious)
            return;
    } else if (key == 'D') {
        settings.set_day_sort_order(order);
    } else {
        settings.set_summary_sort_order(order);
    }
    w.update_sort_checks();
    error_show(w.do_update_display(), ZQSevSerious);
}

// Run, Run All and Skip: the picked commands are done with, in both panes.
void run_commands(ZuvorMainQt& w, QAction* action)
{
    if (error_show(w.run_action(action, true), ZQSevSerious) >= ZQSevSerious)
        return;
    for (EntryDetailsQt* pane : {w.entryDisplay, w.Ui::ZuvorMainQt::focusWidget})
        pane->command_strip()->command_list()->clear_selection();
    error_show(w.do_update_display(), ZQSevSerious);
}

// Copy and Cut take whole entries, and only from the tree.
void tree_clipboard(ZuvorMainQt& w, QAction* action, const std::string& title, const std::string& message)
{
    if (!w.treeView->isVisible()) {
        ZQMessageBoxQt::show_message(title, message, &w);
        return;
    }
    w.whole_entries_selection();
    error_show(w.run_action(action, true), ZQSevSerious);
}

// The action on the first selected id alone; a new child or sibling goes
// under that entry, which must show open when the tree fills again.
void first_entry_action(ZuvorMainQt& w, QAction* action, bool expand)
{
    const ZQIdList picked = w.selection();
    w.selected_id(picked.size() > 0 ? picked.first() : ZQId());
    if (expand && picked.size() > 0)
        w.treeView->set_system_expanded(ZQId(picked.first_id()), true);
    error_show(w.run_action(action, true), ZQSevSerious);
}

} // namespace

// The tab history.

void ZuvorMainQt::record_current_tab(bool keep)
{
    QList<QPointer<QWidget>>& history = impl->m_tabHistory;
    if (!keep && !history.isEmpty())
        history.removeLast();
    history.append(mainTab->currentWidget());
}

// Sort orders.


void ZuvorMainQt::on_actionApplication_triggered()
{
    sort_by(*this, 'S', 0);
}

void ZuvorMainQt::on_actionAlphabetical_triggered()
{
    sort_by(*this, 'S', 1);
}

void ZuvorMainQt::on_actionChronological_triggered()
{
    sort_by(*this, 'S', 2);
}

void ZuvorMainQt::on_actionDue_triggered()
{
    sort_by(*this, 'S', 4);
}

void ZuvorMainQt::on_actionPriority_triggered()
{
    sort_by(*this, 'S', 5);
}

void ZuvorMainQt::on_actionSortDayType_triggered()
{
    sort_by(*this, 'D', 0);
}

void ZuvorMainQt::on_actionSortDayTime_triggered()
{
    sort_by(*this, 'D', 2);
}

void ZuvorMainQt::on_actionSummaryApplication_triggered()
{
    sort_by(*this, 'U', 0);
}

void ZuvorMainQt::on_actionSummaryDue_triggered()
{
    sort_by(*this, 'U', 2);
}

void ZuvorMainQt::on_actionSummaryPriority_triggered()
{
    sort_by(*this, 'U', 5);
}

// An entry's commands.

void ZuvorMainQt::on_actionCommandRun_triggered()
{
    run_commands(*this, actionCommandRun);
}

void ZuvorMainQt::on_actionCommandRunAll_triggered()
{
    run_commands(*this, actionCommandRunAll);
}

void ZuvorMainQt::on_actionCommandSkip_triggered()
{
    run_commands(*this, actionCommandSkip);
}

void ZuvorMainQt::on_actionCommandClear_triggered()
{
    error_show(run_action(actionCommandClear, true), ZQSevSerious);
}

// Completing.

void ZuvorMainQt::on_actionComplete_triggered()
{
    if (error_show(run_action(actionCommandRunAll, false), ZQSevSerious) >= ZQSevSerious ||
        error_show(run_action(actionComplete, true), ZQSevSerious) >= ZQSevSerious)
        return;
    if (width() - entryDisplay->width() < 100)
        set_details_panel(DetailsPanel::Collapse);
    if (mainTab->currentWidget() == focusTab) {
        QAction* next = m_zuvor->get_session_entry() ? actionGoToSession : actionFirstTask;
        if (error_show(run_action(next, true), ZQSevSerious) >= ZQSevSerious)
            return;
    }
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    treeView->scroll_to_selected();
    // A success worth a word: only then may the prompt open.
    const bool underControl = summaryPage->status_label()->text().contains(UnderControl);
    error_show(ZQFeedbackQt::check_feedback_prompt(this, !underControl), ZQSevSerious);
}

// The clipboard and new entries.

void ZuvorMainQt::on_actionCopy_triggered()
{
    tree_clipboard(*this, actionCopy, "Copy Value", "Copying entries can only be done from the tree view.");
}

void ZuvorMainQt::on_actionCut_triggered()
{
    tree_clipboard(*this, actionCut, "Cut Value", "Cutting entries can only be done from the tree view.");
}

void ZuvorMainQt::on_actionCreateChild_triggered()
{
    first_entry_action(*this, actionCreateChild, true);
}

void ZuvorMainQt::on_actionCreateSibling_triggered()
{
    first_entry_action(*this, actionCreateSibling, true);
}

void ZuvorMainQt::on_actionPaste_triggered()
{
    first_entry_action(*this, actionPaste, false);
}

void ZuvorMainQt::on_actionPasteAs_triggered()
{
    first_entry_action(*this, actionPasteAs, false);
}

void ZuvorMainQt::on_actionStartSession_triggered()
{
    first_entry_action(*this, actionStartSession, false);
}

// Editing; the editor reports back when it closes, so no update here.

void ZuvorMainQt::on_actionEdit_triggered()
{
    whole_entries_selection();
    error_show(run_action(actionEdit, false), ZQSevSerious);
}

void ZuvorMainQt::on_actionEditEntry_triggered()
{
    whole_entries_selection();
    error_show(run_action(actionEditEntry, false), ZQSevSerious);
}

// Deleting: only the question is asked here; confirm_delete deletes.

void ZuvorMainQt::on_actionDelete_triggered()
{
    const ZQIdList& ids = impl->m_selected;
    std::string name = ids.size() >= 2 ? std::to_string(ids.size()) + " entries" : std::string();
    bool instance = false;
    bool whole = false;
    bool recorded = false;
    const bool dated = impl->m_selectedDate.is_valid();
    for (const ZQId& id : ids) {
        const ZuvorEntry* entry = m_zuvor->find_entry(id.m_id);
        if (!entry) {
            ZQMessageBoxQt::show_message("Delete", "Please select an entry to delete.", this);
            return;
        }
        if (name.empty())
            name = quoted(*entry);
        if (id.m_seq >= 1)
            continue;
        if (dated && entry->get_repeat_rule().is_repeating()) {
            instance = true;
        } else {
            whole = true;
            if (entry->spent_in_slot(ZQDateSlot(), -1, false) > ZQDuration()) {
                recorded = true;
                name = quoted(*entry);
            }
        }
    }
    if (recorded)
        ZQMessageBoxQt::ask_question(this, &ZuvorMainQt::confirm_delete, "Delete Entry",
                                     name + " contains recorded time. Are you sure you want to delete?", YesOption,
                                     NoOption, this);
    else if (whole)
        ZQMessageBoxQt::ask_question(this, &ZuvorMainQt::confirm_delete, "Delete Entry",
                                     "Are you sure you want to delete " + name + "?", YesOption, NoOption, this);
    else if (instance)
        ZQMessageBoxQt::ask_question(this, &ZuvorMainQt::confirm_delete, "Delete Entry",
                                     "Do you want to delete this one instance (One) or the whole series (All)?",
                                     "One#Shortcut:o", "All#Shortcut:a", "Cancel#Escape", this);
    else if (ids.size() > 0)
        ZQMessageBoxQt::ask_question(this, &ZuvorMainQt::confirm_delete, "Delete Record",
                                     "Are you sure you want to delete a time record for " + name + "?", YesOption,
                                     NoOption, this);
}

// Plans.

void ZuvorMainQt::on_actionMovePlanDown_triggered()
{
    // Bottom up, so that moving one plan down never jumps over the next picked one.
    ZQIdList reversed;
    const ZQIdList& ids = impl->m_selected;
    for (int i = ids.size() - 1; i >= 0; --i)
        reversed.add(ZQId(ids.at(i).m_id, ids.at(i).m_seq));
    ZuvorActionParam param = make_action_param();
    param.m_selectedId = reversed;
    error_show(run_action(actionMovePlanDown, true, &param), ZQSevSerious);
}

void ZuvorMainQt::on_actionPlanMenu_triggered()
{
    QPointer<QMenu> menu = new QMenu(this);
    for (QAction* action : {actionLockTask, actionLockTaskAll, actionLockDay, actionLockAll, actionClearTask,
                            actionClearTaskAll, actionClearDay, actionClearAll, actionFirstPlan, actionNextPlan,
                            actionPreviousPlan})
        ZQActionMapperQt::add_if_enabled(menu, action);
    menu->exec(QCursor::pos());
    delete menu.data();
}

void ZuvorMainQt::on_actionPostpone_triggered()
{
    error_show(ZQDPostponeQt::open_dialog(m_zuvor, impl->m_selected, ZQSlotQt(this, "1edit_completed(int)"), this),
               ZQSevSerious);
}

// People and tools.

void ZuvorMainQt::on_actionChangeUser_triggered()
{
    error_show(LoginQt::open_dialog(m_zuvor, m_qtData.user(), ZQSlotQt(this, "1set_login(int)"), this), ZQSevSerious);
}

void ZuvorMainQt::on_actionOwnerDetails_triggered()
{
    if (Resource* owner = m_zuvor->get_resource(0))
        error_show(ResourceQt::open_dialog(m_zuvor, owner, this), ZQSevSerious);
}

void ZuvorMainQt::on_actionResources_triggered()
{
    error_show(ResourcesQt::open_dialog(m_zuvor, this), ZQSevSerious);
}

void ZuvorMainQt::on_actionGlobalScripts_triggered()
{
    error_show(ZQGlobalScriptQt::open_dialog(m_zuvor, this), ZQSevSerious);
}

void ZuvorMainQt::on_actionObjectSpecs_triggered()
{
    error_show(confirm_spec_edit(), ZQSevSerious);
}

void ZuvorMainQt::on_actionToolsWorkHours_triggered()
{
    // The dialog takes the number's absolute value once it is set up.
    const int resource = mainTab->currentWidget() == &m_timesheet ? m_timesheet.user_id() : -m_qtData.user();
    if (error_show(ResourceCalQt::open_dialog(m_zuvor, resource, ZQSlotQt(this, "1do_recalc()"), this), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(update_now(), ZQSevSerious);
}

// Tabs.

void ZuvorMainQt::on_actionTimesheet_triggered()
{
    if (mainTab->indexOf(&m_timesheet) >= 0) {
        mainTab->setCurrentWidget(&m_timesheet);
        return;
    }
    mainTab->addTab(&m_timesheet, QIcon(":/LibGui/images/32/Clock.png"), QString());
    // Shown afresh: people may have been renamed or added since it was last
    // up. Unsubmitted figures stay as they were typed.
    const int shown = m_timesheet.timesheet().has_changes() ? m_timesheet.refresh() : m_timesheet.do_update_display();
    if (error_show(shown, ZQSevSerious) >= ZQSevSerious)
        return;
    record_current_tab(true);
    mainTab->setCurrentWidget(&m_timesheet);
}

void ZuvorMainQt::on_mainTab_currentChanged(int)
{
    // The start-up step shows the stored tab and lays the panel out itself.
    ZQDatabase* db = database();
    if (!db || !db->is_loaded() || !started())
        return;
    QWidget* tab = mainTab->currentWidget();
    if (tab == focusTab) {
        set_details_panel(DetailsPanel::Collapse);
        if (error_show(run_action(actionFirstTask, true), ZQSevSerious) >= ZQSevSerious)
            return;
    } else if (width() >= DetailsMinWidth) {
        set_details_panel(DetailsPanel::Show);
    }
    // Planning starts from today, never from a day gone by.
    if (tab == planningTab && m_calendarMgr.get_range().end() < date_now() &&
        error_show(m_calendarMgr.go_today(), ZQSevSerious) >= ZQSevSerious)
        return;
    // The redraw also rebuilds a shown timesheet.
    if (error_show(do_update_display(), ZQSevSerious) >= ZQSevSerious)
        return;
    record_current_tab(false);
    // Under this window's own name: a project window keeps its own tab.
    error_show(save_selected_tab(mainTab), ZQSevSerious);
}

// The entry trees' menus.

void ZuvorMainQt::on_treeView_customContextMenuRequested(QPoint pos)
{
    QMenu menu(this);
    fill_context_menu(&menu, false);
    menu.exec(treeView->viewport()->mapToGlobal(pos));
}

void ZuvorMainQt::on_dayViewTree_customContextMenuRequested(QPoint pos)
{
    QMenu menu(this);
    fill_context_menu(&menu, true);
    menu.exec(dayViewTree->viewport()->mapToGlobal(pos));
}

} // namespace ZQTarvel

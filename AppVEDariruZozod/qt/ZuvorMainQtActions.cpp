// The main window's rows of actions: the binding of the form's actions to
// the engine's names, and the window's steps that the engine's hook runs.
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQtImpl.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "AppVEDariruZozod/qt/AdjustCompleteQt.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/ImportListQt.h"
#include "AppVEDariruZozod/qt/PlanQt.h"
#include "AppVEDariruZozod/qt/ZQDExportTreeQt.h"
#include "AppVEDariruZozod/qt/ZuvorWindowWaitQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>

namespace ZQTarvel {

struct ZuvorMainQt::UiSteps {
    using Call = ZuvorMainQt::UiCall;

    static ZQSlotQt edited(ZuvorMainQt& w) { return ZQSlotQt(&w, "1edit_completed(int)"); }

    template <int Kind>
    [[nodiscard]] static int add(ZuvorMainQt& w, Call&)
    {
        ZQ_CHECK(w.open_create_entry(Kind, -1, edited(w), &w));
        return ZQErrC_ok;
    }
    // The engine passes the entry for a child and its parent for a sibling.
    [[nodiscard]] static int create(ZuvorMainQt& w, Call& c)
    {
        if (c.entry) {
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            ZQ_CHECK(w.open_create_entry(-1, c.entry->id(), edited(w), &w));
        }
        return ZQErrC_ok;
    }
    // The update step that shows the cut rows is a step of its own: the
    // window waits for it, its views as they were until then.
    static void update_apart(ZuvorMainQt& w) { (new ZuvorWindowWaitQt(w))->finish_with_update(); }
    [[nodiscard]] static int cut(ZuvorMainQt& w, Call&)
    {
        ZQDBClipboardQt* board = w.clipboard();
        if (board->has_cut())
            ZQ_CHECK(board->clear());
        else
            ZQ_CHECK(board->cut(w.impl->m_selected, false));
        update_apart(w);
        return ZQErrC_ok;
    }
    [[nodiscard]] static int cut_ids(ZuvorMainQt& w, Call& c)
    {
        ZQ_CHECK(w.clipboard()->cut(c.param.m_selectedId, false));
        update_apart(w);
        return ZQErrC_ok;
    }
    [[nodiscard]] static int copy(ZuvorMainQt& w, Call&)
    {
        ZQ_CHECK(w.clipboard()->copy(w.impl->m_selected));
        return ZQErrC_ok;
    }
    [[nodiscard]] static int copy_ids(ZuvorMainQt& w, Call& c)
    {
        ZQ_CHECK(w.clipboard()->copy(c.param.m_selectedId));
        return ZQErrC_ok;
    }
    [[nodiscard]] static int paste(ZuvorMainQt& w, Call& c)
    {
        if (c.entry) {
            w.treeView->set_system_expanded(ZQId(c.entry->id()), true);
            const int pasted = CreateEntryQt::paste(w.m_zuvor, &w.m_qtData, &w.m_zuvorDisplay, w.clipboard(),
                                                    c.entry->id(), &w, w.owns_commit());
            ZQ_CHECK(pasted);
            // Its commit comes in a later step, under the paste's own name.
            if (pasted == ZQErrC_okNotFinished)
                w.commit_later();
            ZQ_CHECK(w.update_now());
        }
        return ZQErrC_ok;
    }
    [[nodiscard]] static int paste_as(ZuvorMainQt& w, Call& c)
    {
        if (c.entry) {
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            w.treeView->set_system_expanded(ZQId(c.entry->id()), true);
            ZQ_CHECK(CreateEntryQt::paste_as(w.m_zuvor, &w.m_qtData, &w.m_zuvorDisplay, w.clipboard(), c.entry->id(),
                                             edited(w), &w));
            ZQ_CHECK(w.update_now());
        }
        return ZQErrC_ok;
    }
    [[nodiscard]] static int remove(ZuvorMainQt& w, Call& c)
    {
        ZQIdList whole;
        for (const ZQId& selected : w.impl->m_selected)
            if (selected.m_seq < 1)
                whole.add(selected);
        if (whole.size() > 0) {
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            // Undo names the action, not the store's generic deletion.
            const ZuvorActionRow* row = w.find_row(c.name);
            const std::string label = row && row->label ? row->label : ZQDBClipboardQt::DeleteOperation;
            ZQ_CHECK(w.clipboard()->cut(whole, true, label));
        }
        return ZQErrC_ok;
    }
    // Edit opens the whole entry, Edit Entry the sub-item picked; the last
    // of the selection opens the first editor.
    template <bool Whole>
    [[nodiscard]] static int edit(ZuvorMainQt& w, Call& c)
    {
        if (Whole)
            w.impl->m_pendingEdit.add_id(c.id.m_id);
        else
            w.impl->m_pendingEdit.add(c.id);
        if (c.last) {
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            ZQ_CHECK(w.edit_next_pending(0));
        }
        return ZQErrC_ok;
    }
    [[nodiscard]] static int edit_id(ZuvorMainQt& w, Call& c)
    {
        w.impl->m_pendingEdit.add(c.id);
        ZQSetCursorQt arrow(Qt::ArrowCursor);
        ZQ_CHECK(w.edit_next_pending(0));
        return ZQErrC_ok;
    }
    static int undo(ZuvorMainQt& w, Call&)
    {
        w.undo_selected();
        return ZQErrC_ok;
    }
    static int redo(ZuvorMainQt& w, Call&)
    {
        w.redo_selected();
        return ZQErrC_ok;
    }
    [[nodiscard]] static int find(ZuvorMainQt& w, Call& c)
    {
        ZQ_CHECK(w.searchField->start_search(w.m_zuvor, "e", "Title", c.param.m_search));
        return ZQErrC_ok;
    }
    [[nodiscard]] static int note(ZuvorMainQt& w, Call& c)
    {
        if (c.param.m_note.empty()) {
            ZQ_CHECK(w.notesBar->add_note(&w));
            return ZQErrC_ok;
        }
        ZQ_CHECK(w.m_zuvor->add_note(c.param.m_note));
        // Ids only grow: the newest note has the highest.
        int newest = -1;
        for (int i = 0; i < w.m_zuvor->note_count(); ++i)
            newest = std::max(newest, w.m_zuvor->note_at(i)->id());
        w.go_note(newest);
        return ZQErrC_ok;
    }
    [[nodiscard]] static int link(ZuvorMainQt& w, Call&)
    {
        if (w.impl->m_linkSource == -1) {
            w.impl->m_linkSource = w.impl->m_selected.first_id();
            if (w.width() - w.entryDisplay->width() < 100)
                w.set_details_panel(DetailsPanel::Collapse);
        } else {
            w.impl->m_linkSource = -1;
        }
        ZQ_CHECK(w.do_update_display());
        return ZQErrC_ok;
    }
    [[nodiscard]] static int go_id(ZuvorMainQt& w, Call& c)
    {
        w.selected_id(c.param.m_selectedId.first());
        ZQ_CHECK(w.do_update_display());
        return ZQErrC_ok;
    }
    [[nodiscard]] static int adjust(ZuvorMainQt& w, Call& c)
    {
        if (c.entry) {
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            ZQ_CHECK(AdjustCompleteQt::open_dialog(w.m_zuvor, c.entry, false, ZQSlotQt(&w, "1do_redisplay()"), &w));
        }
        return ZQErrC_ok;
    }
    [[nodiscard]] static int repeat_instance(ZuvorMainQt& w, Call& c)
    {
        if (!c.entry)
            return ZQErrC_ok;
        int made = -1;
        ZQ_CHECK(c.entry->get_repeat().make_instance(*w.m_zuvor, c.param.m_date, made));
        if (made >= 0 && made != c.entry->id()) {
            w.impl->m_pendingEdit.add_id(made);
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            ZQ_CHECK(w.edit_next_pending(0));
        }
        return ZQErrC_ok;
    }
    [[nodiscard]] static int stop_session(ZuvorMainQt& w, Call&)
    {
        if (ZuvorEntry* session = w.m_zuvor->get_session_entry()) {
            ZQSetCursorQt arrow(Qt::ArrowCursor);
            ZQ_CHECK(AdjustCompleteQt::open_dialog(w.m_zuvor, session, true, ZQSlotQt(&w, "1do_redisplay()"), &w));
            w.selected_id(ZQId(session->id()));
        }
        return ZQErrC_ok;
    }
    template <int Step>
    [[nodiscard]] static int move_plan(ZuvorMainQt& w, Call& c)
    {
        ZQ_CHECK(w.m_zuvor->move_planned_session(c.id.m_id, c.id.m_seq, Step, w.m_calendarMgr.get_calendar()));
        ZQ_CHECK(w.m_zuvor->refresh(0));
        ZQ_CHECK(w.update_calendar());
        return ZQErrC_ok;
    }
    [[nodiscard]] static int command_run(ZuvorMainQt& w, Call& c)
    {
        if (!c.entry)
            return ZQErrC_ok;
        ZQSetCursorQt arrow(Qt::ArrowCursor);
        ZQ_CHECK(c.entry->get_command().parse());
        const auto& commands = c.entry->get_command().get_commands();
        const int index = c.param.m_selectedCmd.first_id();
        if (index >= 0 && index < commands.count())
            ZQ_CHECK(w.run_entry_command(c.entry, commands.get(index)));
        return ZQErrC_ok;
    }
    // One dialog for the whole selection.
    [[nodiscard]] static int plan(ZuvorMainQt& w, Call& c)
    {
        ZQSetCursorQt arrow(Qt::ArrowCursor);
        ZQ_CHECK(PlanQt::open_dialog(w.m_zuvor, w.impl->m_selected, w.m_qtData.user(),
                                     w.m_calendarMgr.get_range().start(), &w));
        ZQ_CHECK(w.update_now());
        c.stop = true;
        return ZQErrC_ok;
    }
    template <int (ZQCalendarMgrQt::*Move)()>
    [[nodiscard]] static int calendar(ZuvorMainQt& w, Call&)
    {
        ZQ_CHECK((w.m_calendarMgr.*Move)());
        return ZQErrC_ok;
    }
    [[nodiscard]] static int go_date(ZuvorMainQt& w, Call&)
    {
        ZQSetCursorQt arrow(Qt::ArrowCursor);
        ZQ_CHECK(w.m_calendarMgr.choose_date(&w));
        return ZQErrC_ok;
    }
    static int go_session(ZuvorMainQt& w, Call&)
    {
        if (ZuvorEntry* session = w.m_zuvor->get_session_entry()) {
            w.selected_id(ZQId(session->id()));
            w.treeView->scroll_to_selected();
            w.update_actions();
            w.set_details_panel(DetailsPanel::Show);
        }
        return ZQErrC_ok;
    }
    static int go_task(ZuvorMainQt& w, Call& c) { return w.go_task(c.name); }
    static int go_plan(ZuvorMainQt& w, Call& c) { return w.go_plan(c.name); }
    static int details(ZuvorMainQt& w, Call&)
    {
        w.update_actions();
        w.set_details_panel(DetailsPanel::Show);
        return ZQErrC_ok;
    }
    [[nodiscard]] static int refresh(ZuvorMainQt& w, Call&)
    {
        ZQ_CHECK(w.update_now());
        ZQ_CHECK(w.prompt_query());
        ZQ_CHECK(w.refresh_timesheet_tab());
        return ZQErrC_ok;
    }
    [[nodiscard]] static int recalculate(ZuvorMainQt& w, Call&)
    {
        const std::string status = "Full Recalculate...";
        ZQApplication* app = ZQApplication::instance();
        app->set_status(status, 0, true, 0);
        w.m_zuvor->mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground |
                                          Recalc::Immediate);
        if (w.impl->m_recalcButton)
            w.impl->m_recalcButton->setIcon(w.impl->m_calcIcon);
        w.request_full_update();
        int updated = w.update_now();
        if (!error_is_failure(updated))
            updated = w.prompt_query();
        app->clear_status(status, true);
        ZQ_CHECK(updated);
        if (w.impl->m_recalcButton)
            w.impl->m_recalcButton->setIcon(w.impl->m_calcDoneIcon);
        return ZQErrC_ok;
    }
    template <int (ZuvorMainQt::*Run)()>
    [[nodiscard]] static int run(ZuvorMainQt& w, Call&)
    {
        ZQ_CHECK((w.*Run)());
        return ZQErrC_ok;
    }
    template <QWidget* Ui_ZuvorMainQt::*Tab>
    [[nodiscard]] static int view(ZuvorMainQt& w, Call&)
    {
        ZQ_CHECK(w.show_tab(w.*Tab));
        return ZQErrC_ok;
    }
    static int timesheet(ZuvorMainQt& w, Call&)
    {
        w.on_actionTimesheet_triggered();
        return ZQErrC_ok;
    }
    [[nodiscard]] static int query(ZuvorMainQt& w, Call& c)
    {
        ZQ_CHECK(w.open_query_tab(c.param.m_query, c.param.m_queryParam));
        return ZQErrC_ok;
    }
    [[nodiscard]] static int export_tree(ZuvorMainQt& w, Call& c)
    {
        ZQ_CHECK(ZQDExportTreeQt::open_dialog(w.m_zuvor, c.param.m_fileName, c.param.m_depth, w.impl->m_selected, &w));
        return ZQErrC_ok;
    }
    [[nodiscard]] static int export_query(ZuvorMainQt& w, Call& c)
    {
        if (auto* view = qobject_cast<ZQQueryResultQt*>(w.mainTab->currentWidget()))
            ZQ_CHECK(view->export_csv(c.param.m_fileName));
        else
            ZQMessageBoxQt::show_message("Export CSV", "You need to be viewing the query you wish to export.", &w);
        return ZQErrC_ok;
    }
    [[nodiscard]] static int import_tasks(ZuvorMainQt& w, Call& c)
    {
        ZQSetCursorQt arrow(Qt::ArrowCursor);
        ZQ_CHECK(ImportListQt::open_dialog(w.m_zuvor, &w.m_zuvorDisplay, c.param.m_fileName, &w));
        ZQ_CHECK(w.update_now());
        return ZQErrC_ok;
    }
};

namespace {

// Short names for the rows below, which the class's own names join there.
namespace N = ZuvorActionName;
using MainForm = Ui_ZuvorMainQt;
using Cal = ZQCalendarMgrQt;
const ZuvorMainQt::Wiring Gen = ZuvorMainQt::Wiring::Generic;
const ZuvorMainQt::Wiring Own = ZuvorMainQt::Wiring::OwnSlot;
const ZuvorMainQt::Wiring Unbound = ZuvorMainQt::Wiring::None;

} // namespace

// The named rows in the order of binding, then the engine names without an
// action, then the form's actions without a name.
// clang-format off
const std::vector<ZuvorMainQt::FormRow> ZuvorMainQt::FormRows = {
    {&MainForm::actionCut, N::Cut, Own, UiSteps::cut, true, {{Bar::Tabs, 230}}},
    {&MainForm::actionCopy, N::Copy, Own, UiSteps::copy, true, {{Bar::Tabs, 220}}},
    {&MainForm::actionPaste, N::Paste, Own, UiSteps::paste, true, {{Bar::Tabs, 240}}},
    {&MainForm::actionPasteAs, N::PasteAs, Own, UiSteps::paste_as, true, {{Bar::Tabs, 250}}},
    {&MainForm::actionDelete, N::Delete, Own, UiSteps::remove, true, {{Bar::Side1, 20}, {Bar::Focus1, 20}}},
    {&MainForm::actionEdit, N::Edit, Own, UiSteps::edit<true>, true, {{Bar::Side0, 10, true}, {Bar::Focus0, 10, true}}},
    {&MainForm::actionEditEntry, N::EditEntry, Own, UiSteps::edit<false>, false, {{Bar::Tabs, 210}}},
    {&MainForm::actionUndo, N::Undo, Gen, UiSteps::undo, true, {}},
    {&MainForm::actionRedo, N::Redo, Gen, UiSteps::redo, true, {}},
    {&MainForm::actionFind, N::Find, Gen, UiSteps::find, false, {}},
    {&MainForm::actionAddNote, N::Note, Gen, UiSteps::note, false, {}},
    {&MainForm::actionShowHTML, N::ShowHTML, Gen, UiSteps::run<&ZuvorMainQt::show_html>, false, {{Bar::Tabs, 260}}},
    {&MainForm::actionComplete, N::Complete, Own, nullptr, true, {{Bar::Side0, 20}, {Bar::Focus0, 20}}},
    {&MainForm::actionCompact, N::Compact, Gen, nullptr, true, {{Bar::Side1, 60}, {Bar::Focus1, 50}}},
    {&MainForm::actionLink, N::Link, Gen, UiSteps::link, true, {{Bar::Side1, 50}, {Bar::Focus1, 40}}},
    {&MainForm::actionPostpone, N::Postpone, Own, nullptr, true, {{Bar::Focus0, 40}, {Bar::Side1, 30}}},
    {&MainForm::actionPostponeDay, N::PostponeDay, Gen, nullptr, true, {{Bar::Side0, 30}, {Bar::Focus0, 30}}},
    {&MainForm::actionAdjustComplete, N::AdjComplete, Gen, UiSteps::adjust, true,
     {{Bar::Side1, 40}, {Bar::Focus1, 30}}},
    {&MainForm::actionRepeatToInstance, N::RepeatInstance, Gen, UiSteps::repeat_instance, true, {{Bar::Side1, 70}}},
    {&MainForm::actionBaselineHours, N::BaselineHours, Gen, nullptr, true, {{Bar::Plan, 60}}},
    {&MainForm::actionBaselineHoursDate, N::BaselineDate, Gen, nullptr, true, {{Bar::Plan, 70}}},
    {&MainForm::actionCreateEntry, N::AddEntry, Gen, UiSteps::add<-1>, false, {}},
    {&MainForm::actionAddTask, N::AddTask, Gen, UiSteps::add<ZQKindTask>, true, {}},
    {&MainForm::actionAddAppointment, N::AddAppointment, Gen, UiSteps::add<ZQKindEvent>, true, {}},
    {&MainForm::actionAddJournal, N::AddJournal, Gen, UiSteps::add<ZQKindJournal>, true, {}},
    {&MainForm::actionAddPerson, N::AddPerson, Gen, UiSteps::add<ZQKindPerson>, true, {}},
    {&MainForm::actionAddAddress, N::AddAddress, Gen, UiSteps::add<ZQKindAddress>, true, {}},
    {&MainForm::actionAddPlace, N::AddPlace, Gen, UiSteps::add<ZQKindPlace>, true, {}},
    {&MainForm::actionCreateChild, N::CreateChild, Own, UiSteps::create, true,
     {{Bar::Tabs, 180}, {Bar::Side1, 10}, {Bar::Focus1, 10}}},
    {&MainForm::actionCreateSibling, N::CreateSibling, Own, UiSteps::create, true, {{Bar::Tabs, 190}}},
    {&MainForm::actionStartSession, N::StartSession, Own, nullptr, true, {{Bar::Focus0, 60}, {Bar::Side1, 80}}},
    {&MainForm::actionStopSession, N::StopSession, Gen, UiSteps::stop_session, true, {}},
    {&MainForm::actionStopSessionDetails, N::StopSession, Gen, nullptr, false, {{Bar::Side0, 40}, {Bar::Focus0, 50}}},
    {&MainForm::actionCompleteSession, N::CompleteSession, Gen, nullptr, true, {}},
    {&MainForm::actionPlanTime, N::Plan, Own, UiSteps::plan, true, {{Bar::Plan, 10}}},
    {&MainForm::actionMovePlanUp, N::MovePlanUp, Gen, UiSteps::move_plan<-1>, true, {{Bar::Tabs, 110}}},
    {&MainForm::actionMovePlanDown, N::MovePlanDown, Own, UiSteps::move_plan<1>, true, {{Bar::Tabs, 120}}},
    {&MainForm::actionLockSession, N::LockSession, Gen, nullptr, true, {{Bar::Tabs, 140}}},
    {&MainForm::actionLockTask, N::LockTaskDay, Gen, nullptr, true, {{Bar::Plan, 20}}},
    {&MainForm::actionLockTaskAll, N::LockTaskAll, Gen, nullptr, true, {{Bar::Plan, 30}}},
    {&MainForm::actionLockDay, N::LockDay, Gen, nullptr, true, {}},
    {&MainForm::actionLockAll, N::LockAll, Gen, nullptr, true, {}},
    {&MainForm::actionClearTask, N::UnlockTaskDay, Gen, nullptr, true, {{Bar::Plan, 40}}},
    {&MainForm::actionClearTaskAll, N::UnlockTaskAll, Gen, nullptr, true, {{Bar::Plan, 50}}},
    {&MainForm::actionClearDay, N::UnlockDay, Gen, nullptr, true, {}},
    {&MainForm::actionClearAll, N::UnlockAll, Gen, nullptr, true, {}},
    {&MainForm::actionCommandRun, N::CommandRun, Own, UiSteps::command_run, true, {{Bar::Commands, 30}}},
    {&MainForm::actionCommandRunAll, N::CommandRunAll, Own, nullptr, true, {}},
    {&MainForm::actionCommandSkip, N::CommandSkip, Own, nullptr, true, {{Bar::Commands, 20}}},
    {&MainForm::actionCommandClear, N::CommandClear, Own, nullptr, true, {{Bar::Commands, 10}}},
    {&MainForm::actionCalNextDay, N::CalNextDay, Gen, UiSteps::calendar<&Cal::next_day>, false, {{Bar::Tabs, 70}}},
    {&MainForm::actionCalPrevDay, N::CalLastDay, Gen, UiSteps::calendar<&Cal::prev_day>, false, {{Bar::Tabs, 50}}},
    {&MainForm::actionCalNextWeek, N::CalNextWeek, Gen, UiSteps::calendar<&Cal::next_week>, false, {{Bar::Tabs, 80}}},
    {&MainForm::actionCalPrevWeek, N::CalLastWeek, Gen, UiSteps::calendar<&Cal::prev_week>, false, {{Bar::Tabs, 40}}},
    {&MainForm::actionCalNextMonth, N::CalNextMonth, Gen, UiSteps::calendar<&Cal::next_month>, false,
     {{Bar::Tabs, 90}}},
    {&MainForm::actionCalPrevMonth, N::CalLastMonth, Gen, UiSteps::calendar<&Cal::prev_month>, false,
     {{Bar::Tabs, 30}}},
    {&MainForm::actionCalNextYear, N::CalNextYear, Gen, UiSteps::calendar<&Cal::next_year>, false, {}},
    {&MainForm::actionCalPrevYear, N::CalLastYear, Gen, UiSteps::calendar<&Cal::prev_year>, false, {}},
    {&MainForm::actionCalGoDate, N::CalGoDate, Gen, UiSteps::go_date, false, {{Bar::Tabs, 100}}},
    {&MainForm::actionCalToday, N::CalToday, Gen, UiSteps::calendar<&Cal::go_today>, false, {{Bar::Tabs, 60}}},
    {&MainForm::actionGoToSession, N::GoSession, Gen, UiSteps::go_session, true, {}},
    {&MainForm::actionFirstTask, N::GoFirstTask, Gen, UiSteps::go_task, true, {{Bar::Tabs, 150}}},
    {&MainForm::actionNextTask, N::GoNextTask, Gen, UiSteps::go_task, true, {{Bar::Tabs, 160}}},
    {&MainForm::actionPreviousTask, N::GoLastTask, Gen, UiSteps::go_task, true, {{Bar::Tabs, 170}}},
    {&MainForm::actionFirstPlan, N::GoFirstPlan, Gen, UiSteps::go_plan, true, {}},
    {&MainForm::actionNextPlan, N::GoNextPlan, Gen, UiSteps::go_plan, true, {}},
    {&MainForm::actionPreviousPlan, N::GoLastPlan, Gen, UiSteps::go_plan, true, {}},
    {&MainForm::actionDetails, N::Details, Gen, UiSteps::details, false, {}},
    {&MainForm::actionRefresh, N::Refresh, Gen, UiSteps::refresh, true, {}},
    {&MainForm::actionRecalculate, N::Recalculate, Gen, UiSteps::recalculate, true, {}},
    // Closing a tab from its own menu or key waits until that event is over.
    {&MainForm::actionCloseTab, N::CloseTab, Wiring::Queued, UiSteps::run<&ZuvorMainQt::close_current_tab>, false,
     {{Bar::Tabs, 270}}},
    {&MainForm::actionCollapseTree, N::Collapse, Gen, UiSteps::run<&ZuvorMainQt::collapse_tree>, true,
     {{Bar::Tabs, 200}}},
    {&MainForm::actionExpandTree, N::Expand, Gen, UiSteps::run<&ZuvorMainQt::expand_tree>, true, {}},
    {&MainForm::actionViewTree, N::TreeView, Gen, UiSteps::view<&MainForm::treeTab>, true, {}},
    {&MainForm::actionViewDay, N::DayView, Gen, UiSteps::view<&MainForm::dayTab>, true, {}},
    {&MainForm::actionViewJournal, N::JournalView, Gen, UiSteps::view<&MainForm::journalTab>, false, {}},
    {&MainForm::actionViewWeek, N::WeekView, Gen, UiSteps::view<&MainForm::weekTab>, true, {}},
    {&MainForm::actionViewMonth, N::MonthView, Gen, UiSteps::view<&MainForm::monthTab>, true, {}},
    {&MainForm::actionViewSummary, N::SummaryView, Gen, UiSteps::view<&MainForm::summaryTab>, false, {}},
    {&MainForm::actionViewPlanning, N::PlanningView, Gen, UiSteps::view<&MainForm::planningTab>, false, {}},
    {&MainForm::actionViewProject, N::ProjectView, Gen, UiSteps::view<&MainForm::projectTab>, false, {}},
    {&MainForm::actionViewFocus, N::FocusView, Gen, UiSteps::view<&MainForm::focusTab>, false, {}},
    {&MainForm::actionExportQuery, N::ExportQuery, Gen, UiSteps::export_query, false, {}},
    {&MainForm::actionExportTreeView, N::ExportTree, Gen, UiSteps::export_tree, false, {}},
    {&MainForm::actionImportTasks, N::ImportTasks, Gen, UiSteps::import_tasks, false, {}},

    {nullptr, N::CutID, Unbound, UiSteps::cut_ids, false, {}},
    {nullptr, N::CopyID, Unbound, UiSteps::copy_ids, false, {}},
    {nullptr, N::EditID, Unbound, UiSteps::edit_id, false, {}},
    {nullptr, N::GoID, Unbound, UiSteps::go_id, false, {}},
    {nullptr, N::Query, Unbound, UiSteps::query, false, {}},
    {nullptr, N::TimesheetView, Unbound, UiSteps::timesheet, false, {}},

    {&MainForm::actionSortDayType, nullptr, Unbound, nullptr, false, {{Bar::Tabs, 10}}},
    {&MainForm::actionSortDayTime, nullptr, Unbound, nullptr, false, {{Bar::Tabs, 20}}},
    {&MainForm::actionPlanMenu, nullptr, Unbound, nullptr, false, {{Bar::Tabs, 130}}},
    {&MainForm::actionNew, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionOpen, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionClose, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionSave, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionSaveAs, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionQuit, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionExportEntries, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionExportBuffer, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionVEDariruZozod, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionVEDariruZozodApp, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionImportZuvor, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionImportBuffer, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionAppMenu, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionApplication, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionAlphabetical, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionChronological, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionDue, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionPriority, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionSummaryDue, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionSummaryApplication, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionSummaryPriority, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionObjectSpecs, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionGlobalScripts, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionResources, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionOwnerDetails, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionChangeUser, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionToolsWorkHours, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionTimesheet, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionPreferences, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionAbout, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionManual, nullptr, Unbound, nullptr, false, {}},
    {&MainForm::actionDay_View_Mode, nullptr, Unbound, nullptr, false, {}},
};
// clang-format on

const std::vector<ZuvorMainQt::ActionRow>& ZuvorMainQt::action_rows() const
{
    return impl->m_actionRows;
}

void ZuvorMainQt::bind_action(const ActionRow& row)
{
    if (!row.action || !row.name || row.wiring == Wiring::None)
        return;
    m_qtActions.add_action(row.name, row.action);
    if (row.wiring == Wiring::OwnSlot)
        return;
    const Qt::ConnectionType type = row.wiring == Wiring::Queued ? Qt::QueuedConnection : Qt::AutoConnection;
    connect(row.action, &QAction::triggered, this, &ZuvorMainQt::action_called, type);
}

void ZuvorMainQt::add_action_row(const ActionRow& row)
{
    impl->m_actionRows.push_back(row);
    bind_action(row);
}

int ZuvorMainQt::map_named_actions()
{
    impl->m_actionRows.clear();
    for (const FormRow& row : FormRows)
        impl->m_actionRows.push_back(
            {row.action ? this->*row.action : nullptr, row.name, row.wiring, row.step, row.byEngine, row.bars});
    for (const ActionRow& row : impl->m_actionRows)
        bind_action(row);
    return ZQErrC_ok;
}

int ZuvorMainQt::do_ui_action(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last, bool& stop)
{
    for (const ActionRow& row : impl->m_actionRows) {
        if (!row.name || !row.step || name != row.name)
            continue;
        ZuvorEntry* entry = id.m_id >= 0 ? m_zuvor->find_entry(id.m_id) : nullptr;
        UiCall call{name, param, id, entry, last, stop};
        ZQ_CHECK(row.step(*this, call));
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

void ZuvorMainQt::fill_bar(ZQButtonBoxQt* box, Bar bar)
{
    std::vector<std::pair<const BarSpot*, QAction*>> spots;
    for (const ActionRow& row : impl->m_actionRows)
        for (const BarSpot& spot : row.bars)
            if (spot.bar == bar && row.action)
                spots.emplace_back(&spot, row.action);
    std::stable_sort(spots.begin(), spots.end(),
                     [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    // Each goes in at the start of the bar, so the last in order goes first.
    for (auto it = spots.rbegin(); it != spots.rend(); ++it)
        box->add_action_button(it->second, zq_flag_if(!it->first->keepShown, ZQButton::HideDisabled) |
                                               ZQButton::AtStart | ZQButton::IconOnly);
}

} // namespace ZQTarvel

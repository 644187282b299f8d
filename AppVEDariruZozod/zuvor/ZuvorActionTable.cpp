// The planner's named actions, one row each: needs, rule, scope, step and
// undo label. A name without a row needs a task or appointment, empties the
// caller's text when allowed, and runs nothing.
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionSteps.h"

namespace ZQTarvel {

// The fields are filled by position: name, needs, rule, scope, step, label. Rule and step have
// different function types, so swapping them does not compile, but a label left out at the end
// would silently become null and the action would commit nothing of its own. Take the Delete row:
// the first selected id must be an entry, R::deletable then decides, S::delete_selection runs
// once, and its success is committed as "Delete Entry". The Undo row needs no selection, asks
// R::can_undo, goes to the interface's hook because its step is null, and has no label to commit
// under.
const std::vector<ZuvorActionRow>& zuvor_action_rows()
{
    namespace N = ZuvorActionName;
    namespace R = ZuvorActionRules;
    namespace S = ZuvorActionSteps;
    using Needs = ZuvorActionNeeds;
    // Chosen where the selection is handled as a whole, as in Cut, Delete, Link and Plan, or where
    // there is none. Linking, for example, concerns several tasks together and could not be done
    // one entry at a time. A row moved from Once to Each also needs a step that reads call.entry
    // and call.id, since a step written for Once gets neither and would repeat its work on the
    // whole selection for each entry.
    constexpr ZuvorActionScope Once = ZuvorActionScope::Once;
    // With three entries selected, a Postpone row calls its step three times, in selection order,
    // with last set on the third call only. The rule is a different matter: its check carries just
    // the first selected entry, next to the whole selection. A rule that has to hold for each of
    // the entries must therefore walk check.selection itself, and a step should not take it for
    // granted that the later entries were judged.
    constexpr ZuvorActionScope Each = ZuvorActionScope::PerEntry;
    // Rows with this need stay available when nothing is selected, such as the calendar moves, the
    // views and the Add actions. In the rule column below, null and R::allowed both permit the
    // action once the need is met, but they are not interchangeable: R::allowed also empties the
    // caller's text. A null step is no gap either, as it hands the action to the interface's hook.
    // StartSession and StopSession have a step but no label, so the row itself asks for no commit
    // after them.
    constexpr Needs Free = Needs::Nothing;
    static const std::vector<ZuvorActionRow> rows = {
        {N::Cut, Needs::Entry, R::removable, Once, nullptr, "Cut Entry"},
        {N::CutID, Needs::Task, R::allowed, Once, nullptr, "Cut Entry"},
        {N::Copy, Needs::Entry, nullptr, Once, nullptr, "Copy Entry"},
        {N::CopyID, Needs::Task, R::allowed, Once, nullptr, "Copy Entry"},
        {N::Paste, Needs::Entry, R::takes_children, Each, nullptr, "Paste Entry"},
        {N::PasteAs, Needs::Entry, R::takes_children, Each, nullptr, "Paste Entry As"},
        {N::Delete, Needs::Entry, R::deletable, Once, S::delete_selection, "Delete Entry"},
        {N::Edit, Needs::Entry, nullptr, Each, nullptr, "Edit Entry"},
        {N::EditEntry, Needs::Entry, nullptr, Each, nullptr, "Edit Entry"},
        {N::EditID, Needs::Entry, nullptr, Once, S::edit_first, "Edit Entry"},
        {N::Undo, Free, R::can_undo, Once, nullptr, nullptr},
        {N::Redo, Free, R::can_redo, Once, nullptr, nullptr},
        {N::Find, Free, nullptr, Once, nullptr, nullptr},
        {N::GoID, Needs::Task, R::allowed, Once, nullptr, nullptr},
        {N::Note, Free, nullptr, Once, S::note, nullptr},
        {N::ShowHTML, Free, nullptr, Once, nullptr, nullptr},
        {N::Complete, Needs::Task, R::completable, Each, S::complete, "Complete Task"},
        {N::Compact, Needs::Entry, nullptr, Each, S::compact, "Compact Entry"},
        {N::Link, Needs::Task, R::linkable, Once, S::link_selection, "Link Tasks"},
        {N::Postpone, Needs::Entry, R::postponable, Each, S::postpone, "Postpone"},
        {N::PostponeDay, Needs::Entry, R::postponable, Each, S::postpone_day, "Postpone 1 Day"},
        {N::AdjComplete, Needs::Task, R::adjustable, Each, nullptr, "Adjust Completion"},
        {N::RepeatInstance, Needs::Task, R::repeating, Each, nullptr, "Convert Repeat to Instance"},
        {N::BaselineHours, Needs::Task, nullptr, Each, S::baseline_hours, "Save Baseline Hours"},
        {N::BaselineDate, Needs::Task, nullptr, Each, S::baseline_date, "Save Baseline Hours and Date"},
        {N::AddEntry, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::AddTask, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::AddAppointment, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::AddJournal, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::AddPerson, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::AddAddress, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::AddPlace, Free, nullptr, Once, nullptr, "Create Entry"},
        {N::CreateChild, Needs::Entry, R::takes_children, Each, S::create_child, "Create Child"},
        {N::CreateSibling, Needs::Entry, R::parent_takes_children, Each, S::create_sibling, "Create Sibling"},
        {N::StartSession, Needs::Entry, R::can_start_session, Each, S::start_session, nullptr},
        {N::StopSession, Needs::Entry, R::can_stop_session, Once, S::stop_session, nullptr},
        {N::CompleteSession, Needs::Task, R::completable, Once, S::complete_session, "Complete Running Task"},
        {N::AddSession, Needs::Task, R::allowed, Each, S::add_session, "Add Session"},
        {N::ClearSession, Needs::Task, R::allowed, Each, S::clear_session, "Clear Session"},
        {N::Plan, Needs::Task, R::plannable, Once, S::plan, "Plan Time"},
        {N::MovePlanUp, Needs::Task, R::plan_selected, Each, nullptr, "Move Plan Up"},
        {N::MovePlanDown, Needs::Task, R::plan_selected, Each, nullptr, "Move Plan Down"},
        {N::LockSession, Needs::Task, R::predicted, Each, S::lock_session, "Lock Predicted Session"},
        {N::LockTaskDay, Needs::Task, R::plannable, Each, S::lock_task_day, "Lock Task for Day"},
        {N::LockTaskAll, Needs::Task, R::plannable, Each, S::lock_task_all, "Lock Task"},
        {N::LockDay, Free, nullptr, Once, S::lock_day, "Lock Day"},
        {N::LockAll, Free, nullptr, Once, S::lock_all, "Lock All Tasks"},
        {N::UnlockTaskDay, Needs::Task, R::has_planned_time, Each, S::unlock_task_day, "Unlock Task for Day"},
        {N::UnlockTaskAll, Needs::Task, R::has_planned_time, Each, S::unlock_task_all, "Unlock Task"},
        {N::UnlockDay, Free, nullptr, Once, S::unlock_day, "Unlock Day"},
        {N::UnlockAll, Free, nullptr, Once, S::unlock_all, "Unlock All"},
        {N::CommandRun, Needs::Entry, R::commands, Each, S::command_run, "Run Command"},
        {N::CommandRunAll, Needs::Entry, R::commands, Each, S::command_run_all, "Run All Commands"},
        {N::CommandSkip, Needs::Entry, R::commands, Each, S::command_skip, "Skip Command"},
        {N::CommandClear, Needs::Entry, R::commands, Each, S::command_clear, "Clear Command"},
        {N::CalNextDay, Free, nullptr, Once, nullptr, nullptr},
        {N::CalLastDay, Free, nullptr, Once, nullptr, nullptr},
        {N::CalNextWeek, Free, nullptr, Once, nullptr, nullptr},
        {N::CalLastWeek, Free, nullptr, Once, nullptr, nullptr},
        {N::CalNextMonth, Free, nullptr, Once, nullptr, nullptr},
        {N::CalLastMonth, Free, nullptr, Once, nullptr, nullptr},
        {N::CalNextYear, Free, nullptr, Once, nullptr, nullptr},
        {N::CalLastYear, Free, nullptr, Once, nullptr, nullptr},
        {N::CalGoDate, Free, nullptr, Once, nullptr, nullptr},
        {N::CalToday, Free, nullptr, Once, nullptr, nullptr},
        {N::GoSession, Free, R::has_session, Once, nullptr, nullptr},
        {N::GoFirstTask, Free, R::has_plans, Once, nullptr, nullptr},
        {N::GoNextTask, Free, R::has_plans, Once, nullptr, nullptr},
        {N::GoLastTask, Free, R::has_plans, Once, nullptr, nullptr},
        {N::GoFirstPlan, Free, R::has_plans, Once, nullptr, nullptr},
        {N::GoNextPlan, Free, R::has_plans, Once, nullptr, nullptr},
        {N::GoLastPlan, Free, R::has_plans, Once, nullptr, nullptr},
        {N::Details, Free, nullptr, Once, nullptr, nullptr},
        {N::Refresh, Free, nullptr, Once, nullptr, nullptr},
        {N::Recalculate, Free, nullptr, Once, nullptr, nullptr},
        {N::CloseTab, Free, nullptr, Once, nullptr, nullptr},
        {N::Collapse, Free, nullptr, Once, nullptr, nullptr},
        {N::Expand, Free, nullptr, Once, nullptr, nullptr},
        {N::TreeView, Free, nullptr, Once, nullptr, nullptr},
        {N::DayView, Free, nullptr, Once, nullptr, nullptr},
        {N::JournalView, Free, nullptr, Once, nullptr, nullptr},
        {N::WeekView, Free, nullptr, Once, nullptr, nullptr},
        {N::MonthView, Free, nullptr, Once, nullptr, nullptr},
        {N::SummaryView, Free, nullptr, Once, nullptr, nullptr},
        {N::PlanningView, Free, nullptr, Once, nullptr, nullptr},
        {N::ProjectView, Free, nullptr, Once, nullptr, nullptr},
        {N::FocusView, Free, nullptr, Once, nullptr, nullptr},
        {N::TimesheetView, Needs::Task, R::allowed, Once, nullptr, nullptr},
        {N::Query, Free, nullptr, Once, nullptr, nullptr},
        {N::ExportQuery, Free, nullptr, Once, nullptr, nullptr},
        {N::ExportTree, Free, nullptr, Once, nullptr, nullptr},
        {N::ImportTasks, Free, nullptr, Once, nullptr, nullptr},
    };
    // The table is built on the first call, and the language makes that safe when several threads
    // arrive at once. It is constant from then on, so callers may keep the reference, or pointers
    // to rows, while the program runs. Building it on demand also keeps it independent of the
    // order in which the sources' static objects are set up.
    return rows;
}

} // namespace ZQTarvel

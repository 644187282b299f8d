// Whether a named action can run, tried rule by rule in a fixed order; the
// first rule that names the action decides. They only read the zuvor.
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

namespace N = ZuvorActionName;

namespace {

int kind_of(int seq)
{
    return seq >= 1 ? zuvor_sub_item_kind(seq) : 0;
}

bool refuse(std::string& reason, const char* text)
{
    reason = text;
    return false;
}

} // namespace

bool ZuvorActionMgr::can_execute(const std::string& name, int currentId, ZQActionParam* param, std::string& reason)
{
    return can_execute(name, ZQId(currentId), param, reason);
}

bool ZuvorActionMgr::can_execute(const std::string& name, const ZQId& id, ZQActionParam* param, std::string& reason)
{
    const ZuvorActionParam* p = dynamic_cast<const ZuvorActionParam*>(param);
    if (!p) {
        error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to ZuvorActionParam");
        return false;
    }
    ZQIdList selection;
    if (id.m_id >= 0)
        selection.add(id);
    else
        selection = p->m_selectedId;
    return judge(name, selection, *p, reason);
}

bool ZuvorActionMgr::can_have_children(const ZuvorEntry* entry) const
{
    if (!entry)
        return false;
    const ZQObjectSpec* spec = m_zuvor->find_spec(entry->spec_id());
    if (!spec)
        return false;
    for (int i = 0; i < spec->child_count(); ++i)
        if (const ZQObjectSpecChild* child = spec->child_at(i))
            if (child->is_array())
                return true;
    return false;
}

bool ZuvorActionMgr::judge(const std::string& name, const ZQIdList& selection, const ZuvorActionParam& param,
                           std::string& reason) const
{
    const ZuvorEntry* session = m_zuvor->get_session_entry();
    if (name == N::Undo)
        return m_zuvor->can_undo();
    if (name == N::Redo)
        return m_zuvor->can_redo();
    if (zuvor_action_in(name, {N::CalNextDay, N::CalLastDay, N::CalNextWeek, N::CalLastWeek, N::CalNextMonth,
                               N::CalLastMonth, N::CalNextYear, N::CalLastYear, N::CalToday, N::CalGoDate,
                               N::LockDay, N::LockAll, N::UnlockDay, N::UnlockAll, N::Refresh, N::Recalculate,
                               N::Details, N::Collapse, N::Expand, N::TreeView, N::DayView, N::JournalView,
                               N::WeekView, N::MonthView, N::SummaryView, N::PlanningView, N::CloseTab,
                               N::ProjectView, N::FocusView, N::Query, N::Find, N::Note, N::ExportQuery,
                               N::ExportTree, N::ShowHTML, N::ImportTasks}))
        return true;
    if (name == N::GoSession)
        return session != nullptr;
    if (zuvor_action_in(name, {N::GoFirstTask, N::GoNextTask, N::GoLastTask, N::GoFirstPlan, N::GoNextPlan,
                               N::GoLastPlan}))
        return m_zuvor->has_plans();
    if (zuvor_action_in(name, {N::AddEntry, N::AddTask, N::AddAppointment, N::AddJournal, N::AddPerson,
                               N::AddAddress, N::AddPlace}))
        return true;

    if (selection.size() == 0)
        return refuse(reason, "No item has been selected.");
    const ZuvorEntry* e = m_zuvor->find_entry(selection.first_id());
    if (!e)
        return refuse(reason, "Could not find the entry in the zuvor.");
    const int seq = selection.first_seq();
    const int kind = kind_of(seq);

    if (name == N::CreateChild || name == N::Paste || name == N::PasteAs)
        return can_have_children(e) || refuse(reason, "This object cannot have children.");
    if (name == N::CreateSibling)
        return can_have_children(e->parent_entry()) || refuse(reason, "This object cannot have children.");
    if (zuvor_action_in(name, {N::Edit, N::EditEntry, N::EditID, N::Copy}))
        return true;
    if (name == N::Cut || (name == N::Delete && seq < 1))
        return !m_zuvor->is_required_child(e->id(), false) ||
               refuse(reason, "This object is mandatory and cannot be removed.");
    if (name == N::Delete)
        return kind == 's' || kind == 'p' || refuse(reason, "You can only delete spent or planned time.");
    if (name == N::Compact)
        return true;
    if (name == N::Postpone || name == N::PostponeDay)
        return judge_postpone(*e, seq, reason);
    if (name == N::StartSession)
        return e != session || refuse(reason, "A session is already active.");
    if (name == N::StopSession)
        return session || refuse(reason, "There is no current active session.");
    if (zuvor_action_in(name, {N::CommandRun, N::CommandRunAll, N::CommandSkip, N::CommandClear}))
        return judge_commands(name, *e, selection, param, reason);

    const char letter = e->kind_letter();
    if (letter != ZQKindTask && letter != ZQKindEvent)
        return refuse(reason, "Must be a task or appointment.");
    if ((name == N::Complete || name == N::CompleteSession) && !judge_complete(name, *e, reason))
        return false;
    if (name == N::AdjComplete)
        return e->child_count() == 0 || refuse(reason, "Tasks with children cannot have completion adjusted.");
    if (name == N::RepeatInstance)
        return e->get_repeat_rule().is_repeating();
    if (name == N::Link)
        return judge_link(selection, reason);
    if (name == N::BaselineHours || name == N::BaselineDate)
        return true;
    if (name == N::LockSession)
        return kind == 'r' || refuse(reason, "No predicted session selected.");
    if (zuvor_action_in(name, {N::Plan, N::LockTaskDay, N::LockTaskAll})) {
        if (e->child_count() > 0)
            return refuse(reason, "Tasks with children cannot have plans set.");
        if (e->is_complete())
            return refuse(reason, "You cannot plan complete tasks.");
        return true;
    }
    if (name == N::MovePlanUp || name == N::MovePlanDown)
        return kind == 'p' || refuse(reason, "No plan selected.");
    if (name == N::UnlockTaskAll || name == N::UnlockTaskDay)
        return e->get_plan().has_planned_sessions() || refuse(reason, "No planned time for this task.");
    reason.clear();
    return true;
}

bool ZuvorActionMgr::judge_postpone(const ZuvorEntry& e, int seq, std::string& reason) const
{
    const int kind = kind_of(seq);
    if (seq >= 1 && (kind == 's' || kind == 'p'))
        return true;
    if (seq >= 1 && kind != 'r')
        return refuse(reason, "Must be either planned or spent time.");
    const char letter = e.kind_letter();
    if (letter != ZQKindTask && letter != ZQKindEvent && letter != ZQKindJournal)
        return refuse(reason, "Must be a task, appointment or journal.");
    if (letter == ZQKindTask) {
        if (e.is_complete())
            return refuse(reason, "The task is complete.");
        if (e.is_derived_variable("Due_Date") && e.is_derived_variable("Start_After"))
            return refuse(reason, "Due date and start date are fixed.");
    }
    if (letter == ZQKindEvent && e.is_derived_variable("Start_Time") && e.is_derived_variable("End_Time"))
        return refuse(reason, "Start date and end date are fixed.");
    return true;
}

bool ZuvorActionMgr::judge_commands(const std::string& name, const ZuvorEntry& e, const ZQIdList& selection,
                                    const ZuvorActionParam& param, std::string& reason) const
{
    if (selection.size() > 1)
        return true;
    const ZQPtrArray<ZuvorCommand>& commands = e.get_command().get_commands();
    if (commands.count() == 0)
        return refuse(reason, "There are no commands for this task.");
    const int c = param.m_selectedCmd.size() > 0 ? param.m_selectedCmd.first_id() : -1;
    const bool selectedRan = c >= 0 && c < commands.count() && commands.get(c)->is_executed();
    if (selectedRan) {
        if (name == N::CommandRun || name == N::CommandSkip)
            return refuse(reason, "The command has already been run.");
    } else if (name == N::CommandClear) {
        return refuse(reason, "The command has not been run.");
    }
    int pending = 0;
    for (const ZuvorCommand* command : commands)
        if (command && !command->is_executed())
            ++pending;
    if (pending > 1)
        return true;
    if (name == N::CommandRunAll)
        return refuse(reason, "There is only one remaining command.");
    return true;
}

bool ZuvorActionMgr::judge_complete(const std::string& name, const ZuvorEntry& e, std::string& reason) const
{
    const ZuvorEntry* session = m_zuvor->get_session_entry();
    if (name == N::CompleteSession && !session)
        return refuse(reason, "There is no current active session.");
    const ZuvorEntry& target = name == N::CompleteSession ? *session : e;
    if (target.child_count() > 0)
        return refuse(reason, "Tasks with children cannot be signed off.");
    if (target.is_complete() && &target != session)
        return refuse(reason, "That entry is already complete.");
    return true;
}

bool ZuvorActionMgr::judge_link(const ZQIdList& selection, std::string& reason) const
{
    for (int i = 1; i < selection.size(); ++i) {
        const ZuvorEntry* entry = m_zuvor->find_entry(selection.at(i).m_id);
        if (entry && !zuvor_action_can_link(*m_zuvor, *entry, selection.at(i - 1).m_id)) {
            reason = "\"" + entry->summary() + "\" cannot be linked to previous.";
            return false;
        }
    }
    return true;
}

} // namespace ZQTarvel

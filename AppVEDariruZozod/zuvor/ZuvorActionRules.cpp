// Whether a named action can run: what its row needs of the selection, then
// the row's own rule. The rules only read the zuvor.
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
#include "AppVEDariruZozod/zuvor/ZuvorActionSteps.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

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
        (void)error_report_internal(
            ZQErrC_DynamicCast, ZQ_HERE,
            "Could not cast to ZuvorActionParam"); // No status to give: the report (thrown, as an internal one is) tells.
        return false;
    }
    ZQIdList selection;
    if (id.m_id >= 0)
        selection.add(id);
    else
        selection = p->m_selectedId;
    return judge(name, selection, *p, reason);
}

namespace {

bool can_have_children(const Zuvor& zuvor, const ZuvorEntry* entry)
{
    if (!entry)
        return false;
    const ZQObjectSpec* spec = zuvor.find_spec(entry->spec_id());
    if (!spec)
        return false;
    for (int i = 0; i < spec->child_count(); ++i)
        if (const ZQObjectSpecChild* child = spec->child_at(i))
            if (child->is_array())
                return true;
    return false;
}

} // namespace

bool ZuvorActionMgr::judge(const std::string& name, const ZQIdList& selection, const ZuvorActionParam& param,
                           std::string& reason) const
{
    const ZuvorActionRow* row = find_row(name);
    const ZuvorActionNeeds needs = row ? row->needs : ZuvorActionNeeds::Task;
    ZuvorActionCheck check{*this, *m_zuvor, name, selection, param, nullptr, -1, 0, m_zuvor->get_session_entry()};
    if (needs != ZuvorActionNeeds::Nothing) {
        if (selection.size() == 0)
            return refuse(reason, "No item has been selected.");
        check.entry = m_zuvor->find_entry(selection.first_id());
        if (!check.entry)
            return refuse(reason, "Could not find the entry in the zuvor.");
        check.seq = selection.first_seq();
        check.kind = kind_of(check.seq);
        const char letter = check.entry->kind_letter();
        if (needs == ZuvorActionNeeds::Task && letter != ZQKindTask && letter != ZQKindEvent)
            return refuse(reason, "Must be a task or appointment.");
    }
    if (row && row->rule)
        return row->rule(check, reason);
    if (!row)
        reason.clear();
    return true;
}

namespace ZuvorActionRules {

bool can_undo(const ZuvorActionCheck& check, std::string&)
{
    return check.zuvor.can_undo();
}

bool can_redo(const ZuvorActionCheck& check, std::string&)
{
    return check.zuvor.can_redo();
}

bool has_session(const ZuvorActionCheck& check, std::string&)
{
    return check.session != nullptr;
}

bool has_plans(const ZuvorActionCheck& check, std::string&)
{
    return check.zuvor.has_plans();
}

bool allowed(const ZuvorActionCheck&, std::string& reason)
{
    reason.clear();
    return true;
}

bool takes_children(const ZuvorActionCheck& check, std::string& reason)
{
    return can_have_children(check.zuvor, check.entry) || refuse(reason, "This object cannot have children.");
}

bool parent_takes_children(const ZuvorActionCheck& check, std::string& reason)
{
    return can_have_children(check.zuvor, check.entry->parent_entry()) ||
           refuse(reason, "This object cannot have children.");
}

bool removable(const ZuvorActionCheck& check, std::string& reason)
{
    return !check.zuvor.is_required_child(check.entry->id(), false) ||
           refuse(reason, "This object is mandatory and cannot be removed.");
}

bool deletable(const ZuvorActionCheck& check, std::string& reason)
{
    // A whole entry goes unless mandatory; of its sub-items only sessions.
    if (check.seq < 1)
        return removable(check, reason);
    return check.kind == 's' || check.kind == 'p' || refuse(reason, "You can only delete spent or planned time.");
}

bool postponable(const ZuvorActionCheck& check, std::string& reason)
{
    const ZuvorEntry& e = *check.entry;
    const int seq = check.seq;
    const int kind = check.kind;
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

bool can_start_session(const ZuvorActionCheck& check, std::string& reason)
{
    return check.entry != check.session || refuse(reason, "A session is already active.");
}

bool can_stop_session(const ZuvorActionCheck& check, std::string& reason)
{
    return check.session || refuse(reason, "There is no current active session.");
}

bool commands(const ZuvorActionCheck& check, std::string& reason)
{
    namespace N = ZuvorActionName;
    if (check.selection.size() > 1)
        return true;
    const ZQPtrArray<ZuvorCommand>& list = check.entry->get_command().get_commands();
    if (list.count() == 0)
        return refuse(reason, "There are no commands for this task.");
    const ZQIdList& picked = check.param.m_selectedCmd;
    const int c = picked.size() > 0 ? picked.first_id() : -1;
    const bool selectedRan = c >= 0 && c < list.count() && list.get(c)->is_executed();
    if (selectedRan) {
        if (check.name == N::CommandRun || check.name == N::CommandSkip)
            return refuse(reason, "The command has already been run.");
    } else if (check.name == N::CommandClear) {
        return refuse(reason, "The command has not been run.");
    }
    int pending = 0;
    for (const ZuvorCommand* command : list)
        if (command && !command->is_executed())
            ++pending;
    if (pending > 1)
        return true;
    if (check.name == N::CommandRunAll)
        return refuse(reason, "There is only one remaining command.");
    return true;
}

bool completable(const ZuvorActionCheck& check, std::string& reason)
{
    const bool running = check.name == ZuvorActionName::CompleteSession;
    if (running && !check.session)
        return refuse(reason, "There is no current active session.");
    const ZuvorEntry& target = running ? *check.session : *check.entry;
    if (target.child_count() > 0)
        return refuse(reason, "Tasks with children cannot be signed off.");
    if (target.is_complete() && &target != check.session)
        return refuse(reason, "That entry is already complete.");
    return allowed(check, reason);
}

bool adjustable(const ZuvorActionCheck& check, std::string& reason)
{
    return check.entry->child_count() == 0 ||
           refuse(reason, "Tasks with children cannot have completion adjusted.");
}

bool repeating(const ZuvorActionCheck& check, std::string&)
{
    return check.entry->get_repeat_rule().is_repeating();
}

bool linkable(const ZuvorActionCheck& check, std::string& reason)
{
    const ZQIdList& selection = check.selection;
    for (int i = 1; i < selection.size(); ++i) {
        const ZuvorEntry* entry = check.zuvor.find_entry(selection.at(i).m_id);
        if (entry && !zuvor_action_can_link(check.zuvor, *entry, selection.at(i - 1).m_id)) {
            reason = "\"" + entry->summary() + "\" cannot be linked to previous.";
            return false;
        }
    }
    return true;
}

bool predicted(const ZuvorActionCheck& check, std::string& reason)
{
    return check.kind == 'r' || refuse(reason, "No predicted session selected.");
}

bool plannable(const ZuvorActionCheck& check, std::string& reason)
{
    if (check.entry->child_count() > 0)
        return refuse(reason, "Tasks with children cannot have plans set.");
    if (check.entry->is_complete())
        return refuse(reason, "You cannot plan complete tasks.");
    return true;
}

bool plan_selected(const ZuvorActionCheck& check, std::string& reason)
{
    return check.kind == 'p' || refuse(reason, "No plan selected.");
}

bool has_planned_time(const ZuvorActionCheck& check, std::string& reason)
{
    return check.entry->get_plan().has_planned_sessions() || refuse(reason, "No planned time for this task.");
}

} // namespace ZuvorActionRules

} // namespace ZQTarvel

// The actions that record time, fix or release planned time, and run the
// commands attached to an entry.
#include "LibGui/base/ZQUrlOpener.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

namespace N = ZuvorActionName;

namespace {

// Every session: both ends at the start of time.
const ZQDateSlot& all_sessions()
{
    static const ZQDateSlot all(ZQDate::StartOfTime);
    return all;
}

int first_command(const ZuvorActionParam& param)
{
    return param.m_selectedCmd.size() > 0 ? param.m_selectedCmd.first_id() : -1;
}

// A copy of the parameter that selects only the command.
ZuvorActionParam with_command(const ZuvorActionParam& param, int index)
{
    ZuvorActionParam copy(param);
    copy.m_selectedCmd.clear();
    copy.m_selectedCmd.add_id(index);
    return copy;
}

} // namespace

bool ZuvorActionMgr::run_once_action(const std::string& name, ZuvorActionParam& param, int& status)
{
    status = ZQErrC_ok;
    if (name == N::StopSession) {
        bool stop = false;
        status = do_ui_action(name, param, ZQId(), true, stop);
        if (!error_is_failure(status))
            status = m_zuvor->stop_session();
    } else if (name == N::CompleteSession) {
        ZuvorEntry* session = m_zuvor->get_session_entry();
        if (!session)
            return true;
        const ZQId id = session->make_id(-1);
        bool stop = false;
        if (!error_is_failure(status = m_zuvor->stop_session()) &&
            !error_is_failure(status = session->mark_done(date_now())) &&
            !error_is_failure(status = apply_to_entry(N::CommandRunAll, param, id, false, stop)))
            m_undoLabel = "Complete Running Task";
    } else if (name == N::LockDay || name == N::LockAll) {
        status = m_zuvor->lock_plans(name == N::LockDay ? param.m_dayRange : all_sessions());
        m_undoLabel = name == N::LockDay ? "Lock Day" : "Lock All Tasks";
    } else if (name == N::UnlockDay || name == N::UnlockAll) {
        status = m_zuvor->unlock_sessions(name == N::UnlockDay ? param.m_dayRange : all_sessions());
        m_undoLabel = name == N::UnlockDay ? "Unlock Day" : "Unlock All";
    } else {
        return false;
    }
    if (error_is_failure(status))
        status = error_add_context(ZQ_HERE);
    return true;
}

bool ZuvorActionMgr::apply_session_action(const std::string& name, ZuvorEntry& e, ZuvorActionParam& param,
                                          const ZQId& id, bool last, bool& stop, int& status)
{
    auto run = [&](int result) {
        status = error_is_failure(result) ? error_add_context(ZQ_HERE) : ZQErrC_ok;
        return true;
    };
    const int command = first_command(param);
    const ZQPtrArray<ZuvorCommand>& commands = e.get_command().get_commands();
    const bool commandInList = command >= 0 && command < commands.count();

    if (name == N::StartSession) {
        int result = m_zuvor->start_session(e.id(), param.m_userId);
        if (!error_is_failure(result))
            result = run_auto_commands(e, param, last, stop);
        return run(result);
    }
    if (name == N::AddSession) {
        m_undoLabel = "Add Session";
        Resource* resource = m_zuvor->find_resource_by_name(param.m_userName);
        return run(resource ? e.get_spent().record_time(param.m_date, param.m_duration, resource->id()) : ZQErrC_ok);
    }
    if (name == N::ClearSession) {
        m_undoLabel = "Clear Session";
        if (Resource* resource = m_zuvor->find_resource_by_name(param.m_userName)) {
            e.get_spent().edit_sessions().subtract(ZQDateSlot::for_day(param.m_date), resource->id());
            e.mark_modified(ZQ_HERE, true);
        }
        return run(ZQErrC_ok);
    }
    struct HookRow {
        const char* name;
        const char* label;
    };
    static const HookRow hookRows[] = {
        {N::Plan, "Plan Time"}, {N::MovePlanUp, "Move Plan Up"}, {N::MovePlanDown, "Move Plan Down"}};
    for (const HookRow& row : hookRows)
        if (name == row.name) {
            const int result = do_ui_action(name, param, id, last, stop);
            if (!error_is_failure(result))
                m_undoLabel = row.label;
            return run(result);
        }
    if (name == N::LockSession) {
        m_undoLabel = "Lock Predicted Session";
        return run(e.get_plan().lock_session(id.m_seq));
    }
    if (name == N::LockTaskDay || name == N::LockTaskAll) {
        m_undoLabel = name == N::LockTaskDay ? "Lock Task for Day" : "Lock Task";
        return run(e.get_plan().lock_sessions(name == N::LockTaskDay ? param.m_dayRange : all_sessions()));
    }
    if (name == N::UnlockTaskDay || name == N::UnlockTaskAll) {
        m_undoLabel = name == N::UnlockTaskDay ? "Unlock Task for Day" : "Unlock Task";
        return run(e.get_plan().unlock_sessions(name == N::UnlockTaskDay ? param.m_dayRange : all_sessions()));
    }
    if (name == N::CommandRun) {
        int result = do_ui_action(name, param, id, last, stop);
        if (!error_is_failure(result)) {
            m_undoLabel = "Run Command";
            result = run_auto_commands(e, param, last, stop);
        }
        return run(result);
    }
    if (name == N::CommandRunAll)
        return run(run_all_commands(e, param, id, last, stop));
    if (name == N::CommandSkip) {
        m_undoLabel = "Skip Command";
        int result = ZQErrC_ok;
        if (commandInList) {
            // Marking the last command of an auto-end list run completes the entry.
            const std::string tag = commands.get(command)->get_tag();
            result = e.run_command(tag);
            if (!error_is_failure(result))
                result = e.update_derived_variables();
        }
        return run(result);
    }
    if (name == N::CommandClear) {
        m_undoLabel = "Clear Command";
        const std::string tag = commandInList ? commands.get(command)->get_tag() : std::string();
        return run(commandInList ? e.get_command().unmark_executed(tag) : ZQErrC_ok);
    }
    return false;
}

int ZuvorActionMgr::run_all_commands(ZuvorEntry& e, ZuvorActionParam& param, const ZQId& id, bool last,
                                     bool& stop)
{
    // A copy: running a command changes the entry's list.
    std::vector<bool> ran;
    for (const ZuvorCommand* command : e.get_command().get_commands())
        ran.push_back(command && command->is_executed());
    for (std::size_t i = 0; i < ran.size(); ++i) {
        if (ran[i])
            continue;
        ZuvorActionParam one = with_command(param, static_cast<int>(i));
        ZQ_CHECK(do_ui_action(N::CommandRun, one, id, last, stop));
    }
    if (last)
        m_undoLabel = "Run All Commands";
    return ZQErrC_ok;
}

int ZuvorActionMgr::run_auto_commands(ZuvorEntry& e, ZuvorActionParam& param, bool last, bool& stop)
{
    const ZQId id = e.make_id(-1);
    // Start moves on with every command handed over, so none goes twice
    // even when the interface did not mark it run; the list is read afresh
    // each time, since running a command changes it.
    int start = 0;
    for (;;) {
        ZQ_CHECK(e.get_command().parse());
        const ZQPtrArray<ZuvorCommand>& commands = e.get_command().get_commands();
        int next = -1;
        for (int i = start; i < commands.count(); ++i) {
            const ZuvorCommand* command = commands.get(i);
            if (!command || command->is_executed())
                continue;
            if (command->is_auto_start())
                next = i;
            break;
        }
        if (next < 0)
            return ZQErrC_ok;
        // A copy: the interface's run rebuilds the entry's list.
        const ZuvorCommand command = *commands.get(next);
        start = next + 1;
        // A web page or a plain mail, as the URL opener judges it, opens by
        // itself and only through the opener, so such a text never reaches a
        // program runner. It is run once the opener took it.
        if (ZQUrlOpener::opens_unasked(command.get_command())) {
            const int opened = ZQUrlOpener::open(command.get_command());
            ZQ_CHECK(opened);
            if (opened == ZQErrC_ok)
                ZQ_CHECK(e.run_command(command.get_tag()));
            continue;
        }
        // Anything else asks first; a refusal ends the chain.
        if (!confirm_auto_command(param, id, command))
            return ZQErrC_ok;
        ZuvorActionParam one = with_command(param, next);
        ZQ_CHECK(do_ui_action(N::CommandRun, one, id, last, stop));
    }
}

} // namespace ZQTarvel

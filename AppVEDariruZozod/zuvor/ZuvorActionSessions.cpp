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
#include "AppVEDariruZozod/zuvor/ZuvorActionSteps.h"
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

namespace {

// The command's index when it is one of the entry's, else -1.
int picked_command(const ZuvorActionCall& call)
{
    const int command = first_command(call.param);
    const int count = call.entry->get_command().get_commands().count();
    return command >= 0 && command < count ? command : -1;
}

// The calendar's range shown, or every session.
const ZQDateSlot& step_range(const ZuvorActionCall& call, bool day)
{
    return day ? call.param.m_dayRange : all_sessions();
}

[[nodiscard]] int lock_range(ZuvorActionCall& call, bool day)
{
    ZQ_CHECK(call.mgr.zuvor().lock_plans(step_range(call, day)));
    return ZQErrC_ok;
}

[[nodiscard]] int unlock_range(ZuvorActionCall& call, bool day)
{
    ZQ_CHECK(call.mgr.zuvor().unlock_sessions(step_range(call, day)));
    return ZQErrC_ok;
}

[[nodiscard]] int lock_entry_range(ZuvorActionCall& call, bool day)
{
    ZQ_CHECK(call.entry->get_plan().lock_sessions(step_range(call, day)));
    return ZQErrC_ok;
}

[[nodiscard]] int unlock_entry_range(ZuvorActionCall& call, bool day)
{
    ZQ_CHECK(call.entry->get_plan().unlock_sessions(step_range(call, day)));
    return ZQErrC_ok;
}

} // namespace

namespace ZuvorActionSteps {

[[nodiscard]] int stop_session(ZuvorActionCall& call)
{
    ZQ_CHECK(call.mgr.do_ui_action(call.name, call.param, ZQId(), true, call.stop));
    ZQ_CHECK(call.mgr.zuvor().stop_session());
    return ZQErrC_ok;
}

[[nodiscard]] int complete_session(ZuvorActionCall& call)
{
    Zuvor& zuvor = call.mgr.zuvor();
    ZuvorEntry* session = zuvor.get_session_entry();
    if (!session) {
        call.label = nullptr;
        return ZQErrC_ok;
    }
    const ZQId id = session->make_id(-1);
    bool stop = false;
    ZQ_CHECK(zuvor.stop_session());
    ZQ_CHECK(session->mark_done(date_now()));
    ZQ_CHECK(call.mgr.apply_to_entry(ZuvorActionName::CommandRunAll, call.param, id, false, stop));
    return ZQErrC_ok;
}

[[nodiscard]] int lock_day(ZuvorActionCall& call)
{
    return lock_range(call, true);
}

[[nodiscard]] int lock_all(ZuvorActionCall& call)
{
    return lock_range(call, false);
}

[[nodiscard]] int unlock_day(ZuvorActionCall& call)
{
    return unlock_range(call, true);
}

[[nodiscard]] int unlock_all(ZuvorActionCall& call)
{
    return unlock_range(call, false);
}

[[nodiscard]] int start_session(ZuvorActionCall& call)
{
    ZQ_CHECK(call.mgr.zuvor().start_session(call.entry->id(), call.param.m_userId));
    ZQ_CHECK(call.mgr.run_auto_commands(*call.entry, call.param, call.last, call.stop));
    return ZQErrC_ok;
}

[[nodiscard]] int add_session(ZuvorActionCall& call)
{
    const ZuvorActionParam& param = call.param;
    if (Resource* resource = call.mgr.zuvor().find_resource_by_name(param.m_userName))
        ZQ_CHECK(call.entry->get_spent().record_time(param.m_date, param.m_duration, resource->id()));
    return ZQErrC_ok;
}

int clear_session(ZuvorActionCall& call)
{
    const ZuvorActionParam& param = call.param;
    if (Resource* resource = call.mgr.zuvor().find_resource_by_name(param.m_userName)) {
        call.entry->get_spent().edit_sessions().subtract(ZQDateSlot::for_day(param.m_date), resource->id());
        call.entry->mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

[[nodiscard]] int lock_session(ZuvorActionCall& call)
{
    ZQ_CHECK(call.entry->get_plan().lock_session(call.id.m_seq));
    return ZQErrC_ok;
}

[[nodiscard]] int lock_task_day(ZuvorActionCall& call)
{
    return lock_entry_range(call, true);
}

[[nodiscard]] int lock_task_all(ZuvorActionCall& call)
{
    return lock_entry_range(call, false);
}

[[nodiscard]] int unlock_task_day(ZuvorActionCall& call)
{
    return unlock_entry_range(call, true);
}

[[nodiscard]] int unlock_task_all(ZuvorActionCall& call)
{
    return unlock_entry_range(call, false);
}

[[nodiscard]] int command_run(ZuvorActionCall& call)
{
    ZQ_CHECK(call.mgr.do_ui_action(call.name, call.param, call.id, call.last, call.stop));
    ZQ_CHECK(call.mgr.run_auto_commands(*call.entry, call.param, call.last, call.stop));
    return ZQErrC_ok;
}

[[nodiscard]] int command_run_all(ZuvorActionCall& call)
{
    // A copy: running a command changes the entry's list.
    ZuvorEntry& e = *call.entry;
    std::vector<bool> ran;
    for (const ZuvorCommand* command : e.get_command().get_commands())
        ran.push_back(command && command->is_executed());
    for (std::size_t i = 0; i < ran.size(); ++i) {
        if (ran[i])
            continue;
        ZuvorActionParam one = with_command(call.param, static_cast<int>(i));
        ZQ_CHECK(call.mgr.do_ui_action(ZuvorActionName::CommandRun, one, call.id, call.last, call.stop));
    }
    if (!call.last)
        call.label = nullptr;
    return ZQErrC_ok;
}

[[nodiscard]] int command_skip(ZuvorActionCall& call)
{
    const int command = picked_command(call);
    if (command < 0)
        return ZQErrC_ok;
    // Marking the last command of an auto-end list run completes the entry.
    const std::string tag = call.entry->get_command().get_commands().get(command)->get_tag();
    ZQ_CHECK(call.entry->run_command(tag));
    ZQ_CHECK(call.entry->update_derived_variables());
    return ZQErrC_ok;
}

[[nodiscard]] int command_clear(ZuvorActionCall& call)
{
    const int command = picked_command(call);
    if (command < 0)
        return ZQErrC_ok;
    const std::string tag = call.entry->get_command().get_commands().get(command)->get_tag();
    ZQ_CHECK(call.entry->get_command().unmark_executed(tag));
    return ZQErrC_ok;
}

} // namespace ZuvorActionSteps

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

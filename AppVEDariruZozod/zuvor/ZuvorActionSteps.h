/*
 * Declares the functions that the rows of the action table point to, in two sets with one
 * signature each: the rules match ZuvorActionRule and the steps match ZuvorActionStep. A rule is
 * asked first and answers whether the action may run, writing its refusal into reason; the step
 * then does the work on a ZuvorActionCall and returns a status. The rows hold plain function
 * pointers, so a changed signature here has to change in ZuvorActionTable.h as well.
 */
#pragma once
// The rules and steps that the planner's rows of named actions name
// (ZuvorActionTable.cpp); only the action manager's own sources use them.
#include "AppVEDariruZozod/zuvor/ZuvorActionTable.h"

#include <string>

namespace ZQTarvel {

// Enabling rules (ZuvorActionRules.cpp).
namespace ZuvorActionRules {
// These four stand in rows that need no selection, so check.entry is null when they are asked and
// they must not rely on it.
bool can_undo(const ZuvorActionCheck& check, std::string& reason);
bool can_redo(const ZuvorActionCheck& check, std::string& reason);
bool has_session(const ZuvorActionCheck& check, std::string& reason);
bool has_plans(const ZuvorActionCheck& check, std::string& reason);
// Allowed, and the caller's text emptied.
bool allowed(const ZuvorActionCheck& check, std::string& reason);
// From here on the rules stand in rows that need an entry or a task, and they are asked only once
// that need is met.
bool takes_children(const ZuvorActionCheck& check, std::string& reason);
bool parent_takes_children(const ZuvorActionCheck& check, std::string& reason);
bool removable(const ZuvorActionCheck& check, std::string& reason);
bool deletable(const ZuvorActionCheck& check, std::string& reason);
bool postponable(const ZuvorActionCheck& check, std::string& reason);
bool can_start_session(const ZuvorActionCheck& check, std::string& reason);
bool can_stop_session(const ZuvorActionCheck& check, std::string& reason);
bool commands(const ZuvorActionCheck& check, std::string& reason);
bool completable(const ZuvorActionCheck& check, std::string& reason);
bool adjustable(const ZuvorActionCheck& check, std::string& reason);
bool repeating(const ZuvorActionCheck& check, std::string& reason);
bool linkable(const ZuvorActionCheck& check, std::string& reason);
bool predicted(const ZuvorActionCheck& check, std::string& reason);
bool plannable(const ZuvorActionCheck& check, std::string& reason);
bool plan_selected(const ZuvorActionCheck& check, std::string& reason);
bool has_planned_time(const ZuvorActionCheck& check, std::string& reason);
} // namespace ZuvorActionRules

// Steps of the entry and clipboard actions (ZuvorActionMgr.cpp) and of the
// session, plan, lock and command actions (ZuvorActionSessions.cpp).
namespace ZuvorActionSteps {
// The steps down to plan run once for the whole selection: call.entry is null and call.id is
// unset, so they have to find the entries themselves.
[[nodiscard]] int edit_first(ZuvorActionCall& call);
[[nodiscard]] int note(ZuvorActionCall& call);
[[nodiscard]] int delete_selection(ZuvorActionCall& call);
[[nodiscard]] int link_selection(ZuvorActionCall& call);
[[nodiscard]] int plan(ZuvorActionCall& call);
// The steps down to baseline_date run once per selected entry, which arrives in call.entry;
// setting call.stop ends the loop early.
[[nodiscard]] int create_child(ZuvorActionCall& call);
[[nodiscard]] int create_sibling(ZuvorActionCall& call);
[[nodiscard]] int complete(ZuvorActionCall& call);
[[nodiscard]] int compact(ZuvorActionCall& call);
[[nodiscard]] int postpone(ZuvorActionCall& call);
[[nodiscard]] int postpone_day(ZuvorActionCall& call);
[[nodiscard]] int baseline_hours(ZuvorActionCall& call);
[[nodiscard]] int baseline_date(ZuvorActionCall& call);

// These run once, down to unlock_all, so call.entry is null here too.
[[nodiscard]] int stop_session(ZuvorActionCall& call);
[[nodiscard]] int complete_session(ZuvorActionCall& call);
[[nodiscard]] int lock_day(ZuvorActionCall& call);
[[nodiscard]] int lock_all(ZuvorActionCall& call);
[[nodiscard]] int unlock_day(ZuvorActionCall& call);
[[nodiscard]] int unlock_all(ZuvorActionCall& call);
// From here to the end the steps run per entry, with call.last set on the final one.
[[nodiscard]] int start_session(ZuvorActionCall& call);
[[nodiscard]] int add_session(ZuvorActionCall& call);
int clear_session(ZuvorActionCall& call);
[[nodiscard]] int lock_session(ZuvorActionCall& call);
[[nodiscard]] int lock_task_day(ZuvorActionCall& call);
[[nodiscard]] int lock_task_all(ZuvorActionCall& call);
[[nodiscard]] int unlock_task_day(ZuvorActionCall& call);
[[nodiscard]] int unlock_task_all(ZuvorActionCall& call);
[[nodiscard]] int command_run(ZuvorActionCall& call);
[[nodiscard]] int command_run_all(ZuvorActionCall& call);
[[nodiscard]] int command_skip(ZuvorActionCall& call);
[[nodiscard]] int command_clear(ZuvorActionCall& call);
} // namespace ZuvorActionSteps

} // namespace ZQTarvel

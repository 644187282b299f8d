#pragma once
// One row per named action of the planner's engine: what the selection must
// hold before the action's own rule is asked, that rule, whether the action
// runs once or once per selected entry, its step and the label it commits
// under. The enabling and the running of the action manager walk the rows.
#include "LibObject/object/ZQId.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class Zuvor;
class ZQIdList;
class ZuvorActionMgr;
class ZuvorActionParam;
class ZuvorEntry;

// Nothing: no selection needed. Entry: the first selected id must be an
// entry of the zuvor. Task: that entry must be a task or an appointment.
enum class ZuvorActionNeeds { Nothing, Entry, Task };
// Once for the whole selection, or for each selected entry in order.
enum class ZuvorActionScope { Once, PerEntry };

// What a rule judges: the first selected entry (null when the row needs
// nothing), its seq and sub-item kind (0 for a whole entry), and the entry
// of the running session.
struct ZuvorActionCheck {
    const ZuvorActionMgr& mgr;
    Zuvor& zuvor;
    const std::string& name;
    const ZQIdList& selection;
    const ZuvorActionParam& param;
    const ZuvorEntry* entry;
    int seq;
    int kind;
    const ZuvorEntry* session;
};

// One run of a step: per entry, the entry and its selected id, last on the
// final entry, and stop to end the loop early; once, no entry and an unset
// id. The walk commits under label once the step succeeded; a step may
// name another label or none (null).
struct ZuvorActionCall {
    ZuvorActionMgr& mgr;
    const std::string& name;
    ZuvorActionParam& param;
    ZuvorEntry* entry;
    ZQId id;
    bool last;
    bool& stop;
    const char* label;
};

// A refusal writes its sentence, if it has one, into reason.
using ZuvorActionRule = bool (*)(const ZuvorActionCheck& check, std::string& reason);
using ZuvorActionStep = int (*)(ZuvorActionCall& call);

struct ZuvorActionRow {
    const char* name;
    ZuvorActionNeeds needs;
    // Null: allowed once the needs are met.
    ZuvorActionRule rule;
    ZuvorActionScope scope;
    // Null: the interface's hook, with the call's id, last and stop.
    ZuvorActionStep step;
    // Null: the action commits nothing of its own.
    const char* label;
};

// The planner's own rows.
const std::vector<ZuvorActionRow>& zuvor_action_rows();

} // namespace ZQTarvel

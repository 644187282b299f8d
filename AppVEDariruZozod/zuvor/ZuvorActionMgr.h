#pragma once
// The planner's named actions: whether one can run on a parameter (and the
// sentence that says why not), and running one as a single transaction
// named by its undo label, both by walking the action's row
// (ZuvorActionTable.h). What needs windows goes to the hooks, which the
// main window overrides; the base hooks do nothing.
#include "LibGui/base/ZQActionMgr.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionTable.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class Zuvor;
class ZuvorActionParam;
class ZuvorCommand;
class ZuvorEntry;

class ZuvorActionMgr : public ZQActionMgr
{
public:
    explicit ZuvorActionMgr(Zuvor& zuvor);
    ~ZuvorActionMgr() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The rules only read the zuvor. A set id is judged alone, in place of
    // the parameter's selection; the reason is written only on a refusal
    // that has a sentence.
    virtual bool can_execute(const std::string& name, const ZQId& id, ZQActionParam* param, std::string& reason);
    bool can_execute(const std::string& name, int currentId, ZQActionParam* param, std::string& reason) override;
    // A script's way in: a parameter filled by the interface, the texts
    // stored by action, the id added to the selection; no enabling rules.
    [[nodiscard]] int run_by_name(const std::string& outerLabel, int id, const std::string& name,
                                  const std::string& text1, const std::string& text2, const std::string& text3,
                                  const std::string& text4) override;
    // Runs the action and commits it under its label, unless the caller
    // passes an outer label and so keeps the transaction. A failure takes
    // back what the action changed.
    [[nodiscard]] virtual int execute(const std::string& name, ZQActionParam* param, const std::string& outerLabel);

    // Hooks of the interface. The id is the entry a call is about, or unset
    // when the action is not per entry; a hook may set stop to end a
    // per-entry loop.
    virtual int do_ui_action(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last,
                             bool& stop);
    virtual void fill_action_param(ZuvorActionParam& param);
    // Asked before a command of an auto-start chain runs when the URL opener
    // would not open it unasked; without an interface nobody agrees.
    virtual bool confirm_auto_command(const ZuvorActionParam& param, const ZQId& id, const ZuvorCommand& command);

    // The row of the name, null for a name without one; an added row comes
    // before the planner's own rows of its name.
    const ZuvorActionRow* find_row(const std::string& name) const;
    void add_row(const ZuvorActionRow& row);
    const std::vector<ZuvorActionRow>& rows() const { return m_rows; }

    // Runs a per-entry action's step on the entry of the id (nothing when it
    // is gone or the name has no per-entry row).
    [[nodiscard]] int apply_to_entry(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last,
                                     bool& stop);
    // Runs step (null: the hook) on each selected entry of the call's
    // parameter in order, committing under the call's label after each;
    // the call itself then names no label.
    [[nodiscard]] int each_entry(ZuvorActionCall& call, ZuvorActionStep step);
    [[nodiscard]] int commit(const std::string& outerLabel);
    // Runs the pending auto-start commands that follow the ones already run:
    // a web or plain mail address through the URL opener (marked run when it
    // took it), anything else, once agreed, through the interface, one at a
    // time, as "CommandRun".
    [[nodiscard]] int run_auto_commands(ZuvorEntry& entry, ZuvorActionParam& param, bool last, bool& stop);

    const std::string& undo_label() const { return m_undoLabel; }
    Zuvor& zuvor() const { return *m_zuvor; }

protected:
    // Within an execute that commits its action itself, a step whose action
    // goes on in later steps of the event loop, and commits there under a
    // name of its own, says so: nothing is committed after the step.
    bool owns_commit() const { return m_commit.own; }
    void commit_later() { m_commit.later = true; }

    Zuvor* m_zuvor;
    std::string m_undoLabel;

private:
    ZuvorActionMgr(const ZuvorActionMgr&) = delete;
    ZuvorActionMgr& operator=(const ZuvorActionMgr&) = delete;

    [[nodiscard]] int dispatch(const std::string& name, ZuvorActionParam& param);
    [[nodiscard]] int run_step(ZuvorActionCall& call, ZuvorActionStep step);
    [[nodiscard]] int run_on_entry(const std::string& name, ZuvorActionStep step, const char* label,
                                   ZuvorActionParam& param, const ZQId& id, bool last, bool& stop);
    bool judge(const std::string& name, const ZQIdList& selection, const ZuvorActionParam& param,
               std::string& reason) const;

    std::vector<ZuvorActionRow> m_rows;
    struct CommitState {
        bool own = false;
        bool later = false;
    };
    CommitState m_commit;
};

// Whether the entry (or one of its descendants or ancestors) may be made to
// depend on previous without a loop or a repeat: not when previous already
// waits for it (through any chain of stored dependencies), nor when it
// already depends on previous.
bool zuvor_action_can_link(const Zuvor& zuvor, const ZuvorEntry& entry, int previous);

} // namespace ZQTarvel

#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionSteps.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace N = ZuvorActionName;

ZuvorActionMgr::ZuvorActionMgr(Zuvor& zuvor) : m_zuvor(&zuvor), m_rows(zuvor_action_rows()) {}

ZuvorActionMgr::~ZuvorActionMgr() {}

std::ostream& ZuvorActionMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorActionMgr", stream, indent);
    ZQActionMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int ZuvorActionMgr::do_ui_action(const std::string&, ZuvorActionParam&, const ZQId&, bool, bool&)
{
    return ZQErrC_ok;
}

void ZuvorActionMgr::fill_action_param(ZuvorActionParam&) {}

bool ZuvorActionMgr::confirm_auto_command(const ZuvorActionParam&, const ZQId&, const ZuvorCommand&)
{
    return false;
}

int ZuvorActionMgr::run_by_name(const std::string& outerLabel, int id, const std::string& name,
                                const std::string& text1, const std::string& text2, const std::string& text3,
                                const std::string& text4)
{
    ZuvorActionParam param;
    fill_action_param(param);
    param.set_from_args(name, text1, text2, text3, text4);
    if (id >= 0)
        param.m_selectedId.add(ZQId(id));
    ZQ_CHECK(execute(name, &param, outerLabel));
    return ZQErrC_ok;
}

int ZuvorActionMgr::execute(const std::string& name, ZQActionParam* param, const std::string& outerLabel)
{
    ZuvorActionParam* p = dynamic_cast<ZuvorActionParam*>(param);
    if (!p)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to ZuvorActionParam");
    m_undoLabel.clear();

    // With a transaction of its own, what was pending before is committed
    // first, so that a failure can drop exactly what the action changed and
    // nothing of it is later committed under another action's label. A
    // caller with an outer label owns the transaction and its rollback.
    const bool own = outerLabel.empty() && m_zuvor->is_loaded();
    if (own)
        ZQ_CHECK(m_zuvor->write_session(ZQDatabase::PendingOperation));
    // An action run inside another's step leaves that one's state as it was.
    struct KeepCommit {
        CommitState& state;
        CommitState kept;
        ~KeepCommit() { state = kept; }
    } keep{m_commit, m_commit};
    m_commit = CommitState{own, false};

    int status = ZQErrC_ok;
    try {
        status = dispatch(name, *p);
    } catch (const ZQErrDetails& caught) {
        if (own)
            (void)m_zuvor->discard_changes(); // The caught report is the one rethrown.
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
    if (error_is_failure(status)) {
        // Every entry pointer is stale after the rebuild; nothing below uses one.
        if (own)
            (void)m_zuvor->discard_changes(); // The dispatch's failure is the one returned.
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(commit(outerLabel));
    return ZQErrC_ok;
}

const ZuvorActionRow* ZuvorActionMgr::find_row(const std::string& name) const
{
    for (const ZuvorActionRow& row : m_rows)
        if (name == row.name)
            return &row;
    return nullptr;
}

void ZuvorActionMgr::add_row(const ZuvorActionRow& row)
{
    m_rows.insert(m_rows.begin(), row);
}

int ZuvorActionMgr::dispatch(const std::string& name, ZuvorActionParam& param)
{
    const ZuvorActionRow* row = find_row(name);
    if (!row)
        return ZQErrC_ok;
    bool stop = false;
    ZuvorActionCall call{*this, name, param, nullptr, ZQId(), true, stop, row->label};
    if (row->scope == ZuvorActionScope::PerEntry)
        ZQ_CHECK(each_entry(call, row->step));
    else
        ZQ_CHECK(run_step(call, row->step));
    return ZQErrC_ok;
}

int ZuvorActionMgr::run_step(ZuvorActionCall& call, ZuvorActionStep step)
{
    if (step)
        ZQ_CHECK(step(call));
    else
        ZQ_CHECK(do_ui_action(call.name, call.param, call.id, call.last, call.stop));
    if (call.label)
        m_undoLabel = call.label;
    return ZQErrC_ok;
}

int ZuvorActionMgr::each_entry(ZuvorActionCall& call, ZuvorActionStep step)
{
    const char* label = call.label;
    call.label = nullptr;
    // The selection is copied, since the interface may change the parameter's.
    const ZQIdList selection = call.param.m_selectedId;
    for (int i = 0; i < selection.size(); ++i) {
        bool stop = false;
        ZQ_CHECK(run_on_entry(call.name, step, label, call.param, selection.at(i), i == selection.size() - 1, stop));
        if (stop)
            break;
    }
    return ZQErrC_ok;
}

int ZuvorActionMgr::apply_to_entry(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last,
                                   bool& stop)
{
    const ZuvorActionRow* row = find_row(name);
    if (!row || row->scope != ZuvorActionScope::PerEntry)
        return ZQErrC_ok;
    ZQ_CHECK(run_on_entry(name, row->step, row->label, param, id, last, stop));
    return ZQErrC_ok;
}

int ZuvorActionMgr::run_on_entry(const std::string& name, ZuvorActionStep step, const char* label,
                                 ZuvorActionParam& param, const ZQId& id, bool last, bool& stop)
{
    ZuvorEntry* entry = m_zuvor->find_entry(id.m_id);
    if (!entry)
        return ZQErrC_ok;
    ZuvorActionCall call{*this, name, param, entry, id, last, stop, label};
    ZQ_CHECK(run_step(call, step));
    return ZQErrC_ok;
}

int ZuvorActionMgr::commit(const std::string& outerLabel)
{
    if (m_undoLabel.empty() || !outerLabel.empty() || m_commit.later)
        return ZQErrC_ok;
    ZQ_CHECK(m_zuvor->write_session(m_undoLabel));
    return ZQErrC_ok;
}

namespace {

// Removes the selected sessions, the highest index of each entry and kind
// first: removing one moves the later ones of its set down by one.
[[nodiscard]] int remove_sub_items(Zuvor& zuvor, std::vector<ZQId> items, bool ignoreFailures)
{
    std::sort(items.begin(), items.end(), [](const ZQId& a, const ZQId& b) {
        return a.m_id != b.m_id ? a.m_id < b.m_id : a.m_seq > b.m_seq;
    });
    items.erase(std::unique(items.begin(), items.end()), items.end());
    for (const ZQId& id : items)
        if (ZuvorEntry* entry = zuvor.find_entry(id.m_id)) {
            const int status = entry->delete_sub_item(id.m_seq);
            if (!ignoreFailures)
                ZQ_CHECK(status);
        }
    return ZQErrC_ok;
}

// The hook once, not about one entry.
[[nodiscard]] int hook_once(ZuvorActionCall& call)
{
    return call.mgr.do_ui_action(call.name, call.param, ZQId(), true, call.stop);
}

} // namespace

namespace ZuvorActionSteps {

[[nodiscard]] int edit_first(ZuvorActionCall& call)
{
    ZQ_CHECK(call.mgr.do_ui_action(call.name, call.param, call.param.m_selectedId.first(), true, call.stop));
    return ZQErrC_ok;
}

[[nodiscard]] int note(ZuvorActionCall& call)
{
    // The note is committed by the store under its own label.
    if (!call.param.m_note.empty() && !call.param.m_action)
        ZQ_CHECK(call.mgr.zuvor().add_note(call.param.m_note));
    else
        ZQ_CHECK(hook_once(call));
    return ZQErrC_ok;
}

[[nodiscard]] int delete_selection(ZuvorActionCall& call)
{
    // Sessions are removed; whole entries are the interface's to delete, or
    // with m_instance the first repeating one loses the day of m_date.
    Zuvor& zuvor = call.mgr.zuvor();
    ZuvorActionParam& param = call.param;
    const ZQIdList selection = param.m_selectedId;
    std::vector<ZQId> items;
    bool wholeEntry = false;
    bool cancelled = false;
    for (int i = 0; i < selection.size(); ++i) {
        const ZQId& id = selection.at(i);
        ZuvorEntry* entry = zuvor.find_entry(id.m_id);
        if (!entry)
            continue;
        if (id.m_seq >= 1) {
            items.push_back(id);
            continue;
        }
        wholeEntry = true;
        if (!param.m_instance)
            continue;
        cancelled = true;
        if (param.m_date.is_valid() && entry->get_repeat_rule().is_repeating()) {
            ZQ_CHECK(remove_sub_items(zuvor, items, false));
            entry = zuvor.find_entry(id.m_id);
            ZQ_CHECK(entry->get_repeat_rule().exclude_day(param.m_date));
            entry->mark_modified(ZQ_HERE, true);
            ZQ_CHECK(entry->update_derived_variables());
            ZQDateSlot window;
            zuvor.get_settings().get_lookahead_slot(window, true);
            ZQ_CHECK(entry->get_repeat().build_slots(true, window));
            call.label = "Exclude Date";
            return ZQErrC_ok;
        }
    }
    ZQ_CHECK(remove_sub_items(zuvor, items, false));
    // With only sessions selected there is no whole entry for the interface.
    if (wholeEntry && !cancelled)
        ZQ_CHECK(hook_once(call));
    else if (items.empty())
        call.label = nullptr;
    return ZQErrC_ok;
}

[[nodiscard]] int link_selection(ZuvorActionCall& call)
{
    Zuvor& zuvor = call.mgr.zuvor();
    const ZQIdList selection = call.param.m_selectedId;
    if (selection.size() < 2) {
        call.label = nullptr;
        return hook_once(call);
    }
    for (int i = 1; i < selection.size(); ++i) {
        ZuvorEntry* entry = zuvor.find_entry(selection.at(i).m_id);
        if (!entry)
            continue;
        const int previous = selection.at(i - 1).m_id;
        if (zuvor_action_can_link(zuvor, *entry, previous)) {
            entry->get_depend().add_dependency(previous);
            entry->mark_modified(ZQ_HERE, true);
        }
    }
    return ZQErrC_ok;
}

[[nodiscard]] int plan(ZuvorActionCall& call)
{
    // Only the planned sessions; a failure leaves the rest to the plan
    // dialog, which the hook opens for each selected entry.
    if (call.param.m_clear) {
        std::vector<ZQId> items;
        for (const ZQId& id : call.param.m_selectedId)
            if (id.m_seq >= 1 && zuvor_sub_item_kind(id.m_seq) == 'p')
                items.push_back(id);
        ZQ_CHECK(remove_sub_items(call.mgr.zuvor(), items, true));
    }
    return call.mgr.each_entry(call, nullptr);
}

[[nodiscard]] int create_child(ZuvorActionCall& call)
{
    ZQ_CHECK(call.mgr.do_ui_action(call.name, call.param, call.entry->make_id(-1), call.last, call.stop));
    return ZQErrC_ok;
}

[[nodiscard]] int create_sibling(ZuvorActionCall& call)
{
    ZuvorEntry* parent = call.entry->parent_entry();
    if (!parent) {
        call.label = nullptr;
        return ZQErrC_ok;
    }
    ZQ_CHECK(call.mgr.do_ui_action(call.name, call.param, ZQId(parent->id()), call.last, call.stop));
    return ZQErrC_ok;
}

[[nodiscard]] int complete(ZuvorActionCall& call)
{
    ZQ_CHECK(call.entry->mark_done(date_now()));
    return ZQErrC_ok;
}

[[nodiscard]] int compact(ZuvorActionCall& call)
{
    const int parent = call.entry->parent_id();
    ZQ_CHECK(call.entry->compact(call.mgr.zuvor(), false));
    // What the fold changed was stamped: the specs go over those and the entry's parent.
    ZQ_CHECK(call.mgr.zuvor().reapply_specs_changed({call.entry->id(), parent}));
    return ZQErrC_ok;
}

namespace {

// A predicted session moves its whole entry.
int postpone_seq(const ZQId& id)
{
    return id.m_seq >= 1 && zuvor_sub_item_kind(id.m_seq) != 'r' ? id.m_seq : -1;
}

} // namespace

[[nodiscard]] int postpone(ZuvorActionCall& call)
{
    ZQ_CHECK(call.entry->postpone(call.param.m_postponeStart, call.param.m_postponeEnd, postpone_seq(call.id)));
    return ZQErrC_ok;
}

[[nodiscard]] int postpone_day(ZuvorActionCall& call)
{
    ZQ_CHECK(call.entry->postpone("+1 day", "+1 day", postpone_seq(call.id)));
    return ZQErrC_ok;
}

[[nodiscard]] int baseline_hours(ZuvorActionCall& call)
{
    ZQ_CHECK(call.entry->take_baseline(false));
    return ZQErrC_ok;
}

[[nodiscard]] int baseline_date(ZuvorActionCall& call)
{
    ZQ_CHECK(call.entry->take_baseline(true));
    return ZQErrC_ok;
}

} // namespace ZuvorActionSteps

// ---- links ----

namespace {

// Whether start reaches target by following stored dependencies, the
// entries' ancestors included (a parent's dependency holds for its
// children). Every entry is visited once, so a loop already stored ends.
bool depends_on(const Zuvor& zuvor, int start, const std::vector<int>& targets)
{
    std::vector<int> seen;
    std::vector<int> todo{start};
    auto is_target = [&](int id) { return std::find(targets.begin(), targets.end(), id) != targets.end(); };
    while (!todo.empty()) {
        const int id = todo.back();
        todo.pop_back();
        if (std::find(seen.begin(), seen.end(), id) != seen.end())
            continue;
        seen.push_back(id);
        const ZuvorEntry* entry = zuvor.find_entry(id);
        for (const ZuvorEntry* e = entry; e; e = e->parent_entry()) {
            const EntryDepend& depend = e->get_depend();
            for (int k = 0; k < depend.dependency_count(); ++k) {
                const int next = depend.get_dependency_id(k);
                if (is_target(next))
                    return true;
                todo.push_back(next);
            }
        }
    }
    return false;
}

} // namespace

bool zuvor_action_can_link(const Zuvor& zuvor, const ZuvorEntry& entry, int previous)
{
    // The subtree, the ancestors and what already waits for the entry: a
    // link to any of them, or from previous through them, closes a loop.
    std::vector<int> ids;
    EntryDepend::collect_dependency_ids(entry, ids);
    if (std::find(ids.begin(), ids.end(), previous) != ids.end())
        return false;
    const EntryDepend& depend = entry.get_depend();
    for (int k = 0; k < depend.dependency_count(); ++k)
        if (depend.get_dependency_id(k) == previous)
            return false;
    return !depends_on(zuvor, previous, ids);
}

} // namespace ZQTarvel

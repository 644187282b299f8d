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
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace N = ZuvorActionName;

bool zuvor_action_in(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

ZuvorActionMgr::ZuvorActionMgr(Zuvor& zuvor) : m_zuvor(&zuvor) {}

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

    int status = ZQErrC_ok;
    try {
        status = dispatch(name, *p);
    } catch (const ZQErrDetails& caught) {
        if (own)
            m_zuvor->discard_changes();
        error_add_context(ZQ_HERE);
        error_rethrow(caught);
    }
    if (error_is_failure(status)) {
        // Every entry pointer is stale after the rebuild; nothing below uses one.
        if (own)
            m_zuvor->discard_changes();
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(commit(outerLabel));
    return ZQErrC_ok;
}

int ZuvorActionMgr::hook(const std::string& name, ZuvorActionParam& param)
{
    bool stop = false;
    ZQ_CHECK(do_ui_action(name, param, ZQId(), true, stop));
    return ZQErrC_ok;
}

int ZuvorActionMgr::dispatch(const std::string& name, ZuvorActionParam& param)
{
    if (name == N::Plan && param.m_clear)
        remove_selected_plans(param);

    if (zuvor_action_in(name, {N::Cut, N::CutID})) {
        ZQ_CHECK(hook(name, param));
        m_undoLabel = "Cut Entry";
    } else if (name == N::EditID) {
        bool stop = false;
        ZQ_CHECK(do_ui_action(name, param, param.m_selectedId.first(), true, stop));
        m_undoLabel = "Edit Entry";
    } else if (zuvor_action_in(name, {N::Copy, N::CopyID})) {
        ZQ_CHECK(hook(name, param));
        m_undoLabel = "Copy Entry";
    } else if (zuvor_action_in(name, {N::Find, N::GoID})) {
        ZQ_CHECK(hook(name, param));
    } else if (name == N::Note) {
        // The note is committed by the store under its own label.
        if (!param.m_note.empty() && !param.m_action)
            ZQ_CHECK(m_zuvor->add_note(param.m_note));
        else
            ZQ_CHECK(hook(name, param));
    } else if (zuvor_action_in(name, {N::Undo, N::Redo})) {
        ZQ_CHECK(hook(name, param));
    } else if (name == N::Delete) {
        ZQ_CHECK(delete_selection(param));
    } else if (zuvor_action_in(name, {N::AddEntry, N::AddTask, N::AddAppointment, N::AddJournal, N::AddPerson,
                                      N::AddAddress, N::AddPlace})) {
        ZQ_CHECK(hook(name, param));
        m_undoLabel = "Create Entry";
    } else if (name == N::Link) {
        ZQ_CHECK(link_selection(param));
    } else if (zuvor_action_in(name, {N::CalNextDay, N::CalLastDay, N::CalNextWeek, N::CalLastWeek,
                                      N::CalNextMonth, N::CalLastMonth, N::CalNextYear, N::CalLastYear,
                                      N::CalToday, N::CalGoDate, N::GoSession, N::GoFirstTask, N::GoNextTask,
                                      N::GoLastTask, N::GoFirstPlan, N::GoNextPlan, N::GoLastPlan, N::Details,
                                      N::Refresh, N::Recalculate, N::Collapse, N::Expand, N::TreeView,
                                      N::DayView, N::JournalView, N::WeekView, N::MonthView, N::SummaryView,
                                      N::PlanningView, N::TimesheetView, N::ProjectView, N::FocusView,
                                      N::CloseTab, N::Query, N::ExportTree, N::ExportQuery, N::ShowHTML,
                                      N::ImportTasks})) {
        ZQ_CHECK(hook(name, param));
    } else {
        int status = ZQErrC_ok;
        if (run_once_action(name, param, status)) {
            ZQ_CHECK(status);
            return ZQErrC_ok;
        }
        // Per entry, in selection order; the selection is copied, since the
        // interface may change the parameter's.
        const ZQIdList selection = param.m_selectedId;
        for (int i = 0; i < selection.size(); ++i) {
            bool stop = false;
            ZQ_CHECK(apply_to_entry(name, param, selection.at(i), i == selection.size() - 1, stop));
            if (stop)
                break;
        }
    }
    return ZQErrC_ok;
}

namespace {

// Removes the selected sessions, the highest index of each entry and kind
// first: removing one moves the later ones of its set down by one.
int remove_sub_items(Zuvor& zuvor, std::vector<ZQId> items, bool ignoreFailures)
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

} // namespace

int ZuvorActionMgr::delete_selection(ZuvorActionParam& param)
{
    // Sessions are removed; whole entries are the interface's to delete, or
    // with m_instance the first repeating one loses the day of m_date.
    const ZQIdList selection = param.m_selectedId;
    std::vector<ZQId> items;
    bool wholeEntry = false;
    bool cancelled = false;
    for (int i = 0; i < selection.size(); ++i) {
        const ZQId& id = selection.at(i);
        ZuvorEntry* entry = m_zuvor->find_entry(id.m_id);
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
            ZQ_CHECK(remove_sub_items(*m_zuvor, items, false));
            entry = m_zuvor->find_entry(id.m_id);
            ZQ_CHECK(entry->get_repeat_rule().exclude_day(param.m_date));
            entry->mark_modified(ZQ_HERE, true);
            ZQ_CHECK(entry->update_derived_variables());
            ZQDateSlot window;
            m_zuvor->get_settings().get_lookahead_slot(window, true);
            ZQ_CHECK(entry->get_repeat().build_slots(true, window));
            m_undoLabel = "Exclude Date";
            return ZQErrC_ok;
        }
    }
    ZQ_CHECK(remove_sub_items(*m_zuvor, items, false));
    // With only sessions selected there is no whole entry for the interface.
    if (wholeEntry && !cancelled) {
        ZQ_CHECK(hook(N::Delete, param));
        m_undoLabel = "Delete Entry";
    } else if (!items.empty()) {
        m_undoLabel = "Delete Entry";
    }
    return ZQErrC_ok;
}

int ZuvorActionMgr::link_selection(ZuvorActionParam& param)
{
    const ZQIdList selection = param.m_selectedId;
    if (selection.size() < 2)
        return hook(N::Link, param);
    for (int i = 1; i < selection.size(); ++i) {
        ZuvorEntry* entry = m_zuvor->find_entry(selection.at(i).m_id);
        if (!entry)
            continue;
        const int previous = selection.at(i - 1).m_id;
        if (zuvor_action_can_link(*m_zuvor, *entry, previous)) {
            entry->get_depend().add_dependency(previous);
            entry->mark_modified(ZQ_HERE, true);
        }
    }
    m_undoLabel = "Link Tasks";
    return ZQErrC_ok;
}

int ZuvorActionMgr::remove_selected_plans(ZuvorActionParam& param)
{
    // Only the planned sessions; a failure leaves the rest to the plan dialog.
    std::vector<ZQId> items;
    for (const ZQId& id : param.m_selectedId)
        if (id.m_seq >= 1 && zuvor_sub_item_kind(id.m_seq) == 'p')
            items.push_back(id);
    return remove_sub_items(*m_zuvor, items, true);
}

int ZuvorActionMgr::apply_to_entry(const std::string& name, ZuvorActionParam& param, const ZQId& id, bool last,
                                   bool& stop)
{
    ZuvorEntry* entry = m_zuvor->find_entry(id.m_id);
    if (!entry)
        return ZQErrC_ok;
    const ZQId entryId = entry->make_id(-1);

    struct HookRow {
        const char* name;
        const char* label;
    };
    static const HookRow hookRows[] = {
        {N::Edit, "Edit Entry"},         {N::EditEntry, "Edit Entry"},   {N::EditID, "Edit Entry"},
        {N::Paste, "Paste Entry"},       {N::PasteAs, "Paste Entry As"}, {N::AdjComplete, "Adjust Completion"},
        {N::RepeatInstance, "Convert Repeat to Instance"},               {N::CreateChild, "Create Child"},
    };
    for (const HookRow& row : hookRows)
        if (name == row.name) {
            ZQ_CHECK(do_ui_action(name, param, name == N::CreateChild ? entryId : id, last, stop));
            m_undoLabel = row.label;
            return ZQErrC_ok;
        }

    if (name == N::Complete) {
        ZQ_CHECK(entry->mark_done(date_now()));
        m_undoLabel = "Complete Task";
    } else if (name == N::Compact) {
        ZQ_CHECK(entry->compact(*m_zuvor, false));
        ZQ_CHECK(m_zuvor->reapply_specs());
        m_undoLabel = "Compact Entry";
    } else if (name == N::Postpone || name == N::PostponeDay) {
        // A predicted session moves its whole entry.
        const int seq = id.m_seq >= 1 && zuvor_sub_item_kind(id.m_seq) != 'r' ? id.m_seq : -1;
        if (name == N::Postpone) {
            ZQ_CHECK(entry->postpone(param.m_postponeStart, param.m_postponeEnd, seq));
            m_undoLabel = "Postpone";
        } else {
            ZQ_CHECK(entry->postpone("+1 day", "+1 day", seq));
            m_undoLabel = "Postpone 1 Day";
        }
    } else if (name == N::BaselineHours) {
        ZQ_CHECK(entry->take_baseline(false));
        m_undoLabel = "Save Baseline Hours";
    } else if (name == N::BaselineDate) {
        ZQ_CHECK(entry->take_baseline(true));
        m_undoLabel = "Save Baseline Hours and Date";
    } else if (name == N::CreateSibling) {
        if (ZuvorEntry* parent = entry->parent_entry()) {
            ZQ_CHECK(do_ui_action(name, param, ZQId(parent->id()), last, stop));
            m_undoLabel = "Create Sibling";
        }
    } else {
        int status = ZQErrC_ok;
        if (apply_session_action(name, *entry, param, id, last, stop, status))
            ZQ_CHECK(status);
    }
    return ZQErrC_ok;
}

int ZuvorActionMgr::commit(const std::string& outerLabel)
{
    if (m_undoLabel.empty() || !outerLabel.empty())
        return ZQErrC_ok;
    ZQ_CHECK(m_zuvor->write_session(m_undoLabel));
    return ZQErrC_ok;
}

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

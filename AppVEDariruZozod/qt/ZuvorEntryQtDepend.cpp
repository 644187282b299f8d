// The entry editor's dependency tab: the entries this one depends on, the
// entries it blocks (whose own lists the tab changes), dependency names,
// the two prevent flags and the dependency report.
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"

#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQId.h"
#include "AppVEDariruZozod/qt/ItemSearchQt.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQPickerOpen.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QSignalBlocker>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ZQTarvel {

namespace {

const char* const DependsGroup = "Depends on these...";
const char* const BlocksGroup = "Blocks these...";
const char* const NameTitle = "Dependency Name";
const char* const ReportTitle = "Dependency Details";
// The title lists in the order of the records.
constexpr int ListOrder = 7;
// Negative like the -1 of the other heading, so neither heading can pass the id >= 0 tests that
// mark a row as an entry. The headings have different ids because blocks_side_selected must tell
// them apart.
constexpr int BlocksGroupId = -2;

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Returns a copy, so a caller may change the entry's list while walking the result, as
// restore_dependants does.
std::vector<int> depend_ids(const EntryDepend& depend)
{
    std::vector<int> ids;
    for (int i = 0; i < depend.dependency_count(); ++i)
        ids.push_back(depend.get_dependency_id(i));
    return ids;
}

// Who waits for whom, read from the lists as they stand (ids and names),
// as the dependency pass reads them: a leaf waits for every leaf below each
// entry that it or one of its ancestors names. Flags that switch waiting off
// are ignored: they may be cleared later, and the cycle would then be back.
class WaitGraph
{
public:
    // The links are read once, here. A graph does not follow later edits of the lists, so
    // depend_exclusions builds a new one for each search.
    explicit WaitGraph(Zuvor& zuvor) : m_zuvor(zuvor)
    {
        std::vector<const ZuvorEntry*> stack;
        for (int i = 0; i < zuvor.root_entry_count(); ++i)
            if (const ZuvorEntry* e = zuvor.get_root_entry(i))
                stack.push_back(e);
        while (!stack.empty()) {
            // The children are stacked before the state test below, so an entry in state 'D' loses
            // only its own links. Entries under it still contribute theirs, and other entries may
            // still name it.
            const ZuvorEntry* e = stack.back();
            stack.pop_back();
            for (int i = 0; i < e->child_count(); ++i)
                if (const ZuvorEntry* child = e->get_child(i))
                    stack.push_back(child);
            if (e->state() == 'D')
                continue;
            const EntryDepend& depend = e->get_depend();
            for (int i = 0; i < depend.dependency_count(); ++i)
                link(e->id(), depend.get_dependency_id(i));
            for (int i = 0; i < depend.title_count(); ++i) {
                const std::string name = depend.get_dependency_title(i);
                // Each name is resolved twice, and the last argument sets the direction of the
                // link: with false this entry waits for the result, with true the result waits for
                // this entry.
                link(e->id(), EntryDepend::resolve_name(name, zuvor, *e, false));
                link(EntryDepend::resolve_name(name, zuvor, *e, true), e->id());
            }
        }
    }

    // The entries holding a leaf that the start's leaves wait for (forwards)
    // or that waits for one of them (backwards), through any chain, with the
    // start's own leaves and every ancestor of each such leaf.
    std::vector<int> reach(const ZuvorEntry& start, bool forwards) const
    {
        // Both directions use the same walk and differ only in the map they follow.
        const auto& links = forwards ? m_waitsFor : m_waitedBy;
        // Example: entry 1 has leaves 2 and 3 and names entry 5, whose only leaf is 6. Going
        // forwards from 2, the climb passes 2, finds the link at 1 and opens 5, which adds leaf 6.
        // The leaves are then 2 and 6, and with their ancestors the result is 2, 1, 6, 5. Leaf 3
        // is not in it, since 2 does not wait for its sibling.
        Walk walk;
        walk.open(start);
        while (!walk.queue.empty()) {
            const ZuvorEntry* leaf = walk.queue.back();
            walk.queue.pop_back();
            // The ancestors' lists count for the leaf; a climb met before
            // has seen everything above.
            for (const ZuvorEntry* up = leaf; up && walk.climbed.insert(up->id()).second; up = up->parent_entry()) {
                const auto at = links.find(up->id());
                if (at == links.end())
                    continue;
                for (int id : at->second)
                    if (const ZuvorEntry* next = m_zuvor.find_entry(id))
                        walk.open(*next);
            }
        }
        std::vector<int> found;
        // A set of its own, since climbed is already filled by the search. An ancestor listed
        // before ends the climb, because everything above it was listed with it; so no id appears
        // twice.
        std::unordered_set<int> listed;
        for (const ZuvorEntry* leaf : walk.leaves)
            for (const ZuvorEntry* up = leaf; up && listed.insert(up->id()).second; up = up->parent_entry())
                found.push_back(up->id());
        return found;
    }

private:
    // State of one search. The two sets let it end even when the links already form a cycle:
    // opened admits each entry once, and climbed has each entry's links followed once.
    struct Walk
    {
        std::unordered_set<int> opened;
        std::unordered_set<int> climbed;
        // Keeps every leaf found for the final listing, while queue holds just those whose links
        // are still to be followed and is emptied by the search.
        std::vector<const ZuvorEntry*> leaves;
        std::vector<const ZuvorEntry*> queue;
        // Every leaf below top joins the search once.
        void open(const ZuvorEntry& top)
        {
            std::vector<const ZuvorEntry*> stack{&top};
            while (!stack.empty()) {
                const ZuvorEntry* e = stack.back();
                stack.pop_back();
                // An entry opened before had its children stacked at that time, so the whole
                // branch can be skipped.
                if (!opened.insert(e->id()).second)
                    continue;
                // Only leaves are queued. The links of a parent are reached by climbing from its
                // leaves.
                if (e->child_count() == 0) {
                    leaves.push_back(e);
                    queue.push_back(e);
                }
                for (int i = 0; i < e->child_count(); ++i)
                    if (const ZuvorEntry* child = e->get_child(i))
                        stack.push_back(child);
            }
        }
    };

    void link(int holder, int target)
    {
        // Drops a negative id on either side and an entry that names itself. The same pair may be
        // stored twice, by id and by name; the search then opens the target only once.
        if (holder < 0 || target < 0 || holder == target)
            return;
        // Both maps are filled together and mirror each other: link(4, 9) puts 9 under 4 in
        // m_waitsFor and 4 under 9 in m_waitedBy.
        m_waitsFor[holder].push_back(target);
        m_waitedBy[target].push_back(holder);
    }

    Zuvor& m_zuvor;
    std::unordered_map<int, std::vector<int>> m_waitsFor;
    std::unordered_map<int, std::vector<int>> m_waitedBy;
};

// The name editor, titled for the tab; its answer goes to add_depend
// before it closes, the given name again after Cancel.
int edit_name(ZuvorEntryQt* editor, const std::string& name)
{
    ZQDetailsEditQt* dialog = new ZQDetailsEditQt(name, NameTitle, editor);
    dialog->setWindowTitle(NameTitle);
    QObject::connect(dialog, &ZQDetailsEditQt::details_finished, editor, &ZuvorEntryQt::add_depend);
    return zq_open_picker(dialog, ZQ_HERE);
}

} // namespace

int ZuvorEntryQt::update_depend()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    EntryDepend& depend = e->get_depend();
    ZQTreeWidgetQt* specific = ui->specificDependList;
    if (error_is_failure(specific->begin_refill()))
        return error_add_context(ZQ_HERE);
    QTreeWidgetItem* group = specific->add_item(ZQId(-1), DependsGroup);
    for (const EntryDepend::id_title& line : depend.get_depend_titles(*m_db, false, ListOrder))
        specific->add_child_item(group, ZQId(line.id), line.title);
    group->setExpanded(true);
    group = specific->add_item(ZQId(BlocksGroupId), BlocksGroup);
    for (const EntryDepend::id_title& line : depend.get_block_titles(*m_db, false, ListOrder))
        specific->add_child_item(group, ZQId(line.id), line.title);
    group->setExpanded(true);
    if (error_is_failure(specific->end_refill()))
        return error_add_context(ZQ_HERE);

    // A derived name list is the object spec's to set: the buttons still work on the entry.
    ZQTreeWidgetQt* names = ui->nameDependList;
    const ZQVariable* derived = e->find_variable("Depend_Title", false);
    names->setEnabled(!(derived && derived->is_derived()));
    if (error_is_failure(names->begin_refill()))
        return error_add_context(ZQ_HERE);
    // The row id is the position in the title list, which on_nameEditButton_clicked uses as its
    // index. The rows must therefore be refilled whenever a title is added or removed.
    for (int i = 0; i < depend.title_count(); ++i)
        names->add_item(ZQId(i), depend.get_dependency_title(i));
    if (error_is_failure(names->end_refill()))
        return error_add_context(ZQ_HERE);

    // Without the blockers, setChecked would emit toggled, and the handlers below would mark the
    // editor modified by a mere redraw. They release the signals when the function returns.
    const QSignalBlocker blockOthers(ui->preventOthersCheckbox);
    const QSignalBlocker blockDepend(ui->preventDependCheckbox);
    ui->preventOthersCheckbox->setChecked(depend.get_prevent_others());
    ui->preventDependCheckbox->setChecked(depend.get_prevent_depend());
    return ZQErrC_ok;
}

bool ZuvorEntryQt::blocks_side_selected() const
{
    // The heading itself counts as its side, so an entry can be added while the group is still
    // empty. A row counts when its id is among the blocked entries; any other selection means the
    // depends-on side.
    const int id = ui->specificDependList->m_selected.first_id();
    if (id == BlocksGroupId)
        return true;
    const ZuvorEntry* e = entry();
    return id >= 0 && e && contains(e->get_depend().get_id_block(), id);
}

std::vector<int> ZuvorEntryQt::depend_exclusions(bool blocksSide) const
{
    std::vector<int> ids;
    const ZuvorEntry* e = entry();
    if (!e)
        return ids;
    // These ids come first and the reach is appended without repeats: 3, 8 followed by a reach of
    // 8, 2 gives 3, 8, 2. The reach contains the start entry and its ancestors, so the entry
    // cannot be offered as its own dependency.
    EntryDepend::collect_dependency_ids(*e, ids);
    std::unordered_set<int> listed(ids.begin(), ids.end());
    // The last recalculation's lists miss what this editor changed since.
    // Blocks side: the picked entry would wait for this one, so nothing this
    // one waits for; depends-on side: nothing that waits for this one.
    for (int id : WaitGraph(*m_db).reach(*e, blocksSide))
        if (listed.insert(id).second)
            ids.push_back(id);
    return ids;
}

void ZuvorEntryQt::on_addDependSpecButton_clicked()
{
    // The selected side decides which direction of waiting is excluded, so that the pick cannot
    // close a cycle.
    const std::vector<int> exclude = depend_exclusions(blocks_side_selected());
    const int status = ItemSearchQt::open_dialog(m_db, m_qtData, m_display, exclude,
                                                 ZQSlotQt(this, "1depend_selected( int )"), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZuvorEntryQt::keep_dependants_backup(int otherId)
{
    // Only the first copy of an entry's list is kept. A second change in the same session must not
    // replace it, or restore_dependants would return to a half-edited list.
    for (const auto& kept : m_dependantsBackup)
        if (kept.first == otherId)
            return;
    if (ZuvorEntry* other = m_db->find_entry(otherId))
        m_dependantsBackup.emplace_back(otherId, depend_ids(other->get_depend()));
}

void ZuvorEntryQt::restore_dependants()
{
    for (const auto& kept : m_dependantsBackup) {
        ZuvorEntry* other = m_db->find_entry(kept.first);
        // Entries that are gone, or whose list already equals the kept one in content and order,
        // are left untouched.
        if (!other || depend_ids(other->get_depend()) == kept.second)
            continue;
        EntryDepend& theirs = other->get_depend();
        // The list is emptied and refilled in the kept order. With 4, 7 kept and 4, 7, 12 present,
        // all three are removed, then 4 and 7 added.
        for (int id : depend_ids(theirs))
            theirs.remove_dependency(id);
        for (int id : kept.second)
            theirs.add_dependency(id);
    }
    m_dependantsBackup.clear();
}

void ZuvorEntryQt::depend_selected(int id)
{
    ZuvorEntry* e = entry();
    if (e && id >= 0) {
        EntryDepend& depend = e->get_depend();
        if (blocks_side_selected()) {
            // Must come before add_dependant, which changes the other entry's list; afterwards the
            // copy would already hold the new dependency.
            keep_dependants_backup(id);
            depend.add_dependant(id, *m_db);
        } else {
            depend.add_dependency(id);
        }
        m_modified = true;
    }
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorEntryQt::on_removeDependSpecButton_clicked()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    const int id = ui->specificDependList->m_selected.first_id();
    if (id >= 0) {
        EntryDepend& depend = e->get_depend();
        // A row under the blocks heading stands for a dependency held by the other entry, so that
        // entry's list is backed up and changed. Otherwise the id is removed from this entry's own
        // list.
        if (contains(depend.get_id_block(), id)) {
            keep_dependants_backup(id);
            depend.remove_dependant(id, *m_db);
        } else {
            depend.remove_dependency(id);
        }
    }
    if (error_show(do_update_display(), ZQSevSerious) < ZQSevSerious)
        m_modified = true;
}

void ZuvorEntryQt::on_dependencyDetailsButton_pressed()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    // Set before the recalculation, whose result is read from get_debug_info afterwards; the order
    // matters.
    e->get_depend().set_debug();
    m_db->mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
    if (error_show(m_db->recalculate_now(), ZQSevSerious) >= ZQSevSerious)
        return;
    // Looked up again rather than reusing the pointer from before the recalculation.
    e = entry();
    if (!e)
        return;
    const int status = ZQDetailsQt::show_details(ReportTitle, e->get_depend().get_debug_info(),
                                                 ZQFlags<ZQDetailsShow>(), ZQSlotQt(), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZuvorEntryQt::on_addDependNameButton_pressed()
{
    const int status = edit_name(this, std::string());
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZuvorEntryQt::add_depend(const std::string& name)
{
    ZuvorEntry* e = entry();
    // An empty answer adds nothing, which is how clearing the text in the name editor ends up
    // removing the name.
    if (!e || name.empty())
        return;
    e->get_depend().add_dependency_title(name);
    if (error_show(do_update_display(), ZQSevSerious) < ZQSevSerious)
        m_modified = true;
}

void ZuvorEntryQt::on_nameEditButton_clicked()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    EntryDepend& depend = e->get_depend();
    const int index = ui->nameDependList->m_selected.first_id();
    if (index < 0 || index >= depend.title_count())
        return;
    // A copy, since the title is removed from the list before the dialog receives it.
    const std::string name = depend.get_dependency_title(index);
    // The old name goes first because the dialog's answer arrives through add_depend, which only
    // adds. Changing "A" to "B" thus removes "A" and adds "B", and Cancel adds "A" again.
    depend.remove_dependency_title(name);
    const int status = edit_name(this, name);
    if (error_is_failure(status)) {
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
        return;
    }
    // An emptied name stays removed, as Remove leaves it.
    if (error_show(do_update_display(), ZQSevSerious) < ZQSevSerious)
        m_modified = true;
}

void ZuvorEntryQt::on_removeDependNameButton_pressed()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    ZQTreeWidgetQt* names = ui->nameDependList;
    // The texts are collected before anything is removed. Removal goes by name, so it does not
    // depend on row positions that shift as titles disappear.
    std::vector<std::string> picked;
    for (QTreeWidgetItem* row : names->selectedItems())
        picked.push_back(row->text(0).toStdString());
    for (const std::string& name : picked)
        e->get_depend().remove_dependency_title(name);
    if (error_show(do_update_display(), ZQSevSerious) < ZQSevSerious)
        m_modified = true;
}

void ZuvorEntryQt::on_preventOthersCheckbox_toggled(bool checked)
{
    // The flag is written to the entry at once. No redraw follows, as the box already shows the
    // new state.
    if (ZuvorEntry* e = entry()) {
        e->get_depend().set_prevent_others(checked);
        m_modified = true;
    }
}

void ZuvorEntryQt::on_preventDependCheckbox_toggled(bool checked)
{
    if (ZuvorEntry* e = entry()) {
        e->get_depend().set_prevent_depend(checked);
        m_modified = true;
    }
}

} // namespace ZQTarvel

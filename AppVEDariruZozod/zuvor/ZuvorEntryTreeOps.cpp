// Operations on an entry together with its subtree or on the sessions inside
// it: folding a completed project into one entry, clearing recorded time,
// deleting one session by its item id, and listing the descendants.
#include "AppVEDariruZozod/zuvor/ZuvorSubItemKinds.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"

namespace ZQTarvel {

namespace {


// Goes in front of each folded child's text: a parent text A with children B and C ends as A, B
// and C, with a dashed line before B and before C. A child without text adds no separator.
const char* const FoldSeparator = "\n---\n";

// Whether the child keeps its parent from being folded.
bool blocks_fold(const ZuvorEntry& child, ZQDatabase& database, bool nested)
{
    // Skipped in the nested pass, where the children fold into an entry that its own parent means
    // to absorb. The kind and preserve tests below still apply there.
    if (!nested && database.is_required_child(child.id(), true))
        return true;
    const char kind = child.get_entry_type();
    if (kind != ZQKindTask && kind != ZQKindEvent)
        return true;
    return child.preserve();
}

// Removes from the front until both lists are empty. The count is compared after each removal, so
// a removal that takes nothing out ends its loop instead of repeating for ever.
void remove_all_dependencies(EntryDepend& depend)
{
    while (depend.dependency_count() > 0) {
        const int before = depend.dependency_count();
        depend.remove_dependency(depend.get_dependency_id(0));
        if (depend.dependency_count() >= before)
            break;
    }
    while (depend.title_count() > 0) {
        const int before = depend.title_count();
        depend.remove_dependency_title(depend.get_dependency_title(0));
        if (depend.title_count() >= before)
            break;
    }
}

} // namespace

// Works from the leaves up. An ok status does not mean that the entry was folded: unfinished work
// or a blocking child ends with ok as well, so a caller has to look at child_count, as the nested
// pass below does.
int ZuvorEntry::compact(ZQDatabase& database, bool nested)
{
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->compact(database, false));
    // Stands before the progress test, so it also runs for unfinished entries. At 99.5 percent the
    // entry keeps its children, though finished parts further down may already have been folded by
    // the loop above.
    ZQ_CHECK(database.checker().remove_extra_variables(id()));
    if (get_due().get_progress() < 100.0)
        return ZQErrC_ok;

    // Each child is tested before the entry takes over any of them, so one blocking child leaves
    // the entry's own text, sessions and dependencies as they were.
    bool grandchildren = false;
    for (int i = 0; i < child_count(); ++i) {
        const ZuvorEntry* child = get_child(i);
        if (!child)
            continue;
        if (blocks_fold(*child, database, nested))
            return ZQErrC_ok;
        grandchildren = grandchildren || child->child_count() > 0;
    }
    if (grandchildren) {
        for (int i = 0; i < child_count(); ++i) {
            ZuvorEntry* child = get_child(i);
            if (!child)
                continue;
            // A second try for the children, now without the required-child test. If one still has
            // children afterwards, this entry is not folded, but siblings handled earlier in the
            // loop stay folded.
            ZQ_CHECK(child->compact(database, true));
            if (child->child_count() > 0)
                return ZQErrC_ok;
        }
    }
    // The fold happens from here on: only now does the entry stop waiting
    // for anything, so a blocked fold keeps its dependencies.
    remove_all_dependencies(get_depend());

    EntryBaseline& baseline = get_baseline();
    EntryDue& due = get_due();
    EntryPriority& priority = get_priority();
    // Copies taken while the children are still in place and written back once the last one is
    // gone, so the entry keeps its figures from before the fold. For a task the calculated
    // duration thereby becomes the stored one.
    const ZQDuration baselineHours = baseline.get_duration();
    const ZQDateSlot baselineSlot = baseline.get_start_end();
    const double keptPriority = priority.get_priority();
    const ZQDuration totalDuration = due.get_duration_calc();
    const ZQDate startAfter = due.get_start_after();
    const ZQDate dueDate = due.get_due();
    const ZQDateSlot timeSlot = get_time().get_calc_time_slot();

    ZQDateSet& sessions = get_spent().edit_sessions();
    sessions.set_keep_duration(true);
    while (child_count() > 0) {
        // Slot 0 each time, as a deletion moves the next child up. Sessions and text are taken
        // over before delete_object, after which the child is not touched again.
        ZuvorEntry* child = get_child(0);
        const int before = child_count();
        if (!child)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Entry %d has an empty child slot.", id());
        sessions.add_set(child->get_spent().get_sessions());
        if (!child->text().empty())
            set_text(text() + FoldSeparator + child->text());
        ZQ_CHECK(database.delete_object(child->id(), std::string()));
        // The store takes the child out of this entry; one that stays would
        // be folded again and again.
        if (child_count() >= before)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Entry %d kept a deleted child.", id());
    }

    priority.set_priority(keptPriority);
    // What goes back depends on the kind: events and journals get their time slot, tasks their
    // duration, start and due date. Other kinds get only the priority and baseline, which are
    // restored for all.
    const char kind = kind_letter();
    if (kind == ZQKindEvent || kind == ZQKindJournal)
        get_time().set_time_slot(timeSlot);
    if (kind == ZQKindTask) {
        due.set_duration(totalDuration);
        due.set_start_after(startAfter);
        due.set_due(dueDate);
    }
    baseline.set_duration(baselineHours);
    baseline.set_start_end(baselineSlot);
    mark_modified(ZQ_HERE, true);
    notify_database();
    return ZQErrC_ok;
}

int ZuvorEntry::clear_spent_tree()
{
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->clear_spent_tree());
    // Stamped, or the emptied sessions would never reach the journal.
    if (get_spent().get_sessions().count() > 0) {
        get_spent().edit_sessions().clear();
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

int ZuvorEntry::delete_sub_item(int itemId)
{
    const int kind = itemId > 0 ? zuvor_sub_item_kind(itemId) : 0;
    const int index = zuvor_sub_item_index(itemId);
    ZQDateSet* set = nullptr;
    if (kind == PlannedKind)
        set = &get_plan().edit_planned();
    else if (kind == RecordedKind)
        set = &get_spent().edit_sessions();
    // With three sessions, indexes 0 to 2 pass. Sessions behind the removed one move down, so item
    // ids worked out earlier may then point at a different session.
    if (set && index >= 0 && index < set->count())
        ZQ_CHECK(set->remove_at(index));
    mark_modified(ZQ_HERE, true);
    reset_plan(true);
    return ZQErrC_ok;
}

// Each child comes directly before its own descendants: children 5 and 9, with 7 below 5, give 5,
// 7, 9, or 5, 9 when not recursive. The entry's own id is left out.
std::vector<int> ZuvorEntry::descendant_ids(bool recursive) const
{
    std::vector<int> ids;
    for (int i = 0; i < child_count(); ++i) {
        const ZuvorEntry* child = get_child(i);
        if (!child)
            continue;
        ids.push_back(child->id());
        if (recursive) {
            const std::vector<int> below = child->descendant_ids(true);
            ids.insert(ids.end(), below.begin(), below.end());
        }
    }
    return ids;
}

} // namespace ZQTarvel

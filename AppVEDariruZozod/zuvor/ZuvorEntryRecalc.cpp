// The entry recalculation: numbered passes over the entry tree that rebuild
// every value the user does not enter, and the taking over of the results of
// a recalculation that ran on a copy in the background.
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryDuePass.h"
#include "AppVEDariruZozod/zuvor/EntryEndPass.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"

#include <atomic>
#include <functional>
#include <vector>

namespace ZQTarvel {

namespace {

// Both threads run recalculations; each run takes its own number.
std::atomic<int> g_generation{0};

// Dependency chains are user data: past this depth an entry is judged by
// what is known of it so far.
const int MaxDependDepth = 10000;

// Neither end of time nor start of time (nor unset): a date a span may use.
bool usable(const ZQDate& date)
{
    return date.is_valid() && !date.is_start_of_time();
}

// Each entry is worked out once in a recalculation, depth first along the
// lists, without recursion (chains are user data): an entry is set to zero
// before what it waits for is looked at, so a cycle back to it finds it
// worked out.
void work_out_active(ZuvorEntry& entry, ZQDatabase& database)
{
    struct Frame
    {
        ZuvorEntry* entry;
        std::size_t next;
        int depth;
        // Whether the entry at next has just been worked out.
        bool back;
    };
    std::vector<Frame> stack;
    entry.get_depend().set_active_depends(0);
    stack.push_back(Frame{&entry, 0, 0, false});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::vector<int>& list = f.entry->get_depend().get_full_depend();
        if (f.next >= list.size()) {
            stack.pop_back();
            continue;
        }
        ZuvorEntry* other = zuvor_held_entry(database, list[f.next]);
        if (!other) {
            ++f.next;
            continue;
        }
        if (!f.back && other->get_depend().get_active_depends() == -1 && f.depth < MaxDependDepth) {
            f.back = true;
            other->get_depend().set_active_depends(0);
            const int depth = f.depth + 1;
            stack.push_back(Frame{other, 0, depth, false});
            continue;
        }
        f.back = false;
        if (other->is_startable() || other->get_depend().get_active_depends() > 0) {
            f.entry->get_depend().set_active_depends(1);
            stack.pop_back();
            continue;
        }
        ++f.next;
    }
}

} // namespace

[[nodiscard]] int zuvor_recalc_generation()
{
    return g_generation.load();
}

int zuvor_next_recalc_generation()
{
    return g_generation.fetch_add(1);
}

int zuvor_entry_recalculate_all(ZQDatabase& database)
{
    const int generation = zuvor_next_recalc_generation();
    // One moment for the whole run: every entry is judged against the same now.
    const ZQDateNowScope heldNow;
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots)
        return ZQErrC_ok;
    std::vector<int> all(static_cast<std::size_t>(roots->count()));
    for (int i = 0; i < roots->count(); ++i)
        all[static_cast<std::size_t>(i)] = i;
    return zuvor_entry_recalculate_roots(database, all, generation, std::function<void(int)>());
}

int zuvor_entry_recalculate_roots(ZQDatabase& database, const std::vector<int>& positions, int generation,
                                  const std::function<void(int)>& afterPass3)
{
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots)
        return ZQErrC_ok;
    // Every pass runs over all the listed roots before the next; a failing
    // root does not keep the others from their passes.
    const EntryEndPass::Apart endsApart;
    for (int pass = 0; pass <= 5; ++pass) {
        // Dates along the dependencies cross the subtrees: one pass over all.
        if (pass == 2) {
            (void)EntryDuePass::run_roots(database, positions);
            continue;
        }
        for (int i : positions) {
            if (i < 0 || i >= roots->count())
                continue;
            if (ZuvorEntry* root = roots->get(i))
                (void)root->recalculate(pass, database, generation);
            if (pass == 3 && afterPass3)
                afterPass3(i);
        }
        // Calculated ends along the dependencies cross them too.
        if (pass == 4)
            EntryEndPass::run_roots(database, positions, {}, nullptr, nullptr);
    }
    return ZQErrC_ok;
}

int ZuvorEntry::recalculate(int pass, ZQDatabase& database, int generation)
{
    // The leaves of the subtree push their dates, in the walk's order.
    if (pass == 2)
        return push_dependency_dates(database);
    const bool walk = pass < 0;
    if (pass == 1 || walk) {
        // The repeat step moves only entries whose rule repeats.
        if (repeat().is_repeating())
            ZQ_CHECK(get_repeat().advance(get_due(), get_command()));
        if (needs_recalculate())
            ZQ_CHECK(get_command().parse());
        ZQ_CHECK(inherit_from_parent(database));
        get_depend().set_active_depends(-1);
        clear_reverse_tags();
    }
    if (pass == 4) {
        ZQ_CHECK(update_active_dependencies(database));
        ZQ_CHECK(get_priority().propagate(database));
    }

    // Passes 0 and 4 read little of most entries.
    const bool wide = pass != 0 && pass != 4;
    for (int i = 0; i < child_count(); ++i) {
        prefetch_children_after(i, wide);
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->recalculate(pass, database, generation));
    }

    // The subtree's ends, pushed as its walk would push them, unless the
    // caller pushes those of every subtree at once.
    if (pass == 4 && !parent_entry() && !EntryEndPass::Apart::active())
        EntryEndPass::run(database, {{this, 0}}, true, {}, nullptr, nullptr);
    if (pass == 0)
        ZQ_CHECK(check_needs_recalculation(generation));
    if (pass == 3 || walk) {
        const bool full = needs_recalculate();
        set_calc_entry_type(calc_entry_type());
        ZQ_CHECK(repeat().set_config(this));
        EntryDue& due = get_due();
        ZQ_CHECK(due.calc_start_from_children());
        ZQ_CHECK(due.calc_due());
        ZQ_CHECK(get_spent().compute_time_spent(full));
        ZQ_CHECK(due.calc_auto_progress(full));
        ZQ_CHECK(get_time().recalculate());
        ZQ_CHECK(due.calc_progress(full));
        get_plan().update_is_planned(full);
    }
    if (pass == 5 || walk) {
        get_plan().update_likely_overdue();
        ZQ_CHECK(get_priority().finish_priority(database));
        ZQ_CHECK(get_properties().update_alerts());
        ZQ_CHECK(roll_up_baseline());
        ZQ_CHECK(rebuild_tags(database));
        ZQ_CHECK(update_plan_start());
        set_needs_recalculate(false);
        set_last_recalculate(last_update());
    }
    return ZQErrC_ok;
}

int ZuvorEntry::check_needs_recalculation(int generation)
{
    if (needs_recalculate())
        return ZQErrC_ok;
    bool need = id() % 10 == generation % 10;
    need = need || last_update() > last_recalculate();
    need = need || ((kinds_are(ZQKindTask) || kinds_are(ZQKindEvent)) && !is_complete());
    if (!need && is_complete() && repeat().is_repeating()) {
        const ZQDate& end = repeat().end();
        if (kinds_are(ZQKindTask))
            need = !end.is_valid() || due_pair().calc < end;
        else if (kinds_are(ZQKindEvent))
            need = !end.is_valid() || time_pair().calc.end() < end;
    }
    for (int i = 0; !need && i < child_count(); ++i) {
        const ZuvorEntry* child = get_child(i);
        need = child && child->needs_recalculate();
    }
    if (need)
        set_needs_recalculate(true);
    return ZQErrC_ok;
}

int ZuvorEntry::push_dependency_dates(ZQDatabase& database)
{
    std::vector<std::pair<ZuvorEntry*, std::int64_t>> leaves;
    EntryDuePass::collect_subtree(*this, 0, leaves);
    // Most subtrees have no dependencies either way.
    if (leaves.empty())
        return ZQErrC_ok;
    std::vector<EntryDuePass::Node> nodes;
    EntryDuePass::run(database, leaves, [](ZuvorEntry& e, EntryDuePass::Inputs& in) {
        in = EntryDuePass::inputs_of(e);
        return true;
    }, nodes);
    for (const EntryDuePass::Node& node : nodes)
        EntryDuePass::write(node);
    return ZQErrC_ok;
}

int ZuvorEntry::inherit_from_parent(ZQDatabase& database)
{
    const ZuvorEntry* parent = parent_entry();
    ZQ_CHECK(get_due().init_from_parent(parent, &database, parent ? parent->id() : id()));
    EntryProperties& props = get_properties();
    ZQ_CHECK(props.inherit_resource_id(parent ? parent->get_properties().get_resource_id()
                                              : props.get_resource_id_orig()));
    ZQ_CHECK(props.inherit_time_type_id(parent ? parent->get_properties().get_time_type_id()
                                               : props.get_time_type_id_orig()));
    get_priority().reset_priority();
    return ZQErrC_ok;
}

int ZuvorEntry::update_active_dependencies(ZQDatabase& database)
{
    work_out_active(*this, database);
    return ZQErrC_ok;
}

int ZuvorEntry::roll_up_baseline()
{
    ZQDuration total;
    ZQDateSlot span = ZQDateSlot::END_OF_TIME;
    if (child_count() > 0) {
        bool anyWithout = false;
        bool openStart = false;
        ZQDate earliest = ZQDate::END_OF_TIME;
        ZQDate latest = ZQDate::END_OF_TIME;
        for (int i = 0; i < child_count(); ++i) {
            const ZuvorEntry* child = get_child(i);
            if (!child)
                continue;
            const EntryBaseline& b = child->get_baseline();
            if (b.get_duration() == ZQDuration::ZERO)
                anyWithout = true;
            total += b.get_duration();
            const ZQDate& start = b.get_start_end().start();
            const ZQDate& end = b.get_start_end().end();
            if (!usable(start))
                openStart = true;
            else if (!usable(earliest) || start < earliest)
                earliest = start;
            if (usable(end) && (!usable(latest) || end > latest))
                latest = end;
        }
        if (anyWithout)
            total = ZQDuration::ZERO;
        if (!openStart)
            span = ZQDateSlot(earliest, latest, true);
    }
    EntryBaseline& baseline = get_baseline();
    const int status = baseline.apply_auto_baseline(get_due().get_duration_calc(), time_pair().calc);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status != ZQErrC_ok)
        mark_modified(ZQ_HERE, true);
    ZQ_CHECK(baseline.evaluate(get_spent().get_time_spent(), get_due().get_total_remaining(),
                               time_pair().calc.end(), total, span));
    return ZQErrC_ok;
}

int ZuvorEntry::update_plan_start()
{
    ZQDate start = ZQDate::END_OF_TIME;
    if (get_entry_type() == ZQKindEvent) {
        start = time_pair().calc.start();
    } else {
        const ZQDate planned = get_plan().get_planned().first_start();
        const ZQDate predicted = get_plan().get_predicted().first_start();
        if (usable(planned))
            start = usable(predicted) && predicted < planned ? predicted : planned;
        else if (usable(predicted))
            start = predicted;
    }
    set_plan_start(start);
    return ZQErrC_ok;
}

int ZuvorEntry::take_results(ZQDatabase& results, std::int64_t stamp, ZuvorEntry* twin,
                             std::vector<ZuvorEntry*>* changed, bool* relinked)
{
    const bool unchanged = last_update() <= stamp;
    ZuvorEntry* found = twin && twin->id() == id() ? twin : nullptr;
    if (unchanged) {
        if (!found)
            found = zuvor_held_entry(results, id());
        if (found && changed) {
            const EntryDepend& mine = get_depend();
            const EntryDepend& theirs = found->get_depend();
            const bool links = mine.get_full_depend() != theirs.get_full_depend() ||
                               mine.get_depend_on_this() != theirs.get_depend_on_this();
            if (links && relinked)
                *relinked = true;
            const ZQDateRepeat& rule = repeat();
            const ZQDateRepeat& other = found->repeat();
            if (links || !get_plan().same_prediction(found->get_plan()) || rule.state() != other.state() ||
                rule.cached_slots() != other.cached_slots() || rule.cached_back_slots() != other.cached_back_slots())
                changed->push_back(this);
        } else if (changed) {
            changed->push_back(this);
        }
        if (found) {
            get_plan().take_prediction(&found->get_plan());
            repeat().copy_slots(found->repeat());
            get_depend().copy_calculated(found->get_depend());
        } else {
            get_plan().take_prediction(nullptr);
        }
    }
    for (int i = 0; i < child_count(); ++i) {
        ZuvorEntry* childTwin = found && i < found->child_count() ? found->get_child(i) : nullptr;
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->take_results(results, stamp, childTwin, changed, relinked));
    }
    if (unchanged)
        ZQ_CHECK(update_plan_start());
    return ZQErrC_ok;
}

} // namespace ZQTarvel

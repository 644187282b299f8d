#include "AppVEDariruZozod/zuvor/EntryPriority.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriorityOrders.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ZQTarvel {

namespace {

// What prerequisites get on top of the task that waits on them.
const double PrerequisiteLift = 0.000001;

// The database's top-level entries, in their stored order.
std::vector<ZuvorEntry*> top_entries(const ZQDatabase& database)
{
    std::vector<ZuvorEntry*> top;
    if (const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database))
        for (int i = 0; i < roots->count(); ++i)
            if (ZuvorEntry* entry = roots->get(i))
                top.push_back(entry);
    return top;
}

std::vector<ZuvorEntry*> children_of(const ZuvorEntry& entry)
{
    std::vector<ZuvorEntry*> list;
    for (int i = 0; i < entry.child_count(); ++i)
        if (ZuvorEntry* child = entry.get_child(i))
            list.push_back(child);
    return list;
}

// Pushing along dependencies only ever raises values, so it ends; the
// bound keeps a damaged list from running away.
thread_local int t_pushDepth = 0;

// Whether the date lies at or before the latest due date the zuvor recorded for the resource.
bool before_resource_date(const ZuvorEntry& entry, int resourceId, const ZQDate& date)
{
    const Zuvor* zuvor = entry.zuvor();
    return zuvor && zuvor->before_resource_date(resourceId, date);
}

// Whether no entry of the list goes before an earlier one in the rank order,
// so that sorting would keep the list as it is. Each neighbour either ties
// exactly, by ascending id, or ranks clearly lower; a near tie (which the
// rank order judges by id) or a value that is not a number needs the sort.
bool in_rank_order(const std::vector<ZuvorEntry*>& list)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        const double earlier = list[i - 1]->get_priority().get_max_child_priority();
        const double later = list[i]->get_priority().get_max_child_priority();
        if (earlier == later) {
            if (list[i - 1]->id() > list[i]->id())
                return false;
        } else if (!(earlier > later) || std::fabs(earlier - later) < 1e-8) {
            return false;
        }
    }
    return true;
}
const int MaxPushDepth = 10000;

// The zuvor's kept offsets are told that the entry's may have moved.
void note_orders(const ZuvorEntry* entry)
{
    ZQDBStore* database = entry ? entry->database() : nullptr;
    if (!database)
        return;
    // Most databases of entries are zuvors: no search through the class tree.
    Zuvor* zuvor = typeid(*database) == typeid(Zuvor) ? static_cast<Zuvor*>(database) : dynamic_cast<Zuvor*>(database);
    if (zuvor)
        zuvor->priority_orders().note(*entry);
}

} // namespace

EntryPriority::EntryPriority()
    : m_nonDueEntryPriority(0.0), m_maxChildPriority(0.0), m_displayOrder(0), m_priorityOrder(0.0)
{
}

EntryPriority::~EntryPriority() {}

EntryPriority& EntryPriority::operator=(const EntryPriority& other)
{
    m_nonDueEntryPriority = other.m_nonDueEntryPriority;
    m_maxChildPriority = other.m_maxChildPriority;
    m_displayOrder = other.m_displayOrder;
    m_priorityOrder = other.m_priorityOrder;
    note_orders(get_parent());
    return *this;
}

void EntryPriority::clear()
{
    m_nonDueEntryPriority = 0.0;
    m_maxChildPriority = 0.0;
    m_displayOrder = 0;
    m_priorityOrder = 0.0;
    note_orders(get_parent());
}

void EntryPriority::set_priority_order(double order)
{
    m_priorityOrder = order;
    note_orders(get_parent());
}

// Files up to version 10 kept the entered priority here; from 11 the dated-entry base does.
int EntryPriority::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    if (version > 10)
        return ZQErrC_ok;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(entry->priority_pair().serialise(*entry, in, out, prefix, "pr", 0.0, true));
    return ZQErrC_ok;
}

std::ostream& EntryPriority::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryPriority", stream, indent);
    d.add_value("m_nonDueEntryPriority", m_nonDueEntryPriority);
    d.add_value("m_maxChildPriority", m_maxChildPriority);
    d.add_value("m_displayOrder", m_displayOrder);
    d.add_value("m_priorityOrder", m_priorityOrder);
    ZQDBObjectChild<ZuvorEntry>::dump(d.section("Base Class"), indent + 1);
    return stream;
}

double EntryPriority::get_priority() const
{
    return get_parent() ? get_parent()->priority_pair().calc : 0.0;
}

double EntryPriority::get_priority_orig() const
{
    return get_parent() ? get_parent()->priority_pair().orig : 0.0;
}

int EntryPriority::get_priority_source_id() const
{
    return get_parent() ? get_parent()->priority_pair().id : -1;
}

void EntryPriority::set_priority(double priority)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || priority == entry->priority_pair().orig)
        return;
    entry->priority_pair().set_both(priority);
    entry->notify_database();
    mark_modified(ZQ_HERE);
    note_orders(entry);
}

void EntryPriority::reset_priority()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return;
    entry->priority_pair().calc = -1e-12;
    // The passes walk a top-level entry's whole subtree: what they change of
    // its order inputs is told once, at its top.
    if (!entry->parent_entry())
        note_orders(entry);
}

int EntryPriority::propagate(ZQDatabase& database)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    const char kind = entry->kind_letter();
    if (kind == ZQKindTask || kind == ZQKindEvent) {
        double value = entry->is_complete() ? CompletePriority : entry->priority_pair().orig;
        int source = entry->id();
        const ZuvorEntry* parent = entry->parent_entry();
        if (parent && parent->priority_pair().calc > value) {
            value = parent->priority_pair().calc;
            source = parent->id();
        }
        push_priority(value, database, source, true);
    } else {
        push_priority(NoOwnPriority, database, entry->priority_pair().id, true);
    }
    return ZQErrC_ok;
}

double EntryPriority::push_priority(double value, ZQDatabase& database, int sourceId, bool withOffset)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return 0.0;
    ZQCalcPair<double>& pair = entry->priority_pair();
    if (!(value > pair.calc + m_priorityOrder) || entry->is_complete() || t_pushDepth >= MaxPushDepth)
        return pair.calc;
    pair.calc = value;
    pair.id = sourceId;
    ++t_pushDepth;
    if (entry->child_count() > 0) {
        if (sourceId < 0)
            sourceId = entry->id();
        for (int i = entry->child_count() - 1; i >= 0; --i)
            if (ZuvorEntry* child = entry->get_child(i))
                child->get_priority().push_priority(pair.calc, database, sourceId, withOffset);
    } else {
        const std::vector<int>& prerequisites = entry->get_depend().get_full_depend();
        if (!prerequisites.empty()) {
            double lifted = pair.calc + PrerequisiteLift;
            if (withOffset)
                lifted += m_priorityOrder;
            if (sourceId < 0 || withOffset)
                sourceId = entry->id();
            for (auto it = prerequisites.rbegin(); it != prerequisites.rend(); ++it) {
                ZuvorEntry* target = zuvor_held_entry(database, *it);
                // The gate first: whether the target takes pushes is its own state.
                if (target && EntryPushGate::lets(EntryPushGate::Priority, *entry, *target, ZQDate(), lifted, sourceId,
                                                  t_pushDepth)) {
                    if (!target->is_complete())
                        target->get_priority().push_priority(lifted, database, sourceId, false);
                    EntryPushGate::taken();
                }
            }
        }
    }
    --t_pushDepth;
    return pair.calc;
}

double EntryPriority::push_priority_at(double value, ZQDatabase& database, int sourceId, bool withOffset, int depth)
{
    const int outer = t_pushDepth;
    t_pushDepth = depth;
    const double result = push_priority(value, database, sourceId, withOffset);
    t_pushDepth = outer;
    return result;
}

int EntryPriority::finish_priority(ZQDatabase& database)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQCalcPair<double>& pair = entry->priority_pair();
    pair.calc += m_priorityOrder;
    m_nonDueEntryPriority = pair.calc;

    const ZQDate now = date_now();
    const bool startable = entry->is_startable();
    const double base = startable ? 0.0 : -5.0;
    const ZQDate& due = entry->due_pair().calc;
    const ZQDate& slotStart = entry->time_pair().calc.start();
    const EntryPlan& plan = entry->get_plan();
    const EntrySpent& spent = entry->get_spent();
    const bool running = spent.is_running();
    const ZQDate& mustStart = plan.get_must_start();

    if (entry->is_complete())
        pair.calc = CompletePriority;
    else if (due.is_valid() && now >= due)
        pair.calc += base + 400.0;
    else if (entry->kind_letter() == ZQKindEvent && slotStart.is_valid() && slotStart < now && !running)
        pair.calc += base + 400.0;
    else if (mustStart.is_valid() && now >= mustStart && entry->child_count() == 0)
        pair.calc += base + 300.0;
    else if (EntryProperties::should_start(*entry, now))
        pair.calc += base + 200.0;
    else if (due.is_valid() && startable && before_resource_date(*entry, entry->person_pair().calc, due))
        pair.calc += base + 100.0;
    else if (!startable)
        pair.calc -= 100.0;

    for (int i = 0; i < entry->child_count(); ++i) {
        const ZuvorEntry* child = entry->get_child(i);
        if (child && child->priority_pair().calc > pair.calc) {
            pair.calc = child->priority_pair().calc;
            pair.id = child->id();
        }
    }
    (void)database;
    return ZQErrC_ok;
}

void EntryPriority::compute_max_child_priority()
{
    (void)update_max_child_priority();
    note_orders(get_parent());
}

// One walk: each entry's startable state is worked out once and handed to
// its parent, which is startable by the same rule when one child is.
bool EntryPriority::update_max_child_priority()
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return false;
    double highest = entry->priority_pair().orig;
    bool childStartable = false;
    const int children = entry->child_count();
    for (int i = 0; i < children; ++i) {
        entry->prefetch_children_after(i);
        ZuvorEntry* child = entry->get_child(i);
        if (child && child->get_priority().update_max_child_priority()) {
            childStartable = true;
            highest = std::max(highest, child->get_priority().m_maxChildPriority);
        }
    }
    bool startable;
    if (children > 0)
        startable = childStartable && !entry->is_complete() && entry->get_depend().get_active_depends() <= 0;
    else
        startable = entry->is_startable();
    m_maxChildPriority = startable ? highest : 0.0;
    m_startable = startable;
    return startable;
}

bool EntryPriority::rank_after(const ZuvorEntry& a, const ZuvorEntry& b)
{
    const double pa = a.get_priority().m_maxChildPriority;
    const double pb = b.get_priority().m_maxChildPriority;
    if (std::fabs(pa - pb) < 1e-8)
        return a.id() > b.id();
    return pa < pb;
}

double EntryPriority::assign_priority_order(double running, double step)
{
    return assign_offsets(running, step, false);
}

// Known: the maxima were just worked out for this subtree, and with them
// each entry's startable state.
double EntryPriority::assign_offsets(double running, double step, bool known, Moved* changed)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return running;
    std::vector<ZuvorEntry*> children = children_of(*entry);
    // Child lists mostly stand in rank order already.
    if (!in_rank_order(children))
        std::stable_sort(children.begin(), children.end(),
                         [](const ZuvorEntry* a, const ZuvorEntry* b) { return rank_after(*b, *a); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        running = (*it)->get_priority().assign_offsets(running, step, known, changed);
    if (known ? m_startable : entry->is_startable()) {
        if (changed && m_priorityOrder != running)
            changed->emplace_back(entry, m_priorityOrder);
        m_priorityOrder = running;
        running += step;
    }
    return running;
}

double EntryPriority::rank_step(int objectCount)
{
    double n = objectCount;
    double step = 0.1;
    while (n > 1.0) {
        n /= 10.0;
        step /= 10.0;
    }
    return step;
}

int EntryPriority::number_display_order(int sortOrder, int first)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return first;
    m_displayOrder = first++;
    // The children are sorted unnumbered, as after clearing the whole tree;
    // the walk numbers each of them after.
    std::vector<ZuvorEntry*> children;
    children.reserve(static_cast<std::size_t>(entry->child_count()));
    for (int i = 0; i < entry->child_count(); ++i) {
        entry->prefetch_children_after(i);
        if (ZuvorEntry* child = entry->get_child(i)) {
            child->get_priority().m_displayOrder = 0;
            children.push_back(child);
        }
    }
    zuvor_entry_sort_list(children, sortOrder);
    for (ZuvorEntry* child : children)
        first = child->get_priority().number_display_order(sortOrder, first);
    return first;
}

void EntryPriority::clear_display_order()
{
    m_displayOrder = 0;
    if (ZuvorEntry* entry = get_parent())
        for (int i = 0; i < entry->child_count(); ++i)
            if (ZuvorEntry* child = entry->get_child(i))
                child->get_priority().clear_display_order();
}

int EntryPriority::assign_priority_orders(ZQDatabase& database, Moved* changed)
{
    // Every entry's startable state against the same now.
    const ZQDateNowScope heldNow;
    std::vector<ZuvorEntry*> top = top_entries(database);
    const double step = rank_step(database.object_count());
    // The top level keeps its stored order; below it the rank order rules.
    // A subtree's maxima depend on that subtree alone: each is worked out
    // just before its offsets, while its entries are still in the cache.
    double running = 0.0;
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        running = work_out_top(**it, running, step, changed);
    if (Zuvor* zuvor = dynamic_cast<Zuvor*>(&database))
        zuvor->priority_orders().forget();
    return ZQErrC_ok;
}

double EntryPriority::assign_top_offsets(ZuvorEntry& top, double running, double step, Moved* changed)
{
    running = work_out_top(top, running, step, changed);
    note_orders(&top);
    return running;
}

double EntryPriority::work_out_top(ZuvorEntry& top, double running, double step, Moved* changed)
{
    (void)top.get_priority().update_max_child_priority();
    return top.get_priority().assign_offsets(running, step, true, changed);
}

int EntryPriority::number_display_orders(ZQDatabase& database, int sortOrder)
{
    const ZQDateNowScope heldNow;
    std::vector<ZuvorEntry*> top = top_entries(database);
    for (ZuvorEntry* entry : top)
        entry->get_priority().m_displayOrder = 0;
    zuvor_entry_sort_list(top, sortOrder);
    int number = 0;
    for (ZuvorEntry* entry : top)
        number = entry->get_priority().number_display_order(sortOrder, number);
    return ZQErrC_ok;
}

bool EntryPriority::number_display_orders_of(ZQDatabase& database, int sortOrder, const std::vector<char>& taken,
                                             const std::vector<int>& numbers)
{
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots || static_cast<std::size_t>(roots->count()) != taken.size() || numbers.size() != taken.size())
        return false;
    const ZQDateNowScope heldNow;
    struct Top {
        int number;
        ZuvorEntry* entry;
        bool marked;
    };
    std::vector<ZuvorEntry*> sorted;
    std::vector<Top> before;
    for (int i = 0; i < roots->count(); ++i)
        if (ZuvorEntry* entry = roots->get(i)) {
            const std::size_t at = static_cast<std::size_t>(i);
            if (!taken[at] && entry->get_priority().m_displayOrder != numbers[at])
                return false;
            sorted.push_back(entry);
            before.push_back({numbers[at], entry, taken[at] != 0});
        }
    // The top level as the whole numbering sorts it, against its numbers.
    std::sort(before.begin(), before.end(), [](const Top& a, const Top& b) { return a.number < b.number; });
    for (ZuvorEntry* entry : sorted)
        entry->get_priority().m_displayOrder = 0;
    zuvor_entry_sort_list(sorted, sortOrder);
    for (const Top& kept : before)
        kept.entry->get_priority().m_displayOrder = kept.number;
    // The shape is the last numbering's: each subtree keeps its count, so
    // the next top's number is where a renumbered one must end.
    int next = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != before[i].entry || before[i].number != next)
            return false;
        const int end = i + 1 < sorted.size() ? before[i + 1].number : -1;
        if (before[i].marked) {
            next = sorted[i]->get_priority().number_display_order(sortOrder, next);
            if (end >= 0 && next != end)
                return false;
        } else {
            next = end;
        }
    }
    return true;
}

} // namespace ZQTarvel

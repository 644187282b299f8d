// The orders of entry lists. Each comparator answers whether a goes after b;
// the pointer array's sort is stable only for pairs that compare unequal
// both ways, so ties that answer "after" both ways end up reversed.
#include "zuvor/ZuvorEntry.h"

#include "date/ZQDateSlot.h"
#include "zuvor/EntryDue.h"
#include "zuvor/EntryPriority.h"
#include "zuvor/EntryTime.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace ZQTarvel {

namespace {

const ZQDate& calc_start(const ZuvorEntry* e) { return e->get_time().get_calc_time_slot().start(); }
const ZQDate& calc_end(const ZuvorEntry* e) { return e->get_time().get_calc_time_slot().end(); }
double priority(const ZuvorEntry* e) { return e->get_priority().get_priority(); }

// Byte codes, case kept; a text that begins a longer one comes first.
int compare_summary(const ZuvorEntry* a, const ZuvorEntry* b)
{
    return a->summary().compare(b->summary());
}

bool not_a_number(double a, double b) { return std::isnan(a) || std::isnan(b); }

// The default order given the kinds and, for two tasks, the priorities
// already read; the rest is read only where those tie.
int order_default(ZuvorEntry* a, ZuvorEntry* b, char kindA, char kindB, double pa, double pb)
{
    if (kindA != kindB) {
        // Appointments, tasks, addresses, people, places, journal entries, then the rest.
        for (const char* k = "ATDPLJ"; *k; ++k) {
            if (*k == kindA)
                return 0;
            if (*k == kindB)
                return 1;
        }
        return 0;
    }
    switch (kindA) {
    case 'A': {
        const bool doneA = a->is_complete();
        const bool doneB = b->is_complete();
        if (doneA != doneB)
            return doneA ? 1 : 0;
        return calc_start(a) < calc_start(b) ? 0 : 1;
    }
    case 'T': {
        if (not_a_number(pa, pb) || pa < pb)
            return 1;
        if (pa > pb)
            return 0;
        if (b->is_complete())
            return calc_end(a) < calc_end(b) ? 1 : 0;
        if (b->is_startable()) {
            const ZQDate dueA = a->get_due().get_due();
            const ZQDate dueB = b->get_due().get_due();
            if (dueA == dueB)
                return a->id() > b->id() ? 1 : 0;
            return dueA < dueB ? 0 : 1;
        }
        return a->get_due().get_start_after() <= b->get_due().get_start_after() ? 0 : 1;
    }
    case 'J':
        return calc_start(a) < calc_start(b) ? 1 : 0;
    default:
        return compare_summary(b, a) < 0 ? 1 : 0;
    }
}

} // namespace

int zuvor_entry_order_default(ZuvorEntry* a, ZuvorEntry* b)
{
    const char kindA = a->get_entry_type();
    const char kindB = b->get_entry_type();
    const bool tasks = kindA == 'T' && kindB == 'T';
    return order_default(a, b, kindA, kindB, tasks ? priority(a) : 0.0, tasks ? priority(b) : 0.0);
}

int zuvor_entry_order_summary(ZuvorEntry* a, ZuvorEntry* b)
{
    return compare_summary(a, b) >= 0 ? 1 : 0;
}

int zuvor_entry_order_start(ZuvorEntry* a, ZuvorEntry* b)
{
    if (calc_start(a) == calc_start(b))
        return zuvor_entry_order_default(a, b);
    return calc_start(a) < calc_start(b) ? 0 : 1;
}

int zuvor_entry_order_display(ZuvorEntry* a, ZuvorEntry* b)
{
    const int da = a->get_priority().get_display_order();
    const int db = b->get_priority().get_display_order();
    if (da == db)
        return zuvor_entry_order_default(a, b);
    return da > db ? 1 : 0;
}

int zuvor_entry_order_due(ZuvorEntry* a, ZuvorEntry* b)
{
    const ZQDate dueA = a->get_due().get_due();
    const ZQDate dueB = b->get_due().get_due();
    if (dueA == dueB)
        return zuvor_entry_order_default(a, b);
    return dueA < dueB ? 0 : 1;
}

int zuvor_entry_order_priority(ZuvorEntry* a, ZuvorEntry* b)
{
    const double pa = priority(a);
    const double pb = priority(b);
    if (not_a_number(pa, pb) || pa != pb)
        return not_a_number(pa, pb) || pa < pb ? 1 : 0;
    return zuvor_entry_order_display(a, b);
}

int zuvor_entry_order_max_child_priority(ZuvorEntry* a, ZuvorEntry* b)
{
    const double ma = a->get_priority().get_max_child_priority();
    const double mb = b->get_priority().get_max_child_priority();
    if (std::fabs(ma - mb) < 1e-8)
        return a->id() >= b->id() ? 1 : 0;
    return ma > mb ? 0 : 1;
}

int zuvor_entry_order_plan_start(ZuvorEntry* a, ZuvorEntry* b)
{
    const ZQDate& sa = a->get_plan_start();
    const ZQDate& sb = b->get_plan_start();
    if (priority(a) > 300.0 || priority(b) > 300.0 || !sa.is_valid() || !sb.is_valid())
        return zuvor_entry_order_priority(a, b);
    return sa < sb ? 0 : 1;
}

int zuvor_entry_kind_rank(char kind)
{
    static const char* const kinds = "PDLOTAYNJRM";
    const char* at = kind ? std::strchr(kinds, kind) : nullptr;
    return at ? int(at - kinds) + 1 : 12;
}

int zuvor_entry_order_kind_group(ZuvorEntry* a, ZuvorEntry* b)
{
    if (a->kind_letter() == b->kind_letter())
        return compare_summary(a, b) >= 0 ? 1 : 0;
    return zuvor_entry_kind_rank(a->get_entry_type()) >= zuvor_entry_kind_rank(b->get_entry_type()) ? 1 : 0;
}

ZQPtrArray<ZuvorEntry>::Comparator zuvor_entry_order_for_code(int code)
{
    switch (code) {
    case 0: return &zuvor_entry_order_default;
    case 1: return &zuvor_entry_order_summary;
    case 2: return &zuvor_entry_order_start;
    case 3: return &zuvor_entry_order_display;
    case 4: return &zuvor_entry_order_due;
    case 5: return &zuvor_entry_order_priority;
    case 6: return &zuvor_entry_order_max_child_priority;
    default: return nullptr;
    }
}

int zuvor_entry_sort(ZQPtrArray<ZuvorEntry>& list, int code)
{
    ZQPtrArray<ZuvorEntry>::Comparator order = zuvor_entry_order_for_code(code);
    if (!order)
        return ZQErrC_ok;
    ZQ_CHECK(list.sort(order));
    return ZQErrC_ok;
}

void zuvor_entry_sort_list(std::vector<ZuvorEntry*>& list, int code)
{
    if (list.size() < 2)
        return;
    if (code != 0) {
        if (ZQPtrArray<ZuvorEntry>::Comparator order = zuvor_entry_order_for_code(code))
            zq_sort_as_insertion(list, 0, list.size(), order);
        return;
    }
    // The same merge over the same answers, with each entry's kind and
    // priority read once instead of at every comparison.
    struct Keyed {
        ZuvorEntry* entry;
        char kind;
        double priority;
    };
    std::vector<Keyed> keys;
    keys.reserve(list.size());
    for (ZuvorEntry* entry : list) {
        const char kind = entry->get_entry_type();
        keys.push_back(Keyed{entry, kind, kind == 'T' ? priority(entry) : 0.0});
    }
    std::vector<Keyed*> order;
    order.reserve(keys.size());
    for (Keyed& key : keys)
        order.push_back(&key);
    zq_sort_as_insertion(order, 0, order.size(), [](Keyed* a, Keyed* b) {
        return order_default(a->entry, b->entry, a->kind, b->kind, a->priority, b->priority);
    });
    for (std::size_t i = 0; i < order.size(); ++i)
        list[i] = order[i]->entry;
}

} // namespace ZQTarvel

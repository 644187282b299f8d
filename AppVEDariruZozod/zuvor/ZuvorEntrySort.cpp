// The orders of entry lists. Each comparator answers whether a goes after b;
// the pointer array's sort is stable only for pairs that compare unequal
// both ways, so ties that answer "after" both ways end up reversed.
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateSlot.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// What the default order reads of an entry beyond its kind and priority:
// from the entry when asked, or all read once for a sort of many.
struct LiveFacts
{
    ZuvorEntry* entry;
    char kind;
    double priority;
    bool complete() const { return entry->is_complete(); }
    bool startable() const { return entry->is_startable(); }
    ZQDate start() const { return calc_start(entry); }
    ZQDate end() const { return calc_end(entry); }
    ZQDate due() const { return entry->get_due().get_due(); }
    ZQDate start_after() const { return entry->get_due().get_start_after(); }
    int id() const { return entry->id(); }
    const std::string& summary() const { return entry->summary(); }
};

// A title's first 16 bytes as two numbers in byte order, zero-padded: where
// they differ they order the titles as the whole texts do, so that most
// comparisons of a sort by title stay off the entries.
struct TitleKey
{
    void read(const std::string& title)
    {
        text = &title;
        for (int part = 0; part < 2; ++part) {
            std::uint64_t bytes = 0;
            for (std::size_t i = 0; i < 8; ++i) {
                const std::size_t at = static_cast<std::size_t>(part) * 8 + i;
                const unsigned char c = at < title.size() ? static_cast<unsigned char>(title[at]) : 0;
                bytes = bytes << 8 | c;
            }
            head[part] = bytes;
        }
    }
    int compare(const TitleKey& o) const
    {
        for (int part = 0; part < 2; ++part)
            if (head[part] != o.head[part])
                return head[part] < o.head[part] ? -1 : 1;
        return text->compare(*o.text);
    }

    std::uint64_t head[2] = {0, 0};
    const std::string* text = nullptr;
};

int compare_titles(const std::string& a, const std::string& b) { return a.compare(b); }
int compare_titles(const TitleKey& a, const TitleKey& b) { return a.compare(b); }

// What the default and display orders read of an entry, read once for a sort
// of many.
struct KeptFacts
{
    // Only what the order asks of the entry's kind.
    explicit KeptFacts(ZuvorEntry* e)
        : entry(e), display(e->get_priority().get_display_order()), number(e->id()), kind(e->get_entry_type()),
          isTask(kind == ZQKindTask), isComplete((isTask || kind == ZQKindEvent) && e->is_complete()),
          isStartable(isTask && e->is_startable()), priority(isTask ? ZQTarvel::priority(e) : 0.0),
          startDate(kind == ZQKindEvent || kind == ZQKindJournal ? calc_start(e) : ZQDate()),
          endDate(isTask ? calc_end(e) : ZQDate()), dueDate(isTask ? e->get_due().get_due() : ZQDate()),
          startAfter(isTask ? e->get_due().get_start_after() : ZQDate())
    {
        if (!isTask && kind != ZQKindEvent && kind != ZQKindJournal)
            title.read(e->summary());
    }
    bool complete() const { return isComplete; }
    bool startable() const { return isStartable; }
    const ZQDate& start() const { return startDate; }
    const ZQDate& end() const { return endDate; }
    const ZQDate& due() const { return dueDate; }
    const ZQDate& start_after() const { return startAfter; }
    int id() const { return number; }
    const TitleKey& summary() const { return title; }

    ZuvorEntry* entry;
    int display;
    int number;
    char kind;
    bool isTask;
    bool isComplete;
    bool isStartable;
    double priority;
    ZQDate startDate;
    ZQDate endDate;
    ZQDate dueDate;
    ZQDate startAfter;
    TitleKey title;
};

// The default order; for two tasks the priorities are given (0 otherwise).
template <class Facts>
[[nodiscard]] int order_default(const Facts& a, const Facts& b)
{
    if (a.kind != b.kind) {
        // Appointments, tasks, addresses, people, places, journal entries, then the rest.
        for (const char* k = "ATDPLJ"; *k; ++k) {
            if (*k == a.kind)
                return 0;
            if (*k == b.kind)
                return 1;
        }
        return 0;
    }
    switch (a.kind) {
    case ZQKindEvent: {
        const bool doneA = a.complete();
        const bool doneB = b.complete();
        if (doneA != doneB)
            return doneA ? 1 : 0;
        return a.start() < b.start() ? 0 : 1;
    }
    case ZQKindTask: {
        if (not_a_number(a.priority, b.priority) || a.priority < b.priority)
            return 1;
        if (a.priority > b.priority)
            return 0;
        if (b.complete())
            return a.end() < b.end() ? 1 : 0;
        if (b.startable()) {
            const ZQDate dueA = a.due();
            const ZQDate dueB = b.due();
            if (dueA == dueB)
                return a.id() > b.id() ? 1 : 0;
            return dueA < dueB ? 0 : 1;
        }
        return a.start_after() <= b.start_after() ? 0 : 1;
    }
    case ZQKindJournal:
        return a.start() < b.start() ? 1 : 0;
    default:
        return compare_titles(b.summary(), a.summary()) < 0 ? 1 : 0;
    }
}

[[nodiscard]] int order_display(const KeptFacts& a, const KeptFacts& b)
{
    if (a.display == b.display)
        return order_default(a, b);
    return a.display > b.display ? 1 : 0;
}

// The same merge over the same answers, each entry read once instead of at
// every comparison.
void sort_by_facts(std::vector<ZuvorEntry*>& list, int (*after)(const KeptFacts&, const KeptFacts&))
{
    std::vector<KeptFacts> facts;
    facts.reserve(list.size());
    for (ZuvorEntry* entry : list)
        facts.emplace_back(entry);
    std::vector<KeptFacts*> order;
    order.reserve(facts.size());
    for (KeptFacts& f : facts)
        order.push_back(&f);
    zq_sort_as_insertion(order, 0, order.size(), [after](KeptFacts* a, KeptFacts* b) { return after(*a, *b); });
    for (std::size_t i = 0; i < order.size(); ++i)
        list[i] = order[i]->entry;
}

} // namespace

[[nodiscard]] int zuvor_entry_order_default(ZuvorEntry* a, ZuvorEntry* b)
{
    const char kindA = a->get_entry_type();
    const char kindB = b->get_entry_type();
    const bool tasks = kindA == ZQKindTask && kindB == ZQKindTask;
    return order_default(LiveFacts{a, kindA, tasks ? priority(a) : 0.0},
                         LiveFacts{b, kindB, tasks ? priority(b) : 0.0});
}

int zuvor_entry_order_summary(ZuvorEntry* a, ZuvorEntry* b)
{
    return compare_summary(a, b) >= 0 ? 1 : 0;
}

[[nodiscard]] int zuvor_entry_order_start(ZuvorEntry* a, ZuvorEntry* b)
{
    if (calc_start(a) == calc_start(b))
        return zuvor_entry_order_default(a, b);
    return calc_start(a) < calc_start(b) ? 0 : 1;
}

[[nodiscard]] int zuvor_entry_order_display(ZuvorEntry* a, ZuvorEntry* b)
{
    const int da = a->get_priority().get_display_order();
    const int db = b->get_priority().get_display_order();
    if (da == db)
        return zuvor_entry_order_default(a, b);
    return da > db ? 1 : 0;
}

[[nodiscard]] int zuvor_entry_order_due(ZuvorEntry* a, ZuvorEntry* b)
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

[[nodiscard]] int zuvor_entry_sort(ZQPtrArray<ZuvorEntry>& list, int code)
{
    ZQPtrArray<ZuvorEntry>::Comparator order = zuvor_entry_order_for_code(code);
    if (!order)
        return ZQErrC_ok;
    // The display order of a whole level is asked at every refill of the
    // entry tree; an array that owns its entries keeps them in their slots.
    if ((code == 0 || code == 3) && !list.manage_deletion() && list.count() > 1) {
        std::vector<ZuvorEntry*> entries;
        entries.reserve(static_cast<std::size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i)
            entries.push_back(list.get(i));
        if (std::find(entries.begin(), entries.end(), nullptr) != entries.end())
            return list.sort(order);
        zuvor_entry_sort_list(entries, code);
        for (int i = 0; i < list.count(); ++i)
            ZQ_CHECK(list.replace_at(i, entries[static_cast<std::size_t>(i)]));
        return ZQErrC_ok;
    }
    ZQ_CHECK(list.sort(order));
    return ZQErrC_ok;
}

void zuvor_entry_sort_list(std::vector<ZuvorEntry*>& list, int code)
{
    if (list.size() < 2)
        return;
    if (code == 0) {
        sort_by_facts(list, [](const KeptFacts& a, const KeptFacts& b) { return order_default(a, b); });
        return;
    }
    if (code == 3) {
        sort_by_facts(list, &order_display);
        return;
    }
    if (ZQPtrArray<ZuvorEntry>::Comparator order = zuvor_entry_order_for_code(code))
        zq_sort_as_insertion(list, 0, list.size(), order);
}

} // namespace ZQTarvel

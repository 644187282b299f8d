#pragma once
// The entry's priority bookkeeping: the value the planning engine orders by,
// the highest priority among the startable descendants, the display order
// and the rank offset. The priority itself is the dated-entry base's pair.
#include "LibDatabase/db/ZQDBObjectChild.h"

#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryPriority : public ZQDBObjectChild<ZuvorEntry>
{
public:
    // The value a complete entry ends with, and what other kinds offer.
    static constexpr double CompletePriority = -200.0;
    static constexpr double NoOwnPriority = -300.0;

    EntryPriority();
    ~EntryPriority() override;
    EntryPriority& operator=(const EntryPriority& other);

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void clear();
    int replace_id(int oldId, int newId) { return 0; }

    double get_priority() const;
    double get_priority_orig() const;
    int get_priority_source_id() const;
    double get_non_due_priority() const { return m_nonDueEntryPriority; }
    double get_max_child_priority() const { return m_maxChildPriority; }
    int get_display_order() const { return m_displayOrder; }
    double get_priority_order() const { return m_priorityOrder; }
    // Puts back an offset that assign_priority_orders moved.
    void set_priority_order(double order);
    // Both values become the entered one; an unchanged value stamps nothing.
    void set_priority(double priority);

    // The recalculation's phases: the calculated value just below zero, then
    // seeded and passed down and along dependencies, then finished with the
    // rank offset, the state bonus and the children's highest value.
    void reset_priority();
    [[nodiscard]] int propagate(ZQDatabase& database);
    double push_priority(double value, ZQDatabase& database, int sourceId, bool withOffset);
    [[nodiscard]] int finish_priority(ZQDatabase& database);

    // Subtree walks for the ordering before a recalculation.
    void compute_max_child_priority();
    // The rank offsets of the subtree, its children from the last in rank
    // order, each before its parent: the running value afterwards.
    double assign_priority_order(double running, double step);
    int number_display_order(int sortOrder, int first);
    void clear_display_order();

    // The rank step for a store of that many objects (the database counted):
    // the offsets of all entries stay below 0.1.
    static double rank_step(int objectCount);
    // Whether a goes after b in the rank order: the higher maximum child
    // priority first, nearly equal ones by id.
    static bool rank_after(const ZuvorEntry& a, const ZuvorEntry& b);
    // The whole database: maximum child priorities and rank offsets, and the
    // display order in the given sort order.
    // With a list, the entries whose offset changed are added to it, each
    // with the offset it had before. A zuvor's offsets kept for the next
    // working out (EntryPriorityOrders) are told of every change here.
    using Moved = std::vector<std::pair<ZuvorEntry*, double>>;
    static int assign_priority_orders(ZQDatabase& database, Moved* changed = nullptr);
    // One top-level entry's part of that, the top level walked from its
    // last entry: the offset the next one (the one before it) starts from.
    static double assign_top_offsets(ZuvorEntry& top, double running, double step, Moved* changed = nullptr);
    static int number_display_orders(ZQDatabase& database, int sortOrder);
    // The same numbering for the subtrees of the marked top-level entries
    // (by position), each from the number its top had in the last numbering
    // (numbers, by position: an object an undo or redo put in the place of
    // a top-level entry comes without it), the others keeping theirs: false,
    // the numbers then in no certain state, when the top level sorts
    // otherwise than the numbers say or they do not follow on as a
    // numbering of the whole tree left them.
    static bool number_display_orders_of(ZQDatabase& database, int sortOrder, const std::vector<char>& taken,
                                         const std::vector<int>& numbers);

private:
    friend class EntryPushGate;
    friend class EntryPriorityOrders;
    // assign_top_offsets without telling the zuvor's kept offsets of it.
    static double work_out_top(ZuvorEntry& top, double running, double step, Moved* changed);
    // A push as if made at that depth of a chain.
    double push_priority_at(double value, ZQDatabase& database, int sourceId, bool withOffset, int depth);
    // The maxima of the subtree; answers whether the entry is startable.
    bool update_max_child_priority();
    double assign_offsets(double running, double step, bool known, Moved* changed = nullptr);

    double m_nonDueEntryPriority;
    double m_maxChildPriority;
    int m_displayOrder;
    double m_priorityOrder;
    // The startable state the last working out of the maxima found.
    bool m_startable = false;
};

} // namespace ZQTarvel

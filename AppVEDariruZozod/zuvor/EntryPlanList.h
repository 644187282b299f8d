#pragma once
// The plans of a zuvor's entries that may hold planned sessions. A plan puts
// itself here as it takes sessions and as its entry is bound to the zuvor,
// and leaves as it goes or when the list finds it empty: whether any entry
// of the tree has planned sessions is asked of these plans alone, not of
// every entry.
#include <unordered_set>

namespace ZQTarvel {

class EntryPlan;
class Zuvor;

class EntryPlanList
{
public:
    EntryPlanList() = default;
    EntryPlanList(const EntryPlanList&) = delete;
    EntryPlanList& operator=(const EntryPlanList&) = delete;
    // The plans still listed forget the list.
    ~EntryPlanList();

    void add(EntryPlan& plan);
    void remove(EntryPlan& plan);
    // Whether an entry in the zuvor's tree, as a walk from its top-level
    // entries through the children finds them, has planned sessions. Plans
    // found without sessions leave the list.
    bool any_in_tree(const Zuvor& zuvor);
    int count() const { return static_cast<int>(m_plans.size()); }

private:
    std::unordered_set<EntryPlan*> m_plans;
};

} // namespace ZQTarvel

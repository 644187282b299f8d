#include "AppVEDariruZozod/zuvor/EntryPlanList.h"

#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

namespace {

// Each step up must be a place the walk from the top goes through: the
// entry in its parent's children, the last in the zuvor's top-level
// entries. An entry out of the tree may point to a parent long gone: each
// parent is found by its id.
bool in_tree(const Zuvor& zuvor, const ZuvorEntry& entry)
{
    const ZuvorEntry* node = &entry;
    // A cycle of parents never reaches the top: no chain is longer than the objects.
    for (int depth = 0; depth <= zuvor.object_count(); ++depth) {
        const int parentId = node->parent_id();
        if (parentId < 0)
            return false;
        if (parentId == zuvor.id())
            return zuvor.root_entries().lookup(node->id()) == node;
        const ZuvorEntry* parent = zuvor.find_entry(parentId);
        if (!parent || parent->children().lookup(node->id()) != node)
            return false;
        node = parent;
    }
    return false;
}

} // namespace

EntryPlanList::~EntryPlanList()
{
    for (EntryPlan* plan : m_plans)
        plan->m_list = nullptr;
}

void EntryPlanList::add(EntryPlan& plan)
{
    if (plan.m_list == this)
        return;
    if (plan.m_list)
        plan.m_list->remove(plan);
    m_plans.insert(&plan);
    plan.m_list = this;
}

void EntryPlanList::remove(EntryPlan& plan)
{
    if (plan.m_list != this)
        return;
    m_plans.erase(&plan);
    plan.m_list = nullptr;
}

bool EntryPlanList::any_in_tree(const Zuvor& zuvor)
{
    for (auto it = m_plans.begin(); it != m_plans.end();) {
        EntryPlan* plan = *it;
        if (plan->get_planned().count() == 0) {
            // Sessions come back only through a change that lists the plan again.
            plan->m_list = nullptr;
            it = m_plans.erase(it);
            continue;
        }
        if (const ZuvorEntry* entry = plan->get_parent())
            if (in_tree(zuvor, *entry))
                return true;
        ++it;
    }
    return false;
}

} // namespace ZQTarvel

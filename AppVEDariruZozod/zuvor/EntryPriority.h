#pragma once
// The entry's priority bookkeeping: the value the planning engine orders by,
// the highest priority among the startable descendants, the display order
// and the rank offset. The priority itself is the dated-entry base's pair.
#include "db/ZQDBObjectChild.h"

namespace ZQTarvel {

class ZuvorEntry;

class EntryPriority : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryPriority();
    ~EntryPriority() override;
    EntryPriority& operator=(const EntryPriority& other);

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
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
    // Both values become the entered one; an unchanged value stamps nothing.
    void set_priority(double priority);

private:
    double m_nonDueEntryPriority;
    double m_maxChildPriority;
    int m_displayOrder;
    double m_priorityOrder;
};

} // namespace ZQTarvel

#pragma once
// Applies the entry's repeat rule to the entry. It keeps no data of its own:
// the rule lives beside it in the entry. It reads the repeat keys of files
// written before the entry stored its rule itself.
#include "date/ZQDateSlot.h"
#include "db/ZQDBObjectChild.h"

#include <vector>

namespace ZQTarvel {

class ZuvorEntry;

class EntryRepeat : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryRepeat();
    ~EntryRepeat() override;

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The current occurrence: a task's start-after to due date, as they are;
    // any other kind's entered time slot.
    ZQDateSlot instance_slot() const;
    // The occurrences of the current one and after it within the span, from a
    // copy of the rule (the entry's caches stay as they are).
    int occurrences_in(const ZQDateSlot& span, std::vector<ZQDateSlot>& out) const;
};

} // namespace ZQTarvel

#pragma once
// The rules of the entry's time slot. It keeps no data of its own: it works
// on the dated-entry base's time pair (entered slot, calculated slot, the id
// of the entry the calculated slot came from).
#include "date/ZQDateSlot.h"
#include "db/ZQDBObjectChild.h"

namespace ZQTarvel {

class ZuvorEntry;

class EntryTime : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryTime();
    ~EntryTime() override;

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    const ZQDateSlot& get_time_slot() const;
    const ZQDateSlot& get_calc_time_slot() const;
    int get_calc_source_id() const;
    // An open end collapses onto the start; the calculated slot follows the
    // entered one until the next recalculation.
    void set_time_slot(const ZQDateSlot& slot);
};

} // namespace ZQTarvel

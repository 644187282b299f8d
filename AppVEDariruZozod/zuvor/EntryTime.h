#pragma once
// The rules of the entry's time slot. It keeps no data of its own: it works
// on the dated-entry base's time pair (entered slot, calculated slot, the id
// of the entry the calculated slot came from).
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBObjectChild.h"

#include <cstdint>
#include <string>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryTime : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryTime();
    ~EntryTime() override;

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    const ZQDateSlot& get_time_slot() const;
    const ZQDateSlot& get_calc_time_slot() const;
    int get_calc_source_id() const;
    // An open end collapses onto the start; the calculated slot follows the
    // entered one until the next recalculation.
    void set_time_slot(const ZQDateSlot& slot);

    // The entered ends as the user reads them; an open end reads as its start.
    std::string start_text() const;
    std::string end_text() const;

    // The calculated slot from the children's, the recorded, predicted and
    // planned sessions.
    int recalculate();
    // Raises the calculated ends of what depends on the entry and of its
    // parents to the date; stops where nothing is raised (unless forced).
    int push_end(const ZQDate& date, ZQDatabase* database, int sourceId, bool force);

    // Dependency chains longer than this are not followed further.
    static constexpr int MaxPushDepth = 10000;

private:
    friend class EntryPushGate;
    static std::uint64_t next_push_number();
    void push_end_at(const ZQDate& date, ZQDatabase* database, int sourceId, bool force, int depth,
                     std::uint64_t push);

    // The last push that passed through the entry (each push takes a new number).
    std::uint64_t m_lastPush = 0;
};

} // namespace ZQTarvel

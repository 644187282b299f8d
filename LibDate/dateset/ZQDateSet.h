#pragma once
// An ordered list of tagged time slots; overlapping or touching slots of one
// tag are kept joined. The planner takes its time out of these.
#include "LibDate/dateset/ZQDateSetEntry.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <cstdint>

namespace ZQTarvel {

class ZQDateSet : public ZQObject
{
public:
    ZQDateSet();
    ZQDateSet(const ZQDateSet& other);
    ZQDateSet& operator=(const ZQDateSet& other);
    ~ZQDateSet() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    bool operator==(const ZQDateSet& o) const;
    bool operator!=(const ZQDateSet& o) const { return !(*this == o); }

    // Back to the state of a new set; clear() empties only the entries.
    void reset();
    void clear();
    void set_keep_duration(bool keep) { m_keepDuration = keep; }
    // No bounds check: callers stay below count().
    ZQDateSetEntry* entry(int position) const { return m_slot.get(position); }
    int count() const { return m_slot.count(); }
    int bulk_count() const { return m_bulkSlot.count(); }
    [[nodiscard]] int remove_at(int position);

    void insert(const ZQDateSlot& slot, int tag);
    int insert_near(const ZQDateSlot& slot, int tag, int hint, bool binary);
    void add_bulk(const ZQDateSlot& slot, int tag);
    int commit_bulk();
    void add_set(const ZQDateSet& other);
    void absorb(ZQDateSet& other);
    void normalise(bool sort);

    bool contains(const ZQDate& date) const;
    bool overlaps(const ZQDateSlot& slot, int tag) const;
    ZQDuration time_within(const ZQDateSlot& slot, int tag) const;
    // Whether time_within would exceed the limit; stops adding once it does.
    bool holds_more_than(const ZQDateSlot& slot, int tag, const ZQDuration& limit) const;
    ZQDuration total_duration() const;
    ZQDate first_start() const;
    ZQDate last_end() const;
    ZQDate date_after(const ZQDate& from, const ZQDuration& duration) const;
    ZQDate date_reached(const ZQDuration& duration) const;
    ZQDate date_before(const ZQDate& to, const ZQDuration& duration) const;
    bool copy_within(const ZQDateSlot& slot, ZQDateSet& target) const;
    // A position for the date from a valid hint, by binary search or by a
    // walk: the hint when the date is at or before its end (its start going
    // back), the count when at or after the last end. With entries that
    // neither overlap nor touch the binary search answers the entry that
    // holds the date or the one after it, depending on its probes.
    int find_position(const ZQDate& date, int hint, bool binary) const;
    int find_position_back(const ZQDate& date, int hint, bool binary) const;

    // Moves up to wanted of this set's time into target: forward from `from`,
    // backward from `to`, or from the first entry; answers the time moved.
    ZQDuration take(ZQDateSet& target, const ZQDuration& wanted, const ZQDate& from, const ZQDate& to,
                    bool backward);
    void subtract(const ZQDateSlot& slot, int tag);
    void subtract_set(const ZQDateSet& other);

private:
    void copy_entries(const ZQDateSet& other);
    // First position whose entry goes after the given one, by binary search
    // or by a walk from a hint.
    int upper_position(const ZQDateSetEntry& e) const;
    int upper_position_from(const ZQDateSetEntry& e, int hint) const;
    // First position whose start is after the date.
    int first_starting_after(const ZQDate& date) const;
    // The time inside the slot; with a limit it stops adding once past it.
    ZQDuration time_in_slot(const ZQDateSlot& slot, int tag, const ZQDuration* limit) const;
    // Entries of different tags may overlap, so ends are not in order; every
    // entry lies within this many seconds of its start (INT64_MAX: unbounded).
    std::int64_t max_length() const;
    void note_length(const ZQDateSetEntry& e) const;
    void forget_lengths() const { m_maxLengthKnown = false; }
    // Cuts the entry at a position by a window: the overlap goes to target
    // (when given), the part after back into this set; an emptied entry is
    // deleted and one whose start moved is put back in order. Answers the
    // length moved; `stays` tells whether the position still holds the
    // entry that was cut.
    ZQDuration cut_entry(int position, const ZQDateSlot& window, ZQDateSet* target, bool& stays);
    void subtract_one(const ZQDateSlot& slot, int tag);

    ZQPtrArray<ZQDateSetEntry> m_slot;
    ZQPtrArray<ZQDateSetEntry> m_bulkSlot;
    bool m_keepDuration = false;
    mutable std::int64_t m_maxLength = 0;
    mutable bool m_maxLengthKnown = false;
};

} // namespace ZQTarvel

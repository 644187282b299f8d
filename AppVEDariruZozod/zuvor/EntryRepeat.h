#pragma once
// Applies the entry's repeat rule to the entry: moves it on to its current
// occurrence, reopens it after completion and closes it when the rule has
// ended, fills the rule's occurrence caches from the entry's dates, answers
// questions about the occurrences, and turns occurrences into entries of
// their own. It keeps no data of its own: the rule lives beside it in the
// entry. It reads the repeat keys of files written before the entry stored
// its rule itself.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBObjectChild.h"
#include "LibZuvor/zuvor/ZQSequence.h"

#include <vector>

namespace ZQTarvel {

class EntryCommand;
class EntryDue;
class ZQDatabase;
class ZuvorEntry;

class EntryRepeat : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryRepeat();
    ~EntryRepeat() override;

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The first step of every recalculation: a repeat that has begun moves the
    // entry onto its first cached occurrence; an ended one completes it; a
    // completed occurrence gives way to the next one (progress 0, commands
    // not run).
    [[nodiscard]] int advance(EntryDue& due, EntryCommand& command);
    // Fills the rule's caches from the entry's current dates (only when not
    // built yet, unless forced), inside the calling thread's occurrence window.
    [[nodiscard]] int build_slots(bool force, const ZQDateSlot& slot);
    // The current occurrence: a task's start-after to due date, as they are;
    // any other kind's entered time slot.
    ZQDateSlot instance_slot() const;
    void move_to(const ZQDate& start, const ZQDate& end);
    // The rule's next occurrence after the date, end of time when none comes
    // after it within the rule's end.
    ZQDate next_within_end(const ZQDate& date) const;
    // Whether an occurrence follows the current one within the rule's end
    // (always for a rule without end).
    bool has_later_occurrence() const;
    ZQDate last_completed(bool skip) const;
    ZQDuration interval() const;
    bool has_occurrence_in(const ZQDateSlot& span) const;
    // The occurrences of the current one and after it within the span, from a
    // copy of the rule (the entry's caches stay as they are).
    [[nodiscard]] int occurrences_in(const ZQDateSlot& span, std::vector<ZQDateSlot>& out) const;

    // Turns the occurrence on the day of date (the first one for a date that
    // is not valid) into an entry of its own beside this one; outId is that
    // entry (this one when it was the last occurrence), -1 when none.
    [[nodiscard]] int make_instance(ZQDatabase& zuvor, const ZQDate& date, int& outId);
    // count - 1 copies of the entry beside it; with UseRepeats on the
    // occurrences that follow (the entry stops repeating), each depending on
    // the one before with Depend, numbered with Number.
    [[nodiscard]] int create_sequence(ZQDatabase& zuvor, int count, ZQFlags<ZQSequence> sequence);

private:
    // Copies the entry with its live descendants under its parent entry,
    // moved to the slot when one is given; an instance's copy stops repeating.
    [[nodiscard]] int add_copy(ZQDatabase& zuvor, const ZQDateSlot* moveTo, bool instance, ZuvorEntry*& copy);
    // A rule change of the entry: stamped, and the plan made again.
    void rule_changed(const std::string& location);
};

} // namespace ZQTarvel

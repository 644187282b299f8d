#pragma once
// The entry's start-after date, due date, duration and progress. The values
// live in the dated-entry base's pairs; the aspect keeps the progress over
// all occurrences of a repeating entry and the auto-progress mode.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQProgress.h"
#include "LibDatabase/db/ZQDBObjectChild.h"

#include <cstdint>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryDue : public ZQDBObjectChild<ZuvorEntry>
{
public:
    // Auto-progress modes.
    enum { ManualProgress = 0, ProgressFromSpent = 1, ProgressFromRange = 2 };

    EntryDue();
    ~EntryDue() override;
    EntryDue& operator=(const EntryDue& other);

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void clear();
    int replace_id(int oldId, int newId) { return 0; }

    // The entered and the calculated values.
    ZQDate get_start_after_orig() const;
    ZQDate get_start_after() const;
    int get_start_after_source() const;
    ZQDate get_due_orig() const;
    ZQDate get_due() const;
    int get_due_source() const;
    double get_progress() const;
    double get_progress_calc() const;
    ZQDuration get_duration() const;
    ZQDuration get_duration_calc() const;
    ZQDuration get_remaining() const;
    ZQDuration get_remaining_calc() const;
    double get_total_progress() const { return m_totalDuration.percent(); }
    ZQDuration get_total_duration() const { return m_totalDuration.duration(); }
    ZQDuration get_total_remaining() const { return m_totalDuration.remaining(); }
    const ZQProgress& total_progress() const { return m_totalDuration; }
    // Puts back what a run of the passes that started again had worked out.
    void set_total_progress(const ZQProgress& total) { m_totalDuration = total; }
    int get_auto_progress() const { return m_autoProgress; }
    // The calculated remaining work of what the entry's leaves wait for
    // outside its subtree.
    ZQDuration get_depend_remaining(ZQDatabase& database) const;

    // Setters change the entered value; an unchanged value stamps nothing.
    void set_start_after(const ZQDate& date);
    void set_due(const ZQDate& date);
    void set_duration(const ZQDuration& duration);
    void set_progress(double percent);
    // Whether the progress was set after the change counter, even to the
    // value it had: a run in slices, which works it out too, tells an
    // edit's from its own by this.
    bool progress_set_since(std::int64_t counter) const { return m_progressSet > counter; }
    void set_auto_progress(int mode);
    // Both dates from a slot (the planning page): 0 start-after only, 1 due
    // only, 2 both, 3 neither, 4 and 5 the slot moved one length forwards or
    // backwards for the dates that are entered.
    void set_from_slot(const ZQDateSlot& slot, int mode);

    // Recalculation steps. Down the tree: the calculated dates start from the
    // entered ones, narrowed to the parent's window.
    [[nodiscard]] int init_from_parent(const ZuvorEntry* parent, ZQDatabase* database, int sourceId);
    // Up the tree: a parent's dates from its open children and its plan.
    int calc_start_from_children();
    int calc_due();
    [[nodiscard]] int calc_auto_progress(bool run);
    int calc_progress(bool run);
    // Along dependencies: an earlier due date backwards to what the entry
    // waits for, a later start-after forwards to what waits for it, each
    // entry reached handing on once (EntryDuePass). Each answers the
    // calculated date in force afterwards.
    ZQDate push_due(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId);
    ZQDate push_start(const ZQDate& date, bool recurse, ZQDatabase* database, int sourceId);

    // Nesting deeper than this is taken for broken data (the details tables).
    static constexpr int MaxPushDepth = 10000;

private:
    ZQProgress m_totalDuration;
    int m_autoProgress;
    // The object's own: assigning another entry's aspect leaves it.
    std::int64_t m_progressSet = -1;
};

} // namespace ZQTarvel

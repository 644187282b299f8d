#pragma once
// The entry's baseline: the hours and, optionally, the start and end against
// which the entry is judged, its automatic mode, and the judgements the
// recalculation derives from it.
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBObjectChild.h"
#include "LibZuvor/zuvor/ZQCalcPair.h"

#include <string>

namespace ZQTarvel {

class ZuvorEntry;

class EntryBaseline : public ZQDBObjectChild<ZuvorEntry>
{
public:
    // Automatic baseline modes.
    enum { AutoNone = 0, AutoHours = 1, AutoHoursDate = 2, AutoFollowHours = 3, AutoFollowHoursDate = 4 };

    EntryBaseline();
    ~EntryBaseline() override;
    EntryBaseline& operator=(const EntryBaseline& other) { assign(other); return *this; }

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void reset();
    void assign(const EntryBaseline& other);
    int replace_id(int oldId, int newId) { return 0; }

    void set_duration(const ZQDuration& hours);
    void set_start_end(const ZQDateSlot& slot);
    void set_progressive(bool on);
    void set_auto_baseline(int mode);

    static std::string auto_baseline_name(int mode);
    static int parse_auto_baseline(const std::string& text);
    // The mode names in mode order, joined by commas.
    static std::string auto_baseline_choices();

    // The automatic mode's step with the entry's calculated duration and time
    // slot: ZQErrC_okHandled when it changed the baseline, else success.
    [[nodiscard]] int apply_auto_baseline(const ZQDuration& duration, const ZQDateSlot& slot);
    // The calculated hours and dates, the amounts and both states, from the
    // time spent, the remaining work, the expected end and what the children
    // give (their hours and their span).
    int evaluate(const ZQDuration& spent, const ZQDuration& remaining, const ZQDate& expectedEnd,
                 const ZQDuration& inheritedHours, const ZQDateSlot& inheritedSlot);
    std::string budget_text() const;
    std::string schedule_text() const;
    std::string progress_target_text() const;
    int overall_state() const { return m_budgetState > m_timeState ? m_budgetState : m_timeState; }

    int get_auto_baseline() const { return m_autoEntryBaseline; }
    bool is_progressive() const { return m_progressive; }
    int get_budget_state() const { return m_budgetState; }
    int get_time_state() const { return m_timeState; }
    const ZQDuration& get_duration_orig() const { return m_duration.orig; }
    const ZQDuration& get_duration() const { return m_duration.calc; }
    const ZQDateSlot& get_start_end_orig() const { return m_startEnd.orig; }
    const ZQDateSlot& get_start_end() const { return m_startEnd.calc; }
    const ZQDuration& get_under_budget() const { return m_underBudget; }
    const ZQDuration& get_progress_target() const { return m_progressTarget; }

private:
    ZQCalcPair<ZQDuration> m_duration;
    ZQCalcPair<ZQDateSlot> m_startEnd;
    bool m_progressive;
    ZQDuration m_underBudget;
    ZQDuration m_progressTarget;
    ZQDuration m_aheadSchedule;
    int m_budgetState;
    int m_timeState;
    int m_autoEntryBaseline;
};

} // namespace ZQTarvel

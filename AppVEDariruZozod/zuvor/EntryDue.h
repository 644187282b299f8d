#pragma once
// The entry's start-after date, due date, duration and progress. The values
// live in the dated-entry base's pairs; the aspect keeps the progress over
// all occurrences of a repeating entry and the auto-progress mode.
#include "date/ZQDate.h"
#include "date/ZQDuration.h"
#include "date/ZQProgress.h"
#include "db/ZQDBObjectChild.h"

namespace ZQTarvel {

class ZuvorEntry;

class EntryDue : public ZQDBObjectChild<ZuvorEntry>
{
public:
    // Auto-progress modes.
    enum { ManualProgress = 0, ProgressFromSpent = 1, ProgressFromRange = 2 };

    EntryDue();
    ~EntryDue() override;
    EntryDue& operator=(const EntryDue& other);

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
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
    int get_auto_progress() const { return m_autoProgress; }

    // Setters change the entered value; an unchanged value stamps nothing.
    void set_start_after(const ZQDate& date);
    void set_due(const ZQDate& date);
    void set_duration(const ZQDuration& duration);
    void set_progress(double percent);
    void set_auto_progress(int mode);

private:
    ZQProgress m_totalDuration;
    int m_autoProgress;
};

} // namespace ZQTarvel

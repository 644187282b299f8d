#pragma once
// How a dated item comes back: never, every N seconds, days, weeks, months or
// years (on chosen days and at chosen times), by a date expression, on set
// dates, or when the user chooses. Carries the range it applies in, a
// work-day rule, the offset to the other end of each occurrence, what the
// owner allows, and caches of the compiled expressions and occurrence slots.
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibObject/object/ZQObject.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQRepeatConfig;

// mode + 8 x times setting.
int date_repeat_capabilities(int mode, int flags);
// A year code from a month-day code and a 0-based month.
int date_repeat_month_code(int code, int month);
// A year code for a weekday of a 0-based week.
int date_repeat_week_code(int week, int weekday);
// An n-th weekday month code (40 and above) into n (0-4, 5 the last) and the weekday.
void date_repeat_decode_nth_weekday(int code, int& n, int& weekday);
// A year code below 5000 into its 0-based month and month-day code.
void date_repeat_decode_year_code(int code, int& month, int& dayCode);

class ZQDateRepeat : public ZQObject
{
public:
    enum Type {
        NotRepeating = 0,
        HMS = 1,
        Days = 2,
        Weeks = 3,
        Months = 4,
        Years = 5,
        Expression = 6,
        SetDates = 7,
        Choice = 8
    };
    // Offset kinds as offset_rule decodes them.
    enum OffsetKind { OffsetDuration = 0, OffsetDaysAt = 1, OffsetNone = 2, OffsetYesterday = 3, OffsetExpression = 4 };
    // Fixed-flag bits.
    enum FixedBit { FixedType = 0, FixedExp = 1, FixedOffsetExp = 2, FixedBegin = 3, FixedEnd = 4, FixedExclude = 5 };
    // Exclusions that ended longer ago than this are dropped.
    static constexpr int ExclusionKeepDays = 30;

    ZQDateRepeat();
    ZQDateRepeat(const ZQDateRepeat& other);
    ZQDateRepeat& operator=(const ZQDateRepeat& other);
    ~ZQDateRepeat() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // Two rules that do not repeat are equal whatever else they hold.
    bool operator==(const ZQDateRepeat& o) const;
    bool operator!=(const ZQDateRepeat& o) const { return !(*this == o); }

    // The rule owners reset theirs from.
    static const ZQDateRepeat& default_rule();
    // The occurrence window and count of the planning run on the calling
    // thread; before any run both ends are the start of time and the count -1.
    static void set_window(const ZQDateSlot& window, int count);
    static ZQDateSlot window();
    static int window_count();

    // Resetting.
    void clear();
    void reset_rule();
    void clear_slots();

    // Setters.
    void set_type(int type);
    void set_type_checked(int type);
    void set_interval(int interval);
    void change_interval(int delta);
    void set_days(const std::vector<int>& codes);
    void set_times(const std::vector<ZQDuration>& times);
    void set_dates(const std::vector<ZQDate>& dates);
    void set_work_rule(int kind, int id);
    void set_offset_duration(const ZQDuration& duration);
    // Answers the seconds of the time of day.
    int set_offset_days_at(const ZQDuration& timeOfDay, int days);
    void set_offset_yesterday();
    void use_offset_expression(const std::string& text);
    void clear_offset();
    void set_expression(const std::string& text, bool fixed);
    void set_offset_expression(const std::string& text, bool fixed);
    void set_begin(const ZQDate& date, bool fixed);
    void set_end(const ZQDate& date, bool fixed);
    void set_fixed(bool fixed);
    void set_exclusions(const ZQDateSet& set);
    [[nodiscard]] int set_config(const ZQRepeatConfig* owner);
    [[nodiscard]] int prepare();
    void copy_slots(const ZQDateRepeat& other);

    // Queries.
    int type() const { return m_type; }
    int interval() const { return m_interval; }
    const std::vector<int>& days() const { return m_days; }
    const std::vector<ZQDuration>& times() const { return m_at; }
    const std::vector<ZQDate>& dates() const { return m_set; }
    int work_code() const { return m_work; }
    int offset_code() const { return m_offset; }
    const ZQDate& begin() const { return m_begin; }
    const ZQDate& end() const { return m_end; }
    const ZQDateSet& exclusions() const { return m_exclude; }
    int capabilities() const { return m_capabilities; }
    int state() const { return m_state; }
    const std::vector<ZQDateSlot>& cached_slots() const { return m_slots; }
    const std::vector<ZQDateSlot>& cached_back_slots() const { return m_backSlots; }
    const ZQDateExp& compiled_expression() const { return m_expr; }

    bool is_repeating() const { return m_type != NotRepeating; }
    bool is_choice() const { return m_type == Choice; }
    bool is_expression() const { return m_type == Expression; }
    bool is_set_dates() const { return m_type == SetDates; }
    bool has_interval() const { return m_type >= HMS && m_type <= Years; }
    bool has_times() const { return m_type >= Days && m_type <= Years; }
    bool has_days() const { return m_type >= Weeks && m_type <= Years; }
    bool has_work_rule() const { return (m_type >= HMS && m_type <= Years) || m_type == SetDates; }
    bool has_range() const { return m_type >= HMS && m_type <= Expression; }
    bool has_offset_expression() const;
    int work_mode() const;
    bool without_times() const;
    void work_rule(int& kind, int& id) const;
    int offset_rule(ZQDuration& duration, int& days) const;
    bool is_fixed_part(int bit) const { return (m_fixed >> bit) & 1u; }
    const std::string& expression() const { return m_exp; }
    const std::string& offset_expression() const { return m_offsetExp; }
    std::string offset_expression_text() const { return m_offsetExpr.to_text(); }
    bool is_excluded(const ZQDate& date) const { return m_exclude.contains(date); }
    static ZQIdString type_name();

    // Stored text form.
    std::string to_text() const;
    [[nodiscard]] int parse(const std::string& text);
    static std::ostream& write_text(std::ostream& stream, const ZQDateRepeat& rule);
    static std::istream& read_text(std::istream& stream, ZQDateRepeat& rule);

    // Upkeep.
    bool apply_offset(const ZQDateSlot& item, bool checkOnly);
    int exclude_day(const ZQDate& date);
    int exclude_range(const ZQDateSlot& range);
    [[nodiscard]] int set_excluded_text(const std::string& text, bool fixed);
    int prune_exclusions();
    double average_days() const;
    static std::string month_day_text(int code);

    // Occurrences. A walk past exclusions gives up after as many steps as
    // a work-day step walks days.
    static constexpr int MaxExcludedSteps = 10000;
    // Occurrences one walk makes at most, whatever the count asks.
    static constexpr long MaxOccurrenceSteps = 1000000;
    void build_expressions(const ZQRepeatConfig* owner);
    ZQDate next_by_expression(const ZQDate& start, const ZQDateExp& expression, const ZQRepeatConfig* owner) const;
    ZQDate next_occurrence(const ZQDate& date, const ZQRepeatConfig* owner);
    ZQDateSlot occurrence_slot(const ZQDate& previous, const ZQDate& occurrence, const ZQDate& otherEnd,
                               const ZQRepeatConfig* owner);
    int occurrences(const ZQDateSlot& item, const ZQDateSlot& range, int count, const ZQRepeatConfig* owner,
                    std::vector<ZQDateSlot>& out);
    // From the calling thread's window and count.
    [[nodiscard]] int build_slots(bool force, const ZQDateSlot& item, const ZQRepeatConfig* owner);
    [[nodiscard]] int build_slots(bool force, const ZQDateSlot& item, const ZQRepeatConfig* owner,
                                  const ZQDateSlot& window, int count);
    std::string expression_text() const;

    // Descriptions.
    std::string describe(const ZQRepeatConfig* owner) const;
    static std::string every_text(int n, const std::string& unit);
    std::string unit_text() const;
    std::string days_text() const;
    static std::string year_day_text(int code);
    std::string describe_work_rule(bool sentence, const ZQRepeatConfig* owner) const;
    std::string describe_offset() const;
    std::string describe_range(bool withExclusions) const;
    std::string excluded_text() const;
    ZQIdString day_choices(int type, bool weeks) const;

private:
    void ensure_built(const ZQRepeatConfig* owner);
    // The first occurrence strictly after a moment that need not be one.
    ZQDate first_after(const ZQDate& moment, const ZQRepeatConfig* owner) const;
    void set_fixed_bit(int bit, bool on);
    // Changes the offset or work-day code, resetting the build when it moves.
    void store_offset(int code);
    static void prune_set(ZQDateSet& set);

    std::int32_t m_type;
    std::int32_t m_interval;
    std::vector<int> m_days;
    std::vector<ZQDuration> m_at;
    std::vector<ZQDate> m_set;
    std::int32_t m_work;
    std::int32_t m_offset;
    ZQDate m_begin;
    ZQDate m_end;
    ZQDateSet m_exclude;
    std::string m_exp;
    std::string m_offsetExp;
    std::vector<ZQDateSlot> m_slots;
    std::vector<ZQDateSlot> m_backSlots;
    ZQDateExp m_expr;
    ZQDateExp m_offsetExpr;
    std::int32_t m_capabilities;
    std::uint32_t m_fixed;
    std::int32_t m_state;
};

// The stored text out and in (the value form of a member "r").
std::ostream& operator<<(std::ostream& stream, const ZQDateRepeat& rule);
std::istream& operator>>(std::istream& stream, ZQDateRepeat& rule);

} // namespace ZQTarvel

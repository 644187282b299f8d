#pragma once
// One typed step of a compiled date expression, applied in place to a
// broken-down date.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDateDetails;
class ZQRepeatConfig;

class ZQDateExpTerm
{
public:
    // The numbers are part of the repeat rules' built expressions: keep them.
    enum Type {
        SetMicro = 0,
        SetSecond = 1,
        SetMinute = 2,
        SetHour = 3,
        SetDay = 4,
        SetWeekday = 5,
        SetWeek = 6,
        SetMonth = 7,
        SetYear = 8,
        AddMicro = 9,
        AddSeconds = 10,
        AddMinutes = 11,
        AddHours = 12,
        AddDays = 13,
        WorkDay = 14,
        Fixed = 15,
        AddWeeks = 16,
        AddMonths = 17,
        AddYears = 18,
        Now = 19,
        Today = 20,
        Tomorrow = 21,
        Yesterday = 22,
        Relative = 23,
        Zone = 24,
        Dst = 25,
        Am = 26,
        Pm = 27,
        EndOfTime = 28,
        GroupOpen = 29,
        GroupOr = 30,
        GroupClose = 31,
        Invalid = 32,
        // No term: the neighbour given to to_text at either end.
        None = 33
    };

    // Days a single work-day step walks at most before it gives up.
    static constexpr int MaxWorkDaySteps = 10000;

    ZQDateExpTerm(int type = Invalid, int value = 0, const std::string& tag = std::string());
    ZQDateExpTerm(const ZQDateExpTerm&) = default;
    ZQDateExpTerm& operator=(const ZQDateExpTerm&) = default;
    virtual ~ZQDateExpTerm() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    bool operator==(const ZQDateExpTerm& o) const
    {
        return m_type == o.m_type && m_value == o.m_value && m_tag == o.m_tag;
    }
    bool operator!=(const ZQDateExpTerm& o) const { return !(*this == o); }

    // The text of this term between terms of the types before and after it.
    std::string to_text(int previousType, int nextType) const;

    // Applies the term to details: ZQErrC_ok, or ZQErrC_okNotFinished for a
    // Fixed term on a day that is no work day.
    [[nodiscard]] int apply(ZQDateDetails& details, const ZQRepeatConfig* config) const;
    // The same, adding the days walked and normalisations done to steps.
    [[nodiscard]] int apply(ZQDateDetails& details, const ZQRepeatConfig* config, long& steps) const;

    int m_type;
    int m_value;
    std::string m_tag;
};

// The work-day test of the expressions: the owner's calendar when there is
// an owner, otherwise Monday to Friday.
bool date_exp_is_work_day(const ZQDateDetails& details, const ZQRepeatConfig* config,
                          const std::string& calendar);

} // namespace ZQTarvel

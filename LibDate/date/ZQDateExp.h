#pragma once
// A compiled date expression: the ordered steps that a typed date text such as
// "Tomorrow 9:00" or "( MON | THU ) WORKDAY" stands for, and their evaluation
// from a base date.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateExpTerm.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDateDetails;
class ZQDuration;
class ZQRepeatConfig;

class ZQDateExp
{
public:
    // Fixed runs the terms again at most this often.
    static constexpr int MaxFixedRuns = 1000;
    // Choice groups nested deeper than this give no date.
    static constexpr int MaxGroupDepth = 32;
    // Single steps (terms applied, days walked) one evaluation may take in all;
    // past it the evaluation gives no date. Ten full work-day walks: room for
    // Fixed to move a walk on a few times, while a text that would run a walk
    // a thousand times is answered at once (a step costs well under a
    // microsecond, so the bound is a few milliseconds).
    static constexpr long MaxSteps = 100000;

    ZQDateExp() {}
    ZQDateExp(const ZQDateExp&) = default;
    ZQDateExp& operator=(const ZQDateExp&) = default;
    virtual ~ZQDateExp() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    bool operator==(const ZQDateExp& o) const { return m_relative == o.m_relative && m_term == o.m_term; }
    bool operator!=(const ZQDateExp& o) const { return !(*this == o); }

    void add_term(int type, int value, const std::string& tag = std::string());
    void append(const ZQDateExp& other);
    // SetHour, SetMinute and SetSecond of the duration (a day or more carries on).
    void add_time_of_day(const ZQDuration& duration);
    void clear();
    int size() const { return static_cast<int>(m_term.size()); }
    bool empty() const { return m_term.empty(); }

    // Never fails: an unreadable text compiles to the single term Invalid, an
    // empty one to EndOfTime.
    static ZQDateExp parse(const std::string& text);
    std::string to_text() const;

    // From base (one that is not valid stands for now in the default zone).
    ZQDate evaluate(const ZQDate& base, const ZQRepeatConfig* config = nullptr) const;
    // Terms [first, last) applied to a copy of details.
    ZQDate evaluate_terms(const ZQDateDetails& details, const ZQRepeatConfig* config, int first, int last) const;

    std::vector<ZQDateExpTerm> m_term;
    std::string m_relative;

private:
    struct Budget;
    ZQDate evaluate_range(const ZQDateDetails& details, const ZQRepeatConfig* config, int first, int last,
                          Budget& budget, int depth) const;
};

} // namespace ZQTarvel

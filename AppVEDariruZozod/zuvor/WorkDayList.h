#pragma once
// Which time types have time on each day of a computed span. A day is keyed
// by year * 1000 + day of the year (1 January is day 0); a day with a record
// is known, and its record lists each time type with a slot that day, once,
// in the order first seen.
#include "LibDate/date/ZQDateDetails.h"

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace ZQTarvel {

class WorkDayList
{
public:
    WorkDayList();
    WorkDayList(const WorkDayList& other);
    WorkDayList& operator=(const WorkDayList& other);
    virtual ~WorkDayList();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    static int day_key(const ZQDateDetails& day) { return day.m_year * 1000 + day.m_dayYear; }

    // Records the day; a time type id of 0 or more is added to its record.
    void mark_day(const ZQDateDetails& day, int timeType);
    // A known day: whether it holds the time type (any, for a negative id).
    // An unknown day: whether it falls on Monday to Friday.
    bool is_work_day(const ZQDateDetails& day, int timeType) const;
    // Known days without the time type (without any, for a negative id).
    int count_days_without(int timeType) const;
    int day_count() const { return static_cast<int>(m_entry.size()); }
    // The record of a day key, or null for an unknown day.
    const std::vector<int>* day_types(int key) const;
    void clear();

private:
    struct Day {
        int key;
        std::vector<int> types;
    };
    std::vector<std::unique_ptr<Day>> m_entry;
    std::map<int, Day*> m_index;
};

} // namespace ZQTarvel

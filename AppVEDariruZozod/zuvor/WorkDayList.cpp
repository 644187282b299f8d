/*
 * Remembers which time types occur on each marked day and answers work-day questions from that
 * record. m_entry owns the days in the order they were first marked, and m_index points into them
 * by day key. The two must change together, or a lookup misses a day or follows a dead pointer.
 */
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include "LibCore/log/ZQDump.h"

#include <algorithm>
#include <sstream>

namespace ZQTarvel {

WorkDayList::WorkDayList() {}

WorkDayList::WorkDayList(const WorkDayList& other)
{
    *this = other;
}

WorkDayList& WorkDayList::operator=(const WorkDayList& other)
{
    // Without this test, clear would empty the source before it is copied.
    if (&other == this)
        return *this;
    clear();
    for (const auto& day : other.m_entry) {
        m_entry.push_back(std::make_unique<Day>(*day));
        // The index is rebuilt from the new copies; copying the other map would leave pointers
        // into the other list's days.
        m_index[day->key] = m_entry.back().get();
    }
    return *this;
}

WorkDayList::~WorkDayList() {}

void WorkDayList::mark_day(const ZQDateDetails& day, int timeType)
{
    const int key = day_key(day);
    auto it = m_index.find(key);
    Day* record = nullptr;
    if (it == m_index.end()) {
        // Each Day has its own heap block, so the pointers in m_index stay good when the vector
        // grows.
        m_entry.push_back(std::make_unique<Day>(Day{key, {}}));
        record = m_entry.back().get();
        m_index[key] = record;
    } else {
        record = it->second;
    }
    // A negative id adds no type but leaves the day known. A Monday marked only with -1 is
    // therefore no work day, while an unmarked Monday is one.
    if (timeType >= 0 && std::find(record->types.begin(), record->types.end(), timeType) == record->types.end())
        record->types.push_back(timeType);
}

bool WorkDayList::is_work_day(const ZQDateDetails& day, int timeType) const
{
    const std::vector<int>* types = day_types(day_key(day));
    if (!types)
        return day.is_work_day();
    if (timeType < 0)
        return !types->empty();
    return std::find(types->begin(), types->end(), timeType) != types->end();
}

int WorkDayList::count_days_without(int timeType) const
{
    int count = 0;
    for (const auto& day : m_entry) {
        const bool has = timeType < 0 ? !day->types.empty()
                                      : std::find(day->types.begin(), day->types.end(), timeType) !=
                                            day->types.end();
        if (!has)
            ++count;
    }
    return count;
}

const std::vector<int>* WorkDayList::day_types(int key) const
{
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second->types;
}

void WorkDayList::clear()
{
    m_index.clear();
    m_entry.clear();
}

std::ostream& WorkDayList::dump(std::ostream& stream, int indent) const
{
    ZQDump d("WorkDayList", stream, indent);
    for (size_t i = 0; i < m_entry.size(); ++i) {
        std::ostringstream line;
        line << m_entry[i]->key << ": ";
        for (int t : m_entry[i]->types)
            line << t << ' ';
        d.add("m_entry", line.str(), static_cast<int>(i));
    }
    return stream;
}

} // namespace ZQTarvel

#pragma once
// The uses of a value in date order: proposes the value of the newest run of
// equal values that is long enough, else the most recently used one.
#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQRecentSet.h"
#include "LibCore/maths/ZQSequenceSetEntry.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>

namespace ZQTarvel {

template <class T>
class ZQSequenceSet
{
public:
    typedef ZQSequenceSetEntry<T> Entry;

    explicit ZQSequenceSet(bool startNow) : m_recent(startNow) {}
    virtual ~ZQSequenceSet() {}
    ZQSequenceSet(const ZQSequenceSet&) = delete;
    ZQSequenceSet& operator=(const ZQSequenceSet&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const
    {
        ZQDump d("ZQSequenceSet", stream, indent);
        for (int i = 0; i < m_entry.count(); ++i)
            d.add("m_entry", zq_dump_object(*m_entry.get(i)), i);
        d.add("m_recent", zq_dump_object(m_recent));
        return stream;
    }

    // One use: a run of its own until choose merges it with its neighbours.
    void add(const T& value, const ZQDate& date)
    {
        m_entry.add(new Entry(value, date));
        m_recent.add(value, date);
    }

    // The newest run at position k (from 0, among the first ten) that holds
    // at least k + 2 uses gives the value; failing that the recency ranking.
    T choose(const T& fallback)
    {
        (void)m_entry.sort(&newer_first); // The whole array: no bound to fail on.
        for (int i = 1; i < m_entry.count();) {
            Entry* prev = m_entry.get(i - 1);
            Entry* cur = m_entry.get(i);
            if (cur->m_value == prev->m_value) {
                prev->m_date.insert(prev->m_date.end(), cur->m_date.begin(), cur->m_date.end());
                (void)m_entry.remove_at(i); // The position is in range.
            } else {
                ++i;
            }
        }
        if (m_entry.empty())
            return fallback;
        if (m_entry.count() == 1)
            return m_entry.get(0)->m_value;
        for (int k = 0; k < m_entry.count() && k < 10; ++k)
            if (static_cast<int>(m_entry.get(k)->m_date.size()) >= k + 2)
                return m_entry.get(k)->m_value;
        const std::vector<T> ranked = m_recent.ranked(100, 4);
        return ranked.empty() ? fallback : ranked.front();
    }

    // Callers may append uses themselves: one entry each, the same use in m_recent.
    ZQPtrArray<Entry> m_entry;
    ZQRecentSet<T> m_recent;

private:
    // Uses without a valid first date go first, then the newest.
    static int newer_first(Entry* a, Entry* b)
    {
        const ZQDate da = a->m_date.empty() ? ZQDate() : a->m_date.front();
        const ZQDate db = b->m_date.empty() ? ZQDate() : b->m_date.front();
        return da.is_valid() && (!db.is_valid() || db > da) ? 1 : 0;
    }
};

} // namespace ZQTarvel

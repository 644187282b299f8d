#pragma once
// The distinct values used, each with the dates of its uses, ranked by how
// often and how recently each was used.
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQRecentSetEntry.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"

#include <cmath>
#include <vector>
#include <ostream>

namespace ZQTarvel {

template <class T>
class ZQRecentSet
{
public:
    typedef ZQRecentSetEntry<T> Entry;

    // With start now the range is the moment now to now, so now always lies
    // in it and ages are counted up to now at least; otherwise both ends are
    // end of time until the first valid date.
    explicit ZQRecentSet(bool startNow)
    {
        if (startNow) {
            const ZQDate now = date_now();
            m_range.set_start(now);
            m_range.set_end(now);
        } else {
            m_range.set_end_of_time();
        }
    }
    virtual ~ZQRecentSet() {}
    ZQRecentSet(const ZQRecentSet&) = delete;
    ZQRecentSet& operator=(const ZQRecentSet&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const
    {
        ZQDump d("ZQRecentSet", stream, indent);
        for (int i = 0; i < m_entry.count(); ++i)
            d.add("m_entry", zq_dump_object(*m_entry.get(i)), i);
        d.add("m_range", zq_dump_object(m_range));
        return stream;
    }

    // A use of the value, which gets an entry when it has none.
    void add(const T& value, const ZQDate& date)
    {
        add_value(value);
        (void)add_use(value, date); // It cannot fail: a value it does not hold is skipped.
    }
    // An entry without uses (score 0), unless the value has one.
    void add_value(const T& value)
    {
        if (!m_entry.lookup(value))
            m_entry.add(new Entry(value), value);
    }
    // A use of a value that has an entry; any other value changes nothing,
    // not even the range.
    [[nodiscard]] int add_use(const T& value, const ZQDate& date)
    {
        Entry* e = m_entry.lookup(value);
        if (!e)
            return ZQErrC_ok;
        if (!m_range.end().is_valid() || (date.is_valid() && date > m_range.end()))
            m_range.set_end(date.is_valid() ? date : m_range.start());
        if (!m_range.start().is_valid() || (date.is_valid() && date < m_range.start()))
            m_range.set_start(date);
        e->m_date.push_back(date);
        return ZQErrC_ok;
    }
    // Every entry goes; the range stays.
    void clear() { m_entry.clear(); }

    // Each use scores 1 + (weight - 1) * (1 / (age + 1)^power - 1 / (span + 1)^power),
    // age and span in days up to the range's end: about weight for the newest
    // use, exactly 1 for the oldest. Highest total first; equal totals keep
    // the order in which the values were first added.
    std::vector<T> ranked(double weight, double power)
    {
        const bool ranged = m_range.is_valid();
        const double span = ranged ? (m_range.end() - m_range.start()).in_days() : 0.0;
        const double floor = 1.0 / std::pow(span + 1.0, power);
        ZQPtrArray<Entry> order;
        (void)order.set_manage_deletion(false); // A new array: only a filled one refuses.
        for (int i = 0; i < m_entry.count(); ++i) {
            Entry* e = m_entry.get(i);
            e->m_score = 0;
            for (const ZQDate& d : e->m_date) {
                // A use without a valid date counts as the oldest one.
                const double age = ranged && d.is_valid() ? (m_range.end() - d).in_days() : span;
                e->m_score += 1.0 + (weight - 1.0) * (1.0 / std::pow(age + 1.0, power) - floor);
            }
            order.add(e);
        }
        (void)order.sort(&score_greater); // The whole array: no bound to fail on.
        std::vector<T> out;
        out.reserve(static_cast<size_t>(order.count()));
        for (int i = order.count() - 1; i >= 0; --i)
            out.push_back(order.get(i)->m_value);
        return out;
    }

    int count() const { return m_entry.count(); }
    const Entry* entry(int index) const { return m_entry.get(index); }
    const ZQDateSlot& range() const { return m_range; }

private:
    static int score_greater(Entry* a, Entry* b) { return a->m_score > b->m_score ? 1 : 0; }

    ZQPtrArrayIndex<Entry, T> m_entry;
    ZQDateSlot m_range;
};

} // namespace ZQTarvel

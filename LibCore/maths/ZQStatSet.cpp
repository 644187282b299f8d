/*
 * Collects values with their counts and works out extremes, mean and ranks by walking the entries
 * on each call, so nothing is cached and add may come at any time.
 */
#include "LibCore/maths/ZQStatSet.h"

#include "LibCore/log/ZQDump.h"

#include <limits>
#include <sstream>

namespace ZQTarvel {

ZQStatSet::ZQStatSet() {}

ZQStatSet::~ZQStatSet() {}

void ZQStatSet::add(double value, int count)
{
    // A linear search keeps one entry for each distinct value.
    for (auto& e : m_entry)
        if (e.first == value) {
            e.second += count;
            return;
        }
    m_entry.emplace_back(value, count);
}

double ZQStatSet::maximum() const
{
    // lowest() and not min(), which is the smallest positive double and would hide negative
    // values.
    double m = std::numeric_limits<double>::lowest();
    for (const auto& e : m_entry)
        if (e.first > m)
            m = e.first;
    return m;
}

double ZQStatSet::minimum() const
{
    double m = std::numeric_limits<double>::max();
    for (const auto& e : m_entry)
        if (e.first < m)
            m = e.first;
    return m;
}

double ZQStatSet::mean() const
{
    double sum = 0.0;
    double counts = 0.0;
    for (const auto& e : m_entry) {
        sum += e.first * e.second;
        counts += e.second;
    }
    // A total count of zero, as in an empty set, skips the division.
    return counts == 0.0 ? sum : sum / counts;
}

// Equal values share a rank: with 9 counted twice and 7 once, 9 ranks 1 and 7 ranks 3.
int ZQStatSet::rank_from_top(double value) const
{
    int rank = 1;
    for (const auto& e : m_entry)
        if (e.first > value)
            rank += e.second;
    return rank;
}

int ZQStatSet::rank_from_bottom(double value) const
{
    int rank = 1;
    for (const auto& e : m_entry)
        if (e.first < value)
            rank += e.second;
    return rank;
}

std::ostream& ZQStatSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQStatSet", stream, indent);
    for (size_t i = 0; i < m_entry.size(); ++i) {
        std::ostringstream v;
        v << m_entry[i].first << "," << m_entry[i].second;
        d.add("m_entry", v.str(), static_cast<int>(i));
    }
    return stream;
}

} // namespace ZQTarvel

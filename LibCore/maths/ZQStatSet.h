#pragma once
// Values with a count each: greatest, smallest, count-weighted mean and ranks.
// Entries keep the order in which their values were first added.
#include <ostream>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQStatSet
{
public:
    ZQStatSet();
    virtual ~ZQStatSet();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // An exactly equal value adds to its entry's count.
    void add(double value, int count);

    // Empty sets answer the lowest and the greatest finite double.
    double maximum() const;
    double minimum() const;
    double mean() const;
    int rank_from_top(double value) const;
    int rank_from_bottom(double value) const;

private:
    std::vector<std::pair<double, int>> m_entry;
};

} // namespace ZQTarvel

#pragma once
// One meal or exercise slot of the day page: the slot's name cell, its record
// lines and their totals per target. Computed by the page, never stored.
#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQDCalPageEntry.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDateSlot;
class ZQDCalTarget;
class ZQDMeal;
class ZQZuvor;

class ZQDCalPageGroup
{
public:
    // The slot's name, red when the slot misses its record on the day (never
    // for the "Day so far" slot); no lines until fill.
    ZQDCalPageGroup(const ZQDMeal& slot, ZQZuvor& zuvor, const ZQDateSlot& day);
    ZQDCalPageGroup(const ZQDCalPageGroup& other);
    ZQDCalPageGroup& operator=(const ZQDCalPageGroup& other) = delete;
    virtual ~ZQDCalPageGroup();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void reset();
    // One line per record of the slot on the day, in time order, and the totals.
    int fill(ZQZuvor& zuvor, const ZQDateSlot& day, const ZQPtrArray<ZQDCalTarget>& targets);

    int id() const { return m_id; }
    const ZQTableEntry& name() const { return m_name; }
    bool food() const { return m_food; }
    bool missing() const { return m_missing; }
    const std::vector<double>& total() const { return m_total; }
    const std::vector<std::string>& total_text() const { return m_totalText; }
    const ZQPtrArray<ZQDCalPageEntry>& entry() const { return m_entry; }

    // Per-target totals as the page and its groups keep them: positive values
    // summed, and for averaged kinds the mean of the values counted.
    struct Totals {
        std::vector<double> sum;
        std::vector<int> count;
        explicit Totals(size_t n) : sum(n, 0.0), count(n, 0) {}
        void add_positive(const std::vector<double>& values);
        // The averaged kinds' means; the sums of every other kind.
        std::vector<double> result(const ZQPtrArray<ZQDCalTarget>& targets) const;
    };
    // Per target the total's text when the target counts inputs of the side, else empty.
    static std::vector<std::string> total_texts(const std::vector<double>& totals,
                                                const ZQPtrArray<ZQDCalTarget>& targets, bool food);

private:
    int m_id;
    ZQTableEntry m_name;
    bool m_food;
    bool m_missing;
    std::vector<double> m_total;
    std::vector<std::string> m_totalText;
    ZQPtrArray<ZQDCalPageEntry> m_entry;
};

} // namespace ZQTarvel

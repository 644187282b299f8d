#pragma once
// The stored query behind the finance reports. Beside the engine's own values
// a field may name an account's or a budget's name, its net amount over the
// field's date range, or the outflow or inflow part of that amount; a row of
// any other object stands for the whole module.
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/date/ZQDateSlot.h"

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDTransaction;
class ZQZuvor;

class ZQFinanceQuery : public ZQQuery
{
public:
    // The net total passes over the list in blocks of this many entries
    // before it looks at dates one by one.
    static constexpr int SkipBlock = 50;

    ZQFinanceQuery();
    // The transaction list is working data: a copy takes its own.
    ZQFinanceQuery(const ZQFinanceQuery& other);
    ZQFinanceQuery& operator=(const ZQFinanceQuery& other);
    ~ZQFinanceQuery() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // The engine's values first, then the finance values of the row's first
    // object; a finance value of a row without an object stays empty.
    [[nodiscard]] int lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects,
                                   const ZQQueryCond& cond, std::string& value) override;
    // The base's reading of a condition's range, kept for the texts while
    // the current moment (date_now(), which the texts are read against)
    // stays the same: every row of a report reads each column's range.
    [[nodiscard]] int set_parameters(const ZQQueryCond& cond) override;

    // Into the account or budget minus out of it over the range; -1 for any.
    // With both -1, incomes minus expenses: only sides with an account and a
    // budget count. A range without length takes every date.
    double net_total(int account, int budget, const ZQDateSlot& range) const;

    // The transactions the totals are taken from, in ascending order of date.
    const ZQPtrArray<ZQDTransaction>& transactions() const { return m_transaction; }

private:
    // Takes the module's transactions again when the zuvor is another one or
    // anything in it changed since they were taken.
    [[nodiscard]] int take_transactions(const ZQZuvor& zuvor);
    [[nodiscard]] int finance_value(const ZQZuvor& zuvor, const ZQDBObject* first, const std::string& name,
                                    std::string& value);
    void forget_transactions();
    // Calls visit for each transaction of the list whose date the range holds, in order.
    template <class Visit>
    void visit_range(const ZQDateSlot& range, Visit&& visit) const;

    // The totals of every account, every budget and the whole module over a
    // range, taken in one pass: a report asks for each range once a row.
    struct RangeTotals {
        std::unordered_map<int, double> accounts;
        std::unordered_map<int, double> budgets;
        double all = 0.0;
    };
    const RangeTotals& range_totals(const ZQDateSlot& range) const;

    const ZQZuvor* m_zuvor = nullptr;
    ZQPtrArray<ZQDTransaction> m_transaction;
    // The zuvor's highest change counter when the list was taken, and the
    // process-wide counter when that was last compared.
    std::int64_t m_listStamp = -1;
    std::int64_t m_seenCounter = -1;
    // By the range's exact fields; they go with the list they were taken from.
    mutable std::map<std::array<std::int32_t, 10>, RangeTotals> m_rangeTotals;
    mutable std::int64_t m_totalsCounter = -1;
    // The ranges read by texts ("Start", "End") at the moment m_rangesAt,
    // and the range of the condition or field in hand.
    std::map<std::pair<std::string, std::string>, ZQDateSlot> m_ranges;
    ZQDate m_rangesAt;
    ZQDateSlot m_valueRange{ZQDate::EndOfTime};
};

} // namespace ZQTarvel

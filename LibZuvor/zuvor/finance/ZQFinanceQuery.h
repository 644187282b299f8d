#pragma once
// The stored query behind the finance reports. Beside the engine's own values
// a field may name an account's or a budget's name, its net amount over the
// field's date range, or the outflow or inflow part of that amount; a row of
// any other object stands for the whole module.
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <cstdint>
#include <ostream>
#include <string>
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
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // The engine's values first, then the finance values of the row's first
    // object; a finance value of a row without an object stays empty.
    int lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects, const ZQQueryCond& cond,
                     std::string& value) override;

    // Into the account or budget minus out of it over the range; -1 for any.
    // With both -1, incomes minus expenses: only sides with an account and a
    // budget count. A range without length takes every date.
    double net_total(int account, int budget, const ZQDateSlot& range) const;

    // The transactions the totals are taken from, in ascending order of date.
    const ZQPtrArray<ZQDTransaction>& transactions() const { return m_transaction; }

private:
    // Takes the module's transactions again when the zuvor is another one or
    // anything in it changed since they were taken.
    int take_transactions(const ZQZuvor& zuvor);
    int finance_value(const ZQZuvor& zuvor, const ZQDBObject* first, const std::string& name, std::string& value);
    void forget_transactions();

    const ZQZuvor* m_zuvor = nullptr;
    ZQPtrArray<ZQDTransaction> m_transaction;
    // The zuvor's highest change counter when the list was taken, and the
    // process-wide counter when that was last compared.
    std::int64_t m_listStamp = -1;
    std::int64_t m_seenCounter = -1;
};

} // namespace ZQTarvel

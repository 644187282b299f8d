#pragma once
// The finance module's objects under the zuvor: accounts, budgets and
// transactions, indexed in that order; and the module's view settings,
// which start from the user settings and are kept in the data file.
#include "db/ZQDBContainer.h"
#include "zuvor/finance/ZQDAccount.h"
#include "zuvor/finance/ZQDBudget.h"
#include "zuvor/finance/ZQDTransaction.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQZuvor;

class ZQFinanceData
{
public:
    ZQFinanceData();
    ZQFinanceData(const ZQFinanceData&) = delete;
    // The view settings only: the objects are the database's to copy.
    ZQFinanceData& operator=(const ZQFinanceData& other);
    virtual ~ZQFinanceData();
    // A plain stored object of an earlier build under the zuvor, kept as an
    // account or a budget, becomes an object of its class.
    static int adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version);

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // The view settings among the zuvor's own entries; a missing tag keeps its value.
    virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                          int version);
    virtual void reset(bool all);
    // The view settings from the user settings; the refresh stamp to none.
    void load_view_settings(int unused = 0);

    ZQDBContainer<ZQDAccount>& accounts() { return m_accounts; }
    const ZQDBContainer<ZQDAccount>& accounts() const { return m_accounts; }
    ZQDBContainer<ZQDBudget>& budgets() { return m_budgets; }
    const ZQDBContainer<ZQDBudget>& budgets() const { return m_budgets; }
    ZQDBContainer<ZQDTransaction>& transactions() { return m_transactions; }
    const ZQDBContainer<ZQDTransaction>& transactions() const { return m_transactions; }

    // The change counter the balances were computed at; -1 for never.
    std::int64_t refresh_stamp() const { return m_refreshStamp; }
    void set_refresh_stamp(std::int64_t stamp) { m_refreshStamp = stamp; }
    bool narrow_view() const { return m_narrowView; }
    bool account_tree() const { return m_accountTree; }
    bool budget_tree() const { return m_budgetTree; }
    const std::string& budget_breakdown() const { return m_budgetBreakdown; }
    // Each answers whether the value changed.
    bool set_narrow_view(bool on);
    bool set_account_tree(bool on);
    bool set_budget_tree(bool on);
    bool set_budget_breakdown(const std::string& breakdown);

private:
    ZQDBContainer<ZQDAccount> m_accounts;
    ZQDBContainer<ZQDBudget> m_budgets;
    ZQDBContainer<ZQDTransaction> m_transactions;
    std::int64_t m_refreshStamp;
    bool m_narrowView;
    bool m_accountTree;
    bool m_budgetTree;
    std::string m_budgetBreakdown;
};

} // namespace ZQTarvel

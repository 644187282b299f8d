#pragma once
// The finance module's objects under the zuvor: accounts, budgets and
// transactions, indexed in that order; and the module's view settings,
// which start from the user settings and are kept in the data file.
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQIdList;
class ZQZuvor;

class ZQFinanceData
{
public:
    // The actions the screens offer on selected transactions.
    enum Action { ActionEdit = 0, ActionDelete, ActionClear, ActionUnclear, ActionNotEstimate, ActionPaid };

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
    [[nodiscard]] virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                                        int version);
    virtual void reset(bool all);
    // The view settings from the user settings; the refresh stamp to none.
    void load_view_settings(int unused = 0);

    // The pages beside a statement and a selected transaction, as HTML; an id
    // of no such object gives an empty page. The summaries refresh the zuvor
    // first, so that their totals are current.
    static std::string account_summary(ZQZuvor& zuvor, int accountId, bool narrow);
    static std::string budget_summary(ZQZuvor& zuvor, int budgetId, bool narrow);
    static std::string transaction_details(ZQZuvor& zuvor, int transactionId);
    // The name of the account or budget, with the state's word after any state but New.
    static std::string side_label(ZQZuvor& zuvor, int id, int state);
    // Where the money goes, by the sides in use.
    static std::string route_text(ZQZuvor& zuvor, const ZQDTransaction& transaction);
    // The action's description, and whether it may run on every transaction
    // of the selection seen from the account or budget contextId.
    static bool describe_action(int kind, std::string& text, ZQZuvor& zuvor, const ZQIdList& selection,
                                int contextId);
    // Clear, un-clear, not an estimate and paid, on the transactions where
    // each may run; edit and delete are the screens' own. A failure to pay
    // one is passed up, the transactions before it changed.
    [[nodiscard]] static int apply_action(ZQZuvor& zuvor, int kind, const ZQIdList& selection, int contextId);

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

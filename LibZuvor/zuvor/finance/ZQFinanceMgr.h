#pragma once
// The finance module's manager: it mends what a load left dangling, makes
// new accounts, budgets and transactions, finds them, keeps the module's
// view settings, and answers totals, searches and checks over all
// transactions. Its own transaction-set part holds every transaction.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/object/ZQIdList.h"
#include "LibZuvor/zuvor/ZQSequence.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"
#include "LibZuvor/zuvor/finance/ZQDTransactionSet.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDAccount;
class ZQDBudget;
class ZQFinanceData;
class ZQMarkupPage;
class ZQQueryResult;

// A search of the transactions: locked ones too, by case, the whole text.
enum class ZQFinSearch { Locked = 1, MatchCase = 2, WholeText = 4 };
ZQ_FLAGS(ZQFinSearch)
// The summaries a summary page holds.
enum class ZQSummary { Yearly = 1, Monthly = 2 };
ZQ_FLAGS(ZQSummary)

class ZQFinanceMgr : public ZQZuvorMgr, public ZQDTransactionSet
{
public:
    ZQFinanceMgr(ZQZuvor& zuvor, ZQFinanceData& financeData);
    ~ZQFinanceMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int repair() override;
    int after_link() override { return rebuild_sets(); }
    int rebuild() override { return rebuild_sets(); }
    // A transaction counts; accounts and budgets alone do not.
    bool has_data() const override;
    // Due repeats roll over and duplicated copies go at the first refresh,
    // and at every one of level 2, once the cloud copies allow changes; the
    // balances follow any change since the last computation.
    [[nodiscard]] int refresh(int level) override;
    // The sets and balances computed again when anything changed since the
    // last computation (and always while the module's own set is empty).
    [[nodiscard]] int update_balances();
    // Planned transactions due, bills to pay, accounts short of money and
    // budgets over their limit.
    ZQPtrArray<ZQNotifyItem>* reminders() override;

    // Rolls every due repeating transaction forward until none is due.
    [[nodiscard]] int rollover();
    // ZQErrC_okNotFinished when it left copies of passed occurrences behind.
    [[nodiscard]] int rollover_transaction(ZQDTransaction& transaction, bool markPaid);
    // Copies at the repeat's occurrences (the transaction then stops
    // repeating), or count - 1 copies on the transaction's own date.
    [[nodiscard]] int expand_repeat(ZQDTransaction& transaction, int count, ZQFlags<ZQSequence> sequence);
    // A paid transaction becomes unpaid. An unpaid one is paid now; when it
    // repeats, the payment stays behind as a copy and the bill moves on unpaid.
    [[nodiscard]] int mark_paid(ZQDTransaction& transaction);

    // Every set, the manager's own included, emptied for the next refresh.
    int rebuild_sets();

    // A new default object in the zuvor. On a failure out is null and the
    // object the database did not take is gone.
    [[nodiscard]] int new_account(ZQDAccount*& out);
    [[nodiscard]] int new_budget(ZQDBudget*& out);
    [[nodiscard]] int new_transaction(int type, ZQDTransaction*& out);

    ZQDAccount* find_account(int id) const;
    ZQDBudget* find_budget(int id) const;
    ZQDTransaction* find_transaction(int id) const;
    const std::string& account_name(int id) const;
    const std::string& budget_name(int id) const;
    // The first in container order with exactly that name.
    ZQDAccount* account_by_name(const std::string& name) const;
    ZQDBudget* budget_by_name(const std::string& name) const;
    int account_count() const;
    int budget_count() const;
    ZQDAccount* account_at(int index) const;
    ZQDBudget* budget_at(int index) const;

    // View settings; a change marks the zuvor modified.
    bool narrow_view() const;
    bool account_tree() const;
    bool budget_tree() const;
    const std::string& breakdown_label() const;
    void set_narrow_view(bool on);
    void set_account_tree(bool on);
    void set_budget_tree(bool on);
    void set_breakdown_label(const std::string& label);

    // Into the account or budget plus, out of it minus; -1 for any. A span
    // without length takes every date.
    double net_total(int account, int budget, int accountState, int budgetState, const ZQDateSlot& span) const;
    // The selection of the set of all transactions (id -1), of an account or
    // of a budget. The output must not own its elements.
    [[nodiscard]] int transactions(int id, int low1, int high1, int low2, int high2, const ZQDateSlot& window,
                                   ZQPtrArray<ZQDTransaction>& out, int sortFlag);
    ZQIdList transaction_ids(int id, int low1, int high1, int low2, int high2, const ZQDateSlot& window,
                             int sortFlag);
    // Matching transactions, latest first.
    ZQIdList search(const std::string& text, int id, ZQFlags<ZQFinSearch> how) const;
    // From the earliest to the latest transaction start; unset without one.
    ZQDateSlot transaction_span() const;

    int lock_account_cleared(int account);
    int lock_budget_cleared(int budget);
    bool account_has_cleared(int account) const;
    bool budget_has_cleared(int budget) const;
    bool account_can_close(int account) const;
    bool budget_can_close(int budget) const;
    bool account_unused(int account) const;
    bool budget_unused(int budget) const;

    // Fills a transaction being edited from the latest one like it.
    int fill_from_similar(ZQDTransaction& transaction);

    // Reports (ZQFinanceMgrReports.cpp). The breakdown periods in order,
    // "All time" first when asked for.
    static std::vector<std::string> breakdown_names(bool includeAllTime);
    // By the days from the first to the last transaction.
    std::string default_breakdown() const;
    // The finance query of an account's or a budget's totals per period of
    // the breakdown ("DB" for the zuvor's own id: the whole module); empty
    // when no transaction has a date.
    std::string report_query_text(bool isAccount, int objectId, const std::string& reportKind,
                                  const std::string& breakdown) const;
    // The result of that query; emptied when no transaction has a date. On
    // a failure the result keeps what it held.
    [[nodiscard]] int report_table(bool isAccount, int objectId, const std::string& reportKind,
                                   const std::string& breakdown, ZQQueryResult& result);
    // The HTML of the yearly and monthly summaries with their largest
    // expenses and incomes, written into output.
    std::string& summary_page(std::string& output, ZQFlags<ZQSummary> parts) const;
    // The summaries of transactions dated before now, most often and most
    // recently used first; with a filter only those holding it, in any case.
    void summary_suggestions(std::vector<std::string>& output, const std::string& filter) const;
    // The organisations of transactions dated before now: first those used
    // with exactly this summary, then all the others, each part best first.
    // The best one also goes into best when given.
    void organisation_suggestions(std::vector<std::string>& output, std::string* best,
                                  const std::string& summary) const;

private:
    [[nodiscard]] int remove_duplicates();
    [[nodiscard]] int compute_balances();
    ZQDateSlot breakdown_span(const ZQDate& now, const ZQDate& endOfToday) const;
    [[nodiscard]] int add_new(std::unique_ptr<ZQDBObject>& object, const char* tag);
    // The transactions in container order.
    std::vector<ZQDTransaction*> all_transactions() const;
    int lock_cleared(int id, bool budgetSides);
    void add_summary_section(ZQMarkupPage& page, bool yearly) const;

    ZQFinanceData* m_financeData;
    bool m_firstRollover;
};

// Whether text holds the search text, by the whole text or a part of it,
// with or without regard to case.
bool finance_text_matches(const std::string& search, const std::string& text, bool matchCase, bool wholeText);
// An amount in the locale's money form with its default pattern and symbol.
std::string finance_money(double amount);
// The one transaction a quick note is turned into before the transaction
// editor copies it into a new one; only the GUI thread uses it.
ZQDTransaction& finance_note_transaction();

} // namespace ZQTarvel

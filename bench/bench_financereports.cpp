// The finance reports over 20,000 transactions spread over 30 years, 20
// accounts and 60 budgets: the report table of one account and of the whole
// module by month (360 columns), and the yearly and monthly summary page.
// Prints median, least and most of each figure in ms.
#include "bench/BenchFinance.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

const int Transactions = 20000;
const int Days = 30 * 365;
const int Runs = 7;

ZQDate days_ago(int days, int seconds)
{
    ZQDate d = date_now();
    d.add(-days, seconds, 0);
    return d;
}

// Hands the account ids back because the caller reports on one of them; the budget ids are needed
// only while filling.
bool fill(ZQFinanceMgr& mgr, std::vector<int>& accounts)
{
    std::vector<int> budgets;
    if (!bench_finance_sides(mgr, 20, 60, accounts, budgets))
        return false;
    for (int i = 0; i < Transactions; ++i) {
        // One in five an income; the others expenses of the current month at most.
        const bool income = i % 5 == 0;
        ZQDTransaction* t = nullptr;
        if (error_is_failure(mgr.new_transaction(income ? ZQDTransaction::Income : ZQDTransaction::Expense, t)))
            return false;
        t->set_amount(1 + i % 97);
        // Goes from 10,950 days back at i = 0 to 1 day back at i = 19,999, so even with up to
        // 86,399 seconds added no transaction lies ahead of now. The product is taken before the
        // division, which keeps the spread even: i = 10,000 gives 5,475 days.
        t->set_time_slot(ZQDateSlot(days_ago(Days - static_cast<int>(static_cast<long>(i) * Days / Transactions),
                                             i % 86400)));
        t->set_summary("Summary " + std::to_string(i % 300));
        t->set_organisation("Organisation " + std::to_string(i % 120));
        // Incomes have i divisible by 5, so they reach only the accounts at indexes 0, 5, 10 and
        // 15. The account at index 3, reported on later, holds 1,000 expenses and no income.
        bench_finance_link(t, income, accounts[static_cast<size_t>(i % 20)], budgets[static_cast<size_t>(i % 60)]);
    }
    return true;
}

} // namespace

int main()
{
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_financereports", ".zqd"))
        return 1;
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(z->create_file(home.path("reports.zqd").toStdString(), false)))
        return 1;
    ZQFinanceMgr& mgr = z->finance_mgr();
    std::vector<int> accounts;
    // The refresh runs once here, outside the timed calls, and only if the filling succeeded.
    if (!fill(mgr, accounts) || error_is_failure(mgr.refresh(0)))
        return 1;

    std::printf("Finance reports over %d transactions in 30 years:\n", Transactions);
    BenchStats account, module, summary;
    int columns = 0;
    std::size_t pageSize = 0;
    for (int run = 0; run < Runs; ++run) {
        ZQQueryResult result;
        bool ok = true;
        bench_timed(account, [&] {
            ok = !error_is_failure(mgr.report_table(true, accounts[3], "Expenses Only", "Monthly by month", result));
        });
        // Read before the next call reuses the result, so this is the column count of the single
        // account's table.
        columns = result.column_count();
        bench_timed(module, [&] {
            // After a failed account report this call is skipped and ok stays false.
            ok = ok && !error_is_failure(mgr.report_table(true, z->id(), "", "Monthly by month", result));
        });
        std::string page;
        bench_timed(summary, [&] { pageSize = mgr.summary_page(page, ZQSummary::Yearly | ZQSummary::Monthly).size(); });
        // A failed run still adds its times, but the return here comes before the figures are
        // printed, so they never show.
        if (!ok) {
            std::printf("failed\n");
            return 1;
        }
    }
    account.print("report_table account, Monthly by month");
    module.print("report_table module, Monthly by month");
    summary.print("summary_page yearly and monthly");
    std::printf("  (%d columns; page of %zu bytes)\n", columns, pageSize);
    return 0;
}

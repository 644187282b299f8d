// The finance refresh: 20,000 transactions over 20 accounts and 60 monthly
// budgets refreshed first, again with no change and after one edit; the
// rollover of a daily repeat twenty years old; and the removal of 200
// duplicated pairs among 2,000 transactions. Prints each figure in ms.
#include "bench/BenchFinance.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The seconds are added after stepping back, and a negative day count gives a date ahead:
// days_ago(-30) lies 30 days from now. The clock is read at each call, so two calls with the same
// arguments can differ slightly.
ZQDate days_ago(int days, int seconds = 0)
{
    ZQDate d = date_now();
    d.add(-days, seconds, 0);
    return d;
}

// Returns null when the file cannot be created. The caller owns the result and must keep it alive
// while it uses the manager or the transactions taken from it.
std::unique_ptr<ZQZuvor> open_zuvor(TestHome& home, const char* name)
{
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(z->create_file(home.path(name).toStdString(), false)))
        return nullptr;
    return z;
}

// Returns null when the manager cannot make the transaction, so callers test the result before
// using it. They pass -1 for a side that has no account or budget.
ZQDTransaction* add(ZQFinanceMgr& mgr, double amount, const ZQDate& when, int fromA, int toA, int fromB, int toB)
{
    ZQDTransaction* t = nullptr;
    if (error_is_failure(mgr.new_transaction(ZQDTransaction::Expense, t)))
        return nullptr;
    t->set_amount(amount);
    t->set_time_slot(ZQDateSlot(when));
    t->set_from_account(fromA);
    t->set_to_account(toA);
    t->set_from_budget(fromB);
    t->set_to_budget(toB);
    return t;
}

bool refresh_figures(TestHome& home)
{
    std::unique_ptr<ZQZuvor> z = open_zuvor(home, "refresh.zqd");
    if (!z)
        return false;
    ZQFinanceMgr& mgr = z->finance_mgr();
    std::vector<int> accounts, budgets;
    if (!bench_finance_sides(mgr, 20, 60, accounts, budgets))
        return false;
    for (int id : budgets) {
        ZQDBudget* b = mgr.find_budget(id);
        b->set_interval(13);
        b->set_start(days_ago(400));
        b->set_limit(-500);
    }
    ZQDTransaction* last = nullptr;
    // Dates run from 1,095 days back at i = 0 to 29 days ahead at i = 19,999, where 19,999 * 1,125
    // / 20,000 truncates to 1,124. As 20 divides 60, a budget always meets the same account:
    // budgets 5, 25 and 45 go with account 5.
    for (int i = 0; i < 20000; ++i) {
        // Three years back and a month ahead; a quarter of them cleared.
        last = add(mgr, 1 + i % 97, days_ago(1095 - i * 1125 / 20000, i % 86400), accounts[i % 20], -1,
                   budgets[i % 60], -1);
        if (!last)
            return false;
        // i % 20 is a multiple of 4 whenever i is, so the cleared quarter falls wholly on the
        // accounts at indexes 0, 4, 8, 12 and 16.
        if (i % 4 == 0)
            last->set_side_state(accounts[i % 20], ZQDTransaction::StateCleared);
    }
    auto start = BenchClock::now();
    if (error_is_failure(mgr.refresh(0)))
        return false;
    std::printf("  first refresh of 20,000 transactions: %.1f ms\n", bench_ms_since(start));
    // Nothing is set between the two refreshes, so this one measures the cost of finding no
    // change.
    start = BenchClock::now();
    if (error_is_failure(mgr.refresh(0)))
        return false;
    std::printf("  refresh with no change: %.3f ms\n", bench_ms_since(start));
    // The edit is made before the clock restarts. It takes the last transaction's amount from 18
    // (1 + 19,999 % 97) to 19, a real change of value.
    last->set_amount(last->amount() + 1);
    start = BenchClock::now();
    if (error_is_failure(mgr.refresh(0)))
        return false;
    std::printf("  refresh after one edit: %.1f ms\n", bench_ms_since(start));
    return true;
}

bool rollover_figure(TestHome& home)
{
    std::unique_ptr<ZQZuvor> z = open_zuvor(home, "rollover.zqd");
    if (!z)
        return false;
    ZQDTransaction* daily = add(z->finance_mgr(), 3, days_ago(7300), -1, -1, -1, -1);
    if (!daily)
        return false;
    ZQDateRepeat rule;
    // The bench times these steps; their results are checked by the tests.
    (void)rule.set_config(daily);
    (void)rule.parse("T=2@N=1;");
    // The rule is built apart and takes effect only with this assignment, which must come before
    // the rollover is timed.
    daily->repeat() = rule;
    const auto start = BenchClock::now();
    if (error_is_failure(z->finance_mgr().rollover()))
        return false;
    // One is taken off the count for the original transaction, leaving the copies.
    std::printf("  rollover of a daily repeat 20 years old: %.1f ms (%d copies)\n", bench_ms_since(start),
                z->finance_data().transactions().count() - 1);
    return true;
}

bool duplicates_figure(TestHome& home)
{
    std::unique_ptr<ZQZuvor> z = open_zuvor(home, "duplicates.zqd");
    if (!z)
        return false;
    ZQFinanceMgr& mgr = z->finance_mgr();
    ZQDTransaction* master = add(mgr, 5, days_ago(-30), -1, -1, -1, -1);
    if (!master)
        return false;
    // With the master this makes 2,000 transactions. i = 0 and 1 share day 0, and i = 398 and 399
    // share day 199, giving 200 pairs; from i = 400 each copy has its own day. The last lies 1,002
    // days back, well clear of the master's date 30 days ahead.
    for (int i = 0; i < 1999; ++i) {
        // Pairs of copies on one day for the first 400, single copies after.
        const int day = i < 400 ? i / 2 : i;
        ZQDTransaction* t = add(mgr, 5, days_ago(3000 - day), -1, -1, -1, -1);
        if (!t ||
            error_is_failure(t->copy_for_occurrence(*master, ZQDateSlot(days_ago(3000 - day)), ZQOccurrence::Link)))
            return false;
    }
    const auto start = BenchClock::now();
    if (error_is_failure(mgr.refresh(0)))
        return false;
    std::printf("  duplicate removal among 2,000 transactions: %.1f ms (%d left)\n", bench_ms_since(start),
                z->finance_data().transactions().count());
    return true;
}

} // namespace

int main()
{
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_finance", ".zqd"))
        return 1;
    std::printf("Finance refresh:\n");
    // The figures run in this order, each on its own file, and the first failure skips the rest.
    if (!refresh_figures(home) || !rollover_figure(home) || !duplicates_figure(home)) {
        std::printf("failed\n");
        return 1;
    }
    return 0;
}

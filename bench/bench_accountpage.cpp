// The account and budget pages over one account (and one budget) of 20,000
// transactions. Prints, in wall-clock milliseconds (and the main thread's
// processor time):
//   refresh after a change: one transaction's amount changed, then the
//   page's refresh (details, ids and carried-over balance, the list's refill
//   of all 20,000 with "History: All", the graph's query);
//   refresh, nothing changed: the same refresh again (the graph's query
//   does not run);
//   selection: a click on a row of the list, until the tool bar is sorted
//   (the graph is not drawn again).
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_accountpage [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchFinance.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/finance/ZQDAccountQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QApplication>
#include <QtTest/QtTest>

#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

// Builds one zuvor holding an account and a budget that share the same 20,000 expenses, then times
// the page of each with the same function. The data is filled in, refreshed and written before a
// page exists, so the timings start from a settled state. Each page is shown and filled once
// untimed, then refreshed, clicked and finally taken apart into the steps of a refresh. Any step
// that fails ends the program with exit code 1.
constexpr int Transactions = 20000;

// The ids must be those of stored transactions and not be empty, as they are looked up unchecked
// and their count is a divisor. The raised amounts stay in the zuvor, so the budget page starts
// from those the account page left.
bool measure(const char* name, ZQDFinOwnerPageQt& page, ZQZuvor& zuvor, const std::vector<int>& ids, int runs)
{
    page.resize(1000, 800);
    page.show();
    QApplication::processEvents();
    if (page.do_update_display() != ZQErrC_ok)
        return false;
    QApplication::processEvents();
    ZQTreeWidgetQt* tree = page.list()->tree();
    // A list with fewer rows would make the refill and selection figures too small to compare.
    if (tree->topLevelItemCount() < Transactions)
        return false;
    BenchStats changed, unchanged, selection;
    // Taken after the first display, so that the queries of the page's opening are not counted.
    const int queriesBefore = page.graph_queries();
    for (int run = 0; run < runs; ++run) {
        // Steps through the list 37 apart (0, 37, 74, up to 518 with 15 runs), so that runs change
        // different transactions.
        ZQDTransaction* t = zuvor.finance_mgr().find_transaction(ids[size_t(run * 37 % ids.size())]);
        t->set_amount(t->amount() + 1);
        bench_timed(changed, [&] { (void)page.do_update_display(); });
        // Pending events are handled between the timings, so that what one step leaves queued is
        // not charged to the next.
        QApplication::processEvents();
        bench_timed(unchanged, [&] { (void)page.do_update_display(); });
        QApplication::processEvents();
    }
    const int queriesRefreshing = page.graph_queries() - queriesBefore;
    for (int run = 0; run < runs; ++run) {
        // Rows 5 to 24 in turn, so consecutive clicks land on different rows and each one changes
        // the selection.
        QTreeWidgetItem* item = tree->topLevelItem(5 + run % 20);
        tree->scrollToItem(item);
        QApplication::processEvents();
        // Read after the scroll has been handled, because the rectangle is in viewport coordinates
        // and moves with it.
        const QRect r = tree->visualItemRect(item);
        bench_timed(selection, [&] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.x() + 120, r.center().y()));
        });
        QApplication::processEvents();
        // Proves that the click reached its row; a missed click would be timed as a very fast
        // selection.
        if (page.list()->selected_ids().first_id() != ZQTreeWidgetQt::item_id(item).m_id)
            return false;
    }
    // The parts of a refresh without a change.
    BenchStats summary, select, carried, refill;
    const int owner = page.owner_id();
    for (int run = 0; run < runs; ++run) {
        bench_timed(summary, [&] {
            (void)(page.is_account() ? ZQFinanceData::account_summary(zuvor, owner, false)
                                     : ZQFinanceData::budget_summary(zuvor, owner, false));
        });
        bench_timed(select, [&] {
            ZQPtrArray<ZQDTransaction> shown;
            (void)shown.set_manage_deletion(false);
            (void)zuvor.finance_mgr().transactions(owner, 0, 20, 20, 20, ZQDateSlot(ZQDate::EndOfTime), shown, 0);
        });
        bench_timed(carried, [&] {
            (void)zuvor.finance_mgr().net_total(page.is_account() ? owner : -1, page.is_account() ? -1 : owner, 20, 20,
                                                ZQDateSlot());
        });
        bench_timed(refill, [&] { (void)page.list()->do_update_display(); });
    }
    const std::string prefix = name;
    summary.print((prefix + " part: details").c_str());
    select.print((prefix + " part: ids").c_str());
    carried.print((prefix + " part: carried over").c_str());
    refill.print((prefix + " part: list refill").c_str());
    changed.print((prefix + " refresh after a change").c_str());
    unchanged.print((prefix + " refresh, nothing changed").c_str());
    selection.print((prefix + " selection").c_str());
    std::printf("%s graph queries: %d over %d refreshes, %d over %d selections\n", name, queriesRefreshing, 2 * runs,
                page.graph_queries() - queriesBefore - queriesRefreshing, runs);
    page.hide();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text that is no number, 0 and negative counts all become 1, since printing needs at least
    // one timing.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_accountpage");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    // Declared after the temporary home, and so destroyed before it, as its file lies in there.
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("finance.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    std::vector<int> accounts, budgets;
    if (!bench_finance_sides(mgr, 1, 1, accounts, budgets))
        return 1;
    // Three years before now; every fifth cleared, every tenth locked.
    const ZQDate now = date_now();
    std::vector<int> ids;
    // For example, i = 1235 gives "Item 235", "Shop 45", an amount of 66 and a time 135 days and
    // 11 hours ago, and is cleared.
    for (int i = 0; i < Transactions; ++i) {
        ZQDTransaction* t = nullptr;
        if (error_is_failure(mgr.new_transaction(ZQDTransaction::Expense, t)))
            return 1;
        t->set_summary("Item " + std::to_string(i % 500));
        t->set_organisation("Shop " + std::to_string((i * 7) % 200));
        t->set_amount(1 + (i % 90));
        t->set_time_slot(ZQDateSlot(now - ZQDuration(i % 1100, (i % 24) * 3600, 0)));
        // Each expense leaves both the account and the budget, so both pages list all of them.
        t->set_from_account(accounts[0]);
        t->set_from_budget(budgets[0]);
        // Tens are tested first because they are multiples of five too: 0 and 10 are locked, 5 and
        // 15 cleared, 2,000 of each in all.
        if (i % 10 == 0)
            t->set_side_state(accounts[0], ZQDTransaction::StateLocked, true);
        else if (i % 5 == 0)
            t->set_side_state(accounts[0], ZQDTransaction::StateCleared, true);
        ids.push_back(t->id());
    }
    mgr.find_account(accounts[0])->set_lock_range("@All");
    mgr.find_budget(budgets[0])->set_lock_range("@All");
    if (zuvor.refresh(2) != ZQErrC_ok || zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    ZQDAccountQt account;
    if (account.set_account(&zuvor, accounts[0]) != ZQErrC_ok || !measure("account", account, zuvor, ids, runs))
        return 1;
    ZQDBudgetQt budget;
    if (budget.set_budget(&zuvor, budgets[0]) != ZQErrC_ok || !measure("budget", budget, zuvor, ids, runs))
        return 1;
    return 0;
}

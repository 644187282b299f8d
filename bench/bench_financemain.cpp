// The finance window over 50 accounts, 30 budgets and 20,000 transactions
// (three years, each between a random account and budget). Prints, in
// wall-clock milliseconds (and the main thread's processor time):
//   list fill: the list of accounts and budgets refilled, with the balances;
//   selection shows its page: a click on another account or budget of the
//   list until its page (details, 20,000-row list range, graph) is shown;
//   action update: the enabling and tips of the window's actions with an
//   account shown.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_financemain [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchFinance.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/finance/ZQDAccountQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"
#include "LibZuvor/qt/finance/ZQFinanceMainQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QApplication>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Accounts = 50;
constexpr int Budgets = 30;
constexpr int Transactions = 20000;
constexpr int Days = 3 * 365;

std::unique_ptr<ZQZuvor> make_zuvor(TestHome& home, std::vector<int>& accounts, std::vector<int>& budgets)
{
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(z->create_file(home.path("financemain.zqd").toStdString(), false)))
        return nullptr;
    ZQFinanceMgr& mgr = z->finance_mgr();
    if (!bench_finance_sides(mgr, Accounts, Budgets, accounts, budgets))
        return nullptr;
    std::mt19937 rng(7);
    ZQDate first = date_now();
    first.add(-Days, 0, 0);
    for (int i = 0; i < Transactions; ++i) {
        ZQDTransaction* t = nullptr;
        const bool income = i % 5 == 0;
        if (error_is_failure(mgr.new_transaction(income ? 'I' : 'E', t)))
            return nullptr;
        t->set_summary("Item " + std::to_string(i % 400));
        t->set_organisation("Shop " + std::to_string(i % 60));
        t->set_amount(1 + rng() % 20000 / 100.0);
        ZQDate when = first;
        when.add(static_cast<int>(rng() % Days), static_cast<int>(rng() % 86400), 0);
        t->set_time_slot(ZQDateSlot(when));
        // The account's draw first, as the two are drawn in order.
        const int account = accounts[rng() % accounts.size()];
        bench_finance_link(t, income, account, budgets[rng() % budgets.size()]);
    }
    if (error_is_failure(z->refresh(2)) || error_is_failure(z->write_session("Bench")))
        return nullptr;
    return z;
}

bool click(ZQTreeWidgetQt* list, int id)
{
    QTreeWidgetItem* row = list->find_item(ZQId(id, -1, -1));
    if (!row)
        return false;
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_financemain", ".zqd");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    std::vector<int> accounts, budgets;
    std::unique_ptr<ZQZuvor> z = make_zuvor(home, accounts, budgets);
    if (!z)
        return 1;
    {
        ZQFinanceMainQt window(z.get());
        window.set_intervals(0, 300000, 15);
        window.resize(1400, 900);
        if (error_is_failure(window.show_window()) || !QTest::qWaitForWindowExposed(&window))
            return 1;
        z->set_auto_save(false);
        ZQTreeWidgetQt* list = window.account_list();
        std::printf("accounts %d, budgets %d, transactions %d, list rows %d\n", Accounts, Budgets, Transactions,
                    list->topLevelItemCount());

        BenchStats fill;
        for (int run = 0; run < runs; ++run) {
            bench_timed(fill, [&] { (void)window.fill_list(); }); // a failure shows as a short list below
            app.processEvents();
        }
        fill.print("list fill, 80 rows");

        BenchStats select;
        bool shown = true;
        for (int run = 0; run < runs; ++run) {
            // Accounts and budgets in turn, never the one shown.
            const int id = run % 2 ? budgets[size_t(run) % budgets.size()] : accounts[size_t(run) % accounts.size()];
            bench_timed(select, [&] { shown = click(list, id) && shown; });
            shown = shown && (run % 2 ? window.budget_page()->owner_id() : window.account_page()->owner_id()) == id;
            app.processEvents();
        }
        select.print(shown ? "selection shows its page" : "selection shows its page (NOT SHOWN)");

        if (!click(list, accounts[0]))
            return 1;
        app.processEvents();
        BenchStats actions;
        for (int run = 0; run < runs; ++run) {
            bench_timed(actions, [&] { window.update_toolbar_needed(); });
            app.processEvents();
        }
        actions.print("action update, an account shown");
    }
    return 0;
}

// The spending summary and the transaction search of the finance screens. Prints, in wall-clock
// milliseconds (and the main thread's processor time):
//   finance query alone: the totals table the summary starts from;
//   summary rebuild: 50 accounts over ten years by month (121 periods), with
//   running totals and group rows, from the finance query to the filled
//   table and the graph of the selected row;
//   search: a text found in 440 of the 20,000 transactions, from the
//   search request to the list filled with them;
//   statement fill: an account of 20,000 more transactions, a fifth of
//   them cleared, both lists and the balance summary filled again.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_financedialogs [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchFinance.h"
#include "bench/BenchModalStep.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"
#include "LibZuvor/qt/finance/ZQDFinSummaryQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>

#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Accounts = 50;
constexpr int Transactions = 20000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_financedialogs");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("finance.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    std::vector<int> accounts, budgets;
    if (!bench_finance_sides(mgr, Accounts, 10, accounts, budgets))
        return 1;
    // Expenses and incomes spread over ten years before now.
    const ZQDate now = date_now();
    for (int i = 0; i < Transactions; ++i) {
        ZQDTransaction* t = nullptr;
        const bool income = i % 4 == 0;
        if (error_is_failure(mgr.new_transaction(income ? ZQDTransaction::Income : ZQDTransaction::Expense, t)))
            return 1;
        t->set_summary("Item " + std::to_string(i % 500));
        t->set_amount(1 + (i % 90));
        t->set_time_slot(ZQDateSlot(now - ZQDuration((i * 7) % 3650, (i % 24) * 3600, 0)));
        bench_finance_link(t, income, accounts[size_t(i % accounts.size())], budgets[size_t(i % budgets.size())]);
    }
    if (zuvor.refresh(2) != ZQErrC_ok || zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    // The finance query alone, for comparison.
    BenchStats query;
    for (int run = 0; run < runs; ++run) {
        ZQQueryResult result;
        bench_timed(query, [&] { (void)mgr.report_table(true, -1, "Total", "Monthly by month", result); });
    }

    BenchStats rebuild;
    int rows = 0, columns = 0;
    bool failed = false;
    bench_when_up<ZQDFinSummaryQt>([&](ZQDFinSummaryQt* d) {
        ZQComboBoxQt* breakdown = d->findChild<ZQComboBoxQt*>("breakdownCombo");
        breakdown->setCurrentIndex(breakdown->findText("Monthly by month"));
        d->findChild<QCheckBox*>("cumulativeCheckBox")->setChecked(true);
        d->findChild<QCheckBox*>("aggregateCheckbox")->setChecked(true);
        for (int run = 0; run < runs; ++run) {
            bench_timed(rebuild, [&] { failed = failed || d->build_summary() != ZQErrC_ok; });
            QApplication::processEvents();
        }
        QTableWidget* table = d->findChild<QTableWidget*>("table");
        rows = table->rowCount();
        columns = table->columnCount();
        d->close_pressed();
    });
    if (ZQDFinSummaryQt::open_dialog(&zuvor, accounts[3], nullptr) != ZQErrC_ok || failed)
        return 1;
    std::printf("table: %d rows, %d columns\n", rows, columns);
    query.print("finance query alone, 50 accounts, ten years by month");
    rebuild.print("summary rebuild, 50 accounts, ten years by month, cumulative and aggregated");

    BenchStats search;
    int listed = 0;
    bench_when_up<ZQDFinSearchQt>([&](ZQDFinSearchQt* d) {
        for (int run = 0; run < runs; ++run) {
            bench_timed(search, [&] { d->search_pressed(); });
            QApplication::processEvents();
        }
        listed = static_cast<int>(d->found().size());
        d->close_pressed();
    });
    if (ZQDFinSearchQt::open_dialog(&zuvor, "Item 17", -1, nullptr) != ZQErrC_ok)
        return 1;
    std::printf("search found %d\n", listed);
    search.print("search, 20,000 transactions");

    ZQDAccount* own = nullptr;
    if (error_is_failure(mgr.new_account(own)))
        return 1;
    own->set_name("Statement");
    for (int i = 0; i < Transactions; ++i) {
        ZQDTransaction* t = nullptr;
        if (error_is_failure(mgr.new_transaction(ZQDTransaction::Expense, t)))
            return 1;
        t->set_summary("Paid " + std::to_string(i % 500));
        t->set_amount(1 + (i % 90));
        t->set_time_slot(ZQDateSlot(now - ZQDuration(i % 1100, (i % 24) * 3600, 0)));
        t->set_from_account(own->id());
        t->set_from_budget(budgets[size_t(i % budgets.size())]);
        if (i % 5 == 0)
            t->set_side_state(own->id(), ZQDTransaction::StateCleared, true);
    }
    if (zuvor.refresh(2) != ZQErrC_ok || zuvor.write_session("Bench statement") != ZQErrC_ok)
        return 1;
    BenchStats fill;
    bench_when_up<ZQDStatementQt>([&](ZQDStatementQt* d) {
        d->resize(722, 689);
        for (int run = 0; run < runs; ++run) {
            bench_timed(fill, [&] { failed = failed || d->do_update_display() != ZQErrC_ok; });
            QApplication::processEvents();
        }
        d->close_pressed();
    });
    if (ZQDStatementQt::open_dialog(&zuvor, own->id(), nullptr) != ZQErrC_ok || failed)
        return 1;
    fill.print("statement fill, 20,000 of one account");
    return 0;
}

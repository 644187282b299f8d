// The transaction editor page and the bulk change of the finance screens.
// Prints, in wall-clock milliseconds (and the main thread's processor time):
//   editor opening: the entry editor on one of 20,000 transactions, from the
//   opener's call until the dialog is up with its transaction and repeat pages;
//   leaving details: the organisations ranked for the details text;
//   leaving organisation: the save, the latest like it and the refill;
//   bulk opening: 5,000 selected transactions analysed and the dialog up;
//   bulk date: a new date written into the open ones of the 5,000;
//   list refill: the transaction list of all 20,000 (running balance,
//   colours, state pictures, routes) filled again, oldest first and newest
//   first, from the call until the rows are in and laid out;
//   overview refresh: the totals overview's two summaries and its graph
//   of the running total over the 20,000.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_financescreens [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchFinance.h"
#include "bench/BenchModalStep.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinOverviewQt.h"
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Transactions = 20000;
constexpr int Selected = 5000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_financescreens");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("finance.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    std::vector<int> accounts, budgets;
    if (!bench_finance_sides(mgr, 10, 20, accounts, budgets))
        return 1;
    // 500 summaries and 200 organisations over three years before now; every
    // fifth transaction has a cleared account side.
    const ZQDate now = date_now();
    ZQIdList selection;
    std::vector<int> all;
    for (int i = 0; i < Transactions; ++i) {
        ZQDTransaction* t = nullptr;
        if (error_is_failure(mgr.new_transaction(ZQDTransaction::Expense, t)))
            return 1;
        t->set_summary("Item " + std::to_string(i % 500));
        t->set_organisation("Shop " + std::to_string((i * 7) % 200));
        t->set_amount(1 + (i % 90));
        t->set_time_slot(ZQDateSlot(now - ZQDuration(i % 1100, (i % 24) * 3600, 0)));
        t->set_from_account(accounts[size_t(i % accounts.size())]);
        t->set_from_budget(budgets[size_t(i % budgets.size())]);
        if (i % 5 == 0)
            t->set_side_state(t->from_account(), ZQDTransaction::StateCleared, true);
        if (i < Selected)
            selection.append(ZQId(t->id(), -1, -1));
        all.push_back(t->id());
    }
    if (zuvor.refresh(2) != ZQErrC_ok || zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;
    const int editedId = selection.at(1).m_id;

    BenchStats opening, details, organisation;
    for (int run = 0; run < runs; ++run) {
        BenchClock::time_point start;
        double cpu = 0;
        bench_when_up<ZQDEntryEditQt>([&](ZQDEntryEditQt* d) {
            opening.wall.push_back(bench_ms_since(start));
            opening.cpu.push_back(bench_cpu_ms() - cpu);
            ZQDTransEditQt* page = d->transaction_page();
            page->findChild<ZQLineEditQt*>("detailsField")->setText("Item 17");
            bench_timed(details, [&] { page->on_detailsField_editingFinished(); });
            page->findChild<ZQLineEditQt*>("organisationField")->setText("Shop 119");
            bench_timed(organisation, [&] { page->on_organisationField_editingFinished(); });
            d->cancel_pressed();
        });
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        BENCH_OK(ZQDEntryEditQt::open_dialog(&zuvor, editedId, false, ZQSlotQt(), nullptr));
    }
    opening.print("editor opening, 20,000 transactions");
    details.print("leaving details");
    organisation.print("leaving organisation");

    BenchStats bulkOpening, bulkDate;
    for (int run = 0; run < runs; ++run) {
        BenchClock::time_point start;
        double cpu = 0;
        bench_when_up<ZQDFinBulkEditQt>([&](ZQDFinBulkEditQt* d) {
            bulkOpening.wall.push_back(bench_ms_since(start));
            bulkOpening.cpu.push_back(bench_cpu_ms() - cpu);
            ZQComboBoxQt* change = d->findChild<ZQComboBoxQt*>("changeCombo");
            change->setCurrentIndex(change->findText("Date"));
            d->findChild<ZQLineEditQt*>("toField")->setText(run % 2 ? "yesterday 9:00" : "today 8:00");
            bench_timed(bulkDate, [&] { d->confirm_apply(ZQDFinBulkEditQt::OkAnswer, ZQId()); });
        });
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        BENCH_OK(ZQDFinBulkEditQt::open_dialog(&zuvor, selection, ZQSlotQt(), nullptr));
    }
    bulkOpening.print("bulk change opening, 5,000 selected");
    bulkDate.print("bulk change of the date");

    ZQDTransListQt list;
    list.resize(1000, 700);
    list.show();
    QApplication::processEvents();
    // As a search shows them: every row has an amount and a balance.
    for (bool newestFirst : {false, true}) {
        BenchStats refill;
        // The first fill is not a refill.
        list.set_transactions(&zuvor, -1, all, 100.0,
                              zq_flag_if(newestFirst, ZQTransList::NewestFirst) | ZQTransList::Balance |
                                  ZQTransList::Account | ZQTransList::KeepDetailsClosed,
                              std::string());
        if (list.do_update_display() != ZQErrC_ok || list.tree()->topLevelItemCount() != Transactions + 1)
            return 1;
        for (int run = 0; run < runs; ++run) {
            list.set_transactions(&zuvor, -1, all, 100.0,
                                  zq_flag_if(newestFirst, ZQTransList::NewestFirst) | ZQTransList::Balance |
                                      ZQTransList::Account | ZQTransList::KeepDetailsClosed,
                                  std::string());
            bench_timed(refill, [&] { BENCH_OK(list.do_update_display()); });
            QApplication::processEvents();
        }
        refill.print(newestFirst ? "list refill, 20,000, newest first" : "list refill, 20,000, oldest first");
    }

    ZQDFinOverviewQt overview;
    overview.resize(1000, 700);
    overview.show();
    QApplication::processEvents();
    if (overview.set_zuvor(&zuvor) != ZQErrC_ok || overview.do_update_display() != ZQErrC_ok)
        return 1;
    BenchStats refresh;
    for (int run = 0; run < runs; ++run) {
        bench_timed(refresh, [&] { BENCH_OK(overview.do_update_display()); });
        QApplication::processEvents();
    }
    refresh.print("overview refresh, 20,000");
    return 0;
}

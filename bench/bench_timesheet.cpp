// The timesheet page over a 20,000-entry zuvor in which the shown person has
// 500 open tasks, each with time recorded in the week. Prints, in wall-clock
// milliseconds (and the main thread's processor time):
//   the page's redisplay (the model's load from the zuvor and the table's
//   fill with its totals), and the model's load alone;
//   a cell edit (the cell's text changed as the editor leaves it: the table
//   read back and refilled without a rebuild, the totals following).
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_timesheet [runs]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchZuvor.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/TimesheetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Timesheet.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Entries = 20000;
constexpr int Rows = 500;

void must(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

ZQDate june(int day, int hour = 0)
{
    return ZQDate(2026, 5, day - 1, hour, 0, 0, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Zuvor zuvor;
    Resource* ann = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    Resource* bob = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    must(ann && bob, "people");
    ann->set_user_name("Ann");
    bob->set_user_name("Bob");
    for (int i = 0; i < Entries; ++i) {
        ZuvorEntry* e = bench_add_object<ZuvorEntry>(zuvor, &zuvor, ZuvorEntryTag);
        must(e != nullptr, "entry");
        const int who = i < Rows ? ann->id() : bob->id();
        e->set_summary("Task " + std::to_string(i));
        BENCH_OK(e->set_entry_type(ZQKindTask));
        e->set_calc_entry_type(ZQKindTask);
        e->set_person(who);
        e->person_pair().calc = who;
        e->duration_pair().orig.set_duration(ZQDuration(3600));
        if (i < Rows) {
            const ZQDate from = june(8 + i % 5, 9);
            e->get_spent().edit_sessions().insert(ZQDateSlot(from, from + ZQDuration(30 * 60), false), who);
        }
    }

    ZuvorQtData data(0);
    data.set_user(ann->id());
    TimesheetQt page(&zuvor, &data, nullptr);
    page.resize(900, 700);
    page.timesheet().set_period(june(8), 7);
    page.show();
    must(page.do_update_display() == ZQErrC_ok, "first redisplay");
    must(page.timesheet().row_count() == Rows, "the person's rows");

    BenchStats redisplay, load, edit;
    for (int i = 0; i < runs; ++i)
        bench_timed(redisplay, [&] { must(page.do_update_display() == ZQErrC_ok, "redisplay"); });
    for (int i = 0; i < runs; ++i) {
        Timesheet sheet;
        sheet.set_period(june(8), 7);
        sheet.set_user(ann->id());
        bench_timed(load, [&] { must(sheet.fill(zuvor) == ZQErrC_ok, "load"); });
    }
    QTableWidget* table = page.table();
    for (int i = 0; i < runs; ++i) {
        const int row = (i * 37) % Rows;
        table->setCurrentCell(row, 5);
        QTableWidgetItem* cell = table->item(row, 5);
        const QString text = QString("1:%1").arg(10 + i);
        bench_timed(edit, [&] { cell->setText(text); });
    }
    std::printf("timesheet of %d rows in a zuvor of %d entries\n", Rows, Entries);
    redisplay.print("redisplay (load and fill)");
    load.print("model load alone");
    edit.print("cell edit (read, refill, totals)");
    return 0;
}

// The food database's load and the CSV food import: a NUTTAB load of 2,500
// foods with 30 nutrient lines each (start to loaded, on the loader thread),
// and a CSV import of 5,000 foods with 10 target columns into a new zuvor.
// Prints each figure in ms (median of the runs).
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The nutrient codes that nuttab_values writes for each food. There are 30 of them, so 2,500 foods
// give 75,000 value lines. Adding or removing a code changes that load, and the "30 lines" in the
// printed label is fixed text that has to be changed with it.
const char* const Codes[] = {"ENERGY-04DF", "FAT", "TOTAL_SATURAT-04", "CHOL", "AVAILCHOCNS", "TOTALSUGARS",
                             "AOACDFTOTW", "PROT", "NA", "CA", "K", "ETOHM", "CAFFEINE", "FE", "MG", "P", "ZN",
                             "FOLATETOT", "RET", "B1", "B2", "B3", "VITC", "VITE", "XA", "XB", "XC", "XD", "XE",
                             "XF"};

// Builds the food table, one row of 15 quoted fields per food. Only the id, the name, field 8 and
// the category in field 12 carry distinct content; the rest hold "x" to keep the later fields in
// their positions. Row 41 has id F41 and Category 1.
QByteArray nuttab_foods(int count)
{
    QByteArray text = "\"Food ID\",\"Name\"\n";
    for (int i = 0; i < count; ++i) {
        QByteArray line;
        for (int f = 0; f < 15; ++f) {
            QByteArray field = f == 0 ? "F" + QByteArray::number(i)
                               : f == 1 ? "Food number " + QByteArray::number(i)
                               : f == 8 ? "1.02"
                               : f == 12 ? "Category " + QByteArray::number(i % 40)
                                         : "x";
            // The comma goes before each field but the first, so a row has no empty field at its
            // end.
            line += (f ? "," : "") + ("\"" + field + "\"");
        }
        text += line + "\r\n";
    }
    return text;
}

// Builds the nutrient lines, grouped by food in the order of nuttab_foods. The "F" plus number
// must match the ids written there, as it is what ties a line to its food. All lines of a food
// share one amount: food 100 gets 100 % 97 = 3.
QByteArray nuttab_values(int count)
{
    QByteArray text = "\"Food ID\",\"Nutrient\"\n";
    for (int i = 0; i < count; ++i)
        for (const char* code : Codes)
            text += "\"F" + QByteArray::number(i) + "\",\"" + code + "\",\"n\",\"mg\",\"" +
                    QByteArray::number(i % 97) + "\",\"s\",\"d\"\r\n";
    return text;
}

QByteArray csv_foods(int count)
{
    // The quotes keep the comma of "Cholesterol,MG" inside one column name; without them the
    // header would have 16 columns against 15 values in a row.
    QByteArray text = "Category,Name,Serve,Size,Units,Energy (Food),Total Fat,Saturated Fat,\"Cholesterol,MG\","
                      "Carbohydrate,Sugar,Fibre,Protein,Sodium,Calcium\n";
    for (int i = 0; i < count; ++i) {
        text += "Category " + QByteArray::number(i % 40) + ",Food number " + QByteArray::number(i) +
                ",serve,100,g";
        // Amounts shift by one per column and wrap at 113: row 110 gets 110, 111, 112, 0, 1 and so
        // on up to 6.
        for (int c = 0; c < 10; ++c)
            text += "," + QByteArray::number((i + c) % 113);
        text += "\n";
    }
    return text;
}

double wall_now()
{
    // The origin is set by the first call, so a single value means little; only the difference of
    // two calls is used.
    static const BenchClock::time_point origin = BenchClock::now();
    return bench_ms_since(origin);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_nuttab", ".zqd"))
        return 1;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!test_write_file(data + "/NUTTABFood.txt", nuttab_foods(2500)) ||
        !test_write_file(data + "/NUTTABVals.txt", nuttab_values(2500)) ||
        !test_write_file(home.path("foods.csv"), csv_foods(5000)))
        return 1;

    std::unique_ptr<ZQZuvor> source(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(source->create_file(home.path("source.zqd").toStdString(), false)))
        return 1;
    ZQNuttab* nuttab = ZQNuttab::instance();
    std::vector<double> loads;
    size_t foods = 0;
    for (int run = 0; run < 5; ++run) {
        const double w = wall_now();
        if (error_is_failure(nuttab->start_load(*source, std::string())))
            return 1;
        // start_load returns before the load is done, so the status is polled. The sleep between
        // polls can add a fraction of a millisecond to the figure.
        int status;
        while ((status = nuttab->load_status()) == ZQErrC_okNotFinished)
            QThread::usleep(200);
        // A failed load also ends the polling, and must not be counted as a time.
        if (error_is_failure(status))
            return 1;
        loads.push_back(wall_now() - w);
        foods = static_cast<size_t>(nuttab->cal_data().inputs().count());
    }

    std::vector<double> importsWall, importsCpu;
    size_t imported = 0;
    for (int run = 0; run < 5; ++run) {
        // A new file for each run, made before the clock starts, so no import meets the foods of
        // an earlier one.
        std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
        if (error_is_failure(z->create_file(home.path(QString("import%1.zqd").arg(run)).toStdString(), false)))
            return 1;
        // Inputs present before the import are subtracted, leaving the number it added.
        const int before = z->cal_data().inputs().count();
        const double w = wall_now(), c = bench_cpu_ms();
        if (error_is_failure(z->cal_mgr().import_food_csv(home.path("foods.csv").toStdString(), true)))
            return 1;
        importsWall.push_back(wall_now() - w);
        importsCpu.push_back(bench_cpu_ms() - c);
        imported = static_cast<size_t>(z->cal_data().inputs().count() - before);
    }
    std::printf("NUTTAB load, 2500 foods x 30 lines  %8.2f ms wall (inputs %zu, searches %d)\n",
                bench_median(loads), foods, nuttab->ext_id_searches());
    std::printf("CSV import, 5000 foods x 10 targets %8.2f ms wall %8.2f ms cpu (added %zu)\n",
                bench_median(importsWall), bench_median(importsCpu), imported);
    return 0;
}

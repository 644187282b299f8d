// The long form of the crash test: the driver program is killed with SIGKILL
// at random points of its commit and save loop, 1,000 times by default (half
// on new files, half on one file recovered and continued again and again),
// and each time the file is reopened through the recovery and checked.
// Usage: bench_crash [kills] [driver]
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
#ifdef ZQ_CRASH_DRIVER
    QString driver = QString::fromUtf8(ZQ_CRASH_DRIVER);
#else
    QString driver;
#endif
    if (argc > 2)
        driver = QString::fromLocal8Bit(argv[2]);
    if (driver.isEmpty() || kills < 2) {
        std::fprintf(stderr, "usage: %s [kills >= 2] [path of zq_store_crash_driver]\n", argv[0]);
        return 1;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !test_install_settings_store("bench_crash"))
        return 2;
    int fileNo = 0;
    auto fresh_path = [&] { return (folder.path() + QString("/f%1/plan.zqd").arg(++fileNo)).toStdString(); };
    struct Tally {
        int kills = 0, checked = 0, faults = 0, commits = 0, inFlight = 0;
    } tally[2];
    QElapsedTimer clock;
    clock.start();
    const std::string kept = fresh_path();
    for (int i = 0; i < kills; ++i) {
        const bool freshFiles = i % 2 == 0;
        Tally& t = tally[freshFiles ? 0 : 1];
        const bool create = freshFiles || i == 1;
        const std::string path = freshFiles ? fresh_path() : kept;
        const TestCrashRound r = test_crash_round(driver, path, create, 40, 4);
        ++t.kills;
        if (r.ready >= 0) {
            ++t.checked;
            t.commits += r.lastCommit - r.ready;
            if (r.recovered == r.lastCommit + 1)
                ++t.inFlight;
        }
        if (!r.fault.empty()) {
            ++t.faults;
            std::printf("kill %d (%s): %s\n", i, freshFiles ? "new file" : "earlier sessions",
                        test_crash_describe(r).c_str());
        }
    }
    for (int k = 0; k < 2; ++k)
        std::printf("%-17s kills %d, reopened and checked %d, faults %d, commits returned %d, "
                    "commit in flight kept %d\n",
                    k == 0 ? "new files:" : "earlier sessions:", tally[k].kills, tally[k].checked,
                    tally[k].faults, tally[k].commits, tally[k].inFlight);
    std::printf("time %.1f s\n", clock.elapsed() / 1000.0);
    return tally[0].faults + tally[1].faults == 0 ? 0 : 3;
}

// The program that the crash test starts and kills. It opens a data file
// (creating it, or recovering what an earlier run left), then commits step
// after step and saves every few steps, telling each on its output:
// "R n" once open at step n, "C k" after commit k returned, "S k" after the
// save that followed it returned. It stops only when it is killed.
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestHome.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {
int run(const std::string& path, bool fresh, int saveEvery)
{
    ZQDatabase db;
    int n = 0;
    if (fresh) {
        if (db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()) != ZQErrC_ok)
            return 3;
    } else {
        if (test_crash_recover(db, path) != ZQErrC_ok)
            return 3;
        std::string fault;
        n = test_crash_contents(db, fault);
        if (n < 0) {
            std::fprintf(stderr, "driver: %s\n", fault.c_str());
            return 4;
        }
    }
    std::printf("R %d\n", n);
    std::fflush(stdout);
    for (int k = n + 1; k < n + 1000000; ++k) {
        if (test_crash_step(db, k) != ZQErrC_ok || db.write_session("Step " + std::to_string(k)) != ZQErrC_ok)
            return 5;
        std::printf("C %d\n", k);
        std::fflush(stdout);
        if (saveEvery > 0 && k % saveEvery == 0) {
            if (db.save(ZQSave::Stamp) != ZQErrC_ok)
                return 6;
            std::printf("S %d\n", k);
            std::fflush(stdout);
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <data file> new|existing <save every>\n", argv[0]);
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (!test_install_settings_store("zq_store_crash_driver"))
        return 2;
    try {
        return run(argv[1], std::string(argv[2]) == "new", std::atoi(argv[3]));
    } catch (const ZQErrDetails&) {
        return 7;
    }
}

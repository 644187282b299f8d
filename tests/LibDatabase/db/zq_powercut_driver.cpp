// The program that the power-cut test runs: a new data file's first session
// in folders that do not exist yet, with every sync of the file layer
// recorded (see PowerCutDisk.h) and a mark after each commit that returned.
// With "reopen", the run ends after its save as a crash would and a second
// one, opened through the recovery over the first one's files, makes the
// remaining commits and saves. It ends as a crash would, without closing.
#include "tests/LibDatabase/db/PowerCutDisk.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestHome.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace ZQTarvel;

namespace {
int run(const std::string& path, int commits, int saveAfter, bool reopen)
{
    auto db = std::make_unique<TestTreeDB>("Clip", "CH");
    if (db->open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()) !=
        ZQErrC_ok)
        return 3;
    powercut_mark("opened");
    for (int i = 1; i <= commits; ++i) {
        std::unique_ptr<ZQDBObject> node(new TestNode);
        if (db->add_object(node, db.get(), "CH", "Item", -1, "Add object") != ZQErrC_ok)
            return 4;
        powercut_mark("commit " + std::to_string(i));
        if (i == saveAfter || (reopen && i == commits)) {
            if (db->save(ZQSave::Stamp | ZQSave::Verify) != ZQErrC_ok)
                return 5;
            powercut_mark(i == saveAfter ? "saved" : "saved again");
        }
        if (reopen && i == saveAfter) {
            // Gone without closing; its working files stay as a crash leaves them.
            db = std::make_unique<TestTreeDB>("Clip", "CH");
            if (db->open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()) !=
                    ZQErrC_ok ||
                db->top_count() != i)
                return 8;
            powercut_mark("reopened");
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <log> <root> <data file> <commits> <save after> [reopen]\n", argv[0]);
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (!test_install_settings_store("zq_powercut_driver"))
        return 2;
    if (!powercut_start(argv[1], argv[2]))
        return 6;
    powercut_mark("start");
    int status = 7;
    try {
        status = run(argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argc > 6 && std::string(argv[6]) == "reopen");
    } catch (const ZQErrDetails&) {
    }
    ::_exit(status);
}

// The program that the loading overlay's recovery test starts: it opens a
// data file as the program does (recovering what an earlier run left),
// commits one new node, and then saves with the file layer armed to kill
// the process with SIGKILL at the given call of the save. It says "C" once
// the commit returned and "S" with the number of calls once the save did
// (the call was beyond the save), then ends as a crash would, without
// closing the file.
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace ZQTarvel;

namespace {
int run(const std::string& path, int killAt)
{
    TestTreeDB db("Clip", "CH");
    if (db.open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()) != ZQErrC_ok)
        return 3;
    std::unique_ptr<ZQDBObject> node(new TestNode);
    if (db.add_object(node, &db, "CH", "Item", -1, "Add object") != ZQErrC_ok)
        return 4;
    std::printf("C\n");
    std::fflush(stdout);
    file_fault_arm(killAt, ZQ_FILE_FAULT_KILL);
    const int saved = db.save(ZQSave::Stamp | ZQSave::Verify);
    const int calls = file_fault_calls();
    file_fault_arm(0, 0);
    if (saved != ZQErrC_ok)
        return 5;
    std::printf("S %d\n", calls);
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data file> <call to kill at>\n", argv[0]);
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (!test_install_settings_store("zq_load_save_driver"))
        return 2;
    int status = 7;
    try {
        status = run(argv[1], std::atoi(argv[2]));
    } catch (const ZQErrDetails&) {
    }
    // As a crash leaves it: no close, no clean-up of the working files.
    std::fflush(stdout);
    ::_exit(status);
}

// Commit latency with the syncs: 1,000 small commits (one new object and one
// changed object each) to a data file, timed one by one, beside 1,000 small
// transactions of SQLite in WAL mode with synchronous FULL in the same folder.
// Usage: bench_commitsync [folder on the disk to measure]
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Times small commits to the data file, then small SQLite transactions, in one temporary folder.
// Each runner adds one figure per commit to the caller's vector and returns false on failure,
// which main turns into an exit status. The figures are sorted only when printed, so the runners
// keep them in commit order.
const int Commits = 1000;

void print(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // Needs at least one figure. The position is cut down to a whole index: of 1,000 figures, p99
    // is at 989 (0.99 * 999 = 989.01) and p50 at 499.
    auto at = [&](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1))]; };
    std::printf("%-34s p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, at(0.50), at(0.99), ms.back());
}

bool run_store(const std::string& path, std::vector<double>& ms)
{
    ZQDatabase db;
    if (db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()) != ZQErrC_ok)
        return false;
    QElapsedTimer clock;
    for (int k = 1; k <= Commits; ++k) {
        if (test_crash_step(db, k) != ZQErrC_ok)
            return false;
        // Started after the step is made, so only write_session is timed; the SQLite clock also
        // covers the insert and the update.
        clock.start();
        if (db.write_session("Step " + std::to_string(k)) != ZQErrC_ok)
            return false;
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return true;
}

bool run_sqlite(const std::string& path, std::vector<double>& ms)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    // Row 1 must exist before the loop: an update that matches no row still ends in SQLITE_DONE,
    // so its absence would go unnoticed.
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                               "CREATE TABLE o(id INTEGER PRIMARY KEY, spec INTEGER, body TEXT);"
                               "INSERT INTO o VALUES(1, 0, 'first');",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* add = nullptr;
    sqlite3_stmt* change = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO o(spec, body) VALUES(?, 'mark')", -1, &add, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "UPDATE o SET spec = ? WHERE id = 1", -1, &change, nullptr) == SQLITE_OK;
    QElapsedTimer clock;
    for (int k = 1; ok && k <= Commits; ++k) {
        clock.start();
        // An explicit transaction joins both statements in one commit; without it each would
        // commit, and sync, on its own.
        ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (sqlite3_stmt* s : {add, change}) {
            sqlite3_bind_int(s, 1, k);
            ok = ok && sqlite3_step(s) == SQLITE_DONE;
            // A statement must be reset before it is bound again, or the next round's bind is
            // refused.
            sqlite3_reset(s);
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    // Statements go before the connection, which sqlite3_close will not close while one is left.
    // Finalizing a null statement, after a failed prepare, does nothing.
    sqlite3_finalize(add);
    sqlite3_finalize(change);
    sqlite3_close(db);
    return ok;
}

} // namespace

// Exit status 2 means the settings or the folder failed, 3 the data file and 4 SQLite.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!test_install_settings_store("bench_commit"))
        return 2;
    QTemporaryDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/bench_commit-XXXXXX" : QString());
    if (!folder.isValid())
        return 2;
    std::vector<double> store, lite;
    if (!run_store((folder.path() + "/plan.zqd").toStdString(), store))
        return 3;
    if (!run_sqlite((folder.path() + "/plan.sqlite").toStdString(), lite))
        return 4;
    std::printf("%d commits in %s\n", Commits, qPrintable(folder.path()));
    print("data file commit (synced):", store);
    print("SQLite WAL, synchronous FULL:", lite);
    return 0;
}

#pragma once
// The kill-and-recover round shared by the crash test and its bench form:
// the driver program commits and saves in a loop and says so on its output;
// it is killed with SIGKILL at a random moment and the file is reopened
// through the real recovery, which must hold every commit that returned.
//
// Commit k adds a mark whose content is k and sets the first mark to k; so
// the recovered file must hold the marks 1..n exactly once each, with the
// first mark at n, n at least the last commit that returned (and at most
// one more: the one in flight) and no less than the last save.
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibDatabase/db/ZQDBPaths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <map>
#include <string>

namespace ZQTarvel {

// A stored object outside object specs: its spec id is free to stand for
// its content, and loading leaves it as written.
class TestCrashMark : public ZQDBObject
{
public:
    TestCrashMark() { TestCrashMark::register_class(); }
    TestCrashMark(const TestCrashMark& o) : ZQDBObject(o) { TestCrashMark::register_class(); }
    bool uses_specs() const override { return false; }
    void register_class() override { ZQObject::register_class("TestCrashMark", &TestCrashMark::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<TestCrashMark>(out, source, "TestCrashMark");
    }
};

struct TestCrashMarkRegistration {
    TestCrashMarkRegistration() { zq_register_class("TestCrashMark", &TestCrashMark::create); }
};
inline TestCrashMarkRegistration g_testCrashMarkRegistration;

// Adds the mark of step k (the first mark when there is none yet) and sets
// the first mark to k.
[[nodiscard]] inline int test_crash_step(ZQDatabase& db, int k)
{
    ZQDBObject* first = nullptr;
    for (int i = 0; i < db.object_count() && !first; ++i)
        if (ZQDBObject* o = db.object_at(i))
            if (dynamic_cast<TestCrashMark*>(o) && o->state() != 'D')
                first = o;
    TestCrashMark* mark = new TestCrashMark;
    mark->set_id(db.next_unique_id(), date_now(), true);
    mark->attach(&db, "", "", &db);
    mark->set_spec_id(k);
    ZQ_CHECK(db.enter_object(mark));
    if (first) {
        first->set_spec_id(k);
        first->mark_modified(ZQ_HERE, true);
    } else {
        mark->set_spec_id(k);
    }
    return ZQErrC_ok;
}

// What a recovered file holds: n, or -1 with the fault in the text.
inline int test_crash_contents(const ZQDatabase& db, std::string& fault)
{
    std::map<int, int> seen;
    const TestCrashMark* first = nullptr;
    for (int i = 0; i < db.object_count(); ++i) {
        const TestCrashMark* m = dynamic_cast<const TestCrashMark*>(db.object_at(i));
        if (!m || m->state() == 'D')
            continue;
        if (!first)
            first = m;
        else
            ++seen[m->spec_id()];
    }
    if (!first)
        return seen.empty() ? 0 : (fault = "marks without the first", -1);
    const int n = first->spec_id();
    // The first mark is the mark of step 1.
    seen[1] += 1;
    for (const auto& s : seen) {
        if (s.first < 1 || s.first > n) {
            fault = "mark " + std::to_string(s.first) + " beyond the first mark's " + std::to_string(n);
            return -1;
        }
        if (s.second != 1) {
            fault = "mark " + std::to_string(s.first) + " " + std::to_string(s.second) + " times";
            return -1;
        }
    }
    if (static_cast<int>(seen.size()) != n) {
        fault = std::to_string(n - static_cast<int>(seen.size())) + " marks missing below " + std::to_string(n);
        return -1;
    }
    return n;
}

// Opens the file as the program does after a crash: what an interrupted
// save left is cleaned up, the session is kept and replayed.
[[nodiscard]] inline int test_crash_recover(ZQDatabase& db, const std::string& path)
{
    return db.open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string());
}

// The power cut that a kill does not make: the journal also loses what it
// was given since its last sync. A commit does not sync its record, a save
// does (and so does everything before it), so the journal is cut back to the
// end of its last save record, or emptied when it has none.
inline bool test_crash_lose_journal_tail(const std::string& path)
{
    ZQDatabase probe;
    probe.set_file_name(path);
    QFile journal(QString::fromStdString(probe.index_file()));
    if (!journal.exists())
        return true;
    if (!journal.open(QIODevice::ReadWrite))
        return false;
    const QByteArray text = journal.readAll();
    const int save = text.lastIndexOf("@I:\n");
    const int end = save < 0 ? -1 : text.indexOf("\n}\n", save);
    return journal.resize(end < 0 ? 0 : end + 3);
}

// A failing round's files as the kill (and the cut) left them, before the
// reopen changed them, copied under $ZQ_CRASH_KEEP or the temporary folder:
// the data file and whatever lies beside it under its name, and the working
// files under its stems. Answers the folder, empty when nothing was copied.
inline QString test_crash_copy_files(const std::string& path, const QString& tag)
{
    const QString base =
        qEnvironmentVariableIsSet("ZQ_CRASH_KEEP") ? qEnvironmentVariable("ZQ_CRASH_KEEP") : QDir::tempPath();
    const QString into = base + "/zq-crash-" + QString::number(QCoreApplication::applicationPid()) + "-" + tag;
    if (!QDir(into).removeRecursively() || !QDir().mkpath(into))
        return QString();
    int copied = 0;
    for (const std::string& stem : {path, zq_scratch_stem(path), zq_working_stem(path)}) {
        const QFileInfo at(QString::fromStdString(stem));
        const QDir folder = at.absoluteDir();
        for (const QString& name :
             folder.entryList({at.fileName() + "*", "." + at.fileName() + "*"}, QDir::Files | QDir::Hidden))
            copied += QFile::copy(folder.filePath(name), into + "/" + name) ? 1 : 0;
    }
    return copied > 0 ? into : QString();
}

struct TestCrashRound {
    int ready = -1;      // where the driver started (-1: killed before it was open)
    int lastCommit = 0;  // the last commit that returned
    int lastSave = 0;    // the last save that returned
    int recovered = -1;  // what the reopened file holds
    std::string fault;   // empty when the round holds
};

// Reopens the file through the recovery and sets the round's fault when it
// does not hold what the driver said it committed and saved.
inline void test_crash_check_reopen(TestCrashRound& r, const std::string& path)
{
    ZQDatabase db;
    int opened = ZQErrC_ok;
    try {
        opened = test_crash_recover(db, path);
    } catch (const ZQErrDetails& caught) {
        opened = caught.full_code();
    }
    if (opened != ZQErrC_ok) {
        r.fault = "the reopen failed with " + std::to_string(opened);
        return;
    }
    r.recovered = test_crash_contents(db, r.fault);
    if (r.recovered < 0)
        return;
    if (r.recovered < r.lastCommit)
        r.fault = "lost commits after " + std::to_string(r.recovered);
    else if (r.recovered > r.lastCommit + 1)
        r.fault = "commits that never ran";
    else if (r.recovered < r.lastSave)
        r.fault = "older than the last save";
}

// One round: starts the driver on the file ("new": created by the driver,
// which must not exist; "existing": recovered, then continued), kills it
// after between 1 and maxCommits commits and checks the reopened file.
// With loseJournalTail, the kill is taken for a power cut
// (test_crash_lose_journal_tail).
inline TestCrashRound test_crash_round(const QString& driver, const std::string& path, bool fresh, int maxCommits,
                                       int saveEvery, bool loseJournalTail = false)
{
    TestCrashRound r;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(driver, QStringList() << QString::fromStdString(path) << (fresh ? "new" : "existing")
                                      << QString::number(saveEvery));
    if (!child.waitForStarted()) {
        r.fault = "the driver did not start";
        return r;
    }
    const int killAfter = QRandomGenerator::global()->bounded(1, maxCommits + 1);
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    while (r.lastCommit - (r.ready < 0 ? 0 : r.ready) < killAfter && child.state() == QProcess::Running &&
           clock.elapsed() < 60000) {
        child.waitForReadyRead(1000);
        pending += child.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            const int value = line.mid(2).toInt();
            if (line.startsWith("R "))
                r.ready = value;
            else if (line.startsWith("C "))
                r.lastCommit = value;
            else if (line.startsWith("S "))
                r.lastSave = value;
        }
    }
    // Somewhere inside one of the next commits or saves.
    QThread::usleep(QRandomGenerator::global()->bounded(0, 4000));
    if (child.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    pending += child.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n')) {
        const int value = line.mid(2).toInt();
        if (line.startsWith("C "))
            r.lastCommit = value;
        else if (line.startsWith("S "))
            r.lastSave = value;
    }
    if (child.exitStatus() != QProcess::CrashExit) {
        r.fault = "the driver ended by itself with " + std::to_string(child.exitCode());
        return r;
    }
    if (r.ready < 0)
        return r; // killed while it opened: nothing was promised
    if (loseJournalTail && !test_crash_lose_journal_tail(path)) {
        r.fault = "the journal could not be cut back";
        return r;
    }
    // What the reopen is given, kept when the round fails.
    static int rounds = 0;
    const QString kept = test_crash_copy_files(path, QString("round%1").arg(++rounds));
    test_crash_check_reopen(r, path);
    if (!kept.isEmpty()) {
        if (r.fault.empty())
            QDir(kept).removeRecursively();
        else
            r.fault += " (the files before the reopen are kept in " + kept.toStdString() + ")";
    }
    // The working files kept without closing, as after a crash: the next
    // round goes on from them.
    return r;
}

inline std::string test_crash_describe(const TestCrashRound& r)
{
    return "ready " + std::to_string(r.ready) + ", last commit " + std::to_string(r.lastCommit) + ", last save " +
           std::to_string(r.lastSave) + ", recovered " + std::to_string(r.recovered) +
           (r.fault.empty() ? std::string() : ": " + r.fault);
}

} // namespace ZQTarvel

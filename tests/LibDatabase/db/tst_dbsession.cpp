#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/fileutils/ZQCrc32.h"
#include "LibCore/log/ZQErrCode.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest/QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <cstdio>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

const char* const ChildVariable = "ZQ_SESSION_CHILD";
const char* const SavesVariable = "ZQ_SESSION_CHILD_SAVES";
const char* const Magic = "ZQDatabase:7685\n!Version!0\n";
// The header a session file is written with: its appends close.
const char* const ClosingHeader = "ZQDatabase:7685\n!Version!0\n!ClosingRecord!1\n";

// A stored object outside object specs: its spec id is free to stand for its
// content, and loading leaves it as written.
class Mark : public ZQDBObject
{
public:
    Mark() { Mark::register_class(); }
    Mark(const Mark& o) : ZQDBObject(o) { Mark::register_class(); }
    bool uses_specs() const override { return false; }
    void register_class() override { ZQObject::register_class("TestMark", &Mark::create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Mark>(out, source, "TestMark"); }
};

struct RegisterMark {
    RegisterMark() { zq_register_class("TestMark", &Mark::create); }
} g_registerMark;

std::string object(int id, int spec)
{
    return "@O:\n{TestMark\n!I!" + std::to_string(id) + "\n!P!0\n!O!" + std::to_string(spec) + "\n}\n";
}

// A data file of three objects (ids 1 to 3) whose spec ids 10, 20 and 30
// stand for their content, with the built-in object specs every file carries.
std::string data_file()
{
    ZQDatabase db;
    for (int id = 1; id <= 3; ++id) {
        Mark* m = new Mark;
        m->set_id(db.next_unique_id(), date_now(), true);
        m->attach(&db, "", "", &db);
        m->set_spec_id(10 * id);
        ZQ_EXPECT_OK(db.enter_object(m));
    }
    std::ostringstream out;
    if (error_is_failure(db.load("", ZQOpen::SkipLeftoverCheck, "")) ||
        error_is_failure(db.write_file(out, 0, false, std::string())))
        return "<failed>";
    return out.str();
}

// A session file's text without the header lines that name what it goes on from.
QByteArray without_origin(const QByteArray& text)
{
    QByteArray kept;
    for (const QByteArray& line : text.split('\n'))
        if (!line.startsWith("!Continues!") && !line.startsWith("!DataFile!"))
            kept += line + '\n';
    kept.chop(1);
    return kept;
}

std::string tx(const std::string& label)
{
    return "!Transaction!" + label + "\n";
}

// An append as the program writes it: its text, then its closing record
// (its number of blocks and the CRC-32 of the text).
std::string closed(const std::string& text)
{
    ZQCrc32 sum;
    sum.add(text.data(), text.size());
    int blocks = 0;
    for (size_t at = text.find("@O:\n"); at != std::string::npos; at = text.find("@O:\n", at + 1))
        ++blocks;
    char record[32];
    std::snprintf(record, sizeof record, "%d %08x", blocks, static_cast<unsigned>(sum.value()));
    return text + "!Closing!" + record + "\n";
}

std::string rec(int id, int state, const std::string& op = "Op")
{
    return "@T:\n{ZQDBTransaction\n!id!" + std::to_string(id) + "\n!st!" + std::to_string(state) + "\n!op!" + op +
           "\n}\n";
}

std::string saved(int lastSave)
{
    return "@I:\n{ZQDBIndex\n!lastSave!" + std::to_string(lastSave) + "\n}\n";
}

// The content of the three objects, "10 20 30" as loaded.
QString contents(const ZQDatabase& db)
{
    QStringList parts;
    for (int id = 1; id <= 3; ++id) {
        ZQDBObject* o = db.find_object(id);
        parts << (o ? QString::number(o->spec_id()) : QString("-"));
    }
    return parts.join(' ');
}

void change(ZQDatabase& db, int id, int spec)
{
    ZQDBObject* o = db.find_object(id);
    QVERIFY(o);
    o->set_spec_id(spec);
    o->mark_modified(ZQ_HERE, true);
}

// "id:state:name" of the journal's transactions.
QString states(const ZQDBIndex& journal)
{
    QStringList parts;
    for (int i = 0; i < journal.count(); ++i) {
        const ZQDBTransaction* t = journal.transaction_at(i);
        parts << QString("%1:%2:%3").arg(t->id()).arg(t->status()).arg(qs(t->operation()));
    }
    return parts.join('|');
}

struct Paths {
    std::string data, session, journal;
};

Paths paths_of(const std::string& data)
{
    ZQDatabase probe;
    probe.set_file_name(data);
    return {data, probe.session_file(), probe.index_file()};
}

// Opens the data file as the recovery at a load does: the working files stay
// and the session is replayed by the caller.
[[nodiscard]] int open_kept(ZQDatabase& db, const std::string& path, bool readOnly = false)
{
    return db.load(path, zq_flag_if(readOnly, ZQOpen::ReadOnly) | ZQOpen::KeepSession | ZQOpen::SkipLeftoverCheck,
                   std::string());
}

// The child of the crash test: commits step after step, three objects at a
// time, and reports each completed commit on its standard output.
[[nodiscard]] int run_child(const std::string& path, bool saving)
{
    if (!test_install_settings_store("tst_dbsession_child"))
        return 2;
    ZQDatabase db;
    if (open_kept(db, path) != ZQErrC_ok)
        return 3;
    for (int step = 1; step <= 5000; ++step) {
        for (int id = 1; id <= 3; ++id) {
            ZQDBObject* o = db.find_object(id);
            o->set_spec_id(1000 + step);
            o->mark_modified(ZQ_HERE, true);
        }
        if (db.write_session("Step " + std::to_string(step)) != ZQErrC_ok)
            return 4;
        if (saving && step % 3 == 0 && db.save(ZQSave::Stamp) != ZQErrC_ok)
            return 5;
        std::printf("%d\n", step);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class TestDBSession : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    // A data file of its own for each case, with the session and journal given.
    Paths fixture(const std::string& session, const std::string& journal)
    {
        const Paths p = paths_of(m_home->path(QString("f%1/plan%1.zqd").arg(++m_fileNo)).toStdString());
        QFile::remove(qs(p.session));
        QFile::remove(qs(p.journal));
        if (!test_write_file(qs(p.data), data_file().c_str()))
            return {};
        if (!session.empty() || !journal.empty())
            test_write_file(qs(p.session), session.c_str());
        if (!journal.empty())
            test_write_file(qs(p.journal), journal.c_str());
        return p;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbsession"));
    }

    // Replaying a session file over the data file: which transactions count.
    void replay_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("recovering");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("fate");
        const std::string h = Magic;
        QTest::newRow("done transaction applied")
            << qs(h + tx("0:Add note") + object(1, 11)) << qs(rec(0, 0)) << false << "11 20 30" << "kept";
        QTest::newRow("undone transaction passed over")
            << qs(h + tx("0:Add note") + object(1, 11)) << qs(rec(0, 1)) << false << "10 20 30" << "kept";
        QTest::newRow("discarded transaction passed over")
            << qs(h + tx("0:Add note") + object(1, 11)) << qs(rec(0, 2)) << false << "10 20 30" << "kept";
        QTest::newRow("undone one between done ones")
            << qs(h + tx("0:A") + object(1, 11) + tx("1:B") + object(2, 21) + tx("2:C") + object(3, 31) +
                  object(1, 12))
            << qs(rec(0, 0) + rec(1, 1) + rec(2, 0)) << false << "12 20 31" << "kept";
        QTest::newRow("value without digits is transaction 0")
            << qs(h + tx("Add note") + object(1, 11)) << qs(rec(0, 1)) << false << "10 20 30" << "kept";
        QTest::newRow("id outside the journal counts as done")
            << qs(h + tx("0:A") + object(1, 11) + tx("5:B") + object(2, 21)) << qs(rec(0, 0)) << false
            << "11 21 30" << "kept";
        QTest::newRow("second header further down")
            << qs(h + tx("0:A") + object(1, 11) + h + tx("1:B") + object(2, 21)) << qs(rec(0, 0) + rec(1, 0))
            << false << "11 21 30" << "kept";
        QTest::newRow("recovery skips what the saved file holds")
            << qs(h + object(3, 33) + tx("0:A") + object(1, 11) + tx("1:B") + object(1, 12) + tx("2:C") +
                  object(2, 21))
            << qs(rec(0, 0) + rec(1, 0) + saved(2) + rec(2, 0)) << true << "10 21 30" << "kept";
        QTest::newRow("recovery applies what was redone after the save")
            << qs(h + tx("0:A") + object(1, 11) + tx("1:B") + object(2, 21))
            << qs(rec(0, 0) + rec(1, 0) + rec(1, 1) + saved(2) + rec(1, 0)) << true << "10 21 30" << "kept";
        QTest::newRow("recovery passes over a last commit without its record")
            << qs(h + tx("0:A") + object(1, 11) + tx("1:B") + object(2, 21)) << qs(rec(0, 0)) << true
            << "11 20 30" << "kept";
        QTest::newRow("recovery drops an entry cut off")
            << qs(h + tx("0:A") + object(1, 11) + tx("1:B") + "@O:\n{TestMark\n!I!2\n!P!0\n!O!2")
            << qs(rec(0, 0)) << true << "11 20 30" << "kept";
        QTest::newRow("an append without its closing record, whatever the journal says")
            << qs(closed(ClosingHeader + tx("0:A") + object(1, 11)) + tx("1:B") + object(2, 21))
            << qs(rec(0, 0) + rec(1, 0)) << false << "11 20 30" << "kept";
        QTest::newRow("not a data file") << "garbage\n" << qs(rec(0, 0)) << true << "10 20 30" << "aside";
        QTest::newRow("empty file") << "" << qs(rec(0, 0)) << true << "10 20 30" << "gone";
    }
    void replay()
    {
        QFETCH(QString, session);
        QFETCH(QString, journal);
        QFETCH(bool, recovering);
        QFETCH(QString, expected);
        QFETCH(QString, fate);
        const Paths p = fixture(session.toStdString(), journal.toStdString());
        std::unique_ptr<ZQDatabase> first(new ZQDatabase);
        ZQDatabase& db = *first;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        QCOMPARE(db.read_session_file(recovering), ZQErrC_ok);
        QCOMPARE(contents(db), expected);
        QCOMPARE(QFile::exists(qs(p.session)), fate == "kept");
        QCOMPARE(QFile::exists(qs(p.session + ".bad")), fate == "aside");
        if (fate == "aside")
            QCOMPARE(test_read_file(qs(p.session + ".bad")), session.toUtf8());

        // Whatever the replay found, the next commit continues the ids and
        // leaves a session file that replays to the same objects.
        const int next = db.journal().count();
        change(db, 3, 77);
        QCOMPARE(db.write_session("Next"), ZQErrC_ok);
        const QByteArray text = test_read_file(qs(p.session));
        QVERIFY2(text.startsWith(Magic), text.constData());
        QVERIFY2(text.contains(tx(std::to_string(next) + ":Next").c_str()), text.constData());
        // The run ends without closing: its lock goes with it.
        const QString before = contents(db);
        first.reset();
        ZQDatabase again;
        QCOMPARE(open_kept(again, p.data), ZQErrC_ok);
        QCOMPARE(again.read_session_file(recovering), ZQErrC_ok);
        QCOMPARE(contents(again), before);
    }

    // Recovery from a session whose appends close, against a journal that
    // lacks records (a commit does not sync its own): a closed append is a
    // commit that happened, any other append is passed over for good.
    void recovery_from_closed_appends_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("history");
        const std::string h = ClosingHeader;
        const std::string a = closed(h + tx("0:A") + object(1, 11));
        const std::string b = closed(tx("1:B") + object(2, 21));
        QTest::newRow("a closed commit without its record") << qs(a + b) << qs(rec(0, 0, "A")) << "11 21 30"
                                                            << "0:0:A|1:0:B";
        QTest::newRow("no journal at all") << qs(a + b) << "" << "11 21 30" << "0:0:A|1:0:B";
        QTest::newRow("its record wins") << qs(a + b) << qs(rec(0, 0, "A") + rec(1, 0, "B") + rec(1, 1, "B"))
                                         << "11 20 30" << "0:0:A|1:1:B";
        QTest::newRow("what was undone before it is discarded")
            << qs(a + b + closed(tx("2:C") + object(3, 31))) << qs(rec(0, 0, "A") + rec(1, 0, "B") + rec(1, 1, "B"))
            << "11 20 31" << "0:0:A|1:2:B|2:0:C";
        std::string changed = b;
        changed.replace(changed.find("!O!21"), 5, "!O!29");
        QTest::newRow("an append that does not match its record") << qs(a + changed) << qs(rec(0, 0, "A"))
                                                                 << "11 20 30" << "0:0:A|1:2:B";
        QTest::newRow("an append cut before its record, with later ones")
            << qs(a + tx("1:B") + object(2, 21) + closed(h + tx("2:C") + object(3, 31)))
            << qs(rec(0, 0, "A") + rec(2, 0, "C")) << "11 20 31" << "0:0:A|1:2:B|2:0:C";
        QTest::newRow("a first append cut: its header stays")
            << qs(h + tx("0:A") + object(1, 11)) << "" << "10 20 30" << "0:2:A";
        QTest::newRow("a part written without closing records")
            << qs(std::string(Magic) + tx("0:A") + object(1, 11) + tx("1:B") + object(2, 21) +
                  closed(h + tx("2:C") + object(3, 31)))
            << qs(rec(0, 0, "A") + rec(1, 0, "B")) << "11 21 31" << "0:0:A|1:0:B|2:0:C";
    }
    void recovery_from_closed_appends()
    {
        QFETCH(QString, session);
        QFETCH(QString, journal);
        QFETCH(QString, expected);
        QFETCH(QString, history);
        const Paths p = fixture(session.toStdString(), journal.toStdString());
        {
            ZQDatabase db;
            QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
            QCOMPARE(db.read_session_file(true), ZQErrC_ok);
            QCOMPARE(contents(db), expected);
            QCOMPARE(states(db.journal()), history);
            QVERIFY(QFile::exists(qs(p.session)));
        }
        // What recovery found is in the journal file now: a second one agrees.
        ZQDBIndex back;
        back.set_file_name(p.journal);
        QCOMPARE(back.read(), ZQErrC_ok);
        QCOMPARE(states(back), history);
        ZQDatabase again;
        QCOMPARE(open_kept(again, p.data), ZQErrC_ok);
        QCOMPARE(again.read_session_file(true), ZQErrC_ok);
        QCOMPARE(contents(again), expected);
        QCOMPARE(states(again.journal()), history);
    }

    // Real commits, then a power cut that takes the journal records written
    // since its last sync: the load recovers every commit from the session.
    void journal_records_lost_data()
    {
        QTest::addColumn<bool>("undoFirst");
        QTest::addColumn<bool>("allLost");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("history");
        QTest::newRow("the last commit's record") << false << false << "11 21 31" << "0:0:A|1:0:B|2:0:C";
        QTest::newRow("every record") << false << true << "11 21 31" << "0:0:A|1:0:B|2:0:C";
        QTest::newRow("the records after an undo") << true << false << "11 20 31" << "0:0:A|1:2:B|2:0:C";
    }
    void journal_records_lost()
    {
        QFETCH(bool, undoFirst);
        QFETCH(bool, allLost);
        QFETCH(QString, expected);
        QFETCH(QString, history);
        const Paths p = fixture("", "");
        {
            ZQDatabase db;
            QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
            change(db, 1, 11);
            QCOMPARE(db.write_session("A"), ZQErrC_ok);
            change(db, 2, 21);
            QCOMPARE(db.write_session("B"), ZQErrC_ok);
            if (undoFirst)
                QCOMPARE(db.undo(), ZQErrC_ok);
            const qint64 synced = allLost ? 0 : QFileInfo(qs(p.journal)).size();
            change(db, 3, 31);
            QCOMPARE(db.write_session("C"), ZQErrC_ok);
            QVERIFY(QFileInfo(qs(p.journal)).size() > synced);
            QVERIFY(QFile::resize(qs(p.journal), synced));
        }
        ZQDatabase db;
        QCOMPARE(db.load(p.data, ZQOpen::KeepSession | ZQOpen::Replay, std::string()), ZQErrC_ok);
        QCOMPARE(contents(db), expected);
        QCOMPARE(states(db.journal()), history);
        QCOMPARE(qs(db.undo_label()), QString("C"));
        QVERIFY(!db.can_redo());
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString(expected).replace("31", "30"));
    }

    // A run that saved (its session cut) ends without closing; the next run,
    // opened through the recovery, commits and ends so too, also with its
    // journal records lost to a power cut: the last run's commits are
    // recovered, not taken for the saved ones of the run before.
    void commits_after_a_save_and_a_crash_data()
    {
        QTest::addColumn<bool>("powerCut");
        QTest::newRow("killed") << false;
        QTest::newRow("power cut") << true;
    }
    void commits_after_a_save_and_a_crash()
    {
        QFETCH(bool, powerCut);
        const Paths p = fixture("", "");
        {
            ZQDatabase db;
            QCOMPARE(db.open(p.data, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                     ZQErrC_ok);
            change(db, 1, 11);
            QCOMPARE(db.write_session("A"), ZQErrC_ok);
            change(db, 2, 21);
            QCOMPARE(db.write_session("B"), ZQErrC_ok);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            QVERIFY(!QFile::exists(qs(p.session)));
        }
        {
            ZQDatabase db;
            QCOMPARE(db.open(p.data, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                     ZQErrC_ok);
            QCOMPARE(contents(db), QString("11 21 30"));
            // All the journal holds on the disk from here on: the commits do not sync their records.
            const qint64 synced = QFileInfo(qs(p.journal)).size();
            change(db, 3, 31);
            QCOMPARE(db.write_session("C"), ZQErrC_ok);
            change(db, 1, 12);
            QCOMPARE(db.write_session("D"), ZQErrC_ok);
            if (powerCut)
                QVERIFY(QFile::resize(qs(p.journal), synced));
        }
        ZQDatabase db;
        QCOMPARE(db.open(p.data, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                 ZQErrC_ok);
        QCOMPARE(contents(db), QString("12 21 31"));
        QCOMPARE(qs(db.undo_label()), QString("D"));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 21 31"));
        QCOMPARE(qs(db.undo_label()), QString("C"));
    }

    // The same database object closed and opened again: its first commit
    // starts the new session file with the header, and a crash after it
    // recovers that commit.
    void reopened_object_starts_a_session()
    {
        const Paths p = fixture("", "");
        {
            ZQDatabase db;
            QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
            change(db, 1, 11);
            QCOMPARE(db.write_session("A"), ZQErrC_ok);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            QCOMPARE(db.close(), ZQErrC_ok);
            QVERIFY(!QFile::exists(qs(p.session)));
            QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
            change(db, 2, 21);
            QCOMPARE(db.write_session("B"), ZQErrC_ok);
            QVERIFY(test_read_file(qs(p.session)).startsWith(ClosingHeader));
        }
        ZQDatabase again;
        QCOMPARE(again.load(p.data, ZQOpen::KeepSession | ZQOpen::Replay, std::string()), ZQErrC_ok);
        QCOMPARE(contents(again), QString("11 21 30"));
    }

    // A load that keeps and replays the session reads the journal with it.
    void load_replays_with_the_journal()
    {
        const std::string h = Magic;
        const Paths p = fixture(h + tx("0:A") + object(1, 11) + tx("1:B") + object(2, 21),
                                rec(0, 0, "A") + rec(1, 0, "B") + rec(1, 1, "B"));
        ZQDatabase db;
        QCOMPARE(db.load(p.data, ZQOpen::KeepSession | ZQOpen::Replay, std::string()), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(qs(db.redo_label()), QString("B"));
        change(db, 3, 31);
        QCOMPARE(db.write_session("C"), ZQErrC_ok);
        QVERIFY(test_read_file(qs(p.session)).contains(tx("2:C").c_str()));
        QCOMPARE(states(db.journal()), QString("0:0:A|1:2:B|2:0:C"));
    }

    void commits()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        // Nothing changed: nothing written, nothing recorded.
        QCOMPARE(db.write_session("Nothing"), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(p.session)));
        QCOMPARE(db.journal().count(), 0);
        QVERIFY(!db.can_undo());

        change(db, 1, 11);
        QVERIFY(db.can_undo());
        QCOMPARE(db.write_session("Add note"), ZQErrC_ok);
        const QByteArray session = test_read_file(qs(p.session));
        QVERIFY(without_origin(session).startsWith((std::string(ClosingHeader) + tx("0:Add note") + "@O:\n").c_str()));
        QVERIFY(session.contains(("\n!DataFile!" + p.data + "\n").c_str()));
        QCOMPARE(session.count("!Transaction!"), 1);
        QVERIFY(session.contains("!I!1\n"));
        QVERIFY(!session.contains("!I!2\n"));
        QCOMPARE(test_read_file(qs(p.journal)), QByteArray(rec(0, 0, "Add note").c_str()));
        QCOMPARE(qs(db.undo_label()), QString("Add note"));

        // A commit with nothing new leaves files and label as they were.
        QCOMPARE(db.write_session("Again"), ZQErrC_ok);
        QCOMPARE(test_read_file(qs(p.session)), session);
        QCOMPARE(qs(db.undo_label()), QString("Add note"));

        // The next commit appends without a header.
        change(db, 2, 21);
        QCOMPARE(db.write_session("Move"), ZQErrC_ok);
        const QByteArray longer = test_read_file(qs(p.session));
        QVERIFY(longer.startsWith(session));
        QCOMPARE(longer.count("ZQDatabase:7685"), 1);
        QVERIFY(longer.mid(session.size()).startsWith(tx("1:Move").c_str()));
    }

    // An operation that failed half-way drops what it changed; what was
    // committed before stays, and so does the history.
    void discarding_drops_only_uncommitted_changes()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        change(db, 1, 11);
        QCOMPARE(db.write_session("First"), ZQErrC_ok);
        change(db, 2, 21);
        change(db, 3, 31);
        QCOMPARE(contents(db), QString("11 21 31"));
        QCOMPARE(db.discard_changes(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(states(db.journal()), QString("0:0:First"));
        // Nothing is left to commit, and undo still steps back over "First".
        QCOMPARE(db.write_session("Nothing"), ZQErrC_ok);
        QCOMPARE(qs(db.undo_label()), QString("First"));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("10 20 30"));
        // A database without a file has nothing to rebuild from.
        ZQDatabase unloaded;
        int status = 0;
        const int thrown = zq_caught_code([&] { status = unloaded.discard_changes(); });
        QVERIFY(error_is_failure(thrown) || error_is_failure(status));
    }

    // A full disk: the commit does not reach the session file, so the journal
    // keeps no record of it, the file keeps no piece of it, and a later
    // commit and a reload give what was really committed.
    void a_commit_that_fails_to_write_leaves_no_trace()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        change(db, 1, 11);
        QCOMPARE(db.write_session("First"), ZQErrC_ok);
        change(db, 2, 21);
        QCOMPARE(db.write_session("Second"), ZQErrC_ok);
        QCOMPARE(db.undo(), ZQErrC_ok);
        const QByteArray session = test_read_file(qs(p.session));
        const QByteArray journal = test_read_file(qs(p.journal));
        const QString history = states(db.journal());

        change(db, 3, 31);
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit full = old;
        // Room for part of the commit only.
        full.rlim_cur = static_cast<rlim_t>(session.size() + 16);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        int status = 0;
        const int thrown = zq_caught_code([&] { status = db.write_session("Third"); });
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        QVERIFY(error_is_failure(status) || error_is_failure(thrown));
        ZQError::instance()->clear();
        // The undone "Second" is still undone (a commit discards it only when it lands).
        QCOMPARE(states(db.journal()), history);
        QCOMPARE(test_read_file(qs(p.session)), session);
        QCOMPARE(test_read_file(qs(p.journal)), journal);

        QCOMPARE(db.discard_changes(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(qs(db.redo_label()), QString("Second"));
        change(db, 3, 32);
        QCOMPARE(db.write_session("Fourth"), ZQErrC_ok);
        QCOMPARE(db.reload_from_journal(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 32"));
        QCOMPARE(qs(db.undo_label()), QString("Fourth"));
    }

    void undo_and_redo()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        // Nothing to undo or redo: success, no file touched.
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(db.redo(), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(p.session)));
        QVERIFY(!QFile::exists(qs(p.journal)));

        change(db, 1, 11);
        QCOMPARE(db.write_session("First"), ZQErrC_ok);
        change(db, 2, 21);
        QCOMPARE(db.write_session("Second"), ZQErrC_ok);
        QCOMPARE(qs(db.undo_label()), QString("Second"));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("10 20 30"));
        QVERIFY(!db.can_undo());
        QCOMPARE(qs(db.redo_label()), QString("First"));
        QCOMPARE(db.redo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(qs(db.redo_label()), QString("Second"));
        QCOMPARE(db.redo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 21 30"));
        QVERIFY(!db.can_redo());
        // The rebuild by itself is no change to commit, but the file counts as changed.
        QVERIFY(!QFile::exists(qs(p.data + ".new")));
        QVERIFY(db.has_unsaved_changes());
        QCOMPARE(qs(db.undo_label()), QString("Second"));

        // A commit after an undo discards the undone transaction for good.
        QCOMPARE(db.undo(), ZQErrC_ok);
        change(db, 3, 31);
        QCOMPARE(db.write_session("Third"), ZQErrC_ok);
        QCOMPARE(states(db.journal()), QString("0:0:First|1:2:Second|2:0:Third"));
        QVERIFY(!db.can_redo());
        QVERIFY(test_read_file(qs(p.journal)).endsWith(rec(1, 2, "Second").c_str()));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(db.redo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 31"));

        // The journal file tells the same story as memory.
        ZQDBIndex back;
        back.set_file_name(p.journal);
        QCOMPARE(back.read(), ZQErrC_ok);
        QCOMPARE(states(back), states(db.journal()));
    }

    // A save starts the session file afresh (what it held is in the saved
    // file), and undo and redo still reach the states from before the save;
    // the new session names the saved state, and a crash replays it alone.
    void session_cut_at_save_keeps_undo()
    {
        const Paths p = fixture("", "");
        {
            ZQDatabase db;
            QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
            change(db, 1, 11);
            QCOMPARE(db.write_session("First"), ZQErrC_ok);
            change(db, 2, 21);
            QCOMPARE(db.write_session("Second"), ZQErrC_ok);
            QVERIFY(QFile::exists(qs(p.session)));
            QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QVERIFY(!QFile::exists(qs(p.session)));
            QCOMPARE(db.undo(), ZQErrC_ok);
            QCOMPARE(contents(db), QString("11 20 30"));
            QCOMPARE(db.undo(), ZQErrC_ok);
            QCOMPARE(contents(db), QString("10 20 30"));
            QCOMPARE(db.redo(), ZQErrC_ok);
            QCOMPARE(contents(db), QString("11 20 30"));
            QCOMPARE(db.redo(), ZQErrC_ok);
            QCOMPARE(contents(db), QString("11 21 30"));
            change(db, 3, 31);
            QCOMPARE(db.write_session("Third"), ZQErrC_ok);
            // Only the commit after the save, under a header that names what it goes on from.
            const QByteArray session = test_read_file(qs(p.session));
            QVERIFY(session.contains("!Transaction!2:Third"));
            QVERIFY(!session.contains("First") && !session.contains("Second"));
            QVERIFY(session.contains("!Continues!"));
            // A second save and undo across both.
            QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(db.undo(), ZQErrC_ok);
            QCOMPARE(db.undo(), ZQErrC_ok);
            QCOMPARE(db.undo(), ZQErrC_ok);
            QCOMPARE(contents(db), QString("10 20 30"));
            QCOMPARE(db.redo(), ZQErrC_ok);
            QCOMPARE(db.redo(), ZQErrC_ok);
            QCOMPARE(db.redo(), ZQErrC_ok);
            QCOMPARE(contents(db), QString("11 21 31"));
            QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            change(db, 1, 12);
            QCOMPARE(db.write_session("Fourth"), ZQErrC_ok);
            // Gone without closing, as a crash leaves it.
        }
        ZQDatabase db;
        QCOMPARE(db.open(p.data, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                 ZQErrC_ok);
        QCOMPARE(contents(db), QString("12 21 31"));
        QCOMPARE(qs(db.undo_label()), QString("Fourth"));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 21 31"));
    }

    // Work not committed when undo or redo runs is committed first, under
    // its own name: undo takes it back, and it is never lost.
    void pending_work()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        change(db, 1, 11);
        QCOMPARE(db.write_session("First"), ZQErrC_ok);
        change(db, 2, 21);
        QCOMPARE(qs(db.undo_label()), qs(ZQDatabase::PendingOperation));
        QCOMPARE(db.undo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(states(db.journal()), QString("0:0:First|1:1:Pending changes"));
        QCOMPARE(db.redo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 21 30"));

        // Pending work after an undo is new work: redo has nothing left.
        QCOMPARE(db.undo(), ZQErrC_ok);
        change(db, 3, 31);
        QVERIFY(!db.can_redo());
        QVERIFY(db.redo_label().empty());
        QCOMPARE(db.redo(), ZQErrC_ok);
        QCOMPARE(contents(db), QString("11 20 31"));
        QCOMPARE(states(db.journal()), QString("0:0:First|1:2:Pending changes|2:0:Pending changes"));
    }

    void failed_rebuild_keeps_memory_data()
    {
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QString() << ZQErrC_FileOpen << "Could not open the file %1";
        QTest::newRow("damaged") << "not a data file\n" << ZQErrC_NotADatabase << "%1 contains invalid data.";
    }
    void failed_rebuild_keeps_memory()
    {
        QFETCH(QString, dataFile);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        change(db, 1, 11);
        QCOMPARE(db.write_session("First"), ZQErrC_ok);
        ZQDBObject* before = db.find_object(1);
        QFile::remove(qs(p.data));
        if (!dataFile.isEmpty())
            QVERIFY(test_write_file(qs(p.data), dataFile.toUtf8()));
        {
            ZQErrorCapture capture;
            int status = ZQErrC_ok;
            const int caught = zq_caught_code([&] { status = db.undo(); });
            QCOMPARE((caught ? caught : status) % 100000, code);
            const std::string text = capture.text();
            QVERIFY2(text.find(message.arg(qs(p.data)).toStdString()) != std::string::npos, text.c_str());
        }
        QCOMPARE(contents(db), QString("11 20 30"));
        QCOMPARE(db.find_object(1), before);
        QVERIFY(db.is_loaded());
        QCOMPARE(states(db.journal()), QString("0:0:First"));
        ZQDBIndex back;
        back.set_file_name(p.journal);
        QCOMPARE(back.read(), ZQErrC_ok);
        QCOMPARE(states(back), QString("0:0:First"));
    }

    void session_discarded()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data), ZQErrC_ok);
        // None there: no error.
        QCOMPARE(db.discard_session_file(std::string()), ZQErrC_ok);
        change(db, 1, 11);
        QCOMPARE(db.write_session("First"), ZQErrC_ok);
        QCOMPARE(db.discard_session_file(std::string()), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(p.session)));
        // The next commit starts the file again, header first.
        change(db, 2, 21);
        QCOMPARE(db.write_session("Second"), ZQErrC_ok);
        QVERIFY(without_origin(test_read_file(qs(p.session)))
                    .startsWith((std::string(ClosingHeader) + tx("1:Second")).c_str()));

        // By name: the name followed by ".bpu".
        const QString other = m_home->path("other/elsewhere");
        QVERIFY(test_write_file(other + ".bpu", "x"));
        QCOMPARE(db.discard_session_file(other.toStdString()), ZQErrC_ok);
        QVERIFY(!QFile::exists(other + ".bpu"));
    }

    void read_only()
    {
        const Paths p = fixture("", "");
        ZQDatabase db;
        QCOMPARE(open_kept(db, p.data, true), ZQErrC_ok);
        change(db, 1, 11);
        QCOMPARE(db.write_session("Add note"), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(p.session)));
        QCOMPARE(db.journal().count(), 0);
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)db.undo(); }) % 100000,
                 ZQErrC_DatabaseReadOnly); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.discard_session_file(std::string()); }) % 100000,
                 ZQErrC_DatabaseReadOnly); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.append_session("X"); }) % 100000,
                 ZQErrC_DatabaseReadOnly); // the report it throws is what the test looks at
    }

    // A process killed at a random point while it commits (and saves)
    // reopens with every completed commit and none half applied.
    void killed_while_committing_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("commits") << false;
        QTest::newRow("commits and saves") << true;
    }
    void killed_while_committing()
    {
        QFETCH(bool, saving);
        for (int round = 0; round < 8; ++round) {
            const Paths p = fixture("", "");
            const int killAfter = QRandomGenerator::global()->bounded(1, 60);
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(ChildVariable, qs(p.data));
            env.insert(SavesVariable, saving ? "1" : "0");
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForStarted());
            int reported = 0;
            QByteArray pendingOut;
            while (reported < killAfter && child.state() == QProcess::Running) {
                child.waitForReadyRead(5000);
                pendingOut += child.readAllStandardOutput();
                int nl;
                while ((nl = pendingOut.indexOf('\n')) >= 0) {
                    reported = pendingOut.left(nl).toInt();
                    pendingOut.remove(0, nl + 1);
                }
            }
            // Somewhere inside one of the next commits.
            QThread::usleep(QRandomGenerator::global()->bounded(0, 3000));
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(5000));
            QVERIFY2(reported >= killAfter, qPrintable(QString("child stopped at %1").arg(reported)));

            // Reopened as the load screen does after a crash: what an
            // interrupted save left beside a whole data file goes.
            ZQDatabase db;
            QCOMPARE(db.load(p.data, ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            QVERIFY(!QFile::exists(qs(p.data + ".new")));
            QCOMPARE(db.read_session_file(true), ZQErrC_ok);
            const int value = db.find_object(1)->spec_id();
            const QString where = QString("killed after %1, recovered %2").arg(reported).arg(value);
            QVERIFY2(value >= 1000 + reported, qPrintable(where));
            QCOMPARE(contents(db), QString("%1 %1 %1").arg(value));
            // The recovered files take further commits and undo them.
            change(db, 1, 5);
            QCOMPARE(db.write_session("After"), ZQErrC_ok);
            QCOMPARE(db.undo(), ZQErrC_ok);
            QVERIFY2(contents(db) == QString("%1 %1 %1").arg(value), qPrintable(where + " " + contents(db)));
        }
    }
};

int main(int argc, char** argv)
{
    const QByteArray childPath = qgetenv(ChildVariable);
    if (!childPath.isEmpty()) {
        QCoreApplication app(argc, argv);
        return run_child(childPath.toStdString(), qgetenv(SavesVariable) == "1");
    }
    QCoreApplication app(argc, argv);
    TestDBSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbsession.moc"

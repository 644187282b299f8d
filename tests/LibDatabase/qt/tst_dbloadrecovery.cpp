// The loading overlay over what a crash left: a save killed at each of its
// calls, a session that goes on from another version of the file, a moved
// or copied folder, and the hidden temporaries of interrupted writes. Every
// commit that returned is in the opened file, or kept and named to the user.
#include "tests/LibDatabase/qt/ZQDBLoadTestSupport.h"
#include "LibDatabase/qt/ZQDBLoadQt.h"

#include "LibDatabase/db/ZQLockFile.h"

#include <QDirIterator>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {
// What the error dialog was asked to show, as the user reads it.
QStringList& shown_reports()
{
    static QStringList reports;
    return reports;
}
} // namespace

class TestDBLoadRecovery : public OverlayTest
{
    Q_OBJECT

    void load(const QString& file)
    {
        ZQApplication::instance()->m_recentFile.assign(1, file.toStdString());
        QCOMPARE(ZQDBLoadQt::load_or_create(m_db.get(), file.toStdString(), std::string(), ZQLoadFile::UnloadFirst,
                                            m_window.get(), m_answers->on_complete(), m_answers->on_create(),
                                            m_answers->on_fail(), m_answers->on_cancel()),
                 ZQErrC_ok);
    }
    bool ended() { return m_answers->endings() == 1 && zq_alive<ZQDBLoadQt>() == 0; }

    // A run of the program that commits one node and is gone without closing, as a crash leaves it.
    static bool crashed_commit(const QString& file)
    {
        RecordingDB db;
        if (db.open(file.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()) !=
            ZQErrC_ok)
            return false;
        std::unique_ptr<ZQDBObject> node(new TestNode);
        return db.add_object(node, &db, "CH", "Item", -1, "Add object") == ZQErrC_ok;
    }
    static int top_objects(const QString& file)
    {
        RecordingDB db;
        if (db.open_read_only(file.toStdString(), ZQFlags<ZQSession>()) != ZQErrC_ok)
            return -1;
        return db.top_count();
    }
    // The hidden temporaries beside a file.
    static QStringList temporaries(const QString& folder)
    {
        return QDir(folder).entryList({".*.??????"}, QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(start_manager_tests("tst_dbloadrecovery"));
        QVERIFY(m_dir.isValid());
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails& report, int) {
            shown_reports() << QString::fromStdString(report.detail(1));
            return ZQErrC_ok;
        };
        ZQError::set_gui_hooks(hooks);
    }
    void init()
    {
        start_test();
        shown_reports().clear();
    }
    void cleanup() { end_test(); }

    // A node committed, then the next save killed at each of its calls in
    // turn (a child process that SIGKILLs itself there): the overlay opens
    // the file with the node in it every time, asks nothing, and leaves no
    // save-time file beside it. Also over the working files of an earlier
    // run that committed, saved and crashed.
    void save_killed_at_each_call_data()
    {
        QTest::addColumn<bool>("earlierRun");
        QTest::newRow("a closed file") << false;
        QTest::newRow("after a run that saved and crashed") << true;
    }
    void save_killed_at_each_call()
    {
        QFETCH(bool, earlierRun);
        const QString driver = QString::fromUtf8(ZQ_LOAD_SAVE_DRIVER);
        const int before = earlierRun ? 3 : 2;
        bool lastCall = false;
        int rounds = 0;
        for (int n = 1; n < 1000 && !lastCall; ++n) {
            const QString file = path(QString("kill%1%2/plan.zqd").arg(earlierRun ? "e" : "").arg(n));
            QVERIFY(make_data_file(file, 2));
            if (earlierRun) {
                RecordingDB db;
                QCOMPARE(db.open(file.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers,
                                 std::string()),
                         ZQErrC_ok);
                std::unique_ptr<ZQDBObject> node(new TestNode);
                QCOMPARE(db.add_object(node, &db, "CH", "Item", -1, "Add object"), ZQErrC_ok);
                QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
                // Gone without closing.
            }
            QProcess child;
            child.start(driver, QStringList() << file << QString::number(n));
            QVERIFY(child.waitForFinished(60000));
            const QByteArray said = child.readAllStandardOutput();
            const std::string where = "killed at call " + std::to_string(n) + ": " + said.toStdString();
            QVERIFY2(said.startsWith("C\n"), where.c_str());
            if (child.exitStatus() == QProcess::NormalExit) {
                // The save made fewer calls than n: every call had its turn.
                QVERIFY2(child.exitCode() == 0 && said.contains("\nS "), where.c_str());
                lastCall = true;
            } else {
                QVERIFY2(!said.contains("\nS "), where.c_str());
            }
            ++rounds;
            ModalDriver modals;
            load(file);
            QTRY_VERIFY2(ended(), where.c_str());
            QVERIFY2(modals.titles.isEmpty(), (where + ": asked " + modals.titles.join(", ").toStdString()).c_str());
            QVERIFY2(m_answers->completed == QStringList() << file, where.c_str());
            QVERIFY2(db().top_count() == before + 1, (where + ": " + std::to_string(db().top_count())).c_str());
            QVERIFY2(!QFile::exists(file + ".new") && !QFile::exists(file + ".old"), where.c_str());
            QVERIFY2(temporaries(QFileInfo(file).absolutePath()).isEmpty(), where.c_str());
            QVERIFY2(shown_reports().isEmpty(), (where + ": " + shown_reports().join("; ").toStdString()).c_str());
            // And it saves and opens again as a plain file.
            QCOMPARE(db().save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(db().close(), ZQErrC_ok);
            QCOMPARE(top_objects(file), before + 1);
            end_test();
            start_test();
        }
        QVERIFY(lastCall);
        QVERIFY(rounds > 10);
    }

    // The file was replaced after the crash by a copy that lived on
    // elsewhere: the old session is not replayed over it, but kept and named.
    void session_of_another_version()
    {
        const QString file = path("plan.zqd");
        const QString elsewhere = path("elsewhere/plan.zqd");
        QVERIFY(make_data_file(file, 2));
        QVERIFY(crashed_commit(file));
        QDir().mkpath(QFileInfo(elsewhere).absolutePath());
        QVERIFY(QFile::copy(file, elsewhere));
        {
            RecordingDB other;
            QCOMPARE(other.open(elsewhere.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers,
                                std::string()),
                     ZQErrC_ok);
            for (int i = 0; i < 3; ++i) {
                std::unique_ptr<ZQDBObject> node(new TestNode);
                QCOMPARE(other.add_object(node, &other, "CH", "Item", -1, "Add object"), ZQErrC_ok);
            }
            QCOMPARE(other.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(other.close(), ZQErrC_ok);
        }
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(elsewhere, file));
        const QString session = scratch_stem(file) + ".bpu";
        QVERIFY(QFile::exists(session));
        const QByteArray held = test_read_file(session);

        ModalDriver modals;
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QCOMPARE(db().top_count(), 5);
        QCOMPARE(shown_reports().size(), 1);
        const QString notice = shown_reports().value(0);
        QVERIFY2(notice.contains("another version of the file") && notice.contains(": \"Add object\".") &&
                     notice.contains(session + ".bad"),
                 qPrintable(notice));
        QVERIFY(!QFile::exists(session));
        QCOMPARE(test_read_file(session + ".bad"), held);
        // The next crash replays only what this run commits.
        std::unique_ptr<ZQDBObject> node(new TestNode);
        QCOMPARE(db().add_object(node, &db(), "CH", "Item", -1, "Add object"), ZQErrC_ok);
        m_db.reset(new RecordingDB);
        QCOMPARE(m_db->open(file.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers,
                            std::string()),
                 ZQErrC_ok);
        QCOMPARE(m_db->top_count(), 6);
    }

    // A folder moved after a crash finds its session under the old names;
    // a copy of it does not take the session from the original.
    void moved_and_copied_folder()
    {
        const QString before = path("before");
        const QString file = before + "/plan.zqd";
        QVERIFY(make_data_file(file, 2));
        QVERIFY(crashed_commit(file));
        const QString copy = path("copy");
        QDir().mkpath(copy);
        QVERIFY(QFile::copy(file, copy + "/plan.zqd"));
        {
            ModalDriver modals;
            load(copy + "/plan.zqd");
            QTRY_VERIFY(ended());
            QCOMPARE(db().top_count(), 2);
            QVERIFY(QFile::exists(scratch_stem(file) + ".bpu"));
            QCOMPARE(db().close(), ZQErrC_ok);
        }
        const QString after = path("after");
        QVERIFY(QDir().rename(before, after));
        m_answers.reset(new LoadAnswers);
        ModalDriver modals;
        load(after + "/plan.zqd");
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << after + "/plan.zqd");
        QCOMPARE(db().top_count(), 3);
        QVERIFY(modals.titles.isEmpty());
        QVERIFY(!QFile::exists(scratch_stem(file) + ".bpu"));
        QCOMPARE(db().save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QCOMPARE(db().close(), ZQErrC_ok);
        QCOMPARE(top_objects(after + "/plan.zqd"), 3);
    }

    // Leftovers that cannot be judged (no data file, and copies that do not
    // read) still come to the question, and "Delete" keeps them aside, the
    // session with its journal.
    void undecidable_leftovers()
    {
        const QString file = path("gone.zqd");
        RecordingDB probe;
        probe.set_file_name(file.toStdString());
        const QString session = QString::fromStdString(probe.session_file());
        const QString journal = QString::fromStdString(probe.index_file());
        QVERIFY(test_write_file(file + ".new", "half a save"));
        QVERIFY(test_write_file(session, "a session"));
        QVERIFY(test_write_file(journal, "its journal"));
        ModalDriver modals;
        modals.press("Delete");
        modals.press("Ok");
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(modals.titles.value(0), QString("Temp Files"));
        QCOMPARE(test_read_file(file + ".new.bak"), QByteArray("half a save"));
        QCOMPARE(test_read_file(session + ".bak"), QByteArray("a session"));
        QCOMPARE(test_read_file(journal + ".bak"), QByteArray("its journal"));
    }

    // What interrupted whole-file writes left beside the file and its
    // copies goes at the next good open and save; other names stay.
    void stray_temporaries()
    {
        const QString file = path("plan.zqd");
        QVERIFY(make_data_file(file, 2));
        const QString folder = QFileInfo(file).absolutePath();
        const QString scratch = QFileInfo(scratch_stem(file)).absolutePath();
        const QStringList strays = {folder + "/.plan.zqd.new.Ab12Cd", folder + "/.plan.zqd.x9Y8z7",
                                    scratch + "/." + QFileInfo(scratch_stem(file)).fileName() + ".lkg.QwErTy"};
        const QStringList kept = {folder + "/.plan.zqd.new.toolong1", folder + "/.other.zqd.new.Ab12Cd",
                                  folder + "/plan.zqd.notes", folder + "/.plan.zqd.new.Ab-2Cd"};
        auto plant = [&] {
            bool ok = true;
            for (const QString& name : strays + kept)
                ok = ok && test_write_file(name, "a copy");
            return ok;
        };
        auto strays_gone = [&] {
            for (const QString& name : strays)
                if (QFile::exists(name))
                    return false;
            for (const QString& name : kept)
                if (test_read_file(name) != "a copy")
                    return false;
            return true;
        };
        QVERIFY(plant());
        ModalDriver modals;
        load(file);
        QTRY_VERIFY(ended());
        QVERIFY(db().is_loaded());
        QVERIFY(strays_gone());
        QVERIFY(plant());
        QCOMPARE(db().save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QVERIFY(strays_gone());
    }

    // Names that can never be a data file come to the corrupt-file question
    // at once, without waiting on a FIFO, and its "Ok" shows the reason in
    // words of its own.
    void unusual_names_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << "is not a regular file (it is a FIFO";
        QTest::newRow("loop of links") << "loop" << "is a symbolic link that leads round in a loop";
        QTest::newRow("huge sparse file") << "sparse" << "is 2048 MB, larger than any data file can be";
    }
    void unusual_names()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString file = path("odd.zqd");
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
        } else if (kind == "loop") {
            QVERIFY(QFile::link(path("other.zqd"), file));
            QVERIFY(QFile::link(file, path("other.zqd")));
        } else if (kind == "sparse") {
            QFile sparse(file);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(std::int64_t(2) * 1024 * 1024 * 1024 + 4096));
        }
        ModalDriver modals;
        modals.press("Ok");
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(modals.titles, QStringList() << "Corrupt File");
        QCOMPARE(m_answers->failed, 1);
        QCOMPARE(shown_reports().size(), 1);
        QVERIFY2(shown_reports()[0].contains(file + " " + reason), qPrintable(shown_reports()[0]));
        QVERIFY(!shown_reports()[0].contains("Internal program error"));
    }

    // A file that did not open holds no lock once the question is answered,
    // although the window keeps its database object: any other writer takes
    // the lock, and the user who puts a good copy in place opens it again,
    // in another window, without a question.
    void refused_file_keeps_no_lock_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("answer");
        QTest::newRow("not a data file") << "text" << "Ok";
        QTest::newRow("cut short, details shown") << "cut" << "Ok";
        QTest::newRow("cut short, question closed") << "cut" << "";
    }
    void refused_file_keeps_no_lock()
    {
        QFETCH(QString, damage);
        QFETCH(QString, answer);
        const QString file = path("plan.zqd");
        const QString good = path("good.zqd");
        QVERIFY(make_data_file(good, 3));
        const QByteArray whole = test_read_file(good);
        QVERIFY(test_write_file(file, damage == "text" ? QByteArray("Call the yard on Monday\n")
                                                       : whole.left(whole.size() / 2)));
        const QString lockName = QString::fromStdString(zq_working_stem(file.toStdString()) + ZQLockFile::Extension);
        {
            ModalDriver modals;
            if (answer.isEmpty())
                modals.then([&modals](QWidget* box) {
                    modals.titles << box->windowTitle();
                    box->close();
                });
            else
                modals.press(answer);
            load(file);
            QTRY_VERIFY(ended());
            QCOMPARE(modals.titles, QStringList() << (damage == "text" ? "Load File" : "Corrupt File"));
        }
        QCOMPARE(m_answers->failed, 1);
        QVERIFY(!db().is_loaded());
        QVERIFY2(!QFile::exists(lockName), qPrintable(lockName));
        ZQLockFile other;
        QCOMPARE(other.lock(file.toStdString(), false), ZQErrC_ok);
        QCOMPARE(other.unlock(), ZQErrC_ok);

        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(good, file));
        RecordingDB second;
        TestWindow window(&second);
        window.show();
        LoadAnswers answers;
        ModalDriver modals;
        QCOMPARE(ZQDBLoadQt::load_or_create(&second, file.toStdString(), std::string(), ZQLoadFile::UnloadFirst,
                                            &window, answers.on_complete(), answers.on_create(), answers.on_fail(),
                                            answers.on_cancel()),
                 ZQErrC_ok);
        QTRY_VERIFY(answers.endings() == 1 && zq_alive<ZQDBLoadQt>() == 0);
        QVERIFY2(modals.titles.isEmpty(), qPrintable(modals.texts.join("\n")));
        QCOMPARE(answers.completed, QStringList() << file);
        QCOMPARE(second.top_count(), 3);
        QVERIFY(QFile::exists(lockName));
        QCOMPARE(second.close(), ZQErrC_ok);
        QVERIFY(!QFile::exists(lockName));
    }

    // A writer that still runs holds its lock: the question names it, and
    // "Open Anyway" cannot take the lock from it; the user is told who has
    // it and asked again.
    void live_lock_names_its_holder()
    {
        const QString file = path("held.zqd");
        QVERIFY(make_data_file(file, 2));
        ZQLockFile other;
        QCOMPARE(other.lock(file.toStdString(), false), ZQErrC_ok);
        ModalDriver modals;
        modals.press("Open Anyway");
        modals.press("Quit");
        load(file);
        QTRY_VERIFY(ended());
        std::int64_t pid = 0;
        std::string host, program;
        QVERIFY(other.holder(pid, host, program));
        QCOMPARE(pid, std::int64_t(QCoreApplication::applicationPid()));
        const QString holder = QString("process %1 (%2) on %3").arg(pid).arg(qs(program)).arg(qs(host));
        const QString question = file + " is locked by another user.  Do you want to:\nHeld by " + holder + ".";
        QCOMPARE(modals.texts, QStringList() << question << question);
        QCOMPARE(shown_reports().size(), 1);
        QVERIFY2(shown_reports()[0].contains("still open for writing in " + holder), qPrintable(shown_reports()[0]));
        QCOMPARE(m_answers->failed, 1);
        QVERIFY(!db().is_loaded());
        QVERIFY(other.is_locked());
    }

    // A write-protected file opens read-only and says so; saving it tells
    // why it cannot be saved.
    void write_protected_file_saved()
    {
        const QString file = path("protected.zqd");
        QVERIFY(make_data_file(file, 2));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        ModalDriver modals;
        load(file);
        QTRY_VERIFY(ended());
        QVERIFY(db().is_read_only());
        QCOMPARE(shown_reports().size(), 1);
        QVERIFY(shown_reports()[0].contains("is write-protected; it was opened read-only."));
        shown_reports().clear();
        int saved = ZQErrC_ok;
        try {
            saved = m_window->save_now(false);
        } catch (const ZQErrDetails& caught) {
            saved = caught.full_code();
        }
        QVERIFY(error_is_failure(saved));
        error_show(saved, ZQSevFatal);
        QCOMPARE(shown_reports().size(), 1);
        QVERIFY2(shown_reports()[0].contains(file + " was opened read-only (it is write-protected"),
                 qPrintable(shown_reports()[0]));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
};

QTEST_MAIN(TestDBLoadRecovery)

#include "tst_dbloadrecovery.moc"
#include "moc_ZQDBLoadTestSupport.cpp"

#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "tests/support/web/ZQTestDriveSignIn.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQLockFile.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibDatabase/qt/ZQDBLoadQt.h"
#include "LibDatabase/qt/ZQDBUnloadQt.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibComms/web/ZQGoogleService.h"
#include "LibComms/web/ZQWebFile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QStandardPaths>
#include <atomic>

using namespace ZQTarvel;

namespace {

// A linked copy whose transfer the test holds and lets go.
class HeldLink : public ZQExternalDB
{
public:
    HeldLink() : ZQExternalDB('l', "held.zqd") {}
    bool held = true;
    bool is_transferring() const override
    {
        ++asked;
        return held;
    }
    // How often a caller asked whether the transfer is under way.
    mutable std::atomic<int> asked{0};
};

// A drive copy of the file that counts the same questions.
class CountedDriveLink : public ZQExternalDB
{
public:
    explicit CountedDriveLink(const std::string& name) : ZQExternalDB('g', name) {}
    bool is_transferring() const override
    {
        ++asked;
        return ZQExternalDB::is_transferring();
    }
    mutable std::atomic<int> asked{0};
};

const QString Yes = "Yes#Default#Shortcut:y";

const char* const DriveId = "files-test-client";
const char* const DriveSecret = "files-test-secret";

// The program's cloud-drive client signed in against the stand-in drive, started.
ZQGoogleService* start_drive(ZQTestDriveServer& server)
{
    server.set_client(DriveId, DriveSecret);
    server.accept_token("access-ok");
    ZQGoogleService* client = test_sign_in_drive_client(server, "access-ok", "refresh-ok");
    client->set_browser_opener([](const QUrl&) {});
    if (zq_cloud_setup(DriveId, DriveSecret) != ZQErrC_ok || client->start() != ZQErrC_ok)
        return nullptr;
    return client;
}

} // namespace

// What the window showed while its file was unloaded: the overlay's first
// showing, whether it covered the window then and the file was still open.
class UnloadShown : public QObject
{
public:
    UnloadShown(QWidget& window, ZQDatabase& database) : m_window(window), m_db(database)
    {
        qApp->installEventFilter(this);
    }
    ~UnloadShown() override { qApp->removeEventFilter(this); }
    int shown = 0;
    bool coveredWhileOpen = false;
    QString text;
    // The window as it looked then, into the build's screens.
    QString picture;
    bool saved = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* overlay = qobject_cast<ZQDBUnloadQt*>(watched);
        if (event->type() == QEvent::Show && overlay && overlay->parentWidget() == &m_window && shown++ == 0) {
            coveredWhileOpen = m_db.is_loaded() && overlay->geometry() == m_window.rect();
            if (auto* label = overlay->findChild<QLabel*>("loadLabel"))
                text = label->text();
            if (!picture.isEmpty())
                saved = zq_save_screen(&m_window, picture);
        }
        return false;
    }
    // No overlay is left over the window.
    bool all_hidden() const
    {
        for (const ZQDBUnloadQt* overlay : m_window.findChildren<ZQDBUnloadQt*>())
            if (overlay->isVisible())
                return false;
        return true;
    }

private:
    QWidget& m_window;
    ZQDatabase& m_db;
};

// Which of the unloading's two answers came.
class UnloadAnswers : public QObject
{
    Q_OBJECT
public:
    int completed = 0;
    int cancelled = 0;
public Q_SLOTS:
    void complete() { ++completed; }
    void cancel() { ++cancelled; }
};

// The window's file commands: save, save as, export, undo and redo, and
// closing a file, a window or all of them, at once or through the overlay.
class TestDBManagerFiles : public QObject
{
    Q_OBJECT
    std::vector<std::unique_ptr<ManagerData>> m_files;
    std::vector<std::unique_ptr<TestWindow>> m_windows;
    QTemporaryDir m_dir;
    int m_fileNo = 0;
    UnloadAnswers m_answers;

    TestWindow& open_window(bool autoSave = true)
    {
        m_files.emplace_back(new ManagerData);
        ManagerData& data = *m_files.back();
        if (!data.make(m_dir.path() + QString("/f%1/plan%1.zqd").arg(++m_fileNo)))
            qFatal("the data file could not be made");
        data.db->set_auto_save(autoSave);
        m_windows.emplace_back(new TestWindow(data.db.get()));
        return *m_windows.back();
    }
    RecordingDB& db(int i = 0) { return *m_files[static_cast<size_t>(i)]->db; }
    ManagerData& data(int i = 0) { return *m_files[static_cast<size_t>(i)]; }
    void change(int i = 0)
    {
        ManagerData& d = data(i);
        d.touch(d.a);
        QCOMPARE(d.db->write_session("Change"), ZQErrC_ok);
    }
    [[nodiscard]] int unload(TestWindow& w, bool wait)
    {
        return w.unload_file(wait, ZQSlotQt(&m_answers, SLOT(complete())), ZQSlotQt(&m_answers, SLOT(cancel())));
    }
    // Answers the next question with the option whose label is given, keeping its text.
    void answer(const QString& label, QStringList* texts = nullptr, QStringList* buttons = nullptr)
    {
        zq_when_modal_shown<ZQMessageBoxQt>([label, texts, buttons](ZQMessageBoxQt* box) {
            if (texts) {
                *texts << box->windowTitle();
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (!l->text().isEmpty())
                        *texts << l->text();
            }
            if (buttons)
                *buttons = zq_button_texts(box);
            QPushButton* b = zq_bar_button(box, label);
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
            else
                box->close();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(start_manager_tests("tst_dbmanagerfiles", ".zqd"));
        // No templates: a new file is created empty, without a question.
        QVERIFY(QDir().mkpath(m_dir.path() + "/templates"));
        ZQDBLoadQt::set_template_dir((m_dir.path() + "/templates").toStdString());
    }
    void init()
    {
        m_answers.completed = 0;
        m_answers.cancelled = 0;
        ZQError::instance()->clear();
    }
    void cleanup()
    {
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        m_windows.clear();
        m_files.clear();
        ZQError::instance()->clear();
    }

    // The messages of Save and Export, and no message after a good export.
    void messages()
    {
        RecordingDB empty;
        TestWindow bare(&empty);
        QStringList texts;
        answer("Ok", &texts);
        QCOMPARE(bare.save_now(false), ZQErrC_ok);
        QCOMPARE(texts, (QStringList{"Save", "There is no database file loaded."}));

        TestWindow& w = open_window();
        for (const QString& name : {QString(), m_dir.path()}) {
            texts.clear();
            answer("Ok", &texts);
            w.db_export(name.toStdString());
            QCOMPARE(texts, (QStringList{"Export", "Please enter a file name to export to."}));
        }
        // The chooser starts in the documents folder; its answer is exported.
        const QString target = m_dir.path() + "/copy.txt";
        QList<ZQFileSelectQt::StandardRequest> asked;
        ZQFileSelectQt::set_standard_dialog([&asked, target](const ZQFileSelectQt::StandardRequest& r) {
            asked << r;
            return target.toStdString();
        });
        // A box now would be a fault: it is closed and kept; the watch ends with the test.
        auto armed = std::make_shared<bool>(true);
        auto stray = std::make_shared<QStringList>();
        zq_when_modal_shown<ZQMessageBoxQt>([armed, stray](ZQMessageBoxQt* box) {
            if (!*armed)
                return;
            *stray << box->windowTitle();
            box->close();
        });
        QCOMPARE(w.export_file(".txt", std::string()), ZQErrC_ok);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(qs(asked[0].title), QString("Export As"));
        QCOMPARE(qs(asked[0].filter), QString("*.txt"));
        QCOMPARE(qs(asked[0].start), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QFile::exists(target));
        QVERIFY(stray->isEmpty());
        *armed = false;
    }

    // Save As starts in the documents folder joined with "/" to the file's name.
    void save_as_start()
    {
        TestWindow& w = open_window();
        QList<ZQFileSelectQt::StandardRequest> asked;
        const QString target = m_dir.path() + "/renamed";
        ZQFileSelectQt::set_standard_dialog([&asked, target](const ZQFileSelectQt::StandardRequest& r) {
            asked << r;
            return target.toStdString();
        });
        QCOMPARE(w.select_saveas_file(), ZQErrC_ok);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(qs(asked[0].title), QString("New File Name"));
        QCOMPARE(qs(asked[0].start), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/"
                                         + QFileInfo(qs(data().path)).fileName());
        const QString named = target + qs(ZQApplication::instance()->extension());
        QTRY_COMPARE(qs(db().file_name()), named);
        QCOMPARE(qs(ZQApplication::instance()->m_recentFile.front()), named);
    }

    // Undo asks with the transaction's name; only the exact yes undoes.
    void undo_and_redo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("steps");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
    }
    void undo_and_redo()
    {
        QFETCH(QString, button);
        QFETCH(bool, steps);
        TestWindow& w = open_window();
        ZQIdList ids;
        ids.add_id(data().b);
        QCOMPARE(w.clipboard()->cut(ids, true), ZQErrC_ok);
        QVERIFY(!data().alive(data().b));
        QStringList texts;
        int redraws = w.redraws;
        answer(button, &texts);
        w.undo_selected();
        QCOMPARE(texts, (QStringList{"Undo", "Undo Delete Objects?"}));
        QTRY_COMPARE(data().alive(data().b), steps);
        QCoreApplication::processEvents();
        QCOMPARE(w.redraws, redraws + (steps ? 1 : 0));
        if (!steps)
            return;
        texts.clear();
        answer(button, &texts);
        w.redo_selected();
        QCOMPARE(texts, (QStringList{"Redo", "Redo Delete Objects?"}));
        QTRY_VERIFY(!data().alive(data().b));
        // A yes that is not the exact option text does nothing.
        w.confirm_undo("Yes");
        w.confirm_undo("Yes#Default");
        QVERIFY(!data().alive(data().b));
        w.confirm_undo(Yes.toStdString());
        QVERIFY(data().alive(data().b));
    }

    // An object whose spec id names no spec (a damaged file) fails the
    // specs' pass: the undo and the redo of its change say so and return
    // to the window, which goes on working.
    void an_object_whose_spec_is_gone_fails_undo_and_redo_with_a_report()
    {
        TestWindow& w = open_window();
        ZQDatabase& db = this->db();
        db.find_object(data().b)->set_spec_id(9999);
        data().touch(data().b);
        QCOMPARE(db.write_session("Damage"), ZQErrC_ok);
        ZQErrorCapture capture;
        bool thrown = false;
        try {
            w.confirm_undo(Yes.toStdString());
            QCoreApplication::processEvents();
            w.confirm_redo(Yes.toStdString());
            QCoreApplication::processEvents();
        } catch (const ZQErrDetails&) {
            thrown = true;
        }
        QVERIFY(!thrown);
        QVERIFY2(qs(capture.text()).contains("Could not find the object spec"), capture.text().c_str());
        QCOMPARE(ZQError::instance()->pending_count(), 0);
        QVERIFY(db.is_loaded());
        QVERIFY(data().alive(data().a));
        // The file goes on taking changes.
        const int added = data().add(&db, "Item", "Task");
        QVERIFY(added > 0);
        QCOMPARE(db.write_session("Add"), ZQErrC_ok);
        QVERIFY(data().alive(added));
    }

    // An undo that reads every object again (after a commit of more than an
    // eighth of them; every reading of the step's clock is a step here) lets
    // the loop run meanwhile: the window's updates wait under the wait
    // cursor, the user's clicks to any window are set aside and the window
    // does not close, also while the objects read are taken over. After it
    // every object is read again, nothing of the hold is left, and the
    // objects replaced go in later events.
    void an_undo_of_every_object_gives_way_with_the_window_held()
    {
        TestWindow& w = open_window();
        ZQDatabase& db = this->db();
        std::vector<int> added;
        for (int i = 0; i < 600; ++i) {
            added.push_back(data().add(&db, "Item", "Task"));
            QVERIFY(added.back() > 0);
        }
        QCOMPARE(db.write_session("Add"), ZQErrC_ok);
        for (int id : added)
            data().touch(id);
        QCOMPARE(db.write_session("Change many"), ZQErrC_ok);
        const ZQDBObject* before = db.find_object(data().a);
        QWidget other;
        auto* button = new QPushButton("Press", &other);
        other.show();
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        int during = 0;
        // The loop's runs with part of the objects read taken over.
        int taking = 0;
        const int objects = db.object_count();
        int holds = 99;
        bool closeRefused = true;
        bool waiting = true;
        QTimer ticks;
        ticks.setInterval(0);
        connect(&ticks, &QTimer::timeout, [&] {
            if (!db.load_progress().running())
                return;
            ++during;
            if (db.object_count() > 1 && db.object_count() < objects)
                ++taking;
            holds = std::min(holds, w.update_holds());
            waiting = waiting && w.cursor().shape() == Qt::WaitCursor;
            QTest::mouseClick(button, Qt::LeftButton);
            closeRefused = closeRefused && !w.close();
        });
        const int steps = w.update_step_count();
        {
            StepBudgetClock clock(ZQWindowHoldQt::StepMs);
            ticks.start();
            w.confirm_undo(Yes.toStdString());
            ticks.stop();
        }
        // The update that plans what the step put back is a step of its
        // own: the window waits for it.
        QCOMPARE(w.update_step_count(), steps);
        QCOMPARE(w.update_holds(), 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(w.update_step_count() > steps);
        QVERIFY(during > 0);
        QVERIFY(taking > 0);
        QVERIFY(holds > 0);
        QVERIFY(closeRefused);
        QVERIFY(waiting);
        QCOMPARE(pressed, 0);
        QVERIFY(data().alive(added.back()));
        QVERIFY(data().alive(data().a));
        QVERIFY(db.find_object(data().a) != before);
        QCOMPARE(w.update_holds(), 0);
        QVERIFY(!db.load_progress().running());
        QVERIFY(!db.load_progress().has_pulse());
        QVERIFY(w.cursor().shape() != Qt::WaitCursor);
        QTRY_VERIFY(!db.drop_replaced_objects(0));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QVERIFY(db.can_redo());
    }

    void undo_with_nothing_to_undo()
    {
        RecordingDB fresh;
        QCOMPARE(fresh.create_file(m_dir.path().toStdString() + "/fresh.zqd", true), ZQErrC_ok);
        // A saved file whose session ended has nothing to undo.
        QCOMPARE(fresh.save(ZQSave::Stamp), ZQErrC_ok);
        QCOMPARE(fresh.close_session(ZQLeftovers::Clean), ZQErrC_ok);
        QVERIFY(!fresh.can_undo());
        TestWindow w(&fresh);
        QStringList texts;
        answer("Yes", &texts);
        w.undo_selected();
        QCOMPARE(texts, (QStringList{"Undo", "Undo ?"}));
        QCoreApplication::processEvents();
        QVERIFY(fresh.is_loaded());
    }

    // Nothing loaded: the lock goes and no slot is called.
    void unload_without_file()
    {
        TestWindow& w = open_window();
        const std::string other = m_dir.path().toStdString() + "/locked.zqd";
        QCOMPARE(w.lock_file(other, false), ZQErrC_ok);
        QVERIFY(w.holds_lock());
        QCOMPARE(db().close(), ZQErrC_ok);
        QCOMPARE(unload(w, false), ZQErrC_ok);
        QVERIFY(!w.holds_lock());
        QCoreApplication::processEvents();
        QCOMPARE(m_answers.completed + m_answers.cancelled, 0);
    }

    // The database's thread is asked to stop before the save, so that it ends
    // while the file is written; a close that fails leaves it running again.
    void unload_stops_the_thread_first_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("closed") << false;
        QTest::newRow("the save fails") << true;
    }
    void unload_stops_the_thread_first()
    {
        QFETCH(bool, saveFails);
        TestWindow& w = open_window(true);
        change();
        QCOMPARE(db().start_background(0), ZQErrC_ok);
        QVERIFY(db().isRunning());
        w.stopWaitMs = 30000;
        const QString blocker = qs(db().file_name()) + ".new";
        if (saveFails)
            QVERIFY(QDir().mkpath(blocker + "/inside"));
        int status = ZQErrC_ok;
        {
            ZQErrorCapture capture;
            status = unload(w, false);
        }
        QDir(blocker).removeRecursively();
        QVERIFY(w.stopAskedAtRecord);
        QCOMPARE(error_is_failure(status), saveFails);
        QCOMPARE(db().is_loaded(), saveFails);
        QCOMPARE(db().isRunning(), saveFails);
        QCOMPARE(w.resumed, saveFails ? 1 : 0);
        if (saveFails) {
            QVERIFY(!db().stop_requested());
            QCOMPARE(db().stop_background(), ZQErrC_ok);
        }
    }

    // Auto-save on: saved with every linked copy, verified, and closed at once.
    void unload_with_auto_save()
    {
        QTemporaryDir share;
        QCOMPARE(ZQLocalService::instance()->set_share_folder(share.path().toStdString()), ZQErrC_ok);
        TestWindow& w = open_window(true);
        auto* manual = new ZQExternalDB('l', "manual.zqd");
        manual->set_manual(true);
        QCOMPARE(db().adopt_external(manual), ZQErrC_ok);
        change();
        const std::string path = db().file_name();
        w.show();
        UnloadShown overlay(w, db());
        overlay.picture = "dbmanager_unloading";
        QCOMPARE(unload(w, false), ZQErrC_ok);
        QVERIFY(!db().is_loaded());
        // Said over the window while it saved and closed, gone after.
        QCOMPARE(overlay.shown, 1);
        QVERIFY(overlay.coveredWhileOpen);
        QCOMPARE(overlay.text, QString("Unloading"));
        QVERIFY(overlay.saved);
        QVERIFY(overlay.all_hidden());
        QCoreApplication::processEvents();
        QCOMPARE(m_answers.completed + m_answers.cancelled, 0);
        RecordingDB again;
        QCOMPARE(again.open_read_only(path, ZQFlags<ZQSession>()), ZQErrC_ok);
        QCOMPARE(again.external_count(), 1);
        QCOMPARE(qs(ZQApplication::instance()->m_recentFile.front()), qs(path));
        // The manual copy was written too.
        QCOMPARE(QDir(share.path()).entryList(QDir::Files).filter("manual.zqd").size(), 1);
        // Clean-up: an empty folder always takes.
        (void)ZQLocalService::instance()->set_share_folder(std::string());
    }

    // Auto-save off: the overlay asks; each answer ends as it should.
    void unload_asks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Save") << "Save" << true << true;
        QTest::newRow("Discard") << "Discard" << true << false;
        QTest::newRow("Cancel") << "Cancel" << false << false;
    }
    void unload_asks()
    {
        QFETCH(QString, button);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        TestWindow& w = open_window(false);
        change();
        const std::string path = db().file_name();
        const QByteArray before = test_read_file(qs(path));
        QStringList texts, buttons;
        answer(button, &texts, &buttons);
        w.show();
        UnloadShown overlay(w, db());
        QCOMPARE(unload(w, false), ZQErrC_okCancel);
        QCOMPARE(texts, (QStringList{"Save", qs(path) + " has changes and needs to be saved."}));
        QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Save"}));
        QTRY_COMPARE(m_answers.completed + m_answers.cancelled, 1);
        QCOMPARE(m_answers.completed, closed ? 1 : 0);
        QCOMPARE(db().is_loaded(), !closed);
        QVERIFY(w.findChild<ZQDBUnloadQt*>());
        QVERIFY(!w.findChild<ZQDBUnloadQt*>()->isVisible());
        // A save or a close is said over the window; a cancel shows nothing.
        QCOMPARE(overlay.shown > 0, closed);
        QCOMPARE(overlay.coveredWhileOpen, closed);
        QVERIFY(overlay.all_hidden());
        if (!closed)
            return;
        // Saved, or left as it was; no session is left to replay.
        QCOMPARE(test_read_file(qs(path)) != before, saved);
        RecordingDB again;
        QCOMPARE(again.open_read_only(path, ZQFlags<ZQSession>()), ZQErrC_ok);
        QVERIFY(!again.session_exists(std::string()));
    }

    // A save that fails ends the unload as failed and keeps the file open.
    void failed_save_keeps_file()
    {
        TestWindow& w = open_window(false);
        change();
        const QString blocker = qs(db().file_name()) + ".new";
        QVERIFY(QDir().mkpath(blocker + "/inside"));
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
        answer("Save");
        {
            ZQErrorCapture capture;
            QCOMPARE(unload(w, false), ZQErrC_okCancel);
            QTRY_COMPARE(m_answers.cancelled, 1);
        }
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        QDir(blocker).removeRecursively();
        QCOMPARE(m_answers.completed, 0);
        QVERIFY(db().is_loaded());
        QVERIFY(db().has_unsaved_changes());
        QVERIFY(db().session_exists(std::string()));
    }

    // A transfer under way: without waiting the user is asked; with waiting
    // it is tested again until it is over, then the file closes unasked.
    // The transfer is a linked copy's, or the drive client's upload.
    void sync_in_progress_data()
    {
        QTest::addColumn<bool>("drive");
        QTest::newRow("linked copy") << false;
        QTest::newRow("drive upload") << true;
    }
    void sync_in_progress()
    {
        QFETCH(bool, drive);
        TestWindow& w = open_window(true);
        ZQTestDriveServer server;
        std::function<void()> release;
        const std::atomic<int>* asked = nullptr;
        if (drive) {
            ZQGoogleService* client = start_drive(server);
            QVERIFY(client);
            QTRY_VERIFY(client->is_listed());
            const std::string name = file_name_part(db().file_name());
            auto* link = new CountedDriveLink(name);
            asked = &link->asked;
            QCOMPARE(db().adopt_external(link), ZQErrC_ok);
            // The copy goes to the drive; then its upload is held.
            QCOMPARE(db().save(ZQSave::Stamp | ZQSave::Push), ZQErrC_ok);
            QCOMPARE(client->sync_step(), ZQErrC_ok);
            QTRY_VERIFY(!db().linked_busy());
            ZQWebFile* copy = client->find_by_name(ZQApplication::instance()->host_name() + "@" + name);
            QVERIFY(copy);
            QVERIFY(server.file_by_title(qs(copy->name())));
            copy->set_uploading();
            release = [copy] { copy->set_in_step(); };
        } else {
            auto* link = new HeldLink;
            asked = &link->asked;
            QCOMPARE(db().adopt_external(link), ZQErrC_ok);
            QCOMPARE(db().save(ZQFlags<ZQSave>()), ZQErrC_ok);
            release = [link] { link->held = false; };
        }
        QVERIFY(db().linked_busy());
        const std::string path = db().file_name();
        QStringList texts;
        answer("No", &texts);
        QCOMPARE(unload(w, false), ZQErrC_okCancel);
        QCOMPARE(texts, (QStringList{"Sync In Progess", qs(path) + " is being synced. Do you still want to quit?"}));
        QTRY_COMPARE(m_answers.cancelled, 1);
        QVERIFY(db().is_loaded());

        texts.clear();
        const int askedBefore = *asked;
        QCOMPARE(unload(w, true), ZQErrC_okCancel);
        // The unload asks again after its first look, and keeps the file meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(*asked >= askedBefore + 2, 60000);
        QVERIFY(db().is_loaded());
        release();
        QTRY_VERIFY_WITH_TIMEOUT(!db().is_loaded(), 60000);
        QCOMPARE(m_answers.completed, 1);
        QVERIFY(texts.isEmpty());
        if (drive)
            // Clean-up: the test's checks are done.
            (void)ZQGoogleService::instance()->stop();
    }

    // After "Discard" the changes never reach the linked copy: the wait
    // ends once no transfer runs.
    void discard_ends_the_wait()
    {
        TestWindow& w = open_window(false);
        auto* link = new HeldLink;
        link->held = false;
        QCOMPARE(db().adopt_external(link), ZQErrC_ok);
        change();
        QVERIFY(db().sync_due());
        answer("Discard");
        QCOMPARE(unload(w, true), ZQErrC_okCancel);
        QTRY_VERIFY_WITH_TIMEOUT(!db().is_loaded(), 60000);
        QCOMPARE(m_answers.completed, 1);
    }

    // The close event waits for the overlay; a cancel keeps window and file.
    void close_event()
    {
        TestWindow& w = open_window(false);
        w.show();
        change();
        answer("Cancel");
        QVERIFY(!w.close());
        QTRY_VERIFY(w.isVisible());
        QCoreApplication::processEvents();
        QVERIFY(db().is_loaded());
        QVERIFY(w.isVisible());
        answer("Save");
        w.close();
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!db().is_loaded());
    }

    // File > Close in the only window keeps the window unless asked to close it.
    void file_close()
    {
        TestWindow& w = open_window(true);
        w.show();
        QCOMPARE(w.file_close(ZQFlags<ZQFileClose>()), ZQErrC_ok);
        QVERIFY(!db().is_loaded());
        QVERIFY(w.isVisible());
        QCOMPARE(w.file_close(ZQFileClose::Window), ZQErrC_ok);
        QVERIFY(!w.isVisible());
    }

    // Quit: the third closes, the second asks (and is kept), the first stays.
    void quit_all()
    {
        TestWindow& first = open_window(true);
        TestWindow& second = open_window(false);
        TestWindow& third = open_window(true);
        for (TestWindow* w : {&first, &second, &third})
            w->show();
        change(1);
        change(2);
        QCOMPARE(ZQParam::instance()->set_system("NumLastFiles", "1"), ZQErrC_ok);
        QStringList texts;
        answer("Cancel", &texts);
        bool exited = false;
        QMetaObject::Connection quit = connect(qApp, &QCoreApplication::aboutToQuit, [&] { exited = true; });
        QCOMPARE(first.quit_all(&first, false), ZQErrC_okCancel);
        QCOMPARE(qs(ZQParam::instance()->get_system("NumLastFiles", "")), QString("3"));
        QVERIFY(!third.isVisible());
        QVERIFY(!db(2).is_loaded());
        QCOMPARE(texts.value(0), QString("Save"));
        QCoreApplication::processEvents();
        QVERIFY(second.isVisible() && db(1).is_loaded());
        QVERIFY(first.isVisible() && db(0).is_loaded());
        QVERIFY(!exited);
        disconnect(quit);
    }

    // The recent files' menu: full paths, hidden with fewer than two.
    void recent_menu()
    {
        TestWindow& w = open_window();
        ZQParam* store = ZQParam::instance();
        QMenu menu("Recent");
        QCOMPARE(store->set_system("LastFile", "/a/one.zqd"), ZQErrC_ok);
        QCOMPARE(w.fill_recent_menu(&menu, &m_answers, SLOT(complete())), ZQErrC_ok);
        QVERIFY(!menu.menuAction()->isVisible());
        QVERIFY(menu.actions().isEmpty());
        QCOMPARE(store->set_system("LastFile", "/a/one.zqd;/b/two.zqd"), ZQErrC_ok);
        QCOMPARE(w.fill_recent_menu(&menu, &m_answers, SLOT(complete())), ZQErrC_ok);
        QVERIFY(menu.menuAction()->isVisible());
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"/a/one.zqd", "/b/two.zqd"}));
        QVERIFY(menu.actions().first()->shortcut().isEmpty());
        menu.actions().last()->trigger();
        QCOMPARE(m_answers.completed, 1);
    }

    // The save and the sync questions over a window with its file.
    void pictures()
    {
        TestWindow& w = open_window(false);
        w.setWindowTitle(QFileInfo(qs(db().file_name())).fileName());
        w.resize(640, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto shoot = [&w](const QString& name, const QString& button) {
            zq_when_modal_shown<ZQMessageBoxQt>([&w, name, button](ZQMessageBoxQt* box) {
                QVERIFY(save_box_over(&w, box, name));
                QTest::mouseClick(zq_bar_button(box, button), Qt::LeftButton);
            });
        };
        change();
        shoot("dbunloadqt_save_question", "Cancel");
        QCOMPARE(unload(w, false), ZQErrC_okCancel);
        QTRY_COMPARE(m_answers.cancelled, 1);
        auto* link = new HeldLink;
        QCOMPARE(db().adopt_external(link), ZQErrC_ok);
        QCOMPARE(db().save(ZQFlags<ZQSave>()), ZQErrC_ok);
        shoot("dbunloadqt_sync_question", "No");
        QCOMPARE(unload(w, false), ZQErrC_okCancel);
        QTRY_COMPARE(m_answers.cancelled, 2);
        QVERIFY(db().is_loaded());
    }

    // Another holder of the lock gives the bare outcome, with no report.
    void lock_held_elsewhere()
    {
        TestWindow& w = open_window();
        const std::string other = m_dir.path().toStdString() + "/held.zqd";
        ZQLockFile holder;
        QCOMPARE(holder.lock(other, false), ZQErrC_ok);
        QCOMPARE(w.lock_file(other, false), ZQErrC_FileOpen);
        QVERIFY(!ZQError::instance()->has_error());
        QVERIFY(!w.holds_lock());
        QCOMPARE(holder.unlock(), ZQErrC_ok);
        QCOMPARE(w.lock_file(other, false), ZQErrC_ok);
        QCOMPARE(w.release_lock(), ZQErrC_ok);
    }

    // The New chooser's answer gets the extension unless it ends in it
    // (case counts), goes first in the recent files and is created.
    void new_file_names_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("created");
        QTest::newRow("no extension") << "a" << "a.zqd";
        QTest::newRow("other extension") << "a.txt" << "a.txt.zqd";
        QTest::newRow("own extension") << "a.zqd" << "a.zqd";
        QTest::newRow("own extension, other case") << "a.ZQD" << "a.ZQD.zqd";
        QTest::newRow("dotted folder") << "v1.zqd/a" << "v1.zqd/a.zqd";
    }
    void new_file_names()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, created);
        const QString folder = m_dir.path() + QString("/new%1").arg(++m_fileNo);
        QVERIFY(QDir().mkpath(folder + "/v1.zqd"));
        RecordingDB empty;
        TestWindow w(&empty);
        w.show();
        QList<ZQFileSelectQt::StandardRequest> asked;
        ZQFileSelectQt::set_standard_dialog([&asked, folder, chosen](const ZQFileSelectQt::StandardRequest& r) {
            asked << r;
            return (folder + "/" + chosen).toStdString();
        });
        QCOMPARE(w.file_new(), ZQErrC_ok);
        ZQApplication* app = ZQApplication::instance();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, ZQFileSelectQt::StandardRequest::SaveFile);
        QCOMPARE(qs(asked[0].title), "New " + qs(app->application()) + " File");
        QCOMPARE(qs(asked[0].filter), QString("*.zqd"));
        QCOMPARE(qs(asked[0].start), qs(ZQDBManager::default_database_path(app->application())));
        const QString expected = folder + "/" + created;
        QCOMPARE(qs(app->m_recentFile.front()), expected);
        QTRY_VERIFY(empty.is_loaded() && zq_alive<ZQDBLoadQt>() == 0);
        QCOMPARE(qs(empty.file_name()), expected);
        QVERIFY(QFileInfo(expected).isFile());
        QCOMPARE(w.close_file(), ZQErrC_ok);
    }

    // New and Open while a file is loaded: refused, or (Open allowed) the
    // chooser opens in the data folder; a window that can open another
    // hands the name on unchanged.
    void new_and_open_with_a_file()
    {
        TestWindow& w = open_window();
        int asked = 0;
        QString start;
        ZQFileSelectQt::set_standard_dialog([&asked, &start](const ZQFileSelectQt::StandardRequest& r) {
            ++asked;
            start = qs(r.start);
            return std::string("/elsewhere/other");
        });
        for (bool open : {false, true}) {
            QStringList texts;
            answer("Ok", &texts);
            QCOMPARE(open ? w.select_open_file("Open", "*.zqd", false) : w.file_new(), ZQErrC_ok);
            QCOMPARE(texts, (QStringList{"File Already Loaded", "There is already a file loaded."}));
        }
        QCOMPARE(asked, 0);
        // Allowed, the open chooser starts in the data folder; an empty answer does nothing.
        ZQFileSelectQt::set_standard_dialog([&asked, &start](const ZQFileSelectQt::StandardRequest& r) {
            ++asked;
            start = qs(r.start);
            return std::string();
        });
        QCOMPARE(w.select_open_file("Open", "*.zqd", true), ZQErrC_ok);
        QCOMPARE(asked, 1);
        QCOMPARE(start, qs(ZQApplication::instance()->data_dir()));
        QCOMPARE(zq_alive<ZQDBLoadQt>(), 0);
        QCOMPARE(qs(db().file_name()), qs(data().path));

        w.newWindows = true;
        ZQFileSelectQt::set_standard_dialog(
            [](const ZQFileSelectQt::StandardRequest&) { return std::string("/elsewhere/other"); });
        const size_t recent = ZQApplication::instance()->m_recentFile.size();
        QCOMPARE(w.file_new(), ZQErrC_ok);
        QCOMPARE(w.select_open_file("Open", "*.zqd", false), ZQErrC_ok);
        QCOMPARE(w.opened, (std::vector<std::string>{"/elsewhere/other", "/elsewhere/other"}));
        QCOMPARE(ZQApplication::instance()->m_recentFile.size(), recent);
        QCOMPARE(zq_alive<ZQDBLoadQt>(), 0);
        QVERIFY(db().is_loaded());
    }

    // Open replaces the file through the overlay, with the old file as fallback.
    void open_replaces_the_file()
    {
        TestWindow& w = open_window();
        w.show();
        const std::string first = data().path;
        ManagerData other;
        QVERIFY(other.make(m_dir.path() + "/other/second.zqd"));
        QCOMPARE(other.db->close(), ZQErrC_ok);
        ZQFileSelectQt::set_standard_dialog(
            [&other](const ZQFileSelectQt::StandardRequest&) { return other.path; });
        QCOMPARE(w.select_open_file("Open", "*.zqd", true), ZQErrC_ok);
        auto* page = w.findChild<ZQDBLoadQt*>();
        QVERIFY(page);
        QCOMPARE(qs(page->load_file_name()), qs(other.path));
        QCOMPARE(qs(page->fallback_file_name()), qs(first));
        QTRY_VERIFY(zq_alive<ZQDBLoadQt>() == 0);
        QVERIFY(db().is_loaded());
        QCOMPARE(qs(db().file_name()), qs(other.path));
        QCOMPARE(qs(ZQApplication::instance()->m_recentFile.front()), qs(other.path));
        // The first file was let go: another writer may take its lock.
        ZQLockFile lock;
        QCOMPARE(lock.lock(first, false), ZQErrC_ok);
        QCOMPARE(lock.unlock(), ZQErrC_ok);
    }

    // Last: when every window closes at once, the loop ends with 0.
    void quit_all_ends_the_loop()
    {
        TestWindow& first = open_window(true);
        TestWindow& second = open_window(true);
        first.show();
        second.show();
        change(0);
        change(1);
        ZQTestDriveServer server;
        ZQGoogleService* drive = start_drive(server);
        QVERIFY(drive);
        // A client stopped by an earlier test still counts as running: its timer goes again.
        if (!drive->timer_active())
            QCOMPARE(drive->ZQWebService::start(), ZQErrC_ok);
        QVERIFY(drive->timer_active());
        int quitStatus = -1;
        QTimer::singleShot(0, &first, [&] { quitStatus = first.quit_all(&first, true); });
        // The application's own loop: it ends with the code and is ready to run again.
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(quitStatus, ZQErrC_ok);
        QVERIFY(!drive->timer_active());
        QCOMPARE(qs(ZQParam::instance()->get_system("NumLastFiles", "")), QString("2"));
        QVERIFY(!first.isVisible() && !second.isVisible());
        QVERIFY(!db(0).is_loaded() && !db(1).is_loaded());
        RecordingDB again;
        QCOMPARE(again.open_read_only(data(1).path, ZQFlags<ZQSession>()), ZQErrC_ok);
        QVERIFY(!again.session_exists(std::string()));
    }
};

QTEST_MAIN(TestDBManagerFiles)
#include "tst_dbmanagerfiles.moc"

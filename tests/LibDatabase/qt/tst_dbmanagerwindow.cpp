#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQTagValue.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace ZQTarvel;

namespace {
// Keeps the keys with their modifiers that reach it.
struct KeyField : QLineEdit {
    using QLineEdit::QLineEdit;
    QList<int> keys;
    void keyPressEvent(QKeyEvent* event) override
    {
        // The presses of the modifier keys themselves do not count.
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Shift)
            keys << (event->key() | int(event->modifiers()));
        QLineEdit::keyPressEvent(event);
    }
};
const int CtrlJ = Qt::Key_J | Qt::ControlModifier;
const int CtrlShiftJ = Qt::Key_J | Qt::ControlModifier | Qt::ShiftModifier;
} // namespace

// The database window's life around its steps: the application's states,
// the input it notes, Ctrl+J, the first load and the hooks that the toolkit
// reaches through the base class.
class TestDBManagerWindow : public QObject
{
    Q_OBJECT
    WindowFixture m_fx;
    ManagerData& m_data = m_fx.data;
    QTemporaryDir& m_dir = m_fx.dir;

    RecordingDB& db() { return *m_data.db; }
    void touch(int id) { m_data.touch(id); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(start_manager_tests("tst_dbmanagerwindow")); }
    void init() { QVERIFY(m_fx.next("win")); }
    void cleanup() { m_fx.end(); }

    void active_after_long_away()
    {
        TestWindow& w = *m_fx.window;
        TestWindow other(m_data.db.get());
        w.set_intervals(10000, 300000, 15000);
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QVERIFY(w.quiet_timer().isActive());
        w.set_updates_suspended(true);
        // Back within 600 s: no start-up hook.
        w.app_state_changed(Qt::ApplicationActive);
        QCOMPARE(w.guiStarts, 1);
        manager_test_clock().advance_seconds(300);
        w.app_state_changed(Qt::ApplicationActive);
        QCOMPARE(w.guiStarts, 1);
        QVERIFY(!w.updates_suspended());
        QVERIFY(!w.quiet_timer().isActive());
        QVERIFY(w.last_update() == date_now());
        // Every window's interaction restarts, with this window's interval.
        QVERIFY(other.interact_timer().isActive());
        QCOMPARE(other.interact_timer().interval(), 15000);
        QVERIFY(other.last_interaction() == date_now());
        manager_test_clock().advance_seconds(601);
        w.app_state_changed(Qt::ApplicationActive);
        QCOMPARE(w.guiStarts, 2);
    }

    // Hidden and inactive save; inactive asks for the full pass.
    void hidden_and_inactive_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("fullUpdate");
        QTest::newRow("hidden") << int(Qt::ApplicationHidden) << false;
        QTest::newRow("inactive") << int(Qt::ApplicationInactive) << true;
    }
    void hidden_and_inactive()
    {
        QFETCH(int, state);
        QFETCH(bool, fullUpdate);
        TestWindow& w = *m_fx.window;
        touch(m_data.a);
        w.set_updates_suspended(true);
        w.app_state_changed(Qt::ApplicationState(state));
        QVERIFY(!db().has_unsaved_changes());
        QVERIFY(!w.updates_suspended());
        QCOMPARE(w.full_update_requested(), fullUpdate);
    }

    // Suspended: no steps, the changes saved, and the session ended on disk.
    void suspended()
    {
        TestWindow& w = *m_fx.window;
        touch(m_data.a);
        QCOMPARE(db().write_session("Change"), ZQErrC_ok);
        QVERIFY(db().session_exists(std::string()));
        QVERIFY(db().can_undo());
        w.app_state_changed(Qt::ApplicationSuspended);
        QVERIFY(w.updates_suspended());
        QVERIFY(!db().has_unsaved_changes());
        QVERIFY(!db().session_exists(std::string()));
        QVERIFY(!db().can_undo());
        const size_t steps = db().modes.size();
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.size(), steps);
        // The file reads back as it was in memory.
        RecordingDB again;
        QCOMPARE(again.open_read_only(m_data.path, ZQFlags<ZQSession>()), ZQErrC_ok);
        QVERIFY(again.find_object(m_data.a));
    }

    // Editors hold the step, counted; the application coming back lifts no
    // hold, and an extra release leaves no debt.
    void held_by_editors()
    {
        TestWindow& w = *m_fx.window;
        QCOMPARE(ZQDBManagerQt::find_db_manager(m_data.db.get()), static_cast<ZQDBManagerQt*>(&w));
        QVERIFY(!ZQDBManagerQt::find_db_manager(nullptr));
        w.hold_updates(true);
        w.hold_updates(true);
        w.hold_updates(false);
        w.app_state_changed(Qt::ApplicationActive);
        QVERIFY(w.updates_suspended());
        touch(m_data.a);
        const size_t steps = db().modes.size();
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.size(), steps);
        w.hold_updates(false);
        w.hold_updates(false);
        QCOMPARE(w.update_holds(), 0);
        QVERIFY(!w.updates_suspended());
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QVERIFY(db().modes.size() > steps);
    }

    // A save that fails keeps the session file: it is the only record.
    void suspended_save_fails()
    {
        TestWindow& w = *m_fx.window;
        touch(m_data.a);
        QCOMPARE(db().write_session("Change"), ZQErrC_ok);
        // A folder in the way of the save's new file.
        const QString blocker = qs(m_data.path) + ".new";
        QVERIFY(QDir().mkpath(blocker + "/inside"));
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
        {
            ZQErrorCapture capture;
            w.app_state_changed(Qt::ApplicationSuspended);
        }
        QDir(blocker).removeRecursively();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        QVERIFY(db().has_unsaved_changes());
        QVERIFY(db().session_exists(std::string()));
        QVERIFY(db().can_undo());
        // Nor does the store end a session with unsaved changes when asked.
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(db().close_session(ZQLeftovers::Clean)));
        QVERIFY(db().session_exists(std::string()));
    }

    // Every input restarts the interaction timer of every database window.
    void input_restarts_interaction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("key") << "key";
        QTest::newRow("click") << "click";
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("touch") << "touch";
    }
    void input_restarts_interaction()
    {
        QFETCH(QString, kind);
        TestWindow& w = *m_fx.window;
        TestWindow other(m_data.db.get());
        other.set_intervals(10000, 300000, 40000);
        w.set_intervals(10000, 300000, 20000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        manager_test_clock().advance_seconds(5);
        QVERIFY(!(other.last_interaction() == date_now()));
        if (kind == "key") {
            QTest::keyClick(&w, Qt::Key_A);
        } else if (kind == "click") {
            QTest::mouseClick(&w, Qt::LeftButton);
        } else if (kind == "wheel") {
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&w, &wheel);
        } else {
            static QTouchDevice* device = QTest::createTouchDevice();
            QTest::touchEvent(&w, device).press(0, QPoint(5, 5), &w);
            QTest::touchEvent(&w, device).release(0, QPoint(5, 5), &w);
        }
        QVERIFY(w.interact_timer().isActive() && other.interact_timer().isActive());
        QVERIFY(other.last_interaction() == date_now());
        QVERIFY(w.last_interaction() == date_now());
        // The interval is that of the window whose filter saw the input last;
        // both filters see it, and each starts every window.
        QVERIFY(other.interact_timer().interval() == 20000 || other.interact_timer().interval() == 40000);
        // Its expiry wants an update.
        QVERIFY(!w.update_wanted());
        w.interact_timer_expired();
        QVERIFY(w.update_wanted());
    }

    // Ctrl+J in the window or in one of its dialogs opens the notes bar's
    // entry and is taken; with no bar it is taken too; Ctrl+Shift+J passes.
    void ctrl_j()
    {
        TestWindow& w = *m_fx.window;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        KeyField field(&w);
        field.show();
        field.setFocus();

        // No bar: consumed, nothing opens.
        QTest::keyClick(&field, Qt::Key_J, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(field.keys.isEmpty());
        QTest::keyClick(&field, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field.keys, QList<int>{CtrlShiftJ});
        QTest::keyClick(&field, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(field.keys.size(), 2);

        ZQNotesToolbarQt bar(&w);
        QCOMPARE(w.set_notes_toolbar(&bar), ZQErrC_ok);
        QCOMPARE(w.get_notes_toolbar(), &bar);
        QCOMPARE(bar.database(), m_data.db.get());
        QStringList entries;
        auto enter = [&](const QString& text) {
            zq_when_modal_shown<ZQDialogQt>([&entries, text](ZQDialogQt* d) {
                entries << d->objectName();
                QTextEdit* note = d->findChild<QTextEdit*>("detailsField");
                entries << (note ? note->placeholderText() : QString("<no field>"));
                QTest::keyClicks(note, text);
                for (QPushButton* b : d->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove('&') == "Ok") {
                        QTest::mouseClick(b, Qt::LeftButton);
                        break;
                    }
            });
        };
        const int notes = db().note_count();
        const int redraws = w.redraws;
        enter("Buy milk");
        QTest::keyClick(&field, Qt::Key_J, Qt::ControlModifier);
        QTRY_COMPARE(entries.size(), 2);
        QCOMPARE(entries, (QStringList{"ZQNoteEntryQt", "Enter the note details"}));
        QTRY_COMPARE(db().note_count(), notes + 1);
        QCOMPARE(qs(db().note_at(notes)->text()), QString("Buy milk"));
        QCOMPARE(field.keys.size(), 2);
        QVERIFY(!field.keys.contains(CtrlJ));
        // The bar's change redraws the window once.
        QCOMPARE(w.redraws, redraws + 1);

        // From a dialog of the window.
        ZQDialogQt dialog(&w);
        KeyField inDialog(&dialog);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        inDialog.setFocus();
        enter("Call Ann");
        QTest::keyClick(&inDialog, Qt::Key_J, Qt::ControlModifier);
        QTRY_COMPARE(db().note_count(), notes + 2);
        QVERIFY(inDialog.keys.isEmpty());
        dialog.close();
        QCOMPARE(w.set_notes_toolbar(nullptr), ZQErrC_ok);
    }

    // The display slot redraws once per call, without recursion, and the
    // data slot runs the step.
    void refresh_slots()
    {
        TestWindow& w = *m_fx.window;
        int redraws = w.redraws;
        w.refresh_display();
        QCOMPARE(w.redraws, redraws + 1);
        const size_t steps = db().modes.size();
        w.refresh_data();
        QCOMPARE(db().modes.size(), steps + 1);
    }

    // The first load: the recent list takes the file, the timers start, and
    // the only window reopens the second and third recent files.
    void db_loaded_reopens_session()
    {
        TestWindow& w = *m_fx.window;
        w.newWindows = true;
        ZQParam* store = ZQParam::instance();
        QCOMPARE(store->set_system("LastSession", ""), ZQErrC_ok);
        QCOMPARE(store->set_system("NumLastFiles", "3"), ZQErrC_ok);
        const std::string d = m_dir.path().toStdString();
        QCOMPARE(store->set_system("LastFile", m_data.path + ";" + d + "/b.zqd;" + d + "/other/plan.zqd;" + d
                                                   + "/c.zqd;" + d + "/d.zqd"),
                 ZQErrC_ok);
        ZQApplication* app = ZQApplication::instance();
        QCOMPARE(app->load_recent_files(), ZQErrC_ok);
        w.set_intervals(10000, 300000, 15);
        w.db_loaded(m_data.path);
        QVERIFY(w.started());
        QVERIFY(w.isVisible());
        QVERIFY(w.periodic_timer().isActive());
        QCOMPARE(w.periodic_timer().interval(), 10000);
        QVERIFY(w.frequent_timer().isActive());
        QCOMPARE(db().modes, std::vector<int>{2});
        QCOMPARE(qs(app->m_recentFile.front()), qs(m_data.path));
        // The third candidate has the loaded file's name part: skipped.
        QCOMPARE(w.opened, (std::vector<std::string>{d + "/b.zqd"}));
        QTRY_COMPARE(w.guiStarts, 1);

        // "LastSession" replaces the recent files, all of its entries.
        w.opened.clear();
        QCOMPARE(store->set_system("LastSession", d + "/x.zqd;" + d + "/y.zqd;" + d + "/z.zqd;" + d + "/w.zqd"),
                 ZQErrC_ok);
        QCOMPARE(app->load_recent_files(), ZQErrC_ok);
        w.db_loaded(std::string());
        QCOMPARE(w.opened.size(), size_t(4));

        // A second window reopens nothing.
        TestWindow second(m_data.db.get());
        second.newWindows = true;
        second.db_loaded(m_data.path);
        QVERIFY(second.opened.empty());
        QCOMPARE(store->set_system("LastSession", ""), ZQErrC_ok);
    }

    // The start after a load gives way with the window held: what runs then
    // finds it starting, its updates waiting and no step run; the first
    // update comes once the hold is gone, and the window has started.
    void the_start_gives_way_and_ends_with_its_update()
    {
        TestWindow& w = *m_fx.window;
        StepBudgetClock clock(ZQWindowHoldQt::StepMs);
        bool ran = false;
        bool starting = false;
        int holds = 0;
        bool started = true;
        std::size_t steps = 99;
        QMetaObject::invokeMethod(
            &w,
            [&] {
                ran = true;
                starting = w.starting();
                holds = w.update_holds();
                started = w.started();
                steps = db().modes.size();
            },
            Qt::QueuedConnection);
        db().modes.clear();
        w.db_loaded(m_data.path);
        QVERIFY(ran);
        QVERIFY(starting);
        QCOMPARE(holds, 1);
        QVERIFY(!started);
        QCOMPARE(steps, std::size_t(0));
        QVERIFY(!w.starting());
        QCOMPARE(w.update_holds(), 0);
        QVERIFY(w.started());
        QCOMPARE(db().modes.size(), std::size_t(1));
    }

    // An unset "AutoSave" switches automatic saving on at the first load.
    void db_loaded_auto_save()
    {
        QCOMPARE(ZQParam::instance()->set_system("AutoSave", ""), ZQErrC_ok);
        db().set_auto_save(false);
        (void)ZQParam::instance()->set_system("AutoSave", ""); // Set-up: what the test checks follows.
        m_fx.window->db_loaded(std::string());
        QVERIFY(db().auto_save());
        QCOMPARE(qs(ZQParam::instance()->get_system("AutoSave", "")), QString("1"));
        db().set_auto_save(false);
        m_fx.window->db_loaded(std::string());
        QVERIFY(!db().auto_save());
    }

    // What the toolkit calls through the base class reaches the window.
    void base_class_hooks()
    {
        ZQDBManager* base = m_fx.window.get();
        touch(m_data.a);
        const size_t steps = db().modes.size();
        QCOMPARE(base->update_now(), ZQErrC_ok);
        QCOMPARE(db().modes.size(), steps + 1);
        QVERIFY(!base->offers_other_app_import());
        QCOMPARE(base->handle_url_command("open", "x", ZQTagValue()), ZQErrC_ok);
        {
            ZQErrorCapture capture;
            QVERIFY(error_is_failure(base->take_cloud_copy(m_dir.path().toStdString() + "/missing.zqd")));
        }
        // The window imports through its overlay: a chooser closed without a file ends it.
        ZQFileSelectQt::set_standard_dialog([](const ZQFileSelectQt::StandardRequest&) { return std::string(); });
        QCOMPARE(base->import_file("Import", "*.zqd", m_data.path, ZQImport::Replace), ZQErrC_ok);
        ZQFileSelectQt::set_standard_dialog({});
        // The application menu's commands open their dialogs over the window.
        auto opens = [&](std::function<void()> call) {
            QString title;
            zq_when_modal_shown<QDialog>([&title](QDialog* d) {
                title = d->objectName();
                d->close();
            });
            // The dialogs are modal: the call returns once the step closed them.
            call();
            return title;
        };
        QVERIFY(!opens([&] { base->about_selected(); }).isEmpty());
        QVERIFY(!opens([&] { base->features_selected(); }).isEmpty());
        QVERIFY(!opens([&] { base->feedback_selected(); }).isEmpty());
        // The manual's viewer opens over the window without waiting.
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
        base->manual_selected();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQHelpViewerQt* viewer = m_fx.window->findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        viewer->close();
    }
};

QTEST_MAIN(TestDBManagerWindow)
#include "tst_dbmanagerwindow.moc"

#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibGui/qt/ZQAppStatusQt.h"

using namespace ZQTarvel;

// The update step of the database window: when it runs, which mode it
// passes to the database, the notifications it posts and how its failures
// stop the automatic steps.
class TestDBManagerStep : public QObject
{
    Q_OBJECT
    WindowFixture m_fx;
    ManagerData& m_data = m_fx.data;
    QTemporaryDir& m_dir = m_fx.dir;

    RecordingDB& db() { return *m_data.db; }
    void touch(int id) { m_data.touch(id); }
    // A step that the test counts by the database's update calls.
    bool stepped(const std::function<void()>& run)
    {
        const size_t before = db().modes.size();
        run();
        return db().modes.size() > before;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(start_manager_tests("tst_dbmanagerstep")); }
    void init() { QVERIFY(m_fx.next("step")); }
    void cleanup() { m_fx.end(); }

    // Without a file nothing is stepped; update_now clears the notifications and redraws.
    void no_file()
    {
        RecordingDB empty;
        TestWindow window(&empty);
        QCOMPARE(window.update_step(), ZQErrC_ok);
        QVERIFY(empty.modes.empty());
        QVERIFY(!window.last_update().is_valid());
        QCOMPARE(window.get_notify_list().post(ZQNotifyItem("Old", ZQId(5, -1, -1), 1000, 1.0)), ZQErrC_ok);
        QCOMPARE(window.get_notify_list().notifications().count(), 1);
        const int redraws = window.redraws;
        QCOMPARE(window.update_now(), ZQErrC_ok);
        QVERIFY(empty.modes.empty());
        QCOMPARE(window.get_notify_list().notifications().count(), 0);
        QCOMPARE(window.redraws, redraws + 1);
    }

    // Idle with the quiet timer stopped: the full pass, and the quiet timer
    // runs; a change: mode 1, the quiet timer stops; nothing new: 0.
    void modes()
    {
        TestWindow& w = *m_fx.window;
        w.set_intervals(10000, 300000, 15);
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes, std::vector<int>{2});
        QVERIFY(w.quiet_timer().isActive());
        QVERIFY(!w.full_update_requested());
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.back(), 0);
        touch(m_data.a);
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.back(), 1);
        QVERIFY(!w.quiet_timer().isActive());
        // Idle again with the quiet timer stopped: the full pass once more.
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.back(), 2);
        // A full update asked for runs while the quiet timer runs.
        w.request_full_update();
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.back(), 2);
        QVERIFY(!w.full_update_requested());
        QCOMPARE(db().modes, (std::vector<int>{2, 0, 1, 2, 2}));
        QVERIFY(!w.update_wanted());
    }

    // The full pass saves verified; nothing saves while the user interacts.
    void saving()
    {
        TestWindow& w = *m_fx.window;
        w.set_intervals(10000, 300000, 60000);
        QCOMPARE(w.update_step(), ZQErrC_ok);
        touch(m_data.a);
        QVERIFY(db().has_unsaved_changes());
        QTest::keyClick(&w, Qt::Key_A);
        QVERIFY(w.interact_timer().isActive());
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(db().modes.back(), 1);
        QVERIFY(db().has_unsaved_changes());
        // Deferring skips the step while the user works.
        w.set_defer_while_interacting(true);
        QVERIFY(!stepped([&] { QCOMPARE(w.update_step(), ZQErrC_ok); }));
        QCOMPARE(qs(ZQApplication::instance()->current_status()), QString());
        // Once the interaction is over, the step saves.
        QCoreApplication::processEvents();
        const_cast<QTimer&>(w.interact_timer()).stop();
        QVERIFY(stepped([&] { QCOMPARE(w.update_step(), ZQErrC_ok); }));
        QVERIFY(!db().has_unsaved_changes());
    }

    // A recalculation running apart shows "Recalculating..." over the
    // window: a step leaves that status and its strip as they are; a step
    // with no status before leaves none.
    void step_keeps_a_recalculation_status_shown()
    {
        TestWindow& w = *m_fx.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ZQApplication* app = ZQApplication::instance();
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(qs(app->current_status()), QString());
        QCOMPARE(w.app_status(), nullptr);
        app->set_status(ZQDBManagerQt::RecalculatingText, 0.0, true, 0);
        QPointer<ZQAppStatusQt> strip = w.app_status();
        QVERIFY(strip);
        touch(m_data.a);
        QVERIFY(stepped([&] { QCOMPARE(w.update_step(), ZQErrC_ok); }));
        QCOMPARE(qs(app->current_status()), QString(ZQDBManagerQt::RecalculatingText));
        QCOMPARE(w.app_status(), strip.data());
        app->clear_status(ZQDBManagerQt::RecalculatingText, true);
        QCOMPARE(w.app_status(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A minimised window or a locked object gets no step until 600 s after
    // the last; a nested call returns at once.
    void skipped_until_forced_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true;
        QTest::newRow("object locked") << false;
    }
    void skipped_until_forced()
    {
        QFETCH(bool, minimised);
        TestWindow& w = *m_fx.window;
        QCOMPARE(w.update_step(), ZQErrC_ok);
        if (minimised) {
            w.show();
            w.setWindowState(Qt::WindowMinimized);
        } else {
            QCOMPARE(db().begin_edit(m_data.b, false, -1), ZQErrC_ok);
            QVERIFY(db().any_object_locked());
        }
        manager_test_clock().advance_seconds(600);
        QVERIFY(!stepped([&] { QCOMPARE(w.update_step(), ZQErrC_ok); }));
        manager_test_clock().advance_seconds(1);
        QVERIFY(stepped([&] { QCOMPARE(w.update_step(), ZQErrC_ok); }));
        QVERIFY(!stepped([&] { QCOMPARE(w.update_step(), ZQErrC_ok); }));
        if (!minimised)
            QCOMPARE(db().cancel_edit(m_data.b), ZQErrC_ok);
    }

    void nested_call_returns()
    {
        TestWindow& w = *m_fx.window;
        int inner = -1;
        size_t innerModes = 0;
        // The redraw of the step runs the inner call.
        struct Nesting : TestWindow {
            using TestWindow::TestWindow;
            std::function<void()> during;
            int update_calendar() override
            {
                if (during)
                    during();
                return ZQErrC_ok;
            }
        } nesting(m_data.db.get());
        nesting.during = [&] {
            innerModes = db().modes.size();
            inner = nesting.update_step();
            innerModes = db().modes.size() - innerModes;
        };
        QCOMPARE(nesting.update_step(), ZQErrC_ok);
        QCOMPARE(inner, ZQErrC_ok);
        QCOMPARE(innerModes, size_t(0));
        QCOMPARE(db().modes.size(), size_t(1));
        (void)w;
    }

    // 150 findings give 100 notifications; the definition checks post theirs.
    void notifications()
    {
        TestWindow& w = *m_fx.window;
        std::vector<int> ids;
        for (int i = 0; i < 150; ++i)
            ids.push_back(m_data.add(db().find_object(m_data.b), "Tasks", "Task"));
        for (int id : ids)
            db().checker().add_item(*db().find_object(id), ZQErrC_InvalidValue, "Broken value", "A broken value.");
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QCOMPARE(w.error_messages().count("Broken value"), 100);
        QCOMPARE(w.error_messages().size(), 100);
        QCOMPARE(w.count_with_id(-101), 0);

        // A spec and a query that do not compile, and a script with an error.
        QCOMPARE(db().define_spec("Bad", "$<X> = (((;\n", true) == ZQErrC_ok, true);
        std::unique_ptr<ZQQuery> query(db().new_query());
        query->set_name("Broken");
        query->set_text("Nonsense: =;=\n");
        QCOMPARE(db().add_query(query), ZQErrC_ok);
        auto* script = new ZQDBScript;
        script->set_name("Greet");
        script->set_script("x(");
        script->m_errorLine = 3;
        script->m_errorText = "Parse error";
        QCOMPARE(db().find_object(m_data.a)->add_script(script), ZQErrC_ok);
        // A new window checks the definitions on its first step.
        TestWindow fresh(m_data.db.get());
        {
            ZQErrorCapture capture;
            QCOMPARE(fresh.update_step(), ZQErrC_ok);
        }
        QVERIFY(fresh.error_messages().contains("Object spec errors"));
        QVERIFY(fresh.error_messages().contains("Query errors"));
        QVERIFY(fresh.error_messages().contains("Script errors in Greet:3: Parse error"));
        QCOMPARE(fresh.count_with_id(-101), 2);
        QCOMPARE(fresh.count_with_id(-102), 1);
        for (const ZQNotifyItem* item : fresh.get_notify_list().notifications())
            if (item->object_id().m_id < 0) {
                QCOMPARE(item->scheme(), 1000);
                QCOMPARE(item->priority(), 300.0);
            }
        // No report is left pending by the checks.
        QVERIFY(!ZQError::instance()->has_error());
    }

    // A step that has spent its share leaves the checker's next slice to a
    // later step and asks for it; none waits more than a few steps, a slice
    // that runs in a spent step goes a fifth of the way, and the findings at
    // the pass's end are those of a pass at once.
    void a_spent_step_leaves_the_checker_slice_to_the_next_data()
    {
        QTest::addColumn<double>("msPerReading");
        QTest::addColumn<int>("share");
        QTest::addColumn<int>("waitsFirst");
        QTest::addColumn<int>("perSlice");
        const int share = ZQStepBudget::ShareMs;
        const int slice = ZQDBChecker::SliceObjects;
        QTest::newRow("no time spent") << 0.0 << share << 0 << slice;
        QTest::newRow("every step spent") << 2.0 * share << share << ZQStepBudget::MaxWaits << slice / 5;
        // A window without a share (test mode) never defers.
        QTest::newRow("no share") << 2.0 * share << 0 << 0 << slice;
    }
    void a_spent_step_leaves_the_checker_slice_to_the_next()
    {
        QFETCH(double, msPerReading);
        QFETCH(int, share);
        QFETCH(int, waitsFirst);
        QFETCH(int, perSlice);
        TestWindow& w = *m_fx.window;
        // More objects than a slice takes, tasks under notes among them (not allowed there).
        for (int i = 0; i < 2 * ZQDBChecker::SliceObjects + 10; ++i) {
            const int note = m_data.add(m_data.db.get(), "Item", "Note");
            QVERIFY(note > 0);
            if (i % 1000 == 0)
                QVERIFY(m_data.add(db().find_object(note), "Tasks", "Task") > 0);
        }
        ZQDBChecker atOnce;
        atOnce.set_database(&db());
        QCOMPARE(atOnce.run(0, true), ZQErrC_ok);
        QVERIFY(atOnce.item_count() > 0);
        const auto listed = [](const ZQDBChecker& checker) {
            std::vector<std::tuple<int, int, std::string>> items;
            for (int i = 0; i < checker.item_count(); ++i)
                items.emplace_back(checker.item_at(i)->id(), checker.item_at(i)->error_code(),
                                   checker.item_at(i)->short_message());
            return items;
        };

        StepBudgetClock clock(msPerReading);
        w.set_step_share(share);
        ZQDBChecker& checker = db().checker();
        (void)db().take_update();
        for (int s = 0; s < waitsFirst; ++s) {
            QCOMPARE(w.update_step(), ZQErrC_ok);
            QVERIFY(!checker.pass_under_way());
            QVERIFY(db().take_update());
        }
        QCOMPARE(w.update_step(), ZQErrC_ok);
        QVERIFY(checker.pass_under_way());
        // The slices after the first, each after at most MaxWaits steps.
        const int slices = (db().object_count() + perSlice - 1) / perSlice - 1;
        const int most = slices * (ZQStepBudget::MaxWaits + 1);
        int steps = 0;
        for (; checker.pass_under_way() && steps < most + 10; ++steps)
            QCOMPARE(w.update_step(), ZQErrC_ok);
        QVERIFY(!checker.pass_under_way());
        QVERIFY2(steps <= most && steps >= slices, qPrintable(QString("%1 steps, %2 slices").arg(steps).arg(slices)));
        QVERIFY(listed(checker) == listed(atOnce));
        QCOMPARE(w.error_messages().size(), atOnce.item_count());
    }

    // The frequent timer steps when an update is wanted, on the background
    // work's request (which it clears) or on a linked copy's news; a step
    // failing at severity 2 leaves it stopped, one at severity 1 does not.
    void frequent_timer_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("keepsRunning");
        QTest::newRow("success") << 0 << true;
        QTest::newRow("severity 1") << 1 << true;
        QTest::newRow("severity 2") << 2 << false;
    }
    void frequent_timer()
    {
        QFETCH(int, failure);
        QFETCH(bool, keepsRunning);
        TestWindow& w = *m_fx.window;
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
        // Nothing asks: no step, the timer goes on.
        QVERIFY(!stepped([&] { w.frequent_timer_expired(); }));
        QVERIFY(w.frequent_timer().isActive());
        db().post_update();
        QVERIFY(stepped([&] { w.frequent_timer_expired(); }));
        QVERIFY(!db().take_update());
        w.periodic_timer_expired();
        QVERIFY(w.update_wanted());
        db().failSeverity = failure;
        {
            ZQErrorCapture capture;
            QVERIFY(stepped([&] { w.frequent_timer_expired(); }));
        }
        QCOMPARE(w.frequent_timer().isActive(), keepsRunning);
        QCOMPARE(w.update_wanted(), failure != 0);
        db().failSeverity = 0;
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
    }

    // A step that leaves work of its own for the next one is followed by
    // it once the events queued meanwhile have run, not a frequent tick
    // later; the steps end with the work, and a window whose frequent timer
    // stopped after a failure takes none.
    void work_left_steps_again_soon()
    {
        TestWindow& w = *m_fx.window;
        w.frequent_timer_expired();
        QVERIFY(w.frequent_timer().isActive());
        const size_t before = db().modes.size();
        db().slicesLeft = 3;
        QCOMPARE(w.update_step(), ZQErrC_ok);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(db().modes.size(), before + 4);
        QVERIFY(!db().take_update());
        QVERIFY(w.frequent_timer().isActive());

        // As a step that failed badly leaves it.
        const_cast<QTimer&>(w.frequent_timer()).stop();
        db().slicesLeft = 2;
        QCOMPARE(w.update_step(), ZQErrC_ok);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(db().modes.size(), before + 5);
        db().slicesLeft = 0;
    }

    // A linked copy taken in: mode 0, the full update stays requested, and
    // the periodic expiry follows 1,000 ms later.
    void linked_copy_taken_in()
    {
        QTemporaryDir share;
        QCOMPARE(ZQLocalService::instance()->set_share_folder(share.path().toStdString()), ZQErrC_ok);
        (void)ZQParam::instance()->set_system("Hostname", "beta"); // Set-up: what the test checks follows.
        ZQLocalService::instance()->reset();
        // This file links to the shared folder and pushed nothing yet.
        QCOMPARE(db().adopt_external(new ZQExternalDB('l', "plan.zqd")), ZQErrC_ok);
        db().ZQDBObject::mark_modified(ZQ_HERE, true);
        QCOMPARE(db().write_session("Link"), ZQErrC_ok);
        QCOMPARE(db().save(ZQFlags<ZQSave>()), ZQErrC_ok);
        manager_test_clock().advance_seconds(60);
        // Another host writes its copy.
        (void)ZQParam::instance()->set_system("Hostname", "alpha"); // Set-up: what the test checks follows.
        ZQLocalService::instance()->reset();
        RecordingDB alpha;
        QCOMPARE(alpha.create_file(m_dir.path().toStdString() + "/alpha/plan-alpha.zqd", false), ZQErrC_ok);
        QCOMPARE(alpha.adopt_external(new ZQExternalDB('l', "plan.zqd")), ZQErrC_ok);
        alpha.ZQDBObject::mark_modified(ZQ_HERE, true);
        QCOMPARE(alpha.write_session("Link"), ZQErrC_ok);
        manager_test_clock().advance_seconds(60);
        QCOMPARE(alpha.save(ZQSave::Stamp), ZQErrC_ok);
        manager_test_clock().advance_seconds(60);
        (void)ZQParam::instance()->set_system("Hostname", "beta"); // Set-up: what the test checks follows.
        ZQLocalService::instance()->reset();

        TestWindow& w = *m_fx.window;
        w.set_intervals(10000, 300000, 15);
        QVERIFY(QFile::exists(share.path() + "/alpha@plan.zqd"));
        // Nothing but the copy's news asks for this step.
        QVERIFY(!w.update_wanted());
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (!db().modes.empty())
                    return true;
                w.frequent_timer_expired();
                return false;
            },
            60000));
        QCOMPARE(db().sync_result(), 2);
        QCOMPARE(db().modes, std::vector<int>{0});
        QVERIFY(w.full_update_requested());
        QVERIFY(!w.update_wanted());
        // The expiry a second later wants a step, and the window's own
        // frequent timer takes it on the full path. Waiting on the step,
        // not the flag: on a loaded machine both timers fire between two
        // polls and the step clears the flag at once.
        QTRY_VERIFY_WITH_TIMEOUT(db().modes.size() >= 2, 15000);
        QCOMPARE(db().modes.back(), 2);
        QVERIFY(!w.update_wanted());
        // Clean-up: an empty folder always takes.
        (void)ZQLocalService::instance()->set_share_folder(std::string());
    }
};

QTEST_MAIN(TestDBManagerStep)
#include "tst_dbmanagerstep.moc"

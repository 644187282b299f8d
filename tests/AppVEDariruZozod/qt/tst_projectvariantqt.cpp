// The screens of the project variant. The variant is fixed once the first
// zuvor exists, so these run in a program of their own.
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/WelcomeTestRun.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "AppVEDariruZozod/qt/PropertiesQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The slots run in the order they are declared, in one process and with one variant. m_home is
// shared by the window tests, which both write to its files folder, so they use different file
// names: project.zqp in one, first.zqp and second.zqp in the other.
class TestProjectVariantQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    // QtTest runs this slot before the tests and skips them when a check here fails, so no test
    // runs with the wrong variant. Setting the variant has to stay the first step, ahead of
    // anything that could build a zuvor.
    void initTestCase()
    {
        QCOMPARE(Zuvor::set_application_variant(1), int(ZQErrC_ok));
        QVERIFY(Zuvor::is_project_variant());
        QVERIFY(zq_start_dialog_tests("tst_projectvariantqt"));
    }

    // run_welcome shows the dialog, lets the callback act as the user and hands back what was seen
    // in it: its text, its picture and its result. The effects that outlast the dialog are then
    // read from the zuvor and from the parent widget.
    void welcome_names_the_project_and_opens_its_introduction()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        QWidget parent;
        const WelcomeRun run = run_welcome(
            &db.zuvor, &parent,
            [](WelcomeQt* d) {
                // The name is typed before Tutorial is clicked, because the click ends the dialog.
                // The name then has to be in resource 0.
                QTest::keyClicks(d->name_field(), "Ann");
                QTest::mouseClick(zq_bar_button(d, "Tutorial"), Qt::LeftButton);
            },
            "welcome_project");
        QVERIFY2(run.text.startsWith("Welcome to ZQTarvel Project."), qPrintable(run.text));
        // Only the capitalised name changes.
        QVERIFY(!run.text.contains("Zuvor"));
        QVERIFY(!run.text.contains("sample data"));
        QVERIFY(run.text.contains("To view the details of a zuvor entry"));
        QCOMPARE(run.picture, welcome_picture(":/images/128/ZQTarvelProject.png"));
        // The second comparison gives the first one its worth: if both pictures failed to load and
        // came out alike, the first would still pass and this one would fail.
        QVERIFY(run.picture != welcome_picture(":/images/128/VEDariruZozod.png"));
        QCOMPARE(run.result, int(ZQErrC_ok));
        QCOMPARE(db.zuvor.get_resource(0)->user_name(), std::string("Ann"));
        // The viewer is looked up among the children of parent, so it outlives the dialog and goes
        // when parent does at the end of the test.
        ZQHelpViewerQt* viewer = parent.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        QCOMPARE(QFileInfo(viewer->browser()->source().path()).fileName(), QString("project_intro.html"));
    }

    // A new project file plans for several people.
    void properties_of_a_fresh_file_tick_every_feature()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        // Three feature bits are set, 7 = 1 + 2 + 4, one for each box checked below. The test of
        // the properties tab sees 3 for a fresh file without the variant, where the box for
        // multiple people is clear.
        QCOMPARE(db.zuvor.get_settings().features(), 7u);
        PropertiesQt tab;
        tab.set(&db.zuvor);
        tab.do_update_display();
        QVERIFY(tab.task_check()->isChecked());
        QVERIFY(tab.multi_check()->isChecked());
        QVERIFY(tab.journal_check()->isChecked());
        QCOMPARE(tab.work_hours_field()->text(), QString("24.0"));
    }

    // The factory's project window: its own name for its settings, the
    // export to the planner offered, the project's pictures and name.
    void factory_makes_the_project_window()
    {
        QDir().mkpath(m_home.path("files"));
        const QString path = m_home.path("files/project.zqp");
        {
            // The inner block ends the life of this zuvor before the window opens the same path,
            // so the window works from what was saved and not beside a second open copy.
            PlannerTestZuvor db(path);
            QCOMPARE(db.status, int(ZQErrC_ok));
            QVERIFY(db.resource("Ann"));
            // Set before the save, so that the flag is already in the file when the window loads
            // it.
            db.zuvor.get_settings().set_is_set_up(true);
            QCOMPARE(db.zuvor.save(ZQSave::Stamp), int(ZQErrC_ok));
        }
        QCOMPARE(ZQApplication::instance()->add_recent_file(path.toStdString(), 0), int(ZQErrC_ok));
        ZuvorMainQt* window = nullptr;
        QCOMPARE(ZuvorMainQt::create(path.toStdString(), 0, std::string(), 1, 0, &window), int(ZQErrC_ok));
        QVERIFY(window);
        window->set_test_mode(true);
        // A QPointer turns null when its object is deleted. The wait below tests it first, so a
        // window that goes away while starting fails the test instead of being called through a
        // dangling pointer.
        QPointer<ZuvorMainQt> guard(window);
        // The window finishes starting in the event loop, which this macro keeps running for up to
        // 20 seconds. The checks on title, tabs and actions make sense only after that.
        QTRY_VERIFY_WITH_TIMEOUT(guard && guard->started(), 20000);
        QCOMPARE(window->objectName(), QString("ProjectMainQt"));
        QCOMPARE(window->qt_data().mode(), 1);
        QVERIFY(window->actionVEDariruZozod->isVisible());
        QVERIFY(!window->actionVEDariruZozodApp->isVisible());
        QCOMPARE(window->windowTitle(), QString("ZQTarvelProject"));
        // A project file plans for several people: the project tab stays.
        QCOMPARE(window->mainTab->count(), 9);
        // The first-run wizard offers no import from another program here.
        QVERIFY(!window->offers_other_app_import());
        // These two checks compare the icon names as text; the pictures themselves are not loaded
        // here.
        QCOMPARE(QString::fromStdString(window->get_notify_list().find_scheme(900)->icon()),
                 QString(":images/32/ProjectAlertW.png"));
        QCOMPARE(QString::fromStdString(window->get_notify_list().find_scheme(200)->icon()),
                 QString(":images/32/ProjectDueW.png"));
        window->close();
        // The closed window is removed by a deferred delete, which waits for an event loop to pick
        // it up. Sending those events by hand makes the window go now, so that the guard can be
        // checked on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        // The key starts with the window's object name, which keeps this choice of tab apart from
        // that of a window with another name. It is read after the window is gone, so it must have
        // been stored by then.
        QCOMPARE(ZQParam::instance()->get_system("ProjectMainQt.mainTab.selectedTab", ""), std::string("treeTab"));
        ZuvorMainQt::delete_zuvors();
    }

    // New and Open name the project and its files; a file opened from a
    // project window gets a project window of its own.
    void project_window_files()
    {
        QDir().mkpath(m_home.path("files"));
        QStringList paths;
        // Each pass saves one file and destroys its zuvor at the closing brace, so neither file is
        // held open by the test when the windows load them.
        for (const char* name : {"files/first.zqp", "files/second.zqp"}) {
            paths << m_home.path(name);
            PlannerTestZuvor db(paths.last());
            QCOMPARE(db.status, int(ZQErrC_ok));
            QVERIFY(db.resource("Ann"));
            db.zuvor.get_settings().set_is_set_up(true);
            QCOMPARE(db.zuvor.save(ZQSave::Stamp), int(ZQErrC_ok));
        }
        QCOMPARE(ZQApplication::instance()->add_recent_file(paths[0].toStdString(), 0), int(ZQErrC_ok));
        ZuvorMainQt* window = nullptr;
        QCOMPARE(ZuvorMainQt::create(paths[0].toStdString(), 0, std::string(), 1, 0, &window), int(ZQErrC_ok));
        QVERIFY(window);
        window->set_test_mode(true);
        QPointer<ZuvorMainQt> guard(window);
        QTRY_VERIFY_WITH_TIMEOUT(guard && guard->started(), 20000);

        QStringList asked;
        QString answer;
        // Takes the place of the system's file dialog: it notes the title and filter it was asked
        // for and returns the present answer. It holds asked and answer by reference, so it may be
        // called only while this function is running.
        ZQFileSelectQt::set_standard_dialog([&](const ZQFileSelectQt::StandardRequest& r) {
            asked << QString::fromStdString(r.title + " " + r.filter);
            return answer.toStdString();
        });
        // The answer is still empty here, so New and Open ask for a name and then open nothing.
        // The count of two managers further down relies on that.
        window->actionNew->trigger();
        window->actionOpen->trigger();
        // The extra parentheses keep the list a single macro argument; without them the
        // preprocessor would split it at the comma.
        QCOMPARE(asked, (QStringList{"New Project File Name *.zqp", "Open Project *.zqp"}));

        answer = paths[1];
        window->actionOpen->trigger();
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        ZQApplicationQt* app = ZQApplicationQt::current();
        // The count covers the whole application. It comes to 2 only if the window of the test
        // before is gone and this Open added exactly one.
        QTRY_COMPARE(app->db_manager_count(), 2);
        auto* opened = qobject_cast<ZuvorMainQt*>(app->db_manager(1));
        QVERIFY(opened && opened != window);
        QPointer<ZuvorMainQt> openedGuard(opened);
        QTRY_VERIFY_WITH_TIMEOUT(openedGuard && openedGuard->started(), 20000);
        // Comparing QFileInfo objects asks whether both name the same file, so a difference in how
        // the path is written does not matter.
        QCOMPARE(QFileInfo(QString::fromStdString(opened->file_name())), QFileInfo(paths[1]));
        QCOMPARE(opened->objectName(), QString("ProjectMainQt"));
        QCOMPARE(opened->qt_data().mode(), 1);
        // Both windows are closed before the deferred deletes are sent, so a single call removes
        // the two of them.
        for (ZuvorMainQt* w : {opened, window}) {
            w->ZuvorActionMgr::zuvor().set_auto_save(true);
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull() && openedGuard.isNull());
        ZuvorMainQt::delete_zuvors();
    }
};

// Supplies main() with a QApplication and runs the slots. The moc file is included below because a
// class with Q_OBJECT that is defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestProjectVariantQt)
#include "tst_projectvariantqt.moc"

// The screens of the project variant. The variant is fixed once the first
// zuvor exists, so these run in a program of their own.
#include "../zuvor/PlannerTestDb.h"
#include "ScreenTestZuvor.h"
#include "WelcomeTestRun.h"
#include "ZQTestSupport.h"
#include "help/ZQHelpViewerQt.h"
#include "qt/PropertiesQt.h"
#include "qt/ZQTextBrowserQt.h"
#include "zuvor/ZuvorSettings.h"
#include "zuvor/Resource.h"
#include "zuvor/Zuvor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestProjectVariantQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(Zuvor::set_application_variant(1), int(ZQErrC_ok));
        QVERIFY(Zuvor::is_project_variant());
        QVERIFY(zq_start_dialog_tests("tst_projectvariantqt"));
    }

    void welcome_names_the_project_and_opens_its_introduction()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        QWidget parent;
        const WelcomeRun run = run_welcome(
            &db.zuvor, &parent,
            [](WelcomeQt* d) {
                QTest::keyClicks(d->name_field(), "Ann");
                QTest::mouseClick(zq_bar_button(d, "Tutorial"), Qt::LeftButton);
            },
            "welcome_project");
        QVERIFY2(run.text.startsWith("Welcome to ZQTarvel Project."), qPrintable(run.text));
        // Only the capitalised name changes.
        QVERIFY(!run.text.contains("Zuvor"));
        QVERIFY(run.text.contains("we have filled the zuvor with some sample data."));
        QVERIFY(run.text.contains("To view the details of a zuvor entry"));
        QCOMPARE(run.picture, welcome_picture(":/images/128/ZQTarvelProject.png"));
        QVERIFY(run.picture != welcome_picture(":/images/128/VEDariruZozod.png"));
        QCOMPARE(run.result, int(ZQErrC_ok));
        QCOMPARE(db.zuvor.get_resource(0)->user_name(), std::string("Ann"));
        ZQHelpViewerQt* viewer = parent.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        QCOMPARE(QFileInfo(viewer->browser()->source().path()).fileName(), QString("project_intro.html"));
    }

    // A new project file plans for several people.
    void properties_of_a_fresh_file_tick_every_feature()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        QCOMPARE(db.zuvor.get_settings().features(), 7u);
        PropertiesQt tab;
        tab.set(&db.zuvor);
        tab.do_update_display();
        QVERIFY(tab.task_check()->isChecked());
        QVERIFY(tab.multi_check()->isChecked());
        QVERIFY(tab.journal_check()->isChecked());
        QCOMPARE(tab.work_hours_field()->text(), QString("24.0"));
    }
};

QTEST_MAIN(TestProjectVariantQt)
#include "tst_projectvariantqt.moc"

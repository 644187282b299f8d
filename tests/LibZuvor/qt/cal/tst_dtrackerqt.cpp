/*
 * Drives the tracker page of the calorie settings through its widgets and checks what the clicks
 * do to two copies of the settings. page->working_tracker() is the copy being edited;
 * f.mgr().tracker() is the stored one, which follows the page only after save_changes(true). A
 * test puts tracker settings or targets in place through f, opens the page in a container, clicks
 * children by object name and then compares the copies with what is shown. The last two tests look
 * at a side effect: the save that first switches the tracker on can also rewrite the categories of
 * the recorded targets.
 */
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/cal/ZQDTrackerQt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest/QtTest>

#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

using Strings = std::vector<std::string>;

QAbstractButton* button(QWidget* p, const char* name) { return part<QAbstractButton>(p, name); }
bool checked(QWidget* p, const char* name) { return button(p, name)->isChecked(); }
// isVisible() is also false when a parent is hidden or the window is not up, so the answer means
// something only once open_page() has succeeded.
bool shown(QWidget* p, const char* name) { return part<QWidget>(p, name)->isVisible(); }
void click(QWidget* p, const char* name) { click_box(button(p, name)); }

// The last two names lack the "Checkbox" ending of the others, so a lookup by that ending would
// miss them.
const char* const Readings[] = {"recordStepsCheckbox", "recordActiveCheckbox", "recordTotalCheckbox",
                                "recordSleepCheckbox", "recordHeartrateCheckbox", "recordFloorsCheckbox",
                                "recordATimeCheckbox", "recordVO2Max", "recordBloodOX"};

} // namespace

class TestDTrackerQt : public QObject
{
    Q_OBJECT
    CalScreens f;

    // Sets page through the reference and returns the container it sits in. Callers check the
    // container before they touch page and keep it alive for the rest of the test.
    std::unique_ptr<ZQWidgetContainerQt> open_page(ZQDTrackerQt*& page)
    {
        return f.open_page("Tracker", page, 400, 760);
    }
    // Stored settings: a tracker worn all day that records steps, total and
    // active energy and sleep, its total energy from the tracker.
    void store_tracker(int calc)
    {
        ZQDTracker& t = f.mgr().tracker_for_edit();
        t.set_use_tracker(true);
        t.set_name("Band");
        t.set_all_day(true);
        t.set_record_steps(true);
        t.set_record_total(true);
        t.set_record_active(true);
        t.set_record_sleep(true);
        t.set_calc(calc);
        // QVERIFY returns from this helper only: a failed commit marks the test as failed, but the
        // caller still runs on.
        QVERIFY(f.commit());
    }

private slots:
    void initTestCase() { QVERIFY(f.start("tst_dtrackerqt")); }
    void init() { QVERIFY(f.next()); }
    void cleanup() { f.end(); }

    // Off and on again is no round trip. Switching off drops the all-day use in the working copy,
    // and switching on comes back with use during exercise and none of the readings ticked,
    // although the stored copy still has them.
    void switching_off_clears_the_readings()
    {
        store_tracker(ZQDTracker::CalcActive);
        ZQDTrackerQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        for (const char* g : {"trackerGroup", "useGroup", "recordGroup", "totalGroup", "activeGroup", "totalLabel"})
            QVERIFY2(shown(page, g), g);
        QCOMPARE(part<QLineEdit>(page, "nameField")->text(), QString("Band"));
        QVERIFY(checked(page, "activeTrackerRadio"));
        QVERIFY(part<QLabel>(page, "totalLabel")->text().contains("Active Energy (from Band)"));
        QVERIFY(zq_save_screen(box.get(), screen_name("caltracker")));
        // The foot of the page: the active energy and the explanation.
        part<QScrollArea>(page, "scrollArea")->ensureWidgetVisible(part<QWidget>(page, "totalLabel"));
        QVERIFY(zq_save_screen(box.get(), screen_name("caltracker_foot")));

        click(page, "trackerCheckbox");
        for (const char* g : {"useGroup", "recordGroup", "totalGroup", "activeGroup"})
            QVERIFY2(!shown(page, g), g);
        QVERIFY(shown(page, "trackerGroup"));
        QVERIFY(!page->working_tracker().all_day());
        click(page, "trackerCheckbox");
        QVERIFY(checked(page, "useExerciseRadio"));
        for (const char* r : Readings)
            QVERIFY2(!checked(page, r), r);
        // The stored settings wait for the host's save.
        QVERIFY(f.mgr().tracker().record_steps());
        // QCOMPARE wants the same type on both sides, hence the cast of the enumerator to the int
        // that calc() gives.
        QCOMPARE(f.mgr().tracker().calc(), int(ZQDTracker::CalcActive));
    }
    // The test is named by a string, so renaming the function means changing it here too.
    void picture_at_125() { QCOMPARE(run_at_scale_125("switching_off_clears_the_readings"), 0); }

    void just_during_exercise_records_nothing()
    {
        store_tracker(ZQDTracker::CalcProgram);
        ZQDTrackerQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click(page, "useExerciseRadio");
        for (const char* g : {"recordGroup", "totalGroup", "activeGroup"})
            QVERIFY2(!shown(page, g), g);
        QVERIFY(shown(page, "useGroup"));
        QVERIFY(!page->working_tracker().record_steps());
        QVERIFY(!page->working_tracker().record_total());
    }

    // The column names and types must match the QFETCH lines of the test below, which runs once
    // for each row.
    void modes_fall_back_without_their_readings_data()
    {
        QTest::addColumn<int>("calc");
        QTest::addColumn<QString>("untick");
        QTest::newRow("tracker total without total energy")
            << int(ZQDTracker::CalcTrackerTotal) << "recordTotalCheckbox";
        QTest::newRow("tracker active without active energy") << int(ZQDTracker::CalcActive) << "recordActiveCheckbox";
    }
    // A calculation mode that rests on a reading cannot outlive it: unticking the total or the
    // active energy puts the mode back to CalcProgram, and both radio groups must follow.
    void modes_fall_back_without_their_readings()
    {
        QFETCH(int, calc);
        QFETCH(QString, untick);
        store_tracker(calc);
        ZQDTrackerQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        // The temporary byte array behind constData() lives until the end of this statement, which
        // is long enough for the click.
        click(page, untick.toLatin1().constData());
        QCOMPARE(page->working_tracker().calc(), int(ZQDTracker::CalcProgram));
        QVERIFY(checked(page, "totalZQTarvelRadio"));
        QVERIFY(checked(page, "activeExerciseRadio"));
        QVERIFY(!shown(page, "activeGroup"));
        // The active group goes in both rows, the total group only when the total itself was
        // unticked: false is expected in the first row, true in the second.
        QCOMPARE(shown(page, "totalGroup"), untick != "recordTotalCheckbox");
    }

    void total_from_the_tracker_hides_the_active_group()
    {
        store_tracker(ZQDTracker::CalcProgram);
        // Changed after the commit in store_tracker() and not committed again; the page must pick
        // it up from the manager all the same.
        f.mgr().tracker_for_edit().set_name("");
        ZQDTrackerQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QVERIFY(shown(page, "activeGroup"));
        click(page, "totalTrackerRadio");
        QVERIFY(!shown(page, "activeGroup"));
        QCOMPARE(page->working_tracker().calc(), int(ZQDTracker::CalcTrackerTotal));
        // Without a name the explanation says "tracker".
        QCOMPARE(part<QLabel>(page, "totalLabel")->text(),
                 QString("Total Energy =\nActive Energy (from tracker) +\nResting Energy (from tracker)."));
        std::ostringstream dump;
        page->dump(dump, 0);
        QVERIFY(QString::fromStdString(dump.str()).startsWith("TrackerQt"));
    }

    // The first save with the tracker on makes the recorded targets accept whole-day records.
    // Steps, limited to Walking, gains two categories; Sleep, which excluded Daily, loses its list
    // and its exclusion; Rest HR has no list and keeps none.
    void the_first_switch_on_prepares_the_targets()
    {
        QVERIFY(f.without_default_targets());
        ZQDCalTarget* steps = f.target("Steps", 180, 2, 600);
        steps->set_categories({"Walking"});
        ZQDCalTarget* sleep = f.target("Sleep", 160, 2, 404);
        sleep->set_exclude(true);
        sleep->set_categories({"Daily"});
        ZQDCalTarget* heart = f.target("Rest HR", 170, 0, 600);
        ZQDCalTarget* floors = f.target("Floors", 190, 2, 600);
        floors->set_categories({"Stairs"});
        QVERIFY(steps && sleep && heart && floors && f.commit());
        ZQDTrackerQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click(page, "trackerCheckbox");
        click(page, "useDayRadio");
        for (const char* r : {"recordStepsCheckbox", "recordSleepCheckbox", "recordHeartrateCheckbox"})
            click(page, r);
        // A save without commit touches nothing stored.
        QCOMPARE(page->save_changes(false), int(ZQErrC_ok));
        QVERIFY(!f.mgr().tracker().use_tracker());
        QCOMPARE(steps->categories(), Strings{"Walking"});
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QVERIFY(f.mgr().tracker().use_tracker());
        QVERIFY(f.mgr().tracker().record_sleep());
        // The extra parentheses keep the commas of the list from splitting the macro's arguments;
        // a list of one needs none.
        QCOMPARE(steps->categories(), (Strings{"Walking", "Daily", "Day so far"}));
        QVERIFY(!steps->exclude());
        QVERIFY(sleep->categories().empty());
        QVERIFY(!sleep->exclude());
        QVERIFY(heart->categories().empty());
        // Floors are not recorded: left alone.
        QCOMPARE(floors->categories(), Strings{"Stairs"});

        // Later saves change no target.
        steps->set_categories({"Walking"});
        // Floors is recorded from here on and Steps has been narrowed again by hand, yet neither
        // changes: the stored tracker was already on, so the targets are not prepared a second
        // time.
        click(page, "recordFloorsCheckbox");
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QCOMPARE(steps->categories(), Strings{"Walking"});
        QCOMPARE(floors->categories(), Strings{"Stairs"});
    }

    void a_target_taking_daily_records_already_leaves_all_alone()
    {
        QVERIFY(f.without_default_targets());
        // This target gets no category list and no exclusion, so it already takes whole-day
        // records. That alone is enough to leave Steps at Walking, although its reading is
        // switched on below.
        ZQDCalTarget* exercise = f.target("Exercise", 150, 2, 0);
        ZQDCalTarget* steps = f.target("Steps", 180, 2, 600);
        steps->set_categories({"Walking"});
        QVERIFY(exercise && steps && f.commit());
        ZQDTrackerQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click(page, "trackerCheckbox");
        click(page, "useDayRadio");
        click(page, "recordStepsCheckbox");
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QCOMPARE(steps->categories(), Strings{"Walking"});
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestDTrackerQt)
#include "tst_dtrackerqt.moc"

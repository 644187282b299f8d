/*
 * Runs the Daily Record page against targets held in a test store and checks which rows it ticks,
 * what a tick does to a target's category list, and when that is written. A test makes its targets
 * through the shared fixture, commits them, opens the page and then reads and clicks the two
 * lists. Saving without apply must leave the targets as they were; saving with apply turns the
 * ticks into the exclude flag and the category list. The fixture is started once, moved on before
 * a test and ended after it.
 */
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/cal/ZQDCalDailyQt.h"

#include <QtTest/QtTest>

#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

ZQSelectListQt* daily_list(QWidget* p) { return part<ZQSelectListQt>(p, "dailyList"); }
ZQSelectListQt* day_list(QWidget* p) { return part<ZQSelectListQt>(p, "dayList"); }

// Looks in the list's own set of ticked ids, so the answer does not depend on the row's text or
// position.
bool ticked(ZQSelectListQt* list, int id) { return list->m_ticked.contains_id(id); }

} // namespace

class TestDCalDailyQt : public QObject
{
    Q_OBJECT
    CalScreens f;

    // Sets page to the opened page and returns the container round it; the tests hold the
    // container for as long as they use page.
    std::unique_ptr<ZQWidgetContainerQt> open_page(ZQDCalDailyQt*& page)
    {
        return f.open_page("Daily Record", page, 421, 430);
    }

private slots:
    void initTestCase() { QVERIFY(f.start("tst_dcaldailyqt")); }
    void init()
    {
        QVERIFY(f.next());
        // The tests compare whole lists, such as exactly "Reading", so a default target left in
        // place would add a row and fail them.
        QVERIFY(f.without_default_targets());
    }
    void cleanup() { f.end(); }

    void ticks_go_into_the_category_lists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("appliesTo");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<std::vector<std::string>>("categories");
        QTest::addColumn<bool>("listedDaily"); // ticked as listed
        QTest::addColumn<bool>("listedDay");
        QTest::addColumn<bool>("tickDaily"); // as the user leaves them
        QTest::addColumn<bool>("tickDay");
        QTest::addColumn<bool>("savedExclude");
        QTest::addColumn<std::vector<std::string>>("savedCategories");
        using V = std::vector<std::string>;
        const V both{"Daily", "Day so far"};
        // With exclude on, the list names the categories left out. Ticking Daily takes it off that
        // list, so {Daily, Day so far} becomes {Day so far}.
        QTest::newRow("steps excluding both, ticked daily")
            << 180 << 2 << true << both << false << false << true << false << true << V{"Day so far"};
        // Ticking both empties the list of exclusions, and exclude goes off too: exclude off with
        // an empty list stands for every category, as in the rows named so below.
        QTest::newRow("steps excluding both, ticked in both")
            << 180 << 2 << true << both << false << false << true << true << false << V{};
        // Unticking the one included category also empties the list, but here exclude is saved as
        // on. With exclude off the empty list would read as every category, the opposite of what
        // the user did.
        QTest::newRow("only daily, unticked") << 152 << 2 << false << V{"Daily"} << true << false << false << false
                                              << true << V{};
        QTest::newRow("every category, unchanged")
            << 160 << 2 << false << V{} << true << true << true << true << false << V{};
        // An empty list has nothing to take a category from, so unticking both is saved as an
        // exclusion that names both.
        QTest::newRow("every category, both unticked")
            << 160 << 2 << false << V{} << true << true << false << false << true << both;
        // The ticks do change on the page, yet saving leaves the flag and the list of this target
        // alone.
        QTest::newRow("a measurement is not changed")
            << 170 << 0 << false << V{} << false << false << true << true << false << V{};
    }
    void ticks_go_into_the_category_lists()
    {
        QFETCH(int, kind);
        QFETCH(int, appliesTo);
        QFETCH(bool, exclude);
        QFETCH(std::vector<std::string>, categories);
        QFETCH(bool, listedDaily);
        QFETCH(bool, listedDay);
        QFETCH(bool, tickDaily);
        QFETCH(bool, tickDay);
        QFETCH(bool, savedExclude);
        QFETCH(std::vector<std::string>, savedCategories);
        ZQDCalTarget* t = f.target("Reading", kind, appliesTo, 600);
        QVERIFY(t);
        t->set_exclude(exclude);
        t->set_categories(categories);
        QVERIFY(f.commit());
        ZQDCalDailyQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QCOMPARE(column_texts(daily_list(page), 1), QStringList{"Reading"});
        QCOMPARE(ticked(daily_list(page), t->id()), listedDaily);
        QCOMPARE(ticked(day_list(page), t->id()), listedDay);
        // A click toggles, so it is sent just where the wanted tick differs from the listed one;
        // clicking regardless would undo a tick that is already right.
        if (tickDaily != listedDaily)
            QVERIFY(click_tick(daily_list(page), "Reading", 1, 0));
        if (tickDay != listedDay)
            QVERIFY(click_tick(day_list(page), "Reading", 1, 0));
        QCOMPARE(ticked(daily_list(page), t->id()), tickDaily);
        // Nothing is written until the host saves with apply.
        QCOMPARE(page->save_changes(false), int(ZQErrC_ok));
        // The target still has its old flag and list although the ticks on the page have changed.
        QCOMPARE(t->exclude(), exclude);
        QCOMPARE(t->categories(), categories);
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QCOMPARE(t->exclude(), savedExclude);
        QCOMPARE(t->categories(), savedCategories);
    }

    void only_tracker_readings_and_daily_targets_are_listed()
    {
        // Weight and Protein are the two that must stay off both lists. The third argument does
        // not decide it alone: Weight has 0 there, as has the listed measurement of kind 170 in
        // the test above.
        ZQDCalTarget* weight = f.target("Weight", 100, 0, 103);
        ZQDCalTarget* protein = f.target("Protein", 8, 1, 100);
        ZQDCalTarget* walking = f.target("Walking", 130, 2, 400);
        walking->set_categories({"Daily"});
        ZQDCalTarget* steps = f.target("Steps", 180, 2, 600);
        steps->set_exclude(true);
        steps->set_categories({"Daily", "Day so far"});
        QVERIFY(weight && protein && walking && steps && f.commit());
        ZQDInput* daily = f.exercise("Tracker day", "Daily");
        QVERIFY(daily);
        // An amount of -1 means the exercise has no entry for the target, which sets it apart from
        // the entry of 0 expected after the save.
        QCOMPARE(daily->target_amount(steps->id()), -1.0);
        ZQDCalDailyQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        // Both lists hold the same rows in the same order, whichever categories a target has; the
        // categories decide the ticks.
        QCOMPARE(column_texts(daily_list(page), 1), (QStringList{"Walking", "Steps"}));
        QCOMPARE(column_texts(day_list(page), 1), (QStringList{"Walking", "Steps"}));
        QCOMPARE(part<QLabel>(page, "dayLabel")->text(),
                 QString("Tick these values if you want to update them during the day."));
        // Steps starts out excluded from both categories, so one click in each list ticks it in
        // both.
        QVERIFY(click_tick(daily_list(page), "Steps", 1, 0));
        QVERIFY(click_tick(day_list(page), "Steps", 1, 0));
        QVERIFY(zq_save_screen(box.get(), screen_name("caldaily")));
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        // The exercise of the Daily category now has an entry for Steps, 0.
        QCOMPARE(daily->target_amount(steps->id()), 0.0);
        std::ostringstream dump;
        page->dump(dump, 0);
        QVERIFY(QString::fromStdString(dump.str()).startsWith("DailyQt"));
    }
    // Runs the named test again at a scale of 125%. The name is a plain string, so renaming that
    // test means changing it here too; 0 is success.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("only_tracker_readings_and_daily_targets_are_listed"), 0); }

    void without_a_zuvor_nothing_happens()
    {
        // A page given a null zuvor still has its lists, and both calls report ok with nothing
        // listed, so a host can build the page before it has data.
        ZQDCalDailyQt page(nullptr);
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(page.save_changes(true), int(ZQErrC_ok));
        QCOMPARE(daily_list(&page)->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestDCalDailyQt)
#include "tst_dcaldailyqt.moc"

#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {
// Tuesday 12 March 2024, 08:00.
const ZQDate Tuesday = at(2024, 3, 12, 8);

ZQDate days_before(int days) { return Tuesday - ZQDuration(days, 0, 0); }
} // namespace

class TestCalRefresh : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const QByteArray& name) { return m_start.open(z, name); }
    QByteArray tag(const char* name) { return QByteArray(name) + "_" + QTest::currentDataTag(); }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_calrefresh")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    void init() { m_start.clock->set(Tuesday); }
    void cleanup() { ZQError::instance()->clear(); }

    // Quantities entered before in the slot, newest first, one day apart.
    void suggested_quantity_data()
    {
        QTest::addColumn<QString>("newestFirst");
        QTest::addColumn<int>("leaveOut");
        QTest::addColumn<double>("suggested");
        QTest::newRow("no_history") << "" << -1 << 1.0;
        QTest::newRow("one_use") << "3" << -1 << 3.0;
        QTest::newRow("2_then_1") << "1 2" << -1 << 1.0;
        QTest::newRow("newest_run_of_two") << "1.5 1.5 2 2 2" << -1 << 1.5;
        QTest::newRow("second_run_of_three") << "1 2 2 2" << -1 << 2.0;
        QTest::newRow("eleven_alternating") << "2 3 2 3 2 3 2 3 2 3 2" << -1 << 2.0;
        QTest::newRow("eleven_alternating_newest_3") << "3 2 3 2 3 2 3 2 3 2 3" << -1 << 3.0;
        // The record being edited is the newest: with it the ranking would give 1.5.
        QTest::newRow("edited_record_left_out") << "1.5 2 2" << 0 << 2.0;
        QTest::newRow("edited_record_counted_elsewhere") << "1.5 2 2" << -1 << 1.5;
        QTest::newRow("edited_only_record") << "4" << 0 << 1.0;
    }
    void suggested_quantity()
    {
        QFETCH(QString, newestFirst);
        QFETCH(int, leaveOut);
        QFETCH(double, suggested);
        CalTestZuvor z;
        QVERIFY(open(z, tag("suggest")));
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        ZQDMeal* lunch = z.slot("Lunch", 12 * 3600);
        ZQDInput* toast = z.input(true, "Toast");
        ZQDInput* jam = z.input(true, "Jam");
        const QStringList list = newestFirst.split(' ', Qt::SkipEmptyParts);
        std::vector<int> ids(size_t(list.size()), -1);
        // Stored oldest first, as they were entered.
        for (int i = list.size() - 1; i >= 0; --i) {
            ZQDRecord* r = z.record(toast, days_before(i + 1), list[i].toDouble(), breakfast->id());
            QVERIFY(r);
            ids[size_t(i)] = r->id();
        }
        // Other slots and other foods never count.
        QVERIFY(z.record(toast, days_before(1) + ZQDuration(4 * 3600), 9, lunch->id()));
        QVERIFY(z.record(jam, days_before(1), 9, breakfast->id()));
        const int left = leaveOut >= 0 ? ids[size_t(leaveOut)] : -1;
        QCOMPARE(z.mgr().suggested_quantity(toast->id(), breakfast->id(), left), suggested);
    }

    // A record's one-off copy of the food counts for the food.
    void one_off_copies_count()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "oneoff"));
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        ZQDInput* toast = z.input(true, "Toast");
        for (int d : {1, 2}) {
            ZQDRecord* r = z.record(toast, days_before(d), 2.5, breakfast->id());
            r->set_one_off_input(*toast);
            r->set_input_id(-1);
            QCOMPARE(r->one_off_input()->id(), toast->id());
        }
        QCOMPARE(z.mgr().suggested_quantity(toast->id(), breakfast->id(), -1), 2.5);
    }

    // 1 / d² of the days since each use; a quantity of 2 or more marks a repeat.
    void refresh_scores_recent_use()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "scores"));
        ZQDInput* yesterday = z.input(true, "Yesterday");
        ZQDInput* before = z.input(true, "Before");
        ZQDInput* never = z.input(true, "Never");
        ZQDInput* both = z.input(true, "Both");
        QVERIFY(z.record(yesterday, days_before(1)));
        QVERIFY(z.record(before, days_before(2), 2));
        QVERIFY(z.record(both, days_before(1)));
        QVERIFY(z.record(both, days_before(2)));
        // An old use counts, however old.
        QVERIFY(z.record(both, days_before(400)));
        never->record_use(days_before(1), Tuesday, 3); // cleared by the refresh
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(yesterday->recent(), 1.0);
        QVERIFY(!yesterday->recent_repeat());
        QCOMPARE(before->recent(), 0.25);
        QVERIFY(before->recent_repeat());
        QCOMPARE(never->recent(), 0.0);
        QVERIFY(!never->recent_repeat());
        QCOMPARE(both->recent(), 1.25 + 1.0 / (400.0 * 400.0));
        // A second refresh starts again, and changes nothing that is stored:
        // the planner refreshes its file often.
        const std::int64_t stamp = z.db->max_change_counter();
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(yesterday->recent(), 1.0);
        QCOMPARE(z.db->max_change_counter(), stamp);
    }

    // Recipes are worked out again from their ingredients, and the day page is rebuilt.
    void refresh_recomputes_totals_and_the_page()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "totals"));
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food, "Protein");
        ZQDInput* egg = z.with_amounts(true, {{protein, 6}});
        ZQDInput* omelette = z.with_amounts(true, {{protein, 0}});
        omelette->add_ingredient(*egg);
        ZQDInputLink* link = omelette->link_at(0);
        QVERIFY(link);
        link->set_amount(egg->serving_size() * 2);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(omelette->target_total(protein->id()), 12.0);
        egg->set_target_amount(protein->id(), 7, z.mgr(), false);
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        QVERIFY(z.record(omelette, Tuesday, 1, breakfast->id()));
        z.mgr().day_page().set_date(Tuesday);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(omelette->target_total(protein->id()), 14.0);
        const ZQDCalPage& page = z.mgr().day_page();
        QCOMPARE(int(page.heading().size()), z.mgr().target_count());
        QCOMPARE(page.food().count(), 1);
        QCOMPARE(page.food().get(0)->entry().count(), 1);
        QCOMPARE(protein->day_total(), 14.0);
    }

    // Shared and nested recipes come out as the recursive working-out gives
    // them; recipes that contain each other end.
    void refresh_works_recipes_out_once()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "recipes"));
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food, "Protein");
        ZQDInput* egg = z.with_amounts(true, {{protein, 6}});
        ZQDInput* milk = z.with_amounts(true, {{protein, 3}});
        ZQDInput* batter = z.with_amounts(true, {{protein, 1}});
        batter->add_ingredient(*egg);
        batter->add_ingredient(*milk);
        ZQDInput* pancake = z.with_amounts(true, {{protein, 0}});
        pancake->add_ingredient(*batter);
        pancake->add_ingredient(*egg);
        ZQDInput* stack = z.with_amounts(true, {{protein, 0}});
        stack->add_ingredient(*pancake);
        stack->add_ingredient(*pancake);
        stack->add_ingredient(*batter);
        egg->set_target_amount(protein->id(), 8, z.mgr(), false);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        std::vector<double> once;
        for (ZQDInput* in : {egg, milk, batter, pancake, stack})
            once.push_back(in->target_total(protein->id()));
        QCOMPARE(once[2], 12.0);
        QCOMPARE(once[3], 20.0);
        QCOMPARE(once[4], 52.0);
        for (ZQDInput* in : {stack, pancake, batter})
            QCOMPARE(in->recalculate_totals(z.mgr(), 50), ZQErrC_ok);
        QCOMPARE(stack->target_total(protein->id()), once[4]);

        // Each of two recipes holds the other twice: worked out recursively
        // to 50 levels that would be 2^50 steps.
        ZQDInput* a = z.with_amounts(true, {{protein, 1}});
        ZQDInput* b = z.with_amounts(true, {{protein, 1}});
        a->add_ingredient(*b);
        a->add_ingredient(*b);
        b->add_ingredient(*a);
        b->add_ingredient(*a);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QVERIFY(std::isfinite(a->target_total(protein->id())));
        QVERIFY(a->target_total(protein->id()) > 1);
    }

    // Every input's entries are rated against each target's day figures, and
    // an amount of a target that no longer counts the input is cleared.
    void refresh_rates_every_entry_and_clears_what_no_longer_counts()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "ratings"));
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food, "Protein");
        ZQDCalTarget* fibre = z.target(9, ZQCalSide::Food, "Fibre");
        for (ZQDCalTarget* t : {protein, fibre}) {
            t->set_calculated(false);
            t->set_units(100);
            t->set_minimum(50);
            t->set_maximum(-1);
        }
        ZQDInput* big = z.with_amounts(true, {{protein, 60}, {fibre, 1}});
        ZQDInput* small = z.with_amounts(true, {{protein, 10}, {fibre, 30}});
        z.mgr().day_page().set_date(Tuesday);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(protein->day_minimum(), 50.0);
        // 3 reaches the minimum, 1 is more than a twentieth of it.
        QCOMPARE(big->target_rating(protein->id()), 3);
        QCOMPARE(big->target_rating(fibre->id()), 0);
        QCOMPARE(small->target_rating(protein->id()), 1);
        QCOMPARE(small->target_rating(fibre->id()), 1);

        // Fibre now counts bread alone.
        big->set_category("Bread");
        small->set_category("Soups");
        fibre->set_categories({"Bread"});
        // Eaten today: the protein left to reach is 40.
        QVERIFY(z.record(small, Tuesday, 1));
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(protein->day_total(), 10.0);
        QCOMPARE(big->target_amount(fibre->id()), 1.0);
        QCOMPARE(small->target_amount(fibre->id()), -1.0);
        QCOMPARE(small->target_rating(fibre->id()), 0);
        QCOMPARE(small->target_rating(protein->id()), 1);
        QCOMPARE(big->target_rating(protein->id()), 3);
        QCOMPARE(small->target_amount(protein->id()), 10.0);
    }

    // A balanced week whose maximum earlier days already passed: the day
    // maximum is the mark -999, and the rating takes it as a maximum of 0, so
    // any serving is too much.
    void exceeded_maximum_rates_as_zero()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "exceeded"));
        ZQDCalTarget* t = z.target(8, ZQCalSide::Food, "Protein");
        t->set_calculated(false);
        t->set_units(100);
        t->set_period(ZQDCalTarget::DailyBalancedWeekly);
        t->set_minimum(-1);
        t->set_maximum(100);
        ZQDInput* big = z.with_amounts(true, {{t, 1000}});
        ZQDInput* snack = z.with_amounts(true, {{t, 5}});
        QVERIFY(z.record(big, at(2024, 3, 11, 8)));
        z.mgr().day_page().set_date(Tuesday);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(t->day_maximum(), -999.0);
        const ZQDInputTarget* rated = snack->target_entry(t->id());
        QVERIFY(rated);
        QCOMPARE(rated->rating(), 4);
        // A maximum not yet passed leaves the small serving unrated.
        t->set_maximum(1000);
        QCOMPARE(z.mgr().refresh(0), ZQErrC_ok);
        QVERIFY(t->day_maximum() > 0);
        QCOMPARE(snack->target_entry(t->id())->rating(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCalRefresh)
#include "tst_calrefresh.moc"

/*
 * Exercises ZQDCalFast, a weekly plan of low-energy days, and the small ZQDCalAchievement record.
 * A plan holds its weekdays and the energy of a fast day; update_ratios derives from them and the
 * Energy target one factor for fast days and one for full days, and adjust_limits then applies
 * these to the limits of a target. The ratios therefore have to be updated before limits are
 * adjusted. Further tests cover the stored text, copying through create, and the weekly review,
 * which reads the current time and so needs the fixed clock.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalAchievement.h"
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"

#include <QtTest/QtTest>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {
// 4 March 2024 is a Monday, 5 March a Tuesday, 7 March a Thursday.
const ZQDate Monday = at(2024, 3, 4, 12);
const ZQDate Tuesday = at(2024, 3, 5, 12);
const ZQDate Thursday = at(2024, 3, 7, 12);

ZQDCalFast on_plan(double energy)
{
    ZQDCalFast f;
    // Days 1 and 4 are Monday and Thursday, which makes Tuesday a full day in the tests below. The
    // ratios are not computed here, so a test that needs them calls update_ratios itself.
    f.set_days({1, 4});
    f.set_energy(energy);
    return f;
}
} // namespace

class TestCalFast : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const QByteArray& name) { return m_start.open(z, name); }
    // Adds the name of the data row, so each row works in a file of its own. It is meant for
    // data-driven tests, as the tag comes from the current row.
    QByteArray tag(const char* name) { return QByteArray(name) + "_" + QTest::currentDataTag(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_calfast"));
        // The locale is one shared instance, so this setting holds for all the tests that follow.
        ZQLocale::instance()->set_first_day(1);
    }
    void cleanupTestCase() { m_start.clock.reset(); }
    void init() { m_start.clock->set(at(2024, 3, 1, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void switching_on_and_off()
    {
        ZQDCalFast f;
        QVERIFY(!f.enabled());
        // Switching on fills in days 1 and 4 and returns the energy of a fast day: 2092.9 is 500 x
        // 4.1858.
        QCOMPARE(f.set_enabled(ZQFastPlan::On), 2092.9);
        QVERIFY(f.days() == std::vector<int>({1, 4}));
        QCOMPARE(f.energy(), 2092.9);
        // Switching on a plan that has days switches it off.
        QCOMPARE(f.set_enabled(ZQFastPlan::On), 0.0);
        QVERIFY(f.days().empty());
        // The plan is empty again at this point, so On takes effect and does not toggle it off.
        // With Male the energy is 600 x 4.1858 = 2511.48. Male without On, in the next line,
        // clears the plan and returns 0.
        QCOMPARE(f.set_enabled(ZQFastPlan::On | ZQFastPlan::Male), 2511.48);
        QCOMPARE(f.set_enabled(ZQFastPlan::Male), 0.0);
        QVERIFY(!f.enabled());
    }

    void stored_form()
    {
        // A plan with default values writes no keys at all, only the empty block.
        ZQDCalFast plain;
        const std::string empty = record(plain, ZQZuvor::DataVersion);
        QCOMPARE(empty, std::string("{ZQDCalFast\n}\n"));

        ZQDCalFast f = on_plan(2092.9);
        f.set_do_review(true);
        // Stamps the plan with the time of the test clock, which is why the expected text can name
        // noon of 1 March.
        f.mark_reviewed();
        const std::string text = record(f, ZQZuvor::DataVersion);
        // Each day gets a !d! line of its own, so the key occurs twice here.
        QCOMPARE(text, "{ZQDCalFast\n!d!1\n!d!4\n!e!2092.9\n!m!1\n!r!" + stored_text(at(2024, 3, 1, 12)) + "\n}\n");
        std::unique_ptr<ZQDCalFast> back = read_record<ZQDCalFast>(text, ZQZuvor::DataVersion);
        QVERIFY(back);
        QVERIFY(*back == f);

        // Reading the empty block into a plan that has values gives the defaults.
        QCOMPARE(zq_read_object_text(empty, f, ZQZuvor::DataVersion), ZQErrC_ok);
        QVERIFY(f == ZQDCalFast());
    }

    void create_copies_or_refuses()
    {
        ZQDCalFast f = on_plan(100);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDCalFast::create(&made, &f), ZQErrC_ok);
        // create hands a new object to the caller, who has to delete it; the unique_ptr does so
        // even when a check below ends the test early.
        std::unique_ptr<ZQObject> owned(made);
        QVERIFY(dynamic_cast<ZQDCalFast*>(made) && *dynamic_cast<ZQDCalFast*>(made) == f);

        ZQDCalAchievement a;
        a.set_rank_target(9);
        a.set_i_value(-3);
        a.set_rank_value(4);
        made = nullptr;
        QCOMPARE(ZQDCalAchievement::create(&made, &a), ZQErrC_ok);
        std::unique_ptr<ZQObject> copy(made);
        const ZQDCalAchievement* c = dynamic_cast<ZQDCalAchievement*>(made);
        QVERIFY(c);
        QCOMPARE(c->rank_target(), 9);
        QCOMPARE(c->i_value(), -3);
        QCOMPARE(c->rank_value(), 4);

        // Cleared so that the checks for null show that a refused create stored nothing. The
        // pointer still held the address of the achievement copied above.
        made = nullptr;
        // Has to exist before the failing calls, as the checks below read the error text from it.
        ZQErrorCapture capture;
        // The source is of the other class, so the cast fails and the error arrives as an
        // exception, whose code is 300000 plus that of the failed cast.
        QCOMPARE(zq_caught_code([&] { ZQDCalFast::create(&made, &a); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!made);
        QVERIFY(capture.text().find("Dynamic cast to ZQDCalFast failed.") != std::string::npos);
        QCOMPARE(zq_caught_code([&] { ZQDCalAchievement::create(&made, &f); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!made);
        QVERIFY(capture.text().find("Dynamic cast to ZQDCalAchievement failed.") != std::string::npos);
    }

    void achievement_written_back_unchanged()
    {
        const std::string text = "{ZQDCalAchievement\n!T!12\n!I!-40\n!Y!3\n}\n";
        std::unique_ptr<ZQDCalAchievement> a = read_record<ZQDCalAchievement>(text, ZQZuvor::DataVersion);
        QVERIFY(a);
        QCOMPARE(a->i_value(), -40);
        QCOMPARE(record(*a, ZQZuvor::DataVersion), text);
        // Absent keys leave the members as they were.
        QCOMPARE(zq_read_object_text("{ZQDCalAchievement\n!Y!8\n}\n", *a, ZQZuvor::DataVersion), ZQErrC_ok);
        // This differs from ZQDCalFast, where reading an empty block puts the defaults back.
        QCOMPARE(a->rank_target(), 12);
        QCOMPARE(a->i_value(), -40);
        QCOMPARE(a->rank_value(), 8);
    }

    void ratios_data()
    {
        // Fast ratio is fast energy over maximum, 2092.9 / 8000 = 0.2616125. The full days share
        // what is left of the week: 10362.84 / 8000 = 1.295355.
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<double>("fastRatio");
        QTest::addColumn<double>("fullRatio");
        // f = 2, n = 5: full = (7 x 8000 - 2 x 2092.9) / 5 = 10362.84.
        QTest::newRow("daily_8000") << 8000.0 << 0 << true << 0.2616125 << 1.295355;
        // A maximum of 2000 lies below the fast energy of 2092.9, so there is nothing to save on a
        // fast day and both ratios stay 1.
        QTest::newRow("below_the_fast_energy") << 2000.0 << 0 << true << 1.0 << 1.0;
        QTest::newRow("no_energy_target") << 8000.0 << 0 << false << 1.0 << 1.0;
        // A week ahead: its seven days are counted, two of them fast days.
        QTest::newRow("balanced_week_ahead") << 8000.0 << 10 << true << 0.2616125 << 1.295355;
    }
    void ratios()
    {
        QFETCH(double, maximum);
        QFETCH(int, period);
        QFETCH(bool, withTarget);
        QFETCH(double, fastRatio);
        QFETCH(double, fullRatio);
        CalTestZuvor z;
        QVERIFY(open(z, tag("ratios")));
        if (withTarget) {
            ZQDCalTarget* e = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
            QVERIFY(e);
            // The minimum plays no part in the expected figures; the ratios follow from the
            // maximum alone.
            e->set_minimum(6000);
            e->set_maximum(maximum);
            e->set_period(period);
        }
        ZQDCalFast f = on_plan(2092.9);
        QCOMPARE(f.update_ratios(z.mgr(), Monday), ZQErrC_ok);
        QVERIFY(std::fabs(f.fast_ratio() - fastRatio) < 1e-9);
        QVERIFY(std::fabs(f.full_ratio() - fullRatio) < 1e-9);
    }

    void adjust_limits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("food");
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("newMinimum");
        QTest::addColumn<double>("newMaximum");
        // The ratios for a maximum of 8000 and a fast energy of 2092.9, as in the first row of
        // ratios_data.
        const double fast = 0.2616125;
        const double full = 1.295355;
        // On a fast day the maximum of an energy target drops to the fast energy and the minimum
        // keeps its distance: 2092.9 - (8000 - 6000) = 92.9. Scaling by the ratio would give
        // another minimum.
        QTest::newRow("energy_fast_day") << 0 << true << Monday << 6000.0 << 8000.0 << 92.9 << 2092.9;
        QTest::newRow("food_energy_fast_day") << 145 << true << Thursday << 6000.0 << 8000.0 << 92.9 << 2092.9;
        // The maximum of 2000 is already under 2092.9, so a fast day must not raise it.
        QTest::newRow("energy_under_the_fast_energy") << 0 << true << Monday << 1000.0 << 2000.0 << 1000.0 << 2000.0;
        QTest::newRow("energy_full_day") << 0 << true << Tuesday << 1000.0 << 2000.0 << 1000 * full << 2000 * full;
        // Other food targets are scaled by the ratio and not shifted: 40 becomes 10.4645 and 80
        // becomes 20.929.
        QTest::newRow("nutrient_fast_day") << 8 << true << Monday << 40.0 << 80.0 << 40 * fast << 80 * fast;
        QTest::newRow("nutrient_full_day") << 8 << true << Tuesday << 40.0 << 80.0 << 40 * full << 80 * full;
        // A target that does not count food keeps its limits even on a fast day.
        QTest::newRow("exercise_only_nutrient") << 8 << false << Monday << 40.0 << 80.0 << 40.0 << 80.0;
        // No bound and an exceeded maximum stay markers.
        QTest::newRow("markers_full_day") << 8 << true << Tuesday << -1.0 << -999.0 << -1.0 << -999.0;
    }
    void adjust_limits()
    {
        QFETCH(int, kind);
        QFETCH(bool, food);
        QFETCH(ZQDate, date);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, newMinimum);
        QFETCH(double, newMaximum);
        CalTestZuvor z;
        QVERIFY(open(z, tag("adjust")));
        ZQDCalTarget* e = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        // The ratios come from this target in the file, always with 8000, whatever limits the row
        // has. The target passed to adjust_limits below is a separate object outside the file.
        e->set_maximum(8000);
        ZQDCalFast f = on_plan(2092.9);
        QCOMPARE(f.update_ratios(z.mgr(), Monday), ZQErrC_ok);
        ZQDCalTarget t;
        t.set_value_kind(kind);
        t.set_food(food);
        t.set_exercise(!food);
        // adjust_limits changes both limits in place, so it works on copies and the values of the
        // row remain for the second half.
        double lo = minimum;
        double hi = maximum;
        f.adjust_limits(t, lo, hi, date);
        QVERIFY2(std::fabs(lo - newMinimum) < 1e-6, QByteArray::number(lo));
        QVERIFY2(std::fabs(hi - newMaximum) < 1e-6, QByteArray::number(hi));

        // An empty plan changes nothing.
        ZQDCalFast off;
        // The first call has changed both, so they start again from the row.
        lo = minimum;
        hi = maximum;
        off.adjust_limits(t, lo, hi, date);
        QCOMPARE(lo, minimum);
        QCOMPARE(hi, maximum);
    }

    void review_due()
    {
        ZQDCalFast f;
        QVERIFY(!f.review_due());
        // A plan without the review switch is never due, as the line above shows. With the switch
        // on and no review yet it is due at once.
        f.set_do_review(true);
        QVERIFY(f.review_due()); // never reviewed
        f.mark_reviewed();
        QVERIFY(!f.review_due());
        // Friday 1 March: the boundary is noon of Sunday 25 February.
        m_start.clock->set(at(2024, 3, 1, 12));
        QCOMPARE(zq_read_object_text("{ZQDCalFast\n!m!1\n!r!" + stored_text(at(2024, 2, 25, 13)) + "\n}\n", f,
                                     ZQZuvor::DataVersion),
                 ZQErrC_ok);
        QVERIFY(!f.review_due());
        // Review dates are read in as text because mark_reviewed can only store the present. 13:00
        // is an hour after the boundary and not due; 11:00 is an hour before it and due.
        QCOMPARE(zq_read_object_text("{ZQDCalFast\n!m!1\n!r!" + stored_text(at(2024, 2, 25, 11)) + "\n}\n", f,
                                     ZQZuvor::DataVersion),
                 ZQErrC_ok);
        QVERIFY(f.review_due());
        // From Sunday noon on, the next week counts: a review on Saturday is due again.
        m_start.clock->set(at(2024, 3, 3, 12, 0, 1));
        QCOMPARE(zq_read_object_text("{ZQDCalFast\n!m!1\n!r!" + stored_text(at(2024, 3, 2, 12)) + "\n}\n", f,
                                     ZQZuvor::DataVersion),
                 ZQErrC_ok);
        QVERIFY(f.review_due());
    }
};

QTEST_GUILESS_MAIN(TestCalFast)
#include "tst_calfast.moc"

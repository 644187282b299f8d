/*
 * Builds the day page for Tuesday 12 March 2024 and compares its headings, totals, colours, slot
 * groups and energies with worked figures. A test opens a zuvor, adds targets, slots and records,
 * and calls build, which sets the date and lets the page read the database. The page's per-target
 * lists run in the manager's sorted order, so a test finds a target's element through column. The
 * day figures of a target are input to the page: a test sets them by hand or runs
 * update_day_figures before it builds.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"

#include <QtTest/QtTest>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {
// Tuesday 12 March 2024, 12:30.
const ZQDate Tuesday = at(2024, 3, 12, 12, 30);

// Turns a cell's colour into a word, so that a failed comparison can be read. The parts are
// compared exactly, and a shade outside the list comes back as its three numbers. Opacity is
// looked at first, so a see-through white is not taken for white.
QString colour(const ZQTableEntry& cell)
{
    const ZQColour& c = cell.colour();
    if (c.opacity() != 100)
        return "translucent";
    struct Named {
        double r, g, b;
        const char* name;
    };
    for (const Named& n : {Named{100, 100, 100, "white"}, Named{80, 100, 80, "green"}, Named{80, 80, 100, "blue"},
                           Named{100, 80, 80, "red"}, Named{100, 60, 60, "strong red"}})
        if (c.red() == n.r && c.green() == n.g && c.blue() == n.b)
            return n.name;
    return QString("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

struct PageZuvor : CalTestZuvor {
    // This is the manager's own page and not a copy, so a reference that a test holds shows the
    // new figures after another build.
    ZQDCalPage& page() const { return mgr().day_page(); }
    // The target's column on the page.
    int column(const ZQDCalTarget* t) const
    {
        // Asks the manager for the same order that the page uses. A target added later can move
        // the others, so look the column up once all targets are made. The const_cast is there
        // only because find is given a pointer to a non-const target.
        ZQPtrArray<ZQDCalTarget> sorted;
        mgr().sorted_targets(sorted);
        return sorted.find(const_cast<ZQDCalTarget*>(t));
    }
    // A target with fixed bounds in plain units.
    ZQDCalTarget* fixed(int kind, ZQFlags<ZQCalSide> side, const std::string& name, double minimum, double maximum,
                        int units)
    {
        ZQDCalTarget* t = target(kind, side, name);
        if (!t)
            return nullptr;
        t->set_calculated(false);
        t->set_units(units);
        t->set_minimum(minimum);
        t->set_maximum(maximum);
        return t;
    }
    // The false asks for an exercise where true gives a food. A new one is made on each call, so
    // two calls with the same amount still give two exercises.
    ZQDInput* exercise_of(ZQDCalTarget* t, double amount)
    {
        ZQDInput* in = with_amounts(false, {{t, amount}});
        return in;
    }
    bool build()
    {
        // The page is computed for the date it holds when build runs, so the date is set first. A
        // result code that is not a failure counts as success.
        page().set_date(Tuesday);
        return !error_is_failure(page().build(*db));
    }
};
} // namespace

class TestCalDayPage : public QObject
{
    Q_OBJECT
    CalTestStart m_start;
    std::unique_ptr<LocaleScope> m_locale;

    bool open(CalTestZuvor& z, const QByteArray& name) { return m_start.open(z, name); }
    QByteArray tag(const char* name) { return QByteArray(name) + "_" + QTest::currentDataTag(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_caldaypage"));
        // The expected texts, such as 3,000 and 67.1, use the separators of this locale and would
        // fail under one that writes them differently.
        m_locale.reset(new LocaleScope("en_US"));
    }
    // The locale goes first and the clock after it, the reverse of initTestCase, where the start
    // object comes before the locale.
    void cleanupTestCase()
    {
        m_locale.reset();
        m_start.clock.reset();
    }
    // The half hour past noon matters: the tests on planned records and missing slots measure from
    // 12:30 how long ago a time of day was.
    void init() { m_start.clock->set(Tuesday); }
    void cleanup() { ZQError::instance()->clear(); }

    void starts_at_noon_today_with_nothing_computed()
    {
        // This page is made on its own, without a zuvor and without a build, so the checks show
        // what the constructor alone sets. The clock stands at 12:30, yet the date is noon
        // exactly.
        ZQDCalPage page;
        QCOMPARE(page.date(), date_start_of_day(Tuesday) + ZQDuration(12 * 3600));
        QVERIFY(page.heading().empty());
        QVERIFY(page.food().empty());
        QCOMPARE(page.total_energy(), 0.0);
    }

    // Every per-target list has one element per target, in display order;
    // the food totals are still there after the exercise groups and the
    // measurements are built.
    void lists_follow_the_targets()
    {
        PageZuvor z;
        QVERIFY(open(z, "lists"));
        ZQDCalTarget* protein = z.fixed(8, ZQCalSide::Food, "Protein", -1, -1, 100);
        ZQDCalTarget* distance = z.fixed(110, ZQCalSide::Exercise, "Distance", -1, -1, 300);
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        // The -3 puts the slot among the exercises; the meal slots of missing_slots_are_red pass
        // -2.
        ZQDMeal* walk = z.slot("Walk", 17 * 3600, -3);
        ZQDInput* toast = z.with_amounts(true, {{protein, 12}});
        QVERIFY(z.record(toast, at(2024, 3, 12, 8), 2, breakfast->id()));
        QVERIFY(z.record(z.exercise_of(distance, 3000), at(2024, 3, 12, 17), 1, walk->id()));
        // Five more toasts would raise the protein from 2 x 12 = 24 to 84 if the page counted
        // Monday as well.
        QVERIFY(z.record(toast, at(2024, 3, 11, 8), 5, breakfast->id())); // another day
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        const size_t n = size_t(z.mgr().target_count());
        for (size_t size : {p.heading().size(), p.total().size(), p.active().size(), p.resting().size(),
                            p.minimum().size(), p.maximum().size(), p.remaining().size(), p.food_total().size(),
                            p.food_total_text().size(), p.exercise_total().size(), p.exercise_total_text().size()})
            QCOMPARE(size, n);
        const int pc = z.column(protein);
        const int dc = z.column(distance);
        QCOMPARE(qs(p.heading()[size_t(pc)]), QString("Protein"));
        QCOMPARE(p.food_total()[size_t(pc)], 24.0);
        QCOMPARE(qs(p.food_total_text()[size_t(pc)]), QString("24"));
        // A target without any food value gets an empty text here and not a 0, and the same holds
        // for protein on the exercise side below.
        QCOMPARE(qs(p.food_total_text()[size_t(dc)]), QString());
        QCOMPARE(p.exercise_total()[size_t(dc)], 3000.0);
        QCOMPARE(qs(p.exercise_total_text()[size_t(dc)]), QString("3,000"));
        QCOMPARE(qs(p.exercise_total_text()[size_t(pc)]), QString());

        // Groups: every meal slot of the day by time, then every exercise slot
        // (the two whole-day slots among them).
        QCOMPARE(p.food().count(), 1);
        const ZQDCalPageGroup* g = p.food().get(0);
        QCOMPARE(g->id(), breakfast->id());
        QVERIFY(g->food());
        QCOMPARE(qs(g->name().text()), QString("Breakfast"));
        QCOMPARE(g->entry().count(), 1);
        const ZQDCalPageEntry* e = g->entry().get(0);
        QCOMPARE(qs(e->quantity()), QString("2"));
        QCOMPARE(e->total().size(), n);
        QCOMPARE(e->total()[size_t(pc)], 24.0);
        QCOMPARE(qs(e->value()[size_t(pc)]), QString("24"));
        QCOMPARE(qs(e->value()[size_t(dc)]), QString());
        QCOMPARE(p.exercise().count(), 3);
        // The order of the exercise groups is not relied on, so the slot is searched for by its
        // id. Without this flag the distance check inside the loop could be passed over unseen.
        bool walkSeen = false;
        for (const ZQDCalPageGroup* x : p.exercise()) {
            QVERIFY(!x->food());
            QCOMPARE(x->total().size(), n);
            if (x->id() == walk->id()) {
                walkSeen = true;
                QCOMPARE(x->total()[size_t(dc)], 3000.0);
            }
        }
        QVERIFY(walkSeen);
    }

    // No targets: empty per-target lists, and the groups still list the records.
    void no_targets()
    {
        PageZuvor z;
        QVERIFY(open(z, "notargets"));
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        QVERIFY(z.record(z.input(true, "Toast"), at(2024, 3, 12, 8), 1, breakfast->id()));
        // Clears the targets only after the record exists, so the page has something to list in
        // its groups but no column to total it in.
        z.mgr().cal_data().targets().clear();
        QCOMPARE(z.mgr().target_count(), 0);
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        QVERIFY(p.heading().empty());
        QVERIFY(p.total().empty());
        QVERIFY(p.food_total().empty());
        QVERIFY(p.exercise_total().empty());
        QCOMPARE(p.food().count(), 1);
        QCOMPARE(p.food().get(0)->entry().count(), 1);
        QVERIFY(p.food().get(0)->entry().get(0)->total().empty());
        QVERIFY(p.food().get(0)->total().empty());
        QCOMPARE(p.exercise_energy(), 0.0);
        QCOMPARE(p.total_energy(), p.resting_energy());
    }

    // An amount of 0 means that the test makes no such record, so a row covers both the modes and
    // what the tracker failed to supply.
    void energies_by_tracker_mode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("exercise");
        QTest::addColumn<double>("active");
        QTest::addColumn<double>("measured");
        QTest::newRow("mode_0_no_records") << 0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("mode_0_exercise") << 0 << 300.0 << 0.0 << 0.0;
        QTest::newRow("mode_0_active_plays_no_part") << 0 << 300.0 << 500.0 << 0.0;
        QTest::newRow("mode_2_without_active_values") << 2 << 300.0 << 0.0 << 0.0;
        QTest::newRow("mode_2_with_active_values") << 2 << 300.0 << 500.0 << 0.0;
        QTest::newRow("mode_3_measured_and_active") << 3 << 300.0 << 600.0 << 2500.0;
        QTest::newRow("mode_3_measured_only") << 3 << 0.0 << 0.0 << 2500.0;
        QTest::newRow("mode_3_active_only") << 3 << 300.0 << 600.0 << 0.0;
        QTest::newRow("mode_3_nothing_measured") << 3 << 300.0 << 0.0 << 0.0;
    }
    void energies_by_tracker_mode()
    {
        QFETCH(int, mode);
        QFETCH(double, exercise);
        QFETCH(double, active);
        QFETCH(double, measured);
        PageZuvor z;
        QVERIFY(open(z, tag("modes")));
        z.mgr().cal_data().tracker().set_calc(mode);
        ZQDCalTarget* activeT = z.target_of_kind(151, ZQCalSide::Exercise);
        ZQDCalTarget* measuredT = z.target_of_kind(152, ZQCalSide::Exercise);
        ZQDCalTarget* energy = z.target_of_kind(0, ZQCalSide::Food | ZQCalSide::Exercise);
        QVERIFY(activeT && measuredT && energy);
        ZQDMeal* walk = z.slot("Walk", 7 * 3600, -3);
        if (active > 0)
            QVERIFY(z.record(z.exercise_of(activeT, active), at(2024, 3, 12, 7), 1, walk->id()));
        if (measured > 0)
            QVERIFY(z.record(z.exercise_of(measuredT, measured), at(2024, 3, 12, 7), 1, walk->id()));
        if (exercise > 0)
            QVERIFY(z.record(z.exercise_of(energy, exercise), at(2024, 3, 12, 7), 1, walk->id()));
        // Fixes the day total at 1000, the number the expected energy total starts from. This
        // works because build takes the target's day figures as they are and corrects only what it
        // shows.
        energy->set_day_figures(1000, -1, -1, -1);
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        const double bmr = z.mgr().resting_energy(Tuesday, 86400);
        // With a resting energy of 0 several of the sums below would come out the same, and the
        // modes could not be told apart.
        QVERIFY(bmr > 0);
        QCOMPARE(p.bmr_energy(), bmr);
        QCOMPARE(p.exercise_energy(), exercise);
        double rest = bmr, act = active, meas = measured, total = 0, energyTotal = 1000;
        if (mode == 2) {
            // An active value replaces the recorded exercise. With 500 active, 300 exercised and a
            // resting energy of, say, 1500, the total is 2000 and the energy target shows 1000 +
            // 300 - 500 = 800.
            if (active != 0) {
                total = active + rest;
            } else {
                // Without an active value the exercise stands in for it, and the measured figure
                // is filled from exercise and rest. The correction below is then 0 and the energy
                // target keeps its 1000.
                act = exercise;
                meas = exercise + rest;
                total = meas;
            }
            energyTotal += exercise - act;
        } else if (mode == 3) {
            // The measured value is the whole day's total, and the part that is not recorded is
            // what remains of it. With 2500 measured and 600 active the rest is 1900; without an
            // active value the resting energy stays and the active part is 2500 less that.
            if (measured != 0) {
                if (active != 0)
                    rest = measured - active;
                else
                    act = measured - rest;
                total = measured;
            } else {
                // Nothing was measured, so the total is built up from its parts instead: the
                // active value, or the exercise if that is missing too, plus the resting energy.
                if (active == 0)
                    act = exercise;
                meas = act + rest;
                total = meas;
            }
            // Swaps the recorded exercise for the tracker's figures, including a changed rest.
            // With 300 exercised, 600 active, 2500 measured and a resting energy of, say, 1500,
            // this is 300 - 600 - 400 = -700, and the target shows 300.
            energyTotal += exercise - act - (rest - bmr);
        } else {
            // An active value is shown in this mode but not added: with 300 exercised and 500
            // active the page gives 500 as active energy, while the total is 300 plus rest.
            if (active == 0)
                act = exercise;
            total = exercise + rest;
        }
        QCOMPARE(p.active_energy(), act);
        QCOMPARE(p.measured_energy(), meas);
        QCOMPARE(p.resting_energy(), rest);
        QCOMPARE(p.total_energy(), total);
        const size_t ec = size_t(z.column(energy));
        // The total and the active energy go through the same formatter with different flags, as
        // only the active text leaves negative values blank. Both are given in the target's own
        // units.
        QCOMPARE(qs(p.total()[ec].text()),
                 qs(ZQUnits::units_format_value(energyTotal, energy->units(), 4, ZQFlags<ZQUnitText>())));
        QCOMPARE(qs(p.active()[ec]),
                 qs(ZQUnits::units_format_value(act, energy->units(), 4, ZQUnitText::BlankNegative)));
        QCOMPARE(qs(p.active()[size_t(z.column(activeT))]), QString());
        // The figures the Part's examples name.
        if (mode == 2 && active == 500)
            QCOMPARE(p.total_energy(), 500 + bmr);
        // Plain numbers, so that a mistake made both in the page and in the sums above would still
        // be noticed.
        if (mode == 3 && active == 600 && measured == 2500) {
            QCOMPARE(p.resting_energy(), 1900.0);
            QCOMPARE(p.total_energy(), 2500.0);
        }
    }

    void target_row_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("totalColour");
        QTest::addColumn<QString>("minimumText");
        QTest::addColumn<QString>("maximumText");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("remainingColour");
        // The total's colour comes from the total, where 900 is below 1200 and so blue. The
        // remaining cell's colour comes from the expected amount, where 1500 lies within the
        // bounds and so is green. Its text is the room up to the maximum, 2000 - 900 = 1100.
        QTest::newRow("on_course") << 1200.0 << 2000.0 << 900.0 << 1500.0 << "blue" << "1,200" << "2,000" << "< 1,100"
                                   << "green";
        // The total is the same, so the text is too, but the expected 2100 lies above the maximum
        // and turns the cell red.
        QTest::newRow("heading_over") << 1200.0 << 2000.0 << 900.0 << 2100.0 << "blue" << "1,200" << "2,000"
                                      << "< 1,100" << "red";
        // An expected 1000 misses the minimum, so the text changes sides and gives what is still
        // needed: 1200 - 900 = 300.
        QTest::newRow("heading_under") << 1200.0 << 2000.0 << 900.0 << 1000.0 << "blue" << "1,200" << "2,000" << "> 300"
                                       << "blue";
        QTest::newRow("over_the_maximum") << 1200.0 << 2000.0 << 2500.0 << 2500.0 << "red" << "1,200" << "2,000"
                                          << "OVER" << "strong red";
        // The marker -999 says that a balanced period has nothing left. It is shown as a maximum
        // of 0, and any amount at all is then over, whereas -1 in the next row means no bound.
        QTest::newRow("maximum_exceeded_before") << -1.0 << -999.0 << 500.0 << 500.0 << "red" << "" << "0" << "OVER"
                                                 << "strong red";
        QTest::newRow("no_bounds") << -1.0 << -1.0 << 500.0 << 500.0 << "green" << "" << "" << "" << "white";
        // With no maximum to keep under, the text gives what the minimum still needs, 300, even
        // when the day is on course. Once the minimum is reached, as in the next row, it goes
        // blank.
        QTest::newRow("minimum_only_on_course") << 1200.0 << -1.0 << 900.0 << 1500.0 << "blue" << "1,200" << ""
                                                << "> 300" << "green";
        QTest::newRow("minimum_only_reached") << 1200.0 << -1.0 << 1300.0 << 1500.0 << "green" << "1,200" << "" << ""
                                              << "white";
    }
    void target_row()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, total);
        QFETCH(double, expected);
        QFETCH(QString, totalColour);
        QFETCH(QString, minimumText);
        QFETCH(QString, maximumText);
        QFETCH(QString, remaining);
        QFETCH(QString, remainingColour);
        PageZuvor z;
        QVERIFY(open(z, tag("row")));
        ZQDCalTarget* t = z.fixed(8, ZQCalSide::Food, "Protein", minimum, maximum, 100);
        t->set_day_figures(total, minimum, maximum, expected);
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        const size_t c = size_t(z.column(t));
        QCOMPARE(qs(p.total()[c].text()), QLocale(QLocale::English, QLocale::UnitedStates).toString(int(total)));
        QCOMPARE(p.total()[c].id(), ZQId(t->id(), -1, -1));
        QCOMPARE(p.total()[c].unit(), -1);
        QCOMPARE(colour(p.total()[c]), totalColour);
        QCOMPARE(qs(p.minimum()[c]), minimumText);
        QCOMPARE(qs(p.maximum()[c]), maximumText);
        QCOMPARE(qs(p.remaining()[c].text()), remaining);
        QCOMPARE(colour(p.remaining()[c]), remainingColour);
        QCOMPARE(p.remaining()[c].id(), ZQId());
        QCOMPARE(qs(p.active()[c]), QString());
    }

    void headings_carry_the_period()
    {
        PageZuvor z;
        QVERIFY(open(z, "period"));
        ZQDCalTarget* t = z.fixed(8, ZQCalSide::Food, "Protein", -1, -1, 100);
        t->set_period(ZQDCalTarget::Weekly);
        // If the period had no text, the heading check could not show whether the page adds it on
        // a second line.
        QVERIFY(!t->period_text().empty());
        QVERIFY(z.build());
        QCOMPARE(qs(z.page().heading()[size_t(z.column(t))]), qs("Protein\n" + t->period_text()));
    }

    // A measurement target shows the value in force; nothing is expected of it.
    void measurement_target()
    {
        PageZuvor z;
        QVERIFY(open(z, "measured"));
        ZQDCalTarget* hr = z.fixed(170, ZQFlags<ZQCalSide>(), "Resting HR", 60, 90, 600);
        // A total of 0 and an expected 200 are set to show that the page uses neither. The total
        // is the measured 52, and an expected amount above 90 would have turned the remaining cell
        // red instead of blue.
        hr->set_day_figures(0, 60, 90, 200);
        QVERIFY(z.measure(hr->id(), 55, at(2024, 3, 10, 7)));
        ZQDMeasurement* today = z.measure(hr->id(), 52, at(2024, 3, 12, 7));
        // Tomorrow's value must not count yet, and the one of 10 March gives way to today's 52.
        // That leaves 60 - 52 = 8 up to the minimum.
        QVERIFY(z.measure(hr->id(), 58, at(2024, 3, 13, 7)));
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        const size_t c = size_t(z.column(hr));
        QCOMPARE(qs(p.total()[c].text()), QString("52"));
        QCOMPARE(colour(p.total()[c]), QString("blue"));
        QCOMPARE(qs(p.remaining()[c].text()), QString("> 8"));
        QCOMPARE(colour(p.remaining()[c]), QString("blue"));
        // The change is made through the pointer and reaches the page only with the next build.
        // Now 95 is above the maximum of 90.
        today->set_value(95);
        QVERIFY(z.build());
        QCOMPARE(colour(p.total()[c]), QString("red"));
        QCOMPARE(qs(p.remaining()[c].text()), QString("OVER"));
        QCOMPARE(p.measurement().count(), 1);
        QCOMPARE(p.measurement().get(0), today);
    }

    // A weight target shown in kilograms keeps its bounds in grams: the day
    // figures take them as they are and the page shows them in kilograms.
    void weight_bounds_in_grams_show_in_kilograms()
    {
        PageZuvor z;
        QVERIFY(open(z, "weight"));
        ZQDCalTarget* weight = z.fixed(100, ZQFlags<ZQCalSide>(), "Weight", 52000, 67100, 103);
        QVERIFY(z.measure(weight->id(), 60000, at(2024, 3, 12, 7)));
        // The page shows the day bounds, so the update has to copy them into the day figures
        // before the build.
        QCOMPARE(z.mgr().update_day_figures(Tuesday), ZQErrC_ok);
        QCOMPARE(weight->day_minimum(), 52000.0);
        QCOMPARE(weight->day_maximum(), 67100.0);
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        const size_t c = size_t(z.column(weight));
        QCOMPARE(qs(p.minimum()[c]), QString("52"));
        QCOMPARE(qs(p.maximum()[c]), QString("67.1"));
        QCOMPARE(qs(p.total()[c].text()), QString("60"));
        QCOMPARE(colour(p.total()[c]), QString("green"));
    }

    // Averaged kinds: the mean of the positive values, per slot and over the slots.
    void speed_is_averaged()
    {
        PageZuvor z;
        QVERIFY(open(z, "speed"));
        ZQDCalTarget* speed = z.fixed(120, ZQCalSide::Exercise, "Speed", -1, -1, 500);
        ZQDMeal* run = z.slot("Run", 7 * 3600, -3);
        ZQDMeal* swim = z.slot("Swim", 18 * 3600, -3);
        // The zero is left out of the mean: (10 + 20) / 2 = 15, where counting it would give 10
        // and adding up would give 30.
        for (double v : {10.0, 0.0, 20.0})
            QVERIFY(z.record(z.exercise_of(speed, v), at(2024, 3, 12, 7), 1, run->id()));
        QVERIFY(z.record(z.exercise_of(speed, 0), at(2024, 3, 12, 18), 1, swim->id()));
        ZQDCalTarget* distance = z.fixed(110, ZQCalSide::Exercise, "Distance", -1, -1, 300);
        QVERIFY(z.record(z.exercise_of(distance, 100), at(2024, 3, 12, 18), 1, swim->id()));
        QVERIFY(z.record(z.exercise_of(distance, 200), at(2024, 3, 12, 7), 1, run->id()));
        QVERIFY(z.build());
        const ZQDCalPage& p = z.page();
        const size_t sc = size_t(z.column(speed));
        const size_t dc = size_t(z.column(distance));
        // The -1 is no possible result, so a slot missing from the page fails the checks after the
        // loop.
        double runTotal = -1, swimTotal = -1;
        for (const ZQDCalPageGroup* g : p.exercise()) {
            if (g->id() == run->id())
                runTotal = g->total()[sc];
            if (g->id() == swim->id()) {
                swimTotal = g->total()[sc];
                QCOMPARE(g->total()[dc], 100.0);
            }
        }
        QCOMPARE(runTotal, 15.0);
        QCOMPARE(swimTotal, 0.0);
        // The swim slot's 0 does not pull the mean down to 7.5, while distance is a plain sum of
        // 100 and 200.
        QCOMPARE(p.exercise_total()[sc], 15.0);
        QCOMPARE(p.exercise_total()[dc], 300.0);
    }

    void planned_records_soon_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("soon");
        // At 12:30 a plan for 08:00 is four and a half hours old and is marked, while one for
        // 09:00, an hour younger, is not. A record that is not planned is not marked, however old
        // it is.
        QTest::newRow("planned_at_08") << 8 << true << true;
        QTest::newRow("planned_at_09") << 9 << true << false;
        QTest::newRow("recorded_at_08") << 8 << false << false;
    }
    void planned_records_soon()
    {
        QFETCH(int, hour);
        QFETCH(bool, planned);
        QFETCH(bool, soon);
        PageZuvor z;
        QVERIFY(open(z, tag("soon")));
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        QVERIFY(z.record(z.input(true, "Toast"), at(2024, 3, 12, hour), 1.5, breakfast->id(), planned));
        QVERIFY(z.build());
        const ZQDCalPageEntry* e = z.page().food().get(0)->entry().get(0);
        QCOMPARE(e->planned(), planned);
        QCOMPARE(e->soon(), soon);
        QCOMPARE(qs(e->quantity()), QString("1.5"));
    }

    // A slot past its time without its record is named in red; the "Day so
    // far" slot never is, even when due.
    void missing_slots_are_red()
    {
        PageZuvor z;
        QVERIFY(open(z, "red"));
        QVERIFY(z.target(180, ZQCalSide::Exercise, "Steps")); // counts "Day so far" exercises
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600, -2, SlotUse::Check);
        ZQDMeal* lunch = z.slot("Lunch", 12 * 3600, -2, SlotUse::Check);
        ZQDMeal* daySoFar = z.mgr().find_meal(z.mgr().day_meal_id());
        // Makes sure that the slot really is due. Otherwise its white name below would prove
        // nothing about the exception made for it.
        QVERIFY(z.mgr().meal_due(ZQDateSlot::for_day(Tuesday), *daySoFar, ZQFlags<ZQMealDue>()));
        QVERIFY(z.build());
        QCOMPARE(z.page().food().count(), 2);
        QCOMPARE(colour(z.page().food().get(0)->name()), QString("red"));
        QCOMPARE(z.page().food().get(1)->id(), lunch->id());
        QCOMPARE(colour(z.page().food().get(1)->name()), QString("white")); // 12:00 is not two hours ago
        bool daySoFarSeen = false;
        for (const ZQDCalPageGroup* g : z.page().exercise())
            if (g->id() == daySoFar->id()) {
                daySoFarSeen = true;
                QCOMPARE(colour(g->name()), QString("white"));
            }
        QVERIFY(daySoFarSeen);
        // One record in the slot and a new build take the red away, though the time is still past.
        QVERIFY(z.record(z.input(true, "Toast"), at(2024, 3, 12, 8), 1, breakfast->id()));
        QVERIFY(z.build());
        QCOMPARE(colour(z.page().food().get(0)->name()), QString("white"));
    }

    // A copied page takes the date only: what it listed belongs to the other
    // zuvor, which may be gone before the copy is read.
    void copy_takes_the_date_only()
    {
        PageZuvor here;
        QVERIFY(open(here, "copyhere"));
        ZQDCalTarget* hr = here.fixed(170, ZQFlags<ZQCalSide>(), "Resting HR", -1, -1, 600);
        ZQDMeasurement* own = here.measure(hr->id(), 61, at(2024, 3, 5, 7));
        QVERIFY(own);
        // Held by pointer so that this zuvor can be destroyed while the copies of its data live
        // on.
        std::unique_ptr<PageZuvor> there(new PageZuvor);
        QVERIFY(open(*there, "copythere"));
        ZQDCalTarget* theirs = there->fixed(170, ZQFlags<ZQCalSide>(), "Resting HR", -1, -1, 600);
        QVERIFY(there->measure(theirs->id(), 70, at(2024, 3, 12, 7)));
        QVERIFY(there->build());
        QCOMPARE(there->page().measurement().count(), 1);
        // Moves the page off Tuesday and builds it again, so that the copies have a date of their
        // own to take and a filled page whose lists they must leave behind.
        there->page().set_date(at(2024, 3, 5, 12));
        QVERIFY(!error_is_failure(there->page().build(*there->db)));
        QVERIFY(there->page().heading().size() > 0);

        // Both ways of copying are tried, assignment into an existing zuvor here and the copy
        // constructor on the next line. The source goes before either page is read.
        here.mgr().cal_data() = there->mgr().cal_data();
        std::unique_ptr<ZQZuvor> copied(new ZQZuvor(*there->db));
        there.reset();

        for (const ZQDCalPage* p : {&here.page(), &copied->cal_mgr().day_page()}) {
            QCOMPARE(p->date(), at(2024, 3, 5, 12));
            QVERIFY(p->heading().empty());
            QVERIFY(p->total().empty());
            QVERIFY(p->food().empty());
            QVERIFY(p->exercise().empty());
            QVERIFY(p->measurement().empty());
            QCOMPARE(p->total_energy(), 0.0);
        }
        // The assigned page works again on its own zuvor: it lists the 61 measured there on 5
        // March, as the very same object.
        QVERIFY(!error_is_failure(here.page().build(*here.db)));
        QCOMPARE(here.page().measurement().count(), 1);
        QCOMPARE(here.page().measurement().get(0), own);
        QCOMPARE(qs(here.page().total()[size_t(here.column(hr))].text()), QString("61"));
        QVERIFY(!error_is_failure(copied->cal_mgr().day_page().build(*copied)));
        std::ostringstream dump;
        copied->cal_mgr().day_page().dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZuvorPage"));
    }
};

// Makes a main without a GUI application. The class is declared in this source file, so the
// generated moc file has to be included after it.
QTEST_GUILESS_MAIN(TestCalDayPage)
#include "tst_caldaypage.moc"

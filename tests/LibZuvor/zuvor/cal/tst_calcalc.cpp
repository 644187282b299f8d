/*
 * Checks the calorie calculator against expected numbers: the daily energy need, and the lowest
 * and highest advised amount for each value kind. The small helpers fill in a reference person so
 * that a data row names just what it varies, and compare_bound() judges the result, treating a
 * negative one as having no bound. Energy comes first because other bounds build on it, then table
 * values by age and life stage, weight from height, shares of energy and body measurements. Many
 * rows sit right on an age limit or just past it, since that is where a changed comparison shows.
 */
#include "LibZuvor/zuvor/cal/ZQCalCalc.h"

#include <QtTest/QtTest>
#include <cmath>

using namespace ZQTarvel;

namespace {

// Kilojoules in one kilocalorie. The formulas below are written in kilocalories and turned into
// kilojoules with it.
const double Kcal = 4.1858;
const double Floor = 500 * Kcal; // 2092.9 kJ
// A marker for the data tables, never a value the calculator returns; compare_bound() recognises
// it by exact equality, so rows must pass it on unchanged.
const double NoBound = -1e9;     // expected value meaning "any negative"

// The reference man of the tests: 35 years, 1.75 m, 70 kg, activity 2, method 1.
double reference_need()
{
    // Height is in metres and weight in grams. The result is about 2293.8 kcal, or 9601.5 kJ, and
    // the energy tests add their offsets to it.
    return ZQCalCalc::cal_energy_need(true, 1.75, 70000, 35, 20, 2, 0, 86400, 1);
}

// Takes age before sex, the other way round from cal_energy_need(). An energy bound of -1 stands
// for none given, and activity 2 and method 1 match reference_need().
double minimum(int kind, double age, bool male, int stage, double height = 1.75, double weight = 70000,
               double energyMin = -1, double energyMax = -1, double adj = 0)
{
    return ZQCalCalc::cal_intake_minimum(kind, age, male, stage, 2, height, weight, -1, -1, 20, energyMin,
                                         energyMax, adj, 1);
}

// The same arguments as minimum(), so one data row can be checked against both bounds.
double maximum(int kind, double age, bool male, int stage, double height = 1.75, double weight = 70000,
               double energyMin = -1, double energyMax = -1, double adj = 0)
{
    return ZQCalCalc::cal_intake_maximum(kind, age, male, stage, 2, height, weight, -1, -1, 20, energyMin,
                                         energyMax, adj, 1);
}

void compare_bound(double actual, double expected)
{
    // Any negative number passes, because the missing bound is -1 scaled to the unit of the kind
    // and so differs in size from kind to kind.
    if (expected == NoBound) {
        QVERIFY2(actual < 0, qPrintable(QString::number(actual)));
        return;
    }
    // The tolerance is relative above 1 and absolute below it: 9601.5 may be off by about
    // 0.0000096, while 0.022 may be off by 0.000000001. An expected 0 therefore still rejects a
    // missing bound of -0.000001.
    QVERIFY2(std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected)),
             qPrintable(QString("%1 != %2").arg(actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
}

} // namespace

class TestCalCalc : public QObject
{
    Q_OBJECT
private slots:
    void energy_need_data()
    {
        QTest::addColumn<bool>("male");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("fat");
        QTest::addColumn<int>("activity");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("expected");

        QTest::newRow("harris benedict man") << true << 70000.0 << 20.0 << 2 << 0 << 86400 << 1 << 9601.5;
        // A method number that is not known falls back to method 1 and gives the same 9601.5.
        QTest::newRow("unknown method as 1") << true << 70000.0 << 20.0 << 2 << 0 << 86400 << 7 << 9601.5;
        // The formula wants kilograms and centimetres, so 70000 g enters as 70 and 1.75 m as 175.
        // That is 1484.57 kcal, or about 6214.1 kJ, with activity 0 multiplying by 1.
        QTest::newRow("harris benedict woman rest")
            << false << 70000.0 << 20.0 << 0 << 0 << 86400 << 1
            << (655.0955 + 9.5634 * 70 + 1.8496 * 175 - 4.6756 * 35) * Kcal;
        QTest::newRow("revised man") << true << 70000.0 << 20.0 << 0 << 0 << 86400 << 2
                                     << (88.362 + 13.397 * 70 + 4.799 * 175 - 5.677 * 35) * Kcal;
        // The second 175 is five times the age of 35, not the height. The sum is 1457.75 kcal,
        // times 1.55 for activity 3, which gives about 9457.9 kJ.
        QTest::newRow("mifflin woman") << false << 70000.0 << 20.0 << 3 << 0 << 86400 << 3
                                       << (700 + 6.25 * 175 - 175 - 161) * 1.55 * Kcal;
        // With 100% fat there is no lean mass, so only the constant 370 is left and the activity
        // factor can be checked alone: 370 times 1.725 is 638.25 kcal.
        QTest::newRow("katch 100% fat man") << true << 70000.0 << 100.0 << 4 << 0 << 86400 << 4
                                            << 370 * 1.725 * Kcal;
        // The weight is 90 kg here, yet the base is still 370, as weight counts only through lean
        // mass.
        QTest::newRow("katch 100% fat woman") << false << 90000.0 << 100.0 << 1 << 0 << 86400 << 4
                                              << 370 * 1.2 * Kcal;
        // An activity outside the known steps multiplies by 1, like activity 0.
        QTest::newRow("activity 9 as 1.0") << false << 70000.0 << 100.0 << 9 << 0 << 86400 << 4 << 370 * Kcal;
        QTest::newRow("stage 1 adds nothing") << false << 70000.0 << 100.0 << 0 << 1 << 86400 << 4 << 370 * Kcal;
        // The addition for the stage is in kilojoules and comes after the conversion: 1548.7 +
        // 1400 is about 2948.7.
        QTest::newRow("stage 2 full day") << false << 70000.0 << 100.0 << 0 << 2 << 86400 << 4
                                          << 370 * Kcal + 1400;
        // 21600 seconds are a quarter of a day, and the stage addition is divided along with the
        // rest: 2948.7 / 4 is about 737.2.
        QTest::newRow("stage 2 quarter day") << false << 70000.0 << 100.0 << 0 << 2 << 21600 << 4
                                             << (370 * Kcal + 1400) / 4;
        QTest::newRow("stage 3") << false << 70000.0 << 100.0 << 0 << 3 << 86400 << 4 << 370 * Kcal + 1900;
        QTest::newRow("breastfeeding") << false << 70000.0 << 100.0 << 0 << 4 << 86400 << 4 << 370 * Kcal + 2000;
        // The stage is ignored for a man, so the 1900 of the row for stage 3 is not added.
        QTest::newRow("man stage 3 adds nothing") << true << 70000.0 << 100.0 << 0 << 3 << 86400 << 4
                                                  << 370 * Kcal;
    }

    void energy_need()
    {
        QFETCH(bool, male);
        QFETCH(double, weight);
        QFETCH(double, fat);
        QFETCH(int, activity);
        QFETCH(int, stage);
        QFETCH(int, seconds);
        QFETCH(int, method);
        QFETCH(double, expected);
        const double e = ZQCalCalc::cal_energy_need(male, 1.75, weight, 35, fat, activity, stage, seconds, method);
        // The wide tolerance is needed because 9601.5 is given to one decimal place; the other
        // rows are worked out in full.
        QVERIFY2(std::fabs(e - expected) < 0.05, qPrintable(QString::number(e, 'f', 4)));
    }

    void reference_man_energy_band()
    {
        const double e = reference_need();
        QCOMPARE(std::round(e * 10) / 10, 9601.5);
        QVERIFY(std::fabs(e / Kcal - 2293.8) < 0.05);
        // 1046.45 is half of Floor, or 250 kcal. Without an adjustment the band reaches that far
        // to each side, here from about 8555 to 10648 kJ.
        QVERIFY(std::fabs(minimum(0, 35, true, 0) - (e - 1046.45)) < 1e-9);
        QVERIFY(std::fabs(maximum(0, 35, true, 0) - (e + 1046.45)) < 1e-9);
        QVERIFY(std::fabs(minimum(145, 35, true, 0) - (e - 1046.45)) < 1e-9);
    }

    void energy_adjustment_data()
    {
        QTest::addColumn<double>("adj");
        // Offsets from the need and not bounds themselves; the test adds the need before
        // comparing.
        QTest::addColumn<double>("below"); // expected minimum - E
        QTest::addColumn<double>("above"); // expected maximum - E
        QTest::newRow("none") << 0.0 << -Floor / 2 << Floor / 2;
        // Both ends of the range from -0.1 to 0.1 still count as keeping the weight, so the band
        // stays centred on the need.
        QTest::newRow("exactly -0.1 maintains") << -0.1 << -Floor / 2 << Floor / 2;
        QTest::newRow("exactly 0.1 maintains") << 0.1 << -Floor / 2 << Floor / 2;
        // Just past the limit the band jumps to one side: its top falls from 1046.45 above the
        // need to 0.2 below it.
        QTest::newRow("losing") << -0.2 << -0.2 - Floor << -0.2;
        // The band keeps its width of 2092.9 and ends at the adjusted need. For a need of 9601.5
        // that is about 6508.6 to 8601.5.
        QTest::newRow("losing 1000") << -1000.0 << -1000 - Floor << -1000.0;
        QTest::newRow("gaining") << 0.2 << 0.2 << 0.2 + Floor;
        // The mirror image of losing: the adjusted need is now the lower end, so the band runs
        // from about 10601.5 to 12694.4.
        QTest::newRow("gaining 1000") << 1000.0 << 1000.0 << 1000 + Floor;
    }

    void energy_adjustment()
    {
        QFETCH(double, adj);
        QFETCH(double, below);
        QFETCH(double, above);
        const double e = reference_need();
        compare_bound(minimum(0, 35, true, 0, 1.75, 70000, -1, -1, adj), e + below);
        compare_bound(maximum(0, 35, true, 0, 1.75, 70000, -1, -1, adj), e + above);
    }

    void energy_never_below_floor()
    {
        // A tiny child with a large loss planned: both bounds are raised.
        const double adj = -5000;
        const double e = ZQCalCalc::cal_energy_need(false, 0.5, 3000, 0.2, 20, 2, 0, 86400, 1);
        // Makes sure the example really reaches the floor. The need is roughly 4462 kJ, so a loss
        // of 5000 takes it below zero.
        QVERIFY(e + adj < Floor);
        // Both bounds come out as exactly Floor, so the band shrinks to a single value instead of
        // turning negative.
        QCOMPARE(ZQCalCalc::cal_intake_minimum(0, 0.2, false, 0, 2, 0.5, 3000, -1, -1, 20, -1, -1, adj, 1), Floor);
        QCOMPARE(ZQCalCalc::cal_intake_maximum(0, 0.2, false, 0, 2, 0.5, 3000, -1, -1, 20, -1, -1, adj, 1), Floor);
        QVERIFY(std::fabs(Floor - 2092.9) < 1e-9);
    }

    void energy_kinds_derived_from_the_band()
    {
        const double e = reference_need();
        // The upper end of the unadjusted band, about 10648 kJ. The calls below pass a higher
        // maximum, and the difference is the room to be filled.
        const double top = e + Floor / 2;
        // Exercise and Active: the room above the Energy maximum, never under 500 kcal.
        compare_bound(minimum(150, 35, true, 0, 1.75, 70000, -1, top + 3000), 3000);
        compare_bound(minimum(151, 35, true, 0, 1.75, 70000, -1, top + 3000), 3000);
        // Only 100 kJ of room is left, which is less than 500 kcal, so the result is raised to
        // 2092.9.
        compare_bound(minimum(150, 35, true, 0, 1.75, 70000, -1, top + 100), Floor);
        compare_bound(maximum(150, 35, true, 0, 1.75, 70000, -1, top + 3000), NoBound);
        // An energy maximum that is passed in is returned as it is, in place of the calculated
        // one.
        compare_bound(maximum(145, 35, true, 0, 1.75, 70000, -1, top + 3000), top + 3000);
        // Adds the need to the room: 3000 + 9601.5 is about 12601.5.
        compare_bound(minimum(152, 35, true, 0, 1.75, 70000, -1, top + 3000), 3000 + e);
        compare_bound(maximum(152, 35, true, 0, 1.75, 70000, -1, top + 3000), NoBound);
    }

    void energy_without_weight_or_height()
    {
        // Zero height or weight, or a negative one, gives no energy band at all rather than one
        // built from a meaningless need.
        compare_bound(minimum(0, 35, true, 0, 0, 70000), NoBound);
        compare_bound(maximum(0, 35, true, 0, 1.75, 0), NoBound);
        compare_bound(minimum(145, 35, true, 0, 1.75, -5), NoBound);
        // The derived kinds go on from an Energy maximum of -1.
        compare_bound(minimum(150, 35, true, 0, 0, 70000, -1, 4000), 4001);
        // The passed maximum does not depend on the person, so it survives a height of 0.
        compare_bound(maximum(145, 35, true, 0, 0, 70000, -1, 4000), 4000);
    }

    void life_stage_columns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("isMax");
        QTest::addColumn<double>("age");
        QTest::addColumn<bool>("male");
        QTest::addColumn<int>("stage");
        QTest::addColumn<double>("expected"); // base units

        // Each age column includes its upper limit: 0.5 still reads the first column and 0.51 the
        // next. An age of zero or below is treated as the youngest.
        QTest::newRow("age 0 first column") << 8 << false << 0.0 << true << 0 << 10.0;
        QTest::newRow("negative age first column") << 8 << false << -4.0 << false << 0 << 10.0;
        QTest::newRow("0.5 lower") << 8 << false << 0.5 << true << 0 << 10.0;
        QTest::newRow("0.51 next") << 8 << false << 0.51 << true << 0 << 14.0;
        QTest::newRow("1 lower") << 8 << false << 1.0 << true << 0 << 14.0;
        QTest::newRow("3 lower") << 8 << false << 3.0 << true << 0 << 12.0;
        QTest::newRow("8 lower") << 8 << false << 8.0 << true << 0 << 16.0;
        // From this column on the sexes have amounts of their own: 31 for the boy and 24 for the
        // girl, where age 8 gave a boy 16.
        QTest::newRow("8.01 boy") << 8 << false << 8.01 << true << 0 << 31.0;
        QTest::newRow("8.01 girl") << 8 << false << 8.01 << false << 0 << 24.0;
        QTest::newRow("13 lower") << 8 << false << 13.0 << true << 0 << 31.0;
        QTest::newRow("18 lower") << 8 << false << 18.0 << true << 0 << 49.0;
        QTest::newRow("30 lower") << 15 << false << 30.0 << true << 0 << 0.330;
        QTest::newRow("30.01 next") << 15 << false << 30.01 << true << 0 << 0.350;
        QTest::newRow("50 lower") << 10 << false << 50.0 << false << 0 << 0.840;
        QTest::newRow("50.01 next") << 10 << false << 50.01 << false << 0 << 1.100;
        QTest::newRow("70 lower") << 8 << false << 70.0 << true << 0 << 52.0;
        QTest::newRow("70.01 next") << 8 << false << 70.01 << true << 0 << 65.0;
        QTest::newRow("200 lower") << 8 << false << 200.0 << true << 0 << 65.0;
        // The last column ends at 200 and nothing follows it, so an older age has no bound rather
        // than the last known one.
        QTest::newRow("over 200 none") << 8 << false << 200.01 << true << 0 << NoBound;
        // A stage picks a column of its own and still looks at the age: 0.022 at 25, but 0.023 at
        // 16 in the next row.
        QTest::newRow("pregnant 25") << 14 << false << 25.0 << false << 2 << 0.022;
        QTest::newRow("pregnant 16") << 14 << false << 16.0 << false << 1 << 0.023;
        QTest::newRow("breastfeeding 40") << 14 << false << 40.0 << false << 4 << 0.0065;
        // At 13, and at 55 in the next row, the stage has no effect; the amounts are far below the
        // 0.022 of a pregnant woman of 25.
        QTest::newRow("pregnant girl 13") << 14 << false << 13.0 << false << 3 << 0.006;
        QTest::newRow("pregnant woman 55") << 14 << false << 55.0 << false << 2 << 0.005;
        // The same age and stage as the row with 0.022, but for a man the stage is passed over.
        QTest::newRow("man with a stage") << 14 << false << 25.0 << true << 2 << 0.006;
        QTest::newRow("folate in micrograms") << 18 << true << 25.0 << false << 2 << 0.001;
        // Zero is a real bound here and must not be confused with none, which would be negative.
        QTest::newRow("infant fibre 0 is a bound") << 7 << false << 0.3 << true << 0 << 0.0;
        // Having a maximum can depend on the age as well: there is none at 0.3 years, but 1.0 at 2
        // years in the next row.
        QTest::newRow("infant sodium no maximum") << 9 << true << 0.3 << true << 0 << NoBound;
        QTest::newRow("child sodium maximum") << 9 << true << 2.0 << true << 0 << 1.0;
        QTest::newRow("fibre has no maximum") << 7 << true << 25.0 << true << 0 << NoBound;
        QTest::newRow("vitamin c has no maximum") << 23 << true << 25.0 << true << 0 << NoBound;
        QTest::newRow("height no bound") << 101 << false << 25.0 << true << 0 << NoBound;
        // A kind that the calculator has no rule for gives no bound instead of an error.
        QTest::newRow("unnamed code no bound") << 99 << true << 25.0 << true << 0 << NoBound;
    }

    void life_stage_columns()
    {
        QFETCH(int, kind);
        QFETCH(bool, isMax);
        QFETCH(double, age);
        QFETCH(bool, male);
        QFETCH(int, stage);
        QFETCH(double, expected);
        compare_bound(isMax ? maximum(kind, age, male, stage) : minimum(kind, age, male, stage), expected);
    }

    void no_bound_is_minus_one_in_the_table_unit()
    {
        // The missing bound is -1 in the unit of the table and is then converted like any amount:
        // a thousandth for this kind, a millionth for the next. Callers have to test for a
        // negative value, not for -1.
        QCOMPARE(minimum(9, 250, true, 0), -0.001);
        QCOMPARE(minimum(18, 250, true, 0), -0.000001);
    }

    void weight_from_bmi_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<bool>("male");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // At exactly 2 the rows for children do not apply yet and the adult range is used: 18.5
        // times 4 square metres is 74 kg.
        QTest::newRow("exactly 2") << 2.0 << true << 2.0 << 18.5 << 25.0;
        QTest::newRow("2.01 boy row 2") << 2.01 << true << 2.0 << 14.1 << 17.3;
        QTest::newRow("2.01 girl row 2") << 2.01 << false << 2.0 << 14.0 << 17.3;
        // A row starts only after its birthday, so 3.0 still reads row 2, while 10.5 reads row 10.
        // The last limit differs: 20.0 is already adult.
        QTest::newRow("3 still row 2") << 3.0 << true << 2.0 << 14.1 << 17.3;
        QTest::newRow("10.5 girl row 10") << 10.5 << false << 1.5 << 14.4 << 20.9;
        QTest::newRow("19.9 boy row 19") << 19.9 << true << 1.5 << 19.0 << 27.0;
        QTest::newRow("20 adult") << 20.0 << false << 1.5 << 18.5 << 25.0;
        // Unlike the table amounts, the adult weight range has no upper age.
        QTest::newRow("over 200 keeps it") << 250.0 << true << 1.5 << 18.5 << 25.0;
        QTest::newRow("under 2 none") << 1.99 << true << 1.5 << NoBound << NoBound;
        QTest::newRow("height 0 none") << 30.0 << true << 0.0 << NoBound << NoBound;
    }

    void weight_from_bmi()
    {
        QFETCH(double, age);
        QFETCH(bool, male);
        QFETCH(double, height);
        QFETCH(double, lower);
        QFETCH(double, upper);
        // Height squared times the index gives kilograms, and the factor 1000 turns them into
        // grams.
        const double square = height * height * 1000;
        // The marker must not be multiplied: with a height of 0 it would become zero and no longer
        // be recognised.
        compare_bound(minimum(100, age, male, 0, height), lower == NoBound ? NoBound : lower * square);
        compare_bound(maximum(100, age, male, 0, height), upper == NoBound ? NoBound : upper * square);
    }

    void fixed_amounts_and_shares_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("isMax");
        QTest::addColumn<double>("age");
        QTest::addColumn<bool>("male");
        QTest::addColumn<int>("stage");
        // With both bounds equal, a row does not depend on which of them the share is taken from.
        QTest::addColumn<double>("energy"); // passed as both energy bounds
        QTest::addColumn<double>("expected");

        const double e2000 = 2000 * Kcal;
        // 20% of 2000 kcal is 400 kcal, and at 9 kcal per gram that is about 44.4 g.
        QTest::newRow("fat min") << 1 << false << 30.0 << true << 0 << e2000 << 0.20 * 2000 / 9;
        QTest::newRow("fat max") << 1 << true << 30.0 << true << 0 << e2000 << 0.35 * 2000 / 9;
        QTest::newRow("saturated no min") << 2 << false << 30.0 << true << 0 << e2000 << NoBound;
        QTest::newRow("saturated max") << 2 << true << 30.0 << true << 0 << e2000 << 0.10 * 2000 / 9;
        QTest::newRow("trans max") << 3 << true << 30.0 << true << 0 << e2000 << 0.05 * 2000 / 9;
        // Carbohydrate counts 4 kcal per gram, so 45% of 2000 kcal is 900 kcal or 225 g.
        QTest::newRow("carbohydrate min") << 5 << false << 30.0 << true << 0 << e2000 << 0.45 * 2000 / 4;
        QTest::newRow("carbohydrate max") << 5 << true << 30.0 << true << 0 << e2000 << 0.65 * 2000 / 4;
        QTest::newRow("sugar max") << 6 << true << 30.0 << true << 0 << e2000 << 0.25 * 2000 / 4;
        // Height and weight are given, but a share is not worked out from them; without an energy
        // bound passed in there is none.
        QTest::newRow("no energy no share") << 1 << true << 30.0 << true << 0 << -1.0 << NoBound;
        // A share depends on the energy and not on an age column, so it goes on past 200.
        QTest::newRow("share over 200") << 1 << true << 250.0 << true << 0 << e2000 << 0.35 * 2000 / 9;
        QTest::newRow("cholesterol") << 4 << true << 30.0 << true << 0 << -1.0 << 0.3;
        QTest::newRow("cholesterol over 200") << 4 << true << 250.0 << true << 0 << -1.0 << 0.3;
        QTest::newRow("cholesterol no min") << 4 << false << 30.0 << true << 0 << -1.0 << NoBound;
        QTest::newRow("alcohol adult") << 12 << true << 18.5 << true << 0 << -1.0 << 20.0;
        // The limit itself belongs to the younger side: 0 at 18.0, and 20 at 18.5 in the row
        // above.
        QTest::newRow("alcohol at 18") << 12 << true << 18.0 << true << 0 << -1.0 << 0.0;
        QTest::newRow("alcohol over 200") << 12 << true << 250.0 << false << 0 << -1.0 << 20.0;
        QTest::newRow("alcohol pregnant") << 12 << true << 30.0 << false << 2 << -1.0 << 0.0;
        // Here the stage counts without a look at the sex, in contrast to the table amounts, where
        // a man's stage is ignored.
        QTest::newRow("alcohol man with stage") << 12 << true << 30.0 << true << 1 << -1.0 << 0.0;
        QTest::newRow("caffeine") << 13 << true << 30.0 << true << 0 << -1.0 << 0.5;
        QTest::newRow("caffeine over 200") << 13 << true << 250.0 << true << 0 << -1.0 << 0.5;
        // A stage lowers the maximum from 0.5 to 0.2, again for a man too.
        QTest::newRow("caffeine man with stage") << 13 << true << 30.0 << true << 4 << -1.0 << 0.2;
        QTest::newRow("sodium over 200 min") << 9 << false << 250.0 << true << 0 << -1.0 << NoBound;
        QTest::newRow("sodium over 200 max") << 9 << true << 250.0 << true << 0 << -1.0 << NoBound;
    }

    void fixed_amounts_and_shares()
    {
        QFETCH(int, kind);
        QFETCH(bool, isMax);
        QFETCH(double, age);
        QFETCH(bool, male);
        QFETCH(int, stage);
        QFETCH(double, energy);
        QFETCH(double, expected);
        compare_bound(isMax ? maximum(kind, age, male, stage, 1.75, 70000, energy, energy)
                            : minimum(kind, age, male, stage, 1.75, 70000, energy, energy),
                      expected);
    }

    // A stage on a man changes Alcohol and Caffeine only.
    void man_with_stage_keeps_the_rest()
    {
        // Energy, table amounts, weight and body fat are all represented; kinds 12 and 13 are left
        // out because a stage does change them for a man.
        const int kinds[] = {0, 7, 8, 9, 10, 14, 15, 17, 19, 24, 100, 102};
        for (int kind : kinds) {
            QCOMPARE(minimum(kind, 30, true, 2), minimum(kind, 30, true, 0));
            QCOMPARE(maximum(kind, 30, true, 2), maximum(kind, 30, true, 0));
        }
    }

    void measurements_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("age");
        QTest::addColumn<bool>("male");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::newRow("body fat man 39") << 102 << 39.0 << true << 8.0 << 19.0;
        // Body fat changes at the birthday itself, so 40.0 is already in the next band, whereas
        // the age columns of the table include their upper limit.
        QTest::newRow("body fat man 40") << 102 << 40.0 << true << 11.0 << 21.0;
        QTest::newRow("body fat woman 60") << 102 << 60.0 << false << 24.0 << 35.0;
        QTest::newRow("body fat over 200") << 102 << 201.0 << false << NoBound << NoBound;
        // Blood pressure is kept in pascals, 133.322 to one millimetre of mercury, so 90 becomes
        // about 11999.
        QTest::newRow("systolic") << 103 << 30.0 << true << 90 * 133.322 << 130 * 133.322;
        QTest::newRow("diastolic") << 104 << 30.0 << false << 60 * 133.322 << 85 * 133.322;
        QTest::newRow("pressure over 200") << 103 << 201.0 << true << NoBound << NoBound;
        QTest::newRow("vo2 man") << 105 << 30.0 << true << 0.035 << NoBound;
        QTest::newRow("vo2 woman") << 105 << 30.0 << false << 0.027 << NoBound;
        QTest::newRow("vo2 over 200") << 105 << 201.0 << false << NoBound << NoBound;
        // One of the bounds that does not end at 200, unlike the pressure and oxygen uptake rows
        // above.
        QTest::newRow("blood o2 over 200") << 107 << 201.0 << true << 90.0 << NoBound;
        // Only an upper bound exists, in metres; the steps, floors and active time rows have only
        // a lower one.
        QTest::newRow("waist man") << 108 << 30.0 << true << NoBound << 0.94;
        QTest::newRow("waist woman") << 108 << 30.0 << false << NoBound << 0.80;
        QTest::newRow("waist over 200") << 108 << 201.0 << false << NoBound << NoBound;
        // Sleep is in seconds, 50400 to 61200 here, and the limit of 0.25 years still belongs to
        // the youngest group.
        QTest::newRow("sleep 0.25") << 160 << 0.25 << true << 14 * 3600.0 << 17 * 3600.0;
        QTest::newRow("sleep 0.26") << 160 << 0.26 << true << 12 * 3600.0 << 15 * 3600.0;
        QTest::newRow("sleep 64") << 160 << 64.0 << true << 7 * 3600.0 << 9 * 3600.0;
        QTest::newRow("sleep 200") << 160 << 200.0 << true << 7 * 3600.0 << 8 * 3600.0;
        QTest::newRow("sleep over 200") << 160 << 201.0 << true << NoBound << NoBound;
        QTest::newRow("rest hr") << 170 << 30.0 << true << 60.0 << 80.0;
        QTest::newRow("steps") << 180 << 30.0 << true << 10000.0 << NoBound;
        QTest::newRow("floors") << 190 << 30.0 << true << 10.0 << NoBound;
        QTest::newRow("active time") << 200 << 30.0 << true << 1800.0 << NoBound;
        QTest::newRow("speed") << 120 << 30.0 << true << NoBound << NoBound;
    }

    void measurements()
    {
        QFETCH(int, kind);
        QFETCH(double, age);
        QFETCH(bool, male);
        QFETCH(double, lower);
        QFETCH(double, upper);
        // Each row checks both bounds, so a bound appearing where none is expected fails as well.
        compare_bound(minimum(kind, age, male, 0), lower);
        compare_bound(maximum(kind, age, male, 0), upper);
    }
};

// Nothing here draws, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestCalCalc)
#include "tst_calcalc.moc"

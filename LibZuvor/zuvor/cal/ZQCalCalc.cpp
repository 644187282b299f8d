/*
 * Computes daily energy need, healthy BMI and the lower or upper bound of one value kind from
 * fixed tables and formulas, keeping nothing between calls but constants. Both public bound
 * methods go through intake, which branches on the kind code. Energy kinds run through
 * energy_bounds and cal_energy_need, weight through cal_bmi_range, and many nutrients through the
 * life-stage table. Fat, carbohydrate and sugar bounds are shares of the energy bounds passed in,
 * so a caller has to work those out first.
 */
#include "LibZuvor/zuvor/cal/ZQCalCalc.h"

#include "LibCore/maths/ZQUnits.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

// Unit codes as ZQUnits takes them. Tables and literals below are written in these units and
// converted to base units on the way out.
const int UnitKcal = 0;
const int UnitGram = 100;
const int UnitMg = 101;
const int UnitUg = 102;
const int UnitKg = 103;
const int UnitMl = 202;
const int UnitCm = 301;
const int UnitHour = 402;
const int UnitMmHg = 802;

// 500 kcal, the floor of every energy bound.
double kcal500()
{
    // Converted once, on the first call, so nothing here depends on ZQUnits while the program is
    // still starting.
    static const double value = ZQUnits::units_to_base(500, UnitKcal);
    return value;
}

double kcal_of(double baseEnergy)
{
    return ZQUnits::units_from_base(baseEnergy, UnitKcal);
}

// The missing bound is converted like any other value, so it stays negative but need not be -1.
// With heights in metres, none(UnitCm) is about -0.01; test results for being below zero, not for
// equality with -1.
double none(int unit)
{
    return ZQUnits::units_to_base(-1, unit);
}

// Columns of the life-stage tables.
enum Stage {
    // The order is a contract: each enumerator is an index into StageRow::values, and life_stage
    // reaches the Preg and Feed columns by adding to the first of each group. A new stage needs a
    // value in every row of kStageRows.
    Infant05, Infant1, Child3, Child8, Boy13, Boy18, Girl13, Girl18,
    Man30, Man50, Man70, Man200, Woman30, Woman50, Woman70, Woman200,
    Preg18, Preg30, Preg50, Feed18, Feed30, Feed50, StageCount
};

// The column of an age (groups closed at the top), or -1 over 200 years.
int life_stage(double age, bool male, int pregnancyStage)
{
    // Up to and including age 8, neither sex nor pregnancy stage plays a part.
    if (age <= 0.5)
        return Infant05;
    if (age <= 1)
        return Infant1;
    if (age <= 3)
        return Child3;
    if (age <= 8)
        return Child8;
    if (age > 200)
        return -1;
    // Limits belong to the lower band: age 30 gives band 2, while 30.5 gives band 3.
    const int band = age <= 13 ? 0 : age <= 18 ? 1 : age <= 30 ? 2 : age <= 50 ? 3 : age <= 70 ? 4 : 5;
    if (male) {
        const int cols[] = {Boy13, Boy18, Man30, Man50, Man70, Man200};
        return cols[band];
    }
    // Bands 1 to 3 have pregnancy columns. Age 25 at stage 2 has band 2 and gets Preg18 + 1, which
    // is Preg30. A girl of 10 or a woman of 55 falls through to the ordinary columns whatever the
    // stage.
    if (band >= 1 && band <= 3 && pregnancyStage >= 1 && pregnancyStage <= 3)
        return Preg18 + band - 1;
    // Stage 4 uses the Feed columns in the same way: age 40 has band 3 and gets Feed50.
    if (band >= 1 && band <= 3 && pregnancyStage == 4)
        return Feed18 + band - 1;
    const int cols[] = {Girl13, Girl18, Woman30, Woman50, Woman70, Woman200};
    return cols[band];
}

// One bound of one kind across all stages, in the row's own unit. Lower and upper bounds are
// separate rows, so a kind may have just one: kind 7 has only a lower row. Look-up goes by kind
// and maximum, so the order of rows does not matter while each pair appears once.
struct StageRow {
    int kind;
    bool maximum;
    int unit;
    double values[StageCount]; // -1: no bound at that stage
};

// Keeps the table readable where a stage has no bound, as in the two infant columns of most upper
// rows.
const double N = -1;

// clang-format off
const StageRow kStageRows[] = {
    {7, false, UnitGram, {0, 0, 14, 18, 24, 28, 20, 22, 30, 30, 30, 30, 25, 25, 25, 25, 25, 28, 28, 27, 30, 30}},
    {8, false, UnitGram, {10, 14, 12, 16, 31, 49, 24, 35, 52, 52, 52, 65, 37, 37, 37, 46, 47, 49, 49, 51, 54, 54}},
    {9, false, UnitMg, {120, 170, 400, 600, 800, 920, 800, 920, 920, 920, 920, 920, 920, 920, 920, 920, 920, 920, 920, 920, 920, 920}},
    {9, true, UnitMg, {N, N, 1000, 1400, 2000, 2300, 2000, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300}},
    {10, false, UnitMg, {210, 270, 360, 520, 800, 1050, 800, 1050, 840, 840, 840, 1100, 840, 840, 1100, 1100, 1050, 840, 840, 1050, 840, 840}},
    {10, true, UnitMg, {N, N, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500}},
    {11, false, UnitMg, {400, 700, 2000, 2300, 3000, 3600, 2500, 2600, 3800, 3800, 3800, 3800, 2800, 2800, 2800, 2800, 2800, 2800, 2800, 3200, 3200, 3200}},
    {14, false, UnitMg, {0.2, 7, 4, 4, 6, 8, 6, 8, 6, 6, 6, 6, 8, 8, 5, 5, 23, 22, 22, 7, 6.5, 6.5}},
    {14, true, UnitMg, {20, 20, 20, 40, 40, 45, 40, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45}},
    {15, false, UnitMg, {30, 75, 65, 110, 200, 340, 200, 300, 330, 350, 350, 350, 255, 265, 265, 265, 335, 290, 300, 300, 255, 265}},
    {15, true, UnitMg, {N, N, 145, 240, 590, 760, 590, 710, 750, 770, 770, 770, 660, 670, 670, 670, 750, 700, 710, 710, 660, 670}},
    {16, false, UnitMg, {100, 275, 380, 405, 1055, 1055, 1055, 1055, 580, 580, 580, 580, 580, 580, 580, 580, 1055, 580, 580, 1055, 580, 580}},
    {16, true, UnitMg, {N, N, 3000, 3000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 3000, 4000, 4000, 4000, 3000, 3500, 3500, 3500, 4000, 4000, 4000}},
    {17, false, UnitMg, {2, 2.5, 2.5, 3, 5, 11, 5, 6, 12, 12, 12, 12, 6.5, 6.5, 6.5, 6.5, 8.5, 9, 9, 9, 10, 10}},
    {17, true, UnitMg, {4, 5, 7, 12, 25, 35, 25, 35, 40, 40, 40, 40, 40, 40, 40, 40, 35, 40, 40, 35, 40, 40}},
    {18, false, UnitUg, {65, 80, 120, 160, 250, 330, 250, 330, 320, 320, 320, 320, 320, 320, 320, 320, 520, 520, 520, 450, 450, 450}},
    {18, true, UnitUg, {N, N, 300, 400, 600, 800, 600, 800, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 800, 1000, 1000, 800, 1000, 1000}},
    {19, false, UnitUg, {250, 430, 210, 275, 445, 630, 420, 485, 625, 625, 625, 625, 500, 500, 500, 500, 530, 550, 550, 780, 800, 800}},
    {19, true, UnitUg, {600, 600, 600, 900, 1700, 2800, 1700, 2800, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 2800, 3000, 3000, 2800, 3000, 3000}},
    {20, false, UnitMg, {0.2, 0.3, 0.4, 0.5, 0.7, 1, 0.7, 0.9, 1, 1, 1, 1, 0.9, 0.9, 0.9, 0.9, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2}},
    {21, false, UnitMg, {0.3, 0.4, 0.4, 0.5, 0.8, 1.1, 0.8, 0.9, 1.1, 1.1, 1.1, 1.3, 0.9, 0.9, 0.9, 1.1, 1.2, 1.2, 1.2, 1.3, 1.3, 1.3}},
    {22, false, UnitMg, {2, 4, 5, 6, 9, 12, 9, 11, 12, 12, 12, 12, 11, 11, 11, 11, 14, 14, 14, 13, 13, 13}},
    {22, true, UnitMg, {N, N, 10, 15, 20, 30, 20, 30, 35, 35, 35, 35, 35, 35, 35, 35, 30, 35, 35, 30, 35, 35}},
    {23, false, UnitMg, {25, 30, 25, 25, 28, 28, 28, 28, 30, 30, 30, 30, 30, 30, 30, 30, 38, 40, 40, 58, 60, 60}},
    {24, false, UnitMg, {4, 5, 5, 6, 9, 10, 8, 8, 10, 10, 10, 10, 7, 7, 7, 7, 8, 7, 7, 12, 11, 11}},
    {24, true, UnitMg, {N, N, 70, 100, 180, 250, 180, 250, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300}},
};

// Boys lower, boys upper, girls lower, girls upper for rows 2 to 19.
const double kBmiRows[18][4] = {
    {14.1, 17.3, 14.0, 17.3}, {14.0, 17.0, 13.6, 16.8}, {13.9, 16.8, 13.4, 16.8}, {13.8, 17.0, 13.2, 17.0},
    {13.7, 17.3, 13.1, 17.5}, {13.8, 18.0, 13.2, 18.3}, {14.0, 18.7, 13.7, 19.2}, {14.2, 19.3, 14.0, 20.0},
    {14.7, 20.2, 14.4, 20.9}, {15.0, 21.0, 14.8, 21.7}, {15.5, 21.7, 15.2, 22.6}, {16.0, 22.7, 15.8, 23.3},
    {16.5, 23.3, 16.3, 24.0}, {17.2, 24.2, 16.8, 24.8}, {17.7, 25.0, 17.1, 25.2}, {18.2, 25.5, 17.5, 25.7},
    {18.7, 26.5, 17.8, 26.0}, {19.0, 27.0, 17.9, 26.3},
};

// A sleep range in hours for ages up to and including ageUpTo. The rows must stay in rising order
// of age, because the search in intake takes the first that fits.
struct SleepRow {
    double ageUpTo;
    double minimum;
    double maximum;
};
const SleepRow kSleepRows[] = {
    {0.25, 14, 17}, {1, 12, 15}, {2, 11, 14}, {5, 10, 13}, {13, 9, 11}, {17, 8, 10}, {64, 7, 9}, {200, 7, 8},
};
// clang-format on

// The life-stage table value of a kind, in base units; found is false when
// the kind has no row for that bound.
double stage_value(int kind, bool maximum, double age, bool male, int pregnancyStage, bool& found)
{
    for (const StageRow& row : kStageRows) {
        if (row.kind != kind || row.maximum != maximum)
            continue;
        // Set as soon as a row matches, even if its value is N. A kind 9 maximum at age 0.4 is
        // found, yet comes back negative.
        found = true;
        const int stage = life_stage(age, male, pregnancyStage);
        // Ages over 200 have no column; the test keeps -1 from being used as an index.
        const double value = stage < 0 ? -1 : row.values[stage];
        return ZQUnits::units_to_base(value, row.unit);
    }
    found = false;
    return -1;
}

bool has_stage_rows(int kind)
{
    for (const StageRow& row : kStageRows)
        if (row.kind == kind)
            return true;
    return false;
}

// Energies in base units. The exercise minimum never falls below 500 kcal, while minimum and
// maximum stay at -1 when weight or height is missing.
struct EnergyBounds {
    double need;         // E: the need of a whole day
    double minimum;      // Energy minimum, or -1
    double maximum;      // Energy maximum, or -1
    double exerciseMin;  // Energy (Exercise) minimum
};

EnergyBounds energy_bounds(double age, bool male, int pregnancyStage, int activityLevel, double height,
                           double weight, double bodyFat, double energyMaximum, double adj, int method)
{
    EnergyBounds b;
    b.need = ZQCalCalc::cal_energy_need(male, height, weight, age, bodyFat, activityLevel, pregnancyStage, 86400,
                                        method);
    b.minimum = -1;
    b.maximum = -1;
    if (weight > 0 && height > 0) {
        // A clear adjustment moves the whole window to one side of the need; anything within 0.1
        // of zero counts as none. In kcal, a need of 2000 gives 1000 to 1500 for an adjustment of
        // -500, 2500 to 3000 for +500, and 1750 to 2250 for 0.
        if (adj < -0.1) {
            b.minimum = b.need + adj - kcal500();
            b.maximum = b.need + adj;
        } else if (adj > 0.1) {
            b.minimum = b.need + adj;
            b.maximum = b.need + adj + kcal500();
        } else {
            b.minimum = b.need - kcal500() / 2;
            b.maximum = b.need + kcal500() / 2;
        }
        // With a need of 1200 kcal and an adjustment of -1000 the window would be -300 to 200;
        // both ends are raised to 500.
        b.minimum = std::max(b.minimum, kcal500());
        b.maximum = std::max(b.maximum, kcal500());
    }
    // Compares the caller's energy maximum with the one just worked out. If the two are equal the
    // difference is 0 and the 500 kcal floor applies.
    b.exerciseMin = std::max(energyMaximum - b.maximum, kcal500());
    return b;
}

// Percentages, returned without conversion. Bands close at 39 and 59, so 39.5 is already in the
// second, and the first band also covers children.
double body_fat_bound(double age, bool male, bool maximum)
{
    if (age > 200)
        return -1;
    const int band = age <= 39 ? 0 : age <= 59 ? 1 : 2;
    const double men[3][2] = {{8, 19}, {11, 21}, {13, 24}};
    const double women[3][2] = {{21, 32}, {23, 33}, {24, 35}};
    return (male ? men : women)[band][maximum ? 1 : 0];
}

// One switch serves both bounds, so each case decides what it gives for a minimum and a maximum.
// The codes match those in the ValueKinds table of ZQCalData.cpp.
double intake(bool maximum, int kind, double age, bool male, int pregnancyStage, int activityLevel, double height,
              double weight, double bodyFat, double energyMinimum, double energyMaximum, double adj, int method)
{
    const bool over200 = age > 200;
    switch (kind) {
    case 0:
    case 145:
    case 150:
    case 151:
    case 152: {
        const EnergyBounds b = energy_bounds(age, male, pregnancyStage, activityLevel, height, weight, bodyFat,
                                             energyMaximum, adj, method);
        if (kind == 0)
            return maximum ? b.maximum : b.minimum;
        // The food maximum is widened by the exercise minimum; its lower bound is the same as that
        // of kind 0.
        if (kind == 145)
            return maximum ? b.maximum + b.exerciseMin : b.minimum;
        if (maximum)
            return -1;
        // Exercise kinds have no upper bound. Kind 152 adds the need of the whole day to the
        // exercise minimum.
        return kind == 152 ? b.exerciseMin + b.need : b.exerciseMin;
    }
    case 1:
    case 2:
    case 3:
    case 5:
    case 6: {
        const double energy = maximum ? energyMaximum : energyMinimum;
        // A share of an unknown energy would be meaningless, so a missing energy bound means no
        // nutrient bound.
        if (energy < 0)
            return -1;
        const double perGram = (kind == 5 || kind == 6) ? 4 : 9;
        double share = -1;
        if (maximum) {
            // Indexed by kind. Entries 0 and 4 are fillers, as those kinds have cases of their
            // own.
            const double shares[] = {0, 0.35, 0.10, 0.05, 0, 0.65, 0.25};
            share = shares[kind];
        } else if (kind == 1) {
            share = 0.20;
        } else if (kind == 5) {
            share = 0.45;
        }
        // Energy in kcal times the share, divided by kcal per gram: 2000 kcal gives a total fat
        // maximum of 0.35 * 2000 / 9, about 78 g, and a carbohydrate minimum of 0.45 * 2000 / 4 =
        // 225 g. Kinds 2, 3 and 6 have no minimum, so their share stays negative.
        return share < 0 ? -1 : share * kcal_of(energy) / perGram;
    }
    case 4:
        return maximum ? ZQUnits::units_to_base(300, UnitMg) : none(UnitMg);
    case 12:
        if (!maximum)
            return -1;
        // Here 0 is a real upper bound, not a missing one: it applies up to age 18 and at any
        // non-zero pregnancy stage.
        return age > 18 && pregnancyStage == 0 ? 20 : 0;
    case 13:
        if (!maximum)
            return none(UnitMg);
        return ZQUnits::units_to_base(pregnancyStage == 0 ? 500 : 200, UnitMg);
    case 100: {
        if (height <= 0 || age < 2)
            return none(UnitKg);
        const std::pair<double, double> bmi = ZQCalCalc::cal_bmi_range(age, male);
        // BMI times height squared gives kilograms: an adult of 1.70 m gets 18.5 * 2.89, about
        // 53.5 kg, up to 25 * 2.89, about 72 kg.
        return ZQUnits::units_to_base((maximum ? bmi.second : bmi.first) * height * height, UnitKg);
    }
    case 102:
        return body_fat_bound(age, male, maximum);
    case 103:
    case 104:
        if (over200)
            return none(UnitMmHg);
        return ZQUnits::units_to_base(kind == 103 ? (maximum ? 130 : 90) : (maximum ? 85 : 60), UnitMmHg);
    case 105:
        if (over200 || maximum)
            return none(UnitMl);
        return ZQUnits::units_to_base(male ? 35 : 27, UnitMl);
    case 107:
        return maximum ? -1 : 90;
    case 108:
        if (over200 || !maximum)
            return none(UnitCm);
        return ZQUnits::units_to_base(male ? 94 : 80, UnitCm);
    case 160:
        // Age 13 still takes the row of 9 to 11 hours, 13.5 the next one. Ages past the last row
        // leave the loop without a bound.
        for (const SleepRow& row : kSleepRows)
            if (age <= row.ageUpTo)
                return ZQUnits::units_to_base(maximum ? row.maximum : row.minimum, UnitHour);
        return none(UnitHour);
    case 170:
        return maximum ? 80 : 60;
    case 180:
        return maximum ? -1 : 10000;
    case 190:
        return maximum ? -1 : 10;
    case 200:
        return maximum ? -1 : 1800;
    default:
        break;
    }
    if (has_stage_rows(kind)) {
        bool found = false;
        const double value = stage_value(kind, maximum, age, male, pregnancyStage, found);
        // A kind with only a lower row, such as 7, ends here with -1 for its maximum.
        return found ? value : -1;
    }
    return -1;
}

} // namespace

double ZQCalCalc::cal_energy_need(bool male, double height, double weight, double age, double bodyFat,
                                  int activityLevel, int pregnancyStage, int seconds, int method)
{
    // Levels outside 1 to 4 leave the factor at 1.0, which gives the resting need alone.
    double factor = 1.0;
    switch (activityLevel) {
    case 1: factor = 1.2; break;
    case 2: factor = 1.375; break;
    case 3: factor = 1.55; break;
    case 4: factor = 1.725; break;
    default: break;
    }
    // The formulas want kilograms and centimetres, while the arguments come in grams and metres.
    const double W = weight / 1000;
    const double H = height * 100;
    const double A = age;
    double rest = 0;
    // Every formula gives kcal a day at rest. Method 3 for a man of 70 kg, 175 cm and 30 years
    // gives 700 + 1093.75 - 150 + 5 = 1648.75, and 1978.5 at level 1. Method 4 uses body fat in
    // place of sex, height and age; any value without a case takes the default formula.
    switch (method) {
    case 2:
        rest = male ? 88.362 + 13.397 * W + 4.799 * H - 5.677 * A : 447.593 + 9.247 * W + 3.098 * H - 4.33 * A;
        break;
    case 3:
        rest = 10 * W + 6.25 * H - 5 * A + (male ? 5 : -161);
        break;
    case 4:
        rest = 370 + 21.6 * W * (1 - bodyFat / 100);
        break;
    default:
        rest = male ? 66.473 + 13.7516 * W + 5.0033 * H - 6.755 * A
                    : 655.0955 + 9.5634 * W + 1.8496 * H - 4.6756 * A;
        break;
    }
    double energy = ZQUnits::units_to_base(rest * factor, UnitKcal);
    if (!male) {
        // Added after the conversion, so these are base units and the activity factor does not
        // scale them. The range test keeps an unexpected stage from reading past the array.
        const double extra[] = {0, 0, 1400, 1900, 2000};
        if (pregnancyStage >= 0 && pregnancyStage <= 4)
            energy += extra[pregnancyStage];
    }
    // The product is formed in floating point before the division, so part days keep their
    // fraction: 3600 seconds give a 24th of the daily need.
    return energy * seconds / 86400;
}

std::pair<double, double> ZQCalCalc::cal_bmi_range(double age, bool male)
{
    // Adult range. Leaving here also keeps the index below within the 18 rows.
    if (age <= 2 || age >= 20)
        return {18.5, 25};
    int row = static_cast<int>(age);
    // Age 5 uses row 4, at index 2, and 5.5 uses row 5, at index 3. Age 3 lands on index 0; ages
    // between 19 and 20 land on the last, 17.
    if (row == age) // a whole number of years belongs to the row below
        --row;
    const double* r = kBmiRows[row - 2];
    return male ? std::make_pair(r[0], r[1]) : std::make_pair(r[2], r[3]);
}

// The two unnamed parameters are the weight bounds of the declaration; they have no influence on
// the result.
double ZQCalCalc::cal_intake_minimum(int valueKind, double age, bool male, int pregnancyStage, int activityLevel,
                                     double height, double weight, double, double, double bodyFat,
                                     double energyMinimum, double energyMaximum, double energyAdjustment, int method)
{
    return intake(false, valueKind, age, male, pregnancyStage, activityLevel, height, weight, bodyFat, energyMinimum,
                  energyMaximum, energyAdjustment, method);
}

double ZQCalCalc::cal_intake_maximum(int valueKind, double age, bool male, int pregnancyStage, int activityLevel,
                                     double height, double weight, double, double, double bodyFat,
                                     double energyMinimum, double energyMaximum, double energyAdjustment, int method)
{
    return intake(true, valueKind, age, male, pregnancyStage, activityLevel, height, weight, bodyFat, energyMinimum,
                  energyMaximum, energyAdjustment, method);
}

} // namespace ZQTarvel

/*
 * Holds a person's calorie profile and settings together with the list of value kinds and their
 * units. The constructor and reset set the defaults and build the kinds from a fixed table,
 * serialise carries the settings to and from streams under named keys, and assignment copies them
 * between objects. The target, meal, input, record and measurement containers only receive their
 * tags here; reset, assignment and serialise leave them alone. adopt_plain is separate from this
 * state and gives plain children their proper type.
 */
#include "LibZuvor/zuvor/cal/ZQCalData.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationEntry.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/ZQAdoptPlain.h"

#include <typeinfo>

namespace ZQTarvel {

namespace {

// One kind of value with its unit in each of the two unit systems. The codes are those ZQCalCalc
// branches on, so changing one here means changing it there. Kinds shown alike in both systems
// repeat the unit, as Sodium does with 101; Weight has 103 and 104.
struct ValueKindRow {
    int code;
    const char* name;
    int unitsKind;
    int metricUnit;
    int otherUnit;
};

// The fixed table, in the order of the choice list of kinds.
const ValueKindRow ValueKinds[] = {
    {0, "Energy", 0, 1, 0},
    {145, "Energy (Food)", 0, 1, 0},
    {150, "Energy (Exercise)", 0, 1, 0},
    {151, "Energy (Active)", 0, 1, 0},
    {152, "Energy (Measured)", 0, 1, 0},
    {1, "Total Fat", 1, 100, 100},
    {2, "Saturated Fat", 1, 100, 100},
    {3, "Trans Fat", 1, 100, 100},
    {4, "Cholesterol", 1, 101, 101},
    {5, "Carbohydrate", 1, 100, 100},
    {6, "Sugar", 1, 100, 100},
    {7, "Fibre", 1, 100, 100},
    {8, "Protein", 1, 100, 100},
    {9, "Sodium", 1, 101, 101},
    {10, "Calcium", 1, 101, 101},
    {11, "Potassium", 1, 101, 101},
    {14, "Iron", 1, 101, 101},
    {15, "Magnesium", 1, 101, 101},
    {16, "Phosphorus", 1, 101, 101},
    {17, "Zinc", 1, 101, 101},
    {18, "Folate", 1, 102, 102},
    {19, "Vitamin A", 1, 102, 102},
    {20, "Vitamin B1", 1, 101, 101},
    {21, "Vitamin B2", 1, 101, 101},
    {22, "Vitamin B3", 1, 101, 101},
    {23, "Vitamin C", 1, 101, 101},
    {24, "Vitamin E", 1, 101, 101},
    {12, "Alcohol", 1, 100, 100},
    {13, "Caffeine", 1, 100, 100},
    {100, "Weight", 1, 103, 104},
    {101, "Height", 3, 301, 311},
    {108, "Waist", 3, 301, 311},
    {110, "Distance", 3, 303, 312},
    {120, "Speed", 5, 501, 502},
    {102, "Body Fat %", 7, 700, 700},
    {103, "Blood Pressure Sys", 8, 802, 802},
    {104, "Blood Pressure Dia", 8, 802, 802},
    {105, "VO2 Max", 2, 202, 202},
    {107, "Blood O2", 7, 700, 700},
    {160, "Sleep", 4, 404, 404},
    {170, "Rest HR", 6, 600, 600},
    {180, "Steps", 6, 600, 600},
    {190, "Floors", 6, 600, 600},
    {200, "Active Time", 4, 404, 404},
    {130, "Time", 4, 400, 400},
    {140, "Count", 6, 600, 600},
};

} // namespace

// The object comes in by reference so that zq_adopt_as can put a typed one in its place. Children
// that are not plain, or that carry a tag other than i or x, stay as they are and still count as
// success.
int ZQCalData::adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version)
{
    if (!zq_is_plain_child(object, zuvorId))
        return ZQErrC_ok;
    const std::string& tag = object->container_tag();
    // Each match returns at once, so the tag, which may refer into the old object, is not read
    // again after the adoption.
    if (tag == "i")
        return zq_adopt_as<ZQDInput>(object, version);
    if (tag == "x")
        return zq_adopt_as<ZQDRecord>(object, version);
    return ZQErrC_ok;
}

// The tags i and x are the ones adopt_plain tests for; the two places have to stay in step.
ZQCalData::ZQCalData() : m_targets("q"), m_meals("m"), m_inputs("i"), m_records("x"), m_measurements("v")
{
    (void)m_value.set_manage_deletion(true);        // It cannot fail.
    (void)m_achievements.set_manage_deletion(true); // It cannot fail.
    // Comes after deletion has been handed to the containers, because reset fills m_value with
    // objects made by new.
    reset(false);
}

// Copies member by member, so a new setting has to be added here as well as in reset and, if it is
// to be stored, in serialise. The five tagged containers are not copied, and the target keeps its
// own children.
ZQCalData& ZQCalData::operator=(const ZQCalData& other)
{
    if (&other == this)
        return *this;
    m_metric = other.m_metric;
    m_name = other.m_name;
    m_male = other.m_male;
    m_birthDate = other.m_birthDate;
    m_pregnantDue = other.m_pregnantDue;
    m_activity = other.m_activity;
    m_bmrMethod = other.m_bmrMethod;
    m_tracker = other.m_tracker;
    m_goal = other.m_goal;
    m_fast = other.m_fast;
    // Copied along with m_metric, so the units of the kinds agree with the copied unit system.
    m_value = other.m_value;
    // These four too, so that a copied zuvor writes the keys of its original.
    m_achievements = other.m_achievements;
    m_setUp = other.m_setUp;
    m_dayPeriod = other.m_dayPeriod;
    m_targetGoals = other.m_targetGoals;
    m_dailyMeal = other.m_dailyMeal;
    m_dailyInput = other.m_dailyInput;
    m_dayMeal = other.m_dayMeal;
    m_dayInput = other.m_dayInput;
    m_zeroFood = other.m_zeroFood;
    m_homeDays = other.m_homeDays;
    m_mainHome = other.m_mainHome;
    m_day = other.m_day;
    m_suggestCount = other.m_suggestCount;
    m_external = other.m_external;
    return *this;
}

ZQCalData::~ZQCalData() {}

// The argument is ignored: every call restores the full set of defaults. It touches settings only
// and leaves meals, inputs and the other tagged containers as they are.
void ZQCalData::reset(bool)
{
    m_metric = true;
    m_name.clear();
    m_male = true;
    m_birthDate = ZQDate::END_OF_TIME;
    m_pregnantDue = ZQDate::END_OF_TIME;
    m_activity = 0;
    m_bmrMethod = 0;
    m_tracker.reset(true);
    m_goal.reset(true);
    m_fast.reset(true);
    m_achievements.clear();
    m_setUp = false;
    m_dailyMeal = -1;
    m_dailyInput = -1;
    m_dayMeal = -1;
    m_dayInput = -1;
    m_dayPeriod = ZQDuration(3600);
    m_zeroFood = -1;
    m_homeDays = 7;
    m_mainHome = -1;
    m_day.reset();
    m_targetGoals = true;
    m_suggestCount = 1;
    m_external.clear();
    // Has to follow the assignment of m_metric, which picks the unit column. After a reset, Weight
    // therefore has unit 103, not 104.
    build_value_kinds(m_metric);
}

// Rebuilds the list for the unit system given, without changing m_metric; a caller that switches
// systems has to set that itself. Pointers to kinds taken before the call must not be used after
// it.
void ZQCalData::build_value_kinds(bool metric)
{
    // Afresh: a look-up takes the first kind of a code, so a second build must not append.
    m_value.clear();
    // Kinds are added in table order, which is thereby the order of the choice list.
    for (const ValueKindRow& row : ValueKinds)
        m_value.add(new ZQDCalValue(row.code, row.name, row.unitsKind, metric ? row.metricUnit : row.otherUnit));
}

// Every key is written every time; a key missing on reading leaves its member as it was.
int ZQCalData::serialise(ZQObject& owner, std::istream* in, std::ostream* out, const std::string& prefix,
                         int version)
{
    // The same list of calls handles reading and writing, so the two cannot drift apart. The key
    // names are the stored format: under a changed name, an older value would no longer be found
    // and the member would keep what it had.
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "metric", ZQSrlValue<bool>(m_metric)));
    ZQ_CHECK(zq_srl_string(owner, in, out, prefix, "name", m_name, false));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "male", ZQSrlValue<bool>(m_male)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "birthDate", ZQSrlValue<ZQDate>(m_birthDate)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "pregnantDue", ZQSrlValue<ZQDate>(m_pregnantDue)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "activity", ZQSrlValue<int>(m_activity)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "bmrMethod", ZQSrlValue<int>(m_bmrMethod)));
    // The nested objects also receive the version, unlike the simple values around them.
    ZQ_CHECK(zq_srl_object(owner, in, out, prefix, "Tracker", ZQSrlObject<ZQDTracker>(m_tracker, version)));
    ZQ_CHECK(zq_srl_object(owner, in, out, prefix, "Goal", ZQSrlObject<ZQDWeightGoal>(m_goal, version)));
    ZQ_CHECK(zq_srl_object(owner, in, out, prefix, "Fast", ZQSrlObject<ZQDCalFast>(m_fast, version)));
    ZQ_CHECK(zq_srl_object(owner, in, out, prefix, "Achievement",
                           ZQSrlObjectArray<ZQDCalAchievement>(m_achievements, version)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "setUp", ZQSrlValue<bool>(m_setUp)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "dailyMeal", ZQSrlValue<int>(m_dailyMeal)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "dailyInput", ZQSrlValue<int>(m_dailyInput)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "dayMeal", ZQSrlValue<int>(m_dayMeal)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "dayInput", ZQSrlValue<int>(m_dayInput)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "dayPeriod", ZQSrlValue<ZQDuration>(m_dayPeriod)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "zeroFood", ZQSrlValue<int>(m_zeroFood)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "homeDays", ZQSrlValue<int>(m_homeDays)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "mainHome", ZQSrlValue<int>(m_mainHome)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "targetGoals", ZQSrlValue<bool>(m_targetGoals)));
    ZQ_CHECK(zq_srl_value(owner, in, out, prefix, "suggestCount", ZQSrlValue<int>(m_suggestCount)));
    // m_value, m_day and m_external have no key. The kinds come from the fixed table and can be
    // built again.
    return ZQErrC_ok;
}

// Readable output for diagnosis; nothing here reads it back. Nested objects are written one indent
// deeper under a section named after their member.
std::ostream& ZQCalData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalData", stream, indent);
    d.add_value("m_metric", m_metric);
    d.add("m_name", m_name);
    d.add_value("m_male", m_male);
    d.add_value("m_birthDate", m_birthDate);
    // Null entries are skipped but the index still counts them, so the numbers shown are positions
    // in the container.
    for (int i = 0; i < m_value.count(); ++i)
        if (const ZQDCalValue* v = m_value.get(i))
            v->dump(d.section("m_value", i), indent + 1);
    d.add_value("m_pregnantDue", m_pregnantDue);
    d.add_value("m_activity", m_activity);
    d.add_value("m_bmrMethod", m_bmrMethod);
    m_tracker.dump(d.section("m_tracker"), indent + 1);
    m_goal.dump(d.section("m_goal"), indent + 1);
    m_fast.dump(d.section("m_fast"), indent + 1);
    for (int i = 0; i < m_achievements.count(); ++i)
        if (const ZQDCalAchievement* a = m_achievements.get(i))
            a->dump(d.section("m_achievements", i), indent + 1);
    d.add_value("m_setUp", m_setUp);
    d.add_value("m_dailyMeal", m_dailyMeal);
    d.add_value("m_dailyInput", m_dailyInput);
    d.add_value("m_dayMeal", m_dayMeal);
    d.add_value("m_dayInput", m_dayInput);
    d.add_value("m_zeroFood", m_zeroFood);
    d.add_value("m_homeDays", m_homeDays);
    d.add_value("m_mainHome", m_mainHome);
    m_day.dump(d.section("m_day"), indent + 1);
    d.add_value("m_suggestCount", m_suggestCount);
    d.add("m_external", m_external);
    return stream;
}

} // namespace ZQTarvel

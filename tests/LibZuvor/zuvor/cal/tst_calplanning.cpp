/*
 * Checks how ZQCalMgr files entries under meal slots and dates: add_to_slot for foods and tracker
 * figures, add_measurement_at_slot for measured values, then copy_object and the tracker category
 * queries. "Now" is fixed at 12:34:56 on 10 March 2024 before every run, so the dates in the tests
 * count as past, today or ahead relative to that moment. The tests follow each entry through its
 * time, its quantity, the one-off input it may own and the last update left on its slot. Each test
 * opens a zuvor of its own after initTestCase has started the shared CalTestStart.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Lets QCOMPARE work on whole seconds and print plain numbers when two times differ.
std::int64_t seconds(const ZQDate& d) { return d.to_time_t(); }

} // namespace

class TestCalPlanning : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    // Takes a QString because several tests build the name from the data row's tag, giving every
    // row a zuvor name of its own.
    bool open(CalTestZuvor& z, const QString& name) { return m_start.open(z, name); }
    // Steps counted in both tracker categories.
    static ZQDCalTarget* tracker_steps(CalTestZuvor& z)
    {
        // Exclude is cleared first because it turns the category list into the categories left
        // out. The update then brings the inputs' entries in line with the changed target, which
        // the amounts set and read by the caller depend on.
        ZQDCalTarget* steps = z.mgr().target_by_kind(180);
        steps->set_exclude(false);
        steps->set_categories({"Daily", "Day so far"});
        z.mgr().update_input_targets();
        return steps;
    }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_calplanning")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // The odd minutes and seconds matter: a record added "now" keeps 12:34:56, while a measurement
    // is cut to 12:34.
    void init() { m_start.clock->set(at(2024, 3, 10, 12, 34, 56)); }
    void cleanup() { ZQError::instance()->clear(); }

    void a_record_takes_the_slot_time_data()
    {
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<bool>("timeNow");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<ZQDate>("expected");
        const ZQDate now = at(2024, 3, 10, 12, 34, 56);
        QTest::newRow("past day") << at(2024, 3, 9) << false << false << at(2024, 3, 9, 8);
        // The slot's 8 * 3600 seconds are 08:00. On a past day the slot time wins even with time
        // now, and the 15:00 in the given date is dropped.
        QTest::newRow("past day, time now") << at(2024, 3, 9, 15) << true << false << at(2024, 3, 9, 8);
        QTest::newRow("today") << at(2024, 3, 10) << false << false << at(2024, 3, 10, 8);
        QTest::newRow("today, time now") << at(2024, 3, 10) << true << false << now;
        // With time now on the current day the clock decides. The record gets 12:34:56 and not the
        // 20:00 that was passed in.
        QTest::newRow("later today, time now") << at(2024, 3, 10, 20) << true << false << now;
        QTest::newRow("three days ahead") << at(2024, 3, 13) << false << true << at(2024, 3, 13, 8);
        // Ahead of today the time-now slot keeps its time: now would put the record on today.
        QTest::newRow("three days ahead, time now") << at(2024, 3, 13) << true << false << at(2024, 3, 13, 8);
    }
    void a_record_takes_the_slot_time()
    {
        QFETCH(ZQDate, date);
        QFETCH(bool, timeNow);
        QFETCH(bool, planned);
        QFETCH(ZQDate, expected);
        CalTestZuvor z;
        QVERIFY(open(z, QString("time ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        // Only the rows with timeNow set give the slot the TimeNow flag; the slot's time is 08:00
        // in all of them.
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600, ZQDMeal::MealSlot, zq_flag_if(timeNow, SlotUse::TimeNow));
        ZQDInput* egg = z.input(true, "Egg");
        std::unique_ptr<ZQDInput> none;
        ZQDRecord* r = nullptr;
        // An empty unique_ptr means that the caller has no edited values to hand over. Egg has
        // none of its own either, so the record ends up without a one-off input.
        QCOMPARE(mgr.add_to_slot(date, breakfast->id(), egg->id(), planned, none, r), ZQErrC_ok);
        QVERIFY(r);
        QCOMPARE(seconds(r->time_slot().start()), seconds(expected));
        // Start and end are equal: the record marks a moment, not a span.
        QCOMPARE(seconds(r->time_slot().end()), seconds(expected));
        QCOMPARE(r->meal_id(), breakfast->id());
        QCOMPARE(r->input_id(), egg->id());
        QCOMPARE(r->is_planned(), planned);
        // With no earlier records of this input in the slot, the quantity falls back to 1.
        QCOMPARE(r->quantity(), 1.0);
        QVERIFY(!r->one_off_input());
        QCOMPARE(mgr.find_record(r->id()), r);
        QCOMPARE(qs(r->container_tag()), QString("x"));
    }

    // The second addition raises the first record and keeps the raise.
    void the_same_food_twice_finds_the_first_record()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "twice"));
        ZQCalMgr& mgr = z.mgr();
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600, ZQDMeal::MealSlot, SlotUse::TimeNow);
        ZQDInput* egg = z.input(true, "Egg");
        ZQDInput* toast = z.input(true, "Toast");
        std::unique_ptr<ZQDInput> none;
        ZQDRecord* first = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), breakfast->id(), egg->id(), false, none, first), ZQErrC_ok);
        // Counted after the first addition. Repeating the food must leave this number alone; Toast
        // and Egg on another day then raise it by 2.
        const int records = z.live_records();
        std::unique_ptr<ZQDInput> edited(new ZQDInput(true));
        // The raw pointer is kept to check that the caller's unique_ptr still holds the very same
        // object after the call.
        ZQDInput* handed = edited.get();
        ZQDRecord* second = nullptr;
        // The 18:00 makes no difference. The match is on day, slot and input, so the first record
        // is returned with its quantity raised from 1 to 2.
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9, 18), breakfast->id(), egg->id(), false, edited, second), ZQErrC_ok);
        QCOMPARE(second, first);
        QCOMPARE(first->quantity(), 2.0);
        QCOMPARE(z.live_records(), records);
        // The caller keeps a one-off input the found record did not take.
        QCOMPARE(edited.get(), handed);
        QVERIFY(!first->one_off_input());

        ZQDRecord* other = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), breakfast->id(), toast->id(), false, none, other), ZQErrC_ok);
        QVERIFY(other != first);
        QCOMPARE(other->quantity(), 1.0);
        ZQDRecord* nextDay = nullptr;
        // The same food in the same slot on 8 March gets a record of its own, because the search
        // stays within the given day.
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 8), breakfast->id(), egg->id(), false, none, nextDay), ZQErrC_ok);
        QVERIFY(nextDay != first);
        QCOMPARE(z.live_records(), records + 2);
    }

    void a_new_record_takes_the_quantity_of_its_history()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "history"));
        ZQCalMgr& mgr = z.mgr();
        ZQDMeal* breakfast = z.slot("Breakfast", 8 * 3600);
        ZQDMeal* lunch = z.slot("Lunch", 12 * 3600);
        ZQDInput* egg = z.input(true, "Egg");
        // Three earlier breakfasts of 2 eggs on 5, 6 and 7 March form the history, so the record
        // added on 9 March starts at 2.
        for (int day : {5, 6, 7})
            z.record(egg, at(2024, 3, day, 8), 2, breakfast->id());
        std::unique_ptr<ZQDInput> none;
        ZQDRecord* r = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), breakfast->id(), egg->id(), false, none, r), ZQErrC_ok);
        QCOMPARE(r->quantity(), 2.0);
        // Another slot has a history of its own.
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), lunch->id(), egg->id(), false, none, r), ZQErrC_ok);
        QCOMPARE(r->quantity(), 1.0);
    }

    void an_input_with_own_values_gives_the_record_a_copy()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "own values"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = mgr.target_by_kind(145);
        ZQDMeal* lunch = z.slot("Lunch", 12 * 3600);
        ZQDInput* soup = z.with_amounts(true, {{energy, 800}});
        soup->set_name("Soup");
        // Soup has an amount of its own and edit mode 1. Its record therefore receives a one-off
        // copy although the caller passes none, unlike the plain Egg above.
        soup->set_edit_mode(1);
        std::unique_ptr<ZQDInput> none;
        ZQDRecord* copied = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), lunch->id(), soup->id(), false, none, copied), ZQErrC_ok);
        QVERIFY(copied->one_off_input());
        QCOMPARE(copied->one_off_input()->name(), std::string("Soup"));
        QCOMPARE(copied->one_off_input()->target_amount(energy->id()), 800.0);

        // Values the user edited are the record's, not the stored input's.
        std::unique_ptr<ZQDInput> edited(new ZQDInput(*soup));
        // Changes the caller's copy only. The 650 must win over the 800 still stored in Soup.
        edited->set_target_amount(energy->id(), 650, mgr, false);
        ZQDRecord* kept = nullptr;
        // A different day from the first record is needed here: on 9 March the existing one would
        // be found and the edited input left with the caller.
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 8), lunch->id(), soup->id(), false, edited, kept), ZQErrC_ok);
        // The new record has taken ownership, which leaves the caller's unique_ptr empty.
        QVERIFY(!edited);
        QVERIFY(kept && kept != copied);
        QCOMPARE(kept->one_off_input()->target_amount(energy->id()), 650.0);
    }

    void the_slot_remembers_the_last_update_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<ZQDate>("expected");
        // All three rows add an entry on 9 March. A meal slot is left at the last second of the
        // day before, the end-of-day slot at the last second of 9 March, and the day so far at the
        // start of 9 March.
        QTest::newRow("a meal slot") << "meal" << at(2024, 3, 8, 23, 59, 59);
        QTest::newRow("the end of the day") << "daily" << at(2024, 3, 9, 23, 59, 59);
        QTest::newRow("the day so far") << "day" << at(2024, 3, 9);
    }
    void the_slot_remembers_the_last_update()
    {
        QFETCH(QString, which);
        QFETCH(ZQDate, expected);
        CalTestZuvor z;
        QVERIFY(open(z, "last update " + which));
        ZQCalMgr& mgr = z.mgr();
        // These defaults serve the "day" row, which has no branch below.
        int mealId = mgr.day_meal_id();
        int inputId = mgr.day_input_id();
        if (which == "meal") {
            mealId = z.slot("Lunch", 12 * 3600)->id();
            inputId = z.input(true, "Soup")->id();
        } else if (which == "daily") {
            mealId = mgr.daily_meal_id();
            inputId = mgr.daily_input_id();
        }
        ZQDMeal* meal = mgr.find_meal(mealId);
        // Replaced, not only moved forward.
        meal->set_last_update(at(2024, 3, 10, 11));
        // The last update now stands at 10 March 11:00, later than every expected value, so a slot
        // that only moved forward would fail each row.
        std::unique_ptr<ZQDInput> none;
        ZQDRecord* r = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), mealId, inputId, false, none, r), ZQErrC_ok);
        QCOMPARE(seconds(meal->last_update_date()), seconds(expected));
    }

    void the_day_so_far_moves_into_the_end_of_the_day()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "tracker"));
        ZQCalMgr& mgr = z.mgr();
        // Only the id is kept; amounts are read and set by target id on each input.
        const int steps = tracker_steps(z)->id();
        // A stored value of the day input does not start a new day so far.
        mgr.find_input(mgr.day_input_id())->set_target_amount(steps, 500, mgr, false);
        std::unique_ptr<ZQDInput> none;
        ZQDRecord* sofar = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), mgr.day_meal_id(), mgr.day_input_id(), false, none, sofar),
                 ZQErrC_ok);
        QVERIFY(sofar->one_off_input());
        QCOMPARE(sofar->one_off_input()->target_amount(steps), 0.0);
        sofar->one_off_input()->set_target_amount(steps, 8000, mgr, false);
        const ZQDateSlot day = ZQDateSlot::for_day(at(2024, 3, 9));
        // The day's total is taken before the end-of-day record exists, to be compared with the
        // total afterwards.
        QCOMPARE(mgr.target_total(day, ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, steps), 8000.0);

        ZQDRecord* daily = nullptr;
        // Adding the end-of-day record moves the amount over: it gets the 8000 and the day so far
        // drops to 0. The total stays 8000 + 0; a plain copy would count the steps twice and give
        // 16000.
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 9), mgr.daily_meal_id(), mgr.daily_input_id(), false, none, daily),
                 ZQErrC_ok);
        // The end-of-day record is dated to the last second of its day.
        QCOMPARE(seconds(daily->time_slot().start()), seconds(at(2024, 3, 9, 23, 59, 59)));
        QVERIFY(daily->one_off_input());
        QCOMPARE(daily->one_off_input()->target_amount(steps), 8000.0);
        QCOMPARE(sofar->one_off_input()->target_amount(steps), 0.0);
        QCOMPARE(mgr.target_total(day, ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, steps), 8000.0);
        // Another day's day so far is not touched.
        ZQDRecord* today = nullptr;
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 10), mgr.day_meal_id(), mgr.day_input_id(), false, none, today),
                 ZQErrC_ok);
        today->one_off_input()->set_target_amount(steps, 3000, mgr, false);
        ZQDRecord* before = nullptr;
        // 8 March has no day-so-far record, so nothing is moved and the new record keeps the
        // amount of the stored daily input. The 3000 on 10 March must survive this.
        QCOMPARE(mgr.add_to_slot(at(2024, 3, 8), mgr.daily_meal_id(), mgr.daily_input_id(), false, none, before),
                 ZQErrC_ok);
        QCOMPARE(before->one_off_input()->target_amount(steps),
                 mgr.find_input(mgr.daily_input_id())->target_amount(steps));
        QCOMPARE(today->one_off_input()->target_amount(steps), 3000.0);
    }

    void a_slot_id_must_name_a_meal_slot()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "no slot"));
        ZQDInput* egg = z.input(true, "Egg");
        const int records = z.live_records();
        std::unique_ptr<ZQDInput> edited(new ZQDInput(true));
        // A deliberately non-null value that must never be dereferenced. Finding null afterwards
        // proves that the call resets the result even when it fails.
        ZQDRecord* r = reinterpret_cast<ZQDRecord*>(1);
        int status = ZQErrC_ok;
        // Has to exist before the call, so that the error text raised during it is captured.
        ZQErrorCapture capture;
        // The egg's id is passed as the slot id: an object that exists but is no meal. The failure
        // may arrive as a thrown code or as a returned status, and the check accepts either.
        const int thrown = zq_caught_code([&] { status = z.mgr().add_to_slot(at(2024, 3, 9), egg->id(), egg->id(),
                                                                              false, edited, r); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        // The text contains the asserted expression itself, so renaming the variable in that
        // assertion makes this check fail.
        QVERIFY(capture.text().find("Assertion Failed: meal != nullptr") != std::string::npos);
        QVERIFY(!r);
        // After a failure the edited input still belongs to the caller, and the record count shows
        // that nothing was added.
        QVERIFY(edited);
        QCOMPARE(z.live_records(), records);
    }

    void a_measurement_is_dated_by_its_slot_data()
    {
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<bool>("withSlot");
        QTest::addColumn<ZQDate>("expected");
        // On a past day the slot's 07:00 replaces the 18:20 of the given date. Without a slot for
        // the target, the 18:20 is kept.
        QTest::newRow("yesterday at the slot") << at(2024, 3, 9, 18, 20) << true << at(2024, 3, 9, 7);
        QTest::newRow("yesterday without a slot") << at(2024, 3, 9, 18, 20) << false << at(2024, 3, 9, 18, 20);
        // Today the clock decides, whatever time is passed and even with a slot. Its 12:34:56 is
        // cut to the minute, so 12:34:00 is expected.
        QTest::newRow("today") << at(2024, 3, 10, 6) << true << at(2024, 3, 10, 12, 34);
        // A value cannot be measured ahead of time, so a date after today is brought back to the
        // current minute.
        QTest::newRow("tomorrow") << at(2024, 3, 11) << false << at(2024, 3, 10, 12, 34);
    }
    void a_measurement_is_dated_by_its_slot()
    {
        QFETCH(ZQDate, date);
        QFETCH(bool, withSlot);
        QFETCH(ZQDate, expected);
        CalTestZuvor z;
        QVERIFY(open(z, QString("measure ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        // The slot holds the weight target's id where a meal slot has MealSlot. The call below
        // receives only the target id, so it is through this link that the slot's time is found.
        ZQDMeal* weighIn = withSlot ? z.slot("Weigh-in", 7 * 3600, weight->id()) : nullptr;
        ZQDMeasurement* m = nullptr;
        QCOMPARE(mgr.add_measurement_at_slot(date, weight->id(), 71.5, m), ZQErrC_ok);
        QVERIFY(m);
        QCOMPARE(mgr.find_measurement(m->id()), m);
        QCOMPARE(qs(m->container_tag()), QString("v"));
        QCOMPARE(m->target_id(), weight->id());
        QCOMPARE(m->value(), 71.5);
        QCOMPARE(seconds(m->time_slot().start()), seconds(expected));
        QCOMPARE(seconds(m->time_slot().end()), seconds(expected));
        // Null in the rows without a slot, where there is no last update to compare.
        if (weighIn)
            QCOMPARE(seconds(weighIn->last_update_date()), seconds(expected));
    }

    void a_measurement_moves_its_slot_forward_only()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "measure forward"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDMeal* weighIn = z.slot("Weigh-in", 7 * 3600, weight->id());
        // Later than the 5 March measurement added below. Unlike add_to_slot, which replaces the
        // last update, a measurement must not turn it back.
        weighIn->set_last_update(at(2024, 3, 9, 23, 59, 59));
        ZQDMeasurement* m = nullptr;
        QCOMPARE(mgr.add_measurement_at_slot(at(2024, 3, 5), weight->id(), 70, m), ZQErrC_ok);
        QCOMPARE(seconds(weighIn->last_update_date()), seconds(at(2024, 3, 9, 23, 59, 59)));
    }

    void copies_within_the_zuvor()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "copies"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = mgr.target_by_kind(145);
        ZQDInput* soup = z.with_amounts(true, {{energy, 800}});
        soup->set_name("Soup");
        int id = -1;
        // With nullptr as the second argument the copy lands in the same zuvor, where its new id
        // finds it.
        QCOMPARE(mgr.copy_object(soup->id(), nullptr, id), ZQErrC_ok);
        const ZQDInput* copy = mgr.find_input(id);
        QVERIFY(copy && copy != soup);
        QCOMPARE(copy->name(), std::string("Soup"));
        QCOMPARE(copy->target_amount(energy->id()), 800.0);

        // Quantity 2.5, meal id 7 and the planned mark all differ from what a new record would
        // have, so a field that was not copied shows up below.
        ZQDRecord* r = z.record(soup, at(2024, 3, 9, 12), 2.5, 7, true);
        r->set_one_off_input(*soup);
        QCOMPARE(mgr.copy_object(r->id(), nullptr, id), ZQErrC_ok);
        const ZQDRecord* again = mgr.find_record(id);
        QVERIFY(again && again != r);
        QVERIFY(again->time_slot() == r->time_slot());
        QCOMPARE(again->meal_id(), 7);
        QCOMPARE(again->input_id(), r->input_id());
        QCOMPARE(again->quantity(), 2.5);
        QVERIFY(again->is_planned());
        // The copy owns a separate one-off input. If both records shared one, editing either would
        // change the other.
        QVERIFY(again->one_off_input() && again->one_off_input() != r->one_off_input());
        QCOMPARE(again->one_off_input()->target_amount(energy->id()), 800.0);
        QCOMPARE(qs(again->container_tag()), QString("x"));

        // Targets are not copied, yet the status is still ok. The id is set back to -1 from the
        // record copied before, so a caller has to look at the id and not just the status.
        QCOMPARE(mgr.copy_object(energy->id(), nullptr, id), ZQErrC_ok);
        QCOMPARE(id, -1);
    }

    void the_tracker_categories_data()
    {
        QTest::addColumn<bool>("food");
        QTest::addColumn<bool>("exercise");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("daySoFar");
        // An empty list without exclude stands for every category, so both queries answer true.
        QTest::newRow("every category") << false << true << QStringList() << false << true << true;
        QTest::newRow("daily") << false << true << QStringList{"Daily"} << false << true << false;
        QTest::newRow("day so far") << false << true << QStringList{"Day so far"} << false << false << true;
        // Exclude reverses the list: naming Daily leaves it out, and the day so far remains.
        QTest::newRow("all but daily") << false << true << QStringList{"Daily"} << true << false << true;
        // Both categories are named, but the target does not apply to exercise, so neither query
        // may count it.
        QTest::newRow("foods only") << true << false << QStringList{"Daily", "Day so far"} << false << false
                                    << false;
    }
    void the_tracker_categories()
    {
        QFETCH(bool, food);
        QFETCH(bool, exercise);
        QFETCH(QStringList, categories);
        QFETCH(bool, exclude);
        QFETCH(bool, daily);
        QFETCH(bool, daySoFar);
        CalTestZuvor z;
        QVERIFY(open(z, QString("categories ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        // A new zuvor's targets count neither.
        QVERIFY(!mgr.has_daily_exercise_target() && !mgr.has_day_so_far_exercise_target());
        // Only the sides set in the row are combined, which lets the last row make a target for
        // foods alone.
        ZQDCalTarget* t =
            z.target(130, zq_flag_if(food, ZQCalSide::Food) | zq_flag_if(exercise, ZQCalSide::Exercise), "Time");
        std::vector<std::string> list;
        for (const QString& c : categories)
            list.push_back(c.toStdString());
        t->set_categories(list);
        t->set_exclude(exclude);
        // Both queries are asked straight after the target is changed, without
        // update_input_targets: they depend on the target's own settings, not on entries in the
        // inputs.
        QCOMPARE(mgr.has_daily_exercise_target(), daily);
        QCOMPARE(mgr.has_day_so_far_exercise_target(), daySoFar);
    }
};

QTEST_GUILESS_MAIN(TestCalPlanning)
#include "tst_calplanning.moc"

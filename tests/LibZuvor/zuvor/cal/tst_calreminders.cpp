/*
 * Checks which reminders the calendar manager gives for a fixed moment, and their text, ids,
 * scheme, priority and schedule. A test opens a zuvor under its own name, marks the profile as set
 * up, adds slots, targets and records, and then asks for the list of reminders. The list is
 * searched by exact message or narrowed by scheme: 800 for meal slots, 810 for missing amounts,
 * 820 for targets and 830 for fasting. The clock stands at Sunday noon unless a test moves it, and
 * dates and messages here are worked out from that moment.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {
// Sunday 10 March 2024, noon.
const ZQDate Sunday = at(2024, 3, 10, 12);
// Seconds after midnight, 28800 for 08:00, the same hour at which eat_on() places its records.
const int Breakfast = 8 * 3600;

// Owns the list and with it the items, so a pointer taken from the list is good only while this
// stays alive and is not assigned anew.
typedef std::unique_ptr<ZQPtrArray<ZQNotifyItem>> Reminders;

struct ReminderZuvor : CalTestZuvor {
    // Kept apart from opening, so that a test can look at the reminders before and after the
    // profile counts as set up.
    bool set_up()
    {
        mgr().cal_data().set_set_up(true);
        return true;
    }
    // Each record of the slot at 08:00 of the day of March.
    bool eat_on(ZQDMeal* meal, std::initializer_list<int> days)
    {
        // Each call makes a new food named Toast. Two calls for one slot therefore use different
        // foods, and the gap tests still pass because gaps are looked for by slot.
        ZQDInput* food = input(true, "Toast");
        if (!food)
            return false;
        // Stops at the first record that cannot be made; those stored before it stay.
        for (int d : days)
            if (!record(food, at(2024, 3, d, 8), 1, meal->id()))
                return false;
        return true;
    }
    // The manager hands over a plain pointer, which is owned from here on. Each call builds a new
    // list, so items of two calls must not be mixed.
    Reminders reminders() { return Reminders(mgr().reminders()); }
};

// The texts are copied out, so unlike find() this may be given a temporary list.
QStringList messages(const ZQPtrArray<ZQNotifyItem>& list, int scheme)
{
    QStringList out;
    for (const ZQNotifyItem* n : list)
        if (n->scheme() == scheme)
            out << qs(n->message());
    return out;
}

// Compares the whole text and gives the first match, or null. The pointer leads into the list, so
// the caller has to keep the list in a variable while using it.
const ZQNotifyItem* find(const ZQPtrArray<ZQNotifyItem>& list, const std::string& message)
{
    for (const ZQNotifyItem* n : list)
        if (n->message() == message)
            return n;
    return nullptr;
}

// Puts the five numbers into one text, so that one comparison checks them all and a failure shows
// them together, as in "830,-1,-1 scheme 830 priority 50".
QString ids(const ZQNotifyItem& n)
{
    return QString("%1,%2,%3 scheme %4 priority %5")
        .arg(n.object_id().m_id)
        .arg(n.object_id().m_seq)
        .arg(n.object_id().m_group)
        .arg(n.scheme())
        .arg(n.priority());
}

// The "%F" text of local midnight of a day of March 2024.
std::string march(int day)
{
    // This constructor takes month and day counted from 0, unlike at(): march(3) passes 2 and 2
    // and gives 2024-03-03.
    return ZQDate(2024, 2, day - 1, 0, 0, 0, 0, ZONE_LOCAL).format("%F");
}
} // namespace

// The clock and the locale are held for the whole run, while zuvors are made anew in each test.
class TestCalReminders : public QObject
{
    Q_OBJECT
    CalTestStart m_start;
    // Amounts in messages are written by the locale.
    std::unique_ptr<LocaleScope> m_locale;

    bool open(CalTestZuvor& z, const QByteArray& name) { return m_start.open(z, name); }
    // Adds the data row's name, so that the rows of one test do not share a zuvor. It is of use
    // only in tests that have data rows.
    QByteArray tag(const char* name) { return QByteArray(name) + "_" + QTest::currentDataTag(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_calreminders"));
        // The comma in "1,300 g" comes from this locale; under another one the expected texts of
        // the target test would not match.
        m_locale.reset(new LocaleScope("en_US"));
    }
    void cleanupTestCase()
    {
        m_locale.reset();
        m_start.clock.reset();
    }
    // Runs before each data row too, so the hour set by slot_due_today() does not carry over.
    void init() { m_start.clock->set(Sunday); }
    // The error object is one for the whole process, so what one test leaves in it would be seen
    // by the next.
    void cleanup() { ZQError::instance()->clear(); }

    // Everything that would remind waits until the profile is set up.
    void nothing_before_the_profile_is_set_up()
    {
        ReminderZuvor z;
        QVERIFY(open(z, "setup"));
        ZQDMeal* meal = z.slot("Breakfast", Breakfast, -2, SlotUse::Check);
        QVERIFY(z.eat_on(meal, {1, 2, 4}));
        // Gives a second reason to remind besides the gap on 3 March. Both are in place before the
        // first look, so the count of 0 can come only from the profile flag.
        z.mgr().cal_data().fast().set_do_review(true);
        QCOMPARE(z.reminders()->count(), 0);
        z.set_up();
        Reminders r = z.reminders();
        QVERIFY(r->count() > 0);
        const ZQNotifyItem* fast = find(*r, "You need to review your fasting days.");
        QVERIFY(fast);
        QCOMPARE(ids(*fast), QString("830,-1,-1 scheme 830 priority 50"));
        // A schedule at the end of time means that the reminder names no hour of its own.
        QVERIFY(fast->schedule().is_end_of_time());
    }

    // The first day without a record after a day with one; once filled, the next gap.
    void first_gap_of_a_checked_slot()
    {
        ReminderZuvor z;
        QVERIFY(open(z, "gap"));
        z.set_up();
        ZQDMeal* meal = z.slot("Breakfast", Breakfast, -2, SlotUse::Check);
        QVERIFY(z.eat_on(meal, {1, 2, 4}));
        QCOMPARE(z.mgr().earliest_record_time(meal->id()), at(2024, 3, 1, 8));
        ZQDate gap;
        int mealId = -1;
        // mealId goes in as well as out: -1 asks for all slots, and the id of the slot with the
        // gap comes back. With 1, 2 and 4 March recorded, that is 3 March.
        z.mgr().first_missing_record(gap, mealId);
        QCOMPARE(gap.format("%F"), march(3));
        QCOMPARE(mealId, meal->id());

        Reminders r = z.reminders();
        const std::string message = "Missing record for Breakfast on " + march(3);
        const ZQNotifyItem* n = find(*r, message);
        QVERIFY2(n, qPrintable(messages(*r, 800).join(" | ")));
        QCOMPARE(ids(*n), QString("800,%1,-1 scheme 800 priority 60").arg(meal->id()));
        QVERIFY(n->schedule().is_end_of_time());

        // Now 1 to 4 March are filled and the next gap is the 5th. The assignment below frees the
        // old list, so n must not be used after it.
        QVERIFY(z.eat_on(meal, {3}));
        r = z.reminders();
        QVERIFY(!find(*r, message));
        QVERIFY(find(*r, "Missing record for Breakfast on " + march(5)));
        // Only days before today count: filling up to yesterday leaves no gap.
        QVERIFY(z.eat_on(meal, {5, 6, 7, 8, 9}));
        // mealId still holds the breakfast slot from the first call, so this asks about that slot
        // alone. No gap is told by the end of time.
        z.mgr().first_missing_record(gap, mealId);
        QVERIFY(gap.is_end_of_time());
        QVERIFY(messages(*z.reminders(), 800).filter("Missing record for").isEmpty());
    }

    void gaps_of_slots_that_want_no_record()
    {
        ReminderZuvor z;
        QVERIFY(open(z, "unchecked"));
        z.set_up();
        // Empty flags leave out SlotUse::Check. The days are the same as in the test before, so
        // the missing gap is due to the flags alone.
        ZQDMeal* meal = z.slot("Snack", Breakfast, -2, ZQFlags<SlotUse>());
        QVERIFY(z.eat_on(meal, {1, 2, 4}));
        ZQDate gap;
        int mealId = -1;
        z.mgr().first_missing_record(gap, mealId);
        QVERIFY(gap.is_end_of_time());
        QCOMPARE(mealId, -1);
        QVERIFY(!z.mgr().meal_wants_record(meal->id()));
        // An id that belongs to no slot is answered with false.
        QVERIFY(!z.mgr().meal_wants_record(987654));
        // Asked for another slot only, the checked slot's gap is not looked for.
        ZQDMeal* checked = z.slot("Lunch", 12 * 3600, -2, SlotUse::Check);
        // The records are at 08:00 although the slot is at noon; they count for it by the slot id.
        // With 1 and 3 March recorded the gap is 2 March.
        QVERIFY(z.eat_on(checked, {1, 3}));
        mealId = meal->id();
        z.mgr().first_missing_record(gap, mealId);
        QVERIFY(gap.is_end_of_time());
        QCOMPARE(mealId, meal->id());
        // Back to all slots: Snack is passed over although it has a gap on the same kind of days,
        // and the id of Lunch is returned.
        mealId = -1;
        z.mgr().first_missing_record(gap, mealId);
        QCOMPARE(gap.format("%F"), march(2));
        QCOMPARE(mealId, checked->id());
    }

    // A due "Day so far" slot comes first: its date is today, so no missing-day
    // reminder, and no later slot's gap is looked for.
    void due_day_so_far_slot_hides_the_gap_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("due") << false;
        QTest::newRow("confirmed_within_the_day_period") << true;
    }
    void due_day_so_far_slot_hides_the_gap()
    {
        QFETCH(bool, confirmed);
        ReminderZuvor z;
        QVERIFY(open(z, tag("daysofar")));
        z.set_up();
        // An exercise target with no categories counts "Day so far" too.
        QVERIFY(z.target(180, ZQCalSide::Exercise, "Steps"));
        // This slot is not made by the test; it comes with the zuvor and is found by the id the
        // manager keeps.
        ZQDMeal* daySoFar = z.mgr().find_meal(z.mgr().day_meal_id());
        QVERIFY(daySoFar);
        if (confirmed)
            daySoFar->set_last_update(at(2024, 3, 10, 11, 30));
        ZQDMeal* meal = z.slot("Breakfast", Breakfast, -2, SlotUse::Check);
        QVERIFY(z.eat_on(meal, {1, 2, 4}));
        QVERIFY(z.mgr().meal_wants_record(daySoFar->id()));
        // At noon, a confirmation at 11:30 is half an hour old and the slot is not due; without
        // one it is due.
        QCOMPARE(z.mgr().meal_due(ZQDateSlot::for_day(Sunday), *daySoFar, ZQFlags<ZQMealDue>()), !confirmed);

        ZQDate gap;
        int mealId = -1;
        z.mgr().first_missing_record(gap, mealId);
        Reminders r = z.reminders();
        const QStringList meals = messages(*r, 800);
        // Once the slot is confirmed the search goes on to Breakfast and finds 3 March.
        if (confirmed) {
            QCOMPARE(gap.format("%F"), march(3));
            QVERIFY(meals.contains(qs("Missing record for Breakfast on " + march(3))));
            QVERIFY(!meals.contains("Missing Day so far record today."));
        } else {
            // The gap returned is the start of today, not a past day. That is why the text speaks
            // of today and the priority is 55, where a missing past day has 60.
            QCOMPARE(gap, date_start_of_day(Sunday));
            QCOMPARE(mealId, daySoFar->id());
            QVERIFY(meals.filter("Missing record for").isEmpty());
            const ZQNotifyItem* n = find(*r, "Missing Day so far record today.");
            QVERIFY2(n, qPrintable(meals.join(" | ")));
            QCOMPARE(ids(*n), QString("800,%1,-1 scheme 800 priority 55").arg(daySoFar->id()));
        }
    }

    // A slot at 08:00 with its reminder time; what is said depends on the hour asked.
    void slot_due_today_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("reminder");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("message");
        // Seconds after midnight at which the reminder is scheduled, or -1 where none is expected.
        QTest::addColumn<int>("scheduledAt");
        // 27000 seconds, which is 07:30, half an hour before the slot.
        const int half = 7 * 3600 + 1800;
        QTest::newRow("before_the_reminder") << 7 << 0 << half << false << "Reminder: Record Breakfast." << half;
        // At 10:30 the slot is two and a half hours past, so the record is called missing. At
        // 09:00, in the next row, the reminder has passed but the slot is only one hour old, and
        // nothing is said.
        QTest::newRow("two_hours_after_the_slot") << 10 << 30 << half << false << "Missing Breakfast record today."
                                                  << -1;
        QTest::newRow("after_the_reminder_before_ten") << 9 << 0 << half << false << "" << -1;
        QTest::newRow("recorded_today") << 10 << 30 << half << true << "" << -1;
        QTest::newRow("recorded_before_the_reminder") << 7 << 0 << half << true << "" << -1;
        QTest::newRow("reminder_of_a_whole_day") << 7 << 0 << 86400 << false << "" << -1;
        // 86399 is 23:59:59, the last second that still lies within the day; 86400 and negative
        // values give no reminder.
        QTest::newRow("reminder_just_under_a_day") << 7 << 0 << 86399 << false << "Reminder: Record Breakfast."
                                                   << 86399;
        QTest::newRow("negative_reminder") << 7 << 0 << -60 << false << "" << -1;
    }
    void slot_due_today()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, reminder);
        QFETCH(bool, recorded);
        QFETCH(QString, message);
        QFETCH(int, scheduledAt);
        // Has to come before the zuvor is opened, because loading runs the repair, which works
        // from the current time.
        m_start.clock->set(at(2024, 3, 10, hour, minute));
        ReminderZuvor z;
        QVERIFY(open(z, tag("today")));
        z.set_up();
        // The load's repair marks the whole-day slot checked up to yesterday:
        // confirmed for today, it leaves Breakfast to speak alone.
        z.mgr().find_meal(z.mgr().daily_meal_id())->set_last_update(at(2024, 3, 10));
        ZQDMeal* meal = z.slot("Breakfast", Breakfast, -2, SlotUse::Check);
        // With three arguments the seconds are the second one and the first is days; with one
        // argument, as further down, it is seconds.
        meal->set_reminder(ZQDuration(0, reminder, 0));
        // In the 07:00 row this record at 08:00 still lies ahead of the clock, and it silences the
        // reminder all the same.
        if (recorded)
            QVERIFY(z.eat_on(meal, {10}));
        Reminders r = z.reminders();
        const QStringList said = messages(*r, 800);
        if (message.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
            return;
        }
        // The whole list is compared, so a second meal reminder would fail the test too.
        QCOMPARE(said, QStringList(message));
        const ZQNotifyItem* n = find(*r, message.toStdString());
        QCOMPARE(ids(*n), QString("800,%1,-1 scheme 800 priority 55").arg(meal->id()));
        if (scheduledAt < 0)
            QVERIFY(n->schedule().is_end_of_time());
        else
            QCOMPARE(n->schedule(), at(2024, 3, 10) + ZQDuration(scheduledAt));
    }

    void missing_amounts()
    {
        ReminderZuvor z;
        QVERIFY(open(z, "amounts"));
        z.set_up();
        ZQDCalTarget* protein = z.target(8, ZQCalSide::Food, "Protein");
        ZQDInput* food = z.with_amounts(true, {{protein, 10}});
        std::vector<int> inputs, records;
        z.mgr().inputs_missing_values(inputs, records);
        QVERIFY(std::find(inputs.begin(), inputs.end(), food->id()) == inputs.end());
        // An amount of -1 stands for a missing one. Before this the food has 10 and must not be
        // listed.
        food->set_target_amount(protein->id(), -1, z.mgr(), false);
        z.mgr().inputs_missing_values(inputs, records);
        QVERIFY(std::find(inputs.begin(), inputs.end(), food->id()) != inputs.end());
        QVERIFY(records.empty());
        Reminders r = z.reminders();
        const ZQNotifyItem* n = find(*r, "Missing values for some foods/exercise.");
        QVERIFY(n);
        QCOMPARE(ids(*n), QString("810,-1,-1 scheme 810 priority 40"));
        QVERIFY(!find(*r, "Missing values for one off foods/exercise."));

        // A record's own copy of the food lacks the amount.
        food->set_target_amount(protein->id(), 10, z.mgr(), false);
        // The food has its amount again, so what is reported from here on comes from the record's
        // copy alone.
        ZQDRecord* eaten = z.record(food, at(2024, 3, 9, 8));
        ZQDInput copy(*food);
        copy.set_target_amount(protein->id(), -1, z.mgr(), false);
        eaten->set_one_off_input(copy);
        z.mgr().inputs_missing_values(inputs, records);
        // Records are listed by record id, not by the id of the food.
        QCOMPARE(records, std::vector<int>({eaten->id()}));
        r = z.reminders(); // kept: the item found lives in the list
        n = find(*r, "Missing values for one off foods/exercise.");
        QVERIFY(n);
        QCOMPARE(ids(*n), QString("810,-1,-1 scheme 810 priority 40"));
    }

    // With no meal slot the day's expected figure is the day's maximum.
    void targets_still_short_today_data()
    {
        QTest::addColumn<bool>("exercise");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("categories");
        QTest::addColumn<int>("dismissDays");
        QTest::addColumn<int>("pageDays");
        QTest::addColumn<bool>("goals");
        QTest::addColumn<QString>("message");
        // The minimum of 1800 less the 500 recorded today leaves 1300.
        const QString need = "You need 1,300 g more Protein today.";
        // The expected figure is 1600 here, below the minimum of 1800, so the user is told. In the
        // next row 2000 already covers the minimum and nothing is said.
        QTest::newRow("food_expected_below_the_minimum") << false << 1600.0 << "" << 0 << 0 << true << need;
        QTest::newRow("food_expected_above_the_minimum") << false << 2000.0 << "" << 0 << 0 << true << "";
        // A dismissal holds while its date lies ahead; the row after this has one that has run
        // out, and the message is back.
        QTest::newRow("dismissed_until_tomorrow") << false << 1600.0 << "" << 1 << 0 << true << "";
        QTest::newRow("dismissed_until_yesterday") << false << 1600.0 << "" << -1 << 0 << true << need;
        QTest::newRow("page_on_yesterday") << false << 1600.0 << "" << 0 << -1 << true << "";
        // Tomorrow's own total is what is still short.
        QTest::newRow("page_on_tomorrow") << false << 1600.0 << "" << 0 << 1 << true
                                          << "You need 1,800 g more Protein today.";
        QTest::newRow("goals_off") << false << 1600.0 << "" << 0 << 0 << false << "";
        // Exercise is reported with a maximum of -1, so here the message does not hang on an
        // expected figure.
        QTest::newRow("exercise_short_of_the_minimum") << true << -1.0 << "" << 0 << 0 << true << need;
        QTest::newRow("exercise_counting_only_daily") << true << -1.0 << "Daily" << 0 << 0 << true << "";
        QTest::newRow("exercise_counting_daily_and_day_so_far")
            << true << -1.0 << "Daily,Day so far" << 0 << 0 << true << need;
    }
    void targets_still_short_today()
    {
        QFETCH(bool, exercise);
        QFETCH(double, maximum);
        QFETCH(QString, categories);
        QFETCH(int, dismissDays);
        QFETCH(int, pageDays);
        QFETCH(bool, goals);
        QFETCH(QString, message);
        ReminderZuvor z;
        QVERIFY(open(z, tag("targets")));
        z.set_up();
        z.mgr().cal_data().set_target_goals(goals);
        ZQDCalTarget* t = z.target(8, zq_cal_side(!exercise), "Protein");
        t->set_calculated(false);
        t->set_units(100);
        t->set_minimum(1800);
        t->set_maximum(maximum);
        std::vector<std::string> list;
        for (const QString& c : categories.split(',', Qt::SkipEmptyParts))
            list.push_back(c.toStdString());
        t->set_categories(list);
        if (dismissDays)
            t->set_dismiss(Sunday + ZQDuration(dismissDays, 0, 0));
        ZQDInput* in = z.with_amounts(!exercise, {{t, 500}});
        // The input takes the first of the target's categories, so that its 500 counts. With
        // "Daily,Day so far" it is a Daily input and 1300 is still left.
        in->set_category(list.empty() ? std::string() : list.front());
        QVERIFY(z.record(in, at(2024, 3, 10, 9)));
        // The record stays on 10 March while the page moves. On tomorrow's page nothing is eaten,
        // so the full 1800 is short.
        z.mgr().day_page().set_date(Sunday + ZQDuration(pageDays * 86400));
        if (!exercise && pageDays == 0)
            QCOMPARE(z.mgr().expected_so_far(*t, Sunday), maximum);

        // Narrowed to Protein, so that reminders for other targets do not matter.
        const QStringList said = messages(*z.reminders(), 820).filter("Protein");
        if (message.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
            return;
        }
        QCOMPARE(said, QStringList(message));
        const Reminders r = z.reminders(); // kept: the item found lives in the list
        const ZQNotifyItem* n = find(*r, message.toStdString());
        QCOMPARE(ids(*n), QString("820,-1,-1 scheme 820 priority 20"));
    }
};

// Needs no GUI application object. The moc output is included after the class because Q_OBJECT
// stands in a .cpp file.
QTEST_GUILESS_MAIN(TestCalReminders)
#include "tst_calreminders.moc"

/*
 * Checks which titled set the daily summary puts a task in, in what order, and which score and
 * message go with it. A test builds a SummaryZuvor with its own clock, resource and free hours,
 * then gives entries the priorities, dates or planned hours that matter. It calls build_summary,
 * build_day_plan or add_coming_appointments and compares the EntrySet tree, flattened to text,
 * with the expected lines. Many tests take their rows from a data slot, where a setup word selects
 * the state given to a single entry. Fixtures are built anew for each run, so only the time zone
 * set at the start is shared.
 */
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <cstdlib>
#include <ctime>

using namespace ZQTarvel;

namespace {

// "Title: first, second" per sub-set of the set, then one line per nested level.
QStringList outline(const EntrySet& set, const QString& indent = QString())
{
    // The set passed in adds neither its own title nor its own lines; a result whose lines sit at
    // the top level needs line_titles instead. A sub-set without lines still gives "Title: " with
    // the trailing space, and several expected texts depend on that.
    QStringList out;
    for (int i = 0; i < set.sub_set_count(); ++i) {
        const EntrySet& sub = set.get_sub_set(i);
        QStringList titles;
        for (const EntrySetLine& line : sub.m_entry)
            titles << qs(line.entry().summary());
        out << indent + qs(sub.m_title) + ": " + titles.join(", ");
        out << outline(sub, indent + "  ");
    }
    return out;
}

// Reads only the lines held directly by the set, in their stored order, and does not go down into
// sub-sets.
QStringList line_titles(const EntrySet& set)
{
    QStringList out;
    for (const EntrySetLine& line : set.m_entry)
        out << qs(line.entry().summary());
    return out;
}

// Wednesday 10 June 2026, noon, with four hours of work left today.
struct SummaryZuvor : PlanZuvor {
    // The display is built from the address of the base's zuvor, which exists by then because a
    // base class is constructed before the members.
    ZuvorDisplay display;
    ZQCalendar calendar;
    ZQTestClock clock;

    // The free hours stay on 10 June, 13:00 to 17:00, whatever now is. A test that passes another
    // date therefore runs on a day for which the fixture has added no free time.
    explicit SummaryZuvor(const ZQDate& now = june(10, 12)) : display(&zuvor), clock(now)
    {
        free_time(june(10, 13), june(10, 17));
    }

    // Adds one slot to the resource's "Work" set. Calls add up, so a test that needs different
    // hours has to clear the group first, as the planned case of the day plan does.
    void free_time(const ZQDate& from, const ZQDate& to)
    {
        m_resource->get_date_set_group().add_slot(ZQDateSlot(from, to, false), m_resource->id(), "Work", false);
    }
    // Returns null, without touching the priority, when the entry could not be created, so that
    // callers can check the pointer with QVERIFY.
    ZuvorEntry* open(const std::string& title, double priority)
    {
        ZuvorEntry* e = entry(title);
        if (e)
            set_priority(e, priority);
        return e;
    }
    // Records a prediction that has dates but no sessions, as the date set passed is empty. The
    // planned start fills two of the arguments. A default ZQDate means that the date is not given:
    // "must start tomorrow" passes one for the planned start and sets only mustStart.
    static void plan_start(ZuvorEntry& e, const ZQDate& plannedStart, const ZQDate& mustStart = ZQDate())
    {
        e.get_plan().add_prediction(plannedStart, mustStart, ZQDateSet(), plannedStart, -1, ZQDate(), -1,
                                    ZQDuration());
    }
    // Asks for the summary of the fixture's own resource. The return value is the error code, 0
    // for success, while the set, the score and the message come back through the references.
    int summary(EntrySet& result, double& score, std::string& message, bool project = false)
    {
        return ZQDSummaryPage().build_summary(zuvor, display, m_resource->id(), calendar, result, score, message,
                                              project);
    }
};

} // namespace

// Qt Test runs initTestCase first and then the other private slots. A slot named like a test plus
// "_data" is not a test itself: it fills the table, and the test runs once per row. QFETCH looks
// columns up by name and type, so both halves of a pair have to change together.
class TestDailySummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The C library may go on using the old zone until tzset is called, so setting TZ is not
        // enough. With UTC the day boundaries and the hours in the expected texts do not depend on
        // the machine.
        qputenv("TZ", "UTC");
        tzset();
    }

    // The limits for the message are exclusive: 400 is still urgent and 401 is overdue, 300 is
    // behind plan and 301 is urgent. Only the highest group is named, so 500 with 350 reads "an
    // overdue task" and does not mention the urgent one.
    void score_and_message_by_priority_data()
    {
        QTest::addColumn<QList<double>>("priorities");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // Four hours are the fixture's 13:00 to 17:00, seen from noon. The empty row and the row
        // with 150 expect the sentence without hours although their free time is the same, so this
        // part of the text depends on the priorities as well.
        const QString left = "  04:00:00 work hours left today.";
        QTest::newRow("no open work") << QList<double>() << "Well done... Everything under control for today!" + QString("  No work hours left today.") << 100.0 << 100.0;
        // Where lowest equals highest the score has to match exactly; the other rows only fix the
        // band it must fall in.
        QTest::newRow("priority 400 counts as urgent") << QList<double>({400}) << "You have an urgent task." + left << 20.0 << 20.0;
        QTest::newRow("priority 300 counts as behind plan") << QList<double>({300}) << "You are 1 tasks behind your plan." + left << 30.0 << 30.0;
        QTest::newRow("two overdue tasks") << QList<double>({450, 401}) << "You have 2 overdue tasks." + left << 0.0 << 10.0;
        QTest::newRow("one overdue task") << QList<double>({500, 350}) << "You have an overdue task." + left << 0.0 << 10.0;
        QTest::newRow("two urgent tasks") << QList<double>({301, 399}) << "You have 2 urgent tasks." + left << 10.0 << 20.0;
        QTest::newRow("delayed") << QList<double>({150}) << "Some delayed tasks...  No work hours left today." << 30.0 << 50.0;
    }
    void score_and_message_by_priority()
    {
        QFETCH(QList<double>, priorities);
        QFETCH(QString, message);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        SummaryZuvor z;
        for (int i = 0; i < priorities.size(); ++i)
            QVERIFY(z.open("Task " + std::to_string(i), priorities[i]));
        EntrySet result;
        // Starts below the lowest bound of every row, so a score that was never written fails the
        // range check.
        double score = -1;
        std::string text;
        QCOMPARE(z.summary(result, score, text), 0);
        QCOMPARE(qs(text), message);
        QVERIFY2(score >= lowest && score <= highest, qPrintable(QString::number(score)));
        // Without open work no titled set may appear, not even an empty one.
        if (priorities.isEmpty())
            QCOMPARE(result.sub_set_count(), 0);
    }

    // The list draws its line elsewhere than the message: 400 belongs to the overdue group here,
    // while the message for a lone 400 calls it urgent. The tasks are created from the lowest
    // priority up, so the expected order cannot be the order of creation.
    void priority_400_is_listed_as_overdue()
    {
        SummaryZuvor z;
        QVERIFY(z.open("Urgent", 350));
        QVERIFY(z.open("Edge", 400));
        QVERIFY(z.open("Late", 450));
        EntrySet result;
        double score = 0;
        std::string text;
        QCOMPARE(z.summary(result, score, text), 0);
        // The overdue list (400 or more) comes before the urgent one.
        QCOMPARE(outline(result), QStringList({"Complete these today...: Late, Edge, Urgent"}));
    }

    // The item has priority 0 or none set, so dates, state and owner decide where it goes. An
    // empty expected list means that it shows up in no set at all.
    void routing_into_the_sets_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("appointment this afternoon") << "appointment" << QStringList({"Complete these today...: Item"});
        QTest::newRow("planned this afternoon") << "planned today" << QStringList({"Complete these today...: Item"});
        QTest::newRow("must start tomorrow") << "must start tomorrow" << QStringList({"Tasks for tomorrow...: Item"});
        // A start before 1970 is expected in the same list as one next month, not among today's
        // tasks.
        QTest::newRow("planned start before 1970") << "planned 1960" << QStringList({"Once you are under control...: Item"});
        QTest::newRow("planned start next month") << "planned next month" << QStringList({"Once you are under control...: Item"});
        QTest::newRow("waiting, no dates") << "waiting" << QStringList();
        QTest::newRow("waiting, planned start today") << "waiting today" << QStringList({"Complete these today...: Item"});
        QTest::newRow("complete") << "complete" << QStringList();
        QTest::newRow("another person's") << "other person" << QStringList();
    }
    void routing_into_the_sets()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, expected);
        SummaryZuvor z;
        ZuvorEntry* e = setup == "appointment" ? z.appointment("Item", june(10, 15), june(10, 16)) : z.open("Item", 0);
        QVERIFY(e);
        e->set_calc_entry_type(setup == "appointment" ? 'A' : 'T');
        // This is time already planned for the person, 14:00 to 15:00 today, and not a prediction
        // as in the cases that use plan_start.
        if (setup == "planned today")
            e->get_plan().edit_planned().insert(ZQDateSlot(june(10, 14), june(10, 15), false), z.m_resource->id());
        if (setup == "must start tomorrow")
            SummaryZuvor::plan_start(*e, ZQDate(), june(11, 10));
        // Month and day count from zero in this constructor, so the date is 1 January 1960, 09:00.
        if (setup == "planned 1960")
            SummaryZuvor::plan_start(*e, ZQDate(1960, 0, 0, 9, 0, 0, 0, 0));
        // Ten days after 30 June, 09:00, is 10 July.
        if (setup == "planned next month")
            SummaryZuvor::plan_start(*e, june(30, 9) + ZQDuration(10, 0, 0));
        // Covers both waiting rows. A calculated start on 20 June, ten days after the clock, keeps
        // the item out of the summary. The "waiting today" row then adds a planned start at 15:00
        // today, which brings it back into today's list.
        if (setup.startsWith("waiting"))
            e->start_pair().calc = june(20);
        if (setup == "waiting today")
            SummaryZuvor::plan_start(*e, june(10, 15));
        if (setup == "complete")
            e->duration_pair().orig.set_percent(100.0);
        // The summary is asked for the fixture's own resource, so an item that belongs to a second
        // one has to disappear.
        if (setup == "other person")
            e->person_pair().calc = z.add_resource()->id();
        EntrySet result;
        double score = 0;
        std::string text;
        QCOMPARE(z.summary(result, score, text), 0);
        QCOMPARE(outline(result), expected);
    }

    // Due days make the second row easy to follow: Hot 9, Meeting 10, Hotter 11, Late 12, Started
    // 13, Soon 20. The other two rows put Meeting first although the test gives it no priority.
    void todays_order_by_the_sort_setting_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by application") << 0 << "Meeting, Late, Hotter, Hot, Soon, Started";
        QTest::newRow("by due date") << 2 << "Hot, Meeting, Hotter, Late, Started, Soon";
        QTest::newRow("by priority") << 5 << "Meeting, Late, Hotter, Hot, Started, Soon";
    }
    void todays_order_by_the_sort_setting()
    {
        QFETCH(int, order);
        QFETCH(QString, expected);
        SummaryZuvor z;
        z.zuvor.get_settings().set_summary_sort_order(order);
        ZuvorEntry* meeting = z.appointment("Meeting", june(10, 15), june(10, 16));
        QVERIFY(meeting);
        meeting->set_calc_entry_type(ZQKindEvent);
        meeting->due_pair().calc = june(10, 16);
        // Priorities and due days run in different orders on purpose of the comparison: Late has
        // the highest priority but only the fourth earliest due date, so sorting by the wrong key
        // changes the result.
        const struct {
            const char* title;
            double priority;
            int dueDay;
        } tasks[] = {{"Late", 410, 12}, {"Hot", 350, 9}, {"Hotter", 380, 11}, {"Soon", 10, 20}, {"Started", 5, 13}};
        for (const auto& t : tasks) {
            ZuvorEntry* e = z.open(t.title, t.priority);
            QVERIFY(e);
            e->due_pair().calc = june(t.dueDay, 17);
        }
        // Root entries count from zero in order of creation, with Meeting at 0, so index 4 is Soon
        // and index 5 is Started. Adding or moving an entry above shifts both. Soon gets half an
        // hour planned from 12:30, and Started a planned start at 09:00, three hours before the
        // clock.
        z.zuvor.find_entry(z.zuvor.get_root_entry(4)->id())
            ->get_plan()
            .edit_planned()
            .insert(ZQDateSlot(june(10, 12, 30), june(10, 13), false), z.m_resource->id());
        SummaryZuvor::plan_start(*z.zuvor.get_root_entry(5), june(10, 9));
        EntrySet result;
        double score = 0;
        std::string text;
        QCOMPARE(z.summary(result, score, text), 0);
        // All six entries have to share today's set; otherwise the order checked next would cover
        // only some of them.
        QCOMPARE(result.sub_set_count(), 1);
        QCOMPARE(line_titles(result.get_sub_set(0)).join(", "), expected);
    }

    // One entry goes into each of the four sets, so each title is checked once. The name appears
    // in them with the feature for several people switched on and a user name set.
    void titles_name_the_person_when_several_share_the_zuvor()
    {
        SummaryZuvor z;
        z.m_resource->set_user_name("ann");
        z.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        QVERIFY(z.open("Now", 350));
        SummaryZuvor::plan_start(*z.open("Tomorrow", 0), june(11, 9));
        SummaryZuvor::plan_start(*z.open("Friday", 0), june(12, 9));
        QVERIFY(z.open("Some day", 0));
        EntrySet result;
        double score = 0;
        std::string text;
        QCOMPARE(z.summary(result, score, text), 0);
        QCOMPARE(outline(result), QStringList({"Today for ann: Now", "ann Tomorrow: Tomorrow",
                                               "ann for this week: Friday", "ann Future Work: Some day"}));
    }

    // Soon always lies two days after the clock. Two days before the end it falls on the week's
    // last day and the title says this week. One day before, it falls just past the end, so the
    // title changes to next week and the second task joins the same set. The double space belongs
    // to the expected title.
    void week_title_near_the_weeks_end_data()
    {
        QTest::addColumn<int>("daysBeforeEnd");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two days before") << 2 << QStringList({"Tasks  for this week: Soon", "Once you are under control...: Next week"});
        QTest::newRow("the day before") << 1 << QStringList({"Tasks  for next week: Next week, Soon"});
        QTest::newRow("the last day") << 0 << QStringList({"Tasks  for next week: Next week, Soon"});
    }
    void week_title_near_the_weeks_end()
    {
        QFETCH(int, daysBeforeEnd);
        QFETCH(QStringList, expected);
        // Noon of a day counted back from the end of the locale's week.
        const ZQDate weekEnd = date_end_of_week(june(17, 12));
        const ZQDate now = date_start_of_day(weekEnd) + ZQDuration(12 * 3600) - ZQDuration(daysBeforeEnd, 0, 0);
        SummaryZuvor z(now);
        ZuvorEntry* soon = z.open("Soon", 0);
        // The higher priority, 10 against 0, puts this task ahead of Soon once both are in one
        // set.
        ZuvorEntry* next = z.open("Next week", 10);
        QVERIFY(soon && next);
        SummaryZuvor::plan_start(*soon, now + ZQDuration(2, 0, 0));
        SummaryZuvor::plan_start(*next, weekEnd + ZQDuration(4, 0, 0));
        EntrySet result;
        double score = 0;
        std::string text;
        QCOMPARE(z.summary(result, score, text), 0);
        QCOMPARE(outline(result), expected);
    }

    // Five is a level to fill up to, not a limit: three tasks for today are joined by two future
    // ones, while six for today all stay and nothing is added.
    void project_mode_fills_up_to_five_lines_data()
    {
        QTest::addColumn<int>("today");
        QTest::addColumn<int>("lines");
        QTest::newRow("three today") << 3 << 5;
        QTest::newRow("six today") << 6 << 6;
    }
    void project_mode_fills_up_to_five_lines()
    {
        QFETCH(int, today);
        QFETCH(int, lines);
        SummaryZuvor z;
        for (int i = 0; i < today; ++i)
            QVERIFY(z.open("Today " + std::to_string(i), 350 + i));
        // Priorities fall from 50 to 41, so Future 0 and Future 1 are the ones to be picked. Ten
        // candidates make sure that the filling stops at five lines and not for lack of tasks.
        for (int i = 0; i < 10; ++i)
            QVERIFY(z.open("Future " + std::to_string(i), 50 - i));
        EntrySet result;
        double score = 0;
        std::string text;
        QCOMPARE(z.summary(result, score, text, true), 0);
        QCOMPARE(result.line_count(), lines);
        // In this mode the title and the lines sit on the result itself, without sub-sets, which
        // is why line_titles is used here.
        QCOMPARE(result.sub_set_count(), 0);
        QCOMPARE(qs(result.m_title), QString("Complete these today..."));
        // Skips today's lines and compares the rest. With three today, two future names remain;
        // with six, both sides are empty.
        QCOMPARE(line_titles(result).mid(today).join(","),
                 QStringList({"Future 0", "Future 1"}).mid(0, lines - today).join(","));
        QCOMPARE(qs(text), QString("00:00 to complete today.  04:00:00 work hours left today."));
    }

    // Only one of three calendar entries may come through. The second has an id that matches no
    // entry in the zuvor, and the third names the dentist's entry but has type 'T' instead of 'A'.
    void coming_appointments_by_day()
    {
        SummaryZuvor z;
        ZuvorEntry* dentist = z.appointment("Dentist", june(12, 9), june(12, 10));
        ZuvorEntry* gone = z.appointment("Gone", june(12, 11), june(12, 12));
        QVERIFY(dentist && gone);
        const int goneId = gone->id();
        z.calendar.add_entry(new ZQCalendarEntry(ZQId(dentist->id(), -1, -1), 'A', 0, "", "Dentist", "",
                                                 ZQDateSlot(june(12, 9), june(12, 10), false)));
        z.calendar.add_entry(new ZQCalendarEntry(ZQId(goneId + 1000, -1, -1), 'A', 0, "", "Gone", "",
                                                 ZQDateSlot(june(12, 11), june(12, 12), false)));
        z.calendar.add_entry(new ZQCalendarEntry(ZQId(dentist->id(), -1, -1), 'T', 0, "", "Not an appointment", "",
                                                 ZQDateSlot(june(13, 9), june(13, 10), false)));
        QCOMPARE(z.calendar.sort(), 0);
        EntrySet result;
        QCOMPARE(ZQDSummaryPage().add_coming_appointments(z.zuvor, z.calendar, result), 0);
        // The title is built with the same format as the day heading, for example "Fri Jun 12"
        // with English names.
        QCOMPARE(outline(result), QStringList({qs(june(12).format("%a %b %d")) + ": Dentist"}));
    }

    // The work time set has no lines of its own; the item sits one level below, under a title that
    // tells why it is there. With no entries at all, one empty appointments set is still expected.
    void day_plan_sub_sets_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << "" << QStringList({"Appointments: "});
        QTest::newRow("daily repeat due today")
            << "daily" << QStringList({"Work time (04:00:00 available): ", "  Repeating for Work time: Item"});
        QTest::newRow("weekly repeat due today")
            << "weekly" << QStringList({"Work time (04:00:00 available): ", "  Due for Work time: Item"});
        QTest::newRow("planned today")
            << "planned" << QStringList({"Work time (04:00:00 available): ", "  Planned for Work time: Item"});
        QTest::newRow("predicted today")
            << "predicted" << QStringList({"Work time (04:00:00 available): ", "  Scheduled for Work time: Item"});
        QTest::newRow("predicted, planned start later")
            << "suggested" << QStringList({"Work time (04:00:00 available): ", "  Suggested for Work time: Item"});
        QTest::newRow("due next week") << "future" << QStringList({"Future tasks: Item"});
        QTest::newRow("appointment") << "appointment" << QStringList({"Appointments: Item"});
    }
    void day_plan_sub_sets()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, expected);
        SummaryZuvor z;
        const int me = z.m_resource->id();
        if (!setup.isEmpty()) {
            ZuvorEntry* e = setup == "appointment" ? z.appointment("Item", june(10, 15), june(10, 16))
                                                   : z.task("Item", 1, june(10, 9), june(10, 17));
            QVERIFY(e);
            e->set_calc_entry_type(setup == "appointment" ? 'A' : 'T');
            // The three cases joined by "or" are due a week later, on 17 June. A predicted item
            // thus appears in today's plan because of its session and not because of its due date.
            e->due_pair().calc = setup == "future" || setup == "predicted" || setup == "suggested" ? june(17, 17)
                                                                                                     : june(10, 17);
            // Builds the repeat's slots for 10 to 30 June. Both rules run at interval 1 and differ
            // only in the unit, which decides between the "Repeating" and the "Due" title.
            if (setup == "daily" || setup == "weekly") {
                ZQDateRepeat& rule = e->get_repeat_rule();
                rule.set_type(setup == "daily" ? ZQDateRepeat::Days : ZQDateRepeat::Weeks);
                rule.set_interval(1);
                QCOMPARE(rule.build_slots(true, e->get_repeat().instance_slot(), e,
                                          ZQDateSlot(june(10), june(30), false), 5),
                         0);
            }
            if (setup == "planned") {
                // The planning pass took the planned hour out of the free time; it counts as available.
                e->get_plan().edit_planned().insert(ZQDateSlot(june(10, 14), june(10, 15), false), me);
                // Free time becomes 13:00 to 14:00 and 15:00 to 17:00, three hours. With the
                // planned hour from 14:00 the title still has to show 04:00:00.
                z.m_resource->get_date_set_group().clear();
                z.free_time(june(10, 13), june(10, 14));
                z.free_time(june(10, 15), june(10, 17));
            }
            // Both cases have the same session today, 14:00 to 15:00. Only the planned start
            // differs: today gives "Scheduled", 12 June gives "Suggested".
            if (setup == "predicted" || setup == "suggested") {
                ZQDateSet sessions;
                sessions.insert(ZQDateSlot(june(10, 14), june(10, 15), false), me);
                const ZQDate plannedStart = setup == "suggested" ? june(12, 9) : june(10, 14);
                e->get_plan().add_prediction(plannedStart, ZQDate(), sessions, plannedStart, -1, ZQDate(), -1,
                                             ZQDuration());
            }
        }
        EntrySet result;
        QCOMPARE(ZQDSummaryPage().build_day_plan(z.zuvor, z.display, me, ZQDateSlot::for_day(june(10, 12)), result), 0);
        QCOMPARE(outline(result), expected);
    }

    // An id without a resource is no error: the call returns 0 and leaves the result as it was,
    // including a title set beforehand.
    void day_plan_of_someone_without_a_resource()
    {
        SummaryZuvor z;
        EntrySet result;
        result.m_title = "Untouched";
        QCOMPARE(ZQDSummaryPage().build_day_plan(z.zuvor, z.display, 9999, ZQDateSlot::for_day(june(10)), result), 0);
        QCOMPARE(result.sub_set_count(), 0);
        QCOMPARE(qs(result.m_title), QString("Untouched"));
    }
};

// Runs without a window system. The class with Q_OBJECT is defined in this source file, so its moc
// output has to be included here for the program to link.
QTEST_GUILESS_MAIN(TestDailySummary)
#include "tst_dailysummary.moc"

/*
 * Pins down how an EntryPlan treats its two sets of sessions: planned ones, which are stored with
 * the entry, and predicted ones, which add_prediction() collects and a change to the planned set
 * discards. Each test builds entries, fills the plan through edit_planned() and add_prediction(),
 * makes one call and compares the sets as short strings. Times are day offsets and hours around a
 * clock held at noon of day 0, so the expected offsets are fixed numbers. Order matters in the
 * set-up: planned sessions go in before predictions, because edit_planned() drops the predictions.
 * Tests of the modification stamp first write the marker "elsewhere" and then look whether it was
 * replaced.
 */
#include "tests/AppVEDariruZozod/zuvor/AspectTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Zero point of the offsets printed by describe(): 13:00 on day 0 is 60, and 09:00 on day 1 is 21
// hours later, so 1260. It has to agree with the clock set in init(), or the expected strings and
// the code's idea of now drift apart.
const ZQDate kNow = march5(0, 12);

ZQDateSlot slot(const ZQDate& start, int minutes)
{
    return ZQDateSlot(start, start + ZQDuration(minutes * 60), false);
}

// Converts to whole seconds, cutting any fraction: 0.5 becomes 1800.
ZQDuration hours(double h)
{
    return ZQDuration(static_cast<int>(h * 3600));
}

// The int of each pair becomes the tag of the session, which the plan's methods compare with a
// resource number. The order of the list does not matter to describe(), which prints in the order
// of the set.
ZQDateSet sessions(std::initializer_list<std::pair<ZQDateSlot, int>> list)
{
    ZQDateSet set;
    for (const auto& s : list)
        set.insert(s.first, s.second);
    return set;
}

// "start+minutes/tag" per session, in set order.
std::string describe(const ZQDateSet& set)
{
    std::string out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        if (!out.empty())
            out += " ";
        // A start before kNow gives a negative offset. The divisions are whole-number ones, so a
        // difference of less than a minute would not show in a comparison.
        out += std::to_string((e->start() - kNow).total_seconds() / 60) + "+" +
               std::to_string((e->end() - e->start()).total_seconds() / 60) + "/" + std::to_string(e->tag());
    }
    return out;
}

// Fills both the entered and the calculated duration, as some tests work on entries for which no
// calculation is run. The third argument is a percentage and not hours: 4 hours at 50 leave 2
// hours to do.
void set_work(ZuvorEntry& e, double totalHours, double percentDone)
{
    e.duration_pair().orig.set_duration(hours(totalHours));
    e.duration_pair().orig.set_percent(percentDone);
    e.duration_pair().calc = e.duration_pair().orig;
}

} // namespace

// QtTest runs every private slot without arguments as a test; a slot whose name ends in _data
// supplies the rows for the slot of the same name without the ending.
class TestEntryPlan : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    // Runs before each test and before each row of a table, so every row starts with a new clock
    // at noon and none sees the time left by another.
    void init() { m_clock.emplace(march5_noon()); }
    // Called by QtTest after a failed check too, so the test clock does not outlive the row that
    // set it.
    void cleanup() { m_clock.reset(); }

    // Writes an entry once with predictions only and once with a planned session, then reads both
    // texts back. Predictions can be calculated again, so neither they nor their dates are
    // expected in the text.
    void stored_form_holds_planned_sessions_only()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->get_plan().add_prediction(march5(0, 13), march5(0, 14), sessions({{slot(march5(0, 13), 60), 2}}),
                                     march5(0, 13), 7, march5(1, 9), 7, hours(1));
        // Kept for the end of the test, where the same text is read into an entry that already
        // holds a session.
        const std::string plain = stored_text(*e);
        QVERIFY(plain.find("@pl") == std::string::npos);

        e->get_plan().edit_planned().insert(slot(march5(1, 9), 90), 3);
        const std::string text = stored_text(*e);
        QVERIFY(text.find("\n@pl") != std::string::npos);

        ZuvorEntry back;
        QCOMPARE(zq_read_object_text(text, back, 15), 0);
        EntryPlan& plan = back.get_plan();
        // Start, length and tag all survive: 09:00 tomorrow is 1260 minutes after noon today, for
        // 90 minutes, with tag 3.
        QCOMPARE(describe(plan.get_planned()), std::string("1260+90/3"));
        QCOMPARE(plan.get_predicted().count(), 0);
        QVERIFY(plan.is_planned());
        QVERIFY(!plan.has_predictions());
        // The end of time is the value for "no date" here, so the start and due fields must come
        // back with it and not with the dates given to add_prediction() above.
        QVERIFY(plan.get_planned_start().is_end_of_time());
        QVERIFY(plan.get_must_start().is_end_of_time());
        QVERIFY(plan.get_pred_start().orig.is_end_of_time());
        QVERIFY(plan.get_pred_due().orig.is_end_of_time());

        // A block without "pl" leaves no session of what was held before.
        ZuvorEntry again;
        // Gives the entry something to lose; on an empty entry the final count of 0 would prove
        // nothing about reading.
        again.get_plan().edit_planned().insert(slot(march5(2, 9), 30), 1);
        QCOMPARE(zq_read_object_text(plain, again, 15), 0);
        QCOMPARE(again.get_plan().get_planned().count(), 0);
    }

    void predictions_of_two_requests_accumulate()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Weekly");
        // Has to come before the first add_prediction(), since asking for the editable set clears
        // what is predicted. Its half hour shows up again in the total below.
        e->get_plan().edit_planned().insert(slot(march5(0, 8), 30), 1);
        EntryPlan& plan = e->get_plan();
        // First occurrence: due tomorrow 10:00, allocation ends 11:00 (an overrun).
        plan.add_prediction(march5(0, 14), march5(0, 15), sessions({{slot(march5(1, 9), 120), 1}}), march5(1, 9), 11,
                            march5(1, 10), 11, hours(1));
        // Second occurrence: earlier dates in every field except the due date, ends before its due.
        plan.add_prediction(march5(0, 13), march5(0, 14), sessions({{slot(march5(0, 16), 60), 1}}), march5(0, 16), 12,
                            march5(8, 10), 12, hours(0.5));
        // Each field keeps its own earliest candidate, whichever request brought it. The starts
        // come from the second request, while the due date stays with the first, as day 1 is
        // before day 8.
        QCOMPARE(plan.get_must_start(), march5(0, 14));
        QCOMPARE(plan.get_planned_start(), march5(0, 13));
        QCOMPARE(plan.get_pred_start().orig, march5(0, 16));
        // The id travels with the date it belongs to, so start and due may name different entries:
        // 12 for the start, 11 for the due date.
        QCOMPARE(plan.get_pred_start().id, 12);
        QCOMPARE(plan.get_pred_due().orig, march5(1, 10));
        QCOMPARE(plan.get_pred_due().id, 11);
        QCOMPARE(describe(plan.get_predicted()), std::string("240+60/1 1260+120/1"));
        QCOMPARE(plan.get_pre_time(), hours(0.5));
        // Only the first request overruns: its session runs from 09:00 to 11:00 on day 1 and is
        // due at 10:00. The second ends at 17:00 today, well before day 8, and adds no date.
        QCOMPARE(plan.get_problem_dates(), std::vector<ZQDate>{march5(1, 10)});
        // Planned and predicted time together: 0.5 h planned, then 2 h and 1 h predicted.
        QCOMPARE(plan.get_total_plan(), hours(3.5));
        QVERIFY(plan.has_predictions());

        // Clearing keeps the planned sessions and the sources.
        plan.clear_prediction();
        QCOMPARE(plan.get_predicted().count(), 0);
        QVERIFY(plan.get_must_start().is_end_of_time());
        QVERIFY(plan.get_pred_due().orig.is_end_of_time());
        // Clearing resets the date but leaves the id of its source in place, so an id alone does
        // not tell that a prediction exists.
        QCOMPARE(plan.get_pred_due().id, 11);
        QCOMPARE(plan.get_planned().count(), 1);
        QVERIFY(plan.get_problem_dates().empty());
        QVERIFY(!plan.has_predictions());
    }

    void end_of_time_candidates_leave_the_starts()
    {
        EntryPlan plan;
        plan.add_prediction(march5(0, 13), march5(0, 14), ZQDateSet(), march5(0, 13), 1, ZQDate::END_OF_TIME, 1,
                            hours(0));
        // A request without dates must not displace the ones already held. As the end of time is
        // later than any real date, both starts stay with the first request, and so does its id 1.
        plan.add_prediction(ZQDate::END_OF_TIME, ZQDate::END_OF_TIME, ZQDateSet(), ZQDate::END_OF_TIME, 2,
                            ZQDate::END_OF_TIME, 2, hours(0));
        QCOMPARE(plan.get_planned_start(), march5(0, 13));
        QCOMPARE(plan.get_must_start(), march5(0, 14));
        QCOMPARE(plan.get_pred_start().id, 1);
        // No valid due date: nothing to overrun.
        QVERIFY(plan.get_problem_dates().empty());
    }

    // The live plan takes over everything predicted on the copy, that is sessions, clashes,
    // problem dates, sources and pre time, but keeps its own planned sessions and its overdue
    // mark.
    void take_prediction_from_another_plan()
    {
        EntryDb db;
        ZuvorEntry* live = db.add("Live");
        ZuvorEntry* copy = db.add("Copy");
        live->get_plan().edit_planned().insert(slot(march5(1, 8), 60), 1);
        live->get_plan().set_likely_overdue(true);
        // Two hours from 13:00 with a due date of 14:00 make an overrun, so there is a problem
        // date to carry over as well.
        copy->get_plan().add_prediction(march5(0, 13), march5(0, 14), sessions({{slot(march5(0, 13), 120), 1}}),
                                        march5(0, 13), 5, march5(0, 14), 6, hours(2));
        copy->get_plan().add_clash("Dentist");

        live->get_plan().take_prediction(&copy->get_plan());
        const EntryPlan& plan = live->get_plan();
        QCOMPARE(describe(plan.get_predicted()), std::string("60+120/1"));
        QCOMPARE(plan.get_clashes(), std::vector<std::string>{"Dentist"});
        QCOMPARE(plan.get_pred_due().id, 6);
        QCOMPARE(plan.get_problem_dates(), std::vector<ZQDate>{march5(0, 14)});
        QCOMPARE(plan.get_pre_time(), hours(2));
        // The total is worked out again for the receiving plan: its own planned hour plus the two
        // predicted hours it took.
        QCOMPARE(plan.get_total_plan(), hours(3));
        QCOMPARE(describe(plan.get_planned()), std::string("1200+60/1"));
        QVERIFY(plan.is_likely_overdue());
        QVERIFY(plan.has_predictions());
    }

    void take_prediction_without_counterpart_keeps_predictions()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        EntryPlan& plan = e->get_plan();
        plan.edit_planned().insert(slot(march5(2, 9), 30), 1);
        // Nothing predicted yet: the plan still counts as having taken its predictions.
        plan.take_prediction(nullptr);
        QVERIFY(plan.has_predictions());
        QCOMPARE(plan.get_total_plan(), hours(0.5));

        plan.add_prediction(march5(0, 13), march5(0, 14), sessions({{slot(march5(0, 13), 60), 1}}), march5(0, 13), 5,
                            march5(1, 9), 5, hours(0));
        // A copy by value, so the comparison after the call is with the old contents and not with
        // the same set.
        const ZQDateSet before = plan.get_predicted();
        plan.take_prediction(nullptr);
        QVERIFY(plan.get_predicted() == before);
        QCOMPARE(plan.get_predicted().count(), 1);
        // Half an hour planned and one hour predicted; the null argument removes neither.
        QCOMPARE(plan.get_total_plan(), hours(1.5));
        QCOMPARE(plan.get_must_start(), march5(0, 14));
        QCOMPARE(plan.get_pred_start().id, 5);
    }

    void editing_planned_sessions_stamps_and_replans()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->get_plan().add_prediction(march5(0, 13), march5(0, 14), sessions({{slot(march5(0, 13), 60), 1}}),
                                     march5(0, 13), 5, march5(1, 9), 5, hours(0));
        // Overwrites any stamp left by the set-up, so the file name found afterwards can only come
        // from edit_planned().
        e->mark_modified("elsewhere", true);
        e->get_plan().edit_planned().insert(slot(march5(1, 9), 30), 1);
        QVERIFY(e->modify_location().find("EntryPlan.cpp") != std::string::npos);
        QCOMPARE(e->get_plan().get_predicted().count(), 0);
        QVERIFY(!e->get_plan().has_predictions());
    }

    // The sub-item id combines the index of a session in its set with a letter for the set, 'r'
    // for predicted and 'p' for planned. Only an 'r' with an existing index moves a session; the
    // last three rows must leave both sets and the stamp alone.
    void lock_one_session_data()
    {
        QTest::addColumn<int>("subItem");
        QTest::addColumn<QString>("predicted");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("second prediction") << zuvor_sub_item_id(1, 'r') << "60+60/1" << "180+30/2" << true;
        QTest::newRow("first prediction") << zuvor_sub_item_id(0, 'r') << "180+30/2" << "60+60/1" << true;
        QTest::newRow("index past the end") << zuvor_sub_item_id(2, 'r') << "60+60/1 180+30/2" << "" << false;
        QTest::newRow("a planned number") << zuvor_sub_item_id(0, 'p') << "60+60/1 180+30/2" << "" << false;
        QTest::newRow("the entry itself") << 0 << "60+60/1 180+30/2" << "" << false;
    }
    void lock_one_session()
    {
        QFETCH(int, subItem);
        QFETCH(QString, predicted);
        QFETCH(QString, planned);
        QFETCH(bool, stamped);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->get_plan().add_prediction(march5(0, 13), march5(0, 14),
                                     sessions({{slot(march5(0, 13), 60), 1}, {slot(march5(0, 15), 30), 2}}),
                                     march5(0, 13), 5, march5(1, 9), 5, hours(0));
        e->mark_modified("elsewhere", true);
        // The result is 0 even when nothing matches, so a caller cannot tell from it whether a
        // session was moved. The sessions not chosen stay predicted, unlike in lock_sessions(),
        // which drops them.
        QCOMPARE(e->get_plan().lock_session(subItem), 0);
        QCOMPARE(QString::fromStdString(describe(e->get_plan().get_predicted())), predicted);
        QCOMPARE(QString::fromStdString(describe(e->get_plan().get_planned())), planned);
        QCOMPARE(e->modify_location().find("EntryPlan.cpp") != std::string::npos, stamped);
    }

    // Locking and unlocking are called on the top entry only, and the checks on the child and
    // grandchild show that both calls reach down the whole tree.
    void lock_and_unlock_a_whole_tree()
    {
        EntryDb db;
        ZuvorEntry* project = db.add("Project");
        ZuvorEntry* child = db.add("Child", project);
        ZuvorEntry* grandchild = db.add("Grandchild", child);
        for (ZuvorEntry* e : {project, child, grandchild})
            e->get_plan().add_prediction(march5(0, 13), march5(0, 14),
                                         sessions({{slot(march5(0, 13), 60), 1}, {slot(march5(1, 13), 60), 2}}),
                                         march5(0, 13), 5, march5(1, 9), 5, hours(0));
        // Both ends at the end of time: every session.
        QCOMPARE(project->get_plan().lock_sessions(ZQDateSlot::END_OF_TIME), 0);
        for (ZuvorEntry* e : {project, child, grandchild}) {
            QCOMPARE(describe(e->get_plan().get_planned()), std::string("60+60/1 1500+60/2"));
            QCOMPARE(e->get_plan().get_predicted().count(), 0);
        }
        // The slot is built from the current time alone. The sessions start 1 hour and 25 hours
        // after it, and both are removed at all three levels.
        QCOMPARE(project->get_plan().unlock_sessions(ZQDateSlot(kNow)), 0);
        for (ZuvorEntry* e : {project, child, grandchild})
            QCOMPARE(e->get_plan().get_planned().count(), 0);
    }

    void lock_and_unlock_a_day_data()
    {
        QTest::addColumn<QDateTime>("sessionStart");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("selected");
        // Carries the date through the table as seconds since the epoch in a QDateTime, a type
        // QtTest can hold in a column; the test turns it back into a ZQDate.
        auto q = [](const ZQDate& d) { return QDateTime::fromSecsSinceEpoch(d.to_time_t(), Qt::UTC); };
        QTest::newRow("inside the day") << q(march5(1, 9)) << 60 << true;
        // From 23:00 to 01:00, so one hour lies inside the day. Overlap is enough to be selected,
        // the session need not lie wholly within the day.
        QTest::newRow("across the day's start") << q(march5(0, 23)) << 120 << true;
        QTest::newRow("ends at the day's start") << q(march5(0, 23)) << 60 << false;
        // Starts at 23:59:59, the last second of the day. The slot of a day ends there, so this
        // session only touches it and is not selected.
        QTest::newRow("starts at the day's end") << q(march5(1, 23, 59) + ZQDuration(59)) << 30 << false;
        QTest::newRow("another day") << q(march5(2, 9)) << 60 << false;
    }
    void lock_and_unlock_a_day()
    {
        QFETCH(QDateTime, sessionStart);
        QFETCH(int, minutes);
        QFETCH(bool, selected);
        ZQDate start;
        start.set_from_time_t(sessionStart.toSecsSinceEpoch(), 0);
        const ZQDateSlot day = ZQDateSlot::for_day(march5(1, 0));
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->get_plan().add_prediction(march5(0, 13), march5(0, 14), sessions({{slot(start, minutes), 1}}), march5(0, 13),
                                     5, march5(3, 9), 5, hours(0));
        QCOMPARE(e->get_plan().lock_sessions(day), 0);
        QCOMPARE(e->get_plan().get_planned().count(), selected ? 1 : 0);
        // Whatever was not locked is dropped for the replanning.
        QCOMPARE(e->get_plan().get_predicted().count(), 0);

        // In the rows where nothing was locked, this gives unlock_sessions() a session outside the
        // day, which it must leave. Without it the final count would be 0 in every row.
        e->get_plan().edit_planned().insert(slot(start, minutes), 1);
        QCOMPARE(e->get_plan().unlock_sessions(day), 0);
        QCOMPARE(e->get_plan().get_planned().count(), selected ? 0 : 1);
    }

    // Sessions are judged by their end, and an end exactly on the given date counts as past. Hour
    // 61 counted from midnight today is 13:00 in two days, the very end of the second session, so
    // both go.
    void drop_planned_until_data()
    {
        QTest::addColumn<int>("hour"); // of today; -1: no date
        QTest::addColumn<QString>("left");
        // Sessions today 22:00-23:00 and in two days 12:00-13:00.
        QTest::newRow("an end on the date goes") << 23 << "2880+60/1";
        // At 22:00 the first session is just starting and its end at 23:00 is still to come, so it
        // stays.
        QTest::newRow("before every end") << 22 << "600+60/1 2880+60/1";
        QTest::newRow("after every end") << 61 << "";
        QTest::newRow("no date: all") << -1 << "";
    }
    void drop_planned_until()
    {
        QFETCH(int, hour);
        QFETCH(QString, left);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        // The reference is kept so that edit_planned() is called once; the marker is written after
        // both inserts, which leaves drop_planned_until() as the only call that can replace it.
        ZQDateSet& planned = e->get_plan().edit_planned();
        planned.insert(slot(march5(0, 22), 60), 1);
        planned.insert(slot(march5(2, 12), 60), 1);
        e->mark_modified("elsewhere", true);
        e->get_plan().drop_planned_until(hour < 0 ? ZQDate::UNSET : march5(0, hour));
        QCOMPARE(QString::fromStdString(describe(e->get_plan().get_planned())), left);
        // Hour 22 is the one row in which no session is removed, and then the entry must not be
        // stamped as modified.
        QCOMPARE(e->modify_location() != "elsewhere", hour != 22);
    }

    // Sessions are removed from the earliest on, and only while a whole one fits into the surplus.
    // With 6 h planned and 3 h remaining the 2 h session goes; 1 h is still too many, the 3 h
    // session is larger, and trimming ends there. The later 1 h session would fit but stays, since
    // trimming does not skip ahead.
    void trim_planned_data()
    {
        QTest::addColumn<bool>("withDue");
        QTest::addColumn<double>("remainingHours");
        QTest::addColumn<QString>("left");
        // Resource 1 has 2 h, 3 h and 1 h planned; resource 2 one hour between.
        QTest::newRow("3 h too many stops at the 3 h session") << true << 3.0 << "1440+180/1 1680+60/2 1800+60/1";
        QTest::newRow("nothing too many") << true << 6.0 << "1260+120/1 1440+180/1 1680+60/2 1800+60/1";
        QTest::newRow("with a due date only its own time counts")
            << true << 5.0 << "1260+120/1 1440+180/1 1680+60/2 1800+60/1";
        // Both resources count here, 7 h against 5 h, so the surplus is 2 h and exactly covers the
        // first session. With a due date it is 6 h against 5 h, and the surplus of 1 h is too
        // small for any removal.
        QTest::newRow("without a due date the other resource counts")
            << false << 5.0 << "1440+180/1 1680+60/2 1800+60/1";
        // All three sessions of resource 1 go, but the one of resource 2 stays: only sessions of
        // the resource passed to trim_planned() are removed.
        QTest::newRow("everything too many") << true << 0.0 << "1680+60/2";
    }
    void trim_planned()
    {
        QFETCH(bool, withDue);
        QFETCH(double, remainingHours);
        QFETCH(QString, left);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        set_work(*e, remainingHours, 0);
        if (withDue)
            e->due_pair().calc = march5(5, 17);
        ZQDateSet& planned = e->get_plan().edit_planned();
        planned.insert(slot(march5(1, 9), 120), 1);
        planned.insert(slot(march5(1, 12), 180), 1);
        planned.insert(slot(march5(1, 16), 60), 2);
        planned.insert(slot(march5(1, 18), 60), 1);
        e->mark_modified("elsewhere", true);
        e->get_plan().trim_planned(1);
        QCOMPARE(QString::fromStdString(describe(e->get_plan().get_planned())), left);
        // Its caller stamps.
        QCOMPARE(e->modify_location(), std::string("elsewhere"));
    }

    void planned_sessions_taken_out_of_free_time()
    {
        EntryPlan plan;
        plan.edit_planned().insert(slot(march5(0, 13), 60), 1);
        plan.edit_planned().insert(slot(march5(0, 15), 60), 2);
        ZQDateSet free = sessions({{slot(march5(0, 12), 300), 7}});
        // The second argument selects whose planned sessions block the time. Free time runs from
        // 12:00 to 17:00; taking out 13:00 to 14:00 for resource 1 leaves two pieces, each with
        // the original tag 7.
        plan.subtract_planned_from(free, 1);
        QCOMPARE(describe(free), std::string("0+60/7 120+180/7"));
        // With -1 the sessions of every resource are taken out, so 15:00 to 16:00 now splits the
        // second piece too. Taking out the first session again changes nothing.
        plan.subtract_planned_from(free, -1);
        QCOMPARE(describe(free), std::string("0+60/7 120+60/7 240+60/7"));
    }

    // A leaf counts as planned when its planned time up to the due date covers the work left. With
    // 6 h in total and 2 h done, 4 h are left and the 4 h planned are just enough; with 1 h done,
    // 5 h are left and they are not.
    void is_planned_of_a_leaf_data()
    {
        QTest::addColumn<double>("totalHours");
        QTest::addColumn<double>("doneHours");
        QTest::addColumn<int>("dueDay");        // -99: no due date
        QTest::addColumn<int>("startAfterDay"); // -99: none
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("planned");
        // Planned: 2 h tomorrow 09:00 and 2 h in three days 09:00.
        QTest::newRow("planned covers remaining") << 6.0 << 2.0 << -99 << -99 << false << true;
        QTest::newRow("planned short of remaining") << 6.0 << 1.0 << -99 << -99 << false << false;
        // Due at 10:00 on day 2, so the session on day 3 does not count and 2 h stand against 4 h.
        QTest::newRow("due cuts the later session") << 4.0 << 0.0 << 2 << -99 << false << false;
        QTest::newRow("due after the last session") << 4.0 << 0.0 << 4 << -99 << false << true;
        QTest::newRow("no work set: any planned time") << 0.0 << 0.0 << -99 << -99 << false << true;
        QTest::newRow("complete always") << 10.0 << 1.0 << -99 << -99 << true << true;
    }
    void is_planned_of_a_leaf()
    {
        QFETCH(double, totalHours);
        QFETCH(double, doneHours);
        QFETCH(int, dueDay);
        QFETCH(int, startAfterDay);
        QFETCH(bool, complete);
        QFETCH(bool, planned);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        // The table gives hours done but the duration holds a percentage. The test for a total
        // above 0 avoids a division by zero in the row without work.
        set_work(*e, totalHours, complete ? 100.0 : totalHours > 0 ? 100.0 * doneHours / totalHours : 0.0);
        if (dueDay != -99)
            e->due_pair().calc = march5(dueDay, 10);
        if (startAfterDay != -99)
            e->start_pair().calc = march5(startAfterDay, 8);
        e->get_plan().edit_planned().insert(slot(march5(1, 9), 120), 1);
        e->get_plan().edit_planned().insert(slot(march5(3, 9), 120), 1);
        // Starts from the opposite of the expected answer, so that the call with false is seen to
        // leave the flag alone and the call with true is seen to change it.
        e->get_plan().set_is_planned(!planned);
        e->get_plan().update_is_planned(false);
        QCOMPARE(e->get_plan().is_planned(), !planned);
        e->get_plan().update_is_planned(true);
        QCOMPARE(e->get_plan().is_planned(), planned);
    }

    void is_planned_follows_the_children()
    {
        EntryDb db;
        ZuvorEntry* project = db.add("Project");
        ZuvorEntry* a = db.add("A", project);
        ZuvorEntry* b = db.add("B", project);
        // The parent's own sessions do not count.
        project->get_plan().edit_planned().insert(slot(march5(1, 9), 600), 1);
        // One child short of a plan is enough to make the project unplanned, whatever the project
        // itself has planned; it counts as planned once both children do.
        a->get_plan().set_is_planned(true);
        b->get_plan().set_is_planned(false);
        project->get_plan().update_is_planned(true);
        QVERIFY(!project->get_plan().is_planned());
        b->get_plan().set_is_planned(true);
        project->get_plan().update_is_planned(true);
        QVERIFY(project->get_plan().is_planned());
        // A leaf without planned sessions and work left is not planned.
        set_work(*a, 2, 0);
        a->get_plan().update_is_planned(true);
        QVERIFY(!a->get_plan().is_planned());
    }

    void calendar_shows_the_resources_sessions_inside_the_window()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        // Now is day 0 12:00; the window is day 1 09:00 to 17:00 (minutes 1260 to 1740).
        // Planned first: editing them drops the predictions.
        ZQDateSet& planned = e->get_plan().edit_planned();
        planned.insert(slot(march5(1, 10), 60), 2);
        planned.insert(slot(march5(1, 16), 240), 1);
        planned.insert(slot(march5(3, 9), 60), 1);
        e->get_plan().add_prediction(march5(0, 9), march5(0, 9),
                                     sessions({{slot(march5(1, 8), 120), 1},
                                               {slot(march5(1, 11), 60), 2},
                                               {slot(march5(1, 13), 30), 1},
                                               {slot(march5(1, 17), 60), 1}}),
                                     march5(1, 8), e->id(), march5(3, 9), e->id(), hours(0));
        ZQCalendar calendar;
        // The number after # is the index in the full set, not among the items shown: 13:00 is the
        // third predicted session and stays r#2 although r#1 is left out. Items at the edges are
        // cut, so 08:00 to 10:00 shows as 1260-1320 and 16:00 to 20:00 as 1680-1740.
        QCOMPARE(e->get_plan().add_to_calendar(ZQDateSlot(march5(1, 9), march5(1, 17), false), calendar, 1), 0);
        // Cut to the window; other resources' sessions and one that only touches the end are left out.
        QCOMPARE(qs(session_items(calendar, *e, kNow)), QString("r#0 1260-1320 r#2 1500-1530 p#1 1680-1740"));
        const ZQCalendarEntry* predicted = calendar.entry(0);
        const ZQCalendarEntry* locked = calendar.entry(2);
        QCOMPARE(predicted->data_type(), int('r'));
        QCOMPARE(locked->data_type(), int('p'));
        QCOMPARE(locked->grouping(), 7);
        QCOMPARE(predicted->grouping(), ZuvorDisplay::grouping(*e, 'r'));
        QCOMPARE(predicted->image(), ZuvorDisplay::code_image('r'));
        QCOMPARE(locked->image(), ZuvorDisplay::code_image('p'));
        QCOMPARE(locked->summary(), std::string("Task"));
        QCOMPARE(locked->group(), ZuvorDisplay::group_title(*e));
        QCOMPARE(locked->view_type(), ZuvorDisplay::view_type(*e));
        QCOMPARE(locked->id().m_group, -1);
        QVERIFY(locked->details().empty());

        // A window wholly before or after the sessions shows nothing.
        ZQCalendar none;
        // Finding nothing to show is no error: the result is 0 and the calendar stays empty.
        QCOMPARE(e->get_plan().add_to_calendar(ZQDateSlot(march5(5, 0), march5(6, 0), false), none, 1), 0);
        QCOMPARE(e->get_plan().add_to_calendar(ZQDateSlot(march5(0, 0), march5(0, 8), false), none, 1), 0);
        QCOMPARE(none.count(), 0);
    }

    // The first date of add_prediction() is the ideal start. Once it is reached, the exact minute
    // included, update_is_planned(true) on an entry without children records the due date for the
    // entry's resource; a start still to come records nothing.
    void late_ideal_start_records_the_due_date_data()
    {
        QTest::addColumn<int>("idealStartHour"); // today, now being 12:00
        QTest::addColumn<bool>("recalculate");
        QTest::addColumn<bool>("parent");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("ideal start passed") << 9 << true << false << true;
        QTest::newRow("ideal start now") << 12 << true << false << true;
        QTest::newRow("ideal start to come") << 13 << true << false << false;
        QTest::newRow("not recalculating") << 9 << false << false << false;
        QTest::newRow("a parent") << 9 << true << true << false;
    }
    void late_ideal_start_records_the_due_date()
    {
        QFETCH(int, idealStartHour);
        QFETCH(bool, recalculate);
        QFETCH(bool, parent);
        QFETCH(bool, recorded);
        // Declared ahead of the Zuvor object, so it is in place before that one is built and
        // destroyed only after it.
        TestHome home;
        Zuvor zuvor;
        ZuvorEntry* e = zuvor.create_entry(nullptr, "", -1);
        QVERIFY(e);
        if (parent)
            QVERIFY(zuvor.create_entry(e, "", -1));
        // The recorded date is filed under this resource number, which is why the same question
        // for resource 8 has to be answered with no.
        e->person_pair().calc = 7;
        e->due_pair().calc = march5(3, 10);
        e->get_plan().add_prediction(march5(0, idealStartHour), march5(1, 9), sessions({{slot(march5(1, 9), 60), 7}}),
                                     march5(1, 9), e->id(), march5(3, 10), e->id(), hours(0));
        e->get_plan().update_is_planned(recalculate);
        // The resource's later work is held back until the due date, and only for that resource.
        QCOMPARE(zuvor.before_resource_date(7, march5(3, 10)), recorded);
        // The due date itself is still held back, one minute after it no longer.
        QVERIFY(!zuvor.before_resource_date(7, march5(3, 10, 1)));
        QVERIFY(!zuvor.before_resource_date(8, march5(1, 0)));
    }

    // Two things make a dated entry late: its calculated slot ends after the due date, or the
    // predicted hours do not cover the work left. A repeating entry is judged by the sessions that
    // lie before the due date instead of by its slot. Complete entries and those of kind 'A' are
    // never late.
    void likely_overdue_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("slotEndDay"); // calculated slot end; -99 open
        QTest::addColumn<int>("predictedDay");
        QTest::addColumn<int>("predictedCount");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("overdue");
        // Due in two days at 10:00 with 4 h of work left; predicted hours from 09:00 every two hours.
        QTest::newRow("slot ends after due") << 'T' << false << false << 3 << 1 << 4 << true << true;
        QTest::newRow("slot ends before due") << 'T' << false << false << 1 << 1 << 4 << true << false;
        QTest::newRow("prediction short of remaining") << 'T' << false << false << 1 << 1 << 2 << true << true;
        QTest::newRow("complete, slot after due") << 'T' << false << true << 3 << 1 << 0 << true << false;
        // The predicted hours start at 09:00, 11:00, 13:00 and 15:00 on the due day. Only the
        // first ends by 10:00, so 1 h of the needed 4 h is in time, although the total would be
        // enough.
        QTest::newRow("repeating: covered after due") << 'T' << true << false << -99 << 2 << 4 << true << true;
        QTest::newRow("repeating: covered in time") << 'T' << true << false << -99 << 1 << 4 << true << false;
        QTest::newRow("repeating: prediction short") << 'T' << true << false << -99 << 1 << 2 << true << true;
        QTest::newRow("appointment is never") << 'A' << false << false << 3 << 1 << 0 << true << false;
        // Without a due date only a plan short of the work counts.
        QTest::newRow("no due date: prediction short") << 'T' << false << false << 3 << 1 << 2 << false << true;
        QTest::newRow("no due date: nothing predicted") << 'T' << false << false << 3 << 1 << 0 << false << true;
        QTest::newRow("no due date: planned in full") << 'T' << false << false << 3 << 1 << 4 << false << false;
    }
    void likely_overdue()
    {
        QFETCH(char, kind);
        QFETCH(bool, repeats);
        QFETCH(bool, complete);
        QFETCH(int, slotEndDay);
        QFETCH(int, predictedDay);
        QFETCH(int, predictedCount);
        QFETCH(bool, dated);
        QFETCH(bool, overdue);
        EntryDb db;
        ZuvorEntry* e = db.add("Task", nullptr, false, kind);
        if (repeats)
            e->get_repeat_rule().set_type(ZQDateRepeat::Days);
        set_work(*e, 4, complete ? 100 : 0);
        if (dated)
            e->due_pair().calc = march5(2, 10);
        if (slotEndDay != -99)
            e->time_pair().calc = ZQDateSlot(march5(0, 13), march5(slotEndDay, 12), false);
        ZQDateSet predicted;
        for (int i = 0; i < predictedCount; ++i)
            predicted.insert(slot(march5(predictedDay, 9 + 2 * i), 60), 1);
        // The same due date is passed for every row, the undated ones included; what separates
        // those is the entry's calculated due date, which stays unset.
        e->get_plan().add_prediction(march5(0, 13), march5(0, 14), predicted, march5(1, 6), 5, march5(2, 10), 5,
                                     hours(0));
        e->get_plan().update_likely_overdue();
        QCOMPARE(e->get_plan().is_likely_overdue(), overdue);
    }

    void likely_overdue_from_a_child()
    {
        EntryDb db;
        ZuvorEntry* project = db.add("Project");
        ZuvorEntry* child = db.add("Child", project);
        child->get_plan().set_likely_overdue(true);
        project->get_plan().update_likely_overdue();
        QVERIFY(project->get_plan().is_likely_overdue());
        // Taking the mark off the child must clear the project as well, so the parent's mark is
        // worked out afresh and does not stick.
        child->get_plan().set_likely_overdue(false);
        project->get_plan().update_likely_overdue();
        QVERIFY(!project->get_plan().is_likely_overdue());
    }

    void session_queries()
    {
        EntryDb db;
        ZuvorEntry* project = db.add("Project");
        ZuvorEntry* child = db.add("Child", project);
        EntryPlan& plan = child->get_plan();
        // Without any session the answer is an unset date, not the end of time used for missing
        // starts and due dates.
        QVERIFY(plan.first_session_start().is_unset());
        QVERIFY(!project->get_plan().has_planned_sessions());
        plan.edit_planned().insert(slot(march5(1, 9), 60), 1);
        plan.add_prediction(march5(0, 13), march5(0, 14),
                            sessions({{slot(march5(0, 13), 120), 2}, {slot(march5(2, 9), 30), 1}}), march5(0, 13), 5,
                            march5(1, 9), 5, hours(0));
        // Both sets are searched: the predicted session at 13:00 today comes before the planned
        // one at 09:00 tomorrow.
        QCOMPARE(plan.first_session_start(), march5(0, 13));
        QVERIFY(project->get_plan().has_planned_sessions());

        // Whole sessions that overlap, by resource and set.
        const ZQDateSlot window(march5(0, 14), march5(1, 9, 30), false);
        // A session that overlaps counts in full, without being cut to the window. The window
        // opens at 14:00 and closes at 09:30, yet 13:00 to 15:00 gives 2 h and 09:00 to 10:00
        // gives 1 h. A resource of -1 stands for all of them.
        QCOMPARE(plan.session_time_in(window, -1, SlotTime::Planned | SlotTime::Predicted), hours(3));
        QCOMPARE(plan.session_time_in(window, 1, SlotTime::Planned | SlotTime::Predicted), hours(1));
        QCOMPARE(plan.session_time_in(window, -1, SlotTime::Predicted), hours(2));
        // Sessions that only touch the slot do not count.
        QCOMPARE(plan.session_time_in(ZQDateSlot(march5(0, 15), march5(1, 9), false), -1,
                                      SlotTime::Planned | SlotTime::Predicted),
                 ZQDuration::ZERO);

        // The problem date of the overrun.
        QCOMPARE(plan.get_problem_dates(), std::vector<ZQDate>{march5(1, 9)});
        QVERIFY(plan.has_problem_date_in(ZQDateSlot::for_day(march5(1, 0))));
        QVERIFY(!plan.has_problem_date_in(ZQDateSlot::for_day(march5(2, 0))));
        // The problem date lies after the start of this slot, yet the answer is no: a slot that is
        // open at its end does not match.
        QVERIFY(!plan.has_problem_date_in(ZQDateSlot(march5(1, 0), ZQDate::END_OF_TIME, false)));
    }

    // Compares the first planned start with now, and a start at exactly this minute already
    // counts. A session that is being recorded turns the answer to no, as work has begun.
    void should_have_started_data()
    {
        QTest::addColumn<int>("firstPlannedMinutes"); // from now; 9999: no planned session
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("expected");
        QTest::newRow("planned start passed") << -30 << false << true;
        QTest::newRow("planned start now") << 0 << false << true;
        QTest::newRow("planned start ahead") << 30 << false << false;
        QTest::newRow("passed but a session runs") << -30 << true << false;
        QTest::newRow("nothing planned") << 9999 << false << false;
    }
    void should_have_started()
    {
        QFETCH(int, firstPlannedMinutes);
        QFETCH(bool, running);
        QFETCH(bool, expected);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        if (firstPlannedMinutes != 9999)
            e->get_plan().edit_planned().insert(slot(kNow + ZQDuration(firstPlannedMinutes * 60), 60), 1);
        // A session from ten minutes ago until now makes the entry count as running.
        if (running)
            e->get_spent().set_current_session(ZQDateSetEntry(ZQDateSlot(kNow - ZQDuration(600), kNow, false), 1));
        QCOMPARE(e->get_plan().should_have_started(), expected);
    }

    // The planned hour is taken off either the work left or the whole duration. Without a start
    // the 2 h left apply, 120 less 60. If the start lies beyond the day asked for, nothing of the
    // work counts as done yet, so 240 less 60 gives 180.
    void unplanned_time_for_a_day_data()
    {
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<int>("startAfterMinutes"); // from tomorrow 00:00; -1: none
        QTest::addColumn<int>("expectedMinutes");
        // 4 h in total, half done; 1 h planned tomorrow 09:00; due in two days 17:00.
        QTest::newRow("remaining less planned") << false << 0 << -1 << 60;
        QTest::newRow("a day before the start: whole duration") << false << 0 << 570 << 180;
        // A start at 00:00 tomorrow is not yet beyond today, so the work left is used, whereas
        // 09:30 tomorrow in the row before is beyond it.
        QTest::newRow("start the next day: remaining") << false << 0 << 0 << 60;
        // Only planned time between start and due date counts here. With a start at 09:30 half of
        // the session from 09:00 to 10:00 remains, so 240 less 30 gives 210.
        QTest::newRow("repeating: planned time from the start to due") << true << 0 << 570 << 210;
    }
    void unplanned_time_for_a_day()
    {
        QFETCH(bool, repeats);
        QFETCH(int, dayOffset);
        QFETCH(int, startAfterMinutes);
        QFETCH(int, expectedMinutes);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        if (repeats)
            e->get_repeat_rule().set_type(ZQDateRepeat::Days);
        set_work(*e, 4, 50);
        e->due_pair().calc = march5(2, 17);
        e->start_pair().calc =
            startAfterMinutes < 0 ? ZQDate::END_OF_TIME : march5(1, 0) + ZQDuration(startAfterMinutes * 60);
        e->get_plan().edit_planned().insert(slot(march5(1, 9), 60), 1);
        QCOMPARE(e->get_plan().unplanned_time_for_day(march5(dayOffset, 0)), ZQDuration(expectedMinutes * 60));
    }

    void unplanned_time_on_a_repeating_due_day_data()
    {
        QTest::addColumn<int>("plannedMinutes");
        QTest::addColumn<int>("expectedMinutes");
        QTest::newRow("part of the duration planned") << 60 << 180;
        // The result is not held at zero: 240 less 360 gives -120, which tells the caller how much
        // too much is planned.
        QTest::newRow("more than the duration planned") << 360 << -120;
    }
    void unplanned_time_on_a_repeating_due_day()
    {
        QFETCH(int, plannedMinutes);
        QFETCH(int, expectedMinutes);
        EntryDb db;
        ZuvorEntry* e = db.add("Daily");
        ZQDateRepeat& rule = e->get_repeat_rule();
        rule.set_type(ZQDateRepeat::Days);
        rule.set_interval(1);
        // Half of the work is done, but that belongs to today's occurrence. For tomorrow's the
        // whole 4 h apply, as the expected 180 for one planned hour shows.
        set_work(*e, 4, 50);
        e->start_pair().calc = march5(0, 9);
        e->due_pair().calc = march5(0, 17);
        // Tomorrow's occurrence holds the session; the one the day after does not count.
        e->get_plan().edit_planned().insert(slot(march5(1, 9), plannedMinutes), 1);
        e->get_plan().edit_planned().insert(slot(march5(2, 9), 60), 1);
        QCOMPARE(e->get_plan().unplanned_time_for_day(march5(1, 0)), ZQDuration(expectedMinutes * 60));
    }
};

// Supplies a main() with a QCoreApplication only, so no display is needed. The include after it
// brings in the moc output, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(TestEntryPlan)
#include "tst_entryplan.moc"

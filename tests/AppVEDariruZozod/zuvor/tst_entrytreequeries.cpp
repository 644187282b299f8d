/*
 * Checks three queries an entry answers for itself and its descendants: which entries start in a
 * period, what free time is left once busy time is taken out, and how many hours are totalled for
 * a resource. Test functions take their rows from a _data partner, build a fresh planner database
 * and write starts, sessions and time types straight into the entries, so the expected values
 * follow from the set-up. The query is then called on the project and must return 0 before its
 * result is compared. The error object shared by the process is cleared after each row.
 */
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Gives the entry a calculated start on the day (end of time for 0).
void starts_on(ZuvorEntry& e, int day)
{
    // Only the calculated side of the pair is written. With the end of time as its start, an entry
    // falls outside the bounded periods used below.
    e.time_pair().calc = day > 0 ? june_hours(day, 9, 10) : ZQDateSlot(ZQDate::EndOfTime);
}

// Keeps the order of the list, so comparing the titles checks the sorting as well as the
// membership.
QStringList titles(const ZQPtrArray<ZuvorEntry>& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << qs(list.get(i)->summary());
    return out;
}

// Under one project: Paint (12 June) with Sand (11 June) and Prime (no
// start), Buy (10 June), Later (no start) with Call (12 June).
struct ChildTree {
    PlannerTestZuvor f;
    ZuvorEntry* project = nullptr;
    ChildTree()
    {
        project = f.entry_of_kind("Project", ZQKindTask);
        ZuvorEntry* paint = f.entry_of_kind("Paint", ZQKindTask, project);
        ZuvorEntry* sand = f.entry_of_kind("Sand", ZQKindTask, paint);
        ZuvorEntry* prime = f.entry_of_kind("Prime", ZQKindTask, paint);
        ZuvorEntry* buy = f.entry_of_kind("Buy", ZQKindTask, project);
        ZuvorEntry* later = f.entry_of_kind("Later", ZQKindTask, project);
        ZuvorEntry* call = f.entry_of_kind("Call", ZQKindTask, later);
        // Stops before the pointers are dereferenced below; project keeps its value, and the test
        // checks it.
        if (!call || !buy || !prime || !sand)
            return;
        starts_on(*paint, 12);
        starts_on(*sand, 11);
        starts_on(*prime, 0);
        starts_on(*buy, 10);
        starts_on(*later, 0);
        starts_on(*call, 12);
    }
};

} // namespace

class TestEntryTreeQueries : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this after every data row too, so an error raised by one row cannot show up in the
    // next.
    void cleanup() { ZQError::instance()->clear(); }

    void collect_children_data()
    {
        QTest::addColumn<int>("fromDay"); // 0: from the start of time
        QTest::addColumn<int>("toDay");
        // 1 sorts by summary and 7 keeps the order of the tree, as the row names say.
        QTest::addColumn<int>("sort");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("whole time, depth 0, by summary") << 0 << 0 << 1 << 0 << QStringList{"Buy", "Later", "Paint"};
        QTest::newRow("whole time, depth 0, unsorted") << 0 << 0 << 7 << 0 << QStringList{"Paint", "Buy", "Later"};
        QTest::newRow("whole time, depth 1, unsorted: descendants after their parent")
            << 0 << 0 << 7 << 1 << QStringList{"Paint", "Sand", "Prime", "Buy", "Later", "Call"};
        // The sort covers the flattened list and not each level by itself: Call lands between Buy
        // and Later although it is Later's child.
        QTest::newRow("whole time, depth 1, by summary")
            << 0 << 0 << 1 << 1 << QStringList{"Buy", "Call", "Later", "Paint", "Prime", "Sand"};
        // Prime and Later have no start and Buy starts on the 10th, so these three drop out. Call
        // is still found, which shows that the walk goes on below an entry the period rejects.
        QTest::newRow("period: a child without start is left out, its child is not")
            << 11 << 12 << 7 << 1 << QStringList{"Paint", "Sand", "Call"};
        // Sand starts on the 11th, inside the period, but sits one level down, and depth 0 stops
        // at the direct children. Paint starts a day too late.
        QTest::newRow("period, depth 0") << 10 << 11 << 7 << 0 << QStringList{"Buy"};
        // The period closes on the 9th at 23:59; the earliest start in the tree is Buy's at 9:00
        // on the 10th.
        QTest::newRow("period ends before the day's start") << 9 << 9 << 7 << 1 << QStringList{};
        QTest::newRow("negative depth adds nothing") << 0 << 0 << 1 << -1 << QStringList{};
    }
    void collect_children()
    {
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(int, sort);
        QFETCH(int, depth);
        QFETCH(QStringList, expected);
        ChildTree t;
        QVERIFY(t.project && t.project->child_count() == 3);
        // Day 0 gives a slot from the start of time and leaves toDay unused. Otherwise the period
        // runs to 23:59 of toDay, so an entry starting at 9:00 on that last day is still inside.
        const ZQDateSlot period = fromDay == 0 ? ZQDateSlot(ZQDate::StartOfTime)
                                               : ZQDateSlot(june(fromDay), june(toDay, 23, 59), false);
        ZQPtrArray<ZuvorEntry> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        QCOMPARE(t.project->collect_children(period, list, sort, depth), 0);
        QCOMPARE(titles(list), expected);
    }

    void subtract_busy_time_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("asked"); // 0 Ann, 1 Bob, -1 every resource
        QTest::addColumn<bool>("withRecorded");
        QTest::addColumn<QString>("free");
        const QString whole = "10 09:00-17:00";
        // The meeting from 10:00 to 11:00 cuts the free day of 9:00 to 17:00 in two.
        QTest::newRow("blocking appointment, its resource") << "blocking" << 0 << false << "10 09:00-10:00, 10 11:00-17:00";
        QTest::newRow("blocking appointment, every resource") << "blocking" << -1 << false << "10 09:00-10:00, 10 11:00-17:00";
        QTest::newRow("blocking appointment, another resource") << "blocking" << 1 << false << whole;
        QTest::newRow("appointment that is not blocking") << "free appointment" << 0 << false << whole;
        // What goes is the planned session from 15:00 to 16:00; the appointment's own slot from
        // 10:00 to 11:00 stays free.
        QTest::newRow("appointment with a planned session") << "planned appointment" << 0 << false << "10 09:00-15:00, 10 16:00-17:00";
        QTest::newRow("recorded session, asked for") << "recorded" << 0 << true << "10 09:00-13:00, 10 14:00-17:00";
        QTest::newRow("recorded session, not asked for") << "recorded" << 0 << false << whole;
        QTest::newRow("recorded session of another resource") << "recorded" << 1 << true << whole;
        QTest::newRow("a parent's planned sessions stay free") << "parent planned" << 0 << false << "10 09:00-12:00, 10 13:00-17:00";
        // Here the free hours are 0:00 to 8:00 on two days, and the hour after midnight is taken
        // from each.
        QTest::newRow("repeating blocking appointment") << "repeating" << 0 << false << "10 01:00-08:00, 11 01:00-08:00";
        // Nightly 22:00-10:00 from the 3rd: the night before reaches into the morning.
        QTest::newRow("an occurrence begun before the free time") << "overnight" << 0 << false << "10 10:00-17:00";
    }
    void subtract_busy_time()
    {
        QFETCH(QString, setup);
        QFETCH(int, asked);
        QFETCH(bool, withRecorded);
        QFETCH(QString, free);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        Resource* bob = f.resource("Bob");
        QVERIFY(ann && bob);
        ZuvorEntry* project = f.entry_of_kind("Project", ZQKindTask);
        QVERIFY(project);
        ZuvorEntry* e = nullptr;
        if (setup == "parent planned") {
            // The parent's session 10-11 stays; its leaf's 12-13 goes.
            project->get_plan().edit_planned().insert(june_hours(10, 10, 11), ann->id());
            e = f.entry_of_kind("Leaf", ZQKindTask, project);
            QVERIFY(e);
            e->get_plan().edit_planned().insert(june_hours(10, 12, 13), ann->id());
        } else if (setup == "recorded") {
            e = f.entry_of_kind("Task", ZQKindTask, project);
            QVERIFY(e);
            e->get_spent().edit_sessions().insert(june_hours(10, 13, 14), ann->id());
        } else {
            // The remaining setups start from one meeting on the 10th from 10:00 to 11:00; the
            // overnight and repeating ones replace that slot further down.
            e = f.entry_of_kind("Meeting", ZQKindEvent, project);
            QVERIFY(e);
            e->get_time().set_time_slot(june_hours(10, 10, 11));
            // The || binds tighter than the ?:, so both named setups get -2 and the others,
            // overnight and repeating included, get the blocking type.
            e->time_type_pair().calc = setup == "free appointment" || setup == "planned appointment" ? -2 : TimeTypeBlocking;
            if (setup == "planned appointment")
                e->get_plan().edit_planned().insert(june_hours(10, 15, 16), ann->id());
            if (setup == "overnight") {
                // The first night runs from 22:00 on the 3rd to 10:00 on the 4th, and the rule
                // repeats that shape: 22 * 3600 seconds into the day, 12 * 3600 seconds long. The
                // occurrence begun on the 9th so ends at 10:00 on the 10th and takes the hour from
                // 9:00.
                e->get_time().set_time_slot(ZQDateSlot(june(3, 22), june(4, 10), false));
                ZQDateRepeat& rule = e->get_repeat_rule();
                rule.set_type(ZQDateRepeat::Days);
                rule.set_interval(1);
                rule.set_times({ZQDuration(22 * 3600)});
                rule.set_offset_duration(ZQDuration(12 * 3600));
            }
            if (setup == "repeating") {
                // Daily from midnight, an hour each.
                e->get_time().set_time_slot(june_hours(10, 0, 1));
                ZQDateRepeat& rule = e->get_repeat_rule();
                rule.set_type(ZQDateRepeat::Days);
                rule.set_interval(1);
                rule.set_offset_duration(ZQDuration(3600));
            }
        }
        // Ties the entry to Ann, which is why asking for Bob leaves the day whole. Planned and
        // recorded sessions carry a resource tag of their own.
        e->person_pair().calc = ann->id();
        ZQDateSet set = working_days(10, 10);
        if (setup == "repeating")
            set = working_days(10, 11, 0, 8);
        const int resource = asked < 0 ? -1 : (asked == 0 ? ann->id() : bob->id());
        // The overnight period opens on the 1st, ahead of the first occurrence, though the free
        // time is still only the 10th. The end is the start of the 12th, so the 11th is covered in
        // full.
        const ZQDateSlot period(june(setup == "overnight" ? 1 : 10), june(12), false);
        // Called on the project and not on the entry holding the busy time, so the result depends
        // on the walk down the tree. The set is changed in place.
        QCOMPARE(project->subtract_busy_time(set, period, resource, withRecorded), 0);
        QCOMPARE(slots_text(set), free);
    }

    void report_totals_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("projectHours");
        QTest::addColumn<int>("childHours");
        // The project has its own hour on the 10th plus the child's two from 10:00 to 12:00. The
        // child's session on the 20th lies after the period and Other's is tagged -1, so neither
        // counts.
        QTest::newRow("recorded") << 0 << 3 << 2;
        // The child has three planned hours and one predicted. The project's own planned hour
        // makes five; Other's is tagged 99999 and not with Ann's id, so it stays out.
        QTest::newRow("planned and predicted") << 1 << 5 << 4;
        QTest::newRow("other mode keeps the totals") << 2 << 99 << 98;
    }
    void report_totals()
    {
        QFETCH(int, mode);
        QFETCH(int, projectHours);
        QFETCH(int, childHours);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* project = f.entry_of_kind("Project", ZQKindTask);
        ZuvorEntry* child = f.entry_of_kind("Child", ZQKindTask, project);
        ZuvorEntry* other = f.entry_of_kind("Other", ZQKindTask, project);
        QVERIFY(ann && project && child && other);
        // These values differ from the totals expected for modes 0 and 1, so a total that was not
        // written shows up, and mode 2 can prove that it left both alone.
        project->set_time_query(ZQDuration(99 * PlanHour));
        child->set_time_query(ZQDuration(98 * PlanHour));
        // The project records an hour itself; the child two, one of them outside the period.
        project->get_spent().edit_sessions().insert(june_hours(10, 9, 10), ann->id());
        child->get_spent().edit_sessions().insert(june_hours(10, 10, 12), ann->id());
        child->get_spent().edit_sessions().insert(june_hours(20, 10, 11), ann->id());
        other->get_spent().edit_sessions().insert(june_hours(10, 13, 14), -1);
        // Planned: the child 3 hours and a predicted hour, other's for nobody in particular, the project an hour.
        child->get_plan().edit_planned().insert(june_hours(11, 9, 12), ann->id());
        EntryPlan& plan = child->get_plan();
        // The predicted hour is on the 12th and the planned ones on the 11th, so they cannot
        // overlap and simply add up.
        ZQDateSet predicted;
        predicted.insert(june_hours(12, 9, 10), ann->id());
        plan.add_prediction(june(12, 9), june(12, 9), predicted, june(12, 9), -1, june(12, 10), -1, ZQDuration());
        other->get_plan().edit_planned().insert(june_hours(11, 13, 14), 99999);
        project->get_plan().edit_planned().insert(june_hours(11, 14, 15), ann->id());
        // This one call also fills in the child's total, which is compared below without a query
        // of its own.
        QCOMPARE(project->compute_time_query(mode, ZQDateSlot(june(10), june(15), false), ann->id()), 0);
        QCOMPARE(project->get_time_query(), ZQDuration(projectHours * PlanHour));
        QCOMPARE(child->get_time_query(), ZQDuration(childHours * PlanHour));
    }
};

QTEST_GUILESS_MAIN(TestEntryTreeQueries)
#include "tst_entrytreequeries.moc"

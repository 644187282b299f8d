/*
 * Tests an entry's time type, resource and report settings and the alerts worked out from its
 * dates, plan, priority and running session. update_alerts() sets both the alert state, a level
 * from 0 to 4 in these tests, and the notifications the entry holds. posted() sends those through
 * a notification list and notes() turns them into "scheme message" texts to compare. The tests
 * write the worked-out dates and priorities straight into the entry instead of running a
 * recalculation. Whether something is overdue or about to start depends on the test clock, which
 * initTestCase() sets to kNow.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Month and day count from zero here, so this is 11 March 2024 at noon. NowSeconds is the same
// moment, and initTestCase() checks that the two agree.
const ZQDate kNow(2024, 2, 10, 12, 0, 0, 0, 0);
constexpr std::int64_t NowSeconds = 1710158400; // kNow in UTC

ZQDate minutes_from_now(int minutes) { return kNow + ZQDuration(minutes * 60); }

// The entry's notifications as a notification list receives them, in order.
std::vector<ZQNotifyItem> posted(ZuvorEntry* e)
{
    // The list is made anew for each call, and posting leaves the entry's notifications in place,
    // so a test can call this several times and read the same items. A failed post gives an empty
    // result, just like an entry without notifications.
    ZQNotifyList list;
    std::vector<ZQNotifyItem> out;
    if (error_is_failure(e->post_notify_items(list)))
        return out;
    while (const auto item = list.take_new())
        out.push_back(*item);
    return out;
}

// The same as "scheme message".
std::vector<std::string> notes(ZuvorEntry* e)
{
    std::vector<std::string> out;
    for (const ZQNotifyItem& item : posted(e))
        out.push_back(std::to_string(item.scheme()) + " " + item.message());
    return out;
}

using Texts = std::vector<std::string>;

// A running session that began minutes ago and has been brought up to now.
void run_session(ZuvorEntry* e, int minutesAgo)
{
    // The slot ends at kNow, so its length is the time the session has run so far: 20 minutes ago
    // gives a 20-minute slot.
    e->get_spent().set_current_session(ZQDateSetEntry(ZQDateSlot(minutes_from_now(-minutesAgo), kNow, true), 0));
}

// The entry's work: a total and its completed part.
void set_work(ZuvorEntry* e, int totalMinutes, double percent)
{
    // The percentage is the completed part of the total, so 60 minutes at 25 percent leave 45
    // minutes of work, a figure the over-spend rows rely on.
    ZQProgress p;
    p.set_duration(ZQDuration(totalMinutes * 60));
    p.set_percent(percent);
    e->duration_pair().calc = p;
}

} // namespace

class TestEntryProperties : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void kind_rule_data();
    void kind_rule();
    void setters_stamp_only_on_change();
    void resource_inheritance();
    void alert_levels_data();
    void alert_levels();
    void overdue_only_from_the_entered_due_date();
    void urgent_and_delayed_only_for_leaves();
    void reminder_inside_the_reminder_time_data();
    void reminder_inside_the_reminder_time();
    void complete_entries_keep_some_notifications();
    void over_spend_only_while_running_data();
    void over_spend_only_while_running();
    void parents_take_the_highest_child_state();
    void without_an_owner();
    void alerts_follow_the_zuvor_settings_data();
    void alerts_follow_the_zuvor_settings();
    void alerts_made_again_only_when_they_differ_data();
    void alerts_made_again_only_when_they_differ();
};

void TestEntryProperties::initTestCase()
{
    m_clock.emplace(NowSeconds);
    QVERIFY(date_now() == kNow);
}

void TestEntryProperties::cleanupTestCase()
{
    m_clock.reset();
}

void TestEntryProperties::kind_rule_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // An appointment turns -1, -2 and -3 into -4 but keeps -5 and real time types such as 3. A
    // task or journal turns -4 and -5 into -2, which takes the parent's time type, and a task
    // keeps -3.
    QTest::newRow("appointment, none") << 'A' << -1 << -4;
    QTest::newRow("appointment, parent") << 'A' << -2 << -4;
    QTest::newRow("appointment, unassigned") << 'A' << -3 << -4;
    QTest::newRow("appointment, free") << 'A' << -5 << -5;
    QTest::newRow("appointment, a time type") << 'A' << 3 << 3;
    QTest::newRow("task, blocking") << 'T' << -4 << -2;
    QTest::newRow("task, free") << 'T' << -5 << -2;
    QTest::newRow("journal, free") << 'J' << -5 << -2;
    QTest::newRow("task, unassigned") << 'T' << -3 << -3;
}

void TestEntryProperties::kind_rule()
{
    QFETCH(char, kind);
    QFETCH(int, before);
    QFETCH(int, after);
    {
        // Calling the rule directly changes the entered time type without a new update stamp. The
        // second block uses a fresh entry, because this one has already been adjusted and would
        // show no further change.
        EntryDb db;
        ZuvorEntry* e = db.add("E", nullptr, false, kind);
        e->time_type_pair().orig = before;
        const auto stamp = e->last_update();
        e->get_properties().adjust_time_type_for_kind(kind);
        QCOMPARE(e->get_properties().get_time_type_id_orig(), after);
        QCOMPARE(e->last_update(), stamp);
    }
    {
        // The recalculation applies the rule with a stamp, and only when it changes something.
        EntryDb db;
        ZuvorEntry* e = db.add("E", nullptr, false, kind);
        e->time_type_pair().orig = before;
        const auto stamp = e->last_update();
        // 7 is the time type the parent offers, and it comes back only where the rule ends at -2.
        // A free task goes from -5 to -2 and returns 7, while its entered value stays -2. An
        // appointment at -1 becomes -4 and returns -4.
        QCOMPARE(e->get_properties().inherit_time_type_id(7), after == -2 ? 7 : after);
        QCOMPARE(e->get_properties().get_time_type_id_orig(), after);
        QCOMPARE(e->last_update() > stamp, before != after);
    }
}

void TestEntryProperties::setters_stamp_only_on_change()
{
    EntryDb db;
    ZuvorEntry* e = db.add("E");
    EntryProperties& p = e->get_properties();
    auto stamp = e->last_update();
    // A new entry already holds these three values, so setting them counts as no change and the
    // stamp stays.
    p.set_resource_id(-2);
    p.set_time_type_id(-2);
    p.set_report(false);
    QCOMPARE(e->last_update(), stamp);

    p.set_resource_id(4);
    QVERIFY(e->last_update() > stamp);
    QCOMPARE(p.get_resource_id_orig(), 4);
    // Unlike the time type below, a resource takes effect at once: the entered and the inherited
    // value are both 4 without a recalculation.
    QCOMPARE(p.get_resource_id(), 4);
    stamp = e->last_update();
    p.set_resource_id(4);
    QCOMPARE(e->last_update(), stamp);

    p.set_time_type_id(6);
    QVERIFY(e->last_update() > stamp);
    QCOMPARE(p.get_time_type_id_orig(), 6);
    // The inherited time type waits for the next recalculation.
    QCOMPARE(p.get_time_type_id(), -2);
    stamp = e->last_update();
    p.set_report(true);
    QVERIFY(e->last_update() > stamp);
    QVERIFY(p.get_report());
}

void TestEntryProperties::resource_inheritance()
{
    EntryDb db;
    ZuvorEntry* top = db.add("Top");
    ZuvorEntry* child = db.add("Child", top);
    // At the top level "take the parent's" stays as it is.
    top->get_properties().set_resource_id(5);
    top->get_properties().set_resource_id(-2);
    QCOMPARE(top->get_properties().get_resource_id(), -2);
    QCOMPARE(top->get_properties().inherit_resource_id(top->get_properties().get_resource_id_orig()), -2);

    top->get_properties().set_resource_id(3);
    child->get_properties().set_resource_id(8);
    // Going back to -2 drops the child's own 8 and takes the parent's 3 at once.
    // inherit_resource_id() works from the value handed to it instead: with 9 offered, a child at
    // -2 returns 9, and a child at -3 keeps -3.
    child->get_properties().set_resource_id(-2);
    QCOMPARE(child->get_properties().get_resource_id(), 3);
    QCOMPARE(child->get_properties().inherit_resource_id(9), 9);
    child->get_properties().set_resource_id(-3);
    QCOMPARE(child->get_properties().inherit_resource_id(9), -3);

    std::vector<int> ids;
    EntryProperties::get_ancestor_ids(*child, ids);
    // The list begins with the entry itself and then climbs towards the top level.
    QCOMPARE(ids, (std::vector<int>{child->id(), top->id()}));
}

void TestEntryProperties::alert_levels_data()
{
    QTest::addColumn<double>("priority");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("level");
    QTest::newRow("quiet") << 10.0 << "" << 0;
    // The limits belong to the higher level: 400 gives 4 and 399.9 gives 3, 300 gives 3 and 299.9
    // gives 0. A finding raises an entry to 4 even at priority 10.
    QTest::newRow("priority 400") << 400.0 << "" << 4;
    QTest::newRow("just below 400") << 399.9 << "" << 3;
    QTest::newRow("priority 300") << 300.0 << "" << 3;
    QTest::newRow("just below 300") << 299.9 << "" << 0;
    QTest::newRow("a finding") << 10.0 << "finding" << 4;
    QTest::newRow("likely overdue") << 10.0 << "late" << 2;
    QTest::newRow("likely overdue while running") << 10.0 << "late running" << 0;
    QTest::newRow("problem dates without the warnings setting") << 10.0 << "problem" << 0;
}

void TestEntryProperties::alert_levels()
{
    QFETCH(double, priority);
    QFETCH(QString, state);
    QFETCH(int, level);
    EntryDb db;
    ZuvorEntry* e = db.add("E");
    e->priority_pair().calc = priority;
    if (state == "finding")
        db.checker().add_item(*e, ZQErrC_Assert, "Check", "Something is wrong.");
    // Holds for "late" and "late running". The running session takes the alert away, since the
    // work is already under way.
    if (state.startsWith("late"))
        e->get_plan().set_likely_overdue(true);
    if (state.contains("running")) {
        // With 600 minutes of work, a session of 5 minutes stays far from an over-spend, which
        // would raise the level by itself.
        set_work(e, 600, 0.0);
        run_session(e, 5);
    }
    if (state == "problem")
        e->get_plan().add_problem_date(minutes_from_now(60));
    QCOMPARE(e->get_properties().update_alerts(), 0);
    QCOMPARE(e->alert_state(), level);
    // A second run starts afresh.
    QCOMPARE(e->get_properties().update_alerts(), 0);
    QCOMPARE(e->alert_state(), level);
}

void TestEntryProperties::overdue_only_from_the_entered_due_date()
{
    EntryDb db;
    ZuvorEntry* own = db.add("Own");
    own->due_pair().orig = minutes_from_now(-1);
    own->priority_pair().calc = 12.5;
    ZuvorEntry* inherited = db.add("Inherited");
    // This date is put in the calc side alone, as if it came from a parent. It has passed just
    // like Own's, but the entry itself was given no due date, so it gets no notification.
    inherited->due_pair().calc = minutes_from_now(-1);
    ZuvorEntry* now = db.add("Now");
    // Due exactly now already counts as overdue.
    now->due_pair().orig = kNow;
    ZuvorEntry* meeting = db.add("Meeting", nullptr, false, ZQKindEvent);
    meeting->time_pair().calc = ZQDateSlot(minutes_from_now(-30), minutes_from_now(30), true);
    ZuvorEntry* running = db.add("Running", nullptr, false, ZQKindEvent);
    running->time_pair().calc = ZQDateSlot(minutes_from_now(-30), minutes_from_now(30), true);
    // Running has the same slot as Meeting, begun 30 minutes ago. Meeting is reported because
    // nobody has started it, while the session keeps Running quiet.
    run_session(running, 30);
    set_work(running, 600, 0.0);
    db.each_pre_order([](ZuvorEntry& e) { QCOMPARE(e.get_properties().update_alerts(), 0); });

    QCOMPARE(notes(own), Texts{"900 OVERDUE: Own"});
    QCOMPARE(posted(own)[0].priority(), 12.5);
    QVERIFY(posted(own)[0].object_id() == ZQId(own->id(), -1, -1));
    QVERIFY(posted(own)[0].schedule().is_end_of_time());
    QVERIFY(notes(inherited).empty());
    QCOMPARE(notes(now), Texts{"900 OVERDUE: Now"});
    QCOMPARE(notes(meeting), Texts{"900 OVERDUE: Meeting"});
    QVERIFY(notes(running).empty());
}

void TestEntryProperties::urgent_and_delayed_only_for_leaves()
{
    EntryDb db;
    ZuvorEntry* leaf = db.add("Leaf");
    ZuvorEntry* project = db.add("Project");
    db.add("Part", project);
    ZuvorEntry* late = db.add("Late");
    ZuvorEntry* both = db.add("Both");
    ZuvorEntry* planned = db.add("Planned");
    // project gets all three marks, must-start passed, not planned and likely overdue, and still
    // stays quiet because it has a child. planned has a passed must-start too, but it is not
    // marked as unplanned, so it is not urgent.
    for (ZuvorEntry* e : {leaf, project, both, planned})
        e->get_plan().set_must_start(minutes_from_now(-5));
    // Urgent is for work the planning could not fit in.
    for (ZuvorEntry* e : {leaf, project, both})
        e->get_plan().set_is_planned(false);
    for (ZuvorEntry* e : {project, late, both})
        e->get_plan().set_likely_overdue(true);
    ZuvorEntry* future = db.add("Future");
    future->get_plan().set_must_start(minutes_from_now(5));
    // Delayed gives way to should-start.
    ZuvorEntry* begun = db.add("Begun");
    begun->get_plan().set_likely_overdue(true);
    // The planned session began 10 minutes ago and runs for another 50, so it covers now. That
    // gives the should-start notification, which takes the place of Delayed.
    begun->get_plan().edit_planned().insert(ZQDateSlot(minutes_from_now(-10), minutes_from_now(50), true), 0);
    db.each_post_order([](ZuvorEntry& e) { QCOMPARE(e.get_properties().update_alerts(), 0); });

    QCOMPARE(notes(leaf), Texts{"600 Urgent: Leaf"});
    QVERIFY(notes(project).empty());
    QCOMPARE(notes(late), Texts{"400 Delayed: Late"});
    // At most one of overdue, urgent and delayed.
    QCOMPARE(notes(both), Texts{"600 Urgent: Both"});
    QVERIFY(notes(future).empty());
    QVERIFY(notes(planned).empty());
    QCOMPARE(notes(begun), Texts{"300 Should start: Begun"});
}

void TestEntryProperties::reminder_inside_the_reminder_time_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("reminded");
    QTest::newRow("in ten minutes") << 10 << true;
    QTest::newRow("in fourteen") << 14 << true;
    // The reminder time is 15 minutes, and both ends are left out: a start in 14 minutes is
    // reminded of, a start in exactly 15 or right now is not.
    QTest::newRow("in exactly the reminder time") << 15 << false;
    QTest::newRow("in twenty") << 20 << false;
    QTest::newRow("now") << 0 << false;
}

void TestEntryProperties::reminder_inside_the_reminder_time()
{
    QFETCH(int, minutes);
    QFETCH(bool, reminded);
    EntryDb db;
    ZuvorEntry* e = db.add("Dentist", nullptr, false, ZQKindEvent);
    const ZQDate start = minutes_from_now(minutes);
    e->time_pair().calc = ZQDateSlot(start, start + ZQDuration(3600), true);
    e->priority_pair().calc = 7.0;
    QCOMPARE(e->get_properties().update_alerts(), 0);
    if (reminded) {
        QCOMPARE(notes(e), Texts{"700 Reminder: Dentist at " + start.format("%t")});
        QCOMPARE(posted(e)[0].priority(), 7.0);
    } else {
        // An appointment starting now may have other notifications, so the list need not be empty.
        // rfind() from position 0 asks whether the first text begins with 700, the scheme of a
        // reminder.
        QVERIFY(notes(e).empty() || notes(e).front().rfind("700", 0) != 0);
    }
    // Nobody is reminded of a task.
    ZuvorEntry* task = db.add("Task");
    task->time_pair().calc = e->time_pair().calc;
    QCOMPARE(task->get_properties().update_alerts(), 0);
    QVERIFY(notes(task).empty());
}

void TestEntryProperties::complete_entries_keep_some_notifications()
{
    EntryDb db;
    ZuvorEntry* e = db.add("Done", nullptr, true);
    // The passed due date, and the passed must-start on unplanned work, would make an open entry
    // overdue or urgent. Being complete drops both, while the planned session and the clash still
    // count.
    e->due_pair().orig = minutes_from_now(-60);
    e->get_plan().set_must_start(minutes_from_now(-60));
    e->get_plan().set_is_planned(false);
    e->get_plan().add_clash("Meeting");
    e->get_plan().add_clash("Lunch");
    e->get_plan().edit_planned().insert(ZQDateSlot(minutes_from_now(-10), minutes_from_now(50), true), 0);
    QCOMPARE(e->get_properties().update_alerts(), 0);
    // Of the two clashes the first one added is named, and they make a single notification with
    // the priority 300.
    QCOMPARE(notes(e), (Texts{"300 Should start: Done", "800 Time Clash with: Meeting"}));
    QCOMPARE(posted(e)[1].priority(), 300.0);
}

void TestEntryProperties::over_spend_only_while_running_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("spentMinutes");
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("level");
    // Work of 60 minutes; the session began 20 minutes ago.
    QTest::newRow("within") << true << 30 << 50.0 << "" << 0;
    QTest::newRow("over") << true << 61 << 50.0 << "500 Over Spent: Work" << 3;
    QTest::newRow("over but not running") << false << 61 << 50.0 << "" << 0;
    // (40 - 20) + 45 = 65 minutes of a 60-minute total.
    QTest::newRow("may over-spend") << true << 40 << 25.0 << "200 May Over Spend: Work" << 2;
    // (30 - 20) + 50 = 60 minutes: inside the tolerance.
    QTest::newRow("exactly the total") << true << 30 << 1.0 / 6.0 * 100.0 << "" << 0;
}

void TestEntryProperties::over_spend_only_while_running()
{
    QFETCH(bool, running);
    QFETCH(int, spentMinutes);
    QFETCH(double, percent);
    QFETCH(QString, expected);
    QFETCH(int, level);
    EntryDb db;
    ZuvorEntry* e = db.add("Work");
    set_work(e, 60, percent);
    e->get_spent().set_time_spent(ZQDuration(spentMinutes * 60));
    if (running)
        run_session(e, 20);
    QCOMPARE(e->get_properties().update_alerts(), 0);
    QCOMPARE(notes(e), expected.isEmpty() ? Texts{} : Texts{expected.toStdString()});
    QCOMPARE(e->alert_state(), level);
}

void TestEntryProperties::parents_take_the_highest_child_state()
{
    EntryDb db;
    ZuvorEntry* p = db.add("P");
    ZuvorEntry* a = db.add("A", p);
    ZuvorEntry* b = db.add("B", p);
    a->priority_pair().calc = 310.0;
    b->get_plan().set_likely_overdue(true);
    // Post-order matters here: P takes the highest state of its children, so A and B need their
    // levels first. A gets 3 from its priority of 310 and B gets 2 for being likely overdue, so P
    // ends at 3.
    db.each_post_order([](ZuvorEntry& e) { QCOMPARE(e.get_properties().update_alerts(), 0); });
    QCOMPARE(a->alert_state(), 3);
    QCOMPARE(b->alert_state(), 2);
    QCOMPARE(p->alert_state(), 3);
}

void TestEntryProperties::without_an_owner()
{
    EntryProperties loose;
    ZQErrorCapture capture;
    // Alerts are read from and stored on the owning entry, so without one the call fails with an
    // assertion. The remainder keeps the last five digits of the caught code for the comparison.
    QCOMPARE(zq_caught_code([&] { (void)loose.update_alerts(); }) % 100000,
             ZQErrC_Assert); // the report it throws is what the test looks at
}

void TestEntryProperties::alerts_follow_the_zuvor_settings_data()
{
    QTest::addColumn<int>("reminderMinutes");
    QTest::addColumn<bool>("futureWarnings");
    QTest::addColumn<bool>("reminded");
    QTest::addColumn<int>("level");
    // The appointment starts in 20 minutes; the task has a problem date.
    QTest::newRow("defaults") << 15 << false << false << 0;
    QTest::newRow("longer reminder time") << 30 << false << true << 0;
    QTest::newRow("shorter reminder time") << 5 << false << false << 0;
    QTest::newRow("future warnings") << 15 << true << false << 1;
}

void TestEntryProperties::alerts_follow_the_zuvor_settings()
{
    QFETCH(int, reminderMinutes);
    QFETCH(bool, futureWarnings);
    QFETCH(bool, reminded);
    QFETCH(int, level);
    Zuvor zuvor;
    ZuvorSettings::UserValues values;
    values.reminderTime = reminderMinutes;
    values.futureWarnings = futureWarnings;
    // The fixed values have to be in place before load_user_parameters() runs, as that call loads
    // the settings the alerts then follow.
    zuvor.get_settings().use_fixed_user_values(values);
    QCOMPARE(zuvor.get_settings().load_user_parameters(), 0);

    // The kind is set by reading the entry from a short text. The plain pointer is taken
    // beforehand because add_object() receives the unique_ptr by reference and can take the entry
    // out of it. The caller gets a pointer it does not own, or nullptr when reading or adding
    // fails.
    auto make = [&](const std::string& title, char kind) -> ZuvorEntry* {
        std::unique_ptr<ZQDBObject> object(new ZuvorEntry);
        ZuvorEntry* entry = static_cast<ZuvorEntry*>(object.get());
        if (error_is_failure(zq_read_object_text(std::string("{ZuvorEntry\n!et!") + kind + "\n}\n", *entry, 15)))
            return nullptr;
        entry->set_summary(title);
        if (error_is_failure(zuvor.add_object(object, &zuvor, ZuvorEntryTag, "", -1, "", -1)))
            return nullptr;
        return entry;
    };
    ZuvorEntry* meeting = make("Meeting", 'A');
    ZuvorEntry* task = make("Task", 'T');
    QVERIFY(meeting && task);
    const ZQDate start = minutes_from_now(20);
    meeting->time_pair().calc = ZQDateSlot(start, start + ZQDuration(3600), true);
    task->get_plan().add_problem_date(minutes_from_now(60));

    QCOMPARE(meeting->get_properties().update_alerts(), 0);
    QCOMPARE(notes(meeting), reminded ? Texts{"700 Reminder: Meeting at " + start.format("%t")} : Texts{});
    QCOMPARE(task->get_properties().update_alerts(), 0);
    QCOMPARE(task->alert_state(), level);
}

void TestEntryProperties::alerts_made_again_only_when_they_differ_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("differs");
    // The new title and the new clash are as long as the old ones, so a comparison by length alone
    // would miss them.
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("renamed, as long as before") << "rename" << true;
    QTest::newRow("another priority") << "priority" << true;
    QTest::newRow("the reminder a minute later") << "reminder" << true;
    QTest::newRow("another clash, as long as before") << "clash" << true;
    QTest::newRow("delayed instead of overdue") << "delayed" << true;
    QTest::newRow("one alert more") << "more" << true;
}

// An entry's alerts found anew are compared with those it holds, piece by
// piece: they are made and set only when they differ, and then they are
// what a first run makes.
void TestEntryProperties::alerts_made_again_only_when_they_differ()
{
    QFETCH(QString, change);
    QFETCH(bool, differs);
    EntryDb db;
    ZuvorEntry* e = db.add("Dentist", nullptr, false, ZQKindEvent);
    ZQDate start = minutes_from_now(10);
    e->time_pair().calc = ZQDateSlot(start, start + ZQDuration(3600), true);
    e->due_pair().orig = minutes_from_now(-5);
    e->priority_pair().calc = 7.0;
    e->get_plan().add_clash("Alpha");
    QCOMPARE(e->get_properties().update_alerts(), 0);
    QCOMPARE(notes(e), (Texts{"900 OVERDUE: Dentist", "700 Reminder: Dentist at " + start.format("%t"),
                              "800 Time Clash with: Alpha"}));
    if (change == "rename")
        e->set_summary("Dantist");
    if (change == "priority")
        e->priority_pair().calc = 8.0;
    if (change == "reminder") {
        start = minutes_from_now(11);
        e->time_pair().calc = ZQDateSlot(start, start + ZQDuration(3600), true);
    }
    if (change == "clash") {
        e->get_plan().clear_clashes();
        e->get_plan().add_clash("Bravo");
    }
    if (change == "delayed") {
        // The due date and the appointment slot both go, which removes the overdue alert and the
        // reminder. Being likely overdue can then show as Delayed.
        e->due_pair().orig = ZQDate::END_OF_TIME;
        e->time_pair().calc = ZQDateSlot();
        e->get_plan().set_likely_overdue(true);
    }
    if (change == "more") {
        set_work(e, 30, 0.0);
        run_session(e, 61);
    }
    // Read after the edits and directly before the update, so that a difference comes from
    // update_alerts() and not from the setters above.
    const std::uint64_t before = ZQDBObject::notify_revision();
    QCOMPARE(e->get_properties().update_alerts(), 0);
    QCOMPARE(ZQDBObject::notify_revision() != before, differs);
    const Texts found = notes(e);
    const std::vector<ZQNotifyItem> items = posted(e);
    // With the held notifications gone, the next run has nothing to compare with and makes them
    // from scratch. The results of the earlier run were copied out first, and both have to agree
    // in texts, order and priorities.
    e->clear_notify_items();
    QCOMPARE(e->get_properties().update_alerts(), 0);
    QCOMPARE(found, notes(e));
    const std::vector<ZQNotifyItem> afresh = posted(e);
    QCOMPARE(items.size(), afresh.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        QVERIFY(items[i] == afresh[i] && items[i].priority() == afresh[i].priority());
}

QTEST_GUILESS_MAIN(TestEntryProperties)
#include "tst_entryproperties.moc"

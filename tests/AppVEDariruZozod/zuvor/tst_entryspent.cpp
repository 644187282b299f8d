/*
 * Checks the work sessions an entry records: starting, extending and stopping them, booking time
 * afterwards, adding up totals, taking sessions out of free time and showing them in a calendar.
 * Tests move a held clock forward between calls, and the length of a running session follows from
 * it. Sessions are compared as short text with start, minutes and resource tag, and the triggers
 * through a log. Simple cases use a bare entry database, while booking time needs entries inside a
 * full Zuvor, since it looks at what other entries have booked.
 */
#include "tests/AppVEDariruZozod/zuvor/AspectTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Moved on by the tests.
const ZQDate kStart = march5(0, 12);

// The length is given in minutes and turned into the seconds ZQDuration takes: span(march5(0, 9),
// 60) runs from 09:00 to 10:00.
ZQDateSlot span(const ZQDate& start, int minutes)
{
    return ZQDateSlot(start, start + ZQDuration(minutes * 60), false);
}

// "hh:mm+minutes/tag" per session of today, in set order.
std::string describe(const ZQDateSet& set)
{
    std::string out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        if (!out.empty())
            out += " ";
        // Counts from midnight of the tests' day, so a session on the next day would show an hour
        // of 24 or more instead of passing for one of today. Seconds are cut off by the division.
        const long long from = (e->start() - march5(0, 0)).total_seconds() / 60;
        char text[64];
        std::snprintf(text, sizeof text, "%02lld:%02lld+%lld/%d", from / 60, from % 60,
                      static_cast<long long>((e->end() - e->start()).total_seconds() / 60), e->tag());
        out += text;
    }
    return out;
}

// The triggers write to a log that trigger_log reads back, so a test can check both how often and
// in which order they ran.
ZuvorEntry* logging_entry(EntryDb& db)
{
    ZuvorEntry* e = db.add("Task");
    log_session_triggers(*e);
    return e;
}

} // namespace

// Unlike a clock set once per class, this one is renewed around each test: the tests move it on,
// and the next one has to begin at kStart again.
class TestEntrySpent : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void init() { m_clock.emplace(kStart); }
    void cleanup() { m_clock.reset(); }

    void running_session_grows_and_stops()
    {
        EntryDb db;
        ZuvorEntry* e = logging_entry(db);
        EntrySpent& spent = e->get_spent();
        QCOMPARE(spent.start_session(4), 0);
        // Starting stops first: its trigger runs although nothing ran.
        QCOMPARE(trigger_log(*e), std::string("stop;start;"));
        QVERIFY(spent.is_running());
        QCOMPARE(spent.get_current_session().tag(), 4);

        // Updating extends the running session up to the present and adds no second one: 30
        // minutes at 12:30, then 75 at 13:15, still as one entry.
        m_clock->set(march5(0, 12, 30));
        QCOMPARE(spent.update_session(), 0);
        QCOMPARE(describe(spent.get_sessions()), std::string("12:00+30/4"));
        m_clock->set(march5(0, 13, 15));
        QCOMPARE(spent.update_session(), 0);
        QCOMPARE(describe(spent.get_sessions()), std::string("12:00+75/4"));

        // Overwrites the place of the last change, so that the check further down can only pass if
        // stopping the session stamped the entry anew.
        e->mark_modified("elsewhere", true);
        m_clock->set(march5(0, 13, 45));
        QCOMPARE(spent.stop_session(), 0);
        QCOMPARE(describe(spent.get_sessions()), std::string("12:00+105/4"));
        QVERIFY(!spent.is_running());
        // With no session running, the current one reads as tag -1 with a start at the end of
        // time.
        QCOMPARE(spent.get_current_session().tag(), -1);
        QVERIFY(spent.get_current_session().start().is_end_of_time());
        QCOMPARE(trigger_log(*e), std::string("stop;start;stop;"));
        QVERIFY(e->modify_location().find("EntrySpent.cpp") != std::string::npos);

        // Updating without a running session records nothing.
        m_clock->set(march5(0, 15));
        QCOMPARE(spent.update_session(), 0);
        QCOMPARE(describe(spent.get_sessions()), std::string("12:00+105/4"));
    }

    void starting_again_closes_the_running_session()
    {
        EntryDb db;
        ZuvorEntry* e = logging_entry(db);
        EntrySpent& spent = e->get_spent();
        QCOMPARE(spent.start_session(1), 0);
        m_clock->set(march5(0, 12, 20));
        // The running session is closed at the same instant the new one opens, so 12:00+20 and
        // 12:20+10 meet without gap or overlap. The log shows the extra stop this brings.
        QCOMPARE(spent.start_session(2), 0);
        m_clock->set(march5(0, 12, 30));
        QCOMPARE(spent.stop_session(), 0);
        QCOMPARE(describe(spent.get_sessions()), std::string("12:00+20/1 12:20+10/2"));
        QCOMPARE(trigger_log(*e), std::string("stop;start;stop;start;stop;"));
    }

    void stopping_without_a_session_still_triggers_and_stamps()
    {
        EntryDb db;
        ZuvorEntry* e = logging_entry(db);
        e->mark_modified("elsewhere", true);
        QCOMPARE(e->get_spent().stop_session(), 0);
        QCOMPARE(trigger_log(*e), std::string("stop;"));
        QVERIFY(e->modify_location().find("EntrySpent.cpp") != std::string::npos);
        QCOMPARE(e->get_spent().get_sessions().count(), 0);
    }

    void stopping_trims_the_plan_of_the_session_resource()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->get_due().set_duration(ZQDuration(2 * 3600));
        e->due_pair().calc = march5(5, 17);
        // Resource 4 has 60 + 120 = 180 minutes planned where 120 are needed. The surplus comes
        // off the earliest slot, which goes completely, and the later slot stays whole.
        ZQDateSet& planned = e->get_plan().edit_planned();
        planned.insert(span(march5(1, 9), 60), 4);
        planned.insert(span(march5(1, 11), 120), 4);
        planned.insert(span(march5(1, 14), 60), 5);
        // The session's tag names the resource whose plan is trimmed on stopping; with tag 4 the
        // slot of resource 5 is left alone.
        QCOMPARE(e->get_spent().start_session(4), 0);
        m_clock->set(march5(0, 13));
        QCOMPARE(e->get_spent().stop_session(), 0);
        // 2 h remain: resource 4's first hour is no longer needed; resource 5 keeps its own.
        const ZQDateSet& left = e->get_plan().get_planned();
        QCOMPARE(left.count(), 2);
        QCOMPARE(left.entry(0)->slot(), span(march5(1, 11), 120));
        QCOMPARE(left.entry(1)->tag(), 5);
    }

    void recording_a_days_time_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("booked"); // what is there before, for resource 3 unless said
        QTest::addColumn<QString>("recorded");
        QTest::newRow("empty day") << 0 << 0 << "" << "00:00+120/3";
        QTest::newRow("own hour before") << 0 << 0 << "own hour" << "00:00+180/3";
        QTest::newRow("another entry's hour") << 0 << 0 << "other hour" << "01:00+120/3";
        QTest::newRow("another resource's hour") << 0 << 0 << "other hour of 4" << "00:00+120/3";
        QTest::newRow("planned elsewhere") << 0 << 0 << "other planned" << "01:30+120/3";
        // The meeting takes 00:30 to 01:00, so the two hours are split around it: 30 minutes
        // before and 90 after, 120 in all.
        QTest::newRow("blocking appointment") << 0 << 0 << "blocking" << "00:00+30/3 01:00+90/3";
        QTest::newRow("free appointment") << 0 << 0 << "free" << "00:00+120/3";
        // The other entry holds 14:00 to 16:00, yet the time is recorded at 14:30 as asked. The
        // rows that begin at midnight are the ones where recording moves to free time.
        QTest::newRow("at 14:30 over a booking") << 14 << 30 << "other afternoon" << "14:30+120/3";
        // Only an hour free on the day: the rest from the day's start, none of it lost.
        QTest::newRow("day booked out") << 0 << 0 << "other day" << "00:00+120/3";
        QTest::newRow("day booked out, own hour") << 0 << 0 << "other day+own hour" << "00:00+180/3";
    }
    void recording_a_days_time()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, booked);
        QFETCH(QString, recorded);
        // Declared before the Zuvor and therefore destroyed after it, so the test's home outlasts
        // the object that runs in it.
        TestHome home;
        Zuvor zuvor;
        ZuvorEntry* e = add_test_entry(zuvor, &zuvor, "Task");
        ZuvorEntry* other = add_test_entry(zuvor, &zuvor, "Other");
        ZuvorEntry* meeting = add_test_entry(zuvor, &zuvor, "Meeting", ZQKindEvent);
        QVERIFY(e && other && meeting);
        // The text in booked is matched by its parts, so one row can ask for several bookings:
        // "other day+own hour" meets both this test and the one for "other day".
        if (booked.contains("own hour"))
            e->get_spent().edit_sessions().insert(span(march5(0, 0), 60), 3);
        if (booked.startsWith("other hour"))
            other->get_spent().edit_sessions().insert(span(march5(0, 0), 60), booked.endsWith("of 4") ? 4 : 3);
        if (booked == "other planned")
            other->get_plan().edit_planned().insert(span(march5(0, 0), 90), 3);
        if (booked == "other afternoon")
            other->get_spent().edit_sessions().insert(span(march5(0, 14), 120), 3);
        // Runs from 01:00 to the midnight two days after the start of the day, which leaves just
        // the first hour of the day free.
        if (booked.startsWith("other day"))
            other->get_spent().edit_sessions().insert(ZQDateSlot(march5(0, 1), march5(2, 0), false), 3);
        if (booked == "blocking" || booked == "free") {
            meeting->person_pair().calc = 3;
            // The two time types are the whole difference between these rows: with -4 the
            // meeting's slot is kept clear, with -5 time is recorded straight across it.
            meeting->time_type_pair().calc = booked == "blocking" ? -4 : -5;
            meeting->get_time().set_time_slot(span(march5(0, 0, 30), 30));
        }
        e->mark_modified("elsewhere", true);
        const ZQDuration before = e->get_spent().get_sessions().total_duration();
        QCOMPARE(e->get_spent().record_time(march5(0, hour, minute), ZQDuration(2 * 3600), 3), 0);
        QCOMPARE(qs(describe(e->get_spent().get_sessions())), recorded);
        // However the time is split or moved, the total must grow by exactly two hours. This would
        // catch a part dropped for lack of room.
        QCOMPARE(e->get_spent().get_sessions().total_duration(), before + ZQDuration(2 * 3600));
        QVERIFY(e->modify_location().find("EntrySpent.cpp") != std::string::npos);
    }

    void recording_outside_a_zuvor_is_refused()
    {
        EntryDb db;
        // This entry lives in a database with no Zuvor around it, which is what record_time
        // asserts. The check comes before any change, so the sessions are still empty afterwards.
        ZuvorEntry* e = db.add("Task");
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)e->get_spent().record_time(march5(0, 0), ZQDuration(3600), 1);
        }); // the report it throws is what the test looks at
        QCOMPARE(code, 300000 + ZQErrC_Assert);
        QVERIFY(capture.text().find("Assertion Failed: zuvor != nullptr") != std::string::npos);
        QCOMPARE(e->get_spent().get_sessions().count(), 0);
    }

    void time_spent_totals()
    {
        EntryDb db;
        ZuvorEntry* project = db.add("Project");
        ZuvorEntry* a = db.add("A", project);
        ZuvorEntry* note = db.add("Note", project, false, ZQKindJournal);
        ZuvorEntry* emptyNote = db.add("Empty note", project, false, ZQKindJournal);
        project->get_spent().edit_sessions().insert(span(march5(0, 8), 30), 1);
        a->get_spent().edit_sessions().insert(span(march5(0, 9), 60), 1);
        a->get_spent().edit_sessions().insert(span(march5(0, 11), 15), 2);
        note->get_time().set_time_slot(span(march5(0, 14), 45));
        // Children are computed before their parent, because the parent adds up their stored
        // totals: 30 of its own, 75 from A, 45 from the note and 0 from the empty note make 150
        // minutes.
        db.each_post_order([](ZuvorEntry& e) { QCOMPARE(e.get_spent().compute_time_spent(true), 0); });
        QCOMPARE(a->get_spent().get_time_spent(), ZQDuration(75 * 60));
        // A journal entry without sessions counts its own slot.
        QCOMPARE(note->get_spent().get_time_spent(), ZQDuration(45 * 60));
        QCOMPARE(emptyNote->get_spent().get_time_spent(), ZQDuration::ZERO);
        QCOMPARE(project->get_spent().get_time_spent(), ZQDuration(150 * 60));

        // Without the recalculation flag the total stays.
        a->get_spent().edit_sessions().clear();
        QCOMPARE(a->get_spent().compute_time_spent(false), 0);
        QCOMPARE(a->get_spent().get_time_spent(), ZQDuration(75 * 60));
    }

    void subtract_recorded_sessions()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->get_spent().edit_sessions().insert(span(march5(0, 9), 60), 1);
        e->get_spent().edit_sessions().insert(span(march5(0, 13), 60), 2);
        ZQDateSet free;
        free.insert(span(march5(0, 8), 8 * 60), 7);
        // Tag 2 takes out just 13:00 to 14:00, and -1 then takes out the sessions of every tag, so
        // 09:00 to 10:00 goes as well. The remaining pieces keep the tag 7 of the free slot, which
        // plays no part in the matching.
        QCOMPARE(e->get_spent().subtract_sessions(free, 2), 0);
        QCOMPARE(describe(free), std::string("08:00+300/7 14:00+120/7"));
        QCOMPARE(e->get_spent().subtract_sessions(free, -1), 0);
        QCOMPARE(describe(free), std::string("08:00+60/7 10:00+180/7 14:00+120/7"));
    }

    void calendar_shows_the_tags_recorded_sessions()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        ZQDateSet& recorded = e->get_spent().edit_sessions();
        recorded.insert(span(march5(0, 8), 90), 1);
        recorded.insert(span(march5(0, 10), 60), 2);
        recorded.insert(span(march5(0, 12), 60), 1);
        recorded.insert(span(march5(0, 14), 60), 1);
        ZQCalendar calendar;
        // The window from 09:00 to 12:30 cuts the first session to 540-570 and the third to
        // 720-750, in minutes of the day. The number after # is the position in the whole set, so
        // the skipped session of tag 2 still counts and the second item is #2.
        QCOMPARE(e->get_spent().add_calendar_entries(calendar, ZQDateSlot(march5(0, 9), march5(0, 12, 30), false), 1),
                 0);
        QCOMPARE(qs(session_items(calendar, *e, march5(0, 0))), QString("s#0 540-570 s#2 720-750"));
        QCOMPARE(calendar.entry(0)->data_type(), int('s'));
        QCOMPARE(calendar.entry(0)->summary(), std::string("Task"));
    }

    void completion_date_stamps_only_on_change()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        e->mark_modified("elsewhere", true);
        // A new entry's completion date is already the end of time, so setting it again changes
        // nothing and must leave the last stamp in place.
        e->get_spent().set_completed_date(ZQDate::END_OF_TIME);
        QCOMPARE(e->modify_location(), std::string("elsewhere"));
        e->get_spent().set_completed_date(march5(0, 10));
        QCOMPARE(e->get_spent().get_completed_date(), march5(0, 10));
        QVERIFY(e->modify_location().find("EntrySpent.cpp") != std::string::npos);
    }
};

// Needs no display, as the tests run under a QCoreApplication. The moc output is included last
// because it refers to the class above.
QTEST_GUILESS_MAIN(TestEntrySpent)
#include "tst_entryspent.moc"

/*
 * Takes a Zuvor through starting, switching, checking and stopping the work session of an entry,
 * and through locking predicted sessions into plans. Each test builds its own Fixture, sets the
 * shared m_clock, makes the call and compares the entry's sessions as text made by describe(). The
 * clock has to be moved before a session call, since session starts and ends follow it. init()
 * puts it back to 09:00 on day 0, so expected times do not depend on the tests that ran before.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Days of March 2024 from Monday the 4th, in UTC; the clock moves with the tests.
ZQDate at(int dayOffset, int hour, int minute = 0)
{
    // Month and day count from 0 here: 2 is March and 3 is the 4th, so at(1, 14) is Tuesday the
    // 5th at 14:00.
    return ZQDate(2024, 2, 3 + dayOffset, hour, minute, 0, 0, 0);
}

ZQDateSlot slot(const ZQDate& start, int minutes)
{
    return ZQDateSlot(start, start + ZQDuration(minutes * 60), false);
}

// "day hh:mm+minutes/tag" per session, in set order.
std::string describe(const ZQDateSet& set)
{
    std::string out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        // Minutes since 00:00 of day 0, split up below. Day 1 at 10:00 gives 2040: 2040 / 1440 =
        // 1, 2040 / 60 % 24 = 10 and 2040 % 60 = 0, so an hour with tag 1 reads "1 10:00+60/1".
        const long long from = (e->start() - at(0, 0)).total_seconds() / 60;
        char text[64];
        std::snprintf(text, sizeof text, "%s%lld %02lld:%02lld+%lld/%d", out.empty() ? "" : " ", from / 1440,
                      from / 60 % 24, from % 60, static_cast<long long>((e->end() - e->start()).total_seconds() / 60),
                      e->tag());
        out += text;
    }
    return out;
}

struct Fixture : PlannerTestZuvor {
    ZuvorEntry* logged(const std::string& title)
    {
        ZuvorEntry* e = entry(title);
        if (e)
            log_session_triggers(*e);
        return e;
    }
};

} // namespace

class TestZuvorSessions : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    // A failed QVERIFY returns early and Qt Test then runs none of the tests, so init() does not
    // meet an empty m_clock.
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorsessions"));
        m_clock.emplace(at(0, 9).to_time_t());
    }
    void cleanupTestCase() { m_clock.reset(); }
    void init() { m_clock->set(at(0, 9)); }
    // The error object is shared by the tests; an error left by one must not reach the next.
    void cleanup() { ZQError::instance()->clear(); }

    void starting_on_another_entry_stops_the_first()
    {
        Fixture f;
        ZuvorEntry* a = f.logged("A");
        ZuvorEntry* b = f.logged("B");
        QVERIFY(a && b);
        QVERIFY(!f.zuvor.get_session_entry());
        QCOMPARE(f.zuvor.start_session(a->id(), 4), 0);
        QCOMPARE(f.zuvor.get_session_entry(), a);
        // A stop is logged ahead of the start even though nothing was running.
        QCOMPARE(trigger_log(*a), std::string("stop;start;"));

        m_clock->set(at(0, 9, 40));
        QCOMPARE(f.zuvor.start_session(b->id(), 5), 0);
        QCOMPARE(f.zuvor.get_session_entry(), b);
        QCOMPARE(f.zuvor.session_id(), b->id());
        QVERIFY(!a->get_spent().is_running());
        QCOMPARE(trigger_log(*a), std::string("stop;start;stop;"));
        // 09:00 to 09:40 with the tag given to start_session(): A's session ends at the moment B's
        // begins.
        QCOMPARE(describe(a->get_spent().get_sessions()), std::string("0 09:00+40/4"));
        QVERIFY(b->get_spent().is_running());
        QCOMPARE(b->get_spent().get_current_session().tag(), 5);

        m_clock->set(at(0, 10));
        QCOMPARE(f.zuvor.stop_session(), 0);
        QVERIFY(!f.zuvor.get_session_entry());
        QCOMPARE(f.zuvor.session_id(), -1);
        QCOMPARE(describe(b->get_spent().get_sessions()), std::string("0 09:40+20/5"));
        QCOMPARE(trigger_log(*b), std::string("stop;start;stop;"));

        // Nothing runs: stopping again touches no entry.
        QCOMPARE(f.zuvor.stop_session(), 0);
        QCOMPARE(trigger_log(*b), std::string("stop;start;stop;"));
        QCOMPARE(trigger_log(*a), std::string("stop;start;stop;"));
    }

    void starting_on_what_is_no_entry_only_stops_data()
    {
        QTest::addColumn<bool>("zuvorId"); // else an id that names nothing
        QTest::newRow("unknown id") << false;
        QTest::newRow("the zuvor's own id") << true;
    }
    void starting_on_what_is_no_entry_only_stops()
    {
        QFETCH(bool, zuvorId);
        Fixture f;
        ZuvorEntry* a = f.logged("A");
        QCOMPARE(f.zuvor.start_session(a->id(), 4), 0);
        m_clock->set(at(0, 9, 30));
        // Either id gives 0 rather than an error: A's session ends at 09:30 and no other begins.
        QCOMPARE(f.zuvor.start_session(zuvorId ? f.zuvor.id() : 9999, 4), 0);
        QCOMPARE(f.zuvor.session_id(), -1);
        QVERIFY(!a->get_spent().is_running());
        QCOMPARE(describe(a->get_spent().get_sessions()), std::string("0 09:00+30/4"));
    }

    void check_session_follows_the_running_session()
    {
        Fixture f;
        ZuvorEntry* a = f.entry("A");
        QCOMPARE(f.zuvor.start_session(a->id(), 2), 0);
        m_clock->set(at(0, 9, 25));
        QCOMPARE(f.zuvor.check_session(), 0);
        QCOMPARE(f.zuvor.session_id(), a->id());
        QCOMPARE(describe(a->get_spent().get_sessions()), std::string("0 09:00+25/2"));

        // The entry's own session ended (marking it done stops it): the zuvor lets go of it.
        m_clock->set(at(0, 9, 50));
        // Stops the session on the entry and not through the zuvor, which therefore still names A
        // until check_session() runs.
        QCOMPARE(a->get_spent().stop_session(), 0);
        QCOMPARE(f.zuvor.session_id(), a->id());
        QCOMPARE(f.zuvor.check_session(), 0);
        QCOMPARE(f.zuvor.session_id(), -1);
        QCOMPARE(describe(a->get_spent().get_sessions()), std::string("0 09:00+50/2"));
    }

    // Unlike an entry whose session has ended, an id with no matching entry is kept by both
    // check_session() and stop_session(), and neither reports an error.
    void a_session_id_without_its_entry_stays()
    {
        Fixture f;
        f.zuvor.set_session_id(9999);
        QVERIFY(!f.zuvor.get_session_entry());
        QCOMPARE(f.zuvor.check_session(), 0);
        QCOMPARE(f.zuvor.stop_session(), 0);
        QCOMPARE(f.zuvor.session_id(), 9999);
    }

    void lock_plans_over_the_tree_data()
    {
        QTest::addColumn<bool>("wholeDay"); // else the empty span
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("other");
        QTest::newRow("one day") << true << "1 10:00+60/1" << "1 14:00+30/2";
        QTest::newRow("everything") << false << "0 10:00+60/1 1 10:00+60/1 2 10:00+60/1"
                                    << "1 14:00+30/2 3 09:00+60/2";
    }
    void lock_plans_over_the_tree()
    {
        QFETCH(bool, wholeDay);
        QFETCH(QString, child);
        QFETCH(QString, other);
        Fixture f;
        ZuvorEntry* project = f.entry("Project");
        ZuvorEntry* c = f.entry("Child", project);
        ZuvorEntry* o = f.entry("Other");
        ZQDateSet cs, os;
        // Child gets an hour on days 0 to 2, Other a session on day 1 and one on day 3, so a
        // one-day span has to leave something out of both.
        for (int day = 0; day < 3; ++day)
            cs.insert(slot(at(day, 10), 60), 1);
        os.insert(slot(at(1, 14), 30), 2);
        os.insert(slot(at(3, 9), 60), 2);
        c->get_plan().add_prediction(at(0, 9), at(0, 9), cs, at(0, 10), c->id(), at(4, 9), c->id(), ZQDuration());
        o->get_plan().add_prediction(at(0, 9), at(0, 9), os, at(1, 14), o->id(), at(4, 9), o->id(), ZQDuration());
        // Day 1 alone lets through one session of each entry; the empty span sets no limit, so all
        // five are locked.
        const ZQDateSlot span = wholeDay ? ZQDateSlot::for_day(at(1, 0)) : ZQDateSlot(ZQDate::StartOfTime);
        QCOMPARE(f.zuvor.lock_plans(span), 0);
        QCOMPARE(QString::fromStdString(describe(c->get_plan().get_planned())), child);
        QCOMPARE(QString::fromStdString(describe(o->get_plan().get_planned())), other);
        // Project has no prediction of its own and does not take over its child's sessions.
        QCOMPARE(project->get_plan().get_planned().count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestZuvorSessions)
#include "tst_zuvorsessions.moc"

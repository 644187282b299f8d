#include "tests/AppVEDariruZozod/zuvor/DetachedEntry.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

ZQDateSlot slot(const ZQDate& s, const ZQDate& e)
{
    return ZQDateSlot(s, e, false);
}

std::string text_of(const ZQDateSlot& s)
{
    auto one = [](const ZQDate& d) { return d.is_end_of_time() ? std::string("none") : d.utc_text(); };
    return one(s.start()) + " - " + one(s.end());
}

} // namespace

class TestEntryTime : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init() { m_clock.emplace(day2025(3, 10, 12)); }
    void cleanup() { m_clock.reset(); }

    void set_time_slot()
    {
        auto e = detached_entry(ZQKindTask, 5);
        EntryTime& t = e->get_time();
        std::int64_t stamp = e->last_update();
        // An open end collapses onto the start.
        t.set_time_slot(slot(day2025(3, 12, 9), NoDate));
        QCOMPARE(qs(text_of(t.get_time_slot())), qs(text_of(slot(day2025(3, 12, 9), day2025(3, 12, 9)))));
        QVERIFY(t.get_calc_time_slot() == t.get_time_slot());
        QVERIFY(e->last_update() > stamp);
        stamp = e->last_update();
        t.set_time_slot(slot(day2025(3, 12, 9), NoDate));
        QCOMPARE(e->last_update(), stamp);

        // Setting brings the calculated slot back to the entered one, unchanged or not.
        e->time_pair().calc = slot(day2025(1, 1), day2025(1, 2));
        t.set_time_slot(slot(day2025(3, 12, 9), day2025(3, 12, 9)));
        QVERIFY(t.get_calc_time_slot() == t.get_time_slot());
        QCOMPARE(e->last_update(), stamp);

        // Both ends open stay open.
        t.set_time_slot(ZQDateSlot::END_OF_TIME);
        QVERIFY(t.get_time_slot() == ZQDateSlot::END_OF_TIME);
    }

    void texts()
    {
        auto e = detached_entry(ZQKindEvent, 5);
        EntryTime& t = e->get_time();
        QCOMPARE(t.start_text(), std::string());
        t.set_time_slot(slot(day2025(3, 12, 9), day2025(3, 12, 10)));
        QCOMPARE(t.start_text(), day2025(3, 12, 9).format(""));
        QCOMPARE(t.end_text(), day2025(3, 12, 10).format(""));
        QVERIFY(!t.start_text().empty());
        // An end left open reads as the start's day and zone.
        e->time_pair().orig.set_end(NoDate);
        QCOMPARE(t.end_text(), day2025(3, 12, 9).format("%D %z "));
    }

    // An open entry under a parent kept in another zone reads as that zone.
    void open_start_reads_the_parents_zone()
    {
        EntryFamily f(ZQKindEvent);
        ZuvorEntry& child = f.add(ZQKindEvent);
        ZQDate away = day2025(3, 12, 9);
        away.set_zone(72000);
        f.parent->get_time().set_time_slot(slot(away, away));
        QVERIFY(!f.parent->get_time().start_text().empty());
        QCOMPARE(child.get_time().start_text(), away.format(" %z"));
        QVERIFY(child.get_time().start_text() != std::string());
        // Parent in the local zone: an open start reads empty.
        f.parent->get_time().set_time_slot(slot(day2025(3, 12, 9), day2025(3, 12, 9)));
        QCOMPARE(child.get_time().start_text(), std::string());
    }

    void parent_spans_data()
    {
        QTest::addColumn<QVector<ZQDate>>("ends"); // start, end per child
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        QTest::newRow("all open") << QVector<ZQDate>{NoDate, NoDate, NoDate, NoDate} << NoDate << NoDate;
        QTest::newRow("one real span") << QVector<ZQDate>{NoDate, NoDate, day2025(3, 12, 9), day2025(3, 12, 11)}
                                       << day2025(3, 12, 9) << day2025(3, 12, 11);
        QTest::newRow("first real, second open")
            << QVector<ZQDate>{day2025(3, 12, 9), day2025(3, 12, 11), NoDate, NoDate} << day2025(3, 12, 9)
            << day2025(3, 12, 11);
        QTest::newRow("union of spans") << QVector<ZQDate>{day2025(3, 12, 9),  day2025(3, 12, 11), day2025(3, 11, 8),
                                                           day2025(3, 12, 10), day2025(3, 13, 8),  day2025(3, 14, 8)}
                                        << day2025(3, 11, 8) << day2025(3, 14, 8);
    }
    void parent_spans()
    {
        QFETCH(QVector<ZQDate>, ends);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        EntryFamily f;
        for (int i = 0; i + 1 < ends.size(); i += 2)
            f.add().time_pair().calc = slot(ends[i], ends[i + 1]);
        f.parent->get_time().set_time_slot(slot(day2025(2, 1), day2025(2, 2)));
        const int source = f.parent->time_pair().id;
        QCOMPARE(f.parent->get_time().recalculate(), 0);
        QCOMPARE(qs(text_of(f.parent->get_time().get_calc_time_slot())), qs(text_of(slot(start, end))));
        QCOMPARE(f.parent->get_time().get_calc_source_id(), source);
        // The entered slot stays.
        QVERIFY(f.parent->get_time().get_time_slot() == slot(day2025(2, 1), day2025(2, 2)));
    }

    void parent_with_own_sessions()
    {
        EntryFamily f;
        f.add().time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 11));
        f.parent->get_spent().edit_sessions().insert(slot(day2025(3, 11, 8), day2025(3, 11, 9)), 1);
        f.parent->get_spent().edit_sessions().insert(slot(day2025(3, 13, 8), day2025(3, 13, 9)), 1);
        QCOMPARE(f.parent->get_time().recalculate(), 0);
        QCOMPARE(qs(text_of(f.parent->get_time().get_calc_time_slot())),
                 qs(text_of(slot(day2025(3, 11, 8), day2025(3, 13, 9)))));
        // An appointment's own sessions do not widen it.
        EntryFamily a(ZQKindEvent);
        a.add().time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 11));
        a.parent->get_spent().edit_sessions().insert(slot(day2025(3, 11, 8), day2025(3, 11, 9)), 1);
        a.parent->get_time().recalculate();
        QCOMPARE(qs(text_of(a.parent->get_time().get_calc_time_slot())),
                 qs(text_of(slot(day2025(3, 12, 9), day2025(3, 12, 11)))));
    }

    void leaves_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("planned"); // two hand-planned hours on 13 March
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        const ZQDate s = day2025(3, 12, 9);
        const ZQDate e = day2025(3, 12, 10);
        // A task with no recorded, predicted or planned time is open whatever was entered.
        QTest::newRow("task without time") << 'T' << false << false << false << NoDate << NoDate;
        QTest::newRow("task with sessions") << 'T' << true << false << false << day2025(3, 11, 8) << day2025(3, 11, 12);
        QTest::newRow("complete task with sessions")
            << 'T' << true << true << false << day2025(3, 11, 8) << day2025(3, 11, 12);
        // Work planned all by hand: nothing is predicted, the plan is the task's time.
        QTest::newRow("task planned by hand")
            << 'T' << false << false << true << day2025(3, 13, 14) << day2025(3, 13, 16);
        // The rest of the work planned by hand (or locked): the task ends with it.
        QTest::newRow("task with sessions and a plan")
            << 'T' << true << false << true << day2025(3, 11, 8) << day2025(3, 13, 16);
        QTest::newRow("complete task with sessions and a plan")
            << 'T' << true << true << true << day2025(3, 11, 8) << day2025(3, 11, 12);
        QTest::newRow("appointment planned") << 'A' << false << false << true << s << e;
        QTest::newRow("appointment") << 'A' << false << false << false << s << e;
        QTest::newRow("appointment with sessions") << 'A' << true << false << false << s << e;
        QTest::newRow("journal entry") << 'J' << false << false << false << s << e;
        QTest::newRow("person") << 'P' << false << false << false << s << e;
    }
    void leaves()
    {
        QFETCH(char, kind);
        QFETCH(bool, recorded);
        QFETCH(bool, complete);
        QFETCH(bool, planned);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        auto x = detached_entry(kind, 5);
        if (planned) {
            x->get_plan().edit_planned().insert(slot(day2025(3, 13, 14), day2025(3, 13, 15)), 1);
            x->get_plan().edit_planned().insert(slot(day2025(3, 13, 15, 30), day2025(3, 13, 16)), 1);
        }
        x->get_time().set_time_slot(slot(day2025(3, 12, 9), day2025(3, 12, 10)));
        if (recorded) {
            x->get_spent().edit_sessions().insert(slot(day2025(3, 11, 8), day2025(3, 11, 9)), 1);
            x->get_spent().edit_sessions().insert(slot(day2025(3, 11, 11), day2025(3, 11, 12)), 1);
        }
        if (complete)
            x->get_due().set_progress(100.0);
        QCOMPARE(x->get_time().recalculate(), 0);
        QCOMPARE(qs(text_of(x->get_time().get_calc_time_slot())), qs(text_of(slot(start, end))));
        if (planned && !recorded && kind == ZQKindTask)
            QCOMPARE(x->get_time().get_calc_source_id(), x->id());
    }

    void push_end()
    {
        EntryFamily f;
        ZuvorEntry& task = f.add();
        task.time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 10));
        f.parent->time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 10));
        f.parent->time_pair().id = 10;

        // Raised: the task and, through it, its parent.
        QCOMPARE(task.get_time().push_end(day2025(3, 14), nullptr, 99, false), 0);
        QVERIFY(task.get_time().get_calc_time_slot().end() == day2025(3, 14));
        QVERIFY(task.get_time().get_calc_time_slot().start() == day2025(3, 12, 9));
        QCOMPARE(task.get_time().get_calc_source_id(), 99);
        QVERIFY(f.parent->get_time().get_calc_time_slot().end() == day2025(3, 14));
        QCOMPARE(f.parent->get_time().get_calc_source_id(), task.id());

        // Not raised, not forced: the parent is left alone.
        f.parent->time_pair().calc.set_end(day2025(3, 12, 10));
        task.get_time().push_end(day2025(3, 13), nullptr, 98, false);
        QVERIFY(task.get_time().get_calc_time_slot().end() == day2025(3, 14));
        QVERIFY(f.parent->get_time().get_calc_time_slot().end() == day2025(3, 12, 10));
        // Forced, the date still goes up.
        task.get_time().push_end(day2025(3, 13), nullptr, task.id(), true);
        QVERIFY(f.parent->get_time().get_calc_time_slot().end() == day2025(3, 13));

        // Not a valid date, or a complete entry: nothing changes, nothing goes on.
        f.parent->time_pair().calc.set_end(day2025(3, 12, 10));
        task.get_time().push_end(ZQDate(), nullptr, 97, true);
        task.get_time().push_end(NoDate, nullptr, 97, true);
        QVERIFY(task.get_time().get_calc_time_slot().end() == day2025(3, 14));
        task.get_due().set_progress(100.0);
        task.get_time().push_end(day2025(3, 20), nullptr, 97, true);
        QVERIFY(task.get_time().get_calc_time_slot().end() == day2025(3, 14));
        QVERIFY(f.parent->get_time().get_calc_time_slot().end() == day2025(3, 12, 10));
    }

    void push_end_into_other_kinds()
    {
        // An appointment keeps its end but passes the date on.
        EntryFamily f;
        ZuvorEntry& a = f.add(ZQKindEvent);
        a.time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 10));
        f.parent->time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 10));
        a.get_time().push_end(day2025(3, 15), nullptr, 50, false);
        QVERIFY(a.get_time().get_calc_time_slot().end() == day2025(3, 12, 10));
        QVERIFY(f.parent->get_time().get_calc_time_slot().end() == day2025(3, 15));
        // An open end takes the date.
        auto t = detached_entry(ZQKindTask, 6);
        t->get_time().push_end(day2025(3, 15), nullptr, 50, false);
        QVERIFY(t->get_time().get_calc_time_slot().end() == day2025(3, 15));
    }

    // First <- Second; First <- Meeting (an appointment) <- After; First <- Closed (complete) <- Beyond.
    void push_end_along_dependants()
    {
        EntryDb db;
        ZuvorEntry* first = db.add("First");
        ZuvorEntry* second = db.add("Second");
        ZuvorEntry* meeting = db.add("Meeting", nullptr, false, ZQKindEvent);
        ZuvorEntry* after = db.add("After");
        ZuvorEntry* closed = db.add("Closed");
        ZuvorEntry* beyond = db.add("Beyond");
        second->get_depend().add_dependency(first->id());
        meeting->get_depend().add_dependency(first->id());
        after->get_depend().add_dependency(meeting->id());
        closed->get_depend().add_dependency(first->id());
        beyond->get_depend().add_dependency(closed->id());
        QCOMPARE(EntryDepend::run_pass(db), 0);
        for (ZuvorEntry* e : {first, second, meeting, after, closed, beyond}) {
            e->time_pair().calc = slot(day2025(3, 12, 9), day2025(3, 12, 10));
            e->time_pair().id = e->id();
        }
        closed->get_due().set_progress(100.0);

        // The fourth pass's call: own end, own id, forced.
        first->time_pair().calc.set_end(day2025(3, 13, 17));
        QCOMPARE(first->get_time().push_end(day2025(3, 13, 17), &db, first->id(), true), 0);
        QVERIFY(second->get_time().get_calc_time_slot().end() == day2025(3, 13, 17));
        QCOMPARE(second->get_time().get_calc_source_id(), first->id());
        // The appointment keeps its end and still passes the date on.
        QVERIFY(meeting->get_time().get_calc_time_slot().end() == day2025(3, 12, 10));
        QVERIFY(after->get_time().get_calc_time_slot().end() == day2025(3, 13, 17));
        QCOMPARE(after->get_time().get_calc_source_id(), meeting->id());
        // A complete entry takes nothing; what waits for it waits for First
        // directly and is raised from there.
        QVERIFY(closed->get_time().get_calc_time_slot().end() == day2025(3, 12, 10));
        QCOMPARE(closed->get_time().get_calc_source_id(), closed->id());
        QVERIFY(beyond->get_time().get_calc_time_slot().end() == day2025(3, 13, 17));
        QCOMPARE(beyond->get_time().get_calc_source_id(), first->id());

        // An earlier date raises nothing and, unforced, goes nowhere.
        second->time_pair().calc.set_end(day2025(3, 12, 10));
        first->get_time().push_end(day2025(3, 13, 12), &db, first->id(), false);
        QVERIFY(second->get_time().get_calc_time_slot().end() == day2025(3, 12, 10));
    }

    void older_files_keep_the_slot_under_its_own_key()
    {
        auto e = detached_entry(ZQKindEvent, 5);
        e->get_time().set_time_slot(slot(day2025(3, 12, 9), day2025(3, 12, 10)));
        std::string old;
        QCOMPARE(zq_object_to_text(*e, old, 10), 0);
        QVERIFY2(old.find("\n!Jd!") != std::string::npos, old.c_str());
        ZuvorEntry back;
        QCOMPARE(zq_read_object_text(old, back, 10), 0);
        QVERIFY(back.get_time().get_time_slot() == slot(day2025(3, 12, 9), day2025(3, 12, 10)));
        QVERIFY(back.get_time().get_calc_time_slot() == back.get_time().get_time_slot());
        std::string current;
        QCOMPARE(zq_object_to_text(*e, current, 15), 0);
        QVERIFY2(current.find("\n!Jd!") == std::string::npos, current.c_str());
    }
};

QTEST_GUILESS_MAIN(TestEntryTime)
#include "tst_entrytime.moc"

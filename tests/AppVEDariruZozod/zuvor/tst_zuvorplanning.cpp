#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

const int H = PlanHour;

QString clash_text(const ZuvorEntry* e)
{
    QStringList out;
    for (const std::string& text : e->get_plan().get_clashes())
        out << qs(text);
    return out.join(",");
}

void plan_session(ZuvorEntry* task, const ZQDateSlot& slot, int resourceId)
{
    task->get_plan().edit_planned().insert(slot, resourceId);
}

QString planned(const ZuvorEntry* e)
{
    return slots_text(e->get_plan().get_predicted());
}

ZQDate first_start(const ZuvorEntry* e)
{
    return e->get_plan().get_predicted().first_start();
}

ZQDate last_end(const ZuvorEntry* e)
{
    return e->get_plan().get_predicted().last_end();
}

// "dependant < predecessor" for every link whose dependant starts before
// the predecessor, a task that does not repeat, ends.
QStringList links_out_of_order(const Zuvor& zuvor)
{
    QStringList out;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (!e || e->get_plan().get_predicted().count() == 0)
            continue;
        for (int id : e->get_depend().get_full_depend()) {
            const ZuvorEntry* p = zuvor.find_entry(id);
            if (p && !p->get_repeat_rule().is_repeating() && p->get_plan().get_predicted().count() > 0 &&
                first_start(e) < last_end(p))
                out << qs(e->summary()) + " < " + qs(p->summary());
        }
    }
    return out;
}

[[nodiscard]] int circular_findings(const Zuvor& zuvor)
{
    int count = 0;
    for (int i = 0; i < zuvor.checker().item_count(); ++i)
        if (const ZQDBCheckItem* item = zuvor.checker().item_at(i))
            count += item->error_code() == ZQErrC_CircularDependancy ? 1 : 0;
    return count;
}

bool plan(Zuvor& zuvor)
{
    return zuvor.run_dependency_pass() == 0 && zuvor.run_plan_pass() == 0;
}

} // namespace

class TestZuvorPlanning : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    // Tuesday 2 June 2026, 10:00:45 UTC.
    void init() { m_clock.emplace(june(2, 10, 0, 45)); }
    void cleanupTestCase() { m_clock.reset(); }

    // An appointment from 07:00 to 10:00 on Wednesday 3 June against the
    // Work hours 09:00-17:00, by its time type.
    void free_time_by_appointment_type_data()
    {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<QString>("work");
        QTest::newRow("<Free> takes nothing") << int(TimeTypeFree) << "03 09:00-17:00";
        QTest::newRow("<Blocking> takes its slot") << int(TimeTypeBlocking) << "03 10:00-17:00";
        QTest::newRow("Work keeps it as Work time") << 0 << "03 07:00-17:00";
    }
    void free_time_by_appointment_type()
    {
        QFETCH(int, timeType);
        QFETCH(QString, work);
        PlanZuvor p;
        ZuvorEntry* a = p.appointment("Dentist", june(3, 7), june(3, 10));
        a->time_type_pair().calc = timeType == 0 ? p.m_work->id() : timeType;
        QCOMPARE(p.zuvor.compute_free_time(june(3), june(4)), 0);
        const ZQDateSet* set = p.m_resource->get_date_set_group().find("Work");
        QVERIFY(set);
        QCOMPARE(slots_text(*set), work);
    }

    // A locked session of a task is not offered again; a repeating
    // appointment blocks each occurrence, not its own slot.
    void free_time_less_locked_sessions_and_occurrences()
    {
        PlanZuvor p;
        ZuvorEntry* t = p.task("Report", 2, ZQDate(), ZQDate());
        plan_session(t, ZQDateSlot(june(3, 13), june(3, 14), false), p.m_resource->id());
        ZuvorEntry* a = p.appointment("Stand-up", june(3, 9), june(3, 10));
        a->time_type_pair().calc = TimeTypeBlocking;
        a->get_repeat_rule().set_type(ZQDateRepeat::Days);
        a->get_repeat_rule().set_times({ZQDuration(9 * H)});
        ZQDateRepeat::set_window(ZQDateSlot(june(3), june(5), false), 100);
        QCOMPARE(a->repeat().build_slots(true, a->get_time().get_calc_time_slot(), a), 0);
        QVERIFY(a->repeat().cached_slots().size() >= 2);
        QCOMPARE(p.zuvor.compute_free_time(june(3), june(5)), 0);
        const ZQDateSet* set = p.m_resource->get_date_set_group().find("Work");
        QVERIFY(set);
        QCOMPARE(slots_text(*set), QString("03 10:00-13:00, 03 14:00-17:00, 04 10:00-17:00"));
    }

    // The rank step shrinks tenfold per digit of the store's object count
    // (the zuvor, its time type and its resource count too).
    void priority_steps_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<double>("step");
        QTest::newRow("10 objects") << 7 << 0.01;
        QTest::newRow("11 objects") << 8 << 0.001;
        QTest::newRow("101 objects") << 98 << 0.0001;
    }
    void priority_steps()
    {
        QFETCH(int, tasks);
        QFETCH(double, step);
        PlanZuvor p;
        std::vector<ZuvorEntry*> made;
        for (int i = 0; i < tasks; ++i)
            made.push_back(p.task("T" + std::to_string(i), 1, ZQDate(), ZQDate()));
        QCOMPARE(p.zuvor.object_count(), tasks + 3);
        QCOMPARE(p.zuvor.assign_priority_order(), 0);
        // The top level is walked from the last entry up.
        QCOMPARE(made.back()->get_priority().get_priority_order(), 0.0);
        QVERIFY(qAbs(made.front()->get_priority().get_priority_order() - (tasks - 1) * step) < step / 1000);
        // Every offset stays below 0.1.
        QVERIFY(made.front()->get_priority().get_priority_order() < 0.1);
    }

    void display_order_follows_the_sort_setting_data()
    {
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("stored order") << 0 << "B=0 B1=1 A=2 C=3";
        QTest::newRow("by summary") << 1 << "A=0 B=1 B1=2 C=3";
    }
    void display_order_follows_the_sort_setting()
    {
        QFETCH(int, sortOrder);
        QFETCH(QString, numbers);
        PlanZuvor p;
        ZuvorEntry* b = p.entry("B");
        ZuvorEntry* b1 = p.entry("B1", ZQKindTask, b);
        ZuvorEntry* a = p.entry("A");
        ZuvorEntry* c = p.entry("C");
        p.zuvor.get_settings().set_sort_order(sortOrder);
        QCOMPARE(p.zuvor.number_display_order(), 0);
        QStringList out;
        std::vector<ZuvorEntry*> all{a, b, b1, c};
        std::sort(all.begin(), all.end(), [](const ZuvorEntry* x, const ZuvorEntry* y) {
            return x->get_priority().get_display_order() < y->get_priority().get_display_order();
        });
        for (const ZuvorEntry* e : all)
            out << qs(e->summary()) + "=" + QString::number(e->get_priority().get_display_order());
        QCOMPARE(out.join(" "), numbers);
    }

    // Two items of one resource on Wednesday 3 June: the first is the
    // first stored entry.
    void clashes_data()
    {
        QTest::addColumn<char>("firstKind");
        QTest::addColumn<int>("firstFrom");
        QTest::addColumn<int>("firstTo");
        QTest::addColumn<int>("secondFrom");
        QTest::addColumn<int>("secondTo");
        QTest::addColumn<QString>("firstClashes");
        QTest::addColumn<QString>("secondClashes");
        QTest::newRow("overlap: the earlier records") << 'T' << 10 << 12 << 11 << 13 << "Second" << "";
        QTest::newRow("later stored, earlier in time") << 'T' << 13 << 15 << 11 << 14 << "" << "First";
        QTest::newRow("touching sessions") << 'T' << 10 << 12 << 12 << 14 << "" << "";
        QTest::newRow("apart") << 'T' << 9 << 10 << 14 << 15 << "" << "";
        QTest::newRow("blocking appointment") << 'B' << 10 << 12 << 11 << 12 << "Second" << "";
        QTest::newRow("free appointment") << 'F' << 10 << 12 << 11 << 12 << "" << "";
    }
    void clashes()
    {
        QFETCH(char, firstKind);
        QFETCH(int, firstFrom);
        QFETCH(int, firstTo);
        QFETCH(int, secondFrom);
        QFETCH(int, secondTo);
        QFETCH(QString, firstClashes);
        QFETCH(QString, secondClashes);
        PlanZuvor p;
        const int person = p.m_resource->id();
        ZuvorEntry* first = nullptr;
        if (firstKind == 'T') {
            first = p.task("First", 2, ZQDate(), ZQDate());
            plan_session(first, ZQDateSlot(june(3, firstFrom), june(3, firstTo), false), person);
        } else {
            first = p.appointment("First", june(3, firstFrom), june(3, firstTo));
            const int type = firstKind == 'B' ? TimeTypeBlocking : TimeTypeFree;
            first->time_type_pair().orig = type;
            first->time_type_pair().calc = type;
        }
        ZuvorEntry* second = p.task("Second", 2, ZQDate(), ZQDate());
        plan_session(second, ZQDateSlot(june(3, secondFrom), june(3, secondTo), false), person);
        // A stale text from an earlier search goes.
        second->get_plan().add_clash("stale");
        QCOMPARE(p.zuvor.find_plan_clashes(), 0);
        QCOMPARE(clash_text(first), firstClashes);
        QCOMPARE(clash_text(second), secondClashes);
        // Searching again gives the same texts, not doubled ones.
        QCOMPARE(p.zuvor.find_plan_clashes(), 0);
        QCOMPARE(clash_text(first), firstClashes);
    }

    // Only neighbours in time are compared: of three overlapping sessions
    // each records the one after it.
    void clashes_between_neighbours_only()
    {
        PlanZuvor p;
        const int person = p.m_resource->id();
        ZuvorEntry* a = p.task("A", 1, ZQDate(), ZQDate());
        ZuvorEntry* b = p.task("B", 1, ZQDate(), ZQDate());
        ZuvorEntry* c = p.task("C", 1, ZQDate(), ZQDate(), 0.0, a);
        plan_session(a, ZQDateSlot(june(3, 9), june(3, 17), false), person);
        plan_session(b, ZQDateSlot(june(3, 10), june(3, 11), false), person);
        plan_session(c, ZQDateSlot(june(3, 12), june(3, 13), false), person);
        QCOMPARE(p.zuvor.find_plan_clashes(), 0);
        QCOMPARE(clash_text(a), QString("B"));
        QCOMPARE(clash_text(b), QString());
        QCOMPARE(clash_text(c), QString());
    }

    // The clashes of the first resource survive the second resource's search.
    void clashes_of_every_resource_are_kept()
    {
        PlanZuvor p;
        Resource* other = p.add_resource();
        ZuvorEntry* a = p.task("A", 2, ZQDate(), ZQDate());
        ZuvorEntry* b = p.task("B", 2, ZQDate(), ZQDate());
        ZuvorEntry* c = p.task("C", 2, ZQDate(), ZQDate());
        // D sits under A: a subtree may hold entries of both resources.
        ZuvorEntry* d = p.task("D", 2, ZQDate(), ZQDate(), 0.0, a);
        c->person_pair().calc = other->id();
        d->person_pair().calc = other->id();
        plan_session(a, ZQDateSlot(june(3, 10), june(3, 12), false), p.m_resource->id());
        plan_session(b, ZQDateSlot(june(3, 11), june(3, 13), false), p.m_resource->id());
        plan_session(c, ZQDateSlot(june(4, 10), june(4, 12), false), other->id());
        plan_session(d, ZQDateSlot(june(4, 11), june(4, 13), false), other->id());
        QCOMPARE(p.zuvor.find_plan_clashes(), 0);
        QCOMPARE(clash_text(a), QString("B"));
        QCOMPARE(clash_text(c), QString("D"));
        QCOMPARE(clash_text(b) + clash_text(d), QString());
    }

    // The whole pass: B waits for A, so its work follows A's; a session
    // locked over a blocking appointment is reported as a clash.
    void plan_pass()
    {
        PlanZuvor p;
        ZuvorEntry* a = p.task("A", 4, ZQDate(), june(5, 17), 10);
        ZuvorEntry* b = p.task("B", 3, ZQDate(), june(5, 17), 20);
        b->get_depend().add_dependency(a->id());
        ZuvorEntry* meeting = p.appointment("Board", june(3, 9), june(3, 10));
        meeting->time_type_pair().orig = TimeTypeBlocking;
        meeting->time_type_pair().calc = TimeTypeBlocking;
        ZuvorEntry* locked = p.task("Locked", 1, ZQDate(), ZQDate());
        plan_session(locked, ZQDateSlot(june(3, 9), june(3, 10), false), p.m_resource->id());
        QCOMPARE(p.zuvor.run_dependency_pass(), 0);
        QCOMPARE(p.zuvor.run_plan_pass(), 0);
        QCOMPARE(slots_text(a->get_plan().get_predicted()), QString("02 10:02-14:02"));
        QCOMPARE(slots_text(b->get_plan().get_predicted()), QString("02 14:02-17:00, 03 10:00-10:02"));
        QCOMPARE(clash_text(meeting), QString("Locked"));
    }

    // A more important task takes Tuesday, so A starts on Wednesday; B and
    // C, more important than A, still wait for it.
    void chain_pushed_late()
    {
        PlanZuvor p;
        ZuvorEntry* urgent = p.task("Urgent", 8, ZQDate(), june(3, 17), 90);
        ZuvorEntry* a = p.task("A", 4, ZQDate(), ZQDate(), 10);
        ZuvorEntry* b = p.task("B", 2, ZQDate(), ZQDate(), 20);
        ZuvorEntry* c = p.task("C", 2, ZQDate(), ZQDate(), 20);
        b->get_depend().add_dependency(a->id());
        c->get_depend().add_dependency(b->id());
        QVERIFY(plan(p.zuvor));
        QCOMPARE(links_out_of_order(p.zuvor), QStringList());
        QCOMPARE(planned(urgent), QString("02 10:02-17:00, 03 09:00-10:02"));
        QCOMPARE(planned(a), QString("03 10:02-14:02"));
        QCOMPARE(planned(b), QString("03 14:02-16:02"));
        QCOMPARE(planned(c), QString("03 16:02-17:00, 04 09:00-10:02"));
        // The start each shows is where its predecessor ends.
        QCOMPARE(b->get_plan().get_pred_start().orig, last_end(a));
        QCOMPARE(b->get_plan().get_pred_start().id, a->id());
    }

    // D waits for P1 on its own resource and for P2 on another, whose
    // Tuesday a more important task takes.
    void predecessors_on_two_resources()
    {
        PlanZuvor p;
        p.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        const int other = p.add_resource()->id();
        ZuvorEntry* busy = p.task("Busy", 8, ZQDate(), june(3, 17), 90);
        ZuvorEntry* p2 = p.task("P2", 6, ZQDate(), ZQDate(), 10);
        busy->person_pair().calc = other;
        p2->person_pair().calc = other;
        ZuvorEntry* p1 = p.task("P1", 3, ZQDate(), ZQDate(), 10);
        ZuvorEntry* d = p.task("D", 2, ZQDate(), ZQDate(), 50);
        d->get_depend().add_dependency(p1->id());
        d->get_depend().add_dependency(p2->id());
        QVERIFY(plan(p.zuvor));
        QCOMPARE(links_out_of_order(p.zuvor), QStringList());
        QCOMPARE(planned(p1), QString("02 10:02-13:02"));
        QCOMPARE(planned(p2), QString("03 10:02-16:02"));
        QCOMPARE(planned(d), QString("03 16:02-17:00, 04 09:00-10:02"));
    }

    // A link by a name that only part of the title matches.
    void partial_name_link()
    {
        PlanZuvor p;
        p.task("Urgent", 8, ZQDate(), june(3, 17), 90);
        ZuvorEntry* design = p.task("Design review", 4, ZQDate(), ZQDate(), 10);
        ZuvorEntry* build = p.task("Build", 2, ZQDate(), ZQDate(), 20);
        build->get_depend().add_dependency_title("[PARTIAL]Design");
        QVERIFY(plan(p.zuvor));
        QVERIFY(build->get_depend().get_full_depend() == std::vector<int>{design->id()});
        QCOMPARE(planned(design), QString("03 10:02-14:02"));
        QCOMPARE(planned(build), QString("03 14:02-16:02"));
    }

    // A weekly task (Wednesdays at 17:00, each occurrence from the one
    // before); the report due Friday 12 June waits for the occurrence due on
    // the 10th. A more important task takes Tuesday and Wednesday.
    void link_to_a_repeating_task()
    {
        PlanZuvor p;
        ZuvorEntry* weekly = p.weekly_task("Weekly");
        p.task("Urgent", 16, ZQDate(), june(3, 17), 90);
        ZuvorEntry* report = p.task("Report", 4, ZQDate(), june(12, 17), 50);
        report->get_depend().add_dependency(weekly->id());
        QVERIFY(plan(p.zuvor));
        // The occurrence comes first, the report from its end.
        QVERIFY(planned(weekly).startsWith("03 16:00-17:00, 04 11:02-12:02, 11 09:00-10:00"));
        QCOMPARE(planned(report), QString("04 12:02-16:02"));
        QCOMPARE(report->get_plan().get_pred_start().id, weekly->id());
    }

    // A on B, B on C, C on A: the cycle is cut where it closes (C no longer
    // waits for A), reported once however often the passes run, and the
    // rest of the chain keeps its order.
    void cycle()
    {
        PlanZuvor p;
        p.task("Urgent", 8, ZQDate(), june(3, 17), 90);
        ZuvorEntry* a = p.task("A", 2, ZQDate(), ZQDate(), 30);
        ZuvorEntry* b = p.task("B", 2, ZQDate(), ZQDate(), 20);
        ZuvorEntry* c = p.task("C", 2, ZQDate(), ZQDate(), 10);
        a->get_depend().add_dependency(b->id());
        b->get_depend().add_dependency(c->id());
        c->get_depend().add_dependency(a->id());
        for (int run = 0; run < 2; ++run) {
            QVERIFY(plan(p.zuvor));
            QCOMPARE(circular_findings(p.zuvor), 1);
            QCOMPARE(links_out_of_order(p.zuvor), QStringList());
            QCOMPARE(planned(c), QString("03 10:02-12:02"));
            QCOMPARE(planned(b), QString("03 12:02-14:02"));
            QCOMPARE(planned(a), QString("03 14:02-16:02"));
        }
    }

    // A waits for its resource, whose time ended before the window, and gets
    // no time in it. On the other, overloaded resource B, more important
    // and due in the window, waits for A: it gets no time either, though it
    // would fit, nor does C, which waits for B; B shows late and its details
    // name A. D, which waits for nothing, keeps the time it got.
    void waiting_for_a_task_without_time()
    {
        PlannerTestHome home;
        QVERIFY(home.set_up("tst_zuvorplanning"));
        m_clock->set(june(2, 8, 58, 30));
        PlanZuvor p;
        p.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        p.zuvor.get_settings().set_lookahead("2 days");
        Resource* gone = p.add_resource();
        gone->set_end_date(june(1, 17));
        ZuvorEntry* urgent = p.task("Urgent", 13, ZQDate(), june(3, 17), 90);
        ZuvorEntry* a = p.task("A", 6, ZQDate(), ZQDate(), 10);
        ZuvorEntry* b = p.task("B", 2, ZQDate(), june(3, 17), 50);
        ZuvorEntry* c = p.task("C", 1, ZQDate(), ZQDate(), 40);
        ZuvorEntry* d = p.task("D", 1, ZQDate(), ZQDate(), 40);
        b->get_depend().add_dependency(a->id());
        c->get_depend().add_dependency(b->id());
        for (ZuvorEntry* e : {urgent, a, b, c, d}) {
            e->person_pair().orig = e == a ? gone->id() : p.m_resource->id();
            e->time_type_pair().orig = p.m_work->id();
        }
        QCOMPARE(zuvor_entry_recalculate_all(p.zuvor), 0);
        QVERIFY(plan(p.zuvor));
        QCOMPARE(zuvor_entry_recalculate_all(p.zuvor), 0);
        QCOMPARE(planned(a), QString());
        QCOMPARE(planned(b), QString());
        QCOMPARE(planned(c), QString());
        QVERIFY(!planned(urgent).isEmpty());
        QVERIFY(!planned(d).isEmpty());
        QVERIFY(b->get_plan().is_likely_overdue());
        const std::vector<EntryDepend::id_title> waits = b->get_depend().get_depend_titles(p.zuvor, true, 0);
        QCOMPARE(static_cast<int>(waits.size()), 1);
        QCOMPARE(waits[0].id, a->id());
    }

    // One resource whose time ends with the fourth week of working days
    // (Monday 1 June 09:00 to Friday 26 June 17:00: 160 hours ahead), and 60
    // independent tasks of 8 hours (T01 least important, T60 most), made out
    // of rank order. The chain ranks above them all but waits for Base,
    // which ranks below them and gets no time, so the chain gets none either
    // and its hours go to the next of the 60; Follow waits for Lead, the top
    // task. Every hour goes to the highest-ranked tasks that may start, 8
    // hours each.
    void more_work_than_time_data()
    {
        QTest::addColumn<bool>("chain");
        QTest::addColumn<bool>("follower");
        QTest::addColumn<QString>("withTime");
        QTest::newRow("independent only") << false << false << "T41-T60";
        QTest::newRow("a high-ranked chain on a task without time") << true << false << "T41-T60";
        QTest::newRow("a follower of the top task") << false << true << "Lead Follow T43-T60";
        QTest::newRow("both") << true << true << "Lead Follow T43-T60";
    }
    void more_work_than_time()
    {
        QFETCH(bool, chain);
        QFETCH(bool, follower);
        QFETCH(QString, withTime);
        m_clock->set(june(1, 8, 58, 30));
        PlanZuvor p;
        p.m_resource->set_end_date(june(26, 17));
        std::vector<ZuvorEntry*> all;
        for (int k = 0; k < 60; ++k) {
            const int n = 1 + (k * 37) % 60;
            all.push_back(p.task(QString("T%1").arg(n, 2, 10, QChar('0')).toStdString(), 8, ZQDate(), ZQDate(),
                                 100 + n));
        }
        if (chain) {
            ZuvorEntry* blocked = p.task("Blocked", 8, ZQDate(), ZQDate(), 500);
            ZuvorEntry* blocked2 = p.task("Blocked2", 8, ZQDate(), ZQDate(), 499);
            ZuvorEntry* base = p.task("Base", 8, ZQDate(), ZQDate(), 1);
            blocked->get_depend().add_dependency(base->id());
            blocked2->get_depend().add_dependency(blocked->id());
            all.insert(all.end(), {blocked, blocked2, base});
        }
        if (follower) {
            ZuvorEntry* follow = p.task("Follow", 8, ZQDate(), ZQDate(), 590);
            ZuvorEntry* lead = p.task("Lead", 8, ZQDate(), ZQDate(), 600);
            follow->get_depend().add_dependency(lead->id());
            all.insert(all.end(), {follow, lead});
        }
        QVERIFY(plan(p.zuvor));

        // Who got time, in rank order; each got all of it.
        std::vector<ZuvorEntry*> ranked(all);
        std::sort(ranked.begin(), ranked.end(), [](const ZuvorEntry* a, const ZuvorEntry* b) {
            return a->get_priority().get_non_due_priority() > b->get_priority().get_non_due_priority();
        });
        QStringList got;
        ZQDateSet planned;
        qint64 sum = 0;
        for (const ZuvorEntry* e : ranked) {
            const ZQDateSet& predicted = e->get_plan().get_predicted();
            if (predicted.count() == 0)
                continue;
            got << qs(e->summary());
            QCOMPARE(predicted.total_duration().total_seconds(), 8 * H);
            sum += predicted.total_duration().total_seconds();
            planned.add_set(predicted);
        }
        QStringList expected;
        const QStringList parts = withTime.split(' ');
        for (const QString& part : parts) {
            if (!part.contains('-')) {
                expected << part;
                continue;
            }
            const int from = part.mid(1, 2).toInt();
            for (int n = part.mid(5, 2).toInt(); n >= from; --n)
                expected << QString("T%1").arg(n, 2, 10, QChar('0'));
        }
        QCOMPARE(got, expected);

        // Every working hour of the four weeks, none twice.
        planned.normalise(true);
        QCOMPARE(slots_text(planned), slots_text(working_days(1, 5)) + ", " + slots_text(working_days(8, 12)) +
                                          ", " + slots_text(working_days(15, 19)) + ", " +
                                          slots_text(working_days(22, 26)));
        QCOMPARE(sum, qint64(160) * H);
        QCOMPARE(links_out_of_order(p.zuvor), QStringList());
    }

    // A 24-hour task gets less: its resource ends 19 working hours after
    // the plan start (Tuesday 09:00), or the window ends first. Either way
    // it is planned short and flagged, with or without a due date.
    void planned_short_is_flagged_data()
    {
        QTest::addColumn<QString>("lookahead");
        QTest::addColumn<ZQDate>("resourceEnd");
        QTest::addColumn<ZQDate>("due");
        QTest::addColumn<int>("hours");
        QTest::newRow("resource ends, no due date") << "" << june(4, 12) << ZQDate() << 19;
        QTest::newRow("resource ends, due later") << "" << june(4, 12) << june(30, 17) << 19;
        QTest::newRow("window ends, no due date") << "2 days" << ZQDate() << ZQDate() << 16;
        QTest::newRow("window ends, due later") << "2 days" << ZQDate() << june(30, 17) << 16;
        QTest::newRow("time enough") << "" << ZQDate() << ZQDate() << 24;
    }
    void planned_short_is_flagged()
    {
        QFETCH(QString, lookahead);
        QFETCH(ZQDate, resourceEnd);
        QFETCH(ZQDate, due);
        QFETCH(int, hours);
        // The recalculation reads the user's settings.
        PlannerTestHome home;
        QVERIFY(home.set_up("tst_zuvorplanning"));
        m_clock->set(june(2, 8, 58, 30));
        PlanZuvor p;
        p.zuvor.get_settings().set_lookahead(lookahead.toStdString());
        if (resourceEnd.is_valid())
            p.m_resource->set_end_date(resourceEnd);
        ZuvorEntry* task = p.task("Long", 24, ZQDate(), due);
        task->person_pair().orig = p.m_resource->id();
        task->time_type_pair().orig = p.m_work->id();
        QCOMPARE(zuvor_entry_recalculate_all(p.zuvor), 0);
        QVERIFY(plan(p.zuvor));
        QCOMPARE(zuvor_entry_recalculate_all(p.zuvor), 0);
        QCOMPARE(task->get_plan().get_predicted().total_duration().total_seconds(), hours * H);
        const bool isShort = hours < 24;
        QCOMPARE(task->get_plan().is_likely_overdue(), isShort);
        QCOMPARE(task->alert_state(), isShort ? 2 : 0);
    }

    // Two zuvors read from the same file text, recalculated and planned,
    // give the same plans.
    void same_file_same_plans()
    {
        std::string text;
        {
            PlanZuvor p;
            ZuvorEntry* a = p.task("A", 6, june(2, 9), june(5, 17), 10);
            ZuvorEntry* b = p.task("B", 5, june(2, 9), june(4, 17), 10);
            ZuvorEntry* project = p.entry("Project");
            p.task("C1", 9, june(3, 9), june(8, 17), 20, project);
            p.task("C2", 4, ZQDate(), ZQDate(), 20, project);
            p.task("D", 3, ZQDate(), ZQDate(), 5);
            ZuvorEntry* meeting = p.appointment("Meeting", june(3, 10), june(3, 12));
            b->get_depend().add_dependency(a->id());
            for (int i = 0; i < p.zuvor.object_count(); ++i)
                if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(p.zuvor.object_at(i))) {
                    e->person_pair().orig = p.m_resource->id();
                    e->time_type_pair().orig = e == meeting ? TimeTypeBlocking : p.m_work->id();
                }
            std::ostringstream out;
            QCOMPARE(p.zuvor.write_file(out, 0, false, "Plan"), 0);
            text = out.str();
        }
        const auto plan = [&text]() -> QString {
            Zuvor zuvor;
            std::istringstream in(text);
            if (zuvor.read_file(in, ZQFlags<ZQReadFrom>()) != 0 || zuvor.relink() != 0 ||
                zuvor_entry_recalculate_all(zuvor) != 0 || zuvor.run_dependency_pass() != 0 ||
                zuvor.run_plan_pass() != 0)
                return "failed";
            QString out;
            for (int i = 0; i < zuvor.object_count(); ++i)
                if (const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i)))
                    out += qs(e->summary()) + ": " + slots_text(e->get_plan().get_predicted()) + "\n";
            return out;
        };
        const QString first = plan();
        QCOMPARE(plan(), first);
        // B waits for A, C1 for its start-after date, nothing takes the
        // meeting's time, every task gets its hours before its due date.
        QCOMPARE(first, QString("A: 02 10:02-16:02\n"
                                "B: 02 16:02-17:00, 03 09:00-10:00, 03 12:00-14:00, 04 12:00-13:02\n"
                                "Project: \n"
                                "C1: 03 14:00-17:00, 04 09:00-12:00, 04 13:02-16:02\n"
                                "C2: 04 16:02-17:00, 05 09:00-12:02\n"
                                "D: 05 12:02-15:02\n"
                                "Meeting: \n"));
    }

    // Stopped after the date propagation the pass gives no time but still
    // writes the dates back and succeeds.
    void stopped_plan_pass()
    {
        PlanZuvor p;
        ZuvorEntry* a = p.task("A", 4, ZQDate(), june(5, 17), 10);
        int asked = 0;
        QCOMPARE(p.zuvor.run_plan_pass([&asked] {
            ++asked;
            return true;
        }),
                 0);
        QCOMPARE(asked, 1);
        QCOMPARE(a->get_plan().get_predicted().count(), 0);
        QCOMPARE(date_text(a->get_plan().get_must_start()), QString("05 13:00"));
    }

    // The day view of one resource: its entries' items, "Current Time" when
    // now lies in the range, and the free time left in the range.
    void resource_calendar_data()
    {
        QTest::addColumn<ZQDate>("now");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("items");
        QTest::newRow("a day before now") << june(2, 11, 30) << 1 << "";
        QTest::newRow("today") << june(2, 11, 30) << 2 << "Current Time|Available Work Hours: 05:30:00";
        QTest::newRow("today, seconds") << june(2, 10, 0, 45) << 2 << "Current Time|Available Work Hours: 06:59:15";
        QTest::newRow("today after work") << june(2, 17, 30) << 2 << "Current Time";
        QTest::newRow("tomorrow, less the locked hour")
            << june(2, 11, 30) << 3 << "Report|Available Work Hours: 07:00:00";
    }
    void resource_calendar()
    {
        QFETCH(ZQDate, now);
        QFETCH(int, day);
        QFETCH(QString, items);
        m_clock->set(now);
        PlanZuvor p;
        ZuvorEntry* t = p.task("Report", 1, ZQDate(), ZQDate());
        plan_session(t, ZQDateSlot(june(3, 10), june(3, 11), false), p.m_resource->id());
        QCOMPARE(p.zuvor.compute_free_time(june(1), june(10)), 0);
        ZQCalendar calendar;
        calendar.add_entry(new ZQCalendarEntry(ZQId(1, 0, -1), 'T', 0, "", "stale", "", ZQDateSlot(june(2, 9))));
        QCOMPARE(p.zuvor.fill_resource_calendar(ZQDateSlot(june(day), june(day + 1), false), calendar,
                                                p.m_resource->id()),
                 0);
        QStringList out;
        for (int i = 0; i < calendar.count(); ++i)
            out << qs(calendar.entry(i)->summary());
        QCOMPARE(out.join("|"), items);
        for (int i = 0; i < calendar.count(); ++i) {
            const ZQCalendarEntry* item = calendar.entry(i);
            if (item->id().m_id == -100) {
                QCOMPARE(item->data_type(), 100);
                QCOMPARE(item->group(), item->summary());
                QVERIFY(item->time().end() == june(day + 1));
                QVERIFY(item->time().start() == (now < june(day) ? june(day) : now));
            } else if (item->id().m_id == -110) {
                QCOMPARE(item->data_type(), 110);
                QVERIFY(item->time().start() == now && item->time().end() == now);
            }
        }
    }

    // A day's unlock drops the sessions overlapping it in the whole tree;
    // a zero-length slot drops them all.
    void unlock_sessions_data()
    {
        QTest::addColumn<bool>("wholeDay");
        QTest::addColumn<QString>("left");
        QTest::newRow("Unlock Day") << true << "04 09:00-10:00|04 11:00-12:00";
        QTest::newRow("Unlock All") << false << "|";
    }
    void unlock_sessions()
    {
        QFETCH(bool, wholeDay);
        QFETCH(QString, left);
        PlanZuvor p;
        const int person = p.m_resource->id();
        ZuvorEntry* parent = p.task("Parent", 1, ZQDate(), ZQDate());
        ZuvorEntry* child = p.task("Child", 1, ZQDate(), ZQDate(), 0.0, parent);
        ZuvorEntry* other = p.task("Other", 1, ZQDate(), ZQDate());
        plan_session(child, ZQDateSlot(june(3, 9), june(3, 10), false), person);
        plan_session(child, ZQDateSlot(june(4, 9), june(4, 10), false), person);
        plan_session(other, ZQDateSlot(june(3, 16), june(3, 17), false), person);
        plan_session(other, ZQDateSlot(june(4, 11), june(4, 12), false), person);
        const ZQDateSlot slot = wholeDay ? ZQDateSlot(june(3), june(4), false) : ZQDateSlot(june(3));
        QCOMPARE(p.zuvor.unlock_sessions(slot), 0);
        QCOMPARE(slots_text(child->get_plan().get_planned()) + "|" + slots_text(other->get_plan().get_planned()),
                 left);
    }
};

QTEST_GUILESS_MAIN(TestZuvorPlanning)
#include "tst_zuvorplanning.moc"

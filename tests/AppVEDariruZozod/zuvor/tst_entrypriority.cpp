/*
 * Tests how entry priorities are worked out: the rank offsets that make equal priorities distinct,
 * the bonuses an entry's dates bring, and the values passed between parents, children and
 * prerequisites. Most tests build a small tree, enter priorities, run recalculate() and read the
 * results through calc() and offset(). The bonuses depend on the current time, so initTestCase()
 * sets a test clock to kNow and cleanupTestCase() removes it. The last test applies the same
 * random edits to two identical trees, one keeping its offsets and one working them all out again,
 * and compares them after each step.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryPriorityOrders.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "LibDate/dateset/ZQDateSet.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <optional>
#include <random>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Month and day count from zero here: 2024, 2, 10 is 11 March 2024 at noon, the moment NowSeconds
// gives in UTC. kPast is one day earlier and kFuture ten days later. kNow and NowSeconds have to
// change together, as initTestCase() compares them.
const ZQDate kNow(2024, 2, 10, 12, 0, 0, 0, 0);
const ZQDate kPast(2024, 2, 9, 12, 0, 0, 0, 0);
const ZQDate kFuture(2024, 2, 20, 12, 0, 0, 0, 0);
constexpr std::int64_t NowSeconds = 1710158400; // kNow in UTC

// The priority phases of one recalculation, after the dependency pass.
void recalculate(EntryDb& db)
{
    QCOMPARE(EntryDepend::run_pass(db), 0);
    QCOMPARE(EntryPriority::assign_priority_orders(db), 0);
    // The whole tree is reset before the first entry propagates. Propagation pushes values into
    // other entries, such as children and prerequisites, so a reset in the same walk would wipe
    // what an earlier entry had pushed. The finish goes post-order, so that children are finished
    // before their parent.
    db.each_pre_order([](ZuvorEntry& e) { e.get_priority().reset_priority(); });
    db.each_pre_order([&](ZuvorEntry& e) { QCOMPARE(e.get_priority().propagate(db), 0); });
    db.each_post_order([&](ZuvorEntry& e) { QCOMPARE(e.get_priority().finish_priority(db), 0); });
}

double calc(ZuvorEntry* e) { return e->get_priority().get_priority(); }
double offset(ZuvorEntry* e) { return e->get_priority().get_priority_order(); }

// The margin absorbs rounding in sums such as 50.0 + offset, yet stays well below the smallest
// amounts tested with it: the steps 0.01 and 0.001, and the 0.000001 a prerequisite gains.
bool near(double a, double b) { return std::fabs(a - b) < 1e-9; }

QString titles(const std::vector<ZuvorEntry*>& list)
{
    QStringList out;
    for (const ZuvorEntry* e : list)
        out << QString::fromStdString(e->summary());
    return out.join(" ");
}

} // namespace

// Each test builds its own database, so the clock is the one thing they share. A slot ending in
// _data fills the table whose rows the slot of the same name runs through.
class TestEntryPriority : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rank_steps_data();
    void rank_steps();
    void equal_priorities_are_made_distinct();
    void siblings_in_rank_order_data();
    void siblings_in_rank_order();
    void parent_maximum_follows_its_state_data();
    void parent_maximum_follows_its_state();
    void state_bonuses_data();
    void state_bonuses();
    void complete_parent_takes_its_open_child();
    void work_held_back_by_a_late_start();
    void prerequisites_are_offered_more();
    void other_kinds_only_receive();
    void display_order_is_pre_order();
    void setting_the_entered_priority();
    void kept_offsets_match_the_whole_working_out_data();
    void kept_offsets_match_the_whole_working_out();
};

void TestEntryPriority::initTestCase()
{
    m_clock.emplace(NowSeconds);
    QVERIFY(date_now() == kNow);
}

void TestEntryPriority::cleanupTestCase()
{
    m_clock.reset();
}

void TestEntryPriority::rank_steps_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<double>("step");
    // Nine and ten lie on either side of the point where the step shrinks. Nine entries reach 8 *
    // 0.01 = 0.08 and ten reach 9 * 0.001 = 0.009, both under the limit of 0.1 that rank_steps()
    // checks. A single entry gets 0 * 0.01 = 0.
    QTest::newRow("9 stored objects") << 9 << 0.01;
    QTest::newRow("10 stored objects") << 10 << 0.001;
    QTest::newRow("one") << 1 << 0.01;
}

void TestEntryPriority::rank_steps()
{
    QFETCH(int, entries);
    QFETCH(double, step);
    EntryDb db;
    std::vector<ZuvorEntry*> list;
    for (int i = 0; i < entries; ++i) {
        list.push_back(db.add("T" + std::to_string(i)));
        list.back()->get_priority().set_priority(50.0);
    }
    QVERIFY(near(EntryPriority::rank_step(db.object_count()), step));
    recalculate(db);
    // Walked from the last: the last stored top-level entry gets 0, the first the most.
    QVERIFY(near(offset(list.back()), 0.0));
    QVERIFY(near(offset(list.front()), step * (entries - 1)));
    QVERIFY(near(calc(list.front()), 50.0 + step * (entries - 1)));
    QVERIFY(offset(list.front()) < 0.1);
}

// C1 and C2 tie at 50 and are neighbours in the ranking, so exactly one step lies between them.
// The parent's maximum is the plain 70 entered for C3, without C3's offset.
void TestEntryPriority::equal_priorities_are_made_distinct()
{
    EntryDb db;
    ZuvorEntry* p = db.add("P");
    ZuvorEntry* c1 = db.add("C1", p);
    ZuvorEntry* c2 = db.add("C2", p);
    ZuvorEntry* c3 = db.add("C3", p);
    c1->get_priority().set_priority(50.0);
    c2->get_priority().set_priority(50.0);
    c3->get_priority().set_priority(70.0);
    recalculate(db);
    QVERIFY(near(p->get_priority().get_max_child_priority(), 70.0));
    // Rank order C3, C1, C2: the first the largest offset, the parent above all.
    QVERIFY(offset(c3) > offset(c1));
    QVERIFY(offset(c1) > offset(c2));
    QVERIFY(offset(p) > offset(c3));
    QVERIFY(calc(c1) > calc(c2));
    QVERIFY(near(calc(c1) - calc(c2), EntryPriority::rank_step(db.object_count())));
    QVERIFY(near(calc(c1), 50.0 + offset(c1)));
}

// Siblings c0, c1, ... in stored order, with these priorities and ids: the
// rank offsets fall in the order a stable sort by rank gives the stored list.
void TestEntryPriority::siblings_in_rank_order_data()
{
    // Ids decide between priorities that tie, and a difference of a few 1e-9 still counts as a
    // tie. In the chain row neighbours are 6e-9 apart, so their ids 111, 112 and 113 order them,
    // while the ends are 1.2e-8 apart.
    QTest::addColumn<QVector<double>>("priorities");
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<QString>("order");
    QTest::newRow("distinct, already in order") << QVector<double>{70, 60, 50} << QVector<int>{11, 12, 13}
                                                << "c0 c1 c2";
    QTest::newRow("one out of place") << QVector<double>{70, 50, 60} << QVector<int>{11, 12, 13} << "c0 c2 c1";
    QTest::newRow("ties by ascending id") << QVector<double>{50, 50, 50} << QVector<int>{11, 12, 13} << "c0 c1 c2";
    QTest::newRow("ties stored against their ids") << QVector<double>{50, 50, 50} << QVector<int>{13, 12, 11}
                                                   << "c2 c1 c0";
    // The values here and in the next row differ by 5e-9 and tie, so c1 with id 111 comes before
    // c0 with id 112, whichever of them has the higher value.
    QTest::newRow("near tie, the lower value has the lower id")
        << QVector<double>{50, 50 + 5e-9} << QVector<int>{12, 11} << "c1 c0";
    QTest::newRow("near tie, the higher value first but with the higher id")
        << QVector<double>{50 + 5e-9, 50} << QVector<int>{12, 11} << "c1 c0";
    // Neighbours tie but the ends do not: left to the sort, which keeps them.
    QTest::newRow("near ties in a chain") << QVector<double>{50, 50 + 6e-9, 50 + 1.2e-8} << QVector<int>{11, 12, 13}
                                          << "c0 c1 c2";
    QTest::newRow("a tie, then clearly lower") << QVector<double>{60, 60, 50} << QVector<int>{11, 12, 13}
                                               << "c0 c1 c2";
}

void TestEntryPriority::siblings_in_rank_order()
{
    QFETCH(QVector<double>, priorities);
    QFETCH(QVector<int>, ids);
    QFETCH(QString, order);
    EntryDb db;
    ZuvorEntry* p = db.add("P");
    std::vector<ZuvorEntry*> stored;
    for (int i = 0; i < priorities.size(); ++i) {
        // The id is given explicitly, 100 above the row's number, because ties are settled by id
        // and some rows store the siblings against the order of their ids.
        ZuvorEntry* c = add_test_entry(db, p, "c" + std::to_string(i), ZQKindTask, 100 + ids[i]);
        QVERIFY(c);
        c->get_priority().set_priority(priorities[i]);
        stored.push_back(c);
    }
    QCOMPARE(EntryPriority::assign_priority_orders(db), 0);
    std::vector<ZuvorEntry*> byOffset = stored;
    std::sort(byOffset.begin(), byOffset.end(), [](const ZuvorEntry* a, const ZuvorEntry* b) {
        return a->get_priority().get_priority_order() > b->get_priority().get_priority_order();
    });
    // The same order is reached a second way, by sorting with rank_after(). Its arguments are
    // swapped because the sort asks whether a comes before b, which holds when b ranks after a.
    // For 70, 50, 60 both ways give c0 c2 c1.
    std::vector<ZuvorEntry*> ranked = stored;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const ZuvorEntry* a, const ZuvorEntry* b) { return EntryPriority::rank_after(*b, *a); });
    QCOMPARE(titles(byOffset), order);
    QCOMPARE(titles(ranked), order);
}

// A parent counts its children's priorities, and is ranked, only while it
// can start itself.
void TestEntryPriority::parent_maximum_follows_its_state_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("maximum");
    QTest::newRow("open, with a child that can start") << "open" << 70.0;
    QTest::newRow("complete") << "complete" << 0.0;
    QTest::newRow("waiting on an active dependency") << "waiting" << 0.0;
    QTest::newRow("no child can start") << "child later" << 0.0;
}

// Each state changes one thing about the same pair, P at 10 over C at 70. An open P can start and
// reports 70. In the other three states P cannot start and reports 0, although C's entered 70 is
// still there.
void TestEntryPriority::parent_maximum_follows_its_state()
{
    QFETCH(QString, state);
    QFETCH(double, maximum);
    EntryDb db;
    ZuvorEntry* p = db.add("P", nullptr, state == "complete");
    ZuvorEntry* child = db.add("C", p);
    p->get_priority().set_priority(10.0);
    child->get_priority().set_priority(70.0);
    // The count is set directly, with no real dependency behind it. The test therefore calls
    // assign_priority_orders() by itself and not recalculate(), which would run the dependency
    // pass first.
    if (state == "waiting")
        p->get_depend().set_active_depends(1);
    if (state == "child later")
        child->start_pair().calc = kFuture;
    QCOMPARE(EntryPriority::assign_priority_orders(db), 0);
    QVERIFY(near(p->get_priority().get_max_child_priority(), maximum));
    QCOMPARE(maximum > 0.0, p->is_startable());
    // Only an entry that can start takes a rank offset (above its child's).
    QCOMPARE(offset(p) > 0.0, maximum > 0.0);
}

void TestEntryPriority::state_bonuses_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("bonus"); // on top of the entered priority plus the offset

    QTest::newRow("nothing due") << "none" << 0.0;
    QTest::newRow("cannot start") << "later" << -100.0;
    QTest::newRow("overdue") << "overdue" << 400.0;
    // The bonuses are not simply added up: this is 395 and not -100 + 400 = 300. With equal
    // entered priorities, overdue work that cannot start thus stays just below overdue work that
    // can, and above a must-start that has passed.
    QTest::newRow("cannot start but overdue") << "later+overdue" << 395.0;
    QTest::newRow("due later") << "due" << 0.0;
    QTest::newRow("appointment begun") << "begun" << 400.0;
    QTest::newRow("must start") << "must" << 300.0;
    QTest::newRow("must start in the future") << "must later" << 0.0;
    QTest::newRow("planned session begun") << "session" << 200.0;
    QTest::newRow("planned session later") << "session later" << 0.0;
}

void TestEntryPriority::state_bonuses()
{
    QFETCH(QString, state);
    QFETCH(double, bonus);
    EntryDb db;
    const QString s = state;
    ZuvorEntry* e = db.add("E", nullptr, false, s == "begun" ? 'A' : 'T');
    // A lone entry would get the offset 0, as the "one" row of rank_steps() shows, and the sums
    // below would not show whether the offset is counted.
    db.add("Other");
    e->get_priority().set_priority(20.0);
    // Matches "later" and "later+overdue". The states "must later" and "session later" put their
    // future date in the plan and leave the start alone. Further down "due" is compared whole,
    // because "overdue" contains it.
    if (s.contains("later") && !s.contains("must") && !s.contains("session"))
        e->start_pair().calc = kFuture;
    if (s.contains("overdue"))
        e->due_pair().calc = kPast;
    if (s == "due")
        e->due_pair().calc = kFuture;
    if (s == "begun")
        e->time_pair().calc = ZQDateSlot(kPast, kFuture, true);
    if (s == "must")
        e->get_plan().set_must_start(kPast);
    if (s == "must later")
        e->get_plan().set_must_start(kFuture);
    if (s.startsWith("session"))
        e->get_plan().edit_planned().insert(ZQDateSlot(s == "session" ? kPast : kFuture, kFuture, true), 0);
    recalculate(db);
    QVERIFY2(near(calc(e), 20.0 + offset(e) + bonus),
             qPrintable(QString("%1 vs %2").arg(calc(e), 0, 'f', 9).arg(20.0 + offset(e) + bonus, 0, 'f', 9)));
    // The bonus is left out here, the -100 included: for the overdue row calc() gives 420 plus the
    // offset, and this gives 20 plus the offset.
    QVERIFY(near(e->get_priority().get_non_due_priority(), 20.0 + offset(e)));
}

void TestEntryPriority::complete_parent_takes_its_open_child()
{
    EntryDb db;
    ZuvorEntry* done = db.add("Done", nullptr, true);
    done->get_priority().set_priority(90.0);
    ZuvorEntry* p = db.add("P", nullptr, true);
    ZuvorEntry* c = db.add("C", p);
    c->get_priority().set_priority(30.0);
    recalculate(db);
    // A complete entry with no open work below it gets -200, whatever was entered. P is complete
    // too, but C is open under it, so P takes C's worked-out value, 30 plus C's offset, and names
    // C as the source.
    QCOMPARE(calc(done), -200.0);
    QVERIFY(near(calc(p), calc(c)));
    QCOMPARE(p->get_priority().get_priority_source_id(), c->id());
    QVERIFY(near(calc(c), 30.0 + offset(c)));
}

// A task whose ideal start has passed records its due date for its resource;
// that resource's open work due by then gets the step below "should start".
void TestEntryPriority::work_held_back_by_a_late_start()
{
    TestHome home;
    Zuvor zuvor;
    auto task = [&](int resource, const ZQDate& due) {
        ZuvorEntry* e = add_test_entry(zuvor, &zuvor, "Task");
        e->person_pair().calc = resource;
        e->due_pair().calc = due;
        e->get_priority().set_priority(20.0);
        return e;
    };
    ZuvorEntry* late = task(7, kFuture);
    ZuvorEntry* sooner = task(7, kFuture - ZQDuration(86400));
    ZuvorEntry* after = task(7, kFuture + ZQDuration(86400));
    ZuvorEntry* otherResource = task(8, kFuture - ZQDuration(86400));
    late->get_plan().add_prediction(kPast, kFuture, ZQDateSet(), kFuture, late->id(), kFuture, late->id(),
                                    ZQDuration());
    for (ZuvorEntry* e : {late, sooner, after, otherResource})
        e->get_plan().update_is_planned(true);
    QCOMPARE(EntryPriority::assign_priority_orders(zuvor), 0);
    // The three calls run for one entry before the next, unlike in recalculate(). These entries
    // have no children or dependencies, so a later reset has no pushed value to wipe.
    for (ZuvorEntry* e : {late, sooner, after, otherResource}) {
        e->get_priority().reset_priority();
        QCOMPARE(e->get_priority().propagate(zuvor), 0);
        QCOMPARE(e->get_priority().finish_priority(zuvor), 0);
    }
    // late is due at kFuture, so resource 7's work due by then gains 100: sooner, due a day
    // earlier, and late itself. after is due a day too late. otherResource is due early enough but
    // belongs to resource 8.
    QVERIFY(near(calc(sooner), 20.0 + offset(sooner) + 100.0));
    QVERIFY(near(calc(late), 20.0 + offset(late) + 100.0));
    QVERIFY(near(calc(after), 20.0 + offset(after)));
    QVERIFY(near(calc(otherResource), 20.0 + offset(otherResource)));
}

void TestEntryPriority::prerequisites_are_offered_more()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* low = db.add("Low");
    ZuvorEntry* high = db.add("High");
    ZuvorEntry* done = db.add("Done", nullptr, true);
    a->get_priority().set_priority(80.0);
    low->get_priority().set_priority(10.0);
    high->get_priority().set_priority(90.0);
    a->get_depend().add_dependency(low->id());
    a->get_depend().add_dependency(high->id());
    a->get_depend().add_dependency(done->id());
    recalculate(db);
    QVERIFY(near(calc(a), 80.0 + offset(a)));
    // a pushes its 80 and its offset to low, whose entered 10 drops out. The extra 0.000001 and
    // low's own offset put low just above a, so the prerequisite ranks before the work that waits
    // for it.
    QVERIFY(near(calc(low), 80.0 + offset(a) + 0.000001 + offset(low)));
    QCOMPARE(low->get_priority().get_priority_source_id(), a->id());
    QVERIFY(calc(low) > calc(a));
    // Already higher: keeps its own.
    QVERIFY(near(calc(high), 90.0 + offset(high)));
    QCOMPARE(calc(done), -200.0);
}

void TestEntryPriority::other_kinds_only_receive()
{
    EntryDb db;
    ZuvorEntry* alone = db.add("Journal", nullptr, false, ZQKindJournal);
    alone->get_priority().set_priority(70.0);
    ZuvorEntry* p = db.add("P");
    p->get_priority().set_priority(60.0);
    ZuvorEntry* note = db.add("Note", p, false, ZQKindJournal);
    ZuvorEntry* task = db.add("Task", p);
    task->get_priority().set_priority(65.0);
    recalculate(db);
    // Its entered 70 plays no part; what it has is its offset above the reset value.
    QVERIFY(calc(alone) < 0.1);
    QVERIFY(calc(alone) > -0.001);
    // note gets the 60 entered for p plus its own offset, not p's offset and not the 65 p ends
    // with: p's value goes down before p takes over the higher one of task.
    QVERIFY(near(calc(note), 60.0 + offset(note)));
    QCOMPARE(note->get_priority().get_priority_source_id(), p->id());
    // The parent lifts itself to its highest child.
    QVERIFY(near(calc(p), 65.0 + offset(task)));
    QCOMPARE(p->get_priority().get_priority_source_id(), task->id());
}

void TestEntryPriority::display_order_is_pre_order()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* a1 = db.add("A1", a);
    ZuvorEntry* a11 = db.add("A11", a1);
    ZuvorEntry* a2 = db.add("A2", a);
    ZuvorEntry* b = db.add("B");
    QCOMPARE(EntryPriority::number_display_orders(db, 7), 0);
    QCOMPARE(a->get_priority().get_display_order(), 0);
    QCOMPARE(a1->get_priority().get_display_order(), 1);
    QCOMPARE(a11->get_priority().get_display_order(), 2);
    QCOMPARE(a2->get_priority().get_display_order(), 3);
    QCOMPARE(b->get_priority().get_display_order(), 4);
    // Clearing reaches down from A to its grandchild A11, which goes from 2 back to 0, while B
    // outside that subtree keeps its 4.
    a->get_priority().clear_display_order();
    QCOMPARE(a11->get_priority().get_display_order(), 0);
    QCOMPARE(b->get_priority().get_display_order(), 4);
}

void TestEntryPriority::setting_the_entered_priority()
{
    EntryDb db;
    ZuvorEntry* e = db.add("E");
    e->get_priority().set_priority(5.0);
    const auto stamp = e->last_update();
    e->get_priority().set_priority(5.0);
    QCOMPARE(e->last_update(), stamp);
    // 42 stands for the result of an earlier recalculation. Entering 6 replaces the worked-out
    // value as well, so the new priority can be read before the next recalculation.
    e->priority_pair().calc = 42.0;
    e->get_priority().set_priority(6.0);
    QVERIFY(e->last_update() > stamp);
    QCOMPARE(e->get_priority().get_priority_orig(), 6.0);
    QCOMPARE(e->get_priority().get_priority(), 6.0);
    // The reset value is negative but closer to zero than 1e-9, so near() would take it for 0. The
    // sign is therefore tested by itself.
    e->get_priority().reset_priority();
    QVERIFY(e->get_priority().get_priority() < 0.0);
    QVERIFY(e->get_priority().get_priority() > -1e-9);
}

// Offsets kept from the last working out, worked out again only where the
// inputs changed, against a twin that works out the whole tree each time:
// seeded edits of priorities, progress, start dates and dependencies, and
// the passes walking some top-level entries between (as the window's
// partial runs do), without stamps.
void TestEntryPriority::kept_offsets_match_the_whole_working_out_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 5") << 5u;
    QTest::newRow("seed 23") << 23u;
}

void TestEntryPriority::kept_offsets_match_the_whole_working_out()
{
    QFETCH(unsigned, seed);
    TestHome home;
    Zuvor twins[2];
    std::vector<ZuvorEntry*> entries[2];
    std::vector<ZuvorEntry*> tops[2];
    for (int way = 0; way < 2; ++way) {
        // Seeded again for each twin, so both get the same shape and the same priorities. Drawing
        // these from 0, 10, 20, 30 and 40 gives many ties for the offsets to separate.
        std::mt19937 shape(seed);
        for (int t = 0; t < 12; ++t) {
            ZuvorEntry* top = add_test_entry(twins[way], &twins[way], "Top " + std::to_string(t));
            QVERIFY(top);
            tops[way].push_back(top);
            entries[way].push_back(top);
            const int children = static_cast<int>(shape() % 4);
            for (int c = 0; c < children; ++c) {
                ZuvorEntry* child = add_test_entry(twins[way], top, "Child");
                QVERIFY(child);
                entries[way].push_back(child);
                if (shape() % 2 == 0) {
                    ZuvorEntry* leaf = add_test_entry(twins[way], child, "Leaf");
                    QVERIFY(leaf);
                    entries[way].push_back(leaf);
                }
            }
        }
        for (ZuvorEntry* e : entries[way])
            e->get_priority().set_priority(static_cast<double>(shape() % 5) * 10.0);
        QCOMPARE(EntryDepend::run_pass(twins[way]), 0);
    }
    // The passes over a top-level entry and over those its dependencies
    // reach, each pass over all of them before the next, as a partial run
    // takes the roots its pushes reach.
    const auto walk = [&](int way, std::size_t t) {
        std::vector<char> taken(tops[way].size(), 0);
        std::vector<std::size_t> list(1, t);
        taken[t] = 1;
        // Gives the place in tops of the top-level entry above an id. An id that is not found
        // gives tops[way].size(), which the at < taken.size() test below turns away.
        const auto top_at = [&](int id) {
            const ZuvorEntry* e = twins[way].find_entry(id);
            while (e && e->parent_entry())
                e = e->parent_entry();
            return static_cast<std::size_t>(std::find(tops[way].begin(), tops[way].end(), e) - tops[way].begin());
        };
        // list grows while it is walked, so the loop uses an index, which stays valid when
        // push_back() moves the elements. It gathers the top-level entries linked to t by
        // dependencies in either direction, directly or through others. taken keeps an entry from
        // being listed twice, so the loop comes to an end.
        for (std::size_t i = 0; i < list.size(); ++i)
            for (const ZuvorEntry* e : entries[way]) {
                if (top_at(e->id()) != list[i])
                    continue;
                std::vector<int> linked = e->get_depend().get_full_depend();
                const std::vector<int>& on = e->get_depend().get_depend_on_this();
                linked.insert(linked.end(), on.begin(), on.end());
                for (int id : linked) {
                    const std::size_t at = top_at(id);
                    if (at < taken.size() && !taken[at]) {
                        taken[at] = 1;
                        list.push_back(at);
                    }
                }
            }
        for (int pass = 0; pass <= 5; ++pass)
            for (std::size_t k : list)
                QCOMPARE(tops[way][k]->recalculate(pass, twins[way], 1), 0);
    };
    const auto values = [&](int way) {
        std::vector<std::string> out;
        for (const ZuvorEntry* e : entries[way]) {
            const EntryPriority& p = e->get_priority();
            std::ostringstream line;
            // Seventeen significant digits tell any two different doubles apart, so comparing
            // these lines as text is an exact comparison.
            line.precision(17);
            line << e->id() << " " << p.get_priority_order() << " " << p.get_max_child_priority();
            out.push_back(line.str());
        }
        return out;
    };
    const auto moved_text = [](const EntryPriority::Moved& moved) {
        std::ostringstream text;
        text.precision(17);
        for (const auto& m : moved)
            text << m.first->id() << " " << m.second << " -> " << m.first->get_priority().get_priority_order() << "\n";
        return text.str();
    };
    for (int way = 0; way < 2; ++way)
        for (int pass = 0; pass <= 5; ++pass)
            for (ZuvorEntry* top : tops[way])
                QCOMPARE(top->recalculate(pass, twins[way], 1), 0);
    std::mt19937 random(seed);
    int kept = 0, movedSteps = 0;
    const std::size_t count = entries[0].size();
    for (int n = 0; n < 120; ++n) {
        // The draws are made once per step, before the twins are edited, so both get the same
        // edit. A pick of 0 to 3 edits an entry, and 4 to 6 walk one top-level entry.
        const std::size_t at = random() % count;
        const std::size_t other = random() % count;
        const std::size_t top = random() % tops[0].size();
        const int pick = static_cast<int>(random() % 7);
        const double value = static_cast<double>(random() % 6) * 10.0;
        std::vector<const ZuvorEntry*> changed;
        for (int way = 0; way < 2; ++way) {
            ZuvorEntry* e = entries[way][at];
            switch (pick) {
            case 0:
                e->get_priority().set_priority(value);
                break;
            case 1:
                e->get_due().set_progress(e->is_complete() ? 0.0 : 100.0);
                break;
            case 2:
                // value runs from 0 to 50 in tens: 30 and more give a future start, 10 and 20 a
                // past one, and 0 a default ZQDate().
                e->get_due().set_start_after(value > 25.0 ? kFuture : value > 5.0 ? kPast : ZQDate());
                break;
            case 3:
                if (entries[way][other] != e && !twins[way].is_descendant(e->id(), entries[way][other]->id()) &&
                    !twins[way].is_descendant(entries[way][other]->id(), e->id()))
                    e->get_depend().add_dependency(entries[way][other]->id());
                QCOMPARE(EntryDepend::run_pass(twins[way]), 0);
                break;
            default:
                // The passes over one top-level entry, nothing stamped.
                walk(way, top);
                break;
            }
            // The first twin's assign() is told which entry was edited, while the second works out
            // the whole tree. After a walk the list is empty, and assign() has to find by itself
            // what the walk altered.
            if (way == 0 && pick < 4)
                changed.push_back(e);
        }
        EntryPriority::Moved moved[2];
        QCOMPARE(twins[0].priority_orders().assign(twins[0], changed, &moved[0]), 0);
        QCOMPARE(EntryPriority::assign_priority_orders(twins[1], &moved[1]), 0);
        const std::string label = "step " + std::to_string(n);
        QVERIFY2(values(0) == values(1), label.c_str());
        QVERIFY2(moved_text(moved[0]) == moved_text(moved[1]),
                 (label + "\n" + moved_text(moved[0]) + "against\n" + moved_text(moved[1])).c_str());
        // Counts the steps in which the first twin worked out fewer than its twelve top-level
        // entries. The limits below, more than 60 of 120 steps and more than 10, make sure the
        // twins were compared while offsets were really kept and really moved.
        kept += twins[0].priority_orders().worked_last() < static_cast<int>(tops[0].size()) ? 1 : 0;
        movedSteps += moved[0].empty() ? 0 : 1;
    }
    // Most steps kept offsets, and offsets moved in many.
    QVERIFY2(kept > 60, std::to_string(kept).c_str());
    QVERIFY2(movedSteps > 10, std::to_string(movedSteps).c_str());
}

QTEST_GUILESS_MAIN(TestEntryPriority)
#include "tst_entrypriority.moc"

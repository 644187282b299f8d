/*
 * Checks how entries are put in order: by the default order, by the numbered sort codes, by the
 * plan-start and kind-group comparators, and by the display numbering that walks the tree. A
 * fixture makes entries in a database, lists them in a chosen order, sorts that list in place and
 * returns the summaries as one string to compare. Ids follow the order of creation and ties can
 * depend on the starting order, so both are part of each expected result. The later tests run the
 * array sort, the plain-list sort and the bare comparators from the same starting order and ask
 * for equal answers. The clock stands still throughout, because whether a task can start depends
 * on the current time.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// 10 March 2024, 12:00 UTC.
// Where the tests hold the clock.
constexpr std::int64_t NowSeconds = 1710072000;

// Month and day count from zero in ZQDate, hence the 2 for March and the mday - 1: day(12, 9)
// becomes (2024, 2, 11, 9, ...), which is 12 March, 09:00 UTC. Days above 10 lie ahead of the held
// clock, and the tests use them for tasks that cannot start yet.
ZQDate day(int mday, int hour = 0)
{
    return ZQDate(2024, 2, mday - 1, hour, 0, 0, 0, 0);
}

// Entries made in the order given (so their ids ascend), listed in an order
// of the test's choosing, and the titles a sort leaves.
struct Fixture {
    EntryDb db;
    // Points at entries that db holds. The constructor turns off the array's deletion so that
    // clearing or refilling the list leaves the entries alive for later lookups by title.
    ZQPtrArray<ZuvorEntry> list;
    Fixture() { (void)list.set_manage_deletion(false); } // A new array: only a filled one refuses.

    // Makes a top-level entry and writes the calculated priority directly, with no recalculation
    // in between. The default of 50 is shared on purpose: entries added without a priority tie on
    // it, and the later criteria have to decide.
    ZuvorEntry* add(const std::string& title, char kind = ZQKindTask, double priority = 50.0)
    {
        ZuvorEntry* e = db.add(title, nullptr, false, kind);
        e->priority_pair().calc = priority;
        return e;
    }
    // Replaces the list's content, so a test can restore a known starting order after a sort has
    // changed it. The lookup uses the title given to add, which still names the entry after
    // set_summary has changed its text.
    void collect(const std::vector<std::string>& titles)
    {
        list.clear();
        for (const std::string& t : titles)
            list.add(db[t]);
    }
    // Leaves the list sorted, so a second call starts from the result of the first unless collect
    // runs in between. A failed sort returns a text that matches none of the expected orders, and
    // so shows up in the comparison.
    QString sorted(int code)
    {
        if (error_is_failure(zuvor_entry_sort(list, code)))
            return "sort failed";
        QStringList out;
        for (ZuvorEntry* e : list)
            out << QString::fromStdString(e->summary());
        return out.join(" ");
    }
    // Hands the comparator straight to the array, past the choice by sort code. A plain sorted(0)
    // still picks the int overload, as an exact match is preferred to a conversion from a null
    // pointer constant.
    QString sorted(ZQPtrArray<ZuvorEntry>::Comparator order)
    {
        if (error_is_failure(list.sort(order)))
            return "sort failed";
        QStringList out;
        for (ZuvorEntry* e : list)
            out << QString::fromStdString(e->summary());
        return out.join(" ");
    }
};

void set_start(ZuvorEntry* e, const ZQDate& start, const ZQDate& end)
{
    e->time_pair().calc = ZQDateSlot(start, end, true);
}

// Writes the percentage to the original duration, not the calculated one. It is used on events as
// well as tasks, since both kinds put complete entries after open ones.
void complete(ZuvorEntry* e)
{
    e->duration_pair().orig.set_percent(100.0);
}

// Mixed kinds, tied and missing priorities and every tie-break, in the
// order they are listed for a sort.
std::vector<std::string> add_mixed_entries(Fixture& f)
{
    // Has nothing but the defaults, so it ties with other tasks at priority 50 until due date,
    // start or id separates them.
    f.add("t1");
    complete(f.add("t2"));
    // Starts ten days after the held clock, which makes this a waiting task among ones that can
    // start.
    f.add("t3")->start_pair().calc = day(20);
    f.add("t4", ZQKindTask, 70.0);
    // A priority that is not a number compares false with everything, itself included, so this
    // entry tests the path where neither priority is the higher.
    f.add("t5", ZQKindTask, std::numeric_limits<double>::quiet_NaN());
    // t6 and t7 tie on priority and on due date, which leaves the id to decide. The returned order
    // lists t7 first, so keeping the list order would not pass for sorting by id.
    f.add("t6")->due_pair().calc = day(12);
    f.add("t7")->due_pair().calc = day(12);
    set_start(f.add("a1", ZQKindEvent), day(11, 9), day(11, 10));
    complete(f.add("a2", ZQKindEvent));
    set_start(f.add("j1", ZQKindJournal), day(9), day(9));
    // p1 is made before p0, so for these two the order of ids and the order of titles disagree.
    f.add("p1", ZQKindPerson);
    f.add("p0", ZQKindPerson);
    return {"t7", "a2", "t3", "p1", "t1", "j1", "t5", "t6", "t2", "a1", "t4", "p0"};
}

// The titles of the list after zuvor_entry_sort_list.
QString list_sorted(Fixture& f, const std::vector<std::string>& titles, int code)
{
    // Builds its own vector from the titles and leaves the fixture's list alone. A caller can
    // therefore sort the fixture's list first and still have this sort start from the same order.
    std::vector<ZuvorEntry*> list;
    for (const std::string& t : titles)
        list.push_back(f.db[t]);
    zuvor_entry_sort_list(list, code);
    QStringList out;
    for (const ZuvorEntry* e : list)
        out << QString::fromStdString(e->summary());
    return out.join(" ");
}

// Many entries drawn from few values, so that every tie-break is reached:
// kinds, priorities (some not a number), complete and waiting tasks, due
// dates equal in time but shown in other zones, unset and end of time, tasks
// that may start and those that wait (a start-after date ahead), and
// titles that share their first 16 bytes or differ past them, in bytes
// above 127 too. The titles that name them are unique; the summaries are not.
std::vector<std::string> add_drawn_entries(Fixture& f, unsigned seed)
{
    // A seed repeats its entries within one build. The order in which arguments draw is up to the
    // compiler, and the shuffle up to the library, so another toolchain may draw other entries;
    // the tests allow for this by comparing two sorts of the same entries, not a fixed text.
    std::mt19937 random(seed);
    // Gives 0 to n - 1. The calls below pass the array lengths as literals (7, 5 and 12), so a
    // value added to an array is drawn only once its literal grows too, and a removed one would
    // leave an index past the end.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char kinds[] = {ZQKindTask, ZQKindTask, ZQKindTask, ZQKindEvent, ZQKindJournal, ZQKindPerson, ZQKindObject};
    // 50 stands twice, so two draws in five give it and ties on priority are frequent.
    const double priorities[] = {10.0, 50.0, 50.0, 70.0, std::numeric_limits<double>::quiet_NaN()};
    // "Task 1234567890a" is exactly 16 bytes long. The four longer Task titles begin with those 16
    // bytes and differ, if at all, from the 17th on, so a comparison that stopped at 16 would take
    // all five as equal.
    const std::string summaries[] = {"", "a", "a\xc3\xa9", "b", "Task 1234567890ab", "Task 1234567890ab",
                                     "Task 1234567890abc", "Task 1234567890ac", "Task 1234567890a",
                                     "\xc3\xa9t\xc3\xa9", "zeta", "Zeta"};
    // Cases 2 and 3 are the same instant with different zone offsets and must tie. The default
    // case has 4 days, 3 hours and 2 values of the field before the offset, 24 dates in all, from
    // 10 to 13 March; one of them is again 12 March, 12:00 UTC.
    const auto date = [&pick]() {
        switch (pick(6)) {
        case 0:
            return ZQDate::UNSET;
        case 1:
            return ZQDate::END_OF_TIME;
        case 2:
            return ZQDate(2024, 2, 11, 13, 0, 0, 0, 3600); // 12:00 UTC, shown an hour ahead
        case 3:
            return ZQDate(2024, 2, 11, 12, 0, 0, 0, 0);
        case 4:
            return ZQDate(-40, 0, 0, 0, 0, 0, 0, 0);
        default:
            return ZQDate(2024, 2, pick(4) + 9, pick(3) * 6, 0, 0, pick(2) * 500, 0);
        }
    };
    std::vector<std::string> names;
    for (int i = 0; i < 240; ++i) {
        const std::string name = "e" + std::to_string(i);
        ZuvorEntry* e = f.add(name, kinds[pick(7)], priorities[pick(5)]);
        // Changes the text that sorting reads, while name stays the key for looking the entry up.
        e->set_summary(summaries[pick(12)]);
        // Start and end are drawn independently, so an end may come before its start or one of
        // them may be unset. The sorts have to agree on such slots too.
        set_start(e, date(), date());
        if (pick(3) == 0)
            complete(e);
        e->due_pair().calc = date();
        e->get_due().set_start_after(date());
        names.push_back(name);
    }
    // Without the shuffle the list would stand in id order, and a tie broken by id would look the
    // same as one that keeps the list order.
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

} // namespace

// QtTest runs the private slots in order of declaration and calls each slot that has a partner
// ending in _data once per row of that partner. Each test builds its own Fixture, so the held
// clock is the one thing they share.
class TestEntrySort : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    // Set once for the whole class, since no test here moves the clock. It has to be in place
    // before any entry is asked whether it can start.
    void initTestCase() { m_clock.emplace(NowSeconds); }
    void cleanupTestCase() { m_clock.reset(); }

    // One entry of most kinds, listed out of order, shows how the kinds rank. The two objects are
    // both made and listed as o-b, o-a and come out the other way round, so neither id order nor
    // list order holds for them.
    void default_kind_order()
    {
        Fixture f;
        f.add("o-b", ZQKindObject);
        f.add("j", ZQKindJournal);
        f.add("p", ZQKindPerson);
        f.add("t", ZQKindTask);
        f.add("o-a", ZQKindObject);
        f.add("a", ZQKindEvent);
        f.add("l", ZQKindPlace);
        f.add("d", ZQKindAddress);
        f.collect({"o-b", "j", "p", "t", "o-a", "a", "l", "d"});
        QCOMPARE(f.sorted(0), QString("a t d p l j o-a o-b"));
    }

    // Kinds outside the list answer "not after" both ways, and the array's
    // sort leaves such ties in reverse order.
    void ties_come_out_reversed()
    {
        Fixture f;
        f.add("r", ZQKindRecord);
        f.add("m", ZQKindMeasurement);
        f.add("n", ZQKindTransaction);
        f.collect({"r", "m", "n"});
        // False both ways means that neither entry goes after the other. The sort then turns r, m,
        // n into n, m, r, and the plain-list sort has to give the same reversal to match it.
        QVERIFY(!zuvor_entry_order_default(f.db["r"], f.db["m"]));
        QVERIFY(!zuvor_entry_order_default(f.db["m"], f.db["r"]));
        QCOMPARE(f.sorted(0), QString("n m r"));
    }

    // The complete appointment starts on 1 March, before all the others, yet comes last: being
    // complete outweighs the start date.
    void appointments()
    {
        Fixture f;
        set_start(f.add("done early", ZQKindEvent), day(1, 9), day(1, 10));
        set_start(f.add("late", ZQKindEvent), day(12, 9), day(12, 10));
        set_start(f.add("early", ZQKindEvent), day(11, 9), day(11, 10));
        set_start(f.add("early too", ZQKindEvent), day(11, 9), day(11, 11));
        complete(f.db["done early"]);
        f.collect({"done early", "late", "early", "early too"});
        // Open ones first by start; equal starts keep their order.
        QCOMPARE(f.sorted(0), QString("early early too late done early"));
    }

    void tasks_by_priority()
    {
        Fixture f;
        f.add("low", ZQKindTask, 10.0);
        f.add("high", ZQKindTask, 90.0);
        f.add("mid", ZQKindTask, 50.0);
        f.collect({"low", "high", "mid"});
        QCOMPARE(f.sorted(0), QString("high mid low"));

        // A priority that is not a number goes after either way.
        ZuvorEntry* odd = f.add("odd", ZQKindTask, std::numeric_limits<double>::quiet_NaN());
        // True both ways is not a strict weak ordering, which std::sort requires. Such a
        // comparator needs a sort whose result stays defined for contradictory answers, and that
        // result depends on which pairs are compared and in which order.
        QVERIFY(zuvor_entry_order_default(odd, f.db["low"]));
        QVERIFY(zuvor_entry_order_default(f.db["low"], odd));
    }

    void open_tasks_of_equal_priority()
    {
        // All six entries have the default priority of 50, so priority decides nothing here and
        // each comparison reaches the criteria behind it.
        Fixture f;
        f.add("first");
        f.add("second");
        f.add("due soon")->due_pair().calc = day(12);
        f.add("due later")->due_pair().calc = day(20);
        f.add("waits long")->start_pair().calc = day(25);
        f.add("waits less")->start_pair().calc = day(15);
        // Same due date, both able to start: lower id first.
        f.collect({"second", "first"});
        QCOMPARE(f.sorted(0), QString("first second"));
        // Earlier due first; no due date (end of time) after them.
        f.collect({"first", "due later", "due soon"});
        QCOMPARE(f.sorted(0), QString("due soon due later first"));
        // Those that cannot start yet go by their start-after dates.
        QVERIFY(!f.db["waits long"]->is_startable());
        f.collect({"waits long", "waits less"});
        QCOMPARE(f.sorted(0), QString("waits less waits long"));
    }

    // Complete tasks run opposite to open ones. Listed and made as 5th, 9th, 7th, they must come
    // out as 9th, 7th, 5th, which is neither that order nor its reverse.
    void complete_tasks_latest_end_first()
    {
        Fixture f;
        set_start(f.add("ended 5th"), day(4), day(5));
        set_start(f.add("ended 9th"), day(8), day(9));
        set_start(f.add("ended 7th"), day(6), day(7));
        for (const char* t : {"ended 5th", "ended 9th", "ended 7th"})
            complete(f.db[t]);
        f.collect({"ended 5th", "ended 9th", "ended 7th"});
        QCOMPARE(f.sorted(0), QString("ended 9th ended 7th ended 5th"));
    }

    void journals_latest_first()
    {
        Fixture f;
        set_start(f.add("monday", ZQKindJournal), day(4, 8), day(4, 8));
        set_start(f.add("friday", ZQKindJournal), day(8, 8), day(8, 8));
        set_start(f.add("wednesday", ZQKindJournal), day(6, 8), day(6, 8));
        f.collect({"monday", "friday", "wednesday"});
        QCOMPARE(f.sorted(0), QString("friday wednesday monday"));
    }

    void by_summary()
    {
        Fixture f;
        f.add("b");
        f.add("a");
        f.add("B");
        f.add("ab");
        f.add("same");
        f.add("same");
        // Two entries share this title and the lookup returns one of them. The walk below finds
        // the other by its address, so the test does not depend on which one the lookup prefers.
        ZuvorEntry* second = f.db["same"];
        ZuvorEntry* first = nullptr;
        f.db.each_pre_order([&](ZuvorEntry& e) {
            if (e.summary() == "same" && &e != second)
                first = &e;
        });
        // Stops the test if the walk found no second entry; otherwise a null pointer would go into
        // the list.
        QVERIFY(first);
        // Byte codes: upper case before lower case, a prefix before the longer text.
        f.collect({"b", "ab", "a", "B"});
        QCOMPARE(f.sorted(1), QString("B a ab b"));
        // Equal summaries keep the order they were collected in.
        f.list.clear();
        f.list.add(second);
        f.list.add(first);
        // Sorts directly and compares pointers, because both entries print as "same" and the
        // joined text could not tell them apart.
        QCOMPARE(zuvor_entry_sort(f.list, 1), 0);
        QVERIFY(f.list.get(0) == second);
    }

    // The task is made before the meeting and listed before it, so neither its id nor its place in
    // the list can explain why the meeting comes first at the shared start of 09:00.
    void by_start()
    {
        Fixture f;
        set_start(f.add("later", ZQKindTask), day(14, 9), day(14, 10));
        set_start(f.add("task", ZQKindTask), day(12, 9), day(12, 10));
        set_start(f.add("meeting", ZQKindEvent), day(12, 9), day(12, 10));
        f.collect({"later", "task", "meeting"});
        // Equal starts fall back to the default order: the appointment first.
        QCOMPARE(f.sorted(2), QString("meeting task later"));
    }

    // The second argument is the number this order sorts by. The two entries numbered 1 tie and
    // fall back to the default order, where the event goes before the task.
    void by_display_order()
    {
        Fixture f;
        f.add("two")->get_priority().number_display_order(0, 2);
        f.add("one")->get_priority().number_display_order(0, 1);
        f.add("one too", ZQKindEvent)->get_priority().number_display_order(0, 1);
        f.collect({"two", "one", "one too"});
        QCOMPARE(f.sorted(3), QString("one too one two"));
    }

    // An unset date and the end of time are tested in separate lists, each against dated entries.
    // How the two rank against each other is left open here.
    void by_due_date()
    {
        Fixture f;
        f.add("unset")->due_pair().calc = ZQDate::UNSET;
        f.add("none");
        f.add("due 20th")->due_pair().calc = day(20);
        f.add("due 12th")->due_pair().calc = day(12);
        f.add("meeting 12th", ZQKindEvent)->due_pair().calc = day(12);
        f.collect({"unset", "due 20th", "due 12th", "meeting 12th"});
        QCOMPARE(f.sorted(4), QString("meeting 12th due 12th due 20th unset"));
        // End of time too comes after every dated entry.
        f.collect({"none", "due 20th"});
        QCOMPARE(f.sorted(4), QString("due 20th none"));
    }

    // The entry shown second has the lower id and is listed first, so only the display number can
    // put it behind the other entry of priority 90.
    void by_priority()
    {
        Fixture f;
        f.add("low", ZQKindTask, 10.0);
        f.add("high, shown second", ZQKindTask, 90.0)->get_priority().number_display_order(0, 2);
        f.add("high, shown first", ZQKindTask, 90.0)->get_priority().number_display_order(0, 1);
        f.collect({"low", "high, shown second", "high, shown first"});
        QCOMPARE(f.sorted(5), QString("high, shown first high, shown second low"));
    }

    // The rows enclose the threshold: a difference of 0.000000005 still counts as a tie, while
    // 0.0000001 already ranks the higher one first.
    void max_child_priority_data()
    {
        QTest::addColumn<double>("older");
        QTest::addColumn<double>("newer");
        QTest::addColumn<QString>("order");
        // The newer one is the higher, but not by enough: the lower id comes first.
        QTest::newRow("within the epsilon: by id") << 50.0 << 50.000000005 << "older newer";
        QTest::newRow("equal: by id") << 50.0 << 50.0 << "older newer";
        QTest::newRow("past the epsilon: highest first") << 50.0 << 50.0000001 << "newer older";
        QTest::newRow("clearly higher") << 60.0 << 40.0 << "older newer";
    }
    void max_child_priority()
    {
        QFETCH(double, older);
        QFETCH(double, newer);
        QFETCH(QString, order);
        Fixture f;
        f.add("older")->get_priority().set_priority(older);
        f.add("newer")->get_priority().set_priority(newer);
        // The sort reads the stored maximum, so it has to be computed before sorting. For an entry
        // without children it equals the entry's own priority.
        for (const char* t : {"older", "newer"})
            f.db[t]->get_priority().compute_max_child_priority();
        QCOMPARE(f.db["older"]->get_priority().get_max_child_priority(), older);
        f.collect({"newer", "older"});
        QCOMPARE(f.sorted(6), order);
    }

    // The subtree walked from its last child in rank order, each child
    // before its parent; a child that cannot start keeps its offset.
    void priority_order_of_a_subtree()
    {
        Fixture f;
        ZuvorEntry* top = f.add("top");
        top->get_priority().set_priority(50.0);
        ZuvorEntry* low = f.db.add("low", top);
        low->get_priority().set_priority(40.0);
        ZuvorEntry* high = f.db.add("high", top);
        high->get_priority().set_priority(60.0);
        ZuvorEntry* waiting = f.db.add("waiting", top);
        waiting->get_priority().set_priority(90.0);
        waiting->start_pair().calc = day(20);
        // A marker value. If the assignment below reached the waiting child, 0.5 would be
        // overwritten by one of its steps.
        waiting->get_priority().set_priority_order(0.5);
        QVERIFY(!waiting->is_startable());
        top->get_priority().compute_max_child_priority();
        // The waiting child has priority 90 but cannot start, so it is left out and the maximum is
        // that of the child with 60.
        QCOMPARE(top->get_priority().get_max_child_priority(), 60.0);

        // Starts at 1.0 and adds 0.25 per entry: low gets 1.0, high 1.25 and top 1.5. The value
        // returned, 1.75, is the next one free, so a caller can carry on from it with another
        // subtree.
        const double next = top->get_priority().assign_priority_order(1.0, 0.25);
        QCOMPARE(next, 1.75);
        QCOMPARE(low->get_priority().get_priority_order(), 1.0);
        QCOMPARE(high->get_priority().get_priority_order(), 1.25);
        QCOMPARE(top->get_priority().get_priority_order(), 1.5);
        QCOMPARE(waiting->get_priority().get_priority_order(), 0.5);
    }

    // In each row b has the higher priority and a the earlier plan. The result therefore tells
    // which of the two decided: "a b" means the plan start, "b a" the priority.
    void plan_start_data()
    {
        QTest::addColumn<double>("priorityA");
        QTest::addColumn<double>("priorityB");
        QTest::addColumn<bool>("bothPlanned");
        QTest::addColumn<QString>("order");
        QTest::newRow("by plan start") << 100.0 << 200.0 << true << "a b";
        QTest::newRow("a priority above 300") << 100.0 << 301.0 << true << "b a";
        QTest::newRow("exactly 300 still by plan start") << 100.0 << 300.0 << true << "a b";
        QTest::newRow("no plan start") << 100.0 << 200.0 << false << "b a";
    }
    void plan_start()
    {
        QFETCH(double, priorityA);
        QFETCH(double, priorityB);
        QFETCH(bool, bothPlanned);
        QFETCH(QString, order);
        Fixture f;
        f.add("a", ZQKindTask, priorityA)->set_plan_start(day(11));
        // The end of time stands for having no plan start. One entry without a plan is enough to
        // send the pair back to the priorities.
        f.add("b", ZQKindTask, priorityB)->set_plan_start(bothPlanned ? day(13) : ZQDate::END_OF_TIME);
        f.collect({"b", "a"});
        QCOMPARE(f.sorted(&zuvor_entry_order_plan_start), order);
    }

    void kind_ranks_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("rank");
        const char* kinds = "PDLOTAYNJRM";
        // The rank is the position in the string plus one: 'P' gives 1, 'T' gives 5 and 'M', the
        // eleventh, gives 11. Any other character shares rank 12, so a new kind added to the
        // string also moves the rank in the two rows below.
        for (int i = 0; kinds[i]; ++i)
            QTest::newRow(std::string(1, kinds[i]).c_str()) << kinds[i] << i + 1;
        QTest::newRow("other") << 'X' << 12;
        QTest::newRow("none") << '\0' << 12;
    }
    void kind_ranks()
    {
        QFETCH(char, kind);
        QFETCH(int, rank);
        QCOMPARE(zuvor_entry_kind_rank(kind), rank);
    }

    // The group decides first and the title within it: "alpha" comes before "office" as text, but
    // its kind ranks behind, so it follows.
    void kind_groups()
    {
        Fixture f;
        f.add("zed", ZQKindTask);
        f.add("amy", ZQKindPerson);
        f.add("alpha", ZQKindTask);
        f.add("office", ZQKindPlace);
        f.collect({"zed", "amy", "alpha", "office"});
        QCOMPARE(f.sorted(&zuvor_entry_order_kind_group), QString("amy office alpha zed"));
    }

    // The display numbering walks each level in the sort code's order.
    void display_numbering_follows_the_code()
    {
        // Both levels are made in reverse order of title, so the numbers cannot come from the ids.
        // The walk numbers a parent, then its children, then the next sibling: a 0, b 1, b1 2, b2
        // 3.
        Fixture f;
        ZuvorEntry* b = f.add("b");
        ZuvorEntry* a = f.add("a");
        ZuvorEntry* b2 = f.db.add("b2", b);
        ZuvorEntry* b1 = f.db.add("b1", b);
        QCOMPARE(EntryPriority::number_display_orders(f.db, 1), 0);
        QCOMPARE(a->get_priority().get_display_order(), 0);
        QCOMPARE(b->get_priority().get_display_order(), 1);
        QCOMPARE(b1->get_priority().get_display_order(), 2);
        QCOMPARE(b2->get_priority().get_display_order(), 3);
    }

    // A numbering sorts each level as if the tree were unnumbered: the
    // numbers of the last numbering do not steer the display order.
    void display_numbering_forgets_the_last_one_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("top level") << false;
        QTest::newRow("children") << true;
    }
    void display_numbering_forgets_the_last_one()
    {
        QFETCH(bool, nested);
        Fixture f;
        ZuvorEntry* parent = nested ? f.add("p") : nullptr;
        ZuvorEntry* a = f.db.add("a", parent);
        ZuvorEntry* b = f.db.add("b", parent);
        ZuvorEntry* b1 = f.db.add("b1", b);
        a->priority_pair().calc = 10.0;
        b->priority_pair().calc = 20.0;
        // The parent takes number 0 in the nested case, so its children begin at 1; at the top
        // level a and b begin at 0 themselves.
        const int first = nested ? 1 : 0;
        // By summary first: a before b.
        QCOMPARE(EntryPriority::number_display_orders(f.db, 1), 0);
        QCOMPARE(a->get_priority().get_display_order(), first);
        QCOMPARE(b->get_priority().get_display_order(), first + 1);
        // By display order, all equal once forgotten: the default order, b first.
        QCOMPARE(EntryPriority::number_display_orders(f.db, 3), 0);
        QCOMPARE(b->get_priority().get_display_order(), first);
        QCOMPARE(b1->get_priority().get_display_order(), first + 1);
        QCOMPARE(a->get_priority().get_display_order(), first + 2);
    }

    // A plain list sorts as the pointer array does, for every code, over
    // mixed kinds, tied and missing priorities and every tie-break.
    void list_sort_matches_the_array_sort_data()
    {
        QTest::addColumn<int>("code");
        // Goes one past each end of the codes that have a comparator, 0 to 6, so the two sorts
        // must also agree on leaving the list as it is.
        for (int code = -1; code <= 7; ++code)
            QTest::newRow(qPrintable(QString("code %1").arg(code))) << code;
    }
    void list_sort_matches_the_array_sort()
    {
        QFETCH(int, code);
        Fixture f;
        const std::vector<std::string> collected = add_mixed_entries(f);
        f.collect(collected);
        const QString expected = f.sorted(code);
        QCOMPARE(list_sorted(f, collected, code), expected);
    }

    // The sorts that read each entry once answer as the comparators do,
    // display orders numbered for some entries and tied for the rest.
    void keyed_sorts_match_the_comparators_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("default") << 0 << false;
        QTest::newRow("display, all tied") << 3 << false;
        QTest::newRow("display, some numbered") << 3 << true;
    }
    void keyed_sorts_match_the_comparators()
    {
        QFETCH(int, code);
        QFETCH(bool, numbered);
        Fixture f;
        std::vector<std::string> collected = add_mixed_entries(f);
        // Two waiting tasks whose start-after dates run against their ids: t8 waits until the 25th
        // and t9 until the 22nd.
        f.add("t8")->get_due().set_start_after(day(25));
        f.add("t9")->get_due().set_start_after(day(22));
        set_start(f.add("a3", ZQKindEvent), day(8, 9), day(8, 10));
        set_start(f.add("j2", ZQKindJournal), day(7), day(7));
        f.add("o1", ZQKindObject);
        // Each title goes into the middle of the list as it has grown so far, at 6, 6, 7, 7 and 8.
        // The five end up side by side as o1, j2, t8, a3, t9, between entries of other kinds.
        for (const char* t : {"t9", "o1", "a3", "j2", "t8"})
            collected.insert(collected.begin() + static_cast<long>(collected.size() / 2), t);
        if (numbered) {
            QCOMPARE(EntryPriority::number_display_orders(f.db, 5), 0);
            // Numbers are given to the whole tree first and then taken from these five, which
            // leaves a mix of distinct display numbers and equal, cleared ones.
            for (const char* t : {"t1", "t4", "a2", "j1", "p0"})
                f.db[t]->get_priority().clear_display_order();
        }
        f.collect(collected);
        const QString expected = f.sorted(zuvor_entry_order_for_code(code));
        // The comparator sort has reordered the list. Ties can depend on the starting order, so
        // the list is refilled before the sort by code runs.
        f.collect(collected);
        QCOMPARE(f.sorted(code), expected);
        QCOMPARE(list_sorted(f, collected, code), expected);
    }

    // The same over many drawn entries, where a fault in the kept facts would
    // show as one pair out of place.
    void keyed_sorts_match_the_comparators_on_drawn_entries_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("default, seed 1") << 0 << 1u << false;
        QTest::newRow("default, seed 2") << 0 << 2u << false;
        QTest::newRow("default, seed 3") << 0 << 3u << false;
        QTest::newRow("display, all tied") << 3 << 4u << false;
        QTest::newRow("display, some numbered") << 3 << 5u << true;
    }
    void keyed_sorts_match_the_comparators_on_drawn_entries()
    {
        QFETCH(int, code);
        QFETCH(unsigned, seed);
        QFETCH(bool, numbered);
        Fixture f;
        const std::vector<std::string> collected = add_drawn_entries(f, seed);
        if (numbered) {
            QCOMPARE(EntryPriority::number_display_orders(f.db, 5), 0);
            // Clears every third entry of the shuffled list, 80 of the 240, so that the cleared
            // ones are spread over kinds and priorities.
            for (std::size_t i = 0; i < collected.size(); i += 3)
                f.db[collected[i]]->get_priority().clear_display_order();
        }
        // Summaries repeat among the drawn entries, and two swapped entries could print alike.
        // Naming each one by its unique title makes any difference in order visible.
        std::map<const ZuvorEntry*, QString> named;
        for (const std::string& t : collected)
            named[f.db[t]] = QString::fromStdString(t);
        const auto names = [&named](const std::vector<ZuvorEntry*>& list) {
            QStringList out;
            for (const ZuvorEntry* e : list)
                out << named.at(e);
            return out.join(" ");
        };
        std::vector<ZuvorEntry*> expected;
        for (const std::string& t : collected)
            expected.push_back(f.db[t]);
        // Copied before the sort below, so that both sorts start from the same order.
        std::vector<ZuvorEntry*> keyed(expected);
        zq_sort_as_insertion(expected, 0, expected.size(), zuvor_entry_order_for_code(code));
        zuvor_entry_sort_list(keyed, code);
        QCOMPARE(names(keyed), names(expected));
    }

    // One list of three entries gives a different order for each of the three valid codes used
    // here, so a code mapped to the wrong comparator cannot pass unnoticed.
    void sort_codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("order");
        QTest::newRow("0 default") << 0 << "m1 t2 t1";
        QTest::newRow("1 summary") << 1 << "m1 t1 t2";
        QTest::newRow("5 priority") << 5 << "t2 m1 t1";
        QTest::newRow("7 keeps the collected order") << 7 << "t1 t2 m1";
        QTest::newRow("-1 keeps the collected order") << -1 << "t1 t2 m1";
    }
    void sort_codes()
    {
        QFETCH(int, code);
        QFETCH(QString, order);
        Fixture f;
        f.add("t1", ZQKindTask, 10.0);
        f.add("t2", ZQKindTask, 90.0);
        f.add("m1", ZQKindEvent, 50.0);
        f.collect({"t1", "t2", "m1"});
        QCOMPARE(f.sorted(code), order);
        // Ties the two functions together: a code without a comparator is exactly one that leaves
        // the list as collected.
        QCOMPARE(zuvor_entry_order_for_code(code) == nullptr, code < 0 || code > 6);
    }
};

// Makes a main that runs the slots under a QCoreApplication, with no display needed. The class
// with Q_OBJECT sits in a .cpp, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestEntrySort)
#include "tst_entrysort.moc"

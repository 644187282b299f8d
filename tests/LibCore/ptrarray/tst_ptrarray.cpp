/*
 * Tests the pointer array ZQPtrArray, its keyed form ZQPtrArrayIndex, the singleton base and the
 * scope guard. Item is the element in the array tests: its constructors and destructor keep the
 * two global counters, from which the tests tell who deleted what. Refusals are checked by running
 * a call inside zq_caught_code and then reading the report held by ZQError, while a ZQErrorCapture
 * is alive. QtTest calls init before each test function, so a test starts with no reports and a
 * deletion count of zero. insertion_sort serves as the reference that the array's own sort has to
 * match.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <QtTest/QtTest>
#include <random>
#include <stdexcept>

using namespace ZQTarvel;

namespace {

int g_live = 0;
int g_deleted = 0;

struct Item {
    explicit Item(std::string n, int k = 0) : name(std::move(n)), key(k) { ++g_live; }
    // The added mark lets a copy be told from its source by name: "t" copied once reads "t'".
    Item(const Item& o) : name(o.name + "'"), key(o.key) { ++g_live; }
    ~Item()
    {
        --g_live;
        ++g_deleted;
    }
    std::string name;
    int key;
};

// Answers only whether a goes after b: 1 for yes, 0 both for before and for equal. It is not a
// three-way comparison, and the sort's tie order follows from that 0 for equal keys.
int by_key(Item* a, Item* b)
{
    return a->key > b->key ? 1 : 0;
}

std::string names(const ZQPtrArray<Item>& a)
{
    std::string out;
    for (int i = 0; i < a.count(); ++i)
        out += a.get(i) ? a.get(i)->name : std::string("-");
    return out;
}

struct Counted : ZQSingleton<Counted> {
    static int made;
    Counted() { ++made; }
};
int Counted::made = 0;


// Keys below zero go after every key, each other's included.
int by_key_unset_last(Item* a, Item* b)
{
    // Tested before b's key, so for two keys below zero the answer is 1 whichever comes first, and
    // such elements keep their order.
    if (a->key < 0)
        return 1;
    return b->key >= 0 && a->key > b->key ? 1 : 0;
}
int always_after(Item*, Item*)
{
    return 1;
}
int never_after(Item*, Item*)
{
    return 0;
}

// The binary insertion sort from the back the arrays have always used: the
// tie order the new sort must keep.
void insertion_sort(std::vector<Item*>& v, int (*cmp)(Item*, Item*))
{
    const int last = static_cast<int>(v.size()) - 1;
    // Elements behind i are already in order; e is put in its place among them by halving the
    // range from lo up to but not including hi.
    for (int i = last - 1; i >= 0; --i) {
        Item* e = v[static_cast<size_t>(i)];
        int lo = i + 1;
        int hi = last + 1;
        int pos = i;
        for (;;) {
            const int mid = (lo + hi) / 2;
            // Nonzero means the element at mid goes after e, so e belongs before it. If mid is
            // already the first of the range, e stays at i.
            if (cmp(v[static_cast<size_t>(mid)], e)) {
                if (mid <= lo) {
                    pos = i;
                    break;
                }
                hi = mid;
            } else if (hi - mid > 1) {
                lo = mid;
            } else {
                // The element at mid does not go after e and nothing is left between mid and hi,
                // so e lands at mid. Equal keys take this path, which turns A, B, C with one key
                // first into A, C, B and then into C, B, A.
                pos = mid;
                break;
            }
        }
        // Closes the gap left by e: the elements from i + 1 to pos move one place forward before e
        // is written. With pos equal to i nothing moves.
        for (int k = i; k < pos; ++k)
            v[static_cast<size_t>(k)] = v[static_cast<size_t>(k + 1)];
        v[static_cast<size_t>(pos)] = e;
    }
}

} // namespace

class TestPtrArray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ZQError::instance()->clear();
        // g_live is not reset: it counts over the whole run.
        g_deleted = 0;
    }

    void owning_deletes_once()
    {
        {
            ZQPtrArray<Item> a;
            Item* x = new Item("x");
            a.add(x);
            a.add(new Item("y"));
            a.add(new Item("z"));
            // x goes here, y on the replacement, w and z on clear, and v when the array leaves its
            // scope: 1, 2, 4 and 5 deletions.
            QCOMPARE(a.remove_at(0), ZQErrC_ok);
            QCOMPARE(g_deleted, 1);
            QCOMPARE(a.replace_at(0, new Item("w")), ZQErrC_ok);
            QCOMPARE(g_deleted, 2);
            a.clear();
            QCOMPARE(g_deleted, 4);
            a.add(new Item("v"));
        }
        QCOMPARE(g_deleted, 5);
        QCOMPARE(g_live, 0);

        Item kept("kept");
        {
            ZQPtrArray<Item> ref;
            QCOMPARE(ref.set_manage_deletion(false), ZQErrC_ok);
            ref.add(&kept);
            ref.add(&kept);
            QCOMPARE(ref.remove(&kept), ZQErrC_ok); // only the first
            QCOMPARE(ref.count(), 1);
            ref.clear();
        }
        QCOMPARE(g_deleted, 5);
    }

    void refusals()
    {
        ZQErrorCapture cap;
        ZQPtrArray<Item> a;
        a.add(new Item("a"));
        // The deletion mode cannot be changed once the array holds something, and the refused call
        // leaves it as it was.
        QCOMPARE(zq_caught_code([&] { (void)a.set_manage_deletion(false); }), 300000 + ZQErrC_ArrayFull);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("The array already contains values."));
        QVERIFY(a.manage_deletion());

        QCOMPARE(zq_caught_code([&] { a.add(nullptr); }), 300000 + ZQErrC_Assert);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Assertion Failed: nentry != nullptr"));
        QCOMPARE(zq_caught_code([&] { a.append(nullptr); }), 300000 + ZQErrC_Assert);
        QCOMPARE(a.count(), 1);
        QCOMPARE(zq_caught_code([&] { (void)a.insert_at(0, nullptr); }), 300000 + ZQErrC_Assert);
        QCOMPARE(a.count(), 1);
    }

    void bounds()
    {
        ZQErrorCapture cap;
        ZQPtrArray<Item> a;
        for (const char* n : {"a", "b", "c"})
            a.add(new Item(n));
        QCOMPARE(a.insert_at(3, new Item("d")), ZQErrC_ok); // at the count appends
        QCOMPARE(qs(names(a)), QString("abcd"));
        QCOMPARE(a.remove_at(3), ZQErrC_ok);
        // The index is checked before the pointer: a null at a valid index reports Assert, while
        // here, with 4 past the 3 items, the report is about the bounds.
        QCOMPARE(zq_caught_code([&] { (void)a.insert_at(4, nullptr); }), 300000 + ZQErrC_ArrayBounds);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Element 4 out of bounds (3 items)"));

        // A failed remove_at passes the report on with its own location added.
        int caught = zq_caught_code([&] { (void)a.remove_at(7); });
        QCOMPARE(caught, 300000 + ZQErrC_ArrayBounds);
        QVERIFY(ZQError::instance()->top()->location().find(", ZQPtrArray.h:") != std::string::npos);

        Item other("o");
        QCOMPARE(a.remove(&other), ZQErrC_ok);
        QCOMPARE(a.count(), 3);
        // element answers -1 with null but reports an index past the end, whereas get returns null
        // there without a report.
        QVERIFY(a.element(-1) == nullptr);
        QCOMPARE(zq_caught_code([&] { a.element(3); }), 300000 + ZQErrC_ArrayBounds);
        QVERIFY(a.get(3) == nullptr);
        // take_at hands the object over without deleting it, so the caller has to. Two items are
        // left, which makes index 2 out of bounds.
        Item* taken = a.take_at(1);
        QCOMPARE(qs(taken->name), QString("b"));
        delete taken;
        QCOMPARE(zq_caught_code([&] { a.take_at(2); }), 300000 + ZQErrC_ArrayBounds);
    }

    void find_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("reports");
        QTest::newRow("empty from 0") << 0 << 0 << false;
        // An empty array accepts a start of 9 without a report; with items in it, a start past the
        // end or below zero is reported.
        QTest::newRow("empty from 9") << 0 << 9 << false;
        QTest::newRow("three from 5") << 3 << 5 << true;
        QTest::newRow("negative") << 3 << -1 << true;
        QTest::newRow("three from 1") << 3 << 1 << false;
    }
    void find()
    {
        QFETCH(int, size);
        QFETCH(int, start);
        QFETCH(bool, reports);
        ZQErrorCapture cap;
        ZQPtrArray<Item> a;
        for (int i = 0; i < size; ++i)
            a.add(new Item("i"));
        Item missing("m");
        int code = zq_caught_code([&] { QCOMPARE(a.find(&missing, start), -1); });
        QCOMPARE(code != 0, reports);
        if (size)
            QCOMPARE(a.find(a.get(2), 0), 2);
    }

    void sort_and_reverse()
    {
        ZQErrorCapture cap;
        ZQPtrArray<Item> a;
        a.add(new Item("A", 1));
        QCOMPARE(a.sort(nullptr), ZQErrC_ok); // one element: at once
        a.add(new Item("B", 1));
        QCOMPARE(zq_caught_code([&] { (void)a.sort(nullptr); }), 300000 + ZQErrC_NullPointer);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Null function pointer"));
        a.add(new Item("C", 1));
        // A last index of -1 stands for the last element; first has to be a valid index, so 3 is
        // refused below with three items.
        QCOMPARE(a.sort(by_key, 0, -1), ZQErrC_ok);
        QCOMPARE(qs(names(a)), QString("CBA")); // equal elements reverse
        QCOMPARE(zq_caught_code([&] { (void)a.sort(by_key, 3, -1); }), 300000 + ZQErrC_ArrayBounds);

        ZQPtrArray<Item> b;
        const int keys[] = {5, 3, 9, 1, 7, 3, 8, 2};
        for (int k : keys)
            b.add(new Item(std::string(1, char('0' + k)), k));
        QCOMPARE(b.sort(by_key), ZQErrC_ok);
        QCOMPARE(qs(names(b)), QString("12335789"));
        // Positions 2 to 4 hold 3, 3 and 5. The two equal ones may change places, but they share a
        // name and the string stays the same.
        QCOMPARE(b.sort(by_key, 2, 4), ZQErrC_ok); // a sub-range only
        QCOMPARE(qs(names(b)), QString("12335789"));

        ZQPtrArray<Item> r;
        for (const char* n : {"a", "b", "c", "d", "e"})
            r.add(new Item(n));
        QCOMPARE(r.reverse(0, 99), ZQErrC_ok);
        QCOMPARE(qs(names(r)), QString("edcba"));
        QCOMPARE(r.reverse(1, 3), ZQErrC_ok);
        QCOMPARE(qs(names(r)), QString("ebcda"));
    }

    void sort_sub_range()
    {
        ZQPtrArray<Item> b;
        const int keys[] = {9, 4, 2, 3, 0};
        for (int k : keys)
            b.add(new Item(std::string(1, char('0' + k)), k));
        QCOMPARE(b.sort(by_key, 1, 3), ZQErrC_ok);
        QCOMPARE(qs(names(b)), QString("92340"));
    }

    // Ties: equal keys end in reverse order of their positions, keys that
    // each go after the other keep theirs.
    void sort_tie_order_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("sorted");
        // Names are the letters A.. in order; keys one digit each, '-' for -1.
        QTest::newRow("mixed ties") << "12121" << 0 << 0 << -1 << "ECADB";
        // A, C and E have key -1 and keep their order at the end; D with 0 and B with 1 come
        // first.
        QTest::newRow("unset last, in order") << "-1-0-" << 1 << 0 << -1 << "DBACE";
        QTest::newRow("always after: unchanged") << "31415" << 2 << 0 << -1 << "ABCDE";
        QTest::newRow("never after: reversed") << "31415" << 3 << 0 << -1 << "EDCBA";
        QTest::newRow("sub-range") << "22111" << 0 << 1 << 3 << "ADCBE";
        QTest::newRow("last past the end") << "22111" << 0 << 2 << 99 << "ABEDC";
    }
    void sort_tie_order()
    {
        QFETCH(QString, keys);
        QFETCH(int, order);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, sorted);
        // The order column of the table is an index into this list, so the two have to be kept in
        // step.
        int (*const orders[])(Item*, Item*) = {by_key, by_key_unset_last, always_after, never_after};
        ZQPtrArray<Item> a;
        for (int i = 0; i < keys.size(); ++i)
            a.add(new Item(std::string(1, char('A' + i)), keys[i] == '-' ? -1 : keys[i].digitValue()));
        QCOMPARE(a.sort(orders[order], first, last), ZQErrC_ok);
        QCOMPARE(qs(names(a)), sorted);
    }

    // Many ties over large arrays: the same order as the insertion sort.
    void sort_matches_insertion_order()
    {
        std::mt19937 random(42);
        for (int round = 0; round < 20; ++round) {
            const int n = 1 + static_cast<int>(random() % 700);
            const int spread = 1 + static_cast<int>(random() % 12);
            ZQPtrArray<Item> a;
            std::vector<Item*> expected;
            for (int i = 0; i < n; ++i) {
                // Keys run from -1 to spread - 2. The remainder is cast to int before 1 is taken
                // off, as an unsigned 0 would wrap round to a huge value.
                Item* item = new Item(std::to_string(i), static_cast<int>(random() % spread) - 1);
                a.add(item);
                expected.push_back(item);
            }
            const bool unsetLast = round % 2 == 1;
            int (*const order)(Item*, Item*) = unsetLast ? by_key_unset_last : by_key;
            insertion_sort(expected, order);
            QCOMPARE(a.sort(order), ZQErrC_ok);
            for (int i = 0; i < n; ++i)
                QVERIFY2(a.get(i) == expected[static_cast<size_t>(i)], qPrintable(QString("round %1 at %2").arg(round).arg(i)));
        }
    }

    void copy_assignment()
    {
        Item shared1("s"), shared2("t");
        ZQPtrArray<Item> refs;
        (void)refs.set_manage_deletion(false); // A new array: only a filled one refuses.
        refs.add(&shared1);
        // add refuses null, but replace_at can put one into a slot.
        QCOMPARE(refs.replace_at(0, nullptr), ZQErrC_ok);
        refs.add(&shared2);

        ZQPtrArray<Item> owned;
        owned.add(new Item("old"));
        // The mode of the target decides: owned deletes its elements and so needs its own copies,
        // while again below does not and can take over the pointers.
        owned = refs; // deep copies, nulls stay null
        QCOMPARE(qs(names(owned)), QString("-t'"));
        QVERIFY(owned.get(1) != &shared2);

        ZQPtrArray<Item> again;
        (void)again.set_manage_deletion(false); // A new array: only a filled one refuses.
        again = owned; // shares
        QVERIFY(again.get(1) == owned.get(1));
        QVERIFY(again.get(0) == nullptr);
    }

    void index_ops()
    {
        ZQErrorCapture cap;
        ZQPtrArrayIndex<Item, std::string> idx;
        Item* a = new Item("a");
        Item* b = new Item("b");
        idx.add(a, "k1");
        idx.add(b, "k2");
        QVERIFY(idx.lookup("k2") == b);
        QVERIFY(idx.lookup("zz") == nullptr);
        Item* c = new Item("c");
        idx.add(c, "k1"); // a stays in the array, no longer mapped
        QCOMPARE(idx.count(), 3);
        QVERIFY(idx.lookup("k1") == c);
        QCOMPARE(zq_caught_code([&] { idx.add(nullptr, "k9"); }), 300000 + ZQErrC_Assert);
        QCOMPARE(idx.count(), 3);
        QVERIFY(idx.lookup("k9") == nullptr);

        QCOMPARE(zq_caught_code([&] { (void)idx.remove_key("none"); }), 300000 + ZQErrC_ArrayBounds);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Value not found."));
        int before = g_deleted;
        QCOMPARE(idx.remove_key("k2"), ZQErrC_ok);
        QCOMPARE(g_deleted, before + 1);
        QCOMPARE(idx.count(), 2);

        Item* t = idx.take_key("k1");
        QVERIFY(t == c);
        delete t;
        QCOMPARE(zq_caught_code([&] { idx.take_at(5); }), 300000 + ZQErrC_ArrayBounds);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), QString("Index 5 out of bounds."));

        idx.add(new Item("d"), "k4");
        // The key stays with its element's place: k4 now finds e, and taking e out drops the key
        // too.
        QCOMPARE(idx.replace_at(1, new Item("e")), ZQErrC_ok);
        QCOMPARE(qs(idx.lookup("k4")->name), QString("e"));
        Item* e = idx.take_at(1);
        QVERIFY(idx.lookup("k4") == nullptr);
        delete e;
    }

    void index_copy()
    {
        ZQPtrArrayIndex<Item, int> src;
        src.add(new Item("x"), 5);
        src.add(new Item("y"), 2);
        ZQPtrArrayIndex<Item, int> dst;
        dst = src;
        QCOMPARE(dst.count(), 2);
        QCOMPARE(qs(dst.lookup(5)->name), QString("x'"));
        QCOMPARE(qs(dst.lookup(2)->name), QString("y'"));
        QVERIFY(dst.lookup(5) != src.lookup(5));
    }

    void singleton()
    {
        Counted::destroy_instance();
        Counted* a = Counted::instance();
        QVERIFY(a == Counted::instance());
        Counted b;
        // An instance is already there, so the call does not put b in its place.
        Counted::set_instance(&b, false);
        QVERIFY(Counted::instance() == a);
        Counted::destroy_instance();
        QVERIFY(!Counted::has_instance());
        Counted* c = Counted::instance();
        QVERIFY(c != nullptr);
        Counted::replace_instance(new Counted);
        QVERIFY(Counted::instance() != &b);
        Counted::destroy_instance();
    }

    void scope_guard()
    {
        bool flag = false;
        {
            ZQScopeGuard g(flag);
            QVERIFY(flag);
        }
        QVERIFY(!flag);
        // The flag has to go back to false when the scope is left by an exception as well.
        try {
            ZQScopeGuard g(flag);
            throw std::runtime_error("leave");
        } catch (const std::exception&) {
        }
        QVERIFY(!flag);
        std::ostringstream o;
        ZQScopeGuard(flag).dump(o, 1);
        QCOMPARE(qs(o.str()), QString("    ZQScopeGuard\n"));
    }
};

QTEST_GUILESS_MAIN(TestPtrArray)
#include "tst_ptrarray.moc"

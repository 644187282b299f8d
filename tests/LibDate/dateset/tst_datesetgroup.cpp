/*
 * Exercises a group of date sets looked up by name: slots go in under a name and a tag, and a name
 * not met before gets a set of its own. The cases check how names are matched, how bulk adds stay
 * pending until a commit, how cuts reach the sets of the group, and that a copy shares no set with
 * its source. Slots lie on one fixed day, so whole hours are enough to describe them.
 */
#include "LibDate/dateset/ZQDateSetGroup.h"

#include "tests/support/ZQTestSupport.h"

#include <QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Builds the slot from hour a to hour b, so slot(9, 10) and slot(10, 11) touch and can join into
// slot(9, 11).
ZQDateSlot slot(int a, int b)
{
    return ZQDateSlot(ZQDate(2024, 3, 9, a, 0, 0, 0, 0), ZQDate(2024, 3, 9, b, 0, 0, 0, 0), false);
}

} // namespace

class TestDateSetGroup : public QObject
{
    Q_OBJECT
private slots:
    void names_are_case_sensitive()
    {
        ZQDateSetGroup g;
        QCOMPARE(g.add_slot(slot(9, 10), 1, "Anna", false), ZQErrC_ok);
        g.add_slot(slot(10, 11), 1, "Anna", false);
        g.add_slot(slot(9, 10), 1, "anna", false);
        QCOMPARE(g.count(), 2);
        QCOMPARE(g.find("Anna")->count(), 1);
        QVERIFY(g.find("Anna")->entry(0)->slot() == slot(9, 11));
        QVERIFY(g.find("anna") == g.set_at(1));
        QVERIFY(!g.find("ANNA"));
        // The failed lookup of "ANNA" must not have added a set.
        QCOMPARE(g.count(), 2);
        QVERIFY(!g.set_at(-1));
        QVERIFY(!g.set_at(2));
    }

    void bulk_waits_for_commit()
    {
        ZQDateSetGroup g;
        g.add_slot(slot(9, 10), 1, "a", true);
        g.add_slot(slot(10, 12), 1, "a", true);
        g.add_slot(slot(13, 14), 2, "b", true);
        // The set exists by name while its slots are still pending, so find can be dereferenced
        // here although the set has no entries.
        QCOMPARE(g.find("a")->count(), 0);
        QVERIFY(!g.find("a")->contains(ZQDate(2024, 3, 9, 9, 30, 0, 0, 0)));
        QCOMPARE(g.commit_bulk(), ZQErrC_ok);
        QCOMPARE(g.find("a")->count(), 1);
        QVERIFY(g.find("a")->entry(0)->slot() == slot(9, 12));
        QCOMPARE(g.find("b")->count(), 1);
    }

    void cuts_every_set()
    {
        ZQDateSetGroup g;
        g.add_slot(slot(9, 17), 1, "a", false);
        g.add_slot(slot(9, 17), 2, "b", false);
        QCOMPARE(g.subtract(slot(12, 13)), ZQErrC_ok);
        QCOMPARE(g.find("a")->count(), 2);
        QCOMPARE(g.find("b")->count(), 2);
        ZQDateSet busy;
        // The busy hour carries tag 2, so only b loses 9 to 10; a holds tag 1 and keeps 9 to 12.
        busy.insert(slot(9, 10), 2);
        QCOMPARE(g.subtract_set(busy), ZQErrC_ok);
        QVERIFY(g.find("a")->entry(0)->slot() == slot(9, 12));
        QVERIFY(g.find("b")->entry(0)->slot() == slot(10, 12));
    }

    void add_all_and_copy()
    {
        ZQDateSetGroup g;
        g.add_slot(slot(9, 10), 1, "a", false);
        g.add_slot(slot(10, 11), 1, "b", false);
        g.add_slot(slot(15, 16), 2, "b", false);
        ZQDateSet all;
        g.add_all_to(all);
        // The tag 1 slots 9 to 10 and 10 to 11 join across the two sets, so three slots become two
        // entries.
        QCOMPARE(all.count(), 2);
        QVERIFY(all.entry(0)->slot() == slot(9, 11));

        ZQDateSetGroup copy(g);
        QCOMPARE(copy.count(), 2);
        QVERIFY(copy.find("b") != g.find("b"));
        QVERIFY(*copy.find("b") == *g.find("b"));
        QVERIFY(copy.find("b") == copy.set_at(1));
        g.clear();
        QCOMPARE(g.count(), 0);
        QCOMPARE(copy.count(), 2);
    }

    void dump()
    {
        ZQDateSetGroup empty;
        std::ostringstream e;
        empty.dump(e, 0);
        QCOMPARE(QString::fromStdString(e.str()), QString("ZQDateSetGroup\n Base Class\n"));

        ZQDateSetGroup g;
        g.add_slot(slot(9, 10), 1, "Room", false);
        std::ostringstream out;
        g.dump(out, 0);
        QVERIFY2(out.str().find(" Room\n") != std::string::npos, out.str().c_str());
        QVERIFY(out.str().find("ZQDateSetEntry") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestDateSetGroup)
#include "tst_datesetgroup.moc"

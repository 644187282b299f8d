// The list of stamped objects on its own: what changed after a counter comes
// back in the order of the object list, from the commits' list or the kept
// one, and the list says when it cannot tell (never a partial answer).
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "LibDatabase/db/ZQDBStampList.h"
#include "tests/support/ZQTestHome.h"

#include <QtTest/QtTest>
#include <memory>
#include <vector>

using namespace ZQTarvel;

namespace {
// Objects 1..n in list order, each stamped with 10 times its id; the index owns them.
struct Objects {
    ZQPtrArrayIndex<ZQDBObject> index;
    explicit Objects(int n)
    {
        for (int id = 1; id <= n; ++id) {
            auto* node = new TestNode;
            (void)node->set_id(id, ZQDate(), true);
            node->set_last_update(10 * id);
            index.add(node, id);
        }
    }
};

std::vector<int> ids_of(const std::vector<ZQDBObject*>& objects)
{
    std::vector<int> ids;
    for (const ZQDBObject* o : objects)
        ids.push_back(o->id());
    return ids;
}
} // namespace

class TestDBStampList : public QObject
{
    Q_OBJECT

    TestHome m_home;

private slots:
    void initTestCase() { QVERIFY(test_install_settings_store("tst_dbstamplist")); }

    // Noted in any order, repeated, and some older than the counter asked:
    // the newer ones come back once each, in list order, by both placings.
    void changed_in_list_order_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<int>>("noted");
        QTest::addColumn<qint64>("since");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("few, placed by search")
            << 20 << QVector<int>{9, 3, 9, 14, 1} << qint64(25) << QVector<int>{3, 9, 14};
        QTest::newRow("many, placed by a walk") << 40 << QVector<int>{30, 12, 5, 39, 17, 22, 8, 12, 33, 4, 27, 6}
                                                << qint64(55) << QVector<int>{6, 8, 12, 17, 22, 27, 30, 33, 39};
    }
    void changed_in_list_order()
    {
        QFETCH(int, count);
        QFETCH(QVector<int>, noted);
        QFETCH(qint64, since);
        QFETCH(QVector<int>, expected);
        Objects objects(count);
        ZQDBStampList list;
        list.restart(0, false);
        for (int id : noted)
            QVERIFY(list.note(id));
        std::vector<ZQDBObject*> changed;
        QVERIFY(list.changed_since(since, objects.index, changed));
        QCOMPARE(ids_of(changed), std::vector<int>(expected.begin(), expected.end()));
    }

    // Before its start, not listing, overfull or with two objects of one id,
    // the list cannot tell; the kept list answers for counters before the
    // commits' list began, and a full one stops keeping.
    void tells_only_what_it_knows()
    {
        Objects objects(10);
        ZQDBStampList list;
        std::vector<ZQDBObject*> changed;
        QVERIFY(!list.changed_since(0, objects.index, changed)); // not listing
        list.keep_from(5);
        list.restart(40, true);
        QVERIFY(list.note(7));
        QVERIFY(list.note(2));
        QVERIFY(list.changed_since(5, objects.index, changed)); // the kept list
        QCOMPARE(ids_of(changed), (std::vector<int>{2, 7}));
        QVERIFY(list.changed_since(45, objects.index, changed)); // the commits' list
        QCOMPARE(ids_of(changed), (std::vector<int>{7}));
        // A restart without keeping drops the kept list.
        list.restart(50, false);
        QVERIFY(!list.changed_since(45, objects.index, changed));
        // Full: the caller must start again.
        for (std::size_t k = 0; k < ZQDBStampList::MaxStamps; ++k)
            QVERIFY(list.note(3));
        QVERIFY(!list.note(3));
        // Two objects under one id: the index reaches only one of them.
        auto* twin = new TestNode;
        (void)twin->set_id(4, ZQDate(), true);
        twin->set_last_update(1000);
        objects.index.add(twin, 4);
        list.restart(0, false);
        QVERIFY(list.note(4));
        QVERIFY(!list.changed_since(0, objects.index, changed));
    }

    // An object that came in bound to no database is looked at on every ask
    // until it is bound; one bound by then drops out.
    void unbound_objects_are_looked_at()
    {
        TestTreeDB db;
        Objects objects(6);
        ZQDBStampList list;
        list.restart(0, false);
        list.note_unbound(5);
        list.note_unbound(2);
        std::vector<ZQDBObject*> changed;
        QVERIFY(list.changed_since(0, objects.index, changed));
        QCOMPARE(ids_of(changed), (std::vector<int>{2, 5}));
        objects.index.get(4)->bind(&db, &db);
        list.drop_bound(objects.index, &db);
        QVERIFY(list.changed_since(0, objects.index, changed));
        QCOMPARE(ids_of(changed), (std::vector<int>{2}));
        // Objects read again in the places of others: the kept list goes
        // on over those that stay, the unbound ones with it.
        list.keep_from(0);
        list.restart(INT64_MAX, true);
        list.restart(10, true);
        QVERIFY(list.changed_since(0, objects.index, changed));
        QCOMPARE(ids_of(changed), (std::vector<int>{2}));
        // Not listing any more: the unbound ones go too.
        list.restart(INT64_MAX, false);
        list.restart(0, false);
        QVERIFY(list.changed_since(0, objects.index, changed));
        QVERIFY(changed.empty());
    }
};

QTEST_GUILESS_MAIN(TestDBStampList)

#include "tst_dbstamplist.moc"

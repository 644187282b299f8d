/*
 * Checks ZQIdString, a list of id and name pairs, through lookups by position, id and name, and
 * through sorting, appending, copying and dumping. A lookup that finds nothing is expected to give
 * a neutral value: -1, an empty string, or the one object behind ZQId::invalid_id(). Comparing
 * addresses instead of values proves that a reference to the stored or shared object comes back,
 * not an equal copy.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibObject/container/ZQIdString.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Names in list order, joined with ",". An empty name leaves an empty piece: "" and "a" give ",a".
std::string names(const ZQIdString& l)
{
    std::string out;
    for (int i = 0; i < l.count(); ++i)
        out += (i ? "," : "") + l.name_at(i);
    return out;
}

} // namespace

class TestIdString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void empty_list()
    {
        ZQIdString l;
        QCOMPARE(l.count(), 0);
        QVERIFY(&l.id_at(0) == &ZQId::invalid_id());
        QVERIFY(&l.id_at(-1) == &ZQId::invalid_id());
        QCOMPARE(qs(l.name_at(0)), QString());
        QCOMPARE(l.index_of(ZQId(1)), -1);
        QCOMPARE(l.index_of(ZQId()), -1);
        QCOMPARE(qs(l.name_of(ZQId())), QString());
        QVERIFY(&l.id_of("") == &ZQId::invalid_id());
    }

    void lookups()
    {
        ZQIdString l;
        // Neither ids nor names have to be unique: five adds give five entries, although an id and
        // a name each occur twice.
        l.add(ZQId(1, 0, 0), "kg");
        l.add(ZQId(2, 0, 0), "lb");
        l.add(ZQId(1, 0, 0), "kilogram");
        l.add(ZQId(1, -1, -1), "any kg");
        l.add(ZQId(3, 0, 0), "lb");
        QCOMPARE(l.count(), 5);
        QVERIFY(l.id_at(1) == ZQId(2, 0, 0));
        QVERIFY(&l.id_at(5) == &ZQId::invalid_id());
        QCOMPARE(qs(l.name_at(4)), QString("lb"));
        QCOMPARE(qs(l.name_at(5)), QString());
        QCOMPARE(qs(l.name_at(-1)), QString());
        // The first of two equal ids, and ids compare in all three numbers.
        QCOMPARE(l.index_of(ZQId(1, 0, 0)), 0);
        QCOMPARE(qs(l.name_of(ZQId(1, 0, 0))), QString("kg"));
        // A negative part is no wildcard in this list. (1, -1, -1) finds entry 3, which holds just
        // that, and not entry 0 with (1, 0, 0).
        QCOMPARE(l.index_of(ZQId(1, -1, -1)), 3);
        QCOMPARE(l.index_of(ZQId(1, 0, 5)), -1);
        QCOMPARE(qs(l.name_of(ZQId(9))), QString());
        QVERIFY(l.id_of("lb") == ZQId(2, 0, 0));
        // "lb" stands at positions 1 and 4; the first one wins, and the result refers to the entry
        // itself.
        QVERIFY(&l.id_of("lb") == &l.id_at(1));
    }

    void id_of_case_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("exact") << "KG" << 7;
        // The expected -1 is the m_id of the invalid id, meaning that no name matched byte for
        // byte.
        QTest::newRow("lower case") << "kg" << -1;
        QTest::newRow("mixed case") << "Kg" << -1;
        QTest::newRow("trailing blank") << "KG " << -1;
        QTest::newRow("prefix") << "K" << -1;
        QTest::newRow("umlaut exact") << QString::fromUtf8("Öl") << 8;
        QTest::newRow("umlaut other case") << QString::fromUtf8("öl") << -1;
    }
    void id_of_case()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        ZQIdString l;
        l.add(ZQId(7, 0, 0), "KG");
        l.add(ZQId(8, 0, 0), QString::fromUtf8("Öl").toStdString());
        QCOMPARE(l.id_of(name.toStdString()).m_id, id);
    }

    void sort_order_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("sorted");
        QTest::newRow("upper before lower") << QStringList{"Zeta", "alpha", "Alpha"} << "Alpha,Zeta,alpha";
        QTest::newRow("prefix first") << QStringList{"abc", "ab", "a", ""} << ",a,ab,abc";
        // Plain byte order: blank 0x20, '1' 0x31, '_' 0x5F, 'b' 0x62.
        QTest::newRow("digits and blank") << QStringList{"b", "1", " x", "_"} << " x,1,_,b";
        // Bytes above 0x7F count as unsigned: a UTF-8 letter comes after 'z'.
        QTest::newRow("high bytes last") << QStringList{QString::fromUtf8("é"), "z", "Z"}
                                         << QString::fromUtf8("Z,z,é");
        QTest::newRow("already sorted") << QStringList{"a", "b", "c"} << "a,b,c";
    }
    void sort_order()
    {
        QFETCH(QStringList, input);
        QFETCH(QString, sorted);
        ZQIdString l;
        // The id number is the input position, so m_id leads back to the original name after
        // sorting. In the first data row "Alpha" ends up at 0 with m_id 2.
        for (int i = 0; i < input.size(); ++i)
            l.add(ZQId(i, 0, 0), input[i].toStdString());
        l.sort();
        QCOMPARE(qs(names(l)), sorted);
        // Ids travel with their names.
        for (int i = 0; i < l.count(); ++i)
            QCOMPARE(qs(l.name_at(i)), input[l.id_at(i).m_id]);
    }

    void entry_order()
    {
        ZQIdEntry a(ZQId(1), "Alpha"), b(ZQId(2), "alpha"), c(ZQId(3), "Alpha");
        // Entries are ordered by name alone, 'A' (65) before 'a' (97). With equal names neither is
        // less, even though the ids differ.
        QVERIFY(a < b);
        QVERIFY(!(b < a));
        QVERIFY(!(a < c) && !(c < a));
    }

    void append_and_copy()
    {
        ZQIdString a;
        a.add(ZQId(1), "one");
        ZQIdString b;
        b.add(ZQId(2), "two");
        b.add(ZQId(3), "three");
        a.append(b);
        QCOMPARE(qs(names(a)), QString("one,two,three"));
        // Appending a list to itself has to stop at the three entries it had at the start, and
        // must cope with its own storage growing while it is read.
        a.append(a);
        QCOMPARE(qs(names(a)), QString("one,two,three,one,two,three"));

        ZQIdString c;
        c.add(ZQId(9), "gone");
        c = b;
        QCOMPARE(qs(names(c)), QString("two,three"));
        // Growing the copy must leave b at two entries.
        c.add(ZQId(4), "four");
        QCOMPARE(b.count(), 2);
    }

    void dumps()
    {
        ZQIdString l;
        l.add(ZQId(12, 0, 3), "Work");
        // An unset id is written as three -1 parts, and an empty name still leaves the blank after
        // "name:".
        l.add(ZQId(), "");
        std::ostringstream o;
        l.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQIdString\n"
                                      " entry[0]\n"
                                      "    ZQIdEntry\n"
                                      "     id:   12/0/3/\n"
                                      "     name: Work\n"
                                      " entry[1]\n"
                                      "    ZQIdEntry\n"
                                      "     id:   -1/-1/-1/\n"
                                      "     name: \n"));
    }
};

// Each of these test sources becomes a program of its own, as this macro defines main().
QTEST_GUILESS_MAIN(TestIdString)
#include "tst_idstring.moc"

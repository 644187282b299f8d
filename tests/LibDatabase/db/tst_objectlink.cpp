#include "ZQTestSupport.h"
#include "db/ZQDBObjectLink.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

Q_DECLARE_METATYPE(std::string)

class TestObjectLink : public QObject
{
    Q_OBJECT
private slots:
    void write_form()
    {
        QCOMPARE(ZQDBObjectLink(ZQId(12, 4, 2), "Parent").to_text(), std::string("Parent:12:"));
        QCOMPARE(ZQDBObjectLink().to_text(), std::string(":-1:"));
        // A tag holding ":" does not survive the text form.
        ZQDBObjectLink odd(ZQId(5), "a:b");
        QCOMPARE(odd.to_text(), std::string("a:b:5:"));
        std::istringstream in(odd.to_text());
        ZQDBObjectLink back;
        read_link(in, back);
        QCOMPARE(back.m_tag, std::string("a"));
        QVERIFY(back.m_id.equals(ZQId(0, -1, -1)));
    }

    void read_cases_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("tag");
        QTest::addColumn<int>("id");
        QTest::addColumn<std::string>("rest");
        QTest::newRow("full") << std::string("Parent:12:") << std::string("Parent") << 12 << std::string();
        QTest::newRow("no final colon") << std::string("Parent:12") << std::string("Parent") << 12 << std::string();
        QTest::newRow("tag only") << std::string("Parent") << std::string("Parent") << -1 << std::string();
        QTest::newRow("empty id") << std::string("Parent::") << std::string("Parent") << -1 << std::string();
        QTest::newRow("not a number") << std::string("Parent:x:") << std::string("Parent") << 0 << std::string();
        QTest::newRow("empty tag") << std::string(":7:") << std::string() << 7 << std::string();
        QTest::newRow("signed") << std::string("T: -3:") << std::string("T") << -3 << std::string();
        QTest::newRow("two links") << std::string("A:1:B:2:") << std::string("A") << 1 << std::string("B:2:");
        QTest::newRow("line end") << std::string("A:1\nB:2:") << std::string("A") << 1 << std::string("B:2:");
        QTest::newRow("empty") << std::string() << std::string() << -1 << std::string();
    }

    void read_cases()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, tag);
        QFETCH(int, id);
        QFETCH(std::string, rest);
        std::istringstream in(text);
        ZQDBObjectLink link(ZQId(99, 9, 9), "old");
        read_link(in, link);
        QCOMPARE(link.m_tag, tag);
        QVERIFY(link.m_id.equals(ZQId(id, -1, -1)));
        QVERIFY(!in.fail());
        std::string left;
        std::getline(in, left, '\0');
        QCOMPARE(left, rest);
    }

    void round_trip_resets_seq_and_group()
    {
        ZQDBObjectLink a(ZQId(12, 1, 0), "Parent");
        ZQDBObjectLink b(ZQId(12, 2, 0), "Parent");
        QVERIFY(!a.equals(b));
        QVERIFY(!a.equals(ZQDBObjectLink(ZQId(12, 1, 0), "Other")));
        std::stringstream s;
        s << a << b;
        ZQDBObjectLink ra, rb;
        s >> ra >> rb;
        QVERIFY(ra.equals(rb));
        QVERIFY(ra.equals(ZQDBObjectLink(ZQId(12, -1, -1), "Parent")));
    }

    void dump()
    {
        std::ostringstream s;
        ZQDBObjectLink(ZQId(3, 1, 2), "Parent").dump(s, 0);
        QVERIFY(s.str().find("ZQDBObjectLink") == 0);
        QVERIFY(s.str().find("3/1/2/") != std::string::npos);
        QVERIFY(s.str().find("Parent") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestObjectLink)
#include "tst_objectlink.moc"

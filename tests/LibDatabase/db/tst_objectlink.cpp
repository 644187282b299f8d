/*
 * Checks the text form of ZQDBObjectLink, a tag and an id written as tag:number:, in three
 * settings: alone through to_text and read_link, in sequence through the stream operators, and as
 * a repeated member of a stored object. Just the first part of the id is written, so the other two
 * come back as -1. Linked is a small registered object that carries a vector of links through the
 * object reader and writer for the last of these settings.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObjectLink.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValueVector.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// An object holding a list of links as one value-list member, "L".
class Linked : public ZQObject
{
public:
    std::vector<ZQDBObjectLink> links;
    // Both constructors register, since the base constructor can't reach an override of a class
    // not yet built.
    Linked() { Linked::register_class(); }
    Linked(const Linked& o) : ZQObject(o), links(o.links) { Linked::register_class(); }
    // The name must be the same as the one in create; it also opens the stored text.
    void register_class() override { ZQObject::register_class("TestLinked", &Linked::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<Linked>(out, source, "TestLinked");
    }
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int) override
    {
        // One call serves both reading and writing, so the key "L" can't differ between them. Each
        // link takes its own !L! line.
        return zq_srl_value(*this, in, out, prefix, "L", ZQSrlValueVector<ZQDBObjectLink>(links));
    }
};

} // namespace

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
        // Reading ends the tag at the first colon, giving a, and then meets b where a number
        // belongs, which yields id 0.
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
        // A field that isn't a number gives 0, while a missing or empty one gives -1.
        QTest::newRow("not a number") << std::string("Parent:x:") << std::string("Parent") << 0 << std::string();
        QTest::newRow("empty tag") << std::string(":7:") << std::string() << 7 << std::string();
        QTest::newRow("signed") << std::string("T: -3:") << std::string("T") << -3 << std::string();
        // Reading stops right after the colon that closes the link, so links can follow each other
        // without a separator. A line end closes one as well.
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
        // Starts with other values, so a tag or id part the reader fails to reset would show.
        ZQDBObjectLink link(ZQId(99, 9, 9), "old");
        read_link(in, link);
        QCOMPARE(link.m_tag, tag);
        QVERIFY(link.m_id.equals(ZQId(id, -1, -1)));
        QVERIFY(!in.fail());
        std::string left;
        // The zero delimiter makes getline take all that is left, line ends included.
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
        // a and b differ just in the second id part, which isn't written: both become Parent:12:
        // and read back equal.
        QVERIFY(ra.equals(rb));
        QVERIFY(ra.equals(ZQDBObjectLink(ZQId(12, -1, -1), "Parent")));
    }

    // The member form: one entry per link, read back in order into a list
    // that starts empty, each link starting from the empty link.
    void link_list_member()
    {
        Linked o;
        o.links.push_back(ZQDBObjectLink(ZQId(12, 3, 1), "Parent"));
        o.links.push_back(ZQDBObjectLink(ZQId(4), "Due date"));
        o.links.push_back(ZQDBObjectLink(ZQId(-1), ""));
        std::string text;
        QCOMPARE(zq_object_to_text(o, text, 0), 0);
        QCOMPARE(text, std::string("{TestLinked\n!L!Parent:12:\n!L!Due date:4:\n!L!:-1:\n}\n"));

        Linked back;
        back.links.push_back(ZQDBObjectLink(ZQId(99), "stale"));
        QCOMPARE(zq_read_object_text(text, back, 0), 0);
        // Three and not four: the stale link is gone, so reading replaces the list instead of
        // adding to it.
        QCOMPARE(back.links.size(), size_t(3));
        QVERIFY(back.links[0].equals(ZQDBObjectLink(ZQId(12, -1, -1), "Parent")));
        QVERIFY(back.links[1].equals(ZQDBObjectLink(ZQId(4, -1, -1), "Due date")));
        QVERIFY(back.links[2].equals(ZQDBObjectLink()));

        // Entries that stop early still make a link each.
        Linked partial;
        QCOMPARE(zq_read_object_text("{TestLinked\n!L!Only\n!L!\n}\n", partial, 0), 0);
        QCOMPARE(partial.links.size(), size_t(2));
        QVERIFY(partial.links[0].equals(ZQDBObjectLink(ZQId(-1, -1, -1), "Only")));
        QVERIFY(partial.links[1].equals(ZQDBObjectLink()));

        // An element past the end is refused.
        ZQErrorCapture capture;
        ZQSrlValueVector<ZQDBObjectLink> member(back.links);
        QCOMPARE(member.count(), 3);
        std::ostringstream out;
        // Index 3 is one past the last of three links. The code thrown is the error number raised
        // by 300000, and nothing reaches the stream.
        QCOMPARE(zq_caught_code([&] { (void)member.write_element(out, 3); }), 300000 + ZQErrC_ArrayBounds);
        QVERIFY(capture.text().find("Index 3 out of range 3") != std::string::npos);
        QVERIFY(out.str().empty());
    }

    void dump()
    {
        std::ostringstream s;
        ZQDBObjectLink(ZQId(3, 1, 2), "Parent").dump(s, 0);
        QVERIFY(s.str().find("ZQDBObjectLink") == 0);
        // Unlike the text form, the dump shows all three id parts.
        QVERIFY(s.str().find("3/1/2/") != std::string::npos);
        QVERIFY(s.str().find("Parent") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestObjectLink)
#include "tst_objectlink.moc"

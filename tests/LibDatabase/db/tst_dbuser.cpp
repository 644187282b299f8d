/*
 * Checks how ZQDBUser stores, reads, copies and dumps a user name, alone and as one part of a
 * larger stored object. A write puts a keyed line on the stream; for a read the owner first splits
 * the record into entries, and serialise then takes its own key out of them. Resource adds the
 * name to a ZQDBObject and a field of its own, so the round trip shows the three sharing one
 * record. Its class name is registered before main runs.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBUser.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A stored object that stands for a user, as the planner's resources do.
class Resource : public ZQDBObject, public ZQDBUser
{
public:
    Resource() { Resource::register_class(); }
    // A virtual call made in a base constructor stops at the base and cannot reach the override
    // below, so each Resource constructor registers the name itself, the copying one included.
    Resource(const Resource& o) : ZQDBObject(o), ZQDBUser(o), m_hours(o.m_hours) { Resource::register_class(); }
    void register_class() override { ZQObject::register_class("TestResource", &Resource::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<Resource>(out, source, "TestResource");
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Hours", m_hours, true));
        // The prefix is fixed to U, whatever the caller passed, so the name is stored as U+Name.
        ZQ_CHECK(ZQDBUser::serialise(*this, in, out, "U"));
        ZQ_CHECK(ZQDBObject::serialise(in, out, prefix, flags));
        return ZQErrC_ok;
    }
    using ZQDBUser::serialise;
    using ZQDBObject::dump;
    std::string m_hours;
};

struct RegisterResource {
    RegisterResource() { zq_register_class("TestResource", &Resource::create); }
} g_registerResource;

} // namespace

class TestDBUser : public QObject
{
    Q_OBJECT

private slots:
    // The key is the prefix, a plus sign and Name; with an empty prefix the plus goes too, so Ann
    // becomes !Name!Ann.
    void writes_name_under_prefixed_key_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty name still written") << "" << "U" << "!U+Name!\n";
        QTest::newRow("plain key") << "Ann" << "" << "!Name!Ann\n";
        QTest::newRow("prefixed") << "Ann Lee" << "U" << "!U+Name!Ann Lee\n";
    }
    void writes_name_under_prefixed_key()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        ZQObject owner;
        ZQDBUser user;
        user.set_user_name(name.toStdString());
        std::ostringstream out;
        QCOMPARE(user.serialise(owner, nullptr, &out, prefix.toStdString()), ZQErrC_ok);
        QCOMPARE(qs(out.str()), expected);
    }

    // The left column is the number of entries the owner still holds afterwards. With two U+Name
    // lines, One is taken and Two stays behind, so left is 1.
    void reads_only_its_key_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::newRow("prefixed key") << "!U+Name!Bob\n" << "U" << "Bob" << 0;
        QTest::newRow("empty value") << "!U+Name!\n" << "U" << "" << 0;
        QTest::newRow("unprefixed key is not ours") << "!Name!Bob\n" << "U" << "Earlier" << 1;
        QTest::newRow("other prefix") << "!D+Name!Bob\n" << "U" << "Earlier" << 1;
        QTest::newRow("no key") << "!U+Hours!8\n" << "U" << "Earlier" << 1;
        QTest::newRow("empty record") << "" << "U" << "Earlier" << 0;
        QTest::newRow("first of two taken") << "!U+Name!One\n!U+Name!Two\n" << "U" << "One" << 1;
    }
    void reads_only_its_key()
    {
        QFETCH(QString, record);
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QFETCH(int, left);
        ZQObject owner;
        std::istringstream in(record.toStdString());
        QCOMPARE(owner.read_entries(in), ZQErrC_ok);
        ZQDBUser user;
        // A name set beforehand tells an absent key, which leaves it as it was, from an empty
        // value, which clears it.
        user.set_user_name("Earlier");
        const int status = user.serialise(owner, &in, nullptr, prefix.toStdString());
        QVERIFY(!error_is_failure(status));
        QCOMPARE(qs(user.user_name()), name);
        QCOMPARE(owner.entry_count(), left);
        // Rows that expect Earlier are those without a matching key; serialise then answers end of
        // file, which does not count as a failure.
        if (name == "Earlier")
            QCOMPARE(status, ZQErrC_okEndOfFile);
    }

    void round_trip_inside_owner_record()
    {
        Resource r;
        r.set_user_name("Mia\nSecond line");
        r.m_hours = "8";
        std::string text;
        QCOMPARE(zq_object_to_text(r, text, 0), ZQErrC_ok);
        // A record is made of lines, so the line break in the name has to be written as a
        // backslash and an n.
        QVERIFY(text.find("!U+Name!Mia\\nSecond line\n") != std::string::npos);

        Resource back;
        QVERIFY(!error_is_failure(zq_read_object_text(text, back, 0)));
        QCOMPARE(qs(back.user_name()), QString("Mia\nSecond line"));
        QCOMPARE(qs(back.m_hours), QString("8"));
        // No entry may be left over: each must have been claimed by one of the steps in
        // Resource::serialise.
        QCOMPARE(back.entry_count(), 0);

        // An empty name survives the trip as an empty name, not as an absent one.
        Resource empty;
        QCOMPARE(zq_object_to_text(empty, text, 0), ZQErrC_ok);
        QVERIFY(text.find("!U+Name!\n") != std::string::npos);
        Resource named;
        named.set_user_name("Old");
        QVERIFY(!error_is_failure(zq_read_object_text(text, named, 0)));
        QCOMPARE(qs(named.user_name()), QString());
    }

    void copy_and_dump()
    {
        ZQDBUser a;
        a.set_user_name("Ann");
        ZQDBUser b(a);
        QCOMPARE(qs(b.user_name()), QString("Ann"));
        ZQDBUser c;
        c = a;
        QCOMPARE(qs(c.user_name()), QString("Ann"));
        c = c;
        QCOMPARE(qs(c.user_name()), QString("Ann"));
        a.set_user_name("Changed");
        QCOMPARE(qs(b.user_name()), QString("Ann"));

        QCOMPARE(qs(zq_dump_object(b)), QString("ZQDBUser\n name: Ann\n"));
        std::ostringstream nested;
        ZQDBUser().dump(nested, 1);
        // Level 1 shifts the whole dump by four spaces; the member line keeps its one extra space,
        // which makes five.
        QCOMPARE(qs(nested.str()), QString("    ZQDBUser\n     name: \n"));
    }
};

QTEST_GUILESS_MAIN(TestDBUser)
#include "tst_dbuser.moc"

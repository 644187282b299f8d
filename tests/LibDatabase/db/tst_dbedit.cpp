#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

const ZQDate kEarlier(2024, 1, 1, 9, 0, 0, 0, 0);

// A class whose registered create function makes no stored object, so it
// cannot be backed up.
int make_definition(ZQObject** out, const ZQObject*)
{
    *out = new ZQVarSpec();
    return 0;
}
class OddClone : public ZQDBObject
{
public:
    OddClone() { OddClone::register_class(); }
    void register_class() override { ZQObject::register_class("TestOddClone", &make_definition); }
};

// Records the option its record is written and read with.
std::vector<int> g_flags;
class Flagged : public ZQDBObject
{
public:
    Flagged() { Flagged::register_class(); }
    Flagged(const Flagged& o) : ZQDBObject(o) { Flagged::register_class(); }
    void register_class() override { ZQObject::register_class("TestFlagged", &Flagged::create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Flagged>(out, source, "TestFlagged"); }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        g_flags.push_back(flags);
        return ZQDBObject::serialise(in, out, prefix, flags);
    }
};

class OptionStore : public ZQDBStore
{
public:
    ZQDBObject* store_object() override { return nullptr; }
    ZQDBObject* spec_object(int) override { return nullptr; }
    int group_number() const override { return 0; }
    void note_change(const ZQDBObject&) override {}
    int write_option() const override { return 3; }
};

} // namespace

class TestDBEdit : public QObject
{
    Q_OBJECT
private slots:
    void begin_and_commit()
    {
        ZQDBObject o;
        o.set_id(4, kEarlier, true);
        o.set_modify_time(kEarlier);
        ZQVariable* asked = new ZQVariable("Asked");
        asked->set_prompt(true);
        ZQVariable* derived = new ZQVariable("Sum");
        derived->set_derived(true);
        ZQ_EXPECT_OK(o.add_variable(asked));
        ZQ_EXPECT_OK(o.add_variable(derived));
        const std::int64_t stamp = o.last_update();

        QCOMPARE(o.begin_edit(9, true), 0);
        QVERIFY(o.is_locked());
        QVERIFY(o.is_creating());
        QCOMPARE(o.commit_edit(), 0);
        QVERIFY(!o.is_locked());
        QVERIFY(!o.is_creating());
        QVERIFY(o.modify_time() != kEarlier);
        QVERIFY(o.last_update() > stamp);
        QVERIFY(asked->is_initialised()); // an empty answer counts as given
        QVERIFY(!derived->is_initialised());

        // The backup went with the commit.
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)o.restore_backup(); }),
                 300000 + ZQErrC_ObjectNotLocked); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("The object 4 was not locked.") != std::string::npos);

        // An object in no database is not stamped by a commit.
        ZQDBObject loose;
        QCOMPARE(loose.begin_edit(1, false), 0);
        QCOMPARE(loose.commit_edit(), 0);
        QCOMPARE(loose.last_update(), std::int64_t(-1));
    }

    void restore_puts_the_content_back()
    {
        ZQDBObject o;
        o.set_id(6, kEarlier, true);
        QCOMPARE(o.add_variable(new ZQVariable("Price", "10", true)), ZQErrC_ok);
        o.add_link(3, "Dep");
        const ZQDate before = o.modify_time();
        QCOMPARE(o.begin_edit(2, true), 0);
        o.set_variable("Price", "99");
        o.add_link(8, "Other");
        o.set_state('D');
        const std::int64_t stamp = o.last_update();

        QCOMPARE(o.restore_backup(), 0);
        QCOMPARE(o.find_variable("Price")->value(), std::string("10"));
        QCOMPARE(o.links().size(), size_t(1));
        QCOMPARE(o.state(), 'N');
        QCOMPARE(o.id(), 6);
        QVERIFY(!o.is_locked());
        QCOMPARE(o.last_update(), stamp); // no stamp
        QVERIFY(o.modify_time() == before);
        QVERIFY(o.is_creating()); // only a commit ends a creation
        QCOMPARE(o.begin_edit(2, false), 0);
        QVERIFY(!o.is_creating());
        QCOMPARE(o.commit_edit(), 0);
    }

    // A refused second edit leaves the running one, its backup and its
    // creating flag alone.
    void second_edit_is_refused()
    {
        ZQErrorCapture capture;
        ZQDBObject o;
        o.set_id(5, kEarlier, true);
        ZQ_EXPECT_OK(o.add_variable(new ZQVariable("Price", "10", true)));
        QCOMPARE(o.begin_edit(1, false), 0);
        o.set_variable("Price", "20");
        QCOMPARE(zq_caught_code([&] { (void)o.begin_edit(2, true); }),
                 300000 + ZQErrC_ObjectLocked); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Could not lock for ID 2") != std::string::npos);
        QVERIFY(!o.is_creating());
        QVERIFY(o.is_locked());
        QCOMPARE(o.restore_backup(), 0);
        QCOMPARE(o.find_variable("Price")->value(), std::string("10"));
    }

    void refusals_when_idle_or_without_backup()
    {
        ZQErrorCapture capture;
        ZQDBObject o;
        o.set_id(7, kEarlier, true);
        const std::int64_t stamp = o.last_update();
        QCOMPARE(zq_caught_code([&] { (void)o.commit_edit(); }),
                 300000 + ZQErrC_ObjectNotLocked); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("The object 7 was not locked.") != std::string::npos);
        QCOMPARE(o.last_update(), stamp);

        // Locked by someone else's hand, with no backup.
        QCOMPARE(o.lock(3), 0);
        QCOMPARE(zq_caught_code([&] { (void)o.commit_edit(); }),
                 300000 + ZQErrC_NullPointer); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)o.restore_backup(); }),
                 300000 + ZQErrC_NullPointer); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("The object 7 was not backed up.") != std::string::npos);
        QVERIFY(o.is_locked());
        QCOMPARE(o.unlock(), 0);

        // No copy can be made: the object is left idle.
        OddClone odd;
        QCOMPARE(zq_caught_code([&] { (void)odd.begin_edit(1, false); }),
                 300000 + ZQErrC_DynamicCast); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Could not duplicate this object.") != std::string::npos);
        QVERIFY(!odd.is_locked());
    }

    void restore_uses_the_store_write_option()
    {
        OptionStore store;
        Flagged o;
        QCOMPARE(o.add_variable(new ZQVariable("Price", "10", true)), ZQErrC_ok);
        QCOMPARE(o.begin_edit(1, false), 0);
        o.set_variable("Price", "11");
        g_flags.clear();
        QCOMPARE(o.restore_backup(), 0);
        QCOMPARE(o.find_variable("Price")->value(), std::string("10"));
        QCOMPARE(g_flags, (std::vector<int>{0, 0})); // no database: 0, written and read

        o.bind(nullptr, &store);
        QCOMPARE(o.begin_edit(1, false), 0);
        g_flags.clear();
        QCOMPARE(o.restore_backup(), 0);
        QCOMPARE(g_flags, (std::vector<int>{3, 3}));
    }
};

QTEST_GUILESS_MAIN(TestDBEdit)
#include "tst_dbedit.moc"

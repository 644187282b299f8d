/*
 * These tests check how a ZQDRecord is written to text and read back in several format versions,
 * and how it looks after the one-off input it may hold. A record refers to an input by id or
 * carries a one-off input of its own, and many checks concern the switch between the two. Others
 * check that a change stamps the record while setting an equal value does not, which the stamps
 * helper shows by moving the test clock. Copying, rebasing and replacing ids are tested for what
 * they do to the input held inside.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Returned as a bare pointer and handed to a ZQDRecord's constructor; the tests leave its deletion
// to the record. The id lets used_input_id be told apart from the record's own input id.
ZQDInput* one_off(const std::string& name, int id)
{
    ZQDInput* i = new ZQDInput();
    i->set_name(name);
    i->set_id(id, date_now(), true);
    return i;
}

// A stamp moves the modification time; the clock moves first so that it shows.
bool stamps(ZQTestClock& clock, ZQDRecord& r, const std::function<void()>& change)
{
    const ZQDate before = r.modify_time();
    clock.advance_seconds(60);
    change();
    return !(r.modify_time() == before);
}

} // namespace

class TestRecord : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_record")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // stamps() leaves the clock moved forward, so it is set back to the same time before each
    // test.
    void init() { m_start.clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void a_default_record_writes_no_own_keys()
    {
        ZQDRecord r(at(2024, 2, 10, 8), -1, -1, 1);
        const std::string text = record(r, 15);
        QVERIFY(qs(text).startsWith("{Record\n"));
        // The record has no meal, no input, quantity 1, no one-off input and is not planned.
        // Values equal to the defaults are left out of the text, and reading must bring them back:
        // the quantity returns as 1 although it was not written.
        for (const char* tag : {"m", "i", "q", "o", "p"})
            QVERIFY2(!has_tag(text, tag) && !has_line(text, std::string("@") + tag), tag);
        std::unique_ptr<ZQDRecord> back = read_record<ZQDRecord>(text, 15);
        QVERIFY(back);
        QCOMPARE(back->quantity(), 1.0);
        QCOMPARE(back->meal_id(), -1);
        QCOMPARE(back->used_input_id(), -1);
        QVERIFY(back->time_slot() == ZQDateSlot(at(2024, 2, 10, 8)));
        QCOMPARE(back->kind_letter(), 'R');
    }

    void members_round_trip_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("current") << 15;
        QTest::newRow("version 5") << 5;
        QTest::newRow("long keys") << 0;
    }
    void members_round_trip()
    {
        QFETCH(int, version);
        ZQDRecord r(at(2024, 2, 10, 8), 12, -1, 1, one_off("Toast", 31), true);
        // Seven significant digits, one more than the text keeps. 1.234567 is written as 1.23457,
        // so the value read back is compared with the rounded number.
        r.set_quantity(1.234567);
        const std::string text = record(r, version);
        QCOMPARE(has_line(text, "!q!1.23457"), version > 0);
        QCOMPARE(has_line(text, "!quantity!1.23457"), version == 0);
        std::unique_ptr<ZQDRecord> back = read_record<ZQDRecord>(text, version);
        QVERIFY(back);
        QCOMPARE(back->meal_id(), 12);
        QCOMPARE(back->quantity(), 1.23457);
        QVERIFY(back->is_planned());
        QVERIFY(back->one_off_input());
        QCOMPARE(back->one_off_input()->name(), std::string("Toast"));
        QCOMPARE(back->used_input_id(), 31);
        QVERIFY(back->time_slot() == ZQDateSlot(at(2024, 2, 10, 8)));
    }

    void older_blocks_take_their_own_time_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QString>("tag");
        // The same stored time goes into all three blocks. Versions 5 and 0 must take it as the
        // record's time, while version 10 must ignore it. The container tag is written as R each
        // time but comes back as "x" in the two older formats.
        const QString t = qs(stored_text(at(2024, 1, 5, 8)));
        QTest::newRow("version 5") << "{Record\n!i!4\n!t!" + t + "\n!D+C!R\n}\n" << 5 << true << "x";
        QTest::newRow("long keys") << "{ZQDRecord\n!time!" + t + "\n!inputId!4\n!ZQDBObject+C!R\n}\n" << 0 << true
                                   << "x";
        QTest::newRow("version 10 ignores t") << "{Record\n!i!4\n!t!" + t + "\n!d+C!R\n}\n" << 10 << false << "R";
    }
    void older_blocks_take_their_own_time()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(bool, timed);
        QFETCH(QString, tag);
        std::unique_ptr<ZQDRecord> r = read_record<ZQDRecord>(text.toStdString(), version);
        QVERIFY(r);
        QCOMPARE(r->input_id(), 4);
        QCOMPARE(r->quantity(), 1.0);
        if (timed) {
            // An old block holds a single time, so the slot starts and ends at the same moment.
            QVERIFY(r->time_slot().start() == at(2024, 1, 5, 8));
            QVERIFY(r->time_slot().end() == at(2024, 1, 5, 8));
        } else {
            QVERIFY(!(r->time_slot().start() == at(2024, 1, 5, 8)));
        }
        QCOMPARE(qs(r->container_tag()), tag);
    }

    void a_valid_input_id_drops_the_one_off_input()
    {
        // Given both an input id and a one-off input, the record uses the one-off input: 31, not
        // 5. Setting the id to -1 leaves it in place; a valid id such as 7 removes it, and setting
        // 7 again changes nothing and gives no stamp.
        ZQDRecord r(at(2024, 2, 10, 8), -1, 5, 1, one_off("Soup", 31));
        QCOMPARE(r.used_input_id(), 31);
        r.set_input_id(-1);
        QVERIFY(r.one_off_input());
        QCOMPARE(r.input_id(), -1);
        QVERIFY(stamps(*m_start.clock, r, [&] { r.set_input_id(7); }));
        QVERIFY(!r.one_off_input());
        QCOMPARE(r.used_input_id(), 7);
        QVERIFY(!stamps(*m_start.clock, r, [&] { r.set_input_id(7); }));
    }

    void setting_the_one_off_input_stamps_only_a_change()
    {
        ZQDInput soup;
        soup.set_name("Soup");
        ZQDRecord r(at(2024, 2, 10, 8), -1, 9, 1);
        QVERIFY(stamps(*m_start.clock, r, [&] { r.set_one_off_input(soup); }));
        QCOMPARE(r.input_id(), -1);
        // The record keeps a copy, as soup is a local object of the test that goes on to change.
        QVERIFY(r.one_off_input() && r.one_off_input() != &soup);
        QVERIFY(*r.one_off_input() == soup);
        QVERIFY(!stamps(*m_start.clock, r, [&] { r.set_one_off_input(soup); }));
        // The pointer is kept to show that a second, different input is written into the object
        // already held, so that pointers to it stay good.
        ZQDInput* kept = r.one_off_input();
        soup.set_name("Broth");
        QVERIFY(stamps(*m_start.clock, r, [&] { r.set_one_off_input(soup); }));
        QCOMPARE(r.one_off_input(), kept);
        QCOMPARE(kept->name(), std::string("Broth"));
    }

    void rebasing_keeps_the_own_amounts()
    {
        CalTestZuvor z;
        QVERIFY(z.open(m_start.path("rebase")));
        ZQDInput other;
        other.set_name("Other");
        other.set_target_amount(1, 10, z.mgr(), false);
        other.set_target_amount(2, 20, z.mgr(), false);

        // A record without a one-off input has nothing to rebase: it keeps input 9 and gets no
        // stamp.
        ZQDRecord plain(at(2024, 2, 10, 8), -1, 9, 1);
        QVERIFY(!stamps(*m_start.clock, plain, [&] { plain.rebase_one_off_input(other, z.mgr()); }));
        QVERIFY(!plain.one_off_input());
        QCOMPARE(plain.input_id(), 9);

        // The record's input sets an amount for target 1 only. After rebasing, the name and target
        // 2 come from other (20), while target 1 keeps the record's own 3 instead of other's 10.
        ZQDInput* own = one_off("Own", 31);
        own->set_target_amount(1, 3, z.mgr(), false);
        ZQDRecord r(at(2024, 2, 10, 8), -1, -1, 1, own);
        r.rebase_one_off_input(other, z.mgr());
        QCOMPARE(r.one_off_input()->name(), std::string("Other"));
        QCOMPARE(r.one_off_input()->target_amount(1), 3.0);
        QCOMPARE(r.one_off_input()->target_amount(2), 20.0);
    }

    void a_copy_owns_its_own_one_off_input()
    {
        ZQDRecord r(at(2024, 2, 10, 8), 3, -1, 2, one_off("Soup", 31), true);
        ZQDRecord copy(r);
        QVERIFY(copy.one_off_input() && copy.one_off_input() != r.one_off_input());
        copy.one_off_input()->set_name("Stew");
        QCOMPARE(r.one_off_input()->name(), std::string("Soup"));
        QCOMPARE(copy.meal_id(), 3);
        QCOMPARE(copy.quantity(), 2.0);
        QVERIFY(copy.is_planned());
        QVERIFY(copy.time_slot() == r.time_slot());

        ZQObject* made = nullptr;
        QCOMPARE(ZQDRecord::create(&made, &r), ZQErrC_ok);
        // create hands over a new object through its first argument, and the caller has to delete
        // it.
        std::unique_ptr<ZQObject> owned(made);
        ZQDRecord* created = dynamic_cast<ZQDRecord*>(made);
        QVERIFY(created && created->one_off_input() != r.one_off_input());

        ZQErrorCapture capture;
        // An object of another type makes create throw, and the output pointer must still be null,
        // so that a caller has nothing to delete.
        OtherObject wrong;
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQDRecord::create(&none, &wrong); }) % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDRecord failed.") != std::string::npos);
    }

    void ids_are_replaced_inside_the_one_off_input()
    {
        ZQDInput* own = one_off("Soup", 31);
        // Id 40 stands in three places: the meal, the input and the target list of the one-off
        // input. One call must replace them all.
        own->set_target_list({40});
        ZQDRecord r(at(2024, 2, 10, 8), 40, 40, 1, own);
        // The location text serves as a marker here: a stamp overwrites "before", so no clock is
        // needed to see whether one took place.
        r.mark_modified("before", true);
        QCOMPARE(r.replace_id(40, 41), ZQErrC_ok);
        QCOMPARE(r.meal_id(), 41);
        QCOMPARE(r.input_id(), 41);
        QCOMPARE(r.one_off_input()->target_entry_at(0)->target(), 41);
        QVERIFY(r.modify_location() != "before");

        // The one-off input is stored inside the record: its change stamps the record.
        ZQDInput* inner = one_off("Stew", 32);
        inner->set_target_list({40});
        // Here the record's own ids are 50 and 51, and 40 occurs only in the inner target list.
        // Replacing 60 finds nothing and must leave the marker alone, while replacing 40 must
        // stamp the record.
        ZQDRecord onlyInside(at(2024, 2, 10, 9), 50, 51, 1, inner);
        onlyInside.mark_modified("before", true);
        QCOMPARE(onlyInside.replace_id(60, 61), ZQErrC_ok);
        QCOMPARE(onlyInside.modify_location(), std::string("before"));
        QCOMPARE(onlyInside.replace_id(40, 41), ZQErrC_ok);
        QVERIFY(onlyInside.modify_location() != "before");
    }
};

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"

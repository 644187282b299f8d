/*
 * Checks how a ZQDTracker is written to and read from its text record, copied, tidied by sanitise,
 * described by energy_formula and cleared by reset. Most tests build a tracker through its
 * setters, make one call and compare the result with a literal value. The record tests go both
 * ways: record turns a tracker into text, and read_record or zq_read_object_text turns text into a
 * tracker again. The two table-driven tests get their rows from the slot with the same name plus
 * _data, which Qt Test runs first. Errors gather in one shared ZQError instance, which is emptied
 * after each test.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"

#include <QtTest/QtTest>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

// The member lines of a tracker's record, without the block's head and end.
std::string members_of(const ZQDTracker& t)
{
    // The search for the closing brace runs from the end, so a brace inside a value, such as the
    // name, would not cut the text short.
    const std::string text = record(t, 15);
    const size_t start = text.find('\n') + 1;
    return text.substr(start, text.rfind('}') - start);
}

} // namespace

class TestTracker : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, also when a check
    // failed, so an error raised on purpose in one test is not carried into the next.
    void cleanup() { ZQError::instance()->clear(); }

    void stored_form_leaves_defaults_out()
    {
        ZQDTracker t;
        QCOMPARE(record(t, 15).substr(0, 12), std::string("{ZQDTracker\n"));
        // The name is written even when it is empty, while a flag that is off and a calc of 0
        // leave no line at all.
        QCOMPARE(members_of(t), std::string("!n!\n"));
        t.set_use_tracker(true);
        t.set_record_steps(true);
        QCOMPARE(members_of(t), std::string("!ut!1\n!n!\n!rs!1\n"));

        ZQDTracker all;
        all.set_use_tracker(true);
        all.set_calc(2);
        all.set_name("Band");
        all.set_all_day(true);
        all.set_record_steps(true);
        all.set_record_total(true);
        all.set_record_active(true);
        all.set_record_sleep(true);
        all.set_record_hr(true);
        all.set_record_floors(true);
        all.set_record_atime(true);
        all.set_record_vo2max(true);
        all.set_record_blood_ox(true);
        QCOMPARE(members_of(all),
                 std::string("!ut!1\n!c!2\n!n!Band\n!a!1\n!rs!1\n!rt!1\n!ra!1\n!rz!1\n!rh!1\n!rf!1\n!rc!1\n!vo!1\n!bo!1\n"));
        std::unique_ptr<ZQDTracker> back = read_record<ZQDTracker>(record(all, 15), 15);
        QVERIFY(back);
        QVERIFY(*back == all);
    }

    // Both registered names read; keys that are missing read as the defaults.
    void record_without_keys_reads_as_new()
    {
        for (const char* text : {"{ZQDTracker\n}\n", "{Tracker\n}\n"}) {
            std::unique_ptr<ZQDTracker> t = read_record<ZQDTracker>(text, 15);
            QVERIFY(t);
            QVERIFY(*t == ZQDTracker());
        }
        // Reading over a tracker: flags fall back, the name stays without its key.
        ZQDTracker t;
        t.set_use_tracker(true);
        t.set_name("Band");
        // The text has neither !ut! nor !n!. The flag set before goes back to off, but the name
        // stays, so reading into a used object does not equal reading into a new one.
        QCOMPARE(zq_read_object_text("{ZQDTracker\n!rs!1\n}\n", t, 15), ZQErrC_ok);
        QVERIFY(!t.use_tracker());
        QVERIFY(t.record_steps());
        QCOMPARE(t.name(), std::string("Band"));
    }

    void create_copies_only_trackers()
    {
        ZQDTracker source;
        source.set_name("Band");
        ZQObject* made = nullptr;
        QCOMPARE(ZQDTracker::create(&made, &source), ZQErrC_ok);
        // The caller owns what create hands out. Taking it over before the next check matters
        // because a failing QVERIFY returns from the function at once, and the object would leak.
        std::unique_ptr<ZQObject> owned(made);
        QVERIFY(dynamic_cast<ZQDTracker*>(made) && *dynamic_cast<ZQDTracker*>(made) == source);
        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        // The source is a ZQObject but no tracker, so create has to raise an error and leave the
        // output pointer null. The caught code has further digits above the lowest five, so the
        // remainder by 100000 is what can be compared with the plain error constant.
        const int code = zq_caught_code([&] { ZQDTracker::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDTracker failed.") != std::string::npos);
    }

    void sanitise_data()
    {
        QTest::addColumn<bool>("use");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("total");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("calc");
        QTest::addColumn<bool>("flagsKept");
        QTest::addColumn<int>("calcAfter");
        // Without a tracker, or with one not worn all day, the record flags are expected to be
        // cleared and calc 2 or 3 to drop to 1. A calc of 0 is left alone.
        QTest::newRow("no tracker, mode 3") << false << true << true << true << 3 << false << 1;
        QTest::newRow("no tracker, mode 2") << false << true << true << true << 2 << false << 1;
        QTest::newRow("no tracker, mode 0") << false << true << true << true << 0 << false << 0;
        QTest::newRow("not all day, mode 3") << true << false << true << true << 3 << false << 1;
        // Calc 2 needs both the total and the active flag. If either is off, calc falls back to 1,
        // yet the record flags stay as they were.
        QTest::newRow("mode 2 without total") << true << true << false << true << 2 << true << 1;
        QTest::newRow("mode 2 without active") << true << true << true << false << 2 << true << 1;
        QTest::newRow("mode 2 with both") << true << true << true << true << 2 << true << 2;
        // Calc 3 holds with the total flag alone; the active flag is off in this row.
        QTest::newRow("mode 3 with total") << true << true << true << false << 3 << true << 3;
        QTest::newRow("mode 0 stays") << true << true << false << false << 0 << true << 0;
        QTest::newRow("unknown mode stays") << true << true << false << false << 7 << true << 7;
    }

    void sanitise()
    {
        QFETCH(bool, use);
        QFETCH(bool, allDay);
        QFETCH(bool, total);
        QFETCH(bool, active);
        QFETCH(int, calc);
        QFETCH(bool, flagsKept);
        QFETCH(int, calcAfter);
        ZQDTracker t;
        t.set_use_tracker(use);
        t.set_all_day(allDay);
        t.set_record_total(total);
        t.set_record_active(active);
        // These flags all start as true, so a single expected value, flagsKept, covers them. The
        // total and active flags vary by row and are checked apart.
        t.set_record_steps(true);
        t.set_record_sleep(true);
        t.set_record_hr(true);
        t.set_record_floors(true);
        t.set_record_atime(true);
        t.set_record_vo2max(true);
        t.set_record_blood_ox(true);
        t.set_calc(calc);
        QCOMPARE(t.sanitise(), ZQErrC_ok);
        QCOMPARE(t.calc(), calcAfter);
        QCOMPARE(t.use_tracker(), use);
        // With use off, the all-day flag is cleared too, even in the rows that set it.
        QCOMPARE(t.all_day(), use && allDay);
        const bool flags[] = {t.record_steps(), t.record_sleep(), t.record_hr(), t.record_floors(),
                              t.record_atime(), t.record_vo2max(), t.record_blood_ox()};
        for (bool f : flags)
            QCOMPARE(f, flagsKept);
        QCOMPARE(t.record_total(), flagsKept && total);
        QCOMPARE(t.record_active(), flagsKept && active);
    }

    void energy_formula_data()
    {
        QTest::addColumn<int>("calc");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Calc 0 and calc 1 give the same text, and the tracker's name does not appear in it
        // although one is set.
        const QString calculated =
            "Total Energy =\nActive Energy (from Exercise) +\nResting Energy (from ZQTarvel Mealwise).";
        QTest::newRow("unset") << 0 << "Band" << calculated;
        QTest::newRow("calculated") << 1 << "Band" << calculated;
        QTest::newRow("active from the tracker")
            << 2 << "Band" << "Total Energy =\nActive Energy (from Band) +\nResting Energy (from ZQTarvel Mealwise).";
        // Calc 3 names the tracker for both parts, calc 2 for the active part only. An empty name
        // is replaced by the word "tracker".
        QTest::newRow("total from the tracker")
            << 3 << "Band" << "Total Energy =\nActive Energy (from Band) +\nResting Energy (from Band).";
        QTest::newRow("no name")
            << 3 << "" << "Total Energy =\nActive Energy (from tracker) +\nResting Energy (from tracker).";
    }

    void energy_formula()
    {
        QFETCH(int, calc);
        QFETCH(QString, name);
        QFETCH(QString, text);
        ZQDTracker t;
        t.set_calc(calc);
        t.set_name(name.toStdString());
        QCOMPARE(QString::fromStdString(t.energy_formula()), text);
    }

    void reset_drops_what_no_member_claimed()
    {
        ZQDTracker t;
        // No member of the tracker reads the key zz, so the line is kept as one entry of the
        // object. The line for ut is claimed by a member and is not counted.
        QCOMPARE(zq_read_object_text("{ZQDTracker\n!ut!1\n!zz!5\n}\n", t, 15), ZQErrC_ok);
        QCOMPARE(t.entry_count(), 1);
        ZQDTracker copy(t);
        QVERIFY(copy == t);
        t.reset(false);
        // With false, reset returns the members to their defaults but leaves the unclaimed entry
        // in place. With true the entry goes as well, and only then does the tracker equal a new
        // one.
        QCOMPARE(t.entry_count(), 1);
        QVERIFY(!t.use_tracker());
        t.reset(true);
        QVERIFY(t == ZQDTracker());
    }
};

QTEST_GUILESS_MAIN(TestTracker)
#include "tst_tracker.moc"

/*
 * Checks how a prayer schedule describes itself, copies, is written and read back, finds its next
 * repeat and plans a rise in urgency towards an event. The helpers build either a repeating
 * schedule from rule text or an urgency schedule from three values, and the tests compare what it
 * then reports with expected values. Table-driven tests come in pairs: the _data function fills
 * the rows that the function of the same name fetches. The test clock is set anew before each
 * test, so days_from_now and the expected dates share one present moment.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A schedule on a rule of the stored text form.
ZQDPrayerSchedule repeating(const std::string& rule)
{
    ZQDPrayerSchedule s;
    if (s.repeat().parse(rule) != ZQErrC_ok)
        qWarning("rule %s does not parse", rule.c_str());
    // A parsed rule prepares; the warning above names one that did not parse.
    (void)s.repeat().set_config(&s);
    return s;
}

// Builds a schedule without a repeat rule. A positive decrement makes the urgency fall, a negative
// one makes it rise.
ZQDPrayerSchedule urgency(double u, double decrement, bool event)
{
    ZQDPrayerSchedule s;
    s.set_urgency(u);
    s.set_decrement(decrement);
    s.set_event(event);
    return s;
}

ZQDate days_from_now(double days)
{
    // Fractions of a day become whole seconds: 0.5 gives 43200. The count is 64 bits wide because
    // the 2.5e6 days used further down are 216000000000 seconds, far past a 32-bit number.
    ZQDate d = date_now();
    d.add(0, static_cast<std::int64_t>(std::llround(days * 86400)), 0);
    return d;
}

} // namespace

class TestPrayerSchedule : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // QtTest calls this before each test and each data row. emplace ends the previous clock before
    // it builds the next, so two clocks do not overlap.
    void init() { m_clock.emplace(at(2027, 3, 10, 14, 30)); }
    void cleanupTestCase() { m_clock.reset(); }
    // Clears the shared error object, so an error raised on purpose in one test does not reach the
    // next.
    void cleanup() { ZQError::instance()->clear(); }

    void default_schedule_writes_only_its_urgency()
    {
        ZQDPrayerSchedule s;
        // The urgency is written even at its default of 5, while the decrement, the rule and the
        // event flag are left out at theirs.
        QCOMPARE(record(s, 15), std::string("{ZQDPrayerSchedule\n!u!5\n}\n"));
        QCOMPARE(s.describe(), std::string("5.0"));
        QCOMPARE(s.kind_name(), std::string("Urgency"));
        QCOMPARE(s.capabilities(), 9);
        QVERIFY(s.next_repeat().is_end_of_time());
    }

    void describe_urgency_data()
    {
        QTest::addColumn<double>("urgency");
        QTest::addColumn<double>("decrement");
        QTest::addColumn<bool>("event");
        QTest::addColumn<QString>("text");
        // The text turns the sign round: a decrement of 0.5 is taken off and reads as -0.5, while
        // -1.0 adds one and reads as +1.
        QTest::newRow("falls by a half") << 3.0 << 0.5 << false << "3.0 (-0.5 next)";
        QTest::newRow("rises by one for the event") << 3.0 << -1.0 << true << "3.0 (+1 next event)";
        QTest::newRow("rises by one") << 3.0 << -1.0 << false << "3.0 (+1 next)";
        QTest::newRow("event flag only words a rise") << 3.0 << 0.5 << true << "3.0 (-0.5 next)";
        // A change of 0.00005 is too small to be shown, whereas the 0.0002 of the next row is. The
        // value 12.25 is exact in binary, a tie that goes to the even digit and gives 12.2.
        QTest::newRow("below the threshold is none") << 12.25 << 0.00005 << false << "12.2";
        QTest::newRow("just past the threshold") << 4.0 << -0.0002 << false << "4.0 (+0.0002 next)";
    }
    void describe_urgency()
    {
        QFETCH(double, urgency);
        QFETCH(double, decrement);
        QFETCH(bool, event);
        QFETCH(QString, text);
        // QFETCH has declared a local variable named urgency that hides the helper function, so
        // the helper needs the leading colons.
        QCOMPARE(QString::fromStdString(::urgency(urgency, decrement, event).describe()), text);
    }

    void describe_repeat_data()
    {
        QTest::addColumn<double>("decrement");
        QTest::addColumn<QString>("tail");
        // For a repeat the decrement changes the interval and keeps its sign, the reverse of an
        // urgency schedule: 1.0 reads as +1.
        QTest::newRow("interval grows") << 1.0 << " (+1 next)";
        QTest::newRow("interval shrinks") << -2.0 << " (-2 next)";
        QTest::newRow("no change") << 0.0 << "";
    }
    void describe_repeat()
    {
        QFETCH(double, decrement);
        QFETCH(QString, tail);
        ZQDPrayerSchedule s = repeating("T=2@N=3;");
        s.set_decrement(decrement);
        s.set_event(true); // a repeat is never planned from an event
        // The sentence comes from the rule itself, so this test fixes the tail that describe adds
        // and not the wording of the rule.
        const std::string sentence = s.repeat().describe(&s);
        QVERIFY(!sentence.empty());
        QCOMPARE(QString::fromStdString(s.describe()), QString::fromStdString(sentence) + tail);
        QCOMPARE(s.kind_name(), std::string("Schedule"));
    }

    void copies_never_take_the_next_repeat()
    {
        ZQDPrayerSchedule s = repeating("T=2@N=1;");
        s.set_urgency(7.0);
        QCOMPARE(s.compute_next_repeat(at(2027, 3, 1, 12)), ZQErrC_ok);
        QVERIFY(s.next_repeat().is_valid());

        ZQDPrayerSchedule copy(s);
        // Equality leaves the next repeat out: s has a computed date and the copy has none, yet
        // the two compare equal.
        QVERIFY(copy == s);
        QCOMPARE(copy.urgency(), 7.0);
        QVERIFY(copy.next_repeat().is_end_of_time());

        ZQDPrayerSchedule target = repeating("T=2@N=1;");
        // The base lies a month before that of s, so the two computed dates differ. With equal
        // dates the check after the assignment would pass even if the date were copied.
        QCOMPARE(target.compute_next_repeat(at(2027, 2, 1, 12)), ZQErrC_ok);
        const ZQDate own = target.next_repeat();
        target = s;
        QCOMPARE(target.urgency(), 7.0);
        QCOMPARE(target.next_repeat(), own);

        ZQObject* made = nullptr;
        QCOMPARE(ZQDPrayerSchedule::create(&made, &s), ZQErrC_ok);
        // The new object gets an owner before the checks on it, because a failed check returns
        // from the test at once and would leak it.
        std::unique_ptr<ZQObject> owned(made);
        ZQDPrayerSchedule* created = dynamic_cast<ZQDPrayerSchedule*>(made);
        QVERIFY(created);
        QVERIFY(*created == s);
        QVERIFY(created->next_repeat().is_end_of_time());
    }

    void create_refuses_other_classes()
    {
        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDPrayerSchedule::create(&none, &other); });
        // The remainder keeps the last five digits of the code, so whatever it carries above them
        // does not matter here.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDPrayerSchedule failed.") != std::string::npos);
    }

    void round_trip_in_short_keys()
    {
        ZQDPrayerSchedule s = repeating("T=3@N=2@D=1,3;");
        // The values set here and the rule differ from the defaults; a decrement of 0 or a cleared
        // event flag would not be written, and has_tag would fail.
        s.set_urgency(2.5);
        s.set_decrement(-1.0);
        s.set_event(true);
        const std::string text = record(s, 15);
        QVERIFY(has_tag(text, "u"));
        QVERIFY(has_tag(text, "d"));
        QVERIFY(has_tag(text, "r"));
        QVERIFY(has_tag(text, "e"));
        std::unique_ptr<ZQDPrayerSchedule> back = read_record<ZQDPrayerSchedule>(text, 15);
        QVERIFY(back);
        QVERIFY(*back == s);
        QVERIFY(back->event());
        QCOMPARE(back->repeat().capabilities(), 9);
        QCOMPARE(record(*back, 15), text);
    }

    // Older files: long keys, no event planning, whatever the object held.
    void older_file_reads_long_keys_and_no_event()
    {
        const std::string rule = repeating("T=2@N=4;").repeat().to_text();
        const std::string text = "{PrayerSchedule\n!urgency!7.5\n!decrement!2\n!repeat!" + rule + "\n!e!1\n}\n";
        // The object starts with the event flag on and the text has an e entry, yet the flag must
        // end up off: format 9 neither reads the entry nor keeps the old value.
        ZQDPrayerSchedule s = urgency(1.0, 0.0, true);
        QCOMPARE(zq_read_object_text(text, s, 9), ZQErrC_ok);
        QCOMPARE(s.urgency(), 7.5);
        QCOMPARE(s.decrement(), 2.0);
        QVERIFY(s.repeat().is_repeating());
        QCOMPARE(s.repeat().interval(), 4);
        QVERIFY(!s.event());

        // A missing entry reads as the default, not as what the object held.
        ZQDPrayerSchedule held = urgency(9.0, 3.0, true);
        QCOMPARE(zq_read_object_text("{ZQDPrayerSchedule\n}\n", held, 15), ZQErrC_ok);
        QVERIFY(held == ZQDPrayerSchedule());
    }

    void next_repeat_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("validBase");
        QTest::addColumn<bool>("repeats");
        QTest::newRow("daily from end of time") << "T=2@N=1;" << false << true;
        QTest::newRow("daily from a date") << "T=2@N=1;" << true << true;
        QTest::newRow("no rule, end-of-time base") << "" << false << false;
        QTest::newRow("no rule, a date") << "" << true << false;
    }
    void next_repeat()
    {
        QFETCH(QString, rule);
        QFETCH(bool, validBase);
        QFETCH(bool, repeats);
        ZQDPrayerSchedule s = rule.isEmpty() ? ZQDPrayerSchedule() : repeating(rule.toStdString());
        const ZQDate base = validBase ? at(2027, 1, 5, 9) : ZQDate::END_OF_TIME;
        QCOMPARE(s.compute_next_repeat(base), ZQErrC_ok);
        if (!repeats) {
            QVERIFY(s.next_repeat().is_end_of_time());
            return;
        }
        // Without a base date the search starts one day back. With the clock at 10 March 14:30 a
        // daily repeat falls after 9 March 14:30 and no later than 10 March 14:30, so it may lie
        // earlier today.
        const ZQDate from = validBase ? base : date_now() - ZQDuration(86400);
        QVERIFY(s.next_repeat().is_valid());
        QVERIFY(s.next_repeat() > from);
        QVERIFY(s.next_repeat() <= from + ZQDuration(86400));
        ZQDPrayerSchedule same = repeating(rule.toStdString());
        QCOMPARE(s.next_repeat(), same.repeat().next_occurrence(from, &same));
    }

    void interval_days_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("urgency");
        QTest::addColumn<double>("days");
        // Without a rule the interval is the maximum less the urgency, 20 - 5 = 15 days, but at
        // least one day: 20 - 19.5 = 0.5 becomes 1.
        QTest::newRow("urgency 5") << "" << 5.0 << 15.0;
        QTest::newRow("urgency 19.5") << "" << 19.5 << 1.0;
        QTest::newRow("urgency 19, one below the maximum") << "" << 19.0 << 1.0;
        QTest::newRow("urgency 18.5") << "" << 18.5 << 1.5;
        // With a rule the urgency plays no part. Two weeks shared by two days make 14 / 2 = 7, and
        // every 3 days stays 3 even at urgency 19.5.
        QTest::newRow("every 2 weeks on two days") << "T=3@N=2@D=1,3;" << 5.0 << 7.0;
        QTest::newRow("every 3 days") << "T=2@N=3;" << 19.5 << 3.0;
    }
    void interval_days()
    {
        QFETCH(QString, rule);
        QFETCH(double, urgency);
        QFETCH(double, days);
        ZQDPrayerSchedule s = rule.isEmpty() ? ZQDPrayerSchedule() : repeating(rule.toStdString());
        s.set_urgency(urgency);
        QCOMPARE(s.interval_days(20.0), days);
    }

    void plan_for_event_data()
    {
        QTest::addColumn<double>("urgency");
        QTest::addColumn<double>("daysAway");
        QTest::addColumn<bool>("event");
        QTest::addColumn<double>("newUrgency");
        QTest::addColumn<double>("newDecrement");
        QTest::newRow("5, ten days") << 5.0 << 10.0 << true << 5.0 << -12.1;
        QTest::newRow("5, a hundred days") << 5.0 << 100.0 << true << 5.0 << -1.3;
        QTest::newRow("18, three days") << 18.0 << 3.0 << true << 18.0 << -1.4;
        // The rise is no larger than the room left, 20 - 10 = 10, so a single step reaches the
        // maximum.
        QTest::newRow("10, two days: held to the difference") << 10.0 << 2.0 << true << 10.0 << -10.0;
        // So close to the maximum the urgency is lowered first and then climbs by one. The results
        // agree with interval_days: from 17 the intervals 3 + 2 + 1 = 6 fit into ten days, while
        // from 16 they would fill all ten. From 7 they add up to 91 days, from 6 to 105.
        QTest::newRow("19.5, ten days") << 19.5 << 10.0 << true << 17.0 << -1.0;
        QTest::newRow("19.5, a hundred days: far lower first") << 19.5 << 100.0 << true << 7.0 << -1.0;
        QTest::newRow("19.5, half a day: the maximum") << 19.5 << 0.5 << true << 20.0 << 0.0;
        QTest::newRow("5, less than a day") << 5.0 << 0.5 << true << 20.0 << 0.0;
        QTest::newRow("event flag off") << 5.0 << 10.0 << false << 5.0 << 0.5;
    }
    void plan_for_event()
    {
        QFETCH(double, urgency);
        QFETCH(double, daysAway);
        QFETCH(bool, event);
        QFETCH(double, newUrgency);
        QFETCH(double, newDecrement);
        // The decrement starts at 0.5, which no planned row expects, so a plan that left it alone
        // would be noticed.
        ZQDPrayerSchedule s = ::urgency(urgency, 0.5, event);
        QCOMPARE(s.plan_for_event(days_from_now(daysAway), 20.0), ZQErrC_ok);
        QCOMPARE(s.urgency(), newUrgency);
        // QCOMPARE lets doubles differ by about one part in 1e12, which absorbs rounding in values
        // such as -12.1. Against an expected 0.0 the match must be exact.
        QCOMPARE(s.decrement(), newDecrement);
    }

    void plan_for_event_without_a_plan()
    {
        // No event date or no room below the maximum: only the decrement goes.
        ZQDPrayerSchedule s = urgency(5.0, 0.5, true);
        QCOMPARE(s.plan_for_event(ZQDate::END_OF_TIME, 20.0), ZQErrC_ok);
        QCOMPARE(s.urgency(), 5.0);
        QCOMPARE(s.decrement(), 0.0);
        // The first plan has cleared the decrement, so it is set again to let the second plan show
        // its effect.
        s.set_decrement(0.5);
        QCOMPARE(s.plan_for_event(days_from_now(3), 1.0), ZQErrC_ok);
        QCOMPARE(s.urgency(), 5.0);
        QCOMPARE(s.decrement(), 0.0);

        // A repeating schedule is left as it is, even with the event flag on.
        ZQDPrayerSchedule r = repeating("T=2@N=1;");
        r.set_event(true);
        r.set_decrement(1.0);
        QCOMPARE(r.plan_for_event(days_from_now(3), 20.0), ZQErrC_ok);
        QCOMPARE(r.decrement(), 1.0);
    }

    // Values read from a file may be far out of range: the plan still ends.
    void plan_for_event_ends_for_any_values_data()
    {
        QTest::addColumn<double>("urgency");
        QTest::addColumn<double>("maxScore");
        QTest::addColumn<double>("daysAway");
        QTest::addColumn<double>("newDecrement");
        // Near 1e17 neighbouring doubles are 16 apart, so 1e17 - 5 rounds back to 1e17 and adding
        // a small step changes nothing. A search that moves by such steps would not end.
        QTest::newRow("difference past whole-number doubles") << 5.0 << 1e17 << 10.0 << -(1e17 - 5.0);
        QTest::newRow("huge difference") << 5.0 << 1e300 << 10.0 << -1e300;
        // Urgency and maximum are equal, so there is no room to rise and the decrement is 0
        // however far away the event is.
        QTest::newRow("huge maximum, far event") << 1e300 << 1e300 << 2.5e6 << 0.0;
        QTest::newRow("urgency far below zero") << -1e200 << 20.0 << 10.0 << -(20.0 + 1e200);
    }
    void plan_for_event_ends_for_any_values()
    {
        QFETCH(double, urgency);
        QFETCH(double, maxScore);
        QFETCH(double, daysAway);
        QFETCH(double, newDecrement);
        ZQDPrayerSchedule s = ::urgency(urgency, 0.0, true);
        QCOMPARE(s.plan_for_event(days_from_now(daysAway), maxScore), ZQErrC_ok);
        QCOMPARE(s.decrement(), newDecrement);
    }
};

// Supplies a main without a GUI application. The moc include below it is needed because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPrayerSchedule)
#include "tst_prayerschedule.moc"

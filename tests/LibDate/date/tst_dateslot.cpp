/*
 * Checks ZQDateSlot, a pair of dates used as a time range: end order, overlap, joining, splitting,
 * calendar periods, and its key, compact and display texts. Qt Test runs the private slots one by
 * one; a test with a twin ending in _data runs once per row and reads that row through QFETCH.
 * Results depend on the shared ZQLocale object, so initTestCase() fixes the zone, date style and
 * hour format first, and cleanup() puts the first weekday back.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Months and days count from zero, so (2024, 3, 9) is Wednesday 10 April 2024.
ZQDate at(int h, int mi = 0)
{
    return ZQDate(2024, 3, 9, h, mi, 0, 0, 0);
}

ZQDate utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ZQDate(y, m, d, h, mi, s, 0, 0);
}

// Stops at whole seconds, so slots that differ only in microseconds give the same text.
QString text(const ZQDateSlot& s)
{
    return qs(s.start().format("%Y-%m-%d %H:%M:%S") + " / " + s.end().format("%Y-%m-%d %H:%M:%S"));
}

} // namespace

class TestDateSlot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Filled only by format(). cleanup() empties it even when a failed QCOMPARE leaves the test
    // early.
    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // The environment must be in place before the first ZQLocale::instance() call, and tzset()
        // makes the C library take up the new TZ. With TZ at UTC the local zone chosen below does
        // not depend on the machine. set_system_defaults() goes first so that the explicit
        // settings after it win.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale::instance()->set_system_defaults();
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
        ZQLocale::instance()->set_date_style(0);
        ZQLocale::instance()->set_24_hour_clock(true);
    }
    // Runs after each test and each data row, passed or failed. A Monday week start left behind by
    // periods() would otherwise shift weeks in later tests.
    void cleanup()
    {
        m_clock.reset();
        ZQLocale::instance()->set_first_day(0);
    }

    void order()
    {
        // The last argument asks for the ends to be put in order: true swaps 12:00 and 10:00,
        // false keeps them as given, with the start after the end.
        ZQDateSlot s(at(12), at(10), true);
        QVERIFY(s.start() == at(10));
        ZQDateSlot k(at(12), at(10), false);
        QVERIFY(k.start() == at(12));
        ZQDateSlot f;
        // A negative length reaches back from the date: 12:00 less 3600 seconds gives 11:00 to
        // 12:00.
        f.set_from(at(12), ZQDuration(-3600), true);
        QVERIFY(f.start() == at(11) && f.end() == at(12));
        QVERIFY(ZQDateSlot::END_OF_TIME.start().is_end_of_time());
        QVERIFY(ZQDateSlot::END_OF_TIME.end().is_end_of_time());
    }

    void meet_data()
    {
        QTest::addColumn<int>("a0");
        QTest::addColumn<int>("a1");
        QTest::addColumn<int>("b0");
        QTest::addColumn<int>("b1");
        QTest::addColumn<bool>("overlaps");
        QTest::addColumn<QString>("intersection"); // empty: none
        QTest::addColumn<QString>("joined");       // empty: not joined
        // The join that keeps the total length ends at the earlier start plus both lengths. For
        // 10-12 and 11-13 that is 10 + 2 + 2 = 14, while the plain join ends at 13.
        QTest::addColumn<QString>("joinedKeep");
        // A shared edge is no overlap, yet it is enough for a join.
        QTest::newRow("touching") << 10 << 12 << 12 << 14 << false << "" << "10-14" << "10-14";
        QTest::newRow("overlapping") << 10 << 12 << 11 << 13 << true << "11-12" << "10-13" << "10-14";
        QTest::newRow("other covers") << 10 << 12 << 8 << 14 << true << "10-12" << "8-14" << "8-16";
        QTest::newRow("inside") << 8 << 14 << 10 << 12 << true << "10-12" << "8-14" << "8-16";
        QTest::newRow("apart") << 8 << 9 << 10 << 12 << false << "" << "" << "";
        QTest::newRow("other before") << 12 << 14 << 10 << 11 << false << "" << "" << "";
    }
    void meet()
    {
        QFETCH(int, a0);
        QFETCH(int, a1);
        QFETCH(int, b0);
        QFETCH(int, b1);
        QFETCH(QString, intersection);
        QFETCH(QString, joined);
        QFETCH(QString, joinedKeep);
        auto hours = [](const ZQDateSlot& s) {
            return QString("%1-%2").arg(s.start().seconds() / 3600).arg(s.end().seconds() / 3600);
        };
        ZQDateSlot a(at(a0), at(a1), false);
        ZQDateSlot b(at(b0), at(b1), false);
        QTEST(a.overlaps(b), "overlaps");
        ZQDateSlot out;
        // out is written even when nothing is shared: both its ends then sit at the start of a.
        const bool met = a.intersect(b, out);
        QCOMPARE(met, !intersection.isEmpty());
        if (met)
            QCOMPARE(hours(out), intersection);
        else
            QVERIFY(out.start() == a.start() && out.end() == a.start());

        // join() changes both slots, so copies keep a and b intact for the second join. On success
        // the slot passed in collapses to the end of the joined one; on refusal neither changes.
        ZQDateSlot j = a, other = b;
        QCOMPARE(j.join(other, false), !joined.isEmpty());
        if (!joined.isEmpty()) {
            QCOMPARE(hours(j), joined);
            QVERIFY(other.start() == j.end() && other.end() == j.end());
        } else
            QVERIFY(j == a && other == b);
        ZQDateSlot k = a, other2 = b;
        QCOMPARE(k.join(other2, true), !joinedKeep.isEmpty());
        if (!joinedKeep.isEmpty())
            QCOMPARE(hours(k), joinedKeep);
    }

    void join_open_end()
    {
        ZQDateSlot a(at(10), at(12), false);
        ZQDateSlot b(at(11), ZQDate(), false);
        // The unset end does not fall back to the 12:00 of a: the joined slot has both ends at
        // 10:00.
        QVERIFY(a.join(b, false));
        QVERIFY(a.start() == at(10) && a.end() == at(10));
    }

    void contains_and_complete()
    {
        ZQDateSlot open;
        QVERIFY(open.contains(at(3)));
        QVERIFY(!open.complete());
        ZQDateSlot from(at(10), ZQDate(), false);
        QVERIFY(from.contains(at(10)));
        QVERIFY(from.contains(utc(2090, 0, 0)));
        QVERIFY(!from.contains(at(9)));
        // EndOfTime as a start means no lower limit, as the unset end of from means no upper one.
        ZQDateSlot until(ZQDate(ZQDate::EndOfTime), at(10), false);
        QVERIFY(until.contains(utc(1900, 0, 0)));
        QVERIFY(!until.contains(at(11)));
        ZQDateSlot closed(at(10), at(12), false);
        // Both ends belong to the slot: 12:00 is inside, 12:01 is not.
        QVERIFY(closed.contains(at(12)) && !closed.contains(at(12, 1)));
        // complete() copies the end that is set into the missing one, so it must follow the
        // contains() checks: afterwards from starts and ends at 10:00. With neither end set, as in
        // open, it returns false.
        QVERIFY(from.complete());
        QVERIFY(from.end() == at(10));
        QVERIFY(until.complete());
        QVERIFY(until.start() == at(10));
    }

    void split_by()
    {
        ZQDateSlot s(at(1), at(5), false), overlap, after;
        // s is itself cut down to the part before the splitter: 1-5 split by 2-3 leaves 1-2 in s,
        // 2-3 in overlap and 3-5 in after.
        QVERIFY(s.split_by(ZQDateSlot(at(2), at(3), false), overlap, after));
        QCOMPARE(text(s), text(ZQDateSlot(at(1), at(2), false)));
        QCOMPARE(text(overlap), text(ZQDateSlot(at(2), at(3), false)));
        QCOMPARE(text(after), text(ZQDateSlot(at(3), at(5), false)));
        ZQDateSlot t(at(1), at(5), false);
        QVERIFY(!t.split_by(ZQDateSlot(at(5), at(6), false), overlap, after));
        QCOMPARE(text(t), text(ZQDateSlot(at(1), at(5), false)));
    }

    void periods_data()
    {
        // kind selects the period in periods(): 0 day, 1 week, 2 month, 3 year. first is the
        // weekday that opens a week, 0 for Sunday and 1 for Monday.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<QString>("expected");
        const ZQDate wed = utc(2024, 3, 9, 14, 0); // Wednesday 10 April 2024
        QTest::newRow("week, Monday first") << 1 << 1 << wed << "2024-04-08 00:00:00 / 2024-04-14 23:59:59";
        QTest::newRow("week, Sunday first") << 1 << 0 << wed << "2024-04-07 00:00:00 / 2024-04-13 23:59:59";
        // 1 January 2025 is a Wednesday, so its Monday week opens two days earlier, in the old
        // year.
        QTest::newRow("week over the year") << 1 << 1 << utc(2025, 0, 0) << "2024-12-30 00:00:00 / 2025-01-05 23:59:59";
        QTest::newRow("day") << 0 << 0 << wed << "2024-04-10 00:00:00 / 2024-04-10 23:59:59";
        QTest::newRow("February") << 2 << 0 << utc(2024, 1, 10) << "2024-02-01 00:00:00 / 2024-02-29 23:59:59";
        QTest::newRow("December") << 2 << 0 << utc(2023, 11, 31 - 1) << "2023-12-01 00:00:00 / 2023-12-31 23:59:59";
        QTest::newRow("year") << 3 << 0 << wed << "2024-01-01 00:00:00 / 2024-12-31 23:59:59";
    }
    void periods()
    {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(ZQDate, date);
        // for_week() takes no weekday argument, so the locale must be set before the slot is
        // built.
        ZQLocale::instance()->set_first_day(first);
        ZQDateSlot s = kind == 0 ? ZQDateSlot::for_day(date)
                       : kind == 1 ? ZQDateSlot::for_week(date)
                       : kind == 2 ? ZQDateSlot::for_month(date)
                                   : ZQDateSlot::for_year(date);
        QTEST(text(s), "expected");
    }

    void periods_in_own_zone()
    {
        ZQLocale::instance()->set_first_day(1);
        // 23:00 UTC on Sunday 14 April is Monday 15 April at UTC+10: its own week.
        ZQDate d = utc(2024, 3, 13, 23, 0);
        d.set_zone(72000);
        d.set_micro(5);
        ZQDateSlot s = ZQDateSlot::for_week(d);
        QCOMPARE(qs(s.start().format("%a %d %H:%M:%S")), QString("Mon 15 00:00:00"));
        QCOMPARE(qs(s.end().format("%a %d %H:%M:%S")), QString("Sun 21 23:59:59"));
        QCOMPARE(s.start().zone_code(), 72000);
        // The time of day goes back to midnight, but the date's zone and microseconds carry over
        // to the start.
        QCOMPARE(s.start().micro(), 5);
        QVERIFY(ZQDateSlot::for_day(ZQDate()) == ZQDateSlot::END_OF_TIME);
        QVERIFY(ZQDateSlot::for_month(ZQDate(ZQDate::EndOfTime)) == ZQDateSlot::END_OF_TIME);
    }

    void keys_data()
    {
        QTest::addColumn<ZQDateSlot>("slot");
        QTest::addColumn<QString>("key");
        ZQDate s = utc(2024, 1, 28, 13, 30);
        s.set_zone(72000);
        ZQDate e = utc(2024, 1, 28, 15, 0);
        e.set_zone(72000);
        // After the first date, = leads to a second one and & says that both ends are equal, which
        // also covers a slot with no end set. Minutes come before hours: 13:30 is written 3013.
        QTest::newRow("two ends") << ZQDateSlot(s, e, false) << "003013280102024072000=000015280102024072000";
        QTest::newRow("equal ends") << ZQDateSlot(s) << "003013280102024072000&";
        QTest::newRow("unset") << ZQDateSlot() << "000000000009998000000&";
    }
    void keys()
    {
        QFETCH(ZQDateSlot, slot);
        QFETCH(QString, key);
        std::ostringstream out;
        out << slot;
        QCOMPARE(qs(out.str()), key);
        std::istringstream in(out.str());
        // Starts from a different date, so a read that stores nothing cannot pass the comparison.
        ZQDateSlot back(utc(2000, 0, 0));
        in >> back;
        QVERIFY(!in.fail());
        QVERIFY(back == slot);
    }

    void key_reading_forms()
    {
        std::istringstream plus("003013280102024000000+ 5400");
        ZQDateSlot s;
        plus >> s;
        QVERIFY(!plus.fail());
        QCOMPARE(s.end().seconds() - s.start().seconds(), 5400);
        // A negative length makes the written date the end: 13:30 is 48600 seconds into the day,
        // and 48600 - 5400 = 43200 puts the start at 12:00.
        std::istringstream back("003013280102024000000+-5400");
        back >> s;
        QCOMPARE(s.end().seconds(), 48600);
        QCOMPARE(s.start().seconds(), 43200);
        // An unknown mark after the first date fails the stream and leaves the end of keep alone;
        // a missing mark fails it too.
        std::istringstream bad("003013280102024000000/003013280102024000000");
        ZQDateSlot keep(at(1), at(2), false);
        bad >> keep;
        QVERIFY(bad.fail());
        QVERIFY(keep.end() == at(2));
        std::istringstream none("003013280102024000000");
        none >> keep;
        QVERIFY(none.fail());
    }

    void compact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one day") << "20240410" << true << "2024-04-10 00:00:00 / 2024-04-10 23:59:59";
        QTest::newRow("two days") << "2024041020240412" << true << "2024-04-10 00:00:00 / 2024-04-12 23:59:59";
        QTest::newRow("odd length uses eight") << "2024041020240" << true << "2024-04-10 00:00:00 / 2024-04-10 23:59:59";
        QTest::newRow("too short") << "2024041" << false << "";
    }
    void compact()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        ZQDateSlot s(at(1), at(2), false);
        QCOMPARE(s.parse_compact(text.toStdString()), ok);
        if (ok) {
            // The fetched variable hides the helper of the same name, hence the leading colons.
            QTEST(::text(s), "expected");
            QCOMPARE(qs(s.to_compact_text()), text.left(text.size() == 16 ? 16 : 8));
        } else
            QVERIFY(s.start() == at(1));
    }

    void compact_text()
    {
        QCOMPARE(qs(ZQDateSlot(at(1), at(5), false).to_compact_text()), QString("20240410"));
        // With one end unset, the other supplies the day; with both unset the text is empty.
        QCOMPARE(qs(ZQDateSlot(at(1), ZQDate(), false).to_compact_text()), QString("20240410"));
        QCOMPARE(qs(ZQDateSlot(ZQDate(), at(5), false).to_compact_text()), QString("20240410"));
        QCOMPARE(qs(ZQDateSlot().to_compact_text()), QString());
    }

    void format()
    {
        m_clock.emplace(at(9));
        ZQDateSlot sameDay(at(10), at(12, 30), false);
        // Ends that format alike are shown once: both give 10/04 here, while the times below
        // differ and are joined with "to".
        QCOMPARE(qs(sameDay.format("%d/%m")), QString("10/04"));
        QCOMPARE(qs(sameDay.format("%H:%M")), QString("10:00 to 12:30"));
        QCOMPARE(qs(sameDay.format("%C")), QString("10:00 to 12:30"));
        QCOMPARE(qs(sameDay.format("%O")), QString("10:00 to 12:30"));
        QCOMPARE(qs(ZQDateSlot(at(10), at(10, 0), false).format("%O")), QString("10:00"));
        ZQDateSlot days(at(10), utc(2024, 3, 11, 8, 0), false);
        QCOMPARE(qs(days.format("%d/%m")), QString("10/04 to 12/04"));
        QCOMPARE(qs(ZQDateSlot(at(10), ZQDate(), false).format("%H:%M")), QString("10:00"));
    }

    void dump()
    {
        std::ostringstream s;
        ZQDateSlot(at(10), at(12), false).dump(s, 0);
        QVERIFY(s.str().find("Wed 10-Apr-2024 10:00:00") != std::string::npos);
        QVERIFY(s.str().find("Wed 10-Apr-2024 12:00:00") != std::string::npos);
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same translation unit.
QTEST_GUILESS_MAIN(TestDateSlot)
#include "tst_dateslot.moc"

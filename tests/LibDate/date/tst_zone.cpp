#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <ctime>

using namespace ZQTarvel;

// Runs under Sydney time, where January is summer (daylight saving) and July is not.
class TestZone : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "Australia/Sydney");
        tzset();
        // The locale reads the local zone when it is made, so TZ is pinned first.
        QVERIFY(!ZQLocale::has_instance());
        ZQLocale::instance();
    }
    void init() { ZQLocale::instance()->set_default_zone(ZONE_LOCAL); }

    void make_zone_code_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("dst");
        QTest::addColumn<bool>("includes");
        QTest::addColumn<int>("code");
        QTest::newRow("utc+11 summer") << 39600 << true << true << 72001;
        QTest::newRow("utc-4 summer") << -14400 << true << true << -36001;
        QTest::newRow("utc+10 standard") << 36000 << false << false << 72000;
        QTest::newRow("utc+5:30") << 19800 << false << false << 39600;
        QTest::newRow("dst flag only") << 36000 << true << false << 72001;
        QTest::newRow("utc") << 0 << false << false << 0;
        QTest::newRow("utc dst") << 0 << true << false << 1;
        QTest::newRow("out of range") << 90000 << false << false << 0;
        QTest::newRow("far west") << -86401 << false << false << 0;
    }
    void make_zone_code()
    {
        QFETCH(int, offset);
        QFETCH(bool, dst);
        QFETCH(bool, includes);
        QFETCH(int, code);
        QCOMPARE(date_make_zone_code(offset, zq_flag_if(dst, ZQZoneDst::Dst) |
                                                 zq_flag_if(includes, ZQZoneDst::OffsetIncludesDst)),
                 code);
    }

    void dst_flag_and_offset()
    {
        QCOMPARE(date_zone_with_dst(72000, true), 72001);
        QCOMPARE(date_zone_with_dst(-36000, true), -36001);
        QCOMPARE(date_zone_with_dst(0, true), 1);
        QCOMPARE(date_zone_with_dst(72001, true), 72001);
        QCOMPARE(date_zone_with_dst(72001, false), 72000);
        QCOMPARE(date_zone_with_dst(-36001, false), -36000);
        QCOMPARE(date_zone_with_dst(1, false), 0);
        QCOMPARE(date_zone_with_dst(-36000, false), -36000);
        QCOMPARE(date_zone_offset(-36001, true), -14400);
        QCOMPARE(date_zone_offset(-36001, false), -18000);
        QCOMPARE(date_zone_offset(72001, true), 39600);
        QCOMPARE(date_zone_offset(39600, true), 19800);
    }

    void zone_names_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("name");
        QTest::newRow("utc") << 0 << ZONE_KEEP << "GMT NODST";
        QTest::newRow("+10") << 72000 << ZONE_KEEP << "GMT+10 NODST";
        QTest::newRow("+10 dst") << 72001 << ZONE_KEEP << "GMT+10 DST";
        QTest::newRow("+5:30") << 39600 << ZONE_KEEP << "GMT+05:30 NODST";
        QTest::newRow("-5") << -36000 << ZONE_KEEP << "GMT-05 NODST";
        QTest::newRow("-5 dst") << -36001 << ZONE_KEEP << "GMT-05 DST";
        QTest::newRow("-3:30") << -25200 << ZONE_KEEP << "GMT-03:30 NODST";
        QTest::newRow("seconds shown") << 2 * (3600 + 60 + 5) << ZONE_KEEP << "GMT+01:01:05 NODST";
        QTest::newRow("whole hours hide seconds") << 2 * (3600 + 5) << ZONE_KEEP << "GMT+01 NODST";
        QTest::newRow("local") << ZONE_LOCAL << ZONE_KEEP << "Local Time";
        QTest::newRow("keep real") << ZONE_KEEP << 72000 << "Keep (GMT+10 NODST)";
        QTest::newRow("keep local") << ZONE_KEEP << ZONE_LOCAL << "Keep (Local Time)";
        QTest::newRow("keep default") << ZONE_KEEP << ZONE_DEFAULT << "Keep";
        QTest::newRow("default") << ZONE_DEFAULT << ZONE_KEEP << "Local Time";
    }
    void zone_names()
    {
        QFETCH(int, code);
        QFETCH(int, context);
        QFETCH(QString, name);
        QCOMPARE(qs(date_zone_name(code, context)), name);
    }

    void default_zone_name_follows_locale()
    {
        ZQLocale::instance()->set_default_zone(-36000);
        QCOMPARE(qs(date_zone_name(ZONE_DEFAULT, ZONE_KEEP)), QString("GMT-05 NODST"));
    }

    void local_zone_of_the_machine()
    {
        int local = ZQLocale::instance()->local_zone();
        QCOMPARE(local / 2, 36000);
        QCOMPARE(local % 2 != 0, date_is_dst_now());
    }

    void daylight_saving_by_day()
    {
        QVERIFY(date_is_dst(14, 0, 2024));  // 15 January
        QVERIFY(!date_is_dst(14, 6, 2024)); // 15 July
        QVERIFY(date_is_dst(31, 11, 2037)); // past 2038 still answered
        QVERIFY(date_is_dst(0, 0, 2050));
    }

    // Answers are kept per day; a change of TZ must not leave the old zone's.
    void daylight_saving_follows_a_change_of_zone_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<int>("mday");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("dst");
        QTest::newRow("Sydney, 5 April 2025, the last DST day") << QByteArray("Australia/Sydney") << 4 << 3 << 2025 << true;
        QTest::newRow("Sydney, 6 April 2025") << QByteArray("Australia/Sydney") << 5 << 3 << 2025 << false;
        QTest::newRow("Berlin, 29 March 2025") << QByteArray("Europe/Berlin") << 28 << 2 << 2025 << false;
        QTest::newRow("Berlin, 30 March 2025, DST begins") << QByteArray("Europe/Berlin") << 29 << 2 << 2025 << true;
        QTest::newRow("Berlin, 5 April 2025") << QByteArray("Europe/Berlin") << 4 << 3 << 2025 << true;
        QTest::newRow("UTC, 5 April 2025") << QByteArray("UTC") << 4 << 3 << 2025 << false;
        QTest::newRow("Sydney again, 5 April 2025") << QByteArray("Australia/Sydney") << 4 << 3 << 2025 << true;
        QTest::newRow("Sydney, day 31 of February 2025 (3 March)") << QByteArray("Australia/Sydney") << 30 << 1 << 2025 << true;
    }
    void daylight_saving_follows_a_change_of_zone()
    {
        QFETCH(QByteArray, tz);
        QFETCH(int, mday);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(bool, dst);
        qputenv("TZ", tz);
        tzset();
        QCOMPARE(date_is_dst(mday, month, year), dst);
        // Asked twice: the kept answer is the same.
        QCOMPARE(date_is_dst(mday, month, year), dst);
        qputenv("TZ", "Australia/Sydney");
        tzset();
    }

    void local_dates_resolve_by_season()
    {
        ZQDate january(2024, 0, 14, 10, 0, 0, 0, ZONE_LOCAL);
        QCOMPARE(january.zone_code(), 72001);
        QCOMPARE(january.utc_text(), std::string("2024-01-14 23:00:00"));
        QVERIFY(january.is_local_zone());
        ZQDate july(2024, 6, 14, 10, 0, 0, 0, ZONE_LOCAL);
        QCOMPARE(july.zone_code(), 72000);
        QCOMPARE(july.utc_text(), std::string("2024-07-15 00:00:00"));
        QVERIFY(july.is_local_zone());
        // The right offset but the wrong season's flag is not the local zone.
        ZQDate wrong = july;
        wrong.set_zone(72001);
        QVERIFY(!wrong.is_local_zone());
        ZQDate utcDate = july;
        utcDate.set_zone(0);
        QVERIFY(!utcDate.is_local_zone());
        // ZONE_DEFAULT is the locale's ZONE_LOCAL here.
        ZQDate def(2024, 0, 14, 10, 0, 0, 0, ZONE_DEFAULT);
        QCOMPARE(def, january);
    }

    void resolve()
    {
        ZQDate d(2024, 0, 0, 0, 0, 0, 0, 39600);
        QCOMPARE(date_resolve_zone(ZONE_KEEP, d), 39600);
        QCOMPARE(date_resolve_zone(-36001, d), -36001);
        // Anything above ZONE_DEFAULT is the default zone, resolved.
        QCOMPARE(date_resolve_zone(100000, d), 72001);
        ZQLocale::instance()->set_default_zone(-36000);
        QCOMPARE(date_resolve_zone(100000, d), -36000);
        QCOMPARE(date_resolve_zone(ZONE_DEFAULT, d), -36000);
        QCOMPARE(date_resolve_zone(-90000, d), -36000);
    }

    void instants_in_different_zones()
    {
        ZQDate sydney(2024, 0, 15, 9, 0, 0, 0, ZONE_LOCAL); // 16 January 09:00 AEDT
        ZQDate newYork(2024, 0, 14, 17, 0, 0, 0, -36000);  // 15 January 17:00 EST
        QCOMPARE(sydney.utc_text(), newYork.utc_text());
        QVERIFY(sydney != newYork);
        QVERIFY(sydney <= newYork && sydney >= newYork);
        QVERIFY(!(sydney < newYork) && !(sydney > newYork));
        QCOMPARE(sydney.to_time_t(), newYork.to_time_t());
        QCOMPARE(sydney.utc_text(), std::string("2024-01-15 22:00:00"));
        QCOMPARE(date_to_wall_clock(newYork).utc_text(), std::string("2024-01-15 17:00:00"));
        QCOMPARE(date_to_wall_clock(sydney).utc_text(), std::string("2024-01-16 09:00:00"));
        QCOMPARE(date_to_wall_clock(sydney).zone_code(), 0);
    }

    void day_boundaries_in_local_summer()
    {
        ZQDate d(2024, 0, 15, 0, 30, 0, 0, ZONE_LOCAL); // 16 January, just after local midnight
        ZQDate start = date_start_of_day(d);
        QCOMPARE(start.zone_code(), 72001);
        QCOMPARE(date_to_wall_clock(start).utc_text(), std::string("2024-01-16 00:00:00"));
        QCOMPARE(start.utc_text(), std::string("2024-01-15 13:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestZone)
#include "tst_zone.moc"

/*
 * Checks the figures ZQCalMgr works out over time: series of measurements, a table of totals and a
 * table of day counts. Tests fill a new zuvor with targets, measurements and records, then compare
 * whole rows with values worked out by hand. Measurements are interpolated between days, whereas
 * records are added up in the column of their wall-clock day. Many cases turn on the difference
 * between a date's own reading and its instant, so m_start is started in the London zone, and some
 * dates carry a zone of their own.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateTable.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"

#include <QtTest/QtTest>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

// Gives the last whole second of a day, so a slot ending here is one second short of full days.
ZQDate end_of(int y, int m, int d) { return at(y, m, d, 23, 59, 59); }

// The values of a series, in its order.
std::vector<double> values_of(const ZQPtrArray<ZQDMeasurement>& series)
{
    std::vector<double> v;
    for (int i = 0; i < series.count(); ++i)
        v.push_back(series.get(i)->value());
    return v;
}

// A table with the spans as columns and the ids as rows.
ZQDateTable table_of(const std::vector<std::pair<ZQDate, ZQDate>>& spans, const std::vector<int>& ids)
{
    // Columns keep the order of the spans. An id without a target is allowed and still gets a row.
    std::vector<ZQDateSlot> columns;
    for (const auto& s : spans)
        columns.emplace_back(s.first, s.second, false);
    ZQDateTable table;
    table.setup(columns, ids);
    return table;
}

// The table is addressed by column first and row second.
std::vector<double> row_of(const ZQDateTable& table, int row)
{
    std::vector<double> v;
    for (int c = 0; c < table.column_count(); ++c)
        v.push_back(table.value(c, row));
    return v;
}

// A zone five hours behind UTC, on daylight saving.
int eastern_summer()
{
    // The offset is given in seconds and is negative west of UTC.
    return date_make_zone_code(-5 * 3600, ZQZoneDst::Dst);
}

} // namespace

class TestCalSeries : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const char* name) { return m_start.open(z, name); }

private slots:
    // The daylight saving test depends on this zone, since its dates are built with ZONE_LOCAL.
    void initTestCase() { QVERIFY(m_start.start("tst_calseries", "Europe/London")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Later than all measurements and records in these tests, so none of them lies in the future.
    void init() { m_start.clock->set(at(2024, 4, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void series_steps_between_measurements()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "steps"));
        // A target without any side is a measurement target; the ones with Food or Exercise get
        // their figures from records.
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        QVERIFY(z.measure(weight->id(), 80, at(2024, 3, 1, 8)));
        QVERIFY(z.measure(weight->id(), 70, at(2024, 3, 11, 8)));
        // Outside the slot: the last days carry 70 rather than step towards it.
        QVERIFY(z.measure(weight->id(), 50, at(2024, 4, 5, 8)));
        const ZQDateSlot march(at(2024, 3, 1), end_of(2024, 3, 31), false);
        ZQPtrArray<ZQDMeasurement> series;
        z.mgr().measurement_series(series, march, DateRangeDays, 100);
        QCOMPARE(series.count(), 31);
        // From 80 on the 1st to 70 on the 11th is ten steps of -1, so the 10th has 71. The 21 days
        // from the 11th on are filled with 70.
        std::vector<double> expected{80, 79, 78, 77, 76, 75, 74, 73, 72, 71};
        expected.resize(31, 70);
        QCOMPARE(values_of(series), expected);
        for (int i = 0; i < series.count(); ++i) {
            QCOMPARE(series.get(i)->target_id(), weight->id());
            // A period is represented by a single point at its end, not by its whole span.
            QVERIFY(series.get(i)->time_slot() == ZQDateSlot(end_of(2024, 3, i + 1)));
            QCOMPARE(series.get(i)->id(), -1); // never stored
        }
        // A month is the mean of its days.
        z.mgr().measurement_series(series, march, DateRangeMonths, 100);
        // The series still held 31 entries from the call before, so a count of 1 shows that it is
        // emptied first.
        QCOMPARE(series.count(), 1);
        // 675 is the sum of 79 down to 71, the days between the two measurements; the mean is 2225
        // / 31, about 71.8.
        QCOMPARE(series.get(0)->value(), (80.0 + 675 + 21 * 70) / 31);
        QVERIFY(series.get(0)->time_slot() == ZQDateSlot(end_of(2024, 3, 31)));
    }

    void series_starts_from_the_measurement_in_force()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "seed"));
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        // Lies before the range and is carried to its first day as the starting value. Steps are
        // counted from there: 90 to 60 in five days is -6 a day. Counting from 20 February would
        // give -2 a day and 70 on 1 March.
        QVERIFY(z.measure(weight->id(), 90, at(2024, 2, 20)));
        QVERIFY(z.measure(weight->id(), 70, at(2024, 3, 6, 9)));
        // Of two on one day the later in the container stays, not the later in time.
        QVERIFY(z.measure(weight->id(), 60, at(2024, 3, 6, 7)));
        ZQPtrArray<ZQDMeasurement> series;
        z.mgr().measurement_series(series, ZQDateSlot(at(2024, 3, 1), end_of(2024, 3, 7), false), DateRangeDays, 100);
        QCOMPARE(values_of(series), (std::vector<double>{90, 84, 78, 72, 66, 60, 60}));
    }

    void series_places_measurements_by_their_wall_clock_day()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "daylight"));
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        // London's clocks go forward on 31 March 2024: 00:30 on 1 April is
        // still 31 March in UTC.
        const ZQDate april(2024, 3, 0, 0, 30, 0, 0, ZONE_LOCAL);
        // Makes sure the case is a real one: at() gives UTC, where this date is 23:30 on 31 March.
        QVERIFY(april < at(2024, 4, 1));
        QVERIFY(z.measure(weight->id(), 80, ZQDate(2024, 2, 29, 12, 0, 0, 0, ZONE_LOCAL)));
        QVERIFY(z.measure(weight->id(), 70, april));
        // This constructor counts months and days from zero, unlike at(), so the slot runs from 30
        // March to the end of 2 April, four days.
        const ZQDateSlot slot(ZQDate(2024, 2, 29, 0, 0, 0, 0, ZONE_LOCAL), ZQDate(2024, 3, 1, 23, 59, 59, 0, ZONE_LOCAL),
                              false);
        ZQPtrArray<ZQDMeasurement> series;
        z.mgr().measurement_series(series, slot, DateRangeDays, 100);
        // The 70 belongs to 1 April, which leaves 31 March halfway at 75. Placed by its UTC day it
        // would give 80, 70, 70, 70.
        QCOMPARE(values_of(series), (std::vector<double>{80, 75, 70, 70}));
    }

    // A kind of 0 or above picks the first target of that kind, and gives no row if that one has a
    // side, even when a later target of the kind is measured. With -1 all measurement targets get
    // a row.
    void series_rows_are_measurement_targets_only_data()
    {
        QTest::addColumn<int>("valueKind");
        QTest::addColumn<int>("rows");
        QTest::newRow("a kind no target has") << 101 << 0;
        QTest::newRow("first of the kind counts food") << 0 << 0;
        QTest::newRow("measured kind") << 100 << 1;
        QTest::newRow("every measurement target") << -1 << 2;
    }

    void series_rows_are_measurement_targets_only()
    {
        QFETCH(int, valueKind);
        QFETCH(int, rows);
        CalTestZuvor z;
        QVERIFY(open(z, (QByteArray("rows ") + QTest::currentDataTag()).constData()));
        QVERIFY(z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy"));
        QVERIFY(z.target(0, ZQFlags<ZQCalSide>(), "Energy measured"));
        QVERIFY(z.target(100, ZQFlags<ZQCalSide>(), "Weight"));
        ZQPtrArray<ZQDMeasurement> series;
        z.mgr().measurement_series(series, ZQDateSlot(at(2024, 3, 1), end_of(2024, 3, 3), false), DateRangeDays,
                                   valueKind);
        // Nothing has been measured here, yet a row still has an entry for each of its three days.
        QCOMPARE(series.count(), rows * 3);
        // Rows in container order, each row's periods together.
        if (rows == 2) {
            // Entries 0 to 2 are the first row and 3 to 5 the second, so the target changes
            // between index 2 and 3.
            QCOMPARE(series.get(2)->target_id(), series.get(0)->target_id());
            QVERIFY(series.get(3)->target_id() > series.get(0)->target_id());
        }
    }

    void totals_table_adds_records_and_sets_measurements()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "totals"));
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDInput* food = z.with_amounts(true, {{energy, 500}});
        ZQDInput* run = z.with_amounts(false, {{energy, 200}});
        QVERIFY(z.record(food, at(2024, 3, 1, 8)));
        QVERIFY(z.record(food, at(2024, 3, 1, 12), 2));
        QVERIFY(z.record(run, at(2024, 3, 2, 7)));
        QVERIFY(z.record(food, at(2024, 3, 3, 8), 1, 1, true)); // planned ones count here
        // 23:30 on the 2nd five hours behind UTC is the 3rd as an instant; its reading places it.
        QVERIFY(z.record(food, ZQDate(2024, 2, 1, 23, 30, 0, 0, eastern_summer()), 0.5));
        // Its reading is 1 March, but its instant lies before the range: nothing.
        QVERIFY(
            z.record(food, ZQDate(2024, 2, 0, 1, 0, 0, 0, date_make_zone_code(5 * 3600, ZQFlags<ZQZoneDst>())), 10));
        QVERIFY(z.record(food, at(2024, 3, 4, 8), 10)); // after the range
        QVERIFY(z.measure(weight->id(), 80000, at(2024, 3, 1, 7)));
        QVERIFY(z.measure(weight->id(), 70000, at(2024, 3, 3, 7)));
        // 9999 belongs to no target; its row must stay at 0 without making the call fail.
        ZQDateTable table = table_of(date_split_range(at(2024, 3, 1), end_of(2024, 3, 3), DateRangeDays),
                                     {energy->id(), weight->id(), 9999});
        QVERIFY(!error_is_failure(z.mgr().fill_totals_table(table, DateRangeDays)));
        // Food adds and exercise subtracts. The 1st is 500 + 2 * 500, the 2nd is -200 + 0.5 * 500
        // = 50, where the half portion is the one read as 23:30, and the 3rd has the planned 500.
        QCOMPARE(row_of(table, 0), (std::vector<double>{1500, 50, 500}));
        // Measured values are set and not added up; the 2nd has no measurement and gets the middle
        // of its neighbours.
        QCOMPARE(row_of(table, 1), (std::vector<double>{80000, 75000, 70000}));
        QCOMPARE(row_of(table, 2), (std::vector<double>{0, 0, 0}));

        // A month column takes the month's mean of the measured days.
        table = table_of(date_split_range(at(2024, 3, 1), end_of(2024, 3, 3), DateRangeMonths),
                         {energy->id(), weight->id()});
        QVERIFY(!error_is_failure(z.mgr().fill_totals_table(table, DateRangeMonths)));
        QCOMPARE(table.column_count(), 1);
        // The column spans all of March although the range asked for ends on the 3rd, so the ten
        // portions on the 4th now count. The record whose instant lies before March stays out.
        QCOMPARE(table.value(0, 0), 1500.0 - 200 + 250 + 500 + 5000);
        // The 3rd to the 31st are 29 days at 70000.
        QCOMPARE(table.value(0, 1), (80000.0 + 75000 + 29 * 70000) / 31);

        // A table that was never set up has no columns or rows to fill, and that is no failure.
        ZQDateTable empty;
        QVERIFY(!error_is_failure(z.mgr().fill_totals_table(empty, DateRangeDays)));
    }

    void day_counts_by_value_kind()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "day counts"));
        ZQDCalTarget* distance = z.target(110, ZQCalSide::Exercise, "Distance");
        ZQDCalTarget* time = z.target(130, ZQCalSide::Exercise, "Time");
        ZQDCalTarget* count = z.target(140, ZQCalSide::Food | ZQCalSide::Exercise, "Count");
        ZQDCalTarget* speed = z.target(120, ZQCalSide::Exercise, "Speed");
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDInput* fast = z.with_amounts(false, {{speed, 3}});
        ZQDInput* still = z.with_amounts(false, {{speed, 0}});
        ZQDInput* plain = z.with_amounts(true, {}); // no amount for any target
        QVERIFY(z.record(fast, at(2024, 3, 1, 7)));
        QVERIFY(z.record(still, at(2024, 3, 1, 8)));
        QVERIFY(z.record(plain, at(2024, 3, 3, 8)));
        QVERIFY(z.record(plain, at(2024, 3, 3, 9)));
        QVERIFY(z.record(fast, at(2024, 3, 5, 7)));
        // 23:30 on the 1st by its reading, the 2nd as an instant.
        QVERIFY(z.record(fast, ZQDate(2024, 2, 0, 23, 30, 0, 0, eastern_summer())));
        // The 1st by its reading, but its instant lies before the range.
        QVERIFY(z.record(fast, ZQDate(2024, 2, 0, 1, 0, 0, 0, date_make_zone_code(5 * 3600, ZQFlags<ZQZoneDst>()))));
        QVERIFY(z.record(fast, at(2024, 3, 9, 7))); // after the range
        // A day, then six days.
        std::vector<ZQDateSlot> columns{ZQDateSlot(at(2024, 3, 1), end_of(2024, 3, 1), false),
                                        ZQDateSlot(at(2024, 3, 2), end_of(2024, 3, 7), false)};
        const std::vector<int> ids{distance->id(), time->id(), count->id(), speed->id(),
                                   energy->id(),   weight->id(), 9999};
        ZQDateTable table;
        table.setup(columns, ids);
        QVERIFY(!error_is_failure(z.mgr().fill_day_counts_table(table)));
        // Taken from the dates instead of being written as 1 and 6: the spans end a second early,
        // about 0.99999 and 5.99999 days, and vectors of doubles are compared exactly.
        const double day = (end_of(2024, 3, 1) - at(2024, 3, 1)).in_days();
        const double six = (end_of(2024, 3, 7) - at(2024, 3, 2)).in_days();
        QVERIFY(day > 0.999 && day < 1 && six > 5.999 && six < 6);
        // Distance, time and count get the length of the column in days, whatever was recorded in
        // it.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(row_of(table, row), (std::vector<double>{day, six}));
        // Speed counts records with an amount other than zero, not days: on the 1st the runs at
        // 7:00 and 23:30 make 2, while the one with speed 0 is left out. The second column has
        // just the run on the 5th.
        QCOMPARE(row_of(table, 3), (std::vector<double>{2, 1}));
        // Days with any record: the 1st; the 3rd and the 5th.
        QCOMPARE(row_of(table, 4), (std::vector<double>{1, 2}));
        // Weight takes no amounts from records, yet its row counts the same days as energy. The
        // two records on the 3rd make one day.
        QCOMPARE(row_of(table, 5), (std::vector<double>{1, 2}));
        QCOMPARE(row_of(table, 6), (std::vector<double>{0, 0}));
    }
};

// Runs without a GUI; the moc file has to come after the class it describes.
QTEST_GUILESS_MAIN(TestCalSeries)
#include "tst_calseries.moc"

#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQTimeSeries.h"
#include "LibDate/date/ZQTimeSeriesPoint.h"
#include "LibObject/object/ZQId.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

class TestTimeSeries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void new_point()
    {
        ZQTimeSeriesPoint p;
        QVERIFY(p.m_date.is_end_of_time());
        QCOMPARE(p.m_value, 0.0);
        QVERIFY(p.m_id == ZQId(-1, -1, -1));
        QVERIFY(!p.m_valid);
        std::ostringstream s;
        p.dump(s, 0);
        QCOMPARE(qs(s.str()), QString("ZQTimeSeriesPoint\n"
                                      " date:  000000000009999000000\n"
                                      " value: 0\n"
                                      " id:    -1/-1/-1/\n"
                                      " valid: 0\n"));
    }

    void copies()
    {
        ZQTimeSeriesPoint p;
        p.m_date = ZQDate(2024, 4, 1, 9, 30, 0, 0, 0);
        p.m_value = -12.5;
        p.m_id = ZQId(17, 2, 3);
        p.m_valid = true;
        ZQTimeSeriesPoint copy(p);
        ZQTimeSeriesPoint assigned;
        assigned = p;
        for (const ZQTimeSeriesPoint* q : {&copy, &assigned}) {
            QVERIFY(q->m_date == p.m_date);
            QCOMPARE(q->m_value, -12.5);
            QVERIFY(q->m_id == ZQId(17, 2, 3));
            QVERIFY(q->m_valid);
        }

        ZQTimeSeries series;
        series.m_point.push_back(p);
        series.m_point.push_back(ZQTimeSeriesPoint());
        ZQTimeSeries other;
        other.m_point.push_back(ZQTimeSeriesPoint());
        other = series;
        QCOMPARE(int(other.m_point.size()), 2);
        QCOMPARE(other.m_point[0].m_value, -12.5);
        QVERIFY(other.m_point[1].m_date.is_end_of_time());
        series.clear();
        QVERIFY(series.m_point.empty());
        QCOMPARE(int(other.m_point.size()), 2);
    }

    void dump()
    {
        ZQTimeSeries series;
        std::ostringstream empty;
        series.dump(empty, 0);
        QCOMPARE(qs(empty.str()), QString("ZQTimeSeries\n"));

        ZQTimeSeriesPoint p;
        p.m_date = ZQDate(2024, 4, 1, 9, 30, 15, 0, 0);
        p.m_value = 2.5;
        p.m_id = ZQId(17, 2, 3);
        p.m_valid = true;
        series.m_point.push_back(p);
        series.m_point.push_back(ZQTimeSeriesPoint());
        std::ostringstream s;
        series.dump(s, 1);
        QCOMPARE(qs(s.str()), QString("    ZQTimeSeries\n"
                                      "     point[0]: ZQTimeSeriesPoint\n"
                                      "                date:  153009010402024000000\n"
                                      "                value: 2.5\n"
                                      "                id:    17/2/3/\n"
                                      "                valid: 1\n"
                                      "     point[1]: ZQTimeSeriesPoint\n"
                                      "                date:  000000000009999000000\n"
                                      "                value: 0\n"
                                      "                id:    -1/-1/-1/\n"
                                      "                valid: 0\n"));
    }
};

QTEST_GUILESS_MAIN(TestTimeSeries)

#include "tst_timeseries.moc"

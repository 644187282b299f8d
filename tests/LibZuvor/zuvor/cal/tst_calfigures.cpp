#include "CalTestZuvor.h"
#include "ZQTestHome.h"
#include "ZQTestSupport.h"
#include "date/ZQDateNow.h"
#include "zuvor/cal/ZQCalCalc.h"
#include "zuvor/cal/ZQCalData.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>

using namespace ZQTarvel;

class TestCalFigures : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;

    bool open(CalTestZuvor& z, const char* name)
    {
        return z.open(m_home->path(QString("calfigures/") + name + ".zqd").toStdString());
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_calfigures", ".zqd"));
        date_set_clock(test_clock);
    }
    void cleanupTestCase() { date_set_clock(nullptr); }
    void init() { set_now(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    // Food and exercise targets of the same kind are not measurements; the
    // last measurement target of the kind answers.
    void measured_value_takes_the_last_measurement_target()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "measured"));
        ZQDCalTarget* food = z.target(100, true, false, "Food weight");
        ZQDCalTarget* first = z.target(100, false, false, "Weight");
        ZQDCalTarget* last = z.target(100, false, false, "Weight again");
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 100), 0.0);
        QVERIFY(z.measure(food->id(), 1, at(2024, 1, 1)));
        QVERIFY(z.measure(first->id(), 70000, at(2024, 1, 1)));
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 100), 0.0);
        QVERIFY(z.measure(last->id(), 65000, at(2024, 1, 5)));
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 100), 65000.0);
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 101), 0.0);
    }

    void resting_energy_uses_measurements_or_defaults()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "resting"));
        ZQCalData& data = z.mgr().cal_data();
        data.set_male(true);
        data.set_birth_date(at(1989, 2, 10));
        data.set_bmr_method(1);
        data.set_activity(3); // resting energy never uses it
        const ZQDate when = at(2024, 2, 10, 12);
        const double age = z.mgr().age_at(when);
        QCOMPARE(z.mgr().resting_energy(when, 86400),
                 ZQCalCalc::cal_energy_need(true, 1.6, 50000, age, 0, 0, 0, 86400, 1));
        ZQDCalTarget* height = z.target(101, false, false, "Height");
        ZQDCalTarget* weight = z.target(100, false, false, "Weight");
        ZQDCalTarget* fat = z.target(102, false, false, "Body Fat");
        QVERIFY(z.measure(height->id(), 1.75, at(2024, 1, 1)));
        QVERIFY(z.measure(weight->id(), 70000, at(2024, 1, 1)));
        QVERIFY(z.measure(fat->id(), 20, at(2024, 1, 1)));
        data.set_bmr_method(4);
        const double e = z.mgr().resting_energy(when, 1800);
        QVERIFY(std::fabs(e - (370 + 21.6 * 70 * 0.8) * 4.1858 * 1800 / 86400) < 1e-9);
        // A weight of 0 falls back to the 50 kg default.
        QVERIFY(z.measure(weight->id(), 0, at(2024, 2, 1)));
        QCOMPARE(z.mgr().resting_energy(when, 86400),
                 ZQCalCalc::cal_energy_need(true, 1.75, 50000, age, 20, 0, 0, 86400, 4));
    }

    void pregnancy_stage_from_the_due_date_data()
    {
        QTest::addColumn<int>("daysToDue"); // due date minus today
        QTest::addColumn<int>("stage");
        QTest::newRow("281 before") << 281 << 0;
        QTest::newRow("280 before") << 280 << 1;
        QTest::newRow("189 before") << 189 << 1;
        QTest::newRow("188 before") << 188 << 2;
        QTest::newRow("98 before") << 98 << 2;
        QTest::newRow("97 before") << 97 << 3;
        QTest::newRow("due date") << 0 << 3;
        QTest::newRow("1 after") << -1 << 4;
        QTest::newRow("181 after") << -181 << 4;
        QTest::newRow("182 after") << -182 << 0;
    }

    void pregnancy_stage_from_the_due_date()
    {
        QFETCH(int, daysToDue);
        QFETCH(int, stage);
        CalTestZuvor z;
        QVERIFY(open(z, (QByteArray("pregnancy ") + QTest::currentDataTag()).constData()));
        QCOMPARE(z.mgr().pregnancy_stage(), 0);
        // Due at midnight, now at noon: whole days count.
        ZQDate due = at(2024, 2, 10);
        due.add(daysToDue, 0, 0);
        z.mgr().cal_data().set_pregnant_due(due);
        QCOMPARE(z.mgr().pregnancy_stage(), stage);
    }

    void weight_change_energy_is_7000_kcal_per_kg()
    {
        QVERIFY(std::fabs(ZQCalMgr::weight_change_energy(1000) - 7000 * 4.1858) < 1e-9);
        QVERIFY(std::fabs(ZQCalMgr::weight_change_energy(-250) + 1750 * 4.1858) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestCalFigures)
#include "tst_calfigures.moc"

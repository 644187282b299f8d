/*
 * Checks the table of value kinds that ZQCalData builds and the look-ups and lists that ZQZuvor's
 * cal_mgr() derives from it. The first two tests work on bare ZQCalData objects and compare rows
 * by position, so the order of the table is part of what they fix. The others construct a fresh
 * ZQZuvor and go through its manager by code. Expected ids, units and positions are written out as
 * numbers, so adding, moving or removing a kind means updating the counts and indexes here.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"

#include <QtTest/QtTest>
#include <map>
#include <memory>

using namespace ZQTarvel;

class TestCalValue : public QObject
{
    Q_OBJECT
private slots:
    // The error object is shared by the whole process, so it is emptied after each test to keep
    // one test's error from showing up in the next.
    void cleanup() { ZQError::instance()->clear(); }

    void reset_builds_the_metric_table()
    {
        ZQCalData data;
        // Both the table and the flag are first put in the non-metric state, so the checks below
        // pass only if reset restores them.
        data.build_value_kinds(false);
        data.set_metric(false);
        data.reset(false);
        QVERIFY(data.metric());
        const ZQPtrArray<ZQDCalValue>& kinds = data.value_kinds();
        QCOMPARE(kinds.count(), 46);
        QCOMPARE(kinds.get(0)->id(), 0);
        QCOMPARE(kinds.get(0)->name(), std::string("Energy"));
        QCOMPARE(kinds.get(0)->unit(), 0);
        QCOMPARE(kinds.get(0)->default_unit(), 1);
        QCOMPARE(kinds.get(45)->id(), 140);
        QCOMPARE(kinds.get(45)->name(), std::string("Count"));
        // Codes are unique: a look-up by code finds the one kind.
        std::map<int, int> seen;
        for (const ZQDCalValue* v : kinds)
            ++seen[v->id()];
        // A repeated code would share one map entry and leave fewer than 46.
        QCOMPARE(int(seen.size()), 46);
    }

    // Only the energy kinds and the body and distance measures follow the flag.
    void non_metric_units_change_ten_rows()
    {
        ZQCalData metric;
        ZQCalData other;
        other.build_value_kinds(false);
        QCOMPARE(other.value_kinds().count(), 46);
        const std::map<int, int> expected = {{0, 0},     {145, 0},   {150, 0},   {151, 0},   {152, 0},
                                             {100, 104}, {101, 311}, {108, 311}, {110, 312}, {120, 502}};
        std::map<int, int> changed;
        for (int i = 0; i < 46; ++i) {
            // Rows are paired by index, so the two tables must list the same kinds in the same
            // order; only the default unit may differ.
            const ZQDCalValue* m = metric.value_kinds().get(i);
            const ZQDCalValue* o = other.value_kinds().get(i);
            QCOMPARE(o->id(), m->id());
            QCOMPARE(o->name(), m->name());
            QCOMPARE(o->unit(), m->unit());
            if (o->default_unit() != m->default_unit())
                changed[o->id()] = o->default_unit();
        }
        // Comparing whole maps catches an unexpected change as well as a missing one. Speed, for
        // example, goes from 501 to 502 and so appears as {120, 502}.
        QCOMPARE(changed, expected);

        // 500 kcal entered in the non-metric energy unit are held in kJ.
        QCOMPARE(ZQUnits::units_to_base(500, other.value_kinds().get(0)->default_unit()), 2092.9);
    }

    void kinds_are_found_by_code_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("unitsKind");
        QTest::addColumn<int>("defaultUnit");
        QTest::newRow("Energy (Food)") << 145 << "Energy (Food)" << 0 << 1;
        // Code 14 stands before code 12, so the table is not sorted by code and a binary search on
        // it would go wrong.
        QTest::newRow("Iron, listed before Alcohol") << 14 << "Iron" << 1 << 101;
        QTest::newRow("Alcohol") << 12 << "Alcohol" << 1 << 100;
        QTest::newRow("Speed") << 120 << "Speed" << 5 << 501;
        QTest::newRow("Sleep") << 160 << "Sleep" << 4 << 404;
        // An empty name marks a row where no kind is expected. Its -1 is then passed to
        // units_kind_names as the units kind, giving the list that value_units must match.
        QTest::newRow("106 is no kind") << 106 << "" << -1 << -1;
        QTest::newRow("-1 is no kind") << -1 << "" << -1 << -1;
    }
    void kinds_are_found_by_code()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(int, unitsKind);
        QFETCH(int, defaultUnit);
        ZQZuvor zuvor(ZQZuvor::TypeName);
        const ZQDCalValue* kind = zuvor.cal_mgr().value_kind(code);
        if (name.isEmpty()) {
            QVERIFY(!kind);
        } else {
            QVERIFY(kind);
            QCOMPARE(qs(kind->name()), name);
            QCOMPARE(kind->unit(), unitsKind);
            QCOMPARE(kind->default_unit(), defaultUnit);
        }
        // The units offered: the kind's own, or every unit led by "---".
        std::unique_ptr<ZQIdString> all(ZQUnits::units_kind_names(unitsKind));
        const ZQIdString units = zuvor.cal_mgr().value_units(code);
        QCOMPARE(units.count(), all->count());
        for (int i = 0; i < units.count(); ++i)
            QCOMPARE(units.id_at(i).m_id, all->id_at(i).m_id);
        if (!kind)
            QCOMPARE(units.name_at(0), std::string("---"));
        else
            QVERIFY(units.index_of(ZQId(defaultUnit)) >= 0);
    }

    void choice_list_of_kinds()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        const ZQIdString list = zuvor.cal_mgr().value_kind_list();
        // The 46 kinds plus the leading "---" entry, which carries a default ZQId. A kind at table
        // row n is therefore at list position n + 1: Count is row 45 and entry 46.
        QCOMPARE(list.count(), 47);
        QCOMPARE(list.name_at(0), std::string("---"));
        QVERIFY(list.id_at(0) == ZQId());
        QCOMPARE(list.id_at(1).m_id, 0);
        QCOMPARE(list.name_at(1), std::string("Energy"));
        QCOMPARE(list.id_at(28).m_id, 12);
        QCOMPARE(list.name_at(28), std::string("Alcohol"));
        QCOMPARE(list.id_at(46).m_id, 140);
        QCOMPARE(list.name_at(46), std::string("Count"));
    }
};

// Runs the tests on a core application, so no display is needed. The moc file must be included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCalValue)
#include "tst_calvalue.moc"

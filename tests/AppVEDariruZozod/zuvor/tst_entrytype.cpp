/*
 * Checks what changes when an entry is switched to another kind: its kind letter, calculated type,
 * own time type, modification stamp and the abilities of its repeat rule. Each row puts an entry
 * with one task below it into a known state, calls set_entry_type once and compares the results.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestEntryType : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ZQError::instance()->clear(); }

    void changing_the_kind_data()
    {
        QTest::addColumn<char>("from");
        QTest::addColumn<char>("to");
        QTest::addColumn<int>("timeType"); // -9: a real time type
        QTest::addColumn<int>("expectedTimeType");
        QTest::addColumn<char>("expectedCalc");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("task to appointment: takes the parent's becomes blocking") << 'T' << 'A' << -2 << -4 << 'A' << true;
        QTest::newRow("unassigned appointment blocks") << 'T' << 'A' << -3 << -4 << 'A' << true;
        QTest::newRow("appointment to task: blocking falls back to the parent's") << 'A' << 'T' << -4 << -2 << 'T' << true;
        QTest::newRow("free appointment to journal entry") << 'A' << 'J' << -5 << -2 << 'J' << true;
        QTest::newRow("a real time type stays") << 'T' << 'A' << -9 << -9 << 'A' << true;
        // The letter becomes O while the calculated type is T, because the entry's only child is a
        // task.
        QTest::newRow("to a grouping entry: the children's kind") << 'T' << 'O' << -2 << -2 << 'T' << true;
        QTest::newRow("the same kind changes nothing") << 'A' << 'A' << -2 << -2 << 'A' << false;
    }
    void changing_the_kind()
    {
        QFETCH(char, from);
        QFETCH(char, to);
        QFETCH(int, timeType);
        QFETCH(int, expectedTimeType);
        QFETCH(char, expectedCalc);
        QFETCH(bool, stamped);
        PlannerTestZuvor f;
        TimeType* work = f.time_type("Work");
        ZuvorEntry* e = f.entry_of_kind("Entry", from);
        QVERIFY(work && e && f.entry_of_kind("Child", ZQKindTask, e));
        // The id is known only once the type has been made, so the table writes -9 and the test
        // uses this id both for the value set and for the value expected.
        const int real = work->id();
        e->time_type_pair().orig = timeType == -9 ? real : timeType;
        // An empty rule always prepares.
        (void)e->get_repeat_rule().set_config(e);
        // Read after the rule was set up for the old kind, so a difference later comes from the
        // change of kind.
        const int capabilitiesBefore = e->get_repeat_rule().capabilities();
        // A known location: if it is still there after the call, nothing was stamped, as the row
        // with equal kinds expects.
        e->mark_modified("before", true);

        QCOMPARE(e->set_entry_type(to), 0);
        QCOMPARE(e->kind_letter(), to);
        QCOMPARE(e->get_entry_type(), expectedCalc);
        QCOMPARE(e->get_properties().get_time_type_id_orig(), expectedTimeType == -9 ? real : expectedTimeType);
        QCOMPARE(e->modify_location() != "before", stamped);
        // The repeat offers what the new kind allows.
        QCOMPARE(e->get_repeat_rule().capabilities(), e->capabilities());
        // Only changes to or from a task must alter the abilities; the change from A to J makes no
        // such demand.
        if (from != to && (from == 'T' || to == 'T'))
            QVERIFY(e->get_repeat_rule().capabilities() != capabilitiesBefore);
    }
};

QTEST_GUILESS_MAIN(TestEntryType)
#include "tst_entrytype.moc"

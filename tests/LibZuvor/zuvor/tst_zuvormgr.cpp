/*
 * Checks what a module manager answers when it overrides nothing: each stage returns 0, there is
 * no data, the reminder list is empty and init_defaults hands back the level it was given.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// A module manager that takes part in no stage.
class PlainMgr : public ZQZuvorMgr
{
public:
    explicit PlainMgr(ZQZuvor& zuvor) : ZQZuvorMgr(zuvor) {}
};

} // namespace

class TestZuvorMgr : public QObject
{
    Q_OBJECT
private slots:
    void base_passes_every_stage()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        PlainMgr mgr(zuvor);
        QVERIFY(&mgr.zuvor() == &zuvor);
        QCOMPARE(mgr.repair(), 0);
        QCOMPARE(mgr.refresh(0), 0);
        QCOMPARE(mgr.refresh(2), 0);
        QCOMPARE(mgr.after_link(), 0);
        QCOMPARE(mgr.upgrade_step(), 0);
        QCOMPARE(mgr.copy_settings(zuvor), 0);
        QCOMPARE(mgr.rebuild(), 0);
        QVERIFY(!mgr.has_data());
        mgr.remap_id(1, 2);
        QCOMPARE(mgr.repair(), 0);

        // The caller owns the returned list, hence the unique_ptr. The list must be empty yet
        // real, and set to delete whatever is later added to it.
        std::unique_ptr<ZQPtrArray<ZQNotifyItem>> reminders(mgr.reminders());
        QVERIFY(reminders);
        QCOMPARE(reminders->count(), 0);
        QVERIFY(reminders->manage_deletion());

        // The base dump has to equal the text of a bare ZQDump at depth 0. The inner braces end
        // that ZQDump before label is read, so text written by its destructor is counted too.
        std::ostringstream dump;
        mgr.dump(dump, 0);
        std::ostringstream label;
        { ZQDump d("ZQZuvorMgr", label, 0); }
        QCOMPARE(dump.str(), label.str());
    }

    void init_defaults_answers_the_level_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("-1") << -1;
    }
    void init_defaults_answers_the_level()
    {
        QFETCH(int, level);
        ZQZuvor zuvor(ZQZuvor::TypeName);
        PlainMgr mgr(zuvor);
        QCOMPARE(mgr.init_defaults(level), level);
    }
};

QTEST_GUILESS_MAIN(TestZuvorMgr)
#include "tst_zuvormgr.moc"

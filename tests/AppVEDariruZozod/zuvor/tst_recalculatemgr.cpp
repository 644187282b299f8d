#include "db/ZQDBScript.h"
#include "db/ZQVariable.h"
#include "zuvor/RecalculateMgr.h"
#include "zuvor/Zuvor.h"
#include "zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// An entry whose "recalculate" trigger notes each run in its variable Log.
ZuvorEntry* logging_entry(Zuvor& zuvor)
{
    ZuvorEntry* e = zuvor.create_entry(nullptr, "", -1);
    e->add_variable(new ZQVariable("Log", "", true));
    e->add_script(new ZQDBScript("on_recalculate", "ZQSet('Log', ZQGet('Log') + 'ran;');"));
    return e;
}

} // namespace

class TestRecalculateMgr : public QObject
{
    Q_OBJECT

private slots:
    void copy_runs_no_stored_scripts_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("log");
        QTest::newRow("the real zuvor") << false << "ran;";
        QTest::newRow("a recalculation copy") << true << "";
    }
    void copy_runs_no_stored_scripts()
    {
        QFETCH(bool, copy);
        QFETCH(QString, log);
        Zuvor zuvor;
        zuvor.get_recalculate_mgr().set_recalc_copy(copy);
        ZuvorEntry* e = logging_entry(zuvor);
        QCOMPARE(zuvor.is_recalc_copy(), copy);
        QCOMPARE(zuvor.run_trigger_scripts("recalculate"), 0);
        QCOMPARE(QString::fromStdString(e->variable_text("Log", false, false)), log);
    }
};

QTEST_GUILESS_MAIN(TestRecalculateMgr)
#include "tst_recalculatemgr.moc"

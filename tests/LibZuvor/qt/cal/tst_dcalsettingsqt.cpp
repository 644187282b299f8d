/*
 * Opens the settings tab for home page targets on a prepared database and works it through its own
 * widgets. open_tab() commits three targets and the manager's settings, then shows the tab over
 * the same database. A test reads the widgets, or types and clicks in them, and compares what the
 * targets, the manager and the operation list hold afterwards. The fixture f is started once and
 * moved on around each test, so a test that uses the tab has to call open_tab() again.
 */
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDCalSettingsQt.h"

#include <QCheckBox>
#include <QtTest/QtTest>

#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Both lists show the same targets, but only the graph list puts a star before the main target's
// name.
ZQTreeWidgetQt* home_list(QWidget* t) { return part<ZQTreeWidgetQt>(t, "targetList"); }
ZQTreeWidgetQt* graph_list(QWidget* t) { return part<ZQTreeWidgetQt>(t, "graphList"); }
ZQLineEditQt* days(QWidget* t) { return part<ZQLineEditQt>(t, "daysField"); }
ZQLineEditQt* suggestions(QWidget* t) { return part<ZQLineEditQt>(t, "suggestField"); }

} // namespace

class TestDCalSettingsQt : public QObject
{
    Q_OBJECT
    CalScreens f;
    // Not deleted here; open_tab() sets all three anew, so a test may read them only after it.
    ZQDCalTarget* m_energy = nullptr;
    ZQDCalTarget* m_protein = nullptr;
    ZQDCalTarget* m_weight = nullptr;

    // Three targets of the user's own: Energy on the home page, Protein on
    // the graph as its main target; 14 days, 5 suggestions, goals shown.
    std::unique_ptr<ZQDCalSettingsQt> open_tab()
    {
        // A failed step gives a null pointer, which the caller checks: QVERIFY returns without a
        // value and can't stand in a function that returns one. The default targets go first
        // because the tests compare whole columns.
        if (!f.without_default_targets())
            return nullptr;
        m_energy = f.target("Energy", 0, 1, 0, 8000, 10000);
        m_protein = f.target("Protein", 8, 1, 100, 50, 100);
        m_weight = f.target("Weight", 100, 0, 103, 60000, 75000);
        if (!m_energy || !m_protein || !m_weight)
            return nullptr;
        // Energy gets the home flag alone and Protein the graph flag alone, so mixed-up lists
        // would show in the ticks.
        m_energy->set_show_home(true);
        m_protein->set_show_graph(true);
        f.mgr().set_main_home(m_protein->id());
        f.mgr().set_home_days(14);
        f.mgr().set_suggest_count(5);
        f.mgr().set_target_goals(true);
        if (!f.commit())
            return nullptr;
        std::unique_ptr<ZQDCalSettingsQt> tab(new ZQDCalSettingsQt(f.db(), nullptr));
        tab->resize(321, 399);
        tab->show();
        if (!QTest::qWaitForWindowExposed(tab.get()) || tab->do_update_display() != ZQErrC_ok)
            return nullptr;
        return tab;
    }

private slots:
    void initTestCase() { QVERIFY(f.start("tst_dcalsettingsqt")); }
    void init() { QVERIFY(f.next()); }
    void cleanup() { f.end(); }

    void the_tab_shows_the_settings()
    {
        std::unique_ptr<ZQDCalSettingsQt> tab = open_tab();
        QVERIFY(tab);
        QCOMPARE(column_texts(home_list(tab.get()), 0), (QStringList{"Energy", "Protein", "Weight"}));
        QCOMPARE(column_texts(graph_list(tab.get()), 0), (QStringList{"Energy", "*Protein", "Weight"}));
        QCOMPARE(home_list(tab.get())->headerItem()->text(0), QString("Show target on home page."));
        QCOMPARE(graph_list(tab.get())->headerItem()->text(0), QString("Show target on home graph."));
        QVERIFY(home_list(tab.get())->m_ticked.contains_id(m_energy->id()));
        QVERIFY(!home_list(tab.get())->m_ticked.contains_id(m_protein->id()));
        QVERIFY(graph_list(tab.get())->m_ticked.contains_id(m_protein->id()));
        QCOMPARE(days(tab.get())->text(), QString("14"));
        QCOMPARE(suggestions(tab.get())->text(), QString("5"));
        QVERIFY(part<QCheckBox>(tab.get(), "goalCheck")->isChecked());
        QVERIFY(zq_save_screen(tab.get(), screen_name("calsettings")));
        std::ostringstream dump;
        tab->dump(dump, 0);
        QVERIFY(QString::fromStdString(dump.str()).startsWith("HomeSettingsQt"));
    }
    // The test is named by text, so a renamed slot has to be renamed here too.
    void the_tab_at_125() { QCOMPARE(run_at_scale_125("the_tab_shows_the_settings"), 0); }

    void a_graph_tick_moves_the_main_target_and_writes_everything()
    {
        std::unique_ptr<ZQDCalSettingsQt> tab = open_tab();
        QVERIFY(tab);
        retype(days(tab.get()), "30");
        QTest::mouseClick(part<QCheckBox>(tab.get(), "goalCheck"), Qt::LeftButton);
        QVERIFY(click_row(home_list(tab.get()), "Weight"));
        // This click is the one that writes: the days, the goal box and the home tick made above
        // are checked only after it. Weight becomes the main target, while Protein keeps its graph
        // tick.
        QVERIFY(click_row(graph_list(tab.get()), "Weight"));
        QCOMPARE(f.mgr().main_home(), m_weight->id());
        QCOMPARE(column_texts(graph_list(tab.get()), 0), (QStringList{"Energy", "Protein", "*Weight"}));
        QVERIFY(m_weight->show_graph());
        QVERIFY(m_protein->show_graph());
        QVERIFY(m_weight->show_home());
        QCOMPARE(f.mgr().home_days(), 30);
        QVERIFY(!f.mgr().target_goals());
        QCOMPARE(f.operations(1), QStringList{"Home Settings"});

        // Unticking the last graph targets leaves no main target.
        QVERIFY(click_row(graph_list(tab.get()), "*Weight"));
        // The main target falls back to Protein, which is still ticked; with no graph target left
        // it becomes -1.
        QCOMPARE(f.mgr().main_home(), m_protein->id());
        QVERIFY(click_row(graph_list(tab.get()), "*Protein"));
        QCOMPARE(f.mgr().main_home(), -1);
        for (const QString& row : column_texts(graph_list(tab.get()), 0))
            QVERIFY2(!row.startsWith("*"), qPrintable(row));
        QVERIFY(!m_protein->show_graph());
    }

    void apply_reads_the_fields_data()
    {
        QTest::addColumn<QString>("daysText");
        QTest::addColumn<QString>("suggestText");
        QTest::addColumn<int>("storedDays");
        QTest::addColumn<int>("storedSuggestions");
        QTest::newRow("numbers") << "21" << "8" << 21 << 8;
        QTest::newRow("empty fields") << "" << "" << 0 << 0;
        // The field keeps 12345 of the seven digits typed, and text that is no number is stored as
        // 0, like an empty field.
        QTest::newRow("five characters at most") << "1234567" << "x" << 12345 << 0;
    }
    void apply_reads_the_fields()
    {
        QFETCH(QString, daysText);
        QFETCH(QString, suggestText);
        QFETCH(int, storedDays);
        QFETCH(int, storedSuggestions);
        std::unique_ptr<ZQDCalSettingsQt> tab = open_tab();
        QVERIFY(tab);
        retype(days(tab.get()), daysText);
        retype(suggestions(tab.get()), suggestText);
        // A home tick alone is kept for the apply.
        QVERIFY(click_row(home_list(tab.get()), "Energy"));
        QVERIFY(m_energy->show_home());
        QCOMPARE(tab->apply_settings(), int(ZQErrC_ok));
        QCOMPARE(f.mgr().home_days(), storedDays);
        QCOMPARE(f.mgr().suggest_count(), storedSuggestions);
        // The click took Energy's tick away, and apply_settings() carries that to the target; the
        // graph list was not touched, so Protein stays the main target.
        QVERIFY(!m_energy->show_home());
        QVERIFY(!m_energy->show_graph());
        QCOMPARE(f.mgr().main_home(), m_protein->id());
        QCOMPARE(f.operations(1), QStringList{"Home Settings"});
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestDCalSettingsQt)
#include "tst_dcalsettingsqt.moc"

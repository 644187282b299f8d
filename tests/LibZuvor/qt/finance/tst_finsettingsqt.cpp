// The finance tab of the preferences: the four view settings that the data
// file keeps, shown from the file (or the user settings a new file starts
// from), written back when the dialog applies its tabs and committed only
// when one changed.
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibZuvor/qt/finance/ZQFinSettingsQt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;

namespace {

// Runs the finance settings tab against a real data file and compares what the form shows with
// what the file keeps. Both sides are reduced to one text, three digits, a bar and the breakdown
// label, so one comparison covers all four settings. A test usually stores a state, builds a tab
// on the run's database, changes the form, applies it, then reads the manager and the journal.
// User settings are shared outside the data file, so they are cleared around every test.
const char* const UserKeys[] = {"NarrowStatement", "AccountTree", "BudgetTree", "BudgetBreakdown"};

// The result is null when the tab has no check box of that object name, and the callers here
// dereference it at once, so the names must match the form's.
QCheckBox* box(QWidget* tab, const char* name)
{
    return tab->findChild<QCheckBox*>(name);
}

// The form as one text: the three ticks and the breakdown shown.
QString form_state(QWidget* tab)
{
    // The digits follow the order narrow, account tree, budget tree: only the account tree ticked
    // with Weekly chosen gives "010|Weekly".
    QString s;
    for (const char* name : {"narrowCheckbox", "accountTreeCheckbox", "budgetTreeCheckbox"})
        s += box(tab, name)->isChecked() ? "1" : "0";
    return s + "|" + combo(tab, "breakdownCombo")->currentText();
}

// Must build exactly the format of form_state, with the same digit order, because tests compare
// both against the same expected text.
QString stored_state(const ZQFinanceMgr& mgr)
{
    return QString("%1%2%3|%4")
        .arg(int(mgr.narrow_view()))
        .arg(int(mgr.account_tree()))
        .arg(int(mgr.budget_tree()))
        .arg(QString::fromStdString(mgr.breakdown_label()));
}

} // namespace

// Qt Test calls init and cleanup around each data row, not just each function, so every row begins
// with a fresh run and cleared user settings.
class TestFinSettings : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;

    ZQZuvor* db() const { return m_run.db(); }
    ZQFinanceMgr& mgr() const { return m_run.zuvor.mgr(); }
    int journal_count() const { return db()->journal().count(); }
    // Loads the form before handing it out. A failed load gives null, which callers must check,
    // since QVERIFY cannot be used in a function that returns a value.
    std::unique_ptr<ZQFinSettingsQt> tab()
    {
        std::unique_ptr<ZQFinSettingsQt> t(new ZQFinSettingsQt(db(), nullptr));
        if (t->do_update_display() != ZQErrC_ok)
            return nullptr;
        return t;
    }
    static void clear_user_settings()
    {
        for (const char* key : UserKeys)
            (void)ZQParam::instance()->set_system(key, "");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_run.start("tst_finsettingsqt")); }
    void init()
    {
        // Has to come before begin(), because a new data file takes its starting values from the
        // user settings.
        clear_user_settings();
        QVERIFY(m_run.begin());
    }
    void cleanup()
    {
        // Comes before the comparison, which returns from the function when it fails and would
        // then leave the settings behind.
        clear_user_settings();
        QCOMPARE(m_run.end(), 0);
    }

    void the_form_names_its_parts()
    {
        std::unique_ptr<ZQFinSettingsQt> t = tab();
        QVERIFY(t);
        QCOMPARE(box(t.get(), "narrowCheckbox")->text(), QString("Use narrow window in statement mode"));
        QCOMPARE(box(t.get(), "accountTreeCheckbox")->text(), QString("Show the accounts in tree form"));
        QCOMPARE(box(t.get(), "budgetTreeCheckbox")->text(), QString("Show the budgets in tree form"));
        QCOMPARE(t->findChild<QGroupBox*>("breakdownGroup")->title(), QString("Breakdown for budget display"));
        QCOMPARE(combo_texts(combo(t.get(), "breakdownCombo")),
                 (QStringList{"All time", "Yearly to today", "Yearly by year", "Monthly to today", "Monthly by month",
                              "Weekly", "Daily"}));
        QVERIFY(box(t.get(), "narrowCheckbox")->toolTip().contains("next to a statement listing"));
        box(t.get(), "budgetTreeCheckbox")->setChecked(true);
        combo(t.get(), "breakdownCombo")->setCurrentText("Weekly");
        // As a settings tab opens: at least the size its labels need.
        t->resize(t->sizeHint().expandedTo(QSize(360, 340)));
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QVERIFY(zq_save_screen(t.get(), "finsettings"));
    }

    // Each setting is shown, written on apply, committed and kept by the
    // data file; an unknown breakdown shows "All time" and becomes it.
    void the_settings_go_through_the_data_file_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownFirst");
        QTest::newRow("narrow window") << "000|All time"
                                       << "100|All time"
                                       << "000|All time";
        QTest::newRow("account tree") << "000|All time"
                                      << "010|All time"
                                      << "000|All time";
        // Shows that clearing a tick is written too, while the breakdown stays at Daily.
        QTest::newRow("budget tree, off again") << "001|Daily"
                                                << "000|Daily"
                                                << "001|Daily";
        QTest::newRow("breakdown") << "000|All time"
                                   << "000|Monthly by month"
                                   << "000|All time";
        QTest::newRow("unknown breakdown") << "000|Fortnightly"
                                           << ""
                                           << "000|All time";
    }
    void the_settings_go_through_the_data_file()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, shownFirst);
        // The first three characters are the ticks and the part after the bar is the label:
        // "001|Daily" sets only the budget tree, and Daily.
        mgr().set_narrow_view(stored[0] == '1');
        mgr().set_account_tree(stored[1] == '1');
        mgr().set_budget_tree(stored[2] == '1');
        mgr().set_breakdown_label(stored.section('|', 1).toStdString());
        // Commits the starting state by itself, so that the later journal count measures only what
        // applying the form adds.
        QCOMPARE(db()->write_session("Stored"), int(ZQErrC_ok));
        std::unique_ptr<ZQFinSettingsQt> t = tab();
        QVERIFY(t);
        QCOMPARE(form_state(t.get()), shownFirst);
        // With nothing typed the form is applied as shown. For the stored "Fortnightly" that still
        // changes the file, as the label becomes "All time", so one journal entry is expected here
        // as well.
        const QString wanted = typed.isEmpty() ? shownFirst : typed;
        box(t.get(), "narrowCheckbox")->setChecked(wanted[0] == '1');
        box(t.get(), "accountTreeCheckbox")->setChecked(wanted[1] == '1');
        box(t.get(), "budgetTreeCheckbox")->setChecked(wanted[2] == '1');
        combo(t.get(), "breakdownCombo")->setCurrentText(wanted.section('|', 1));
        const int journal = journal_count();
        QCOMPARE(t->apply_settings(), int(ZQErrC_ok));
        QCOMPARE(stored_state(mgr()), wanted);
        QCOMPARE(journal_count(), journal + 1);
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString(ZQFinSettingsQt::Operation));
        // The tab was built on the database that is replaced below, so it has to go first.
        t.reset();
        std::unique_ptr<ZQZuvor> back = m_run.zuvor.reopened();
        QVERIFY(back);
        QCOMPARE(stored_state(back->finance_mgr()), wanted);
        // Hands the reopened database over to the run, after the last use of back.
        m_run.zuvor.db = std::move(back);
    }

    // Applying what the form showed changes nothing: nothing is committed.
    void an_unchanged_form_marks_nothing()
    {
        mgr().set_account_tree(true);
        mgr().set_breakdown_label("Weekly");
        QCOMPARE(db()->write_session("Stored"), int(ZQErrC_ok));
        // Taken before the tab is built, so a change made by merely loading the form would be
        // caught too.
        const std::int64_t counter = db()->max_change_counter();
        const int journal = journal_count();
        std::unique_ptr<ZQFinSettingsQt> t = tab();
        QVERIFY(t);
        QCOMPARE(t->apply_settings(), int(ZQErrC_ok));
        QCOMPARE(journal_count(), journal);
        QVERIFY(!db()->report_changes(counter));
        QCOMPARE(stored_state(mgr()), QString("010|Weekly"));
    }

    // A data file that never had the settings starts from the user's.
    void a_new_file_shows_the_user_settings_data()
    {
        QTest::addColumn<QStringList>("user");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QStringList{"", "", "", ""} << "000|All time";
        QTest::newRow("all set") << QStringList{"1", "1", "1", "Weekly"} << "111|Weekly";
        QTest::newRow("some") << QStringList{"0", "1", "", ""} << "010|All time";
    }
    void a_new_file_shows_the_user_settings()
    {
        QFETCH(QStringList, user);
        QFETCH(QString, shown);
        // The position in the row selects the key, so each row must list its values in the order
        // of UserKeys.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ZQParam::instance()->set_system(UserKeys[i], user[i].toStdString()), int(ZQErrC_ok));
        // Opens a new path only after the settings are in place; the file that init began had
        // started without them.
        QVERIFY(m_run.zuvor.open(m_run.home.next_path()));
        std::unique_ptr<ZQFinSettingsQt> t = tab();
        QVERIFY(t);
        QCOMPARE(form_state(t.get()), shown);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output must be included after it.
QTEST_MAIN(TestFinSettings)
#include "tst_finsettingsqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

/*
 * Drives the modal budget editor through its own widgets and checks the stored budget and the
 * reported closing code afterwards. A test prepares the budget in m_food, commits it and calls
 * run, which first arms a step to work inside the dialog and then opens it. The step copies what
 * it sees into locals, which are compared after run has come back. Since the dialog is modal, a
 * step has to end by closing it, with a button of its own or with "Throw away".
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQDateInputTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetEditQt.h"

#include <QSpinBox>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// Found by object name, so the names set in the dialog are part of what these tests rely on.
// findChild gives null when no child has that name and type.
QSpinBox* count_box(QWidget* d) { return d->findChild<QSpinBox*>("countBox"); }
ZQComboBoxQt* unit_combo(QWidget* d) { return d->findChild<ZQComboBoxQt*>("intervalCombo"); }

} // namespace

class TestDBudgetEdit : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // This reference and the next bind to members of m_run, so m_run is declared above them and
    // lives as long as they do.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;
    EditorClosings& m_closings = m_run.closings;
    // Both pointers are null until init copies them from m_run. Nothing here deletes them.
    ZQDAccount* m_bank = nullptr;
    ZQDBudget* m_food = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // A negative id opens the editor on a new budget, any other on the stored one. The result
    // tells only whether opening went well: it is ZQErrC_ok for cancelled dialogs too, and how the
    // dialog closed is found in m_closings.
    [[nodiscard]] int run(int id, std::function<void(ZQDBudgetEditQt*)> step)
    {
        // Typing before the opening fill would be written over.
        when_modal<ZQDBudgetEditQt>([step](ZQDBudgetEditQt* d) {
            // QVERIFY returns from the lambda alone, so a dialog that does not settle fails the
            // test and step is left out.
            QVERIFY(zq_dialog_settled(d));
            step(d);
        });
        // The leading 1 is what Qt's SLOT macro puts before a signature, so this names the slot
        // closed(int) of m_closings, which receives the closing code.
        ZQSlotQt slot(&m_closings, "1closed(int)");
        if (id < 0)
            return ZQDBudgetEditQt::create_budget(db(), slot, nullptr);
        return ZQDBudgetEditQt::open_dialog(db(), id, false, slot, nullptr);
    }
    // Asks live() about each entry instead of taking budget_count as it is, so an entry that is
    // still listed but no longer live does not count.
    int live_budgets() const
    {
        int n = 0;
        for (int i = 0; i < db()->finance_mgr().budget_count(); ++i)
            n += m_zuvor.live(db()->finance_mgr().budget_at(i)->id()) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dbudgeteditqt")); }
    // Qt Test calls this before each test and again before each data row, so a row does not see
    // the pointers of the row before.
    void init()
    {
        QVERIFY(m_run.begin());
        m_bank = m_run.bank;
        m_food = m_run.food;
    }
    // Runs after each row, also after a failed one, so a non-zero end() shows up at the row that
    // caused it.
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // The stored interval as count and unit.
    void interval_shown_data()
    {
        // The rows read the stored number as count times ten plus a unit digit: 23 is 2 and 3 for
        // Months, 14 is 1 and 4 for Years. A count of zero shows as None whatever the unit digit,
        // as 7 does.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("unit");
        QTest::newRow("23") << 23 << 2 << "Months";
        QTest::newRow("7") << 7 << 0 << "None";
        QTest::newRow("0") << 0 << 0 << "None";
        QTest::newRow("14") << 14 << 1 << "Years";
    }
    void interval_shown()
    {
        QFETCH(int, stored);
        QFETCH(int, count);
        QFETCH(QString, unit);
        m_food->set_interval(stored);
        QVERIFY(m_zuvor.commit());
        // No row expects -1, so the comparison below fails if the step did not get to run.
        int shownCount = -1;
        QString shownUnit;
        QCOMPARE(run(m_food->id(),
                     [&](ZQDBudgetEditQt* d) {
                         shownCount = count_box(d)->value();
                         shownUnit = unit_combo(d)->currentText();
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(shownCount, count);
        QCOMPARE(shownUnit, unit);
    }

    // The interval and the rest as saved by Ok.
    void interval_saved_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("stored");
        // The way back from widgets to number: 3 days give 3 * 10 + 1 = 31. With a count of 0 the
        // unit is dropped and plain 0 is stored.
        QTest::newRow("0 weeks") << 0 << "Weeks" << 0;
        QTest::newRow("3 days") << 3 << "Days" << 31;
        QTest::newRow("2 months") << 2 << "Months" << 23;
    }
    void interval_saved()
    {
        QFETCH(int, count);
        QFETCH(QString, unit);
        QFETCH(int, stored);
        QCOMPARE(run(m_food->id(),
                     [&](ZQDBudgetEditQt* d) {
                         count_box(d)->setValue(count);
                         unit_combo(d)->setCurrentIndex(unit_combo(d)->findText(unit));
                         retype(line(d, "nameField"), "Groceries");
                         retype(line(d, "limitField"), "250");
                         retype(line(d, "startField"), "1-Mar-2026");
                         QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        // Comparing the whole vector also proves that the dialog reported its closing once, not
        // twice.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        // m_food was fetched before the dialog opened, so these checks hold only if the save
        // changed that same object.
        QCOMPARE(m_food->interval(), stored);
        QCOMPARE(m_food->name(), std::string("Groceries"));
        QCOMPARE(m_food->limit(), 250.0);
        QVERIFY(m_food->start() == date_from_text("1-Mar-2026"));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Budget"));
    }

    // A new budget's Ok saves it as an edit; one undo takes it away again.
    void ok_on_a_new_budget_commits_the_edit()
    {
        int id = -1;
        QCOMPARE(run(-1,
                     [&](ZQDBudgetEditQt* d) {
                         // The new budget has its id while the dialog is still open, and it must
                         // be read here: the -1 given to run only asked for a new one.
                         id = d->object_id();
                         retype(line(d, "nameField"), "Holidays");
                         QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QVERIFY(m_zuvor.live(id));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Budget"));
        // If creating and editing were two undo steps, a single undo would leave the new budget
        // live and the last check would fail.
        QCOMPARE(db()->undo(), ZQErrC_ok);
        QVERIFY(!m_zuvor.live(id));
    }

    // A new budget opens with an empty start; a picked date is written at
    // once, and a later Cancel still leaves no budget behind.
    void new_budget_picks_a_start_then_cancels()
    {
        const int before = live_budgets();
        // Starts as a text that is not expected, so an empty result must come from the field
        // itself.
        QString startShown = "x";
        bool written = false;
        QCOMPARE(run(-1,
                     [&](ZQDBudgetEditQt* d) {
                         startShown = line(d, "startField")->text();
                         retype(line(d, "nameField"), "Holidays");
                         // The picker is a second modal dialog on top of the editor, so its answer
                         // is armed before the click that opens it.
                         zq_when_modal_shown<ZQDateTimeSelectQt>([](ZQDateTimeSelectQt* picker) {
                             QTest::mouseClick(zq_picker_button(picker, "Ok"), Qt::LeftButton);
                         });
                         QTest::mouseClick(line(d, "startField")->icon_button(), Qt::LeftButton);
                         // The picker shows its date in the field before the dialog
                         // saves it: wait for the stored budget, not for the text.
                         written = wait_for([&] {
                             // Looked up again by id on each poll, as the budget may not be found
                             // yet. A start at the end of time means no start, so is_valid() alone
                             // would not prove that a date was stored. The name is checked as
                             // well, because picking a date also writes what was typed before.
                             const ZQDBudget* b = db()->finance_mgr().find_budget(d->object_id());
                             return b && b->start().is_valid() && !b->start().is_end_of_time() &&
                                    b->name() == "Holidays";
                         });
                         QVERIFY(!line(d, "startField")->text().isEmpty());
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(startShown, QString());
        QVERIFY(written);
        // Compared with the count from before the dialog: the budget was already stored when the
        // date was picked, so cancelling has to take it back.
        QCOMPARE(live_budgets(), before);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // A start that is no date is refused and keeps the dialog; an empty one
    // means no start.
    void start_text_data()
    {
        // "refused" decides both how the step has to close the dialog and which set of checks
        // applies.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no date") << "*" << true;
        QTest::newRow("empty") << "" << false;
    }
    void start_text()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        // A real start beforehand keeps the outcomes apart: a refusal leaves 1-Feb-2026, an empty
        // text replaces it with the end of time.
        m_food->set_start(date_from_text("1-Feb-2026"));
        QVERIFY(m_zuvor.commit());
        BoxSeen seen;
        QCOMPARE(run(m_food->id(),
                     [&](ZQDBudgetEditQt* d) {
                         retype(line(d, "startField"), typed);
                         answer_box(seen);
                         QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
                         // After a refusal the dialog is still open and must be closed here, or
                         // run would wait on. In the other row Ok has closed it already, so d is
                         // left alone.
                         if (refused) {
                             QVERIFY(d->isVisible());
                             QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                         }
                     }),
                 ZQErrC_ok);
        // The box is armed in both rows; a count of 0 shows that an empty start was taken without
        // a message.
        QCOMPARE(seen.shown, refused ? 1 : 0);
        if (refused) {
            QCOMPARE(seen.title, QString("Edit Budget"));
            QVERIFY(m_food->start() == date_from_text("1-Feb-2026"));
            QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        } else {
            QVERIFY(m_food->start().is_end_of_time());
            QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        }
    }

    // A budget closes when all its sides are Locked, whatever their total.
    void close_when_all_locked_data()
    {
        // The state of the transaction's budget side: 20 is Locked and 10 is Cleared.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("locked, not zero") << 20 << true;
        QTest::newRow("cleared") << 10 << false;
    }
    void close_when_all_locked()
    {
        QFETCH(int, state);
        QFETCH(bool, enabled);
        // An expense of 42 leaves the budget with a total other than zero, so a close button that
        // waited for a zero total would fail the first row.
        ZQDTransaction* t = m_zuvor.transaction('E', "Food", 42, screen_test_at(9), m_bank->id(), m_food->id());
        QVERIFY(t);
        // The id picks the side of the transaction: only the budget side gets the state, and the
        // Bank side stays as it was.
        t->set_side_state(m_food->id(), state, true);
        QVERIFY(m_zuvor.commit());
        // Both flags start as the opposite of what is expected, so a step that does not run cannot
        // pass.
        bool shownEnabled = !enabled;
        bool deleteEnabled = true;
        QCOMPARE(run(m_food->id(),
                     [&](ZQDBudgetEditQt* d) {
                         shownEnabled = named(d, "closeButton")->isEnabled();
                         deleteEnabled = named(d, "deleteButton")->isEnabled();
                         // A disabled button ignores the click. The Cleared row therefore still
                         // has the dialog open and needs "Throw away", while in the Locked row
                         // closing the budget may already have closed the dialog.
                         QTest::mouseClick(named(d, "closeButton"), Qt::LeftButton);
                         if (d->isVisible())
                             QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(shownEnabled, enabled);
        // Holds for both rows: a budget used by a transaction cannot be deleted, whatever its
        // state.
        QVERIFY(!deleteEnabled);
        QCOMPARE(m_food->is_closed(), enabled);
    }

    // Yes deletes an unused budget under "Delete a budget."
    void delete_unused()
    {
        BoxSeen seen;
        // Kept as a number, so that live() can be asked afterwards without reading m_food, whose
        // budget is gone by then.
        const int id = m_food->id();
        QCOMPARE(run(id,
                     [&](ZQDBudgetEditQt* d) {
                         // Armed before the click, since the question is what the click brings up.
                         answer_box(seen, "Yes");
                         QTest::mouseClick(named(d, "deleteButton"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(seen.title, QString("Delete Budget"));
        QCOMPARE(seen.text, QString("Are you sure you want to delete Food?"));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okDelete});
        QVERIFY(!m_zuvor.live(id));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Delete a budget."));
    }

    void pictures()
    {
        // 13 is a count of 1 with unit digit 3, so the picture shows 1 and Months.
        m_food->set_interval(13);
        m_food->set_start(date_from_text("1-Mar-2026"));
        m_food->set_limit(400);
        QVERIFY(m_zuvor.commit());
        QCOMPARE(run(m_food->id(),
                     [&](ZQDBudgetEditQt* d) {
                         // Lets pending layout and paint events run, so the saved picture shows
                         // the filled dialog.
                         QApplication::processEvents();
                         QVERIFY(zq_save_screen(d, screen_name("ZQDBudgetEditQt")));
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
    }
    void pictures_at_scale_125()
    {
        // The rerun carries this variable in its environment. Without the skip it would start a
        // further run of itself.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        // The test is named by a string, so renaming pictures() means changing it here too.
        QCOMPARE(run_at_scale_125("pictures"), 0);
    }
};

// Supplies main, which creates the application and runs the private slots in the order declared.
// The class sits in a .cpp file, so its own .moc has to be included below it.
QTEST_MAIN(TestDBudgetEdit)
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
#include "tst_dbudgeteditqt.moc"

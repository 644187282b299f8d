/*
 * Checks the dialog that changes one property of several transactions at once. A test builds its
 * transactions, mostly with three(), commits them and calls run with a step that picks a property,
 * fills the To row and saves through confirm, which arms the answer to the question box before
 * pressing the button. What most cases turn on is reach: the states of a transaction's sides
 * decide which properties are offered, how many transactions the question counts and which of them
 * change. Results are read from the same transaction pointers once run is back.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateText.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"

#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// Picks the property by its visible text. The From and To rows are hidden until one is picked, so
// a step calls this before it fills them.
void choose(QWidget* d, const QString& entry)
{
    ZQComboBoxQt* box = combo(d, "changeCombo");
    box->setCurrentIndex(box->findText(entry));
}

} // namespace

class TestDFinBulkEdit : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;
    EditorClosings& m_closings = m_run.closings;
    // Null until init, which fetches all four again for each test and each data row.
    ZQDAccount* m_bank = nullptr;
    ZQDAccount* m_cash = nullptr;
    ZQDBudget* m_food = nullptr;
    ZQDBudget* m_pay = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    static ZQIdList ids_of(const std::vector<ZQDTransaction*>& list)
    {
        ZQIdList ids;
        // Only the first part of a ZQId names the transaction; the other two are left at -1. The
        // order of the list is kept.
        for (const ZQDTransaction* t : list)
            ids.add(ZQId(t->id(), -1, -1));
        return ids;
    }
    // As the result stays ZQErrC_ok after a cancel, it only covers the opening. Tests that care
    // how the dialog closed look at m_closings.
    [[nodiscard]] int run(const std::vector<ZQDTransaction*>& list, std::function<void(ZQDFinBulkEditQt*)> step)
    {
        when_modal<ZQDFinBulkEditQt>(step);
        return ZQDFinBulkEditQt::open_dialog(db(), ids_of(list), ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    // Three expenses from Bank and Food of 12.5 at 9:00, the last with its
    // budget side in the state given.
    std::vector<ZQDTransaction*> three(int lastState = 0, const char* summary = "Lunch")
    {
        std::vector<ZQDTransaction*> list;
        for (int i = 0; i < 3; ++i)
            list.push_back(
                m_zuvor.transaction('E', summary, 12.5, screen_test_at(9), m_bank->id(), m_food->id(), "Cafe"));
        // The default 0 leaves the last transaction like the others. Otherwise only its budget
        // side changes and its Bank side stays open, which lets the tests tell a limit on the
        // whole transaction from a limit on one side.
        if (lastState)
            list.back()->set_side_state(m_food->id(), lastState, true);
        return list;
    }
    // Answers the question with Ok and keeps its text.
    void confirm(BoxSeen& seen, ZQDFinBulkEditQt* d, const QString& answer = "Ok")
    {
        answer_box(seen, answer);
        QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dfinbulkeditqt")); }
    void init()
    {
        QVERIFY(m_run.begin());
        m_bank = m_run.bank;
        m_cash = m_run.cash;
        m_food = m_run.food;
        m_pay = m_run.pay;
    }
    // Also runs after a failed row, so trouble at the end of a session is reported with the row it
    // belongs to.
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // No id opens nothing; one opens the entry editor instead.
    void too_few_to_bulk_change()
    {
        bool bulkShown = false;
        // Stays armed through the test. If the bulk dialog did come up, it would be noted and
        // closed, so the test would fail instead of hanging.
        when_modal<ZQDFinBulkEditQt>([&](ZQDFinBulkEditQt* d) {
            bulkShown = true;
            d->close();
        });
        QCOMPARE(ZQDFinBulkEditQt::open_dialog(db(), ZQIdList(), ZQSlotQt(), nullptr), ZQErrC_ok);
        // Gives a dialog that is opened through the event loop the chance to appear before the
        // test moves on.
        QCoreApplication::processEvents();
        QVERIFY(m_closings.results.empty());
        std::vector<ZQDTransaction*> one = three();
        // Shortens only the list of pointers. The other two transactions are still stored, so the
        // entry editor opens because one id was passed, not because one transaction exists.
        one.resize(1);
        QVERIFY(m_zuvor.commit());
        QString editorTitle;
        when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* e) {
            editorTitle = e->windowTitle();
            e->close();
        });
        QCOMPARE(run(one, [&](ZQDFinBulkEditQt* d) { d->close(); }), ZQErrC_ok);
        QCOMPARE(editorTitle, QString("Transaction"));
        QVERIFY(!bulkShown);
        // The entry editor reports through the slot given to the bulk dialog, and closing it
        // unchanged counts as a cancel.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // The entries on offer follow the states.
    void offered_entries_data()
    {
        QTest::addColumn<int>("lastState");
        QTest::addColumn<bool>("allLocked");
        QTest::addColumn<QStringList>("entries");
        // The three are expenses, so "To Account" is not on offer; the incomes in refused_values()
        // do get it.
        const QStringList all{"<Please Select>", "Description", "Organisation", "Date", "Amount", "Account",
                              "From Account", "Budget", "From Budget"};
        QTest::newRow("all open") << 0 << false << all;
        QTest::newRow("one cleared side") << 10 << false << all;
        // With every side Locked only the texts are left, as they belong to no side. One Cleared
        // side, as in the row above, takes nothing away.
        QTest::newRow("all locked") << 20 << true << QStringList{"<Please Select>", "Description", "Organisation"};
    }
    void offered_entries()
    {
        QFETCH(int, lastState);
        QFETCH(bool, allLocked);
        QFETCH(QStringList, entries);
        std::vector<ZQDTransaction*> list = three(lastState);
        // three(20) locks a single budget side. The short list needs both sides of all three
        // transactions locked.
        if (allLocked)
            for (ZQDTransaction* t : list) {
                t->set_side_state(m_bank->id(), 20, true);
                t->set_side_state(m_food->id(), 20, true);
            }
        QVERIFY(m_zuvor.commit());
        QStringList offered;
        // Starts as true, so the check below fails if the step did not run.
        bool warning = true;
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         offered = combo_texts(combo(d, "changeCombo"));
                         // No property is picked yet, so there must be no warning and neither row
                         // label.
                         warning = shown(d, "warningText") || shown(d, "fromLabel") || shown(d, "toLabel");
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(offered, entries);
        QVERIFY(!warning);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // One cleared side of three: Date reaches two, says so, asks for two and
    // changes the two open ones.
    void date_reaches_the_open_ones()
    {
        // The third transaction has a Cleared budget side and an open Bank side. That one side is
        // enough to keep its date from changing, which leaves 2 of 3.
        std::vector<ZQDTransaction*> list = three(10);
        QVERIFY(m_zuvor.commit());
        QString warning, from;
        BoxSeen seen;
        const ZQDate newDate = date_from_text("5-Mar-2026 8:00");
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, "Date");
                         // Text in a hidden label must not pass for a warning, so it is read only
                         // when the label is shown.
                         warning = shown(d, "warningText") ? d->findChild<QLabel*>("warningText")->text() : QString();
                         from = shown(d, "fromField") ? line(d, "fromField")->text() : QString();
                         retype(line(d, "toField"), "5-Mar-2026 8:00");
                         confirm(seen, d);
                     }),
                 ZQErrC_ok);
        QCOMPARE(warning, QString("Only 2 out of 3 will be changed (the rest are locked)."));
        // The From row still shows 9:00, which all three share, including the one that will not
        // change.
        QCOMPARE(from.toStdString(), screen_test_at(9).format("%C"));
        QCOMPARE(seen.title, QString("Bulk Change"));
        QCOMPARE(seen.text.toStdString(),
                 "Are you sure you want to change date to \"" + newDate.format("%D %T") + "\" for 2 transactions?");
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QVERIFY(list[0]->time_slot() == ZQDateSlot(newDate));
        QVERIFY(list[1]->time_slot() == ZQDateSlot(newDate));
        // The transaction that was out of reach keeps its old time although its id was passed in.
        QVERIFY(list[2]->time_slot() == ZQDateSlot(screen_test_at(9)));
    }

    // All Locked: the description still changes on every transaction.
    void description_reaches_the_locked()
    {
        std::vector<ZQDTransaction*> list = three(20);
        for (ZQDTransaction* t : list) {
            t->set_side_state(m_bank->id(), 20, true);
            t->set_side_state(m_food->id(), 20, true);
        }
        QVERIFY(m_zuvor.commit());
        BoxSeen seen;
        QString from;
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, "Description");
                         from = shown(d, "fromField") ? line(d, "fromField")->text() : QString();
                         retype(line(d, "toField"), "Lunch out");
                         confirm(seen, d);
                     }),
                 ZQErrC_ok);
        QCOMPARE(from, QString("Lunch"));
        // Counts all 3 with every side Locked, where a single Cleared side already brought the
        // date down to 2.
        QCOMPARE(seen.text, QString("Are you sure you want to change description to \"Lunch out\" for 3 transactions?"));
        for (const ZQDTransaction* t : list)
            QCOMPARE(t->summary(), std::string("Lunch out"));
    }

    // What they share shows in the From row: a summary, an amount above 0.
    void from_row_data()
    {
        // "amount" is given to the transactions in each row, but it decides the outcome only in
        // the "Amount" rows.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("alike");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("shownFrom");
        QTest::newRow("same summary") << "Description" << true << 12.5 << true;
        QTest::newRow("other summaries") << "Description" << false << 12.5 << false;
        QTest::newRow("amount 12.5") << "Amount" << true << 12.5 << true;
        QTest::newRow("amounts differ") << "Amount" << false << 12.5 << false;
        // All three amounts are equal here and in the next row, yet nothing is shown: being alike
        // is not enough, the amount must also be above 0.
        QTest::newRow("amount 0") << "Amount" << true << 0.0 << false;
        QTest::newRow("negative amount") << "Amount" << true << -3.0 << false;
    }
    void from_row()
    {
        QFETCH(QString, entry);
        QFETCH(bool, alike);
        QFETCH(double, amount);
        QFETCH(bool, shownFrom);
        std::vector<ZQDTransaction*> list = three();
        for (ZQDTransaction* t : list)
            t->set_amount(amount);
        // Changes summary and amount together, so one flag serves both properties. With 12.5 the
        // amounts become 12.5, 13.5 and 12.5.
        if (!alike) {
            list[1]->set_summary("Dinner");
            list[1]->set_amount(amount + 1);
        }
        QVERIFY(m_zuvor.commit());
        bool fromShown = !shownFrom;
        QString text;
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, entry);
                         fromShown = shown(d, "fromField");
                         // Read even when the field is hidden, but compared only in the rows that
                         // expect it to be shown.
                         text = line(d, "fromField")->text();
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(fromShown, shownFrom);
        // The expected amount goes through finance_money, so the check follows the money format in
        // use instead of a fixed text.
        if (shownFrom)
            QCOMPARE(text.toStdString(), entry == "Amount" ? finance_money(12.5) : std::string("Lunch"));
    }

    // "Account" counts every transaction on the old account, but changes
    // only its open sides.
    void account_counts_all_changes_open()
    {
        std::vector<ZQDTransaction*> list = three();
        // Locks the Bank side and leaves the budget side open, as the account change looks at the
        // Bank side alone.
        list[2]->set_side_state(m_bank->id(), 20, true);
        QVERIFY(m_zuvor.commit());
        BoxSeen seen;
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, "Account");
                         // The From combo offers only accounts the transactions use. All three are
                         // on Bank, so Cash is missing here although it can be picked as the
                         // target.
                         QCOMPARE(combo_texts(combo(d, "fromCombo")), QStringList{"Bank"});
                         combo(d, "toCombo")->setCurrentIndex(combo(d, "toCombo")->findText("Cash"));
                         confirm(seen, d);
                     }),
                 ZQErrC_ok);
        QCOMPARE(seen.text,
                 QString("Are you sure you want to change account from \"Bank\" to \"Cash\" for 3 transactions?"));
        QCOMPARE(list[0]->from_account(), m_cash->id());
        QCOMPARE(list[1]->from_account(), m_cash->id());
        QCOMPARE(list[2]->from_account(), m_bank->id());
        // An expense keeps having no to-account.
        QCOMPARE(list[0]->to_account(), -1);
    }

    // The question for each entry, and what Ok then changes.
    void questions_data()
    {
        // With three(10) only the third budget side is Cleared, which explains the counts.
        // Organisation and "From Account" do not touch that side and reach 3. Amount and "From
        // Budget" need it open and reach 2. "Budget" replaces Food wherever it is used, so it asks
        // about 3 but still changes only 2.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("question");
        QTest::newRow("organisation") << "Organisation" << "Deli" << ""
                                      << "Are you sure you want to change organisation to \"Deli\" for 3 transactions?";
        QTest::newRow("amount") << "Amount" << "20" << ""
                                << QString("Are you sure you want to change amount to \"%1\" for 2 transactions?")
                                       .arg(QString::fromStdString(finance_money(20)));
        QTest::newRow("from account") << "From Account" << "" << "Cash"
                                      << "Are you sure you want to change From Account to \"Cash\" for 3 transactions?";
        QTest::newRow("budget") << "Budget" << "" << "Pay"
                                << "Are you sure you want to change budget from \"Food\" to \"Pay\" for 3 transactions?";
        QTest::newRow("from budget") << "From Budget" << "" << "Pay"
                                     << "Are you sure you want to change From Budget to \"Pay\" for 2 transactions?";
    }
    void questions()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        QFETCH(QString, question);
        std::vector<ZQDTransaction*> list = three(10);
        QVERIFY(m_zuvor.commit());
        BoxSeen seen;
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, entry);
                         // A row fills either the To field or the To combo; the empty column tells
                         // which one to leave alone.
                         if (!typed.isEmpty())
                             retype(line(d, "toField"), typed);
                         if (!picked.isEmpty())
                             combo(d, "toCombo")->setCurrentIndex(combo(d, "toCombo")->findText(picked));
                         // A redisplay (the opening's own, a change elsewhere) keeps what was typed and picked.
                         QCOMPARE(d->update_display(true), ZQErrC_ok);
                         // Cancel to the question changes nothing and keeps the dialog.
                         confirm(seen, d, "Cancel");
                         // The first box must be done with before the next answer is armed, so
                         // that "Cancel" and "Ok" each meet their own box.
                         QVERIFY(zq_box_answered(d));
                         // "Cafe" is what three() stored. In the organisation row this proves that
                         // Cancel to the question wrote nothing.
                         QCOMPARE(list[0]->organisation(), std::string("Cafe"));
                         confirm(seen, d);
                     }),
                 ZQErrC_ok);
        // Both confirms share seen: one box for Cancel and one for Ok.
        QCOMPARE(seen.shown, 2);
        QCOMPARE(seen.text, question);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        if (entry == "Organisation")
            QCOMPARE(list[2]->organisation(), std::string("Deli"));
        if (entry == "Amount") {
            // The first is open and takes 20; the third, with its Cleared side, keeps 12.5.
            QCOMPARE(list[0]->amount(), 20.0);
            QCOMPARE(list[2]->amount(), 12.5);
        }
        // The third changes as well, since its Bank side is open and the Cleared budget side does
        // not matter here.
        if (entry == "From Account")
            QCOMPARE(list[2]->from_account(), m_cash->id());
        // Covers "Budget" and "From Budget". The third keeps Food in both, even though the
        // question for "Budget" spoke of 3 transactions.
        if (entry.endsWith("Budget")) {
            QCOMPARE(list[0]->from_budget(), m_pay->id());
            QCOMPARE(list[2]->from_budget(), m_food->id());
        }
    }

    // Values that would lose data are refused before the question; an amount
    // reads in the locale's notation.
    void refused_values_data()
    {
        // An empty refusal marks a value that is accepted; only then does the amount column count.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("amount");
        QTest::newRow("no date") << "en_GB" << "Date" << "*" << "You will need to fill in the transaction date." << 0.0;
        QTest::newRow("no number") << "en_GB" << "Amount" << "lots" << "You will need to fill in the transaction amount."
                                   << 0.0;
        // German notation groups with a dot and has a decimal comma, so 1.234,56 must be read as
        // 1234.56.
        QTest::newRow("decimal comma") << "de_DE" << "Amount" << "1.234,56" << "" << 1234.56;
        QTest::newRow("blank side") << "en_GB" << "To Account" << "" << "You will need to select account/budget." << 0.0;
    }
    void refused_values()
    {
        QFETCH(QString, locale);
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, amount);
        // Set before the dialog opens and kept until the function returns, so typing and reading
        // both happen under the row's locale.
        LocaleScope scope(locale);
        // Two incomes, the first without an account: the side combo then
        // starts on its blank entry.
        std::vector<ZQDTransaction*> list;
        // For an income the account passed is the to-account, unlike the expenses of three(),
        // where it is the from-account. The first gets -1, none, and the second gets Cash.
        for (int i = 0; i < 2; ++i)
            list.push_back(m_zuvor.transaction('I', "Wage", 100, screen_test_at(9), i == 0 ? -1 : m_cash->id(),
                                               m_food->id()));
        QVERIFY(m_zuvor.commit());
        BoxSeen seen;
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, entry);
                         if (!typed.isEmpty())
                             retype(line(d, "toField"), typed);
                         confirm(seen, d, refusal.isEmpty() ? "Ok" : QString());
                         // A refused value leaves the dialog open, so the step has to throw it
                         // away; an accepted one has closed it through the question's Ok.
                         if (!refusal.isEmpty()) {
                             QVERIFY(d->isVisible());
                             QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                         }
                     }),
                 ZQErrC_ok);
        // One box in every row: either the refusal or the question, so a refused value does not go
        // on to be asked about.
        QCOMPARE(seen.shown, 1);
        if (!refusal.isEmpty()) {
            QCOMPARE(seen.text, refusal);
            // Checks amount, date and account in each refused row, whichever property was tried.
            QCOMPARE(list[0]->amount(), 100.0);
            QVERIFY(list[0]->time_slot() == ZQDateSlot(screen_test_at(9)));
            QCOMPARE(list[1]->to_account(), m_cash->id());
            return;
        }
        // Reached only by the accepted row. For the refused ones the column holds a filler of 0.
        QCOMPARE(list[0]->amount(), amount);
        QCOMPARE(list[1]->amount(), amount);
    }

    void pictures()
    {
        // The Cleared side limits the amount change to 2 of 3, so the picture is of a list that is
        // only partly within reach.
        std::vector<ZQDTransaction*> list = three(10);
        QVERIFY(m_zuvor.commit());
        QCOMPARE(run(list,
                     [&](ZQDFinBulkEditQt* d) {
                         choose(d, "Amount");
                         retype(line(d, "toField"), "14.00");
                         // Pending layout and paint events have to run first, or the picture could
                         // miss the rows that picking "Amount" brought up.
                         QApplication::processEvents();
                         QVERIFY(zq_save_screen(d, screen_name("ZQDFinBulkEditQt")));
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
    }
    void pictures_at_scale_125()
    {
        // Stops the scaled rerun, which has the variable set, from starting yet another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("pictures"), 0);
    }
};

// The moc output included below is needed because the Q_OBJECT class is defined in this .cpp file
// and not in a header.
QTEST_MAIN(TestDFinBulkEdit)
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
#include "tst_dfinbulkeditqt.moc"

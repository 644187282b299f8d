/*
 * Drives the account edit dialog the way a user does and checks what it shows, what it saves and
 * how it reports its closing. Every test function and data row starts from a new data file, in
 * which init() gives the Bank account a limit and a warning and commits them. run() queues a step
 * for the coming dialog and then opens it; the step reads the fields into locals and closes the
 * dialog by one of its buttons. The comparisons follow after run() has returned, on those locals,
 * the account itself, the undo label and the closing codes gathered in m_closings.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibZuvor/qt/finance/ZQDAccountEditQt.h"
#include "tests/support/ZQLocaleScope.h"

#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// A QIcon does not tell which file it was made from, so the path is read from the button's dynamic
// property. A missing property gives an empty string, which matches neither icon.
QString icon_of(QWidget* d) { return named(d, "closeButton")->property("iconPath").toString(); }

} // namespace

class TestDAccountEdit : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Bound to a member of m_run, so m_run has to stay declared above: members are initialised in
    // the order of their declaration.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;
    EditorClosings& m_closings = m_run.closings;
    // Borrowed from the zuvor and set again by init(), since begin() opens another file each time.
    // After an undo the account is looked up by its id instead of through this pointer.
    ZQDAccount* m_bank = nullptr;
    ZQDBudget* m_food = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // The text is what Qt's SLOT() macro makes of closed(int): the digit 1 followed by the
    // signature.
    ZQSlotQt slot() { return ZQSlotQt(&m_closings, "1closed(int)"); }
    // Runs the step on the dialog once it is up; the step must close it.
    [[nodiscard]] int run(int id, std::function<void(ZQDAccountEditQt*)> step, bool creating = false)
    {
        // Typing before the opening fill would be written over.
        when_modal<ZQDAccountEditQt>([step](ZQDAccountEditQt* d) {
            // A failed check returns from this lambda only, not from the test function, so the
            // comparisons after run() are still made.
            QVERIFY(zq_dialog_settled(d));
            step(d);
        });
        // A negative id stands for "make a new account"; the creating argument plays no part then,
        // and the step learns the new id from object_id(). The call comes back when the dialog has
        // closed, which is why the step is queued before it.
        if (id < 0)
            return ZQDAccountEditQt::create_account(db(), slot(), nullptr);
        return ZQDAccountEditQt::open_dialog(db(), id, creating, slot(), nullptr);
    }
    // A transaction on the bank account whose account side has the state.
    ZQDTransaction* on_bank(char type, double amount, int state)
    {
        // The type has to be 'E' or 'I', which take an account first and a budget second. With 'A'
        // the food budget's id would be set as an account, and with 'B' the bank's id as a budget.
        ZQDTransaction* t = m_zuvor.transaction(type, "Pay", amount, screen_test_at(9), m_bank->id(), m_food->id());
        if (t)
            t->set_side_state(m_bank->id(), state, true);
        // Null when the transaction could not be made, so callers put the call itself into a
        // QVERIFY.
        return t;
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_daccounteditqt")); }
    void init()
    {
        QVERIFY(m_run.begin());
        m_bank = m_run.bank;
        m_food = m_run.food;
        // The tests read this -100 back: formatted in the limit field, and unchanged after a
        // cancel.
        m_bank->set_limit(-100);
        m_bank->set_warning(50);
        // begin() committed before the limit and the warning were set. Without a second commit
        // both would still be pending when a dialog opens and would mix with its own edit.
        QVERIFY(m_zuvor.commit());
    }
    // end() returns how many errors were shown, so an unexpected error report fails a test whose
    // own checks all passed.
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // The fields show the account; Delete only while no transaction uses it.
    void fields_and_delete_data()
    {
        QTest::addColumn<bool>("used");
        QTest::newRow("unused") << false;
        QTest::newRow("used") << true;
    }
    void fields_and_delete()
    {
        QFETCH(bool, used);
        if (used)
            QVERIFY(on_bank('I', 5, 0) && m_zuvor.commit());
        // Starts at the wrong answer, so that a step that never ran fails the comparison below
        // instead of passing by luck.
        bool deleteEnabled = !used;
        QString name, limit, title;
        QCOMPARE(run(m_bank->id(),
                     [&](ZQDAccountEditQt* d) {
                         title = d->windowTitle();
                         name = line(d, "nameField")->text();
                         limit = line(d, "limitField")->text();
                         deleteEnabled = named(d, "deleteButton")->isEnabled();
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(title, QString("Edit Account"));
        QCOMPARE(name, QString("Bank"));
        // The expected text comes from the same locale object as the rest of the program, so the
        // test does not depend on how the machine writes -100.
        QCOMPARE(limit.toStdString(), ZQLocale::instance()->format_money(-100, std::string(), std::string()));
        QCOMPARE(deleteEnabled, !used);
        // The cancel arrives through the slot only: run() returned ZQErrC_ok above, because the
        // opening itself went well.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // The close button: Unlock on a closed account, Locked on an open one,
    // enabled there only when every side is Locked and the balance is 0.
    void close_button_data()
    {
        QTest::addColumn<bool>("closed");
        // The state of the expense's account side; -1 makes no transaction at all. The balance is
        // what remains once the income and the expense of 10 have cancelled out.
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("enabled");
        const QString locked = ZQDFinObjectEditQt::LockedIcon, unlock = ZQDFinObjectEditQt::UnlockIcon;
        // Reopening has no condition on the balance: 5.0 is left over here and the button is
        // enabled all the same.
        QTest::newRow("closed") << true << 20 << 5.0 << unlock << true;
        QTest::newRow("all locked, zero") << false << 20 << 0.0 << locked << true;
        // A remainder of 0.000001 counts as zero while the 0.01 of the next row does not, so the
        // tolerance lies somewhere between the two.
        QTest::newRow("all locked, 0.000001") << false << 20 << 0.000001 << locked << true;
        QTest::newRow("all locked, 0.01") << false << 20 << 0.01 << locked << false;
        QTest::newRow("one cleared") << false << 10 << 0.0 << locked << false;
        QTest::newRow("no transaction") << false << -1 << 0.0 << locked << true;
    }
    void close_button()
    {
        QFETCH(bool, closed);
        QFETCH(int, state);
        QFETCH(double, balance);
        QFETCH(QString, icon);
        QFETCH(bool, enabled);
        if (state >= 0) {
            // In 10 and out again, and what is left over.
            QVERIFY(on_bank('I', 10, 20) && on_bank('E', 10, state));
            // Traced for "all locked, 0.01": 10 in, 10 out and 0.01 in leave 0.01, all of it
            // Locked, so only the balance can keep the button disabled. With a balance of 0 no
            // third transaction is made.
            if (balance != 0.0)
                QVERIFY(on_bank('I', balance, 20));
        }
        m_bank->set_closed(closed);
        QVERIFY(m_zuvor.commit());
        QString shownIcon;
        // The opposite of the expected value, so the step must really have read the button.
        bool shownEnabled = !enabled;
        QCOMPARE(run(m_bank->id(),
                     [&](ZQDAccountEditQt* d) {
                         shownIcon = icon_of(d);
                         shownEnabled = named(d, "closeButton")->isEnabled();
                         // The tool tip says the same on a closed and on an open account; it is
                         // the icon that tells Unlock from Locked.
                         QCOMPARE(named(d, "closeButton")->toolTip(), QString("Close this account."));
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(shownEnabled, enabled);
    }

    // Closing (or reopening) saves what was typed with it in one "Edit Account".
    void close_saves_the_typing_data()
    {
        QTest::addColumn<bool>("closedBefore");
        QTest::newRow("close") << false;
        QTest::newRow("reopen") << true;
    }
    void close_saves_the_typing()
    {
        QFETCH(bool, closedBefore);
        m_bank->set_closed(closedBefore);
        QVERIFY(m_zuvor.commit());
        QCOMPARE(run(m_bank->id(),
                     [&](ZQDAccountEditQt* d) {
                         retype(line(d, "nameField"), "Savings");
                         // No Ok is clicked: the close button saves the typed name, switches the
                         // closed flag and closes the dialog by itself.
                         QTest::mouseClick(named(d, "closeButton"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        // One entry, and not the cancel code: the button ends the dialog as an Ok would.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(m_bank->name(), std::string("Savings"));
        QCOMPARE(m_bank->is_closed(), !closedBefore);
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Account"));
        // One undo takes both back.
        const int id = m_bank->id();
        QCOMPARE(db()->undo(), ZQErrC_ok);
        // Found again by its id, because the undo may have put another object in the place of the
        // one m_bank points to.
        const ZQDAccount* back = db()->finance_mgr().find_account(id);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Bank"));
        QCOMPARE(back->is_closed(), closedBefore);
    }

    // A new account's Ok saves it as an edit; one undo takes it away again.
    void ok_on_a_new_account_commits_the_edit()
    {
        int id = -1;
        QCOMPARE(run(-1,
                     [&](ZQDAccountEditQt* d) {
                         // The account exists, with an id, while the dialog is still open; Ok does
                         // not create it but keeps it.
                         id = d->object_id();
                         retype(line(d, "nameField"), "Savings");
                         QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QVERIFY(m_zuvor.live(id));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Account"));
        QCOMPARE(db()->undo(), ZQErrC_ok);
        // The creation and the typed name go together: a single undo leaves no live account
        // behind, not one with an empty name.
        QVERIFY(!m_zuvor.live(id));
    }

    // Ok saves name, limit and warning as typed in the locale's notation.
    void ok_saves()
    {
        // Has to stay in scope over the whole of run(), as the fields are filled, typed into and
        // read back in this locale.
        LocaleScope scope("de_DE");
        QCOMPARE(run(m_bank->id(),
                     [&](ZQDAccountEditQt* d) {
                         retype(line(d, "nameField"), "Giro");
                         // In German notation the dot groups thousands and the comma starts the
                         // decimals, so "-1.500,50" must arrive as -1500.5.
                         retype(line(d, "limitField"), "-1.500,50");
                         retype(line(d, "warningField"), "200");
                         QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(m_bank->name(), std::string("Giro"));
        QCOMPARE(m_bank->limit(), -1500.5);
        QCOMPARE(m_bank->warning(), 200.0);
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Account"));
    }

    // Cancel of a created account leaves none; of an existing one, the old values.
    void cancel_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << true;
        QTest::newRow("existing") << false;
    }
    void cancel()
    {
        QFETCH(bool, created);
        const int before = db()->finance_mgr().account_count();
        int id = -1;
        QCOMPARE(run(created ? -1 : m_bank->id(),
                     [&](ZQDAccountEditQt* d) {
                         id = d->object_id();
                         retype(line(d, "nameField"), "Typed");
                         retype(line(d, "limitField"), "7");
                         QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                     }),
                 ZQErrC_ok);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(m_zuvor.live(id), !created);
        if (!created) {
            QCOMPARE(m_bank->name(), std::string("Bank"));
            QCOMPARE(m_bank->limit(), -100.0);
        }
        // account_count() may still include an account that was deleted but keeps its place until
        // the next save, so the live ones are counted. With Bank and Cash the answer is 2 in both
        // rows, whatever the raw count says.
        int live = 0;
        for (int i = 0; i < db()->finance_mgr().account_count(); ++i)
            live += m_zuvor.live(db()->finance_mgr().account_at(i)->id()) ? 1 : 0;
        QCOMPARE(live, before);
    }

    // No keeps the dialog and what was typed; Yes deletes, once, also an
    // account made for the dialog (whose cancel already removes it).
    void delete_question_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("answer");
        QTest::newRow("no") << false << "No";
        QTest::newRow("yes") << false << "Yes";
        QTest::newRow("yes, created") << true << "Yes";
    }
    void delete_question()
    {
        QFETCH(bool, created);
        QFETCH(QString, answer);
        BoxSeen seen;
        int id = -1;
        QString typedAfter;
        QCOMPARE(run(created ? -1 : m_bank->id(),
                     [&](ZQDAccountEditQt* d) {
                         id = d->object_id();
                         retype(line(d, "nameField"), "Gone");
                         // Queued before the click, since the question is modal and the click can
                         // only go on once it is answered.
                         answer_box(seen, answer);
                         QTest::mouseClick(named(d, "deleteButton"), Qt::LeftButton);
                         // Only a No leaves the dialog up, and then the step has to close it
                         // itself. After a Yes the deletion has closed it already.
                         if (answer == "No") {
                             QVERIFY(zq_box_answered(d));
                             typedAfter = line(d, "nameField")->text();
                             QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                         }
                     }),
                 ZQErrC_ok);
        QCOMPARE(seen.title, QString("Delete Account"));
        // The question uses the stored name, not the typed one: "Bank" for the existing account
        // and nothing for a created one, whose text becomes "Are you sure you want to delete ?".
        QCOMPARE(seen.text, QString("Are you sure you want to delete Gone?").replace("Gone", created ? "" : "Bank"));
        if (answer == "No") {
            QCOMPARE(typedAfter, QString("Gone"));
            QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
            QVERIFY(m_zuvor.live(id));
            return;
        }
        // A single entry shows that a created account's deletion is not followed by a second
        // report for its cancel.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okDelete});
        QVERIFY(!m_zuvor.live(id));
        QCOMPARE(QString::fromStdString(db()->undo_label()),
                 QString(created ? "Cancel object creation" : "Delete an account."));
    }

    void pictures()
    {
        for (bool closed : {false, true}) {
            m_bank->set_closed(closed);
            QVERIFY(m_zuvor.commit());
            QCOMPARE(run(m_bank->id(),
                         [&](ZQDAccountEditQt* d) {
                             // Lets pending layout and paint events run, so that the picture shows
                             // the finished dialog.
                             QApplication::processEvents();
                             QVERIFY(zq_save_screen(d, screen_name(closed ? "ZQDAccountEditQt-closed"
                                                                          : "ZQDAccountEditQt")));
                             QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
                         }),
                     ZQErrC_ok);
        }
    }
    void pictures_at_scale_125()
    {
        // With the suffix set this is the scaled run itself; skipping here keeps it from starting
        // yet another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("pictures"), 0);
    }
};

// The test class is declared in this source file and not in a header, so the moc output for it has
// to be included below, after the class is known.
QTEST_MAIN(TestDAccountEdit)
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
#include "tst_daccounteditqt.moc"

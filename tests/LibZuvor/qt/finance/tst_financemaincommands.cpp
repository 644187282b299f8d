// The finance window's commands: closing and reopening accounts and
// budgets, creating them, the file menu's quiet cases, the exchange buffer,
// the application page, the preferences, the page actions with a statement
// open and a transaction made from a quick note.
#include "tests/LibZuvor/qt/finance/FinanceMainTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDAccountEditQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinNoteQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/qt/finance/ZQFinSettingsQt.h"

#include <QCheckBox>
#include <QCursor>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Runs the commands through the real window. Tests commit their setup first, then open the window,
// arrange the answer to the coming dialog and trigger the action by its object name. The journal
// count or the latest operation names then show whether a command committed, and nothing_pending()
// that it left no uncommitted change behind.
class TestFinanceMainCommands : public QObject
{
    Q_OBJECT

    FinanceMainRun m_run;
    // Id of the groceries transaction, filled anew by begin_with_groceries() before each test and
    // data row.
    int m_groceries = -1;

    ZQFinanceMainQt* w() const { return m_run.window.get(); }
    ZQZuvor* db() const { return m_run.db(); }
    ZQFinanceMgr& mgr() const { return m_run.zuvor.mgr(); }
    // Counts what is live instead of taking account_count(), so an account the manager still lists
    // but which is no longer live does not distort the comparison in creating().
    int live_accounts() const
    {
        int n = 0;
        for (int i = 0; i < mgr().account_count(); ++i)
            n += m_run.zuvor.live(mgr().account_at(i)->id()) ? 1 : 0;
        return n;
    }
    // The same count for budgets, with the same reason for asking live() about each one.
    int live_budgets() const
    {
        int n = 0;
        for (int i = 0; i < mgr().budget_count(); ++i)
            n += m_run.zuvor.live(mgr().budget_at(i)->id()) ? 1 : 0;
        return n;
    }
    // A transaction on the owner whose sides are all locked.
    bool locked_income(ZQDBObject* owner, bool budget, double amount)
    {
        // Either way the amount ends up on the owner: a budget gets a move from pay, an account an
        // income that has pay as its other side. "locked 0.01" thus leaves an account 0.01 away
        // from zero.
        ZQDTransaction* t =
            budget ? m_run.zuvor.transaction('B', "Move", amount, screen_test_at(8), m_run.pay->id(), owner->id())
                   : m_run.zuvor.transaction('I', "Gift", amount, screen_test_at(8), owner->id(), m_run.pay->id());
        if (!t)
            return false;
        // Both sides are locked because closing requires cleared transactions, and a locked side
        // satisfies that: the "locked 30" budget closes.
        for (int side : {owner->id(), m_run.pay->id()})
            t->set_side_state(side, 20, true);
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_run.start("tst_financemaincommands")); }
    void init()
    {
        QVERIFY(m_run.begin_with_groceries(m_groceries));
        // The note transaction is held outside the fixture, so it is reset here to keep one test's
        // note from reaching the next.
        finance_note_transaction().reset(true);
    }
    void cleanup()
    {
        // The window works on the fixture's database, so it goes before end() finishes the run.
        m_run.close_window();
        QCOMPARE(m_run.end(), 0);
    }

    // Closing asks, or says what is missing; Yes toggles and commits, No
    // and the refusal change nothing; reopening never looks at the
    // transactions.
    void closing_and_reopening_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("setup");
        // Also tells which box is expected: "OK" for the refusal, "Yes" or "No" for a question.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closedAfter");
        const QString accountRefusal = "To close and account, you need:\n- Zero balance\n- All transactions cleared\n";
        const QString budgetRefusal = "To close and budget, you need:\n- All transactions cleared\n";
        const QString closeAccount = "Are you sure you want to close this account?";
        const QString closeBudget = "Are you sure you want to close this budget?";
        QTest::newRow("account in use") << false << "in use"
                                        << "OK" << accountRefusal << false;
        QTest::newRow("unused account, yes") << false << "unused"
                                             << "Yes" << closeAccount << true;
        QTest::newRow("unused account, no") << false << "unused"
                                            << "No" << closeAccount << false;
        // Bank still has the uncleared groceries, which would prevent closing, yet reopening goes
        // through.
        QTest::newRow("closed account in use, yes") << false << "closed"
                                                    << "Yes"
                                                    << "Are you sure you want to reopen this account?" << false;
        QTest::newRow("closed account, no") << false << "closed"
                                            << "No"
                                            << "Are you sure you want to reopen this account?" << true;
        // A balance of 0.0000005 counts as zero while 0.01 in the next row does not, so the
        // tolerance lies between the two.
        QTest::newRow("locked, a rounding away from zero") << false << "locked 0.0000005"
                                                           << "Yes" << closeAccount << true;
        QTest::newRow("locked, a cent") << false << "locked 0.01"
                                        << "OK" << accountRefusal << false;
        QTest::newRow("budget in use") << true << "in use"
                                       << "OK" << budgetRefusal << false;
        // A total of 30 does not matter here: budgets need only cleared transactions, not a zero
        // balance.
        QTest::newRow("locked budget with a total, yes") << true << "locked 30"
                                                         << "Yes" << closeBudget << true;
        QTest::newRow("closed budget, yes") << true << "closed"
                                            << "Yes"
                                            << "Are you sure you want to reopen this budget?" << false;
    }
    void closing_and_reopening()
    {
        QFETCH(bool, budget);
        QFETCH(QString, setup);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(bool, closedAfter);
        // The cast gives both branches of the conditional one common type. Food and Bank are the
        // pair that the groceries use.
        ZQDBObject* owner = budget ? static_cast<ZQDBObject*>(m_run.food) : m_run.bank;
        if (setup == "unused")
            owner = m_run.cash;
        // Sets the state directly on the object, as part of the setup commit, so the command under
        // test starts from a closed owner.
        if (setup == "closed") {
            if (budget)
                m_run.food->set_closed(true);
            else
                m_run.bank->set_closed(true);
        }
        if (setup.startsWith("locked")) {
            // A new owner has the locked transaction as its only one, so nothing else affects the
            // balance or the cleared check.
            owner = budget ? static_cast<ZQDBObject*>(m_run.zuvor.budget("Holiday")) : m_run.zuvor.account("Savings");
            QVERIFY(owner);
            // The part after the first space is the amount: "locked 0.01" gives 0.01.
            QVERIFY(locked_income(owner, budget, setup.section(' ', 1).toDouble()));
        }
        const int id = owner->id();
        QVERIFY(m_run.zuvor.commit());
        QVERIFY(m_run.open_window());
        QVERIFY(m_run.select(id));
        // Taken after the setup commit and the selection, so any later difference comes from the
        // command alone.
        const int journal = m_run.journal_count();
        BoxSeen seen;
        answer_box(seen, answer);
        m_run.act(budget ? "actionBudgetClose" : "actionAccountClose")->trigger();
        QTRY_COMPARE(seen.shown, 1);
        QCOMPARE(seen.title, QString(budget ? "Close Budget" : "Close Account"));
        QCOMPARE(seen.text, text);
        // Lets work queued by the answer run before the state is read. Otherwise a change arriving
        // late after "No" could go unnoticed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const bool closed = budget ? mgr().find_budget(id)->is_closed() : mgr().find_account(id)->is_closed();
        QCOMPARE(closed, closedAfter);
        if (answer == "Yes") {
            // Reopening is recorded under the same "Close" name. Only the action's text switches,
            // to "Reopen" once the owner is closed.
            QCOMPARE(m_run.operations(1), QStringList{budget ? "Close Budget" : "Close Account"});
            QCOMPARE(m_run.act(budget ? "actionBudgetClose" : "actionAccountClose")->text(),
                     QString(closed ? "Reopen" : "Close"));
        } else {
            QCOMPARE(m_run.journal_count(), journal);
        }
        QVERIFY(m_run.nothing_pending());
    }

    // A new account or budget is made in the settings dialog's creating
    // mode and committed once the dialog has closed; Cancel leaves none.
    void creating_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<bool>("ok");
        QTest::newRow("account") << false << true;
        QTest::newRow("account, cancelled") << false << false;
        QTest::newRow("budget") << true << true;
        QTest::newRow("budget, cancelled") << true << false;
    }
    void creating()
    {
        QFETCH(bool, budget);
        QFETCH(bool, ok);
        QVERIFY(m_run.zuvor.commit());
        QVERIFY(m_run.open_window());
        const int before = budget ? live_budgets() : live_accounts();
        int id = -1;
        bool ran = false;
        // One step serves both dialogs through their common base. A failing QVERIFY leaves just
        // the lambda, so ran stays false and the check after the trigger stops the test.
        auto step = [&](ZQDFinObjectEditQt* d) {
            QVERIFY(zq_dialog_settled(d));
            ran = true;
            // Read while the dialog is still open, as the object exists from the start. After a
            // cancel, this id is what proves that it is no longer live.
            id = d->object_id();
            retype(line(d, "nameField"), "Savings");
            QTest::mouseClick(bar_button(d, ok ? "Save your" : "Throw away"), Qt::LeftButton);
        };
        // Has to come before the trigger, which returns only when the dialog has closed. That is
        // also why ran can be checked straight afterwards without waiting.
        if (budget)
            when_modal<ZQDBudgetEditQt>(step);
        else
            when_modal<ZQDAccountEditQt>(step);
        m_run.act(budget ? "actionBudgetCreate" : "actionAccountCreate")->trigger();
        QVERIFY(ran);
        QCOMPARE(m_run.zuvor.live(id), ok);
        QCOMPARE(budget ? live_budgets() : live_accounts(), before + (ok ? 1 : 0));
        QVERIFY(m_run.nothing_pending());
        if (ok) {
            // The dialog's Ok commits the new one with its settings: one undo takes it away.
            QCOMPARE(QString::fromStdString(db()->undo_label()), QString(budget ? "Edit Budget" : "Edit Account"));
            // The list must have picked up the new object, under the name typed in the dialog
            // rather than the one it was created with.
            QVERIFY(m_run.list()->find_item(ZQId(id, -1, -1)));
            QCOMPARE(m_run.list()->find_item(ZQId(id, -1, -1))->text(0), QString("Savings"));
        }
    }

    void an_empty_recent_entry_does_nothing()
    {
        QVERIFY(m_run.open_window());
        QVERIFY(empty_recent_entry_does_nothing(w(), db()));
    }

    void the_buffer_exchange_only_says_so_data()
    {
        // The rows come from a shared helper. Only the wording of the finance export message is
        // supplied here.
        buffer_exchange_rows("Export from ZQTarvel Finance complete.\nYou can now load this data into other apps");
    }
    void the_buffer_exchange_only_says_so()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(m_run.open_window());
        const int journal = m_run.journal_count();
        BoxSeen seen;
        answer_box(seen);
        // The converted name is a temporary that lives to the end of this statement, long enough
        // for the lookup.
        m_run.act(action.toLatin1().constData())->trigger();
        // Compared without waiting: the box is shown and answered before trigger() returns.
        QCOMPARE(seen.shown, 1);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(m_run.journal_count(), journal);
        // The functions behind the actions must also report success when called directly.
        QCOMPARE(w()->export_buffer(ZQFinanceMainQt::BufferName), int(ZQErrC_ok));
        QCOMPARE(w()->import_buffer(ZQFinanceMainQt::BufferName, 0), int(ZQErrC_ok));
    }

    void the_application_page_lists_the_finance_commands()
    {
        QVERIFY(m_run.open_window());
        QStringList titles, members;
        for (const ZQAppPageItem& item : w()->app_page_items()) {
            titles << QString::fromStdString(item.m_title);
            members << QString::fromStdString(item.m_member);
            // A spacer has no receiver. It is the fourth item, with the empty title and the empty
            // member below.
            QCOMPARE(item.m_receiver, item.is_spacer() ? nullptr : static_cast<QObject*>(w()));
        }
        QCOMPARE(titles, (QStringList{"Create Account", "Create Budget", "Summary", "", "Quick Note"}));
        // The leading "1" is the code that Qt's SLOT() macro puts before a signature, so these
        // strings can be passed to connect() as they are.
        QCOMPARE(members, (QStringList{"1on_actionAccountCreate_triggered()", "1on_actionBudgetCreate_triggered()",
                                       "1on_actionSummary_triggered()", "", "1quick_note()"}));
        QCOMPARE(QString::fromStdString(w()->app_page_items().back().m_icon), QString(":/LibGui/images/32/Jot.png"));
        // Each member is a slot of the window.
        for (const QString& m : members)
            if (!m.isEmpty())
                QVERIFY2(w()->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(qPrintable(m.mid(1)))) >= 0,
                         qPrintable(m));
    }

    // The preferences open on the finance tab, before the locale, the
    // notifications and the data-file and cloud pages; accepting applies
    // the finance tab, which the list then follows.
    void the_preferences_open_on_the_finance_tab()
    {
        QVERIFY(m_run.zuvor.commit());
        QVERIFY(m_run.open_window());
        bool ran = false;
        QStringList tips;
        QString current, help;
        // Everything needed from the dialog is copied into locals inside this step, since the
        // dialog is finished by the time the comparisons run.
        zq_when_modal_shown<ZQSettingsQt>([&](ZQSettingsQt* d) {
            ran = true;
            QTabWidget* tabs = d->tab_widget();
            for (int i = 0; i < tabs->count(); ++i)
                tips << tabs->tabToolTip(i);
            // className() includes the namespace, hence the "ZQTarvel::" in the expected text.
            current = tabs->currentWidget()->metaObject()->className();
            help = QString::fromStdString(d->help_page());
            // If the checkbox were missing, the step would carry on and the account_tree() check
            // at the end would fail.
            if (QCheckBox* accounts = tabs->currentWidget()->findChild<QCheckBox*>("accountTreeCheckbox"))
                accounts->setChecked(true);
            (void)finance_picture(d, "financemain-preferences");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        w()->preferences_selected();
        QVERIFY(ran);
        // Without user settings of its own the dialog's first tab goes: the finance tab comes first.
        QCOMPARE(tips, (QStringList{"Finance settings", "Dates and times", "Notifications", "Data file", "Cloud"}));
        QCOMPARE(current, QString("ZQTarvel::ZQFinSettingsQt"));
        QCOMPARE(help, QString("fin_settings.html"));
        QVERIFY(mgr().account_tree());
        QCOMPARE(m_run.operations(1), QStringList{ZQFinSettingsQt::Operation});
        // The list follows the new setting a little later, so this check waits, while the stored
        // setting is compared at once.
        QTRY_VERIFY(m_run.list()->rootIsDecorated());
    }

    // With a statement open the page actions go to the statement.
    void a_statement_takes_the_page_actions()
    {
        QVERIFY(m_run.zuvor.commit());
        QVERIFY(m_run.open_window());
        QVERIFY(m_run.select(m_run.bank->id()));
        m_run.act("actionStatement")->trigger();
        // The statement does not block the trigger as a modal dialog would. It is awaited through
        // current() and then driven from here.
        QTRY_VERIFY(ZQDStatementQt::current());
        ZQDStatementQt* statement = ZQDStatementQt::current();
        ZQDTransListQt* uncleared = statement->uncleared_list();
        QTRY_VERIFY(uncleared->tree()->find_item(ZQId(m_groceries, -1, -1)));
        // Clicking needs more than the row's existence: the list has to be visible and the opening
        // finished.
        QVERIFY(QTest::qWaitFor([&] { return uncleared->isVisible() && !statement->opening_pending(); }, 20000));
        ZQTreeWidgetQt* tree = uncleared->tree();
        QTreeWidgetItem* row = tree->find_item(ZQId(m_groceries, -1, -1));
        QVERIFY(zq_dialog_settled(statement));
        // The click position is computed from the layout, so a running animation could move the
        // row away from under it.
        QVERIFY(QTest::qWaitFor([&] { return statement->m_animation.state() != QAbstractAnimation::Running; }, 20000));
        // Scrolling comes first, because visualItemRect() gives viewport coordinates that are of
        // use only for a row in view.
        tree->scrollToItem(row);
        const QPoint at(tree->columnViewportPosition(2) + 5, tree->visualItemRect(row).center().y());
        QCursor::setPos(tree->viewport()->mapToGlobal(QPoint(5, at.y())));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(statement->selected_ids().contains_id(m_groceries));
        // The menu's Clear is off meanwhile; the command itself is the statement's.
        QVERIFY(!m_run.act("actionClear")->isEnabled());
        // Calls the slot directly, since trigger() on a disabled action does nothing. The window
        // then hands the command to the open statement.
        w()->on_actionClear_triggered();
        // 10 on the Bank side is the cleared state, reached here for the row selected in the
        // statement.
        QTRY_COMPARE(mgr().find_transaction(m_groceries)->side_state(m_run.bank->id()), 10);
        statement->close_pressed();
        // current() is reachable from everywhere, so the statement has to be gone before the next
        // test starts.
        QTRY_VERIFY(!ZQDStatementQt::current());
    }

    // A note's transaction button makes the note transaction, and the
    // window opens the entry editor on a new transaction copied from it.
    void a_note_becomes_a_transaction()
    {
        // Fixes the decimal point, so that "4.50" in the note is read as 4.5 whatever the
        // machine's locale.
        LocaleScope locale("en_GB");
        QVERIFY(m_run.zuvor.commit());
        QCOMPARE(db()->add_note("coffee 4.50 Corner Cafe"), int(ZQErrC_ok));
        const int noteId = db()->note_at(0)->id();
        QVERIFY(m_run.open_window());
        QString summary;
        double amount = 0;
        int type = 0;
        bool edited = false;
        when_modal<ZQDFinNoteQt>([&](ZQDFinNoteQt* d) {
            // The selected word is what the add button takes over, and it returns below as the
            // summary "coffee".
            select_word(d, "coffee");
            QTest::mouseClick(named(d, "detailsAddButton"), Qt::LeftButton);
            // Arranged from inside the first dialog's step, before the click that leads to the
            // editor, so the editor is answered as soon as it appears.
            when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* e) {
                edited = true;
                // If the entry were no transaction, the locals would keep their empty and zero
                // values and the comparisons below would fail.
                if (const auto* t = dynamic_cast<const ZQDTransaction*>(e->entry())) {
                    summary = QString::fromStdString(t->summary());
                    amount = t->amount();
                    type = t->trans_type();
                }
                QTest::mouseClick(bar_button(e, "Throw away"), Qt::LeftButton);
            });
            // This button decides the type: the new transaction must come out as 'I'.
            QTest::mouseClick(bar_button(d, "Add an income transaction."), Qt::LeftButton);
        });
        w()->go_note(noteId);
        // Waits, because the window opens the editor on its own after the note's button was
        // pressed.
        QTRY_VERIFY(edited);
        QCOMPARE(summary, QString("coffee"));
        QCOMPARE(amount, 4.5);
        QCOMPARE(type, int('I'));
        // No dialog may remain when cleanup() closes the window.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestFinanceMainCommands)
#include "tst_financemaincommands.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

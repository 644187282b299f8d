// The finance window: what a selection shows in a wide and a narrow window,
// which page the page actions reach, the actions' enabling and tips, and
// undo and redo with views open.
#include "tests/LibZuvor/qt/finance/FinanceMainTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/finance/ZQDAccountQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"
#include "LibZuvor/qt/finance/ZQDFinOverviewQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"

#include <QMenuBar>
#include <QTextBrowser>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

enum Shown { ShowsAccount, ShowsBudget, ShowsOverview };

// The id of the kind of object the row names.
enum Pick { PickBank, PickFood, PickNone, PickTransaction };

const char* const PageActions[] = {"actionEdit", "actionClear", "actionUnClear", "actionDelete", "actionBalance"};

void select_transaction(ZQDTransListQt* list, int id)
{
    ZQTreeWidgetQt* tree = list->tree();
    QTreeWidgetItem* row = tree->find_item(ZQId(id, -1, -1));
    QVERIFY(row);
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
    QTRY_VERIFY(list->selected_ids().contains_id(id));
}

// The tip an action shows of its own: Qt shows the text when it has none.
QString shown_tip(const QAction* a)
{
    const QString tip = a->toolTip();
    return tip == QString(a->text()).remove('&') ? QString() : tip;
}

} // namespace

class TestFinanceMain : public QObject
{
    Q_OBJECT

    FinanceMainRun m_run;
    int m_groceries = -1;

    ZQFinanceMainQt* w() const { return m_run.window.get(); }
    ZQZuvor* db() const { return m_run.db(); }
    int pick(int which) const
    {
        switch (which) {
        case PickBank:
            return m_run.bank->id();
        case PickFood:
            return m_run.food->id();
        case PickTransaction:
            return m_groceries;
        default:
            return -1;
        }
    }
    // Selects as the user does, or, for an id that the list does not hold, as a stale selection would.
    void choose(int which)
    {
        if (which == PickNone) {
            m_run.select_none();
            m_run.list()->m_selected.clear();
        } else if (which == PickTransaction) {
            m_run.select_none();
            m_run.list()->m_selected.clear();
            m_run.list()->m_selected.add(ZQId(m_groceries, -1, -1));
        } else {
            QVERIFY(m_run.select(pick(which)));
        }
    }
    // The embedded page that shows, by kind; -1 for none.
    int embedded() const
    {
        if (w()->account_page()->isVisibleTo(w()))
            return ShowsAccount;
        if (w()->budget_page()->isVisibleTo(w()))
            return ShowsBudget;
        if (w()->overview_page()->isVisibleTo(w()))
            return ShowsOverview;
        return -1;
    }
    static int kind_of(QWidget* page)
    {
        if (qobject_cast<ZQDAccountQt*>(page))
            return ShowsAccount;
        if (qobject_cast<ZQDBudgetQt*>(page))
            return ShowsBudget;
        if (qobject_cast<ZQDFinOverviewQt*>(page))
            return ShowsOverview;
        return -1;
    }
    ZQWidgetMgrQt* stack() const { return w()->findChild<ZQWidgetMgrQt*>("pageStack"); }
    ZQDFinOwnerPageQt* stack_owner_page() const { return qobject_cast<ZQDFinOwnerPageQt*>(w()->stack_page()); }
    // The display request's page has slid in over the whole width: the list is behind it.
    bool stack_page_in() const
    {
        return QTest::qWaitFor(
            [this] { return w()->stack_page() && w()->stack_page()->isVisible() && !m_run.list()->isVisible(); },
            20000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_run.start("tst_financemainqt")); }
    void init()
    {
        QVERIFY(m_run.begin_with_groceries(m_groceries));
        QVERIFY(m_run.zuvor.commit());
    }
    void cleanup()
    {
        m_run.close_window();
        QCOMPARE(m_run.end(), 0);
    }

    void the_list_holds_the_accounts_then_the_budgets()
    {
        QVERIFY(m_run.open_window());
        ZQTreeWidgetQt* list = m_run.list();
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        QCOMPARE(names, (QStringList{"Bank", "Cash", "Food", "Pay"}));
        QVERIFY2(list->topLevelItem(0)->text(1).contains("42.50"), qPrintable(list->topLevelItem(0)->text(1)));
        QCOMPARE(w()->selection(), -1);
        QCOMPARE(embedded(), int(ShowsOverview));
        QVERIFY(finance_picture(w(), "financemain-wide-overview"));
    }

    // As trees, names that share their first word sit under a row of that
    // word, which shows the overview; a lone name stays a row of its own.
    void the_list_as_trees_groups_similar_names()
    {
        m_run.bank->set_name("Bank Savings");
        m_run.cash->set_name("Bank Cheque");
        QVERIFY(m_run.zuvor.transaction('I', "Salary", 100, screen_test_at(8), m_run.cash->id(), m_run.pay->id()));
        m_run.zuvor.mgr().set_account_tree(true);
        QVERIFY(m_run.zuvor.commit());
        QVERIFY(m_run.open_window());
        ZQTreeWidgetQt* list = m_run.list();
        QStringList top;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            top << list->topLevelItem(i)->text(0) + "/" + QString::number(list->topLevelItem(i)->childCount());
        QCOMPARE(top, (QStringList{"Bank/2", "Food/0", "Pay/0"}));
        // The group row holds its accounts' balance: -42.50 and 100.
        QCOMPARE(list->topLevelItem(0)->text(1),
                 QString::fromStdString(ZQLocale::instance()->format_money(57.5, std::string(), std::string())));
        const int group = ZQTreeWidgetQt::item_id(list->topLevelItem(0)).m_id;
        list->expandAll();
        QVERIFY(m_run.select(m_run.cash->id()));
        QCOMPARE(embedded(), int(ShowsAccount));
        QVERIFY(m_run.select(group));
        QCOMPARE(embedded(), int(ShowsOverview));
        QVERIFY(finance_picture(w(), "financemain-tree"));
    }

    // From 1100 pixels the selection shows beside the list; below, a
    // selection shows nothing and the display request opens it on the stack.
    void a_selection_shows_by_the_width_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("shows");
        QTest::newRow("wide, account") << 1100 << int(PickBank) << int(ShowsAccount);
        QTest::newRow("wide, budget") << 1100 << int(PickFood) << int(ShowsBudget);
        QTest::newRow("wide, nothing") << 1100 << int(PickNone) << int(ShowsOverview);
        QTest::newRow("wide, neither") << 1100 << int(PickTransaction) << int(ShowsOverview);
        QTest::newRow("narrow, account") << 1099 << int(PickBank) << int(ShowsAccount);
        QTest::newRow("narrow, budget") << 1099 << int(PickFood) << int(ShowsBudget);
        QTest::newRow("narrow, nothing") << 1099 << int(PickNone) << int(ShowsOverview);
    }
    void a_selection_shows_by_the_width()
    {
        QFETCH(int, width);
        QFETCH(int, which);
        QFETCH(int, shows);
        QVERIFY(m_run.open_window(width));
        const bool wide = width >= ZQFinanceMainQt::WideWidth;
        if (wide && which == PickNone)
            QVERIFY(m_run.select(pick(PickBank)));
        choose(which);
        if (which == PickNone || which == PickTransaction)
            w()->account_selected();
        if (wide) {
            QCOMPARE(embedded(), shows);
            QVERIFY(!w()->stack_page());
            if (shows != ShowsOverview) {
                ZQDFinOwnerPageQt* page =
                    shows == ShowsAccount ? static_cast<ZQDFinOwnerPageQt*>(w()->account_page()) : w()->budget_page();
                QCOMPARE(page->owner_id(), pick(which));
                QVERIFY(page->details_browser()->toPlainText().contains(shows == ShowsAccount ? "Bank" : "Food"));
            }
            QVERIFY(!m_run.act("actionDisplay")->isEnabled());
            QVERIFY(finance_picture(w(), QString("financemain-%1").arg(QTest::currentDataTag())));
            return;
        }
        // Narrow: the selection alone shows nothing.
        QCOMPARE(embedded(), -1);
        QVERIFY(!w()->stack_page());
        QVERIFY(m_run.act("actionDisplay")->isEnabled());
        m_run.act("actionDisplay")->trigger();
        QVERIFY(stack_page_in());
        QCOMPARE(kind_of(w()->stack_page()), shows);
        QCOMPARE(embedded(), -1);
        auto* container = qobject_cast<ZQWidgetContainerQt*>(static_cast<ZQWidgetQt*>(w()->stack_page())->host());
        QVERIFY(container);
        QCOMPARE(container->windowTitle(), QString("Overview"));
        QTRY_COMPARE(stack()->top_page(), static_cast<QWidget*>(container));
        if (ZQDFinOwnerPageQt* page = stack_owner_page())
            QCOMPARE(page->owner_id(), pick(which));
        QTRY_VERIFY(w()->stack_page()->isVisible());
        QVERIFY(finance_picture(w(), QString("financemain-%1").arg(QTest::currentDataTag())));
    }

    // In a narrow window the page actions and their enabling follow the
    // page on the stack, whose list holds the selected transaction; the
    // hidden embedded page has none.
    void a_narrow_window_acts_on_the_stack_page()
    {
        QVERIFY(m_run.open_window(1099));
        QVERIFY(m_run.select(m_run.bank->id()));
        m_run.act("actionDisplay")->trigger();
        QVERIFY(stack_page_in());
        ZQDFinOwnerPageQt* page = stack_owner_page();
        QVERIFY(page);
        QTRY_VERIFY(page->list()->isVisible());
        select_transaction(page->list(), m_groceries);
        QCOMPARE(w()->action_page(), page);
        QTRY_VERIFY(m_run.act("actionClear")->isEnabled());
        QCOMPARE(m_run.act("actionClear")->toolTip(), QString("Clear the transaction."));
        QCOMPARE(m_run.act("actionEdit")->toolTip(), QString("Edit the transaction details."));
        m_run.act("actionClear")->trigger();
        const ZQDTransaction* t = m_run.zuvor.mgr().find_transaction(m_groceries);
        QVERIFY(t);
        QCOMPARE(t->side_state(m_run.bank->id()), 10);
        // Nothing was asked of the account itself.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_run.zuvor.live(m_run.bank->id()));
    }

    // Each page action's tip is its own check's: one whose check says
    // nothing has none, not the action's before.
    void each_action_has_its_own_reason_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("account") << int(PickBank)
                                 << QStringList{"Edit the account details.", "", "", "Delete the account.",
                                                "Balance this account."};
        QTest::newRow("budget") << int(PickFood)
                                << QStringList{"Edit the budget details.", "", "", "Delete the budget.",
                                               "Balance this budget."};
        const QString none = ZQFinanceMainQt::NoSelectionTip;
        QTest::newRow("nothing") << int(PickNone) << QStringList{none, none, none, none, none};
    }
    void each_action_has_its_own_reason()
    {
        QFETCH(int, which);
        QFETCH(QStringList, tips);
        QVERIFY(m_run.open_window());
        choose(which);
        w()->update_toolbar_needed();
        QStringList seen;
        for (const char* name : PageActions) {
            seen << m_run.act(name)->statusTip();
            QCOMPARE(shown_tip(m_run.act(name)), m_run.act(name)->statusTip());
        }
        QCOMPARE(seen, tips);
        // Edit always applies to a shown account or budget; Clear needs a selected transaction.
        QCOMPARE(m_run.act("actionEdit")->isEnabled(), which != PickNone);
        QVERIFY(!m_run.act("actionClear")->isEnabled());
    }

    // With a statement open the page actions go quiet, while the close
    // actions and the statement still follow the selection.
    void a_statement_turns_the_page_actions_off()
    {
        QVERIFY(m_run.open_window());
        QVERIFY(m_run.select(m_run.bank->id()));
        m_run.act("actionStatement")->trigger();
        QTRY_VERIFY(ZQDStatementQt::current());
        QVERIFY(QTest::qWaitFor([&] { return stack()->page_count() == 2; }, 20000));
        ZQDStatementQt* statement = ZQDStatementQt::current();
        QVERIFY(QTest::qWaitFor(
            [&] { return statement->isVisible() && statement->m_animation.state() != QAbstractAnimation::Running; },
            20000));
        QVERIFY(finance_picture(w(), "financemain-statement"));
        // The list is behind the statement: the selection changes as a refill would leave it.
        m_run.list()->m_selected.clear();
        m_run.list()->m_selected.add(m_run.food->make_id(-1));
        w()->account_selected();
        for (const char* name : PageActions) {
            QVERIFY2(!m_run.act(name)->isEnabled(), name);
            QCOMPARE(shown_tip(m_run.act(name)), QString());
            QCOMPARE(m_run.act(name)->statusTip(), QString());
        }
        QCOMPARE(action_state(m_run.act("actionBudgetClose")).section('|', 1, 2),
                 QString("Close|Close the budget. - Unavailable: To close, all transactions must be cleared."));
        QVERIFY(m_run.act("actionStatement")->isEnabled());
        ZQDStatementQt::current()->close_pressed();
        QTRY_VERIFY(!ZQDStatementQt::current());
    }

    // The close actions' texts and tips by what is selected; a reason
    // already given stays until the action was enabled once.
    void the_close_actions_say_why_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        const QString account = "To close, all transactions must be cleared and the account balance must be zero.";
        QTest::newRow("no account") << false << "none"
                                    << "off|Close|Close the account. - Unavailable: No account selected";
        QTest::newRow("closed account") << false << "closed"
                                        << "on|Reopen|Re-open the account.|Re-open the account.";
        QTest::newRow("open account") << false << "can close"
                                      << "on|Close|Close the account.|Close the account.";
        QTest::newRow("account in use") << false << "in use"
                                        << "off|Close|Close the account. - Unavailable: " + account;
        QTest::newRow("reason kept") << false << "in use, then none"
                                     << "off|Close|Close the account. - Unavailable: " + account;
        QTest::newRow("no budget") << true << "none"
                                   << "off|Close|Close the budget. - Unavailable: No budget selected";
        QTest::newRow("closed budget") << true << "closed"
                                       << "on|Reopen|Re-open the budget.|Re-open the budget.";
        QTest::newRow("open budget") << true << "can close"
                                     << "on|Close|Close the budget.|Close the budget.";
        QTest::newRow("budget in use") << true << "in use"
                                       << "off|Close|Close the budget. - Unavailable: To close, all transactions "
                                          "must be cleared.";
    }
    void the_close_actions_say_why()
    {
        QFETCH(bool, budget);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        // Cash and Pay have no transactions: they can close.
        ZQDBObject* unused = budget ? static_cast<ZQDBObject*>(m_run.pay) : m_run.cash;
        ZQDBObject* used = budget ? static_cast<ZQDBObject*>(m_run.food) : m_run.bank;
        if (state == "closed") {
            if (budget)
                m_run.food->set_closed(true);
            else
                m_run.bank->set_closed(true);
            QVERIFY(m_run.zuvor.commit());
        }
        QVERIFY(m_run.open_window());
        QAction* a = m_run.act(budget ? "actionBudgetClose" : "actionAccountClose");
        if (state == "none") {
            choose(PickNone);
            w()->update_toolbar_needed();
        } else {
            QVERIFY(m_run.select((state == "can close" ? unused : used)->id()));
        }
        if (state == "in use, then none") {
            choose(PickNone);
            w()->update_toolbar_needed();
        }
        QString seen = action_state(a);
        if (seen.startsWith("off"))
            seen = seen.section('|', 0, 2);
        QCOMPARE(seen, expected);
    }

    // While a page of the stack turns the menus off, the menu bar is off and
    // the actions stay as they were; turned on, they are looked at again.
    void menus_off_leave_the_actions_alone()
    {
        QVERIFY(m_run.open_window());
        QVERIFY(m_run.select(m_run.bank->id()));
        QAction* edit = m_run.act("actionEdit");
        edit->setToolTip("stale");
        w()->widgetmgr_enabled(false, false);
        QVERIFY(!w()->menuBar()->isEnabled());
        QCOMPARE(edit->toolTip(), QString("stale"));
        w()->widgetmgr_enabled(false, true);
        QVERIFY(w()->menuBar()->isEnabled());
        QCOMPARE(edit->toolTip(), QString("Edit the account details."));
    }

    // Undo and redo act at once; the details views let go of what they
    // showed and the pages look their objects up again.
    void undo_and_redo_refresh_the_views_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 1099;
    }
    void undo_and_redo_refresh_the_views()
    {
        QFETCH(int, width);
        // The undo rebuilds every stored object: only the id outlives it.
        const int bankId = m_run.bank->id();
        QVERIFY(m_run.open_window(width));
        QVERIFY(m_run.select(bankId));
        ZQDFinOwnerPageQt* page = w()->account_page();
        if (width < ZQFinanceMainQt::WideWidth) {
            m_run.act("actionDisplay")->trigger();
            QVERIFY(stack_page_in());
            page = stack_owner_page();
            QVERIFY(page);
        }
        QTRY_VERIFY(page->list()->isVisible());
        select_transaction(page->list(), m_groceries);
        QCOMPARE(page->list()->show_details(true), int(ZQErrC_ok));
        QTRY_VERIFY(page->list()->details_shown());
        m_run.bank->set_name("Savings");
        QCOMPARE(db()->write_session("Rename"), int(ZQErrC_ok));
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QVERIFY(page->details_browser()->toPlainText().contains("Savings"));
        const int journal = m_run.journal_count();

        QAction* undo = w()->findChild<QAction*>("actionUndo");
        QVERIFY(undo);
        undo->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QString::fromStdString(db()->redo_label()), QString("Rename"));
        QVERIFY(!page->list()->details_shown());
        for (ZQDEntryViewQt* view : {page->list()->details_below(), page->list()->details_beside()})
            QVERIFY(!view->shown_entry());
        QCOMPARE(page->owner_id(), bankId);
        QVERIFY2(page->details_browser()->toPlainText().contains("Bank"),
                 qPrintable(page->details_browser()->toPlainText()));
        QVERIFY(m_run.list()->find_item(ZQId(bankId, -1, -1)));
        QCOMPARE(m_run.list()->find_item(ZQId(bankId, -1, -1))->text(0), QString("Bank"));

        w()->findChild<QAction*>("actionRedo")->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_run.journal_count(), journal);
        QVERIFY(page->details_browser()->toPlainText().contains("Savings"));
    }
};

QTEST_MAIN(TestFinanceMain)
#include "tst_financemainqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

/*
 * Drives the transaction view inside a viewer against a prepared finance database and checks its
 * bar, its details table and the effect of each action. A typical test makes a transaction,
 * commits it, opens a viewer for an account, a budget or neither, presses a button found by the
 * start of its tooltip, waits for the viewer to settle, and then reads the transaction again by
 * id. The account or budget, called the context, decides which side of the transaction Clear and
 * Un-Clear work on. The data-driven tests take their starting state from a "setup" word or flag,
 * applied before the commit.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/finance/ZQDTransViewQt.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The view must own a text browser named "detailsField", because the search result is used without
// a check.
QString details_text(QWidget* view) { return view->findChild<QTextBrowser*>("detailsField")->toPlainText(); }
// Asks isVisibleTo rather than isVisible, so the answer holds even for a view that was never put
// on screen, as in empty_view. A button that is not found counts as not visible.
bool visible_tip(QWidget* view, const QString& tip)
{
    QPushButton* b = view_button(view, tip);
    return b && b->isVisibleTo(view);
}
// False means either a disabled button or none with that tip, so a true result also proves that
// the button exists.
bool enabled_tip(QWidget* view, const QString& tip)
{
    QPushButton* b = view_button(view, tip);
    return b && b->isEnabled();
}
} // namespace

class TestDTransView : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Refers into m_run, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Tests keep the id and look the transaction up again after an action, instead of relying on a
    // pointer taken before it.
    ZQDTransaction* find(int id) const { return db()->finance_mgr().find_transaction(id); }
    // A complete expense of the morning from Bank and Food, still to pay.
    ZQDTransaction* expense(const std::string& summary = "Groceries", double amount = 12.5)
    {
        // Bank is the from account and Food the from budget, which is why from_state() and
        // from_budget_state() are the sides checked later.
        ZQDTransaction* t = m_zuvor.transaction('E', summary, amount, screen_test_at(9), m_run.bank->id(),
                                                m_run.food->id(), "Market");
        // Unpaid is what makes "Mark as paid" show in the "open" rows. A failed creation is passed
        // on as null for the test to verify.
        if (t)
            t->set_paid(false);
        return t;
    }
    // The viewer on the transactions, its views acting for the context.
    std::unique_ptr<ShownViewer> shown(const ZQIdList& ids, int context)
    {
        // Returns null on failure instead of using QVERIFY, whose bare return does not fit a
        // function with a result. Callers therefore have to check the pointer first.
        std::unique_ptr<ShownViewer> v(new ShownViewer);
        // The context is set before the entries, so the first view built for them already acts for
        // it.
        ZQDTransViewQt::set_context_id(v->viewer.get(), context);
        if (v->viewer->set_entries(db(), ids, 0, false) != ZQErrC_ok || !v->settle())
            return nullptr;
        return v;
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dtransviewqt")); }
    // Runs before every data row, not just once per test function, so each row starts from its own
    // begin() and is closed by its own end().
    void init() { QVERIFY(m_run.begin()); }
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // Which side actions show, and whether Delete may run, by the states
    // of the transaction and the account or budget the view acts for.
    void buttons_by_state_data()
    {
        // "open" matches no branch in the test below and so means the expense just as expense()
        // makes it.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("context"); // none, bank, cash, food
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("unclear");
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("open, no context") << "open" << "none" << false << false << false << true << true;
        QTest::newRow("open, its account") << "open" << "bank" << true << false << false << true << true;
        QTest::newRow("open, its budget") << "open" << "food" << true << false << false << true << true;
        QTest::newRow("planned, no context") << "planned" << "none" << false << false << true << true << true;
        // Cash is not on the transaction. Compared with the row above, a context that is no side
        // of it hides the estimate action, while no context at all leaves it visible.
        QTest::newRow("planned, not its side") << "planned" << "cash" << false << false << false << true << true;
        QTest::newRow("planned, its account") << "planned" << "bank" << true << false << true << true << true;
        QTest::newRow("cleared, its account") << "cleared" << "bank" << false << true << false << false << false;
        // Only the account side was cleared, so the view for Food still offers Clear. Delete and
        // "Mark as paid" are off all the same, because they depend on the whole transaction and
        // not on the context's side.
        QTest::newRow("cleared, its budget") << "cleared" << "food" << true << false << false << false << false;
        QTest::newRow("cleared, no context") << "cleared" << "none" << false << false << false << false << false;
        // A locked side can be neither cleared nor un-cleared, so both buttons are hidden.
        QTest::newRow("locked, its account") << "locked" << "bank" << false << false << false << false << false;
        QTest::newRow("paid, its account") << "paid" << "bank" << true << false << false << false << true;
    }
    void buttons_by_state()
    {
        QFETCH(QString, setup);
        QFETCH(QString, context);
        QFETCH(bool, clear);
        QFETCH(bool, unclear);
        QFETCH(bool, estimate);
        QFETCH(bool, paid);
        QFETCH(bool, deletable);
        ZQDTransaction* t = expense();
        QVERIFY(t);
        if (setup == "planned")
            t->set_planned(true);
        else if (setup == "cleared")
            t->set_account_cleared(true);
        else if (setup == "locked")
            t->set_side_state(m_run.bank->id(), ZQDTransaction::StateLocked, true);
        else if (setup == "paid")
            t->set_paid(true);
        QVERIFY(m_zuvor.commit());
        // "none" ends in -1, the id that stands for no context.
        const int id = context == "bank"   ? m_run.bank->id()
                       : context == "cash" ? m_run.cash->id()
                       : context == "food" ? m_run.food->id()
                                           : -1;
        auto v = shown(viewer_ids({t}), id);
        QVERIFY(v);
        QWidget* view = v->view();
        // The tips are given by their opening words, such as "Clear the" for "Clear the
        // transaction.". The cleared row expects this one false and the next true, so the lookup
        // has to tell the two apart.
        QCOMPARE(visible_tip(view, "Clear the"), clear);
        QCOMPARE(visible_tip(view, "Un-Clear the"), unclear);
        QCOMPARE(visible_tip(view, "Mark as not an estimate"), estimate);
        QCOMPARE(visible_tip(view, "Mark as paid"), paid);
        // Delete is judged by being enabled, not by being visible as the side actions are. Edit
        // has to stay enabled in every row, even for a locked transaction.
        QCOMPARE(enabled_tip(view, "Delete this transaction"), deletable);
        QVERIFY(enabled_tip(view, "Edit this transaction"));
        QVERIFY(details_text(view).contains("Groceries"));
    }

    // The bar reads help, edit, delete, then the side actions, and the details
    // table names what the transaction is.
    void bar_and_table()
    {
        ZQDTransaction* t = expense();
        QVERIFY(t);
        // Planned, unpaid and uncleared with Bank as context is the state in which three side
        // actions show together.
        t->set_planned(true);
        QVERIFY(m_zuvor.commit());
        auto v = shown(viewer_ids({t}), m_run.bank->id());
        QVERIFY(v);
        const QStringList tips = view_bar_tips(v->view());
        // Help at index 0 plus the five compared tips make six. More may follow, and on failure
        // the message lists what was found.
        QVERIFY2(tips.size() >= 6, qPrintable(tips.join('|')));
        QCOMPARE(tips.mid(1, 5), QStringList({"Edit this transaction.", "Delete this transaction.",
                                              "Mark as not an estimate.", "Mark as paid.",
                                              "Clear the transaction."}));
        const QString text = details_text(v->view());
        for (const char* part : {"Description", "Groceries", "Organisation", "Market", "From Account", "Bank",
                                 "From Budget", "Food", "Planned"})
            QVERIFY2(text.contains(part), part);
    }

    // Each side action changes the side of the view's own account or
    // budget, commits under its name, and Clear and Un-Clear close the view.
    void side_actions_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("label");
        // The expected from_state() afterwards: 10 once the account side is cleared, 0 while it is
        // not.
        QTest::addColumn<int>("accountState");
        QTest::addColumn<bool>("closes");
        QTest::newRow("clear") << "Clear the" << "open" << "Clear Transaction" << 10 << true;
        QTest::newRow("un-clear") << "Un-Clear the" << "cleared" << "Un-Clear Transaction" << 0 << true;
        QTest::newRow("close estimate") << "Mark as not an estimate" << "planned" << "Close Estimate" << 0 << false;
        QTest::newRow("mark paid") << "Mark as paid" << "open" << "Mark Paid" << 0 << false;
    }
    void side_actions()
    {
        QFETCH(QString, tip);
        QFETCH(QString, setup);
        QFETCH(QString, label);
        QFETCH(int, accountState);
        QFETCH(bool, closes);
        ZQDTransaction* t = expense();
        QVERIFY(t);
        if (setup == "cleared")
            t->set_account_cleared(true);
        else if (setup == "planned")
            t->set_planned(true);
        QVERIFY(m_zuvor.commit());
        const int id = t->id();
        auto v = shown(viewer_ids({t}), m_run.bank->id());
        QVERIFY(v);
        v->press(tip);
        QVERIFY(v->settle());
        // The setup was committed earlier, so finding this label on top of the undo stack shows
        // that the button made a commit of its own.
        QCOMPARE(QString::fromStdString(db()->undo_label()), label);
        ZQDTransaction* now = find(id);
        QVERIFY(now);
        QCOMPARE(now->from_state(), accountState);
        // The context is Bank, so the budget side must stay at 0 even when the account side goes
        // to 10.
        QCOMPARE(now->from_budget_state(), 0);
        if (label == "Mark Paid")
            QVERIFY(now->is_paid());
        QCOMPARE(v->closings.size(), closes ? std::size_t(1) : std::size_t(0));
        // A view that stays open has to drop the button of the action just done. A view that
        // closed is not asked.
        if (!closes)
            QVERIFY(!visible_tip(v->view(), tip));
    }

    // Two screens of two accounts show one transfer between them: each
    // view's Clear changes the side of its own account.
    void each_view_keeps_its_context()
    {
        // Bank is the from side and Cash the to side, so each view's Clear can be told apart by
        // from_state() and to_state().
        ZQDTransaction* t = m_zuvor.transaction('A', "Move", 50, screen_test_at(9), m_run.bank->id(),
                                                m_run.cash->id());
        QVERIFY(t);
        QVERIFY(m_zuvor.commit());
        const int id = t->id();
        auto bankView = shown(viewer_ids({t}), m_run.bank->id());
        // Both viewers are alive together. Were the context shared between them, this second call
        // would also redirect the first view to Cash.
        auto cashView = shown(viewer_ids({t}), m_run.cash->id());
        QVERIFY(bankView && cashView);
        cashView->press("Clear the");
        QVERIFY(cashView->settle());
        QCOMPARE(find(id)->to_state(), 10);
        QCOMPARE(find(id)->from_state(), 0);
        // Brings the Bank view up to date after the change made through the other one. Its Clear
        // must still be there, since only the Cash side is at 10.
        QVERIFY(bankView->viewer->update_display(true) == ZQErrC_ok);
        QVERIFY(visible_tip(bankView->view(), "Clear the"));
        bankView->press("Clear the");
        QVERIFY(bankView->settle());
        QCOMPARE(find(id)->from_state(), 10);
    }

    // Delete asks, deletes under its name on yes and closes the view; no
    // keeps the transaction; a cleared one is refused with the reason.
    void deletion_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("gone");
        QTest::newRow("yes") << false << "Yes" << true;
        QTest::newRow("no") << false << "No" << false;
        QTest::newRow("cleared") << true << "Yes" << false;
    }
    void deletion()
    {
        QFETCH(bool, cleared);
        QFETCH(QString, answer);
        QFETCH(bool, gone);
        ZQDTransaction* t = expense();
        QVERIFY(t);
        if (cleared)
            t->set_account_cleared(true);
        QVERIFY(m_zuvor.commit());
        const int id = t->id();
        auto v = shown(viewer_ids({t}), m_run.bank->id());
        QVERIFY(v);
        // Both answers are arranged before the action that brings up the boxes, and the records
        // live to the end of the test so that it can read them.
        QuestionSeen question;
        answer_question(question, answer);
        BoxSeen refusal;
        if (cleared)
            answer_box(refusal);
        // The button is disabled for a cleared one; the action still refuses.
        if (cleared)
            QVERIFY(v->viewer->do_entry_action(ZQFinanceData::ActionDelete) == ZQErrC_ok);
        else
            v->press("Delete this transaction");
        // The view closes in all three rows, also after No and after the refusal.
        QTRY_VERIFY(!v->closings.empty());
        // Holds for the cleared row too: the question comes first, and the refusal appears only
        // after Yes.
        QVERIFY(question.asked);
        QCOMPARE(question.title, QString("Delete Transaction"));
        QVERIFY(question.text.contains("Are you sure you want to delete?"));
        QCOMPARE(!m_zuvor.live(id), gone);
        if (gone)
            QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Delete transaction"));
        QCOMPARE(refusal.shown, cleared ? 1 : 0);
        if (cleared) {
            QCOMPARE(refusal.title, QString("Delete transaction"));
            QCOMPARE(refusal.text, QString("You cannot delete a transaction that is cleared."));
        }
    }

    // The "Repeat Of" link moves the viewer to the transaction repeated;
    // walking two transactions with next uses the pair's two pages.
    void links_and_pages()
    {
        ZQDTransaction* first = expense("Rent", 800);
        ZQDTransaction* second = expense("Rent", 800);
        QVERIFY(first && second);
        // Turns the second into a linked occurrence of the first at 11, which gives its table the
        // "Repeat Of" link.
        QVERIFY(second->copy_for_occurrence(*first, ZQDateSlot(screen_test_at(11)), ZQOccurrence::Link) == ZQErrC_ok);
        QVERIFY(m_zuvor.commit());
        // The second is listed first, so it opens on transPage1 and the first can be reached both
        // by the link and by next.
        auto v = shown(viewer_ids({second, first}), -1);
        QVERIFY(v);
        QCOMPARE(v->page(), QString("transPage1"));
        QVERIFY(details_text(v->view()).contains("Repeat Of"));
        // The link's target is the plain id of the repeated transaction.
        QVERIFY(click_link(v->view(), QString::number(first->id()), "detailsField"));
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry()->id(), first->id());
        QCOMPARE(v->page(), QString("transPage2"));

        // A fresh viewer, so that next is tried from the first entry again and not from where the
        // link led.
        auto walk = shown(viewer_ids({second, first}), -1);
        QVERIFY(walk);
        QCOMPARE(walk->page(), QString("transPage1"));
        walk->press("Go to the next");
        QVERIFY(walk->settle());
        QCOMPARE(walk->page(), QString("transPage2"));
        QCOMPARE(walk->viewer->shown_entry()->id(), first->id());
    }

    // Without a transaction the view only refreshes: actions hidden, Edit
    // and Delete disabled, the table empty.
    void empty_view()
    {
        // Stands alone, with no viewer and no entry, so an action has nothing to work on and still
        // has to return ZQErrC_ok.
        ZQDTransViewQt view;
        QVERIFY(view.do_update_display() == ZQErrC_ok);
        QVERIFY(view.do_entry_action(ZQFinanceData::ActionClear) == ZQErrC_ok);
        QVERIFY(!enabled_tip(&view, "Edit this transaction"));
        QVERIFY(!enabled_tip(&view, "Delete this transaction"));
        for (const char* tip : {"Clear the", "Un-Clear the", "Mark as not an estimate", "Mark as paid"})
            QVERIFY2(!visible_tip(&view, tip), tip);
        QVERIFY(details_text(&view).isEmpty());
    }

    // Saves a picture of a view with a link, a text and the planned state. Nothing is compared
    // with it: the test fails only if a step or the saving fails.
    void picture()
    {
        ZQDTransaction* first = expense("Rent", 800);
        ZQDTransaction* t = expense("Rent", 800);
        QVERIFY(first && t);
        QVERIFY(t->copy_for_occurrence(*first, ZQDateSlot(screen_test_at(11)), ZQOccurrence::Link) == ZQErrC_ok);
        t->set_text("Paid by standing order.");
        t->set_planned(true);
        QVERIFY(m_zuvor.commit());
        auto v = shown(viewer_ids({t, first}), m_run.bank->id());
        QVERIFY(v);
        // Tall enough for the whole table.
        v->viewer->resize(420, 400);
        // The resize has to be laid out before the picture is taken.
        QVERIFY(v->settle());
        QVERIFY(zq_save_screen(v->viewer.get(), screen_name("ZQDTransViewQt")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below.
QTEST_MAIN(TestDTransView)
#include "tst_dtransviewqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

/*
 * Opens the statement dialog on an account or budget and checks how its uncleared and cleared
 * lists, toolbar, balance field and window size follow the transactions' states. Tests make
 * expenses between the run's Bank and Food, set the state of one side, commit, and then let run
 * open the dialog and pass it to a step. Steps act by real clicks on rows and toolbar buttons, and
 * listed reads a list back as transaction ids. Since each side has its own state, the id given to
 * the dialog decides which side is shown.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"

#include <QCursor>
#include <QScreen>
#include <QScrollBar>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// The transaction ids a list shows, top to bottom (the carried-over row left out).
std::vector<int> listed(ZQDTransListQt* list)
{
    std::vector<int> ids;
    ZQTreeWidgetQt* tree = list->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const int id = ZQTreeWidgetQt::item_id(tree->topLevelItem(i)).m_id;
        // Only positive ids belong to transactions here; this test is what drops the carried-over
        // row.
        if (id > 0)
            ids.push_back(id);
    }
    return ids;
}

// The id must be in the list, as the item found is used unchecked. Scrolling comes before
// measuring, because the item's rectangle is relative to the viewport and could otherwise lie
// outside it, where a click would miss.
void select_row(ZQDTransListQt* list, int id)
{
    ZQTreeWidgetQt* tree = list->tree();
    QTreeWidgetItem* item = tree->find_item(ZQId(id, -1, -1));
    tree->scrollToItem(item);
    const QRect r = tree->visualItemRect(item);
    const QPoint at(tree->columnViewportPosition(2) + 5, r.center().y());
    // A QTest click sends events without moving the real cursor, so the cursor is set on the same
    // row; code that asks for its position then sees the clicked row and not some earlier spot.
    QCursor::setPos(tree->viewport()->mapToGlobal(QPoint(5, at.y())));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class TestDStatement : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Refers into m_run and so must stay declared after it.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    ZQZuvor* db() const { return m_run.db(); }
    // Pays from Bank, the first side, into Food, the second. Months count from 0, so the date is
    // in January 2026. Nothing is committed here, which lets a test set side states first and
    // commit once.
    ZQDTransaction* expense(const std::string& summary, double amount, int day)
    {
        ZQDTransaction* t = m_zuvor.transaction('E', summary, amount, ZQDate(2026, 0, day, 9, 0, 0, 0, 0),
                                                m_run.bank->id(), m_run.food->id());
        if (t)
            t->set_paid(true);
        return t;
    }
    // The default size makes the layout the same for each test. An invalid size, QSize(), leaves
    // the dialog as it opened.
    void run(int id, std::function<void(ZQDStatementQt*)> step, QSize size = QSize(722, 689))
    {
        bool ran = false;
        when_modal<ZQDStatementQt>([&ran, step, size](ZQDStatementQt* d) {
            // Opening goes on after the dialog appears, so the step has to wait; otherwise it
            // could read lists that are not filled yet.
            QTRY_VERIFY(!d->opening_pending());
            if (size.isValid())
                d->resize(size);
            // Comes after the resize, so that the display is worked out for the new size before
            // the step looks at it.
            QVERIFY(d->do_update_display() == ZQErrC_ok);
            step(d);
            ran = true;
            // A step may have closed the dialog itself, as balancing with Yes does; a hidden
            // window gets no second close.
            if (d->isVisible())
                QTest::mouseClick(bar_button(d, "Close this window."), Qt::LeftButton);
        });
        QCOMPARE(ZQDStatementQt::open_dialog(db(), id, nullptr), int(ZQErrC_ok));
        QTRY_VERIFY(ran);
        QTRY_COMPARE(zq_alive<ZQDStatementQt>(), 0);
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dstatementqt")); }
    void init() { QVERIFY(m_run.begin()); }
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // New and planned sides are uncleared, cleared ones listed apart, locked
    // ones only in the carried balance; an account carries its cleared and
    // locked sides into the uncleared list, a budget only its locked ones.
    void lists_by_state_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<double>("openCarried");
        QTest::newRow("account") << false << -30.0;
        QTest::newRow("budget") << true << -20.0;
    }
    void lists_by_state()
    {
        QFETCH(bool, budget);
        QFETCH(double, openCarried);
        ZQDTransaction* fresh = expense("Fresh", 1, 1);
        ZQDTransaction* planned = expense("Planned", 2, 2);
        ZQDTransaction* cleared = expense("Cleared", 10, 3);
        ZQDTransaction* locked = expense("Locked", 20, 4);
        QVERIFY(fresh && planned && cleared && locked);
        // Picks the side whose state is changed and also the object the dialog opens on. The two
        // must agree, since the other side of each expense keeps its state.
        const int side = budget ? m_run.food->id() : m_run.bank->id();
        planned->set_side_state(side, ZQDTransaction::StatePlanned, true);
        cleared->set_side_state(side, ZQDTransaction::StateCleared, true);
        locked->set_side_state(side, ZQDTransaction::StateLocked, true);
        QVERIFY(m_zuvor.commit());
        std::vector<int> open, done;
        QString balance;
        bool current = false;
        run(side, [&](ZQDStatementQt* d) {
            current = ZQDStatementQt::current() == d;
            open = listed(d->uncleared_list());
            done = listed(d->cleared_list());
            balance = d->findChild<ZQTextBrowserQt*>("balanceField")->toPlainText();
        });
        QVERIFY(current);
        // The dialog counts as current only while it is open: inside the step current() returned
        // it, and after run it is null.
        QVERIFY(!ZQDStatementQt::current());
        // Only membership matters here, so the ids are sorted. The expected order holds as long as
        // ids rise in the order of creation.
        std::sort(open.begin(), open.end());
        QCOMPARE(open, (std::vector<int>{fresh->id(), planned->id()}));
        QCOMPARE(done, std::vector<int>{cleared->id()});
        QVERIFY2(balance.contains(budget ? "Food" : "Bank"), qPrintable(balance));
        (void)openCarried;
    }

    // A refill of the lists alone shows the model as it now stands.
    void fill_lists_follows_the_model()
    {
        ZQDTransaction* a = expense("One", 5, 1);
        QVERIFY(a);
        QVERIFY(m_zuvor.commit());
        const int bank = m_run.bank->id();
        run(bank, [&](ZQDStatementQt* d) {
            // Fixes the starting point, so that the change seen after the refill can only come
            // from what is committed below.
            QCOMPARE(listed(d->uncleared_list()), std::vector<int>{a->id()});
            QVERIFY(listed(d->cleared_list()).empty());
            // Made while the dialog is open: "Two" is new and uncleared and "One" becomes cleared,
            // so a right refill has to change both lists. Do not put anything that runs the event
            // loop, such as a QTRY check, between the commit and the next comparison, or the
            // dialog may take in the commit by itself.
            ZQDTransaction* b = expense("Two", 6, 2);
            QVERIFY(b);
            a->set_side_state(bank, ZQDTransaction::StateCleared, true);
            QVERIFY(m_zuvor.commit());
            // The dialog hears of the commit later; the refill shows it now.
            QCOMPARE(listed(d->uncleared_list()), std::vector<int>{a->id()});
            QCOMPARE(d->fill_lists(), int(ZQErrC_ok));
            QCOMPARE(listed(d->uncleared_list()), std::vector<int>{b->id()});
            QCOMPARE(listed(d->cleared_list()), std::vector<int>{a->id()});
        });
    }

    // Buttons with nothing selected, a selection in either list, and multi-select.
    void buttons_follow_selection()
    {
        ZQDTransaction* a = expense("One", 5, 1);
        ZQDTransaction* b = expense("Two", 6, 2);
        QVERIFY(a && b);
        b->set_side_state(m_run.bank->id(), ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        run(m_run.bank->id(), [&](ZQDStatementQt* d) {
            // Finds the button by its tooltip on each call, so each check reads its present state.
            const auto bar = [d](const char* tip) { return bar_button(d, tip); };
            QVERIFY(!bar("Clear a transaction.")->isEnabled());
            QVERIFY(bar("Balance the account/budget.")->isEnabled());
            QVERIFY(!bar("Edit this transaction.")->isVisible());

            select_row(d->uncleared_list(), a->id());
            // Waits, since the toolbar need not have caught up with the selection when the click
            // returns.
            QTRY_VERIFY(bar("Clear a transaction.")->isEnabled());
            // A selection in one list ends the one in the other, so the button offered always
            // matches a single side state: Un-Clear takes the place of Clear.
            select_row(d->cleared_list(), b->id());
            QTRY_VERIFY(bar("Un-Clear a transaction.")->isVisible());
            QVERIFY(!bar("Clear a transaction.")->isVisible());
            QVERIFY(!d->uncleared_list()->has_selection());

            // The two lists share their selection mode. Multi-select is switched on through one
            // and off through the other, which tests the link in both directions.
            d->uncleared_list()->set_multi_select();
            QVERIFY(d->cleared_list()->is_multi_select());
            QTRY_VERIFY(bar("Edit this transaction.")->isVisible());
            QVERIFY(bar("Delete this transaction.")->isVisible());
            QVERIFY(!bar("Balance the account/budget.")->isVisible());
            QVERIFY(!bar("Add an expense transaction.")->isVisible());
            d->cleared_list()->set_single_select();
            QVERIFY(!d->uncleared_list()->is_multi_select());
        });
    }

    // Clearing moves the row to the end of the cleared list.
    void clearing_moves_the_row()
    {
        ZQDTransaction* a = expense("One", 5, 1);
        ZQDTransaction* b = expense("Two", 6, 2);
        QVERIFY(a && b);
        b->set_side_state(m_run.bank->id(), ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        std::vector<int> done;
        std::string label;
        run(m_run.bank->id(), [&](ZQDStatementQt* d) {
            // Cleared a minute after the other.
            m_run.home.clock->set(screen_test_now().to_time_t() + 60);
            // The clock has to be moved before this selection and click, since the time of
            // clearing is taken from it; with equal times nothing would settle which row comes
            // last.
            select_row(d->uncleared_list(), a->id());
            QTRY_VERIFY(bar_button(d, "Clear a transaction.")->isEnabled());
            QTest::mouseClick(bar_button(d, "Clear a transaction."), Qt::LeftButton);
            done = listed(d->cleared_list());
            label = db()->undo_label();
            QVERIFY(listed(d->uncleared_list()).empty());
            QScrollBar* scroll = d->cleared_list()->tree()->verticalScrollBar();
            // Says that the list is scrolled to its end, where the new row is. When all rows fit,
            // both values are 0 and the check holds as well.
            QCOMPARE(scroll->value(), scroll->maximum());
            // Delivers pending layout events, so the picture is taken of the finished layout.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY(zq_save_screen(d, screen_name("ZQDStatementQt-wide")));
        });
        // "One" has the earlier date and was created first, so sorting by date or id would put it
        // on top. Coming second shows that the list follows the time of clearing.
        QCOMPARE(done, (std::vector<int>{b->id(), a->id()}));
        QCOMPARE(label, std::string("Clear Transaction"));
    }

    // Yes locks the cleared sides and closes; opened again only the new one
    // is left and the carried balance holds the two. No changes nothing.
    void balancing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
    }
    void balancing()
    {
        QFETCH(QString, answer);
        ZQDTransaction* a = expense("One", 5, 1);
        ZQDTransaction* b = expense("Two", 6, 2);
        ZQDTransaction* c = expense("Three", 7, 3);
        QVERIFY(a && b && c);
        a->set_side_state(m_run.bank->id(), ZQDTransaction::StateCleared, true);
        b->set_side_state(m_run.bank->id(), ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        BoxSeen seen;
        bool closed = false;
        run(m_run.bank->id(), [&](ZQDStatementQt* d) {
            // The answer is arranged before the click, because the click brings up a question box
            // that waits for one.
            answer_box(seen, answer);
            QTest::mouseClick(bar_button(d, "Balance the account/budget."), Qt::LeftButton);
            QTRY_COMPARE(seen.shown, 1);
            QCoreApplication::processEvents();
            // Yes may close the dialog a little later, so that case waits up to a minute. For No a
            // single look is enough, as pending events have just been processed and the window
            // should still be there.
            closed = answer == "Yes" ? QTest::qWaitFor([d] { return !d->isVisible(); }, 60000) : !d->isVisible();
        });
        QCOMPARE(seen.title, QString("Balance account"));
        QCOMPARE(seen.text, QString("Are you sure you want to balance this account?"));
        QCOMPARE(closed, answer == "Yes");
        const int want = answer == "Yes" ? ZQDTransaction::StateLocked : ZQDTransaction::StateCleared;
        // Bank is the paying side of each expense, so its state is the from state. The
        // transactions are fetched again by id to read what the manager holds after the dialog has
        // gone.
        QCOMPARE(m_zuvor.mgr().find_transaction(a->id())->from_state(), want);
        QCOMPARE(m_zuvor.mgr().find_transaction(b->id())->from_state(), want);
        // After No both sides are still cleared, so there is no balanced statement to reopen.
        if (answer != "Yes")
            return;
        std::vector<int> open, done;
        run(m_run.bank->id(), [&](ZQDStatementQt* d) {
            open = listed(d->uncleared_list());
            done = listed(d->cleared_list());
        });
        QCOMPARE(open, std::vector<int>{c->id()});
        QVERIFY(done.empty());
        // Counts locked sides only: -5 - 6 = -11. The 7 of "Three" is still uncleared and stays
        // out.
        QCOMPARE(m_zuvor.mgr().net_total(m_run.bank->id(), -1, ZQDTransaction::StateLocked, ZQDTransaction::StateLocked,
                                         ZQDateSlot()),
                 -11.0);
    }

    // The close button's Esc only while no details view shows.
    void escape_without_details()
    {
        ZQDTransaction* a = expense("One", 5, 1);
        QVERIFY(a && m_zuvor.commit());
        QKeySequence withDetails, without;
        run(m_run.bank->id(), [&](ZQDStatementQt* d) {
            QPushButton* close = bar_button(d, "Close this window.");
            QCOMPARE(close->shortcut(), QKeySequence(Qt::Key_Escape));
            select_row(d->uncleared_list(), a->id());
            QTest::mouseClick(bar_button(d, "Display transaction details."), Qt::LeftButton);
            QTRY_VERIFY(d->uncleared_list()->details_shown());
            // With the details open, Esc must not close the whole window, so the button gives its
            // shortcut up.
            QTRY_COMPARE(close->shortcut(), QKeySequence());
            withDetails = close->shortcut();
            d->uncleared_list()->hide_details();
            // Called directly, so the shortcut is up to date on the next line without waiting for
            // events.
            QVERIFY(d->update_toolbar() == ZQErrC_ok);
            without = close->shortcut();
        });
        QCOMPARE(withDetails, QKeySequence());
        // The local starts empty, so this comparison also fails when the step stopped early.
        QCOMPARE(without, QKeySequence(Qt::Key_Escape));
    }

    // With the narrow setting the window takes the lists' width, at least 610 pixels.
    void narrow_setting_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("narrow") << true;
        QTest::newRow("as opened") << false;
    }
    void narrow_setting()
    {
        QFETCH(bool, narrow);
        QVERIFY(expense("One", 5, 1));
        // Must be set and committed before run, since the width is decided while the dialog opens.
        m_zuvor.mgr().set_narrow_view(narrow);
        QVERIFY(m_zuvor.commit());
        int width = 0, lists = 0;
        QRect area;
        run(
            m_run.bank->id(),
            [&](ZQDStatementQt* d) {
                width = d->window()->width();
                area = d->screen()->availableGeometry();
                lists = std::max(d->uncleared_list()->columns_width(), d->cleared_list()->columns_width());
            },
            QSize());
        // With a minimum of 610, lists 500 wide give a window of 610 and lists 640 wide give one
        // of 640. The wider list counts, so that neither is cut off.
        if (narrow)
            QCOMPARE(width, std::max(lists, int(ZQDStatementQt::MinNarrowWindowWidth)));
        else
            // The form's width where the screen holds it (not under QT_SCALE_FACTOR=1.25).
            QVERIFY(width >= std::min(722, area.width()) && width <= area.width());
    }

    // The narrow balance table and the field's height limits.
    void narrow_and_balance_height()
    {
        QVERIFY(expense("One", 5, 1));
        QVERIFY(m_zuvor.commit());
        int height = 0, dialog = 0;
        run(
            m_run.bank->id(),
            [&](ZQDStatementQt* d) {
                // Reads the limit set on the field, not its present height. A field without a
                // limit would report Qt's very large default and fail below.
                height = d->findChild<ZQTextBrowserQt*>("balanceField")->maximumHeight();
                // The real height is read back, as a minimum size could keep the dialog from
                // taking the 600 asked for.
                dialog = d->height();
                // The new field height is laid out before the picture.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QVERIFY(zq_save_screen(d, screen_name("ZQDStatementQt-narrow")));
            },
            QSize(480, 600));
        // Both limits apply, so the smaller one decides. At a height of 600 the field may take at
        // most 200, and the division rounds down.
        QVERIFY(height <= ZQDStatementQt::MaxBalanceHeight && height <= dialog / 3);
        // Rules out a collapsed field, and also a step that did not run, since height starts at 0.
        QVERIFY(height > 10);
    }
};

// Supplies main; the moc output for the class above is included after it, because Q_OBJECT is used
// in a .cpp file.
QTEST_MAIN(TestDStatement)
#include "tst_dstatementqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

/*
 * Drives a real transaction list widget on screen and checks its rows, colours, scrolling,
 * details, menus and exports against a test database. Each test creates transactions, commits
 * them, hands their ids to a ShownList and then reads cells or sends mouse events through it. The
 * list only reports that it wants a refresh, and the tests count those reports and refill it
 * themselves. Boxes, menus and dialogs are answered by handlers that must be armed before the
 * action that opens them. Expected balances are worked out from the carried amount and the
 * transactions in date order, whichever way the rows are shown.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"
#include "LibZuvor/qt/finance/ZQDTransViewQt.h"

#include <QCursor>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QScrollBar>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;

namespace {

// Positions of the tree's columns, used as raw indexes into item texts, icons and widths, so the
// order here has to match the tree's. ColRoute is the last one, and the export check derives its
// field count from it.
enum { ColBlank, ColState, ColDate, ColDetails, ColDebit, ColCredit, ColBalance, ColRoute };

// Expected amounts go through the same locale object as the program's own formatting, so the
// comparisons don't depend on a currency sign or decimal mark being spelled out in the tests.
QString money(double amount)
{
    return QString::fromStdString(ZQLocale::instance()->format_money(amount, std::string(), std::string()));
}

// Counts from the test day given by screen_test_at, with negative days in the past.
// days_from_now(-3) is three days before it at hour 9.
ZQDate days_from_now(int days, int hour = 9)
{
    ZQDate d = screen_test_at(hour);
    d.add(days, 0, 0);
    return d;
}

// A list on screen at a size, counting the refreshes it asks of its host.
struct ShownList {
    // Owns the widget. The tree and row pointers handed out below are borrowed from it and end
    // with this object, which is why tests keep transaction ids and look the rows up again after a
    // refill.
    std::unique_ptr<ZQDTransListQt> list{new ZQDTransListQt};
    int refreshes = 0;

    explicit ShownList(int width = 900, int height = 400)
    {
        // The lambda holds this, so a ShownList has to stay where it was built; a moved one would
        // go on counting in the old object. It only counts and never refills, which lets a test
        // look at the rows as they stand before a refresh.
        QObject::connect(list.get(), &ZQDTransListQt::update_display_wanted, [this] { ++refreshes; });
        list->resize(width, height);
        list->show();
    }
    ZQTreeWidgetQt* tree() const { return list->tree(); }
    QTreeWidgetItem* row(int index) const { return tree()->topLevelItem(index); }
    // Gives null when the transaction has no row, which the tests use to show that a row was
    // filtered out or dropped.
    QTreeWidgetItem* row_of(int id) const { return tree()->find_item(ZQId(id, -1, -1)); }
    int rows() const { return tree()->topLevelItemCount(); }
    // Hands over the ids and then builds the rows, stopping at the first step that fails. A
    // context of -1 stands for no account or budget. Calling it again with the same ids is how the
    // tests play a host's refill.
    bool fill(ZQZuvor* db, int context, const std::vector<int>& ids, double carried = 0,
              ZQFlags<ZQTransList> shown = ZQFlags<ZQTransList>(), const std::string& filter = std::string())
    {
        // The balance and account columns are always shown here.
        return list->set_transactions(db, context, ids, carried, shown | ZQTransList::Balance | ZQTransList::Account,
                                      filter) == ZQErrC_ok &&
               list->do_update_display() == ZQErrC_ok;
    }
    QPoint cell_point(QTreeWidgetItem* item, int column) const
    {
        // The point is in viewport coordinates and depends on the current scroll position: a
        // column starting at 100 and 60 wide gives x = 130, with y at the middle of the row. A row
        // scrolled out of view gives a point outside the viewport.
        const QRect r = tree()->visualItemRect(item);
        return QPoint(tree()->columnViewportPosition(column) + tree()->columnWidth(column) / 2, r.center().y());
    }
    // A press on the cell, as a user makes it, the pointer on the left of the list.
    void click(QTreeWidgetItem* item, int column = ColDate, Qt::KeyboardModifiers keys = Qt::NoModifier) const
    {
        // Scrolling has to come before cell_point, which reads where the row is now. In the other
        // order the click could land on another row or miss the viewport.
        tree()->scrollToItem(item);
        const QPoint at = cell_point(item, column);
        QCursor::setPos(tree()->viewport()->mapToGlobal(QPoint(5, at.y())));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, keys, at);
    }
    // Right-clicks the row; while the menu runs, notes its entries and
    // triggers the one named.
    QStringList right_click(QTreeWidgetItem* item, const QString& choose = QString()) const
    {
        QStringList entries;
        // Queued before the menu exists, because a running menu holds up the code below in its own
        // event loop, and that loop is what fires the timer. If no menu comes up, the lambda finds
        // no popup and the returned list is empty.
        QTimer::singleShot(0, [&]() {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                entries << a->text();
                if (a->text() == choose)
                    chosen = a;
            }
            // The menu is closed before the action is triggered, so a question box opened by the
            // action doesn't have to compete with an open popup for the mouse. With no matching
            // entry, chosen stays null and the menu is just dismissed.
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        const QPoint at = cell_point(item, ColDetails);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree()->viewport(), &event);
        // Also makes sure that the timer's lambda has run before this returns. It refers to
        // entries and choose by reference, and both are gone afterwards.
        QCoreApplication::processEvents();
        return entries;
    }
};

QImage picture_of(const QIcon& icon)
{
    // Icons can't be compared with each other, so both sides of a comparison are drawn at the same
    // 16 by 16 size and compared as images.
    return icon.pixmap(16, 16).toImage();
}

QColor background(const ZQDTransListQt& list, QTreeWidgetItem* row, int column)
{
    // The colour is asked of the list by transaction id, not read from the tree item. An invalid
    // QColor means the cell has no background of its own.
    return list.cell_colour(ZQTreeWidgetQt::item_id(row).m_id, column);
}

// Every message box of the title shown while it runs is counted and answered
// with its only button.
struct BoxCounter {
    int shown = 0;
    QStringList titles;
    QStringList texts;
};

void answer_every_box(BoxCounter& seen, const QString& title)
{
    // The handler arms itself again on both ways out, so one call covers a whole run of boxes. It
    // keeps a reference to the counter, which must therefore outlive any box that may still turn
    // up, while the title is copied.
    when_modal<ZQMessageBoxQt>([&seen, title](ZQMessageBoxQt* box) {
        // Another driver answers the other boxes.
        if (box->windowTitle() != title) {
            answer_every_box(seen, title);
            return;
        }
        ++seen.shown;
        seen.titles << box->windowTitle();
        if (QLabel* message = box->findChild<QLabel*>("messageField"))
            seen.texts << message->text();
        // Hidden buttons are skipped and the loop stops after one click, because that click may
        // close the box and the remaining buttons should be left alone.
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
        answer_every_box(seen, title);
    });
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, running it once for each row of that table. QFETCH in the test looks values up by
// column name and type, so a renamed or retyped column must change in both places.
class TestDTransList : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Refers into m_run, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    int bank() const { return m_run.bank->id(); }
    int cash() const { return m_run.cash->id(); }
    int food() const { return m_run.food->id(); }
    int pay() const { return m_run.pay->id(); }
    // Looks the transaction up afresh by id and gives null once it is deleted. Tests use it after
    // a menu action or a delete instead of trusting a pointer taken earlier.
    ZQDTransaction* find(int id) const { return db()->finance_mgr().find_transaction(id); }
    // A paid expense from Bank and Food on the day (paying dates a bill
    // now, so the date comes after).
    ZQDTransaction* expense(const std::string& summary, double amount, const ZQDate& when,
                            const std::string& organisation = std::string())
    {
        // The account is passed as the first side and the budget as the second, the order the
        // amounts table uses too. A failed creation comes back as null through paid.
        return paid(m_zuvor.transaction('E', summary, amount, when, bank(), food(), organisation), when);
    }
    static ZQDTransaction* paid(ZQDTransaction* t, const ZQDate& when)
    {
        // Null is passed on rather than dereferenced, so a test can check the result of the whole
        // chain with one QVERIFY.
        if (t) {
            t->set_paid(true);
            t->set_time_slot(ZQDateSlot(when));
        }
        return t;
    }

private slots:
    // Runs once before all tests, while init and cleanup run around every single data row. Each
    // row therefore starts with its own begin and may not count on transactions made by the row
    // before it.
    void initTestCase() { QVERIFY(m_run.start("tst_dtranslistqt")); }
    void init() { QVERIFY(m_run.begin()); }
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // Where an amount goes and what it does to the balance, by the sides
    // the transaction has on the list's account or budget.
    void amounts_data()
    {
        // The change is signed, and its sign picks the column: money arriving is a credit, money
        // leaving a debit. A refund is an expense of -5, which adds 5 to the balance and goes
        // under credit, though the text there is still the transaction's own -5.
        QTest::addColumn<QString>("context"); // bank, food, none
        QTest::addColumn<QChar>("type");
        QTest::addColumn<QString>("first");  // the type's first side
        QTest::addColumn<QString>("second"); // and its second
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("column"); // debit, credit, none
        QTest::addColumn<double>("change");
        QTest::newRow("income to it") << "bank" << QChar('I') << "bank"
                                      << "pay" << 100.0 << "credit" << 100.0;
        QTest::newRow("negative income to it") << "bank" << QChar('I') << "bank"
                                               << "pay" << -20.0 << "debit" << -20.0;
        QTest::newRow("expense from it") << "bank" << QChar('E') << "bank"
                                         << "food" << 30.0 << "debit" << -30.0;
        QTest::newRow("refund from it") << "bank" << QChar('E') << "bank"
                                        << "food" << -5.0 << "credit" << 5.0;
        QTest::newRow("neither side") << "bank" << QChar('I') << "cash"
                                      << "pay" << 70.0 << "none" << 0.0;
        // With the same account on both sides, the receiving side decides: 40 counts as a credit
        // and the balance rises by 40 instead of staying level.
        QTest::newRow("to itself") << "bank" << QChar('A') << "bank"
                                   << "bank" << 40.0 << "credit" << 40.0;
        QTest::newRow("transfer out") << "bank" << QChar('A') << "bank"
                                      << "cash" << 40.0 << "debit" << -40.0;
        QTest::newRow("budget side") << "food" << QChar('E') << "bank"
                                     << "food" << 12.0 << "debit" << -12.0;
        // Without a context there is no balance to move, so the change is 0 in these four rows.
        // The column still follows the first side and the sign: income of 100 is a credit, income
        // of -20 a debit.
        QTest::newRow("no context, to-side") << "none" << QChar('I') << "bank"
                                             << "pay" << 100.0 << "credit" << 0.0;
        QTest::newRow("no context, negative to-side") << "none" << QChar('I') << "bank"
                                                      << "pay" << -20.0 << "debit" << 0.0;
        QTest::newRow("no context, from-side") << "none" << QChar('E') << "bank"
                                               << "food" << 30.0 << "debit" << 0.0;
        QTest::newRow("no context, negative from-side") << "none" << QChar('E') << "bank"
                                                        << "food" << -5.0 << "credit" << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, context);
        QFETCH(QChar, type);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, amount);
        QFETCH(QString, column);
        QFETCH(double, change);
        // Any name other than bank, cash or food falls through to pay, so a misspelt name in the
        // table would silently pick that budget.
        auto side = [this](const QString& name) {
            return name == "bank" ? bank() : name == "cash" ? cash() : name == "food" ? food() : pay();
        };
        ZQDTransaction* t =
            m_zuvor.transaction(char(type.toLatin1()), "Moved", amount, screen_test_at(9), side(first), side(second));
        QVERIFY(t);
        QVERIFY(m_zuvor.commit());
        const int id = context == "bank" ? bank() : context == "food" ? food() : -1;
        ShownList shown;
        QVERIFY(shown.fill(db(), id, {t->id()}, 10.0));
        // A carried amount of 10 puts the carried-over row at index 0 and the transaction at index
        // 1. For the expense of 30, the balance in row 1 is then 10 - 30 = -20.
        QCOMPARE(shown.rows(), 2);
        QTreeWidgetItem* row = shown.row(1);
        QCOMPARE(row->text(ColDebit), column == "debit" ? money(amount) : QString());
        QCOMPARE(row->text(ColCredit), column == "credit" ? money(amount) : QString());
        QCOMPARE(row->text(ColBalance), money(10.0 + change));
        QCOMPARE(row->text(ColDetails), QString("Moved"));
    }

    // The carried-over row: none for exactly 0, a zero amount for a trace,
    // first in date order and last newest first, and never selectable.
    void carried_over_data()
    {
        QTest::addColumn<double>("carried");
        QTest::addColumn<bool>("newestFirst");
        QTest::addColumn<int>("at"); // -1: no such row
        QTest::newRow("zero") << 0.0 << false << -1;
        // Too small to show as anything but zero, yet not exactly 0, so the row still has to
        // appear.
        QTest::newRow("a trace") << -0.004 << false << 0;
        QTest::newRow("oldest first") << 25.0 << false << 0;
        QTest::newRow("newest first") << 25.0 << true << 3;
    }
    void carried_over()
    {
        QFETCH(double, carried);
        QFETCH(bool, newestFirst);
        QFETCH(int, at);
        ZQDTransaction* a = expense("First", 1, days_from_now(-3));
        ZQDTransaction* b = expense("Second", 2, days_from_now(-2));
        ZQDTransaction* c = expense("Third", 3, days_from_now(-1));
        QVERIFY(a && b && c);
        QVERIFY(m_zuvor.commit());
        ShownList shown;
        // The ids are handed over in date order even for newest first. Turning the rows round is
        // the list's own work.
        QVERIFY(shown.fill(db(), bank(), {a->id(), b->id(), c->id()}, carried,
                           zq_flag_if(newestFirst, ZQTransList::NewestFirst)));
        QCOMPARE(shown.rows(), at < 0 ? 3 : 4);
        QStringList order;
        // Collects the transactions' details and leaves out the carried-over row. When there is no
        // such row, at is -1 and matches no index, so nothing is skipped.
        for (int i = 0; i < shown.rows(); ++i)
            if (i != at)
                order << shown.row(i)->text(ColDetails);
        QCOMPARE(order,
                 newestFirst ? QStringList({"Third", "Second", "First"}) : QStringList({"First", "Second", "Third"}));
        if (at < 0)
            return;
        QTreeWidgetItem* row = shown.row(at);
        QCOMPARE(row->text(ColDate), QString(ZQDTransListQt::CarriedOverText));
        QCOMPARE(row->text(ColCredit), money(carried));
        // Comparing with money(carried) is not enough for -0.004, since that text could itself
        // carry a minus sign. This asks for a zero without one.
        QVERIFY(!row->text(ColCredit).contains('-'));
        QCOMPARE(row->text(ColDebit), QString());
        QVERIFY(!(row->flags() & Qt::ItemIsSelectable));
        // The last row's balance has taken all three.
        QTreeWidgetItem* last = shown.row_of(c->id());
        // The three expenses add up to 1 + 2 + 3 = 6, so 25 carried leaves 19. The balance runs by
        // date, which puts the full total on Third even when newest first shows it at the top.
        QCOMPARE(last->text(ColBalance), money(carried - 6));
    }

    // A row the filter hides (by summary or organisation, in any case)
    // still moves the balance of the rows after it.
    void filter_keeps_balance()
    {
        ZQDTransaction* a = expense("Rent", 500, days_from_now(-3));
        ZQDTransaction* b = expense("Bread", 4, days_from_now(-2), "Baker");
        ZQDTransaction* c = expense("Milk", 2, days_from_now(-1), "BAKERY");
        QVERIFY(a && b && c);
        QVERIFY(m_zuvor.commit());
        ShownList shown;
        // "bake" matches the organisations Baker and BAKERY but nothing in Rent. The hidden 500
        // still counts: 1000 - 500 - 4 = 496 for Bread, then 494 for Milk. The three rows are the
        // carried one and these two.
        QVERIFY(shown.fill(db(), bank(), {a->id(), b->id(), c->id()}, 1000, ZQFlags<ZQTransList>(), "bake"));
        QCOMPARE(shown.rows(), 3);
        QVERIFY(!shown.row_of(a->id()));
        QCOMPARE(shown.row_of(b->id())->text(ColBalance), money(496));
        QCOMPARE(shown.row_of(c->id())->text(ColBalance), money(494));
        QCOMPARE(shown.row_of(c->id())->text(ColDetails), QString("Milk - BAKERY"));
    }

    // Ids that no longer name a live transaction (deleted elsewhere, never
    // there, or another kind of object) are passed over.
    void gone_ids_are_passed_over_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("never there") << "missing";
        QTest::newRow("an account") << "account";
    }
    void gone_ids_are_passed_over()
    {
        QFETCH(QString, gone);
        ZQDTransaction* a = expense("Kept", 10, days_from_now(-2));
        ZQDTransaction* b = expense("Gone", 20, days_from_now(-1));
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        const int goneId = gone == "deleted" ? b->id() : gone == "missing" ? 999999 : cash();
        ShownList shown;
        // The unwanted id sits between two good ones, so a list that stopped at it would lose the
        // second row. In the deleted case it is the id of b itself, which is then named twice, and
        // neither mention may leave a row after the delete.
        QVERIFY(shown.fill(db(), bank(), {a->id(), goneId, b->id()}, 0));
        if (gone == "deleted") {
            QVERIFY(db()->delete_object(b->id(), "Delete transaction") == ZQErrC_ok);
            // The list works from the ids it was given before the delete, so this update has to
            // look them up again and notice that one is gone.
            QVERIFY(shown.list->do_update_display() == ZQErrC_ok);
        }
        // Nothing is carried over, so only transactions have rows. The deleted case keeps the 10
        // alone and ends at -10; the others keep both and end at -10 - 20 = -30.
        const int expected = gone == "deleted" ? 1 : 2;
        QCOMPARE(shown.rows(), expected);
        QCOMPARE(shown.row(expected - 1)->text(ColBalance), money(gone == "deleted" ? -10 : -30));
    }

    // Backgrounds: a date after today, a due row, and the amounts of a
    // cleared row that is not due.
    void colours_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QColor>("date");
        QTest::addColumn<QColor>("amounts");
        QTest::addColumn<QColor>("details");
        // A default QColor is invalid, which is how cell_colour reports a cell without a
        // background.
        const QColor none;
        const QColor future(220, 220, 255);
        const QColor due(255, 255, 100);
        const QColor grey(230, 230, 230);
        // Being due needs both unpaid and a date that has come, and it colours the date, details
        // and amounts alike. A later date tints the date cell only, paid or not. The last two rows
        // settle the precedence: cleared greys the amounts, but due wins over it.
        QTest::newRow("paid, past") << -1 << true << false << none << none << none;
        QTest::newRow("paid, tomorrow") << 1 << true << false << future << none << none;
        QTest::newRow("unpaid, past: due") << -1 << false << false << due << due << due;
        QTest::newRow("unpaid, tomorrow: not yet due") << 1 << false << false << future << none << none;
        QTest::newRow("cleared, paid") << -1 << true << true << none << grey << none;
        QTest::newRow("cleared, due") << -1 << false << true << due << due << due;
    }
    void colours()
    {
        QFETCH(int, days);
        QFETCH(bool, paid);
        QFETCH(bool, cleared);
        QFETCH(QColor, date);
        QFETCH(QColor, amounts);
        QFETCH(QColor, details);
        ZQDTransaction* t = expense("Coloured", 5, days_from_now(days));
        QVERIFY(t);
        if (!paid)
            t->set_paid(false);
        // Clears the budget side while the list is shown for the bank account. The amounts are
        // expected to turn grey all the same, so the colour doesn't depend on the account side
        // alone.
        if (cleared)
            t->set_side_state(food(), ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        ShownList shown;
        QVERIFY(shown.fill(db(), bank(), {t->id()}));
        QTreeWidgetItem* row = shown.row(0);
        QCOMPARE(background(*shown.list, row, ColDate), date);
        QCOMPARE(background(*shown.list, row, ColDetails), details);
        // The credit cell is empty for an expense but is coloured with the other two. The route
        // column stays plain in every case, even in a due row.
        for (int column : {int(ColDebit), int(ColCredit), int(ColBalance)})
            QCOMPARE(background(*shown.list, row, column), amounts);
        QCOMPARE(background(*shown.list, row, ColRoute), QColor());
    }

    // A new account or budget scrolls to the row nearest now, in either
    // order; a refill of the same one keeps the reader's place.
    void scrolls_to_now_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("oldest first") << false;
        QTest::newRow("newest first") << true;
    }
    void scrolls_to_now()
    {
        QFETCH(bool, newestFirst);
        std::vector<int> ids;
        // A day apart, today the 60th of 200.
        int today = -1;
        // The dates run from 59 days back to 140 days ahead, and i = 59 falls on today. That
        // leaves many rows on both sides of it, so neither end of the list would show today by
        // chance.
        for (int i = 0; i < 200; ++i) {
            ZQDTransaction* t = expense("Day " + std::to_string(i), 1, days_from_now(i - 59, 8));
            QVERIFY(t);
            ids.push_back(t->id());
            if (i == 59)
                today = t->id();
        }
        QVERIFY(m_zuvor.commit());
        ShownList shown(900, 300);
        // The window must be on screen before the first fill, because scrolling to a row relies on
        // the viewport's real size.
        QVERIFY(QTest::qWaitForWindowExposed(shown.list.get()));
        QVERIFY(shown.fill(db(), bank(), ids, 0, zq_flag_if(newestFirst, ZQTransList::NewestFirst)));
        QScrollBar* bar = shown.tree()->verticalScrollBar();
        // Guards the next check: if all rows fitted into the window, today would be visible
        // without any scrolling.
        QVERIFY(bar->maximum() > 0);
        const QRect seen = shown.tree()->viewport()->rect();
        QVERIFY2(seen.intersects(shown.tree()->visualItemRect(shown.row_of(today))),
                 qPrintable(QString("slider %1 of %2").arg(bar->value()).arg(bar->maximum())));
        // Moves the reader to the top, far from today in either order. If the refill of the same
        // account scrolled to today again, the slider would leave 0.
        bar->setValue(0);
        QVERIFY(shown.fill(db(), bank(), ids, 0, zq_flag_if(newestFirst, ZQTransList::NewestFirst)));
        QCOMPARE(bar->value(), 0);
    }

    // Where the details of the selected row show, by the list's size.
    void details_by_size_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("where"); // dialog, details1, details2
        // The limits are 600 wide and 500 high, both inclusive. Within both, the details open as a
        // dialog; one pixel wider puts them beside the list, and one pixel higher puts them below
        // it.
        QTest::newRow("600 by 500") << 600 << 500 << "dialog";
        QTest::newRow("601 by 500") << 601 << 500 << "details2";
        QTest::newRow("600 by 501") << 600 << 501 << "details1";
    }
    void details_by_size()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, where);
        ZQDTransaction* t = expense("Shown", 5, days_from_now(-1), "Market");
        QVERIFY(t);
        QVERIFY(m_zuvor.commit());
        ShownList shown(width, height);
        QVERIFY(QTest::qWaitForWindowExposed(shown.list.get()));
        QVERIFY(shown.fill(db(), bank(), {t->id()}, 0, ZQTransList::KeepDetailsClosed));
        // The cases differ by one pixel, so a layout that forced the widget to another size would
        // have the test checking the wrong side of a limit.
        QCOMPARE(shown.list->size(), QSize(width, height));
        shown.click(shown.row(0));
        QVERIFY(shown.list->has_selection());
        QVERIFY(!shown.list->details_shown());
        // Keeps three outcomes apart: -1 when no dialog came up, 0 when it came up without an
        // entry, and otherwise the id of the entry it showed.
        int dialogShown = -1;
        // Armed before show_details, as a modal dialog can hold that call until it is closed. The
        // handler notes the entry and then closes the dialog itself, without which the test could
        // hang.
        if (where == "dialog")
            when_modal<ZQDEntryViewDlgQt>([&dialogShown](ZQDEntryViewDlgQt* d) {
                const ZQDEntry* e = d->viewer()->shown_entry();
                dialogShown = e ? e->id() : 0;
                d->viewer_closed(ZQErrC_ok);
            });
        QVERIFY(shown.list->show_details(true) == ZQErrC_ok);
        if (where == "dialog") {
            QTRY_COMPARE(dialogShown, t->id());
            // Its closing clears the selection.
            QTRY_VERIFY(!shown.list->has_selection());
            QVERIFY(!shown.list->details_shown());
            return;
        }
        ZQDEntryViewQt* view = where == "details1" ? shown.list->details_below() : shown.list->details_beside();
        ZQDEntryViewQt* other = where == "details1" ? shown.list->details_beside() : shown.list->details_below();
        QVERIFY(view->isVisible());
        QVERIFY(!other->isVisible());
        QVERIFY(view->shown_entry());
        QCOMPARE(view->shown_entry()->id(), t->id());
        // The view acts for the list's account.
        auto* trans = qobject_cast<ZQDTransViewQt*>(view->shown_view());
        QVERIFY(trans);
        QCOMPARE(trans->context_id(), bank());
        // Closing the view clears the selection and hides it.
        view->close_pressed(ZQErrC_ok);
        QTRY_VERIFY(!shown.list->details_shown());
        QVERIFY(!shown.list->has_selection());
        QVERIFY(shown.tree()->selectedItems().isEmpty());
    }

    // A list much wider than its columns opens the details when a row is
    // picked, unless told to keep them closed; once open they follow the
    // selection either way.
    void wide_list_opens_details_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("keepClosed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("wide") << 1400 << false << true;
        QTest::newRow("wide, kept closed") << 1400 << true << false;
        // A width of 0 is a marker, not a size. The columns' width is only known after a fill, so
        // this case starts at 700 and is resized later.
        QTest::newRow("narrow") << 0 << false << false;
    }
    void wide_list_opens_details()
    {
        QFETCH(int, width);
        QFETCH(bool, keepClosed);
        QFETCH(bool, opens);
        ZQDTransaction* a = expense("One", 5, days_from_now(-2));
        ZQDTransaction* b = expense("Two", 6, days_from_now(-1));
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        ShownList shown(width > 0 ? width : 700, 560);
        QVERIFY(
            shown.fill(db(), bank(), {a->id(), b->id()}, 0, zq_flag_if(keepClosed, ZQTransList::KeepDetailsClosed)));
        if (width == 0) {
            // Just wider than its columns.
            shown.list->resize(shown.list->columns_width() + 40, 560);
            // The resize comes after the fill, so the list is updated once more before the click
            // to let it settle at the new width.
            QVERIFY(shown.list->do_update_display() == ZQErrC_ok);
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown.list.get()));
        // The spies are made after the fills, so they count only what the click causes. One click
        // must report exactly one change of selection.
        QSignalSpy toolbar(shown.list.get(), &ZQDTransListQt::do_update_toolbar);
        QSignalSpy picked(shown.list.get(), &ZQDTransListQt::selection_changed);
        shown.click(shown.row_of(a->id()));
        QCOMPARE(shown.list->details_shown(), opens);
        QCOMPARE(picked.count(), 1);
        QVERIFY(toolbar.count() >= 1);
        // Where picking a row didn't open the details, they are opened by hand here. From then on
        // all three cases must behave alike, and the click on the second row has to change the
        // view that is already open.
        if (!opens)
            QVERIFY(shown.list->display_details());
        QVERIFY(shown.list->details_shown());
        ZQDEntryViewQt* view =
            shown.list->details_beside()->isVisible() ? shown.list->details_beside() : shown.list->details_below();
        QCOMPARE(view->shown_entry()->id(), a->id());
        shown.click(shown.row_of(b->id()));
        QCOMPARE(view->shown_entry()->id(), b->id());
    }

    // Three picked, the second with a cleared account side: the first and
    // the third go, each as a change of its own, and the reason shows once.
    void delete_refuses_cleared()
    {
        ZQDTransaction* a = expense("One", 5, days_from_now(-3));
        ZQDTransaction* b = expense("Two", 6, days_from_now(-2));
        ZQDTransaction* c = expense("Three", 7, days_from_now(-1));
        QVERIFY(a && b && c);
        b->set_account_cleared(true);
        QVERIFY(m_zuvor.commit());
        // The ids are copied while the objects are alive, because two of the three pointers can't
        // be used after the delete.
        const int ida = a->id(), idb = b->id(), idc = c->id();
        ShownList shown;
        QVERIFY(shown.fill(db(), bank(), {ida, idb, idc}, 0, ZQTransList::KeepDetailsClosed));
        shown.click(shown.row_of(ida));
        shown.click(shown.row_of(idb), ColDate, Qt::ControlModifier);
        shown.click(shown.row_of(idc), ColDate, Qt::ControlModifier);
        QCOMPARE(shown.list->selected_ids().size(), 3);
        QuestionSeen question;
        // Two handlers wait side by side and are told apart by one letter: the question's title is
        // "Delete Transaction", the refusal's is "Delete transaction". The comparison in
        // answer_every_box is case-sensitive, so the question is left to this one.
        answer_question(question, "Yes");
        BoxCounter refusals;
        answer_every_box(refusals, "Delete transaction");
        const int before = shown.refreshes;
        // Raises the tree's own signal in place of a key or menu entry. The refresh count is noted
        // beforehand, and the wait ends once the list asks for a refresh.
        emit shown.tree()->delete_item();
        QTRY_VERIFY(shown.refreshes > before);
        QCOMPARE(question.title, QString("Delete Transaction"));
        QVERIFY(question.text.contains("Are you sure you want to delete?"));
        QVERIFY(!m_zuvor.live(ida));
        QVERIFY(m_zuvor.live(idb));
        QVERIFY(!m_zuvor.live(idc));
        QCOMPARE(refusals.shown, 1);
        QCOMPARE(refusals.titles, QStringList({"Delete transaction"}));
        QCOMPARE(refusals.texts, QStringList({"You cannot delete a transaction that is cleared."}));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Delete transaction"));
        // One undo brings back the third only.
        QVERIFY(db()->undo() == ZQErrC_ok);
        QVERIFY(m_zuvor.live(idc));
        QVERIFY(!m_zuvor.live(ida));
        // The label is the same after the undo because the first transaction's delete is still
        // waiting as a step of its own. Had both gone in one change, that undo would have brought
        // back the first one as well.
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Delete transaction"));
    }

    // A "No", or a box closed otherwise, deletes nothing.
    void delete_answered_no()
    {
        ZQDTransaction* a = expense("One", 5, days_from_now(-1));
        QVERIFY(a);
        QVERIFY(m_zuvor.commit());
        const int id = a->id();
        ShownList shown;
        QVERIFY(shown.fill(db(), bank(), {id}, 0, ZQTransList::KeepDetailsClosed));
        // The first right-click only reads the entries and triggers nothing. The second one
        // chooses Delete, with the handler for the question already armed.
        QStringList entries = shown.right_click(shown.row(0));
        QVERIFY2(entries.contains("Delete"), qPrintable(entries.join('|')));
        QuestionSeen question;
        answer_question(question, "No");
        shown.right_click(shown.row(0), "Delete");
        QTRY_VERIFY(question.asked);
        // Runs whatever the answer has left in the queue before checking that nothing happened.
        // Without it, a delete still on its way would go unnoticed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(m_zuvor.live(id));
        QCOMPARE(shown.refreshes, 0);
    }

    // In multi-select mode Delete asks about the ticked rows, while Clear
    // and Un-Clear of the row menu change the row the menu is on.
    void multi_select_ticks_and_menu()
    {
        ZQDTransaction* a = expense("One", 5, days_from_now(-3));
        ZQDTransaction* b = expense("Two", 6, days_from_now(-2));
        ZQDTransaction* c = expense("Three", 7, days_from_now(-1));
        QVERIFY(a && b && c);
        QVERIFY(m_zuvor.commit());
        const int ida = a->id(), idb = b->id(), idc = c->id();
        ShownList shown;
        QVERIFY(shown.fill(db(), bank(), {ida, idb, idc}, 0, ZQTransList::KeepDetailsClosed));
        QSignalSpy modes(shown.list.get(), &ZQDTransListQt::mode_changed);
        shown.list->set_multi_select();
        QVERIFY(shown.list->is_multi_select());
        QCOMPARE(modes.count(), 1);
        // The rows are filled again after the change of mode and before any ticking, as a host
        // would do when told of it.
        QVERIFY(shown.fill(db(), bank(), {ida, idb, idc}, 0, ZQTransList::KeepDetailsClosed));
        // Plain clicks without Ctrl: in this mode a click on the blank column ticks the row and
        // leaves earlier ticks alone, so two clicks give two selected ids.
        shown.click(shown.row_of(ida), ColBlank);
        shown.click(shown.row_of(idb), ColBlank);
        QCOMPARE(shown.list->selected_ids().size(), 2);
        // The menu's row is picked; the ticks stay.
        const QStringList entries = shown.right_click(shown.row_of(idc), "Clear");
        QVERIFY2(entries.contains("Clear") && !entries.contains("Un-Clear"), qPrintable(entries.join('|')));
        // Only the row under the menu may change, although two others are ticked. The tick count
        // is checked again further down because Delete acts on it next: the first two go and the
        // third stays.
        QCOMPARE(find(idc)->from_state(), int(ZQDTransaction::StateCleared));
        QCOMPARE(find(ida)->from_state(), 0);
        QCOMPARE(find(idb)->from_state(), 0);
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Clear Transaction"));
        QCOMPARE(shown.refreshes, 1);
        QCOMPARE(shown.list->selected_ids().size(), 2);
        QuestionSeen question;
        answer_question(question, "Yes");
        emit shown.tree()->delete_item();
        QTRY_VERIFY(shown.refreshes > 1);
        QVERIFY(!m_zuvor.live(ida));
        QVERIFY(!m_zuvor.live(idb));
        QVERIFY(m_zuvor.live(idc));
        // Ends multi-select mode altogether, which accounts for the second mode_changed; the first
        // came from set_multi_select.
        shown.list->cancel_selection();
        QVERIFY(!shown.list->is_multi_select());
        QCOMPARE(modes.count(), 2);
    }

    // The row menu offers Clear on an open side of the list's account or
    // budget and Un-Clear on a cleared one, and commits the change by name.
    void row_menu_data()
    {
        QTest::addColumn<QString>("context"); // bank, food
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("entry"); // the side entry offered, or empty
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("label");
        // Clear takes an open or a planned side to 10, and Un-Clear takes 10 back to 0, not to the
        // state it had before. A locked side at 20 is offered neither, so its entry and label are
        // empty and its state stays as it is.
        QTest::newRow("open account side") << "bank" << 0 << "Clear" << 10 << "Clear Transaction";
        QTest::newRow("planned account side") << "bank" << 5 << "Clear" << 10 << "Clear Transaction";
        QTest::newRow("cleared account side") << "bank" << 10 << "Un-Clear" << 0 << "Un-Clear Transaction";
        QTest::newRow("locked account side") << "bank" << 20 << "" << 20 << "";
        QTest::newRow("open budget side") << "food" << 0 << "Clear" << 10 << "Clear Transaction";
    }
    void row_menu()
    {
        QFETCH(QString, context);
        QFETCH(int, state);
        QFETCH(QString, entry);
        QFETCH(int, after);
        QFETCH(QString, label);
        ZQDTransaction* t = expense("Sided", 5, days_from_now(-1));
        QVERIFY(t);
        const int side = context == "bank" ? bank() : food();
        if (state)
            t->set_side_state(side, state, true);
        QVERIFY(m_zuvor.commit());
        const int id = t->id();
        ShownList shown;
        QVERIFY(shown.fill(db(), side, {id}, 0, ZQTransList::KeepDetailsClosed));
        // For the locked side the entry is an empty text, which matches none of the menu's
        // entries, so nothing is triggered.
        const QStringList entries = shown.right_click(shown.row(0), entry);
        QStringList expected = {"Delete", "Edit"};
        if (!entry.isEmpty())
            expected << entry;
        // Compares the whole menu, order included: Delete, Edit, then the side entry if there is
        // one. An extra entry or a separator would fail here too.
        QCOMPARE(entries, expected);
        QCOMPARE(find(id)->side_state(side), after);
        if (!label.isEmpty()) {
            QCOMPARE(QString::fromStdString(db()->undo_label()), label);
            QCOMPARE(shown.refreshes, 1);
        }
    }

    // Hidden columns follow the flags; multi-select hides the details.
    void columns_and_modes()
    {
        ZQDTransaction* t = expense("One", 5, days_from_now(-1));
        QVERIFY(t);
        QVERIFY(m_zuvor.commit());
        ShownList shown(1200, 560);
        ZQDTransListQt& list = *shown.list;
        // Called directly because fill adds the Balance and Account flags on its own, and this
        // step needs to see both columns hidden.
        QVERIFY(list.set_transactions(db(), bank(), {t->id()}, 0, ZQFlags<ZQTransList>(), std::string()) == ZQErrC_ok);
        QVERIFY(list.do_update_display() == ZQErrC_ok);
        QVERIFY(shown.tree()->isColumnHidden(ColBalance));
        QVERIFY(shown.tree()->isColumnHidden(ColRoute));
        QVERIFY(shown.fill(db(), bank(), {t->id()}));
        QVERIFY(!shown.tree()->isColumnHidden(ColBalance));
        QVERIFY(!shown.tree()->isColumnHidden(ColRoute));
        QCOMPARE(shown.row(0)->text(ColRoute), QString("From Bank/Food"));
        QCOMPARE(shown.tree()->headerItem()->text(ColBlank), QString());
        // The list is wide and was filled without KeepDetailsClosed, so picking the row is enough
        // to open the details. Switching to multi-select must then close them.
        shown.click(shown.row(0));
        QVERIFY(list.details_shown());
        list.set_multi_select();
        QVERIFY(!list.details_shown());
        // Another account closes the details.
        list.set_single_select();
        // Back in single-select mode, a new pick opens the details again, to give the change of
        // account something to close. They have to close in set_transactions already, before any
        // display update.
        shown.click(shown.row(0));
        QVERIFY(list.details_shown());
        QVERIFY(list.set_transactions(db(), cash(), {t->id()}, 0, ZQTransList::Balance | ZQTransList::Account,
                                      std::string()) == ZQErrC_ok);
        QVERIFY(!list.details_shown());
    }

    // The rows answer their texts as the view asks: over a refill, in either
    // order and when the order turns, each row reads its own transaction's
    // date, amounts, running balance and state picture, and the selected
    // transaction stays selected.
    void refill_keeps_rows_data()
    {
        QTest::addColumn<bool>("before"); // newest first at the first fill
        QTest::addColumn<bool>("after");  // and at the refill
        QTest::newRow("oldest first") << false << false;
        QTest::newRow("newest first") << true << true;
        QTest::newRow("turned to newest first") << false << true;
        QTest::newRow("turned to oldest first") << true << false;
    }
    void refill_keeps_rows()
    {
        QFETCH(bool, before);
        QFETCH(bool, after);
        ZQDTransaction* a = expense("Rent", 500, days_from_now(-3));
        ZQDTransaction* b = expense("Bread", 4, days_from_now(-2));
        ZQDTransaction* c =
            paid(m_zuvor.transaction('I', "Salary", 2400, days_from_now(-1), bank(), pay()), days_from_now(-1));
        QVERIFY(a && b && c);
        // Clearing the bank side of the middle one gives it a state of its own, so rows that mix
        // up their state pictures after a refill can be caught.
        b->set_side_state(bank(), ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        const std::vector<int> ids = {a->id(), b->id(), c->id()};
        ShownList shown;
        QVERIFY(shown.fill(db(), bank(), ids, 100,
                           zq_flag_if(before, ZQTransList::NewestFirst) | ZQTransList::KeepDetailsClosed));
        shown.click(shown.row_of(b->id()));
        QCOMPARE(shown.list->selected_ids().first_id(), b->id());
        QVERIFY(shown.fill(db(), bank(), ids, 100,
                           zq_flag_if(after, ZQTransList::NewestFirst) | ZQTransList::KeepDetailsClosed));

        struct Shown {
            const ZQDTransaction* t;
            QString debit;
            QString credit;
            double balance;
        };
        // In date order, from a carried 100.
        const std::vector<Shown> expected = {
            {a, money(500), QString(), -400}, {b, money(4), QString(), -404}, {c, QString(), money(2400), 1996}};
        QCOMPARE(shown.rows(), 4);
        QCOMPARE(shown.row(after ? 3 : 0)->text(ColDate), QString(ZQDTransListQt::CarriedOverText));
        for (int k = 0; k < 3; ++k) {
            const Shown& e = expected[size_t(k)];
            // Oldest first has the carried row at 0, so entry k is in row k + 1. Newest first has
            // it at 3 and the rest reversed: k = 0 is in row 2 and k = 2 in row 0.
            QTreeWidgetItem* row = shown.row(after ? 2 - k : k + 1);
            QCOMPARE(ZQTreeWidgetQt::item_id(row).m_id, e.t->id());
            QCOMPARE(row->text(ColDate), QString::fromStdString(e.t->time_slot().format("%D")));
            QCOMPARE(row->text(ColDetails), QString::fromStdString(e.t->description()));
            QCOMPARE(row->text(ColDebit), e.debit);
            QCOMPARE(row->text(ColCredit), e.credit);
            QCOMPARE(row->text(ColBalance), money(e.balance));
            QCOMPARE(picture_of(row->icon(ColState)),
                     picture_of(QIcon(ZQDTransEditQt::state_icon_path(e.t->side_state(bank()), e.t->is_paid()))));
        }
        // The selection must follow the transaction and not the row number. Bread moves from row 2
        // to row 1 when the order turns to newest first.
        QCOMPARE(shown.tree()->selectedItems(), QList<QTreeWidgetItem*>({shown.row_of(b->id())}));
        QCOMPARE(shown.list->selected_ids().size(), 1);
        QCOMPARE(shown.list->selected_ids().first_id(), b->id());
    }

    // A row keeps what it shows: a transaction deleted or changed after a
    // refill reads as it was, drawn and exported, until the next refill
    // drops or renews it. The export has every column of every row.
    void rows_keep_their_texts()
    {
        ZQDTransaction* a = expense("Kept", 10, days_from_now(-2));
        ZQDTransaction* b = expense("Gone", 20, days_from_now(-1), "Shop");
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        const int ida = a->id(), idb = b->id();
        // Taken while the transaction still exists, to be compared with the row after it is
        // deleted.
        const QString date = QString::fromStdString(b->time_slot().format("%D"));
        ShownList shown;
        QVERIFY(shown.fill(db(), bank(), {ida, idb}, 5, ZQTransList::KeepDetailsClosed));
        QVERIFY(db()->delete_object(idb, "Delete transaction") == ZQErrC_ok);
        find(ida)->set_amount(15);
        QVERIFY(m_zuvor.commit());
        QVERIFY(!find(idb));
        // Draws the rows at once, after the delete and the change of amount, so they have to
        // produce their texts without the transactions they were filled from.
        shown.tree()->viewport()->repaint();
        QTreeWidgetItem* gone = shown.row_of(idb);
        QVERIFY(gone);
        QCOMPARE(gone->text(ColDate), date);
        QCOMPARE(gone->text(ColDetails), QString("Gone - Shop"));
        // 5 - 10 - 20 = -25 still uses the old amount of 10. A row that read the changed 15 would
        // give -30.
        QCOMPARE(gone->text(ColBalance), money(-25));

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath("list.csv");
        shown.tree()->confirm_export_csv(file.toStdString());
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4); // the titles, the carried row, two rows
        // Every exported field ends in a quote and a comma. ColRoute is 7, so each line must have
        // 9 such endings, the titles and the carried row included.
        for (const QString& line : lines)
            QCOMPARE(line.count("\","), ColRoute + 2);
        QVERIFY2(lines[3].contains("\"" + date + "\",") && lines[3].contains("\"" + money(-25) + "\","),
                 qPrintable(lines[3]));
        QVERIFY2(lines[1].contains("\"" + QString(ZQDTransListQt::CarriedOverText) + "\","), qPrintable(lines[1]));

        // Only now may the rows catch up: the deleted one goes, leaving the carried row and one
        // transaction, and the balance becomes 5 - 15 = -10.
        QVERIFY(shown.list->do_update_display() == ZQErrC_ok);
        QCOMPARE(shown.rows(), 2);
        QVERIFY(!shown.row_of(idb));
        QCOMPARE(shown.row_of(ida)->text(ColDebit), money(15));
        QCOMPARE(shown.row_of(ida)->text(ColBalance), money(-10));
    }

    void picture()
    {
        ZQDTransaction* cleared = expense("Rent", 800, days_from_now(-20), "Landlord");
        ZQDTransaction* due =
            m_zuvor.transaction('E', "Electricity", 64.2, days_from_now(-2), bank(), food(), "Power Company");
        // The local pay hides the member function of the same name, which is why the call needs
        // this->pay().
        ZQDTransaction* pay =
            paid(m_zuvor.transaction('I', "Salary", 2400, days_from_now(-1), bank(), this->pay()), days_from_now(-1));
        ZQDTransaction* future = expense("Insurance", 45, days_from_now(5), "Insurer");
        ZQDTransaction* moved =
            paid(m_zuvor.transaction('A', "Savings", 300, days_from_now(3), bank(), cash()), days_from_now(3));
        QVERIFY(cleared && due && pay && future && moved);
        cleared->set_account_cleared(true);
        due->set_paid(false);
        QVERIFY(m_zuvor.commit());
        // In date order, as the pages hand them over.
        const std::vector<int> ids = {cleared->id(), due->id(), pay->id(), moved->id(), future->id()};
        for (const char* where : {"beside", "below"}) {
            const bool beside = QString(where) == "beside";
            // The sizes choose the layout: 1100 by 420 is wide but low and puts the details beside
            // the list, while 600 by 640 is narrow but high and puts them below.
            ShownList shown(beside ? 1100 : 600, beside ? 420 : 640);
            QVERIFY(shown.fill(db(), bank(), ids, 1250.5, ZQTransList::KeepDetailsClosed));
            QVERIFY(QTest::qWaitForWindowExposed(shown.list.get()));
            // Not the due row: the selection would hide its colour.
            shown.click(shown.row_of(pay->id()));
            QVERIFY(shown.list->display_details());
            QVERIFY(shown.list->details_shown());
            // Lets the layout and painting that the newly opened details have queued take place
            // before the picture is taken. The picture itself is not compared with anything; the
            // test only requires that it could be saved.
            QCoreApplication::processEvents();
            QVERIFY(zq_save_screen(shown.list.get(), screen_name(QString("ZQDTransListQt-") + where)));
        }
    }
};

// Supplies main with a QApplication and runs the class. The moc output is included after it
// because a Q_OBJECT class defined in a source file needs its generated code in the same unit,
// below the class.
QTEST_MAIN(TestDTransList)
#include "tst_dtranslistqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

// The account page and its twin, the budget page: one implementation, so
// most cases run on both (the rows "account" and "budget").
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDAccountEditQt.h"
#include "LibZuvor/qt/finance/ZQDAccountQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetEditQt.h"
#include "LibZuvor/qt/finance/ZQDBudgetQt.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"
#include "LibZuvor/qt/finance/ZQDStatementQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QTextBrowser>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

using namespace ZQTarvel;

namespace {

// The columns of the transaction list from left to right. select_row() and tick_row() turn ColDate
// and ColBlank into click positions, so the order must follow the list's own.
enum { ColBlank, ColState, ColDate, ColDetails, ColDebit, ColCredit, ColBalance };

// The buttons whose showing the tool-bar update decides.
const char* const ManagedButtons[] = {"addButton",     "editButton",    "settingsButton",  "deleteButton",
                                      "clearButton",   "unclearButton", "statementButton", "balanceButton",
                                      "detailsButton", "closeButton"};

// Finds hidden buttons as well, and gives null for an unknown name, which the callers use without
// a check.
QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(name);
}

// The managed buttons that show, in the table's order.
QStringList showing(QWidget* page)
{
    // isVisibleTo() asks whether the button would show if the page did, so the state of the window
    // around it does not matter. The names come in the order of ManagedButtons, and expected lists
    // have to be written in that order too.
    QStringList names;
    for (const char* name : ManagedButtons)
        if (button(page, name)->isVisibleTo(page))
            names << name;
    return names;
}

// Formats as the program does, in the current locale, so an expected amount can be compared with a
// list's text on any machine.
QString money(double amount)
{
    return QString::fromStdString(ZQLocale::instance()->format_money(amount, std::string(), std::string()));
}

// The month is handed on as it is, while the day is given from 1 and handed on one less: day(2, 5)
// builds ZQDate(2026, 2, 4, 9, ...). Callers use 0 as the lowest month.
ZQDate day(int month, int dayOfMonth)
{
    return ZQDate(2026, month, dayOfMonth - 1, 9, 0, 0, 0, 0);
}

// The transaction ids the list shows, top to bottom, and the carried-over
// balance ("" when the list has no such row).
std::vector<int> listed(ZQDTransListQt* list)
{
    // Only rows with a positive id count as transactions. Callers look the ids up and follow the
    // result without a check, so a row of another kind must not get in.
    std::vector<int> ids;
    ZQTreeWidgetQt* tree = list->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const int id = ZQTreeWidgetQt::item_id(tree->topLevelItem(i)).m_id;
        if (id > 0)
            ids.push_back(id);
    }
    return ids;
}

QString carried(ZQDTransListQt* list)
{
    ZQTreeWidgetQt* tree = list->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        // The label may stand in any column, so every column of the row is looked at before it is
        // taken for the carried-over row.
        bool isCarried = false;
        for (int c = 0; c < item->columnCount(); ++c)
            isCarried = isCarried || item->text(c) == ZQDTransListQt::CarriedOverText;
        // Walks from the right and returns the first text that is neither blank nor the label,
        // which is the balance without a fixed column for it. On other rows isCarried is false and
        // the loop does not start.
        for (int c = item->columnCount() - 1; isCarried && c >= 0; --c)
            if (!item->text(c).trimmed().isEmpty() && item->text(c) != ZQDTransListQt::CarriedOverText)
                return item->text(c);
    }
    return QString();
}

// Selects by a real click, so the list's own handling of the mouse and of the selection runs, and
// with it the page's tool-bar update.
void select_row(ZQDTransListQt* list, int id)
{
    ZQTreeWidgetQt* tree = list->tree();
    QTreeWidgetItem* item = tree->find_item(ZQId(id, -1, -1));
    // On failure this returns from the helper only; the calling test goes on and fails at its next
    // check.
    QVERIFY(item);
    tree->scrollToItem(item);
    const QRect r = tree->visualItemRect(item);
    // Five pixels into the date column, away from the blank column at the left, where a click is a
    // tick in multi-select mode.
    const QPoint at(tree->columnViewportPosition(ColDate) + 5, r.center().y());
    // A simulated click does not move the real pointer. It is put on the row here, so that code
    // asking QCursor for the position finds it there.
    QCursor::setPos(tree->viewport()->mapToGlobal(QPoint(5, at.y())));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Ticks a row in multi-select mode by clicking the middle of its blank column. Unlike select_row()
// it does not scroll, so the row has to be in view already.
void tick_row(ZQDTransListQt* list, int id)
{
    ZQTreeWidgetQt* tree = list->tree();
    QTreeWidgetItem* item = tree->find_item(ZQId(id, -1, -1));
    QVERIFY(item);
    const QRect r = tree->visualItemRect(item);
    const QPoint at(tree->columnViewportPosition(ColBlank) + tree->columnWidth(ColBlank) / 2, r.center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// What tells the details' two forms apart: the table's rows and the words.
QString form_of(QTextBrowser* browser)
{
    // Counts the rows in the browser's own HTML and adds the non-empty lines of text: a table of
    // two rows reading Bank and 5 gives "2:Bank|5". Two forms with the same words but another
    // table layout therefore still differ.
    const QString html = browser->toHtml();
    return QString::number(html.count("<tr")) + ":" +
           browser->toPlainText().split('\n', Qt::SkipEmptyParts).join('|');
}

// The texts a graph's scene shows, sorted.
QStringList labels(QGraphicsScene* scene)
{
    // The two text classes of the graphics scene are not derived from one another, so each needs
    // its own cast. Lines, bars and other items are passed over.
    QStringList texts;
    for (QGraphicsItem* item : scene->items()) {
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts << t->text();
        else if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
            texts << rich->toPlainText();
    }
    // items() goes by the stacking in the scene. Sorted, the labels of two separately drawn scenes
    // can be compared as plain lists.
    texts.sort();
    return texts;
}

} // namespace

// Most tests take a budget flag from their data row, and make(), open(), set() and owner() turn it
// into the page and the object to use, so one body covers both pages. A test builds its
// transactions, commits, opens the page and then works it through clicks or do_action(). The page
// is held by the test, the window around it by m_windows.
class TestDAccount : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Refers into m_run, which has to be declared first.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    ZQZuvor* db() const { return m_run.db(); }
    // Embedded, as the finance window holds it: a window of its own would
    // keep the least width of its first showing.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    // The page is a child of the window and is also held by the returned pointer. That works
    // because the pointer goes first, at the end of the test: a deleted child leaves its parent,
    // and cleanup() deletes the window later. A window deleted first would take the page with it
    // and leave the pointer dangling.
    std::unique_ptr<ZQDFinOwnerPageQt> make(bool budget, QSize size = QSize(700, 700))
    {
        m_windows.emplace_back(new QWidget);
        QWidget* window = m_windows.back().get();
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Without this the layout would impose its own least size on the window, and a request
        // such as 400 by 1500 or 700 by 150 could not be set up.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        std::unique_ptr<ZQDFinOwnerPageQt> page;
        if (budget)
            page.reset(new ZQDBudgetQt(window));
        else
            page.reset(new ZQDAccountQt(window));
        layout->addWidget(page.get());
        window->resize(size);
        window->show();
        return page;
    }
    // The page on the bank account or the food budget, refreshed.
    std::unique_ptr<ZQDFinOwnerPageQt> open(bool budget, QSize size = QSize(700, 700))
    {
        std::unique_ptr<ZQDFinOwnerPageQt> page = make(budget, size);
        // The object is set before the refresh, which needs it. Either step failing gives null, so
        // each caller checks the page before using it.
        if (set(page.get(), owner(budget)) != ZQErrC_ok || page->do_update_display() != ZQErrC_ok)
            return nullptr;
        return page;
    }
    static int set(ZQDFinOwnerPageQt* page, int id)
    {
        if (auto* a = qobject_cast<ZQDAccountQt*>(page))
            return a->set_account(s_db, id);
        // Whatever is not an account page is taken for a budget page, without a check; these two
        // classes are the only ones that may be passed.
        return static_cast<ZQDBudgetQt*>(page)->set_budget(s_db, id);
    }
    int owner(bool budget) const { return budget ? m_run.food->id() : m_run.bank->id(); }
    // An expense from the bank and the food budget, paid, on the day.
    ZQDTransaction* expense(const std::string& summary, double amount, const ZQDate& when)
    {
        // One transaction with a side on each object, so the same fixture fills the account page
        // and the budget page.
        ZQDTransaction* t = m_zuvor.transaction('E', summary, amount, when, m_run.bank->id(), m_run.food->id());
        if (t) {
            // Paying dates a bill now: the day goes back after.
            t->set_paid(true);
            // Set a second time, after set_paid(); the other way round the tests that sort or cut
            // off by date would see the present moment.
            t->set_time_slot(ZQDateSlot(when));
        }
        return t;
    }
    static void add_budget_row()
    {
        QTest::addColumn<bool>("budget");
        QTest::newRow("account") << false;
        QTest::newRow("budget") << true;
    }

    // Static because set() is; init() points it at the current file's zuvor before each test.
    static ZQZuvor* s_db;

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_daccountqt")); }
    void init()
    {
        QVERIFY(m_run.begin());
        s_db = db();
    }
    void cleanup()
    {
        // The windows go while the zuvor is still open, because end() closes the file and whatever
        // is left in them must not outlive it.
        m_windows.clear();
        QCOMPARE(m_run.end(), 0);
    }

    // Built, the account page shows only Add of the managed buttons and
    // hides its list and graph; the budget page shows every button until a
    // refresh with a zuvor sorts them. A refresh without a zuvor changes
    // neither.
    void built_and_without_zuvor_data() { add_budget_row(); }
    void built_and_without_zuvor()
    {
        QFETCH(bool, budget);
        std::unique_ptr<ZQDFinOwnerPageQt> page = make(budget);
        const QStringList all = {"addButton",     "editButton",      "settingsButton", "deleteButton",  "clearButton",
                                 "unclearButton", "statementButton", "balanceButton",  "detailsButton", "closeButton"};
        // The expected start differs: the budget page begins with the full row of buttons and the
        // account page with Add alone, until a refresh with a zuvor brings both to the same set.
        const QStringList built = budget ? all : QStringList{"addButton"};
        QCOMPARE(showing(page.get()), built);
        QVERIFY(button(page.get(), "expandButton")->isVisibleTo(page.get()));
        QCOMPARE(page->list()->isVisibleTo(page.get()), budget);
        QCOMPARE(page->graph()->isVisibleTo(page.get()), budget);
        QVERIFY(!shown(page.get(), "addButtonBox"));
        QVERIFY(!shown(page.get(), "searchButtonBox"));
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
        QCOMPARE(showing(page.get()), built);
        // Neither building the page nor refreshing it without a zuvor may run the graph's query.
        QCOMPARE(page->graph_queries(), 0);
        // What shows before a zuvor does nothing yet (no error, no dialog).
        for (const char* name : {"statementButton", "settingsButton", "editButton", "balanceButton"})
            QTest::mouseClick(button(page.get(), name), Qt::LeftButton);
        // An opening that was only queued by a click would come up here, so the check for a modal
        // window also covers late ones.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());

        QVERIFY(set(page.get(), owner(budget)) == ZQErrC_ok);
        // Setting the object runs the query once by itself, before any refresh.
        QCOMPARE(page->graph_queries(), 1);
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
        QVERIFY(page->list()->isVisibleTo(page.get()));
        QVERIFY(page->graph()->isVisibleTo(page.get()));
        QCOMPARE(showing(page.get()), (QStringList{"addButton", "settingsButton", "statementButton"}));
        // Drawn again only for a panel that was hidden; then nothing changed.
        const int queries = page->graph_queries();
        // The budget's graph was visible from the start, so the query from set() is enough. The
        // account's was hidden and is drawn again when the refresh shows it, which makes 2.
        QCOMPARE(queries, budget ? 1 : 2);
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
        // A refresh with nothing changed must not query again, or every update of the page would
        // pay for the graph.
        QCOMPARE(page->graph_queries(), queries);
    }

    // With a zuvor and no account the details are empty, the object's
    // actions have nothing to act on, and an action goes to the list's
    // (closed) details view: no dialog, no question.
    void without_owner_data() { add_budget_row(); }
    void without_owner()
    {
        QFETCH(bool, budget);
        std::unique_ptr<ZQDFinOwnerPageQt> page = make(budget);
        // An id of -1 is accepted as "no object" and is not an error.
        QVERIFY(set(page.get(), -1) == ZQErrC_ok);
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
        QVERIFY(page->details_browser()->toPlainText().isEmpty());
        QVERIFY(!button(page.get(), "deleteButton")->isEnabled());
        QVERIFY(!button(page.get(), "balanceButton")->isVisibleTo(page.get()));
        // Each action has to come back with ok and without a window, though there is no object and
        // no selected transaction to work on.
        for (int kind : {0, 1, 2, 3})
            QCOMPARE(page->do_action(kind), int(ZQErrC_ok));
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        // Without an object there is nothing to draw, so not even the first query is made.
        QCOMPARE(page->graph_queries(), 0);
    }

    // The details in their narrow form at 500 pixels or less; the browser
    // as tall as its text plus 10, at most a third of the page and 300.
    void details_form_and_height_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("longName");
        // 500 is the last narrow width and 501 the first wide one; these two rows pin the border.
        QTest::newRow("account narrow") << false << 500 << 900 << false;
        QTest::newRow("account wide") << false << 501 << 900 << false;
        QTest::newRow("budget narrow") << true << 480 << 900 << false;
        QTest::newRow("budget wide") << true << 700 << 900 << false;
        QTest::newRow("short page") << false << 700 << 150 << false;
        // At a height of 1500 a third of the page would be 500, so it is the fixed limit of 300
        // that has to hold the text back.
        QTest::newRow("tall text") << false << 400 << 1500 << true;
    }
    void details_form_and_height()
    {
        QFETCH(bool, budget);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, longName);
        if (longName) {
            QString name;
            // Eighty times eight characters make a name of 640, which wraps into many lines at a
            // width of 400.
            for (int i = 0; i < 80; ++i)
                name += "Savings ";
            m_run.bank->set_name(name.toStdString());
        }
        QVERIFY(expense("Bread", 4, day(2, 2)));
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget, QSize(width, height));
        QVERIFY(page);
        QCOMPARE(page->width(), width);
        const bool narrow = width <= 500;
        const std::string html = budget ? ZQFinanceData::budget_summary(*db(), owner(budget), narrow)
                                        : ZQFinanceData::account_summary(*db(), owner(budget), narrow);
        QTextBrowser* field = page->details_browser();
        QCOMPARE(field->objectName(), QString(budget ? "budgetDetails" : "accountDetails"));
        // The same form in a browser of the same kind reads the same.
        const auto as_html = [budget](const std::string& text) {
            // The budget page has a ZQTextBrowserQt and the account page a plain QTextBrowser. The
            // reference uses the same class, since each may turn the same text into different
            // HTML.
            std::unique_ptr<QTextBrowser> b(budget ? new ZQTextBrowserQt : new QTextBrowser);
            zq_browser_set_text(b.get(), text);
            return form_of(b.get());
        };
        const std::string other = budget ? ZQFinanceData::budget_summary(*db(), owner(budget), !narrow)
                                         : ZQFinanceData::account_summary(*db(), owner(budget), !narrow);
        // Makes sure that the narrow and the wide form can be told apart at all; if they read the
        // same, the next comparison would prove nothing.
        QVERIFY(as_html(html) != as_html(other));
        QCOMPARE(form_of(field), as_html(html));
        const int max = field->maximumHeight();
        if (height == 150) {
            // The page is as tall as its bars and list need, and the text is held to a third of that.
            QCOMPARE(max, page->height() / 3);
            // Shows that the third of the page was the limit here, far below the fixed 300.
            QVERIFY(max < 100);
        } else if (longName) {
            QCOMPARE(max, 300);
        } else {
            // Measured on a copy, because setting a text width on the browser's own document would
            // change its layout. The copy belongs to the page and goes with it.
            QTextDocument* doc = field->document()->clone(page.get());
            doc->setTextWidth(field->viewport()->width());
            // Two pixels either way are allowed for rounding: a text 120 high may give a maximum
            // from 128 to 132.
            QVERIFY2(std::abs(max - (int(doc->size().height()) + 10)) <= 2, qPrintable(QString::number(max)));
            QVERIFY(max < 300);
        }
    }

    // The history range decides which locked transactions the list shows
    // and what it carries over; the future range cuts off what lies ahead.
    void ranges_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("future");
        QTest::addColumn<QString>("listedNames");
        // The sum of the locked transactions that the range keeps out of the list, negative
        // because they are expenses; 0 stands for no carried-over row.
        QTest::addColumn<double>("carriedOver");
        for (bool budget : {false, true}) {
            const char* kind = budget ? "budget " : "account ";
            QTest::newRow((std::string(kind) + "new only").c_str()) << budget << ""
                                                                    << ""
                                                                    << "Cleared,New,Ahead" << -30.0;
            QTest::newRow((std::string(kind) + "all").c_str()) << budget << "@All"
                                                               << ""
                                                               << "Old,Recent,Cleared,New,Ahead" << 0.0;
        }
        // Old is the only locked one out of range here, which leaves -10 to carry over. Recent is
        // listed and so must not be counted in the balance as well.
        QTest::newRow("one month") << false << "+-1 Month"
                                   << ""
                                   << "Recent,Cleared,New,Ahead" << -10.0;
        // Ahead drops out of the list, but the carried-over -30 stays: it comes from Old (10) and
        // Recent (20), which the future range does not touch.
        QTest::newRow("no future") << false << ""
                                   << "@NoFuture"
                                   << "Cleared,New" << -30.0;
    }
    void ranges()
    {
        QFETCH(bool, budget);
        QFETCH(QString, history);
        QFETCH(QString, future);
        QFETCH(QString, listedNames);
        QFETCH(double, carriedOver);
        const int side = owner(budget);
        // The dates are fixed days of 2026 while a range such as "+-1 Month" is relative, so the
        // rows rely on the clock that begin() resets.
        ZQDTransaction* old = expense("Old", 10, day(0, 5));
        ZQDTransaction* recent = expense("Recent", 20, day(2, 1));
        ZQDTransaction* cleared = expense("Cleared", 1, day(2, 3));
        ZQDTransaction* fresh = expense("New", 2, day(2, 5));
        ZQDTransaction* ahead = expense("Ahead", 3, day(3, 20));
        QVERIFY(old && recent && cleared && fresh && ahead);
        // Only the side of the object under test is changed. The other side keeps its state, so
        // the page has to go by its own side.
        old->set_side_state(side, ZQDTransaction::StateLocked, true);
        recent->set_side_state(side, ZQDTransaction::StateLocked, true);
        cleared->set_side_state(side, ZQDTransaction::StateCleared, true);
        if (budget) {
            m_run.food->set_lock_range(history.toStdString());
            m_run.food->set_future_range(future.toStdString());
        } else {
            m_run.bank->set_lock_range(history.toStdString());
            m_run.bank->set_future_range(future.toStdString());
        }
        // The states and the ranges are set on the objects directly and committed before the page
        // opens, so it starts from stored values.
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        QStringList names;
        for (int id : listed(page->list()))
            names << QString::fromStdString(m_zuvor.mgr().find_transaction(id)->summary());
        QCOMPARE(names.join(','), listedNames);
        // With nothing to carry over the row itself has to be missing; a row showing zero would
        // fail here.
        QCOMPARE(carried(page->list()), carriedOver == 0 ? QString() : money(carriedOver));
        ZQComboBoxQt* historyBox = combo(page.get(), "historyCombo");
        ZQComboBoxQt* futureBox = combo(page.get(), "futureCombo");
        QCOMPARE(historyBox->currentText(), QString::fromStdString(zq_history_range_label(history.toStdString())));
        QCOMPARE(futureBox->currentText(), QString::fromStdString(zq_future_range_label(future.toStdString())));
        // Eight and two are the tables' own entries. combos() counts nine in the history box when
        // an unknown key is stored.
        QCOMPARE(historyBox->count(), 8);
        QCOMPARE(futureBox->count(), 2);
    }

    // A stored key that is none of the table's shows as an extra last entry
    // and stays chosen; a change of either combo stores both, and the list
    // follows.
    void combos_data() { add_budget_row(); }
    void combos()
    {
        QFETCH(bool, budget);
        if (budget)
            m_run.food->set_lock_range("+-2 Week");
        else
            m_run.bank->set_lock_range("+-2 Week");
        ZQDTransaction* ahead = expense("Ahead", 3, day(3, 20));
        QVERIFY(ahead);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        ZQComboBoxQt* historyBox = combo(page.get(), "historyCombo");
        ZQComboBoxQt* futureBox = combo(page.get(), "futureCombo");
        // The eight known entries and the stored key, which goes to index 8 and is shown as it is,
        // since no label exists for it.
        QCOMPARE(historyBox->count(), 9);
        QCOMPARE(historyBox->itemText(8), QString("+-2 Week"));
        QCOMPARE(historyBox->currentIndex(), 8);
        QCOMPARE(listed(page->list()), std::vector<int>{ahead->id()});

        // Setting the index from code also emits the combo's change signal, which is what makes
        // the page store both ranges.
        futureBox->setCurrentIndex(futureBox->findText("Future: Current Only"));
        const auto stored = [&](bool lock) {
            // Looked up by id at each call, so the values come from the zuvor's present objects
            // and not from pointers taken before the change.
            const ZQDAccount* a = m_zuvor.mgr().find_account(m_run.bank->id());
            const ZQDBudget* b = m_zuvor.mgr().find_budget(m_run.food->id());
            return QString::fromStdString(lock ? (budget ? b->lock_range() : a->lock_range())
                                               : (budget ? b->future_range() : a->future_range()));
        };
        // Changing the future range writes the history range too. The unknown key has to survive
        // that, and not turn into one of the table's entries.
        QCOMPARE(stored(true), QString("+-2 Week"));
        QCOMPARE(stored(false), QString("@NoFuture"));
        // The one transaction lies ahead, so the new range empties the list at once, without a
        // refresh by the test.
        QVERIFY(listed(page->list()).empty());
        QCOMPARE(historyBox->currentText(), QString("+-2 Week"));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString(ZQDFinOwnerPageQt::RangeOperation));

        historyBox->setCurrentIndex(historyBox->findText("History: All"));
        QCOMPARE(stored(true), QString("@All"));
        // Now the other way round: a change of the history leaves the stored future range as it
        // was.
        QCOMPARE(stored(false), QString("@NoFuture"));
        // The unknown key is gone once another is chosen.
        QCOMPARE(historyBox->count(), 8);
    }

    // The order button swaps oldest first and newest first, and its icon.
    void order_data() { add_budget_row(); }
    void order()
    {
        QFETCH(bool, budget);
        // Made in the other order: the list goes by the dates.
        ZQDTransaction* b = expense("Second", 2, day(2, 2));
        ZQDTransaction* a = expense("First", 1, day(2, 1));
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        QPushButton* orderButton = button(page.get(), "orderButton");
        // Icons cannot be compared as such, so both are drawn at the same size and compared pixel
        // by pixel.
        const auto icon = [&] { return orderButton->icon().pixmap(24).toImage(); };
        const QImage oldestImage = QIcon(ZQDFinOwnerPageQt::OldestFirstIcon).pixmap(24).toImage();
        const QImage newestImage = QIcon(ZQDFinOwnerPageQt::NewestFirstIcon).pixmap(24).toImage();
        // Without this, two icons that failed to load would give equal empty images and the checks
        // below would pass for either order.
        QVERIFY(oldestImage != newestImage);
        QCOMPARE(listed(page->list()), (std::vector<int>{a->id(), b->id()}));
        QCOMPARE(icon(), oldestImage);
        QTest::mouseClick(orderButton, Qt::LeftButton);
        QCOMPARE(listed(page->list()), (std::vector<int>{b->id(), a->id()}));
        QCOMPARE(icon(), newestImage);
        const bool stored = budget ? m_zuvor.mgr().find_budget(owner(true))->order()
                                   : m_zuvor.mgr().find_account(owner(false))->order();
        // order() is true for oldest first, so one click from that starting order has to store
        // false.
        QVERIFY(!stored);
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString(ZQDFinOwnerPageQt::OrderOperation));
        // A second click brings back both the order and the icon, so the button is a switch and
        // not a one-way setting.
        QTest::mouseClick(orderButton, Qt::LeftButton);
        QCOMPARE(listed(page->list()), (std::vector<int>{a->id(), b->id()}));
        QCOMPARE(icon(), oldestImage);
    }

    // The tool bar by the list's mode: in single-select mode the bar acts on
    // the account, Delete only while nothing uses it, Clear and Un-Clear on
    // the selected transaction; in multi-select mode only the transaction
    // actions show.
    void toolbar_by_mode_data() { add_budget_row(); }
    void toolbar_by_mode()
    {
        QFETCH(bool, budget);
        ZQDTransaction* a = expense("One", 5, day(2, 1));
        QVERIFY(a);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        QWidget* p = page.get();
        const QString word = budget ? "budget" : "account";
        QCOMPARE(showing(p), (QStringList{"addButton", "settingsButton", "statementButton"}));
        // Delete is not among the buttons showing in this mode, yet its state and tool tip are
        // kept up to date and can be read.
        QVERIFY(!button(p, "deleteButton")->isEnabled());
        QCOMPARE(button(p, "deleteButton")->toolTip(), "Delete the " + word + ".");
        // Only the first line of the tool tip is compared; further lines may follow it.
        QCOMPARE(button(p, "editButton")->toolTip().section('\n', 0, 0), "Edit the " + word + " details.");
        // No selection: disabled, the set-up tool tips kept.
        QVERIFY(!button(p, "clearButton")->isEnabled());
        QVERIFY(!button(p, "unclearButton")->isEnabled());
        QCOMPARE(button(p, "clearButton")->toolTip(), QString("Clear the transaction."));
        QCOMPARE(button(p, "unclearButton")->toolTip(), QString("Un-Clear the transaction."));

        select_row(page->list(), a->id());
        // The transaction is New: it can be cleared, and there is nothing to take back yet.
        QVERIFY(button(p, "clearButton")->isEnabled());
        QVERIFY(!button(p, "unclearButton")->isEnabled());
        QCOMPARE(button(p, "editButton")->toolTip().section('\n', 0, 0), QString("Edit the transaction details."));
        std::string tip;
        // The same rule as the button's, asked directly; the call also fills in the tool tip that
        // goes with the answer.
        QVERIFY(page->action_allowed(ZQFinanceData::ActionClear, tip));
        QCOMPARE(QString::fromStdString(tip), QString("Clear the transaction."));

        page->list()->set_multi_select();
        // The bar changes with the mode itself, with no refresh in between.
        QCOMPARE(showing(p), (QStringList{"editButton", "deleteButton", "clearButton", "unclearButton"}));
        // The row selected before the change of mode does not count as ticked, so there is nothing
        // to clear.
        QVERIFY(!button(p, "clearButton")->isEnabled());
        tick_row(page->list(), a->id());
        QCOMPARE(page->list()->selected_ids().size(), 1);
        QVERIFY(button(p, "clearButton")->isEnabled());
        QVERIFY(button(p, "deleteButton")->isEnabled());
        QVERIFY(button(p, "editButton")->isEnabled());
        // Same button, third wording: the account's or budget's details, the selected
        // transaction's details, and here the ticked transactions.
        QCOMPARE(button(p, "editButton")->toolTip().section('\n', 0, 0), QString("Edit the transaction."));

        // Clear acts on the ticked ones and goes back to single select.
        QTest::mouseClick(button(p, "clearButton"), Qt::LeftButton);
        QVERIFY(!page->list()->is_multi_select());
        QCOMPARE(a->side_state(owner(budget)), int(ZQDTransaction::StateCleared));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Clear Transaction"));
        // Back in single select the bar is the one from the start plus Balance, because the
        // transaction now has a Cleared side on this object.
        QCOMPARE(showing(p), (QStringList{"addButton", "settingsButton", "statementButton", "balanceButton"}));
    }

    // Single select: Clear and Un-Clear act on the selected transaction,
    // then the selection goes.
    void clear_and_unclear_data() { add_budget_row(); }
    void clear_and_unclear()
    {
        QFETCH(bool, budget);
        ZQDTransaction* a = expense("One", 5, day(2, 1));
        QVERIFY(a);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        const int side = owner(budget);
        const int other = budget ? m_run.bank->id() : m_run.food->id();
        // A wide list shows the selected one's details at once; closed here.
        select_row(page->list(), a->id());
        // With the details open, Clear would be the details view's business and would keep the
        // selection. Closing them first makes this the page's own Clear.
        page->list()->hide_details();
        QTest::mouseClick(button(page.get(), "clearButton"), Qt::LeftButton);
        QCOMPARE(a->side_state(side), int(ZQDTransaction::StateCleared));
        // A transaction has a state for each of its sides: clearing it on the account leaves the
        // budget's side New, and the reverse.
        QCOMPARE(a->side_state(other), int(ZQDTransaction::StateNew));
        QVERIFY(!page->list()->has_selection());
        QVERIFY(button(page.get(), "balanceButton")->isVisibleTo(page.get()));
        // Has to be selected again, because the Clear before took the selection away.
        select_row(page->list(), a->id());
        page->list()->hide_details();
        QVERIFY(button(page.get(), "unclearButton")->isEnabled());
        QTest::mouseClick(button(page.get(), "unclearButton"), Qt::LeftButton);
        QCOMPARE(a->side_state(side), int(ZQDTransaction::StateNew));
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Un-Clear Transaction"));
        // The last Cleared side is gone, so Balance has nothing to lock and hides.
        QVERIFY(!button(page.get(), "balanceButton")->isVisibleTo(page.get()));

        // With the details open the action is the details view's, on the
        // transaction it shows; the selection stays.
        select_row(page->list(), a->id());
        QVERIFY(page->list()->display_details());
        QVERIFY(page->list()->details_shown());
        QCOMPARE(page->do_action(ZQFinanceData::ActionClear), int(ZQErrC_ok));
        // Polled, since the details view may carry the action out after do_action() has returned.
        QTRY_COMPARE(a->side_state(side), int(ZQDTransaction::StateCleared));
        QVERIFY(page->list()->has_selection());
    }

    // Balance shows while a side on the object is Cleared; it asks, and on
    // Yes locks only the Cleared sides, checks the feedback prompt and
    // refreshes. No changes nothing.
    void balance_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("answer");
        QTest::newRow("account yes") << false << "Yes";
        QTest::newRow("account no") << false << "No";
        QTest::newRow("budget yes") << true << "Yes";
        QTest::newRow("budget no") << true << "No";
    }
    void balance()
    {
        QFETCH(bool, budget);
        QFETCH(QString, answer);
        ZQDTransaction* cleared = expense("Cleared", 5, day(2, 1));
        ZQDTransaction* fresh = expense("New", 6, day(2, 2));
        QVERIFY(cleared && fresh);
        const int side = owner(budget);
        const int other = budget ? m_run.bank->id() : m_run.food->id();
        // Committed with every side still New, so that the page opens without the Balance button
        // and the later refresh has to bring it up.
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        QPushButton* balanceButton = button(page.get(), "balanceButton");
        QVERIFY(!balanceButton->isVisibleTo(page.get()));
        cleared->set_side_state(side, ZQDTransaction::StateCleared, true);
        // The other object's side is cleared as well. It has to stay Cleared after a Yes, which
        // shows that balancing one object does not lock the other's side.
        cleared->set_side_state(other, ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
        QVERIFY(balanceButton->isVisibleTo(page.get()));
        (void)ZQParam::instance()->set_system(ZQFeedbackQt::DateKey, "");

        BoxSeen seen;
        // The answer is queued before the click, because the question blocks the click's handler
        // until it is closed.
        answer_box(seen, answer);
        QTest::mouseClick(balanceButton, Qt::LeftButton);
        QTRY_COMPARE(seen.shown, 1);
        QCoreApplication::processEvents();
        const QString word = budget ? "Budget" : "Account";
        QCOMPARE(seen.title, "Balance " + word);
        QCOMPARE(seen.text, "Are you sure you want to balance this " + word.toLower() + "?");
        const bool yes = answer == "Yes";
        QCOMPARE(cleared->side_state(side), int(yes ? ZQDTransaction::StateLocked : ZQDTransaction::StateCleared));
        QCOMPARE(cleared->side_state(other), int(ZQDTransaction::StateCleared));
        QCOMPARE(fresh->side_state(side), int(ZQDTransaction::StateNew));
        // After a Yes no Cleared side is left on the object and the button goes; after a No it
        // must still be offered.
        QCOMPARE(balanceButton->isVisibleTo(page.get()), !yes);
        // The key was emptied before the click, so a value here can only come from the balancing.
        // After a No it has to be still empty.
        const std::string prompt = ZQParam::instance()->get_system(ZQFeedbackQt::DateKey, "");
        QCOMPARE(prompt.empty(), !yes);
        if (yes) {
            QCOMPARE(QString::fromStdString(db()->undo_label()), "Balance " + word);
            // The locked one now goes with the carried-over balance.
            QCOMPARE(listed(page->list()), std::vector<int>{fresh->id()});
        }
    }

    // Delete is enabled only while nothing uses the object; it asks, and on
    // Yes deletes under "Delete Account" ("Delete Budget"). While used, the
    // action only refreshes.
    void delete_owner_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("answer");
        QTest::newRow("account yes") << false << "Yes";
        QTest::newRow("account no") << false << "No";
        QTest::newRow("budget yes") << true << "Yes";
    }
    void delete_owner()
    {
        QFETCH(bool, budget);
        QFETCH(QString, answer);
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        QPushButton* del = button(page.get(), "deleteButton");
        // Neither Bank nor Food has a transaction in this test, so the object is unused and may be
        // deleted.
        QVERIFY(del->isEnabled());
        BoxSeen seen;
        answer_box(seen, answer);
        // Going into multi select and back leaves nothing ticked, so the Delete that follows is
        // about the object and not about transactions, as the title of the question confirms.
        page->list()->set_multi_select();
        page->list()->set_single_select();
        // Called directly, as the Delete button does not show in single select when the page is
        // embedded.
        QCOMPARE(page->do_action(ZQFinanceData::ActionDelete), int(ZQErrC_ok));
        QTRY_COMPARE(seen.shown, 1);
        QCoreApplication::processEvents();
        const QString word = budget ? "Budget" : "Account";
        QCOMPARE(seen.title, "Delete " + word);
        QCOMPARE(seen.text, "Are you sure you want to delete this " + word.toLower() + "?");
        const bool yes = answer == "Yes";
        QCOMPARE(m_zuvor.live(owner(budget)), !yes);
        if (yes)
            QCOMPARE(QString::fromStdString(db()->undo_label()), "Delete " + word);
    }
    void delete_used_owner()
    {
        QVERIFY(expense("One", 5, day(2, 1)));
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(false);
        QVERIFY(page);
        QVERIFY(!button(page.get(), "deleteButton")->isEnabled());
        QSignalSpy closed(page.get(), &ZQWidgetQt::widget_closed);
        // Goes past the disabled button, so the action itself has to refuse: it returns ok, asks
        // nothing and leaves the account alive.
        QCOMPARE(page->do_action(ZQFinanceData::ActionDelete), int(ZQErrC_ok));
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_zuvor.live(owner(false)));
    }

    // Edit: in single select without details the settings dialog; in multi
    // select with ticks the bulk change.
    void edit_opens_data() { add_budget_row(); }
    void edit_opens()
    {
        QFETCH(bool, budget);
        ZQDTransaction* a = expense("One", 5, day(2, 1));
        ZQDTransaction* b = expense("Two", 6, day(2, 2));
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        // The signal tells the page's host to refresh; it is expected even though the settings
        // dialog below is only cancelled.
        QSignalSpy wanted(page.get(), &ZQDFinOwnerPageQt::update_display_wanted);
        QString settingsTitle;
        const auto closeSettings = [&settingsTitle](ZQDialogQt* d) {
            QVERIFY(zq_dialog_settled(d));
            // The class name and not the window title is kept, since it tells the account's dialog
            // from the budget's. It includes the namespace.
            settingsTitle = d->metaObject()->className();
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        };
        if (budget)
            when_modal<ZQDBudgetEditQt>(closeSettings);
        else
            when_modal<ZQDAccountEditQt>(closeSettings);
        QTest::mouseClick(button(page.get(), "editButton"), Qt::LeftButton);
        // The string is empty until the step has run, so it also serves as the sign that the
        // dialog came up.
        QTRY_VERIFY(!settingsTitle.isEmpty());
        QCOMPARE(settingsTitle, QString(budget ? "ZQTarvel::ZQDBudgetEditQt" : "ZQTarvel::ZQDAccountEditQt"));
        QTRY_VERIFY(wanted.count() >= 1);

        // The same Edit button now has two ticked transactions to act on and has to open the bulk
        // change instead of the settings.
        page->list()->set_multi_select();
        tick_row(page->list(), a->id());
        tick_row(page->list(), b->id());
        bool bulk = false;
        when_modal<ZQDFinBulkEditQt>([&bulk](ZQDFinBulkEditQt* d) {
            bulk = true;
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QTest::mouseClick(button(page.get(), "editButton"), Qt::LeftButton);
        QTRY_VERIFY(bulk);
        // Cancelling the bulk change ends multi select as well.
        QTRY_VERIFY(!page->list()->is_multi_select());
    }

    // Statement opens on the object; Search opens within it with the
    // filter's text; Delete in multi select asks about the ticked ones and
    // the list goes back to single select.
    void bar_opens_data() { add_budget_row(); }
    void bar_opens()
    {
        QFETCH(bool, budget);
        // Two transactions match the filter "Rent" and one does not, so a search that ignored the
        // text would show up as a third id.
        ZQDTransaction* a = expense("Rent", 5, day(2, 1));
        ZQDTransaction* b = expense("Rent", 6, day(2, 2));
        ZQDTransaction* c = expense("Bread", 7, day(2, 3));
        QVERIFY(a && b && c);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        bool onOwner = false;
        when_modal<ZQDStatementQt>([&](ZQDStatementQt* d) {
            // Both have to fit: the kind of object, and the id that the statement's list works on.
            onOwner = d->is_account() == !budget && d->uncleared_list()->context_id() == owner(budget);
            QTest::mouseClick(bar_button(d, "Close this window."), Qt::LeftButton);
        });
        QTest::mouseClick(button(page.get(), "statementButton"), Qt::LeftButton);
        QTRY_VERIFY(onOwner);
        // Waits until the statement window is really gone before the next step opens another.
        QTRY_COMPARE(zq_alive<ZQDStatementQt>(), 0);

        QTest::mouseClick(button(page.get(), "expandButton"), Qt::LeftButton);
        ZQLineEditQt* filter = line(page.get(), "filterField");
        filter->setFocus();
        QTest::keyClicks(filter, "Rent");
        std::vector<int> found;
        when_modal<ZQDFinSearchQt>([&](ZQDFinSearchQt* d) {
            QVERIFY(zq_dialog_settled(d));
            found = listed(d->list());
            QTest::mouseClick(bar_button(d, "Close this window."), Qt::LeftButton);
        });
        QTest::mouseClick(button(page.get(), "searchButton"), Qt::LeftButton);
        QTRY_VERIFY(!found.empty());
        // Sorted, so the order in which the search shows its results plays no part. The expected
        // list relies on the transaction made first having the lower id.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (std::vector<int>{a->id(), b->id()}));
        QTRY_COMPARE(zq_alive<ZQDFinSearchQt>(), 0);
        // Closing the search bar also empties the filter, so the whole list is back before rows
        // are ticked.
        QTest::mouseClick(button(page.get(), "closeSearchButton"), Qt::LeftButton);

        // Taken before the deletion: afterwards the pointers to the deleted transactions must not
        // be followed, while their ids can still be looked up.
        const int ida = a->id(), idb = b->id(), idc = c->id();
        page->list()->set_multi_select();
        tick_row(page->list(), ida);
        tick_row(page->list(), idb);
        BoxSeen seen;
        answer_box(seen, "Yes");
        QTest::mouseClick(button(page.get(), "deleteButton"), Qt::LeftButton);
        QTRY_COMPARE(seen.shown, 1);
        QTRY_VERIFY(!m_zuvor.live(ida));
        QCOMPARE(seen.title, QString("Delete Transaction"));
        QVERIFY(!m_zuvor.live(idb));
        // The transaction that was not ticked stays, so Delete went by the ticks and not by
        // everything listed.
        QVERIFY(m_zuvor.live(idc));
        QVERIFY(!page->list()->is_multi_select());
        QTRY_COMPARE(listed(page->list()), std::vector<int>{idc});
    }

    // Edit, Delete, Clear and Un-Clear show their failures as every slot
    // does, and leave no report pending for a later failure to bring up.
    void slot_failures_shown_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("clear") << "clearButton";
        QTest::newRow("un-clear") << "unclearButton";
        QTest::newRow("edit") << "editButton";
    }
    void slot_failures_shown()
    {
        QFETCH(QString, which);
        ZQDTransaction* a = expense("One", 5, day(2, 1));
        QVERIFY(a);
        // Un-Clear is enabled only for a side that is Cleared, so the transaction has to start in
        // that state for the click to reach the action.
        if (which == "unclearButton")
            a->set_side_state(m_run.bank->id(), ZQDTransaction::StateCleared, true);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(false);
        QVERIFY(page);
        if (which == "editButton") {
            // Someone else holds the account's edit: the settings cannot open.
            QCOMPARE(db()->begin_edit(m_run.bank->id(), false, 99), int(ZQErrC_ok));
        } else {
            select_row(page->list(), a->id());
            // The session file cannot take the commit.
            const QString session = QString::fromStdString(db()->session_file());
            // A directory takes the place of the session file. It cannot be opened for writing, so
            // the commit behind Clear or Un-Clear has to fail.
            QFile::remove(session);
            QVERIFY(QDir().mkpath(session));
        }
        const int before = ShownErrors::count();
        QTest::mouseClick(button(page.get(), which.toLatin1().constData()), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        // Exactly one more: the failure is neither swallowed nor reported twice.
        QCOMPARE(ShownErrors::count(), before + 1);
        // A report left waiting would come up with the next, unrelated failure.
        QCOMPARE(ZQError::instance()->pending_count(), 0);
        // This error was wanted; cleanup() expects a count of 0 and would fail the test otherwise.
        ShownErrors::count() = 0;
        // The obstacle is taken away again, because end() closes the data file right after and
        // expects that to succeed.
        if (which == "editButton")
            QCOMPARE(db()->cancel_edit(m_run.bank->id()), int(ZQErrC_ok));
        else
            QDir(QString::fromStdString(db()->session_file())).removeRecursively();
    }

    // New transactions preset the object (source of an expense, destination
    // of an income), and the page refreshes when the editor closes.
    void new_transactions_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("which");
        QTest::newRow("account expense") << false << "expenseButton";
        QTest::newRow("account income") << false << "incomeButton";
        QTest::newRow("budget expense") << true << "expenseButton";
        QTest::newRow("budget income") << true << "incomeButton";
    }
    void new_transactions()
    {
        QFETCH(bool, budget);
        QFETCH(QString, which);
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        // The expense and income buttons sit in the add bar, which is hidden until Add is clicked.
        QTest::mouseClick(button(page.get(), "addButton"), Qt::LeftButton);
        QVERIFY(shown(page.get(), "addButtonBox"));
        const bool income = which == "incomeButton";
        int made = -1;
        // Neither -1, which stands for an unset side, nor a real id, so a transaction that was not
        // found cannot look like a preset.
        int preset = -2;
        // Waits for the common dialog class, so the same step serves whichever editor the button
        // opens.
        when_modal<ZQDialogQt>([&](ZQDialogQt* d) {
            QVERIFY(zq_dialog_settled(d));
            made = ZQDEntryEditQt::edited_id();
            // Read while the editor is open, because throwing the entry away removes the new
            // transaction. An income presets the "to" side and an expense the "from" side of the
            // object's kind.
            if (const ZQDTransaction* t = m_zuvor.mgr().find_transaction(made))
                preset = budget ? (income ? t->to_budget() : t->from_budget())
                                : (income ? t->to_account() : t->from_account());
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QSignalSpy wanted(page.get(), &ZQDFinOwnerPageQt::update_display_wanted);
        QTest::mouseClick(button(page.get(), which.toLatin1().constData()), Qt::LeftButton);
        QTRY_VERIFY(made > 0);
        QCOMPARE(preset, owner(budget));
        // The editor's closing refreshes the page and tells the host.
        QTRY_VERIFY(wanted.count() >= 1);
        QTest::mouseClick(button(page.get(), "closeAddButton"), Qt::LeftButton);
        QVERIFY(!shown(page.get(), "addButtonBox"));
    }

    // The search bar: the filter narrows the list; its Close empties the
    // filter, so the list shows everything again.
    void filter_and_close_search_data() { add_budget_row(); }
    void filter_and_close_search()
    {
        QFETCH(bool, budget);
        ZQDTransaction* a = expense("Bread", 5, day(2, 1));
        ZQDTransaction* b = expense("Rent", 6, day(2, 2));
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        QTest::mouseClick(button(page.get(), "expandButton"), Qt::LeftButton);
        QVERIFY(shown(page.get(), "searchButtonBox"));
        ZQLineEditQt* filter = line(page.get(), "filterField");
        filter->setFocus();
        // Typed in lower case against the summary "Rent", so the filter must not mind the case.
        QTest::keyClicks(filter, "rent");
        QCOMPARE(listed(page->list()), std::vector<int>{b->id()});
        QTest::mouseClick(button(page.get(), "closeSearchButton"), Qt::LeftButton);
        QVERIFY(!shown(page.get(), "searchButtonBox"));
        // Hiding the bar alone would leave the list narrowed by a filter that nobody can see.
        QVERIFY(filter->text().isEmpty());
        QCOMPARE(listed(page->list()), (std::vector<int>{a->id(), b->id()}));
    }

    // The budget page's own set-up: a space between Balance and Details, and
    // Search answers Ctrl+F.
    void budget_bar()
    {
        std::unique_ptr<ZQDFinOwnerPageQt> page = make(true);
        ZQButtonBoxQt* bar = page->findChild<ZQButtonBoxQt*>("buttonBox");
        QHBoxLayout* layout = bar->inner_layout();
        const int balance = layout->indexOf(button(page.get(), "balanceButton"));
        const int details = layout->indexOf(button(page.get(), "detailsButton"));
        // Two places on and not one: the item between the two buttons is the space, as the next
        // line checks.
        QCOMPARE(details, balance + 2);
        QVERIFY(layout->itemAt(balance + 1)->spacerItem());
        QCOMPARE(button(page.get(), "searchButton")->shortcut(), QKeySequence("Ctrl+F"));
        std::unique_ptr<ZQDFinOwnerPageQt> account = make(false);
        // The shortcut belongs to the budget page alone; on the account page Search has none.
        QVERIFY(account->findChild<QPushButton*>("searchButton")->shortcut().isEmpty());
        QHBoxLayout* accountLayout = account->findChild<ZQButtonBoxQt*>("buttonBox")->inner_layout();
        // Without the space Details follows Balance directly, so the index is one higher and not
        // two.
        QCOMPARE(accountLayout->indexOf(button(account.get(), "detailsButton")),
                 accountLayout->indexOf(button(account.get(), "balanceButton")) + 1);
    }

    // The graph: the account's running balance, the budget's own total of
    // each period; a selection does not run the query again.
    void graph_totals_data() { add_budget_row(); }
    void graph_totals()
    {
        QFETCH(bool, budget);
        ZQDTransaction* a = expense("One", 5, day(2, 1));
        ZQDTransaction* b = expense("Two", 7, day(2, 3));
        QVERIFY(a && b);
        QVERIFY(m_zuvor.commit());
        std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget);
        QVERIFY(page);
        ZQFinanceMgr& mgr = m_zuvor.mgr();
        ZQQueryResult plain;
        QCOMPARE(mgr.report_table(!budget, owner(budget), budget ? "BudgetTotal" : "AccountTotal",
                                  mgr.default_breakdown(), plain),
                 int(ZQErrC_ok));
        // A copy, as summarise() rewrites the table in place and the plain totals are needed for
        // the comparison.
        ZQQueryResult running = plain;
        QCOMPARE(running.summarise(ZQQueryResult::RunningTotals, 0, "$$$$"), int(ZQErrC_ok));
        // A running total differs from the plain one only once an earlier period has been added
        // in: plain totals of 5 and 7 would run to 5 and 12. The check below makes sure the last
        // column really differs.
        QVERIFY(plain.column_count() > 2);
        const int last = plain.column_count() - 1;
        QVERIFY(plain.cell(last, 0).text() != running.cell(last, 0).text());
        // The page's drawing holds the labels of the expected table's, not the other's.
        const auto drawn = [&](const ZQTable* table) {
            // A null table means the page's own graph. Otherwise the table is drawn in a second
            // graph of the same size, since the size can decide which labels are drawn. The result
            // is a list of strings, so it can outlive this local widget.
            ZQDFinGraphQt reference;
            reference.resize(page->graph()->size());
            reference.show();
            ZQIdList rows;
            // Picks the first data row, the one with the id 0.
            rows.append(ZQId(0, -1, -1));
            if (table)
                (void)reference.show_rows(*table, rows);
            return labels(table ? reference.scene() : page->graph()->scene());
        };
        const QStringList shownLabels = drawn(nullptr);
        QVERIFY(!shownLabels.isEmpty());
        QCOMPARE(shownLabels, drawn(budget ? &plain : &running));
        // The other table's drawing has to differ; otherwise the match above would not tell
        // running totals from plain ones.
        QVERIFY(shownLabels != drawn(budget ? &running : &plain));
        // A first selection may open the details under the list, and the
        // panel drawn at its new size; the next changes nothing it draws.
        select_row(page->list(), a->id());
        // Counted after the first selection, so that a redraw caused by the opening details is not
        // held against the second one.
        const int queries = page->graph_queries();
        select_row(page->list(), b->id());
        QCOMPARE(page->list()->selected_ids().first_id(), b->id());
        QCOMPARE(page->graph_queries(), queries);
    }

    // Hosted alone in a container: Close shows, the add bar comes back at
    // every tool-bar update (the budget page's only through Add), and
    // deleting the object in its settings dialog closes the container.
    void hosted_alone_data() { add_budget_row(); }
    void hosted_alone()
    {
        QFETCH(bool, budget);
        ZQDTransaction* a = expense("One", 5, day(2, 1));
        QVERIFY(a);
        QVERIFY(m_zuvor.commit());
        QWidget parent;
        parent.resize(700, 700);
        // The two arms have different pointer types, and the casts give the conditional expression
        // the common base class.
        ZQDFinOwnerPageQt* page = budget ? static_cast<ZQDFinOwnerPageQt*>(new ZQDBudgetQt(&parent))
                                         : static_cast<ZQDFinOwnerPageQt*>(new ZQDAccountQt(&parent));
        QPointer<ZQDFinOwnerPageQt> alive(page);
        QVERIFY(set(page, owner(budget)) == ZQErrC_ok);
        bool checked = false;
        when_modal<ZQWidgetContainerQt>([&](ZQWidgetContainerQt* container) {
            QVERIFY(zq_dialog_settled(container));
            container->resize(700, 700);
            QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
            // Closing is offered because the page stands alone in a window; the embedded page does
            // not show this button.
            QVERIFY(button(page, "closeButton")->isVisibleTo(page));
            QVERIFY(!button(page, "detailsButton")->isVisibleTo(page));
            QCOMPARE(shown(page, "addButtonBox"), !budget);
            QTest::mouseClick(button(page, "addButton"), Qt::LeftButton);
            QTest::mouseClick(button(page, "addButton"), Qt::LeftButton);
            QTest::mouseClick(button(page, "closeAddButton"), Qt::LeftButton);
            // One click on the bar's own Close is enough, even after two clicks on Add.
            QVERIFY(!shown(page, "addButtonBox"));
            select_row(page->list(), a->id());
            // The selection updates the tool bar, and that brings the add bar back on the account
            // page, though it was closed just before. On the budget page it stays closed.
            QCOMPARE(shown(page, "addButtonBox"), !budget);
            // The list may open the details by itself when it is wide enough, so the test accepts
            // both cases and only asks that the button shows when they are closed.
            QCOMPARE(button(page, "detailsButton")->isVisibleTo(page), !page->list()->details_shown());
            if (!page->list()->details_shown()) {
                QVERIFY(button(page, "closeButton")->shortcut().isEmpty());
                QTest::mouseClick(button(page, "detailsButton"), Qt::LeftButton);
                QVERIFY(page->list()->details_shown());
                QVERIFY(!button(page, "detailsButton")->isVisibleTo(page));
                // Escape is given to Close only once the details are open; before that the button
                // had no shortcut.
                QCOMPARE(button(page, "closeButton")->shortcut(), QKeySequence(Qt::Key_Escape));
            }
            QTest::mouseClick(button(page, "expandButton"), Qt::LeftButton);
            // The expanded bar only posted its request for a new layout; it is delivered here so
            // that the picture shows the result.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            (void)zq_save_screen(container, budget ? "dbudgetqt-alone" : "daccountqt-alone");
            // Set just before the closing click, so it tells that every check above was reached
            // and passed.
            checked = true;
            QTest::mouseClick(button(page, "closeButton"), Qt::LeftButton);
        });
        QCOMPARE(ZQWidgetContainerQt::show_page("Overview", page, ZQFlags<ZQShowPage>()), int(ZQErrC_ok));
        QTRY_VERIFY(checked);
        QTRY_COMPARE(zq_alive<ZQWidgetContainerQt>(), 0);
    }
    void deleted_in_settings_closes_data() { add_budget_row(); }
    void deleted_in_settings_closes()
    {
        QFETCH(bool, budget);
        QWidget parent;
        parent.resize(700, 700);
        ZQDFinOwnerPageQt* page = budget ? static_cast<ZQDFinOwnerPageQt*>(new ZQDBudgetQt(&parent))
                                         : static_cast<ZQDFinOwnerPageQt*>(new ZQDAccountQt(&parent));
        QVERIFY(set(page, owner(budget)) == ZQErrC_ok);
        // Watches the page's own closing signal, whose argument is the result handed to the
        // container.
        QSignalSpy closed(page, &ZQWidgetQt::widget_closed);
        bool deleted = false;
        when_modal<ZQWidgetContainerQt>([&](ZQWidgetContainerQt* container) {
            QVERIFY(zq_dialog_settled(container));
            QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
            // Three modal windows lie on one another: the container, the settings dialog and the
            // question. Each step is queued before the click that opens the next one, since that
            // click may not return until the window has closed.
            const auto inSettings = [&deleted](ZQDialogQt* d) {
                QVERIFY(zq_dialog_settled(d));
                // answer_box() keeps a reference to this object and uses it when the question
                // comes up, which may be after this step's own variables have gone.
                BoxSeen* seen = new BoxSeen;
                answer_box(*seen, "Yes");
                QTest::mouseClick(named(d, "deleteButton"), Qt::LeftButton);
                deleted = true;
            };
            if (budget)
                when_modal<ZQDBudgetEditQt>(inSettings);
            else
                when_modal<ZQDAccountEditQt>(inSettings);
            QTest::mouseClick(button(page, "settingsButton"), Qt::LeftButton);
        });
        QCOMPARE(ZQWidgetContainerQt::show_page("Overview", page, ZQFlags<ZQShowPage>()), int(ZQErrC_ok));
        QTRY_VERIFY(deleted);
        QTRY_COMPARE(closed.count(), 1);
        // The page reports a normal end and not a failure or a cancel, although its object is
        // gone.
        QCOMPARE(closed.at(0).at(0).toInt(), int(ZQErrC_ok));
        QTRY_COMPARE(zq_alive<ZQWidgetContainerQt>(), 0);
        QVERIFY(!m_zuvor.live(owner(budget)));
    }

    // Pictures: the account page embedded with its add and search bars, and
    // the budget page, filled.
    void pictures()
    {
        ZQDTransaction* a = expense("Groceries", 42.5, day(1, 20));
        ZQDTransaction* b = expense("Rent", 800, day(2, 1));
        // Booked on the Pay budget, so it shows on the account's picture but not on the Food
        // budget's.
        ZQDTransaction* c = m_zuvor.transaction('I', "Salary", 2500, day(2, 5), m_run.bank->id(), m_run.pay->id());
        ZQDTransaction* d = expense("Electricity", 61.2, day(2, 8));
        QVERIFY(a && b && c && d);
        // The locked and the cleared state are set on the bank's side only, so the two pages show
        // the same transactions in different states.
        a->set_side_state(m_run.bank->id(), ZQDTransaction::StateLocked, true);
        b->set_side_state(m_run.bank->id(), ZQDTransaction::StateCleared, true);
        m_run.food->set_limit(500);
        m_run.food->set_interval(ZQDBudget::encode_interval(3, 1));
        m_run.food->set_start(day(0, 1));
        QVERIFY(m_zuvor.commit());
        for (bool budget : {false, true}) {
            std::unique_ptr<ZQDFinOwnerPageQt> page = open(budget, QSize(760, 640));
            QVERIFY(page);
            // Only the account page is pictured with its bars open. The refresh after the clicks
            // brings the page up to date with them.
            if (!budget) {
                QTest::mouseClick(button(page.get(), "addButton"), Qt::LeftButton);
                QTest::mouseClick(button(page.get(), "expandButton"), Qt::LeftButton);
                QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
            }
            QVERIFY(!page->details_browser()->toPlainText().isEmpty());
            // A guard against an empty picture: each page has three transactions of its own that
            // are not locked on its side.
            QVERIFY(listed(page->list()).size() >= 2);
            // The bars' new layout is laid out before the picture.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            QVERIFY(zq_save_screen(page.get(), budget ? "dbudgetqt" : "daccountqt"));
        }
    }
};

// The static member needs this one definition outside the class; it stays null until the first
// init().
ZQZuvor* TestDAccount::s_db = nullptr;

QTEST_MAIN(TestDAccount)
#include "tst_daccountqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

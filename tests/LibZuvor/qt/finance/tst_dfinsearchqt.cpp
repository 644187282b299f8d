/*
 * Tests the transaction search by typing, ticking and clicking in the real dialog over a small set
 * of January expenses. fill() commits the set, run() opens the search with a text and an account,
 * waits for the opening search and passes the dialog to a step. The results are read both from
 * found() and from the rows of the list. Actions on transactions need multi-select mode and a
 * ticked row first, and the list leaves that mode after each action.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinBulkEditQt.h"
#include "LibZuvor/qt/finance/ZQDFinSearchQt.h"
#include "LibZuvor/qt/finance/ZQDTransListQt.h"

#include <QCheckBox>
#include <QCursor>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// The button bar is looked at first, and there a hidden field is returned too, which lets
// buttons_by_mode() check that it is hidden. Elsewhere in the dialog only a field that is not
// hidden counts. The result is null if neither search finds one.
ZQLineEditQt* search_field(QWidget* d)
{
    for (ZQLineEditQt* e : d->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<ZQLineEditQt*>())
        if (e->toolTip() == "Search for transactions")
            return e;
    for (ZQLineEditQt* e : d->findChildren<ZQLineEditQt*>())
        if (e->toolTip() == "Search for transactions" && e->isVisibleTo(d))
            return e;
    return nullptr;
}

// Clicks near the left edge, where the box is drawn. The widget may be wider than its label, and a
// click at its centre could then miss the part that reacts.
void click_box(QWidget* d, const char* name)
{
    QCheckBox* box = d->findChild<QCheckBox*>(name);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
}

// Ticks the transaction's row in multi-select mode.
void tick(ZQDFinSearchQt* d, int id)
{
    // The list must already be in multi-select mode and must hold the transaction.
    ZQTreeWidgetQt* tree = d->list()->tree();
    QTreeWidgetItem* item = tree->find_item(ZQId(id, -1, -1));
    // Scrolling comes first because the row's rectangle is relative to the visible part; read
    // earlier, it would give an outdated position.
    tree->scrollToItem(item);
    const QRect r = tree->visualItemRect(item);
    // The column gives x and the row gives y: a column that starts at 40 and is 20 wide is clicked
    // at x 50.
    const QPoint at(tree->columnViewportPosition(ZQDTransListQt::TickColumn) +
                        tree->columnWidth(ZQDTransListQt::TickColumn) / 2,
                    r.center().y());
    // QTest::mouseClick sends events without moving the desktop pointer, so the pointer is put on
    // the same row for code that asks where it is.
    QCursor::setPos(tree->viewport()->mapToGlobal(QPoint(5, at.y())));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// QIcon has no equality operator, so two icons are compared by the pixels they draw at one fixed
// size.
QImage icon_image(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

} // namespace

class TestDFinSearch : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    ZQZuvor* db() const { return m_run.db(); }
    // All expenses go from the bank to the food budget, so a search within either can find them
    // and one within Cash cannot. The day sets their place in results sorted by date.
    ZQDTransaction* expense(const std::string& summary, double amount, int day, const std::string& org = "")
    {
        return m_zuvor.transaction('E', summary, amount, ZQDate(2026, 1, day, 9, 0, 0, 0, 0), m_run.bank->id(),
                                   m_run.food->id(), org);
    }
    // Rent, Rent March, a lunch of 3 named after 12.5, a book of 12.5, oldest first.
    bool fill()
    {
        // The chain stops at the first expense that cannot be made, and nothing is committed then.
        return expense("Rent", 500, 1) && expense("Rent March", 500, 2) && expense("Lunch 12.5", 3, 3) &&
               expense("Book", 12.5, 4, "Corner Shop") && m_zuvor.commit();
    }
    // Keeps the order of found(), which the tests rely on to check that newer transactions come
    // first.
    QStringList found_summaries(ZQDFinSearchQt* d) const
    {
        QStringList names;
        for (int id : d->found())
            names << QString::fromStdString(m_zuvor.mgr().find_transaction(id)->summary());
        return names;
    }
    // Opens the search and runs the step in it; the dialog closes after.
    void run(const std::string& text, int id, std::function<void(ZQDFinSearchQt*)> step)
    {
        bool ran = false;
        when_modal<ZQDFinSearchQt>([&ran, step](ZQDFinSearchQt* d) {
            // The opening search is not finished as soon as the dialog appears. A step that
            // started earlier could read an empty or partial result.
            QTRY_VERIFY(!d->opening_pending());
            step(d);
            ran = true;
            // A step may have closed the dialog itself, so the button is clicked only while the
            // dialog is still visible.
            if (d->isVisible())
                QTest::mouseClick(bar_button(d, "Close this window."), Qt::LeftButton);
        });
        QCOMPARE(ZQDFinSearchQt::open_dialog(db(), text, id, nullptr), int(ZQErrC_ok));
        QTRY_VERIFY(ran);
        QTRY_COMPARE(zq_alive<ZQDFinSearchQt>(), 0);
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dfinsearchqt")); }
    void init() { QVERIFY(m_run.begin()); }
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // What a text finds by the two matching choices, newest first; typing
    // alone does not search, Return does.
    void matching_data()
    {
        // Each row names the text, the two choices and the summaries expected, in the order of the
        // result.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeLine");
        QTest::addColumn<QStringList>("found");
        // An empty text finds nothing rather than everything. That matters for whole lines too, as
        // three of the four expenses have an empty organisation that would equal it.
        QTest::newRow("empty") << "" << false << false << QStringList{};
        QTest::newRow("empty, whole line") << "" << true << true << QStringList{};
        // The book matches by its amount and the lunch by its summary, although the lunch cost 3.
        // The book is a day newer and comes first.
        QTest::newRow("amount and text") << "12.5" << false << false << QStringList{"Book", "Lunch 12.5"};
        QTest::newRow("contains") << "rent" << false << false << QStringList{"Rent March", "Rent"};
        // "Rent March" only contains the text, so it drops out once the whole line has to match.
        QTest::newRow("whole line") << "rent" << false << true << QStringList{"Rent"};
        QTest::newRow("case") << "rent" << true << false << QStringList{};
        QTest::newRow("case and whole line") << "Rent" << true << true << QStringList{"Rent"};
        // Found through "Corner Shop", the organisation of the book; no summary contains the word.
        QTest::newRow("organisation") << "corner" << false << false << QStringList{"Book"};
    }
    void matching()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeLine);
        QFETCH(QStringList, found);
        QVERIFY(fill());
        QStringList typed, searched, listed;
        // The dialog opens with a text that has one known result, which makes any search that runs
        // too early visible.
        run("Rent March", -1, [&](ZQDFinSearchQt* d) {
            QCOMPARE(found_summaries(d), QStringList{"Rent March"});
            if (matchCase)
                click_box(d, "caseCheckBox");
            if (wholeLine)
                click_box(d, "lineCheckBox");
            ZQLineEditQt* field = search_field(d);
            field->setFocus();
            field->selectAll();
            // The old text is deleted by its own key press, because typing the empty text of the
            // first rows sends no keys and would leave it standing.
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, text);
            typed = found_summaries(d);
            QTest::keyClick(field, Qt::Key_Return);
            searched = found_summaries(d);
            listed.clear();
            for (int i = 0; i < d->list()->tree()->topLevelItemCount(); ++i) {
                // Rows whose id is not above zero do not stand for a transaction and are skipped.
                const ZQId id = ZQTreeWidgetQt::item_id(d->list()->tree()->topLevelItem(i));
                if (id.m_id > 0)
                    listed << QString::fromStdString(m_zuvor.mgr().find_transaction(id.m_id)->summary());
            }
        });
        // The opening text matches by every choice; typing alone kept its result.
        QCOMPARE(typed, QStringList{"Rent March"});
        // Compared before the sorting below, while the order of the result still counts.
        QCOMPARE(searched, found);
        // The rows are compared without regard to their order, so both lists are sorted. This
        // checks that the list shows the same transactions that found() reports.
        listed.sort();
        found.sort();
        QCOMPARE(listed, found);
    }

    // Without locked ones, a transaction locked only on the budget's side
    // is found within the account, not over all.
    void locked_sides_data()
    {
        QTest::addColumn<bool>("withinBank");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("within the account") << true << QStringList{"Rent"};
        QTest::newRow("over all") << false << QStringList{};
    }
    void locked_sides()
    {
        QFETCH(bool, withinBank);
        QFETCH(QStringList, found);
        ZQDTransaction* t = expense("Rent", 500, 1);
        QVERIFY(t);
        // Only the food side is locked; the bank side stays open. A search within the bank
        // therefore still finds the rent, while one over all leaves it out.
        t->set_side_state(m_run.food->id(), ZQDTransaction::StateLocked, true);
        QVERIFY(m_zuvor.commit());
        QStringList before, after;
        // An id of -1 searches over all accounts and budgets.
        run("rent", withinBank ? m_run.bank->id() : -1, [&](ZQDFinSearchQt* d) {
            before = found_summaries(d);
            // The result is read right after the click, so the box must start a new search by
            // itself, without Return.
            click_box(d, "lockCheckbox");
            after = found_summaries(d);
        });
        QCOMPARE(before, QStringList{"Rent"});
        QCOMPARE(after, found);
    }

    // Any first, then accounts and budgets each by name, a closed one
    // marked; choosing one searches within it.
    void account_choice()
    {
        // Both names sort ahead of the existing ones in their group. Attic is made closed, which
        // is why its entry ends in X.
        QVERIFY(m_zuvor.account("Attic", true) && m_zuvor.budget("Car"));
        QVERIFY(fill());
        QStringList entries;
        QString current;
        QStringList within;
        run("rent", m_run.food->id(), [&](ZQDFinSearchQt* d) {
            ZQComboBoxQt* box = combo(d, "accountCombo");
            entries = combo_texts(box);
            current = box->currentText();
            // Choosing the entry must search at once. All the expenses run between Bank and Food,
            // so none is found within Cash.
            box->setCurrentIndex(box->findText("Cash"));
            within = found_summaries(d);
        });
        QCOMPARE(entries, (QStringList{"<Any Account/Budget>", "Attic X", "Bank", "Cash", "Car", "Food", "Pay"}));
        QCOMPARE(current, QString("Food"));
        QCOMPARE(within, QStringList{});
    }

    // The bar by mode, the action checks, and what the actions do; after
    // each the list is in single-select mode again.
    void buttons_by_mode()
    {
        // The search for "rent" finds two transactions, Rent March and then Rent, which is what
        // makes the indexes 0 and 1 below valid.
        QVERIFY(fill());
        bool single = false, multi = false, emptyChecks = false, grow = false, collapse = false;
        QString editorTitle;
        bool bulkShown = false;
        QString clearLabel;
        bool backToSingle = false;
        int clearedId = -1;
        run("rent", m_run.bank->id(), [&](ZQDFinSearchQt* d) {
            // Looks a button up by its tip on each call, so every check sees its present state.
            const auto bar = [d](const char* tip) { return bar_button(d, tip); };
            single = bar("Search for transactions.")->isVisible() && search_field(d)->isVisible() &&
                     bar("Show the search controls.")->isVisible() && !bar("Edit")->isVisible() &&
                     !bar("Delete")->isVisible() && !bar("Clear")->isVisible() && !bar("Un-Clear")->isVisible();
            QVERIFY(zq_save_screen(d, screen_name("ZQDFinSearchQt-single")));

            QPushButton* expand = bar("Show the search controls.");
            // The first click hides the search controls and changes the icon; the second brings
            // both back.
            QTest::mouseClick(expand, Qt::LeftButton);
            grow =
                !shown(d, "searchFrame") && icon_image(expand->icon()) == icon_image(QIcon(ZQDFinSearchQt::GrowIcon));
            QTest::mouseClick(expand, Qt::LeftButton);
            collapse = shown(d, "searchFrame") &&
                       icon_image(expand->icon()) == icon_image(QIcon(ZQDFinSearchQt::CollapseIcon));

            d->list()->set_multi_select();
            multi = bar("Edit")->isVisible() && bar("Delete")->isVisible() && bar("Clear")->isVisible() &&
                    bar("Un-Clear")->isVisible() && !bar("Search for transactions.")->isVisible() &&
                    !search_field(d)->isVisible() && !bar("Show the search controls.")->isVisible();
            // With no row ticked, Edit is already enabled while the other three wait for a
            // selection.
            emptyChecks = bar("Edit")->isEnabled() && !bar("Delete")->isEnabled() && !bar("Clear")->isEnabled() &&
                          !bar("Un-Clear")->isEnabled();

            // Two ticked: the bulk change.
            tick(d, d->found().at(0));
            tick(d, d->found().at(1));
            QVERIFY(zq_save_screen(d, screen_name("ZQDFinSearchQt-multi")));
            // Set up before Edit is clicked, because the bulk dialog is modal and has to be
            // answered while it is open.
            when_modal<ZQDFinBulkEditQt>([&bulkShown](ZQDFinBulkEditQt* b) {
                bulkShown = true;
                QTest::mouseClick(bar_button(b, "Throw away"), Qt::LeftButton);
            });
            QTest::mouseClick(bar("Edit"), Qt::LeftButton);
            QTRY_VERIFY(bulkShown);
            // The action puts the list back in single-select mode, perhaps only after the click
            // returns, so this is waited for.
            QTRY_VERIFY(!d->list()->is_multi_select());

            // One ticked: the entry editor.
            d->list()->set_multi_select();
            // The mode was switched on again just before, as the previous action ended it. With a
            // single row ticked, the same Edit button leads to the entry editor.
            tick(d, d->found().at(0));
            when_modal<ZQDEntryEditQt>([&editorTitle](ZQDEntryEditQt* e) {
                editorTitle = e->windowTitle();
                e->close();
            });
            QTest::mouseClick(bar("Edit"), Qt::LeftButton);
            QTRY_VERIFY(!editorTitle.isEmpty());
            // The next clicks are meant for the search dialog, so the editor must have given up
            // its place as the active modal window.
            QTRY_VERIFY(QApplication::activeModalWidget() == d);

            // Clear, committed by name.
            d->list()->set_multi_select();
            clearedId = d->found().at(1);
            tick(d, clearedId);
            // The rent has not been cleared yet, so only one of the two opposite actions is
            // offered.
            QVERIFY(bar("Clear")->isEnabled() && !bar("Un-Clear")->isEnabled());
            QTest::mouseClick(bar("Clear"), Qt::LeftButton);
            // Read right after the click, before another operation could replace the label.
            clearLabel = QString::fromStdString(db()->undo_label());
            backToSingle = !d->list()->is_multi_select() && bar("Search for transactions.")->isVisible();
        });
        QVERIFY(single);
        QVERIFY(grow && collapse);
        QVERIFY(multi);
        QVERIFY(emptyChecks);
        QVERIFY(bulkShown);
        QCOMPARE(editorTitle, QString("Transaction"));
        QCOMPARE(clearLabel, QString("Clear Transaction"));
        // The bank searched within is the side the money comes from, so clearing there shows in
        // the from state.
        QCOMPARE(m_zuvor.mgr().find_transaction(clearedId)->from_state(), int(ZQDTransaction::StateCleared));
        QVERIFY(backToSingle);
    }

    // A transaction deleted from the search leaves the list.
    void delete_from_search()
    {
        QVERIFY(fill());
        int deleted = -1;
        bool listed = true;
        BoxSeen seen;
        run("rent", -1, [&](ZQDFinSearchQt* d) {
            d->list()->set_multi_select();
            // The id is kept before the deletion, as the transaction may no longer be in found()
            // afterwards.
            deleted = d->found().at(0);
            tick(d, deleted);
            // The answer to the confirmation is prepared before the click that brings the box up.
            answer_box(seen, "Yes");
            QTest::mouseClick(bar_button(d, "Delete"), Qt::LeftButton);
            // Two separate things are waited for: the transaction ceases to be live, and then its
            // row disappears from the list.
            QTRY_VERIFY(!m_zuvor.live(deleted));
            QTRY_VERIFY(!d->list()->tree()->find_item(ZQId(deleted, -1, -1)));
            // Reached only when both waits succeeded, since a failed one returns from the step and
            // leaves the flag true.
            listed = false;
        });
        // Exactly one box may have been shown for one deletion.
        QCOMPARE(seen.shown, 1);
        QVERIFY(!listed);
        QVERIFY(!m_zuvor.live(deleted));
    }
};

// Supplies main(), which runs the slots above; the data functions feed the tests that share their
// names.
QTEST_MAIN(TestDFinSearch)
#include "tst_dfinsearchqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

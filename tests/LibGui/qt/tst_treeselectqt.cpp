/*
 * Drives a ZQTreeWidgetQt with mouse clicks and key presses and checks three things after them:
 * the ids it holds as ticked or selected, the pictures in its tick column and on its buttons, and
 * the order of its signals. Mode 0 is single selection, mode 1 multi-select and mode 2 a tick
 * list. Many tests take a filled, shown tree from make_tree, attach a Signals recorder, act
 * through press or a key, then empty the recorder with take. The place of the real mouse cursor
 * also matters, since it decides whether a press gives displaySelected as well, so tests that
 * compare whole signal lists may have to place it first.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// The pictures a tick cell can show: mode 1 draws the SelectOn and SelectOff pair, while mode 2
// draws CheckOn for a ticked row.
const char* const SelectOn = ":/LibGui/images/32/SelectOn.png";
const char* const SelectOff = ":/LibGui/images/32/SelectOff.png";
const char* const CheckOn = ":/LibGui/images/32/CheckOn.png";

// Rows "Row 0".. with a tick column; the tick column's rule lets it hide.
std::unique_ptr<ZQTreeWidgetQt> make_tree(int rows, int mode, int modeColumn)
{
    std::unique_ptr<ZQTreeWidgetQt> tree(new ZQTreeWidgetQt());
    tree->setColumnCount(3);
    tree->setHeaderLabels(QStringList() << "Name" << "" << "Due");
    tree->m_colSpec.add_column(ZQColumn::Resize, 60, 300);
    // Without flags and with equal limits the tick column stays 24 pixels wide, while its
    // neighbours may be resized.
    tree->m_colSpec.add_column(ZQFlags<ZQColumn>(), 24, 24);
    tree->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 40, 300);
    tree->set_mode(mode, modeColumn);
    tree->begin_refill();
    // Row i gets the id i + 1, so a press on row 2 is reported as "ticked 3 on".
    for (int i = 0; i < rows; ++i)
        tree->add_item(ZQId(i + 1, 0, 0), "Row " + std::to_string(i), "", "Mon");
    ZQ_EXPECT_OK(tree->end_refill());
    tree->resize(400, 300);
    // The tests click at the positions of laid-out cells, so the tree has its size and is shown
    // before a test gets it.
    tree->show();
    return tree;
}

QTreeWidgetItem* row_at(ZQTreeWidgetQt& tree, int i)
{
    return tree.topLevelItem(i);
}

void press(ZQTreeWidgetQt& tree, int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The cell is found by model row, which is the top-level index, and its rectangle is in
    // viewport coordinates, so the click must go to the viewport and not to the tree. The click is
    // an event sent to the widget; it does not move the real cursor.
    const QRect r = tree.visualRect(tree.model()->index(row, column));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, mods, r.center());
}

// QIcon has no comparison, so both icons are rendered at 16 by 16 and their pixels compared. A
// null icon matches no path, which keeps an empty cell from passing as a picture that failed to
// load.
bool shows(const QIcon& icon, const char* path)
{
    if (icon.isNull())
        return false;
    return icon.pixmap(16, 16).toImage() == ZQIconQt::icon(QString(path)).pixmap(16, 16).toImage();
}

// Turns the ids in m_ticked into row numbers by asking for each top-level row in order. The result
// is therefore ascending, and a ticked id without a top-level row does not show up; tests that
// care about such leftovers check m_ticked.size() too.
QList<int> ticked_rows(ZQTreeWidgetQt& tree)
{
    QList<int> out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.m_ticked.contains(ZQTreeWidgetQt::item_id(row_at(tree, i))))
            out << i;
    return out;
}

// Both ends count: rows_from(1, 4) is 1, 2, 3, 4.
QList<int> rows_from(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// The signals a user's action gave, in order.
struct Signals
{
    // Filled by lambdas that capture this, so a recorder has to stay at its address while the tree
    // can still signal. The calls are direct, which makes the list order the order of emission.
    QStringList seen;
    explicit Signals(ZQTreeWidgetQt& tree)
    {
        QObject::connect(&tree, &ZQTreeWidgetQt::idSelected, [this]() { seen << "idSelected"; });
        QObject::connect(&tree, &ZQTreeWidgetQt::idColSelected, [this](int c) { seen << QString("col %1").arg(c); });
        QObject::connect(&tree, &ZQTreeWidgetQt::displaySelected, [this]() { seen << "display"; });
        QObject::connect(&tree, &ZQTreeWidgetQt::mode_changed, [this]() { seen << "mode"; });
        QObject::connect(&tree, &ZQTreeWidgetQt::tick_changed, [this]() { seen << "ticks"; });
        // Notes the first number of the id, not the row: row 2 of make_tree reads "ticked 3 on".
        QObject::connect(&tree, &ZQTreeWidgetQt::id_ticked, [this](ZQId id, bool on) {
            seen << QString("ticked %1 %2").arg(id.m_id).arg(on ? "on" : "off");
        });
    }
    // Hands over what came since the last call and starts afresh, so one recorder can check
    // several actions in a row.
    QStringList take()
    {
        QStringList out = seen;
        seen.clear();
        return out;
    }
};

// Keeps the cursor out of the way (in the list's left half) unless a test moves it.
void cursor_left(ZQTreeWidgetQt& tree)
{
    // Ten pixels from the left edge is well inside the left half, where a press gives no
    // "display". Without this the outcome would hang on where the cursor happened to be.
    QCursor::setPos(tree.mapToGlobal(QPoint(10, tree.height() / 2)));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first, and a slot
// with a partner ending in _data once for each row of that partner. As a member, m_home is built
// before the first slot and lasts until after the last one.
class TestTreeSelectQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<ZQId>("ZQId");
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_treeselectqt") != nullptr);
    }

    // Goes through modes 0, 1, 2 and back to 0 on one tree. The recorder is read once at the end,
    // so the empty list proves that neither set_mode nor the refill between the changes signals
    // anything.
    void set_mode_shows_the_tick_column_and_stays_silent()
    {
        auto tree = make_tree(3, 0, 1);
        Signals sig(*tree);
        QVERIFY(tree->isColumnHidden(1));
        QVERIFY(row_at(*tree, 0)->icon(1).isNull());
        // Ticked while the column is hidden: id 2 belongs to row 1, so the change to mode 1 must
        // paint SelectOn there and SelectOff in row 0.
        tree->m_ticked.add(ZQId(2, 0, 0));
        tree->set_mode(1, 1);
        QVERIFY(!tree->isColumnHidden(1));
        QVERIFY(shows(row_at(*tree, 0)->icon(1), SelectOff));
        QVERIFY(shows(row_at(*tree, 1)->icon(1), SelectOn));
        // Rows of a refill carry their tick from the start.
        tree->begin_refill();
        tree->add_item(ZQId(2, 0, 0), "again", "", "");
        QCOMPARE(tree->end_refill(), ZQErrC_ok);
        QVERIFY(shows(row_at(*tree, 0)->icon(1), SelectOn));
        // The tick itself survives the step from mode 1 to mode 2; its picture changes from
        // SelectOn to CheckOn.
        tree->set_mode(2, 1);
        QVERIFY(shows(row_at(*tree, 0)->icon(1), CheckOn));
        // Going back to mode 0 drops the ticks as well as hiding their column.
        tree->set_mode(0, 1);
        QCOMPARE(tree->m_ticked.size(), 0);
        QVERIFY(tree->isColumnHidden(1));
        QCOMPARE(sig.take(), QStringList());
    }

    // The first press is a plain selection. The second leaves rows 0 and 2 selected, which
    // switches mode 0 to mode 1 and turns the selection into ticks.
    void ctrl_press_leaving_two_rows_selected_turns_multi_select_on()
    {
        auto tree = make_tree(4, 0, 1);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        cursor_left(*tree);
        Signals sig(*tree);
        press(*tree, 0, 0);
        QCOMPARE(sig.take(), QStringList() << "idSelected" << "col 0");
        press(*tree, 2, 0, Qt::ControlModifier);
        QCOMPARE(tree->mode(), 1);
        // The mode is announced before the ticks, and the pressed row comes last. Row 0 becomes
        // ticked too but gets no id_ticked, and the second press gives no idSelected.
        QCOMPARE(sig.take(), QStringList() << "mode" << "ticks" << "ticked 3 on");
        QCOMPARE(ticked_rows(*tree), QList<int>() << 0 << 2);
        QVERIFY(!tree->isColumnHidden(1));
        QVERIFY(shows(row_at(*tree, 2)->icon(1), SelectOn));
        QVERIFY(shows(row_at(*tree, 1)->icon(1), SelectOff));
    }

    // Ctrl+A reaches the same switch to mode 1 by keyboard. No row was pressed, so there is no
    // "ticked" entry after "ticks".
    void selecting_every_row_ticks_them_all()
    {
        auto tree = make_tree(4, 0, 1);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        Signals sig(*tree);
        tree->setFocus();
        QTest::keyClick(tree.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(tree->mode(), 1);
        QCOMPARE(sig.take(), QStringList() << "mode" << "ticks");
        QCOMPARE(ticked_rows(*tree), rows_from(0, 3));
    }

    // In the tick column a press flips the tick and leaves the selection signals out: row 1 has id
    // 2, so two presses give "ticked 2 on" and then "ticked 2 off", each after its "ticks". Taking
    // ItemIsSelectable from row 2 makes a press there do nothing at all.
    void tick_presses_toggle_without_selecting()
    {
        auto tree = make_tree(3, 2, 0);
        Signals sig(*tree);
        press(*tree, 1, 0);
        QVERIFY(shows(row_at(*tree, 1)->icon(0), CheckOn));
        press(*tree, 1, 0);
        QCOMPARE(sig.take(), QStringList() << "ticks" << "ticked 2 on" << "ticks" << "ticked 2 off");
        QCOMPARE(tree->m_ticked.size(), 0);
        // A row that cannot be selected cannot be ticked either.
        row_at(*tree, 2)->setFlags(Qt::ItemIsEnabled);
        press(*tree, 2, 0);
        QCOMPARE(sig.take(), QStringList());
        QCOMPARE(tree->m_ticked.size(), 0);
    }

    void shift_press_ticks_a_range_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<int>>("ticked");
        QTest::newRow("down") << 1 << 4 << rows_from(1, 4);
        QTest::newRow("up") << 5 << 2 << rows_from(2, 5);
        // The second press on the same row takes its tick off again.
        QTest::newRow("same row") << 3 << 3 << QList<int>();
    }
    // The plain press sets the anchor and its signals are thrown away; the Shift press is the one
    // under test. In the "up" case, 5 then 2, rows 2 to 5 end up ticked.
    void shift_press_ticks_a_range()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QList<int>, ticked);
        auto tree = make_tree(7, 1, 1);
        Signals sig(*tree);
        press(*tree, first, 1);
        sig.take();
        press(*tree, second, 1, Qt::ShiftModifier);
        QCOMPARE(ticked_rows(*tree), ticked);
        // A range sends one "ticks" and names the row pressed last, not the rows filled on the
        // way. For 1 then 4 that is "ticked 5 on"; for 3 then 3 the expected list is empty, so it
        // is "ticked 4 off".
        QCOMPARE(sig.take(), QStringList() << "ticks"
                                           << QString("ticked %1 %2").arg(second + 1).arg(ticked.isEmpty() ? "off" : "on"));
        for (int i = 0; i < 7; ++i)
            QVERIFY(shows(row_at(*tree, i)->icon(1), ticked.contains(i) ? SelectOn : SelectOff));
    }

    void buttons_follow_the_mode()
    {
        auto tree = make_tree(4, 0, 1);
        ZQButtonBoxQt bar;
        QCOMPARE(tree->add_select_buttons(bar), ZQErrC_ok);
        // isVisible() is true only if the parents are shown too, so without this the check on
        // m_multiButton would fail whatever the mode.
        bar.show();
        QVERIFY(tree->m_multiButton->isVisible());
        QVERIFY(!tree->m_cancelButton->isVisible());
        QVERIFY(!tree->m_selectAllButton->isVisible());
        QCOMPARE(tree->m_selectAllButton->toolTip(), QString("Select all/none entries."));
        Signals sig(*tree);
        QTest::mouseClick(tree->m_multiButton, Qt::LeftButton);
        // Nothing was selected, so the mode changes without a "ticks" signal. With no tick set,
        // the select-all button then starts with its SelectAll picture.
        QCOMPARE(sig.take(), QStringList() << "mode");
        QCOMPARE(tree->mode(), 1);
        QVERIFY(!tree->m_multiButton->isVisible());
        QVERIFY(tree->m_cancelButton->isVisible());
        QVERIFY(tree->m_selectAllButton->isVisible());
        QVERIFY(shows(tree->m_selectAllButton->icon(), ":/LibGui/images/32/SelectAll.png"));
    }

    // The button compares the ticks with the selectable rows: row 3 is not selectable, so three
    // ticks out of four rows already count as everything and the picture turns to SelectNone. The
    // next click takes them off again. Each click gives a single "ticks" and names no row.
    void select_all_ticks_then_unticks_every_selectable_row()
    {
        auto tree = make_tree(4, 1, 1);
        ZQButtonBoxQt bar;
        tree->add_select_buttons(bar);
        row_at(*tree, 3)->setFlags(Qt::ItemIsEnabled);
        Signals sig(*tree);
        QTest::mouseClick(tree->m_selectAllButton, Qt::LeftButton);
        QCOMPARE(ticked_rows(*tree), rows_from(0, 2));
        QVERIFY(shows(tree->m_selectAllButton->icon(), ":/LibGui/images/32/SelectNone.png"));
        QVERIFY(shows(row_at(*tree, 2)->icon(1), SelectOn));
        QTest::mouseClick(tree->m_selectAllButton, Qt::LeftButton);
        QCOMPARE(ticked_rows(*tree), QList<int>());
        QVERIFY(shows(row_at(*tree, 2)->icon(1), SelectOff));
        QVERIFY(shows(tree->m_selectAllButton->icon(), ":/LibGui/images/32/SelectAll.png"));
        QCOMPARE(sig.take(), QStringList() << "ticks" << "ticks");
    }

    void select_all_after_two_ticks_fills_the_rows_between_data()
    {
        QTest::addColumn<bool>("allFirst");
        QTest::addColumn<QList<int>>("ticked");
        QTest::newRow("both ticked") << false << rows_from(1, 4);
        // Everything ticked, then rows 1 and 4 unticked: the rows between follow row 4.
        QTest::newRow("both unticked") << true << (QList<int>() << 0 << 5);
    }
    // Two presses in the tick column leave the button showing SelectMid, and its next click gives
    // the rows between them the state of those two. With everything ticked first, the presses
    // untick 1 and 4, the click unticks 2 and 3, and rows 0 and 5 remain.
    void select_all_after_two_ticks_fills_the_rows_between()
    {
        QFETCH(bool, allFirst);
        QFETCH(QList<int>, ticked);
        auto tree = make_tree(6, 1, 1);
        ZQButtonBoxQt bar;
        tree->add_select_buttons(bar);
        if (allFirst)
            tree->selectall_pressed();
        press(*tree, 1, 1);
        press(*tree, 4, 1);
        QVERIFY(shows(tree->m_selectAllButton->icon(), ":/LibGui/images/32/SelectMid.png"));
        QTest::mouseClick(tree->m_selectAllButton, Qt::LeftButton);
        QCOMPARE(ticked_rows(*tree), ticked);
        // The fill uses up the pair of presses: the button offers SelectAll again, in the first
        // case with four of six rows ticked.
        QVERIFY(shows(tree->m_selectAllButton->icon(), ":/LibGui/images/32/SelectAll.png"));
    }

    void cancel_returns_to_single_mode()
    {
        auto tree = make_tree(4, 1, 1);
        ZQButtonBoxQt bar;
        tree->add_select_buttons(bar);
        bar.show();
        tree->selectall_pressed();
        // Column 0 is not the tick column here, so this press selects the row and puts one id into
        // m_selected for the cancel to clear.
        press(*tree, 2, 0);
        QVERIFY(tree->m_selected.size() == 1);
        Signals sig(*tree);
        QTest::mouseClick(tree->m_cancelButton, Qt::LeftButton);
        // The ticks set above go away without a "ticks" signal; an owner learns of it from "mode"
        // alone.
        QCOMPARE(sig.take(), QStringList() << "mode");
        QCOMPARE(tree->mode(), 0);
        QCOMPARE(tree->m_ticked.size(), 0);
        QCOMPARE(tree->m_selected.size(), 0);
        QCOMPARE(tree->m_prevSelected.size(), 0);
        QVERIFY(tree->selectedItems().isEmpty());
        QVERIFY(tree->isColumnHidden(1));
        QVERIFY(tree->m_multiButton->isVisible());
        QVERIFY(!tree->m_selectAllButton->isVisible());
    }

    void arrow_keys_act_as_presses_when_asked_data()
    {
        QTest::addColumn<bool>("arrowSelects");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("on") << true << (QStringList() << "idSelected" << "col 0");
        QTest::newRow("off") << false << QStringList();
    }
    // Key Down moves the current row from 1 to 2 in both cases; the setting decides whether that
    // also counts as a press. The recorder is made after the mouse press, so it holds nothing but
    // what the key caused.
    void arrow_keys_act_as_presses_when_asked()
    {
        QFETCH(bool, arrowSelects);
        QFETCH(QStringList, seen);
        auto tree = make_tree(4, 0, 1);
        tree->set_arrow_selects(arrowSelects);
        cursor_left(*tree);
        press(*tree, 1, 0);
        Signals sig(*tree);
        tree->setFocus();
        QTest::keyClick(tree.get(), Qt::Key_Down);
        QCOMPARE(tree->currentItem(), row_at(*tree, 2));
        QCOMPARE(sig.take(), seen);
        QCOMPARE(tree->m_selected.contains(ZQId(3, 0, 0)), arrowSelects);
    }

    void page_keys_move_the_current_row_by_a_page_data()
    {
        QTest::addColumn<bool>("arrowSelects");
        QTest::addColumn<bool>("limited");
        QTest::newRow("plain") << false << true;
        QTest::newRow("arrows select, refilled after each key") << true << true;
        QTest::newRow("no height limit, refilled after each key") << true << false;
    }
    // In a window of its own height the tree scrolls: Page Down and Page Up
    // move the current row by the rows it shows and keep that row in view.
    // Where the keys select, the owner's refill after each one keeps the row.
    void page_keys_move_the_current_row_by_a_page()
    {
        QFETCH(bool, arrowSelects);
        QFETCH(bool, limited);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ZQTreeWidgetQt* tree = new ZQTreeWidgetQt(&window);
        layout->addWidget(tree);
        tree->setColumnCount(2);
        tree->m_colSpec.add_column(ZQColumn::Resize, 60, 300);
        tree->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 40, 300);
        if (limited)
            tree->setMaximumHeight(300);
        tree->set_arrow_selects(arrowSelects);
        const auto refill = [tree] {
            tree->begin_refill();
            for (int i = 0; i < 200; ++i)
                tree->add_item(ZQId(i + 1, 0, 0), "Row " + std::to_string(i), "Mon");
            // In a lambda QCOMPARE returns from the lambda alone; the failure is recorded and the
            // test goes on.
            QCOMPARE(tree->end_refill(), ZQErrC_ok);
        };
        refill();
        // Queued, so the refill replaces the rows after the key event has been handled and not
        // while the tree is still sending idSelected for one of them.
        if (arrowSelects)
            QObject::connect(tree, &ZQTreeWidgetQt::idSelected, tree, refill, Qt::QueuedConnection);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Holds in the case without a maximum height too: 200 rows must not push the tree beyond
        // its window, or there would be nothing to scroll.
        QVERIFY2(tree->height() <= window.height(), qPrintable(QString::number(tree->height())));
        press(*tree, 0, 0);
        tree->setFocus();
        const int rowHeight = tree->visualItemRect(tree->topLevelItem(0)).height();
        QVERIFY(rowHeight > 0);
        const int page = tree->viewport()->height() / rowHeight;
        // More than two rows per page keeps the test meaningful: near_page accepts moves from page
        // - 2, so with a page of 3 the least is 1 and a row that did not move fails.
        QVERIFY2(page > 2 && page < 30, qPrintable(QString::number(page)));
        // Runs the waiting events first, so a queued refill is done before the current row is
        // read. The in_view checks come after a call of this for the same reason.
        const auto row = [tree] {
            QCoreApplication::processEvents();
            return tree->indexOfTopLevelItem(tree->currentItem());
        };
        // A page step may keep a row of overlap or count a partly shown one: for a page of 12,
        // moves of 10 to 13 rows pass.
        const auto near_page = [page](int moved) { return moved >= page - 2 && moved <= page + 1; };
        const auto in_view = [tree] {
            return tree->viewport()->rect().contains(tree->visualItemRect(tree->currentItem()));
        };
        QTest::keyClick(tree, Qt::Key_PageDown);
        const int first = row();
        QVERIFY2(near_page(first), qPrintable(QString("%1 of %2").arg(first).arg(page)));
        QTest::keyClick(tree, Qt::Key_PageDown);
        const int second = row();
        QVERIFY2(near_page(second - first), qPrintable(QString::number(second)));
        QVERIFY(in_view());
        QVERIFY(tree->verticalScrollBar()->value() > 0);
        QTest::keyClick(tree, Qt::Key_PageUp);
        QVERIFY2(near_page(second - row()), qPrintable(QString::number(row())));
        QVERIFY(in_view());
        // After two pages down and one up the row is about one page from the top, so the second of
        // these keys has to stop at row 0 instead of running past it.
        QTest::keyClick(tree, Qt::Key_PageUp);
        QTest::keyClick(tree, Qt::Key_PageUp);
        QCOMPARE(row(), 0);
        QCOMPARE(tree->verticalScrollBar()->value(), 0);
    }

    // A dialog clicks its default button when Return reaches it unhandled. The tree has to keep
    // the key to itself, both with no current row, where it signals nothing, and with one, where
    // the key acts as a press.
    void return_presses_the_current_row_and_stops_there()
    {
        QDialog dialog;
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQTreeWidgetQt* tree = new ZQTreeWidgetQt(&dialog);
        tree->setColumnCount(1);
        layout->addWidget(tree);
        QPushButton* ok = new QPushButton("Ok", &dialog);
        ok->setDefault(true);
        layout->addWidget(ok);
        tree->add_item(ZQId(1, 0, 0), "One");
        tree->setCurrentItem(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy okSpy(ok, &QPushButton::clicked);
        Signals sig(*tree);
        tree->setFocus();
        QVERIFY(!tree->currentItem());
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(okSpy.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(sig.take(), QStringList());
        tree->setCurrentItem(tree->topLevelItem(0));
        // Drops whatever setting the current row may have signalled, so the next list belongs to
        // the key.
        sig.take();
        QCOMPARE(okSpy.count(), 0);
        QTest::keyClick(tree, Qt::Key_Return);
        // The cursor is not placed in this test, so a "display" may follow; the first two entries
        // are compared and the rest is left open.
        QCOMPARE(sig.take().mid(0, 2), QStringList() << "idSelected" << "col 0");
        QCOMPARE(okSpy.count(), 0);
    }

    void press_on_the_right_half_also_asks_for_details_data()
    {
        QTest::addColumn<double>("cursorAt");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("left half") << 0.25 << (QStringList() << "idSelected" << "col 2");
        QTest::newRow("right half") << 0.75 << (QStringList() << "idSelected" << "col 2" << "display");
        QTest::newRow("left of the list") << -0.1 << (QStringList() << "idSelected" << "col 2" << "display");
    }
    // The click lands on the same cell each time; the cursor alone differs. With a width of 400
    // the factors give x = 100, 300 and -40, and the last shows that a cursor left of the list
    // asks for details just like one in the right half.
    void press_on_the_right_half_also_asks_for_details()
    {
        QFETCH(double, cursorAt);
        QFETCH(QStringList, seen);
        auto tree = make_tree(3, 0, 1);
        QCursor::setPos(tree->mapToGlobal(QPoint(static_cast<int>(tree->width() * cursorAt), 20)));
        Signals sig(*tree);
        press(*tree, 1, 2);
        QCOMPARE(sig.take(), seen);
        QVERIFY(tree->m_selected.contains(ZQId(2, 0, 0)));
    }

    void multi_select_list_with_its_buttons()
    {
        ZQDialogQt dialog;
        dialog.setWindowTitle("Tasks");
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQTreeWidgetQt* tree = new ZQTreeWidgetQt(&dialog);
        tree->setColumnCount(3);
        tree->setHeaderLabels(QStringList() << "" << "Task" << "Due");
        tree->setRootIsDecorated(false);
        tree->m_colSpec.add_column(ZQFlags<ZQColumn>(), 28, 28);
        tree->m_colSpec.add_column(ZQColumn::Resize, 60, 400);
        tree->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 40, 300);
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&dialog);
        layout->addWidget(tree);
        layout->addWidget(bar);
        QCOMPARE(tree->add_select_buttons(*bar), ZQErrC_ok);
        // Set before the refill, so the rows get their tick pictures as they are added. The tick
        // column is the first one here, which is why add_item passes an empty text for it.
        tree->set_mode(1, 0);
        const char* tasks[] = {"Paint the walls", "Fix the tap", "New shelves", "Cut the hedge", "Quarterly report"};
        tree->begin_refill();
        for (int i = 0; i < 5; ++i)
            tree->add_item(ZQId(i + 1, 0, 0), "", tasks[i], "Mon 14 Dec");
        QCOMPARE(tree->end_refill(), ZQErrC_ok);
        dialog.resize(420, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        press(*tree, 1, 0);
        press(*tree, 3, 0);
        QCOMPARE(ticked_rows(*tree), QList<int>() << 1 << 3);
        QVERIFY(tree->m_selectAllButton->isVisible());
        QVERIFY(zq_save_screen(&dialog, "treewidget_multiselect"));
    }
};

// QTEST_MAIN creates the QApplication before the slots run. The class is declared in a .cpp, so
// the moc output has to be included after it.
QTEST_MAIN(TestTreeSelectQt)
#include "tst_treeselectqt.moc"

/*
 * Checks how a ZQTreeWidgetQt stores ids in its rows, rebuilds them and fits itself to them. At
 * the centre is the refill: begin_refill, a run of add calls, end_refill, after which the tree
 * must again show the selection, expansion, scroll position and sorting it had, without sending
 * signals. The lists m_selected, m_expanded and m_ticked carry that state from one set of rows to
 * the next, and tests often write to them directly before a refill to see what comes out. Many
 * tests build the tree with make_tree and fill it with fill_tops; the menu tests go through
 * right_click. Trees from make_tree are not shown, so tests that need geometry show them and wait.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibObject/container/ZQIdString.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

std::unique_ptr<ZQTreeWidgetQt> make_tree(const QStringList& heads)
{
    std::unique_ptr<ZQTreeWidgetQt> tree(new ZQTreeWidgetQt());
    tree->setColumnCount(heads.size());
    tree->setHeaderLabels(heads);
    // Columns follow their texts; the last takes the spare width.
    for (int i = 0; i < heads.size(); ++i)
        tree->m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(i == heads.size() - 1, ZQColumn::Fill), 20, 400);
    return tree;
}

// Top-level and child ids share the second number 1 and differ in the first, which is the given
// number itself here.
ZQId top_id(int t)
{
    return ZQId(t, 1, 0);
}

// Child 1 of top 55 gets 1000 + 550 + 1 = 1551. The ids stay distinct as long as a top has at most
// ten children and the tops stay below 1000.
ZQId child_id(int t, int c)
{
    return ZQId(1000 + t * 10 + c, 1, 0);
}

// Top-level rows "Top t" (column 1 a sortable number) with children "Child t.c".
void fill_tops(ZQTreeWidgetQt& tree, const QList<int>& tops, int children)
{
    // QVERIFY in a helper returns from the helper alone: a failure is recorded, but the calling
    // test carries on.
    QVERIFY(tree.begin_refill() == ZQErrC_ok);
    for (int t : tops) {
        // Column 1 is padded to three digits, 7 becoming "007", so that sorting by text gives the
        // order of the numbers.
        QTreeWidgetItem* top =
            tree.add_item(top_id(t), "Top " + std::to_string(t), QString("%1").arg(t, 3, 10, QChar('0')).toStdString());
        for (int c = 0; c < children; ++c)
            tree.add_child_item(top, child_id(t, c), "Child " + std::to_string(t) + "." + std::to_string(c), "0");
    }
    QVERIFY(tree.end_refill() == ZQErrC_ok);
}

// The end is left out: range(0, 3) is 0, 1, 2.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i < to; ++i)
        out << i;
    return out;
}

// Reads the selection the view shows, which can differ from the ids in m_selected. selectedItems()
// promises no order, so the texts are sorted and expected lists have to be in alphabetical order.
QStringList selected_texts(const ZQTreeWidgetQt& tree)
{
    QStringList out;
    for (QTreeWidgetItem* row : tree.selectedItems())
        out << row->text(0);
    out.sort();
    return out;
}

// Makes id lists comparable with QCOMPARE and readable in its failure message. The order of the
// ids is kept.
QStringList id_texts(const ZQIdList& ids)
{
    QStringList out;
    for (const ZQId& id : ids)
        out << qs(id.to_text());
    return out;
}

// Right-clicks the viewport at the point; while the context menu runs, notes
// its entries and triggers the one named (or just closes it).
QStringList right_click(ZQTreeWidgetQt& tree, const QPoint& point, const QString& choose = QString())
{
    QStringList entries;
    bool ran = false;
    // The menu runs its own event loop inside sendEvent below, so the code that handles it must be
    // scheduled beforehand. The timer fires within that loop and finds the menu as the active
    // popup.
    QTimer::singleShot(0, [&]() {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        ran = true;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            entries << a->text();
            if (a->text() == choose)
                chosen = a;
        }
        // Triggered after the loop, so that entries holds the whole menu even when the first entry
        // is the chosen one.
        if (chosen)
            chosen->trigger();
        // Closed in each case, chosen entry or not: the menu's loop ends with it, and until then
        // sendEvent does not return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree.viewport(), &event);
    // If no menu opened, the timer is still waiting. It has to fire here, because its lambda
    // refers to locals of this function; it then finds no popup and ran stays false.
    QCoreApplication::processEvents();
    if (!ran)
        entries << "(no menu)";
    return entries;
}

// The point is in viewport coordinates, as right_click and QTest clicks on the viewport expect.
// The row has to be laid out and scrolled into view for it to be of use.
QPoint row_point(ZQTreeWidgetQt& tree, QTreeWidgetItem* row)
{
    return tree.visualItemRect(row).center();
}

} // namespace

// The slots run in the order they are declared, with initTestCase first, and those with a _data
// partner run once for each of its rows. m_home is a member so that it exists before the
// application and the settings store are set up.
class TestTreeWidgetQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy can record arguments only of types the meta-type system knows: ZQId for
        // idActivated, QTreeWidgetItem* for currentItemChanged and itemExpanded.
        qRegisterMetaType<ZQId>("ZQId");
        qRegisterMetaType<QTreeWidgetItem*>("QTreeWidgetItem*");
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_treewidgetqt") != nullptr);
    }

    // An id is kept in the row itself, as a QLine under Qt::UserRole of column 0: the three
    // numbers of 42/7/3 fill the first three values and the fourth is 0. Code that overwrites this
    // role loses the id.
    void rows_carry_their_ids()
    {
        auto tree = make_tree({"Name"});
        QTreeWidgetItem* row = tree->add_item(ZQId(42, 7, 3), "answer");
        const QVariant data = row->data(0, Qt::UserRole);
        QCOMPARE(data.userType(), int(QMetaType::QLine));
        QCOMPARE(data.toLine(), QLine(42, 7, 3, 0));
        QVERIFY(ZQTreeWidgetQt::item_id(row) == ZQId(42, 7, 3));
        // A row that some other code added without an id reads as 0/0/0.
        QTreeWidgetItem* bare = new QTreeWidgetItem(tree.get(), QStringList() << "bare");
        QVERIFY(ZQTreeWidgetQt::item_id(bare) == ZQId(0, 0, 0));
        // Child rows go under rows of this tree only.
        auto other = make_tree({"Name"});
        QTreeWidgetItem* foreign = other->add_item(ZQId(1, 1, 1), "foreign");
        // The parent belongs to another tree, so nothing is made: the call returns null and the
        // foreign row stays childless.
        QVERIFY(tree->add_child_item(foreign, ZQId(2, 2, 2), "lost") == nullptr);
        QCOMPARE(foreign->childCount(), 0);
    }

    // The flag decides, whatever the kept selection holds.
    void child_rows_with_an_explicit_selection()
    {
        auto tree = make_tree({"Name", "Number"});
        // Two rows are to be selected at once, which the default single selection would not allow.
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->m_selected.add(ZQId(5, 1, 0));
        QTreeWidgetItem* top = tree->add_item(ZQId(1, 1, 0), "Top");
        // Three children for two ids: the plain call follows m_selected and selects 5/1/0. The
        // second call has the same id but the flag false, so it stays unselected, and the third is
        // selected although 6/1/0 is not in the list.
        QTreeWidgetItem* kept = tree->add_child_item(top, ZQId(5, 1, 0), "Kept");
        QTreeWidgetItem* off = tree->add_child_item_selected(top, ZQId(5, 1, 0), false, "Off", "2");
        QTreeWidgetItem* on = tree->add_child_item_selected(top, ZQId(6, 1, 0), true, "On", "3");
        QVERIFY(kept && off && on);
        QVERIFY(kept->isSelected());
        QVERIFY(!off->isSelected());
        QVERIFY(on->isSelected());
        QCOMPARE(on->parent(), top);
        QCOMPARE(top->childCount(), 3);
        QCOMPARE(on->text(0), QString("On"));
        QCOMPARE(on->text(1), QString("3"));
        QVERIFY(ZQTreeWidgetQt::item_id(on) == ZQId(6, 1, 0));
        auto other = make_tree({"Name"});
        QTreeWidgetItem* foreign = other->add_item(ZQId(1, 1, 1), "foreign");
        QVERIFY(tree->add_child_item_selected(foreign, ZQId(2, 2, 2), true, "lost") == nullptr);
        QCOMPARE(foreign->childCount(), 0);
    }

    void refill_keeps_the_view_state_and_stays_silent()
    {
        auto tree = make_tree({"Name", "Number"});
        tree->setSortingEnabled(true);
        // Descending by the padded number, so "Top 59" comes first although the rows are added
        // from 0 upwards.
        tree->sortByColumn(1, Qt::DescendingOrder);
        tree->resize(300, 200);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        fill_tops(*tree, range(0, 60), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Top 59"));

        // What a user leaves behind: two open branches, two selected rows, a scroll position.
        tree->find_item(top_id(40))->setExpanded(true);
        tree->find_item(top_id(55))->setExpanded(true);
        // Expanding a row adds its id to m_expanded by itself, while a selection made in code has
        // to be fetched with collect_selection below.
        QCOMPARE(tree->m_expanded.size(), 2);
        tree->find_item(top_id(50))->setSelected(true);
        tree->find_item(child_id(55, 1))->setSelected(true);
        tree->collect_selection();
        tree->verticalScrollBar()->setValue(20);

        // The spies are made after the state is set up, so they count what the second refill sends
        // and nothing before it.
        QSignalSpy selection(tree.get(), &QTreeWidget::itemSelectionChanged);
        QSignalSpy current(tree.get(), &QTreeWidget::currentItemChanged);
        QSignalSpy expanded(tree.get(), &QTreeWidget::itemExpanded);
        QSignalSpy ids(tree.get(), &ZQTreeWidgetQt::idSelected);
        fill_tops(*tree, range(0, 60), 2);

        QCOMPARE(selected_texts(*tree), QStringList() << "Child 55.1" << "Top 50");
        QVERIFY(tree->find_item(top_id(40))->isExpanded());
        QVERIFY(tree->find_item(top_id(55))->isExpanded());
        QVERIFY(!tree->find_item(top_id(41))->isExpanded());
        QCOMPARE(tree->verticalScrollBar()->value(), 20);
        QCOMPARE(tree->sortColumn(), 1);
        QCOMPARE(tree->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(tree->isSortingEnabled());
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Top 59"));
        // The first selected row added is the current row.
        QVERIFY(tree->currentItem() != nullptr);
        // "First" goes by the order of adding, not by the view: Top 50 is added before the child
        // of Top 55, though the descending sort shows that child further up.
        QCOMPARE(tree->currentItem()->text(0), QString("Top 50"));
        // Counts cannot be negative, so a sum of 0 means that each of the four signals stayed
        // silent.
        QCOMPARE(selection.count() + current.count() + expanded.count() + ids.count(), 0);
        // The refill must undo its own blocking, or the tree would stay mute or unpainted for the
        // user afterwards.
        QVERIFY(!tree->signalsBlocked());
        QVERIFY(tree->updatesEnabled());
        zq_save_screen(tree.get(), "treewidget_refilled");
    }

    // m_selected is not trimmed to the rows at hand. With ids 3 and 4 kept, the rows 1, 2, 3 show
    // 3 as selected and the rows 1, 2, 4 show 4, and the list still holds both.
    void vanished_selected_id_is_not_shown_but_kept()
    {
        auto tree = make_tree({"Name", "Number"});
        tree->m_selected.add(top_id(3));
        tree->m_selected.add(top_id(4));
        fill_tops(*tree, QList<int>() << 1 << 2 << 3, 0);
        QCOMPARE(selected_texts(*tree), QStringList() << "Top 3");
        QVERIFY(tree->m_selected.contains(top_id(4)));
        fill_tops(*tree, QList<int>() << 1 << 2 << 4, 0);
        QCOMPARE(selected_texts(*tree), QStringList() << "Top 4");
        QCOMPARE(tree->m_selected.size(), 2);
    }

    // A caller may delete a row between begin_refill and end_refill. Row 1 is both selected and
    // expanded in the kept lists, so end_refill has to get by without the deleted item while it
    // restores the others.
    void rows_taken_out_during_a_refill_are_left_alone()
    {
        auto tree = make_tree({"Name", "Number"});
        tree->m_selected.add(top_id(1));
        tree->m_selected.add(top_id(2));
        tree->m_expanded.add(top_id(1));
        tree->m_expanded.add(top_id(3));
        QVERIFY(tree->begin_refill() == ZQErrC_ok);
        QTreeWidgetItem* one = tree->add_item(top_id(1), "Top 1");
        tree->add_child_item(one, child_id(1, 0), "Child 1.0");
        tree->add_item(top_id(2), "Top 2");
        QTreeWidgetItem* three = tree->add_item(top_id(3), "Top 3");
        tree->add_child_item(three, child_id(3, 0), "Child 3.0");
        delete one;
        QVERIFY(tree->end_refill() == ZQErrC_ok);
        QCOMPARE(selected_texts(*tree), QStringList() << "Top 2");
        // Row 1 was the first selected row added; with it gone, the next one becomes the current
        // row.
        QCOMPARE(tree->currentItem()->text(0), QString("Top 2"));
        QVERIFY(tree->find_item(top_id(3))->isExpanded());
    }

    // Ticks are treated more strictly than the selection: after a refill just the ids of top-level
    // rows stay in m_ticked. Here 2 goes because its row vanished and the child id goes because it
    // is not top-level, which leaves 1.
    void refill_prunes_ticks_to_top_level_rows()
    {
        auto tree = make_tree({"Name", "Number"});
        tree->m_ticked.add(top_id(1));
        tree->m_ticked.add(top_id(2));
        tree->m_ticked.add(child_id(1, 0));
        fill_tops(*tree, QList<int>() << 1 << 3, 1);
        QCOMPARE(id_texts(tree->m_ticked), id_texts([] {
                     ZQIdList l;
                     l.add(top_id(1));
                     return l;
                 }()));
        // A child row loses its tick at every refill, though it is still there.
        tree->m_ticked.add(child_id(3, 0));
        fill_tops(*tree, QList<int>() << 1 << 3, 1);
        QVERIFY(tree->find_item(child_id(3, 0)) != nullptr);
        QVERIFY(!tree->m_ticked.contains(child_id(3, 0)));
        QVERIFY(tree->m_ticked.contains(top_id(1)));
    }

    void column_texts_and_pictures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("picture");
        QTest::newRow("picture path") << ":/LibGui/images/32/Delete.png" << "" << true;
        QTest::newRow("another picture") << ":/LibGui/images/32/Edit.png" << "" << true;
        QTest::newRow("colon without png") << ":note" << ":note" << false;
        QTest::newRow("png without colon") << "photo.png" << "photo.png" << false;
        QTest::newRow("plain") << "Groceries" << "Groceries" << false;
        QTest::newRow("utf-8") << QString::fromUtf8("Café ✓") << QString::fromUtf8("Café ✓") << false;
    }
    // A text is taken as a picture when it has both the leading colon and the .png ending; with
    // one of them missing it stays a text. A picture leaves the cell's text empty.
    void column_texts_and_pictures()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, picture);
        auto tree = make_tree({"Name", "Kind"});
        QTreeWidgetItem* row = tree->add_item(ZQId(1, 1, 1), "first", text.toStdString());
        QCOMPARE(row->text(1), shown);
        QCOMPARE(!row->icon(1).isNull(), picture);
        // A QIcon is not null as soon as it has a file name, so a pixmap is asked for to prove
        // that the picture can be loaded.
        if (picture)
            QVERIFY(!row->icon(1).pixmap(16, 16).isNull());
        // Setting a text again replaces a picture, and the other way round.
        tree->set_column_text(row, 1, picture ? "words" : ":/LibGui/images/32/Delete.png");
        QCOMPARE(row->icon(1).isNull(), picture);
        QCOMPARE(row->text(1), picture ? QString("words") : QString());
    }

    // add_filled_item takes a row the caller has filled without reading its texts for picture
    // paths. The tree adds the id, the tick picture and the selection on its own.
    void filled_rows_join_as_their_caller_made_them()
    {
        auto tree = make_tree({"", "Name"});
        // Mode 2 with the tick column at 0, so the caller's texts and colours go into column 1.
        tree->set_mode(2, 0);
        tree->m_selected.add(top_id(2));
        tree->m_ticked.add(top_id(1));
        // Watches that everything is written to a row before it joins: a change to a row already
        // in the model would be reported as dataChanged.
        QSignalSpy changed(tree->model(), &QAbstractItemModel::dataChanged);
        QVERIFY(tree->begin_refill() == ZQErrC_ok);
        for (int t = 1; t <= 3; ++t) {
            auto row = std::make_unique<QTreeWidgetItem>();
            // Taken as given: a picture path stays a text.
            row->setText(1, QString(":/LibGui/images/32/Add.png %1").arg(t));
            row->setForeground(1, QColor(255, 255, 255, 0));
            // The same pointer comes back when the row is accepted. Release comes after that
            // check, so a refused row still belongs to the unique_ptr and is deleted with it.
            QVERIFY(tree->add_filled_item(row.get(), top_id(t)) == row.get());
            row.release();
            // Rows joined early stay first.
            if (t == 1) {
                // Puts row 1 into the tree at once. Rows 2 and 3 are in place by end_refill at the
                // latest, and behind it.
                tree->join_filled_items();
                QCOMPARE(tree->topLevelItemCount(), 1);
            }
        }
        QVERIFY(tree->end_refill() == ZQErrC_ok);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(id_texts(tree->top_level_ids()),
                 QStringList() << qs(top_id(1).to_text()) << qs(top_id(2).to_text()) << qs(top_id(3).to_text()));
        QTreeWidgetItem* first = tree->topLevelItem(0);
        QCOMPARE(first->text(1), QString(":/LibGui/images/32/Add.png 1"));
        QVERIFY(first->icon(1).isNull());
        QCOMPARE(first->foreground(1).color().alpha(), 0);
        QVERIFY(ZQTreeWidgetQt::item_id(first) == top_id(1));
        // The tick column and the selection as add_item gives them.
        QVERIFY(!first->icon(0).isNull());
        QVERIFY(first->icon(0).cacheKey() != tree->topLevelItem(2)->icon(0).cacheKey());
        // Equal cache keys mean copies of one icon: the two unticked rows share theirs, while the
        // ticked first row has another.
        QCOMPARE(tree->topLevelItem(1)->icon(0).cacheKey(), tree->topLevelItem(2)->icon(0).cacheKey());
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        QCOMPARE(selected.size(), 1);
        QVERIFY(ZQTreeWidgetQt::item_id(selected.first()) == top_id(2));
        // A row of a tree, or none, is refused.
        QVERIFY(tree->add_filled_item(first, top_id(9)) == nullptr);
        QVERIFY(tree->add_filled_item(nullptr, top_id(9)) == nullptr);
        QCOMPARE(tree->topLevelItemCount(), 3);
        QVERIFY(ZQTreeWidgetQt::item_id(first) == top_id(1));
    }

    void texts_beyond_the_columns_are_ignored()
    {
        auto tree = make_tree({"A", "B", "C"});
        QTreeWidgetItem* row = tree->add_item(ZQId(1, 1, 1), "a", "b", "c", "d", "e", "f", "g", "h", "i");
        QCOMPARE(row->text(0), QString("a"));
        QCOMPARE(row->text(2), QString("c"));
        QCOMPARE(row->text(3), QString());
        // Setting a text past the last column would make the item itself wider, so its own column
        // count is checked as well as the texts.
        QVERIFY(row->columnCount() <= 3);
        // With ten columns the nine texts fill columns 0 to 8 and column 9 stays empty.
        auto wide = make_tree({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
        QTreeWidgetItem* full = wide->add_item(ZQId(1, 1, 1), "a", "b", "c", "d", "e", "f", "g", "h", "i");
        QCOMPARE(full->text(8), QString("i"));
        QCOMPARE(full->text(9), QString());
    }

    void find_item_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("found");
        QTest::newRow("any sequence: first of that number") << 7 << -1 << "A";
        QTest::newRow("exact sequence") << 7 << 2 << "B";
        QTest::newRow("child before a later top-level row") << 8 << -1 << "C";
        QTest::newRow("sequence picks the later top-level row") << 8 << 2 << "D";
        QTest::newRow("absent number") << 9 << -1 << "";
        QTest::newRow("absent sequence") << 7 << 5 << "";
    }
    // The rows are searched depth first, each row before its children and those before the next
    // top-level row: A, C, B, D. A -1 matches any number, so 8/-1 finds the child C before D,
    // while 8/2 passes over C and finds D.
    void find_item()
    {
        QFETCH(int, id);
        QFETCH(int, sequence);
        QFETCH(QString, found);
        auto tree = make_tree({"Name"});
        QTreeWidgetItem* a = tree->add_item(ZQId(7, 1, 0), "A");
        tree->add_child_item(a, ZQId(8, 1, 0), "C");
        tree->add_item(ZQId(7, 2, 0), "B");
        tree->add_item(ZQId(8, 2, 0), "D");
        QTreeWidgetItem* row = tree->find_item(ZQId(id, sequence, -1));
        // No match gives a null pointer, which is compared here as an empty text.
        QCOMPARE(row ? row->text(0) : QString(), found);
    }

    // top_level_ids leaves out child rows and lists an id once: the second 3/1/0 is dropped, while
    // 3/2/0 counts as a different id. all_items gives each row, duplicates included, with children
    // right after their parent.
    void id_lists_of_the_rows()
    {
        auto tree = make_tree({"Name"});
        QTreeWidgetItem* a = tree->add_item(ZQId(3, 1, 0), "A");
        tree->add_child_item(a, ZQId(5, 1, 0), "A1");
        tree->add_item(ZQId(3, 1, 0), "A again");
        tree->add_item(ZQId(3, 2, 0), "A second sequence");
        tree->add_item(ZQId(4, -1, -1), "B");
        QCOMPARE(id_texts(tree->top_level_ids()), QStringList() << "3/1/0/" << "3/2/0/" << "4/-1/-1/");
        QStringList order;
        for (QTreeWidgetItem* row : tree->all_items())
            order << row->text(0);
        QCOMPARE(order, QStringList() << "A" << "A1" << "A again" << "A second sequence" << "B");
    }

    // There are two ways in. Expanding a row in the view updates m_expanded at once, and
    // set_expanded changes what the next refill will restore but leaves the present row as it is.
    void expansion_follows_the_user_and_set_expanded_waits_for_a_refill()
    {
        auto tree = make_tree({"Name", "Number"});
        fill_tops(*tree, range(0, 4), 2);
        tree->find_item(top_id(1))->setExpanded(true);
        QVERIFY(tree->m_expanded.contains(top_id(1)));
        tree->find_item(top_id(1))->setExpanded(false);
        QVERIFY(!tree->m_expanded.contains(top_id(1)));

        tree->set_expanded(top_id(2), true);
        QVERIFY(!tree->find_item(top_id(2))->isExpanded());
        fill_tops(*tree, range(0, 4), 2);
        QVERIFY(tree->find_item(top_id(2))->isExpanded());
        tree->set_expanded(top_id(2), false);
        fill_tops(*tree, range(0, 4), 2);
        QVERIFY(!tree->find_item(top_id(2))->isExpanded());
    }

    void activation_reports_the_row_id()
    {
        auto tree = make_tree({"Name"});
        tree->resize(200, 150);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        tree->add_item(ZQId(1, 1, 0), "one");
        QTreeWidgetItem* two = tree->add_item(ZQId(2, 5, 0), "two");
        QSignalSpy spy(tree.get(), &ZQTreeWidgetQt::idActivated);
        // Taken after the tree is shown and the row added, since a row that is not laid out has no
        // usable position.
        const QPoint at = row_point(*tree, two);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The click and the double click together give a single activation.
        QCOMPARE(spy.count(), 1);
        QVERIFY(spy.at(0).at(0).value<ZQId>() == ZQId(2, 5, 0));
        // Enter on the keypad activates the current row too.
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::keyClick(tree.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(spy.count(), 2);
        QVERIFY(spy.at(1).at(0).value<ZQId>() == ZQId(1, 1, 0));
    }

    // fill_list is a whole refill in one call: it adds a row per entry with its text or picture in
    // column 0, restores the selection of 30, and drops the tick of 40, which has no row.
    void fill_list_makes_one_row_per_entry()
    {
        auto tree = make_tree({"Name", "Other"});
        ZQIdString names;
        names.add(ZQId(10, -1, -1), "Ten");
        names.add(ZQId(20, -1, -1), ":/LibGui/images/32/Delete.png");
        names.add(ZQId(30, -1, -1), "Thirty");
        tree->m_selected.add(ZQId(30, -1, -1));
        tree->m_ticked.add(ZQId(40, -1, -1));
        QVERIFY(tree->fill_list(names) == ZQErrC_ok);
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Ten"));
        QVERIFY(!tree->topLevelItem(1)->icon(0).isNull());
        QCOMPARE(tree->topLevelItem(1)->text(0), QString());
        QCOMPARE(tree->topLevelItem(2)->text(1), QString());
        QCOMPARE(selected_texts(*tree), QStringList() << "Thirty");
        QCOMPARE(tree->m_ticked.size(), 0);
        QVERIFY(!tree->signalsBlocked());
    }

    void selection_lists_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("ticked");
        QTest::newRow("single mode, two rows") << 0 << 2 << 0;
        QTest::newRow("multi mode, one row") << 1 << 1 << 0;
        QTest::newRow("multi mode, two rows") << 1 << 2 << 2;
        QTest::newRow("tick mode, three rows") << 2 << 3 << 3;
    }
    // collect_selection moves the old m_selected to m_prevSelected and reads the new one from the
    // view. Outside mode 0 a selection of two or more rows becomes ticks as well; a single row
    // does not.
    void selection_lists()
    {
        QFETCH(int, mode);
        QFETCH(int, rows);
        QFETCH(int, ticked);
        auto tree = make_tree({"Name", "Number"});
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        fill_tops(*tree, range(0, 5), 0);
        // Written straight to the field, so the mode changes without the other effects of
        // set_mode.
        tree->m_mode = mode;
        tree->find_item(top_id(4))->setSelected(true);
        tree->collect_selection();
        // This is Qt's own call: it empties the view's selection, while m_selected still holds row
        // 4. That is why row 4 is the previous selection after the next collect.
        tree->clearSelection();
        for (int i = 0; i < rows; ++i)
            tree->find_item(top_id(i))->setSelected(true);
        tree->collect_selection();
        QCOMPARE(tree->m_selected.size(), rows);
        QCOMPARE(id_texts(tree->m_prevSelected), QStringList() << qs(top_id(4).to_text()));
        QCOMPARE(tree->m_ticked.size(), ticked);

        QSignalSpy spy(tree.get(), &QTreeWidget::itemSelectionChanged);
        // The tree's own call is silent and empties both id lists along with the view, but leaves
        // the ticks alone.
        tree->clear_selection();
        QCOMPARE(spy.count(), 0);
        QVERIFY(tree->selectedItems().isEmpty());
        QCOMPARE(tree->m_selected.size() + tree->m_prevSelected.size(), 0);
        QCOMPARE(tree->m_ticked.size(), ticked);
    }

    void content_height_counts_the_shown_rows()
    {
        auto tree = make_tree({"Name", "Number"});
        // Hidden first, because a shown header adds to the height; an empty tree then comes to the
        // bare 5 pixels.
        tree->header()->hide();
        QCOMPARE(tree->content_height(), 5);
        tree->resize(300, 400);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        fill_tops(*tree, range(0, 3), 2);
        // The row height depends on font and style, so it is measured. With 20 pixels the steps
        // below would be 65, then 105 with two children open, 125 with the header, and 105 again
        // with one row hidden.
        const int row = tree->visualItemRect(tree->topLevelItem(0)).height();
        QVERIFY(row > 0);
        // Collapsed children add nothing.
        QCOMPARE(tree->content_height(), 5 + 3 * row);
        tree->find_item(top_id(1))->setExpanded(true);
        QCOMPARE(tree->subtree_height(tree->find_item(top_id(1))), 3 * row);
        QCOMPARE(tree->content_height(), 5 + 5 * row);
        // The shown header counts as one more row of the last top-level row's height.
        tree->header()->show();
        QCOMPARE(tree->content_height(), 5 + 6 * row);
        tree->find_item(top_id(0))->setHidden(true);
        QCOMPARE(tree->content_height(), 5 + 5 * row);
    }

    void tick_column_shows_outside_single_mode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("single") << 0 << true;
        QTest::newRow("multi-select") << 1 << false;
        QTest::newRow("tick list") << 2 << false;
    }
    // The column's visibility is worked out when the tree is fitted, not when the fields are
    // written. fill_tops brings the first fitting through its refill, and update_size the second.
    void tick_column_shows_outside_single_mode()
    {
        QFETCH(int, mode);
        QFETCH(bool, hidden);
        auto tree = make_tree({"Name", "Tick", "Due"});
        tree->m_modeColumn = 1;
        tree->m_mode = mode;
        fill_tops(*tree, range(0, 3), 0);
        QCOMPARE(tree->isColumnHidden(1), hidden);
        QVERIFY(!tree->isColumnHidden(0));
        // The rule follows the mode at every fitting.
        tree->m_mode = mode == 0 ? 1 : 0;
        QVERIFY(tree->update_size() == ZQErrC_ok);
        QCOMPARE(tree->isColumnHidden(1), !hidden);
    }

    void size_follows_the_rows_within_the_rules_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<bool>("capped");
        QTest::newRow("three rows fit") << 3 << 10000 << false;
        QTest::newRow("many rows are cut at the largest height") << 40 << 120 << true;
        QTest::newRow("just above the largest height") << 5 << 0 << true;
    }
    void size_follows_the_rows_within_the_rules()
    {
        QFETCH(int, rows);
        QFETCH(int, maxHeight);
        QFETCH(bool, capped);
        QWidget window;
        window.resize(800, 900);
        QVBoxLayout* layout = new QVBoxLayout(&window);
        ZQTreeWidgetQt* tree = new ZQTreeWidgetQt(&window);
        layout->addWidget(tree);
        tree->setColumnCount(2);
        tree->setHeaderLabels(QStringList() << "Name" << "A rather long heading");
        tree->header()->hide();
        tree->m_colSpec.add_column(ZQColumn::Resize, 0, 10000);
        tree->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One row is enough to measure the height that the expected sizes are built from.
        fill_tops(*tree, range(0, 1), 0);
        const int row = tree->visualItemRect(tree->topLevelItem(0)).height();
        // Just above: one pixel short of the rows' height.
        if (maxHeight == 0)
            maxHeight = 5 + rows * row + 5 - 1;
        tree->m_colSpec.set_size_rules(ZQSizeRule::ResizeHeight | ZQSizeRule::ForceHeight, 0, 10000, 0, maxHeight);
        fill_tops(*tree, range(0, rows), 0);
        // The height wanted is the content height plus 5 more pixels, unless the limit is lower.
        // ForceHeight fixes the tree at that value, so the minimum and the maximum must both equal
        // it.
        const int expected = capped ? maxHeight : 5 + rows * row + 5;
        QCOMPARE(tree->maximumHeight(), expected);
        QCOMPARE(tree->minimumHeight(), expected);

        // A column that follows its contents grows to its longest text, and
        // a shown header's text counts too.
        QTreeWidgetItem* wide = tree->add_item(ZQId(900, 1, 0), std::string(60, 'W'));
        // A row added outside a refill does not bring a fitting with it that the test could rely
        // on, so it is asked for.
        QVERIFY(tree->update_size() == ZQErrC_ok);
        QVERIFY(tree->columnWidth(0) >= tree->fontMetrics().horizontalAdvance(wide->text(0)));
        // Deleting the item takes it out of the tree, so the long text no longer holds the column
        // wide when the header's text is measured.
        delete wide;
        tree->header()->show();
        QVERIFY(tree->update_size() == ZQErrC_ok);
        QVERIFY(tree->columnWidth(0) >= tree->fontMetrics().horizontalAdvance("Name") + 10);
    }

    void row_menu_entries_data()
    {
        QTest::addColumn<bool>("del");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("ellipsis");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("delete and edit") << true << true << false << (QStringList() << "Delete" << "Edit" << "More");
        QTest::newRow("edit only") << false << true << false << (QStringList() << "Edit" << "More");
        QTest::newRow("ellipsis only: the owner's entries") << false << false << true << (QStringList() << "More");
        QTest::newRow("all off: no menu") << false << false << false << (QStringList() << "(no menu)");
    }
    // The menu starts with the entries the flags ask for, then goes by reference to the menu_item
    // handler, which appends its own before the menu is shown. Ellipsis alone adds nothing itself
    // but still has the handler asked; without any flag neither handler nor menu comes up.
    void row_menu_entries()
    {
        QFETCH(bool, del);
        QFETCH(bool, edit);
        QFETCH(bool, ellipsis);
        QFETCH(QStringList, entries);
        auto tree = make_tree({"Name", "Number"});
        tree->resize(300, 200);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        fill_tops(*tree, range(0, 3), 0);
        tree->set_row_menu(zq_flag_if(del, ZQRowMenu::Delete) | zq_flag_if(edit, ZQRowMenu::Edit) |
                           zq_flag_if(ellipsis, ZQRowMenu::Ellipsis));
        int asked = 0;
        connect(tree.get(), &ZQTreeWidgetQt::menu_item, [&](QMenu& menu) {
            ++asked;
            menu.addAction("More");
        });
        // The row is the middle one of three, so its centre is well inside the viewport.
        QCOMPARE(right_click(*tree, row_point(*tree, tree->topLevelItem(1))), entries);
        QCOMPARE(asked, del || edit || ellipsis ? 1 : 0);
    }

    void row_menu_entry_reaches_the_screen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<int>("edits");
        QTest::newRow("Delete") << "Delete" << 1 << 0;
        QTest::newRow("Edit") << "Edit" << 0 << 1;
        QTest::newRow("closed without a choice") << "" << 0 << 0;
    }
    // Rows 0 and 3 are selected and the right click goes to row 2, so it can be told apart whether
    // the menu acts on the old selection or on the row under the cursor.
    void row_menu_entry_reaches_the_screen()
    {
        QFETCH(QString, entry);
        QFETCH(int, deletes);
        QFETCH(int, edits);
        auto tree = make_tree({"Name", "Number"});
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->resize(300, 200);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        fill_tops(*tree, range(0, 4), 0);
        tree->set_row_menu(ZQRowMenu::Delete | ZQRowMenu::Edit);
        tree->topLevelItem(0)->setSelected(true);
        tree->topLevelItem(3)->setSelected(true);
        tree->collect_selection();
        QSignalSpy deleted(tree.get(), &ZQTreeWidgetQt::delete_item);
        QSignalSpy edited(tree.get(), &ZQTreeWidgetQt::edit_item);
        right_click(*tree, row_point(*tree, tree->topLevelItem(2)), entry);
        QCOMPARE(deleted.count(), deletes);
        QCOMPARE(edited.count(), edits);
        // The right click selected only the row under it, before the menu ran.
        QCOMPARE(selected_texts(*tree), QStringList() << "Top 2");
        QCOMPARE(id_texts(tree->m_selected), QStringList() << qs(top_id(2).to_text()));
        // The click collected the selection anew, which moved rows 0 and 3 to m_prevSelected. This
        // holds in the case without a choice too.
        QCOMPARE(tree->m_prevSelected.size(), 2);
    }

    // All three menu flags are set, so it is the position alone that stops the menu. The click
    // still clears the selection.
    void right_click_off_the_rows_runs_nothing()
    {
        auto tree = make_tree({"Name", "Number"});
        tree->resize(300, 300);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        fill_tops(*tree, range(0, 2), 0);
        tree->set_row_menu(ZQRowMenu::Delete | ZQRowMenu::Edit | ZQRowMenu::Ellipsis);
        tree->topLevelItem(0)->setSelected(true);
        int asked = 0;
        connect(tree.get(), &ZQTreeWidgetQt::menu_item, [&](QMenu&) { ++asked; });
        const QPoint below(20, tree->viewport()->height() - 5);
        // Makes sure that the point really lies under the last row; on a row the checks below
        // would test something else.
        QVERIFY(tree->itemAt(below) == nullptr);
        QCOMPARE(right_click(*tree, below), QStringList() << "(no menu)");
        QCOMPARE(asked, 0);
        QVERIFY(tree->selectedItems().isEmpty());
    }

    void three_level_tree_in_a_dialog()
    {
        ZQDialogQt dialog;
        dialog.setWindowTitle("Projects");
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQTreeWidgetQt* tree = new ZQTreeWidgetQt(&dialog);
        layout->addWidget(tree);
        tree->setColumnCount(4);
        tree->setHeaderLabels(QStringList() << "Name" << "Due" << "Hours" << "Done");
        tree->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 60, 400);
        for (int i = 1; i < 4; ++i)
            tree->m_colSpec.add_column(ZQColumn::Resize, 30, 200);
        // Expansion and selection are set before there are rows; the first refill applies them.
        // Rows 1 and 11 have to be open for the selected row 112, two levels down, to be seen.
        tree->set_expanded(ZQId(1, 1, 0), true);
        tree->set_expanded(ZQId(11, 1, 0), true);
        tree->set_expanded(ZQId(2, 1, 0), true);
        tree->m_selected.add(ZQId(112, 1, 0));
        const std::string done = ":/LibGui/images/32/Edit.png";
        QVERIFY(tree->begin_refill() == ZQErrC_ok);
        QTreeWidgetItem* home = tree->add_item(ZQId(1, 1, 0), "Home", "Sat 12 Dec", "14:30", "");
        QTreeWidgetItem* kitchen = tree->add_child_item(home, ZQId(11, 1, 0), "Kitchen", "Fri 11 Dec", "9:00", "");
        tree->add_child_item(kitchen, ZQId(111, 1, 0), "Paint the walls", "Wed 9 Dec", "6:00", done);
        tree->add_child_item(kitchen, ZQId(112, 1, 0), "Fix the tap", "Fri 11 Dec", "1:30", "");
        tree->add_child_item(kitchen, ZQId(113, 1, 0), "New shelves", "", "1:30", "");
        QTreeWidgetItem* garden = tree->add_child_item(home, ZQId(12, 1, 0), "Garden", "Sat 12 Dec", "5:30", "");
        tree->add_child_item(garden, ZQId(121, 1, 0), "Cut the hedge", "Sat 12 Dec", "2:00", "");
        QTreeWidgetItem* work = tree->add_item(ZQId(2, 1, 0), "Work", "Mon 14 Dec", "22:00", "");
        QTreeWidgetItem* report = tree->add_child_item(work, ZQId(21, 1, 0), "Quarterly report", "Mon 14 Dec", "12:00", "");
        tree->add_child_item(report, ZQId(211, 1, 0), "Collect the figures", "Thu 10 Dec", "4:00", done);
        tree->add_child_item(work, ZQId(22, 1, 0), "Plan the workshop", "Tue 15 Dec", "10:00", "");
        // add_item takes a std::string, and toStdString gives it as UTF-8.
        tree->add_item(ZQId(3, 1, 0), QString::fromUtf8("Café visit").toStdString(), "", "1:00", "");
        QVERIFY(tree->end_refill() == ZQErrC_ok);
        dialog.resize(520, 380);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Fits the columns once more now that the dialog has its real size, so the picture saved
        // below shows the final widths.
        QVERIFY(tree->update_size() == ZQErrC_ok);
        QCOMPARE(selected_texts(*tree), QStringList() << "Fix the tap");
        QVERIFY(tree->find_item(ZQId(11, 1, 0))->isExpanded());
        // Garden was not named in a set_expanded call, so it stays closed although it has a child
        // row.
        QVERIFY(!tree->find_item(ZQId(12, 1, 0))->isExpanded());
        QVERIFY(zq_save_screen(&dialog, "treewidget_dialog"));
    }
};

// Creates the QApplication and runs the slots; the moc output below belongs to the class declared
// in this .cpp and has to come after it.
QTEST_MAIN(TestTreeWidgetQt)
#include "tst_treewidgetqt.moc"

// The tree widget's part of a refill that keeps its rows: which rows may be
// kept, and the start that leaves them as an emptied tree would be.
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <memory>
#include <vector>

using namespace ZQTarvel;

namespace {

// The subclass's view of the tree.
class KeepingTree : public ZQTreeWidgetQt
{
public:
    using ZQTreeWidgetQt::begin_refill_in_place;
    using ZQTreeWidgetQt::RowShape;
    using ZQTreeWidgetQt::rows_of_shape;
};

// "id:children" in pre-order; an id may carry its sequence ("4.2:0").
std::vector<KeepingTree::RowShape> shape_of(const QString& text)
{
    // Rows are listed parent first, then its children. With the child counts that order describes
    // the nesting fully: "1:1 2:0 6:0" puts 2 under 1 and 6 at the top level.
    std::vector<KeepingTree::RowShape> shape;
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(':');
        const QStringList id = pieces.at(0).split('.');
        KeepingTree::RowShape row;
        // Without a sequence the second part is -1, which matches rows made from a single number:
        // "4" becomes 4, -1, -1 and "4.2" becomes 4, 2, -1.
        row.id = ZQId(id.at(0).toInt(), id.size() > 1 ? id.at(1).toInt() : -1, -1);
        // Each part must contain a colon, or there would be no second piece to read.
        row.children = pieces.at(1).toInt();
        shape.push_back(row);
    }
    return shape;
}

// 1 (2), 3 (4, 5), 6, with 3 open.
void fill_rows(KeepingTree& tree)
{
    tree.setColumnCount(1);
    // In a helper a failed QVERIFY marks the test as failed but returns only from the helper, so
    // the calling test goes on.
    QVERIFY(tree.begin_refill() == ZQErrC_ok);
    QTreeWidgetItem* one = tree.add_item(ZQId(1), "One");
    tree.add_child_item(one, ZQId(2), "Two");
    QTreeWidgetItem* three = tree.add_item(ZQId(3), "Three");
    tree.add_child_item(three, ZQId(4), "Four");
    tree.add_child_item(three, ZQId(5), "Five");
    tree.add_item(ZQId(6), "Six");
    // Opened before the refill ends. The in-place test later relies on this row being open.
    tree.set_expanded(ZQId(3), true);
    QVERIFY(tree.end_refill() == ZQErrC_ok);
}

} // namespace

class TestTreeInPlaceQt : public QObject
{
    Q_OBJECT

private slots:
    void rows_of_shape_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("rowChange");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the same") << "1:1 2:0 3:2 4:0 5:0 6:0" << "" << true;
        QTest::newRow("an id differs") << "1:1 2:0 3:2 4:0 7:0 6:0" << "" << false;
        // The ids and counts are the same as a set, so this row fails only if the order is
        // compared.
        QTest::newRow("two children change places") << "1:1 2:0 3:2 5:0 4:0 6:0" << "" << false;
        // The same ids in the same order, the fifth row at the top level.
        QTest::newRow("a row one level up") << "1:1 2:0 3:1 4:0 5:0 6:0" << "" << false;
        QTest::newRow("a row more") << "1:1 2:0 3:2 4:0 5:0 6:0 7:0" << "" << false;
        // The listed rows all match here and the tree has one more, so comparing just the listed
        // ones would not be enough.
        QTest::newRow("a row fewer") << "1:1 2:0 3:2 4:0 5:0" << "" << false;
        QTest::newRow("a child fewer") << "1:0 3:2 4:0 5:0 6:0" << "" << false;
        // Ids are compared whole: no wildcard either way.
        QTest::newRow("another sequence") << "1:1 2:0 3:2 4.2:0 5:0 6:0" << "" << false;
        // From here on the shape is the right one. The refusal has to come from the state of row 4
        // in the tree, which the test changes according to this column.
        QTest::newRow("a hidden row") << "1:1 2:0 3:2 4:0 5:0 6:0" << "hide" << false;
        QTest::newRow("a row that cannot be selected") << "1:1 2:0 3:2 4:0 5:0 6:0" << "flags" << false;
        QTest::newRow("a row taken out") << "1:1 2:0 3:2 4:0 5:0 6:0" << "take" << false;
    }
    void rows_of_shape()
    {
        QFETCH(QString, shape);
        QFETCH(QString, rowChange);
        QFETCH(bool, kept);
        KeepingTree tree;
        fill_rows(tree);
        QTreeWidgetItem* four = tree.find_item(ZQId(4));
        // takeChild() hands the row over to the caller, so this pointer deletes it at the end of
        // the test.
        std::unique_ptr<QTreeWidgetItem> taken;
        if (rowChange == "hide")
            four->setHidden(true);
        else if (rowChange == "flags")
            four->setFlags(four->flags() & ~Qt::ItemIsSelectable);
        else if (rowChange == "take")
            taken.reset(four->parent()->takeChild(0));
        std::vector<QTreeWidgetItem*> rows;
        // Fills rows as well as answering. The contents are checked only for a match, as nothing
        // is expected of them after a refusal.
        QCOMPARE(tree.rows_of_shape(shape_of(shape), rows), kept);
        if (kept) {
            std::vector<QTreeWidgetItem*> all;
            for (QTreeWidgetItem* row : tree.all_items())
                all.push_back(row);
            // Compares the pointers, so the rows must be the tree's own, in the order all_items()
            // gives.
            QVERIFY(rows == all);
        }
    }

    void cell_text_is_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("same");
        QTest::newRow("both empty") << QString() << QByteArray() << true;
        QTest::newRow("the same") << "Harbour" << QByteArray("Harbour") << true;
        QTest::newRow("one letter differs") << "Harbour" << QByteArray("Harbout") << false;
        // One text is the beginning of the other in this row and the next, so a comparison that
        // stops at the shorter end would wrongly call them the same.
        QTest::newRow("the text longer") << "Harb" << QByteArray("Harbour") << false;
        QTest::newRow("the text shorter") << "Harbour" << QByteArray("Harb") << false;
        // Holds a two-byte and a three-byte character: 8 characters in 11 bytes. Equal texts can
        // therefore have different lengths in the two forms, and a length check alone cannot
        // reject them.
        const char* const cologne = "K\xc3\xb6ln 4 \xe2\x82\xac";
        QTest::newRow("the same, accented") << QString::fromUtf8(cologne) << QByteArray(cologne) << true;
        QTest::newRow("differs after an accent")
            << QString::fromUtf8("Caf\xc3\xa9 noir") << QByteArray("Caf\xc3\xa9 au lait") << false;
        QTest::newRow("an accent for a plain letter") << "Cafe" << QByteArray("Caf\xc3\xa9") << false;
        QTest::newRow("a plain letter for an accent") << QString::fromUtf8("Caf\xc3\xa9") << QByteArray("Cafe") << false;
        // The single byte E9 is not valid UTF-8 and is read as the replacement character, which
        // differs from the accented letter shown.
        QTest::newRow("Latin-1 is not UTF-8") << QString::fromLatin1("Caf\xe9") << QByteArray("Caf\xe9") << false;
        // The byte FF cannot occur in UTF-8. It is shown as U+FFFD, so the comparison must treat
        // it in the same way as the conversion does.
        QTest::newRow("a broken byte reads as its replacement") << QString(QChar(0xFFFD)) << QByteArray("\xff") << true;
    }
    void cell_text_is()
    {
        QFETCH(QString, shown);
        QFETCH(QByteArray, text);
        QFETCH(bool, same);
        QCOMPARE(ZQTreeWidgetQt::cell_text_is(shown, text.toStdString()), same);
        // The text a cell is made from is one it takes as the same.
        QVERIFY(ZQTreeWidgetQt::cell_text_is(ZQTreeWidgetQt::cell_qstring(text.toStdString()), text.toStdString()));
    }

    void an_empty_tree_has_the_empty_shape()
    {
        KeepingTree tree;
        std::vector<QTreeWidgetItem*> rows;
        // No rows against no rows counts as a match; the two checks below make sure that one empty
        // side is not enough.
        QVERIFY(tree.rows_of_shape({}, rows));
        QVERIFY(!tree.rows_of_shape(shape_of("1:0"), rows));
        fill_rows(tree);
        QVERIFY(!tree.rows_of_shape({}, rows));
    }

    void refill_in_place_starts_as_an_emptied_tree()
    {
        KeepingTree tree;
        // Kept low so that the rows do not fit and the scroll bar has a range to move in.
        tree.resize(200, 60);
        tree.show();
        tree.set_mode(1, 0);
        fill_rows(tree);
        // Adds rows 7 to 29, which makes 29 rows with the six from fill_rows().
        for (int i = 7; i < 30; ++i)
            tree.add_item(ZQId(i), "More " + std::to_string(i));
        // The user ticked a row, which the next shift-click would start from.
        tree.item_clicked(tree.find_item(ZQId(6)), 0);
        // Makes sure there is a remembered row to forget; otherwise the check after the refill
        // would prove nothing.
        QVERIFY(tree.m_lastTicked);
        tree.find_item(ZQId(4))->setSelected(true);
        tree.find_item(ZQId(6))->setSelected(true);
        // NoUpdate moves the current row to 5 and leaves rows 4 and 6 selected, so selection and
        // current row are cleared from different places.
        tree.setCurrentItem(tree.find_item(ZQId(5)), 0, QItemSelectionModel::NoUpdate);
        tree.verticalScrollBar()->setValue(2);
        const QList<QTreeWidgetItem*> before = tree.all_items();

        // Made after the set-up, so the selecting above is not counted.
        QSignalSpy selection(&tree, &QTreeWidget::itemSelectionChanged);
        QSignalSpy current(&tree, &QTreeWidget::currentItemChanged);
        QVERIFY(tree.begin_refill_in_place() == ZQErrC_ok);
        // The same pointers in the same order: the rows are kept, not built again.
        QCOMPARE(tree.all_items(), before);
        QVERIFY(tree.selectedItems().isEmpty());
        // Each row knows it is no longer selected.
        for (QTreeWidgetItem* row : before)
            QVERIFY(!row->isSelected());
        QVERIFY(!tree.currentItem());
        QVERIFY(!tree.m_lastTicked && !tree.m_prevTicked);
        // The rows stay open as they were: opening and closing is the caller's.
        QVERIFY(tree.find_item(ZQId(3))->isExpanded());
        QVERIFY(tree.end_refill() == ZQErrC_ok);
        // The selection and the current row were cleared without a signal, both during the refill
        // and at its end.
        QCOMPARE(selection.count(), 0);
        QCOMPARE(current.count(), 0);
        // Signals and repainting must work again afterwards, or the tree would stay silent and
        // unchanged on screen.
        QVERIFY(!tree.signalsBlocked());
        QVERIFY(tree.updatesEnabled());
        // The position set before the refill is kept, so the view does not jump to the top.
        QCOMPARE(tree.verticalScrollBar()->value(), 2);
        QCOMPARE(tree.all_items(), before);
    }
};

QTEST_MAIN(TestTreeInPlaceQt)
#include "tst_treeinplaceqt.moc"

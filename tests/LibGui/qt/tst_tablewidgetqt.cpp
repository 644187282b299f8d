#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Cell (c, r) carries the id (10 + r, c, 7) and the text "r.c"; headers "H c" and "R r".
ZQTable make_table(int columns, int rows)
{
    ZQTable table;
    table.resize(columns, rows);
    for (int c = 0; c < columns; ++c)
        table.set_column_header(ZQTableEntry("H " + std::to_string(c), ZQId(900 + c, 0, 0)), c);
    for (int r = 0; r < rows; ++r) {
        table.set_row_header(ZQTableEntry("R " + std::to_string(r), ZQId(800 + r, 0, 0)), r);
        for (int c = 0; c < columns; ++c)
            table.set_cell(ZQTableEntry(std::to_string(r) + "." + std::to_string(c), ZQId(10 + r, c, 7)), c, r);
    }
    return table;
}

// "row.column" of every selected cell, in row and column order.
QStringList selected_cells(const QTableWidget& table)
{
    QStringList out;
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            if (QTableWidgetItem* cell = table.item(r, c))
                if (cell->isSelected())
                    out << QString("%1.%2").arg(r).arg(c);
    return out;
}

QString current_text(const QTableWidget& table)
{
    const QTableWidgetItem* cell = table.currentItem();
    return cell ? cell->text() : QString("(none)");
}

ZQIdList ids(const QList<ZQId>& list)
{
    ZQIdList out;
    for (const ZQId& id : list)
        out.append(id);
    return out;
}

// The table's cells as items, but editors in the cells named.
void fill_with_editors(ZQTableWidgetQt& table, const ZQTable& values, const QList<QPoint>& editors)
{
    QVERIFY(table.begin_refill() == ZQErrC_ok);
    table.setColumnCount(values.column_count());
    table.setRowCount(values.row_count());
    for (int c = 0; c < values.column_count(); ++c)
        table.add_entry(-1, c, values.column_header(c), ZQCell::ReadOnly | ZQCell::Selectable);
    for (int r = 0; r < values.row_count(); ++r)
        for (int c = 0; c < values.column_count(); ++c)
            if (!editors.contains(QPoint(c, r)))
                table.add_entry(r, c, values.cell(c, r), ZQCell::Selectable);
    for (const QPoint& at : editors)
        table.add_line_edit(at.y(), at.x(), values.cell(at.x(), at.y()).id(), values.cell(at.x(), at.y()).text(),
                            false);
    QVERIFY(table.end_refill() == ZQErrC_ok);
}

void click_cell(ZQTableWidgetQt& table, int row, int column)
{
    const QRect rect = table.visualRect(table.model()->index(row, column));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// A window that holds the table, so that the table's limits are not its own window's.
struct Frame {
    QWidget window;
    ZQTableWidgetQt* table;
    Frame()
    {
        QVBoxLayout* layout = new QVBoxLayout(&window);
        table = new ZQTableWidgetQt(&window);
        layout->addWidget(table);
        window.resize(500, 400);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace

class TestTableWidgetQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<ZQId>("ZQId");
        qRegisterMetaType<std::string>("string");
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    }

    void items_carry_ids_and_colours()
    {
        ZQTableWidgetQt table;
        table.setColumnCount(2);
        table.setRowCount(1);
        QTableWidgetItem* cell = table.add_item(0, 1, ZQId(42, 7, 3), "answer", ZQCell::ReadOnly | ZQCell::Selectable);
        QCOMPARE(table.item(0, 1), cell);
        QCOMPARE(cell->data(Qt::UserRole).toLine(), QLine(42, 7, 3, 0));
        QVERIFY(table.cell_id(0, 1) == ZQId(42, 7, 3));
        QCOMPARE(qs(table.cell_text(0, 1)), QString("answer"));
        // Empty cells: the invalid id and no text; an item from elsewhere: 0/0/0.
        QVERIFY(table.cell_id(0, 0) == ZQId::invalid_id());
        QCOMPARE(qs(table.cell_text(0, 0)), QString());
        table.setItem(0, 0, new QTableWidgetItem("bare"));
        QVERIFY(table.cell_id(0, 0) == ZQId(0, 0, 0));

        QTableWidgetItem* rowHead = table.add_item(0, -1, ZQId(1, 0, 0), "Row", ZQCell::ReadOnly | ZQCell::Selectable);
        QTableWidgetItem* colHead = table.add_item(-1, 1, ZQId(2, 0, 0), "Col", ZQCell::ReadOnly | ZQCell::Selectable);
        QCOMPARE(table.verticalHeaderItem(0), rowHead);
        QCOMPARE(table.horizontalHeaderItem(1), colHead);

        // Percentages scaled to 0..255 and truncated; the colour's opacity is not used.
        const ZQTableEntry entry(QString::fromUtf8("Caf\u00e9").toStdString(), ZQId(5, 1, 0),
                                 ZQColour(50, 100, 10, 20));
        QTableWidgetItem* coloured = table.add_entry(0, 0, entry, ZQCell::ReadOnly | ZQCell::Selectable);
        QCOMPARE(coloured->background().color(), QColor(127, 255, 25, 255));
        QCOMPARE(coloured->background().style(), Qt::SolidPattern);
        QCOMPARE(coloured->text(), QString::fromUtf8("Caf\u00e9"));
        // Later changes reach the view like those of any item.
        QSignalSpy changed(table.model(), &QAbstractItemModel::dataChanged);
        coloured->setBackground(QBrush(Qt::red));
        coloured->setData(Qt::UserRole, QLine(6, 2, 0, 0));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(coloured->background().color(), QColor(Qt::red));
        QVERIFY(table.cell_id(0, 0) == ZQId(6, 2, 0));
        coloured->setData(Qt::BackgroundRole, QVariant());
        QVERIFY(!coloured->data(Qt::BackgroundRole).isValid());
    }

    void fill_sets_the_flags_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<int>("cellFlags");
        QTest::addColumn<int>("headerFlags");
        const int on = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        QTest::newRow("editable") << false << true << int(on | Qt::ItemIsEditable) << on;
        QTest::newRow("read-only") << true << true << on << on;
        QTest::newRow("editable, not selectable") << false << false << int(Qt::ItemIsEditable) << 0;
        QTest::newRow("read-only, not selectable") << true << false << 0 << 0;
    }

    void fill_sets_the_flags()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, selectable);
        QFETCH(int, cellFlags);
        QFETCH(int, headerFlags);
        ZQTableWidgetQt table;
        QVERIFY(table.fill(make_table(3, 2), ZQIdList(),
                           zq_flag_if(readOnly, ZQCell::ReadOnly) | zq_flag_if(selectable, ZQCell::Selectable)) ==
                ZQErrC_ok);
        QCOMPARE(table.columnCount(), 3);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.item(1, 2)->text(), QString("1.2"));
        QVERIFY(table.cell_id(1, 2) == ZQId(11, 2, 7));
        QCOMPARE(table.horizontalHeaderItem(2)->text(), QString("H 2"));
        QCOMPARE(table.verticalHeaderItem(1)->text(), QString("R 1"));
        QVERIFY(ZQTableWidgetQt::item_id(table.horizontalHeaderItem(2)) == ZQId(902, 0, 0));
        // Qt marks header items with a flag of its own.
        const int shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        QCOMPARE(int(table.item(1, 2)->flags()), cellFlags);
        QCOMPARE(int(table.horizontalHeaderItem(0)->flags() & shown), headerFlags);
        QCOMPARE(int(table.verticalHeaderItem(0)->flags() & shown), headerFlags);
    }

    void unselectable_cells_take_no_selection_or_current()
    {
        Frame f;
        QVERIFY(f.table->fill(make_table(3, 3), ids({ZQId(11, -1, -1)}), ZQCell::ReadOnly) == ZQErrC_ok);
        QVERIFY(f.show());
        click_cell(*f.table, 1, 1);
        f.table->setFocus();
        QTest::keyClick(f.table, Qt::Key_Down);
        QTest::keyClick(f.table, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selected_cells(*f.table), QStringList());
        QCOMPARE(current_text(*f.table), QString("(none)"));
        f.table->edit_cell(0, 0);
        QCOMPARE(current_text(*f.table), QString("(none)"));
        // The same cells selectable: the click selects and makes current.
        QVERIFY(f.table->fill(make_table(3, 3), ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        click_cell(*f.table, 1, 1);
        QCOMPARE(selected_cells(*f.table), QStringList() << "1.1");
        QCOMPARE(current_text(*f.table), QString("1.1"));
    }

    void selection_names_cells_by_id_data()
    {
        QTest::addColumn<ZQId>("entry");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("every cell of the id") << ZQId(11, -1, -1) << (QStringList() << "1.0" << "1.1" << "1.2");
        QTest::newRow("one column of the id") << ZQId(11, 2, -1) << (QStringList() << "1.2");
        QTest::newRow("the group does not narrow it") << ZQId(11, 1, 3) << (QStringList() << "1.1");
        QTest::newRow("a column beyond the table") << ZQId(11, 5, -1) << QStringList();
        QTest::newRow("an id not shown") << ZQId(99, -1, -1) << QStringList();
    }

    void selection_names_cells_by_id()
    {
        QFETCH(ZQId, entry);
        QFETCH(QStringList, cells);
        ZQTableWidgetQt table;
        QVERIFY(table.fill(make_table(3, 3), ids({entry}), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        QCOMPARE(selected_cells(table), cells);
        QCOMPARE(table.m_selected.size(), 1);
        QVERIFY(table.m_selected.at(0) == entry);
    }

    void refill_keeps_current_cell_sort_and_scroll()
    {
        Frame f;
        f.window.resize(400, 200);
        f.table->setSortingEnabled(true);
        QVERIFY(f.table->fill(make_table(3, 40), ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        QVERIFY(f.show());
        f.table->sortByColumn(2, Qt::DescendingOrder);
        // Texts sort as texts: "9.2" comes first going down.
        QCOMPARE(f.table->item(0, 2)->text(), QString("9.2"));
        f.table->setCurrentCell(5, 1);
        const QString current = current_text(*f.table);
        const ZQId currentId = f.table->cell_id(5, 1);
        f.table->clearSelection();
        f.table->item(2, 0)->setSelected(true);
        QCOMPARE(f.table->item(2, 0)->text(), QString("7.0"));
        f.table->verticalScrollBar()->setValue(7);

        QSignalSpy selection(f.table, &QTableWidget::itemSelectionChanged);
        QSignalSpy currentChanged(f.table, &QTableWidget::currentCellChanged);
        QVERIFY(f.table->begin_refill() == ZQErrC_ok);
        QVERIFY(f.table->m_current == ZQId(currentId.m_id, 1, -1));
        const ZQTable table = make_table(3, 40);
        f.table->setRowCount(40);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 3; ++c)
                f.table->add_entry(r, c, table.cell(c, r), ZQCell::ReadOnly | ZQCell::Selectable);
        QVERIFY(f.table->end_refill() == ZQErrC_ok);

        QCOMPARE(current_text(*f.table), current);
        QCOMPARE(f.table->currentColumn(), 1);
        QVERIFY(f.table->isSortingEnabled());
        QCOMPARE(f.table->horizontalHeader()->sortIndicatorSection(), 2);
        QCOMPARE(f.table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(f.table->item(0, 2)->text(), QString("9.2"));
        QCOMPARE(f.table->verticalScrollBar()->value(), 7);
        QCOMPARE(f.table->selectedItems().size(), 1);
        QCOMPARE(f.table->selectedItems().first()->text(), QString("7.0"));
        QCOMPARE(f.table->selectedItems().first()->row(), 2);
        QCOMPARE(selection.count() + currentChanged.count(), 0);
        QVERIFY(!f.table->signalsBlocked());
        QVERIFY(f.table->updatesEnabled());
    }

    // No kinetic scroller on the desktop: a wheel scroll moves the rows and
    // the table never reports a scroll in progress.
    void wheel_scroll_is_no_kinetic_scroll()
    {
        Frame f;
        f.window.resize(400, 200);
        QVERIFY(f.table->fill(make_table(3, 40), ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        QVERIFY(f.show());
        QVERIFY(!f.table->is_scrolling());
        QWidget* viewport = f.table->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(f.table->verticalScrollBar()->value() > 0);
        QVERIFY(!f.table->is_scrolling());
    }

    void refill_keeps_each_selected_cell_in_its_column()
    {
        // Cells of one id in three columns, their ids' sequences 2, -1 and 0:
        // what comes back is the cell that was selected, nothing else.
        ZQTableWidgetQt table;
        table.setColumnCount(3);
        table.setRowCount(2);
        auto fill_cells = [&table]() {
            table.add_item(0, 0, ZQId(5, 2, 1), "a", ZQCell::ReadOnly | ZQCell::Selectable);
            table.add_item(0, 1, ZQId(5, -1, -1), "b", ZQCell::ReadOnly | ZQCell::Selectable);
            table.add_item(0, 2, ZQId(5, 0, 1), "c", ZQCell::ReadOnly | ZQCell::Selectable);
            table.add_item(1, 0, ZQId(6, 0, 0), "d", ZQCell::ReadOnly | ZQCell::Selectable);
            table.add_item(1, 1, ZQId(6, 0, 0), "e", ZQCell::ReadOnly | ZQCell::Selectable);
            table.add_item(1, 2, ZQId(6, 0, 0), "f", ZQCell::ReadOnly | ZQCell::Selectable);
        };
        fill_cells();
        table.item(0, 1)->setSelected(true);
        table.item(1, 2)->setSelected(true);
        QVERIFY(table.begin_refill() == ZQErrC_ok);
        QStringList kept;
        for (const ZQId& id : table.m_selected)
            kept << qs(id.to_text());
        QCOMPARE(kept, QStringList() << "5/1/-1/" << "6/2/-1/");
        fill_cells();
        QVERIFY(table.end_refill() == ZQErrC_ok);
        QCOMPARE(selected_cells(table), QStringList() << "0.1" << "1.2");

        table.clearSelection();
        table.item(0, 0)->setSelected(true);
        QVERIFY(table.begin_refill() == ZQErrC_ok);
        fill_cells();
        QVERIFY(table.end_refill() == ZQErrC_ok);
        QCOMPARE(selected_cells(table), QStringList() << "0.0");
    }

    void sorting_on_without_rows_sorts_by_column_zero()
    {
        ZQTableWidgetQt table;
        table.setColumnCount(3);
        table.setSortingEnabled(true);
        table.horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
        QVERIFY(table.begin_refill() == ZQErrC_ok);
        QCOMPARE(table.m_sortColumn, 0);
        QCOMPARE(table.m_sortOrder, int(Qt::AscendingOrder));
        QVERIFY(!table.isSortingEnabled());
        table.setRowCount(3);
        table.add_item(0, 0, ZQId(1), "b", ZQCell::ReadOnly | ZQCell::Selectable);
        table.add_item(1, 0, ZQId(2), "c", ZQCell::ReadOnly | ZQCell::Selectable);
        table.add_item(2, 0, ZQId(3), "a", ZQCell::ReadOnly | ZQCell::Selectable);
        QVERIFY(table.end_refill() == ZQErrC_ok);
        QVERIFY(table.isSortingEnabled());
        QCOMPARE(table.horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(table.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(table.item(0, 0)->text(), QString("a"));
        // Sorting off stays off.
        ZQTableWidgetQt plain;
        QVERIFY(plain.fill(make_table(2, 2), ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        QVERIFY(!plain.isSortingEnabled());
        QCOMPARE(plain.m_sortColumn, -1);
    }

    void set_cell_text_spares_the_users_cell()
    {
        Frame f;
        fill_with_editors(*f.table, make_table(3, 2), {QPoint(1, 1), QPoint(2, 1)});
        ZQLineEditQt* focused = qobject_cast<ZQLineEditQt*>(f.table->cellWidget(1, 1));
        ZQLineEditQt* idle = qobject_cast<ZQLineEditQt*>(f.table->cellWidget(1, 2));
        QVERIFY(focused && idle);
        QCOMPARE(focused->text(), QString("1.1"));
        focused->setText("typed");
        QVERIFY(f.show());
        f.table->setCurrentCell(0, 0);
        f.table->set_cell_text(0, 0, "changed");
        f.table->set_cell_text(0, 1, "changed");
        QCOMPARE(f.table->item(0, 0)->text(), QString("0.0"));
        QCOMPARE(f.table->item(0, 1)->text(), QString("changed"));

        f.window.activateWindow();
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        QSignalSpy typed(f.table, &ZQTableWidgetQt::text_changed);
        f.table->set_cell_text(1, 1, "program");
        f.table->set_cell_text(1, 2, "program");
        QCOMPARE(focused->text(), QString("typed"));
        QCOMPARE(idle->text(), QString("program"));
        // The program's text goes out like the user's: signals are not blocked.
        QCOMPARE(typed.count(), 1);
        QCOMPARE(typed.at(0).at(1).toInt(), 2);
        QCOMPARE(qs(f.table->cell_text(1, 2)), QString("program"));
        QVERIFY(f.table->cell_id(1, 2) == ZQId(11, 2, 7));
        // An empty cell stays empty.
        f.table->setRowCount(3);
        f.table->set_cell_text(2, 0, "nothing");
        QVERIFY(f.table->item(2, 0) == nullptr);
    }

    void editor_cells_report_their_edits()
    {
        Frame f;
        fill_with_editors(*f.table, make_table(3, 2), {QPoint(2, 1)});
        ZQLineEditQt* edit = qobject_cast<ZQLineEditQt*>(f.table->cellWidget(1, 2));
        QVERIFY(edit);
        edit->clear();
        QVERIFY(f.show());
        f.window.activateWindow();
        QSignalSpy typed(f.table, &ZQTableWidgetQt::text_changed);
        QSignalSpy entered(f.table, &ZQTableWidgetQt::enterPressed);
        f.table->edit_cell(1, 2);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(f.table->currentRow(), 1);
        QCOMPARE(f.table->currentColumn(), 2);
        QTest::keyClicks(edit, "ab");
        QCOMPARE(typed.count(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(typed.at(i).at(0).toInt(), 1);
            QCOMPARE(typed.at(i).at(1).toInt(), 2);
            QVERIFY(typed.at(i).at(2).value<ZQId>() == ZQId(11, 2, 7));
        }
        QCOMPARE(qs(typed.at(0).at(3).value<std::string>()), QString("a"));
        QCOMPARE(qs(typed.at(1).at(3).value<std::string>()), QString("ab"));
        QCOMPARE(entered.count(), 0);
        // Leaving the editor finishes the edit.
        f.table->setFocus();
        QTRY_COMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).toInt(), 1);
        QCOMPARE(entered.at(0).at(1).toInt(), 2);
        QCOMPARE(qs(f.table->cell_text(1, 2)), QString("ab"));
        // Read-only editors keep their text.
        ZQLineEditQt* fixed = f.table->add_line_edit(0, 0, ZQId(31), "fixed", true);
        QVERIFY(fixed->isReadOnly());
        QCOMPARE(fixed->property("Row").toInt(), 0);
        QCOMPARE(fixed->property("Col").toInt(), 0);
    }

    void return_goes_to_the_default_button_or_deselects()
    {
        QDialog dialog;
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQTableWidgetQt* table = new ZQTableWidgetQt(&dialog);
        layout->addWidget(table);
        QPushButton* ok = new QPushButton("OK", &dialog);
        ok->setDefault(true);
        layout->addWidget(ok);
        QSignalSpy clicked(ok, &QPushButton::clicked);
        QSignalSpy entered(table, &ZQTableWidgetQt::enterPressed);
        QVERIFY(table->fill(make_table(3, 3), ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        table->setFocus();
        table->setCurrentCell(2, 1);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).toInt(), 2);
        QCOMPARE(entered.at(0).at(1).toInt(), 1);
        QCOMPARE(selected_cells(*table), QStringList() << "2.1");

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        table->set_pass_return(false);
        table->setFocus();
        table->setCurrentCell(1, 0);
        QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(entered.count(), 2);
        QCOMPARE(entered.at(1).at(0).toInt(), 1);
        QCOMPARE(entered.at(1).at(1).toInt(), 0);
        QCOMPARE(selected_cells(*table), QStringList());
        QCOMPARE(current_text(*table), QString("(none)"));
        // No current cell: the default handling, and the signal still goes out.
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(entered.count(), 3);
        QCOMPARE(entered.at(2).at(0).toInt(), -1);
        // With a modifier Return is an ordinary key.
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(entered.count(), 3);
    }

    void size_follows_the_contents()
    {
        Frame f;
        f.table->m_colSpec.add_column(ZQColumn::Resize, 20, 400);
        f.table->m_colSpec.add_column(ZQColumn::Resize, 20, 400);
        f.table->m_colSpec.set_size_rules(ZQSizeRule::ResizeHeight, 0, 10000, 0, 10000);
        ZQTable table = make_table(2, 3);
        table.set_cell(ZQTableEntry("a much longer text than the others", ZQId(1)), 1, 0);
        QVERIFY(f.table->fill(table, ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable) == ZQErrC_ok);
        QVERIFY(f.show());
        QVERIFY(f.table->update_size() == ZQErrC_ok);
        // The rows, once more for the header, and 5.
        const int rows = f.table->rowHeight(0) + f.table->rowHeight(1) + 2 * f.table->rowHeight(2) + 5;
        QCOMPARE(f.table->content_height(), rows);
        QVERIFY(f.table->columnWidth(1) > f.table->columnWidth(0));
        QVERIFY(f.table->columnWidth(1) >= f.table->fontMetrics().horizontalAdvance("a much longer text"));
        // The height follows the rows: the contents and the scroll bar's room at most.
        QVERIFY(f.table->maximumHeight() < 200);
        QVERIFY(f.table->maximumHeight() >= rows);
        QVERIFY(f.table->verticalHeader()->maximumWidth() <= f.window.width() / 3);
    }

    void screen_with_colours_headers_and_an_editor()
    {
        QDialog dialog;
        QVBoxLayout* layout = new QVBoxLayout(&dialog);
        ZQTableWidgetQt* table = new ZQTableWidgetQt(&dialog);
        layout->addWidget(table);
        // Columns follow their texts, the last one takes the spare width.
        for (int c = 0; c < 4; ++c)
            table->m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(c == 3, ZQColumn::Fill), 40, 300);
        ZQTable values;
        values.resize(4, 4);
        const char* heads[] = {"Mon", "Tue", "Wed", "Thu"};
        const char* rows[] = {"Calories", "Protein", "Steps", "Note"};
        for (int c = 0; c < 4; ++c)
            values.set_column_header(ZQTableEntry(heads[c], ZQId(100 + c, 0, 0)), c);
        for (int r = 0; r < 4; ++r)
            values.set_row_header(ZQTableEntry(rows[r], ZQId(200 + r, 0, 0)), r);
        const double shades[][3] = {{100, 80, 80}, {80, 100, 80}, {100, 100, 70}, {85, 90, 100}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                values.set_cell(ZQTableEntry(std::to_string(1800 + 75 * r * c + 10 * c), ZQId(r + 1, c, 0),
                                             ZQColour(shades[(r + c) % 4][0], shades[(r + c) % 4][1],
                                                      shades[(r + c) % 4][2])),
                                c, r);
        QVERIFY(table->fill(values, ids({ZQId(2, 1, -1)}), ZQCell::Selectable) == ZQErrC_ok);
        delete table->takeItem(3, 1);
        table->add_line_edit(3, 1, ZQId(4, 1, 0), "Walked to work", false);
        dialog.resize(460, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(table->update_size() == ZQErrC_ok);
        // The editor takes its cell's new width when the view next lays out.
        QCoreApplication::processEvents();
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(table->cellWidget(3, 1)->width(), table->visualRect(table->model()->index(3, 1)).width());
        QVERIFY(table->columnWidth(0) > 0);
        QVERIFY(zq_save_screen(&dialog, "tablewidget_filled"));
    }
};

QTEST_MAIN(TestTableWidgetQt)
#include "tst_tablewidgetqt.moc"

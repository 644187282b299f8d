// A refill that keeps its rows must end exactly as one that makes them anew:
// two trees over one zuvor go through the same history, and before the last
// refill one of them gets a row set from outside, which only new rows replace.
#include "tests/AppVEDariruZozod/qt/ZuvorTreeFixture.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/qt/ZuvorQtPictures.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <algorithm>
#include <functional>
#include <vector>

using namespace ZQTarvel;

namespace {

// Pictures by their look: the two trees make their own tick pictures.
QString picture_text(const QIcon& icon)
{
    if (icon.isNull())
        return "-";
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    return QString::number(qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes())), 16);
}

int row_depth(const QTreeWidgetItem* row)
{
    int depth = 0;
    for (const QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// Everything a refill decides, row by row in pre-order, then the view's own
// state; with the fitting, the column widths and size limits too, which Qt
// settles only once the event loop has run (the last column stretches to a
// width that follows the scroll bars).
QStringList snapshot(ZuvorTreeQt& tree, bool withFitting)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QTreeWidgetItem* row = *it;
        const ZQId id = ZQTreeWidgetQt::item_id(row);
        // One line per cell, each naming its row, so that a difference shows where it is.
        const QString name = QString("%1 %2: ").arg(id.m_id).arg(row->text(0));
        QStringList cells;
        cells << QString("%1/%2/%3 depth %4").arg(id.m_id).arg(id.m_seq).arg(id.m_group).arg(row_depth(row));
        for (int k = 0; k < tree.columnCount(); ++k) {
            cells << QString("[%1 %2 %3/%4 %5 %6]")
                         .arg(row->text(k), picture_text(row->icon(k)), row->background(k).color().name(),
                              row->foreground(k).color().name())
                         .arg(row->textAlignment(k))
                         .arg(row->font(k).bold() ? "bold" : "plain")
                         .prepend(name);
        }
        const QRect place = tree.visualItemRect(row);
        cells << QString("at %1 height %2").arg(place.top()).arg(place.height()).prepend(name);
        cells << QString("open %1 selected %2 hidden %3 indicator %4 children %5 columns %6 flags %7")
                     .arg(row->isExpanded())
                     .arg(row->isSelected())
                     .arg(row->isHidden())
                     .arg(static_cast<int>(row->childIndicatorPolicy()))
                     .arg(row->childCount())
                     .arg(row->columnCount())
                     .arg(static_cast<int>(row->flags()))
                     .prepend(name);
        out << cells;
    }
    QTreeWidgetItem* current = tree.currentItem();
    out << "current " + (current ? QString::number(ZQTreeWidgetQt::item_id(current).m_id) : QString("none"));
    QStringList ticked;
    for (const ZQId& id : tree.m_ticked)
        ticked << QString::number(id.m_id);
    out << "ticked " + ticked.join(",");
    out << QString("scroll %1 %2").arg(tree.verticalScrollBar()->value()).arg(tree.horizontalScrollBar()->value());
    if (!withFitting)
        return out;
    QStringList widths;
    for (int k = 0; k < tree.columnCount(); ++k)
        widths << QString::number(tree.isColumnHidden(k) ? -1 : tree.columnWidth(k));
    out << "widths " + widths.join(",");
    out << QString("limits %1 %2 %3 %4")
               .arg(tree.minimumWidth())
               .arg(tree.maximumWidth())
               .arg(tree.minimumHeight())
               .arg(tree.maximumHeight());
    return out;
}

std::vector<QTreeWidgetItem*> rows_of(ZuvorTreeQt& tree)
{
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        rows.push_back(*it);
    return rows;
}

std::vector<int> row_ids(ZuvorTreeQt& tree)
{
    std::vector<int> ids;
    for (QTreeWidgetItem* row : rows_of(tree))
        ids.push_back(ZQTreeWidgetQt::item_id(row).m_id);
    return ids;
}

// Two trees, both shown and fitted to their rows, over one zuvor with
// enough top-level rows to scroll.
struct TwinTrees
{
    TwinTrees() : data(0)
    {
        data.set_user(t.ann->id());
        for (int i = 0; i < 30; ++i)
            fillers.push_back(t.task("Filler " + std::to_string(i), t.ann));
        for (ZuvorTreeQt* tree : {&kept, &made}) {
            setup_main_tree(*tree);
            for (int kind = 0; kind <= 8; ++kind)
                tree->m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(kind == 0, ZQColumn::Fill), 20, 400);
            tree->resize(1000, 300);
            tree->show();
        }
    }
    void both(const std::function<void(ZuvorTreeQt&)>& step)
    {
        step(kept);
        step(made);
    }
    void fill_both(const ZQIdList* select = nullptr)
    {
        QCOMPARE(kept.fill(t.zuvor, data, select), ZQErrC_ok);
        QCOMPARE(made.fill(t.zuvor, data, select), ZQErrC_ok);
    }
    QTreeWidgetItem* row(ZuvorTreeQt& tree, const ZuvorEntry* e) { return tree.find_item(ZQId(e->id())); }

    ScreenTestZuvor t;
    ZuvorQtData data;
    std::vector<ZuvorEntry*> fillers;
    ZuvorTreeQt kept;
    ZuvorTreeQt made;
};

} // namespace

class TestZuvorTreeInPlace : public QObject
{
    Q_OBJECT

private slots:
    void refill_in_place_ends_as_a_new_refill_data();
    void refill_in_place_ends_as_a_new_refill();
};

void TestZuvorTreeInPlace::refill_in_place_ends_as_a_new_refill_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inPlace");
    // The same entries in the same places: the rows are kept.
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a title") << "title" << true;
    QTest::newRow("a title of two lines") << "two lines" << true;
    QTest::newRow("a session starts") << "session starts" << true;
    QTest::newRow("the session stops") << "session stops" << true;
    QTest::newRow("another user") << "user" << true;
    QTest::newRow("another selection") << "selection" << true;
    QTest::newRow("no selection, another current row") << "current" << true;
    QTest::newRow("the view closed every row") << "collapse all" << true;
    QTest::newRow("a row without children listed open") << "childless open" << true;
    QTest::newRow("ticks in a tick mode") << "ticks" << true;
    QTest::newRow("a tick mode left") << "tick mode left" << true;
    QTest::newRow("a picture set from outside") << "outside picture" << true;
    QTest::newRow("scrolled") << "scrolled" << true;
    QTest::newRow("a child under a closed row") << "child of a closed row" << true;
    // Anything else makes new rows.
    QTest::newRow("a row added") << "added" << false;
    QTest::newRow("a row removed") << "removed" << false;
    QTest::newRow("a child removed") << "child removed" << false;
    QTest::newRow("a row moves up") << "moved up" << false;
    QTest::newRow("a row moved under another") << "reparented" << false;
    QTest::newRow("an open row closed") << "closed" << false;
    QTest::newRow("a closed row opened") << "opened" << false;
    QTest::newRow("a column of another kind") << "column kind" << false;
    QTest::newRow("a row hidden") << "hidden" << false;
    QTest::newRow("a text set from outside") << "outside text" << false;
}

void TestZuvorTreeInPlace::refill_in_place_ends_as_a_new_refill()
{
    QFETCH(QString, change);
    QFETCH(bool, inPlace);
    TwinTrees f;
    ScreenTestZuvor& t = f.t;
    f.both([&](ZuvorTreeQt& tree) {
        tree.set_expanded(ZQId(t.project->id()), true);
        tree.set_expanded(ZQId(t.diary->id()), false);
    });
    // Last at the top level, right after the open project's rows.
    ZuvorEntry* last = change == "reparented" ? t.entry("Zed", ZQKindObject) : nullptr;
    if (change == "session stops")
        QCOMPARE(t.zuvor.start_session(t.design->id(), t.ann->id()), 0);
    if (change == "ticks" || change == "tick mode left") {
        f.both([&](ZuvorTreeQt& tree) {
            tree.add_column(9, false);
            tree.setup_columns();
            tree.set_mode(1, 9);
            tree.m_ticked.add(ZQId(t.diary->id()));
            tree.m_ticked.add(ZQId(t.call->id()));
        });
    }
    ZQIdList select;
    select.add_id(t.design->id());
    select.add_id(t.harbour->id());
    f.fill_both(&select);
    f.fill_both();
    QCOMPARE(snapshot(f.kept, false), snapshot(f.made, false));

    // The change, alike in both trees.
    if (change == "title") {
        t.call->set_summary("Call the surveyor about the keel");
    } else if (change == "two lines") {
        t.office->set_summary("Yard office\nat the north gate");
    } else if (change == "session starts") {
        QCOMPARE(t.zuvor.start_session(t.design->id(), t.ann->id()), 0);
    } else if (change == "session stops") {
        QCOMPARE(t.zuvor.stop_session(), 0);
    } else if (change == "user") {
        f.data.set_user(t.bob->id());
    } else if (change == "selection") {
        f.both([&](ZuvorTreeQt& tree) {
            tree.m_selected.clear();
            tree.m_selected.add_id(t.carol->id());
            tree.m_selected.add_id(t.built->id());
        });
    } else if (change == "current") {
        f.both([&](ZuvorTreeQt& tree) {
            tree.clear_selection();
            tree.setCurrentItem(f.row(tree, t.office), 0, QItemSelectionModel::NoUpdate);
        });
    } else if (change == "collapse all") {
        f.both([&](ZuvorTreeQt& tree) { tree.collapseAll(); });
    } else if (change == "childless open") {
        f.both([&](ZuvorTreeQt& tree) { tree.set_expanded(ZQId(t.diary->id()), true); });
    } else if (change == "ticks") {
        f.both([&](ZuvorTreeQt& tree) {
            tree.m_ticked.remove(ZQId(t.call->id()));
            tree.m_ticked.add(ZQId(t.office->id()));
        });
    } else if (change == "tick mode left") {
        f.both([&](ZuvorTreeQt& tree) { tree.set_mode(0, 9); });
    } else if (change == "outside picture") {
        f.both([&](ZuvorTreeQt& tree) {
            f.row(tree, t.call)->setIcon(0, QIcon());
            f.row(tree, t.diary)->setIcon(5, f.data.icon_by_name(ZuvorImagePerson));
        });
    } else if (change == "scrolled") {
        f.both([&](ZuvorTreeQt& tree) { tree.verticalScrollBar()->setValue(3); });
    } else if (change == "added") {
        t.task("A new task", t.ann);
    } else if (change == "removed") {
        // Out of sight under the closed sub-project.
        QCOMPARE(t.zuvor.reparent_object(t.carol, t.later, ZuvorEntryTag), 0);
    } else if (change == "child removed") {
        QCOMPARE(t.zuvor.reparent_object(t.review, t.later, ZuvorEntryTag), 0);
    } else if (change == "moved up") {
        // A leaf of the top level, due earlier, goes before the others of its kind.
        const int before = f.kept.indexOfTopLevelItem(f.row(f.kept, f.fillers[4]));
        f.fillers[4]->get_due().set_due(day2026(6, 18, 17));
        QVERIFY(t.recalculate());
        ZQPtrArray<ZuvorEntry> roots;
        QCOMPARE(roots.set_manage_deletion(false), ZQErrC_ok);
        QCOMPARE(t.zuvor.collect_entries(ZQDateSlot(ZQDate::StartOfTime), roots, 3, 0), 0);
        QCOMPARE(roots.count(), f.kept.topLevelItemCount());
        QVERIFY(before >= 0 && roots.get(before) != f.fillers[4]);
    } else if (change == "reparented") {
        // The row after the open project's becomes its last child: the
        // same rows in the same order, one level deeper.
        QVERIFY(f.kept.topLevelItem(f.kept.topLevelItemCount() - 1) == f.row(f.kept, last));
        QCOMPARE(t.zuvor.reparent_object(last, t.project, ZuvorEntryTag), 0);
    } else if (change == "child of a closed row") {
        t.task("Book the crane", t.bob, t.call);
    } else if (change == "closed") {
        f.both([&](ZuvorTreeQt& tree) { tree.set_expanded(ZQId(t.project->id()), false); });
    } else if (change == "opened") {
        f.both([&](ZuvorTreeQt& tree) { tree.set_expanded(ZQId(t.later->id()), true); });
    } else if (change == "column kind") {
        f.both([&](ZuvorTreeQt& tree) {
            tree.add_column(0, true);
            for (int kind : {1, 2, 3, 4, 5, 6, 7, 1})
                tree.add_column(kind, false);
        });
    } else if (change == "hidden") {
        f.both([&](ZuvorTreeQt& tree) { f.row(tree, t.office)->setHidden(true); });
    } else if (change == "outside text") {
        f.both([&](ZuvorTreeQt& tree) { f.row(tree, t.office)->setText(2, "typed"); });
    } else {
        QVERIFY2(change == "nothing", qPrintable(change));
    }

    // Only new rows replace one that was set from outside.
    f.row(f.made, t.call)->setToolTip(0, "from outside");
    const std::vector<QTreeWidgetItem*> keptRows = rows_of(f.kept);
    const std::vector<QTreeWidgetItem*> madeRows = rows_of(f.made);
    const std::vector<int> keptIds = row_ids(f.kept);
    QSignalSpy keptSelection(&f.kept, &QTreeWidget::itemSelectionChanged);
    int keptExpansion = 0;
    QObject::connect(&f.kept, &QTreeWidget::itemExpanded, [&keptExpansion] { ++keptExpansion; });
    f.fill_both();

    const std::vector<QTreeWidgetItem*> after = rows_of(f.kept);
    QCOMPARE(after == keptRows, inPlace);
    QVERIFY(rows_of(f.made) != madeRows);
    for (const bool withFitting : {false, true}) {
        if (withFitting)
            QCoreApplication::processEvents();
        const QStringList kept = snapshot(f.kept, withFitting);
        const QStringList made = snapshot(f.made, withFitting);
        for (int i = 0; i < std::min(kept.size(), made.size()); ++i)
            QCOMPARE(kept.at(i), made.at(i));
        QCOMPARE(kept.size(), made.size());
    }
    if (change == "reparented") {
        QCOMPARE(f.row(f.made, last)->parent(), f.row(f.made, t.project));
        QVERIFY(row_ids(f.made) == keptIds);
    }
    // Silent either way, and the marks for the user's next steps start again.
    QCOMPARE(keptSelection.count(), 0);
    QCOMPARE(keptExpansion, 0);
    QVERIFY(!f.kept.m_lastTicked && !f.kept.m_prevTicked);
}

QTEST_MAIN(TestZuvorTreeInPlace)
#include "tst_zuvortreeinplace.moc"

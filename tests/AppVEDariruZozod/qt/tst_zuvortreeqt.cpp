/*
 * Drives the ZuvorTreeQt widget with Qt Test and checks what a user would see: rows, texts,
 * pictures, widths, open branches, selection and scrolling. Tests that touch a tree build their
 * own TreeFixture, so they share no tree and do not depend on the order they run in. The usual
 * path is to change an entry or a tree setting, call fill, and read the items back. An expansion
 * by the user takes a longer way: the tree records the id and emits refreshDisplay, which a test
 * connects to the next fill. Many expected texts come from ZuvorDisplay, so the tree is held to
 * the engine's answers.
 */
#include "tests/AppVEDariruZozod/qt/ZuvorTreeFixture.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorQtPictures.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

// Qt Test finds the private slots by name. A slot ending in _data supplies the table for the slot
// of the same name without that ending, which then runs once per table row, so both names must
// change together.
class TestZuvorTreeQt : public QObject
{
    Q_OBJECT

private slots:
    void empty_zuvor_shows_only_the_headers();
    void collapsed_row_fills_after_the_user_expands();
    void expanded_id_without_children_has_no_expander();
    void rows_keep_selection_and_open_branches();
    void scroll_to_selected_acts_on_one_refill();
    void first_rows_first_until_painted();
    void first_selected_not_in_the_tree_scrolls_nowhere();
    void clear_system_expanded_data();
    void clear_system_expanded();
    void running_session_title_is_bold();
    void column_alignment_data();
    void column_alignment();
    void cells_show_the_engine_texts();
    void open_rows_show_what_lies_below_data();
    void open_rows_show_what_lies_below();
    void columns_follow_changed_rows();
    void completion_carries_the_baseline_picture();
    void cells_take_the_entry_colour();
    void rows_show_the_entry_pictures();
    void rows_show_their_ticks_in_a_tick_mode();
    void dump_shows_the_columns();
    void picture_of_the_expanded_tree();
};

void TestZuvorTreeQt::empty_zuvor_shows_only_the_headers()
{
    TreeFixture f(false);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.topLevelItemCount(), 0);
    QCOMPARE(f.tree.columnCount(), 9);
    QStringList heads;
    for (int k = 0; k < f.tree.columnCount(); ++k)
        heads << f.tree.headerItem()->text(k);
    QCOMPARE(heads.join("|"), QString("Title|Start|End|Completion|Duration|Spent|Remain|Priority|Due"));
    // A kind without a meaning has no title; the count follows the list.
    f.tree.add_column(0, true);
    // The true above starts a new column list and the false here appends to it, so nine columns
    // become two. The kinds with titles are 0 to 8.
    f.tree.add_column(12, false);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.columnCount(), 2);
    QCOMPARE(f.tree.headerItem()->text(0), QString("Title"));
    QCOMPARE(f.tree.headerItem()->text(1), QString());
}

// A closed row has no child items at all, just an indicator. Expanding it records the id at once,
// a queued refreshDisplay follows, and the fill connected to that signal makes the children.
void TestZuvorTreeQt::collapsed_row_fills_after_the_user_expands()
{
    TreeFixture f;
    f.tree.show();
    QCOMPARE(f.fill(), ZQErrC_ok);
    QTreeWidgetItem* project = f.row(f.t.project);
    QVERIFY(project);
    QCOMPARE(project->childCount(), 0);
    QCOMPARE(project->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QVERIFY(!f.row(f.t.design));

    // The spy counts the requests and the connected lambda answers them. With the spy alone the
    // signal would be seen, but no child rows would appear.
    QSignalSpy refresh(&f.tree, &ZuvorTreeQt::refreshDisplay);
    QObject::connect(&f.tree, &ZuvorTreeQt::refreshDisplay, [&f] { QCOMPARE(f.fill(), ZQErrC_ok); });
    f.user_expands(f.t.project);
    // Queued: nothing is refilled inside the expansion itself.
    QCOMPARE(refresh.count(), 0);
    // The id is in the set before the signal arrives, so the fill that answers it already knows
    // which row to open.
    QVERIFY(f.tree.m_expanded.contains_id(f.t.project->id()));
    QCoreApplication::processEvents();
    QCOMPARE(refresh.count(), 1);
    // The row is looked up again because a fill may replace items, and a pointer taken before it
    // cannot be relied on.
    project = f.row(f.t.project);
    QVERIFY(project->isExpanded());
    QStringList children;
    for (int i = 0; i < project->childCount(); ++i)
        children << project->child(i)->text(0);
    // Sorting leaves the order of the children out of the test, which states just which ones there
    // are.
    children.sort();
    QCOMPARE(children.join("|"), QString("Design the hull|Later|Order the timber|Review with the yard"));
    // The refill opened the row itself, which asks for no further refill.
    QCoreApplication::processEvents();
    // Qt reports an expansion made by code as well as one made by the user. If the fill's own
    // opening counted as the user's, each refill would ask for another without end.
    QCOMPARE(refresh.count(), 1);
    // The sub-project is collapsed in turn.
    QTreeWidgetItem* later = f.row(f.t.later);
    QCOMPARE(later->childCount(), 0);
    QCOMPARE(later->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

// Being listed as expanded is not enough for an expander: the fill also has to see whether the
// entry has children. The policy checked here hides the indicator while the row has no child
// items.
void TestZuvorTreeQt::expanded_id_without_children_has_no_expander()
{
    TreeFixture f;
    f.tree.set_expanded(ZQId(f.t.diary->id()), true);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QTreeWidgetItem* diary = f.row(f.t.diary);
    QCOMPARE(diary->childCount(), 0);
    QCOMPARE(diary->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // A leaf that is not listed shows none either.
    QCOMPARE(f.row(f.t.harbour)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TestZuvorTreeQt::rows_keep_selection_and_open_branches()
{
    TreeFixture f;
    // Both levels must be listed. The ship entry lies under later, and later under project, so
    // with either one closed ship would have no row to select.
    f.tree.set_expanded(ZQId(f.t.project->id()), true);
    f.tree.set_expanded(ZQId(f.t.later->id()), true);
    ZQIdList select;
    select.add_id(f.t.ship->id());
    select.add_id(f.t.carol->id());
    QCOMPARE(f.fill(&select), ZQErrC_ok);
    QCOMPARE(f.row(f.t.ship)->parent(), f.row(f.t.later));
    QVERIFY(f.row(f.t.later)->isExpanded());
    QStringList selected;
    for (QTreeWidgetItem* row : f.tree.selectedItems())
        selected << row->text(0);
    // The order of selectedItems is not something to build on, so the titles are sorted before
    // they are compared.
    selected.sort();
    QCOMPARE(selected.join("|"), QString("Carol Vance|Launch"));
    QVERIFY(f.tree.currentItem());
    // Without a list the tree keeps its own selection; every entry has a row.
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.selectedItems().size(), 2);
    QCOMPARE(f.titles().size(), 11);
}

// A tree set to show its first rows first: until it has been painted a fill
// of many rows makes the top ones only, the same as the whole fill's; once
// they are painted it asks once for the whole fill, which makes every row.
// A tree without the setting is filled whole at once.
void TestZuvorTreeQt::first_rows_first_until_painted()
{
    // The fixture's own tree, filled whole, is the reference. The second tree below shows the same
    // entries, so its first rows can be compared with it one by one.
    TreeFixture f;
    for (int i = 0; i < 500; ++i)
        f.t.task("Filler " + std::to_string(i), f.t.ann);
    QCOMPARE(f.fill(), ZQErrC_ok);
    const int all = f.tree.topLevelItemCount();
    QVERIFY2(all > 500, qPrintable(QString::number(all)));
    QVERIFY(!f.tree.rest_pending());

    ZuvorTreeQt tree;
    setup_main_tree(tree);
    tree.set_first_rows_first(true);
    // Nothing but the spy listens here, so a request triggers no fill and the test decides itself
    // when the whole fill comes.
    QSignalSpy asked(&tree, &ZuvorTreeQt::refreshDisplay);
    QCOMPARE(tree.fill(f.t.zuvor, f.data), ZQErrC_ok);
    const int first = tree.topLevelItemCount();
    // How many rows count as the first ones is left open. The test asks for at least one and fewer
    // than all, so a changed batch size does not break it.
    QVERIFY2(first > 0 && first < all, qPrintable(QString::number(first)));
    QVERIFY(tree.rest_pending());
    for (int r = 0; r < first; ++r)
        QCOMPARE(tree.topLevelItem(r)->text(0), f.tree.topLevelItem(r)->text(0));
    // Filled again before it is painted: still the first rows, asked for once.
    QCOMPARE(tree.fill(f.t.zuvor, f.data), ZQErrC_ok);
    QCOMPARE(tree.topLevelItemCount(), first);
    tree.show();
    // The repaint paints the viewport at once, but the request may come later from the event loop.
    // QTRY_COMPARE therefore keeps processing events until the count is 1 or its time runs out.
    tree.viewport()->repaint();
    QTRY_COMPARE(asked.count(), 1);
    // The pending mark is already gone when the request is out, before the whole fill has run. The
    // next fill then makes every row instead of the first ones again.
    QVERIFY(!tree.rest_pending());
    QCOMPARE(tree.fill(f.t.zuvor, f.data), ZQErrC_ok);
    QCOMPARE(tree.topLevelItemCount(), all);
    QVERIFY(!tree.rest_pending());
    QCoreApplication::processEvents();
    // The whole fill must not ask again once events have run, or the tree would go on refilling
    // itself.
    QCOMPARE(asked.count(), 1);
}

void TestZuvorTreeQt::scroll_to_selected_acts_on_one_refill()
{
    TreeFixture f;
    f.fill_past_the_view();
    QScrollBar* bar = f.tree.verticalScrollBar();
    // Without rows beyond the view there would be nothing to scroll, and the checks below would
    // prove nothing.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);

    // The last top-level row, below the view.
    ZQIdList select;
    select.add(ZQTreeWidgetQt::item_id(f.last_top_row()));
    // This call leaves a request that the next fill carries out, so it has to come before that
    // fill.
    f.tree.scroll_to_selected();
    QCOMPARE(f.fill(&select), ZQErrC_ok);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    const QRect shown = f.tree.visualItemRect(f.last_top_row());
    // The rectangle is in viewport coordinates, and bottom is the last pixel row inside it, hence
    // strictly less than the height. The whole row must be in view, not just its edge.
    QVERIFY(shown.top() >= 0 && shown.bottom() < f.tree.viewport()->height());

    // The user scrolls back up; the next refill keeps that place.
    bar->setValue(0);
    // The selection list is the same as before, so the one difference is that the request has been
    // used up. Were it still standing, the bar would leave 0 again.
    QCOMPARE(f.fill(&select), ZQErrC_ok);
    QCOMPARE(bar->value(), 0);
}

void TestZuvorTreeQt::first_selected_not_in_the_tree_scrolls_nowhere()
{
    TreeFixture f;
    f.fill_past_the_view();
    ZQIdList select;
    // Ids of no entry, and of a child under a closed row: neither has a row.
    select.add_id(987654);
    // The order of these ids is the point of the test. The third has a row below the view, and a
    // tree that went on to the next id after a miss would scroll down to it.
    select.add_id(f.t.design->id());
    select.add(ZQTreeWidgetQt::item_id(f.last_top_row()));
    f.tree.scroll_to_selected();
    QCOMPARE(f.fill(&select), ZQErrC_ok);
    QCOMPARE(f.tree.verticalScrollBar()->value(), 0);
}

void TestZuvorTreeQt::clear_system_expanded_data()
{
    // The columns are the rows the user opens, the rows opened through set_system_expanded, the
    // argument to clear_system_expanded, and the rows that must still be open afterwards.
    QTest::addColumn<QStringList>("byUser");
    QTest::addColumn<QStringList>("byProgram");
    QTest::addColumn<bool>("keepUser");
    QTest::addColumn<QStringList>("open");
    QTest::newRow("the user's stay") << QStringList{"project"} << QStringList{"later"} << true
                                     << QStringList{"project"};
    // The project id carries both marks here. The program's mark decides, so the row closes
    // although keepUser is true.
    QTest::newRow("marked by both closes") << QStringList{"project"} << QStringList{"project", "later"} << true
                                           << QStringList{};
    QTest::newRow("the program's alone") << QStringList{} << QStringList{"project", "later"} << true
                                         << QStringList{};
    QTest::newRow("everything closes") << QStringList{"project"} << QStringList{"later"} << false
                                       << QStringList{};
}

void TestZuvorTreeQt::clear_system_expanded()
{
    QFETCH(QStringList, byUser);
    QFETCH(QStringList, byProgram);
    QFETCH(bool, keepUser);
    QFETCH(QStringList, open);
    TreeFixture f;
    // Any name other than project stands for later, so a new name in the table needs a change here
    // too.
    auto entry = [&f](const QString& name) { return name == "project" ? f.t.project : f.t.later; };
    f.tree.show();
    QCOMPARE(f.fill(), ZQErrC_ok);
    QObject::connect(&f.tree, &ZuvorTreeQt::refreshDisplay, [&f] { QCOMPARE(f.fill(), ZQErrC_ok); });
    for (const QString& name : byUser) {
        f.user_expands(entry(name));
        // Events run after each expansion so that the queued refill has made the child rows before
        // another name is handled.
        QCoreApplication::processEvents();
    }
    for (const QString& name : byProgram)
        f.tree.set_system_expanded(ZQId(entry(name)->id()), true);
    QCOMPARE(f.fill(), ZQErrC_ok);
    // In all four table rows project is opened by the user, by the program or by both, so it must
    // be open before anything is cleared.
    QVERIFY(f.row(f.t.project)->isExpanded());

    f.tree.clear_system_expanded(keepUser);
    QCOMPARE(f.tree.system_expanded().size(), 0);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QStringList expanded;
    for (const char* name : {"project", "later"}) {
        QTreeWidgetItem* row = f.row(entry(name));
        // When project is closed, later has no row and the lookup gives null, which counts as
        // closed.
        if (row && row->isExpanded())
            expanded << name;
    }
    QCOMPARE(expanded, open);
    // The size is checked as well as the rows. A leftover id of later would not show while project
    // is closed, yet it would open that row the next time project is opened.
    QCOMPARE(f.tree.m_expanded.size(), open.size());
}

void TestZuvorTreeQt::running_session_title_is_bold()
{
    TreeFixture f;
    // The design entry lies under project, so its row exists only while project is open.
    f.tree.set_expanded(ZQId(f.t.project->id()), true);
    QCOMPARE(f.t.zuvor.start_session(f.t.design->id(), f.t.ann->id()), 0);
    // The second round fills again with nothing changed, so the bold title has to survive a
    // refill. The bold font belongs to the title cell alone: neither the next column nor the
    // parent row takes it.
    for (int refill = 0; refill < 2; ++refill) {
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(f.row(f.t.design)->font(0).bold());
        QVERIFY(!f.row(f.t.design)->font(1).bold());
        QVERIFY(!f.row(f.t.built)->font(0).bold());
        QVERIFY(!f.row(f.t.project)->font(0).bold());
    }
    QCOMPARE(f.t.zuvor.stop_session(), 0);
    QCOMPARE(f.fill(), ZQErrC_ok);
    // The font must also be taken back. A fill that only ever set bold would leave the title
    // marked after the session has stopped.
    QVERIFY(!f.row(f.t.design)->font(0).bold());
}

void TestZuvorTreeQt::column_alignment_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("right");
    QTest::newRow("title") << 0 << false;
    QTest::newRow("start") << 1 << true;
    QTest::newRow("end") << 2 << true;
    QTest::newRow("completion") << 3 << true;
    QTest::newRow("duration") << 4 << true;
    QTest::newRow("spent") << 5 << true;
    QTest::newRow("remain") << 6 << true;
    QTest::newRow("priority") << 7 << true;
    QTest::newRow("due") << 8 << false;
}

// The kind under test goes into column 0 and the title into column 1, so a tree that aligned by
// position instead of by kind would fail, for example with start at index 0.
void TestZuvorTreeQt::column_alignment()
{
    QFETCH(int, kind);
    QFETCH(bool, right);
    TreeFixture f;
    // The kind's own place, whatever column it lands in.
    f.tree.add_column(kind, true);
    f.tree.add_column(0, false);
    QCOMPARE(f.fill(), ZQErrC_ok);
    const int alignment = f.row(f.t.call)->textAlignment(0);
    // A right-aligned kind must have the exact value. For the others just the right bit is ruled
    // out, because a cell without an alignment of its own need not report a left one.
    if (right)
        QCOMPARE(alignment, int(Qt::AlignRight | Qt::AlignVCenter));
    else
        QVERIFY(!(alignment & Qt::AlignRight));
    QVERIFY(!(f.row(f.t.call)->textAlignment(1) & Qt::AlignRight));
    QCOMPARE(f.row(f.t.call)->text(0), qs(ZuvorDisplay::entry_column_text(kind, *f.t.call)));
}

void TestZuvorTreeQt::cells_show_the_engine_texts()
{
    TreeFixture f;
    // Every row open, level by level.
    for (int level = 0; level < 4; ++level) {
        // Each round opens the rows that its fill has made, and their children appear in the next
        // round. Four rounds and the last fill reach rows five levels deep.
        QCOMPARE(f.fill(), ZQErrC_ok);
        for (QTreeWidgetItemIterator it(&f.tree); *it; ++it)
            f.tree.set_expanded(ZQTreeWidgetQt::item_id(*it), true);
    }
    QCOMPARE(f.fill(), ZQErrC_ok);
    int rows = 0;
    for (QTreeWidgetItemIterator it(&f.tree); *it; ++it, ++rows) {
        QTreeWidgetItem* row = *it;
        const ZuvorEntry* e = f.t.zuvor.find_entry(ZQTreeWidgetQt::item_id(row).m_id);
        QVERIFY(e);
        // Every column counts, as the CSV export reads them.
        QCOMPARE(row->columnCount(), 9);
        for (int k = 0; k < 9; ++k) {
            const QString text = qs(ZuvorDisplay::entry_column_text(k, *e));
            QCOMPARE(row->text(k), text);
        }
    }
    // Guards against a walk that passes because there were hardly any rows to compare.
    QVERIFY(rows > 3);
    // The view reads the same through the model.
    for (int r = 0; r < f.tree.topLevelItemCount(); ++r)
        for (int k = 0; k < 9; ++k)
            QCOMPARE(f.tree.model()->data(f.tree.model()->index(r, k)).toString(), f.tree.topLevelItem(r)->text(k));
    // A text or picture set afterwards is shown, and the view hears of it.
    QTreeWidgetItem* call = f.row(f.t.call);
    // The picture must be there first, or finding none after setIcon below would prove nothing.
    QVERIFY(!call->icon(0).isNull());
    QSignalSpy changed(f.tree.model(), &QAbstractItemModel::dataChanged);
    call->setText(1, "later");
    call->setText(8, "last");
    call->setIcon(0, QIcon());
    QCOMPARE(call->text(1), QString("later"));
    // QTreeWidgetItem treats the display and edit roles as one value, so a text set through
    // setText must be readable through both.
    QCOMPARE(call->data(1, Qt::EditRole), QVariant(QString("later")));
    QCOMPARE(call->text(8), QString("last"));
    QVERIFY(call->icon(0).isNull());
    // Two texts and one picture were set, so the view must hear of exactly three changes.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(ZQTreeWidgetQt::item_id(call).m_id, f.t.call->id());
}

// Refills of the same rows keep their measures; any change of what is shown
// measures again.
void TestZuvorTreeQt::columns_follow_changed_rows()
{
    TreeFixture f;
    // The title column follows its texts alone: the spare width goes to the
    // last column, whatever the locale makes of the dates.
    for (int kind = 0; kind <= 8; ++kind)
        f.tree.m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(kind == 8, ZQColumn::Fill), 20, 600);
    f.tree.resize(1200, 400);
    f.tree.show();
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.fill(), ZQErrC_ok);
    // The width is noted after two fills and compared after a third. With no change between them
    // it must stay the same to the pixel.
    const int first = f.tree.columnWidth(0);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.columnWidth(0), first);

    // A longer title of a shown row.
    f.t.call->set_summary("Call the surveyor about the keel, the mast and the sails");
    QCOMPARE(f.fill(), ZQErrC_ok);
    const int longer = f.tree.columnWidth(0);
    QVERIFY(longer > first);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.columnWidth(0), longer);

    // A still longer title inside a closed row counts once the row opens.
    f.t.ship->set_summary("Launch the boat from the northern slipway at the spring tide, weather permitting");
    // The ship entry has no row while project is closed, so its longer title must not widen the
    // column yet.
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.columnWidth(0), longer);
    f.tree.set_expanded(ZQId(f.t.project->id()), true);
    f.tree.set_expanded(ZQId(f.t.later->id()), true);
    QCOMPARE(f.fill(), ZQErrC_ok);
    QVERIFY(f.tree.columnWidth(0) > longer);

    // The first rows again give the first width back.
    f.tree.set_expanded(ZQId(f.t.project->id()), false);
    f.tree.set_expanded(ZQId(f.t.later->id()), false);
    f.t.ship->set_summary("Launch");
    f.t.call->set_summary("Call the surveyor");
    // Titles and open branches are both back as they were, so the column has to shrink again. A
    // width that could only grow would fail the exact comparison below.
    QCOMPARE(f.fill(), ZQErrC_ok);
    QCOMPARE(f.tree.columnWidth(0), first);
}

void TestZuvorTreeQt::open_rows_show_what_lies_below_data()
{
    // Three states of openness times six changes give 18 table rows, each named after its pair,
    // such as "top open, note to task".
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("change");
    for (const char* open : {"none", "top", "all"})
        for (const char* change : {"nothing", "deep task to note", "note to task", "meeting to journal",
                                   "day to note", "deep task moved"})
            QTest::newRow(qPrintable(QString("%1 open, %2").arg(open, change))) << open << change;
}

// The times, completion, priority and due texts of a row depend on the kinds
// below it, however deep and whether its rows are open or closed: every row
// shows what the engine gives its entry alone, before and after a change and
// the refill that follows it.
void TestZuvorTreeQt::open_rows_show_what_lies_below()
{
    QFETCH(QString, open);
    QFETCH(QString, change);
    TreeFixture f;
    ScreenTestZuvor& t = f.t;
    // Each branch below ends in a different kind: a task two levels under Outer, an event under
    // Meetings, a journal entry under Days, and just an address under Plain. Plain thus starts
    // without figures and can gain them when the task is moved there.
    ZuvorEntry* outer = t.entry("Outer", ZQKindObject);
    ZuvorEntry* middle = t.entry("Middle", ZQKindObject, outer);
    ZuvorEntry* deep = t.task("Deep task", t.ann, middle, 4);
    ZuvorEntry* notes = t.entry("Notes", ZQKindObject, outer);
    ZuvorEntry* note = t.entry("Note", ZQKindObject, notes);
    ZuvorEntry* meetings = t.entry("Meetings", ZQKindObject);
    ZuvorEntry* meeting = t.entry("Meeting", ZQKindEvent, meetings, t.ann->id());
    meeting->get_time().set_time_slot(ZQDateSlot(day2026(6, 12, 10), day2026(6, 12, 11), false));
    ZuvorEntry* days = t.entry("Days", ZQKindObject);
    ZuvorEntry* day = t.entry("Day one", ZQKindJournal, days);
    ZuvorEntry* plain = t.entry("Plain", ZQKindObject);
    ZuvorEntry* inner = t.entry("Inner", ZQKindObject, plain);
    t.entry("Address", ZQKindAddress, inner);
    // Recalculation comes before the fill here and again after the change, so that the texts read
    // by the tree and by the check are up to date.
    QVERIFY(t.recalculate());
    // With "top" open, the second list stays closed and the deepest entries have no rows, yet they
    // still decide what the rows above them show.
    const std::vector<ZuvorEntry*> tops = {outer, meetings, days, plain, t.project};
    const std::vector<ZuvorEntry*> inners = {middle, notes, inner, t.later};
    if (open != "none")
        for (const ZuvorEntry* e : tops)
            f.tree.set_expanded(ZQId(e->id()), true);
    if (open == "all")
        for (const ZuvorEntry* e : inners)
            f.tree.set_expanded(ZQId(e->id()), true);
    f.tree.show();

    // Walks the rows that exist at the moment and compares each with its own entry, found by the
    // row's id. A failing check ends this lambda and not the slot, but Qt Test still records the
    // failure under the given word.
    const auto check = [&](const char* when) {
        int rows = 0;
        for (QTreeWidgetItemIterator it(&f.tree); *it; ++it, ++rows) {
            QTreeWidgetItem* row = *it;
            const ZuvorEntry* e = t.zuvor.find_entry(ZQTreeWidgetQt::item_id(row).m_id);
            QVERIFY(e);
            for (int k = 0; k < 9; ++k) {
                const QString where = QString("%1: %2, column %3: \"%4\"").arg(when, row->text(0)).arg(k);
                QVERIFY2(row->text(k) == qs(ZuvorDisplay::entry_column_text(k, *e)),
                         qPrintable(where.arg(row->text(k))));
            }
            QVERIFY2(same_icon(row->icon(3), f.data.icon_by_name(ZuvorDisplay::baseline_state_image(*e))),
                     qPrintable(row->text(0)));
            // Told apart by the entry's own walks too: the figures show for
            // a subtree with a task, an appointment or a journal entry.
            const bool timed = e->has_kind_in_subtree(ZQKindTask) || e->has_kind_in_subtree(ZQKindEvent) ||
                               e->has_kind_in_subtree(ZQKindJournal);
            // Columns 3 to 6 must be filled exactly when the subtree has one of the three kinds.
            // Plain starts with timed false and four empty texts; after the deep task moves in,
            // timed is true and all four must have text.
            for (int k = 3; k <= 6; ++k)
                QVERIFY2(row->text(k).isEmpty() != timed,
                         qPrintable(QString("%1: %2, column %3").arg(when, row->text(0)).arg(k)));
        }
        // Each entry in tops has a row whatever is open, so fewer than five rows means the walk
        // missed some.
        QVERIFY(rows >= static_cast<int>(tops.size()));
    };
    QCOMPARE(f.fill(), ZQErrC_ok);
    check("before");
    // The open rows above the change tell it apart from the state before.
    const QString outerBefore = f.row(outer)->text(4) + f.row(outer)->text(8);
    if (change == "deep task to note") {
        QCOMPARE(deep->set_entry_type(ZQKindObject), ZQErrC_ok);
    } else if (change == "note to task") {
        // Both changes happen together, so Outer still has a task below it but in the other
        // branch: Notes gains its figures while Middle loses them.
        QCOMPARE(note->set_entry_type(ZQKindTask), ZQErrC_ok);
        QCOMPARE(deep->set_entry_type(ZQKindObject), ZQErrC_ok);
    } else if (change == "meeting to journal") {
        QCOMPARE(meeting->set_entry_type(ZQKindJournal), ZQErrC_ok);
    } else if (change == "day to note") {
        QCOMPARE(day->set_entry_type(ZQKindObject), ZQErrC_ok);
    } else if (change == "deep task moved") {
        // The move takes the task away from Outer and Middle and gives it to Plain, so rows in two
        // separate branches have to change in one refill.
        QCOMPARE(t.zuvor.reparent_object(deep, plain, ZuvorEntryTag), 0);
    } else {
        // A name in the table that no branch above handles fails here instead of passing as a run
        // without a change.
        QVERIFY2(change == "nothing", qPrintable(change));
    }
    QVERIFY(t.recalculate());
    QCOMPARE(f.fill(), ZQErrC_ok);
    check("after");
    // These two changes leave no timed entry under Outer, so its duration and due texts must
    // differ. In "note to task" another task takes over, and the meeting and the day lie outside
    // Outer.
    if (change == "deep task to note" || change == "deep task moved")
        QVERIFY(f.row(outer)->text(4) + f.row(outer)->text(8) != outerBefore);
}

void TestZuvorTreeQt::completion_carries_the_baseline_picture()
{
    TreeFixture f;
    QCOMPARE(f.fill(), ZQErrC_ok);
    // The picture belongs to the completion column. An entry without a baseline state to show
    // still gets the named empty picture, while the end column beside it has no icon at all, and
    // the completion text stays next to its picture.
    QVERIFY(same_icon(f.row(f.t.call)->icon(3), f.data.icon_by_name(ZuvorImageBaselinePoor)));
    QVERIFY(same_icon(f.row(f.t.diary)->icon(3), f.data.icon_by_name(ZuvorImageEmpty)));
    QVERIFY(f.row(f.t.call)->icon(2).isNull());
    QVERIFY(!f.row(f.t.call)->text(3).isEmpty());
}

void TestZuvorTreeQt::cells_take_the_entry_colour()
{
    TreeFixture f;
    QCOMPARE(f.fill(), ZQErrC_ok);
    // The colour covers the whole row, so all nine cells are checked and not just the title.
    for (int k = 0; k < 9; ++k) {
        QCOMPARE(f.row(f.t.call)->background(k).color(), QColor(255, 127, 127));
        QCOMPARE(f.row(f.t.call)->foreground(k).color(), QColor(0, 0, 0));
        QCOMPARE(f.row(f.t.diary)->background(k).color(), QColor(255, 255, 255));
    }
    // Dark engine colours do not exist yet; the text follows the background all the same.
    QCOMPARE(f.row(f.t.call)->foreground(0).color(), zq_text_colour_for(QColor(255, 127, 127)));
}

void TestZuvorTreeQt::rows_show_the_entry_pictures()
{
    TreeFixture f;
    f.tree.set_expanded(ZQId(f.t.project->id()), true);
    f.tree.set_expanded(ZQId(f.t.later->id()), true);
    QCOMPARE(f.fill(), ZQErrC_ok);
    // Which picture a task shows depends on the current user as well as on its state: design has
    // the plain task picture and call the one for someone else's task.
    const struct
    {
        const ZuvorEntry* entry;
        const char* icon;
    } cases[] = {
        {f.t.project, ZuvorImageObject},       {f.t.design, ZuvorImageTodo},
        {f.t.built, ZuvorImageTodoComplete},   {f.t.review, ZuvorImageAppointOther},
        {f.t.ship, ZuvorImageTodoPending},     {f.t.later, ZuvorImageTodoPending},
        {f.t.diary, ZuvorImageJournal},        {f.t.carol, ZuvorImagePerson},
        {f.t.office, ZuvorImageAddress},       {f.t.harbour, ZuvorImagePlace},
        {f.t.call, ZuvorImageTodoOther},
    };
    for (const auto& c : cases)
        QVERIFY2(same_icon(f.row(c.entry)->icon(0), f.data.icon_by_name(c.icon)), c.icon);
    // Another user sees the other side of the same rows.
    f.data.set_user(f.t.bob->id());
    QCOMPARE(f.fill(), ZQErrC_ok);
    QVERIFY(same_icon(f.row(f.t.design)->icon(0), f.data.icon_by_name(ZuvorImageTodoOther)));
    QVERIFY(same_icon(f.row(f.t.call)->icon(0), f.data.icon_by_name(ZuvorImageTodo)));
}

void TestZuvorTreeQt::rows_show_their_ticks_in_a_tick_mode()
{
    TreeFixture f;
    // A column of no kind holds the ticks.
    f.tree.add_column(9, false);
    // The nine columns already there take the indexes 0 to 8, so the added one lands at index 9,
    // where the pictures are read below.
    f.tree.set_mode(1, 9);
    f.tree.m_ticked.add(ZQId(f.t.diary->id()));
    QCOMPARE(f.fill(), ZQErrC_ok);
    const QIcon ticked = f.row(f.t.diary)->icon(9);
    const QIcon open = f.row(f.t.harbour)->icon(9);
    QVERIFY(!ticked.isNull() && !open.isNull());
    // QIcon has no comparison of its own, so both are drawn at 16 by 16 and their pixels compared.
    // An unticked row has a picture too, one that differs from the ticked one.
    QVERIFY(ticked.pixmap(16, 16).toImage() != open.pixmap(16, 16).toImage());
    // The entry's own picture stays in the title column.
    QVERIFY(same_icon(f.row(f.t.diary)->icon(0), f.data.icon_by_name(ZuvorImageJournal)));
}

void TestZuvorTreeQt::dump_shows_the_columns()
{
    TreeFixture f;
    // No fill is made in this test: the opened id and the waiting scroll request must show in the
    // dump as soon as they are set.
    f.tree.set_system_expanded(ZQId(f.t.project->id()), true);
    f.tree.scroll_to_selected();
    std::ostringstream out;
    f.tree.dump(out, 0);
    const QString text = qs(out.str());
    QVERIFY2(text.startsWith("ZuvorTreeQt"), qPrintable(text));
    // The patterns allow any run of spaces after the colon, so the dump may change its padding but
    // not its names or values.
    QVERIFY2(text.contains(QRegularExpression("scrollSelected:\\s+1")), qPrintable(text));
    QVERIFY2(text.contains(QString::number(f.t.project->id())), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("column\\[8\\]:\\s+8")), qPrintable(text));
}

void TestZuvorTreeQt::picture_of_the_expanded_tree()
{
    TreeFixture f;
    // The running session gives the saved picture a bold title, on a row that is visible because
    // project is opened below.
    QCOMPARE(f.t.zuvor.start_session(f.t.design->id(), f.t.ann->id()), 0);
    f.tree.set_expanded(ZQId(f.t.project->id()), true);
    f.tree.set_expanded(ZQId(f.t.later->id()), true);
    for (int k = 0; k < 9; ++k)
        f.tree.m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(k == 0, ZQColumn::Fill), 20, 400);
    ZQIdList select;
    select.add_id(f.t.review->id());
    f.tree.resize(1100, 330);
    f.tree.show();
    QCOMPARE(f.fill(&select), ZQErrC_ok);
    QVERIFY(save_screen(&f.tree, "zuvortree_expanded"));
    // The same zuvor as it first opens: the top level alone.
    f.tree.clear_system_expanded(false);
    // The list still names review, whose row has gone with the closed project. The fill must
    // accept such an id and succeed.
    QCOMPARE(f.fill(&select), ZQErrC_ok);
    // With every branch closed, the titles of all rows are as many as the top-level rows, which
    // shows that no child row is left.
    QCOMPARE(f.tree.topLevelItemCount(), f.titles().size());
    QVERIFY(save_screen(&f.tree, "zuvortree_top_level"));
}

// Widgets need a QApplication, which this macro creates before it runs the slots. The moc output
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestZuvorTreeQt)
#include "tst_zuvortreeqt.moc"

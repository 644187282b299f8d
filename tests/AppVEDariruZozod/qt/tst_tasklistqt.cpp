/*
 * Feeds hand-built entry sets to the task list widget, sends it mouse and context menu events, and
 * checks the rows, cells, colours and signals that result. line() and flat_set() make the sets,
 * ListFixture::show() hands them to the list, and row() finds an entry's row again by its id.
 * Signals are appended to the fixture's heard list as short texts, so a test compares their order
 * and content as strings. Tests clear heard before the step they examine, since earlier clicks
 * leave entries in it.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDuration.h"
#include "LibMarkup/markup/ZQColour.h"
#include "AppVEDariruZozod/qt/TaskListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QtTest/QtTest>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

// QFETCH passes the table's values through QVariant, which needs ZQColour as a known metatype. The
// macro specialises a Qt template, so it stands outside any namespace and uses the qualified name.
Q_DECLARE_METATYPE(ZQTarvel::ZQColour)

namespace {

// The list as the planning tab has it, over the screen tests' zuvor, with
// every signal it sends written down in order.
struct ListFixture
{
    ListFixture() : data(0)
    {
        data.set_user(t.ann->id());
        list.set_title("Zuvor");
        list.resize(700, 400);
        QObject::connect(&list, &TaskListQt::selected, [this](ZQIdList ids) {
            // All the ids of one signal go into one entry: ids 3 and 7 give "selected 3,7", and an
            // empty selection gives "selected " with nothing after the space.
            QStringList numbers;
            for (const ZQId& id : ids)
                numbers << QString::number(id.m_id);
            heard << "selected " + numbers.join(",");
        });
        QObject::connect(&list, &TaskListQt::edit, [this](int id) { heard << "edit " + QString::number(id); });
        QObject::connect(&list, &TaskListQt::context_menu, [this](int id, QPoint, QWidget* widget) {
            // The ending records whether the signal named the list itself or some other widget,
            // such as the inner tree.
            heard << "context " + QString::number(id) + (widget == &list ? " list" : " other");
        });
    }
    [[nodiscard]] int show(const EntrySet& set, bool durations = true)
    {
        return list.show_set(t.zuvor, data, set, ZQDateSlot(), t.ann->id(), durations);
    }
    ZQTreeWidgetQt* tree() const { return list.tree(); }
    // The lookup goes by entry id and also reaches rows nested under a title.
    QTreeWidgetItem* row(const ZuvorEntry* e) const { return tree()->find_item(ZQId(e->id())); }
    void click(QTreeWidgetItem* row)
    {
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, tree()->visualItemRect(row).center());
    }
    void context_request(const QPoint& at)
    {
        // sendEvent() delivers at once, so the event can live on the stack and heard is up to date
        // when this returns. The event wants both the viewport position and the global one.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree()->viewport(), &event);
    }

    ScreenTestZuvor t;
    ZuvorQtData data;
    TaskListQt list;
    QStringList heard;
};

// All lines made here share one due date and last an hour unless told otherwise, so tests can
// expect fixed cell texts.
EntrySetLine line(ZuvorEntry& e, int seconds = 3600, bool canStart = true)
{
    return EntrySetLine(e, day2026(6, 19, 17), canStart, ZQDuration(seconds));
}

// An untitled set of lines: its rows are the top-level rows.
EntrySet flat_set(const std::vector<ZuvorEntry*>& entries)
{
    EntrySet set;
    set.m_duration = ZQDuration(-1);
    for (ZuvorEntry* e : entries)
        set.m_entry.push_back(line(*e));
    return set;
}

// Qt promises no order for selectedItems(), so the titles are sorted. Expected lists must
// therefore be alphabetical, not in row order.
QStringList selected_titles(const QTreeWidget* tree)
{
    QStringList out;
    for (QTreeWidgetItem* row : tree->selectedItems())
        out << row->text(0);
    out.sort();
    return out;
}

} // namespace

class TestTaskListQt : public QObject
{
    Q_OBJECT

private slots:
    void form_has_the_named_parts();
    void empty_set_hides_the_list_until_the_next();
    void titled_sets_make_title_rows_with_totals();
    void line_cells_show_the_entry();
    void duration_texts_data();
    void duration_texts();
    void text_contrasts_with_the_line_colour_data();
    void text_contrasts_with_the_line_colour();
    void activating_a_row_selects_it_alone_then_edits();
    void context_request_names_the_first_selected();
    void selection_from_outside_is_silent_and_top_level();
    void selection_comes_back_after_a_refill();
    void picture_of_a_plan();
};

void TestTaskListQt::form_has_the_named_parts()
{
    ListFixture f;
    QCOMPARE(f.list.objectName(), QString("TaskListQt"));
    QCOMPARE(f.tree()->objectName(), QString("taskList"));
    QCOMPARE(f.tree()->columnCount(), 5);
    QCOMPARE(f.tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(f.tree()->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(!f.tree()->rootIsDecorated());
    QVERIFY(!f.tree()->header()->isHidden());
    QVERIFY(f.tree()->m_arrowSelects);
    QStringList heads;
    for (int k = 0; k < 5; ++k)
        heads << f.tree()->headerItem()->text(k);
    // The fifth column has an empty heading, which is why the joined text ends in a bar.
    QCOMPARE(heads.join("|"), QString("Zuvor|Due|Priority|Duration|"));
    // The title heads the first column from the next set on.
    QCOMPARE(f.list.set_title("Wed 10-Jun-2026"), int(ZQErrC_ok));
    QCOMPARE(f.show(flat_set({f.t.design})), int(ZQErrC_ok));
    QCOMPARE(f.tree()->headerItem()->text(0), QString("Wed 10-Jun-2026"));
    std::ostringstream dump;
    f.list.dump(dump, 0);
    QVERIFY(qs(dump.str()).startsWith("TaskListQt"));
}

void TestTaskListQt::empty_set_hides_the_list_until_the_next()
{
    ListFixture f;
    f.list.show();
    QCOMPARE(f.show(flat_set({f.t.design, f.t.call})), int(ZQErrC_ok));
    QVERIFY(f.list.isVisible());
    // The hiding is done by show_set() itself. It returns ok for an empty set, and the next set
    // with content brings the list back without another call to show().
    QCOMPARE(f.show(EntrySet()), int(ZQErrC_ok));
    QVERIFY(!f.list.isVisible());
    // A set with only an empty nested set is not empty.
    EntrySet outer;
    outer.m_subSet.push_back(EntrySet());
    QCOMPARE(f.show(outer), int(ZQErrC_ok));
    QVERIFY(f.list.isVisible());
    QCOMPARE(f.show(EntrySet()), int(ZQErrC_ok));
    QCOMPARE(f.show(flat_set({f.t.design})), int(ZQErrC_ok));
    QVERIFY(f.list.isVisible());
    // One row proves that the rows of earlier sets are gone: the first set here had two.
    QCOMPARE(f.tree()->topLevelItemCount(), 1);
    QCOMPARE(f.tree()->topLevelItem(0)->text(0), QString("Design the hull"));
}

void TestTaskListQt::titled_sets_make_title_rows_with_totals()
{
    ListFixture f;
    EntrySet appointments;
    appointments.m_title = "Appointments";
    appointments.m_duration = ZQDuration(-1);
    appointments.m_entry.push_back(line(*f.t.review));
    appointments.m_entry.push_back(line(*f.t.design));

    // The resulting tree has "Appointments" with two lines, and "Work time (8 available)" holding
    // "Planned for Work time", which holds one line.
    EntrySet planned;
    planned.m_title = "Planned for Work time";
    planned.m_duration = ZQDuration(5400);
    planned.m_durColour = ZQColour(100, 50, 50);
    planned.m_entry.push_back(line(*f.t.call));
    EntrySet work;
    work.m_title = "Work time (8 available)";
    work.m_duration = ZQDuration(7200);
    work.m_subSet.push_back(planned);

    EntrySet all;
    all.m_subSet.push_back(appointments);
    all.m_subSet.push_back(work);
    QCOMPARE(f.show(all), int(ZQErrC_ok));

    // The untitled outer set adds no row of its own.
    QCOMPARE(f.tree()->topLevelItemCount(), 2);
    QTreeWidgetItem* top = f.tree()->topLevelItem(0);
    QCOMPARE(top->text(0), QString("Appointments"));
    // Title rows carry the id -1, -1, -1, which sets them apart from rows that stand for an entry.
    QCOMPARE(ZQTreeWidgetQt::item_id(top), ZQId(-1, -1, -1));
    QCOMPARE(top->font(0).pointSize(), 16);
    QCOMPARE(top->childCount(), 2);
    QCOMPARE(top->child(0)->text(0), QString("Review with the yard"));
    QCOMPARE(top->child(1)->text(0), QString("Design the hull"));
    QVERIFY(top->isExpanded());
    // A total of -1 s is no total.
    QCOMPARE(top->text(3), QString());

    QTreeWidgetItem* outer = f.tree()->topLevelItem(1);
    QCOMPARE(outer->font(0).pointSize(), 16);
    QCOMPARE(outer->text(3), QString("02:00:00"));
    QCOMPARE(outer->childCount(), 1);
    QTreeWidgetItem* nested = outer->child(0);
    QCOMPARE(nested->text(0), QString("Planned for Work time"));
    QCOMPARE(nested->font(0).pointSize(), 14);
    // The total is the set's own m_duration, not a sum of its lines: the single line lasts 3600 s,
    // yet 5400 s shows as 01:30:00.
    QCOMPARE(nested->text(3), QString("01:30:00"));
    // Colour parts are percentages scaled to 255 and cut to whole numbers: 50 gives 127.5, so 127.
    QCOMPARE(nested->background(3).color(), QColor(255, 127, 127));
    QCOMPARE(nested->foreground(3).color(), QColor(0, 0, 0));
    QVERIFY(outer->isExpanded() && nested->isExpanded());
    QCOMPARE(nested->child(0)->text(0), QString("Call the surveyor"));
    // Title rows are not entries: nothing else in the list has their font.
    QCOMPARE(nested->child(0)->font(0).pointSize(), f.tree()->font().pointSize());
}

void TestTaskListQt::line_cells_show_the_entry()
{
    ListFixture f;
    EntrySet set = flat_set({f.t.design});
    // Suggested and future work (the flag clear) shows as waiting.
    set.m_entry.push_back(line(*f.t.call, 1800, false));
    // A line without an entry is skipped.
    EntrySetLine empty(*f.t.design, ZQDate(), true, ZQDuration());
    empty.m_zuvorEntry = nullptr;
    set.m_entry.push_back(empty);
    QCOMPARE(f.show(set), int(ZQErrC_ok));
    // Three lines went in and two rows come out.
    QCOMPARE(f.tree()->topLevelItemCount(), 2);
    QTreeWidgetItem* design = f.row(f.t.design);
    QVERIFY(design);
    QCOMPARE(ZQTreeWidgetQt::item_id(design), f.t.design->make_id(-1));
    QCOMPARE(design->text(1), qs(day2026(6, 19, 17).format("%C")));
    QCOMPARE(design->text(2), qs(ZuvorDisplay::entry_priority_text(*f.t.design)));
    QCOMPARE(design->text(3), QString("01:00:00"));
    QCOMPARE(design->text(4), QString());
    QVERIFY(same_icon(design->icon(0), f.data.entry_icon(*f.t.design, EntryIcon::Calculated, f.t.ann->id())));
    QTreeWidgetItem* call = f.row(f.t.call);
    QVERIFY(same_icon(call->icon(0),
                      f.data.entry_icon(*f.t.call, EntryIcon::Calculated | EntryIcon::Pending, f.t.ann->id())));
    // The two icons must really differ, otherwise the comparison above would pass without the
    // pending mark being drawn.
    QVERIFY(!same_icon(call->icon(0), f.data.entry_icon(*f.t.call, EntryIcon::Calculated, f.t.ann->id())));

    // The duration column shows on the planning tab only.
    f.list.show();
    QVERIFY(!f.tree()->isColumnHidden(3));
    QCOMPARE(f.show(set, false), int(ZQErrC_ok));
    QVERIFY(f.tree()->isColumnHidden(3));
    QVERIFY(!f.tree()->isColumnHidden(0) && !f.tree()->isColumnHidden(1));
    // It stays hidden when the list fits its columns again.
    QCOMPARE(f.tree()->update_size(), int(ZQErrC_ok));
    QVERIFY(f.tree()->isColumnHidden(3));
    QCOMPARE(f.show(set, true), int(ZQErrC_ok));
    QVERIFY(!f.tree()->isColumnHidden(3));
}

void TestTaskListQt::duration_texts_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("micro");
    QTest::addColumn<QString>("text");
    // Hours run on past 24 and days are never shown: 86400 + 7200 s = 93600 s, which is 26 hours.
    QTest::newRow("one day two hours") << 1 << 7200 << 0 << "26:00:00";
    // Zero is a real duration and is written out, unlike the -1 s that leaves a title's total
    // blank.
    QTest::newRow("nothing") << 0 << 0 << 0 << "00:00:00";
    QTest::newRow("minutes and seconds") << 0 << 3725 << 0 << "01:02:05";
    // The fraction appears only when there are microseconds, and then with six digits: 500 becomes
    // .000500.
    QTest::newRow("microseconds") << 0 << 1 << 500 << "00:00:01.000500";
    QTest::newRow("five days") << 5 << 0 << 0 << "120:00:00";
}

void TestTaskListQt::duration_texts()
{
    QFETCH(int, days);
    QFETCH(int, seconds);
    QFETCH(int, micro);
    QFETCH(QString, text);
    ListFixture f;
    EntrySet set = flat_set({});
    set.m_entry.push_back(EntrySetLine(*f.t.design, ZQDate(), true, ZQDuration(days, seconds, micro)));
    QCOMPARE(f.show(set), int(ZQErrC_ok));
    QCOMPARE(f.row(f.t.design)->text(3), text);
    // A line without a date has an empty due cell.
    QCOMPARE(f.row(f.t.design)->text(1), QString());
}

void TestTaskListQt::text_contrasts_with_the_line_colour_data()
{
    QTest::addColumn<ZQColour>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    // The first value is in percent and the other two in 0 to 255, cut and not rounded: 70 percent
    // is 178.5, so 178.
    QTest::newRow("white") << ZQColour(100, 100, 100) << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("dark blue") << ZQColour(0, 0, 50) << QColor(0, 0, 127) << QColor(255, 255, 255);
    QTest::newRow("pale yellow") << ZQColour(100, 100, 70) << QColor(255, 255, 178) << QColor(0, 0, 0);
    // Green above 75 percent reads black whatever the rest.
    QTest::newRow("bright green") << ZQColour(0, 80, 0) << QColor(0, 204, 0) << QColor(0, 0, 0);
    QTest::newRow("dark red") << ZQColour(60, 0, 0) << QColor(153, 0, 0) << QColor(255, 255, 255);
}

void TestTaskListQt::text_contrasts_with_the_line_colour()
{
    QFETCH(ZQColour, colour);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    ListFixture f;
    EntrySet set = flat_set({f.t.design});
    // The two colours are set apart so that the test can tell which cells use which: the first
    // three columns take the status colour and the duration cell takes the total colour. In the
    // "dark blue" row they happen to be equal.
    set.m_entry[0].m_statusColour = colour;
    set.m_entry[0].m_totalColour = ZQColour(0, 0, 50);
    QCOMPARE(f.show(set), int(ZQErrC_ok));
    QTreeWidgetItem* row = f.row(f.t.design);
    for (int column = 0; column < 3; ++column) {
        QCOMPARE(row->background(column).color(), background);
        QCOMPARE(row->foreground(column).color(), text);
    }
    // The duration cell takes the line's duration colour.
    QCOMPARE(row->background(3).color(), QColor(0, 0, 127));
    QCOMPARE(row->foreground(3).color(), QColor(255, 255, 255));
}

void TestTaskListQt::activating_a_row_selects_it_alone_then_edits()
{
    ListFixture f;
    // The fixed number 42 lets the expected signals be written as plain text.
    ZuvorEntry* answer = add_test_entry(f.t.zuvor, &f.t.zuvor, "The answer", ZQKindTask, 42);
    QVERIFY(answer);
    answer->set_calc_entry_type(ZQKindTask);
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    // The answer sits between the other two, so a shift-click from the first row to the last takes
    // it in as well.
    QCOMPARE(f.show(flat_set({f.t.design, answer, f.t.call})), int(ZQErrC_ok));
    f.click(f.row(f.t.design));
    QCOMPARE(f.heard, QStringList{"selected " + QString::number(f.t.design->id())});
    // Shift-click widens the selection; the double click then leaves the answer alone.
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      f.tree()->visualItemRect(f.row(f.t.call)).center());
    QCOMPARE(f.list.selection().size(), 3);
    f.heard.clear();
    const QPoint at = f.tree()->visualItemRect(f.row(answer)).center();
    // The plain click falls on a row that is already selected along with two others. It has to cut
    // the selection down to that row before the double click asks for the edit.
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(f.tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Only the end is compared, because the clicks may report the selection several times on the
    // way.
    QCOMPARE(f.heard.mid(f.heard.size() - 2), (QStringList{"selected 42", "edit 42"}));
    QCOMPARE(f.list.selection().size(), 1);
    QCOMPARE(f.list.selection().first_id(), 42);
}

void TestTaskListQt::context_request_names_the_first_selected()
{
    ListFixture f;
    f.list.show();
    QCOMPARE(f.show(flat_set({f.t.design, f.t.call})), int(ZQErrC_ok));
    const QPoint onCall = f.tree()->visualItemRect(f.row(f.t.call)).center();
    f.context_request(onCall);
    // The request falls on a row, but nothing is selected, so the id is -1. The single entry also
    // shows that the request selected nothing.
    QCOMPARE(f.heard, QStringList{"context -1 list"});
    f.heard.clear();
    f.click(f.row(f.t.call));
    // This point lies over the first row, while the second is selected. The signal must name the
    // selected entry, not the one under the pointer.
    f.context_request(QPoint(5, 5));
    QCOMPARE(f.heard.last(), "context " + QString::number(f.t.call->id()) + " list");
}

void TestTaskListQt::selection_from_outside_is_silent_and_top_level()
{
    ListFixture f;
    f.list.show();
    // The set is untitled, so design and call become top-level rows, while ship sits below the
    // title row of the nested set.
    EntrySet set = flat_set({f.t.design, f.t.call});
    EntrySet nested;
    nested.m_title = "Due for Work time";
    nested.m_duration = ZQDuration(-1);
    nested.m_entry.push_back(line(*f.t.ship));
    set.m_subSet.push_back(nested);
    QCOMPARE(f.show(set), int(ZQErrC_ok));
    f.click(f.row(f.t.design));
    f.heard.clear();
    // The list as shown: nothing changes and nothing is said.
    ZQIdList shown;
    shown.add_id(f.t.design->id());
    f.list.set_selection(shown);
    QCOMPARE(f.heard, QStringList());
    QCOMPARE(selected_titles(f.tree()), QStringList{"Design the hull"});

    // Another list selects its top-level rows, matched on the number alone;
    // rows below the top level keep their state.
    f.row(f.t.ship)->setSelected(true);
    f.heard.clear();
    ZQIdList other;
    other.add_id(f.t.call->id(), 3, 0);
    other.add_id(f.t.ship->id());
    f.list.set_selection(other);
    QCOMPARE(f.heard, QStringList());
    // Design is dropped and call is chosen although its id came with the extra numbers 3 and 0.
    // Launch stays only because it was selected before.
    QCOMPARE(selected_titles(f.tree()), (QStringList{"Call the surveyor", "Launch"}));
    QVERIFY(f.list.selection().equals(other));
    ZQIdList none;
    // An empty list clears the top-level rows and no others, so the nested one survives.
    f.list.set_selection(none);
    QCOMPARE(selected_titles(f.tree()), QStringList{"Launch"});
    QCOMPARE(f.heard, QStringList());
}

void TestTaskListQt::selection_comes_back_after_a_refill()
{
    ListFixture f;
    f.list.show();
    EntrySet set;
    // The title puts the entries one level down. Unlike set_selection(), which leaves such rows
    // alone, a refill has to restore their selection.
    set.m_title = "Planned for Work time";
    set.m_duration = ZQDuration(-1);
    for (ZuvorEntry* e : {f.t.design, f.t.call, f.t.ship})
        set.m_entry.push_back(line(*e));
    QCOMPARE(f.show(set), int(ZQErrC_ok));
    f.click(f.row(f.t.call));
    f.heard.clear();
    QCOMPARE(f.show(set), int(ZQErrC_ok));
    QCOMPARE(selected_titles(f.tree()), QStringList{"Call the surveyor"});
    // The current row must return as well as the selected one, since Qt keeps the two separately.
    QCOMPARE(f.tree()->currentItem(), f.row(f.t.call));
    // Refilling says nothing.
    QCOMPARE(f.heard, QStringList());
}

void TestTaskListQt::picture_of_a_plan()
{
    ListFixture f;
    EntrySet appointments;
    appointments.m_title = "Appointments";
    appointments.m_duration = ZQDuration(-1);
    appointments.m_entry.push_back(line(*f.t.review));
    EntrySet planned;
    planned.m_title = "Planned for Work time";
    // The total matches the 6 and 3 hours of the two lines by hand, because the list does not add
    // them up.
    planned.m_duration = ZQDuration(9 * 3600);
    planned.m_durColour = EntrySet::OverLimitColour;
    planned.m_entry.push_back(line(*f.t.design, 6 * 3600));
    planned.m_entry.push_back(line(*f.t.call, 3 * 3600));
    // back() is the call line just added, so only that line gets the warning colours, and it must
    // happen before the set goes into the outer one.
    planned.m_entry.back().m_statusColour = ZQColour(100, 50, 50);
    planned.m_entry.back().m_totalColour = EntrySet::OverLimitLineColour;
    EntrySet future;
    future.m_title = "Future tasks";
    future.m_duration = ZQDuration(-1);
    future.m_entry.push_back(line(*f.t.ship, 3 * 3600, false));
    EntrySet all;
    all.m_subSet = {appointments, planned, future};
    // This replaces the fixture's 700 by 400, so that the picture has its own fixed size.
    f.list.resize(640, 300);
    f.list.show();
    QCOMPARE(f.show(all), int(ZQErrC_ok));
    QVERIFY(save_screen(&f.list, "tasklist_plan"));
}

// The macro supplies main() with the application object that widgets need, which makes this source
// a test program of its own.
QTEST_MAIN(TestTaskListQt)
#include "tst_tasklistqt.moc"

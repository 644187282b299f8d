/*
 * Exercises the calorie home page: its list of things to do today, the target list, the energy
 * graph and the history chart. A test puts slots, foods, records and target figures into a fresh
 * store, shows a day in the manager, then builds the page and fills all of it or one panel. Clicks
 * and keys go to the real widgets, and the outcome is read from rows, signals and the store's list
 * of operations. The page asks for a redraw by signal and no host is there to answer, so the tests
 * refill it themselves. Where figures are set by hand they go in after the day is shown, and just
 * the panel under test is filled.
 */
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibMarkup/markup/ZQColour.h"
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"

#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;

namespace {

// Takes the given time on the test's own day and moves it by whole days, so -1 is yesterday;
// without a time it is midnight.
ZQDate day_offset(int days, int hour = 0, int minute = 0)
{
    ZQDate d = screen_test_at(hour, minute);
    d.add(days, 0, 0);
    return d;
}
// A slot confirmed up to end_of_day_before(1) has yesterday behind it and is next due today; with
// 2 it is next due yesterday.
ZQDate end_of_day_before(int days)
{
    return date_end_of_day(day_offset(-days));
}

// The today list's texts of column 3, top-level rows only.
QStringList top_texts(ZQTreeWidgetQt* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(3);
    return out;
}
// Finds the first row, nested ones included, whose column 3 is exactly the text, or null. Rows of
// records carry two leading spaces, so "  Toast" must be asked for with them.
QTreeWidgetItem* row_of(ZQTreeWidgetQt* list, const QString& text)
{
    for (QTreeWidgetItem* row : list->all_items())
        if (row->text(3) == text)
            return row;
    return nullptr;
}
// The quantity editor open in a row, or null.
ZQLineEditQt* editor_of(ZQTreeWidgetQt* list, QTreeWidgetItem* row)
{
    // Null covers a missing row, a cell without a widget and a widget of another type, so callers
    // can pass row_of() straight in.
    return row ? qobject_cast<ZQLineEditQt*>(list->itemWidget(row, 1)) : nullptr;
}
// A click in the middle of a row's cell, as the user gives it; false when the row is not there.
bool click_cell(ZQTreeWidgetQt* list, QTreeWidgetItem* row, int column)
{
    if (!row)
        return false;
    // A row out of view has no usable rectangle in the viewport, so it is scrolled in before its
    // position is read.
    list->scrollToItem(row);
    const QRect rect = list->visualItemRect(row);
    // The header gives the x and the row gives the y. A column that starts at 40 and is 20 wide is
    // clicked at 50.
    const int x = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column) / 2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, rect.center().y()));
    return true;
}
// A missing row gives an empty string, so the comparison fails instead of the test crashing.
QString tip_of(QTreeWidgetItem* row, int column)
{
    return row ? row->toolTip(column) : QString();
}
QStringList texts_starting(ZQTreeWidgetQt* list, const QString& start)
{
    // Searches nested rows too. "You need" picks out the rows of needs, and two spaces pick out
    // the rows of records or recommendations.
    QStringList out;
    for (QTreeWidgetItem* row : list->all_items())
        if (row->text(3).startsWith(start))
            out << row->text(3);
    return out;
}
QStringList scene_texts(ZQGraphQt* graph)
{
    QStringList out;
    // Lines and other shapes in the scene fail the cast and are passed over. The texts come in the
    // order of the scene's items, so callers search them and do not rely on positions.
    for (QGraphicsItem* item : graph->items())
        if (QGraphicsSimpleTextItem* t = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            out << t->text();
    return out;
}
QColor colour_of(const ZQColour& c)
{
    // Parts run from 0 to 100 and become 0 to 255: 60 gives 153 and 80 gives 204, so (100, 60, 60)
    // is #ff9999, the colour the energy label uses for over.
    return QColor(int(c.red() * 255 / 100), int(c.green() * 255 / 100), int(c.blue() * 255 / 100));
}
QString unit_text(double base, int units)
{
    return QString::fromStdString(ZQUnits::units_format_value(base, units, 4, ZQUnitText::WithUnit));
}

} // namespace

// Holds one page at a time over one store. The page keeps a raw pointer to the store, so m_page is
// declared after m_z and goes first on destruction, the order cleanup() follows too.
class TestDCalHomePageQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;
    std::unique_ptr<ZQDCalHomePageQt> m_page;

    ZQCalMgr& mgr() { return m_z.mgr(); }
    ZQDCalTarget* fat() { return m_z.target(m_z.fat); }
    ZQDCalTarget* energy() { return m_z.target(m_z.energy); }

    // The page at the width, given the zuvor and shown, not yet filled.
    ZQDCalHomePageQt* page(int width = 800, int height = 1400)
    {
        // The page made before is deleted here, so pointers to it or to its lists must not be used
        // after another call.
        m_page.reset(new ZQDCalHomePageQt());
        m_page->set_zuvor(m_z.db.get());
        m_page->resize(width, height);
        m_page->show();
        // Clicks, focus and visibility checks need a window that is really on screen; null tells
        // the caller that it did not appear in time.
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            return nullptr;
        return m_page.get();
    }
    ZQDCalHomePageQt* filled(int width = 800, int height = 1400)
    {
        ZQDCalHomePageQt* p = page(width, height);
        // Null stands for a page that was not exposed as well as for a fill that failed, so a
        // single check in the test covers both.
        return p && p->do_update_display() == ZQErrC_ok ? p : nullptr;
    }
    // A slot last confirmed at the moment; unchecked unless asked.
    ZQDMeal* slot(const std::string& name, int hour, const ZQDate& confirmed, bool check = false, int kind = -2)
    {
        ZQDMeal* m = m_z.slot(name, hour, 0, kind, check);
        // The moment of confirmation decides which day the slot is due next, so a test picks its
        // row through this value.
        if (m)
            m->set_last_update(confirmed);
        return m;
    }
    // Only the given slots count: the whole-day ones confirmed for today.
    void whole_day_slots_done()
    {
        // Both whole-day slots are confirmed to the end of today, which keeps their rows out of
        // the today list. An id without a slot is skipped.
        for (int id : {mgr().daily_meal_id(), mgr().day_meal_id()})
            if (ZQDMeal* m = mgr().find_meal(id))
                m->set_last_update(date_end_of_day(screen_test_now()));
    }
    // n eating slots from 06:00 confirmed to the end of today, with a record
    // in the one at position (from 1) today; the day page shows today.
    void eating_slots(int n, int withRecord, ZQDInput& food)
    {
        for (int i = 1; i <= n; ++i) {
            // Slot i is at 5 + i o'clock, so five slots run from 06:00 to 10:00, and the record
            // goes in at the hour of its slot.
            ZQDMeal* m = slot("Slot " + std::to_string(i), 5 + i, date_end_of_day(screen_test_now()));
            QVERIFY(m);
            if (i == withRecord)
                QVERIFY(m_z.record(food, day_offset(0, 5 + i), m->id()));
        }
    }

    // Every target's day figures without bounds, so that only the test's own count.
    void quiet_targets()
    {
        // The figures are total, minimum, maximum and expected; -1 for a bound means there is
        // none, so these targets neither need more nor go over.
        for (int i = 0; i < mgr().target_count(); ++i)
            mgr().target_at(i)->set_day_figures(0, -1, -1, 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The name the page's signals give the type.
        qRegisterMetaType<ZQDate>("ZQDate");
        QVERIFY(m_home.set_up("tst_dcalhomepageqt"));
    }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_z, m_home, m_closings));
        // Leaves the two whole-day slots alone in the store, so other slot rows come from the test
        // itself.
        QVERIFY(m_z.only_whole_day_slots());
        whole_day_slots_done();
        // Goals are on by default here; tests that want slot rows and nothing else switch them off
        // again.
        mgr().set_target_goals(true);
        mgr().set_suggest_count(3);
        QCOMPARE(mgr().show_day(screen_test_now()), int(ZQErrC_ok));
    }
    void cleanup()
    {
        // The page goes before the store it points to is taken down.
        m_page.reset();
        cal_screen_test_end(m_z);
    }

    void slot_rows_name_the_day_due_data()
    {
        QTest::addColumn<int>("confirmedDaysAgo"); // the end of that day; -1 today's start
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("row");
        // Confirmed to the end of the day before yesterday, so yesterday is the first day still
        // open and its date is named in the row.
        QTest::newRow("due yesterday") << 2 << 7 << "on";
        QTest::newRow("due today") << 1 << 7 << "today";
        // A confirmation at midnight this morning already falls in today, so nothing is due.
        QTest::newRow("confirmed today") << -1 << 7 << "";
        // The slot is open for today, but its hour of 18:00 has not come on the test clock.
        QTest::newRow("not yet time today") << 1 << 18 << "";
    }
    void slot_rows_name_the_day_due()
    {
        QFETCH(int, confirmedDaysAgo);
        QFETCH(int, hour);
        QFETCH(QString, row);
        // The slots alone: no target rows.
        mgr().set_target_goals(false);
        // -1 is handled apart because end_of_day_before(-1) would be the end of tomorrow, not the
        // start of today.
        const ZQDate confirmed = confirmedDaysAgo < 0 ? day_offset(0) : end_of_day_before(confirmedDaysAgo);
        QVERIFY(slot("Breakfast", hour, confirmed));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        QStringList expected;
        if (row == "on")
            expected << "Breakfast on " + QString::fromStdString(day_offset(-1).format("%F"));
        else if (row == "today")
            expected << "Breakfast today";
        QCOMPARE(top_texts(p->today_list()).join('|'), expected.join('|'));
        // The panel goes away with its last row instead of standing empty.
        QCOMPARE(p->findChild<QWidget*>("todayPanel")->isVisible(), !expected.isEmpty());
        if (expected.isEmpty())
            return;
        // The add button asks for a record of that slot on the day it is due.
        QSignalSpy added(p, &ZQDCalHomePageQt::meal_added);
        ZQTreeWidgetQt* list = p->today_list();
        // Column 0 holds the add button of a slot row.
        QVERIFY(click_cell(list, row_of(list, expected[0]), 0));
        QCOMPARE(added.count(), 1);
        // The row keeps its slot in the x1 of the line stored under IdRole, and the signal must
        // carry the id of that same slot.
        QCOMPARE(added.at(0).at(0).toInt(), mgr().find_meal(list->topLevelItem(0)->data(0, ZQTreeWidgetQt::IdRole).toLine().x1())->id());
        // The date sent is midnight of the day due, not the slot's hour: yesterday for an "on"
        // row, today otherwise.
        QCOMPARE(added.at(0).at(1).value<ZQDate>().to_time_t(), day_offset(row == "on" ? -1 : 0).to_time_t());
    }

    void completing_needs_a_record_when_checked_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("enabled");
        // A checked slot cannot be completed while it is empty; an unchecked one can.
        QTest::newRow("checked, nothing yet") << true << false << false;
        QTest::newRow("checked, recorded") << true << true << true;
        QTest::newRow("unchecked") << false << false << true;
    }
    void completing_needs_a_record_when_checked()
    {
        QFETCH(bool, check);
        QFETCH(bool, record);
        QFETCH(bool, enabled);
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1), check);
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}});
        QVERIFY(m && toast);
        if (record)
            QVERIFY(m_z.record(*toast, day_offset(0, 7), m->id()));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        ZQTreeWidgetQt* list = p->today_list();
        QTreeWidgetItem* row = row_of(list, "Breakfast today");
        QVERIFY(row);
        // The action stays the same when the cell is greyed; whether it may run is asked
        // separately.
        QCOMPARE(ZQDCalHomePageQt::cell_action(row, 1), ZQDCalHomePageQt::CellAction::CompleteMeal);
        QCOMPARE(ZQDCalHomePageQt::cell_enabled(row, 1), enabled);
        QCOMPARE(tip_of(row, 1), QString("Mark Breakfast as complete."));
        QCOMPARE(tip_of(row, 0), QString("Record a food that you ate for Breakfast"));
        // Greyed, it does nothing.
        QSignalSpy redraw(p, &ZQDCalHomePageQt::display_needed);
        // The newest operation before the click. If it is still the newest afterwards, the greyed
        // cell committed nothing.
        const QStringList before = m_z.operations(1);
        QVERIFY(click_cell(list, row, 1));
        QCOMPARE(redraw.count(), enabled ? 1 : 0);
        QCOMPARE(m_z.operations(1), enabled ? QStringList{"Complete Meal"} : before);
    }

    void completing_a_slot_moves_it_on()
    {
        mgr().set_target_goals(false);
        // Two days are open, yesterday and today, so the slot must be completed twice before it
        // leaves the list.
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(2));
        QVERIFY(m);
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        QSignalSpy redraw(p, &ZQDCalHomePageQt::display_needed);
        ZQTreeWidgetQt* list = p->today_list();
        const QString yesterday = "Breakfast on " + QString::fromStdString(day_offset(-1).format("%F"));
        QVERIFY(click_cell(list, row_of(list, yesterday), 1));
        QCOMPARE(redraw.count(), 1);
        QCOMPARE(m_z.operations(1), QStringList{"Complete Meal"});
        // The click commits and signals that a redraw is needed; the rows change when the list is
        // filled again, which the test does in place of a host.
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        // The first completion closes yesterday alone, so the same slot comes straight back as due
        // today.
        QCOMPARE(top_texts(list), QStringList{"Breakfast today"});
        QVERIFY(click_cell(list, row_of(list, "Breakfast today"), 1));
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        // With today closed as well nothing is left, and the panel hides.
        QCOMPARE(top_texts(list), QStringList());
        QVERIFY(!p->findChild<QWidget*>("todayPanel")->isVisible());
    }

    // Space is the current row's first action, Shift+Space its second, F2 or Return types a quantity.
    void keys_act_on_the_current_row()
    {
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}});
        QVERIFY(m && toast);
        // The record has a quantity of 2, so the text found in the editor below can be told from a
        // default of 1.
        QVERIFY(m_z.record(*toast, day_offset(0, 7), m->id(), 2));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        ZQTreeWidgetQt* list = p->today_list();
        // The keys act on the current row of the list, so the list takes the focus and a row is
        // made current before each key.
        list->setFocus();
        list->setCurrentItem(row_of(list, "Breakfast today"));
        QSignalSpy added(p, &ZQDCalHomePageQt::meal_added);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).toInt(), m->id());
        QTreeWidgetItem* record = row_of(list, "  Toast");
        QVERIFY(record);
        list->setCurrentItem(record);
        QTest::keyClick(list, Qt::Key_F2);
        // The editor does not exist until a quantity is to be typed; F2 puts it into column 1 of
        // the record's row.
        QVERIFY(editor_of(list, record));
        QCOMPARE(editor_of(list, record)->text(), QString("2"));
        // Opening the editor moved the input there, so the list takes it back before the next key.
        list->setFocus();
        list->setCurrentItem(row_of(list, "Breakfast today"));
        QTest::keyClick(list, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(m_z.operations(1), QStringList{"Complete Meal"});
    }

    void plans_show_a_convert_column()
    {
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}});
        QVERIFY(m && toast);
        ZQDRecord* r = m_z.record(*toast, day_offset(0, 7), m->id(), 2);
        QVERIFY(r);
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        ZQTreeWidgetQt* list = p->today_list();
        // Without a plan among the rows the convert column has nothing to offer and stays hidden.
        QVERIFY(list->isColumnHidden(2));
        QCOMPARE(row_of(list, "  Toast")->text(1), QString("2"));
        QCOMPARE(ZQDCalHomePageQt::cell_action(row_of(list, "  Toast"), 2), ZQDCalHomePageQt::CellAction::None);

        r->set_planned(true);
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        QVERIFY(!list->isColumnHidden(2));
        // Filling the list again makes the rows anew, so the row is looked up once more and the
        // earlier pointer is not reused.
        QTreeWidgetItem* toastRow = row_of(list, "  Toast");
        QCOMPARE(ZQDCalHomePageQt::cell_action(toastRow, 2), ZQDCalHomePageQt::CellAction::ConvertPlan);
        QCOMPARE(tip_of(toastRow, 2), QString("Convert to an actual record."));
        QSignalSpy redraw(p, &ZQDCalHomePageQt::display_needed);
        QVERIFY(click_cell(list, toastRow, 2));
        // The same record stops being a plan; it is not replaced by a new one, so r still serves.
        QVERIFY(!r->is_planned());
        QCOMPARE(redraw.count(), 1);
        QCOMPARE(m_z.operations(1), QStringList{"Convert Plan"});
    }

    void typing_a_quantity_updates_the_views_and_return_rebuilds()
    {
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        // Each Toast brings 10 of Fat, which makes the Fat total easy to follow while the quantity
        // is typed.
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}, {m_z.fat, 10}});
        QVERIFY(m && toast);
        ZQDRecord* r = m_z.record(*toast, day_offset(0, 7), m->id());
        QVERIFY(r);
        // Fat has to be flagged for the home page, or its row might not be listed and there would
        // be no total to watch.
        fat()->set_show_home(true);
        QCOMPARE(mgr().refresh(0), int(ZQErrC_ok));
        // The setup is committed under its own name first, so the undo at the end takes back the
        // quantity and not the setup.
        QVERIFY(m_z.commit("Fixture"));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        ZQTreeWidgetQt* list = p->today_list();
        ZQTreeWidgetQt* targets = p->target_list();
        // Looks the row up by target id at each call, because typing refreshes the target list and
        // may replace its rows.
        auto fat_total = [&] {
            QTreeWidgetItem* row = targets->find_item(ZQId(m_z.fat, -1, -1));
            return row ? row->text(1) : QString();
        };
        QCOMPARE(fat_total(), QString("10"));
        const QString energyBefore = p->energy_label()->text();

        // One editor at most: the one whose quantity cell was clicked.
        QVERIFY(list->findChildren<ZQLineEditQt*>().isEmpty());
        const QStringList before = m_z.operations(1);
        QVERIFY(click_cell(list, row_of(list, "  Toast"), 1));
        QPointer<ZQLineEditQt> editor = editor_of(list, row_of(list, "  Toast"));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("1"));
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(m_z.operations(1), before);
        // The journal length before typing; it must stay the same while digits go in and grow by
        // one at Return.
        const int journal = m_z.db->journal().count();
        // The 1 in the editor is replaced and not added to, so "3" gives 3, not 13. Fat follows at
        // 3 x 10 = 30.
        QTest::keyClicks(editor, "3");
        QCOMPARE(r->quantity(), 3.0);
        QCOMPARE(fat_total(), QString("30"));
        QVERIFY(p->energy_label()->text() != energyBefore);
        // The second digit joins the first: 35, and Fat is 35 x 10 = 350. The record and the views
        // follow each key before anything is committed.
        QTest::keyClicks(editor, "5");
        QCOMPARE(r->quantity(), 35.0);
        QCOMPARE(fat_total(), QString("350"));
        // The list stayed: the same editor, still typing, nothing committed a digit at a time.
        QCOMPARE(editor_of(list, row_of(list, "  Toast")), editor.data());
        QVERIFY(editor->hasFocus());
        QCOMPARE(m_z.db->journal().count(), journal);

        // A record is named here so that Return can be seen to clear it; -1 means none is named.
        p->set_focus_record(r->id());
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(p->focus_record(), -1);
        // The guarded pointer turns null when the editor is deleted, which may happen a little
        // later, so the test waits for it.
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(row_of(list, "  Toast")->text(1), QString("35"));
        QVERIFY(list->findChildren<ZQLineEditQt*>().isEmpty());
        // One commit for the whole number: one undo brings back the one slice.
        QCOMPARE(m_z.db->journal().count(), journal + 1);
        QCOMPARE(m_z.operations(1), QStringList{"Change Quantity"});
        const int id = r->id();
        QCOMPARE(m_z.db->undo(), int(ZQErrC_ok));
        // The record is fetched again by id, because an undo may put another object in the place
        // of r.
        QVERIFY(mgr().find_record(id));
        QCOMPARE(mgr().find_record(id)->quantity(), 1.0);
    }

    // Leaving the editor another way commits what was typed, once.
    void a_quantity_left_unfinished_is_committed_once()
    {
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}});
        QVERIFY(m && toast);
        ZQDRecord* r = m_z.record(*toast, day_offset(0, 7), m->id());
        QVERIFY(r);
        QCOMPARE(mgr().refresh(0), int(ZQErrC_ok));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        ZQTreeWidgetQt* list = p->today_list();
        QVERIFY(click_cell(list, row_of(list, "  Toast"), 1));
        QPointer<ZQLineEditQt> editor = editor_of(list, row_of(list, "  Toast"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        const int journal = m_z.db->journal().count();
        QTest::keyClicks(editor, "24");
        // Two digits are typed and still nothing is in the journal.
        QCOMPARE(m_z.db->journal().count(), journal);
        // Moving the focus to another list ends the editing just as Return does, with one commit
        // for 24 and not one for each digit.
        p->target_list()->setFocus();
        QTRY_COMPARE(m_z.db->journal().count(), journal + 1);
        QCOMPARE(m_z.operations(1), QStringList{"Change Quantity"});
        QCOMPARE(r->quantity(), 24.0);
    }

    void the_record_named_takes_the_focus()
    {
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}});
        ZQDInput* egg = m_z.input(true, "Egg", {{m_z.energy, 200}});
        QVERIFY(m && toast && egg);
        ZQDRecord* first = m_z.record(*toast, day_offset(0, 7), m->id());
        // Five minutes after the first record, in the same slot, so the record named is not simply
        // the first one.
        ZQDRecord* r = m_z.record(*egg, day_offset(0, 7, 5), m->id());
        QVERIFY(first && r);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        // Keyboard focus goes to widgets of the active window, so the page is activated before the
        // fill that is to set the focus.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        // Naming the record before the fill makes the fill open its quantity editor and focus it;
        // the other record gets no editor.
        p->set_focus_record(r->id());
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        ZQTreeWidgetQt* list = p->today_list();
        QVERIFY(editor_of(list, row_of(list, "  Egg")));
        QTRY_VERIFY(editor_of(list, row_of(list, "  Egg"))->hasFocus());
        QVERIFY(!editor_of(list, row_of(list, "  Toast")));

        QSignalSpy selected(p, &ZQDCalHomePageQt::select_record);
        QTreeWidgetItem* toastRow = row_of(list, "  Toast");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(toastRow).center());
        // More than one signal is accepted for the click, and the last one must name the clicked
        // record.
        QVERIFY(selected.count() >= 1);
        QCOMPARE(selected.last().at(0).toInt(), first->id());
        // Selecting another row drops the name, so a later fill does not pull the focus back to
        // Egg.
        QCOMPARE(p->focus_record(), -1);
    }

    void targets_that_need_more_data()
    {
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("recordAt"); // the slot (of five) with today's record
        QTest::addColumn<bool>("shown");
        // The total is 1500 and the minimum 2000 in these rows. At 2 of 5 slots an expected 1900
        // falls short, so the need is shown.
        QTest::newRow("short of the minimum by the day's pace") << 1900.0 << 2 << true;
        // An expected 2100 would reach the minimum, so at 2 of 5 slots nothing is asked for yet.
        QTest::newRow("on course early in the day") << 2100.0 << 2 << false;
        // The same 2100 at 3 of 5 slots no longer helps: the total of 1500 is compared, and it is
        // 500 short.
        QTest::newRow("late in the day the total counts") << 2100.0 << 3 << true;
    }
    void targets_that_need_more()
    {
        QFETCH(double, expected);
        QFETCH(int, recordAt);
        QFETCH(bool, shown);
        ZQDInput* bread = m_z.input(true, "Bread", {{m_z.energy, 300}});
        QVERIFY(bread);
        eating_slots(5, recordAt, *bread);
        // The day is shown again because the slots and the record were added after init() showed
        // it.
        QCOMPARE(mgr().show_day(screen_test_now()), int(ZQErrC_ok));
        // Progress is the share of slots reached by a record: 2 of 5 is 0.4 and 3 of 5 is 0.6, on
        // either side of the change from pace to total.
        QCOMPARE(mgr().meal_progress(screen_test_now(), *fat()), recordAt / 5.0);
        quiet_targets();
        fat()->set_day_figures(1500, 2000, -1, expected);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        // Just the today list is filled, so its rows come from the figures set by hand above.
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        // The need is counted from the total and not from the pace: 2000 - 1500 = 500, also in the
        // row where 1900 was expected.
        const QString row = "You need " + unit_text(500, fat()->units()) + " more Fat today.";
        QCOMPARE(texts_starting(p->today_list(), "You need").join('|'), shown ? row : QString());
        if (!shown)
            return;
        ZQTreeWidgetQt* list = p->today_list();
        QCOMPARE(tip_of(row_of(list, row), 0), QString("Dismiss the target for today."));
        QCOMPARE(tip_of(row_of(list, row), 1), QString("Go to suggestions for this target."));
        QSignalSpy food(p, &ZQDCalHomePageQt::go_food);
        QSignalSpy exercise(p, &ZQDCalHomePageQt::go_exercise);
        QVERIFY(click_cell(list, row_of(list, row), 1));
        // Fat is gained by eating, so its suggestions lead to the foods.
        QCOMPARE(food.count(), 1);
        QCOMPARE(exercise.count(), 0);
    }

    void energy_over_its_maximum_raises_exercise_energy()
    {
        QCOMPARE(mgr().show_day(screen_test_now()), int(ZQErrC_ok));
        quiet_targets();
        // The total of 2300 is 300 over the maximum of 2000. That excess is asked for as Exercise
        // Energy, which has no minimum of its own here.
        energy()->set_day_figures(2300, -1, 2000, 2300);
        m_z.target(m_z.exerciseEnergy)->set_day_figures(100, -1, -1, 100);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        const QString row = "You need " + unit_text(300, 0) + " more Exercise Energy today.";
        QCOMPARE(texts_starting(p->today_list(), "You need"), QStringList{row});
        // Its suggestions are exercises.
        QSignalSpy exercise(p, &ZQDCalHomePageQt::go_exercise);
        ZQTreeWidgetQt* list = p->today_list();
        QVERIFY(click_cell(list, row_of(list, row), 1));
        QCOMPARE(exercise.count(), 1);
    }

    void recommendations_count_servings_data()
    {
        QTest::addColumn<double>("perServing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("quantity");
        // The target is 2000 - 1600 = 400 short. Two servings of 150 give 300, three give 450, so
        // three are recommended.
        QTest::newRow("three servings") << 150.0 << "  3x Nuts would give you %1" << 3;
        // One serving of 500 covers the 400, and the row then leaves out the "1x".
        QTest::newRow("one serving is enough") << 500.0 << "  Nuts would give you %1" << 1;
    }
    void recommendations_count_servings()
    {
        QFETCH(double, perServing);
        QFETCH(QString, text);
        QFETCH(int, quantity);
        ZQDInput* nuts = m_z.input(true, "Nuts", {{m_z.fat, perServing}});
        QVERIFY(nuts);
        QCOMPARE(mgr().show_day(screen_test_now()), int(ZQErrC_ok));
        quiet_targets();
        fat()->set_day_figures(1600, 2000, -1, 1600);
        // Rated as one that helps towards the minimum.
        nuts->target_entry(m_z.fat)->rate(2000, 1, -1, 1e9, 1600);
        QVERIFY(nuts->target_rating(m_z.fat) > 0);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        ZQTreeWidgetQt* list = p->today_list();
        // The row names what the servings give together, 3 x 150 = 450, not the shortfall of 400.
        const QString row = text.arg(unit_text(quantity * perServing, fat()->units()));
        // No records are in the store, so a row with two leading spaces can be nothing but a
        // recommendation.
        QCOMPARE(texts_starting(list, "  "), QStringList{row});
        QCOMPARE(ZQDCalHomePageQt::cell_action(row_of(list, row), 1), ZQDCalHomePageQt::CellAction::TakeSuggestion);
        QCOMPARE(tip_of(row_of(list, row), 1), QString("Convert this recommendation to a plan or record."));
        QSignalSpy added(p, &ZQDCalHomePageQt::input_added);
        QVERIFY(click_cell(list, row_of(list, row), 1));
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).toInt(), nuts->id());
        // The signal carries the servings as well as the food, so taking the suggestion asks for 3
        // of it and not 1.
        QCOMPARE(added.at(0).at(1).toDouble(), double(quantity));
    }

    void dismissed_targets_hide_until_the_day_ends()
    {
        QCOMPARE(mgr().show_day(screen_test_now()), int(ZQErrC_ok));
        quiet_targets();
        fat()->set_day_figures(1500, 2000, -1, 1500);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        ZQTreeWidgetQt* list = p->today_list();
        const QStringList rows = texts_starting(list, "You need");
        QCOMPARE(rows.size(), 1);
        QSignalSpy redraw(p, &ZQDCalHomePageQt::display_needed);
        QVERIFY(click_cell(list, row_of(list, rows[0]), 0));
        QCOMPARE(redraw.count(), 1);
        // The dismissal is stored as a moment, the end of today, and the need stays hidden up to
        // and including it.
        QCOMPARE(fat()->dismiss(), date_end_of_day(screen_test_now()));
        QCOMPARE(m_z.operations(1), QStringList{"Dismiss Target"});
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        QCOMPARE(texts_starting(list, "You need"), QStringList());

        // At exactly that moment the row must still be hidden, which fixes the edge of the
        // comparison.
        m_home.clock->set(date_end_of_day(screen_test_now()));
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        QCOMPARE(texts_starting(list, "You need"), QStringList());
        // The next day shown, short again.
        m_home.clock->set(date_end_of_day(screen_test_now()).to_time_t() + 1);
        // One second on it is a new day. The manager must show that day, and the figures are set
        // again for it, before the need can return.
        QCOMPARE(mgr().show_day(date_now()), int(ZQErrC_ok));
        quiet_targets();
        fat()->set_day_figures(1500, 2000, -1, 1500);
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        QCOMPARE(texts_starting(list, "You need").size(), 1);
    }

    void no_needs_without_goals_or_on_a_past_day_data()
    {
        QTest::addColumn<bool>("goals");
        QTest::addColumn<int>("day");
        QTest::newRow("goals off") << false << 0;
        // Yesterday is as short of its minimum as today would be, but there is nothing left to do
        // about it.
        QTest::newRow("a past day") << true << -1;
    }
    void no_needs_without_goals_or_on_a_past_day()
    {
        QFETCH(bool, goals);
        QFETCH(int, day);
        mgr().set_target_goals(goals);
        QCOMPARE(mgr().show_day(day_offset(day, 12)), int(ZQErrC_ok));
        quiet_targets();
        // A total of 1500 against a minimum of 2000, which gives a "You need" row in the tests
        // above where goals are on and today is shown.
        fat()->set_day_figures(1500, 2000, -1, 1500);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        QCOMPARE(p->fill_today(), int(ZQErrC_ok));
        QCOMPARE(texts_starting(p->today_list(), "You need"), QStringList());
    }

    void target_status_data()
    {
        QTest::addColumn<QVector<double>>("figures"); // total, minimum, maximum, expected
        QTest::addColumn<bool>("showHome");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("status"); // "-" no row
        QTest::addColumn<QColor>("colour");
        // The total itself is above the maximum, which gives the word OVER and no number.
        QTest::newRow("over") << QVector<double>{2100, -1, 2000, 2100} << false << 0 << "OVER"
                              << colour_of(ZQColour(100, 60, 60));
        // The total is still 100 below the maximum, but the expected 2050 would pass it, so the
        // row is tinted as a warning while the text counts what is left.
        QTest::newRow("heading over") << QVector<double>{1900, -1, 2000, 2050} << false << 0 << "< 100"
                                      << colour_of(ZQColour(100, 80, 80));
        // The text turns to the minimum: 1500 - 1200 = 300 still to go.
        QTest::newRow("under") << QVector<double>{1200, 1500, -1, 1200} << false << 0 << "> 300"
                               << colour_of(ZQColour(80, 80, 100));
        // Inside both bounds the text counts towards the maximum, 2000 - 1800 = 200, and nothing
        // is said of the minimum.
        QTest::newRow("within, shown") << QVector<double>{1800, 1500, 2000, 1900} << true << 0 << "< 200"
                                       << colour_of(ZQColour(80, 100, 80));
        // The same figures without the home flag give no row: a target within its bounds is listed
        // on request, the ones above are listed unasked.
        QTest::newRow("within, not shown") << QVector<double>{1800, 1500, 2000, 1900} << false << 0 << "-" << QColor();
        QTest::newRow("no bounds, shown")
            << QVector<double>{0, -1, -1, 0} << true << 0 << "" << colour_of(ZQColour(80, 100, 80));
        // Just -1 means no maximum. Another negative value is a real one that is already passed,
        // and OVER wins although the total is also below the minimum.
        QTest::newRow("maximum used up") << QVector<double>{100, 1500, -999, 100} << false << 0 << "OVER"
                                         << colour_of(ZQColour(100, 60, 60));
        // The same figures as "heading over", but a past day can gain nothing more, so the
        // expected 2050 is ignored and the row keeps the colour of one within its bounds.
        QTest::newRow("past day: expected is the total")
            << QVector<double>{1900, -1, 2000, 2050} << true << -1 << "< 100" << colour_of(ZQColour(80, 100, 80));
    }
    void target_status()
    {
        QFETCH(QVector<double>, figures);
        QFETCH(bool, showHome);
        QFETCH(int, day);
        QFETCH(QString, status);
        QFETCH(QColor, colour);
        QCOMPARE(mgr().show_day(day_offset(day, 12)), int(ZQErrC_ok));
        fat()->set_show_home(showHome);
        fat()->set_day_figures(figures[0], figures[1], figures[2], figures[3]);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        // Fills the target list alone, so it reads the figures set by hand above.
        QCOMPARE(p->fill_targets(), int(ZQErrC_ok));
        ZQTreeWidgetQt* list = p->target_list();
        QCOMPARE(list->headerItem()->text(0), QString("Target"));
        QCOMPARE(list->headerItem()->text(4), QString("Remaining"));
        QTreeWidgetItem* row = list->find_item(ZQId(m_z.fat, -1, -1));
        if (status == "-") {
            QVERIFY(!row);
            return;
        }
        QVERIFY(row);
        QCOMPARE(row->text(0), QString("Fat"));
        QCOMPARE(row->text(4), status);
        // The colour covers the whole row, all five columns, and not just the status cell.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(row->background(c).color(), colour);
    }

    void weekly_figures()
    {
        // The day is well within its maximum and the week is over its own, so OVER can come from
        // the weekly figures alone.
        fat()->set_day_figures(100, -1, 2000, 100);
        fat()->set_week_figures(15000, -1, 14000, 15000);
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        QSignalSpy redraw(p, &ZQDCalHomePageQt::display_needed);
        p->set_weekly(true);
        // Switching to the week asks for a redraw; the list shows it once it is filled again.
        QCOMPARE(redraw.count(), 1);
        QCOMPARE(p->fill_targets(), int(ZQErrC_ok));
        ZQTreeWidgetQt* list = p->target_list();
        QCOMPARE(list->headerItem()->text(0), QString("Target (Weekly)"));
        QTreeWidgetItem* row = list->find_item(ZQId(m_z.fat, -1, -1));
        QVERIFY(row);
        QCOMPARE(row->text(1),
                 QString::fromStdString(ZQUnits::units_format_value(15000, fat()->units(), 4, ZQFlags<ZQUnitText>())));
        QCOMPARE(row->text(4), QString("OVER"));
    }

    void energy_graph_points()
    {
        ZQDMeal* m = slot("Breakfast", 8, end_of_day_before(1));
        ZQDMeal* tea = slot("Tea", 15, end_of_day_before(1));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}});
        ZQDInput* egg = m_z.input(true, "Egg", {{m_z.energy, 200}});
        ZQDInput* cake = m_z.input(true, "Cake", {{m_z.energy, 900}});
        ZQDInput* whole = m_z.input(true, "Whole Day", {{m_z.energy, 700}});
        QVERIFY(m && toast && egg && cake && whole);
        QVERIFY(m_z.record(*toast, day_offset(0, 8), m->id()));
        QVERIFY(m_z.record(*egg, day_offset(0, 8), m->id()));
        QVERIFY(tea);
        ZQDRecord* later = m_z.record(*cake, day_offset(0, 15), tea->id());
        QVERIFY(later);
        later->set_planned(true);
        // The record of the whole-day slot has no real time of eating, so it must not turn up as a
        // point of the graph.
        QVERIFY(m_z.record(*whole, day_offset(0, 23), mgr().daily_meal_id()));
        QCOMPARE(mgr().refresh(0), int(ZQErrC_ok));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        const QStringList texts = scene_texts(p->energy_graph());
        QStringList toastLabels, cakeLabels;
        for (const QString& t : texts) {
            // Checked for every text of the graph, so the whole-day record may not appear in a
            // shared label either.
            QVERIFY2(!t.contains("Whole Day"), qPrintable(t));
            if (t.contains("Toast"))
                toastLabels << t;
            if (t.contains("Cake"))
                cakeLabels << t;
        }
        QCOMPARE(toastLabels.size(), 1);
        // One point of both records of 08:00, a label line each.
        QStringList lines = toastLabels[0].split('\n');
        // Toast and Egg share 08:00 and so share one label of two lines, whose order does not
        // matter to this test.
        QCOMPARE(lines.size(), 2);
        std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.endsWith("Egg"); });
        QVERIFY2(lines[0].endsWith(": Egg") && lines[1].endsWith(": Toast"), qPrintable(toastLabels[0]));
        QCOMPARE(cakeLabels.size(), 1);
        // The trailing [] marks the record as planned.
        QVERIFY(cakeLabels[0].endsWith(": Cake []"));
        QVERIFY(p->findChild<QWidget*>("energyPanel")->isVisible());
        QVERIFY(zq_save_screen(p, screen_name("calhome_energy")));
    }

    void energy_status_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("eaten");
        QTest::addColumn<QString>("tail"); // after "Total: " and the total
        QTest::addColumn<QString>("colour");
        // Against bounds of 1500 and 2500, eating 1000 is 500 under and eating 3000 is 500 over,
        // so one amount serves for every %1.
        QTest::newRow("past day under") << -1 << 1500.0 << 2500.0 << 1000.0 << ": Under by %1"
                                        << "#9999ff";
        QTest::newRow("past day in range") << -1 << 1500.0 << 2500.0 << 2000.0 << ": Well done!"
                                           << "#ccffcc";
        QTest::newRow("past day over") << -1 << 1500.0 << 2500.0 << 3000.0 << ": Over by %1"
                                       << "#ff9999";
        // Without a maximum 3000 cannot be over, so it passes as well done.
        QTest::newRow("past day, no maximum") << -1 << 1500.0 << -1.0 << 3000.0 << ": Well done!"
                                              << "#ccffcc";
        QTest::newRow("today, no maximum") << 0 << 500.0 << -1.0 << 3000.0 << ": Well done!"
                                           << "#ccffcc";
        QTest::newRow("today over") << 0 << 500.0 << 2500.0 << 3000.0 << ": Over by %1"
                                    << "#ff9999";
    }
    void energy_status()
    {
        QFETCH(int, day);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, eaten);
        QFETCH(QString, tail);
        QFETCH(QString, colour);
        ZQDCalTarget* e = energy();
        // Calculated is switched off so that the bounds given here are the ones that count.
        e->set_calculated(false);
        e->set_minimum(minimum);
        e->set_maximum(maximum);
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        ZQDInput* meal = m_z.input(true, "Big Meal", {{m_z.energy, eaten}});
        QVERIFY(m && meal);
        QVERIFY(m_z.record(*meal, day_offset(day, 7), m->id()));
        // Shown after the record is in, and on the record's own day, so that its energy is part of
        // the day's total.
        QCOMPARE(mgr().show_day(day_offset(day, 12)), int(ZQErrC_ok));
        ZQDCalHomePageQt* p = page();
        QVERIFY(p);
        QCOMPARE(p->fill_energy(), int(ZQErrC_ok));
        const QString total =
            QString::fromStdString(ZQUnits::units_format_value(eaten, e->units(), 4, ZQFlags<ZQUnitText>()));
        // Every shortfall and excess of the rows is 500 (base units).
        const QString by =
            QString::fromStdString(ZQUnits::units_format_value(500, e->units(), 4, ZQFlags<ZQUnitText>()));
        // The amount is put in just where the tail has a %1, since arg() on a text without a
        // marker has nothing to replace and warns.
        QCOMPARE(p->energy_label()->text(), "Total: " + total + (tail.contains("%1") ? tail.arg(by) : tail));
        QCOMPARE(p->energy_label()->styleSheet().toLower(), "background: " + colour + ";");
    }

    void without_an_energy_target_the_energy_panel_hides()
    {
        // Without the target there is nothing to measure energy against, so that panel hides while
        // the target panel stays.
        QCOMPARE(m_z.db->delete_object(m_z.energy, "Setup"), int(ZQErrC_ok));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        QVERIFY(!p->findChild<QWidget*>("energyPanel")->isVisible());
        QVERIFY(p->findChild<QWidget*>("targetPanel")->isVisible());
    }

    void chart_falls_back_to_the_first_target()
    {
        ZQDMeal* m = slot("Breakfast", 7, end_of_day_before(1));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 300}, {m_z.fat, 10}});
        QVERIFY(m && toast);
        // Records on four days, today and the three before it, give the chart a line to draw.
        for (int d = -3; d <= 0; ++d)
            QVERIFY(m_z.record(*toast, day_offset(d, 7), m->id()));
        ZQDCalHomePageQt* p = filled();
        QVERIFY(p);
        // Drawn: the chart's legend names the first target in display order.
        QVERIFY(scene_texts(p->chart_graph()).join('|').contains("Energy"));
        // No target was flagged for the chart before this, hence the fallback to Energy; one
        // flagged target is enough to take its place.
        fat()->set_show_graph(true);
        QCOMPARE(p->fill_chart(), int(ZQErrC_ok));
        QVERIFY(scene_texts(p->chart_graph()).join('|').contains("Fat"));
    }

    void panels_by_width_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QStringList>("cells"); // row,column of each visible panel in order
        // Up to 800 wide the panels stand in one column.
        QTest::newRow("800") << 800 << true << QStringList{"0,0", "1,0", "2,0", "3,0"};
        // One pixel more gives two columns, filled row by row.
        QTest::newRow("801") << 801 << true << QStringList{"0,0", "0,1", "1,0", "1,1"};
        // From 1501 there are three columns, and the fourth panel starts the second row.
        QTest::newRow("1501") << 1501 << true << QStringList{"0,0", "0,1", "0,2", "1,0"};
        // The hidden today panel leaves no gap: the other three move up and fill the first row.
        QTest::newRow("1501 nothing due") << 1501 << false << QStringList{"0,0", "0,1", "0,2"};
    }
    void panels_by_width()
    {
        QFETCH(int, width);
        QFETCH(bool, today);
        QFETCH(QStringList, cells);
        // Rows of needs would keep the today panel in view even when no slot is due.
        mgr().set_target_goals(false);
        if (today)
            QVERIFY(slot("Breakfast", 7, end_of_day_before(1)));
        ZQDCalHomePageQt* p = filled(width);
        QVERIFY(p);
        QGridLayout* grid = p->findChild<QGridLayout*>("panelGrid");
        QStringList at;
        for (const char* name : {"todayPanel", "energyPanel", "targetPanel", "chartPanel"}) {
            QWidget* panel = p->findChild<QWidget*>(name);
            const int index = grid->indexOf(panel);
            // A hidden panel is taken out of the grid as well, and indexOf() then gives -1.
            QCOMPARE(index >= 0, panel->isVisible());
            if (index < 0)
                continue;
            int row, column, rows, columns;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            at << QString("%1,%2").arg(row).arg(column);
        }
        QCOMPARE(at, cells);
    }

    void pictures()
    {
        // Breakfast is checked and due today, Lunch is due since yesterday, so the pictures show
        // both kinds of slot row.
        ZQDMeal* breakfast = slot("Breakfast", 7, end_of_day_before(1), true);
        ZQDMeal* lunch = slot("Lunch", 9, end_of_day_before(2));
        ZQDInput* toast = m_z.input(true, "Toast", {{m_z.energy, 600}, {m_z.fat, 8}});
        ZQDInput* nuts = m_z.input(true, "Nuts", {{m_z.fat, 15}});
        QVERIFY(breakfast && lunch && toast && nuts);
        // The quantities run 1, 2, 3, 1, 2, 3, 1 over the seven days, which gives the chart a line
        // that moves.
        for (int d = -6; d <= 0; ++d)
            QVERIFY(m_z.record(*toast, day_offset(d, 7), breakfast->id(), 1 + (d + 6) % 3));
        ZQDRecord* plan = m_z.record(*toast, day_offset(0, 9), lunch->id());
        QVERIFY(plan);
        plan->set_planned(true);
        ZQDCalTarget* f = fat();
        f->set_calculated(false);
        // Toast brings 8 of Fat, so today stays far below 60 and the "You need" row checked below
        // appears.
        f->set_minimum(60);
        f->set_maximum(90);
        f->set_show_home(true);
        f->set_show_graph(true);
        QCOMPARE(mgr().refresh(0), int(ZQErrC_ok));
        // Rated after the refresh and against the new minimum of 60, so that Nuts can be
        // recommended.
        nuts->target_entry(m_z.fat)->rate(60, 1, -1, 1e9, 0);
        for (int width : {800, 1600}) {
            // The narrow page stacks its four panels and needs the height; the wide one has three
            // columns. The page of the first width is deleted when the second is made.
            ZQDCalHomePageQt* p = filled(width, width == 800 ? 1700 : 900);
            QVERIFY(p);
            QVERIFY(!texts_starting(p->today_list(), "You need").isEmpty());
            QVERIFY(zq_save_screen(p, screen_name(QString("calhome_%1").arg(width))));
        }
    }
};

QTEST_MAIN(TestDCalHomePageQt)
#include "tst_dcalhomepageqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"

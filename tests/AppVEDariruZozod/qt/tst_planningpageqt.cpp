/*
 * Drives a planning page through its buttons and slots and checks what reaches the settings, the
 * calendar and the selected tasks. A fixture owns the database, user data, calendar and page, and
 * the tests call setup() before they press a button. In single-day mode the step buttons move the
 * calendar; in period mode they move the plan date in the settings. The marks write the range
 * shown into the selected tasks. A press is announced by the refresh signal, which a spy counts,
 * and a test calls update() where it needs the page brought up to date.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/TaskListQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "AppVEDariruZozod/qt/ZQDPlanningPageQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The buttons of a bar by tool tip, left to right.
QStringList bar_tips(const ZQButtonBoxQt* bar)
{
    QStringList tips;
    QHBoxLayout* layout = bar->inner_layout();
    for (int i = 0; i < layout->count(); ++i) {
        // A layout item without a widget, such as a stretch, gives null here; qobject_cast passes
        // the null on, so the item is left out of the list.
        QWidget* w = layout->itemAt(i)->widget();
        if (ZQButtonQt* b = qobject_cast<ZQButtonQt*>(w))
            tips << (b->toolTip().isEmpty() ? b->text() : b->toolTip());
        else if (qobject_cast<ZQButtonBoxQt*>(w))
            tips << "[bar]";
    }
    return tips;
}

// The tab over a zuvor as the main window sets it up, for the user Ann;
// the clock stands at Wednesday 10 June 2026, 12:00.
template <class Db>
struct PageFixture
{
    // The arguments go to the database alone. display is built from zuvor(), which reads t, so t
    // has to be declared ahead of it: members are initialised in the order of their declaration.
    template <class... Args>
    explicit PageFixture(Args&&... args) : t(std::forward<Args>(args)...), data(0), display(&zuvor())
    {
        page.resize(900, 500);
        refresh.reset(new QSignalSpy(&page, &ZQDPlanningPageQt::refresh));
    }
    Zuvor& zuvor() { return t.zuvor; }
    ZuvorSettings& settings() { return zuvor().get_settings(); }
    int setup() { return page.setup(&zuvor(), &calendar); }
    [[nodiscard]] int update() { return page.update_page(zuvor(), display, data); }
    ZQButtonQt* button(const QString& tip) const
    {
        // findChildren searches the whole tree below the page, so buttons in nested bars are found
        // too. The tip must match exactly, down to the full stop in "Go to a specific date.";
        // without a match the result is null.
        for (ZQButtonQt* b : page.findChildren<ZQButtonQt*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }
    void press(const QString& tip)
    {
        // A failed QVERIFY2 leaves press() and not the calling test, which goes on with the
        // failure recorded. The click arrives as a mouse event, so the wiring from button to slot
        // is tested as well.
        ZQButtonQt* b = button(tip);
        QVERIFY2(b, qPrintable(tip));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void period_mode(const ZQDate& planDate)
    {
        // The date is in the settings before the press, and update() comes last, so the page then
        // shows the range that starts there: 8 June gives 8 to 14 June. The spy counts this press
        // too, so tests that count signals afterwards clear it first.
        settings().set_plan_date(planDate);
        press("Set the range to the planning period");
        QVERIFY(page.multi_day());
        QCOMPARE(update(), int(ZQErrC_ok));
    }
    void select(const std::vector<const ZuvorEntry*>& entries)
    {
        // The selection goes to the page directly, without a click on a row. An empty vector means
        // that nothing is selected.
        ZQIdList ids;
        for (const ZuvorEntry* e : entries)
            ids.add_id(e->id());
        page.set_selection(ids);
    }

    // Destruction runs from the bottom up: the spy goes before the page it watches, and the page
    // before the calendar and the database it was set up with. A new member that the page uses
    // belongs above page.
    Db t;
    ZuvorQtData data;
    ZuvorDisplay display;
    ZQCalendarMgrQt calendar;
    ZQDPlanningPageQt page;
    std::unique_ptr<QSignalSpy> refresh;
};

using PlanningFixture = PageFixture<ScreenTestZuvor>;

// Ann's work is of the time type "Work", which the plan groups by; "Fit
// the mast" is due on Friday 12 June.
struct Fixture : PlanningFixture
{
    Fixture()
    {
        // PageFixture starts the data with 0, so the user has to be set before the first update()
        // for the plan to be Ann's.
        data.set_user(t.ann->id());
        work = t.time_type("Work");
        mast = t.task("Fit the mast", t.ann, nullptr, 4);
        mast->get_due().set_due(day2026(6, 12, 17));
        // The calculated time type is written directly, without a recalculation, so that the
        // grouping has a value to go by.
        for (ZuvorEntry* e : {t.design, t.ship, mast})
            e->time_type_pair().calc = work->id();
    }
    TimeType* work = nullptr;
    ZuvorEntry* mast = nullptr;
};

ZQDate last_second(int month, int day)
{
    // A range ends on the last second that belongs to it and not on the next midnight: for 7 June
    // this gives 23:59:59.
    return day2026(month, day, 23, 59) + ZQDuration(59);
}

// A zuvor with a data file: Ann and one task of hers, committed.
struct FileZuvor : PlannerTestZuvor
{
    FileZuvor()
    {
        QVERIFY(open_file());
        ann = resource("Ann", "", "", "People");
        task = entry_of_kind("Paint the hull", ZQKindTask);
        task->set_person(ann->id());
        task->get_due().set_due(day2026(6, 19, 17));
        // Committed as a step of its own, so that a later undo takes back the mark and not the
        // creation of Ann and her task. The due date of 19 June 17:00 is what that undo must
        // restore.
        QCOMPARE(zuvor.write_session("Before"), int(ZQErrC_ok));
    }
    Resource* ann = nullptr;
    ZuvorEntry* task = nullptr;
};

} // namespace

// The tests that use a page each build their own fixture, so no date, mode or selection passes
// from one to the next. A test with a _data slot runs once for each row of its table.
class TestPlanningPageQt : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the others, and a failure here keeps them from running.
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_planningpageqt")); }

    void form_and_bars();
    void period_steps_forward_and_back();
    void show_date_keeps_the_grid_data();
    void show_date_keeps_the_grid();
    void update_shows_the_day_or_the_period();
    void picked_date_starts_the_period();
    void go_to_date_opens_the_picker_on_the_day();
    void nothing_moves_before_setup();
    void marks_set_the_selected_tasks_data();
    void marks_set_the_selected_tasks();
    void marks_leave_other_kinds_alone();
    void list_selection_is_what_marks_act_on();
    void ordered_range_data();
    void ordered_range();
    void marks_and_moves_are_steps_of_their_own();
    void pictures_of_day_and_period();
};

void TestPlanningPageQt::form_and_bars()
{
    Fixture f;
    QCOMPARE(f.page.objectName(), QString("ZQDPlanningPageQt"));
    QCOMPARE(f.page.date_bar()->objectName(), QString("dateButtonBox"));
    QCOMPARE(f.page.plan_bar()->objectName(), QString("planButtonBox"));
    QCOMPARE(f.page.task_list()->objectName(), QString("todayTaskList"));
    QCOMPARE(f.page.findChild<QFrame*>("statusArea")->minimumHeight(), 40);
    // A new page is in single-day mode; the tests that press no range button rely on this.
    QVERIFY(!f.page.multi_day());
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    QCOMPARE(f.page.task_list()->title(), std::string("Zuvor"));
    QCOMPARE(bar_tips(f.page.plan_bar()),
             (QStringList{"Set the start to this period", "Set the start and due to this period",
                          "Set the due date to this period", "Clear the start and end date",
                          "Move this to the previous period", "Move this to the next period"}));
    QCOMPARE(bar_tips(f.page.date_bar()),
             (QStringList{"Go to the previous period", "Go to the current period", "Go to the next period",
                          "Go to a specific date.", "Set the range to a single day",
                          "Set the range to the planning period", "[bar]"}));
    QCOMPARE(f.page.day_button()->text(), QString("1 D"));
    QVERIFY(f.page.day_button()->isCheckable() && f.page.period_button()->isCheckable());
    QVERIFY(f.page.plan_bar()->hides_empty() && f.page.plan_bar()->shows_full());
    QVERIFY(f.page.date_bar()->hides_empty() && f.page.date_bar()->shows_full());
    // The period button reads the plan days at every update.
    QCOMPARE(f.page.period_button()->text(), QString("N D"));
    // Until the first update() the text is "N D". The plan slot covers seven days, as from 1 to 7
    // June, and so the text becomes "7D". The checked buttons are compared after the same update.
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QCOMPARE(f.page.period_button()->text(), QString("7D"));
    QVERIFY(f.page.day_button()->isChecked());
    QVERIFY(!f.page.period_button()->isChecked());
    // Setting up again adds no second set of buttons.
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    QCOMPARE(bar_tips(f.page.plan_bar()).size(), 6);
    std::ostringstream dump;
    f.page.dump(dump, 0);
    QVERIFY(qs(dump.str()).startsWith("ZQDPlanningPageQt"));
}

void TestPlanningPageQt::period_steps_forward_and_back()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    f.settings().set_plan_date(day2026(6, 1));
    QCOMPARE(f.settings().plan_slot(), ZQDateSlot(day2026(6, 1), last_second(6, 7), false));
    f.press("Set the range to the planning period");
    // The count runs on through the test: one for this press, four after the three moves of the
    // period, nine after the five presses in single-day mode. A press that signalled twice or not
    // at all would show.
    QCOMPARE(f.refresh->count(), 1);
    f.press("Go to the next period");
    QCOMPARE(f.settings().plan_date(), day2026(6, 8));
    QCOMPARE(f.settings().plan_slot().end(), last_second(6, 14));
    f.press("Go to the previous period");
    QCOMPARE(f.settings().plan_date(), day2026(6, 1));
    // The current period holds now (Wednesday 10 June) on the Monday grid.
    f.press("Go to the current period");
    // One step of seven days from 1 June gives 8 June, and the period from 8 to 14 June holds the
    // 10th.
    QCOMPARE(f.settings().plan_date(), day2026(6, 8));
    QCOMPARE(f.refresh->count(), 4);
    // In single-day mode the buttons move the calendar, not the period.
    f.press("Set the range to a single day");
    f.press("Go to the next period");
    // The calendar began on the clock's day, 10 June, so one step gives the 11th and the two steps
    // back that follow give the 9th. The plan date, kept apart in the settings, stays at 8 June
    // throughout.
    QCOMPARE(f.calendar.get_range().start(), day2026(6, 11));
    f.press("Go to the previous period");
    f.press("Go to the previous period");
    QCOMPARE(f.calendar.get_range().start(), day2026(6, 9));
    f.press("Go to the current period");
    QCOMPARE(f.calendar.get_range().start(), day2026(6, 10));
    QCOMPARE(f.settings().plan_date(), day2026(6, 8));
    QCOMPARE(f.refresh->count(), 9);
}

void TestPlanningPageQt::show_date_keeps_the_grid_data()
{
    // date is passed to show_date() while the period starts on 1 June. planDate is the start
    // expected afterwards, a whole number of seven-day periods away.
    QTest::addColumn<ZQDate>("date");
    QTest::addColumn<ZQDate>("planDate");
    QTest::newRow("three weeks earlier") << day2026(5, 11, 12) << day2026(5, 11);
    // One second before 1 June belongs to the period from 25 to 31 May, so a part of a period must
    // count as a full step back.
    QTest::newRow("a second before the period") << day2026(5, 31, 23, 59) + ZQDuration(59) << day2026(5, 25);
    QTest::newRow("the period's first moment") << day2026(6, 1) << day2026(6, 1);
    QTest::newRow("the period's last second") << last_second(6, 7) << day2026(6, 1);
    QTest::newRow("the day after the period") << day2026(6, 8) << day2026(6, 8);
    // This constructor counts months and days from zero, unlike day2026: the date is 3 June 2027,
    // 09:00, and the expected start is Monday 31 May 2027, 52 periods after 1 June 2026.
    QTest::newRow("a year on") << ZQDate(2027, 5, 2, 9, 0, 0, 0, 0) << ZQDate(2027, 4, 30, 0, 0, 0, 0, 0);
    // 1 January 2040 lies in the period that starts on 26 December 2039, 708 periods on, so the
    // grid must hold across the end of a year.
    QTest::newRow("far ahead") << ZQDate(2040, 0, 0, 0, 0, 0, 0, 0) << ZQDate(2039, 11, 25, 0, 0, 0, 0, 0);
    QTest::newRow("far back") << ZQDate(2010, 2, 2, 8, 0, 0, 0, 0) << ZQDate(2010, 2, 0, 0, 0, 0, 0, 0);
}

void TestPlanningPageQt::show_date_keeps_the_grid()
{
    QFETCH(ZQDate, date);
    QFETCH(ZQDate, planDate);
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.settings().set_plan_date(day2026(6, 1));
    // The page is still in single-day mode, yet show_date() moves the plan date.
    f.page.show_date(date);
    QCOMPARE(f.settings().plan_date(), planDate);
    const ZQDateSlot period = f.settings().plan_slot();
    QVERIFY(period.start() <= date && date <= period.end());
    // A date that is no date moves nothing.
    f.page.show_date(ZQDate());
    QCOMPARE(f.settings().plan_date(), planDate);
}

void TestPlanningPageQt::update_shows_the_day_or_the_period()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    QCOMPARE(f.update(), int(ZQErrC_ok));
    // The calendar's day.
    QCOMPARE(f.page.range(), ZQDateSlot(day2026(6, 10), last_second(6, 10), false));
    QCOMPARE(qs(f.page.task_list()->title()), qs(day2026(6, 10).format("%a %D")));
    QCOMPARE(f.page.task_list()->tree()->headerItem()->text(0), qs(day2026(6, 10).format("%a %D")));
    QVERIFY(!f.page.task_list()->tree()->isColumnHidden(TaskListQt::DurationColumn));

    f.period_mode(day2026(6, 8));
    QCOMPARE(f.page.range(), ZQDateSlot(day2026(6, 8), last_second(6, 14), false));
    QVERIFY(f.page.period_button()->isChecked());
    QVERIFY(!f.page.day_button()->isChecked());
    // The title of a period is its first day alone, in the same format as for a single day.
    QCOMPARE(qs(f.page.task_list()->title()), qs(day2026(6, 8).format("%a %D")));
    QVERIFY(f.page.task_list()->isVisible());
    // Two top rows are expected: the time type, whose text is left unchecked after the bracket,
    // and the future tasks. "Fit the mast" is due on 12 June, inside 8 to 14 June, and so stands
    // in the due group of the first.
    QStringList tops;
    for (int i = 0; i < f.page.task_list()->tree()->topLevelItemCount(); ++i)
        tops << f.page.task_list()->tree()->topLevelItem(i)->text(0);
    QVERIFY2(tops.size() == 2 && tops.at(0).startsWith("Work time (") && tops.at(1) == "Future tasks",
             qPrintable(tops.join("|")));
    QTreeWidgetItem* due = f.page.task_list()->tree()->topLevelItem(0)->child(0);
    QCOMPARE(due->text(0), QString("Due for Work time"));
    QCOMPARE(due->child(0)->text(0), QString("Fit the mast"));
    QCOMPARE(f.page.task_list()->tree()->topLevelItem(1)->child(0)->text(0), QString("Design the hull"));
}

void TestPlanningPageQt::picked_date_starts_the_period()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    f.period_mode(day2026(6, 1));
    f.refresh->clear();
    // A picked day starts the period itself, where show_date() would keep the grid: 3 June is
    // taken although it is a Wednesday. The time of 15:00 is dropped, so the slot runs from
    // midnight to 9 June 23:59:59.
    f.page.date_selected(day2026(6, 3, 15));
    QCOMPARE(f.settings().plan_slot(), ZQDateSlot(day2026(6, 3), last_second(6, 9), false));
    QCOMPARE(f.refresh->count(), 1);
    // Whole periods from that Wednesday.
    f.press("Go to the current period");
    // The grid now counts from 3 June, so one step gives 10 June, and the clock's day is the first
    // of its period.
    QCOMPARE(f.settings().plan_date(), day2026(6, 10));
    // A single day moves the calendar instead.
    f.press("Set the range to a single day");
    f.page.date_selected(day2026(6, 5, 9));
    QCOMPARE(f.calendar.get_range().start(), day2026(6, 5));
    QCOMPARE(f.settings().plan_date(), day2026(6, 10));
}

void TestPlanningPageQt::go_to_date_opens_the_picker_on_the_day()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    f.calendar.set_date(day2026(6, 5, 9));
    ZQDate offered;
    // The handler has to be registered before the press, because the picker is modal and the press
    // returns after it has closed. That is also why offered can be captured by reference.
    zq_when_modal_shown<ZQDateTimeSelectQt>([&offered](ZQDateTimeSelectQt* picker) {
        offered = picker->start_date();
        picker->reject();
    });
    f.refresh->clear();
    f.press("Go to a specific date.");
    // The calendar was given 09:00, but the picker is offered the start of that day.
    QCOMPARE(offered, day2026(6, 5));
    // Closing the picker picks nothing.
    QCOMPARE(f.refresh->count(), 0);
    QCOMPARE(f.calendar.get_range().start(), day2026(6, 5));
}

void TestPlanningPageQt::nothing_moves_before_setup()
{
    Fixture f;
    f.settings().set_plan_date(day2026(6, 1));
    // The slots are called directly, without buttons. Before setup() they leave the plan date and
    // the calendar alone, yet each still sends refresh: six calls, six signals.
    f.page.next_pressed();
    f.page.prev_pressed();
    f.page.today_pressed();
    f.page.date_selected(day2026(7, 1));
    f.page.dayN_pressed();
    f.page.set_end();
    QCOMPARE(f.refresh->count(), 6);
    QCOMPARE(f.settings().plan_date(), day2026(6, 1));
    QCOMPARE(f.calendar.get_range().start(), day2026(6, 10));
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QCOMPARE(f.page.task_list()->tree()->topLevelItemCount(), 0);
}

void TestPlanningPageQt::marks_set_the_selected_tasks_data()
{
    // period chooses the mode. The two Before columns are the dates the task has when the button
    // is pressed, the last two those it must have afterwards.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("period");
    QTest::addColumn<ZQDate>("startBefore");
    QTest::addColumn<ZQDate>("dueBefore");
    QTest::addColumn<ZQDate>("start");
    QTest::addColumn<ZQDate>("due");
    // A cleared date is the end of time.
    const ZQDate none(ZQDate::EndOfTime);
    const ZQDate june3 = day2026(6, 3, 9);
    const ZQDate june19 = day2026(6, 19, 17);
    // The day is the calendar's 5 June; the period runs from Monday 1 June.
    QTest::newRow("due to the day") << "Set the due date to this period" << false << june3 << june19 << none
                                    << day2026(6, 5, 23, 59);
    QTest::newRow("start to the day") << "Set the start to this period" << false << none << june19
                                      << day2026(6, 5) << none;
    QTest::newRow("both to the day") << "Set the start and due to this period" << false << none << none
                                     << day2026(6, 5) << day2026(6, 5, 23, 59);
    QTest::newRow("both to the period") << "Set the start and due to this period" << true << none << none
                                        << day2026(6, 1) << day2026(6, 7, 23, 59);
    QTest::newRow("cleared") << "Clear the start and end date" << true << june3 << june19 << none << none;
    // A move counts from the range shown and not from the task's own dates: with 1 to 7 June
    // shown, a due date of 19 June comes back to 14 June, the end of the next period. A date that
    // is not set stays unset.
    QTest::newRow("due only to the next period") << "Move this to the next period" << true << none << june19
                                                 << none << day2026(6, 14, 23, 59);
    QTest::newRow("both to the previous period") << "Move this to the previous period" << true << june3
                                                 << june19 << day2026(5, 25) << day2026(5, 31, 23, 59);
    QTest::newRow("nothing to move") << "Move this to the next period" << true << none << none << none << none;
    QTest::newRow("next day") << "Move this to the next period" << false << june3 << june19 << day2026(6, 6)
                              << day2026(6, 6, 23, 59);
}

void TestPlanningPageQt::marks_set_the_selected_tasks()
{
    QFETCH(QString, button);
    QFETCH(bool, period);
    QFETCH(ZQDate, startBefore);
    QFETCH(ZQDate, dueBefore);
    QFETCH(ZQDate, start);
    QFETCH(ZQDate, due);
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    f.calendar.set_date(day2026(6, 5, 9));
    if (period)
        f.period_mode(day2026(6, 1));
    else
        QCOMPARE(f.update(), int(ZQErrC_ok));
    ZuvorEntry* task = f.t.design;
    // The dates are set after the page was updated, so the button has to act on what the task
    // holds at the press and not on what the last update saw.
    task->get_due().set_start_after(startBefore);
    task->get_due().set_due(dueBefore);
    f.select({task});
    f.refresh->clear();
    f.press(button);
    QCOMPARE(f.refresh->count(), 1);
    QCOMPARE(task->get_due().get_start_after_orig(), start);
    QCOMPARE(task->get_due().get_due_orig(), due);
    // The calculated dates follow at once.
    QCOMPARE(task->get_due().get_start_after(), start);
    QCOMPARE(task->get_due().get_due(), due);
    // The other tasks keep theirs.
    QCOMPARE(f.t.call->get_due().get_due_orig(), day2026(6, 19, 17));
}

void TestPlanningPageQt::marks_leave_other_kinds_alone()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    f.calendar.set_date(day2026(6, 5, 9));
    QCOMPARE(f.update(), int(ZQErrC_ok));
    const ZQDateSlot slot = f.t.review->get_time().get_time_slot();
    const ZQDate reviewStart = f.t.review->get_due().get_start_after_orig();
    const ZQDate reviewDue = f.t.review->get_due().get_due_orig();
    ZQIdList ids;
    // The call stands last, behind the review and the id 99999, so its new dates prove that
    // neither of them ended the work early.
    ids.add_id(f.t.review->id());
    ids.add_id(99999);
    ids.add_id(f.t.call->id());
    f.page.set_selection(ids);
    f.press("Set the start and due to this period");
    QCOMPARE(f.t.call->get_due().get_start_after_orig(), day2026(6, 5));
    QCOMPARE(f.t.call->get_due().get_due_orig(), day2026(6, 5, 23, 59));
    QCOMPARE(f.t.review->get_time().get_time_slot(), slot);
    QCOMPARE(f.t.review->get_due().get_start_after_orig(), reviewStart);
    QCOMPARE(f.t.review->get_due().get_due_orig(), reviewDue);
}

void TestPlanningPageQt::list_selection_is_what_marks_act_on()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    // The clicks below go to a point in the list, so the window has to be on screen before a row's
    // rectangle can be used.
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    f.period_mode(day2026(6, 8));
    QStringList heard;
    QObject::connect(&f.page, &ZQDPlanningPageQt::selected,
                     [&](ZQIdList ids) { heard << "selected " + QString::number(ids.first_id()); });
    QObject::connect(&f.page, &ZQDPlanningPageQt::edit, [&](int id) { heard << "edit " + QString::number(id); });
    ZQTreeWidgetQt* tree = f.page.task_list()->tree();
    QTreeWidgetItem* row = tree->find_item(ZQId(f.t.design->id()));
    QVERIFY2(row, "the design task is in the period's plan");
    const QPoint at = tree->visualItemRect(row).center();
    // visualItemRect() gives coordinates of the viewport, so the click is sent there; the tree
    // itself also includes the header and the frame.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(heard, QStringList{"selected " + QString::number(f.t.design->id())});
    QCOMPARE(f.page.selection().first_id(), f.t.design->id());
    // The last entry alone is compared, as the double click may be heard as a selection first.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(heard.last(), "edit " + QString::number(f.t.design->id()));
    // There is no select() here: the click on the row has chosen the task. The period ends on 14
    // June, hence the due date, and the call, which was not clicked, keeps 19 June.
    f.press("Set the due date to this period");
    QCOMPARE(f.t.design->get_due().get_due_orig(), day2026(6, 14, 23, 59));
    QCOMPARE(f.t.call->get_due().get_due_orig(), day2026(6, 19, 17));
}

void TestPlanningPageQt::ordered_range_data()
{
    QTest::addColumn<ZQDateSlot>("range");
    QTest::addColumn<ZQDateSlot>("ordered");
    const ZQDate a = day2026(6, 3);
    const ZQDate b = last_second(6, 9);
    QTest::newRow("in order") << ZQDateSlot(a, b, false) << ZQDateSlot(a, b, false);
    QTest::newRow("reversed") << ZQDateSlot(b, a, false) << ZQDateSlot(a, b, false);
    // Without an end the start serves as both, which gives a slot without length and not one that
    // ends at no date.
    QTest::newRow("no end") << ZQDateSlot(a, ZQDate(), false) << ZQDateSlot(a, a, false);
}

void TestPlanningPageQt::ordered_range()
{
    QFETCH(ZQDateSlot, range);
    QFETCH(ZQDateSlot, ordered);
    QCOMPARE(ZQDPlanningPageQt::ordered_range(range), ordered);
}

// Each mark and each move of the period is a step of its own in the undo
// list, on disk before the slot returns: the rebuild from the session file
// (what recovery after a crash reads) has it.
void TestPlanningPageQt::marks_and_moves_are_steps_of_their_own()
{
    PageFixture<FileZuvor> f;
    f.data.set_user(f.t.ann->id());
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    f.calendar.set_date(day2026(6, 5, 9));
    QCOMPARE(f.update(), int(ZQErrC_ok));
    // All changes so far are committed, so the label noted next is the one that undo has to come
    // back to.
    QCOMPARE(f.zuvor().write_session("Before"), int(ZQErrC_ok));
    const std::string before = f.zuvor().undo_label();
    // The id is kept because the rebuild reads the entries anew; the task is looked up by it
    // afterwards, and the old pointer is not used again.
    const int taskId = f.t.task->id();
    f.select({f.t.task});
    f.press("Set the due date to this period");
    QCOMPARE(f.zuvor().undo_label(), std::string(ZQDPlanningPageQt::SetDatesOperation));
    QCOMPARE(f.zuvor().reload_from_journal(), int(ZQErrC_ok));
    ZuvorEntry* task = f.zuvor().find_entry(taskId);
    QVERIFY(task);
    // Had the press changed the task in memory alone, the rebuild would have brought back 19 June.
    QCOMPARE(task->get_due().get_due_orig(), day2026(6, 5, 23, 59));
    // Undoing the step takes back the mark alone.
    QCOMPARE(f.zuvor().undo(), int(ZQErrC_ok));
    QCOMPARE(f.zuvor().undo_label(), before);
    QCOMPARE(f.zuvor().find_entry(taskId)->get_due().get_due_orig(), day2026(6, 19, 17));
    QCOMPARE(f.zuvor().redo(), int(ZQErrC_ok));

    f.period_mode(day2026(6, 1));
    // period_mode() writes the plan date straight into the settings. Committing that first leaves
    // the move from 1 to 8 June as the change that the next step holds.
    QCOMPARE(f.zuvor().write_session("Before"), int(ZQErrC_ok));
    f.press("Go to the next period");
    QCOMPARE(f.zuvor().undo_label(), std::string(ZQDPlanningPageQt::SetDatesOperation));
    QCOMPARE(f.zuvor().reload_from_journal(), int(ZQErrC_ok));
    QCOMPARE(f.settings().plan_date(), day2026(6, 8));
    // A press that changes nothing adds no step.
    f.zuvor().find_entry(taskId)->set_summary("Paint the deck");
    QCOMPARE(f.zuvor().write_session("Rename"), int(ZQErrC_ok));
    // With nothing selected there is nothing to move. An empty step would put its own label in the
    // place of "Rename".
    f.select({});
    f.press("Move this to the next period");
    QCOMPARE(f.zuvor().undo_label(), std::string("Rename"));
}

void TestPlanningPageQt::pictures_of_day_and_period()
{
    Fixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.resize(820, 420);
    f.page.show();
    f.calendar.set_date(day2026(6, 11, 9));
    QCOMPARE(f.update(), int(ZQErrC_ok));
    f.select({f.t.review});
    QCoreApplication::processEvents();
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QVERIFY(save_screen(&f.page, "planning_day"));
    f.period_mode(day2026(6, 8));
    f.select({f.t.design});
    QCoreApplication::processEvents();
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QVERIFY(save_screen(&f.page, "planning_period"));
    // A narrow window keeps the plan bar on a row of its own.
    f.page.resize(420, 420);
    // The new size takes effect through events, so they run before the update and once more after
    // it, and then the picture is taken.
    QCoreApplication::processEvents();
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QCoreApplication::processEvents();
    QVERIFY(save_screen(&f.page, "planning_period_narrow"));
}

QTEST_MAIN(TestPlanningPageQt)
#include "tst_planningpageqt.moc"

/*
 * Checks how a Zuvor's entries are shown: images, colours, group names, ranks and column texts,
 * then the stepping through tasks and planned sessions, and the list of notifications. The slots
 * build small sets of entries in a DisplayTestZuvor and often write straight into the calculated
 * side of a value, so that a case needs no recalculation to reach its state. Where a recalculation
 * does run, shown dates are set again after it. Two larger tests use seeded pseudo-random data and
 * compare two ways to the same answer: the first task against the front of the full order, and a
 * list kept over many cycles against a fresh walk. The image names are program-wide, so the slot
 * that expects none has to run first.
 */
#include "tests/AppVEDariruZozod/zuvor/DisplayTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <sstream>

using namespace ZQTarvel;

namespace {

std::vector<std::string> numbered_images()
{
    std::vector<std::string> names;
    // Counts from 1 up to and including ImageCount, so the list has exactly the length that the
    // installer takes, and "img6" is the sixth name, at position 5.
    for (int i = 1; i <= ZuvorDisplay::ImageCount; ++i)
        names.push_back("img" + std::to_string(i));
    return names;
}

// A planned-session item of the entry as the calendar fill makes it.
ZQCalendarEntry* plan_item(int entryId, int index, const ZQDate& start)
{
    // The second part of the id carries the index of the session: index 2 gives 11200002, the
    // number that the plan navigation hands back. The slot is one hour long, and the caller has to
    // pass the new object on to a calendar.
    return new ZQCalendarEntry(ZQId(entryId, 11200000 + index, -1), 'p', 7, "", "", "",
                               ZQDateSlot(start, start + ZQDuration(3600), false));
}

} // namespace

// Qt runs the slots in the order of their declaration, so moving one above the first changes what
// that test finds. A "_data" slot fills the rows for the slot of the same name.
class TestZuvorDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the image names are program-wide.
    void images_empty_until_installed();
    void entry_images_data();
    void entry_images();
    void colour_texts_data();
    void colour_texts();
    void alert_colours();
    void entry_colours();
    void priority_texts_data();
    void priority_texts();
    void groups_data();
    void groups();
    void column_texts();
    void completion_and_due_texts_data();
    void completion_and_due_texts();
    void task_navigation_without_tasks();
    void task_navigation();
    void task_order_by_day_groups();
    void first_task_is_the_front_of_the_order_data();
    void first_task_is_the_front_of_the_order();
    void plan_navigation();
    void notifications_of_live_entries();
    void copies_changes_stay_out_of_the_notify_log();
    void kept_list_matches_a_full_walk_data();
    void kept_list_matches_a_full_walk();
    void dump_shows_the_zuvor();
};

void TestZuvorDisplay::images_empty_until_installed()
{
    DisplayTestZuvor t;
    ZuvorEntry* task = t.entry("Task");
    // Before any names are installed every lookup answers with an empty string instead of failing,
    // so a display without images still works.
    QCOMPARE(ZuvorDisplay::entry_image(*task, -1, 0), std::string());
    QCOMPARE(ZuvorDisplay::kind_image('p'), std::string());
    QCOMPARE(ZuvorDisplay::baseline_state_image(*task), std::string());
    {
        // The block ends the capture together with the refused call. A list of the wrong length
        // must leave the names as they were, which the lookup after it confirms.
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([] { (void)ZuvorDisplay::set_entry_images({"only one"}); }) !=
                0); // the report it throws is what the test looks at
    }
    QCOMPARE(ZuvorDisplay::kind_image('p'), std::string());
    QVERIFY(ZuvorDisplay::set_entry_images(numbered_images()) == ZQErrC_ok);
    QCOMPARE(ZuvorDisplay::entry_image(*task, -1, 0), std::string("img6"));
    QCOMPARE(ZuvorDisplay::entry_image_by_id(t.zuvor, task->id()), std::string("img6"));
    // An id with no entry behind it gives an empty name and raises nothing.
    QCOMPARE(ZuvorDisplay::entry_image_by_id(t.zuvor, 99999), std::string());
}

void TestZuvorDisplay::entry_images_data()
{
    // A viewer of -1 means no particular viewer and counts like the entry's own resource, so -1
    // and 5 give the "own" images and 7 the "other's" ones.
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("startable");
    QTest::addColumn<int>("viewer");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("image");
    // The entry's resource is 5.
    QTest::newRow("address") << 'D' << false << true << -1 << 0 << "img4";
    QTest::newRow("journal") << 'J' << false << true << -1 << 0 << "img2";
    QTest::newRow("place") << 'L' << false << true << -1 << 0 << "img5";
    QTest::newRow("person") << 'P' << false << true << -1 << 0 << "img3";
    QTest::newRow("grouping") << 'O' << false << true << -1 << 0 << "img1";
    QTest::newRow("own task") << 'T' << false << true << 5 << 0 << "img6";
    QTest::newRow("other's task") << 'T' << false << true << 7 << 0 << "img7";
    QTest::newRow("own task, later item") << 'T' << false << true << 5 << 1 << "img10";
    QTest::newRow("other's task, later item") << 'T' << false << true << 7 << 1 << "img11";
    // A task that cannot start yet shares img10 with the later items of a task, even though its
    // index is 0.
    QTest::newRow("waiting task") << 'T' << false << false << -1 << 0 << "img10";
    // Being finished outranks being unable to start: this task is both and gets img8, not img10.
    QTest::newRow("own finished task") << 'T' << true << false << -1 << 0 << "img8";
    QTest::newRow("other's finished task") << 'T' << true << false << 7 << 0 << "img9";
    QTest::newRow("own appointment") << 'A' << false << true << -1 << 0 << "img12";
    // The index of 3 makes no difference here. Appointments have no image for later items, unlike
    // tasks.
    QTest::newRow("other's appointment") << 'A' << false << true << 7 << 3 << "img13";
    QTest::newRow("own finished appointment") << 'A' << true << true << 5 << 0 << "img14";
    QTest::newRow("other's finished appointment") << 'A' << true << true << 7 << 0 << "img15";
}

void TestZuvorDisplay::entry_images()
{
    QFETCH(char, kind);
    QFETCH(bool, complete);
    QFETCH(bool, startable);
    QFETCH(int, viewer);
    QFETCH(int, index);
    QFETCH(QString, image);
    // Installed again for each row, so the rows also pass when this slot is run by itself.
    QVERIFY(ZuvorDisplay::set_entry_images(numbered_images()) == ZQErrC_ok);
    DisplayTestZuvor t;
    ZuvorEntry* e = t.entry("Entry", kind, nullptr, 5);
    if (complete)
        DisplayTestZuvor::complete(*e);
    // A calculated start of July 1 lies after the test's present, June 10, which is what makes the
    // entry unable to start.
    if (!startable)
        e->start_pair().calc = day2026(7, 1);
    QCOMPARE(QString::fromStdString(ZuvorDisplay::entry_image(*e, viewer, index)), image);
}

void TestZuvorDisplay::colour_texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("white") << "white" << "#FFFFFF";
    QTest::newRow("grey80") << "grey80" << "#CCCCCC";
    QTest::newRow("grey60") << "grey60" << "#999999";
    QTest::newRow("pale yellow") << "pale yellow" << "#FFFFE5";
    QTest::newRow("yellow") << "yellow" << "#FFFFB2";
    QTest::newRow("orange") << "orange" << "#FFBF66";
    QTest::newRow("red") << "red" << "#FF7F7F";
    QTest::newRow("green") << "green" << "#4CCC4C";
    QTest::newRow("blue grey") << "blue grey" << "#CCCCFF";
}

void TestZuvorDisplay::colour_texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // The rows carry names, and this table turns them into the colours themselves. A row whose
    // name is not listed here makes at() throw.
    const std::map<QString, const ZQColour*> colours = {
        {"white", &ZuvorDisplay::colour_white},       {"grey80", &ZuvorDisplay::colour_grey80},
        {"grey60", &ZuvorDisplay::colour_grey60},     {"pale yellow", &ZuvorDisplay::colour_pale_yellow},
        {"yellow", &ZuvorDisplay::colour_yellow},     {"orange", &ZuvorDisplay::colour_orange},
        {"red", &ZuvorDisplay::colour_red},           {"green", &ZuvorDisplay::colour_green},
        {"blue grey", &ZuvorDisplay::colour_blue_grey}};
    QCOMPARE(QString::fromStdString(colours.at(name)->to_hex()), text);
}

void TestZuvorDisplay::alert_colours()
{
    // Levels 1 to 4 have a colour each. The values around them, -1, 0 and 5, must fall back to
    // white and not read past the ends.
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "#FFFFFF"}, {0, "#FFFFFF"}, {1, "#FFFFE5"}, {2, "#FFFFB2"},
        {3, "#FFBF66"},  {4, "#FF7F7F"}, {5, "#FFFFFF"}};
    for (const auto& c : cases)
        QCOMPARE(ZuvorDisplay::alert_colour(c.first).to_hex(), c.second);
}

void TestZuvorDisplay::entry_colours()
{
    DisplayTestZuvor t;
    ZuvorEntry* overdue = t.entry("Overdue");
    overdue->set_alert_state(4, false);
    // A default slot is not valid, so the colour depends on the alert level alone and problem
    // dates are not asked for.
    const ZQDateSlot unset;
    QCOMPARE(ZuvorDisplay::entry_colour(*overdue, false, unset).to_hex(), std::string("#FF7F7F"));
    // On the clipboard the grey wins over the alert.
    zq_cut_list().add_id(overdue->id());
    QCOMPARE(ZuvorDisplay::entry_colour(*overdue, true, unset).to_hex(), std::string("#999999"));
    // The cut list lives outside this Zuvor. An id left in it could turn an entry of a later test
    // grey.
    zq_cut_list().clear();

    ZuvorEntry* done = t.entry("Done");
    DisplayTestZuvor::complete(*done);
    done->set_alert_state(3, false);
    // The flag decides between the two greys and the alert: with true the finished entry is light
    // grey, with false its level 3 shows through as orange.
    QCOMPARE(ZuvorDisplay::entry_colour(*done, true, unset).to_hex(), std::string("#CCCCCC"));
    QCOMPARE(ZuvorDisplay::entry_colour(*done, false, unset).to_hex(), std::string("#FFBF66"));
    ZuvorEntry* journal = t.entry("Journal", ZQKindJournal);
    QCOMPARE(ZuvorDisplay::entry_colour(*journal, true, unset).to_hex(), std::string("#CCCCCC"));

    // Levels 0 and 1 look at problem dates inside a valid slot.
    ZuvorEntry* late = t.entry("Late");
    late->set_alert_state(1, false);
    QCOMPARE(ZuvorDisplay::entry_colour(*late, false, unset).to_hex(), std::string("#FFFFE5"));
    const ZQDateSlot june(day2026(6, 1), day2026(6, 30), false);
    const ZQDateSlot july(day2026(7, 1), day2026(7, 31), false);
    // With a valid slot, level 1 no longer colours by itself; without a problem date in June the
    // entry is white.
    QCOMPARE(ZuvorDisplay::entry_colour(*late, false, june).to_hex(), std::string("#FFFFFF"));
    late->get_plan().add_problem_date(day2026(6, 12));
    // June 12 lies inside the June slot and gives yellow, one step stronger than the level's own
    // pale yellow. The July slot below does not contain it and stays white.
    QCOMPARE(ZuvorDisplay::entry_colour(*late, false, june).to_hex(), std::string("#FFFFB2"));
    QCOMPARE(ZuvorDisplay::entry_colour(*late, false, july).to_hex(), std::string("#FFFFFF"));
    late->set_alert_state(0, false);
    // Level 0 behaves the same way inside the slot. With the unset slot on the next line the
    // problem date has no effect.
    QCOMPARE(ZuvorDisplay::entry_colour(*late, false, june).to_hex(), std::string("#FFFFB2"));
    QCOMPARE(ZuvorDisplay::entry_colour(*late, false, unset).to_hex(), std::string("#FFFFFF"));
}

void TestZuvorDisplay::priority_texts_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<double>("priority");
    QTest::addColumn<double>("own");
    QTest::addColumn<QString>("text");
    // 12.4 against an own priority of 12 still counts as the entry's own and is shown bare.
    // Against 10, in the next row, it counts as inherited and goes into brackets.
    QTest::newRow("near own") << 'T' << 12.4 << 12.0 << "12";
    QTest::newRow("inherited") << 'T' << 12.4 << 10.0 << "(12)";
    QTest::newRow("zero") << 'T' << 0.0 << 0.0 << "";
    QTest::newRow("negative") << 'T' << -5.0 << -5.0 << "";
    // Brackets are for tasks: the appointment's own priority of 1 is far from 12.6, yet the text
    // is a plain 13.
    QTest::newRow("appointment") << 'A' << 12.6 << 1.0 << "13";
    QTest::newRow("half to even") << 'T' << 2.5 << 2.5 << "2";
    QTest::newRow("half, rounded up to even") << 'T' << 3.5 << 3.5 << "4";
    // Zero gives no text, but 0.4 gives "0": whether there is anything to show is decided before
    // rounding, not after.
    QTest::newRow("below one") << 'T' << 0.4 << 0.4 << "0";
    // Too large for a 32-bit int, so a conversion through one would show here; the text must also
    // have all its digits and no exponent.
    QTest::newRow("large") << 'T' << 1e15 << 1e15 << "1000000000000000";
    QTest::newRow("person") << 'P' << 12.0 << 12.0 << "";
}

void TestZuvorDisplay::priority_texts()
{
    QFETCH(char, kind);
    QFETCH(double, priority);
    QFETCH(double, own);
    QFETCH(QString, text);
    DisplayTestZuvor t;
    ZuvorEntry* e = t.entry("Entry", kind);
    // The calculated side is the value to show, and the original side is what the entry was given
    // itself. Writing both directly keeps a recalculation from changing the pair.
    e->priority_pair().calc = priority;
    e->priority_pair().orig = own;
    QCOMPARE(QString::fromStdString(ZuvorDisplay::entry_priority_text(*e)), text);
    QCOMPARE(ZuvorDisplay::entry_column_text(7, *e), ZuvorDisplay::entry_priority_text(*e));
}

void TestZuvorDisplay::groups_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<int>("state"); // 0 open, 1 complete, 2 cannot start, 3 with a child
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("rank");
    // Order and rank are two separate scales and run against each other: open appointments have
    // the highest order, 40, and the lowest rank, 1, while finished tasks have 4 and 30.
    QTest::newRow("appointment") << 'A' << 0 << "Appointments" << 40 << 1;
    QTest::newRow("finished appointment") << 'A' << 1 << "Completed Appointments" << 6 << 20;
    QTest::newRow("task") << 'T' << 0 << "Tasks" << 30 << 5;
    QTest::newRow("pending task") << 'T' << 2 << "Pending Tasks" << 5 << 10;
    QTest::newRow("finished task") << 'T' << 1 << "Completed Tasks" << 4 << 30;
    // A child lowers the journal's order from 20 to 19, while its name and its rank of 15 stay the
    // same.
    QTest::newRow("journal with children") << 'J' << 3 << "Journal" << 19 << 15;
    QTest::newRow("journal") << 'J' << 0 << "Journal" << 20 << 15;
    QTest::newRow("person") << 'P' << 0 << "Person" << 15 << 101;
    QTest::newRow("place") << 'L' << 0 << "Place" << 13 << 102;
    QTest::newRow("address") << 'D' << 0 << "Address" << 14 << 100;
    QTest::newRow("grouping") << 'O' << 0 << "" << 0 << 200;
}

void TestZuvorDisplay::groups()
{
    QFETCH(char, kind);
    QFETCH(int, state);
    QFETCH(QString, name);
    QFETCH(int, order);
    QFETCH(int, rank);
    DisplayTestZuvor t;
    ZuvorEntry* e = t.entry("Entry", kind);
    if (state == 1)
        DisplayTestZuvor::complete(*e);
    else if (state == 2)
        e->start_pair().calc = day2026(7, 1);
    else if (state == 3)
        t.entry("Child", ZQKindJournal, e);
    QCOMPARE(QString::fromStdString(ZuvorDisplay::entry_group_name(*e)), name);
    QCOMPARE(ZuvorDisplay::group_title(*e), ZuvorDisplay::entry_group_name(*e));
    QCOMPARE(ZuvorDisplay::entry_group_order(*e), order);
    // The letter x is no session letter, so the rank comes from the entry's kind and state.
    // Passing -1 to grouping has the same effect.
    QCOMPARE(ZuvorDisplay::entry_sort_rank(*e, 'x'), rank);
    QCOMPARE(ZuvorDisplay::grouping(*e, -1), rank);
    // Session letters rank by themselves.
    QCOMPARE(ZuvorDisplay::entry_sort_rank(*e, 'p'), 7);
    QCOMPARE(ZuvorDisplay::grouping(*e, 'r'), 8);
    QCOMPARE(ZuvorDisplay::entry_sort_rank(*e, 's'), 35);
}

void TestZuvorDisplay::column_texts()
{
    const std::vector<std::string> titles = {"Title", "Start",    "End", "Completion", "Duration",
                                             "Spent", "Remain", "Priority", "Due", ""};
    // The last title in the list is empty on purpose: column 9 does not exist and, like -1 below,
    // must give an empty title.
    for (int i = 0; i < static_cast<int>(titles.size()); ++i)
        QCOMPARE(ZuvorDisplay::entry_column_title(i), titles[static_cast<size_t>(i)]);
    QCOMPARE(ZuvorDisplay::entry_column_title(-1), std::string());

    DisplayTestZuvor t;
    ZuvorEntry* project = t.entry("Project", ZQKindObject);
    ZuvorEntry* task = t.entry("Task", ZQKindTask, project);
    ZuvorEntry* person = t.entry("Ann", ZQKindPerson);
    task->duration_pair().orig.set_duration(ZQDuration(4 * 3600));
    task->duration_pair().orig.set_percent(25.0);
    task->due_pair().calc = day2026(6, 20, 17);
    task->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 19, 17), false);
    QVERIFY(zuvor_entry_recalculate_all(t.zuvor) == ZQErrC_ok);
    // Set a second time because the recalculation works on calculated values and may have replaced
    // the slot given above; the start and end columns are compared with exactly these dates.
    task->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 19, 17), false);

    QCOMPARE(ZuvorDisplay::entry_column_text(0, *task), std::string("Task"));
    QCOMPARE(ZuvorDisplay::entry_column_text(1, *task), day2026(6, 11, 9).format("%D"));
    QCOMPARE(ZuvorDisplay::entry_column_text(2, *task), day2026(6, 19, 17).format("%D"));
    // The percent in the locale's number form ("25.0" or "25,0").
    const std::string quarter = ZQLocale::instance()->format_number(25.0, "%.1f");
    QCOMPARE(ZuvorDisplay::entry_column_text(3, *task), quarter + "%");
    task->get_plan().set_is_planned(true);
    QCOMPARE(ZuvorDisplay::entry_column_text(3, *task), quarter + "%+");
    QCOMPARE(ZuvorDisplay::entry_column_text(4, *task), std::string("04:00:00"));
    // A quarter of the four hours is done: 4 x 3600 seconds less 25 percent leaves 10800, shown as
    // three hours.
    QCOMPARE(ZuvorDisplay::entry_column_text(6, *task), std::string("03:00:00"));
    // Compared with the due date the entry now reports, not with the one set above, since a
    // recalculation has run in between.
    QCOMPARE(ZuvorDisplay::entry_column_text(8, *task), task->get_due().get_due().format("%D"));
    // The grouping entry counts its task; a person has none of the timed kinds.
    QVERIFY(!ZuvorDisplay::entry_column_text(4, *project).empty());
    // Columns 3 to 8 hold completion, times, priority and due date. A person must leave all of
    // them blank, not show zeros.
    for (int column = 3; column <= 8; ++column)
        QCOMPARE(ZuvorDisplay::entry_column_text(column, *person), std::string());
    QCOMPARE(ZuvorDisplay::entry_column_text(9, *task), std::string());

    const std::string help = ZuvorDisplay::entry_command_help_text();
    // std::count answers with a ptrdiff_t and QCOMPARE wants both sides of one type, hence the
    // long literal.
    QCOMPARE(std::count(help.begin(), help.end(), '\n'), 5L);
    QVERIFY(help.find("@AUTOSTART (start command automatically)\n") != std::string::npos);
    QVERIFY(help.find("@AUTOSTART=0 (stop further commands running automatically)\n") != std::string::npos);
    QVERIFY(help.find("@AUTOEND (complete task automatically)\n") != std::string::npos);
}

void TestZuvorDisplay::completion_and_due_texts_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("planned");
    // In the completion column "*" stands for some text that is not empty, used where the exact
    // percent is not what the row is about. In the due column the words name which date is
    // expected.
    QTest::addColumn<bool>("done");
    // The percent shown ("" for none, "+" planned by hand); the date shown.
    QTest::addColumn<QString>("completion");
    QTest::addColumn<QString>("due");
    QTest::newRow("task") << 'T' << false << false << "25" << "due";
    QTest::newRow("task planned by hand") << 'T' << true << false << "25+" << "due";
    // A finished task loses the plus sign even though it was planned by hand.
    QTest::newRow("finished task planned by hand") << 'T' << true << true << "100" << "due";
    // An appointment shows its start in the due column, although the test gives it a due date as
    // well.
    QTest::newRow("appointment") << 'A' << false << false << "25" << "start";
    // A journal's percent is its own; that it shows one is what counts here.
    QTest::newRow("journal") << 'J' << false << false << "*" << "";
    QTest::newRow("person") << 'P' << true << false << "" << "";
    QTest::newRow("grouping over a task") << 'O' << false << false << "*" << "due";
}

void TestZuvorDisplay::completion_and_due_texts()
{
    QFETCH(char, kind);
    QFETCH(bool, planned);
    QFETCH(bool, done);
    QFETCH(QString, completion);
    QFETCH(QString, due);
    DisplayTestZuvor t;
    ZuvorEntry* e = t.entry("Entry", kind);
    ZuvorEntry* timed = e;
    // A grouping entry gets a task below it, and that task carries the duration and percent. The
    // texts are still asked of the grouping entry, so what it shows is gathered from its child.
    if (kind == ZQKindObject)
        timed = t.entry("Task", ZQKindTask, e);
    timed->duration_pair().orig.set_duration(ZQDuration(4 * 3600));
    timed->duration_pair().orig.set_percent(25.0);
    if (done)
        DisplayTestZuvor::complete(*timed);
    QVERIFY(zuvor_entry_recalculate_all(t.zuvor) == ZQErrC_ok);
    // These dates go in after the recalculation, so that it cannot replace the values the texts
    // are compared with.
    e->due_pair().calc = day2026(6, 20, 17);
    e->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 19, 17), false);
    e->get_plan().set_is_planned(planned);

    // For "*" the expected text is taken from the function itself, so such a row proves no more
    // than that there is a text and that column 3 agrees. In the other rows remove() strips the
    // plus from the local string first: "25+" becomes 25 and then "25.0%" in the locale's form.
    const std::string percent = completion == "*" ? ZuvorDisplay::entry_completion_text(*e)
                                                  : ZQLocale::instance()->format_number(
                                                        completion.remove('+').toDouble(), "%.1f%%");
    std::string expected = completion.isEmpty() ? std::string() : percent;
    // The plus needs all three conditions. The person row is planned too, but with no percent to
    // attach it to, its text stays empty.
    if (planned && !done && !completion.isEmpty())
        expected += "+";
    QCOMPARE(ZuvorDisplay::entry_completion_text(*e), expected);
    QCOMPARE(ZuvorDisplay::entry_column_text(3, *e), ZuvorDisplay::entry_completion_text(*e));
    if (completion == "*")
        QVERIFY(!expected.empty());

    const std::string dueText = due == "due"     ? e->get_due().get_due().format("%D")
                                : due == "start" ? day2026(6, 11, 9).format("%D")
                                                 : std::string();
    QCOMPARE(ZuvorDisplay::entry_due_text(*e), dueText);
    QCOMPARE(ZuvorDisplay::entry_column_text(8, *e), ZuvorDisplay::entry_due_text(*e));
    if (due == "due")
        QVERIFY(!dueText.empty());
}

void TestZuvorDisplay::task_navigation_without_tasks()
{
    DisplayTestZuvor t;
    ZuvorEntry* project = t.entry("Project", ZQKindObject);
    ZuvorEntry* done = t.entry("Done", ZQKindTask, project);
    DisplayTestZuvor::complete(*done);
    t.entry("Ann", ZQKindPerson);
    ZuvorDisplay display(&t.zuvor);
    const ZQDate before = day2026(1, 1);
    // Preset to a valid date, so the check at the end can tell "left alone" from "cleared". When
    // there is no task to go to, the answer is -1 and the caller's date is not touched.
    ZQDate due = before;
    QCOMPARE(display.first_task(-1, due, 0), -1);
    QCOMPARE(display.next_task(done->id(), -1, due, 0), -1);
    QCOMPARE(display.previous_task(done->id(), -1, due, 2), -1);
    QVERIFY(due == before);
}

void TestZuvorDisplay::task_navigation()
{
    DisplayTestZuvor t;
    ZuvorEntry* project = t.entry("Project", ZQKindObject, nullptr, 1);
    ZuvorEntry* high = t.entry("High", ZQKindTask, nullptr, 1);
    ZuvorEntry* sub = t.entry("Sub", ZQKindTask, project, 1);
    ZuvorEntry* low = t.entry("Low", ZQKindTask, nullptr, 1);
    ZuvorEntry* negative = t.entry("Negative", ZQKindTask, nullptr, 1);
    ZuvorEntry* others = t.entry("Others", ZQKindTask, nullptr, 2);
    ZuvorEntry* meeting = t.entry("Meeting", ZQKindEvent, nullptr, 1);
    ZuvorEntry* pastMeeting = t.entry("Past meeting", ZQKindEvent, nullptr, 1);
    // The calculated priorities fix the expected order: 90, 50, 30 and 10 for resource 1. "Others"
    // has the highest at 95 but belongs to resource 2, so it must not appear in that order.
    high->priority_pair().calc = 90;
    sub->priority_pair().calc = 50;
    low->priority_pair().calc = 10;
    negative->priority_pair().calc = -1;
    others->priority_pair().calc = 95;
    meeting->priority_pair().calc = 30;
    meeting->time_pair().calc = ZQDateSlot(day2026(6, 12, 9), day2026(6, 12, 10), false);
    pastMeeting->priority_pair().calc = 80;
    // Priority 80 would put this appointment in second place; being complete keeps it out of the
    // order.
    DisplayTestZuvor::complete(*pastMeeting);
    pastMeeting->time_pair().calc = ZQDateSlot(day2026(6, 1, 9), day2026(6, 1, 10), false);
    low->due_pair().calc = day2026(6, 15, 17);
    ZuvorDisplay display(&t.zuvor);

    using Ids = std::vector<int>;
    QCOMPARE(display.task_order(1, false, 0), (Ids{high->id(), sub->id(), meeting->id(), low->id()}));
    // The flag brings in entries with a negative priority, here at the end of the order.
    QCOMPARE(display.task_order(1, true, 0),
             (Ids{high->id(), sub->id(), meeting->id(), low->id(), negative->id()}));
    // Resource -1 takes everybody's tasks, so the one with 95 leads now.
    QCOMPARE(display.task_order(-1, false, 0).front(), others->id());

    ZQDate due;
    QCOMPARE(display.first_task(1, due, 0), high->id());
    // The answer's due date is handed back along with its id, and "High" has none.
    QVERIFY(!due.is_valid());
    QCOMPARE(display.next_task(high->id(), 1, due, 0), sub->id());
    QCOMPARE(display.next_task(meeting->id(), 1, due, 0), low->id());
    QVERIFY(due == day2026(6, 15, 17));
    // From the last, and from an entry not listed, back to the first; a
    // project goes to its listed task.
    QCOMPARE(display.next_task(low->id(), 1, due, 0), high->id());
    // The project itself is not in the order, but a task below it is. Going on from a project
    // therefore leads into it and not to the start of the list.
    QCOMPARE(display.next_task(project->id(), 1, due, 0), sub->id());
    QCOMPARE(display.previous_task(meeting->id(), 1, due, 0), sub->id());
    // Stepping back stops at the first task and does not go round to the last, unlike stepping
    // forward, which starts again. The project, not being listed, also leads to the first.
    QCOMPARE(display.previous_task(high->id(), 1, due, 0), high->id());
    QCOMPARE(display.previous_task(project->id(), 1, due, 0), high->id());
}

void TestZuvorDisplay::task_order_by_day_groups()
{
    // Now is Wednesday 10 June, 12:00.
    DisplayTestZuvor t;
    ZuvorEntry* later = t.entry("Later", ZQKindTask);
    ZuvorEntry* thisWeek = t.entry("This week", ZQKindTask);
    ZuvorEntry* today = t.entry("Today", ZQKindTask);
    ZuvorEntry* mustStartToday = t.entry("Must start today", ZQKindTask);
    ZuvorEntry* undated = t.entry("Undated", ZQKindTask);
    for (ZuvorEntry* e : {later, thisWeek, today, mustStartToday, undated})
        e->priority_pair().calc = 10;
    // The highest priority sits on the task due latest within the month, so ordering by day and
    // ordering by priority must give different results.
    later->priority_pair().calc = 90;
    later->due_pair().calc = day2026(6, 25);
    thisWeek->due_pair().calc = day2026(6, 12, 9);
    today->due_pair().calc = day2026(6, 10, 18);
    mustStartToday->due_pair().calc = day2026(6, 30);
    // Due on June 30, but it has to be started today at 15:00, and that puts it into today's group
    // ahead of what is due this week.
    mustStartToday->get_plan().set_must_start(day2026(6, 10, 15));
    undated->due_pair().calc = ZQDate::END_OF_TIME;
    ZuvorDisplay display(&t.zuvor);
    const std::vector<int> order = display.task_order(-1, false, 2);
    QCOMPARE(order.size(), size_t(5));
    // The test does not fix which of the two comes first within today's group, so it asks for
    // membership in the first two places.
    const std::vector<int> firstTwo(order.begin(), order.begin() + 2);
    QVERIFY(std::find(firstTwo.begin(), firstTwo.end(), today->id()) != firstTwo.end());
    QVERIFY(std::find(firstTwo.begin(), firstTwo.end(), mustStartToday->id()) != firstTwo.end());
    QCOMPARE(order[2], thisWeek->id());
    // The third group by priority.
    QCOMPARE(order[3], later->id());
    QCOMPARE(order[4], undated->id());
    // Mode 0 ignores the day groups, and the priority of 90 puts the same task in front.
    QCOMPARE(display.task_order(-1, false, 0).front(), later->id());
}

void TestZuvorDisplay::first_task_is_the_front_of_the_order_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mode");
    QTest::addColumn<unsigned>("seed");
    // Few distinct values: ties on every level of the orders, and the
    // questions that are no order at all (not a number, unstartable ones).
    for (int mode : {0, 1, 2})
        for (int count : {1, 2, 3, 7, 16, 33, 100})
            for (unsigned seed : {1u, 2u, 3u}) {
                // Three modes, seven counts and three seeds make 63 rows. The name spells out the
                // three values, so a failing case can be run again by itself.
                const std::string name = "mode " + std::to_string(mode) + ", " + std::to_string(count) +
                                         " entries, seed " + std::to_string(seed);
                QTest::newRow(name.c_str()) << count << mode << seed;
            }
}

void TestZuvorDisplay::first_task_is_the_front_of_the_order()
{
    QFETCH(int, count);
    QFETCH(int, mode);
    QFETCH(unsigned, seed);
    DisplayTestZuvor t;
    unsigned state = seed;
    auto pick = [&state](unsigned n) {
        // A small generator of its own, so that a seed gives the same entries in every run. The
        // product wraps around as unsigned arithmetic does, and the upper bits are used because
        // the lowest ones repeat quickly. Seed 1 gives 1103527590, shifted 16838, and modulo 4
        // that is 2, so the first entry is a task.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    // Position 0 is an invalid date, and positions 1 and 2 are the same moment to force ties.
    // Callers that need a valid date use 1 + pick(4), which covers positions 1 to 4.
    const ZQDate dates[] = {ZQDate(), day2026(6, 10, 18), day2026(6, 10, 18), day2026(6, 12, 9), day2026(6, 25)};
    // NaN compares false with everything, even itself, so these entries have no proper place in
    // the order. The first task and the full order must still agree on them.
    const double priorities[] = {10, 10, 20, 20, 0, -1, std::nan("")};
    std::vector<ZuvorEntry*> entries;
    for (int i = 0; i < count; ++i) {
        const bool appointment = pick(4) == 0;
        // The list is tested for being empty first, because pick would otherwise divide by zero
        // when choosing a parent for the first entry.
        ZuvorEntry* parent = !entries.empty() && pick(6) == 0 ? entries[pick(unsigned(entries.size()))] : nullptr;
        ZuvorEntry* e = t.entry("Entry " + std::to_string(i), appointment ? 'A' : 'T', parent, int(pick(2)) + 1);
        QVERIFY(e);
        e->priority_pair().calc = priorities[pick(7)];
        e->due_pair().calc = dates[pick(5)];
        if (pick(3) == 0)
            e->get_plan().set_must_start(dates[pick(5)]);
        if (pick(3) == 0)
            e->set_plan_start(dates[1 + pick(4)]);
        if (appointment) {
            const ZQDate start = dates[1 + pick(4)];
            e->time_pair().calc = ZQDateSlot(start, start + ZQDuration(3600), false);
        }
        if (pick(8) == 0)
            DisplayTestZuvor::complete(*e);
        // Not startable yet, which the default order asks.
        if (pick(4) == 0)
            e->start_pair().calc = day2026(7, 1);
        entries.push_back(e);
    }
    ZuvorDisplay display(&t.zuvor);
    for (int resource : {-1, 1, 2}) {
        // The full order is the reference; first, next and previous are then asked one at a time
        // and must give what can be read off it.
        const std::vector<int> order = display.task_order(resource, false, mode);
        ZQDate due;
        const int first = display.first_task(resource, due, mode);
        QCOMPARE(first, order.empty() ? -1 : order.front());
        ZQDate stepped;
        const int expected = order.empty() ? -1 : order.front();
        // The date stays invalid when there is no task or the task has no valid due date, and that
        // is what first_task must hand back in these cases.
        if (expected >= 0 && t.zuvor.find_entry(expected)->get_due().get_due().is_valid())
            stepped = t.zuvor.find_entry(expected)->get_due().get_due();
        QVERIFY(due == stepped);
        // Next and previous from every listed entry, as over the order itself.
        for (size_t i = 0; i < order.size(); ++i) {
            ZQDate ignored;
            const int previous = display.previous_task(order[i], resource, ignored, mode);
            // The first entry has nothing before it, so stepping back from it is expected to stay
            // there.
            QCOMPARE(previous, i > 0 ? order[i - 1] : order.front());
            const int next = display.next_task(order[i], resource, ignored, mode);
            // The form that is given a ready order must take the same step as the one that works
            // from the resource and mode.
            QCOMPARE(display.next_task(order, order[i], ignored), next);
        }
    }
}

void TestZuvorDisplay::plan_navigation()
{
    DisplayTestZuvor t;
    ZuvorEntry* a = t.entry("A", ZQKindTask);
    ZuvorEntry* waiting = t.entry("Waiting", ZQKindTask);
    waiting->start_pair().calc = day2026(7, 1);
    ZuvorEntry* b = t.entry("B", ZQKindTask);
    ZQCalendar items;
    // This item belongs to A and is the earliest of all, but its kind is T and not p, so the first
    // plan must pass over it.
    items.add_entry(new ZQCalendarEntry(ZQId(a->id(), 0, -1), 'T', 5, "", "", "",
                                        ZQDateSlot(day2026(6, 11, 8), day2026(6, 11, 8), false)));
    items.add_entry(plan_item(a->id(), 0, day2026(6, 11, 9)));
    // Stands between A at 9 and B at 11, but its entry cannot start before July 1. Steps in both
    // directions have to jump over it.
    items.add_entry(plan_item(waiting->id(), 0, day2026(6, 11, 10)));
    items.add_entry(plan_item(b->id(), 2, day2026(6, 11, 11)));
    items.add_entry(plan_item(a->id(), 1, day2026(6, 11, 12)));
    ZuvorDisplay display(&t.zuvor);

    int id = 0, index = 0;
    ZQDate date;
    // Of the five items three can be reached, in the order A at 9, B at 11 and A at 12.
    display.first_plan(items, id, index, date);
    QCOMPARE(id, a->id());
    QCOMPARE(index, 11200000);
    QVERIFY(date == day2026(6, 11, 9));
    // The place in the list is found by entry id and index together; A occurs twice, so the id
    // alone would not say where to go on from.
    display.next_plan(items, a->id(), 11200000, id, index, date);
    QCOMPARE(id, b->id());
    QCOMPARE(index, 11200002);
    QVERIFY(date == day2026(6, 11, 11));
    display.previous_plan(items, b->id(), 11200002, id, index, date);
    QCOMPARE(id, a->id());
    QCOMPARE(index, 11200000);
    // Past the last, before the first, and from an item not in the list.
    const ZQDate kept = date;
    display.next_plan(items, a->id(), 11200001, id, index, date);
    // With nowhere to go, id and index both become -1 while the date keeps its last value, so
    // callers must look at the id before they use the date.
    QCOMPARE(id, -1);
    QCOMPARE(index, -1);
    QVERIFY(date == kept);
    display.previous_plan(items, a->id(), 11200000, id, index, date);
    QCOMPARE(id, -1);
    display.next_plan(items, 4242, 11200000, id, index, date);
    QCOMPARE(id, -1);
    QVERIFY(date == kept);
}

void TestZuvorDisplay::notifications_of_live_entries()
{
    DisplayTestZuvor t;
    ZuvorEntry* live = t.entry("Live", ZQKindTask);
    ZuvorEntry* gone = t.entry("Gone", ZQKindTask);
    QCOMPARE(live->add_notify_item(new ZQNotifyItem("Live is overdue", ZQId(live->id()), 900, 1.0)), ZQErrC_ok);
    QCOMPARE(gone->add_notify_item(new ZQNotifyItem("Gone is overdue", ZQId(gone->id()), 900, 1.0)), ZQErrC_ok);
    // Marked as deleted after its item was added, so the item is still there. It is the entry's
    // state that must keep it out of the list.
    gone->set_state('D');
    ZQNotifyList list;
    // An update cycle has to be open before the display files its notifications into the list.
    list.begin_update();
    ZuvorDisplay display(&t.zuvor);
    QVERIFY(display.add_notifications(list) == ZQErrC_ok);
    QCOMPARE(list.notifications().count(), 1);
    QCOMPARE(list.notifications().get(0)->message(), std::string("Live is overdue"));
}

namespace {

std::string listed(const ZQPtrArray<ZQNotifyItem>& list)
{
    // Turns a list into text with message, id, scheme and priority on one line per item. Two lists
    // then compare by content and order, although their items are different objects.
    std::string out;
    for (const ZQNotifyItem* n : list)
        out += n->message() + "/" + std::to_string(n->object_id().m_id) + "/" + std::to_string(n->scheme()) + "/" +
               std::to_string(n->priority()) + "\n";
    return out;
}

} // namespace

// The recalculation's private copy changes every entry's notifications in a
// run: were they logged, the shown file's few changes would be crowded out of
// the log, and its display would walk every entry again.
void TestZuvorDisplay::copies_changes_stay_out_of_the_notify_log()
{
    DisplayTestZuvor shown;
    DisplayTestZuvor copy;
    // Set before the entries are made, so all that happens to this Zuvor's notifications counts as
    // work on a copy.
    copy.zuvor.get_recalculate_mgr().set_recalc_copy(true);
    ZuvorEntry* mine = shown.entry("Shown");
    ZuvorEntry* theirs = copy.entry("Copied");
    QVERIFY(mine && theirs);
    for (ZuvorEntry* e : {mine, theirs})
        QVERIFY(e->add_notify_item(new ZQNotifyItem("OVERDUE: x", ZQId(e->id(), -1, -1), 900, 1.0)) == ZQErrC_ok);
    // The revision is counted once for the whole program, not per Zuvor, which is why a change in
    // the copy could disturb the shown one at all.
    std::uint64_t before = ZQDBObject::notify_revision();
    theirs->clear_notify_items();
    theirs->set_state('D');
    QCOMPARE(ZQDBObject::notify_revision(), before);
    mine->clear_notify_items();
    QVERIFY(ZQDBObject::notify_revision() > before);
    // Read again so that the state change has to raise the number by itself; otherwise the step
    // made by clearing the items would hide a missing one.
    before = ZQDBObject::notify_revision();
    mine->set_state('D');
    QVERIFY(ZQDBObject::notify_revision() > before);
}

void TestZuvorDisplay::kept_list_matches_a_full_walk_data()
{
    QTest::addColumn<unsigned>("seed");
    // Some cycles change most entries at once, as a whole run of the passes does.
    QTest::addColumn<bool>("sweeps");
    QTest::newRow("seed 3") << 3u << false;
    QTest::newRow("seed 19") << 19u << false;
    QTest::newRow("seed 41") << 41u << false;
    QTest::newRow("seed 7, most entries changed at times") << 7u << true;
    QTest::newRow("seed 23, most entries changed at times") << 23u << true;
}

// The list kept over the update cycles ends each one as a list that filed a
// single walk of every entry, while entries are edited, recalculated, put
// back from their backup, added and deleted and the clock goes on (tasks fall
// overdue, appointments come near). The kept list's display hands unchanged
// cycles over from the list's own record; the other walks every entry.
void TestZuvorDisplay::kept_list_matches_a_full_walk()
{
    QFETCH(unsigned, seed);
    QFETCH(bool, sweeps);
    DisplayTestZuvor t;
    // The standard fixes the numbers this engine gives for a seed, and pick reduces them with a
    // plain modulo, so a failing seed can be replayed.
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const ZQDate start = date_now();
    std::vector<ZuvorEntry*> entries;
    for (int i = 0; i < 60; ++i) {
        const bool appointment = i % 6 == 0;
        ZuvorEntry* e = t.entry("Entry " + std::to_string(i), appointment ? ZQKindEvent : ZQKindTask);
        QVERIFY(e);
        // The times run from two hours before the start, -12 x 600 seconds, to 5 hours and 50
        // minutes after it, 35 x 600. Some entries are overdue from the outset and others become
        // so as the clock goes on.
        const ZQDate when = start + ZQDuration((pick(48) - 12) * 600);
        if (appointment)
            e->time_pair().orig = ZQDateSlot(when, when + ZQDuration(3600), false);
        else
            e->due_pair().orig = when;
        // Five possible priorities for sixty entries make many ties, so the order among equals is
        // tested as well.
        e->priority_pair().orig = pick(5) * 100.0;
        entries.push_back(e);
    }
    // This display and the list "kept" live through all the cycles. The comparisons below build a
    // new display each time, so they have no earlier state to rely on.
    ZuvorDisplay display(&t.zuvor);
    ZQNotifyList kept;
    // A list that holds a snooze files every post one by one each cycle: what
    // it finds new and gone, walked afresh every time, is what the kept list must find.
    ZQNotifyList filed;
    // The snooze names an object that never posts anything, so it hides nothing and its one effect
    // is the way this list files its posts.
    QVERIFY(filed.snooze("never posted", ZQId(-5, -1, -1), ZQDate::END_OF_TIME) == ZQErrC_ok);
    const auto highest = [](const ZQNotifyList& list) {
        int scheme = -1;
        return list.highest_scheme(scheme) ? scheme : -1;
    };
    const auto drained = [](ZQNotifyList& list, bool removed) {
        std::string out;
        // Taking an item removes it from the queue, and the loop ends at the first null. Each
        // cycle is emptied this way, so nothing new or gone is counted again in the next.
        while (const auto n = removed ? list.take_removed() : list.take_new())
            out += n->message() + "/" + n->object_id().to_text() + "/" + std::to_string(n->scheme()) + "|";
        return out;
    };
    // Remembers the entry whose edit is open between two single-change cycles; null means that the
    // next such change may begin one.
    ZuvorEntry* editing = nullptr;
    std::string last;
    std::set<std::string> seen;
    for (int cycle = 0; cycle < 45; ++cycle) {
        // Every third cycle changes nothing and keeps the time; the next makes
        // one change that no recalculation follows, so that nothing else
        // moves the notifications.
        const bool single = cycle % 3 == 1;
        if (cycle % 3 != 0) {
            ZuvorEntry* e = entries[static_cast<size_t>(pick(static_cast<int>(entries.size())))];
            if (single) {
                switch (pick(4)) {
                case 0:
                    // Toggles between deleted and live, so the same entry can leave the list and
                    // come back in a later cycle.
                    e->set_state(e->state() == 'D' ? 'N' : 'D');
                    break;
                case 1:
                    // The stored order changes: equal priorities follow it.
                    QCOMPARE(t.zuvor.renumber_object(e, 1000 + cycle), int(ZQErrC_ok));
                    break;
                case 2:
                    e->clear_notify_items();
                    break;
                default:
                    // An edit given up a cycle after it began: the backup puts its state back.
                    if (editing) {
                        // While the edit was open, other cycles may have changed the entry too.
                        // Putting the backup back changes its state in one go, and the kept list
                        // has to notice this without a recalculation.
                        QCOMPARE(editing->restore_backup(), int(ZQErrC_ok));
                        editing = nullptr;
                    } else {
                        QCOMPARE(e->begin_edit(1, false), int(ZQErrC_ok));
                        e->set_state(e->state() == 'D' ? 'N' : 'D');
                        editing = e;
                    }
                }
            }
            // Single-change cycles get no edits here. The others get none to three, so some of
            // them change nothing but the clock.
            for (int edits = single ? 0 : pick(4); edits > 0; --edits) {
                e = entries[static_cast<size_t>(pick(static_cast<int>(entries.size())))];
                switch (pick(6)) {
                case 0:
                    // New due dates lie between one hour before now and 2 hours 50 minutes after,
                    // close enough for the clock to overtake them within the run.
                    e->due_pair().orig = date_now() + ZQDuration((pick(24) - 6) * 600);
                    break;
                case 1:
                    DisplayTestZuvor::complete(*e);
                    break;
                case 2:
                    e->set_summary("Entry renamed " + std::to_string(cycle));
                    break;
                case 3:
                    e->priority_pair().orig = pick(5) * 100.0;
                    break;
                case 4: {
                    ZuvorEntry* added = t.entry("Entry added " + std::to_string(cycle));
                    QVERIFY(added);
                    // Due ten minutes ago, so the new entry is overdue at the next recalculation.
                    // It joins the vector and can be edited or deleted later on.
                    added->due_pair().orig = date_now() - ZQDuration(600);
                    entries.push_back(added);
                    break;
                }
                default:
                    e->set_state('D');
                }
            }
            // Of the cycles that make edits, the even ones qualify: 2, 8, 14 and so on up to 44,
            // eight in all.
            if (sweeps && !single && cycle % 2 == 0) {
                // Most entries: new priorities (most of them), some renamed, some left alone.
                for (ZuvorEntry* swept : entries) {
                    // Out of ten rolls, 0 to 5 set a new priority, 6 and 7 lengthen the title, and
                    // 8 and 9 leave the entry as it is, so a sweep touches most entries but not
                    // all.
                    const int roll = pick(10);
                    if (roll < 6)
                        swept->priority_pair().orig = pick(5) * 100.0;
                    else if (roll < 8)
                        swept->set_summary(swept->summary() + "+");
                }
            }
            // The clock moves by 0, 5, 10 or 15 minutes. It stands still in single-change cycles,
            // where the passing of time would be a second cause of change.
            if (!single)
                t.clock.advance_seconds(pick(4) * 300);
        }
        // Left out after a single change, so that the kept list must learn of it from the entry
        // itself and not from the recalculation that would otherwise follow.
        if (!single)
            QVERIFY(t.recalculate());
        kept.begin_update();
        QVERIFY(display.add_notifications(kept) == ZQErrC_ok);
        // A new list and a new display have no record of earlier cycles, so what they file is a
        // full walk and serves as the reference.
        ZQNotifyList full;
        full.begin_update();
        QVERIFY(ZuvorDisplay(&t.zuvor).add_notifications(full) == ZQErrC_ok);
        const std::string walked = listed(full.notifications());
        QCOMPARE(QString::fromStdString(listed(kept.notifications())), QString::fromStdString(walked));
        // The list also hands out the state before the current cycle, which must equal the last
        // reference. Cycle 0 has none to compare with.
        if (cycle > 0)
            QCOMPARE(QString::fromStdString(listed(kept.previous())), QString::fromStdString(last));
        filed.begin_update();
        QVERIFY(ZuvorDisplay(&t.zuvor).add_notifications(filed) == ZQErrC_ok);
        QCOMPARE(QString::fromStdString(listed(filed.notifications())), QString::fromStdString(walked));
        QCOMPARE(highest(kept), highest(filed));
        // New items are drained from both lists first and removed ones after that. Two lists may
        // end up equal and still disagree on what was announced, which the comparison of contents
        // above would miss.
        QCOMPARE(QString::fromStdString(drained(kept, false)), QString::fromStdString(drained(filed, false)));
        QCOMPARE(QString::fromStdString(drained(kept, true)), QString::fromStdString(drained(filed, true)));
        last = walked;
        seen.insert(walked);
    }
    // The cycles saw the notifications change.
    QVERIFY(seen.size() > 5);
    QVERIFY(last.find("OVERDUE: ") != std::string::npos);
}

void TestZuvorDisplay::dump_shows_the_zuvor()
{
    DisplayTestZuvor t;
    std::ostringstream out;
    ZuvorDisplay(&t.zuvor).dump(out, 0);
    const std::string text = out.str();
    QVERIFY(text.find("ZuvorDisplay") == 0);
    // Dumps drop the "m_" of member labels.
    const size_t label = text.find(" zuvor\n");
    QVERIFY(label != std::string::npos);
    std::ostringstream zuvor;
    t.zuvor.dump(zuvor, 1);
    // The Zuvor is dumped separately at indent 1, and its first 40 characters, indentation
    // included, must appear after the label. The beginning is enough to show that the nested dump
    // is there and set in by one level.
    QVERIFY(text.find(zuvor.str().substr(0, 40), label) != std::string::npos);
}

// Runs without a GUI application, since the display hands out names, texts and colours and draws
// nothing here. The .moc file is included because the class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestZuvorDisplay)
#include "tst_zuvordisplay.moc"

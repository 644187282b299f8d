#include "tests/AppVEDariruZozod/zuvor/DisplayTestZuvor.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <limits>

using namespace ZQTarvel;

namespace {

// Sessions of an hour at 09:00 on 1, 2, 3 ... June, tagged with the resource.
ZQDateSet hour_sessions(int n, int tag)
{
    // The tag is the id of the person the session belongs to. Day numbers above 30 are passed on
    // as they are, and the test that uses 100 sessions forms its expected dates with the same
    // call.
    ZQDateSet set;
    for (int d = 1; d <= n; ++d)
        set.insert(ZQDateSlot(day2026(6, d, 9), day2026(6, d, 10), false), tag);
    return set;
}

// Gives the table when it is the paragraph's single element and null otherwise, so a successful
// lookup also shows that nothing stands beside the table.
const ZQMarkupTable* only_table(const ZQMarkupParagraph& paragraph)
{
    return paragraph.element_count() == 1 ? dynamic_cast<const ZQMarkupTable*>(paragraph.element(0)) : nullptr;
}

// Adds a planned session of one hour that starts at the given hour.
void plan_session(ZuvorEntry& e, int day, int hour, int tag)
{
    e.get_plan().edit_planned().insert(ZQDateSlot(day2026(6, day, hour), day2026(6, day, hour + 1), false), tag);
}

// Leaves the time type alone when none is given; -1 stands for that.
void set_work(ZuvorEntry& e, int hours, int timeType = -1)
{
    e.duration_pair().orig.set_duration(ZQDuration(hours * 3600));
    if (timeType >= 0)
        e.time_type_pair().orig = timeType;
}

} // namespace

class TestDisplayTables : public QObject
{
    Q_OBJECT

private slots:
    void slot_table_counts_data();
    void slot_table_counts();
    void slot_table_resource_column();
    void value_sources();
    void related_tasks();
    void related_tasks_of_finished_work_are_empty();
    void breakdown();
    void person_times();
    void project_rows_link_the_title_when_asked();
};

// The sign of the count chooses the end of the list. Count 3 shows the first three and adds dots
// if more follow. Count -3 shows everything up to two sessions, and beyond that dots and the last
// two, so the dots take one of the three lines.
void TestDisplayTables::slot_table_counts_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<int>("count");
    // The days of the listed sessions, "..." for the line that stands for the rest.
    QTest::addColumn<QString>("lines");
    // Three sessions with -3 already lose the first one, whereas three sessions with 3 are listed
    // in full.
    QTest::newRow("last two of three") << 3 << -3 << "... 2 3";
    QTest::newRow("both of two") << 2 << -3 << "1 2";
    QTest::newRow("last two of five") << 5 << -3 << "... 4 5";
    QTest::newRow("first three of five") << 5 << 3 << "1 2 3 ...";
    QTest::newRow("exactly three") << 3 << 3 << "1 2 3";
    QTest::newRow("none") << 0 << 3 << "";
    // The function is called on the spot and yields "2 3 ... 100": with -100 the dots take one
    // line, which leaves 99 sessions and drops the first day.
    QTest::newRow("details: last 99 of 100") << 100 << -100 << "... " + [] {
        QStringList days;
        for (int d = 2; d <= 100; ++d)
            days << QString::number(d);
        return days.join(" ");
    }();
}

void TestDisplayTables::slot_table_counts()
{
    QFETCH(int, sessions);
    QFETCH(int, count);
    QFETCH(QString, lines);
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, ann->id());
    const ZQDateSet set = hour_sessions(sessions, ann->id());
    ZuvorDisplay display(&t.zuvor);
    ZQMarkupPage page;
    QCOMPARE(display.add_slot_table(*task, set, "Spent Time", count, page), 0);
    // Heading and table are both expected for an empty set too, where the table has its header and
    // no rows.
    QCOMPARE(page.element_count(), 2);
    const ZQMarkupParagraph* heading = dynamic_cast<const ZQMarkupParagraph*>(page.element(0));
    QVERIFY(heading);
    QCOMPARE(heading->header_level(), 3);
    QCOMPARE(heading->plain_text(), std::string("Spent Time"));
    const ZQMarkupTable* table = dynamic_cast<const ZQMarkupTable*>(page.element(1));
    QVERIFY(table);
    QCOMPARE(table_lines(*table).value(0), QString("Date|Start|End|Duration"));
    QStringList days;
    // Turns the rows back into day numbers and dots, so the order and the choice of sessions can
    // be compared with the short text of the data row.
    for (int r = 0; r < table->row_count(); ++r) {
        const ZQMarkupParagraph& date = table->cell(0, r)->paragraph();
        if (date.plain_text() == "...") {
            // The line for the left-out sessions has dots in each column.
            QCOMPARE(table_lines(*table).value(r + 1), QString("...|...|...|..."));
            days << "...";
            continue;
        }
        // Finds the day by the link of the date cell, which checks the link at the same time. It
        // stays 0 if no session's link fits, and the check below then fails and prints the link.
        int day = 0;
        for (int d = 1; d <= sessions; ++d)
            if (date.link() == ZuvorDisplay::date_link(day2026(6, d, 9)))
                day = d;
        QVERIFY2(day > 0, date.link().c_str());
        QCOMPARE(date.plain_text(), day2026(6, day, 9).format("%D"));
        QCOMPARE(table->cell(1, r)->paragraph().plain_text(), day2026(6, day, 9).format("%T"));
        QCOMPARE(table->cell(2, r)->paragraph().plain_text(), day2026(6, day, 10).format("%T"));
        QCOMPARE(table->cell(3, r)->paragraph().plain_text(), std::string("01:00:00"));
        days << QString::number(day);
    }
    QCOMPARE(days.join(" "), lines);
}

void TestDisplayTables::slot_table_resource_column()
{
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    Resource* bob = t.person("Bob");
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, ann->id());
    // One session of the entry's own person, one of somebody else and one with an id that no
    // resource has. The different lengths help to tell the lines apart.
    ZQDateSet set = hour_sessions(1, ann->id());
    set.insert(ZQDateSlot(day2026(6, 2, 9), day2026(6, 2, 9, 30), false), bob->id());
    set.insert(ZQDateSlot(day2026(6, 3, 9), day2026(6, 3, 9, 30), false), 4242);
    ZuvorDisplay display(&t.zuvor);
    ZQMarkupPage page;
    QCOMPARE(display.add_slot_table(*task, set, "Planned Times", 100, page), 0);
    // Element 0 is the heading, so the table is element 1.
    const QStringList lines = table_lines(*dynamic_cast<const ZQMarkupTable*>(page.element(1)));
    QCOMPARE(lines.value(0), QString("Date|Start|End|Duration|Resource"));
    QVERIFY(lines.value(1).endsWith("|01:00:00|Ann"));
    QVERIFY(lines.value(2).endsWith("|00:30:00|Bob"));
    // A resource that does not exist leaves the name empty.
    QVERIFY(lines.value(3).endsWith("|00:30:00|"));

    // Every slot the entry's own: no resource column.
    ZQMarkupPage own;
    QCOMPARE(display.add_slot_table(*task, hour_sessions(2, ann->id()), "Planned Times", 3, own), 0);
    QCOMPARE(table_lines(*dynamic_cast<const ZQMarkupTable*>(own.element(1))).value(0),
             QString("Date|Start|End|Duration"));
}

void TestDisplayTables::value_sources()
{
    DisplayTestZuvor t;
    ZuvorEntry* project = t.entry("Project", ZQKindObject);
    ZuvorEntry* task = t.entry("Task", ZQKindTask, project);
    // The name carries an escape byte in front of a bracket. The expected text further down has
    // the bracket and not the byte.
    ZuvorEntry* other = t.entry("Other \x1b<b>", ZQKindTask);
    ZuvorDisplay display(&t.zuvor);
    // One source id with the text and link expected for it. An empty link means plain text.
    struct Case
    {
        int source;
        std::string text;
        std::string link;
    };
    // The entry's own id, -1 and an id that does not exist are all shown as "This entry." without
    // a link. A parent gets the prefix "Parent: ", and any other entry here appears by name; both
    // link to their id.
    const std::vector<Case> cases = {{task->id(), "This entry.", ""},
                                     {-1, "This entry.", ""},
                                     {99999, "This entry.", ""},
                                     {project->id(), "Parent: Project", std::to_string(project->id())},
                                     {other->id(), "Other <b>", std::to_string(other->id())}};
    for (const Case& c : cases) {
        // Looks at the first element of the paragraph and leaves open whether others follow.
        const ZQMarkupParagraph p = display.value_source_paragraph(*task, c.source);
        QVERIFY(p.element_count() >= 1);
        QCOMPARE(p.element(0)->plain_text(), c.text);
        QCOMPARE(p.element(0)->link(), c.link);
    }
}

void TestDisplayTables::related_tasks()
{
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    Resource* bob = t.person("Bob");
    TimeType* work = t.time_type("Work");
    TimeType* home = t.time_type("Home");
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* waiting = t.entry("Waiting", ZQKindTask, nullptr, bob->id());
    ZuvorEntry* urgent = t.entry("Urgent", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* urgentProject = t.entry("Urgent project", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* urgentChild = t.entry("Urgent child", ZQKindTask, urgentProject, ann->id());
    ZuvorEntry* atHome = t.entry("At home", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* unplanned = t.entry("Unplanned", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* gone = t.entry("Gone", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* later = t.entry("Later", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* bobsOther = t.entry("Bob's other", ZQKindTask, nullptr, bob->id());
    // All but one of the tasks get two hours of the same time type. The exception, "At home", gets
    // the other type and is missing from the expected table although its session comes before that
    // of the page's task.
    for (ZuvorEntry* e : {task, waiting, urgent, urgentProject, urgentChild, unplanned, gone, later, bobsOther})
        set_work(*e, 2, work->id());
    set_work(*atHome, 2, home->id());
    waiting->get_depend().add_dependency(task->id());
    QVERIFY(t.recalculate());
    // Changed after the recalculation; with this state the task stays out of the table despite its
    // early session.
    gone->set_state('D');
    // The sessions decide what counts as more urgent. Task is planned for 15 June, so Urgent on 12
    // June is listed and Later on 17 June is not. Bob's other task, on 11 June, comes before
    // Waiting on 16 June and is listed under Bob. Unplanned has no session and is left out, as is
    // the project that has a child.
    plan_session(*task, 15, 9, ann->id());
    plan_session(*waiting, 16, 9, bob->id());
    plan_session(*urgent, 12, 9, ann->id());
    plan_session(*urgentProject, 12, 10, ann->id());
    plan_session(*atHome, 12, 11, ann->id());
    plan_session(*gone, 12, 12, ann->id());
    plan_session(*later, 17, 9, ann->id());
    plan_session(*bobsOther, 11, 9, bob->id());
    task->due_pair().calc = day2026(6, 15, 12);
    // A due date at the end of time and one that is not set both leave the cell empty.
    urgent->due_pair().calc = ZQDate::END_OF_TIME;
    waiting->due_pair().calc = ZQDate::UNSET;
    // Shown as 50, since priorities appear here without decimals.
    task->priority_pair().calc = 50.4;
    urgent->priority_pair().calc = 70;
    // The largest value stands for none.
    waiting->priority_pair().calc = std::numeric_limits<double>::max();

    ZuvorDisplay display(&t.zuvor);
    const ZQMarkupParagraph related = display.build_related_tasks(task->id());
    const ZQMarkupTable* table = only_table(related);
    QVERIFY(table);
    const QString urgentDate = QString::fromStdString(day2026(6, 12, 9).format("%E"));
    const QString taskDate = QString::fromStdString(day2026(6, 15, 9).format("%E"));
    const QString waitingDate = QString::fromStdString(day2026(6, 16, 9).format("%E"));
    const QString due = QString::fromStdString(day2026(6, 15, 12).format("%E"));
    // Each group opens with a line for the person and the reason. A task then takes two lines: the
    // first has its due date, duration and priority, the second the date of its planned session.
    const QStringList expected = {"Related Tasks|Due/Predicted|Duration|Priority",
                                  "Ann (This Entry)|||",
                                  "Task|" + due + "|02:00|50",
                                  "|" + taskDate + "||",
                                  "Ann (More Urgent)|||",
                                  "Urgent||02:00|70",
                                  "|" + urgentDate + "||",
                                  "Bob (Dependant)|||",
                                  "Waiting||02:00|",
                                  "|" + waitingDate + "||",
                                  "Bob (More Urgent)|||",
                                  "Bob's other||02:00|0",
                                  "|" + QString::fromStdString(day2026(6, 11, 9).format("%E")) + "||"};
    QCOMPARE(table_lines(*table), expected);
    // Titles link to their entries; a session after the page entry's due date is coloured.
    QCOMPARE(table->cell(0, 1)->paragraph().link(), std::to_string(task->id()));
    // Row 7 is Waiting and row 8 its session on 16 June, later than Task's due date of 15 June
    // 12:00, hence the colour. Row 5 is Urgent's session on 12 June, which has none.
    QCOMPARE(table->cell(0, 7)->paragraph().link(), std::to_string(waiting->id()));
    QCOMPARE(table->cell(1, 8)->background_colour(),
             ZuvorDisplay::entry_colour(*task, false, ZQDateSlot()).to_hex());
    QCOMPARE(table->cell(1, 5)->background_colour(), std::string());

    // A project's own leaves are "Child This"; other kinds and unknown ids give nothing.
    QCOMPARE(table_lines(*only_table(display.build_related_tasks(urgentProject->id()))).value(1),
             QString("Ann (Child This)|||"));
    QCOMPARE(
        display.build_related_tasks(t.entry("Ann's notes", ZQKindJournal, nullptr, ann->id())->id()).element_count(),
        0);
    QCOMPARE(display.build_related_tasks(99999).element_count(), 0);
}

void TestDisplayTables::related_tasks_of_finished_work_are_empty()
{
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    ZuvorEntry* project = t.entry("Project", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* step = t.entry("Step", ZQKindTask, project, ann->id());
    ZuvorEntry* other = t.entry("Other", ZQKindTask, nullptr, ann->id());
    // The project's single child is finished, so no open work is left to relate anything to. Other
    // has an early session and would be a candidate if the project still had some.
    DisplayTestZuvor::complete(*step);
    plan_session(*other, 1, 9, ann->id());
    ZuvorDisplay display(&t.zuvor);
    QCOMPARE(display.build_related_tasks(project->id()).element_count(), 0);
}

void TestDisplayTables::breakdown()
{
    DisplayTestZuvor t;
    // Bob is created before Ann, yet Ann's line is expected first in the table: the person of the
    // entry itself leads and those who wait for it follow.
    Resource* bob = t.person("Bob");
    Resource* ann = t.person("Ann");
    ZuvorEntry* alone = t.entry("Alone", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* waiting = t.entry("Waiting", ZQKindTask, nullptr, bob->id());
    ZuvorEntry* waitingToo = t.entry("Waiting too", ZQKindTask, nullptr, bob->id());
    set_work(*alone, 3);
    set_work(*task, 3);
    set_work(*waiting, 5);
    set_work(*waitingToo, 1);
    // Both of Bob's tasks wait for this one. Their durations of five hours and one hour add up to
    // the 06:00 in the "Depend" column.
    waiting->get_depend().add_dependency(task->id());
    waitingToo->get_depend().add_dependency(task->id());
    QVERIFY(t.recalculate());
    task->due_pair().calc = day2026(6, 20);
    task->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 12, 17), false);
    // The later of Bob's two ends counts, 22 June and not 18 June.
    waiting->time_pair().calc = ZQDateSlot(day2026(6, 15, 9), day2026(6, 22, 17), false);
    waitingToo->time_pair().calc = ZQDateSlot(day2026(6, 15, 9), day2026(6, 18, 17), false);
    ZuvorDisplay display(&t.zuvor);

    // An entry that nobody waits for gives an empty paragraph and not a table with one line.
    QCOMPARE(display.build_breakdown(alone->id()).element_count(), 0);
    const ZQMarkupParagraph breakdown = display.build_breakdown(task->id());
    const ZQMarkupTable* table = only_table(breakdown);
    QVERIFY(table);
    const QString annEnd = QString::fromStdString(day2026(6, 12, 17).format("%E"));
    const QString bobEnd = QString::fromStdString(day2026(6, 22, 17).format("%E"));
    QCOMPARE(table_lines(*table), (QStringList{"Breakdown|Self|Depend|Predicted", "Ann|03:00||" + annEnd,
                                               "Bob||06:00|" + bobEnd}));
    // Bob's finish is after the task's due date.
    QCOMPARE(table->cell(3, 1)->background_colour(), ZuvorDisplay::entry_colour(*task, false, ZQDateSlot()).to_hex());
    // Ann's end on 12 June lies before the due date of 20 June, so her cell has no colour.
    QCOMPARE(table->cell(3, 0)->background_colour(), std::string());
}

void TestDisplayTables::person_times()
{
    DisplayTestZuvor t;
    t.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
    Resource* bob = t.person("Bob");
    Resource* ann = t.person("Ann");
    ZuvorEntry* project = t.entry("Project", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* mine = t.entry("Mine", ZQKindTask, project, ann->id());
    ZuvorEntry* his = t.entry("His", ZQKindTask, project, bob->id());
    set_work(*mine, 4);
    set_work(*his, 2);
    // A quarter done: one hour spent and three to go fit Ann's four.
    mine->duration_pair().orig.set_percent(25.0);
    mine->get_spent().edit_sessions().insert(ZQDateSlot(day2026(6, 9, 9), day2026(6, 9, 10), false), ann->id());
    // Three hours spent on a task of two, so that Bob is over his duration while Ann, with one
    // hour of four, is not.
    his->get_spent().edit_sessions().insert(ZQDateSlot(day2026(6, 9, 9), day2026(6, 9, 12), false), bob->id());
    QVERIFY(t.recalculate());
    // The two ends lie on either side of the project's due date of 15 June, Ann's on the 12th and
    // Bob's on the 19th.
    mine->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 12, 17), false);
    his->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 19, 17), false);
    project->due_pair().calc = day2026(6, 15);

    std::vector<PersonTimeRow> rows;
    PersonTimeRow total;
    // The figures are checked before the table made from them, so a wrong sum can be told from a
    // wrong layout.
    QCOMPARE(collect_person_times(t.zuvor, *project, rows, total, 0), 0);
    QCOMPARE(rows.size(), size_t(3));
    // In resource order: the fixture's own resource has no name.
    QCOMPARE(rows[0].name, std::string(ZuvorUnassignedName));
    QCOMPARE(rows[0].resourceId, t.m_resource->id());
    QCOMPARE(rows[1].name, std::string("Bob"));
    QVERIFY(rows[1].spent == ZQDuration(3 * 3600));
    QVERIFY(rows[2].spent == ZQDuration(3600));
    // One hour of Ann's and three of Bob's.
    QVERIFY(total.spent == ZQDuration(4 * 3600));
    QVERIFY(total.duration == mine->get_due().get_total_duration() + his->get_due().get_total_duration());
    // The project is predicted to end when the last of its people does.
    QVERIFY(total.predicted == day2026(6, 19, 17));

    ZQMarkupTable table;
    // Occupies row 0 in advance to show that the new lines are added below existing ones and do
    // not replace them.
    table.set_cell("earlier line", 0, 0);
    QCOMPARE(fill_person_time_table(table, t.zuvor, *project, true), 0);
    const QStringList lines = table_lines(table);
    // Hours and minutes without seconds, the form the expected lines use.
    const auto hm = [](const ZQDuration& d) { return QString::fromStdString(d.to_hms_text(false)); };
    const QString annEnd = QString::fromStdString(day2026(6, 12, 17).format("%E"));
    const QString bobEnd = QString::fromStdString(day2026(6, 19, 17).format("%E"));
    // The remaining times are read from the entries, and the "projected" figures are formed from
    // them as spent plus remaining.
    const ZQDuration mineLeft = mine->get_due().get_total_remaining();
    const ZQDuration hisLeft = his->get_due().get_total_remaining();
    // The lines for the people come in the order Ann, Bob, although the collected rows had Bob
    // first. The resource without a name has a collected row but no line here.
    const QStringList expected = {
        "earlier line|||",
        "Project|Overall|Due|" + QString::fromStdString(day2026(6, 15).format("%E")),
        "||Predicted|" + bobEnd,
        "||Total|" + hm(total.duration) + " (" + hm(total.remaining) + " remaining)",
        "||Spent|04:00 (" + hm(total.spent + total.remaining) + " projected)",
        "|Ann|Predicted|" + annEnd,
        "||Total|04:00 (" + hm(mineLeft) + " remaining)",
        "||Spent|01:00 (" + hm(ZQDuration(3600) + mineLeft) + " projected)",
        "|Bob|Predicted|" + bobEnd,
        "||Total|02:00 (" + hm(hisLeft) + " remaining)",
        "||Spent|03:00 (" + hm(ZQDuration(3 * 3600) + hisLeft) + " projected)"};
    QCOMPARE(lines, expected);
    // Links in this table are written as "Id=" and the number, not as the bare number used in the
    // related tasks.
    QCOMPARE(table.cell(0, 1)->paragraph().link(), "Id=" + std::to_string(project->id()));
    const std::string colour = ZuvorDisplay::entry_colour(*project, false, ZQDateSlot()).to_hex();
    // Row 2 is the project's predicted end, 19 June, which is after the due date of 15 June.
    QCOMPARE(table.cell(3, 2)->background_colour(), colour);
    // Bob finishes after the due date and spends more than his duration.
    QCOMPARE(table.cell(3, 5)->background_colour(), std::string());
    // Row 8 is Bob's late end and row 10 his time spent, which has a colour of its own for going
    // over the duration. Ann's matching rows, 5 and 7, stay plain.
    QCOMPARE(table.cell(3, 8)->background_colour(), colour);
    QCOMPARE(table.cell(3, 10)->background_colour(), std::string("#FFFFB2"));
    QCOMPARE(table.cell(3, 7)->background_colour(), std::string());
}

// Two projects one after the other in one table: each starts on a row of
// its own below the rows already there, and only the linked one links.
void TestDisplayTables::project_rows_link_the_title_when_asked()
{
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    ZuvorEntry* hull = t.entry("Hull", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* sails = t.entry("Sails", ZQKindTask, nullptr, ann->id());
    set_work(*hull, 3);
    set_work(*sails, 1);
    QVERIFY(t.recalculate());
    // Hull gets a due date and Sails none, so the block for Hull opens with "Due" and the one for
    // Sails goes straight to "Total".
    hull->due_pair().calc = day2026(6, 15);

    ZQMarkupTable table;
    table.set_header("Project", 0);
    QCOMPARE(ZuvorDisplay::add_project_rows(table, t.zuvor, *hull, true), 0);
    const int sailsRow = table.row_count();
    QCOMPARE(ZuvorDisplay::add_project_rows(table, t.zuvor, *sails, false), 0);
    const QStringList lines = table_lines(table);
    QCOMPARE(lines.first(), QString("Project||"));
    QVERIFY2(lines.at(1).startsWith("Hull|Due|"), qPrintable(lines.join("\n")));
    QCOMPARE(lines.at(1 + sailsRow), QString("Sails|Total|01:00 (01:00 remaining)"));
    // Without several people there is no "Overall" column and no per-person lines.
    QVERIFY(!lines.join("\n").contains("Overall"));
    QCOMPARE(table.cell(0, 0)->paragraph().link(), "Id=" + std::to_string(hull->id()));
    QCOMPARE(table.cell(0, sailsRow)->paragraph().link(), std::string());
    // The name stands in the first row of the block, and the first column of the rows below it
    // stays empty.
    for (int r = 1; r < sailsRow; ++r)
        QCOMPARE(table.cell(0, r)->paragraph().plain_text(), std::string());
}

QTEST_GUILESS_MAIN(TestDisplayTables)
#include "tst_displaytables.moc"

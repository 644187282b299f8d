/*
 * Builds small sets of entries in a fixture, asks ZuvorDisplay for the details page of one of them
 * and checks what the page holds. Most tests follow one path: create entries, let the fixture
 * recalculate, overwrite the calculated values the page will read, build the page, then flatten
 * its first table to "label|value" strings or its paragraphs to plain texts. The order matters,
 * because the expected dates and numbers are the ones written after the recalculation. The last
 * test renders whole pages to HTML and compares them with stored files under a fixed locale.
 */
#include "tests/AppVEDariruZozod/zuvor/DisplayTestZuvor.h"
#include "tests/AppVEDariruZozod/zuvor/GoldenFile.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>
#include <ctime>

using namespace ZQTarvel;

namespace {

// The first table of the page: the detail rows as "label|value".
QStringList detail_rows(const ZQMarkupPage& page)
{
    // Walks the elements in page order and stops at the first one that is a table, so session
    // tables further down are not looked at. A page without a table gives an empty list.
    for (int i = 0; i < page.element_count(); ++i)
        if (const ZQMarkupTable* table = dynamic_cast<const ZQMarkupTable*>(page.element(i)))
            return table_lines(*table);
    return QStringList();
}

// Finds the same table as detail_rows but hands back the page's own element instead of text, for
// tests that need links, colours or images of single cells. Null when the page has no table.
const ZQMarkupTable* rows_table(const ZQMarkupPage& page)
{
    for (int i = 0; i < page.element_count(); ++i)
        if (const ZQMarkupTable* table = dynamic_cast<const ZQMarkupTable*>(page.element(i)))
            return table;
    return nullptr;
}

// The plain texts of the page's top-level paragraphs.
QStringList paragraphs(const ZQMarkupPage& page)
{
    // Tables are passed over, so a text found here stands outside the rows. Paragraphs without
    // text are kept as empty strings, which lets a test fix the blank lines of a page as well.
    QStringList out;
    for (int i = 0; i < page.element_count(); ++i)
        if (const ZQMarkupParagraph* p = dynamic_cast<const ZQMarkupParagraph*>(page.element(i)))
            out << QString::fromStdString(p->plain_text());
    return out;
}

// Picks the rows by label and separator together, so "Time" does not match "Time Spent|..." or
// "Time Type|...". Whole rows come back, and comparing with a one-element list therefore checks
// the value and also that the label occurs just once. Continuation rows have an empty label and
// have to be looked up as "|text".
QStringList labelled(const QStringList& rows, const QString& label)
{
    QStringList out;
    for (const QString& row : rows)
        if (row.startsWith(label + "|"))
            out << row;
    return out;
}

// The constraint is a character passed as an int; the tests use 's', 'w' and 'l'. A variable added
// with hidden set shows up among the rows when details are asked for and is left out otherwise, as
// the person test checks.
ZQVariable* add_variable(ZuvorEntry& e, const std::string& name, const std::string& value, int constraint,
                         bool hidden = false)
{
    ZQVariable* v = new ZQVariable(name, value, true);
    v->set_constraint(constraint);
    v->set_private(hidden);
    ZQ_EXPECT_OK(e.add_variable(v));
    return v;
}

// The stored pages are written in one date style and number form, whatever the desktop's.
struct PinnedLocale
{
    // Has to stay the first member: the saved values below are initialised in declaration order
    // and read through this reference.
    ZQLocale& locale = *ZQLocale::instance();
    // The member initialisers run before the constructor body, so these four hold the settings as
    // they were before anything is pinned.
    const int style = locale.date_style_index();
    const bool clock24 = locale.is_24_hour_clock();
    // Held as strings of their own, not references, so that the setters called in the constructor
    // cannot change what is to be restored.
    const std::string decimal = locale.decimal();
    const std::string group = locale.group_sep();
    PinnedLocale()
    {
        locale.set_date_style(3);
        locale.set_24_hour_clock(true);
        locale.set_decimal(".");
        locale.set_group_sep(",");
    }
    // Puts the saved settings back when the object leaves its scope. That includes a test that
    // ends early, since a failing QCOMPARE or QVERIFY returns from the test function.
    ~PinnedLocale()
    {
        locale.set_date_style(style);
        locale.set_24_hour_clock(clock24);
        locale.set_decimal(decimal);
        locale.set_group_sep(group);
    }
};

} // namespace

// Qt Test calls the private slots in the order of declaration, with initTestCase ahead of them. A
// slot ending in _data is not a test itself but fills the table of rows for the slot of the same
// name, which then runs once for each row.
class TestDetailsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unknown_entry_gives_empty_page();
    void running_session_title_and_title_only();
    void details_rows_of_a_task();
    void person_shows_only_its_own_rows();
    void dated_and_work_rows();
    void appointment_rows();
    void link_rows_and_their_toggle_data();
    void link_rows_and_their_toggle();
    void checker_problems_in_red_bold();
    void depends_on_and_blocks();
    void related_toggle_needs_own_kind();
    void stored_escape_byte_cannot_inject_markup();
    void web_variables_link_only_safe_schemes_data();
    void web_variables_link_only_safe_schemes();
    void session_tables_follow_details();
    void golden_pages_data();
    void golden_pages();
};

void TestDetailsPage::initTestCase()
{
    // The variable has to be set before tzset, which reads it. With the zone fixed, local times in
    // the pages do not depend on the machine that runs the tests.
    qputenv("TZ", "UTC");
    tzset();
    // The image numbers start at 1 while the vector starts at 0, so img1 sits at index 0 and the
    // vector ends up with exactly ImageCount names. Later tests expect an image element in the
    // header and in link cells.
    std::vector<std::string> images;
    for (int i = 1; i <= ZuvorDisplay::ImageCount; ++i)
        images.push_back(":images/16/img" + std::to_string(i) + ".png");
    QVERIFY(ZuvorDisplay::set_entry_images(images) == ZQErrC_ok);
}

void TestDetailsPage::unknown_entry_gives_empty_page()
{
    DisplayTestZuvor t;
    // One entry exists, so the empty page below comes from the unknown id and not from an empty
    // store. The id 99999 must stay clear of the ids the fixture hands out.
    t.entry("Task");
    ZuvorDisplay display(&t.zuvor);
    // Details, related entries and all links are asked for together, to show that none of these
    // sections is added when the entry itself is not found.
    const ZQMarkupPage page =
        display.build_details_page(99999, -1, DetailsPage::Details | DetailsPage::Related | DetailsPage::AllLinks);
    QCOMPARE(page.element_count(), 0);
    QCOMPARE(page.title(), std::string());
}

void TestDetailsPage::running_session_title_and_title_only()
{
    DisplayTestZuvor t;
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, 1);
    ZuvorDisplay display(&t.zuvor);
    // The same call before a session is running gives the bare name, so the "Active" prefix below
    // can come only from the session set next.
    QCOMPARE(display.build_details_page(task->id(), -1, DetailsPage::TitleOnly).title(), std::string("Task"));
    // The slot runs from 10:30 to 12:00, an hour and a half, which the title shows as [01:30:00].
    task->get_spent().set_current_session(
        ZQDateSetEntry(ZQDateSlot(day2026(6, 10, 10, 30), day2026(6, 10, 12), false), 1));
    const ZQMarkupPage page = display.build_details_page(task->id(), -1, DetailsPage::TitleOnly);
    QCOMPARE(page.title(), std::string("Active [01:30:00] - Task"));
    // Title only: the header and nothing after it.
    QCOMPARE(page.element_count(), 1);
    // The header holds two elements, the image first and the text second. The image adds nothing
    // to the plain text, which is why that text equals the page title.
    const ZQMarkupParagraph* header = dynamic_cast<const ZQMarkupParagraph*>(page.element(0));
    QVERIFY(header);
    QCOMPARE(header->header_level(), 2);
    QCOMPARE(header->element_count(), 2);
    QVERIFY(dynamic_cast<const ZQMarkupImage*>(header->element(0)));
    QCOMPARE(header->plain_text(), std::string("Active [01:30:00] - Task"));
}

void TestDetailsPage::details_rows_of_a_task()
{
    DisplayTestZuvor t;
    ZuvorEntry* project = t.entry("Project", ZQKindObject);
    ZuvorEntry* task = t.entry("Task", ZQKindTask, project);
    // Durations are given in seconds, so this is two hours.
    task->duration_pair().orig.set_duration(ZQDuration(2 * 3600));
    // Done before the pairs are filled in by hand, so that the page is checked against the values
    // written below and not against calculated ones.
    QVERIFY(t.recalculate());
    // In each pair calc is the value in force and orig the one entered on the entry. Making both
    // 12.25 marks the priority as the entry's own, while the due date gets a calc value without an
    // orig one, which is what the "Inherited." row stands for.
    task->priority_pair().calc = 12.25;
    task->priority_pair().orig = 12.25;
    task->due_pair().calc = day2026(6, 20, 17);
    ZuvorDisplay display(&t.zuvor);

    // No flags at all: the short form of the page. It shows the priority with one decimal and
    // leaves out the id and the sources, while the due date and parent rows remain.
    const QStringList brief = detail_rows(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>()));
    QCOMPARE(labelled(brief, "Priority"),
             QStringList{"Priority|" + QString::fromStdString(ZQLocale::instance()->format_number(12.25, "%.1f"))});
    QVERIFY(labelled(brief, "ID").isEmpty());
    QVERIFY(!brief.join("\n").contains("came from"));
    QVERIFY(labelled(brief, "Due By").size() == 1);
    QVERIFY(labelled(brief, "Parent").size() == 1);

    // With details the same priority is written with nine decimals. The expected text goes through
    // the same locale formatter as the page, so the check holds for whatever decimal sign is set.
    const ZQMarkupPage full = display.build_details_page(task->id(), -1, DetailsPage::Details);
    const QStringList rows = detail_rows(full);
    QCOMPARE(labelled(rows, "ID"),
             QStringList{"ID|" + QString::fromStdString(ZQLocale::instance()->format_integer(task->id(), "%ld"))});
    QVERIFY(labelled(rows, "Created").size() == 1);
    QVERIFY(labelled(rows, "Modified").size() == 1);
    QCOMPARE(labelled(rows, "Priority"),
             QStringList{"Priority|" + QString::fromStdString(ZQLocale::instance()->format_number(12.25, "%.9f"))});
    // With details the sources show even when the value is the entry's own.
    QVERIFY(rows.contains("|Priority came from: This entry."));
    QVERIFY(rows.contains("|Due Date came from: This entry."));
    // The due date differs from the entered (none): inherited.
    QVERIFY(rows.contains("|Inherited."));
    // A date row links to its day, never to an entry.
    const ZQMarkupTable* table = rows_table(full);
    // The row is searched by its label because its number depends on which other rows the page
    // shows.
    for (int r = 0; r < table->row_count(); ++r)
        if (table->cell(0, r)->paragraph().plain_text() == "Due By") {
            // The link is the one date_link makes for the day, and the cell is black on white, so
            // this due date is not marked by a colour.
            QCOMPARE(table->cell(1, r)->paragraph().link(), ZuvorDisplay::date_link(day2026(6, 20, 17)));
            QCOMPARE(table->cell(1, r)->background_colour(), std::string("#FFFFFF"));
            QCOMPARE(table->cell(1, r)->foreground_colour(), std::string("#000000"));
        }
    // The dependency diagnostics: one preformatted paragraph, even when empty, with details only.
    auto preformatted = [](const ZQMarkupPage& page) {
        // Counts the preformatted text elements inside the top-level paragraphs. One is expected
        // with details and none without.
        int found = 0;
        for (int i = 0; i < page.element_count(); ++i)
            if (const ZQMarkupParagraph* p = dynamic_cast<const ZQMarkupParagraph*>(page.element(i)))
                for (int e = 0; e < p->element_count(); ++e)
                    if (const ZQMarkupTextElement* text = dynamic_cast<const ZQMarkupTextElement*>(p->element(e)))
                        found += text->preformatted() ? 1 : 0;
        return found;
    };
    QCOMPARE(preformatted(full), 1);
    QCOMPARE(preformatted(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>())), 0);
    // The toggle names what a click will do, not the present state: a page with details offers to
    // hide them and a page without offers to show them.
    QVERIFY(paragraphs(full).contains("Hide Details"));
    QVERIFY(paragraphs(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>())).contains("Show Details"));

    // The grouping entry shows the task rows of its subtree, not the own-priority row.
    project->priority_pair().calc = 12.25;
    // Both entries now have a calculated priority of 12.25 and an entered one of 3. The values are
    // the same, so the "Own priority" row that the task gets and the project does not must depend
    // on the entries themselves.
    project->priority_pair().orig = 3;
    task->priority_pair().orig = 3;
    QVERIFY(
        labelled(detail_rows(display.build_details_page(project->id(), -1, DetailsPage::Details)), "Priority").size() ==
        1);
    QVERIFY(!detail_rows(display.build_details_page(project->id(), -1, DetailsPage::Details))
                 .join("\n")
                 .contains("Own priority"));
    QVERIFY(
        detail_rows(display.build_details_page(task->id(), -1, DetailsPage::Details)).contains("|Own priority: 3.0"));
}

void TestDetailsPage::person_shows_only_its_own_rows()
{
    DisplayTestZuvor t;
    ZuvorEntry* group = t.entry("Friends", ZQKindObject);
    ZuvorEntry* person = t.entry("Ann", ZQKindPerson, group);
    ZuvorEntry* address = t.entry("Home", ZQKindAddress, person);
    add_variable(*person, "Phone_Number", "555 0100", 's');
    // The last argument makes the variable private.
    add_variable(*person, "Secret", "hidden", 's', true);
    // The line break splits the text into two paragraphs of the page, as the paragraph list below
    // expects.
    person->set_text("First line\nSecond line");
    ZuvorDisplay display(&t.zuvor);
    // The id and the two times differ from run to run or from fixture to fixture, so the expected
    // texts are formed from the entry with the same formats the page uses.
    const QString id = QString::fromStdString(ZQLocale::instance()->format_integer(person->id(), "%ld"));
    const QString created = QString::fromStdString(person->create_time().format("%C"));
    const QString modified = QString::fromStdString(person->modify_time().format("%C"));

    const ZQMarkupPage page = display.build_details_page(person->id(), -1, DetailsPage::Details | DetailsPage::Related);
    // Comparing the whole list fixes the order as well: id and times, then the variables as they
    // were added, then the links. It also shows that a person has no priority or due rows, and
    // that the underscore in "Phone_Number" is displayed as a space.
    QCOMPARE(detail_rows(page), (QStringList{"ID|" + id, "Created|" + created, "Modified|" + modified,
                                             "Phone Number|555 0100", "Secret|hidden", "Parent|Friends",
                                             "Child|Home"}));
    // The header comes first, and the text has an empty paragraph before and after it. Related was
    // asked for, yet no toggle for it appears on the page of a person.
    QCOMPARE(paragraphs(page), (QStringList{"Ann", "", "First line", "Second line", "", "Hide Details"}));
    // Without details the hidden variable goes too.
    QCOMPARE(detail_rows(display.build_details_page(person->id(), -1, ZQFlags<DetailsPage>())),
             (QStringList{"Phone Number|555 0100", "Parent|Friends", "Child|Home"}));
    // Cells are addressed by column and then row, both from 0. Row 6 is the "Child" row: ID,
    // Created, Modified, two variables and Parent take rows 0 to 5.
    const ZQMarkupTable* table = rows_table(page);
    QCOMPARE(table->cell(1, 6)->paragraph().link(), std::to_string(address->id()));
    QVERIFY(dynamic_cast<const ZQMarkupImage*>(table->cell(1, 6)->paragraph().element(0)));
    QVERIFY(table->cell(0, 6)->paragraph().bold());
}

void TestDetailsPage::dated_and_work_rows()
{
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    TimeType* work = t.time_type("Work");
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, ann->id());
    // Four hours with a quarter done leave three, which is the "04:00:00 (03:00:00 remaining)"
    // expected further down.
    task->duration_pair().orig.set_duration(ZQDuration(4 * 3600));
    task->duration_pair().orig.set_percent(25.0);
    task->time_type_pair().orig = work->id();
    QVERIFY(t.recalculate());
    // The entered start, 1 June, and the one in force, 3 June, differ on purpose, which brings up
    // the "Original" row. The two due dates are equal, so they give no such row.
    task->start_pair().orig = day2026(6, 1, 9);
    task->start_pair().calc = day2026(6, 3, 9);
    task->due_pair().calc = day2026(6, 20, 17);
    task->due_pair().orig = day2026(6, 20, 17);
    // The start and end of this slot become the "Predicted Start" and "Predicted End" rows as long
    // as no work is recorded.
    task->time_pair().calc = ZQDateSlot(day2026(6, 11, 9), day2026(6, 22, 17), false);
    task->get_plan().set_must_start(day2026(6, 18, 9));
    task->get_plan().add_problem_date(day2026(6, 20, 17));
    task->set_alert_state(1, false);
    ZuvorDisplay display(&t.zuvor);
    auto date = [](const ZQDate& d) { return QString::fromStdString(d.format("%C")); };

    // The first page is built in alert state 1 with details, and it lists the problem date and the
    // latest start. The next one uses state 2 without details, and both rows are gone.
    QStringList rows = detail_rows(display.build_details_page(task->id(), -1, DetailsPage::Details));
    QCOMPARE(labelled(rows, "Start After"), QStringList{"Start After|" + date(day2026(6, 3, 9))});
    // Calculated and entered start differ: the entered one; the due dates agree: no row.
    QVERIFY(rows.contains("|Original: " + date(day2026(6, 1, 9))));
    QVERIFY(!rows.contains("|Inherited."));
    QCOMPARE(labelled(rows, "Must Start By"), QStringList{"Must Start By|" + date(day2026(6, 18, 9))});
    QVERIFY(labelled(rows, "Ideal Start").isEmpty());
    QCOMPARE(labelled(rows, "Predicted Start"), QStringList{"Predicted Start|" + date(day2026(6, 11, 9))});
    QCOMPARE(labelled(rows, "Predicted End"), QStringList{"Predicted End|" + date(day2026(6, 22, 17))});
    QCOMPARE(labelled(rows, "Problem Date"), QStringList{"Problem Date|" + date(day2026(6, 20, 17))});
    QCOMPARE(labelled(rows, "Duration"), QStringList{"Duration|04:00:00 (03:00:00 remaining)"});
    QCOMPARE(labelled(rows, "Completion"), QStringList{"Completion|25.0 %"});
    QCOMPARE(labelled(rows, "Time Spent"), QStringList{"Time Spent|00:00:00"});
    QCOMPARE(labelled(rows, "Time Type"), QStringList{"Time Type|Work"});
    // With the setting for several people still untouched there is no "Person" row, and the time
    // type has a row of its own. Once it is switched on, the two are joined as "Ann (Work time)".
    QVERIFY(labelled(rows, "Person").isEmpty());

    // Several people: the person with the time type; a missing resource shows its id.
    t.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
    // One hour recorded. Together with the three still to do it makes the four hours shown as
    // predicted.
    task->get_spent().set_time_spent(ZQDuration(3600));
    task->set_alert_state(2, false);
    rows = detail_rows(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>()));
    QCOMPARE(labelled(rows, "Person"), QStringList{"Person|Ann (Work time)"});
    QVERIFY(labelled(rows, "Time Type").isEmpty());
    QVERIFY(labelled(rows, "Problem Date").isEmpty());
    QVERIFY(labelled(rows, "Must Start By").isEmpty());
    QCOMPARE(labelled(rows, "Time Spent"), QStringList{"Time Spent|01:00:00 (04:00:00 predicted)"});
    // No resource has this id, so the page has no name to show and prints the number instead.
    task->person_pair().calc = 4242;
    rows = detail_rows(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>()));
    QCOMPARE(labelled(rows, "Person"), QStringList{"Person|4242 (Work time)"});
    // Recorded time turns the predicted start into the start; completion into the finish.
    DisplayTestZuvor::complete(*task);
    rows = detail_rows(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>()));
    // Counts the rows and leaves their dates open.
    QVERIFY(labelled(rows, "Started").size() == 1);
    QVERIFY(labelled(rows, "Finished").size() == 1);
}

void TestDetailsPage::appointment_rows()
{
    DisplayTestZuvor t;
    ZuvorEntry* meeting = t.entry("Meeting", ZQKindEvent, nullptr, t.m_resource->id());
    meeting->time_pair().calc = ZQDateSlot(day2026(6, 12, 9), day2026(6, 12, 10), false);
    // A reference to the entry's own rule, not a copy. The settings below therefore reach the
    // entry, and the slots built later through the entry can be read from this same variable.
    ZQDateRepeat& rule = meeting->get_repeat_rule();
    rule.set_type(ZQDateRepeat::Days);
    // Every seven days from 12 June to 28 August, so several occurrences fall inside the window
    // set further down, more than the short table lists.
    rule.set_interval(7);
    rule.set_offset_duration(ZQDuration(3600));
    rule.set_begin(day2026(6, 12, 9), false);
    rule.set_end(day2026(8, 28, 10), false);
    ZuvorDisplay display(&t.zuvor);
    const QStringList rows = detail_rows(display.build_details_page(meeting->id(), -1, ZQFlags<DetailsPage>()));
    auto date = [](const ZQDate& d) { return QString::fromStdString(d.format("%C")); };
    QCOMPARE(labelled(rows, "Time"), QStringList{"Time|" + date(day2026(6, 12, 9))});
    // The end of the appointment follows in a continuation row, without a label.
    QVERIFY(rows.contains("|" + date(day2026(6, 12, 10))));
    // The wording is taken from the rule itself, so this test fixes which description goes into
    // which row and not how it is phrased.
    QCOMPARE(labelled(rows, "Repeat Start"), QStringList{"Repeat Start|" + QString::fromStdString(rule.describe(meeting))});
    QCOMPARE(labelled(rows, "Repeat End"), QStringList{"Repeat End|" + QString::fromStdString(rule.describe_offset())});
    // If this text were empty, the comparison above would be satisfied by a label with nothing
    // after it.
    QVERIFY(!rule.describe_offset().empty());
    QCOMPARE(labelled(rows, "Begin Repeating"), QStringList{"Begin Repeating|" + date(day2026(6, 12, 9))});
    QCOMPARE(labelled(rows, "End Repeating"), QStringList{"End Repeating|" + date(day2026(8, 28, 10))});
    // No task rows for an appointment.
    QVERIFY(labelled(rows, "Priority").isEmpty());
    QVERIFY(labelled(rows, "Due By").isEmpty());

    // Its cached occurrences make the "Appointments" table: the first three and "..." without details.
    ZQDateRepeat::set_window(ZQDateSlot(day2026(6, 10, 12), day2026(9, 1), false), 100);
    // Fills the cache the table is made from; it needs the window set just before, here 10 June to
    // 1 September with a limit of 100.
    QVERIFY(meeting->get_repeat().build_slots(true, meeting->time_pair().calc) == ZQErrC_ok);
    const int occurrences = static_cast<int>(rule.cached_slots().size());
    // With three occurrences or fewer there would be nothing left for the "..." line to stand for.
    QVERIFY(occurrences > 3);
    const ZQMarkupPage page = display.build_details_page(meeting->id(), -1, ZQFlags<DetailsPage>());
    const QStringList texts = paragraphs(page);
    QVERIFY(texts.contains("Appointments"));
    // The table of occurrences is the last element of the page, below its heading.
    const ZQMarkupTable* sessions = dynamic_cast<const ZQMarkupTable*>(page.element(page.element_count() - 1));
    QVERIFY(sessions);
    const QStringList lines = table_lines(*sessions);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.value(1).section('|', 0, 0), QString::fromStdString(rule.cached_slots()[0].start().format("%D")));
    QCOMPARE(lines.value(4), QString("...|...|...|..."));
    // The window is set on the class and not on one rule, so it outlives this fixture and is
    // replaced before the test ends.
    ZQDateRepeat::set_window(ZQDateSlot(ZQDate::StartOfTime), -1);
}

// The cases sit on both sides of the limit: 20 links fit without a toggle, 21 are cut to 20 rows
// with an offer to show all, and with all links shown the offer is to show fewer. An empty toggle
// means that neither text may appear.
void TestDetailsPage::link_rows_and_their_toggle_data()
{
    QTest::addColumn<int>("links");
    QTest::addColumn<bool>("allLinks");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("toggle");
    QTest::newRow("20 links") << 20 << false << 20 << "";
    QTest::newRow("21 links") << 21 << false << 20 << "Show All Links";
    QTest::newRow("21 links, all") << 21 << true << 21 << "Show Fewer Links";
}

void TestDetailsPage::link_rows_and_their_toggle()
{
    QFETCH(int, links);
    QFETCH(bool, allLinks);
    QFETCH(int, rows);
    QFETCH(QString, toggle);
    DisplayTestZuvor t;
    ZuvorEntry* hub = t.entry("Hub", ZQKindObject);
    // Counting from 100 keeps the numbers at three digits, so "Linked 100" comes first by name as
    // well as by creation.
    for (int i = 0; i < links; ++i)
        QVERIFY(hub->add_tag(t.zuvor, t.entry("Linked " + std::to_string(100 + i), ZQKindObject)->id()) == ZQErrC_ok);
    ZuvorDisplay display(&t.zuvor);
    const ZQMarkupPage page = display.build_details_page(hub->id(), -1, zq_flag_if(allLinks, DetailsPage::AllLinks));
    const QStringList shown = detail_rows(page);
    // The hub has no parent, variables or text and details are off, so the link rows are the
    // entire table and can simply be counted.
    QCOMPARE(shown.size(), rows);
    QCOMPARE(shown.front(), QString("Links|Linked 100"));
    // The label "Links" stands in the first row alone; the others start with the separator, which
    // makes them one fewer than the rows.
    QCOMPARE(shown.filter(QRegularExpression("^\\|Linked ")).size(), rows - 1);
    const QStringList texts = paragraphs(page);
    // Compares presence with expectation in both directions, so a toggle that should not be there
    // fails the test too.
    QCOMPARE(texts.contains("Show All Links"), toggle == "Show All Links");
    QCOMPARE(texts.contains("Show Fewer Links"), toggle == "Show Fewer Links");
}

void TestDetailsPage::checker_problems_in_red_bold()
{
    DisplayTestZuvor t;
    ZuvorEntry* task = t.entry("Task");
    ZuvorEntry* other = t.entry("Other");
    // Each entry gets a problem of its own, so the page can be checked for showing the one that
    // belongs to it and leaving out the other.
    t.zuvor.checker().add_item(*task, ZQErrC_InvalidValue, "Loop", "Task depends on itself.");
    t.zuvor.checker().add_item(*other, ZQErrC_InvalidValue, "Loop", "Other depends on itself.");
    ZuvorDisplay display(&t.zuvor);
    const ZQMarkupPage page = display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>());
    // The problem is the first element, ahead of the header with the entry's name.
    const ZQMarkupParagraph* problem = dynamic_cast<const ZQMarkupParagraph*>(page.element(0));
    QVERIFY(problem);
    QCOMPARE(problem->plain_text(), std::string("Task depends on itself."));
    QCOMPARE(problem->foreground_colour(), std::string("#FF0000"));
    QVERIFY(problem->bold());
    QVERIFY(!paragraphs(page).contains("Other depends on itself."));
    const std::string html = zq_render_html(page);
    // The text has to match the renderer's output character for character, including the two
    // spaces after "font".
    QVERIFY(html.find("<p><font  color=\"#FF0000\"><b>Task depends on itself.</b></font></p>") != std::string::npos);
}

void TestDetailsPage::depends_on_and_blocks()
{
    DisplayTestZuvor t;
    ZuvorEntry* first = t.entry("First");
    ZuvorEntry* second = t.entry("Second");
    ZuvorEntry* third = t.entry("Third");
    // Makes a chain in which Second waits for First and Third waits for Second. The middle entry
    // thus has a row in each direction.
    second->get_depend().add_dependency(first->id());
    third->get_depend().add_dependency(second->id());
    QVERIFY(t.recalculate());
    ZuvorDisplay display(&t.zuvor);
    const QStringList rows = detail_rows(display.build_details_page(second->id(), -1, ZQFlags<DetailsPage>()));
    QCOMPARE(labelled(rows, "Depends On"), QStringList{"Depends On|First"});
    QCOMPARE(labelled(rows, "Blocks"), QStringList{"Blocks|Third"});
    QVERIFY(labelled(detail_rows(display.build_details_page(first->id(), -1, ZQFlags<DetailsPage>())), "Depends On")
                .isEmpty());
    // First blocks Second, and Third is missing from the list although it waits for Second: the
    // row names direct dependants and does not follow the chain.
    QCOMPARE(labelled(detail_rows(display.build_details_page(first->id(), -1, ZQFlags<DetailsPage>())), "Blocks"),
             QStringList{"Blocks|Second"});
    const ZQMarkupTable* table = rows_table(display.build_details_page(second->id(), -1, ZQFlags<DetailsPage>()));
    for (int r = 0; r < table->row_count(); ++r)
        if (table->cell(0, r)->paragraph().plain_text() == "Depends On")
            QCOMPARE(table->cell(1, r)->paragraph().link(), std::to_string(first->id()));
}

void TestDetailsPage::related_toggle_needs_own_kind()
{
    DisplayTestZuvor t;
    Resource* ann = t.person("Ann");
    ZuvorEntry* project = t.entry("Project", ZQKindObject, nullptr, ann->id());
    ZuvorEntry* task = t.entry("Task", ZQKindTask, project, ann->id());
    QVERIFY(t.recalculate());
    ZuvorDisplay display(&t.zuvor);
    // The task offers to hide or show its related entries depending on the flag. The project has
    // the same person but is of another kind, and it gets neither toggle nor heading even when the
    // flag is set.
    const ZQMarkupPage shown = display.build_details_page(task->id(), -1, DetailsPage::Related);
    QVERIFY(paragraphs(shown).contains("Hide Related"));
    QVERIFY(paragraphs(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>())).contains("Show Related"));
    QVERIFY(!paragraphs(display.build_details_page(project->id(), -1, DetailsPage::Related))
                 .join("\n")
                 .contains("Related"));
}

void TestDetailsPage::stored_escape_byte_cannot_inject_markup()
{
    DisplayTestZuvor t;
    // The literal is broken up because a hex escape takes in all hex digits that follow: written
    // in one piece, the letter b would become part of the number. Before "<", "s" or "i" no break
    // is needed.
    ZuvorEntry* parent = t.entry("Parent \x1b<\x1b"
                                 "b\x1b>",
                                 ZQKindObject);
    ZuvorEntry* task = t.entry("Evil \x1b<script\x1b>", ZQKindTask, parent);
    task->set_text("Note \x1b<\x1biframe\x1b>");
    add_variable(*task, "Site", "\x1b<img\x1b>", 's');
    ZuvorDisplay display(&t.zuvor);
    const std::string html = zq_render_html(display.build_details_page(task->id(), -1, DetailsPage::Details));
    // The byte must be gone from the HTML, and the brackets next to it must come out as ordinary
    // escaped text.
    QVERIFY(html.find('\x1b') == std::string::npos);
    QVERIFY(html.find("<script") == std::string::npos);
    QVERIFY(html.find("<iframe") == std::string::npos);
    // Looks for the bare tag, which is just what the stored value would give, since the page also
    // holds images of its own.
    QVERIFY(html.find("<img>") == std::string::npos);
    // The text must survive in escaped form. Without these checks a page that dropped the names
    // and the note altogether would pass as well.
    QVERIFY(html.find("Parent &lt;b&gt;") != std::string::npos);
    QVERIFY(html.find("Evil &lt;script&gt;") != std::string::npos);
    QVERIFY(html.find("Note &lt;iframe&gt;") != std::string::npos);
}

void TestDetailsPage::web_variables_link_only_safe_schemes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("linked");
    // The rows cover a scheme in capitals, which is linked like one in small letters, and a scheme
    // with nothing after it, which is not.
    QTest::newRow("http") << "http://example.org/a?b=1" << true;
    QTest::newRow("https") << "HTTPS://example.org" << true;
    QTest::newRow("mailto") << "mailto:ann@example.org" << true;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "example.org" << false;
    QTest::newRow("bare scheme") << "https:" << false;
}

void TestDetailsPage::web_variables_link_only_safe_schemes()
{
    QFETCH(QString, value);
    QFETCH(bool, linked);
    DisplayTestZuvor t;
    ZuvorEntry* place = t.entry("Shop", ZQKindObject);
    add_variable(*place, "Web_Site", value.toStdString(), 'w');
    ZuvorDisplay display(&t.zuvor);
    const ZQMarkupPage page = display.build_details_page(place->id(), -1, ZQFlags<DetailsPage>());
    const ZQMarkupTable* table = rows_table(page);
    QVERIFY(table);
    // The value is shown in full whether or not it is linked; just the link of the cell differs.
    // This is also the table's single row, hence row 0 below.
    QCOMPARE(table_lines(*table), QStringList{"Web Site|" + value});
    // An unlinked cell is expected to have an empty link, which the empty QString stands for.
    QCOMPARE(QString::fromStdString(table->cell(1, 0)->paragraph().link()), linked ? value : QString());
}

void TestDetailsPage::session_tables_follow_details()
{
    DisplayTestZuvor t;
    ZuvorEntry* task = t.entry("Task", ZQKindTask, nullptr, 1);
    // Five planned hours in July and five recorded ones in June, so that a date in the result
    // tells which table it came from.
    for (int d = 1; d <= 5; ++d) {
        task->get_plan().edit_planned().insert(ZQDateSlot(day2026(7, d, 9), day2026(7, d, 10), false), 1);
        task->get_spent().edit_sessions().insert(ZQDateSlot(day2026(6, d, 9), day2026(6, d, 10), false), 1);
    }
    ZuvorDisplay display(&t.zuvor);
    auto tables = [](const ZQMarkupPage& page) {
        QStringList out;
        bool first = true;
        for (int i = 0; i < page.element_count(); ++i)
            if (const ZQMarkupTable* table = dynamic_cast<const ZQMarkupTable*>(page.element(i))) {
                if (!first)
                    out << QString::number(table->row_count()) + ":" + table_lines(*table).value(1).section('|', 0, 0) +
                               ":" + table_lines(*table).last().section('|', 0, 0);
                first = false;
            }
        return out;
    };
    const QString july1 = QString::fromStdString(day2026(7, 1, 9).format("%D"));
    const QString june1 = QString::fromStdString(day2026(6, 1, 9).format("%D"));
    const QString june5 = QString::fromStdString(day2026(6, 5, 9).format("%D"));
    // Planned times show the first three and then dots, four rows in all. Spent times show dots
    // and then the last two, 4 and 5 June, which makes three rows.
    QCOMPARE(tables(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>())),
             (QStringList{"4:" + july1 + ":...", "3:...:" + june5}));
    // With details all five sessions are listed on both sides and no dots are needed.
    QCOMPARE(tables(display.build_details_page(task->id(), -1, DetailsPage::Details)),
             (QStringList{"5:" + july1 + ":" + QString::fromStdString(day2026(7, 5, 9).format("%D")),
                          "5:" + june1 + ":" + june5}));
    const QStringList texts = paragraphs(display.build_details_page(task->id(), -1, ZQFlags<DetailsPage>()));
    QVERIFY(texts.contains("Planned Times"));
    QVERIFY(texts.contains("Spent Time"));
    QVERIFY(!texts.contains("Predicted Times"));
}

void TestDetailsPage::golden_pages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("details");
    QTest::newRow("task with details") << "details_task.html" << true;
    QTest::newRow("task") << "details_task_brief.html" << false;
    QTest::newRow("person") << "details_person.html" << true;
}

void TestDetailsPage::golden_pages()
{
    QFETCH(QString, file);
    QFETCH(bool, details);
    // Declared ahead of the fixture and so destroyed after it: the fixed date and number forms
    // hold for as long as the entries and the page exist.
    PinnedLocale pinned;
    DisplayTestZuvor t;
    t.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
    Resource* ann = t.person("Ann");
    Resource* bob = t.person("Bob");
    TimeType* work = t.time_type("Work");
    // The names contain an ampersand and angle brackets so that the stored page also covers their
    // escaping.
    ZuvorEntry* project = t.entry("Garden & shed", ZQKindTask, nullptr, ann->id());
    ZuvorEntry* task = t.entry("Paint <the> shed", ZQKindTask, project, ann->id());
    ZuvorEntry* fence = t.entry("Fix fence", ZQKindTask, project, bob->id());
    ZuvorEntry* buy = t.entry("Buy paint", ZQKindTask, nullptr, bob->id());
    ZuvorEntry* person = t.entry("Carol", ZQKindPerson);
    task->duration_pair().orig.set_duration(ZQDuration(6 * 3600));
    task->time_type_pair().orig = work->id();
    fence->duration_pair().orig.set_duration(ZQDuration(3 * 3600));
    buy->duration_pair().orig.set_duration(ZQDuration(3600));
    task->get_depend().add_dependency(buy->id());
    task->set_text("Two coats.\nUse the green tin.");
    add_variable(*task, "Shop_Site", "https://paint.example.org/green", 'w');
    // Two variables with the same constraint, one holding a pair of coordinates and one a plain
    // word, so the stored page records how each is shown.
    add_variable(*person, "Home", "51.5,-0.12", 'l');
    add_variable(*person, "Email", "mailto:carol@example.org", 'w');
    add_variable(*person, "Office", "nowhere", 'l');
    QVERIFY(task->add_tag(t.zuvor, person->id()) == ZQErrC_ok);
    QVERIFY(t.recalculate());
    // Fixed by hand after the recalculation, so the stored page does not change with the way dates
    // and priorities are worked out.
    task->due_pair().calc = day2026(6, 19, 17);
    task->time_pair().calc = ZQDateSlot(day2026(6, 15, 9), day2026(6, 16, 15), false);
    task->priority_pair().calc = 60.5;
    task->set_alert_state(2, false);
    // Two sessions of three hours, on 15 and 16 June, which together make the six hours of the
    // task's duration.
    for (int d = 15; d <= 16; ++d)
        task->get_plan().edit_planned().insert(ZQDateSlot(day2026(6, d, 9), day2026(6, d, 12), false), ann->id());
    task->get_spent().edit_sessions().insert(ZQDateSlot(day2026(6, 8, 9), day2026(6, 8, 10), false), ann->id());
    // States the total of one hour to match the single session inserted above, 09:00 to 10:00 on 8
    // June.
    task->get_spent().set_time_spent(ZQDuration(3600));
    ZuvorDisplay display(&t.zuvor);
    // The entry is picked by the file name, so a further row for the person needs "person" in its
    // file name; other names give the task's page.
    const int id = file.contains("person") ? person->id() : task->id();
    // Related is switched on in each of the rows, and details follow the column. Unlike the other
    // tests, which pass -1, this one builds the page with Ann's id.
    compare_golden(file, zq_render_html(display.build_details_page(
                             id, ann->id(), zq_flag_if(details, DetailsPage::Details) | DetailsPage::Related)));
}

// Supplies a main with an application object that needs no display. The include after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDetailsPage)
#include "tst_detailspage.moc"

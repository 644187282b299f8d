/*
 * Checks the report of projects and people and the links in it. ProjectFixture joins a view to the
 * screen tests' zuvor and records the view's selectId signals. The tests read the report in two
 * ways: build_report fills a ZQMarkupPage, whose headings, tables, links and colours can be
 * examined one by one, and do_update_display puts it in the browser, where text and clicks are
 * tested. Projects come first if they are marked for reporting, and people follow if the feature
 * for multiple people is on, so the position of the people table depends on what a test has set
 * up.
 */
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibMarkup/markup/ZQColour.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "AppVEDariruZozod/qt/ProjectViewQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The tab over the screen tests' zuvor (Ann, Bob and the fixture's own
// unnamed resource; Wednesday 10 June 2026, 12:00).
struct ProjectFixture
{
    // The display can take the address of t.zuvor in the initialiser list because t is declared
    // before it and so is already built.
    ProjectFixture() : display(&t.zuvor)
    {
        view.set_zuvor(&t.zuvor, &display, &calendar);
        view.resize(640, 480);
        // The spy listens from the start of the fixture, so a count of 1 in a test means one
        // selection over the fixture's whole life, including any made while drawing.
        selections.reset(new QSignalSpy(&view, &ProjectViewQt::selectId));
    }
    // The people part depends on this feature and not on how many resources exist. Without the
    // call the fixture reports projects alone, or nothing at all.
    void several_people() { t.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true); }
    // Cid with three open tasks and nothing urgent.
    Resource* cid_with_three_tasks()
    {
        Resource* cid = t.person("Cid");
        // Created in the order in which the report is expected to list them, which is also the
        // order of their titles.
        for (const char* title : {"Caulk the deck", "Mend the sails", "Oil the winch"})
            t.task(title, cid);
        return cid;
    }
    // Gives the report as separate elements, with the links and cell colours that the browser's
    // plain text would lose. The status has to be looked at, hence nodiscard.
    [[nodiscard]] int build(ZQMarkupPage& page) { return view.build_report(page); }
    QString text() const { return view.browser()->toPlainText(); }
    // Clicks the link in the shown page, as the user would.
    bool click_link(const QString& href)
    {
        // Walks the document block by block and, within a block, over the fragments of one format,
        // since the link is kept in the character format. The first match is clicked. False means
        // that the page has no such link; true says only that a click was sent, so the caller
        // still checks the recorded selections.
        QTextDocument* doc = view.browser()->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // The whole address has to match, so that looking for "Id=7" does not stop at
                // "Id=71".
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(doc);
                // One character into the link, because a cursor at its very start lies on the
                // border with whatever stands before it.
                cursor.setPosition(fragment.position() + 1);
                // cursorRect answers in the coordinates of the viewport, which is why the click
                // goes to the viewport and not to the browser around it. The view has to be shown
                // and laid out first, or the point means nothing.
                const QPoint at = view.browser()->cursorRect(cursor).center();
                QTest::mouseClick(view.browser()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                return true;
            }
        }
        return false;
    }

    // The order of the members matters. They are destroyed from the last to the first, so the spy
    // goes before the view it watches, and the view before the calendar, display and zuvor it was
    // given.
    ScreenTestZuvor t;
    ZuvorDisplay display;
    ZQCalendar calendar;
    ProjectViewQt view;
    std::unique_ptr<QSignalSpy> selections;
};

// The people of a people table, by their status rows.
QStringList status_names(const ZQMarkupTable& table)
{
    // Cells are addressed by column and then row. A person takes several rows but has just one
    // labelled "Status" in column 1, and that row carries the name in column 0, so each person is
    // listed once. A resource without a name gives an empty string.
    QStringList names;
    for (int r = 0; r < table.row_count(); ++r)
        if (qs(table.cell(1, r)->paragraph().plain_text()) == "Status")
            names << qs(table.cell(0, r)->paragraph().plain_text());
    return names;
}

const ZQMarkupTable* table_at(const ZQMarkupPage& page, int position)
{
    // Null if the element is something other than a table, so callers check the pointer or rely on
    // the page layout they have just set up.
    return dynamic_cast<const ZQMarkupTable*>(page.element(position));
}

QString heading_at(const ZQMarkupPage& page, int position)
{
    // Only a heading of level 2 gives its text. Anything else gives an empty string, so a wrong
    // element shows up as a failed comparison and not as a crash.
    const ZQMarkupParagraph* p = dynamic_cast<const ZQMarkupParagraph*>(page.element(position));
    return p && p->header_level() == 2 ? qs(p->plain_text()) : QString();
}

} // namespace

class TestProjectViewQt : public QObject
{
    Q_OBJECT

private slots:
    // The spy stores signal arguments as variants and needs to know their type, so ZQId is
    // registered before the first fixture creates a spy.
    void initTestCase() { qRegisterMetaType<ZQId>("ZQId"); }
    void form_has_the_named_parts();
    void one_person_and_no_projects_gives_an_empty_page();
    void people_without_projects();
    void reported_projects_come_first();
    void ended_people_without_tasks_are_left_out();
    void next_tasks_take_a_row_each();
    void message_colour_follows_the_score_data();
    void message_colour_follows_the_score();
    void links_data();
    void links();
    void clicking_a_task_selects_it();
    void picture_of_people();
};

void TestProjectViewQt::form_has_the_named_parts()
{
    // A bare view without the fixture, as this test also covers the state before set_zuvor has
    // been called.
    ProjectViewQt view;
    QCOMPARE(view.objectName(), QString("ProjectViewQt"));
    QCOMPARE(view.size(), QSize(400, 300));
    QVERIFY(view.findChild<QFrame*>("mainFrame"));
    QCOMPARE(view.browser()->objectName(), QString("projectBrowser"));
    // The full set is compared, so a flag too many fails as well as one too few. It is Qt's set
    // for text editors joined with its set for text browsers.
    const Qt::TextInteractionFlags flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                           Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard |
                                           Qt::TextEditable;
    QCOMPARE(view.browser()->textInteractionFlags(), flags);
    // Without a zuvor there is nothing to show.
    QCOMPARE(view.do_update_display(), int(ZQErrC_ok));
    QVERIFY(view.browser()->toPlainText().isEmpty());
    std::ostringstream dump;
    view.dump(dump, 0);
    // The dump is the class name alone; trimming it leaves the line end out of the comparison.
    QCOMPARE(qs(dump.str()).trimmed(), QString("ProjectViewQt"));
}

void TestProjectViewQt::one_person_and_no_projects_gives_an_empty_page()
{
    // Ann and Bob exist here too. The page is empty because the feature for multiple people is off
    // and no project is marked for reporting.
    ProjectFixture f;
    ZQMarkupPage page;
    QCOMPARE(f.build(page), int(ZQErrC_ok));
    QCOMPARE(page.element_count(), 0);
    QCOMPARE(f.view.do_update_display(), int(ZQErrC_ok));
    QCOMPARE(f.text().trimmed(), QString());
}

void TestProjectViewQt::people_without_projects()
{
    ProjectFixture f;
    f.several_people();
    ZQMarkupPage page;
    QCOMPARE(f.build(page), int(ZQErrC_ok));
    // Two headings and one table: with no project to show, the first heading stands without a
    // table. The people table is therefore element 2 here, and element 3 when projects are
    // reported.
    QCOMPARE(page.element_count(), 3);
    QCOMPARE(heading_at(page, 0), QString("No projects to report on..."));
    QCOMPARE(heading_at(page, 1), QString("People"));
    const ZQMarkupTable* people = table_at(page, 2);
    QVERIFY(people);
    const QStringList lines = table_lines(*people);
    // table_lines joins the cells of a row with "|" and puts the header first, so this is a header
    // of three columns with text in the first.
    QCOMPARE(lines.first(), QString("Person||"));
    // By user name: the fixture's unnamed resource, then Ann and Bob.
    QCOMPARE(status_names(*people), (QStringList{"", "Ann", "Bob"}));
    QCOMPARE(f.view.do_update_display(), int(ZQErrC_ok));
    QVERIFY(f.text().startsWith("No projects to report on..."));
    QVERIFY(f.text().contains("People"));
}

void TestProjectViewQt::reported_projects_come_first()
{
    ProjectFixture f;
    f.t.project->get_properties().set_report(true);
    f.t.call->get_properties().set_report(true);
    ZQMarkupPage page;
    QCOMPARE(f.build(page), int(ZQErrC_ok));
    // One person: the projects alone.
    QCOMPARE(page.element_count(), 2);
    QCOMPARE(heading_at(page, 0), QString("Projects"));
    const ZQMarkupTable* projects = table_at(page, 1);
    QVERIFY(projects);
    QCOMPARE(qs(projects->header_cell(0)->paragraph().plain_text()), QString("Project"));
    // The expected rows come from the same ZuvorDisplay call, made for the call first and then for
    // the project. The test is thus about which entries the tab picks, their order and their
    // links, and not about the wording of a row.
    ZQMarkupTable expected;
    expected.set_header("Project", 0);
    QCOMPARE(ZuvorDisplay::add_project_rows(expected, f.t.zuvor, *f.t.call, true), 0);
    // Taken between the two calls: after the first entry has filled rows 0 to n-1, the count n is
    // the index of the second entry's first row.
    const int alphaRow = expected.row_count();
    QCOMPARE(ZuvorDisplay::add_project_rows(expected, f.t.zuvor, *f.t.project, true), 0);
    // In order of title, linked.
    QCOMPARE(table_lines(*projects), table_lines(expected));
    QCOMPARE(projects->cell(0, 0)->paragraph().link(), "Id=" + std::to_string(f.t.call->id()));
    QCOMPARE(projects->cell(0, alphaRow)->paragraph().link(), "Id=" + std::to_string(f.t.project->id()));
    // With several people the people follow.
    f.several_people();
    // A second page, as the first one still holds the two elements built before the feature was
    // switched on.
    ZQMarkupPage both;
    QCOMPARE(f.build(both), int(ZQErrC_ok));
    QCOMPARE(heading_at(both, 0), QString("Projects"));
    QCOMPARE(heading_at(both, 2), QString("People"));
}

void TestProjectViewQt::ended_people_without_tasks_are_left_out()
{
    ProjectFixture f;
    f.several_people();
    // The unnamed resource has no work; Bob has his call.
    f.t.m_resource->set_end_date(day2026(5, 1));
    // Both end dates lie before the fixture's today. Bob stays in the report for his open task,
    // which the last check looks for by name.
    f.t.bob->set_end_date(day2026(5, 1));
    ZQMarkupPage page;
    QCOMPARE(f.build(page), int(ZQErrC_ok));
    const QStringList lines = table_lines(*table_at(page, 2));
    QCOMPARE(status_names(*table_at(page, 2)), (QStringList{"Ann", "Bob"}));
    QVERIFY(lines.contains("|Next Task|Call the surveyor"));
}

void TestProjectViewQt::next_tasks_take_a_row_each()
{
    ProjectFixture f;
    f.several_people();
    f.t.m_resource->set_end_date(day2026(5, 1));
    f.cid_with_three_tasks();
    ZQMarkupPage page;
    QCOMPARE(f.build(page), int(ZQErrC_ok));
    const ZQMarkupTable* people = table_at(page, 2);
    const QStringList lines = table_lines(*people);
    const int status = lines.indexOf(QRegularExpression("^Cid\\|Status\\|.*"));
    QVERIFY2(status > 0, qPrintable(lines.join("\n")));
    // The label stands in the first task row only. The later rows leave both the name and the
    // label empty.
    QCOMPARE(lines.mid(status + 1, 3),
             (QStringList{"|Next Task|Caulk the deck", "||Mend the sails", "||Oil the winch"}));
    // Cid's block ends there: four rows in all.
    QCOMPARE(lines.size(), status + 4);
    const int row = status - 1;
    QCOMPARE(people->cell(2, row)->background_colour(), std::string("#FFFFFF"));
    // Each task cell has to link to the entry whose summary it shows. Its colour is that entry's
    // own from ZuvorDisplay, independent of the colour of the status cell above.
    for (int k = 1; k <= 3; ++k) {
        const ZQMarkupTableCell* cell = people->cell(2, row + k);
        QVERIFY(cell->paragraph().link().rfind("Id=", 0) == 0);
        // The number starts after the three characters of "Id=", which the line before has
        // checked: "Id=7" gives 7.
        const int id = std::stoi(cell->paragraph().link().substr(3));
        const ZuvorEntry* linked = f.t.zuvor.find_entry(id);
        QVERIFY(linked);
        QCOMPARE(qs(linked->summary()), qs(cell->paragraph().plain_text()));
        QCOMPARE(cell->background_colour(), ZuvorDisplay::entry_colour(*linked, false, ZQDateSlot()).to_hex());
    }
}

void TestProjectViewQt::message_colour_follows_the_score_data()
{
    // Each limit is tested with the value on it and one just below. A score of 50 or more is
    // white, from 30 up to but not including 50 is #FFFFB2, and below 30 is #FFB200.
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("colour");
    QTest::newRow("100") << 100.0 << "#FFFFFF";
    QTest::newRow("50") << 50.0 << "#FFFFFF";
    QTest::newRow("49.9") << 49.9 << "#FFFFB2";
    QTest::newRow("30") << 30.0 << "#FFFFB2";
    QTest::newRow("29.9") << 29.9 << "#FFB200";
    QTest::newRow("0") << 0.0 << "#FFB200";
}

void TestProjectViewQt::message_colour_follows_the_score()
{
    QFETCH(double, score);
    QFETCH(QString, colour);
    QCOMPARE(qs(ProjectViewQt::message_colour(score).to_hex()), colour);
}

void TestProjectViewQt::links_data()
{
    QTest::addColumn<QString>("link");
    // An id of 0 is a real outcome in these rows, so the mark for no selection has to be another
    // number.
    QTest::addColumn<int>("selected"); // -2: nothing selected
    QTest::newRow("an entry") << "Id=7" << 7;
    // Reading the number stops at the line break, so this selects 12 and not 125.
    QTest::newRow("up to the line break") << "Id=12\n5" << 12;
    // Text that is no number still sends a selection, with id 0. Links without the exact prefix
    // "Id=" send none.
    QTest::newRow("not a number") << "Id=abc" << 0;
    QTest::newRow("a day") << "Day=10-Jun-2026" << -2;
    QTest::newRow("no equals sign") << "Id" << -2;
    QTest::newRow("lower case") << "id=7" << -2;
}

void TestProjectViewQt::links()
{
    QFETCH(QString, link);
    QFETCH(int, selected);
    ProjectFixture f;
    f.several_people();
    // Text that the report never contains, so that the last check can tell a redraw from a page
    // left as it was.
    f.view.browser()->setPlainText("stale");
    // Calls the slot directly, which allows links that the report itself would not show. The way
    // from a real mouse click is covered by clicking_a_task_selects_it.
    f.view.urlClicked(QUrl(link));
    if (selected == -2) {
        QCOMPARE(f.selections->count(), 0);
    } else {
        QCOMPARE(f.selections->count(), 1);
        QCOMPARE(f.selections->at(0).at(0).value<ZQId>(), ZQId(selected, -1, -1));
    }
    // Every link redraws.
    QVERIFY(f.text().startsWith("No projects to report on..."));
}

void TestProjectViewQt::clicking_a_task_selects_it()
{
    ProjectFixture f;
    f.several_people();
    f.t.m_resource->set_end_date(day2026(5, 1));
    f.t.design->priority_pair().calc = 450.0;
    f.view.show();
    // The click is aimed by screen position, so the window has to be exposed before the page is
    // drawn and the link is looked up.
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QCOMPARE(f.view.do_update_display(), int(ZQErrC_ok));
    QVERIFY(f.click_link("Id=" + QString::number(f.t.design->id())));
    QCOMPARE(f.selections->count(), 1);
    QCOMPARE(f.selections->at(0).at(0).value<ZQId>(), ZQId(f.t.design->id(), -1, -1));
    // The page stays the report, not a page the link names.
    QVERIFY(f.text().contains("People"));
    QVERIFY(f.text().contains("Design the hull"));
}

void TestProjectViewQt::picture_of_people()
{
    ProjectFixture f;
    f.several_people();
    f.t.m_resource->set_end_date(day2026(5, 1));
    f.cid_with_three_tasks();
    // Ann is overdue (score 0 to 10), Bob behind his plan (20 to 30), Cid on track.
    f.t.design->priority_pair().calc = 450.0;
    f.t.call->priority_pair().calc = 250.0;
    // With one project reported, its heading and table take positions 0 and 1, which moves the
    // people table to 3.
    f.t.project->get_properties().set_report(true);
    ZQMarkupPage page;
    QCOMPARE(f.build(page), int(ZQErrC_ok));
    const ZQMarkupTable* people = table_at(page, 3);
    QVERIFY(people);
    QStringList colours;
    // Goes through the status rows as status_names does, but adds the colour of the message in
    // column 2.
    for (int r = 0; r < people->row_count(); ++r)
        if (qs(people->cell(1, r)->paragraph().plain_text()) == "Status")
            colours << qs(people->cell(0, r)->paragraph().plain_text()) + " " +
                           qs(people->cell(2, r)->background_colour());
    // In the bands of message_colour these are a score under 30, one from 30 to under 50, and one
    // of 50 or more.
    QCOMPARE(colours, (QStringList{"Ann #FFB200", "Bob #FFFFB2", "Cid #FFFFFF"}));
    f.view.resize(900, 640);
    f.view.show();
    QCOMPARE(f.view.do_update_display(), int(ZQErrC_ok));
    QVERIFY(save_screen(&f.view, "projectview_people"));
}

// Makes the program's main(); the moc file after it holds the generated code for the class defined
// above.
QTEST_MAIN(TestProjectViewQt)
#include "tst_projectviewqt.moc"

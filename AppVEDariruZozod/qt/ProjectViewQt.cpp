/*
 * Turns the open zuvor into a page with a table of projects and, for several people, a table of
 * persons with their status and next tasks, and shows it in a text browser. set_zuvor only stores
 * the three pointers that build_report reads; while one of them is null, nothing is reported or
 * drawn. do_update_display builds a new page on each call. The entry links that build_report
 * writes as prefix, equals sign and id are taken apart again by urlClicked, which emits selectId
 * and then redraws.
 */
#include "AppVEDariruZozod/qt/ProjectViewQt.h"

#include "ui_ProjectViewQt.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibMarkup/markup/ZQColour.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ZQTarvel {

ProjectViewQt::ProjectViewQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ProjectViewQt)
{
    m_ui->setupUi(this);
    connect(m_ui->projectBrowser, &QTextBrowser::anchorClicked, this, &ProjectViewQt::urlClicked);
}

// Defined here, where Ui::ProjectViewQt is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
ProjectViewQt::~ProjectViewQt() {}

std::ostream& ProjectViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ProjectViewQt", stream, indent);
    return stream;
}

ZQTextBrowserQt* ProjectViewQt::browser() const
{
    return m_ui->projectBrowser;
}

// The pointers are kept but not owned, so the objects must outlive their use here. No redraw is
// started; the new data shows at the next do_update_display.
int ProjectViewQt::set_zuvor(Zuvor* zuvor, ZuvorDisplay* display, ZQCalendar* calendar)
{
    m_zuvor = zuvor;
    m_display = display;
    m_calendar = calendar;
    return ZQErrC_ok;
}

// The lower limit has to be tested first, as a score of 20 would also pass the second test. Both
// limits belong to the band above: exactly 30 is yellow and exactly 50 is white.
ZQColour ProjectViewQt::message_colour(double score)
{
    if (score < 30.0)
        return ZQColour(100, 70, 0, 100);
    if (score < 50.0)
        return ZQColour(100, 100, 70, 100);
    return ZQColour(100, 100, 100, 100);
}

int ProjectViewQt::build_report(ZQMarkupPage& page)
{
    // The summary reads the calendar: without one there is no report to make.
    if (!m_zuvor || !m_display || !m_calendar)
        return ZQErrC_ok;
    const bool people = m_zuvor->get_settings().has_multiple_people();
    // The returned array belongs to this method and is freed on each way out. It may be null,
    // which counts as having no projects.
    std::unique_ptr<ZQPtrArray<ZuvorEntry>> projects(m_zuvor->report_entries());
    if (projects && projects->count() > 0) {
        page.add_element(new ZQMarkupParagraph("Projects", 2, 0));
        ZQMarkupTable* table = new ZQMarkupTable;
        page.add_element(table);
        table->set_header("Project", 0);
        for (int i = 0; i < projects->count(); ++i)
            ZQ_CHECK(ZuvorDisplay::add_project_rows(*table, *m_zuvor, *projects->get(i), true));
    } else if (people) {
        page.add_element(new ZQMarkupParagraph("No projects to report on...", 2, 0));
    }
    // With a single person the report ends here, and without projects the page then stays empty:
    // the "No projects" heading is written only when the people table follows.
    if (!people)
        return ZQErrC_ok;

    page.add_element(new ZQMarkupParagraph("People", 2, 0));
    std::vector<Resource*> persons;
    // Null resources are dropped here because the sort below dereferences each pointer. Persons
    // with equal names keep their resource order.
    for (int i = 0; i < m_zuvor->resource_count(); ++i)
        if (Resource* r = m_zuvor->get_resource(i))
            persons.push_back(r);
    std::stable_sort(persons.begin(), persons.end(),
                     [](const Resource* a, const Resource* b) { return a->user_name() < b->user_name(); });
    ZQMarkupTable* table = new ZQMarkupTable;
    page.add_element(table);
    table->set_header("Person", 0);
    // Read once, so that each person is judged against the same moment.
    const ZQDate now = date_now();
    int row = 0;
    for (Resource* person : persons) {
        EntrySet next;
        double score = 0.0;
        std::string message;
        if (error_is_failure(m_summary.build_summary(*m_zuvor, *m_display, person->id(), *m_calendar, next, score,
                                                     message, true)))
            return error_add_context(ZQ_HERE);
        // Someone who is not active now is still listed while tasks are waiting. The skip comes
        // before a cell is set or the row advanced, so it leaves no gap in the table.
        const bool hasNext = next.line_count() > 0;
        if (!person->is_active_at(now, ZQDuration()) && !hasNext)
            continue;
        table->set_cell(person->user_name(), 0, row);
        table->set_cell("Status", 1, row);
        table->set_cell(message, 2, row)->set_background_colour(message_colour(score).to_hex());
        // Rows for a person with two next tasks, starting at row 0: name and status in row 0, the
        // "Next Task" label and the first task in row 1, the second task in row 2. The next person
        // starts at row 3.
        ++row;
        if (!hasNext)
            continue;
        table->set_cell("Next Task", 1, row);
        for (const EntrySetLine& line : next.m_entry) {
            const ZuvorEntry& entry = line.entry();
            ZQMarkupTableCell* cell = table->set_cell(ZuvorDisplay::page_text(entry.summary()), 2, row++);
            cell->paragraph().set_link(std::string(ZuvorDisplay::EntryLinkPrefix) + "=" + std::to_string(entry.id()));
            cell->set_background_colour(ZuvorDisplay::entry_colour(entry, false, ZQDateSlot()).to_hex());
        }
    }
    return ZQErrC_ok;
}

int ProjectViewQt::do_update_display()
{
    // build_report makes the same test, but would return ok with an empty page; stopping here
    // leaves the browser's present content alone.
    if (!m_zuvor || !m_display || !m_calendar)
        return ZQErrC_ok;
    ZQMarkupPage page;
    ZQ_CHECK(build_report(page));
    zq_browser_show_markup(m_ui->projectBrowser, page);
    return ZQErrC_ok;
}

// Splits the link at its first equals sign, so a matching link that ends in "=42" selects entry
// 42. Directly connected slots of selectId run before the redraw, which follows whether or not the
// prefix matched.
void ProjectViewQt::urlClicked(QUrl link)
{
    const std::string text = link.toString().toStdString();
    const std::size_t equals = text.find('=');
    const std::string prefix = equals == std::string::npos ? std::string() : text.substr(0, equals);
    if (prefix == ZuvorDisplay::EntryLinkPrefix) {
        std::string number = text.substr(equals + 1);
        number = number.substr(0, number.find('\n'));
        emit selectId(ZQId(static_cast<int>(std::strtol(number.c_str(), nullptr, 10)), -1, -1));
    }
    error_show(do_update_display(), ZQSevSerious);
}

} // namespace ZQTarvel

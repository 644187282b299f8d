/*
 * Builds a two-column table of entries and their planned or spent time for one resource in a date
 * range. PlanReport only passes its members on to zuvor_time_report, which serves both kinds
 * through its planned flag. There each top-level entry first computes its time query, and
 * add_lines then walks the tree reading the totals, so the computation has to come first.
 */
#include "AppVEDariruZozod/zuvor/PlanReport.h"

#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTableCell.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <memory>

namespace ZQTarvel {

namespace {

// Entry trees are bounded by the store; this guards a damaged one.
const int kMaxDepth = 1000;

void add_lines(ZQMarkupTable& table, const ZuvorEntry& entry, int level, int depth)
{
    const ZQDuration& time = entry.get_time_query();
    // An entry without time ends the walk for its whole branch, so its children are not looked at.
    if (!(time > 0) || depth > kMaxDepth)
        return;
    if (level > 1 || entry.child_count() == 0) {
        std::string title = ZuvorDisplay::page_text(entry.summary());
        // The dashes show the depth: none for a top-level entry, "--" two levels below it.
        if (level > 1)
            title = std::string(static_cast<std::size_t>(depth), '-') + " " + title;
        // The row number is taken once, before the first cell is set, so that title and time land
        // on the same line.
        const int line = table.row_count();
        table.set_cell(title, 0, line)
            ->paragraph()
            .set_link(std::string(ZuvorDisplay::EntryLinkPrefix) + "=" + entry.make_id(-1).to_text());
        table.set_cell(time.to_hms_text(true), 1, line);
    }
    for (int i = 0; i < entry.child_count(); ++i)
        if (const ZuvorEntry* child = entry.get_child(i))
            add_lines(table, *child, level, depth + 1);
}

} // namespace

PlanReport::PlanReport(Zuvor* zuvor, int resourceId, const std::string& title, const std::string& image)
    : ZQCalendarReporter(title, image), m_zuvor(zuvor), m_resourceId(resourceId)
{
}

PlanReport::~PlanReport() = default;

std::ostream& PlanReport::dump(std::ostream& stream, int indent) const
{
    return zuvor_time_report_dump(*this, "PlanReport", stream, indent);
}

ZQMarkupElement* PlanReport::report(const ZQDateSlot& range, int level)
{
    return zuvor_time_report(m_zuvor, m_resourceId, range, level, true);
}

ZQMarkupTable* zuvor_time_report(Zuvor* zuvor, int resourceId, const ZQDateSlot& range, int level, bool planned)
{
    // The zuvor is tested before any use, so a null one yields no report.
    if (level <= 0 || !zuvor)
        return nullptr;
    std::unique_ptr<ZQMarkupTable> table(new ZQMarkupTable);
    table->set_header("Entry", 0);
    table->set_header(planned ? "Planned" : "Spent", 1);
    if (planned) {
        const ZQDuration work = zuvor->resource_time_in_span(range, resourceId);
        if (work > 0) {
            table->set_cell("Work Hours", 0, 0);
            table->set_cell(work.to_hms_text(true), 1, 0);
        }
    }
    for (int i = 0; i < zuvor->root_entry_count(); ++i) {
        ZuvorEntry* entry = zuvor->get_root_entry(i);
        if (!entry)
            continue;
        // A failed total leaves that tree out of the report.
        if (error_is_failure(entry->compute_time_query(planned ? 1 : 0, range, resourceId)))
            continue;
        add_lines(*table, *entry, level, 0);
    }
    // The caller takes ownership of the table; an empty one is deleted here and null returned.
    return table->row_count() > 0 ? table.release() : nullptr;
}

std::ostream& zuvor_time_report_dump(const ZQCalendarReporter& report, const char* className, std::ostream& stream,
                                     int indent)
{
    ZQDump d(className, stream, indent);
    // The qualified call bypasses virtual dispatch. A plain report.dump would enter
    // PlanReport::dump again, which calls this function, without end.
    report.ZQCalendarReporter::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

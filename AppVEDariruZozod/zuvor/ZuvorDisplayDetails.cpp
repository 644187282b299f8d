/*
 * Builds the markup page that shows one entry in full. build_details_page looks the entry up and
 * hands it to a DetailsBuilder, whose fill method writes problems and title straight to the page,
 * then lets a series of row methods collect label and value pairs in m_rows. Those become a single
 * table, followed by the entry's text, toggle links and tables of people and sessions. The row
 * methods also set flags that the later parts read, so they must run before the table and the
 * toggles are written. A failure on the way yields an empty page instead of a partial one.
 */
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <cctype>
#include <memory>
#include <mutex>

namespace ZQTarvel {

namespace {

// Links of each list shown unless the page asks for all of them.
const int ShownLinks = 20;

// Guards the string behind map_address. As a function-local static it is created on first use,
// which C++ makes safe against two threads arriving at once.
std::mutex& map_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared string, so hold map_mutex for as long as the reference is
// used. The value has no trailing slash, because variable_rows appends a path that starts with
// one.
std::string& map_address()
{
    static std::string address = "https://www.google.com";
    return address;
}

// One line of the page's main table.
struct DetailRow
{
    // Left empty on a row that continues the one above, such as a second link or an "Original"
    // date.
    std::string label;
    std::string value;
    // Background of the value cell, as hex text; empty means none. add_rows_table also compares it
    // with the builder's two colours to find a readable text colour.
    std::string colour;
    // Empty for plain text. Rows about other entries put the entry's id here as decimal text, date
    // rows a date link, and variable rows a full address.
    std::string link;
    std::string image;

    DetailRow(const std::string& l, const std::string& v, const std::string& c = std::string(),
              const std::string& k = std::string(), const std::string& i = std::string())
        : label(l), value(v), colour(c), link(k), image(i)
    {
    }
    // Date rows link to their date. A prefix goes in front with a colon, so "Original" gives
    // "Original: " and then the date. The arguments have no defaults, so callers pass an empty
    // prefix explicitly.
    DetailRow(const std::string& l, const ZQDate& date, const std::string& c, const std::string& prefix)
        : label(l), value((prefix.empty() ? std::string() : prefix + ": ") + date.format("%C")), colour(c),
          link(ZuvorDisplay::date_link(date))
    {
    }
};

std::string hms(const ZQDuration& d) { return d.to_hms_text(true); }

// The whole page; a failure leaves the page to be dropped by the caller.
class DetailsBuilder
{
public:
    // Display, zuvor and entry are kept as references, so all three must outlive the builder.
    DetailsBuilder(const ZuvorDisplay& display, const Zuvor& zuvor, const ZuvorEntry& entry, bool details,
                   bool showRelated, bool allLinks)
        : m_display(display), m_zuvor(zuvor), m_entry(entry), m_details(details), m_showRelated(showRelated),
          m_allLinks(allLinks)
    {
    }

    // Returns 0 on success, also when it stops after the title. Use a builder for one fill only:
    // m_rows and the flags are not reset, so a second call would repeat the rows of the first.
    [[nodiscard]] int fill(ZQMarkupPage& page, int viewerId, bool titleOnly);

private:
    void add(const DetailRow& row) { m_rows.push_back(row); }
    // Dates that are not valid add no row, so callers may pass unset ones without testing them.
    void add_date(const std::string& label, const ZQDate& date, const std::string& colour = std::string())
    {
        if (date.is_valid())
            add(DetailRow(label, date, colour, std::string()));
    }
    // "Original: <date>" or "Inherited." when the calculated value differs from the entered one.
    void add_original(const ZQDate& calculated, const ZQDate& entered)
    {
        // Equal values need no extra row. If the entry was given the 5th but the calculated date
        // is the 3rd, the row shows the 5th as the original; with no valid entered date it says
        // "Inherited." instead.
        if (calculated == entered)
            return;
        if (entered.is_valid())
            add(DetailRow(std::string(), entered, std::string(), "Original"));
        else
            add(DetailRow(std::string(), "Inherited."));
    }
    // Turns the first element of the source paragraph into a plain row, keeping its text and link.
    // If the paragraph has no elements, the label stands alone without a link.
    void add_source(const std::string& label, const std::string& field)
    {
        const ZQMarkupParagraph source = m_display.value_source_paragraph(m_entry, m_entry.inherited_from(field));
        const ZQMarkupElement* first = source.element(0);
        add(DetailRow(std::string(), label + (first ? first->plain_text() : std::string()), std::string(),
                      first ? first->link() : std::string()));
    }

    void priority_rows();
    void task_date_rows();
    void repeat_rows();
    void duration_rows();
    void work_rows();
    void variable_rows();
    void tree_rows();
    void dependency_rows();
    void add_rows_table(ZQMarkupPage& page) const;
    [[nodiscard]] int add_session_tables(ZQMarkupPage& page) const;

    const ZuvorDisplay& m_display;
    const Zuvor& m_zuvor;
    const ZuvorEntry& m_entry;
    const bool m_details;
    const bool m_showRelated;
    const bool m_allLinks;
    // These three flags are set in fill before any row method runs, and they decide which groups
    // of rows appear.
    bool m_hasTasks = false;
    bool m_hasAppointments = false;
    bool m_hasJournal = false;
    // Set by tree_rows when a list has more than ShownLinks ids, and read by fill to decide
    // whether a links toggle is needed.
    bool m_linksCut = false;
    // Set by dependency_rows when the entry depends on something; fill then shows the time per
    // person even for an entry without children.
    bool m_dependsOnRow = false;
    // The colours are kept as hex text because add_rows_table matches them against the rows'
    // colour strings.
    std::string m_entryColour;
    std::string m_entryTextColour;
    std::string m_baselineColour;
    std::string m_baselineTextColour;
    // Rows in display order: the index here becomes the line number in the table.
    std::vector<DetailRow> m_rows;
};

int DetailsBuilder::fill(ZQMarkupPage& page, int viewerId, bool titleOnly)
{
    const std::string summary = ZuvorDisplay::page_text(m_entry.summary());
    std::string title = summary;
    const EntrySpent& spent = m_entry.get_spent();
    // While a session is running, its length so far goes before the summary. The same text serves
    // as page title and as heading.
    if (spent.is_running()) {
        const ZQDateSlot& session = spent.get_current_session().slot();
        title = "Active [" + hms(session.end() - session.start()) + "] - " + summary;
    }
    page.set_title(title);

    // Each matching problem gets its own paragraph. They are added before the header, so they
    // stand above the title and also show on a title-only page.
    const ZQPtrArray<ZQDBCheckItem>& problems = m_zuvor.checker().items();
    for (int i = 0; i < problems.count(); ++i) {
        const ZQDBCheckItem* problem = problems.get(i);
        if (!problem || problem->id() != m_entry.id())
            continue;
        ZQMarkupParagraph* paragraph = new ZQMarkupParagraph(ZuvorDisplay::page_text(problem->message()), 0, 0);
        paragraph->set_foreground_colour("#FF0000");
        paragraph->set_bold(true);
        page.add_element(paragraph);
    }

    ZQMarkupParagraph* header = new ZQMarkupParagraph(title, 2, 0);
    // Position 0 is always in range.
    (void)header->insert_element(new ZQMarkupImage(ZuvorDisplay::entry_image(m_entry, viewerId, 0)), 0);
    page.add_element(header);
    if (titleOnly)
        return 0;

    page.add_element(new ZQMarkupParagraph(std::string(), 0, 0));
    // The colours must be ready before the row methods, which copy them into their rows.
    const ZQColour entryColour = ZuvorDisplay::entry_colour(m_entry, false, ZQDateSlot());
    const ZQColour baselineColour = ZuvorDisplay::baseline_colour(m_entry);
    m_entryColour = entryColour.to_hex();
    m_entryTextColour = ZQColour::contrast_colour(entryColour).to_hex();
    m_baselineColour = baselineColour.to_hex();
    m_baselineTextColour = ZQColour::contrast_colour(baselineColour).to_hex();
    // The tests look at the subtree and not just at the entry's own kind, so a parent can show
    // task rows because of the tasks below it.
    m_hasTasks = m_entry.has_kind_in_subtree(ZQKindTask);
    m_hasAppointments = m_entry.has_kind_in_subtree(ZQKindEvent);
    m_hasJournal = m_entry.has_kind_in_subtree(ZQKindJournal);

    if (m_details) {
        add(DetailRow("ID", ZQLocale::instance()->format_integer(m_entry.id(), "%ld")));
        if (m_entry.create_time().is_valid())
            add(DetailRow("Created", m_entry.create_time().format("%C")));
        add(DetailRow("Modified", m_entry.modify_time().format("%C")));
    }
    if (m_hasTasks)
        priority_rows();
    if (m_hasJournal || m_hasAppointments) {
        // task_date_rows reads this same slot, so an entry with both appointments and tasks in its
        // subtree can show its start under "Time" and again under "Started" or "Predicted Start".
        const ZQDateSlot& slot = m_entry.time_pair().calc;
        add_date("Time", slot.start());
        // A slot that ends when it starts takes one row; otherwise the end follows on a row
        // without a label.
        if (slot.end() != slot.start())
            add_date(std::string(), slot.end());
    }
    if (m_hasTasks)
        task_date_rows();
    if (m_hasTasks || m_hasAppointments)
        repeat_rows();
    if (m_hasTasks || m_hasAppointments || m_hasJournal)
        duration_rows();
    if (m_hasTasks || m_hasAppointments)
        work_rows();
    variable_rows();
    tree_rows();
    if (m_hasTasks || m_hasAppointments)
        dependency_rows();
    // Rows added after this call would not appear, since the table is built here from m_rows as it
    // stands.
    add_rows_table(page);

    page.add_text(ZuvorDisplay::page_text(m_entry.text()));
    if (m_details) {
        ZQMarkupParagraph* debug = new ZQMarkupParagraph;
        debug->add_element(
            new ZQMarkupTextElement(ZuvorDisplay::page_text(m_entry.get_depend().get_debug_info()), true));
        page.add_element(debug);
    }
    // The visible text is also the link target, so changing the wording of a toggle changes the
    // link that the page sends.
    auto toggle = [&page](const std::string& text) {
        ZQMarkupParagraph* paragraph = new ZQMarkupParagraph(text, 0, 0);
        paragraph->set_link(text);
        page.add_element(paragraph);
    };
    toggle(m_details ? "Hide Details" : "Show Details");
    // m_linksCut depends on the list lengths alone, not on m_allLinks, so the link for going back
    // to fewer is still offered when all are shown.
    if (m_linksCut)
        toggle(m_allLinks ? "Show Fewer Links" : "Show All Links");

    const char kind = m_entry.kind_letter();
    // Built even when it will not be shown, because its element count decides whether the toggle
    // appears. The toggle is further limited to tasks and events.
    const ZQMarkupParagraph related = m_display.build_related_tasks(m_entry.id());
    if (related.element_count() > 0 && (kind == ZQKindTask || kind == ZQKindEvent))
        toggle(m_showRelated ? "Hide Related" : "Show Related");
    const ZQMarkupParagraph breakdown = m_display.build_breakdown(m_entry.id());
    if (breakdown.element_count() > 0)
        page.add_element(new ZQMarkupParagraph(breakdown));
    if (m_zuvor.get_settings().has_multiple_people() && (m_entry.child_count() > 0 || m_dependsOnRow)) {
        // The unique_ptr keeps the table until it is filled, so leaving early on a failure frees
        // it. After release the paragraph takes it over.
        std::unique_ptr<ZQMarkupTable> table(new ZQMarkupTable);
        ZQ_CHECK(fill_person_time_table(*table, m_zuvor, m_entry, false));
        ZQMarkupParagraph* paragraph = new ZQMarkupParagraph;
        paragraph->add_element(table.release());
        page.add_element(paragraph);
    }
    if (related.element_count() > 0 && m_showRelated)
        page.add_element(new ZQMarkupParagraph(related));
    ZQ_CHECK(add_session_tables(page));
    return 0;
}

// Shows the calculated priority with one decimal, or nine with details: 12.3456 reads 12.3 on the
// plain page. The further rows explain how the value came about and appear only with details.
void DetailsBuilder::priority_rows()
{
    const EntryPriority& priority = m_entry.get_priority();
    const double calculated = priority.get_priority();
    add(DetailRow("Priority", ZQLocale::instance()->format_number(calculated, m_details ? "%.9f" : "%.1f"),
                  m_entryColour));
    if (!m_details)
        return;
    // Compared with the full value, not the printed one, so a difference too small to show in one
    // decimal still adds the row.
    if (m_entry.kind_letter() == ZQKindTask && priority.get_priority_orig() != calculated)
        add(DetailRow(std::string(), text_format("Own priority: %.1f", priority.get_priority_orig())));
    if (priority.get_non_due_priority() != calculated)
        add(DetailRow(std::string(), text_format("Without adjusting for due date: %.9f", priority.get_non_due_priority())));
    add_source("Priority came from: ", "Priority");
}

void DetailsBuilder::task_date_rows()
{
    const EntryDue& due = m_entry.get_due();
    const EntryPlan& plan = m_entry.get_plan();
    const ZQDate startAfter = due.get_start_after();
    // Start After has two values that stand for no date, end of time and unset, and both must be
    // ruled out before the row is added.
    if (!startAfter.is_end_of_time() && !startAfter.is_unset()) {
        add_date("Start After", startAfter);
        if (m_details) {
            add_original(startAfter, due.get_start_after_orig());
            add_source("Start After came from: ", "Start_After");
        }
    }
    const ZQDate dueDate = due.get_due();
    if (dueDate.is_valid()) {
        // The start dates derived from the due date go above it, while its original value and
        // source follow below.
        if (m_details) {
            add_date("Must Start By", plan.get_must_start());
            add_date("Ideal Start", plan.get_planned_start());
        }
        add_date("Due By", dueDate, m_entryColour);
        if (m_details) {
            add_original(dueDate, due.get_due_orig());
            add_source("Due Date came from: ", "Due_Date");
        }
    }
    const ZQDateSlot& slot = m_entry.time_pair().calc;
    // One recorded session is enough to count as started, even if the task is not complete. Such a
    // task reads "Started" and "Predicted End", a finished one "Started" and "Finished".
    const bool started = m_entry.is_complete() || m_entry.get_spent().get_sessions().count() > 0;
    add_date(started ? "Started" : "Predicted Start", slot.start());
    if (slot.end().is_valid()) {
        add_date(m_entry.is_complete() ? "Finished" : "Predicted End", slot.end());
        // The check for an empty list must come before front(), which is undefined on an empty
        // vector.
        if (m_entry.alert_state() == 1 && !plan.get_problem_dates().empty())
            add_date("Problem Date", plan.get_problem_dates().front(), m_entryColour);
        if (m_details)
            add_source("End Time came from: ", "End_Time");
    }
}

// Adds nothing for an entry that does not repeat. The rule yields two texts, an offset and a
// description, and the entry's type decides which labels they get.
void DetailsBuilder::repeat_rows()
{
    const ZQDateRepeat& rule = m_entry.get_repeat_rule();
    if (!rule.is_repeating())
        return;
    const std::string offset = rule.describe_offset();
    const std::string description = rule.describe(&m_entry);
    if (m_entry.get_entry_type() == ZQKindTask) {
        if (!offset.empty()) {
            add(DetailRow("Repeat Start After", offset));
            if (!description.empty())
                add(DetailRow("Repeat Due", description));
        }
    } else if (!description.empty()) {
        // Outside tasks the description tells when the start recurs and the offset is labelled as
        // the end, so the end row is added only below a start row.
        add(DetailRow("Repeat Start", description));
        if (!offset.empty())
            add(DetailRow("Repeat End", offset));
    }
    add_date("Begin Repeating", rule.begin());
    add_date("End Repeating", rule.end());
    if (rule.exclusions().count() > 0)
        add(DetailRow("Exclude Repeatng", rule.excluded_text()));
    if (m_details)
        add_date("Last Completed", m_entry.get_repeat().last_completed(false));
}

void DetailsBuilder::duration_rows()
{
    const EntryDue& due = m_entry.get_due();
    const ZQDuration duration = due.get_duration_calc();
    const ZQDuration remaining = due.get_remaining_calc();
    std::string text = hms(duration);
    // The remainder is named only when it tells something new: with a duration of 3 hours, 1 hour
    // left is shown, but 0 or the full 3 hours is not.
    if (remaining > 0 && remaining != duration)
        text += " (" + hms(remaining) + " remaining)";
    add(DetailRow("Duration", text));
    const ZQDuration total = due.get_total_duration();
    const ZQDuration totalRemaining = due.get_total_remaining();
    // The total gets its own row only if it differs from the entry's own duration; when they are
    // equal, its remainder is not shown either.
    if (total != duration) {
        std::string totalText = hms(total);
        if (totalRemaining > 0 && totalRemaining != total)
            totalText += " (" + hms(totalRemaining) + " remaining)";
        add(DetailRow("Total Duration", totalText));
    }
    const ZQDuration dependRemaining = due.get_depend_remaining(const_cast<Zuvor&>(m_zuvor));
    if (dependRemaining > 0)
        add(DetailRow("Depend Remaining", hms(dependRemaining)));
}

void DetailsBuilder::work_rows()
{
    if (m_hasTasks && m_entry.get_plan().has_planned_sessions())
        add(DetailRow("Planned Time", hms(m_entry.get_plan().get_planned().total_duration())));
    const ZQDuration spent = m_entry.get_spent().get_time_spent();
    const ZQDuration totalRemaining = m_entry.get_due().get_total_remaining();
    // Details show the row even when no time was spent, in which case the prediction is left out.
    if (spent > 0 || m_details) {
        std::string text = hms(spent);
        // The prediction is time spent plus total remaining: 2 hours spent with 3 to go gives 5
        // predicted.
        if (totalRemaining > 0 && spent > 0)
            text += " (" + hms(spent + totalRemaining) + " predicted)";
        add(DetailRow("Time Spent", text));
    }
    const double completion = m_entry.get_due().get_progress_calc();
    const double total = m_entry.get_due().get_total_progress();
    if (completion > 0) {
        // The doubled percent sign prints a single one. With 50 for the entry and 40 in total the
        // row reads "50.0 % (40.0 % total)".
        std::string text = text_format("%.1f %%", completion);
        if (completion != total)
            text += text_format(" (%.1f %% total)", total);
        add(DetailRow("Completion", text));
    }
    if (m_hasTasks) {
        const EntryBaseline& baseline = m_entry.get_baseline();
        if (baseline.get_duration() != ZQDuration::ZERO)
            add(DetailRow("Baseline Time", hms(baseline.get_duration()), m_baselineColour));
        if (baseline.get_budget_state() != 0)
            add(DetailRow("Baseline State", baseline.budget_text(), m_baselineColour));
        add_date("Baseline Start", baseline.get_start_end().start());
        add_date("Baseline End", baseline.get_start_end().end());
        if (baseline.is_progressive())
            add(DetailRow("Baseline Goal", baseline.progress_target_text()));
        if (baseline.get_time_state() != 0)
            add(DetailRow("Baseline Time State", baseline.schedule_text()));
    }
    // The time type has a row of its own only when there is one person; with several it is put in
    // brackets after the name.
    const std::string timeType = ZuvorDisplay::page_text(m_zuvor.time_type_name(m_entry.get_properties().get_time_type_id()));
    if (m_zuvor.get_settings().has_multiple_people()) {
        const int resourceId = m_entry.get_properties().get_resource_id();
        const Resource* resource = m_zuvor.find_resource(resourceId);
        // A resource that cannot be found is shown by its number, so the row is never blank.
        std::string person = resource ? ZuvorDisplay::page_text(resource->user_name()) : std::to_string(resourceId);
        if (!timeType.empty())
            person += " (" + timeType + " time)";
        add(DetailRow("Person", person));
    } else if (!timeType.empty()) {
        add(DetailRow("Time Type", timeType));
    }
}

void DetailsBuilder::variable_rows()
{
    for (int i = 0; i < m_entry.variable_count(false); ++i) {
        const ZQVariable* variable = m_entry.variable_at(i, false);
        // System values are left out even with details; private variables appear only with them.
        if (!variable || variable->is_sys_value() || (variable->is_private() && !m_details))
            continue;
        std::string label = ZuvorDisplay::page_text(variable->tag());
        // Tags with underscores are made readable for the label, so "Meeting_Place" becomes
        // "Meeting Place". Only the label changes, not the variable.
        for (char& ch : label)
            if (ch == '_')
                ch = ' ';
        std::string value = ZuvorDisplay::page_text(variable->value());
        std::string link;
        // The point is read from the stored value, not from the page text, and only for constraint
        // 'l'; other variables give it an empty string.
        const ZQGeoPoint point(variable->constraint() == 'l' ? variable->value() : std::string());
        // A place that does not read as a point is shown as stored, without a map link.
        if (variable->constraint() == 'l' && !point.is_blank()) {
            value = ZuvorDisplay::page_text(point.to_text());
            // The query takes latitude first, then longitude, separated by a comma.
            link = ZuvorDisplay::map_search_address() + "/maps/search/?api=1&query=" +
                   text_format_double(point.latitude(), "%f", 1e300) + "," +
                   text_format_double(point.longitude(), "%f", 1e300);
        } else if (variable->constraint() == 'w' && ZuvorDisplay::is_web_link(value)) {
            // Text that fails is_web_link is still shown, only without a link.
            link = value;
        }
        add(DetailRow(label, value, std::string(), link));
    }
}

void DetailsBuilder::tree_rows()
{
    if (const ZuvorEntry* parent = m_entry.parent_entry())
        add(DetailRow("Parent", ZuvorDisplay::page_text(parent->summary()), std::string(),
                      std::to_string(parent->id()), ZuvorDisplay::entry_image(*parent, -1, -1)));

    const std::vector<int>* lists[] = {&m_entry.tags(), &m_entry.reverse_tags()};
    // The array only borrows the entries, which stay with the zuvor. Without switching deletion
    // off below, it would delete them when it goes out of scope.
    ZQPtrArray<ZuvorEntry> linked;
    (void)linked.set_manage_deletion(false); // A new array: only a filled one refuses.
    for (const std::vector<int>* list : lists) {
        // The limit holds for each list separately: 25 tags and 5 reverse tags give 20 plus 5
        // rows. The cut comes before the sort, so it keeps the first 20 in stored order, not the
        // first 20 as displayed.
        if (static_cast<int>(list->size()) > ShownLinks)
            m_linksCut = true;
        const int shown = m_allLinks ? static_cast<int>(list->size()) : std::min<int>(ShownLinks, static_cast<int>(list->size()));
        for (int i = 0; i < shown; ++i)
            if (ZuvorEntry* e = m_zuvor.find_entry((*list)[static_cast<size_t>(i)]))
                linked.add(e);
    }
    (void)linked.sort(zuvor_entry_order_display); // The whole array: no bound to fail on.
    for (int i = 0; i < linked.count(); ++i) {
        const ZuvorEntry& e = *linked.get(i);
        std::string value = ZuvorDisplay::page_text(e.summary());
        const std::string date = ZuvorDisplay::entry_start_date_text(e);
        // Closes the title's link early so that the date stays plain text.
        if (!date.empty())
            value += "\x1b<\x1b/\x1b" "a\x1b> " + date;
        // The label stands on the first row only, so tags and reverse tags read as one group.
        add(DetailRow(i == 0 ? "Links" : "", value, std::string(), std::to_string(e.id()),
                      ZuvorDisplay::entry_image(e, -1, -1)));
    }

    for (int i = 0; i < m_entry.child_count(); ++i)
        if (const ZuvorEntry* child = m_entry.get_child(i))
            add(DetailRow(i == 0 ? "Child" : "", ZuvorDisplay::page_text(child->summary()), std::string(),
                          std::to_string(child->id()), ZuvorDisplay::entry_image(*child, -1, -1)));
}

void DetailsBuilder::dependency_rows()
{
    Zuvor& zuvor = const_cast<Zuvor&>(m_zuvor);
    const EntryDepend& depend = m_entry.get_depend();
    // Both lists are fetched first so that one loop can write them, with the label on the first
    // row of each.
    const std::pair<const char*, std::vector<EntryDepend::id_title>> lists[] = {
        {"Depends On", depend.get_depend_titles(zuvor, true, -1)},
        {"Blocks", depend.get_block_titles(zuvor, true, -1)}};
    for (const auto& list : lists) {
        bool first = true;
        for (const EntryDepend::id_title& pair : list.second) {
            add(DetailRow(first ? list.first : "", ZuvorDisplay::page_text(pair.title), std::string(),
                          std::to_string(pair.id), ZuvorDisplay::entry_image_by_id(m_zuvor, pair.id)));
            first = false;
        }
        // This compares pointers, not text. It works because list refers to an element of lists
        // itself, so the first pass sees the very same pointer.
        if (!list.second.empty() && list.first == lists[0].first)
            m_dependsOnRow = true;
    }
}

void DetailsBuilder::add_rows_table(ZQMarkupPage& page) const
{
    // Held by the unique_ptr until the page takes it over at the end. Labels go in column 0 and
    // values in column 1.
    std::unique_ptr<ZQMarkupTable> table(new ZQMarkupTable);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const DetailRow& row = m_rows[i];
        const int line = static_cast<int>(i);
        table->set_cell(row.label, 0, line)->paragraph().set_bold(true);
        ZQMarkupTableCell* cell = table->set_cell(row.value, 1, line);
        if (!row.image.empty())
            // Position 0 is always in range.
            (void)cell->paragraph().insert_element(new ZQMarkupImage(row.image), 0);
        if (!row.colour.empty()) {
            cell->set_background_colour(row.colour);
            // The text colour is chosen by matching the row's background with the two prepared
            // ones. Should both be equal, either branch gives the same contrast colour. A row in
            // any other colour keeps the default text colour.
            if (row.colour == m_entryColour)
                cell->set_foreground_colour(m_entryTextColour);
            else if (row.colour == m_baselineColour)
                cell->set_foreground_colour(m_baselineTextColour);
        }
        if (!row.link.empty())
            cell->paragraph().set_link(row.link);
    }
    page.add_element(table.release());
}

// Adds a table for each set of slots that has something in it, so an entry without sessions gets
// no empty headings. Details raise the count passed on from 3 to 100.
int DetailsBuilder::add_session_tables(ZQMarkupPage& page) const
{
    const int count = m_details ? 100 : 3;
    const EntryPlan& plan = m_entry.get_plan();
    if (plan.get_planned().count() > 0)
        ZQ_CHECK(m_display.add_slot_table(m_entry, plan.get_planned(), "Planned Times", count, page));
    if (plan.get_predicted().count() > 0)
        ZQ_CHECK(m_display.add_slot_table(m_entry, plan.get_predicted(), "Predicted Times", count, page));
    const std::vector<ZQDateSlot>& instances = m_entry.get_repeat_rule().cached_slots();
    if (m_entry.kind_letter() == ZQKindEvent && !instances.empty()) {
        // add_slot_table is given a date set, so the cached slots are copied into a temporary one
        // under the entry's resource id.
        ZQDateSet set;
        for (const ZQDateSlot& slot : instances)
            set.insert(slot, m_entry.get_properties().get_resource_id());
        ZQ_CHECK(m_display.add_slot_table(m_entry, set, "Appointments", count, page));
    }
    const ZQDateSet& sessions = m_entry.get_spent().get_sessions();
    if (sessions.count() > 0)
        ZQ_CHECK(m_display.add_slot_table(m_entry, sessions, "Spent Time", -count, page));
    return 0;
}

} // namespace

// Returns a copy made while the lock is held, so the caller can go on using the text after the
// lock is gone.
std::string ZuvorDisplay::map_search_address()
{
    std::lock_guard<std::mutex> lock(map_mutex());
    return map_address();
}

// Accepts http, https and mailto in upper or lower case, and only if something follows the prefix.
// For https the colon is at index 5, so the address must be longer than 8 characters; a bare
// "mailto:" is refused too.
bool ZuvorDisplay::is_web_link(const std::string& address)
{
    const size_t colon = address.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = address.substr(0, colon);
    // tolower is undefined for negative values other than EOF, so the character is made unsigned
    // before the call.
    for (char& ch : scheme)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme == "mailto")
        return colon + 1 < address.size();
    return (scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") == 0 &&
           address.size() > colon + 3;
}

ZQMarkupPage ZuvorDisplay::build_details_page(int entryId, int viewerId, ZQFlags<DetailsPage> parts) const
{
    const bool details = parts.has(DetailsPage::Details);
    const bool showRelated = parts.has(DetailsPage::Related);
    const bool allLinks = parts.has(DetailsPage::AllLinks);
    const bool titleOnly = parts.has(DetailsPage::TitleOnly);
    // A display without a zuvor and an id that is not found both lead to an empty page, without
    // raising an error here.
    const ZuvorEntry* entry = m_zuvor ? m_zuvor->find_entry(entryId) : nullptr;
    if (!entry)
        return ZQMarkupPage();
    ZQMarkupPage page;
    DetailsBuilder builder(*this, *m_zuvor, *entry, details, showRelated, allLinks);
    // The page may be half written by now, so a fresh empty one is returned in its place.
    if (error_is_failure(builder.fill(page, viewerId, titleOnly))) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        return ZQMarkupPage();
    }
    return page;
}

} // namespace ZQTarvel

/*
 * Builds what a page shows about an entry's times: a table of date slots, the source of a value,
 * related tasks, a breakdown by person, and per-person time rows. Related tasks and breakdown both
 * start from work_of, which turns an entry id into its leaves and the entries waiting for them,
 * then group these by resource id. The person times instead walk the entry tree recursively into a
 * list of rows, which fill_person_time_table appends to a table. The tables are filled row by row
 * with a running line number, so the order of the cell calls decides the layout.
 */
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace ZQTarvel {

namespace {

// An invalid date becomes an empty string, so callers can fill a cell without testing the date
// first.
std::string table_date_text(const ZQDate& date, const char* pattern)
{
    return date.is_valid() ? date.format(pattern) : std::string();
}

std::string hm(const ZQDuration& d) { return d.to_hms_text(false); }

// The user name of the resource, empty when there is none.
std::string person_name(const Zuvor& zuvor, int id)
{
    const Resource* r = zuvor.find_resource(id);
    return r ? ZuvorDisplay::page_text(r->user_name()) : std::string();
}

// The entry's leaves, and what waits for any of them, both ascending.
void leaves_and_dependants(const Zuvor& zuvor, const ZuvorEntry& entry, std::vector<int>& leaves,
                           std::vector<int>& dependants)
{
    // The ids are collected unsorted or with repeats, so they are put in order before use; in_list
    // later searches both lists by halving and would miss ids in an unsorted one.
    EntryDepend::collect_leaf_ids(entry, leaves);
    EntryDepend::sort_unique(leaves);
    // A leaf id that no longer leads to an entry is passed over here but stays in the list, so
    // users of the list must check each lookup again.
    for (int id : leaves)
        if (const ZuvorEntry* leaf = zuvor.find_entry(id))
            EntryDepend::merge_sorted(dependants, leaf->get_depend().get_depend_on_this());
}

// A task or appointment with its leaves and what waits for them; null for other kinds and unknown ids.
const ZuvorEntry* work_of(const Zuvor* zuvor, int id, std::vector<int>& leaves, std::vector<int>& dependants)
{
    const ZuvorEntry* entry = zuvor ? zuvor->find_entry(id) : nullptr;
    // This reads the entry's own kind letter, not the kind derived from its children: an object
    // whose children are all tasks still gives null. The two lists are then left untouched.
    if (!entry || (entry->kind_letter() != ZQKindTask && entry->kind_letter() != ZQKindEvent))
        return nullptr;
    leaves_and_dependants(*zuvor, *entry, leaves, dependants);
    return entry;
}

// The list must be ascending, as leaves_and_dependants leaves it.
bool in_list(const std::vector<int>& sorted, int id) { return std::binary_search(sorted.begin(), sorted.end(), id); }

// One person's group of the Related Tasks table; the lists own nothing.
struct RelatedGroup
{
    // No resource has been set while this is -1; build_related_tasks fills it in together with the
    // name.
    int resourceId = -1;
    std::string name;
    std::vector<const ZuvorEntry*> leaves;
    std::vector<const ZuvorEntry*> dependants;
    std::vector<const ZuvorEntry*> moreUrgent;
};

} // namespace

std::string ZuvorDisplay::page_text(const std::string& text)
{
    return ZQHtmlRenderer::page_text(text);
}

// Slot tables.

int ZuvorDisplay::add_slot_table(const ZuvorEntry& entry, const ZQDateSet& set, const std::string& heading,
                                 int count, ZQMarkupPage& page) const
{
    // The Resource column appears only when some slot belongs to another resource than the entry's
    // own. The check covers the whole set, including slots that the count then keeps off the page,
    // so the columns don't depend on how many rows are shown.
    const int own = entry.get_properties().get_resource_id();
    const int n = set.count();
    bool showResource = false;
    for (int i = 0; i < n; ++i)
        if (set.entry(i)->tag() != own)
            showResource = true;
    page.add_element(new ZQMarkupParagraph(heading, 3, 0));
    std::unique_ptr<ZQMarkupTable> table(new ZQMarkupTable);
    const char* const headers[] = {"Date", "Start", "End", "Duration", "Resource"};
    for (int c = 0; c < (showResource ? 5 : 4); ++c)
        table->set_header(headers[c], c);
    int line = 0;
    for (int i = 0; i < n; ++i) {
        // A positive count takes slots from the front. With ten slots and a count of 3, slots 0 to
        // 2 get a row, slot 3 becomes the "..." row and the rest give nothing; a count of ten or
        // more shows them all without dots.
        if ((count > 0 && i < count) || (count < 0 && i > n + count)) {
            const ZQDateSetEntry& slot = *set.entry(i);
            table->set_cell(table_date_text(slot.start(), "%D"), 0, line)->paragraph().set_link(date_link(slot.start()));
            table->set_cell(table_date_text(slot.start(), "%T"), 1, line);
            table->set_cell(table_date_text(slot.end(), "%T"), 2, line);
            table->set_cell((slot.end() - slot.start()).to_hms_text(true), 3, line);
            if (showResource)
                table->set_cell(m_zuvor ? person_name(*m_zuvor, slot.tag()) : std::string(), 4, line);
            ++line;
        } else if (i == count || i == n + count) {
            for (int c = 0; c < 4; ++c)
                table->set_cell("...", c, line);
            ++line;
        }
    }
    // The table is held by the unique_ptr while it is filled, so an exception on the way frees it;
    // release hands it to the page.
    page.add_element(table.release());
    return 0;
}

ZQMarkupParagraph ZuvorDisplay::value_source_paragraph(const ZuvorEntry& entry, int sourceId) const
{
    const ZuvorEntry* source = m_zuvor ? m_zuvor->find_entry(sourceId) : nullptr;
    // An unknown source, a missing zuvor and the entry itself all give the same text without a
    // link, so the caller needs no check beforehand.
    if (!source || sourceId == entry.id())
        return ZQMarkupParagraph("This entry.", 0, 0);
    const std::string title = page_text(source->summary());
    ZQMarkupParagraph paragraph(sourceId == entry.parent_id() ? "Parent: " + title : title, 0, 0);
    paragraph.element(0)->set_link(std::to_string(sourceId));
    return paragraph;
}

// Related tasks.

ZQMarkupParagraph ZuvorDisplay::build_related_tasks(int entryId) const
{
    ZQMarkupParagraph out;
    std::vector<int> leaves, dependants;
    const ZuvorEntry* entry = work_of(m_zuvor, entryId, leaves, dependants);
    if (!entry)
        return out;
    // An entry without a planned session gives an invalid reference, and then nothing can count as
    // more urgent.
    const ZQDate reference = entry->get_plan().first_session_start();

    // The first pass only decides whose groups exist: a person gets one through an unfinished leaf
    // or dependant. The second pass then fills the groups from all objects, so it can add urgent
    // work for these people but never a new person.
    std::map<int, RelatedGroup> byResource;
    for (const std::vector<int>* list : {&leaves, &dependants})
        for (int id : *list) {
            const ZuvorEntry* e = m_zuvor->find_entry(id);
            if (!e || e->is_complete())
                continue;
            const int resource = e->get_properties().get_resource_id();
            RelatedGroup& group = byResource[resource];
            group.resourceId = resource;
            group.name = person_name(*m_zuvor, resource);
        }
    if (byResource.empty())
        return out;

    const int timeType = entry->get_properties().get_time_type_id();
    const int count = m_zuvor->object_count();
    for (int i = 0; i < count; ++i) {
        // The database can hold objects of other classes; the cast gives null for them and they
        // are skipped.
        const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(m_zuvor->object_at(i));
        if (!e || e->state() == 'D' || e->is_complete() ||
            (e->kind_letter() != ZQKindTask && e->kind_letter() != ZQKindEvent))
            continue;
        auto found = byResource.find(e->get_properties().get_resource_id());
        if (found == byResource.end())
            continue;
        RelatedGroup& group = found->second;
        const ZQDate first = e->get_plan().first_session_start();
        // The order of the tests decides where an entry goes. One that is both a leaf and a
        // dependant is listed as a leaf, and only an entry in neither list can be more urgent.
        if (in_list(leaves, e->id()))
            group.leaves.push_back(e);
        else if (in_list(dependants, e->id()))
            group.dependants.push_back(e);
        else if (first.is_valid() && reference.is_valid() && first < reference &&
                 e->get_properties().get_time_type_id() == timeType && e->child_count() == 0)
            group.moreUrgent.push_back(e);
    }

    // Pointers into the map stay valid while it is not changed, so sorting them by name avoids
    // copying the groups. The sort is stable: people with equal names stay in order of resource
    // id.
    std::vector<const RelatedGroup*> groups;
    for (const auto& g : byResource)
        groups.push_back(&g.second);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const RelatedGroup* a, const RelatedGroup* b) { return a->name < b->name; });

    std::unique_ptr<ZQMarkupTable> table(new ZQMarkupTable);
    const char* const headers[] = {"Related Tasks", "Due/Predicted", "Duration", "Priority"};
    for (int c = 0; c < 4; ++c)
        table->set_header(headers[c], c);
    const std::string colour = entry_colour(*entry, false, ZQDateSlot()).to_hex();
    const ZQDate due = entry->get_due().get_due();
    // With children, the leaves are entries below this one, so the heading says so; without them,
    // the leaf is the entry itself.
    const std::string thisSuffix = entry->child_count() > 0 ? " (Child This)" : " (This Entry)";
    int line = 0;
    for (const RelatedGroup* group : groups) {
        // Entries may carry an id that has no resource, such as -1; their group was built but has
        // no person to show.
        if (!m_zuvor->find_resource(group->resourceId))
            continue;
        const std::pair<const std::vector<const ZuvorEntry*>*, std::string> lists[] = {
            {&group->leaves, thisSuffix}, {&group->dependants, " (Dependant)"}, {&group->moreUrgent, " (More Urgent)"}};
        for (const auto& list : lists) {
            if (list.first->empty())
                continue;
            table->set_cell(group->name + list.second, 0, line++);
            for (const ZuvorEntry* e : *list.first) {
                table->set_cell(page_text(e->summary()), 0, line)->paragraph().set_link(std::to_string(e->id()));
                table->set_cell(table_date_text(e->get_due().get_due(), "%E"), 1, line);
                table->set_cell(hm(e->get_due().get_duration_calc()), 2, line);
                table->set_cell(text_format_double(e->get_priority().get_priority(), "%.0f",
                                                   std::numeric_limits<double>::max()),
                                3, line);
                ++line;
                const ZQDate first = e->get_plan().first_session_start();
                if (first.is_valid()) {
                    ZQMarkupTableCell* cell = table->set_cell(table_date_text(first, "%E"), 1, line++);
                    if (due.is_valid() && first > due)
                        cell->set_background_colour(colour);
                }
            }
        }
    }
    out.add_element(table.release());
    return out;
}

// Breakdown.

ZQMarkupParagraph ZuvorDisplay::build_breakdown(int entryId) const
{
    ZQMarkupParagraph out;
    std::vector<int> leaves, dependants;
    const ZuvorEntry* entry = work_of(m_zuvor, entryId, leaves, dependants);
    if (!entry)
        return out;

    // Sums of remaining work for one person, kept apart for the leaves and for the dependants,
    // with the latest calculated end over both.
    struct Person
    {
        ZQDuration self;
        ZQDuration depend;
        ZQDate finish;
    };
    std::map<int, Person> people;
    // Adds the unfinished entries of one list to the people. A person comes into the map with the
    // first such entry, so someone whose entries are all complete is not counted in people.size()
    // below.
    auto count_in = [&](const std::vector<int>& ids, bool self) {
        for (int id : ids) {
            const ZuvorEntry* e = m_zuvor->find_entry(id);
            if (!e || e->is_complete())
                continue;
            Person& p = people[e->get_properties().get_resource_id()];
            (self ? p.self : p.depend) += e->get_due().get_total_remaining();
            const ZQDate& end = e->time_pair().calc.end();
            if (end.is_valid() && (!p.finish.is_valid() || end > p.finish))
                p.finish = end;
        }
    };
    count_in(leaves, true);
    count_in(dependants, false);
    // One person alone gives a breakdown only for a parent entry in a zuvor set up for several
    // people. A single task whose dependants belong to the same person returns an empty paragraph.
    if (people.size() < 2 && (entry->child_count() == 0 || !m_zuvor->get_settings().has_multiple_people()))
        return out;

    std::unique_ptr<ZQMarkupTable> table(new ZQMarkupTable);
    const char* const headers[] = {"Breakdown", "Self", "Depend", "Predicted"};
    for (int c = 0; c < 4; ++c)
        table->set_header(headers[c], c);
    const std::string colour = entry_colour(*entry, false, ZQDateSlot()).to_hex();
    const ZQDate due = entry->get_due().get_due();
    int line = 0;
    for (const auto& p : people) {
        if (!m_zuvor->find_resource(p.first))
            continue;
        table->set_cell(person_name(*m_zuvor, p.first), 0, line);
        table->set_cell(p.second.self > 0 ? hm(p.second.self) : std::string(), 1, line);
        table->set_cell(p.second.depend > 0 ? hm(p.second.depend) : std::string(), 2, line);
        ZQMarkupTableCell* cell = table->set_cell(table_date_text(p.second.finish, "%E"), 3, line);
        // Only an end strictly after the due date is coloured; one that falls exactly on it is
        // not.
        if (due.is_valid() && p.second.finish.is_valid() && p.second.finish > due)
            cell->set_background_colour(colour);
        ++line;
    }
    // The map runs by resource id, so the rows are put in order of name only after all are filled.
    table->sort_by_column(0);
    out.add_element(table.release());
    return out;
}

// Per-person times.

[[nodiscard]] int collect_person_times(const Zuvor& zuvor, const ZuvorEntry& entry, std::vector<PersonTimeRow>& rows,
                                       PersonTimeRow& total, int level)
{
    // Stops the recursion with an error when entries nest too deeply, before it can exhaust the
    // stack.
    if (level > EntryDue::MaxPushDepth)
        return error_report_internal(ZQErrC_InvalidState, ZQ_HERE, "Entries nested deeper than %d levels.",
                                     EntryDue::MaxPushDepth);
    if (level == 0) {
        rows.clear();
        total = PersonTimeRow();
        // Each resource gets a row, even one the entry is not assigned to, because anyone may have
        // spent time on it. Rows with nothing in them are dropped later, when the table is filled.
        for (int i = 0; i < zuvor.resource_count(); ++i) {
            const Resource* r = zuvor.get_resource(i);
            if (!r)
                continue;
            PersonTimeRow row;
            row.resourceId = r->id();
            row.name = r->user_name().empty() ? ZuvorUnassignedName : ZuvorDisplay::page_text(r->user_name());
            row.spent = entry.spent_in_slot(ZQDateSlot(), row.resourceId, false);
            // An entry without children also counts the work it is based on: the time spent on
            // those entries here, and their durations through the calls below. Starting these at
            // level 1 keeps them from clearing the rows and from following their own dependencies
            // in turn.
            if (entry.child_count() == 0)
                for (int id : entry.get_depend().get_base_depend())
                    if (const ZuvorEntry* other = zuvor.find_entry(id))
                        row.spent += other->spent_in_slot(ZQDateSlot(), row.resourceId, false);
            rows.push_back(row);
        }
        if (entry.child_count() == 0)
            for (int id : entry.get_depend().get_base_depend())
                if (const ZuvorEntry* other = zuvor.find_entry(id))
                    ZQ_CHECK(collect_person_times(zuvor, *other, rows, total, 1));
    }

    const int resource = entry.get_properties().get_resource_id();
    // The row is looked up after the dependencies are done and is not used once the children
    // begin. Both can append to rows, which may move the vector's memory and leave an older
    // iterator dangling.
    auto row = std::find_if(rows.begin(), rows.end(),
                            [resource](const PersonTimeRow& r) { return r.resourceId == resource; });
    // An entry whose resource id is not among the listed resources still needs a row, or its
    // durations would be missing from the total. For an unknown id the name stays empty.
    if (row == rows.end()) {
        PersonTimeRow added;
        added.resourceId = resource;
        const Resource* r = zuvor.find_resource(resource);
        if (r)
            added.name = ZuvorDisplay::page_text(r->user_name());
        rows.push_back(added);
        row = rows.end() - 1;
    }
    // Only entries without children add their times; a parent's figures come from its children, so
    // counting both would double them.
    if (entry.child_count() == 0) {
        const ZQDate& end = entry.time_pair().calc.end();
        // An end that has already passed is no prediction, so a person whose ends all lie in the
        // past keeps an invalid date.
        if (end.is_valid() && end > date_now() && (!row->predicted.is_valid() || end > row->predicted))
            row->predicted = end;
        row->duration += entry.get_due().get_total_duration();
        row->remaining += entry.get_due().get_total_remaining();
    }
    for (int i = 0; i < entry.child_count(); ++i)
        if (const ZuvorEntry* child = entry.get_child(i))
            ZQ_CHECK(collect_person_times(zuvor, *child, rows, total, level + 1));

    // The totals wait until the whole tree is in the rows and are formed once. Ends of Monday for
    // one person and Thursday for another give Thursday as the overall prediction.
    if (level == 0)
        for (const PersonTimeRow& r : rows) {
            total.duration += r.duration;
            total.remaining += r.remaining;
            total.spent += r.spent;
            if (r.predicted.is_valid() && (!total.predicted.is_valid() || r.predicted > total.predicted))
                total.predicted = r.predicted;
        }
    return 0;
}

// Appends to the table below its existing rows, so several entries can share one table. The
// overall rows come first; the people follow only when the settings have several of them.
[[nodiscard]] int fill_person_time_table(ZQMarkupTable& table, const Zuvor& zuvor, const ZuvorEntry& entry,
                                         bool withTitle, bool titleLink)
{
    std::vector<PersonTimeRow> rows;
    PersonTimeRow total;
    ZQ_CHECK(collect_person_times(zuvor, entry, rows, total, 0));
    const bool several = zuvor.get_settings().has_multiple_people();
    // The columns shift with what is shown: with a title and several people, the title is in
    // column 0, the person in 1, the label in 2 and the value in 3. With neither, label and value
    // take columns 0 and 1.
    const int personColumn = withTitle ? 1 : 0;
    const int label = personColumn + (several ? 1 : 0);
    int line = table.row_count();
    const std::string colour = ZuvorDisplay::entry_colour(entry, false, ZQDateSlot()).to_hex();
    const ZQDate due = entry.get_due().get_due();
    // Writes one label and value and moves to the next line. Titles and names must therefore be
    // set before the first put of their block, so that they share its line.
    auto put = [&](const std::string& name, const std::string& value) {
        table.set_cell(name, label, line);
        return table.set_cell(value, label + 1, line++);
    };
    // Tests only the due date; the caller must know that the finish is valid.
    auto late = [&](const ZQDate& finish) { return due.is_valid() && finish > due; };

    if (withTitle) {
        ZQMarkupTableCell* title = table.set_cell(ZuvorDisplay::page_text(entry.summary()), 0, line);
        if (titleLink)
            title->paragraph().set_link(std::string(ZuvorDisplay::EntryLinkPrefix) + "=" + std::to_string(entry.id()));
    }
    if (several)
        table.set_cell("Overall", personColumn, line);
    if (due.is_valid())
        put("Due", due.format("%E"));
    if (total.predicted.is_valid())
        put("Predicted", total.predicted.format("%E"))->set_background_colour(colour);
    put("Total", hm(total.duration) + " (" + hm(total.remaining) + " remaining)");
    // The projection is what has been spent plus what remains: 5 hours spent with 3 remaining are
    // projected as 8.
    std::string spent = hm(total.spent);
    if (total.remaining > 0)
        spent += " (" + hm(total.spent + total.remaining) + " projected)";
    put("Spent", spent);
    if (several && entry.get_baseline().get_duration() > 0)
        put("Baseline", entry.get_baseline().budget_text())
            ->set_background_colour(ZuvorDisplay::baseline_colour(entry).to_hex());
    // With one person the overall rows already say everything.
    if (!several)
        return 0;

    std::stable_sort(rows.begin(), rows.end(),
                     [](const PersonTimeRow& a, const PersonTimeRow& b) { return a.name < b.name; });
    for (const PersonTimeRow& r : rows) {
        if (!r.predicted.is_valid() && !(r.duration > 0) && !(r.remaining > 0) && !(r.spent > 0))
            continue;
        table.set_cell(r.name, personColumn, line);
        if (r.predicted.is_valid()) {
            ZQMarkupTableCell* cell = put("Predicted", r.predicted.format("%E"));
            if (late(r.predicted))
                cell->set_background_colour(colour);
        }
        if (r.remaining > 0 || r.duration > 0)
            put("Total", hm(r.duration) + (r.remaining > 0 ? " (" + hm(r.remaining) + " remaining)" : ""));
        std::string personSpent = hm(r.spent);
        if (r.remaining > 0)
            personSpent += " (" + hm(r.spent + r.remaining) + " projected)";
        ZQMarkupTableCell* cell = put("Spent", personSpent);
        // Marks a person whose work will outgrow its duration: 6 hours spent and 3 remaining
        // against a duration of 8 make 9, so the cell is coloured.
        if (r.spent + r.remaining > r.duration)
            cell->set_background_colour(ZQColour(100, 100, 70).to_hex());
    }
    return 0;
}

int ZuvorDisplay::add_project_rows(ZQMarkupTable& table, const Zuvor& zuvor, const ZuvorEntry& project, bool links)
{
    return fill_person_time_table(table, zuvor, project, true, links);
}

} // namespace ZQTarvel

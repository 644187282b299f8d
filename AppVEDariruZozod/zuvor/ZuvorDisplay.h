#pragma once
// The planner's page builder and the look rules every list, page and
// calendar shares: colours, images, column texts, groups, the walk of the
// next-task and next-plan navigation, the details page and its tables.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibMarkup/markup/ZQColour.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQCalendar;
class ZQIdList;
class ZQDateSet;
class ZQMarkupParagraph;
class ZQMarkupTable;
class Zuvor;
class ZuvorEntry;

// One person's line of the per-person time table, and the totals.
struct PersonTimeRow
{
    std::string name;
    int resourceId = -1;
    // The latest predicted finish; unset when none.
    ZQDate predicted;
    ZQDuration duration;
    ZQDuration remaining;
    ZQDuration spent;
};

// What an entry's details page holds: the extended rows, the Related Tasks
// table, every link (not the first 20 of each list), or the header alone.
enum class DetailsPage { Details = 1, Related = 2, AllLinks = 4, TitleOnly = 8 };
ZQ_FLAGS(DetailsPage)

class ZuvorDisplay
{
public:
    explicit ZuvorDisplay(Zuvor* zuvor);
    virtual ~ZuvorDisplay();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    Zuvor* zuvor() const { return m_zuvor; }

    // Colours.
    static const ZQColour colour_white;
    static const ZQColour colour_grey80;
    static const ZQColour colour_grey60;
    static const ZQColour colour_pale_yellow;
    static const ZQColour colour_yellow;
    static const ZQColour colour_orange;
    static const ZQColour colour_red;
    static const ZQColour colour_green;
    static const ZQColour colour_blue_grey;

    // The slot narrows levels 0 and 1 to problems inside it; pass the unset
    // slot (the pages do) for the plain alert colour.
    static ZQColour entry_colour(const ZuvorEntry& entry, bool completedRequest, const ZQDateSlot& slot);
    static ZQColour alert_colour(int level);
    static ZQColour baseline_colour(const ZuvorEntry& entry);

    // Images: 24 names in slot order, installed once by the host during start-up.
    enum { ImageCount = 24 };
    [[nodiscard]] static int set_entry_images(const std::vector<std::string>& names);
    static std::string entry_image(const ZuvorEntry& entry, int viewerId, int index);
    static std::string kind_image(char letter);
    static std::string entry_image_by_id(const Zuvor& zuvor, int id);
    static std::string baseline_state_image(const ZuvorEntry& entry);
    // The names calendar items use.
    static std::string code_image(int code) { return kind_image(static_cast<char>(code)); }

    // Whether the entry or one below it is a task, an appointment or a
    // journal entry, each kind looked for once however many columns ask:
    // a row's columns would otherwise walk its subtree once per column.
    // For the texts of one entry at one time.
    class SubtreeKinds
    {
    public:
        explicit SubtreeKinds(const ZuvorEntry& entry) : m_entry(entry) {}
        virtual ~SubtreeKinds() = default;
        bool tasks() { return has(ZQKindTask, 0); }
        bool appointments() { return has(ZQKindEvent, 1); }
        bool timed() { return tasks() || appointments() || has(ZQKindJournal, 2); }

        // The kind's place (0 task, 1 appointment, 2 journal entry), -1 for others.
        static int slot(char kind)
        {
            return kind == ZQKindTask ? 0 : kind == ZQKindEvent ? 1 : kind == ZQKindJournal ? 2 : -1;
        }
        // Whether the entry or one below it is of the kind, in the order and
        // with the stop of ZuvorEntry::has_kind_in_subtree; seen gains bit
        // 1 << slot of each kind passed. A walk that finds nothing has seen
        // the whole subtree, so its bits answer the other kinds too.
        static bool walk(const ZuvorEntry& entry, char kind, unsigned& seen);
        // Takes what a walk learnt into known answers (-1 unknown, 0, 1).
        static void learn(signed char known[3], unsigned seen, bool whole);

    protected:
        // The answer to a kind's first question ('T', 'A' or 'J'): the
        // entry's subtree walked, unless the caller knows it otherwise.
        virtual bool find(char kind);
        const ZuvorEntry& m_entry;

    private:
        bool has(char kind, int slot);
        signed char m_known[3] = {-1, -1, -1};
    };

    // The standard list columns and the texts behind them.
    static std::string entry_column_title(int column);
    static std::string entry_column_text(int column, const ZuvorEntry& entry);
    // The same, for a caller that asks several columns of one entry.
    static std::string entry_column_text(int column, const ZuvorEntry& entry, SubtreeKinds& kinds);
    static std::string entry_completion_text(const ZuvorEntry& entry);
    static std::string entry_due_text(const ZuvorEntry& entry);
    static std::string entry_priority_text(const ZuvorEntry& entry);
    static std::string entry_start_date_text(const ZuvorEntry& entry);
    static std::string entry_title_text(const ZuvorEntry& entry);
    static std::string entry_command_help_text();

    // Groups and order of grouped lists and calendar items.
    static std::string entry_group_name(const ZuvorEntry& entry);
    static int entry_group_order(const ZuvorEntry& entry);
    // A session letter ('p', 'r', 's') ranks by itself; any other by the entry.
    static int entry_sort_rank(const ZuvorEntry& entry, char subItem);
    // The names calendar items use; a code of -1 asks for the entry's own grouping.
    static std::string group_title(const ZuvorEntry& entry) { return entry_group_name(entry); }
    static int grouping(const ZuvorEntry& entry, int code);
    static int view_type(const ZuvorEntry& entry) { return entry_group_order(entry); }

    // Links of planner pages: a day ("Day=" and the date) and an entry's
    // table-title link ("Id=" and the id).
    static const char* const DateLinkPrefix;  // "Day"
    static const char* const EntryLinkPrefix; // "Id"
    static std::string date_link(const ZQDate& date);

    // Navigation. Mode 1 orders by plan start, 2 groups by today, this week
    // and later; every mode otherwise orders by priority.
    std::vector<int> task_order(int resourceId, bool includeLowPriority, int mode) const;
    // An entry id, -1 for none; due is set only when the found entry's due date is valid.
    int first_task(int resourceId, ZQDate& due, int mode) const;
    int next_task(int currentId, int resourceId, ZQDate& due, int mode) const;
    int previous_task(int currentId, int resourceId, ZQDate& due, int mode) const;
    // The same over an order task_order gave, for a caller that also reads it.
    int next_task(const std::vector<int>& order, int currentId, ZQDate& due) const;
    // The planned sessions among calendar items whose entry can start now;
    // nothing found gives -1 in both outputs and leaves the date alone.
    void first_plan(const ZQCalendar& items, int& idOut, int& indexOut, ZQDate& dateOut) const;
    void next_plan(const ZQCalendar& items, int id, int index, int& idOut, int& indexOut, ZQDate& dateOut) const;
    void previous_plan(const ZQCalendar& items, int id, int index, int& idOut, int& indexOut,
                       ZQDate& dateOut) const;

    // Every live entry's notifications, in stored order. Over the same
    // objects as the last call, which posted to the list's last cycle, only
    // the entries whose notifications or state changed since are read: the
    // list posts its own record of the others again.
    [[nodiscard]] int add_notifications(ZQNotifyList& list) const;

    // Stored text as pages show it: without the escape byte, through which
    // page builders pass markup to the renderer.
    static std::string page_text(const std::string& text);

    // The details page of the entry; an unknown id gives an empty page.
    // details: the extended rows; showRelated: the Related Tasks table;
    // allLinks: every link, not the first 20 of each list; titleOnly: stop
    // after the header.
    ZQMarkupPage build_details_page(int entryId, int viewerId, ZQFlags<DetailsPage> parts) const;
    // The scheme and host of the web map search that a place links to.
    static std::string map_search_address();
    // Only these schemes become links; other stored addresses are shown as text.
    static bool is_web_link(const std::string& address);

    // Tables under the details page. A slot table shows the first count
    // slots, or with a negative count -m the last m - 1, and "..." for the rest.
    int add_slot_table(const ZuvorEntry& entry, const ZQDateSet& set, const std::string& heading, int count,
                       ZQMarkupPage& page) const;
    // "This entry.", "Parent: " and the title, or the title, linked to the source.
    ZQMarkupParagraph value_source_paragraph(const ZuvorEntry& entry, int sourceId) const;
    // Each paragraph is empty or holds one table.
    ZQMarkupParagraph build_related_tasks(int entryId) const;
    ZQMarkupParagraph build_breakdown(int entryId) const;

    // A reported project's rows at the end of the table: its title in
    // column 0 (linked "Id=" and its id when links are wanted), then the
    // figures of fill_person_time_table.
    [[nodiscard]] static int add_project_rows(ZQMarkupTable& table, const Zuvor& zuvor, const ZuvorEntry& project,
                                              bool links);

    // The calendar feed (ZuvorDisplayCalendar.cpp): the person's items of
    // every live entry, the planned sessions and the calendars' exceptions,
    // sorted; the time reports when the user shows planned time. Items of
    // the selected ids are highlighted. With candidates (in the store's order,
    // Zuvor::take_calendar_candidates) only those entries are looked at.
    [[nodiscard]] int fill_calendar(ZQCalendar& calendar, const ZQIdList& selected, int resourceId,
                                    const std::vector<const ZuvorEntry*>* candidates = nullptr) const;

private:
    // The live leaf tasks and appointments task_order lists, in stored order:
    // today's, this week's, the rest (all in the last unless mode 2).
    void collect_tasks(int resourceId, bool includeLowPriority, int mode,
                       std::vector<ZuvorEntry*> (&groups)[3]) const;
    int step_task(const std::vector<int>& order, int currentId, ZQDate& due, int direction) const;
    void step_plan(const ZQCalendar& items, int id, int index, int direction, int& idOut, int& indexOut,
                   ZQDate& dateOut) const;

    Zuvor* m_zuvor;
    // What the last add_notifications posted, and over what.
    struct Posted {
        const Zuvor* zuvor = nullptr;
        std::uint64_t objects = 0;
        std::uint64_t notify = 0;
        ZQNotifyList::Mark from;
        std::size_t count = 0;
        bool valid = false;
        // Where each object's posts began, counted from the mark; one more for the end.
        std::vector<std::uint32_t> offsets;
        // Each object's place, for the objects revision placesFor.
        std::unordered_map<const void*, int> places;
        std::uint64_t placesFor = 0;
    };
    [[nodiscard]] int post_entry(ZQNotifyList& list, int index) const;
    // Only the changed objects read, the rest posted again; done stays false,
    // with nothing posted, when the log forgot some of the changes.
    [[nodiscard]] int post_changes(ZQNotifyList& list, std::uint64_t notify, bool& done) const;
    mutable Posted m_posted;
};

// The per-person times of the entry's subtree and what it depends on; level
// 0 is the outer call, which also fills the total.
[[nodiscard]] int collect_person_times(const Zuvor& zuvor, const ZuvorEntry& entry, std::vector<PersonTimeRow>& rows,
                                       PersonTimeRow& total, int level);
// Appends the entry's due, predicted, total, spent and baseline lines, and
// with several people those of each person, after the table's lines. With
// the title in column 0, linked to the entry unless titleLink is off.
[[nodiscard]] int fill_person_time_table(ZQMarkupTable& table, const Zuvor& zuvor, const ZuvorEntry& entry,
                                         bool withTitle, bool titleLink = true);

} // namespace ZQTarvel

/*
 * Works out how planner entries look in lists and calendars (colours, images, column texts, groups
 * and sort ranks), which task or plan comes next, and which notifications a display posts. The
 * look functions take an entry and read its state without keeping anything; SubtreeKinds spares
 * the column texts repeated walks below one entry. Navigation gathers the open tasks into three
 * groups, sorts each and steps through the result. The notification part remembers in m_posted
 * what it last put on the list, so that a later call can repost unchanged stretches and ask only
 * changed objects again. The image names are shared by all displays and guarded by a mutex.
 */
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include "LibGui/base/ZQNotifyList.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibDatabase/db/ZQDBNotifyLog.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

namespace ZQTarvel {

// The components run up to 100, not 255: white is 100, 100, 100.
const ZQColour ZuvorDisplay::colour_white(100, 100, 100);
const ZQColour ZuvorDisplay::colour_grey80(80, 80, 80);
const ZQColour ZuvorDisplay::colour_grey60(60, 60, 60);
const ZQColour ZuvorDisplay::colour_pale_yellow(100, 100, 90);
const ZQColour ZuvorDisplay::colour_yellow(100, 100, 70);
const ZQColour ZuvorDisplay::colour_orange(100, 75, 40);
const ZQColour ZuvorDisplay::colour_red(100, 50, 50);
const ZQColour ZuvorDisplay::colour_green(30, 80, 30);
const ZQColour ZuvorDisplay::colour_blue_grey(80, 80, 100);

const char* const ZuvorDisplay::DateLinkPrefix = "Day";
const char* const ZuvorDisplay::EntryLinkPrefix = "Id";

namespace {

// Image slots, numbered from 1 as the host installs them.
enum {
    // The order is a contract with the list given to set_entry_images: slot 1 reads names[0]. A
    // value inserted in the middle shifts the later images unless the host's list changes with it.
    ImageObject = 1,
    ImageJournal,
    ImagePerson,
    ImageAddress,
    ImagePlace,
    ImageTodo,
    ImageTodoOther,
    ImageTodoComplete,
    ImageTodoOtherComplete,
    ImageTodoPending,
    ImageTodoOtherPending,
    ImageAppointment,
    ImageAppointOther,
    ImageAppointComplete,
    ImageAppointOtherComplete,
    ImageTimeSpent,
    ImageTimeAvail,
    ImageTimePlanned,
    ImageTimePredicted,
    ImageBaselineNone,
    ImageBaselineGood,
    ImageBaselineMarg,
    ImageBaselinePoor,
    ImageBaselineProg
};

// Installed on the main thread; the calendar fill of a worker may read them.
std::mutex& image_mutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& image_names()
{
    // Starts with one empty name per slot, so an image asked for before the host has installed any
    // gives an empty text instead of reading past the end.
    static std::vector<std::string> names(ZuvorDisplay::ImageCount);
    return names;
}

std::string image(int slot)
{
    // The name is copied out while the lock is held; a reference would escape it and could be
    // overwritten by set_entry_images.
    std::lock_guard<std::mutex> lock(image_mutex());
    return image_names()[static_cast<size_t>(slot - 1)];
}

// As printf's "%.0f", without a printf per cell.
std::string whole_number_text(double value)
{
    char buffer[400]; // the longest double has 309 digits
    // Precision 0 rounds to the nearest whole number and exact halves to the even one: 2.5 gives
    // "2" and 3.5 gives "4".
    const std::to_chars_result done =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    if (done.ec != std::errc())
        return text_format("%.0f", value);
    return std::string(buffer, done.ptr);
}

std::string date_text(const ZQDate& date, const char* pattern)
{
    return date.is_valid() ? date.format(pattern) : std::string();
}

std::string completion_text(const ZuvorEntry& entry, ZuvorDisplay::SubtreeKinds& kinds)
{
    if (!kinds.timed())
        return std::string();
    std::string text = ZQLocale::instance()->format_number(entry.get_due().get_total_progress(), "%.1f%%");
    // The plus tells a planned, unfinished entry from an unplanned one with the same progress, as
    // in "40.0%+".
    if (entry.get_plan().is_planned() && !entry.is_complete())
        text += "+";
    return text;
}

std::string due_text(const ZuvorEntry& entry, ZuvorDisplay::SubtreeKinds& kinds)
{
    // Tasks are asked about first, so an entry whose subtree holds both tasks and appointments
    // shows its due date, not its start.
    if (kinds.tasks())
        return date_text(entry.get_due().get_due(), "%D");
    if (kinds.appointments())
        return ZuvorDisplay::entry_start_date_text(entry);
    return std::string();
}

std::string priority_text(const ZuvorEntry& entry, ZuvorDisplay::SubtreeKinds& kinds)
{
    const double priority = entry.get_priority().get_priority();
    if (priority <= 0)
        return std::string();
    if (kinds.tasks()) {
        const std::string value = whole_number_text(priority);
        // Parentheses show that the effective priority has moved away from the original one. With
        // an original of 50, a priority of 50.4 gives "50" and one of 70 gives "(70)". The
        // tolerance of 0.5 keeps differences that rounding would mostly hide from being marked.
        if (std::fabs(priority - entry.get_priority().get_priority_orig()) <= 0.5)
            return value;
        return "(" + value + ")";
    }
    if (kinds.appointments())
        return whole_number_text(priority);
    return std::string();
}

} // namespace

// Searches depth first, the entry itself before its children, and stops at the first entry of the
// wanted kind. On the way it sets a bit in seen for each tracked kind it meets, so that one search
// can also answer later questions. Kinds without a slot leave no bit.
bool ZuvorDisplay::SubtreeKinds::walk(const ZuvorEntry& entry, char kind, unsigned& seen)
{
    const char own = entry.kind_letter();
    const int at = slot(own);
    if (at >= 0)
        seen |= 1u << at;
    if (own == kind)
        return true;
    for (int i = 0; i < entry.child_count(); ++i) {
        const ZuvorEntry* child = entry.get_child(i);
        if (child && walk(*child, kind, seen))
            return true;
    }
    return false;
}

// A known value is -1 while undecided, 0 for absent and 1 for present, and a decided one is not
// changed. A bit in seen proves presence even if the walk stopped early; absence is proved only by
// a whole walk. With seen = 5 and all three undecided, slots 0 and 2 become 1, while slot 1
// becomes 0 after a whole walk and stays -1 after a partial one.
void ZuvorDisplay::SubtreeKinds::learn(signed char known[3], unsigned seen, bool whole)
{
    for (int at = 0; at < 3; ++at)
        if (known[at] < 0 && ((seen >> at) & 1u))
            known[at] = 1;
        else if (known[at] < 0 && whole)
            known[at] = 0;
}

bool ZuvorDisplay::SubtreeKinds::find(char kind)
{
    unsigned seen = 0;
    const bool found = walk(m_entry, kind, seen);
    // A search that found nothing has visited the whole subtree, so not found is exactly the case
    // in which missing kinds may be recorded as absent.
    learn(m_known, seen, !found);
    return found;
}

// The slot must be the one that belongs to kind, or the answer is stored under another kind.
// Answers last as long as the object and are not refreshed, so it should not be kept across
// changes to the tree.
bool ZuvorDisplay::SubtreeKinds::has(char kind, int slot)
{
    signed char& known = m_known[slot];
    if (known < 0)
        known = find(kind) ? 1 : 0;
    return known == 1;
}

ZuvorDisplay::ZuvorDisplay(Zuvor* zuvor) : m_zuvor(zuvor) {}

ZuvorDisplay::~ZuvorDisplay() {}

std::ostream& ZuvorDisplay::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorDisplay", stream, indent);
    if (m_zuvor)
        m_zuvor->dump(d.section("m_zuvor"), indent + 1);
    else
        d.add("m_zuvor", "null");
    return stream;
}

// Colours.

ZQColour ZuvorDisplay::entry_colour(const ZuvorEntry& entry, bool completedRequest, const ZQDateSlot& slot)
{
    // The tests run from strongest to weakest: a cut entry is grey whatever else holds, then
    // finished entries and journals are greyed if asked for, and only then do alerts count.
    if (ZQDBClipboard::is_cut(entry.id()))
        return colour_grey60;
    const char kind = entry.kind_letter();
    if (completedRequest &&
        (kind == ZQKindJournal || ((kind == ZQKindTask || kind == ZQKindEvent) && entry.is_complete())))
        return colour_grey80;
    const int level = entry.alert_state();
    if (level >= 2 && level <= 4)
        return alert_colour(level);
    // With a valid slot, a level of 0 or 1 gives way to the question whether a problem date lies
    // in that slot: yellow if so, white if not. Pale yellow for level 1 therefore appears only
    // when no valid slot is given, while levels 2 to 4 have already returned above.
    if ((level == 0 || level == 1) && slot.is_valid())
        return entry.get_plan().has_problem_date_in(slot) ? colour_yellow : colour_white;
    return level == 1 ? colour_pale_yellow : colour_white;
}

ZQColour ZuvorDisplay::alert_colour(int level)
{
    switch (level) {
    case 1:
        return colour_pale_yellow;
    case 2:
        return colour_yellow;
    case 3:
        return colour_orange;
    case 4:
        return colour_red;
    default:
        return colour_white;
    }
}

ZQColour ZuvorDisplay::baseline_colour(const ZuvorEntry& entry)
{
    switch (entry.get_baseline().overall_state()) {
    case 3:
        return colour_yellow;
    case 4:
        return colour_orange;
    default:
        return colour_white;
    }
}

// Images.

int ZuvorDisplay::set_entry_images(const std::vector<std::string>& names)
{
    // Checked before anything is replaced, so a wrong list leaves the installed names as they
    // were. The exact count is also what lets image() index without a check of its own.
    if (names.size() != static_cast<size_t>(ImageCount))
        return error_report_internal(ZQErrC_InvalidValue, ZQ_HERE, "%d image names given, %d needed.",
                                     static_cast<int>(names.size()), static_cast<int>(ImageCount));
    std::lock_guard<std::mutex> lock(image_mutex());
    image_names() = names;
    return 0;
}

std::string ZuvorDisplay::entry_image(const ZuvorEntry& entry, int viewerId, int index)
{
    const char kind = entry.kind_letter();
    switch (kind) {
    case ZQKindAddress:
        return image(ImageAddress);
    case ZQKindJournal:
        return image(ImageJournal);
    case ZQKindPlace:
        return image(ImagePlace);
    case ZQKindPerson:
        return image(ImagePerson);
    case ZQKindEvent:
    case ZQKindTask: {
        // A negative viewer means nobody in particular, and the entry then gets the image for
        // one's own work.
        const bool own = viewerId < 0 || viewerId == entry.get_properties().get_resource_id();
        if (kind == ZQKindEvent) {
            if (entry.is_complete())
                return image(own ? ImageAppointComplete : ImageAppointOtherComplete);
            return image(own ? ImageAppointment : ImageAppointOther);
        }
        if (entry.is_complete())
            return image(own ? ImageTodoComplete : ImageTodoOtherComplete);
        // An index of 1 or more gives the pending image even for a startable task; callers without
        // an index pass -1, as entry_image_by_id does.
        if (entry.is_startable() && index < 1)
            return image(own ? ImageTodo : ImageTodoOther);
        return image(own ? ImageTodoPending : ImageTodoOtherPending);
    }
    default:
        return image(ImageObject);
    }
}

std::string ZuvorDisplay::kind_image(char letter)
{
    switch (letter) {
    case ZQKindEvent:
        return image(ImageAppointment);
    case ZQKindAddress:
        return image(ImageAddress);
    case ZQKindJournal:
        return image(ImageJournal);
    case ZQKindPlace:
        return image(ImagePlace);
    case ZQKindPerson:
        return image(ImagePerson);
    case ZQKindTask:
        return image(ImageTodo);
    case 'a':
        return image(ImageTimeAvail);
    case 'p':
        return image(ImageTimePlanned);
    case 'r':
        return image(ImageTimePredicted);
    case 's':
        return image(ImageTimeSpent);
    default:
        return image(ImageObject);
    }
}

std::string ZuvorDisplay::entry_image_by_id(const Zuvor& zuvor, int id)
{
    const ZuvorEntry* entry = zuvor.find_entry(id);
    return entry ? entry_image(*entry, -1, -1) : std::string();
}

std::string ZuvorDisplay::baseline_state_image(const ZuvorEntry& entry)
{
    switch (entry.get_baseline().overall_state()) {
    case 1:
        return image(ImageBaselineGood);
    case 2:
        return image(ImageBaselineProg);
    case 3:
        return image(ImageBaselineMarg);
    case 4:
        return image(ImageBaselinePoor);
    default:
        return image(ImageBaselineNone);
    }
}

// Column texts.

std::string ZuvorDisplay::entry_column_title(int column)
{
    // The positions must match the cases of entry_column_text. The CSV export writes both by the
    // same index, from 0 to 8, so a column added here needs a case there and a larger count in the
    // export.
    static const char* const titles[] = {"Title",  "Start",  "End",      "Completion", "Duration",
                                         "Spent", "Remain", "Priority", "Due"};
    if (column < 0 || column >= static_cast<int>(sizeof titles / sizeof titles[0]))
        return std::string();
    return titles[column];
}

std::string ZuvorDisplay::entry_column_text(int column, const ZuvorEntry& entry)
{
    // The kinds found are forgotten after this one cell. A caller that fills several columns of an
    // entry should hold one SubtreeKinds and use the other overload, which then searches the
    // subtree less often.
    SubtreeKinds kinds(entry);
    return entry_column_text(column, entry, kinds);
}

std::string ZuvorDisplay::entry_column_text(int column, const ZuvorEntry& entry, SubtreeKinds& kinds)
{
    switch (column) {
    case 0:
        return entry_title_text(entry);
    case 1:
        return entry_start_date_text(entry);
    case 2:
        return date_text(entry.time_pair().calc.end(), "%D");
    case 3:
        return completion_text(entry, kinds);
    case 4:
        return kinds.timed() ? entry.get_due().get_total_duration().to_hms_text(true) : std::string();
    case 5:
        return kinds.timed() ? entry.get_spent().get_time_spent().to_hms_text(true) : std::string();
    case 6:
        return kinds.timed() ? entry.get_due().get_total_remaining().to_hms_text(true) : std::string();
    case 7:
        return priority_text(entry, kinds);
    case 8:
        return due_text(entry, kinds);
    default:
        return std::string();
    }
}

std::string ZuvorDisplay::entry_completion_text(const ZuvorEntry& entry)
{
    SubtreeKinds kinds(entry);
    return completion_text(entry, kinds);
}

std::string ZuvorDisplay::entry_due_text(const ZuvorEntry& entry)
{
    SubtreeKinds kinds(entry);
    return due_text(entry, kinds);
}

std::string ZuvorDisplay::entry_priority_text(const ZuvorEntry& entry)
{
    SubtreeKinds kinds(entry);
    return priority_text(entry, kinds);
}

std::string ZuvorDisplay::entry_start_date_text(const ZuvorEntry& entry)
{
    return date_text(entry.time_pair().calc.start(), "%D");
}

std::string ZuvorDisplay::entry_title_text(const ZuvorEntry& entry) { return entry.summary(); }

std::string ZuvorDisplay::entry_command_help_text()
{
    // The command tags the command aspect reads.
    const std::string start = "AUTOSTART";
    const std::string end = "AUTOEND";
    return "This field lets you set URLs that the application opens when you run a task.\n"
           "You can control when the URLs are run (i.e. when the task starts, or when it finishes)\n"
           "@" + start + " (start command automatically)\n"
           "@" + start + "=0 (stop further commands running automatically)\n"
           "@" + end + " (complete task automatically)\n";
}

// Groups.

namespace {

// One row of the grouping table.
struct GroupRule
{
    const char* name;
    // The order is for the group and the rank for the entry within a sort; the two scales are
    // independent, as with completed tasks at order 4 and rank 30.
    int order;
    int rank;
};

GroupRule group_rule(const ZuvorEntry& entry)
{
    switch (entry.kind_letter()) {
    case ZQKindEvent:
        return entry.is_complete() ? GroupRule{"Completed Appointments", 6, 20} : GroupRule{"Appointments", 40, 1};
    case ZQKindTask:
        if (entry.is_complete())
            return {"Completed Tasks", 4, 30};
        return entry.is_startable() ? GroupRule{"Tasks", 30, 5} : GroupRule{"Pending Tasks", 5, 10};
    case ZQKindJournal:
        // Journals with children get 19 instead of 20, so entries sharing this group name can
        // return different orders.
        return {"Journal", entry.child_count() > 0 ? 19 : 20, 15};
    case ZQKindPerson:
        return {"Person", 15, 101};
    case ZQKindPlace:
        return {"Place", 13, 102};
    case ZQKindAddress:
        return {"Address", 14, 100};
    default:
        return {"", 0, 200};
    }
}

} // namespace

std::string ZuvorDisplay::entry_group_name(const ZuvorEntry& entry) { return group_rule(entry).name; }

int ZuvorDisplay::entry_group_order(const ZuvorEntry& entry) { return group_rule(entry).order; }

int ZuvorDisplay::entry_sort_rank(const ZuvorEntry& entry, char subItem)
{
    // A sub-item's letter overrides its entry's rank. A 'p' item gets 7 and an 'r' item 8, which
    // puts both between startable tasks at 5 and pending tasks at 10, whatever the entry's own
    // kind.
    switch (subItem) {
    case 'p':
        return 7;
    case 'r':
        return 8;
    case 's':
        return 35;
    default:
        return group_rule(entry).rank;
    }
}

int ZuvorDisplay::grouping(const ZuvorEntry& entry, int code)
{
    // A negative code stands for the entry itself: the null character matches no sub-item and
    // falls through to the entry's own rank.
    return entry_sort_rank(entry, code < 0 ? '\0' : static_cast<char>(code));
}

std::string ZuvorDisplay::date_link(const ZQDate& date)
{
    return std::string(DateLinkPrefix) + "=" + date.format("%D");
}

// Navigation.

void ZuvorDisplay::collect_tasks(int resourceId, bool includeLowPriority, int mode,
                                 std::vector<ZuvorEntry*> (&groups)[3]) const
{
    // Cleared before the test for a zuvor, so the caller never sees the groups of an earlier call.
    for (std::vector<ZuvorEntry*>& group : groups)
        group.clear();
    if (!m_zuvor)
        return;
    // The time is read once, so that all entries are judged against the same moment and the same
    // day and week ends.
    const ZQDate now = date_now();
    const ZQDate endOfDay = date_end_of_day(now);
    const ZQDate endOfWeek = date_end_of_week(now);
    const int count = m_zuvor->object_count();
    for (int i = 0; i < count; ++i) {
        // Each entry's lines are one wait on the memory after another otherwise.
        ZuvorEntry::prefetch_objects_after(*m_zuvor, i);
        ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(m_zuvor->object_at(i));
        // Only entries without children are offered; a parent is represented by the leaves below
        // it.
        if (!entry || entry->state() == 'D' || entry->child_count() > 0)
            continue;
        if (resourceId >= 0 && entry->get_properties().get_resource_id() != resourceId)
            continue;
        const char kind = entry->kind_letter();
        const double priority = entry->get_priority().get_priority();
        ZQDate date;
        if (kind == ZQKindTask) {
            if (entry->is_complete() || (priority < 0 && !includeLowPriority))
                continue;
            // The date by which the task must start decides its group, and the due date only
            // stands in when there is none.
            date = entry->get_plan().get_must_start();
            if (!date.is_valid())
                date = entry->get_due().get_due();
        } else if (kind == ZQKindEvent) {
            if (!includeLowPriority && priority < 0)
                continue;
            // A completed appointment stays in the list until its end has passed, whereas a
            // completed task is dropped at once.
            if (entry->is_complete() && !(entry->time_pair().calc.end() > now))
                continue;
            date = entry->time_pair().calc.start();
        } else {
            continue;
        }
        // Only mode 2 spreads entries over the groups. An overdue date or one later today goes to
        // 0, one later this week to 1, and a date beyond that or no valid date to 2. In the other
        // modes all entries land in group 2 and form a single sorted list.
        int group = 2;
        if (mode == 2 && date.is_valid())
            group = date <= endOfDay ? 0 : date <= endOfWeek ? 1 : 2;
        groups[group].push_back(entry);
    }
}

namespace {

ZQPtrArray<ZuvorEntry>::Comparator task_comparator(int mode)
{
    return mode == 1 ? zuvor_entry_order_plan_start : zuvor_entry_order_priority;
}

} // namespace

std::vector<int> ZuvorDisplay::task_order(int resourceId, bool includeLowPriority, int mode) const
{
    std::vector<int> out;
    std::vector<ZuvorEntry*> groups[3];
    collect_tasks(resourceId, includeLowPriority, mode, groups);
    for (std::vector<ZuvorEntry*>& group : groups) {
        // Each group is sorted by itself, so a low-priority task due today still precedes a
        // high-priority one due next week in mode 2.
        zq_sort_as_insertion(group, 0, group.size(), task_comparator(mode));
        for (const ZuvorEntry* entry : group)
            out.push_back(entry->id());
    }
    return out;
}

int ZuvorDisplay::first_task(int resourceId, ZQDate& due, int mode) const
{
    // The front of task_order: the first group's first, which needs no sort.
    std::vector<ZuvorEntry*> groups[3];
    // The same selection and comparator as in task_order have to be used here, or the first task
    // would differ from the front of the stepped order. The due date is written only if the task
    // has a valid one; otherwise the caller's value stays.
    collect_tasks(resourceId, false, mode, groups);
    for (const std::vector<ZuvorEntry*>& group : groups)
        if (const ZuvorEntry* first = zq_first_as_insertion(group, task_comparator(mode))) {
            if (first->get_due().get_due().is_valid())
                due = first->get_due().get_due();
            return first->id();
        }
    return -1;
}

int ZuvorDisplay::next_task(int currentId, int resourceId, ZQDate& due, int mode) const
{
    return step_task(task_order(resourceId, false, mode), currentId, due, 1);
}

// For callers that step repeatedly: the order is computed once with task_order and passed in,
// instead of being collected and sorted again at each step.
int ZuvorDisplay::next_task(const std::vector<int>& order, int currentId, ZQDate& due) const
{
    return step_task(order, currentId, due, 1);
}

int ZuvorDisplay::previous_task(int currentId, int resourceId, ZQDate& due, int mode) const
{
    return step_task(task_order(resourceId, false, mode), currentId, due, -1);
}

int ZuvorDisplay::step_task(const std::vector<int>& order, int currentId, ZQDate& due, int direction) const
{
    if (order.empty())
        return -1;
    const int n = static_cast<int>(order.size());
    // An entry is listed once.
    int position = n;
    for (int i = 0; i < n; ++i)
        if (order[static_cast<size_t>(i)] == currentId) {
            position = i;
            break;
        }
    // The front is the answer when no other is found, so stepping forward past the last task wraps
    // round. In the order 4, 7, 9, going forward from 7 gives 9 and from 9 gives 4, unless an
    // entry under the current one is listed. Going back from the first, or from an unlisted entry,
    // also gives 4.
    int found = order.front();
    if (direction > 0) {
        // A listed entry under the current one comes before the next in line.
        for (int i = 0; i < n; ++i) {
            const int id = order[static_cast<size_t>(i)];
            // When the current entry is not listed, as with a parent, position is n: the first
            // test cannot hold, and the first listed descendant is taken if there is one.
            if (i == position + 1 || (i < position && m_zuvor->is_descendant(id, currentId))) {
                found = id;
                break;
            }
        }
    } else if (direction < 0 && position > 0 && position < n) {
        found = order[static_cast<size_t>(position - 1)];
    }
    const ZuvorEntry* entry = m_zuvor->find_entry(found);
    if (entry && entry->get_due().get_due().is_valid())
        due = entry->get_due().get_due();
    return found;
}

void ZuvorDisplay::first_plan(const ZQCalendar& items, int& idOut, int& indexOut, ZQDate& dateOut) const
{
    // Direction 0 asks for the first plan, so the two -1 values are not looked up.
    step_plan(items, -1, -1, 0, idOut, indexOut, dateOut);
}

void ZuvorDisplay::next_plan(const ZQCalendar& items, int id, int index, int& idOut, int& indexOut,
                             ZQDate& dateOut) const
{
    step_plan(items, id, index, 1, idOut, indexOut, dateOut);
}

void ZuvorDisplay::previous_plan(const ZQCalendar& items, int id, int index, int& idOut, int& indexOut,
                                 ZQDate& dateOut) const
{
    step_plan(items, id, index, -1, idOut, indexOut, dateOut);
}

void ZuvorDisplay::step_plan(const ZQCalendar& items, int id, int index, int direction, int& idOut,
                             int& indexOut, ZQDate& dateOut) const
{
    // Cleared first, so -1 in both means that no plan was found; dateOut is left as it was in that
    // case. The current id and index come in by value, which lets a caller use the same variables
    // for input and output.
    idOut = -1;
    indexOut = -1;
    const int n = items.count();
    int from = -1;
    if (direction == 0) {
        from = -1;
        direction = 1;
    } else {
        from = n;
        for (int i = 0; i < n; ++i) {
            const ZQCalendarEntry* item = items.entry(i);
            if (item->id().m_id == id && item->id().m_seq == index) {
                from = i;
                break;
            }
        }
        // Without the current item in the calendar there is no place to step from, so this ends
        // with nothing found and does not fall back to the first plan.
        if (from == n)
            return;
    }
    // Moves one item at a time from beside the current one and stops at either end without
    // wrapping. Items that are not plans, and plans of entries that cannot be started, are passed
    // over.
    for (int i = from + direction; i >= 0 && i < n; i += direction) {
        const ZQCalendarEntry* item = items.entry(i);
        if (item->data_type() != 'p')
            continue;
        const ZuvorEntry* entry = m_zuvor ? m_zuvor->find_entry(item->id().m_id) : nullptr;
        if (!entry || !entry->is_startable())
            continue;
        idOut = item->id().m_id;
        indexOut = item->id().m_seq;
        dateOut = item->time().start();
        return;
    }
}

// Posting nothing counts as success here, so the callers still record an offset for such an object
// and the indices stay in step.
int ZuvorDisplay::post_entry(ZQNotifyList& list, int index) const
{
    const ZQDBObject* object = m_zuvor->object_at(index);
    if (!object || object->notify_count() == 0 || object->state() == 'D')
        return ZQErrC_ok;
    if (ZuvorEntry::of_object(object))
        ZQ_CHECK(object->post_notify_items(list));
    return ZQErrC_ok;
}

// Rebuilds the posts of an unchanged set of objects from the last ones, asking only the changed
// objects again. It relies on add_notifications having checked that zuvor and object revision are
// the same, since the stored offsets go by object index. Coming back with done false and no error
// means that this way is closed and a full walk is needed.
int ZuvorDisplay::post_changes(ZQNotifyList& list, std::uint64_t notify, bool& done) const
{
    done = false;
    Posted& last = m_posted;
    const int count = m_zuvor->object_count();
    // There is one offset per object plus a final one holding the total, so object i posted the
    // stretch from offsets[i] to offsets[i + 1].
    if (last.offsets.size() != static_cast<std::size_t>(count) + 1 || !list.can_repost(last.from, last.count))
        return ZQErrC_ok;
    // However many changed, the others are handed over in runs: a changed
    // entry costs what it costs in a full walk, an unchanged one next to nothing.
    std::vector<const void*> changed;
    if (!ZQDBNotifyLog::changed_since(last.notify, notify, changed))
        return ZQErrC_ok;
    // The map from address to index is built only when needed and kept until the object revision
    // changes; with few changes, each lookup then avoids a search through all objects.
    if (last.placesFor != last.objects) {
        last.places.clear();
        last.places.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            last.places.emplace(m_zuvor->object_at(i), i);
        last.placesFor = last.objects;
    }
    // Changes of objects elsewhere (another file, the recalculation's copies) are none of these.
    std::vector<int> indices;
    indices.reserve(changed.size() + 1);
    for (const void* object : changed) {
        const auto found = last.places.find(object);
        if (found != last.places.end())
            indices.push_back(found->second);
    }
    // The runs below need ascending indices without repeats: a repeated one would post its object
    // twice and set from beyond next.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // The count acts as an end mark, so the unchanged objects after the last change are handed
    // over by the same loop and the total gets its offset.
    indices.push_back(count);
    const std::size_t begin = list.mark().position;
    std::vector<std::uint32_t> offsets(last.offsets.size());
    int from = 0;
    for (const int next : indices) {
        // The unchanged objects before the next changed one post what they posted.
        const std::uint32_t runStart = last.offsets[static_cast<std::size_t>(from)];
        const std::uint32_t runEnd = last.offsets[static_cast<std::size_t>(next)];
        // Worked example: old offsets 0, 2, 5, 6 with object 1 changed give the indices 1 and 3.
        // The first pass reposts 0 to 2, then object 1 posts, say, 4 items instead of 3. The
        // second pass finds at = 6, reposts the old stretch 5 to 6, and the new offsets become 0,
        // 2, 6, 7.
        const std::uint32_t at = static_cast<std::uint32_t>(list.mark().position - begin);
        for (int i = from; i < next; ++i)
            offsets[static_cast<std::size_t>(i)] = at + (last.offsets[static_cast<std::size_t>(i)] - runStart);
        if (runEnd > runStart) {
            ZQNotifyList::Mark run = last.from;
            run.position += runStart;
            if (!list.repost(run, runEnd - runStart))
                return error_report_internal(ZQErrC_Assert, ZQ_HERE, "A run of the last posts was refused.");
        }
        offsets[static_cast<std::size_t>(next)] = static_cast<std::uint32_t>(list.mark().position - begin);
        if (next < count)
            ZQ_CHECK(post_entry(list, next));
        from = next + 1;
    }
    // Replaced only at the end, because the loop reads the old offsets up to its last pass.
    last.offsets.swap(offsets);
    done = true;
    return ZQErrC_ok;
}

// Posts all notifications of the zuvor by the cheapest way that works: a repost of the whole last
// block, then a repost with the changed objects renewed, then a full walk. Although const, it
// updates m_posted, so calls on one display must not overlap.
int ZuvorDisplay::add_notifications(ZQNotifyList& list) const
{
    if (!m_zuvor)
        return 0;
    // Read before the walk: a change made while it runs is seen next time.
    const std::uint64_t objects = m_zuvor->object_revision();
    const std::uint64_t notify = ZQDBObject::notify_revision();
    const ZQNotifyList::Mark from = list.mark();
    Posted& last = m_posted;
    if (last.valid && last.zuvor == m_zuvor && last.objects == objects) {
        bool done = notify == last.notify && list.repost(last.from, last.count);
        if (!done && notify != last.notify) {
            // Cleared before the attempt, because an error returns from here at once and the next
            // call must then not trust a half-renewed record.
            last.valid = false;
            ZQ_CHECK(post_changes(list, notify, done));
        }
        if (done) {
            last.valid = true;
            last.notify = notify;
            // The record now points at the copy just made, which is what the next call will repost
            // from.
            last.from = from;
            last.count = list.mark().position - from.position;
            return 0;
        }
    }
    // Stays false until the walk has finished, so a walk broken off by an error is never reposted
    // as if it were complete.
    last.valid = false;
    const int count = m_zuvor->object_count();
    last.offsets.resize(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        last.offsets[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(list.mark().position - from.position);
        ZQ_CHECK(post_entry(list, i));
    }
    const std::size_t posted = list.mark().position - from.position;
    // The final offset closes the last object's stretch; post_changes needs it as the end of its
    // last run.
    last.offsets[static_cast<std::size_t>(count)] = static_cast<std::uint32_t>(posted);
    last.zuvor = m_zuvor;
    last.objects = objects;
    last.notify = notify;
    last.from = from;
    last.count = posted;
    last.valid = true;
    return 0;
}

} // namespace ZQTarvel

#pragma once
// The planner's item: one node of the entry tree (task, project, appointment,
// journal entry, person, address, place or grouping entry). Beside the dated
// entry it keeps its kind, its child entries, ten aspects that each carry one
// concern of the entry, its repeat rule and its recalculation bookkeeping.
#include "AppVEDariruZozod/zuvor/SlotTime.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/ZQCalcPair.h"
#include "LibZuvor/zuvor/ZQDEntry.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class EntryBaseline;
class EntryCommand;
class EntryDepend;
class EntryDue;
class EntryPlan;
class EntryPriority;
class EntryProperties;
class EntryRepeat;
class EntrySpent;
class EntryTime;
class ZQCalendar;
class ZQDatabase;
class ZQDateRepeat;
class ZQDateSet;
class ZQDateSlot;
class Zuvor;

// Which occurrences of an entry a calendar takes: every one of an
// appointment, every one of a task (else the first).
enum class Occurrences { AllAppointments = 1, AllTasks = 2 };
ZQ_FLAGS(Occurrences)

class ZuvorEntry : public ZQDEntry
{
public:
    ZuvorEntry();
    ZuvorEntry(const ZuvorEntry& other);
    ZuvorEntry& operator=(const ZuvorEntry& other);
    ~ZuvorEntry() override;

    static int create_object(ZQObject** out, const ZQObject* source);
    void reset(bool base);
    // Drops the cached occurrences and the predictions; with request, asks
    // the owning zuvor to plan again, and while its thread runs the
    // predictions stay on show until the new ones are taken.
    void reset_plan(bool request);
    // The owning database as a planner zuvor; null for none or another class.
    Zuvor* zuvor() const;

    // Fields by name (queries, scripts, object specs, imports). An unreadable
    // date is refused with a user error and the stored value stays.
    std::string system_text(const std::string& name, const std::string& assoc) const override;
    // Children, totals, dependencies and resources: other objects.
    bool system_values_read_self() const override { return false; }
    void set_system_value(const std::string& name, const std::string& assoc, const std::string& value) override;
    // Calculated fields: derived by the recalculation, never written with the record.
    bool is_system_variable(const std::string& name) const override;
    bool validate_value(const std::string& name, const std::string& assoc, const std::string& value,
                        std::string& message) const override;

    // Subtree operations. Compacting folds the completed children of a
    // completed entry into it; a child that cannot be folded keeps them all.
    [[nodiscard]] int compact(ZQDatabase& database, bool nested);
    [[nodiscard]] int clear_spent_tree();
    // Deletes one planned or recorded session by its item id; other ids
    // delete nothing.
    [[nodiscard]] int delete_sub_item(int itemId);
    // The children's ids; recursive: each followed by its own descendants.
    std::vector<int> descendant_ids(bool recursive) const;

    // Stored-object operations.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    int on_delete() override;
    void on_bound() override;

    // Dated-entry operations.
    char kind_letter() const override;
    // Only tasks and appointments wait for other entries.
    bool can_depend() const override;
    const ZQDateRepeat& repeat() const override;
    ZQDateRepeat& repeat() override;
    void time_changed() override;
    bool is_schedulable() const;
    // Work on the entry can start now: not complete, nothing it waits for
    // active, and for a leaf its start-after date reached (a parent: any child).
    bool is_startable() const;

    // Repeat configuration.
    bool is_work_day(const ZQDateDetails& details, const std::string& calendar) const override;
    bool offers_work_days() const override { return true; }
    ZQIdString calendar_names() const override;
    int capabilities() const override;

    // Kinds.
    char get_entry_type() const;
    char calc_entry_type() const;
    // Sets the calculated kind (the recalculation's result).
    void set_calc_entry_type(char kind);
    // The entered kind and the calculated one in force are both the kind (a
    // grouping entry of appointments is still no appointment).
    bool kinds_are(char kind) const { return kind_letter() == kind && get_entry_type() == kind; }

    // Aspects.
    EntryProperties& get_properties() const;
    EntryDue& get_due() const;
    EntryBaseline& get_baseline() const;
    EntryRepeat& get_repeat() const;
    EntryPriority& get_priority() const;
    EntrySpent& get_spent() const;
    EntryTime& get_time() const;
    EntryPlan& get_plan() const;
    EntryDepend& get_depend() const;
    EntryCommand& get_command() const;
    ZQDateRepeat& get_repeat_rule() const;

    // Recalculation bookkeeping.
    bool needs_recalculate() const;
    void set_needs_recalculate(bool on);
    std::int64_t last_recalculate() const;
    void set_last_recalculate(std::int64_t stamp);
    const ZQDuration& get_time_query() const;
    void set_time_query(const ZQDuration& time);
    const ZQDate& get_plan_start() const;
    void set_plan_start(const ZQDate& date);

    // One pass of the recalculation over the subtree: 0 to 5, or negative
    // for passes 1, 3 and 5 in one walk.
    [[nodiscard]] int recalculate(int pass, ZQDatabase& database, int generation);
    int check_needs_recalculation(int generation);
    [[nodiscard]] int inherit_from_parent(ZQDatabase& database);
    int update_active_dependencies(ZQDatabase& database);
    // Pass 2 over the subtree: each leaf's start-after and due date pushed
    // along its dependencies, in the walk's order.
    int push_dependency_dates(ZQDatabase& database);
    [[nodiscard]] int roll_up_baseline();
    int update_plan_start();
    // Takes over a background run's results for the subtree; an entry
    // changed after the hand-over stamp keeps its own. The twin is the
    // entry at the same place in the results' tree: taken when its id
    // matches, which saves a lookup by id for each entry.
    // With a list, the entries whose values the results changed are added to
    // it (and relinked is set when a dependency list changed).
    [[nodiscard]] int take_results(ZQDatabase& results, std::int64_t stamp, ZuvorEntry* twin = nullptr,
                                   std::vector<ZuvorEntry*>* changed = nullptr, bool* relinked = nullptr);
    // Walks over the whole tree call this before visiting child index: it
    // asks the memory early for what a walk first reads of the children
    // after it, which it would otherwise wait for one entry after another.
    // Wide asks for most of each entry, for walks that work on all of it.
    void prefetch_children_after(int index, bool wide = false) const;
    // The same for a walk over the database's object list at index: eight
    // ahead the object's lines, four ahead what its data pointers lead to.
    static void prefetch_objects_after(const ZQDatabase& database, int index);
    // The lines of the entry's data that its digest of unstamped state reads.
    void prefetch_state() const;
    // For a walk over a list of entries that copies their calculated values
    // (what the entry passes keep): the entry's own lines, and once those
    // are in, the lines of its data that the copy reads.
    void prefetch_values() const;
    void prefetch_value_parts() const;
    // The same as prefetch_objects_after, four ahead with the aspects the
    // calendar's fill reads of every entry too.
    static void prefetch_calendar_after(const ZQDatabase& database, int index);
    // The object as an entry, or null. Most objects are plain entries, which
    // need no search through the class tree.
    static const ZuvorEntry* of_object(const ZQDBObject* object);

    // Completion and scheduling. Marking done completes the entry, or moves
    // a repeating one on to its next occurrence.
    [[nodiscard]] int mark_done(const ZQDate& completion) override;
    // 100 or more completes an open entry and leaves a complete one alone;
    // below 100 reopens a complete one (its "reopen" trigger runs).
    [[nodiscard]] int set_progress(double percent, bool noStamp);
    // Marks the command run; the last one with the auto-end mark completes the entry.
    [[nodiscard]] int run_command(const std::string& tag);
    // Moves the entry (subItem 0 or below) or one of its sessions by date
    // texts: one blank clears, "+..." is relative to the current value; an
    // unreadable text changes nothing and is reported.
    [[nodiscard]] int postpone(const std::string& startText, const std::string& endText, int subItem);
    // The subtree's baselines from the entered durations, and with dates
    // from the calculated time slots.
    [[nodiscard]] int take_baseline(bool withDates);
    // Whether the entry's dates are one of its repeat's occurrences near now.
    bool is_on_repeat_occurrence() const;

    // The tree.
    int child_count() const;
    ZuvorEntry* get_child(int index) const;
    ZuvorEntry* parent_entry() const;
    ZQDBContainer<ZuvorEntry>& children() const;
    // The id of the entry an inherited value of the named field comes from.
    int inherited_from(const std::string& field) const;

    // Subtree questions: the entry or any descendant.
    bool has_kind_in_subtree(char kind) const;
    // The entered time type; the message names the entry that uses it.
    bool uses_time_type(int id, std::string* message) const;
    // The calculated resource or a recorded session's.
    bool uses_resource(int id) const;
    // What a deleted resource or time type leaves: entered values fall back
    // to the parent's, sessions of a resource without successor to none.
    [[nodiscard]] int replace_resource(int oldId, int newId);
    [[nodiscard]] int clear_time_type(int id);

    // Calendar items. The occurrences of the entry that belong to the
    // resource and lie in the range (a range starting at the end of time
    // stands for none); the "all" flags take every occurrence, not the first.
    void occurrences_in_range(std::vector<ZQDateSlot>& out, int resourceId, const ZQDateSlot& range,
                              ZQFlags<Occurrences> all) const;
    // False when occurrences_in_range gives no dated slot for any resource and
    // range: read from the kinds alone, before the resource and the repeat.
    bool may_occur() const;
    // Whether the calendar feed looks at the entry further: it may occur or
    // holds planned sessions, and is not deleted.
    bool calendar_candidate() const;
    // What the clash search compares, for the subtree: blocking appointments
    // in the range and every planned session of the resource. With
    // clearClashes each visited entry's clash texts are emptied first.
    [[nodiscard]] int add_plan_to_calendar(ZQCalendar& calendar, const ZQDateSlot& range, int resourceId,
                                           bool clearClashes);

    // A new entered kind: the calculated kind, the time type's kind rule and
    // the repeat's capabilities follow; no recalculation is asked for.
    [[nodiscard]] int set_entry_type(char kind);

    // Tree queries and the time of the subtree.
    // The children whose calculated start lies in the period (every child for
    // a period from the start of time), each followed by its own collected
    // descendants down to depth; only this call sorts, by the sort code.
    [[nodiscard]] int collect_children(const ZQDateSlot& period, ZQPtrArray<ZuvorEntry>& list, int sortType,
                                       int depth) const;
    // Takes what the subtree occupies for the resource (negative: every
    // resource) out of free: recorded sessions when asked, leaves' planned
    // sessions and blocking appointments with their occurrences in the period.
    [[nodiscard]] int subtract_busy_time(ZQDateSet& free, const ZQDateSlot& period, int resource,
                                         bool withRecorded) const;
    // The same busy time added to busy (tagged -1), only what can reach into
    // `within`: one subtraction of the lot costs far less than one per piece,
    // each of which joins the whole set up again.
    [[nodiscard]] int collect_busy_time(ZQDateSet& busy, const ZQDateSlot& period, const ZQDateSlot& within,
                                        int resource, bool withRecorded) const;
    // From the set's first start to its latest end.
    static ZQDateSlot busy_window(const ZQDateSet& free);
    // The subtree's report totals in the time query: mode 0 recorded, 1
    // planned and predicted time in the period; other modes change nothing.
    [[nodiscard]] int compute_time_query(int mode, const ZQDateSlot& period, int resource);
    // The day view's items for the resource in the range: the entry's own
    // occurrences, its recorded, predicted and planned sessions, the subtree's.
    [[nodiscard]] int add_to_calendar(const ZQDateSlot& range, ZQCalendar& calendar, int resource) const;
    // Whole lengths of the sessions (and appointments) that overlap the slot.
    ZQDuration planned_time_in_slot(const ZQDateSlot& slot, int resource, ZQFlags<SlotTime> count) const;
    ZQDuration spent_in_slot(const ZQDateSlot& slot, int resource, bool alone) const;
    // The time the entry needs in the period, never less than what is
    // planned there; status is the alert state for display (0 for a repeat
    // whose due date the period has passed).
    ZQDuration time_in_period(const ZQDateSlot& period, int resource, int& status) const;

private:
    struct Impl;
    Impl* impl;
    void bind_aspects();
};

// The class name, the children's container tag and the tag of files before version 10.
extern const char* const ZuvorEntryClassName; // "ZuvorEntry"
extern const char* const ZuvorEntryTag;       // "e"
extern const char* const ZuvorEntryOldTag;    // "E"

// Item ids: an entry by its own id, a session by its kind code times 100000
// plus its index in its set.
int zuvor_sub_item_id(int index, char code);
int zuvor_sub_item_kind(int id);
int zuvor_sub_item_index(int id);

// The number of the next full recalculation, shared by every thread.
[[nodiscard]] int zuvor_recalc_generation();
// A full recalculation of the database's top-level entries: passes 0 to 5,
// each over the whole forest, with a generation of its own.
int zuvor_entry_recalculate_all(ZQDatabase& database);
// Takes the number of the next full recalculation.
int zuvor_next_recalc_generation();
// Passes 0 to 5 over the top-level entries at the positions (ascending),
// each pass over all of them before the next, with the caller's generation
// and held moment; the hook runs after each root's pass 3.
int zuvor_entry_recalculate_roots(ZQDatabase& database, const std::vector<int>& positions, int generation,
                                  const std::function<void(int)>& afterPass3);

// The database's top-level entries, in their stored order; null when it keeps none.
ZQDBContainer<ZuvorEntry>* zuvor_root_entries(const ZQDatabase& database);
// A live entry of the database; deleted ones and other objects count as not held.
ZuvorEntry* zuvor_held_entry(const ZQDatabase& database, int id);

// Orders of entry lists: each answers non-zero when a goes after b, for
// ZQPtrArray<ZuvorEntry>::sort. Sort codes 0 to 6 name the first seven.
[[nodiscard]] int zuvor_entry_order_default(ZuvorEntry* a, ZuvorEntry* b);
int zuvor_entry_order_summary(ZuvorEntry* a, ZuvorEntry* b);
[[nodiscard]] int zuvor_entry_order_start(ZuvorEntry* a, ZuvorEntry* b);
[[nodiscard]] int zuvor_entry_order_display(ZuvorEntry* a, ZuvorEntry* b);
[[nodiscard]] int zuvor_entry_order_due(ZuvorEntry* a, ZuvorEntry* b);
int zuvor_entry_order_priority(ZuvorEntry* a, ZuvorEntry* b);
int zuvor_entry_order_max_child_priority(ZuvorEntry* a, ZuvorEntry* b);
int zuvor_entry_order_plan_start(ZuvorEntry* a, ZuvorEntry* b);
int zuvor_entry_order_kind_group(ZuvorEntry* a, ZuvorEntry* b);
int zuvor_entry_kind_rank(char kind);
// The order of a sort code; null for a code that does not sort.
ZQPtrArray<ZuvorEntry>::Comparator zuvor_entry_order_for_code(int code);
// The sort code that keeps the collected order.
const int ZuvorNoSort = 7;
// Whether the entry's calculated start lies in the period, both ends included.
bool zuvor_entry_starts_in(const ZuvorEntry& entry, const ZQDateSlot& period);
// Sorts by the code; a code that does not sort keeps the collected order.
[[nodiscard]] int zuvor_entry_sort(ZQPtrArray<ZuvorEntry>& list, int code);
// The same order for a plain list; the default order reads each entry's
// kind and priority once, not at every comparison.
void zuvor_entry_sort_list(std::vector<ZuvorEntry*>& list, int code);

} // namespace ZQTarvel

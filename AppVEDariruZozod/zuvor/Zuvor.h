#pragma once
// The planner's database: the zuvor of one open data file. It holds the tree
// of entries, the resources and time types, the default working calendar,
// the per-file settings, the stored import definitions, the recalculation
// manager and the running time-recording session. Entries, resources and
// time types belong to the database's id map; the containers here are the
// zuvor's ordered views of them.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class EntryPriorityOrders;
class RecalculateMgr;
class ZQCalendar;
class EntryPlanList;
class Resource;
class ResourceCalendar;
class TimeType;
class ZQCountSet;
class ZQDEntry;
class ZQDate;
class ZQDateSet;
class ZQDuration;
class ZQDateSlot;
class ZQObjectSpec;
class ZuvorEntry;
class ZuvorImport;
class ZuvorSettings;

// What a recalculation is wanted for: the availability, the plans, in the
// foreground, at once.
enum class Recalc { Availability = 1, Plans = 2, Foreground = 4, Immediate = 8 };
ZQ_FLAGS(Recalc)

class Zuvor : public ZQZuvor
{
public:
    // The data version this zuvor reads and writes; newer files are refused.
    static const int SupportedVersion = 15;

    Zuvor();
    ~Zuvor() override;

    // The program-wide variant: 0 the zuvor, 1 the project, any other value
    // the notes variant. It names the database type and sets the features of
    // a file that stores none. It is chosen during start-up, before the first
    // zuvor (and with it any database thread) exists; from then on it is
    // fixed and a different value is refused.
    [[nodiscard]] static int set_application_variant(int variant);
    [[nodiscard]] static int application_variant();
    static std::string variant_type_name(int variant);

    // Without a source a new zuvor; with one a copy of the zuvor's own data
    // (settings, calendar, session, import definitions), without its entries.
    [[nodiscard]] static int create_object(ZQObject** out, const ZQObject* source);
    void reset();

    // Stored-object part.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    bool has_spec_children() const override { return true; }

    // Database stages.
    int file_version() const override { return SupportedVersion; }
    [[nodiscard]] int create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId,
                                           ZQDBObject** out) override;
    bool has_user_data() const override;
    [[nodiscard]] int rebuild() override;
    [[nodiscard]] int object_spec(ZQObjectSpec& spec) override;
    ZQDatabase* create(const std::string& appType) const override;

    // A new entry under the parent (the zuvor itself when none).
    [[nodiscard]] int create_child_entry(ZQDBObject* parent, const std::string& memberTag, int specId,
                                         ZuvorEntry** out);
    ZuvorEntry* create_entry(ZQDBObject* parent, const std::string& memberTag, int specId);

    // Lookups: null for a missing id, an object of another class or a position out of range.
    ZuvorEntry* find_entry(int id) const;
    Resource* find_resource(int id) const;
    TimeType* find_time_type(int id) const;
    // The caller keeps the position below root_entry_count().
    ZuvorEntry* get_root_entry(int index) const;
    int root_entry_count() const;
    Resource* get_resource(int index) const;
    int resource_count() const;
    TimeType* get_time_type(int index) const;
    int time_type_count() const;
    // User names match exactly, time type names ignoring case.
    Resource* find_resource_by_name(const std::string& name) const;
    TimeType* find_time_type_by_name(const std::string& name) const;
    // "<Blocking>", "<Free>", a time type's name, or empty.
    std::string time_type_name(int id) const;
    // Every resource in stored order; the list owns nothing.
    ZQPtrArray<Resource>* resource_list() const;

    // Planning stages: each resource's free time over the window (all
    // resources with several people, else the first), less its appointments
    // and locked sessions, plus what appointments reserve for a time type.
    [[nodiscard]] int compute_free_time(const ZQDate& from, const ZQDate& to);
    // Its two halves: the free time of the calendars alone, with the work
    // days, then less and plus the entries' time as they hold it then.
    [[nodiscard]] int compute_calendar_free_time(const ZQDate& from, const ZQDate& to);
    [[nodiscard]] int take_entries_from_free_time();
    // The calendar's candidates (ZuvorEntry::calendar_candidate) in the
    // store's order, as the free time's walk over every object at the end of
    // the last refresh found them: the calendar filled after that refresh
    // need not walk every object again. False, and none, once anything was
    // stamped or the object list moved since, or when that walk did not run;
    // they are taken once.
    bool take_calendar_candidates(std::vector<const ZuvorEntry*>& into);
    [[nodiscard]] int compute_resource_free_time(Resource& resource, const ZQDate& from, const ZQDate& to);
    // Display numbers in the sort-order setting, pre-order through the tree.
    int number_display_order();
    // The same after an update's entry passes: again only in the subtrees
    // they went over when nothing else moved since the last numbering.
    int number_display_order_after_passes();
    // Rank offsets below the priorities; they add up to at most 0.1.
    int assign_priority_order();
    [[nodiscard]] int run_dependency_pass();
    // One planning pass: requests, free time, allocation, the results into
    // the plans, then the clash search. The stop check is asked between the
    // allocation's stages; a stopped pass still writes back what it has.
    [[nodiscard]] int run_plan_pass(const std::function<bool()>& stop = std::function<bool()>());
    // Each resource's blocking appointments and planned sessions over the
    // look-ahead window from now: of two overlapping neighbours the earlier
    // entry records the later one's summary. Clash texts of every resource
    // are kept; each search starts them afresh.
    [[nodiscard]] int find_plan_clashes();
    // Drops the planned sessions that overlap the slot; a zero-length slot drops all.
    [[nodiscard]] int unlock_sessions(const ZQDateSlot& slot);
    // The day view's items of one resource for a range, with the current
    // time and the resource's free time left in the range.
    [[nodiscard]] int fill_resource_calendar(const ZQDateSlot& range, ZQCalendar& calendar, int resourceId);

    ZQDBContainer<ZuvorEntry>& root_entries() const;
    ZQDBContainer<Resource>& resources() const;
    ZQDBContainer<TimeType>& time_types() const;
    ZuvorSettings& get_settings() const;
    const ResourceCalendar& get_calendar() const;
    // Stamps the zuvor: the calendar is stored in its own block.
    ResourceCalendar& edit_calendar();
    ZuvorImport& get_zuvor_import() const;
    RecalculateMgr& get_recalculate_mgr() const;
    // The rank offsets kept for the next working out.
    EntryPriorityOrders& priority_orders() const;
    bool has_plans() const;
    void set_has_plans(bool on);
    // The plans of this zuvor's entries that may hold planned sessions
    // (none once the zuvor is going).
    EntryPlanList* planned_list() const;
    int session_id() const;
    void set_session_id(int id);

    // What a recalculation is wanted for; clear flags take nothing back.
    // With plans set the next update recalculates (in the background when
    // the zuvor's thread runs).
    void mark_for_recalculation(ZQFlags<Recalc> wanted);
    // Undo (back) or redo. The entries the step reads again come without
    // predictions: until the recalculation that the step asks for brings
    // new ones, they show those they had.
    [[nodiscard]] int step_history_keeping_plans(bool back);

    // Refresh and recalculation (ZuvorRefresh.cpp).
    // A private copy that a worker thread recalculates: it runs no stored
    // scripts and marks nothing done; what it finds reaches the real zuvor.
    bool is_recalc_copy() const;
    bool runs_stored_scripts() const override { return !is_recalc_copy(); }
    bool logs_notify_changes() const override { return !is_recalc_copy(); }
    // Every update: settings, free time, unassigned top-level entries, a
    // finished background run, the entry passes and, when one is due, a
    // recalculation here or on the database thread.
    [[nodiscard]] int refresh(int level) override;
    // Top-level entries have no parent to inherit from: those that name no
    // resource take the only one (several stay unassigned), those with no
    // time type the first. Between runs of entries, between is called (a
    // window's start gives way there).
    void name_root_defaults(const std::function<void()>& between = nullptr);
    // The full recalculation in the calling thread.
    [[nodiscard]] int recalculate_now();
    // The six entry passes over the whole tree, with a generation of their own.
    [[nodiscard]] int recalculate_entries();
    // The rank offsets and entry passes of an update: over what changed
    // since the last run, or over the whole tree when asked, or when that
    // cannot be told.
    [[nodiscard]] int refresh_entries(bool whole);
    // Moves open repeating entries back to the occurrence before their current one.
    [[nodiscard]] int refresh_repeats();
    // A sequence of copies of a planner entry; other entries are left alone.
    [[nodiscard]] int advance_repeat(ZQDEntry& entry, int count, ZQFlags<ZQSequence> sequence) override;
    [[nodiscard]] int background_work() override;
    // A copy for the worker stops reading when its thread is asked to stop.
    bool read_cancelled() const override;
    [[nodiscard]] int refresh_free_time(const ZQDateSlot& window);
    // True once after new plans were put in place.
    bool recalc_done();
    // A long pass ends early: the copy's worker or this zuvor's thread was asked to stop.
    bool stop_planning() const;

    // Moving planned sessions (ZuvorMovePlan.cpp).
    // The time in the span free for the entry's resource (and time type,
    // unless all), less what is booked; with a longest piece each slot is
    // cut to it. For an id that is no entry: the span less every booking.
    [[nodiscard]] int available_time(ZQDateSet& out, const ZQDateSlot& span, int entryId, bool allTypes,
                                     const ZQDuration& longest);
    // Direction 1 earlier, 0 later; the calendar is the day view's.
    [[nodiscard]] int move_planned_session(int entryId, int subItemId, int direction, const ZQCalendar& calendar);

    // The latest date recorded per resource, emptied at each recalculation of the entries.
    void record_resource_date(int resourceId, const ZQDate& date);
    bool before_resource_date(int resourceId, const ZQDate& date) const;
    void clear_resource_dates();
    const std::map<int, ZQDate>& resource_dates() const;

    static bool is_project_variant();

    // The time-recording session: at most one runs in the zuvor. Starting
    // stops the running one first; an id that is no entry starts nothing.
    ZuvorEntry* get_session_entry() const;
    [[nodiscard]] int start_session(int entryId, int resourceId);
    [[nodiscard]] int stop_session();
    // Brings the running session up to now, or forgets an entry whose session ended.
    [[nodiscard]] int check_session();
    // Locks the predicted sessions inside the span into planned ones, over
    // the whole tree; the empty span (both ends start of time) locks all.
    [[nodiscard]] int lock_plans(const ZQDateSlot& span);
    // Takes out of the set what the entries occupy for the resource (-1:
    // every resource) inside the span: their planned sessions, blocking
    // appointments and, with recorded, the recorded sessions.
    [[nodiscard]] int remove_booked_time(ZQDateSet& set, const ZQDateSlot& span, int resourceId, bool recorded);

    // Lists for screens and actions. Possible parents of a new entry of the
    // kind (-1: any), the zuvor's own id first when asked.
    std::vector<int> list_parent_candidates(int kind, bool includeZuvor) const;
    // Live entries marked for reports, by summary; the list owns nothing.
    ZQPtrArray<ZuvorEntry>* report_entries() const;
    // The top-level entries whose calculated start lies in the span (all for
    // the empty span), each followed by its descendants down to depth, then
    // sorted by the code (0 to 5). The list must own nothing.
    [[nodiscard]] int collect_entries(const ZQDateSlot& span, ZQPtrArray<ZuvorEntry>& list, int sortCode,
                                      int depth) const;
    // The settings' sort order, then the display numbering in that order.
    [[nodiscard]] int set_sort_order(int code);
    // Resource totals over a span; an id that is no resource gives zero.
    // Free time and leave days rebuild a copy of the resource for the span.
    ZQDuration resource_work_time(const ZQDateSlot& span, int resourceId) const;
    [[nodiscard]] int resource_free_time(const ZQDateSlot& span, int resourceId, ZQDuration& out) const;
    // Days without work against the first resource's; may be negative.
    [[nodiscard]] int resource_leave_days(const ZQDateSlot& span, int resourceId, int& out) const;
    ZQDuration resource_planned_time(const ZQDateSlot& span, int resourceId) const;
    // The resource's working time in the span from its calendars alone, as
    // slots tagged with its id into out (left empty for no resource).
    [[nodiscard]] int resource_working_slots(const ZQDateSlot& span, int resourceId, ZQDateSet& out) const;
    // How well an entry fits as a tag of the edited entry, whose tags and
    // their co-occurring counts are the sets; 0 for no suggestion.
    double relevance_score(int candidateId, const std::vector<ZQCountSet>& sets, const ZQDate& date,
                           const std::string& text, int kind) const;
    // The same for an entry in hand, without looking its id up.
    double relevance_score(const ZuvorEntry* candidate, const std::vector<ZQCountSet>& sets, const ZQDate& date,
                           const std::string& text, int kind) const;

    // Queries and tag suggestions (ZuvorQuery.cpp, ZuvorTags.cpp). The
    // zuvor's queries know the planner's project and resource values.
    ZQQuery* new_query() const override;
    // The entries that best fit as further tags of an entry that carries the
    // current tags, ranked by relevance, at most count + 1 of them, then
    // sorted by kind group and summary; kind -1 for any kind. The list is
    // emptied first and must not own its elements (an owning list is left
    // as it was and reported).
    ZQPtrArray<ZuvorEntry>& suggest_tags(ZQPtrArray<ZuvorEntry>& list, int kind, const std::string& text, int count,
                                         const std::vector<int>& currentTags, const ZQDate& date) const;

    // Timesheet and report totals (ZuvorReports.cpp): the time of the span
    // covered by the resource's free time, over all its time types; zero for
    // an id that is no resource.
    ZQDuration resource_time_in_span(const ZQDateSlot& span, int resourceId) const;

    // New-zuvor defaults: a "Default" resource, the "Work" time type and the
    // calendars' default day types, each made once.
    [[nodiscard]] int after_load(bool lenient) override;
    // Entries read only their own values and their children's count; an
    // entry's resource is shown by its name.
    bool values_stay_within(const std::vector<int>& ids) const override;
    // During a step that keeps the plans: those the entry showed.
    void replacing_object(ZQDBObject& old) override;
    [[nodiscard]] int ensure_defaults();
    // A deleted resource's work passes to its last namesake; a deleted time
    // type's users take their parent's. Ids of other objects change nothing.
    [[nodiscard]] int delete_resource(int id);
    [[nodiscard]] int delete_time_type(int id);
    bool resource_in_use(int id) const;
    // The message, when asked for, names the calendar or the entry that uses it.
    bool time_type_in_use(int id, std::string* message) const;

    // Store operations that touch planner entries.
    [[nodiscard]] int merge_objects(int survivorId, int mergedId) override;
    // An entry's stored values that the entry passes write (rolled-up and
    // automatic progress, baselines, priorities, times, dependencies).
    std::uint64_t unstamped_state(const ZQDBObject& object) const override;
    void prefetch_unstamped(const ZQDBObject& object, bool data) const override;
    int system_list(const std::string& listName, std::vector<std::string>& list) override;
    ZQIdString person_choices(const ZuvorEntry& entry) const;
    // The person choices of a planner entry; other entries get none.
    ZQIdString resource_list(const ZQDEntry& entry) const override;
    // The stored objects' replacement, then the import definitions', so a
    // stored definition follows a renumbered entry or object spec.
    [[nodiscard]] int replace_id(int oldId, int newId) override;

private:
    // The resources whose free time is computed: all with several people, else the first.
    int free_time_resource_count() const;
    // From the end of a refresh's passes to the end of the refresh the free
    // time's walks note the calendar's candidates (begun: none noted yet);
    // the list to note them into while so.
    void note_calendar_candidates(bool begun);
    std::vector<const ZuvorEntry*>* calendar_candidates_to_note();
    Zuvor(const Zuvor& other);
    // The plans' part of an update: a finished background run, the entry
    // passes, a recalculation when one is due. stepTaken: this update did a
    // long step already; a slice of plans taken in or of a whole run under
    // way waits for the next.
    [[nodiscard]] int refresh_plans(int level, bool stepTaken = false);
    // The planner's part of the stored form (settings, import definitions,
    // calendar), which every entry's passes read.
    [[nodiscard]] int serialise_planner(std::istream* in, std::ostream* out, const std::string& prefix, int flags);
    // A neighbour of the same task moves on, at most stepsLeft times.
    [[nodiscard]] int move_planned_session_step(int entryId, int subItemId, int direction, const ZQCalendar& calendar,
                                                int stepsLeft);
    // A copy of the resource with its free time rebuilt for the span; none for an id that is no resource.
    [[nodiscard]] int rebuilt_resource_copy(int resourceId, const ZQDateSlot& span,
                                            std::unique_ptr<Resource>& copy) const;
    Zuvor& operator=(const Zuvor&) = delete;

    struct Impl;
    Impl* impl;
};

// The container tags of the resources and the time types; the entries'
// container tag is ZuvorEntryTag ("e").
extern const char* const ZuvorResourceTag; // "r"
extern const char* const ZuvorTimeTypeTag; // "h"
// How choosers show the resource ids -3 and -2.
extern const char* const ZuvorUnassignedName; // "<Unassigned>"
extern const char* const ZuvorParentName;     // "<Parent>"

} // namespace ZQTarvel

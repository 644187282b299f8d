#pragma once
// One occurrence of one task or appointment asking for time in a planning
// pass: its window (start-after and due dates), the time it wants, the
// requests it depends on, and the time the passes gave it.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class TimeRequestSet;
class ZQDatabase;
class ZuvorEntry;

// How a request's planned start follows its allocation: the earlier start
// preferred, the start kept when the allocation ends late.
enum class PlannedStart { PreferEarlier = 1, KeepWhenLate = 2 };
ZQ_FLAGS(PlannedStart)

class TimeRequest
{
public:
    explicit TimeRequest(int sequence);
    TimeRequest(const TimeRequest&) = delete;
    TimeRequest& operator=(const TimeRequest&) = delete;
    virtual ~TimeRequest();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Every field but the allocation back to its default.
    void reset();
    // Fills the request from one occurrence of the entry; the database
    // names the time type.
    int set_from_entry(const ZQDatabase* zuvor, const ZuvorEntry& entry, int index, const ZQDateSlot& occurrence,
                       bool mandatory);

    // Gives the request up to its remaining time out of free: with both dates
    // valid as late as possible before `to` (not before `from`), the rest
    // forward from `from`; otherwise one take in the direction the valid
    // dates give.
    [[nodiscard]] int fit(ZQDateSet& free, const ZQDate& from, const ZQDate& to);
    void update_allocated();
    void set_allocated(bool allocated);
    // Gives the allocation back to free, less what lies in the past span.
    [[nodiscard]] int release(ZQDateSet& free, const ZQDateSlot& past);
    // Lets this request take earlier time from the other one inside the span.
    [[nodiscard]] int swap_time(TimeRequest& other, const ZQDateSlot& span);

    bool is_late() const;
    // The end of the time given: the last session, an appointment's own
    // end; unset for a task without any.
    ZQDate planned_end() const;
    bool can_start_earlier(const ZQDateSet& time) const;
    bool can_move_later(const ZQDateSet& time) const;
    // An optional request whose window holds no time gets a zero duration.
    void drop_if_no_time(const ZQDateSet& time);
    ZQDateSlot window_in(const ZQDateSlot& span) const;
    void update_planned_start(const ZQDate& date, ZQFlags<PlannedStart> rule);
    void compute_pre_time(const ZQDate& windowEnd, const ZQDateSet& time, const ZQDate& endOfToday);

    // Read access.
    int id() const { return m_id; }
    char entry_type() const { return static_cast<char>(m_entryType); }
    int entry_id() const { return m_entryId; }
    bool is_repeating() const { return m_repeating; }
    int index() const { return m_index; }
    const ZQDate& start_after() const { return m_startAfter; }
    int start_source() const { return m_startSource; }
    const ZQDate& due() const { return m_due; }
    int due_source() const { return m_dueSource; }
    const ZQDuration& duration() const { return m_duration; }
    const ZQDuration& remaining() const { return m_remaining; }
    double priority() const { return m_priority; }
    const std::vector<int>& depend() const { return m_depend; }
    const std::vector<int>& rdepend() const { return m_rdepend; }
    int resource() const { return m_resource; }
    const std::string& time_type() const { return m_timeType; }
    bool is_mandatory() const { return m_mandatory; }
    const ZQDateSet& allocated() const { return m_allocated; }
    bool is_allocated() const { return m_isAllocated; }
    const ZQDate& planned_start() const { return m_plannedStart; }
    const ZQDate& must_start() const { return m_mustStart; }
    const ZQDuration& pre_time() const { return m_preTime; }
    TimeRequestSet* get_set() const { return m_set; }

    void add_depend(int id) { m_depend.push_back(id); }
    void add_rdepend(int id) { m_rdepend.push_back(id); }
    void set_due(const ZQDate& date, int source);
    void set_start_after(const ZQDate& date, int source);
    void set_must_start(const ZQDate& date) { m_mustStart = date; }
    void clear_pre_time() { m_preTime.set_zero(); }
    void set_set(TimeRequestSet* set) { m_set = set; }

    // What set_from_entry fills, for callers that build requests by hand.
    void set_entry(char type, int entryId, bool repeating, int index);
    // The time wanted; the remaining time follows it.
    void set_duration(const ZQDuration& duration);
    void set_priority(double priority) { m_priority = priority; }
    void set_resource(int id, const std::string& timeType);
    void set_mandatory(bool mandatory) { m_mandatory = mandatory; }

private:
    // Moves time from free into the allocation; updates when any moved.
    void take_from(ZQDateSet& free, const ZQDuration& wanted, const ZQDate& from, const ZQDate& to,
                   bool backward);

    int m_id;
    int m_entryType;
    int m_entryId;
    bool m_repeating;
    int m_index;
    ZQDate m_startAfter;
    int m_startSource;
    ZQDate m_due;
    int m_dueSource;
    ZQDuration m_duration;
    ZQDuration m_remaining;
    double m_priority;
    std::vector<int> m_depend;
    std::vector<int> m_rdepend;
    int m_resource;
    std::string m_timeType;
    bool m_mandatory;
    ZQDateSet m_allocated;
    bool m_isAllocated;
    ZQDate m_plannedStart;
    ZQDate m_mustStart;
    ZQDuration m_preTime;
    TimeRequestSet* m_set;
};

// Orderings for the sorts of the passes: non-zero when a goes after b.
using TimeRequestOrder = int (*)(TimeRequest* a, TimeRequest* b);
// Least important first.
int time_request_by_priority(TimeRequest* a, TimeRequest* b);
// By planned start, the due date standing in for an end-of-time start.
int time_request_by_planned_start(TimeRequest* a, TimeRequest* b);
// By due date, the start-after date standing in for an end-of-time due date.
int time_request_by_due(TimeRequest* a, TimeRequest* b);

// The order the pointer array's sort gives (equal elements end in the
// reverse of their previous order), reached in N log N.
void time_request_sort(std::vector<TimeRequest*>& list, TimeRequestOrder after);
void time_request_sort(ZQPtrArray<TimeRequest>& list, TimeRequestOrder after);

} // namespace ZQTarvel

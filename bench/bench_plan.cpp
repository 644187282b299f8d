// One planning pass of the zuvor (requests, free time, propagation, the
// request sets' passes, write-back and clash search) over 1,000, 5,000 and
// 20,000 open tasks of 1-16 hours each: 30% depend on an earlier task, 20%
// have a start-after and a due date (the others span the window), 20 repeat
// weekly; one resource working Monday to Friday 09:00-17:00 over the
// default two-year window (a year back, a year ahead), and a scaled case
// with one resource per 200 tasks. Prints the time of each stage and pass,
// the total and the peak memory of each case (each runs in a child
// process), and how many dependency links have the dependant start before
// its predecessor ends, and the working hours planned from the plan start
// beside those available. With the argument "sets" it times the request
// sets' passes alone over the same requests. Run a Release build with TZ=UTC.
#include "bench/BenchStatus.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeAllocator.h"
#include "AppVEDariruZozod/zuvor/TimeRequest.h"
#include "AppVEDariruZozod/zuvor/TimeRequestSet.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Wednesday 10 June 2026, 10:00:30 UTC.
std::int64_t fixed_clock()
{
    // The cast comes before the multiplication because the product, about 1.8e15 microseconds,
    // does not fit a 32-bit int.
    return std::int64_t(1781085630) * 1000000;
}

// Monday to Friday 09:00-17:00 over the window, tagged with the resource.
ZQDateSet working_time(const ZQDateSlot& window, int tag)
{
    ZQDateSet set;
    ZQDateDetails day(window.start(), ZONE_KEEP);
    // The loop steps from midnight to midnight, so each slot is an offset from d. The window
    // itself starts and ends at 10:00:30, so the slots of its first and last day reach past its
    // edges: the last day gets 09:00-17:00 although the window closes at 10:00:30.
    day.m_hour = day.m_minute = day.m_second = day.m_micro = 0;
    ZQDate d = day.to_date(ZONE_KEEP);
    while (d < window.end()) {
        const ZQDateDetails details(d, ZONE_KEEP);
        if (details.is_work_day())
            set.add_bulk(ZQDateSlot(d + ZQDuration(9 * 3600), d + ZQDuration(17 * 3600), false), tag);
        d += ZQDuration(1, 0, 0);
    }
    // The slots were added in rising order without overlaps; the batch is closed once, before
    // anyone reads the set.
    set.commit_bulk();
    return set;
}

// Times between stop checks: one comes before each of passes 2 to 8.
struct PassClock {
    // A set that asks seven times uses indexes 0 to 6 in tick and 7 in end_set. An eighth tick
    // would leave no slot for end_set, so this number must follow the count of stop checks.
    static const int Slots = 8; // 0-1, 2, 3, 4, 5, 6, 7, 8-9
    double seconds[Slots] = {};
    // Checks seen since begin_set, which is also the index of the stretch now running. It restarts
    // for each set while seconds keeps adding up over the sets.
    int calls = 0;
    Clock::time_point last;

    void begin_set()
    {
        calls = 0;
        last = Clock::now();
    }
    void tick()
    {
        const Clock::time_point t = Clock::now();
        seconds[calls] += std::chrono::duration<double>(t - last).count();
        // The time already read is used again, so nothing falls between two stretches.
        last = t;
        ++calls;
    }
    void end_set() { seconds[calls] += since(last); }
};

// Makes the requests by hand, without a zuvor and without dependencies, then times the sorts, the
// making of the sets and their passes apart from each other.
void run_sets_case(int tasks, int perResource)
{
    date_set_clock(&fixed_clock);
    const ZQDate now = date_now();
    const ZQDateSlot window(now - ZQDuration(365, 0, 0), now + ZQDuration(365, 0, 0), false);
    ZQDateDetails start(now, ZONE_KEEP);
    // Gives a plan start on a whole minute shortly after now: 10:00:30 plus 90 seconds is second
    // 120 of 10:00, which normalise carries to 10:02:00. Clearing the seconds has to follow the
    // carry, or the added time would be lost.
    start.m_second += 90;
    start.normalise();
    start.m_second = 0;
    const ZQDate planStart = start.to_date(ZONE_KEEP);
    // Rounds up so that a last, partly filled block still has a resource: 1,000 tasks at 200 each
    // give 5, and 1,001 give 6.
    const int resources = (tasks + perResource - 1) / perResource;

    // The fixed seed repeats the same workload on each run with the same standard library. Adding,
    // dropping or moving a draw below changes the tasks that follow it.
    std::mt19937 random(20260610);
    std::uniform_int_distribution<int> hours(1, 16);
    std::uniform_int_distribution<int> hundred(0, 99);
    std::uniform_int_distribution<int> day(0, 300);
    std::uniform_int_distribution<int> span(1, 60);
    ZQPtrArray<TimeRequest> requests;
    int dated = 0;
    int repeating = 0;
    for (int i = 0; i < tasks; ++i) {
        // Resources count from 1 here: with 200 tasks each, tasks 0-199 belong to 1 and 200-399 to
        // 2. The free time below is stored at the number less one.
        const int resource = 1 + i / perResource;
        // Spreads the repeating tasks evenly: with 1,000 tasks the step is 50, giving tasks 7, 57
        // and so on up to 957. The step must exceed 7, so at least 160 tasks, for a remainder of 7
        // to occur. The limit of 20 matters when the count does not divide evenly, as 1,010 tasks
        // would give 21.
        const bool repeats = repeating < 20 && i % (tasks / 20) == 7;
        // Each weekly occurrence becomes a request of its own, so 1,000 tasks make 980 + 20 * 52 =
        // 2,020 requests.
        const int occurrences = repeats ? 52 : 1;
        ZQDate from = window.start();
        ZQDate due = window.end();
        if (!repeats && hundred(random) < 20) {
            // The latest start is 300 days ahead and the longest span 60, so a due date is at most
            // 360 days ahead and stays inside the window's 365.
            from = now + ZQDuration(day(random), 0, 0);
            due = from + ZQDuration(span(random), 0, 0);
            ++dated;
        }
        const double priority = hundred(random);
        const int length = repeats ? 2 : hours(random);
        for (int k = 0; k < occurrences; ++k) {
            TimeRequest* r = new TimeRequest(requests.count());
            // Occurrences of one task share the entry number and differ in k.
            r->set_entry('T', 1000 + i, repeats, k);
            if (repeats) {
                // Due each week on the same weekday at 17:00, a day's window.
                const ZQDate occurrence = now + ZQDuration(7 * k, 7 * 3600, 0);
                // Since now is 10:00:30, the due time is really 17:00:30. The first occurrence
                // opens the day before now, so part of its window is already past at the plan
                // start; the last, k = 51, falls 357 days ahead, still inside the window.
                r->set_start_after(occurrence - ZQDuration(1, 0, 0), -1);
                r->set_due(occurrence, -1);
            } else {
                r->set_start_after(from, -1);
                r->set_due(due, -1);
            }
            r->set_duration(ZQDuration(length * 3600));
            r->set_priority(priority);
            r->set_resource(resource, "Work");
            requests.add(r);
        }
        repeating += repeats ? 1 : 0;
    }

    const Clock::time_point t0 = Clock::now();
    time_request_sort(requests, &time_request_by_priority);
    // The sort by due date runs last, so it decides the leading order in which the sets below
    // receive the requests.
    time_request_sort(requests, &time_request_by_due);
    const double sortTime = since(t0);

    // The sets are given pointers to these elements, so the vector is filled completely first. A
    // push_back after that could move the elements and leave the pointers dangling.
    std::vector<ZQDateSet> free;
    const Clock::time_point f0 = Clock::now();
    for (int r = 1; r <= resources; ++r)
        free.push_back(working_time(window, r));
    const double freeTime = since(f0);

    PassClock passes;
    // Answering false lets the allocation go on; the check serves here as a timing mark between
    // passes.
    const PlanStopCheck probe = [&passes]() {
        passes.tick();
        return false;
    };
    const Clock::time_point a0 = Clock::now();
    std::vector<std::unique_ptr<TimeRequestSet>> sets;
    for (int r = 1; r <= resources; ++r)
        sets.emplace_back(new TimeRequestSet(r, &free[static_cast<std::size_t>(r - 1)], "Work", requests,
                                             planStart, window));
    const double setUp = since(a0);
    // The sets run one after another because passes can follow just one running stretch.
    for (auto& set : sets) {
        passes.begin_set();
        if (error_is_failure(set->allocate(probe))) {
            std::fprintf(stderr, "allocation failed\n");
            // Ends the child process of this case. The parent sees the non-zero status, reports
            // the case and goes on to the next size.
            std::exit(1);
        }
        passes.end_set();
    }
    const double allocateTime = since(a0) - setUp;
    int allocated = 0;
    int late = 0;
    // These count requests, not tasks, so each occurrence of a repeating task counts by itself.
    for (TimeRequest* r : requests) {
        allocated += r->is_allocated() ? 1 : 0;
        late += r->is_late() ? 1 : 0;
    }
    const double total = sortTime + setUp + allocateTime;

    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%6d tasks, %3d set(s): %d requests (%d dated, %d repeating tasks); %d fully allocated, %d late\n",
                tasks, resources, requests.count(), dated, repeating, allocated, late);
    std::printf("    free time (not in the total) %.4f s; sorts %.4f s, sets %.4f s, passes %.4f s: total %.4f s\n",
                freeTime, sortTime, setUp, allocateTime, total);
    static const char* const names[PassClock::Slots] = {"passes 0-1", "pass 2", "pass 3", "pass 4",
                                                       "pass 5",     "pass 6", "pass 7", "passes 8-9"};
    std::printf("   ");
    for (int i = 0; i < PassClock::Slots; ++i)
        std::printf(" %s %.4f s%s", names[i], passes.seconds[i], i + 1 < PassClock::Slots ? "," : "\n");
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
    std::printf("    peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    // The child leaves through _Exit, which does not flush stdio; without this the figures could
    // be lost when the output goes to a file or pipe.
    std::fflush(stdout);
}

// Dependency links whose dependant starts before its predecessor ends.
struct LinkCount {
    // Links whose predecessor has a request; others are left out of both counts.
    int links = 0;
    int outOfOrder = 0;
};

// Working hours from the plan start to the window's end, of every set,
// beside those the plan gives; and the tasks short of their time that wait
// for no predecessor without time (those that could use an idle hour).
struct HourCount {
    double available = 0.0;
    double planned = 0.0;
    int shortStartable = 0;
};

HourCount count_hours(const TimeAllocator& allocator)
{
    HourCount count;
    for (const TimeRequestSet* set : allocator.sets()) {
        // Available and planned time are both cut to this same span, so their difference can be
        // read as idle hours.
        const ZQDateSlot future = set->future_span();
        count.available += set->current_time().time_within(future, -1).in_seconds() / 3600.0;
        for (const TimeRequest* r : set->requests()) {
            count.planned += r->allocated().time_within(future, -1).in_seconds() / 3600.0;
            if (r->duration() <= ZQDuration::ZERO || r->is_allocated())
                continue;
            // Set when some predecessor needs time but got none. A predecessor given 1 of its 4
            // hours does not count as waiting, nor does one with no duration or one without a
            // request.
            bool waits = false;
            for (int id : r->depend())
                if (const TimeRequest* p = allocator.find_request(id))
                    waits = waits || (p->duration() > ZQDuration::ZERO && p->allocated().count() == 0);
            count.shortStartable += waits ? 0 : 1;
        }
    }
    return count;
}

LinkCount check_links(const TimeAllocator& allocator)
{
    LinkCount count;
    for (const TimeRequest* r : allocator.requests()) {
        for (int id : r->depend()) {
            const TimeRequest* p = allocator.find_request(id);
            if (!p)
                continue;
            ++count.links;
            const ZQDate end = p->planned_end();
            // Starting exactly at the predecessor's end is in order: with an end at 12:00, a start
            // at 12:00 passes and one at 11:00 is counted. A link where either side has no usable
            // time still counts as a link, but not as out of order.
            if (r->allocated().count() > 0 && end.is_valid() && r->allocated().first_start() < end)
                ++count.outOfOrder;
        }
    }
    return count;
}

// The same kinds of tasks as entries of a real zuvor, planned by its pass.
ZQDBObject* add_child(Zuvor& zuvor, const char* tag, ZQDBObject* object)
{
    // The raw pointer is returned after owned goes out of scope, so add_object must have taken the
    // object over on success.
    std::unique_ptr<ZQDBObject> owned(object);
    if (error_is_failure(zuvor.add_object(owned, &zuvor, tag, "", -1, ""))) {
        std::fprintf(stderr, "adding an object failed\n");
        std::exit(1);
    }
    return object;
}

ZuvorEntry* add_task(Zuvor& zuvor, int index)
{
    ZuvorEntry* entry = new ZuvorEntry;
    if (error_is_failure(zq_read_object_text("{ZuvorEntry\n!et!T\n}\n", *entry, Zuvor::SupportedVersion))) {
        std::fprintf(stderr, "making a task failed\n");
        std::exit(1);
    }
    entry->set_summary("Task " + std::to_string(index));
    add_child(zuvor, ZuvorEntryTag, entry);
    return entry;
}

// Builds a whole zuvor, times the dependency pass and then the plan pass. The seed and proportions
// match run_sets_case, but the draws come in another order, so the individual tasks differ.
void run_pass_case(int tasks, int perResource)
{
    date_set_clock(&fixed_clock);
    const ZQDate now = date_now();
    const int resources = (tasks + perResource - 1) / perResource;

    Zuvor zuvor;
    TimeType* work = static_cast<TimeType*>(add_child(zuvor, ZuvorTimeTypeTag, new TimeType));
    work->set_name("Work");
    std::vector<int> resourceIds;
    for (int r = 0; r < resources; ++r)
        resourceIds.push_back(add_child(zuvor, ZuvorResourceTag, new Resource)->id());
    // The time type has to be in the zuvor by now, as the default calendar is made with it.
    BENCH_OK(zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, work));
    zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, resources > 1);

    std::mt19937 random(20260610);
    std::uniform_int_distribution<int> hours(1, 16);
    std::uniform_int_distribution<int> hundred(0, 99);
    std::uniform_int_distribution<int> day(0, 300);
    std::uniform_int_distribution<int> span(1, 60);
    std::vector<ZuvorEntry*> made;
    int dated = 0;
    int repeating = 0;
    int depending = 0;
    for (int i = 0; i < tasks; ++i) {
        ZuvorEntry* e = add_task(zuvor, i);
        e->person_pair().calc = resourceIds[static_cast<std::size_t>(i / perResource)];
        e->time_type_pair().calc = work->id();
        const bool repeats = repeating < 20 && i % (tasks / 20) == 7;
        if (repeats) {
            e->get_repeat_rule().set_type(ZQDateRepeat::Weeks);
            e->duration_pair().orig.set_duration(ZQDuration(2 * 3600));
            ++repeating;
        } else {
            e->duration_pair().orig.set_duration(ZQDuration(hours(random) * 3600));
            if (hundred(random) < 20) {
                const ZQDate from = now + ZQDuration(day(random), 0, 0);
                e->get_due().set_start_after(from);
                e->get_due().set_due(from + ZQDuration(span(random), 0, 0));
                ++dated;
            }
        }
        e->priority_pair().calc = hundred(random);
        BENCH_OK(e->get_priority().finish_priority(zuvor));
        // The first task has no earlier one to pick, and the range 0 to i - 1 would be empty.
        // Links point backwards, so they cannot form a cycle; in the scaled case they may cross
        // from one resource to another.
        if (i > 0 && hundred(random) < 30) {
            std::uniform_int_distribution<int> earlier(0, i - 1);
            e->get_depend().add_dependency(made[static_cast<std::size_t>(earlier(random))]->id());
            ++depending;
        }
        made.push_back(e);
    }

    const Clock::time_point d0 = Clock::now();
    if (error_is_failure(zuvor.run_dependency_pass())) {
        std::fprintf(stderr, "dependency pass failed\n");
        std::exit(1);
    }
    const double dependTime = since(d0);

    // The stop check is asked once after the propagation, then before
    // passes 2 to 8 of each set; the stretch between two sets holds passes
    // 8-9 of one and 0-1 of the next.
    static const int Slots = 9;
    // The probe fills slots 0 to 7. Slot 8 stays at zero and has an empty name, which the printing
    // skips; slot 9 takes the stretch after the last check.
    double seconds[Slots + 1] = {};
    int calls = 0;
    Clock::time_point last = Clock::now();
    const PlanStopCheck probe = [&]() {
        const Clock::time_point t = Clock::now();
        // Call 0 ends the propagation. Calls 1 to 7 end passes 0-1 and then 2 to 7 of the first
        // set; call 8 gives 1 + 7 % 7 = 1 again, so the change to the next set is booked with
        // passes 0-1.
        const int slot = calls == 0 ? 0 : 1 + (calls - 1) % 7;
        seconds[slot] += std::chrono::duration<double>(t - last).count();
        last = t;
        ++calls;
        return false;
    };
    // The steps of the zuvor's plan pass, with the allocator kept for the
    // check of the links.
    const Clock::time_point p0 = Clock::now();
    // Restarted here so that slot 0 begins together with the total.
    last = p0;
    TimeAllocator allocator;
    if (error_is_failure(allocator.build(zuvor)) || error_is_failure(allocator.allocate(zuvor, probe)) ||
        error_is_failure(allocator.write_back(zuvor)) || error_is_failure(zuvor.find_plan_clashes())) {
        std::fprintf(stderr, "plan pass failed\n");
        std::exit(1);
    }
    const double total = since(p0);
    seconds[Slots] = since(last);
    // The checks run after the times are taken, so their cost is in none of them.
    const LinkCount links = check_links(allocator);
    const HourCount workHours = count_hours(allocator);

    int planned = 0;
    int clashes = 0;
    for (const ZuvorEntry* e : made) {
        // A task with any predicted time counts once, even if it is short of its hours or repeats
        // weekly.
        planned += e->get_plan().get_predicted().count() > 0 ? 1 : 0;
        clashes += static_cast<int>(e->get_plan().get_clashes().size());
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%6d tasks, %3d resource(s): %d dated, %d depending, %d repeating; %d got time, %d clash texts\n",
                tasks, resources, dated, depending, repeating, planned, clashes);
    std::printf("    %d of %d dependency links out of order\n", links.outOfOrder, links.links);
    std::printf("    %.1f h planned of %.1f h available from the plan start (%.1f h idle); %d tasks short of "
                "their time wait for no task without time\n",
                workHours.planned, workHours.available, workHours.available - workHours.planned, workHours.shortStartable);
    std::printf("    dependency pass (not in the total) %.4f s; plan pass total %.4f s\n", dependTime, total);
    static const char* const names[Slots + 1] = {
        "build and propagation", "passes 0-1", "pass 2", "pass 3", "pass 4", "pass 5", "pass 6", "pass 7", "",
        "last passes 8-9, write-back and clashes"};
    std::printf("   ");
    for (int i = 0; i <= Slots; ++i)
        if (names[i][0])
            std::printf(" %s %.4f s%s", names[i], seconds[i], i < Slots ? "," : "\n");
    std::printf("    peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bool setsOnly = false;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        // "sets" may stand anywhere among the arguments. Sizes given replace the default three:
        // "sets 2000" runs the request sets alone at 2,000 tasks.
        if (std::string(argv[i]) == "sets")
            setsOnly = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 5000, 20000};
    for (int scaled = 0; scaled < 2; ++scaled) {
        std::printf(scaled ? "One resource per 200 tasks:\n" : "One resource:\n");
        for (int n : sizes) {
            // The child inherits a copy of whatever is still in the stdio buffer and would print
            // the heading a second time when it flushes.
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                if (setsOnly)
                    run_sets_case(n, scaled ? 200 : n);
                else
                    run_pass_case(n, scaled ? 200 : n);
                std::_Exit(0);
            }
            int status = 0;
            // Waiting here keeps the cases from running side by side and disturbing each other's
            // times.
            waitpid(child, &status, 0);
            // Catches both a case that exited with an error and one ended by a signal.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                std::printf("    case of %d tasks failed\n", n);
        }
    }
    return 0;
}

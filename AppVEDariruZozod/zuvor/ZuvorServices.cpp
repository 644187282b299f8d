// The zuvor's lists for screens and actions (possible parents, report
// entries, entries of a period), the resource time totals that queries
// show, the sort order and the relevance of a tag candidate.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQCountSet.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZQTarvel {

namespace {

// Whether a new entry of the kind (-1: any) may hang under the entry: its
// object spec has a child definition for several children whose object spec
// names the kind in its "EntryType".
bool takes_children_of_kind(const ZQDatabase& db, const ZuvorEntry& entry, int kind)
{
    const ZQObjectSpec* spec = db.find_spec(entry.spec_id());
    if (!spec)
        return false;
    const std::string kindName = kind_name(static_cast<char>(kind));
    for (int i = 0; i < spec->child_count(); ++i) {
        const ZQObjectSpecChild* child = spec->child_at(i);
        if (!child || !child->is_array())
            continue;
        // With -1 one child definition for several children is enough, so no child spec is looked
        // up.
        if (kind == -1)
            return true;
        const ZQObjectSpec* childSpec = db.find_spec(child->spec_id());
        // A plain substring search: a type text that names several kinds accepts each of them, and
        // a child spec without an "EntryType" accepts none.
        const ZQVarSpec* type = childSpec ? childSpec->find_var_spec("EntryType") : nullptr;
        if (type && type->spec().find(kindName) != std::string::npos)
            return true;
    }
    return false;
}

// The sum of every free-time set of the resource.
ZQDuration total_free_time(const Resource& resource)
{
    ZQDuration sum;
    const ZQDateSetGroup& group = resource.get_date_set_group();
    for (int i = 0; i < group.count(); ++i)
        sum += group.set_at(i)->total_duration();
    return sum;
}

} // namespace

// Gives ids rather than entries: the array only borrows the pointers while it sorts them, and the
// ids follow that order. Only bookmarked entries that are not in state 'D' can qualify. With
// includeZuvor the zuvor's own id comes first, outside the sorting.
std::vector<int> Zuvor::list_parent_candidates(int kind, bool includeZuvor) const
{
    ZQPtrArray<ZuvorEntry> candidates;
    (void)candidates.set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < object_count(); ++i) {
        ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(object_at(i));
        if (entry && entry->state() != 'D' && entry->bookmark() && takes_children_of_kind(*this, *entry, kind))
            candidates.add(entry);
    }
    (void)candidates.sort(&zuvor_entry_order_kind_group); // The whole array: no bound to fail on.
    std::vector<int> ids;
    if (includeZuvor)
        ids.push_back(id());
    for (int i = 0; i < candidates.count(); ++i)
        ids.push_back(candidates.get(i)->id());
    return ids;
}

// The caller gets a new list and must delete it. The entries in it still belong to the zuvor,
// which is why the list must not manage deletion: otherwise deleting it would take them along. It
// is never null, only empty when no entry is marked for the report.
ZQPtrArray<ZuvorEntry>* Zuvor::report_entries() const
{
    ZQPtrArray<ZuvorEntry>* list = new ZQPtrArray<ZuvorEntry>();
    (void)list->set_manage_deletion(false); // A new array: only a filled one refuses.
    for (int i = 0; i < object_count(); ++i) {
        ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(object_at(i));
        if (entry && entry->state() != 'D' && entry->get_properties().get_report())
            list->add(entry);
    }
    (void)list->sort(&zuvor_entry_order_summary); // The whole array: no bound to fail on.
    return list;
}

// Depth 0 takes the root entries only, and each further level is one more step down, so depth 2
// reaches grandchildren. A negative depth returns before the clear and leaves the list as it was.
// A list that manages deletion is refused, because clearing it would delete entries the tree still
// owns.
int Zuvor::collect_entries(const ZQDateSlot& span, ZQPtrArray<ZuvorEntry>& list, int sortCode, int depth) const
{
    if (depth < 0)
        return ZQErrC_ok;
    if (list.manage_deletion())
        return error_report_internal(ZQErrC_ArrayEmpty, ZQ_HERE, "Array is managed, should not be managed...");
    list.clear();
    // A span with both ends at the start of time means no limit, so every root entry is taken
    // whatever its start.
    const bool whole = span.start().is_start_of_time() && span.end().is_start_of_time();
    for (int i = 0; i < root_entry_count(); ++i) {
        ZuvorEntry* entry = get_root_entry(i);
        if (!entry)
            continue;
        if (whole || zuvor_entry_starts_in(*entry, span))
            list.add(entry);
        // The children are visited even when their root starts outside the span, since they have
        // times of their own. They come unsorted because the finished list is sorted once below; a
        // code outside 0 to 5 leaves it in tree order.
        if (depth > 0)
            ZQ_CHECK(entry->collect_children(span, list, ZuvorNoSort, depth - 1));
    }
    // Code 6 sorts an entry's children, never a whole list.
    if (sortCode >= 0 && sortCode <= 5)
        ZQ_CHECK(zuvor_entry_sort(list, sortCode));
    return ZQErrC_ok;
}

// The numbering runs even when the code is the one already set; only the setting itself skips an
// unchanged value.
int Zuvor::set_sort_order(int code)
{
    get_settings().set_sort_order(code);
    ZQ_CHECK(number_display_order());
    return ZQErrC_ok;
}

// Resource time totals.

ZQDuration Zuvor::resource_work_time(const ZQDateSlot& span, int resourceId) const
{
    // Reads the resource's sets as they were last computed, without the rebuilt copy that the free
    // time, slots and leave below work on.
    ZQDuration sum;
    const Resource* resource = find_resource(resourceId);
    if (!resource)
        return sum;
    const ZQDateSetGroup& group = resource->get_date_set_group();
    for (int i = 0; i < group.count(); ++i)
        sum += group.set_at(i)->time_within(span, -1);
    return sum;
}

// An unknown resource is no error: the call succeeds with an empty copy, so every caller must test
// the pointer or the id first. The copy belongs to the caller and its free time is computed for
// this span alone.
int Zuvor::rebuilt_resource_copy(int resourceId, const ZQDateSlot& span, std::unique_ptr<Resource>& copy) const
{
    copy.reset();
    const Resource* resource = find_resource(resourceId);
    if (!resource)
        return ZQErrC_ok;
    // A copy, so that a query never disturbs the free time planning computed.
    copy.reset(new Resource(*resource));
    ZQ_CHECK(copy->compute_free_time(span.start(), span.end(), &get_calendar(), this));
    return ZQErrC_ok;
}

// The free time of a fresh copy less what the root entries report as spent, planned or predicted
// for the resource in the span. An unknown resource gives zero.
int Zuvor::resource_free_time(const ZQDateSlot& span, int resourceId, ZQDuration& out) const
{
    out.set_zero();
    std::unique_ptr<Resource> copy;
    ZQ_CHECK(rebuilt_resource_copy(resourceId, span, copy));
    if (!copy)
        return ZQErrC_ok;
    const ZQDuration free = total_free_time(*copy);
    ZQDuration used;
    for (int i = 0; i < root_entry_count(); ++i)
        if (const ZuvorEntry* entry = get_root_entry(i))
            used += entry->spent_in_slot(span, resourceId, false) +
                    entry->planned_time_in_slot(span, resourceId, SlotTime::Planned | SlotTime::Predicted);
    // Overbooking never shows as a negative length: 40 hours free with 45 used leaves out at zero,
    // while 40 with 30 gives 10.
    if (free > used)
        out = free - used;
    return ZQErrC_ok;
}

// Adds to whatever out already holds, since it is not cleared here. A slot that only partly
// overlaps is added whole: for a span from 9 to 12, a slot from 8 to 10 goes in as 8 to 10. The
// slots are gathered in bulk and take effect with the one commit at the end.
int Zuvor::resource_working_slots(const ZQDateSlot& span, int resourceId, ZQDateSet& out) const
{
    std::unique_ptr<Resource> copy;
    ZQ_CHECK(rebuilt_resource_copy(resourceId, span, copy));
    if (!copy)
        return ZQErrC_ok;
    const ZQDateSetGroup& group = copy->get_date_set_group();
    for (int i = 0; i < group.count(); ++i)
        if (const ZQDateSet* set = group.set_at(i))
            for (int k = 0; k < set->count(); ++k)
                if (set->entry(k)->slot().overlaps(span))
                    out.add_bulk(set->entry(k)->slot(), resourceId);
    ZQ_CHECK(out.commit_bulk());
    return ZQErrC_ok;
}

// Leave is measured against the first resource, which serves as the baseline: counts of 9 for the
// given one and 4 for the first give 5. The first resource compared with itself gives 0, and one
// with a smaller count than the baseline gives a negative number.
int Zuvor::resource_leave_days(const ZQDateSlot& span, int resourceId, int& out) const
{
    out = 0;
    const Resource* first = get_resource(0);
    if (!first || !find_resource(resourceId))
        return ZQErrC_ok;
    std::unique_ptr<Resource> base;
    std::unique_ptr<Resource> given;
    ZQ_CHECK(rebuilt_resource_copy(first->id(), span, base));
    ZQ_CHECK(rebuilt_resource_copy(resourceId, span, given));
    out = given->work_days().count_days_without(-1) - base->work_days().count_days_without(-1);
    return ZQErrC_ok;
}

// The planned and predicted part of what resource_free_time subtracts, without the time spent. The
// resource is only checked to exist, so no copy is built.
ZQDuration Zuvor::resource_planned_time(const ZQDateSlot& span, int resourceId) const
{
    ZQDuration sum;
    if (!find_resource(resourceId))
        return sum;
    for (int i = 0; i < root_entry_count(); ++i)
        if (const ZuvorEntry* entry = get_root_entry(i))
            sum += entry->planned_time_in_slot(span, resourceId, SlotTime::Planned | SlotTime::Predicted);
    return sum;
}

// Relevance of a tag candidate.

double Zuvor::relevance_score(int candidateId, const std::vector<ZQCountSet>& sets, const ZQDate& date,
                              const std::string& text, int kind) const
{
    // Tested on the bare id, so a candidate that already is one of the sets costs no entry lookup.
    // An id without an entry scores 0 in the overload below.
    for (const ZQCountSet& set : sets)
        if (set.m_setId == candidateId)
            return 0.0;
    return relevance_score(find_entry(candidateId), sets, date, text, kind);
}

// The score is a product, so a factor of 0 rules the candidate out. Without sets, text or kind,
// four carriers with the nearest start 16 days away give 4 * 1 * 0.25 * 1 = 1. A text or a kind
// makes the search filtered: then the date is ignored and entries that tag nothing yet may score
// too.
double Zuvor::relevance_score(const ZuvorEntry* candidate, const std::vector<ZQCountSet>& sets, const ZQDate& date,
                              const std::string& text, int kind) const
{
    if (!candidate)
        return 0.0;
    const bool filtered = !text.empty() || kind != -1;
    const std::vector<int>& carriers = candidate->reverse_tags();
    // Most entries are no entry's tag: that test reads least of the entry, so it comes first.
    if (!filtered && carriers.empty())
        return 0.0;
    if (candidate->state() == 'D')
        return 0.0;
    const int candidateId = candidate->id();
    for (const ZQCountSet& set : sets)
        if (set.m_setId == candidateId)
            return 0.0;
    if (kind != -1 && kind != candidate->kind_letter())
        return 0.0;

    // Each shared count adds 10 to a base of 1, so three give 31 and none leaves the other factors
    // unchanged.
    double together = 0.0;
    for (const ZQCountSet& set : sets)
        together += set.count(candidateId);
    const double cooccurrence = 1.0 + 10.0 * together;

    double match = 1.0;
    if (!text.empty()) {
        const std::string& summary = candidate->summary();
        // The position of the typed text in the summary decides the grade: the whole summary 0.9,
        // its beginning 0.8, further in 0.7, not found 0.
        const int at = text_contains_nocase(text, summary);
        if (at < 0)
            match = 0.0;
        else if (at == 0)
            match = summary.size() == text.size() ? 0.9 : 0.8;
        else
            match = 0.7;
    }

    const bool withSets = !sets.empty();
    double recency = 1.0;
    if (date.is_valid() && !filtered) {
        // Also the upper limit: carriers without a valid start, or more than a year away, all
        // count as 365 days.
        double nearest = 365.0;
        for (int id : carriers) {
            const ZuvorEntry* carrier = find_entry(id);
            if (!carrier)
                continue;
            const ZQDate& start = carrier->get_time().get_calc_time_slot().start();
            if (start.is_valid())
                nearest = std::min(nearest, std::fabs((start - date).in_days()));
        }
        // Starts within a week are drawn closer still: 3.5 days become 1 and give a recency of 1,
        // and anything nearer gives more than 1.
        if (!carriers.empty() && nearest < 7.0)
            nearest /= 3.5;
        // A carrier on the very day ranks first; the largest finite score
        // keeps it there without an infinity for callers to compare.
        if (nearest == 0.0)
            return std::numeric_limits<double>::max();
        // With sets the distance weighs less, so that the shared counts lead: 32 days give 0.5
        // instead of about 0.18.
        recency = 1.0 / std::pow(nearest, withSets ? 0.2 : 0.5);
    }

    double popularity = static_cast<double>(carriers.size());
    // Flattens the carrier count for the same reason: 100 carriers count as about 1.6, not 100.
    if (withSets)
        popularity = std::pow(popularity, 0.1);
    // Without this a filtered search could never offer a tag that no entry carries yet, as the
    // product would be 0.
    if (filtered && popularity == 0.0)
        popularity = 1.0;
    return popularity * cooccurrence * recency * match;
}

} // namespace ZQTarvel

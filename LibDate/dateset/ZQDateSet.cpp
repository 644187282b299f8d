/*
 * Keeps tagged time slots in start order and joins slots of one tag that reach each other, while
 * slots of different tags may overlap. Queries find the end of their range by binary search on the
 * starts; the longest slot length, cached on first use, tells how far back they must look. Single
 * slots are inserted and joined in place, while bulk slots wait in a second array, unseen by the
 * queries, until commit_bulk moves them in and normalise sorts and joins everything. Taking and
 * subtracting time both go through cut_entry.
 */
#include "LibDate/dateset/ZQDateSet.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValueArray.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace {

// As a longest length this means that no entry can be ruled out by its start, so searches begin at
// position 0.
const std::int64_t Unbounded = INT64_MAX;

// Answers 1 when a belongs behind b and 0 otherwise. It has no negative answer, so it would not do
// for qsort.
int entry_after(ZQDateSetEntry* a, ZQDateSetEntry* b)
{
    return a->goes_after(*b) ? 1 : 0;
}

// Seconds an entry spans, rounded up; an open end spans everything.
std::int64_t span_of(const ZQDateSlot& slot)
{
    if (!slot.start().is_valid() || !slot.end().is_valid())
        return Unbounded;
    // A slot of 10 seconds counts as 11, so that parts of a second lost in to_time_t cannot make
    // the span too short. An end before the start counts as 1.
    std::int64_t d = slot.end().to_time_t() - slot.start().to_time_t();
    return d < 0 ? 1 : d + 1;
}

// Registers the class during static initialisation, without waiting for a constructor to do it.
struct Registrar {
    Registrar() { zq_register_class("ZQDateSet", &ZQDateSet::create); }
};
const Registrar registrar;

} // namespace

ZQDateSet::ZQDateSet()
{
    register_class();
}

ZQDateSet::ZQDateSet(const ZQDateSet& other) : ZQObject(other)
{
    copy_entries(other);
    register_class();
}

ZQDateSet& ZQDateSet::operator=(const ZQDateSet& other)
{
    if (&other != this)
        copy_entries(other);
    return *this;
}

ZQDateSet::~ZQDateSet() {}

// The cached length is copied along, as it holds for the same entries in the copy too.
void ZQDateSet::copy_entries(const ZQDateSet& other)
{
    m_slot = other.m_slot;
    m_bulkSlot = other.m_bulkSlot;
    m_keepDuration = other.m_keepDuration;
    m_maxLength = other.m_maxLength;
    m_maxLengthKnown = other.m_maxLengthKnown;
}

void ZQDateSet::register_class()
{
    ZQObject::register_class("ZQDateSet", &ZQDateSet::create);
}

int ZQDateSet::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDateSet>(out, source, "ZQDateSet");
}

// Compares the entries position by position. The cached length is left out, since it follows from
// the entries.
bool ZQDateSet::operator==(const ZQDateSet& o) const
{
    if (m_keepDuration != o.m_keepDuration || count() != o.count() || bulk_count() != o.bulk_count())
        return false;
    for (int i = 0; i < count(); ++i)
        if (*m_slot.get(i) != *o.m_slot.get(i))
            return false;
    for (int i = 0; i < bulk_count(); ++i)
        if (*m_bulkSlot.get(i) != *o.m_bulkSlot.get(i))
            return false;
    return true;
}

void ZQDateSet::reset()
{
    m_slot.clear();
    m_bulkSlot.clear();
    m_keepDuration = false;
    forget_lengths();
    register_class();
}

// Unlike reset, this keeps the bulk slots and m_keepDuration.
void ZQDateSet::clear()
{
    m_slot.clear();
    forget_lengths();
}

// A position out of range is passed over and answers ok. The cached length is not lowered: a value
// that is too large makes searches look further back but cannot make them miss an entry.
int ZQDateSet::remove_at(int position)
{
    if (position >= 0 && position < count())
        ZQ_CHECK(m_slot.remove_at(position));
    return ZQErrC_ok;
}

// ---- lengths and positions -------------------------------------------------

std::int64_t ZQDateSet::max_length() const
{
    // The result is stored although the method is const, so even a query may write to the set;
    // this matters when threads share one.
    if (!m_maxLengthKnown) {
        std::int64_t m = 0;
        for (int i = 0; i < count() && m != Unbounded; ++i)
            m = std::max(m, span_of(m_slot.get(i)->slot()));
        m_maxLength = m;
        m_maxLengthKnown = true;
    }
    return m_maxLength;
}

// Raises the cached length for an entry just added or grown. An unknown length stays unknown, and
// max_length counts the entry later.
void ZQDateSet::note_length(const ZQDateSetEntry& e) const
{
    if (m_maxLengthKnown)
        m_maxLength = std::max(m_maxLength, span_of(e.slot()));
}

// An entry that starts exactly at the date lies before the result. With starts 1, 3, 3, 5 the date
// 3 gives position 3; a date past every start gives count().
int ZQDateSet::first_starting_after(const ZQDate& date) const
{
    int lo = 0, hi = count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (m_slot.get(mid)->start() > date)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The first position whose entry may end at or after the date: entries start
// in order, and none is longer than max_length, so the walk back is short.
static int first_candidate(const ZQDateSet& set, int startAfter, const ZQDate& date, std::int64_t maxLength)
{
    if (!date.is_valid() || maxLength == Unbounded)
        return 0;
    // With the date at second 1000 and a longest length of 61 the limit is 939. An entry that
    // starts at 938 has ended before 1000, and so have those before it, so the walk stops there.
    const std::int64_t limit = date.to_time_t() - maxLength;
    int p = startAfter;
    while (p > 0) {
        const ZQDate& s = set.entry(p - 1)->start();
        if (s.is_valid() && s.to_time_t() < limit)
            break;
        --p;
    }
    return p;
}

// Gives the first position whose entry goes after e, so an entry that ties with others lands
// behind them.
int ZQDateSet::upper_position(const ZQDateSetEntry& e) const
{
    int lo = 0, hi = count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (m_slot.get(mid)->goes_after(e))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Finds the same position as upper_position, but by single steps from the hint, which is quick
// when the entry belongs nearby. A poor hint costs steps and does not change the result.
int ZQDateSet::upper_position_from(const ZQDateSetEntry& e, int hint) const
{
    const int n = count();
    int p = std::max(0, std::min(hint, n));
    if (p < n && m_slot.get(p)->goes_after(e)) {
        while (p > 0 && m_slot.get(p - 1)->goes_after(e))
            --p;
        return p;
    }
    while (p < n && !m_slot.get(p)->goes_after(e))
        ++p;
    return p;
}

// The entry at the clamped hint is tested first, and those before it are not considered. A date at
// or past the last end gives count(), unless the hint has already answered.
int ZQDateSet::find_position(const ZQDate& date, int hint, bool binary) const
{
    const int n = count();
    if (n == 0)
        return 0;
    hint = std::max(0, std::min(hint, n - 1));
    if (date <= m_slot.get(hint)->end())
        return hint;
    if (date >= m_slot.get(n - 1)->end())
        return n;
    if (binary) {
        int lo = hint + 1, hi = n - 1;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (date <= m_slot.get(mid)->end()) {
                hi = mid - 1;
                if (date > m_slot.get(mid - 1)->start())
                    return mid;
            } else {
                lo = mid + 1;
            }
        }
        return hint + 1;
    }
    int p = hint + 1;
    while (p < n && m_slot.get(p)->end() < date)
        ++p;
    return p;
}

// Tests the hint by its start where find_position uses its end. For an entry from 10 to 20 at the
// hint and the date 15, find_position answers the hint and this method the position behind it.
int ZQDateSet::find_position_back(const ZQDate& date, int hint, bool binary) const
{
    const int n = count();
    if (n == 0)
        return 0;
    hint = std::max(0, std::min(hint, n - 1));
    if (date <= m_slot.get(hint)->start())
        return hint;
    if (date >= m_slot.get(n - 1)->end())
        return n;
    if (binary) {
        int lo = hint + 1, hi = n - 1;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (date <= m_slot.get(mid)->end()) {
                hi = mid - 1;
                if (date >= m_slot.get(mid - 1)->end())
                    return mid;
            } else {
                lo = mid + 1;
            }
        }
        return hint + 1;
    }
    int p = hint + 1;
    while (p < n && m_slot.get(p)->end() < date)
        ++p;
    return p;
}

// ---- adding ----------------------------------------------------------------

void ZQDateSet::insert(const ZQDateSlot& slot, int tag)
{
    ZQDateSetEntry* e = new ZQDateSetEntry(slot, tag);
    int p = 0;
    while (p < count() && !m_slot.get(p)->goes_after(*e))
        ++p;
    if (p < count())
        (void)m_slot.insert_at(p, e); // The position is in range.
    else
        m_slot.add(e);
    // The entry already stands in order, so no sort is needed, just the joins and the removal of
    // empty entries.
    normalise(false);
}

// Returns where the slot ended up, which after a join is the position of the entry that took it
// in. Joins are tried around the new entry alone, not over the whole set as insert does. With
// binary set, the hint is not used.
int ZQDateSet::insert_near(const ZQDateSlot& slot, int tag, int hint, bool binary)
{
    ZQDateSetEntry* e = new ZQDateSetEntry(slot, tag);
    // Placed by start order: with overlapping tags the ends are not sorted,
    // so a position found by ends could break the order.
    int p = binary ? upper_position(*e) : upper_position_from(*e, hint);
    if (p < count())
        (void)m_slot.insert_at(p, e); // The position is in range.
    else {
        m_slot.add(e);
        p = count() - 1;
    }
    // Join the nearest later entries of the tag that it reaches.
    for (int k = p + 1; k < count();) {
        ZQDateSetEntry* n = m_slot.get(k);
        // Entries are in start order, so once one starts past the end of e, no later one can reach
        // it.
        if (n->start() > e->end())
            break;
        if (n->tag() == tag) {
            if (!e->slot().join(n->slot(), m_keepDuration))
                break;
            // The index is in range.
            (void)m_slot.remove_at(k);
            // k stays, because the removal has moved the next entry to it. That entry is compared
            // with the end of e as it is after the join.
            continue;
        }
        ++k;
    }
    // Join the nearest earlier entry of the tag when it reaches this one.
    const std::int64_t maxLength = max_length();
    // An entry that starts before the limit has ended before e begins, so the walk back may stop.
    // INT64_MIN switches that stop off when the start is open or the longest length unbounded.
    const std::int64_t limit = e->start().is_valid() && maxLength != Unbounded
                                   ? e->start().to_time_t() - maxLength
                                   : INT64_MIN;
    for (int q = p - 1; q >= 0; --q) {
        ZQDateSetEntry* before = m_slot.get(q);
        if (before->start().is_valid() && before->start().to_time_t() < limit)
            break;
        if (before->tag() != tag)
            continue;
        if (before->slot().join(e->slot(), m_keepDuration)) {
            (void)m_slot.remove_at(p); // The position is in range.
            // The earlier entry now holds the joined time, so it takes the place of e for the
            // returned position and the noted length.
            p = q;
            e = before;
        }
        break;
    }
    note_length(*e);
    return p;
}

void ZQDateSet::add_bulk(const ZQDateSlot& slot, int tag)
{
    m_bulkSlot.add(new ZQDateSetEntry(slot, tag));
}

int ZQDateSet::commit_bulk()
{
    const int n = m_bulkSlot.count();
    if (n == 0)
        return ZQErrC_ok;
    std::vector<ZQDateSetEntry*> staged;
    staged.reserve(static_cast<size_t>(n));
    // Taking from the last to the first leaves the positions still to come unchanged. The staged
    // list is therefore reversed, and the second loop runs backwards to restore the queued order.
    for (int i = n - 1; i >= 0; --i)
        staged.push_back(m_bulkSlot.take_at(i));
    for (int i = n - 1; i >= 0; --i)
        m_slot.add(staged[static_cast<size_t>(i)]);
    normalise(true);
    return ZQErrC_ok;
}

void ZQDateSet::add_set(const ZQDateSet& other)
{
    // With no entries to merge into, the other set is copied as it stands, with its bulk slots,
    // m_keepDuration and cached length.
    if (count() == 0) {
        if (&other != this)
            copy_entries(other);
        return;
    }
    // The entries are copied first because other may be this set, whose array changes during the
    // inserts.
    std::vector<ZQDateSetEntry> copies;
    copies.reserve(static_cast<size_t>(other.count()));
    for (int i = 0; i < other.count(); ++i)
        copies.push_back(*other.m_slot.get(i));
    // Both sets are in start order, so pos only moves forward and one pass places all copies.
    int pos = 0;
    for (const ZQDateSetEntry& c : copies) {
        while (pos < count() && !m_slot.get(pos)->goes_after(c))
            ++pos;
        ZQDateSetEntry* e = new ZQDateSetEntry(c);
        if (pos < count())
            (void)m_slot.insert_at(pos, e); // The position is in range.
        else
            m_slot.add(e);
        pos = std::min(pos, count());
    }
    normalise(false);
}

void ZQDateSet::absorb(ZQDateSet& other)
{
    if (&other == this)
        return;
    if (count() == 0) {
        copy_entries(other);
        return;
    }
    int hint = 0;
    // insert_near joins each entry as it goes in, so no normalise has to follow.
    for (int i = 0; i < other.count(); ++i) {
        const ZQDateSetEntry* o = other.m_slot.get(i);
        hint = insert_near(o->slot(), o->tag(), hint, true);
    }
    other.clear();
}

// Restores what the searches and later joins rely on. Pass false for sort when the entries are
// already in order and only need joining.
void ZQDateSet::normalise(bool sort)
{
    forget_lengths();
    // A single entry is kept even when it is empty. The loop runs backwards so that a removal does
    // not shift the positions still to be visited.
    if (count() >= 2) {
        for (int i = count() - 1; i >= 0; --i)
            if (m_slot.get(i)->is_empty())
                (void)m_slot.remove_at(i); // The index is in range.
    }
    if (sort)
        (void)m_slot.sort(&entry_after); // The whole array: no bound to fail on.
    // Every join deletes an entry, so the passes end.
    bool joined = true;
    // A join may lengthen an entry so that it reaches one it did not reach before, so the passes
    // repeat until one joins nothing.
    while (joined) {
        joined = false;
        for (int j = count() - 2; j >= 0; --j) {
            if (j + 1 >= count())
                continue;
            ZQDateSetEntry* e = m_slot.get(j);
            ZQDateSetEntry* next = m_slot.get(j + 1);
            if (next->tag() == e->tag()) {
                if (e->slot().join(next->slot(), m_keepDuration)) {
                    (void)m_slot.remove_at(j + 1); // The position is in range.
                    joined = true;
                }
                continue;
            }
            // The neighbour has another tag, so an entry of the same tag is looked for behind it,
            // as far as the end of e reaches.
            for (int k = j + 2; k < count(); ++k) {
                ZQDateSetEntry* other = m_slot.get(k);
                if (other->start() > e->end())
                    break;
                if (other->tag() == e->tag() && e->slot().join(other->slot(), m_keepDuration)) {
                    // The index is in range.
                    (void)m_slot.remove_at(k);
                    // The entry that has moved up to k is passed over by the loop's step; the
                    // further pass asked for here looks at it.
                    joined = true;
                }
            }
        }
    }
}

// ---- queries ---------------------------------------------------------------

bool ZQDateSet::contains(const ZQDate& date) const
{
    // Entries from this position on start after the date, and those before the candidate have
    // ended, so just the range between is tested.
    const int after = first_starting_after(date);
    for (int i = first_candidate(*this, after, date, max_length()); i < after; ++i)
        if (m_slot.get(i)->slot().contains(date))
            return true;
    return false;
}

bool ZQDateSet::overlaps(const ZQDateSlot& slot, int tag) const
{
    // An invalid slot stands for all time, so one entry of the tag is enough, or any entry for a
    // negative tag.
    if (!slot.is_valid()) {
        for (int i = 0; i < count(); ++i)
            if (tag < 0 || m_slot.get(i)->tag() == tag)
                return true;
        return false;
    }
    const int after = first_starting_after(slot.end());
    for (int i = first_candidate(*this, after, slot.start(), max_length()); i < after; ++i) {
        const ZQDateSetEntry* e = m_slot.get(i);
        // Both comparisons include the ends: 8 to 12 and 12 to 14 count as overlapping.
        if ((tag < 0 || e->tag() == tag) && slot.start() <= e->end() && slot.end() >= e->start())
            return true;
    }
    return false;
}

// The time of the entries of the tag (any for a negative one) inside the
// slot, all of it for an invalid slot.
ZQDuration ZQDateSet::time_in_slot(const ZQDateSlot& slot, int tag, const ZQDuration* limit) const
{
    ZQDuration sum;
    const bool whole = !slot.is_valid();
    // Entries start in order: from the first that may reach the slot to
    // the last that starts inside it.
    const int end = whole ? count() : first_starting_after(slot.end());
    const int begin = whole ? 0 : first_candidate(*this, end, slot.start(), max_length());
    for (int i = begin; i < end; ++i) {
        const ZQDateSetEntry* e = m_slot.get(i);
        if (tag >= 0 && e->tag() != tag)
            continue;
        if (whole) {
            sum += e->end() - e->start();
        } else if (slot.start() <= e->end() && slot.end() >= e->start()) {
            ZQDateSlot common;
            slot.intersect(e->slot(), common);
            sum += common.end() - common.start();
        } else {
            continue;
        }
        // Lets holds_more_than stop as soon as its answer is settled; the sum may then be less
        // than the full time.
        if (limit && sum > *limit)
            break;
    }
    return sum;
}

ZQDuration ZQDateSet::time_within(const ZQDateSlot& slot, int tag) const
{
    return time_in_slot(slot, tag, nullptr);
}

bool ZQDateSet::holds_more_than(const ZQDateSlot& slot, int tag, const ZQDuration& limit) const
{
    return time_in_slot(slot, tag, &limit) > limit;
}

ZQDuration ZQDateSet::total_duration() const
{
    ZQDuration sum;
    for (int i = 0; i < count(); ++i)
        sum += m_slot.get(i)->end() - m_slot.get(i)->start();
    return sum;
}

ZQDate ZQDateSet::first_start() const
{
    return count() ? m_slot.get(0)->start() : ZQDate(ZQDate::StartOfTime);
}

// This is the end of the entry that starts last, which need not be the latest end when tags
// overlap.
ZQDate ZQDateSet::last_end() const
{
    return count() ? m_slot.get(count() - 1)->end() : ZQDate(ZQDate::StartOfTime);
}

ZQDate ZQDateSet::date_after(const ZQDate& from, const ZQDuration& duration) const
{
    // Gaps between entries do not count. With entries 8 to 12 and 13 to 17, four hours from 10 use
    // two up to 12 and two more from 13, giving 15. If the entries run out, from is returned
    // unchanged.
    ZQDuration remaining = duration;
    // Entries that end by from are passed over; a search finds the first that may not.
    for (int i = first_candidate(*this, first_starting_after(from), from, max_length()); i < count(); ++i) {
        const ZQDateSetEntry* e = m_slot.get(i);
        if (!(e->end() > from))
            continue;
        ZQDate s = e->start() < from ? from : e->start();
        ZQDuration part = e->end() - s;
        if (part >= remaining)
            return s + remaining;
        remaining -= part;
    }
    return from;
}

ZQDate ZQDateSet::date_reached(const ZQDuration& duration) const
{
    ZQDuration used;
    ZQDate result;
    for (int i = 0; i < count(); ++i) {
        const ZQDateSetEntry* e = m_slot.get(i);
        ZQDuration length = e->end() - e->start();
        // A duration that just fills an entry gives the end of that entry, not the start of the
        // next. If all entries together are too short, the end of the last one is returned.
        if (duration - used <= length)
            return e->start() + (duration - used);
        used += length;
        result = e->end();
    }
    return result;
}

ZQDate ZQDateSet::date_before(const ZQDate& to, const ZQDuration& duration) const
{
    // Mirrors date_after: with entries 8 to 12 and 13 to 17, four hours back from 15 use two down
    // to 13 and two more below 12, giving 10. If the entries run out, to is returned unchanged.
    ZQDuration remaining = duration;
    // Entries that start after to are passed over at once.
    for (int i = first_starting_after(to) - 1; i >= 0; --i) {
        const ZQDateSetEntry* e = m_slot.get(i);
        if (!(e->start() < to))
            continue;
        ZQDate t = e->end() > to ? to : e->end();
        ZQDuration part = t - e->start();
        if (part >= remaining)
            return t - remaining;
        remaining -= part;
    }
    return to;
}

// Merges the part of each entry inside the slot into target under the entry's own tag. Touching
// the slot is enough for the answer true.
bool ZQDateSet::copy_within(const ZQDateSlot& slot, ZQDateSet& target) const
{
    bool any = false;
    for (int i = 0; i < count(); ++i) {
        const ZQDateSetEntry* e = m_slot.get(i);
        if (slot.start() <= e->end() && slot.end() >= e->start()) {
            ZQDateSlot common;
            slot.intersect(e->slot(), common);
            target.insert_near(common, e->tag(), i - 1, true);
            any = true;
        }
    }
    return any;
}

// ---- stored form and dump --------------------------------------------------

int ZQDateSet::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Entries just read are sorted and joined before use, so the stored order need not be right.
    // Bulk slots are not written here and must be committed first to be kept.
    ZQ_TRY
    {
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "s", ZQSrlValueArray<ZQDateSetEntry>(m_slot)));
        if (in)
            normalise(true);
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

std::ostream& ZQDateSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateSet", stream, indent);
    for (int i = 0; i < count(); ++i)
        m_slot.get(i)->dump(d.section("m_slot", i), indent + 1);
    for (int i = 0; i < bulk_count(); ++i)
        m_bulkSlot.get(i)->dump(d.section("m_bulkSlot", i), indent + 1);
    d.add("m_keepDuration", m_keepDuration ? "1" : "0");
    return stream;
}

} // namespace ZQTarvel

// ---- taking and removing time ----------------------------------------------

namespace ZQTarvel {

// Splits the entry at position by the window. The overlap goes to target, or is dropped when
// target is null, and the time moved is returned, zero without a target. When stays comes back
// false, the entry has left its position and the caller must look at that position again before
// stepping on.
ZQDuration ZQDateSet::cut_entry(int position, const ZQDateSlot& window, ZQDateSet* target, bool& stays)
{
    stays = true;
    ZQDateSetEntry* e = m_slot.get(position);
    const int tag = e->tag();
    const ZQDate oldStart = e->start();
    ZQDateSlot overlap, after;
    ZQDuration moved;
    if (!e->slot().split_by(window, overlap, after))
        return moved;
    if (target && overlap.start() != overlap.end()) {
        target->insert_near(overlap, tag, 0, true);
        moved = overlap.end() - overlap.start();
    }
    // Cutting 10 to 12 out of 8 to 17 leaves 8 to 10 in the entry, and 12 to 17 goes in here as a
    // new one under the same tag.
    if (after.start() != after.end())
        insert_near(after, tag, position + 1, false);
    if (e->is_empty()) {
        int status = m_slot.remove_at(position);
        if (error_is_failure(status)) {
            // The context goes with the report rethrown.
            (void)error_add_context(ZQ_HERE);
            error_rethrow(ZQErrDetails());
        }
        stays = false;
    } else if (e->start() != oldStart && position + 1 < count() && e->goes_after(*m_slot.get(position + 1))) {
        // The entry kept its part after the window and now starts later than
        // entries of other tags behind it.
        ZQDateSetEntry* moving = m_slot.take_at(position);
        // The entry is out of the array during the search, so it is not compared with itself and
        // the position fits the array without it.
        int p = upper_position_from(*moving, position);
        if (p < count())
            (void)m_slot.insert_at(p, moving); // The position is in range.
        else
            m_slot.add(moving);
        stays = false;
    }
    return moved;
}

// Moves up to wanted time into target and returns what was moved, which may be less. A valid from
// walks forward, unless backward is set and to is valid as well. Otherwise a valid to walks
// backward, whatever backward says, and with neither date the walk begins at the first entry.
// Nothing moves when target is this set or wanted is not positive.
ZQDuration ZQDateSet::take(ZQDateSet& target, const ZQDuration& wanted, const ZQDate& from, const ZQDate& to,
                           bool backward)
{
    ZQDuration taken;
    if (&target == this || !(wanted > ZQDuration::ZERO))
        return taken;
    // A target that was empty holds just what insert_near has placed and joined, so it is spared
    // the closing normalise.
    const int targetCount = target.count();
    const bool fromValid = from.is_valid();
    const bool toValid = to.is_valid();
    ZQ_TRY
    {
        bool stays = true;
        if (fromValid && !(toValid && backward)) {
            // Forward: entries before the candidate end before `from`.
            int i = first_candidate(*this, first_starting_after(from), from, max_length());
            while (i < count()) {
                const ZQDateSetEntry* e = m_slot.get(i);
                if (e->end() > from) {
                    ZQDate s = e->start() > from ? e->start() : from;
                    if (!s.is_valid())
                        break;
                    // The window is as long as the time still wanted. For five hours from 10, with
                    // entries 8 to 12 and 13 to 17, the first window yields 10 to 12 and the
                    // second 13 to 16.
                    ZQDate t = s + (wanted - taken);
                    if (toValid && to < t) {
                        t = to;
                        // Later entries start no earlier: none lies before `to`.
                        if (t <= s)
                            break;
                    }
                    taken += cut_entry(i, ZQDateSlot(s, t, false), &target, stays);
                    if (taken >= wanted)
                        break;
                    // Another entry may now stand at i, so it is examined before the index moves
                    // on.
                    if (!stays)
                        continue;
                }
                ++i;
            }
        } else if (toValid) {
            // Backward from `to`; an unset `from` sets no lower bound, so a
            // task with only a due date is still planned.
            const std::int64_t maxLength = max_length();
            for (int i = first_starting_after(to) - 1; i >= 0 && i < count(); --i) {
                const ZQDateSetEntry* e = m_slot.get(i);
                if (!(e->start() < to))
                    continue;
                ZQDate t = e->end() < to ? e->end() : to;
                // The window is measured back from the end, so the latest time is taken first;
                // from then cuts off what lies too early.
                ZQDate s = t - (wanted - taken);
                if (fromValid && from > s)
                    s = from;
                if (t <= s) {
                    // This one ends before `from`; an earlier, longer entry
                    // of another tag may still reach past it.
                    if (maxLength != Unbounded && e->start().to_time_t() < from.to_time_t() - maxLength)
                        break;
                    continue;
                }
                taken += cut_entry(i, ZQDateSlot(s, t, false), &target, stays);
                if (taken >= wanted)
                    break;
            }
        } else {
            // From the first entry on.
            int i = 0;
            while (i < count()) {
                const ZQDateSetEntry* e = m_slot.get(i);
                if (!e->start().is_valid())
                    break;
                ZQDateSlot window(e->start(), e->start() + (wanted - taken), false);
                taken += cut_entry(i, window, &target, stays);
                if (taken >= wanted)
                    break;
                if (stays)
                    ++i;
            }
        }
        if (targetCount > 0)
            target.normalise(false);
    }
    ZQ_CATCH_RETHROW
    return taken;
}

// Leaves out the closing normalise, so that subtract_set can cut many slots and tidy up once. A
// negative tag cuts entries of any tag.
void ZQDateSet::subtract_one(const ZQDateSlot& slot, int tag)
{
    const int after = first_starting_after(slot.end());
    int i = first_candidate(*this, after, slot.start(), max_length());
    bool stays = true;
    // Cut pieces start at the slot's end, so the walk ends before them.
    while (i < count() && m_slot.get(i)->start() < slot.end()) {
        ZQDateSetEntry* e = m_slot.get(i);
        if ((tag < 0 || e->tag() == tag) && e->end() > slot.start()) {
            cut_entry(i, slot, nullptr, stays);
            // When the cut entry has left position i, its successor stands there and is looked at
            // without a step.
            if (!stays && i < count() && !m_slot.get(i)->is_empty() && m_slot.get(i) != e)
                continue;
        }
        ++i;
    }
}

void ZQDateSet::subtract(const ZQDateSlot& slot, int tag)
{
    // The first entry has the earliest start, so a slot that ends by then meets no entry.
    if (count() == 0 || !(slot.end() > m_slot.get(0)->start()))
        return;
    subtract_one(slot, tag);
    normalise(false);
}

void ZQDateSet::subtract_set(const ZQDateSet& other)
{
    if (&other == this) {
        // Cutting a set by itself would change the entries the loop is reading, so a copy supplies
        // them.
        const ZQDateSet copy(other);
        subtract_set(copy);
        return;
    }
    if (count() == 0 || other.count() == 0)
        return;
    for (int k = 0; k < other.count(); ++k) {
        const ZQDateSetEntry* o = other.m_slot.get(k);
        // The slot cuts time of its own tag and leaves overlapping time of other tags in place,
        // unless its tag is negative.
        subtract_one(o->slot(), o->tag());
    }
    normalise(false);
}

} // namespace ZQTarvel

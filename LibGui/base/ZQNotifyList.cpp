#include "LibGui/base/ZQNotifyList.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>

namespace ZQTarvel {

namespace {

const char* const UseTrayKey = "UseSystemTray";

// Highest priority first; a notification goes after one of equal priority, so
// equal priorities keep the order in which they were posted.
bool after_priority(double a, double b)
{
    return a <= b;
}

int index_of_equal(const ZQPtrArray<ZQNotifyItem>& list, const ZQNotifyItem& item)
{
    for (int i = 0; i < list.count(); ++i)
        if (*list.get(i) == item)
            return i;
    return -1;
}

std::uint64_t next_serial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// Empties the array, handing its elements over in order.
std::vector<ZQNotifyItem*> take_all(ZQPtrArray<ZQNotifyItem>& list)
{
    std::vector<ZQNotifyItem*> out;
    out.reserve(static_cast<size_t>(list.count()));
    while (!list.empty())
        out.push_back(list.take_at(list.count() - 1));
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

std::size_t ZQNotifyList::ItemHash::operator()(const ZQNotifyItem* item) const
{
    return item->key_hash();
}

ZQNotifyList::ZQNotifyList() : m_useTray(true)
{
    clear();
}

ZQNotifyList::~ZQNotifyList()
{
    drop_fresh();
    drop_spares();
}

void ZQNotifyList::drop_spares()
{
    for (ZQNotifyItem* item : m_spare)
        delete item;
    m_spare.clear();
}

void ZQNotifyList::clear()
{
    ++m_listRevision;
    m_notification.clear();
    m_previous.clear();
    clear_new();
    m_removed.clear();
    m_scheduled.clear();
    m_scheme.clear();
    m_snooze.clear();
    m_trayIcon.clear();
    m_useTray = true;
    m_currentKeys.clear();
    m_previousKeys.clear();
    drop_spares();
    m_reposted.clear();
    m_removedPending = false;
    m_unsorted = false;
    m_removedReversed = false;
    m_last.clear();
    m_lastDated.clear();
    m_posts.clear();
    m_postDated.clear();
    m_serial = next_serial();
    m_cycle = 0;
    m_deferred = false;
    m_matched = 0;
    m_cycleSnoozeFree = false;
    m_previousIsCurrent = false;
    m_places.clear();
    m_freePlaces.clear();
    m_lastPlace.clear();
    m_postPlace.clear();
    m_notificationPlace.clear();
    m_placesIndexed = false;
    m_schemeCount.clear();
    drop_fresh();
    m_keeping = false;
    m_merged = false;
    m_keptEnd = 0;
    release_old();
}

void ZQNotifyList::drop_fresh()
{
    // The keys of listed ones that a fresh copy took over come back with the next start_cycle.
    for (const Fresh& f : m_fresh) {
        m_currentKeys.erase(f.item);
        delete f.item;
    }
    m_fresh.clear();
}

void ZQNotifyList::release_old()
{
    m_previousIsOld = false;
    m_oldOrder.clear();
    // What a merge took out becomes the next cycle's copies.
    const size_t wanted = static_cast<size_t>(m_notification.count());
    for (std::unique_ptr<ZQNotifyItem>& item : m_retired)
        if (m_spare.size() < wanted)
            m_spare.push_back(item.release());
    m_retired.clear();
}

void ZQNotifyList::clear_new()
{
    m_new.clear();
    m_newTaken = 0;
    m_newView.clear();
    m_newViewed = false;
}

void ZQNotifyList::add_new(const Record& item)
{
    m_new.push_back(item);
    m_newViewed = false;
}

void ZQNotifyList::count_scheme(int scheme, int by)
{
    for (auto it = m_schemeCount.begin(); it != m_schemeCount.end(); ++it) {
        if (it->first != scheme)
            continue;
        it->second += by;
        if (it->second <= 0)
            m_schemeCount.erase(it);
        return;
    }
    if (by > 0)
        m_schemeCount.emplace_back(scheme, by);
}

std::uint64_t ZQNotifyList::list_revision() const
{
    settle_deferred();
    return m_listRevision;
}

bool ZQNotifyList::highest_scheme(int& scheme) const
{
    settle_deferred();
    if (m_schemeCount.empty())
        return false;
    scheme = m_schemeCount.front().first;
    for (const auto& counted : m_schemeCount)
        scheme = std::max(scheme, counted.first);
    return true;
}

std::uint32_t ZQNotifyList::new_place(ZQNotifyItem* item, std::uint32_t post)
{
    Place place;
    place.item = item;
    place.post = post;
    place.priority = item->priority();
    if (!m_freePlaces.empty()) {
        const std::uint32_t at = m_freePlaces.back();
        m_freePlaces.pop_back();
        m_places[at] = place;
        return at;
    }
    m_places.push_back(place);
    return static_cast<std::uint32_t>(m_places.size() - 1);
}

void ZQNotifyList::index_places() const
{
    if (m_placesIndexed)
        return;
    m_notificationPlace.clear();
    m_notificationPlace.reserve(static_cast<size_t>(m_notification.count()));
    for (const ZQNotifyItem* item : m_notification)
        m_notificationPlace.push_back(m_currentKeys.find(item)->second);
    m_placesIndexed = true;
}

int ZQNotifyList::add_scheme(ZQNotifyScheme* scheme)
{
    if (!scheme)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_scheme.add(scheme);
    const std::string stored = ZQParam::instance()->get_system(scheme->settings_key(), "");
    if (!stored.empty())
        scheme->set_response(std::atoi(stored.c_str()));
    return ZQErrC_ok;
}

ZQNotifyScheme* ZQNotifyList::find_scheme(int id) const
{
    for (ZQNotifyScheme* s : m_scheme)
        if (s->id() == id)
            return s;
    return nullptr;
}

void ZQNotifyList::begin_update()
{
    // A deferred cycle that posted less is filed: its result is where this one starts.
    if (m_deferred && m_matched < m_last.size())
        begin_keeping();
    if (m_keeping)
        merge_kept();
    // A filed cycle's records are the last ones now; a deferred one posted the last ones again.
    if (!m_deferred) {
        m_last.swap(m_posts);
        m_lastDated.swap(m_postDated);
        m_lastPlace.swap(m_postPlace);
    }
    m_posts.clear();
    m_postDated.clear();
    m_postPlace.clear();
    m_deferred = false;
    m_keeping = false;
    m_merged = false;
    release_old();
    ++m_cycle;
    const bool deferrable = m_cycleSnoozeFree && m_snooze.empty();
    m_cycleSnoozeFree = m_snooze.empty();
    if (deferrable) {
        m_deferred = true;
        m_matched = 0;
        return;
    }
    start_cycle();
}

void ZQNotifyList::start_cycle()
{
    ++m_listRevision;
    settle_current();
    m_previousIsCurrent = false;
    release_old();
    m_previousKeys.clear();
    // The elements of m_previous are kept for this cycle's copies, as many as the last cycle had.
    const size_t wanted = static_cast<size_t>(m_notification.count());
    for (ZQNotifyItem* item : take_all(m_previous)) {
        if (m_spare.size() < wanted)
            m_spare.push_back(item);
        else
            delete item;
    }
    m_removed.clear();
    m_removedReversed = false;
    m_scheduled.clear();
    for (ZQNotifyItem* item : take_all(m_notification))
        m_previous.add(item);
    // The current set holds exactly the items that became m_previous.
    m_previousKeys.swap(m_currentKeys);
    for (int i = 0; i < m_previous.count(); ++i)
        m_previousKeys[m_previous.get(i)] = static_cast<std::uint32_t>(i);
    m_currentKeys.reserve(static_cast<size_t>(m_previous.count()));
    // Places are numbered afresh with the list.
    m_places.clear();
    m_freePlaces.clear();
    m_notificationPlace.clear();
    m_placesIndexed = false;
    m_schemeCount.clear();
    // Each of m_previous counts as removed until it is posted again.
    m_reposted.assign(static_cast<size_t>(m_previous.count()), 0);
    m_removedPending = true;
    clear_new();
}

void ZQNotifyList::file_deferred()
{
    m_deferred = false;
    const size_t matched = m_matched;
    start_cycle();
    m_posts.assign(m_last.begin(), m_last.begin() + static_cast<std::ptrdiff_t>(matched));
    m_postDated.assign(m_lastDated.begin(), m_lastDated.begin() + static_cast<std::ptrdiff_t>(matched));
    m_postPlace.clear();
    for (size_t i = 0; i < matched; ++i)
        m_postPlace.push_back(file(m_last[i], static_cast<std::uint32_t>(i)));
}

void ZQNotifyList::begin_keeping()
{
    ++m_listRevision;
    // The last result stays in m_notification; what this cycle drops or adds is found at the merge.
    settle_current();
    // Its places, before fresh copies take over the keys of listed ones.
    index_places();
    // Room for as many fresh ones as the last cycle posted: a table grown
    // while posting is built again over every current notification.
    m_currentKeys.reserve(static_cast<size_t>(m_notification.count()) + m_last.size());
    m_deferred = false;
    m_keeping = true;
    m_merged = false;
    drop_fresh();
    m_removed.clear();
    m_removedReversed = false;
    m_removedPending = false;
    m_reposted.clear();
    clear_new();
    m_scheduled.clear();
    const size_t matched = m_matched;
    m_posts.clear();
    m_postDated.clear();
    m_postPlace.clear();
    m_posts.reserve(m_last.size());
    m_postDated.reserve(m_last.size());
    m_postPlace.reserve(m_last.size());
    for (size_t i = 0; i < matched; ++i)
        keep_post(i);
    m_keptEnd = matched;
}

void ZQNotifyList::keep_post(std::size_t last)
{
    const std::uint32_t post = static_cast<std::uint32_t>(m_posts.size());
    m_posts.push_back(m_last[last]);
    m_postDated.push_back(m_lastDated[last]);
    const std::uint32_t at = m_lastPlace[last];
    // A dated post may fall due or be scheduled: it is filed as any other.
    if (!m_lastDated[last] && at != NoPlace) {
        Place& place = m_places[at];
        if (place.stamp == m_cycle) {
            // Posted again already in this cycle: a repeat.
            m_postPlace.push_back(place.by == NoPlace ? at : place.by);
            return;
        }
        if (place.post == last) {
            // The post that filed it: it stays where it stands.
            place.stamp = m_cycle;
            place.by = NoPlace;
            place.again = post;
            m_postPlace.push_back(at);
            return;
        }
    }
    m_postPlace.push_back(file_kept(m_last[last], post, NoPlace, false));
}

std::uint32_t ZQNotifyList::listed_place(const ZQNotifyItem& item) const
{
    const auto current = m_currentKeys.find(&item);
    return current == m_currentKeys.end() ? NoPlace : current->second;
}

std::uint32_t ZQNotifyList::file_kept(const Record& record, std::uint32_t post, std::uint32_t listed, bool looked)
{
    const ZQNotifyItem& item = *record;
    const ZQDate& when = item.schedule();
    if (when.is_valid() && when > date_now()) {
        post_future(item);
        return NoPlace;
    }
    if (!looked)
        listed = listed_place(item);
    if (listed != NoPlace) {
        const std::uint32_t at = listed;
        Place& place = m_places[at];
        // Filed fresh by an earlier post of this cycle.
        if (place.fresh)
            return at;
        if (place.stamp == m_cycle)
            return place.by == NoPlace ? at : place.by;
        // The same again, after every post kept so far: it stays where it stands.
        if (place.post >= m_keptEnd && place.priority == item.priority()) {
            place.stamp = m_cycle;
            place.by = NoPlace;
            place.again = post;
            m_keptEnd = place.post + std::size_t(1);
            return at;
        }
        // Listed, but its own post did not come (yet): filed again from here, with this priority.
        const std::uint32_t fresh = add_fresh(record, post, at);
        m_places[at].stamp = m_cycle;
        m_places[at].by = fresh;
        return fresh;
    }
    return add_fresh(record, post, NoPlace);
}

ZQNotifyItem* ZQNotifyList::spare_copy(const ZQNotifyItem& item)
{
    if (m_spare.empty())
        return new ZQNotifyItem(item);
    ZQNotifyItem* copy = m_spare.back();
    m_spare.pop_back();
    *copy = item;
    return copy;
}

std::uint32_t ZQNotifyList::add_fresh(const Record& item, std::uint32_t post, std::uint32_t replaces)
{
    ZQNotifyItem* copy = spare_copy(*item);
    const std::uint32_t at = new_place(copy, post);
    m_places[at].fresh = true;
    m_fresh.push_back(Fresh{copy, at, post, copy->priority(), copy->scheme()});
    if (replaces == NoPlace) {
        m_currentKeys.emplace(copy, at);
        add_new(item);
        return at;
    }
    // The listed one leaves at the merge: its key stands for the copy from now on.
    auto key = m_currentKeys.extract(m_places[replaces].item);
    key.key() = copy;
    key.mapped() = at;
    m_currentKeys.insert(std::move(key));
    return at;
}

void ZQNotifyList::stop_keeping()
{
    // The posts so far are filed one by one, from the last result as it stands.
    drop_fresh();
    m_keeping = false;
    m_merged = false;
    start_cycle();
    m_postPlace.clear();
    for (size_t i = 0; i < m_posts.size(); ++i)
        m_postPlace.push_back(file(m_posts[i], static_cast<std::uint32_t>(i)));
}

void ZQNotifyList::merge_kept()
{
    if (!m_keeping || m_merged)
        return;
    ++m_listRevision;
    m_merged = true;
    index_places();
    // Fresh ones by priority, equal priorities in the order posted (they
    // were posted in order). The priorities beside them and in the places:
    // each item read is a cache miss.
    std::stable_sort(m_fresh.begin(), m_fresh.end(), [](const Fresh& a, const Fresh& b) {
        return !after_priority(a.priority, b.priority) && after_priority(b.priority, a.priority);
    });
    std::vector<ZQNotifyItem*> old = take_all(m_notification);
    std::vector<std::uint32_t> oldPlaces;
    oldPlaces.swap(m_notificationPlace);
    m_notificationPlace.reserve(old.size() + m_fresh.size());
    std::vector<std::uint32_t> freed;
    size_t f = 0;
    // Where a fresh one and a kept one meet, they go as the one posted later would be inserted.
    const auto fresh_first = [](const Fresh& fresh, const Place& kept) {
        if (fresh.post < kept.again)
            return after_priority(kept.priority, fresh.priority);
        return !after_priority(fresh.priority, kept.priority);
    };
    const auto add_fresh_one = [this](const Fresh& fresh) {
        m_places[fresh.place].fresh = false;
        m_notification.add(fresh.item);
        m_notificationPlace.push_back(fresh.place);
        count_scheme(fresh.scheme, 1);
    };
    for (size_t i = 0; i < old.size(); ++i) {
        ZQNotifyItem* item = old[i];
        const std::uint32_t at = oldPlaces[i];
        Place& place = m_places[at];
        if (place.stamp == m_cycle && place.by == NoPlace) {
            while (f < m_fresh.size() && fresh_first(m_fresh[f], place))
                add_fresh_one(m_fresh[f++]);
            place.post = place.again;
            m_notification.add(item);
            m_notificationPlace.push_back(at);
            continue;
        }
        // Not posted again, or filed again by a post of its own (whose copy holds the key).
        if (place.stamp != m_cycle) {
            m_removed.add(new ZQNotifyItem(*item));
            m_currentKeys.erase(item);
        }
        count_scheme(item->scheme(), -1);
        freed.push_back(at);
        m_retired.emplace_back(item);
    }
    while (f < m_fresh.size())
        add_fresh_one(m_fresh[f++]);
    for (const std::uint32_t at : freed)
        m_places[at] = Place();
    m_freePlaces.insert(m_freePlaces.end(), freed.begin(), freed.end());
    m_fresh.clear();
    m_placesIndexed = true;
    // The last result, for previous() when it is read.
    for (ZQNotifyItem* item : take_all(m_previous))
        delete item;
    m_previousIsCurrent = false;
    m_previousIsOld = true;
    m_oldOrder.swap(old);
}

void ZQNotifyList::reopen_merged()
{
    settle_previous();
    m_previousKeys.clear();
    for (int i = 0; i < m_previous.count(); ++i)
        m_previousKeys[m_previous.get(i)] = static_cast<std::uint32_t>(i);
    release_old();
    m_keeping = false;
    m_merged = false;
}

void ZQNotifyList::settle_deferred() const
{
    if (m_keeping && !m_merged)
        const_cast<ZQNotifyList*>(this)->merge_kept();
    if (!m_deferred)
        return;
    // Reads are const for the callers; the list itself is never made const.
    ZQNotifyList* self = const_cast<ZQNotifyList*>(this);
    if (m_matched < m_last.size()) {
        self->begin_keeping();
        self->merge_kept();
        return;
    }
    // Everything the last cycle posted and no more: the same list, nothing new, nothing gone.
    self->clear_new();
    self->m_removed.clear();
    m_removedReversed = false;
    m_removedPending = false;
    m_reposted.clear();
    self->m_scheduled.clear();
    m_previousIsCurrent = true;
}

void ZQNotifyList::settle_previous() const
{
    if (m_previousIsOld) {
        m_previous.clear();
        for (const ZQNotifyItem* item : m_oldOrder)
            m_previous.add(new ZQNotifyItem(*item));
        m_previousIsOld = false;
        return;
    }
    if (!m_previousIsCurrent)
        return;
    settle_current();
    m_previous.clear();
    for (const ZQNotifyItem* item : m_notification)
        m_previous.add(new ZQNotifyItem(*item));
    m_previousIsCurrent = false;
}

void ZQNotifyList::record(const ZQNotifyItem& item)
{
    m_posts.push_back(std::make_shared<const ZQNotifyItem>(item));
    m_postDated.push_back(item.schedule().is_valid() ? 1 : 0);
}

bool ZQNotifyList::share_kept_record(const ZQNotifyItem& item, std::uint32_t listed)
{
    if (listed == NoPlace)
        return false;
    const Place& place = m_places[listed];
    if (place.fresh || place.post >= m_last.size())
        return false;
    // The last cycle's post that filed it: the same notification, the same priority.
    const Record& filed = m_last[place.post];
    if (filed->priority() != item.priority() || filed->key_hash() != item.key_hash() || *filed != item)
        return false;
    m_posts.push_back(filed);
    m_postDated.push_back(0);
    return true;
}

void ZQNotifyList::drop_expired_snoozes()
{
    for (int i = m_snooze.count() - 1; i >= 0; --i) {
        // Unset and end of time sort after every date: such snoozes never expire.
        if (m_snooze.get(i)->schedule() < date_now())
            (void)m_snooze.remove_at(i); // The position is in range.
    }
}

bool ZQNotifyList::is_snoozed(const ZQNotifyItem& item) const
{
    for (ZQNotifyItem* s : m_snooze)
        if (s->same_subject(item.message(), item.object_id()))
            return true;
    return false;
}

int ZQNotifyList::post(const ZQNotifyItem& item)
{
    if (m_deferred) {
        // A dated post may fall due or be scheduled: it is filed as any other.
        if (m_matched < m_last.size() && !item.schedule().is_valid()) {
            const ZQNotifyItem& before = *m_last[m_matched];
            if (item == before && item.priority() == before.priority()) {
                ++m_matched;
                return ZQErrC_ok;
            }
        }
        begin_keeping();
    }
    if (m_merged)
        reopen_merged();
    const std::uint32_t position = static_cast<std::uint32_t>(m_posts.size());
    if (!m_keeping) {
        record(item);
        m_postPlace.push_back(file(m_posts.back(), position));
        return ZQErrC_ok;
    }
    // One look serves the sharing and the filing. A dated post may fall
    // due or be scheduled: it gets a record of its own, and is looked up
    // only when it is filed.
    const bool dated = item.schedule().is_valid();
    const std::uint32_t listed = dated ? NoPlace : listed_place(item);
    if (!share_kept_record(item, listed))
        record(item);
    m_postPlace.push_back(file_kept(m_posts.back(), position, listed, !dated));
    return ZQErrC_ok;
}

ZQNotifyList::Mark ZQNotifyList::mark() const
{
    return Mark{m_serial, m_cycle, m_deferred ? m_matched : m_posts.size()};
}

bool ZQNotifyList::can_repost(const Mark& from, std::size_t count) const
{
    return from.list == m_serial && from.cycle + 1 == m_cycle && from.position <= m_last.size() &&
           count <= m_last.size() - from.position;
}

bool ZQNotifyList::repost(const Mark& from, std::size_t count)
{
    if (!can_repost(from, count))
        return false;
    std::size_t at = from.position;
    const std::size_t end = at + count;
    if (m_deferred) {
        // Where this cycle still stands as the last one did, they match themselves.
        if (m_matched == at) {
            while (at < end && !m_lastDated[at])
                ++at;
            m_matched = at;
            if (at == end)
                return true;
        }
        begin_keeping();
    }
    if (m_merged)
        reopen_merged();
    // Kept notifications keep their order only while the runs come in the order they were posted.
    if (m_keeping && at < m_keptEnd)
        stop_keeping();
    if (m_keeping) {
        for (; at < end; ++at)
            keep_post(at);
        m_keptEnd = end;
        return true;
    }
    for (; at < end; ++at) {
        const std::uint32_t position = static_cast<std::uint32_t>(m_posts.size());
        m_posts.push_back(m_last[at]);
        m_postDated.push_back(m_lastDated[at]);
        m_postPlace.push_back(file(m_last[at], position));
    }
    return true;
}

std::uint32_t ZQNotifyList::file(const Record& record, std::uint32_t post)
{
    const ZQNotifyItem& item = *record;
    drop_expired_snoozes();
    if (is_snoozed(item))
        return NoPlace;
    const ZQDate& when = item.schedule();
    if (when.is_valid() && when > date_now()) {
        post_future(item);
        return NoPlace;
    }
    return post_current(record, post);
}

void ZQNotifyList::post_future(const ZQNotifyItem& item)
{
    // Only the earliest tray-message notification is kept for warning ahead.
    if (!m_scheduled.empty() && !(item.schedule() < m_scheduled.get(0)->schedule()))
        return;
    const ZQNotifyScheme* scheme = find_scheme(item.scheme());
    if (!scheme || !scheme->pops_up_message())
        return;
    m_scheduled.clear();
    m_scheduled.add(new ZQNotifyItem(item));
}

std::uint32_t ZQNotifyList::post_current(const Record& record, std::uint32_t post)
{
    const ZQNotifyItem& item = *record;
    const auto listed = m_currentKeys.find(&item);
    if (listed != m_currentKeys.end())
        return listed->second;
    ZQNotifyItem* copy = spare_copy(item);
    m_notification.add(copy);
    ++m_listRevision;
    const std::uint32_t place = new_place(copy, post);
    m_currentKeys.emplace(copy, place);
    count_scheme(copy->scheme(), 1);
    m_unsorted = true;
    m_placesIndexed = false;
    const auto before = m_previousKeys.find(&item);
    if (before == m_previousKeys.end())
        add_new(record);
    // The copies of m_previous come first in m_removed.
    if (m_removedPending && before != m_previousKeys.end() && !m_reposted[static_cast<size_t>(before->second)])
        m_reposted[static_cast<size_t>(before->second)] = 1;
    else
        remove_first_equal(m_removed, item);
    return place;
}

void ZQNotifyList::remove_first_equal(ZQPtrArray<ZQNotifyItem>& list, const ZQNotifyItem& item)
{
    if (list.empty())
        return;
    if (&list == &m_removed && m_removedReversed)
        settle_removed();
    const int found = index_of_equal(list, item);
    if (found >= 0)
        (void)list.remove_at(found); // The position is in range.
}

void ZQNotifyList::settle_current() const
{
    if (!m_unsorted)
        return;
    // One sort of the whole list orders it as a sort after every post would:
    // equal priorities stay in the order they were posted. Each item is read
    // once: the sort compares the priorities beside them.
    struct Keyed {
        double priority;
        ZQNotifyItem* item;
    };
    const std::vector<ZQNotifyItem*> items = take_all(m_notification);
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (ZQNotifyItem* item : items)
        keyed.push_back(Keyed{item->priority(), item});
    std::vector<Keyed*> order;
    order.reserve(keyed.size());
    for (Keyed& k : keyed)
        order.push_back(&k);
    zq_sort_as_insertion(order, 0, order.size(),
                         [](const Keyed* a, const Keyed* b) { return after_priority(a->priority, b->priority); });
    for (const Keyed* k : order)
        m_notification.add(k->item);
    m_unsorted = false;
}

void ZQNotifyList::settle_removed() const
{
    if (m_removedPending) {
        m_removedPending = false;
        const std::vector<ZQNotifyItem*> later = take_all(m_removed);
        for (int i = 0; i < m_previous.count(); ++i)
            if (!m_reposted[static_cast<size_t>(i)])
                m_removed.add(new ZQNotifyItem(*m_previous.get(i)));
        for (ZQNotifyItem* item : later)
            m_removed.add(item);
        m_reposted.clear();
    }
    if (m_removedReversed) {
        (void)m_removed.reverse(); // The whole array: no bound to fail on.
        m_removedReversed = false;
    }
}

const ZQPtrArray<ZQNotifyItem>& ZQNotifyList::notifications() const
{
    settle_deferred();
    settle_current();
    return m_notification;
}

const ZQPtrArray<ZQNotifyItem>& ZQNotifyList::previous() const
{
    settle_deferred();
    settle_previous();
    return m_previous;
}

const ZQPtrArray<ZQNotifyItem>& ZQNotifyList::scheduled() const
{
    settle_deferred();
    return m_scheduled;
}

const ZQPtrArray<ZQNotifyItem>& ZQNotifyList::new_notifications() const
{
    settle_deferred();
    if (!m_newViewed) {
        m_newView.clear();
        for (std::size_t i = m_newTaken; i < m_new.size(); ++i)
            m_newView.add(new ZQNotifyItem(*m_new[i]));
        m_newViewed = true;
    }
    return m_newView;
}

const ZQPtrArray<ZQNotifyItem>& ZQNotifyList::removed() const
{
    settle_deferred();
    settle_removed();
    return m_removed;
}

int ZQNotifyList::snooze(const std::string& message, const ZQId& objectId, const ZQDate& until)
{
    // Later posts of the cycle are filed under the snooze.
    if (m_deferred) {
        settle_deferred();
        if (m_deferred)
            file_deferred();
    }
    if (m_merged)
        reopen_merged();
    if (m_keeping)
        stop_keeping();
    m_cycleSnoozeFree = false;
    m_snooze.add(new ZQNotifyItem(message, objectId, 0, 0, until));
    ++m_listRevision;
    settle_current();
    if (m_removedReversed)
        settle_removed();
    for (int i = m_notification.count() - 1; i >= 0; --i) {
        if (m_notification.get(i)->same_subject(message, objectId)) {
            m_currentKeys.erase(m_notification.get(i));
            count_scheme(m_notification.get(i)->scheme(), -1);
            m_placesIndexed = false;
            m_removed.add(m_notification.take_at(i));
        }
    }
    ZQ_CHECK(update_notifications());
    return ZQErrC_ok;
}

int ZQNotifyList::update_notifications()
{
    drop_expired_snoozes();
    return ZQErrC_ok;
}

std::shared_ptr<const ZQNotifyItem> ZQNotifyList::take_new()
{
    settle_deferred();
    if (m_newTaken == m_new.size())
        return nullptr;
    m_newViewed = false;
    Record item = std::move(m_new[m_newTaken++]);
    if (m_newTaken == m_new.size()) {
        m_new.clear();
        m_newTaken = 0;
    }
    return item;
}

// Handed out from the back of the reversed array: draining is linear.
std::shared_ptr<const ZQNotifyItem> ZQNotifyList::take_removed()
{
    settle_deferred();
    if (m_removedPending)
        settle_removed();
    if (m_removed.empty())
        return nullptr;
    if (!m_removedReversed) {
        (void)m_removed.reverse(); // The whole array: no bound to fail on.
        m_removedReversed = true;
    }
    return std::shared_ptr<const ZQNotifyItem>(m_removed.take_at(m_removed.count() - 1));
}

bool ZQNotifyList::has_icon() const
{
    if (!m_trayIcon.empty())
        return true;
    for (const ZQNotifyScheme* s : m_scheme)
        if (!s->icon().empty())
            return true;
    return false;
}

int ZQNotifyList::load_settings()
{
    m_useTray = text_to_bool(ZQParam::instance()->get_system(UseTrayKey, ""), true);
    return ZQErrC_ok;
}

int ZQNotifyList::save_settings()
{
    // Every setting is tried; the first one that could not be written is
    // answered, so the settings tab can say that the choice was not kept.
    ZQParam* store = ZQParam::instance();
    int first = ZQErrC_ok;
    auto keep = [&first](int status) {
        if (error_is_failure(status) && !error_is_failure(first))
            first = status;
    };
    for (const ZQNotifyScheme* s : m_scheme)
        keep(store->set_system(s->settings_key(), text_format_int(s->response(), "%d")));
    keep(store->set_system(UseTrayKey, text_bool(m_useTray)));
    if (error_is_failure(first)) {
        (void)error_add_context(ZQ_HERE); // The context goes with the first failure's report.
        return first;
    }
    return ZQErrC_ok;
}

std::ostream& ZQNotifyList::dump(std::ostream& stream, int indent) const
{
    settle_deferred();
    settle_previous();
    settle_current();
    settle_removed();
    ZQDump d("ZQNotifyList", stream, indent);
    auto items = [&d](const char* label, const ZQPtrArray<ZQNotifyItem>& list) {
        for (int i = 0; i < list.count(); ++i)
            d.add(label, zq_dump_object(*list.get(i)), i);
    };
    items("m_notification", m_notification);
    items("m_previous", m_previous);
    items("m_new", new_notifications());
    items("m_removed", m_removed);
    items("m_scheduled", m_scheduled);
    for (int i = 0; i < m_scheme.count(); ++i)
        d.add("m_scheme", zq_dump_object(*m_scheme.get(i)), i);
    items("m_snooze", m_snooze);
    d.add("m_trayIcon", m_trayIcon);
    d.add_value("m_useTray", m_useTray);
    return stream;
}

} // namespace ZQTarvel

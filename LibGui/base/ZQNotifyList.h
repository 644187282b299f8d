#pragma once
// The notifications of one open data file. Each update cycle the application
// posts everything that holds now; the list keeps each notification once,
// ordered by priority, and works out which are new and which have gone.
// A cycle that posts what the last one posted, in the same order, leaves the
// list as it is: only the posts are compared, nothing is filed again. One
// that posts runs of the last one's posts, in their order, among posts of its
// own keeps what those runs filed where it stands, as it keeps a notification
// posted again alike after the last one it kept: only the others are filed,
// sorted and merged in.
// The presentation layer overrides update_notifications to show the changes.
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQNotifyList
{
public:
    ZQNotifyList();
    ZQNotifyList(const ZQNotifyList&) = delete;
    ZQNotifyList& operator=(const ZQNotifyList&) = delete;
    virtual ~ZQNotifyList();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Ends a cycle; overrides call this first, then take the new and removed ones.
    virtual int update_notifications();

    // The list owns the scheme; its stored response is applied.
    [[nodiscard]] int add_scheme(ZQNotifyScheme* scheme);
    ZQNotifyScheme* find_scheme(int id) const;
    int scheme_count() const { return m_scheme.count(); }
    ZQNotifyScheme* scheme_at(int index) const { return m_scheme.get(index); }

    void begin_update();
    // Files a copy; the caller keeps its notification.
    int post(const ZQNotifyItem& item);
    // Where the next post of this cycle goes. A poster that knows it would
    // post the same as it did from a mark of the last cycle hands them over
    // with repost: only the list's own record of them is read.
    struct Mark {
        std::uint64_t list = 0;
        std::uint64_t cycle = 0;
        std::size_t position = 0;
    };
    Mark mark() const;
    // Posts again the count posts the last cycle made from the mark on, as
    // post would one by one, wherever this cycle stands. False, with nothing
    // posted, unless the mark is of the last cycle of this list and that
    // cycle made as many posts after it (can_repost).
    bool repost(const Mark& from, std::size_t count);
    bool can_repost(const Mark& from, std::size_t count) const;
    // Hides the notifications of that message and object until the date.
    [[nodiscard]] int snooze(const std::string& message, const ZQId& objectId, const ZQDate& until);

    // The caller shares what these hand out (a new one is the list's record
    // of its post, never changed); null when there is none.
    std::shared_ptr<const ZQNotifyItem> take_new();
    std::shared_ptr<const ZQNotifyItem> take_removed();

    // Back to the state after construction, schemes dropped too.
    void clear();

    bool use_tray() const { return m_useTray; }
    void set_use_tray(bool use) { m_useTray = use; }
    const std::string& tray_icon() const { return m_trayIcon; }
    void set_tray_icon(const std::string& icon) { m_trayIcon = icon; }
    bool has_icon() const;

    int load_settings();
    [[nodiscard]] int save_settings();

    // Read access for the presentation layer and tests.
    const ZQPtrArray<ZQNotifyItem>& notifications() const;
    const ZQPtrArray<ZQNotifyItem>& previous() const;
    const ZQPtrArray<ZQNotifyItem>& new_notifications() const;
    const ZQPtrArray<ZQNotifyItem>& removed() const;
    const ZQPtrArray<ZQNotifyItem>& scheduled() const;
    const ZQPtrArray<ZQNotifyItem>& snoozes() const { return m_snooze; }
    // The highest scheme among the current notifications; false when there are none.
    bool highest_scheme(int& scheme) const;
    // Moves whenever the current notifications, their order or their
    // priorities may have changed: a reader that saw it stand still may keep
    // what it made of them (a cycle that posts what the last one did leaves it).
    std::uint64_t list_revision() const;

private:
    // Equality as ZQNotifyItem::operator==; the hash leaves the schedule out.
    struct ItemHash {
        std::size_t operator()(const ZQNotifyItem* item) const;
    };
    struct ItemEqual {
        bool operator()(const ZQNotifyItem* a, const ZQNotifyItem* b) const
        {
            return a->key_hash() == b->key_hash() && *a == *b;
        }
    };

    // A cycle posts thousands of notifications: posts only append and mark,
    // and the arrays are brought into their documented state once, when
    // they are next read.
    void settle_current() const;
    void settle_removed() const;
    void drop_spares();
    // A copy of the item, in a spare element when there is one.
    ZQNotifyItem* spare_copy(const ZQNotifyItem& item);
    void remove_first_equal(ZQPtrArray<ZQNotifyItem>& list, const ZQNotifyItem& item);

    // The cycle as begin_update leaves it, and the posts of the deferred cycle filed.
    void start_cycle();
    void file_deferred();
    // Reads end a deferred cycle: unchanged, or filed when it posted less.
    void settle_deferred() const;
    void settle_previous() const;
    using Record = std::shared_ptr<const ZQNotifyItem>;
    void record(const ZQNotifyItem& item);
    // While keeping, a post the same as the listed notification's own post
    // (priority too) shares that post's record: nothing is copied.
    bool share_kept_record(const ZQNotifyItem& item, std::uint32_t listed);
    // The place of the current notification equal to the item, NoPlace for none.
    std::uint32_t listed_place(const ZQNotifyItem& item) const;
    // Each returns the place of the current notification the post stands for
    // (NoPlace for one snoozed or still to come). The record is the post's
    // own: a new notification is handed out as it.
    std::uint32_t file(const Record& item, std::uint32_t post);

    void drop_expired_snoozes();
    bool is_snoozed(const ZQNotifyItem& item) const;
    void post_future(const ZQNotifyItem& item);
    std::uint32_t post_current(const Record& item, std::uint32_t post);

    // Keeping: the deferred cycle goes on from its first difference, the
    // last result standing until it is read.
    void begin_keeping();
    void keep_post(std::size_t last);
    // listed: the place of the current notification equal to it, once looked up.
    std::uint32_t file_kept(const Record& item, std::uint32_t post, std::uint32_t listed, bool looked);
    // replaces: the listed notification it files again, whose key it takes over.
    std::uint32_t add_fresh(const Record& item, std::uint32_t post, std::uint32_t replaces);
    // The cycle filed one by one after all (a snooze, runs out of order).
    void stop_keeping();
    // The kept notifications and the fresh ones in one list.
    void merge_kept();
    // After a merge, the state the one-by-one filing would have left, for more posts.
    void reopen_merged();
    void release_old();
    void drop_fresh();
    std::uint32_t new_place(ZQNotifyItem* item, std::uint32_t post);
    void index_places() const;

    mutable ZQPtrArray<ZQNotifyItem> m_notification;
    mutable ZQPtrArray<ZQNotifyItem> m_previous;
    // The new ones share the posts' records, from m_newTaken on; m_newView
    // copies them for new_notifications when it is read.
    std::vector<Record> m_new;
    std::size_t m_newTaken = 0;
    mutable ZQPtrArray<ZQNotifyItem> m_newView;
    mutable bool m_newViewed = false;
    void clear_new();
    void add_new(const Record& item);
    mutable ZQPtrArray<ZQNotifyItem> m_removed;
    mutable ZQPtrArray<ZQNotifyItem> m_scheduled;
    ZQPtrArray<ZQNotifyScheme> m_scheme;
    ZQPtrArray<ZQNotifyItem> m_snooze;
    std::string m_trayIcon;
    bool m_useTray;

    // Every current notification, for the one-copy rule, with its place
    // (begin_update hands it on as m_previousKeys); while keeping, the fresh
    // ones too, a fresh copy of a listed one under its key.
    std::unordered_map<const ZQNotifyItem*, std::uint32_t, ItemHash, ItemEqual> m_currentKeys;
    // The position of each of m_previous.
    std::unordered_map<const ZQNotifyItem*, std::uint32_t, ItemHash, ItemEqual> m_previousKeys;
    // While set, m_removed stands behind the copies of m_previous not posted
    // again (m_reposted), which are made only when it is read.
    mutable bool m_removedPending = false;
    mutable std::vector<char> m_reposted;
    // Appended since the last sort.
    mutable bool m_unsorted = false;
    // The last cycle but one's notifications, filled anew by the posts of
    // this one: a cycle mostly posts what the last did.
    std::vector<ZQNotifyItem*> m_spare;
    // m_removed is handed out from its back while reversed.
    mutable bool m_removedReversed = false;

    // What the last cycle posted, in order: this one compares its posts with
    // these. While deferred, the list still holds the last cycle's result and
    // the first m_matched posts were the same; the cycle is filed as soon as
    // a post differs, or at a read when it posted less. A filed cycle records
    // its posts in m_posts; reposts share the records of the last cycle.
    std::vector<Record> m_last;
    std::vector<Record> m_posts;
    // Beside each record: whether it is dated (such a post is always filed).
    std::vector<char> m_lastDated;
    std::vector<char> m_postDated;
    // Marks name the list and the cycle: a list cleared, or another list,
    // never takes a mark that is not its own.
    std::uint64_t m_serial = 0;
    std::uint64_t m_cycle = 0;
    bool m_deferred = false;
    std::size_t m_matched = 0;
    // Snoozes hide posts and expire with time: a cycle defers only when
    // neither it nor the last one had any.
    bool m_cycleSnoozeFree = false;
    // m_previous stands for a copy of m_notification, made when it is read.
    mutable bool m_previousIsCurrent = false;
    std::uint64_t m_listRevision = 0;

    // The place of each current notification: the post that filed it in its
    // cycle, and whether this cycle posted it again (stamp), kept (by NoPlace)
    // or filed again by a post of its own (the fresh place).
    static constexpr std::uint32_t NoPlace = ~std::uint32_t(0);
    struct Place {
        ZQNotifyItem* item = nullptr;
        std::uint32_t post = 0;
        std::uint32_t again = 0;
        std::uint32_t by = NoPlace;
        // Filed by a post of the kept cycle, till the merge.
        bool fresh = false;
        std::uint64_t stamp = 0;
        // The item's, read without it.
        double priority = 0;
    };
    std::vector<Place> m_places;
    std::vector<std::uint32_t> m_freePlaces;
    // Beside m_last and m_posts: the place each post stands for.
    std::vector<std::uint32_t> m_lastPlace;
    std::vector<std::uint32_t> m_postPlace;
    // Beside m_notification while m_placesIndexed.
    mutable std::vector<std::uint32_t> m_notificationPlace;
    mutable bool m_placesIndexed = false;
    // The current notifications of each scheme, for the tray.
    std::vector<std::pair<int, int>> m_schemeCount;
    void count_scheme(int scheme, int by);

    // While keeping, m_notification is the last result; the posts not kept
    // are filed in m_fresh until the merge.
    bool m_keeping = false;
    bool m_merged = false;
    std::size_t m_keptEnd = 0;
    struct Fresh {
        ZQNotifyItem* item;
        std::uint32_t place;
        std::uint32_t post;
        // The item's, read without it.
        double priority;
        int scheme;
    };
    std::vector<Fresh> m_fresh;
    // After a merge, m_previous stands for the last result in m_oldOrder,
    // copied when read; what the merge took out lives in m_retired till then.
    mutable bool m_previousIsOld = false;
    std::vector<ZQNotifyItem*> m_oldOrder;
    std::vector<std::unique_ptr<ZQNotifyItem>> m_retired;
};

} // namespace ZQTarvel

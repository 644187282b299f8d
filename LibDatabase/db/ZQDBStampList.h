#pragma once
// Which objects of a database were stamped (changed) after a change
// counter, without looking at every object: the ids stamped since the list
// started, repeats allowed, and a second list of the same kind for a reader
// that asks less often than the commits restart the first. Objects that came
// in bound to no database stamp unnoticed, so they are looked at every time.
// Too many stamps, or two objects of one id, and the lists cannot tell.
// It also keeps the highest stamp of the objects held, so that asking for
// it walks them only after the objects held changed.
#include "LibComms/thread/ZQMutex.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

namespace ZQTarvel {

class ZQDBObject;
class ZQDBStore;

class ZQDBStampList
{
public:
    // More stamped objects than this and a list starts again: a commit of
    // that many looks at every object anyway.
    static const std::size_t MaxStamps = 4096;

    // An object was stamped; answers false when the commits' list is full
    // and must start again (from the counter of now).
    bool note(int id);
    // The commits' list from the counter on (from INT64_MAX: not listed);
    // the kept list goes too unless asked to stay.
    void restart(std::int64_t from, bool keepOther);
    // The kept list from the counter on (INT64_MAX: none).
    void keep_from(std::int64_t counter);
    bool listing() const { return m_stampedSince != INT64_MAX; }
    // Whether an object that entered with this stamp must be listed.
    bool lists_stamp_of(const ZQDBObject& object) const;
    // An object entered bound to no database; and, after a relink, those
    // bound by now are dropped.
    void note_unbound(int id) { m_unboundIds.insert(id); }
    void drop_bound(const ZQPtrArrayIndex<ZQDBObject>& objects, const ZQDBStore* database);
    // The objects changed after the counter, in the order of the list;
    // false when the lists cannot tell and every object must be looked at.
    bool changed_since(std::int64_t counter, const ZQPtrArrayIndex<ZQDBObject>& objects,
                       std::vector<ZQDBObject*>& changed) const;

    // An object bound to the database took a stamp (or entered with one).
    void note_top(const ZQDBObject& object, const ZQPtrArrayIndex<ZQDBObject>& objects);
    // A stamp was set back, or an object held gave way to another in place:
    // the next ask walks the objects.
    void forget_top();
    // The highest stamp of the objects held (-1 for none), as a walk of
    // every object finds it.
    std::int64_t highest_stamp(const ZQPtrArrayIndex<ZQDBObject>& objects) const;

private:
    struct TopStamp {
        const ZQDBObject* object;
        int id;
        std::int64_t stamp;
    };
    // Takes the stamps noted since the last ask into the highest. Under m_topMutex.
    void fold_top(const ZQPtrArrayIndex<ZQDBObject>& objects) const;

    std::vector<int> m_stampedIds;
    std::int64_t m_stampedSince = INT64_MAX;
    std::vector<int> m_keptIds;
    std::int64_t m_keptSince = INT64_MAX;
    std::set<int> m_unboundIds;
    // The highest stamp of the objects held while they stand at
    // m_topRevision (0: not known), and the stamps noted above it since,
    // of objects that may be held.
    mutable ZQMutex m_topMutex;
    mutable std::atomic<std::int64_t> m_top{-1};
    mutable std::atomic<std::uint64_t> m_topRevision{0};
    mutable std::vector<TopStamp> m_topNoted;
};

} // namespace ZQTarvel

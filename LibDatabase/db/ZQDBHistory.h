#pragma once
// Undo and redo of one database: a step changes the state of one transaction
// in the journal and rebuilds the objects from the base file and the session
// file, passing over what is not done. Where the step's transaction touched
// few objects only those are read again (and the specs go over them alone
// when their values stay within them); anything that cannot be told so
// takes the whole rebuild. A rebuild that fails leaves memory and the
// journal as they were.
#include "LibDatabase/db/ZQDBBaseBlocks.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;

class ZQDBHistory
{
public:
    explicit ZQDBHistory(ZQDatabase& db) : m_db(db) {}
    ZQDBHistory(const ZQDBHistory&) = delete;
    ZQDBHistory& operator=(const ZQDBHistory&) = delete;

    bool can_undo() const;
    bool can_redo() const;
    std::string undo_label() const;
    std::string redo_label() const;
    [[nodiscard]] int step(bool back);
    // Starts taking the places of the base file's blocks once a step is possible.
    void prepare_base();
    bool wait_base_ready();
    [[nodiscard]] int reload_or_restore(int changed, int previousStatus);
    // The objects again from the base file and the session file, nothing committed first.
    [[nodiscard]] int rebuild_from_journal();
    // The objects a partial rebuild read again and their parents (ascending),
    // for its after-load stage alone; null otherwise. Taking it clears it.
    const std::vector<int>* take_reread_ids();
    // Deletes up to most of the objects the last whole rebuild replaced;
    // true while some are left.
    bool drop_replaced(std::size_t most);

private:
    // A rebuild's end: every file's header as each gave it, the ids, the
    // relink, the stamps the objects had before (by id), the after-load stage.
    // Touched is set for a partial rebuild, null for the whole one.
    [[nodiscard]] int finish_rebuild(const ZQDatabase& scratch, const std::string* headers, const int* versions,
                                     int files, const std::map<int, std::int64_t>& stamps, int uniqueId,
                                     const std::vector<int>* touched);
    // The rebuild after a step: the touched objects alone, else every one.
    [[nodiscard]] int rebuild_after_step(int changed);
    // Every object stands in memory as the files give it (the commit before
    // the step wrote what was pending), so the objects a transaction did not
    // touch come out of a rebuild as they are. Those it touched are read
    // again from the files as the whole rebuild would read them and take the
    // places of the ones in memory; the rest runs as in the whole rebuild.
    // Whatever cannot be told so, or fails before memory changes, leaves done
    // false for the whole rebuild.
    [[nodiscard]] int read_again_touched(int changed, bool& done);
    // The ids of the blocks that the transaction's entries stand before; false
    // when a block does not read or there are too many for the partial rebuild.
    bool touched_ids(const std::string& sessionText, int changed, std::vector<int>& touched, bool& ownTouched) const;
    // The touched objects read from the base and the session into the scratch.
    bool read_touched(ZQDatabase& scratch, const std::string& baseName, const std::string& sessionText,
                      const std::vector<int>& touched, std::string* headers, int* versions);
    // The objects read take the places of those they stand for (new ones
    // after the rest); the objects the specs go over again go to reread.
    [[nodiscard]] int place_read_objects(ZQDatabase& scratch, const std::vector<int>& touched, std::vector<int>& reread,
                                         std::map<int, std::int64_t>& stamps,
                                         std::vector<std::unique_ptr<ZQDBObject>>& gone);
    // The same where every touched object is in memory and was read again:
    // each takes its old self's place in the list, the rest stay where they
    // are, and the relink goes over the parents alone (false: nothing done).
    bool in_place(const ZQDatabase& scratch, const std::vector<ZQDBObject*>& read,
                  const std::map<int, ZQDBObject*>& byId, const std::vector<int>& touched, std::vector<int>& reread,
                  std::map<int, std::int64_t>& stamps, std::vector<std::unique_ptr<ZQDBObject>>& gone);
    ZQDatabase* new_scratch() const;
    const std::string& base_name() const;

    ZQDatabase& m_db;
    // The places of the base file's blocks: a step reads its own alone.
    ZQDBBaseBlocks m_baseBlocks;
    // Set by a partial rebuild for its after-load stage.
    const std::vector<int>* m_rereadIds = nullptr;
    // With it, when the step read the database's own record again: that
    // record as it stood before.
    const std::string* m_ownBefore = nullptr;
    // The objects a partial rebuild put in the places of others (old, new),
    // for its relink.
    std::vector<std::pair<const ZQDBObject*, ZQDBObject*>> m_placed;
    // What the last whole rebuild replaced: nothing refers to them, but a
    // view may still show one until it is drawn again.
    std::vector<std::unique_ptr<ZQDBObject>> m_replaced;
};

} // namespace ZQTarvel

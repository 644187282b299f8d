#pragma once
// The text of one data file: the complete file (its magic line, version,
// header block, one block per stored object and the closing record with the
// block count and CRC-32), an append to the session file (the changes since
// a counter under a transaction entry), and the reading of either back into
// the database. It keeps the object blocks of the last complete text for the
// recalculation copy, and the state (closing record) of the file on the disk.
#include "LibDatabase/db/ZQReadFrom.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBCompleteText;
class ZQDBObject;
class ZQObject;
class ZQSerialisationEntry;

class ZQDBDataFile
{
public:
    explicit ZQDBDataFile(ZQDatabase& db);
    ~ZQDBDataFile();
    ZQDBDataFile(const ZQDBDataFile&) = delete;
    ZQDBDataFile& operator=(const ZQDBDataFile&) = delete;

    static int complete_writers();
    // The marks of a load's progress (thousandths) that the file's read and
    // the steps after it reach: the text read, its blocks split, the objects
    // read (on several threads), entered, linked, their specs applied.
    static constexpr int ProgressTextRead = 40;
    static constexpr int ProgressSplit = 80;
    static constexpr int ProgressRead = 550;
    static constexpr int ProgressEntered = 650;
    static constexpr int ProgressLinked = 700;
    static constexpr int ProgressApplied = 900;
    static constexpr int ProgressSpecs = 950;
    [[nodiscard]] int write_complete(std::string& text, int writers);
    [[nodiscard]] int write_complete_blocks(ZQDBCompleteText& out, int writers);
    [[nodiscard]] int write_blocks_ahead(int most, bool& more, double ms);
    [[nodiscard]] int write_file(std::ostream& out, std::int64_t since, bool sessionStart,
                                 const std::string& operation);
    [[nodiscard]] int write_text_start(std::ostream& o);
    // The objects a complete text holds, in order.
    void complete_objects(std::vector<ZQDBObject*>& objects) const;
    [[nodiscard]] int read_blocks(std::istream& in, ZQFlags<ZQReadFrom> from, std::string* headerOut);

    void forget_block(int id) { m_keptBlocks.erase(id); }
    void forget_blocks() { m_keptBlocks.clear(); }
    // While a rebuild enters every object again (which forgets the block
    // of each), the kept blocks wait aside and come back whole; the
    // rebuild's end forgets those of the objects it read again.
    void set_blocks_aside()
    {
        m_asideBlocks.swap(m_keptBlocks);
        m_keptBlocks.clear();
    }
    void put_blocks_back()
    {
        m_keptBlocks.swap(m_asideBlocks);
        m_asideBlocks.clear();
    }
    void drop_blocks_aside() { m_asideBlocks.clear(); }

    // The format version read from the version entry.
    int format_version() const { return m_databaseFileVersion; }
    void set_format_version(int version) { m_databaseFileVersion = version; }
    // The closing record of the last complete text read or written.
    const std::string& last_closing() const { return m_lastClosing; }
    // The state of the data file on the disk as it was last read or saved:
    // its closing record's value (empty for a file without one). A session
    // names the state it continues from with it.
    const std::string& file_state() const { return m_fileState; }
    void set_file_state(const std::string& state) { m_fileState = state; }
    // While set, a read keeps only the blocks of these objects (ascending ids)
    // and the database's own record, and leaves the objects unlinked.
    void set_only_ids(const std::vector<int>* ids) { m_onlyIds = ids; }

private:
    // The blocks of the text, only those that may be of the objects asked for when some are.
    [[nodiscard]] int read_entries(std::istream& in, bool sessionFile, std::deque<ZQSerialisationEntry>& entries);
    // Whether the blocks after a transaction entry are passed over.
    int pass_transaction(const ZQSerialisationEntry& e, const ZQSerialisationEntry* last, bool sessionFile,
                         bool skipSaved, bool& skip, int& cutOff, std::string& cutOffOperation);
    // One object block built and entered (or read over the object of its id,
    // or kept as the database's own record in header); an object read from
    // the block already (owned from here) is taken as it is.
    [[nodiscard]] int take_object_block(ZQSerialisationEntry& e, std::string& header, int& nextId,
                                        ZQObject* preread = nullptr);
    // A block of another class than the object of its id (one renumbered or
    // replaced after the file it came from was written): its object takes
    // the place of the one there.
    [[nodiscard]] int take_place_of(ZQDBObject& existing, std::unique_ptr<ZQDBObject>& entered);
    // The object blocks of entries from the one at from on, read into
    // objects on several threads, each at its block's place in made; a
    // block that does not read leaves its place empty, to be read again in
    // order, where its report belongs.
    void preread_blocks(std::deque<ZQSerialisationEntry>& entries, std::size_t from, std::vector<ZQObject*>& made);
    // Whether the object's block may be used again while its stamp and
    // digest (of what changes its text without a stamp) are the same.
    bool keepable(const ZQDBObject& object, std::uint64_t& digest) const;
    // The blocks of the complete text's objects that are kept from the last
    // text; the others' indexes go to stale.
    std::size_t reuse_kept_blocks(const std::vector<ZQDBObject*>& objects, ZQDBCompleteText& out,
                                  std::vector<char>& keep, std::vector<std::uint64_t>& digests,
                                  std::vector<std::size_t>& stale);
    void keep_written_blocks(const std::vector<ZQDBObject*>& objects, const ZQDBCompleteText& out,
                             const std::vector<char>& keep, const std::vector<std::uint64_t>& digests,
                             const std::vector<std::size_t>& stale, std::size_t keepers);

    ZQDatabase& m_db;
    int m_databaseFileVersion = 0;
    std::string m_fileState;
    std::string m_lastClosing;
    const std::vector<int>* m_onlyIds = nullptr;
    // How many threads write the object blocks of a complete text; only the
    // in-memory text for the recalculation copy uses more than one.
    int m_writeParts = 1;
    std::vector<std::string> m_writeSpare;
    // The object blocks of the last text in pieces, by object id: one is
    // used again while its object is the same and holds the same stamp.
    // Changes that take no stamp drop the block (or all of them).
    struct KeptBlock {
        const ZQDBObject* object = nullptr;
        std::int64_t stamp = -1;
        std::uint64_t digest = 0;
        std::shared_ptr<const std::string> text;
    };
    std::unordered_map<int, KeptBlock> m_keptBlocks;
    std::unordered_map<int, KeptBlock> m_asideBlocks;
    int m_keptBlocksVersion = -1;
    // Where in the list of a complete text's objects the next writing ahead begins.
    std::size_t m_aheadNext = 0;
};

} // namespace ZQTarvel

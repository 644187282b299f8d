#pragma once
// Where each object's block stands in the base file that undo and redo
// rebuild from, so that a step reads the few blocks of its transaction
// instead of passing over the whole file. The places are taken on a thread
// of their own once a commit makes a step possible (the file read once and
// checked against its closing record); they hold while the file stays the
// same file (device, inode, size and modification time). A step that comes
// before them reads the whole file as before.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQDBBaseBlocks
{
public:
    ZQDBBaseBlocks() = default;
    ZQDBBaseBlocks(const ZQDBBaseBlocks&) = delete;
    ZQDBBaseBlocks& operator=(const ZQDBBaseBlocks&) = delete;
    // Waits for the places being taken.
    ~ZQDBBaseBlocks();

    // Starts taking the places of the file's blocks unless they are known
    // for it as it is, or being taken.
    void prepare(const std::string& path);
    // The places taken, waiting for them when they are being taken: for
    // tests and benches, which need them at a known moment.
    bool wait_ready(const std::string& path);
    // The text a read of the base file gives for these objects alone: the
    // file's header values and, in file order, the database's own record
    // (ownId) and the blocks of those ids that it holds, which go to held
    // (in the order of ids). False when the places for the file as it is
    // are not known (they are then started): the caller reads the file.
    bool text_for(const std::string& path, int ownId, const std::vector<int>& ids, std::string& text,
                  std::vector<int>& held);
    void forget();

private:
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modified = 0;
        bool operator==(const FileStamp& o) const
        {
            return device == o.device && inode == o.inode && size == o.size && modified == o.modified;
        }
    };
    struct Place {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    struct Places {
        std::string path;
        FileStamp stamp;
        // The lines before the first block, without the closing record's announcement.
        std::string head;
        std::unordered_map<int, Place> blocks;
    };
    static bool stamp_of(const std::string& path, FileStamp& stamp);
    // Reads the whole file: null when it does not check against its closing
    // record or holds something the places cannot stand for. Touches
    // nothing but the file and what it makes.
    static std::shared_ptr<Places> take_places(std::string path, FileStamp stamp);
    // The result of a task that has ended is taken over.
    void collect(bool wait);

    std::shared_ptr<Places> m_places;
    std::future<std::shared_ptr<Places>> m_task;
    std::string m_taskPath;
    FileStamp m_taskStamp;
};

} // namespace ZQTarvel

/*
 * Maps object ids to byte ranges of a base file, and builds from them a short text holding just
 * the header and the wanted blocks. prepare stamps the file and starts take_places on a thread,
 * collect moves a finished result into m_places, and text_for seeks to the ranges recorded there.
 * The thread works on its own copies and returns its result through the future, so the members
 * need no lock, but calls on one object must not overlap. Every use compares the file's present
 * stamp with the recorded one, so outdated places are passed over rather than read.
 */
#include "LibDatabase/db/ZQDBBaseBlocks.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/fileutils/ZQCrc32.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace ZQTarvel {

namespace {
// A line of text from pos: its start and its end without the line end;
// next is where the next begins.
struct LineSpan {
    const char* begin;
    std::size_t length;
};

// The span points into text and holds only while text is unchanged. For "ab\r\ncd" from 0 the line
// feed is at 3, so next becomes 4 and the length, with the carriage return cut, is 2. A last line
// without a line feed ends at the text's end.
LineSpan span_at(const std::string& text, std::size_t pos, std::size_t& next)
{
    const char* start = text.data() + pos;
    const void* found = std::memchr(start, '\n', text.size() - pos);
    const std::size_t eol =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    next = found ? eol + 1 : text.size();
    std::size_t end = eol;
    while (end > pos && (text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return LineSpan{start, end - pos};
}

bool starts_with(const LineSpan& line, const std::string& prefix)
{
    return line.length >= prefix.size() && std::memcmp(line.begin, prefix.data(), prefix.size()) == 0;
}

// The id a value line gives when its tag ends in "+I" (every stored class
// writes its id under a prefix): 1 when it does, 0 when the line is another
// one, -1 when the value is no id.
int id_of_line(const LineSpan& line, int& id)
{
    const char* end = line.begin + line.length;
    const char* bang =
        line.length > 1 ? static_cast<const char*>(std::memchr(line.begin + 1, '!', line.length - 1)) : nullptr;
    // For "!X+I!42" the second mark is at index 4, the two characters before it are "+I", and the
    // id is 42. The distance of at least 3 keeps bang[-2] behind the opening mark.
    if (!bang || bang - line.begin < 3 || bang[-2] != '+' || bang[-1] != 'I')
        return 0;
    const char* at = bang + 1;
    const bool negative = at < end && *at == '-';
    if (negative)
        ++at;
    // Ten digits are enough for any int and cannot overflow the long long; the range check below
    // then refuses 2147483648 but lets -2147483648 through.
    if (at == end || end - at > 10)
        return -1;
    long long value = 0;
    for (const char* c = at; c < end; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        value = value * 10 + (*c - '0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return -1;
    id = static_cast<int>(value);
    return 1;
}
} // namespace

ZQDBBaseBlocks::~ZQDBBaseBlocks()
{
    // Waiting without get keeps an exception stored by the task from leaving the destructor.
    if (m_task.valid())
        m_task.wait();
}

void ZQDBBaseBlocks::forget()
{
    // The running task is taken over first; otherwise its result could bring places back after the
    // reset.
    collect(true);
    m_places.reset();
}

bool ZQDBBaseBlocks::stamp_of(const std::string& path, FileStamp& stamp)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count, so two writes within the same second can
    // still differ.
    stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

// Runs on the task's thread, hence the parameters by value. Any doubt about the file gives null,
// which leaves the caller with the whole read.
std::shared_ptr<ZQDBBaseBlocks::Places> ZQDBBaseBlocks::take_places(std::string path, FileStamp stamp)
{
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open())
            return nullptr;
        std::ostringstream all;
        all << in.rdbuf();
        if (in.bad())
            return nullptr;
        text = all.str();
    }
    FileStamp after;
    // The stamp was taken before the thread started. Size and stamp are compared again after
    // reading, so a file that changed in between is refused instead of getting offsets from mixed
    // contents.
    if (static_cast<std::int64_t>(text.size()) != stamp.size || !stamp_of(path, after) || !(after == stamp))
        return nullptr;

    auto places = std::make_shared<Places>();
    places->path = path;
    places->stamp = stamp;
    const std::string announce = std::string("!") + ZQDatabase::ClosingAnnounceKey + "!";
    const std::string closingKey = std::string("!") + ZQDatabase::ClosingKey + "!";
    std::size_t pos = 0, next = 0;
    const LineSpan magic = span_at(text, pos, next);
    if (std::string(magic.begin, magic.length) != ZQDatabase::MagicLine)
        return nullptr;
    places->head.assign(magic.begin, magic.length).push_back('\n');
    bool inHead = true;
    bool announced = false;
    int blocks = 0;
    std::string closing;
    std::size_t closingAt = std::string::npos;
    for (pos = next; pos < text.size(); pos = next) {
        const LineSpan line = span_at(text, pos, next);
        if (closingAt != std::string::npos) {
            // Nothing but stray line ends after the closing record.
            if (line.length > 0)
                return nullptr;
            continue;
        }
        if (line.length >= 2 && line.begin[0] == '@') {
            // Only the objects' blocks have places; another kind of entry
            // is for the whole read.
            if (line.length != 3 || std::memcmp(line.begin, "@O:", 3) != 0)
                return nullptr;
            inHead = false;
            ++blocks;
            const std::size_t start = pos;
            int depth = 0;
            bool begun = false;
            int id = 0;
            bool found = false;
            // Reads on until the brace that closes the first opened one. Braces count only as the
            // first character of a line, and id lines only at depth 1, so the ids of nested parts
            // are not mistaken for the object's own.
            while (next < text.size() && !(begun && depth == 0)) {
                // Passing next twice works because the position is taken by value before next is
                // overwritten.
                const LineSpan inner = span_at(text, next, next);
                if (inner.length == 0)
                    continue;
                if (inner.begin[0] == '{') {
                    ++depth;
                    begun = true;
                } else if (inner.begin[0] == '}') {
                    --depth;
                } else if (depth == 1 && inner.begin[0] == '!') {
                    int value = 0;
                    const int r = id_of_line(inner, value);
                    // Two ids in one block: the places could not tell which is read.
                    if (r < 0 || (r > 0 && found))
                        return nullptr;
                    if (r > 0) {
                        id = value;
                        found = true;
                    }
                }
            }
            if (!begun || depth != 0 || !found || places->blocks.count(id))
                return nullptr;
            // The range runs from the "@O:" line through the line end after the closing brace: a
            // block starting at 40 with the next line at 95 is stored as offset 40, length 55.
            places->blocks[id] = Place{start, next - start};
            continue;
        }
        if (line.length == 0 || line.begin[0] == '}')
            continue;
        // Tested before the header lines, since the closing record also begins with "!" and would
        // end up in the head of a file without blocks.
        if (starts_with(line, closingKey)) {
            closing.assign(line.begin + closingKey.size(), line.length - closingKey.size());
            closingAt = pos;
            continue;
        }
        // The announcement is noted but kept out of the head, because the text built from the head
        // carries no closing record. Once a block has been seen, such a line is refused below.
        if (inHead && line.begin[0] == '!') {
            if (starts_with(line, announce))
                announced = true;
            else
                places->head.append(line.begin, line.length).push_back('\n');
            continue;
        }
        // Anything else among the blocks is for the whole read.
        return nullptr;
    }
    // The file must check as a load checks it: its blocks and their sum.
    if (closingAt == std::string::npos) {
        if (announced)
            return nullptr;
    } else {
        ZQCrc32 sum;
        // The sum covers the bytes before the closing line, not the record itself.
        sum.add(text.data(), closingAt);
        if (closing != database_impl::closing_value(blocks, sum.value()))
            return nullptr;
    }
    return places;
}

void ZQDBBaseBlocks::collect(bool wait)
{
    if (!m_task.valid())
        return;
    if (!wait && m_task.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // get empties the future, so each result is taken once and valid() is false afterwards. A null
    // result leaves the earlier places standing; the stamp comparisons decide whether they still
    // apply.
    std::shared_ptr<Places> taken = m_task.get();
    if (taken)
        m_places = taken;
}

void ZQDBBaseBlocks::prepare(const std::string& path)
{
    collect(false);
    FileStamp stamp;
    if (path.empty() || !stamp_of(path, stamp))
        return;
    if (m_places && m_places->path == path && m_places->stamp == stamp)
        return;
    if (m_task.valid()) {
        if (m_taskPath == path && m_taskStamp == stamp)
            return;
        // The running task is for another file or an older state of this one. It is ended before
        // its path and stamp are overwritten, so those two always describe m_task.
        collect(true);
    }
    m_taskPath = path;
    m_taskStamp = stamp;
    // The async policy is needed: a deferred task would never report ready, and collect(false)
    // would never take it over.
    m_task = std::async(std::launch::async, &ZQDBBaseBlocks::take_places, path, stamp);
}

bool ZQDBBaseBlocks::wait_ready(const std::string& path)
{
    prepare(path);
    collect(true);
    FileStamp stamp;
    // Still false when the file was refused or has changed since the task began.
    return m_places && m_places->path == path && stamp_of(path, stamp) && m_places->stamp == stamp;
}

bool ZQDBBaseBlocks::text_for(const std::string& path, int ownId, const std::vector<int>& ids, std::string& text,
                              std::vector<int>& held)
{
    text.clear();
    held.clear();
    collect(false);
    FileStamp stamp;
    // Nothing is waited for here: the places are started for a later step, and this one falls back
    // to the whole file.
    if (!m_places || m_places->path != path || !stamp_of(path, stamp) || !(m_places->stamp == stamp)) {
        prepare(path);
        return false;
    }
    const Places& places = *m_places;
    std::vector<Place> wanted;
    const auto own = places.blocks.find(ownId);
    if (own != places.blocks.end())
        wanted.push_back(own->second);
    for (int id : ids) {
        // The own record is already in wanted; skipping it keeps it from appearing twice and out
        // of held.
        if (id == ownId)
            continue;
        const auto found = places.blocks.find(id);
        if (found != places.blocks.end()) {
            wanted.push_back(found->second);
            held.push_back(id);
        }
    }
    // Sorting by offset restores file order and lets the reads move forward only. For ids 7 and 3
    // with blocks at 95 and 40, the text has 3 before 7 while held stays 7, 3.
    std::sort(wanted.begin(), wanted.end(), [](const Place& a, const Place& b) { return a.offset < b.offset; });
    std::ifstream in(path, std::ios::binary);
    bool read = in.is_open();
    text = places.head;
    for (std::size_t i = 0; read && i < wanted.size(); ++i) {
        const Place& p = wanted[i];
        std::string block(p.length, '\0');
        in.seekg(static_cast<std::streamoff>(p.offset));
        in.read(&block[0], static_cast<std::streamsize>(p.length));
        // A short read ends the loop, so a partly filled block is never handed out.
        read = in && static_cast<std::uint64_t>(in.gcount()) == p.length;
        text += block;
    }
    // Read while it was the same file.
    FileStamp after;
    if (!read || !stamp_of(path, after) || !(after == places.stamp)) {
        // This may destroy what the places reference points to, so it must not be used from here
        // on. The next call finds no places and starts them anew.
        m_places.reset();
        text.clear();
        held.clear();
        return false;
    }
    return true;
}

} // namespace ZQTarvel

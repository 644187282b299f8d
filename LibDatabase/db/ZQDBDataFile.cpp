#include "LibDatabase/db/ZQDBDataFile.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"
#include "LibDatabase/db/ZQDBCompleteText.h"

#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDate/date/ZQDateText.h"
#include "LibCore/fileutils/ZQCrcReadBuf.h"
#include "LibCore/fileutils/ZQCrcWriteBuf.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQQuietReports.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibObject/object/ZQObjectIndexEntry.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationEntry.h"
#include "LibObject/object/ZQStringOStream.h"

#include <QCoreApplication>
#include <QThread>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <typeinfo>

namespace ZQTarvel {

namespace {

// Blocks written ahead are found this many at a time, and written on the
// writers' threads in chunks of the second.
const std::size_t AheadBatch = 512;
const std::size_t AheadChunk = 64;

// Runs write(first, end, part) over [0, count) cut into runs of equal
// length, at least 256 items each and parts at most: the first run on the
// calling thread, each other on a thread of its own. The caller waits for
// the threads, so nothing changes the objects meanwhile; what serialising
// reads of the shared tables is read only, and its buffers are per thread.
// Each run's status goes to its place in statuses.
void in_parts(std::size_t count, int parts, std::vector<int>& statuses,
              const std::function<int(std::size_t, std::size_t, int)>& write)
{
    const std::size_t minimum = 256;
    parts = std::max(1, std::min<int>(parts, static_cast<int>(count / minimum)));
    auto run_end = [count, parts](int k) {
        return count * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts);
    };
    statuses.assign(static_cast<std::size_t>(parts), ZQErrC_ok);
    std::vector<std::thread> helpers;
    for (int k = 1; k < parts; ++k)
        helpers.emplace_back([&, k] { statuses[k] = write(run_end(k), run_end(k + 1), k); });
    statuses[0] = write(0, run_end(1), 0);
    for (std::thread& helper : helpers)
        helper.join();
}

// Runs work(first, end) over [0, count) in chunks taken in turn by the
// calling thread and as many helpers as parts asks for (fewer for a short
// count), each helper on a thread of its own: a helper that starts late, or
// shares its core, leaves more of the chunks to the others instead of
// holding the caller up. As with in_parts the caller waits for the helpers.
// The first failing status stops the chunks not yet begun; so does stop,
// asked before each chunk but the first.
[[nodiscard]] int in_chunks(std::size_t count, int parts, const std::function<int(std::size_t, std::size_t)>& work,
                            std::size_t chunk = 256, const std::function<bool()>& stop = nullptr)
{
    parts = std::max(1, std::min<int>(parts, static_cast<int>(count / chunk)));
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{ZQErrC_ok};
    auto take = [&] {
        int status = ZQErrC_ok;
        for (;;) {
            const std::size_t first = next.fetch_add(chunk);
            if (first >= count || failed.load() != ZQErrC_ok || (first > 0 && stop && stop()))
                return status;
            status = work(first, std::min(count, first + chunk));
            if (error_is_failure(status)) {
                int none = ZQErrC_ok;
                (void)failed.compare_exchange_strong(none, status);
                return status;
            }
        }
    };
    std::vector<int> statuses(static_cast<std::size_t>(parts), ZQErrC_ok);
    std::vector<std::thread> helpers;
    for (int k = 1; k < parts; ++k)
        helpers.emplace_back([&, k] { statuses[static_cast<std::size_t>(k)] = take(); });
    statuses[0] = take();
    for (std::thread& helper : helpers)
        helper.join();
    if (error_is_failure(statuses[0]))
        return error_add_context(ZQ_HERE);
    // A helper's own report stays on its thread; this one says where.
    if (failed.load() != ZQErrC_ok)
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
    return ZQErrC_ok;
}

// The object blocks of a complete text, in order. With several parts the
// caller writes the first run straight on, each other run is written into a
// text of its own (kept in spare for the next time, so its pages are mapped
// already), and those texts follow in order: the same bytes as one writer.
[[nodiscard]] int write_object_blocks(const std::vector<ZQDBObject*>& objects, std::ostream& o, int version, int parts,
                                      std::vector<std::string>& spare)
{
    std::vector<ZQStringOStream> texts(static_cast<std::size_t>(std::max(1, parts)));
    spare.resize(std::max(spare.size(), texts.size()));
    for (std::size_t k = 1; k < texts.size(); ++k) {
        texts[k].text().swap(spare[k]);
        texts[k].text().clear();
    }
    std::vector<int> statuses;
    in_parts(objects.size(), parts, statuses, [&](std::size_t first, std::size_t end, int part) {
        std::ostream& out = part == 0 ? o : texts[static_cast<std::size_t>(part)];
        int status = ZQErrC_ok;
        for (std::size_t i = first; i < end && !error_is_failure(status); ++i)
            status = zq_write_tagged_object("O:", *objects[i], out, version);
        return status;
    });
    if (error_is_failure(statuses[0]))
        return error_add_context(ZQ_HERE);
    for (std::size_t k = 1; k < statuses.size(); ++k) {
        // A helper's own report stays on its thread; this one says where.
        if (error_is_failure(statuses[k]))
            return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
        const std::string& text = texts[k].text();
        o.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!o.good())
            return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
        texts[k].text().swap(spare[k]);
    }
    return ZQErrC_ok;
}

// Whether an object block may be the record of one of the ids (ascending) or
// the database's own: its head names the database's class, or a line of its
// own level holds one of the ids as the whole value. The id of every object
// is such a line, under a tag ending in "+I" (each class writes it under a
// prefix): a block with one such line is told by that id alone, so that
// blocks whose other numbers match an id are not read for nothing.
bool block_may_hold(const std::string& block, const std::vector<int>& ids, const std::string& ownClass)
{
    int depth = 0;
    std::size_t pos = 0;
    bool matched = false;
    int idLines = 0;
    bool idMatched = false;
    while (pos < block.size()) {
        std::size_t eol = block.find('\n', pos);
        if (eol == std::string::npos)
            eol = block.size();
        std::size_t end = eol;
        if (end > pos && block[end - 1] == '\r')
            --end;
        const char first = end > pos ? block[pos] : '\0';
        if (first == '{') {
            if (depth == 0 && !ownClass.empty() && block.compare(pos + 1, end - pos - 1, ownClass) == 0)
                return true;
            ++depth;
        } else if (first == '}') {
            --depth;
        } else if (depth == 1 && first == '!') {
            const std::size_t bang = block.find('!', pos + 1);
            if (bang != std::string::npos && bang < end) {
                const bool idTag = bang >= pos + 3 && block[bang - 2] == '+' && block[bang - 1] == 'I';
                std::size_t at = bang + 1;
                const bool negative = at < end && block[at] == '-';
                if (negative)
                    ++at;
                long long value = 0;
                bool digits = at < end && end - at <= 10;
                for (std::size_t i = at; digits && i < end; ++i) {
                    const unsigned char c = static_cast<unsigned char>(block[i]);
                    digits = c >= '0' && c <= '9';
                    value = value * 10 + (c - '0');
                }
                bool hit = false;
                if (digits) {
                    const long long id = negative ? -value : value;
                    hit = id >= INT32_MIN && id <= INT32_MAX &&
                          std::binary_search(ids.begin(), ids.end(), static_cast<int>(id));
                }
                matched = matched || hit;
                if (idTag) {
                    ++idLines;
                    idMatched = hit;
                }
            }
        }
        pos = eol + 1;
    }
    return idLines == 1 ? idMatched : matched;
}
} // namespace

namespace database_impl {
[[nodiscard]] int read_file_entries(std::istream& in, bool sessionFile, std::deque<ZQSerialisationEntry>* entries,
                                    int* blocksRead, const std::function<bool(const ZQSerialisationEntry&)>& keep,
                                    std::string* closingOut, ZQLoadProgress* progress)
{
    if (closingOut)
        closingOut->clear();
    ZQCrcReadBuf summing(in.rdbuf());
    std::istream src(&summing);
    std::string line;
    const bool gotLine = static_cast<bool>(std::getline(src, line));
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }), line.end());
    const size_t end = line.find_last_not_of(" \t");
    line.erase(end == std::string::npos ? 0 : end + 1);
    if (!gotLine || line != ZQDatabase::MagicLine) {
        if (sessionFile)
            return ZQErrC_okDelete;
        return error_report_internal(ZQErrC_NotADatabase, ZQ_HERE, "The file you are opening is not a database file.");
    }

    bool announced = false;
    bool closed = false;
    bool afterClosing = false;
    int blocks = 0;
    std::string closing;
    std::uint32_t sumBefore = 0;
    int blocksBefore = 0;
    std::size_t seen = 0;
    for (;;) {
        const std::uint32_t sum = sessionFile ? 0 : summing.crc_so_far();
        if (progress && ++seen % 256 == 0)
            progress->pulse();
        ZQSerialisationEntry e;
        const int s = e.read(src);
        if (error_is_failure(s))
            return error_add_context(ZQ_HERE);
        if (s == ZQErrC_okEndOfRecord) {
            if (!src.good())
                break;
            continue; // a stray end line between blocks
        }
        if (closed)
            afterClosing = true;
        if (e.type() == ZQSerialisationEntry::TaggedObject)
            ++blocks;
        else if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == ZQDatabase::ClosingAnnounceKey)
            announced = true;
        else if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == ZQDatabase::ClosingKey) {
            closed = true;
            afterClosing = false;
            closing = e.value();
            sumBefore = sum;
            blocksBefore = blocks;
            continue;
        }
        if (entries && (!keep || keep(e)))
            entries->push_back(std::move(e));
    }
    if (blocksRead)
        *blocksRead = blocks;
    // Files of earlier versions have no closing record.
    if (sessionFile || (!announced && !closed))
        return ZQErrC_ok;
    if (!closed)
        return error_report_internal(ZQErrC_CorruptDatabase, ZQ_HERE,
                                     "The file ends without its closing record: it was cut short.");
    const std::string expected = closing_value(blocksBefore, sumBefore);
    if (afterClosing || closing != expected)
        return error_report_internal(ZQErrC_CorruptDatabase, ZQ_HERE,
                                     "The file does not match its closing record (%s, read %s): it is damaged.",
                                     closing.substr(0, 64).c_str(), afterClosing ? "more after it" : expected.c_str());
    if (closingOut)
        *closingOut = closing;
    return ZQErrC_ok;
}
} // namespace database_impl

int ZQDBDataFile::complete_writers()
{
    // The processors this process may run on: a process held to two of
    // eight gains nothing from four writers.
    int processors = 0;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = CPU_COUNT(&allowed);
#endif
    if (processors <= 0)
        processors = QThread::idealThreadCount();
    return std::max(1, std::min(4, processors));
}

int ZQDBDataFile::write_complete(std::string& text, int writers)
{
    ZQStringOStream out;
    text.clear();
    out.text().swap(text);
    // Nobody else writes or reads this text while it is made: the object
    // blocks are written by several threads.
    struct Parts {
        int& parts;
        ~Parts() { parts = 1; }
    } parts{m_writeParts};
    m_writeParts = writers > 0 ? writers : complete_writers();
    const int status = write_file(out, 0, false, std::string());
    text.swap(out.text());
    if (error_is_failure(status)) {
        text.clear();
        return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

int ZQDBDataFile::write_text_start(std::ostream& o)
{
    o << ZQDatabase::MagicLine << '\n';
    if (!o.good())
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
    ZQ_CHECK(zq_write_tagged_format(ZQDatabase::VersionKey, o, "%d", m_databaseFileVersion));
    ZQ_CHECK(zq_write_tagged_format(ZQDatabase::ClosingAnnounceKey, o, "%d", 1));
    return ZQErrC_ok;
}

void ZQDBDataFile::complete_objects(std::vector<ZQDBObject*>& objects) const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    // A deleted object stays in the file for a week after its deletion.
    const ZQDate cutOff = date_from_text("now +-1 Week");
    objects.clear();
    const int count = d.m_object.count();
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The state is behind two pointers of each object: asked for ahead.
        d.prefetch_data_ahead(i, count);
        ZQDBObject* obj = d.m_object.get(i);
        if (obj && !(obj->state() == 'D' && obj->modify_time() < cutOff))
            objects.push_back(obj);
    }
}

int ZQDBDataFile::write_file(std::ostream& out, std::int64_t since, bool sessionStart, const std::string& operation)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    // A complete file is summed as it is written and ends with its closing
    // record; so does every append to a session file, so that recovery can
    // tell a whole commit from one that a crash cut off.
    ZQCrcWriteBuf summing(out.rdbuf());
    std::ostream o(&summing);
    int blocks = 0;
    auto write_object = [&](ZQDBObject& object, int version) {
        ++blocks;
        return zq_write_tagged_object("O:", object, o, version);
    };
    // The header block names the concrete class.
    m_db.register_class();
    if (since == 0 || sessionStart)
        ZQ_CHECK(write_text_start(o));
    // A session names the state of the data file it goes on from, and the
    // file: it is replayed over that state only.
    if (since != 0 && sessionStart) {
        ZQ_CHECK(zq_write_tagged_value(SessionContinuesKey, m_fileState, o));
        ZQ_CHECK(zq_write_tagged_value(SessionDataFileKey, zq_canonical_path(d.m_completeFile), o));
    }
    if (!operation.empty() && since > 0) {
        d.m_appRelease = release_text();
        std::string label;
        ZQ_CHECK(d.m_dbIndex.record_transaction(operation, label, d.m_appFileVersion));
        ZQ_CHECK(zq_write_tagged_format(ZQDatabase::TransactionKey, o, "%s", label.c_str()));
    }
    const int version = d.m_appFileVersion;
    // A session is read with the version of the last database record in it,
    // so an append under another version (a new file's first save moves it
    // on) carries that record too, or its objects would be read in the old
    // form and their changes lost on the next rebuild.
    if (sessionStart)
        d.session.set_version(-1);
    const bool versionMoved = since > 0 && d.session.version() != version;
    if (since == 0 || m_db.is_newer_than(since) || versionMoved)
        ZQ_CHECK(write_object(m_db, version));
    if (since > 0)
        d.session.set_version(version);
    // A commit writes what changed; the list of stamped objects names them.
    std::vector<ZQDBObject*> changed;
    const bool listed = since > 0 && m_db.objects_changed_since(since, changed);
    for (size_t k = 0; listed && k < changed.size(); ++k)
        ZQ_CHECK(write_object(*changed[k], version));
    std::vector<ZQDBObject*> written;
    if (since == 0)
        complete_objects(written);
    for (int i = 0; !listed && since != 0 && i < d.m_object.count(); ++i) {
        ZQDBObject* obj = d.m_object.get(i);
        if (obj && (since < 0 || obj->is_newer_than(since)))
            written.push_back(obj);
    }
    ZQ_CHECK(write_object_blocks(written, o, version, since == 0 ? m_writeParts : 1, m_writeSpare));
    blocks += static_cast<int>(written.size());
    const std::string closing = closing_value(blocks, summing.crc_so_far());
    ZQ_CHECK(zq_write_tagged_format(ZQDatabase::ClosingKey, o, "%s", closing.c_str()));
    if (since == 0)
        m_lastClosing = closing;
    o.flush();
    if (!o.good() || !out.good())
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
    return ZQErrC_ok;
}

ZQDBDataFile::ZQDBDataFile(ZQDatabase& db) : m_db(db) {}

ZQDBDataFile::~ZQDBDataFile() = default;

int ZQDBDataFile::write_complete_blocks(ZQDBCompleteText& out, int writers)
{
    ZQDatabase::Impl& d = *m_db.impl;
    out.clear();
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    m_db.register_class();
    const int version = d.m_appFileVersion;
    if (version != m_keptBlocksVersion) {
        m_keptBlocks.clear();
        m_keptBlocksVersion = version;
    }
    {
        ZQStringOStream head;
        ZQ_CHECK(write_text_start(head));
        ZQ_CHECK(zq_write_tagged_object("O:", m_db, head, version));
        out.head.swap(head.text());
        out.headBlocks = 1;
    }
    std::vector<ZQDBObject*> objects;
    complete_objects(objects);
    out.blocks.resize(objects.size());
    std::vector<std::size_t> stale;
    std::vector<char> keep(objects.size(), 0);
    std::vector<std::uint64_t> digests(objects.size(), 0);
    const std::size_t keepers = reuse_kept_blocks(objects, out, keep, digests, stale);
    const int status =
        in_chunks(stale.size(), writers > 0 ? writers : complete_writers(), [&](std::size_t first, std::size_t end) {
            ZQStringOStream text;
            for (std::size_t k = first; k < end; ++k) {
                text.reset();
                const std::size_t i = stale[k];
                ZQ_CHECK(zq_write_tagged_object("O:", *objects[i], text, version));
                out.blocks[i] = std::make_shared<const std::string>(text.text());
            }
            return ZQErrC_ok;
        });
    if (error_is_failure(status)) {
        out.clear();
        m_keptBlocks.clear();
        return error_add_context(ZQ_HERE);
    }
    keep_written_blocks(objects, out, keep, digests, stale, keepers);
    return ZQErrC_ok;
}

int ZQDBDataFile::write_blocks_ahead(int most, bool& more, double ms)
{
    ZQDatabase::Impl& d = *m_db.impl;
    more = false;
    if (d.m_readOnly)
        return ZQErrC_ok;
    m_db.register_class();
    const int version = d.m_appFileVersion;
    if (version != m_keptBlocksVersion) {
        m_keptBlocks.clear();
        m_keptBlocksVersion = version;
    }
    // The blocks go where the next complete text looks for them, by the same
    // test: a block kept here is used only while its object is unchanged.
    // One kept for the object at its stamp is left to that text's digest:
    // what the passes change without a stamp is a few blocks, written there,
    // while a digest of each object here would walk every object each update.
    // The walk goes on from where the last call left off, round the list
    // once: those before were written then; none is left once it got round.
    const double begun = ms > 0 ? ZQStepBudget::now_ms() : 0;
    const auto late = [&] { return ms > 0 && ZQStepBudget::now_ms() - begun >= ms; };
    std::vector<ZQDBObject*> objects;
    complete_objects(objects);
    const std::size_t count = objects.size();
    const std::size_t start = m_aheadNext < count ? m_aheadNext : 0;
    struct Ahead {
        ZQDBObject* object;
        std::uint64_t digest;
        std::size_t at;
        std::shared_ptr<const std::string> text;
    };
    std::vector<Ahead> ahead;
    std::size_t walked = 0;
    int written = 0;
    while (walked < count) {
        // A batch of blocks to write, then written on the writers' threads
        // as the complete text writes its blocks; after the first batch,
        // small chunks end near the time limit.
        ahead.clear();
        std::size_t batchEnd = walked;
        for (; batchEnd < count && ahead.size() < AheadBatch; ++batchEnd) {
            const std::size_t at = (start + batchEnd) % count;
            ZQDBObject* object = objects[at];
            const auto found = m_keptBlocks.find(object->id());
            if (found != m_keptBlocks.end() && found->second.object == object &&
                found->second.stamp == object->last_update())
                continue;
            std::uint64_t digest = 0;
            if (!keepable(*object, digest))
                continue;
            if (written + static_cast<int>(ahead.size()) >= most) {
                more = true;
                break;
            }
            ahead.push_back(Ahead{object, digest, at, nullptr});
        }
        ZQ_CHECK(in_chunks(
            ahead.size(), complete_writers(),
            [&](std::size_t first, std::size_t end) {
                ZQStringOStream text;
                for (std::size_t k = first; k < end; ++k) {
                    text.reset();
                    ZQ_CHECK(zq_write_tagged_object("O:", *ahead[k].object, text, version));
                    ahead[k].text = std::make_shared<const std::string>(text.text());
                }
                return ZQErrC_ok;
            },
            AheadChunk, walked > 0 ? std::function<bool()>(late) : nullptr));
        std::size_t unwritten = count;
        for (std::size_t k = 0; k < ahead.size(); ++k) {
            Ahead& block = ahead[k];
            if (!block.text) {
                unwritten = std::min(unwritten, k);
                continue;
            }
            m_keptBlocks[block.object->id()] =
                KeptBlock{block.object, block.object->last_update(), block.digest, std::move(block.text)};
            ++written;
        }
        if (unwritten < ahead.size()) {
            // The next call begins at the first block left out.
            more = true;
            m_aheadNext = ahead[unwritten].at;
            return ZQErrC_ok;
        }
        if (more) {
            m_aheadNext = (start + batchEnd) % count;
            return ZQErrC_ok;
        }
        walked = batchEnd;
        if (walked < count && late()) {
            more = true;
            m_aheadNext = (start + walked) % count;
            return ZQErrC_ok;
        }
    }
    m_aheadNext = 0;
    return ZQErrC_ok;
}

bool ZQDBDataFile::keepable(const ZQDBObject& object, std::uint64_t& digest) const
{
    // Objects that carry children, or whose derived values are evaluated
    // and written back, are written every time: a child or such a value
    // may change without the holder's stamp. Most variables only read
    // their object's fields; those leave the record as it is, and what it
    // writes of them joins the digest.
    digest = m_db.unstamped_state(object);
    if (object.child_count() != 0)
        return false;
    std::uint64_t values = 0;
    if (!object.values_keep_record(values))
        return false;
    digest ^= values + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2);
    return true;
}

std::size_t ZQDBDataFile::reuse_kept_blocks(const std::vector<ZQDBObject*>& objects, ZQDBCompleteText& out,
                                            std::vector<char>& keep, std::vector<std::uint64_t>& digests,
                                            std::vector<std::size_t>& stale)
{
    // The digests read every object, scattered over the heap: on the
    // writers' threads, the memory asked for a few objects ahead. The kept
    // blocks are only read meanwhile, so their look-up goes there too.
    const std::size_t count = objects.size();
    (void)in_chunks(count, complete_writers(), [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (i + 8 < count)
                m_db.prefetch_unstamped(*objects[i + 8], false);
            if (i + 4 < count)
                m_db.prefetch_unstamped(*objects[i + 4], true);
            const ZQDBObject& object = *objects[i];
            keep[i] = keepable(object, digests[i]) ? 1 : 0;
            const auto found = keep[i] ? m_keptBlocks.find(object.id()) : m_keptBlocks.end();
            if (found != m_keptBlocks.end() && found->second.object == &object &&
                found->second.stamp == object.last_update() && found->second.digest == digests[i])
                out.blocks[i] = found->second.text;
        }
        return ZQErrC_ok;
    });
    std::size_t keepers = 0;
    for (std::size_t i = 0; i < count; ++i) {
        keepers += static_cast<std::size_t>(keep[i]);
        if (!out.blocks[i])
            stale.push_back(i);
    }
    return keepers;
}

void ZQDBDataFile::keep_written_blocks(const std::vector<ZQDBObject*>& objects, const ZQDBCompleteText& out,
                                       const std::vector<char>& keep, const std::vector<std::uint64_t>& digests,
                                       const std::vector<std::size_t>& stale, std::size_t keepers)
{
    for (std::size_t i : stale) {
        const ZQDBObject& object = *objects[i];
        if (keep[i])
            m_keptBlocks[object.id()] = KeptBlock{&object, object.last_update(), digests[i], out.blocks[i]};
        else
            m_keptBlocks.erase(object.id());
    }
    // Objects gone from the text: only those of this text keep their blocks.
    if (m_keptBlocks.size() > keepers) {
        std::unordered_map<int, KeptBlock> kept;
        kept.reserve(keepers);
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (keep[i])
                kept[objects[i]->id()] = m_keptBlocks[objects[i]->id()];
        m_keptBlocks.swap(kept);
    }
}

int ZQDBDataFile::read_entries(std::istream& in, bool sessionFile, std::deque<ZQSerialisationEntry>& entries)
{
    const std::vector<int>* only = m_onlyIds;
    std::string ownClass;
    if (only) {
        ZQObjectIndexEntry* entry = nullptr;
        if (!error_is_failure(m_db.index_entry(std::string(), entry)) && entry)
            ownClass = entry->name();
    }
    // Blocks that cannot be of the objects asked for are not kept.
    const auto wanted = [&](const ZQSerialisationEntry& e) {
        return e.type() != ZQSerialisationEntry::TaggedObject || block_may_hold(e.value(), *only, ownClass);
    };
    std::string closing;
    // (It only pulses the progress: a session's text gives way as a file's does.)
    const int s = only ? read_file_entries(in, sessionFile, &entries, nullptr, wanted, nullptr, &m_db.load_progress())
                       : read_file_entries(in, sessionFile, &entries, nullptr, nullptr, &closing,
                                           &m_db.load_progress());
    if (!sessionFile && !only)
        m_lastClosing = closing;
    if (s == ZQErrC_okDelete)
        return s;
    if (error_is_failure(s))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQDBDataFile::pass_transaction(const ZQSerialisationEntry& e, const ZQSerialisationEntry* last, bool sessionFile,
                                   bool skipSaved, bool& skip, int& cutOff, std::string& cutOffOperation)
{
    if (!sessionFile)
        return ZQErrC_ok;
    const ZQDBIndex& journal = m_db.impl->m_dbIndex;
    const int number = transaction_number(e.value());
    skip = journal.state_at(number) != ZQDBTransaction::Done;
    if (!skipSaved)
        return ZQErrC_ok;
    // What the saved file holds is not applied twice; what was redone after the save is.
    skip = skip || journal.in_saved_file(number);
    // A commit writes its journal record after its session text: the last
    // commit without a record was cut off and may be incomplete.
    if (&e == last && number >= journal.count()) {
        skip = true;
        const size_t colon = e.value().find(':');
        cutOffOperation = colon == std::string::npos ? std::string() : e.value().substr(colon + 1);
        cutOff = number;
    }
    return ZQErrC_ok;
}

void ZQDBDataFile::preread_blocks(std::deque<ZQSerialisationEntry>& entries, std::size_t from,
                                  std::vector<ZQObject*>& made)
{
    const int version = m_db.impl->m_appFileVersion;
    std::vector<std::size_t> blocks;
    for (std::size_t i = from; i < entries.size(); ++i)
        if (entries[i].type() == ZQSerialisationEntry::TaggedObject && entries[i].tag().compare(0, 2, "O:") == 0)
            blocks.push_back(i);
    ZQLoadProgress& progress = m_db.load_progress();
    const bool tells = progress.running();
    const std::thread::id loading = std::this_thread::get_id();
    std::atomic<std::size_t> read{0};
    // In small chunks: the loading thread is never left waiting long for a
    // helper that started late, and it tells how far all are between its
    // chunks (not inside one, where the reports made on the way are counted).
    (void)in_chunks(blocks.size(), complete_writers(), [&](std::size_t first, std::size_t end) {
        const bool own = tells && std::this_thread::get_id() == loading;
        if (own)
            progress.within(ProgressSplit, ProgressRead, read.load(), blocks.size());
        ZQError* err = ZQError::instance();
        const int pending = err->pending_count();
        const ZQQuietReports quiet;
        for (std::size_t k = first; k < end; ++k) {
            ZQObject* object = nullptr;
            bool failed = false;
            try {
                failed = error_is_failure(zq_read_new_object_text(entries[blocks[k]].value(), object, version));
            } catch (...) {
                failed = true;
            }
            // A block that failed, or read with a report made on the way, is
            // read again in order, where its report goes to the handlers.
            if (failed || err->pending_count() > pending) {
                delete object;
                while (err->pending_count() > pending)
                    err->pop();
                break;
            }
            made[blocks[k]] = object;
        }
        read += end - first;
        return ZQErrC_ok;
    }, 64, [this] { return m_db.read_cancelled(); });
}

int ZQDBDataFile::take_object_block(ZQSerialisationEntry& e, std::string& header, int& nextId, ZQObject* preread)
{
    ZQDatabase::Impl& d = *m_db.impl;
    const std::vector<int>* only = m_onlyIds;
    // The block's text goes once its object is built: the objects built
    // after it take the room, and a large file needs no more memory for
    // its texts and its objects both.
    std::string text;
    text.swap(e.value_text());
    ZQObject* created = preread;
    int s = ZQErrC_ok;
    if (!created) {
        try {
            s = zq_read_new_object_text(text, created, d.m_appFileVersion);
        } catch (...) {
            delete created;
            throw;
        }
    }
    std::unique_ptr<ZQObject> owned(created);
    if (error_is_failure(s))
        return error_add_context(ZQ_HERE);
    ZQDBObject* object = dynamic_cast<ZQDBObject*>(created);
    if (!object)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to a ZQDBObject.");
    const int id = object->id();
    const int ownId = m_db.ZQDBObject::id();
    if (only && id != ownId && !std::binary_search(only->begin(), only->end(), id))
        return ZQErrC_ok;
    if (id == ownId) {
        // Every later block is read with the file's own version.
        if (ZQDatabase* db = dynamic_cast<ZQDatabase*>(object))
            d.m_appFileVersion = db->impl->m_appFileVersion;
        header.swap(text);
    } else {
        ZQDBObject* existing = d.m_object.lookup(id);
        std::unique_ptr<ZQDBObject> entered;
        // A block is read over the object of its id, unless that is of
        // another class: the id went to another object since.
        if (!existing || typeid(*existing) != typeid(*object)) {
            owned.release();
            entered.reset(object);
            ZQ_CHECK(m_db.adopt_loaded(entered, d.m_appFileVersion));
        }
        if (!existing) {
            ZQ_CHECK(m_db.enter_object(entered.release()));
        } else if (entered && typeid(*existing) != typeid(*entered)) {
            ZQ_CHECK(take_place_of(*existing, entered));
        } else {
            m_db.forget_written_block(id);
            d.m_specsSettled = -1;
            ZQ_CHECK(zq_read_object_text(text, *existing, d.m_appFileVersion));
        }
    }
    if (id + 1 > nextId)
        nextId = id + 1;
    return ZQErrC_ok;
}

int ZQDBDataFile::take_place_of(ZQDBObject& existing, std::unique_ptr<ZQDBObject>& entered)
{
    ZQDatabase::Impl& d = *m_db.impl;
    // No container may keep the one it replaces: the relink fills them again.
    ZQ_CHECK(m_db.clear_containers());
    for (int i = 0; i < d.m_object.count(); ++i)
        if (ZQDBObject* o = d.m_object.get(i))
            ZQ_CHECK(o->clear_containers());
    std::unique_ptr<ZQDBObject> former(d.m_object.take_key(existing.id()));
    ZQDBObject* now = entered.get();
    ZQ_CHECK(m_db.enter_object(entered.release()));
    for (int i = 0; i < d.m_object.count(); ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (o && o->parent() == former.get())
            o->bind(now, o->database());
    }
    m_db.replacing_object(*former);
    return ZQErrC_ok;
}

int ZQDBDataFile::read_blocks(std::istream& in, ZQFlags<ZQReadFrom> from, std::string* headerOut)
{
    const bool sessionFile = from.has(ZQReadFrom::Session);
    const bool skipSaved = from.has(ZQReadFrom::SkipSaved);
    ZQDatabase::Impl& d = *m_db.impl;
    d.m_linkedByRead = false;
    // A deque never moves its blocks: a growing vector would copy every block text again.
    std::deque<ZQSerialisationEntry> entries;
    const int read = read_entries(in, sessionFile, entries);
    if (read != ZQErrC_ok)
        return read;
    ZQLoadProgress& progress = m_db.load_progress();
    const bool tells = !sessionFile && progress.running();
    if (tells)
        progress.at(ProgressSplit);

    int nextId = d.m_uniqueId;
    std::string header;
    bool skip = sessionFile && skipSaved && d.m_dbIndex.last_save() > 0;
    const ZQSerialisationEntry* lastTransaction = nullptr;
    int cutOff = -1;
    std::string cutOffOperation;
    for (const ZQSerialisationEntry& e : entries)
        if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == ZQDatabase::TransactionKey)
            lastTransaction = &e;
    // A complete file's objects are many and stand alone until they are
    // entered: once the database's own block (read first, and giving the
    // version the others are read with) is in, they are read on several
    // threads, then entered in order. Reads on other threads than the
    // program's own (a recalculation's copy) stay on one.
    const QCoreApplication* app = QCoreApplication::instance();
    bool preread =
        !sessionFile && !m_onlyIds && complete_writers() > 1 && (!app || QThread::currentThread() == app->thread());
    std::vector<ZQObject*> made;
    struct Unused {
        std::vector<ZQObject*>& made;
        ~Unused()
        {
            for (ZQObject* object : made)
                delete object;
        }
    } unused{made};
    const std::size_t CancelEvery = 256;
    std::size_t blocks = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ZQSerialisationEntry& e = entries[i];
        if (++blocks % CancelEvery == 0 && m_db.read_cancelled())
            return ZQErrC_okCancel;
        if (tells && blocks % 64 == 0)
            progress.within(made.empty() ? ProgressSplit : ProgressRead, ProgressEntered, i, entries.size());
        else if (blocks % 64 == 0)
            progress.pulse(); // A session's blocks tell no mark, but may give way.
        if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == ZQDatabase::VersionKey) {
            // Read wide, so that no number too large for an int passes for another one.
            const long long version = std::strtoll(e.value().c_str(), nullptr, 10);
            if (version != 0)
                return error_report_internal(ZQErrC_InvalidDatabaseVersion, ZQ_HERE,
                                             "Does not handle database version %s (max version handled is %d)",
                                             e.value().substr(0, 64).c_str(), 0);
            m_databaseFileVersion = 0;
            continue;
        }
        if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == ZQDatabase::TransactionKey) {
            ZQ_CHECK(pass_transaction(e, lastTransaction, sessionFile, skipSaved, skip, cutOff, cutOffOperation));
            continue;
        }
        if (e.type() != ZQSerialisationEntry::TaggedObject || e.tag().compare(0, 2, "O:") != 0 || skip)
            continue;
        if (preread && !header.empty()) {
            preread = false;
            made.assign(entries.size(), nullptr);
            preread_blocks(entries, i, made);
        }
        ZQObject* object = nullptr;
        if (i < made.size())
            std::swap(object, made[i]);
        ZQ_CHECK(take_object_block(e, header, nextId, object));
    }

    // Later commits take the ids after it, and it stays passed over.
    if (cutOff >= 0)
        ZQ_CHECK(d.m_dbIndex.discard_unrecorded(cutOff, cutOffOperation));
    if (headerOut)
        *headerOut = header;
    if (!header.empty())
        ZQ_CHECK(zq_read_object_text(header, m_db, d.m_appFileVersion));
    else if (!sessionFile)
        return error_report_internal(ZQErrC_NotADatabase, ZQ_HERE, "Could not locate database information in DB file.");
    if (nextId > d.m_uniqueId)
        d.m_uniqueId = nextId;
    // A part of the objects has no parents to link to: the taker links them.
    if (!m_onlyIds) {
        ZQ_CHECK(m_db.relink());
        d.m_linkedByRead = true;
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel

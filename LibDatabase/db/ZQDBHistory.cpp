#include "LibDatabase/db/ZQDBHistory.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"
#include "LibDatabase/db/ZQLoadProgress.h"

#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

namespace ZQTarvel {

namespace {
// More objects than this in the transaction, or more than an eighth of all
// objects, and the whole rebuild costs no more than the partial one.
constexpr std::size_t MaxPartialObjects = 4096;

// While a scratch database reads for a step, the step's progress runs (a
// load's already does) and the scratch's pulses are the step's: the
// database itself is left as it is meanwhile.
class ReadingScope
{
public:
    ReadingScope(ZQLoadProgress& progress, ZQDatabase& scratch)
        : m_running(progress), m_scratch(scratch.load_progress())
    {
        m_scratch.set_pulse([&progress] { progress.pulse(); });
        m_scratch.start();
    }
    ~ReadingScope()
    {
        m_scratch.finish(false);
        m_scratch.set_pulse({});
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    const ZQLoadProgress::Scope m_running;
    ZQLoadProgress& m_scratch;
};

[[nodiscard]] int read_whole_file(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open the file %s", path.c_str());
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open the file %s", path.c_str());
    text = all.str();
    return ZQErrC_ok;
}

// What undo rebuilds from after the base: the history this run took from
// its session file at each save (only while the base it goes on from is
// set), then the session file. any tells whether either was there.
[[nodiscard]] int read_rebuild_text(const std::string& dataFile, const std::string& baseFile,
                                    const std::string& session, bool mend, std::string& text, bool& any)
{
    text.clear();
    any = false;
    std::vector<std::string> parts;
    if (!baseFile.empty())
        parts.push_back(history_path(dataFile));
    parts.push_back(session);
    for (const std::string& path : parts) {
        bool there = false;
        ZQ_CHECK(file_probe(path, there));
        if (!there)
            continue;
        std::string part;
        std::vector<SessionAppend> appends;
        ZQ_CHECK(read_session_text(path, mend, part, appends));
        text += part;
        any = true;
    }
    return ZQErrC_ok;
}

// The database's own record without the time it was last changed: each
// commit that writes the record stamps it, and no object's value reads it.
std::string without_modify_time(const std::string& record)
{
    std::string kept;
    kept.reserve(record.size());
    int depth = 0;
    std::size_t pos = 0;
    while (pos < record.size()) {
        std::size_t eol = record.find('\n', pos);
        eol = eol == std::string::npos ? record.size() : eol + 1;
        const char first = record[pos];
        if (first == '{')
            ++depth;
        else if (first == '}')
            --depth;
        bool stamp = false;
        if (depth == 1 && first == '!') {
            const std::size_t bang = record.find('!', pos + 1);
            stamp =
                bang != std::string::npos && bang < eol && bang >= pos + 4 && record.compare(bang - 3, 3, "+MT") == 0;
        }
        if (!stamp)
            kept.append(record, pos, eol - pos);
        pos = eol;
    }
    return kept;
}
} // namespace

bool ZQDBHistory::can_undo() const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_isLoaded && !d.m_readOnly && !d.m_completeFile.empty() && m_db.report_changes(d.session.last_write()))
        return true;
    return d.m_dbIndex.has_done();
}

bool ZQDBHistory::can_redo() const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    // Committing what is pending discards every undone transaction.
    if (d.m_isLoaded && !d.m_readOnly && !d.m_completeFile.empty() && m_db.report_changes(d.session.last_write()))
        return false;
    return d.m_dbIndex.has_undone();
}

std::string ZQDBHistory::undo_label() const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_isLoaded && !d.m_readOnly && !d.m_completeFile.empty() && m_db.report_changes(d.session.last_write()))
        return ZQDatabase::PendingOperation;
    return d.m_dbIndex.undo_label();
}

std::string ZQDBHistory::redo_label() const
{
    return can_redo() ? m_db.impl->m_dbIndex.redo_label() : std::string();
}

const std::string& ZQDBHistory::base_name() const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    return d.m_baseFile.empty() ? d.m_completeFile : d.m_baseFile;
}

void ZQDBHistory::prepare_base()
{
    const ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_isLoaded && !d.m_readOnly && !d.m_completeFile.empty() && !d.m_unlikeFiles && d.m_dbIndex.has_done())
        m_baseBlocks.prepare(base_name());
}

bool ZQDBHistory::wait_base_ready()
{
    const ZQDatabase::Impl& d = *m_db.impl;
    return d.m_isLoaded && !d.m_completeFile.empty() && m_baseBlocks.wait_ready(base_name());
}

const std::vector<int>* ZQDBHistory::take_reread_ids()
{
    const std::vector<int>* reread = m_rereadIds;
    m_rereadIds = nullptr;
    return reread;
}

int ZQDBHistory::step(bool back)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    // Work not committed yet is the newest step: undo takes it back, and it ends what redo could bring back.
    ZQ_CHECK(m_db.write_session(ZQDatabase::PendingOperation));
    if (back ? !d.m_dbIndex.has_done() : !d.m_dbIndex.has_undone())
        return ZQErrC_ok;
    // Undo takes the newest done step, redo the oldest undone one.
    const int wanted = back ? ZQDBTransaction::Done : ZQDBTransaction::Undone;
    int changed = -1;
    if (back) {
        for (int i = d.m_dbIndex.count() - 1; i >= 0 && changed < 0; --i)
            if (d.m_dbIndex.state_at(i) == wanted)
                changed = i;
        ZQ_CHECK(d.m_dbIndex.undo_one());
    } else {
        for (int i = 0; i < d.m_dbIndex.count() && changed < 0; ++i)
            if (d.m_dbIndex.state_at(i) == wanted)
                changed = i;
        ZQ_CHECK(d.m_dbIndex.redo_one());
    }
    ZQ_CHECK(reload_or_restore(changed, wanted));
    m_db.ZQDBObject::mark_modified(ZQ_HERE, true);
    // The files hold what memory holds now: the mark is for the next save only.
    d.session.set_last_write(zq_change_counter(true));
    ZQ_CHECK(m_db.write_linked_databases(ZQLinkedWrite::Manual | ZQLinkedWrite::Anyway));
    return ZQErrC_ok;
}

int ZQDBHistory::reload_or_restore(int changed, int previousStatus)
{
    ZQDBIndex& journal = m_db.impl->m_dbIndex;
    auto restore = [&] {
        // The objects were left as they were: so is the journal.
        journal.transaction_at(changed)->set_status(previousStatus);
        (void)journal.append_transaction_record(
            *journal.transaction_at(changed)); // Already failing: the reload's failure is the one returned.
    };
    ZQ_TRY
    {
        if (error_is_failure(rebuild_after_step(changed))) {
            restore();
            return error_add_context(ZQ_HERE);
        }
    }
    catch (const ZQErrDetails& caught)
    {
        restore();
        (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
    return ZQErrC_ok;
}

int ZQDBHistory::rebuild_after_step(int changed)
{
    ZQDatabase::Impl& d = *m_db.impl;
    const std::int64_t written = d.session.last_write();
    const int transactions = d.m_dbIndex.count();
    ZQ_CHECK(m_db.write_session(ZQDatabase::PendingOperation));
    // A commit just now has objects of its own to be read again.
    if (d.session.last_write() == written && d.m_dbIndex.count() == transactions) {
        bool done = false;
        ZQ_CHECK(read_again_touched(changed, done));
        if (done)
            return ZQErrC_ok;
    }
    ZQ_CHECK(rebuild_from_journal());
    return ZQErrC_ok;
}

ZQDatabase* ZQDBHistory::new_scratch() const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    ZQDatabase* scratch = m_db.create(d.m_appType);
    scratch->impl->m_dbIndex = d.m_dbIndex;
    scratch->impl->m_dbIndex.set_file_name(std::string());
    // It reads as this database would: blocks before the database's own
    // record take the version in force, new ids count on from ours.
    scratch->impl->m_appFileVersion = d.m_appFileVersion;
    scratch->impl->m_uniqueId = d.m_uniqueId;
    return scratch;
}

bool ZQDBHistory::touched_ids(const std::string& sessionText, int changed, std::vector<int>& touched,
                              bool& ownTouched) const
{
    const ZQDatabase::Impl& d = *m_db.impl;
    bool readable = false;
    std::deque<ZQSerialisationEntry> entries;
    std::istringstream session(sessionText);
    const int s = read_file_entries(session, true, &entries);
    // Past this many the whole rebuild reads them: none is read to tell more.
    const std::size_t most = std::min(MaxPartialObjects, static_cast<std::size_t>(d.m_object.count()) / 8 + 8);
    std::unordered_set<int> seen;
    if (!error_is_failure(s) && s != ZQErrC_okDelete) {
        readable = true;
        bool inside = false;
        std::size_t read = 0;
        for (const ZQSerialisationEntry& e : entries) {
            if (++read % 64 == 0)
                m_db.load_progress().pulse();
            if (e.type() == ZQSerialisationEntry::TaggedValue && e.tag() == ZQDatabase::TransactionKey) {
                inside = transaction_number(e.value()) == changed;
                continue;
            }
            if (!inside || e.type() != ZQSerialisationEntry::TaggedObject || e.tag().compare(0, 2, "O:") != 0)
                continue;
            ZQObject* created = nullptr;
            const int r = zq_read_new_object_text(e.value(), created, d.m_appFileVersion);
            std::unique_ptr<ZQObject> owned(created);
            const ZQDBObject* object = dynamic_cast<const ZQDBObject*>(created);
            if (error_is_failure(r) || !object) {
                readable = false;
                break;
            }
            if (object->id() != m_db.ZQDBObject::id()) {
                touched.push_back(object->id());
                seen.insert(object->id());
                if (seen.size() > most) {
                    readable = false;
                    break;
                }
            } else {
                ownTouched = true;
            }
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.size() > most)
        readable = false;
    return readable;
}

bool ZQDBHistory::read_touched(ZQDatabase& scratch, const std::string& baseName, const std::string& sessionText,
                               const std::vector<int>& touched, std::string* headers, int* versions)
{
    // The blocks of the touched objects alone where their places are known;
    // otherwise the whole file, most of it passed over.
    std::string blocks;
    std::vector<int> held;
    std::unique_ptr<std::istream> base;
    const bool placed = m_baseBlocks.text_for(baseName, m_db.ZQDBObject::id(), touched, blocks, held);
    if (placed) {
        base.reset(new std::istringstream(blocks));
    } else {
        base.reset(new std::ifstream(baseName, std::ios::binary));
        if (!static_cast<std::ifstream*>(base.get())->is_open())
            return false;
    }
    scratch.impl->file.set_only_ids(&touched);
    bool readable =
        !error_is_failure(scratch.read_file_blocks(*base, ZQFlags<ZQReadFrom>(), &headers[0])) && !base->bad();
    if (readable && placed) {
        // Each block read is of the object its place was taken for.
        std::vector<int> read;
        for (int i = 0; i < scratch.impl->m_object.count(); ++i)
            if (const ZQDBObject* o = scratch.impl->m_object.get(i))
                read.push_back(o->id());
        std::sort(read.begin(), read.end());
        readable = read == held;
        if (!readable)
            m_baseBlocks.forget();
    }
    versions[0] = scratch.impl->m_appFileVersion;
    if (readable) {
        std::istringstream session(sessionText);
        const int s = scratch.read_file_blocks(session, ZQReadFrom::Session, &headers[1]);
        readable = !error_is_failure(s) && s != ZQErrC_okDelete;
        versions[1] = scratch.impl->m_appFileVersion;
    }
    return readable;
}

int ZQDBHistory::read_again_touched(int changed, bool& done)
{
    ZQDatabase::Impl& d = *m_db.impl;
    done = false;
    if (changed < 0 || d.m_unlikeFiles || d.m_completeFile.empty() ||
        d.m_object.keys().size() != static_cast<std::size_t>(d.m_object.count()))
        return ZQErrC_ok;
    const std::string& baseName = d.m_baseFile.empty() ? d.m_completeFile : d.m_baseFile;
    std::string sessionText;
    // What the attempt reports goes again: the whole rebuild tells it.
    ZQError& errors = *ZQError::instance();
    const int pendingBefore = errors.pending_count();
    const auto drop_reports = [&] {
        while (errors.pending_count() > pendingBefore)
            errors.pop();
    };
    std::unique_ptr<ZQDatabase> scratch(new_scratch());
    std::vector<int> touched;
    bool ownTouched = false;
    std::string headers[2];
    int versions[2] = {0, 0};
    bool readable = false;
    {
        // Only the scratch changes while the session is read and the
        // touched objects are told and read: a window that asked for the
        // step may let its events run.
        const ReadingScope reading(d.progress, *scratch);
        bool anySession = false;
        if (error_is_failure(read_rebuild_text(d.m_completeFile, d.m_baseFile, d.m_partialFile, !d.m_readOnly,
                                               sessionText, anySession)) ||
            !anySession) {
            drop_reports();
            return ZQErrC_ok;
        }
        d.progress.pulse();
        try {
            readable = touched_ids(sessionText, changed, touched, ownTouched) &&
                       read_touched(*scratch, baseName, sessionText, touched, headers, versions);
        } catch (const ZQErrDetails&) {
            readable = false;
        }
    }
    // A spec that comes, goes or changes bears on the objects that use it:
    // one left alone would keep a spec id the step may take away.
    std::set<int> specs;
    for (std::size_t i = 0; readable && i < touched.size(); ++i)
        if (m_db.find_spec(touched[i]) || scratch->find_spec(touched[i]))
            specs.insert(touched[i]);
    if (!specs.empty() && !ownTouched && specs.count(m_db.ZQDBObject::spec_id()))
        readable = false;
    for (int i = 0; readable && !specs.empty() && i < d.m_object.count(); ++i)
        if (const ZQDBObject* o = d.m_object.get(i))
            readable = !specs.count(o->spec_id()) || std::binary_search(touched.begin(), touched.end(), o->id());
    if (!readable) {
        // The whole rebuild reads the same files and reports what it finds.
        drop_reports();
        return ZQErrC_ok;
    }

    // Whether the specs may go over these alone, asked of them as they were.
    const bool within = m_db.values_stay_within(touched);
    // The database's own record as it stands: one read back the same changes no value.
    std::string ownBefore;
    if (ownTouched) {
        std::ostringstream own;
        ZQ_CHECK(zq_write_tagged_object("O:", m_db, own, d.m_appFileVersion));
        ownBefore = without_modify_time(own.str());
    }
    const int uniqueId = d.m_uniqueId;
    std::map<int, std::int64_t> stamps;
    std::vector<int> reread = touched;
    std::vector<std::unique_ptr<ZQDBObject>> gone;
    // The objects entered here are those the files give; the rest keep their specs.
    const std::int64_t settled = d.m_specsSettled;
    ZQ_CHECK(place_read_objects(*scratch, touched, reread, stamps, gone));
    done = true;
    d.m_specsSettled = settled;
    std::sort(reread.begin(), reread.end());
    reread.erase(std::unique(reread.begin(), reread.end()), reread.end());
    struct Forget {
        ZQDBHistory& history;
        ~Forget()
        {
            history.m_rereadIds = nullptr;
            history.m_ownBefore = nullptr;
            history.m_placed.clear();
        }
    } forget{*this};
    m_rereadIds = within ? &reread : nullptr;
    m_ownBefore = ownTouched ? &ownBefore : nullptr;
    ZQ_CHECK(finish_rebuild(*scratch, headers, versions, 2, stamps, uniqueId, &touched));
    // As after the whole rebuild, the objects replaced stay until after the step.
    m_replaced = std::move(gone);
    return ZQErrC_ok;
}

int ZQDBHistory::place_read_objects(ZQDatabase& scratch, const std::vector<int>& touched, std::vector<int>& reread,
                                    std::map<int, std::int64_t>& stamps, std::vector<std::unique_ptr<ZQDBObject>>& gone)
{
    ZQDatabase::Impl& d = *m_db.impl;
    // Into the places of the objects they stand for; new ones after the
    // rest, in the order the files give them.
    ZQ_CHECK(scratch.clear_containers());
    std::vector<ZQDBObject*> read = scratch.impl->m_object.take_all();
    std::map<int, ZQDBObject*> byId;
    for (ZQDBObject* o : read)
        byId[o->id()] = o;
    m_placed.clear();
    if (in_place(scratch, read, byId, touched, reread, stamps, gone))
        return ZQErrC_ok;
    // Entering every object again forgets its block: those of the objects
    // left alone wait aside, the touched ones' go at the rebuild's end. A
    // failure may delete objects left alone: then none is kept.
    d.file.set_blocks_aside();
    struct Aside {
        ZQDBDataFile& file;
        bool entered = false;
        ~Aside()
        {
            if (entered)
                file.put_blocks_back();
            else
                file.drop_blocks_aside();
        }
    } aside{d.file};
    ZQ_CHECK(m_db.clear_containers());
    std::vector<ZQDBObject*> objects = d.m_object.take_all();
    m_db.restart_stamp_list(INT64_MAX);
    d.m_isLoaded = false;
    std::vector<ZQDBObject*> placed;
    placed.reserve(objects.size() + read.size());
    // What the specs go over again: the objects read, their parents before and after.
    for (ZQDBObject* o : read)
        reread.push_back(o->parent_id());
    for (ZQDBObject* o : objects) {
        if (!std::binary_search(touched.begin(), touched.end(), o->id())) {
            placed.push_back(o);
            continue;
        }
        stamps[o->id()] = o->last_update();
        reread.push_back(o->parent_id());
        m_db.replacing_object(*o);
        gone.emplace_back(o);
        auto found = byId.find(o->id());
        if (found != byId.end()) {
            placed.push_back(found->second);
            byId.erase(found);
        }
    }
    for (ZQDBObject* o : read)
        if (byId.count(o->id()) && byId[o->id()] == o)
            placed.push_back(o);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        ZQDBObject* o = placed[i];
        const int s = m_db.enter_object(o);
        if (error_is_failure(s)) {
            for (std::size_t k = i + 1; k < placed.size(); ++k)
                delete placed[k];
            return error_add_context(ZQ_HERE);
        }
        if (o->database() == &scratch) {
            ZQDBObject* parent = o->parent() == &scratch ? &m_db : o->parent();
            if (parent)
                o->bind(parent, &m_db);
        }
    }
    aside.entered = true;
    // Deleted objects stay out of the relink: those whose parent was read
    // again follow it.
    if (!gone.empty()) {
        std::set<const ZQDBObject*> replaced;
        for (const auto& o : gone)
            replaced.insert(o.get());
        for (ZQDBObject* o : placed)
            if (o->parent() && replaced.count(o->parent())) {
                ZQDBObject* parent = m_db.find_object(o->parent_id());
                o->bind(parent ? parent : &m_db, &m_db);
            }
    }
    return ZQErrC_ok;
}

bool ZQDBHistory::in_place(const ZQDatabase& scratch, const std::vector<ZQDBObject*>& read,
                           const std::map<int, ZQDBObject*>& byId, const std::vector<int>& touched,
                           std::vector<int>& reread, std::map<int, std::int64_t>& stamps,
                           std::vector<std::unique_ptr<ZQDBObject>>& gone)
{
    ZQDatabase::Impl& d = *m_db.impl;
    // Only where every touched object is in memory and read again, in links
    // left whole: then each takes the place of its old self in the list, and
    // the relink goes over the parents alone.
    if (read.size() != touched.size() || !m_db.links_whole())
        return false;
    // The touched objects by their ids, then their places by address alone:
    // the walk reads no object.
    std::unordered_set<const ZQDBObject*> old;
    old.reserve(touched.size());
    for (int id : touched)
        if (const ZQDBObject* o = d.m_object.lookup(id))
            old.insert(o);
    if (old.size() != touched.size())
        return false;
    std::vector<int> positions;
    positions.reserve(touched.size());
    for (int i = 0; i < d.m_object.count(); ++i)
        if (old.count(d.m_object.get(i)))
            positions.push_back(i);
    if (positions.size() != touched.size())
        return false;
    for (int at : positions)
        if (!byId.count(d.m_object.get(at)->id()))
            return false;
    // The kept list stays: every object keeps its place and its stamp (the
    // placed ones take their old selves' back), so it still tells what was
    // stamped; the placed objects changed unstamped, as the hook told.
    m_db.restart_stamp_list(INT64_MAX, true);
    d.m_isLoaded = false;
    for (int at : positions) {
        const int id = d.m_object.get(at)->id();
        ZQDBObject* now = byId.at(id);
        ZQDBObject* old = d.m_object.exchange_keyed(at, now, id);
        // The list stands at its revision with another object in it.
        d.stamps.forget_top();
        stamps[id] = old->last_update();
        reread.push_back(old->parent_id());
        reread.push_back(now->parent_id());
        m_db.replacing_object(*old);
        gone.emplace_back(old);
        m_placed.emplace_back(old, now);
        // As entering it would: what was written under the id is the old one's.
        m_db.forget_written_block(id);
        if (d.stamps.lists_stamp_of(*now))
            m_db.note_stamp(*now);
        if (now->database() != &m_db)
            d.stamps.note_unbound(id);
        if (now->database() == &scratch) {
            ZQDBObject* parent = now->parent() == &scratch ? &m_db : now->parent();
            if (parent)
                now->bind(parent, &m_db);
        }
    }
    // Deleted objects stay out of the relink: those whose parent was read
    // again follow it.
    std::set<const ZQDBObject*> replaced;
    for (const auto& o : gone)
        replaced.insert(o.get());
    for (int i = 0; i < d.m_object.count(); ++i) {
        ZQDBObject* o = d.m_object.get(i);
        if (o && o->parent() && replaced.count(o->parent())) {
            ZQDBObject* parent = m_db.find_object(o->parent_id());
            o->bind(parent ? parent : &m_db, &m_db);
        }
    }
    return true;
}

int ZQDBHistory::rebuild_from_journal()
{
    ZQDatabase::Impl& d = *m_db.impl;
    m_placed.clear();
    // Those of the rebuild before are long let go of.
    m_replaced.clear();
    // The rebuild runs as a load does: a window that set the progress's
    // pulse lets its events run between the parts and shows nothing of the
    // database until it ends. Inside a load it is part of that load.
    ZQLoadProgress& progress = d.progress;
    const ZQLoadProgress::Scope running(progress);

    // Everything is read and tried on a scratch database first, so that a
    // missing or damaged file leaves the objects in memory as they are. The
    // objects it read are then taken over: each file is read once.
    const std::string& baseName = d.m_baseFile.empty() ? d.m_completeFile : d.m_baseFile;
    std::string baseText;
    ZQ_CHECK(read_whole_file(baseName, baseText));
    progress.pulse();
    std::string sessionText;
    bool haveSession = false;
    if (!d.m_completeFile.empty())
        ZQ_CHECK(read_rebuild_text(d.m_completeFile, d.m_baseFile, d.m_partialFile, !d.m_readOnly, sessionText,
                                   haveSession));
    progress.pulse();
    std::unique_ptr<ZQDatabase> scratch(new_scratch());
    std::string headers[2];
    int versions[2] = {0, 0};
    {
        // Nothing of this database changes while the scratch reads.
        const ReadingScope reading(progress, *scratch);
        int tried = ZQErrC_ok;
        try {
            std::istringstream base(baseText);
            tried = scratch->read_file_blocks(base, ZQFlags<ZQReadFrom>(), &headers[0]);
        } catch (const ZQErrDetails& caught) {
            (void)error_set_user_message("%s contains invalid data.",
                                         baseName.c_str()); // It sets the words of the pending report.
            (void)error_add_context(ZQ_HERE);               // The context goes with the report rethrown.
            error_rethrow(caught);
        }
        if (error_is_failure(tried)) {
            (void)error_set_user_message("%s contains invalid data.",
                                         baseName.c_str()); // It sets the words of the pending report.
            return error_add_context(ZQ_HERE);
        }
        versions[0] = scratch->impl->m_appFileVersion;
        if (haveSession) {
            std::istringstream session(sessionText);
            ZQ_CHECK(scratch->read_file_blocks(session, ZQReadFrom::Session, &headers[1]));
            versions[1] = scratch->impl->m_appFileVersion;
        }
    }

    std::map<int, std::int64_t> stamps;
    for (int i = 0; i < d.m_object.count(); ++i)
        if (ZQDBObject* o = d.m_object.get(i))
            stamps[o->id()] = o->last_update();
    const int uniqueId = d.m_uniqueId;
    progress.pulse();
    for (int i = 0; i < d.m_object.count(); ++i)
        if (ZQDBObject* o = d.m_object.get(i))
            m_db.replacing_object(*o);
    // Every object still stands where it stood.
    progress.pulse();
    ZQ_CHECK(m_db.clear_containers());
    progress.pulse();
    // The objects replaced stay whole until the window let go of them:
    // whatever still held one meanwhile reads the object as it was.
    std::vector<std::unique_ptr<ZQDBObject>> replaced;
    {
        std::vector<ZQDBObject*> taken = d.m_object.take_all();
        replaced.reserve(taken.size());
        for (ZQDBObject* o : taken)
            replaced.emplace_back(o);
    }
    d.m_unlikeFiles = false;
    m_db.restart_stamp_list(INT64_MAX);
    d.m_isLoaded = false;
    progress.pulse();
    ZQ_CHECK(m_db.take_objects_of(*scratch));
    progress.pulse();
    ZQ_CHECK(finish_rebuild(*scratch, headers, versions, haveSession ? 2 : 1, stamps, uniqueId, nullptr));
    m_replaced = std::move(replaced);
    return ZQErrC_ok;
}

bool ZQDBHistory::drop_replaced(std::size_t most)
{
    const std::size_t keep = m_replaced.size() > most ? m_replaced.size() - most : 0;
    m_replaced.resize(keep);
    if (keep == 0)
        m_replaced.shrink_to_fit();
    return keep > 0;
}

int ZQDBHistory::finish_rebuild(const ZQDatabase& scratch, const std::string* headers, const int* versions, int files,
                                const std::map<int, std::int64_t>& stamps, int uniqueId,
                                const std::vector<int>* touched)
{
    ZQDatabase& db = m_db;
    ZQDatabase::Impl& d = *m_db.impl;
    // Every object read again took its old self's place alone.
    const bool inPlace = !m_placed.empty();
    d.file.set_format_version(scratch.impl->file.format_version());
    for (int i = 0; i < files; ++i) {
        d.m_appFileVersion = versions[i];
        if (!headers[i].empty())
            ZQ_CHECK(zq_read_object_text(headers[i], db, d.m_appFileVersion));
    }
    if (m_rereadIds && m_ownBefore) {
        std::ostringstream own;
        ZQ_CHECK(zq_write_tagged_object("O:", db, own, d.m_appFileVersion));
        if (without_modify_time(own.str()) != *m_ownBefore)
            m_rereadIds = nullptr;
    }
    if (scratch.impl->m_uniqueId > d.m_uniqueId)
        d.m_uniqueId = scratch.impl->m_uniqueId;
    d.m_isLoaded = true;
    // Without the reread ids the after-load stage relinks every object.
    const bool wholeRelink = m_placed.empty() || !m_rereadIds;
    ZQ_CHECK(wholeRelink ? db.relink() : db.relink_parents({}, m_placed));
    m_placed.clear();
    if (touched)
        db.supply_left_alone();
    // Stamps are set back below: a stamp no longer tells a change of the
    // objects read again. The others are the objects they were, at their
    // stamps: their blocks serve the next text.
    if (touched) {
        for (int id : *touched)
            db.forget_written_block(id);
    } else {
        db.forget_written_blocks();
    }
    db.ZQDBObject::mark_modified(ZQ_HERE, true);
    // A partial rebuild's ids are unique: the stamps find their objects.
    if (touched) {
        for (const auto& stamp : stamps)
            if (ZQDBObject* o = d.m_object.lookup(stamp.first))
                o->set_last_update(stamp.second);
    } else {
        for (int i = 0; i < d.m_object.count(); ++i) {
            ZQDBObject* o = d.m_object.get(i);
            if (!o)
                continue;
            auto found = stamps.find(o->id());
            if (found != stamps.end())
                o->set_last_update(found->second);
        }
    }
    d.stamps.forget_top();
    // The stamps were set back: the list of stamped objects starts again
    // (the kept one goes on after a step in place).
    db.restart_stamp_list(zq_change_counter(false), inPlace);
    // Ids handed out before stay used, also by objects that the rebuild left out.
    if (uniqueId > d.m_uniqueId)
        d.m_uniqueId = uniqueId;
    // Everything in memory came from the files: nothing is left to commit
    // but what the after-load stage changes.
    d.session.set_last_write(zq_change_counter(true));
    // Linked just now: the after-load stage need not link them again.
    struct Handed {
        bool& linked;
        ~Handed() { linked = false; }
    } handed{d.m_loadLinked};
    d.m_loadLinked = wholeRelink;
    ZQ_CHECK(db.after_load(true));
    return ZQErrC_ok;
}

} // namespace ZQTarvel

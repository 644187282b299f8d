// ZQDatabase: the data file: its companion files, reading and writing its text, leftovers, close and relink.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"
#include "LibDatabase/db/ZQDBCompleteText.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDate/date/ZQDateText.h"
#include "LibCore/fileutils/ZQCrcReadBuf.h"
#include "LibCore/fileutils/ZQCrcWriteBuf.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQObjectIndexEntry.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQStringOStream.h"
#include "LibObject/object/ZQSrlValue.h"

#include <QThread>

#ifdef __linux__
#include <sched.h>
#endif

#include <deque>
#include <functional>
#include <unordered_map>
#include <algorithm>
#include <set>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace ZQTarvel {

// The data file.

const std::string& ZQDatabase::session_file() const { return impl->m_partialFile; }
const std::string& ZQDatabase::index_file() const { return impl->m_indexFile; }

void ZQDatabase::set_file_name(const std::string& path)
{
    Impl& d = *impl;
    if (path.empty()) {
        d.m_completeFile.clear();
        d.m_partialFile.clear();
        d.m_scratchStem.clear();
        return;
    }
    d.m_completeFile = path;
    d.m_scratchStem = zq_scratch_stem(path);
    d.m_partialFile = d.m_scratchStem + ".bpu";
    d.m_indexFile = zq_working_stem(path) + IndexExtension;
    d.m_dbIndex.set_file_name(d.m_indexFile);
}

int ZQDatabase::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    Impl& d = *impl;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "UnID", ZQSrlValue<int>(d.m_uniqueId)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "AppType", d.m_appType, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Comment", d.m_comment, false));
    // Found under any prefix, so that the version is known before the prefix is.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "AFV", ZQSrlValue<int>(d.m_appFileVersion, 0), true));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "FC", ZQSrlValue<int>(d.m_featureCount, 0), true));
    if (in)
        ZQ_CHECK(
            zq_srl_value(*this, in, nullptr, prefix, "BackupCount", ZQSrlValue<int>(d.saver.backup_count_field())));
    ZQ_CHECK(d.linked.serialise(in, out, prefix, flags));
    // Written twice: the second read takes the second entry.
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "AppType", d.m_appType, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "AppRelease", d.m_appRelease, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "NoteURL", d.m_noteURL, false));
    ZQ_CHECK(ZQDBObject::serialise(in, out, prefix, flags));
    if (in && d.m_appFileVersion > file_version()) {
        const std::string name = ZQApplication::has_instance() ? ZQApplication::instance()->application() : "";
        return error_report_internal(ZQErrC_NewerAppVersion, ZQ_HERE,
                                     "This file was written by a newer version of %s - Cannot load.", name.c_str());
    }
    return ZQErrC_ok;
}

int ZQDatabase::complete_writers()
{
    return ZQDBDataFile::complete_writers();
}

int ZQDatabase::write_complete(std::string& text, int writers)
{
    return impl->file.write_complete(text, writers);
}

int ZQDatabase::write_complete_blocks(ZQDBCompleteText& out, int writers)
{
    return impl->file.write_complete_blocks(out, writers);
}

int ZQDatabase::write_blocks_ahead(int most, bool& more, double ms)
{
    ZQ_CHECK(impl->file.write_blocks_ahead(most, more, ms));
    return ZQErrC_ok;
}

int ZQDatabase::write_file(std::ostream& out, std::int64_t since, bool sessionStart, const std::string& operation)
{
    return impl->file.write_file(out, since, sessionStart, operation);
}

int ZQDatabase::read_file_blocks(std::istream& in, ZQFlags<ZQReadFrom> from, std::string* headerOut)
{
    return impl->file.read_blocks(in, from, headerOut);
}

void ZQDatabase::forget_written_block(int id)
{
    impl->file.forget_block(id);
}

void ZQDatabase::note_unstamped(const ZQDBObject& object)
{
    // Changed all the same.
    impl->note_values(object.id());
    forget_written_block(object.id());
}

void ZQDatabase::forget_written_blocks()
{
    impl->file.forget_blocks();
}

int ZQDatabase::read_file(std::istream& in, ZQFlags<ZQReadFrom> from)
{
    return read_file_blocks(in, from, nullptr);
}

bool ZQDatabase::session_exists(const std::string& fileName) const
{
    if (fileName.empty())
        return !impl->m_partialFile.empty() && file_exists(impl->m_partialFile);
    return file_exists(zq_session_path(fileName));
}

int ZQDatabase::check_leftovers(ZQFlags<ZQLeftovers> leftovers)
{
    const bool keepSession = leftovers.has(ZQLeftovers::KeepSession);
    const bool clean = leftovers.has(ZQLeftovers::Clean);
    Impl& d = *impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    const std::string newFile = d.m_completeFile + ".new";
    const std::string oldFile = d.m_completeFile + ".old";
    // Every name is looked at before anything goes: one that could not be
    // looked at fails the check, and every file stays as it is.
    auto there = [](const std::string& name, bool& exists) {
        exists = false;
        return name.empty() ? ZQErrC_ok : file_probe(name, exists);
    };
    if (clean) {
        bool complete = false, hasNew = false, hasOld = false, session = false, base = false, index = false;
        ZQ_CHECK(there(d.m_completeFile, complete));
        // Without a data file that reads whole these two may be the only
        // good copy of the data: they stay.
        if (complete) {
            ZQ_CHECK(there(newFile, hasNew));
            ZQ_CHECK(there(oldFile, hasOld));
            if ((hasNew || hasOld) && !reads_whole_as_data_file(d.m_completeFile))
                hasNew = hasOld = false;
        }
        if (!keepSession)
            ZQ_CHECK(there(d.m_partialFile, session));
        ZQ_CHECK(there(d.m_baseFile, base));
        bool history = false;
        ZQ_CHECK(there(history_path(d.m_completeFile), history));
        // A kept session needs its journal to be replayed. The journal keeps
        // its file name: the next commit starts the new one.
        if (!keepSession)
            ZQ_CHECK(there(d.m_indexFile, index));
        if (hasNew)
            ZQ_CHECK(file_delete(newFile, false));
        if (hasOld)
            ZQ_CHECK(file_delete(oldFile, false));
        if (session)
            ZQ_CHECK(file_delete(d.m_partialFile, false));
        if (base)
            ZQ_CHECK(file_delete(d.m_baseFile, false));
        if (history)
            ZQ_CHECK(file_delete(history_path(d.m_completeFile), false));
        d.m_baseFile.clear();
        if (index)
            ZQ_CHECK(file_delete(d.m_indexFile, false));
        if (!keepSession)
            d.m_dbIndex.clear();
        return ZQErrC_ok;
    }
    std::vector<std::string> found{newFile, oldFile};
    if (!keepSession) {
        found.push_back(d.m_partialFile);
        found.push_back(d.m_indexFile);
    }
    for (const std::string& f : found) {
        bool exists = false;
        ZQ_CHECK(there(f, exists));
        if (exists)
            return error_report_internal(ZQErrC_Intermediate, ZQ_HERE, "File %s exists with main database.", f.c_str());
    }
    return ZQErrC_ok;
}

int ZQDatabase::remove_stray_temporaries()
{
    Impl& d = *impl;
    if (d.m_readOnly || d.session.journal_off() || d.m_completeFile.empty())
        return ZQErrC_ok;
    const std::string& path = d.m_completeFile;
    int removed = 0;
    int status = ZQErrC_ok;
    for (const std::string& name : {path, path + ".new", zq_working_stem(path) + BaseExtension, d.m_scratchStem + ".lkg",
                                    d.m_scratchStem + ".bkt", d.m_scratchStem + ".bk0"}) {
        const int s = file_remove_temporaries(name, removed);
        if (error_is_failure(s))
            status = s;
    }
    if (removed > 0)
        (void)ZQLog::instance()->write(CloudLog, "Removed " + std::to_string(removed) +
                                                     " leftover temporary files of " +
                                                     path); // A log line is a help, not part of the operation.
    return status;
}

int ZQDatabase::close()
{
    ZQ_CHECK(close_keeping_lock());
    impl->m_lock.reset();
    return ZQErrC_ok;
}

int ZQDatabase::close_session(ZQFlags<ZQLeftovers> leftovers)
{
    const bool keepSession = leftovers.has(ZQLeftovers::KeepSession);
    const bool clean = leftovers.has(ZQLeftovers::Clean);
    Impl& d = *impl;
    if (!d.m_isLoaded || d.m_readOnly || d.m_completeFile.empty())
        return ZQErrC_ok;
    if (!keepSession && has_unsaved_changes())
        return error_report_serious(ZQErrC_InvalidState, ZQ_HERE,
                                    "%s has unsaved changes: its session file is kept.", d.m_completeFile.c_str());
    ZQ_CHECK(
        check_leftovers(zq_flag_if(keepSession, ZQLeftovers::KeepSession) | zq_flag_if(clean, ZQLeftovers::Clean)));
    // The next commit starts a new session file with its header.
    if (!keepSession)
        d.session.set_first_write(true);
    return ZQErrC_ok;
}

int ZQDatabase::close_keeping_lock()
{
    Impl& d = *impl;
    // The working files are this program's to delete only while it holds the
    // file: an open that was refused must not clean up after the writer.
    if (!d.m_readOnly && (d.m_completeFile.empty() || (d.m_lock && d.m_lock->is_locked())))
        ZQ_CHECK(check_leftovers(ZQLeftovers::Clean));
    // The containers only index objects that the list is about to delete.
    ZQ_CHECK(clear_containers());
    d.m_object.clear();
    d.file.forget_blocks();
    d.m_unlikeFiles = false;
    restart_stamp_list(INT64_MAX);
    d.m_isLoaded = false;
    d.m_isResolved = false;
    d.m_completeFile.clear();
    d.m_partialFile.clear();
    d.m_scratchStem.clear();
    d.file.set_file_state(std::string());
    d.m_baseFile.clear();
    d.m_indexFile.clear();
    d.m_dbIndex.reset(true);
    // The next file's first commit starts its session file with the header.
    d.session.set_first_write(true);
    return ZQErrC_ok;
}

int ZQDatabase::relink()
{
    Impl& d = *impl;
    ZQ_CHECK(clear_containers());
    // A load's window gives way now and then.
    for (int i = 0; i < d.m_object.count(); ++i) {
        if (i % 1024 == 1023)
            d.progress.pulse();
        if (ZQDBObject* o = d.m_object.get(i))
            ZQ_CHECK(o->clear_containers());
    }
    ZQDBObject& own = *this;
    for (int i = 0; i < d.m_object.count(); ++i) {
        if (i % 256 == 255)
            d.progress.pulse();
        ZQDBObject* o = d.m_object.get(i);
        if (!o || o->parent_id() < 0 || o->state() == 'D')
            continue;
        ZQDBObject* parent = find_object(o->parent_id());
        if (!parent) {
            // An orphan: kept as deleted under the database, gone from the file a week later.
            o->attach(this, std::string(), std::string(), this);
            o->set_state('D');
            o->mark_modified(ZQ_HERE, true);
            continue;
        }
        const std::string tag = o->container_tag();
        if (ZQDBContainerBase* c = parent->container(tag))
            ZQ_CHECK(c->add(o));
        if (ZQDBContainerBase* c = own.container(DBPrefix + tag))
            ZQ_CHECK(c->add(o));
        if (ZQDBContainerBase* c = parent->container(std::string()))
            ZQ_CHECK(c->add(o));
        o->bind(parent, this);
    }
    d.note_linked(this);
    return after_link();
}

bool ZQDatabase::links_whole() const
{
    return impl->m_movesPending == 0;
}

void ZQDatabase::set_full_relinks(bool on)
{
    impl->m_fullRelinks = on;
}

int ZQDatabase::relink_parents(std::vector<int> parents,
                               const std::vector<std::pair<const ZQDBObject*, ZQDBObject*>>& placed)
{
    Impl& d = *impl;
    // Past this many objects in new places, finding each in the database's
    // own lists costs what the whole relink does.
    constexpr std::size_t MaxPlaced = 256;
    if (d.m_fullRelinks || placed.size() > MaxPlaced ||
        d.m_object.keys().size() != static_cast<std::size_t>(d.m_object.count()))
        return relink();
    ZQDBObject& own = *this;
    // An object in the place of another of a kind the database lists apart
    // would take that one's place there too: the whole relink does that.
    for (const auto& p : placed) {
        const ZQDBObject* old = p.first;
        ZQDBObject* now = p.second;
        if (old->container_tag() != now->container_tag() || own.container(DBPrefix + now->container_tag()))
            return relink();
        parents.push_back(now->id());
        parents.push_back(old->parent_id());
        parents.push_back(now->parent_id());
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    const auto affected = [&](int id) { return std::binary_search(parents.begin(), parents.end(), id); };
    // The children's containers of each parent again, in list order; the
    // database's own are those of its children's tags (a walk of every
    // object, only when the database is one of the parents).
    std::set<std::string> ownTags{std::string()};
    if (affected(own.id())) {
        for (int i = 0; i < d.m_object.count(); ++i)
            if (const ZQDBObject* o = d.m_object.get(i))
                if (o->parent_id() == own.id())
                    ownTags.insert(o->container_tag());
        for (const auto& p : placed)
            ownTags.insert(p.first->container_tag());
    }
    for (int id : parents) {
        ZQDBObject* parent = find_object(id);
        if (!parent)
            continue;
        if (parent != this) {
            ZQ_CHECK(parent->clear_containers());
            continue;
        }
        for (const std::string& tag : ownTags)
            if (ZQDBContainerBase* c = own.container(tag))
                ZQ_CHECK(c->clear());
    }
    const int count = d.m_object.count();
    for (int i = 0; i < count; ++i) {
        d.prefetch_data_ahead(i, count);
        ZQDBObject* o = d.m_object.get(i);
        if (!o || o->parent_id() < 0 || o->state() == 'D' || !affected(o->parent_id()))
            continue;
        ZQDBObject* parent = find_object(o->parent_id());
        // An orphan is the whole relink's to tell.
        if (!parent)
            return relink();
        const std::string tag = o->container_tag();
        if (ZQDBContainerBase* c = parent->container(tag))
            ZQ_CHECK(c->add(o));
        if (ZQDBContainerBase* c = parent->container(std::string()))
            ZQ_CHECK(c->add(o));
        // Noting every child of each parent would pass the most noted and
        // forget every value: only those bound anew are noted.
        d.m_bindingInPlace = o->parent() == parent && o->database() == this;
        o->bind(parent, this);
        d.m_bindingInPlace = false;
    }
    d.note_linked(this);
    return after_link();
}

} // namespace ZQTarvel

#include "LibDatabase/db/ZQDBSession.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QDir>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace ZQTarvel {

namespace {
// Earlier session files larger than this are not looked into.
constexpr std::int64_t MaxEarlierSession = 256LL * 1024 * 1024;

} // namespace

namespace {
// A session file's replayable text and what it continues from; false when
// it cannot be read (a link, too large, not there): it is not judged.
bool read_session_origin(const std::string& path, std::string& kept, std::vector<SessionAppend>& appends,
                         SessionOrigin& origin)
{
    std::string raw;
    if (file_read_regular(path, raw, MaxEarlierSession, true) != ZQErrC_ok)
        return false;
    kept = closed_session_text(raw, appends);
    origin = session_origin(kept);
    return true;
}

bool holds_state(const SessionOrigin& origin, const std::string& state)
{
    return std::find(origin.states.begin(), origin.states.end(), state) != origin.states.end();
}

// Whether a name is there, for a load that writes and knows the state of
// its data file (the only one that judges sessions by it).
[[nodiscard]] int judged_there(bool judges, const std::string& path, bool& there)
{
    there = false;
    if (!judges)
        return ZQErrC_ok;
    ZQ_CHECK(file_probe(path, there));
    return ZQErrC_ok;
}
} // namespace

namespace {
// Whether a failed replay met the file system failing (a look, a read or a
// write), not a session that does not replay.
bool file_system_failed(int status)
{
    const int code = status >= 0 ? status % 100000 : ZQError::instance()->top_code();
    return code == ZQErrC_FileOpen || code == ZQErrC_FileRead || code == ZQErrC_FileWrite || code == ZQErrC_FileCreate;
}
} // namespace

int ZQDBSession::commit(const std::string& operation)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_readOnly || m_journalOff)
        return ZQErrC_ok;
    if (!m_db.report_changes(m_lastPartialWrite))
        return ZQErrC_ok;
    ZQ_CHECK(append(operation));
    return ZQErrC_ok;
}

int ZQDBSession::append(const std::string& operation)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_make_dir(file_directory(d.m_partialFile), ZQMakeDir::ExistingIsFine));

    // The commit goes to the session file in one append that ends with its
    // closing record, and waits for the disk once: recovery takes a closed
    // append for a commit that happened, with or without its journal record.
    // That record follows only after the sync, so that no record ever names
    // a commit that is not on the disk, and it needs no sync of its own.
    std::ostringstream text;
    d.m_dbIndex.hold_records();
    int written = ZQErrC_ok;
    // A commit that does not reach the disk leaves no record either.
    try {
        written = m_db.write_file(text, m_lastPartialWrite, m_firstPartialWrite, operation);
    } catch (...) {
        d.m_dbIndex.drop_held_records();
        throw;
    }
    if (error_is_failure(written)) {
        d.m_dbIndex.drop_held_records();
        return error_add_context(ZQ_HERE);
    }
    // A failed append is cut back.
    std::int64_t before = 0;
    if (error_is_failure(file_append(d.m_partialFile, text.str(), before))) {
        d.m_dbIndex.drop_held_records();
        return refuse_failed_write(ZQ_HERE, d.m_partialFile);
    }
    // A record that cannot even be written fails the commit: its text goes too.
    int recorded = ZQErrC_ok;
    try {
        recorded = d.m_dbIndex.release_records(ZQAppendUnsynced);
    } catch (const ZQErrDetails&) {
        (void)file_truncate(d.m_partialFile, before);
        throw;
    }
    if (error_is_failure(recorded)) {
        (void)file_truncate(d.m_partialFile, before);
        return error_add_context(ZQ_HERE);
    }
    m_lastPartialWrite = zq_change_counter(true);
    m_firstPartialWrite = false;
    m_db.restart_stamp_list(m_lastPartialWrite, true);
    return ZQErrC_ok;
}

int ZQDBSession::cut_at_save()
{
    ZQDatabase::Impl& d = *m_db.impl;
    bool there = false;
    ZQ_CHECK(file_probe(d.m_partialFile, there));
    if (!there)
        return ZQErrC_ok;
    // Its text goes to the history first: a crash between the two steps
    // leaves both, which replay to the same objects.
    std::string text;
    ZQ_CHECK(file_read_regular(d.m_partialFile, text, ZQ_FILE_READ_LIMIT, false));
    std::int64_t before = 0;
    if (!text.empty() && error_is_failure(file_append(history_path(d.m_completeFile), text, before)))
        return refuse_failed_write(ZQ_HERE, history_path(d.m_completeFile));
    ZQ_CHECK(file_delete(d.m_partialFile, false));
    // Made to last with the save: a power cut must not bring the session back.
    ZQ_CHECK(file_sync_dir(file_directory(d.m_partialFile)));
    m_firstPartialWrite = true;
    return ZQErrC_ok;
}

int ZQDBSession::read_session_file(bool recovering)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    bool exists = false;
    ZQ_CHECK(file_probe(d.m_partialFile, exists));
    if (!exists)
        return ZQErrC_ok;
    ZQ_CHECK(d.m_dbIndex.read());
    if (!std::ifstream(d.m_partialFile, std::ios::binary).is_open())
        return error_report_internal(ZQErrC_CorruptPartial, ZQ_HERE, "Could not open the file %s",
                                     d.m_partialFile.c_str());
    std::string text;
    std::vector<SessionAppend> appends;
    ZQ_CHECK(read_session_text(d.m_partialFile, !d.m_readOnly, text, appends));
    // What a crash kept from the journal: a closed append is a commit that
    // happened, one cut off keeps its id and is passed over for good.
    if (recovering)
        for (const SessionAppend& a : appends)
            if (a.transaction >= 0)
                ZQ_CHECK(a.closed ? d.m_dbIndex.recover_committed(a.transaction, a.operation)
                                  : d.m_dbIndex.discard_cut(a.transaction, a.operation));
    std::istringstream in(text);
    const int s = m_db.read_file(in, ZQReadFrom::Session | zq_flag_if(recovering, ZQReadFrom::SkipSaved));
    if (error_is_failure(s))
        return error_add_context(ZQ_HERE);
    if (s == ZQErrC_okDelete) {
        ZQ_CHECK(set_session_aside(d.m_completeFile, d.m_partialFile, d.m_readOnly));
        // The next commit starts a new session file, header first.
        m_firstPartialWrite = true;
    }
    // Changed against the data file, but nothing that the session lacks.
    m_db.ZQDBObject::mark_modified(ZQ_HERE, true);
    m_lastPartialWrite = zq_change_counter(true);
    return ZQErrC_ok;
}

int ZQDBSession::adopt_earlier_session()
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_readOnly || m_journalOff || d.m_completeFile.empty())
        return ZQErrC_ok;
    const std::string earlier = zq_scratch_path(d.m_completeFile) + ".bpu";
    const std::string earlierJournal = zq_working_path(d.m_completeFile, true) + ZQDatabase::IndexExtension;
    if (earlier == d.m_partialFile || file_exists(d.m_partialFile) || file_exists(d.m_indexFile) ||
        !file_exists(earlier))
        return ZQErrC_ok;
    std::string text;
    if (file_read_regular(earlier, text, MaxEarlierSession, true) != ZQErrC_ok)
        return ZQErrC_ok;
    bool ours = false;
    if (!d.linked.write_host().empty()) {
        // The newest header block of the session holds the write stamp of
        // the save it went on from; another file of this name has its own.
        std::unique_ptr<ZQDatabase> probe(m_db.create(d.m_appType));
        int read = ZQErrC_ok;
        try {
            std::istringstream in(text);
            read = probe->read_file(in, ZQReadFrom::Session);
        } catch (const ZQErrDetails&) {
            read = ZQErrC_Error;
        }
        if (read == ZQErrC_ok)
            ours = probe->impl->linked.write_host() == d.linked.write_host() &&
                   probe->impl->linked.write_time() == d.linked.write_time();
        else if (error_is_failure(read) && ZQError::instance()->has_error())
            ZQError::instance()->pop(); // not this file's: nothing to tell
    }
    if (!ours)
        return ZQErrC_ok;
    ZQ_CHECK(file_rename(earlier, d.m_partialFile, ZQFilePut::MakeDirectory));
    if (file_exists(earlierJournal))
        ZQ_CHECK(file_rename(earlierJournal, d.m_indexFile, ZQFilePut::MakeDirectory));
    (void)ZQLog::instance()->write(ZQDatabase::CloudLog,
                                   "Took over the session " + earlier + " as " +
                                       d.m_partialFile); // A log line is a help, not part of the operation.
    return ZQErrC_ok;
}

int ZQDBSession::adopt_moved_session()
{
    ZQDatabase::Impl& d = *m_db.impl;
    const bool judges = !d.m_readOnly && !m_journalOff && !d.m_completeFile.empty() && !d.file.file_state().empty();
    bool there = false;
    ZQ_CHECK(judged_there(judges, d.m_partialFile, there));
    if (!there)
        ZQ_CHECK(judged_there(judges, d.m_indexFile, there));
    if (there || !judges)
        return ZQErrC_ok;
    // The other path's files carry the same file name and a tag of their own.
    const std::string prefix = file_name_part(d.m_completeFile) + "-";
    const std::string ownTag = d.m_scratchStem.substr(d.m_scratchStem.size() - zq_path_tag(d.m_completeFile).size());
    const QDir scratch(QString::fromStdString(file_directory(d.m_scratchStem)));
    const QStringList candidates =
        scratch.entryList({QString::fromStdString(prefix) + "*.bpu"}, QDir::Files, QDir::Time);
    const std::string workingStem = zq_working_stem(d.m_completeFile);
    const std::string workingFolder = workingStem.substr(0, workingStem.size() - ownTag.size());
    for (const QString& candidate : candidates) {
        const std::string name = candidate.toStdString();
        const std::string tag = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (tag == ownTag || tag.empty())
            continue;
        const std::string session = file_join(scratch.path().toStdString(), name);
        std::string kept;
        std::vector<SessionAppend> appends;
        SessionOrigin origin;
        if (!read_session_origin(session, kept, appends, origin) || origin.dataFile.empty() ||
            !holds_state(origin, d.file.file_state()))
            continue;
        // A copy: the file it was made from still has it.
        bool original = true;
        if (error_is_failure(file_probe(origin.dataFile, original))) {
            ZQError::instance()->pop();
            continue;
        }
        if (original)
            continue;
        ZQ_CHECK(file_rename(session, d.m_partialFile, ZQFilePut::MakeDirectory));
        const std::string journal = workingFolder + tag + ZQDatabase::IndexExtension;
        bool journalThere = false;
        ZQ_CHECK(file_probe(journal, journalThere));
        if (journalThere)
            ZQ_CHECK(file_rename(journal, d.m_indexFile, ZQFilePut::MakeDirectory));
        (void)ZQLog::instance()->write(ZQDatabase::CloudLog,
                                       "Took over the session " + session + " of " + origin.dataFile + " as " +
                                           d.m_partialFile); // A log line is a help, not part of the operation.
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

int ZQDBSession::set_aside_foreign_session()
{
    ZQDatabase::Impl& d = *m_db.impl;
    const bool judges = !d.m_readOnly && !m_journalOff && !d.m_completeFile.empty() && !d.file.file_state().empty();
    bool there = false;
    ZQ_CHECK(judged_there(judges, d.m_partialFile, there));
    if (!there)
        return ZQErrC_ok;
    std::string kept;
    std::vector<SessionAppend> appends;
    SessionOrigin origin;
    if (!read_session_origin(d.m_partialFile, kept, appends, origin) || origin.states.empty() ||
        holds_state(origin, d.file.file_state()))
        return ZQErrC_ok;
    // What it holds, as the user named the changes.
    int commits = 0;
    std::vector<std::string> names;
    for (const SessionAppend& a : appends) {
        if (!a.closed || a.transaction < 0)
            continue;
        ++commits;
        if (std::find(names.begin(), names.end(), a.operation) == names.end())
            names.push_back(a.operation);
    }
    std::string held;
    for (size_t i = 0; i < names.size() && i < 5; ++i)
        held += (i ? ", \"" : "\"") + names[i] + "\"";
    if (names.size() > 5)
        held += " and others";
    std::string aside;
    ZQ_CHECK(move_session_aside(d.m_partialFile, d.m_indexFile, aside));
    d.m_dbIndex.clear();
    m_firstPartialWrite = true;
    (void)ZQLog::instance()->write(ZQDatabase::CloudLog,
                                   "Set aside the session " + aside + ": it goes on from another state of " +
                                       d.m_completeFile); // A log line is a help, not part of the operation.
    // The notice stays pending for the caller to show; the load goes on.
    (void)error_report_user(
        ZQErrC_CorruptPartial, ZQ_HERE,
        "Unsaved changes were found for %s, but they were made to another version of the file (it was "
        "replaced or copied back since), so they were not applied: %d change%s%s%s. They were kept in "
        "%s.",
        d.m_completeFile.c_str(), commits, commits == 1 ? "" : "s", held.empty() ? "" : ": ", held.c_str(),
        aside.c_str());
    return ZQErrC_ok;
}

int ZQDBSession::discard_session_file(const std::string& name)
{
    ZQDatabase::Impl& d = *m_db.impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (!name.empty()) {
        ZQ_CHECK(file_delete(name + ".bpu", false));
        return ZQErrC_ok;
    }
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_delete(d.m_partialFile, false));
    // Made to last with the save: a power cut must not bring the session back.
    ZQ_CHECK(file_sync_dir(file_directory(d.m_partialFile)));
    m_firstPartialWrite = true;
    return ZQErrC_ok;
}

// Replays the session file over the loaded data. A session that does not
// replay is set aside under a name of its own, never deleted: it may hold the
// only copy of the last changes (a read-only load leaves it where it is), and
// the load goes on. When the file system fails, the session stays where it is
// and the load fails. Tells whether the session file is gone from its place.
int ZQDBSession::replay(bool& gone)
{
    gone = false;
    const std::string session = m_db.session_file();
    bool exists = false;
    if (session.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_probe(session, exists));
    if (!exists)
        return ZQErrC_ok;
    const int status = caught_status([&] { return m_db.read_session_file(true); });
    if (error_is_failure(status)) {
        if (file_system_failed(status))
            return status;
        const int aside =
            caught_status([&] { return set_session_aside(m_db.file_name(), session, m_db.is_read_only()); });
        if (error_is_failure(aside))
            return ZQErrC_ok;
    }
    ZQ_CHECK(file_probe(session, exists));
    gone = !exists;
    return ZQErrC_ok;
}

// A journal tells a session's replay which of its commits the data file
// already holds. With no session beside it (a save cut it, then the run
// ended), it holds nothing left to replay; kept, it would hand its ids out
// again to the next commits and pass over their replay as saved. It goes
// before anything is committed; the session's absence is made to last
// first, so that a power cut cannot bring back a session without it.
int ZQDBSession::remove_journal_without_session(const std::string& session, const std::string& journal)
{
    bool there = false;
    if (session.empty() || journal.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_probe(session, there));
    if (there)
        return ZQErrC_ok;
    ZQ_CHECK(file_probe(journal, there));
    if (!there)
        return ZQErrC_ok;
    if (dir_exists(file_directory(session)))
        ZQ_CHECK(file_sync_dir(file_directory(session)));
    ZQ_CHECK(file_delete(journal, false));
    ZQ_CHECK(file_sync_dir(file_directory(journal)));
    return ZQErrC_ok;
}

} // namespace ZQTarvel

// ZQDatabase: the session file and its journal: commits, undo, redo and the rebuild from them.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/fileutils/ZQCrc32.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationText.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace ZQTarvel {

// Session file, transaction journal, undo and redo.

const char* const ZQDatabase::PendingOperation = "Pending changes";

namespace database_impl {
// A session file's text as far as it may be replayed (closed_session_text).
int read_session_text(const std::string& path, bool mend, std::string& text, std::vector<SessionAppend>& appends)
{
    std::string whole;
    bool cut = false;
    ZQ_CHECK(zq_read_appended_file(path, whole, cut, mend));
    text = closed_session_text(whole, appends);
    return ZQErrC_ok;
}

} // namespace database_impl

namespace database_impl {
int transaction_number(const std::string& value)
{
    int n = 0;
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9' && n < 100000000; ++i)
        n = n * 10 + (value[i] - '0');
    return n;
}

std::string closing_value(int blocks, std::uint32_t crc)
{
    char value[32];
    std::snprintf(value, sizeof value, "%d %08x", blocks, static_cast<unsigned>(crc));
    return value;
}

std::string closed_session_text(const std::string& text, std::vector<SessionAppend>& appends)
{
    appends.clear();
    const std::string closingLine = std::string("!") + ZQDatabase::ClosingKey + "!";
    const std::string announceLine = std::string("!") + ZQDatabase::ClosingAnnounceKey + "!";
    const std::string versionLine = std::string("!") + ZQDatabase::VersionKey + "!";
    const std::string transactionLine = std::string("!") + ZQDatabase::TransactionKey + "!";
    const std::string continuesLine = std::string("!") + SessionContinuesKey + "!";
    const std::string dataFileLine = std::string("!") + SessionDataFileKey + "!";
    std::string kept;
    kept.reserve(text.size());
    bool closing = false;   // this part of the file closes its appends
    size_t start = 0;       // where the present append began
    std::string header;     // the header lines of the present append
    SessionAppend current;
    int blocks = 0;
    int depth = 0;
    // An append without its record goes; its header lines stay, so that
    // what follows still reads as a session file.
    auto end_unclosed = [&](size_t at) {
        if (closing && at > start) {
            kept += header;
            appends.push_back(current);
        } else {
            kept.append(text, start, at - start);
        }
    };
    auto next_append = [&](size_t at) {
        start = at;
        header.clear();
        current = SessionAppend();
        blocks = 0;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        const size_t next = eol == std::string::npos ? text.size() : eol + 1;
        std::string line = text.substr(pos, (eol == std::string::npos ? text.size() : eol) - pos);
        zq_strip_line_ends(line);
        const char first = line.empty() ? '\0' : line[0];
        if (first == '{') {
            ++depth;
        } else if (first == '}' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            std::string bare = line;
            bare.erase(bare.find_last_not_of(" \t") + 1);
            if (bare == ZQDatabase::MagicLine) {
                // A new part of the file begins with its own header.
                end_unclosed(pos);
                next_append(pos);
                closing = false;
                header += text.substr(pos, next - pos);
            } else if (line.compare(0, versionLine.size(), versionLine) == 0) {
                header += text.substr(pos, next - pos);
            } else if (line.compare(0, announceLine.size(), announceLine) == 0) {
                closing = true;
                header += text.substr(pos, next - pos);
            } else if (line.compare(0, continuesLine.size(), continuesLine) == 0 ||
                       line.compare(0, dataFileLine.size(), dataFileLine) == 0) {
                // What the session continues from stays known when its first commit was cut off.
                header += text.substr(pos, next - pos);
            } else if (first == '@') {
                ++blocks;
            } else if (closing && line.compare(0, transactionLine.size(), transactionLine) == 0 &&
                       current.transaction < 0) {
                const std::string label = zq_unescape_text(line.substr(transactionLine.size()));
                current.transaction = transaction_number(label);
                const size_t colon = label.find(':');
                current.operation = colon == std::string::npos ? std::string() : label.substr(colon + 1);
            } else if (closing && line.compare(0, closingLine.size(), closingLine) == 0) {
                ZQCrc32 sum;
                sum.add(text.data() + start, pos - start);
                current.closed = line.substr(closingLine.size()) == closing_value(blocks, sum.value());
                if (current.closed)
                    kept.append(text, start, next - start);
                else
                    kept += header;
                appends.push_back(current);
                next_append(next);
            }
        }
        pos = next;
    }
    end_unclosed(text.size());
    return kept;
}

const char* const SessionContinuesKey = "Continues";
const char* const SessionSavedKey = "SavedAs";
const char* const SessionDataFileKey = "DataFile";

SessionOrigin session_origin(const std::string& text)
{
    SessionOrigin origin;
    const std::string continues = std::string("!") + SessionContinuesKey + "!";
    const std::string saved = std::string("!") + SessionSavedKey + "!";
    const std::string dataFile = std::string("!") + SessionDataFileKey + "!";
    int depth = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        const size_t next = eol == std::string::npos ? text.size() : eol + 1;
        std::string line = text.substr(pos, (eol == std::string::npos ? text.size() : eol) - pos);
        pos = next;
        zq_strip_line_ends(line);
        const char first = line.empty() ? '\0' : line[0];
        if (first == '{') {
            ++depth;
        } else if (first == '}' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            for (const std::string* key : {&continues, &saved})
                if (line.compare(0, key->size(), *key) == 0) {
                    const std::string state = zq_unescape_text(line.substr(key->size()));
                    if (!state.empty())
                        origin.states.push_back(state);
                }
            if (line.compare(0, dataFile.size(), dataFile) == 0)
                origin.dataFile = zq_unescape_text(line.substr(dataFile.size()));
        }
    }
    return origin;
}

int move_session_aside(const std::string& session, const std::string& journal, std::string& aside)
{
    aside.clear();
    for (int n = 0; n < 100 && aside.empty(); ++n) {
        const std::string suffix = ".bad" + (n == 0 ? std::string() : std::to_string(n));
        bool taken = false;
        ZQ_CHECK(file_probe(session + suffix, taken));
        if (taken || dir_exists(session + suffix))
            continue;
        if (!journal.empty()) {
            ZQ_CHECK(file_probe(journal + suffix, taken));
            if (taken)
                continue;
        }
        aside = session + suffix;
    }
    if (aside.empty())
        return error_report_internal(ZQErrC_FileRename, ZQ_HERE, "Could not set %s aside", session.c_str());
    ZQ_CHECK(file_rename(session, aside, ZQFlags<ZQFilePut>()));
    bool journalThere = false;
    if (!journal.empty())
        ZQ_CHECK(file_probe(journal, journalThere));
    // Its journal tells its own commits apart; a new session starts one of its own.
    if (journalThere)
        ZQ_CHECK(file_rename(journal, journal + aside.substr(session.size()), ZQFlags<ZQFilePut>()));
    return ZQErrC_ok;
}

int set_session_aside(const std::string& dataFile, const std::string& session, bool readOnly)
{
    // An empty one held no changes: it simply goes.
    std::ifstream probe(session, std::ios::binary | std::ios::ate);
    const bool empty = probe.is_open() && probe.tellg() == std::streampos(0);
    probe.close();
    if (empty)
        return readOnly ? ZQErrC_ok : file_delete(session, false);
    if (readOnly) {
        (void)error_report_user(
            ZQErrC_CorruptPartial, ZQ_HERE,
            "The unsaved changes to %s could not be recovered; the session file %s was left as it is.",
            dataFile.c_str(), session.c_str()); // The notice stays pending for the caller to show.
        return ZQErrC_ok;
    }
    std::string aside;
    ZQ_CHECK(move_session_aside(session, std::string(), aside));
    // The notice stays pending for the caller to show; the load goes on.
    (void)error_report_user(ZQErrC_CorruptPartial, ZQ_HERE,
                            "The unsaved changes to %s could not be recovered; the session file was kept as %s.",
                            dataFile.c_str(), aside.c_str());
    return ZQErrC_ok;
}
} // namespace database_impl

int ZQDatabase::write_session(const std::string& operation)
{
    Impl& d = *impl;
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_readOnly || d.m_journalOff)
        return ZQErrC_ok;
    if (!report_changes(d.m_lastPartialWrite))
        return ZQErrC_ok;
    ZQ_CHECK(append_session(operation));
    return ZQErrC_ok;
}

int ZQDatabase::append_session(const std::string& operation)
{
    Impl& d = *impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (!d.m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, d.m_completeFile);
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_make_dir(file_directory(d.m_partialFile), true));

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
        written = write_file(text, d.m_lastPartialWrite, d.m_firstPartialWrite, operation);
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
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Failed write of %s", d.m_partialFile.c_str());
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
    d.m_lastPartialWrite = zq_change_counter(true);
    d.m_firstPartialWrite = false;
    restart_stamp_list(d.m_lastPartialWrite, true);
    return ZQErrC_ok;
}





bool ZQDatabase::can_undo() const { return impl->history.can_undo(); }
bool ZQDatabase::can_redo() const { return impl->history.can_redo(); }
std::string ZQDatabase::undo_label() const { return impl->history.undo_label(); }
std::string ZQDatabase::redo_label() const { return impl->history.redo_label(); }

int ZQDatabase::undo()
{
    return step_history(true);
}

int ZQDatabase::redo()
{
    return step_history(false);
}

int ZQDatabase::step_history(bool back) { return impl->history.step(back); }

int ZQDatabase::reload_or_restore(int changed, int previousStatus)
{
    return impl->history.reload_or_restore(changed, previousStatus);
}

int ZQDatabase::rebuild_from_journal() { return impl->history.rebuild_from_journal(); }




int ZQDatabase::reload_from_journal()
{
    ZQ_CHECK(write_session(PendingOperation));
    ZQ_CHECK(rebuild_from_journal());
    return ZQErrC_ok;
}

int ZQDatabase::discard_changes()
{
    if (!impl->m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, impl->m_completeFile);
    ZQ_CHECK(rebuild_from_journal());
    return ZQErrC_ok;
}




int ZQDatabase::read_session_file(bool recovering)
{
    Impl& d = *impl;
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
    const int s = read_file(in, ZQReadFrom::Session | zq_flag_if(recovering, ZQReadFrom::SkipSaved));
    if (error_is_failure(s))
        return error_add_context(ZQ_HERE);
    if (s == ZQErrC_okDelete) {
        ZQ_CHECK(set_session_aside(d.m_completeFile, d.m_partialFile, d.m_readOnly));
        // The next commit starts a new session file, header first.
        d.m_firstPartialWrite = true;
    }
    // Changed against the data file, but nothing that the session lacks.
    ZQDBObject::mark_modified(ZQ_HERE, true);
    d.m_lastPartialWrite = zq_change_counter(true);
    return ZQErrC_ok;
}

namespace {
// Earlier session files larger than this are not looked into.
constexpr std::int64_t MaxEarlierSession = 256LL * 1024 * 1024;

} // namespace

int ZQDatabase::adopt_earlier_session()
{
    Impl& d = *impl;
    if (d.m_readOnly || d.m_journalOff || d.m_completeFile.empty())
        return ZQErrC_ok;
    const std::string earlier = zq_scratch_path(d.m_completeFile) + ".bpu";
    const std::string earlierJournal = zq_working_path(d.m_completeFile, true) + IndexExtension;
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
        std::unique_ptr<ZQDatabase> probe(create(d.m_appType));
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
    (void)ZQLog::instance()->write(CloudLog, "Took over the session " + earlier + " as " +
                                                 d.m_partialFile); // A log line is a help, not part of the operation.
    return ZQErrC_ok;
}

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
int judged_there(bool judges, const std::string& path, bool& there)
{
    there = false;
    if (!judges)
        return ZQErrC_ok;
    ZQ_CHECK(file_probe(path, there));
    return ZQErrC_ok;
}
} // namespace

int ZQDatabase::adopt_moved_session()
{
    Impl& d = *impl;
    const bool judges = !d.m_readOnly && !d.m_journalOff && !d.m_completeFile.empty() && !d.file.file_state().empty();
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
    const QStringList candidates = scratch.entryList({QString::fromStdString(prefix) + "*.bpu"}, QDir::Files,
                                                     QDir::Time);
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
        const std::string journal = workingFolder + tag + IndexExtension;
        bool journalThere = false;
        ZQ_CHECK(file_probe(journal, journalThere));
        if (journalThere)
            ZQ_CHECK(file_rename(journal, d.m_indexFile, ZQFilePut::MakeDirectory));
        (void)ZQLog::instance()->write(CloudLog,
                                       "Took over the session " + session + " of " + origin.dataFile + " as " +
                                           d.m_partialFile); // A log line is a help, not part of the operation.
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

int ZQDatabase::set_aside_foreign_session()
{
    Impl& d = *impl;
    const bool judges = !d.m_readOnly && !d.m_journalOff && !d.m_completeFile.empty() && !d.file.file_state().empty();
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
    d.m_firstPartialWrite = true;
    (void)ZQLog::instance()->write(CloudLog, "Set aside the session " + aside + ": it goes on from another state of " +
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

int ZQDatabase::discard_session_file(const std::string& name)
{
    Impl& d = *impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (!name.empty()) {
        ZQ_CHECK(file_delete(name + ".bpu", false));
        return ZQErrC_ok;
    }
    if (d.m_completeFile.empty())
        return ZQErrC_ok;
    ZQ_CHECK(file_delete(d.m_partialFile, false));
    d.m_firstPartialWrite = true;
    return ZQErrC_ok;
}

} // namespace ZQTarvel

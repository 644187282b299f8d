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
[[nodiscard]] int read_session_text(const std::string& path, bool mend, std::string& text,
                                    std::vector<SessionAppend>& appends)
{
    // The raw text goes into a local first, so the caller's text is only replaced once the read
    // has succeeded, and then only by what closed_session_text lets through.
    std::string whole;
    bool cut = false;
    ZQ_CHECK(zq_read_appended_file(path, whole, cut, mend));
    text = closed_session_text(whole, appends);
    return ZQErrC_ok;
}

} // namespace database_impl

namespace database_impl {
// Reads leading digits only: "12:Move" gives 12, and a value that starts with anything else, or is
// empty, gives 0. The result is never negative, which lets -1 stand for "no transaction" in
// SessionAppend.
int transaction_number(const std::string& value)
{
    int n = 0;
    // The bound stops the loop once n has nine digits, so the largest result is 999999999 and the
    // int can't overflow; further digits are ignored.
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9' && n < 100000000; ++i)
        n = n * 10 + (value[i] - '0');
    return n;
}

// The checksum is padded to eight lower-case hex digits: 3 blocks with CRC 0xab12 give "3
// 0000ab12". Records are compared as whole strings, so any change of this format makes the records
// already in files mismatch.
std::string closing_value(int blocks, std::uint32_t crc)
{
    char value[32];
    std::snprintf(value, sizeof value, "%d %08x", blocks, static_cast<unsigned>(crc));
    return value;
}

// Goes through the text once, line by line, holding the present append back until its end is
// known. If append A ends with a matching record and B after it is cut off, the result is all of A
// and B's header lines, if it has any; appends then lists A as closed and B as not.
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
    // Set by the announcing line and cleared only by the next magic line, so it holds for every
    // append of a part. While it is false nothing is listed in appends and the text is copied
    // unchanged.
    bool closing = false;   // this part of the file closes its appends
    size_t start = 0;       // where the present append began
    std::string header;     // the header lines of the present append
    SessionAppend current;
    int blocks = 0;
    int depth = 0;
    // An append without its record goes; its header lines stay, so that
    // what follows still reads as a session file.
    auto end_unclosed = [&](size_t at) {
        // Right after a closing record at equals start: there is no open append then, and the
        // other branch copies zero characters. The entry listed here still has closed false, as
        // only a matching record sets it.
        if (closing && at > start) {
            kept += header;
            appends.push_back(current);
        } else {
            kept.append(text, start, at - start);
        }
    };
    // Leaves closing and depth alone: they belong to the part of the file and to the nesting of
    // blocks, not to one append.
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
        // Keys count only outside braces, so a line of block content that looks like a header or a
        // closing record is not taken for one. A stray closing brace at depth 0 does not push the
        // depth below zero.
        if (first == '{') {
            ++depth;
        } else if (first == '}' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            std::string bare = line;
            // On a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole line is erased.
            bare.erase(bare.find_last_not_of(" \t") + 1);
            if (bare == ZQDatabase::MagicLine) {
                // A new part of the file begins with its own header.
                end_unclosed(pos);
                // The append before must be ended first: end_unclosed still needs the closing flag
                // and the header lines of the old part, which are reset from here on.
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
                // Counts the blocks of the present append alone; the closing record must name this
                // same number.
                ++blocks;
            } else if (closing && line.compare(0, transactionLine.size(), transactionLine) == 0 &&
                       current.transaction < 0) {
                // Only the first transaction line of an append is used. The label is unescaped
                // before it is split at its first colon: "12:Move wall" gives transaction 12 and
                // operation "Move wall", while "12" gives an empty operation.
                const std::string label = text_unescape(line.substr(transactionLine.size()));
                current.transaction = transaction_number(label);
                const size_t colon = label.find(':');
                current.operation = colon == std::string::npos ? std::string() : label.substr(colon + 1);
            } else if (closing && line.compare(0, closingLine.size(), closingLine) == 0) {
                // The sum covers the raw bytes from the append's start up to, but not including,
                // the closing line, with header lines and line ends as they stand in the file.
                ZQCrc32 sum;
                sum.add(text.data() + start, pos - start);
                current.closed = line.substr(closingLine.size()) == closing_value(blocks, sum.value());
                // A matching append is copied with its closing record, so the kept text would pass
                // this same check again. A mismatch leaves only the header lines, and either way
                // the append is listed.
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
    // What follows the last closing record: dropped to its header lines in a part that closes its
    // appends, copied whole in one that does not.
    end_unclosed(text.size());
    return kept;
}

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const would otherwise be private to this file.
const char* const SessionContinuesKey = "Continues";
const char* const SessionSavedKey = "SavedAs";
const char* const SessionDataFileKey = "DataFile";

// Looks at the lines outside braces without checking closing records. States from both keys go
// into one list in file order, with empty ones left out and repeated ones kept; of several data
// file lines the last one wins.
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
                    const std::string state = text_unescape(line.substr(key->size()));
                    if (!state.empty())
                        origin.states.push_back(state);
                }
            if (line.compare(0, dataFile.size(), dataFile) == 0)
                origin.dataFile = text_unescape(line.substr(dataFile.size()));
        }
    }
    return origin;
}

// Tries the suffixes ".bad", ".bad1" up to ".bad99" and takes the first that is free for both
// files, so that a session and its journal keep matching names. When all hundred are taken,
// nothing is moved and an error is reported.
[[nodiscard]] int move_session_aside(const std::string& session, const std::string& journal, std::string& aside)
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
        // Filling aside is also what ends the loop.
        aside = session + suffix;
    }
    if (aside.empty())
        return error_report_internal(ZQErrC_FileRename, ZQ_HERE, "Could not set %s aside", session.c_str());
    ZQ_CHECK(file_rename(session, aside, ZQFlags<ZQFilePut>()));
    // The session has already moved by now, so a failure from here on returns an error with aside
    // naming its new place. The suffix is cut back out of aside: "s.bad2" for session "s" gives
    // ".bad2" for the journal.
    bool journalThere = false;
    if (!journal.empty())
        ZQ_CHECK(file_probe(journal, journalThere));
    // Its journal tells its own commits apart; a new session starts one of its own.
    if (journalThere)
        ZQ_CHECK(file_rename(journal, journal + aside.substr(session.size()), ZQFlags<ZQFilePut>()));
    return ZQErrC_ok;
}

// Answers ok even when it has made a report, so that a load can go on; an error status comes only
// from a delete or a move that failed.
[[nodiscard]] int set_session_aside(const std::string& dataFile, const std::string& session, bool readOnly)
{
    // An empty one held no changes: it simply goes.
    std::ifstream probe(session, std::ios::binary | std::ios::ate);
    // Opened at its end, the file tells its size by its position. One that cannot be opened does
    // not count as empty, so it is never deleted here.
    const bool empty = probe.is_open() && probe.tellg() == std::streampos(0);
    // Closed before the delete or rename below, which some platforms refuse while the file is
    // open.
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
    // No journal is passed, so only the session file is moved.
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
    // The base is prepared only after a commit that succeeded; a failed one returns its status
    // first.
    ZQ_CHECK(impl->session.commit(operation));
    // A step can follow now: the places of the base's blocks are taken meanwhile.
    impl->history.prepare_base();
    return ZQErrC_ok;
}
bool ZQDatabase::wait_history_ready()
{
    return impl->history.wait_base_ready();
}
int ZQDatabase::append_session(const std::string& operation)
{
    return impl->session.append(operation);
}
int ZQDatabase::read_session_file(bool recovering)
{
    return impl->session.read_session_file(recovering);
}
int ZQDatabase::adopt_earlier_session()
{
    return impl->session.adopt_earlier_session();
}
int ZQDatabase::adopt_moved_session()
{
    return impl->session.adopt_moved_session();
}
int ZQDatabase::set_aside_foreign_session()
{
    return impl->session.set_aside_foreign_session();
}
int ZQDatabase::discard_session_file(const std::string& name)
{
    return impl->session.discard_session_file(name);
}
int ZQDatabase::cut_session_at_save()
{
    return impl->session.cut_at_save();
}

bool ZQDatabase::can_undo() const
{
    return impl->history.can_undo();
}
bool ZQDatabase::can_redo() const
{
    return impl->history.can_redo();
}
std::string ZQDatabase::undo_label() const
{
    return impl->history.undo_label();
}
std::string ZQDatabase::redo_label() const
{
    return impl->history.redo_label();
}

// Undo and redo share one path through step_history and differ only in the direction flag.
int ZQDatabase::undo()
{
    return step_history(true);
}

int ZQDatabase::redo()
{
    return step_history(false);
}

int ZQDatabase::step_history(bool back)
{
    return impl->history.step(back);
}

int ZQDatabase::rebuild_from_journal()
{
    return impl->history.rebuild_from_journal();
}

bool ZQDatabase::drop_replaced_objects(std::size_t most)
{
    return impl->history.drop_replaced(most);
}

// The commit has to come first: the rebuild works from the journal, so changes not yet written
// there would be missing afterwards. If the commit fails, the rebuild does not run and memory is
// not rebuilt.
int ZQDatabase::reload_from_journal()
{
    ZQ_CHECK(write_session(PendingOperation));
    ZQ_CHECK(rebuild_from_journal());
    return ZQErrC_ok;
}

// The same rebuild as in reload_from_journal but without the commit before it, which is what drops
// the uncommitted changes. Without a loaded database it is refused before anything is touched.
int ZQDatabase::discard_changes()
{
    if (!impl->m_isLoaded)
        return refuse_not_loaded(ZQ_HERE, impl->m_completeFile);
    ZQ_CHECK(rebuild_from_journal());
    return ZQErrC_ok;
}

} // namespace ZQTarvel

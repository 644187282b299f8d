// ZQDatabase: opening and loading a data file, resolving its specs and compiling its queries.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDataFileHead.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQSerialisation.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZQTarvel {

// Opening and loading.

namespace {

// What a data file's first line must be; a file that does not begin so is
// refused before the rest of it is read.
bool first_line_is_magic(const std::string& head)
{
    std::string line = head;
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    const size_t end = line.find_last_not_of(" \t");
    line.erase(end == std::string::npos ? 0 : end + 1);
    return line == ZQDatabase::MagicLine;
}

[[nodiscard]] int judge_first_line(const std::string& head, const std::string& path)
{
    if (first_line_is_magic(head))
        return ZQErrC_ok;
    // The reader's own words; the load says which file it was.
    return caught_status([] {
        return error_report_internal(ZQErrC_NotADatabase, ZQ_HERE, "The file you are opening is not a database file.");
    });
}

// How much of a file's start and end is looked at before it is read whole.
const std::size_t HeadLook = 4096;
const std::size_t TailLook = 64 * 1024;

// A file that announces its closing record ends with it (only end-of-block
// lines may follow it, as the reader allows): one whose end is anything
// else was cut short or has something after it, and the reader would refuse
// it only after reading every byte. What cannot be looked at, or a file
// whose end is not plain from its last bytes, is left to the reader.
bool ends_without_closing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    std::string head(HeadLook, '\0');
    std::string tail;
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (read) {
        const ssize_t got = ::pread(fd, &head[0], head.size(), 0);
        head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        const std::size_t want = std::min(size, TailLook);
        tail.resize(want);
        const ssize_t back = ::pread(fd, &tail[0], want, static_cast<off_t>(size - want));
        read = back == static_cast<ssize_t>(want);
        // Short files are read whole at once anyway.
        read = read && size > TailLook;
    }
    ::close(fd);
    if (!read)
        return false;
    const std::string announce = std::string("\n!") + ZQDatabase::ClosingAnnounceKey + "!";
    if (head.find(announce) == std::string::npos)
        return false;
    const std::string closing = std::string("!") + ZQDatabase::ClosingKey + "!";
    std::size_t end = tail.size();
    // The last line's end, then line by line back from it.
    if (end > 0 && tail[end - 1] == '\n')
        --end;
    for (bool last = true; end > 0; last = false) {
        const std::size_t cut = tail.rfind('\n', end - 1);
        // A last line longer than all that was looked at is no closing record
        // (that is one short line); any other line begun before it is left to the reader.
        if (cut == std::string::npos)
            return last;
        std::string line = tail.substr(cut + 1, end - cut - 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, closing.size(), closing) == 0)
            return false;
        if (line.empty() || line[0] != '}')
            return true;
        end = cut;
    }
    return false;
}

// The data file's text: only a regular file (a link to one is followed),
// opened without waiting, within the size of any data file, and refused
// from its first line when it cannot be one, or from its last ones when it
// lacks the closing record it announces.
[[nodiscard]] int read_data_text(const std::string& path, std::string& text)
{
    text.clear();
    if (ends_without_closing(path))
        return caught_status([] {
            return error_report_internal(ZQErrC_CorruptDatabase, ZQ_HERE,
                                         "The file ends without its closing record: it was cut short.");
        });
    ZQ_CHECK(file_read_named(path, text, ZQ_DATA_FILE_LIMIT - 1,
                             [&path](const std::string& head) { return judge_first_line(head, path); }));
    return ZQErrC_ok;
}

} // namespace

[[nodiscard]] int zq_begins_as_data_file(const std::string& path, bool& begins)
{
    begins = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Could not open %s: %s", path.c_str(),
                                 std::strerror(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return error_report_user(ZQErrC_FileNotRegular, ZQ_HERE, "%s is not a regular file.", path.c_str());
    // The first line, as far as the reader judges it.
    std::string head;
    char buffer[512];
    while (head.size() < 4096 && head.find('\n') == std::string::npos) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return error_report_user(ZQErrC_FileRead, ZQ_HERE, "Could not read %s: %s", path.c_str(),
                                     std::strerror(errno));
        if (n == 0)
            break;
        head.append(buffer, static_cast<size_t>(n));
    }
    begins = first_line_is_magic(head.substr(0, head.find('\n')));
    return ZQErrC_ok;
}

bool database_impl::reads_whole_as_data_file(const std::string& path)
{
    // The look's own reports go; one pending before it stays.
    ZQError* err = ZQError::instance();
    const int pending = err->pending_count();
    std::string text;
    int blocks = 0;
    int status = caught_status([&] { return read_data_text(path, text); });
    ZQMemIStream in(text);
    if (!error_is_failure(status))
        status = caught_status([&] { return read_file_entries(in, false, nullptr, &blocks); });
    while (err->pending_count() > pending)
        err->pop();
    return !error_is_failure(status) && blocks > 0;
}

namespace {

// A save stopped between moving the data file aside and putting the new one
// in place left the path empty: the copy that reads whole takes it, the new
// file first (it holds every commit the session has), and the session
// replays what came after it. Leftovers that do not read whole are the only
// copies of the data: nothing is decided over them.

// The newest copy of a data file that reads whole: the previous file
// (".old"), then the numbered backups from the newest. Empty when none does.

// The user took away the file's write permission: it is not written to.
bool write_protected(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // No write bit at all counts also for a user whom the system lets write anyway.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// What is at the path and can never be a data file is refused at once, in
// words that say what it is, before anything is locked or looked for.
[[nodiscard]] int refuse_folder(const std::string& path)
{
    struct stat st;
    if (path.empty())
        return ZQErrC_ok;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ELOOP ? error_report_user(ZQErrC_FileOpen, ZQ_HERE,
                                                  "%s is a symbolic link that leads round in a loop (or through "
                                                  "too many links): it names no file.",
                                                  path.c_str())
                              : ZQErrC_ok;
    if (S_ISDIR(st.st_mode))
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "%s is a folder, not a data file.", path.c_str());
    if (!S_ISREG(st.st_mode))
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE,
                                 "%s is not a regular file (it is a FIFO, a socket or a device): it cannot be a "
                                 "data file.",
                                 path.c_str());
    if (st.st_size >= ZQ_DATA_FILE_LIMIT)
        return error_report_user(ZQErrC_FileOpen, ZQ_HERE,
                                 "%s is %lld MB, larger than any data file can be (under %lld MB): it was not opened.",
                                 path.c_str(), static_cast<long long>(st.st_size / (1024 * 1024)),
                                 static_cast<long long>(ZQ_DATA_FILE_LIMIT / (1024 * 1024)));
    return ZQErrC_ok;
}

} // namespace

namespace database_impl {
[[nodiscard]] int take_lock(const std::string& path, bool takeOver, std::unique_ptr<ZQLockFile>& lock,
                            std::string* holderOut)
{
    if (holderOut)
        holderOut->clear();
    std::unique_ptr<ZQLockFile> taken(new ZQLockFile);
    const int status = taken->lock(path, takeOver);
    if (status == ZQErrC_ok) {
        lock = std::move(taken);
        return ZQErrC_ok;
    }
    std::int64_t pid = 0;
    std::string host;
    std::string program;
    std::string holder = "an unknown process";
    if (taken->holder(pid, host, program))
        holder = "process " + std::to_string(pid) + (program.empty() ? std::string() : " (" + program + ")") +
                 " on " + (host.empty() ? std::string("an unknown host") : host);
    if (holderOut)
        *holderOut = holder;
    if (error_is_failure(status) && (!takeOver || status % 100000 != ZQErrC_FileOpen))
        return error_add_context(ZQ_HERE, "%s is held by %s.", taken->lock_file_name().c_str(), holder.c_str());
    if (error_is_failure(status)) {
        // A holder that still runs keeps its lock: the user is told who it is.
        if (ZQError::instance()->has_error())
            ZQError::instance()->pop();
        return error_report_user(ZQErrC_DatabaseLocked, ZQ_HERE,
                                 "%s is still open for writing in %s, which is running: its lock cannot be taken "
                                 "over. Close the file there first, or open it read-only.",
                                 path.c_str(), holder.c_str());
    }
    return error_report_user(ZQErrC_DatabaseLocked, ZQ_HERE,
                             "%s is open for writing in another program (%s); it can be opened read-only.",
                             path.c_str(), holder.c_str());
}
} // namespace database_impl

void ZQDatabase::set_load_progress(std::function<void(int permille)> hook)
{
    impl->progress.set_hook(std::move(hook));
}

ZQLoadProgress& ZQDatabase::load_progress() const
{
    return impl->progress;
}

int ZQDatabase::load(const std::string& path, ZQFlags<ZQOpen> how, const std::string& templateFile)
{
    ZQLoadProgress& progress = impl->progress;
    // A load started from inside a load goes on from the outer one's marks.
    if (progress.running())
        return load_steps(path, how, templateFile);
    progress.start();
    struct Stop {
        ZQLoadProgress& progress;
        ~Stop() { progress.finish(false); }
    } stop{progress};
    const int status = load_steps(path, how, templateFile);
    progress.finish(!error_is_failure(status));
    return status;
}

int ZQDatabase::load_steps(const std::string& path, ZQFlags<ZQOpen> how, const std::string& templateFile)
{
    bool readOnly = how.has(ZQOpen::ReadOnly); // found true when the file is write-protected
    const bool createWhenMissing = how.has(ZQOpen::Create);
    const bool keepSession = how.has(ZQOpen::KeepSession);
    const bool replaySession = how.has(ZQOpen::Replay);
    const bool cleanLeftovers = how.has(ZQOpen::CleanLeftovers);
    const bool skipLeftoverCheck = how.has(ZQOpen::SkipLeftoverCheck);
    Impl& d = *impl;
    const std::string expectedType = d.m_appType;
    if (d.m_isLoaded)
        return error_report_internal(ZQErrC_DatabaseAlreadyLoaded, ZQ_HERE, "Database file %s already loaded.",
                                     d.m_completeFile.c_str());
    set_file_name(path);
    d.m_readOnly = readOnly;
    d.m_dbIndex.set_read_only(readOnly);
    if (path.empty()) {
        d.m_isLoaded = true;
        ZQ_CHECK(after_load(true));
        return ZQErrC_ok;
    }
    ZQ_CHECK(load_take_file(path, readOnly));
    if (cleanLeftovers && !readOnly)
        ZQ_CHECK(ZQDBSaver::recover_interrupted_save(path));
    // What an interrupted save left is found before the file is taken for missing.
    if (!skipLeftoverCheck && !readOnly)
        ZQ_CHECK(check_leftovers(zq_flag_if(keepSession, ZQLeftovers::KeepSession) |
                                 zq_flag_if(cleanLeftovers, ZQLeftovers::Clean)));
    bool fromTemplate = false;
    // A file that could not be looked at is no missing file: nothing is created over it.
    bool exists = false;
    ZQ_CHECK(file_probe(path, exists));
    if (!exists) {
        if (!createWhenMissing)
            return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "The file %s does not exist.", path.c_str());
        if (templateFile.empty()) {
            ZQ_CHECK(create_file(path, false));
            return ZQErrC_ok;
        }
        ZQ_CHECK(ZQDBSaver::refuse_over_leftover(path));
        ZQ_CHECK(file_copy(templateFile, path, ZQFilePut::MakeDirectory));
        fromTemplate = true;
    }
    const int read = load_read_text(path);
    if (read != ZQErrC_ok)
        return read;
    d.m_isLoaded = true;
    try {
        return load_finish(path, expectedType, keepSession && !readOnly, replaySession, readOnly, fromTemplate);
    } catch (const ZQErrDetails&) {
        d.m_isLoaded = false;
        throw;
    }
}

int ZQDatabase::load_take_file(const std::string& path, bool& readOnly)
{
    Impl& d = *impl;
    ZQ_CHECK(refuse_folder(path));
    if (!readOnly && write_protected(path)) {
        readOnly = true;
        d.m_readOnly = true;
        d.m_dbIndex.set_read_only(true);
        // Told, and the load goes on.
        (void)error_report_user(ZQErrC_DatabaseReadOnly, ZQ_HERE, "%s is write-protected; it was opened read-only.",
                                path.c_str());
    }
    // A read-only load writes nothing, so it needs no lock; a scratch load
    // that verifies a save reads the file that this program holds already.
    if (readOnly)
        d.m_lock.reset();
    else if (!d.session.journal_off())
        ZQ_CHECK(lock_file(path, false));
    return ZQErrC_ok;
}

int ZQDatabase::load_read_text(const std::string& path)
{
    std::string text;
    int read = read_data_text(path, text);
    impl->progress.at(ZQDBDataFile::ProgressTextRead);
    ZQMemIStream in(text);
    if (!error_is_failure(read))
        read = caught_status([&] { return read_file(in, ZQReadFrom::SkipSaved); });
    if (!error_is_failure(read))
        return ZQErrC_ok;
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return read;
    // What is no file to read (a FIFO, a file beyond any data file) was said in its own words.
    if (!error_is_severe(read))
        return error_add_context(ZQ_HERE);
    (void)error_set_user_message("%s contains invalid data.",
                                 path.c_str()); // It sets the words of the pending report.
    const std::string backup = ZQDBSaver::newest_good_backup(path);
    if (!backup.empty())
        (void)err->add_context("\nThe newest good backup of it is " + backup + ".", 2,
                               ZQ_HERE); // The context line only: the report stays pending.
    return err->throw_by_action();
}

int ZQDatabase::load_finish(const std::string& path, const std::string& expectedType, bool keepSession,
                            bool replaySession, bool readOnly, bool fromTemplate)
{
    Impl& d = *impl;
    // A failure from here on leaves the database not loaded, for the caller to close.
    auto fail = [&d](const std::string& location) {
        d.m_isLoaded = false;
        return error_add_context(location);
    };
    const std::int64_t counter = zq_change_counter(true);
    d.session.set_last_write(counter);
    d.saver.set_last_full_write(counter);
    d.file.set_file_state(d.file.last_closing());
    d.saver.set_last_backup(read_backup_time(d.m_scratchStem));
    // What the earlier naming kept of this file's session is found once,
    // and so is the session of a file that was moved; a session that
    // goes on from another state of the file is not replayed over this one.
    if (keepSession && !d.session.journal_off() &&
        error_is_failure(ZQDBSession::remove_journal_without_session(d.m_partialFile, d.m_indexFile)))
        return fail(ZQ_HERE);
    if (keepSession && (error_is_failure(adopt_earlier_session()) || error_is_failure(adopt_moved_session()) ||
                        error_is_failure(set_aside_foreign_session())))
        return fail(ZQ_HERE);
    // A session set aside is started afresh by the next commit.
    bool gone = false;
    if (replaySession && error_is_failure(d.session.replay(gone)))
        return fail(ZQ_HERE);
    if (gone)
        d.session.set_first_write(true);

    if (!expectedType.empty() && expectedType != d.m_appType) {
        const std::string own = ZQApplication::has_instance() ? ZQApplication::instance()->extension() : "";
        if (file_extension(file_name_part(path)) != own) {
            d.m_isLoaded = false;
            return error_report_user(ZQErrC_WrongAppType, ZQ_HERE, "%s is not a %s data file (it is a %s data file).",
                                     path.c_str(), expectedType.c_str(), d.m_appType.c_str());
        }
        d.m_appType = expectedType;
    }
    if (!readOnly && error_is_failure(upgrade_step()))
        return fail(ZQ_HERE);
    d.progress.at(ZQDBDataFile::ProgressEntered);
    // The read linked the objects as they stand (a replay or an upgrade that
    // came after it linked them again).
    d.m_loadLinked = d.m_linkedByRead;
    struct Handed {
        bool& linked;
        ~Handed() { linked = false; }
    } handed{d.m_loadLinked};
    if (error_is_failure(after_load(true)))
        return fail(ZQ_HERE);
    // A file started from a template is written at once under its own name.
    if (fromTemplate)
        ZQ_CHECK(save(ZQSave::Stamp | ZQSave::Push));
    // The file is this program's now: what interrupted writes left of it goes.
    if (!readOnly)
        (void)remove_stray_temporaries();
    return ZQErrC_ok;
}

int ZQDatabase::open(const std::string& path, ZQFlags<ZQOpen> how, const std::string& templateFile)
{
    const bool createWhenMissing = how.has(ZQOpen::Create);
    const bool keepSession = how.has(ZQOpen::KeepSession);
    const bool replaySession = how.has(ZQOpen::Replay);
    const bool cleanLeftovers = how.has(ZQOpen::CleanLeftovers);
    ZQ_CHECK(load(path,
                  zq_flag_if(createWhenMissing, ZQOpen::Create) | zq_flag_if(keepSession, ZQOpen::KeepSession) |
                      zq_flag_if(replaySession, ZQOpen::Replay) | zq_flag_if(cleanLeftovers, ZQOpen::CleanLeftovers),
                  templateFile));
    return ZQErrC_ok;
}

int ZQDatabase::open_read_only(const std::string& path, ZQFlags<ZQSession> session)
{
    const bool keepSession = session.has(ZQSession::Keep);
    const bool replaySession = session.has(ZQSession::Replay);
    ZQ_CHECK(load(path,
                  ZQOpen::ReadOnly | zq_flag_if(keepSession, ZQOpen::KeepSession) |
                      zq_flag_if(replaySession, ZQOpen::Replay),
                  std::string()));
    return ZQErrC_ok;
}

int ZQDatabase::lock_file(const std::string& path, bool takeOver)
{
    Impl& d = *impl;
    if (d.m_lock && d.m_lock->is_locked() && d.m_lock->file_name() == path)
        return ZQErrC_ok;
    if (d.m_isLoaded)
        return error_report_internal(ZQErrC_DatabaseAlreadyLoaded, ZQ_HERE, "Database file %s already loaded.",
                                     d.m_completeFile.c_str());
    d.m_lock.reset();
    d.m_lockHolder.clear();
    if (path.empty())
        return ZQErrC_ok;
    ZQ_CHECK(take_lock(path, takeOver, d.m_lock, &d.m_lockHolder));
    return ZQErrC_ok;
}

const std::string& ZQDatabase::lock_holder() const
{
    return impl->m_lockHolder;
}

int ZQDatabase::create_file(const std::string& path, bool overwrite)
{
    Impl& d = *impl;
    if (d.m_readOnly)
        return refuse_read_only(ZQ_HERE);
    if (d.m_isLoaded)
        return error_report_internal(ZQErrC_DatabaseAlreadyLoaded, ZQ_HERE, "Database file %s already loaded.",
                                     d.m_completeFile.c_str());
    set_file_name(path);
    ZQ_CHECK(refuse_folder(path));
    bool exists = false;
    if (!path.empty())
        ZQ_CHECK(file_probe(path, exists));
    if (exists && !overwrite)
        return error_report_user(ZQErrC_FileExists, ZQ_HERE, "The file %s already exists", path.c_str());
    // A new file is this program's to write from the start.
    ZQ_CHECK(lock_file(path, true));
    // A new file would be saved over the copies of an interrupted save.
    ZQ_CHECK(ZQDBSaver::refuse_over_leftover(path));
    // Working files of an earlier file of this name that cannot be looked at
    // or removed would be taken for the new file's: the creation stops.
    ZQ_CHECK(check_leftovers(ZQLeftovers::Clean));
    d.m_isLoaded = true;
    try {
        if (error_is_failure(after_load(true))) {
            d.m_isLoaded = false;
            return error_add_context(ZQ_HERE);
        }
    } catch (const ZQErrDetails&) {
        d.m_isLoaded = false;
        throw;
    }
    ZQ_CHECK(save(ZQSave::Stamp | ZQSave::Push));
    return ZQErrC_ok;
}

int ZQDatabase::replace_from_text(const std::string& text)
{
    Impl& d = *impl;
    const std::string path = d.m_completeFile;
    // The file stays this program's to write while it is read again.
    ZQ_CHECK(close_keeping_lock());
    const int read = caught_status([&] {
        std::istringstream in(text);
        return read_file(in, ZQFlags<ZQReadFrom>());
    });
    if (error_is_failure(read)) {
        ZQ_CHECK(close_keeping_lock());
        ZQError::instance()->pop();
        ZQ_CHECK(load(path, ZQOpen::CleanLeftovers, std::string()));
        return ZQErrC_DatabaseNotLoaded;
    }
    set_file_name(path);
    d.m_isLoaded = true;
    const std::int64_t counter = zq_change_counter(true);
    d.session.set_last_write(counter);
    d.saver.set_last_full_write(counter);
    d.session.set_first_write(true);
    ZQ_CHECK(after_load(true));
    return ZQErrC_ok;
}

int ZQDatabase::upgrade_step()
{
    Impl& d = *impl;
    const int current = file_version();
    if (d.m_appFileVersion >= current)
        return ZQErrC_ok;
    if (!d.m_completeFile.empty() && file_exists(d.m_completeFile))
        ZQ_CHECK(file_copy(d.m_completeFile, d.m_completeFile + ".Ver" + std::to_string(d.m_appFileVersion),
                           ZQFilePut::Overwrite | ZQFilePut::MakeDirectory));
    d.m_appFileVersion = current;
    ZQ_CHECK(relink());
    // Entries that no class reads any more are dropped from now on.
    zq_set_drop_unread(true);
    return ZQErrC_ok;
}

void ZQDatabase::supply_left_alone()
{
    Impl& d = *impl;
    // Objects made or asked for variables in memory hold them as variable
    // objects, which keep the text of their last refresh: a field changed
    // unstamped would read the old text where a read record reads the field.
    // Bound by memory: each object, and then its list, asked for ahead.
    const int count = d.m_object.count();
    bool looked = false;
    int specId = -1;
    const ZQObjectSpec* spec = nullptr;
    for (int i = 1; i < count; ++i) {
        if (i + 16 < count)
            __builtin_prefetch(d.m_object.get(i + 16));
        if (i + 8 < count)
            if (const ZQDBObject* next = d.m_object.get(i + 8))
                next->prefetch_variables();
        ZQDBObject* o = d.m_object.get(i);
        if (!o || !o->holds_variable_objects())
            continue;
        // Most objects follow one spec: looked up once for a run of them.
        if (!looked || o->spec_id() != specId) {
            specId = o->spec_id();
            spec = specId >= 0 ? find_spec(specId) : spec_count() > 0 ? find_spec_by_name(DefaultSpecName) : nullptr;
            looked = true;
        }
        if (spec && o->supply_given_values(*spec))
            d.note_values(o->id());
    }
}

int ZQDatabase::after_load(bool lenient)
{
    Impl& d = *impl;
    // A partial rebuild linked its objects just now and tells which it read again.
    const std::vector<int>* reread = d.history.take_reread_ids();
    bool settled = false;
    if (reread)
        ZQ_CHECK(d.settle_specs(*this, *reread, settled));
    else if (!d.m_loadLinked)
        ZQ_CHECK(relink());
    d.m_loadLinked = false;
    d.progress.at(ZQDBDataFile::ProgressLinked);
    if (!settled) {
        ZQ_CHECK(resolve_specs(lenient));
        ZQ_CHECK(reapply_specs());
    }
    d.progress.at(ZQDBDataFile::ProgressSpecs);
    ZQ_CHECK(compile_queries(lenient));
    ZQ_CHECK(run_trigger_scripts(StartupTrigger));
    const int count = init_defaults(d.m_featureCount);
    if (count != d.m_featureCount) {
        d.m_featureCount = count;
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

int ZQDatabase::resolve_specs(bool lenient)
{
    Impl& d = *impl;
    d.m_isResolved = false;
    for (int i = 0; i < d.m_objectSpec.count(); ++i) {
        ZQObjectSpec* spec = d.m_objectSpec.get(i);
        if (!spec)
            continue;
        const int status = resolve_spec(spec, nullptr);
        if (!error_is_failure(status))
            continue;
        if (!lenient || error_is_severe(status))
            return error_add_context(ZQ_HERE);
        // A faulty spec is reported and the others are still usable.
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    }
    d.m_isResolved = true;
    return ZQErrC_ok;
}

namespace {
bool holds(const std::vector<const ZQObjectSpec*>& list, const ZQObjectSpec* spec)
{
    return std::find(list.begin(), list.end(), spec) != list.end();
}

// Keeps a spec on the list of those being resolved for the length of a scope.
struct ResolvingScope {
    std::vector<const ZQObjectSpec*>& list;
    ResolvingScope(std::vector<const ZQObjectSpec*>& l, const ZQObjectSpec* spec) : list(l) { list.push_back(spec); }
    ~ResolvingScope() { list.pop_back(); }
};
} // namespace

int ZQDatabase::resolve_spec(ZQObjectSpec* spec, int* lineOut)
{
    if (!spec)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The supplied object was nullptr.");
    Impl& d = *impl;
    if (d.m_resolving.empty())
        d.m_resolved.clear();
    const ResolvingScope scope(d.m_resolving, spec);
    const std::string& name = spec->name();
    ZQ_CHECK(spec->reset_compiled());
    ZQ_CHECK(spec_added(spec));
    ZQ_CHECK(spec->parse_definition(lineOut));

    // The list grows while bases are merged in, so that the whole ancestry is taken.
    for (int i = 0; i < spec->inherit_count(); ++i) {
        const std::string baseName = spec->inherit_at(i);
        ZQObjectSpec* base = find_spec_by_name(baseName);
        // A spec met again on its own line of inheritance would be resolved without end.
        if (!base || holds(d.m_resolving, base))
            return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                     "Spec Inheritance Error: %s Could not find inherited spec name %s.",
                                     name.c_str(), baseName.c_str());
        if (!holds(d.m_resolved, base)) {
            const int status = resolve_spec(base, nullptr);
            if (error_is_failure(status)) {
                if (error_is_severe(status))
                    return error_add_context(ZQ_HERE);
                ZQError::instance()->pop();
                return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                         "Spec Error: %s Error in inherited spec %s.", name.c_str(),
                                         baseName.c_str());
            }
        }
        ZQ_CHECK(spec->merge_base(*base));
    }

    for (int i = 0; i < spec->child_count(); ++i) {
        ZQObjectSpecChild* child = spec->child_at(i);
        if (!child)
            continue;
        ZQObjectSpec* childSpec = find_spec_by_name(child->spec_name());
        if (!childSpec) {
            child->set_spec_id(-1);
            if (lineOut)
                *lineOut = child->line_no();
            return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                     "Child Spec Error: %s:%d Could not find child spec name %s.", name.c_str(),
                                     child->line_no(), child->spec_name().c_str());
        }
        child->set_spec_id(childSpec->id());
        if (child->default_spec_name().empty()) {
            child->set_default_spec_id(childSpec->id());
            continue;
        }
        ZQObjectSpec* defaultSpec = find_spec_by_name(child->default_spec_name());
        if (!defaultSpec) {
            if (lineOut)
                *lineOut = child->line_no();
            return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                     "Child Default Spec Error: %s:%d Could not find child spec name %s.",
                                     name.c_str(), child->line_no(), child->default_spec_name().c_str());
        }
        child->set_default_spec_id(defaultSpec->id());
    }
    d.m_resolved.push_back(spec);
    return ZQErrC_ok;
}

int ZQDatabase::compile_queries(bool lenient)
{
    Impl& d = *impl;
    for (int i = 0; i < d.m_query.count(); ++i) {
        ZQQuery* query = d.m_query.get(i);
        if (!query)
            continue;
        const int status = query->compile(false);
        if (!error_is_failure(status))
            continue;
        if (!lenient || error_is_severe(status))
            return error_add_context(ZQ_HERE);
        // A faulty query is reported; the others still compile.
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel

/*
 * Takes paths apart and joins them, and reads, writes, copies, renames and deletes files, syncing
 * files and folders so that a result can outlast a power cut. Copies and whole-file writes share
 * replace_name, which fills a temporary beside the target, syncs it, renames it into place and
 * syncs the folder. Failures come back as a status code. Writes, syncs, renames and lookups pass
 * injected_fault, which can make one chosen step fail; its counters and the two hooks are shared
 * by the whole process.
 */
#include "LibCore/fileutils/ZQFileUtils.h"

#include "LibDate/date/ZQDate.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZQTarvel {

// Registered while the program's statics are set up, so the numbers are known at run time, not at
// compile time: compare them with ==, they cannot be case labels.
int ZQErrC_FileCopy = error_register_code("ZQErrC_FileCopy", "Could not copy the requested file.");
int ZQErrC_FileNotRegular =
    error_register_code("ZQErrC_FileNotRegular", "The name is not a regular file of this user.");
int ZQErrC_FileTooLarge = error_register_code("ZQErrC_FileTooLarge", "The file is larger than the program reads.");

namespace {

// A failure of the disk is told to the user in its own words (which file,
// what the system answered): there is nothing internal about a full disk.
[[nodiscard]] int file_report(int code, int severity, const std::string& location, const std::string& message)
{
    ZQError* err = ZQError::instance();
    ZQErrDetails report;
    err->fill_details(report, code, severity, message, 0, ZQDate::UNSET, location);
    report.set_detail(message, 1);
    return err->push(report);
}

QString qpath(const std::string& path)
{
    return QString::fromUtf8(path.c_str());
}

// Both slashes count, so "a\b.txt" is split as "a/b.txt" is.
size_t last_separator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// On Linux 28 reads "(error 28 - No space left on device)".
std::string error_text(int err)
{
    return "(error " + std::to_string(err) + " - " + std::strerror(err) + ")";
}

std::atomic<ZQDirSyncHook> g_dirSyncHook{nullptr};
std::atomic<ZQSyncHook> g_syncHook{nullptr};

void note_dir_synced(const std::string& folder)
{
    // Loaded once, so the pointer tested is the pointer called, even if it is replaced meanwhile.
    if (ZQDirSyncHook hook = g_dirSyncHook.load())
        hook(folder);
}

// The number of the step to fail, counted from 1; 0 fails none.
std::atomic<int> g_faultAt{0};
std::atomic<int> g_faultError{0};
std::atomic<int> g_faultCalls{0};

// The seam: answers the errno that this call is to fail with, or 0.
[[nodiscard]] int injected_fault()
{
    // After file_fault_arm(3, ENOSPC) the first two calls answer 0, the third answers ENOSPC, and
    // the later ones answer 0 again.
    const int call = ++g_faultCalls;
    if (g_faultAt.load() != call)
        return 0;
    g_faultAt = 0;
    // The kill value ends the process at this very step, with no destructor or clean-up run, as a
    // crash there would.
    if (g_faultError.load() == ZQ_FILE_FAULT_KILL)
        ::raise(SIGKILL);
    return g_faultError.load();
}

// Writes all the bytes or answers false with the reason in errno. The whole call counts as one
// step for injected_fault, however many writes it takes.
bool write_all(int fd, const char* data, size_t size)
{
    if (const int err = injected_fault()) {
        errno = err;
        return false;
    }
    while (size > 0) {
        // A write may take less than it was given: of 100 bytes with 60 taken, data moves on by 60
        // and 40 are left for the next turn.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Closes the descriptor when the scope ends.
struct Descriptor {
    // -1 means nothing is held. Code that closes fd itself to see the result of close must set it
    // back to -1, or the destructor would close a number that may by then belong to another file.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int sync_fd(int fd)
{
    if (const int err = injected_fault()) {
        errno = err;
        return -1;
    }
    const int synced = ::fsync(fd);
    if (synced == 0)
        if (ZQSyncHook hook = g_syncHook.load())
            hook(fd);
    return synced;
}

// An append needs its bytes and the length that reaches them on the disk,
// not the file's times: fdatasync gives that, at a lower cost.
int sync_data(int fd)
{
    if (const int err = injected_fault()) {
        errno = err;
        return -1;
    }
    const int synced = ::fdatasync(fd);
    if (synced == 0)
        if (ZQSyncHook hook = g_syncHook.load())
            hook(fd);
    return synced;
}

int rename_at(int fromDir, const char* from, int toDir, const char* to)
{
    if (const int err = injected_fault()) {
        errno = err;
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}

// Syncs the folder a name is in; 0 or an errno.
int sync_folder_of(const std::string& path)
{
    // For a bare name file_directory gives the current folder, so that one is synced.
    Descriptor dir;
    dir.fd = ::open(file_directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0)
        return errno;
    if (sync_fd(dir.fd) != 0)
        return errno;
    note_dir_synced(file_directory(path));
    return 0;
}

// Fills a new file beside the name (fill answers 0 or an errno) and renames
// it over the name; see file_write_whole. With followLink, a link at the name
// is taken as the user's way of keeping the file elsewhere: the file it names
// is replaced. A failure answers its code and leaves the report to the
// caller, with the reason in why.
[[nodiscard]] int replace_name(const std::string& given, const std::function<int(int)>& fill, ZQFileSharing sharing,
                               bool followLink, const std::string& what, std::string& why)
{
    const std::string noun = what.empty() ? std::string("file") : what;
    auto fail = [&](int code, const std::string& text) {
        why = text;
        return code;
    };
    if (given.empty())
        return fail(ZQErrC_FileWrite, "Could not write the " + noun + ": it has no name.");
    std::string path = given;
    struct stat st;
    // lstat sees a link as a link. ENOENT alone means the name is free; after another failure it
    // is not known what stands there, and nothing is replaced.
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(ZQErrC_FileWrite, "Could not look at the " + noun + " " + path + " " + error_text(errno));
    if (exists && followLink && S_ISLNK(st.st_mode)) {
        // canonicalFilePath follows a chain of links to its end but is empty when the end is
        // missing; then the name held in the link is used. st is read again because it still
        // described the link.
        const QFileInfo link(qpath(path));
        const QString target = link.canonicalFilePath();
        path = (target.isEmpty() ? link.symLinkTarget() : target).toStdString();
        exists = ::lstat(path.c_str(), &st) == 0;
        if (!exists && errno != ENOENT)
            return fail(ZQErrC_FileWrite, "Could not look at the " + noun + " " + path + " " + error_text(errno));
    }
    // The rename below would swap whatever has this name for a new regular file, so a folder, a
    // device, a link still unresolved or another user's file must stop here.
    if (exists && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        return fail(ZQErrC_FileNotRegular,
                    "Could not write the " + noun + " " + path + ": it is not a regular file of yours (a link "
                    "or a special file may have been put in its place), so it was left as it is.");

    const std::string folder = file_directory(path);
    const std::string name = file_name_part(path);
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat dirStat;
    if (dir.fd < 0 || ::fstat(dir.fd, &dirStat) != 0)
        return fail(ZQErrC_FileWrite, "Could not write the " + noun + " " + path + " " + error_text(errno));

    // 0600 holds for a new private file. With ZQFileFolderGroup an existing 0664 becomes 0660, and
    // a new file gets 0640 when the folder's group may read the folder. Otherwise an existing
    // file's mode and group are carried over. A group of -1 leaves the new file's group alone.
    mode_t mode = 0600;
    gid_t group = static_cast<gid_t>(-1);
    if (sharing == ZQFileFolderGroup) {
        mode = exists ? (st.st_mode & 0770) : ((dirStat.st_mode & S_IRGRP) ? 0640 : 0600);
        group = dirStat.st_gid;
    } else if (exists) {
        mode = st.st_mode & 07777;
        group = st.st_gid;
    }

    // In the target's own folder, because a rename cannot cross file systems. "data.txt" gives
    // ".data.txt.XXXXXX"; cutting the name to 200 bytes keeps the result at 208 or less, below the
    // usual limit of 255. file_remove_temporaries looks for this very form, so the two must change
    // together.
    std::string temp = file_join(folder, "." + name.substr(0, 200) + ".XXXXXX");
    Descriptor out;
    out.fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (out.fd < 0)
        return fail(ZQErrC_FileWrite, "Could not write the " + noun + " " + path + " " + error_text(errno));
    // err is taken by value before unlink runs, since unlink may change errno. Of use up to the
    // rename; after that the temporary's name is gone.
    auto discard = [&](int err) {
        ::unlink(temp.c_str());
        return fail(ZQErrC_FileWrite, "Could not write the " + noun + " " + path + " " + error_text(err));
    };
    // A group the file cannot be given is not trusted with it either.
    if (group != static_cast<gid_t>(-1) && ::fchown(out.fd, static_cast<uid_t>(-1), group) != 0)
        mode &= ~static_cast<mode_t>(0070);
    // Comes after fchown, because a change of group can clear the set-ID bits. fchmod is not
    // narrowed by the umask, so the mode is exactly the one chosen.
    if (::fchmod(out.fd, mode) != 0)
        return discard(errno);
    if (const int err = fill(out.fd))
        return discard(err);
    // Before the rename: otherwise a power cut could leave the name on a file whose bytes never
    // reached the disk, with the old content gone.
    if (sync_fd(out.fd) != 0)
        return discard(errno);
    const int closing = ::close(out.fd);
    out.fd = -1;
    if (closing != 0)
        return discard(errno);
    if (rename_at(dir.fd, file_name_part(temp).c_str(), dir.fd, name.c_str()) != 0)
        return discard(errno);
    // The new file is already in place here, so a failure says that the name may not last, and
    // there is no temporary left to delete.
    if (sync_fd(dir.fd) != 0)
        return fail(ZQErrC_FileWrite, "Could not write the " + noun + " " + path + " " + error_text(errno));
    note_dir_synced(folder);
    return ZQErrC_ok;
}

// Steps shared by copy and rename: the source is there, the target's folder
// is there (made when asked), and an existing target may be replaced.
[[nodiscard]] int prepare_target(const std::string& source, const std::string& target, bool overwrite,
                                 bool makeDirectory, int severity, int directorySeverity, bool& targetExists)
{
    if (!file_exists(source))
        return file_report(ZQErrC_FileNotExist, severity, ZQ_HERE, "The file " + source + " does not exist.");
    const std::string folder = file_directory(target);
    if (!dir_exists(folder)) {
        if (makeDirectory) {
            ZQ_CHECK(file_make_dir(folder, ZQMakeDir::ExistingIsFine));
        } else {
            return file_report(ZQErrC_FileNotExist, directorySeverity, ZQ_HERE,
                                     "The directory " + folder + " does not exist.");
        }
    }
    // A target that could not be looked at is never taken for free.
    ZQ_CHECK(file_probe(target, targetExists));
    if (targetExists && !overwrite) {
        return file_report(ZQErrC_FileExists, severity, ZQ_HERE, "The file " + target + " already exists.");
    }
    return ZQErrC_ok;
}

[[nodiscard]] int report_at(int severity, int code, const std::string& location, const std::string& message)
{
    return file_report(code, severity, location, message);
}

} // namespace

// "/a/b.txt" gives "b.txt", a bare name gives itself, and "/a/b/" gives an empty text.
std::string file_name_part(const std::string& path)
{
    const size_t sep = last_separator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Keeps the trailing separator: "/a/b.txt" gives "/a/", and "/a/b/" gives itself. A bare name
// gives the current folder rather than an empty text, so the result can be opened as it is.
std::string file_directory(const std::string& path)
{
    const size_t sep = last_separator(path);
    if (sep != std::string::npos)
        return path.substr(0, sep + 1);
    if (path == "." || path == "..")
        return path + ZQ_PATH_SEPARATOR;
    return std::string(".") + ZQ_PATH_SEPARATOR;
}

// The dot is part of the answer: "a.tar.gz" gives ".gz". A dot in a folder's name does not count,
// so "v1.2/readme" gives nothing; ".profile" is all extension.
std::string file_extension(const std::string& path)
{
    const size_t sep = last_separator(path);
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return std::string();
    return path.substr(dot);
}

std::string file_strip_extension(const std::string& path)
{
    const std::string ext = file_extension(path);
    return path.substr(0, path.size() - ext.size());
}

bool file_is_absolute(const std::string& path)
{
    if (!path.empty() && file_is_separator(path[0]))
        return true;
    // A drive letter with its colon, as in "C:/data". The cast is needed because isalpha is
    // undefined for negative char values.
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// "a\b\..\c//d" becomes "a/c/d"; with native the slashes then turn into ZQ_PATH_SEPARATOR.
std::string file_clean_path(const std::string& path, bool native)
{
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    // Qt keeps a network path's leading pair only on Windows.
    const bool network = slashed.size() >= 2 && slashed[0] == '/' && slashed[1] == '/';
    std::string cleaned = QDir::cleanPath(qpath(slashed)).toStdString();
    // If "//server/share" came back as "/server/share", the missing slash is put in front again.
    if (network && !(cleaned.size() >= 2 && cleaned[1] == '/') && !cleaned.empty() && cleaned[0] == '/')
        cleaned.insert(0, 1, '/');
    if (native && !cleaned.empty()) {
        for (char& c : cleaned)
            if (c == '/')
                c = ZQ_PATH_SEPARATOR;
    }
    std::string out;
    out.reserve(cleaned.size());
    for (size_t i = 0; i < cleaned.size(); ++i) {
        // Doubled separators are cut to one from index 2 on; the pair at 0 and 1 is the network
        // prefix and stays.
        if (i >= 2 && file_is_separator(cleaned[i]) && cleaned[i] == cleaned[i - 1])
            continue;
        out += cleaned[i];
    }
    return out;
}

std::string file_join(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (file_is_separator(directory.back()))
        return directory + name;
    return directory + ZQ_PATH_SEPARATOR + name;
}

// Answers whether the name can be opened for reading and is not a folder, so a lack of read
// permission also gives false. file_probe tells "not there" from "could not look".
bool file_exists(const std::string& path)
{
    // Without waiting: a FIFO would hold a plain open until a writer came.
    Descriptor f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.fd < 0)
        return false;
    // A directory opens for reading too; it is no file.
    struct stat st;
    return ::fstat(f.fd, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool dir_exists(const std::string& path)
{
    return QDir(qpath(path)).exists();
}

ZQDate file_modified_time(const std::string& path)
{
    if (!file_exists(path))
        return ZQDate::END_OF_TIME;
    QDateTime modified = QFileInfo(qpath(path)).lastModified();
    return zq_date_from_qdatetime(modified.toLocalTime());
}

// Makes the folder with all its missing parents. Private gives each folder made here mode 0700,
// not just the last; without it the umask narrows 0777.
[[nodiscard]] int file_make_dir(const std::string& path, ZQFlags<ZQMakeDir> how)
{
    const bool existingIsFine = how.has(ZQMakeDir::ExistingIsFine);
    const bool privateFolders = how.has(ZQMakeDir::Private);
    if (dir_exists(path)) {
        if (existingIsFine)
            return ZQErrC_ok;
        return error_report_serious(ZQErrC_FileExists, ZQ_HERE, "%s already exists", path.c_str());
    }
    // The user reads what stopped it; the report's weight is as it always was.
    auto fail = [&](int err) {
        try {
            // Thrown or not, what the user reads is set below.
            (void)error_report_internal(ZQErrC_FileCreate, ZQ_HERE, "Could not create %s %s", path.c_str(),
                                        error_text(err).c_str());
        } catch (const ZQErrDetails&) {
        }
        // It sets the message of the report made above.
        (void)error_set_user_message("Could not create the folder %s %s", path.c_str(), error_text(err).c_str());
        return ZQError::instance()->throw_by_action();
    };
    // Absolute and cleaned, so the walk meets no doubled or trailing slash and can start behind
    // the root slash. "/data/new/sub" is taken as "/data", "/data/new" and "/data/new/sub".
    const std::string target = QDir::cleanPath(QDir::current().absoluteFilePath(qpath(path))).toStdString();
    // Each part from the top that is missing is made, then synced into its
    // parent: a power cut must not take the folder that a synced file is in.
    for (size_t end = target.find('/', 1);; end = target.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? target : target.substr(0, end);
        struct stat st;
        // stat follows links, so a link to a folder serves as that folder; anything else in the
        // way ends in ENOTDIR.
        if (::stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return fail(ENOTDIR);
        } else if (errno != ENOENT) {
            return fail(errno);
        } else {
            const bool made = ::mkdir(part.c_str(), privateFolders ? 0700 : 0777) == 0;
            // EEXIST means another process made it since the stat; it is still synced here, as
            // that process may not have done so yet.
            if (!made && errno != EEXIST)
                return fail(errno);
            // Unsynced, a folder made here goes again, or the next call would take it as made.
            if (const int err = sync_folder_of(part)) {
                if (made)
                    (void)::rmdir(part.c_str());
                return fail(err);
            }
        }
        if (end == std::string::npos)
            break;
    }
    return ZQErrC_ok;
}

[[nodiscard]] int file_delete(const std::string& path, bool mustExist)
{
    // A name that could not be looked at is neither deleted nor absent.
    bool exists = false;
    ZQ_CHECK(file_probe(path, exists));
    // file_probe answers false for a folder, so a folder is not unlinked and counts as missing for
    // mustExist.
    if (exists) {
        if (::unlink(path.c_str()) != 0) {
            const int err = errno;
            return error_report_internal(ZQErrC_FileDelete, ZQ_HERE, "Could not delete %s (error %d - %s)",
                                         path.c_str(), err, std::strerror(err));
        }
    } else if (mustExist) {
        return error_report_internal(ZQErrC_FileNotExist, ZQ_HERE, "The file %s does not exist.", path.c_str());
    }
    ZQ_CHECK(file_probe(path, exists));
    if (exists)
        return error_report_internal(ZQErrC_FileDelete, ZQ_HERE, "Could not delete %s", path.c_str());
    return ZQErrC_ok;
}

// Removes temporaries that an interrupted replace_name left for this path. It must not run while a
// write of the same path is going on, whose temporary has the same form of name. removed is added
// to, not reset.
[[nodiscard]] int file_remove_temporaries(const std::string& path, int& removed)
{
    const std::string folder = file_directory(path);
    // The name as the whole-file writer forms it, then six letters or digits.
    const std::string stem = "." + file_name_part(path).substr(0, 200) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return errno == ENOENT ? ZQErrC_ok
                               : error_report_user(ZQErrC_FileDelete, ZQ_HERE, "Could not look into %s (error %d - %s)",
                                                   folder.c_str(), errno, std::strerror(errno));
    // Gathered first and deleted after, so the folder is not changed here while readdir walks it.
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For "data.txt" the stem is ".data.txt." with 10 characters, so a match has exactly 16,
        // such as ".data.txt.a1B2c3".
        if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0)
            continue;
        bool temporary = true;
        for (size_t i = stem.size(); i < name.size(); ++i)
            temporary = temporary && std::isalnum(static_cast<unsigned char>(name[i]));
        if (temporary)
            found.push_back(file_join(folder, name));
    }
    ::closedir(dir);
    int status = ZQErrC_ok;
    for (const std::string& temp : found) {
        struct stat st;
        // Keeps to regular files of this user: a link or another user's file that happens to fit
        // the form stays.
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(temp.c_str()) == 0) {
            ++removed;
            continue;
        }
        const int err = errno;
        // Gone in the meantime is as good as deleted. Another failure is reported and the loop
        // goes on; the last failure's status is returned.
        if (err != ENOENT)
            status = error_report_user(ZQErrC_FileDelete, ZQ_HERE,
                                       "Could not delete the leftover temporary file %s (error %d - %s)",
                                       temp.c_str(), err, std::strerror(err));
    }
    return status;
}

// Copies through replace_name, so the target holds its old content until the copy is complete. A
// new target gets mode 0600, an existing one keeps its mode, and the source's mode is not carried
// over.
[[nodiscard]] int file_copy(const std::string& source, const std::string& target, ZQFlags<ZQFilePut> put)
{
    const bool overwrite = put.has(ZQFilePut::Overwrite);
    const bool makeDirectory = put.has(ZQFilePut::MakeDirectory);
    bool targetExists = false;
    ZQ_CHECK(prepare_target(source, target, overwrite, makeDirectory, ZQSevSerious, ZQSevSerious, targetExists));
    Descriptor in;
    in.fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat sourceStat;
    if (in.fd < 0 || injected_fault() != 0 || ::fstat(in.fd, &sourceStat) != 0)
        return report_at(ZQSevSerious, ZQErrC_FileCopy, ZQ_HERE, "Could not copy " + source + " to " + target);
    std::string why;
    std::int64_t written = 0;
    const int copied = replace_name(
        target,
        [&](int out) {
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return errno;
                if (n == 0)
                    return 0;
                if (!write_all(out, buffer, static_cast<size_t>(n)))
                    return errno;
                written += n;
            }
        },
        ZQFilePrivate, true, std::string(), why);
    if (copied != ZQErrC_ok)
        return report_at(ZQSevSerious, ZQErrC_FileCopy, ZQ_HERE, "Could not copy " + source + " to " + target);
    // Only a whole copy is a copy.
    struct stat targetStat;
    if (::stat(target.c_str(), &targetStat) != 0)
        return report_at(ZQSevSerious, ZQErrC_FileCreate, ZQ_HERE, "Could not create " + target);
    // A source that grew during the copy, say from 1000 to 1200 bytes, is caught here, when the
    // target has already been replaced.
    if (written != sourceStat.st_size || targetStat.st_size != sourceStat.st_size)
        return report_at(ZQSevSerious, ZQErrC_FileCopy, ZQ_HERE,
                         "Could not copy " + source + " to " + target + " whole");
    return ZQErrC_ok;
}

[[nodiscard]] int file_rename(const std::string& source, const std::string& target, ZQFlags<ZQFilePut> put)
{
    const bool overwrite = put.has(ZQFilePut::Overwrite);
    const bool makeDirectory = put.has(ZQFilePut::MakeDirectory);
    bool targetExists = false;
    ZQ_CHECK(prepare_target(source, target, overwrite, makeDirectory, ZQSevInternal, ZQSevSerious, targetExists));
    // rename(2) puts the source in the target's place in one step; only
    // across file systems is the file copied.
    bool renamed = rename_at(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str()) == 0;
    // Across file systems QFile::rename copies and then removes the source. It does not replace an
    // existing target, so it is tried for a free name alone.
    if (!renamed && errno == EXDEV && !targetExists)
        renamed = QFile::rename(qpath(source), qpath(target));
    if (!renamed)
        return report_at(ZQSevInternal, ZQErrC_FileRename, ZQ_HERE, "Could not rename " + source + " to " + target);
    // The new names last only once their folders are synced.
    int unsynced = sync_folder_of(target);
    if (unsynced == 0 && file_directory(source) != file_directory(target))
        unsynced = sync_folder_of(source);
    if (unsynced != 0)
        return report_at(ZQSevInternal, ZQErrC_FileRename, ZQ_HERE,
                         "Could not rename " + source + " to " + target + " " + error_text(unsynced));
    if (!file_exists(target))
        return report_at(ZQSevInternal, ZQErrC_FileCreate, ZQ_HERE, "Could not create " + target);
    // rename(2) succeeds and does nothing when both names are hard links to one file; the source
    // is then still there.
    if (file_exists(source))
        return report_at(ZQSevInternal, ZQErrC_FileDelete, ZQ_HERE, "Could not delete " + source);
    return ZQErrC_ok;
}

// A reader finds the old bytes or the new ones, not a mixture. A link at the name is refused,
// unlike in file_copy, since followLink is false.
[[nodiscard]] int file_write_whole(const std::string& path, const std::string& bytes, ZQFileSharing sharing,
                                   const std::string& what)
{
    std::string why;
    const int code = replace_name(
        path, [&](int out) { return write_all(out, bytes.data(), bytes.size()) ? 0 : errno; }, sharing, false, what,
        why);
    if (code != ZQErrC_ok)
        return file_report(code, ZQSevSerious, ZQ_HERE, why);
    return ZQErrC_ok;
}

// ZQErrC_ok with exists false means that nothing is there, or a folder; a failure means that it
// could not be found out, for example for lack of permission. Links are followed.
[[nodiscard]] int file_probe(const std::string& path, bool& exists)
{
    exists = false;
    struct stat st;
    const int err = injected_fault();
    if (err == 0 && ::stat(path.c_str(), &st) == 0) {
        exists = !S_ISDIR(st.st_mode);
        return ZQErrC_ok;
    }
    const int why = err != 0 ? err : errno;
    // ENOTDIR: a part of the path is a plain file, so nothing can lie below it.
    if (why == ENOENT || why == ENOTDIR)
        return ZQErrC_ok;
    return file_report(ZQErrC_FileOpen, ZQSevSerious, ZQ_HERE,
                             "Could not look for " + path + " " + error_text(why));
}

// Adds bytes at the end, creating the file with mode 0600 when it is missing. After a failure it
// tries to delete a file it made, or to cut an older one back to lengthBefore.
[[nodiscard]] int file_append(const std::string& path, const std::string& bytes, std::int64_t& lengthBefore,
                              ZQAppendSync sync)
{
    lengthBefore = 0;
    Descriptor out;
    // A link planted at the name is not written through.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    // First without O_CREAT, so that created tells whether this call made the file; the folder
    // sync and the undo depend on it.
    out.fd = ::open(path.c_str(), flags);
    bool created = out.fd < 0 && errno == ENOENT;
    if (created) {
        out.fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
        // Made by someone else in between: appended to as it is.
        if (out.fd < 0 && errno == EEXIST) {
            created = false;
            out.fd = ::open(path.c_str(), flags);
        }
    }
    struct stat st;
    if (out.fd < 0 || ::fstat(out.fd, &st) != 0)
        return file_report(ZQErrC_FileCreate, ZQSevSerious, ZQ_HERE,
                                 "Could not create the file " + path + " " + error_text(errno));
    // With 500 bytes there and 40 of 100 new ones written before the disk is full, the file is cut
    // from 540 back to 500.
    lengthBefore = st.st_size;
    int err = 0;
    if (!write_all(out.fd, bytes.data(), bytes.size()) || (sync == ZQAppendSynced && sync_data(out.fd) != 0))
        err = errno;
    const int closing = ::close(out.fd);
    out.fd = -1;
    if (err == 0 && closing != 0)
        err = errno;
    // A file made here lasts only once its name does.
    if (err == 0 && created)
        err = sync_folder_of(path);
    if (err == 0)
        return ZQErrC_ok;
    // A file made here goes again: left in place, the next append would find
    // it there and never sync the folder its name is in.
    if (created && ::unlink(path.c_str()) == 0)
        return file_report(ZQErrC_FileWrite, ZQSevSerious, ZQ_HERE, "Failed write of " + path + " " + error_text(err));
    // What did get written would stand between two whole records.
    if (::truncate(path.c_str(), static_cast<off_t>(lengthBefore)) == 0) {
        Descriptor again;
        // The first descriptor is closed by now, so the shorter length is synced through a new
        // one. Neither the fault count nor the hook sees this fsync.
        again.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (again.fd >= 0)
            ::fsync(again.fd);
    }
    return file_report(ZQErrC_FileWrite, ZQSevSerious, ZQ_HERE,
                             "Failed write of " + path + " " + error_text(err));
}

// Takes an append back when given the lengthBefore from file_append. The file must exist; a length
// beyond its end would extend it with zero bytes.
[[nodiscard]] int file_truncate(const std::string& path, std::int64_t length)
{
    Descriptor f;
    f.fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (f.fd < 0 || ::ftruncate(f.fd, static_cast<off_t>(length)) != 0 || sync_fd(f.fd) != 0)
        return file_report(ZQErrC_FileWrite, ZQSevSerious, ZQ_HERE,
                                 "Could not cut back " + path + " " + error_text(errno));
    return ZQErrC_ok;
}

[[nodiscard]] int file_sync_dir(const std::string& folder)
{
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0 || sync_fd(dir.fd) != 0)
        return file_report(ZQErrC_FileWrite, ZQSevSerious, ZQ_HERE,
                                 "Could not sync the folder " + folder + " " + error_text(errno));
    note_dir_synced(folder);
    return ZQErrC_ok;
}

// Null switches the calls off. The hook runs in whichever thread does the sync.
void file_set_dir_sync_hook(ZQDirSyncHook hook)
{
    g_dirSyncHook = hook;
}

void file_set_sync_hook(ZQSyncHook hook)
{
    g_syncHook = hook;
}

void file_fault_arm(int nth, int error)
{
    g_faultCalls = 0;
    g_faultError = error;
    // Set last, as this arms the fault; the counter and the error must be in place before it.
    g_faultAt = nth;
}

// Arm with 0, run an operation and read this: an answer of 5 means that steps 1 to 5 can be made
// to fail in turn.
[[nodiscard]] int file_fault_calls()
{
    return g_faultCalls.load();
}

// Reads the whole file or leaves bytes empty. quiet holds back the reports of refusals (missing,
// cannot be opened, not regular, too large); a failing fstat or read is reported in either case.
[[nodiscard]] int file_read_regular(const std::string& path, std::string& bytes, std::int64_t maxBytes, bool quiet)
{
    bytes.clear();
    auto refuse = [&](int code, const std::string& text) {
        return quiet ? code : file_report(code, ZQSevSerious, ZQ_HERE, text);
    };
    auto not_regular = [&]() {
        return refuse(ZQErrC_FileNotRegular, file_read_refusal(ZQErrC_FileNotRegular, path, maxBytes));
    };
    // Never through a link, and without waiting for a FIFO's writer.
    Descriptor in;
    in.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in.fd < 0) {
        const int err = errno;
        // O_NOFOLLOW answers ELOOP for a link as the last part of the path; links among the
        // folders before it are followed.
        if (err == ELOOP)
            return not_regular();
        if (err == ENOENT || err == ENOTDIR)
            return refuse(ZQErrC_FileNotExist, "The file " + path + " does not exist.");
        return refuse(ZQErrC_FileOpen, "Could not open the file " + path + " " + error_text(err));
    }
    struct stat st;
    if (::fstat(in.fd, &st) != 0)
        return file_report(ZQErrC_FileRead, ZQSevSerious, ZQ_HERE,
                                 "Could not read the file " + path + " " + error_text(errno));
    if (!S_ISREG(st.st_mode))
        return not_regular();
    auto too_large = [&]() {
        bytes.clear();
        return refuse(ZQErrC_FileTooLarge, file_read_refusal(ZQErrC_FileTooLarge, path, maxBytes));
    };
    // The bound is inclusive: with maxBytes 1000 a file of 1000 bytes is read, and one of 1001 is
    // refused before a byte is read.
    if (st.st_size > maxBytes)
        return too_large();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            bytes.clear();
            return file_report(ZQErrC_FileRead, ZQSevSerious, ZQ_HERE,
                                     "Could not read the file " + path + " " + error_text(err));
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same bound.
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes)
            return too_large();
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return ZQErrC_ok;
}

// For a name the user gives: links are followed, unlike in file_read_regular, and refusals carry
// user severity. judgeHead gets the first line without its newline and can stop the read; an empty
// judgeHead lets the head pass.
[[nodiscard]] int file_read_named(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                                  const std::function<int(const std::string& head)>& judgeHead)
{
    bytes.clear();
    auto refuse = [&](int code, const std::string& text) { return file_report(code, ZQSevUser, ZQ_HERE, text); };
    Descriptor in;
    in.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in.fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return refuse(ZQErrC_FileNotExist, "The file " + path + " does not exist.");
        if (err == ELOOP)
            return refuse(ZQErrC_FileNotRegular, path + " is a symbolic link that leads round in a loop (or through "
                                                        "too many links): it names no file.");
        if (err == EACCES || err == EPERM)
            return refuse(ZQErrC_FileOpen, "You have no permission to read " + path + ".");
        return refuse(ZQErrC_FileOpen, "Could not open the file " + path + " " + error_text(err));
    }
    struct stat st;
    if (::fstat(in.fd, &st) != 0)
        return refuse(ZQErrC_FileRead, "Could not read the file " + path + " " + error_text(errno));
    if (S_ISDIR(st.st_mode))
        return refuse(ZQErrC_FileNotRegular, path + " is a folder, not a file.");
    if (!S_ISREG(st.st_mode))
        return refuse(ZQErrC_FileNotRegular,
                      path + " is not a regular file (it is a FIFO, a socket or a device), so it was not read.");
    auto too_large = [&](std::int64_t size) {
        bytes.clear();
        return refuse(ZQErrC_FileTooLarge, path + " is " + std::to_string(size / (1024 * 1024)) +
                                               " MB, larger than any file the program writes (at most " +
                                               std::to_string(maxBytes / (1024 * 1024)) + " MB), so it was not read.");
    };
    if (st.st_size > maxBytes)
        return too_large(st.st_size);
    // A file that a reader finds no further (a FIFO, a device) never gets
    // here; a regular one reads without waiting.
    if (::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return refuse(ZQErrC_FileRead, "Could not read the file " + path + " " + error_text(errno));
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    bool judged = !judgeHead;
    for (;;) {
        // The head alone first, so that what cannot be the file asked for is
        // refused before the rest is read.
        const size_t want = judged ? sizeof buffer : std::min<size_t>(4096 - bytes.size(), sizeof buffer);
        // Up to 4096 bytes for the head: after a first read of 1000 without a newline, 3096 are
        // asked for. The difference cannot reach 0 here, because 4096 bytes settle judged.
        const ssize_t n = ::read(in.fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            bytes.clear();
            return refuse(ZQErrC_FileRead, "Could not read the file " + path + " " + error_text(err));
        }
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes)
            return too_large(static_cast<std::int64_t>(bytes.size()) + n);
        bytes.append(buffer, static_cast<size_t>(n));
        // The head is complete at a newline, at 4096 bytes or at the end of the file, so an empty
        // file is judged by an empty text and a longer first line by the part read so far.
        if (!judged && (n == 0 || bytes.find('\n') != std::string::npos || bytes.size() >= 4096)) {
            judged = true;
            const int status = judgeHead(bytes.substr(0, bytes.find('\n')));
            // The judge's status goes back as it is, with no report added here.
            if (error_is_failure(status)) {
                bytes.clear();
                return status;
            }
        }
        if (n == 0)
            break;
    }
    return ZQErrC_ok;
}

// Lets a quiet caller of file_read_regular show the same words as the report. A code other than
// ZQErrC_FileTooLarge gets the not-regular text.
std::string file_read_refusal(int code, const std::string& path, std::int64_t maxBytes)
{
    if (code == ZQErrC_FileTooLarge)
        return "Did not read " + path + ": it is larger than " + std::to_string(maxBytes) + " bytes.";
    return "Did not read " + path + ": it is not a regular file (a link, a FIFO or a device).";
}

[[nodiscard]] int file_bookmark_save(const std::string& key, const std::string& path)
{
    return ZQErrC_ok;
}

[[nodiscard]] int file_bookmark_access(const std::string& key)
{
    return ZQErrC_ok;
}

ZQDate zq_date_from_qdatetime(const QDateTime& time)
{
    // Such as the birth time on a file system that records none.
    if (!time.isValid())
        return ZQDate::UNSET;
    int zone = 0;
    switch (time.timeSpec()) {
    case Qt::LocalTime:
        zone = ZONE_LOCAL;
        break;
    case Qt::OffsetFromUTC:
    case Qt::TimeZone:
        // Twice the offset in seconds: one hour east of UTC gives 7200. UTC itself takes the
        // default branch and 0.
        zone = 2 * time.offsetFromUtc();
        break;
    default:
        zone = 0;
        break;
    }
    ZQDate date;
    date.set_from_time_t(time.toSecsSinceEpoch(), zone);
    return date;
}

} // namespace ZQTarvel

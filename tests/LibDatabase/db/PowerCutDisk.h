#pragma once
// A disk that loses power: what a run of the file layer leaves after a cut
// when the disk cache drops every write that no sync reached. The running
// program records, at each sync of the file layer, what that sync made
// durable (a file's bytes under its identity; a folder's names and the
// identities they stand for), starting from a snapshot of the tree as
// durable. A file's identity is its inode and its birth time: an inode that
// a deleted file freed and a new file took is another file, which holds
// none of the old one's bytes. A cut
// after the k-th sync is then rebuilt from the first k records alone: a name
// lasts only if its folder was synced with it, and a file holds the bytes of
// its last sync (none when it was never synced).
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZQTarvel {

// One record: a file's bytes, a folder's entries, or a mark of the running
// program (a commit that returned) with the number of syncs before it.
struct PowerCutRecord {
    char kind = 0; // 'F' file, 'D' folder, 'M' mark
    std::string file;                                  // F, D: the identity
    std::string bytes;                                 // F: the bytes; M: the mark's text
    std::vector<std::pair<std::string, std::string>> names; // D: name -> identity
    std::vector<char> types;                             // D: 'd' folder or 'f' file, per name
};

namespace powercut_detail {

inline int& log_fd()
{
    static int fd = -1;
    return fd;
}

inline void write_all(const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(log_fd(), p, left);
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

inline std::string read_fd_whole(int fd)
{
    // The descriptor synced may be write-only: read through a new one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int in = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    if (in < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::pread(in, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(in);
    return bytes;
}

// The inode and, where the file system keeps one, the birth time; false
// when the name or descriptor cannot be looked at.
inline bool identity_of(int dirFd, const char* name, int flags, std::string& id, bool& folder, bool& regular)
{
    struct statx sx;
    if (::statx(dirFd, name, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
        return false;
    id = std::to_string(sx.stx_ino) + ".";
    if (sx.stx_mask & STATX_BTIME)
        id += std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec);
    folder = S_ISDIR(sx.stx_mode);
    regular = S_ISREG(sx.stx_mode);
    return true;
}

inline void record_file(const std::string& id, const std::string& bytes)
{
    write_all("F " + id + " " + std::to_string(bytes.size()) + "\n" + bytes);
}

// The folder's regular files and folders (other kinds do not take part).
inline void record_folder(int dirFd, const std::string& id)
{
    const int copy = ::dup(dirFd);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return;
    }
    ::rewinddir(dir);
    std::string lines;
    int count = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string entry;
        bool folder = false, regular = false;
        if (!identity_of(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, entry, folder, regular) || (!folder && !regular))
            continue;
        lines += (folder ? "d " : "f ") + entry + " " + name + "\n";
        ++count;
    }
    ::closedir(dir);
    write_all("D " + id + " " + std::to_string(count) + "\n" + lines);
}

inline void on_sync(int fd)
{
    std::string id;
    bool folder = false, regular = false;
    if (log_fd() < 0 || !identity_of(fd, "", AT_EMPTY_PATH, id, folder, regular))
        return;
    if (folder)
        record_folder(fd, id);
    else if (regular)
        record_file(id, read_fd_whole(fd));
}

// Everything under the root as it stands, as durable.
inline void snapshot(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::string id;
    bool folder = false, regular = false;
    if (identity_of(fd, "", AT_EMPTY_PATH, id, folder, regular))
        record_folder(fd, id);
    ::close(fd);
    const QDir dir(QString::fromStdString(path));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const std::string file = path + "/" + name.toStdString();
        const int in = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            continue;
        std::string id;
        bool folder = false, regular = false;
        if (identity_of(in, "", AT_EMPTY_PATH, id, folder, regular) && regular)
            record_file(id, read_fd_whole(in));
        ::close(in);
    }
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
        snapshot(path + "/" + name.toStdString());
}

} // namespace powercut_detail

// In the running program: records from now on into the log (a path outside
// the root), after a snapshot of the root as durable.
inline bool powercut_start(const std::string& logPath, const std::string& root)
{
    using namespace powercut_detail;
    log_fd() = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (log_fd() < 0)
        return false;
    snapshot(root);
    file_set_sync_hook(&on_sync);
    return true;
}

// A mark between the records, e.g. "commit 3" once that commit returned.
inline void powercut_mark(const std::string& text)
{
    powercut_detail::write_all("M 0 " + std::to_string(text.size()) + "\n" + text);
}

// In the test: the records of a log, in order. Empty when it does not read.
inline std::vector<PowerCutRecord> powercut_read_log(const QString& logPath)
{
    std::vector<PowerCutRecord> records;
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return records;
    const QByteArray all = f.readAll();
    const std::string text(all.constData(), static_cast<std::size_t>(all.size()));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        const std::string head = text.substr(at, end - at);
        at = end + 1;
        PowerCutRecord r;
        r.kind = head[0];
        const std::size_t second = head.find(' ', 2);
        r.file = head.substr(2, second - 2);
        const std::size_t count = std::stoull(head.substr(second + 1));
        if (r.kind == 'D') {
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t lineEnd = text.find('\n', at);
                const std::string line = text.substr(at, lineEnd - at);
                at = lineEnd + 1;
                const std::size_t gap = line.find(' ', 2);
                r.types.push_back(line[0]);
                r.names.emplace_back(line.substr(gap + 1), line.substr(2, gap - 2));
            }
        } else {
            r.bytes = text.substr(at, count);
            at += count;
        }
        records.push_back(std::move(r));
    }
    return records;
}

// The index of the first sync after each mark: a cut before that index
// comes before the marked step returned, a cut at or after it after.
inline std::map<std::string, int> powercut_marks(const std::vector<PowerCutRecord>& records)
{
    std::map<std::string, int> marks;
    int syncs = 0;
    for (const PowerCutRecord& r : records) {
        if (r.kind == 'M')
            marks[r.bytes] = syncs;
        else
            ++syncs;
    }
    return marks;
}

// How many syncs the log holds (the cuts are 0 .. that number).
inline int powercut_sync_count(const std::vector<PowerCutRecord>& records)
{
    int syncs = 0;
    for (const PowerCutRecord& r : records)
        syncs += r.kind == 'M' ? 0 : 1;
    return syncs;
}

// Rebuilds under the root (emptied first) what the disk holds after the
// first syncs records; the root's own identity is the first folder record's.
inline bool powercut_rebuild(const std::vector<PowerCutRecord>& records, int syncs, const QString& root)
{
    std::map<std::string, std::string> bytes;
    std::map<std::string, const PowerCutRecord*> folders;
    std::string rootId;
    int seen = 0;
    for (const PowerCutRecord& r : records) {
        if (r.kind == 'M')
            continue;
        if (seen++ >= syncs)
            break;
        if (r.kind == 'F')
            bytes[r.file] = r.bytes;
        else {
            if (rootId.empty())
                rootId = r.file;
            folders[r.file] = &r;
        }
    }
    QDir top(root);
    if (!top.removeRecursively() || !QDir().mkpath(root))
        return false;
    // Folder by folder from the root; a folder never synced holds nothing.
    std::vector<std::pair<std::string, QString>> walk{{rootId, root}};
    while (!walk.empty()) {
        const auto [id, path] = walk.back();
        walk.pop_back();
        const auto found = folders.find(id);
        if (found == folders.end())
            continue;
        const PowerCutRecord& folder = *found->second;
        for (std::size_t i = 0; i < folder.names.size(); ++i) {
            const QString at = path + "/" + QString::fromStdString(folder.names[i].first);
            if (folder.types[i] == 'd') {
                if (!QDir().mkpath(at))
                    return false;
                walk.emplace_back(folder.names[i].second, at);
                continue;
            }
            QFile out(at);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            const std::string& content = bytes[folder.names[i].second];
            if (out.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()))
                return false;
        }
    }
    return true;
}

} // namespace ZQTarvel

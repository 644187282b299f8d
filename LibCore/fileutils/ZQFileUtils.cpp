#include "fileutils/ZQFileUtils.h"

#include "date/ZQDate.h"
#include "log/ZQError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ZQTarvel {

int ZQErrC_FileCopy = error_register_code("ZQErrC_FileCopy", "Could not copy the requested file.");

namespace {

QString qpath(const std::string& path)
{
    return QString::fromUtf8(path.c_str());
}

size_t last_separator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// Writes the source beside the target and renames the copy over it.
bool replace_with_copy(const std::string& source, const std::string& target)
{
    QFile in(qpath(source));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(qpath(target));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    QFile::setPermissions(qpath(target), in.permissions());
    return true;
}

// Steps shared by copy and rename: the source is there, the target's folder
// is there (made when asked), and an existing target may be replaced.
int prepare_target(const std::string& source, const std::string& target, bool overwrite, bool makeDirectory,
                   int severity, int directorySeverity, bool& targetExists)
{
    if (!file_exists(source))
        return error_push_report(ZQErrC_FileNotExist, severity, ZQ_HERE, "The file " + source + " does not exist.");
    const std::string folder = file_directory(target);
    if (!dir_exists(folder)) {
        if (makeDirectory) {
            ZQ_CHECK(file_make_dir(folder, true));
        } else {
            return error_push_report(ZQErrC_FileNotExist, directorySeverity, ZQ_HERE,
                                     "The directory " + folder + " does not exist.");
        }
    }
    targetExists = file_exists(target);
    if (targetExists && !overwrite) {
        return error_push_report(ZQErrC_FileExists, severity, ZQ_HERE, "The file " + target + " already exists.");
    }
    return ZQErrC_ok;
}

int report_at(int severity, int code, const std::string& location, const std::string& message)
{
    return error_push_report(code, severity, location, message);
}

} // namespace

std::string file_name_part(const std::string& path)
{
    const size_t sep = last_separator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string file_directory(const std::string& path)
{
    const size_t sep = last_separator(path);
    if (sep != std::string::npos)
        return path.substr(0, sep + 1);
    if (path == "." || path == "..")
        return path + ZQ_PATH_SEPARATOR;
    return std::string(".") + ZQ_PATH_SEPARATOR;
}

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
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string file_clean_path(const std::string& path, bool native)
{
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    // Qt keeps a network path's leading pair only on Windows.
    const bool network = slashed.size() >= 2 && slashed[0] == '/' && slashed[1] == '/';
    std::string cleaned = QDir::cleanPath(qpath(slashed)).toStdString();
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

bool file_exists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    // The C library opens a directory for reading too; it is no file.
    struct stat st;
    const bool isFile = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
    std::fclose(f);
    return isFile;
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

int file_make_dir(const std::string& path, bool existingIsFine)
{
    if (dir_exists(path)) {
        if (existingIsFine)
            return ZQErrC_ok;
        return error_report_serious(ZQErrC_FileExists, ZQ_HERE, "%s already exists", path.c_str());
    }
    if (!QDir().mkpath(qpath(path)))
        return error_report_internal(ZQErrC_FileCreate, ZQ_HERE, "Could not create %s", path.c_str());
    return ZQErrC_ok;
}

int file_delete(const std::string& path, bool mustExist)
{
    if (file_exists(path)) {
        if (::unlink(path.c_str()) != 0) {
            const int err = errno;
            return error_report_internal(ZQErrC_FileDelete, ZQ_HERE, "Could not delete %s (error %d - %s)",
                                         path.c_str(), err, std::strerror(err));
        }
    } else if (mustExist) {
        return error_report_internal(ZQErrC_FileNotExist, ZQ_HERE, "The file %s does not exist.", path.c_str());
    }
    if (file_exists(path))
        return error_report_internal(ZQErrC_FileDelete, ZQ_HERE, "Could not delete %s", path.c_str());
    return ZQErrC_ok;
}

int file_copy(const std::string& source, const std::string& target, bool overwrite, bool makeDirectory)
{
    bool targetExists = false;
    ZQ_CHECK(prepare_target(source, target, overwrite, makeDirectory, 2, 2, targetExists));
    const bool copied = targetExists ? replace_with_copy(source, target) : QFile::copy(qpath(source), qpath(target));
    if (!copied)
        return report_at(2, ZQErrC_FileCopy, ZQ_HERE, "Could not copy " + source + " to " + target);
    if (!file_exists(target))
        return report_at(2, ZQErrC_FileCreate, ZQ_HERE, "Could not create " + target);
    return ZQErrC_ok;
}

int file_rename(const std::string& source, const std::string& target, bool overwrite, bool makeDirectory)
{
    bool targetExists = false;
    ZQ_CHECK(prepare_target(source, target, overwrite, makeDirectory, 3, 2, targetExists));
    // rename(2) puts the source in the target's place in one step.
    const bool renamed = targetExists ? ::rename(source.c_str(), target.c_str()) == 0
                                      : QFile::rename(qpath(source), qpath(target));
    if (!renamed)
        return report_at(3, ZQErrC_FileRename, ZQ_HERE, "Could not rename " + source + " to " + target);
    if (!file_exists(target))
        return report_at(3, ZQErrC_FileCreate, ZQ_HERE, "Could not create " + target);
    if (file_exists(source))
        return report_at(3, ZQErrC_FileDelete, ZQ_HERE, "Could not delete " + source);
    return ZQErrC_ok;
}

int file_bookmark_save(const std::string& key, const std::string& path)
{
    return ZQErrC_ok;
}

int file_bookmark_access(const std::string& key)
{
    return ZQErrC_ok;
}

ZQDate zq_date_from_qdatetime(const QDateTime& time)
{
    if (!time.isValid())
        return ZQDate::UNSET;
    int zone = 0;
    switch (time.timeSpec()) {
    case Qt::LocalTime:
        zone = ZONE_LOCAL;
        break;
    case Qt::OffsetFromUTC:
    case Qt::TimeZone:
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

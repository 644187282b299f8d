#include "LibDatabase/db/ZQDBPaths.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ZQTarvel {

namespace {
// Without an application object the platform's own places stand in, so that
// no path ever starts at the file-system root.
std::string cache_folder()
{
    if (ZQApplication::has_instance())
        return ZQApplication::instance()->cache_dir();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
}

std::string scratch_folder()
{
    if (ZQApplication::has_instance())
        return ZQApplication::instance()->scratch_dir();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/scratch";
}
} // namespace

std::string zq_canonical_path(const std::string& path)
{
    if (path.empty())
        return path;
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(path)));
    // The deepest part that exists is resolved; the rest is kept as written.
    QString existing = absolute;
    QString rest;
    while (existing.size() > 1) {
        const QFileInfo info(existing);
        if (info.exists()) {
            const QString resolved = info.canonicalFilePath();
            if (!resolved.isEmpty())
                return (resolved == "/" ? rest : resolved + rest).toStdString();
        }
        const int slash = existing.lastIndexOf('/');
        if (slash < 0)
            break;
        rest.prepend(existing.mid(slash));
        existing = slash == 0 ? QString("/") : existing.left(slash);
    }
    return absolute.toStdString();
}

std::string zq_path_tag(const std::string& path)
{
    const QByteArray canonical = QByteArray::fromStdString(zq_canonical_path(path));
    return QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

namespace {
std::string stem_in(const std::string& folder, const std::string& path)
{
    std::string result = folder;
    result.push_back(ZQ_PATH_SEPARATOR);
    result += file_name_part(path);
    result.push_back('-');
    result += zq_path_tag(path);
    return result;
}
} // namespace

std::string zq_scratch_stem(const std::string& path)
{
    return stem_in(scratch_folder(), path);
}

std::string zq_working_stem(const std::string& path)
{
    return stem_in(cache_folder(), path);
}

bool zq_is_data_file_path(const std::string& dataFile, const std::string& path)
{
    if (dataFile.empty() || path.empty())
        return false;
    const std::string target = zq_canonical_path(path);
    const std::string data = zq_canonical_path(dataFile);
    auto starts = [&target](const std::string& stem) { return target.compare(0, stem.size(), stem) == 0; };
    return target == data || starts(data + ".") || starts(zq_canonical_path(zq_scratch_stem(dataFile)))
           || starts(zq_canonical_path(zq_working_stem(dataFile)));
}

std::string zq_path_initials(const std::string& path)
{
    std::string initials;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (file_is_separator(path[i]))
            initials.push_back(path[i + 1]);
    return initials;
}

std::string zq_working_path(const std::string& path, bool workingForm)
{
    if (!workingForm)
        return path;
    std::string result = cache_folder();
    result.push_back(ZQ_PATH_SEPARATOR);
    const std::string initials = zq_path_initials(path);
    if (!initials.empty()) {
        result += initials;
        result.push_back(ZQ_PATH_SEPARATOR);
    }
    result += file_name_part(path);
    return result;
}

std::string zq_session_path(const std::string& path)
{
    return zq_scratch_stem(path) + ".bpu";
}

std::string zq_scratch_path(const std::string& path)
{
    std::string result = scratch_folder();
    result.push_back(ZQ_PATH_SEPARATOR);
    result += file_name_part(path);
    return result;
}

} // namespace ZQTarvel

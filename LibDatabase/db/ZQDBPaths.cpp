#include "db/ZQDBPaths.h"

#include "application/ZQApplication.h"
#include "fileutils/ZQFileUtils.h"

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

std::string zq_scratch_path(const std::string& path)
{
    std::string result = scratch_folder();
    result.push_back(ZQ_PATH_SEPARATOR);
    result += file_name_part(path);
    return result;
}

} // namespace ZQTarvel

#include "LibComms/cloud/ZQGCloudService.h"

#include "LibCore/application/ZQApplication.h"
#include "LibComms/cloud/ZQTextFile.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

ZQGCloudService::ZQGCloudService() {}

ZQGCloudService* ZQGCloudService::instance()
{
    // Kept for the rest of the run; the index path is set by the first refresh.
    static ZQGCloudService* s_instance = new ZQGCloudService();
    return s_instance;
}

std::string ZQGCloudService::drive_folder()
{
    const std::string cache = ZQApplication::instance()->cache_dir();
    if (cache.empty())
        return std::string();
    return file_join(cache, "GoogleDrive");
}

int ZQGCloudService::ensure_drive_folder()
{
    const std::string folder = drive_folder();
    if (dir_exists(folder))
        return ZQErrC_ok;
    ZQ_CHECK(ZQApplication::make_private_dir(folder, ZQSevSerious));
    return ZQErrC_ok;
}

std::string ZQGCloudService::drive_path(const std::string& name)
{
    const std::string folder = drive_folder();
    const std::string plain = file_name_part(name);
    if (folder.empty() || plain.empty() || plain == "." || !zq_cloud_plain_name(plain, false))
        return std::string();
    return file_join(folder, plain);
}

std::string ZQGCloudService::index_path() const
{
    return drive_path(ZQApplication::instance()->application() + "-Google-index.txt");
}

std::string ZQGCloudService::host_file_path(const std::string& path) const
{
    return drive_path(path);
}

int ZQGCloudService::write_file(const std::string& path, const std::string& text)
{
    ZQ_CHECK(ensure_drive_folder());
    const std::string name = zq_cloud_host_file(path, m_host);
    const std::string copy =
        zq_cloud_plain_name(m_host, true) && !file_name_part(path).empty() ? drive_path(name) : std::string();
    if (copy.empty())
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s", name.c_str());
    ZQ_CHECK(zq_write_text_file(copy, text, copy_sharing()));
    ZQ_CHECK(record_write(file_name_part(path)));
    return ZQErrC_ok;
}

int ZQGCloudService::update()
{
    ZQ_CHECK(ensure_drive_folder());
    ZQ_CHECK(ZQCloudService::update());
    // This host's own copies are never read back, even when the drive
    // brought a newer one: only other hosts' copies are news.
    for (ZQCFile* f : m_file) {
        if (!f->is_active() || f->host() == m_host)
            continue;
        const std::string copy = drive_path(f->host_file());
        if (!copy.empty())
            // A copy that cannot be read now is read again at the next poll.
            (void)f->read_if_changed(copy);
    }
    return ZQErrC_ok;
}

std::ostream& ZQGCloudService::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGCloudService", stream, indent);
    ZQCloudService::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

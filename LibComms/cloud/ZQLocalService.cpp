/*
 * Exchanges copies through a folder the user chose, kept in zq_share_dir and in the settings.
 * Writing puts down this host's copy and then its index entry; update refreshes the index and then
 * loads the active copies. Both check the folder's owner and permissions first, and every path is
 * built by share_path, which gives an empty string for a name it refuses.
 */
#include "LibComms/cloud/ZQLocalService.h"

#include "LibCore/application/ZQApplication.h"
#include "LibComms/cloud/ZQTextFile.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibComms/thread/ZQMutexLocker.h"

#include <QFileInfo>
#include <QString>
#include <unistd.h>

namespace ZQTarvel {

// Empty means no folder: share_path then returns nothing, update does nothing and write_file
// reports an error.
std::string zq_share_dir;

int ZQErrC_CloudShareUnsafe = error_register_code(
    "ZQErrC_CloudShareUnsafe", "The shared folder can be changed by other users.");
int ZQErrC_CloudNoShare = error_register_code("ZQErrC_CloudNoShare", "No shared folder has been chosen.");

namespace {

// The names under which folder and bookmark are stored; changing one loses what users have saved
// under it.
const char* const ShareKey = "CloudShareDir";
const char* const BookmarkKey = "CloudShareBookmark";

} // namespace

ZQLocalService::ZQLocalService() {}

ZQLocalService* ZQLocalService::instance()
{
    // The lambda runs once, at the first call, so the settings are loaded before any caller gets
    // the service.
    static ZQLocalService* s_instance = [] {
        ZQLocalService* made = new ZQLocalService();
        // A refused folder leaves the service without one; its report stays pending for the next error shown.
        (void)made->load_settings();
        return made;
    }();
    return s_instance;
}

int ZQLocalService::check_share_folder(const std::string& folder)
{
    const QFileInfo info(QString::fromStdString(folder));
    if (folder.empty() || !info.exists())
        return ZQErrC_ok;
    const QFile::Permissions p = info.permissions();
    // The folder must belong to this user and be writable by nobody else. With the user as owner,
    // mode 0755 passes and 0775 is refused; 0755 under another owner is refused too.
    if (info.ownerId() != ::getuid() || (p & (QFile::WriteGroup | QFile::WriteOther)))
        return error_report_user(ZQErrC_CloudShareUnsafe, ZQ_HERE,
                                 "The shared folder %s can be changed by other users, so copies in it could "
                                 "be altered before they are merged into your data. Choose a folder that "
                                 "only you can write to.",
                                 folder.c_str());
    return ZQErrC_ok;
}

int ZQLocalService::load_settings()
{
    // A folder already chosen in this run is not replaced by the stored one.
    if (!zq_share_dir.empty())
        return ZQErrC_ok;
    const std::string stored = ZQParam::instance()->get_system(ShareKey, "");
    // Checked before it is assigned, so a refused folder never reaches zq_share_dir.
    if (error_is_failure(check_share_folder(stored)))
        return error_add_context(ZQ_HERE);
    zq_share_dir = stored;
    ZQ_CHECK(file_bookmark_access(BookmarkKey));
    return ZQErrC_ok;
}

std::string ZQLocalService::share_path(const std::string& name) const
{
    // An empty name or "." would give the folder itself instead of a file in it.
    if (zq_share_dir.empty() || !zq_cloud_plain_name(name, false) || name == "." || name.empty())
        return std::string();
    return file_join(zq_share_dir, name);
}

std::string ZQLocalService::index_path() const
{
    return share_path(ZQApplication::instance()->application() + "-Local-index.txt");
}

std::string ZQLocalService::host_file_path(const std::string& path) const
{
    return share_path(file_name_part(path));
}

int ZQLocalService::write_file(const std::string& path, const std::string& text)
{
    if (zq_share_dir.empty())
        return error_report_user(ZQErrC_CloudNoShare, ZQ_HERE, "No shared folder has been chosen.");
    // Checked at each write, as owner or permissions may have changed since the folder was chosen.
    ZQ_CHECK(check_share_folder(zq_share_dir));
    const std::string copy = share_path(zq_cloud_host_file(path, m_host));
    // The host name is checked on its own as well, since share_path sees it only joined with the
    // file name.
    if (copy.empty() || !zq_cloud_plain_name(m_host, true))
        return error_report_user(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s to the shared folder.",
                                 zq_cloud_host_file(path, m_host).c_str());
    ZQ_CHECK(zq_write_text_file(copy, text, copy_sharing()));
    // Comes after the copy, so the index does not announce a copy that failed to be written.
    ZQ_CHECK(record_write(file_name_part(path)));
    return ZQErrC_ok;
}

int ZQLocalService::update()
{
    if (zq_share_dir.empty())
        return ZQErrC_ok;
    ZQ_CHECK(check_share_folder(zq_share_dir));
    ZQ_CHECK(ZQCloudService::update());
    // This host's own copies are not passed over here, so read_file can hand out text that this
    // host wrote.
    for (ZQCFile* f : m_file) {
        if (!f->is_active())
            continue;
        const std::string path = share_path(f->host_file());
        if (!path.empty())
            // A copy that cannot be read now is read again at the next poll.
            (void)f->read_if_changed(path);
    }
    return ZQErrC_ok;
}

// Takes two kinds of path. An existing folder such as /data/share/ becomes /data/share and needs
// no bookmark; for /data/share/x.dat the folder is /data/share and the file's path is bookmarked.
// A lone "/" keeps its separator.
int ZQLocalService::set_share_folder(const std::string& path)
{
    std::string bookmark = path;
    std::string folder = file_directory(path);
    if (dir_exists(path)) {
        bookmark.clear();
        folder = path;
    }
    // Keep the folder without its closing separator: names are joined to it.
    while (folder.size() > 1 && file_is_separator(folder.back()))
        folder.pop_back();
    // A refused folder returns here, leaving the previous choice in use.
    ZQ_CHECK(check_share_folder(folder));
    zq_share_dir = folder;
    const int saved = ZQParam::instance()->set_system(ShareKey, zq_share_dir);
    // If the setting cannot be saved but the error is not severe, the user is told and the folder
    // still serves for this run.
    if (error_is_failure(saved)) {
        const int status = error_add_context(ZQ_HERE);
        error_show(status, ZQSevInternal);
        if (error_is_severe(status))
            return status;
    }
    if (!bookmark.empty())
        ZQ_CHECK(file_bookmark_save(BookmarkKey, bookmark));
    ZQMutexLocker lock(&m_mutex);
    // refresh_index asks for the path only while m_indexFile is empty, so without this line the
    // old folder's index would stay in use.
    m_indexFile = index_path();
    return ZQErrC_ok;
}

std::ostream& ZQLocalService::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLocalService", stream, indent);
    ZQCloudService::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel

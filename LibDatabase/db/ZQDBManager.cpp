#include "LibDatabase/db/ZQDBManager.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

std::ostream& ZQDBManager::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBManager", stream, indent);
    o.add_value("m_pauseUpdate", m_pauseUpdate);
    return stream;
}

int ZQDBManager::handle_url_command(const std::string&, const std::string&, const ZQTagValue&)
{
    return ZQErrC_ok;
}

int ZQDBManager::import_file(const std::string&, const std::string&, const std::string&, bool, bool)
{
    return error_report_serious(ZQErrC_VirtualOverride, ZQ_HERE, "This window cannot import files from other apps.");
}

int ZQDBManager::take_cloud_copy(const std::string& path)
{
    if (!file_exists(path))
        return error_report_serious(ZQErrC_FileNotExist, ZQ_HERE, "Could not open %s", path.c_str());
    const std::string target = ZQApplication::instance()->data_dir() + "/" + file_name_part(path);
    // A target that could not be looked at is not taken for absent.
    bool targetExists = false;
    ZQ_CHECK(file_probe(target, targetExists));
    if (targetExists && m_database && m_database->has_user_data())
        return ZQErrC_ok;
    if (targetExists)
        ZQ_CHECK(file_rename(target, target + ".cloudBack", true, false));
    ZQ_CHECK(file_copy(path, target, false, true));
    return ZQErrC_ok;
}

int ZQDBManager::update_now()
{
    return ZQErrC_ok;
}

std::string ZQDBManager::file_name() const
{
    return m_database ? m_database->file_name() : std::string();
}

bool ZQDBManager::has_linked_databases() const
{
    return m_database && m_database->external_count() > 0;
}

bool ZQDBManager::sync_due() const
{
    return m_database && m_database->sync_due();
}

int ZQDBManager::save_if_changed(bool verify)
{
    if (!m_database || !m_database->is_loaded() || !m_database->auto_save() || !m_database->has_unsaved_changes())
        return ZQErrC_ok;
    ZQ_CHECK(m_database->save(true, false, verify));
    return ZQErrC_ok;
}

std::string ZQDBManager::default_database_path(const std::string& name)
{
    ZQApplication* app = ZQApplication::instance();
    std::string path = name.empty() ? app->application() : name;
    if (!file_is_absolute(path)) {
        // data_dir makes the folder when missing.
        path = app->data_dir() + "/" + path;
    }
    // A bare trailing "." is no extension.
    if (file_extension(file_name_part(path)).size() <= 1) {
        const std::string& ext = app->extension();
        if (!ext.empty())
            path += (ext[0] == '.' ? ext : "." + ext);
    }
    return path;
}

bool ZQDBManager::choose_start_file(std::string& path, const std::string& name)
{
    ZQApplication* app = ZQApplication::instance();
    if (error_is_failure(app->load_recent_files())) {
        error_add_context(ZQ_HERE);
        return true;
    }
    if (!path.empty())
        return false;
    path = app->last_file();
    if (!path.empty())
        return false;
    path = default_database_path(name);
    return true;
}

std::string ZQDBManager::buffer_file_name()
{
    return ZQApplication::instance()->application() + "Buffer";
}

} // namespace ZQTarvel

/*
 * Answers a window's questions about its data file by passing them to the managed database. The
 * pointer is borrowed and may be null, so it is tested before each use, and without a database the
 * answers are empty or false. Undo, redo and saving also need the database to be loaded, while the
 * file name, the labels and the link questions need only the pointer. The choice of the start file
 * is static and works from the application object's recent files instead.
 */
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

int ZQDBManager::import_file(const std::string&, const std::string&, const std::string&, ZQFlags<ZQImport>)
{
    // Reaching this is an error: offers_other_app_import() answers false here, so a window that
    // answers true must override this method too.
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
    // User data in the open database wins over the fetched file. Nothing is copied then and the
    // call still succeeds, so ok alone does not tell that the copy was taken.
    if (targetExists && m_database && m_database->has_user_data())
        return ZQErrC_ok;
    // Moved aside before the copy so that the name is free: data/plan.x becomes
    // data/plan.x.cloudBack, and a backup already there is overwritten.
    if (targetExists)
        ZQ_CHECK(file_rename(target, target + ".cloudBack", ZQFilePut::Overwrite));
    ZQ_CHECK(file_copy(path, target, ZQFilePut::MakeDirectory));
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

bool ZQDBManager::file_loaded() const
{
    return m_database && m_database->is_loaded();
}

bool ZQDBManager::can_undo() const
{
    return file_loaded() && m_database->can_undo();
}

bool ZQDBManager::can_redo() const
{
    return file_loaded() && m_database->can_redo();
}

std::string ZQDBManager::undo_label() const
{
    return m_database ? m_database->undo_label() : std::string();
}

std::string ZQDBManager::redo_label() const
{
    return m_database ? m_database->redo_label() : std::string();
}

int ZQDBManager::undo()
{
    // Without a loaded file the base window decides the result, as the database has no history to
    // step through.
    if (!file_loaded())
        return ZQFileWindow::undo();
    return m_database->undo();
}

int ZQDBManager::redo()
{
    if (!file_loaded())
        return ZQFileWindow::redo();
    return m_database->redo();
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
    // A file opened read-only was said to be so at its opening; saving it
    // by itself would refuse at every step. Its explicit save still says why.
    if (!m_database || !m_database->is_loaded() || m_database->is_read_only() || !m_database->auto_save() ||
        !m_database->has_unsaved_changes())
        return ZQErrC_ok;
    // Stamp goes with every automatic save; Verify is added only when the caller asks for it.
    ZQ_CHECK(m_database->save(ZQSave::Stamp | zq_flag_if(verify, ZQSave::Verify)));
    return ZQErrC_ok;
}

std::string ZQDBManager::default_database_path(const std::string& name)
{
    return default_file_path(name);
}

bool ZQDBManager::choose_start_file(std::string& path, const std::string& name)
{
    ZQApplication* app = ZQApplication::instance();
    // The list is read even when a path was given. On failure the path stays as it came in,
    // possibly empty, although the answer is true.
    if (error_is_failure(app->load_recent_files())) {
        (void)error_add_context(ZQ_HERE); // The context line only: the status returned is the one reported.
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

int ZQDBManager::export_buffer(const std::string&)
{
    return ZQErrC_ok;
}

int ZQDBManager::import_buffer(const std::string&, int)
{
    return ZQErrC_ok;
}

} // namespace ZQTarvel

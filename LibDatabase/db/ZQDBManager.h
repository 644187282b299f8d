#pragma once
// The toolkit-neutral base of the window that manages a database: the managed
// database, saving when it changed, the default data-file path and the choice
// of the file to open at start. The window owns the database, not this base.
// It answers what the toolkit's screens ask of the window of an open file.
#include "LibGui/base/ZQFileWindow.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDatabase;
class ZQTagValue;

class ZQDBManager : public ZQFileWindow
{
public:
    explicit ZQDBManager(ZQDatabase* database = nullptr) : m_database(database) {}
    ~ZQDBManager() override {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // A link of the application's scheme: the command (lower case, as URLs
    // write hosts), the argument after it and the query's values. The
    // planner's window acts on it; the base does nothing.
    int handle_url_command(const std::string& command, const std::string& argument,
                           const ZQTagValue& values) override;

    // The first-run set-up asks the window for these. Whether it offers the
    // import of a file exported from another app (the base does not).
    bool offers_other_app_import() const override { return false; }
    // Starts that import: asks for the file (title, filter), then with Ask
    // asks how to import it, else with Replace imports it at once;
    // the start file is the one the window was to load. The base cannot.
    [[nodiscard]] int import_file(const std::string& title, const std::string& filter, const std::string& startFile,
                                  ZQFlags<ZQImport> how) override;
    // A data file fetched from a cloud service is put into the data folder
    // under its own name; an existing file there is kept as ".cloudBack",
    // unless the open database holds user data, which is left alone.
    [[nodiscard]] int take_cloud_copy(const std::string& path) override;
    // The commands of the application menu, which the window with the
    // screens answers (the about box, the release notes, the feedback
    // dialog, the manual). The base does nothing.
    void about_selected() override {}
    void features_selected() override {}
    void feedback_selected() override {}
    void manual_selected() override {}
    // Brings the window up to date at once; the base has nothing to do.
    int update_now() override;

    ZQDatabase* database() const { return m_database; }
    // The managed database's data file; empty without one.
    std::string file_name() const override;
    bool file_loaded() const override;
    // The managed database's history.
    bool can_undo() const override;
    bool can_redo() const override;
    std::string undo_label() const override;
    std::string redo_label() const override;
    [[nodiscard]] int undo() override;
    [[nodiscard]] int redo() override;
    bool has_linked_databases() const;
    bool sync_due() const;
    // Saves a loaded database that has unsaved changes while auto-save is on.
    [[nodiscard]] int save_if_changed(bool verify);

    // The application's data folder (made when missing) for a relative name,
    // the application's name for an empty one, and its data-file extension
    // when the name has none.
    static std::string default_database_path(const std::string& name);
    // Fills an empty path with the last session's or most recent file, else the
    // default path; answers whether the default path was chosen (or the recent
    // list could not be read).
    static bool choose_start_file(std::string& path, const std::string& name);
    // The application's name followed by "Buffer".
    static std::string buffer_file_name();
    // Hand the data file to, or take it from, the named buffer through which
    // another app exchanges it (mode as the import of a data file takes it).
    // The desktop has no such buffer: both do nothing and succeed.
    [[nodiscard]] int export_buffer(const std::string& bufferName);
    [[nodiscard]] int import_buffer(const std::string& bufferName, int mode);

    bool m_pauseUpdate = false;

private:
    ZQDatabase* m_database;
};

} // namespace ZQTarvel

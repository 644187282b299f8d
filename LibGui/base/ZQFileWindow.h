#pragma once
// What the toolkit's screens ask of the window of an open data file: its
// name, its state, a link to act on, the application menu's commands, the
// first-run set-up's hand-overs and the last change's undo and redo. The
// window that manages a database answers, so the screens see no store.
#include "LibCore/ptrarray/ZQFlags.h"

#include <string>

namespace ZQTarvel {

class ZQTagValue;

// How another app's file is imported: asking how first, or at once in place
// of the loaded one.
enum class ZQImport { Ask = 1, Replace = 2 };
ZQ_FLAGS(ZQImport)

class ZQFileWindow
{
public:
    ZQFileWindow() = default;
    virtual ~ZQFileWindow();
    ZQFileWindow(const ZQFileWindow&) = delete;
    ZQFileWindow& operator=(const ZQFileWindow&) = delete;

    // The data file's path; empty without one.
    virtual std::string file_name() const = 0;
    // Whether the file has loaded (a link waits until then).
    virtual bool file_loaded() const = 0;
    // A link of the application's scheme: the command (lower case, as URLs
    // write hosts), the argument after it and the query's values.
    virtual int handle_url_command(const std::string& command, const std::string& argument,
                                   const ZQTagValue& values) = 0;

    // The commands of the application menu (the about box, the release
    // notes, the feedback dialog, the manual).
    virtual void about_selected() {}
    virtual void features_selected() {}
    virtual void feedback_selected() {}
    virtual void manual_selected() {}
    // Brings the window up to date at once.
    virtual int update_now() = 0;

    // The first-run set-up. Whether the window offers the import of a file
    // exported from another app.
    virtual bool offers_other_app_import() const { return false; }
    // Starts that import: asks for the file (title, filter), then with Ask
    // asks how to import it, else with Replace imports it at once;
    // the start file is the one the window was to load.
    virtual int import_file(const std::string& title, const std::string& filter, const std::string& startFile,
                            ZQFlags<ZQImport> how) = 0;
    // A data file fetched from a cloud service, to put in place as the file to load.
    virtual int take_cloud_copy(const std::string& path) = 0;

    // The open file's last change and the one undone before it.
    virtual bool can_undo() const { return false; }
    virtual bool can_redo() const { return false; }
    virtual std::string undo_label() const { return std::string(); }
    virtual std::string redo_label() const { return std::string(); }
    [[nodiscard]] virtual int undo();
    [[nodiscard]] virtual int redo();

    // The window whose last change the screens' tours offer to undo; it is
    // forgotten when it is destroyed.
    static void set_current(ZQFileWindow* window);
    static ZQFileWindow* current();

    // The application's data folder (made when missing) for a relative name,
    // the application's name for an empty one, and its data-file extension
    // when the name has none.
    static std::string default_file_path(const std::string& name);
};

} // namespace ZQTarvel

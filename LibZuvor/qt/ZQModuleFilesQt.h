#pragma once
// What the modules' main windows share of their file menu: the menu itself,
// New, Open, a recent file and Import in the module's words, the exchange
// buffer (nothing to exchange on the desktop, so only the message shows),
// and the preferences dialog with the module's tab after the dialog's own.
// The windows name the same slots (new_selected() and the like), which the
// menu reaches by name.
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace ZQTarvel {

class ZQDBManagerQt;
class ZQDatabase;
class ZQSettingsFormQt;
class ZQSettingsQt;

class ZQModuleFilesQt
{
public:
    // The module's words for its data file.
    struct Words {
        const char* newTitle;    // "New Finance Database"
        const char* openTitle;   // "Open Finance Database"
        const char* importTitle; // "Finance Database to import"
        const char* defaultName; // "Finance", the new file's proposed name
    };

    // "*" and the application's data-file extension.
    static std::string file_filter();
    // error_show at quit level 2; true while the slot may go on.
    static bool go_on(int status);

    // File > New, Open and Import, each followed by the window's redraw.
    static void new_file(ZQDBManagerQt& window, const Words& words);
    static void open_file(ZQDBManagerQt& window, const Words& words);
    static void import_file(ZQDBManagerQt& window, const Words& words);
    // The recent file named by the sending action's text; an empty one does nothing.
    static void recent_file(ZQDBManagerQt& window, const QObject* sender);
    static void export_file(ZQDBManagerQt& window);
    // Exchanges nothing on the desktop, then says it is done.
    static void exchange_buffer(ZQDBManagerQt& window, bool exporting, const std::string& buffer,
                                const std::string& message);

    // The File menu of the window: the data-file commands, the module's
    // actions, its late actions before Preferences, and Quit.
    static QMenu* build_file_menu(ZQDBManagerQt& window, const std::vector<QAction*>& moduleActions,
                                  const std::vector<QAction*>& lateActions);

    // The preferences dialog (it deletes itself once closed) with the
    // module's tab, the locale, the notifications and the data-file and cloud
    // pages, the tabs' tips and help page; none on failure.
    // The module's tab is made by the function, given the dialog.
    [[nodiscard]] static int make_preferences(ZQDBManagerQt& window, ZQDatabase* database,
                                              const std::function<ZQSettingsFormQt*(ZQSettingsQt*)>& moduleTab,
                                              const std::string& icon, const std::string& moduleTip,
                                              const std::string& help, ZQSettingsQt*& dialog);
    // Opens it on the module's tab; returns once it has closed.
    [[nodiscard]] static int open_preferences(ZQSettingsQt* dialog);
};

} // namespace ZQTarvel

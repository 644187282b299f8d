/*
 * Carries out the File menu's commands for a database window and builds the menu and the
 * preferences dialog that go with it. The functions keep no state: the window, the wording and the
 * module's own actions are passed in by the caller. Commands that change the loaded file run the
 * window's operation first and redraw the window only if go_on lets them continue. The preferences
 * are made by make_preferences and then shown by open_preferences.
 */
#include "LibZuvor/qt/ZQModuleFilesQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"
#include "LibDate/qt/ZQLocaleQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSettingsFormQt.h"
#include "LibGui/qt/ZQSettingsQt.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace ZQTarvel {

namespace {

std::string loaded_file(ZQDBManagerQt& window)
{
    return window.database() ? window.database()->file_name() : std::string();
}

} // namespace

std::string ZQModuleFilesQt::file_filter()
{
    return "*" + ZQApplication::instance()->extension();
}

bool ZQModuleFilesQt::go_on(int status)
{
    // Reports the status and tells whether to continue: anything below ZQSevSerious counts as good
    // enough, so a milder status does not stop the caller's next step.
    return error_show(status, ZQSevSerious) < ZQSevSerious;
}

void ZQModuleFilesQt::new_file(ZQDBManagerQt& window, const Words& words)
{
    if (go_on(window.select_new_file(words.newTitle, file_filter(),
                                     ZQDBManager::default_database_path(words.defaultName), true)))
        go_on(window.update_display(true));
}

void ZQModuleFilesQt::open_file(ZQDBManagerQt& window, const Words& words)
{
    if (go_on(window.select_open_file(words.openTitle, file_filter(), true)))
        go_on(window.update_display(true));
}

void ZQModuleFilesQt::import_file(ZQDBManagerQt& window, const Words& words)
{
    if (go_on(window.import_file(words.importTitle, file_filter(), loaded_file(window), ZQImport::Ask)))
        go_on(window.update_display(true));
}

void ZQModuleFilesQt::recent_file(ZQDBManagerQt& window, const QObject* sender)
{
    // A null sender, or one that is not an action, casts to null and ends as an empty path. The
    // path is the action's text, so the entries of the recent menu have to carry it there.
    const QAction* action = qobject_cast<const QAction*>(sender);
    const std::string path = action ? action->text().toStdString() : std::string();
    if (path.empty())
        return;
    // loaded_file is evaluated before load_file runs, so it names the file that was open before
    // the unload, or is empty if there was none.
    const int status = window.load_file(path, loaded_file(window), ZQLoadFile::UnloadFirst);
    // Stricter than the other commands: a status that go_on accepts but that is not ZQErrC_ok
    // leaves the window undrawn.
    if (go_on(status) && status == ZQErrC_ok)
        go_on(window.update_display(true));
}

void ZQModuleFilesQt::export_file(ZQDBManagerQt& window)
{
    go_on(window.export_file(ZQApplication::instance()->extension(), std::string()));
}

void ZQModuleFilesQt::exchange_buffer(ZQDBManagerQt& window, bool exporting, const std::string& buffer,
                                      const std::string& message)
{
    go_on(exporting ? window.export_buffer(buffer) : window.import_buffer(buffer, 0));
    ZQMessageBoxQt::show_message(exporting ? "Export" : "Import", message, &window);
}

QMenu* ZQModuleFilesQt::build_file_menu(ZQDBManagerQt& window, const std::vector<QAction*>& moduleActions,
                                        const std::vector<QAction*>& lateActions)
{
    QMenu* menu = window.menuBar()->addMenu("&File");
    menu->setObjectName("fileMenu");
    auto add = [&](const char* name, const QString& text, const char* slot,
                   QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        if (key != QKeySequence::UnknownKey)
            a->setShortcut(key);
        // The slots are given as strings and looked up when connecting, so the window's class has
        // to declare each one under the exact name used below; a mismatch shows up only at run
        // time.
        QObject::connect(a, SIGNAL(triggered()), &window, slot);
    };
    add("actionNew", "&New...", SLOT(new_selected()), QKeySequence::New);
    add("actionOpen", "&Open...", SLOT(open_selected()), QKeySequence::Open);
    QMenu* recent = menu->addMenu("&Recent Files");
    recent->setObjectName("recentMenu");
    // Filled each time the submenu is about to open, so it follows the files used since. Without
    // the clear, entries would pile up with every opening. The window as context ends the
    // connection when it is destroyed.
    QObject::connect(recent, &QMenu::aboutToShow, &window, [&window, recent] {
        recent->clear();
        go_on(window.fill_recent_menu(recent, &window, SLOT(recent_seleted())));
    });
    add("actionImport", "&Import...", SLOT(import_selected()));
    add("actionSave", "&Save", SLOT(save_selected()), QKeySequence::Save);
    add("actionSaveAs", "Save &As...", SLOT(saveas_selected()), QKeySequence::SaveAs);
    add("actionExport", "&Export...", SLOT(export_selected()));
    menu->addSeparator();
    // QMenu's addAction does not take ownership of an existing action, so the caller's actions
    // must be kept alive for as long as the menu shows them.
    for (QAction* a : moduleActions)
        menu->addAction(a);
    menu->addSeparator();
    for (QAction* a : lateActions)
        menu->addAction(a);
    add("actionPreferences", "&Preferences...", SLOT(preferences_selected()), QKeySequence::Preferences);
    menu->addSeparator();
    add("actionQuit", "&Quit", SLOT(quit_selected()), QKeySequence::Quit);
    return menu;
}

int ZQModuleFilesQt::make_preferences(ZQDBManagerQt& window, ZQDatabase* database,
                                      const std::function<ZQSettingsFormQt*(ZQSettingsQt*)>& moduleTab,
                                      const std::string& icon, const std::string& moduleTip, const std::string& help,
                                      ZQSettingsQt*& dialog)
{
    // Cleared first, so the caller has null in hand whenever this returns a failure.
    dialog = nullptr;
    ZQSettingsQt* made = new ZQSettingsQt(&window);
    // The order of these calls fixes the tab positions that the tips below and open_preferences
    // count on. The chain stops at the first failure, and deleting the half-built dialog also
    // frees the tabs parented to it.
    if (error_is_failure(made->add_tab(moduleTab(made), icon)) ||
        error_is_failure(made->add_tab(new ZQLocaleQt(made), ":/LibGui/images/32/Clock.png")) ||
        error_is_failure(made->add_notify_tab(&window.get_notify_list())) ||
        error_is_failure(ZQDBSettingsFormQt::add_settings_pages(made, database, &window, true)) ||
        error_is_failure(made->set_help(help))) {
        const int failed = error_add_context(ZQ_HERE);
        delete made;
        return failed;
    }
    // The tabs show pictures only: the first gets one too, and each a tip.
    QTabWidget* tabs = made->tab_widget();
    tabs->setTabIcon(0, QIcon(":/LibGui/images/32/Settings.png"));
    const std::string tips[] = {"Settings", moduleTip, "Dates and times", "Notifications", "Data file", "Cloud"};
    // Bounded by both counts: with five tabs the last tip, "Cloud", goes unused, and a seventh tab
    // would get no tip.
    for (int i = 0; i < tabs->count() && i < int(sizeof tips / sizeof *tips); ++i)
        tabs->setTabToolTip(i, QString::fromStdString(tips[i]));
    dialog = made;
    return ZQErrC_ok;
}

int ZQModuleFilesQt::open_preferences(ZQSettingsQt* dialog)
{
    // Index 1 is the module's own tab, the one make_preferences gives moduleTip; index 0 is the
    // general settings tab. The dialog must not be null.
    dialog->tab_widget()->setCurrentIndex(1);
    ZQ_CHECK(dialog->open_settings(1));
    return ZQErrC_ok;
}

} // namespace ZQTarvel

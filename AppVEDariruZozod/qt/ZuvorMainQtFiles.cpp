// The main window's files, preferences and quit: File > New, Open and the
// recent files, another window for a file, the Query menu's entries, the
// preferences dialog, Quit, and the panel that folds on narrow windows.
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQWebStep.h"
#include "AppVEDariruZozod/qt/PropertiesQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"
#include "LibDate/qt/ZQLocaleQt.h"
#include "LibGui/qt/ZQSettingsEntry.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSplitter>

namespace ZQTarvel {

namespace {

struct AppSetting {
    const char* label;
    const char* key;
    int type;
};

// The first tab of the preferences, in the order shown.
const AppSetting AppSettings[] = {
    {"Appointment Reminder (mins)", "ReminderTime", ZQSettingsEntry::IntegerType},
    {"Days to use in planning mode", "PlanDays", ZQSettingsEntry::IntegerType},
    {"Edit Entries After Paste As", "EditPasteAs", ZQSettingsEntry::BoolType},
    {"Display task repeats in calendar", "DisplayAllSlots", ZQSettingsEntry::BoolType},
    {"Display spent/plan time in calendar", "DisplayPlanTime", ZQSettingsEntry::BoolType},
    {"Highlight future problems with repeats", "FutureWarnings", ZQSettingsEntry::BoolType},
    {"Recalculate N seconds after update", "RecalcActivity", ZQSettingsEntry::IntegerType},
    {"Recalculate after N seconds idle", "RecalcIdle", ZQSettingsEntry::IntegerType}};

const char* const PropertiesIcon = ":/images/32/Calculate.png";
const char* const LocaleIcon = ":/LibGui/images/32/Clock.png";

// One file however its path is spelt: through links and "..", where it exists.
QString file_identity(const std::string& fileName)
{
    const QFileInfo info(QString::fromStdString(fileName));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(info.absoluteFilePath()).absoluteFilePath() : canonical;
}

// The program's database window that shows the file, or none.
ZQDBManagerQt* window_showing(const std::string& fileName)
{
    ZQApplicationQt* app = ZQApplicationQt::current();
    if (!app || fileName.empty())
        return nullptr;
    const QString wanted = file_identity(fileName);
    for (int i = 0; i < app->db_manager_count(); ++i) {
        auto* window = dynamic_cast<ZQDBManagerQt*>(app->db_manager(i));
        if (!window)
            continue;
        const std::string shown = window->file_name();
        if (!shown.empty() && file_identity(shown) == wanted)
            return window;
    }
    return nullptr;
}

} // namespace

void ZuvorMainQt::connect_file_actions()
{
    connect(actionNew, &QAction::triggered, this, &ZuvorMainQt::new_selected);
    connect(actionOpen, &QAction::triggered, this, &ZuvorMainQt::open_selected);
    connect(actionQuit, &QAction::triggered, this, &ZuvorMainQt::quit_selected);
    connect(actionPreferences, &QAction::triggered, this, &ZuvorMainQt::preferences_selected);
}

int ZuvorMainQt::fill_recent_files()
{
    // A later load starts the window again: the entries of the last start go first.
    for (QAction* action : menuRecentFiles->actions())
        if (!action->isSeparator()) {
            menuRecentFiles->removeAction(action);
            action->deleteLater();
        }
    ZQ_CHECK(fill_recent_menu(menuRecentFiles, this, SLOT(recent_seleted())));
    return ZQErrC_ok;
}

// File > New and Open. Both go on while a file is loaded: the chosen file
// opens in a window of its own.

void ZuvorMainQt::new_selected()
{
    const std::string title = Zuvor::is_project_variant() ? "New Project File Name" : "New Zuvor File Name";
    const std::string filter = "*" + m_qtData.file_extension();
    const std::string start = default_database_path(ZQApplication::instance()->application());
    if (error_show(select_new_file(title, filter, start, true), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::open_selected()
{
    const std::string title = Zuvor::is_project_variant() ? "Open Project" : "Open Zuvor";
    if (error_show(select_open_file(title, "*" + m_qtData.file_extension(), true), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::recent_seleted()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const std::string path = action->text().toStdString();
    if (path.empty())
        return;
    if (can_open_in_new_window()) {
        error_show(new_main_window(path, 0, nullptr), ZQSevSerious);
        return;
    }
    ZQDatabase* db = database();
    if (error_show(load_file(path, db ? db->file_name() : std::string(), ZQLoadFile::UnloadFirst), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

int ZuvorMainQt::new_main_window(const std::string& fileName, int mode, ZQDBManagerQt** window)
{
    if (window)
        *window = nullptr;
    // A second window on a file would be a second writer in this process.
    if (ZQDBManagerQt* shown = window_showing(fileName)) {
        if (shown->isMinimized())
            shown->showNormal();
        shown->raise();
        shown->activateWindow();
        if (window)
            *window = shown;
        return ZQErrC_ok;
    }
    ZQApplicationQt* app = ZQApplicationQt::current();
    const int number = app ? app->db_manager_count() : 0;
    // The window's own mode: the engine's variant is fixed once a zuvor exists.
    ZuvorMainQt* made = nullptr;
    const int status = create(fileName, mode, std::string(), m_qtData.mode() == 1 ? 1 : 0, number, &made);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (window)
        *window = made;
    return status;
}

// The Query menu.

void ZuvorMainQt::query_triggered(bool)
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    QString name = action->text();
    // A desktop theme may give menu entries accelerators of its own: a name
    // that no query has is read without them ("&&" stays a "&").
    if (!m_zuvor->find_query_by_name(name.toStdString()))
        name.remove(QRegularExpression("&(?!&)"));
    error_show(open_query_tab(name.toStdString(), {}), ZQSevSerious);
}

// Preferences. The dialog deletes itself once closed.

void ZuvorMainQt::preferences_selected()
{
    auto* dialog = new ZQSettingsQt(this);
    for (const AppSetting& setting : AppSettings)
        dialog->add_setting(setting.key, setting.label, setting.type);
    if (error_show(dialog->add_notify_tab(&get_notify_list()), ZQSevSerious) >= ZQSevSerious) {
        delete dialog;
        return;
    }
    auto* properties = new PropertiesQt(dialog);
    if (error_show(properties->set(m_zuvor), ZQSevSerious) >= ZQSevSerious) {
        delete dialog;
        return;
    }
    if (error_show(dialog->add_tab(properties, PropertiesIcon), ZQSevSerious) >= ZQSevSerious ||
        error_show(dialog->add_tab(new ZQLocaleQt(dialog), LocaleIcon), ZQSevSerious) >= ZQSevSerious ||
        error_show(ZQDBSettingsFormQt::add_settings_pages(dialog, m_zuvor, this, true), ZQSevSerious) >= ZQSevSerious) {
        delete dialog;
        return;
    }
    connect(dialog, &ZQDialogQt::finish_opening, this, &ZuvorMainQt::preferences_opened);
    connect(dialog, &ZQDialogQt::finished_closing, this, &ZuvorMainQt::preferences_closed);
    error_show(dialog->open_settings(1), ZQSevSerious);
}

void ZuvorMainQt::preferences_opened()
{
    m_calendarMgr.set_date(date_now());
    m_timesheet.reset_week();
    if (error_show(m_zuvor->get_recalculate_mgr().initialise(*m_zuvor), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::preferences_closed(int result)
{
    if (result != QDialog::Accepted)
        return;
    // The triggers read their time-outs when they start: new values act only from a restart.
    if (error_show(m_zuvor->get_settings().load_user_parameters(), ZQSevSerious) >= ZQSevSerious ||
        error_show(m_zuvor->get_recalculate_mgr().initialise(*m_zuvor), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

// Quit.

void ZuvorMainQt::quit_selected()
{
    // Unsubmitted figures: the timesheet's question stands, and the user quits again after it.
    // A failure thrown by a save is shown as a returned one: never out of the slot.
    const int timesheet = zq_web_step(ZQ_HERE, [this] { return m_timesheet.confirm_close(); });
    if (error_show(timesheet, ZQSevSerious) >= ZQSevSerious || timesheet == ZQErrC_okCancel)
        return;
    if (has_work_to_record() &&
        error_show(zq_web_step(ZQ_HERE, [this] { return record_work(); }), ZQSevSerious) >= ZQSevSerious)
        return;
    if (error_show(zq_web_step(ZQ_HERE, [this] { return update_now(); }), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(zq_web_step(ZQ_HERE, [this] { return quit_all(this, false); }), ZQSevSerious);
}

// Layout.

void ZuvorMainQt::resizeEvent(QResizeEvent* event)
{
    // Only a panel that shows beside the tabs folds; widening never brings it back.
    const QList<int> sizes = splitter->sizes();
    if (width() < DetailsMinWidth && sizes.size() >= 2 && sizes[0] > 0 && sizes[1] > 0)
        set_details_panel(ZQFlags<DetailsPanel>());
    ZQDBManagerQt::resizeEvent(event);
}

} // namespace ZQTarvel

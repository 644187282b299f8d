// The calorie window's file menu: the data-file commands in the calorie
// zuvor's words, the exchange buffer, CSV imports and exports of the lists,
// quit, and the preferences with the two settings applied on closing.
#include "LibZuvor/qt/cal/ZQCalMainQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/qt/ZQLocaleQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSettingsEntry.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQModuleFilesQt.h"
#include "LibZuvor/qt/cal/ZQDCalSettingsQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalFoodImport.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"
#include "ui_ZQCalMainQt.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>

#include <chrono>

namespace ZQTarvel {

// The file commands go to ZQModuleFilesQt with this window's wording, while longer work is cut
// into timer steps so that the window keeps answering. A CSV import starts in import_csv, repeats
// import_step and finishes once in end_import; the three share m_import, m_importProgress and
// m_importCancelled. Quit polls in the same way until the food database's loader has ended. The
// preferences put the current values into system settings before the dialog opens, and
// apply_preferences reads them back when it closes.
const char* const ZQCalMainQt::ImportFoodsOperation = "Import Foods";
const char* const ZQCalMainQt::ImportExerciseOperation = "Import Exercise";
const char* const ZQCalMainQt::PeriodOperation = "Preferences";
const char* const ZQCalMainQt::BufferName = "ZQTarvelMealwiseBuffer";
const char* const ZQCalMainQt::WebSearchKey = "WebSearch";
const char* const ZQCalMainQt::ExtDBKey = "ExtDB";
const char* const ZQCalMainQt::ShowDetailsKey = "ShowDetails";
// Carries the day period to the preferences dialog and back. The value in use belongs to the
// manager, and open_preferences overwrites this setting from it before the dialog is built.
const char* const ZQCalMainQt::DayMealPeriodKey = "DayMealPeriod";

// The external database path as it was when the preferences opened. It is static, so windows of
// this class share it, as they share the one food database.
std::string ZQCalMainQt::s_openedExtDB;

namespace {

const ZQModuleFilesQt::Words CalFileWords = {"New Calorie Zuvor", "Open Calorie Zuvor", "Calorie Zuvor to import",
                                             "Calorie"};

} // namespace

// Combines the form's actions with the one made here. The menu has to exist before the new action
// can become its child and before the recent files menu can be looked up in it.
void ZQCalMainQt::build_file_menu()
{
    // The form's own actions reach their slots by name.
    Ui::ZQCalMainQt& f = *m_ui;
    QAction* fix = new QAction("Fix &Missing Values...", this);
    fix->setObjectName("actionFixMissing");
    connect(fix, &QAction::triggered, this, &ZQCalMainQt::fix_missing);
    m_fileMenu = ZQModuleFilesQt::build_file_menu(*this,
                                                  {f.actionImportMyFoods, f.actionImportMyExercise,
                                                   f.actionExportMyFoods, f.actionExportMyExercise,
                                                   f.actionExportSummary, f.actionExportBuffer, f.actionImportBuffer},
                                                  {fix});
    // Found with the menu's own entries.
    fix->setParent(m_fileMenu);
    // Looked up by object name, so the name must match the one given where the menu is built;
    // otherwise the result is null.
    m_recentMenu = m_fileMenu->findChild<QMenu*>("recentMenu");
}

// The data-file commands.

void ZQCalMainQt::new_selected()
{
    ZQModuleFilesQt::new_file(*this, CalFileWords);
}

void ZQCalMainQt::open_selected()
{
    ZQModuleFilesQt::open_file(*this, CalFileWords);
}

void ZQCalMainQt::recent_seleted()
{
    // sender() tells which entry of the recent menu was chosen. It has a value only while a signal
    // is being delivered, so this slot cannot be called directly.
    ZQModuleFilesQt::recent_file(*this, sender());
}

void ZQCalMainQt::import_selected()
{
    ZQModuleFilesQt::import_file(*this, CalFileWords);
}

void ZQCalMainQt::save_selected()
{
    go_on(file_save());
}

void ZQCalMainQt::saveas_selected()
{
    // The title is taken from the zuvor object after the save has succeeded, so a failed or
    // refused save keeps the old name on the window.
    if (go_on(select_saveas_file()))
        setWindowTitle(QString::fromStdString(m_zuvor->file_name()));
}

void ZQCalMainQt::export_selected()
{
    ZQModuleFilesQt::export_file(*this);
}

void ZQCalMainQt::quit_selected()
{
    // The food database's loader must end first; the window keeps
    // answering meanwhile, and a failed load ends the wait as well.
    if (m_quitting)
        return;
    // Set while waiting, so that a second Quit does not start another chain of timers beside the
    // first.
    m_quitting = true;
    poll_quit();
}

void ZQCalMainQt::poll_quit()
{
    // Only a running loader is waited for: a food database never loaded
    // answers "not finished" for ever, and a failed load has ended.
    if (ZQNuttab::has_instance() && ZQNuttab::instance()->is_loading()) {
        // Control goes back to the event loop between polls, which is what lets the loader's end
        // be noticed and the window be redrawn.
        QTimer::singleShot(QuitPollMs, this, &ZQCalMainQt::poll_quit);
        return;
    }
    // Cleared before quit_all, so that Quit can be chosen again if the window stays open.
    m_quitting = false;
    if (go_on(quit_all(this, false)))
        go_on(update_display(true));
}

// The exchange buffer: none on the desktop, so only the messages show.

void ZQCalMainQt::on_actionExportBuffer_triggered()
{
    // The second argument gives the direction: true exports and false imports. Both directions use
    // the same buffer name.
    ZQModuleFilesQt::exchange_buffer(*this, true, BufferName,
                                     "Export of data complete.\nYou can now load this data into another app");
}

void ZQCalMainQt::on_actionImportBuffer_triggered()
{
    ZQModuleFilesQt::exchange_buffer(*this, false, BufferName, "Database import complete");
}

// CSV.

int ZQCalMainQt::export_tab_csv(int tab, QWidget* widget)
{
    m_ui->tabWidget->setCurrentIndex(tab);
    ZQ_CHECK(update_now());
    ZQ_CHECK(ZQTreeWidgetQt::export_csv(widget));
    return ZQErrC_ok;
}

void ZQCalMainQt::on_actionExportMyFoods_triggered()
{
    go_on(export_tab_csv(FoodTab, m_ui->foodList));
}

void ZQCalMainQt::on_actionExportMyExercise_triggered()
{
    go_on(export_tab_csv(ExerciseTab, m_ui->exerciseList));
}

void ZQCalMainQt::on_actionExportSummary_triggered()
{
    go_on(export_tab_csv(SummaryTab, m_ui->summaryTable));
}

void ZQCalMainQt::on_actionImportMyFoods_triggered()
{
    // The chosen file comes back through the named slot, whose text must match
    // confirm_import_food. The exercise import differs in its slot alone.
    go_on(ZQFileSelectQt::select_file("Import CSV File", ZQApplication::instance()->documents_dir(), "*.csv",
                                      ZQFlags<ZQFilePick>(), ZQSlotQt(this, "1confirm_import_food( string )"), this));
}

void ZQCalMainQt::on_actionImportMyExercise_triggered()
{
    go_on(ZQFileSelectQt::select_file("Import CSV File", ZQApplication::instance()->documents_dir(), "*.csv",
                                      ZQFlags<ZQFilePick>(), ZQSlotQt(this, "1confirm_import_exercise( string )"),
                                      this));
}

int ZQCalMainQt::import_csv(const std::string& fileName, bool food)
{
    // One import runs at a time, and a second request is dropped without a message.
    if (m_import)
        return ZQErrC_ok;
    // Held locally until the file has been opened. A failure then leaves m_import empty, and the
    // next attempt is not taken for a running import.
    std::unique_ptr<ZQCalFoodImport> import(new ZQCalFoodImport);
    ZQ_CHECK(mgr().begin_food_import(fileName, food, *import));
    m_import = std::move(import);
    // Has to be reset for each import: closing a QProgressDialog also emits canceled, so the end
    // of the previous import can have left it true.
    m_importCancelled = false;
    // The update step would commit a part of the import under its own name.
    hold_updates(true);
    QProgressDialog* progress =
        new QProgressDialog(food ? "Importing foods..." : "Importing exercises...", "Cancel", 0, 1000, this);
    progress->setObjectName("importProgress");
    progress->setWindowTitle("Import CSV File");
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    // Reaching the maximum must neither hide nor reset the dialog, since closing it is left to
    // end_import.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // The handler just sets a flag, and import_step ends the import at a point where no batch is
    // half read.
    connect(progress, &QProgressDialog::canceled, this, [this] { m_importCancelled = true; });
    m_importProgress = progress;
    progress->show();
    // A zero timer runs the first step from the event loop, after this method has returned and the
    // dialog has had a chance to appear.
    QTimer::singleShot(0, this, &ZQCalMainQt::import_step);
    return ZQErrC_ok;
}

// Reads batches of ImportLines until ImportSliceMs has passed, then shows the progress and queues
// itself again. The time is tested between batches, so a slice can run over by up to one batch.
void ZQCalMainQt::import_step()
{
    if (!m_import)
        return;
    if (m_importProgress && m_importProgress->wasCanceled())
        m_importCancelled = true;
    const auto start = std::chrono::steady_clock::now();
    int status = ZQErrC_ok;
    while (!m_import->finished() && !m_importCancelled &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ImportSliceMs)) {
        status = mgr().step_food_import(*m_import, ImportLines);
        if (error_is_failure(status))
            break;
    }
    // Progress is a fraction scaled to the dialog's range, so 0.25 shows as 250 of 1000. For a
    // modal dialog setValue also handles waiting events, so a Cancel can arrive here, and the flag
    // is tested again below.
    if (m_importProgress)
        m_importProgress->setValue(static_cast<int>(1000 * m_import->progress()));
    // A failure, the end of the file and a cancel all finish here, and no further timer is
    // started.
    if (error_is_failure(status) || m_import->finished() || m_importCancelled) {
        go_on(end_import(status));
        return;
    }
    QTimer::singleShot(0, this, &ZQCalMainQt::import_step);
}

// Ends the import for whatever reason: it frees the reader, closes the dialog, lets updates run
// again and commits. A failure in reading is returned before one in committing, as it came first.
int ZQCalMainQt::end_import(int status)
{
    // Read before the import object is freed, because the name of the commit depends on it.
    const bool food = m_import->food();
    m_import.reset();
    if (m_importProgress)
        m_importProgress->close();
    hold_updates(false);
    // The lines read before a failure or a cancel stay: they are committed either way.
    const int committed = m_zuvor->write_session(food ? ImportFoodsOperation : ImportExerciseOperation);
    if (error_is_failure(status))
        return status;
    ZQ_CHECK(committed);
    // Comes after the commit, so the rows drawn are those that were stored.
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

void ZQCalMainQt::confirm_import_food(const string& fileName)
{
    // An empty name means that no file was chosen.
    if (!fileName.empty())
        go_on(import_csv(fileName, true));
}

void ZQCalMainQt::confirm_import_exercise(const string& fileName)
{
    if (!fileName.empty())
        go_on(import_csv(fileName, false));
}

// Preferences.

void ZQCalMainQt::preferences_selected()
{
    go_on(open_preferences());
}

// Fills the settings from the current state, builds the dialog with this window's entries and
// opens it. The answers are handled in settings_changed after this method has returned.
int ZQCalMainQt::open_preferences()
{
    ZQParam* param = ZQParam::instance();
    s_openedExtDB = param->get_system(ExtDBKey, std::string());
    // The period is written as text because the dialog edits system settings and knows nothing of
    // the manager.
    ZQ_CHECK(param->set_system(DayMealPeriodKey, mgr().day_period().to_hms_text(true)));
    ZQSettingsQt* dialog = nullptr;
    ZQ_CHECK(ZQModuleFilesQt::make_preferences(
        *this, m_zuvor, [this](ZQSettingsQt* parent) { return new ZQDCalSettingsQt(m_zuvor, parent); },
        ":/LibGui/images/32/Home.png", "Calorie settings", "cal_settings.html", dialog));
    dialog->setObjectName("calPreferences");
    dialog->add_setting(EditTransferredKey, "Edit foods when brought from food database", ZQSettingsEntry::BoolType);
    dialog->add_setting(WebSearchKey, "Default URL for web search.", ZQSettingsEntry::PlainTextType);
    dialog->add_setting(ExtDBKey, "External Database (CSV file) instead of NUTTAB", ZQSettingsEntry::PathType);
    dialog->add_setting(ShowDetailsKey, "Show details after one off food/exercise", ZQSettingsEntry::BoolType);
    dialog->add_setting(DayMealPeriodKey, "Time between 'day so far' reminders", ZQSettingsEntry::PlainTextType);
    // The slot takes no result, so the settings are applied after a Cancel as well. Unchanged
    // values then simply come back as they were.
    connect(dialog, &ZQDialogQt::finished_closing, this, &ZQCalMainQt::settings_changed);
    // Labels above their fields: the address and the path get the whole width.
    ZQ_CHECK(ZQModuleFilesQt::open_preferences(dialog));
    return ZQErrC_ok;
}

void ZQCalMainQt::settings_changed()
{
    go_on(apply_preferences());
}

// Applies the two settings that need more than being stored. The food database is loaded again
// just when its path differs from the one noted at opening, so closing the dialog without a change
// costs no reload.
int ZQCalMainQt::apply_preferences()
{
    ZQParam* param = ZQParam::instance();
    const std::string extDB = param->get_system(ExtDBKey, std::string());
    // An emptied path keeps what the food database has loaded.
    if (!extDB.empty() && extDB != s_openedExtDB) {
        s_openedExtDB = extDB;
        // Starts the load and does not wait for it. While it runs, food_db_mgr can give null, and
        // Quit waits for it to end.
        ZQ_CHECK(ZQNuttab::instance()->start_load(*m_zuvor, extDB));
    }
    const std::string period = param->get_system(DayMealPeriodKey, std::string());
    mgr().set_day_period(duration_from_text(period));
    // The period is kept with the zuvor's own data and not just as a system setting, so it needs a
    // commit.
    ZQ_CHECK(m_zuvor->write_session(PeriodOperation));
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

} // namespace ZQTarvel

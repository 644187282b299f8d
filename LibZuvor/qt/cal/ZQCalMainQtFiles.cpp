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

const char* const ZQCalMainQt::ImportFoodsOperation = "Import Foods";
const char* const ZQCalMainQt::ImportExerciseOperation = "Import Exercise";
const char* const ZQCalMainQt::PeriodOperation = "Preferences";
const char* const ZQCalMainQt::BufferName = "ZQTarvelMealwiseBuffer";
const char* const ZQCalMainQt::WebSearchKey = "WebSearch";
const char* const ZQCalMainQt::ExtDBKey = "ExtDB";
const char* const ZQCalMainQt::ShowDetailsKey = "ShowDetails";
const char* const ZQCalMainQt::DayMealPeriodKey = "DayMealPeriod";

std::string ZQCalMainQt::s_openedExtDB;

namespace {

std::string cal_file_filter()
{
    return "*" + ZQApplication::instance()->extension();
}

} // namespace

void ZQCalMainQt::build_file_menu()
{
    m_fileMenu = menuBar()->addMenu("&File");
    m_fileMenu->setObjectName("fileMenu");
    auto add = [this](const char* name, const QString& text, void (ZQCalMainQt::*slot)(),
                      QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
        QAction* a = m_fileMenu->addAction(text);
        a->setObjectName(name);
        if (key != QKeySequence::UnknownKey)
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actionNew", "&New...", &ZQCalMainQt::new_selected, QKeySequence::New);
    add("actionOpen", "&Open...", &ZQCalMainQt::open_selected, QKeySequence::Open);
    m_recentMenu = m_fileMenu->addMenu("&Recent Files");
    m_recentMenu->setObjectName("recentMenu");
    connect(m_recentMenu, &QMenu::aboutToShow, this, [this] {
        m_recentMenu->clear();
        go_on(fill_recent_menu(m_recentMenu, this, SLOT(recent_seleted())));
    });
    add("actionImport", "&Import...", &ZQCalMainQt::import_selected);
    add("actionSave", "&Save", &ZQCalMainQt::save_selected, QKeySequence::Save);
    add("actionSaveAs", "Save &As...", &ZQCalMainQt::saveas_selected, QKeySequence::SaveAs);
    add("actionExport", "&Export...", &ZQCalMainQt::export_selected);
    m_fileMenu->addSeparator();
    // The form's own actions reach their slots by name.
    Ui::ZQCalMainQt& f = *m_ui;
    for (QAction* a : {f.actionImportMyFoods, f.actionImportMyExercise, f.actionExportMyFoods, f.actionExportMyExercise,
                       f.actionExportSummary, f.actionExportBuffer, f.actionImportBuffer})
        m_fileMenu->addAction(a);
    m_fileMenu->addSeparator();
    add("actionFixMissing", "Fix &Missing Values...", &ZQCalMainQt::fix_missing);
    add("actionPreferences", "&Preferences...", &ZQCalMainQt::preferences_selected, QKeySequence::Preferences);
    m_fileMenu->addSeparator();
    add("actionQuit", "&Quit", &ZQCalMainQt::quit_selected, QKeySequence::Quit);
}

// The data-file commands.

void ZQCalMainQt::new_selected()
{
    if (go_on(select_new_file("New Calorie Zuvor", cal_file_filter(), ZQDBManager::default_database_path("Calorie"),
                              true)))
        go_on(update_display(true));
}

void ZQCalMainQt::open_selected()
{
    if (go_on(select_open_file("Open Calorie Zuvor", cal_file_filter(), true)))
        go_on(update_display(true));
}

void ZQCalMainQt::recent_seleted()
{
    const QAction* action = qobject_cast<const QAction*>(sender());
    const std::string path = action ? action->text().toStdString() : std::string();
    if (path.empty())
        return;
    const int status = load_file(path, m_zuvor->file_name(), false, true);
    if (go_on(status) && status == ZQErrC_ok)
        go_on(update_display(true));
}

void ZQCalMainQt::import_selected()
{
    if (go_on(import_file("Calorie Zuvor to import", cal_file_filter(), m_zuvor->file_name(), true, false)))
        go_on(update_display(true));
}

void ZQCalMainQt::save_selected()
{
    go_on(file_save());
}

void ZQCalMainQt::saveas_selected()
{
    if (go_on(select_saveas_file()))
        setWindowTitle(QString::fromStdString(m_zuvor->file_name()));
}

void ZQCalMainQt::export_selected()
{
    go_on(export_file(ZQApplication::instance()->extension(), std::string()));
}

void ZQCalMainQt::quit_selected()
{
    // The food database's loader must end first; the window keeps
    // answering meanwhile, and a failed load ends the wait as well.
    if (m_quitting)
        return;
    m_quitting = true;
    poll_quit();
}

void ZQCalMainQt::poll_quit()
{
    // Only a running loader is waited for: a food database never loaded
    // answers "not finished" for ever, and a failed load has ended.
    if (ZQNuttab::has_instance() && ZQNuttab::instance()->is_loading()) {
        QTimer::singleShot(QuitPollMs, this, &ZQCalMainQt::poll_quit);
        return;
    }
    m_quitting = false;
    if (go_on(quit_all(this, false)))
        go_on(update_display(true));
}

// The exchange buffer: none on the desktop, so only the messages show.

void ZQCalMainQt::on_actionExportBuffer_triggered()
{
    error_show(export_buffer(BufferName), ZQSevSerious);
    ZQMessageBoxQt::show_message("Export", "Export of data complete.\nYou can now load this data into another app",
                                 this);
}

void ZQCalMainQt::on_actionImportBuffer_triggered()
{
    error_show(import_buffer(BufferName, 0), ZQSevSerious);
    ZQMessageBoxQt::show_message("Import", "Database import complete", this);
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
    go_on(ZQFileSelectQt::select_file("Import CSV File", ZQApplication::instance()->documents_dir(), "*.csv", false,
                                      false, ZQSlotQt(this, "1confirm_import_food( string )"), this));
}

void ZQCalMainQt::on_actionImportMyExercise_triggered()
{
    go_on(ZQFileSelectQt::select_file("Import CSV File", ZQApplication::instance()->documents_dir(), "*.csv", false,
                                      false, ZQSlotQt(this, "1confirm_import_exercise( string )"), this));
}

int ZQCalMainQt::import_csv(const std::string& fileName, bool food)
{
    if (m_import)
        return ZQErrC_ok;
    std::unique_ptr<ZQCalFoodImport> import(new ZQCalFoodImport);
    ZQ_CHECK(mgr().begin_food_import(fileName, food, *import));
    m_import = std::move(import);
    m_importCancelled = false;
    // The update step would commit a part of the import under its own name.
    hold_updates(true);
    QProgressDialog* progress =
        new QProgressDialog(food ? "Importing foods..." : "Importing exercises...", "Cancel", 0, 1000, this);
    progress->setObjectName("importProgress");
    progress->setWindowTitle("Import CSV File");
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    connect(progress, &QProgressDialog::canceled, this, [this] { m_importCancelled = true; });
    m_importProgress = progress;
    progress->show();
    QTimer::singleShot(0, this, &ZQCalMainQt::import_step);
    return ZQErrC_ok;
}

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
    if (m_importProgress)
        m_importProgress->setValue(static_cast<int>(1000 * m_import->progress()));
    if (error_is_failure(status) || m_import->finished() || m_importCancelled) {
        go_on(end_import(status));
        return;
    }
    QTimer::singleShot(0, this, &ZQCalMainQt::import_step);
}

int ZQCalMainQt::end_import(int status)
{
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
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

void ZQCalMainQt::confirm_import_food(const string& fileName)
{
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

int ZQCalMainQt::open_preferences()
{
    ZQParam* param = ZQParam::instance();
    s_openedExtDB = param->get_system(ExtDBKey, std::string());
    ZQ_CHECK(param->set_system(DayMealPeriodKey, mgr().day_period().to_hms_text(true)));
    // The dialog deletes itself once closed.
    ZQSettingsQt* dialog = new ZQSettingsQt(this);
    dialog->setObjectName("calPreferences");
    auto fail = [dialog](int status) {
        delete dialog;
        return status;
    };
    if (error_is_failure(dialog->add_tab(new ZQDCalSettingsQt(m_zuvor, dialog), ":/LibGui/images/32/Home.png")) ||
        error_is_failure(dialog->add_tab(new ZQLocaleQt(dialog), ":/LibGui/images/32/Clock.png")) ||
        error_is_failure(dialog->add_notify_tab(&get_notify_list())) ||
        error_is_failure(ZQDBSettingsFormQt::add_settings_pages(dialog, m_zuvor, this, true)) ||
        error_is_failure(dialog->set_help("cal_settings.html")))
        return fail(error_add_context(ZQ_HERE));
    dialog->add_setting(EditTransferredKey, "Edit foods when brought from food database", ZQSettingsEntry::BoolType);
    dialog->add_setting(WebSearchKey, "Default URL for web search.", ZQSettingsEntry::PlainTextType);
    dialog->add_setting(ExtDBKey, "External Database (CSV file) instead of NUTTAB", ZQSettingsEntry::PathType);
    dialog->add_setting(ShowDetailsKey, "Show details after one off food/exercise", ZQSettingsEntry::BoolType);
    dialog->add_setting(DayMealPeriodKey, "Time between 'day so far' reminders", ZQSettingsEntry::PlainTextType);
    connect(dialog, &ZQDialogQt::finished_closing, this, &ZQCalMainQt::settings_changed);
    // The tabs show pictures only: the first gets one too, and each a tip.
    QTabWidget* tabs = dialog->tab_widget();
    tabs->setTabIcon(0, QIcon(":/LibGui/images/32/Settings.png"));
    const char* tips[] = {"Settings", "Calorie settings", "Dates and times", "Notifications", "Data file", "Cloud"};
    for (int i = 0; i < tabs->count() && i < int(sizeof tips / sizeof *tips); ++i)
        tabs->setTabToolTip(i, tips[i]);
    tabs->setCurrentIndex(1);
    // Labels above their fields: the address and the path get the whole width.
    ZQ_CHECK(dialog->open_settings(1));
    return ZQErrC_ok;
}

void ZQCalMainQt::settings_changed()
{
    go_on(apply_preferences());
}

int ZQCalMainQt::apply_preferences()
{
    ZQParam* param = ZQParam::instance();
    const std::string extDB = param->get_system(ExtDBKey, std::string());
    // An emptied path keeps what the food database has loaded.
    if (!extDB.empty() && extDB != s_openedExtDB) {
        s_openedExtDB = extDB;
        ZQ_CHECK(ZQNuttab::instance()->start_load(*m_zuvor, extDB));
    }
    const std::string period = param->get_system(DayMealPeriodKey, std::string());
    mgr().set_day_period(duration_from_text(period));
    ZQ_CHECK(m_zuvor->write_session(PeriodOperation));
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

} // namespace ZQTarvel

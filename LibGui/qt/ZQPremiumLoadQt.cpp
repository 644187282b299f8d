/*
 * A wizard that gets the program its first file: a new one, one fetched from a cloud service, or
 * an import from another app. The cloud ways set m_cloudService and meet in go_waitlist, which
 * polls for file names; once a name is known, refresh_wait polls for the contents and
 * install_download hands them to the file window. Both polls re-arm a single-shot timer, so the
 * dialog stays responsive between tries. The setup mode decides the first step and whether Back
 * from a wait returns to a page or closes the wizard.
 */
#include "LibGui/qt/ZQPremiumLoadQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibGui/base/ZQFileWindow.h"
#include "LibGui/base/ZQSetupCloud.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZQPremiumLoadQt.h"

#include <QPixmap>
#include <QTimer>
#include <algorithm>

namespace ZQTarvel {

namespace {

const char* const PremiumListWait = "Waiting for the file list...";
const char* const PremiumDownloadWait = "Waiting for the file to download...";
const char* const PremiumPlaceholderLogo = ":/LibGui/images/128/Web.png";

// Shared by all wizards and read each time a timer is set, so a change takes effect from the next
// shot.
int g_premiumPollMilliseconds = ZQPremiumLoadQt::PollMilliseconds;

} // namespace

ZQPremiumLoadQt::ZQPremiumLoadQt(ZQFileWindow* manager, const std::string& startFile, int setupMode,
                                 QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQPremiumLoadQt), m_dbManager(manager), m_setupMode(setupMode),
      m_startFile(startFile)
{
    m_ui->setupUi(this);
    Ui::ZQPremiumLoadQt& ui = *m_ui;
    connect(ui.initNewButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::new_pressed);
    connect(ui.initCloudButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_cloud1);
    connect(ui.initImportButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_other);
    connect(ui.cloudBackButton1, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_initial);
    connect(ui.cloudNextButton1, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_cloud2);
    connect(ui.googleButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::google_drive);
    connect(ui.cloudShareButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::cloud_share);
    connect(ui.cloudBackButton2, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_cloud1);
    connect(ui.fileList, &ZQTreeWidgetQt::idSelected, this, &ZQPremiumLoadQt::file_selected);
    // These three leave the cloud steps for listing, choosing or downloading, so they go through
    // wait_back, which also stops the polling.
    for (QPushButton* back : {ui.fileListBack, ui.cloudBackButton3, ui.cloudBackButton4})
        connect(back, &QPushButton::clicked, this, &ZQPremiumLoadQt::wait_back);
    for (QPushButton* app : {ui.mealwiseButton, ui.financeButton, ui.prayerButton, ui.projectButton})
        connect(app, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_other_mac);
    connect(ui.backOtherButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_initial);
    connect(ui.otherMacBack, &QPushButton::clicked, this, &ZQPremiumLoadQt::go_other);
    connect(ui.otherMacButton, &QPushButton::clicked, this, &ZQPremiumLoadQt::import_mac);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQPremiumLoadQt::cancelled);
    // The first step waits for this signal because modes 2 and 3 start a cloud service or ask a
    // question at once.
    connect(this, &ZQDialogQt::finish_opening100, this, &ZQPremiumLoadQt::dialog_started);
    // The iCloud way is not offered on this platform, and the others only
    // where the program has the cloud services.
    ui.iCloudButton->hide();
    const ZQSetupCloudHooks& cloud = ZQSetupCloud::hooks();
    ui.initCloudButton->setVisible(ZQSetupCloud::offered());
    // A null hook means the program has no such service. Hiding the button is not enough on its
    // own, since dialog_started can call the same methods directly; they test the hook again.
    ui.googleButton->setVisible(cloud.start_drive != nullptr);
    ui.cloudShareButton->setVisible(cloud.use_share_folder != nullptr);
    if (!m_dbManager || !m_dbManager->offers_other_app_import())
        ui.initImportButton->hide();
}

ZQPremiumLoadQt::~ZQPremiumLoadQt() {}

std::ostream& ZQPremiumLoadQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPremiumLoadQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

void ZQPremiumLoadQt::set_poll_interval(int milliseconds)
{
    // A negative value restores the default; 0 polls again as soon as the event loop is free.
    g_premiumPollMilliseconds = milliseconds < 0 ? PollMilliseconds : milliseconds;
}

// In mode 0 the wizard is skipped, with success, when a recent file is known or the default file
// exists. Other modes show it regardless. What the user chose is not returned: unless opening
// fails, the result is ZQErrC_ok.
int ZQPremiumLoadQt::open_dialog(ZQFileWindow* manager, const std::string& startFile, int setupMode,
                                 QWidget* parent)
{
    ZQ_TRY
    {
        ZQApplication* app = ZQApplication::instance();
        if (setupMode == 0 && !app->m_recentFile.empty())
            return ZQErrC_ok;
        const std::string path = ZQFileWindow::default_file_path(app->application());
        if (setupMode == 0 && file_exists(path)) {
            // The default file is entered as a recent file, so it is found without asking the
            // user.
            ZQ_CHECK(app->add_recent_file(path, 0));
            return ZQErrC_ok;
        }
        ZQPremiumLoadQt* wizard = new ZQPremiumLoadQt(manager, startFile, setupMode, parent);
        wizard->set_restore_geometry(false);
        const int status = ZQDialogQt::open_dialog(wizard);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQPremiumLoadQt::do_update_display()
{
    Ui::ZQPremiumLoadQt& ui = *m_ui;
    zq_label_set_text(ui.welcomeLabel, "Welcome to " + ZQApplication::instance()->application());
    ui.mealwiseButton->setIcon(QIcon(":/images/32/ZQTarvelMealwise.png"));
    ui.financeButton->setIcon(QIcon(":/images/32/ZQTarvelFinance.png"));
    ui.prayerButton->setIcon(QIcon(":/ZQZuvorImages/images/32/ZQTarvelPrayer.png"));
    ui.projectButton->setIcon(QIcon(":/images/32/ZQTarvelProject.png"));
    // Of the maker's apps only the project planner exports what this program reads.
    ui.mealwiseButton->hide();
    ui.financeButton->hide();
    ui.prayerButton->hide();
    return ZQErrC_ok;
}

void ZQPremiumLoadQt::fit_logo()
{
    QLabel* icon = m_ui->appIcon;
    // The side is the label's shorter edge, kept within 10 and 256: a label of 300 by 120 gives
    // 120, one of 4 by 4 gives 10, one of 400 by 500 gives 256.
    const int side = std::min(std::max(std::min(icon->width(), icon->height()), 10), 256);
    QPixmap logo(QString::fromStdString(ZQApplication::instance()->logo()));
    // Without a logo of its own the program shows the form's picture.
    if (logo.isNull())
        logo = QPixmap(PremiumPlaceholderLogo);
    // The logo is forced into a square, so a picture of 64 by 32 comes out stretched in height.
    icon->setPixmap(logo.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The logo is fitted both here and on each resize, because its size follows the label's.
void ZQPremiumLoadQt::showEvent(QShowEvent* event)
{
    fit_logo();
    ZQDialogQt::showEvent(event);
}

void ZQPremiumLoadQt::resizeEvent(QResizeEvent* event)
{
    fit_logo();
    ZQDialogQt::resizeEvent(event);
}

void ZQPremiumLoadQt::show_page(QWidget* page)
{
    m_ui->stackedWidget->setCurrentWidget(page);
}

void ZQPremiumLoadQt::dialog_started()
{
    // Other modes stay on the page the form opens with.
    switch (m_setupMode) {
    case 0:
        go_initial();
        break;
    case 2:
        google_drive();
        break;
    case 3:
        cloud_share();
        break;
    default:
        break;
    }
}

void ZQPremiumLoadQt::new_pressed()
{
    // Nothing is created here; the closing status alone carries the wish for a new file.
    close_dialog(ZQErrC_okCreate);
}

void ZQPremiumLoadQt::go_initial()
{
    show_page(m_ui->introPage);
}

void ZQPremiumLoadQt::go_cloud1()
{
    show_page(m_ui->cloudPage1);
}

void ZQPremiumLoadQt::go_cloud2()
{
    show_page(m_ui->cloudPage2);
    // Coming back to the choice of service drops the file picked before, so a later wait cannot go
    // on with it.
    m_fileName.clear();
}

void ZQPremiumLoadQt::go_other()
{
    show_page(m_ui->otherPage);
}

void ZQPremiumLoadQt::cancelled()
{
    close_dialog(ZQErrC_okCancel);
}

// ---- the cloud ways ----

void ZQPremiumLoadQt::google_drive()
{
    const ZQSetupCloudHooks& cloud = ZQSetupCloud::hooks();
    ZQSetupSource* drive = cloud.start_drive ? cloud.start_drive() : nullptr;
    if (!drive)
        return;
    // The list shows once the client has fetched the drive's index, which
    // may be after the user has finished signing in.
    m_cloudService = drive;
    go_waitlist();
}

void ZQPremiumLoadQt::cloud_share()
{
    ZQMessageBoxQt::ask_question(this, &ZQPremiumLoadQt::share_question_answered, "Cloud Share",
                                 "Please select the file in your cloud share directory that your other device "
                                 "has written.",
                                 "Ok#Default", std::string(), this);
}

// The question offers a single button, so neither argument is looked at.
void ZQPremiumLoadQt::share_question_answered(std::string, ZQId)
{
    complete_cloud_setup();
}

void ZQPremiumLoadQt::complete_cloud_setup()
{
    ZQApplication* app = ZQApplication::instance();
    // The slot is given as text, which the compiler does not check. If the method is renamed or
    // its parameter type is spelled differently, this string has to follow.
    const int status =
        ZQFileSelectQt::select_file("Transfer File", app->documents_dir(), "*" + app->extension(),
                                    ZQFlags<ZQFilePick>(), ZQSlotQt(this, "1confirm_transfer_file( string )"), this);
    error_show(status, ZQSevSerious);
}

void ZQPremiumLoadQt::confirm_transfer_file(string fileName)
{
    if (fileName.empty())
        return;
    const ZQSetupCloudHooks& cloud = ZQSetupCloud::hooks();
    // A folder that was refused is not the one to wait on.
    ZQSetupSource* share = cloud.use_share_folder ? cloud.use_share_folder(fileName) : nullptr;
    if (!share)
        return;
    // Set only once the folder has been accepted; a refusal leaves an earlier service as it was.
    m_cloudService = share;
    go_waitlist();
}

// Adds one dot per poll as a sign of life. The list text has 28 characters; with a limit of 30,
// say, it would grow to 29 and 30, and the next dot would take it back to 28.
void ZQPremiumLoadQt::grow_wait_text(QLabel* label, const char* base)
{
    QString text = label->text() + ".";
    if (text.size() > MaxWaitText)
        text = QString::fromUtf8(base);
    label->setText(text);
}

// Asks the service for its names on each call. No name means try again later, one name is taken
// without asking, and several are put up for the user to choose from.
void ZQPremiumLoadQt::go_waitlist()
{
    // After Back, a timer shot already under way still arrives. It uses up the flag here and sets
    // no new timer, so the user is not pulled back to the wait page.
    if (m_stopWait) {
        m_stopWait = false;
        return;
    }
    if (!m_cloudService)
        return;
    show_page(m_ui->waitListPage);
    const std::vector<std::string> names = m_cloudService->file_names();
    if (names.size() == 1) {
        m_fileName = names.front();
        refresh_wait();
        return;
    }
    if (names.empty()) {
        grow_wait_text(m_ui->cloudWaitLabel4, PremiumListWait);
        // With the wizard as the context object, Qt drops the shot if the wizard is destroyed
        // first.
        QTimer::singleShot(g_premiumPollMilliseconds, this, &ZQPremiumLoadQt::go_waitlist);
        return;
    }
    show_page(m_ui->fileListPage);
    ZQTreeWidgetQt* list = m_ui->fileList;
    list->begin_refill();
    // The id is just the position in names. file_selected takes the name itself from the row's
    // text, so column 0 must show it unaltered.
    for (size_t k = 0; k < names.size(); ++k)
        list->add_item(ZQId(static_cast<int>(k), -1, -1), names[k]);
    error_show(list->end_refill(), ZQSevSerious);
}

void ZQPremiumLoadQt::file_selected()
{
    ZQTreeWidgetQt* list = m_ui->fileList;
    // With nothing selected, or no row for the selected id, the list simply stays up.
    if (list->m_selected.size() == 0)
        return;
    const QTreeWidgetItem* row = list->find_item(list->m_selected.first());
    if (!row)
        return;
    m_fileName = row->text(0).toUtf8().toStdString();
    refresh_wait();
}

void ZQPremiumLoadQt::go_selectfile()
{
    if (m_cloudService)
        m_cloudService->file_names();
}

// Polls for the contents of m_fileName, reading only when the service reports an update. Data that
// arrives is installed at once, and the wizard closes if that works.
void ZQPremiumLoadQt::refresh_wait()
{
    if (m_stopWait) {
        m_stopWait = false;
        return;
    }
    show_page(m_ui->cloudPage3);
    // Without a name or a service there is nothing to wait for, so the user is back at the choice
    // of service.
    if (m_fileName.empty() || !m_cloudService) {
        show_page(m_ui->cloudPage2);
        m_fileName.clear();
        return;
    }
    std::string data;
    if (m_cloudService->has_update(m_fileName)) {
        const int status = m_cloudService->read_file(m_fileName, data);
        // A failed read is shown and ends the polling, since no new timer is set.
        if (error_is_failure(status)) {
            error_show(status, ZQSevSerious);
            return;
        }
    }
    // An empty text is no file: the service was busy, or nothing has come yet.
    if (data.empty()) {
        grow_wait_text(m_ui->cloudWaitLabel, PremiumDownloadWait);
        QTimer::singleShot(g_premiumPollMilliseconds, this, &ZQPremiumLoadQt::refresh_wait);
        return;
    }
    if (install_download(data))
        close_dialog(ZQErrC_ok);
}

// Writes the download to the scratch folder and lets the file window take it from there. Returns
// false, after showing the error, when a step fails; refresh_wait then leaves the wizard open.
bool ZQPremiumLoadQt::install_download(const std::string& data)
{
    ZQApplication* app = ZQApplication::instance();
    const std::string scratch = app->scratch_dir();
    const std::string target = scratch + "/" + file_name_part(m_fileName);
    // Each step runs only if those before it did not fail, so status ends up holding the first
    // failure. The folder has to exist before the file can be written into it.
    int status = ZQApplication::make_private_dir(scratch, ZQSevSerious);
    if (!error_is_failure(status))
        status = file_write_whole(target, data, ZQFilePrivate, "file");
    // The copy is deleted soon after this call succeeds, so take_cloud_copy must be done with the
    // file when it returns.
    if (!error_is_failure(status))
        status = m_dbManager ? m_dbManager->take_cloud_copy(target)
                             : error_report_serious(ZQErrC_NullPointer, ZQ_HERE, "No window to take the file.");
    if (error_is_failure(status)) {
        // The copy stays in the scratch folder: it may be all there is of the download now.
        error_show(error_add_context(ZQ_HERE, "The file %s could not be put in place.", m_fileName.c_str()),
                   ZQSevSerious);
        return false;
    }
    // The file window has its data by now, so a copy that cannot be deleted is logged and the
    // download still counts as a success. Clearing the error keeps it from turning up in a later
    // report.
    if (error_is_failure(file_delete(target, false))) {
        (void)ZQLog::instance()->write(
            "cloud", "Could not delete the downloaded copy " + target + ": " +
                         ZQError::instance()->detail_text(0)); // A log line is a help, not part of the operation.
        ZQError::instance()->clear();
    }
    return true;
}

// In mode 0 the user came through the wizard's pages and returns to the choice of service. The
// other modes began at the service with no page behind them, so Back cancels the wizard.
void ZQPremiumLoadQt::wait_back()
{
    m_stopWait = true;
    if (m_setupMode == 0) {
        show_page(m_ui->cloudPage2);
        m_fileName.clear();
        return;
    }
    close_dialog(ZQErrC_okCancel);
}

// ---- the import from another app ----

void ZQPremiumLoadQt::go_other_mac()
{
    // sender() is set only while a signal is being delivered. Called directly, this would still
    // show the page but leave the label's text as it was.
    const QObject* from = sender();
    Ui::ZQPremiumLoadQt& ui = *m_ui;
    if (from == ui.mealwiseButton)
        ui.openAppLabel_2->setText("Open the ZQTarvel Mealwise app");
    else if (from == ui.financeButton)
        ui.openAppLabel_2->setText("Open the ZQTarvel Finance app");
    else if (from == ui.prayerButton)
        ui.openAppLabel_2->setText("Open the ZQTarvel Prayer app");
    else if (from == ui.projectButton)
        ui.openAppLabel_2->setText("Open the ZQTarvel Project app");
    show_page(ui.otherMacPage);
}

void ZQPremiumLoadQt::import_mac()
{
    // Without a window the error goes into the same status, so it is shown below and the wizard
    // stays open. The start file is used here and nowhere else in the wizard's methods.
    const int status = m_dbManager ? m_dbManager->import_file("Select the file to import",
                                                              "*" + ZQApplication::instance()->extension(), m_startFile,
                                                              ZQImport::Replace)
                                   : error_report_serious(ZQErrC_NullPointer, ZQ_HERE, "No window to import into.");
    // The import runs on in the window, which then loads the start file:
    // the loader must not create a new file over it.
    if (error_show(status, ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel

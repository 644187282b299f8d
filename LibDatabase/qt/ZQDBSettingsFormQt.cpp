/*
 * Runs a preferences page for one data file, held in m_database, which may be null.
 * do_update_display() copies the file's settings into the widgets and apply_settings() copies them
 * back, while the buttons and the start-up choice act at once. Restoring and cleaning take two
 * steps: one slot opens a file box or a question, and the answer comes back to a second slot that
 * does the work. Failures in the slots go to the user through show_failure().
 */
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQCloudSettingsFormQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "ui_ZQDBSettingsFormQt.h"

#include <QFileInfo>
#include <QIntValidator>

#include <fstream>

namespace ZQTarvel {

namespace {

// Shows a slot's failure; answers the severity shown (0 for none).
int show_failure(int status, int quitLevel, const std::string& location)
{
    // Tested before the context is added, so a success leaves no location behind; the 0 it answers
    // ranks below the severities callers compare with.
    if (!error_is_failure(status))
        return 0;
    return error_show(error_add_context(location), quitLevel);
}

// Trims both ends, then drops tabs and line ends left inside. For "\t ab\tcd \r" the first kept
// index is 2 and the last is 6, so 5 characters remain, and without the inner tab the result is
// "abcd". A blank line gives an empty string.
std::string clean_log_line(std::string line)
{
    const char* const ends = " \t\r\n";
    const size_t first = line.find_first_not_of(ends);
    if (first == std::string::npos)
        return std::string();
    line = line.substr(first, line.find_last_not_of(ends) - first + 1);
    std::string out;
    for (char c : line)
        if (c != '\t' && c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

ZQDBSettingsFormQt::ZQDBSettingsFormQt(QWidget* parent) : ZQSettingsFormQt(parent), m_ui(new Ui::ZQDBSettingsFormQt)
{
    // setupUi() also links slots named on_<object>_<signal> to the widgets by name. The two
    // snapshot slots rely on this, so renaming a button or its slot silently breaks the link.
    m_ui->setupUi(this);
    // Whole numbers only: a typo must not read as 0 and turn backups off.
    m_ui->backupsField->setValidator(new QIntValidator(0, 999, m_ui->backupsField));
    connect(m_ui->cleanButton, &QPushButton::clicked, this, &ZQDBSettingsFormQt::clean_pressed);
    // toggled fires when the button goes on and when it goes off, so save_session() reads the
    // button itself to learn which happened.
    connect(m_ui->sessionRadio, &QRadioButton::toggled, this, &ZQDBSettingsFormQt::save_session);
    connect(m_ui->errorLogButton, &QPushButton::clicked, this, &ZQDBSettingsFormQt::show_error_log);
}

// Defined here, where the Ui class is complete: the unique_ptr in the header knows it by a forward
// declaration alone and could not delete it there.
ZQDBSettingsFormQt::~ZQDBSettingsFormQt() {}

// Each page is created with the dialog as parent, which then owns it, and gets its database before
// it becomes a tab. The manager matters to the cloud page alone, so it is not checked here.
int ZQDBSettingsFormQt::add_settings_pages(ZQSettingsQt* dialog, ZQDatabase* database, ZQDBManagerQt* manager,
                                           bool withCloud)
{
    if (!dialog || !database)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No dialog or data file for the settings page.");
    auto* page = new ZQDBSettingsFormQt(dialog);
    page->set_database(database);
    ZQ_CHECK(dialog->add_tab(page, ":/LibGui/images/32/DB.png"));
    if (withCloud) {
        auto* cloud = new ZQCloudSettingsFormQt(dialog);
        ZQ_CHECK(cloud->set_database(database, manager));
        ZQ_CHECK(dialog->add_tab(cloud, ":/LibGui/images/32/Cloud.png"));
    }
    return ZQErrC_ok;
}

std::ostream& ZQDBSettingsFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBSettingsFormQt", stream, indent);
    d.section("Base Class");
    ZQSettingsFormQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Without a data file there is nothing to store, and that counts as success. The start-up choice
// is not handled here because save_session() has already acted on it.
int ZQDBSettingsFormQt::apply_settings()
{
    if (!m_database)
        return ZQErrC_ok;
    // An empty field is no number: the count stays as it was.
    if (m_ui->backupsField->hasAcceptableInput())
        m_database->set_backup_count(m_ui->backupsField->text().toInt());
    m_database->set_auto_save(m_ui->autosaveCheckbox->isChecked());
    m_database->set_note_url(m_ui->noteField->text().toStdString());
    return ZQErrC_ok;
}

int ZQDBSettingsFormQt::do_update_display()
{
    if (m_database) {
        QString path = QString::fromStdString(m_database->file_name());
        const QString dataDir = QString::fromStdString(ZQApplication::instance()->data_dir());
        // A file under the data directory is shown by name alone. The added "/" keeps a sibling
        // out: with "/u/data", the file "/u/data/a.x" shows as "a.x", but "/u/data2/a.x" keeps its
        // full path. An empty directory must be ruled out first, or every path starting with "/"
        // would match.
        if (!dataDir.isEmpty() && path.startsWith(dataDir + "/"))
            path = QFileInfo(path).fileName();
        m_ui->filenameField->setPlainText(path);
        m_ui->backupsField->setText(QString::number(m_database->backup_count()));
        m_ui->autosaveCheckbox->setChecked(m_database->auto_save());
        m_ui->noteField->setText(QString::fromStdString(m_database->note_url()));
    }
    const bool session = !ZQApplication::instance()->m_session.empty();
    // setChecked() would emit toggled and run save_session(), so merely showing the page would
    // rewrite or clear the session. The blockers hold until the method returns.
    const QSignalBlocker blockSession(m_ui->sessionRadio);
    const QSignalBlocker blockLast(m_ui->lastFilesRadio);
    m_ui->sessionRadio->setChecked(session);
    m_ui->lastFilesRadio->setChecked(!session);
    return ZQSettingsFormQt::do_update_display();
}

void ZQDBSettingsFormQt::save_session()
{
    ZQApplication* app = ZQApplication::instance();
    if (!m_ui->sessionRadio->isChecked()) {
        // The session is cleared through the application and also in m_session, which
        // do_update_display() reads to choose the radio button.
        app->clear_session();
        app->m_session.clear();
        return;
    }
    ZQApplicationQt* appQt = ZQApplicationQt::instance();
    // Without a Qt application the count is 0, so the loop below never touches the null pointer.
    const int windows = appQt ? appQt->db_manager_count() : 0;
    // Goes from the last window to the first and skips windows with no named file. A failure of
    // ZQSevSerious or above stops before the session is saved; a milder one is shown and the loop
    // goes on.
    for (int i = windows - 1; i >= 0; --i) {
        auto* manager = dynamic_cast<ZQDBManager*>(appQt->db_manager(i));
        if (manager && manager->database() && !manager->database()->file_name().empty())
            if (show_failure(app->add_recent_file(manager->database()->file_name(), -1), ZQSevSerious, ZQ_HERE) >=
                ZQSevSerious)
                return;
    }
    app->save_session(windows, true);
}

void ZQDBSettingsFormQt::on_takeSnapshotButton_pressed()
{
    if (!m_database)
        return;
    // Any failure, a mild one too, means no snapshot: never say it was taken.
    const int status = m_database->take_snapshot(false);
    if (error_is_failure(status)) {
        show_failure(status, ZQSevSerious, ZQ_HERE);
        return;
    }
    ZQMessageBoxQt::show_message(
        "Snapshot Taken", "Snapshot taken.   Next time you save your file, this snapshot will be in the snapshot list.",
        this);
}

// The chosen name arrives in restore_selected(). SLOT() matches by text, so the parameter must
// stay spelled "string", as in the slot's declaration.
void ZQDBSettingsFormQt::on_restoreSnapshotButton_pressed()
{
    show_failure(ZQFileSelectQt::select_file("Restore Snapshot", ZQApplication::instance()->scratch_dir(), "*.bk?",
                                             ZQFilePick::OwnDialog, ZQSlotQt(this, SLOT(restore_selected(string))),
                                             this),
                 ZQSevSerious, ZQ_HERE);
}

// An empty name or a missing data file ends quietly. restore_snapshot() fills in safetyCopy, which
// the closing message passes on so the user can find the state from before the restore.
void ZQDBSettingsFormQt::restore_selected(string fileName)
{
    if (fileName.empty() || !m_database)
        return;
    std::string safetyCopy;
    const int status = m_database->restore_snapshot(fileName, safetyCopy);
    if (error_is_failure(status)) {
        show_failure(status, ZQSevInternal, ZQ_HERE);
        return;
    }
    ZQMessageBoxQt::show_message("Restore Complete",
                                 "Snapshot " + fileName +
                                     " restored.\nA copy of the file from before the restore has been saved at\n" +
                                     safetyCopy + "\nin the snapshots directory.",
                                 this);
}

// Only asks; confirm_clean() does the work. The answer is compared as a whole, "#Default"
// included, so the button text here and the test there must change together.
void ZQDBSettingsFormQt::clean_pressed()
{
    ZQMessageBoxQt::ask_question(
        this, &ZQDBSettingsFormQt::confirm_clean, "Clean Database",
        "You can save some space by cleaning up your application data.\nHowever... Do not do this if you load this "
        "data in two different versions of " +
            ZQApplication::instance()->application() + "\nPress \"Ok\" if you want to proceed.",
        "Ok#Default", "Cancel#Escape", this);
}

void ZQDBSettingsFormQt::confirm_clean(string option, ZQId)
{
    if (option != "Ok#Default" || !m_database)
        return;
    // Set before save(), so that the save that follows already runs with it on.
    zq_set_drop_unread(true);
    show_failure(m_database->save(ZQSave::Stamp | ZQSave::Verify), ZQSevSerious, ZQ_HERE);
}

// A log that cannot be opened gives an empty text, not an error. Each line is stripped and gets a
// single "\n" back, so "\r\n" endings come out as plain ones.
void ZQDBSettingsFormQt::show_error_log()
{
    std::string text;
    std::ifstream log(ZQApplication::instance()->error_log_path());
    std::string line;
    // The log is the program's own, but bound the read all the same.
    for (size_t lines = 0; log && std::getline(log, line) && lines < 100000; ++lines)
        text += clean_log_line(line) + "\n";
    show_failure(ZQDetailsQt::show_details("Error Log", text, ZQFlags<ZQDetailsShow>(), ZQSlotQt(), this), ZQSevSerious,
                 ZQ_HERE);
}

} // namespace ZQTarvel

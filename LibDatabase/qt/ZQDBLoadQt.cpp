#include "LibDatabase/qt/ZQDBLoadQt.h"
#include "ui_ZQDBLoadQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDataFileHead.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/qt/ZQDBUnloadQt.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <fstream>

namespace ZQTarvel {

const char* const ZQDBLoadQt::YesOption = "Yes#Default#Shortcut:y";
const char* const ZQDBLoadQt::NoOption = "No#Escape#Shortcut:n";
const char* const ZQDBLoadQt::QuitOption = "Quit#Shortcut:q";
const char* const ZQDBLoadQt::FindOption = "Find It";
const char* const ZQDBLoadQt::CreateOption = "Create New";
const char* const ZQDBLoadQt::PreviousOption = "Previous";
const char* const ZQDBLoadQt::OpenAnywayOption = "Open Anyway";
const char* const ZQDBLoadQt::TryAgainOption = "Try Again";
const char* const ZQDBLoadQt::DeleteOption = "Delete#Shortcut:d";
const char* const ZQDBLoadQt::OkOption = "Ok#Default";
const char* const ZQDBLoadQt::AutoSavedOption = "Auto-Saved";
const char* const ZQDBLoadQt::CancelOption = "Cancel#Escape";

std::string ZQDBLoadQt::not_a_data_file_text(const std::string& path)
{
    return path + " is not a data file of this program. It was not opened, and nothing was changed in it.";
}

bool ZQDBLoadQt::plainly_not_a_data_file(const std::string& path)
{
    // A look that fails answers nothing: the load's own question follows.
    ZQError* err = ZQError::instance();
    const int pending = err->pending_count();
    bool begins = true;
    int status = ZQErrC_ok;
    try {
        status = zq_begins_as_data_file(path, begins);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    while (err->pending_count() > pending)
        err->pop();
    return !error_is_failure(status) && !begins;
}

namespace {
std::string& template_folder()
{
    static std::string folder;
    return folder;
}

// A thrown report counts as the status it carries.
template <class Step>
[[nodiscard]] int guarded(Step step)
{
    try {
        return step();
    } catch (const ZQErrDetails& caught) {
        return caught.full_code();
    }
}

// The error dialog on a failure, at the serious quit level; its severity.
int shown(int status)
{
    return error_show(status, ZQSevSerious);
}

// A session set aside keeps its journal beside it: the open that follows
// removes a journal without its session.
std::string journal_path(const std::string& fileName)
{
    return zq_working_stem(fileName) + ZQDatabase::IndexExtension;
}

// Free names never reach this far; past it the move is refused.
const int MaxAsideNames = 100;
} // namespace

ZQDBLoadQt::ZQDBLoadQt(ZQDatabase* database, ZQDBManagerQt* manager, const std::string& loadFileName,
                       const std::string& fallbackFileName, ZQFlags<ZQLoadMode> mode)
    : ZQWidgetQt(manager), m_ui(new Ui::ZQDBLoadQt), m_db(database), m_manager(manager), m_loadFileName(loadFileName),
      m_fallbackFileName(fallbackFileName), m_createMode(mode.has(ZQLoadMode::Create)),
      m_createIfMissing(mode.has(ZQLoadMode::CreateIfMissing)), m_unloadFirst(mode.has(ZQLoadMode::UnloadFirst))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

ZQDBLoadQt::~ZQDBLoadQt() {}

std::ostream& ZQDBLoadQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBLoadQt", stream, indent);
    ZQWidgetQt::dump(o.section("Base Class"), indent + 1);
    return stream;
}

void ZQDBLoadQt::set_template_dir(const std::string& folder)
{
    template_folder() = folder;
}

std::string ZQDBLoadQt::template_dir()
{
    return template_folder().empty() ? ZQApplication::instance()->program_dir() : template_folder();
}

void ZQDBLoadQt::cover(QWidget* page, QWidget* manager)
{
    QRect area = manager->window()->geometry();
    area.moveTo(0, 0);
    page->setGeometry(area);
    page->show();
    page->raise();
}

int ZQDBLoadQt::load_or_create(ZQDatabase* database, const std::string& fileName, const std::string& fallbackFileName,
                               ZQFlags<ZQLoadFile> load, ZQDBManagerQt* manager, const ZQSlotQt& complete,
                               const ZQSlotQt& create, const ZQSlotQt& failed, const ZQSlotQt& cancelled)
{
    const bool createIfMissing = load.has(ZQLoadFile::CreateIfMissing);
    const bool unloadFirst = load.has(ZQLoadFile::UnloadFirst);
    qRegisterMetaType<std::string>("string");
    auto* page = new ZQDBLoadQt(database, manager, fileName, fallbackFileName,
                                zq_flag_if(createIfMissing, ZQLoadMode::CreateIfMissing) |
                                    zq_flag_if(unloadFirst, ZQLoadMode::UnloadFirst));
    ZQ_CHECK(complete.connect(page, SIGNAL(load_complete(string))));
    ZQ_CHECK(create.connect(page, SIGNAL(do_create(string)), Qt::QueuedConnection));
    ZQ_CHECK(failed.connect(page, SIGNAL(load_failed())));
    ZQ_CHECK(cancelled.connect(page, SIGNAL(load_cancelled())));
    cover(page, manager);
    page->start_chain(&ZQDBLoadQt::load_step1);
    return ZQErrC_ok;
}

int ZQDBLoadQt::create(ZQDatabase* database, const std::string& fileName, const std::string& fallbackFileName,
                       bool unloadFirst, ZQDBManagerQt* manager, const ZQSlotQt& complete, const ZQSlotQt& failed,
                       const ZQSlotQt& cancelled)
{
    qRegisterMetaType<std::string>("string");
    auto* page = new ZQDBLoadQt(database, manager, fileName, fallbackFileName,
                                ZQLoadMode::Create | ZQLoadMode::CreateIfMissing |
                                    zq_flag_if(unloadFirst, ZQLoadMode::UnloadFirst));
    ZQ_CHECK(complete.connect(page, SIGNAL(load_complete(string))));
    ZQ_CHECK(failed.connect(page, SIGNAL(load_failed())));
    ZQ_CHECK(cancelled.connect(page, SIGNAL(load_cancelled())));
    cover(page, manager);
    page->start_chain(&ZQDBLoadQt::create_step1);
    return ZQErrC_ok;
}

void ZQDBLoadQt::start_chain(void (ZQDBLoadQt::*first)())
{
    m_firstStep = first;
    QTimer::singleShot(StartDelayMs, this, &ZQDBLoadQt::run_first_step);
}

bool ZQDBLoadQt::event(QEvent* event)
{
    const bool handled = ZQWidgetQt::event(event);
    // Queued: the painted page reaches the screen before the steps hold the loop.
    if (event->type() == QEvent::Paint && m_firstStep && !m_chainStarted)
        QMetaObject::invokeMethod(this, &ZQDBLoadQt::run_first_step, Qt::QueuedConnection);
    return handled;
}

void ZQDBLoadQt::run_first_step()
{
    if (m_chainStarted || !m_firstStep)
        return;
    m_chainStarted = true;
    (this->*m_firstStep)();
}

// Endings.

void ZQDBLoadQt::end_chain(Ending ending, const std::string& name)
{
    if (m_ended)
        return;
    m_ended = true;
    // A chain that ends without a file lets go of it: the database object
    // outlives the chain (its window keeps it), and a lock it held would
    // refuse the file to every writer, this program's next open included.
    if (ending == Failed || ending == Cancelled)
        reset_database();
    const std::string notice = m_notice;
    QPointer<ZQDBManagerQt> manager(m_manager);
    close();
    switch (ending) {
    case Completed:
        emit load_complete(name);
        break;
    case Creating:
        emit do_create(name);
        break;
    case Failed:
        emit load_failed();
        break;
    case Cancelled:
        emit load_cancelled();
        break;
    }
    if (!notice.empty())
        ZQMessageBoxQt::show_message("Load File", notice, manager.data());
    // A load that went on past a notice (a session set aside) says so once.
    ZQError* err = ZQError::instance();
    if (ending == Completed && err->has_error())
        shown(err->top()->full_code());
}

void ZQDBLoadQt::complete()
{
    end_chain(Completed, m_loadFileName);
}

void ZQDBLoadQt::failed()
{
    if (!m_fallbackFileName.empty()) {
        reload();
        return;
    }
    end_chain(Failed, std::string());
}

void ZQDBLoadQt::cancelled()
{
    if (!m_fallbackFileName.empty()) {
        reload();
        return;
    }
    end_chain(Cancelled, std::string());
}

void ZQDBLoadQt::reload()
{
    if (m_fallbackFileName.empty())
        return;
    m_loadFileName = m_fallbackFileName;
    m_fallbackFileName.clear();
    load_step4();
}

// Questions and choosers.

template <class M>
void ZQDBLoadQt::ask(M member, const std::string& title, const std::string& text, const std::string& o1,
                     const std::string& o2, const std::string& o3, const std::string& o4)
{
    const int question = ++m_question;
    ZQMessageBoxQt::show_question_box(ZQId(), this, member, title, text, std::string(), o1, o2, o3, o4,
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, m_manager),
                                      m_manager);
    // The answer is queued ahead of this check; a box closed without one leaves the chain nowhere to go.
    QMetaObject::invokeMethod(this, [this, question] { unanswered(question); }, Qt::QueuedConnection);
}

bool ZQDBLoadQt::answered()
{
    m_answeredQuestion = m_question;
    return !m_ended;
}

void ZQDBLoadQt::unanswered(int question)
{
    if (m_ended || m_answeredQuestion >= question)
        return;
    pass_report_on();
    m_fallbackFileName.clear();
    failed();
}

void ZQDBLoadQt::end_unless_answered()
{
    if (!m_answered && !m_ended)
        failed();
}

void ZQDBLoadQt::pass_report_on()
{
    m_heldReport.reset();
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return;
    m_failedOnError = true;
    (void)err->run_handlers(ZQPass::Delayed); // The pending reports are cleared next, whatever the handlers did.
    err->clear();
}

void ZQDBLoadQt::hold_report()
{
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return;
    m_failedOnError = true;
    m_heldReport.reset(new ZQErrDetails(*err->top()));
    (void)err->run_handlers(ZQPass::Delayed); // The report is held and cleared next, whatever the handlers did.
    err->clear();
}

void ZQDBLoadQt::show_held_report()
{
    std::unique_ptr<ZQErrDetails> report(std::move(m_heldReport));
    ZQError* err = ZQError::instance();
    const ZQErrorGuiHooks& hooks = ZQError::gui_hooks();
    // Quit level above every severity: the details are shown, the program goes on.
    if (report && err->dialogs_enabled() && hooks.open_error_dialog)
        hooks.open_error_dialog(*report, ZQSevFatal);
}

void ZQDBLoadQt::note(const std::string& text)
{
    m_notice += (m_notice.empty() ? "" : "\n") + text;
}

// The opening chain.

bool ZQDBLoadQt::file_to_open() const
{
    // Looked at without waiting: a FIFO at the name must not hold the window.
    // Whatever is at the name goes to the load, which says what it is; and
    // so does a name that an interrupted save left empty beside its copies,
    // which the load puts back.
    if (m_loadFileName.empty())
        return false;
    const QFileInfo named(QString::fromStdString(m_loadFileName));
    const bool leftover = file_exists(m_loadFileName + ".new") || file_exists(m_loadFileName + ".old");
    return (file_exists(m_loadFileName) || named.isSymLink() || leftover) && !named.isDir();
}

void ZQDBLoadQt::load_step1()
{
    ZQApplication* app = ZQApplication::instance();
    // The set-up is for a start with nothing to open: a file named on the
    // command line of a first run opens as on any other.
    if (!app->m_recentFile.empty() || file_to_open()) {
        load_step2(ZQErrC_ok);
        return;
    }
    const std::string path = ZQDBManager::default_database_path(app->application());
    if (file_exists(path)) {
        if (shown(app->add_recent_file(path, 0)) >= ZQSevSerious)
            return;
        load_step2(ZQErrC_ok);
        return;
    }
    auto* wizard = new ZQPremiumLoadQt(m_manager, m_loadFileName, 0, m_manager);
    wizard->set_restore_geometry(false);
    connect(wizard, &ZQDialogQt::finished_closing, this, &ZQDBLoadQt::load_step2);
    shown(ZQDialogQt::open_dialog(wizard));
}

void ZQDBLoadQt::load_step2(int result)
{
    if (m_ended)
        return;
    if (result == ZQErrC_okCreate) {
        end_chain(Creating, m_loadFileName);
        return;
    }
    if (result != ZQErrC_ok) {
        failed();
        return;
    }
    if (m_loadFileName.empty()) {
        end_chain(Completed, std::string());
        return;
    }
    if (m_db->is_loaded() && m_db->file_name() == m_loadFileName) {
        complete();
        return;
    }
    if (m_db->is_loaded() && m_unloadFirst) {
        auto* unload = new ZQDBUnloadQt(m_db, m_manager, true);
        connect(unload, &ZQDBUnloadQt::unload_cancelled, this, &ZQDBLoadQt::cancelled);
        connect(unload, &ZQDBUnloadQt::unload_failed, this, &ZQDBLoadQt::failed);
        connect(unload, &ZQDBUnloadQt::unload_complete, this, &ZQDBLoadQt::load_step3);
        for (auto signal : {&ZQDBUnloadQt::unload_cancelled, &ZQDBUnloadQt::unload_failed,
                            &ZQDBUnloadQt::unload_complete})
            connect(unload, signal, unload, &QObject::deleteLater);
        unload->step1();
        return;
    }
    if (m_db->is_loaded()) {
        complete();
        return;
    }
    load_step3();
}

void ZQDBLoadQt::load_step3()
{
    if (file_to_open()) {
        load_step4();
        return;
    }
    if (m_createIfMissing) {
        m_create = true;
        find_base(true);
        return;
    }
    const bool previous = ZQApplication::instance()->m_recentFile.size() >= 2;
    ask(&ZQDBLoadQt::file_create_choice, "Load File",
        "Could not find or access " + m_loadFileName + ". Do you want to:", FindOption, CreateOption,
        previous ? PreviousOption : "", QuitOption);
}

void ZQDBLoadQt::file_create_choice(string option, ZQId)
{
    if (!answered())
        return;
    ZQApplication* app = ZQApplication::instance();
    if (option == FindOption) {
        m_answered = false;
        const int status =
            ZQFileSelectQt::select_file("Load File", app->data_dir(), "*" + app->extension(), ZQFlags<ZQFilePick>(),
                                        ZQSlotQt(this, SLOT(load_file_selected(string))), m_manager);
        if (shown(status) >= ZQSevSerious)
            return;
        end_unless_answered();
        return;
    }
    if (option == CreateOption) {
        m_create = true;
        find_base(false);
        return;
    }
    if (option == PreviousOption) {
        if (app->m_recentFile.size() >= 2)
            m_loadFileName = app->m_recentFile[1];
        load_step4();
        return;
    }
    failed();
}

void ZQDBLoadQt::load_file_selected(string fileName)
{
    m_answered = true;
    if (fileName.empty()) {
        failed();
        return;
    }
    m_loadFileName = fileName;
    load_step4();
}

void ZQDBLoadQt::find_base(bool useFirst)
{
    m_baseFileName.clear();
    const QString folder = QString::fromStdString(template_dir());
    const QString pattern = "*." + QString::fromStdString(m_db->app_type());
    QStringList files;
    if (!m_db->app_type().empty())
        files = QDir(folder).entryList({pattern}, QDir::Files | QDir::Readable, QDir::Name);
    if (files.size() < 2 || useFirst) {
        if (!files.isEmpty())
            m_baseFileName = QDir(folder).filePath(files.first()).toStdString();
        if (m_createMode)
            create_step3();
        else
            load_step4();
        return;
    }
    m_bases.clear();
    std::vector<std::string> labels;
    for (const QString& file : files) {
        const std::string path = QDir(folder).filePath(file).toStdString();
        std::unique_ptr<ZQDatabase> probe(m_db->create(m_db->app_type()));
        if (!probe)
            continue;
        if (shown(guarded([&] { return probe->open_read_only(path, ZQSession::Keep | ZQSession::Replay); })) >=
            ZQSevSerious)
            return;
        const std::string label = QFileInfo(file).completeBaseName().toStdString() + " - " + probe->comment();
        labels.push_back(label);
        m_bases.emplace_back(label, path);
    }
    m_answered = false;
    int status = ZQErrC_ok;
    if (m_createMode)
        status = ZQSelectBoxQt::select_from_list(this, &ZQDBLoadQt::create_base_selected, "Create",
                                                 "Select a template to use", labels, false, m_manager);
    else
        status = ZQSelectBoxQt::select_from_list(this, &ZQDBLoadQt::load_base_selected, "Load",
                                                 "Select a template to use", labels, false, m_manager);
    if (shown(status) >= ZQSevSerious)
        return;
    end_unless_answered();
}

namespace {
std::string base_for(const std::vector<std::pair<std::string, std::string>>& bases, const std::string& label)
{
    for (const auto& base : bases)
        if (base.first == label)
            return base.second;
    return std::string();
}
} // namespace

void ZQDBLoadQt::load_base_selected(const string& fileName)
{
    m_answered = true;
    if (!fileName.empty())
        m_baseFileName = base_for(m_bases, fileName);
    // The list answers inside its own handler: the chain goes on once it has closed.
    QMetaObject::invokeMethod(this, &ZQDBLoadQt::load_step4, Qt::QueuedConnection);
}

void ZQDBLoadQt::create_base_selected(const string& fileName)
{
    m_answered = true;
    if (!fileName.empty())
        m_baseFileName = base_for(m_bases, fileName);
    QMetaObject::invokeMethod(this, &ZQDBLoadQt::create_step3, Qt::QueuedConnection);
}

void ZQDBLoadQt::reset_database()
{
    if (m_db->is_loaded() || m_db->file_name().empty())
        return;
    // Dropping the lock first keeps the close from clearing the working
    // files of a file that did not load: they may be all that is left of it.
    (void)m_db->lock_file(
        std::string(), false); // The close below reports what matters; an unlocked file only keeps its working files.
    shown(guarded([&] { return m_db->close(); }));
}

bool ZQDBLoadQt::take_lock(bool force)
{
    reset_database();
    const int status = guarded([&] { return m_db->lock_file(m_loadFileName, force); });
    ZQError* err = ZQError::instance();
    if (error_is_failure(status) && err->top_code() == ZQErrC_DatabaseLocked) {
        // A holder that still runs keeps its lock even when asked to give it
        // up: the user is told so, and asked again.
        if (force)
            shown(status);
        else
            err->pop();
        // Another writer holds the file: a question, not an error; it names the holder.
        const std::string holder = m_db->lock_holder();
        ask(&ZQDBLoadQt::lock_choice, "Load File",
            m_loadFileName + " is locked by another user.  Do you want to:" +
                (holder.empty() ? std::string() : "\nHeld by " + holder + "."),
            QuitOption, OpenAnywayOption, TryAgainOption, "");
        return false;
    }
    if (shown(status) >= ZQSevSerious)
        return false;
    if (error_is_failure(status)) {
        m_failedOnError = true;
        failed();
        return false;
    }
    return true;
}

void ZQDBLoadQt::load_step4()
{
    m_inCreate = false;
    if (take_lock(false))
        load_step5();
}

void ZQDBLoadQt::lock_choice(string option, ZQId)
{
    if (!answered())
        return;
    if (option == QuitOption) {
        failed();
        return;
    }
    if (option == OpenAnywayOption) {
        if (!take_lock(true))
            return;
        if (m_inCreate)
            create_step2();
        else
            load_step5();
        return;
    }
    if (m_inCreate)
        create_step2();
    else
        load_step4();
}

void ZQDBLoadQt::load_step5()
{
    if (m_db->is_loaded()) {
        complete();
        return;
    }
    // What an interrupted save left is recovered as the store recovers it:
    // the copy that holds the data takes the path, the redundant ones go and
    // the session replays every commit. Only leftovers that it cannot judge
    // come to a question. The session is looked for by the load itself,
    // which also finds the one of a file that was moved.
    const int status =
        load_showing_progress(zq_flag_if(m_create, ZQOpen::Create) | ZQOpen::KeepSession | ZQOpen::Replay |
                              ZQOpen::CleanLeftovers);
    if (!error_is_failure(status)) {
        complete();
        return;
    }
    const std::string& file = m_loadFileName;
    const int code = ZQError::instance()->top_code();
    hold_report();
    if (code == ZQErrC_CorruptPartial) {
        ask(&ZQDBLoadQt::handle_partial, "Partial Save",
            "A partially saved version of " + file + " has been located, but is corrupt.\n"
                + "The application may not have been shut down cleanly last time is was run.  You can delete the "
                  "file, or just quit.",
            DeleteOption, QuitOption, "", "");
        return;
    }
    // A file this program never wrote is no damaged data file: nothing
    // offers to delete it or to put a backup in its place.
    if (code == ZQErrC_NotADatabase && plainly_not_a_data_file(file)) {
        ZQMessageBoxQt::show_message("Load File", not_a_data_file_text(file), m_manager);
        m_heldReport.reset();
        failed();
        return;
    }
    if (code == ZQErrC_Intermediate) {
        ask(&ZQDBLoadQt::handle_partial, "Temp Files",
            "Some temporary files from " + file + " have been located.\n"
                + "The application may not have been shut down cleanly last time is was run.  You can delete "
                  "these files, or just quit.",
            DeleteOption, QuitOption, "", "");
        return;
    }
    ask(&ZQDBLoadQt::handle_load_fail, "Corrupt File",
        "There was a problem opening " + file + ".  Press OK to view the error details.\n"
            + "If the file is corrupt, then you can delete it, and restore from a backup or open the Auto-Saved "
              "file.",
        OkOption, DeleteOption, AutoSavedOption, "");
}

bool ZQDBLoadQt::set_aside(const std::string& path)
{
    bool exists = false;
    int status = file_probe(path, exists);
    if (!error_is_failure(status) && !exists)
        return true;
    std::string aside;
    for (int n = 0; !error_is_failure(status) && n < MaxAsideNames && aside.empty(); ++n) {
        const std::string candidate = path + ".bak" + (n == 0 ? std::string() : std::to_string(n));
        bool taken = false;
        status = file_probe(candidate, taken);
        if (!error_is_failure(status) && !taken)
            aside = candidate;
    }
    if (!error_is_failure(status) && aside.empty())
        status = error_report_user(ZQErrC_FileRename, ZQ_HERE, "Could not set %s aside", path.c_str());
    if (!error_is_failure(status))
        status = file_rename(path, aside, ZQFlags<ZQFilePut>());
    if (error_is_failure(status)) {
        // Nothing may be written over the file it could not move.
        if (shown(status) < ZQSevSerious) {
            m_fallbackFileName.clear();
            m_failedOnError = true;
            failed();
        }
        return false;
    }
    note(path + " was kept as " + aside + ".");
    return true;
}

bool ZQDBLoadQt::confirmed(const std::string& option, const char* wanted)
{
    if (!answered())
        return false;
    if (option == wanted)
        return true;
    pass_report_on();
    failed();
    return false;
}

bool ZQDBLoadQt::close_for_recovery()
{
    m_heldReport.reset();
    ZQError::instance()->clear();
    reset_database();
    return shown(m_manager->close_file()) < ZQSevSerious;
}

QString ZQDBLoadQt::progress_text(int permille)
{
    return QStringLiteral("Loading... %1%").arg(permille / 10);
}

int ZQDBLoadQt::load_showing_progress(ZQFlags<ZQOpen> how)
{
    // The label is painted from the store's marks, in steps of five percent
    // (a paint of the page takes about a millisecond); between them the
    // load gives way to the loop each step, its window held.
    QLineEdit* label = m_ui->loadLabel;
    const QString idle = label->text();
    m_db->set_load_progress([label](int permille) {
        const QString text = progress_text(permille / ProgressShownStep * ProgressShownStep);
        if (label->text() == text)
            return;
        label->setText(text);
        label->repaint();
    });
    std::unique_ptr<ZQWindowHoldQt> hold;
    if (m_manager) {
        hold.reset(new ZQWindowHoldQt(*m_manager));
        m_db->load_progress().set_pulse([held = hold.get()] { held->give_way(); });
    }
    struct Untold {
        ZQDatabase* db;
        ~Untold()
        {
            db->set_load_progress({});
            db->load_progress().set_pulse({});
        }
    } untold{m_db};
    const int status = guarded([&] { return m_db->load(m_loadFileName, how, m_baseFileName); });
    label->setText(idle);
    return status;
}

void ZQDBLoadQt::load_and_end(ZQFlags<ZQLoadEnd> end)
{
    const bool create = end.has(ZQLoadEnd::Create);
    const bool cleanUp = end.has(ZQLoadEnd::CleanUp);
    const int status = load_showing_progress(zq_flag_if(create, ZQOpen::Create) | ZQOpen::KeepSession |
                                             zq_flag_if(cleanUp, ZQOpen::CleanLeftovers));
    if (shown(status) >= ZQSevSerious)
        return;
    // A load that failed is no completion, even when its report was only a message.
    if (error_is_failure(status)) {
        m_failedOnError = true;
        failed();
        return;
    }
    complete();
}

void ZQDBLoadQt::handle_partial(string option, ZQId)
{
    if (!confirmed(option, DeleteOption))
        return;
    // The files are set aside, never deleted: they may hold the only copy of the last changes.
    for (const std::string& path :
         {zq_session_path(m_loadFileName), journal_path(m_loadFileName), m_loadFileName + ".new", m_loadFileName + ".old"})
        if (!set_aside(path))
            return;
    if (!close_for_recovery())
        return;
    // A save stopped between its two renames: the previous file is the data.
    const std::string old = m_loadFileName + ".old.bak";
    if (!file_exists(m_loadFileName) && m_notice.find(" was kept as " + old + ".") != std::string::npos &&
        shown(file_copy(old, m_loadFileName, ZQFlags<ZQFilePut>())) >= ZQSevSerious)
        return;
    load_and_end(zq_flag_if(m_create, ZQLoadEnd::Create) | ZQLoadEnd::CleanUp);
}

void ZQDBLoadQt::handle_load_fail(string option, ZQId)
{
    if (!answered())
        return;
    const std::string& file = m_loadFileName;
    if (option == DeleteOption) {
        ask(&ZQDBLoadQt::handle_delete_corrupt, "Corrupt File", "Are you sure you want to delete " + file, OkOption,
            CancelOption, "", "");
        return;
    }
    if (option == AutoSavedOption) {
        if (!close_for_recovery())
            return;
        const std::string stem = zq_scratch_stem(file);
        std::string copy = stem + ".lkg";
        if (!file_exists(copy))
            copy = stem + ".bk0";
        if (!file_exists(copy)) {
            m_notice.clear();
            ZQMessageBoxQt::show_message("Corrupt File",
                                         "Neither an auto-saved copy (" + stem + ".lkg) nor a backup (" + stem
                                             + ".bk0) of " + file + " was found.",
                                         m_manager);
            m_fallbackFileName.clear();
            m_failedOnError = true;
            failed();
            return;
        }
        if (!set_aside(zq_session_path(file)) || !set_aside(journal_path(file)) || !set_aside(file))
            return;
        if (shown(file_copy(copy, file, ZQFilePut::MakeDirectory)) >= ZQSevSerious)
            return;
        load_and_end(zq_flag_if(m_create, ZQLoadEnd::Create));
        return;
    }
    show_held_report();
    failed();
}

void ZQDBLoadQt::handle_delete_corrupt(string option, ZQId)
{
    if (!confirmed(option, OkOption) || !close_for_recovery())
        return;
    // The session belongs to the damaged file: it must not replay over the new one.
    if (!set_aside(zq_session_path(m_loadFileName)) || !set_aside(m_loadFileName))
        return;
    // The name is free now: a new file takes it.
    m_create = true;
    create_step1();
}

// The create chain.

void ZQDBLoadQt::create_step1()
{
    m_inCreate = true;
    m_overwrite = false;
    if (m_db->is_loaded()) {
        // The window creates only while no file is open; the page does not stay.
        end_chain(Cancelled, std::string());
        return;
    }
    if (m_loadFileName.empty()) {
        end_chain(Completed, std::string());
        return;
    }
    const std::string& file = m_loadFileName;
    if (file_exists(file)) {
        ask(&ZQDBLoadQt::create_choice, "Overrwrite File",
            "The file " + file + " already exists.\nDo you want to overwrite it?\nNOTE: All data in " + file
                + " will be lost.",
            YesOption, NoOption, QuitOption, "");
        return;
    }
    create_step2();
}

void ZQDBLoadQt::create_choice(string option, ZQId)
{
    if (!answered())
        return;
    if (option == YesOption) {
        m_overwrite = true;
        create_step2();
        return;
    }
    if (option == QuitOption) {
        failed();
        return;
    }
    complete();
}

void ZQDBLoadQt::create_step2()
{
    m_inCreate = true;
    // Another instance may be writing the file: nothing goes before the lock is ours.
    if (!take_lock(false))
        return;
    if (m_overwrite) {
        m_overwrite = false;
        if (shown(m_db->discard_session_file(m_loadFileName)) >= ZQSevSerious)
            return;
        if (shown(file_delete(m_loadFileName, false)) >= ZQSevSerious)
            return;
    }
    find_base(false);
}

void ZQDBLoadQt::create_step3()
{
    if (m_ended)
        return;
    load_and_end(ZQLoadEnd::Create | ZQLoadEnd::CleanUp);
}

} // namespace ZQTarvel

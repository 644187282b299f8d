// The main window's exchange of data files, its scripts and entry commands,
// and the stored queries and search results shown as tabs.
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"

#include "LibCore/application/ZQAppStatusSetter.h"
#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/qt/ZQDBImportQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQQueryFormQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QAction>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabBar>
#include <QUrl>

#include <cstring>

namespace ZQTarvel {

// Named, not anonymous: in a unity batch the window's sources share one
// translation unit.
namespace exchange {

const char* const MacroPrefix = "macro:";
const char* const ReminderPrefix = "reminder:";
// The database type of an exported zuvor file.
const char* const ZuvorFileType = "VEDariruZozod";
const char* const ZuvorFileExtension = ".zqd";

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

bool starts_with(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

QUrl command_url(const std::string& text)
{
    return QUrl(utf8(text).trimmed(), QUrl::TolerantMode);
}

// An address names its scheme and something to open by it; a bare word does
// not.
bool is_address(const std::string& text)
{
    const QUrl url = command_url(text);
    return url.isValid() && !url.scheme().isEmpty() && (!url.host().isEmpty() || !url.path().isEmpty());
}

// Modal, so that the chain of auto-start commands can wait for the answer.
bool ask_open_link(const std::string& address, QWidget* parent)
{
    ZQSetCursorQt arrow(Qt::ArrowCursor);
    ZQMessageBoxQt box(ZQIdList(), std::string(), "Open Link", "Open " + address + "?", std::string(),
            ZQDBManagerQt::YesOption, ZQDBManagerQt::NoOption, std::string(), std::string(),
            ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, parent), parent);
    box.exec();
    return box.answer() == ZQDBManagerQt::YesOption;
}

} // namespace exchange

void ZuvorMainQt::connect_exchange()
{
    connect(actionSave, &QAction::triggered, this, &ZuvorMainQt::save_selected);
    connect(actionSaveAs, &QAction::triggered, this, &ZuvorMainQt::saveas_selected);
    connect(actionImportZuvor, &QAction::triggered, this, &ZuvorMainQt::import_selected);
    connect(actionExportEntries, &QAction::triggered, this, &ZuvorMainQt::export_selected);
    connect(actionVEDariruZozod, &QAction::triggered, this, &ZuvorMainQt::export_zuvor_selected);
    connect(actionVEDariruZozodApp, &QAction::triggered, this, &ZuvorMainQt::export_diaryapp_selected);
    // Through the pointer: the manual is the database window's.
    connect(actionManual, &QAction::triggered, this, [this] { manual_selected(); });
    connect(this, &ZQDBManagerQt::schema_changed, this, &ZuvorMainQt::schema_applied);
    connect(searchField, SIGNAL(search_done()), this, SLOT(search_done()));
}

// Data files.

void ZuvorMainQt::export_selected()
{
    error_show(export_file(std::string(), std::string()), ZQSevSerious);
}

void ZuvorMainQt::export_zuvor_selected()
{
    error_show(export_file(exchange::ZuvorFileExtension, exchange::ZuvorFileType), ZQSevSerious);
}

void ZuvorMainQt::export_diaryapp_selected()
{
    // The desktop has no shared buffer to fill: the command only reports.
    ZQMessageBoxQt::show_message("Export",
            "Export to ZQTarvel Zuvor complete.\nYou can "
            "now load this data into ZQTarvel Zuvor",
            this);
}

void ZuvorMainQt::import_selected()
{
    // Opened as a file of its own, the import is copied into the data folder
    // under its own name, never over the file loaded here.
    const ZQSlotQt cancel(this, SLOT(db_cancelled()));
    const int status = ZQDBImportQt::import_file(database(), "Zuvor to import", "*" + m_qtData.file_extension(),
                                                 ZQApplication::instance()->data_dir(), ZQImport::Ask, this,
                                                 ZQSlotQt(this, SLOT(import_completed(string))), cancel, cancel);
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::import_completed(const string& fileName)
{
    // A merge or a replace reports the import file, an opened copy itself.
    const auto* page = qobject_cast<const ZQDBImportQt*>(sender());
    if (page && !fileName.empty() && fileName != page->import_file_name()) {
        ZQDBManagerQt* window = nullptr;
        error_show(new_main_window(fileName, mode(), &window), ZQSevSerious);
        return;
    }
    error_show(do_update_display(), ZQSevSerious);
}

void ZuvorMainQt::import_tasks()
{
    error_show(run_action(actionImportTasks, true), ZQSevSerious);
}

void ZuvorMainQt::save_selected()
{
    error_show(file_save(), ZQSevSerious);
}

void ZuvorMainQt::saveas_selected()
{
    error_show(select_saveas_file(), ZQSevSerious);
}

void ZuvorMainQt::schema_applied()
{
    if (error_show(fill_query_menu(), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(fill_script_menu(), ZQSevSerious);
}

// Scripts and entry commands.

void ZuvorMainQt::run_script()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const std::string name = action->text().toStdString();
    // A desktop theme may give menu entries accelerators of their own: a name
    // that an entry has no script of is read without them ("&&" stays a "&").
    QString bare = action->text();
    bare.remove(QRegularExpression("&(?!&)"));
    bare.replace("&&", "&");
    const std::string plain = bare.toStdString();
    // A copy: a script may change what is selected.
    const ZQIdList ids = selection();
    for (int i = 0; i < ids.size(); ++i) {
        if (ZuvorEntry* entry = m_zuvor->find_entry(ids.at(i).m_id)) {
            ZQDBScript* script = entry->find_script(name);
            if (!script && plain != name)
                script = entry->find_script(plain);
            if (script) {
                int result = ZQErrC_ok;
                {
                    ZQAppStatusSetter status("Running " + script->name() + " for " + entry->summary() + "...", true);
                    result = script->run(*entry, true);
                }
                if (error_show(result, ZQSevSerious) >= ZQSevSerious)
                    return;
                // A failed script ends the run; the entries done keep their changes.
                if (result != ZQErrC_ok)
                    break;
                entry->reset_plan(true);
            }
        }
        if (error_show(m_zuvor->update_listed_variables(-1), ZQSevSerious) >= ZQSevSerious)
            return;
    }
    error_show(update_now(), ZQSevSerious);
}

bool ZuvorMainQt::confirm_auto_command(const ZuvorActionParam&, const ZQId&, const ZuvorCommand& command)
{
    m_agreedLink.clear();
    const std::string& text = command.get_command();
    // Scripts and reminders open nothing; a text that is no address is told so when it runs.
    if (exchange::starts_with(text, exchange::MacroPrefix) || exchange::starts_with(text, exchange::ReminderPrefix)
            || ZQUrlOpener::opens_unasked(text) || !exchange::is_address(text))
        return true;
    if (!exchange::ask_open_link(text, this))
        return false;
    m_agreedLink = text;
    return true;
}

int ZuvorMainQt::run_entry_command(ZuvorEntry* entry, const ZuvorCommand* command)
{
    if (!entry || !command)
        return ZQErrC_ok;
    const std::string text = command->get_command();
    const std::string tag = command->get_tag();
    const bool agreed = !m_agreedLink.empty() && m_agreedLink == text;
    m_agreedLink.clear();
    if (exchange::starts_with(text, exchange::MacroPrefix)) {
        if (ZQDBScript* script = entry->find_script(text.substr(std::strlen(exchange::MacroPrefix)))) {
            ZQ_CHECK(script->run(*entry, true));
            ZQ_CHECK(entry->run_command(tag));
            ZQ_CHECK(entry->update_derived_variables());
            entry->reset_plan(true);
        }
        ZQ_CHECK(update_now());
        ZQ_CHECK(do_update_display());
        return ZQErrC_ok;
    }
    if (exchange::starts_with(text, exchange::ReminderPrefix)) {
        ZQ_CHECK(entry->run_command(tag));
        return ZQErrC_ok;
    }
    // Web pages and plain mails open at once, and only through the URL opener.
    if (ZQUrlOpener::opens_unasked(text)) {
        const int opened = ZQUrlOpener::open(text);
        ZQ_CHECK(opened);
        if (opened == ZQErrC_ok)
            ZQ_CHECK(entry->run_command(tag));
        return ZQErrC_ok;
    }
    if (!exchange::is_address(text)) {
        ZQMessageBoxQt::show_message("Invalid URL", "The URL \"" + text + "\" is not valid.", this);
        return ZQErrC_ok;
    }
    // Any other address may start a program or show a file: the user agrees first.
    if (!agreed && !exchange::ask_open_link(text, this))
        return ZQErrC_ok;
    if (QDesktopServices::openUrl(exchange::command_url(text)))
        ZQ_CHECK(entry->run_command(tag));
    return ZQErrC_ok;
}

// Query and search tabs.

std::string ZuvorMainQt::query_tab_name(QWidget* tab) const
{
    const int index = mainTab->indexOf(tab);
    if (index < 0)
        return std::string();
    return mainTab->tabBar()->tabData(index).toString().toStdString();
}

int ZuvorMainQt::open_query_tab(const std::string& name, const std::vector<std::string>& values)
{
    ZQQuery* query = m_zuvor->find_query_by_name(name);
    if (!query)
        return ZQErrC_ok;
    ZQQueryResultQt* view = nullptr;
    for (int i = 0; i < mainTab->count() && !view; ++i)
        if (auto* shown = qobject_cast<ZQQueryResultQt*>(mainTab->widget(i)))
            if (query_tab_name(shown) == name)
                view = shown;
    const bool added = !view;
    if (added) {
        view = new ZQQueryResultQt;
        connect(view, &ZQQueryResultQt::idsSelected, this, &ZuvorMainQt::selected_ids);
        const int index = mainTab->addTab(view, QIcon(":images/32/Query.png"), exchange::utf8(name));
        // The name the tab runs, whatever its visible text becomes.
        mainTab->tabBar()->setTabData(index, exchange::utf8(name));
    }
    QWidget* before = mainTab->currentWidget();
    {
        const QSignalBlocker blocker(mainTab);
        mainTab->setCurrentWidget(view);
    }
    if (added)
        record_current_tab(true);
    // Only the values given count as answered: the form asks for the others.
    query->set_prompt_values(values);
    // The tab runs again with its own last values: the given ones replace theirs.
    std::vector<std::string> shown = view->prompts();
    for (size_t i = 0; i < shown.size() && i < values.size(); ++i)
        shown[i] = values[i];
    view->set_prompts(shown);
    ZQ_CHECK(prompt_query());
    {
        // Back and forth: the tab bar draws the query's tab as the current one.
        const QSignalBlocker blocker(mainTab);
        mainTab->setCurrentWidget(before);
        mainTab->setCurrentWidget(view);
    }
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

int ZuvorMainQt::prompt_query()
{
    auto* view = qobject_cast<ZQQueryResultQt*>(mainTab->currentWidget());
    if (!view)
        return ZQErrC_ok;
    ZQQuery* query = m_zuvor->find_query_by_name(query_tab_name(view));
    if (!query)
        return ZQErrC_ok;
    if (!view->prompts().empty())
        query->set_prompt_values(view->prompts());
    const int status = ZQQueryFormQt::open_dialog(ZQSlotQt(this, "1complete_query(int)"), query, this);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status == ZQErrC_okNotFinished)
        return status;
    // Every value given and no form: the query takes them in as the form's OK would.
    if (query->prompt_count() > 0)
        ZQ_CHECK(query->expand_prompts());
    complete_query(ZQErrC_ok);
    return ZQErrC_ok;
}

void ZuvorMainQt::search_done()
{
    auto* view = new ZQQueryResultQt;
    searchField->get_result(*view);
    if (error_show(view->refresh_table(), ZQSevSerious) >= ZQSevSerious) {
        delete view;
        return;
    }
    connect(view, &ZQQueryResultQt::idsSelected, this, &ZuvorMainQt::selected_ids);
    const int index = mainTab->addTab(view, QIcon(":images/32/Find.png"), "Find...");
    mainTab->setCurrentWidget(view);
    // A phrase's "&" is shown, not taken for a shortcut.
    mainTab->setTabText(index, exchange::utf8(searchField->phrase()).replace('&', "&&"));
    record_current_tab(true);
}

int ZuvorMainQt::refresh_timesheet_tab()
{
    if (mainTab->currentWidget() == &m_timesheet)
        ZQ_CHECK(m_timesheet.refresh());
    return ZQErrC_ok;
}

} // namespace ZQTarvel

#include "LibCore/application/ZQApplication.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQErrHandlerLogfile.h"
#include "LibCore/log/ZQErrHandlerStream.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/textstr/ZQText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cstdlib>
#include <iostream>

namespace ZQTarvel {

namespace {

std::string first_location(QStandardPaths::StandardLocation location)
{
    const QStringList list = QStandardPaths::standardLocations(location);
    return list.isEmpty() ? std::string() : list.first().toStdString();
}

// Paths of the user's lists keep their inner spacing: only the ends are trimmed.
std::string trim_ends(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string join_entries(const std::vector<std::string>& list, size_t count)
{
    std::string text;
    for (size_t i = 0; i < list.size() && i < count; ++i)
        text += list[i] + ";";
    return text;
}

} // namespace

int version_number(const std::string& version)
{
    const std::vector<std::string> pieces = text_split(version, '.');
    if (pieces.empty())
        return 0;
    int number = std::atoi(pieces[0].c_str()) * 1000;
    if (pieces.size() > 1)
        number += std::atoi(pieces[1].c_str());
    return number;
}

ZQApplication::ZQApplication()
{
    clear();
    register_and_name();
}

ZQApplication::ZQApplication(int argc, char** argv, const std::string& application, const std::string& title,
                             const std::string& extension, const std::string& release, const std::string& tag,
                             const std::string& date, const std::string& description,
                             const std::string& company, const std::string& domain,
                             const std::string& copyright, const std::string& authors, const std::string& logo,
                             const std::string& email, const std::string& web, const std::string& website)
{
    clear();
    m_argc = argc;
    m_argv = argv;
    if (argc > 0 && argv && argv[0])
        m_executable = argv[0];
    m_application = application;
    m_title = title;
    m_extension = extension;
    m_release = release;
    m_tag = tag;
    m_date = date;
    m_description = description;
    m_company = company;
    m_domain = domain;
    m_copyright = copyright;
    m_authors = authors;
    m_logo = logo;
    m_email = email;
    m_web = web;
    m_website = website;
    register_and_name();
}

void ZQApplication::register_and_name()
{
    if (!has_instance())
        set_instance(this, false);
    // Before any location is asked for: the locations are named after these.
    QCoreApplication::setApplicationName(QString::fromStdString(m_application));
    QCoreApplication::setApplicationVersion(QString::fromStdString(m_release));
    QCoreApplication::setOrganizationName(QString::fromStdString(m_company));
    QCoreApplication::setOrganizationDomain(QString::fromStdString(m_domain));
}

ZQApplication::~ZQApplication()
{
    if (!has_instance() || instance() != this)
        return;
    // A step may add another; each runs once.
    while (!m_exitSteps.empty()) {
        void (*step)() = m_exitSteps.back();
        m_exitSteps.pop_back();
        step();
    }
    ZQSingleton<ZQParam>::destroy_instance();
    // The error state keeps the code table that every later report needs, so it
    // stays; only the handlers that name this application's files go.
    if (ZQError::has_instance())
        for (ZQErrHandler* h : m_handlers)
            (void)ZQError::instance()->remove_handler(h); // At teardown: a handler not in the list is gone already.
    m_handlers.clear();
    destroy_instance();
}

void ZQApplication::clear()
{
    m_argc = 0;
    m_argv = nullptr;
    for (std::string* s : {&m_executable, &m_application, &m_title, &m_extension, &m_release, &m_tag, &m_date,
                           &m_description, &m_company, &m_domain, &m_copyright, &m_authors, &m_logo, &m_email,
                           &m_web, &m_website, &m_attribution})
        s->clear();
    m_recentFile.clear();
    m_session.clear();
    m_recentWindows = 0;
    m_foreground.clear();
    m_background.clear();
    m_startTime = date_now();
}

void ZQApplication::add_exit_step(void (*step)())
{
    if (step)
        m_exitSteps.push_back(step);
}

// ---- folders ----

int ZQApplication::make_private_dir(const std::string& path, int severity)
{
    auto fail = [&]() {
        return severity >= ZQSevInternal
                   ? error_report_internal(ZQErrC_FileCreate, ZQ_HERE, "Could not create %s", path.c_str())
                   : error_report_serious(ZQErrC_FileCreate, ZQ_HERE, "Could not create %s", path.c_str());
    };
    if (path.empty())
        return fail();
    const QString target = QDir::cleanPath(QString::fromStdString(path));
    const QFileInfo info(target);
    if (info.isDir())
        return ZQErrC_ok;
    // Note which folders are new: only those are narrowed to the user.
    QStringList missing;
    for (QString p = target; !p.isEmpty() && !QFileInfo::exists(p);) {
        missing.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    // Each folder made is synced into its parent: the files put in it count on it.
    // Its failure is told at this call's own severity.
    int made = ZQErrC_ok;
    try {
        made = file_make_dir(target.toStdString(), ZQMakeDir::ExistingIsFine | ZQMakeDir::Private);
    } catch (const ZQErrDetails& caught) {
        made = caught.full_code();
    }
    if (error_is_failure(made)) {
        if (ZQError::instance()->has_error())
            ZQError::instance()->pop();
        return fail();
    }
    if (!QFileInfo(target).isDir())
        return fail();
    for (const QString& p : missing)
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ZQErrC_ok;
}

std::string ZQApplication::cache_dir() const
{
    const std::string dir = first_location(QStandardPaths::CacheLocation);
    if (!dir.empty() && !QFileInfo(QString::fromStdString(dir)).isDir())
        (void)make_private_dir(dir); // A failure is reported at its severity; the path is the answer all the same.
    return dir;
}

std::string ZQApplication::config_dir() const
{
    return first_location(QStandardPaths::ConfigLocation);
}

std::string ZQApplication::data_dir() const
{
    const std::string dir = first_location(QStandardPaths::AppDataLocation);
    if (!dir.empty() && !QFileInfo(QString::fromStdString(dir)).isDir())
        (void)make_private_dir(dir); // A failure is reported at its severity; the path is the answer all the same.
    return dir;
}

std::string ZQApplication::documents_dir() const
{
    return first_location(QStandardPaths::DocumentsLocation);
}

std::string ZQApplication::program_dir() const
{
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath()).toStdString();
    const size_t sep = m_executable.find_last_of("/\\");
    if (sep == std::string::npos)
        return std::string();
    std::string folder = m_executable.substr(0, sep + 1);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return QDir::cleanPath(QString::fromStdString(folder)).toStdString();
}

std::string ZQApplication::doc_dir() const
{
    return program_dir() + "/Doc/";
}

std::string ZQApplication::scratch_dir() const
{
    return data_dir() + "/scratch";
}

std::string ZQApplication::error_log_path() const
{
    return cache_dir() + "/" + m_application + "_error.log";
}

std::string ZQApplication::release_name() const
{
    return m_application + "-" + m_release;
}

std::string ZQApplication::versioned_name() const
{
    const size_t end = m_release.find_first_of("-.,");
    return m_application + "-" + m_release.substr(0, end);
}

std::string ZQApplication::machine_name() const
{
    return QSysInfo::machineHostName().toStdString();
}

std::string ZQApplication::host_name()
{
    ZQParam* store = ZQParam::instance();
    std::string name = store->get_system("Hostname", std::string());
    if (!name.empty())
        return name;
    name = machine_name();
    if (name.empty() || name == "localhost") {
        const std::int64_t seconds = date_now().to_time_t();
        name = "host" + std::to_string(((seconds % 86400) + 86400) % 86400);
    }
    // Chosen once per user: later runs read it back.
    // The store shows its own failures; the name holds for this run.
    (void)store->set_system("Hostname", name);
    return name;
}

// ---- start-up ----

int ZQApplication::setup_errors()
{
    if (!ZQError::has_instance())
        ZQError::set_instance(new ZQError(m_application, m_tag, m_company), true);
    ZQError* err = ZQError::instance();
    // The error log's folder is the user's alone.
    cache_dir();
    ZQErrHandler* log =
        new ZQErrHandlerLogfile(error_log_path(), ZQHandlerUse::Immediate | ZQHandlerUse::Intermediate |
                                                      ZQHandlerUse::Delayed | ZQHandlerUse::ManageDeletion);
    ZQErrHandler* console = new ZQErrHandlerStream(std::cerr, ZQHandlerUse::Intermediate | ZQHandlerUse::Delayed |
                                                                  ZQHandlerUse::ManageDeletion);
    // A new handler: only a null or a listed one is refused.
    (void)err->add_handler(log);
    (void)err->add_handler(console);
    m_handlers.push_back(log);
    m_handlers.push_back(console);
    err->set_stream(nullptr, ZQSevUser);
    ZQ_CHECK(make_private_dir(config_dir()));
    return ZQErrC_ok;
}

int ZQApplication::add_options(ZQParam& store, ZQParamCmdLine& declaration, ZQParamFile& userConfig)
{
    return ZQErrC_ok;
}

int ZQApplication::setup_parameters()
{
    ZQ_CHECK(make_private_dir(config_dir()));
    ZQParam* store = new ZQParam(m_argc, m_argv, m_application, m_release, m_description, m_company, m_authors,
                                 m_date, m_application + "-" + m_release, m_tag);
    // A store that is not the holder's to delete is only let go.
    ZQSingleton<ZQParam>::destroy_instance();
    ZQSingleton<ZQParam>::set_instance(store, true);

    ZQParamCmdLine declaration;
    declaration.add_help_options();
    declaration.add_version_options();
    ZQParamFile file(store->user_config_path(), true);
    ZQ_CHECK(add_options(*store, declaration, file));
    // The user configuration file always keeps the System values.
    if (!file.find_declared(ZQParamCmdLine::SystemName))
        file.add_value_group(ZQParamValueGroup("", "User settings"));
    store->set_command_line(declaration);
    store->add_file(file);

    const int status = ZQParam::instance()->parse(&std::cout);
    if (error_is_failure(status)) {
        // A command-line error was shown and consumed; the status still says so.
        // The context line only: the status is the parse's.
        (void)error_add_context(ZQ_HERE);
        return status;
    }
    return status;
}

int ZQApplication::start()
{
    return ZQErrC_ok;
}

int ZQApplication::run_startup()
{
    auto step = [](ZQApplication* app, int (ZQApplication::*op)()) {
        int status = ZQErrC_ok;
        try {
            status = (app->*op)();
        } catch (const ZQErrDetails& caught) {
            status = caught.full_code();
        }
        if (error_is_failure(status)) {
            const int pending = error_add_context(ZQ_HERE);
            if (pending != 0)
                status = pending;
        }
        return status;
    };
    int status = step(this, &ZQApplication::setup_errors);
    if (!error_is_failure(status))
        status = step(this, &ZQApplication::setup_parameters);
    if (error_is_failure(status)) {
        ZQError* err = ZQError::instance();
        if (err->has_error())
            std::cout << err->user_message();
        std::cout.flush();
        return status;
    }
    if (status == ZQErrC_okShutdown)
        return ZQErrC_ok;

    ZQLocale::instance()->load();

    ZQ_TRY
    {
        ZQ_CHECK(start());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// ---- status messages ----

void ZQApplication::set_status(const std::string& status, double percentage, bool foreground, int delayMicro)
{
    clear_status(status, foreground);
    ZQDate show = date_now_precise();
    show.add(0, 0, delayMicro);
    (foreground ? m_foreground : m_background).add(new ZQAppStatusEntry(status, percentage, show));
}

void ZQApplication::clear_status(const std::string& status, bool foreground)
{
    ZQPtrArray<ZQAppStatusEntry>& list = foreground ? m_foreground : m_background;
    for (int i = list.count() - 1; i >= 0; --i)
        if (list.get(i)->status() == status)
            (void)list.remove_at(i); // I is in range.
}

std::string ZQApplication::current_status() const
{
    if (m_foreground.empty())
        return std::string();
    const ZQDate now = date_now_precise();
    ZQDate limit = now;
    limit.add(0, 1, 0);
    for (const ZQAppStatusEntry* e : m_foreground)
        if (e->show_time() < limit)
            limit = e->show_time();
    if (limit > now)
        return std::string();
    return m_foreground.get(m_foreground.count() - 1)->status();
}

// ---- recent files ----

std::string ZQApplication::bookmark_key(const std::string& path)
{
    return "RecentBookmark" + md5_hex(path);
}

int ZQApplication::add_recent_file(const std::string& path, int position)
{
    if (m_recentFile.empty() || m_recentFile.front() != path) {
        const int length = static_cast<int>(m_recentFile.size());
        if (position == length)
            m_recentFile.push_back(path);
        else if (position >= 0 && position < length)
            m_recentFile.insert(m_recentFile.begin() + position, path);
        else
            m_recentFile.insert(m_recentFile.begin(), path);
        ZQ_CHECK(save_recent_files());
    }
    return file_bookmark_save(bookmark_key(path), path);
}

int ZQApplication::save_recent_files()
{
    std::vector<std::string> unique;
    for (const std::string& f : m_recentFile) {
        bool seen = false;
        for (const std::string& u : unique)
            if (u == f) {
                seen = true;
                break;
            }
        if (!seen)
            unique.push_back(f);
    }
    m_recentFile.swap(unique);
    // The store reports its own failures.
    // The store shows its own failures; the setting is a convenience.
    (void)ZQParam::instance()->set_system("LastFile", join_entries(m_recentFile, MaxRecentFiles));
    return ZQErrC_ok;
}

void ZQApplication::save_session(int count, bool storeFiles)
{
    ZQParam* store = ZQParam::instance();
    if (storeFiles) {
        const std::string text = join_entries(m_recentFile, count > 0 ? static_cast<size_t>(count) : 0);
        // The store shows its own failures; the setting is a convenience.
        (void)store->set_system("LastSession", text);
        m_session = text_split(text, ';');
    }
    (void)store->set_system("NumLastFiles", std::to_string(count));
}

void ZQApplication::clear_session()
{
    // The store shows its own failures; the setting is a convenience.
    (void)ZQParam::instance()->set_system("LastSession", std::string());
}

int ZQApplication::load_recent_files()
{
    ZQParam* store = ZQParam::instance();
    m_session = text_split(trim_ends(store->get_system("LastSession", std::string())), ';');
    m_recentFile = text_split(trim_ends(store->get_system("LastFile", std::string())), ';');
    const std::string windows = store->get_system("NumLastFiles", std::string());
    m_recentWindows = text_to_int(windows, 1);
    for (const std::string& f : m_session.empty() ? m_recentFile : m_session)
        (void)file_bookmark_access(bookmark_key(f)); // A file without a bookmark opens as ever.
    return ZQErrC_ok;
}

std::string ZQApplication::last_file() const
{
    if (!m_session.empty())
        return m_session.front();
    if (!m_recentFile.empty())
        return m_recentFile.front();
    return std::string();
}

std::ostream& ZQApplication::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQApplication", stream, indent);
    d.add_value("m_argc", m_argc);
    d.add("m_executable", m_executable);
    d.add("m_application", m_application);
    d.add("m_title", m_title);
    d.add("m_extension", m_extension);
    d.add("m_release", m_release);
    d.add("m_tag", m_tag);
    d.add("m_date", m_date);
    d.add("m_description", m_description);
    d.add("m_company", m_company);
    d.add("m_domain", m_domain);
    d.add("m_copyright", m_copyright);
    d.add("m_authors", m_authors);
    d.add("m_logo", m_logo);
    d.add("m_email", m_email);
    d.add("m_web", m_web);
    d.add("m_website", m_website);
    d.add("m_attribution", m_attribution);
    for (size_t i = 0; i < m_recentFile.size(); ++i)
        d.add("m_recentFile", m_recentFile[i], static_cast<int>(i));
    for (size_t i = 0; i < m_session.size(); ++i)
        d.add("m_session", m_session[i], static_cast<int>(i));
    d.add_value("m_recentWindows", m_recentWindows);
    for (int i = 0; i < m_foreground.count(); ++i)
        d.add("m_foreground", zq_dump_object(*m_foreground.get(i)), i);
    for (int i = 0; i < m_background.count(); ++i)
        d.add("m_background", zq_dump_object(*m_background.get(i)), i);
    return stream;
}

} // namespace ZQTarvel

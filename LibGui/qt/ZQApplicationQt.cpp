#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQScreenFitQt.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/base/ZQFileWindow.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQQtApp.h"
#include "LibCore/textstr/ZQTagValue.h"
#include "LibCore/textstr/ZQText.h"

#include <QDesktopServices>
#include <QMetaType>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace ZQTarvel {

ZQApplicationQt::ZQApplicationQt(int argc, char** argv, const std::string& application, const std::string& title,
                                 const std::string& extension, const std::string& release, const std::string& tag,
                                 const std::string& date, const std::string& description,
                                 const std::string& company, const std::string& domain,
                                 const std::string& copyright, const std::string& authors, const std::string& logo,
                                 const std::string& email, const std::string& web, const std::string& website)
    : QObject(nullptr), ZQApplication(argc, argv, application, title, extension, release, tag, date, description,
                                      company, domain, copyright, authors, logo, email, web, website)
{
    // Under the names that the screens' signals and slots write, so that
    // these values travel in queued connections. (The tests declare the
    // qualified names themselves.)
    qRegisterMetaType<ZQId>("ZQId");
    qRegisterMetaType<ZQIdList>("ZQIdList");
    qRegisterMetaType<ZQDate>("ZQDate");
    qRegisterMetaType<ZQDateSlot>("ZQDateSlot");
    qRegisterMetaType<std::string>("string");
    if (ZQQtApp* qtApp = qobject_cast<ZQQtApp*>(QCoreApplication::instance()))
        qtApp->set_application(this);
    ZQScreenFitQt::install();
}

ZQApplicationQt::~ZQApplicationQt()
{
    // The windows are not ours to delete.
    m_dbManagers.clear();
    if (ZQQtApp* qtApp = qobject_cast<ZQQtApp*>(QCoreApplication::instance()))
        if (qtApp->application_qt() == this)
            qtApp->set_application(nullptr);
}

std::ostream& ZQApplicationQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQApplicationQt", stream, indent);
    d.section("Base Class");
    ZQApplication::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQApplicationQt* ZQApplicationQt::current()
{
    if (!ZQApplication::has_instance())
        return nullptr;
    return dynamic_cast<ZQApplicationQt*>(ZQApplication::instance());
}

ZQApplicationQt* ZQApplicationQt::instance()
{
    ZQApplicationQt* app = current();
    if (!app)
        (void)error_report_internal(
            ZQErrC_NullSingleton, ZQ_HERE,
            "Missing ZQApplicationQt"); // No status to give: the report (thrown, as an internal one is) tells.
    return app;
}

void ZQApplicationQt::set_status(const std::string& status, double percentage, bool foreground, int delayMicro)
{
    set_status_painted(status, percentage, foreground, delayMicro, ZQStatusPaint::AtOnce);
}

void ZQApplicationQt::set_status_after(const std::string& status)
{
    set_status_painted(status, 0.0, true, 0, ZQStatusPaint::Later);
}

void ZQApplicationQt::set_status_painted(const std::string& status, double percentage, bool foreground, int delayMicro,
                                         ZQStatusPaint paint)
{
    m_settingStatus = true;
    ZQApplication::set_status(status, percentage, foreground, delayMicro);
    m_settingStatus = false;
    update_window_status(paint);
}

void ZQApplicationQt::clear_status(const std::string& status, bool foreground)
{
    ZQApplication::clear_status(status, foreground);
    if (!m_settingStatus)
        update_window_status();
}

void ZQApplicationQt::update_window_status(ZQStatusPaint paint)
{
    for (size_t i = 0; i < m_dbManagers.size(); ++i) {
        if (m_dbManagers[i])
            m_dbManagers[i]->update_status(paint);
    }
}

int ZQApplicationQt::add_db_manager(ZQMainWindowQt* window)
{
    if (!window)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_dbManagers.push_back(window);
    return ZQErrC_ok;
}

int ZQApplicationQt::remove_db_manager(ZQMainWindowQt* window)
{
    auto it = std::find(m_dbManagers.begin(), m_dbManagers.end(), window);
    if (it != m_dbManagers.end())
        m_dbManagers.erase(it);
    return ZQErrC_ok;
}

ZQMainWindowQt* ZQApplicationQt::db_manager(int index) const
{
    if (index < 0 || index >= db_manager_count())
        return nullptr;
    return m_dbManagers[static_cast<size_t>(index)];
}

namespace {

QString appqt_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

int ZQApplicationQt::run_startup()
{
    // As soon as the loop runs: nothing else is due before the start.
    QTimer::singleShot(0, this, &ZQApplicationQt::app_started);
    const int result = QCoreApplication::exec();
    if (error_is_failure(result)) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        const int pending = error_current_code();
        return pending != 0 ? pending : result;
    }
    return ZQErrC_ok;
}

namespace {

// A report thrown out of a start-up step becomes its status.
template <class Step>
[[nodiscard]] int appqt_step(Step step)
{
    try {
        return step();
    } catch (const ZQErrDetails&) {
        return error_current_code();
    }
}

} // namespace

void ZQApplicationQt::app_started()
{
    if (error_is_failure(setup_errors()))
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    int status = appqt_step([this] { return setup_parameters(); });
    if (error_is_failure(status)) {
        if (!ZQError::instance()->has_error()) {
            // A command-line error is shown on the console and consumed there;
            // the user of a desktop program sees it here. Severity 2 at least:
            // the program ends, and the error log keeps no user messages.
            std::string arguments;
            for (int i = 1; m_argv && m_argv[i]; ++i)
                arguments += std::string(i > 1 ? " " : "") + m_argv[i];
            (void)error_push_report(status % 100000, std::max<int>(ZQSevSerious, error_severity(status)), ZQ_HERE,
                                    "The program could not start: its command line or its settings could not be "
                                    "read.\nArguments: " +
                                        arguments); // The report stays pending and is shown below.
            // The user reads this, not the code's generic text.
            (void)error_set_user_message("The program could not start: its command line or its settings could not "
                                         "be read."); // It sets the words of the pending report.
        }
        const ZQErrDetails* report = ZQError::instance()->top();
        // Not through show_error, whose quit would reach a later loop: this
        // loop ends here with the failure's code.
        if (report)
            (void)ZQDialogQt::open_dialog(new ZQErrorQt(
                *report, ZQSevSerious)); // The loop ends here with the failure's code whatever the dialog answers.
        const int code = error_current_code();
        QCoreApplication::exit(code != 0 ? code : status);
        return;
    }
    if (status == ZQErrC_okShutdown) {
        QCoreApplication::exit(ZQErrC_ok);
        return;
    }
    ZQLocale::instance()->load();
    status = appqt_step([this] { return start(); });
    error_show(status, ZQSevSerious);
}

int ZQApplicationQt::open_file(const std::string&)
{
    return ZQErrC_ok;
}

void ZQApplicationQt::url_scheme(const QUrl& url)
{
    ZQMainWindowQt* first = first_db_manager();
    ZQFileWindow* manager = dynamic_cast<ZQFileWindow*>(first);
    if (!manager || !manager->file_loaded()) {
        m_pendingUrl = url.toString().toStdString();
        return;
    }
    const std::string text = QUrl::fromPercentEncoding(url.toString().toUtf8()).toStdString();
    const size_t p = text.find("://");
    if (p == std::string::npos)
        return;
    const size_t start = p + 3;
    size_t c = text.find('/', start);
    if (c == std::string::npos)
        c = text.find('?', start);
    if (c == std::string::npos)
        return;
    const std::string command = text.substr(start, c - start);
    const std::string argument = text.substr(c + 1);
    ZQTagValue values;
    for (const auto& item : QUrlQuery(url).queryItems())
        values.set(item.first.toStdString(), item.second.toStdString());
    error_show(manager->handle_url_command(command, argument, values), ZQSevSerious);
}

int ZQApplicationQt::take_url_argument(std::string& argument)
{
    const std::string prefix = application() + "://";
    if (argument.size() >= prefix.size() && text_equal_nocase(argument.substr(0, prefix.size()), prefix)) {
        m_pendingUrl = argument;
        argument.clear();
    }
    return ZQErrC_ok;
}

int ZQApplicationQt::handle_pending_url()
{
    if (m_pendingUrl.empty())
        return ZQErrC_ok;
    // Taken out first: a link that must wait again is kept again.
    const std::string pending = m_pendingUrl;
    m_pendingUrl.clear();
    url_scheme(QUrl(appqt_utf8(pending), QUrl::TolerantMode));
    return ZQErrC_ok;
}

int ZQApplicationQt::register_url_handler(QObject* receiver, const std::string& scheme)
{
    QDesktopServices::setUrlHandler(appqt_utf8(scheme), receiver, "url_scheme");
    return ZQErrC_ok;
}

} // namespace ZQTarvel

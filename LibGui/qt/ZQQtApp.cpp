#include "LibGui/qt/ZQQtApp.h"

#include "LibCore/log/ZQDebug.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"
#include "LibGui/qt/ZQUrlOpenerQt.h"

#include <QFileOpenEvent>
#include <QPointer>
#include <clocale>
#include <vector>

namespace ZQTarvel {

ZQQtApp::ZQQtApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt owns the recognizer from here on.
    zq_swipe_gesture_type = QGestureRecognizer::registerRecognizer(new ZQSwipeGestureRecognizer);
}

ZQQtApp::~ZQQtApp() {}

bool ZQQtApp::event(QEvent* event)
{
    if (event->type() != QEvent::FileOpen)
        return QApplication::event(event);
    QFileOpenEvent* open = dynamic_cast<QFileOpenEvent*>(event);
    if (!open || !m_appQt)
        return true;
    if (!open->file().isEmpty()) {
        const int status = m_appQt->open_file(open->file().toStdString());
        if (error_is_failure(status))
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        error_show(status, ZQSevSerious);
        return true;
    }
    const QUrl url = open->url();
    if (url.isEmpty())
        return true;
    if (ZQApplicationQt* app = ZQApplicationQt::instance())
        app->url_scheme(url);
    return true;
}

void ZQQtApp::close_db_windows(ZQApplicationQt& app)
{
    std::vector<QPointer<ZQMainWindowQt>> open;
    for (int i = 0; i < app.db_manager_count(); ++i)
        open.push_back(app.db_manager(i));
    for (const QPointer<ZQMainWindowQt>& window : open)
        if (window)
            window->close();
    // The loop has ended: the windows that delete themselves on close go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int ZQQtApp::run_program(int& argc, char** argv, const ZQAppFactory& makeApp)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Help and version texts go to the console and the run ends: they must
    // not depend on a display, which Qt's desktop platforms need to start.
    if (ZQParamCmdLine::asks_only_for_text(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ZQQtApp qtApp(argc, argv);
    // Qt has taken the desktop's locale; stored numbers never follow it.
    std::setlocale(LC_NUMERIC, "C");
    // The lower layers reach the desktop only through what is installed here.
    ZQErrorQt::install_hooks();
    ZQNotifyTrayQt::install();
    ZQUrlOpenerQt::install();
    int status = ZQErrC_ok;
    std::unique_ptr<ZQApplicationQt> app;
    try {
        app = makeApp(argc, argv, qtApp);
        if (!app)
            status = error_report_internal(ZQErrC_NullSingleton, ZQ_HERE, "Missing ZQApplicationQt");
        else
            status = app->run();
        if (error_is_failure(status))
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    } catch (const ZQErrDetails& caught) {
        const int pending = error_current_code();
        status = pending != 0 ? pending : caught.full_code();
    }
    // A quit that Qt posted as the last window closed (the start-up error
    // dialog, say), left in the queue, would end the dialog below at once.
    QCoreApplication::removePostedEvents(&qtApp, QEvent::Quit);
    const int severity = error_show(status, ZQSevInternal);
    if (severity < ZQSevSerious && ZQDebug::has_instance())
        ZQDebug::destroy_instance();
    if (app)
        close_db_windows(*app);
    app.reset();
    ZQError::set_gui_hooks(ZQErrorGuiHooks());
    return error_is_failure(status) ? 1 : 0;
}

} // namespace ZQTarvel

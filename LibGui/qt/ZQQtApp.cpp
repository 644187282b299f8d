#include "qt/ZQQtApp.h"

#include "log/ZQError.h"
#include "qt/ZQApplicationQt.h"
#include "qt/ZQSwipeGestureRecognizer.h"

#include <QFileOpenEvent>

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
            error_add_context(ZQ_HERE);
        error_show(status, 2);
        return true;
    }
    const QUrl url = open->url();
    if (url.isEmpty())
        return true;
    if (ZQApplicationQt* app = ZQApplicationQt::instance())
        app->url_scheme(url);
    return true;
}

} // namespace ZQTarvel

// Entry function of the planner.
#include "ZuvorScriptTrustQt.h"
#include "log/ZQError.h"
#include "qt/ZQNotifyTrayQt.h"
#include "qt/ZQUrlOpenerQt.h"

#include <QApplication>
#include <QMainWindow>
#include <clocale>

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Stored numbers never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("vedariruzozod"));
    // The lower layers reach the desktop only through what is installed here.
    ZQNotifyTrayQt::install();
    ZQUrlOpenerQt::install();
    ZuvorScriptTrustQt trustAsker;
    ZQScriptTrust::install_asker(&trustAsker);
    int status = ZQErrC_ok;
    try {
        QMainWindow window;
        window.setObjectName(QStringLiteral("ZuvorMainQt"));
        window.setWindowTitle(QStringLiteral("VEDariruZozod"));
        window.resize(900, 600);
        window.show();
        status = app.exec();
    } catch (const ZQErrDetails&) {
        status = error_current_code();
        error_add_context(ZQ_HERE);
        error_show(status, 3);
    }
    ZQScriptTrust::install_asker(nullptr);
    return error_severity(status) ? status : 0;
}

/*
 * Puts the script question to the user in a modal message box and turns the answer into a yes or
 * no for the data file. Both ask_trust and show_notice first check that the running application is
 * a QApplication, because a message box needs one; without it the first refuses and the second
 * does nothing.
 */
#include "AppVEDariruZozod/main/ZuvorScriptTrustQt.h"

#include <QApplication>
#include <QMessageBox>

namespace ZQTarvel {

std::string ZuvorScriptTrustQt::question(const std::string& path, bool changed)
{
    const std::string what = changed ? "The scripts in the data file " + path + " have changed since you allowed them."
                                     : "The data file " + path + " contains scripts.";
    return what + " Scripts can change your data and open other programs. Allow the scripts of this file to run?";
}

bool ZuvorScriptTrustQt::ask_trust(const std::string& path, bool changed)
{
    // Without a window to ask in nothing new is trusted.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // No is the default button, so Enter pressed without reading refuses, and no answer but Yes
    // gives true.
    const QMessageBox::StandardButton answer =
        QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Scripts in the data file"),
                              QString::fromStdString(question(path, changed)), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void ZuvorScriptTrustQt::show_notice(const std::string& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Scripts not run"),
                             QString::fromStdString(text));
}

} // namespace ZQTarvel

#pragma once
// Runs the welcome dialog over a parent the way the main window's start
// does, with a step that plays the user, and tells what it saw and answered.
#include "tests/support/screen/ZQModalStep.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <functional>

namespace ZQTarvel {

struct WelcomeRun {
    QString shownName = "(not opened)";
    QString text;
    QImage picture;
    int result = -1;
    int status = -1;
};

inline WelcomeRun run_welcome(Zuvor* db, QWidget* parent, const std::function<void(WelcomeQt*)>& act,
                              const QString& screen = QString())
{
    WelcomeRun run;
    zq_when_modal_shown<WelcomeQt>([&](WelcomeQt* dialog) {
        run.shownName = dialog->name_field()->text();
        run.text = dialog->welcome_text()->toPlainText();
        run.picture = dialog->icon_label()->pixmap(Qt::ReturnByValue).toImage();
        QObject::connect(dialog, &ZQDialogQt::finished_closing, [&run](int r) { run.result = r; });
        if (!screen.isEmpty())
            save_screen(dialog, screen);
        act(dialog);
    });
    run.status = WelcomeQt::open_dialog(db, parent);
    return run;
}

// What the label shows for a picture of the resources.
inline QImage welcome_picture(const char* path)
{
    return QPixmap(path).scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation).toImage();
}

} // namespace ZQTarvel

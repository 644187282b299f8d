/*
 * Shows an error report in a modal dialog and, when its severity reaches the quit level, ends the
 * program afterwards. install_hooks gives ZQError three plain functions, through which it can ask
 * for a GUI and open this dialog by way of show_error. The dialog works on its own copy of the
 * report: do_update_display fills the widgets from it, and the mail texts are composed from the
 * same copy plus what the user typed on the report page.
 */
#include "LibGui/qt/ZQErrorQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQWindow.h"
#include "LibComms/email/ZQEmail.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "ui_ZQErrorQt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QStyle>

namespace ZQTarvel {

namespace {

QString errdlg_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

bool errdlg_is_gui()
{
    // Both must hold: a current ZQApplicationQt, and a Qt application object that is a
    // QApplication. With a plain QCoreApplication the cast gives null, and no widget could be
    // created.
    return ZQApplicationQt::current() != nullptr && qobject_cast<QApplication*>(QCoreApplication::instance());
}

std::string errdlg_active_window()
{
    // Qt answers null when no window of this program has the focus; the name is then empty.
    QWidget* w = QApplication::activeWindow();
    return w ? w->objectName().toStdString() : std::string();
}

int errdlg_open(const ZQErrDetails& report, int quitLevel)
{
    return ZQErrorQt::show_error(report, quitLevel, nullptr);
}

} // namespace

// The report is copied into the dialog, so its slots do not depend on the caller's object. The
// details field is filled like the others but starts hidden.
ZQErrorQt::ZQErrorQt(const ZQErrDetails& report, int quitLevel, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQErrorQt), m_report(report), m_quitLevel(quitLevel)
{
    m_ui->setupUi(this);
    set_restore_geometry(false);
    // Texts of a report may carry names from the data: never read as markup.
    m_ui->errorField->setTextFormat(Qt::PlainText);
    connect(m_ui->okButton, &QPushButton::clicked, this, &ZQErrorQt::ok_pressed);
    connect(m_ui->detailsButton, &QPushButton::clicked, this, &ZQErrorQt::details_pressed);
    connect(m_ui->sendButton, &QPushButton::clicked, this, &ZQErrorQt::send_pressed);
    connect(m_ui->reportCancelButton, &QPushButton::clicked, this, &ZQErrorQt::cancel_pressed);
    connect(m_ui->reportButton, &QPushButton::clicked, this, &ZQErrorQt::report_pressed);
    m_ui->detailsField->hide();
}

ZQErrorQt::~ZQErrorQt() {}

int ZQErrorQt::show_error(const ZQErrDetails& report, int quitLevel, QWidget* parent)
{
    const bool quits = report.severity() >= quitLevel;
    const int status = open_dialog(new ZQErrorQt(report, quitLevel, parent));
    // Queued, so that the program ends after the dialog's handling, however
    // the dialog was closed (OK, Send, Escape or the frame). The loop ends
    // with the report's code: a run that an error ended is no success.
    if (quits) {
        // Captured by value: the lambda runs from the event loop after show_error has returned,
        // when the caller's report may be gone.
        const int code = report.full_code();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
                                  Qt::QueuedConnection);
    }
    // A status that is no failure is flattened to ok, so callers learn only whether showing the
    // dialog failed.
    return error_is_failure(status) ? status : ZQErrC_ok;
}

void ZQErrorQt::install_hooks()
{
    ZQErrorGuiHooks hooks;
    hooks.is_gui_application = &errdlg_is_gui;
    hooks.active_window_name = &errdlg_active_window;
    hooks.open_error_dialog = &errdlg_open;
    ZQError::set_gui_hooks(hooks);
}

std::ostream& ZQErrorQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrorQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQErrorQt::do_update_display()
{
    // detail(1) is the message for the user; detail(0) is the technical text, which waits in the
    // hidden field until Details is pressed.
    m_ui->errorField->setText(errdlg_utf8(m_report.detail(1)));
    zq_browser_set_plain_text(m_ui->detailsField, "\n\nDetails: " + m_report.detail(0) +
                                                      "\n\nLocation: " + m_report.location());
    const int severity = m_report.severity();
    setWindowTitle(severity == ZQSevInternal ? "Error" : severity == ZQSevFatal ? "Fatal Error" : "Warning");
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    m_ui->iconLabel->setPixmap(warning.pixmap(m_ui->iconLabel->minimumSize()));
    ZQApplication* app = ZQApplication::instance();
    // Without an application object the icon and the label stay as the form has them. A logo that
    // cannot be loaded leaves only the icon unchanged.
    if (app) {
        const QPixmap logo(errdlg_utf8(app->logo()));
        if (!logo.isNull())
            m_ui->appIcon->setPixmap(logo.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_ui->appLabel->setText(errdlg_utf8(app->application()));
    }
    return ZQErrC_ok;
}

std::string ZQErrorQt::mail_subject() const
{
    ZQApplication* app = ZQApplication::instance();
    return (app ? app->release_name() : std::string()) + " Error Report";
}

std::string ZQErrorQt::mail_body() const
{
    // Without an application object the tag is empty but its line stays, so the body keeps its
    // layout.
    ZQApplication* app = ZQApplication::instance();
    std::string body = "Tag " + (app ? app->tag() : std::string()) + " " + "W" + "\n";
    body += "OS: " + zq_os_description() + "\n";
    body += "-- Reported Details\n" + m_report.detail(1);
    body += "\n-- System Details\n" + m_report.detail(0);
    body += "\n-- Location\n" + m_report.location() + "\n" + m_report.extra() + "\n";
    // The typed text is read when the body is composed, and its heading appears only when there is
    // some.
    const std::string typed = zq_text_edit_plain_text(m_ui->reportField);
    if (!typed.empty())
        body += "--Information\n" + typed;
    return body;
}

void ZQErrorQt::ok_pressed()
{
    close_dialog(ZQErrC_ok);
}

void ZQErrorQt::details_pressed()
{
    m_ui->detailsField->setVisible(!m_ui->detailsField->isVisible());
}

void ZQErrorQt::report_pressed()
{
    // Both pages live in one stack, so a text typed here survives cancel_pressed and is there
    // again when the page is reopened.
    m_ui->stack->setCurrentWidget(m_ui->reportPage);
}

void ZQErrorQt::cancel_pressed()
{
    m_ui->stack->setCurrentWidget(m_ui->mainPage);
}

void ZQErrorQt::send_pressed()
{
    ZQApplication* app = ZQApplication::instance();
    // The result of sending goes to error_show, and the dialog closes whichever way sending went.
    error_show(email_send(mail_subject(), app ? app->email() : std::string(), mail_body(), std::string(), true),
               ZQSevSerious);
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel

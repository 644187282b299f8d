#pragma once
// The dialog that shows an error report: the message for the user, the
// technical details and location on request, and a page on which the user
// adds a description and mails the whole report to the support address.
// Once the report's severity reaches the quit level, closing the dialog in
// any way also ends the program (after the dialog's own handling).
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQErrorQt;
}

namespace ZQTarvel {

class ZQErrorQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ZQErrorQt(const ZQErrDetails& report, int quitLevel, QWidget* parent = nullptr);
    ~ZQErrorQt() override;

    // Modal: returns once the dialog has closed.
    static int show_error(const ZQErrDetails& report, int quitLevel, QWidget* parent = nullptr);
    // Makes this dialog the error convention's, with the GUI application's
    // answer and the active window's name.
    static void install_hooks();

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // What Send mails: the subject and the body, in this order.
    std::string mail_subject() const;
    std::string mail_body() const;

public Q_SLOTS:
    void ok_pressed();
    void details_pressed();
    void report_pressed();
    void send_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQErrorQt> m_ui;
    ZQErrDetails m_report;
    int m_quitLevel;
};

} // namespace ZQTarvel

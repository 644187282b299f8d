/*
 * Invites the user to send feedback by mail, either on request through show_feedback or through
 * check_feedback_prompt, which decides from a stored date whether an offer is due. That date, kept
 * in the system parameters, is moved forward before the dialog opens, so closing the dialog
 * without writing still counts as an offer made. The mail button hands a message to email_send and
 * then closes the dialog like the close button.
 */
#include "LibGui/qt/ZQFeedbackQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibComms/email/ZQEmail.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLogoFitQt.h"
#include "LibGui/qt/ZQPickerOpen.h"
#include "ui_ZQFeedbackQt.h"

#include <QPixmap>

namespace ZQTarvel {

const char* const ZQFeedbackQt::DateKey = "FeedbackDate";
const char* const ZQFeedbackQt::DatePattern = "%d-%b-%Y";

namespace {

// Stores the day of the expression; answers whether the store now holds it.
bool store_feedback_date(ZQParam* param, const char* expression)
{
    // Reduced to a day in DatePattern, such as 06-Mar-2024, since the stored text is compared as
    // text below and parsed again at the next check.
    const std::string day = date_from_text(expression).format(ZQFeedbackQt::DatePattern);
    (void)param->set_system(ZQFeedbackQt::DateKey,
                            day); // The store shows its own failures; the setting is a convenience.
    // Reading the value back shows whether it really arrived, which the ignored status above does
    // not tell the caller.
    return param->get_system(ZQFeedbackQt::DateKey, "") == day;
}

} // namespace

ZQFeedbackQt::ZQFeedbackQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQFeedbackQt)
{
    m_ui->setupUi(this);
    if (const ZQApplication* app = ZQApplication::instance())
        m_ui->appIcon->setPixmap(QPixmap(QString::fromStdString(app->logo())));
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_close_button(this, &ZQFeedbackQt::close_pressed, "Close this dialog.");
    connect(m_ui->emailButton, &QPushButton::clicked, this, &ZQFeedbackQt::email_pressed);
}

ZQFeedbackQt::~ZQFeedbackQt() {}

std::ostream& ZQFeedbackQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFeedbackQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQFeedbackQt::check_feedback_prompt(QWidget* window, bool quiet)
{
    ZQParam* param = ZQParam::instance();
    const std::string text = param->get_system(DateKey, "");
    if (text.empty()) {
        store_feedback_date(param, "Now +5 Days");
        return ZQErrC_ok;
    }
    // Strictly earlier: a date equal to now is not yet due. A quiet call leaves a passed date as
    // it is, so the next call that is not quiet makes the offer.
    if (quiet || !(date_from_text(text) < date_now()))
        return ZQErrC_ok;
    // The store has shown its own report when it failed.
    if (!store_feedback_date(param, "Now +8 Months"))
        return ZQErrC_ok;
    return zq_open_picker(new ZQFeedbackQt(window), ZQ_HERE);
}

int ZQFeedbackQt::show_feedback(QWidget* parent)
{
    return zq_open_picker(new ZQFeedbackQt(parent), ZQ_HERE);
}

void ZQFeedbackQt::fit_logo()
{
    zq_fit_logo(m_ui->appIcon);
}

void ZQFeedbackQt::showEvent(QShowEvent* event)
{
    ZQDialogQt::showEvent(event);
    // After the base class, so that the logo is fitted to the state the event has left;
    // resizeEvent keeps the same order.
    fit_logo();
}

void ZQFeedbackQt::resizeEvent(QResizeEvent* event)
{
    ZQDialogQt::resizeEvent(event);
    fit_logo();
}

void ZQFeedbackQt::email_pressed()
{
    if (const ZQApplication* app = ZQApplication::instance())
        // With a link the message only goes to the desktop's mail handler: it cannot fail.
        (void)email_send(app->application() + " Feedback", app->email(), "", "", true);
    close_dialog(ZQErrC_ok);
}

void ZQFeedbackQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel

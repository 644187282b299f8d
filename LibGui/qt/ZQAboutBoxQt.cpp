/*
 * Shows the application's details in a dialog and opens its mail and web links. The constructor
 * sets up the buttons and links, do_update_display fills in the remaining texts, and showing or
 * resizing the box refits the logo. The mail and web links forward to the slots of their buttons,
 * so both ways do the same. The application object may be null, so it is tested before its texts
 * are read.
 */
#include "LibGui/qt/ZQAboutBoxQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLogoFitQt.h"
#include "LibGui/qt/ZQPickerOpen.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "ui_ZQAboutBoxQt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace ZQTarvel {

namespace {

// An underlined blue link showing the address; activating it only calls the
// box's slot.
QString link_text(const QString& shown)
{
    // The label reports a click only on text with an href, so there has to be one. Escaping keeps
    // a < or & in the shown text from being read as markup.
    return "<a href=\"#\"><span style=\"text-decoration: underline; color:#0000ff;\">" + shown.toHtmlEscaped() +
           "</span></a>";
}

} // namespace

ZQAboutBoxQt::ZQAboutBoxQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQAboutBoxQt)
{
    // Creates the child widgets, so it has to come before the first use of a member of m_ui.
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_close_button(this, &ZQAboutBoxQt::close_pressed, "Close the about box.");
    const ZQApplication* app = ZQApplication::instance();
    // Without an attribution text there would be nothing to display, so the button is left out.
    if (app && !app->attribution().empty())
        m_ui->buttonBox->add_button("Acknowledgements",
                                    "Display acknowledgements for other shared IP used by this app.",
                                    ZQFlags<ZQButton>(), this, &ZQAboutBoxQt::view_acknowledgements);
    if (app) {
        m_ui->emailLabel->setText(link_text(QString::fromStdString(app->email())));
        m_ui->webLabel->setText(link_text(QString::fromStdString(app->web())));
    }
    // With openExternalLinks on, QLabel would open the href itself instead of emitting
    // linkActivated, and the slots connected below would not run.
    for (QLabel* label : {m_ui->qtLabel, m_ui->emailLabel, m_ui->webLabel}) {
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(false);
    }
    connect(m_ui->emailButton, &QPushButton::clicked, this, &ZQAboutBoxQt::email_pressed);
    connect(m_ui->webButton, &QPushButton::clicked, this, &ZQAboutBoxQt::web_pressed);
    connect(m_ui->qtLabel, &QLabel::linkActivated, this, &ZQAboutBoxQt::qt_link_pressed);
    connect(m_ui->emailLabel, &QLabel::linkActivated, this, &ZQAboutBoxQt::email_link_pressed);
    connect(m_ui->webLabel, &QLabel::linkActivated, this, &ZQAboutBoxQt::web_link_pressed);
}

// Defined here, where the ui header is included: unique_ptr needs the complete Ui class to delete
// it.
ZQAboutBoxQt::~ZQAboutBoxQt() {}

std::ostream& ZQAboutBoxQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQAboutBoxQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQAboutBoxQt::show_about(QWidget* parent)
{
    return zq_open_picker(new ZQAboutBoxQt(parent), ZQ_HERE);
}

ZQButtonBoxQt* ZQAboutBoxQt::button_box() const
{
    return m_ui->buttonBox;
}

// With no application object the fields keep what the form gave them, and that still counts as
// success.
int ZQAboutBoxQt::do_update_display()
{
    const ZQApplication* app = ZQApplication::instance();
    if (!app)
        return ZQErrC_ok;
    setWindowTitle(QString::fromStdString(app->application()));
    setWindowIcon(QIcon(QString::fromStdString(app->logo())));
    m_ui->buildField->setText(QString::fromStdString(app->tag()));
    m_ui->dateField->setText(QString::fromStdString(app->date()));
    m_ui->applicationLabel->setText(QString::fromStdString(app->release_name()));
    m_ui->descriptionLabel->setText(QString::fromStdString(app->description()));
    m_ui->copyrightField->setText(QString::fromStdString(app->copyright()));
    return ZQErrC_ok;
}

void ZQAboutBoxQt::fit_logo()
{
    zq_fit_logo(m_ui->appIcon);
}

void ZQAboutBoxQt::showEvent(QShowEvent* event)
{
    ZQDialogQt::showEvent(event);
    // Fitted after the base class has handled the event, since the label's size may have changed
    // since the last fit.
    fit_logo();
}

void ZQAboutBoxQt::resizeEvent(QResizeEvent* event)
{
    ZQDialogQt::resizeEvent(event);
    fit_logo();
}

void ZQAboutBoxQt::aboutQt_pressed()
{
    QMessageBox::aboutQt(this, QString());
}

// Starts a message in the desktop's mail program with the subject Query filled in; without an
// application object the click does nothing.
void ZQAboutBoxQt::email_pressed()
{
    const ZQApplication* app = ZQApplication::instance();
    if (app)
        QDesktopServices::openUrl(QUrl("mailto:" + QString::fromStdString(app->email()) + "?subject=Query"));
}

void ZQAboutBoxQt::web_pressed()
{
    const ZQApplication* app = ZQApplication::instance();
    if (app)
        QDesktopServices::openUrl(QUrl(QString::fromStdString(app->web())));
}

void ZQAboutBoxQt::close_pressed()
{
    close_dialog(0);
}

void ZQAboutBoxQt::qt_link_pressed(const QString&)
{
    aboutQt_pressed();
}

// The argument is the href, here just #, so the address is read from the application object
// instead.
void ZQAboutBoxQt::email_link_pressed(const QString&)
{
    email_pressed();
}

void ZQAboutBoxQt::web_link_pressed(const QString&)
{
    web_pressed();
}

void ZQAboutBoxQt::view_acknowledgements()
{
    // A slot has no caller to return an error to, so the result of show_details goes to
    // error_show.
    const ZQApplication* app = ZQApplication::instance();
    error_show(ZQDetailsQt::show_details("Acknowledgements", app ? app->attribution() : std::string(),
                                         ZQFlags<ZQDetailsShow>(), ZQSlotQt(), this),
               ZQSevSerious);
}

} // namespace ZQTarvel

/*
 * Asks for the owner's name in a modal dialog and stores it in the zuvor's first resource.
 * do_update_display loads the name and picks text and picture for the variant. Both buttons run
 * rename_owner first and close the dialog only if that raised no serious error; the tutorial
 * button then opens the help page as well. A missing zuvor or resource is tolerated: the field
 * stays as it is and nothing is renamed.
 */
#include "AppVEDariruZozod/qt/WelcomeQt.h"

#include "LibCore/help/ZQHelp.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "ui_WelcomeQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QPixmap>
#include <QPointer>

namespace ZQTarvel {

const char* const WelcomeQt::RenameOperation = "Owner Name";

namespace {
const char* const NewOwnerName = "Default";
const char* const ZuvorPicture = ":/images/128/VEDariruZozod.png";
const char* const ProjectPicture = ":/images/128/ZQTarvelProject.png";
} // namespace

WelcomeQt::WelcomeQt(Zuvor* db, QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::WelcomeQt), m_db(db)
{
    m_ui->setupUi(this);
    // Kept so that each display starts from the form's own text, not from one already replaced.
    m_text = m_ui->welcomeLabel->toHtml();
    m_ui->buttonBox->add_button("Start", "Start the application.", ZQButton::Separate, this, &WelcomeQt::start_pressed);
    m_ui->buttonBox->add_button("Tutorial", "Start the tutorial.", ZQButton::AtStart, this,
                                &WelcomeQt::tutorial_pressed);
    // The name is what the dialog asks for: once open, typing goes there.
    connect(this, &ZQDialogQt::finish_opening, m_ui->nameField, [this] { m_ui->nameField->setFocus(); });
}

WelcomeQt::~WelcomeQt() {}

int WelcomeQt::open_dialog(Zuvor* db, QWidget* parent)
{
    const int status = ZQDialogQt::open_dialog(new WelcomeQt(db, parent));
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::ostream& WelcomeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("WelcomeQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

QLineEdit* WelcomeQt::name_field() const
{
    return m_ui->nameField;
}

QTextBrowser* WelcomeQt::welcome_text() const
{
    return m_ui->welcomeLabel;
}

QLabel* WelcomeQt::icon_label() const
{
    return m_ui->iconLabel;
}

int WelcomeQt::do_update_display()
{
    const Resource* owner = m_db ? m_db->get_resource(0) : nullptr;
    if (owner) {
        const std::string& name = owner->user_name();
        // An owner still called "Default" is shown as an empty field. Start with nothing typed
        // then stores the empty name, since it differs from "Default".
        m_ui->nameField->setText(name == NewOwnerName ? QString() : QString::fromStdString(name));
    }
    const bool project = Zuvor::is_project_variant();
    // The replacement works on a copy and is case-sensitive, so a lower-case "zuvor" in the text
    // is left alone.
    QString text = m_text;
    if (project)
        text.replace("Zuvor", "Project", Qt::CaseSensitive);
    m_ui->welcomeLabel->setHtml(text);
    m_ui->iconLabel->setPixmap(QPixmap(project ? ProjectPicture : ZuvorPicture)
                                   .scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return ZQErrC_ok;
}

// The name as typed, empty too. Committed as a step of its own, so that
// neither the next undo nor a crash takes it back.
int WelcomeQt::rename_owner()
{
    Resource* owner = m_db ? m_db->get_resource(0) : nullptr;
    if (!owner)
        return ZQErrC_ok;
    const std::string name = m_ui->nameField->text().toStdString();
    // An unchanged name returns early, so pressing a button without typing adds no undo step.
    if (name == owner->user_name())
        return ZQErrC_ok;
    owner->set_user_name(name);
    // Marked before the session is written, so that the new name belongs to that step. Without a
    // loaded zuvor the name changes only in memory.
    owner->mark_modified(ZQ_HERE, true);
    if (m_db->is_loaded())
        ZQ_CHECK(m_db->write_session(RenameOperation));
    return ZQErrC_ok;
}

void WelcomeQt::start_pressed()
{
    const int status = rename_owner();
    // The dialog stays open after a serious error, with the typed name still in the field.
    if (error_is_failure(status) && error_show(error_add_context(ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void WelcomeQt::tutorial_pressed()
{
    const int status = rename_owner();
    if (error_is_failure(status) && error_show(error_add_context(ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
        return;
    // The dialog goes once closed; the manual opens over its parent.
    QPointer<QWidget> parent = parentWidget();
    // The dialog may be gone after this, so the lines below read none of its members. The parent
    // was fetched beforehand, and its QPointer turns null if the parent is destroyed meanwhile.
    close_dialog(ZQErrC_ok);
    const std::string page = Zuvor::is_project_variant() ? "project_intro.html" : "zuvor_intro.html";
    const int shown = ZQHelp::instance()->show_help(page, parent);
    if (error_is_failure(shown))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

} // namespace ZQTarvel

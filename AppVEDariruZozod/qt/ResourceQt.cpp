/*
 * Edits a person's name and start and end dates inside an edit that open_dialog begins on the
 * zuvor. The fields are filled from the resource by do_update_display and written back by save;
 * the date pickers change only the field text. m_editing is true while the edit is open, and OK,
 * Cancel or, failing both, the destructor ends it. Whoever ends it must clear the flag before
 * closing, or the destructor would cancel it again.
 */
#include "AppVEDariruZozod/qt/ResourceQt.h"

#include "LibDate/date/ZQDateText.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "ui_ResourceQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ResourceQt::CreateOperation = "Create Resource";
const char* const ResourceQt::EditOperation = "Edit Resource";

namespace {

// An unset date shows as nothing.
std::string date_text(const ZQDate& date, const std::string& pattern)
{
    return date.is_valid() ? date.format(pattern) : std::string();
}

} // namespace

// The id is copied so that finishing or cancelling the edit needs no access to the resource.
// m_editing is not set here: until open_dialog sets it, OK and Cancel do nothing.
ResourceQt::ResourceQt(Zuvor* zuvor, Resource* resource, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ResourceQt), m_zuvor(zuvor), m_resource(resource),
      m_id(resource ? resource->id() : -1)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ResourceQt::ok_pressed, this, &ResourceQt::cancel_pressed);
    bar->set_help(this, "zuvor_people.html", "This dialog lets edit the details of a person.");
    // The accept and reject signals share the buttons' handlers, whose m_closing and m_editing
    // tests stop a second run.
    connect(this, &ZQDialogQt::accept_dialog, this, &ResourceQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ResourceQt::cancel_pressed);
    m_ui->nameField->set_select_on_focus(true);
    m_ui->startField->set_select_on_focus(true);
    m_ui->endField->set_select_on_focus(true);
    ZQLineEditQt::add_browse_button(m_ui->startField, this, &ResourceQt::browse_start);
    ZQLineEditQt::add_browse_button(m_ui->endField, this, &ResourceQt::browse_end);
}

ResourceQt::~ResourceQt()
{
    // Still true only if the dialog goes away without a successful OK or Cancel; the open edit is
    // then cancelled and not left behind. An exception leaving a destructor would end the program,
    // hence the catch.
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

std::ostream& ResourceQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ResourceQt", stream, indent);
    d.add("m_id", std::to_string(m_id));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// A null resource means a new person, who is added to the zuvor before the edit begins; begin_edit
// is told so through its creating flag.
int ResourceQt::open_dialog(Zuvor* zuvor, Resource* resource, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the person.");
    const bool creating = !resource;
    if (creating) {
        std::unique_ptr<ZQDBObject> object(new Resource);
        // The plain pointer is taken while the unique_ptr still holds the object, because
        // add_object is handed that owner and the pointer is needed afterwards.
        resource = static_cast<Resource*>(object.get());
        ZQ_CHECK(zuvor->add_object(object, zuvor, ZuvorResourceTag, "", -1, CreateOperation));
        ZQ_CHECK(zuvor->ensure_defaults());
    }
    // Comes before the dialog is built, so a failure here leaves no dialog to clean up.
    ZQ_CHECK(zuvor->begin_edit(resource->id(), creating, -1));
    ResourceQt* dialog = new ResourceQt(zuvor, resource, parent);
    // Set only once begin_edit has succeeded, so that the destructor never cancels an edit that
    // was not begun.
    dialog->m_editing = true;
    dialog->m_ui->nameField->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ResourceQt::do_update_display()
{
    // After a cancel m_resource is null, and the fields keep what they show.
    if (!m_resource)
        return ZQErrC_ok;
    // This silences the dialog's own signals only; the fields are separate objects and need the
    // BlockSignals flag below.
    const QSignalBlocker blocker(this);
    zq_line_edit_set_text(m_ui->nameField, m_resource->user_name(), ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->startField, date_text(m_resource->start_date(), std::string()),
                          ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->endField, date_text(m_resource->end_date(), std::string()), ZQLineSet::BlockSignals);
    return ZQErrC_ok;
}

// Copies the fields into the resource. With commit false the edit stays open, and a later
// cancel_edit can still end it.
int ResourceQt::save(bool commit)
{
    if (!m_resource)
        return ZQErrC_ok;
    m_resource->set_user_name(m_ui->nameField->text().toStdString());
    m_resource->set_start_date(date_from_text(m_ui->startField->text().toStdString()));
    m_resource->set_end_date(date_from_text(m_ui->endField->text().toStdString()));
    if (commit)
        ZQ_CHECK(m_zuvor->finish_edit(m_id, EditOperation));
    return ZQErrC_ok;
}

void ResourceQt::ok_pressed()
{
    if (m_closing || !m_editing)
        return;
    // On a serious failure the dialog stays open with the edit still running, so the user can try
    // again or cancel.
    if (error_show(caught_status([this] { return save(true); }), ZQSevSerious) >= ZQSevSerious)
        return;
    m_editing = false;
    close_dialog(ZQErrC_ok);
}

void ResourceQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    if (error_show(caught_status([this] { return m_zuvor->cancel_edit(m_id); }), ZQSevSerious) >= ZQSevSerious)
        return;
    m_editing = false;
    // Cancelling may take back a person who was just created, so the pointer is dropped before
    // anything can read it again.
    m_resource = nullptr;
    close_dialog(ZQErrC_okCancel);
}

void ResourceQt::browse_start()
{
    // The picker starts from the text in the field, so a date typed but not yet saved is taken up.
    const ZQDate date = date_from_text(m_ui->startField->text().toStdString());
    error_show(ZQDateTimeSelectQt::select_date_string(this, &ResourceQt::start_picked, false, date, this),
               ZQSevSerious);
}

void ResourceQt::browse_end()
{
    const ZQDate date = date_from_text(m_ui->endField->text().toStdString());
    error_show(ZQDateTimeSelectQt::select_date_string(this, &ResourceQt::end_picked, false, date, this), ZQSevSerious);
}

// A cancelled picker answers an empty text: the field stays as it is.
void ResourceQt::start_picked(string text)
{
    if (!text.empty())
        start_browsed(date_from_text(text));
}

// Follows the same empty-text rule as start_picked.
void ResourceQt::end_picked(string text)
{
    if (!text.empty())
        end_browsed(date_from_text(text));
}

// Changes only the field; the resource gets the date when save reads this text back through
// date_from_text.
void ResourceQt::start_browsed(ZQDate date)
{
    zq_line_edit_set_text(m_ui->startField, date.format("%D %T"));
}

void ResourceQt::end_browsed(ZQDate date)
{
    zq_line_edit_set_text(m_ui->endField, date.format("%D %T"));
}

} // namespace ZQTarvel

/*
 * Lists the people of the database by name, start and end date, and opens the dialogs that change
 * them. Add and edit go through ResourceQt; delete only asks a question, and confirm_delete does
 * the work when the answer arrives. After a change without a serious error do_update_display
 * refills the whole list from m_zuvor, so a row carries just texts and an id. Edit and delete
 * therefore start from the first id of the list's m_selected and look the person up again.
 */
#include "AppVEDariruZozod/qt/ResourcesQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "AppVEDariruZozod/qt/ResourceCalQt.h"
#include "AppVEDariruZozod/qt/ResourceQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ResourcesQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

namespace ZQTarvel {

namespace {

// The whole string is both the button's description for the question box and the answer that
// confirm_delete compares with, so the two uses must share this constant.
const char* const PeopleYesSpec = "Yes#Default#Shortcut:y";
const char* const PeopleNoSpec = "No#Escape#Shortcut:n";

// An invalid date, such as that of a person with no end date, gives an empty cell.
std::string list_date(const ZQDate& date)
{
    return date.is_valid() ? date.format("%D") : std::string();
}

} // namespace

const char* const ResourcesQt::DeleteTitle = "Delete Resource";

ResourcesQt::ResourcesQt(Zuvor* zuvor, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ResourcesQt), m_zuvor(zuvor)
{
    // setupUi creates the widgets that every later line reaches through m_ui, so it has to come
    // first.
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ResourcesQt::close_pressed, "Close this dialog.", true);
    bar->add_button(":/LibGui/images/32/Clock.png", "Edit the time types.", ZQButton::AtStart, this,
                    &ResourcesQt::time_pressed, "Ctrl+T");
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected entry.", ZQButton::AtStart, this,
                    &ResourcesQt::delete_pressed, "Del");
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected time type.", ZQButton::AtStart, this,
                    &ResourcesQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Add.png", "Add a new time type.", ZQButton::AtStart, this,
                    &ResourcesQt::add_pressed, "Ctrl+I");
    bar->set_help(this, "zuvor_people.html", "This dialog lets add, edit or remove people.");
    // A rejected dialog takes the same way out as the Close button, so both end in close_dialog
    // with ZQErrC_ok.
    connect(this, &ZQDialogQt::reject_dialog, this, &ResourcesQt::close_pressed);
    m_ui->resourceList->m_colSpec.set_mode(1);
    connect(m_ui->resourceList, &ZQTreeWidgetQt::idActivated, this, [this](ZQId id) { person_activated(id.m_id); });
}

// Defined here and not in the header because the unique_ptr needs the full Ui::ResourcesQt to
// delete it, and the header only declares that class.
ResourcesQt::~ResourcesQt() {}

std::ostream& ResourcesQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ResourcesQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ResourcesQt::open_dialog(Zuvor* zuvor, QWidget* parent)
{
    // Checked once at the entrance: the other methods use m_zuvor without a test.
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the people.");
    ResourcesQt* dialog = new ResourcesQt(zuvor, parent);
    dialog->m_ui->resourceList->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ResourcesQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->resourceList;
    ZQ_CHECK(list->begin_refill());
    // The array returned by resource_list belongs to this function and is freed on each way out,
    // also when end_refill fails.
    std::unique_ptr<ZQPtrArray<Resource>> people(m_zuvor->resource_list());
    for (int i = 0; i < people->count(); ++i)
        if (const Resource* r = people->get(i))
            list->add_item(r->make_id(-1), r->user_name(), list_date(r->start_date()), list_date(r->end_date()));
    // Column 0 is the user name, so people stand in name order whatever order the database gives.
    list->sortItems(0, Qt::AscendingOrder);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ResourcesQt::add_pressed()
{
    // A null resource asks ResourceQt for a new person. After a serious error the list stays as it
    // is; otherwise it is refilled, also when the user cancelled.
    if (error_show(caught_status([this] { return ResourceQt::open_dialog(m_zuvor, nullptr, this); }), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ResourcesQt::edit_person(int id)
{
    // An id that finds nobody must not reach open_dialog, where a null resource would create a new
    // person. In that case the list is just refilled, which drops a row whose person is gone.
    if (Resource* r = m_zuvor->find_resource(id))
        if (error_show(caught_status([this, r] { return ResourceQt::open_dialog(m_zuvor, r, this); }), ZQSevSerious) >=
            ZQSevSerious)
            return;
    error_show(do_update_display(), ZQSevSerious);
}

void ResourcesQt::edit_pressed()
{
    edit_person(m_ui->resourceList->m_selected.first_id());
}

void ResourcesQt::person_activated(int id)
{
    edit_person(id);
}

void ResourcesQt::delete_pressed()
{
    const Resource* r = m_zuvor->find_resource(m_ui->resourceList->m_selected.first_id());
    if (!r)
        return;
    const std::string& name = r->user_name();
    // Being in use does not prevent the removal of a person, it only changes the question to warn
    // about the tasks.
    const std::string question =
        m_zuvor->resource_in_use(r->id())
            ? name + " is assigned tasks or has worked on tasks.\nAre you sure you want to remove them?\n"
                     "(If there is another user with the same name, their tasks will be assigned to that person)"
            : "Are you sure you want to remove " + name + "?";
    // The person's id travels with the question and comes back to confirm_delete, so the deletion
    // does not depend on what is selected by then.
    ZQMessageBoxQt::show_question_box(r->make_id(-1), this, &ResourcesQt::confirm_delete, DeleteTitle, question,
                                      std::string(), PeopleYesSpec, PeopleNoSpec, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ResourcesQt::confirm_delete(string option, ZQId id)
{
    // Any answer other than the exact Yes string leaves the person in place.
    if (option != PeopleYesSpec)
        return;
    if (error_show(caught_status([this, id] { return m_zuvor->delete_resource(id.m_id); }), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void ResourcesQt::close_pressed()
{
    // Once closing has begun, a further call, for instance through reject_dialog, must not run
    // close_dialog again.
    if (m_closing)
        return;
    close_dialog(ZQErrC_ok);
}

int ResourcesQt::time_pressed()
{
    return ResourceCalQt::open_dialog(m_zuvor, ResourceCalQt::DefaultCalendar, ZQSlotQt(), this);
}

} // namespace ZQTarvel

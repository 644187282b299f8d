/*
 * Lists the time types by name and lets the user add, edit and delete them. TimeTypeQt does the
 * adding and editing, while deletion runs in two steps: delete_pressed checks and asks,
 * confirm_delete acts on the answer. Each finished step refills the list through
 * do_update_display, and a serious error leaves the rows as they were. All work goes through
 * m_zuvor, which open_dialog checks before the dialog is made.
 */
#include "AppVEDariruZozod/qt/TimeTypeMgrQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/CaughtStatus.h"
#include "AppVEDariruZozod/qt/TimeTypeQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_TimeTypeMgrQt.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"


namespace ZQTarvel {

namespace {

// Given to the question box and compared whole in confirm_delete; a changed text has to stay the
// same in both places.
const char* const TimeTypeYesSpec = "Yes#Default#Shortcut:y";
const char* const TimeTypeNoSpec = "No#Escape#Shortcut:n";

} // namespace

const char* const TimeTypeMgrQt::DeleteTitle = "Delete Time Type";
const char* const TimeTypeMgrQt::DeleteQuestion = "Are you sure you want to delete this time type?";

TimeTypeMgrQt::TimeTypeMgrQt(Zuvor* zuvor, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::TimeTypeMgrQt), m_zuvor(zuvor)
{
    // Has to run before the lines below, which use the widgets it creates.
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &TimeTypeMgrQt::close_pressed, "Close this dialog.", true);
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected time type.", ZQButton::AtStart, this,
                    &TimeTypeMgrQt::delete_pressed, "Del");
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected time type.", ZQButton::AtStart, this,
                    &TimeTypeMgrQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Add.png", "Add a new time type.", ZQButton::AtStart, this,
                    &TimeTypeMgrQt::add_pressed, "Ctrl+I");
    bar->set_help(this, "zuvor_workhours.html", "This dialog lets you add, edit or delete time types.");
    // Rejecting the dialog leads to close_pressed as well, so there is one way of closing.
    connect(this, &ZQDialogQt::reject_dialog, this, &TimeTypeMgrQt::close_pressed);
}

// Placed in the source file because deleting the Ui object needs its complete type.
TimeTypeMgrQt::~TimeTypeMgrQt() {}

std::ostream& TimeTypeMgrQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeTypeMgrQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int TimeTypeMgrQt::open_dialog(Zuvor* zuvor, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the time types.");
    TimeTypeMgrQt* dialog = new TimeTypeMgrQt(zuvor, parent);
    dialog->m_ui->timeTypeList->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int TimeTypeMgrQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->timeTypeList;
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < m_zuvor->time_type_count(); ++i)
        if (const TimeType* t = m_zuvor->get_time_type(i))
            list->add_item(t->make_id(-1), t->name());
    ZQ_CHECK(list->end_refill());
    list->sortItems(0, Qt::AscendingOrder);
    return ZQErrC_ok;
}

void TimeTypeMgrQt::add_pressed()
{
    // The id -1 stands for a type that does not exist yet.
    if (error_show(caught_status([this] { return TimeTypeQt::open_dialog(m_zuvor, -1, this); }), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void TimeTypeMgrQt::edit_pressed()
{
    const int id = m_ui->timeTypeList->m_selected.first_id();
    // A negative id must stop here, since -1 is what add_pressed passes for a new type.
    if (id < 0)
        return;
    if (error_show(caught_status([this, id] { return TimeTypeQt::open_dialog(m_zuvor, id, this); }), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void TimeTypeMgrQt::delete_pressed()
{
    // The type is looked up by the first selected id; if none is found, nothing is asked.
    const TimeType* type = m_zuvor->find_time_type(m_ui->timeTypeList->m_selected.first_id());
    if (!type)
        return;
    std::string reason;
    // A type in use is never offered for deletion: the user sees the reason filled in by
    // time_type_in_use, and no question follows.
    if (m_zuvor->time_type_in_use(type->id(), &reason)) {
        ZQMessageBoxQt::show_message(DeleteTitle, reason, this);
        return;
    }
    // The box hands this id back with the answer, so confirm_delete removes the type that was
    // asked about even if the selection has moved.
    ZQMessageBoxQt::show_question_box(ZQId(type->id(), -1, -1), this, &TimeTypeMgrQt::confirm_delete, DeleteTitle,
                                      DeleteQuestion, std::string(), TimeTypeYesSpec, TimeTypeNoSpec, std::string(),
                                      std::string(), ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this),
                                      this);
}

void TimeTypeMgrQt::confirm_delete(string option, ZQId id)
{
    // Only the exact Yes string deletes; every other answer changes nothing.
    if (option != TimeTypeYesSpec)
        return;
    if (error_show(caught_status([this, id] { return m_zuvor->delete_time_type(id.m_id); }), ZQSevSerious) >=
        ZQSevSerious)
        return;
    error_show(do_update_display(), ZQSevSerious);
}

void TimeTypeMgrQt::close_pressed()
{
    // Keeps a second request from calling close_dialog again while the dialog is already closing.
    if (m_closing)
        return;
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel

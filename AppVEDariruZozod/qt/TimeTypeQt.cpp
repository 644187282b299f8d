/*
 * Wraps one database edit around a dialog with a single field. open_dialog creates or finds the
 * time type, begins the edit and only then builds the dialog, which works on the stored object
 * itself. ok_pressed writes the name and finishes the edit, cancel_pressed cancels it, and the
 * destructor cancels an edit that neither of them ended. m_editing carries this state between
 * them: set once the edit has begun and cleared once it has ended, so that no edit is ended twice.
 */
#include "AppVEDariruZozod/qt/TimeTypeQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "ui_TimeTypeQt.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

namespace ZQTarvel {

const char* const TimeTypeQt::CreateOperation = "Create Time Type";
const char* const TimeTypeQt::EditOperation = "Edit Time Type";

// The id is kept beside the pointer because edits are ended by id, and m_timeType is cleared on
// cancel.
TimeTypeQt::TimeTypeQt(Zuvor* zuvor, TimeType* timeType, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::TimeTypeQt), m_zuvor(zuvor), m_timeType(timeType),
      m_id(timeType ? timeType->id() : -1)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &TimeTypeQt::ok_pressed, this, &TimeTypeQt::cancel_pressed);
    bar->set_help(this, "zuvor_workhours.html", "This dialog lets you add or edit a time type.");
    connect(this, &ZQDialogQt::accept_dialog, this, &TimeTypeQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &TimeTypeQt::cancel_pressed);
    m_ui->timeTypeField->set_select_on_focus(true);
}

TimeTypeQt::~TimeTypeQt()
{
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

std::ostream& TimeTypeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeTypeQt", stream, indent);
    d.add("m_id", std::to_string(m_id));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int TimeTypeQt::open_dialog(Zuvor* zuvor, int id, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the time type.");
    TimeType* timeType = nullptr;
    const bool creating = id == -1;
    if (creating) {
        // The plain pointer is taken before add_object, which gets the owning pointer itself and
        // may empty it. begin_edit below asks the object for its id, since the parameter is still
        // -1 for a new one.
        std::unique_ptr<ZQDBObject> object(new TimeType);
        timeType = static_cast<TimeType*>(object.get());
        ZQ_CHECK(zuvor->add_object(object, zuvor, ZuvorTimeTypeTag, "", -1, CreateOperation));
    } else {
        timeType = zuvor->find_time_type(id);
        if (!timeType)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not locate time type with ID %d", id);
    }
    ZQ_CHECK(zuvor->begin_edit(timeType->id(), creating, -1));
    TimeTypeQt* dialog = new TimeTypeQt(zuvor, timeType, parent);
    dialog->m_editing = true;
    dialog->m_ui->timeTypeField->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int TimeTypeQt::do_update_display()
{
    if (m_timeType)
        zq_line_edit_set_text(m_ui->timeTypeField, m_timeType->name());
    return ZQErrC_ok;
}

void TimeTypeQt::ok_pressed()
{
    // The button and the base dialog's accept signal both lead here; a second call finds m_editing
    // false and does nothing.
    if (m_closing || !m_editing)
        return;
    int status = ZQErrC_ok;
    try {
        m_timeType->set_name(m_ui->timeTypeField->text().toStdString());
        status = m_zuvor->finish_edit(m_id, EditOperation);
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        status = caught.full_code();
    }
    // A failed commit leaves the dialog open with m_editing still true, so the user can try again
    // or cancel.
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    // Cleared before closing, or the destructor would cancel an edit that is already committed.
    m_editing = false;
    close_dialog(ZQErrC_ok);
}

void TimeTypeQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    int status = ZQErrC_ok;
    try {
        status = m_zuvor->cancel_edit(m_id);
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        status = caught.full_code();
    }
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    m_editing = false;
    // Cancelling takes a newly created time type away, so the pointer must not be used again;
    // do_update_display skips a null one.
    m_timeType = nullptr;
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel

/*
 * Edits a start, an end and a length held as one slot, in which the length is just the distance
 * between the two ends. Each typed change goes through record_edit, then alters m_slot, then
 * redraws the other fields from it. The order of the last two different fields typed in decides
 * what moves. The static openers create the dialog and connect the receiver before showing it, and
 * OK and Cancel both answer through the two signals.
 */
#include "LibDate/qt/ZQSlotEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "ui_ZQSlotEditQt.h"

namespace ZQTarvel {

ZQSlotEditQt::ZQSlotEditQt(const ZQDateSlot& slot, const ZQDuration& duration, const ZQId& id, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQSlotEditQt), m_slot(slot), m_duration(duration), m_id(id)
{
    m_ui->setupUi(this);
    setWindowIcon(ZQIconQt::icon(QStringLiteral(":/images/zqcalendar.png")));
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQSlotEditQt::ok_pressed, this, &ZQSlotEditQt::cancel_pressed);
    ZQLineEditQt::add_browse_button(m_ui->startField, this, &ZQSlotEditQt::start_browsed);
    ZQLineEditQt::add_browse_button(m_ui->endField, this, &ZQSlotEditQt::end_browsed);
    // Wide enough for a whole date and time beside the expand button.
    const QString widest = QString::fromStdString(ZQDate(2026, 8, 29, 23, 59, 59, 0, ZONE_DEFAULT).format(std::string()));
    // Three capital Ms give slack for wider dates, and twice the field's height leaves room for
    // the button at larger fonts too.
    const int width = m_ui->startField->fontMetrics().horizontalAdvance(widest + QStringLiteral("MMM")) +
                      2 * m_ui->startField->sizeHint().height();
    m_ui->startField->setMinimumWidth(width);
    m_ui->endField->setMinimumWidth(width);
    // textEdited comes only from the user's typing, not from setText, so redraw can fill the
    // fields without calling these slots again.
    connect(m_ui->startField, &QLineEdit::textEdited, this, &ZQSlotEditQt::start_edited);
    connect(m_ui->endField, &QLineEdit::textEdited, this, &ZQSlotEditQt::end_edited);
    connect(m_ui->durationField, &QLineEdit::textEdited, this, &ZQSlotEditQt::duration_edited);
    apply_delete_on_close();
    redraw();
}

ZQSlotEditQt::~ZQSlotEditQt() {}

std::ostream& ZQSlotEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSlotEditQt", stream, indent);
    m_slot.dump(d.section("m_slot"), d.indent() + 1);
    m_duration.dump(d.section("m_duration"), d.indent() + 1);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQSlotEditQt::open_editor(ZQSlotEditQt* dialog, const ZQSlotQt& receiver, const char* signal)
{
    dialog->m_ui->startField->selectAll();
    // The receiver is connected first so that it cannot miss an answer. A dialog that was never
    // opened will not be closed either, so it is deleted here by hand.
    if (error_is_failure(receiver.connect(dialog, signal))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    const int status = open_dialog(dialog);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQSlotEditQt::edit_slot_id(const ZQDateSlot& slot, const ZQDuration& duration, const ZQId& id,
                               const ZQSlotQt& receiver, QWidget* parent)
{
    // SIGNAL matches by text at run time, so the types written here must agree with the declared
    // signal.
    ZQ_CHECK(open_editor(new ZQSlotEditQt(slot, duration, id, parent), receiver,
                         SIGNAL(sig_complete_id(ZQDateSlot, ZQId))));
    return ZQErrC_ok;
}

int ZQSlotEditQt::edit_slot(const ZQDateSlot& slot, const ZQDuration& duration, const ZQSlotQt& receiver,
                            QWidget* parent)
{
    ZQ_CHECK(open_editor(new ZQSlotEditQt(slot, duration, ZQId(), parent), receiver,
                         SIGNAL(sig_complete(ZQDateSlot))));
    return ZQErrC_ok;
}

void ZQSlotEditQt::record_edit(QLineEdit* field)
{
    // Further keystrokes in one field must not push out the field before it. Typing in start, end,
    // end leaves start as the previous one.
    if (field == m_lastEdited)
        return;
    m_previousEdited = m_lastEdited;
    m_lastEdited = field;
}

void ZQSlotEditQt::redraw()
{
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Text that does not parse yet, as happens halfway through typing, leaves the slot alone.
void ZQSlotEditQt::start_edited(QString text)
{
    record_edit(m_ui->startField);
    ZQDate start;
    if (start.parse(text.toStdString()) && start.is_valid()) {
        // The duration passed in counts only while no second field has been typed in: with one
        // hour given, a start of 10:00 puts the end at 11:00.
        if (!m_previousEdited && m_duration != ZQDuration())
            m_slot.set_end(start + m_duration);
        else if (m_previousEdited == m_ui->durationField)
            m_slot.set_end(start + (m_slot.end() - m_slot.start()));
        m_slot.set_start(start);
    }
    redraw();
}

// Mirrors start_edited with the start as the end that moves. If the start was typed before, only
// the end changes and the length follows.
void ZQSlotEditQt::end_edited(QString text)
{
    record_edit(m_ui->endField);
    ZQDate end;
    if (end.parse(text.toStdString()) && end.is_valid()) {
        if (!m_previousEdited && m_duration != ZQDuration())
            m_slot.set_start(end - m_duration);
        else if (m_previousEdited == m_ui->durationField)
            m_slot.set_start(end - (m_slot.end() - m_slot.start()));
        m_slot.set_end(end);
    }
    redraw();
}

void ZQSlotEditQt::duration_edited(QString text)
{
    record_edit(m_ui->durationField);
    ZQDuration length;
    length.parse(text.toStdString());
    // An end typed just before is held and the start moves: 12:00 and 90 minutes give 10:30. In
    // other cases the start is held.
    if (m_previousEdited == m_ui->endField)
        m_slot.set_start(m_slot.end() - length);
    else
        m_slot.set_end(m_slot.start() + length);
    redraw();
}

void ZQSlotEditQt::start_browsed()
{
    const int status = ZQDateTimeSelectQt::select_date_string(this, &ZQSlotEditQt::start_browse_complete, true,
                                                              m_slot.start(), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQSlotEditQt::end_browsed()
{
    const int status =
        ZQDateTimeSelectQt::select_date_string(this, &ZQSlotEditQt::end_browse_complete, true, m_slot.end(), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

// An empty text means nothing was picked. setText does not raise textEdited, so the edit is passed
// on by hand and counts as typed.
void ZQSlotEditQt::start_browse_complete(const string& text)
{
    if (text.empty())
        return;
    m_ui->startField->setText(QString::fromStdString(text));
    start_edited(QString::fromStdString(text));
}

void ZQSlotEditQt::end_browse_complete(const string& text)
{
    if (text.empty())
        return;
    m_ui->endField->setText(QString::fromStdString(text));
    end_edited(QString::fromStdString(text));
}

int ZQSlotEditQt::do_update_display()
{
    // Rewriting the field being typed in would reformat half-finished text and move the cursor. On
    // opening no field has been edited, so all three are filled.
    if (m_lastEdited != m_ui->startField)
        m_ui->startField->setText(
            QString::fromStdString(m_slot.start().is_valid() ? m_slot.start().format(std::string()) : std::string()));
    if (m_lastEdited != m_ui->endField)
        m_ui->endField->setText(
            QString::fromStdString(m_slot.end().is_valid() ? m_slot.end().format(std::string()) : std::string()));
    if (m_lastEdited != m_ui->durationField) {
        // Two valid ends give the length; until then the duration passed in is shown, if it is not
        // zero.
        std::string length;
        if (m_slot.start().is_valid() && m_slot.end().is_valid())
            length = (m_slot.end() - m_slot.start()).to_hms_text(true);
        else if (m_duration != ZQDuration())
            length = m_duration.to_hms_text(true);
        m_ui->durationField->setText(QString::fromStdString(length));
    }
    return ZQErrC_ok;
}

void ZQSlotEditQt::ok_pressed()
{
    // A session of negative length is no session: the user mends it first.
    if (m_slot.start().is_valid() && m_slot.end().is_valid() && m_slot.end() < m_slot.start()) {
        ZQMessageBoxQt::show_message(windowTitle().toStdString(), "The end time is before the start time.", this);
        return;
    }
    // Both signals go out before closing, while the dialog still holds the slot and id. A slot
    // with equal times, or with one end unset, gets this far too.
    emit sig_complete(m_slot);
    emit sig_complete_id(m_slot, m_id);
    close_dialog(ZQErrC_ok);
}

void ZQSlotEditQt::cancel_pressed()
{
    // The unset slot is how a receiver tells Cancel from a result.
    m_slot.set_unset();
    emit sig_complete(m_slot);
    emit sig_complete_id(m_slot, m_id);
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel

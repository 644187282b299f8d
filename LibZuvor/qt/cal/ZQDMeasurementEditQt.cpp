/*
 * Edits the value, unit and time of one calorie measurement. do_update_display writes the
 * measurement into the fields, confirm_save checks the typed time, and save_changes reads the
 * fields back into the object. The check and the save both go through typed_time, so they read the
 * same text in the same way. The browse button has its own path: the date picker's answer only
 * becomes text in the time field.
 */
#include "LibZuvor/qt/cal/ZQDMeasurementEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "ui_ZQDMeasurementEditQt.h"

#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ZQDMeasurementEditQt::EditOperation = "Edit Measurement";

ZQDMeasurementEditQt::ZQDMeasurementEditQt(ZQZuvor* database, ZQDMeasurement* measurement, bool isNew,
                                           QWidget* parent)
    : ZQDEntryEditPageQt(database, measurement, isNew, parent), m_zuvor(database), m_measurement(measurement),
      m_ui(new Ui::ZQDMeasurementEditQt)
{
    m_ui->setupUi(this);
    // The page may have no button box, and then it adds no buttons or help of its own.
    if (ZQButtonBoxQt* bar = button_box()) {
        bar->add_ok_cancel(this, &ZQDEntryEditPageQt::ok_pressed, this, &ZQDEntryEditPageQt::cancel_pressed);
        bar->set_help(this, "cal_measurement.html", "This lets you add a weight measurement.");
    }
    ZQLineEditQt::add_browse_button(m_ui->timeField, this, &ZQDMeasurementEditQt::date_browse);
    m_ui->valueField->set_select_on_focus(true);
}

ZQDMeasurementEditQt::~ZQDMeasurementEditQt() {}

std::ostream& ZQDMeasurementEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("MeasurementEditQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDMeasurementEditQt::do_update_display()
{
    if (!m_measurement)
        return ZQErrC_ok;
    ZQCalMgr& cal = m_zuvor->cal_mgr();
    // The target supplies the label, the window title and the choice of units, so a measurement
    // whose target is not found cannot be shown.
    const ZQDCalTarget* target = cal.find_target(m_measurement->target_id());
    if (!target)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: target != NULL");
    const QString name = QString::fromStdString(target->name());
    m_ui->valueLabel->setText(name);
    setWindowTitle(name);
    {
        // Filling the combo changes its current entry. The blocker keeps its signals quiet until
        // the end of this block, so the fill does not look like a choice by the user.
        const QSignalBlocker blocker(m_ui->unitsCombo);
        ZQ_CHECK(m_ui->unitsCombo->fill(cal.value_units(target->value_kind()), ZQId(target->units())));
        cal_label_unit_choices(m_ui->unitsCombo);
    }
    zq_line_edit_set_text(m_ui->timeField, m_measurement->time_slot().format("%C"));
    zq_line_edit_set_text(
        m_ui->valueField,
        ZQUnits::units_format_value(m_measurement->value(), cal.target_units(target->id()), -1, ZQFlags<ZQUnitText>()));
    return ZQErrC_ok;
}

ZQDateSlot ZQDMeasurementEditQt::typed_time() const
{
    // The measurement's own time goes in front of what was typed: for "9:30" the parser gets that
    // time, a space and then "9:30". The measurement must not be null here, which both callers
    // check first.
    const std::string expression =
        m_measurement->time_slot().format(std::string()) + " " + zq_line_edit_text(m_ui->timeField);
    return ZQDateSlot(date_from_text(expression));
}

bool ZQDMeasurementEditQt::confirm_save()
{
    // refuse_invalid_time returns true when it refuses, hence the negation. The null test has to
    // come first because typed_time reads the measurement.
    return !m_measurement || !ZQDValueEditQt::refuse_invalid_time(typed_time(), this);
}

int ZQDMeasurementEditQt::save_changes(bool closing)
{
    if (!m_measurement)
        return ZQErrC_ok;
    // A time that is no date keeps the one before; OK refuses it.
    const ZQDateSlot when = typed_time();
    // The time was parsed once, before this change. A call to typed_time after it would read the
    // text against the new time.
    if (when.is_valid())
        m_measurement->set_time_slot(when);
    // A unit typed after the number wins over the combo's.
    m_measurement->set_value(ZQUnits::units_parse_value(zq_line_edit_text(m_ui->valueField),
                                                        m_ui->unitsCombo->current_id().m_id, ZQFlags<ZQParse>()));
    // A save that does not close leaves the new values in the measurement without finishing its
    // edit.
    if (closing)
        ZQ_CHECK(m_zuvor->finish_edit(m_measurement->id(), EditOperation));
    return ZQErrC_ok;
}

void ZQDMeasurementEditQt::date_browse()
{
    // Here the field's text is parsed on its own, and the result only gives the picker its
    // starting date.
    const ZQDate when = date_from_text(zq_line_edit_text(m_ui->timeField));
    zq_show_failure(
        [&] { return ZQDateTimeSelectQt::select_date(this, &ZQDMeasurementEditQt::date_browsed, true, when, this); },
        ZQ_HERE);
}

// The measurement itself keeps its time until the next save reads the field.
void ZQDMeasurementEditQt::date_browsed(ZQDate result)
{
    zq_line_edit_set_text(m_ui->timeField, result.format("%C"));
}

} // namespace ZQTarvel

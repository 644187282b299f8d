/*
 * Edits a prayer schedule through three radio choices: a plain urgency, a repeat rule or a manual
 * choice. do_update_display copies the schedule into the widgets and save_changes copies the
 * fields back, so a step that may redraw has to save first or typed text is lost. One signed
 * decrement is shown as either an add or a subtract amount, and which sign means add depends on
 * whether the rule repeats. Signal blockers keep a redraw from passing for user input, because the
 * radio and check box slots write to the schedule.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQDateRepeatQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"
#include "ui_ZQDPrayerScheduleEditQt.h"

#include <QSignalBlocker>

#include <cfloat>
#include <cmath>

namespace ZQTarvel {

namespace {

// Below this a change per prayer counts as none.
constexpr double NoChange = 0.0001;

// Sets the text without emitting textChanged, so emptying one field of a pair does not run the
// partner's slot and wipe what was just typed there.
void set_blocked(QLineEdit* field, const QString& text)
{
    const QSignalBlocker blocker(field);
    field->setText(text);
}

QString number_text(double value)
{
    return QString::fromStdString(text_format("%g", value));
}

// With 0.0 as the fallback, a field that its partner has emptied reads as no amount.
double field_value(const QLineEdit* field)
{
    return text_to_double(zq_line_edit_text(field), 0.0);
}

} // namespace

ZQDPrayerScheduleEditQt::ZQDPrayerScheduleEditQt(ZQDPrayerSchedule* schedule, const ZQDate& baseDate,
                                                 QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerScheduleEditQt), m_schedule(schedule), m_baseDate(baseDate)
{
    // setupUi also connects the on_<widget>_<signal> slots by name, so renaming a widget in the
    // form disconnects its slot here.
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDPrayerScheduleEditQt::ok_pressed, this, &ZQDPrayerScheduleEditQt::cancel_pressed);
    bar->set_help(this, "prayer_schedule_edit.html", "This page lets you edit how often you pray a prayer.");
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerScheduleEditQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerScheduleEditQt::cancel_pressed);
    for (QRadioButton* radio : {m_ui->urgencyRadio, m_ui->scheduleRadio, m_ui->manualRadio})
        connect(radio, &QRadioButton::toggled, this, &ZQDPrayerScheduleEditQt::radio_checked);
    connect(m_ui->eventCheck, &QCheckBox::toggled, this, &ZQDPrayerScheduleEditQt::updated);
}

ZQDPrayerScheduleEditQt::~ZQDPrayerScheduleEditQt() {}

int ZQDPrayerScheduleEditQt::open_dialog(ZQDPrayerSchedule* schedule, const ZQDate& baseDate, QWidget* parent)
{
    if (!schedule)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: schedule != nullptr");
    ZQ_CHECK(ZQWidgetMgrQt::open_as_page(new ZQDPrayerScheduleEditQt(schedule, baseDate, parent), ZQFlags<ZQPage>()));
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerScheduleEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ScheduleEditQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPrayerScheduleEditQt::do_update_display()
{
    if (!m_schedule)
        return ZQErrC_ok;
    const ZQDateRepeat& rule = m_schedule->repeat();
    {
        // Unblocked, a changed check mark would run updated(), which saves the still half-filled
        // fields and starts another redraw inside this one.
        const QSignalBlocker blocker(m_ui->eventCheck);
        m_ui->eventCheck->setChecked(m_schedule->event());
    }
    const double urgency = m_schedule->urgency();
    m_ui->urgencyField->setText(urgency == DBL_MAX ? QString() : number_text(urgency));

    // The repeat fields are not blocked: setting one empties its partner.
    const double change = m_schedule->decrement();
    // A decrement of -2 shows as 2 in addField without a repeat, but as 2 in subtractFreqField
    // with one; +2 fills the opposite field of each pair. A value such as 0.00005 lies below
    // NoChange and clears all four.
    if (std::fabs(change) < NoChange) {
        set_blocked(m_ui->addField, QString());
        set_blocked(m_ui->subtractField, QString());
        m_ui->addFreqField->clear();
        m_ui->subtractFreqField->clear();
    } else if (change < 0) {
        if (rule.is_repeating())
            m_ui->subtractFreqField->setText(number_text(-change));
        else
            set_blocked(m_ui->addField, number_text(-change));
        set_blocked(m_ui->subtractField, QString());
    } else {
        if (rule.is_repeating())
            m_ui->addFreqField->setText(number_text(change));
        else
            set_blocked(m_ui->subtractField, number_text(change));
        set_blocked(m_ui->addField, QString());
    }

    // is_repeating is asked first, so the Choice type selects the manual button only while the
    // rule counts as repeating.
    QRadioButton* radio = !rule.is_repeating()                    ? m_ui->urgencyRadio
                          : rule.type() == ZQDateRepeat::Choice ? m_ui->manualRadio
                                                                  : m_ui->scheduleRadio;
    {
        // All three are blocked because checking one button unchecks another and both emit
        // toggled; radio_checked could then reset the rule or open its editor during a redraw.
        const QSignalBlocker b1(m_ui->urgencyRadio), b2(m_ui->scheduleRadio), b3(m_ui->manualRadio);
        radio->setChecked(true);
    }
    m_ui->scheduleField->setText(QString::fromStdString(rule.describe(m_schedule)));
    update_panels();
    return ZQErrC_ok;
}

// Reads the widgets, not the schedule, so it must run after they are set. The manual choice hides
// both areas.
void ZQDPrayerScheduleEditQt::update_panels()
{
    const bool byEvent = m_ui->eventCheck->isChecked();
    m_ui->addField->setEnabled(!byEvent);
    m_ui->subtractField->setEnabled(!byEvent);
    const bool urgency = m_ui->urgencyRadio->isChecked();
    const bool manual = m_ui->manualRadio->isChecked();
    m_ui->urgencyArea->setVisible(urgency);
    m_ui->scheduleArea->setVisible(!urgency && !manual);
}

int ZQDPrayerScheduleEditQt::save_changes(bool)
{
    if (!m_schedule)
        return ZQErrC_ok;
    m_schedule->set_event(m_ui->eventCheck->isChecked());
    m_schedule->set_urgency(field_value(m_ui->urgencyField));
    // Adding raises an urgency but makes a repeat come round less often.
    if (m_schedule->repeat().is_repeating()) {
        // A positive add amount wins; otherwise the subtract field counts. Here 3 to add is stored
        // as 3 and 3 to subtract as -3, while the branch without a repeat stores them as -3 and 3.
        const double add = field_value(m_ui->addFreqField);
        m_schedule->set_decrement(add > 0 ? add : -field_value(m_ui->subtractFreqField));
    } else {
        const double add = field_value(m_ui->addField);
        m_schedule->set_decrement(add > 0 ? -add : field_value(m_ui->subtractField));
    }
    return ZQErrC_ok;
}

int ZQDPrayerScheduleEditQt::edit_rule()
{
    // Saved first because the redraw after the rule editor refills the fields from the schedule
    // and would drop text not yet stored.
    ZQ_CHECK(save_changes(false));
    ZQ_CHECK(ZQDateRepeatQt::edit_repeat(&m_schedule->repeat(), nullptr, m_baseDate, false, this));
    // Run modally, the rule is edited by now; a page of a stack redraws this
    // one when it closes.
    if (!widget_mgr())
        ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

void ZQDPrayerScheduleEditQt::radio_checked(bool checked)
{
    // Each change toggles two buttons; the one switched on acts.
    if (!checked || !m_schedule)
        return;
    ZQDateRepeat& rule = m_schedule->repeat();
    if (m_ui->urgencyRadio->isChecked()) {
        rule.reset_rule();
    } else if (m_ui->scheduleRadio->isChecked()) {
        // A manual rule is cleared first so that it does not pass for a schedule in the next test.
        // A rule that already repeats in another way is kept, and its editor does not open.
        if (rule.type() == ZQDateRepeat::Choice)
            rule.clear();
        if (!rule.is_repeating() && zq_show_failure([this] { return edit_rule(); }, ZQ_HERE) >= ZQSevSerious)
            return;
    } else if (m_ui->manualRadio->isChecked()) {
        rule.set_type(ZQDateRepeat::Choice);
    }
    update_panels();
}

void ZQDPrayerScheduleEditQt::on_editButton_pressed()
{
    if (m_schedule)
        zq_show_failure([this] { return edit_rule(); }, ZQ_HERE);
}

// Keeps at most one field of the pair filled, since both describe the same decrement.
void ZQDPrayerScheduleEditQt::on_addField_textChanged(QString)
{
    set_blocked(m_ui->subtractField, QString());
}

void ZQDPrayerScheduleEditQt::on_subtractField_textChanged(QString)
{
    set_blocked(m_ui->addField, QString());
}

void ZQDPrayerScheduleEditQt::on_addFreqField_textChanged(QString)
{
    set_blocked(m_ui->subtractFreqField, QString());
}

void ZQDPrayerScheduleEditQt::on_subtractFreqField_textChanged(QString)
{
    set_blocked(m_ui->addFreqField, QString());
}

void ZQDPrayerScheduleEditQt::updated()
{
    zq_show_failure(
        [this] {
            // The save has to come before the redraw, so that amounts typed so far survive it.
            ZQ_CHECK(save_changes(false));
            ZQ_CHECK(do_update_display());
            return ZQErrC_ok;
        },
        ZQ_HERE);
}

void ZQDPrayerScheduleEditQt::ok_pressed()
{
    if (m_closing)
        return;
    // A serious failure leaves the editor open with the fields as typed; anything milder still
    // closes it.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ClosedOk);
}

// Skips save_changes, so field text typed since the last save is dropped, while choices already
// written stay in the schedule for its owner to settle.
void ZQDPrayerScheduleEditQt::cancel_pressed()
{
    if (m_closing)
        return;
    close_dialog(ClosedCancel);
}

} // namespace ZQTarvel

/*
 * Holds one date in m_date and shows its time of day in separate digit fields with an AM/PM
 * choice. Values set by the program go into m_date first, and refresh then writes them to the
 * fields with signals blocked. A user's edit runs the other way: the field's slot has read_fields
 * rebuild m_date, may hand the focus on and then emits value_changed.
 */
#include "LibGui/qt/ZQTimeSelectQt.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "ui_ZQTimeSelectQt.h"

#include <QSignalBlocker>

namespace ZQTarvel {

namespace {

constexpr int FieldLength = 2;
constexpr int FieldWidth = 50;
constexpr int DisplayLength = 100;
constexpr int DisplayWidth = 300;

// A programmed text must not come back through the textChanged slots, where read_fields would
// rebuild m_date from fields that are only half rewritten.
void set_field_text(QLineEdit* field, const std::string& text)
{
    const QSignalBlocker blocker(field);
    field->setText(QString::fromStdString(text));
}

} // namespace

bool zq_digit_field_full(const QString& text, int firstDigitLimit)
{
    // With a limit of 3 for the hours, "2" waits because 20 to 23 may follow, while "3" is full at
    // once. An empty text is not full, so clearing a field keeps the focus there.
    return text.size() >= 2 || (text.size() == 1 && text.toInt() >= firstDigitLimit);
}

void zq_focus_next_field(QWidget* field)
{
    field->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

ZQTimeSelectQt::ZQTimeSelectQt(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ZQTimeSelectQt), m_date(date_now()),
      m_24hour(ZQLocale::instance()->is_24_hour_clock())
{
    // setupUi also connects the on_..._ slots by name, so a renamed slot or form field loses its
    // connection at run time, not at compile time.
    m_ui->setupUi(this);
    m_ui->hoursField->set_select_on_focus(true);
    m_ui->minutesField->set_select_on_focus(true);
    m_ui->secondsField->set_select_on_focus(true);
}

ZQTimeSelectQt::~ZQTimeSelectQt() {}

std::ostream& ZQTimeSelectQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTimeSelectQt", stream, indent);
    return stream;
}

int ZQTimeSelectQt::set_date(const ZQDate& date)
{
    m_date = date;
    return refresh();
}

ZQDuration ZQTimeSelectQt::duration() const
{
    if (!m_date.is_valid())
        return ZQDuration(NoTimeSeconds);
    return m_date - date_start_of_day(m_date);
}

int ZQTimeSelectQt::set_duration(const ZQDuration& duration)
{
    if (duration < 0 || duration > ZQDuration::SecondsPerDay)
        m_date.set_end_of_time();
    else
        m_date = date_start_of_day(date_now()) + duration;
    return refresh();
}

int ZQTimeSelectQt::set_show_seconds(bool on)
{
    m_showSeconds = on;
    return ZQErrC_ok;
}

int ZQTimeSelectQt::set_display_only(bool on)
{
    m_displayOnly = on;
    return refresh();
}

void ZQTimeSelectQt::focus_hours()
{
    zq_focus_next_field(m_ui->hoursField);
}

ZQDateDetails ZQTimeSelectQt::details_for_edit() const
{
    if (m_date.is_valid())
        return ZQDateDetails(m_date, ZONE_KEEP);
    return ZQDateDetails(date_start_of_day(date_now()), ZONE_KEEP);
}

int ZQTimeSelectQt::refresh()
{
    ZQLineEditQt* hours = m_ui->hoursField;
    // Display mode puts the whole time into the hours field, so its length limit has to grow
    // before the text is set; a limit of 2 would cut it.
    if (m_displayOnly) {
        hours->set_read_only(true);
        hours->setMaxLength(DisplayLength);
        hours->setMaximumWidth(DisplayWidth);
        set_field_text(hours, m_date.format("%t"));
        hours->show();
        m_ui->hoursSeparator->hide();
        m_ui->minutesField->hide();
        m_ui->minutesSeparator->hide();
        m_ui->secondsField->hide();
        m_ui->secondsSeparator->hide();
        m_ui->ampmCombo->hide();
        return ZQErrC_ok;
    }
    hours->set_read_only(false);
    hours->setMaxLength(FieldLength);
    hours->setMaximumWidth(FieldWidth);
    m_ui->minutesField->show();
    m_ui->hoursSeparator->show();
    {
        // An index change of the combo would otherwise run read_fields while the hours field still
        // shows the earlier hour.
        const QSignalBlocker comboBlocker(m_ui->ampmCombo);
        if (m_24hour) {
            m_ui->secondsSeparator->hide();
            m_ui->ampmCombo->hide();
            set_field_text(hours, m_date.format("%H"));
        } else {
            m_ui->secondsSeparator->show();
            m_ui->ampmCombo->show();
            // No time gives no text, and the combo keeps its entry.
            m_ui->ampmCombo->setCurrentText(QString::fromStdString(m_date.format("%p")));
            set_field_text(hours, m_date.format("%I"));
        }
    }
    m_ui->minutesSeparator->setVisible(m_showSeconds);
    m_ui->secondsField->setVisible(m_showSeconds);
    if (m_showSeconds)
        set_field_text(m_ui->secondsField, m_date.format("%S"));
    set_field_text(m_ui->minutesField, m_date.format("%M"));
    return ZQErrC_ok;
}

int ZQTimeSelectQt::read_fields()
{
    // The hours alone decide about no time: minutes or seconds left standing beside an empty hours
    // field do not count.
    if (m_ui->hoursField->text().isEmpty()) {
        m_date.set_end_of_time();
        return ZQErrC_ok;
    }
    int h = m_ui->hoursField->text().toInt();
    const int m = m_ui->minutesField->text().toInt();
    int s = m_showSeconds ? m_ui->secondsField->text().toInt() : 0;
    if (s < 0 || s > 59)
        s = 0;
    if (h < 0 || h > 23)
        h = 0;
    if (!m_24hour) {
        const QString half = m_ui->ampmCombo->currentText();
        // 5 PM becomes 17, 12 PM stays 12 and 12 AM becomes 0. An hour of 13 or more matches
        // neither branch and is kept as typed.
        if (half == "PM" && h < 12)
            h += 12;
        else if (half == "AM" && h == 12)
            h = 0;
    }
    ZQDateDetails details = details_for_edit();
    details.m_hour = h;
    details.m_minute = (m < 0 || m > 59) ? 0 : m;
    details.m_second = s;
    m_date = details.to_date(ZONE_KEEP);
    return ZQErrC_ok;
}

void ZQTimeSelectQt::on_hoursField_textChanged(QString text)
{
    // m_date is renewed before the signal goes out, since receivers read the date or duration when
    // it arrives.
    read_fields();
    if (zq_digit_field_full(text, 3))
        zq_focus_next_field(m_ui->minutesField);
    emit value_changed(QString());
}

void ZQTimeSelectQt::on_minutesField_textChanged(QString text)
{
    read_fields();
    if (zq_digit_field_full(text, 6)) {
        if (m_showSeconds)
            zq_focus_next_field(m_ui->secondsField);
        else if (!m_24hour)
            zq_focus_next_field(m_ui->ampmCombo);
    }
    emit value_changed(QString());
}

void ZQTimeSelectQt::on_secondsField_textChanged(QString text)
{
    read_fields();
    if (zq_digit_field_full(text, 6) && !m_24hour)
        zq_focus_next_field(m_ui->ampmCombo);
    emit value_changed(QString());
}

void ZQTimeSelectQt::on_ampmCombo_currentIndexChanged(int)
{
    read_fields();
    emit value_changed(QString());
}

} // namespace ZQTarvel

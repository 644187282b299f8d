/*
 * Shows a duration in hour, minute and second fields and turns edits back into m_duration, the
 * value both directions share. Setting a duration goes through refresh, which splits it and fills
 * the fields with their signals blocked, so that this is not taken for an edit. A user's edit runs
 * the other way: the slot of the changed field reads all three fields again, may move the focus to
 * the next field, and then emits value_changed.
 */
#include "LibGui/qt/ZQDurationQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQDurationQt.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cstdint>

namespace ZQTarvel {

namespace {

constexpr int FieldLength = 2;
constexpr int FieldWidth = 50;

void set_field_number(QLineEdit* field, int value)
{
    // Without the block, setText would run the field's textChanged slot, which reads all fields
    // while some still hold old text and would overwrite m_duration.
    const QSignalBlocker blocker(field);
    field->setText(QString::fromStdString(text_format_int(value, "%d")));
}

} // namespace

ZQDurationQt::ZQDurationQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQDurationQt)
{
    m_ui->setupUi(this);
    m_ui->hoursField->set_select_on_focus(true);
    m_ui->minutesField->set_select_on_focus(true);
    m_ui->secondsField->set_select_on_focus(true);
}

ZQDurationQt::~ZQDurationQt() {}

std::ostream& ZQDurationQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDurationQt", stream, indent);
    return stream;
}

int ZQDurationQt::set_duration(const ZQDuration& duration)
{
    m_duration = duration;
    return refresh();
}

int ZQDurationQt::refresh()
{
    int days = 0, hours = 0, minutes = 0, seconds = 0, micro = 0;
    m_duration.split(days, hours, minutes, seconds, micro);
    // Days are folded into the hours: 2 days and 3 hours give 2 * 24 + 3 = 51. The sum is made in
    // long long, since a large day count times 24 can pass the range of int.
    const std::string hourText = text_format("%lld", static_cast<long long>(days) * 24 + hours);
    ZQLineEditQt* hourField = m_ui->hoursField;
    hourField->set_read_only(false);
    // Room for every digit of a long duration: a cut text would be read back short.
    hourField->setMaxLength(std::max(FieldLength, static_cast<int>(hourText.size())));
    hourField->setMaximumWidth(FieldWidth);
    {
        const QSignalBlocker blocker(hourField);
        hourField->setText(QString::fromStdString(hourText));
    }
    set_field_number(m_ui->minutesField, minutes);
    set_field_number(m_ui->secondsField, seconds);
    m_ui->hoursSeparator->show();
    m_ui->minutesField->show();
    m_ui->minutesSeparator->show();
    m_ui->secondsSeparator->show();
    return ZQErrC_ok;
}

int ZQDurationQt::read_fields()
{
    const QString hourText = m_ui->hoursField->text();
    // An empty hour field makes the whole duration zero, whatever the minutes and seconds show.
    if (hourText.isEmpty()) {
        m_duration.set_zero();
        return ZQErrC_ok;
    }
    const std::int64_t h = hourText.toLongLong();
    const int m = m_ui->minutesField->text().toInt();
    const int s = m_ui->secondsField->text().toInt();
    // Minutes and seconds out of range count as 0; they are neither clamped nor carried. Fields of
    // 2, 75 and 10 give 2 * 3600 + 0 + 10 = 7210 seconds.
    std::int64_t total = (s < 0 || s > 59) ? 0 : s;
    total += 60 * ((m < 0 || m > 59) ? 0 : m);
    total += 3600 * (h < 0 ? 0 : h);
    // Whole days apart, so that a long duration does not overflow the seconds.
    const std::int64_t days = std::min<std::int64_t>(total / ZQDuration::SecondsPerDay, INT32_MAX);
    m_duration.set(static_cast<int>(days), static_cast<int>(total % ZQDuration::SecondsPerDay), 0);
    return ZQErrC_ok;
}

void ZQDurationQt::on_hoursField_textChanged(QString text)
{
    // Read before the signal goes out: it carries no value, so receivers ask for m_duration.
    read_fields();
    if (zq_digit_field_full(text, 3))
        zq_focus_next_field(m_ui->minutesField);
    emit value_changed(QString());
}

void ZQDurationQt::on_minutesField_textChanged(QString text)
{
    read_fields();
    if (zq_digit_field_full(text, 6))
        zq_focus_next_field(m_ui->secondsField);
    emit value_changed(QString());
}

void ZQDurationQt::on_secondsField_textChanged(QString)
{
    read_fields();
    emit value_changed(QString());
}

} // namespace ZQTarvel

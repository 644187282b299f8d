/*
 * Edits a date in three line edits and keeps it in m_date. Typing goes from the fields through
 * field_edited and read_fields into m_date, then out as changed(). set_date and the picker's
 * answer go the other way, from m_date through refresh into the fields. The form's field names
 * stand for positions on screen, first, second and third, and roles() says which part each one
 * holds.
 */
#include "LibGui/qt/ZQDateSelectQt.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "ui_ZQDateSelectQt.h"

#include <QSignalBlocker>

namespace ZQTarvel {

namespace {

constexpr int ShortLength = 2;
constexpr int ShortWidth = 30;
constexpr int YearLength = 4;
constexpr int YearWidth = 60;

void shape_field(QLineEdit* field, int length, int width, const char* placeholder, const std::string& text)
{
    // The limit has to be set before the text, because QLineEdit cuts a text to its limit: a field
    // that last held a two-digit day would turn 2024 into 20.
    field->setMaxLength(length);
    field->setMaximumWidth(width);
    field->setPlaceholderText(QString::fromLatin1(placeholder));
    field->setText(QString::fromStdString(text));
}

} // namespace

ZQDateSelectQt::ZQDateSelectQt(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ZQDateSelectQt), m_style(ZQLocale::instance()->date_style())
{
    // The on_..._textChanged and on_..._clicked slots have no connect call here; setupUi links
    // them by name, so renaming one cuts its link without a build error.
    m_ui->setupUi(this);
    m_ui->expandButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Expand.png")));
}

ZQDateSelectQt::~ZQDateSelectQt() {}

std::ostream& ZQDateSelectQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateSelectQt", stream, indent);
    return stream;
}

ZQDateSelectQt::Roles ZQDateSelectQt::roles(int style) const
{
    // The result lists day, month, year. In style 0, 15 March 2024 puts 03 in dayField, 15 in
    // monthField and 2024 in yearField.
    if (style == 0)
        return {m_ui->monthField, m_ui->dayField, m_ui->yearField};
    if (style == 2)
        return {m_ui->yearField, m_ui->monthField, m_ui->dayField};
    return {m_ui->dayField, m_ui->monthField, m_ui->yearField};
}

int ZQDateSelectQt::set_date(const ZQDate& date)
{
    m_date = date;
    return refresh();
}

int ZQDateSelectQt::refresh()
{
    // Unblocked, the first setText would run field_edited, and read_fields would overwrite m_date
    // from half-filled fields while the remaining parts are still to be taken from it.
    const QSignalBlocker dayBlocker(m_ui->dayField);
    const QSignalBlocker monthBlocker(m_ui->monthField);
    const QSignalBlocker yearBlocker(m_ui->yearField);
    m_ui->dayField->set_read_only(false);
    m_ui->daySep->show();
    m_ui->monthField->show();
    m_ui->monthSep->show();
    m_ui->yearField->show();
    const Roles r = roles(ZQLocale::instance()->date_style());
    const bool valid = m_date.is_valid();
    // An invalid date leaves the fields empty, so the placeholders show.
    shape_field(r.day, ShortLength, ShortWidth, "DD", valid ? m_date.format("%d") : std::string());
    shape_field(r.month, ShortLength, ShortWidth, "MM", valid ? m_date.format("%m") : std::string());
    shape_field(r.year, YearLength, YearWidth, "YYYY", valid ? m_date.format("%Y") : std::string());
    return ZQErrC_ok;
}

int ZQDateSelectQt::read_fields()
{
    const Roles r = roles(ZQLocale::instance()->date_style());
    // Emptied fields clear the date instead of naming a day before year 0.
    if (r.day->text().isEmpty() && r.month->text().isEmpty() && r.year->text().isEmpty()) {
        m_date.set_unset();
        return ZQErrC_ok;
    }
    ZQDateDetails details;
    details.m_year = r.year->text().toInt();
    // Typed months and days count from 1, the details from 0: month 03 and day 15 become 2 and 14.
    details.m_month = r.month->text().toInt() - 1;
    details.m_dayMonth = r.day->text().toInt() - 1;
    // Noon leaves twelve hours on either side before a shift between zones would change the day.
    details.m_hour = 12;
    m_date = details.to_date(ZONE_KEEP);
    return ZQErrC_ok;
}

void ZQDateSelectQt::field_edited(int position, const QString& text)
{
    read_fields();
    bool full = false;
    // The number passed goes with the part, not the position: 2 for a month and 4 for a day. In
    // style 2 the first position is the year, full at four characters.
    if (position == 0)
        full = m_style == 2 ? text.size() == 4 : zq_digit_field_full(text, m_style == 0 ? 2 : 4);
    else if (position == 1)
        full = zq_digit_field_full(text, m_style == 0 ? 4 : 2);
    // The last position is never marked full, so the focus stays there.
    if (full)
        zq_focus_next_field(position == 0 ? m_ui->monthField : m_ui->yearField);
    // Sent after read_fields, so a receiver that calls date() gets the new value.
    emit changed();
}

void ZQDateSelectQt::on_dayField_textChanged(QString text)
{
    field_edited(0, text);
}

void ZQDateSelectQt::on_monthField_textChanged(QString text)
{
    field_edited(1, text);
}

void ZQDateSelectQt::on_yearField_textChanged(QString text)
{
    field_edited(2, text);
}

void ZQDateSelectQt::on_expandButton_clicked()
{
    const int status =
        ZQDateTimeSelectQt::select_date_string(this, &ZQDateSelectQt::date_selected, false, ZQDate(m_date), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQDateSelectQt::date_selected(const std::string& date)
{
    m_date.parse(date);
    refresh();
    // refresh blocks the fields' signals, so the change has to be announced here.
    emit changed();
}

} // namespace ZQTarvel

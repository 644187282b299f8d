/*
 * Lets the user pick a day on a calendar and, if m_editTime is set, a time through a time field
 * and a pad of twelve buttons. While the dialog is open the day lives in the calendar and the time
 * in timeEdit; ok_pressed joins them into m_date. The pad works in two stages, hour then minute,
 * told apart by m_minuteEntry, and its slots read timeEdit, change one part, write it back and
 * relabel the buttons. Ok and the blank date emit both result signals before closing, Cancel emits
 * neither.
 */
#include "LibGui/qt/ZQDateTimeSelectQt.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQConvertQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "ui_ZQDateTimeSelectQt.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QPushButton>
#include <algorithm>

namespace ZQTarvel {

ZQDateTimeSelectQt::ZQDateTimeSelectQt(const ZQDate& date, bool editTime, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDateTimeSelectQt), m_date(date), m_editTime(editTime)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_button(":/LibGui/images/32/Delete.png", "Use a blank date.",
                                ZQButton::AtStart | ZQButton::Separate, this, &ZQDateTimeSelectQt::blank_date,
                                "Ctrl+B");
    m_ui->buttonBox->add_button(":/images/32/CalGoToday.png", "Go to today.", ZQButton::AtStart | ZQButton::Separate,
                                this, &ZQDateTimeSelectQt::go_today, "Ctrl+T");
    // The leading 1 is the mark Qt's SLOT macro puts before a slot; such names are looked up at
    // run time, so a renamed slot still compiles.
    m_ui->buttonBox->add_ok_cancel("1ok_pressed( )", "1cancel_pressed( )", this);
    // Ctrl+Return is an Ok, Escape and the window's close button a cancel.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDateTimeSelectQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDateTimeSelectQt::cancel_pressed);
    connect(m_ui->calendarWidget, &QCalendarWidget::currentPageChanged, this, &ZQDateTimeSelectQt::do_update);

    // The locale counts 0 = Sunday, the calendar 1 = Monday to 7 = Sunday.
    const int firstDay = ZQLocale::instance()->first_day();
    m_ui->calendarWidget->setFirstDayOfWeek(static_cast<Qt::DayOfWeek>(firstDay != 0 ? firstDay : 7));

    // Room for the day names of every column beside the week numbers; the
    // calendar's own hint cuts them short.
    const QFontMetrics metrics(m_ui->calendarWidget->font());
    int widest = 0;
    const QLocale names = m_ui->calendarWidget->locale();
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest = std::max(widest, metrics.horizontalAdvance(names.dayName(day, QLocale::ShortFormat)));
    // Eight columns, seven days and the week numbers, each get the widest name plus an average
    // character on both sides: a widest name of 24 and an average of 7 give 8 * (24 + 14) = 304
    // pixels.
    m_ui->calendarWidget->setMinimumWidth(8 * (widest + 2 * metrics.averageCharWidth()));

    m_minuteEntry = false;
    m_ui->backButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Back.png")));
    connect(m_ui->amButton, &QPushButton::clicked, this, &ZQDateTimeSelectQt::ampm_pressed);
    connect(m_ui->pmButton, &QPushButton::clicked, this, &ZQDateTimeSelectQt::ampm_pressed);
    connect(m_ui->backButton, &QPushButton::clicked, this, &ZQDateTimeSelectQt::back_pressed);
    // The index in m_pad is the button's meaning: number_pressed works out the hour or minute from
    // it and not from the label, so this order must match update_number_pad.
    m_pad = {m_ui->button1, m_ui->button2, m_ui->button3, m_ui->button4,  m_ui->button5,  m_ui->button6,
             m_ui->button7, m_ui->button8, m_ui->button9, m_ui->button10, m_ui->button11, m_ui->button12};
    for (QPushButton* button : m_pad)
        connect(button, &QPushButton::clicked, this, &ZQDateTimeSelectQt::number_pressed);
    connect(m_ui->nowButton, &QPushButton::clicked, this, &ZQDateTimeSelectQt::now_pressed);

    // A picker opened without a valid date starts at the present moment.
    if (!m_date.is_valid())
        m_date = date_now();
    if (m_editTime) {
        error_show(m_ui->timeEdit->set_date(m_date), ZQSevSerious);
        m_ui->timeEdit->set_show_seconds(true);
    } else {
        m_ui->timeEdit->hide();
        m_ui->timeGroup->hide();
    }
}

ZQDateTimeSelectQt::~ZQDateTimeSelectQt() {}

std::ostream& ZQDateTimeSelectQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateTimeSelectQt", stream, indent);
    m_date.dump(d.section("m_date"), d.indent() + 1);
    d.add_value("m_editTime", m_editTime);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

QCalendarWidget* ZQDateTimeSelectQt::calendar() const
{
    return m_ui->calendarWidget;
}

ZQTimeSelectQt* ZQDateTimeSelectQt::time_edit() const
{
    return m_ui->timeEdit;
}

// This puts the calendar back on m_date, so a day picked since then is lost. The pad's slots call
// update_number_pad alone, which leaves the calendar as it is.
int ZQDateTimeSelectQt::do_update_display()
{
    ZQ_TRY
    {
        m_ui->calendarWidget->setSelectedDate(zq_qdate_from_date(m_date));
        m_ui->timeEdit->refresh();
        ZQ_CHECK(update_number_pad());
        return ZQErrC_ok;
    }
    ZQ_CATCH_RETHROW
}

int ZQDateTimeSelectQt::update_number_pad()
{
    const ZQDateDetails details = m_ui->timeEdit->details_for_edit();
    // The AM or PM state is settled first because the 24-hour labels below depend on it.
    // setChecked does not emit clicked, so ampm_pressed is not triggered.
    if (details.m_hour > 11)
        m_ui->pmButton->setChecked(true);
    else
        m_ui->amButton->setChecked(true);
    if (m_minuteEntry) {
        m_ui->backButton->show();
        m_ui->amButton->hide();
        m_ui->pmButton->hide();
        // The labels run in steps of five with two digits: 00, 05, up to 55.
        for (int i = 0; i < PadButtons; ++i)
            m_pad[i]->setText(QString("%1").arg(i * 5, 2, 10, QChar('0')));
        m_ui->timeGroup->setTitle("Minute");
        return ZQErrC_ok;
    }
    m_ui->amButton->show();
    m_ui->pmButton->show();
    m_ui->backButton->hide();
    const bool clock24 = ZQLocale::instance()->is_24_hour_clock();
    const bool pm = m_ui->pmButton->isChecked();
    for (int i = 0; i < PadButtons; ++i) {
        // On a 12-hour clock the first button reads 12 and stands for hour 0 or 12. On a 24-hour
        // clock the pad shows 0 to 11, or 12 to 23 with PM checked.
        int hour = i == 0 ? 12 : i;
        if (clock24)
            hour = pm ? i + 12 : i;
        m_pad[i]->setText(QString::number(hour));
    }
    m_ui->timeGroup->setTitle("Hour");
    return ZQErrC_ok;
}

void ZQDateTimeSelectQt::number_pressed()
{
    int position = -1;
    // sender() is null when the slot is called directly, so no button matches and the time stays
    // as it was.
    for (int i = 0; i < PadButtons; ++i)
        if (m_pad[i] == sender())
            position = i;
    if (position < 0)
        return;
    ZQDateDetails details = m_ui->timeEdit->details_for_edit();
    if (m_minuteEntry) {
        // Button index 7 gives minute 35. The pad stays in the minute stage, so another press just
        // replaces the minute.
        details.m_minute = position * 5;
    } else {
        // Button index 3 gives hour 3 with AM and 15 with PM. A new hour starts at its full hour,
        // and the pad moves on to the minutes.
        details.m_hour = m_ui->amButton->isChecked() ? position : position + 12;
        details.m_minute = 0;
        details.m_second = 0;
        m_minuteEntry = true;
    }
    // The time has to be written back first, because update_number_pad reads it from timeEdit
    // again.
    error_show(m_ui->timeEdit->set_date(details.to_date(ZONE_KEEP)), ZQSevSerious);
    update_number_pad();
}

void ZQDateTimeSelectQt::ampm_pressed()
{
    ZQDateDetails details = m_ui->timeEdit->details_for_edit();
    // The hour bounds keep the result within 0 to 23 when the button already in force is pressed
    // again: 15 becomes 3 with AM, and a second press leaves 3.
    if (m_ui->amButton->isChecked() && details.m_hour >= 12)
        details.m_hour -= 12;
    else if (m_ui->pmButton->isChecked() && details.m_hour < 12)
        details.m_hour += 12;
    error_show(m_ui->timeEdit->set_date(details.to_date(ZONE_KEEP)), ZQSevSerious);
    update_number_pad();
}

void ZQDateTimeSelectQt::back_pressed()
{
    // Only the stage changes; the time chosen so far stays in timeEdit.
    m_minuteEntry = false;
    update_number_pad();
}

void ZQDateTimeSelectQt::now_pressed()
{
    m_date = date_now();
    // timeEdit must have the new time before do_update_display, whose pad update reads AM or PM
    // from it. The pad stays in its current stage.
    error_show(m_ui->timeEdit->set_date(m_date), ZQSevSerious);
    const int status = do_update_display();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQDateTimeSelectQt::go_today()
{
    // Moves just the calendar's selection; the time field and m_date are untouched, and ok_pressed
    // picks up the day from the calendar.
    m_ui->calendarWidget->setSelectedDate(zq_qdate_from_date(date_now()));
    m_ui->calendarWidget->update();
}

void ZQDateTimeSelectQt::do_update()
{
    m_ui->calendarWidget->update();
}

void ZQDateTimeSelectQt::ok_pressed()
{
    // The calendar gives the day and timeEdit the clock time and zone: 15 March with 09:30 in the
    // field gives 09:30 on 15 March. When the time is not edited, the clock time of the date
    // passed in is not carried over.
    const QDate day = m_ui->calendarWidget->selectedDate();
    const ZQDate time = m_ui->timeEdit->date();
    // An emptied time field is a date alone, not a time in zone 0.
    m_date = m_editTime && time.is_valid() ? zq_date_from_qdate_on(day, time) : zq_date_from_qdate(day);
    // Both signals describe the same date, one as text for receivers that parse it, as
    // ZQDateSelectQt::date_selected does.
    emit datestr_selected(m_date.format("%E"));
    emit date_selected(m_date);
    close_dialog(ZQErrC_ok);
}

void ZQDateTimeSelectQt::cancel_pressed()
{
    close_dialog(ZQErrC_okCancel);
}

void ZQDateTimeSelectQt::blank_date()
{
    // No date goes out as an empty text in one signal and as EndOfTime in the other, so a receiver
    // must check for the form it listens to. m_date keeps its value.
    emit datestr_selected(std::string());
    emit date_selected(ZQDate(ZQDate::EndOfTime));
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel

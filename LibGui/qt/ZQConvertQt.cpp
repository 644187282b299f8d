/*
 * Translates between Qt's values and the core's through ZQDateDetails and ZQColour. ZQDateDetails
 * counts days and months from 0 where Qt counts from 1, so each direction shifts both by one.
 * Colour channels run from 0 to 255 in Qt and are scaled to 0 to 100 for ZQColour.
 */
#include "LibGui/qt/ZQConvertQt.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibMarkup/markup/ZQColour.h"

#include <QTimeZone>

namespace ZQTarvel {

namespace {

void convert_set_day(ZQDateDetails& details, const QDate& date)
{
    // 15 March 2024 becomes day 14, month 2, year 2024. An invalid QDate reads as 0 in all three
    // parts and so gives -1, -1 and 0.
    details.m_dayMonth = date.day() - 1;
    details.m_month = date.month() - 1;
    details.m_year = date.year();
}

} // namespace

ZQDate zq_date_from_qdate(const QDate& date)
{
    ZQDateDetails details;
    convert_set_day(details, date);
    return details.to_date(ZONE_KEEP);
}

ZQDate zq_date_from_qdate_on(const QDate& date, const ZQDate& base)
{
    // Starting from the base's details and overwriting just the day parts is what keeps its clock
    // time and zone.
    ZQDateDetails details(base, ZONE_KEEP);
    convert_set_day(details, date);
    return details.to_date(ZONE_KEEP);
}

ZQDate zq_date_from_qdatetime(const QDateTime& time)
{
    ZQDateDetails details;
    convert_set_day(details, time.date());
    details.m_hour = time.time().hour();
    details.m_minute = time.time().minute();
    details.m_second = time.time().second();
    // Qt's milliseconds are dropped: 10:20:30.999 becomes 10:20:30 exactly.
    details.m_micro = 0;
    switch (time.timeSpec()) {
    case Qt::LocalTime:
        details.m_timeZone = ZONE_LOCAL;
        break;
    case Qt::OffsetFromUTC:
        details.m_timeZone = date_make_zone_code(time.offsetFromUtc(), ZQFlags<ZQZoneDst>());
        break;
    default:
        details.m_timeZone = 0;
        break;
    }
    return details.to_date(ZONE_KEEP);
}

QDate zq_qdate_from_date(const ZQDate& date)
{
    const ZQDateDetails details(date, ZONE_KEEP);
    return QDate(details.m_year, details.m_month + 1, details.m_dayMonth + 1);
}

QDateTime zq_qdatetime_from_date(const ZQDate& date)
{
    const ZQDateDetails details(date, ZONE_KEEP);
    const QDate day(details.m_year, details.m_month + 1, details.m_dayMonth + 1);
    const QTime clock(details.m_hour, details.m_minute, details.m_second, 0);
    // A zone made from a number of seconds has no daylight saving rules, so later arithmetic on
    // the result keeps this offset.
    return QDateTime(day, clock, QTimeZone(date_zone_offset(details.m_timeZone, true)));
}

QColor zq_contrast_colour(const QColor& background)
{
    // Integer division rounds down: 255 gives 100 and 128 gives 50.
    const ZQColour colour(background.red() * 100 / 255, background.green() * 100 / 255,
                          background.blue() * 100 / 255, background.alpha() * 100 / 255);
    const ZQColour contrast = ZQColour::contrast_colour(colour);
    return QColor(static_cast<int>(contrast.red()) * 255 / 100, static_cast<int>(contrast.green()) * 255 / 100,
                  static_cast<int>(contrast.blue()) * 255 / 100, 255);
}

} // namespace ZQTarvel

#pragma once
// Conversions between Qt's date, date-time and colour values and the core's.
#include "LibDate/date/ZQDate.h"

#include <QColor>
#include <QDate>
#include <QDateTime>

namespace ZQTarvel {

// 00:00:00 of that day in the default zone.
ZQDate zq_date_from_qdate(const QDate& date);
// The base's time of day, microseconds and zone on the given day.
ZQDate zq_date_from_qdate_on(const QDate& date, const ZQDate& base);
// Local time keeps the local zone (with that day's daylight saving), a fixed
// offset becomes its zone code (0 beyond a day), UTC and named zones are 0.
ZQDate zq_date_from_qdatetime(const QDateTime& time);
QDate zq_qdate_from_date(const ZQDate& date);
// Seconds precision, with the date's zone as a fixed offset.
QDateTime zq_qdatetime_from_date(const ZQDate& date);
// Opaque white or black, whichever reads on the background.
QColor zq_contrast_colour(const QColor& background);

} // namespace ZQTarvel

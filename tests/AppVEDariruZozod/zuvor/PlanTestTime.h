#pragma once
// Dates, free time and allocation texts for the planning tests: days of
// June 2026 in UTC, slots tagged 1 (the resource's id).
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"

#include <QString>
#include <QStringList>
#include <string>

namespace ZQTarvel {

const int PlanHour = 3600;

inline ZQDate june(int day, int hour = 0, int minute = 0, int second = 0)
{
    return ZQDate(2026, 5, day - 1, hour, minute, second, 0, 0);
}

// The hours [fromHour, toHour) of one day.
inline ZQDateSlot june_hours(int day, int fromHour, int toHour)
{
    return ZQDateSlot(june(day, fromHour), june(day, toHour), false);
}

// Working hours [fromHour, toHour) of each day from first to last.
inline ZQDateSet working_days(int first, int last, int fromHour = 9, int toHour = 17)
{
    ZQDateSet set;
    for (int d = first; d <= last; ++d)
        set.insert(ZQDateSlot(june(d, fromHour), june(d, toHour), false), 1);
    return set;
}

inline QString date_text(const ZQDate& date)
{
    if (date.is_unset())
        return "unset";
    if (date.is_end_of_time())
        return "end";
    if (date.is_start_of_time())
        return "start";
    // "DD HH:MM" (or with ":SS" when the seconds are not zero).
    const std::string t = date.utc_text();
    QString out = QString::fromStdString(t.substr(8, 2) + " " + t.substr(11, 5));
    if (t.substr(17, 2) != "00")
        out += ":" + QString::fromStdString(t.substr(17, 2));
    return out;
}

// "DD HH:MM-HH:MM" per slot, joined by ", ".
inline QString slots_text(const ZQDateSet& set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i) {
        const QString end = date_text(set.entry(i)->end());
        out << date_text(set.entry(i)->start()) + "-" + end.mid(3);
    }
    return out.join(", ");
}

} // namespace ZQTarvel

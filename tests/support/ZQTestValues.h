#pragma once
// Every variable of every object of a database with its value, for twin
// tests that compare two stores value by value.
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace ZQTarvel {

// "id tag=value" for each variable, in the object list's order.
inline QStringList zq_test_values_of(const ZQDatabase& db)
{
    QStringList out;
    for (int i = 1; i < db.object_count(); ++i)
        if (const ZQDBObject* o = db.object_at(i))
            for (int k = 0; k < o->variable_count(false); ++k)
                out << QString("%1 %2=%3")
                           .arg(o->id())
                           .arg(QString::fromStdString(o->variable_tag_at(k)))
                           .arg(QString::fromStdString(o->variable_value_at(k)));
    return out;
}

// The first line where the two differ, for a failure message.
inline QString zq_test_first_difference(const QStringList& a, const QStringList& b)
{
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            return a.at(i) + "  /  " + b.at(i);
    return QString("%1 against %2 values").arg(a.size()).arg(b.size());
}

} // namespace ZQTarvel

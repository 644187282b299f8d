#pragma once
#include "LibDate/date/ZQLocale.h"

#include <QLocale>
#include <QString>

namespace ZQTarvel {

// Pins the desktop locale and a locale object built from it for the length
// of a scope; notation and altitude unit set when given.
class LocaleScope
{
public:
    explicit LocaleScope(const QString& name, int notation = -1, int altUnits = -1) : m_saved(QLocale())
    {
        QLocale::setDefault(QLocale(name));
        ZQLocale::replace_instance(new ZQLocale());
        if (notation >= 0)
            ZQLocale::instance()->set_lat_lon_format(notation);
        if (altUnits >= 0)
            ZQLocale::instance()->set_alt_units(altUnits);
    }
    ~LocaleScope()
    {
        QLocale::setDefault(m_saved);
        ZQLocale::replace_instance(new ZQLocale());
    }

private:
    QLocale m_saved;
};

} // namespace ZQTarvel

#pragma once
// The setters of the prayer model's stored classes: a value that differs is
// stored and stamps the object; the same value changes nothing.
#include "db/ZQDBObject.h"

#include <string>

namespace ZQTarvel {

// "!=" and not "!(==)" on purpose: a stored NaN differs from every value, so
// it is always replaced.
template <class T>
void zq_prayer_set(ZQDBObject& object, T& member, const T& value, const std::string& location)
{
    if (value != member) {
        member = value;
        object.mark_modified(location, true);
    }
}

} // namespace ZQTarvel

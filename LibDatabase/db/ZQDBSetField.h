#pragma once
// The setters of stored objects share one rule: a value that differs is
// stored and marks the object modified; the same value changes nothing.
// "!(a == b)" on purpose: a stored NaN equals nothing, so it is always replaced.
#include "LibDatabase/db/ZQDBObject.h"

#include <string>

namespace ZQTarvel {

template <class T>
bool zq_set_field(ZQDBObject& object, T& member, const T& value, const std::string& location)
{
    if (member == value)
        return false;
    member = value;
    object.mark_modified(location, true);
    return true;
}

// The same, and the object's one-shot suppression of its mark ends either way.
template <class T>
bool zq_set_field_unsuppressed(ZQDBObject& object, T& member, const T& value, const std::string& location)
{
    const bool changed = zq_set_field(object, member, value, location);
    object.set_suppress_mark(false);
    return changed;
}

} // namespace ZQTarvel

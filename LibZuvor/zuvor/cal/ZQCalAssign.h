#pragma once
// The setters of the stored calorie objects share one rule: a changed value
// is assigned and marks the object modified; the one-shot suppression of
// that mark is cleared either way. A double that is not a number never equals.
#include "db/ZQDBObject.h"
#include "log/ZQError.h"

namespace ZQTarvel {

template <class T>
void cal_assign_marked(ZQDBObject& object, T& member, const T& value)
{
    if (!(member == value)) {
        member = value;
        object.mark_modified(ZQ_HERE, true);
    }
    object.set_suppress_mark(false);
}

} // namespace ZQTarvel

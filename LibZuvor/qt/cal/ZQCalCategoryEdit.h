#pragma once
// Edits a target's category rules through the target's own include and
// exclude rules, which mark nothing: they work on a copy, and the setters
// then write back only what changed, marking the target for the host's
// commit.
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include <functional>

namespace ZQTarvel {

inline void zq_cal_edit_categories(ZQDCalTarget& target, const std::function<void(ZQDCalTarget&)>& edit)
{
    ZQDCalTarget edited;
    edited = target;
    edit(edited);
    target.set_exclude(edited.exclude());
    target.set_categories(edited.categories());
}

} // namespace ZQTarvel

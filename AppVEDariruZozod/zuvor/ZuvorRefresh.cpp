// The zuvor's refresh on every update, its full recalculation and the
// re-alignment of repeating entries.
#include "zuvor/Zuvor.h"

#include "zuvor/RecalculateMgr.h"

namespace ZQTarvel {

bool Zuvor::is_recalc_copy() const
{
    return get_recalculate_mgr().is_recalc_copy();
}

} // namespace ZQTarvel

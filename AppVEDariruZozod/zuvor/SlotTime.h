#pragma once

#include "LibCore/ptrarray/ZQFlags.h"

namespace ZQTarvel {

// The time counted in a slot: the entry alone (not its subtree), its
// planned sessions, its predicted ones.
enum class SlotTime { Alone = 1, Planned = 2, Predicted = 4 };
ZQ_FLAGS(SlotTime)

} // namespace ZQTarvel

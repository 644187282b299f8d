#pragma once

#include "LibCore/ptrarray/ZQFlags.h"

namespace ZQTarvel {

// What a stream read holds: a session file, and whether the objects the data
// file already has are skipped.
enum class ZQReadFrom { Session = 1, SkipSaved = 2 };
ZQ_FLAGS(ZQReadFrom)

} // namespace ZQTarvel

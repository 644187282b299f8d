#pragma once

#include "LibCore/ptrarray/ZQFlags.h"

namespace ZQTarvel {

// How a file is loaded: made when it does not exist, the loaded one unloaded first.
enum class ZQLoadFile { CreateIfMissing = 1, UnloadFirst = 2 };
ZQ_FLAGS(ZQLoadFile)

} // namespace ZQTarvel

#pragma once

#include "LibCore/ptrarray/ZQFlags.h"

namespace ZQTarvel {

// How an entry becomes a sequence of copies: at its repeat rule's
// occurrences (the rule then stops repeating), each copy depending on the
// one before, the copies numbered.
enum class ZQSequence { UseRepeats = 1, Depend = 2, Number = 4 };
ZQ_FLAGS(ZQSequence)

} // namespace ZQTarvel

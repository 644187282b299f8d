/*
 * Provides the default cell observer, which keeps no state and does nothing, so a derived handler
 * overrides only what it needs.
 */
#include "LibGui/base/ZQDataHandler.h"

#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQDataHandler::ZQDataHandler() {}

ZQDataHandler::~ZQDataHandler() {}

std::ostream& ZQDataHandler::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDataHandler", stream, indent);
    return stream;
}

void ZQDataHandler::observe_entry(ZQTableEntry& entry) {}

} // namespace ZQTarvel

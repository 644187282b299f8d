/*
 * Supplies the refusing defaults that a derived manager replaces by overriding the two virtual
 * calls.
 */
#include "LibGui/base/ZQActionMgr.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

ZQActionMgr::ZQActionMgr() {}

ZQActionMgr::~ZQActionMgr() {}

std::ostream& ZQActionMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQActionMgr", stream, indent);
    return stream;
}

// Writes the reason on each call, so the caller has a text to go with the refusal.
bool ZQActionMgr::can_execute(const std::string&, int, ZQActionParam*, std::string& reason)
{
    reason = "Nothing derived from ZQActionMgr";
    return false;
}

// Ok here is no sign that an action ran.
int ZQActionMgr::run_by_name(const std::string&, int, const std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&)
{
    return ZQErrC_ok;
}

} // namespace ZQTarvel

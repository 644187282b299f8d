/*
 * Empties the two process lists when the manager goes and prints them on request: dump writes the
 * active processes first, then the m_toDelete ones, then the base class, while serialise touches
 * neither stream and reports success.
 */
#include "LibProcess/process/ZQProcessMgr.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

ZQProcessMgr::~ZQProcessMgr()
{
    m_active.clear();
    m_toDelete.clear();
}

std::ostream& ZQProcessMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQProcessMgr", stream, indent);
    for (int i = 0; i < m_active.count(); ++i)
        d.add("m_active", zq_dump_object(*m_active.get(i)), i);
    for (int i = 0; i < m_toDelete.count(); ++i)
        d.add("m_toDelete", zq_dump_object(*m_toDelete.get(i)), i);
    ZQObject::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQProcessMgr::serialise(std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

} // namespace ZQTarvel

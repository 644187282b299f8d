/*
 * Sets a per-thread flag while an object lives and then restores the earlier value, so nested
 * objects work.
 */
#include "LibCore/log/ZQQuietReports.h"

namespace ZQTarvel {

namespace {
thread_local bool t_quiet = false;
} // namespace

ZQQuietReports::ZQQuietReports() : m_was(t_quiet)
{
    t_quiet = true;
}

ZQQuietReports::~ZQQuietReports()
{
    t_quiet = m_was;
}

bool ZQQuietReports::active()
{
    return t_quiet;
}

} // namespace ZQTarvel

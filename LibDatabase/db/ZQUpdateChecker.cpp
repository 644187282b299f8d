/*
 * Tells whether a watched counter of a database has moved past the last recorded value, or whether
 * the time-out has run out since the last firing. has_changed and check_and_reset both lock, read
 * the clock and let test decide; check_and_reset alone then records the counter and the time.
 * Until set_up has given a database, test answers false.
 */
#include "LibDatabase/db/ZQUpdateChecker.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibComms/thread/ZQMutexLocker.h"


namespace ZQTarvel {

namespace {

std::int64_t now_seconds()
{
    // The program's clock, which tests can replace.
    return date_now().to_time_t();
}

} // namespace

std::ostream& ZQUpdateChecker::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQUpdateChecker", stream, indent);
    o.add_value("m_lastAction", m_lastAction);
    o.add_value("m_actionType", m_actionType);
    o.add_value("m_timeout", m_timeout);
    return stream;
}

int ZQUpdateChecker::set_up(ZQDatabase* database, int actionType, std::int64_t timeoutSeconds)
{
    m_database = database;
    m_actionType = actionType;
    m_timeout = timeoutSeconds;
    m_lastAction = -1;
    return ZQErrC_ok;
}

void ZQUpdateChecker::clear()
{
    m_lastAction = -1;
    m_actionType = WatchChanges;
    m_timeout = 0;
    m_database = nullptr;
    m_lastFired = 0;
}

bool ZQUpdateChecker::test(std::int64_t now, std::int64_t& watched) const
{
    watched = 0;
    if (!m_database)
        return false;
    // Strictly later: fired at 100 with a time-out of 10, the checker stays quiet at 110 and fires
    // at 111. Zero or less switches the time-out off.
    const bool timedOut = m_timeout > 0 && m_lastFired + m_timeout < now;
    switch (m_actionType) {
    case WatchChanges:
        watched = m_database->max_change_counter();
        break;
    case WatchStructure:
        watched = m_database->last_structure_change();
        break;
    // There is no counter here: a firing records 0, which is not below 0, so it stays quiet until
    // the time-out, invalidate or a new set_up.
    case WatchOnce:
        watched = 0;
        return m_lastAction < 0 || timedOut;
    default:
        return false;
    }
    return watched > m_lastAction || timedOut;
}

bool ZQUpdateChecker::has_changed()
{
    ZQMutexLocker lock(&m_mutex);
    std::int64_t watched;
    return test(now_seconds(), watched);
}

bool ZQUpdateChecker::check_and_reset()
{
    ZQMutexLocker lock(&m_mutex);
    const std::int64_t now = now_seconds();
    std::int64_t watched;
    if (!test(now, watched))
        return false;
    m_lastFired = now;
    // A firing by time-out records the counter too, so the changes up to here are not reported
    // again.
    m_lastAction = watched;
    return true;
}

void ZQUpdateChecker::invalidate()
{
    ZQMutexLocker lock(&m_mutex);
    m_lastAction = -2;
}

} // namespace ZQTarvel

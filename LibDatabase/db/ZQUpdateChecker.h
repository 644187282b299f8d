#pragma once
// A poller with which other parts of the program ask whether a database
// changed since they last looked, or whether their time-out passed. A check
// and the recording of its firing are one locked step, so two threads polling
// one checker never both see one change.
#include "LibComms/thread/ZQMutex.h"

#include <cstdint>
#include <ostream>

namespace ZQTarvel {

class ZQDatabase;

class ZQUpdateChecker
{
public:
    // What is watched.
    enum { WatchChanges = 0, WatchStructure = 1, WatchOnce = 2 };

    ZQUpdateChecker() {}
    virtual ~ZQUpdateChecker() {}
    ZQUpdateChecker(const ZQUpdateChecker&) = delete;
    ZQUpdateChecker& operator=(const ZQUpdateChecker&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Not locked: called while no other thread polls the checker. The last
    // firing time is kept.
    int set_up(ZQDatabase* database, int actionType, std::int64_t timeoutSeconds);
    // Back to the state of a new checker; not locked either.
    void clear();

    // The test without recording.
    bool has_changed();
    // The test, recording the firing when it answers true.
    bool check_and_reset();
    // Makes the next test fire.
    void invalidate();

    std::int64_t last_action() const { return m_lastAction; }
    int action_type() const { return m_actionType; }
    std::int64_t timeout() const { return m_timeout; }

private:
    // Under the mutex. The watched value comes back through watched.
    bool test(std::int64_t now, std::int64_t& watched) const;

    // As wide as the change counter it copies.
    std::int64_t m_lastAction = -1;
    int m_actionType = WatchChanges;
    std::int64_t m_timeout = 0;
    ZQDatabase* m_database = nullptr;
    std::int64_t m_lastFired = 0;
    ZQMutex m_mutex;
};

} // namespace ZQTarvel

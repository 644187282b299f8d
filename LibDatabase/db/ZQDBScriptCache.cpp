#include "LibDatabase/db/ZQDBScriptCache.h"

#include "LibDatabase/db/ZQDBScriptLimits.h"
#include "LibCore/log/ZQDump.h"

#include <QScriptEngine>
#include <QThread>

#include <mutex>
#include <vector>

namespace ZQTarvel {

namespace {

// Inline expressions come from data files and touch nothing of the program,
// so each runs on a thread of its own: there the engine can pass through the
// thread's event loop, where only the watchdog's timer waits, and a script
// that never ends is stopped without touching the caller's events.
class ExpressionRun : public QThread
{
public:
    ExpressionRun(const std::string& text, std::int64_t memoryLimit, int timeLimitMs)
        : m_text(QString::fromUtf8(text.data(), int(text.size()))), m_memoryLimit(memoryLimit),
          m_timeLimitMs(timeLimitMs)
    {
    }

    std::string m_result;
    bool m_failed = false;
    std::string m_error;

protected:
    void run() override
    {
        ZQDBScriptLimits limits(m_timeLimitMs, m_memoryLimit);
        QScriptEngine engine;
        limits.attach(engine);
        const QScriptValue value = engine.evaluate(m_text, QString(), 1);
        if (limits.hit() != ZQDBScriptLimits::None) {
            m_failed = true;
            m_error = limits.message();
            return;
        }
        // A value's text is taken within the bounds too: a text joined to
        // itself is long only once it is read.
        const bool thrown = engine.hasUncaughtException();
        std::string text;
        const bool made = limits.text_of(value, text);
        m_failed = thrown || !made;
        (m_failed ? m_error : m_result) = text;
    }

private:
    QString m_text;
    std::int64_t m_memoryLimit;
    int m_timeLimitMs;
};

// A run still inside one long built-in call when its time is up is left to
// end by itself (the bounded built-ins keep such a call short, and the run
// stops at its next check); later expressions start without waiting for it.
// At most MAX_LEFT_RUNS are left at once, so that runs that keep their
// thread cannot pile up; past that an expression gives its own text.
std::mutex s_leftLock;
std::vector<ExpressionRun*> s_left;

// Deletes the left runs that have ended; the lock is held.
void reap_left()
{
    for (auto it = s_left.begin(); it != s_left.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            delete *it;
            it = s_left.erase(it);
        } else
            ++it;
    }
}

std::string time_limit_text(int timeLimitMs)
{
    return "The script was stopped at its time limit of " + std::to_string(timeLimitMs) + " ms.";
}

} // namespace

std::string ZQDBScriptCache::evaluate(const std::string& text, int slot)
{
    if (slot < 0)
        return text;
    while (static_cast<int>(m_cache.size()) <= slot)
        m_cache.emplace_back();
    std::pair<std::string, std::string>& entry = m_cache[static_cast<size_t>(slot)];
    if (entry.first == text)
        return entry.second;
    entry.first = text;
    entry.second = text;

    {
        std::lock_guard<std::mutex> lock(s_leftLock);
        reap_left();
        if (static_cast<int>(s_left.size()) >= ZQDBScriptLimits::MAX_LEFT_RUNS) {
            m_lastError = time_limit_text(m_timeLimitMs);
            return entry.second;
        }
    }
    ExpressionRun* run = new ExpressionRun(text, ZQDBScriptLimits::stored_memory_limit(), m_timeLimitMs);
    run->start();
    // The engine's own checks stop it in time unless it is inside one
    // built-in call; then the caller goes on without it.
    if (!run->wait(static_cast<unsigned long>(m_timeLimitMs + GRACE_MS))) {
        std::lock_guard<std::mutex> lock(s_leftLock);
        s_left.push_back(run);
        m_lastError = time_limit_text(m_timeLimitMs);
        return entry.second;
    }
    m_lastError = run->m_error;
    if (!run->m_failed)
        entry.second = run->m_result;
    delete run;
    return entry.second;
}

int ZQDBScriptLimits::inline_runs_left()
{
    std::lock_guard<std::mutex> lock(s_leftLock);
    reap_left();
    return static_cast<int>(s_left.size());
}

std::ostream& ZQDBScriptCache::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBScriptCache", stream, indent);
    for (size_t i = 0; i < m_cache.size(); ++i)
        d.add("m_cache", m_cache[i].first + " = " + m_cache[i].second, static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel

#include "db/ZQDBScriptCache.h"

#include "log/ZQDump.h"

#include <QScriptEngine>
#include <QThread>
#include <QTimer>

namespace ZQTarvel {

namespace {

// Inline expressions come from data files and touch nothing of the program,
// so each runs on a thread of its own: there the engine can pass through the
// thread's event loop, where only the watchdog's timer waits, and a script
// that never ends is stopped without touching the caller's events.
class ExpressionRun : public QThread
{
public:
    explicit ExpressionRun(const std::string& text) : m_text(QString::fromUtf8(text.data(), int(text.size()))) {}

    std::string m_result;
    bool m_failed = false;

protected:
    void run() override
    {
        QScriptEngine engine;
        engine.setProcessEventsInterval(20);
        bool aborted = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        watchdog.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watchdog, &QTimer::timeout, [&engine, &aborted] {
            if (engine.isEvaluating()) {
                aborted = true;
                engine.abortEvaluation();
            }
        });
        watchdog.start(ZQDBScriptCache::TIME_LIMIT_MS);
        const QScriptValue value = engine.evaluate(m_text, QString(), 1);
        watchdog.stop();
        if (aborted || engine.hasUncaughtException()) {
            m_failed = true;
            return;
        }
        m_result = value.toString().toUtf8().toStdString();
    }

private:
    QString m_text;
};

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

    ExpressionRun run(text);
    run.start();
    run.wait();
    entry.second = run.m_failed ? text : run.m_result;
    entry.first = text;
    return entry.second;
}

std::ostream& ZQDBScriptCache::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBScriptCache", stream, indent);
    for (size_t i = 0; i < m_cache.size(); ++i)
        d.add("m_cache", m_cache[i].first + " = " + m_cache[i].second, static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel

#include "LibDatabase/db/ZQDBScriptLimits.h"

#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBScriptBounds.h"

#include <QAbstractEventDispatcher>
#include <QtGlobal>
#include <QScriptContext>
#include <QScriptEngineAgent>
#include <QScriptValueIterator>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace ZQTarvel {

namespace {

// How often, in the engine's own running time, it passes through the
// thread's events at its loop checks, where the watchdog can stop a loop
// that has no statement of its own (for(;;){}).
const int EventsIntervalMs = 50;
const int WatchdogMs = 25;
// Memory is looked at no more often than this between statements.
const std::chrono::milliseconds MemoryCheckEvery(2);

// The runs being watched on this thread, innermost last: only the innermost
// engine is evaluating script code, so only it is stopped at once.
thread_local std::vector<ZQDBScriptLimits*> t_watched;

const char* const BoundsFile = "zq:bounds";

class StatementWatch : public QScriptEngineAgent
{
public:
    StatementWatch(QScriptEngine* engine, ZQDBScriptLimits* limits) : QScriptEngineAgent(engine), m_limits(limits) {}
    void scriptLoad(qint64 id, const QString&, const QString& fileName, int) override
    {
        if (fileName == QLatin1String(BoundsFile))
            m_bounds = id;
    }
    void positionChange(qint64 scriptId, int line, int) override
    {
        if (scriptId != m_bounds)
            m_limits->set_line(line);
        if (m_limits->check() && scriptId != m_bounds)
            (void)m_limits->check_texts(); // A stop is told by the run's end.
    }

private:
    ZQDBScriptLimits* m_limits;
    qint64 m_bounds = -1;
};

int setting(const char* key, int fallback)
{
    ZQParam* params = ZQParam::instance();
    if (!params)
        return fallback;
    const std::string text = params->get_system(key, "");
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0' || value <= 0 || value > 24 * 3600)
        return fallback;
    return static_cast<int>(value);
}

} // namespace

ZQDBScriptLimits::ZQDBScriptLimits(int timeLimitMs, std::int64_t memoryLimitBytes)
    : m_timeLimitMs(timeLimitMs), m_memoryLimit(memoryLimitBytes),
      m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs)),
      m_baseline(memory_in_use()), m_lastMemoryCheck(std::chrono::steady_clock::now())
{
}

ZQDBScriptLimits::ZQDBScriptLimits(const ZQDBScriptLimits& outer)
    : m_timeLimitMs(outer.m_timeLimitMs), m_memoryLimit(outer.m_memoryLimit), m_deadline(outer.m_deadline),
      m_baseline(outer.m_baseline), m_lastMemoryCheck(std::chrono::steady_clock::now()), m_hit(outer.m_hit)
{
}

ZQDBScriptLimits::~ZQDBScriptLimits()
{
    for (auto it = t_watched.rbegin(); it != t_watched.rend(); ++it) {
        if (*it == this) {
            t_watched.erase(std::next(it).base());
            break;
        }
    }
}

void ZQDBScriptLimits::attach(QScriptEngine& engine)
{
    m_engine = &engine;
    t_watched.push_back(this);
    engine.setAgent(new StatementWatch(&engine, this));
    QScriptValue install = engine.evaluate(QString::fromLatin1(ZQDBScriptBounds::SOURCE), QString::fromLatin1(BoundsFile));
    m_textOf = install.call(QScriptValue(), QScriptValueList() << QScriptValue(MAX_BUILT_TEXT) << QScriptValue(MAX_ELEMENTS));
    if (engine.hasUncaughtException())
        qWarning("The script bounds did not install: %s", qPrintable(engine.uncaughtException().toString()));
    engine.clearExceptions();
    // Timers need the thread's events; a thread without them still has the
    // checks between statements.
    if (QThread::currentThread()->eventDispatcher()) {
        engine.setProcessEventsInterval(EventsIntervalMs);
        m_watchdog.reset(new QTimer());
        m_watchdog->setInterval(WatchdogMs);
        QObject::connect(m_watchdog.get(), &QTimer::timeout, [this] { check(); });
        m_watchdog->start();
    }
}

bool ZQDBScriptLimits::check()
{
    if (m_hit != None) {
        stop(m_hit);
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= m_deadline) {
        stop(Time);
        return false;
    }
    if (now - m_lastMemoryCheck >= MemoryCheckEvery) {
        m_lastMemoryCheck = now;
        const std::int64_t held = memory_in_use();
        if (held > 0 && m_baseline > 0 && held - m_baseline > m_memoryLimit) {
            stop(Memory);
            return false;
        }
    }
    return true;
}


bool ZQDBScriptLimits::check_texts()
{
    if (m_hit != None)
        return false;
    if (!m_engine)
        return true;
    // Looked at every few statements while the texts are short: from a
    // million characters a text must grow more than eightfold a statement to
    // pass 32 bits within the statements between two looks. Once one is
    // longer, every statement.
    if (--m_textLookIn > 0)
        return true;
    m_textLookIn = TextLookEvery;
    QScriptContext* context = m_engine->currentContext();
    if (!context)
        return true;
    // The running code's variables, by names taken once per scope (its
    // declared ones are there from its start; the global scope is looked at
    // again now and then for names given without a declaration). The
    // built-ins are left out: they are never texts.
    const QScriptValue scope = context->activationObject();
    const qint64 id = scope.objectId();
    if (id != m_scopeId || ++m_scopeLooks >= RenameEvery) {
        m_scopeId = id;
        m_scopeLooks = 0;
        m_scopeNames.clear();
        QScriptValueIterator it(scope);
        while (it.hasNext()) {
            it.next();
            if (!(it.flags() & QScriptValue::SkipInEnumeration) || !it.value().isFunction())
                m_scopeNames.push_back(it.scriptName());
        }
    }
    for (const QScriptString& name : m_scopeNames) {
        const QScriptValue value = scope.property(name);
        if (!value.isString())
            continue;
        const double length = value.toObject().property(QStringLiteral("length")).toNumber();
        if (length > MAX_BUILT_TEXT) {
            stop(Text);
            return false;
        }
        if (length > LongText)
            m_textLookIn = 1;
    }
    return true;
}

bool ZQDBScriptLimits::text_of(const QScriptValue& value, std::string& text)
{
    if (!m_engine || !m_textOf.isFunction()) {
        text = value.toString().toUtf8().toStdString();
        return true;
    }
    m_engine->clearExceptions();
    const QScriptValue made = m_textOf.call(QScriptValue(), QScriptValueList() << value);
    if (m_hit != None) {
        text = message();
        return false;
    }
    if (m_engine->hasUncaughtException()) {
        // The reason is a short text of the bounds, or whatever a value's
        // own conversion threw: taken as a value of its own, it cannot be long.
        const QScriptValue thrown = m_engine->uncaughtException();
        m_engine->clearExceptions();
        const QScriptValue reason = m_textOf.call(QScriptValue(), QScriptValueList() << thrown);
        text = m_engine->hasUncaughtException() || m_hit != None ? std::string("The value has no text.")
                                                                 : reason.toString().toUtf8().toStdString();
        m_engine->clearExceptions();
        return false;
    }
    text = made.toString().toUtf8().toStdString();
    return true;
}

void ZQDBScriptLimits::stop(Hit hit)
{
    m_hit = hit;
    if (m_engine && m_engine->isEvaluating() && !t_watched.empty() && t_watched.back() == this)
        m_engine->abortEvaluation(QScriptValue(QString::fromStdString(message())));
}

std::string ZQDBScriptLimits::message() const
{
    if (m_hit == Time)
        return "The script was stopped at its time limit of " + std::to_string(m_timeLimitMs) + " ms.";
    if (m_hit == Memory)
        return "The script was stopped at its memory limit of " + std::to_string(m_memoryLimit / (1024 * 1024)) +
               " MB.";
    if (m_hit == Text)
        return "The script was stopped at its text limit of " + std::to_string(MAX_BUILT_TEXT) + " characters.";
    return std::string();
}

int ZQDBScriptLimits::stored_time_limit_ms()
{
    return setting("ScriptTimeLimit", 30) * 1000;
}

std::int64_t ZQDBScriptLimits::stored_memory_limit()
{
    return std::int64_t(setting("ScriptMemoryLimit", 256)) * 1024 * 1024;
}

std::int64_t ZQDBScriptLimits::memory_in_use()
{
    // The engine has an allocator of its own, so only the resident size
    // tells what the run took.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (read != 2)
        return 0;
    return static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE);
}

} // namespace ZQTarvel

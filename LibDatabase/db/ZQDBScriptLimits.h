#pragma once
// The bounds of a script run: how long it may take and how much more memory
// the program may hold while it runs. They are checked between statements,
// at the engine's loop checks (through the thread's events) and inside the
// long script functions; past either bound the run is stopped with a
// message that names it. Inside one built-in call no check reaches, so the
// built-ins that could build much from little are bounded in size before
// they allocate (ZQDBScriptBounds). Runs that a running script starts share
// its bounds.
#include <QScriptEngine>
#include <QScriptString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QScriptEngineAgent;
class QTimer;

namespace ZQTarvel {

class ZQDBScriptLimits
{
public:
    enum Hit { None = 0, Time = 1, Memory = 2, Text = 3 };

    ZQDBScriptLimits(int timeLimitMs, std::int64_t memoryLimitBytes);
    // A nested run: the outer run's deadline and memory baseline.
    explicit ZQDBScriptLimits(const ZQDBScriptLimits& outer);
    ~ZQDBScriptLimits();
    ZQDBScriptLimits& operator=(const ZQDBScriptLimits&) = delete;

    // Watches the engine's evaluations from now on, and bounds the built-in
    // calls that build long texts from short ones. Once per engine, before
    // it evaluates; the limits outlive the engine.
    void attach(QScriptEngine& engine);
    // True while the run may go on; otherwise the engine, when it is
    // evaluating, is stopped.
    bool check();
    // Between statements: a text that a script made by joining texts (which
    // no built-in bounds) and keeps in a variable of the running code stops
    // the run once it is longer than MAX_BUILT_TEXT, long before its length
    // could pass the engine's 32 bits. False when it stopped the run.
    bool check_texts();
    // The text of a value the run gave (its result or its exception), taken
    // inside the bounds: false, with the reason in text, when the text
    // would be too long or its making passed a bound or threw.
    bool text_of(const QScriptValue& value, std::string& text);
    Hit hit() const { return m_hit; }
    // What stopped the run, empty while nothing did.
    std::string message() const;

    // The line of the statement that ran last, -1 before the first.
    int line() const { return m_line; }
    void set_line(int line) { m_line = line; }

    // The bounds of the stored scripts of a trusted file: the settings
    // "ScriptTimeLimit" (seconds, 30 when unset) and "ScriptMemoryLimit"
    // (megabytes, 256 when unset).
    static int stored_time_limit_ms();
    static std::int64_t stored_memory_limit();
    // The memory the program holds now (resident), 0 when it cannot be told.
    static std::int64_t memory_in_use();
    // How many inline expression runs are still going after their callers
    // went on without them (ZQDBScriptCache), at most MAX_LEFT_RUNS; past
    // that an expression gives its own text.
    static int inline_runs_left();
    static const int MAX_LEFT_RUNS = 4;
    // The longest text and the longest array the bounded built-ins build
    // (or, for an array, walk) in one call.
    static const int MAX_BUILT_TEXT = 4 * 1024 * 1024;
    static const int MAX_ELEMENTS = 1024 * 1024;

private:
    void stop(Hit hit);

    int m_timeLimitMs;
    std::int64_t m_memoryLimit;
    std::chrono::steady_clock::time_point m_deadline;
    std::int64_t m_baseline;
    std::chrono::steady_clock::time_point m_lastMemoryCheck;
    Hit m_hit = None;
    int m_line = -1;
    QScriptEngine* m_engine = nullptr;
    QScriptValue m_textOf;
    // The names of the scope check_texts looked at last.
    static const int RenameEvery = 256;
    static const int TextLookEvery = 4;
    static const int LongText = 1024 * 1024;
    int m_textLookIn = 1;
    qint64 m_scopeId = -1;
    int m_scopeLooks = 0;
    std::vector<QScriptString> m_scopeNames;
    std::unique_ptr<QTimer> m_watchdog;
};

} // namespace ZQTarvel

#pragma once
// The results of a text's inline expressions, one entry per position: an
// expression that has not changed since its last evaluation gets its result
// back without an engine being made.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDBScriptCache
{
public:
    // The time limit is the program's own; tests that look for another
    // limit give a longer one, so that a busy machine does not reach it first.
    explicit ZQDBScriptCache(int timeLimitMs = TIME_LIMIT_MS) : m_timeLimitMs(timeLimitMs) {}
    ZQDBScriptCache(const ZQDBScriptCache& other) = default;
    ZQDBScriptCache& operator=(const ZQDBScriptCache& other) = default;
    virtual ~ZQDBScriptCache() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    bool operator==(const ZQDBScriptCache& other) const { return m_cache == other.m_cache; }
    bool operator!=(const ZQDBScriptCache& other) const { return !(*this == other); }

    // The result of the expression at the slot (counted from 0); an
    // expression that throws, or runs past the time or memory limit, gives
    // its own text, and last_error says why.
    std::string evaluate(const std::string& text, int slot);
    // Why the last expression evaluated gave its own text; empty after one that gave a result.
    const std::string& last_error() const { return m_lastError; }
    void clear() { m_cache.clear(); }
    int count() const { return static_cast<int>(m_cache.size()); }
    const std::pair<std::string, std::string>& entry_at(int slot) const { return m_cache.at(slot); }

    // How long one inline expression may run before it is stopped, and how
    // much longer its caller waits for one inside a long built-in call.
    static const int TIME_LIMIT_MS = 1000;
    static const int GRACE_MS = 250;

private:
    // Expression and result per slot.
    std::vector<std::pair<std::string, std::string>> m_cache;
    std::string m_lastError;
    int m_timeLimitMs;
};

} // namespace ZQTarvel

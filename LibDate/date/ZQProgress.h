#pragma once
// How far a piece of work has got: a total, its completed part and the
// completion in percent. The percentage is the stored quantity; the completed
// part is derived from it.
#include "LibDate/date/ZQDuration.h"

#include <istream>
#include <ostream>

namespace ZQTarvel {

class ZQProgress
{
public:
    // The shared zero progress value.
    static const ZQProgress ZERO;

    constexpr ZQProgress() : m_duration(), m_completed(), m_completion(0.0), m_addCount(0) {}
    ZQProgress(const ZQProgress&) = default;
    ZQProgress& operator=(const ZQProgress&) = default;

    // Not virtual: a plain value, kept small as objects hold many of them.
    std::ostream& dump(std::ostream& stream, int indent) const;

    // The completed part is left out: it follows from the other fields.
    bool operator==(const ZQProgress& o) const
    {
        return m_duration == o.m_duration && m_completion == o.m_completion && m_addCount == o.m_addCount;
    }
    bool operator!=(const ZQProgress& o) const { return !(*this == o); }

    void set_percent(double percent);
    // The new percentage, or 0.0 when the total is not positive.
    double set_duration(const ZQDuration& duration);
    void add(const ZQProgress& other);
    void clear();

    double percent() const { return m_completion; }
    const ZQDuration& duration() const { return m_duration; }
    int add_count() const { return m_addCount; }
    ZQDuration completed() const { return m_completed; }
    ZQDuration remaining() const { return m_duration - m_completed; }

    // The progress key: the duration key, the percentage by "%.12f", "@".
    void write_text(std::ostream& stream) const;
    void read_text(std::istream& stream);

private:
    void derive();

    ZQDuration m_duration;
    ZQDuration m_completed;
    double m_completion;
    int m_addCount;
};

std::ostream& operator<<(std::ostream& stream, const ZQProgress& progress);
std::istream& operator>>(std::istream& stream, ZQProgress& progress);

} // namespace ZQTarvel

#pragma once
// A signed length of time in whole days of 86400 s, seconds and microseconds,
// kept normalised to one sign.
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDuration
{
public:
    static constexpr int SecondsPerDay = 86400;
    static constexpr int MicroPerSecond = 1000000;
    // The shared zero duration; constant-initialised so start-up code may copy it.
    static const ZQDuration ZERO;

    constexpr ZQDuration() : m_days(0), m_seconds(0), m_micro(0) {}
    explicit ZQDuration(int seconds) { set(0, seconds, 0); }
    ZQDuration(int days, int seconds, int micro) { set(days, seconds, micro); }
    ZQDuration(const ZQDuration&) = default;
    ZQDuration& operator=(const ZQDuration&) = default;

    // Not virtual: a plain value, kept small as objects hold many of them.
    std::ostream& dump(std::ostream& stream, int indent) const;

    void set(int days, int seconds, int micro) { set_wide(days, seconds, micro); }
    void set_zero() { m_days = m_seconds = m_micro = 0; }

    int days() const { return m_days; }
    int seconds() const { return m_seconds; }
    int micro() const { return m_micro; }

    ZQDuration operator+(const ZQDuration& o) const;
    ZQDuration operator-(const ZQDuration& o) const;
    ZQDuration& operator+=(const ZQDuration& o);
    ZQDuration& operator-=(const ZQDuration& o);
    ZQDuration operator*(double factor) const;

    bool operator==(const ZQDuration& o) const
    {
        return m_days == o.m_days && m_seconds == o.m_seconds && m_micro == o.m_micro;
    }
    bool operator!=(const ZQDuration& o) const { return !(*this == o); }
    bool operator<(const ZQDuration& o) const { return compare(o) < 0; }
    bool operator<=(const ZQDuration& o) const { return compare(o) <= 0; }
    bool operator>(const ZQDuration& o) const { return compare(o) > 0; }
    bool operator>=(const ZQDuration& o) const { return compare(o) >= 0; }
    bool operator==(int seconds) const { return *this == ZQDuration(seconds); }
    bool operator<(int seconds) const { return *this < ZQDuration(seconds); }
    bool operator>(int seconds) const { return *this > ZQDuration(seconds); }

    double in_days() const;
    double in_seconds() const;
    // Days and seconds as seconds; the microseconds are dropped.
    int total_seconds() const;
    // This length over another's; 0.0 against a zero length.
    double ratio(const ZQDuration& other) const;
    void split(int& days, int& hours, int& minutes, int& seconds, int& micro) const;

    // The stored key: "%08ld%08ld@", or "%08ld%08ld%06d@" with microseconds.
    void write_text(std::ostream& stream) const;
    void read_text(std::istream& stream);
    std::string key() const;
    // Total hours and minutes ("25:00"), with seconds when asked or not 0.
    std::string to_hms_text(bool withSeconds) const;
    // "1 day 01:00", "2 days 00:00".
    std::string to_day_text(bool withSeconds) const;
    // A typed duration ("1:30", "1.5", "90m", "1h 30m", "2d"); a typed day is
    // the locale's working day. Never negative; always true.
    bool parse(const std::string& text);

private:
    // Room for the longest key put_key writes.
    static constexpr int KeySize = 64;
    char* put_key(char* at) const;
    void set_wide(std::int64_t days, std::int64_t seconds, std::int64_t micro);
    int compare(const ZQDuration& o) const;

    std::int32_t m_days;
    std::int32_t m_seconds;
    std::int32_t m_micro;
};

std::ostream& operator<<(std::ostream& stream, const ZQDuration& duration);
std::istream& operator>>(std::istream& stream, ZQDuration& duration);

// A zero duration set from a typed text.
ZQDuration duration_from_text(const std::string& text);

// Date arithmetic: a day of a duration is always 86400 s of UTC.
ZQDate operator+(const ZQDate& date, const ZQDuration& duration);
ZQDate operator-(const ZQDate& date, const ZQDuration& duration);
ZQDate& operator+=(ZQDate& date, const ZQDuration& duration);
ZQDate& operator-=(ZQDate& date, const ZQDuration& duration);
// The duration from b to a.
ZQDuration operator-(const ZQDate& a, const ZQDate& b);

} // namespace ZQTarvel

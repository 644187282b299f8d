/*
 * Keeps a length of time as days, seconds and microseconds, and converts it to and from text.
 * Sums, differences, products and parsed lengths all pass through set_wide, which carries the
 * parts into range and gives them one common sign; compare and the splitting into hours and
 * minutes depend on that. Stored files use a fixed-width key ending in '@', written by put_key and
 * read by read_text. Display uses the hour and day texts, and parse reads typed lengths with the
 * locale's hours per day. The operators at the end apply a duration to a date.
 */
#include "LibDate/date/ZQDuration.h"

#include "LibDate/date/ZQDateExpTokenise.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace ZQTarvel {

const ZQDuration ZQDuration::ZERO{};

namespace {

// Holds a value at the nearest limit, so that an extreme count of days does not wrap round to the
// other sign.
std::int32_t clamp32(std::int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// atof in the "C" form whatever the desktop locale: the leading number, 0 for none.
double c_atof(const std::string& s)
{
    double v = 0.0;
    const char* b = s.data();
    const char* e = b + s.size();
    // The fixed format reads no exponent, so "1e5" gives 1. Text after the number is ignored, and
    // a number too large for a double gives 0.
    if (std::from_chars(b, e, v, std::chars_format::fixed).ec != std::errc())
        return 0.0;
    return v;
}

// Truncation toward zero, kept inside int range for absurd typed values.
std::int64_t trunc64(double v)
{
    // Only NaN differs from itself. Converting NaN or a value outside the 64-bit range to an
    // integer is undefined, so both are dealt with before the cast.
    if (!(v == v))
        return 0;
    if (v > 9.0e15)
        return static_cast<std::int64_t>(9.0e15);
    if (v < -9.0e15)
        return static_cast<std::int64_t>(-9.0e15);
    return static_cast<std::int64_t>(std::trunc(v));
}

} // namespace

void ZQDuration::set_wide(std::int64_t days, std::int64_t seconds, std::int64_t micro)
{
    // Already in range and of one sign (most sums are): nothing to carry.
    const bool inRange = seconds > -SecondsPerDay && seconds < SecondsPerDay && micro > -MicroPerSecond &&
                         micro < MicroPerSecond;
    // Being in range is not enough: 1 day and -5 seconds must still take the long way below.
    if (inRange && ((days >= 0 && seconds >= 0 && micro >= 0) || (days <= 0 && seconds <= 0 && micro <= 0))) {
        m_days = clamp32(days);
        m_seconds = static_cast<std::int32_t>(seconds);
        m_micro = static_cast<std::int32_t>(micro);
        return;
    }
    if (micro >= MicroPerSecond || micro <= -MicroPerSecond) {
        // Division truncates toward zero and the remainder keeps the sign: -1500000 microseconds
        // become -1 second and -500000.
        seconds += micro / MicroPerSecond;
        micro %= MicroPerSecond;
    }
    if (seconds >= SecondsPerDay || seconds <= -SecondsPerDay) {
        days += seconds / SecondsPerDay;
        seconds %= SecondsPerDay;
    }
    // Gives the microseconds the sign of the seconds: 5 s and -200000 become 4 s and 800000. With
    // seconds at 0 it changes nothing, which is why the days are checked against the microseconds
    // separately below.
    auto match_micro = [&]() {
        if (seconds < 0) {
            while (micro > 0) {
                seconds += 1;
                micro -= MicroPerSecond;
            }
        } else if (seconds > 0) {
            while (micro < 0) {
                seconds -= 1;
                micro += MicroPerSecond;
            }
        }
    };
    match_micro();
    // The same for seconds against days: 1 day and -3600 s become 0 days and 82800 s. The seconds
    // are already less than a day, so one turn of the loop is enough.
    if (days < 0) {
        while (seconds > 0) {
            days += 1;
            seconds -= SecondsPerDay;
        }
    } else if (days > 0) {
        while (seconds < 0) {
            days -= 1;
            seconds += SecondsPerDay;
        }
    }
    // Carry the microseconds once more so all three parts share one sign: the
    // lexicographic comparisons rely on it.
    if (seconds == 0 && days != 0 && micro != 0 && ((micro < 0) != (days < 0))) {
        // For 1 day, 0 s and -1 microsecond this gives 0 days, 86400 s and -1, which the next
        // match_micro turns into 86399 s and 999999.
        if (days > 0) {
            days -= 1;
            seconds += SecondsPerDay;
        } else {
            days += 1;
            seconds -= SecondsPerDay;
        }
    }
    // Needed again because the steps above can change the sign of the seconds: 1 day, -3600 s and
    // -500000 reach this point as 82800 s and -500000, and leave it as 82799 s and 500000.
    match_micro();
    m_days = clamp32(days);
    m_seconds = static_cast<std::int32_t>(seconds);
    m_micro = static_cast<std::int32_t>(micro);
}

// Comparing part by part is correct only because each part is in range and shares one sign;
// otherwise 1 day less an hour would rank above 23 hours.
int ZQDuration::compare(const ZQDuration& o) const
{
    if (m_days != o.m_days)
        return m_days < o.m_days ? -1 : 1;
    if (m_seconds != o.m_seconds)
        return m_seconds < o.m_seconds ? -1 : 1;
    if (m_micro != o.m_micro)
        return m_micro < o.m_micro ? -1 : 1;
    return 0;
}

ZQDuration ZQDuration::operator+(const ZQDuration& o) const
{
    ZQDuration r;
    // Widened before adding, since two large day counts can exceed 32 bits; set_wide then holds
    // the result at the limit.
    r.set_wide(std::int64_t(m_days) + o.m_days, std::int64_t(m_seconds) + o.m_seconds,
               std::int64_t(m_micro) + o.m_micro);
    return r;
}

ZQDuration ZQDuration::operator-(const ZQDuration& o) const
{
    ZQDuration r;
    r.set_wide(std::int64_t(m_days) - o.m_days, std::int64_t(m_seconds) - o.m_seconds,
               std::int64_t(m_micro) - o.m_micro);
    return r;
}

ZQDuration& ZQDuration::operator+=(const ZQDuration& o)
{
    return *this = *this + o;
}

ZQDuration& ZQDuration::operator-=(const ZQDuration& o)
{
    return *this = *this - o;
}

// The fraction of a day left by scaling goes into the seconds: 1 day times 0.5 gives 0 days and
// 43200 s. Scaled seconds are brought to a whole number, and their fraction does not pass into the
// microseconds.
ZQDuration ZQDuration::operator*(double factor) const
{
    const double d = m_days * factor;
    const std::int64_t days = trunc64(d);
    const std::int64_t seconds =
        trunc64((d - static_cast<double>(days)) * SecondsPerDay + 0.5) + trunc64(m_seconds * factor + 0.5);
    const std::int64_t micro = trunc64(m_micro * factor + 0.5);
    ZQDuration r;
    r.set_wide(days, seconds, micro);
    return r;
}

double ZQDuration::in_days() const
{
    // The microseconds of a day, 8.64e10, do not fit 32 bits, so the product is formed as a
    // double.
    return static_cast<double>(m_days) + static_cast<double>(m_seconds) / SecondsPerDay +
           static_cast<double>(m_micro) / (double(SecondsPerDay) * MicroPerSecond);
}

// Built on total_seconds, so this value is held at the same 32-bit limit; in_days has no such
// limit.
double ZQDuration::in_seconds() const
{
    return static_cast<double>(total_seconds()) + static_cast<double>(m_micro) / MicroPerSecond;
}

int ZQDuration::total_seconds() const
{
    // Beyond about 24855 days the count no longer fits; it is held at the limit.
    return clamp32(std::int64_t(m_days) * SecondsPerDay + m_seconds);
}

// A zero duration as divisor gives 0 instead of a division by zero.
double ZQDuration::ratio(const ZQDuration& other) const
{
    const double o = other.in_days();
    return o == 0.0 ? 0.0 : in_days() / o;
}

// Hours come from the seconds part and stay below 24, as days are handed out separately. In a
// negative duration each part is negative or 0: -3661 s gives -1 hour, -1 minute and -1 second.
void ZQDuration::split(int& days, int& hours, int& minutes, int& seconds, int& micro) const
{
    days = m_days;
    hours = m_seconds / 3600;
    minutes = (m_seconds % 3600) / 60;
    seconds = m_seconds % 60;
    micro = m_micro;
}

// The key into KeySize bytes, written by hand: files hold many; returns the end.
char* ZQDuration::put_key(char* at) const
{
    // One day and two hours give 0000000100007200@. The microseconds add six characters before the
    // '@' when they are not zero.
    at = text_put_padded(at, m_days, 8);
    at = text_put_padded(at, m_seconds, 8);
    if (m_micro != 0)
        at = text_put_padded(at, m_micro, 6);
    *at++ = '@';
    return at;
}

std::string ZQDuration::key() const
{
    char key[KeySize];
    // No terminator is written; the length comes from the end pointer that put_key returns.
    return std::string(key, put_key(key));
}

void ZQDuration::write_text(std::ostream& stream) const
{
    char key[KeySize];
    stream.write(key, put_key(key) - key);
}

void ZQDuration::read_text(std::istream& stream)
{
    ZQKeyText key(stream);
    // The closing '@' is consumed so that the stream stands on whatever follows the key. Its
    // absence is not treated as an error.
    if (stream.good() && stream.rdbuf()->sgetc() == '@')
        stream.rdbuf()->sbumpc();
    const int days = key.take_field(8);
    const int seconds = key.take_field(8);
    // Sixteen characters are taken by now; six more mean that microseconds were written.
    const int micro = key.left() >= 6 ? key.take_field(6) : 0;
    set(days, seconds, micro);
}

namespace {

// As "%02lld:%02d", then ":%02d" when seconds are shown and ".%06d" when there
// are microseconds; written directly: every list of entries shows several.
std::string hms(long long hours, int minutes, int secs, int micro, bool withSeconds)
{
    char buffer[72];
    char* at = text_put_padded(buffer, hours, 2);
    *at++ = ':';
    at = text_put_padded(at, minutes, 2);
    // Seconds that are not zero are shown even when not asked for, so nothing is silently lost:
    // one hour and 5 s give 01:00:05.
    if (withSeconds || secs != 0 || micro != 0) {
        *at++ = ':';
        at = text_put_padded(at, secs, 2);
        if (micro != 0) {
            *at++ = '.';
            at = text_put_padded(at, micro, 6);
        }
    }
    return std::string(buffer, at);
}

} // namespace

// Days are folded into the hours, so 2 days and 3:30 give 51:30, where to_day_text gives "2 days
// 03:30".
std::string ZQDuration::to_hms_text(bool withSeconds) const
{
    const std::int64_t hours = std::int64_t(m_days) * 24 + m_seconds / 3600;
    return hms(hours, (m_seconds % 3600) / 60, m_seconds % 3600 % 60, int(m_micro), withSeconds);
}

std::string ZQDuration::to_day_text(bool withSeconds) const
{
    std::string out;
    if (m_days == 1)
        out = "1 day ";
    else if (m_days >= 2)
        out = text_format("%d days ", int(m_days));
    return out + hms(m_seconds / 3600, (m_seconds % 3600) / 60, m_seconds % 3600 % 60, int(m_micro), withSeconds);
}

// Reads numbers with or without a unit. A number followed by a token starting with a capital
// letter takes its unit from that letter; a bare number fills the next free place in the order
// hours, minutes, seconds, microseconds, days.
bool ZQDuration::parse(const std::string& text)
{
    ZQPtrArray<std::string> tokens;
    date_exp_tokenise(text, tokens);

    bool hasH = false, hasM = false, hasS = false, hasU = false, hasD = false;
    std::int64_t H = 0, M = 0, S = 0, U = 0, D = 0;
    const double hoursPerDay = ZQLocale::instance()->hours_per_day();

    auto hours_step = [&](double v) {
        H = trunc64(v);
        hasH = true;
        // The fraction moves to the next smaller unit: 1.25 hours are 1 hour and 15 minutes. A
        // whole number leaves the minutes free, so that a following bare number can still fill
        // them.
        const std::int64_t m = trunc64((v - std::trunc(v)) * 60 + 0.5);
        if (m > 0) {
            M = m;
            hasM = true;
        }
    };
    auto minutes_step = [&](double v) {
        M = trunc64(v);
        hasM = true;
        const std::int64_t s = trunc64((v - std::trunc(v)) * 60 + 0.5);
        if (s > 0) {
            S = s;
            hasS = true;
        }
    };
    auto days_step = [&](double v) {
        // A day counts as the locale's hours per day. With 8 hours, 1.5 days are D = 1 and 14400
        // s, 12 hours in all.
        const std::int64_t k = trunc64(hoursPerDay * 3600);
        D = trunc64(v);
        hasD = true;
        const std::int64_t s = trunc64((v - static_cast<double>(D)) * static_cast<double>(k) + 0.5);
        if (s > 0) {
            S = s;
            hasS = true;
        }
    };

    for (int i = 0; i < tokens.count(); ++i) {
        const std::string& token = *tokens.get(i);
        const unsigned char first = token.empty() ? 0 : static_cast<unsigned char>(token[0]);
        // Tokens that do not start with a digit or a point are passed over, which also skips the
        // unit words already looked at through next.
        if (!((first >= '0' && first <= '9') || first == '.'))
            continue;
        const double v = c_atof(token);
        const std::string* next = i + 1 < tokens.count() ? tokens.get(i + 1) : nullptr;
        const unsigned char unit = (next && !next->empty()) ? static_cast<unsigned char>((*next)[0]) : 0;
        if (unit >= 'A' && unit <= 'Z') {
            switch (unit) {
            case 'D': days_step(v); break;
            case 'H': hours_step(v); break;
            case 'M': minutes_step(v); break;
            case 'S': S = trunc64(v); hasS = true; break;
            case 'U': U = trunc64(v); hasU = true; break;
            default: break;
            }
            continue;
        }
        // In "1.5 20" the first number fills hours and minutes (1 and 30), so 20 becomes the
        // seconds.
        if (!hasH)
            hours_step(v);
        else if (!hasM)
            minutes_step(v);
        else if (!hasS) {
            S = trunc64(v);
            hasS = true;
            U = trunc64((v - std::floor(v)) * 1000000);
            hasU = true;
        } else if (!hasU) {
            U = trunc64(v);
            hasU = true;
        } else if (!hasD)
            days_step(v);
    }

    // A text without a usable number gives a zero duration and still answers true.
    if (!hasH && !hasM && !hasS && !hasD) {
        set_zero();
        return true;
    }
    std::int64_t seconds = trunc64(hoursPerDay * 3600.0 * static_cast<double>(D)) + H * 3600 + M * 60 + S;
    // A typed length is held within the signed 32-bit seconds that a duration converts to.
    if (seconds > INT32_MAX)
        seconds = INT32_MAX;
    // The carry uses days of 24 hours, whatever the locale's day: 3 days of 8 hours are stored as
    // one day.
    set_wide(0, seconds, U);
    return true;
}

std::ostream& ZQDuration::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDuration", stream, indent);
    d.add_value("m_days", m_days);
    d.add_value("m_seconds", m_seconds);
    d.add_value("m_micro", m_micro);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const ZQDuration& duration)
{
    duration.write_text(stream);
    return stream;
}

// Like the reader for dates, it does not skip blanks before the key.
std::istream& operator>>(std::istream& stream, ZQDuration& duration)
{
    duration.read_text(stream);
    return stream;
}

ZQDuration duration_from_text(const std::string& text)
{
    ZQDuration d;
    // The answer needs no check, as both ways out of parse return true.
    d.parse(text);
    return d;
}

ZQDate operator+(const ZQDate& date, const ZQDuration& duration)
{
    ZQDate out = date;
    out.add(duration.days(), duration.seconds(), duration.micro());
    return out;
}

ZQDate operator-(const ZQDate& date, const ZQDuration& duration)
{
    ZQDate out = date;
    // Widened before the sign is changed: the lowest 32-bit value, which clamp32 can produce for
    // the days, has no positive counterpart in 32 bits.
    out.add(-std::int64_t(duration.days()), -std::int64_t(duration.seconds()), -std::int64_t(duration.micro()));
    return out;
}

ZQDate& operator+=(ZQDate& date, const ZQDuration& duration)
{
    return date = date + duration;
}

ZQDate& operator-=(ZQDate& date, const ZQDuration& duration)
{
    return date = date - duration;
}

ZQDuration operator-(const ZQDate& a, const ZQDate& b)
{
    std::int64_t days = 0, seconds = 0, micro = 0;
    a.difference(b, days, seconds, micro);
    ZQDuration out;
    out = ZQDuration(static_cast<int>(days), static_cast<int>(seconds), static_cast<int>(micro));
    return out;
}

} // namespace ZQTarvel

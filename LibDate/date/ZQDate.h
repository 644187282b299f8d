#pragma once
// The date-time value: an instant in UTC with the zone code it is shown in.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQId;

// Symbolic zone codes; every stored date holds a real code (-86400 to 86400)
// because every store resolves these first.
constexpr int ZONE_LOCAL = 90000;
constexpr int ZONE_KEEP = 90001;
constexpr int ZONE_DEFAULT = 90002;

class ZQRepeatConfig;

class ZQDate
{
public:
    enum Kind { Unset = 0, StartOfTime = 1, EndOfTime = 2 };

    // Shared special values (zone 0); constant-initialised, so other units may
    // copy them during their own start-up.
    static const ZQDate UNSET;
    static const ZQDate END_OF_TIME;

    constexpr ZQDate() : m_year(UnsetYear), m_day(0), m_seconds(0), m_micro(0), m_timeZone(0) {}
    constexpr explicit ZQDate(Kind kind)
        : m_year(kind == StartOfTime ? 0 : kind == EndOfTime ? EndYear : UnsetYear),
          m_day(0), m_seconds(0), m_micro(0), m_timeZone(0)
    {
    }
    // The wall-clock reading in the given zone (month, day 0-based; any field
    // may be out of range and is carried).
    ZQDate(int year, int month, int mday, int hour, int minute, int second, int micro, int zone);
    // Year, day of year and seconds from the id's three numbers, in the default zone.
    explicit ZQDate(const ZQId& id);
    // Starts unset, then parses the typed text.
    explicit ZQDate(const std::string& text, const ZQRepeatConfig* config = nullptr,
                    const ZQDate* base = nullptr);
    ZQDate(const ZQDate&) = default;
    ZQDate& operator=(const ZQDate&) = default;

    // Not virtual: a plain value, kept small as objects hold many of them.
    std::ostream& dump(std::ostream& stream, int indent) const;

    // Like the fields constructor; ZONE_KEEP keeps the current zone.
    void set(int year, int month, int mday, int hour, int minute, int second, int micro, int zone);
    void set_unset() { *this = ZQDate(Unset); }
    void set_end_of_time() { *this = ZQDate(EndOfTime); }
    void set_start_of_time() { *this = ZQDate(StartOfTime); }
    void set_micro(int micro) { m_micro = micro; }
    // Shows the same instant in another zone.
    void set_zone(int zone);
    // Seconds since 1970-01-01 00:00:00 UTC, 64-bit: no year window.
    void set_from_time_t(std::int64_t seconds, int zone);

    bool is_unset() const { return m_year == UnsetYear && is_zero_rest(); }
    bool is_end_of_time() const { return m_year == EndYear && is_zero_rest(); }
    bool is_start_of_time() const { return m_year == 0 && is_zero_rest(); }
    bool is_valid() const { return !is_unset() && !is_end_of_time(); }
    // Unset or end of time: sorts after every date.
    bool is_special() const { return !is_valid(); }
    // True when the date is shown in the machine's local zone with the
    // daylight-saving flag that local rules give for its day.
    bool is_local_zone() const;

    int zone_code() const { return m_timeZone; }
    // Year, day of year and seconds as an id's three numbers.
    ZQId to_id() const;
    int year() const { return m_year; }
    int day_of_year() const { return m_day; }
    int seconds() const { return m_seconds; }
    int micro() const { return m_micro; }

    // Seconds since 1970-01-01 00:00:00 UTC (micro dropped), 64-bit.
    std::int64_t to_time_t() const;
    // Whole days from 1970-01-01 to the date's UTC day.
    std::int64_t days_since_epoch() const;

    bool operator==(const ZQDate& o) const
    {
        return m_year == o.m_year && m_day == o.m_day && m_seconds == o.m_seconds &&
               m_micro == o.m_micro && m_timeZone == o.m_timeZone;
    }
    bool operator!=(const ZQDate& o) const { return !(*this == o); }
    bool operator<(const ZQDate& o) const;
    bool operator<=(const ZQDate& o) const;
    bool operator>(const ZQDate& o) const;
    bool operator>=(const ZQDate& o) const;

    // Moves the instant by whole days, seconds and microseconds (any sign),
    // then normalises; the basis of the duration arithmetic.
    void add(std::int64_t days, std::int64_t seconds, std::int64_t micro);
    // The parts of this date minus other (not brought to one sign).
    void difference(const ZQDate& other, std::int64_t& days, std::int64_t& seconds,
                    std::int64_t& micro) const;

    void take_later(const ZQDate& other);
    // Brings the date part into range, carrying micro into seconds, seconds
    // into days and days into years.
    void normalise();

    // Text forms: the pattern form, typed dates and the stored key.
    std::string format(const std::string& pattern) const;
    bool parse(const std::string& text, const ZQRepeatConfig* config = nullptr, const ZQDate* base = nullptr);
    void write_text(std::ostream& stream) const;
    void read_text(std::istream& stream);

    // A plain UTC form "YYYY-MM-DD HH:MM:SS" for diagnostics; empty for a
    // special value.
    std::string utc_text() const;

private:
    static constexpr int UnsetYear = 9998;
    static constexpr int EndYear = 9999;
    bool is_zero_rest() const { return m_day == 0 && m_seconds == 0 && m_micro == 0; }
    // Stores the parts brought into range (the normalising rule in closed form).
    void set_parts(int year, std::int64_t day, std::int64_t seconds, std::int64_t micro);
    // Compares the four date-part fields only.
    int compare_fields(const ZQDate& o) const;

    std::int32_t m_year;
    std::int32_t m_day;
    std::int32_t m_seconds;
    std::int32_t m_micro;
    std::int32_t m_timeZone;
};

// The stored key out and in.
std::ostream& operator<<(std::ostream& stream, const ZQDate& date);
std::istream& operator>>(std::istream& stream, ZQDate& date);

} // namespace ZQTarvel

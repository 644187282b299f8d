#pragma once
// A stretch of time from a start date to an end date (both instants included).
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDateSlot
{
public:
    // The shared slot whose both ends are end of time; constant-initialised so
    // start-up code may copy it.
    static const ZQDateSlot END_OF_TIME;

    constexpr ZQDateSlot() : m_start(), m_end() {}
    ZQDateSlot(const ZQDate& start, const ZQDate& end, bool order);
    explicit ZQDateSlot(const ZQDate& date) : m_start(date), m_end(date) {}
    constexpr explicit ZQDateSlot(ZQDate::Kind kind) : m_start(kind), m_end(kind) {}
    ZQDateSlot(const ZQDateSlot&) = default;
    ZQDateSlot& operator=(const ZQDateSlot&) = default;

    // Not virtual: a plain value, kept small as objects hold many of them.
    std::ostream& dump(std::ostream& stream, int indent) const;

    // The day, week (from the locale's first day), month or year of the date,
    // in the date's own zone; END_OF_TIME for a date that is not valid.
    static ZQDateSlot for_day(const ZQDate& date);
    static ZQDateSlot for_week(const ZQDate& date);
    static ZQDateSlot for_month(const ZQDate& date);
    static ZQDateSlot for_year(const ZQDate& date);

    const ZQDate& start() const { return m_start; }
    const ZQDate& end() const { return m_end; }
    void set_start(const ZQDate& date) { m_start = date; }
    void set_end(const ZQDate& date) { m_end = date; }
    void set(const ZQDate& start, const ZQDate& end, bool order);
    void set_from(const ZQDate& start, const ZQDuration& length, bool order);
    void set_unset() { *this = ZQDateSlot(ZQDate::Unset); }
    void set_start_of_time() { *this = ZQDateSlot(ZQDate::StartOfTime); }
    void set_end_of_time() { *this = ZQDateSlot(ZQDate::EndOfTime); }
    void set_zone(int zone);
    void to_wall_clock();

    bool operator==(const ZQDateSlot& o) const { return m_start == o.m_start && m_end == o.m_end; }
    bool operator!=(const ZQDateSlot& o) const { return !(*this == o); }
    bool operator<(const ZQDateSlot& o) const;
    bool operator>(const ZQDateSlot& o) const;
    bool is_valid() const { return m_start.is_valid() && m_end.is_valid(); }
    // Touching slots do not overlap.
    bool overlaps(const ZQDateSlot& other) const;
    // An end that is not valid is open.
    bool contains(const ZQDate& date) const;
    // Fills an invalid end from the valid one; false when neither is valid.
    bool complete();

    bool intersect(const ZQDateSlot& other, ZQDateSlot& out) const;
    // Joins an overlapping or touching slot into this one; the other slot
    // collapses onto this slot's new end.
    bool join(ZQDateSlot& other, bool keepLengths);
    // Cuts this slot by another: overlap gets the common part, after the part
    // of this slot beyond the other, and this slot keeps what lies before.
    bool split_by(const ZQDateSlot& other, ZQDateSlot& overlap, ZQDateSlot& after);

    // The slot key: the start's date key, then "&" for equal ends or "=" and the end's key.
    void write_text(std::ostream& stream) const;
    void read_text(std::istream& stream);
    std::string key() const;
    // "%Y%m%d" of the start, then of the end when it differs.
    std::string to_compact_text() const;
    bool parse_compact(const std::string& text);
    std::string format(const std::string& pattern) const;

private:
    void put_in_order();

    ZQDate m_start;
    ZQDate m_end;
};

std::ostream& operator<<(std::ostream& stream, const ZQDateSlot& slot);
std::istream& operator>>(std::istream& stream, ZQDateSlot& slot);

} // namespace ZQTarvel

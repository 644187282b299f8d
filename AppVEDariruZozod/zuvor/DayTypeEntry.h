#pragma once
// One time slot of a day type: a span of the day (seconds after midnight,
// 86400 being the end of the day) of one time type.
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQObject.h"

#include <string>

namespace ZQTarvel {

class DayTypeEntry : public ZQObject
{
public:
    DayTypeEntry();
    DayTypeEntry(int start, int end, int timeType, const std::string& comment);
    DayTypeEntry(const DayTypeEntry& other);
    DayTypeEntry& operator=(const DayTypeEntry& other);
    ~DayTypeEntry() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    int start() const { return m_start; }
    int end() const { return m_end; }
    int time_type() const { return m_timeType; }
    const std::string& comment() const { return m_comment; }
    void set_start(int seconds) { m_start = seconds; }
    void set_end(int seconds) { m_end = seconds; }
    void set_time_type(int id) { m_timeType = id; }
    void set_comment(const std::string& comment) { m_comment = comment; }

    // Zero for a slot whose end is not after its start.
    ZQDuration duration() const;

    // Total hours and minutes ("09:00", "24:00"), seconds when not zero ("01:01:01").
    static std::string time_text(int seconds);
    // The time of day a typed text names, in seconds after midnight; 0 for a
    // time outside today, -1 for a text that names no date at all.
    static int parse_time(const std::string& text);

private:
    int m_start = 0;
    int m_end = 0;
    int m_timeType = -1;
    std::string m_comment;
};

// Sort comparator: a slot goes after another when it starts later.
[[nodiscard]] int day_type_entry_start_order(DayTypeEntry* a, DayTypeEntry* b);

} // namespace ZQTarvel

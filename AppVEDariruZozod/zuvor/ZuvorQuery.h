#pragma once
// The planner's stored query. Beside the engine's own values a field may
// name a project function (dates and durations of an entry, alone or for one
// resource) or a resource function (working, free, planned and leave time
// over the field's date range). Its WorkHours and TimeUnits settings decide
// how those durations are written.
#include "LibDatabase/db/ZQQuery.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDuration;
class Zuvor;

class ZuvorQuery : public ZQQuery
{
public:
    // The units of m_timeUnits, in the order of their TimeUnits texts.
    enum TimeUnit { Days = 0, Hours = 1, Minutes = 2, Seconds = 3, HMS = 4, HM = 5 };
    // Widths and precisions above this make a number pattern unusable.
    static constexpr int MaxPatternDigits = 64;

    ZuvorQuery();
    ZuvorQuery(const ZuvorQuery& other);
    ZuvorQuery& operator=(const ZuvorQuery& other);
    ~ZuvorQuery() override;

    static int create_object(ZQObject** out, const ZQObject* source);
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    // The text of one field (or condition) for the bound objects; the engine's
    // values come first, then the planner's functions.
    [[nodiscard]] int lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects,
                                   const ZQQueryCond& cond, std::string& value) override;
    // The engine's range and format, then WorkHours (8 when absent) and
    // TimeUnits (kept from the field before when absent or unknown).
    [[nodiscard]] int set_parameters(const ZQQueryCond& cond) override;

    double work_hours() const { return m_workHours; }
    int time_units() const { return m_timeUnits; }
    // Empty for a length of zero or less.
    std::string format_duration(const ZQDuration& duration) const;
    // The pattern when it writes one double safely: a single floating-point
    // conversion with flags, width and precision of at most MaxPatternDigits,
    // no "*" and no length modifier; "%%" and plain text around it. An empty
    // or any other pattern gives "%.1f".
    static std::string number_pattern(const std::string& pattern);

private:
    [[nodiscard]] int project_value(const Zuvor& zuvor, const std::vector<ZQDBObject*>& objects,
                                    const ZQQueryCond& cond, std::string& value) const;
    [[nodiscard]] int resource_value(const Zuvor& zuvor, const std::vector<ZQDBObject*>& objects,
                                     const ZQQueryCond& cond, std::string& value) const;

    double m_workHours = 8.0;
    std::int32_t m_timeUnits = Days;
};

} // namespace ZQTarvel

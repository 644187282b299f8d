#pragma once
// The user's conventions for dates, times, numbers and money: from the
// system's locale, overridden by the user settings.
#include "LibDate/date/ZQDateStyle.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQIdString;

// "#SPACE" stands for a separator that is a single blank in the settings.
std::string locale_decode_space(const std::string& text);
std::string locale_encode_space(const std::string& text);

class ZQLocale : public ZQSingleton<ZQLocale>
{
public:
    ZQLocale();
    ~ZQLocale() override;

    // The single instance; the first call builds it from the system and loads the user settings.
    static ZQLocale* instance();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set_system_defaults();
    int load();
    int save();

    // The table of date styles, built once.
    static const std::vector<ZQDateStyle>& build_date_styles();
    // Qt's date codes to the program's ("dd/MM/yyyy" to "%d/%m/%Y").
    static std::string convert_qt_date_format(const std::string& qtFormat);
    // The style chosen for a converted system format.
    static int date_style_for_format(const std::string& format);
    static bool is_24_hour_qt_time_format(const std::string& qtFormat);

    // Dates and times.
    void set_date_style(int index);
    int date_style_index() const;
    int date_style() const { return m_dateStyle; }
    void set_24_hour_clock(bool on);
    bool is_24_hour_clock() const { return m_24hourClock; }
    void set_date_time_format(const std::string& format);
    const std::string& date_time_format() const { return m_dateFormat; }
    std::string date_format(bool shortForm) const { return shortForm ? m_shortDayFormat : m_dayFormat; }
    std::string time_format(bool shortForm) const { return shortForm ? m_shortTimeFormat : m_timeFormat; }
    int first_day() const { return m_firstDay; }
    void set_first_day(int day) { m_firstDay = day; }
    int default_zone() const { return m_timeZone; }
    void set_default_zone(int code);
    int local_zone() const { return m_localTimeZone; }
    // "Local Time", then every half hour from +12:00 to -12:00 without and with daylight saving.
    ZQIdString zone_choices() const;
    // The planner's settings set this on the main thread while the
    // recalculation worker reads it (and sets it from its copy's settings).
    double hours_per_day() const
    {
        double hours;
        __atomic_load(&m_hoursPerDay, &hours, __ATOMIC_RELAXED);
        return hours;
    }
    void set_hours_per_day(double hours) { __atomic_store(&m_hoursPerDay, &hours, __ATOMIC_RELAXED); }

    // Other settings.
    const std::string& currency() const { return m_currency; }
    void set_currency(const std::string& symbol) { m_currency = symbol; }
    const std::string& group_sep() const { return m_groupSep; }
    void set_group_sep(const std::string& sep) { m_groupSep = sep; }
    const std::string& decimal() const { return m_decimal; }
    void set_decimal(const std::string& sep) { m_decimal = sep; }
    bool uses_default_names() const { return m_defaultLocale; }
    void set_default_locale(bool on) { m_defaultLocale = on; }
    int lat_lon_format() const { return m_latLonFormat; }
    void set_lat_lon_format(int format) { m_latLonFormat = format; }
    int altitude_units() const { return m_altUnits; }
    void set_alt_units(int units) { m_altUnits = units; }

    // Names of days and months.
    void fill_names();
    std::string weekday_name(int index, bool shortForm) const;
    std::string month_name(int index, bool shortForm) const;
    int find_weekday(const std::string& text) const;
    int find_month(const std::string& text) const;
    std::string to_default_names(const std::string& text) const;
    static std::string ordinal(int n, bool allowLast);

    // Numbers and money in the locale's separators; never the C runtime's locale.
    std::string clean_number(const std::string& text) const;
    double parse_double(const std::string& text) const;
    int parse_int(const std::string& text) const;
    long parse_long(const std::string& text) const;
    std::string format_integer(long n, const std::string& pattern) const;
    std::string format_number(double x, const std::string& pattern) const;
    std::string format_money(double amount, const std::string& pattern, const std::string& currency) const;

private:
    void group_digits(std::string& text, int start) const;

    int m_dateStyle = 0;
    int m_firstDay = 0;
    bool m_24hourClock = true;
    std::string m_dateFormat;
    std::string m_dayFormat;
    std::string m_shortDayFormat;
    std::string m_timeFormat;
    std::string m_shortTimeFormat;
    int m_timeZone = 90000;
    int m_localTimeZone = 0;
    double m_hoursPerDay = 24.0;
    bool m_defaultLocale = true;
    std::vector<std::string> m_weekdayShort;
    std::vector<std::string> m_weekdayLong;
    std::vector<std::string> m_weekdayDShort;
    std::vector<std::string> m_weekdayDLong;
    std::vector<std::string> m_monthShort;
    std::vector<std::string> m_monthLong;
    std::vector<std::string> m_monthDShort;
    std::vector<std::string> m_monthDLong;
    std::string m_currency;
    std::string m_groupSep;
    std::string m_decimal;
    int m_latLonFormat = 4;
    int m_altUnits = 300;
};

} // namespace ZQTarvel

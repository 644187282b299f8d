/*
 * Gathers the user's conventions for dates, times, numbers and money in one shared object, and
 * formats and reads text by them. The constructor fills every setting from QLocale and the C time
 * zone; instance() then publishes the object and load() lays the stored user settings over those
 * defaults, skipping empty ones. The date style and clock setters each rebuild the combined date
 * and time format. Numbers are first printed or parsed in the C locale's form, and the user's
 * separators are swapped in or out as a separate step, so the process's LC_NUMERIC has no
 * influence.
 */
#include "LibDate/date/ZQLocale.h"

#include "LibDate/date/ZQDate.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"

#include <QLocale>

#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <locale.h>

namespace ZQTarvel {

namespace {

// The result is UTF-8, so one character, such as a no-break space used as group separator, can
// take several bytes. That is why separators are held as strings and not as single chars.
std::string qs_to_std(const QString& s)
{
    return s.toStdString();
}

// The C locale for numbers, whatever the process's LC_NUMERIC says.
locale_t c_numeric_locale()
{
    // Built on first use and kept for the life of the process; callers must not free it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// A pattern is taken only when it holds exactly one conversion of the wanted
// kind and nothing that reads further arguments.
bool pattern_ok(const std::string& pattern, bool integer)
{
    // snprintf stops at a NUL, so text after one would be checked here but not printed. Keeping
    // NUL out also matters below, because strchr finds the terminating NUL of its list as a match.
    if (pattern.find('\0') != std::string::npos)
        return false;
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        ++i;
        // "%%" prints a percent sign and takes no argument, so it does not count as a conversion.
        if (i < pattern.size() && pattern[i] == '%')
            continue;
        while (i < pattern.size() && std::strchr("-+ #0'", pattern[i]))
            ++i;
        // '*' is not skipped here, so it ends up as the conversion letter and is refused; it would
        // make printf read a further argument.
        while (i < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[i])) || pattern[i] == '.'))
            ++i;
        std::string length;
        while (i < pattern.size() && std::strchr("hlLqjzt", pattern[i]))
            length += pattern[i++];
        if (i >= pattern.size())
            return false;
        char conv = pattern[i];
        // The value passed is a long, so exactly "l" is required: "%ld" passes, while "%d" and
        // "%lld" are refused.
        if (integer) {
            if (!std::strchr("diuxXo", conv) || length != "l")
                return false;
        } else {
            // "%lf" means the same as "%f" to printf, but "%Lf" would read a long double and is
            // refused.
            if (!std::strchr("fFeEgGaA", conv) || !(length.empty() || length == "l"))
                return false;
        }
        ++conversions;
    }
    // A pattern of plain text alone is refused too, since the value would not show.
    return conversions == 1;
}

// The pattern must have passed pattern_ok for the type of value: an integer pattern goes with a
// long, the others with a double.
template <class V>
std::string c_format(const std::string& pattern, V value)
{
    char buffer[128];
    // uselocale switches the calling thread only, and the former locale is put back straight after
    // printing, before any return.
    locale_t old = uselocale(c_numeric_locale());
    int n = std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    uselocale(old);
    if (n < 0)
        return std::string();
    // snprintf returns the length the full text would have had, which can exceed the buffer; the
    // smaller value cuts the result to 127 characters.
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// "%.<digit>f" and a tail of plain text ("%%" for '%'), the form of most
// figures, written without printf: the same characters (the same rounding)
// cut at the same length as c_format; false for any other pattern.
bool fixed_format(const std::string& pattern, double value, std::string& out)
{
    // Exactly one precision digit is accepted: "%.2f km" with 3.14159 gives "3.14 km", while
    // "%.10f" has '0' where the 'f' should be and goes to printf. Infinity and NaN are left to
    // printf as well.
    if (pattern.size() < 4 || pattern[0] != '%' || pattern[1] != '.' ||
        !std::isdigit(static_cast<unsigned char>(pattern[2])) || pattern[3] != 'f' || !std::isfinite(value))
        return false;
    char buffer[400]; // the longest finite double with nine decimals
    const std::to_chars_result done =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, pattern[2] - '0');
    if (done.ec != std::errc())
        return false;
    std::string text(buffer, done.ptr);
    for (size_t i = 4; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            text += pattern[i];
        } else if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            text += '%';
            ++i;
        } else {
            // A second conversion or a lone '%' is for pattern_ok to judge. The caller's string is
            // still untouched, as it is set only on success.
            return false;
        }
    }
    // Matches the 128-byte buffer of c_format less its closing NUL.
    if (text.size() > 127)
        text.resize(127);
    out.swap(text);
    return true;
}

// Index 0 is Sunday here and in the member lists; index 0 is January for months.
const char* const kWeekdayShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kWeekdayLong[7] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

} // namespace

std::string locale_decode_space(const std::string& text)
{
    return text == "#SPACE" ? std::string(" ") : text;
}

std::string locale_encode_space(const std::string& text)
{
    return text == " " ? std::string("#SPACE") : text;
}

ZQLocale::ZQLocale()
{
    set_system_defaults();
}

ZQLocale::~ZQLocale() {}

// The object is published before load() runs, so a call of instance() made during loading finds
// it. The constructor runs earlier, while has_instance() is still false, so nothing it calls may
// use instance(): that would start building another object.
ZQLocale* ZQLocale::instance()
{
    if (!has_instance()) {
        ZQLocale* created = new ZQLocale();
        set_instance(created, true);
        created->load();
    }
    return ZQSingleton<ZQLocale>::instance();
}

const std::vector<ZQDateStyle>& ZQLocale::build_date_styles()
{
    // Row numbers matter: date_style_for_format returns them as literals and row 0 is the fallback
    // for an unknown index or format. Adding rows at the end keeps those numbers valid. The last
    // column is the order: 0 month first, 1 day first, 2 year first.
    static const std::vector<ZQDateStyle> styles = {
        {"dd/mm/yy", "%d/%m/%y", "%d/%m", 1},       {"dd/mmm/yyyy", "%d/%b/%Y", "%d/%b", 1},
        {"dd-mm-yy", "%d-%m-%y", "%d-%m", 1},       {"dd-mmm-yyyy", "%d-%b-%Y", "%d-%b", 1},
        {"mm/dd/yy", "%m/%d/%y", "%m/%d", 0},       {"mm-dd-yy", "%m-%d-%y", "%m-%d", 0},
        {"mmm dd, yyyy", "%b %d, %Y", "%b %d", 0},  {"yyyy-mm-dd", "%Y-%m-%d", "%m-%d", 2},
        {"yyyy-mmm-dd", "%Y-%b-%d", "%b-%d", 2},    {"yyyy/mm/dd", "%Y/%m/%d", "%m-%d", 2},
        {"yyyy/mmm/dd", "%Y/%b/%d", "%b-%d", 2},
    };
    return styles;
}

std::string ZQLocale::convert_qt_date_format(const std::string& qtFormat)
{
    // Order matters, as each step works on the result of the one before. Longer codes come first,
    // or "yyyy" would turn into "%y%y". The day is parked as "%D" because the later "d" step would
    // otherwise hit the 'd' of a finished "%d"; the last step restores it. "d/M/yy" goes through
    // "d/M/%y", "d/%m/%y" and "%D/%m/%y" to "%d/%m/%y".
    static const char* const steps[][2] = {
        {"yyyy", "%Y"}, {"MMMM", "%B"}, {"dddd", "%A"}, {"MMM", "%b"}, {"ddd", "%a"}, {"yy", "%y"},
        {"MM", "%m"},   {"dd", "%D"},   {"M", "%m"},    {"d", "%D"},   {"%D", "%d"},
    };
    std::string out = qtFormat;
    for (const auto& s : steps)
        out = text_replace_all(out, s[0], s[1]);
    return out;
}

// Compares the positions of year, month and day and picks the nearest row of the style table,
// knowing only slash or dash as separators. "%d.%m.%Y" has day 0, month 3, year 6, a long year and
// no slash, which gives 3, "dd-mmm-yyyy". "%m/%d/%y" gives 4.
int ZQLocale::date_style_for_format(const std::string& f)
{
    auto pos = [&f](const char* code) {
        size_t p = f.find(code);
        return p == std::string::npos ? -1 : static_cast<int>(p);
    };
    // A missing year or month counts as position 0, so an empty format compares as year first and
    // gets style 7.
    int y = pos("%y") >= 0 ? pos("%y") : pos("%Y") >= 0 ? pos("%Y") : 0;
    int m = pos("%b") >= 0 ? pos("%b") : pos("%m") >= 0 ? pos("%m") : 0;
    int d = pos("%d");
    bool slash = f.find('/') != std::string::npos;
    bool longYear = pos("%Y") >= 0;
    if (y <= m)
        return slash ? 9 : 7;
    if (d <= m) {
        if (longYear)
            return slash ? 1 : 3;
        return slash ? 0 : 2;
    }
    // Month first with a four-digit year has a single row in the table, whatever the separator.
    if (longYear)
        return 6;
    return slash ? 4 : 5;
}

bool ZQLocale::is_24_hour_qt_time_format(const std::string& qtFormat)
{
    // Qt marks a 12-hour clock with an AM/PM code written with A or a, as in "h:mm AP".
    return qtFormat.find_first_of("Aa") == std::string::npos;
}

void ZQLocale::set_system_defaults()
{
    build_date_styles();
    const QLocale sys;
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days alone, matching the name lists.
    m_firstDay = static_cast<int>(sys.firstDayOfWeek()) % 7;
    set_date_style(date_style_for_format(convert_qt_date_format(qs_to_std(sys.dateFormat(QLocale::ShortFormat)))));
    set_24_hour_clock(is_24_hour_qt_time_format(qs_to_std(sys.timeFormat(QLocale::ShortFormat))));

    bool dst = date_is_dst_now();
    // tzset must run before timezone is read, as it fills that variable. It holds seconds west of
    // UTC without daylight saving, hence the minus sign; daylight saving adds one hour. For one
    // hour east in summer: -(-3600) + 3600 = 7200.
    tzset();
    long offset = -timezone + (dst ? 3600 : 0);
    m_localTimeZone =
        date_make_zone_code(static_cast<int>(offset), zq_flag_if(dst, ZQZoneDst::Dst) | ZQZoneDst::OffsetIncludesDst);

    m_timeZone = ZONE_LOCAL;
    // load() and save() do not handle this value, so it starts at 24 until someone sets it.
    set_hours_per_day(24.0);
    // English names are in use until the setting says otherwise; fill_names still fetches the
    // system's names, so switching needs no reload.
    m_defaultLocale = true;
    fill_names();
    m_currency = qs_to_std(sys.currencySymbol(QLocale::CurrencySymbol));
    m_groupSep = qs_to_std(QString(sys.groupSeparator()));
    m_decimal = qs_to_std(QString(sys.decimalPoint()));
    m_latLonFormat = 4;
    m_altUnits = sys.measurementSystem() == QLocale::MetricSystem ? 300 : 310;
}

// Sets order, long and short day format together from one row, so they cannot disagree. A custom
// combined format is replaced as well.
void ZQLocale::set_date_style(int index)
{
    const auto& styles = build_date_styles();
    if (index < 0 || index >= static_cast<int>(styles.size()))
        index = 0;
    const ZQDateStyle& row = styles[static_cast<size_t>(index)];
    m_dateStyle = row.order();
    m_dayFormat = row.day_format();
    m_shortDayFormat = row.short_day_format();
    set_date_time_format(std::string());
}

// The index itself is not kept; it is found again by the day format, and a format outside the
// table reports 0.
int ZQLocale::date_style_index() const
{
    const auto& styles = build_date_styles();
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i].day_format() == m_dayFormat)
            return static_cast<int>(i);
    return 0;
}

void ZQLocale::set_24_hour_clock(bool on)
{
    m_24hourClock = on;
    m_timeFormat = on ? "%H:%M:%S %z" : "%I:%M:%S %p %z";
    m_shortTimeFormat = on ? "%H:%M %z" : "%I:%M %p %z";
    set_date_time_format(std::string());
}

// An empty format composes the default from the current parts, for example "%a %d/%m/%y %H:%M:%S
// %z". A custom one lasts until the next change of date style or clock, since both setters pass an
// empty string.
void ZQLocale::set_date_time_format(const std::string& format)
{
    m_dateFormat = format.empty() ? "%a " + m_dayFormat + " " + m_timeFormat : format;
}

// A code that is not a real zone is ignored and the former zone stays, so a bad stored value does
// no more than leave the default in force.
void ZQLocale::set_default_zone(int code)
{
    if (code == ZONE_LOCAL || code == ZONE_DEFAULT)
        m_timeZone = ZONE_LOCAL;
    else if (date_zone_is_real(code))
        m_timeZone = code;
}

ZQIdString ZQLocale::zone_choices() const
{
    ZQIdString out;
    out.add(ZQId(ZONE_LOCAL, -1, -1), "Local Time");
    // Offsets in seconds, in steps of half an hour: 49 of them, each entered without and with
    // daylight saving. The id carries the zone code.
    for (int offset = 43200; offset >= -43200; offset -= 1800) {
        int code = date_make_zone_code(offset, ZQFlags<ZQZoneDst>());
        // The name that a date in that zone shows for "%Z".
        out.add(ZQId(code, -1, -1), date_zone_name(code, ZONE_KEEP));
        int dst = date_zone_with_dst(code, true);
        out.add(ZQId(dst, -1, -1), date_zone_name(dst, ZONE_KEEP));
    }
    return out;
}

int ZQLocale::load()
{
    ZQParam* p = ZQParam::instance();
    auto get = [p](const char* key) { return p->get_system(key, std::string()); };
    std::string v = get("DateFirstDay");
    if (!v.empty())
        m_firstDay = text_to_int(v);
    v = get("DateDayFormat");
    if (!v.empty()) {
        // The stored format goes into m_dayFormat first because date_style_index searches by it;
        // set_date_style then fills in the order and short form. "%d-%b-%Y" finds row 3, giving
        // "%d-%b" and day first. An unknown format ends as row 0.
        m_dayFormat = v;
        set_date_style(date_style_index());
    }
    v = get("DateIs24Hours");
    if (!v.empty())
        set_24_hour_clock(text_to_bool(v));
    v = get("DateDefaultLocale");
    if (!v.empty())
        m_defaultLocale = text_to_bool(v);
    v = get("DateTimezone");
    if (!v.empty())
        set_default_zone(text_to_int(v));
    v = get("LocaleCurrency");
    if (!v.empty())
        m_currency = v;
    v = locale_decode_space(get("LocaleGroupSep"));
    if (!v.empty())
        m_groupSep = v;
    v = locale_decode_space(get("LocaleDecimal"));
    if (!v.empty())
        m_decimal = v;
    // With equal separators clean_number would strip the decimal sign as a group separator, and
    // "1,5" would read as 15. Both are reset together, as changing one alone could clash again.
    if (m_groupSep == m_decimal) {
        m_groupSep = ",";
        m_decimal = ".";
    }
    v = get("LatLonFormat");
    if (!v.empty())
        m_latLonFormat = text_to_int(v);
    v = get("AltUnits");
    if (!v.empty())
        m_altUnits = text_to_int(v);
    return ZQErrC_ok;
}

// Writes the same ten keys that load() reads. The day format is stored as text rather than as a
// row number, so it does not depend on the table's order. A custom combined format is not stored.
int ZQLocale::save()
{
    // The store reports its own failures; the settings page goes on regardless.
    ZQParam* p = ZQParam::instance();
    (void)p->set_system("DateFirstDay",
                        std::to_string(m_firstDay)); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system("DateDayFormat",
                        m_dayFormat); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system("DateIs24Hours",
                        m_24hourClock ? "1" : "0"); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system("DateDefaultLocale",
                        m_defaultLocale ? "1" : "0"); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system("DateTimezone",
                        std::to_string(m_timeZone)); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system("LocaleCurrency",
                        m_currency); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system(
        "LocaleGroupSep",
        locale_encode_space(m_groupSep)); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system(
        "LocaleDecimal",
        locale_encode_space(m_decimal)); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system(
        "LatLonFormat",
        std::to_string(m_latLonFormat)); // The store shows its own failures; the setting is a convenience.
    (void)p->set_system("AltUnits",
                        std::to_string(m_altUnits)); // The store shows its own failures; the setting is a convenience.
    return ZQErrC_ok;
}

void ZQLocale::fill_names()
{
    const QLocale sys;
    // Emptied first so that a repeated call replaces the names instead of appending a second set.
    m_weekdayShort.clear();
    m_weekdayLong.clear();
    m_weekdayDShort.clear();
    m_weekdayDLong.clear();
    m_monthShort.clear();
    m_monthLong.clear();
    m_monthDShort.clear();
    m_monthDLong.clear();
    for (int i = 0; i < 7; ++i) {
        // Qt numbers Sunday 7 and Monday 1, while the lists start with Sunday at 0.
        int qtDay = i == 0 ? 7 : i;
        m_weekdayShort.push_back(qs_to_std(sys.dayName(qtDay, QLocale::ShortFormat)));
        m_weekdayLong.push_back(qs_to_std(sys.dayName(qtDay, QLocale::LongFormat)));
        m_weekdayDShort.emplace_back(kWeekdayShort[i]);
        m_weekdayDLong.emplace_back(kWeekdayLong[i]);
    }
    for (int i = 0; i < 12; ++i) {
        m_monthShort.push_back(qs_to_std(sys.monthName(i + 1, QLocale::ShortFormat)));
        m_monthLong.push_back(qs_to_std(sys.monthName(i + 1, QLocale::LongFormat)));
        m_monthDShort.emplace_back(kMonthShort[i]);
        m_monthDLong.emplace_back(kMonthLong[i]);
    }
}

// Index 0 is Sunday; an index outside 0 to 6 gives an empty string. The default-names setting
// picks the English list over the system's.
std::string ZQLocale::weekday_name(int index, bool shortForm) const
{
    if (index < 0 || index > 6)
        return std::string();
    const auto& list = m_defaultLocale ? (shortForm ? m_weekdayDShort : m_weekdayDLong)
                                       : (shortForm ? m_weekdayShort : m_weekdayLong);
    return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

// Months count from 0, so December is 11; other values give an empty string.
std::string ZQLocale::month_name(int index, bool shortForm) const
{
    if (index < 0 || index > 11)
        return std::string();
    const auto& list = m_defaultLocale ? (shortForm ? m_monthDShort : m_monthDLong)
                                       : (shortForm ? m_monthShort : m_monthLong);
    return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

int ZQLocale::find_weekday(const std::string& text) const
{
    // The long English list is enough here, since each short English name is the start of its long
    // one. System names give no such assurance, so below the short list is searched separately,
    // and English names come last as a fallback.
    if (m_defaultLocale)
        return text_find_unique(text, m_weekdayDLong, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    int i = text_find_unique(text, m_weekdayLong, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    if (i < 0)
        i = text_find_unique(text, m_weekdayShort, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    if (i < 0)
        i = text_find_unique(text, m_weekdayDShort, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    return i;
}

int ZQLocale::find_month(const std::string& text) const
{
    if (m_defaultLocale)
        return text_find_unique(text, m_monthDLong, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    int i = text_find_unique(text, m_monthLong, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    if (i < 0)
        i = text_find_unique(text, m_monthShort, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    if (i < 0)
        i = text_find_unique(text, m_monthDLong, ZQMatch::Prefix | ZQMatch::IgnoreCase);
    return i;
}

std::string ZQLocale::to_default_names(const std::string& text) const
{
    std::string out = text;
    for (size_t i = 0; i < 7 && i < m_weekdayShort.size(); ++i) {
        out = text_replace_all(out, m_weekdayShort[i], m_weekdayDShort[i]);
        out = text_replace_all(out, m_weekdayLong[i], m_weekdayDShort[i]);
    }
    for (size_t j = 0; j < 12 && j < m_monthShort.size(); ++j) {
        out = text_replace_all(out, m_monthShort[j], m_monthDShort[j]);
        out = text_replace_all(out, m_monthLong[j], m_monthDShort[j]);
    }
    return out;
}

std::string ZQLocale::ordinal(int n, bool allowLast)
{
    // Widened before taking the absolute value, because that of INT_MIN does not fit an int.
    long m = std::labs(static_cast<long>(n));
    const char* suffix = "th";
    // 10 to 19 keep "th", so 12 gives "12th" but 22 gives "22nd".
    if (m < 10 || m > 19) {
        switch (m % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    // Negative numbers count from the end in this mode: -1 is "last" and -2 is "2nd last".
    // Otherwise the sign is simply kept, as in "-2nd".
    if (allowLast) {
        if (n == -1)
            return "last";
        if (n < 0)
            return text_format("%ld%s last", m, suffix);
        return text_format("%ld%s", m, suffix);
    }
    return text_format("%d%s", n, suffix);
}

std::string ZQLocale::clean_number(const std::string& text) const
{
    std::string out = text_replace_all(text, m_currency, "");
    out = text_replace_all(out, " ", "");
    // Group separators must go before the decimal sign becomes '.'. With '.' for groups and ','
    // for decimals, "1.234,50" becomes "1234,50" and then "1234.50"; the other order would lose
    // the decimal point.
    out = text_replace_all(out, m_groupSep, "");
    out = text_replace_all(out, m_decimal, ".");
    // The percent sign is dropped without scaling: "50%" reads as 50.
    return text_replace_all(out, "%", "");
}

double ZQLocale::parse_double(const std::string& text) const
{
    std::string s = clean_number(text);
    if (s.empty())
        return 0.0;
    // Reading stops at the first character that does not fit, so "12abc" gives 12 and text without
    // a number gives 0.0, the same as a typed zero.
    return strtod_l(s.c_str(), nullptr, c_numeric_locale());
}

int ZQLocale::parse_int(const std::string& text) const
{
    // Read as a long and clamped, so a number too large for an int ends at the limit instead of
    // wrapping round.
    long v = parse_long(text);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

long ZQLocale::parse_long(const std::string& text) const
{
    std::string s = clean_number(text);
    if (s.empty())
        return 0;
    // The fixed base 10 keeps a leading zero from meaning octal. Parsing stops at the decimal
    // point, so "12.9" gives 12, and strtol itself holds values beyond a long at its limits.
    return std::strtol(s.c_str(), nullptr, 10);
}

// Inserts group separators in the whole part of a printed number. start is the decimal point's
// position or the last character; from there the search walks left to the last digit, passing any
// text tail.
void ZQLocale::group_digits(std::string& text, int start) const
{
    int p = std::min(start, static_cast<int>(text.size()) - 1);
    while (p >= 0 && !std::isdigit(static_cast<unsigned char>(text[static_cast<size_t>(p)])))
        --p;
    if (p < 0)
        return;
    // Working from right to left keeps the positions still to come valid after an insert.
    // "1234567" has its last digit at 6, so separators go in at 4 and then 1, giving "1,234,567".
    // The digit test on the left avoids "-,123" for "-123".
    for (int j = p - 2; j > 0; j -= 3)
        if (std::isdigit(static_cast<unsigned char>(text[static_cast<size_t>(j - 1)])))
            text.insert(static_cast<size_t>(j), m_groupSep);
}

std::string ZQLocale::format_integer(long n, const std::string& pattern) const
{
    std::string out = c_format(pattern_ok(pattern, true) ? pattern : std::string("%ld"), n);
    group_digits(out, static_cast<int>(out.size()) - 1);
    return out;
}

std::string ZQLocale::format_number(double x, const std::string& pattern) const
{
    // The marker is removed before the call, which matters because format_money calls back here
    // with the remaining pattern. A pattern of the marker alone becomes empty and gets two
    // decimals.
    if (pattern.find("$$$$") != std::string::npos)
        return format_money(x, text_replace_all(pattern, "$$$$", ""), std::string());
    std::string out;
    if (!fixed_format(pattern, x, out))
        out = c_format(pattern_ok(pattern, false) ? pattern : std::string("%f"), x);
    size_t dot = out.find('.');
    if (dot != std::string::npos) {
        // The decimal sign is replaced before grouping; otherwise inserted '.' group separators
        // would be turned into decimal signs too. The position in dot stays right, as nothing
        // before it changes. 1234567.5 with "%.2f" goes from "1234567.50" through "1234567,50" to
        // "1.234.567,50" when groups use '.' and decimals ','.
        out = text_replace_all(out, ".", m_decimal);
        group_digits(out, static_cast<int>(dot));
    } else {
        group_digits(out, static_cast<int>(out.size()) - 1);
    }
    return out;
}

std::string ZQLocale::format_money(double amount, const std::string& pattern, const std::string& currency) const
{
    const std::string& symbol = currency.empty() ? m_currency : currency;
    // Keeps a tiny negative amount from showing as "-0.00". It applies before the pattern is
    // looked at, so 0.004 shows as zero even with three decimals.
    if (std::fabs(amount) < 0.005)
        amount = 0.0;
    // The symbol goes in front of the sign, as in "$-5.00".
    return symbol + format_number(amount, pattern.empty() ? std::string("%.2f") : pattern);
}

// Writes a selection for diagnosis: the system-language names, the months, the short formats and
// the hours per day are not included.
std::ostream& ZQLocale::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQLocale", stream, indent);
    d.add_value("m_dateStyle", m_dateStyle);
    d.add_value("m_firstDay", m_firstDay);
    d.add_value("m_24hourClock", m_24hourClock);
    d.add("m_dateFormat", m_dateFormat);
    d.add("m_dayFormat", m_dayFormat);
    d.add("m_timeFormat", m_timeFormat);
    d.add_value("m_timeZone", m_timeZone);
    d.add_value("m_localTimeZone", m_localTimeZone);
    d.add_value("m_defaultLocale", m_defaultLocale);
    for (size_t i = 0; i < m_weekdayDShort.size(); ++i)
        d.add("m_weekdayDShort", m_weekdayDShort[i], static_cast<int>(i));
    for (size_t i = 0; i < m_weekdayDLong.size(); ++i)
        d.add("m_weekdayDLong", m_weekdayDLong[i], static_cast<int>(i));
    d.add("m_currency", m_currency);
    d.add("m_groupSep", m_groupSep);
    d.add("m_decimal", m_decimal);
    d.add_value("m_latLonFormat", m_latLonFormat);
    d.add_value("m_altUnits", m_altUnits);
    return stream;
}

} // namespace ZQTarvel

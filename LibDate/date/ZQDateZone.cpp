#include "LibDate/date/ZQDateZone.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/textstr/ZQText.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>

namespace ZQTarvel {

namespace {

bool mktime_is_dst(int mday, int month, int year)
{
    std::tm t{};
    t.tm_sec = 0;
    t.tm_min = 0;
    t.tm_hour = 12;
    t.tm_mday = mday + 1;
    t.tm_mon = month;
    t.tm_year = year - 1900;
    t.tm_isdst = -1;
    std::mktime(&t);
    return t.tm_isdst > 0;
}

// Answers by day, per thread. Without TZ in the environment the C library
// reads the zone file again on every mktime, which made every local date
// cost a file lookup. A change of TZ empties the cache.
struct DstCache {
    std::string zone;
    bool hasZone = false;
    // Per year, 12 x 31 days: -1 not asked yet, else the answer.
    std::unordered_map<int, std::array<signed char, 12 * 31>> years;
};

const std::size_t MaxCachedYears = 256;

} // namespace

bool date_is_dst(int mday, int month, int year)
{
    year = year <= 1900 ? 1970 : year;
    // Days outside the calendar are normalised by mktime; they are not kept.
    if (mday < 0 || mday >= 31 || month < 0 || month >= 12)
        return mktime_is_dst(mday, month, year);
    thread_local DstCache cache;
    const char* tz = std::getenv("TZ");
    if (cache.hasZone != (tz != nullptr) || (tz && cache.zone != tz)) {
        cache.years.clear();
        cache.hasZone = tz != nullptr;
        cache.zone = tz ? tz : "";
    }
    // Looked up before anything is made: an emplace makes its node first.
    auto found = cache.years.find(year);
    if (found == cache.years.end()) {
        if (cache.years.size() >= MaxCachedYears)
            cache.years.clear();
        found = cache.years.emplace(year, std::array<signed char, 12 * 31>()).first;
        found->second.fill(-1);
    }
    signed char& known = found->second[static_cast<std::size_t>(month * 31 + mday)];
    if (known < 0)
        known = mktime_is_dst(mday, month, year) ? 1 : 0;
    return known > 0;
}

bool date_is_dst_now()
{
    // Asked once per run; the static is initialised once even when threads race.
    static const bool answer = [] {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return t.tm_isdst > 0;
    }();
    return answer;
}

bool date_zone_is_real(int code)
{
    return code >= -86400 && code <= 86400;
}

int date_make_zone_code(int offset, ZQFlags<ZQZoneDst> zone)
{
    const bool dst = zone.has(ZQZoneDst::Dst);
    const bool offsetIncludesDst = zone.has(ZQZoneDst::OffsetIncludesDst);
    if (dst && offsetIncludesDst)
        offset -= 3600;
    if (offset < -86400 || offset > 86400)
        return 0;
    int flag = dst ? 1 : 0;
    return offset >= 0 ? 2 * offset + flag : 2 * offset - flag;
}

int date_zone_with_dst(int code, bool dst)
{
    bool odd = (code % 2) != 0;
    if (dst) {
        if (odd)
            return code;
        return code >= 0 ? code + 1 : code - 1;
    }
    if (!odd)
        return code;
    return code > 0 ? code - 1 : code + 1;
}

int date_zone_offset(int code, bool countDst)
{
    int offset = code / 2;
    if (countDst && (code % 2) != 0)
        offset += 3600;
    return offset;
}

int date_resolve_zone(int code, const ZQDate& date)
{
    // The locale keeps its default zone real or ZONE_LOCAL, so a few rounds end it;
    // the bound only guards against a corrupted default.
    for (int round = 0; round < 8; ++round) {
        if (date_zone_is_real(code))
            return code;
        if (code == ZONE_LOCAL) {
            int y = 0;
            int m = 0;
            int d = 0;
            date_day_of_year_to_ymd(date.day_of_year(), date.year(), y, m, d);
            return date_zone_with_dst(ZQLocale::instance()->local_zone(), date_is_dst(d, m, y));
        }
        if (code == ZONE_KEEP && date.zone_code() != ZONE_KEEP)
            code = date.zone_code();
        else
            code = ZQLocale::instance()->default_zone();
    }
    return 0;
}

std::string date_zone_name(int code, int context)
{
    if (code == ZONE_LOCAL)
        return "Local Time";
    if (code == ZONE_KEEP) {
        std::string out = "Keep";
        if (date_zone_is_real(context) || context == ZONE_LOCAL)
            out += " (" + date_zone_name(context, ZONE_KEEP) + ")";
        return out;
    }
    if (code == ZONE_DEFAULT) {
        int def = ZQLocale::instance()->default_zone();
        // The default is never a symbolic code other than ZONE_LOCAL; guard the recursion.
        if (def == ZONE_DEFAULT || def == ZONE_KEEP)
            def = ZONE_LOCAL;
        return date_zone_name(def, ZONE_KEEP);
    }
    int q = code / 2;
    int a = std::abs(q);
    int h = a / 3600;
    int m = (a % 3600) / 60;
    int s = a % 60;
    std::string out;
    if (q == 0)
        out = "GMT";
    else {
        const char sign = q > 0 ? '+' : '-';
        if (m == 0) // whole hours: seconds are not shown
            out = text_format("GMT%c%02d", sign, h);
        else if (s != 0)
            out = text_format("GMT%c%02d:%02d:%02d", sign, h, m, s);
        else
            out = text_format("GMT%c%02d:%02d", sign, h, m);
    }
    out += (code % 2) != 0 ? " DST" : " NODST";
    return out;
}

ZQDate date_to_wall_clock(const ZQDate& date)
{
    ZQDate out = date;
    int offset = date_zone_offset(date.zone_code(), true);
    out.set_zone(0);
    out.add(0, offset, 0);
    return out;
}

} // namespace ZQTarvel

/*
 * Edits and answers for the rule by which a dated item comes back, holding the work-day choice and
 * the offset to the other end as packed integers that the query methods unpack. clear_slots is the
 * setters' common way to drop cached occurrences once a setting moves. The type comes first, since
 * set_type discards day codes and set_days orders them by the current type. set_config then takes
 * the owner's capabilities and has prepare bring offset, times and exclusions into line.
 * apply_offset works the other way round, rewriting the rule from a concrete item. The planning
 * window lives outside the rules, one per thread.
 */
#include "LibDate/date/ZQDateRepeat.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <climits>

namespace ZQTarvel {

namespace {

// Registers the class during static initialisation, so create can be reached by name without a
// rule having been constructed first.
struct Registrar {
    Registrar() { zq_register_class("ZQDateRepeat", &ZQDateRepeat::create); }
};
const Registrar registrar;

// Each planning run sets the window of its own thread, so a background run
// never changes what the main thread builds.
struct Window {
    ZQDateSlot slot{ZQDate::StartOfTime};
    int count = -1;
};
thread_local Window t_window;

} // namespace

// The mode has to stay within 0 to 7, because readers mask it with 7. Mode 2 with flags 1 gives
// 10: work_mode reads 10 & 7 = 2 and without_times reads 10 >> 3 = 1.
int date_repeat_capabilities(int mode, int flags)
{
    return mode + 8 * flags;
}

// Each month owns a block of 200 codes, and the added 100 keeps negative day codes inside it.
// Month 2 with code 14 gives 514, and month 2 with code -1 gives 499.
int date_repeat_month_code(int code, int month)
{
    return month * 200 + code + 100;
}

// Starting at 5000 keeps these codes clear of the month-based ones, which stay below 2400 for
// months 0 to 11. Week 10 with weekday 3 gives 5103.
int date_repeat_week_code(int week, int weekday)
{
    return 5000 + week * 10 + weekday;
}

// Code 63 is 23 past the base of 40, so n is 2 and weekday is 3.
void date_repeat_decode_nth_weekday(int code, int& n, int& weekday)
{
    n = (code - 40) / 10;
    weekday = (code - 40) % 10;
}

// Undoes date_repeat_month_code: 514 splits into month 2 and 114 - 100 = 14, while 499 splits into
// month 2 and 99 - 100 = -1.
void date_repeat_decode_year_code(int code, int& month, int& dayCode)
{
    month = code / 200;
    dayCode = code % 200 - 100;
}

// ---- construction, copy, comparison ----------------------------------------

ZQDateRepeat::ZQDateRepeat()
    : m_type(0), m_interval(0), m_work(0), m_offset(0), m_capabilities(8), m_fixed(0), m_state(0)
{
    register_class();
    clear();
}

ZQDateRepeat::ZQDateRepeat(const ZQDateRepeat& other)
    : ZQObject(other), m_type(0), m_interval(0), m_work(0), m_offset(0), m_capabilities(8), m_fixed(0),
      m_state(0)
{
    *this = other;
}

// Members are copied by hand, and the copy constructor relies on this too, so a member added to
// the class is lost in copies until it is added here. The caches travel along, so a copy need not
// rebuild them.
ZQDateRepeat& ZQDateRepeat::operator=(const ZQDateRepeat& other)
{
    if (&other == this)
        return *this;
    m_type = other.m_type;
    m_interval = other.m_interval;
    m_days = other.m_days;
    m_at = other.m_at;
    m_set = other.m_set;
    m_work = other.m_work;
    m_offset = other.m_offset;
    m_begin = other.m_begin;
    m_end = other.m_end;
    m_exclude = other.m_exclude;
    m_exp = other.m_exp;
    m_offsetExp = other.m_offsetExp;
    m_slots = other.m_slots;
    m_backSlots = other.m_backSlots;
    m_expr = other.m_expr;
    m_offsetExpr = other.m_offsetExpr;
    m_capabilities = other.m_capabilities;
    m_fixed = other.m_fixed;
    m_state = other.m_state;
    return *this;
}

ZQDateRepeat::~ZQDateRepeat() {}

bool ZQDateRepeat::operator==(const ZQDateRepeat& o) const
{
    if (m_type != o.m_type)
        return false;
    if (m_type == NotRepeating)
        return true;
    // Cached slots, compiled expressions and m_state count as well, so two rules with the same
    // settings differ while only one of them has been built.
    return m_interval == o.m_interval && m_days == o.m_days && m_at == o.m_at && m_set == o.m_set &&
           m_work == o.m_work && m_offset == o.m_offset && m_begin == o.m_begin && m_end == o.m_end &&
           m_exclude == o.m_exclude && m_exp == o.m_exp && m_offsetExp == o.m_offsetExp &&
           m_slots == o.m_slots && m_backSlots == o.m_backSlots && m_expr == o.m_expr &&
           m_offsetExpr == o.m_offsetExpr && m_capabilities == o.m_capabilities && m_fixed == o.m_fixed &&
           m_state == o.m_state;
}

// A function-local static is built on first use, so initialisers of other static objects can call
// this too.
const ZQDateRepeat& ZQDateRepeat::default_rule()
{
    static const ZQDateRepeat rule;
    return rule;
}

void ZQDateRepeat::set_window(const ZQDateSlot& window, int count)
{
    t_window.slot = window;
    t_window.count = count;
}

// Answers for the calling thread alone: a worker that has not called set_window itself gets the
// defaults, even while another thread has a window set.
ZQDateSlot ZQDateRepeat::window()
{
    return t_window.slot;
}

int ZQDateRepeat::window_count()
{
    return t_window.count;
}

void ZQDateRepeat::register_class()
{
    ZQObject::register_class("ZQDateRepeat", &ZQDateRepeat::create);
}

int ZQDateRepeat::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDateRepeat>(out, source, "ZQDateRepeat");
}

int ZQDateRepeat::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "r", ZQSrlValue<ZQDateRepeat>(*this)));
    return ZQErrC_ok;
}

std::ostream& ZQDateRepeat::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateRepeat", stream, indent);
    d.add_value("m_type", m_type);
    d.add_value("m_interval", m_interval);
    for (size_t i = 0; i < m_days.size(); ++i)
        d.add_value("m_days", m_days[i], static_cast<int>(i));
    for (size_t i = 0; i < m_at.size(); ++i)
        d.add_value("m_at", m_at[i], static_cast<int>(i));
    for (size_t i = 0; i < m_set.size(); ++i)
        d.add_value("m_set", m_set[i], static_cast<int>(i));
    d.add_value("m_work", m_work);
    d.add_value("m_offset", m_offset);
    d.add_value("m_begin", m_begin);
    d.add_value("m_end", m_end);
    for (int i = 0; i < m_exclude.count(); ++i) {
        d.section("m_exclude", i);
        m_exclude.entry(i)->slot().dump(stream, indent + 1);
    }
    d.add("m_exp", m_exp);
    d.add("m_offsetExp", m_offsetExp);
    d.add_value("m_capabilities", m_capabilities);
    d.add_value("m_fixed", m_fixed);
    d.add_value("m_state", m_state);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        d.section("m_slots", static_cast<int>(i));
        m_slots[i].dump(stream, indent + 1);
    }
    for (size_t i = 0; i < m_backSlots.size(); ++i) {
        d.section("m_backSlots", static_cast<int>(i));
        m_backSlots[i].dump(stream, indent + 1);
    }
    d.section("m_expr");
    m_expr.dump(stream, indent + 1);
    d.section("m_offsetExpr");
    m_offsetExpr.dump(stream, indent + 1);
    d.section("Base Class");
    ZQObject::dump(stream, indent + 1);
    return stream;
}

// ---- resetting ---------------------------------------------------------------

void ZQDateRepeat::clear()
{
    reset_rule();
    m_begin.set_unset();
    m_end.set_unset();
    m_exclude.clear();
    m_slots.clear();
    m_backSlots.clear();
    m_fixed = 0;
}

// Forgets how the item repeats but leaves the range, the exclusions, the fixed bits and the cached
// slots. Callers that replace a built rule therefore pair it with clear_slots.
void ZQDateRepeat::reset_rule()
{
    m_type = NotRepeating;
    m_interval = 0;
    m_days.clear();
    m_at.clear();
    m_set.clear();
    m_work = 0;
    m_offset = 0;
    m_exp.clear();
    m_offsetExp.clear();
    m_state = 0;
}

// The compiled expressions stay, which set_type depends on: it reads their text after calling
// this.
void ZQDateRepeat::clear_slots()
{
    m_state = 0;
    m_slots.clear();
    m_backSlots.clear();
}

// ---- setters -------------------------------------------------------------------

void ZQDateRepeat::set_type(int type)
{
    if (type == m_type)
        return;
    clear_slots();
    // These copies have to be taken before reset_rule wipes the members. The texts come from the
    // compiled expressions, so a rule turned into an Expression starts from what its former type
    // was compiled to.
    const std::string expText = m_expr.to_text();
    const std::string offsetText = m_offsetExpr.to_text();
    const std::vector<ZQDuration> times = m_at;
    const int work = m_work;
    const int offset = m_offset;
    reset_rule();
    switch (type) {
    case NotRepeating:
    case Choice:
        // These two types also lose the range, the exclusions and the fixed bits, which the other
        // types keep.
        clear();
        break;
    case HMS:
        m_work = work;
        m_offset = offset;
        // HMS counts its interval in seconds, so the starting value is one hour.
        m_interval = 3600;
        break;
    case Expression:
        m_exp = expText;
        m_offsetExp = offsetText;
        break;
    case SetDates:
        m_work = work;
        m_offset = offset;
        break;
    case Days:
    case Weeks:
    case Months:
    case Years:
        // Times, offset and work-day code mean the same in these four types and carry over. The
        // day codes do not, since a weekday number would read as a day of the month, so they stay
        // empty.
        m_offset = offset;
        m_at = times;
        m_work = work;
        m_interval = 1;
        break;
    default:
        break;
    }
    // Comes last because reset_rule and clear both put NotRepeating here.
    m_type = type;
}

// set_type stores an unknown number as it is; this turns anything outside the known types into
// NotRepeating.
void ZQDateRepeat::set_type_checked(int type)
{
    set_type(type >= 1 && type <= 8 ? type : 0);
}

void ZQDateRepeat::set_interval(int interval)
{
    clear_slots();
    m_interval = interval;
}

// Works only for the types counted in days to years and never goes below 1: interval 2 changed by
// -5 becomes 1.
void ZQDateRepeat::change_interval(int delta)
{
    if (m_type < Days || m_type > Years)
        return;
    clear_slots();
    m_interval += delta;
    if (m_interval <= 0)
        m_interval = 1;
}

void ZQDateRepeat::set_days(const std::vector<int>& codes)
{
    std::vector<int> result;
    if (m_type == Weeks) {
        // The double modulo brings a negative first day into 0 to 6 as well.
        const int first = ((ZQLocale::instance()->first_day() % 7) + 7) % 7;
        // Walking the week from the locale's first day sets the order, removes duplicates and
        // drops codes outside 0 to 6. With first day 1, the codes 0, 3, 1 become 1, 3, 0.
        for (int i = 0; i < 7; ++i) {
            const int day = (first + i) % 7;
            if (std::find(codes.begin(), codes.end(), day) != codes.end())
                result.push_back(day);
        }
    } else {
        result = codes;
        std::sort(result.begin(), result.end());
    }
    if (result != m_days) {
        clear_slots();
        m_days = result;
    }
}

void ZQDateRepeat::set_times(const std::vector<ZQDuration>& times)
{
    std::vector<ZQDuration> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // The times are compiled into the occurrence expression.
    if (sorted != m_at) {
        clear_slots();
        m_at = sorted;
    }
}

// Replaces the whole rule, so a work-day code or offset has to be set after this call. The range
// and the exclusions stay.
void ZQDateRepeat::set_dates(const std::vector<ZQDate>& dates)
{
    reset_rule();
    m_set = dates;
    std::sort(m_set.begin(), m_set.end());
    m_type = SetDates;
}

// An id of -1 means no particular calendar and stores the bare kind; an unknown kind then leaves
// the rule as it was. Otherwise the id is shifted into a range of its own per kind: id 5 becomes
// 15 for kind 1, -5 for kind 2 and 1000000005 for kind 3.
void ZQDateRepeat::set_work_rule(int kind, int id)
{
    int code = m_work;
    if (id == -1) {
        if (kind < 1 || kind > 3)
            return;
        code = kind;
    } else if (kind == 2)
        code = -id;
    else if (kind == 1)
        code = id + 10;
    else if (kind == 3)
        code = id + 1000000000;
    else
        code = 0;
    // The work-day step is compiled into the occurrence expression.
    if (code != m_work) {
        clear_slots();
        m_work = code;
    }
}

void ZQDateRepeat::store_offset(int code)
{
    // The offset is compiled into the offset expression.
    if (code != m_offset) {
        clear_slots();
        m_offset = code;
    }
}

// The added 10 keeps durations clear of the small codes 0, 1 and 2, so one hour is stored as 3610.
// The duration has to be zero or longer for offset_rule to read it back as one.
void ZQDateRepeat::set_offset_duration(const ZQDuration& duration)
{
    store_offset(duration.total_seconds() + 10);
}

int ZQDateRepeat::set_offset_days_at(const ZQDuration& timeOfDay, int days)
{
    const int seconds = timeOfDay.total_seconds();
    // A negative code marks this kind. One day at 09:00 is -(100000 + 32400 + 10) = -132410. A
    // time of day plus 10 stays below 100000, so it cannot spill into the day count, and the 10
    // keeps zero days at midnight from becoming code 0.
    store_offset(-(std::max(days, 0) * 100000 + seconds + 10));
    return seconds;
}

void ZQDateRepeat::set_offset_yesterday()
{
    store_offset(2);
}

void ZQDateRepeat::use_offset_expression(const std::string& text)
{
    // store_offset resets the build only when the code moves, so a new text under an unchanged
    // code 1 has to do it here.
    if (text != m_offsetExp)
        clear_slots();
    store_offset(1);
    m_offsetExp = text;
}

void ZQDateRepeat::clear_offset()
{
    store_offset(0);
}

void ZQDateRepeat::set_fixed_bit(int bit, bool on)
{
    if (on)
        m_fixed |= (1u << bit);
    else
        m_fixed &= ~(1u << bit);
}

void ZQDateRepeat::set_expression(const std::string& text, bool fixed)
{
    if (!(m_type == Expression && text == m_exp)) {
        // Saved because reset_rule empties both texts, while changing one expression should keep
        // the other. An empty text leaves a rule that does not repeat, and then both are gone.
        const std::string other = m_offsetExp;
        clear_slots();
        reset_rule();
        if (!text.empty()) {
            m_type = Expression;
            m_exp = text;
            m_offsetExp = other;
            m_offset = 1;
        }
    }
    // The fixed bit is stored even when the text is unchanged, and on its own it does not disturb
    // the cached slots.
    set_fixed_bit(FixedExp, fixed);
}

void ZQDateRepeat::set_offset_expression(const std::string& text, bool fixed)
{
    if (!(m_type == Expression && text == m_offsetExp)) {
        const std::string other = m_exp;
        clear_slots();
        reset_rule();
        if (!text.empty()) {
            m_type = Expression;
            m_offsetExp = text;
            m_exp = other;
            m_offset = 1;
        }
    }
    set_fixed_bit(FixedOffsetExp, fixed);
}

void ZQDateRepeat::set_begin(const ZQDate& date, bool fixed)
{
    if (date != m_begin) {
        clear_slots();
        m_begin = date;
    }
    set_fixed_bit(FixedBegin, fixed);
}

void ZQDateRepeat::set_end(const ZQDate& date, bool fixed)
{
    if (date != m_end) {
        clear_slots();
        m_end = date;
    }
    set_fixed_bit(FixedEnd, fixed);
}

// Whichever way the flag goes, a repeating rule is turned into one that does not repeat; its range
// and exclusions stay.
void ZQDateRepeat::set_fixed(bool fixed)
{
    if (m_type != NotRepeating) {
        clear_slots();
        reset_rule();
        m_type = NotRepeating;
    }
    set_fixed_bit(FixedType, fixed);
}

void ZQDateRepeat::set_exclusions(const ZQDateSet& set)
{
    // Exclusions decide which results are occurrences: cached spans would be stale.
    if (set != m_exclude)
        clear_slots();
    m_exclude = set;
}

// Without an owner the previous capabilities stay in force, but prepare still runs.
int ZQDateRepeat::set_config(const ZQRepeatConfig* owner)
{
    if (owner && owner->capabilities() != m_capabilities) {
        clear_slots();
        m_capabilities = owner->capabilities();
    }
    ZQ_CHECK(prepare());
    return ZQErrC_ok;
}

int ZQDateRepeat::prepare()
{
    const int low = m_capabilities & 7;
    // Mode 2 needs an offset, so a rule without one gets an hour (3600 + 10).
    if (work_mode() == 2 && m_offset == 0)
        store_offset(3610);
    if (low != 2 && low != 3)
        store_offset(0);
    if (without_times() && !m_at.empty()) {
        clear_slots();
        m_at.clear();
    }
    // Has to follow the step above, which would otherwise leave an expression rule with code 0 in
    // the other modes.
    if (m_type == Expression)
        store_offset(1);
    ZQ_CHECK(prune_exclusions());
    return ZQErrC_ok;
}

void ZQDateRepeat::copy_slots(const ZQDateRepeat& other)
{
    m_slots = other.m_slots;
    m_backSlots = other.m_backSlots;
    m_state = other.m_state;
}

// ---- queries -------------------------------------------------------------------

bool ZQDateRepeat::has_offset_expression() const
{
    if (m_type == Expression)
        return true;
    return has_work_rule() && m_offset == 1;
}

int ZQDateRepeat::work_mode() const
{
    // Only modes 2 and 3 give an occurrence a second end; everything else is treated as 1.
    const int low = m_capabilities & 7;
    return low == 2 || low == 3 ? low : 1;
}

bool ZQDateRepeat::without_times() const
{
    return ((m_capabilities >> 3) & 3) == 1;
}

void ZQDateRepeat::work_rule(int& kind, int& id) const
{
    const int code = m_work;
    kind = 0;
    id = -1;
    if (code == INT_MIN) {
        // No calendar id has this code: its negation has no 32-bit value.
    } else if (code < 0) {
        kind = 2;
        id = -code;
    } else if (code >= 1 && code <= 3) {
        kind = code;
    } else if (code >= 10 && code < 1000000000) {
        kind = 1;
        id = code - 10;
    } else if (code >= 1000000000) {
        kind = 3;
        id = code - 1000000000;
    }
}

// An expression rule answers OffsetExpression whatever its code. Codes without a meaning, 3 to 9,
// answer OffsetNone. The outputs are zeroed first, so a caller can use them for every kind.
int ZQDateRepeat::offset_rule(ZQDuration& duration, int& days) const
{
    duration.set_zero();
    days = 0;
    if (m_type == Expression || m_offset == 1)
        return OffsetExpression;
    if (m_offset >= 10) {
        duration = ZQDuration(m_offset - 10);
        return OffsetDuration;
    }
    if (m_offset < 0) {
        // Widened: the most negative code has no positive 32-bit twin.
        const long long code = -static_cast<long long>(m_offset);
        days = static_cast<int>(code / 100000);
        duration = ZQDuration(static_cast<int>(code % 100000) - 10);
        return OffsetDaysAt;
    }
    if (m_offset == 2)
        return OffsetYesterday;
    return OffsetNone;
}

ZQIdString ZQDateRepeat::type_name()
{
    // The position in this table is the id, so the order has to follow the Type enum.
    static const char* const names[] = {"Not repeating", "H/M/S", "Days",      "Weeks", "Months",
                                        "Years",         "Expression", "Set Dates", "Choice"};
    ZQIdString out;
    for (int i = 0; i < 9; ++i)
        out.add(ZQId(i), names[i]);
    return out;
}

// ---- upkeep ----------------------------------------------------------------------

bool ZQDateRepeat::apply_offset(const ZQDateSlot& item, bool checkOnly)
{
    // Mode 3 rules time the end of the item and measure back to its start; the others time the
    // start. With checkOnly the answer is whether the item departs from the rule, otherwise
    // whether the rule took the item over.
    const int mode = work_mode();
    const ZQDate& reference = mode == 3 ? item.end() : item.start();

    ZQDuration decoded;
    int decodedDays = 0;
    const int kind = offset_rule(decoded, decodedDays);
    enum Action { None, Duration, DaysAt, Yesterday } action = None;
    if (mode == 2)
        action = item.end().is_valid() ? (kind == OffsetDaysAt ? DaysAt : Duration) : Yesterday;
    else if (mode == 3)
        action = item.start().is_valid() ? (kind == OffsetDuration ? Duration : DaysAt) : Yesterday;

    // One item can only stand for a rule with a single time or a single day. A weekly rule with
    // two days and two times is refused, but with two days and one time it takes the new time and
    // keeps its days.
    const bool ruleTakesIt =
        (m_type == Days && m_at.size() <= 1) ||
        (m_type >= Weeks && m_type <= Years && (m_at.size() <= 1 || m_days.size() <= 1));
    if (!ruleTakesIt || !reference.is_valid())
        return false;

    ZQDateDetails r(reference, ZONE_KEEP);
    const int tod = r.m_hour * 3600 + r.m_minute * 60 + r.m_second;
    bool differs = false;
    // The members are written directly below, past the setters, so this copy is what tells at the
    // end whether the slots have to go.
    const ZQDateRepeat before = *this;

    if (m_at.size() <= 1) {
        if (checkOnly)
            differs = differs || (m_at.size() == 1 && m_at[0] != ZQDuration(tod));
        else
            m_at.assign(1, ZQDuration(tod));
    }
    // Day codes from 28 on are counted from the end of the month: 30 in a month of 31 days becomes
    // -1, the last day. A yearly code uses the layout of date_repeat_month_code.
    if (m_type >= Weeks && m_type <= Years && m_days.size() <= 1) {
        int code = 0;
        if (m_type == Weeks)
            code = r.m_dayWeek;
        else if (m_type == Months)
            code = r.m_dayMonth < 28 ? r.m_dayMonth : r.m_dayMonth - date_days_in_month(r.m_month, r.m_year);
        else
            code = r.m_dayMonth + 200 * r.m_month + 100;
        if (checkOnly)
            differs = differs || (m_days.size() == 1 && m_days[0] != code);
        else
            m_days.assign(1, code);
    }

    const bool validSpan = item.is_valid();
    if (action == Duration && validSpan) {
        const ZQDuration length = item.end() - item.start();
        // An item from 09:00 to 10:30 is 5400 seconds long and is stored as 5410.
        if (checkOnly)
            differs = differs || decoded != length;
        else
            m_offset = length.total_seconds() + 10;
    } else if (action == DaysAt && validSpan) {
        ZQDateDetails other(mode == 2 ? item.end() : item.start(), ZONE_KEEP);
        const int t = other.m_hour * 3600 + other.m_minute * 60 + other.m_second;
        int n = (item.end() - item.start()).days();
        if (n < 0)
            n = 0;
        if (checkOnly)
            differs = differs || !(decoded == ZQDuration(t) && decodedDays == n);
        else
            m_offset = -(n * 100000 + t + 10);
    } else if (action == Yesterday && !checkOnly) {
        m_offset = 2;
    }

    if (checkOnly)
        return differs;
    if (m_at != before.m_at || m_days != before.m_days || m_offset != before.m_offset)
        clear_slots();
    return true;
}

// Looks only at the front of the set, so it counts on earlier spans coming first and stops at the
// first one recent enough to keep.
void ZQDateRepeat::prune_set(ZQDateSet& set)
{
    if (set.count() == 0)
        return;
    const ZQDate limit = date_now() - ZQDuration(ExclusionKeepDays, 0, 0);
    while (set.count() > 0 && set.entry(0)->end() < limit)
        // The set holds an entry at 0: its count was checked just above.
        (void)set.remove_at(0);
}

int ZQDateRepeat::prune_exclusions()
{
    const int before = m_exclude.count();
    prune_set(m_exclude);
    if (m_exclude.count() != before)
        clear_slots();
    return ZQErrC_ok;
}

// Widens the moment to its whole day. An invalid date is ignored without an error, and a day that
// ended more than 30 days ago is pruned again at once.
int ZQDateRepeat::exclude_day(const ZQDate& date)
{
    if (!date.is_valid())
        return ZQErrC_ok;
    clear_slots();
    m_exclude.insert(ZQDateSlot(date_start_of_day(date), date_end_of_day(date), false), 0);
    return prune_exclusions();
}

int ZQDateRepeat::exclude_range(const ZQDateSlot& range)
{
    if (!range.is_valid())
        return ZQErrC_ok;
    clear_slots();
    m_exclude.insert(ZQDateSlot(date_start_of_day(range.start()), date_end_of_day(range.end()), true), 0);
    return prune_exclusions();
}

// Reads a comma-separated list in which an item is one day or two days joined by "&", both
// included; empty items are skipped. Everything is collected in a fresh set, so a date that cannot
// be read leaves the exclusions and the fixed bit untouched.
int ZQDateRepeat::set_excluded_text(const std::string& text, bool fixed)
{
    ZQDateSet fresh;
    const ZQDate limit = date_now() - ZQDuration(ExclusionKeepDays, 0, 0);
    for (std::string item : text_split(text, ',')) {
        (void)text_trim(item, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                  ZQTrim::Trailing); // It fails only on a null text.
        if (item.empty())
            continue;
        std::string first;
        std::string second;
        const size_t amp = item.find('&');
        first = item.substr(0, amp);
        second = amp == std::string::npos ? first : item.substr(amp + 1);
        (void)text_trim(first, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                   ZQTrim::Trailing); // It fails only on a null text.
        (void)text_trim(second, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                    ZQTrim::Trailing); // It fails only on a null text.
        // An end that does not read would leave the span open to the end of time.
        const ZQDate start = first.empty() ? ZQDate() : date_from_text(first + " 12:00AM");
        const ZQDate end = second.empty() ? ZQDate() : date_from_text(second + " 23:59:59");
        if (!start.is_valid())
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                     "Cannot read the date \"%s\" of the excluded days \"%s\".", first.c_str(),
                                     item.c_str());
        if (!end.is_valid())
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                     "Cannot read the date \"%s\" of the excluded days \"%s\".", second.c_str(),
                                     item.c_str());
        if (!(end < limit))
            fresh.insert(ZQDateSlot(start, end, true), 0);
    }
    prune_set(fresh);
    if (fresh != m_exclude) {
        clear_slots();
        m_exclude = fresh;
    }
    set_fixed_bit(FixedExclude, fixed);
    return ZQErrC_ok;
}

// A rough spacing between occurrences in days; times within a day are not counted. Every 2 weeks
// on 3 days gives 14 / 3, cut to 4, and an HMS interval of 3600 gives about 0.04.
double ZQDateRepeat::average_days() const
{
    const int codes = std::max<int>(1, static_cast<int>(m_days.size()));
    switch (m_type) {
    case NotRepeating:
    case SetDates:
    case Choice: return 3650.0;
    case HMS: return m_interval / 86400.0;
    case Days: return m_interval;
    // Whole days, in 64 bits: an interval may be far longer than a year.
    case Weeks: return static_cast<double>((7LL * m_interval) / codes);
    case Months: return static_cast<double>((30LL * m_interval) / codes);
    case Years: return static_cast<double>((365LL * m_interval) / codes);
    case Expression: return 365.0;
    default: return 1.0;
    }
}

// Negative codes count from the end of the month, 0 to 39 are days counted from 0, and higher ones
// name a weekday. Code 0 is the first day, 63 the third weekday numbered 3, and 92 the last
// weekday numbered 2.
std::string ZQDateRepeat::month_day_text(int code)
{
    if (code < 0)
        return ZQLocale::ordinal(code, true);
    if (code < 40)
        return ZQLocale::ordinal(code + 1, true);
    int n = 0;
    int weekday = 0;
    date_repeat_decode_nth_weekday(code, n, weekday);
    return ZQLocale::ordinal(n == 5 ? -1 : n + 1, true) + " " + ZQLocale::instance()->weekday_name(weekday, false);
}

} // namespace ZQTarvel

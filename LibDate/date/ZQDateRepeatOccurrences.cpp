// Occurrences of a repeat rule: the rule compiled into an occurrence and an
// offset expression, and the walks over them.
#include "LibDate/date/ZQDateRepeat.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExpTerm.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibCore/log/ZQErrCodes.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

using Term = ZQDateExpTerm;

void add_time(ZQDateExp& e, const ZQDuration& t)
{
    e.add_time_of_day(t);
}

// The steps that put a Years code into place.
void add_year_code(ZQDateExp& e, int code)
{
    if (code >= 5000) {
        e.add_term(Term::SetWeek, (code - 5000) / 10);
        e.add_term(Term::SetWeekday, (code - 5000) % 10);
        return;
    }
    int month = 0;
    int day = 0;
    date_repeat_decode_year_code(code, month, day);
    if (day >= 40) {
        e.add_term(Term::SetMonth, month);
        e.add_term(Term::SetWeekday, day);
    } else if (day >= 0) {
        e.add_term(Term::SetDay, day);
        e.add_term(Term::SetMonth, month);
    } else {
        // Counted back from the end of the rule's month, not the month the walk is in.
        e.add_term(Term::SetDay, 0);
        e.add_term(Term::SetMonth, month);
        e.add_term(Term::SetDay, day);
    }
}

void add_month_code(ZQDateExp& e, int code)
{
    e.add_term(code < 40 ? Term::SetDay : Term::SetWeekday, code);
}

// Where a Months day code falls in its month: numbered days, then n-th
// weekdays, then the days counted back from the month's end.
int month_code_place(int code)
{
    if (code < 0)
        return 200 + code;
    return code < 40 ? code : 40 + code;
}

int year_code_place(int code)
{
    if (code >= 5000)
        return 100000 + code;
    int month = 0;
    int day = 0;
    date_repeat_decode_year_code(code, month, day);
    return month * 1000 + month_code_place(day);
}

// The codes in the order they fall in a period. The first code follows the
// interval step and the others are tried in turn before it, so a month-end
// code stored first (it sorts lowest) would hide the days before it.
std::vector<int> codes_in_period_order(const std::vector<int>& codes, int type)
{
    std::vector<int> out = codes;
    if (type == ZQDateRepeat::Months || type == ZQDateRepeat::Years) {
        auto place = type == ZQDateRepeat::Months ? month_code_place : year_code_place;
        std::stable_sort(out.begin(), out.end(), [place](int a, int b) { return place(a) < place(b); });
    }
    return out;
}

} // namespace

void ZQDateRepeat::build_expressions(const ZQRepeatConfig* owner)
{
    m_state = 1;
    m_expr.clear();
    m_offsetExpr.clear();

    // Times of day: the later times of a day are alternatives before the
    // interval step, the first time follows it.
    ZQDateExp lead;
    ZQDateExp tail;
    if (m_at.empty()) {
        lead.add_term(Term::SetHour, 0);
        lead.add_term(Term::SetMinute, 0);
        lead.add_term(Term::SetSecond, 0);
    } else if (m_at.size() == 1) {
        add_time(tail, m_at[0]);
    } else {
        lead.add_term(Term::GroupOpen, 0);
        for (size_t i = 1; i < m_at.size(); ++i) {
            add_time(lead, m_at[i]);
            lead.add_term(Term::GroupOr, 0);
        }
        add_time(tail, m_at[0]);
        tail.add_term(Term::GroupClose, 0);
    }

    ZQDateExp middle;
    ZQDateExp end;
    int kind = 0;
    int id = -1;
    work_rule(kind, id);
    if (owner && kind != 0) {
        const std::string calendar = id == -1 ? std::string() : owner->calendar_names().name_of(ZQId(id));
        if (kind == 1)
            end.add_term(Term::WorkDay, 0, calendar);
        else if (kind == 2)
            end.add_term(Term::Fixed, 0, calendar);
        else if (kind == 3)
            middle.add_term(Term::WorkDay, 0, calendar);
    }

    const int n = m_interval;
    ZQDateExp& e = m_expr;
    const std::vector<int> codes = codes_in_period_order(m_days, m_type);
    auto with_codes = [&](auto&& step, auto&& put) {
        e.append(lead);
        if (codes.size() == 1) {
            step();
            e.append(middle);
            put(codes[0]);
        } else if (codes.size() > 1) {
            e.add_term(Term::GroupOpen, 0);
            for (size_t i = 1; i < codes.size(); ++i) {
                put(codes[i]);
                e.add_term(Term::GroupOr, 0);
            }
            step();
            e.append(middle);
            put(codes[0]);
            e.add_term(Term::GroupClose, 0);
        }
        e.append(tail);
        e.append(end);
    };

    switch (m_type) {
    case HMS:
        e.add_term(Term::AddSeconds, n);
        e.append(middle);
        e.append(end);
        break;
    case Days:
        e.append(lead);
        e.add_term(Term::AddDays, n);
        e.append(middle);
        e.append(tail);
        e.append(end);
        break;
    case Weeks:
        with_codes([&] { e.add_term(Term::AddWeeks, n); },
                   [&](int code) { e.add_term(Term::SetWeekday, code); });
        break;
    case Months:
        with_codes(
            [&] {
                e.add_term(Term::SetDay, 0);
                e.add_term(Term::AddMonths, n);
            },
            [&](int code) { add_month_code(e, code); });
        break;
    case Years:
        with_codes([&] { e.add_term(Term::AddYears, n); }, [&](int code) { add_year_code(e, code); });
        break;
    case Expression:
        m_expr = ZQDateExp::parse(m_exp);
        break;
    case SetDates:
        if (!m_set.empty()) {
            const ZQDate now = date_now();
            bool first = true;
            e.add_term(Term::GroupOpen, 0);
            for (const ZQDate& d : m_set) {
                if (!(d > now))
                    continue;
                if (!first)
                    e.add_term(Term::GroupOr, 0);
                first = false;
                const ZQDateDetails b(d, ZONE_KEEP);
                e.add_term(Term::SetDay, b.m_dayMonth);
                e.add_term(Term::SetMonth, b.m_month);
                e.add_term(Term::SetYear, b.m_year);
                e.add_term(Term::SetHour, b.m_hour);
                e.add_term(Term::SetMinute, b.m_minute);
                e.add_term(Term::SetSecond, b.m_second);
            }
            e.add_term(Term::GroupClose, 0);
        }
        break;
    case NotRepeating:
    case Choice:
        e.add_term(Term::AddDays, 3650);
        break;
    default:
        break;
    }

    ZQDuration d;
    int days = 0;
    const int sign = work_mode() == 2 ? 1 : -1;
    switch (offset_rule(d, days)) {
    case OffsetDuration:
        m_offsetExpr.add_term(Term::Relative, 0, "TIME");
        m_offsetExpr.add_term(Term::AddSeconds, sign * d.total_seconds());
        break;
    case OffsetDaysAt: {
        m_offsetExpr.add_term(Term::Relative, 0, "TIME");
        if (days != 0)
            m_offsetExpr.add_term(Term::AddDays, sign * days);
        const int s = d.total_seconds() % ZQDuration::SecondsPerDay;
        m_offsetExpr.add_term(Term::SetHour, s / 3600);
        m_offsetExpr.add_term(Term::SetMinute, (s % 3600) / 60);
        m_offsetExpr.add_term(Term::SetSecond, s % 60);
        break;
    }
    case OffsetNone: m_offsetExpr.add_term(Term::Relative, 0, "LAST"); break;
    case OffsetYesterday: m_offsetExpr.add_term(Term::Yesterday, 0); break;
    case OffsetExpression: m_offsetExpr = ZQDateExp::parse(m_offsetExp); break;
    default: break;
    }
}

void ZQDateRepeat::ensure_built(const ZQRepeatConfig* owner)
{
    if (m_state == 0)
        build_expressions(owner);
}

ZQDate ZQDateRepeat::next_by_expression(const ZQDate& start, const ZQDateExp& expression,
                                        const ZQRepeatConfig* owner) const
{
    ZQDate d = start;
    ZQDate previous = start;
    // Exclusions covering every result would otherwise hold the walk for ever.
    for (int step = 0; step < MaxExcludedSteps; ++step) {
        d = expression.evaluate(d, owner);
        if (!m_exclude.contains(d))
            return d;
        if (d == previous)
            return start;
        previous = d;
    }
    return start;
}

// The occurrence expression steps from one occurrence to the next, so from
// any other moment it would step over the later occurrences of that moment's
// own day, week, month or year. The walk therefore starts one interval
// earlier and goes on to the first result after the moment; from an
// occurrence that is the step itself, and the step's own result is never
// bettered by a later one.
ZQDate ZQDateRepeat::first_after(const ZQDate& moment, const ZQRepeatConfig* owner) const
{
    const ZQDate step = next_by_expression(moment, m_expr, owner);
    if (!moment.is_valid())
        return step;
    ZQDateExp back;
    switch (m_type) {
    case Days: back.add_term(Term::AddDays, -m_interval); break;
    case Weeks: back.add_term(Term::AddWeeks, -m_interval); break;
    case Months: back.add_term(Term::AddMonths, -m_interval); break;
    case Years: back.add_term(Term::AddYears, -m_interval); break;
    default: return step;
    }
    ZQDate d = back.evaluate(moment, owner);
    for (int i = 0; i < MaxExcludedSteps && d.is_valid(); ++i) {
        const ZQDate r = next_by_expression(d, m_expr, owner);
        if (!r.is_valid() || !(r > d))
            break;
        if (r > moment)
            return step.is_valid() && step > moment && step < r ? step : r;
        d = r;
    }
    return step;
}

ZQDate ZQDateRepeat::next_occurrence(const ZQDate& date, const ZQRepeatConfig* owner)
{
    ensure_built(owner);
    if (m_type == NotRepeating)
        return ZQDate(ZQDate::EndOfTime);
    return first_after(date, owner);
}

ZQDateSlot ZQDateRepeat::occurrence_slot(const ZQDate& previous, const ZQDate& occurrence, const ZQDate& otherEnd,
                                         const ZQRepeatConfig* owner)
{
    ensure_built(owner);
    ZQDate e = occurrence;
    const int mode = work_mode();
    if (mode == 2 || mode == 3) {
        if (previous.is_valid()) {
            if (m_offsetExpr.m_relative == "TIME")
                e = next_by_expression(occurrence, m_offsetExpr, owner);
            else if (m_offset != 0 || m_type == Expression || !otherEnd.is_valid())
                e = next_by_expression(previous, m_offsetExpr, owner);
            else
                e = otherEnd;
        } else {
            e = m_offsetExpr.evaluate(occurrence, owner);
        }
    }
    return ZQDateSlot(occurrence, e, true);
}

int ZQDateRepeat::occurrences(const ZQDateSlot& item, const ZQDateSlot& range, int count,
                              const ZQRepeatConfig* owner, std::vector<ZQDateSlot>& out)
{
    out.clear();
    ZQDate q = range.start().is_valid() ? range.start() : date_now();
    const int mode = work_mode();
    // A walk that starts on the item's own occurrence steps on from it; one
    // that starts anywhere else keeps the occurrences after its start.
    bool onOccurrence = false;
    ZQDate own(ZQDate::Unset);
    if (item.is_valid()) {
        out.push_back(item);
        own = mode == 3 ? item.end() : item.start();
        if (item.start() > q)
            q = own;
        onOccurrence = q == item.start() || q == item.end();
    }
    if (m_type == NotRepeating)
        return ZQErrC_ok;
    // Occurrences before the begin are never listed, and those after the
    // range's end end the walk: a begin past the range leaves nothing to
    // walk to (a far begin with a short interval would take every step).
    if (m_begin.is_valid() && range.end().is_valid() && m_begin > range.end())
        return ZQErrC_ok;
    for (long steps = 0; steps < MaxOccurrenceSteps; ++steps) {
        ensure_built(owner);
        const ZQDate o = steps == 0 && !onOccurrence ? first_after(q, owner) : next_by_expression(q, m_expr, owner);
        if (!o.is_valid() || !(o > q) || o > range.end() || (m_end.is_valid() && o > m_end) ||
            static_cast<long>(out.size()) >= static_cast<long>(count))
            break;
        ensure_built(owner);
        ZQDate e = o;
        if (mode == 2 || mode == 3) {
            if (q.is_valid())
                e = next_by_expression(m_offsetExpr.m_relative == "TIME" ? o : q, m_offsetExpr, owner);
            else
                e = m_offsetExpr.evaluate(o, owner);
        }
        const ZQDateSlot slot(o, e, true);
        // A due item that began before the range is its own occurrence: listed once.
        if (!(m_begin.is_valid() && slot.start() < m_begin) && o != own)
            out.push_back(slot);
        q = o;
    }
    return ZQErrC_ok;
}

int ZQDateRepeat::build_slots(bool force, const ZQDateSlot& item, const ZQRepeatConfig* owner)
{
    ZQ_CHECK(build_slots(force, item, owner, window(), window_count()));
    return ZQErrC_ok;
}

int ZQDateRepeat::build_slots(bool force, const ZQDateSlot& item, const ZQRepeatConfig* owner,
                              const ZQDateSlot& window, int count)
{
    if (m_type == NotRepeating) {
        m_slots.clear();
        if (item.is_valid())
            m_slots.push_back(item);
        m_backSlots.clear();
    }
    if (m_state == 2 && !force)
        return ZQErrC_ok;
    if (count >= 0 || window.is_valid()) {
        std::vector<ZQDateSlot> found;
        ZQ_CHECK(occurrences(item, window, count, owner, found));
        m_slots.swap(found);
        m_state = 2;
    }
    const ZQDate now = m_slots.empty() ? date_now() : m_slots.front().start();
    if (m_begin.is_valid() && m_begin < now) {
        std::vector<ZQDateSlot> found;
        ZQ_CHECK(occurrences(ZQDateSlot(ZQDate::StartOfTime), ZQDateSlot(m_begin, now, false), count, owner, found));
        m_backSlots.swap(found);
    }
    return ZQErrC_ok;
}

std::string ZQDateRepeat::expression_text() const
{
    return m_expr.to_text();
}

} // namespace ZQTarvel

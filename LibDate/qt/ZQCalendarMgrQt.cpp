/*
 * Keeps a day, a week and a month query over one calendar in step with a current date, and draws
 * the registered views from them. set_date only moves the ranges and the date; refresh_views then
 * runs the queries and redraws, so whatever moves the date calls the two in that order. Signals of
 * the views come back through the connections made in add_view: a selected date moves the manager
 * and is then announced, while a clicked item is passed on before the redraw.
 */
#include "LibDate/qt/ZQCalendarMgrQt.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibDate/qt/ZQMonthViewQt.h"
#include "LibDate/qt/ZQWeekViewQt.h"

#include <QWidget>
#include <algorithm>

namespace ZQTarvel {

namespace {

const int GridSeconds = 43 * 86400;

// The day of the parts at that time of day, as a wall-clock time in the default zone.
ZQDate default_zone_time(ZQDateDetails parts, int hour, int minute, int second)
{
    // The parts are a copy, so the caller can build both ends of a range from the same details.
    parts.m_hour = hour;
    parts.m_minute = minute;
    parts.m_second = second;
    parts.m_micro = 0;
    parts.m_timeZone = ZONE_DEFAULT;
    return parts.to_date(ZONE_KEEP);
}

// QWidget::isVisible is false while a parent is hidden, so a view on a tab that is not showing
// does not count; one merely covered by another window does.
bool any_visible(const std::vector<QObject*>& views, bool (*is_kind)(QObject*))
{
    for (QObject* v : views) {
        if (!is_kind(v))
            continue;
        QWidget* w = qobject_cast<QWidget*>(v);
        if (w && w->isVisible())
            return true;
    }
    return false;
}

bool is_day_view(QObject* o)
{
    return qobject_cast<ZQDayViewQt*>(o) != nullptr;
}

bool is_week_view(QObject* o)
{
    return qobject_cast<ZQWeekViewQt*>(o) != nullptr;
}

bool is_month_view(QObject* o)
{
    return qobject_cast<ZQMonthViewQt*>(o) != nullptr;
}

// Sorts the results of the sub-queries, not of the query itself, and passes over a null one. The
// sort has to come after the refresh that renews the results.
[[nodiscard]] int refresh_per_day(ZQCalendarQuery& query)
{
    ZQ_CHECK(query.refresh());
    for (int i = 0; i < query.sub_query_count(); ++i)
        if (ZQCalendarQuery* sub = query.sub_query(i))
            sub->sort_result();
    return ZQErrC_ok;
}

} // namespace

// Brings both ways of failing, a returned code and a thrown ZQErrDetails, down to one status and
// shows it. Answers 0 when nothing failed, otherwise what error_show answers, which callers
// compare with a severity. Slots run their work through this because Qt does not support
// exceptions leaving a slot; exceptions of other types still pass through.
int zq_show_failure(const std::function<int()>& step, const std::string& location)
{
    int status;
    try {
        status = step();
    } catch (const ZQErrDetails&) {
        status = error_current_code();
    }
    if (!error_is_failure(status))
        return 0;
    return error_show(error_add_context(location), ZQSevSerious);
}

// The calendar must stay declared before the queries: they hold its address, and members are
// destroyed in reverse order, so it outlives them. The views are plain pointers that are not owned
// here.
struct ZQCalendarMgrQt::Impl {
    ZQCalendar m_calendar;
    ZQCalendarQuery m_dayQuery{&m_calendar};
    ZQCalendarQuery m_weekQuery{&m_calendar};
    ZQCalendarQuery m_monthQuery{&m_calendar};
    bool m_groupResults = true;
    ZQDate m_currentTime;
    std::vector<QObject*> m_views;
};

// Sets the date and the ranges but runs no query; that waits for the first refresh_views.
ZQCalendarMgrQt::ZQCalendarMgrQt() : QObject(nullptr), impl(new Impl)
{
    impl->m_calendar.reset(true);
    impl->m_groupResults = true;
    set_date(date_now());
}

ZQCalendarMgrQt::~ZQCalendarMgrQt()
{
    delete impl;
}

std::ostream& ZQCalendarMgrQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendarMgrQt", stream, indent);
    impl->m_calendar.dump(d.section("impl->m_calendar"), d.indent() + 1);
    impl->m_dayQuery.dump(d.section("impl->m_dayQuery"), d.indent() + 1);
    impl->m_weekQuery.dump(d.section("impl->m_weekQuery"), d.indent() + 1);
    impl->m_monthQuery.dump(d.section("impl->m_monthQuery"), d.indent() + 1);
    d.add_value("impl->m_groupResults", impl->m_groupResults);
    impl->m_currentTime.dump(d.section("impl->m_currentTime"), d.indent() + 1);
    return stream;
}

int ZQCalendarMgrQt::do_update_display()
{
    return refresh_views();
}

// Add a view once only, as a second call would store it again and double its connections. An
// object of another kind is kept until its destruction but is never drawn.
int ZQCalendarMgrQt::add_view(QObject* view)
{
    if (!view)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    impl->m_views.push_back(view);
    // Generic because the day view is connected as its own class, while week and month views share
    // ZQCalendarViewQt.
    auto hear = [this](auto* v) {
        using View = std::remove_pointer_t<decltype(v)>;
        connect(v, &View::selectId, this, &ZQCalendarMgrQt::item_selected);
        connect(v, &View::contextId, this, &ZQCalendarMgrQt::context_requested);
        connect(v, &View::dateSelected, this, &ZQCalendarMgrQt::date_selected);
        // The owner hears of the click first, then every view is redrawn.
        connect(v, &View::selectId, this, &ZQCalendarMgrQt::redraw);
    };
    if (ZQDayViewQt* day = qobject_cast<ZQDayViewQt*>(view))
        hear(day);
    else if (is_week_view(view) || is_month_view(view))
        hear(static_cast<ZQCalendarViewQt*>(view));
    connect(view, &QObject::destroyed, this, &ZQCalendarMgrQt::widget_deleted);
    return ZQErrC_ok;
}

const std::vector<QObject*>& ZQCalendarMgrQt::views() const
{
    return impl->m_views;
}

ZQCalendar& ZQCalendarMgrQt::get_calendar()
{
    return impl->m_calendar;
}

const ZQDateSlot& ZQCalendarMgrQt::get_range() const
{
    return impl->m_dayQuery.range();
}

const ZQDateSlot& ZQCalendarMgrQt::week_range() const
{
    return impl->m_weekQuery.range();
}

const ZQDateSlot& ZQCalendarMgrQt::month_range() const
{
    return impl->m_monthQuery.range();
}

const ZQDate& ZQCalendarMgrQt::current_date() const
{
    return impl->m_currentTime;
}

// Does not refresh, so the views keep their old content until refresh_views runs. dateChanged goes
// out last, when the three ranges and the current time already agree, and only if the day kept has
// changed.
void ZQCalendarMgrQt::set_date(const ZQDate& date)
{
    const ZQDate before = impl->m_currentTime;
    const ZQDateDetails parts(date, ZONE_KEEP);

    impl->m_dayQuery.set_range(
        ZQDateSlot(default_zone_time(parts, 0, 0, 0), default_zone_time(parts, 23, 59, 59), false), false);

    // Eight days from the locale's first weekday: the week view shows seven.
    const int first = ZQLocale::instance()->first_day();
    ZQDateDetails weekFirst = parts;
    weekFirst.set_weekday_in_week(first, parts.m_dayMonth, parts.m_month, parts.m_year);
    ZQDateDetails weekLast = parts;
    // The last weekday is six after the first, wrapped at seven: first 1 gives 0, first 0 gives 6.
    // One day and 86399 seconds on from its midnight is 23:59:59 of the eighth day.
    weekLast.set_weekday_in_week((first + 6) % 7, parts.m_dayMonth, parts.m_month, parts.m_year);
    impl->m_weekQuery.set_range(ZQDateSlot(default_zone_time(weekFirst, 0, 0, 0),
                                           default_zone_time(weekLast, 0, 0, 0) + ZQDuration(1, 86399, 0), false),
                                true);

    // 43 days from the first weekday of the week holding the 1st: the month view shows 42.
    ZQDateDetails gridFirst = parts;
    gridFirst.set_weekday_in_week(first, 0, parts.m_month, parts.m_year);
    const ZQDate gridStart = default_zone_time(gridFirst, 0, 0, 0);
    // If 1 June is the first weekday of its week, the range runs from there to 13 July, 23:59:59:
    // 30 days of June and 13 of July.
    impl->m_monthQuery.set_range(ZQDateSlot(gridStart, gridStart + ZQDuration(GridSeconds - 1), false), true);

    // Noon makes two times of one day compare equal, so choosing 09:10 and then 17:45 emits no
    // second dateChanged. It also leaves room on both sides, so that a clock change of an hour
    // cannot push a step of whole days onto the wrong date.
    ZQDateDetails noon = parts;
    noon.m_hour = 12;
    noon.m_minute = 0;
    noon.m_second = 0;
    noon.m_micro = 0;
    impl->m_currentTime = noon.to_date(ZONE_KEEP);
    if (impl->m_currentTime != before)
        emit dateChanged();
}

// The registered views stay, and are not redrawn here.
void ZQCalendarMgrQt::reset_to_now()
{
    impl->m_calendar.reset(true);
    impl->m_groupResults = true;
    set_date(date_now());
}

// The date is not put back when the refresh fails.
int ZQCalendarMgrQt::move_days(int days)
{
    ZQ_TRY
    {
        set_date(impl->m_currentTime + ZQDuration(days, 0, 0));
        ZQ_CHECK(refresh_views());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// Days of the month count from 0. The day is set to 0 before normalising so that a long day cannot
// spill into the following month, then cut to the new month's length: from the 31st of January,
// day 30, one month on in a 28-day February gives min(30, 27) = 27, the 28th. The cut day is not
// remembered, so another month on gives the 28th of March.
int ZQCalendarMgrQt::move_calendar(int months, int years)
{
    ZQ_TRY
    {
        ZQDateDetails parts(impl->m_currentTime, ZONE_KEEP);
        const int day = parts.m_dayMonth;
        parts.m_month += months;
        parts.m_year += years;
        parts.m_dayMonth = 0;
        parts.normalise();
        const int length = date_days_in_month(parts.m_month, parts.m_year);
        parts.m_dayMonth = std::min(day, length - 1);
        set_date(parts.to_date(ZONE_KEEP));
        ZQ_CHECK(refresh_views());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQCalendarMgrQt::next_day()
{
    return move_days(1);
}

int ZQCalendarMgrQt::prev_day()
{
    return move_days(-1);
}

int ZQCalendarMgrQt::next_week()
{
    return move_days(7);
}

int ZQCalendarMgrQt::prev_week()
{
    return move_days(-7);
}

int ZQCalendarMgrQt::next_month()
{
    return move_calendar(1, 0);
}

int ZQCalendarMgrQt::prev_month()
{
    return move_calendar(-1, 0);
}

int ZQCalendarMgrQt::next_year()
{
    return move_calendar(0, 1);
}

int ZQCalendarMgrQt::prev_year()
{
    return move_calendar(0, -1);
}

int ZQCalendarMgrQt::go_today()
{
    ZQ_TRY
    {
        set_date(date_now());
        ZQ_CHECK(refresh_views());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// The picker starts from the current day, and the choice arrives through date_chosen, not through
// the return value.
int ZQCalendarMgrQt::choose_date(QWidget* parent)
{
    ZQ_CHECK(ZQDateTimeSelectQt::select_date(this, &ZQCalendarMgrQt::date_chosen, false, get_range().start(),
                                             parent));
    return ZQErrC_ok;
}

int ZQCalendarMgrQt::refresh_views()
{
    const std::vector<QObject*>& views = impl->m_views;
    // A query is run only if a view of its kind can be seen, which spares the work for the others.
    if (any_visible(views, is_day_view)) {
        ZQ_CHECK(impl->m_dayQuery.refresh());
        impl->m_dayQuery.sort_result();
    }
    if (any_visible(views, is_week_view))
        ZQ_CHECK(refresh_per_day(impl->m_weekQuery));
    if (any_visible(views, is_month_view))
        ZQ_CHECK(refresh_per_day(impl->m_monthQuery));
    // Hidden views too, from whatever their query last held. A copy: a
    // redraw may end in a view's destruction.
    const std::vector<QObject*> drawn = views;
    for (QObject* v : drawn) {
        // views refers to the live list, which widget_deleted shortens, so a pointer no longer
        // found there belongs to a destroyed view and must not be touched.
        if (std::find(views.begin(), views.end(), v) == views.end())
            continue;
        if (ZQDayViewQt* day = qobject_cast<ZQDayViewQt*>(v))
            ZQ_CHECK(day->display_day(impl->m_dayQuery, impl->m_calendar, impl->m_groupResults, 0,
                                      impl->m_currentTime));
        else if (ZQWeekViewQt* week = qobject_cast<ZQWeekViewQt*>(v))
            ZQ_CHECK(week->display_week(impl->m_weekQuery, impl->m_calendar, impl->m_groupResults,
                                        impl->m_currentTime));
        else if (ZQMonthViewQt* month = qobject_cast<ZQMonthViewQt*>(v))
            ZQ_CHECK(month->display_month(impl->m_monthQuery, impl->m_calendar, impl->m_groupResults,
                                          impl->m_currentTime));
    }
    return ZQErrC_ok;
}

// QObject emits destroyed from its own destructor, when the view's derived parts are already gone,
// so the pointer may be compared but not cast to a view or called.
void ZQCalendarMgrQt::widget_deleted(QObject* widget)
{
    std::vector<QObject*>& views = impl->m_views;
    auto at = std::find(views.begin(), views.end(), widget);
    if (at != views.end())
        views.erase(at);
}

void ZQCalendarMgrQt::item_selected(ZQId id, ZQDate date)
{
    emit selectId(id, date);
}

void ZQCalendarMgrQt::context_requested(ZQId id, QPoint point, ZQDate date, QWidget* widget)
{
    emit contextId(id, point, date, widget);
}

// After a serious failure the owner gets neither of the two signals, though the date has moved and
// dateChanged may already have gone out.
void ZQCalendarMgrQt::date_selected(ZQDate date)
{
    set_date(date);
    if (zq_show_failure([this] { return refresh_views(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    emit updateDisplay();
    emit dateSelected(date);
}

void ZQCalendarMgrQt::date_chosen(ZQDate date)
{
    date_selected(date);
}

// The status can be dropped, as a failure has already been shown.
void ZQCalendarMgrQt::redraw()
{
    zq_show_failure([this] { return refresh_views(); }, ZQ_HERE);
}

} // namespace ZQTarvel

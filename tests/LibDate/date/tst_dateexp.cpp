/*
 * Checks date expressions from end to end: ZQDateExp::parse() turns typed text into a list of
 * terms, evaluate() applies them to a base date, and to_text() writes them out again. Expected
 * values are built term by term with make() and compared through describe(), which gives readable
 * failures. Every test runs against a fixed clock in UTC with weeks starting on Monday and
 * month-day-year dates, all set once in initTestCase(); tests that need another date order switch
 * it through InDateOrder. Small work-day calendars stand in for a repeat's owner, to show when a
 * calendar is asked and that evaluation ends within its bounds.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include <QtTest/QtTest>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

using T = ZQDateExpTerm;

// Wednesday 15 January 2025, 10:20:30 UTC: the clock of every test.
const std::int64_t kNowSeconds = 1736936430;

// Month and day count from 0 here, unlike in at() below: utc(2025, 0, 14) and at(2025, 1, 15) are
// the same day. Mixing them up shifts both the day and the month by one.
ZQDate utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return ZQDate(y, m, d, h, mi, s, us, 0);
}

// Calendar day as written (month and day from 1), in UTC.
ZQDate at(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return ZQDate(y, m - 1, d - 1, h, mi, s, us, 0);
}

// Picks the first date style of the wanted order; answers the style it replaced.
int use_date_order(int order)
{
    ZQLocale* l = ZQLocale::instance();
    const int kept = l->date_style_index();
    // If no style has the wanted order, the loop ends without changing anything, and the caller
    // gets no sign of it. That is why tests check active() or date_style() after the switch.
    const int n = static_cast<int>(ZQLocale::build_date_styles().size());
    for (int i = 0; i < n; ++i)
        if (ZQLocale::build_date_styles()[static_cast<size_t>(i)].order() == order) {
            l->set_date_style(i);
            break;
        }
    return kept;
}

// The first date style of an order while it lives; the style before it afterwards.
class InDateOrder
{
public:
    // m_kept is filled by the call that switches the style, so the old index is taken at the
    // moment of the change.
    explicit InDateOrder(int order) : m_kept(use_date_order(order)), m_order(order) {}
    // Runs also when a failed check leaves the test function early, so a wrong date order cannot
    // spread to later tests.
    ~InDateOrder() { ZQLocale::instance()->set_date_style(m_kept); }
    bool active() const { return ZQLocale::instance()->date_style() == m_order; }

private:
    int m_kept;
    int m_order;
};

// Goes through add_term() and does not fill m_term directly, because add_term() also sets
// m_relative for a Relative term. Without that the result would never equal a parsed "@TIME".
ZQDateExp make(std::initializer_list<ZQDateExpTerm> terms)
{
    ZQDateExp e;
    for (const auto& t : terms)
        e.add_term(t.m_type, t.m_value, t.m_tag);
    return e;
}

// Writes each term as type:value, with /tag if there is one, and the relative tag at the end after
// " @". Two expressions that differ in a single term thus show the place in the failure message.
QString describe(const ZQDateExp& e)
{
    QStringList parts;
    for (const auto& t : e.m_term)
        parts << QString("%1:%2%3").arg(t.m_type).arg(t.m_value).arg(t.m_tag.empty() ? QString() : "/" + qs(t.m_tag));
    return parts.join(" ") + (e.m_relative.empty() ? QString() : " @" + qs(e.m_relative));
}

// Work days are Monday to Thursday in the calendar "SHORT", every weekday otherwise;
// it counts its calls so that a test can see the calendar reached it.
class FourDayWeek : public ZQRepeatConfig
{
public:
    // The name is compared in capitals because the parser raises calendar names to upper case: a
    // typed "short" arrives as "SHORT". A term without a name arrives with an empty string and
    // gets the Monday to Friday rule.
    bool is_work_day(const ZQDateDetails& d, const std::string& calendar) const override
    {
        ++calls;
        lastCalendar = calendar;
        if (calendar == "SHORT")
            return d.m_dayWeek >= 1 && d.m_dayWeek <= 4;
        return d.m_dayWeek >= 1 && d.m_dayWeek <= 5;
    }
    // Mutable because is_work_day() is const in the interface, yet the counts must change during
    // an evaluation.
    mutable int calls = 0;
    mutable std::string lastCalendar;
};

// The weekdays, asked day by day: what an evaluation without a calendar
// must come to.
class Weekdays : public ZQRepeatConfig
{
public:
    bool is_work_day(const ZQDateDetails& d, const std::string&) const override { return d.is_work_day(); }
};

// A calendar without a single work day: every walk runs to its bound.
class NoWorkDays : public ZQRepeatConfig
{
public:
    bool is_work_day(const ZQDateDetails&, const std::string&) const override { return false; }
};

} // namespace

// Data rows are built before their test function runs but after initTestCase(), so they too see
// the fixed clock and locale.
class TestDateExp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Optional, so the clock starts with emplace() in initTestCase() and ends with reset() in
    // cleanupTestCase(), and not with the construction of the test object.
    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first ZQLocale::instance() call, so that a lookup through this variable
        // leads to the temporary directory.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale* l = ZQLocale::instance();
        l->set_default_locale(true);
        l->set_first_day(1);
        l->set_default_zone(ZONE_LOCAL);
        use_date_order(0);
        // Guards the expected values below: slash dates like "01/02/03" are read month first only
        // if order 0 was really found.
        QCOMPARE(l->date_style(), 0);
        m_clock.emplace(kNowSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }

    // Stored days, months and weeks count from 0, so 15 January is SetDay 14 and SetMonth 0. The
    // rows show three special outcomes: blank text is EndOfTime, an unknown word makes the whole
    // text a single Invalid term, and a construct broken off in the middle stops the reading but
    // keeps the terms before it.
    void compile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ZQDateExp>("expected");
        const ZQDateExp time930 = make({{T::SetHour, 9}, {T::SetMinute, 30}, {T::SetSecond, 0}, {T::SetMicro, 0}});
        const ZQDateExp jan15 = make({{T::SetDay, 14}, {T::SetMonth, 0}});
        const ZQDateExp empty;
        const ZQDateExp invalid = make({{T::Invalid, 0}});
        const ZQDateExp eot = make({{T::EndOfTime, 0}});

        QTest::newRow("empty") << "" << eot;
        QTest::newRow("blanks") << "   " << eot;
        QTest::newRow("tabs") << "\t\t" << eot;
        QTest::newRow("TOMORROW") << "TOMORROW" << make({{T::Tomorrow, 0}});
        QTest::newRow("tom") << "tom" << make({{T::Tomorrow, 0}});
        QTest::newRow("Tomorrow") << "Tomorrow" << make({{T::Tomorrow, 0}});
        // Keywords are accepted at certain lengths only: TOM and TOMORROW are, the form in between
        // is not and makes the text invalid.
        QTest::newRow("TOMO") << "TOMO" << invalid;
        QTest::newRow("yes tod now") << "yes tod now" << make({{T::Yesterday, 0}, {T::Today, 0}, {T::Now, 0}});
        // A time gives four terms even when only the hour is typed, so "5 PM" also clears minutes,
        // seconds and microseconds. The hour stays 5 and PM follows as its own term; the two are
        // combined at evaluation.
        QTest::newRow("5 PM") << "5 PM"
                              << make({{T::SetHour, 5}, {T::SetMinute, 0}, {T::SetSecond, 0}, {T::SetMicro, 0}, {T::Pm, 1}});
        QTest::newRow("12 AM") << "12 AM"
                               << make({{T::SetHour, 12}, {T::SetMinute, 0}, {T::SetSecond, 0}, {T::SetMicro, 0}, {T::Am, 1}});
        QTest::newRow("5pm") << "5pm"
                             << make({{T::SetHour, 5}, {T::SetMinute, 0}, {T::SetSecond, 0}, {T::SetMicro, 0}, {T::Pm, 1}});
        QTest::newRow("9:30") << "9:30" << time930;
        QTest::newRow("9;30") << "9;30" << time930;
        // The digits after the point are a fraction, scaled to microseconds: .5 is 500000, while
        // .000007 is 7.
        QTest::newRow("9:30:15.5") << "9:30:15.5"
                                   << make({{T::SetHour, 9}, {T::SetMinute, 30}, {T::SetSecond, 15}, {T::SetMicro, 500000}});
        QTest::newRow("9:30:15.000007") << "9:30:15.000007"
                                        << make({{T::SetHour, 9}, {T::SetMinute, 30}, {T::SetSecond, 15}, {T::SetMicro, 7}});
        QTest::newRow("9: stops") << "9:" << empty;
        // The half-finished time leaves no terms, not even for 9 and 30, but TODAY before it
        // stays.
        QTest::newRow("9:30: stops") << "TODAY 9:30:" << make({{T::Today, 0}});
        // These spellings must all give the day before the month, whichever was typed first,
        // because the tests compare term lists in order.
        QTest::newRow("JAN 15") << "JAN 15" << jan15;
        QTest::newRow("15 JAN") << "15 JAN" << jan15;
        QTest::newRow("15-JAN") << "15-JAN" << jan15;
        QTest::newRow("15TH JAN") << "15TH JAN" << jan15;
        QTest::newRow("January 15") << "January 15" << jan15;
        QTest::newRow("JAN alone") << "JAN" << make({{T::SetMonth, 0}});
        QTest::newRow("JAN 15-2025") << "JAN 15-2025" << make({{T::SetDay, 14}, {T::SetMonth, 0}, {T::SetYear, 2025}});
        QTest::newRow("15-JAN-2025") << "15-JAN-2025" << make({{T::SetDay, 14}, {T::SetMonth, 0}, {T::SetYear, 2025}});
        QTest::newRow("2025-03-04") << "2025-03-04" << make({{T::SetDay, 3}, {T::SetMonth, 2}, {T::SetYear, 2025}});
        // Order 0 reads month, day, year: month 1 is stored as 0, day 2 as 1, and the year 03
        // becomes 2003.
        QTest::newRow("01/02/03 order 0") << "01/02/03" << make({{T::SetDay, 1}, {T::SetMonth, 0}, {T::SetYear, 2003}});
        QTest::newRow("3/4 order 0") << "3/4" << make({{T::SetDay, 3}, {T::SetMonth, 2}});
        QTest::newRow("12/31/2025 order 0") << "12/31/2025" << make({{T::SetDay, 30}, {T::SetMonth, 11}, {T::SetYear, 2025}});
        // With the test clock in 2025, a two-digit year up to ten years ahead stays in this
        // century: 35 is 2035. One more, 36, is taken as 1936.
        QTest::newRow("two-digit year ahead") << "1/1/35" << make({{T::SetDay, 0}, {T::SetMonth, 0}, {T::SetYear, 2035}});
        QTest::newRow("two-digit year behind") << "1/1/36" << make({{T::SetDay, 0}, {T::SetMonth, 0}, {T::SetYear, 1936}});
        QTest::newRow("date sep then nothing") << "15/" << empty;
        QTest::newRow("date second sep then word") << "15/3/X" << empty;
        // A four-digit number alone is a year, but a small one alone gives no term. Later tests
        // use "15" as a handy text for an empty expression.
        QTest::newRow("2025") << "2025" << make({{T::SetYear, 2025}});
        QTest::newRow("15 alone") << "15" << empty;
        QTest::newRow("15 FOO") << "15 FOO" << empty;
        // An ordinal weekday is packed into one value: the last digit is the weekday and the tens
        // are the ordinal plus 3. 2nd Monday is (2 + 3) * 10 + 1 = 51, and 6th Friday is 95. A
        // bare weekday stays below 10, as 4 for Thursday.
        QTest::newRow("2ND MONDAY") << "2ND MONDAY" << make({{T::SetWeekday, 51}});
        QTest::newRow("6TH FRIDAY") << "6TH FRIDAY" << make({{T::SetWeekday, 95}});
        QTest::newRow("1st mon.") << "1st mon." << make({{T::SetWeekday, 41}});
        QTest::newRow("3RD") << "3RD" << make({{T::SetDay, 2}});
        QTest::newRow("weekday") << "Thu, 8:00"
                                 << make({{T::SetWeekday, 4}, {T::SetHour, 8}, {T::SetMinute, 0}, {T::SetSecond, 0}, {T::SetMicro, 0}});
        // Two terms in this order: first a week ahead, then Friday within the week reached. From a
        // Tuesday this gives the Friday of the following week, not the nearest one.
        QTest::newRow("NEXT FRIDAY") << "NEXT FRIDAY" << make({{T::AddDays, 7}, {T::SetWeekday, 5}});
        QTest::newRow("LAST MONTH") << "LAST MONTH" << make({{T::AddMonths, -1}});
        QTest::newRow("NEXT WEEK") << "next week" << make({{T::AddDays, 7}});
        QTest::newRow("NEXT YEAR") << "NEXT YEAR" << make({{T::AddYears, 1}});
        QTest::newRow("LAST WORKDAY") << "LAST WORKDAY" << make({{T::WorkDay, -1}});
        // The word after WORKDAYFOR is its calendar name, kept as the tag in upper case.
        QTest::newRow("NEXT WORKDAYFOR") << "NEXT WORKDAYFOR hol" << make({{T::WorkDay, 1, "HOL"}});
        QTest::newRow("NEXT FOO") << "NEXT FOO" << empty;
        QTest::newRow("+2 D 17:30") << "+2 D 17:30"
                                    << make({{T::AddDays, 2}, {T::SetHour, 17}, {T::SetMinute, 30}, {T::SetSecond, 0}, {T::SetMicro, 0}});
        QTest::newRow("+3D") << "+3D" << make({{T::AddDays, 3}});
        QTest::newRow("+3 DAYS") << "+3 DAYS" << make({{T::AddDays, 3}});
        QTest::newRow("+1:30") << "+1:30" << make({{T::AddHours, 1}, {T::AddMinutes, 30}});
        // The minus after the plus applies to all parts of the offset, so -1:30:10 takes away the
        // minutes and seconds as well.
        QTest::newRow("+-1:30:10") << "+-1:30:10" << make({{T::AddHours, -1}, {T::AddMinutes, -30}, {T::AddSeconds, -10}});
        QTest::newRow("+-2 H") << "+-2 H" << make({{T::AddHours, -2}});
        QTest::newRow("+90 MINUTES") << "+90 MINUTES" << make({{T::AddMinutes, 90}});
        QTest::newRow("+5 US") << "+5 USECONDS" << make({{T::AddMicro, 5}});
        // Weeks are turned into days when parsed, 2 * 7 = 14, so typed text does not give an
        // AddWeeks term here.
        QTest::newRow("+2 W") << "+2 W" << make({{T::AddDays, 14}});
        QTest::newRow("+1 MO +1 Y") << "+1 MO +1 Y" << make({{T::AddMonths, 1}, {T::AddYears, 1}});
        // M alone gives no term, while MO is read as months and MINUTES as minutes.
        QTest::newRow("+1 M") << "+1 M" << empty;
        QTest::newRow("+ alone") << "TODAY +" << make({{T::Today, 0}});
        QTest::newRow("+2 WORKDAYFOR Holidays") << "+2 WORKDAYFOR Holidays" << make({{T::WorkDay, 2, "HOLIDAYS"}});
        QTest::newRow("+-2 WORKDAY") << "+-2 WORKDAY" << make({{T::WorkDay, -2}});
        // The zone value is twice the offset in seconds: 5:30 h is 19800 s, stored as 39600, and
        // -3 h is -10800 s, stored as -21600.
        QTest::newRow("UTC+5:30") << "UTC+5:30" << make({{T::Zone, 39600}});
        QTest::newRow("GMT-3") << "GMT-3" << make({{T::Zone, -21600}});
        QTest::newRow("UTC") << "UTC" << make({{T::Zone, 0}});
        QTest::newRow("UTC+5:") << "UTC+5:" << empty;
        // An offset out of range is dropped, but the zone name before it still counts, leaving
        // plain UTC.
        QTest::newRow("UTC offset too large") << "UTC+30" << make({{T::Zone, 0}});
        QTest::newRow("zones") << "LOCAL DEFAULTZONE DST NODST"
                               << make({{T::Zone, ZONE_LOCAL}, {T::Zone, ZONE_DEFAULT}, {T::Dst, 1}, {T::Dst, 0}});
        QTest::newRow("HOUR MINUTE SECOND USECOND WEEK") << "HOUR 5 PM MINUTE 3 SECOND 4 USECOND 6 WEEK 10"
            << make({{T::SetHour, 5}, {T::Pm, 1}, {T::SetMinute, 3}, {T::SetSecond, 4}, {T::SetMicro, 6}, {T::SetWeek, 9}});
        // A keyword that lacks its number is skipped without an error, and the next word is read
        // as usual.
        QTest::newRow("HOUR without number") << "HOUR TODAY" << make({{T::Today, 0}});
        QTest::newRow("WORKDAY FIXED") << "WORKDAY FIXEDFOR x FIXED WORKDAYFOR y"
            << make({{T::WorkDay, 0}, {T::Fixed, 0, "X"}, {T::Fixed, 0}, {T::WorkDay, 0, "Y"}});
        // Brackets and bars become terms of their own in the flat list; the nesting is worked out
        // only when the expression is evaluated.
        QTest::newRow("groups") << "( MON | THU ) 8:00"
            << make({{T::GroupOpen, 0}, {T::SetWeekday, 1}, {T::GroupOr, 0}, {T::SetWeekday, 4}, {T::GroupClose, 0},
                     {T::SetHour, 8}, {T::SetMinute, 0}, {T::SetSecond, 0}, {T::SetMicro, 0}});
        QTest::newRow("XYZ") << "XYZ" << invalid;
        // "no" is November's first letters; the words after it are none.
        QTest::newRow("a month's first letters, then other words") << "no such day" << invalid;
        QTest::newRow("& 10") << "& 10" << invalid;
        QTest::newRow("JAN 10 &") << "JAN 10 &" << invalid;
        QTest::newRow("underscore word") << "TODAY NEXT_WEEK" << invalid;
        QTest::newRow("non-ASCII byte") << "TODAY \xc3\xa9" << invalid;
        // Numbers stop at 99999999, so a long run of digits cannot overflow the term value.
        QTest::newRow("huge number clamped") << "+99999999999999999999 D" << make({{T::AddDays, 99999999}});
        QTest::newRow("dot and comma skipped") << "TODAY . , TOMORROW" << make({{T::Today, 0}, {T::Tomorrow, 0}});
    }
    // The description is compared first because it shows both sides on failure; the equality check
    // then covers operator== itself.
    void compile()
    {
        QFETCH(QString, text);
        QFETCH(ZQDateExp, expected);
        const ZQDateExp got = ZQDateExp::parse(text.toStdString());
        QCOMPARE(describe(got), describe(expected));
        QVERIFY(got == expected);
    }

    void relative_tag()
    {
        const ZQDateExp e = ZQDateExp::parse("@TIME +2 H");
        QCOMPARE(describe(e), describe(make({{T::Relative, 0, "TIME"}, {T::AddHours, 2}})));
        QCOMPARE(e.m_relative, std::string("TIME"));
        ZQDateExp other = make({{T::Relative, 0, "TIME"}, {T::AddHours, 2}});
        QVERIFY(other == e);
        // Changes the tag alone and leaves the terms as they were, which proves that equality
        // looks at m_relative too.
        other.m_relative = "LAST";
        QVERIFY(other != e);
        // An unreadable text drops the tag with the terms.
        QVERIFY(ZQDateExp::parse("@TIME XYZ").m_relative.empty());
        // append carries the tag over.
        ZQDateExp joined;
        joined.append(e);
        QVERIFY(joined == e);
    }

    // Orders 0, 1 and 2 are month-day-year, day-month-year and year-month-day. A four-digit number
    // in front is taken as the year in each of them, so ISO dates read the same everywhere.
    void date_orders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::newRow("d-m-y") << 1 << "01/02/03" << 0 << 1 << 2003;
        QTest::newRow("m-d-y") << 0 << "01/02/03" << 1 << 0 << 2003;
        QTest::newRow("y-m-d") << 2 << "01/02/03" << 2 << 1 << 2001;
        QTest::newRow("iso d-m-y") << 1 << "2025-03-04" << 3 << 2 << 2025;
        QTest::newRow("iso m-d-y") << 0 << "2025-03-04" << 3 << 2 << 2025;
        QTest::newRow("iso y-m-d") << 2 << "2025-03-04" << 3 << 2 << 2025;
        QTest::newRow("long year d-m-y") << 1 << "4/3/2025" << 3 << 2 << 2025;
        // A month name leaves only the day and the year to be placed. In order 2 the first number
        // is the year, so 25 becomes 2025 and 04 is the day, stored as 3.
        QTest::newRow("named y-m-d") << 2 << "25-MAR-04" << 3 << 2 << 2025;
        QTest::newRow("named d-m-y") << 1 << "04-MAR-25" << 3 << 2 << 2025;
    }
    void date_orders()
    {
        QFETCH(int, order);
        QFETCH(QString, text);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        const InDateOrder in(order);
        QVERIFY(in.active());
        QCOMPARE(describe(ZQDateExp::parse(text.toStdString())),
                 describe(make({{T::SetDay, day}, {T::SetMonth, month}, {T::SetYear, year}})));
    }

    // A full stop, comma or blank that ends a typed date separates nothing.
    void closing_separator_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year"); // -1: the text gives none
        const int none = -1;
        // These texts are unambiguous, through a month name or a leading four-digit year, so the
        // same result is expected in all three orders.
        for (int order : {0, 1, 2}) {
            const QString o = QString::number(order);
            QTest::newRow(qPrintable("named day first, order " + o)) << order << "25 DECEMBER 2025" << 24 << 11 << 2025;
            QTest::newRow(qPrintable("named month first, order " + o))
                << order << "December 25, 2025" << 24 << 11 << 2025;
            QTest::newRow(qPrintable("named, no year, order " + o)) << order << "December 25" << 24 << 11 << none;
            QTest::newRow(qPrintable("year first, order " + o)) << order << "2025-12-25" << 24 << 11 << 2025;
        }
        QTest::newRow("m.d.y, order 0") << 0 << "12.25.2025" << 24 << 11 << 2025;
        QTest::newRow("m/d/yy, order 0") << 0 << "12/25/25" << 24 << 11 << 2025;
        QTest::newRow("m/d, order 0") << 0 << "12/25" << 24 << 11 << none;
        QTest::newRow("d.m.y, order 1") << 1 << "25.12.2025" << 24 << 11 << 2025;
        QTest::newRow("d.m.yy, order 1") << 1 << "25.12.25" << 24 << 11 << 2025;
        QTest::newRow("d.m, order 1") << 1 << "25.12" << 24 << 11 << none;
        QTest::newRow("y.m.d, order 2") << 2 << "2025.12.25" << 24 << 11 << 2025;
        QTest::newRow("yy.m.d, order 2") << 2 << "25.12.25" << 24 << 11 << 2025;
    }
    void closing_separator()
    {
        QFETCH(int, order);
        QFETCH(QString, text);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        const InDateOrder in(order);
        QVERIFY(in.active());
        ZQDateExp expected = make({{T::SetDay, day}, {T::SetMonth, month}});
        if (year >= 0)
            expected.add_term(T::SetYear, year, std::string());
        // The base lies in 2031, away from the clock's 2025, so a text without a year shows that
        // it takes the year from the base. 8:15 must survive as well, since no text here sets a
        // time.
        const ZQDate base = at(2031, 3, 4, 8, 15);
        // Failures are collected over all endings and compared with an empty list at the end, so
        // one run names each ending that misbehaves instead of stopping at the first.
        QStringList wrong;
        // The empty ending comes first as a control: if the bare date already fails, the
        // separators are not to blame.
        for (const char* end : {"", ".", ",", " ", " .", ". ", "..", "-", "/"}) {
            const std::string typed = text.toStdString() + end;
            const ZQDateExp e = ZQDateExp::parse(typed);
            ZQDate d;
            const bool read = d.parse(typed, nullptr, &base);
            // at() counts from 1, while the row holds values counted from 0 as the terms do, hence
            // the + 1 on month and day.
            const ZQDate wanted = at(year >= 0 ? year : 2031, month + 1, day + 1, 8, 15);
            if (describe(e) != describe(expected) || !read || d != wanted)
                wrong << qs("\"" + typed + "\": ") + describe(e);
        }
        QCOMPARE(wrong, QStringList());
    }
    // Counterpart to closing_separator_data(): skipping a final separator must not hide an error
    // that stands before it.
    void closing_separator_keeps_errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no date") << "XYZ.";
        QTest::newRow("a stray sign before the stop") << "25 DECEMBER 2025 &.";
        QTest::newRow("a stray sign first") << "& 25.12.2025.";
        QTest::newRow("an unknown word") << "DECEMBRE 25, 2025,";
    }
    void closing_separator_keeps_errors()
    {
        QFETCH(QString, text);
        const ZQDate base = at(2031, 3, 4, 8, 15);
        QCOMPARE(describe(ZQDateExp::parse(text.toStdString())), describe(make({{T::Invalid, 0}})));
        ZQDate d;
        QVERIFY(!d.parse(text.toStdString(), nullptr, &base));
        // A failed parse does not leave the former value in place but makes the date unset, so
        // callers must not rely on the old date after false.
        QVERIFY(d.is_unset());
    }

    // Most terms print with a leading space, which keeps neighbours apart without a separate
    // joining step. The last column tells whether parse() gives the same terms back; where it is
    // false, only the text itself is checked.
    void text_form_data()
    {
        QTest::addColumn<ZQDateExp>("expr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("time pm") << make({{T::SetHour, 9}, {T::SetMinute, 5}, {T::SetSecond, 0}, {T::SetMicro, 0}, {T::Pm, 1}})
                                 << " 9:05:00PM" << true;
        QTest::newRow("time micro") << make({{T::SetHour, 9}, {T::SetMinute, 30}, {T::SetSecond, 15}, {T::SetMicro, 7}})
                                    << " 9:30:15.000007" << true;
        QTest::newRow("back days") << make({{T::AddDays, -3}}) << " +-3 Day" << true;
        QTest::newRow("offsets") << make({{T::AddMicro, 5}, {T::AddSeconds, 1}, {T::AddMinutes, 2}, {T::AddHours, 3}, {T::AddMonths, 4}, {T::AddYears, 5}})
                                 << " +5 USecond +1 Second +2 Minute +3 Hour +4 Month +5 Year" << true;
        // Cannot read back as written, because the parser turns weeks into days and would answer
        // AddDays 14.
        QTest::newRow("weeks") << make({{T::AddWeeks, 2}}) << " +2 Week" << false;
        QTest::newRow("day month year") << make({{T::SetDay, 14}, {T::SetMonth, 0}, {T::SetYear, 2025}}) << " 15/Jan/2025" << true;
        QTest::newRow("ordinal day") << make({{T::SetDay, 2}}) << " 3rd" << true;
        QTest::newRow("last day") << make({{T::SetDay, -1}}) << " last" << false;
        QTest::newRow("second last day") << make({{T::SetDay, -2}}) << " 2nd last" << false;
        QTest::newRow("nth weekday") << make({{T::SetWeekday, 51}, {T::SetWeekday, 95}}) << " 2nd Mon 6th Fri" << true;
        QTest::newRow("week and parts") << make({{T::SetWeek, 9}, {T::SetMinute, 3}, {T::SetSecond, 4}, {T::SetMicro, 6}, {T::SetHour, 7}})
                                        << " Week 10 Minute 3:04.000006 Hour 7" << false;
        QTest::newRow("work days") << make({{T::WorkDay, 0}, {T::WorkDay, 2, "HOL"}, {T::WorkDay, -1}, {T::Fixed, 0}, {T::Fixed, 0, "HOL"}})
                                   << " WorkDay +2 WorkDayFor HOL +-1 WorkDay Fixed FixedFor HOL" << true;
        QTest::newRow("words") << make({{T::Now, 0}, {T::Today, 0}, {T::Tomorrow, 0}, {T::Yesterday, 0}, {T::Relative, 0, "LAST"}})
                               << " Now Today Tomorrow Yesterday @LAST" << true;
        QTest::newRow("zones") << make({{T::Zone, 39600}, {T::Zone, -21600}, {T::Zone, 0}, {T::Zone, ZONE_LOCAL}, {T::Zone, ZONE_DEFAULT}, {T::Dst, 1}, {T::Dst, 0}})
                               << " UTC+5:30 UTC-3 UTC LOCAL DEFAULTZONE DST NODST" << true;
        QTest::newRow("groups") << make({{T::GroupOpen, 0}, {T::SetWeekday, 1}, {T::GroupOr, 0}, {T::SetWeekday, 4}, {T::GroupClose, 0}})
                                << "( Mon| Thu)" << true;
        // Invalid has a text of its own, so that it stays invalid when read again; an empty text
        // would come back as EndOfTime.
        QTest::newRow("invalid") << make({{T::Invalid, 0}}) << "INVALID" << true;
        QTest::newRow("end of time") << make({{T::EndOfTime, 0}}) << "" << true;
    }
    void text_form()
    {
        QFETCH(ZQDateExp, expr);
        QFETCH(QString, text);
        QFETCH(bool, readsBack);
        QCOMPARE(qs(expr.to_text()), text);
        if (readsBack)
            QCOMPARE(describe(ZQDateExp::parse(expr.to_text())), describe(expr));
    }

    // Each call appends hour, minute and second to what is already there and adds no microsecond
    // term. Days count as hours: one day and 3600 s give hour 25, which is not wrapped to 1.
    void time_of_day()
    {
        ZQDateExp e;
        e.add_time_of_day(ZQDuration(0, 9 * 3600 + 5 * 60 + 7, 0));
        e.add_time_of_day(ZQDuration(1, 3600, 0));
        QCOMPARE(describe(e), describe(make({{T::SetHour, 9}, {T::SetMinute, 5}, {T::SetSecond, 7},
                                             {T::SetHour, 25}, {T::SetMinute, 0}, {T::SetSecond, 0}})));
        e.clear();
        QVERIFY(e == ZQDateExp());
    }

    void evaluate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ZQDate>("base");
        QTest::addColumn<ZQDate>("expected");
        const ZQDate wed = at(2025, 1, 15, 10, 20, 30); // the clock's own time
        const ZQDate tue = at(2025, 1, 14, 8);
        const ZQDate fri = at(2025, 1, 17, 8);
        const ZQDate sat = at(2025, 1, 18, 8);
        const ZQDate mon = at(2025, 1, 20, 8);
        // "15" compiles to no terms, so the base comes back unchanged; with an unset base the
        // clock's time takes its place.
        QTest::newRow("empty expression is the base") << "15" << tue << tue;
        QTest::newRow("unset base is now") << "15" << ZQDate() << wed;
        QTest::newRow("tomorrow from unset") << "TOMORROW" << ZQDate() << at(2025, 1, 16, 10, 20, 30);
        QTest::newRow("tomorrow 9:00") << "TOMORROW 9:00" << ZQDate() << at(2025, 1, 16, 9);
        // Day words replace the date only: 8:00 is kept from the Monday base, while NOW two rows
        // below takes the time of day from the clock too.
        QTest::newRow("today keeps time") << "TODAY" << mon << at(2025, 1, 15, 8);
        QTest::newRow("yesterday") << "YESTERDAY" << mon << at(2025, 1, 14, 8);
        QTest::newRow("now takes clock") << "NOW" << tue << wed;
        // A month step that lands on a day the month lacks is cut back to its last day, so 31
        // January goes to 28 February, or to the 29th in a leap year.
        QTest::newRow("+1 month from 31 Jan") << "+1 MONTH" << at(2025, 1, 31) << at(2025, 2, 28);
        QTest::newRow("+1 month from 31 Jan leap") << "+1 MONTH" << at(2024, 1, 31) << at(2024, 2, 29);
        QTest::newRow("+1 month from 29 Jan") << "+1 MONTH" << at(2025, 1, 29) << at(2025, 2, 28);
        QTest::newRow("+1 month from 15 Jan") << "+1 MONTH" << at(2025, 1, 15) << at(2025, 2, 15);
        QTest::newRow("last month from 31 Mar") << "LAST MONTH" << at(2025, 3, 31) << at(2025, 2, 28);
        // Years behave differently from months: 29 February 2025 does not exist and rolls on to 1
        // March instead of being cut back.
        QTest::newRow("+1 year from 29 Feb") << "+1 YEAR" << at(2024, 2, 29) << at(2025, 3, 1);
        QTest::newRow("3rd") << "3RD" << at(2025, 4, 11) << at(2025, 4, 3);
        // WORKDAY without a number moves only when the date is no work day: Saturday goes on to
        // Monday, and Monday stays put.
        QTest::newRow("workday on Saturday") << "WORKDAY" << sat << mon;
        QTest::newRow("workday on Monday") << "WORKDAY" << mon << mon;
        // Saturday and Sunday are passed over without being counted, so two work days after Friday
        // 17 are Monday 20 and Tuesday 21.
        QTest::newRow("+2 workday from Friday") << "+2 WORKDAY" << fri << at(2025, 1, 21, 8);
        QTest::newRow("last workday from Monday") << "LAST WORKDAY" << mon << fri;
        QTest::newRow("+-2 workday from Monday") << "+-2 WORKDAY" << mon << at(2025, 1, 16, 8);
        // FIXED runs the terms again until the date is a work day: Friday plus one is Saturday,
        // then Sunday, then Monday 20, where it stops.
        QTest::newRow("+1 D fixed from Friday") << "+1 D FIXED" << fri << mon;
        QTest::newRow("+-1 D fixed from Monday") << "+-1 D FIXED" << mon << at(2025, 1, 19, 8);
        // Monday 13 lies before the Tuesday base and Thursday 16 after it, so the group gives
        // Thursday. From Friday 17 both lie behind, and the next row expects the date to stay.
        QTest::newRow("group from Tuesday") << "( MON | THU )" << tue << at(2025, 1, 16, 8);
        QTest::newRow("group from Friday") << "( MON | THU )" << fri << fri;
        QTest::newRow("group then time") << "( MON | THU ) 8:30" << tue << at(2025, 1, 16, 8, 30);
        QTest::newRow("nested group") << "( ( FRI ) | MON )" << tue << fri;
        QTest::newRow("unclosed group") << "( THU" << tue << at(2025, 1, 16, 8);
        QTest::newRow("2nd Monday") << "2ND MONDAY" << tue << at(2025, 1, 13, 8);
        // Ordinal 6 stands for the last such weekday of the month, whether the month has four or
        // five of them.
        QTest::newRow("last Friday") << "6TH FRIDAY" << tue << at(2025, 1, 31, 8);
        QTest::newRow("last Friday of May") << "6TH FRIDAY" << at(2025, 5, 2) << at(2025, 5, 30);
        QTest::newRow("next Friday") << "NEXT FRIDAY" << tue << at(2025, 1, 24, 8);
        // Hour 12 is the special case of the 12-hour clock: 12 AM is 0 and 12 PM stays 12, while 5
        // PM adds 12 to make 17.
        QTest::newRow("12 AM") << "12 AM" << tue << at(2025, 1, 14, 0);
        QTest::newRow("12 PM") << "12 PM" << tue << at(2025, 1, 14, 12);
        QTest::newRow("0 PM") << "0 PM" << tue << at(2025, 1, 14, 12);
        QTest::newRow("5 PM") << "5 PM" << tue << at(2025, 1, 14, 17);
        QTest::newRow("date") << "JAN 15-2025 9:30:15.5" << mon << at(2025, 1, 15, 9, 30, 15, 500000);
        QTest::newRow("+1:30") << "+1:30" << tue << at(2025, 1, 14, 9, 30);
        QTest::newRow("week 10") << "WEEK 10" << tue << at(2025, 3, 11, 8);
        QTest::newRow("invalid") << "XYZ" << tue << ZQDate();
        QTest::newRow("end of time") << "" << tue << ZQDate(ZQDate::EndOfTime);
        QTest::newRow("9:00 UTC") << "9:00 UTC" << tue << at(2025, 1, 14, 9);
        QTest::newRow("9:00 UTC+1") << "9:00 UTC+1" << tue << ZQDate(2025, 0, 13, 9, 0, 0, 0, 7200);
    }
    void evaluate()
    {
        QFETCH(QString, text);
        QFETCH(ZQDate, base);
        QFETCH(ZQDate, expected);
        const ZQDate got = ZQDateExp::parse(text.toStdString()).evaluate(base);
        QCOMPARE(qs(got.utc_text()), qs(expected.utc_text()));
        QVERIFY(got == expected);
    }

    // Negative SetDay values count back from the end of the base's month: -1 is the last day,
    // index 29 in April and 30 in May. The terms are built by hand because the printed form, such
    // as "last", does not read back.
    void set_day_from_end_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<ZQDate>("base");
        QTest::addColumn<ZQDate>("expected");
        QTest::newRow("April") << -1 << utc(2025, 3, 10) << utc(2025, 3, 29);
        QTest::newRow("May") << -1 << utc(2025, 4, 10) << utc(2025, 4, 30);
        QTest::newRow("February") << -1 << utc(2025, 1, 3) << utc(2025, 1, 27);
        QTest::newRow("February leap") << -1 << utc(2024, 1, 3) << utc(2024, 1, 28);
        QTest::newRow("day before") << -2 << utc(2025, 3, 10) << utc(2025, 3, 28);
    }
    void set_day_from_end()
    {
        QFETCH(int, value);
        QFETCH(ZQDate, base);
        QFETCH(ZQDate, expected);
        QCOMPARE(make({{T::SetDay, value}}).evaluate(base), expected);
    }

    // One term on its own, without the expression's re-runs.
    void term_apply_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("fourDays");
        QTest::addColumn<ZQDate>("base");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<ZQDate>("expected");
        QTest::newRow("hour set") << int(T::SetHour) << 9 << "" << false << at(2025, 1, 15, 10, 20, 30) << true
                                  << at(2025, 1, 15, 9, 20, 30);
        QTest::newRow("fixed on a Wednesday") << int(T::Fixed) << 0 << "" << false << at(2025, 1, 15, 10) << true
                                              << at(2025, 1, 15, 10);
        // Fixed by itself never moves the date. It only answers that the work is not finished, and
        // the repeating is left to the expression's evaluation.
        QTest::newRow("fixed on a Saturday") << int(T::Fixed) << 0 << "" << false << at(2025, 1, 18, 10) << false
                                             << at(2025, 1, 18, 10);
        // The same Friday gives two answers here and in the next row: it is free in the "SHORT"
        // calendar but a work day when no name is given.
        QTest::newRow("fixed on a Friday, short week") << int(T::Fixed) << 0 << "SHORT" << true << at(2025, 1, 17)
                                                       << false << at(2025, 1, 17);
        QTest::newRow("fixed on a Friday, own calendar") << int(T::Fixed) << 0 << "" << true << at(2025, 1, 17)
                                                         << true << at(2025, 1, 17);
        QTest::newRow("next work day from a Friday") << int(T::WorkDay) << 1 << "" << false << at(2025, 1, 17, 8)
                                                     << true << at(2025, 1, 20, 8);
    }
    void term_apply()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, tag);
        QFETCH(bool, fourDays);
        QFETCH(ZQDate, base);
        QFETCH(bool, finished);
        QFETCH(ZQDate, expected);
        FourDayWeek week;
        const ZQDateExpTerm term(type, value, tag.toStdString());
        ZQDateDetails w(base, 0);
        // A null calendar pointer makes the term fall back to plain weekdays, so the rows without
        // fourDays cover that path.
        QCOMPARE(term.apply(w, fourDays ? &week : nullptr), finished ? ZQErrC_ok : ZQErrC_okNotFinished);
        QCOMPARE(qs(w.to_date(0).utc_text()), qs(expected.utc_text()));
        if (fourDays)
            QCOMPARE(week.calls, 1);
    }

    void calendar_of_the_owner()
    {
        FourDayWeek owner;
        // From Thursday 16, the "SHORT" calendar leaves out Friday as well as the weekend, so one
        // work day on is Monday 20. Without a name it is Friday 17.
        const ZQDate thu = at(2025, 1, 16, 8);
        // Friday is no work day in the SHORT calendar but is in the owner's own.
        QCOMPARE(ZQDateExp::parse("+1 WORKDAYFOR short").evaluate(thu, &owner), at(2025, 1, 20, 8));
        QCOMPARE(owner.lastCalendar, std::string("SHORT"));
        QCOMPARE(ZQDateExp::parse("+1 WORKDAY").evaluate(thu, &owner), at(2025, 1, 17, 8));
        QVERIFY(owner.lastCalendar.empty());
        QCOMPARE(ZQDateExp::parse("+1 D FIXEDFOR short").evaluate(thu, &owner), at(2025, 1, 20, 8));
        // The base interface counts every day a work day.
        ZQRepeatConfig every;
        QCOMPARE(ZQDateExp::parse("WORKDAY").evaluate(at(2025, 1, 18), &every), at(2025, 1, 18));
        QCOMPARE(every.capabilities(), 8);
        QVERIFY(!every.offers_work_days());
        QCOMPARE(every.calendar_names().count(), 0);
        std::ostringstream s;
        every.dump(s, 0);
        QVERIFY(QString::fromStdString(s.str()).startsWith("ZQWorkDayList"));
    }

    void bounded_loops()
    {
        // With no work day anywhere, no walk or repeat can succeed, so each result shows exactly
        // where the bound cuts in.
        NoWorkDays none;
        const ZQDate base = at(2025, 1, 14);
        // A walk ends after its 10 000 days, forward and back.
        QCOMPARE(ZQDateExp::parse("+1 WORKDAY").evaluate(base, &none), ZQDate(2025, 0, 13 + 10000, 0, 0, 0, 0, 0));
        QCOMPARE(ZQDateExp::parse("LAST WORKDAY").evaluate(base, &none), ZQDate(2025, 0, 13 - 10000, 0, 0, 0, 0, 0));
        // Fixed runs the terms 1000 times in all, then the date reached stands.
        QCOMPARE(ZQDateExp::parse("+1 D FIXED").evaluate(base, &none), utc(2025, 0, 13 + 1000));
        // Nested Fixed over walks would run for hours: the evaluation gives up with no date.
        const ZQDate nested = ZQDateExp::parse("( ( +1 WORKDAY FIXED ) FIXED ) FIXED").evaluate(base, &none);
        // An exhausted step budget gives an unset date, unlike a single loop that reaches its own
        // bound and keeps the day it got to.
        QVERIFY(nested.is_unset());
        // Groups nested past the limit give no date; within it they work.
        std::string deep(40, '(');
        QVERIFY(ZQDateExp::parse(deep + "FRI").evaluate(base).is_unset());
        QCOMPARE(ZQDateExp::parse(std::string(10, '(') + "FRI").evaluate(base), at(2025, 1, 17));
        // Huge offsets are clamped, not overflowed.
        const ZQDate far = ZQDateExp::parse("+99999999 Y +99999999 Y +99999999 Y +99999999 Y").evaluate(base);
        // Four such steps together would not fit the year range if simply added, so this checks
        // that the limit holds after each step and still leaves a usable date.
        QVERIFY(far.is_valid());
        QVERIFY(far.year() > 2025);
    }

    // Fixed over a long walk may run the walk again and again, each time to
    // the same day: the whole evaluation is bounded in steps, far below what
    // the bounds of its loops allow together, and a text that needs more
    // gives no date.
    void evaluation_is_bounded_in_steps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answered");
        // From now (the test clock) the walk ends on a work day, 1 November 11148.
        QTest::newRow("a walk past its bound, fixed, landing on a work day") << "11121+11111WORKDAY11,1FIXED" << true;
        // 1 November 11153 is a Saturday, and every run lands there again.
        QTest::newRow("the same landing on a Saturday") << "11125+11111WORKDAY11,1FIXED" << false;
        // 7000 work days are 1400 weeks or 9800 days, just inside the 10 000 days a single walk
        // may take.
        QTest::newRow("one full walk") << "+7000 WORKDAY" << true;
        QTest::newRow("one full walk, fixed") << "+7000 WORKDAY FIXED" << true;
    }
    void evaluation_is_bounded_in_steps()
    {
        QFETCH(QString, text);
        QFETCH(bool, answered);
        const ZQDateExp e = ZQDateExp::parse(text.toStdString());
        // Called without a calendar name this counts Monday to Friday as work days, so it agrees
        // with evaluation without a calendar while its counter measures the cost.
        FourDayWeek counted;
        const ZQDate d = e.evaluate(ZQDate(), &counted);
        QCOMPARE(d.is_valid(), answered);
        // Giving up must be told by an unset date; a valid but wrong day would look like an
        // answer.
        QCOMPARE(d.is_unset(), !answered);
        // Every day walked and every Fixed test asks the calendar once: at
        // most the bound of 100 000 steps and the one walk that passes it.
        QVERIFY2(counted.calls <= 110000, qPrintable(QString::number(counted.calls)));
        // Without a calendar the evaluation ends the same way.
        QCOMPARE(e.evaluate(ZQDate()).is_valid(), answered);
    }

    // Without a calendar a walk over work days takes whole weeks at once: it
    // lands where the walk day by day lands, from every weekday, forward and
    // back, short of its bound, at it and past it.
    void weeks_walked_at_once_land_as_days_data()
    {
        QTest::addColumn<QString>("text");
        // The numbers surround the places where counting by weeks could slip: 5 and 10 are whole
        // weeks, and 7140 work days are 1428 weeks or 9996 days, right at the walk's bound. 11111
        // lies well past it.
        for (const char* t : {"+1 WORKDAY", "+4 WORKDAY", "+5 WORKDAY", "+6 WORKDAY", "+10 WORKDAY", "+11 WORKDAY",
                              "+7000 WORKDAY", "+7139 WORKDAY", "+7140 WORKDAY", "+7141 WORKDAY", "+11111 WORKDAY",
                              "+-6 WORKDAY", "LAST WORKDAY", "+3 WORKDAY FIXED", "+2 D +6 WORKDAY +1 D FIXED",
                              "11121+11111WORKDAY11,1FIXED", "11125+11111WORKDAY11,1FIXED"})
            QTest::newRow(t) << t;
    }
    void weeks_walked_at_once_land_as_days()
    {
        QFETCH(QString, text);
        const ZQDateExp e = ZQDateExp::parse(text.toStdString());
        // Gives the same answers as the built-in rule, but being a calendar it has to be asked for
        // each day, so the two evaluations differ only in how they walk.
        Weekdays dayByDay;
        // 12 to 18 January 2025 run from Sunday to Saturday, so each text starts once from each
        // weekday.
        for (int day = 12; day <= 18; ++day) {
            const ZQDate base = at(2025, 1, day, 9);
            const ZQDate walked = e.evaluate(base, &dayByDay);
            QCOMPARE(e.evaluate(base), walked);
        }
    }

    // Texts with no sensible meaning: punctuation, an operator without operands, very long runs
    // and control bytes. No fixed result is expected, only that parsing and evaluating come to an
    // end.
    void bad_texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("only punctuation") << "!!!";
        QTest::newRow("lone bar") << "|";
        QTest::newRow("lone close") << ")";
        QTest::newRow("at end") << "@";
        QTest::newRow("long digits") << QString(600, '9');
        QTest::newRow("long word") << QString(600, 'Q');
        QTest::newRow("many plus") << QString(300, '+');
        QTest::newRow("control bytes") << QString("\x01\x02");
    }
    void bad_texts()
    {
        QFETCH(QString, text);
        const ZQDate base = utc(2025, 0, 14);
        // Whatever it compiles to, evaluation ends and gives a date, unset or end of time.
        const ZQDateExp e = ZQDateExp::parse(text.toStdString());
        const ZQDate d = e.evaluate(base);
        QVERIFY(d.is_unset() || d.is_end_of_time() || d.is_valid());
        // Writing the expression out and reading it back must not turn an unset result into a date
        // or the reverse. The dates themselves are not compared.
        QCOMPARE(ZQDateExp::parse(e.to_text()).evaluate(base).is_unset(), d.is_unset());
    }

    void parse_through_date()
    {
        const ZQDate base = at(2025, 1, 14, 8);
        ZQDate d;
        // Empty text succeeds and means end of time, so true from parse() does not promise an
        // ordinary calendar date.
        QVERIFY(d.parse("", nullptr, &base));
        QVERIFY(d.is_end_of_time());
        QVERIFY(!d.parse("NO SUCH DATE", nullptr, &base));
        QVERIFY(d.is_unset());
        QVERIFY(d.parse("+2 D 17:30", nullptr, &base));
        QCOMPARE(d, at(2025, 1, 16, 17, 30));
        // Without a base the clock supplies the start, so the result carries its 10:20:30 and not
        // the 8:00 used above.
        QVERIFY(d.parse("TOMORROW"));
        QCOMPARE(d, at(2025, 1, 16, 10, 20, 30));
        FourDayWeek owner;
        QVERIFY(d.parse("+1 D FIXEDFOR SHORT", &owner, &base));
        // The result alone would not show that the calendar was used, because one day after
        // Tuesday 14 is a work day under either rule; the call count does.
        QVERIFY(owner.calls > 0);
    }

    void locale_names()
    {
        // Built-in English names: prefixes that fit one name only.
        QCOMPARE(describe(ZQDateExp::parse("wedn")), describe(make({{T::SetWeekday, 3}})));
        // One letter fits both Tuesday and Thursday. It is refused rather than resolved to either,
        // and makes the whole text invalid.
        QCOMPARE(describe(ZQDateExp::parse("T")), describe(make({{T::Invalid, 0}})));
    }

    void dump_form()
    {
        std::ostringstream s;
        // The text compiles to six terms, the relative tag, four for the time and one for PM, so
        // an entry with index 5 must appear.
        ZQDateExp::parse("@TIME 5 PM").dump(s, 0);
        const QString text = qs(s.str());
        QVERIFY(text.startsWith("ZQDateExp"));
        QVERIFY(text.contains("relative: TIME"));
        QVERIFY(text.contains("term[5]"));
        QVERIFY(text.contains("ZQDateExpTerm"));
        QVERIFY(text.contains("str:"));
    }
};

QTEST_GUILESS_MAIN(TestDateExp)
#include "tst_dateexp.moc"

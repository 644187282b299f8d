/*
 * Checks when a repeat rule occurs: single steps with next_occurrence, span lists over a range
 * with occurrences, one span with occurrence_slot, and the spans a rule caches with build_slots.
 * Rule texts go through rule_from with an Owner that answers work-day questions, and text_of turns
 * results into strings, so an expected list reads as one line. A rule's state follows the work
 * done: 0 after a change, 1 once its expression is built, 2 once its spans are cached. The window
 * for cached spans outlives a test, so tests that call set_window put another one in place at
 * their end.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExpTerm.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Wednesday 15 January 2025, 10:20:30 UTC: the clock of every test.
const std::int64_t kNowSeconds = 1736936430;

// ZQDate counts months and days from 0, so both are lowered by one: at(2025, 1, 31) becomes month
// 0, day 30.
ZQDate at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ZQDate(y, m - 1, d - 1, h, mi, s, 0, 0);
}

QString key(const ZQDate& d)
{
    std::ostringstream s;
    d.write_text(s);
    return QString::fromStdString(s.str());
}

// An owner with calendars: its own days and "Office" are Monday to Friday,
// "Short" Monday to Thursday, "Never" has no work days.
class Owner : public ZQRepeatConfig
{
public:
    explicit Owner(int caps) : m_caps(caps) {}
    bool is_work_day(const ZQDateDetails& d, const std::string& calendar) const override
    {
        // Each question is noted before it is answered, with the calendar asked for. Tests use the
        // list both to see which calendar was asked and to count how far a walk went; it is
        // mutable because the method is const.
        m_calendars << qs(calendar);
        if (calendar == "Never")
            return false;
        if (calendar == "Short")
            return d.m_dayWeek >= 1 && d.m_dayWeek <= 4;
        // Holds for the owner's own days, "Office" and any other name: an unknown calendar counts
        // as Monday to Friday, not as one without work days.
        return d.m_dayWeek >= 1 && d.m_dayWeek <= 5;
    }
    bool offers_work_days() const override { return true; }
    ZQIdString calendar_names() const override
    {
        ZQIdString names;
        names.add(ZQId(0), "Office");
        names.add(ZQId(1), "Short");
        names.add(ZQId(2), "Never");
        return names;
    }
    int capabilities() const override { return m_caps; }
    int m_caps;
    mutable QStringList m_calendars;
};

// The owner comes from the caller, so it outlives the rule in these tests and its m_calendars can
// be read afterwards. A failed parse gives only a warning and the rule as parse left it.
ZQDateRepeat rule_from(const std::string& text, const ZQRepeatConfig& owner)
{
    ZQDateRepeat r;
    // An empty rule always prepares.
    (void)r.set_config(&owner);
    ZQErrorCapture capture;
    if (r.parse(text) != ZQErrC_ok)
        qWarning("parse of %s: %s", text.c_str(), ZQError::instance()->user_message().c_str());
    return r;
}

QString text_of(const ZQDate& d)
{
    // End of time is tested first, so it reads "end" whatever is_valid() says of it; the words
    // keep both special dates apart from real ones.
    if (d.is_end_of_time())
        return "end";
    if (!d.is_valid())
        return "unset";
    return qs(d.utc_text());
}

QString text_of(const ZQDateSlot& s)
{
    if (s.start() == s.end())
        return text_of(s.start());
    return text_of(s.start()) + ">" + text_of(s.end());
}

QString text_of(const std::vector<ZQDateSlot>& list)
{
    QStringList out;
    for (const ZQDateSlot& s : list)
        out << text_of(s);
    return out.join(" | ");
}

} // namespace

class TestRepeatOccurrences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // The settings directory and UTC come before the locale is first fetched here. UTC has no
        // clock changes, so a time such as A=32400 is 09:00 on any day.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale* l = ZQLocale::instance();
        l->set_default_locale(true);
        l->set_first_day(1);
        l->set_default_zone(ZONE_LOCAL);
        m_clock.emplace(kNowSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void next_occurrences_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<ZQDate>("from");
        QTest::addColumn<QString>("next");
        QTest::newRow("every 2 days, no time: midnight") << "T=2@N=2;" << true << at(2025, 1, 13, 10)
                                                         << "2025-01-15 00:00:00 | 2025-01-17 00:00:00 | "
                                                            "2025-01-19 00:00:00";
        QTest::newRow("every 2 days at 09:00") << "T=2@N=2@A=32400;" << true << at(2025, 1, 13, 10)
                                               << "2025-01-15 09:00:00 | 2025-01-17 09:00:00";
        QTest::newRow("three times a day") << "T=2@N=1@A=28800,43200,61200;" << true << at(2025, 1, 13, 8)
                                           << "2025-01-13 12:00:00 | 2025-01-13 17:00:00 | "
                                              "2025-01-14 08:00:00 | 2025-01-14 12:00:00";
        QTest::newRow("weekly Monday and Thursday") << "T=3@N=1@D=1,4;" << true << at(2025, 1, 13, 10)
                                                    << "2025-01-16 00:00:00 | 2025-01-20 00:00:00 | "
                                                       "2025-01-23 00:00:00";
        QTest::newRow("every 2 weeks on Tuesday at 08:30") << "T=3@N=2@D=2@A=30600;" << true << at(2025, 1, 14, 9)
                                                           << "2025-01-28 08:30:00 | 2025-02-11 08:30:00";
        QTest::newRow("month ends") << "T=4@N=1@D=-1;" << true << at(2024, 12, 31)
                                    << "2025-01-31 00:00:00 | 2025-02-28 00:00:00 | 2025-03-31 00:00:00";
        QTest::newRow("month ends, leap year") << "T=4@N=1@D=-1;" << true << at(2028, 1, 31)
                                               << "2028-02-29 00:00:00 | 2028-03-31 00:00:00";
        QTest::newRow("first Mondays") << "T=4@N=1@D=41;" << true << at(2025, 1, 6)
                                       << "2025-02-03 00:00:00 | 2025-03-03 00:00:00 | 2025-04-07 00:00:00";
        // Month-end codes are tried after the other days of the month, whatever their number.
        QTest::newRow("15th and last of the month") << "T=4@N=1@D=-1,14;" << true << at(2025, 1, 15)
                                                    << "2025-01-31 00:00:00 | 2025-02-15 00:00:00 | "
                                                       "2025-02-28 00:00:00 | 2025-03-15 00:00:00";
        // A yearly code is month * 200 + 100 + day, with January and the 1st both as 0 and
        // negative days counted from the month's end. 298 = 200 + 100 - 2 is the 2nd last day of
        // February, the 27th in 2025, and 100 is 1 January.
        QTest::newRow("1st and 2nd last of the year's months") << "T=5@N=1@D=298,100;" << true << at(2025, 1, 1)
                                                              << "2025-02-27 00:00:00 | 2026-01-01 00:00:00 | "
                                                                 "2026-02-27 00:00:00";
        // The codes 299 and 300 are neighbours but mean the last and the first day of February.
        // Taken in the order of their numbers, the 28th would come before the 1st of the same
        // year.
        QTest::newRow("1st and last of February") << "T=5@N=1@D=299,300;" << true << at(2025, 2, 1)
                                                 << "2025-02-28 00:00:00 | 2026-02-01 00:00:00 | "
                                                    "2026-02-28 00:00:00";
        QTest::newRow("every 3 June") << "T=5@N=1@D=1102;" << true << at(2025, 6, 3)
                                      << "2026-06-03 00:00:00 | 2027-06-03 00:00:00";
        QTest::newRow("first Monday of June") << "T=5@N=1@D=1141;" << true << at(2025, 6, 2)
                                              << "2026-06-01 00:00:00 | 2027-06-07 00:00:00";
        QTest::newRow("last day of February") << "T=5@N=1@D=299;" << true << at(2025, 3, 1)
                                              << "2026-02-28 00:00:00 | 2027-02-28 00:00:00 | "
                                                 "2028-02-29 00:00:00";
        QTest::newRow("every 90 minutes") << "T=1@N=5400;" << true << at(2025, 1, 15, 10)
                                          << "2025-01-15 11:30:00 | 2025-01-15 13:00:00";
        QTest::newRow("expression") << "T=6@Y=\"+3 DAYS\";" << true << at(2025, 1, 15, 10)
                                    << "2025-01-18 10:00:00 | 2025-01-21 10:00:00";
        // The daily occurrence after Friday 10:00 is Saturday the 18th at 09:00; "next work day"
        // moves it to Monday the 20th and keeps the time. The step from Monday then goes on to
        // Tuesday.
        QTest::newRow("next work day") << "T=2@N=1@A=32400@W=1;" << true << at(2025, 1, 17, 10)
                                       << "2025-01-20 09:00:00 | 2025-01-21 09:00:00";
        QTest::newRow("work-day rule needs an owner") << "T=2@N=1@A=32400@W=1;" << false << at(2025, 1, 17, 10)
                                                      << "2025-01-18 09:00:00 | 2025-01-19 09:00:00";
        // -1 means only on days of calendar 1, "Short". After Thursday the 16th comes Friday,
        // which is no work day there, so the next occurrence is on Monday.
        QTest::newRow("only on Short days") << "T=2@N=1@W=-1;" << true << at(2025, 1, 15, 10)
                                            << "2025-01-16 00:00:00 | 2025-01-20 00:00:00";
        QTest::newRow("next Office day, calendar 0") << "T=3@N=1@D=6@A=36000@W=10;" << true << at(2025, 1, 15)
                                                     << "2025-01-20 10:00:00 | 2025-01-27 10:00:00";
        // When the listed dates run out, the search gives back the moment it started from: the
        // third step returns 1 March again, and the row below gets its own start. A rule that does
        // not repeat gives end of time instead.
        QTest::newRow("set dates") << "T=7@S=" + key(at(2025, 2, 1, 9)) + "," + key(at(2025, 3, 1, 9)) + ";" << true << at(2025, 1, 20)
                                   << "2025-02-01 09:00:00 | 2025-03-01 09:00:00 | 2025-03-01 09:00:00";
        QTest::newRow("set dates in the past") << "T=7@S=" + key(at(2024, 2, 1, 9)) + ";" << true << at(2025, 1, 20)
                                               << "2025-01-20 00:00:00";
        QTest::newRow("not repeating") << "T=0;" << true << at(2025, 1, 20) << "end";
    }
    void next_occurrences()
    {
        QFETCH(QString, rule);
        QFETCH(bool, withOwner);
        QFETCH(ZQDate, from);
        QFETCH(QString, next);
        Owner owner(0);
        ZQDateRepeat r = rule_from(rule.toStdString(), owner);
        QStringList got;
        ZQDate d = from;
        const int wanted = next.count('|') + 1;
        // Each result is the start of the next search, so a search that accepted its own start
        // would stand still and repeat the first date. The number of steps comes from the
        // separators: two bars mean three searches.
        for (int i = 0; i < wanted; ++i) {
            d = r.next_occurrence(d, withOwner ? &owner : nullptr);
            got << text_of(d);
        }
        QCOMPARE(got.join(" | "), next);
        QCOMPARE(r.state(), 1);
    }

    // The next occurrence after any moment is the first occurrence strictly
    // after it, the same day included, whichever day starts the week.
    void next_after_a_moment_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<ZQDate>("from");
        QTest::addColumn<ZQDate>("next");
        struct Case {
            const char* name;
            const char* rule;
            ZQDate from;
            ZQDate next;
        };
        // 28800 is 08:00. The moments in the table lie before, on and after the time of an
        // occurrence day and in its last minute; on the exact time the answer is the following
        // occurrence.
        const char* daily = "T=2@N=1@A=28800;";
        const char* weekly = "T=3@N=1@D=1,4@A=28800;";
        const char* monthly = "T=4@N=1@D=14@A=28800;";
        const char* twice = "T=2@N=1@A=28800,43200;";
        const char* workDays = "T=2@N=1@A=28800@W=1;";
        const Case cases[] = {
            {"daily from 07:00", daily, at(2025, 1, 13, 7), at(2025, 1, 13, 8)},
            {"daily on 08:00", daily, at(2025, 1, 13, 8), at(2025, 1, 14, 8)},
            {"daily from 09:00", daily, at(2025, 1, 13, 9), at(2025, 1, 14, 8)},
            {"daily from 23:59", daily, at(2025, 1, 13, 23, 59), at(2025, 1, 14, 8)},
            {"weekly from Monday 07:00", weekly, at(2025, 1, 13, 7), at(2025, 1, 13, 8)},
            {"weekly on Monday 08:00", weekly, at(2025, 1, 13, 8), at(2025, 1, 16, 8)},
            {"weekly from Monday 09:00", weekly, at(2025, 1, 13, 9), at(2025, 1, 16, 8)},
            {"weekly from Monday 23:59", weekly, at(2025, 1, 13, 23, 59), at(2025, 1, 16, 8)},
            {"weekly from Thursday 07:00", weekly, at(2025, 1, 16, 7), at(2025, 1, 16, 8)},
            {"weekly from Thursday 09:00", weekly, at(2025, 1, 16, 9), at(2025, 1, 20, 8)},
            {"weekly from Saturday 23:59", weekly, at(2025, 1, 18, 23, 59), at(2025, 1, 20, 8)},
            {"weekly from Sunday 07:00", weekly, at(2025, 1, 12, 7), at(2025, 1, 13, 8)},
            {"monthly from 07:00", monthly, at(2025, 1, 15, 7), at(2025, 1, 15, 8)},
            {"monthly on 08:00", monthly, at(2025, 1, 15, 8), at(2025, 2, 15, 8)},
            {"monthly from 09:00", monthly, at(2025, 1, 15, 9), at(2025, 2, 15, 8)},
            {"monthly from 23:59", monthly, at(2025, 1, 15, 23, 59), at(2025, 2, 15, 8)},
            {"monthly from the day before", monthly, at(2025, 1, 14, 23, 59), at(2025, 1, 15, 8)},
            {"twice a day from 07:00", twice, at(2025, 1, 13, 7), at(2025, 1, 13, 8)},
            {"twice a day on 08:00", twice, at(2025, 1, 13, 8), at(2025, 1, 13, 12)},
            {"twice a day from 09:00", twice, at(2025, 1, 13, 9), at(2025, 1, 13, 12)},
            {"twice a day on 12:00", twice, at(2025, 1, 13, 12), at(2025, 1, 14, 8)},
            {"twice a day from 23:59", twice, at(2025, 1, 13, 23, 59), at(2025, 1, 14, 8)},
            {"work days from Friday 07:00", workDays, at(2025, 1, 17, 7), at(2025, 1, 17, 8)},
            {"work days on Friday 08:00", workDays, at(2025, 1, 17, 8), at(2025, 1, 20, 8)},
            {"work days from Friday 09:00", workDays, at(2025, 1, 17, 9), at(2025, 1, 20, 8)},
            {"work days from Friday 23:59", workDays, at(2025, 1, 17, 23, 59), at(2025, 1, 20, 8)},
            {"work days from Saturday 07:00", workDays, at(2025, 1, 18, 7), at(2025, 1, 20, 8)},
            {"work days from Monday 07:00", workDays, at(2025, 1, 20, 7), at(2025, 1, 20, 8)},
        };
        // Both week starts must give the same answer. With Sunday first, Sunday 12 January is in
        // the same week as Monday the 13th; with Monday first it is in the week before, and the
        // next weekly occurrence is the 13th either way. The week start is part of the row name,
        // so the 28 cases give 56 distinct rows.
        for (int firstDay : {0, 1})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QString("%1, week from %2").arg(c.name, firstDay == 0 ? "Sunday" : "Monday")))
                    << QString(c.rule) << firstDay << c.from << c.next;
    }
    void next_after_a_moment()
    {
        QFETCH(QString, rule);
        QFETCH(int, firstDay);
        QFETCH(ZQDate, from);
        QFETCH(ZQDate, next);
        ZQLocale* l = ZQLocale::instance();
        l->set_first_day(firstDay);
        Owner owner(0);
        ZQDateRepeat r = rule_from(rule.toStdString(), owner);
        const ZQDate got = r.next_occurrence(from, &owner);
        // Put back before the comparison: QCOMPARE leaves the function when it fails, and later
        // tests would then run with a week starting on Sunday.
        l->set_first_day(1);
        QCOMPARE(text_of(got), text_of(next));
    }

    void occurrences_in_range_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("caps");
        QTest::addColumn<ZQDateSlot>("own");
        QTest::addColumn<ZQDateSlot>("range");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("spans");
        const ZQDateSlot none;
        const ZQDateSlot own(at(2025, 1, 15, 9), at(2025, 1, 15, 9), false);
        const ZQDateSlot jan(at(2025, 1, 15), at(2025, 1, 25, 23, 59, 59), false);
        const ZQDateSlot year(at(2025, 1, 15), at(2025, 12, 31), false);
        // The own span takes the first place in the list and counts toward the limit. It is listed
        // even with a count of -1, and a count of 1 is used up by it.
        QTest::newRow("negative count: own span only") << "T=2@N=1;" << 0 << own << jan << -1
                                                       << "2025-01-15 09:00:00";
        QTest::newRow("count 1: own span only") << "T=2@N=1;" << 0 << own << jan << 1 << "2025-01-15 09:00:00";
        QTest::newRow("not repeating: own span only") << "T=0;" << 0 << own << jan << 100
                                                      << "2025-01-15 09:00:00";
        QTest::newRow("no own span, negative count") << "T=2@N=1;" << 0 << none << jan << -1 << "";
        // The range start is the moment searched from: midnight of the 15th itself is not listed,
        // and the 17th, two days on, is the first. The end, 25 January 23:59:59, lets in the
        // midnight of that day.
        QTest::newRow("every 2 days in range")
            << "T=2@N=2;" << 0 << none << jan << 100
            << "2025-01-17 00:00:00 | 2025-01-19 00:00:00 | 2025-01-21 00:00:00 | 2025-01-23 00:00:00 | "
               "2025-01-25 00:00:00";
        // The walk starts at the own span, not at the range: the 15th to 19th lie in the range but
        // are skipped. A count of 3 means the own span and two more.
        QTest::newRow("own span moves the walk") << "T=2@N=1@A=32400;" << 0
                                                 << ZQDateSlot(at(2025, 1, 20, 9), at(2025, 1, 20, 9), false)
                                                 << jan << 3
                                                 << "2025-01-20 09:00:00 | 2025-01-21 09:00:00 | "
                                                    "2025-01-22 09:00:00";
        QTest::newRow("count limit") << "T=2@N=1@A=32400;" << 0 << none << year << 3
                                     << "2025-01-15 09:00:00 | 2025-01-16 09:00:00 | 2025-01-17 09:00:00";
        // An end at noon on the 18th still admits that day's midnight; a begin at noon on the
        // 23rd, in the next row, already shuts out the 23rd.
        QTest::newRow("rule end") << "T=2@N=1@E=" + key(at(2025, 1, 18, 12)) + ";" << 0 << none << jan << 100
                                  << "2025-01-16 00:00:00 | 2025-01-17 00:00:00 | 2025-01-18 00:00:00";
        QTest::newRow("rule begin") << "T=2@N=1@B=" + key(at(2025, 1, 23, 12)) + ";" << 0 << none << jan << 100
                                    << "2025-01-24 00:00:00 | 2025-01-25 00:00:00";
        // Eight digits exclude one day, sixteen a first and last day that are both left out: the
        // 17th, and the 19th to 21st.
        QTest::newRow("excluded days skipped") << "T=2@N=1@X=20250117,2025011920250121;" << 0 << none << jan
                                               << 100
                                               << "2025-01-16 00:00:00 | 2025-01-18 00:00:00 | "
                                                  "2025-01-22 00:00:00 | 2025-01-23 00:00:00 | "
                                                  "2025-01-24 00:00:00 | 2025-01-25 00:00:00";
        QTest::newRow("start mode: one hour") << "T=2@N=1@A=36000@O=3610;" << 2 << none << jan << 2
                                              << "2025-01-15 10:00:00>2025-01-15 11:00:00 | "
                                                 "2025-01-16 10:00:00>2025-01-16 11:00:00";
        // In due mode the occurrence is the end of the span. A negative offset is days * 100000 +
        // seconds of the day + 10, so -232410 is 2 days before at 32400, 09:00: Friday the 17th
        // 17:00 gets a start on Wednesday the 15th 09:00. In the next row -28810 has no days, so
        // the start is 08:00 on the same day.
        QTest::newRow("due mode: two days before at 09:00") << "T=3@N=1@D=5@A=61200@O=-232410;" << 3 << none
                                                            << year << 2
                                                            << "2025-01-15 09:00:00>2025-01-17 17:00:00 | "
                                                               "2025-01-22 09:00:00>2025-01-24 17:00:00";
        QTest::newRow("due mode: inside the day") << "T=2@N=1@A=61200@O=-28810;" << 3 << none << year << 2
                                                  << "2025-01-15 08:00:00>2025-01-15 17:00:00 | "
                                                     "2025-01-16 08:00:00>2025-01-16 17:00:00";
        QTest::newRow("start mode: 90 minutes inside the day") << "T=2@N=1@A=50400@O=5410;" << 2 << none << jan
                                                               << 1 << "2025-01-15 14:00:00>2025-01-15 15:30:00";
        // Offset 5 starts a span where the last repeat ended. The first has no repeat before it
        // and takes the start of the range, 12:00; the second starts at the first one's end, 10:00
        // on the 16th.
        QTest::newRow("end of last repeat") << "T=2@N=1@A=36000@O=5;" << 2 << none
                                            << ZQDateSlot(at(2025, 1, 15, 12), at(2025, 1, 31), false) << 2
                                            << "2025-01-15 12:00:00>2025-01-16 10:00:00 | "
                                               "2025-01-16 10:00:00>2025-01-17 10:00:00";
        QTest::newRow("work mode with offset and next work day")
            << "T=3@N=1@D=6@A=36000@O=7210@W=1;" << 2 << none << year << 2
            << "2025-01-20 10:00:00>2025-01-20 12:00:00 | 2025-02-03 10:00:00>2025-02-03 12:00:00";
        // The walk goes on from the end of the own span, 17:00. From its start, 08:00, the
        // occurrence at 17:00 of the same day would be found and the span listed twice.
        QTest::newRow("own span in due mode moves to its end")
            << "T=2@N=1@A=61200@O=-28810;" << 3 << ZQDateSlot(at(2025, 1, 20, 8), at(2025, 1, 20, 17), false) << jan
            << 2 << "2025-01-20 08:00:00>2025-01-20 17:00:00 | 2025-01-21 08:00:00>2025-01-21 17:00:00";
        // A walk from a moment before a day's first occurrence keeps that day's occurrences.
        const ZQDateSlot twoDays(at(2025, 1, 13, 7), at(2025, 1, 14, 23, 59, 59), false);
        QTest::newRow("no own span: the first day's occurrences")
            << "T=2@N=1@A=28800,43200;" << 0 << none << twoDays << 100
            << "2025-01-13 08:00:00 | 2025-01-13 12:00:00 | 2025-01-14 08:00:00 | 2025-01-14 12:00:00";
        QTest::newRow("no own span, starting between two")
            << "T=2@N=1@A=28800,43200;" << 0 << none
            << ZQDateSlot(at(2025, 1, 13, 9), at(2025, 1, 14, 23, 59, 59), false) << 100
            << "2025-01-13 12:00:00 | 2025-01-14 08:00:00 | 2025-01-14 12:00:00";
        QTest::newRow("no own span, weekly from mid-week")
            << "T=3@N=1@D=5@A=28800;" << 0 << none << year << 2 << "2025-01-17 08:00:00 | 2025-01-24 08:00:00";
        // The own span is listed although it lies before the range, but the days between them are
        // not: the 11th and 12th are left out, and the walk takes up at the range start, 13
        // January 07:00.
        QTest::newRow("own span before the range") << "T=2@N=1@A=28800;" << 0
                                                   << ZQDateSlot(at(2025, 1, 10, 8), at(2025, 1, 10, 8), false)
                                                   << twoDays << 100
                                                   << "2025-01-10 08:00:00 | 2025-01-13 08:00:00 | "
                                                      "2025-01-14 08:00:00";
        QTest::newRow("due item begun before the range, listed once")
            << "T=2@N=1@A=61200@O=-28810;" << 3 << ZQDateSlot(at(2025, 1, 14, 9), at(2025, 1, 15, 17), false) << jan
            << 3
            << "2025-01-14 09:00:00>2025-01-15 17:00:00 | 2025-01-16 08:00:00>2025-01-16 17:00:00 | "
               "2025-01-17 08:00:00>2025-01-17 17:00:00";
        QTest::newRow("range starting on the own occurrence")
            << "T=2@N=1@A=28800;" << 0 << ZQDateSlot(at(2025, 1, 13, 8), at(2025, 1, 13, 8), false)
            << ZQDateSlot(at(2025, 1, 13, 8), at(2025, 1, 14, 23, 59, 59), false) << 100
            << "2025-01-13 08:00:00 | 2025-01-14 08:00:00";
    }
    void occurrences_in_range()
    {
        QFETCH(QString, rule);
        QFETCH(int, caps);
        QFETCH(ZQDateSlot, own);
        QFETCH(ZQDateSlot, range);
        QFETCH(int, count);
        QFETCH(QString, spans);
        Owner owner(caps);
        ZQDateRepeat r = rule_from(rule.toStdString(), owner);
        // The old entry shows that occurrences replaces the contents of out; with appending, 1
        // January 2000 would turn up in front of the spans.
        std::vector<ZQDateSlot> out{ZQDateSlot(at(2000, 1, 1))};
        QCOMPARE(r.occurrences(own, range, count, &owner, out), ZQErrC_ok);
        QCOMPARE(text_of(out), spans);
    }

    // Occurrences before the rule's begin are never listed: with the begin
    // past the range nothing is walked (a second's interval to a begin
    // thousands of years away would take every step the walk may).
    void a_begin_past_the_range_is_not_walked_to_data()
    {
        // Carried as bytes because the damaged text ends in a zero byte; its length of 47 is given
        // so that this byte is part of the text, where a plain C string would stop before it.
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<int>("caps");
        // As the repeat-text reader met it: a begin far off, then what it does not understand.
        QTest::newRow("a damaged text") << QByteArray("@B=9623238623238678T=1@N=1=9623238623238678T=3\0", 47) << 10;
        // Every step on work days asks the owner: the walk's length shows.
        QTest::newRow("seconds on work days") << QByteArray("T=1@N=1@W=1@B=9623238623238678") << 10;
        QTest::newRow("days on work days") << QByteArray("T=2@N=1@W=1@B=9623238623238678") << 10;
    }
    void a_begin_past_the_range_is_not_walked_to()
    {
        QFETCH(QByteArray, rule);
        QFETCH(int, caps);
        Owner owner(caps);
        ZQDateRepeat r;
        (void)r.set_config(&owner);
        {
            ZQErrorCapture capture;
            (void)r.parse(rule.toStdString()); // The damaged text stops where it is not understood.
        }
        // The begin has to have been read, even from the damaged text; without one in place the
        // rows would not test a begin past the range.
        QVERIFY(r.begin().is_valid());
        const ZQDateSlot own(at(2025, 1, 14, 9), at(2025, 1, 14, 10), true);
        const ZQDateSlot range(at(2025, 1, 14, 9), at(2025, 3, 14), true);
        std::vector<ZQDateSlot> out;
        QCOMPARE(r.occurrences(own, range, 20, &owner, out), ZQErrC_ok);
        QCOMPARE(text_of(out), text_of(own));
        // The list of spans would look the same after a very long walk, so the questions to the
        // owner are counted too. A walk by seconds on work days asks at each step, and fewer than
        // 10 questions show that it was not made.
        QVERIFY2(owner.m_calendars.size() < 10, qPrintable(QString::number(owner.m_calendars.size())));
    }

    void occurrence_span_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("caps");
        QTest::addColumn<ZQDate>("previous");
        QTest::addColumn<ZQDate>("other");
        QTest::addColumn<QString>("span");
        const ZQDate none;
        const ZQDate prev = at(2025, 1, 14, 10);
        QTest::newRow("point mode") << "T=2@N=1@O=3610;" << 1 << prev << none << "2025-01-15 10:00:00";
        QTest::newRow("duration from the occurrence") << "T=2@N=1@O=3610;" << 2 << prev << none
                                                      << "2025-01-15 10:00:00>2025-01-15 11:00:00";
        // 100010 - 10 = 100000 is 1 day and 0 seconds: midnight of the day before.
        QTest::newRow("days back at a time") << "T=2@N=1@O=-100010;" << 3 << prev << none
                                             << "2025-01-14 00:00:00>2025-01-15 10:00:00";
        // Offset 0 takes the other end it is given; in the next row, offset 5 with no other end
        // takes the previous occurrence as the start.
        QTest::newRow("last repeat, other end kept") << "T=2@N=1@O=0;" << 3 << prev << at(2025, 1, 15, 8)
                                                     << "2025-01-15 08:00:00>2025-01-15 10:00:00";
        QTest::newRow("last repeat, no other end") << "T=2@N=1@O=5;" << 3 << prev << none
                                                   << "2025-01-14 10:00:00>2025-01-15 10:00:00";
        QTest::newRow("no previous point") << "T=2@N=1@O=3610;" << 2 << none << none
                                           << "2025-01-15 10:00:00>2025-01-15 11:00:00";
    }
    void occurrence_span()
    {
        QFETCH(QString, rule);
        QFETCH(int, caps);
        QFETCH(ZQDate, previous);
        QFETCH(ZQDate, other);
        QFETCH(QString, span);
        Owner owner(caps);
        ZQDateRepeat r = rule_from(rule.toStdString(), owner);
        QCOMPARE(text_of(r.occurrence_slot(previous, at(2025, 1, 15, 10), other, &owner)), span);
    }

    void built_expressions()
    {
        Owner owner(0);
        // The calendar of a work-day rule reaches the owner by its name.
        ZQDateRepeat r = rule_from("T=2@N=1@W=11;", owner);
        r.build_expressions(&owner);
        QCOMPARE(r.state(), 1);
        // 11 is 10 + calendar id 1, and building has turned that id into the name "Short" in the
        // last term. is_work_day takes a name, so the id itself would mean nothing to the owner.
        const ZQDateExpTerm& last = r.compiled_expression().m_term.back();
        QCOMPARE(last.m_type, int(ZQDateExpTerm::WorkDay));
        QCOMPARE(qs(last.m_tag), QString("Short"));
        // Cleared so that "Short" can only come from the search below, not from the building
        // above.
        owner.m_calendars.clear();
        r.next_occurrence(at(2025, 1, 16), &owner);
        QVERIFY(owner.m_calendars.contains("Short"));

        ZQDateRepeat unknown = rule_from("T=2@N=1@W=1000000009;", owner);
        // 1000000009 is 1000000000 + id 9, an "if work day" rule on a calendar the owner does not
        // list; the term is still built, with an empty name. The index 4 ties this check to the
        // order of terms in a daily rule.
        unknown.build_expressions(&owner);
        QCOMPARE(unknown.compiled_expression().m_term[4].m_type, int(ZQDateExpTerm::WorkDay));
        QCOMPARE(qs(unknown.compiled_expression().m_term[4].m_tag), QString());

        // The built expression becomes the starting text of an expression rule.
        ZQDateRepeat weeks = rule_from("T=3@N=1@D=1,4;", owner);
        // The search comes first and leaves the expression built, so its text can be read before
        // set_type(6) turns the rule into an expression rule. Both forms of the rule must find the
        // same date, here Thursday 16 January.
        const ZQDate first = weeks.next_occurrence(at(2025, 1, 13, 10), &owner);
        const std::string text = weeks.expression_text();
        QVERIFY(!text.empty());
        weeks.set_type(6);
        QCOMPARE(weeks.expression(), text);
        QCOMPARE(weeks.next_occurrence(at(2025, 1, 13, 10), &owner), first);
    }

    void exclusions_covering_everything_end()
    {
        Owner owner(0);
        ZQDateRepeat r = rule_from("T=2@N=1;", owner);
        // From 15 January 2025 the first free day is 1 January 2100, over 27,000 daily steps away.
        // The search gives up before that and returns its start, the same answer as for set dates
        // that have run out, so a caller has to compare the result with the start to notice it.
        r.exclude_range(ZQDateSlot(at(2025, 1, 1), at(2099, 12, 31), false));
        // Both searches end, with nothing inside the excluded span.
        QCOMPARE(r.next_occurrence(at(2025, 1, 15), &owner), at(2025, 1, 15));
        std::vector<ZQDateSlot> out;
        QCOMPARE(r.occurrences(ZQDateSlot(), ZQDateSlot(at(2025, 1, 15), at(2100, 1, 1), false), 10000, &owner,
                               out),
                 ZQErrC_ok);
        QVERIFY(out.empty());

        // A rule past the covered span goes on after it.
        ZQDateRepeat shorter = rule_from("T=2@N=1;", owner);
        // The 75 excluded days, 16 January to 31 March, are few enough to step over.
        shorter.exclude_range(ZQDateSlot(at(2025, 1, 16), at(2025, 3, 31), false));
        QCOMPARE(shorter.next_occurrence(at(2025, 1, 15), &owner), at(2025, 4, 1));
    }

    void cached_slots()
    {
        Owner owner(0);
        ZQDateRepeat r = rule_from("T=2@N=1@A=32400;", owner);
        const ZQDateSlot own(at(2025, 1, 15, 9), at(2025, 1, 15, 9), false);
        // The window ends at midnight of the 18th, so 09:00 on the 15th, 16th and 17th fit and the
        // 18th does not.
        ZQDateRepeat::set_window(ZQDateSlot(at(2025, 1, 15), at(2025, 1, 18), false), 100);
        QCOMPARE(r.build_slots(false, own, &owner), ZQErrC_ok);
        QCOMPARE(r.state(), 2);
        QCOMPARE(text_of(r.cached_slots()), QString("2025-01-15 09:00:00 | 2025-01-16 09:00:00 | 2025-01-17 09:00:00"));
        QVERIFY(r.cached_back_slots().empty());

        // Built spans stay until forced or until the rule changes.
        ZQDateRepeat::set_window(ZQDateSlot(at(2025, 1, 15), at(2025, 1, 16), false), 100);
        // Not forced, and the rule is unchanged: the three spans of the old window stay. Forced,
        // only the own span is left, as 09:00 on the 16th is past the new end.
        QCOMPARE(r.build_slots(false, own, &owner), ZQErrC_ok);
        QCOMPARE(int(r.cached_slots().size()), 3);
        QCOMPARE(r.build_slots(true, own, &owner), ZQErrC_ok);
        QCOMPARE(int(r.cached_slots().size()), 1);

        // The same exclusions twice keep the built spans.
        QCOMPARE(r.set_excluded_text("1/20/2025", false), ZQErrC_ok);
        // A change of the rule drops the cached spans at once, before new ones are asked for; the
        // unforced build_slots below then builds again.
        QCOMPARE(r.state(), 0);
        QVERIFY(r.cached_slots().empty());
        QCOMPARE(r.build_slots(false, own, &owner), ZQErrC_ok);
        QCOMPARE(r.state(), 2);
        QCOMPARE(r.set_excluded_text("1/20/2025", true), ZQErrC_ok);
        QCOMPARE(r.state(), 2);
        QCOMPARE(int(r.cached_slots().size()), 1);

        // Negative count and no window: nothing rebuilt.
        ZQDateRepeat::set_window(ZQDateSlot(), -1);
        ZQDateRepeat idle = rule_from("T=2@N=1;", owner);
        QCOMPARE(idle.build_slots(true, own, &owner), ZQErrC_ok);
        QVERIFY(idle.cached_slots().empty());
        QVERIFY(idle.state() != 2);

        // Not repeating: the own span alone.
        ZQDateRepeat single;
        QCOMPARE(single.build_slots(true, own, &owner), ZQErrC_ok);
        QCOMPARE(text_of(single.cached_slots()), QString("2025-01-15 09:00:00"));
        // The window outlives the test, so the bounds and count set above are replaced for
        // whatever runs next on this thread.
        ZQDateRepeat::set_window(ZQDateSlot(ZQDate::StartOfTime), -1);
    }

    void back_slots()
    {
        Owner owner(0);
        ZQDateRepeat r = rule_from("T=2@N=1@A=32400@B=" + key(at(2025, 1, 11)).toStdString() + ";", owner);
        const ZQDateSlot own(at(2025, 1, 15, 9), at(2025, 1, 15, 9), false);
        QCOMPARE(r.build_slots(true, own, &owner, ZQDateSlot(at(2025, 1, 15), at(2025, 1, 17), false), 100),
                 ZQErrC_ok);
        QCOMPARE(text_of(r.cached_slots()), QString("2025-01-15 09:00:00 | 2025-01-16 09:00:00"));
        // The back spans start with the zero span, then run from the begin to the first span.
        const std::vector<ZQDateSlot>& back = r.cached_back_slots();
        // The size is checked before the entries are used. Six is the zero span, the four days
        // from the begin on the 11th to the 14th, and the 15th, the first of the forward spans,
        // which is in both lists.
        QCOMPARE(int(back.size()), 6);
        QVERIFY(back[0].start().is_start_of_time());
        QCOMPARE(text_of(std::vector<ZQDateSlot>(back.begin() + 1, back.end())),
                 QString("2025-01-11 09:00:00 | 2025-01-12 09:00:00 | 2025-01-13 09:00:00 | 2025-01-14 09:00:00 | "
                         "2025-01-15 09:00:00"));
    }

    void window_of_another_thread_is_not_seen()
    {
        Owner owner(0);
        ZQDateRepeat::set_window(ZQDateSlot(at(2025, 1, 15), at(2025, 1, 17), false), 100);
        const ZQDateSlot own(at(2025, 1, 15, 9), at(2025, 1, 15, 9), false);
        ZQDateRepeat background = rule_from("T=2@N=1@A=32400;", owner);
        // The thread sets a window of its own and builds with its own Owner, as is_work_day writes
        // to m_calendars without a lock. background is captured by reference and declared before
        // worker, so it is destroyed after the thread object; it is read only once the wait below
        // has succeeded.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            ZQDateRepeat::set_window(ZQDateSlot(at(2030, 1, 1), at(2030, 12, 31), false), 1);
            Owner own2(0);
            (void)background.build_slots(true, ZQDateSlot(), &own2);
        }));
        worker->start();
        QVERIFY(worker->wait(20000));
        QCOMPARE(text_of(background.cached_slots()), QString("2030-01-01 09:00:00"));

        // The 2025 window set before the thread ran is still in force: had the two threads shared
        // it, the count of 1 would end this list after the own span.
        ZQDateRepeat r = rule_from("T=2@N=1@A=32400;", owner);
        QCOMPARE(r.build_slots(true, own, &owner), ZQErrC_ok);
        QCOMPARE(text_of(r.cached_slots()), QString("2025-01-15 09:00:00 | 2025-01-16 09:00:00"));
        ZQDateRepeat::set_window(ZQDateSlot(ZQDate::StartOfTime), -1);
    }
};

QTEST_GUILESS_MAIN(TestRepeatOccurrences)
#include "tst_repeatoccurrences.moc"

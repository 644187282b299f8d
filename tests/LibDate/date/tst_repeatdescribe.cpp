/*
 * Checks the English wording a repeat rule gives for its interval, days, work-day rule, offset and
 * date range. Rules are parsed from short texts by rule_from, with an Owner that supplies calendar
 * names and a capability number, and the results are compared with expected strings. Times and
 * dates inside those strings are formatted by the library itself, so the tests pin the words and
 * their order, not the locale's date style. The fixture sets zone, locale and clock first, because
 * the data rows already format dates.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Wednesday 15 January 2025, 10:20:30 UTC: the clock of every test.
const std::int64_t kNowSeconds = 1736936430;

// Takes month and day as people count them and passes both on counted from 0, so at(2025, 2, 1, 9)
// builds ZQDate(2025, 1, 0, 9, ...), 09:00 on 1 February.
ZQDate at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ZQDate(y, m - 1, d - 1, h, mi, s, 0, 0);
}

class Owner : public ZQRepeatConfig
{
public:
    explicit Owner(int caps) : m_caps(caps) {}
    ZQIdString calendar_names() const override
    {
        // The ids are not list positions: "school" is the second entry but has id 4, so a lookup
        // by position would give the wrong name for codes such as 14 and -4.
        ZQIdString names;
        names.add(ZQId(0), "office");
        names.add(ZQId(4), "school");
        return names;
    }
    int capabilities() const override { return m_caps; }
    int m_caps;
};

// The capabilities are in place before the text is parsed. A parse failure only warns: the rule
// comes back as parse left it, and the caller's comparison decides whether the test fails.
ZQDateRepeat rule_from(const std::string& text, int caps)
{
    ZQDateRepeat r;
    Owner owner(caps);
    // An empty rule always prepares.
    (void)r.set_config(&owner);
    ZQErrorCapture capture;
    if (r.parse(text) != ZQErrC_ok)
        qWarning("parse of %s: %s", text.c_str(), ZQError::instance()->detail_text(0).c_str());
    return r;
}

// The time of day as the locale shows it: the pieces around it are what is tested here.
QString tod(int seconds)
{
    // Seconds are counted from midnight; in UTC no day has a clock change, so 32400 is 09:00.
    return qs((date_start_of_day(date_now()) + ZQDuration(seconds)).format("%t"));
}

QString key(const ZQDate& d)
{
    std::ostringstream s;
    d.write_text(s);
    return QString::fromStdString(s.str());
}

QString day(const ZQDate& d, const char* pattern)
{
    return qs(d.format(pattern));
}

} // namespace

class TestRepeatDescribe : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // The temporary directory takes the place of the user's configuration directory, and TZ
        // needs tzset() before the C library uses the new value. Both come before the fixture
        // first fetches the locale.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale* l = ZQLocale::instance();
        l->set_default_locale(true);
        l->set_first_day(1);
        l->set_default_zone(ZONE_LOCAL);
        m_clock.emplace(kNowSeconds);
        // Expected sentences are joined from tod(); an empty result would make them lose their
        // times without notice, so it stops the run here.
        QVERIFY(!tod(32400).isEmpty());
    }
    void cleanupTestCase() { m_clock.reset(); }

    void sentences_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("caps");
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<QString>("sentence");
        const QString b = key(at(2025, 2, 1, 9));
        const QString e = key(at(2025, 3, 1, 9));
        // T is the kind of repeat, N the interval, D the days, A the times in seconds after
        // midnight and W the work-day rule. Here T=3 is weekly, and days 1 and 3 are Monday and
        // Wednesday, counted from Sunday as 0.
        QTest::newRow("2 weeks on two days at a time, next work day")
            << "T=3@N=2@D=1,3@A=32400@W=1;" << 0 << true << "Every 2 weeks on Mon, Wed at " + tod(32400) + " on next work day";
        QTest::newRow("work rule needs an owner") << "T=3@N=2@D=1,3@A=32400@W=1;" << 0 << false
                                                  << "Every 2 weeks on Mon, Wed at " + tod(32400);
        QTest::newRow("two times") << "T=2@N=1@A=32400,61200;" << 0 << true
                                   << "Every day at " + tod(32400) + ", " + tod(61200);
        QTest::newRow("times hidden by the owner") << "T=2@N=1@A=32400;" << 8 << true << "Every day";
        QTest::newRow("every day") << "T=2@N=1;" << 0 << true << "Every day";
        QTest::newRow("every 3 days") << "T=2@N=3;" << 0 << true << "Every 3 days";
        QTest::newRow("only on school days") << "T=2@N=1@W=-4;" << 0 << true << "Every day only on school days";
        QTest::newRow("if office days available") << "T=2@N=2@W=1000000000;" << 0 << true
                                                  << "Every 2 days if office days available";
        QTest::newRow("weeks without days") << "T=3@N=1;" << 0 << true << "Every week";
        // Month days count from 0, and negative ones from the end: 0 is the 1st, -1 the last day.
        // Codes from 40 are weekdays, 40 + 10 * place + weekday: 41 is place 0 and Monday, the 1st
        // Monday; 95 is place 5 and Friday, where place 5 means the last one.
        QTest::newRow("first and last of the month") << "T=4@N=1@D=0,-1;" << 0 << true << "Every month on 1st, last";
        QTest::newRow("first Monday") << "T=4@N=1@D=41;" << 0 << true << "Every month on 1st Monday";
        QTest::newRow("every 6 months, 2nd last Friday") << "T=4@N=6@D=-2,95;" << 0 << true
                                                         << "Every 6 months on 2nd last, last Friday";
        // A year code is month * 200 + 100 + month code, with January as 0: 1102 = 5 * 200 + 100 +
        // 2 is 3 June, 1141 has 41 for the first Monday, and 299 = 200 + 100 - 1 is the last day
        // of February. From 5000 on it is a weekday in a numbered week: 5223 is 22 * 10 + 3 above
        // 5000, Wednesday of week 23.
        QTest::newRow("years") << "T=5@N=2@D=1102,1141,299,5223;" << 0 << true
                               << "Every 2 years on 3-Jun, 1st Monday in Jun, last day in Feb, Wednesday week 23";
        QTest::newRow("every 90 minutes") << "T=1@N=5400;" << 0 << true << "Every 01:30";
        QTest::newRow("expression") << "T=6@Y=\"next friday\";" << 0 << true << "next friday";
        QTest::newRow("set dates") << "T=7@S=" + b + "," + e + ";" << 0 << true
                                   << "On " + day(at(2025, 2, 1, 9), "%C") + ", " + day(at(2025, 3, 1, 9), "%C");
        QTest::newRow("choice") << "T=8;" << 0 << true << "When I Choose.";
        QTest::newRow("not repeating") << "T=0;" << 0 << true << "";
    }
    void sentences()
    {
        QFETCH(QString, rule);
        QFETCH(int, caps);
        QFETCH(bool, withOwner);
        QFETCH(QString, sentence);
        const ZQDateRepeat r = rule_from(rule.toStdString(), caps);
        Owner owner(caps);
        QCOMPARE(qs(r.describe(withOwner ? &owner : nullptr)), sentence);
    }

    void work_rule_sentences_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("none") << 0 << "" << "";
        QTest::newRow("next own") << 1 << "Next work day." << " on next work day";
        QTest::newRow("only own") << 2 << "Only on work days." << " only on work days";
        QTest::newRow("if own") << 3 << "If work days available." << " if work days available";
        // One number holds both the rule and the calendar: 10 + id is "next", -id is "only" and
        // 1000000000 + id is "if", while 1, 2 and 3 are the same three rules on the owner's own
        // work days. So 14 and -4 both mean calendar 4.
        QTest::newRow("next school") << 14 << "Next school day." << " on next school day";
        QTest::newRow("only school") << -4 << "Only on school days." << " only on school days";
        QTest::newRow("if office") << 1000000000 << "If office days available." << " if office days available";
    }
    void work_rule_sentences()
    {
        QFETCH(int, code);
        QFETCH(QString, sentence);
        QFETCH(QString, phrase);
        const ZQDateRepeat r = rule_from("T=2@N=1@W=" + std::to_string(code) + ";", 0);
        Owner owner(0);
        QCOMPARE(qs(r.describe_work_rule(true, &owner)), sentence);
        QCOMPARE(qs(r.describe_work_rule(false, &owner)), phrase);
        QCOMPARE(qs(r.describe_work_rule(true, nullptr)), QString());
    }

    void offsets_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("caps");
        QTest::addColumn<QString>("text");
        // A positive offset is a length in seconds plus 10: 3610 - 10 = 3600, one hour. Smaller
        // values are fixed choices, such as 5 for the end of the last repeat. Capabilities 1, 2
        // and 3 pick point, start and due mode: no text, "after start" or "before end".
        QTest::newRow("one hour after start") << "T=2@N=1@O=3610;" << 2
                                              << qs(ZQDuration(3600).to_day_text(false)) + " after start.";
        QTest::newRow("point mode: nothing") << "T=2@N=1@O=3610;" << 1 << "";
        QTest::newRow("a day and a half before end") << "T=2@N=1@O=129610;" << 3
                                                     << qs(ZQDuration(1, 43200, 0).to_day_text(false)) +
                                                            " before end.";
        QTest::newRow("due date at") << "T=2@N=1@O=-61210;" << 3 << "Due date at " + tod(61200);
        QTest::newRow("at, start mode") << "T=2@N=1@O=-32410;" << 2 << "At " + tod(32400);
        QTest::newRow("1 day after at") << "T=2@N=1@O=-132410;" << 2 << "1 day after at " + tod(32400);
        // A negative offset is a clock time some days away: days * 100000 + seconds of the day +
        // 10. 332410 - 10 = 332400 is 3 days and 32400 seconds, 09:00; a day has 86400 seconds, so
        // the two parts can't run into each other.
        QTest::newRow("3 days before at") << "T=2@N=1@O=-332410;" << 3 << "3 days before at " + tod(32400);
        QTest::newRow("end of last repeat") << "T=2@N=1@O=5;" << 3 << "End of last repeat.";
        QTest::newRow("yesterday: nothing") << "T=2@N=1@O=2;" << 3 << "";
        QTest::newRow("offset expression") << "T=2@N=1@O=1@Z=\"+2 hours\";" << 2 << "+2 hours";
        QTest::newRow("expression rule") << "T=6@Y=\"tomorrow\"@Z=\"+1 hour\";" << 1 << "+1 hour";
        QTest::newRow("choice") << "T=8;" << 2 << "";
    }
    void offsets()
    {
        QFETCH(QString, rule);
        QFETCH(int, caps);
        QFETCH(QString, text);
        QCOMPARE(qs(rule_from(rule.toStdString(), caps).describe_offset()), text);
    }

    void ranges()
    {
        ZQDateRepeat r = rule_from("T=2@N=1;", 0);
        QCOMPARE(qs(r.describe_range(true)), QString());
        r.set_end(at(2025, 6, 30), false);
        QCOMPARE(qs(r.describe_range(true)), "To " + day(at(2025, 6, 30), "%C"));
        r.set_begin(at(2025, 2, 1), false);
        QCOMPARE(qs(r.describe_range(true)), "From " + day(at(2025, 2, 1), "%C") + " to " + day(at(2025, 6, 30), "%C"));
        r.exclude_day(at(2025, 3, 4));
        r.exclude_range(ZQDateSlot(at(2025, 4, 1), at(2025, 4, 3), false));
        const QString spans =
            day(at(2025, 3, 4), "%D") + "," + day(at(2025, 4, 1), "%D") + "-" + day(at(2025, 4, 3), "%D");
        QCOMPARE(qs(r.excluded_text()), spans);
        QCOMPARE(qs(r.describe_range(true)), "From " + day(at(2025, 2, 1), "%C") + " to " +
                                                 day(at(2025, 6, 30), "%C") + " excluding " + spans);
        QCOMPARE(qs(r.describe_range(false)),
                 "From " + day(at(2025, 2, 1), "%C") + " to " + day(at(2025, 6, 30), "%C"));

        ZQDateRepeat only = rule_from("T=2@N=1;", 0);
        only.exclude_day(at(2025, 3, 4));
        QCOMPARE(qs(only.describe_range(true)), "Excluding " + day(at(2025, 3, 4), "%D"));
    }

    void pieces()
    {
        QCOMPARE(qs(ZQDateRepeat::every_text(1, "week")), QString("Every week"));
        QCOMPARE(qs(ZQDateRepeat::every_text(4, "month")), QString("Every 4 months"));
        QCOMPARE(qs(rule_from("T=2@N=1;", 0).unit_text()), QString("day"));
        QCOMPARE(qs(rule_from("T=5@N=3;", 0).unit_text()), QString("years"));
        QCOMPARE(qs(rule_from("T=1@N=3600;", 0).unit_text()), QString());
        // Weekday 9 does not exist and is dropped; the two valid days keep their order.
        QCOMPARE(qs(rule_from("T=3@N=1@D=0,6,9;", 0).days_text()), QString("Sun, Sat"));
        QCOMPARE(qs(rule_from("T=7@S=" + key(at(2025, 2, 1, 9)).toStdString() + ";", 0).days_text()), "On " + day(at(2025, 2, 1, 9), "%C"));
        QCOMPARE(qs(ZQDateRepeat::year_day_text(1102)), QString("3-Jun"));
        QCOMPARE(qs(ZQDateRepeat::year_day_text(2 * 200 + 100 + 52)), QString("2nd Tuesday in Mar"));
        QCOMPARE(qs(ZQDateRepeat::year_day_text(5000)), QString("Sunday week 1"));
    }

    void choices()
    {
        const ZQDateRepeat none = rule_from("T=2@N=1;", 0);
        const ZQIdString weeks = none.day_choices(3, false);
        QCOMPARE(weeks.count(), 7);
        // The list follows the locale's first day of the week: with Monday first, Sunday, id 0,
        // moves to the end.
        QCOMPARE(weeks.id_at(0).m_id, 1);
        QCOMPARE(qs(weeks.name_at(0)), QString("Mon"));
        QCOMPARE(weeks.id_at(6).m_id, 0);
        QCOMPARE(qs(weeks.name_at(6)), QString("Sun"));

        const ZQIdString months = none.day_choices(4, false);
        // 31 days from the start of the month, 5 from its end, then 6 places times 7 weekdays. The
        // end codes start at index 31 with -1.
        QCOMPARE(months.count(), 31 + 5 + 42);
        QCOMPARE(qs(months.name_of(ZQId(30))), QString("31st"));
        QCOMPARE(qs(months.name_of(ZQId(-5))), QString("5th last"));
        QCOMPARE(qs(months.name_of(ZQId(96))), QString("last Saturday"));
        QCOMPARE(months.id_at(31).m_id, -1);

        const ZQIdString numbered = none.day_choices(5, true);
        QCOMPARE(numbered.count(), 53);
        QCOMPARE(qs(numbered.name_of(ZQId(52))), QString("Week 53"));

        const ZQDateRepeat years = rule_from("T=5@N=1@D=1102,299;", 0);
        const ZQIdString own = years.day_choices(5, false);
        QCOMPARE(own.count(), 2);
        QCOMPARE(qs(own.name_of(ZQId(299))), QString("last day in Feb"));

        const ZQDateRepeat set = rule_from("T=7@S=" + key(at(2025, 2, 1, 9)).toStdString() + ";", 0);
        const ZQIdString dates = set.day_choices(7, false);
        QCOMPARE(dates.count(), 1);
        QCOMPARE(dates.id_at(0).m_id, 2025);
        QCOMPARE(qs(dates.name_at(0)), day(at(2025, 2, 1, 9), "%C"));

        QCOMPARE(none.day_choices(2, false).count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRepeatDescribe)
#include "tst_repeatdescribe.moc"

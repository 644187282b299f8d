/*
 * Checks how a date is written to and read from its stored key, how format expands % codes, and
 * how typed text becomes a date. Most slots pair a _data table with a body that runs once per row.
 * The time zone, the ZQLocale singleton and the pinned clock are shared by the whole process, so
 * cleanup puts them back to fixed values after each run. Several tests hold one implementation to
 * the result of another: the stream key reader to key_take_field, and date_codes_at_once to
 * date_codes_by_steps.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// Month and day count from 0: utc(2024, 1, 28) is 29 February 2024 and utc(2024, 0, 0) is 1
// January. The last constructor argument is the zone code, 0 here, so the fields are UTC readings.
// A later set_zone changes how the instant is shown, not the instant itself.
ZQDate utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int micro = 0)
{
    return ZQDate(y, m, d, h, mi, s, micro, 0);
}

std::string key_of(const ZQDate& d)
{
    std::ostringstream s;
    s << d;
    return s.str();
}

// Returns whatever operator>> leaves in the date. The stream is local, so tests that care about
// its state or the characters left over build their own.
ZQDate read_key(const std::string& key)
{
    std::istringstream in(key);
    // The start of time differs from the 1970, unset and end-of-time results expected below, so
    // those must come from the read itself.
    ZQDate d(ZQDate::StartOfTime);
    in >> d;
    return d;
}

// Puts the process in one known state: the given zone for the C library, then fixed locale
// settings on top. Tests that want a 12-hour clock, another date style or another first day must
// set it after this call, which resets all three.
void set_tz(const char* tz)
{
    qputenv("TZ", tz);
    // The C library may keep the zone it read earlier; tzset makes it read TZ again before the
    // locale looks at it.
    tzset();
    ZQLocale::instance()->set_system_defaults();
    // These explicit settings follow set_system_defaults so that they have the last word, whatever
    // the machine's own locale is.
    ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
    ZQLocale::instance()->set_date_style(0);
    ZQLocale::instance()->set_24_hour_clock(true);
    ZQLocale::instance()->set_first_day(0);
}

} // namespace

// One object runs all the slots in order, so a setting changed by one test would reach the next if
// cleanup did not undo it.
class TestDateText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Empty unless a test has called set_now. A second set_now destroys the earlier clock before
    // building the new one, so two never exist together.
    std::optional<ZQTestClock> m_clock;

    // Pins the clock at a UTC wall-clock reading.
    void set_now(int y, int m, int d, int h, int mi, int s) { m_clock.emplace(ZQDate(y, m, d, h, mi, s, 0, 0)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before set_tz makes the first ZQLocale::instance() call, so that configuration found
        // through this variable comes from the temporary directory and not from the user's own
        // settings.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        set_tz("UTC");
    }
    // Runs after every data row, also after a failed one, so a row never inherits the clock, zone
    // or locale of the row before.
    void cleanup()
    {
        m_clock.reset();
        set_tz("UTC");
    }

    // ---- the stored key ----

    void key_write_data()
    {
        // A key holds seconds, minutes, hours, day and month in two digits each, the year in five
        // and the zone in six. Thus 003013280102024072000 splits into 00 30 13 28 01 02024 072000.
        // The time is in UTC, and day and month count from 0.
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<QString>("key");
        ZQDate leap = utc(2024, 1, 28, 13, 30, 0);
        // A zone code is twice the offset in seconds, with the lowest step kept for daylight
        // saving. UTC+10 is 36000 seconds, hence 72000; with daylight saving it would be 72001.
        leap.set_zone(72000);
        QTest::newRow("leap day, UTC+10") << leap << "003013280102024072000";
        ZQDate micro = utc(2024, 1, 28, 13, 30, 0, 250);
        micro.set_zone(72000);
        // A micro that is not zero goes in front as six more digits, so the fields after it keep
        // their order and widths.
        QTest::newRow("with micro") << micro << "000250003013280102024072000";
        ZQDate west = utc(1999, 11, 30, 23, 59, 58);
        west.set_zone(-36000);
        // The minus sign takes one of the six places of the zone, so the key stays 21 characters
        // long.
        QTest::newRow("negative zone") << west << "585923301101999-36000";
        // The special dates use the ordinary layout with reserved years: 9998 for unset, 9999 for
        // the end of time and 0 for the start. The other fields are zero.
        QTest::newRow("unset") << ZQDate() << "000000000009998000000";
        QTest::newRow("end of time") << ZQDate(ZQDate::EndOfTime) << "000000000009999000000";
        QTest::newRow("start of time") << ZQDate(ZQDate::StartOfTime) << "000000000000000000000";
    }
    void key_write()
    {
        QFETCH(ZQDate, date);
        QFETCH(QString, key);
        const std::string k = key_of(date);
        QCOMPARE(qs(k), key);
        // Five fields of two, one of five and one of six make 21; micro adds six to make 27.
        QCOMPARE(int(k.size()), date.micro() == 0 ? 21 : 27);
        // Reads back to all five fields.
        QVERIFY(read_key(k) == date);
    }

    void key_read_example()
    {
        ZQDate d = read_key("003013280102024072000");
        QCOMPARE(d.year(), 2024);
        // The day of the year counts from 0 as well: 31 days of January plus day 28 gives 59.
        QCOMPARE(d.day_of_year(), 59);
        // The time of day is one count of seconds: 13 * 3600 + 30 * 60 = 48600.
        QCOMPARE(d.seconds(), 48600);
        QCOMPARE(d.micro(), 0);
        QCOMPARE(d.zone_code(), 72000);
    }

    void key_round_trip_many()
    {
        // Dates spread over four centuries, zones of either sign, with and without micro.
        const int zones[] = {0, 1, 72000, 72001, -36000, -35999, 39600, -86400, 86400};
        for (int i = 0; i < 2000; ++i) {
            // The month stays 0 and the day runs up to 365, so the constructor has to carry it
            // into later months; seconds up to 86399 likewise carry into hours and minutes. Every
            // third date has no micro, which mixes both key lengths.
            ZQDate d = utc(1800 + (i * 37) % 400, 0, (i * 101) % 366, 0, 0, (i * 7919) % 86400,
                           i % 3 == 0 ? 0 : (i * 104729) % 1000000);
            d.set_zone(zones[i % 9]);
            ZQDate back = read_key(key_of(d));
            // A plain test with QFAIL names the key that did not survive, which a bare comparison
            // of dates would not show.
            if (!(back == d))
                QFAIL(qPrintable(qs(key_of(d))));
        }
    }

    void key_read_forms()
    {
        // Ten digits: seconds since 1970, in the default zone.
        ZQDate t = read_key("1700000000");
        QCOMPARE(t.to_time_t(), std::int64_t(1700000000));
        // The default zone is ZONE_LOCAL, and with TZ set to UTC that comes out as code 0.
        QCOMPARE(t.zone_code(), 0);
        // No digits at all: 0 seconds since 1970.
        ZQDate none = read_key("x");
        QCOMPARE(none.to_time_t(), std::int64_t(0));
        QCOMPARE(none.year(), 1970);
        // An empty quoted text: the same.
        ZQDate emptyQuoted = read_key("\"\"");
        QCOMPARE(emptyQuoted.year(), 1970);
        QCOMPARE(emptyQuoted.day_of_year(), 0);
        // A quoted text goes through the typed form (blank: end of time).
        QVERIFY(read_key("\"  \"").is_end_of_time());
        QVERIFY(read_key("\"nonsense\"").is_unset());
        // A leading blank stops the reading at once.
        std::istringstream blank(" 003013280102024072000");
        // Starts in the year 2000, so that finding 1970 afterwards shows the date was overwritten
        // even though no character was taken from the stream.
        ZQDate b = utc(2000, 0, 0);
        blank >> b;
        QCOMPARE(b.year(), 1970);
        QCOMPARE(blank.peek(), int(' '));
        // The end of the input ends the key without failing the stream.
        std::istringstream whole("003013280102024072000");
        ZQDate w;
        whole >> w;
        QVERIFY(!whole.fail());
        QCOMPARE(w.zone_code(), 72000);
        // What follows the key stays in the stream.
        std::istringstream more("003013280102024072000&rest");
        more >> w;
        QCOMPARE(more.get(), int('&'));
    }

    void key_local_zone()
    {
        // Berlin is one hour east of UTC, code 7200, and 7201 while daylight saving is on. A zone
        // with a summer change is needed here, as UTC would give 0 all year.
        set_tz("Europe/Berlin");
        // A stored ZONE_LOCAL takes the local code with that day's flag.
        QCOMPARE(read_key("000012140602024090000").zone_code(), 7201);
        // Day 14 of month 00 is 15 January, while the key above has month 06, July. The stored
        // zone is the same in both, so the date alone decides the flag.
        QCOMPARE(read_key("000012140002024090000").zone_code(), 7200);
        // Seconds since 1970 in the default (local) zone: the day's flag.
        QCOMPARE(read_key("1720000000").zone_code(), 7201);
        // 1720000000 falls in July 2024 and 1700000000 in November 2023, one on each side of the
        // change.
        QCOMPARE(read_key("1700000000").zone_code(), 7200);
    }

    // key_take_field removes the field from the front of the string it is given, so these calls
    // build on one another and their order matters.
    void take_field()
    {
        std::string k = "12-3456";
        QCOMPARE(key_take_field(k, 2), 12);
        // The minus sign counts towards the width: three characters give -34 and leave 56.
        QCOMPARE(key_take_field(k, 3), -34);
        QCOMPARE(qs(k), QString("56"));
        // A width beyond the end takes what is left, and an empty string gives 0.
        QCOMPARE(key_take_field(k, 6), 56);
        QCOMPARE(key_take_field(k, 2), 0);
    }

    // The key read from a stream takes its fields as the text form does, and
    // leaves the stream as a peek-and-get reading would.
    void key_text_fields_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<int>>("widths");
        // The character expected next in the stream after the key, or -1 when the input has ended.
        QTest::addColumn<int>("next");
        QTest::newRow("minus inside") << "12-3456" << QList<int>{2, 3, 6, 2} << -1;
        QTest::newRow("two minus signs") << "--5x" << QList<int>{3} << int('x');
        QTest::newRow("digit then minus") << "3-4" << QList<int>{3} << -1;
        QTest::newRow("date key with micro") << "000250003013280102024072000&"
                                             << QList<int>{6, 2, 2, 2, 2, 2, 5, 6} << int('&');
        QTest::newRow("duration key") << "0000000200000010000005@" << QList<int>{8, 8, 6} << int('@');
        QTest::newRow("nothing") << " 12" << QList<int>{2} << int(' ');
        // The widths add up to 46 (five of 8 and one of 6), the same as the input, so every digit
        // is used and none is left.
        QTest::newRow("longer than the fields") << QString(46, '7') << QList<int>{8, 8, 8, 8, 8, 6} << -1;
    }
    void key_text_fields()
    {
        QFETCH(QString, input);
        QFETCH(QList<int>, widths);
        QFETCH(int, next);
        const std::string text = input.toStdString();
        std::istringstream in(text);
        ZQKeyText key(in);
        // The key is the leading run of digits and minus signs. When no other character follows,
        // find_first_not_of gives npos and substr takes the whole text.
        std::string digits = text.substr(0, text.find_first_not_of("0123456789-"));
        QCOMPARE(int(key.length()), int(digits.size()));
        for (int width : widths) {
            // key_take_field shortens digits as it goes, so both readers advance together and
            // left() can be checked after each field.
            const int expected = key_take_field(digits, width);
            QCOMPARE(key.take_field(width), expected);
            QCOMPARE(int(key.left()), int(digits.size()));
        }
        // The end of the input is end-of-file without a failure; else the
        // first other character is still there.
        QVERIFY(!in.fail());
        // Checked before the peek below, because a peek at the end of a stream would itself set
        // end-of-file.
        QCOMPARE(in.eof(), next == -1);
        if (next != -1)
            QCOMPARE(in.peek(), next);
    }

    void replace_code()
    {
        std::string t = "%a %a-%aa";
        // The replacement contains the code it replaces. Text put in must not be searched again,
        // or this would never end; three codes become six.
        date_replace_code(t, "%a", "%a%a");
        QCOMPARE(qs(t), QString("%a%a %a%a-%a%aa"));
        date_replace_code(t, "%a", "");
        QCOMPARE(qs(t), QString(" -a"));
    }

    // ---- patterns ----

    void codes_data()
    {
        // The expected texts rest on the state left by set_tz: UTC, date style 0, 24-hour clock
        // and Sunday as first day.
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const ZQDate d = utc(2024, 3, 4, 13, 5, 9, 42); // Friday 5 April 2024
        QTest::newRow("%I at 00:30") << utc(2024, 3, 4, 0, 30) << "%I" << "12";
        QTest::newRow("%I at 13:05") << d << "%I" << "01";
        QTest::newRow("%I at 12:00") << utc(2024, 3, 4, 12, 0) << "%I" << "12";
        QTest::newRow("%l at 09:00") << utc(2024, 3, 4, 9, 0) << "%l" << " 9";
        QTest::newRow("%e on the 5th") << d << "%e" << " 5";
        QTest::newRow("%j on 1 January") << utc(2024, 0, 0) << "%j" << "001";
        QTest::newRow("%j on 31 December") << utc(2024, 11, 30) << "%j" << "366";
        QTest::newRow("numbers") << d << "%Y-%m-%d %H:%M:%S %k" << "2024-04-05 13:05:09 13";
        QTest::newRow("micro") << d << "%U" << "09.000042";
        QTest::newRow("names") << d << "%a %A %b %B" << "Fri Friday Apr April";
        QTest::newRow("am pm") << d << "%p %P" << "PM pm";
        QTest::newRow("morning") << utc(2024, 3, 4, 11, 59) << "%p %P" << "AM am";
        // 7 April 2024 is a Sunday: %u counts Monday 1 to Sunday 7, whereas %w starts with Sunday
        // as 0.
        QTest::newRow("weekdays") << utc(2024, 3, 6) << "%u %w" << "7 0";
        QTest::newRow("weekdays Monday") << utc(2024, 3, 7) << "%u %w" << "1 1";
        // With Sunday first, a new week starts on 7 January 2024. Monday the 8th is therefore
        // still in week 1, and Sunday the 14th opens week 2.
        QTest::newRow("week of year") << utc(2024, 0, 7) << "%W" << "001";
        QTest::newRow("week of year, Sunday") << utc(2024, 0, 13) << "%W" << "002";
        QTest::newRow("short year") << utc(2007, 0, 0) << "%y" << "07";
        QTest::newRow("start of time") << ZQDate(ZQDate::StartOfTime) << "%Y-%m-%d %H:%M" << "0000-01-01 00:00";
        QTest::newRow("epoch seconds") << utc(2023, 10, 13, 22, 13, 20) << "%s" << "1700000000";
        // %% is no escape here: the first % stays as it is and the %d after it is still replaced,
        // giving %05.
        QTest::newRow("line feed and no escape") << d << "%%d%n" << "%05\n";
        QTest::newRow("%D") << d << "%D" << "05/04/24";
        QTest::newRow("%T") << d << "%T" << "13:05:09";
        QTest::newRow("%E") << d << "%E" << "05/04/24 13:05:09";
        QTest::newRow("%i") << d << "%i" << "13:05";
        QTest::newRow("empty pattern") << d << "" << "Fri 05/04/24 13:05:09";
        // Unset and end of time give an empty text whatever the pattern asks for here, while the
        // start of time above is formatted like an ordinary date.
        QTest::newRow("unset") << ZQDate() << "%Y" << "";
        QTest::newRow("end of time") << ZQDate(ZQDate::EndOfTime) << "%Y" << "";
    }
    void codes()
    {
        QFETCH(ZQDate, date);
        QFETCH(QString, pattern);
        QTEST(qs(date.format(pattern.toStdString())), "expected");
    }

    // The one-pass codes give what the step-by-step replacement gives, for
    // every date, zone and locale form; the texts where they could differ
    // are left to the steps.
    void codes_at_once_data()
    {
        QTest::addColumn<QString>("text");
        // Whether date_codes_at_once is expected to take the text. When it returns false, only the
        // refusal is checked and its output is not looked at.
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("numbers") << "%Y-%m-%d %H:%M:%S" << true;
        QTest::newRow("names") << "%a %A %b %B" << true;
        QTest::newRow("twelve hours") << "%e %l %I %p %P" << true;
        QTest::newRow("counts") << "%j %u %w %W %y %s %U %k" << true;
        QTest::newRow("line feed and %N") << "%k%n%N|" << true;
        QTest::newRow("zone") << "%H:%M %z" << true;
        QTest::newRow("both zones") << "%H:%M %z|%Z" << true;
        QTest::newRow("zone first") << "%Z %z" << true;
        // When %z comes out empty it also removes a blank before it, so the rows with several
        // blanks and zones check that both ways remove the same ones.
        QTest::newRow("space taken once") << "  %z%z" << true;
        QTest::newRow("two spaced zones") << "  %z %z" << true;
        QTest::newRow("zone twice") << "%z %z" << true;
        QTest::newRow("zone alone") << " %z" << true;
        QTest::newRow("zone after %N") << "a %N%z" << true;
        QTest::newRow("%Z after %N") << "%Z%N" << true;
        QTest::newRow("zone then letter") << "%zz" << true;
        QTest::newRow("codes back to back") << "%d%d%d%Y%y" << true;
        QTest::newRow("no codes") << "%q%x% 50" << true;
        QTest::newRow("trailing %") << "%H%" << true;
        QTest::newRow("space padded") << "%e|%l" << true;
        // After the first % is passed over, the second one starts a code of its own, so these
        // texts are expected to be refused.
        QTest::newRow("%% before a code") << "%%d" << false;
        QTest::newRow("%% before a name") << "%%Md" << false;
        QTest::newRow("%% before %N") << "%%N%p" << false;
        QTest::newRow("%% before a zone") << "% %%z" << false;
    }
    void codes_at_once()
    {
        QFETCH(QString, text);
        QFETCH(bool, atOnce);
        std::vector<ZQDate> dates = {utc(2024, 3, 4, 13, 5, 9, 42), utc(2024, 0, 0), utc(2024, 11, 30, 23, 59, 59),
                                     utc(2007, 5, 9, 0, 30), utc(2026, 6, 14, 12, 0), ZQDate(ZQDate::StartOfTime)};
        // A whole-hour zone, a half-hour zone (39600 is 5:30) and a western one with daylight
        // saving.
        for (const int zone : {72000, 39600, -36001}) {
            ZQDate other = utc(2024, 1, 28, 13, 30, 0, 7);
            other.set_zone(zone);
            dates.push_back(other);
        }
        for (const char* tz : {"UTC", "Europe/Berlin"}) {
            // Must come before the clock setting below, since set_tz turns the 24-hour clock on
            // again.
            set_tz(tz);
            for (const bool twentyFour : {true, false}) {
                ZQLocale::instance()->set_24_hour_clock(twentyFour);
                for (const ZQDate& date : dates) {
                    const ZQDateDetails details(date, ZONE_KEEP);
                    for (const bool noZone : {false, true}) {
                        std::string steps = text.toStdString();
                        // Replaces the codes inside steps itself, so the string has to be made
                        // afresh from the pattern for each combination.
                        date_codes_by_steps(date, details, steps, noZone);
                        std::string once;
                        const bool done = date_codes_at_once(date, details, text.toStdString(), noZone, once);
                        // The answer must depend on the text alone, so it is the same for every
                        // date, zone, clock form and noZone value.
                        QCOMPARE(done, atOnce);
                        if (done)
                            QCOMPARE(qs(once), qs(steps));
                    }
                }
            }
        }
    }

    // Every date and time form of every date style, whole through format.
    void locale_forms_at_once()
    {
        const ZQDate date = utc(2024, 3, 4, 9, 5, 9, 42);
        ZQDate away = date;
        away.set_zone(72000);
        for (int style = 0; style < 12; ++style) {
            ZQLocale* locale = ZQLocale::instance();
            locale->set_date_style(style);
            for (const bool twentyFour : {true, false}) {
                locale->set_24_hour_clock(twentyFour);
                // Read only after both style and clock are set, because the locale's patterns
                // depend on them.
                const std::string forms[] = {locale->date_format(false), locale->date_format(true),
                                             locale->time_format(false), locale->time_format(true),
                                             locale->date_time_format()};
                for (const std::string& form : forms) {
                    for (const ZQDate& d : {date, away}) {
                        const ZQDateDetails details(d, ZONE_KEEP);
                        std::string steps = form;
                        date_codes_by_steps(d, details, steps, false);
                        std::string once;
                        // Every built-in form has to be taken in one pass; the message names the
                        // form that was not.
                        QVERIFY2(date_codes_at_once(d, details, form, false, once), form.c_str());
                        QCOMPARE(qs(once), qs(steps));
                    }
                }
            }
        }
    }

    void shown_in_own_zone()
    {
        ZQDate d = utc(2024, 1, 28, 13, 30);
        d.set_zone(72000);
        // 13:30 UTC plus ten hours is 23:30 on the same day. The zone text appears because the
        // date's zone is not the local one.
        QCOMPARE(qs(d.format("%d %H:%M %z")), QString("29 23:30 GMT+10 NODST"));
        ZQLocale::instance()->set_24_hour_clock(false);
        QCOMPARE(qs(d.format("%T")), QString("11:30:00 PM GMT+10 NODST"));
    }

    void zones_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // %z shows the zone only when it differs from the local one, %Z always. In the row below,
        // %z vanishes together with the blank before it, leaving 13|.
        QTest::newRow("%z outside local") << 72000 << "%H %z|%Z" << "23 GMT+10 NODST|GMT+10 NODST";
        QTest::newRow("%z in local zone") << 0 << "%H %z|%Z" << "13|GMT NODST";
        // %N itself leaves no text. It blanks %z wherever it stands in the pattern, but a %Z is
        // then left as typed.
        QTest::newRow("%N hides %z") << 72000 << "%H %z|%N" << "23|";
        QTest::newRow("%N leaves %Z") << 72000 << "%N%Z" << "%Z";
        QTest::newRow("half hour zone") << 39600 << "%Z" << "GMT+05:30 NODST";
        // -36001 is five hours west with daylight saving: 13:30 UTC minus five hours plus one is
        // 09:30.
        QTest::newRow("western DST") << -36001 << "%H %Z" << "09 GMT-05 DST";
    }
    void zones()
    {
        QFETCH(int, zone);
        QFETCH(QString, pattern);
        ZQDate d = utc(2024, 1, 28, 13, 30);
        d.set_zone(zone);
        QTEST(qs(d.format(pattern.toStdString())), "expected");
    }

    void zones_in_local_dst()
    {
        set_tz("Europe/Berlin");
        ZQDate summer = utc(2024, 6, 0, 10, 0);
        summer.set_zone(ZONE_LOCAL);
        // On 1 July the local code carries the daylight saving flag, so 10:00 UTC reads 12:00 and
        // %z stays empty.
        QCOMPARE(summer.zone_code(), 7201);
        QCOMPARE(qs(summer.format("%H:%M %z|%Z")), QString("12:00|GMT+01 DST"));
        // The winter flag in summer is not the local zone.
        ZQDate off = summer;
        // 7200 has the same base offset as local but not the flag, so the hour is 11 and the zone
        // is shown.
        off.set_zone(7200);
        QCOMPARE(qs(off.format("%H:%M %z")), QString("11:00 GMT+01 NODST"));
    }

    void relative_data()
    {
        // 0 puts Sunday first in the week and 1 Monday; the same date can fall in a different week
        // for each.
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<ZQDate>("now");
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const ZQDate wed = utc(2024, 3, 9, 9, 0); // Wednesday 10 April 2024
        // These rows must come out the same for either first day; those that differ follow after
        // the loop.
        for (int first = 0; first < 2; ++first) {
            const QString f = first ? "Mon" : "Sun";
            QTest::newRow(qPrintable(f + " %C same day")) << first << wed << utc(2024, 3, 9, 15, 45) << "%C" << "15:45";
            // Seconds appear only when they are not zero; the row above has none and shows 15:45.
            QTest::newRow(qPrintable(f + " %C same day, seconds")) << first << wed << utc(2024, 3, 9, 15, 45, 3) << "%C" << "15:45:03";
            QTest::newRow(qPrintable(f + " %C Monday")) << first << wed << utc(2024, 3, 7, 8, 0) << "%C" << "Mon  08:00";
            // Same year but another week: day and month are shown without the year, which the 2023
            // row below adds.
            QTest::newRow(qPrintable(f + " %C May")) << first << wed << utc(2024, 4, 2, 8, 0) << "%C" << "Fri 03/05 08:00";
            QTest::newRow(qPrintable(f + " %C 2023")) << first << wed << utc(2023, 4, 2, 8, 0) << "%C" << "Wed 03/05/23 08:00";
            QTest::newRow(qPrintable(f + " %O same day")) << first << wed << utc(2024, 3, 9, 15, 45) << "%O" << "15:45";
            QTest::newRow(qPrintable(f + " %O same week")) << first << wed << utc(2024, 3, 11, 7, 5) << "%O" << "Fri 07:05";
            QTest::newRow(qPrintable(f + " %c same week")) << first << wed << utc(2024, 3, 11, 7, 5) << "%c" << "Fri";
            QTest::newRow(qPrintable(f + " %F same day")) << first << wed << utc(2024, 3, 9, 7, 5) << "%F" << "Wed";
            QTest::newRow(qPrintable(f + " %F May")) << first << wed << utc(2024, 4, 2) << "%F" << "Fri 03/05";
        }
        // Sunday 7 April is in the week with Sunday first, the week before with Monday first.
        QTest::newRow("Sun %C Sunday") << 0 << wed << utc(2024, 3, 6, 8, 0) << "%C" << "Sun  08:00";
        QTest::newRow("Mon %C Sunday") << 1 << wed << utc(2024, 3, 6, 8, 0) << "%C" << "Sun 07/04 08:00";
        // Late in the year every date takes the full form.
        const ZQDate late = utc(2024, 11, 26, 10, 0); // Friday 27 December
        QTest::newRow("late Dec, same day") << 0 << late << utc(2024, 11, 26, 15, 0) << "%C" << "Fri 27/12/24 15:00";
        QTest::newRow("late Dec, same week") << 0 << late << utc(2024, 11, 24, 15, 0) << "%O" << "25/12/24";
        // A date in week 0 of its year always shows its year.
        const ZQDate jan = utc(2025, 0, 2, 10, 0); // Friday 3 January 2025
        // With Sunday first, week 1 of 2025 starts on 5 January, so the 3rd is in week 0 and gets
        // the full form even on the same day.
        QTest::newRow("week 0") << 0 << jan << utc(2025, 0, 2, 15, 0) << "%C" << "Fri 03/01/25 15:00";
        QTest::newRow("week 1 same day") << 0 << utc(2025, 0, 8) << utc(2025, 0, 8, 15, 0) << "%C" << "15:00";
    }
    void relative()
    {
        QFETCH(int, firstDay);
        QFETCH(ZQDate, now);
        QFETCH(ZQDate, date);
        QFETCH(QString, pattern);
        ZQLocale::instance()->set_first_day(firstDay);
        // Rebuilds the time from the day of the year, using month 0 and carrying the days over.
        // For 10 April 2024 at 09:00 that is day 100 and 32400 seconds.
        set_now(now.year(), 0, now.day_of_year(), 0, 0, now.seconds());
        QTEST(qs(date.format(pattern.toStdString())), "expected");
    }

    void relative_in_zone()
    {
        // The same-day test is on the date's own calendar day, not the UTC one.
        set_now(2024, 3, 9, 20, 0, 0); // 11 April 06:00 at UTC+10
        ZQDate d = utc(2024, 3, 9, 23, 0);
        d.set_zone(72000);
        // The default zone now equals the date's zone, yet the zone is still printed: it is
        // compared with the local zone, which is UTC here.
        ZQLocale::instance()->set_default_zone(72000);
        QCOMPARE(qs(d.format("%C")), QString("09:00 GMT+10 NODST"));
    }

    // ---- typed dates ----

    void parse_results()
    {
        // Starts as an ordinary date, so every result below must have been set by parse.
        ZQDate d = utc(2024, 0, 0);
        QVERIFY(d.parse(""));
        QVERIFY(d.is_end_of_time());
        QVERIFY(d.parse(" \t "));
        QVERIFY(d.is_end_of_time());
        // A failed parse does not keep the old value; it leaves the date unset.
        QVERIFY(!d.parse("no date here"));
        QVERIFY(d.is_unset());
        QVERIFY(date_from_text("").is_end_of_time());
        QVERIFY(date_from_text("??").is_unset());
        const ZQDate base = utc(2024, 3, 9);
        // Empty text means the end of time even when a base date is given.
        QVERIFY(ZQDate(std::string(), nullptr, &base).is_end_of_time());
    }

    void dump_uses_date()
    {
        std::ostringstream s;
        utc(2024, 1, 28, 13, 30).dump(s, 0);
        QVERIFY(s.str().find("ZQDate") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"

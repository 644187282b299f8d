/*
 * Checks a repeat rule from several sides: its setters, its stored text, how it adapts to its
 * owner's mode, and how it follows an item's dates. Most tests come as a pair, where a _data slot
 * supplies rows and the slot of the same name runs once per row. Rules are mostly built from text
 * by rule_from and flattened by fields into one string, so a single comparison covers the members
 * held. The tests share a process-wide locale, the TZ setting and a fixed clock, set up before the
 * first test; the locale parts that tests change are put back after each row.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Wednesday 15 January 2025, 10:20:30 UTC: the clock of every test.
const std::int64_t kNowSeconds = 1736936430;

// Calendar day as written (month and day from 1).
ZQDate at(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int zone = 0)
{
    // The constructor counts months and days from 0, hence the two subtractions: at(2025, 3, 9)
    // passes month 2 and day 8. The zone is a code, not plain seconds: the rows further down use
    // -36000 for UTC-5, which is twice -18000 seconds, and add 1 for daylight saving.
    return ZQDate(y, m - 1, d - 1, h, mi, s, 0, zone);
}

// Gives the date in the form used inside a rule's text, so that expected strings for B=, E= and S=
// can be built from a date instead of spelling that form out.
std::string key(const ZQDate& d)
{
    std::ostringstream s;
    d.write_text(s);
    return s.str();
}

// Looks for the first date style with the wanted order and selects it by its index in the list. If
// no style has that order, the locale stays as it was.
void use_date_order(int order)
{
    ZQLocale* l = ZQLocale::instance();
    const int n = static_cast<int>(ZQLocale::build_date_styles().size());
    for (int i = 0; i < n; ++i)
        if (ZQLocale::build_date_styles()[static_cast<size_t>(i)].order() == order) {
            l->set_date_style(i);
            return;
        }
}

// The smallest owner a rule can have: it answers the capability question with a fixed number. The
// rows name 1 point mode, 2 start mode and 3 due mode; 8 on top of a mode means that a prepared
// rule holds no times of day.
class Caps : public ZQRepeatConfig
{
public:
    explicit Caps(int caps) : m_caps(caps) {}
    int capabilities() const override { return m_caps; }
    int m_caps;
};

// Empty parts are skipped so that an empty string gives an empty vector, not a vector holding one
// 0, which would be a valid day code.
std::vector<int> ints(const QString& list)
{
    std::vector<int> out;
    for (const QString& p : list.split(',', Qt::SkipEmptyParts))
        out.push_back(p.toInt());
    return out;
}

QString join(const std::vector<int>& v)
{
    QStringList parts;
    for (int x : v)
        parts << QString::number(x);
    return parts.join(',');
}

// The members a rule holds, leaving out those at their defaults.
QString fields(const ZQDateRepeat& r)
{
    // The order of the pieces is fixed (T N D A S O W B E Y Z X) and the expected strings depend
    // on it, so a new member needs a place here and in the rows. T is written even when it is 0.
    // Times appear as seconds of the day, and dates in UTC whatever zone they were given in.
    QStringList out;
    out << QString("T=%1").arg(r.type());
    if (r.interval())
        out << QString("N=%1").arg(r.interval());
    if (!r.days().empty())
        out << "D=" + join(r.days());
    if (!r.times().empty()) {
        std::vector<int> s;
        for (const ZQDuration& t : r.times())
            s.push_back(t.total_seconds());
        out << "A=" + join(s);
    }
    for (const ZQDate& d : r.dates())
        out << "S=" + qs(d.utc_text());
    if (r.offset_code())
        out << QString("O=%1").arg(r.offset_code());
    if (r.work_code())
        out << QString("W=%1").arg(r.work_code());
    if (r.begin().is_valid())
        out << "B=" + qs(r.begin().utc_text());
    if (r.end().is_valid())
        out << "E=" + qs(r.end().utc_text());
    if (!r.expression().empty())
        out << "Y=" + qs(r.expression());
    if (!r.offset_expression().empty())
        out << "Z=" + qs(r.offset_expression());
    // An exclusion is shown as start/end with full times, which lets the rows see that a span
    // covers whole days.
    for (int i = 0; i < r.exclusions().count(); ++i)
        out << "X=" + qs(r.exclusions().entry(i)->start().utc_text()) + "/" +
                   qs(r.exclusions().entry(i)->end().utc_text());
    return out.join(' ');
}

// The default of 8 suits rows that do not care about the offset. Since preparation has already run
// on the empty rule when the text is parsed, a rule read under 8 still shows the times and offset
// its text gave.
ZQDateRepeat rule_from(const std::string& text, int caps = 8)
{
    ZQDateRepeat r;
    Caps owner(caps);
    // Capabilities first: set_config would also prepare the parsed rule.
    // An empty rule always prepares.
    (void)r.set_config(&owner);
    ZQErrorCapture capture;
    const int status = r.parse(text);
    // A refused text is only warned about, and whatever was read before the refusal is returned.
    // The caller's own comparison then fails with the rule's contents in view.
    if (status != ZQErrC_ok)
        qWarning("parse of %s: %s", text.c_str(), ZQError::instance()->user_message().c_str());
    return r;
}

} // namespace

// QtTest finds the tests through the private slots. It calls initTestCase once before the others,
// cleanup after each test or data row, and cleanupTestCase once at the end.
class TestDateRepeat : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Optional so that the clock can start at the end of initTestCase, after the time zone is set,
    // and stop in cleanupTestCase, rather than live as long as the test object.
    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // The environment is set before the first ZQLocale::instance() call below, so that a
        // lookup of the configuration directory on first use finds the temporary one and not the
        // user's own.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        // Makes the C library read the TZ value just set; without it, conversions to local time
        // could go on using a zone loaded earlier.
        tzset();
        ZQLocale* l = ZQLocale::instance();
        l->set_default_locale(true);
        l->set_first_day(1);
        l->set_default_zone(ZONE_LOCAL);
        use_date_order(0);
        m_clock.emplace(kNowSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Puts back what days_normalised and excluded_text change. It runs after each row, also after
    // a failed one, so a row with Sunday as first day cannot alter the sorting in later tests.
    void cleanup()
    {
        ZQLocale::instance()->set_first_day(1);
        use_date_order(0);
    }

    // ---- the rule's data -------------------------------------------------------

    void days_normalised_data()
    {
        // Weekdays are numbered from Sunday = 0 to Saturday = 6. Weekly lists are sorted by
        // distance from the first day of the week, so 6,0,3 becomes 3,6,0 when weeks start on
        // Monday and 0,3,6 when they start on Sunday. Monthly and yearly codes are sorted as plain
        // numbers, and a negative code is valid in a monthly list but dropped from a weekly one.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("weeks from Monday, doubles and 9 dropped") << 3 << 1 << "5,1,1,9" << "1,5";
        QTest::newRow("weeks from Monday, Sunday last") << 3 << 1 << "6,0,3" << "3,6,0";
        QTest::newRow("weeks from Sunday") << 3 << 0 << "6,0,3" << "0,3,6";
        QTest::newRow("weeks, negative dropped") << 3 << 1 << "-1,2" << "2";
        QTest::newRow("months sorted") << 4 << 1 << "-1,14,3" << "-1,3,14";
        // A yearly code is (2 * month + 1) * 100 + day, with both counted from 0. For 3 June that
        // is (2 * 5 + 1) * 100 + 2 = 1102, and for 12 September (2 * 8 + 1) * 100 + 11 = 1711.
        QTest::newRow("years sorted") << 5 << 1 << "1711,1102" << "1102,1711";
    }
    void days_normalised()
    {
        QFETCH(int, type);
        QFETCH(int, firstDay);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        // The first day and the type must both be in place before set_days, because the list is
        // filtered and sorted when it is stored. Rules read from text skip that sorting, as the
        // row "weekdays keep their order" shows.
        ZQLocale::instance()->set_first_day(firstDay);
        ZQDateRepeat r;
        r.set_type(type);
        r.set_days(ints(input));
        QCOMPARE(join(r.days()), stored);
    }

    void type_changes_data()
    {
        // A new type resets the interval to its own default: 1 for weeks and months, 3600 seconds
        // for H/M/S, none for set dates. Times survive only where the new type has them. The
        // offset 5410 stands for 5400 seconds, an hour and a half, plus 10.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("keepsRange");
        // From a Days rule every 3 days at 09:00, offset 5410, next work day,
        // with a fixed begin and an exclusion.
        QTest::newRow("to weeks") << 3 << "T=3 N=1 A=32400 O=5410 W=1" << true;
        QTest::newRow("to months") << 4 << "T=4 N=1 A=32400 O=5410 W=1" << true;
        QTest::newRow("to H/M/S") << 1 << "T=1 N=3600 O=5410 W=1" << true;
        // The begin date and the exclusions stay in the rule here, although set dates have no
        // range of their own; text_written shows that they are then left out of the text.
        QTest::newRow("to set dates") << 7 << "T=7 O=5410 W=1" << true;
        QTest::newRow("to expression, nothing built") << 6 << "T=6" << true;
        QTest::newRow("to choice") << 8 << "T=8" << false;
        QTest::newRow("to not repeating") << 0 << "T=0" << false;
        // Setting the type a rule already has must not reset anything: the interval stays 3
        // instead of falling back to a default.
        QTest::newRow("same type") << 2 << "T=2 N=3 A=32400 O=5410 W=1" << true;
    }
    void type_changes()
    {
        QFETCH(int, type);
        QFETCH(QString, after);
        QFETCH(bool, keepsRange);
        ZQDateRepeat r = rule_from("T=2@N=3@A=32400@O=5410@W=1;", 2);
        // Set as fixed, so that the check on FixedBegin below can tell whether the mark goes
        // together with the date when the range is dropped.
        r.set_begin(at(2025, 2, 1), true);
        r.exclude_day(at(2025, 3, 4, 12));
        r.set_type(type);
        QStringList got = fields(r).split(' ');
        // The range and exclusions are checked separately, so B, E and X are filtered out here.
        // Their date texts contain a blank, which leaves loose time pieces after the split; the
        // pattern drops those too, as they do not start with a letter and an equals sign.
        got = got.filter(QRegularExpression("^[TNDAOWYZ]="));
        QCOMPARE(got.join(' '), after);
        QCOMPARE(r.begin().is_valid(), keepsRange);
        QCOMPARE(r.exclusions().count(), keepsRange ? 1 : 0);
        QCOMPARE(r.is_fixed_part(ZQDateRepeat::FixedBegin), keepsRange);
        QCOMPARE(r.state(), 0);
    }

    // Each type's answers, in the order repeating, choice, expression, set
    // dates, interval, times, days, work rule, range.
    void type_queries_data()
    {
        // Each answer string has nine digits, one for each query. For H/M/S, 100010011 reads:
        // repeating, has an interval, has a work rule, has a range, and no to the other five.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("answers");
        QTest::newRow("not repeating") << 0 << "000000000";
        QTest::newRow("H/M/S") << 1 << "100010011";
        QTest::newRow("days") << 2 << "100011011";
        QTest::newRow("weeks") << 3 << "100011111";
        QTest::newRow("months") << 4 << "100011111";
        QTest::newRow("years") << 5 << "100011111";
        QTest::newRow("expression") << 6 << "101000001";
        QTest::newRow("set dates") << 7 << "100100010";
        QTest::newRow("choice") << 8 << "110000000";
    }
    void type_queries()
    {
        QFETCH(int, type);
        QFETCH(QString, answers);
        ZQDateRepeat r;
        r.set_type(type);
        QCOMPARE(r.type(), type);
        QString got;
        // The order of this list must match the digit order of the rows; a new query has to be
        // added at the same place in both.
        for (bool b : {r.is_repeating(), r.is_choice(), r.is_expression(), r.is_set_dates(), r.has_interval(),
                       r.has_times(), r.has_days(), r.has_work_rule(), r.has_range()})
            got += b ? '1' : '0';
        QCOMPARE(got, answers);
    }

    void equality()
    {
        ZQDateRepeat a;
        ZQDateRepeat b;
        b.set_begin(at(2025, 2, 1), false);
        b.exclude_day(at(2025, 2, 3));
        // Two rules that do not repeat are equal even if one carries a begin date and an
        // exclusion, since neither gives the rule any occurrence to limit.
        QVERIFY(a == b);
        ZQDateRepeat days = rule_from("T=2@N=1;");
        QVERIFY(a != days);
        ZQDateRepeat copy(days);
        QVERIFY(copy == days);
        copy.set_begin(at(2025, 2, 1), false);
        // For a repeating rule the begin date does count, so the same call that left a and b equal
        // now makes the copy differ.
        QVERIFY(copy != days);
        ZQDateRepeat assigned;
        assigned = copy;
        QVERIFY(assigned == copy);
        QCOMPARE(assigned.begin(), at(2025, 2, 1));
    }

    void setters()
    {
        ZQDateRepeat r = rule_from("T=2@N=3;");
        // The times are stored in ascending order without doubles: three entries of 3600 and one
        // of 60 leave 60,3600.
        r.set_times({ZQDuration(3600), ZQDuration(60), ZQDuration(3600), ZQDuration(3600)});
        QCOMPARE(fields(r), QString("T=2 N=3 A=60,3600"));
        // change_interval adds to the interval and stops at 1: 3 - 5 would be -2 and becomes 1,
        // and 1 + 4 then gives 5.
        r.change_interval(-5);
        QCOMPARE(r.interval(), 1);
        r.change_interval(4);
        QCOMPARE(r.interval(), 5);

        ZQDateRepeat set;
        // set_dates also turns the rule into type 7 and sorts the dates, so the February date
        // given second comes out first.
        set.set_dates({at(2025, 3, 1), at(2025, 2, 1)});
        QCOMPARE(set.type(), 7);
        QCOMPARE(set.dates().front(), at(2025, 2, 1));
        // Set dates have no interval, so the step is ignored and the value stays 0 instead of
        // rising to 3.
        set.change_interval(3);
        QCOMPARE(set.interval(), 0);

        ZQDateRepeat a;
        ZQDateRepeat b;
        // A negative number of days counts as 0, so both rules get the same code. It is -(0 *
        // 100000 + 32400 + 10) = -32410, meaning the same day at 09:00.
        QCOMPARE(a.set_offset_days_at(ZQDuration(32400), -3), 32400);
        b.set_offset_days_at(ZQDuration(32400), 0);
        QCOMPARE(a.offset_code(), b.offset_code());
        QCOMPARE(a.offset_code(), -32410);

        // An empty offset expression drops the expression rule altogether.
        ZQDateRepeat e;
        // Setting an expression makes the rule type 6 and gives it offset code 1, the code for an
        // offset given by expression. The second argument marks the expression as fixed.
        e.set_expression("tomorrow", true);
        QCOMPARE(fields(e), QString("T=6 O=1 Y=tomorrow"));
        QVERIFY(e.is_fixed_part(ZQDateRepeat::FixedExp));
        e.set_offset_expression("+1 hour", false);
        QCOMPARE(fields(e), QString("T=6 O=1 Y=tomorrow Z=+1 hour"));
        e.set_offset_expression("", false);
        QCOMPARE(fields(e), QString("T=0"));

        ZQDateRepeat f = rule_from("T=3@N=2@D=1;");
        // Fixing the whole rule clears its type, interval and days, and leaves the mark on the
        // type part.
        f.set_fixed(true);
        QCOMPARE(fields(f), QString("T=0"));
        QVERIFY(f.is_fixed_part(ZQDateRepeat::FixedType));
    }

    void work_rule_codes_data()
    {
        // How kind and calendar id share one number: with id -1 the code is the kind itself, 1 to
        // 3. With a calendar, kind 1 is stored as id + 10, kind 2 as -id and kind 3 as 1000000000
        // + id. So calendar 4 gives 14, calendar 3 gives -3 and calendar 2 gives 1000000002.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("readKind");
        QTest::addColumn<int>("readId");
        QTest::newRow("next own work day") << 1 << -1 << 0 << 1 << 1 << -1;
        QTest::newRow("only own work days") << 2 << -1 << 0 << 2 << 2 << -1;
        QTest::newRow("if own available") << 3 << -1 << 0 << 3 << 3 << -1;
        // An unknown kind is treated in two ways: with id -1 the old code stays, here 12, which
        // reads back as kind 1 with calendar 12 - 10 = 2. With a calendar, as in the last row, the
        // code is cleared to 0.
        QTest::newRow("bad kind, own days: unchanged") << 5 << -1 << 12 << 12 << 1 << 2;
        QTest::newRow("next work day of calendar 4") << 1 << 4 << 0 << 14 << 1 << 4;
        QTest::newRow("only calendar 3") << 2 << 3 << 0 << -3 << 2 << 3;
        // Kind 2 stores the negated id, and minus 0 is 0, the code for no rule. Calendar 0
        // therefore cannot be expressed in this kind, and reading gives kind 0 with id -1.
        QTest::newRow("only calendar 0 is no rule") << 2 << 0 << 5 << 0 << 0 << -1;
        QTest::newRow("if calendar 2 available") << 3 << 2 << 0 << 1000000002 << 3 << 2;
        QTest::newRow("other kind with a calendar") << 9 << 2 << 14 << 0 << 0 << -1;
    }
    void work_rule_codes()
    {
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(int, before);
        QFETCH(int, code);
        QFETCH(int, readKind);
        QFETCH(int, readId);
        ZQDateRepeat r = rule_from("T=2@N=1@W=" + std::to_string(before) + ";");
        r.set_work_rule(kind, id);
        QCOMPARE(r.work_code(), code);
        // Neither -9 is a result work_rule gives in these rows, so the comparisons also show that
        // both outputs are written when there is no rule.
        int k = -9, i = -9;
        r.work_rule(k, i);
        QCOMPARE(k, readKind);
        QCOMPARE(i, readId);
    }

    void offset_codes_data()
    {
        // Offset codes from 10 up are a duration in seconds plus 10. From -10 down they are -(days
        // * 100000 + seconds of the day + 10), where 100000 leaves room for the 86400 seconds of a
        // day. So -232410 is 2 days and 32400 seconds, which is 09:00. Small codes are special
        // cases: 1 is an expression and 2 is yesterday, while 0 and 5 mean none.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("days");
        QTest::newRow("one hour") << "T=2@N=1@O=3610;" << 0 << 3600 << 0;
        QTest::newRow("zero duration") << "T=2@N=1@O=10;" << 0 << 0 << 0;
        QTest::newRow("two days at 09:00") << "T=2@N=1@O=-232410;" << 1 << 32400 << 2;
        QTest::newRow("same day at 17:00") << "T=2@N=1@O=-61210;" << 1 << 61200 << 0;
        QTest::newRow("none") << "T=2@N=1;" << 2 << 0 << 0;
        QTest::newRow("none, 5") << "T=2@N=1@O=5;" << 2 << 0 << 0;
        QTest::newRow("yesterday") << "T=2@N=1@O=2;" << 3 << 0 << 0;
        QTest::newRow("expression") << "T=2@N=1@O=1;" << 4 << 0 << 0;
        // For an expression rule the type decides: kind 4 is reported although code 3610 would be
        // one hour in another rule.
        QTest::newRow("expression rule, any code") << "T=6@O=3610@Y=\"tomorrow\";" << 4 << 0 << 0;
    }
    void offset_codes()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, seconds);
        QFETCH(int, days);
        const ZQDateRepeat r = rule_from(text.toStdString(), 3);
        ZQDuration d;
        int n = -1;
        QCOMPARE(r.offset_rule(d, n), kind);
        QCOMPARE(d.total_seconds(), seconds);
        QCOMPARE(n, days);
    }

    void config_prepares_data()
    {
        // What preparation does to a filled rule in each mode. Start mode needs an offset and gets
        // 3600 + 10 = 3610 when none is given. Capabilities 0 and 9 use no offset, so theirs is
        // removed, and 9 loses its times as well. An expression rule gets code 1.
        QTest::addColumn<int>("caps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("start mode gets one hour") << 2 << "T=2@N=1@A=32400;" << "T=2 N=1 A=32400 O=3610";
        QTest::newRow("start mode keeps its offset") << 2 << "T=2@N=1@O=5410;" << "T=2 N=1 O=5410";
        QTest::newRow("due mode keeps its offset") << 3 << "T=2@N=1@O=-232410;" << "T=2 N=1 O=-232410";
        QTest::newRow("point mode, no times") << 9 << "T=2@N=1@A=32400@O=5410;" << "T=2 N=1";
        QTest::newRow("mode 0 with times") << 0 << "T=2@N=1@A=32400@O=5410;" << "T=2 N=1 A=32400";
        QTest::newRow("expression rule") << 3 << "T=6@Y=\"tomorrow\";" << "T=6 O=1 Y=tomorrow";
    }
    void config_prepares()
    {
        QFETCH(int, caps);
        QFETCH(QString, text);
        QFETCH(QString, after);
        ZQDateRepeat r = rule_from(text.toStdString(), 3);
        Caps owner(caps);
        // This second set_config is the one under test: the rule now has contents to prepare,
        // unlike the empty rule that rule_from handed to its own owner.
        QCOMPARE(r.set_config(&owner), ZQErrC_ok);
        QCOMPARE(r.capabilities(), caps);
        QCOMPARE(fields(r), after);
    }

    void type_names()
    {
        const ZQIdString names = ZQDateRepeat::type_name();
        // The names cover the types 0 to 8, so adding a type changes this count.
        QCOMPARE(names.count(), 9);
        QCOMPARE(qs(names.name_of(ZQId(0))), QString("Not repeating"));
        QCOMPARE(qs(names.name_of(ZQId(1))), QString("H/M/S"));
        QCOMPARE(qs(names.name_of(ZQId(7))), QString("Set Dates"));
        QCOMPARE(qs(names.name_of(ZQId(8))), QString("Choice"));
    }

    void create_and_dump()
    {
        ZQObject* made = nullptr;
        const ZQDateRepeat source = rule_from("T=3@N=2@D=1,3;");
        QCOMPARE(ZQDateRepeat::create(&made, &source), ZQErrC_ok);
        // create hands over a new object that the caller must delete; the unique_ptr takes it
        // before the checks, which may leave the function early.
        std::unique_ptr<ZQObject> owned(made);
        QVERIFY(*dynamic_cast<ZQDateRepeat*>(made) == source);

        ZQErrorCapture capture;
        ZQDateSet notARule;
        ZQObject* none = nullptr;
        // The source here is a date set and not a rule. The return value of create is ignored
        // inside the lambda, so the code arrives by way of zq_caught_code, and the output pointer
        // must still be null afterwards.
        const int code = zq_caught_code([&] { ZQDateRepeat::create(&none, &notARule); });
        QCOMPARE(error_severity(code), ZQSevInternal);
        // An error number combines a severity with a code; the remainder by 100000 leaves the code
        // alone.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);

        std::ostringstream dump;
        source.dump(dump, 0);
        QVERIFY(dump.str().find("ZQDateRepeat") == 0);
        QVERIFY(dump.str().find("interval") != std::string::npos);
        QVERIFY(dump.str().find("ZQDateExp") != std::string::npos);
    }

    // ---- stored text form ---------------------------------------------------------

    void text_form_data()
    {
        // The two result columns differ on purpose: "read" is what the rule holds after parsing
        // and "written" is the text it gives back. An item can be held and yet not written,
        // depending on the owner's mode.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caps");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written");
        const QString b = qs(key(at(2025, 2, 3, 9, 30)));
        const QString e = qs(key(at(2025, 6, 30, 18)));
        QTest::newRow("not repeating") << "T=0;" << 8 << "T=0" << "T=0;";
        QTest::newRow("weeks, no days") << "T=3@N=1;" << 8 << "T=3 N=1" << "T=3@N=1;";
        QTest::newRow("days at two times, next work day")
            << "T=2@N=2@A=32400,61200@W=1;" << 8 << "T=2 N=2 A=32400,61200 W=1" << "T=2@N=2@A=32400,61200@W=1;";
        QTest::newRow("example shape") << "T=3@N=2@D=1,3@A=32400@W=1;" << 8 << "T=3 N=2 D=1,3 A=32400 W=1"
                                       << "T=3@N=2@D=1,3@A=32400@W=1;";
        QTest::newRow("lower-case keys") << "t=2@n=3;" << 8 << "T=2 N=3" << "T=2@N=3;";
        // Blanks and commas both separate list entries. With no N in the text, a weekly rule gets
        // an interval of 1.
        QTest::newRow("blanks and commas") << "T=3@D=1 3,5;" << 8 << "T=3 N=1 D=1,3,5" << "T=3@N=1@D=1,3,5;";
        QTest::newRow("empty day list") << "T=3@D=@N=2;" << 8 << "T=3 N=2" << "T=3@N=2;";
        QTest::newRow("C read and dropped") << "T=2@C=5@N=1;" << 8 << "T=2 N=1" << "T=2@N=1;";
        QTest::newRow("offset in start mode") << "T=2@N=1@O=5410;" << 2 << "T=2 N=1 O=5410" << "T=2@N=1@O=5410;";
        // The offset stays in the rule but is left out of the text, because point mode has no use
        // for it. The row before has the same text in start mode, where it is written.
        QTest::newRow("offset not written in point mode")
            << "T=2@N=1@O=5410;" << 1 << "T=2 N=1 O=5410" << "T=2@N=1;";
        QTest::newRow("range") << "T=2@N=1@B=" + b + "@E=" + e + ";" << 8
                               << "T=2 N=1 B=2025-02-03 09:30:00 E=2025-06-30 18:00:00"
                               << "T=2@N=1@B=" + b + "@E=" + e + ";";
        // Eight digits exclude one day; sixteen give the first and last day of a span. Either way
        // the span runs from midnight to 23:59:59 of its last day. Years far ahead of the test
        // clock keep the entries from being pruned as long past.
        QTest::newRow("exclusions") << "T=2@N=1@X=20300201,2030020320300205;" << 8
                                    << "T=2 N=1 X=2030-02-01 00:00:00/2030-02-01 23:59:59 "
                                       "X=2030-02-03 00:00:00/2030-02-05 23:59:59"
                                    << "T=2@N=1@X=20300201,2030020320300205;";
        QTest::newRow("expression") << "T=6@Y=\"tomorrow 9:00\"@Z=\"+1 hour\";" << 8
                                    << "T=6 Y=tomorrow 9:00 Z=+1 hour" << "T=6@Y=\"tomorrow 9:00\"@Z=\"+1 hour\";";
        QTest::newRow("offset expression on days")
            << "T=2@N=1@O=1@Z=\"+2 hours\";" << 2 << "T=2 N=1 O=1 Z=+2 hours" << "T=2@N=1@O=1@Z=\"+2 hours\";";
        QTest::newRow("set dates") << "T=7@S=" + b + "," + e + ";" << 8
                                   << "T=7 S=2025-02-03 09:30:00 S=2025-06-30 18:00:00"
                                   << "T=7@S=" + b + "," + e + ";";
        // The function form is accepted when reading but written back in the T= form. An interval
        // of 9999 days turns the rule into type 8, a choice, while 4 stays a plain interval.
        QTest::newRow("choice by function") << "REPEAT_DAYS(9999)" << 8 << "T=8" << "T=8;";
        QTest::newRow("days by function") << "REPEAT_DAYS(4)" << 8 << "T=2 N=4" << "T=2@N=4;";
        QTest::newRow("weekdays by name") << "REPEAT_WEEKDAY(mon fri)" << 8 << "T=3 N=1 D=1,5" << "T=3@N=1@D=1,5;";
        QTest::newRow("weekdays keep their order")
            << "repeat_weekday(Fri Monday)" << 8 << "T=3 N=1 D=5,1" << "T=3@N=1@D=5,1;";
        // The function form counts month days from 1 and the stored codes from 0, so 1 15 31
        // becomes 0,14,30.
        QTest::newRow("month days") << "REPEAT_MONTHDAY(1 15 31)" << 8 << "T=4 N=1 D=0,14,30"
                                    << "T=4@N=1@D=0,14,30;";
        QTest::newRow("year days") << "REPEAT_YEARDAY(3 Jun 12 sep)" << 8 << "T=5 N=1 D=1102,1711"
                                   << "T=5@N=1@D=1102,1711;";
        // The ends of each number's range read as they are.
        QTest::newRow("widest day codes") << "T=5@N=999999999@D=95,2396,5000,5526@A=0,86399;" << 8
                                          << "T=5 N=999999999 D=95,2396,5000,5526 A=0,86399"
                                          << "T=5@N=999999999@D=95,2396,5000,5526@A=0,86399;";
        QTest::newRow("month-end and last-weekday codes") << "T=4@N=1@D=-5,96;" << 8 << "T=4 N=1 D=-5,96"
                                                          << "T=4@N=1@D=-5,96;";
        // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and pass for an H/M/S
        // rule; it must read as type 0.
        QTest::newRow("type past 32 bits is no type") << "T=4294967297;" << 8 << "T=0" << "T=0;";
        QTest::newRow("widest work and offset codes")
            << "T=2@N=1@O=-2147483648@W=-999999999;" << 2 << "T=2 N=1 O=-2147483648 W=-999999999"
            << "T=2@N=1@O=-2147483648@W=-999999999;";
    }
    void text_form()
    {
        QFETCH(QString, text);
        QFETCH(int, caps);
        QFETCH(QString, read);
        QFETCH(QString, written);
        const ZQDateRepeat r = rule_from(text.toStdString(), caps);
        QCOMPARE(fields(r), read);
        QCOMPARE(qs(r.to_text()), written);
    }

    void text_written_data()
    {
        // These rules are built by setters, since a fixed part cannot be put into a rule through
        // its text.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("written");
        QTest::newRow("fixed begin and end are not written") << 0 << "T=2@N=1;";
        QTest::newRow("set dates write no range") << 1 << "T=7@S=" + qs(key(at(2025, 2, 3))) + ";";
        QTest::newRow("fixed exclusions are not written") << 2 << "T=2@N=1@B=" + qs(key(at(2025, 2, 3))) + ";";
        QTest::newRow("one excluded day") << 3 << "T=4@N=1@D=-1@X=20300201;";
        // Only the part marked as fixed is left out: the main expression was set as fixed and
        // disappears, while the offset expression was not and is still written.
        QTest::newRow("fixed expression text") << 4 << "T=6@Z=\"+1 hour\";";
    }
    void text_written()
    {
        QFETCH(int, which);
        QFETCH(QString, written);
        ZQDateRepeat r;
        switch (which) {
        case 0:
            r.set_type(2);
            r.set_begin(at(2025, 2, 3), true);
            r.set_end(at(2025, 3, 3), true);
            break;
        case 1:
            // The range and the exclusion go in before set_dates changes the type, so the rule
            // really holds them when its text is made without them.
            r.set_begin(at(2025, 2, 3), false);
            r.set_end(at(2025, 3, 3), false);
            r.exclude_day(at(2030, 2, 1));
            r.set_dates({at(2025, 2, 3)});
            break;
        case 2:
            r.set_type(2);
            r.set_begin(at(2025, 2, 3), false);
            // Under either day and month order this is one day in 2030. The count below shows that
            // it is held, so its absence from the text is due to the fixed mark.
            QCOMPARE(r.set_excluded_text("1/3/2030", true), ZQErrC_ok);
            QCOMPARE(r.exclusions().count(), 1);
            break;
        case 3:
            r.set_type(4);
            r.set_days({-1});
            r.exclude_day(at(2030, 2, 1, 15));
            break;
        case 4:
            r.set_expression("tomorrow", true);
            r.set_offset_expression("+1 hour", false);
            break;
        }
        QCOMPARE(qs(r.to_text()), written);
    }

    void text_errors_data()
    {
        // Items take effect as they are read, so a type given before the bad item stays in the
        // rule. That is what typeAfter checks: 3 for T=3@Q=1, but 0 where the type itself or a
        // function form was refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("typeAfter");
        QTest::newRow("unknown key keeps the type") << "T=3@Q=1;" << "I do not understand Q in T=3@Q=1;" << 3;
        QTest::newRow("a number for a key") << "T=2@5;" << "I do not understand 5 in T=2@5;" << 2;
        QTest::newRow("type without number") << "T=x;" << "T should be of the form \"T=[0-6]\"" << 0;
        QTest::newRow("C without =") << "T=2@C;" << "C should be of the form \"C=\"" << 2;
        QTest::newRow("interval without =") << "T=2@N;" << "N should be of the form \"N=N\"" << 2;
        QTest::newRow("days without =") << "T=3@D;" << "D should be of the form \"D=D[,D]\"" << 3;
        QTest::newRow("times without =") << "T=3@A 5;" << "A should be of the form \"A=D[,D]\"" << 3;
        QTest::newRow("offset without number") << "T=2@O=;" << "O should be of the form \"O=D\"" << 2;
        QTest::newRow("work without =") << "T=2@W;" << "W should be of the form \"W=D\"" << 2;
        QTest::newRow("begin without =") << "T=2@B;" << "B should be of the form \"B=\"DATE\"\"" << 2;
        QTest::newRow("expression without =") << "T=6@Y;" << "Y should be of the form \"Y=\"EXPRESSION\"\"" << 6;
        QTest::newRow("exclusions without =") << "T=2@X;" << "X should be of the form \"X=E[,E]\"" << 2;
        QTest::newRow("repeat days without number")
            << "REPEAT_DAYS(x)" << "REPEAT_DAYS should be of the form \"REPEAT_DAYS(D)\"" << 0;
        QTest::newRow("unknown weekday")
            << "REPEAT_WEEKDAY(mon blah)" << "REPEAT_WEEKDAY should be of the form \"REPEAT_WEEKDAY(mon tue wed)\""
            << 0;
        QTest::newRow("month day 32") << "REPEAT_MONTHDAY(32)"
                                      << "REPEAT_MONTHDAY should be of the form \"REPEAT_MONTHDAY(1 2 4 12)\"" << 0;
        QTest::newRow("year day without month")
            << "REPEAT_YEARDAY(3)" << "REPEAT_YEARDAY should be of the form \"REPEAT_YEARDAY(3 Jun 12 Sep)\"" << 0;
        QTest::newRow("year day, unknown month")
            << "REPEAT_YEARDAY(3 Jux)" << "REPEAT_YEARDAY should be of the form \"REPEAT_YEARDAY(3 Jun 12 Sep)\""
            << 0;
        QTest::newRow("year day, no closing bracket")
            << "REPEAT_YEARDAY(3 Jun" << "REPEAT_YEARDAY should be of the form \"REPEAT_YEARDAY(3 Jun 12 Sep)\"" << 0;
        // Numbers that mean nothing in their item are refused where they are
        // read, however many digits they have.
        const QString days = "D should be of the form \"D=D[,D]\"";
        // Parsing goes on past the semicolon here: the number after it is taken as another entry
        // of D and refused as such. Reading from a stream differs, as it stops at the first
        // semicolon outside quotes.
        QTest::newRow("day code past 32 bits") << "T=4 N=1 D=10;99999999999" << days << 4;
        QTest::newRow("largest 32-bit day code") << "T=4@N=1@D=2147483647;" << days << 4;
        QTest::newRow("smallest 32-bit day code") << "T=3@N=1@D=-2147483648;" << days << 3;
        // Plain month days end at 30, the 31st, and the weekday codes shown here start later, at
        // 41 for the 1st Monday, so 35 belongs to neither group.
        QTest::newRow("day code between month days and weekdays") << "T=4@N=1@D=35;" << days << 4;
        QTest::newRow("weekday 7 of a numbered week") << "T=5@N=1@D=5527;" << days << 5;
        // 2500 is (2 * 12 + 1) * 100, which would be a thirteenth month when months are counted
        // from 0.
        QTest::newRow("month 12 of a year code") << "T=5@N=1@D=2500;" << days << 5;
        QTest::newRow("time of day past the day") << "T=2@N=1@A=86400;" << "A should be of the form \"A=D[,D]\""
                                                  << 2;
        QTest::newRow("negative time of day") << "T=2@N=1@A=-1;" << "A should be of the form \"A=D[,D]\"" << 2;
        QTest::newRow("interval past 32 bits") << "T=2@N=99999999999;" << "N should be of the form \"N=N\"" << 2;
        QTest::newRow("negative interval") << "T=2@N=-3;" << "N should be of the form \"N=N\"" << 2;
        QTest::newRow("offset past 32 bits") << "T=2@O=-99999999999;" << "O should be of the form \"O=D\"" << 2;
        // Calendar ids are stored negated for this kind of work rule. The smallest 32-bit value
        // has no positive counterpart in 32 bits, so it is refused.
        QTest::newRow("work code without a calendar id") << "T=2@W=-2147483648;" << "W should be of the form \"W=D\""
                                                         << 2;
        QTest::newRow("repeat days past 32 bits")
            << "REPEAT_DAYS(99999999999)" << "REPEAT_DAYS should be of the form \"REPEAT_DAYS(D)\"" << 0;
    }
    void text_errors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, typeAfter);
        ZQErrorCapture capture;
        ZQDateRepeat r;
        const int status = r.parse(text.toStdString());
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_severity(status), ZQSevSerious);
        QCOMPARE(status % 100000, ZQErrC_InvalidValue);
        // The exact message is compared, so a change of wording in the parser needs the same
        // change in the rows.
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), message);
        QCOMPARE(r.type(), typeAfter);
    }

    // What a refused text left in the rule is whole: the rule still gives
    // its occurrences and its text.
    void refused_numbers_leave_a_usable_rule()
    {
        ZQErrorCapture capture;
        ZQDateRepeat r;
        QVERIFY(error_is_failure(r.parse("T=4 N=1 D=10;99999999999")));
        // The valid code read before the refused one is kept. Code 10 is the 11th, so the next
        // occurrence after 5 March is 11 March.
        QCOMPARE(join(r.days()), QString("10"));
        QCOMPARE(r.next_occurrence(at(2025, 3, 5), nullptr), at(2025, 3, 11));
        QCOMPARE(qs(r.to_text()), QString("T=4@N=1@D=10;"));
        QVERIFY(error_is_failure(r.parse("T=2@N=1@W=2147483647;")));
        // A refused work code must not reach the rule; its own value would otherwise be decoded as
        // a calendar later.
        QCOMPARE(r.work_code(), 0);
    }

    void dates_west_of_utc_read_back_data()
    {
        // Zone codes are twice the offset in seconds, plus 1 for daylight saving. UTC-5 is -18000
        // * 2 = -36000, and UTC-3:30 with daylight saving is -12600 * 2 + 1 = -25199. Zones to the
        // west matter because their codes bring a minus sign into the stored date.
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("micro");
        QTest::newRow("UTC") << 0 << 0;
        QTest::newRow("UTC-5") << -36000 << 0;
        QTest::newRow("UTC-3:30 with daylight saving") << -25199 << 0;
        QTest::newRow("UTC-10 with microseconds") << -72000 << 250000;
        QTest::newRow("UTC+2") << 14400 << 0;
    }
    void dates_west_of_utc_read_back()
    {
        QFETCH(int, zone);
        QFETCH(int, micro);
        // A late hour is used so that the day differs between zones: 22:15 on 9 March in UTC-5 is
        // already 03:15 on 10 March in UTC. A mix-up of local and UTC days would therefore show.
        ZQDate begin = at(2025, 3, 9, 22, 15, 0, zone);
        begin.set_micro(micro);
        const ZQDate end = at(2026, 1, 1, 6, 0, 0, zone);
        ZQDateRepeat r;
        r.set_type(2);
        r.set_begin(begin, false);
        r.set_end(end, false);
        ZQDateRepeat back;
        {
            ZQErrorCapture capture;
            QCOMPARE(back.parse(r.to_text()), ZQErrC_ok);
        }
        QCOMPARE(back.begin(), begin);
        QCOMPARE(back.end(), end);
        QCOMPARE(back.begin().zone_code(), zone);

        // Set dates go through the same round trip in the S= list, where the dates stand side by
        // side and each must end at the right place.
        ZQDateRepeat set;
        set.set_dates({begin, end});
        ZQDateRepeat setBack;
        {
            ZQErrorCapture capture;
            QCOMPARE(setBack.parse(set.to_text()), ZQErrC_ok);
        }
        QCOMPARE(int(setBack.dates().size()), 2);
        QCOMPARE(setBack.dates()[0], begin);
        QCOMPARE(setBack.dates()[1], end);
    }

    void stream_form_data()
    {
        // Reading from a stream takes one rule and its closing semicolon, and leaves the rest for
        // the next reader. A semicolon inside quotes belongs to the expression, and the end of the
        // input may stand in for the closing one.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("rest");
        QTest::newRow("up to the first ;") << "T=2@N=3;T=3@N=1;" << "T=2 N=3" << "T=3@N=1;";
        QTest::newRow("no ; at the end") << "T=0" << "T=0" << "";
        QTest::newRow("; inside quotes") << "T=6@Y=\"9;30\";T=2;" << "T=6 Y=9;30" << "T=2;";
        QTest::newRow("both expressions quoted") << "T=6@Y=\"a;b\"@Z=\";\";x" << "T=6 Y=a;b Z=;" << "x";
    }
    void stream_form()
    {
        QFETCH(QString, input);
        QFETCH(QString, read);
        QFETCH(QString, rest);
        std::istringstream in(input.toStdString());
        ZQDateRepeat r;
        {
            ZQErrorCapture capture;
            in >> r;
        }
        QCOMPARE(fields(r), read);
        // If the rule used up the input, getline reads nothing and the string stays empty, which
        // is what the row without a semicolon expects.
        std::string left;
        std::getline(in, left);
        QCOMPARE(qs(left), rest);
    }
    void stream_fails_on_a_refused_rule()
    {
        std::istringstream bad("T=2@N=1@W=2147483647;");
        ZQDateRepeat r;
        {
            ZQErrorCapture capture;
            bad >> r;
        }
        // The refusal must show in the stream's state, so that code reading rules with >> can test
        // the stream as it would for a number.
        QVERIFY(bad.fail());
        std::istringstream good("T=2@N=3;");
        good >> r;
        QVERIFY(!good.fail());
    }

    void member_form()
    {
        ZQDateRepeat r;
        // The semicolon in the expression checks that the quoting also holds when the rule's text
        // is placed inside the larger text of an object.
        r.set_expression("9;30", false);
        r.set_begin(at(2025, 3, 9, 22, 15, 0, -36000), false);
        r.exclude_day(at(2030, 5, 5));
        std::string text;
        QCOMPARE(zq_object_to_text(r, text, 0), ZQErrC_ok);
        QVERIFY(text.find("ZQDateRepeat") != std::string::npos);
        QVERIFY(text.find(r.to_text()) != std::string::npos);
        ZQObject* made = nullptr;
        {
            ZQErrorCapture capture;
            QCOMPARE(zq_read_new_object_text(text, made, 0), ZQErrC_ok);
        }
        std::unique_ptr<ZQObject> owned(made);
        ZQDateRepeat* back = dynamic_cast<ZQDateRepeat*>(made);
        QVERIFY(back);
        // The offset code is stored only where the owner's mode uses it; the
        // owner's preparation gives an expression rule its code back.
        QCOMPARE(back->offset_code(), 0);
        // set_expression gave the original offset code 1, and fields would show that as O=1.
        // Without this call the comparison on the next line would fail on that piece alone.
        QCOMPARE(back->prepare(), ZQErrC_ok);
        QCOMPARE(fields(*back), fields(r));
        QCOMPARE(back->begin(), r.begin());
        QCOMPARE(back->entry_count(), 0);
    }

    // ---- upkeep ---------------------------------------------------------------------

    void follows_item_data()
    {
        // The date the rule follows depends on the mode: the start in point and start mode, the
        // end in due mode. The other date becomes the offset. The answer tells whether the rule
        // needs changing, and with checkOnly the rule itself must stay as it was.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("caps");
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<bool>("checkOnly");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("after");
        const ZQDate none;
        QTest::newRow("last day stays last") << "T=4@N=1@D=-1;" << 1 << at(2025, 5, 31, 10) << at(2025, 5, 31, 10)
                                             << true << false << "T=4 N=1 D=-1";
        // May has 31 days, so the 30th is the second last and would need code -2 instead of -1.
        // The answer is true, but the rule keeps -1 because this is only a check.
        QTest::newRow("30 May would be 2nd last") << "T=4@N=1@D=-1;" << 1 << at(2025, 5, 30, 10)
                                                  << at(2025, 5, 30, 10) << true << true << "T=4 N=1 D=-1";
        // April has 30 days, so the 29th is the second last day and becomes -2. The time 08:00 is
        // 8 * 3600 = 28800.
        QTest::newRow("months update, 29th counts back") << "T=4@N=1@D=3;" << 1 << at(2025, 4, 29, 8)
                                                         << at(2025, 4, 29, 8) << false << true
                                                         << "T=4 N=1 D=-2 A=28800";
        QTest::newRow("weeks follow Wednesday 14:30") << "T=3@N=1@D=1@A=32400;" << 1 << at(2025, 1, 15, 14, 30)
                                                      << at(2025, 1, 15, 14, 30) << false << true
                                                      << "T=3 N=1 D=3 A=52200";
        QTest::newRow("years follow 3 June") << "T=5@N=1;" << 1 << at(2025, 6, 3, 9) << at(2025, 6, 3, 9)
                                             << false << true << "T=5 N=1 D=1102 A=32400";
        // One date cannot say which of two days and two times it should replace, so the rule is
        // left alone and the answer is false.
        QTest::newRow("two times and two days: nothing") << "T=3@N=1@D=1,4@A=32400,61200;" << 1
                                                         << at(2025, 1, 15, 14) << at(2025, 1, 15, 14) << false
                                                         << false << "T=3 N=1 D=1,4 A=32400,61200";
        QTest::newRow("two times and two days, check") << "T=3@N=1@D=1,4@A=32400,61200;" << 1
                                                       << at(2025, 1, 15, 14) << at(2025, 1, 15, 14) << true
                                                       << false << "T=3 N=1 D=1,4 A=32400,61200";
        QTest::newRow("H/M/S: nothing") << "T=1@N=3600;" << 2 << at(2025, 1, 15, 14) << at(2025, 1, 15, 15)
                                        << false << false << "T=1 N=3600 O=3610";
        QTest::newRow("start mode duration") << "T=2@N=1@A=32400;" << 2 << at(2025, 1, 15, 10)
                                             << at(2025, 1, 15, 11, 30) << false << true
                                             << "T=2 N=1 A=36000 O=5410";
        QTest::newRow("start mode duration unchanged, check") << "T=2@N=1@A=36000@O=5410;" << 2
                                                              << at(2025, 1, 15, 10) << at(2025, 1, 15, 11, 30)
                                                              << true << false << "T=2 N=1 A=36000 O=5410";
        // Two hours would be 7200 + 10 = 7210 instead of 5410, so the answer is true while the
        // stored offset stays unchanged.
        QTest::newRow("start mode longer, check") << "T=2@N=1@A=36000@O=5410;" << 2 << at(2025, 1, 15, 10)
                                                  << at(2025, 1, 15, 12) << true << true
                                                  << "T=2 N=1 A=36000 O=5410";
        // The end, 17 January at 17:00, sets the time to 61200. The start lies two days earlier at
        // 09:00, which gives -(2 * 100000 + 32400 + 10) = -232410.
        QTest::newRow("due mode days and time") << "T=2@N=1@A=32400;" << 3 << at(2025, 1, 15, 9)
                                                << at(2025, 1, 17, 17) << false << true
                                                << "T=2 N=1 A=61200 O=-232410";
        QTest::newRow("due mode days and time, check") << "T=2@N=1@A=61200@O=-232410;" << 3 << at(2025, 1, 15, 9)
                                                       << at(2025, 1, 17, 17) << true << false
                                                       << "T=2 N=1 A=61200 O=-232410";
        // The old offset decides the form of the new one: -10 is of the "days and time" kind, so
        // the end is stored as one day later at 17:00, -(100000 + 61200 + 10) = -161210, and not
        // as a duration of 32 hours.
        QTest::newRow("start mode days and time kind") << "T=2@N=1@O=-10;" << 2 << at(2025, 1, 15, 9)
                                                       << at(2025, 1, 16, 17) << false << true
                                                       << "T=2 N=1 A=32400 O=-161210";
        // With only the reference date known, its time is still taken over, and the offset becomes
        // the special code 2 as there is no second date to measure against.
        QTest::newRow("start mode without end") << "T=2@N=1;" << 2 << at(2025, 1, 15, 10) << none << false
                                                << true << "T=2 N=1 A=36000 O=2";
        QTest::newRow("due mode without start") << "T=2@N=1;" << 3 << none << at(2025, 1, 17, 17) << false
                                                << true << "T=2 N=1 A=61200 O=2";
        // Due mode follows the end, so a start alone gives nothing to work from, and the rule
        // stays without a time or an offset.
        QTest::newRow("no reference date") << "T=2@N=1;" << 3 << at(2025, 1, 17, 17) << none << false << false
                                           << "T=2 N=1";
    }
    void follows_item()
    {
        QFETCH(QString, rule);
        QFETCH(int, caps);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        QFETCH(bool, checkOnly);
        QFETCH(bool, answer);
        QFETCH(QString, after);
        ZQDateRepeat r = rule_from(rule.toStdString(), caps);
        QCOMPARE(r.apply_offset(ZQDateSlot(start, end, false), checkOnly), answer);
        QCOMPARE(fields(r), after);
    }

    void excluded_text_data()
    {
        // An ampersand joins the first and last day of a span, and a comma separates items. The
        // dates are written day first, so 5/2/2030 is 5 February.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spans");
        QTest::newRow("one run of days") << "1/2/2030&5/2/2030" << "2030-02-01 00:00:00/2030-02-05 23:59:59";
        QTest::newRow("two items") << "1/2/2030, 3/3/2030"
                                   << "2030-02-01 00:00:00/2030-02-01 23:59:59 "
                                      "2030-03-03 00:00:00/2030-03-03 23:59:59";
        // The clock stands at 15 January 2025, so spans that ended before mid-December 2024 count
        // as long past: 1 December is dropped and 20 December is kept.
        QTest::newRow("long past dropped") << "1/12/2024,20/12/2024" << "2024-12-20 00:00:00/2024-12-20 23:59:59";
        QTest::newRow("overlapping items join") << "1/2/2030&3/2/2030,2/2/2030&6/2/2030"
                                                << "2030-02-01 00:00:00/2030-02-06 23:59:59";
        QTest::newRow("empty text") << "" << "";
    }
    void excluded_text()
    {
        QFETCH(QString, text);
        QFETCH(QString, spans);
        // The order must be chosen before the text is read, since 1/2/2030 would mean another day
        // with the month first. cleanup puts order 0 back.
        use_date_order(1);
        ZQDateRepeat r = rule_from("T=2@N=1;");
        QCOMPARE(r.set_excluded_text(text.toStdString(), true), ZQErrC_ok);
        QStringList got;
        for (int i = 0; i < r.exclusions().count(); ++i)
            got << qs(r.exclusions().entry(i)->start().utc_text()) + "/" +
                       qs(r.exclusions().entry(i)->end().utc_text());
        QCOMPARE(got.join(' '), spans);
        QVERIFY(r.is_fixed_part(ZQDateRepeat::FixedExclude));
        // Noon on 1 February 2030 is excluded in just those rows whose first span starts that day,
        // so the expected text also gives the answer for this check.
        QVERIFY(r.is_excluded(at(2030, 2, 1, 12)) == spans.startsWith("2030-02-01"));
        // Reading the same text again with false takes the fixed mark away, so the mark follows
        // the latest call and is not sticky.
        QCOMPARE(r.set_excluded_text(text.toStdString(), false), ZQErrC_ok);
        QVERIFY(!r.is_fixed_part(ZQDateRepeat::FixedExclude));
    }

    void excluded_text_refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("second date unreadable") << "1/2/2030&nonsense";
        QTest::newRow("second date missing") << "1/2/2030&";
        QTest::newRow("first date unreadable") << "rubbish&5/2/2030";
        // The first item is valid, yet it must not be stored: the text is taken as a whole or not
        // at all.
        QTest::newRow("bad item after good one") << "3/3/2030,7/2/2030&zz";
    }
    void excluded_text_refused()
    {
        QFETCH(QString, text);
        use_date_order(1);
        ZQDateRepeat r = rule_from("T=2@N=1;");
        // An exclusion already in place, so the checks below can see that a refused text neither
        // replaces nor adds to it.
        r.exclude_day(at(2030, 4, 1));
        ZQErrorCapture capture;
        const int status = r.set_excluded_text(text.toStdString(), true);
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_severity(status), ZQSevUser);
        QCOMPARE(status % 100000, ZQErrC_InvalidValue);
        QVERIFY(ZQError::instance()->user_message().find("Cannot read the date") == 0);
        // Nothing stored is lost, and no open-ended span appears.
        QCOMPARE(r.exclusions().count(), 1);
        QCOMPARE(r.exclusions().entry(0)->start(), at(2030, 4, 1));
        QVERIFY(!r.is_fixed_part(ZQDateRepeat::FixedExclude));
        // A span whose second date cannot be read could otherwise run on without an end; a day in
        // the following year shows that it does not.
        QVERIFY(!r.is_excluded(at(2031, 1, 1)));
    }

    void excluded_days()
    {
        ZQDateRepeat r = rule_from("T=2@N=1;");
        r.exclude_day(at(2025, 2, 3, 10));
        // The time of day plays no part: the second call falls on a day already excluded and adds
        // no entry.
        r.exclude_day(at(2025, 2, 3, 18));
        QCOMPARE(r.exclusions().count(), 1);
        QCOMPARE(r.exclusions().entry(0)->start(), at(2025, 2, 3));
        QCOMPARE(r.exclusions().entry(0)->end(), at(2025, 2, 3, 23, 59, 59));
        // The range is widened to whole days at its end, so 01:00 on 12 February becomes 23:59:59
        // of that day.
        r.exclude_range(ZQDateSlot(at(2025, 2, 10, 15), at(2025, 2, 12, 1), true));
        QCOMPARE(r.exclusions().count(), 2);
        QCOMPARE(r.exclusions().entry(1)->end(), at(2025, 2, 12, 23, 59, 59));
        // A day that ended more than 30 days ago is pruned as soon as it is added.
        r.exclude_day(at(2024, 12, 1));
        QCOMPARE(r.exclusions().count(), 2);
        // 20 December is 26 days before the clock's date and stays, while 1 December, 45 days
        // before it, did not.
        r.exclude_day(at(2024, 12, 20));
        QCOMPARE(r.exclusions().count(), 3);
        QVERIFY(r.is_excluded(at(2024, 12, 20, 12)));
    }

    void average_days_data()
    {
        // The average is the length of one cycle divided by the number of days chosen in it,
        // counting 30 days to a month and 365 to a year. Two weeks on 3 days give 4.0 and not
        // 4.67, as the fraction is dropped. Types without a usable cycle give fixed values, 3650
        // or, for an expression, 365.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("days");
        QTest::newRow("not repeating") << "T=0;" << 3650.0;
        QTest::newRow("every hour") << "T=1@N=3600;" << 1.0 / 24;
        QTest::newRow("every 3 days") << "T=2@N=3;" << 3.0;
        QTest::newRow("2 weeks on 3 days") << "T=3@N=2@D=1,3,5;" << 4.0;
        QTest::newRow("weekly, no days") << "T=3@N=1;" << 7.0;
        QTest::newRow("monthly on 2 days") << "T=4@N=1@D=0,14;" << 15.0;
        QTest::newRow("yearly") << "T=5@N=2;" << 730.0;
        QTest::newRow("expression") << "T=6@Y=\"tomorrow\";" << 365.0;
        QTest::newRow("set dates") << "T=7;" << 3650.0;
        QTest::newRow("choice") << "T=8;" << 3650.0;
        // 999999999 * 365 is 364999999635, far beyond 32 bits, so the product has to be formed in
        // a wider type.
        QTest::newRow("the longest interval, in years") << "T=5@N=999999999;" << 364999999635.0;
    }
    void average_days()
    {
        QFETCH(QString, rule);
        QFETCH(double, days);
        QCOMPARE(rule_from(rule.toStdString()).average_days(), days);
    }

    void month_day_texts_data()
    {
        // Codes from 0 are month days less one, and negative codes count back from the month's
        // end. In the weekday codes the last digit is the weekday and the tens give the week: 41
        // is the 1st Monday, 63 the 3rd Wednesday, and 95, with a 9 in front, the last Friday.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "1st";
        QTest::newRow("1") << 1 << "2nd";
        QTest::newRow("10") << 10 << "11th";
        QTest::newRow("21") << 21 << "22nd";
        QTest::newRow("30") << 30 << "31st";
        QTest::newRow("-1") << -1 << "last";
        QTest::newRow("-2") << -2 << "2nd last";
        QTest::newRow("41") << 41 << "1st Monday";
        QTest::newRow("63") << 63 << "3rd Wednesday";
        QTest::newRow("95") << 95 << "last Friday";
    }
    void month_day_texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(qs(ZQDateRepeat::month_day_text(code)), text);
    }

    void window_belongs_to_its_thread()
    {
        // -1 is the count of a thread that has set no window yet, and the window then begins at
        // the start of time. This relies on no earlier test in this thread having left a window
        // behind.
        QCOMPARE(ZQDateRepeat::window_count(), -1);
        QVERIFY(ZQDateRepeat::window().start().is_start_of_time());
        const ZQDateSlot year(at(2025, 1, 1), at(2025, 12, 31), false);
        ZQDateRepeat::set_window(year, 10000);
        int seenCount = 0;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            seenCount = ZQDateRepeat::window_count();
            ZQDateRepeat::set_window(ZQDateSlot(at(2026, 1, 1), at(2026, 2, 1), false), 5);
        }));
        worker->start();
        // The worker writes seenCount through a reference to this function's local variable, so
        // the thread must have finished before the value is read.
        QVERIFY(worker->wait(10000));
        // The worker must see the default and not the 10000 set just before it started, and its
        // own window must not reach this thread.
        QCOMPARE(seenCount, -1);
        QCOMPARE(ZQDateRepeat::window_count(), 10000);
        QCOMPARE(ZQDateRepeat::window(), year);
        // Puts this thread's default back, as the window would otherwise outlast the test and stay
        // in force for whatever runs later in the same thread.
        ZQDateRepeat::set_window(ZQDateSlot(ZQDate::StartOfTime), -1);
    }
};

// Runs the tests with a core application only, so no display is needed. The class is declared in a
// .cpp file, which is why the generated .moc has to be included below it.
QTEST_GUILESS_MAIN(TestDateRepeat)
#include "tst_daterepeat.moc"

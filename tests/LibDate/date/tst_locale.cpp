/*
 * Checks how ZQLocale takes its defaults from Qt's default locale, stores them through ZQParam and
 * uses them to format and parse dates, zones, names and numbers. Before the tests run, the
 * configuration directory is pointed at a temporary one, TZ is set to UTC and the application that
 * reads the store is built. After each test function or data row, cleanup puts back the neutral Qt
 * and C locales and an empty store, since all of these are shared by the whole process. Tests that
 * save therefore read the file or reload the store before they return.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibObject/object/ZQId.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamValueGroup.h"

#include <QtTest/QtTest>
#include <locale.h>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <fstream>

using namespace ZQTarvel;

namespace {

// A locale with the separators set by hand, independent of the machine.
ZQLocale english_numbers()
{
    ZQLocale l;
    l.set_currency("$");
    l.set_group_sep(",");
    l.set_decimal(".");
    // With this flag the names are the English ones whatever QLocale is the default, which the
    // tests of names rely on.
    l.set_default_locale(true);
    return l;
}

// Gives an empty string when the file cannot be opened, so a search in the result fails and the
// calling test with it.
std::string read_all(const QString& path)
{
    std::ifstream in(path.toStdString());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An application whose command line may be empty, as a plain start of the program is.
class PlainApp : public ZQApplication
{
public:
    using ZQApplication::ZQApplication;
    int add_options(ZQParam&, ZQParamCmdLine& declaration, ZQParamFile&) override
    {
        declaration.add_value_group(ZQParamValueGroup("", "Start"));
        return ZQErrC_ok;
    }
};

} // namespace

class TestLocale : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Built by the first reload_store, used again by every later one, and deleted in
    // cleanupTestCase.
    ZQApplication* m_app = nullptr;

    QString config_path() const { return QString::fromStdString(ZQParam::instance()->user_config_path()); }

    // An empty user configuration file, read by a new parameter store as at start-up.
    void fresh_store()
    {
        // Removed before the reload, or settings saved by an earlier test would be read back. On
        // the first call there is no file, and the failed removal is ignored.
        QFile::remove(QDir(m_home.path()).filePath("vedariruzozod.cfg"));
        reload_store();
    }
    void reload_store()
    {
        // Static, so that the argument text and the pointer array stay valid for the application
        // object, which outlives this call. The list ends with a null pointer, as the one given to
        // main does.
        static char arg0[] = "tst_locale";
        static char* argv[] = {arg0, nullptr};
        // One application serves the whole run; later calls only run its parameter setup again.
        if (!m_app)
            m_app = new PlainApp(1, argv, "vedariruzozod", "VEDariruZozod", ".zqd", "1.0", "", "", "", "",
                                      "", "", "", "", "", "", "");
        ZQErrorCapture capture;
        const int status = m_app->setup_parameters();
        // A failure ends this helper, not the test slot that called it, and shows the captured
        // error text as its message.
        QVERIFY2(status == ZQErrC_ok, capture.text().c_str());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first fresh_store, so that the user's own configuration is
        // neither read nor removed.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        // The C runtime takes up the changed TZ here; system_defaults expects a local offset of 0
        // because of it.
        tzset();
        fresh_store();
    }
    void cleanupTestCase()
    {
        // The parameter store goes first and the application that set it up after it.
        ZQParam::destroy_instance();
        delete m_app;
    }
    // QtTest runs this after each data row too, and also after a failed one, so a test may change
    // the locales and simply return.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
        fresh_store();
    }

    void styles_from_system_formats_data()
    {
        QTest::addColumn<QString>("qt");
        QTest::addColumn<QString>("converted");
        QTest::addColumn<int>("style");
        QTest::newRow("dd/MM/yyyy") << "dd/MM/yyyy" << "%d/%m/%Y" << 1;
        // One and two letter forms give the same result: d and dd both become %d, M and MM both
        // become %m. The choice of leading zeros is lost in the conversion.
        QTest::newRow("M/d/yy") << "M/d/yy" << "%m/%d/%y" << 4;
        QTest::newRow("yyyy-MM-dd") << "yyyy-MM-dd" << "%Y-%m-%d" << 7;
        QTest::newRow("yyyy/MM/dd") << "yyyy/MM/dd" << "%Y/%m/%d" << 9;
        QTest::newRow("d.M.yy") << "d.M.yy" << "%d.%m.%y" << 2;
        // The row is picked by likeness, not by equality. %d.%m.%Y stands in no row, as
        // load_edge_cases shows, and still gets row 3 here.
        QTest::newRow("dd.MM.yyyy") << "dd.MM.yyyy" << "%d.%m.%Y" << 3;
        QTest::newRow("dd/MM/yy") << "dd/MM/yy" << "%d/%m/%y" << 0;
        QTest::newRow("MM-dd-yy") << "MM-dd-yy" << "%m-%d-%y" << 5;
        // Names convert as well, MMMM to %B and ddd to %a, while the comma and the spaces pass
        // through unchanged.
        QTest::newRow("MMMM d, yyyy") << "MMMM d, yyyy" << "%B %d, %Y" << 6;
        QTest::newRow("ddd d MMM yyyy") << "ddd d MMM yyyy" << "%a %d %b %Y" << 3;
        QTest::newRow("no year") << "dd/MM" << "%d/%m" << 9;
    }
    void styles_from_system_formats()
    {
        QFETCH(QString, qt);
        QFETCH(QString, converted);
        QFETCH(int, style);
        std::string c = ZQLocale::convert_qt_date_format(qt.toStdString());
        // The conversion is compared first, because the style is then chosen from the converted
        // text and not from Qt's.
        QCOMPARE(qs(c), converted);
        QCOMPARE(ZQLocale::date_style_for_format(c), style);
    }

    void clock_from_time_format()
    {
        // The AM/PM marker in either case decides for the 12 hour clock; without one the format
        // counts as 24 hour.
        QVERIFY(!ZQLocale::is_24_hour_qt_time_format("h:mm AP"));
        QVERIFY(!ZQLocale::is_24_hour_qt_time_format("h:mm ap"));
        QVERIFY(ZQLocale::is_24_hour_qt_time_format("HH:mm"));
        ZQLocale l;
        l.set_date_style(0);
        l.set_24_hour_clock(true);
        QCOMPARE(qs(l.date_time_format()), QString("%a %d/%m/%y %H:%M:%S %z"));
        // The argument true leaves out the seconds: %H:%M:%S becomes %H:%M, and the zone stays.
        QCOMPARE(qs(l.time_format(true)), QString("%H:%M %z"));
        l.set_24_hour_clock(false);
        QCOMPARE(qs(l.time_format(false)), QString("%I:%M:%S %p %z"));
        QCOMPARE(qs(l.time_format(true)), QString("%I:%M %p %z"));
        QCOMPARE(qs(l.date_time_format()), QString("%a %d/%m/%y %I:%M:%S %p %z"));
        // A format set by hand replaces the one put together from the date style and the clock.
        l.set_date_time_format("%Y");
        QCOMPARE(qs(l.date_time_format()), QString("%Y"));
    }

    void date_style_rows()
    {
        ZQLocale l;
        l.set_date_style(9);
        QCOMPARE(qs(l.date_format(false)), QString("%Y/%m/%d"));
        // The form without a year is the row's own text and not a cut of the full one: row 9 has
        // slashes in the full form and a dash here.
        QCOMPARE(qs(l.date_format(true)), QString("%m-%d"));
        // date_style gives the order of day, month and year that the row stands for,
        // date_style_index the row itself. Several rows can share one order.
        QCOMPARE(l.date_style(), 2);
        QCOMPARE(l.date_style_index(), 9);
        // The table has 11 rows, 0 to 10, so 11 is the first index out of range. It selects row 0
        // and does not keep the earlier row 9.
        l.set_date_style(11);
        QCOMPARE(l.date_style_index(), 0);
        QCOMPARE(l.date_style(), 1);
        l.set_date_style(-1);
        QCOMPARE(qs(l.date_format(false)), QString("%d/%m/%y"));
        QCOMPARE(int(ZQLocale::build_date_styles().size()), 11);
    }

    void system_defaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("alt");
        QTest::newRow("de_DE") << "de_DE" << 1 << 2 << true << "," << "." << "€" << 300;
        QTest::newRow("en_US") << "en_US" << 0 << 4 << false << "." << "," << "$" << 310;
        QTest::newRow("en_GB") << "en_GB" << 1 << 1 << true << "." << "," << "£" << 310; // Qt counts the UK as imperial
    }
    void system_defaults()
    {
        QFETCH(QString, name);
        QFETCH(int, firstDay);
        QFETCH(int, style);
        QFETCH(bool, clock24);
        QFETCH(QString, decimal);
        QFETCH(QString, group);
        QFETCH(QString, currency);
        QFETCH(int, alt);
        // Set before the object is built, because a new ZQLocale already holds the system's values
        // without a call of load.
        QLocale::setDefault(QLocale(name));
        ZQLocale l;
        QCOMPARE(l.first_day(), firstDay);
        QCOMPARE(l.date_style_index(), style);
        QCOMPARE(l.is_24_hour_clock(), clock24);
        QCOMPARE(qs(l.decimal()), decimal);
        QCOMPARE(qs(l.group_sep()), group);
        QCOMPARE(qs(l.currency()), currency);
        QCOMPARE(l.altitude_units(), alt);
        // The default zone stays the symbolic ZONE_LOCAL, while local_zone gives the actual
        // offset.
        QCOMPARE(l.default_zone(), ZONE_LOCAL);
        QCOMPARE(l.local_zone(), 0); // TZ=UTC
        QCOMPARE(l.lat_lon_format(), 4);
        QCOMPARE(l.hours_per_day(), 24.0);
        QVERIFY(l.uses_default_names());
    }

    void default_zone_setter()
    {
        ZQLocale l;
        l.set_default_zone(-36000);
        QCOMPARE(l.default_zone(), -36000);
        l.set_default_zone(ZONE_KEEP);
        // ZONE_KEEP and the out of range 100000 both leave the zone as it was, but ZONE_DEFAULT
        // changes it to ZONE_LOCAL. The limit itself, 86400, is still accepted.
        QCOMPARE(l.default_zone(), -36000);
        l.set_default_zone(100000);
        QCOMPARE(l.default_zone(), -36000);
        l.set_default_zone(ZONE_DEFAULT);
        QCOMPARE(l.default_zone(), ZONE_LOCAL);
        l.set_default_zone(86400);
        QCOMPARE(l.default_zone(), 86400);
    }

    // A zone id is twice the offset in seconds, and the odd number one below it marks daylight
    // saving time: GMT+12 is 2 * 43200 = 86400, and the last entry is -86400 - 1 = -86401. After
    // the local entry come 49 half hour steps with two entries each, 1 + 49 * 2 = 99.
    void zone_choices()
    {
        ZQIdString z = ZQLocale().zone_choices();
        QCOMPARE(z.count(), 99);
        QCOMPARE(z.id_at(0).m_id, ZONE_LOCAL);
        QCOMPARE(qs(z.name_at(0)), QString("Local Time"));
        QCOMPARE(z.id_at(1), ZQId(86400, -1, -1));
        QCOMPARE(qs(z.name_at(1)), QString("GMT+12 NODST"));
        QCOMPARE(qs(z.name_at(2)), QString("GMT+12 DST"));
        QCOMPARE(z.id_at(49).m_id, 0);
        QCOMPARE(qs(z.name_at(50)), QString("GMT DST"));
        // Entry 50 is GMT with DST, and 10 entries on are 5 half hours further west, so entry 60
        // is GMT-02:30 with DST.
        QCOMPARE(qs(z.name_at(60)), QString("GMT-02:30 DST"));
        QCOMPARE(z.id_at(98).m_id, -86401);
    }

    void save_and_load_round_trip()
    {
        fresh_store();
        ZQLocale a = english_numbers();
        a.set_first_day(3);
        a.set_date_style(7);
        a.set_24_hour_clock(false);
        a.set_default_locale(false);
        // The odd value stands for daylight saving time in the zone -36000, five hours behind GMT,
        // so the round trip must keep the last digit.
        a.set_default_zone(-36001);
        a.set_currency("EUR");
        a.set_group_sep(" ");
        a.set_decimal(",");
        a.set_lat_lon_format(2);
        a.set_alt_units(310);
        QCOMPARE(a.save(), ZQErrC_ok);
        const std::string file = read_all(config_path());
        // A blank separator is stored as the word #SPACE, which locale_decode_space turns back on
        // loading. The line end in the search makes sure that nothing follows the value.
        QVERIFY(file.find("System=LocaleGroupSep=#SPACE\n") != std::string::npos);
        QVERIFY(file.find("System=DateTimezone=-36001\n") != std::string::npos);
        QVERIFY(file.find("System=DateIs24Hours=0\n") != std::string::npos);

        reload_store(); // read back from the file
        // The first day, the style, the currency and the separators of en_US differ from the saved
        // ones, so finding the saved ones proves that load replaced the defaults.
        QLocale::setDefault(QLocale("en_US"));
        ZQLocale b;
        QCOMPARE(b.load(), ZQErrC_ok);
        QCOMPARE(b.first_day(), 3);
        QCOMPARE(qs(b.date_format(false)), QString("%Y-%m-%d"));
        QVERIFY(!b.is_24_hour_clock());
        QVERIFY(!b.uses_default_names());
        QCOMPARE(b.default_zone(), -36001);
        QCOMPARE(qs(b.currency()), QString("EUR"));
        QCOMPARE(qs(b.group_sep()), QString(" "));
        QCOMPARE(qs(b.decimal()), QString(","));
        QCOMPARE(b.lat_lon_format(), 2);
        QCOMPARE(b.altitude_units(), 310);
    }

    void load_edge_cases()
    {
        fresh_store();
        ZQParam* p = ZQParam::instance();
        (void)p->set_system("DateDayFormat", "%d.%m.%Y"); // in no row
        (void)p->set_system("DateTimezone", "90001");     // Set-up: what the test checks follows.
        (void)p->set_system("LocaleGroupSep", ";");       // Set-up: what the test checks follows.
        (void)p->set_system("LocaleDecimal", ";");        // Set-up: what the test checks follows.
        ZQLocale l;
        // Set on the object before load, to tell a zone that load keeps from one that it sets.
        l.set_default_zone(39600);
        l.load();
        // A stored format must equal a row's text here; one that matches none gives row 0.
        QCOMPARE(l.date_style_index(), 0);
        QCOMPARE(qs(l.date_format(false)), QString("%d/%m/%y"));
        // The stored 90001 leaves the object's zone alone, while 90002 further down makes it
        // ZONE_LOCAL.
        QCOMPARE(l.default_zone(), 39600);
        // A semicolon is accepted for neither separator, so the comma and the point stay.
        QCOMPARE(qs(l.group_sep()), QString(","));
        QCOMPARE(qs(l.decimal()), QString("."));
        (void)p->set_system("DateDayFormat", "%Y/%m/%d"); // Set-up: what the test checks follows.
        (void)p->set_system("DateTimezone", "90002");     // Set-up: what the test checks follows.
        l.load();
        QCOMPARE(l.date_style_index(), 9);
        QCOMPARE(qs(l.date_format(true)), QString("%m-%d"));
        QCOMPARE(l.default_zone(), ZONE_LOCAL);
        QCOMPARE(qs(locale_decode_space("#SPACE")), QString(" "));
    }

    void names()
    {
        ZQLocale l = english_numbers();
        QCOMPARE(qs(l.weekday_name(1, true)), QString("Mon"));
        QCOMPARE(qs(l.month_name(8, false)), QString("September"));
        // Weekdays count from 0 for Sunday and months from 0 for January. An index outside the
        // range gives an empty name.
        QCOMPARE(qs(l.weekday_name(7, true)), QString());
        QCOMPARE(qs(l.weekday_name(-1, false)), QString());
        QCOMPARE(qs(l.month_name(12, true)), QString());
        // A search text matches the start of a name in either case, and only when a single name
        // fits: "th" is Thursday, but "t" also fits Tuesday and gives -1.
        QCOMPARE(l.find_weekday("th"), 4);
        QCOMPARE(l.find_weekday("t"), -1);
        QCOMPARE(l.find_weekday("MON"), 1);
        QCOMPARE(l.find_weekday("monday"), 1);
        // Text longer than the name does not match, even though it begins with the whole name.
        QCOMPARE(l.find_weekday("mondays"), -1);
        QCOMPARE(l.find_month("ju"), -1);
        QCOMPARE(l.find_month("jul"), 6);
        QCOMPARE(l.find_month("ma"), -1);
        QCOMPARE(l.find_month("sept"), 8);
    }

    void system_names()
    {
        QLocale::setDefault(QLocale("de_DE"));
        ZQLocale l;
        l.set_default_locale(false);
        QCOMPARE(qs(l.month_name(2, false)), QString::fromUtf8("März"));
        QCOMPARE(qs(l.weekday_name(0, false)), QString("Sonntag"));
        QCOMPARE(l.find_month("März"), 2);
        QCOMPARE(l.find_month("March"), 2); // the English long names are the last resort
        QCOMPARE(l.find_weekday("Mon"), 1); // Montag
        // Weekdays have no such English fallback. "Mon" is found above only because Montag begins
        // with it.
        QCOMPARE(l.find_weekday("Monday"), -1);
        QCOMPARE(l.find_weekday("Di"), 2);
        // Long system names are replaced by the short English ones; the day number and the
        // punctuation stay.
        QCOMPARE(qs(l.to_default_names("Dienstag, 3. März")), QString("Tue, 3. Mar"));
        // The switch works on a live object: the same locale now gives English names.
        l.set_default_locale(true);
        QCOMPARE(qs(l.month_name(2, false)), QString("March"));
    }

    void ordinals_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("allowLast");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << false << "1st";
        QTest::newRow("2") << 2 << false << "2nd";
        QTest::newRow("3") << 3 << true << "3rd";
        QTest::newRow("4") << 4 << false << "4th";
        // 11, 12 and 13 take "th" in spite of their last digit, while 21 and 23 follow it again.
        QTest::newRow("11") << 11 << false << "11th";
        QTest::newRow("12") << 12 << false << "12th";
        QTest::newRow("13") << 13 << false << "13th";
        QTest::newRow("21") << 21 << false << "21st";
        QTest::newRow("23") << 23 << false << "23rd";
        QTest::newRow("101") << 101 << false << "101st";
        QTest::newRow("111") << 111 << false << "111st";
        // With allowLast a negative number counts from the end, and -1 is the bare "last". Without
        // it the sign is simply kept, as in "-3rd".
        QTest::newRow("last") << -1 << true << "last";
        QTest::newRow("3rd last") << -3 << true << "3rd last";
        QTest::newRow("2nd last") << -2 << true << "2nd last";
        QTest::newRow("signed") << -3 << false << "-3rd";
    }
    void ordinals()
    {
        QFETCH(int, n);
        QFETCH(bool, allowLast);
        QFETCH(QString, text);
        QCOMPARE(qs(ZQLocale::ordinal(n, allowLast)), text);
    }

    void number_formats()
    {
        ZQLocale l = english_numbers();
        QCOMPARE(qs(l.format_integer(1234567, "")), QString("1,234,567"));
        QCOMPARE(qs(l.format_integer(-1234, "")), QString("-1,234"));
        QCOMPARE(qs(l.format_integer(123, "")), QString("123"));
        // Only the number is grouped; the text around it in the pattern is copied.
        QCOMPARE(qs(l.format_integer(1234, "%ld items")), QString("1,234 items"));
        QCOMPARE(qs(l.format_number(1234.5, "%.2f")), QString("1,234.50"));
        QCOMPARE(qs(l.format_number(-1234567.25, "%.1f")), QString("-1,234,567.2"));
        QCOMPARE(qs(l.format_number(1234.0, "%.0f")), QString("1,234"));
        QCOMPARE(qs(l.format_number(1234.5, "$$$$%.2f")), QString("$1,234.50"));
        QCOMPARE(qs(l.format_money(1234.5, "", "")), QString("$1,234.50"));
        // The amount rounds to zero at two places, and the sign is dropped with it. A negative
        // amount that stays has its sign after the currency.
        QCOMPARE(qs(l.format_money(-0.004, "", "")), QString("$0.00"));
        QCOMPARE(qs(l.format_money(-12.5, "", "")), QString("$-12.50"));
        QCOMPARE(qs(l.format_money(3, "", "EUR")), QString("EUR3.00"));
        // A pattern that does not fit the value falls back to the default form.
        QCOMPARE(qs(l.format_number(1.5, "%s")), QString("1.500000"));
        // Two conversions for one value would make printf read an argument that was never passed,
        // so such a pattern must be turned down before it gets there.
        QCOMPARE(qs(l.format_integer(7, "%d %d")), QString("7"));
        l.set_decimal(",");
        l.set_group_sep(".");
        // Point and comma change places here. Replacing one after the other in the same text would
        // turn both into the same character.
        QCOMPARE(qs(l.format_number(1234.5, "%.2f")), QString("1.234,50"));
    }

    // The plain fixed forms are written apart from printf; they give what
    // printf gives, grouped the same way.
    void fixed_forms_as_printf()
    {
        ZQLocale l = english_numbers();
        // printf does not group digits, so grouping is switched off to compare the texts directly.
        l.set_group_sep("");
        // This locale applies to the calling thread only and makes printf write a decimal point
        // whatever the process locale is.
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        QVERIFY(c);
        const locale_t old = uselocale(c);
        // Chosen for rounding: 0.25 and 2.5 are exact ties, 0.15 has no exact binary form, and
        // -0.04 becomes "-0.0" at one place with its sign kept. 1e300 is there for its length.
        const double values[] = {0.0, -0.0, 0.05, 0.15, 0.25, 2.5, 3.5, -2.5, 99.95, 100.0, 12.345, -0.04,
                                 1e15, 123456789.987654321, 1e300, -1e300, 5e-324, 0.1 + 0.2};
        const char* patterns[] = {"%.0f", "%.1f", "%.1f%%", "%.2f h", "%.9f", "%.3f%%%%", "%.1f 50%% done"};
        for (const char* pattern : patterns) {
            for (const double v : values) {
                char buffer[128];
                const int n = std::snprintf(buffer, sizeof buffer, pattern, v);
                // snprintf returns the length it needed, not the length it wrote. 1e300 needs over
                // 300 characters, so the expected text is cut to the 127 that fit, and
                // format_number must cut at the same place.
                const std::string expected(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
                QCOMPARE(qs(l.format_number(v, pattern)), qs(expected));
            }
        }
        // The earlier locale is put back before the other is freed, since a locale in use must not
        // be freed.
        uselocale(old);
        freelocale(c);
        // Not finite, or another form: printf itself.
        QCOMPARE(qs(l.format_number(HUGE_VAL, "%.1f")), QString("inf"));
        // A width is not one of the plain forms, and its padding must survive.
        QCOMPARE(qs(l.format_number(2.5, "%5.1f")), QString("  2.5"));
    }

    void parse_numbers()
    {
        ZQLocale l = english_numbers();
        l.set_decimal(",");
        l.set_group_sep(".");
        QCOMPARE(l.parse_double("1.234,50"), 1234.5);
        // The percent sign is dropped without dividing by 100.
        QCOMPARE(l.parse_double("45%"), 45.0);
        QCOMPARE(l.parse_double(""), 0.0);
        QCOMPARE(l.parse_double("$ -1.000,25"), -1000.25);
        // The point is the group separator here, so this is 1234 and not 1.
        QCOMPARE(l.parse_int("1.234"), 1234);
        QCOMPARE(l.parse_long("-12.345.678"), -12345678L);
        QCOMPARE(qs(l.clean_number("$1.234,5%")), QString("1234.5"));
    }

    // The desktop's numeric locale (a decimal comma) must not reach stored or typed numbers.
    void german_desktop_locale()
    {
        qputenv("LANG", "de_DE.UTF-8");
        qputenv("LC_ALL", "de_DE.UTF-8");
        // Needs this locale installed on the machine; without it the test stops here.
        QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr);
        char probe[32];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        QCOMPARE(QString(probe), QString("1,5")); // the C runtime really uses a comma now
        ZQLocale l = english_numbers();
        QCOMPARE(qs(l.format_number(1234.5, "%.2f")), QString("1,234.50"));
        QCOMPARE(l.parse_double("1,234.50"), 1234.5);
        QCOMPARE(l.parse_double("0.25"), 0.25);
        // The store is also set up again under the comma locale, so that reading and writing are
        // both covered.
        fresh_store();
        l.set_default_zone(-36001);
        l.save();
        const std::string file = read_all(config_path());
        QVERIFY(file.find("System=DateTimezone=-36001\n") != std::string::npos);
        QVERIFY(file.find("System=LocaleDecimal=.\n") != std::string::npos);
        // Put back by hand, because cleanup resets the Qt and C locales but not the environment.
        qputenv("LANG", "C.UTF-8");
        qputenv("LC_ALL", "C.UTF-8");
    }

    void dump_lists_names()
    {
        std::ostringstream o;
        english_numbers().dump(o, 0);
        const std::string s = o.str();
        QVERIFY(s.find("ZQLocale") == 0);
        QVERIFY(s.find("weekdayDShort[6]: Sat") != std::string::npos);
        // The two blanks after the colon belong to the expected layout.
        QVERIFY(s.find("weekdayDLong[0]:  Sunday") != std::string::npos);
        QVERIFY(s.find("currency:") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"

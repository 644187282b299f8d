/*
 * Checks the unit functions of ZQUnits: the kind and abbreviation of each code, conversion to and
 * from a base unit, reading of unit words and typed values, rounding and formatting. Values pass
 * through the base unit of their kind, such as gram, metre or second, so typed text is expected as
 * a base value and formatting starts from one. The fixture installs a ZQLocale instance for the
 * whole run, and tests that depend on separators pin a named locale of their own on top of it.
 */
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestSupport.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/maths/ZQUnits.h"

#include <QLocale>
#include <QtTest/QtTest>
#include <cfloat>
#include <cmath>

using namespace ZQTarvel;

class TestUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Never the user's own settings: a locale built from a fixed desktop locale.
    void initTestCase()
    {
        // The default has to be set before the ZQLocale is constructed; otherwise the instance
        // could pick up the settings of the machine running the tests.
        QLocale::setDefault(QLocale::c());
        ZQLocale::replace_instance(new ZQLocale());
    }
    void cleanupTestCase() { ZQLocale::destroy_instance(); }

    void kinds_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("abbreviation");
        QTest::newRow("calorie") << 0 << 0 << "cal";
        QTest::newRow("kilojoule") << 1 << 0 << "kj";
        QTest::newRow("ounce") << 105 << 1 << "oz";
        QTest::newRow("pint") << 205 << 2 << "pt";
        QTest::newRow("mile") << 312 << 3 << "mi";
        // In the rows with a unit, the kind is the code divided by 100, as 312 gives 3. The
        // division alone is not enough, though: 304 falls among the lengths but names no unit, so
        // it must give -1 and an empty abbreviation.
        QTest::newRow("gap in length codes") << 304 << -1 << "";
        QTest::newRow("hms") << 404 << 4 << "hms";
        QTest::newRow("miles per hour") << 502 << 5 << "mih";
        QTest::newRow("avg") << 601 << 6 << "avg";
        QTest::newRow("percent") << 700 << 7 << "%";
        QTest::newRow("mmHg") << 802 << 8 << "MMHg";
        QTest::newRow("no unit") << 999 << -1 << "";
        QTest::newRow("minus one") << -1 << -1 << "";
    }
    void kinds()
    {
        QFETCH(int, unit);
        QFETCH(int, kind);
        QFETCH(QString, abbreviation);
        QCOMPARE(ZQUnits::units_kind(unit), kind);
        QCOMPARE(qs(ZQUnits::units_abbreviation(unit)), abbreviation);
    }

    void kind_names_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("names");
        QTest::newRow("energy") << 0 << 2 << "0 1" << "cal kj";
        // Codes are listed in ascending order with the gaps left out, so 303 is followed directly
        // by 310.
        QTest::newRow("length in code order") << 3 << 7 << "300 301 302 303 310 311 312"
                                              << "m cm mm km ft in mi";
        QTest::newRow("time") << 4 << 5 << "400 401 402 403 404" << "s min hr day hms";
        QTest::newRow("pressure") << 8 << 3 << "800 801 802" << "Pa KPa MMHg";
        // An unknown kind gives an empty list and not a null pointer, since the test reads the
        // count without checking the result.
        QTest::newRow("beyond the kinds") << 9 << 0 << "" << "";
    }
    void kind_names()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, codes);
        QFETCH(QString, names);
        // The returned list belongs to the caller; the unique_ptr frees it even when a QCOMPARE
        // below leaves the slot early.
        std::unique_ptr<ZQIdString> list(ZQUnits::units_kind_names(kind));
        QCOMPARE(list->count(), count);
        QStringList gotCodes, gotNames;
        for (int i = 0; i < list->count(); ++i) {
            gotCodes << QString::number(list->id_at(i).m_id);
            gotNames << qs(list->name_at(i));
            // The text of an id has the form 300/-1/-1/, and section drops the first field. What
            // remains shows that only the first part of the id is used for a unit code.
            QCOMPARE(qs(list->id_at(i).to_text()).section('/', 1), QString("-1/-1/"));
        }
        QCOMPARE(gotCodes.join(' '), codes);
        QCOMPARE(gotNames.join(' '), names);
    }

    void all_kind_names()
    {
        // A kind of -1 asks for the units of all kinds in one list. Entry 0 is a placeholder shown
        // as --- with the id -1, so the real units start at index 1.
        std::unique_ptr<ZQIdString> list(ZQUnits::units_kind_names(-1));
        QCOMPARE(list->count(), 36);
        QCOMPARE(qs(list->name_at(0)), QString("---"));
        QCOMPARE(qs(list->id_at(0).to_text()), QString("-1/-1/-1/"));
        QCOMPARE(qs(list->id_at(1).to_text()), QString("0/-1/-1/"));
        QCOMPARE(qs(list->name_at(35)), QString("MMHg"));
        // Starting at 2 makes both neighbours real units. The kinds may repeat but never go down,
        // which keeps the units of one kind together.
        for (int i = 2; i < list->count(); ++i)
            QVERIFY(ZQUnits::units_kind(list->id_at(i - 1).m_id) <=
                    ZQUnits::units_kind(list->id_at(i).m_id));
    }

    // Each row is used in both directions, so a factor and its inverse are checked together. The
    // base column holds the amount in the base unit: 1.5 hours are 1.5 * 3600 = 5400 seconds.
    void conversions_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("base");
        QTest::newRow("kcal to kJ") << 0 << 100.0 << 418.58;
        QTest::newRow("kg to g") << 103 << 2.5 << 2500.0;
        QTest::newRow("mg to g") << 101 << 250.0 << 0.25;
        QTest::newRow("pound") << 104 << 1.0 << 453.592;
        QTest::newRow("ounce") << 105 << 16.0 << 453.592;
        QTest::newRow("imperial quart") << 203 << 1.759753 << 2.0;
        QTest::newRow("US gallon") << 204 << 0.264172 << 1.0;
        QTest::newRow("foot") << 310 << 1.0 << 0.3048;
        QTest::newRow("mile") << 312 << 1.0 << 1609.344;
        QTest::newRow("hour") << 402 << 1.5 << 5400.0;
        QTest::newRow("km/h") << 501 << 36.0 << 10.0;
        QTest::newRow("kPa") << 801 << 101.325 << 101325.0;
        // A code that names no unit is converted with a factor of one and raises no error, so a
        // wrong code passes through unnoticed.
        QTest::newRow("no unit unchanged") << 42 << 7.25 << 7.25;
    }
    void conversions()
    {
        QFETCH(int, unit);
        QFETCH(double, value);
        QFETCH(double, base);
        // Factors such as 0.3048 have no exact binary form, so the results are compared with a
        // tolerance. It grows with the size of the value: about 0.0001 for 101325, but still 1e-9
        // for 0.25.
        QVERIFY(std::fabs(ZQUnits::units_to_base(value, unit) - base) < 1e-9 * std::max(1.0, base));
        QVERIFY(std::fabs(ZQUnits::units_from_base(base, unit) - value) < 1e-9 * std::max(1.0, value));
    }

    // The whole word has to be one of the accepted spellings. A plural can't be taken for granted:
    // hr gives 402 while hrs gives -1.
    void unit_words_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("unit");
        QTest::newRow("kcal is none") << "kcal" << -1;
        QTest::newRow("METRE is none") << "METRE" << -1;
        QTest::newRow("feet is none") << "feet" << -1;
        QTest::newRow("Calories") << "Calories" << 0;
        QTest::newRow("cal") << "cal" << 0;
        QTest::newRow("CAL") << "CAL" << 0;
        QTest::newRow("grams") << "grams" << 100;
        QTest::newRow("g") << "g" << 100;
        QTest::newRow("milligrams") << "milligrams" << 101;
        QTest::newRow("ug") << "ug" << 102;
        QTest::newRow("Kg") << "Kg" << 103;
        QTest::newRow("millilitres") << "millilitres" << 202;
        QTest::newRow("gl") << "gl" << 204;
        QTest::newRow("m is the metre") << "m" << 300;
        QTest::newRow("meters") << "meters" << 300;
        QTest::newRow("millimeter") << "millimeter" << 302;
        QTest::newRow("foot") << "Foot" << 310;
        QTest::newRow("miles") << "miles" << 312;
        QTest::newRow("min is the minute") << "min" << 401;
        QTest::newRow("minutes") << "minutes" << 401;
        QTest::newRow("seconds") << "seconds" << 400;
        QTest::newRow("h") << "h" << 402;
        QTest::newRow("hr") << "hr" << 402;
        QTest::newRow("hrs is none") << "hrs" << -1;
        QTest::newRow("d") << "d" << 403;
        QTest::newRow("days") << "days" << 403;
        // Short words that could mean several things have one fixed reading: ms is the same code
        // as m/s, not a millisecond, and m is the metre, not the minute.
        QTest::newRow("ms is speed") << "ms" << 500;
        QTest::newRow("m/s") << "m/s" << 500;
        QTest::newRow("km/h") << "km/h" << 501;
        QTest::newRow("m/h") << "m/h" << 502;
        QTest::newRow("mph") << "mph" << 502;
        QTest::newRow("percent") << "Percent" << 700;
        QTest::newRow("%") << "%" << 700;
        QTest::newRow("pascal") << "pascal" << 800;
        QTest::newRow("kPa") << "kPa" << 801;
        QTest::newRow("mmHg") << "mmHg" << 802;
        // Blanks are not stripped, so a caller has to cut the word out of its text before asking
        // for the unit.
        QTest::newRow("not trimmed") << " kg" << -1;
        // Abbreviations do not all read back: code 404 is written as hms, but the word hms gives
        // no unit.
        QTest::newRow("hms is not read") << "hms" << -1;
        QTest::newRow("count is not read") << "count" << -1;
        QTest::newRow("empty") << "" << -1;
        // The word reaches the parser as two UTF-8 bytes, which are negative where char is signed.
        // They must give -1 like any other unknown word.
        QTest::newRow("non-ASCII byte") << "\xc3\xa9" << -1;
    }
    void unit_words()
    {
        QFETCH(QString, word);
        QFETCH(int, unit);
        QCOMPARE(ZQUnits::units_parse(word.toStdString()), unit);
    }

    void parse_values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("defaultUnit");
        QTest::addColumn<bool>("emptyMinusOne");
        QTest::addColumn<double>("base");
        QTest::newRow("5 kg") << "5 kg" << 100 << false << 5000.0;
        QTest::newRow("5kg") << "5kg" << 100 << false << 5000.0;
        QTest::newRow("kg alone") << "kg" << 100 << false << 0.0;
        // Without a unit word the default applies: 2.5 hours are 2.5 * 3600 = 9000 seconds.
        QTest::newRow("default hour") << "2.5" << 402 << false << 9000.0;
        // An unknown word is dropped without an error and the default is used, so this is read as
        // 3 km and gives 3000.
        QTest::newRow("unknown word takes default") << "3 feet" << 303 << false << 3000.0;
        // Reading stops after the first number and its unit, so the 30 s is lost and 2 * 60 = 120
        // remains.
        QTest::newRow("further words ignored") << "2 min 30 s" << 400 << false << 120.0;
        // The number ends at the first blank. With a blank in front it is empty and counts as 0,
        // so the 5 is never read.
        QTest::newRow("leading blank gives empty number") << " 5 kg" << 100 << false << 0.0;
        QTest::newRow("hms hours") << "1:30:00" << 404 << false << 5400.0;
        QTest::newRow("hms over a day") << "25:00:00" << 404 << false << 90000.0;
        // Two fields are hours and minutes, not minutes and seconds: 1:30 gives 3600 + 1800 =
        // 5400. Minutes and seconds need a leading 0: as in the row 0:01:30.
        QTest::newRow("hms hours and minutes") << "1:30" << 404 << false << 5400.0;
        QTest::newRow("hms with seconds") << "1:30:15" << 404 << false << 5415.0;
        QTest::newRow("hms minutes and seconds only") << "0:01:30" << 404 << false << 90.0;
        // Unit letters take the text out of the colon form. It is then read as one number with a
        // unit, so 1h gives 3600 and the 30m is ignored.
        QTest::newRow("hms with unit letters") << "1h 30m" << 404 << false << 3600.0;
        // A plain number under the hms default counts as hours, so 1.5 is 5400 seconds.
        QTest::newRow("hms fraction of hour") << "1.5" << 404 << false << 5400.0;
        QTest::newRow("hms empty") << "" << 404 << false << 0.0;
        QTest::newRow("empty gives minus one") << "" << 100 << true << -1.0;
        QTest::newRow("empty gives zero") << "" << 100 << false << 0.0;
        // The -1 marks only text of length zero. A lone blank gives 0 even with the flag set.
        QTest::newRow("blank is not empty") << " " << 100 << true << 0.0;
        QTest::newRow("not a number") << "abc" << 100 << false << 0.0;
        // The unit in the text wins over the default, which is the kilojoule here: 100 * 4.1858 =
        // 418.58.
        QTest::newRow("kcal") << "100 cal" << 1 << false << 418.58;
    }
    void parse_values()
    {
        QFETCH(QString, text);
        QFETCH(int, defaultUnit);
        QFETCH(bool, emptyMinusOne);
        QFETCH(double, base);
        LocaleScope pin("en_GB");
        const double got = ZQUnits::units_parse_value(text.toStdString(), defaultUnit,
                                                      zq_flag_if(emptyMinusOne, ZQParse::EmptyIsMinusOne));
        // Seventeen significant digits identify a double exactly, so a failure message shows even
        // a difference in the last bit.
        QVERIFY2(std::fabs(got - base) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
    }

    // Typed numbers follow the locale's separators; the locale-free form does not.
    void parse_values_locale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("localeFree");
        QTest::addColumn<double>("base");
        QTest::newRow("en_GB grouping") << "en_GB" << "1,234.5 g" << false << 1234.5;
        QTest::newRow("de_DE decimal comma") << "de_DE" << "1,5 kg" << false << 1500.0;
        QTest::newRow("de_DE grouping") << "de_DE" << "1.234,5 g" << false << 1234.5;
        // With the locale-free flag the dot stays the decimal point under a German locale, where
        // it otherwise separates groups, as in the row above.
        QTest::newRow("de_DE locale-free") << "de_DE" << "35.5 m" << true << 35.5;
        QTest::newRow("en_GB locale-free") << "en_GB" << "1234 m" << true << 1234.0;
    }
    void parse_values_locale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, localeFree);
        QFETCH(double, base);
        LocaleScope pin(locale);
        QCOMPARE(ZQUnits::units_parse_value(text.toStdString(), 300, zq_flag_if(localeFree, ZQParse::LocaleFree)),
                 base);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("negatives");
        QTest::addColumn<double>("rounded");
        // The number of decimals depends on the size of the value. Precision 3 keeps one decimal
        // below 10 and none from there on; precision 4 keeps two below 100 and none from there on.
        // The unit -1 leaves the value unscaled.
        QTest::newRow("p3 under 10 keeps one decimal") << 7.46 << -1 << 3 << false << 7.5;
        QTest::newRow("p3 from 10 whole") << 12.5 << -1 << 3 << false << 13.0;
        QTest::newRow("p4 under 100 keeps two") << 42.345 << -1 << 4 << false << 42.35;
        QTest::newRow("p4 from 100 whole") << 123.4 << -1 << 4 << false << 123.0;
        // Negative values come back unchanged unless the negatives flag is set; with it, the size
        // is rounded and the sign kept, giving -7.5.
        QTest::newRow("negative left alone") << -7.46 << -1 << 3 << false << -7.46;
        QTest::newRow("negative rounded") << -7.46 << -1 << 3 << true << -7.5;
        // Rounding is done in the named unit and the result goes back to the base unit: 2345 g is
        // 2.345 kg, which becomes 2.3 kg and so 2300.
        QTest::newRow("in the unit: kg") << 2345.0 << 103 << 3 << false << 2300.0;
        QTest::newRow("in the unit: large kg") << 12345.0 << 103 << 3 << false << 12000.0;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, precision);
        QFETCH(bool, negatives);
        QFETCH(double, rounded);
        const double got = ZQUnits::units_round(value, unit, precision, negatives);
        QVERIFY2(std::fabs(got - rounded) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
    }

    void formatting_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("blankNegative");
        QTest::addColumn<bool>("withUnit");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 kg") << "en_GB" << 1000.0 << 103 << 4 << false << true << "1 kg";
        QTest::newRow("count has no unit text") << "en_GB" << 1000.0 << 600 << 4 << false << true << "1,000";
        // A code without a unit still gets the blank that separates number and unit, while the
        // count code 600 in the row above gets none. Code that joins or compares these texts has
        // to allow for both.
        QTest::newRow("no unit, blank kept") << "en_GB" << 12.0 << 999 << 4 << false << true << "12 ";
        QTest::newRow("without unit text") << "en_GB" << 1000.0 << 103 << 4 << false << false << "1";
        QTest::newRow("blank when negative") << "en_GB" << -5.0 << 103 << 4 << true << true << "";
        QTest::newRow("blank when negative, hms") << "en_GB" << -5.0 << 404 << 4 << true << true << "";
        QTest::newRow("negative shown") << "en_GB" << -1500.0 << 103 << 4 << false << true << "-1.5 kg";
        // The value is converted first and rounded afterwards: 1234.5678 g is 1.2345678 kg, and
        // precision 4 keeps two decimals below 100. Rounding the grams first would give 1.235.
        QTest::newRow("precision 4 in the target unit") << "en_GB" << 1234.5678 << 103 << 4 << false << true
                                                       << "1.23 kg";
        QTest::newRow("precision 3") << "en_GB" << 453.592 << 100 << 3 << false << true << "454 g";
        // A precision of 0 turns rounding off.
        QTest::newRow("no rounding") << "en_GB" << 1234.5 << 100 << 0 << false << true << "1,234.5 g";
        QTest::newRow("grouping de_DE") << "de_DE" << 1234.5 << 100 << 0 << false << true << "1.234,5 g";
        QTest::newRow("decimal de_DE") << "de_DE" << 1500.0 << 103 << 4 << false << true << "1,5 kg";
        // The hms form carries no unit text even when it is asked for.
        QTest::newRow("hms") << "en_GB" << 5400.0 << 404 << 4 << false << true << "01:30:00";
        QTest::newRow("hms over a day") << "en_GB" << 90000.0 << 404 << 0 << false << false << "25:00:00";
        QTest::newRow("hms cut towards zero") << "en_GB" << 59.9 << 404 << 0 << false << false << "00:00:59";
        // The seconds are held at the largest 32-bit signed integer: 596523 * 3600 + 14 * 60 + 7 =
        // 2147483647. Converting 1e30 to an int without that limit would be undefined.
        QTest::newRow("hms out of range held") << "en_GB" << 1e30 << 404 << 0 << false << false << "596523:14:07";
    }
    void formatting()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, precision);
        QFETCH(bool, blankNegative);
        QFETCH(bool, withUnit);
        QFETCH(QString, text);
        // The pin has to be a named local, because a temporary would be gone at the end of its own
        // statement, before the value is formatted.
        LocaleScope pin(locale);
        QCOMPARE(qs(ZQUnits::units_format_value(value, unit, precision, zq_flag_if(blankNegative, ZQUnitText::BlankNegative) | zq_flag_if(withUnit, ZQUnitText::WithUnit))), text);
    }
};

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"

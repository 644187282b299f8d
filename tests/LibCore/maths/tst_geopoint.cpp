/*
 * Checks how a geographic point turns text into latitude, longitude and altitude and writes them
 * back. Single coordinates and numbers are tested first, then whole points, whose comma-separated
 * parts go through the same parsing. Much of the output depends on the shared locale object, which
 * is created before the first test and destroyed after the last; tests that need a certain locale,
 * notation or altitude unit pin it with a LocaleScope for their own duration. Many tests are pairs
 * in which the function ending in _data supplies the rows that its partner fetches by column name.
 */
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestSupport.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/maths/ZQGeoPoint.h"

#include <QLocale>
#include <QtTest/QtTest>
#include <cmath>
#include <memory>

using namespace ZQTarvel;

// An absolute tolerance, fit for degrees and metres of ordinary size. It is false for NaN, so a
// NaN result fails the test.
static bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

class TestGeoPoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Never the user's own settings: a locale built from a fixed desktop locale.
    void initTestCase()
    {
        // Set before the ZQLocale is built, so that the new object starts from the C locale and
        // not from the desktop's.
        QLocale::setDefault(QLocale::c());
        ZQLocale::replace_instance(new ZQLocale());
    }
    void cleanupTestCase() { ZQLocale::destroy_instance(); }

    // Up to three words are read as degrees, minutes and seconds, added as d + m / 60 + s / 3600.
    // "0 7 39 W" gives 7 / 60 + 39 / 3600 = 0.1275, and the W makes it negative.
    void parse_coordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("degrees");
        QTest::newRow("decimal") << "51.5" << 51.5;
        QTest::newRow("negative decimal") << " -0.1275" << -0.1275;
        QTest::newRow("degrees minutes north") << "51 30 N" << 51.5;
        QTest::newRow("degrees minutes seconds west") << " 0 7 39 W" << -0.1275;
        QTest::newRow("south lower case") << "33 52 7.68 s" << -(33 + 52 / 60.0 + 7.68 / 3600);
        // The sign has to be taken from the text, since a number of minus zero is not less than
        // zero and the 30 minutes would come out positive.
        QTest::newRow("minus on zero") << "-0 30" << -0.5;
        // A minus on a later word turns the whole coordinate negative: -10.5, not 10 - 0.5 = 9.5.
        QTest::newRow("negative minutes") << "10 -30" << -10.5;
        QTest::newRow("letters before") << "E 151 12.558" << 151.2093;
        QTest::newRow("tabs and doubled blanks") << "\t12  30\t" << 12.5;
        QTest::newRow("further words ignored") << "1 2 3 4" << 1 + 2 / 60.0 + 3 / 3600.0;
        QTest::newRow("number stops at junk") << "12x" << 12.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void parse_coordinates()
    {
        QFETCH(QString, text);
        QFETCH(double, degrees);
        const double got = ZQGeoPoint::parse_coordinate(text.toStdString());
        // 17 significant digits tell any two doubles apart, so a tiny miss is visible in the
        // message.
        QVERIFY2(std::fabs(got - degrees) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
    }

    // Even notations carry a sign and odd ones a letter; 0 and 1 write degrees, 2 and 3 add
    // minutes, 4 and 5 add seconds. For 33.8688 the minutes are 0.8688 * 60 = 52.128 and the
    // seconds 0.128 * 60 = 7.68.
    void coordinate_notations_data()
    {
        QTest::addColumn<int>("notation");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << 51.5 << -0.1275 << "51.5, -0.1275";
        QTest::newRow("1") << 1 << 51.5 << -0.1275 << "51.5 N, 0.1275 W";
        QTest::newRow("2") << 2 << -33.8688 << 151.2093 << "-33 52.128, 151 12.558";
        QTest::newRow("3") << 3 << -33.8688 << 151.2093 << "33 52.128 S, 151 12.558 E";
        QTest::newRow("4") << 4 << -33.8688 << 151.2093 << "-33 52 7.68, 151 12 33.48";
        QTest::newRow("5") << 5 << -33.8688 << 151.2093 << "33 52 7.68 S, 151 12 33.48 E";
        QTest::newRow("4 whole minutes") << 4 << 51.5 << 0.0 << "51 30 0, 0 0 0";
        // The sign survives on zero degrees; "0 30" would read back as +0.5.
        QTest::newRow("2 minus zero") << 2 << -0.5 << -0.25 << "-0 30, -0 15";
        QTest::newRow("out of range writes 5") << 9 << -33.8688 << 151.2093 << "33 52 7.68 S, 151 12 33.48 E";
        QTest::newRow("negative writes 5") << -1 << 0.0 << 0.0 << "0 0 0 N, 0 0 0 E";
    }
    void coordinate_notations()
    {
        QFETCH(int, notation);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, text);
        // The flag picks the letter pair, N/S when true and E/W when false. Joined by a comma, the
        // two texts have the form the constructor reads.
        const std::string written = ZQGeoPoint::coordinate_text(lat, true, notation) + ", " +
                                    ZQGeoPoint::coordinate_text(lon, false, notation);
        QCOMPARE(qs(written), text);
        // Every notation reads back (to its written precision).
        ZQGeoPoint back(written);
        // Looser than the parsing test because the written text is rounded.
        QVERIFY(std::fabs(back.latitude() - lat) < 1e-6);
        QVERIFY(std::fabs(back.longitude() - lon) < 1e-6);
    }

    // Zeros are stripped after a decimal point, and then the point itself: "12.000" becomes "12".
    // Without a point they belong to the number, so "100" must not shrink to "1".
    void number_text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("trailing zeros") << 51.5 << "%.9f" << "51.5";
        QTest::newRow("point left at the end") << 12.0 << "%.3f" << "12";
        QTest::newRow("no point keeps zeros") << 100.0 << "%.0f" << "100";
        QTest::newRow("zero") << 0.0 << "%.3f" << "0";
    }
    void number_text()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // German writes a decimal comma, so this shows that the result keeps its point whatever
        // the locale.
        LocaleScope pin("de_DE");
        QCOMPARE(qs(ZQGeoPoint::number_text(value, pattern.toLatin1().constData())), text);
    }

    // The number of parts decides whether a point is blank, not whether they make sense: "here,
    // there" is a valid point at zero, while "51.5," has an empty second part and is blank. A
    // third part is optional and may carry a unit, as in 100 ft = 30.48 m.
    void read_points_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("alt");
        QTest::newRow("decimal pair") << "51.5, -0.1275" << false << 51.5 << -0.1275 << 0.0;
        QTest::newRow("notations mixed") << "51 30 N, 0 7 39 W" << false << 51.5 << -0.1275 << 0.0;
        QTest::newRow("altitude bare number") << "1, 2, 35" << false << 1.0 << 2.0 << 35.0;
        QTest::newRow("altitude with unit") << "1, 2, 2 km " << false << 1.0 << 2.0 << 2000.0;
        QTest::newRow("altitude in feet") << "1, 2, 100 ft" << false << 1.0 << 2.0 << 30.48;
        QTest::newRow("parts after the third ignored") << "1, 2, 3, 4" << false << 1.0 << 2.0 << 3.0;
        QTest::newRow("trailing comma") << "1, 2," << false << 1.0 << 2.0 << 0.0;
        QTest::newRow("one part") << "51.5" << true << 0.0 << 0.0 << 0.0;
        QTest::newRow("one part, trailing comma") << "51.5," << true << 0.0 << 0.0 << 0.0;
        QTest::newRow("empty") << "" << true << 0.0 << 0.0 << 0.0;
        QTest::newRow("words read as zero") << "here, there" << false << 0.0 << 0.0 << 0.0;
    }
    void read_points()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, alt);
        LocaleScope pin("de_DE");
        ZQGeoPoint p(text.toStdString());
        QCOMPARE(p.is_blank(), blank);
        QVERIFY(near(p.latitude(), lat));
        QVERIFY(near(p.longitude(), lon));
        QVERIFY2(near(p.altitude(), alt), qPrintable(QString::number(p.altitude(), 'g', 17)));
        if (blank)
            QCOMPARE(qs(p.to_text()), QString());
    }

    // A text with two parts leaves the earlier altitude alone; a text that makes the point blank
    // resets it to 0.
    void set_text_keeps_altitude()
    {
        LocaleScope pin("de_DE");
        ZQGeoPoint p("1, 2, 35");
        p.set_text("3, 4");
        QVERIFY(near(p.latitude(), 3) && near(p.altitude(), 35));
        p.set_text("only one");
        QVERIFY(p.is_blank());
        QCOMPARE(p.altitude(), 0.0);
    }

    void setters_clear_blank()
    {
        ZQGeoPoint p;
        QVERIFY(p.is_blank());
        QCOMPARE(qs(p.to_text()), QString());
        // Setting a value ends the blank state even if the value is the 0 it already had. Zero
        // altitude is left out of the text, hence two parts.
        p.set_altitude(0);
        QVERIFY(!p.is_blank());
        QCOMPARE(qs(p.to_text()), QString("0 0 0, 0 0 0"));
        ZQGeoPoint q = p;
        q.set_latitude(95); // ranges are not checked
        QCOMPARE(q.latitude(), 95.0);
        QCOMPARE(p.latitude(), 0.0);
    }

    // The stored line keeps a decimal point and no grouping whatever the
    // locale, so the altitude reads back exactly.
    void altitude_round_trip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("altUnits");
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("text");
        QTest::newRow("en_GB 1234") << "en_GB" << 300 << 1234.0 << "51 30 0, -0 7 39, 1234 m";
        QTest::newRow("en_GB 35.5") << "en_GB" << 300 << 35.5 << "51 30 0, -0 7 39, 35.5 m";
        QTest::newRow("de_DE 1234") << "de_DE" << 300 << 1234.0 << "51 30 0, -0 7 39, 1234 m";
        QTest::newRow("de_DE 35.5") << "de_DE" << 300 << 35.5 << "51 30 0, -0 7 39, 35.5 m";
        QTest::newRow("de_DE 35") << "de_DE" << 300 << 35.0 << "51 30 0, -0 7 39, 35 m";
        QTest::newRow("de_DE no altitude") << "de_DE" << 300 << 0.0 << "51 30 0, -0 7 39";
        // With -1 the unit is the locale's own choice, feet for en_GB, and 30.48 m is written as
        // 100 ft.
        QTest::newRow("en_GB default feet") << "en_GB" << -1 << 30.48 << "51 30 0, -0 7 39, 100 ft";
        QTest::newRow("de_DE in km") << "de_DE" << 303 << 1234.5 << "51 30 0, -0 7 39, 1.2345 km";
    }
    void altitude_round_trip()
    {
        QFETCH(QString, locale);
        QFETCH(int, altUnits);
        QFETCH(double, metres);
        QFETCH(QString, text);
        LocaleScope pin(locale, -1, altUnits);
        ZQGeoPoint p;
        p.set_latitude(51.5);
        p.set_longitude(-0.1275);
        p.set_altitude(metres);
        QCOMPARE(qs(p.to_text()), text);
        ZQGeoPoint back(p.to_text());
        // Reading back the text must give the same metres through the unit conversion, for example
        // 1.2345 km to 1234.5, and writing again must give the same line.
        QVERIFY2(near(back.altitude(), metres), qPrintable(QString::number(back.altitude(), 'g', 17)));
        QCOMPARE(qs(back.to_text()), text);
    }

    // A bare altitude is taken in the user's unit; a unit word overrides it.
    void altitude_unit_of_reading()
    {
        // Unit 310 reads as feet here: 100 becomes 30.48 m.
        LocaleScope pin("en_GB", -1, 310);
        QVERIFY(near(ZQGeoPoint("1, 2, 100").altitude(), 30.48));
        QVERIFY(near(ZQGeoPoint("1, 2, 100 m").altitude(), 100));
    }

    void text_in_the_locale_notation_data()
    {
        QTest::addColumn<int>("notation");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "51.5, -0.1275";
        QTest::newRow("1") << 1 << "51.5 N, 0.1275 W";
        QTest::newRow("3") << 3 << "51 30 N, 0 7.65 W";
        QTest::newRow("5") << 5 << "51 30 0 N, 0 7 39 W";
    }
    void text_in_the_locale_notation()
    {
        QFETCH(int, notation);
        QFETCH(QString, text);
        LocaleScope pin("de_DE", notation, 300);
        QCOMPARE(qs(ZQGeoPoint("51.5, -0.1275").to_text()), text);
    }

    // Zero altitude is dropped from the text, but NaN is not equal to zero and has to show up.
    void nan_altitude_is_written()
    {
        LocaleScope pin("de_DE", -1, 300);
        ZQGeoPoint p;
        p.set_altitude(NAN);
        QVERIFY(qs(p.to_text()).endsWith(", nan m"));
    }

    void notation_names()
    {
        // The caller owns the returned list, so the unique_ptr frees it.
        std::unique_ptr<ZQIdString> names(ZQGeoPoint::notation_names());
        QCOMPARE(names->count(), 6);
        QCOMPARE(qs(names->name_at(0)), QString("+/-D.nnn, +/-D.nnn"));
        QCOMPARE(qs(names->name_at(5)), QString("D M S.nnn N/S, D M S.nnn E/W"));
        // The first number of an id is the notation itself, 0 to 5, the same value
        // coordinate_text() takes; the other two stay at -1.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(qs(names->id_at(i).to_text()), QString("%1/-1/-1/").arg(i));
    }

    void dump()
    {
        ZQGeoPoint p("51.5, -0.1275, 35");
        std::ostringstream o;
        p.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQGeoPoint\n"
                                      " latitude:  51.5\n"
                                      " longitude: -0.1275\n"
                                      " altitude:  35\n"
                                      " blank:     0\n"));
    }
};

QTEST_GUILESS_MAIN(TestGeoPoint)
#include "tst_geopoint.moc"

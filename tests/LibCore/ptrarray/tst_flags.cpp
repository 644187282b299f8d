/*
 * Exercises ZQFlags over ZQTrim, first by itself and then through text_trim. QtTest runs the
 * slots, and a slot ending in _data fills the table whose rows the slot of the same name reads
 * with QFETCH. Both tests build the same kind of set by different routes and compare what comes
 * out.
 */
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibCore/textstr/ZQText.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestFlags : public QObject
{
    Q_OBJECT

private slots:
    // Each flag set from its bool, alone or with the others: what a caller
    // that held bools asks for is exactly what it held.
    void from_bools_data()
    {
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<bool>("lineEnds");
        QTest::addColumn<bool>("trailing");
        // The eight rows are all on and off combinations of three bools, named by their number:
        // row 5 is binary 101, so tabs and trailing are on and lineEnds is off.
        for (int bits = 0; bits < 8; ++bits)
            QTest::addRow("%d", bits) << bool(bits & 1) << bool(bits & 2) << bool(bits & 4);
    }
    void from_bools()
    {
        QFETCH(bool, tabs);
        QFETCH(bool, lineEnds);
        QFETCH(bool, trailing);
        const ZQFlags<ZQTrim> f = zq_flag_if(tabs, ZQTrim::Tabs) | zq_flag_if(lineEnds, ZQTrim::LineEnds) |
                                  zq_flag_if(trailing, ZQTrim::Trailing);
        QCOMPARE(f.has(ZQTrim::Tabs), tabs);
        QCOMPARE(f.has(ZQTrim::LineEnds), lineEnds);
        QCOMPARE(f.has(ZQTrim::Trailing), trailing);
        QVERIFY(!f.has(ZQTrim::Leading));
        QCOMPARE(f.none(), !tabs && !lineEnds && !trailing);
        // Adding flag by flag to an empty set must give the same set as joining them with the |
        // operator.
        ZQFlags<ZQTrim> added;
        if (tabs)
            added |= ZQTrim::Tabs;
        if (lineEnds)
            added |= ZQTrim::LineEnds;
        if (trailing)
            added |= ZQTrim::Trailing;
        QVERIFY(added == f);
    }

    // The named flags reach the function as the bools they replace.
    void cleaning_by_name_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("expected");
        const ZQFlags<ZQTrim> all = ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing;
        QTest::newRow("none") << int(ZQFlags<ZQTrim>().bits()) << QString(" a\tb\n ");
        QTest::newRow("ends") << int((ZQTrim::Leading | ZQTrim::Trailing).bits()) << QString("a\tb");
        QTest::newRow("tabs") << int(ZQFlags<ZQTrim>(ZQTrim::Tabs).bits()) << QString(" a b\n ");
        QTest::newRow("all") << int(all.bits()) << QString("a b");
    }
    void cleaning_by_name()
    {
        QFETCH(int, bits);
        QFETCH(QString, expected);
        ZQFlags<ZQTrim> f;
        // The table carries a plain int, so the typed set is rebuilt one enumerator at a time.
        for (ZQTrim t : {ZQTrim::Tabs, ZQTrim::LineEnds, ZQTrim::Leading, ZQTrim::Trailing})
            if (bits & int(t))
                f |= t;
        std::string text = " a\tb\n ";
        QCOMPARE(text_trim(text, f), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestFlags)
#include "tst_flags.moc"

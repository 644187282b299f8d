/*
 * Checks the arithmetic that fits list columns and list heights into the room they have, with
 * plain numbers and no widgets. A column spec holds a rule for each described column and size
 * limits for the whole list; a fit takes the present widths and the content widths and gives new
 * widths, limits and a scroll flag. The total is the sum of the widths plus the extra plus 2, and
 * the growing or shrinking is worked out from it. Data rows carry width lists as comma separated
 * text, which small helpers turn into vectors and back.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQColumnSpec.h"

#include <QtTest/QtTest>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

typedef std::vector<int> Widths;

// Results are compared as text, so a failing QCOMPARE prints both lists; it has no printed form
// for a plain vector.
QString text_of(const Widths& w)
{
    QStringList parts;
    for (int v : w)
        parts << QString::number(v);
    return parts.join(',');
}

Widths widths_of(const QString& text)
{
    Widths out;
    // Splitting an empty text gives one empty part, which would become a single width of 0. The
    // early return keeps an empty list empty.
    if (text.isEmpty())
        return out;
    for (const QString& p : text.split(','))
        out.push_back(p.toInt());
    return out;
}

// The result of one width fit.
struct Fit
{
    Widths widths;
    // Starts at a value that no fit gives, so an output left unwritten shows up.
    int minWidth = -7;
    int maxWidth = -7;
    bool scroll = false;
    int status = 0;
};

// Gathers the four outputs and the status in one value. The spec is passed as const, so a width
// fit cannot change the stored rules.
Fit fit(const ZQColumnSpec& spec, int available, int extra, bool grow, const Widths& actual, const Widths& contents)
{
    Fit f;
    f.status = spec.fit_columns(available, extra, grow, actual, contents, f.widths, f.minWidth, f.maxWidth, f.scroll);
    return f;
}

// Added to ZQErrC_Assert, this gives the full code that a failed assertion throws with.
const int Internal = 300000;

} // namespace

class TestColumnWidth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void new_spec_rules()
    {
        ZQColumnSpec spec(0, -1);
        QCOMPARE(spec.column_count(), 0);
        // A position outside the described columns gives null, below 0 as well as at the count
        // itself.
        QVERIFY(spec.column(0) == nullptr);
        spec.add_column(ZQColumn::Resize, 50, 50);
        ZQColumnDetails* c = spec.column(0);
        QVERIFY(c);
        QCOMPARE(c->m_min, 50);
        QCOMPARE(c->m_max, 50);
        QVERIFY(c->m_resize && !c->m_fill && !c->m_hidden);
        QVERIFY(spec.column(-1) == nullptr);
        QVERIFY(spec.column(1) == nullptr);
        // Moves flags and limits away from their defaults, so that the checks after reset() mean
        // something.
        spec.set_size_rules(ZQSizeRule::ShowAll | ZQSizeRule::ResizeWidth | ZQSizeRule::ForceWidth |
                                ZQSizeRule::ResizeHeight | ZQSizeRule::ForceHeight,
                            1, 2, 3, 4);
        spec.reset();
        QCOMPARE(spec.column_count(), 0);
        QCOMPARE(spec.mode(), 0);
        QCOMPARE(spec.fill_column(), -1);
        QCOMPARE(spec.min_height(), 0);
        QCOMPARE(spec.max_height(), 10000);
        // Reset restores the width limits too.
        Fit f = fit(spec, 400, 0, false, {10}, {10});
        QCOMPARE(f.minWidth, 0);
        QCOMPARE(f.maxWidth, 10000);
    }

    // Three plain columns 100, 120 and 80 with 21 extra make a total of 323.
    void three_plain_columns_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("grow");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<bool>("scroll");
        // 400 - 323 leaves 77, and the last column takes it: 80 + 77 = 157.
        QTest::newRow("grow fills the last column") << false << 400 << true << "100,120,157" << false;
        QTest::newRow("no grow, nothing changes") << false << 400 << false << "100,120,80" << false;
        // Without show-all the columns keep their widths, and the missing 23 are left to the
        // scroll bar.
        QTest::newRow("too narrow without show-all") << false << 300 << true << "100,120,80" << true;
        // 323 - 300 is 23 too much, and the last column gives it up: 80 - 23 = 57. Scroll is still
        // true here, because the total before shrinking did not fit.
        QTest::newRow("show-all shrinks the last") << true << 300 << false << "100,120,57" << true;
        QTest::newRow("show-all grows without grow") << true << 400 << false << "100,120,157" << false;
        QTest::newRow("exact fit") << false << 323 << true << "100,120,80" << false;
        // The excess is 223, more than the last column has. It stops at 0 and the other columns
        // are not touched.
        QTest::newRow("show-all, never below 0") << true << 100 << false << "100,120,0" << true;
    }

    void three_plain_columns()
    {
        QFETCH(bool, showAll);
        QFETCH(int, available);
        QFETCH(bool, grow);
        QFETCH(QString, widths);
        QFETCH(bool, scroll);
        ZQColumnSpec spec(0, -1);
        spec.set_size_rules(zq_flag_if(showAll, ZQSizeRule::ShowAll), 120, 900, 0, 10000);
        // The contents of 500 must have no effect, since in mode 0 a column without a rule keeps
        // its present width.
        Fit f = fit(spec, available, 21, grow, {100, 120, 80}, {500, 500, 500});
        QCOMPARE(f.status, ZQErrC_ok);
        QCOMPARE(text_of(f.widths), widths);
        QCOMPARE(f.scroll, scroll);
        QCOMPARE(f.minWidth, 120);
        QCOMPARE(f.maxWidth, 900);
    }

    void column_rules_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rules"); // which fixture of rules
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("widths");
        // Mode 1 sizes undescribed columns to their contents.
        QTest::newRow("mode 1, no rules") << 1 << 0 << "100,100,100" << "30,20000,0" << "30,10000,0";
        QTest::newRow("mode 0, no rules") << 0 << 0 << "100,100,100" << "30,20000,0" << "100,100,100";
        // Rules: fixed 50, hidden resizing, plain.
        QTest::newRow("fixed and hidden") << 0 << 1 << "70,70,70" << "400,400,400" << "50,0,70";
        // A rule list longer than the columns is cut.
        QTest::newRow("rules cut to the columns") << 0 << 1 << "70" << "400" << "50";
        // Rules: fill on 0 (resizing) and on 1 (plain); without growing they size as usual.
        QTest::newRow("fill flags without growing") << 0 << 2 << "10,20,30" << "40,5,5" << "40,20,30";
    }

    void column_rules()
    {
        QFETCH(int, mode);
        QFETCH(int, rules);
        QFETCH(QString, actual);
        QFETCH(QString, contents);
        QFETCH(QString, widths);
        ZQColumnSpec spec(mode, -1);
        if (rules == 1) {
            spec.add_column(ZQColumn::Resize, 50, 50);
            spec.add_column(ZQColumn::Resize, 0, 10000);
            // column() points at the stored rule, so this changes the spec itself.
            spec.column(1)->m_hidden = true;
            spec.add_column(ZQFlags<ZQColumn>(), 0, 10000);
        } else if (rules == 2) {
            spec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
            spec.add_column(ZQColumn::Fill, 0, 10000);
        }
        // No growing: only the rules act.
        Fit f = fit(spec, 1000, 0, false, widths_of(actual), widths_of(contents));
        QCOMPARE(text_of(f.widths), widths);
        // The spec itself is not changed by a fit.
        QCOMPARE(spec.column_count(), rules == 0 ? 0 : rules == 1 ? 3 : 2);
    }

    void fill_column_growth_is_clamped_and_first_fill_wins()
    {
        // Names column 2, yet column 1 must grow, being the first with the fill flag.
        ZQColumnSpec spec(0, 2); // the stored fill column is not what decides
        spec.add_column(ZQFlags<ZQColumn>(), 0, 10000);
        spec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 60);
        spec.add_column(ZQColumn::Fill, 0, 10000);
        // Total 2 + 10 + 20 + 30 = 62; target 200: column 1 would grow to 158, held to 60.
        Fit f = fit(spec, 200, 0, true, {10, 0, 30}, {0, 20, 0});
        QCOMPARE(text_of(f.widths), QString("10,60,30"));
        QVERIFY(!f.scroll);
    }

    void resize_width_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("outMin");
        QTest::addColumn<int>("outMax");
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<int>("lastWidth");
        // Columns 100 and 248 with extra 0: total 350.
        QTest::newRow("follows the total") << false << 100 << 10000 << 100 << 350 << true << 248;
        QTest::newRow("forced") << true << 100 << 10000 << 350 << 350 << false << 248;
        // The list is held at 400, which is 50 more than the total, and the last column fills the
        // gap: 248 + 50 = 298.
        QTest::newRow("minimum wins") << true << 400 << 10000 << 400 << 400 << false << 298;
        // The columns need 350 but get 300. Without show-all the last one keeps 248, and the list
        // scrolls.
        QTest::newRow("maximum caps, no shrinking") << true << 100 << 300 << 300 << 300 << true << 248;
        QTest::newRow("maximum 0 means none") << true << 100 << 0 << 350 << 350 << false << 248;
        // Unlimited above, but raised to the minimum: 500 - 350 = 150, and 248 + 150 = 398.
        QTest::newRow("maximum 0, minimum larger") << false << 500 << 0 << 500 << 500 << true << 398;
    }

    void resize_width()
    {
        QFETCH(bool, force);
        QFETCH(int, minWidth);
        QFETCH(int, maxWidth);
        QFETCH(int, outMin);
        QFETCH(int, outMax);
        QFETCH(bool, scroll);
        QFETCH(int, lastWidth);
        ZQColumnSpec spec(0, -1);
        spec.set_size_rules(ZQSizeRule::ResizeWidth | zq_flag_if(force, ZQSizeRule::ForceWidth), minWidth, maxWidth, 0,
                            10000);
        // The available width plays no part when the list follows its columns.
        Fit f = fit(spec, 50, 0, true, {100, 248}, {0, 0});
        QCOMPARE(f.minWidth, outMin);
        QCOMPARE(f.maxWidth, outMax);
        QCOMPARE(f.scroll, scroll);
        QCOMPARE(f.widths[1], lastWidth);
    }

    void bad_lists_are_assertions_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("message");
        // Both lists are empty and so equally long; the size check alone catches this case.
        QTest::newRow("empty") << "" << "" << "Assertion Failed: actual.size( ) > 0";
        QTest::newRow("shorter contents") << "1,2" << "1" << "Assertion Failed: actual.size( ) == contents.size( )";
        QTest::newRow("longer contents") << "1" << "1,2" << "Assertion Failed: actual.size( ) == contents.size( )";
    }

    void bad_lists_are_assertions()
    {
        QFETCH(QString, actual);
        QFETCH(QString, contents);
        QFETCH(QString, message);
        ZQColumnSpec spec(1, -1);
        // The outputs start with values of their own, so the checks at the end prove that a failed
        // fit leaves them as they were.
        Widths out = {9, 9};
        int minW = -7;
        int maxW = -7;
        bool scroll = true;
        ZQErrorCapture capture;
        std::string detail;
        // Stays 0 if nothing is thrown, which then fails the comparison of the code.
        int code = 0;
        try {
            QCOMPARE(spec.fit_columns(100, 0, true, widths_of(actual), widths_of(contents), out, minW, maxW, scroll),
                     ZQErrC_ok);
        } catch (const ZQErrDetails& d) {
            code = d.full_code();
            detail = d.detail(0);
        }
        QCOMPARE(code, Internal + ZQErrC_Assert);
        // The message repeats the text of the failed condition, so renaming a parameter in the
        // assertion changes it.
        QVERIFY2(qs(detail).contains(message), detail.c_str());
        QCOMPARE(text_of(out), QString("9,9"));
        QCOMPARE(minW, -7);
        QCOMPARE(maxW, -7);
        QVERIFY(scroll);
    }

    void height_without_resizing()
    {
        ZQColumnSpec spec(0, -1);
        spec.set_size_rules(ZQFlags<ZQSizeRule>(), 0, 10000, 40, 10000);
        int minH = 0;
        int maxH = 500;
        bool scroll = false;
        // The answer false means that the list does not resize its height. Both limits go in and
        // come out: a minimum of 0 takes the stored 40, while a maximum of 500 replaces the stored
        // 10000.
        QVERIFY(!spec.fit_height(300, 280, 21, minH, maxH, scroll));
        QCOMPARE(minH, 40);
        QCOMPARE(maxH, 500);
        QCOMPARE(spec.max_height(), 500);
        QCOMPARE(spec.min_height(), 40);
        QVERIFY(scroll); // 301 needed, 300 there
        // Limits passed in above 0 are kept for later fits.
        minH = 60;
        maxH = 0;
        QVERIFY(!spec.fit_height(300, 200, 5, minH, maxH, scroll));
        QCOMPARE(minH, 60);
        QCOMPARE(maxH, 500);
        QCOMPARE(spec.min_height(), 60);
        QVERIFY(!scroll);
    }

    void height_with_resizing_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("minHeight");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<int>("needed");
        QTest::addColumn<int>("outMin");
        QTest::addColumn<int>("outMax");
        QTest::addColumn<bool>("scroll");
        // The list may be anything from 50 to the needed 200, so it can be too short and must be
        // able to scroll.
        QTest::newRow("free") << false << 50 << 10000 << 200 << 50 << 200 << true;
        QTest::newRow("forced") << true << 50 << 10000 << 200 << 200 << 200 << false;
        // 200 is cut to 150 for both limits, and the missing 50 need a scroll bar.
        QTest::newRow("capped") << true << 50 << 150 << 200 << 150 << 150 << true;
        QTest::newRow("raised to the minimum") << true << 300 << 10000 << 200 << 300 << 300 << false;
        // The minimum already equals the needed height, so the list cannot become too short, even
        // without forcing.
        QTest::newRow("free at the minimum") << false << 200 << 10000 << 200 << 200 << 200 << false;
    }

    void height_with_resizing()
    {
        QFETCH(bool, force);
        QFETCH(int, minHeight);
        QFETCH(int, maxHeight);
        QFETCH(int, needed);
        QFETCH(int, outMin);
        QFETCH(int, outMax);
        QFETCH(bool, scroll);
        ZQColumnSpec spec(0, -1);
        spec.set_size_rules(ZQSizeRule::ResizeHeight | zq_flag_if(force, ZQSizeRule::ForceHeight), 0, 10000, minHeight,
                            maxHeight);
        // 999 must not survive: when the list resizes, the limits passed in are overwritten and
        // not used.
        int minH = 999;
        int maxH = 999;
        // Starts as the opposite of the expected value, so the fit has to write it.
        bool flag = !scroll;
        // Content and extra add up to the needed height, 195 + 5 = 200 in most rows, with no
        // further 2 as for widths. The available 10 plays no part.
        QVERIFY(spec.fit_height(10, needed - 5, 5, minH, maxH, flag));
        QCOMPARE(minH, outMin);
        QCOMPARE(maxH, outMax);
        QCOMPARE(flag, scroll);
        QCOMPARE(spec.min_height(), minHeight); // resizing never stores limits
    }

    void dump_lists_rules()
    {
        ZQColumnSpec spec(1, 3);
        spec.add_column(ZQColumn::Resize | ZQColumn::Fill, 5, 6);
        std::ostringstream s;
        spec.dump(s, 0);
        const std::string d = s.str();
        // Looks for the names alone, so the layout and the values of the dump may change. "hidden"
        // must appear although the column is not hidden.
        for (const char* part : {"ZQColumnSpec", "column[0]", "ZQColumnDetails", "fill", "hidden", "mode",
                                 "fillColumn", "showAllColumns", "maxHeight"})
            QVERIFY2(d.find(part) != std::string::npos, part);
    }
};

// Runs with a QCoreApplication and so without a display, which is enough because no widget is made
// here.
QTEST_GUILESS_MAIN(TestColumnWidth)
#include "tst_columnwidth.moc"

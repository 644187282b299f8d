/*
 * Pins down the text form, the equality and the computed figures of two small records, an input
 * target and an input link. Loose objects are built in each test, written with record, compared
 * line by line and read back with read_record; no database is opened. A target's total feeds its
 * rating, so the tests of those two fill the total before they call rate. Functions ending in
 * _data supply rows to the test of the same name, and the shared ZQError store is emptied after
 * each run.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

QStringList lines_of(const std::string& text)
{
    return qs(text).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestInputTarget : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ZQError::instance()->clear(); }

    // Versions 1 and from 13 on take the short keys, every other one the long ones.
    void keys_by_version_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("shortKeys");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("7") << 7 << false;
        QTest::newRow("12") << 12 << false;
        QTest::newRow("13") << 13 << true;
        QTest::newRow("15") << 15 << true;
    }
    void keys_by_version()
    {
        QFETCH(int, version);
        QFETCH(bool, shortKeys);
        const QString t = shortKeys ? "t" : "Target";
        const QString a = shortKeys ? "a" : "Amount";

        // A missing amount writes only the target.
        ZQDInputTarget missing(5);
        const std::string missingText = record(missing, version);
        QCOMPARE(lines_of(missingText), QStringList({"{ZQDInputTarget", "!" + t + "!5", "}"}));
        std::unique_ptr<ZQDInputTarget> back = read_record<ZQDInputTarget>(missingText, version);
        QVERIFY(back);
        QCOMPARE(back->target(), 5);
        QCOMPARE(back->amount(), -1.0);
        QCOMPARE(back->total(), 0.0);
        QCOMPARE(back->rating(), 0);
        // Keys that match no member are kept as entries, so a count of 0 shows that the reader
        // took each line for a member.
        QCOMPARE(back->entry_count(), 0);

        ZQDInputTarget given(7);
        given.set_amount(12.5);
        const std::string givenText = record(given, version);
        QCOMPARE(lines_of(givenText), QStringList({"{ZQDInputTarget", "!" + t + "!7", "!" + a + "!12.5", "}"}));
        back = read_record<ZQDInputTarget>(givenText, version);
        QVERIFY(back);
        // Equality also counts total and rating, which the record does not hold; both sides match
        // because neither figure was touched before writing.
        QVERIFY(*back == given);

        // Empty units are still written.
        const QString i = shortKeys ? "i" : "id";
        const QString am = shortKeys ? "a" : "amount";
        const QString u = shortKeys ? "u" : "units";
        ZQDInputLink plain;
        const std::string plainText = record(plain, version);
        QCOMPARE(lines_of(plainText),
                 QStringList({"{ZQDInputLink", "!" + i + "!-1", "!" + am + "!1", "!" + u + "!", "}"}));
        ZQDInputLink cup;
        cup.set_id(31);
        cup.set_amount(2.5);
        cup.set_units("cup");
        const std::string cupText = record(cup, version);
        QCOMPARE(lines_of(cupText),
                 QStringList({"{ZQDInputLink", "!" + i + "!31", "!" + am + "!2.5", "!" + u + "!cup", "}"}));
        std::unique_ptr<ZQDInputLink> link = read_record<ZQDInputLink>(cupText, version);
        QVERIFY(link);
        QVERIFY(*link == cup);
        QCOMPARE(link->entry_count(), 0);
    }

    void amounts_are_written_with_six_digits()
    {
        ZQDInputTarget entry(2);
        entry.set_amount(72.3456789);
        QVERIFY(has_tag(record(entry, 15), "a"));
        QVERIFY2(record(entry, 15).find("\n!a!72.3457\n") != std::string::npos, record(entry, 15).c_str());
        ZQDInputLink link;
        // The six digits are significant digits, not decimals: counting starts at the first
        // nonzero digit, so 0.000123456789 keeps nine places after the point.
        link.set_amount(0.000123456789);
        QVERIFY2(record(link, 15).find("\n!a!0.000123457\n") != std::string::npos, record(link, 15).c_str());
    }

    // Blocks under the short class names, and keys that are not there.
    void short_names_and_absent_keys_read_as_defaults()
    {
        std::unique_ptr<ZQDInputTarget> entry = read_record<ZQDInputTarget>("{InputTarget\n!t!9\n}\n", 15);
        QVERIFY(entry);
        QCOMPARE(entry->target(), 9);
        QCOMPARE(entry->amount(), -1.0);
        // The object takes the class registered last.
        QVERIFY(record(*entry, 15).rfind("{ZQDInputTarget\n", 0) == 0);

        std::unique_ptr<ZQDInputLink> link = read_record<ZQDInputLink>("{InputLink\n!u!g\n}\n", 15);
        QVERIFY(link);
        QCOMPARE(link->id(), -1);
        QCOMPARE(link->amount(), 1.0);
        QCOMPARE(link->units(), std::string("g"));

        // A long key in a short-key version is not the member's.
        entry = read_record<ZQDInputTarget>("{ZQDInputTarget\n!t!3\n!Amount!8\n}\n", 15);
        QVERIFY(entry);
        QCOMPARE(entry->amount(), -1.0);
        // The line with the unknown key is not lost: it stays with the object as its one entry,
        // while the amount keeps the missing mark -1.
        QCOMPARE(entry->entry_count(), 1);
    }

    void computed_figures_count_in_equality()
    {
        ZQDInputTarget a(4);
        a.set_amount(10);
        ZQDInputTarget b(a);
        QVERIFY(a == b);
        b.add_to_total(3);
        QVERIFY(a != b);
        a.add_to_total(3);
        QVERIFY(a == b);
        // The amount is 10 but the total is 3, and rate goes by the total: with a small share of 5
        // the result is 0, where 10 would have given 1.
        b.rate(100, 5, -1, 0, 0); // total 3: helps toward nothing, so still 0
        QVERIFY(a == b);
        b.rate(100, 1, -1, 0, 0); // above the small share: 1
        QCOMPARE(b.rating(), 1);
        QVERIFY(a != b);
        ZQDInputTarget c(4);
        // Assignment has to bring total 3 and rating 1 along, since c starts without them and
        // equality compares both.
        c = b;
        QVERIFY(c == b);

        ZQDInputLink x;
        x.set_units("cup");
        ZQDInputLink y(x);
        QVERIFY(x == y);
        y.set_units("Cup");
        QVERIFY(x != y);
    }

    void totals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("reset");
        QTest::addColumn<double>("added");
        QTest::addColumn<double>("total");
        // -1 marks a missing amount and must not enter the sum: reset_total returns -1 but leaves
        // the total at 0, so adding 2.5 gives 2.5, not 1.5.
        QTest::newRow("missing amount") << -1.0 << 0.0 << 2.5 << 2.5;
        QTest::newRow("zero amount") << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("given amount") << 12.5 << 12.5 << 2.5 << 15.0;
        QTest::newRow("negative share ignored") << 12.5 << 12.5 << -3.0 << 12.5;
    }
    void totals()
    {
        QFETCH(double, amount);
        QFETCH(double, reset);
        QFETCH(double, added);
        QFETCH(double, total);
        ZQDInputTarget entry(1);
        entry.set_amount(amount);
        entry.add_to_total(100); // left over from an earlier refresh
        QCOMPARE(entry.reset_total(), amount);
        QCOMPARE(entry.total(), reset);
        entry.add_to_total(added);
        QCOMPARE(entry.total(), total);
    }

    void rating_data()
    {
        // The results in these rows: 4 passes the maximum or is very large, 3 reaches the minimum,
        // 2 is a large portion, 1 helps toward the minimum, 0 is none of these. A maximum of -1
        // means there is none.
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("smallShare");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("largePortion");
        QTest::addColumn<double>("soFar");
        QTest::addColumn<double>("serving");
        QTest::addColumn<int>("rating");
        // No maximum.
        QTest::newRow("no max: reaches the minimum") << 100.0 << 5.0 << -1.0 << 0.0 << 40.0 << 70.0 << 3;
        // 40 + 60 only equals the minimum of 100, and the comparison is strict, so this still
        // counts as helping; 40 + 70 in the row before goes over it.
        QTest::newRow("no max: exactly reaches it") << 100.0 << 5.0 << -1.0 << 0.0 << 40.0 << 60.0 << 1;
        QTest::newRow("no max: helps") << 100.0 << 5.0 << -1.0 << 0.0 << 40.0 << 10.0 << 1;
        QTest::newRow("no max: small") << 100.0 << 5.0 << -1.0 << 0.0 << 40.0 << 4.0 << 0;
        QTest::newRow("no max: minimum already met") << 100.0 << 5.0 << -1.0 << 0.0 << 120.0 << 70.0 << 0;
        QTest::newRow("no max, no minimum") << 0.0 << 0.0 << -1.0 << 0.0 << 0.0 << 500.0 << 0;
        // A maximum not yet passed.
        QTest::newRow("max: would pass it") << 1700.0 << 85.0 << 2000.0 << 300.0 << 1500.0 << 600.0 << 4;
        // 1500 + 500 equals the maximum without passing it, so 4 is ruled out. The sum is over the
        // minimum of 1700 too, but 500 exceeds the large portion of 300 and that takes precedence
        // over the minimum, hence 2 and not 3.
        QTest::newRow("max: exactly at it, large") << 1700.0 << 85.0 << 2000.0 << 300.0 << 1500.0 << 500.0 << 2;
        QTest::newRow("max: large portion") << 1700.0 << 85.0 << 2000.0 << 300.0 << 1500.0 << 400.0 << 2;
        QTest::newRow("max: reaches the minimum") << 1700.0 << 85.0 << 2000.0 << 300.0 << 1500.0 << 250.0 << 3;
        QTest::newRow("max: helps") << 1700.0 << 85.0 << 2000.0 << 300.0 << 1500.0 << 100.0 << 1;
        QTest::newRow("max: small") << 1700.0 << 85.0 << 2000.0 << 300.0 << 1500.0 << 50.0 << 0;
        // A maximum of 0 is a real limit, unlike -1: 0 + 1 already passes it.
        QTest::newRow("max 0, nothing so far") << 0.0 << 0.0 << 0.0 << 300.0 << 0.0 << 1.0 << 4;
        // The maximum already passed.
        QTest::newRow("passed: very large") << 1700.0 << 85.0 << 2000.0 << 300.0 << 2100.0 << 700.0 << 4;
        // Once the maximum is passed, the portion size decides: above 2 * 300 gives 4, above 300
        // gives 2, otherwise 0. Exactly 600 is not above the double, so it gets 2.
        QTest::newRow("passed: exactly twice") << 1700.0 << 85.0 << 2000.0 << 300.0 << 2100.0 << 600.0 << 2;
        QTest::newRow("passed: large") << 1700.0 << 85.0 << 2000.0 << 300.0 << 2100.0 << 400.0 << 2;
        QTest::newRow("passed: small") << 1700.0 << 85.0 << 2000.0 << 300.0 << 2100.0 << 100.0 << 0;
    }
    void rating()
    {
        QFETCH(double, minimum);
        QFETCH(double, smallShare);
        QFETCH(double, maximum);
        QFETCH(double, largePortion);
        QFETCH(double, soFar);
        QFETCH(double, serving);
        QFETCH(int, rating);
        ZQDInputTarget entry(1);
        entry.set_amount(serving);
        // rate works on the total, so the serving has to be copied there from the amount first;
        // without this step it would count as 0.
        entry.reset_total();
        entry.rate(4, 0, 1, 0, 0); // an earlier rating, replaced below
        entry.rate(minimum, smallShare, maximum, largePortion, soFar);
        QCOMPARE(entry.rating(), rating);
    }

    void link_replaces_only_its_own_id()
    {
        ZQDInputLink link;
        link.set_id(8);
        link.replace_id(9, 20);
        QCOMPARE(link.id(), 8);
        link.replace_id(8, 20);
        QCOMPARE(link.id(), 20);
    }

    void create_copies_and_refuses_other_classes()
    {
        ZQObject* made = nullptr;
        QCOMPARE(ZQDInputTarget::create(&made, nullptr), ZQErrC_ok);
        // create hands back an owning raw pointer; it goes into a unique_ptr before the first
        // check that could leave the function.
        std::unique_ptr<ZQObject> fresh(made);
        ZQDInputTarget* entry = dynamic_cast<ZQDInputTarget*>(made);
        QVERIFY(entry);
        QCOMPARE(entry->target(), 0);
        QCOMPARE(entry->amount(), -1.0);

        ZQDInputTarget source(6);
        source.set_amount(3);
        source.reset_total();
        ZQObject* copy = nullptr;
        QCOMPARE(ZQDInputTarget::create(&copy, &source), ZQErrC_ok);
        std::unique_ptr<ZQObject> ownedCopy(copy);
        QVERIFY(dynamic_cast<ZQDInputTarget*>(copy) && *dynamic_cast<ZQDInputTarget*>(copy) == source);

        ZQDInputLink link;
        link.set_units("slice");
        QCOMPARE(ZQDInputLink::create(&made, &link), ZQErrC_ok);
        std::unique_ptr<ZQObject> linkCopy(made);
        QVERIFY(dynamic_cast<ZQDInputLink*>(made) && *dynamic_cast<ZQDInputLink*>(made) == link);

        ZQErrorCapture capture;
        ZQObject* none = nullptr;
        // Only the lowest five digits of the caught code are compared, so whatever it carries
        // above them plays no part.
        QCOMPARE(zq_caught_code([&] { ZQDInputTarget::create(&none, &link); }) % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDInputTarget failed.") != std::string::npos);
        QCOMPARE(zq_caught_code([&] { ZQDInputLink::create(&none, &source); }) % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDInputLink failed.") != std::string::npos);
    }
};

// Starts without a GUI application, so no display is needed. The moc file is included after the
// class because Q_OBJECT stands in a source file here.
QTEST_GUILESS_MAIN(TestInputTarget)
#include "tst_inputtarget.moc"

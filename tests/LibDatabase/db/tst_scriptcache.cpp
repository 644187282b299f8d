/*
 * Checks the cache that evaluates inline script expressions of the form "$=(...)" and keeps the
 * text and result of each in a numbered slot. The same text at the same slot gets its stored
 * result back, while a new text replaces the entry. An expression that fails yields its own text
 * as the result, so most checks for errors simply compare the answer with the input.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBScriptCache.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

class TestScriptCache : public QObject
{
    Q_OBJECT
private slots:
    void results_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("result");
        QTest::newRow("sum") << std::string("$=(1+2)") << std::string("3");
        QTest::newRow("text value") << std::string("$=('ab'+'c')") << std::string("abc");
        QTest::newRow("nested brackets") << std::string("$=((2+3)*(4))") << std::string("20");
        // The script sees characters and the cache works in UTF-8, so both conversions must keep
        // the two letters. The added 1 is joined on as text.
        QTest::newRow("utf-8 passes through") << std::string("$=('gr\xC3\xBC\xC3\x9F' + 1)")
                                             << std::string("gr\xC3\xBC\xC3\x9F" "1");
        QTest::newRow("syntax error") << std::string("$=(1+") << std::string("$=(1+");
        // A loop is a statement and can't stand inside brackets, so this fails while parsing and
        // the endless loop never starts.
        QTest::newRow("statement is no value") << std::string("$=(while(true){})") << std::string("$=(while(true){})");
        QTest::newRow("thrown error") << std::string("$=(f(1))") << std::string("$=(f(1))");
        QTest::newRow("runaway recursion")
            << std::string("$=((function g(){return g();})())") << std::string("$=((function g(){return g();})())");
    }

    void results()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, result);
        ZQDBScriptCache cache;
        QCOMPARE(cache.evaluate(text, 0), result);
        QCOMPARE(cache.count(), 1);
        QCOMPARE(cache.entry_at(0).first, text);
        QCOMPARE(cache.entry_at(0).second, result);
    }

    void unchanged_expression_is_not_run_again()
    {
        // A random result only repeats when the slot's result is handed back.
        ZQDBScriptCache cache;
        // Evaluated twice by the engine, the random call would give two different numbers, so
        // equal answers show that the second came from the slot.
        const std::string first = cache.evaluate("$=(Math.random())", 0);
        QVERIFY(!first.empty());
        QVERIFY(first != "$=(Math.random())");
        QCOMPARE(cache.evaluate("$=(Math.random())", 0), first);
        // Another slot has its own entry.
        QVERIFY(cache.evaluate("$=(Math.random())", 1) != first);
        QCOMPARE(cache.evaluate("$=(Math.random())", 0), first);

        // A new text at the slot replaces it; its failure stays like any result.
        QCOMPARE(cache.evaluate("$=(1+", 0), std::string("$=(1+"));
        // The failed text is stored over the random expression, so the earlier number is gone from
        // slot 0.
        QCOMPARE(cache.entry_at(0).first, std::string("$=(1+"));
        QCOMPARE(cache.evaluate("$=(1+2)", 0), std::string("3"));
        QCOMPARE(cache.count(), 2);
    }

    void slots_grow_on_demand()
    {
        ZQDBScriptCache cache;
        // Asking for slot 4 of an empty cache creates slots 0 to 4, and the ones skipped hold
        // empty pairs.
        QCOMPARE(cache.evaluate("", 4), std::string());
        QCOMPARE(cache.count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(cache.entry_at(i).first, std::string());
            QCOMPARE(cache.entry_at(i).second, std::string());
        }
    }

    void runaway_expression_is_stopped()
    {
        ZQDBScriptCache cache;
        // Wrapping the loop in a function call makes it a valid expression, so it really runs and
        // has to be interrupted.
        const std::string endless = "$=((function() { while (true) {} })())";
        QCOMPARE(cache.evaluate(endless, 0), endless);
        // Stopped by its time limit, not by a failure of its own.
        QCOMPARE(cache.last_error(), std::string("The script was stopped at its time limit of 1000 ms."));
        // The next expression runs normally.
        QCOMPARE(cache.evaluate("$=(6*7)", 1), std::string("42"));
    }

    void nothing_survives_between_runs()
    {
        ZQDBScriptCache cache;
        // Assigning to this creates a global variable. The next run must not find it, or results
        // would depend on the order in which expressions are evaluated.
        QCOMPARE(cache.evaluate("$=(this.kept = 5)", 0), std::string("5"));
        QCOMPARE(cache.evaluate("$=(typeof kept)", 1), std::string("undefined"));
        QCOMPARE(cache.evaluate("$=(typeof $)", 2), std::string("undefined"));
    }

    void copy_compare_clear_dump()
    {
        ZQDBScriptCache a;
        a.evaluate("$=(1+2)", 0);
        a.evaluate("$=(1+", 1);
        ZQDBScriptCache b;
        QVERIFY(!(a == b));
        b = a;
        QVERIFY(a == b);
        ZQDBScriptCache c(a);
        QVERIFY(c == a);
        // Changes one slot of the copy; a must keep its old entry for the two to differ.
        c.evaluate("$=(2+2)", 1);
        QVERIFY(c != a);

        std::ostringstream out;
        a.dump(out, 0);
        const std::string text = out.str();
        QVERIFY2(text.find("ZQDBScriptCache") != std::string::npos, text.c_str());
        QVERIFY2(text.find("$=(1+2) = 3") != std::string::npos, text.c_str());
        // A failed entry prints its text on both sides of the equals sign.
        QVERIFY2(text.find("$=(1+ = $=(1+") != std::string::npos, text.c_str());
        QVERIFY2(text.find("cache[1]") != std::string::npos, text.c_str());

        a.clear();
        QCOMPARE(a.count(), 0);
        QVERIFY(a == ZQDBScriptCache());
    }
};

QTEST_GUILESS_MAIN(TestScriptCache)
#include "tst_scriptcache.moc"

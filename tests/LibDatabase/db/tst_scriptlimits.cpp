/*
 * Runs scripts that loop without end or build huge texts and arrays, and checks that each ends
 * with an exact message while ordinary scripts keep their results. Three routes are driven: a
 * stored script run on an object, an inline expression evaluated through the cache, and a bare
 * QScriptEngine with the limits attached. The stored-script tests take their limits from the
 * settings store filled in initTestCase, so a test that changes the time limit must set it back to
 * 1 for those after it. After a stop, a cheap script or expression is run to show that nothing of
 * the stop lingers.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQDBScriptLimits.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/param/ZQParam.h"

#include <QFile>
#include <QScriptEngine>
#include <QtTest/QtTest>

#include <vector>

using namespace ZQTarvel;

// Lets std::string be a column type for QTest::addColumn and QFETCH; it has to stand at global
// scope, ahead of the first such use.
Q_DECLARE_METATYPE(std::string)

namespace {

// The messages are compared whole, so the numbers in TimeStop and MemoryStop must agree with the
// settings made in initTestCase. The size bounds come in two forms: a RangeError raised by one
// built-in call, and a stop of the run itself.
const std::string TimeStop = "The script was stopped at its time limit of 1000 ms.";
const std::string MemoryStop = "The script was stopped at its memory limit of 64 MB.";
const std::string TextBound = "RangeError: The text would be longer than the script limit of 4194304 characters.";
const std::string TextStop = "The script was stopped at its text limit of 4194304 characters.";
const std::string ArrayBound = "RangeError: The array would be longer than the script limit of 1048576 elements.";

// A function expression whose body first makes s a text of 2^bits characters.
std::string with_text(int bits, const std::string& body)
{
    // The body sits inside a function, so it must return its result itself. With bits = 12 the
    // loop doubles 'x' twelve times and s holds 4096 characters.
    return "$=((function() { var s = 'x'; for (var i = 0; i < " + std::to_string(bits) + "; ++i) s += s; " + body +
           " })())";
}

// The peak resident memory since the last reset, in bytes; -1 when it cannot be told.
std::int64_t peak_memory()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // readAll reads on to the end of the data, which matters because files under /proc report a
    // size of 0. From a line such as "VmHWM:   2048 kB" the six-character label is cut, the first
    // word 2048 is taken, and times 1024 it gives 2097152 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Starts a new peak at the present resident size; false when the system cannot.
bool reset_peak_memory()
{
    QFile refs("/proc/self/clear_refs");
    // The byte reaches the system at the latest when refs is destroyed on return, so a caller may
    // read the new peak right after this call.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// An object whose two children each hold a script that never ends, and
// count in the parent how often one started.
struct Family {
    // Members are destroyed in reverse order, so the parent outlives the container and the
    // children attached to it.
    ZQDBObject parent;
    ZQDBContainer<ZQDBObject> kids{"K"};
    ZQDBObject kid1;
    ZQDBObject kid2;
    Family()
    {
        ZQ_EXPECT_OK(parent.add_variable(new ZQVariable("Started", "0", true)));
        ZQ_EXPECT_OK(parent.add_container(&kids));
        kid1.set_id(1, ZQDate::END_OF_TIME, true);
        kid2.set_id(2, ZQDate::END_OF_TIME, true);
        for (ZQDBObject* kid : {&kid1, &kid2}) {
            kid->attach(&parent, "K", "kid", nullptr);
            ZQ_EXPECT_OK(kids.add(kid));
            // The call to count comes before the loop: a child that starts leaves its mark in the
            // parent although its script never returns.
            ZQ_EXPECT_OK(kid->add_script(new ZQDBScript("spin", "ZQCallParent('count');\nfor (;;) {}")));
        }
        // Number() makes the + an addition even where the stored value comes back as text; '0' + 1
        // would otherwise give '01'.
        ZQ_EXPECT_OK(parent.add_script(new ZQDBScript("count", "ZQSet('Started', Number(ZQGet('Started')) + 1);")));
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot once per row of
// the slot with the same name and the ending _data.
class TestScriptLimits : public QObject
{
    Q_OBJECT

    TestHome m_home;

private slots:
    void initTestCase()
    {
        ZQParam* store = test_install_settings_store("tst_scriptlimits");
        QVERIFY(store);
        QCOMPARE(store->set_system("ScriptTimeLimit", "1"), ZQErrC_ok);
        QCOMPARE(store->set_system("ScriptMemoryLimit", "64"), ZQErrC_ok);
    }

    void the_limits_come_from_the_settings()
    {
        // The settings are in seconds and megabytes, the getters in milliseconds and bytes: "1"
        // gives 1000 and "64" gives 67108864.
        QCOMPARE(ZQDBScriptLimits::stored_time_limit_ms(), 1000);
        QCOMPARE(ZQDBScriptLimits::stored_memory_limit(), std::int64_t(64) * 1024 * 1024);
        // A value that is no number must lead to the default of 30000 ms, not to a limit of zero.
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", "none"), ZQErrC_ok);
        QCOMPARE(ZQDBScriptLimits::stored_time_limit_ms(), 30000);
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", "1"), ZQErrC_ok);
    }

    void stored_scripts_stop_at_their_limits_data()
    {
        QTest::addColumn<std::string>("source");
        // The line expected from error_line, counted from 1 within the script's source.
        QTest::addColumn<int>("line");
        QTest::addColumn<std::string>("text");
        // The time limit set for the row, as the text the settings store takes.
        QTest::addColumn<QString>("seconds");
        QTest::newRow("empty loop") << std::string("var a = 1;\nfor (;;) {}") << 2 << TimeStop << "1";
        QTest::newRow("empty while") << std::string("while (true);") << 1 << TimeStop << "1";
        QTest::newRow("loop with a body") << std::string("var i = 0;\nfor (;;)\n    ++i;") << 3 << TimeStop << "1";
        // The stop must not be catchable: if the inner catch swallowed it, the outer loop would
        // start the next endless one.
        QTest::newRow("caught, and looping on") << std::string("for (;;) { try { for (;;) {} } catch (e) {} }")
                                                << 1 << TimeStop << "1";
        // Plenty of time: the memory runs out first.
        QTest::newRow("memory") << std::string("var a = [];\nfor (var i = 0;; ++i)\n"
                                               "    a.push([i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i]);")
                                << 3 << MemoryStop << "60";
        // The joined text would be too long as well, at 49999999 separators of 8 characters, but
        // the array's length is what must be refused first.
        QTest::newRow("one call building a huge text")
            << std::string("var s = Array(50000000).join('abcdefgh');") << 1 << ArrayBound << "1";
        // Twenty doublings give 1048576 characters. Four of them would just meet the bound of
        // 4194304; the fifth makes 5242880.
        QTest::newRow("one call over long elements")
            << std::string("var e = 'x';\nfor (var i = 0; i < 20; ++i) e += e;\nvar s = [e, e, e, e, e].join('');")
            << 3 << TextBound << "1";
        // A text joined to itself is long only once read, and no built-in
        // joins it: the statements after it see its length.
        QTest::newRow("a text that doubles, then read")
            << std::string("var s = 'x';\nfor (var i = 0; i < 27; ++i) s += s;\ns.charAt(5);") << 2 << TextStop
            << "1";
        QTest::newRow("throwing a text that doubled")
            << std::string("var s = 'x';\nfor (var i = 0; i < 29; ++i) s += s;\nthrow s;") << 2 << TextStop << "1";
        QTest::newRow("a text that doubles in a function")
            << std::string("function f() {\n  var s = 'x';\n  for (var i = 0; i < 40; ++i)\n    s += s;\n"
                           "  return s.length;\n}\nf();")
            << 4 << TextStop << "1";
    }
    void stored_scripts_stop_at_their_limits()
    {
        QFETCH(std::string, source);
        QFETCH(int, line);
        QFETCH(std::string, text);
        QFETCH(QString, seconds);
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", seconds.toStdString()), ZQErrC_ok);
        ZQDBObject o;
        ZQDBScript s("loop", source);
        // The same code is expected for a stopped run and for one that ended on an uncaught
        // RangeError; the error text tells them apart.
        QCOMPARE(s.run(o, false), ZQErrC_okCancel);
        // Set back ahead of the checks on text and line, since a failing QCOMPARE leaves the
        // function at once.
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", "1"), ZQErrC_ok);
        QCOMPARE(qs(s.error_text()), qs(text));
        QCOMPARE(s.error_line(), line);

        // The program goes on: the next run starts with bounds of its own,
        // and the bounded built-ins work as they did.
        ZQDBScript next("next", "var a = [1, 2, 3].join('-');\nif (a != '1-2-3' || String([1, [2, 3]]) != '1,2,3' "
                                "|| 'abc'.charAt(1) != 'b') throw a;\nfor (var k in [1]) if (k != '0') throw k;");
        // The script checks itself and throws on a wrong answer, so an ok result covers its
        // conditions. The for-in loop must meet the index '0' alone: an enumerable property left
        // on Array.prototype by the bounded built-ins would show up there and be thrown.
        QCOMPARE(next.run(o, false), ZQErrC_ok);
        QCOMPARE(next.error_text(), std::string());
    }

    void runs_started_by_a_script_share_its_limit()
    {
        Family f;
        // Three levels run here: this script, spin in a child, and count in the parent. With a
        // fresh limit for each nested run, the second child would get its turn and Started would
        // reach 2.
        ZQDBScript all("all", "ZQCallChild('spin', 'kid', 1);\n'went on'");
        QCOMPARE(all.run(f.parent, false), ZQErrC_okCancel);
        QCOMPARE(all.error_text(), TimeStop);
        // The first child's loop used the time up: the second was never started.
        QCOMPARE(f.parent.find_variable("Started", false)->value(), std::string("1"));
        // The stop is recorded on the child's own script too, not just on the script that called
        // it.
        const ZQDBScript* spin = f.kid1.find_script("spin");
        QVERIFY(spin);
        QCOMPARE(spin->error_text(), TimeStop);
    }

    void inline_expressions_stop_at_their_limits_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("error");
        QTest::newRow("empty loop") << std::string("$=((function() { for (;;) {} })())") << TimeStop;
        QTest::newRow("a text that doubles, then read")
            << std::string("$=((function() { var s = 'x'; for (var i = 0; i < 27; ++i) s += s; return s.charAt(5); })())")
            << TextStop;
        QTest::newRow("one call building a huge text") << std::string("$=(Array(50000000).join('abcdefgh').length)")
                                                       << ArrayBound;
        // Single built-in calls that would build much from little are
        // refused before they allocate.
        QTest::newRow("JSON of a long array") << std::string("$=(JSON.stringify(Array(100000000)).length)")
                                              << ArrayBound;
        // One text of 2097152 characters would fit; eight of them come to 16777216. The array
        // itself is short, so the text bound must answer.
        QTest::newRow("JSON of a long text, many times")
            << with_text(21, "var a = []; for (var k = 0; k < 8; ++k) a.push(s); return JSON.stringify(a, null, 2).length;")
            << TextBound;
        // Twenty-two doublings land exactly on the bound of 4194304, so making s is still allowed.
        // Ten characters for each one would give 41943040.
        QTest::newRow("a replacement multiplying a 4 MB text")
            << with_text(22, "return s.replace(/./g, 'abcdefghij').length;") << TextBound;
        QTest::newRow("a replacing function multiplying it")
            << with_text(22, "return s.replace(/x/g, function () { return 'abcdefghij'; }).length;") << TextBound;
        // A small text is enough here, as $' inserts whatever follows the match. Over 4096 matches
        // that adds up to 2 * (4095 + 4094 + ... + 0) = 16773120 characters.
        QTest::newRow("a replacement repeating the rest of the text")
            << with_text(12, "return s.replace(/x/g, \"$'$'\").length;") << TextBound;
        // The text is within its bound, but its 4194304 characters would become as many elements,
        // four times the array bound.
        QTest::newRow("a text split into its characters") << with_text(22, "return s.split('').length;")
                                                          << ArrayBound;
        // 1 + 2 * 2097152 = 4194305, a single character past the bound.
        QTest::newRow("texts joined by concat") << with_text(21, "return 'a'.concat(s, s).length;") << TextBound;
        // Each array is within the bound alone; the result of 1200000 elements is not, so the sum
        // has to be checked.
        QTest::newRow("arrays joined by concat") << std::string("$=([].concat(Array(600000), Array(600000)).length)")
                                                 << ArrayBound;
        // This is the greatest length a script array can have. It holds no elements and costs
        // little to create, but the search would step through its indexes.
        QTest::newRow("a walk over every index") << std::string("$=(Array(4294967295).indexOf(1))") << ArrayBound;
        QTest::newRow("a result that doubled") << with_text(29, "return s;") << TextStop;
        // A String object has one index name per character, so 2097152 characters mean more names
        // than the array bound allows.
        QTest::newRow("the names of a long text object")
            << with_text(21, "return Object.getOwnPropertyNames(new String(s)).length;") << ArrayBound;
        // Redefining call and apply hands no script an unbounded original:
        // the join taken here is the bounded one.
        QTest::newRow("the original join through a redefined apply")
            << std::string("$=((function() { var leak; "
                           "Function.prototype.apply = function () { leak = this; return ''; }; "
                           "Function.prototype.call = function () { leak = this; return ''; }; "
                           "[1, 2].join('-'); 'abc'.charAt(1); JSON.stringify([1]); 'a'.replace('a', 'b'); "
                           "var join = leak || Array.prototype.join; "
                           "return join.call(Array(50000000), 'abcdefgh').length; })())")
            << ArrayBound;
        // The sort runs inside the engine, where no check reaches: its caller
        // stops waiting at the limit. Sorting texts (no garbage from number
        // conversions) again and again keeps the work past the limit on a
        // fast machine and in an optimised build too.
        QTest::newRow("a long built-in call")
            << std::string("$=((function() { var a = []; for (var i = 0; i < 400000; ++i) a.push('' + i); "
                           "for (var k = 0; k < 200; ++k) { a.reverse(); a.sort(); } return a.length; })())")
            << TimeStop;
    }
    void inline_expressions_stop_at_their_limits()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, error);
        // A row that looks for a size bound gets time enough to reach it on a busy machine.
        ZQDBScriptCache cache(error == TimeStop ? ZQDBScriptCache::TIME_LIMIT_MS : 120000);
        // An expression that fails comes back as its own text; the reason is found in last_error.
        QCOMPARE(cache.evaluate(text, 0), text);
        QCOMPARE(qs(cache.last_error()), qs(error));
        // The program goes on: a run left inside a built-in call keeps no
        // other expression waiting.
        QCOMPARE(cache.evaluate("$=(6*7)", 1), std::string("42"));
        // A successful evaluation must also clear the error left by the one before.
        QCOMPARE(cache.last_error(), std::string());
    }

    // A text doubled in a loop: past the bound it stops the run, at every
    // count, long before its length could pass 32 bits and wrap.
    void a_text_that_doubles_is_refused_at_every_count_data()
    {
        QTest::addColumn<int>("doublings");
        // The counts lie on both sides of the bound: 20 to 22 succeed, 23 to 40 are stopped. At 32
        // the length would be 4294967296, which is 0 in 32 bits and would slip past a check made
        // on a wrapped value.
        for (int n = 20; n <= 40; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void a_text_that_doubles_is_refused_at_every_count()
    {
        QFETCH(int, doublings);
        // Two minutes keep the time limit from ending a run before the text bound does.
        ZQDBScriptCache cache(120000);
        const std::string text = "$=((function(){var s='x';for(var i=0;i<" + std::to_string(doublings) +
                                 ";++i)s+=s;return s.charAt(5)})())";
        const std::string got = cache.evaluate(text, 0);
        // 2^22 characters is the bound itself.
        if (doublings <= 22) {
            QCOMPARE(got, std::string("x"));
            QCOMPARE(cache.last_error(), std::string());
        } else {
            QCOMPARE(got, text);
            QCOMPARE(qs(cache.last_error()), qs(TextStop));
        }
        QCOMPARE(cache.evaluate("$=(6*7)", 1), std::string("42"));
    }

    // The refusals come before the engine allocates: the expressions that
    // would take gigabytes leave the peak memory of the program far below.
    void refused_calls_take_little_memory()
    {
        // The reset has to come first, so that the peak read next belongs to this test and not to
        // the heavier ones before it.
        if (!reset_peak_memory() || peak_memory() < 0)
            QSKIP("The system tells no peak memory that can be reset.");
        const std::int64_t before = peak_memory();
        ZQDBScriptCache cache(120000);
        const std::vector<std::string> texts = {
            "$=(JSON.stringify(Array(100000000)).length)",
            with_text(22, "return s.replace(/./g, 'abcdefghij').length;"),
            with_text(22, "return s.split('').length;"),
            "$=(Array(50000000).join('abcdefgh').length)",
            with_text(29, "return s;"),
        };
        for (size_t i = 0; i < texts.size(); ++i) {
            QCOMPARE(cache.evaluate(texts[i], int(i)), texts[i]);
            // Both forms of refusal are accepted: the built-in calls raise a RangeError, while the
            // doubled text stops the run.
            QVERIFY2(cache.last_error().find("RangeError") == 0 || cache.last_error() == TextStop,
                     cache.last_error().c_str());
        }
        // The peak only rises between resets, so one check after the loop covers each expression.
        // The join alone would need about 800 MB, at 399999992 characters of two bytes each.
        QVERIFY2(peak_memory() - before < std::int64_t(300) * 1024 * 1024,
                 qPrintable(QString::number((peak_memory() - before) / (1024 * 1024)) + " MB"));
    }

    // The bounded built-ins answer as the engine's own do within the bounds.
    void bounded_built_ins_keep_their_results_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("join") << "[1, [2, [3, null]], undefined, 'a'].join('-') + [1, 2] + [].join()";
        // The inner reference to a must not send the join into endless recursion.
        QTest::newRow("join of an array inside itself") << "var a = [1, 2]; a.push(a); a.join('+')";
        QTest::newRow("join of an object") << "Array.prototype.join.call({length: 3, 0: 'a', 2: 'c'}, ';')";
        QTest::newRow("replace with patterns")
            << "'abcabc'.replace(/(b)(c)/g, '[$2$1$&$$$`|$\\'|$3$0$01$10]') + 'x-y'.replace('-', '$&$&')";
        // The callback calls join itself, so one bounded built-in runs inside another. The second
        // group is empty for '1' and holds '2' for '22'.
        QTest::newRow("replace with a function")
            << "'a1b22'.replace(/(\\d)(\\d?)/g, function (m, p, q, at, whole) { return [m, p, q, at, whole].join(); })";
        // The second pattern matches the empty text at each position; the replacement must step on
        // after such a match or it would never end.
        QTest::newRow("replace of nothing") << "'abc'.replace(/z/g, 'y') + 'abc'.replace(/(?:)/g, '.')";
        QTest::newRow("split") << "'a,b,,c'.split(',') + '|' + 'a1b2c'.split(/(\\d)/, 3) + '|' + 'abc'.split('')";
        QTest::newRow("match") << "'a1b22c333'.match(/\\d+/g) + '|' + 'abc'.match(/(b)/) + '|' + 'x'.match(/y/g) + "
                                  "'|' + 'aaa'.match(/a*?/g).length";
        QTest::newRow("concat") << "'a'.concat(1, null, [2, 3]) + [1].concat(2, [3, [4]], 'x').length";
        QTest::newRow("JSON") << "JSON.stringify({a: [1, 'x\\n\"', null, undefined, function () {}, new Date(0)], "
                                 "b: undefined, c: new String('s'), d: /re/, e: NaN, f: {g: true, h: new Boolean(false)}})";
        QTest::newRow("JSON with a gap") << "JSON.stringify({a: [1, {b: 2}], c: [], d: {}}, null, 3) + "
                                            "JSON.stringify([1, [2]], null, '--')";
        // The name 'a' is listed twice, which checks that a repeated name is treated as the engine
        // treats it.
        QTest::newRow("JSON with a replacer") << "JSON.stringify({a: 1, b: 'x', c: {a: 2, d: 3}}, ['a', 'c', 'a']) + "
                                                 "JSON.stringify({a: 1, b: 2}, function (k, v) { return k === 'a' ? "
                                                 "undefined : v; })";
        QTest::newRow("JSON with toJSON") << "JSON.stringify({t: {toJSON: function (k) { return 'at ' + k; }}}) + "
                                             "JSON.stringify('top') + JSON.stringify(undefined)";
        // The value of the whole source is that of the last statement run, here e.name from the
        // catch block.
        QTest::newRow("JSON of a cycle") << "var o = {}; o.o = o; try { JSON.stringify(o); } catch (e) { e.name }";
        QTest::newRow("other built-ins") << "['b', 'a'].sort() + [1, 2, 3].map(function (x) { return x * 2; }) + "
                                            "[1, 2].indexOf(2) + 'Abc'.toUpperCase() + escape('a b') + "
                                            "parseInt('42') + Object.keys({x: 1, y: 2}) + /b/.test('abc')";
    }
    void bounded_built_ins_keep_their_results()
    {
        QFETCH(QString, source);
        // The expected text is taken from an engine without limits, so the rows need no results
        // written out by hand.
        QScriptEngine plain;
        const QString expected = plain.evaluate(source).toString();
        // Without this check, a source that fails in both engines could pass by giving the same
        // error text twice.
        QVERIFY(!plain.hasUncaughtException());
        // Ten seconds and 1 GB are far more than these sources need, so a difference points to the
        // built-ins and not to a stop. Declared before the engine it is attached to, limits is
        // destroyed after it.
        ZQDBScriptLimits limits(10000, std::int64_t(1024) * 1024 * 1024);
        QScriptEngine bounded;
        // Attached before the evaluation, so that the source already runs with the bounded
        // built-ins.
        limits.attach(bounded);
        const QString got = bounded.evaluate(source).toString();
        QCOMPARE(got, expected);
    }
};

// Supplies a main without a GUI application, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestScriptLimits)
#include "tst_scriptlimits.moc"

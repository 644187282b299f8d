#include "ZQTestSupport.h"
#include "date/ZQDateText.h"
#include "db/ZQDBContainer.h"
#include "db/ZQDBObject.h"
#include "db/ZQDBScript.h"
#include "db/ZQDBScriptCache.h"
#include "db/ZQDBScriptFunctions.h"
#include "db/ZQVariable.h"

#include <QScriptEngine>
#include <QtTest/QtTest>

using namespace ZQTarvel;

Q_DECLARE_METATYPE(std::string)

namespace {

// A parent with one script and a variable, an object with variables and
// scripts, and two children under the member tag "kid".
struct Tree {
    ZQDBObject top;
    ZQDBObject o;
    ZQDBContainer<ZQDBObject> kids{"K"};
    ZQDBObject kid1;
    ZQDBObject kid2;
    Tree()
    {
        top.add_variable(new ZQVariable("Up", "high", true));
        top.add_script(new ZQDBScript("atTop", "throw 'ran on top';"));
        o.attach(&top, "C", "item", nullptr);
        o.add_variable(new ZQVariable("Name", "Smith", true));
        o.add_variable(new ZQVariable("Empty", "", true));
        o.add_container(&kids);
        kid1.set_id(1, ZQDate::END_OF_TIME, true);
        kid2.set_id(2, ZQDate::END_OF_TIME, true);
        kid1.attach(&o, "K", "kid", nullptr);
        kid2.attach(&o, "K", "kid", nullptr);
        kids.add(&kid1);
        kids.add(&kid2);
        kid2.add_script(new ZQDBScript("mark", "throw 'kid2';"));
        o.add_script(new ZQDBScript("mark", "throw 'self';"));
        o.add_script(new ZQDBScript("quiet", "1"));
    }
    // Runs a script on o; answers its error text ("" when it ended normally).
    std::string run(const std::string& source)
    {
        ZQDBScript s("test", source);
        s.run(o, false);
        return s.error_text();
    }
};

} // namespace

class TestScriptFunctions : public QObject
{
    Q_OBJECT
private slots:
    void results_and_errors_data()
    {
        QTest::addColumn<std::string>("source");
        QTest::addColumn<std::string>("error");
        QTest::newRow("get") << std::string("throw ZQGet('Name') + '/' + ZQGet('Empty');") << std::string("Smith/");
        QTest::newRow("get of a parent's variable")
            << std::string("ZQGet('Up');") << std::string("Error: Unknown variable Up");
        QTest::newRow("get without argument")
            << std::string("ZQGet();") << std::string("Error: Unknown variable undefined");
        QTest::newRow("error can be caught")
            << std::string("try { ZQGet('x'); } catch (e) { throw 'caught ' + e.message; }")
            << std::string("caught Unknown variable x");
        QTest::newRow("call self answers its argument")
            << std::string("throw ZQCallSelf('quiet');") << std::string("quiet");
        QTest::newRow("call self missing")
            << std::string("ZQCallSelf('none');") << std::string("Error: Could not find script none");
        QTest::newRow("call parent") << std::string("ZQCallParent('atTop'); throw 'went on';")
                                     << std::string("went on");
        QTest::newRow("call parent missing")
            << std::string("ZQCallParent('none');") << std::string("Error: Could not find script none");
        QTest::newRow("call child without such children")
            << std::string("ZQCallChild('mark', 'pet', 0);") << std::string("Error: Could not find child pet");
        QTest::newRow("call all children without such children")
            << std::string("ZQCallChild('mark', 'pet', 1); throw 'none';") << std::string("none");
        QTest::newRow("first child lacks the script")
            << std::string("ZQCallChild('onlyKid2', 'kid', 0);") << std::string("Error: Could not find script onlyKid2");
        QTest::newRow("compare same date") << std::string("throw String(ZQDateCompare('2024-04-05 13:05', '<=', '2024-04-05 13:05'));")
                                           << std::string("1");
        QTest::newRow("compare single equals") << std::string("throw String(ZQDateCompare('2024-04-05 13:05', '=', '2024-04-05 13:05'));")
                                               << std::string("0");
        QTest::newRow("compare unknown operator")
            << std::string("throw String(ZQDateCompare('2024-04-05 13:05', '<>', '2024-04-05 13:05'));") << std::string("0");
        QTest::newRow("evaluate non-expression") << std::string("throw '[' + ZQDateEval('no date here') + ']';")
                                                 << std::string("[]");
    }

    void results_and_errors()
    {
        QFETCH(std::string, source);
        QFETCH(std::string, error);
        Tree t;
        QCOMPARE(t.run(source), error);
    }

    void set_recomputes_derived_values()
    {
        Tree t;
        ZQVariable* greeting = new ZQVariable("Greeting", "", false);
        greeting->set_derived(true);
        greeting->set_spec("Dear $<Name>");
        t.o.add_variable(greeting);
        QCOMPARE(t.run("throw ZQSet('Name', 'Jones');"), std::string("Name"));
        QCOMPARE(t.o.find_variable("Name")->value(), std::string("Jones"));
        QCOMPARE(greeting->value(), std::string("Dear Jones"));
        QVERIFY(greeting->is_initialised());

        // Never creates a variable, nor reaches the parent's.
        QCOMPARE(t.run("ZQSet('New', 'x');"), std::string("Error: Unknown variable New"));
        QVERIFY(!t.o.find_variable("New"));
        QCOMPARE(t.run("ZQSet('Up', 'low');"), std::string("Error: Unknown variable Up"));
        QCOMPARE(t.top.find_variable("Up")->value(), std::string("high"));
        // A value a called script sets is seen by the caller.
        t.o.add_script(new ZQDBScript("rename", "ZQSet('Name', 'Brown');"));
        QCOMPARE(t.run("ZQCallSelf('rename'); throw ZQGet('Name');"), std::string("Brown"));
    }

    void called_scripts_keep_their_own_errors()
    {
        Tree t;
        QCOMPARE(t.run("ZQCallSelf('mark'); throw 'after';"), std::string("after"));
        QCOMPARE(t.o.find_script("mark")->error_text(), std::string("self"));
        QCOMPARE(t.run("ZQCallParent('atTop');"), std::string());
        QCOMPARE(t.top.find_script("atTop")->error_text(), std::string("ran on top"));

        // Every child that has the script runs it; the first one alone with all 0.
        QCOMPARE(t.run("ZQCallChild('mark', 'kid', 1);"), std::string());
        QCOMPARE(t.kid2.find_script("mark")->error_text(), std::string("kid2"));
        t.kid1.add_script(new ZQDBScript("mark", "throw 'kid1';"));
        t.kid2.find_script("mark")->clear_error();
        QCOMPARE(t.run("ZQCallChild('mark', 'kid', 0);"), std::string());
        QCOMPARE(t.kid1.find_script("mark")->error_text(), std::string("kid1"));
        QCOMPARE(t.kid2.find_script("mark")->error_line(), -1);
    }

    void a_script_that_calls_itself_ends()
    {
        Tree t;
        ZQDBScript* loop = new ZQDBScript("loop", "ZQCallSelf('loop');\n1;");
        t.o.add_script(loop);
        QCOMPARE(loop->run(t.o, false), ZQErrC_ok);
        QCOMPARE(loop->error_line(), -1);
        // Caught at each level, the depth error still ends the chain.
        ZQDBScript* relay = new ZQDBScript("relay", "try { ZQCallSelf('relay'); } catch (e) { throw e; }");
        t.o.add_script(relay);
        QCOMPARE(relay->run(t.o, false), ZQErrC_ok);
    }

    void evaluates_dates_as_the_date_language_does()
    {
        Tree t;
        const ZQDate now = date_from_text("@TIME");
        QVERIFY(now.is_valid());
        QCOMPARE(t.run("throw ZQDateEval('2024-04-05 13:05');"), date_from_text("2024-04-05 13:05").format(""));
        QVERIFY(!t.run("throw ZQDateEval('@TIME');").empty());
        QCOMPARE(t.run("throw String(ZQDateCompare('@TIME', '<', '@TIME +1 H'));"), std::string("1"));
        QCOMPARE(t.run("throw String(ZQDateCompare('@TIME +1 H', '<', '@TIME'));"), std::string("0"));
    }

    void other_engines_get_the_first_argument()
    {
        QScriptEngine plain;
        zq_add_script_functions(plain);
        QCOMPARE(plain.evaluate("ZQGet('Name')").toString(), QString("Name"));
        QVERIFY(!plain.hasUncaughtException());
        QCOMPARE(plain.evaluate("ZQCallParent('x')").toString(), QString("x"));
        QCOMPARE(plain.evaluate("ZQDateCompare('', '<=', '')").toInt32(), 0);
        QCOMPARE(plain.evaluate("ZQGet.length").toInt32(), 0);
    }

    void functions_stay_out_of_inline_expressions()
    {
        ZQDBScriptCache cache;
        QCOMPARE(cache.evaluate("$=(ZQGet('Name'))", 0), std::string("$=(ZQGet('Name'))"));
    }
};

QTEST_GUILESS_MAIN(TestScriptFunctions)
#include "tst_scriptfunctions.moc"

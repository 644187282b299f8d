#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQDBScriptLimits.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/param/ZQParam.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

Q_DECLARE_METATYPE(std::string)

namespace {

const std::string TimeStop = "The script was stopped at its time limit of 1000 ms.";
const std::string MemoryStop = "The script was stopped at its memory limit of 64 MB.";
const std::string TextBound = "RangeError: The text would be longer than the script limit of 4194304 characters.";

// An object whose two children each hold a script that never ends, and
// count in the parent how often one started.
struct Family {
    ZQDBObject parent;
    ZQDBContainer<ZQDBObject> kids{"K"};
    ZQDBObject kid1;
    ZQDBObject kid2;
    Family()
    {
        parent.add_variable(new ZQVariable("Started", "0", true));
        parent.add_container(&kids);
        kid1.set_id(1, ZQDate::END_OF_TIME, true);
        kid2.set_id(2, ZQDate::END_OF_TIME, true);
        for (ZQDBObject* kid : {&kid1, &kid2}) {
            kid->attach(&parent, "K", "kid", nullptr);
            kids.add(kid);
            kid->add_script(new ZQDBScript("spin", "ZQCallParent('count');\nfor (;;) {}"));
        }
        parent.add_script(new ZQDBScript("count", "ZQSet('Started', Number(ZQGet('Started')) + 1);"));
    }
};

} // namespace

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
        QCOMPARE(ZQDBScriptLimits::stored_time_limit_ms(), 1000);
        QCOMPARE(ZQDBScriptLimits::stored_memory_limit(), std::int64_t(64) * 1024 * 1024);
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", "none"), ZQErrC_ok);
        QCOMPARE(ZQDBScriptLimits::stored_time_limit_ms(), 30000);
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", "1"), ZQErrC_ok);
    }

    void stored_scripts_stop_at_their_limits_data()
    {
        QTest::addColumn<std::string>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<std::string>("text");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("empty loop") << std::string("var a = 1;\nfor (;;) {}") << 2 << TimeStop << "1";
        QTest::newRow("empty while") << std::string("while (true);") << 1 << TimeStop << "1";
        QTest::newRow("loop with a body") << std::string("var i = 0;\nfor (;;)\n    ++i;") << 3 << TimeStop << "1";
        QTest::newRow("caught, and looping on") << std::string("for (;;) { try { for (;;) {} } catch (e) {} }")
                                                << 1 << TimeStop << "1";
        // Plenty of time: the memory runs out first.
        QTest::newRow("memory") << std::string("var a = [];\nfor (var i = 0;; ++i)\n"
                                               "    a.push([i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i]);")
                                << 3 << MemoryStop << "60";
        QTest::newRow("one call building a huge text")
            << std::string("var s = Array(50000000).join('abcdefgh');") << 1 << TextBound << "1";
        QTest::newRow("one call over long elements")
            << std::string("var e = 'x';\nfor (var i = 0; i < 20; ++i) e += e;\nvar s = [e, e, e, e, e].join('');")
            << 3 << TextBound << "1";
        QTest::newRow("a text that doubles, then read")
            << std::string("var s = 'x';\nfor (var i = 0; i < 27; ++i) s += s;\ns.charAt(5);") << 3 << TextBound
            << "1";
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
        QCOMPARE(s.run(o, false), ZQErrC_okCancel);
        QCOMPARE(ZQParam::instance()->set_system("ScriptTimeLimit", "1"), ZQErrC_ok);
        QCOMPARE(qs(s.error_text()), qs(text));
        QCOMPARE(s.error_line(), line);

        // The program goes on: the next run starts with bounds of its own,
        // and the bounded built-ins work as they did.
        ZQDBScript next("next", "var a = [1, 2, 3].join('-');\nif (a != '1-2-3' || String([1, [2, 3]]) != '1,2,3' "
                                "|| 'abc'.charAt(1) != 'b') throw a;\nfor (var k in [1]) if (k != '0') throw k;");
        QCOMPARE(next.run(o, false), ZQErrC_ok);
        QCOMPARE(next.error_text(), std::string());
    }

    void runs_started_by_a_script_share_its_limit()
    {
        Family f;
        ZQDBScript all("all", "ZQCallChild('spin', 'kid', 1);\n'went on'");
        QCOMPARE(all.run(f.parent, false), ZQErrC_okCancel);
        QCOMPARE(all.error_text(), TimeStop);
        // The first child's loop used the time up: the second was never started.
        QCOMPARE(f.parent.find_variable("Started", false)->value(), std::string("1"));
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
            << TextBound;
        QTest::newRow("one call building a huge text") << std::string("$=(Array(50000000).join('abcdefgh').length)")
                                                       << TextBound;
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
        ZQDBScriptCache cache;
        QCOMPARE(cache.evaluate(text, 0), text);
        QCOMPARE(qs(cache.last_error()), qs(error));
        // The program goes on; a run left inside a built-in call is waited
        // for by the next one, which meanwhile gives its own text back.
        int slot = 0;
        QTRY_COMPARE_WITH_TIMEOUT(cache.evaluate("$=(6*7)", ++slot), std::string("42"), 60000);
        QCOMPARE(cache.last_error(), std::string());
    }
};

QTEST_GUILESS_MAIN(TestScriptLimits)
#include "tst_scriptlimits.moc"

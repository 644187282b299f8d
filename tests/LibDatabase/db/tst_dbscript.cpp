/*
 * Runs small scripts through ZQDBScript and checks what a run leaves behind: its status, the line
 * and text of an error, and the session entry it asks the database for. A ZQDBObject is the object
 * a script runs on, and RecordingStore takes the place of its database where session writes
 * matter. Nesting is tested by holding live engines open and letting a script call back into
 * call_nested, which uses the global g_nested. Later tests cover copying, equality, the stored
 * text form, reset, dump and create, where the last error is carried along in some cases and left
 * out in others.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDBScriptEngineQt.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QScriptContext>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// A database that records the session writes it is asked for.
class RecordingStore : public ZQDBStore
{
public:
    bool loaded = true;
    // Makes write_session report an error after the label has been noted, so a failed attempt
    // still counts in labels.
    bool failWrite = false;
    std::vector<std::string> labels;
    ZQDBObject* store_object() override { return nullptr; }
    ZQDBObject* spec_object(int) override { return nullptr; }
    int group_number() const override { return 1; }
    void note_change(const ZQDBObject&) override {}
    bool is_loaded() const override { return loaded; }
    // The label is recorded before the failure is decided; failed_session_write_keeps_the_outcome
    // counts on both attempts being there.
    [[nodiscard]] int write_session(const std::string& label) override
    {
        labels.push_back(label);
        if (failWrite)
            return error_report_internal(ZQErrC_Error, ZQ_HERE, "Failed write of %s", "x.bpu");
        return ZQErrC_ok;
    }
};

// Stands in for a calling function: runs the script held in the engine's
// property "target" on the engine's object.
ZQDBScript* g_nested = nullptr;
// The script it runs is the one g_nested points to, which must be set before a script calls this.
// The cast is unchecked, so the function may only be installed in a ZQDBScriptEngineQt. The script
// gets 1 for success and 0 otherwise, unless an error in the engine ends it first.
QScriptValue call_nested(QScriptContext*, QScriptEngine* engine)
{
    ZQDBScriptEngineQt* e = static_cast<ZQDBScriptEngineQt*>(engine);
    const int status = g_nested->run(*e->object(), false);
    return QScriptValue(status == ZQErrC_ok ? 1 : 0);
}

} // namespace

class TestDBScript : public QObject
{
    Q_OBJECT
private slots:
    void run_outcomes_data()
    {
        QTest::addColumn<std::string>("source");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("line");
        QTest::addColumn<std::string>("text");
        // Lines count from 1, and -1 stands for a run without an error.
        QTest::newRow("empty") << std::string() << true << -1 << std::string();
        QTest::newRow("expression") << std::string("var a = 1 + 2;\na * 2") << true << -1 << std::string();
        QTest::newRow("caught inside") << std::string("try { throw 'x'; } catch (e) {}") << true << -1
                                       << std::string();
        QTest::newRow("third line throws")
            << std::string("var a = 1;\nvar b = 2;\nthrow new Error('boom');\nvar c = 3;") << false << 3
            << std::string("Error: boom");
        QTest::newRow("thrown text") << std::string("\n\nthrow 'stop here'") << false << 3
                                     << std::string("stop here");
        QTest::newRow("syntax error") << std::string("var = ;") << false << 1 << std::string("SyntaxError: Parse error");
        QTest::newRow("unknown name") << std::string("1;\nnobody(2)") << false << 2
                                      << std::string("ReferenceError: Can't find variable: nobody");
        QTest::newRow("runaway recursion") << std::string("function f() { return f(); }\nf()") << false << 1
                                           << std::string("RangeError: Maximum call stack size exceeded.");
        // The bytes must come back as they went in, so the text has to pass through the engine as
        // UTF-8 in both directions.
        QTest::newRow("utf-8 text") << std::string("throw 'gr\xC3\xBC\xC3\x9F'") << false << 1
                                    << std::string("gr\xC3\xBC\xC3\x9F");
    }

    void run_outcomes()
    {
        QFETCH(std::string, source);
        QFETCH(bool, ok);
        QFETCH(int, line);
        QFETCH(std::string, text);
        ZQDBObject o;
        ZQDBScript s("test", source);
        const int status = s.run(o, false);
        // A script that throws gives ZQErrC_okCancel, which is not a failure in the sense of
        // error_is_failure: the run took place, and the details are in error_line and error_text.
        QCOMPARE(status, ok ? ZQErrC_ok : ZQErrC_okCancel);
        QVERIFY(!error_is_failure(status));
        QCOMPARE(s.error_line(), line);
        QCOMPARE(s.error_text(), text);

        // A run that succeeds clears what an earlier one left.
        s.set_script("1");
        QVERIFY(!error_is_failure(s.run(o, false))); // a script's own error is an outcome
        QCOMPARE(s.error_line(), -1);
        QCOMPARE(s.error_text(), std::string());
    }

    void nothing_survives_a_run()
    {
        ZQDBObject o;
        ZQDBScript keep("keep", "kept = 5; this.other = 6;");
        // Leaves both an undeclared global and a property of this. The next script throws if it
        // can see either, so every run has to start with a clean global object.
        QCOMPARE(keep.run(o, false), ZQErrC_ok);
        ZQDBScript look("look", "if (typeof kept != 'undefined' || typeof other != 'undefined') throw 'left over';");
        QCOMPARE(look.run(o, false), ZQErrC_ok);
        QCOMPARE(look.error_text(), std::string());
    }

    void recording_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<std::string>("source");
        QTest::addColumn<int>("writes");
        QTest::newRow("empty script records") << true << true << true << std::string() << 1;
        QTest::newRow("failed script records") << true << true << true << std::string("throw 1") << 1;
        // Recording needs three things at once: it was asked for, there is a store, and the store
        // has a file loaded. Each of the last three rows takes away one of them.
        QTest::newRow("not asked") << false << true << true << std::string() << 0;
        QTest::newRow("no file loaded") << true << true << false << std::string() << 0;
        QTest::newRow("no database") << true << false << true << std::string() << 0;
    }

    void recording()
    {
        QFETCH(bool, record);
        QFETCH(bool, withStore);
        QFETCH(bool, loaded);
        QFETCH(std::string, source);
        QFETCH(int, writes);
        RecordingStore store;
        store.loaded = loaded;
        ZQDBObject o;
        // A null store is what an object outside any database has; the run must then simply skip
        // the record.
        o.attach(nullptr, "", "", withStore ? &store : nullptr);
        ZQDBScript s("Tidy up", source);
        QVERIFY(!error_is_failure(s.run(o, record))); // a script's own error is an outcome
        QCOMPARE(int(store.labels.size()), writes);
        if (writes)
            QCOMPARE(store.labels[0], std::string("Run Script Tidy up"));
    }

    void failed_session_write_keeps_the_outcome()
    {
        ZQErrorCapture capture;
        RecordingStore store;
        store.failWrite = true;
        ZQDBObject o;
        o.attach(nullptr, "", "", &store);
        ZQDBScript good("good", "1");
        // The session write fails in both runs, yet each returns the outcome of its script: ok for
        // the good one and okCancel for the one that throws.
        QCOMPARE(good.run(o, true), ZQErrC_ok);
        ZQDBScript bad("bad", "throw 2");
        QCOMPARE(bad.run(o, true), ZQErrC_okCancel);
        QCOMPARE(int(store.labels.size()), 2);
    }

    void nesting_is_bounded()
    {
        ZQDBObject o;
        ZQDBScript inner("inner", "1");
        // Each live engine on this thread counts as one run in progress.
        std::vector<std::unique_ptr<ZQDBScriptEngineQt>> chain;
        // Leaves room for exactly one more engine, the one that inner.run makes for itself, so the
        // run after the loop is the deepest allowed.
        for (int i = 0; i < ZQDBScript::MAX_DEPTH - 1; ++i)
            chain.emplace_back(new ZQDBScriptEngineQt(&o, "level"));
        QCOMPARE(inner.run(o, false), ZQErrC_ok);

        // The last allowed run asks for one more: that one is refused and the
        // asking script ends with the script error.
        g_nested = &inner;
        // Takes the last free place. When its script calls nest, inner would need one engine too
        // many and is refused.
        ZQDBScriptEngineQt outer(&o, "outer");
        QCOMPARE(ZQDBScriptEngineQt::current(), &outer);
        outer.globalObject().setProperty("nest", outer.newFunction(&call_nested));
        // If the script went on after the refused call, its value would be 'went on'. Getting the
        // error as the value shows that it stopped at the first line.
        const QScriptValue v = outer.evaluate("var r = nest();\n'went on'", QString(), 1);
        QVERIFY(outer.hasUncaughtException());
        QCOMPARE(v.toString(), QString("Error: Script call depth exceeded"));
        // The refused script never started, so its line is 0: neither -1 for no error nor a real
        // line number.
        QCOMPARE(inner.error_line(), 0);
        QCOMPARE(inner.error_text(), std::string("Script call depth exceeded"));

        // Once the chain unwinds, runs start again.
        chain.clear();
        // Only outer is still alive. It is newer than the engines just destroyed, so the depth
        // comes out right even when engines do not go in reverse order.
        QCOMPARE(ZQDBScriptEngineQt::depth(), 1);
        QCOMPARE(inner.run(o, false), ZQErrC_ok);
        QCOMPARE(inner.error_line(), -1);
    }

    void engine_knows_its_run()
    {
        ZQDBObject o;
        QCOMPARE(ZQDBScriptEngineQt::depth(), 0);
        QVERIFY(!ZQDBScriptEngineQt::current());
        {
            ZQDBScriptEngineQt e(&o, "name");
            QCOMPARE(e.object(), &o);
            QCOMPARE(e.script_name(), std::string("name"));
            QCOMPARE(ZQDBScriptEngineQt::depth(), 1);
        }
        QCOMPARE(ZQDBScriptEngineQt::depth(), 0);
    }

    void copy_equality_and_stored_form()
    {
        ZQDBObject o;
        ZQDBScript s("report", "throw 'bad'", "Ctrl+R");
        QVERIFY(!error_is_failure(s.run(o, false))); // a script's own error is an outcome
        QCOMPARE(s.error_line(), 1);
        // A copy, by constructor or by assignment, takes the last error along with the script.
        ZQDBScript copy(s);
        QCOMPARE(copy.error_line(), 1);
        QCOMPARE(copy.error_text(), std::string("bad"));
        ZQDBScript assigned;
        assigned = s;
        QCOMPARE(assigned.error_text(), std::string("bad"));
        QCOMPARE(assigned.shortcut(), std::string("Ctrl+R"));

        ZQDBScript clean("report", "throw 'bad'", "Ctrl+R");
        // Equality looks at name, script and shortcut but not at the last error: clean has never
        // run and still equals s. The lines below change one of the three at a time, and "Report"
        // shows that case counts in the name.
        QVERIFY(clean == s);
        QVERIFY(ZQDBScript("report", "x", "Ctrl+R") != s);
        QVERIFY(ZQDBScript("report", "throw 'bad'", "") != s);
        QVERIFY(ZQDBScript("Report", "throw 'bad'", "Ctrl+R") != s);

        std::string text;
        QCOMPARE(zq_object_to_text(ZQDBScript(), text, 0), 0);
        QCOMPARE(text, std::string("{ZQDBScript\n!name!\n!script!\n!shortcut!\n}\n"));

        // Has a line break and two backslashes in the script, characters that must survive being
        // written into a line-based text and read back.
        ZQDBScript multi("two lines", "var a = 1;\nthrow 'x \\\\ y';", "F5");
        QVERIFY(!error_is_failure(multi.run(o, false))); // a script's own error is an outcome
        QCOMPARE(zq_object_to_text(multi, text, 0), 0);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        // Takes over the new object before the checks below, which leave the function when they
        // fail.
        std::unique_ptr<ZQObject> owned(read);
        ZQDBScript* back = dynamic_cast<ZQDBScript*>(read);
        QVERIFY(back);
        QVERIFY(*back == multi);
        QCOMPARE(back->script(), multi.script());
        // The last error is not part of the stored form, so the object read back looks as if it
        // had never run.
        QCOMPARE(back->error_line(), -1);
        QCOMPARE(back->error_text(), std::string());

        // An absent entry leaves its field as it was.
        ZQDBScript kept("old", "old script", "F1");
        QCOMPARE(zq_read_object_text("{ZQDBScript\n!name!new\n}\n", kept, 0), 0);
        QCOMPARE(kept.name(), std::string("new"));
        QCOMPARE(kept.script(), std::string("old script"));
        QCOMPARE(kept.shortcut(), std::string("F1"));
    }

    void reset_clear_and_dump()
    {
        ZQDBObject o;
        ZQDBScript s("a", "throw 'e'", "F2");
        QVERIFY(!error_is_failure(s.run(o, false))); // a script's own error is an outcome
        // Forgets only the error; the name checked below is untouched.
        s.clear_error();
        QCOMPARE(s.error_line(), -1);
        QCOMPARE(s.error_text(), std::string());
        QCOMPARE(s.name(), std::string("a"));
        QVERIFY(!error_is_failure(s.run(o, false))); // a script's own error is an outcome
        std::ostringstream out;
        s.dump(out, 0);
        const std::string d = out.str();
        const size_t name = d.find(" name: "), script = d.find(" script: "), shortcut = d.find(" shortcut: "),
                     line = d.find(" errorLine: 1"), text = d.find(" errorText: e");
        QVERIFY2(d.find("ZQDBScript") != std::string::npos, d.c_str());
        // find gives npos, the largest value, for an entry that is absent. An absent entry before
        // the last breaks the chain of comparisons, so only text needs its own check against npos.
        QVERIFY2(name < script && script < shortcut && shortcut < line && line < text && text != std::string::npos,
                 d.c_str());
        QVERIFY(d.find("Base Class") == std::string::npos);
        s.reset();
        QVERIFY(s == ZQDBScript());
        // Checked separately, because equality with a fresh script says nothing about the error.
        QCOMPARE(s.error_line(), -1);
    }

    void create_function()
    {
        ZQObject* made = nullptr;
        // Without a source the result is a default script, and it belongs to the caller.
        QCOMPARE(ZQDBScript::create(&made, nullptr), 0);
        std::unique_ptr<ZQObject> first(made);
        QVERIFY(*dynamic_cast<ZQDBScript*>(made) == ZQDBScript());

        ZQDBObject o;
        ZQDBScript s("a", "throw 'e'");
        QVERIFY(!error_is_failure(s.run(o, false))); // a script's own error is an outcome
        ZQObject* copy = nullptr;
        // With a source the new object is a copy that includes the last error.
        QCOMPARE(ZQDBScript::create(&copy, &s), 0);
        std::unique_ptr<ZQObject> second(copy);
        QCOMPARE(dynamic_cast<ZQDBScript*>(copy)->error_text(), std::string("e"));

        ZQErrorCapture capture;
        ZQObject other;
        ZQObject* none = nullptr;
        // A source of another type raises an error instead of giving a default object, and the
        // caller's pointer stays null.
        QCOMPARE(zq_caught_code([&] { ZQDBScript::create(&none, &other); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY2(capture.text().find("Dynamic cast to ZQDBScript failed.") != std::string::npos,
                 capture.text().c_str());
    }
};

QTEST_GUILESS_MAIN(TestDBScript)
#include "tst_dbscript.moc"

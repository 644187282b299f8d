#include "tests/support/ZQTestDbObjects.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/base/ZQActionMgr.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQDBScriptFunctions.h"
#include "LibDatabase/db/ZQDBScriptPrompter.h"
#include "LibDatabase/db/ZQVariable.h"

#include <QScriptEngine>
#include <QThread>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// A parent with one script and a variable, an object with variables and
// scripts, and two children under the member tag "kid".
struct Tree {
    // Declared from parent to child, so the children are destroyed before the container and the
    // objects above them.
    ZQDBObject top;
    ZQDBObject o;
    ZQDBContainer<ZQDBObject> kids{"K"};
    ZQDBObject kid1;
    ZQDBObject kid2;
    Tree()
    {
        // Variables and scripts are created with new and passed to the object; nothing in Tree
        // deletes them.
        ZQ_EXPECT_OK(top.add_variable(new ZQVariable("Up", "high", true)));
        ZQ_EXPECT_OK(top.add_script(new ZQDBScript("atTop", "throw 'ran on top';")));
        // The link to top is what ZQCallParent follows in the tests.
        o.attach(&top, "C", "item", nullptr);
        ZQ_EXPECT_OK(o.add_variable(new ZQVariable("Name", "Smith", true)));
        ZQ_EXPECT_OK(o.add_variable(new ZQVariable("Empty", "", true)));
        ZQ_EXPECT_OK(o.add_container(&kids));
        kid1.set_id(1, ZQDate::END_OF_TIME, true);
        kid2.set_id(2, ZQDate::END_OF_TIME, true);
        // ZQCallChild looks children up by the member tag "kid"; "K" is the tag of the container
        // they are added to.
        kid1.attach(&o, "K", "kid", nullptr);
        kid2.attach(&o, "K", "kid", nullptr);
        ZQ_EXPECT_OK(kids.add(&kid1));
        ZQ_EXPECT_OK(kids.add(&kid2));
        // Each marking script throws a text of its own, so the error text left on it tells whether
        // it ran. kid1 gets none, which lets a test see that it is passed over.
        ZQ_EXPECT_OK(kid2.add_script(new ZQDBScript("mark", "throw 'kid2';")));
        ZQ_EXPECT_OK(o.add_script(new ZQDBScript("mark", "throw 'self';")));
        ZQ_EXPECT_OK(o.add_script(new ZQDBScript("quiet", "1")));
    }
    // Runs a script on o; answers its error text ("" when it ended normally).
    std::string run(const std::string& source)
    {
        ZQDBScript s("test", source);
        // run() answers ok even if the script throws. A thrown string arrives as it is, for
        // example "Smith/", while an error object arrives with "Error: " in front.
        ZQ_EXPECT_OK(s.run(o, false));
        return s.error_text();
    }
};

// Notes every action as one line with bars between the parts. Arguments that were left out show as
// neighbouring bars, as in "caller|-1|Complete||||".
class RecordingActions : public ZQActionMgr
{
public:
    std::vector<std::string> calls;
    int run_by_name(const std::string& run, int id, const std::string& action, const std::string& t1,
                    const std::string& t2, const std::string& t3, const std::string& t4) override
    {
        calls.push_back(run + "|" + std::to_string(id) + "|" + action + "|" + t1 + "|" + t2 + "|" + t3 + "|" + t4);
        return ZQErrC_ok;
    }
};

// Answers every prompt with a fixed text and records what it was shown.
class RecordingPrompter : public ZQDBScriptPrompter
{
public:
    std::vector<std::string> shown;
    std::string prompt_text(const std::string& title, const std::string& label, const std::string& initial) override
    {
        shown.push_back(title + "|" + label + "|" + initial);
        return "typed";
    }
    std::string prompt_item(const std::string& title, const std::string& label, const std::vector<std::string>& items,
                            int current, bool editable) override
    {
        std::string list;
        for (const std::string& i : items)
            list += "[" + i + "]";
        shown.push_back(title + "|" + label + "|" + list + "|" + std::to_string(current) + "|" +
                        (editable ? "edit" : "fixed"));
        // Answering the item at current makes the preselected index visible in the result too. The
        // check for an empty list is needed because current is 0 there and would point at nothing.
        return items.empty() ? std::string() : items[static_cast<size_t>(current)];
    }
};

// Global because record_url() is a plain function with no object to write to. open_url() empties
// it before every run.
std::vector<std::string> g_openedUrls;

bool record_url(const std::string& url)
{
    g_openedUrls.push_back(url);
    return true;
}

// Enters the object in the database and answers it, so a caller can keep the pointer or go on with
// it directly. The specs here go in under the tag "OS", plain objects under an empty one.
template <class T>
T* put(ZQDatabase& db, T* object, const std::string& containerTag)
{
    return zq_test_enter(db, object, containerTag);
}

// A database with a spec "Task", three objects of it (one deleted) and one
// without a spec.
struct Store {
    ZQDatabase db;
    // These pointers refer to objects entered in db; Store itself deletes none of them.
    ZQObjectSpec* task;
    ZQDBObject* a;
    ZQDBObject* b;
    ZQDBObject* gone;
    ZQDBObject* plain;
    Store()
    {
        task = put(db, new ZQObjectSpec("Task"), "OS");
        a = put(db, new ZQDBObject, "");
        b = put(db, new ZQDBObject, "");
        gone = put(db, new ZQDBObject, "");
        plain = put(db, new ZQDBObject, "");
        for (ZQDBObject* o : {a, b, gone})
            o->set_spec_id(task->id());
        // The titles differ in case and length, so that exact and wildcard searches give different
        // hits. The deleted object has a fitting title as well and would turn up if the deleted
        // state were ignored.
        ZQ_EXPECT_OK(a->add_variable(new ZQVariable("Title", "Buy Milk", true)));
        ZQ_EXPECT_OK(b->add_variable(new ZQVariable("Title", "Buy milk and bread", true)));
        ZQ_EXPECT_OK(gone->add_variable(new ZQVariable("Title", "buy milk", true)));
        gone->set_state('D');
        ZQ_EXPECT_OK(plain->add_variable(new ZQVariable("Other", "milk", true)));
    }
    std::string run_on(ZQDBObject& o, const std::string& source)
    {
        // The name "caller" comes back in the tests as the source of GUI actions and as the title
        // of prompts.
        ZQDBScript s("caller", source);
        ZQ_EXPECT_OK(s.run(o, false));
        return s.error_text();
    }
};

// An object that takes default children, and a database that records the
// children it is asked to create.
class EntryObject : public ZQDBObject
{
public:
    bool has_spec_children() const override { return true; }
};

class RecordingDB : public ZQDatabase
{
public:
    std::string created;
    // Every creation fails.
    bool refuse = false;
    [[nodiscard]] int create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId,
                                           ZQDBObject** out) override
    {
        // Written before the refusal, so a failed attempt leaves its trace too. Entries are joined
        // without a separator, and comparing the whole text therefore also shows that there was a
        // single call.
        created += std::to_string(parent->id()) + ":" + memberTag + ":" + std::to_string(specId);
        // Reports an error and answers its code, which ZQSetSpec has to turn into an error of the
        // script.
        if (refuse)
            return error_report_serious(ZQErrC_Error, ZQ_HERE, "The child cannot be made.");
        return ZQDatabase::create_default_child(parent, memberTag, specId, out);
    }
};

// A spec "Task" and an object a of it that takes default children.
struct CreatingStore {
    // Comes before db so that it is destroyed after it: an object in the database may still have
    // this container added to it.
    ZQDBContainer<ZQDBObject> kids{"K"};
    RecordingDB db;
    ZQObjectSpec* task;
    // Has to be an EntryObject, as it says that it takes children from its spec.
    EntryObject* a;
    CreatingStore()
    {
        task = put(db, new ZQObjectSpec("Task"), "OS");
        a = put(db, new EntryObject, "");
        a->set_spec_id(task->id());
    }
    std::string run_on(ZQDBObject& o, const std::string& source)
    {
        ZQDBScript s("caller", source);
        ZQ_EXPECT_OK(s.run(o, false));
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
        // An empty value is a valid answer and no error, so nothing follows the slash.
        QTest::newRow("get") << std::string("throw ZQGet('Name') + '/' + ZQGet('Empty');") << std::string("Smith/");
        // The variable exists on top, but reading does not climb to the parent.
        QTest::newRow("get of a parent's variable")
            << std::string("ZQGet('Up');") << std::string("Error: Unknown variable Up");
        // A missing argument is undefined in the script and turns into the name "undefined".
        QTest::newRow("get without argument")
            << std::string("ZQGet();") << std::string("Error: Unknown variable undefined");
        QTest::newRow("error can be caught")
            << std::string("try { ZQGet('x'); } catch (e) { throw 'caught ' + e.message; }")
            << std::string("caught Unknown variable x");
        // The called script ends with the value 1, yet the caller gets the script's name back. No
        // result travels this way.
        QTest::newRow("call self answers its argument")
            << std::string("throw ZQCallSelf('quiet');") << std::string("quiet");
        QTest::newRow("call self missing")
            << std::string("ZQCallSelf('none');") << std::string("Error: Could not find script none");
        // atTop throws, but its error stays with it and the calling script carries on.
        QTest::newRow("call parent") << std::string("ZQCallParent('atTop'); throw 'went on';")
                                     << std::string("went on");
        QTest::newRow("call parent missing")
            << std::string("ZQCallParent('none');") << std::string("Error: Could not find script none");
        // With 0 as last argument one child is required, so its absence is an error. The next row
        // passes 1, where having no children simply means nothing to do.
        QTest::newRow("call child without such children")
            << std::string("ZQCallChild('mark', 'pet', 0);") << std::string("Error: Could not find child pet");
        QTest::newRow("call all children without such children")
            << std::string("ZQCallChild('mark', 'pet', 1); throw 'none';") << std::string("none");
        // The first child is kid1. It exists but has no script, so the message names the script
        // and not the child.
        QTest::newRow("first child lacks the script")
            << std::string("ZQCallChild('onlyKid2', 'kid', 0);") << std::string("Error: Could not find script onlyKid2");
        // The comparison answers a number; String() turns it into text that can be thrown and
        // compared.
        QTest::newRow("compare same date") << std::string("throw String(ZQDateCompare('2024-04-05 13:05', '<=', '2024-04-05 13:05'));")
                                           << std::string("1");
        // Equal dates still give 0, because a single equals sign is no known operator. The answer
        // 0 thus means either false or not understood.
        QTest::newRow("compare single equals") << std::string("throw String(ZQDateCompare('2024-04-05 13:05', '=', '2024-04-05 13:05'));")
                                               << std::string("0");
        QTest::newRow("compare unknown operator")
            << std::string("throw String(ZQDateCompare('2024-04-05 13:05', '<>', '2024-04-05 13:05'));") << std::string("0");
        // The brackets make an empty answer visible. Thrown bare, it would look like a script that
        // ended normally.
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
        // Greeting draws on Name, so its value has to change when Name is set, without being set
        // itself.
        greeting->set_spec("Dear $<Name>");
        QCOMPARE(t.o.add_variable(greeting), ZQErrC_ok);
        // The function answers the variable's name, not the new value.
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
        QCOMPARE(t.o.add_script(new ZQDBScript("rename", "ZQSet('Name', 'Brown');")), ZQErrC_ok);
        QCOMPARE(t.run("ZQCallSelf('rename'); throw ZQGet('Name');"), std::string("Brown"));
    }

    void search_data()
    {
        QTest::addColumn<std::string>("call");
        QTest::addColumn<std::string>("ids");
        // Specs live in the same database but are not found, and neither is the deleted object.
        // The hits come in the order in which the objects were entered.
        QTest::newRow("everything") << std::string("'*', '*', '*'") << std::string("a,b,plain");
        // The whole value has to fit: "Buy Milk" does, "Buy milk and bread" needs the star of the
        // next row.
        QTest::newRow("exact ignoring case") << std::string("'Task', 'Title', 'buy milk'") << std::string("a");
        QTest::newRow("wildcard") << std::string("'Task', 'Title', 'buy milk*'") << std::string("a,b");
        // The two titles contain the word as well, but just the variable Other of plain consists
        // of it entirely.
        QTest::newRow("any variable") << std::string("'*', '*', 'milk'") << std::string("plain");
        // Spec names are compared with case, unlike values, so "task" finds nothing.
        QTest::newRow("other spec name") << std::string("'task', '*', '*'") << std::string("");
        QTest::newRow("missing variable") << std::string("'*', 'Nope', '*'") << std::string("");
    }

    void search()
    {
        QFETCH(std::string, call);
        QFETCH(std::string, ids);
        Store s;
        std::string expected = ids;
        // The expected text uses names because ids are known just at run time. "plain" has to be
        // replaced first: it contains an "a", and the search for "a" would otherwise hit the
        // middle of that word.
        const std::pair<const char*, ZQDBObject*> names[] = {{"plain", s.plain}, {"a", s.a}, {"b", s.b}};
        for (const auto& n : names) {
            const size_t at = expected.find(n.first);
            if (at != std::string::npos)
                expected.replace(at, std::string(n.first).size(), std::to_string(n.second->id()));
        }
        QCOMPARE(s.run_on(*s.a, "throw ZQSearchDB(" + call + ").join(',');"), expected);
        // An object outside a database gets an empty array and no error.
        ZQDBObject loose;
        QCOMPARE(s.run_on(loose, "throw String(ZQSearchDB('*', '*', '*').length);"), std::string("0"));
    }

    void call_all_and_by_id()
    {
        Store s;
        QCOMPARE(s.b->add_script(new ZQDBScript("tag", "throw 'b';")), ZQErrC_ok);
        QCOMPARE(s.gone->add_script(new ZQDBScript("tag", "throw 'gone';")), ZQErrC_ok);
        ZQObjectSpec* idle = put(s.db, new ZQObjectSpec("Idle"), "OS");
        QCOMPARE(idle->add_script(new ZQDBScript("idle", "throw 'spec';")), ZQErrC_ok);
        // With 0 the deleted object is left out. Its script throws whenever it runs, so an error
        // line of -1 proves that it did not.
        QCOMPARE(s.run_on(*s.a, "ZQCallAll('tag', 0);"), std::string());
        QCOMPARE(s.b->find_script("tag")->error_text(), std::string("b"));
        QCOMPARE(s.gone->find_script("tag")->error_line(), -1);
        // With 1 deleted objects are called too.
        QCOMPARE(s.run_on(*s.a, "ZQCallAll('tag', 1);"), std::string());
        QCOMPARE(s.gone->find_script("tag")->error_text(), std::string("gone"));
        // Specs are passed over, also one whose script nothing else finds.
        QCOMPARE(s.run_on(*s.a, "ZQCallAll('idle', 1);"), std::string());
        QCOMPARE(idle->find_script("idle")->error_line(), -1);
        // A spec's script is found by the objects of that spec.
        QCOMPARE(s.task->add_script(new ZQDBScript("bySpec", "throw 'spec';")), ZQErrC_ok);
        QCOMPARE(s.run_on(*s.a, "ZQCallAll('bySpec', 0);"), std::string());
        QCOMPARE(s.task->find_script("bySpec")->error_text(), std::string("spec"));

        QCOMPARE(s.plain->add_script(new ZQDBScript("byId", "throw 'plain';")), ZQErrC_ok);
        // No object answers to 999, and that passes without an error.
        QCOMPARE(s.run_on(*s.a, "ZQCallID('byId', " + std::to_string(s.plain->id()) + "); ZQCallID('byId', 999);"),
                 std::string());
        QCOMPARE(s.plain->find_script("byId")->error_text(), std::string("plain"));
        // Unlike ZQCallSelf, these two calls accept that a script is missing. The thrown word
        // shows that the script got past both of them.
        QCOMPARE(s.run_on(*s.a, "ZQCallAll('none', 1); ZQCallID('none', 1); throw 'quiet';"), std::string("quiet"));
    }

    void gui_call_passes_empty_texts()
    {
        Store s;
        // Without an action manager the call does nothing but answer its first argument.
        QCOMPARE(s.run_on(*s.a, "throw ZQGuiCall('Complete');"), std::string("Complete"));
        RecordingActions actions;
        s.db.set_action_manager(&actions);
        QCOMPARE(s.run_on(*s.a, "ZQGuiCall('Complete'); ZQGuiCall('Plan', 'x', 2);"), std::string());
        // actions is destroyed before s, so the database must let go of the pointer first.
        s.db.set_action_manager(nullptr);
        QCOMPARE(actions.calls.size(), size_t(2));
        QCOMPARE(actions.calls[0], std::string("caller|-1|Complete||||"));
        // The number 2 arrives as text, and the arguments left out arrive empty, not as
        // "undefined".
        QCOMPARE(actions.calls[1], std::string("caller|-1|Plan|x|2||"));
    }

    void prompts_data()
    {
        QTest::addColumn<std::string>("call");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<std::string>("answer");
        QTest::newRow("text") << std::string("ZQPromptText('Name?', 'Bob')") << std::string("test|Name?|Bob")
                              << std::string("typed");
        // Positions are counted after the empty part is gone, so b has index 1, not 2.
        QTest::newRow("empty parts dropped") << std::string("ZQPromptChoice('Pick', 'a,,b', 'b', true)")
                                             << std::string("test|Pick|[a][b]|1|edit") << std::string("b");
        // Spaces after a comma belong to the item. A default that is not in the list selects index
        // 0, and without a fourth argument the choice is not editable.
        QTest::newRow("default not among them") << std::string("ZQPromptChoice('Pick', 'a, b', 'z')")
                                                << std::string("test|Pick|[a][ b]|0|fixed") << std::string("a");
        // The prompt appears even with nothing to choose from, and the answer is empty.
        QTest::newRow("no items") << std::string("ZQPromptChoice('Pick', '', 'x', false)")
                                  << std::string("test|Pick||0|fixed") << std::string("");
    }

    void prompts()
    {
        QFETCH(std::string, call);
        QFETCH(std::string, shown);
        QFETCH(std::string, answer);
        Tree t;
        RecordingPrompter prompter;
        ZQDBScriptPrompter::install(&prompter);
        const std::string got = t.run("throw '<' + " + call + " + '>';");
        // Removed before the comparisons, because a failing QCOMPARE leaves the function at once
        // and a pointer to the local prompter would stay installed.
        ZQDBScriptPrompter::install(nullptr);
        QCOMPARE(got, "<" + answer + ">");
        QCOMPARE(prompter.shown.size(), size_t(1));
        QCOMPARE(prompter.shown[0], shown);
    }

    void prompt_db_data()
    {
        QTest::addColumn<std::string>("call");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<std::string>("answer");
        // The title of the deleted object is missing from the list. The default is the second
        // entry, hence index 1.
        QTest::newRow("values of live objects, sorted")
            << std::string("ZQPromptDB('Pick', 'Task', 'Title', 'Buy milk and bread', true)")
            << std::string("caller|Pick|[Buy Milk][Buy milk and bread]|1|edit") << std::string("Buy milk and bread");
        QTest::newRow("default not among them") << std::string("ZQPromptDB('Pick', 'Task', 'Title', 'x')")
                                                << std::string("caller|Pick|[Buy Milk][Buy milk and bread]|0|fixed")
                                                << std::string("Buy Milk");
        // The message takes the place of the items, so it becomes the one choice and also the
        // answer.
        QTest::newRow("unknown spec") << std::string("ZQPromptDB('Pick', 'Nobody', 'Title', '', false)")
                                      << std::string("caller|Pick|[Cannot find spec Nobody]|0|fixed")
                                      << std::string("Cannot find spec Nobody");
        // Brackets and dollar signs in the name must not be read as a placeholder; the name comes
        // back unchanged in the message.
        QTest::newRow("spec name that is no name")
            << std::string("ZQPromptDB('Pick', 'Other} $<Title', 'Other', '', false)")
            << std::string("caller|Pick|[Cannot find spec Other} $<Title]|0|fixed")
            << std::string("Cannot find spec Other} $<Title");
        // A variable name of this sort finds no values, and the list stays empty.
        QTest::newRow("variable name that is no name")
            << std::string("ZQPromptDB('Pick', 'Task', 'Title> $<x', '', false)") << std::string("caller|Pick||0|fixed")
            << std::string("");
        QTest::newRow("variable nobody has") << std::string("ZQPromptDB('Pick', 'Task', 'Other', '', false)")
                                             << std::string("caller|Pick||0|fixed") << std::string("");
    }

    void prompt_db()
    {
        QFETCH(std::string, call);
        QFETCH(std::string, shown);
        QFETCH(std::string, answer);
        Store s;
        RecordingPrompter prompter;
        ZQDBScriptPrompter::install(&prompter);
        const std::string got = s.run_on(*s.a, "throw '<' + " + call + " + '>';");
        // Without a database nothing is shown and the label comes back.
        ZQDBObject loose;
        const std::string alone = s.run_on(loose, "throw ZQPromptDB('Label', 'Task', 'Title', '', false);");
        ZQDBScriptPrompter::install(nullptr);
        QCOMPARE(got, "<" + answer + ">");
        QCOMPARE(alone, std::string("Label"));
        // Two scripts ran but one prompt was shown, so the object without a database did not reach
        // the prompter.
        QCOMPARE(prompter.shown.size(), size_t(1));
        QCOMPARE(prompter.shown[0], shown);
    }

    void set_spec_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("error");
        QTest::addColumn<std::string>("spec");
        // The object starts out with Task, and Meeting inherits it directly, which makes the
        // change allowed.
        QTest::newRow("a spec that inherits the governing one") << std::string("Meeting") << std::string("Meeting")
                                                                << std::string("Meeting");
        QTest::newRow("the governing spec itself") << std::string("Task") << std::string("Task")
                                                   << std::string("Task");
        QTest::newRow("outside the family") << std::string("Note")
                                            << std::string("Error: Cannot set the spec to Note.")
                                            << std::string("Task");
        QTest::newRow("base-only heir") << std::string("Template")
                                        << std::string("Error: Cannot set the spec to Template.")
                                        << std::string("Task");
        QTest::newRow("defunct heir") << std::string("Old") << std::string("Error: Cannot set the spec to Old.")
                                      << std::string("Task");
        // Urgent inherits Meeting, which in turn inherits Task. One step of inheritance counts,
        // two do not.
        QTest::newRow("heir of an heir") << std::string("Urgent")
                                         << std::string("Error: Cannot set the spec to Urgent.")
                                         << std::string("Task");
        QTest::newRow("case counts") << std::string("meeting") << std::string("Error: Cannot set the spec to meeting.")
                                     << std::string("Task");
    }

    void set_spec()
    {
        QFETCH(std::string, name);
        QFETCH(std::string, error);
        QFETCH(std::string, spec);
        Store s;
        // Due and Room mark which spec's variables were brought along by the change.
        QCOMPARE(s.task->add_var_spec(new ZQVarSpec("Due")), ZQErrC_ok);
        ZQObjectSpec* meeting = put(s.db, new ZQObjectSpec("Meeting"), "OS");
        meeting->add_inherit("Task");
        QCOMPARE(meeting->add_var_spec(new ZQVarSpec("Room")), ZQErrC_ok);
        put(s.db, new ZQObjectSpec("Note"), "OS");
        for (const char* heir : {"Template", "Old"})
            put(s.db, new ZQObjectSpec(heir), "OS")->add_inherit("Task");
        // Both heirs would be allowed by inheritance; these flags alone are what rules them out.
        s.db.find_spec_by_name("Template")->set_base_only(true);
        s.db.find_spec_by_name("Old")->set_defunct(true);
        put(s.db, new ZQObjectSpec("Urgent"), "OS")->add_inherit("Meeting");

        QCOMPARE(s.run_on(*s.a, "throw ZQSetSpec('" + name + "');"), error);
        QCOMPARE(s.a->spec_id(), s.db.find_spec_by_name(spec)->id());
        // The new spec's variables come with it, also when the spec stays.
        QCOMPARE(s.a->find_variable("Due") != nullptr, name == "Task");
        QCOMPARE(s.a->find_variable("Room") != nullptr, name == "Meeting");
    }

    void set_spec_needs_database_and_spec()
    {
        Tree t;
        // Tree has no database, and that is reported before the missing spec of its object is.
        QCOMPARE(t.run("ZQSetSpec('Task');"), std::string("Error: Could not locate the overall database."));
        Store s;
        QCOMPARE(s.run_on(*s.plain, "ZQSetSpec('Task');"), std::string("Error: Object does not have an object spec"));
        // The value -1 is that of an object without a spec, so the failed call left it alone.
        QCOMPARE(s.plain->spec_id(), -1);
    }

    void set_spec_follows_the_parent_slot_and_creates_children()
    {
        // The parent's spec names Step for the member tag "step": Step's
        // family is what the child may choose, whatever its own spec.
        CreatingStore s;
        ZQObjectSpec* step = put(s.db, new ZQObjectSpec("Step"), "OS");
        ZQObjectSpec* check = put(s.db, new ZQObjectSpec("Check"), "OS");
        check->add_inherit("Step");
        ZQObjectSpec* part = put(s.db, new ZQObjectSpec("Part"), "OS");
        // This rule sits on Task, the spec of the parent a, and ties the member tag "step" to
        // Step.
        auto* slot = new ZQObjectSpecChild("Step", "", "step", ZQChildRule::Array);
        slot->set_spec_id(step->id());
        slot->set_default_spec_id(step->id());
        QCOMPARE(s.task->add_child(slot), ZQErrC_ok);
        // Belongs to Check, so it takes effect just when the child changes to that spec.
        auto* onCreate = new ZQObjectSpecChild("Part", "", "part", ZQChildRule::AddCreate);
        onCreate->set_spec_id(part->id());
        onCreate->set_default_spec_id(part->id());
        QCOMPARE(check->add_child(onCreate), ZQErrC_ok);

        QCOMPARE(s.a->add_container(&s.kids), ZQErrC_ok);
        // Needs to be an EntryObject like its parent, since children are going to be created below
        // it.
        EntryObject* child = new EntryObject;
        child->set_id(s.db.next_unique_id(), date_now(), true);
        // The tag given here is what links the child to the rule on its parent's spec.
        child->attach(s.a, "K", "step", &s.db);
        QCOMPARE(s.kids.add(child), ZQErrC_ok);
        QCOMPARE(s.db.enter_object(child), ZQErrC_ok);
        // Gives the child a spec from outside Step's family, to show that the slot decides and not
        // this one.
        child->set_spec_id(s.task->id());

        // Refused although the child already has this spec. In set_spec(), where the object has no
        // parent, naming its own spec is accepted.
        QCOMPARE(s.run_on(*child, "ZQSetSpec('Task');"), std::string("Error: Cannot set the spec to Task."));
        QCOMPARE(s.run_on(*child, "ZQSetSpec('Check');"), std::string());
        QCOMPARE(child->spec_id(), check->id());
        // Children marked for creation come with the new spec.
        QCOMPARE(s.db.created, std::string(std::to_string(child->id()) + ":part:" + std::to_string(part->id())));
    }

    void set_spec_answers_a_failed_child_creation()
    {
        CreatingStore s;
        ZQObjectSpec* part = put(s.db, new ZQObjectSpec("Part"), "OS");
        auto* onCreate = new ZQObjectSpecChild("Part", "", "part", ZQChildRule::AddCreate);
        onCreate->set_spec_id(part->id());
        onCreate->set_default_spec_id(part->id());
        QCOMPARE(s.task->add_child(onCreate), ZQErrC_ok);
        // Switched on before the script runs, so the creation is attempted and fails.
        s.db.refuse = true;
        QCOMPARE(s.run_on(*s.a, "ZQSetSpec('Task');"), std::string("Error: Could not set the object spec to Task."));
        // The attempt was noted, so the error comes from the creation and not from a check ahead
        // of it.
        QCOMPARE(s.db.created, std::to_string(s.a->id()) + ":part:" + std::to_string(part->id()));
        // The script's error stands for the report.
        QCOMPARE(ZQError::instance()->pending_count(), 0);
    }

    void prompts_need_the_interface_thread()
    {
        Tree t;
        // No prompter is installed yet, which is reported as an error and not as an empty answer.
        QCOMPARE(t.run("ZQPromptText('Name?', '');"), std::string("Error: No user interface to prompt with."));
        RecordingPrompter prompter;
        ZQDBScriptPrompter::install(&prompter);
        std::string offThread;
        // The whole script runs on the worker thread. wait() returns when it has ended, so t and
        // offThread are not used by two threads at once.
        std::unique_ptr<QThread> worker(QThread::create([&] { offThread = t.run("ZQPromptChoice('a', 'b', 'c');"); }));
        worker->start();
        worker->wait();
        ZQDBScriptPrompter::install(nullptr);
        QCOMPARE(offThread, std::string("Error: Prompts can only be shown on the user interface thread."));
        // The call was turned down before it reached the prompter.
        QVERIFY(prompter.shown.empty());
    }

    void called_scripts_keep_their_own_errors()
    {
        Tree t;
        // Both scripts throw. The caller ends with its own text, and "self" stays with the script
        // that threw it.
        QCOMPARE(t.run("ZQCallSelf('mark'); throw 'after';"), std::string("after"));
        QCOMPARE(t.o.find_script("mark")->error_text(), std::string("self"));
        QCOMPARE(t.run("ZQCallParent('atTop');"), std::string());
        QCOMPARE(t.top.find_script("atTop")->error_text(), std::string("ran on top"));

        // Every child that has the script runs it; the first one alone with all 0.
        QCOMPARE(t.run("ZQCallChild('mark', 'kid', 1);"), std::string());
        QCOMPARE(t.kid2.find_script("mark")->error_text(), std::string("kid2"));
        QCOMPARE(t.kid1.add_script(new ZQDBScript("mark", "throw 'kid1';")), ZQErrC_ok);
        // The error from the run before is still stored and would make the last check of this
        // function fail.
        t.kid2.find_script("mark")->clear_error();
        QCOMPARE(t.run("ZQCallChild('mark', 'kid', 0);"), std::string());
        QCOMPARE(t.kid1.find_script("mark")->error_text(), std::string("kid1"));
        // kid2 has the script as well, but with 0 the call ends at the first child.
        QCOMPARE(t.kid2.find_script("mark")->error_line(), -1);
    }

    void a_script_that_calls_itself_ends()
    {
        Tree t;
        ZQDBScript* loop = new ZQDBScript("loop", "ZQCallSelf('loop');\n1;");
        QCOMPARE(t.o.add_script(loop), ZQErrC_ok);
        // The nested calls are cut off at some depth, yet the outermost run ends normally and the
        // script is left without an error.
        QCOMPARE(loop->run(t.o, false), ZQErrC_ok);
        QCOMPARE(loop->error_line(), -1);
        // Caught at each level, the depth error still ends the chain.
        ZQDBScript* relay = new ZQDBScript("relay", "try { ZQCallSelf('relay'); } catch (e) { throw e; }");
        QCOMPARE(t.o.add_script(relay), ZQErrC_ok);
        QCOMPARE(relay->run(t.o, false), ZQErrC_ok);
    }

    void evaluates_dates_as_the_date_language_does()
    {
        Tree t;
        const ZQDate now = date_from_text("@TIME");
        QVERIFY(now.is_valid());
        // The expected text is made by the same date functions, so the check holds whatever date
        // format is set.
        QCOMPARE(t.run("throw ZQDateEval('2024-04-05 13:05');"), date_from_text("2024-04-05 13:05").format(""));
        // The clock moves between two calls, so the exact time can't be compared.
        QVERIFY(!t.run("throw ZQDateEval('@TIME');").empty());
        // An hour's distance keeps the answer the same however long the two evaluations take.
        QCOMPARE(t.run("throw String(ZQDateCompare('@TIME', '<', '@TIME +1 H'));"), std::string("1"));
        QCOMPARE(t.run("throw String(ZQDateCompare('@TIME +1 H', '<', '@TIME'));"), std::string("0"));
    }

    void other_engines_get_the_first_argument()
    {
        // This engine was not set up by a database script, so the functions have no object to work
        // on. They then answer their first argument and raise no error.
        QScriptEngine plain;
        zq_add_script_functions(plain);
        QCOMPARE(plain.evaluate("ZQGet('Name')").toString(), QString("Name"));
        QVERIFY(!plain.hasUncaughtException());
        QCOMPARE(plain.evaluate("ZQCallParent('x')").toString(), QString("x"));
        QCOMPARE(plain.evaluate("ZQDateCompare('', '<=', '')").toInt32(), 0);
        // The functions announce no fixed number of parameters, in keeping with calls that leave
        // some out.
        QCOMPARE(plain.evaluate("ZQGet.length").toInt32(), 0);
    }

    void open_url_data()
    {
        QTest::addColumn<std::string>("argument");
        QTest::addColumn<std::string>("opened");
        QTest::addColumn<std::string>("error");
        // The space is encoded before the address reaches the opener.
        QTest::newRow("web page") << std::string("'https://example.org/a b'")
                                  << std::string("https://example.org/a%20b") << std::string();
        QTest::newRow("mail") << std::string("'mailto:me@example.org'") << std::string("mailto:me@example.org")
                              << std::string();
        // A file address is turned down with an error, and the opener is not called.
        QTest::newRow("local file") << std::string("'file:///etc/passwd'") << std::string()
                                    << std::string("Error: Cannot open the URL file:///etc/passwd");
        // With no argument the address reads "undefined", which is no address that can be opened.
        QTest::newRow("no argument") << std::string() << std::string()
                                     << std::string("Error: Cannot open the URL undefined");
    }

    void open_url()
    {
        QFETCH(std::string, argument);
        QFETCH(std::string, opened);
        QFETCH(std::string, error);
        g_openedUrls.clear();
        ZQUrlOpener::install(&record_url);
        Tree t;
        // The function answers its argument.
        const std::string text =
            t.run("if (ZQOpenUrl(" + argument + ") !== " + (argument.empty() ? "undefined" : argument) +
                  ") throw 'wrong result';");
        // Taken out before the comparisons, so that a failed one does not leave record_url()
        // installed for later tests.
        ZQUrlOpener::install(nullptr);
        QCOMPARE(text, error);
        // An empty expectation means that no address at all may have been passed on, not that an
        // empty one was.
        QCOMPARE(g_openedUrls, opened.empty() ? std::vector<std::string>() : std::vector<std::string>{opened});
    }

    void functions_stay_out_of_inline_expressions()
    {
        ZQDBScriptCache cache;
        // In the cache's engine ZQGet is an unknown name, so the expression fails and its own text
        // comes back.
        QCOMPARE(cache.evaluate("$=(ZQGet('Name'))", 0), std::string("$=(ZQGet('Name'))"));
    }
};

QTEST_GUILESS_MAIN(TestScriptFunctions)
#include "tst_scriptfunctions.moc"

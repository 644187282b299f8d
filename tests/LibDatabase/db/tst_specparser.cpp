/*
 * Parses short definition texts into a ZQObjectSpec and compares what the spec then holds, or the
 * exact error message and line, with the expected values. The tests go through compile(), which
 * sets the text, parses it and gathers the results in an Outcome. A good parse answers status 0
 * and line -1, a failed one 100000 plus the error code. Statements take effect one by one as they
 * are read, so a later one can change what an earlier one defined, and what came before an error
 * stays in the spec.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Follows the message, after a line break, for errors in a variable statement up to its "=".
// Errors in the value behind the "=" come without it.
const std::string VAR_HELP = "Variable definitions are of the form \"$<VARIABLE[:ASSOC]> = VALUE;\" (where CHILD and "
                             "ASSOC may contain letters, numbers or \"_\")";
// Follows the child errors in the same way, apart from an unknown flag after the spec, which is
// reported as an unterminated line.
const std::string CHILD_HELP = "Child definitions are of the form \"$[CHILD] = ${SPEC};\" or "
                               "\"$[CHILD] = ${SPEC=DEFAULT};\"(where CHILD, SPEC and DEFAULT may contain letters, "
                               "numbers or \"_\")";

// Compiles the text into the spec; answers the status, the user message of a
// failure (empty on success) and the line out.
struct Outcome {
    int status = 0;
    std::string message;
    // Starts at -2, which is neither a line number nor the -1 of a parse without an error line, so
    // a test would notice if the parser left it unset.
    int line = -2;
};

// The caller owns the spec and may prepare it first, with a source name or a system value, or
// compile into it a second time.
Outcome compile(ZQObjectSpec& spec, const std::string& text)
{
    ZQErrorCapture capture;
    spec.set_definition_text(text);
    Outcome o;
    o.status = spec.parse_definition(&o.line);
    if (error_is_failure(o.status))
        o.message = ZQError::instance()->user_message();
    return o;
}

} // namespace

class TestSpecParser : public QObject
{
    Q_OBJECT
private slots:
    void full_definition()
    {
        ZQObjectSpec spec("Project_2");
        // Some rules at work in this text: names of specs and variables may begin with a digit,
        // neighbouring quoted texts are joined, so "to" and "day" give today, and the >" "< form
        // may hold quotes and backslashes.
        const Outcome o = compile(spec,
                                  "# a project\n"
                                  "inherits Base;\n"
                                  "inherits 2nd_Base ; inherits Base;\n"
                                  "baseOnly;defunct;\n"
                                  "$<Due> = prompt(\"ignored\");\n"
                                  "$<Due> = init(\"to\"  \"day\");\n"
                                  "$<Total> = eval(>\"sum(\"a\", \\n)\"<);\n"
                                  "$<Id> = auto(\"P-\");\n"
                                  "$<Due:Alarm> = init(\" \");\n"
                                  "$<3rd> = init();\n"
                                  "constrain $<Total> FLOAT \"2\";\n"
                                  "constrain $<Due> date;\n"
                                  "private $<Id>, $<3rd> ;\n"
                                  "$[tasks] = ${Task=Plain_Task}[+];\n"
                                  "@Script on_create @Shortcut F5 >\"\n"
                                  "set(\"x\");\"<;\n"
                                  "@Script run \"a\";\n"
                                  "@Script run \"b\";\n");
        QCOMPARE(o.status, 0);
        QCOMPARE(o.line, -1);

        // Repeated names are kept, in the order of the text: Base, 2nd_Base, Base.
        QCOMPARE(spec.inherit_count(), 3);
        QCOMPARE(spec.inherit_at(0), std::string("Base"));
        QCOMPARE(spec.inherit_at(1), std::string("2nd_Base"));
        QCOMPARE(spec.inherit_at(2), std::string("Base"));
        QVERIFY(spec.is_base_only());
        QVERIFY(spec.is_defunct());

        // Due, Total, Id, Due:Alarm and 3rd make five. The second statement for Due changes the
        // existing entry, while Due:Alarm is an entry of its own.
        QCOMPARE(spec.var_spec_count(), 5);
        const ZQVarSpec* due = spec.find_var_spec("Due");
        QVERIFY(due);
        // "prompt" then "init": still a prompt, with the init text as its value spec.
        QVERIFY(due->is_prompt());
        QVERIFY(!due->is_derived());
        QCOMPARE(due->spec(), std::string("today"));
        // A constraint is kept as one letter, 'd' for date and 'f' for float, and the case of the
        // word in the text does not matter. The optional quoted text becomes the parameter.
        QCOMPARE(due->constraint(), int('d'));
        QCOMPARE(due->constraint_param(), std::string());
        const ZQVarSpec* total = spec.find_var_spec("Total");
        QVERIFY(total->is_derived());
        // The inner quotes stay, and so do the backslash and the n as two characters: nothing is
        // unescaped in this form.
        QCOMPARE(total->spec(), std::string("sum(\"a\", \\n)"));
        QCOMPARE(total->constraint(), int('f'));
        QCOMPARE(total->constraint_param(), std::string("2"));
        QVERIFY(!total->is_private());
        const ZQVarSpec* id = spec.find_var_spec("Id");
        QVERIFY(id->is_auto());
        QVERIFY(id->is_private());
        QCOMPARE(id->spec(), std::string("P-"));
        QCOMPARE(spec.find_var_spec("Due:Alarm")->spec(), std::string(" "));
        // One private statement takes a list with commas and marks each variable in it, here Id
        // and 3rd.
        QVERIFY(spec.find_var_spec("3rd")->is_private());
        QCOMPARE(spec.find_var_spec("3rd")->spec(), std::string());

        QCOMPARE(spec.child_count(), 1);
        const ZQObjectSpecChild* child = spec.child_at(0);
        QCOMPARE(child->member_tag(), std::string("tasks"));
        QCOMPARE(child->spec_name(), std::string("Task"));
        QCOMPARE(child->default_spec_name(), std::string("Plain_Task"));
        QCOMPARE(child->line_no(), 14);
        // The parse fills in the names only; the id of the child's spec is still -1 afterwards.
        QCOMPARE(child->spec_id(), -1);

        QCOMPARE(spec.script_count(), 3);
        QCOMPARE(spec.script_at(0)->name(), std::string("on_create"));
        QCOMPARE(spec.script_at(0)->shortcut(), std::string("F5"));
        // The line break right after the opening >" is not part of the script text.
        QCOMPARE(spec.script_at(0)->script(), std::string("set(\"x\");"));
        QCOMPARE(spec.script_at(1)->script(), std::string("a"));
        QCOMPARE(spec.script_at(1)->shortcut(), std::string());
        // Scripts are not merged by name: both scripts called run are kept, in order.
        QCOMPARE(spec.script_at(2)->name(), std::string("run"));
    }

    // Here the value comes first and the prompt second. The prompt turns off the derived state but
    // leaves the value spec 1+1 alone, and its own text "other" is dropped.
    void prompt_keeps_value_spec()
    {
        ZQObjectSpec spec("S");
        QCOMPARE(compile(spec, "$<A> = eval(\"1+1\"); $<A> = prompt(\"other\");").status, 0);
        const ZQVarSpec* a = spec.find_var_spec("A");
        QVERIFY(a->is_prompt());
        QVERIFY(!a->is_derived());
        QCOMPARE(a->spec(), std::string("1+1"));
    }

    void nothing_to_read_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << std::string();
        QTest::newRow("white space") << std::string(" \n\t\n");
        // The last comment has no line break after it; the end of the text closes it as well.
        QTest::newRow("comments") << std::string("# one\n  #\n# three");
    }

    void nothing_to_read()
    {
        QFETCH(std::string, text);
        ZQObjectSpec spec("S");
        const Outcome o = compile(spec, text);
        QCOMPARE(o.status, 0);
        QCOMPARE(o.line, -1);
        QCOMPARE(spec.var_spec_count() + spec.child_count() + spec.script_count() + spec.inherit_count(), 0);
    }

    // Without a flag a child is mandatory and single. [-] makes it optional, [] an optional array,
    // [+] a mandatory array, and [^] an optional array that also sets add_create.
    void child_flags_data()
    {
        QTest::addColumn<std::string>("flag");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<bool>("array");
        QTest::addColumn<bool>("addCreate");
        QTest::newRow("none") << std::string() << true << false << false;
        QTest::newRow("[-]") << std::string("[-]") << false << false << false;
        QTest::newRow("[]") << std::string("[]") << false << true << false;
        QTest::newRow("[+]") << std::string("[+]") << true << true << false;
        QTest::newRow("[^]") << std::string(" [^] ") << false << true << true;
    }

    void child_flags()
    {
        QFETCH(std::string, flag);
        QFETCH(bool, mandatory);
        QFETCH(bool, array);
        QFETCH(bool, addCreate);
        ZQObjectSpec spec("S");
        QCOMPARE(compile(spec, "\n$[ notes ] = ${ Note }" + flag + ";").status, 0);
        QCOMPARE(spec.child_count(), 1);
        const ZQObjectSpecChild* c = spec.child_at(0);
        QCOMPARE(c->member_tag(), std::string("notes"));
        QCOMPARE(c->spec_name(), std::string("Note"));
        QCOMPARE(c->default_spec_name(), std::string());
        QCOMPARE(c->line_no(), 2);
        QCOMPARE(c->is_mandatory(), mandatory);
        QCOMPARE(c->is_array(), array);
        QCOMPARE(c->add_create(), addCreate);
    }

    void errors_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<std::string>("message");
        auto row = [](const char* name, const std::string& text, int line, const std::string& rest) {
            QTest::newRow(name) << text << line << ("Task:" + std::to_string(line) + ": error  " + rest);
        };
        const std::string unterminated = "Unterminated line (must end with \";\").";
        row("last statement without ;", "baseOnly;\ndefunct", 2, unterminated);
        row("comment before ;", "defunct # why\n;", 1, unterminated);
        // Keywords must match in case: baseOnly is known, baseonly is not. This differs from the
        // constraint types, where INT is accepted.
        row("unknown word", "\n\nbaseonly;", 3, "Unknown symbol \"baseonly\"");
        // The "$" and "[" must stand together. With a blank between them the "$" is read alone and
        // is unknown.
        row("blank inside $[", "$ [a] = ${B};", 1, "Unknown symbol \"$\"");
        row("stray text", "\"x\";", 1, "Unknown symbol \"\"\"");
        row("inherits then ;", "inherits;", 1,
            "The inherits keyword should be followed by the name of an object spec.");
        row("inherits a text", "inherits \"Base\";", 1,
            "The inherits keyword should be followed by the name of an object spec.");

        row("private without $<", "private A;", 1, "private should be followed by a variable name.");
        // Names are looked up when the statement is read, so a definition further down does not
        // help.
        row("private of a later variable", "private $<A>;\n$<A> = init();", 1, "Could not find the variable A.");
        // The variable exists, but private reads plain names only: after A it expects ">" and
        // finds ":".
        row("private of an associative", "$<A> = init();\n$<A:x> = init();\nprivate $<A:x>;", 3,
            "Unterminated variable name.");
        row("private without comma", "$<A> = init();\nprivate $<A> $<B>;", 2, "missing end of line.");
        row("private empty name", "private $<>;", 1, "Invalid variable name.");

        row("constrain without $<", "constrain A int;", 1, "constrain should be followed by a variable name.");
        row("constrain undefined", "constrain $<A> int;", 1, "Could not find the variable A.");
        row("constrain unknown type", "$<A> = init();\nconstrain $<A> integer;", 2, "Unknown constrain type integer");
        row("constrain open text", "$<A> = init(); constrain $<A> choice \"a,b;", 1,
            "invalid assignment - Missing \"\"\"");
        row("constrain extra word", "$<A> = init(); constrain $<A> int x;", 1, unterminated);

        row("variable bad name", "$<-x> = init();", 1, "Invalid variable name.\n" + VAR_HELP);
        row("variable bad assoc", "$<A:> = init();", 1, "Invalid associative name.\n" + VAR_HELP);
        row("variable two words", "$<A B> = init();", 1, "Unterminated variable name.\n" + VAR_HELP);
        row("variable without =", "$<A> init();", 1, "missing variable assignment.\n" + VAR_HELP);
        row("kind in capitals", "$<A> = Init();", 1, "invalid value \"Init\" after assignment.");
        row("kind without (", "$<A> = init \"x\";", 1, "invalid assignment - Missing \"(\"");
        // The text inside the brackets is optional, as init() shows. A bare word is not a text, so
        // the parser takes it as left out and misses the ")" instead.
        row("value without quotes", "$<A> = init(today);", 1, "invalid assignment - Missing \")\"");
        row("value open text", "$<A> = init(\"today);", 1, "invalid assignment - Missing \"\"\"");

        row("child bad name", "$[] = ${B};", 1, "Invalid child name.\n" + CHILD_HELP);
        row("child two words", "$[a b] = ${B};", 1, "Unterminated child name.\n" + CHILD_HELP);
        row("child without =", "$[a] ${B};", 1, "Unknown symbol \"$\".\n" + CHILD_HELP);
        row("child without ${", "$[a] = B;", 1, "Missing spec name for child (\"B\" instead).\n" + CHILD_HELP);
        row("child empty spec", "$[a] = ${};", 1, "Invalid spec name.\n" + CHILD_HELP);
        row("child empty default", "$[a] = ${B=};", 1, "Invalid default spec name.\n" + CHILD_HELP);
        row("child two spec words", "$[a] = ${B C};", 1, "Unterminated spec name.\n" + CHILD_HELP);
        // [*] is not taken as a flag, so the parser goes on to look for the ";" and does not find
        // it.
        row("child unknown flag", "$[a] = ${B}[*];", 1, unterminated);

        // A script name may not begin with a digit, unlike the names of variables and specs.
        row("script name with digit", "@Script 1run \"x\";", 1, "@Script should be followed by the script name.");
        row("script without name", "@Script \"x\";", 1, "@Script should be followed by the script name.");
        row("script without text", "@Script run x;", 1, "@Script should be followed by NAME >\" SCRIPT \"<");
        row("script open text", "@Script run \"x;", 1, "@Script should be followed by >\" SCRIPT \"<");
        // A shortcut is one token. From Ctrl+S only Ctrl is taken, and the "+" then stands where
        // the script text should begin.
        row("shortcut of two tokens", "@Script run @Shortcut Ctrl+S \"x\";", 1,
            "@Script should be followed by NAME >\" SCRIPT \"<");
        // The keyword must end where the word ends, so the longer @Scripts is not read as @Script,
        // and the error names just the "@".
        row("@Scripts", "@Scripts run \"x\";", 1, "Unknown symbol \"@\"");
    }

    void errors()
    {
        QFETCH(std::string, text);
        QFETCH(int, line);
        QFETCH(std::string, message);
        ZQObjectSpec spec("Task");
        const Outcome o = compile(spec, text);
        QCOMPARE(o.status, 100000 + ZQErrC_FileLineInvalid);
        QCOMPARE(o.message, message);
        QCOMPARE(o.line, line);
    }

    void statements_before_an_error_stay()
    {
        ZQObjectSpec spec("Task");
        // The third statement fails at the bare word today. Nothing is rolled back and nothing
        // after it is read: Base and A stay, and C is never defined.
        const Outcome o = compile(spec, "inherits Base;\n$<A> = init(\"1\");\n$<B> = init(today);\n$<C> = init();");
        QCOMPARE(o.line, 3);
        QCOMPARE(spec.inherit_count(), 1);
        QCOMPARE(spec.find_var_spec("A")->spec(), std::string("1"));
        // The failing statement had read its tag: its new definition stays.
        QVERIFY(spec.find_var_spec("B"));
        QVERIFY(!spec.find_var_spec("C"));
    }

    void prefix_of_a_file()
    {
        ZQObjectSpec spec("Task");
        spec.set_source("/defs/specs.txt", 40);
        const Outcome o = compile(spec, "baseOnly;\n\n  defunct");
        QCOMPARE(o.message, std::string("/defs/specs.txt:43: error  Unterminated line (must end with \";\")."));
        // The line out stays within the text.
        QCOMPARE(o.line, 3);
    }

    void spec_names_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<bool>("valid");
        // A spec without a name is accepted.
        QTest::newRow("empty") << std::string() << true;
        QTest::newRow("digits first") << std::string("2_Do") << true;
        QTest::newRow("blank") << std::string("My Task") << false;
        QTest::newRow("minus") << std::string("my-task") << false;
    }

    void spec_names()
    {
        QFETCH(std::string, name);
        QFETCH(bool, valid);
        ZQObjectSpec spec(name);
        // The name check comes before the text is read.
        const Outcome o = compile(spec, "baseOnly;");
        if (valid) {
            QCOMPARE(o.status, 0);
            QVERIFY(spec.is_base_only());
            return;
        }
        QCOMPARE(o.status, 100000 + ZQErrC_FileLineInvalid);
        QCOMPARE(o.message, "The \"" + name +
                                "\" spec name is invalid - It should only contain letters, numbers or the \"_\" "
                                "character");
        // No line belongs to an error in the name, so the line is -1 as after a good parse. Only
        // the status tells the two apart.
        QCOMPARE(o.line, -1);
        QVERIFY(!spec.is_base_only());
    }

    void system_values()
    {
        // A system value the application added before the parse.
        ZQObjectSpec spec("S");
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Host", "", ZQVarKind::SysValue)), 0);
        // Three cases in one text: init on the existing Host sets its value but keeps its kind,
        // Host:Port takes the kind over from Host, and Other:x has no system value to take it
        // from.
        QCOMPARE(compile(spec, "$<Host> = init(\"h\");\n$<Host:Port> = init(\"80\");\n$<Other:x> = init();").status, 0);
        const ZQVarSpec* host = spec.find_var_spec("Host");
        QCOMPARE(spec.var_spec_count(), 3);
        QCOMPARE(host->spec(), std::string("h"));
        QVERIFY(host->is_sys_value());
        QVERIFY(spec.find_var_spec("Host:Port")->is_sys_value());
        QVERIFY(!spec.find_var_spec("Other:x")->is_sys_value());

        const Outcome o = compile(spec, "\nconstrain $<Host> int;");
        QCOMPARE(o.message, std::string("S:2: error  The variable Host is a system value and cannot have constraints."));
        // The refused constraint left nothing behind; had int been accepted, the letter would be
        // 'i'.
        QCOMPARE(host->constraint(), int('n'));
    }

    void constraint_words_data()
    {
        QTest::addColumn<std::string>("statement");
        QTest::addColumn<int>("letter");
        QTest::addColumn<std::string>("param");
        QTest::newRow("capitals") << std::string("constrain $<A> INT;") << int('i') << std::string();
        // Joined texts work for the parameter too: "a" and "|b" give a|b.
        QTest::newRow("mixed case with text") << std::string("constrain $<A> Choice \"a\" \"|b\";") << int('c')
                                              << std::string("a|b");
        QTest::newRow("raw text") << std::string("constrain $<A> reference >\"\\Task\"<;") << int('r')
                                  << std::string("\\Task");
        // The letter need not be the first one of the word: url gives 'w'. An empty text is
        // accepted and leaves the parameter empty.
        QTest::newRow("empty text") << std::string("constrain $<A> url \"\";") << int('w') << std::string();
    }

    void constraint_words()
    {
        QFETCH(std::string, statement);
        QFETCH(int, letter);
        QFETCH(std::string, param);
        ZQObjectSpec spec("S");
        QCOMPARE(compile(spec, "$<A> = init(\"x\");\n" + statement).status, 0);
        QCOMPARE(spec.find_var_spec("A")->constraint(), letter);
        QCOMPARE(spec.find_var_spec("A")->constraint_param(), param);
    }
};

QTEST_GUILESS_MAIN(TestSpecParser)
#include "tst_specparser.moc"

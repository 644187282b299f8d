/*
 * Runs ZQQuery::compile and ZQQuery::expand_prompts over short query texts and checks the
 * messages, line numbers and compiled objects that come out. The first half feeds broken and valid
 * statements to the compiler and reads the result back through condition_at, field_at and
 * prompt_at. The second half follows prompts: a compile creates them, set_prompt_values answers
 * them, and expand_prompts puts the answers into the text, after which the conditions hold them.
 * Errors arrive through the shared ZQError::instance(), so a test that provokes two failures and
 * reads the message clears it in between.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryCondDate.h"
#include "LibDatabase/db/ZQQueryCondId.h"
#include "LibDatabase/db/ZQQueryCondNum.h"
#include "LibDatabase/db/ZQQueryCondRegex.h"
#include "LibDatabase/db/ZQQueryCondSpec.h"
#include "LibDatabase/db/ZQQueryCondText.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryPrompt.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObjectIndexEntry.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Builds the tail that the syntax errors end with, so that the rows below need not spell it out.
// Hint("Field") gives: Field should be defined as Field: Tag=Value,Tag="Value";
const std::string Hint(const std::string& keyword)
{
    return keyword + " should be defined as " + keyword + ": Tag=Value,Tag=\"Value\";";
}

std::string class_name(const ZQObject& object)
{
    // Starts as null because the status of the call is thrown away; the pointer alone tells
    // whether an entry came back.
    ZQObjectIndexEntry* entry = nullptr;
    // No entry leaves the name empty, which the checks refuse.
    (void)object.index_entry(std::string(), entry);
    return entry ? entry->name() : std::string();
}

// Compiles a text under the name "Q"; the status comes back.
[[nodiscard]] int compile_text(ZQQuery& q, const std::string& text, int* line = nullptr)
{
    // The name is what error messages start with while no file position is set, hence the "Q:1:"
    // in the expected texts.
    q.set_name("Q");
    q.set_text(text);
    // The false asks for the prompts to be rebuilt from the text; keeping_prompts covers true. A
    // null line pointer is accepted by compile, so callers that don't check the line leave it out.
    return q.compile(false, line);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills a table,
// and the slot of the same name without the ending then runs once per row. Values must be streamed
// in column order and with the exact column type, which is why literals are wrapped in
// std::string: a bare literal would be stored as a QString and not fit the column.
class TestQueryCompile : public QObject
{
    Q_OBJECT
private slots:
    // Each row is a text that must fail, the whole message it must give and the line reported,
    // counted from 1. The messages are compared in full, so a change of wording in the compiler
    // has to be repeated here.
    void messages_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("message");
        QTest::addColumn<int>("line");
        const std::string c = Hint("Condition");
        // Keywords are matched with case, so "condition" is as unknown as a misspelt word.
        QTest::newRow("keyword in lower case")
            << std::string("condition: From=e, Value=x, Equal=1;") << std::string("Q:1: error  Unknown symbol \"condition\"")
            << 1;
        // Leading blanks are skipped and the semicolon is then read as a symbol of its own; an
        // empty statement is not accepted.
        QTest::newRow("stray semicolon") << std::string("  ;") << std::string("Q:1: error  Unknown symbol \";\"") << 1;
        QTest::newRow("quoted text as statement") << std::string("\n\"x\"")
                                                  << std::string("Q:2: error  Unknown symbol \"\"\"") << 2;
        QTest::newRow("no colon") << std::string("Field Title=a;")
                                  << "Q:1: error  Missing ':' - " + Hint("Field") << 1;
        // A tag is not allowed a digit, and the next row refuses an underscore. The message names
        // the whole word, Value2, not just the character that is wrong.
        QTest::newRow("tag with digit") << std::string("Condition: From=e, Value2=x;")
                                        << "Q:1: error  Unknown 'Value2' - Should be a new tag - " + c << 1;
        QTest::newRow("tag with underscore") << std::string("Condition: Min_Date=x;")
                                             << "Q:1: error  Unknown 'Min_Date' - Should be a new tag - " + c << 1;
        // The parser wants '=' right after the tag From, skips the blank and meets e, so e is what
        // it complains about.
        QTest::newRow("no equals sign") << std::string("Condition: From e;")
                                        << "Q:1: error  Unknown 'e' - Should be '=' sign - " + c << 1;
        // With no closing quote the value swallows the separators too. The message therefore
        // repeats everything from the opening quote to the end of the text.
        QTest::newRow("quote not closed") << std::string("Condition: From=\"e, Value=x;")
                                          << "Q:1: error  Missing quote after 'e, Value=x;' - " + c << 1;
        // The unquoted 1 runs to the end of the text, and the next token is empty, which shows as
        // '' in the message.
        QTest::newRow("no semicolon at the end") << std::string("Condition: From=e, Value=x, Equal=1")
                                                 << "Q:1: error  Unknown '' - Should be ';' or ',' - " + c << 1;
        // After a closing quote a separator must follow, or another quoted text (see "quoted texts
        // join" below). An unquoted e x would have been one value instead.
        QTest::newRow("quoted value runs on") << std::string("Condition: From=\"e\" x;")
                                              << "Q:1: error  Unknown 'x' - Should be ';' or ',' - " + c << 1;
        // From, Value and a type are needed for a condition. This row and those after it leave out
        // one at a time, and the wording "for Field" applies to conditions as well.
        QTest::newRow("condition without From") << std::string("Condition: Value=x, Equal=1;")
                                                << std::string("Q:1: error  Missing From for Field") << 1;
        QTest::newRow("condition without Value") << std::string("Condition: From=e, Equal=1;")
                                                 << std::string("Q:1: error  Missing Value for Field") << 1;
        // A quoted empty text counts the same as no Value at all, although the tag is present and
        // its syntax is right.
        QTest::newRow("empty quoted Value") << std::string("Condition: From=e, Value=\"\", Text=t;")
                                            << std::string("Q:1: error  Missing Value for Field") << 1;
        // From and Value are both there, but Exact does not choose a condition type by itself, so
        // nothing can be built.
        QTest::newRow("condition of no type") << std::string("Condition: From=e, Value=x, Exact=1;")
                                              << std::string("Q:1: error  Unknown condition type") << 1;
        QTest::newRow("field without Title") << std::string("Field: From=e, Value=x;")
                                             << std::string("Q:1: error  Missing Title for Field") << 1;
        QTest::newRow("field without From") << std::string("Field: Title=T, Value=x;")
                                            << std::string("Q:1: error  Missing From for Field") << 1;
        QTest::newRow("field without Value") << std::string("Field: Title=T, From=e;")
                                             << std::string("Q:1: error  Missing Value for Field") << 1;
        // A prompt must have a Title but may go without a Value; its value is then empty, as
        // statements_in_any_order_replace_the_arrays shows.
        QTest::newRow("prompt without Title") << std::string("Prompt: Value=Ann;")
                                              << std::string("Q:1: error  Missing Title for Prompt") << 1;
        // A statement is named by the line it starts on.
        QTest::newRow("statement over lines")
            << std::string("# head\n\nCondition:\n From=e,\n Value=x;") << std::string("Q:3: error  Unknown condition type")
            << 3;
    }
    void messages()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, message);
        QFETCH(int, line);
        ZQErrorCapture capture;
        ZQQuery q;
        // Starts at 0, which is not the line of a row, so a compile that failed without storing
        // the line would be noticed.
        int outLine = 0;
        const int status = compile_text(q, text, &outLine);
        QVERIFY(error_is_failure(status));
        QCOMPARE(ZQError::instance()->top_severity(), 1);
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_FileLineInvalid);
        // QCOMPARE wants the same type on both sides; qs turns the std::string texts into QString
        // for that.
        QCOMPARE(qs(ZQError::instance()->user_message()), qs(message));
        QCOMPARE(outLine, line);
    }

    // Checks that the line in a message can be shifted to the place of the text inside a larger
    // file, while the line handed back stays relative to the text itself.
    void line_numbers_follow_the_definition_file()
    {
        const std::string text = "Field: Title=A, From=e, Value=x;\n# note\nCondition: From=e, Equal=1;\n";
        ZQErrorCapture capture;
        ZQQuery q;
        q.set_name("Open");
        q.set_text(text);
        int outLine = 0;
        QVERIFY(error_is_failure(q.compile(false, &outLine)));
        QCOMPARE(qs(ZQError::instance()->user_message()), QString("Open:3: error  Missing Value for Field"));
        QCOMPARE(outLine, 3);
        // What compiled before the failure stays.
        QCOMPARE(q.field_count(), 1);
        QCOMPARE(q.condition_count(), 0);

        // Without this the message read below could still be the one from the first compile.
        ZQError::instance()->clear();
        // From here the path replaces the name Open at the start of the message, and 40 is added
        // to the line: 40 + 3 gives 43. outLine remains 3.
        q.set_file_position("/home/u/open.zqo", 40);
        QVERIFY(error_is_failure(q.compile(false, &outLine)));
        QCOMPARE(qs(ZQError::instance()->user_message()),
                 QString("/home/u/open.zqo:43: error  Missing Value for Field"));
        QCOMPARE(outLine, 3);
    }

    void long_prefix_is_cut()
    {
        ZQErrorCapture capture;
        ZQQuery q;
        // The start of the message, name and line included, is cut at 511 characters. A name of
        // 600 fills that alone, so ":1: error" is lost and the message goes on directly with the
        // unknown symbol.
        q.set_name(std::string(600, 'n'));
        q.set_text("x");
        QVERIFY(error_is_failure(q.compile(false)));
        QCOMPARE(qs(ZQError::instance()->user_message()), qs(std::string(511, 'n') + " Unknown symbol \"x\""));
    }

    void empty_texts()
    {
        ZQQuery q;
        int outLine = 0;
        QCOMPARE(compile_text(q, "", &outLine), 0);
        // A successful compile stores -1, meaning that no line is at fault. The 0 set above shows
        // that the value is really written.
        QCOMPARE(outLine, -1);
        // Blanks and comments make no statement, so a Condition behind a # is not compiled. The
        // comments come in three shapes: with text, with nothing after the #, and with a single
        // blank.
        QCOMPARE(compile_text(q, "  \n\t# Condition: From=e, Value=x, Equal=1;\n#\n# \n", &outLine), 0);
        QCOMPARE(q.condition_count(), 0);
        QCOMPARE(q.field_count(), 0);
        QCOMPARE(q.prompt_count(), 0);
    }

    // The items are placed after "From=e+p, " in a Condition. The detail column depends on the
    // class: for ZQQueryCondNum it is the type, minimum and maximum with blanks between, for a
    // date min or max, and for the others their spec, id, text or pattern.
    void conditions_data()
    {
        QTest::addColumn<std::string>("items");
        QTest::addColumn<std::string>("className");
        QTest::addColumn<std::string>("field");
        QTest::addColumn<std::string>("detail");
        QTest::addColumn<std::string>("qualifiers");
        const std::string n = "ZQQueryCondNum";
        // GreaterThan is type 1 and fills the minimum, leaving the maximum at 0, which reads "1 2
        // 0".
        QTest::newRow("greater than") << std::string("Value=Priority, GreaterThan=2") << n << std::string("Priority")
                                      << std::string("1 2 0") << std::string();
        // The number to compare with is kept in the minimum here, and the same goes for Equal
        // below.
        QTest::newRow("not equal") << std::string("Value=Priority, NotEqual=3") << n << std::string("Priority")
                                   << std::string("5 3 0") << std::string();
        // Both bounds together make one condition of type 3, whatever their order: LessThan comes
        // first in the text but still lands in the maximum, so the detail is "3 1 9.5".
        QTest::newRow("between") << std::string("Value=Cost, LessThan=9.5, GreaterThan=1") << n << std::string("Cost")
                                 << std::string("3 1 9.5") << std::string();
        QTest::newRow("less than") << std::string("Value=Cost, LessThan=4") << n << std::string("Cost")
                                   << std::string("2 0 4") << std::string();
        QTest::newRow("equal, number read from the start")
            << std::string("Value=Cost, Equal=12abc") << n << std::string("Cost") << std::string("4 12 0")
            << std::string();
        // A text with no leading number is taken as 0 and is not an error.
        QTest::newRow("equal, no number") << std::string("Value=Cost, Equal=abc") << n << std::string("Cost")
                                          << std::string("4 0 0") << std::string();
        // Spec wins over Equal and fixes the field as ObjectSpec. Value and Equal are used up
        // without effect, while Exact stays behind as a qualifier for the condition to look at
        // when it tests.
        QTest::newRow("spec ignores Value") << std::string("Value=Cost, Spec=Task, Exact=1, Equal=2")
                                            << std::string("ZQQueryCondSpec") << std::string("ObjectSpec")
                                            << std::string("Task") << std::string("Exact=1");
        // ID needs no Value, since its field is always ID. Reading stops at the first character
        // that is not a digit, so 12abc gives 12.
        QTest::newRow("id from leading digits") << std::string("ID=12abc") << std::string("ZQQueryCondId")
                                                << std::string("ID") << std::string("12") << std::string();
        // Text wins over Regex, and the pattern is dropped; it doesn't turn up among the
        // qualifiers.
        QTest::newRow("text drops a regex") << std::string("Value=Name, Regex=A.*, Text=Ann")
                                            << std::string("ZQQueryCondText") << std::string("Name")
                                            << std::string("Ann") << std::string();
        QTest::newRow("regex") << std::string("Value=Name, Regex=A.*") << std::string("ZQQueryCondRegex")
                               << std::string("Name") << std::string("A.*") << std::string();
        // With both dates given, MinDate wins and MaxDate is dropped. One condition holds one date
        // bound, so a range takes two conditions.
        QTest::newRow("min date") << std::string("Value=Due, MinDate=2026-01-02 0:00, MaxDate=2027-01-01 0:00")
                                  << std::string("ZQQueryCondDate") << std::string("Due") << std::string("min")
                                  << std::string();
        QTest::newRow("max date") << std::string("Value=Due, MaxDate=2027-01-01 0:00")
                                  << std::string("ZQQueryCondDate") << std::string("Due") << std::string("max")
                                  << std::string();
        // Tags that the condition does not use are kept in the order written, even those standing
        // before Value. The quotes protect the comma inside Format and are gone from the stored
        // value.
        QTest::newRow("other items are qualifiers, in order")
            << std::string("Start=2026-01-01, Value=Cost, Format=\"%d, %m\", Equal=1, Ccy=EUR") << n
            << std::string("Cost") << std::string("4 1 0") << std::string("Start=2026-01-01,Format=%d, %m,Ccy=EUR");
        // The first Value is the field. The second is not used by anything and so ends up as a
        // qualifier.
        QTest::newRow("a tag given twice") << std::string("Value=Cost, Value=Price, Equal=1") << n
                                           << std::string("Cost") << std::string("4 1 0")
                                           << std::string("Value=Price");
    }
    void conditions()
    {
        QFETCH(std::string, items);
        QFETCH(std::string, className);
        QFETCH(std::string, field);
        QFETCH(std::string, detail);
        QFETCH(std::string, qualifiers);
        ZQQuery q;
        QCOMPARE(compile_text(q, "Condition: From=e+p, " + items + ";"), 0);
        QCOMPARE(q.condition_count(), 1);
        const ZQQueryCond* c = q.condition_at(0);
        QCOMPARE(qs(class_name(*c)), qs(className));
        QCOMPARE(qs(c->from_text()), QString("e+p"));
        QCOMPARE(qs(c->field()), qs(field));
        QCOMPARE(qs(c->qualifier_text()), qs(qualifiers));
        std::string got;
        // Picks the detail to compare by the real class of the condition. If none fits, got stays
        // empty and the last check fails.
        if (auto num = dynamic_cast<const ZQQueryCondNum*>(c)) {
            // A stream prints doubles without trailing zeros, so 2.0 comes out as 2 and 9.5 as
            // 9.5, matching the rows.
            std::ostringstream s;
            s << num->condition_type() << ' ' << num->minimum() << ' ' << num->maximum();
            got = s.str();
        } else if (auto spec = dynamic_cast<const ZQQueryCondSpec*>(c)) {
            got = spec->spec();
        } else if (auto id = dynamic_cast<const ZQQueryCondId*>(c)) {
            got = std::to_string(id->id());
        } else if (auto text = dynamic_cast<const ZQQueryCondText*>(c)) {
            got = text->text();
        } else if (auto regex = dynamic_cast<const ZQQueryCondRegex*>(c)) {
            got = regex->text();
        } else if (auto date = dynamic_cast<const ZQQueryCondDate*>(c)) {
            got = date->is_min() ? "min" : "max";
            // The detail says just min or max, so whether the date text was readable is checked
            // here.
            QVERIFY(date->date().is_valid());
        }
        QCOMPARE(qs(got), qs(detail));
    }

    // Each value is set between "Value=" and ", Text=t;" and read back through field(). Together
    // the rows fix how blanks, quotes, raw text and # are treated inside a value.
    void values_data()
    {
        QTest::addColumn<std::string>("value");
        QTest::addColumn<std::string>("read");
        // The run of blanks before the comma shrinks to one but is not removed, unlike blanks in
        // front of a value.
        QTest::newRow("blank before the separator kept once") << std::string("x  ") << std::string("x ");
        QTest::newRow("blank runs inside become one") << std::string("Due \t\n date") << std::string("Due date");
        QTest::newRow("blanks before the value skipped") << std::string("  \n x") << std::string("x");
        // Characters that end a word, such as - . and =, stay part of the value, and no blank is
        // put between the pieces.
        QTest::newRow("tokens joined as written") << std::string("a-b.c=d") << std::string("a-b.c=d");
        QTest::newRow("quoted kept exactly") << std::string("\"  a, b; c \"") << std::string("  a, b; c ");
        // A blank in quotes is content, so it is neither skipped as leading space nor taken for a
        // missing value.
        QTest::newRow("quoted single blank") << std::string("\" \"") << std::string(" ");
        // A comma in quotes must not be taken for the separator, even when it is the whole value.
        QTest::newRow("quoted lone comma") << std::string("\",\"") << std::string(",");
        // The blanks and the line end between two quoted texts vanish, which lets a long value be
        // split over lines.
        QTest::newRow("quoted texts join") << std::string("\"ab\" \n \"cd\"") << std::string("abcd");
        // Inside quotes, a backslash before a quote mark gives the quote mark, and backslash n
        // gives a line end.
        QTest::newRow("quoted escapes") << std::string("\"say \\\"hi\\\"\\nnow\"") << std::string("say \"hi\"\nnow");
        QTest::newRow("hash inside quotes") << std::string("\"a # b\"") << std::string("a # b");
        // Between >" and "< the text is taken literally: backslash, quote marks and separators
        // have no meaning. The line end right after the opening mark is dropped.
        QTest::newRow("raw text") << std::string(">\"\nC:\\dir \"q\", x;\"<") << std::string("C:\\dir \"q\", x;");
        // The rest of the line belongs to the value, which runs on to the next separator.
        QTest::newRow("hash inside an unquoted value") << std::string("a #b, c\nd") << std::string("a #b, cd");
        // The blank after the # is kept, the line end adds nothing, and the two blanks on the next
        // line become one, so two blanks stand before d.
        QTest::newRow("hash with a blank rest") << std::string("a # \n  d") << std::string("a #  d");
        // A quote that opens in the middle of an unquoted value still protects the comma inside
        // it, but the quote marks themselves stay in the value.
        QTest::newRow("quote inside an unquoted value") << std::string("a \"b,c\" d") << std::string("a \"b,c\" d");
    }
    void values()
    {
        QFETCH(std::string, value);
        QFETCH(std::string, read);
        ZQQuery q;
        QCOMPARE(compile_text(q, "Condition: From=e, Value=" + value + ", Text=t;"), 0);
        QCOMPARE(qs(q.condition_at(0)->field()), qs(read));
    }

    // The blank before the comma becomes part of the name, so "From=e ," gives a different name
    // from "From=e,".
    void unquoted_from_keeps_its_blank()
    {
        ZQQuery q;
        QCOMPARE(compile_text(q, "Condition: From=e , Value=x, Equal=1;"), 0);
        QCOMPARE(qs(q.condition_at(0)->from_at(0)), QString("e "));
    }

    void comments_between_statements()
    {
        ZQQuery q;
        // A comment of one blank ends at its line end and leaves the next keyword alone.
        QCOMPARE(compile_text(q, "# \nField: Title=A, From=e, Value=x; # Field: Title=B;\n#\nField: Title=C, "
                                 "From=e, Value=y;"),
                 0);
        // Field B stands behind a # on the line of field A and is not compiled, so C is at index
        // 1.
        QCOMPARE(q.field_count(), 2);
        QCOMPARE(qs(q.field_at(1)->title()), QString("C"));
    }

    // The items follow a fixed Title, From and Value. In these rows kind is 2 for a range and 0
    // otherwise, and a field counts as expanded when a RangeType was given.
    void fields_data()
    {
        QTest::addColumn<std::string>("items");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<std::string>("qualifiers");
        QTest::newRow("plain") << std::string("Format=%d") << 0 << false << std::string("Format=%d");
        QTest::newRow("date range") << std::string("RangeType=Date, RangeStart=2026-01-01 0:00, RangeEnd=2026-03-01 "
                                                   "0:00, RangeDiv=1 month")
                                    << 2 << true << std::string();
        // Number gives the same kind as Date, and the start and end of the range may be left out.
        QTest::newRow("number range") << std::string("RangeType=Number, RangeDiv=1 day") << 2 << true
                                      << std::string();
        // The type is matched with case: date is not Date, so the kind falls back to 0. The field
        // is still expanded, and the range tags are still used up.
        QTest::newRow("range type in lower case") << std::string("RangeType=date, RangeDiv=1 day") << 0 << true
                                                  << std::string();
        // With no RangeType the other range tags have no use and are taken away, so that just Ccy
        // is left as a qualifier.
        QTest::newRow("range without a type dropped")
            << std::string("RangeStart=a, RangeEnd=b, RangeDiv=1 day, Ccy=EUR") << 0 << false
            << std::string("Ccy=EUR");
    }
    void fields()
    {
        QFETCH(std::string, items);
        QFETCH(int, kind);
        QFETCH(bool, expanded);
        QFETCH(std::string, qualifiers);
        ZQQuery q;
        QCOMPARE(compile_text(q, "Field: Title=%b, From=e, Value=Cost, " + items + ";"), 0);
        const ZQQueryField* f = q.field_at(0);
        // A failing QVERIFY leaves the slot, so the lines below don't go through a null pointer.
        QVERIFY(f);
        QCOMPARE(qs(f->title()), QString("%b"));
        QCOMPARE(qs(f->from_text()), QString("e"));
        QCOMPARE(qs(f->field()), QString("Cost"));
        QCOMPARE(f->kind(), kind);
        QCOMPARE(f->is_expanded(), expanded);
        QCOMPARE(qs(f->qualifier_text()), qs(qualifiers));
    }

    void statements_in_any_order_replace_the_arrays()
    {
        ZQQuery q;
        // The marker $<Who> is an ordinary value at this stage; compile does not put the answer
        // in, and that is left to expand_prompts.
        const std::string text = "Prompt: Title=Who, Value=Ann, Other=1;\nField: Title=N, From=e, Value=Name;\n"
                                 "Condition: From=e, Value=Owner, Text=$<Who>;\nPrompt: Title=Min;";
        QCOMPARE(compile_text(q, text), 0);
        QCOMPARE(q.prompt_count(), 2);
        QCOMPARE(qs(q.prompt_at(0)->title()), QString("Who"));
        QCOMPARE(qs(q.prompt_at(0)->value()), QString("Ann"));
        QCOMPARE(qs(q.prompt_at(1)->value()), QString());
        QCOMPARE(q.condition_count(), 1);
        QCOMPARE(q.field_count(), 1);
        // Compiling again starts from empty arrays.
        QCOMPARE(q.compile(false), 0);
        // Had the second compile added to the arrays, there would be 4 prompts, 2 conditions and 2
        // fields.
        QCOMPARE(q.prompt_count(), 2);
        QCOMPARE(q.condition_count(), 1);
        QCOMPARE(q.field_count(), 1);
    }

    // Compiling with true keeps the existing prompts, so an answer already given outlives a new
    // compile instead of going back to the Value in the text.
    void keeping_prompts()
    {
        ZQQuery q;
        QCOMPARE(compile_text(q, "Prompt: Title=Who, Value=Ann;"), 0);
        q.prompt_at(0)->set_value("Bob");
        QCOMPARE(q.compile(true), 0);
        QCOMPARE(q.prompt_count(), 1);
        QCOMPARE(qs(q.prompt_at(0)->value()), QString("Bob"));
        // The statement is still read for its syntax.
        ZQErrorCapture capture;
        q.set_text("Prompt: Title=Who, Value=\"Ann\" x;");
        QVERIFY(error_is_failure(q.compile(true)));
        QCOMPARE(qs(ZQError::instance()->user_message()),
                 qs("Q:1: error  Unknown 'x' - Should be ';' or ',' - " + Hint("Prompt")));
        // Neither the failure nor the Prompt statement that was read changed the kept prompts.
        QCOMPARE(q.prompt_count(), 1);
    }

    // take_tag removes the pair it returns, so asking again moves on to the next one with that
    // name. When none is left it gives an empty string, and B is untouched throughout.
    void take_tag_takes_the_first()
    {
        ZQQueryTags tags = {{"A", "1"}, {"B", "2"}, {"A", "3"}};
        QCOMPARE(qs(ZQQuery::take_tag("A", tags)), QString("1"));
        QCOMPARE(qs(ZQQuery::take_tag("A", tags)), QString("3"));
        QCOMPARE(qs(ZQQuery::take_tag("A", tags)), QString());
        QCOMPARE(tags.size(), std::size_t(1));
    }

    void parser_drops_pairs_on_failure()
    {
        ZQErrorCapture capture;
        ZQQueryParser p;
        // C has no '=', so the parse fails after A and B were already read. The list must still be
        // empty, so that a caller can't use half a statement.
        p.tokenise(": A=1, B=2, C");
        ZQQueryTags tags;
        QVERIFY(error_is_failure(p.parse_tags(tags, "P:1: error ", "Field")));
        QVERIFY(tags.empty());
        // The same parser takes a new text after a failure. Blanks around the tag and the '=' are
        // skipped, but the one before the comma stays in the value "1 ". Parsing stops behind the
        // semicolon, leaving rest as the next token.
        p.tokenise(" : A = 1 ,B=\"2\";rest");
        QCOMPARE(p.parse_tags(tags, "P:1: error ", "Field"), 0);
        QCOMPARE(tags.size(), std::size_t(2));
        QCOMPARE(qs(tags[0].second), QString("1 "));
        QCOMPARE(qs(tags[1].second), QString("2"));
        QCOMPARE(qs(p.next()), QString("rest"));
    }

    // Prompts and their answers.

    void prompt_supplied_mark()
    {
        ZQQueryPrompt p("Who", "Ann");
        QVERIFY(!p.take_supplied());
        p.set_value("Bob");
        QVERIFY(p.take_supplied());
        QVERIFY(!p.take_supplied());
        QCOMPARE(qs(p.value()), QString("Bob"));
        ZQQueryPrompt copy(p);
        QCOMPARE(qs(copy.title()), QString("Who"));
        QCOMPARE(qs(copy.value()), QString("Bob"));
    }

    void prompt_lookups()
    {
        ZQQuery q;
        QCOMPARE(compile_text(q, "Prompt: Title=A, Value=1; Prompt: Title=B, Value=2; Prompt: Title=A, Value=3;"), 0);
        // Two prompts are titled A, and the first is found. Titles are matched with case, and an
        // index outside the list gives null.
        QCOMPARE(q.find_prompt("A"), q.prompt_at(0));
        QVERIFY(q.find_prompt("a") == nullptr);
        QVERIFY(q.prompt_at(3) == nullptr);
        QVERIFY(q.prompt_at(-1) == nullptr);
        // Answers go to the prompts by position. Those beyond the last prompt are ignored, and
        // prompts beyond the last answer keep their value, as the shorter list below shows.
        q.set_prompt_values({"x", "y", "z", "extra"});
        QCOMPARE(q.prompt_values(), (std::vector<std::string>{"x", "y", "z"}));
        q.set_prompt_values({"only"});
        QCOMPARE(q.prompt_values(), (std::vector<std::string>{"only", "y", "z"}));
        // Answers set through the query mark the prompt as supplied, just as set_value on the
        // prompt does.
        QVERIFY(q.prompt_at(0)->take_supplied());
    }

    // The expanded column is the whole text after the answer went in, and read is what the Text
    // condition then holds. Having both shows that the quoting added to the text is undone when it
    // is read.
    void expand_prompts_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("answer");
        QTest::addColumn<std::string>("expanded");
        QTest::addColumn<std::string>("read");
        const std::string p = "Prompt: Title=Who;\n";
        QTest::newRow("every marker, once") << p + "Condition: From=e, Value=$<Who>, Text=$<Who>;" << std::string("Ann")
                                            << p + "Condition: From=e, Value=Ann, Text=Ann;" << std::string("Ann");
        // An answer is not searched for markers again, so one that looks like its own marker goes
        // in once and expansion ends.
        QTest::newRow("an answer holding the marker")
            << p + "Condition: From=e, Value=x, Text=$<Who>;" << std::string("$<Who>")
            << p + "Condition: From=e, Value=x, Text=$<Who>;" << std::string("$<Who>");
        QTest::newRow("inside a longer value") << p + "Condition: From=e, Value=x, Text=Mr $<Who> Sr;"
                                               << std::string("A-B") << p + "Condition: From=e, Value=x, Text=Mr A-B Sr;"
                                               << std::string("Mr A-B Sr");
        // Answers are values: a separator in one is quoted, never read as syntax.
        QTest::newRow("comma in an unquoted value")
            << p + "Condition: From=e, Value=x, Text=$<Who>;" << std::string("Smith, John")
            << p + "Condition: From=e, Value=x, Text=\"Smith, John\";" << std::string("Smith, John");
        // The answer becomes one quoted value, so the statement inside it stays text; the check on
        // the condition count relies on this.
        QTest::newRow("statement in an answer")
            << p + "Condition: From=e, Value=x, Text=$<Who>;" << std::string("a; Condition: From=p, Value=y, Equal=1")
            << p + "Condition: From=e, Value=x, Text=\"a; Condition: From=p, Value=y, Equal=1\";"
            << std::string("a; Condition: From=p, Value=y, Equal=1");
        // The value is quoted already, so no new quotes are added; the quote marks in the answer
        // get a backslash instead and can't close the value.
        QTest::newRow("quotes in a quoted value")
            << p + "Condition: From=e, Value=x, Text=\"<$<Who>>\";" << std::string("a\", Text=\"b")
            << p + "Condition: From=e, Value=x, Text=\"<a\\\", Text=\\\"b>\";" << std::string("<a\", Text=\"b>");
        // A backslash in a quoted value is doubled, or it would be read together with the d after
        // it.
        QTest::newRow("backslash in a quoted value") << p + "Condition: From=e, Value=x, Text=\"$<Who>!\";"
                                                     << std::string("C:\\d") << p + "Condition: From=e, Value=x, Text=\"C:\\\\d!\";"
                                                     << std::string("C:\\d!");
        // Raw text has no escapes, so the answer goes in unchanged. A quote mark ends raw text
        // just when < follows it.
        QTest::newRow("quote mark in a raw value")
            << p + "Condition: From=e, Value=x, Text=>\"$<Who>\"<;" << std::string("say \"hi\"")
            << p + "Condition: From=e, Value=x, Text=>\"say \"hi\"\"<;" << std::string("say \"hi\"");
        // The marker in the comment is filled in too, with the line end turned into a blank.
        // Otherwise "Condition: bad" would start a line of its own and be compiled.
        QTest::newRow("line end in a comment") << p + "# for $<Who>\nCondition: From=e, Value=x, Text=t;"
                                               << std::string("a\nCondition: bad")
                                               << p + "# for a Condition: bad\nCondition: From=e, Value=x, Text=t;"
                                               << std::string("t");
    }
    void expand_prompts()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, answer);
        QFETCH(std::string, expanded);
        QFETCH(std::string, read);
        ZQQuery q;
        QCOMPARE(compile_text(q, text), 0);
        q.set_prompt_values({answer});
        QCOMPARE(q.expand_prompts(), 0);
        QCOMPARE(qs(q.expanded()), qs(expanded));
        // The markers stay in text(); the filled-in form is kept apart in expanded().
        QCOMPARE(qs(q.text()), qs(text));
        // One condition before and one after: no answer has added a statement.
        QCOMPARE(q.condition_count(), 1);
        const auto* cond = dynamic_cast<const ZQQueryCondText*>(q.condition_at(0));
        QVERIFY(cond);
        QCOMPARE(qs(cond->text()), qs(read));
        QCOMPARE(qs(cond->from_text()), QString("e"));
        // The prompts and their answers stay.
        QCOMPARE(q.prompt_values(), std::vector<std::string>{answer});
    }

    // Here the answer has to be refused. The compiles column tells whether the text with its
    // marker still in place compiles.
    void answers_that_cannot_be_values_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("answer");
        QTest::addColumn<bool>("compiles");
        const std::string p = "Prompt: Title=Who;\n";
        // An answer may stand for a value but not for a keyword, even where the result would be a
        // correct statement. The next row says the same of a tag.
        QTest::newRow("marker as a keyword")
            << p + "$<Who>: From=e, Value=x, Text=t;" << std::string("Condition") << false;
        QTest::newRow("marker as a tag") << p + "Condition: From=e, $<Who>=x, Text=t;" << std::string("Value") << false;
        // The value begins unquoted with Mr, and quotes opened later in an unquoted value would be
        // kept as part of it. The comma can't be protected without changing the answer.
        QTest::newRow("separator inside a longer value")
            << p + "Condition: From=e, Value=x, Text=Mr $<Who>;" << std::string("a, b") << true;
        // The answer contains "< which would close the raw text early, and raw text has no way to
        // escape it.
        QTest::newRow("end of a raw value")
            << p + "Condition: From=e, Value=x, Text=>\"$<Who>\"<;" << std::string("a\"<, Text=b") << true;
        // A backslash elsewhere in a quoted value is doubled, but as the last character before the
        // closing quote it is refused.
        QTest::newRow("backslash before the closing quote")
            << p + "Condition: From=e, Value=x, Text=\"$<Who>\";" << std::string("a\\") << true;
    }
    void answers_that_cannot_be_values()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, answer);
        QFETCH(bool, compiles);
        ZQErrorCapture capture;
        ZQQuery q;
        // A marker inside a value compiles; one out of place fails the compile
        // too. Either way the prompt before it is there.
        QCOMPARE(!error_is_failure(compile_text(q, text)), compiles);
        QCOMPARE(q.prompt_count(), 1);
        // The first two rows leave a compile error behind; it must go before the message of
        // expand_prompts is read.
        ZQError::instance()->clear();
        // Kept to show that a refused answer leaves the expanded text as it was.
        const std::string before = q.expanded();
        q.set_prompt_values({answer});
        const int status = q.expand_prompts();
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_severity(status), 1);
        QCOMPARE(qs(ZQError::instance()->user_message()),
                 QString("The answer to the prompt Who cannot be put into the query as a value."));
        QCOMPARE(qs(q.expanded()), qs(before));
    }

    // Without a Prompt statement there is nothing to fill in, so $<Who> is left standing as plain
    // text, and that is no error.
    void expand_without_prompts_changes_nothing()
    {
        ZQQuery q;
        QCOMPARE(compile_text(q, "Condition: From=e, Value=x, Text=$<Who>;"), 0);
        QCOMPARE(q.expand_prompts(), 0);
        QCOMPARE(qs(q.expanded()), qs(q.text()));
        QCOMPARE(qs(dynamic_cast<const ZQQueryCondText*>(q.condition_at(0))->text()), QString("$<Who>"));
    }
};

// Defines main() with a core application and no GUI, so the tests run without a display. As it
// defines main, this file has to be linked into a program of its own.
QTEST_GUILESS_MAIN(TestQueryCompile)
#include "tst_querycompile.moc"

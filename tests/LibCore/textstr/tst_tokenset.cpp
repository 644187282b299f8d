#include "tests/support/ZQTestSupport.h"
#include "LibCore/textstr/ZQTokenSet.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Tokens and lines as "tok@line|tok@line", read back from the dump (its values
// start after the widest label, so blank tokens survive).
std::string contents(const ZQTokenSet& t)
{
    std::ostringstream o;
    t.dump(o, 0);
    std::vector<std::string> rows;
    std::istringstream in(o.str());
    std::string row;
    std::getline(in, row);
    size_t width = 0;
    while (std::getline(in, row)) {
        rows.push_back(row);
        width = std::max(width, row.find(':') - 1);
    }
    std::vector<std::string> tokens, lines;
    for (const std::string& r : rows)
        (r.compare(1, 6, "lineNo") == 0 ? lines : tokens).push_back(r.substr(width + 3));
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i)
        out += (i ? "|" : "") + tokens[i] + "@" + (i < lines.size() ? lines[i] : "?");
    if (lines.size() != tokens.size())
        out += "|lines out of step";
    return out;
}

// Makes a list from "tok|tok|..." with line numbers 1, 2, ... ("_" is a blank token).
void fill(ZQTokenSet& t, const QString& spec)
{
    t.clear();
    if (spec.isEmpty())
        return;
    int line = 1;
    for (const QString& p : spec.split('|'))
        t.add_token(p == "_" ? std::string(" ") : p.toStdString(), line++);
}

} // namespace

class TestTokenSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanning_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("after");
        QTest::newRow("word upper") << "word" << "Ab_c9" << 0 << true << "AB_C" << 4;
        QTest::newRow("word kept") << "word" << "Ab_c9" << 0 << false << "Ab_c" << 4;
        QTest::newRow("word mid text") << "word" << "12ab+" << 2 << false << "ab" << 4;
        QTest::newRow("word stops at high byte") << "word" << QString::fromUtf8("abé") << 0 << true << "AB" << 2;
        QTest::newRow("word outside set") << "word" << "9ab" << 0 << true << "" << 0;
        QTest::newRow("word at end") << "word" << "ab" << 2 << true << "" << 2;
        QTest::newRow("identifier kept") << "identifier" << "Ab_c9" << 0 << false << "Ab_c9" << 5;
        QTest::newRow("identifier upper") << "identifier" << "x1y2 z" << 0 << true << "X1Y2" << 4;
        QTest::newRow("identifier from digit") << "identifier" << "9ab-" << 0 << false << "9ab" << 3;
        QTest::newRow("number negative") << "number" << "-12-3" << 0 << false << "-12" << 3;
        QTest::newRow("number at end") << "number" << "5" << 0 << false << "5" << 1;
        QTest::newRow("number mid text") << "number" << "a-7b" << 1 << false << "-7" << 3;
        QTest::newRow("number minus only") << "number" << "-x" << 0 << false << "-" << 1;
        QTest::newRow("number stops at point") << "number" << "3.5" << 0 << false << "3" << 1;
        QTest::newRow("number outside set") << "number" << "x5" << 0 << false << "" << 0;
        QTest::newRow("number past end") << "number" << "5" << 4 << false << "" << 4;
    }
    void scanning()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, upper);
        QFETCH(QString, token);
        QFETCH(int, after);
        ZQTokenSet t;
        const std::string s = text.toStdString();
        int got = kind == "word"         ? t.read_word(s, position, upper, 6)
                  : kind == "identifier" ? t.read_identifier(s, position, upper, 6)
                                         : t.read_number(s, position, 6);
        QCOMPARE(got, after);
        QCOMPARE(t.size(), 1);
        QCOMPARE(qs(contents(t)), token + "@6");
    }

    void blanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("lineAfter");
        QTest::addColumn<QString>("tokens");
        QTest::newRow("blanks line feed tab") << "  \n\tx" << 0 << 4 << 4 << " @4";
        QTest::newRow("carriage return") << "\r\n" << 0 << 0 << 3 << "";
        QTest::newRow("stops before carriage return") << " \r" << 0 << 1 << 3 << " @3";
        QTest::newRow("two line feeds") << "a\n\n b" << 1 << 4 << 5 << " @5";
        QTest::newRow("no white space") << "ab" << 0 << 0 << 3 << "";
        QTest::newRow("at end") << "a " << 2 << 2 << 3 << "";
    }
    void blanks()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, after);
        QFETCH(int, lineAfter);
        QFETCH(QString, tokens);
        ZQTokenSet t;
        int line = 3;
        QCOMPARE(t.read_blanks(text.toStdString(), position, line), after);
        QCOMPARE(line, lineAfter);
        QCOMPARE(qs(contents(t)), tokens);

        // Without a counter the line value is the run's number of line feeds.
        ZQTokenSet run;
        QCOMPARE(run.read_blank_run(text.toStdString(), position), after);
        if (!tokens.isEmpty())
            QCOMPARE(qs(contents(run)), QString(" @%1").arg(lineAfter - 3));
        else
            QCOMPARE(run.size(), 0);
    }

    // A small tokeniser loop of the kind the parsers run, with lines counted.
    void tokenise_with_lines()
    {
        const std::string src = "Name  <= 12\n\n  value,-3\tend";
        ZQTokenSet t;
        int line = 1;
        int pos = 0;
        while (pos < static_cast<int>(src.size())) {
            char c = src[static_cast<size_t>(pos)];
            if (c == ' ' || c == '\t' || c == '\n')
                pos = t.read_blanks(src, pos, line);
            else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
                pos = t.read_identifier(src, pos, false, line);
            else {
                t.add_char(c, line);
                ++pos;
            }
        }
        QCOMPARE(qs(contents(t)), QString("Name@1| @1|<@1|=@1| @1|12@1| @3|value@3|,@3|-@3|3@3| @3|end@3"));
        QCOMPARE(t.line_number(), 1);
        QCOMPARE(qs(t.next()), QString("Name"));
        QVERIFY(!t.expect("<>"));
        QVERIFY(t.expect("<="));
        // The front tests see the blank that follows; skipping it first is the caller's part.
        QVERIFY(!t.first_is_integer());
        QCOMPARE(qs(t.skip_blanks()), QString(" "));
        QVERIFY(t.first_is_integer());
        QCOMPARE(qs(t.next()), QString("12"));
        QCOMPARE(t.line_number(), 3);
        QVERIFY(t.first_is_alpha());
        QCOMPARE(qs(t.next()), QString("value"));
        QVERIFY(t.take_char(','));
        QVERIFY(t.expect("-3"));
        QCOMPARE(qs(t.last_non_blank()), QString("end"));
        QCOMPARE(qs(t.next()), QString("end"));
        QCOMPARE(t.size(), 0);
        QCOMPARE(t.line_number(), 0);
        QCOMPARE(qs(t.next()), QString());
    }

    void expect_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("left");
        QTest::newRow("two characters from two tokens") << "<|=|x" << "<=" << true << "x@3";
        QTest::newRow("two characters in one token") << "<=|x" << "<=" << true << "x@2";
        QTest::newRow("wrong second") << "<|>" << "<=" << false << "<@1|>@2";
        QTest::newRow("empty list") << "" << "<=" << false << "";
        QTest::newRow("after blanks") << "_|_|AND|x" << "AND" << true << "x@4";
        QTest::newRow("blank inside") << "<|_|=" << "<=" << false << "<@1| @2|=@3";
        QTest::newRow("token longer") << "<==" << "<=" << false << "<==@1";
        QTest::newRow("runs out") << "<" << "<=" << false << "<@1";
        QTest::newRow("case counts") << "and" << "AND" << false << "and@1";
        QTest::newRow("word over tokens") << "EN|D|x" << "END" << true << "x@3";
    }
    void expect()
    {
        QFETCH(QString, tokens);
        QFETCH(QString, expected);
        QFETCH(bool, taken);
        QFETCH(QString, left);
        ZQTokenSet t;
        fill(t, tokens);
        QCOMPARE(t.expect(expected.toStdString()), taken);
        QCOMPARE(qs(contents(t)), left);
    }

    void take_char_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("left");
        QTest::newRow("comma") << "_|,|a" << true << "a@3";
        QTest::newRow("double comma") << "_|,,|a" << false << ",,@2|a@3";
        QTest::newRow("other") << ";" << false << ";@1";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("only blanks") << "_|_" << false << "";
    }
    void take_char()
    {
        QFETCH(QString, tokens);
        QFETCH(bool, taken);
        QFETCH(QString, left);
        ZQTokenSet t;
        fill(t, tokens);
        QCOMPARE(t.take_char(','), taken);
        QCOMPARE(qs(contents(t)), left);
    }

    void front_tests_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("integer");
        QTest::newRow("minus alone") << "-" << false << true;
        QTest::newRow("leading zeros") << "007" << false << true;
        QTest::newRow("negative") << "-42" << false << true;
        QTest::newRow("digit then letter") << "1a" << false << false;
        QTest::newRow("minus inside") << "4-2" << false << false;
        QTest::newRow("word") << "Due" << true << false;
        QTest::newRow("underscore") << "a_b" << false << false;
        QTest::newRow("blank first") << "_|abc" << false << false;
        QTest::newRow("empty list") << "" << false << false;
        QTest::newRow("high byte") << QString::fromUtf8("é") << false << false;
    }
    void front_tests()
    {
        QFETCH(QString, tokens);
        QFETCH(bool, alpha);
        QFETCH(bool, integer);
        ZQTokenSet t;
        fill(t, tokens);
        QCOMPARE(t.first_is_alpha(), alpha);
        QCOMPARE(t.first_is_integer(), integer);
        QCOMPARE(qs(t.first()), tokens.isEmpty() ? QString() : (tokens.startsWith("_") ? QString(" ") : tokens));
        // Asking changes nothing.
        QCOMPARE(t.size(), tokens.isEmpty() ? 0 : tokens.split('|').size());
    }

    void skip_and_next()
    {
        ZQTokenSet t;
        fill(t, "_|_|_");
        QCOMPARE(qs(t.next()), QString());
        QCOMPARE(t.size(), 0);

        fill(t, "_|_|a|_|b");
        QCOMPARE(qs(t.skip_blanks()), QString("  "));
        QCOMPARE(qs(t.skip_blanks()), QString());
        QCOMPARE(t.line_number(), 3);
        QCOMPARE(qs(t.next()), QString("a"));
        QCOMPARE(t.line_number(), 5);
        QCOMPARE(qs(t.first()), QString("b"));
    }

    void from_the_back_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<QString>("lastNonBlank");
        QTest::addColumn<QString>("popped");
        QTest::addColumn<QString>("left");
        QTest::newRow("trailing blanks") << "a|_|b|_|_" << "b" << "b" << "a@1| @2";
        QTest::newRow("no blanks") << "a|b" << "b" << "b" << "a@1";
        QTest::newRow("only blanks") << "_|_" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("single") << "x" << "x" << "x" << "";
    }
    void from_the_back()
    {
        QFETCH(QString, tokens);
        QFETCH(QString, lastNonBlank);
        QFETCH(QString, popped);
        QFETCH(QString, left);
        ZQTokenSet t;
        fill(t, tokens);
        QCOMPARE(qs(t.last_non_blank()), lastNonBlank);
        QCOMPARE(qs(t.pop_last()), popped);
        QCOMPARE(qs(contents(t)), left);
    }

    void drop_trailing()
    {
        ZQTokenSet t;
        fill(t, "_|a|_|_");
        t.drop_trailing_blanks();
        QCOMPARE(qs(contents(t)), QString(" @1|a@2"));
        t.drop_trailing_blanks();
        QCOMPARE(t.size(), 2);
        // A token is appended after a pop with its own line, lists still in step.
        t.pop_last();
        t.add_char('z', 9);
        QCOMPARE(qs(contents(t)), QString(" @1|z@9"));
    }

    void dump_layout()
    {
        ZQTokenSet t;
        t.add_token("if", 1);
        t.add_char(' ', 2);
        std::ostringstream o;
        t.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQTokenSet\n"
                                      " token[0]:  if\n"
                                      " token[1]:   \n"
                                      " lineNo[0]: 1\n"
                                      " lineNo[1]: 2\n"));
        t.clear();
        QCOMPARE(t.size(), 0);
        std::ostringstream e;
        t.dump(e, 0);
        QCOMPARE(qs(e.str()), QString("ZQTokenSet\n"));
    }
};

QTEST_GUILESS_MAIN(TestTokenSet)
#include "tst_tokenset.moc"

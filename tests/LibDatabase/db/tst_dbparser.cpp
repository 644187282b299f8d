/*
 * Checks how ZQDBParser cuts text into tokens and how its reading calls walk over them. The token
 * tests feed a text to tokenise and let render take the tokens one by one into a single string,
 * which shows blanks, text tokens and line numbers together. The other tests cover names, symbols
 * made of several tokens and the dump. Reading uses tokens up, so the order of the calls matters
 * throughout.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBParser.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The tokens as "token@line", blanks as "_", text tokens as "[text]@line",
// joined by "|". A text token follows each "#" and each opening quote mark.
std::string render(ZQDBParser& p)
{
    std::string out;
    // The same mark opens and closes a quoted text, and only the opening one is followed by a text
    // token. This flag tells them apart.
    bool inQuote = false;
    while (p.size() > 0) {
        std::string item;
        if (ZQTokenSet::is_blank_token(p.first())) {
            p.skip_blanks();
            item = "_";
        } else {
            // Read before next(), which removes the token and its line with it.
            const int line = p.line_number();
            const std::string t = p.next();
            item = t + "@" + std::to_string(line);
            if (t == "#" || (t == "\"" && !inQuote)) {
                if (t == "\"")
                    inQuote = true;
                // An opening mark may be the last token, and then there is no text to take.
                if (p.size() > 0) {
                    const std::string text = p.next_text();
                    item += "|[" + text + "]";
                }
            } else if (t == "\"") {
                inQuote = false;
            }
        }
        out += (out.empty() ? "" : "|") + item;
    }
    return out;
}

} // namespace

class TestDBParser : public QObject
{
    Q_OBJECT
private slots:
    void tokens_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("tokens");
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("white space only") << std::string(" \t\n ") << std::string();
        // Leading blanks vanish, and a run of blanks between words is one token.
        QTest::newRow("two words") << std::string("  alpha \t\nbeta") << std::string("alpha@1|_|beta@2");
        QTest::newRow("word of all kinds") << std::string("a1_B2 3x") << std::string("a1_B2@1|_|3x@1");
        QTest::newRow("minus splits") << std::string("due-date") << std::string("due@1|-@1|date@1");
        QTest::newRow("symbols one by one") << std::string("$<x>") << std::string("$@1|<@1|x@1|>@1");
        // A carriage return is not a blank but a token of its own.
        QTest::newRow("carriage return") << std::string("a\r\nb") << std::string("a@1|\r@1|_|b@2");
        QTest::newRow("non-ascii bytes") << std::string("\xC3\xBC") << std::string("\xC3@1|\xBC@1");
        QTest::newRow("comment at end") << std::string("x # note") << std::string("x@1|_|#@1|[ note]");
        QTest::newRow("empty comment") << std::string("#\nx") << std::string("#@1|[]|x@2");
        // The line end closes the comment and leaves no blank; the blank here comes from the two
        // spaces before b.
        QTest::newRow("comment line passed over") << std::string("#a\n  b") << std::string("#@1|[a]|_|b@2");
        QTest::newRow("quoted") << std::string("say \"hi there\"")
                                << std::string("say@1|_|\"@1|[hi there]|\"@1");
        // Neighbouring quoted texts become one, and the closing mark carries the line of the last
        // piece.
        QTest::newRow("quoted texts join") << std::string("\"ab\" \n \"cd\" x")
                                           << std::string("\"@1|[abcd]|\"@2|_|x@2");
        QTest::newRow("blank text") << std::string("\" \"") << std::string("\"@1|[ ]|\"@1");
        QTest::newRow("blank text joins") << std::string("\" \" \"b\"") << std::string("\"@1|[ b]|\"@1");
        QTest::newRow("escaped quote") << std::string("\"a\\\"b\"") << std::string("\"@1|[a\"b]|\"@1");
        QTest::newRow("doubled backslash") << std::string("\"a\\\\b\"") << std::string("\"@1|[a\\b]|\"@1");
        QTest::newRow("escaped line end") << std::string("\"a\\nb\" c") << std::string("\"@1|[a\nb]|\"@1|_|c@1");
        QTest::newRow("real line end counts") << std::string("\"a\nb\" c")
                                              << std::string("\"@1|[a\nb]|\"@2|_|c@2");
        QTest::newRow("quote after doubled backslash")
            << std::string("\"a\\\\\"b\"") << std::string("\"@1|[a\\\"b]|\"@1");
        QTest::newRow("unterminated") << std::string("x \"open") << std::string("x@1|_|\"@1|[open]");
        QTest::newRow("raw block") << std::string(">\"\nC:\\dir \"q\"\n\"<")
                                   << std::string("\"@1|[C:\\dir \"q\"\n]|\"@3");
        // A raw block does not join the quoted text before it, but a quoted text does join the raw
        // block before it.
        QTest::newRow("raw block stays apart") << std::string("\"a\" >\"b\"<")
                                               << std::string("\"@1|[a]|\"@1|_|\"@1|[b]|\"@1");
        QTest::newRow("quoted text continues raw") << std::string(">\"r\"< \"q\"")
                                                   << std::string("\"@1|[rq]|\"@1");
        // The backslash keeps the block from ending at the first closing pair, and it stays in the
        // text.
        QTest::newRow("raw with escaped end") << std::string(">\"a\\\"<b\"<")
                                              << std::string("\"@1|[a\\\"<b]|\"@1");
        // A raw block cut off by the end still gets its closing mark, while an open quoted text
        // gets none.
        QTest::newRow("unterminated raw") << std::string(">\"abc") << std::string("\"@1|[abc]|\"@1");
        QTest::newRow("greater at end") << std::string("a>") << std::string("a@1|>@1");
    }

    void tokens()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, tokens);
        ZQDBParser p;
        // Left over from before; tokenise has to drop it, or it would show up in every result.
        p.add_token("stale", 9);
        QCOMPARE(p.tokenise(text), 0);
        const std::string got = render(p);
        QVERIFY2(got == tokens, ("got: " + got).c_str());
    }

    void names()
    {
        QVERIFY(ZQDBParser::is_name(""));
        QVERIFY(ZQDBParser::is_name("Due_Date2"));
        QVERIFY(!ZQDBParser::is_name("due-date"));
        QVERIFY(!ZQDBParser::is_name("gr\xC3\xBC"));

        ZQDBParser p;
        p.tokenise("   name rest");
        QVERIFY(p.next_is_name());
        QCOMPARE(p.next(), std::string("name"));
        QVERIFY(p.next_is_name());
        p.next();
        QVERIFY(!p.next_is_name());
        p.tokenise("- x");
        QVERIFY(!p.next_is_name());
        // Asking for a name takes nothing away: the minus, the blank and x are all still there.
        QCOMPARE(p.size(), 3);
        p.tokenise("\"\"");
        QVERIFY(!p.next_is_name());
    }

    void symbols_of_several_tokens()
    {
        ZQDBParser p;
        p.tokenise("@Script $< x");
        QVERIFY(p.expect("@Script"));
        // A blank parts "<" from "x", so this fails and must take nothing, or the next call could
        // not find "$<".
        QVERIFY(!p.expect("$<x"));
        QVERIFY(p.expect("$<"));
        QCOMPARE(p.line_number(), 1);
        QCOMPARE(p.next(), std::string("x"));
        // With no tokens left the line number is 0.
        QCOMPARE(p.line_number(), 0);
    }

    void dump()
    {
        ZQDBParser p;
        p.tokenise("a\nb");
        std::ostringstream out;
        p.dump(out, 0);
        const std::string d = out.str();
        QVERIFY2(d.find("ZQDBParser") < d.find("Base Class"), d.c_str());
        QVERIFY2(d.find("Base Class") < d.find("ZQTokenSet"), d.c_str());
        QVERIFY2(d.find("lineNo[2]: 2") != std::string::npos, d.c_str());
    }
};

QTEST_GUILESS_MAIN(TestDBParser)
#include "tst_dbparser.moc"

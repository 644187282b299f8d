/*
 * Tests the text functions on std::string and char arrays (formatting, conversion, searching,
 * trimming, splitting, CSV, MD5) and the ZQTagValue list. Most tests are driven by tables: the
 * _data slot fills the rows and the slot of the same name checks one row at a time. Many strings
 * pass through qs or qlist before comparison so that QtTest can print both sides. Output arguments
 * often start out as "stale", which proves that the function wrote them. The CSV round trip joins
 * two functions: it reads back what it wrote with text_quote_csv.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/textstr/ZQTagValue.h"
#include "LibCore/textstr/ZQText.h"

#include <QtTest/QtTest>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace ZQTarvel;

namespace {

QStringList qlist(const std::vector<std::string>& v)
{
    QStringList out;
    for (const auto& s : v)
        out << qs(s);
    return out;
}

std::string vformat_wrapper(const char* format, ...)
{
    // text_vformat takes a va_list, which only a function with variable arguments can make. The
    // result is stored first because va_end has to run before the return.
    va_list args;
    va_start(args, format);
    std::string out = text_vformat(format, args);
    va_end(args);
    return out;
}

// Sets LC_ALL for the length of a scope.
class LocaleScope
{
public:
    // The name is copied into m_old before the locale is changed, since a later setlocale call may
    // overwrite the string that the first one returned.
    explicit LocaleScope(const char* name) : m_old(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// Indexes count from 0, so March is 2 and May is 4; both begin with "Ma", which the prefix tests
// use as the ambiguous case.
const std::vector<std::string> months = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

} // namespace

class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    // Messages around the first buffer's size, and one that needs several
    // times its size; the value after the long text proves each retry reads
    // the arguments from the start.
    void format_lengths_data()
    {
        QTest::addColumn<int>("length");
        // The second check adds the 7 characters of "|42|end", so bodies of 505 and 506 give
        // messages of 512 and 513, the same lengths that the bare bodies 512 and 513 give in the
        // first check.
        for (int n : {0, 1, 505, 506, 507, 511, 512, 513, 5000, 100000})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void format_lengths()
    {
        QFETCH(int, length);
        std::string body(static_cast<size_t>(length), 'x');
        // Breaks the run of x at each seventh place with a letter that depends on the position (0
        // gives a, 7 gives h), so that lost or shifted text shows up.
        for (size_t i = 0; i < body.size(); i += 7)
            body[i] = static_cast<char>('a' + i % 26);
        QCOMPARE(qs(text_format("%s", body.c_str())), qs(body));
        QCOMPARE(qs(text_format("%s|%d|%s", body.c_str(), 42, "end")), qs(body + "|42|end"));
        QCOMPARE(qs(vformat_wrapper("%d:%s", -7, body.c_str())), qs("-7:" + body));
    }

    void format_null_and_locale()
    {
        QCOMPARE(qs(vformat_wrapper(nullptr, 1)), QString());
        // A German locale writes a decimal comma, so a function that followed the locale would
        // give "1,50" and stop reading "1.5" at the point. QSKIP returns from the test, and the
        // destructor puts the old locale back.
        LocaleScope de("de_DE.UTF-8");
        if (!de.ok())
            QSKIP("de_DE.UTF-8 is not installed");
        // Stored numbers keep the point whatever the desktop locale.
        QCOMPARE(qs(text_format("%.2f", 1.5)), QString("1.50"));
        QCOMPARE(qs(text_format_double(2.25, "%.1f", 0.0)), QString("2.2"));
        QCOMPARE(text_to_double("1.5", 0.0), 1.5);
    }

    void number_formats_data()
    {
        // The calls are made while the table is being filled, so the test itself only compares two
        // strings.
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int default") << qs(text_format_int(5, "")) << "5";
        QTest::newRow("int padded") << qs(text_format_int(5, "%03d")) << "005";
        // A doubled percent sign is text and does not count as a conversion, so one %d is left and
        // the format is used.
        QTest::newRow("int in text") << qs(text_format_int(12, "n=%d%%")) << "n=12%";
        QTest::newRow("int hex") << qs(text_format_int(255, "%x")) << "ff";
        // A conversion that does not fit the argument would make printf read or write through a
        // bad pointer. Such a format is dropped and the number is written plainly.
        QTest::newRow("int with %s falls back") << qs(text_format_int(5, "%s")) << "5";
        QTest::newRow("int with %n falls back") << qs(text_format_int(5, "%n")) << "5";
        QTest::newRow("int with two conversions") << qs(text_format_int(5, "%d%d")) << "5";
        QTest::newRow("int capped at 99") << QString::number(text_format_int(1, "%0150d").size()) << "99";
        QTest::newRow("long default") << qs(text_format_long(-7, "")) << "-7";
        QTest::newRow("long width") << qs(text_format_long(7, "%5ld")) << "    7";
        QTest::newRow("long with %f falls back") << qs(text_format_long(7, "%f")) << "7";
        QTest::newRow("double empty value") << qs(text_format_double(0.0, "", 0.0)) << "";
        QTest::newRow("double other empty value") << qs(text_format_double(-1.0, "%.1f", -1.0)) << "";
        QTest::newRow("double default") << qs(text_format_double(1.5, "", 0.0)) << "1.500000";
        QTest::newRow("double precision") << qs(text_format_double(1.5, "%.2f", 0.0)) << "1.50";
        QTest::newRow("double g") << qs(text_format_double(0.25, "%g", 0.0)) << "0.25";
        QTest::newRow("double with %d falls back") << qs(text_format_double(1.5, "%d", 0.0)) << "1.500000";
        // NaN is not equal to itself, so it cannot match the empty value even when that is NaN
        // too.
        QTest::newRow("nan is never empty") << qs(text_format_double(NAN, "", NAN)) << "nan";
        QTest::newRow("bool true") << qs(text_bool(true)) << "1";
        QTest::newRow("bool false") << qs(text_bool(false)) << "0";
    }
    void number_formats()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // The hand-made "%0<width>d" gives what printf gives.
    void padded_numbers_data()
    {
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("zero") << 0LL << 2;
        QTest::newRow("one digit") << 7LL << 2;
        QTest::newRow("exact width") << 59LL << 2;
        QTest::newRow("wider than width") << 123456LL << 2;
        // printf counts the sign in the width, so -300 in 6 places is "-00300": the sign, two
        // zeros and three digits.
        QTest::newRow("negative, sign in width") << -300LL << 6;
        QTest::newRow("negative wider") << -36000LL << 6;
        QTest::newRow("negative one width one") << -1LL << 1;
        QTest::newRow("width zero") << 5LL << 0;
        QTest::newRow("year") << 2024LL << 5;
        QTest::newRow("negative year") << -44LL << 5;
        QTest::newRow("largest") << qlonglong(LLONG_MAX) << 8;
        // This value has no positive counterpart in a 64-bit signed integer, so digits cannot be
        // taken from its plain negation.
        QTest::newRow("smallest") << qlonglong(LLONG_MIN) << 8;
        QTest::newRow("wide padding") << 42LL << 30;
    }
    void padded_numbers()
    {
        QFETCH(qlonglong, value);
        QFETCH(int, width);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%0*lld", width, static_cast<long long>(value));
        char buffer[64];
        // The filler shows where writing stopped. As the byte at end has to be a # still, no
        // terminating zero is written and the caller must go by the returned pointer.
        std::memset(buffer, '#', sizeof buffer);
        char* end = text_put_padded(buffer, value, width);
        QCOMPARE(QByteArray(buffer, int(end - buffer)), QByteArray(expected));
        QCOMPARE(buffer[end - buffer], '#'); // nothing beyond the end
    }

    void append_list()
    {
        std::string list;
        QCOMPARE(qs(text_append_list(list, "a")), QString("a"));
        text_append_list(list, "b");
        QCOMPARE(qs(list), QString("a, b"));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int empty default") << QString::number(text_to_int("", 7)) << "7";
        // Only empty text gives the default. Text that is there but holds no number gives 0, here
        // and for "abc".
        QTest::newRow("int blank") << QString::number(text_to_int(" ", 7)) << "0";
        QTest::newRow("int letters") << QString::number(text_to_int("abc", 7)) << "0";
        QTest::newRow("int leading number") << QString::number(text_to_int(" 42x", 7)) << "42";
        QTest::newRow("int negative") << QString::number(text_to_int("-12", 0)) << "-12";
        QTest::newRow("long") << QString::number(text_to_long("123456", 1)) << "123456";
        QTest::newRow("long empty default") << QString::number(text_to_long("", 9)) << "9";
        QTest::newRow("double") << QString::number(text_to_double("2.5e2", 0.0)) << "250";
        QTest::newRow("double empty default") << QString::number(text_to_double("", 3.5)) << "3.5";
        QTest::newRow("double letters") << QString::number(text_to_double("x", 3.5)) << "0";
        QTest::newRow("bool 0") << QString::number(text_to_bool("0", true)) << "0";
        QTest::newRow("bool 2") << QString::number(text_to_bool("2", false)) << "1";
        QTest::newRow("bool empty default") << QString::number(text_to_bool("", true)) << "1";
        // Read as a number: "yes" has none and gives false, though the default is true, and "2"
        // gives true because it is not 0.
        QTest::newRow("bool word") << QString::number(text_to_bool("yes", true)) << "0";
    }
    void conversions()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("out");
        QTest::newRow("found") << "key=value" << "=" << 0 << 3 << "key";
        // The position counts from the start of the text and not from the start argument: the
        // search begins at 2, finds 3, and the text between them is "b".
        QTest::newRow("from start") << "a;b;c" << ";" << 2 << 3 << "b";
        // With no match the length of the text is returned, not -1, and the output takes all the
        // rest.
        QTest::newRow("absent") << "abc" << ";" << 1 << 3 << "bc";
        // A start equal to the length is still allowed; 4 in "abc" is reported in find_bounds.
        QTest::newRow("at end") << "abc" << ";" << 3 << 3 << "";
        QTest::newRow("at start") << ";x" << ";" << 0 << 0 << "";
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(int, start);
        QFETCH(int, pos);
        QFETCH(QString, out);
        const std::string t = text.toStdString();
        std::string o = "stale";
        QCOMPARE(text_find_pos(t, part.toStdString(), start), pos);
        QCOMPARE(text_find_text(t, o, part.toStdString(), start), pos);
        QCOMPARE(qs(o), out);
        o = "stale";
        QCOMPARE(text_find(t, o, part.toStdString()[0], start), pos);
        QCOMPARE(qs(o), out);
        QCOMPARE(text_find_text("abXYcd", o, "XY", 0), 2);
        QCOMPARE(qs(o), QString("ab"));
    }

    void find_bounds_data()
    {
        QTest::addColumn<int>("start");
        // Picks the function: 0 for text_find_pos, 1 for text_find_text, 2 for text_find. Each has
        // its own message for the same error code.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("pos past end") << 4 << 0 << "String position out of bounds.";
        QTest::newRow("pos negative") << -1 << 0 << "String position out of bounds.";
        QTest::newRow("text past end") << 4 << 1 << "Position out of bounds.";
        QTest::newRow("char past end") << 4 << 2 << "Position 4 out of bounds in \"abc\".";
        QTest::newRow("char negative") << -2 << 2 << "Position -2 out of bounds in \"abc\".";
    }
    void find_bounds()
    {
        QFETCH(int, start);
        QFETCH(int, which);
        QFETCH(QString, message);
        ZQErrorCapture capture;
        std::string out = "stale";
        std::string caught;
        int code = 0;
        try {
            if (which == 0)
                text_find_pos("abc", "b", start);
            else if (which == 1)
                text_find_text("abc", out, "b", start);
            else
                (void)text_find("abc", out, 'b', start); // The report is what the test looks at.
        } catch (const ZQErrDetails& d) {
            code = d.full_code();
            caught = d.detail(0);
        }
        QCOMPARE(code, 300000 + ZQErrC_StringBounds);
        QCOMPARE(qs(caught), message);
        // The two functions with an output argument empty it before they report, so "stale" must
        // be gone. text_find_pos has none.
        if (which != 0)
            QCOMPARE(qs(out), QString());
    }

    void nocase()
    {
        QCOMPARE(text_contains_nocase("LO w", "Hello World"), 3);
        QCOMPARE(text_contains_nocase("xyz", "Hello"), -1);
        QCOMPARE(text_contains_nocase("", "Hello"), 0);
        QVERIFY(text_equal_nocase("MiXeD", "mixed"));
        QVERIFY(!text_equal_nocase("mixed", "mixed "));
        // Bytes above 0x7F are compared as they are.
        QVERIFY(text_equal_nocase("\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"));
        // Only ASCII letters are folded: the small and capital accented e differ in their second
        // byte, A9 against 89, and stay different.
        QVERIFY(!text_equal_nocase("\xC3\xA9", "\xC3\x89"));
    }

    void find_unique_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("index");
        // -1 stands both for no match and for more than one; "ma" fits March and May.
        QTest::newRow("ambiguous prefix") << "ma" << true << true << -1;
        QTest::newRow("unique prefix") << "mar" << true << true << 2;
        QTest::newRow("case kept, lower") << "mar" << true << false << -1;
        QTest::newRow("case kept, match") << "Mar" << true << false << 2;
        QTest::newRow("whole name") << "DECEMBER" << true << true << 11;
        QTest::newRow("no match") << "xyz" << true << true << -1;
        // Empty text is a prefix of all twelve names and so ambiguous, while in a list with a
        // single entry it finds that entry.
        QTest::newRow("empty matches all") << "" << true << true << -1;
        QTest::newRow("exact mode refuses prefix") << "mar" << false << true << -1;
        QTest::newRow("exact mode") << "may" << false << true << 4;
        QTest::newRow("longer than entry") << "mayday" << true << true << -1;
    }
    void find_unique()
    {
        QFETCH(QString, text);
        QFETCH(bool, prefix);
        QFETCH(bool, ignoreCase);
        QFETCH(int, index);
        QCOMPARE(text_find_unique(text.toStdString(), months, zq_flag_if(prefix, ZQMatch::Prefix) | zq_flag_if(ignoreCase, ZQMatch::IgnoreCase)), index);
    }
    void find_unique_single_entry_empty_text()
    {
        QCOMPARE(text_find_unique("", {"only"}, ZQMatch::Prefix | ZQMatch::IgnoreCase), 0);
        QCOMPARE(text_find_unique("a", {}, ZQMatch::Prefix | ZQMatch::IgnoreCase), -1);
    }

    void match_pattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wildcard");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("match");
        QTest::newRow("wildcard nocase") << "*.txt" << "A.TXT" << true << false << true;
        QTest::newRow("wildcard case") << "*.txt" << "A.TXT" << true << true << false;
        // The pattern has to cover the whole text, so ".bak" after the match is enough to refuse
        // it. The same holds for regular expressions.
        QTest::newRow("wildcard whole text") << "*.txt" << "a.txt.bak" << true << false << false;
        QTest::newRow("wildcard question") << "re?ort" << "REPORT" << true << false << true;
        QTest::newRow("wildcard set") << "[ab]x" << "bx" << true << true << true;
        QTest::newRow("regexp") << "a.+z" << "abcz" << false << true << true;
        QTest::newRow("regexp whole text") << "b" << "abc" << false << true << false;
        QTest::newRow("regexp dot is literal in wildcard") << "a.c" << "abc" << true << true << false;
        QTest::newRow("regexp nocase") << "ab[0-9]+" << "AB12" << false << false << true;
        // An expression that cannot be compiled gives false, even for the very same text.
        QTest::newRow("broken regexp") << "a(" << "a(" << false << true << false;
    }
    void match_pattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, wildcard);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, match);
        QCOMPARE(text_match_pattern(pattern.toStdString(), text.toStdString(),
                                    zq_flag_if(wildcard, ZQPattern::Wildcard) |
                                        zq_flag_if(caseSensitive, ZQPattern::CaseSensitive)),
                 match);
    }

    void replace_all_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("firstOnly");
        QTest::addColumn<QString>("result");
        // The search goes on behind the inserted text. If it looked there again, an X replaced by
        // XX would never come to an end.
        QTest::newRow("to contains from") << "aXbX" << "X" << "XX" << false << "aXXbXX";
        QTest::newRow("first only") << "aXbX" << "X" << "XX" << true << "aXXbX";
        QTest::newRow("removal") << "a--b--c" << "--" << "" << false << "abc";
        // Matches do not overlap: positions 0 and 2 are replaced, and "aa" at 1 is not tried.
        QTest::newRow("no overlap reuse") << "aaaa" << "aa" << "b" << false << "bb";
        QTest::newRow("empty from") << "abc" << "" << "x" << false << "abc";
        QTest::newRow("from equals to") << "abc" << "b" << "b" << false << "abc";
        QTest::newRow("absent") << "abc" << "z" << "y" << false << "abc";
        QTest::newRow("whole") << "abc" << "abc" << "" << false << "";
    }
    void replace_all()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, firstOnly);
        QFETCH(QString, result);
        QCOMPARE(qs(text_replace_all(text.toStdString(), from.toStdString(), to.toStdString(), firstOnly)), result);
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
        // An empty piece is kept at the start or in the middle, but a last empty piece is dropped,
        // so "a," and "a" split alike.
        QTest::newRow("inner empty, trailing dropped") << "a,,b," << QStringList{"a", "", "b"};
        QTest::newRow("inner empty") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("leading") << ",a" << QStringList{"", "a"};
        QTest::newRow("trailing") << "a," << QStringList{"a"};
        // Of the two empty pieces around the separator the last is dropped and one is left; empty
        // text gives none.
        QTest::newRow("only separator") << "," << QStringList{""};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("no separator") << "abc" << QStringList{"abc"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(qlist(text_split(text.toStdString(), ',')), pieces);
        std::vector<std::string> into = {"old", "contents"};
        QCOMPARE(text_split_into(text.toStdString(), ',', into), ZQErrC_ok);
        QCOMPARE(qlist(into), pieces);
    }

    void split_at_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("first only") << "key=a=b" << "key" << "a=b";
        // Without a separator the whole text goes to the second output and the first is emptied.
        QTest::newRow("absent") << "plain" << "" << "plain";
        QTest::newRow("at start") << "=x" << "" << "x";
        QTest::newRow("at end") << "x=" << "x" << "";
    }
    void split_at()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, after);
        std::string b = "stale", a = "stale";
        QCOMPARE(text_split_at(text.toStdString(), '=', b, a), ZQErrC_ok);
        QCOMPARE(qs(b), before);
        QCOMPARE(qs(a), after);
    }

    void whitespace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags"); // 1 tabs, 2 line ends, 4 leading, 8 trailing
        QTest::addColumn<QString>("result");
        // The rules taken in turn: the tab becomes a blank, the line ends are removed, which
        // leaves "ab" with two blanks on either side, and then the blanks at both ends go.
        QTest::newRow("all four") << "\t a\r\nb  \r" << 15 << "ab";
        QTest::newRow("trailing only") << "x \t\r\n" << 8 << "x";
        // Leading white here is blank, tab and line feed; a carriage return stops the removal. At
        // the end of the text it is removed, as the row above shows.
        QTest::newRow("leading stops at CR") << "\r x" << 4 << "\r x";
        QTest::newRow("leading") << " \t\n x " << 4 << "x ";
        QTest::newRow("tabs only") << "a\tb\t" << 1 << "a b ";
        // Line ends are removed without a blank in their place, unlike in text_clean_whitespace,
        // which puts a blank for each of the two characters.
        QTest::newRow("line ends only") << "a\r\nb\n" << 2 << "ab";
        QTest::newRow("inner blanks kept") << "  a    b  " << 12 << "a    b";
        // 13 is tabs, leading and trailing: two tabs give two blanks, and inner runs are not
        // joined.
        QTest::newRow("tabs become blanks then kept") << "a\t\tb" << 13 << "a  b";
        QTest::newRow("nothing flagged") << " \ta\n " << 0 << " \ta\n ";
        QTest::newRow("all white") << " \t\r\n " << 15 << "";
        QTest::newRow("empty") << "" << 15 << "";
    }
    void whitespace()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QString, result);
        const bool tabs = flags & 1, lineEnds = flags & 2, leading = flags & 4, trailing = flags & 8;
        const ZQFlags<ZQTrim> trim = zq_flag_if(tabs, ZQTrim::Tabs) | zq_flag_if(lineEnds, ZQTrim::LineEnds) |
                                     zq_flag_if(leading, ZQTrim::Leading) | zq_flag_if(trailing, ZQTrim::Trailing);
        std::string t = text.toStdString();
        // text_whitespace changes a char array in place, so it gets a writable copy with its
        // closing zero. t itself stays untouched for text_trim, which has to give the same result.
        std::vector<char> buffer(t.begin(), t.end());
        buffer.push_back('\0');
        QCOMPARE(text_whitespace(buffer.data(), trim), ZQErrC_ok);
        QCOMPARE(QString(buffer.data()), result);
        QCOMPARE(text_trim(t, trim), ZQErrC_ok);
        QCOMPARE(qs(t), result);
    }
    void whitespace_null()
    {
        ZQErrorCapture capture;
        std::string message;
        try {
            (void)text_whitespace(nullptr, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                               ZQTrim::Trailing); // The report is what the test looks at.
        } catch (const ZQErrDetails& d) {
            QCOMPARE(d.full_code(), 300000 + ZQErrC_Assert);
            message = d.detail(0);
        }
        // Compared after the try block: had nothing been thrown, message would be empty and the
        // test would fail here.
        QCOMPARE(qs(message), QString("Assertion Failed: ( strng != nullptr )"));
    }

    void clean_whitespace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags"); // 1 tabs, 2 line ends, 4 leading, 8 trailing
        QTest::addColumn<QString>("result");
        QTest::newRow("all on") << "  a\tb\nc  " << 15 << "a b c";
        QTest::newRow("CR LF gives two blanks") << "a\r\nb" << 2 << "a  b";
        QTest::newRow("tabs kept") << "a\tb" << 2 << "a\tb";
        QTest::newRow("leading only") << "\n\t x \n" << 4 << "x \n";
        QTest::newRow("trailing only") << " x \r\n" << 8 << " x";
        QTest::newRow("inner runs kept") << " a   b " << 12 << "a   b";
        QTest::newRow("all white") << " \t\n" << 12 << "";
        QTest::newRow("all white, leading only") << " \t\n" << 4 << "";
    }
    void clean_whitespace()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QString, result);
        QCOMPARE(qs(text_clean_whitespace(text.toStdString(), zq_flag_if(flags & 1, ZQTrim::Tabs) | zq_flag_if(flags & 2, ZQTrim::LineEnds) | zq_flag_if(flags & 4, ZQTrim::Leading) | zq_flag_if(flags & 8, ZQTrim::Trailing))), result);
    }

    void plain_quotes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("single quotes") << QByteArray("\xE2\x80\x98it\xE2\x80\x99s") << QByteArray("'it's");
        QTest::newRow("double quotes") << QByteArray("\xE2\x80\x9Cq\xE2\x80\x9D") << QByteArray("\"q\"");
        // Their lead bytes are shared with curly quotes' single-byte forms.
        QTest::newRow("cyrillic") << QByteArray("\xD1\x91\xD1\x92\xD1\x93\xD1\x94")
                                  << QByteArray("\xD1\x91\xD1\x92\xD1\x93\xD1\x94");
        // The bytes 91 to 94 are second bytes of Greek letters here, so quotes may be recognised
        // only by their whole sequence.
        QTest::newRow("greek") << QByteArray("\xCE\x91\xCE\x92\xCE\x93\xCE\x94")
                               << QByteArray("\xCE\x91\xCE\x92\xCE\x93\xCE\x94");
        QTest::newRow("cjk") << QByteArray("\xE4\xB8\x94\xE5\x91\x91") << QByteArray("\xE4\xB8\x94\xE5\x91\x91");
        QTest::newRow("question mark stays") << QByteArray("why? because") << QByteArray("why? because");
        // The en dash shares its first two bytes with the quotes, and only the third tells them
        // apart.
        QTest::newRow("other dashes stay") << QByteArray("a\xE2\x80\x93z") << QByteArray("a\xE2\x80\x93z");
    }
    void plain_quotes()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, result);
        QCOMPARE(QByteArray::fromStdString(text_plain_quotes(text.toStdString())), result);
    }

    void unwrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Each line with text is followed by one blank, and the two empty lines in a row become a
        // single pair of line feeds.
        QTest::newRow("paragraphs") << "one\ntwo\n\n\nthree" << "one two \n\nthree ";
        QTest::newRow("trailing white and CR") << "a \t\r\nb\rc\n" << "a b c ";
        QTest::newRow("leading empty line") << "\nx" << "\n\nx ";
        QTest::newRow("quotes and questions") << "Why \xE2\x80\x9Cso\xE2\x80\x9D?\nok"
                                              << "Why \"so\"? ok ";
        QTest::newRow("empty") << "" << "";
    }
    void unwrap()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(qs(text_unwrap(text.toStdString())), result);
    }

    void dup()
    {
        std::unique_ptr<char[]> a(text_dup(nullptr));
        QCOMPARE(QString(a.get()), QString());
        char* var = nullptr;
        char* first = text_dup("one", &var, true); // nothing to free yet
        QCOMPARE(first, var);
        char* second = text_dup(var, &var, true); // copies its own array, then frees it
        QCOMPARE(second, var);
        QCOMPARE(QString(var), QString("one"));
        // With false the old array is not freed, so it is remembered here: var is about to point
        // to the new one, and the test has to delete both.
        char* keep = var;
        char* third = text_dup("two", &var, false);
        QCOMPARE(QString(var), QString("two"));
        QCOMPARE(QString(keep), QString("one"));
        delete[] keep;
        delete[] third;
    }

    void quote_csv_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        // Quotes are added even where the text needs none, so a single empty value still reads
        // back as one field and not as an empty line.
        QTest::newRow("plain") << "abc" << "\"abc\"";
        QTest::newRow("inner quote") << "a\"b" << "\"a\"\"b\"";
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("comma and line feed") << "a,b\nc" << "\"a,b\nc\"";
    }
    void quote_csv()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(qs(text_quote_csv(text.toStdString())), quoted);
    }

    void read_csv_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a,b,c\n" << QStringList{"a", "b", "c"};
        QTest::newRow("empty last field") << "a,b,\n" << QStringList{"a", "b", ""};
        QTest::newRow("quoted empty last field") << "a,\"\"" << QStringList{"a", ""};
        // A quoted empty field counts as a field, which sets it apart from the empty line in the
        // next row, where there is none.
        QTest::newRow("quoted empty only field") << "\"\"\n" << QStringList{""};
        QTest::newRow("empty line") << "\nnext" << QStringList{};
        // The same empty list comes back at the end of the input and for an empty line, so the
        // result alone does not tell them apart.
        QTest::newRow("end of input") << "" << QStringList{};
        QTest::newRow("quoted across two lines") << "x,\"first\nsecond\",y\n"
                                                 << QStringList{"x", "first\nsecond", "y"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",b" << QStringList{"say \"hi\"", "b"};
        QTest::newRow("quote mid field") << "ab\"cd\"" << QStringList{"abcd"};
        QTest::newRow("comma in quotes") << "\"a,b\",c" << QStringList{"a,b", "c"};
        QTest::newRow("CR LF") << "a,b\r\n" << QStringList{"a", "b"};
        QTest::newRow("CR LF empty last") << "a,\r\n" << QStringList{"a", ""};
        QTest::newRow("CR LF empty line") << "\r\nnext" << QStringList{};
        // The CR is dropped inside quotes too, so a line break in a value comes back as a line
        // feed alone.
        QTest::newRow("CR LF quoted across lines") << "\"one\r\ntwo\",z\r\n" << QStringList{"one\ntwo", "z"};
        // Input that ends within quotes gives what was read so far, with a line feed after the
        // last line, just as there is one between the two lines.
        QTest::newRow("unterminated at end") << "a,\"open\nrest" << QStringList{"a", "open\nrest\n"};
        QTest::newRow("bytes kept") << "\xC3\xA9,\xE4\xB8\x94" << QStringList{"\xC3\xA9", "\xE4\xB8\x94"};
    }
    void read_csv()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, fields);
        std::istringstream in(input.toStdString());
        QCOMPARE(qlist(text_read_csv_line(in)), fields);
    }

    // What the program writes reads back with every column.
    void csv_round_trip()
    {
        const std::vector<std::vector<std::string>> rows = {
            {"Name", "Notes", "Due"},
            {"Plan \"A\"", "first, second\nthird line", ""},
            {"", "", ""},
            {"x", "", "\xD0\x9F\xD1\x91"},
        };
        std::ostringstream out;
        for (const auto& row : rows) {
            std::string line;
            for (size_t i = 0; i < row.size(); ++i) {
                if (i)
                    line += ',';
                // Quoting each field turns the row of three empty values into "","","", which
                // reads back as three fields.
                line += text_quote_csv(row[i]);
            }
            out << line << "\r\n";
        }
        std::istringstream in(out.str());
        // Each call takes one record from the stream, even when it spans two lines as the second
        // row does; a wrong stop would shift the rows after it.
        for (const auto& row : rows)
            QCOMPARE(qlist(text_read_csv_line(in)), qlist(row));
        QVERIFY(text_read_csv_line(in).empty());
    }

    void md5_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog")
                             << "9e107d9d372bb6826bd81d3542a419d6";
        // The length is given because the zero byte in the middle would otherwise end the text
        // after one byte.
        QTest::newRow("bytes as they are") << QByteArray("\xFF\x00\x80", 3) << "60cdccd4000580a3c394b8ad6ea9b899";
    }
    void md5()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, digest);
        const std::string d = md5_hex(text.toStdString());
        QCOMPARE(qs(d), digest);
        QCOMPARE(d.size(), size_t(32));
        QCOMPARE(qs(d), qs(d).toLower());
    }

    void tag_value()
    {
        ZQTagValue tv;
        tv.set("zeta", "1");
        tv.set("alpha", "first");
        tv.set("alpha", "second"); // replaces
        std::string v = "untouched";
        QVERIFY(!tv.get("missing", v));
        // A missing tag gives false and leaves the output alone, so a caller can put its default
        // there first.
        QCOMPARE(qs(v), QString("untouched"));
        QVERIFY(tv.get("alpha", v));
        QCOMPARE(qs(v), QString("second"));
        QCOMPARE(int(tv.tags().size()), 2);
        std::ostringstream o;
        tv.dump(o, 1);
        // The tags come out in alphabetical order although zeta was set first, and the values line
        // up behind the longest tag: zeta gets one more blank than alpha.
        QCOMPARE(qs(o.str()), QString("    ZQTagValue\n"
                                      "     alpha: second\n"
                                      "     zeta:  1\n"));
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"

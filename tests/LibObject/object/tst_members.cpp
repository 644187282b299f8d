/*
 * Checks that object members survive the trip to block text and back, and pins the exact text they
 * produce. Small test classes list their members in serialise, which serves both directions:
 * reading when the in stream is set, writing when out is set. On reading, the block becomes
 * entries held by the object; members then take the entries they recognise, and entry_count tells
 * how many are left over. Leftover entries are written again after the known members. The tests
 * share one ZQError instance, which init clears, and the classes must be registered by name before
 * a block can create them.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationText.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlStringMapArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueArray.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibObject/object/ZQStringOStream.h"

#include <QtTest/QtTest>
#include <cmath>
#include <iostream>
#include <memory>

using namespace ZQTarvel;

namespace {

// The macro declares a copy constructor, so a class using it must declare its own default
// constructor too. It must stand in a public section, as it sets no access itself. Copying is
// defaulted, so a member added to such a class is copied without further edits.
#define ZQ_TEST_CLASS(Cls, Name)                                                                                       \
    Cls(const Cls& other) = default;                                                                                   \
    void register_class() override                                                                                     \
    {                                                                                                                  \
        ZQObject::register_class(Name, &create);                                                                       \
    }                                                                                                                  \
    [[nodiscard]] static int create(ZQObject** out, const ZQObject* source)                                            \
    {                                                                                                                  \
        return zq_create_as<Cls>(out, source, Name);                                                                   \
    }

class DayTypeEntry : public ZQObject
{
public:
    DayTypeEntry() { register_class(); }
    ZQ_TEST_CLASS(DayTypeEntry, "DayTypeEntry")
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        // The order of these calls is the order of the lines in the text. start and end have no
        // default and are written even when 0, while a timeType of 0 or an empty comment gives no
        // line.
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "start", ZQSrlValue<int>(m_start)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "end", ZQSrlValue<int>(m_end)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "timeType", ZQSrlValue<int>(m_timeType, 0)));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "comment", m_comment, true));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        return ZQErrC_ok;
    }
    int m_start = 0, m_end = 0, m_timeType = 0;
    std::string m_comment;
};

class DayType : public ZQObject
{
public:
    DayType() { register_class(); }
    // Members are copied by hand here, so a new one must be added to this constructor as well or a
    // copy silently loses it. The register_class call resolves to DayType's own version, since
    // virtual calls in a constructor do not reach further derived classes.
    DayType(const DayType& other) : ZQObject(other), m_id(other.m_id), m_name(other.m_name), m_ref(other.m_ref)
    {
        m_entries = other.m_entries;
        register_class();
    }
    void register_class() override { ZQObject::register_class("DayType", &create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<DayType>(out, source, "DayType"); }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        // An id of -1 equals the default and writes no line. That is why a fresh DayType comes out
        // as just "{DayType" and "}".
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "id", ZQSrlValue<int>(m_id, -1)));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_name, true));
        // An array of objects puts one "@entry" line before the block of an element. The flags are
        // handed on so that the elements are treated like the object around them.
        ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "entry", ZQSrlObjectArray<DayTypeEntry>(m_entries, flags)));
        // A vector writes one line per value under the same tag: {1, 2, 3} becomes three "!ref!"
        // lines, and an empty vector writes none.
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "ref", ZQSrlValueVector<int>(m_ref)));
        // The base call comes last so that entries no member has taken are written after the known
        // ones. The worked example depends on it: "!colour!3" must come out just before the
        // closing brace.
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        return ZQErrC_ok;
    }
    int m_id = -1;
    std::string m_name;
    ZQPtrArray<DayTypeEntry> m_entries;
    std::vector<int> m_ref;
};

// One member of each kind, under a base prefix as a derived class writes them.
class Sample : public ZQObject
{
public:
    Sample() { register_class(); }
    Sample(const Sample&) = delete;
    void register_class() override { ZQObject::register_class("Sample", &create); }
    // Copying is deleted, so a request with a source is answered with an error and *out stays
    // untouched. Without a source the caller receives a new object.
    [[nodiscard]] static int create(ZQObject** out, const ZQObject* source)
    {
        if (source)
            return error_report_internal(ZQErrC_InvalidState, ZQ_HERE, "no copies");
        *out = new Sample();
        return ZQErrC_ok;
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        // The prefix passed in is not used. Tags are built from this fixed one, a plus sign and
        // the name, so "n" becomes "!S+n!".
        const std::string p = "S";
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "n", ZQSrlValue<int>(m_n, 0)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "m", ZQSrlValue<int>(m_m)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "d", ZQSrlValue<double>(m_d, 0.0)));
        // With false as third argument the value is written even when it equals its default. The 2
        // fixes the digits after the point: 0.0 gives "0.00" and 1234567.5 gives "1234567.50".
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "p", ZQSrlValue<double>(m_p, 0.0, false, 2)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "b", ZQSrlValue<bool>(m_b, false)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "c", ZQSrlValue<char>(m_c, 'x')));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "id", ZQSrlValue<ZQId>(m_id, ZQId())));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "ids", ZQSrlValueVector<ZQId>(m_ids)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "vals", ZQSrlValueArray<double>(m_vals)));
        // The true is the forceUnique flag that dump prints. With it a repeated key replaces the
        // element already in the map instead of adding a second one.
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "q", ZQSrlStringMapArray(m_map, true)));
        // The trailing true allows a fallback to an entry with the same name under another prefix,
        // so "!Old+bare!8" can fill this member when "!S+bare!" is absent.
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "bare", ZQSrlValue<int>(m_bare, 0), true));
        ZQ_CHECK(zq_srl_string_vector(*this, in, out, p, "sv", m_texts));
        ZQ_CHECK(zq_srl_string_array(*this, in, out, p, "sa", m_textArray));
        ZQ_CHECK(zq_srl_string(*this, in, out, p, "keep", m_keep, false));
        // The object is held by value and has no default to compare with, so its block is written
        // even when nothing in it was changed.
        ZQ_CHECK(zq_srl_object(*this, in, out, p, "inner", ZQSrlObject<DayTypeEntry>(m_inner)));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        return ZQErrC_ok;
    }
    int m_n = 0, m_m = 0, m_bare = 0;
    double m_d = 0.0, m_p = 0.0;
    bool m_b = false;
    char m_c = 'x';
    ZQId m_id;
    std::vector<ZQId> m_ids;
    ZQPtrArray<double> m_vals;
    ZQPtrArrayIndex<std::string, std::string> m_map;
    std::vector<std::string> m_texts;
    ZQPtrArray<std::string> m_textArray;
    // Starts with a text of its own so that the tests can tell a member left alone from one that
    // was emptied.
    std::string m_keep = "unchanged";
    DayTypeEntry m_inner;
};

// A class that contains itself, which lets a test nest blocks to whatever depth it needs. Its
// serialise handles the children only and does not call the base class.
class Node : public ZQObject
{
public:
    Node() { register_class(); }
    Node(const Node&) = delete;
    void register_class() override { ZQObject::register_class("Node", &create); }
    static int create(ZQObject** out, const ZQObject*)
    {
        *out = new Node();
        return ZQErrC_ok;
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "c", ZQSrlObjectArray<Node>(m_children, flags)));
        return ZQErrC_ok;
    }
    ZQPtrArray<Node> m_children;
};

// A single value that takes the whole element text.
struct WholeText : ZQSrl {
    // Keeps a pointer to the caller's string, which must outlive this object.
    explicit WholeText(std::string& t) : m_text(&t) {}
    int read_element(std::istream& in) override
    {
        // Stream buffer iterators take every character up to the end of the stream, blanks and
        // line feeds included, where the >> operator would stop at the first blank. An empty
        // element gives an empty string and still counts as read.
        m_text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ZQErrC_ok;
    }
    std::string* m_text;
};

// One whole-text value under a prefix. Its element writer can instead put
// another object's block, running member routines of its own meanwhile.
class Holder : public ZQObject
{
public:
    Holder() { register_class(); }
    Holder(const Holder&) = delete;
    void register_class() override { ZQObject::register_class("Holder", &create); }
    static int create(ZQObject** out, const ZQObject*)
    {
        *out = new Holder();
        return ZQErrC_ok;
    }
    struct Value : WholeText {
        Value(std::string& t, const ZQObject* block) : WholeText(t), m_block(block) {}
        // The text is completed in a local string before anything goes to out. With a block set,
        // zq_object_to_text starts a second, complete writing run while the caller is still in the
        // middle of its own line, so the two runs must not share any buffer.
        [[nodiscard]] int write_element(std::ostream& out, int) override
        {
            std::string text = *m_text;
            if (m_block)
                ZQ_CHECK(zq_object_to_text(*m_block, text, 0));
            out << text;
            return ZQErrC_ok;
        }
        // Not owned: the object pointed to must stay alive for as long as this one is written.
        const ZQObject* m_block;
    };
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string&, int flags) override
    {
        ZQ_CHECK(zq_srl_value(*this, in, out, "H", "w", Value(m_text, m_block)));
        // Written after the whole-text value so that a value spilling over its line, or a line cut
        // short, shows up in what follows. The tests set it to 5, because 0 is the default and
        // would write nothing.
        ZQ_CHECK(zq_srl_value(*this, in, out, "H", "n", ZQSrlValue<int>(m_n, 0)));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        return ZQErrC_ok;
    }
    std::string m_text;
    const ZQObject* m_block = nullptr;
    int m_n = 0;
};

// The lambda runs during static initialisation, before main, so the names are known when the first
// test starts. worked_block_through_members needs this, as it reads a DayType by name before it
// has made one itself.
const bool s_registered = [] {
    zq_register_class("Holder", &Holder::create);
    zq_register_class("DayType", &DayType::create);
    zq_register_class("DayTypeEntry", &DayTypeEntry::create);
    zq_register_class("Sample", &Sample::create);
    zq_register_class("Node", &Node::create);
    return true;
}();

// Reading this text and writing the object again must give the same characters, so the lines
// follow the order of the serialise calls and leave out values equal to their defaults. In the
// comment line "\\n" is a backslash and an n, which keeps the two-line text on one line.
const char* const kWorked = "{DayType\n"
                            "!id!2\n"
                            "!name!Weekday\n"
                            "@entry\n"
                            "{DayTypeEntry\n"
                            "!start!32400\n"
                            "!end!61200\n"
                            "!timeType!1\n"
                            "!comment!Office\\nhours\n"
                            "}\n"
                            "!ref!7\n"
                            "}\n";

std::string text_of(const ZQObject& o)
{
    std::string t;
    // A failure leaves a text no expected one equals.
    (void)zq_object_to_text(o, t, 0);
    return t;
}

// The body must be empty or end in a line feed, since the closing brace is put straight after it
// and has to start a line.
std::string sample_text(const std::string& body)
{
    return "{Sample\n" + body + "}\n";
}

} // namespace

class TestMembers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test function and every data row, so an error left in the
    // shared instance by one test cannot reach the next.
    void init() { ZQError::instance()->clear(); }

    void worked_block_through_members()
    {
        std::string withColour(kWorked);
        // The text ends in "}" and a line feed, so two characters before the end is the spot just
        // inside the block. The new line thereby becomes the last entry, which is also where it is
        // written again.
        withColour.insert(withColour.size() - 2, "!colour!3\n");
        ZQObject* o = nullptr;
        QCOMPARE(zq_read_new_object_text(withColour, o, 0), ZQErrC_ok);
        // The reader hands back a new object. The owner deletes it even when a failing check
        // leaves the function early.
        std::unique_ptr<ZQObject> owner(o);
        DayType* d = dynamic_cast<DayType*>(o);
        QVERIFY(d);
        QCOMPARE(d->m_id, 2);
        QCOMPARE(qs(d->m_name), QString("Weekday"));
        QCOMPARE(d->m_entries.count(), 1);
        QCOMPARE(d->m_entries.get(0)->m_end, 61200);
        QCOMPARE(qs(d->m_entries.get(0)->m_comment), QString("Office\nhours"));
        QCOMPARE(d->m_ref, std::vector<int>{7});
        QCOMPARE(d->entry_count(), 1); // only the unknown entry is left
        QCOMPARE(qs(text_of(*d)), qs(withColour));

        // The expected text includes the colour line, so a copy has to carry entries that no
        // member knows as well as the members.
        DayType copy;
        QCOMPARE(zq_copy_object(copy, *d, 0), ZQErrC_ok);
        QCOMPARE(qs(text_of(copy)), qs(withColour));
    }

    void defaults_write_nothing()
    {
        Sample s;
        // m (no default) and keep (not skipping empty) are always written.
        QCOMPARE(qs(text_of(s)), qs(sample_text("!S+m!0\n!S+p!0.00\n!S+keep!unchanged\n@S+inner\n"
                                                 "{DayTypeEntry\n!start!0\n!end!0\n}\n")));
        // Both are set to values other than 0 so that a member reset to its default can be told
        // from one left alone.
        s.m_n = 5;
        s.m_m = 9;
        QCOMPARE(zq_read_object_text(sample_text("!S+keep!x\n"), s, 0), ZQErrC_ok);
        QCOMPARE(s.m_n, 0); // a missing entry with a default reads as the default
        QCOMPARE(s.m_m, 9); // without one the member keeps its value
        QCOMPARE(qs(s.m_keep), QString("x"));
        QCOMPARE(zq_read_object_text(sample_text(""), s, 0), ZQErrC_ok);
        QCOMPARE(qs(s.m_keep), QString("x"));

        std::string missing;
        ZQObject holder;
        int v = 4;
        // The object has no entries, so the tag is missing. okEndOfFile reports that without being
        // a failure: the Sample read above also lacks "m" and still ends with ok. The stream only
        // selects reading; values come from the entries of the object.
        QCOMPARE(zq_srl_value(holder, &std::cin, nullptr, "", "absent", ZQSrlValue<int>(v)), ZQErrC_okEndOfFile);
        QCOMPARE(v, 4);
        QCOMPARE(zq_srl_string(holder, &std::cin, nullptr, "", "absent", missing, false), ZQErrC_okEndOfFile);
        // With neither stream there is nothing to read or write, and the result is plain ok.
        QCOMPARE(zq_srl_value(holder, nullptr, nullptr, "", "absent", ZQSrlValue<int>(v)), ZQErrC_ok);
    }

    // The text must be short and still read back to the same double. Six significant digits, the
    // usual stream precision, would turn 1234567.5 into 1.23457e+06, while a fixed 17 digits would
    // make 0.1 come out as 0.10000000000000001.
    void doubles_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("million and a half") << 1234567.5 << "1234567.5";
        QTest::newRow("money") << 19.99 << "19.99";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("coordinate") << -122.4194155 << "-122.4194155";
        QTest::newRow("tiny") << 1e-300 << "1e-300";
        QTest::newRow("large") << 1e21 << "1e+21";
    }

    void doubles()
    {
        QFETCH(double, value);
        QFETCH(QString, written);
        Sample s;
        s.m_d = value;
        const std::string t = text_of(s);
        // The tag in front and the line feed behind make this match the whole line, so
        // "1234567.50" would not pass for "1234567.5".
        QVERIFY2(t.find("!S+d!" + written.toStdString() + "\n") != std::string::npos, t.c_str());
        Sample back;
        QCOMPARE(zq_read_object_text(t, back, 0), ZQErrC_ok);
        // QCOMPARE allows a small difference between doubles, so the exact comparison is spelled
        // out.
        QVERIFY(back.m_d == value); // exactly
    }

    void double_precision_and_old_form()
    {
        Sample s;
        s.m_p = 1234567.5;
        QVERIFY(text_of(s).find("!S+p!1234567.50\n") != std::string::npos);
        // Numbers in the shorter exponent form must stay readable: 1.23457e+06 gives 1234570. m_p
        // still holds 1234567.5 here, so finding 0.0 afterwards shows that the unreadable "x" set
        // it to its default.
        QCOMPARE(zq_read_object_text(sample_text("!S+d!1.23457e+06\n!S+p!x\n"), s, 0), ZQErrC_ok);
        QCOMPARE(s.m_d, 1234570.0);
        QCOMPARE(s.m_p, 0.0); // an unreadable number is no failure
    }

    void values_of_each_type()
    {
        Sample s;
        s.m_b = true;
        s.m_c = 'q';
        s.m_id = ZQId(12, 0, 3);
        // A default id is left out as a single member, but as a list element it is written as
        // "-1/-1/-1/". Dropping it would shorten the list.
        s.m_ids = {ZQId(1, 2, 3), ZQId()};
        s.m_vals.add(new double(2.5));
        s.m_vals.add(new double(-1));
        s.m_texts = {"one", "two\nlines", ""};
        s.m_textArray.add(new std::string("a\\b"));
        s.m_inner.m_start = 60;
        const std::string t = text_of(s);
        // Strings that span two lines also check that the elements stand next to each other and in
        // order. The empty string in the vector must keep its own "!S+sv!" line, or the list would
        // come back one element short.
        for (const char* line : {"!S+b!1\n", "!S+c!q\n", "!S+id!12/0/3/\n", "!S+ids!1/2/3/\n!S+ids!-1/-1/-1/\n",
                                 "!S+vals!2.5\n!S+vals!-1\n", "!S+sv!one\n!S+sv!two\\nlines\n!S+sv!\n",
                                 "!S+sa!a\\\\b\n", "@S+inner\n{DayTypeEntry\n!start!60\n"})
            QVERIFY2(t.find(line) != std::string::npos, line);

        Sample back;
        QCOMPARE(zq_read_object_text(t, back, 0), ZQErrC_ok);
        QCOMPARE(back.m_b, true);
        QCOMPARE(back.m_c, 'q');
        QVERIFY(back.m_id == ZQId(12, 0, 3));
        QCOMPARE(back.m_ids.size(), size_t(2));
        QVERIFY(back.m_ids[1] == ZQId());
        QCOMPARE(back.m_vals.count(), 2);
        QCOMPARE(*back.m_vals.get(1), -1.0);
        QCOMPARE(back.m_texts, (std::vector<std::string>{"one", "two\nlines", ""}));
        QCOMPARE(qs(*back.m_textArray.get(0)), QString("a\\b"));
        QCOMPARE(back.m_inner.m_start, 60);
        // Zero means that every entry found a member to take it. A tag written in one form and
        // looked up in another would leave entries here.
        QCOMPARE(back.entry_count(), 0);
        QCOMPARE(qs(text_of(back)), qs(t));
    }

    // A value's text is escaped as a value and again as a line; reading undoes both.
    void value_text_escaped_twice_data()
    {
        // The read column differs from value only where characters are dropped in writing. The C++
        // literals double each backslash once more, so "\\\\" below stands for two in the text.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("plain") << QByteArray("a b!c") << QByteArray("!H+w!a b!c\n") << QByteArray("a b!c");
        QTest::newRow("empty") << QByteArray("") << QByteArray("!H+w!\n") << QByteArray("");
        // The value step turns the line feed into a backslash and an n, then the line step doubles
        // that backslash. The text holds two backslashes and an n.
        QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("!H+w!a\\\\nb\n") << QByteArray("a\nb");
        // One backslash becomes two and then four.
        QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("!H+w!a\\\\\\\\b\n")
                                   << QByteArray("a\\b");
        // The value is a backslash followed by an n, not a line feed. It must come back as those
        // two characters, which works only if the backslash itself is escaped in both steps.
        QTest::newRow("escape form") << QByteArray("\\n") << QByteArray("!H+w!\\\\\\\\n\n")
                                     << QByteArray("\\n");
        // The length is given because the literal contains a NUL, at which the constructor would
        // otherwise stop.
        QTest::newRow("carriage return and NUL dropped")
            << QByteArray("a\rb\0c", 5) << QByteArray("!H+w!abc\n") << QByteArray("abc");
        // A backslash at the very end must not swallow the line feed after it. Four backslashes
        // undo to two and then to one.
        QTest::newRow("trailing backslash") << QByteArray("x\\") << QByteArray("!H+w!x\\\\\\\\\n")
                                            << QByteArray("x\\");
    }
    void value_text_escaped_twice()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, read);
        Holder h;
        h.m_text = value.toStdString();
        h.m_n = 5;
        const std::string t = text_of(h);
        // Comparing the complete text also shows that the value stayed on its line and that the
        // next member starts on a fresh one.
        QCOMPARE(QByteArray::fromStdString(t), "{Holder\n" + line + "!H+n!5\n}\n");
        Holder back;
        QCOMPARE(zq_read_object_text(t, back, 0), ZQErrC_ok);
        QCOMPARE(QByteArray::fromStdString(back.m_text), read);
        QCOMPARE(back.m_n, 5);
    }

    // An element writer that writes a block itself leaves the line it is part of whole.
    void value_writer_that_serialises()
    {
        DayTypeEntry inner;
        inner.m_start = 60;
        inner.m_comment = "two\nlines";
        Holder h;
        h.m_block = &inner;
        h.m_n = 5;
        const std::string t = text_of(h);
        const std::string block = text_of(inner);
        QVERIFY(block.find("!comment!two\\nlines\n") != std::string::npos);
        // The block already holds one escaped line feed in its comment. Two more rounds turn that
        // single backslash into four, and the line feeds that end the block's own lines into two
        // backslashes and an n.
        QCOMPARE(qs(t), qs("{Holder\n!H+w!" + text_escape_newlines(text_escape_newlines(block)) + "\n!H+n!5\n}\n"));
        Holder back;
        QCOMPARE(zq_read_object_text(t, back, 0), ZQErrC_ok);
        QCOMPARE(qs(back.m_text), qs(text_of(inner)));
    }

    void lists_round_trip()
    {
        DayType d;
        d.m_ref = {1, 2, 3};
        std::string t = text_of(d);
        QVERIFY(t.find("!ref!1\n!ref!2\n!ref!3\n") != std::string::npos);
        DayType back;
        // A value already in the list shows that reading replaces the content. If it appended, the
        // result would be {9, 1, 2, 3}.
        back.m_ref = {9};
        QCOMPARE(zq_read_object_text(t, back, 0), ZQErrC_ok);
        QCOMPARE(back.m_ref, (std::vector<int>{1, 2, 3}));
        d.m_ref.clear();
        QCOMPARE(qs(text_of(d)), QString("{DayType\n}\n"));
        // No "ref" line means an empty list, so {1, 2, 3} must be gone afterwards. This differs
        // from a single value without a default, which a missing entry leaves as it is.
        QCOMPARE(zq_read_object_text(text_of(d), back, 0), ZQErrC_ok);
        QVERIFY(back.m_ref.empty());
    }

    void repeated_tag_for_single_value()
    {
        Sample s;
        QCOMPARE(zq_read_object_text(sample_text("!S+n!1\n!S+n!2\n"), s, 0), ZQErrC_ok);
        // A single value takes the first entry with its tag. The second stays behind as an unknown
        // entry and is written after the members, so no text is lost and the order 1, 2 is kept.
        QCOMPARE(s.m_n, 1);
        QCOMPARE(s.entry_count(), 1);
        const std::string t = text_of(s);
        QVERIFY(t.find("!S+n!1\n") < t.find("!S+n!2\n"));
    }

    void string_maps()
    {
        Sample s;
        // The value comes first and the key second. Only the first "=" of a written element
        // separates the two, so "a=b=c" reads as key "a" with value "b=c".
        s.m_map.add(new std::string("b=c"), "a");
        s.m_map.add(new std::string("two\nlines"), "k");
        const std::string t = text_of(s);
        QVERIFY(t.find("!S+q!a=b=c\n") != std::string::npos);
        QVERIFY(t.find("!S+q!k=two\\\\nlines\n") != std::string::npos); // escaped twice
        Sample back;
        QCOMPARE(zq_read_object_text(t, back, 0), ZQErrC_ok);
        QCOMPARE(back.m_map.count(), 2);
        QCOMPARE(qs(*back.m_map.lookup("a")), QString("b=c"));
        QCOMPARE(qs(*back.m_map.lookup("k")), QString("two\nlines")); // read whole
        QCOMPARE(qs(text_of(back)), qs(t));

        // No "=": the empty key; a repeated key keeps its newest value only.
        QCOMPARE(zq_read_object_text(sample_text("!S+q!abc\n!S+q!x=1\n!S+q!x=2\n"), back, 0), ZQErrC_ok);
        // The keys "a" and "k" from the previous read are gone, since reading replaces the map.
        // The two "x" lines count as one element.
        QCOMPARE(back.m_map.count(), 2);
        QCOMPARE(qs(*back.m_map.lookup("")), QString("abc"));
        QCOMPARE(qs(*back.m_map.lookup("x")), QString("2"));
    }

    void shadowed_map_element_left_out()
    {
        ZQPtrArrayIndex<std::string, std::string> table;
        ZQObject holder;
        // A plain ZQObject has no members to take the lines, so both stay as entries for the calls
        // below.
        QCOMPARE(zq_read_object_text("{DayType\n!q!x=1\n!q!x=2\n}\n", holder, 0), ZQErrC_ok);
        QCOMPARE(zq_srl_value(holder, &std::cin, nullptr, "", "q", ZQSrlStringMapArray(table, false)), ZQErrC_ok);
        // Without forceUnique both elements with key "x" are kept, though a lookup can reach only
        // one of them. Writing puts out just that one, the newest.
        QCOMPARE(table.count(), 2);
        ZQStringOStream out;
        QCOMPARE(zq_srl_value(holder, nullptr, &out, "", "q", ZQSrlStringMapArray(table, false)), ZQErrC_ok);
        QCOMPARE(qs(out.text()), QString("!q!x=2\n"));
    }

    void bare_tag_fallback()
    {
        Sample s;
        QCOMPARE(zq_read_object_text(sample_text("!Old+bare!8\n"), s, 0), ZQErrC_ok);
        QCOMPARE(s.m_bare, 8);
        QCOMPARE(s.entry_count(), 0);
        // The own tag wins over the fallback.
        QCOMPARE(zq_read_object_text(sample_text("!Old+bare!8\n!S+bare!3\n"), s, 0), ZQErrC_ok);
        QCOMPARE(s.m_bare, 3);
        // The entry under the old prefix is not used up when the own tag is found, so it stays in
        // the object.
        QCOMPARE(s.entry_count(), 1);
        // Found through the fallback a value is not unescaped a second time.
        QCOMPARE(zq_read_object_text(sample_text("!Old+q!k=two\\\\nlines\n"), s, 0), ZQErrC_ok);
        QCOMPARE(s.m_map.count(), 0);
        // An array never falls back: having no entries is a valid state for it.
        ZQPtrArrayIndex<std::string, std::string> table;
        // The "Old+q" entry is still in s, as Sample reads its map without the fallback. Asking
        // for the fallback here changes nothing, because the target is an array.
        QCOMPARE(zq_srl_value(s, &std::cin, nullptr, "New", "q", ZQSrlStringMapArray(table, true), true), ZQErrC_ok);
        QCOMPARE(table.count(), 0);
        std::string whole;
        QCOMPARE(zq_srl_value(s, &std::cin, nullptr, "New", "q", WholeText(whole), true), ZQErrC_ok);
        // The text held two backslashes before the n. Undoing the line step leaves one, and the
        // value step is not applied.
        QCOMPARE(qs(whole), QString("k=two\\nlines"));
        QCOMPARE(s.entry_count(), 0);
    }

    void text_lists_take_objects()
    {
        Sample s;
        QCOMPARE(zq_read_object_text(sample_text("@S+sv\n{DayTypeEntry\n}\n!S+sv!t\n"), s, 0), ZQErrC_ok);
        // An object under the tag of a text list is taken as the text of its block, braces
        // included, and keeps its place before the plain line.
        QCOMPARE(s.m_texts, (std::vector<std::string>{"{DayTypeEntry\n}\n", "t"}));
    }

    void wrong_class_element()
    {
        ZQErrorCapture cap;
        DayType d;
        const std::string t = "{DayType\n@entry\n{DayType\n}\n}\n";
        // The inner block is well formed and its class is registered, but a DayType is not a
        // DayTypeEntry, so the cast of the new element fails. The count check below shows that the
        // element was not added.
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text(t, d, 0); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(cap.text().find("Object read failed.") != std::string::npos);
        QCOMPARE(d.m_entries.count(), 0);
        cap.reset_text();
        // Here "@entry" is followed by something that does not name a class, so no element can be
        // created at all. The next case has a closing brace directly after the tag.
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text("{DayType\n@entry\nno block\n{}\n}\n", d, 0); }),
                 300000 + ZQErrC_ObjectUnknown);
        cap.reset_text();
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text("{DayType\n@entry\n}\n{\n}\n", d, 0); }),
                 300000 + ZQErrC_ObjectUnknown);
    }

    void holes_in_arrays_write_nothing()
    {
        DayType d;
        d.m_entries.add(new DayTypeEntry());
        d.m_entries.add(new DayTypeEntry());
        // The slot stays in the array as a null, so the second element is still at index 1.
        // Writing skips the null, and after reading the remaining element has moved to index 0.
        QCOMPARE(d.m_entries.replace_at(0, nullptr), ZQErrC_ok);
        d.m_entries.get(1)->m_start = 5;
        DayType back;
        QCOMPARE(zq_read_object_text(text_of(d), back, 0), ZQErrC_ok);
        QCOMPARE(back.m_entries.count(), 1);
        QCOMPARE(back.m_entries.get(0)->m_start, 5);
        QCOMPARE(back.entry_count(), 0);
    }

    void nesting_depth_is_bounded()
    {
        std::string deep;
        // Forty blocks with a child plus the innermost one make 41, hence the 41 closing braces.
        // The depth limit has to admit at least this much.
        for (int i = 0; i < 40; ++i)
            deep += "{Node\n@c\n";
        deep += "{Node\n";
        for (int i = 0; i < 41; ++i)
            deep += "}\n";
        Node n;
        QCOMPARE(zq_read_object_text(deep, n, 0), ZQErrC_ok);
        QCOMPARE(qs(text_of(n)), qs(deep));

        std::string tooDeep;
        // The braces are balanced here as well, so the depth is the only reason for the failure.
        // The count follows the constant and need not be changed with it.
        for (int i = 0; i < ZQ_MAX_OBJECT_DEPTH + 1; ++i)
            tooDeep += "{Node\n@c\n";
        tooDeep += "{Node\n";
        for (int i = 0; i < ZQ_MAX_OBJECT_DEPTH + 2; ++i)
            tooDeep += "}\n";
        ZQErrorCapture cap;
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text(tooDeep, n, 0); }), 300000 + ZQErrC_FileInvalid);
        QVERIFY(cap.text().find("nested more than") != std::string::npos);
    }

    void dumps()
    {
        ZQPtrArrayIndex<std::string, std::string> table;
        std::ostringstream s;
        // The comparison is on the complete text, so the indentation counts. The flag is printed
        // as 1, and the table itself does not appear.
        ZQSrlStringMapArray(table, true).dump(s, 0);
        QCOMPARE(qs(s.str()), QString("ZQSrlStringMapArray\n forceUnique: 1\n Base Class\n    ZQSrl\n"));
    }
};

// Supplies main with a core application only, so no display is needed. The moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMembers)
#include "tst_members.moc"

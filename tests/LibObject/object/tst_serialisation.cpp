/*
 * Checks the text form of objects, in which a block opens with a brace and a class name, holds
 * tagged, plain and nested entries, and closes with a brace. Text is read into Bag objects, which
 * interpret none of it and keep it as entries, and text_of writes them out again for comparison.
 * Error cases go through failure_of, which pairs the caught code with the reported text. Class
 * registration and the drop-unread switch are shared by the whole program, so the classes are
 * registered before main runs and init switches dropping off again before a test.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQObjectIndex.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationEntry.h"
#include "LibObject/object/ZQSerialisationText.h"
#include "LibObject/object/ZQStringOStream.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// A class without members: everything it reads stays retained and is written back.
template <int N>
class Bag : public ZQObject
{
public:
    static const char* s_name;
    // While this constructor runs, the virtual call resolves to Bag's own override. A call made
    // from the ZQObject constructor could not reach it, so both constructors make the call
    // themselves.
    Bag() { register_class(); }
    Bag(const Bag& other) : ZQObject(other) { register_class(); }
    void register_class() override { ZQObject::register_class(s_name, &create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Bag>(out, source, s_name); }
};
// The initialiser is a constant, so the name is in place before any dynamic initialisation, such
// as that of s_registered, can run.
template <>
const char* Bag<0>::s_name = "DayType";
template <>
const char* Bag<1>::s_name = "DayTypeEntry";
typedef Bag<0> DayType;

// The lambda runs for its side effect. Reading a block finds its class by name, and the first test
// does so before any Bag has been constructed, so registration cannot be left to the constructors.
// NoMaker has no create function, which gives reader_outcomes a class that is known but cannot be
// made.
const bool s_registered = [] {
    zq_register_class("DayType", &Bag<0>::create);
    zq_register_class("DayTypeEntry", &Bag<1>::create);
    zq_register_class("NoMaker", nullptr);
    return true;
}();

// The doubled backslash in the comment entry puts a backslash and the letter n into the text, not
// a line feed. The block has four entries of its own, because the @entry line and the nested block
// after it count as one.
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

// Only the returned status is dropped. An error thrown by the writer still passes through to the
// caller, which unregistered_object_not_written relies on.
std::string text_of(const ZQObject& o)
{
    std::string t;
    // A failure leaves a text no expected one equals.
    (void)zq_object_to_text(o, t, 0);
    return t;
}

struct Failure {
    int code = 0;
    std::string text;
};

// The capture has to exist before f runs and be read before it goes out of scope, or the report
// belonging to the caught code is lost.
template <class F>
Failure failure_of(F&& f)
{
    ZQErrorCapture cap;
    Failure r;
    r.code = zq_caught_code(f);
    r.text = cap.text();
    return r;
}

// An internal error is caught as its plain code plus 300000, so expected values are built as this
// sum.
int internal(int code)
{
    return 300000 + code;
}

} // namespace

class TestSerialisation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt calls this before each test function and each data row. A failed check returns from its
    // function at once, possibly with the drop switch still on, and this keeps that from reaching
    // the next test.
    void init()
    {
        ZQError::instance()->clear();
        zq_set_drop_unread(false);
    }

    void worked_block_round_trips()
    {
        ZQObject* o = nullptr;
        QCOMPARE(zq_read_new_object_text(kWorked, o, 0), ZQErrC_ok);
        // Takes ownership straight after the read, since any later check that fails returns early
        // and would leak the object.
        std::unique_ptr<ZQObject> owner(o);
        QVERIFY(dynamic_cast<DayType*>(o));
        QCOMPARE(o->entry_count(), 4);
        const ZQSerialisationEntry* nested = o->entry_at(2);
        QCOMPARE(nested->type(), int(ZQSerialisationEntry::TaggedObject));
        QCOMPARE(qs(nested->tag()), QString("entry"));
        // A nested block is held as raw text, so its comment still has the backslash and the n.
        // Unescaping here as well as in the later parse of the nested block would decode the text
        // twice.
        QCOMPARE(qs(nested->value()), QString("{DayTypeEntry\n!start!32400\n!end!61200\n!timeType!1\n"
                                              "!comment!Office\\nhours\n}\n"));
        QCOMPARE(qs(o->entry_at(1)->value()), QString("Weekday"));
        QCOMPARE(qs(text_of(*o)), QString(kWorked));

        // The nested block parses on its own, and its comment holds the line feed.
        ZQObject* inner = nullptr;
        QCOMPARE(zq_read_new_object_text(nested->value(), inner, 0), ZQErrC_ok);
        std::unique_ptr<ZQObject> innerOwner(inner);
        QCOMPARE(qs(inner->entry_at(3)->value()), QString("Office\nhours"));
    }

    void unknown_entries_kept_or_dropped()
    {
        std::string withColour(kWorked);
        // The text ends with the closing brace and a line feed, so two characters from the end is
        // the start of the end line, and the new entry becomes the last one inside the block.
        withColour.insert(withColour.size() - 2, "!colour!3\n");
        DayType d;
        QCOMPARE(zq_read_object_text(withColour, d, 0), ZQErrC_ok);
        QCOMPARE(qs(text_of(d)), qs(withColour));

        // The switch acts when writing. DayType reads none of its entries by itself, so all five
        // are left out and only the opening and closing lines remain.
        zq_set_drop_unread(true);
        QCOMPARE(qs(text_of(d)), QString("{DayType\n}\n"));
        QCOMPARE(d.entry_count(), 5); // still held in memory
        zq_set_drop_unread(false);
    }

    void crlf_and_header_lines()
    {
        // Lines ahead of the first opening brace are skipped, and the carriage returns added below
        // must not end up in the class name or the values. The text written afterwards has plain
        // line feeds.
        std::string crlf = "ZQDatabase:7685\r\nsome header\r\n";
        for (const char* p = kWorked; *p; ++p) {
            if (*p == '\n')
                crlf += '\r';
            crlf += *p;
        }
        DayType d;
        QCOMPARE(zq_read_object_text(crlf, d, 0), ZQErrC_ok);
        QCOMPARE(qs(text_of(d)), QString(kWorked));
    }

    void entry_lines_data()
    {
        QTest::addColumn<QString>("line");
        // The number is the entry type: 0 in the rows that have a tag, 2 in the rows of plain
        // text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("tagged") << "!a!b" << 0 << "a" << "b" << "!a!b";
        // Without a second bang the whole rest of the line is the tag and the value is empty.
        // Writing adds the bang, so the line does not come back exactly as it was read.
        QTest::newRow("tag only") << "!abc" << 0 << "abc" << "" << "!abc!";
        // The first bang after the tag ends it. Later ones belong to the value and need no escape.
        QTest::newRow("bang in value") << "!t!x!y" << 0 << "t" << "x!y" << "!t!x!y";
        QTest::newRow("escaped lf") << "!c!Office\\nhours" << 0 << "c" << "Office\nhours" << "!c!Office\\nhours";
        QTest::newRow("escaped backslash") << "!c!a\\\\b" << 0 << "c" << "a\\b" << "!c!a\\\\b";
        // A marker with nothing after it is plain text. It is written with a backslash in front,
        // so that a leading marker in plain text is not taken for a tag.
        QTest::newRow("lone bang") << "!" << 2 << "" << "!" << "\\!";
        QTest::newRow("lone at") << "@" << 2 << "" << "@" << "\\@";
        QTest::newRow("empty") << "" << 2 << "" << "" << "";
        QTest::newRow("plain") << "hello world" << 2 << "" << "hello world" << "hello world";
        QTest::newRow("escaped brace") << "\\{x" << 2 << "" << "{x" << "\\{x";
        QTest::newRow("escaped close") << "\\}" << 2 << "" << "}" << "\\}";
        // In the text this is three backslashes and a letter. It reads as one backslash and the
        // letter, and writing that value gives three backslashes again.
        QTest::newRow("plain backslash") << "\\\\\\a" << 2 << "" << "\\a" << "\\\\\\a";
        // A brace ends a record only in the first column, so the blank makes this line plain text
        // and no escape is needed.
        QTest::newRow("indented end") << " }" << 2 << "" << " }" << " }";
        QTest::newRow("cr") << "!a!b\r" << 0 << "a" << "b" << "!a!b";
    }

    void entry_lines()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QFETCH(QString, written);
        // The rows hold lines without their line feed. It is added here for reading and again to
        // the expected output, since the writer ends the line itself.
        const std::string text = line.toStdString() + "\n";
        ZQMemIStream in(text);
        ZQSerialisationEntry e;
        QCOMPARE(e.read(in), ZQErrC_ok);
        QCOMPARE(e.type(), kind);
        QCOMPARE(qs(e.tag()), tag);
        QCOMPARE(qs(e.value()), value);
        ZQStringOStream out;
        QCOMPARE(e.write(out), ZQErrC_ok);
        QCOMPARE(qs(out.text()), written + "\n");
    }

    void end_lines_and_end_of_input()
    {
        ZQSerialisationEntry e;
        ZQMemIStream end("}\n");
        QCOMPARE(e.read(end), ZQErrC_okEndOfRecord);
        // Whatever follows the closing brace on its line is ignored.
        ZQMemIStream endText("} trailing\n");
        QCOMPARE(e.read(endText), ZQErrC_okEndOfRecord);
        // Running out of input gives the same status as an end line, so this status alone does not
        // tell a caller whether the end line was there.
        ZQMemIStream none("");
        QCOMPARE(e.read(none), ZQErrC_okEndOfRecord);
        // A last line without its line feed is still a line.
        ZQMemIStream last("!a!b");
        QCOMPARE(e.read(last), ZQErrC_ok);
        QCOMPARE(qs(e.value()), QString("b"));
    }

    void retained_object_written_as_read()
    {
        // The first end line closes the block under @y, the second the one under @x and the third
        // the outer block, so the reader has to keep track of depth. The escaped brace opens
        // nothing and must not be counted.
        const std::string text = "{DayType\n@x\n{DayTypeEntry\n  indented\n\\{plain\n@y\n{DayTypeEntry\n}\n}\n!z!1\n}\n";
        DayType d;
        QCOMPARE(zq_read_object_text(text, d, 0), ZQErrC_ok);
        QCOMPARE(d.entry_count(), 2);
        QCOMPARE(qs(d.entry_at(0)->value()), QString("{DayTypeEntry\n  indented\n\\{plain\n@y\n{DayTypeEntry\n}\n}\n"));
        QCOMPARE(qs(text_of(d)), qs(text));
    }

    void reader_outcomes()
    {
        ZQObject* o = nullptr;
        // Text without a block is no error. The tag line outside a block is passed over, the
        // status tells of the end of the file, and the pointer stays null, so a caller has to test
        // the status before using the object.
        QCOMPARE(zq_read_new_object_text("no block here\n!a!b\n", o, 0), ZQErrC_okEndOfFile);
        QVERIFY(!o);
        QCOMPARE(zq_read_new_object_text("", o, 0), ZQErrC_okEndOfFile);
        QVERIFY(!o);

        DayType d;
        QCOMPARE(zq_read_object_text("{DayType\n!a!1\n", d, 0), ZQErrC_ok); // no end line
        QCOMPARE(d.entry_count(), 1);

        // A missing end line is accepted for the outermost block but not for a nested one, which
        // is reported as too short.
        Failure f = failure_of([&] { (void)zq_read_object_text("{DayType\n@x\n{DayTypeEntry\n!a!1\n", d, 0); });
        QCOMPARE(f.code, internal(ZQErrC_FileTooShort));
        QVERIFY(f.text.find("Could not find the end of the class marker.") != std::string::npos);

        f = failure_of([&] { (void)zq_read_object_text("{Nope\n}\n", d, 0); });
        QCOMPARE(f.code, internal(ZQErrC_ObjectUnknown));
        QVERIFY(f.text.find("Could not identify object Nope") != std::string::npos);

        // The name is everything after the brace up to the end of the line. The trailing blank is
        // part of it and makes the lookup fail.
        f = failure_of([&] { (void)zq_read_object_text("{DayType \n}\n", d, 0); });
        QCOMPARE(f.code, internal(ZQErrC_ObjectUnknown));
        QVERIFY(f.text.find("Could not identify object DayType ") != std::string::npos);

        f = failure_of([&] { (void)zq_read_object_text("{\n}\n", d, 0); });
        QCOMPARE(f.code, internal(ZQErrC_ObjectUnknown));

        // A registered class without a create function has its own code, distinct from that of an
        // unknown name.
        f = failure_of([&] { (void)zq_read_object_text("{NoMaker\n}\n", d, 0); });
        QCOMPARE(f.code, internal(ZQErrC_ObjectFuncNotRegistered));
        QVERIFY(f.text.find("No create function for NoMaker") != std::string::npos);

        ZQMemIStream in(kWorked);
        ZQObject* place = nullptr;
        // The reader wants exactly one destination, either a place for a new object or an existing
        // object to fill. Giving both is an error, and so is giving neither.
        f = failure_of([&] { (void)zq_read_object_block(in, &place, &d, 0); });
        QCOMPARE(f.code, internal(ZQErrC_NullPointer));
        QVERIFY(f.text.find("Both inClass and outClass were supplied.") != std::string::npos);
        f = failure_of([&] { (void)zq_read_object_block(in, nullptr, nullptr, 0); });
        QVERIFY(f.text.find("Both inClass and outClass were nullptr.") != std::string::npos);
    }

    void reads_blocks_in_sequence()
    {
        // A read stops after the end line of its block, so the next call on the same stream
        // carries on from there. The line between the two blocks is skipped, and the third call
        // finds only the end of the text.
        const std::string two = std::string(kWorked) + "between\n{DayTypeEntry\n!a!1\n}\n";
        ZQMemIStream in(two);
        ZQObject* a = nullptr;
        ZQObject* b = nullptr;
        ZQObject* c = nullptr;
        QCOMPARE(zq_read_new_object(in, a, 0), ZQErrC_ok);
        QCOMPARE(zq_read_new_object(in, b, 0), ZQErrC_ok);
        QCOMPARE(zq_read_new_object(in, c, 0), ZQErrC_okEndOfFile);
        std::unique_ptr<ZQObject> ha(a), hb(b);
        QVERIFY(dynamic_cast<Bag<1>*>(b));
        QCOMPARE(b->entry_count(), 1);
        QVERIFY(!c);
    }

    void escaping_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("escaped");
        // This differs from raw where escaping loses bytes: carriage returns and zero bytes are
        // dropped for good.
        QTest::addColumn<QByteArray>("back");
        QTest::newRow("lf") << QByteArray("a\nb") << QByteArray("a\\nb") << QByteArray("a\nb");
        QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("a\\\\b") << QByteArray("a\\b");
        QTest::newRow("cr dropped") << QByteArray("a\r\nb") << QByteArray("a\\nb") << QByteArray("a\nb");
        // The length is given because QByteArray would otherwise stop at the zero byte and hold
        // only the first letter.
        QTest::newRow("nul dropped") << QByteArray("a\0b", 3) << QByteArray("ab") << QByteArray("ab");
        // The raw text is a backslash and the letter n. Doubling the backslash keeps it from
        // coming back as a line feed.
        QTest::newRow("backslash n text") << QByteArray("\\n") << QByteArray("\\\\n") << QByteArray("\\n");
        QTest::newRow("high bytes") << QByteArray("\xc3\xa9!") << QByteArray("\xc3\xa9!") << QByteArray("\xc3\xa9!");
    }

    void escaping()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, escaped);
        QFETCH(QByteArray, back);
        const std::string e = text_escape_newlines(raw.toStdString());
        QCOMPARE(QByteArray::fromStdString(e), escaped);
        QCOMPARE(QByteArray::fromStdString(text_unescape(e)), back);
        // There are two ways to unescape, one returning a new string and one changing its
        // argument, and they have to agree.
        std::string inPlace = e;
        zq_unescape_in_place(inPlace);
        QCOMPARE(QByteArray::fromStdString(inPlace), back);
    }

    void unescape_odd_forms()
    {
        QCOMPARE(qs(text_unescape("a\\")), QString("a\\"));   // trailing backslash stays
        QCOMPARE(qs(text_unescape("\\x\\!")), QString("x!")); // any other byte is itself
        std::string t = "end\\";
        zq_unescape_in_place(t);
        QCOMPARE(qs(t), QString("end\\"));
    }

    void line_writers()
    {
        ZQStringOStream out;
        QCOMPARE(zq_write_tagged_value("t", "two\nlines\\", out), ZQErrC_ok);
        QCOMPARE(zq_write_plain_value("{x", out), ZQErrC_ok);
        QCOMPARE(zq_write_plain_value("", out), ZQErrC_ok);
        QCOMPARE(zq_write_tagged_format("n", out, "%d-%s", 7, "x"), ZQErrC_ok);
        // The line feed and the last backslash of the first value are escaped, the leading brace
        // gets a backslash, the empty plain value leaves an empty line, and the format yields 7-x.
        QCOMPARE(qs(out.text()), QString("!t!two\\nlines\\\\\n\\{x\n\n!n!7-x\n"));

        out.reset();
        const std::string longText(600, 'a');
        QCOMPARE(zq_write_tagged_format("n", out, "%s", longText.c_str()), ZQErrC_ok);
        // A formatted value is cut to 511 characters without an error. The 600 letters thus give 3
        // for the tag and its bangs, 511 for the value and 1 for the line feed, 515 in all.
        QCOMPARE(int(out.text().size()), 3 + 511 + 1);

        DayType d;
        QCOMPARE(zq_read_object_text(kWorked, d, 0), ZQErrC_ok);
        out.reset();
        QCOMPARE(zq_write_tagged_object("entry", d, out, 0), ZQErrC_ok);
        QCOMPARE(qs(out.text()), QString("@entry\n") + kWorked);
    }

    void write_failure_reported()
    {
        ZQStringOStream out;
        // With badbit set the stream refuses all output, so the writers meet the failure at their
        // first attempt.
        out.setstate(std::ios_base::badbit);
        Failure f = failure_of([&] { (void)zq_write_tagged_value("a", "b", out); });
        QCOMPARE(f.code, internal(ZQErrC_FileWrite));
        QVERIFY(f.text.find("Write operation failed.") != std::string::npos);
        f = failure_of([&] { (void)zq_write_plain_value("b", out); });
        QCOMPARE(f.code, internal(ZQErrC_FileWrite));
        QVERIFY(out.text().empty()); // nothing reached the text
    }

    void unregistered_object_not_written()
    {
        // A bare ZQObject has no class registered for it, so its id is -1 and there is no class
        // name to open a block with.
        ZQObject plain;
        Failure f = failure_of([&] { text_of(plain); });
        QCOMPARE(f.code, internal(ZQErrC_ObjectNotRegistered));
        QVERIFY(f.text.find("Object has invalid id -1") != std::string::npos);
    }

    void copy_object()
    {
        DayType source;
        QCOMPARE(zq_read_object_text(kWorked, source, 0), ZQErrC_ok);
        DayType target;
        // The target starts with an entry of its own. The equal text at the end proves that
        // copying replaces the entries and does not add to them.
        QCOMPARE(zq_read_object_text("{DayType\n!old!1\n}\n", target, 0), ZQErrC_ok);
        QCOMPARE(zq_copy_object(target, source, 0), ZQErrC_ok);
        QVERIFY(target.equals(source));
        QCOMPARE(qs(text_of(target)), QString(kWorked));
    }
};

// No widgets are used, so the main function sets up no GUI. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSerialisation)
#include "tst_serialisation.moc"

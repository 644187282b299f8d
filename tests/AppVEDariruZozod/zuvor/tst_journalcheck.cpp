/*
 * Tests how a JournalCheck is written as text, read back, copied and dumped. Blocks of keyed lines
 * go through the reader, and the results are checked through the getters and through stored_text,
 * whose output serves as an equality test for whole objects. The full block kFull is the common
 * input of the round trip, copy and dump tests; the tests share no changing state, so their order
 * does not matter. Objects handed out through a raw pointer go into a unique_ptr before the checks
 * that can leave the test early.
 */
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/JournalCheck.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The values differ from those of a new object (empty name, enabled, 50, 0), so a key that is lost
// in reading or copying shows up as a default. 72.25 has an exact binary form, so it can be
// compared without rounding.
const char kFull[] = "{JournalCheck\n"
                     "!n!Morning pages\n"
                     "!e!0\n"
                     "!p!72.25\n"
                     "!t!-3\n"
                     "!D+I!41\n"
                     "}\n";

} // namespace

class TestJournalCheck : public QObject
{
    Q_OBJECT
private slots:
    void new_check()
    {
        JournalCheck c;
        QCOMPARE(c.name(), std::string());
        QVERIFY(c.enabled());
        QCOMPARE(c.priority(), 50.0);
        QCOMPARE(c.type(), 0);
        // Every value is written, the empty name too.
        const std::string text = stored_text(c);
        // The line end belongs to the searched text: "!p!50\n" does not match a line "!p!50.5",
        // and "!n!\n" matches only an empty name.
        for (const char* key : {"!n!\n", "!e!1\n", "!p!50\n", "!t!0\n"})
            QVERIFY2(text.find(key) != std::string::npos, (std::string(key) + " in\n" + text).c_str());
    }

    // The rows leave out different keys, and the expected columns give the new object's value for
    // those. "no name" sets enabled and type only, so priority stays 50 and the name empty.
    void missing_keys_keep_values_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("priority");
        QTest::addColumn<int>("type");
        QTest::newRow("name only") << "{JournalCheck\n!n!Read\n}\n" << "Read" << true << 50.0 << 0;
        QTest::newRow("no name") << "{JournalCheck\n!e!0\n!t!2\n}\n" << "" << false << 50.0 << 2;
        QTest::newRow("priority only") << "{JournalCheck\n!p!12.5\n}\n" << "" << true << 12.5 << 0;
    }
    void missing_keys_keep_values()
    {
        QFETCH(QString, block);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(double, priority);
        QFETCH(int, type);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(block.toStdString(), read, 15), 0);
        // Ownership is taken before the cast is checked, because a failing QVERIFY returns from
        // the test at once and would leak the object.
        std::unique_ptr<ZQObject> owned(read);
        JournalCheck* c = dynamic_cast<JournalCheck*>(read);
        QVERIFY(c);
        QCOMPARE(qs(c->name()), name);
        QCOMPARE(c->enabled(), enabled);
        QCOMPARE(c->priority(), priority);
        QCOMPARE(c->type(), type);
    }

    void round_trip_keeps_everything()
    {
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(kFull, read, 15), 0);
        std::unique_ptr<ZQObject> owned(read);
        JournalCheck* c = dynamic_cast<JournalCheck*>(read);
        QVERIFY(c);
        QCOMPARE(c->name(), std::string("Morning pages"));
        QVERIFY(!c->enabled());
        QCOMPARE(c->priority(), 72.25);
        QCOMPARE(c->type(), -3);
        QCOMPARE(c->id(), 41);
        const std::string text = stored_text(*c);
        // The id is stored under "!D+I!", and no line may start with "!I!".
        QVERIFY2(has_line_start(text, "!D+I!41"), text.c_str());
        QVERIFY(!has_line_start(text, "!I!"));
        // The second reading starts from a new object, so equal texts mean that the text alone
        // carries the whole state.
        JournalCheck back;
        QCOMPARE(zq_read_object_text(text, back, 15), 0);
        QCOMPARE(stored_text(back), text);
    }

    // Keys the class does not know travel with it unchanged.
    void unknown_keys_are_kept()
    {
        const std::string block = "{JournalCheck\n!n!Walk\n!zz!later\n}\n";
        JournalCheck c;
        QCOMPARE(zq_read_object_text(block, c, 15), 0);
        QVERIFY2(has_line_start(stored_text(c), "!zz!later"), stored_text(c).c_str());
    }

    void copies()
    {
        JournalCheck source;
        QCOMPARE(zq_read_object_text(kFull, source, 15), 0);
        ZQObject* out = nullptr;
        QCOMPARE(JournalCheck::create_object(&out, &source), 0);
        std::unique_ptr<ZQObject> owned(out);
        JournalCheck* copy = dynamic_cast<JournalCheck*>(out);
        QVERIFY(copy);
        QCOMPARE(copy->id(), 41);
        QCOMPARE(copy->name(), std::string("Morning pages"));
        QVERIFY(!copy->enabled());
        QCOMPARE(copy->priority(), 72.25);
        QCOMPARE(copy->type(), -3);
        // The text comparison also covers stored values that have no getter check above.
        QCOMPARE(stored_text(*copy), stored_text(source));

        JournalCheck assigned;
        assigned = source;
        QCOMPARE(stored_text(assigned), stored_text(source));

        // The pointer is reused here; the first copy stays alive through its own unique_ptr. A
        // null source is valid and gives an object with the defaults.
        QCOMPARE(JournalCheck::create_object(&out, nullptr), 0);
        std::unique_ptr<ZQObject> fresh(out);
        JournalCheck* made = dynamic_cast<JournalCheck*>(out);
        QVERIFY(made && made->enabled() && made->priority() == 50.0);
    }

    void copy_refuses_another_class()
    {
        ZQErrorCapture capture;
        ZQDBObject other;
        ZQObject* out = nullptr;
        const int code = zq_caught_code([&] { JournalCheck::create_object(&out, &other); });
        // Only the last five decimal digits are compared, so a code such as 300042 would count as
        // 42.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to JournalCheck failed.") != std::string::npos);
        QVERIFY(!out);
    }

    void dump()
    {
        JournalCheck c;
        QCOMPARE(zq_read_object_text(kFull, c, 15), 0);
        std::ostringstream s;
        c.dump(s, 0);
        const std::string text = s.str();
        for (const char* part : {"JournalCheck", "Morning pages", "72.25", "-3", "Base Class"})
            QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + " in\n" + text).c_str());
        // The loop above has already found both texts. Without it a missing "Base Class" would
        // give npos, the largest position, and this comparison would pass.
        QVERIFY(text.find("JournalCheck") < text.find("Base Class"));
    }
};

QTEST_GUILESS_MAIN(TestJournalCheck)
#include "tst_journalcheck.moc"

/*
 * Round-trips databases through text in memory and checks which working files beside a data file
 * are refused, removed or kept. The text tests build a small tree with add_object, turn it into a
 * string with write, feed strings to read, and compare lines or the rebuilt objects. The file
 * tests put real files under a temporary home that the slots share, then look at what
 * check_leftovers or close did to them. PrefixedDB is registered before the tests run, because
 * some texts name it as the class of their database record. Refusals arrive as thrown reports, so
 * those tests compare the caught code and not a returned status.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/db/TestPlainFile.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibObject/object/ZQSrlMembers.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A derived database whose header keys always carry the prefix "D", as the planner's do.
class PrefixedDB : public ZQDatabase
{
public:
    PrefixedDB() : ZQDatabase("PlannerType") {}
    // ZQDBObject is a virtual base, so this most derived class has to construct it. Without the
    // explicit initialiser it would be default-constructed and the copy would lose the object part
    // of other.
    PrefixedDB(const PrefixedDB& other) : ZQDBObject(other), ZQDatabase(other) {}
    static int create_function(ZQObject** out, const ZQObject* source)
    {
        // A null source, or one of another class, gives a fresh PrefixedDB instead of a failure.
        // The caller receives a newly allocated object in both cases.
        const PrefixedDB* typed = source ? dynamic_cast<const PrefixedDB*>(source) : nullptr;
        *out = static_cast<ZQDBObject*>(typed ? new PrefixedDB(*typed) : new PrefixedDB());
        return ZQErrC_ok;
    }
    void register_class() override { ZQObject::register_class("PrefixedDB", &PrefixedDB::create_function); }
    // The newest file version this class accepts: a header with AFV 15 loads in prefixed_header,
    // while 16 is refused in refusals.
    int file_version() const override { return 15; }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        // The own key goes first and under the prefix passed in, while the base class is given "D"
        // whatever that prefix was. The record therefore begins "!Own!mine" and continues
        // "!D+UnID!4", an order that prefixed_header checks.
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Own", m_own, true));
        return ZQDatabase::serialise(in, out, "D", flags);
    }
    std::string m_own;
};

// The constructor of the global object registers the class during static initialisation, so the
// name is known before a test reads a "{PrefixedDB" record.
struct RegisterPrefixed {
    RegisterPrefixed() { zq_register_class("PrefixedDB", &PrefixedDB::create_function); }
} g_registerPrefixed;

// Creates an object with the next free id and enters it in the database. A non-zero parentId must
// be the id of an object already entered, since the parent is looked up by it; zero leaves the
// object directly under the database.
ZQDBObject* add_object(ZQDatabase& db, int parentId = 0)
{
    ZQDBObject* o = new ZQDBObject;
    o->set_id(db.next_unique_id(), date_now(), true);
    o->attach(&db, "", "", &db);
    if (parentId != 0) {
        ZQDBObject* p = db.find_object(parentId);
        o->attach(p, "", "", &db);
    }
    ZQ_EXPECT_OK(db.enter_object(o));
    return o;
}

// Writes the whole database, with 0 as the change mark. A failure becomes the text "<failed>",
// which does not match any expected content, but a test that only looks for something absent needs
// a second check to notice it.
std::string write(ZQDatabase& db)
{
    std::ostringstream out;
    const int s = db.write_file(out, 0, false, std::string());
    return s == ZQErrC_ok ? out.str() : std::string("<failed>");
}

// Hands back the status of read_file unchanged. A text that is refused may throw instead of
// returning, so tests of refusals wrap this call in zq_caught_code.
[[nodiscard]] int read(ZQDatabase& db, const std::string& text, bool session = false)
{
    std::istringstream in(text);
    return db.read_file(in, zq_flag_if(session, ZQReadFrom::Session) | ZQReadFrom::SkipSaved);
}

// Compares whole lines, so "!AppType!Plain" is not counted inside a longer line or behind a prefix
// such as "!D+".
int count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line ? 1 : 0;
    return n;
}

// Matches only at the start of a line: "!AppType!" is not found in "!D+AppType!Other", which a
// plain search for a substring such as "AppType!" could not tell apart.
bool has_line_starting(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

// A file with a database record and no other objects. The first line is 15 characters long, so
// index 15 is its newline, which first_line_forms replaces. The UnID of 5 is deliberately usable
// as a value lower than an object's id, as in ids_and_duplicates.
const char* const Header = "ZQDatabase:7685\n!Version!0\n@O:\n{ZQDatabase\n!UnID!5\n!AppType!\n!I!0\n}\n";

} // namespace

class TestDBFile : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and kept until the test object goes, so paths taken from it stay valid
    // across all slots.
    std::unique_ptr<TestHome> m_home;

private slots:
    // A failed check here makes Qt Test skip the test functions, so none of them runs without its
    // temporary home or settings store.
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbfile"));
    }

    // The two added objects get ids 1 and 2, so the header holds 3, the next free id. The object
    // count is also 3, but for another reason: the database counts itself.
    void plain_round_trip()
    {
        ZQDatabase db("Plain");
        db.set_note_url("a,b");
        ZQDBObject* top = add_object(db);
        ZQDBObject* child = add_object(db, top->id());
        const std::string text = write(db);
        // The first line, its newline and "!Version" make 15 + 1 + 8 = 24 characters, so the
        // version has to follow directly.
        QVERIFY(text.compare(0, 24, "ZQDatabase:7685\n!Version") == 0);
        QVERIFY(text.find("!Version!0\n!ClosingRecord!1\n@O:\n{ZQDatabase\n!UnID!3\n") != std::string::npos);
        // The header record carries this key twice, and a reader has to cope with the repeat.
        QCOMPARE(count_lines(text, "!AppType!Plain"), 2);
        QVERIFY(!has_line_starting(text, "!AFV!"));
        QVERIFY(!has_line_starting(text, "!FC!"));
        QCOMPARE(count_lines(text, "!NoteURL!a,b"), 1);
        // Written in place into a string that held something: the same text, nothing left over.
        std::string complete = "left over";
        // The spare capacity lets the text be written without a new allocation, which is where old
        // characters or a wrong length would show.
        complete.reserve(4096);
        QCOMPARE(db.write_complete(complete), ZQErrC_ok);
        QCOMPARE(qs(complete), qs(text));

        ZQDatabase back;
        QCOMPARE(read(back, text), ZQErrC_ok);
        QCOMPARE(qs(back.app_type()), QString("Plain"));
        QCOMPARE(qs(back.note_url()), QString("a,b"));
        QCOMPARE(back.unique_id(), 3);
        QCOMPARE(back.object_count(), 3);
        ZQDBObject* child2 = back.find_object(child->id());
        QVERIFY(child2);
        // Both pointers come from the second database: the parent was linked again from its stored
        // id.
        QCOMPARE(child2->parent(), back.find_object(top->id()));
        // Writing the copy again also covers fields that have no check of their own above.
        QCOMPARE(qs(write(back)), qs(text));
    }

    void prefixed_header()
    {
        const std::string text = std::string("ZQDatabase:7685\n!Version!0\n@O:\n{PrefixedDB\n!Own!mine\n!D+UnID!4\n") +
                                 "!D+AppType!Other\n!D+Comment!\n!D+AFV!15\n!D+FC!2\n!D+AppType!Other\n!D+I!0\n}\n";
        PrefixedDB db;
        QCOMPARE(read(db, text), ZQErrC_ok);
        QCOMPARE(db.app_file_version(), 15);
        QCOMPARE(qs(db.m_own), QString("mine"));
        QCOMPARE(db.unique_id(), 4);
        const std::string again = write(db);
        // One search pins both the order and the prefixes: Own stands bare, and the base class
        // keys behind it carry "D+".
        QVERIFY(again.find("{PrefixedDB\n!Own!mine\n!D+UnID!4\n!D+AppType!Other\n") != std::string::npos);
        QCOMPARE(count_lines(again, "!D+AFV!15"), 1);
        QCOMPARE(count_lines(again, "!D+FC!2"), 1);
        QVERIFY(!has_line_starting(again, "!UnID!"));
        QVERIFY(!has_line_starting(again, "!AppType!"));

        // The version is found under a prefix the reader did not expect.
        ZQDatabase plain;
        // The 7 occurs only under the foreign prefix "X+", so finding "!FC!7" in the output shows
        // that it was read. It is written back without a prefix, since a plain ZQDatabase adds
        // none here.
        QCOMPARE(read(plain, "ZQDatabase:7685\n@O:\n{ZQDatabase\n!X+AFV!0\n!X+FC!7\n!I!0\n}\n"), ZQErrC_ok);
        std::ostringstream dump;
        plain.dump(dump, 0);
        QVERIFY(dump.str().find("featureCount") != std::string::npos);
        QVERIFY(write(plain).find("\n!FC!7\n") != std::string::npos);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The second line would be a valid first line, so this row shows that the reader does not
        // search further down for it.
        QTest::newRow("empty first line") << QString("\nZQDatabase:7685\n") << ZQErrC_NotADatabase
                                          << "The file you are opening is not a database file.";
        QTest::newRow("empty file") << QString() << ZQErrC_NotADatabase
                                    << "The file you are opening is not a database file.";
        QTest::newRow("version 1") << QString("ZQDatabase:7685\n!Version!1\n") << ZQErrC_InvalidDatabaseVersion
                                   << "Does not handle database version 1 (max version handled is 0)";
        QTest::newRow("no header") << QString("ZQDatabase:7685\n!Version!0\n@O:\n{ZQDBObject\n!I!3\n}\n")
                                   << ZQErrC_NotADatabase << "Could not locate database information in DB file.";
        // 16 is one above the 15 that PrefixedDB::file_version answers, the smallest step that
        // must be refused.
        QTest::newRow("newer file") << QString("ZQDatabase:7685\n@O:\n{PrefixedDB\n!D+AFV!16\n!D+I!0\n}\n")
                                    << ZQErrC_NewerAppVersion
                                    << "This file was written by a newer version of demo - Cannot load.";
        QTest::newRow("not a stored object") << QString("ZQDatabase:7685\n@O:\n{ZQExternalDB\n}\n")
                                             << ZQErrC_DynamicCast << "Could not cast to a ZQDBObject.";
    }
    void refusals()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, message);
        PrefixedDB db;
        ZQErrorCapture capture;
        const int caught = zq_caught_code([&] { (void)read(db, text.toStdString()); }); // it throws
        // The caught value holds more than the error number: the last five decimal digits are the
        // code, and error_severity takes the severity from the same value.
        QCOMPARE(caught % 100000, code);
        QCOMPARE(error_severity(caught), ZQSevInternal);
        QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
    }

    void first_line_forms()
    {
        ZQDatabase db;
        // The newline at index 15 becomes two spaces, a tab, a carriage return and a newline, so
        // trailing white space and Windows line ends must both be accepted.
        QCOMPARE(read(db, std::string(Header).replace(15, 1, "  \t\r\n")), ZQErrC_ok);
        // A session file that is no data file is an outcome, not a report.
        ZQDatabase other;
        ZQErrorCapture capture;
        QCOMPARE(read(other, "garbage\n", true), ZQErrC_okDelete);
        QCOMPARE(error_current_code(), 0);
    }

    // Two records share id 9 and the later one wins, so the count is 2: the database and one
    // object. The header says 5, but the next free id is raised to 9 + 1 = 10, or a new object
    // could take an id in use.
    void ids_and_duplicates()
    {
        ZQDatabase db;
        const std::string text = std::string(Header) + "@O:\n{ZQDBObject\n!I!9\n!P!0\n!M!first\n}\n" +
                                 "@O:\n{ZQDBObject\n!I!9\n!P!0\n!M!second\n}\n";
        QCOMPARE(read(db, text), ZQErrC_ok);
        QCOMPARE(db.unique_id(), 10);
        QCOMPARE(db.object_count(), 2);
        QCOMPARE(qs(db.find_object(9)->member_tag()), QString("second"));
        QCOMPARE(db.next_unique_id(), 10);
    }

    // Parent 77 is not in the file. The object is kept rather than dropped: it moves under the
    // database, gets state 'D' and loses its member tag.
    void orphans_become_deleted()
    {
        ZQDatabase db;
        const std::string text = std::string(Header) + "@O:\n{ZQDBObject\n!I!3\n!P!77\n!M!lost\n}\n";
        QCOMPARE(read(db, text), ZQErrC_ok);
        ZQDBObject* o = db.find_object(3);
        QVERIFY(o);
        QCOMPARE(o->state(), 'D');
        // The qualified call asks for the id of the database as an object, the value a child
        // stores as its parent.
        QCOMPARE(o->parent_id(), db.ZQDBObject::id());
        QCOMPARE(o->parent(), static_cast<ZQDBObject*>(&db));
        QVERIFY(o->member_tag().empty());
        // It is written again while it is young.
        QVERIFY(write(db).find("!I!3\n") != std::string::npos);
    }

    void deleted_objects_age_out_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("written");
        // The rows lie on both sides of a limit between six and eight days; seven itself is left
        // open, so the test does not depend on how the boundary is treated.
        QTest::newRow("six days") << 6 << true;
        QTest::newRow("eight days") << 8 << false;
    }
    void deleted_objects_age_out()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, written);
        ZQDatabase db;
        // This live object is the control: its id must be in the text, so an id missing below
        // means the deleted object aged out and not that the write failed.
        ZQDBObject* keep = add_object(db);
        ZQDBObject* gone = add_object(db);
        gone->set_state('D');
        ZQDate when = date_now();
        when.add(-daysAgo, 0, 0);
        // Set after the state, so that the back-dated time is the last one the object gets before
        // the write.
        gone->set_modify_time(when);
        const std::string text = write(db);
        QVERIFY(text.find("!I!" + std::to_string(keep->id()) + "\n") != std::string::npos);
        QCOMPARE(text.find("!I!" + std::to_string(gone->id()) + "\n") != std::string::npos, written);
    }

    void leftovers_found_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("keepSession");
        QTest::addColumn<bool>("refused");
        // A ".new" or ".old" file is refused even when the session is kept; the session and the
        // journal are refused only when it is not.
        QTest::newRow("new file") << "new" << true << true;
        QTest::newRow("old file") << "old" << true << true;
        QTest::newRow("session") << "session" << false << true;
        QTest::newRow("journal") << "journal" << false << true;
        QTest::newRow("kept session") << "session" << true << false;
        QTest::newRow("kept journal") << "journal" << true << false;
    }
    void leftovers_found()
    {
        QFETCH(QString, leftover);
        QFETCH(bool, keepSession);
        QFETCH(bool, refused);
        // The path contains the kind of leftover, because the files stay behind after a row and
        // would otherwise be found by a row for another kind.
        const std::string path = m_home->path("check/" + leftover + ".zqd").toStdString();
        ZQDatabase db;
        db.set_file_name(path);
        const std::string file = leftover == "new"       ? path + ".new"
                                 : leftover == "old"     ? path + ".old"
                                 : leftover == "session" ? db.session_file()
                                                         : db.index_file();
        QVERIFY(test_write_file(qs(path), "x"));
        QVERIFY(test_write_file(qs(file), "x"));
        // An empty name stands for the file set on the database, so both calls must give the same
        // answer.
        QVERIFY(db.session_exists(std::string()) == (leftover == "session"));
        QVERIFY(db.session_exists(path) == (leftover == "session"));
        ZQErrorCapture capture;
        const int caught = zq_caught_code([&] {
            (void)db.check_leftovers(zq_flag_if(keepSession, ZQLeftovers::KeepSession));
        }); // the report it throws is what the test looks at
        // Zero means that nothing was thrown, the expected result when a kept session or journal
        // is the only leftover.
        QCOMPARE(caught != 0, refused);
        if (refused) {
            QCOMPARE(caught % 100000, ZQErrC_Intermediate);
            QVERIFY(capture.text().find("File " + file + " exists with main database.") != std::string::npos);
        }
        // Without the Clean flag the check only reports; the file has to be there afterwards,
        // refused or not.
        QVERIFY(QFile::exists(qs(file)));
    }

    void leftovers_cleaned_data()
    {
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<bool>("keepSession");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("all of them") << true << false << false;
        QTest::newRow("session kept") << true << true << false;
        QTest::newRow("no data file") << false << false << false;
        QTest::newRow("a data file that does not read") << true << false << true;
    }
    void leftovers_cleaned()
    {
        QFETCH(bool, dataFile);
        QFETCH(bool, keepSession);
        QFETCH(bool, damaged);
        const std::string path = m_home->path("clean/plan.zqd").toStdString();
        ZQDatabase db;
        db.set_file_name(path);
        const std::string files[] = {path + ".new", path + ".old", db.session_file(), db.index_file()};
        // The rows share one path, so a data file from the row before has to go first, or "no data
        // file" would not test what it says.
        QFile::remove(qs(path));
        if (dataFile)
            QVERIFY(test_write_file(qs(path), damaged ? QByteArray("x") : QByteArray::fromStdString(test_plain_data_file())));
        for (const std::string& f : files)
            QVERIFY(test_write_file(qs(f), "x"));
        QCOMPARE(db.check_leftovers(zq_flag_if(keepSession, ZQLeftovers::KeepSession) | ZQLeftovers::Clean), ZQErrC_ok);
        // An interrupted save is never wiped while it may be the only good copy.
        QCOMPARE(QFile::exists(qs(files[0])), !dataFile || damaged);
        QCOMPARE(QFile::exists(qs(files[1])), !dataFile || damaged);
        // The session and the journal depend on keepSession alone. With a damaged data file, for
        // example, ".new" and ".old" stay while these two are removed.
        QCOMPARE(QFile::exists(qs(files[2])), keepSession);
        QCOMPARE(QFile::exists(qs(files[3])), keepSession);
        QCOMPARE(QFile::exists(qs(path)), dataFile);
        // What is gone is no leftover any more; what stayed still is one.
        if (dataFile && !keepSession && !damaged)
            QCOMPARE(db.check_leftovers(ZQFlags<ZQLeftovers>()), ZQErrC_ok);
        // ".new" and ".old" were left in place for the damaged file, so a check without Clean
        // still refuses.
        if (damaged)
            QCOMPARE(zq_caught_code([&] { (void)db.check_leftovers(ZQFlags<ZQLeftovers>()); }) % 100000,
                     ZQErrC_Intermediate); // the report it throws is what the test looks at
    }

    void close_forgets_the_file()
    {
        const std::string path = m_home->path("close/plan.zqd").toStdString();
        ZQDatabase db;
        db.set_file_name(path);
        // Only the writer of the file cleans up its working files.
        QCOMPARE(db.lock_file(path, false), ZQErrC_ok);
        ZQDBObject* top = add_object(db);
        add_object(db, top->id());
        QCOMPARE(db.relink(), ZQErrC_ok);
        QVERIFY(test_write_file(qs(path), "x"));
        QVERIFY(test_write_file(qs(db.session_file()), "x"));
        QVERIFY(test_write_file(qs(db.index_file()), "x"));
        // The names are copied before the close, which empties them in the database; afterwards
        // there would be no path left to look for.
        const std::string session = db.session_file();
        const std::string journal = db.index_file();
        QCOMPARE(db.close(), ZQErrC_ok);
        // The one object that remains is the database itself.
        QCOMPARE(db.object_count(), 1);
        QVERIFY(db.file_name().empty());
        QVERIFY(db.session_file().empty());
        QVERIFY(!db.is_loaded());
        QVERIFY(!QFile::exists(qs(session)));
        QVERIFY(!QFile::exists(qs(journal)));
        QVERIFY(QFile::exists(qs(path)));
        // The emptied database takes a file again.
        QCOMPARE(read(db, Header), ZQErrC_ok);
        QCOMPARE(db.object_count(), 1);
    }

    // The mark is taken between two additions, so only the second object is newer. The output is a
    // fragment to follow other content: it has no first line and does not contain the object with
    // id 1.
    void changed_since()
    {
        ZQDatabase db;
        add_object(db);
        const std::int64_t mark = db.max_change_counter();
        ZQDBObject* later = add_object(db);
        std::ostringstream out;
        QCOMPARE(db.write_file(out, mark, false, std::string()), ZQErrC_ok);
        const std::string text = out.str();
        QVERIFY(!has_line_starting(text, "ZQDatabase:7685"));
        QVERIFY(text.find("!I!" + std::to_string(later->id()) + "\n") != std::string::npos);
        // The newline ends the number, so an id such as 10 would not be mistaken for 1.
        QVERIFY(text.find("!I!1\n") == std::string::npos);
    }
};

// Supplies a main with a QCoreApplication, so the tests run without a display. The moc file has to
// be included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDBFile)
#include "tst_dbfile.moc"

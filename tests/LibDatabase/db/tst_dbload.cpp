/*
 * Checks what a database does when it is opened: which files it accepts or refuses, what it does
 * with leftovers of earlier runs, and what it builds from the objects it reads. The helpers make
 * data file text by filling a database in memory and writing it out, so most tests follow one
 * path: build a source, write its text to a fresh path, open that path with a second database and
 * compare. Failures arrive in two ways, as a returned status or as a thrown ZQErrDetails, and the
 * tests pin down which. Processor affinity, the script trust asker and the pending errors outlive
 * a single database, so tests that touch them set them back or clear them.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDBDataFile.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QRegularExpression>
#include <QtTest/QtTest>
#include <sched.h>
#include <algorithm>
#include <fstream>
#include <thread>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A database of data version 15 whose defaults reach level 2, as the module databases' do.
class VersionedDB : public ZQDatabase
{
public:
    VersionedDB() : ZQDatabase("Versioned") {}
    // ZQDBObject is a virtual base, so the most derived class has to pass it the source itself.
    // Left out, it would be default constructed and the copy would lose that part of the object.
    VersionedDB(const VersionedDB& other) : ZQDBObject(other), ZQDatabase(other) {}
    // Makes a copy when the source is a VersionedDB, and a new empty database when the source is
    // null or of another class, since the cast gives null for both.
    static int create_function(ZQObject** out, const ZQObject* source)
    {
        const VersionedDB* typed = source ? dynamic_cast<const VersionedDB*>(source) : nullptr;
        *out = static_cast<ZQDBObject*>(typed ? new VersionedDB(*typed) : new VersionedDB());
        return ZQErrC_ok;
    }
    void register_class() override { ZQObject::register_class("VersionedDB", &VersionedDB::create_function); }
    // The version that older files are brought up to: upgrade() expects a file of version 3 to
    // come out as 15.
    int file_version() const override { return 15; }
    // Levels 0 and 1 become 2, and a higher level is answered unchanged, so running it again does
    // not raise it further. A level that rises at load counts as an unsaved change, which
    // after_load_stage() checks.
    int init_defaults(int level) override { return level < 2 ? 2 : level; }
};

// The constructor of the global object registers the class before the tests run, so that a data
// file with a {VersionedDB block can be turned into an object. An unregistered class name fails
// the load.
struct RegisterVersioned {
    RegisterVersioned() { zq_register_class("VersionedDB", &VersionedDB::create_function); }
} g_registerVersioned;

ZQDBObject* add_object(ZQDatabase& db, const std::string& memberTag = std::string())
{
    ZQDBObject* o = new ZQDBObject;
    // The id is set before the object is entered, and the tests look objects up by it. The first
    // object added to a new database gets id 1.
    o->set_id(db.next_unique_id(), date_now(), true);
    o->attach(&db, "", memberTag, &db);
    ZQ_EXPECT_OK(db.enter_object(o));
    return o;
}

std::string text_of(ZQDatabase& db)
{
    // Writes the complete file (since is 0) without an operation name, so no transaction is
    // journaled. A failed write gives text that is no data file, which then fails the comparison
    // or load that uses it.
    std::ostringstream out;
    return db.write_file(out, 0, false, std::string()) == ZQErrC_ok ? out.str() : std::string("<failed>");
}

// A data file of the given type holding one object (id 1, member tag "disk").
std::string data_file(const std::string& type)
{
    // The object is added before the load, so it takes id 1 and the built-in specs come after it.
    // In the other order the tests that look for "disk" under id 1 would find a spec.
    ZQDatabase db(type);
    add_object(db, "disk");
    // Loaded in memory, so that the file carries the built-in object specs
    // (ids 2 and 3) as every file this program writes does.
    if (error_is_failure(db.load("", ZQOpen::SkipLeftoverCheck, "")))
        return "<failed>";
    return text_of(db);
}

bool write_text(const std::string& path, const std::string& text)
{
    return test_write_file(QString::fromStdString(path), QByteArray::fromStdString(text));
}

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

std::string member_of(const ZQDatabase& db, int id)
{
    // An absent object and an object with an empty tag give different texts, so a comparison can
    // tell them apart.
    ZQDBObject* o = db.find_object(id);
    return o ? o->member_tag() : std::string("<none>");
}

// Answers every trust question with the one answer it was given.
struct FixedAsker : ZQScriptTrustAsker {
    // The count of questions matters as much as the answer: a file with several scripts must lead
    // to one question, not one for each script.
    bool answer = false;
    int asked = 0;
    bool ask_trust(const std::string&, bool) override
    {
        ++asked;
        return answer;
    }
    void show_notice(const std::string&) override {}
};

// A spec entered in the database; the next relink puts it into the specs container.
ZQObjectSpec* add_spec(ZQDatabase& db, const std::string& name, const std::string& text)
{
    ZQObjectSpec* s = new ZQObjectSpec(name);
    s->set_definition_text(text);
    s->set_id(db.next_unique_id(), date_now(), true);
    s->attach(&db, "OS", "", &db);
    ZQ_EXPECT_OK(db.enter_object(s));
    return s;
}

// Runs a step that should throw and answers the report it threw.
template <class F>
ZQErrDetails caught_report(F&& f)
{
    // Only ZQErrDetails is caught, and it is returned as a copy because the thrown object ends
    // with the handler. Other exceptions pass through.
    try {
        f();
    } catch (const ZQErrDetails& d) {
        return d;
    }
    // A step that throws nothing gives a default report, so a caller has to compare its code to
    // know that the step failed.
    return ZQErrDetails();
}

// With one set, pins this thread to the first processor it may run on (a
// load then reads its blocks as one reader would); either way answers the
// processors it was allowed, to be put back with sched_setaffinity.
cpu_set_t pinned_to_one_processor_if(bool one)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Process id 0 stands for the calling thread. Its mask is read before any change, because the
    // caller needs it to undo the pinning.
    sched_getaffinity(0, sizeof allowed, &allowed);
    if (one) {
        cpu_set_t first;
        CPU_ZERO(&first);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &allowed)) {
                // The first processor of the allowed set is taken, not simply number 0, which the
                // process may not be allowed to use. With 2, 3 and 5 allowed, the mask becomes 2
                // alone.
                CPU_SET(c, &first);
                break;
            }
        // Threads started later inherit the mask of the thread that starts them, so helpers
        // started by a load are held to the same processor.
        sched_setaffinity(0, sizeof first, &first);
    }
    return allowed;
}

} // namespace

class TestDBLoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    // Counts up across all tests, giving files/f1.zqd, files/f2.zqd and so on. Sessions, journals
    // and copies are named after the data file, so a path used twice would bring in another test's
    // leftovers.
    int m_serial = 0;

    // A fresh data file path for each case.
    std::string fresh_path(const char* ending = ".zqd")
    {
        return m_home->path(QString("files/f%1%2").arg(++m_serial).arg(ending)).toStdString();
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        // The ending given here is the one that the "own extension" row of application_type()
        // uses.
        QVERIFY(test_install_settings_store("tst_dbload", ".zqd"));
    }

    void empty_path_loads_in_memory()
    {
        ZQDatabase db("Plain");
        ZQDBObject* o = add_object(db);
        // The script throws on purpose: its error text is the trace that shows it ran. The same
        // means is used in after_load_stage().
        QCOMPARE(o->add_script(new ZQDBScript("on_startup", "throw 'started';")), ZQErrC_ok);
        QCOMPARE(db.load("", ZQOpen::SkipLeftoverCheck, ""), ZQErrC_ok);
        QVERIFY(db.is_loaded());
        QVERIFY(db.file_name().empty());
        QVERIFY(!o->script_at(0)->error_text().empty());
        // The home is shared and QtTest runs the slots in the order they are declared, so this
        // looks at a home in which no test has opened a file yet. It has to stay ahead of the
        // tests that do.
        QVERIFY(!QDir(m_home->path("data")).exists("scratch"));
    }

    // A file without the built-in object specs gets them at load; every object
    // takes its spec again, so the change is there to save.
    void loading_applies_the_object_specs()
    {
        ZQDatabase source("Plain");
        // The source is written without ever being loaded, so its text has no built-in specs.
        // data_file() loads first for the opposite reason.
        add_object(source, "bare");
        const std::string path = fresh_path();
        QVERIFY(write_text(path, text_of(source)));
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        const ZQObjectSpec* standard = db.find_spec_by_name("Default");
        const ZQObjectSpec* top = db.find_spec_by_name("TopLevel");
        QVERIFY(standard && top);
        // The object gets the "Default" spec and the database itself gets "TopLevel".
        QCOMPARE(db.find_object(1)->spec_id(), standard->id());
        QCOMPARE(db.spec_id(), top->id());
        QVERIFY(db.has_unsaved_changes());
    }

    void plain_load_and_its_refusals()
    {
        const std::string path = fresh_path();
        QVERIFY(write_text(path, data_file("Plain")));
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        QVERIFY(db.is_loaded());
        QCOMPARE(qs(member_of(db, 1)), QString("disk"));
        // The file already carries the built-in specs, so the load has nothing to add and nothing
        // to save. With a bare file, as in the test before, the same check would fail.
        QVERIFY(!db.has_unsaved_changes());

        ZQErrorCapture capture;
        // Opening twice is thrown as an error, and the database that is already loaded stays as it
        // was.
        const ZQErrDetails twice = caught_report(
            [&] { (void)db.open(path, ZQOpen::KeepSession, ""); }); // the report it throws is what the test looks at
        QCOMPARE(twice.code(), ZQErrC_DatabaseAlreadyLoaded);
        QCOMPARE(twice.detail(0), "Database file " + path + " already loaded.");
        QVERIFY(db.is_loaded());

        ZQDatabase missing("Plain");
        const std::string nowhere = fresh_path();
        // A file that is not there is reported as a user error through the returned status, not
        // thrown. Without the Create flag the load does not make the file either.
        const int status = missing.open(nowhere, ZQOpen::KeepSession, "");
        QCOMPARE(status % 100000, ZQErrC_FileOpen);
        QCOMPARE(error_severity(status), ZQSevUser);
        QVERIFY(capture.text().find("The file " + nowhere + " does not exist.") != std::string::npos);
        QVERIFY(!missing.is_loaded());
        QVERIFY(!exists(nowhere));
    }

    // A file of many objects, read by more than one thread where the process
    // may use several processors: the objects are those one reader makes, in
    // the file's order. A damaged block far into the file fails the load with
    // the report one reader makes, made once, and the objects before it stay.
    void many_objects_read_as_by_one_reader()
    {
        ZQDatabase source("Plain");
        const int count = 3000;
        for (int i = 0; i < count; ++i)
            add_object(source, "item" + std::to_string(i));
        // The load in memory adds the built-in specs to the source, so that both databases hold
        // the same objects and the one read from the file has no change to save.
        QCOMPARE(source.load("", ZQOpen::SkipLeftoverCheck, ""), ZQErrC_ok);
        const std::string text = text_of(source);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, text));
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        QCOMPARE(db.object_count(), source.object_count());
        // Comparing index by index checks the order too: blocks read by several threads must still
        // be entered in the order of the file.
        for (int i = 0; i < db.object_count(); ++i) {
            QCOMPARE(db.object_at(i)->id(), source.object_at(i)->id());
            QCOMPARE(db.object_at(i)->member_tag(), source.object_at(i)->member_tag());
        }
        QVERIFY(!db.has_unsaved_changes());

        // The block of item 2900 names a class nobody knows, in a file
        // without a closing record (as earlier versions wrote), which would
        // tell the damage before any block is read.
        std::string damaged = text;
        const std::size_t announce = damaged.find("!ClosingRecord!1\n");
        // The search goes from the end, where the closing line is. The announcement cannot match,
        // because its name goes on after "Closing" without an exclamation mark.
        const std::size_t closing = damaged.rfind("!Closing!");
        QVERIFY(announce != std::string::npos && closing != std::string::npos);
        // The closing line lies further on in the text and goes first, so that the offset found
        // for the announcement still holds. The 17 characters erased next are the announcement
        // with its line end.
        damaged.erase(closing, damaged.find('\n', closing) + 1 - closing);
        damaged.erase(announce, 17);
        const std::size_t member = damaged.find("item2900\n");
        QVERIFY(member != std::string::npos);
        // Searching backwards from the tag finds the opening line of the very object that holds
        // it.
        const std::size_t head = damaged.rfind("{ZQDBObject\n", member);
        QVERIFY(head != std::string::npos);
        // Both names make 11 characters with the brace, so only the class changes and the line end
        // after it stays.
        damaged.replace(head, 11, "{NoSuchKind");
        const std::string broken = fresh_path();
        QVERIFY(write_text(broken, damaged));
        // What the load says, read by this thread's processors or by one.
        auto said_by_load = [&](bool oneProcessor) {
            // The mask has to be set before the open, which is when the objects are read.
            const cpu_set_t allowed = pinned_to_one_processor_if(oneProcessor);
            ZQDatabase partial("Plain");
            ZQErrorCapture capture;
            const ZQErrDetails report = caught_report([&] { (void)partial.open(broken, ZQOpen::KeepSession, ""); }); // the report it throws is what the test looks at
            // Set back right after the load, so that the second call and the later tests are not
            // held to one processor.
            sched_setaffinity(0, sizeof allowed, &allowed);
            // Object 2000 lies well before the damaged block of item 2900, so it has to be there
            // although the load failed.
            const bool kept = partial.find_object(source.object_at(2000)->id()) != nullptr;
            // The number is read before the errors are cleared, and the clearing lets the second
            // call start from zero. Otherwise it would count the report of the first load as well
            // and the two results would differ.
            const int pending = ZQError::instance()->pending_count();
            ZQError::instance()->clear();
            std::string said = capture.text();
            // The times of the reports differ from one load to the next.
            said = QString::fromStdString(said).remove(QRegularExpression(" at \\S+ \\S+")).toStdString();
            // All results go into one string, so that two loads can be compared in one step. The
            // captured text is put in last: a percent sign in it cannot be taken for a place
            // marker by a later arg().
            return QString("%1 loaded %2 kept %3 pending %4\n%5")
                .arg(report.code())
                .arg(partial.is_loaded())
                .arg(kept)
                .arg(pending)
                .arg(QString::fromStdString(said));
        };
        // The single reader sets the standard and is checked on its own first. Comparing the two
        // loads alone would also pass if both were wrong in the same way.
        const QString alone = said_by_load(true);
        QVERIFY2(alone.startsWith(QString("%1 loaded 0 kept 1 pending 1\n").arg(ZQErrC_ObjectUnknown)),
                 qPrintable(alone));
        QVERIFY2(alone.contains("Could not identify object NoSuchKind"), qPrintable(alone));
        QCOMPARE(said_by_load(false), alone);
    }

    // A load tells its hook how far it has come, on the loading thread, in
    // steps on the way and 1000 at the end, with its objects read on several
    // threads or on one; a load that fails never tells the end, and what
    // runs after a load (a commit, a refresh) tells nothing.
    void load_tells_its_progress_data()
    {
        QTest::addColumn<bool>("oneProcessor");
        QTest::newRow("several readers") << false;
        QTest::newRow("one processor") << true;
    }
    void load_tells_its_progress()
    {
        QFETCH(bool, oneProcessor);
        ZQDatabase source("Plain");
        for (int i = 0; i < 3000; ++i)
            add_object(source, "item" + std::to_string(i));
        QCOMPARE(source.load("", ZQOpen::SkipLeftoverCheck, ""), ZQErrC_ok);
        const std::string text = text_of(source);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, text));

        const cpu_set_t allowed = pinned_to_one_processor_if(oneProcessor);
        // The marks are gathered without a lock, which relies on the hook being called on the
        // loading thread. The flag beside it stays set once a call comes from another thread.
        std::vector<int> told;
        bool elsewhere = false;
        const std::thread::id loading = std::this_thread::get_id();
        auto hook = [&](int permille) {
            told.push_back(permille);
            elsewhere = elsewhere || std::this_thread::get_id() != loading;
        };
        ZQDatabase db("Plain");
        // The hook is set before the open and refers to local variables, so these are declared
        // ahead of the database that calls it.
        db.set_load_progress(hook);
        const int opened = db.open(path, ZQOpen::KeepSession, "");
        sched_setaffinity(0, sizeof allowed, &allowed);
        QCOMPARE(opened, ZQErrC_ok);
        QVERIFY(!elsewhere);
        QVERIFY2(told.size() >= 20, qPrintable(QString::number(told.size())));
        QCOMPARE(told.back(), 1000);
        // Marks must rise by at least one step each time, so a repeated or falling mark fails as
        // well.
        for (std::size_t i = 1; i < told.size(); ++i)
            QVERIFY2(told[i] >= told[i - 1] + ZQLoadProgress::Step,
                     qPrintable(QString("%1 after %2").arg(told[i]).arg(told[i - 1])));
        // The reading of the objects is told on its way, not only its end.
        const auto within_read = std::count_if(told.begin(), told.end(), [](int p) {
            return p > ZQDBDataFile::ProgressSplit && p < ZQDBDataFile::ProgressEntered;
        });
        QVERIFY2(within_read >= 5, qPrintable(QString::number(within_read)));
        QCOMPARE(db.object_count(), source.object_count());

        const std::size_t afterLoad = told.size();
        // The change gives the commit below something to write. Neither the commit nor the update
        // may add a mark, so the count has to stay at afterLoad.
        db.object_at(db.object_count() - 1)->mark_modified(ZQ_HERE, true);
        QCOMPARE(db.write_session("Touch"), ZQErrC_ok);
        QCOMPARE(db.update(2), ZQErrC_ok);
        QCOMPARE(told.size(), afterLoad);
        QCOMPARE(db.close(), ZQErrC_ok);

        // A file that does not read: marks on the way, never the end.
        QVERIFY(write_text(path, text.substr(0, text.size() / 2)));
        // The same hook and vector serve the second database, so the marks of the good load, with
        // its 1000 at the end, must go first.
        told.clear();
        ZQDatabase broken("Plain");
        broken.set_load_progress(hook);
        ZQErrorCapture capture;
        (void)caught_report([&] { (void)broken.open(path, ZQOpen::KeepSession, ""); }); // only the marks matter here
        ZQError::instance()->clear();
        QVERIFY(!broken.is_loaded());
        QVERIFY(std::find(told.begin(), told.end(), 1000) == told.end());
    }

    void unreadable_file_names_the_file()
    {
        const std::string path = fresh_path();
        QVERIFY(write_text(path, "not a data file\n"));
        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        const ZQErrDetails report = caught_report(
            [&] { (void)db.open(path, ZQOpen::KeepSession, ""); }); // the report it throws is what the test looks at
        QCOMPARE(report.code(), ZQErrC_NotADatabase);
        QCOMPARE(report.severity(), ZQSevInternal);
        // The first detail holds the reason and the second names the file, so both can be checked
        // apart.
        QCOMPARE(report.detail(1), path + " contains invalid data.");
        QVERIFY(report.detail(0).find("The file you are opening is not a database file.") != std::string::npos);
        QVERIFY(!db.is_loaded());
        // The paths stay set so the caller can close and try again.
        QCOMPARE(qs(db.file_name()), qs(path));
        // Closing after the failed load makes the same object usable again: once the file holds
        // good data, the open below succeeds.
        QCOMPARE(db.close(), ZQErrC_ok);
        QVERIFY(write_text(path, data_file("Plain")));
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
    }

    void leftovers_at_load_data()
    {
        // The first column picks the file put beside the data file, the four flags describe the
        // situation and the open call, and the last two say what must come of it. "leftover" means
        // that the load refuses, "loaded" that it goes through.
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<bool>("keepSession");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("leftoverKept");
        QTest::newRow("new file found") << "new" << true << true << false << false << "leftover" << true;
        QTest::newRow("old file found") << "old" << true << true << false << false << "leftover" << true;
        QTest::newRow("session found") << "session" << true << false << false << false << "leftover" << true;
        QTest::newRow("journal found") << "journal" << true << false << false << false << "leftover" << true;
        // KeepSession accepts a session that is there, where the rows above it without the flag
        // are refused. It does not cover .new and .old copies, which are refused even with it.
        QTest::newRow("session kept") << "session" << true << true << false << false << "loaded" << true;
        QTest::newRow("journal kept with its session")
            << "journal and session" << true << true << false << false << "loaded" << true;
        // Its session was cut by a save: it tells nothing, and its ids would be handed out again.
        QTest::newRow("journal without a session removed")
            << "journal" << true << true << false << false << "loaded" << false;
        // With CleanLeftovers the copies go and the load succeeds, but only because the data file
        // is there.
        QTest::newRow("new file cleaned") << "new" << true << true << true << false << "loaded" << false;
        QTest::newRow("old file cleaned") << "old" << true << true << true << false << "loaded" << false;
        QTest::newRow("session cleaned") << "session" << true << false << true << false << "loaded" << false;
        // Without the data file the copies of an interrupted save are the data.
        QTest::newRow("new file, no data file") << "new" << false << true << false << false << "leftover" << true;
        // Copies that do not read whole are not decided over: the load says they are there.
        QTest::newRow("new file, no data file, clean")
            << "new" << false << true << true << false << "leftover" << true;
        QTest::newRow("old file, no data file, clean, create")
            << "old" << false << true << true << true << "leftover" << true;
    }
    void leftovers_at_load()
    {
        QFETCH(QString, leftover);
        QFETCH(bool, dataFile);
        QFETCH(bool, keepSession);
        QFETCH(bool, clean);
        QFETCH(bool, create);
        QFETCH(QString, outcome);
        QFETCH(bool, leftoverKept);
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        // Setting the name does not open anything, but it fixes where the session and journal lie,
        // so the leftover can be put there before the load.
        db.set_file_name(path);
        const std::string file = leftover == "new"       ? path + ".new"
                                 : leftover == "old"     ? path + ".old"
                                 : leftover == "session" ? db.session_file()
                                                         : db.index_file();
        if (dataFile)
            QVERIFY(write_text(path, data_file("Plain")));
        // The leftover is only a first line, so it is recognised as a data file but cannot be read
        // whole.
        QVERIFY(write_text(file, "ZQDatabase:7685\n"));
        if (leftover == "journal and session")
            QVERIFY(write_text(db.session_file(), "ZQDatabase:7685\n"));

        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // The open can fail by throwing or by returning, so both results are kept: caught is 0
        // when nothing was thrown, and status keeps its first value when something was.
        const int caught = zq_caught_code([&] {
            status = db.open(path,
                             zq_flag_if(create, ZQOpen::Create) | zq_flag_if(keepSession, ZQOpen::KeepSession) |
                                 zq_flag_if(clean, ZQOpen::CleanLeftovers),
                             "");
        });
        if (outcome == "leftover") {
            QCOMPARE(caught % 100000, ZQErrC_Intermediate);
            QVERIFY2(capture.text().find("File " + file + " exists with main database.") != std::string::npos,
                     capture.text().c_str());
        } else if (outcome == "missing") {
            QCOMPARE(caught, 0);
            QCOMPARE(status % 100000, ZQErrC_FileOpen);
            QVERIFY(capture.text().find("does not exist.") != std::string::npos);
        } else {
            QCOMPARE(caught, 0);
            QCOMPARE(status, ZQErrC_ok);
            QVERIFY(db.is_loaded());
        }
        QCOMPARE(exists(file), leftoverKept);
        // In every row the data file is there afterwards exactly if it was there before. Even
        // Create makes no new file while copies of an interrupted save lie beside the path.
        QCOMPARE(exists(path), dataFile);
    }

    void application_type_data()
    {
        // An empty typeAfter stands for a refusal; otherwise it is the type that the database has
        // after the load.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("typeAfter");
        QTest::newRow("same type") << "Plain" << "Plain" << ".txt" << "Plain";
        // The program's own ending lets a file of another type in, and the database keeps the type
        // it was made with. The next row expects no type, so there the database takes over "Other"
        // from the file.
        QTest::newRow("own extension") << "Plain" << "Other" << ".zqd" << "Plain";
        QTest::newRow("any type expected") << "" << "Other" << ".txt" << "Other";
        QTest::newRow("other extension") << "Plain" << "Other" << ".txt" << "";
        QTest::newRow("no extension") << "Plain" << "Other" << "" << "";
    }
    void application_type()
    {
        QFETCH(QString, expected);
        QFETCH(QString, inFile);
        QFETCH(QString, ending);
        QFETCH(QString, typeAfter);
        // The pointer leads into a temporary that lives until the end of this statement, and
        // fresh_path() has built its string by then.
        const std::string path = fresh_path(ending.toUtf8().constData());
        QVERIFY(write_text(path, data_file(inFile.toStdString())));
        ZQDatabase db(expected.toStdString());
        ZQErrorCapture capture;
        const int status = db.open(path, ZQOpen::KeepSession, "");
        if (typeAfter.isEmpty()) {
            // A wrong type is returned as a user error and not thrown, unlike the unreadable file
            // above.
            QCOMPARE(status % 100000, ZQErrC_WrongAppType);
            QCOMPARE(error_severity(status), ZQSevUser);
            const std::string message = path + " is not a Plain data file (it is a Other data file).";
            QVERIFY2(capture.text().find(message) != std::string::npos, capture.text().c_str());
            QVERIFY(!db.is_loaded());
        } else {
            QCOMPARE(status, ZQErrC_ok);
            QCOMPARE(qs(db.app_type()), typeAfter);
        }
    }

    void upgrade_data()
    {
        // Only an older file opened for writing is upgraded. From version 3 it becomes 15, and a
        // copy with the ending .Ver3 keeps the old text; a read-only load leaves the version at 3
        // and makes no copy.
        QTest::addColumn<int>("fileVersion");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("versionAfter");
        QTest::addColumn<bool>("copied");
        QTest::newRow("older file") << 3 << false << 15 << true;
        QTest::newRow("current file") << 15 << false << 15 << false;
        QTest::newRow("older file read-only") << 3 << true << 3 << false;
    }
    void upgrade()
    {
        QFETCH(int, fileVersion);
        QFETCH(bool, readOnly);
        QFETCH(int, versionAfter);
        QFETCH(bool, copied);
        const std::string path = fresh_path();
        // The text is put together by hand so that the !AFV! value can be any version. The
        // database is of the class registered at the top, and the object with id 1 has the
        // database as its parent.
        const std::string text = "ZQDatabase:7685\n!Version!0\n@O:\n{VersionedDB\n!UnID!2\n!AppType!Versioned\n!AFV!" +
                                 std::to_string(fileVersion) + "\n!I!0\n}\n@O:\n{ZQDBObject\n!I!1\n!P!0\n}\n";
        QVERIFY(write_text(path, text));
        // A read-only load does not look for leftovers either.
        if (readOnly)
            QVERIFY(write_text(path + ".new", "half a save"));
        VersionedDB db;
        const int status = readOnly ? db.open_read_only(path, ZQSession::Keep) : db.open(path, ZQOpen::KeepSession, "");
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(db.app_file_version(), versionAfter);
        const std::string copy = path + ".Ver" + std::to_string(fileVersion);
        // The file of the current version must not leave a copy either, so the absence is checked
        // as well as the presence.
        QCOMPARE(exists(copy), copied);
        if (copied)
            QCOMPARE(test_read_file(QString::fromStdString(copy)), QByteArray::fromStdString(text));
        if (!readOnly)
            QVERIFY(text_of(db).find("\n!AFV!15\n") != std::string::npos);
    }

    void after_load_stage_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted file") << true;
        QTest::newRow("untrusted file") << false;
    }
    void after_load_stage()
    {
        QFETCH(bool, trusted);
        FixedAsker asker;
        asker.answer = trusted;
        // The asker is a local object that is only pointed to, so it is taken out again before the
        // test ends.
        ZQScriptTrust::install_asker(&asker);
        // The two rows run in one process and each expects a question of its own, so the state of
        // the run is reset for each.
        ZQScriptTrust::reset_run_state();
        const std::string path = fresh_path();
        VersionedDB source;
        // Four objects with a throwing script each: only "live" should run at load. "gone" is
        // marked deleted, "other" has a script for creation rather than startup, and the last is a
        // spec and not an ordinary object.
        ZQDBObject* live = add_object(source, "live");
        QCOMPARE(live->add_script(new ZQDBScript("on_startup", "throw 'started';")), ZQErrC_ok);
        ZQDBObject* gone = add_object(source, "gone");
        QCOMPARE(gone->add_script(new ZQDBScript("on_startup", "throw 'started';")), ZQErrC_ok);
        gone->set_state('D');
        ZQDBObject* other = add_object(source, "other");
        QCOMPARE(other->add_script(new ZQDBScript("on_create", "throw 'created';")), ZQErrC_ok);
        ZQObjectSpec* spec = new ZQObjectSpec("Shape");
        spec->set_id(source.next_unique_id(), date_now(), true);
        spec->attach(&source, "OS", "", &source);
        QCOMPARE(spec->add_script(new ZQDBScript("on_startup", "throw 'started';")), ZQErrC_ok);
        QCOMPARE(source.enter_object(spec), ZQErrC_ok);
        // A block is added by hand below, so the closing is taken off first: it tells of the text
        // as it was written, and blocks after it would count as damage.
        std::string text = test_without_closing(text_of(source));
        // An object whose parent is gone.
        text += "@O:\n{ZQDBObject\n!I!40\n!P!77\n!M!lost\n}\n";
        QVERIFY(write_text(path, text));

        VersionedDB db;
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        // The scripts throw, so an error text means that the script ran. An object that is not
        // found counts as not run.
        const auto script_ran = [&db](int id) {
            ZQDBObject* o = db.find_object(id);
            return o && o->script_count() == 1 && !o->script_at(0)->error_text().empty();
        };
        ZQScriptTrust::install_asker(nullptr);
        // An untrusted file's scripts do not run, and the load goes on.
        QCOMPARE(script_ran(live->id()), trusted);
        // One question is asked although the file holds three startup scripts and one of another
        // kind.
        QCOMPARE(asker.asked, 1);
        QVERIFY(!script_ran(gone->id()));
        QVERIFY(!script_ran(other->id()));
        QVERIFY(!script_ran(spec->id()));
        ZQDBObject* orphan = db.find_object(40);
        QVERIFY(orphan);
        // An object whose parent 77 does not exist is kept, but marked deleted and hung under the
        // database, so no object is left without a parent.
        QCOMPARE(orphan->state(), 'D');
        QCOMPARE(orphan->parent(), static_cast<ZQDBObject*>(&db));
        // The defaults reached a new level: the next save records it.
        QVERIFY(db.has_unsaved_changes());
        // The level 2 that init_defaults() answers is written into the database's own block.
        QVERIFY(text_of(db).find("\n!FC!2\n") != std::string::npos);
    }

    void spec_resolution_data()
    {
        // The first spec, A, is the one that gets resolved; the others are there for it to refer
        // to. A line of -1 means that the report names no line of the text, as with faults in
        // inheritance.
        QTest::addColumn<QStringList>("specs"); // name, "|", definition text
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::newRow("missing base") << QStringList{"A|inherits Z;"}
                                      << "Spec Inheritance Error: A Could not find inherited spec name Z." << -1;
        // B fails because C does not exist, but the answer speaks of B, the spec that A names, and
        // not of C further down.
        QTest::newRow("broken chain") << QStringList{"A|inherits B;", "B|inherits C;"}
                                      << "Spec Error: A Error in inherited spec B." << -1;
        // The text of B has no semicolon at its end, so B is found but does not parse.
        QTest::newRow("faulty base") << QStringList{"A|inherits B;", "B|$<x> = init(\"1\")"}
                                     << "Spec Error: A Error in inherited spec B." << -1;
        // A spec cannot serve as its own base, so its name counts as not found instead of leading
        // into an endless search.
        QTest::newRow("inherits itself") << QStringList{"A|inherits A;"}
                                         << "Spec Inheritance Error: A Could not find inherited spec name A." << -1;
        // The chain A, B, C comes back to A. Resolving has to end with an error here; following
        // the names without a check would never end.
        QTest::newRow("cycle through others")
            << QStringList{"A|inherits B;", "B|inherits C;", "C|inherits A;"}
            << "Spec Error: A Error in inherited spec B." << -1;
        QTest::newRow("missing child spec") << QStringList{"A|# kids\n$[kid] = ${Kid};"}
                                            << "Child Spec Error: A:2 Could not find child spec name Kid." << 2;
        // "Kid|" gives a spec with an empty text, so the child spec is found and only the default
        // name Big is left to fail.
        QTest::newRow("missing default spec")
            << QStringList{"A|$[kid] = ${Kid=Big}[];", "Kid|"}
            << "Child Default Spec Error: A:1 Could not find child spec name Big." << 1;
    }
    void spec_resolution()
    {
        QFETCH(QStringList, specs);
        QFETCH(QString, message);
        QFETCH(int, line);
        ZQDatabase db;
        for (const QString& entry : specs) {
            // The entry is cut at its first bar, so the text after it may hold more of them, and
            // "Kid|" gives an empty text.
            const int bar = entry.indexOf('|');
            add_spec(db, entry.left(bar).toStdString(), entry.mid(bar + 1).toStdString());
        }
        // find_spec_by_name() finds the new specs only after the relink has put them into the
        // container.
        QCOMPARE(db.relink(), ZQErrC_ok);
        ZQErrorCapture capture;
        // Neither a line nor the -1 for no line, so the comparison at the end shows that the call
        // really wrote a value.
        int lineOut = -7;
        const int status = db.resolve_spec(db.find_spec_by_name("A"), &lineOut);
        QCOMPARE(status % 100000, ZQErrC_FileLineInvalid);
        QCOMPARE(error_severity(status), ZQSevUser);
        // Only the answer stays: the reports of the bases were dropped.
        QCOMPARE(ZQError::instance()->pending_count(), 1);
        QCOMPARE(qs(ZQError::instance()->top()->detail(1)), message);
        QCOMPARE(lineOut, line);
    }

    void specs_resolved_with_their_ancestry()
    {
        ZQDatabase db;
        // Resolving A draws from three texts: "a" and "kid" are its own, "b" comes from B, and "c"
        // and "pet" come from C through B. B's value for "a" has to give way to A's, which is why
        // there are three variables and not four.
        ZQObjectSpec* a = add_spec(db, "A", "inherits B;\n$<a> = init(\"1\");\n$[kid] = ${Kid};\n");
        add_spec(db, "B", "inherits C;\n$<b> = init(\"2\");\n$<a> = init(\"from B\");\n");
        add_spec(db, "C", "$<c> = init(\"3\");\n$[pet] = ${Kid=Big}[];\n");
        ZQObjectSpec* kid = add_spec(db, "Kid", "");
        ZQObjectSpec* big = add_spec(db, "Big", "");
        QCOMPARE(db.relink(), ZQErrC_ok);
        int lineOut = -7;
        QCOMPARE(db.resolve_spec(a, &lineOut), ZQErrC_ok);
        QCOMPARE(lineOut, -1);
        QCOMPARE(a->var_spec_count(), 3);
        QVERIFY(a->find_var_spec("c"));
        QCOMPARE(qs(a->find_var_spec("a")->spec()), QString("1"));
        // The chain is flat and ordered from near to far: B first, then C, although the text of A
        // names only B.
        QCOMPARE(a->inherit_count(), 2);
        QCOMPARE(qs(a->inherit_at(1)), QString("C"));
        const ZQObjectSpecChild* own = a->find_child_def("kid");
        const ZQObjectSpecChild* inherited = a->find_child_def("pet");
        QVERIFY(own && inherited);
        QCOMPARE(own->spec_id(), kid->id());
        // "kid" names no default, so the child spec itself is the default. "pet" says Kid=Big, so
        // its spec and its default differ.
        QCOMPARE(own->default_spec_id(), kid->id());
        QCOMPARE(inherited->spec_id(), kid->id());
        QCOMPARE(inherited->default_spec_id(), big->id());
        // Resolving again starts from the text: nothing is doubled.
        QCOMPARE(db.resolve_spec(a, nullptr), ZQErrC_ok);
        QCOMPARE(a->var_spec_count(), 3);
        QCOMPARE(a->child_count(), 2);
    }

    void resolve_specs_modes()
    {
        const std::string path = fresh_path();
        ZQDatabase source("Plain");
        // The faulty spec is added ahead of the good one, so that resolving has to go on past it
        // to reach "Good".
        add_spec(source, "Broken", "inherits Nowhere;");
        add_spec(source, "Good", "$<x> = init(\"1\");");
        QVERIFY(write_text(path, text_of(source)));

        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        // The load is lenient: the faulty spec is reported and the next one still resolves.
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        QVERIFY(capture.text().find("Spec Inheritance Error: Broken Could not find inherited spec name Nowhere.") !=
                std::string::npos);
        QCOMPARE(db.find_spec_by_name("Good")->var_spec_count(), 1);
        // The reports of the load are dropped here, so that they do not stand beside those of the
        // two calls below.
        ZQError::instance()->clear();
        // The strict mode answers the failure, while the lenient one used by the load answers
        // success for the same specs.
        const int strict = db.resolve_specs(false);
        QCOMPARE(strict % 100000, ZQErrC_FileLineInvalid);
        QCOMPARE(db.resolve_specs(true), ZQErrC_ok);
    }

    void queries_compiled_after_load()
    {
        ZQErrorCapture capture;
        const std::string path = fresh_path();
        ZQDatabase source("Plain");
        // QCOMPARE inside the lambda returns only from the lambda on a failure, so the test itself
        // goes on after it.
        const auto add_query = [&source](const std::string& name, const std::string& text) {
            ZQQuery* q = new ZQQuery;
            q->set_name(name);
            q->set_text(text);
            q->set_id(source.next_unique_id(), date_now(), true);
            q->attach(&source, "QU", "", &source);
            QCOMPARE(source.enter_object(q), ZQErrC_ok);
        };
        // The two texts differ only in the Value part, without which a field does not compile.
        add_query("Broken", "Field: Title=T, From=e;");
        add_query("Good", "Field: Title=T, From=e, Value=x;");
        QVERIFY(write_text(path, text_of(source)));
        // Errors and captured text are both emptied, so that what is found below comes from the
        // load and not from building the source.
        ZQError::instance()->clear();
        capture.reset_text();

        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        QVERIFY2(capture.text().find("Broken:1: error") != std::string::npos, capture.text().c_str());
        QCOMPARE(db.find_query_by_name("Good")->field_count(), 1);
        ZQError::instance()->clear();
        // The same pair as for the specs: false makes the broken query a failure, true passes over
        // it.
        QVERIFY(error_is_failure(db.compile_queries(false)));
        QCOMPARE(db.compile_queries(true), ZQErrC_ok);
    }

    void session_replay_data()
    {
        // memberAfter is the tag of object 1 after the load: "changed" if the session was
        // replayed, "disk" if the data file's version stands. setAside says that the session file
        // was renamed with .bad.
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<QString>("memberAfter");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<bool>("reported");
        // The session holds object 1 once more with another tag, so a replay shows in the tag
        // alone.
        const QString change = "ZQDatabase:7685\n@O:\n{ZQDBObject\n!I!1\n!P!0\n!M!changed\n}\n";
        QTest::newRow("replayed") << change << true << "changed" << false << false;
        // Without the Replay flag the session is neither read nor removed; its changes stay in the
        // file.
        QTest::newRow("not asked") << change << false << "disk" << false << false;
        // Set aside also when it is no data file at all, and the user is told.
        QTest::newRow("no data file") << "garbage\n" << true << "disk" << true << true;
        QTest::newRow("unreadable") << "ZQDatabase:7685\n!Version!1\n" << true << "disk" << true << true;
    }
    void session_replay()
    {
        QFETCH(QString, session);
        QFETCH(bool, replay);
        QFETCH(QString, memberAfter);
        QFETCH(bool, setAside);
        QFETCH(bool, reported);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, data_file("Plain")));
        // The path is worked out from the data file's path before any database exists, so the
        // session is in place when the load looks for it.
        const std::string sessionFile = zq_scratch_stem(path) + ".bpu";
        QVERIFY(write_text(sessionFile, session.toStdString()));

        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        // The load succeeds in each row: a session that cannot be read costs the unsaved changes
        // but not the data file.
        QCOMPARE(db.open(path, ZQOpen::KeepSession | zq_flag_if(replay, ZQOpen::Replay), ""), ZQErrC_ok);
        QVERIFY(db.is_loaded());
        QCOMPARE(qs(member_of(db, 1)), memberAfter);
        // Either the session file or its .bad copy is there, never both, and the copy must hold
        // the same bytes, so nothing of the unsaved work is thrown away.
        QCOMPARE(exists(sessionFile), !setAside);
        QCOMPARE(exists(sessionFile + ".bad"), setAside);
        if (setAside)
            QCOMPARE(test_read_file(QString::fromStdString(sessionFile + ".bad")), session.toUtf8());
        const std::string message = "The unsaved changes to " + path +
                                    " could not be recovered; the session file was kept as " + sessionFile + ".bad.";
        // Compared both ways, so the message must also stay away when there was nothing to tell.
        QCOMPARE(capture.text().find(message) != std::string::npos, reported);
    }

    void replace_from_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("memberAfter");
        ZQDatabase replacement("Plain");
        add_object(replacement, "replaced");
        // The load adds the two built-in specs, so the replacement has the same four objects as
        // the data file and one count fits all rows.
        QCOMPARE(replacement.load("", ZQOpen::SkipLeftoverCheck, ""), ZQErrC_ok);
        QTest::newRow("taken") << qs(text_of(replacement)) << ZQErrC_ok << "replaced";
        QTest::newRow("not a data file") << "garbage\n" << ZQErrC_DatabaseNotLoaded << "disk";
        QTest::newRow("bad version") << "ZQDatabase:7685\n!Version!3\n" << ZQErrC_DatabaseNotLoaded << "disk";
    }
    void replace_from_text()
    {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, memberAfter);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, data_file("Plain")));
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        // This object exists only in memory. It has to be gone afterwards in each row, also when
        // the text is refused: the database then stands as its file does, with "disk" as object 1.
        add_object(db, "unsaved");
        ZQErrorCapture capture;
        // A refused text is told by the returned code alone, so nothing is thrown here and no
        // error may be left pending.
        QCOMPARE(db.replace_from_text(text.toStdString()), answer);
        QVERIFY(db.is_loaded());
        QCOMPARE(qs(db.file_name()), qs(path));
        QCOMPARE(qs(member_of(db, 1)), memberAfter);
        // The database's own object, "disk" and the two built-in object specs.
        QCOMPARE(db.object_count(), 4);
        QCOMPARE(ZQError::instance()->pending_count(), 0);
        QVERIFY(!db.has_unsaved_changes());
    }
};

QTEST_GUILESS_MAIN(TestDBLoad)
#include "tst_dbload.moc"

/*
 * Reads, exports and imports text files of spec and query definitions and compares messages,
 * stored texts, source positions and exported bytes exactly. Each test works on a new database
 * from fresh_db, mostly with an input file from file_with; both take their numbers from one
 * counter under the same test home, which initTestCase must have made first. Plain reading keeps
 * whatever closed before an error, while a failing import must leave the database as it was, and
 * separate tests pin each rule. Expected failures run under a ZQErrorCapture, and the pending
 * error is cleared after every test.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QtTest/QtTest>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

// A query statement whose quoted value runs over two lines: the second
// line begins with the closing tag of a query definition.
const std::string TwoLineQuery = "Condition: From=e, Value=Title, Text=\"a\n>\";\n";

std::string spec_text(const ZQDatabase& db, const std::string& name)
{
    const ZQObjectSpec* s = db.find_spec_by_name(name);
    return s ? s->definition_text() : std::string("<none>");
}

std::string query_text(const ZQDatabase& db, const std::string& name)
{
    const ZQQuery* q = db.find_query_by_name(name);
    return q ? q->text() : std::string("<none>");
}

// Every spec and query as one text, to see that nothing changed.
std::string definitions_of(const ZQDatabase& db)
{
    // The texts are joined in list order, so a changed order shows up as well as a changed text.
    // One spec Task with the text "a" adds "Task=a|".
    std::string all;
    for (int i = 0; i < db.spec_count(); ++i)
        all += db.spec_at(i)->name() + "=" + db.spec_at(i)->definition_text() + "|";
    for (int i = 0; i < db.query_count(); ++i)
        all += db.query_at(i)->name() + "=" + db.query_at(i)->text() + "|";
    return all;
}

std::string pending_message()
{
    return ZQError::instance()->has_error() ? ZQError::instance()->detail_text(0) : std::string("<nothing>");
}

} // namespace

class TestDBDefinitions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Shared by file_with and fresh_db, so numbers skip within each folder but no path is used
    // twice: the first row run gets data/plan1.zqd and then defs/file2.zqo.
    int m_fileNo = 0;

    // Returns the path of the written file, or an empty string when it could not be written.
    std::string file_with(const QByteArray& text)
    {
        ++m_fileNo;
        const QString path = m_home->path(QString("defs/file%1.zqo").arg(m_fileNo));
        if (!test_write_file(path, text))
            return std::string();
        return path.toStdString();
    }

    // Null when the file could not be created. QVERIFY returns without a value and so cannot stand
    // in here; each caller checks the pointer itself.
    std::unique_ptr<ZQDatabase> fresh_db()
    {
        ++m_fileNo;
        std::unique_ptr<ZQDatabase> db(new ZQDatabase("Defs"));
        if (db->create_file(m_home->path(QString("data/plan%1.zqd").arg(m_fileNo)).toStdString(), false) != 0)
            return nullptr;
        return db;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbdefinitions"));
    }
    // Qt Test runs this after each data row too, so an error one row leaves pending cannot answer
    // the top_code check of the next.
    void cleanup() { ZQError::instance()->clear(); }

    void reader_errors_name_file_and_line_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message"); // %1 stands for the file's path
        QTest::addColumn<bool>("firstKept");
        const QByteArray good = "{First\n$<A> = init(\"\");\n}\n";
        QTest::newRow("unknown line") << good + "# note\n\nfoo bar\n"
                                      << "(%1:6): error: Unknown line \"foo bar\" outside spec definition." << true;
        // The message quotes the line without its surrounding blanks.
        QTest::newRow("stray close outside") << QByteArray("  }  \n")
                                             << "(%1:1): error: Unknown line \"}\" outside spec definition." << false;
        QTest::newRow("spec close in a query") << good + "<Q\nField: Title=T, From=e, Value=x;\n}\n"
                                               << "(%1:6): error: Extra \"}\" tag." << true;
        // Tabs around the tag do not hide it: the line still counts as a query's close.
        QTest::newRow("query close in a spec") << QByteArray("{S\n\t>\t\n") << "(%1:2): error: Extra \">\" tag."
                                               << false;
        QTest::newRow("empty spec name") << QByteArray("{ \t \n}\n") << "(%1:1): error: Empty spec name." << false;
        QTest::newRow("empty query name") << QByteArray("\t<\n>\n") << "(%1:1): error: Empty query name." << false;
        QTest::newRow("unterminated spec in ten lines")
            << good + "# x\n{Task\n$<A> = init(\"\");\n\n\n\n#\n" << "(%1:10): error: Unterminated spec \"Task\""
            << true;
        QTest::newRow("unterminated query") << good + "<Q\nField: Title=T, From=e, Value=x;\n"
                                            << "(%1:5): error: Unterminated query \"Q\"" << true;
    }
    void reader_errors_name_file_and_line()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(bool, firstKept);
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        const std::string path = file_with(text);
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(db->read_definitions(path)));
        // Code and severity are the same for every row, so only the full message tells the faults
        // apart.
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_StringNull);
        QCOMPARE(ZQError::instance()->top_severity(), ZQSevUser);
        QCOMPARE(qs(pending_message()), message.arg(qs(path)));
        // What closed before the error stays.
        QCOMPARE(db->find_spec_by_name("First") != nullptr, firstKept);
        // A definition still open at the error is not stored. Task and Q are the names the
        // unterminated rows use; in rows without them these checks hold anyway.
        QVERIFY(!db->find_spec_by_name("Task"));
        QVERIFY(!db->find_query_by_name("Q"));
    }

    void missing_file_cannot_be_opened()
    {
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        const std::string path = m_home->path("defs/none.zqo").toStdString();
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(db->read_definitions(path)));
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_FileCreate);
        QCOMPARE(pending_message(), "Could not open the file " + path);
        // Both calls report the same text, so without this the second check could pass on the
        // error left by the first.
        ZQError::instance()->clear();
        QVERIFY(error_is_failure(db->import_definitions(path)));
        QCOMPARE(pending_message(), "Could not open the file " + path);
    }

    void reading_stores_texts_and_sources()
    {
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        QCOMPARE(db->define_spec("Task", "$<Old> = init(\"\");\n", true), ZQErrC_ok);
        // Kept to show below that reading a spec of the same name changes the existing object and
        // does not put a new one in its place.
        const int taskId = db->find_spec_by_name("Task")->id();
        const std::string before = definitions_of(*db);
        QCOMPARE(db->read_definitions(file_with("# only comments\n\n   \n\t# and blanks\r\n")), ZQErrC_ok);
        QCOMPARE(definitions_of(*db), before);

        const std::string path = file_with("# head\r\n{ Task \t \r\n  $<New> = init(\"\");\r\n\t# kept\r\n"
                                           "{not a tag here\r\n}   \r\n< Find \n" +
                                           QByteArray::fromStdString(TwoLineQuery) + ">\n");
        QCOMPARE(db->read_definitions(path), ZQErrC_ok);
        // The name is trimmed; body lines keep their indentation and lose CR and LF.
        QCOMPARE(spec_text(*db, "Task"), std::string("  $<New> = init(\"\");\n\t# kept\n{not a tag here\n"));
        QCOMPARE(db->find_spec_by_name("Task")->id(), taskId);
        QCOMPARE(db->find_spec_by_name("Task")->file_name(), path);
        QCOMPARE(db->find_spec_by_name("Task")->file_line(), 2);
        // The value's second line begins with ">" but goes on with more characters, so it stays in
        // the text and the lone ">" after it closes the query.
        QCOMPARE(query_text(*db, "Find"), TwoLineQuery);
        QCOMPARE(db->find_query_by_name("Find")->file_name(), path);
        QCOMPARE(db->find_query_by_name("Find")->file_line(), 7);
        // A second read replaces the texts of the same query.
        QCOMPARE(db->read_definitions(file_with("<Find\nField: Title=T, From=e, Value=x;\n>\n")), ZQErrC_ok);
        QCOMPARE(db->query_count(), 1);
        QCOMPARE(query_text(*db, "Find"), std::string("Field: Title=T, From=e, Value=x;\n"));
    }

    void export_writes_specs_then_queries()
    {
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        // This text has no final newline, unlike Plan's, so the export has to add one before the
        // closing tag.
        QCOMPARE(db->define_spec("Task", "$<Title> = init(\"\");", true), ZQErrC_ok);
        QCOMPARE(db->define_spec("Plan", "inherits Task;\n$[Tasks] = ${Task}[];\n", true), ZQErrC_ok);
        std::unique_ptr<ZQQuery> q(new ZQQuery);
        q->set_name("Find");
        q->set_text(TwoLineQuery);
        QCOMPARE(db->add_query(q), ZQErrC_ok);
        const std::string path = m_home->path("defs/export.zqo").toStdString();
        QCOMPARE(db->export_definitions(path), ZQErrC_ok);
        // The rule begins with "#", so the reader skips it as a comment and an exported file can
        // be read back.
        const std::string rule(72, '#');
        // The built-in object specs that creating added come first, in list order.
        QCOMPARE(db->spec_count(), 4);
        std::string builtIn;
        for (int i = 0; i < 2; ++i) {
            // A newline is added only where the text does not end with one; an empty text
            // therefore gives one blank line between the tags.
            const std::string& t = db->spec_at(i)->definition_text();
            builtIn += rule + "\n{" + db->spec_at(i)->name() + "\n" + t + (t.empty() || t.back() != '\n' ? "\n" : "") +
                       "}\n";
        }
        const QByteArray expected = QByteArray::fromStdString(
            builtIn + rule + "\n{Task\n$<Title> = init(\"\");\n}\n" + rule +
            "\n{Plan\ninherits Task;\n$[Tasks] = ${Task}[];\n}\n" + rule + "\n<Find\n" + TwoLineQuery + ">\n");
        QCOMPARE(test_read_file(qs(path)), expected);

        // Brought into an empty database, every definition comes back with its text.
        std::unique_ptr<ZQDatabase> other = fresh_db();
        QVERIFY(other);
        QCOMPARE(other->import_definitions(path), ZQErrC_ok);
        // The newline added by the export has become part of the text, so Task comes back one
        // character longer than it was defined.
        QCOMPARE(spec_text(*other, "Task"), std::string("$<Title> = init(\"\");\n"));
        QCOMPARE(spec_text(*other, "Plan"), spec_text(*db, "Plan"));
        QCOMPARE(query_text(*other, "Find"), TwoLineQuery);
        // Still four: the built-in specs are in the file too, and importing them must not leave
        // second copies.
        QCOMPARE(other->spec_count(), db->spec_count());
        QCOMPARE(other->query_count(), 1);
    }

    void export_to_a_path_that_cannot_be_created()
    {
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        const std::string path = m_home->path("no/such/folder/x.zqo").toStdString();
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(db->export_definitions(path)));
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_FileCreate);
        QCOMPARE(ZQError::instance()->top_severity(), ZQSevUser);
        QCOMPARE(pending_message(), "Could not create the file " + path);
    }

    void failing_dry_run_leaves_the_database_alone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // Fine is valid and stands before Bad, so the row also shows that a good spec is not
        // stored when a later one fails.
        QTest::newRow("unknown inherited spec")
            << QByteArray("{Fine\n$<A> = init(\"\");\n}\n{Bad\ninherits Nope;\n}\n")
            << "Spec Inheritance Error: Bad Could not find inherited spec name Nope.";
        // An empty message means that only the failure and the unchanged database are checked, not
        // the wording.
        QTest::newRow("query that does not compile") << QByteArray("{Task\n$<Z> = init(\"\");\n}\n<Q\nx\n>\n")
                                                     << "";
        QTest::newRow("reader error after a good spec") << QByteArray("{Task\n$<Z> = init(\"\");\n}\nstray\n")
                                                        << "";
    }
    void failing_dry_run_leaves_the_database_alone()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        QCOMPARE(db->define_spec("Task", "$<Title> = init(\"\");\n", true), ZQErrC_ok);
        const std::string before = definitions_of(*db);
        // Taken after define_spec, so the baseline already includes whatever that call recorded.
        const int commits = db->journal().count();
        const std::int64_t stamp = db->max_change_counter();
        const std::string path = file_with(text);
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(db->import_definitions(path)));
        if (!message.isEmpty())
            QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
        QCOMPARE(definitions_of(*db), before);
        // Equal texts alone would also pass if definitions were stored and then put back, so the
        // journal count and the change counter must not have moved either.
        QCOMPARE(db->journal().count(), commits);
        QCOMPARE(db->max_change_counter(), stamp);
    }

    void dry_run_sees_the_local_specs()
    {
        std::unique_ptr<ZQDatabase> db = fresh_db();
        QVERIFY(db);
        QCOMPARE(db->define_spec("Base", "$<Title> = init(\"\");\n", true), ZQErrC_ok);
        // Base exists only in the database and not in the file, so the check passes only if
        // inherited names are also looked up there.
        const std::string path = file_with("{Task\ninherits Base;\n}\n");
        QCOMPARE(db->check_definitions(path), ZQErrC_ok);
        // A successful check stores nothing; Task appears only with the import that follows.
        QVERIFY(!db->find_spec_by_name("Task"));
        QCOMPARE(db->import_definitions(path), ZQErrC_ok);
        QCOMPARE(spec_text(*db, "Task"), std::string("inherits Base;\n"));
    }
};

QTEST_GUILESS_MAIN(TestDBDefinitions)
#include "tst_dbdefinitions.moc"

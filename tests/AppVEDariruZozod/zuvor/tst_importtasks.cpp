/*
 * Imports small CSV files into a planner project and checks the entries, log, resources and
 * history that result. The fixture creates a data file with a project and a matching import
 * definition; a test writes its CSV text to the definition's file, changes settings where needed
 * and runs the import. Rows are matched to entries by the key in their first column, so a test can
 * run again over its own results. A failed import must leave the data as it was, and the last test
 * checks that for each kind of failure. The clock and home directory are set once for the whole
 * class.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Thursday 2026-06-11 10:00 UTC.
const std::int64_t kNow = 1781172000LL;

// A planner data file with a project to import into. Imported rows are
// "ImportTask" entries keyed by their "Code"; the project is an
// "ImportProject", which is based on it and holds such tasks.
struct Fixture {
    // Members are destroyed in reverse order, so the folder is removed only after the planner
    // whose file lies in it.
    QTemporaryDir dir;
    Zuvor zuvor;
    int taskSpec = -1;
    int projectSpec = -1;
    // Not to be relied on after a failed import; failures() looks the project up again by its id.
    ZuvorEntry* project = nullptr;
    ImportTasks definition;

    // The order matters: ImportProject inherits ImportTask and so is defined second, the ids are
    // read once the specs are resolved, and the project needs its spec's id. On false the fixture
    // may be half built and must not be used.
    bool open()
    {
        if (error_is_failure(zuvor.create_file(path("plan.zqd"), true)))
            return false;
        if (error_is_failure(zuvor.define_spec("ImportTask", "$<Code> = init(\"\");\n$<Note> = init(\"\");\n", true)) ||
            error_is_failure(zuvor.define_spec(
                "ImportProject", "inherits ImportTask;\n$[Tasks] = ${ImportTask}[];\n", true)) ||
            error_is_failure(zuvor.resolve_specs(false)))
            return false;
        taskSpec = zuvor.find_spec_by_name("ImportTask")->id();
        projectSpec = zuvor.find_spec_by_name("ImportProject")->id();
        project = zuvor.create_entry(nullptr, "", projectSpec);
        if (!project || error_is_failure(project->set_variable("Code", "P0")))
            return false;
        project->set_summary("Project");
        // Writes the set-up as a session of its own, so that the undo label seen after an import
        // tells whether the import added one.
        if (error_is_failure(zuvor.write_session("Setup")))
            return false;
        definition.set_name("Tasks");
        definition.set_file(path("tasks.csv"));
        definition.set_entry(project->id());
        definition.set_spec(taskSpec);
        // Closing is off unless a test turns it on; otherwise tasks absent from a CSV file could
        // be signed off unasked.
        definition.set_pre_close(false);
        return true;
    }
    // open() can fail before a file is loaded, so closing depends on that. A destructor has nobody
    // to report to, hence the dropped status.
    ~Fixture()
    {
        if (zuvor.is_loaded())
            (void)zuvor.close(); // clean-up
    }
    std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }
    // Writes to the path the definition reads, so a second call in a test supplies the next run's
    // input.
    bool csv(const QByteArray& text) const { return test_write_file(QString::fromStdString(definition.file()), text); }
    QString log() const { return QString::fromUtf8(test_read_file(QString::fromStdString(definition.file() + ".zqlog"))); }

    // A task under the project, keyed by its code.
    ZuvorEntry* task(const std::string& code, int hours = 0, ZuvorEntry* parent = nullptr)
    {
        // Uses the Tasks tag, so the parent must be of a spec that has it. A null result means the
        // entry or its key could not be made.
        ZuvorEntry* e = zuvor.create_entry(parent ? parent : project, "Tasks", taskSpec);
        if (!e || error_is_failure(e->set_variable("Code", code)))
            return nullptr;
        e->set_summary(code);
        // With 0 hours the duration is left as the new entry has it.
        if (hours > 0)
            e->get_due().set_duration(ZQDuration(hours * 3600));
        return e;
    }
    // The project's children as "code:summary", in order.
    QStringList tasks() const
    {
        // Covers direct children only; an entry moved below another one drops out of this list.
        QStringList out;
        for (int i = 0; i < project->child_count(); ++i) {
            ZuvorEntry* c = project->get_child(i);
            out << QString::fromStdString(c->variable_text("Code", ZQFlags<ZQVarText>()) + ":" + c->summary());
        }
        return out;
    }
    // The first entry of the tree with that code, whatever the import read last.
    ZuvorEntry* by_code(const std::string& code)
    {
        // Depth first, parent before children, so with a duplicate code the one nearer the front
        // wins. The lambda needs a std::function to call itself by name.
        std::function<ZuvorEntry*(ZuvorEntry&)> walk = [&](ZuvorEntry& e) -> ZuvorEntry* {
            if (e.variable_text("Code", ZQFlags<ZQVarText>()) == code)
                return &e;
            for (int i = 0; i < e.child_count(); ++i)
                if (ZuvorEntry* found = walk(*e.get_child(i)))
                    return found;
            return nullptr;
        };
        for (int i = 0; i < zuvor.root_entry_count(); ++i)
            if (ZuvorEntry* found = walk(*zuvor.get_root_entry(i)))
                return found;
        return nullptr;
    }
    // Runs the import; the report's user message when it fails.
    int run(std::string* message = nullptr)
    {
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // The import may fail by its return value or by throwing. A thrown code replaces the
        // status, so callers have a single number to check.
        const int thrown = zq_caught_code([&] { status = definition.run(zuvor); });
        if (thrown)
            status = thrown;
        // A caller that passes a string expects the failure and gets the text. Without one a
        // failure is unexpected, and its text goes to the test output to explain the comparison
        // that fails next.
        if (message)
            *message = capture.text();
        else if (error_is_failure(status))
            qWarning("%s", capture.text().c_str());
        return status;
    }
};

} // namespace

class TestImportTasks : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_importtasks"));
        // Held in an optional so that the fixed time begins here, after the home is set up, and
        // ends in cleanupTestCase.
        m_clock.emplace(kNow);
    }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void a_header_only_file_imports_nothing()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.csv("Code,Note\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(f.tasks(), QStringList());
        // The exact text shows that the header gets no row entry in the log.
        QCOMPARE(f.log(), QString("Opening %1\n").arg(QString::fromStdString(f.definition.file())));
        // The definition keeps the column names of the last file in their order.
        QCOMPARE(f.definition.columns(), (std::vector<std::string>{"Code", "Note"}));
    }

    void rows_create_entries_and_a_second_run_updates_them()
    {
        Fixture f;
        QVERIFY(f.open());
        // A quoted comma, a doubled quote and a line break make one field of one row.
        QVERIFY(f.csv("Code,Details,Note\n"
                      "A1,First,plain\n"
                      ",Nobody,skipped\n"
                      "A2,\"Second, \"\"quoted\"\"\nand more\",x\n"
                      "A3,Third,\"\"\n"));
        // Four rows follow the header, but the second has no key, so three entries result.
        QCOMPARE(f.run(), 0);
        // A record ending in an empty quoted field keeps that field.
        QCOMPARE(f.tasks(), QStringList({"A1:First", "A2:Second, \"quoted\"\nand more", "A3:Third"}));
        QCOMPARE(QString::fromStdString(f.by_code("A1")->variable_text("Note", ZQFlags<ZQVarText>())),
                 QString("plain"));
        QCOMPARE(f.zuvor.undo_label(), std::string("Import Tasks"));
        const QString log = f.log();
        const QString rule(52, '-');
        QVERIFY2(log.contains(rule + "\nCode = \"A1\"\nDetails = \"First\"\nNote = \"plain\"\n- Creating a new entry.\n"
                                     "- Creating new entry under Project\n- Creating under spec ImportProject\n"
                                     "- Using tag Tasks of spec ImportProject\n"),
                 qPrintable(log));
        // The row with an empty key leaves no trace.
        QVERIFY(!log.contains("Nobody"));
        // Each row that is taken up opens with one such line of 52 dashes: three for four rows,
        // since the one without a key is passed over before logging.
        QCOMPARE(log.count(rule), 3);

        // Again with the update on: found by key, nothing new, the values taken.
        QVERIFY(f.csv("Code,Details,Note\nA1,First again,changed\nA2,Second,x\n"));
        QCOMPARE(f.run(), 0);
        // A3 is absent from the second file and stays as it was, because closing is off.
        QCOMPARE(f.tasks(), QStringList({"A1:First again", "A2:Second", "A3:Third"}));
        QCOMPARE(f.log().count("- Found entry to update."), 2);
        // And with it off: found, logged, left alone.
        f.definition.set_update(false);
        QVERIFY(f.csv("Code,Details,Note\nA1,Third,other\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(f.tasks(), QStringList({"A1:First again", "A2:Second", "A3:Third"}));
        QVERIFY(f.log().contains("- Found entry to update.\n"));
        // Still the value of the second run, not "other" from the third, so with the update off
        // the variables are left alone like the summary.
        QCOMPARE(QString::fromStdString(f.by_code("A1")->variable_text("Note", ZQFlags<ZQVarText>())),
                 QString("changed"));
    }

    void a_blank_line_is_passed_over()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.csv("Code,Details\nA1,First\n\nA2,Second\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(f.tasks(), QStringList({"A1:First", "A2:Second"}));
        // Row numbers count the header as Row 1 and include blank rows: A1 is Row 2 and the empty
        // line Row 3.
        QVERIFY(f.log().contains("Row 3: Blank row skipped.\n"));
    }

    void parents_by_key()
    {
        Fixture f;
        QVERIFY(f.open());
        // Made with the project's spec, because a plain task has no Tasks tag and could not take
        // the rows as children.
        ZuvorEntry* sub = f.zuvor.create_entry(f.project, "Tasks", f.projectSpec);
        QVERIFY(sub);
        QCOMPARE(sub->set_variable("Code", "S1"), 0);
        sub->set_summary("Sub");
        QVERIFY(f.task("A1"));
        // Three cases in one file: a new entry under a known parent, a new one whose parent NOPE
        // does not exist, and the existing A1, which has to move from the project to S1.
        QVERIFY(f.csv("Code,ObjectParent,Details\nB1,S1,Under sub\nB2,NOPE,Fallback\nA1,S1,Moved\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(f.by_code("B1")->parent_entry(), sub);
        QCOMPARE(f.by_code("B2")->parent_entry(), f.project);
        QCOMPARE(f.by_code("A1")->parent_entry(), sub);
        const QString log = f.log();
        QVERIFY(log.contains("- Setting object parent to Code = NOPE\n"));
        QVERIFY(log.contains("- Could not find parent. Reverting to Project\n"));
        QVERIFY2(log.contains("- Found parent S1\n- Found child tag Tasks for S1 which has spec ImportProject\n"),
                 qPrintable(log));
    }

    void remaining_sets_the_progress_data()
    {
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<double>("percent");
        // The progress is the share of the duration already done: (8 - 2) / 8 = 75 percent.
        QTest::newRow("2 of 8 hours") << "2" << 75.0;
        // Ten hours left of eight would give a negative share; the progress stays at 0.
        QTest::newRow("more than the duration") << "10" << 0.0;
        QTest::newRow("none left") << "0" << 100.0;
        QTest::newRow("negative: none given") << "-1" << 0.0;
        // (8 - 6.5) / 8 = 0.1875, so fractions of an hour are kept.
        QTest::newRow("fraction") << "6.5" << 18.75;
    }
    void remaining_sets_the_progress()
    {
        QFETCH(QString, remaining);
        QFETCH(double, percent);
        Fixture f;
        QVERIFY(f.open());
        // Remaining hours need a duration to be measured against, so the task exists with 8 hours
        // before the import.
        ZuvorEntry* t = f.task("A1", 8);
        QVERIFY(t);
        QVERIFY(f.csv("Code,Remaining\nA1," + remaining.toUtf8() + "\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(t->get_due().get_progress(), percent);
    }

    void resources_are_made_once()
    {
        Fixture f;
        QVERIFY(f.open());
        // Compared as a difference, so resources already in a new file do not matter.
        const int before = f.zuvor.resource_count();
        QVERIFY(f.csv("Code,Resource\nA1,Robin\nA2,Robin\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(f.zuvor.resource_count(), before + 1);
        Resource* robin = f.zuvor.find_resource_by_name("Robin");
        QVERIFY(robin);
        // Both rows must point to the same resource: the second finds the one made for the first.
        QCOMPARE(f.by_code("A1")->get_properties().get_resource_id_orig(), robin->id());
        QCOMPARE(f.by_code("A2")->get_properties().get_resource_id_orig(), robin->id());
    }

    void spent_time_is_recorded_and_cleared()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.zuvor.ensure_defaults(), 0);
        ZuvorEntry* t = f.task("A1", 8);
        QVERIFY(t);
        QVERIFY(f.csv("Code,Resource,Spent,SpentDate\nA1,Robin,1:30,2026-06-08\n"));
        QCOMPARE(f.run(), 0);
        const ZQDateSet& sessions = t->get_spent().get_sessions();
        QCOMPARE(sessions.count(), 1);
        const ZQDateSlot slot = sessions.entry(0)->slot();
        // 1:30 is read as hours and minutes: 90 * 60 = 5400 seconds.
        QCOMPARE((slot.end() - slot.start()).total_seconds(), 90 * 60);
        // Month and day count from 0 here, so (2026, 5, 7) is 8 June, the SpentDate of the row.
        // Only the day is compared, not the hour the session was put at.
        QCOMPARE(date_start_of_day(slot.start()).to_time_t(), ZQDate(2026, 5, 7, 0, 0, 0, 0, 0).to_time_t());
        QCOMPARE(sessions.entry(0)->tag(), f.zuvor.find_resource_by_name("Robin")->id());
        // "-" takes the recorded time away again.
        QVERIFY(f.csv("Code,Spent\nA1,-\n"));
        QCOMPARE(f.run(), 0);
        QCOMPARE(t->get_spent().get_sessions().count(), 0);
    }

    void closing_before_and_clearing_time()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.task("Open", 4));
        // Has the same duration as Open and is just as absent from the file, so its progress of 50
        // is the only thing that can keep it open.
        ZuvorEntry* started = f.task("Started", 4);
        QVERIFY(started);
        started->get_due().set_progress(50.0);
        QCOMPARE(f.zuvor.write_session("Tasks"), 0);
        f.definition.set_pre_close(true);
        QVERIFY(f.csv("Code,Details\nNew,Fresh\n"));
        QCOMPARE(f.run(), 0);
        // Not in the file, open and untouched: signed off. Started work stays open.
        QCOMPARE(f.by_code("Open")->get_due().get_progress(), 100.0);
        QCOMPARE(f.by_code("Started")->get_due().get_progress(), 50.0);
        QCOMPARE(f.by_code("New")->get_due().get_progress(), 0.0);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("csv");
        // Names the part of the set-up that failures() spoils before the run; empty when the CSV
        // text alone causes the failure.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no target") << QByteArray("Code\nA1\n") << "target" << "Could not locate the entry to import to.";
        QTest::newRow("no file") << QByteArray() << "file" << "Could not open the file ";
        QTest::newRow("no log file") << QByteArray("Code\nA1\n") << "log" << "Could not open the log file ";
        // Here the file exists and is empty, unlike the "no file" row, where none is written.
        QTest::newRow("no columns") << QByteArray("") << "" << "Row 1: There are no columns in the CSV file.";
        QTest::newRow("no object spec") << QByteArray("Code\nA1\n") << "spec" << "Could not locate that object spec.";
        // The first column is the key and must be a variable of the spec. Code is one, but it
        // stands second and does not help.
        QTest::newRow("key not a variable") << QByteArray("Name,Code\nA1,x\n") << ""
                                            << "Row 1: Cannot find the Name variable in that spec.";
        // Row 2 is valid and comes before the error in Row 3, so its entry A1 has to be undone.
        QTest::newRow("column count") << QByteArray("Code,Note\nA1,x\nA2\n") << ""
                                      << "Row 3: Number of columns does not match Row 1.";
        QTest::newRow("nowhere to create") << QByteArray("Code\nA1\nA2\n") << "leaf"
                                           << "Row 2: Cannot create objects of that type at Leaf.";
        // An empty date passes in Row 2; only text that cannot be read as a date fails, again
        // after a good row.
        QTest::newRow("unreadable spent date") << QByteArray("Code,Spent,SpentDate\nA1,1:00,\nA2,1:00,someday\n") << ""
                                               << "Row 3: Cannot read the SpentDate someday.";
    }
    // Every failure reports its message, and nothing of the import stays:
    // neither the rows before it nor the closing before it.
    void failures()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, change);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.open());
        // Open and untouched, so closing would sign it off. Its progress at the end shows whether
        // that was taken back.
        QVERIFY(f.task("Open", 4));
        QCOMPARE(f.zuvor.write_session("Tasks"), 0);
        f.definition.set_pre_close(true);
        if (change == "target")
            f.definition.set_entry(987654);
        if (change == "spec")
            f.definition.set_spec(987654);
        if (change == "leaf") {
            ZuvorEntry* leaf = f.task("L");
            QVERIFY(leaf);
            // The message names the target by its summary, hence the change from L.
            leaf->set_summary("Leaf");
            QCOMPARE(f.zuvor.write_session("Leaf"), 0);
            // From here on the import starts at the leaf instead of the project.
            f.definition.set_entry(leaf->id());
            // The leaf is a task: its object spec holds no tasks.
            f.definition.set_spec(f.taskSpec);
        }
        // Without this step there is no file at the definition's path, which is the failure
        // wanted.
        if (change != "file")
            QVERIFY(f.csv(csv));
        // A folder where the log would go.
        if (change == "log")
            QVERIFY(QDir().mkpath(QString::fromStdString(f.definition.file() + ".zqlog")));
        // Entries may be rebuilt when the import is taken back, so the id is kept across the run
        // and the pointer is not.
        const int projectId = f.project->id();
        const int before = f.zuvor.object_count();
        std::string text;
        const int status = f.run(&text);
        QVERIFY(error_is_failure(status));
        // A substring test, since some expected texts are followed by a path.
        QVERIFY2(text.find(message.toStdString()) != std::string::npos, text.c_str());
        // Everything as it was: the objects, the closed-before task, the history.
        QCOMPARE(f.zuvor.object_count(), before);
        ZuvorEntry* project = f.zuvor.find_entry(projectId);
        QVERIFY(project);
        f.project = project;
        QVERIFY(!f.by_code("A1"));
        QVERIFY(f.by_code("Open"));
        QCOMPARE(f.by_code("Open")->get_due().get_progress(), 0.0);
        // The failed import must not add a step that the user could undo.
        QVERIFY(f.zuvor.undo_label() != "Import Tasks");
    }
};

QTEST_GUILESS_MAIN(TestImportTasks)
#include "tst_importtasks.moc"

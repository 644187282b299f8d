/*
 * Writes parts of a small tree of entries to a CSV file with export_tree_csv and reads the file
 * back. Tree builds the planner, the entries and a temporary folder for each test, so build() has
 * to succeed before anything is exported. The rows are compared as raw text where quoting matters
 * and as parsed titles where order and depth do. Errors go to one shared ZQError object, which is
 * cleared after each test.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQIdList.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorCsvExport.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Nine columns, each name in quotes. Their positions from 0 are used as indexes below: 0 is the
// title and 4 the duration.
const char* const kHeader = "\"Title\",\"Start\",\"End\",\"Completion\",\"Duration\",\"Spent\",\"Remain\",\"Priority\",\"Due\"";

// Project
//   Task "A" quoted   (2 h)
//     Step
//       Deep
//   Task B
// Person
struct Tree {
    PlannerTestZuvor planner;
    // A reference into planner, so it has to be declared after it: members are initialised in the
    // order they are declared.
    Zuvor& zuvor = planner.zuvor;
    ZuvorEntry* project = nullptr;
    ZuvorEntry* a = nullptr;
    ZuvorEntry* step = nullptr;
    ZuvorEntry* deep = nullptr;
    ZuvorEntry* b = nullptr;
    ZuvorEntry* person = nullptr;
    QTemporaryDir dir;

    bool build()
    {
        project = planner.entry_of_kind("Project", ZQKindObject);
        if (!project)
            return false;
        a = planner.entry_of_kind("Task \"A\", quoted", ZQKindTask, project);
        b = planner.entry_of_kind("Task B", ZQKindTask, project);
        if (!a || !b)
            return false;
        step = planner.entry_of_kind("Step", ZQKindTask, a);
        // "Deep" is made only if its parent exists, so the check for it below covers "Step" as
        // well.
        deep = step ? planner.entry_of_kind("Deep", ZQKindTask, step) : nullptr;
        person = planner.entry_of_kind("Person", ZQKindPerson);
        if (!deep || !person)
            return false;
        // The one value with a duration in the tree; it lets a test see that the time columns are
        // filled at all.
        a->get_due().set_duration(ZQDuration(2 * 3600));
        return true;
    }
    std::string path() const { return dir.path().toStdString() + "/tree.csv"; }
    // The file's rows.
    QStringList rows() const
    {
        // Splits at line ends and drops the empty piece after the last one. This works as long as
        // no value holds a line break itself.
        return QString::fromUtf8(test_read_file(QString::fromStdString(path()))).split('\n', Qt::SkipEmptyParts);
    }
    // Only the titles of the rows after the header.
    QStringList titles() const
    {
        // Parses each row, which takes the quotes off again, and starts at 1 to pass over the
        // header. A title keeps the dots that show its depth; "?" marks a row without fields.
        QStringList out;
        const QStringList all = rows();
        for (int i = 1; i < all.size(); ++i) {
            std::istringstream in(all[i].toStdString());
            const std::vector<std::string> fields = text_read_csv_line(in);
            out << (fields.empty() ? QString("?") : QString::fromStdString(fields.front()));
        }
        return out;
    }
    // A null pointer stands for an id that belongs to no entry, which the failure test needs in
    // the middle of a list.
    static ZQIdList ids(std::initializer_list<const ZuvorEntry*> entries)
    {
        ZQIdList list;
        for (const ZuvorEntry* e : entries)
            list.add_id(e ? e->id() : 987654);
        return list;
    }
};

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;

private slots:
    void initTestCase() { m_home.reset(new TestHome); }
    // A failure left in the shared error object would otherwise carry over into the next test.
    void cleanup() { ZQError::instance()->clear(); }

    // Depth counts the levels written, with the listed entry as the first: 1 gives "Project"
    // alone, and 3 stops before "Deep", which is on the fourth. Zero and negative numbers set no
    // limit. One dot is put before the title for each level below the listed entry.
    void depths_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("titles");
        const QStringList whole{"Project", ".Task \"A\", quoted", "..Step", "...Deep", ".Task B"};
        QTest::newRow("no limit") << 0 << whole;
        QTest::newRow("negative: no limit") << -3 << whole;
        QTest::newRow("listed only") << 1 << QStringList{"Project"};
        QTest::newRow("and children") << 2 << QStringList{"Project", ".Task \"A\", quoted", ".Task B"};
        QTest::newRow("three levels") << 3 << QStringList{"Project", ".Task \"A\", quoted", "..Step", ".Task B"};
    }
    void depths()
    {
        QFETCH(int, depth);
        QFETCH(QStringList, titles);
        Tree t;
        QVERIFY(t.build());
        QCOMPARE(export_tree_csv(t.zuvor, Tree::ids({t.project}), t.path(), depth), 0);
        // The header is the first row whatever the depth, and titles() relies on that.
        QCOMPARE(t.rows().first(), QString(kHeader));
        QCOMPARE(t.titles(), titles);
    }

    // Every value quoted, quotes inside doubled, the list columns' texts in
    // their order; entries without time have those columns empty.
    void rows_carry_the_list_columns()
    {
        Tree t;
        QVERIFY(t.build());
        QCOMPARE(export_tree_csv(t.zuvor, Tree::ids({t.a, t.person}), t.path(), 1), 0);
        const QStringList rows = t.rows();
        QCOMPARE(rows.size(), 3);
        // The expected row is put together from the texts the list view shows, so file and view
        // cannot drift apart unseen. The literal check of the title below does not go through
        // text_quote_csv and so tests the doubling of quotes by itself.
        std::string expected = text_quote_csv("Task \"A\", quoted");
        for (int column = 1; column < 9; ++column)
            expected += "," + text_quote_csv(ZuvorDisplay::entry_column_text(column, *t.a));
        QCOMPARE(rows[1], QString::fromStdString(expected));
        QVERIFY(rows[1].startsWith("\"Task \"\"A\"\", quoted\","));
        // The task's duration is in its row.
        std::istringstream in(rows[1].toStdString());
        const std::vector<std::string> fields = text_read_csv_line(in);
        QCOMPARE(fields.size(), size_t(9));
        QVERIFY(!fields[4].empty());
        // A person: nine fields, the timed ones empty.
        std::istringstream personRow(rows[2].toStdString());
        const std::vector<std::string> person = text_read_csv_line(personRow);
        QCOMPARE(person.size(), size_t(9));
        QCOMPARE(person[0], std::string("Person"));
        // Starts at 3, Completion, so the start and end columns are not asserted for the person.
        for (int column = 3; column < 9; ++column)
            QVERIFY2(person[column].empty(), person[column].c_str());
    }

    void empty_and_repeated_lists()
    {
        Tree t;
        QVERIFY(t.build());
        // An empty list is no error: the file is made and holds the header.
        QCOMPARE(export_tree_csv(t.zuvor, ZQIdList(), t.path(), 0), 0);
        QCOMPARE(t.rows(), QStringList{kHeader});
        // Listed twice (two occurrences of it), or with an ancestor: written each time it is reached.
        ZQIdList list;
        // The two numbers 0 and 1 keep the same entry in the list twice, as the size of 3
        // confirms. "Step" gives 2 rows, the task 3 and "Step" again 2, so 7 in all. Dots count
        // from the listed entry, which is why "Deep" has one or two.
        list.add_id(t.step->id(), 0);
        list.add_id(t.a->id());
        list.add_id(t.step->id(), 1);
        QCOMPARE(list.size(), 3);
        QCOMPARE(export_tree_csv(t.zuvor, list, t.path(), 0), 0);
        QCOMPARE(t.titles(), (QStringList{"Step", ".Deep", "Task \"A\", quoted", ".Step", "..Deep", "Step", ".Deep"}));
    }

    void failures()
    {
        Tree t;
        QVERIFY(t.build());
        // An id of no entry ends the export; what came before stays in the file.
        {
            ZQErrorCapture capture;
            int status = 0;
            // The failed assertion may arrive as a return value or as a thrown code, so both are
            // collected and either one counts.
            const int thrown = zq_caught_code([&] {
                status = export_tree_csv(t.zuvor, Tree::ids({t.b, nullptr, t.person}), t.path(), 0);
            });
            QVERIFY(error_is_failure(status) || error_is_failure(thrown));
            QVERIFY(capture.text().find("Assertion Failed: entry != nullptr") != std::string::npos);
            // Task B was written before the unknown id was reached; "Person", listed after it, is
            // not in the file.
            QCOMPARE(t.titles(), QStringList{"Task B"});
        }
        // A file that cannot be made.
        {
            ZQErrorCapture capture;
            // The folders in this path do not exist. The export has to report the path and must
            // not leave a file there.
            const std::string bad = t.dir.path().toStdString() + "/missing/folder/tree.csv";
            QVERIFY(error_is_failure(export_tree_csv(t.zuvor, Tree::ids({t.b}), bad, 0)));
            QVERIFY2(capture.text().find("Could not create the file " + bad) != std::string::npos,
                     capture.text().c_str());
            QVERIFY(!QFile::exists(QString::fromStdString(bad)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"

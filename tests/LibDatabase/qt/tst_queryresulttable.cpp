#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"

#include <QHeaderView>

#include <algorithm>
#include <set>

using namespace ZQTarvel;

namespace {

struct Row {
    std::vector<std::string> cells;
    std::vector<int> objects;
};

// The owner's part: columns, cells and the objects behind each row, then
// every entry of row i carrying (i, -1, -1) as a run leaves them.
void fill_result(ZQQueryResult& result, const std::vector<std::string>& headers, const std::vector<Row>& rows)
{
    ZQ_EXPECT_OK(result.clear_contents());
    for (std::size_t c = 0; c < headers.size(); ++c)
        result.set_column_header(ZQTableEntry(headers[c]), static_cast<int>(c));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c)
            result.set_cell(ZQTableEntry(rows[r].cells[c]), static_cast<int>(c), static_cast<int>(r));
        ZQQueryId* ids = new ZQQueryId;
        for (int o : rows[r].objects)
            ids->add(ZQId(o, -1, -1));
        result.add_row_ids(ids);
    }
    result.renumber_rows();
}

std::vector<int> numbers(const ZQIdList& list)
{
    std::vector<int> out;
    for (const ZQId& id : list)
        out.push_back(id.m_id);
    return out;
}

std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The rows of the result that have a selected cell in the table.
std::vector<int> selected_rows(const ZQTableWidgetQt* table)
{
    std::set<int> rows;
    for (const QTableWidgetItem* item : table->selectedItems())
        rows.insert(ZQTableWidgetQt::item_id(item).m_id);
    return std::vector<int>(rows.begin(), rows.end());
}

// What the result table emitted.
struct Emitted {
    std::vector<int> ids;
    std::vector<int> rows;
    std::vector<std::vector<int>> lists;
    void listen(ZQQueryResultQt& result)
    {
        QObject::connect(&result, &ZQQueryResultQt::idSelected, [this](ZQId id) { ids.push_back(id.m_id); });
        QObject::connect(&result, &ZQQueryResultQt::rowSelected, [this](int row) { rows.push_back(row); });
        QObject::connect(&result, &ZQQueryResultQt::idsSelected,
                         [this](ZQIdList list) { lists.push_back(numbers(list)); });
    }
    void clear() { *this = Emitted(); }
};

// Clicks the cell shown at the visual row and column.
void click_cell(ZQTableWidgetQt* table, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
}

} // namespace

class TestQueryResult : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    ChooserStandIn m_chooser;
    QString m_documents;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fx.start("tst_queryresulttable"));
        m_documents = use_documents_folder(m_fx.home);
        QVERIFY(!m_documents.isEmpty());
    }
    void init()
    {
        QVERIFY(m_fx.next());
        m_chooser = ChooserStandIn();
        m_chooser.install();
    }
    void cleanup()
    {
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        m_fx.end();
    }

    // A click reports the row and, when the row has objects, its main
    // object; a row with none gives the row and an empty list but no id. The
    // row comes from the cell's id, so it holds in any sort order.
    void selecting_rows_reports_rows_and_main_objects()
    {
        ZQQueryResultQt result;
        fill_result(result, {"A", "B"}, {{{"x0", "y0"}, {10}}, {{"x1", "y1"}, {}}, {{"x2", "y2"}, {12, 13}}});
        QCOMPARE(result.refresh_table(), ZQErrC_ok);
        result.show();
        QVERIFY(QTest::qWaitForWindowExposed(&result));
        ZQTableWidgetQt* table = result.table();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("B"));
        // The rows have no headers of their own.
        QVERIFY(!table->verticalHeader()->isVisible());
        Emitted seen;
        seen.listen(result);

        click_cell(table, 1, 0);
        QCOMPARE(seen.rows, std::vector<int>{1});
        QVERIFY(seen.ids.empty());
        QCOMPARE(seen.lists, std::vector<std::vector<int>>{{}});
        QCOMPARE(numbers(result.selected_row_ids()), std::vector<int>{1});
        QCOMPARE(result.selected_row_ids().at(0), ZQId(1, -1, -1));
        QVERIFY(numbers(result.selected_object_ids()).empty());

        seen.clear();
        click_cell(table, 2, 1);
        QCOMPARE(seen.ids, std::vector<int>{12});
        QCOMPARE(seen.rows, std::vector<int>{2});
        QCOMPARE(seen.lists, std::vector<std::vector<int>>{{12}});

        // Two cells of two rows: each row once, each main object once.
        seen.clear();
        click_cell(table, 0, 0, Qt::ControlModifier);
        click_cell(table, 0, 1, Qt::ControlModifier);
        QCOMPARE(sorted(numbers(result.selected_row_ids())), (std::vector<int>{0, 2}));
        QCOMPARE(sorted(numbers(result.selected_object_ids())), (std::vector<int>{10, 12}));
        QCOMPARE(sorted(seen.lists.back()), (std::vector<int>{10, 12}));

        // Sorted the other way, the first row shown is row 2 of the result.
        table->sortItems(0, Qt::DescendingOrder);
        QCOMPARE(table->item(0, 0)->text(), QString("x2"));
        seen.clear();
        click_cell(table, 0, 0);
        QCOMPARE(seen.ids, std::vector<int>{12});
        QCOMPARE(seen.rows, std::vector<int>{2});

        // Nothing selected: the lists are emptied and nothing is emitted.
        seen.clear();
        table->clearSelection();
        QVERIFY(seen.rows.empty() && seen.ids.empty() && seen.lists.empty());
        QCOMPARE(result.selected_row_ids().size(), 0);
        QCOMPARE(result.selected_object_ids().size(), 0);
    }

    // The rows found by their main object (never by a later one), in the
    // order of the ids; the table shows them after refresh_table, without
    // reporting a selection of its own, and the lists outlive the refill.
    void select_ids_selects_the_rows_of_the_main_objects_data()
    {
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::newRow("main object of rows 2 and 5") << std::vector<int>{9} << std::vector<int>{2, 5};
        QTest::newRow("two ids") << std::vector<int>{4, 9} << std::vector<int>{4, 2, 5};
        QTest::newRow("no such row") << std::vector<int>{77} << std::vector<int>{};
    }
    void select_ids_selects_the_rows_of_the_main_objects()
    {
        QFETCH(std::vector<int>, ids);
        QFETCH(std::vector<int>, rows);
        ZQQueryResultQt result;
        fill_result(result, {"A", "B"},
                    {{{"r0", "0"}, {1}}, {{"r1", "1"}, {2, 9}}, {{"r2", "2"}, {9}}, {{"r3", "3"}, {}},
                     {{"r4", "4"}, {4}}, {{"r5", "5"}, {9, 1}}});
        QCOMPARE(result.refresh_table(), ZQErrC_ok);
        Emitted seen;
        seen.listen(result);
        ZQIdList wanted;
        for (int id : ids)
            wanted.append(ZQId(id, -1, -1));
        result.select_ids(wanted);
        QCOMPARE(numbers(result.selected_row_ids()), rows);
        QVERIFY(selected_rows(result.table()).empty());
        QCOMPARE(result.refresh_table(), ZQErrC_ok);
        QCOMPARE(selected_rows(result.table()), sorted(rows));
        // Every cell of those rows.
        QCOMPARE(result.table()->selectedItems().size(), 2 * static_cast<int>(rows.size()));
        QVERIFY(seen.lists.empty() && seen.rows.empty());
        QCOMPARE(numbers(result.selected_object_ids()), ids);
        QCOMPARE(numbers(result.selected_row_ids()), rows);
    }

    // Every text quoted (a quote inside doubled) and followed by ",";
    // no row headers.
    void export_writes_the_table_as_csv_data()
    {
        QTest::addColumn<std::vector<std::string>>("headers");
        QTest::addColumn<std::vector<std::string>>("cells");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("A and B, x and y") << std::vector<std::string>{"A", "B"} << std::vector<std::string>{"x", "y"}
                                         << QByteArray("\"A\",\"B\",\n\"x\",\"y\",\n");
        QTest::newRow("quotes and commas") << std::vector<std::string>{"Say", "List"}
                                           << std::vector<std::string>{"\"hi\"", "a, b"}
                                           << QByteArray("\"Say\",\"List\",\n\"\"\"hi\"\"\",\"a, b\",\n");
    }
    void export_writes_the_table_as_csv()
    {
        QFETCH(std::vector<std::string>, headers);
        QFETCH(std::vector<std::string>, cells);
        QFETCH(QByteArray, file);
        ZQQueryResultQt result;
        fill_result(result, headers, {{cells, {3}}});
        const QString path = m_fx.folder + "/result.csv";
        QCOMPARE(result.export_csv(path.toStdString()), ZQErrC_ok);
        QCOMPARE(test_read_file(path), file);
        QVERIFY(m_chooser.asked.empty());
    }

    // Without a path the chooser asks, starting in the documents folder;
    // its answer is written, a cancelled chooser writes nothing.
    void export_without_a_path_asks_for_the_file()
    {
        ZQQueryResultQt result;
        fill_result(result, {"A", "B"}, {{{"x", "y"}, {3}}});
        m_chooser.answer = (m_documents + "/chosen.csv").toStdString();
        QCOMPARE(result.export_csv(std::string()), ZQErrC_ok);
        QCOMPARE(m_chooser.asked.size(), std::size_t(1));
        QCOMPARE(m_chooser.asked[0].kind, ZQFileSelectQt::StandardRequest::SaveFile);
        QCOMPARE(m_chooser.asked[0].title, std::string("Export Query as CSV File"));
        QCOMPARE(QDir(QString::fromStdString(m_chooser.asked[0].start)).canonicalPath(),
                 QDir(m_documents).canonicalPath());
        QVERIFY(QString::fromStdString(m_chooser.asked[0].filter).contains("*.csv"));
        QCOMPARE(test_read_file(m_documents + "/chosen.csv"), QByteArray("\"A\",\"B\",\n\"x\",\"y\",\n"));

        QVERIFY(QFile::remove(m_documents + "/chosen.csv"));
        m_chooser.answer.clear();
        QCOMPARE(result.export_csv(std::string()), ZQErrC_ok);
        QCOMPARE(m_chooser.asked.size(), std::size_t(2));
        QCOMPARE(QDir(m_documents).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(ShownErrors::count(), 0);
    }

    // A file that cannot be made: returned to a caller that gave the path,
    // shown when the chooser gave it.
    void a_file_that_cannot_be_made_is_a_failure()
    {
        ZQQueryResultQt result;
        fill_result(result, {"A"}, {{{"x"}, {3}}});
        const std::string path = (m_fx.folder + "/missing/result.csv").toStdString();
        {
            ZQErrorCapture capture;
            const int status = result.export_csv(path);
            QCOMPARE(error_severity(status), ZQSevUser);
            QCOMPARE(ZQError::instance()->user_message(), "Could not create the file " + path);
        }
        QCOMPARE(ShownErrors::count(), 0);
        m_chooser.answer = path;
        QCOMPARE(result.export_csv(std::string()), ZQErrC_ok);
        QCOMPARE(ShownErrors::count(), 1);
        QVERIFY(!QFile::exists(QString::fromStdString(path)));
    }

    void picture()
    {
        ZQQueryResultQt result;
        std::vector<Row> rows;
        for (int r = 0; r < 12; ++r)
            rows.push_back({{"Task " + std::to_string(r + 1), r % 3 ? "Open" : "Done",
                             "2026-0" + std::to_string(r % 9 + 1) + "-15"},
                            {100 + r}});
        fill_result(result, {"Title", "Status", "Due"}, rows);
        ZQIdList chosen;
        chosen.append(ZQId(103, -1, -1));
        result.select_ids(chosen);
        QCOMPARE(result.refresh_table(), ZQErrC_ok);
        result.resize(500, 320);
        result.show();
        QVERIFY(QTest::qWaitForWindowExposed(&result));
        QVERIFY(zq_save_screen(&result, screen_name("queryresult")));
    }
    void picture_at_scale_125()
    {
        if (qEnvironmentVariableIsSet("ZQ_SCREEN_SUFFIX"))
            QSKIP("already the scaled run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestQueryResult)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_queryresulttable.moc"

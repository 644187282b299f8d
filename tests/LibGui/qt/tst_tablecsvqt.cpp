#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace ZQTarvel;

namespace {

int g_dialogs = 0;
std::string g_message;

int record_dialog(const ZQErrDetails& report, int)
{
    ++g_dialogs;
    g_message = report.detail(1);
    return ZQErrC_ok;
}

// Columns headed A and B, one row headed 1 with the cells x and y.
void fill_ab(ZQTableWidgetQt& table)
{
    QVERIFY(table.begin_refill() == ZQErrC_ok);
    table.setColumnCount(2);
    table.setRowCount(1);
    table.add_item(-1, 0, ZQId(1), "A", ZQCell::ReadOnly | ZQCell::Selectable);
    table.add_item(-1, 1, ZQId(2), "B", ZQCell::ReadOnly | ZQCell::Selectable);
    table.add_item(0, -1, ZQId(3), "1", ZQCell::ReadOnly | ZQCell::Selectable);
    table.add_item(0, 0, ZQId(4), "x", ZQCell::ReadOnly | ZQCell::Selectable);
    table.add_item(0, 1, ZQId(5), "y", ZQCell::ReadOnly | ZQCell::Selectable);
    QVERIFY(table.end_refill() == ZQErrC_ok);
}

} // namespace

class TestTableCsvQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    }
    void init()
    {
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = record_dialog;
        ZQError::set_gui_hooks(hooks);
        g_dialogs = 0;
        g_message.clear();
    }
    void cleanup()
    {
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
    }

    void headers_and_cells_line_by_line()
    {
        ZQTableWidgetQt table;
        fill_ab(table);
        table.confirm_export_csv(path("ab.csv").toStdString());
        QCOMPARE(test_read_file(path("ab.csv")), QByteArray(",\"A\",\"B\",\n"
                                                      "\"1\",\"x\",\"y\",\n"));
        QCOMPARE(g_dialogs, 0);
    }

    void missing_items_are_bare_commas()
    {
        // No header for column 1 and row 1, an editor in (0, 1), nothing in (1, 0).
        ZQTableWidgetQt table;
        QVERIFY(table.begin_refill() == ZQErrC_ok);
        table.setColumnCount(2);
        table.setRowCount(2);
        table.add_item(-1, 0, ZQId(1), "say \"hi\"", ZQCell::ReadOnly | ZQCell::Selectable);
        table.add_item(0, -1, ZQId(2), "one", ZQCell::ReadOnly | ZQCell::Selectable);
        table.add_item(0, 0, ZQId(3), "a, b", ZQCell::ReadOnly | ZQCell::Selectable);
        table.add_line_edit(0, 1, ZQId(4), "typed", false);
        table.add_item(1, 1, ZQId(5), "", ZQCell::ReadOnly | ZQCell::Selectable);
        QVERIFY(table.end_refill() == ZQErrC_ok);
        table.confirm_export_csv(path("gaps.csv").toStdString());
        QCOMPARE(test_read_file(path("gaps.csv")), QByteArray(",\"say \"\"hi\"\"\",,\n"
                                                        "\"one\",\"a, b\",,\n"
                                                        ",,\"\",\n"));
    }

    void rows_go_out_in_their_sorted_order()
    {
        ZQTableWidgetQt table;
        table.setSortingEnabled(true);
        QVERIFY(table.begin_refill() == ZQErrC_ok);
        table.setColumnCount(1);
        table.setRowCount(3);
        const char* texts[] = {"b", "c", "a"};
        for (int r = 0; r < 3; ++r) {
            table.add_item(r, -1, ZQId(10 + r), std::to_string(r + 1), ZQCell::ReadOnly | ZQCell::Selectable);
            table.add_item(r, 0, ZQId(r), texts[r], ZQCell::ReadOnly | ZQCell::Selectable);
        }
        QVERIFY(table.end_refill() == ZQErrC_ok);
        table.sortByColumn(0, Qt::DescendingOrder);
        table.confirm_export_csv(path("sorted.csv").toStdString());
        // Qt's sort moves the cells; the row headers keep their places.
        QCOMPARE(test_read_file(path("sorted.csv")), QByteArray(",,\n\"1\",\"c\",\n\"2\",\"b\",\n\"3\",\"a\",\n"));
    }

    void export_asks_through_the_trees_dialog()
    {
        QWidget window;
        ZQTableWidgetQt* table = new ZQTableWidgetQt(&window);
        fill_ab(*table);
        const QString target = path("asked.csv");
        QList<ZQFileSelectQt::StandardRequest> asked;
        ZQFileSelectQt::set_standard_dialog([&asked, target](const ZQFileSelectQt::StandardRequest& request) {
            asked << request;
            return target.toStdString();
        });
        QCOMPARE(ZQTreeWidgetQt::export_csv(table), int(ZQErrC_ok));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(QString::fromStdString(asked.first().title), QString("Export CSV File"));
        QCOMPARE(asked.first().parent, &window);
        QCOMPARE(test_read_file(target), QByteArray(",\"A\",\"B\",\n\"1\",\"x\",\"y\",\n"));
    }

    void empty_name_writes_nothing()
    {
        ZQTableWidgetQt table;
        fill_ab(table);
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        table.confirm_export_csv(std::string());
        QCOMPARE(g_dialogs, 0);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void unwritable_name_is_reported()
    {
        ZQTableWidgetQt table;
        fill_ab(table);
        const QString target = path("no/such/folder/out.csv");
        table.confirm_export_csv(target.toStdString());
        QCOMPARE(g_dialogs, 1);
        QCOMPARE(QString::fromStdString(g_message), "Could not write to " + target);
        QVERIFY(!QFile::exists(target));
    }

    void failing_write_leaves_the_old_file()
    {
        // The file may not grow past 1 KB: the write fails part way.
        ZQTableWidgetQt table;
        QVERIFY(table.begin_refill() == ZQErrC_ok);
        table.setColumnCount(1);
        table.setRowCount(50);
        for (int r = 0; r < 50; ++r)
            table.add_item(r, 0, ZQId(r), std::string(300, 'x'), ZQCell::ReadOnly | ZQCell::Selectable);
        QVERIFY(table.end_refill() == ZQErrC_ok);
        const QString target = path("big.csv");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier export\n");
        old.close();
        rlimit was {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &was) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = was;
        small.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        table.confirm_export_csv(target.toStdString());
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(g_dialogs, 1);
        QCOMPARE(QString::fromStdString(g_message), "Could not write to " + target);
        QCOMPARE(test_read_file(target), QByteArray("the earlier export\n"));
        QCOMPARE(QDir(m_dir.path()).entryList(QStringList() << "big*", QDir::Files), QStringList() << "big.csv");
    }
};

QTEST_MAIN(TestTableCsvQt)
#include "tst_tablecsvqt.moc"

#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace ZQTarvel;

namespace {

// Globals, because record_dialog() is a free function with no object to keep its results in.
int g_dialogs = 0;
int g_quitLevel = 0;
std::string g_message;

// Counts the calls but keeps just the last level and message, so the tests check the count before
// they rely on the text.
int record_dialog(const ZQErrDetails& report, int quitLevel)
{
    ++g_dialogs;
    g_quitLevel = quitLevel;
    g_message = report.detail(1);
    return ZQErrC_ok;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker, which keeps it apart from one that exists but
    // is empty.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return f.readAll();
}

// The tree has no parent, so the returned pointer is its sole owner.
std::unique_ptr<ZQTreeWidgetQt> make_tree(const QStringList& heads)
{
    std::unique_ptr<ZQTreeWidgetQt> tree(new ZQTreeWidgetQt());
    tree->setColumnCount(heads.size());
    tree->setHeaderLabels(heads);
    return tree;
}

} // namespace

class TestTreeCsvQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void init()
    {
        // The remaining hooks keep their default values; just the error dialog is replaced.
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = record_dialog;
        ZQError::set_gui_hooks(hooks);
        g_dialogs = 0;
        g_quitLevel = 0;
        g_message.clear();
    }
    void cleanup()
    {
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        // Drops the dialog function set by export_asks_for_a_file(), which refers to a local list
        // of that test. QtTest calls cleanup() even after a failed check, so it does not reach the
        // next test.
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
    }

    void export_asks_for_a_file_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("chosen") << "out.csv" << QByteArray("\"Name\",\n\"Row\",\n") << "";
        QTest::newRow("cancelled") << "" << QByteArray("(missing)") << "";
        // The folders in this path do not exist, so the file cannot be created. The full message
        // is this text followed by the path.
        QTest::newRow("unwritable") << "no/such/out.csv" << QByteArray("(missing)") << "Could not write to ";
    }
    void export_asks_for_a_file()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, written);
        QFETCH(QString, message);
        // The "chosen" row leaves this file behind. Without the removal the "cancelled" row would
        // find it and not get "(missing)".
        QFile::remove(path("out.csv"));
        QWidget window;
        ZQTreeWidgetQt* tree = new ZQTreeWidgetQt(&window);
        tree->setColumnCount(1);
        tree->setHeaderLabels({"Name"});
        tree->add_item(ZQId(1, 0, 0), "Row");
        const QString target = answer.isEmpty() ? QString() : path(answer);
        QList<ZQFileSelectQt::StandardRequest> asked;
        // The target is copied, but the list is held by reference so that the requests can be read
        // after the export.
        ZQFileSelectQt::set_standard_dialog([&asked, target](const ZQFileSelectQt::StandardRequest& request) {
            asked << request;
            return target.toStdString();
        });
        // The result is ok in the three cases. A cancelled or failed export shows in the file and
        // in the recorded dialog, not in the return value.
        QCOMPARE(tree->export_csv(), int(ZQErrC_ok));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(int(asked.first().kind), int(ZQFileSelectQt::StandardRequest::SaveFile));
        QCOMPARE(QString::fromStdString(asked.first().title), QString("Export CSV File"));
        QCOMPARE(QString::fromStdString(asked.first().start),
                 QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).first() + "/untitled.csv");
        QCOMPARE(QString::fromStdString(asked.first().filter), QString("*.csv"));
        // The dialog belongs to the window around the tree, not to the tree itself.
        QCOMPARE(asked.first().parent, &window);
        QCOMPARE(read_all(target.isEmpty() ? path("out.csv") : target), written);
        if (message.isEmpty()) {
            QCOMPARE(g_dialogs, 0);
        } else {
            QCOMPARE(g_dialogs, 1);
            QCOMPARE(g_quitLevel, 2);
            QCOMPARE(QString::fromStdString(g_message), message + target);
        }
    }

    void nested_rows_repeat_their_ancestors()
    {
        auto tree = make_tree({"Name", "Due"});
        QTreeWidgetItem* home = tree->add_item(ZQId(1, 0, 0), "Home", "");
        tree->add_child_item(home, ZQId(2, 0, 0), "Paint", "");
        tree->add_child_item(home, ZQId(3, 0, 0), "Fix", "Mon");
        tree->add_item(ZQId(4, 0, 0), "Shop", "");
        tree->confirm_export_csv(path("plan.csv").toStdString());
        // A row with children gets no line of its own; its name is repeated before each child. The
        // first title appears once per level, hence "Name" twice. "Shop" has no children and is
        // not padded, so its line has two fields where the others have three.
        QCOMPARE(read_all(path("plan.csv")), QByteArray("\"Name\",\"Name\",\"Due\",\n"
                                                        "\"Home\",\"Paint\",\"\",\n"
                                                        "\"Home\",\"Fix\",\"Mon\",\n"
                                                        "\"Shop\",\"\",\n"));
        QCOMPARE(g_dialogs, 0);
        // The depth counts the row itself and the levels below it: 2 for "Home" with its children,
        // 1 for "Shop".
        QCOMPARE(ZQTreeWidgetQt::item_depth(home), 2);
        QCOMPARE(ZQTreeWidgetQt::item_depth(tree->topLevelItem(1)), 1);
    }

    void empty_one_column_tree_writes_its_title()
    {
        auto tree = make_tree({"Name"});
        QFile old(path("empty.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new content, so a file written over without being cut short would still
        // show the old end.
        old.write("an older and much longer content\n");
        old.close();
        tree->confirm_export_csv(path("empty.csv").toStdString());
        QCOMPARE(read_all(path("empty.csv")), QByteArray("\"Name\",\n"));
    }

    void fields_are_quoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        // A quote inside the text is doubled and the whole is put in quotes, so say "hi" becomes
        // "say ""hi""".
        QTest::newRow("inner quotes") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("comma") << "a, b" << QByteArray("\"a, b\"");
        // The line break stays as it is inside the quotes, so one row of the tree may take up two
        // lines of the file.
        QTest::newRow("line break") << "one\ntwo" << QByteArray("\"one\ntwo\"");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Café") << QByteArray("\"Caf\xc3\xa9\"");
    }
    void fields_are_quoted()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        auto tree = make_tree({"Name", "Done"});
        tree->add_item(ZQId(1, 0, 0), text.toStdString(), ":/LibGui/images/32/Edit.png");
        tree->confirm_export_csv(path("quoted.csv").toStdString());
        // The picture column gives an empty field.
        QCOMPARE(read_all(path("quoted.csv")), QByteArray("\"Name\",\"Done\",\n") + field + ",\"\",\n");
    }

    void empty_name_writes_nothing()
    {
        auto tree = make_tree({"Name"});
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        // An empty name could also resolve to the current folder, so that one is compared as well.
        const QStringList hereBefore = QDir::current().entryList(QDir::Files);
        tree->confirm_export_csv(std::string());
        QCOMPARE(g_dialogs, 0);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
        QCOMPARE(QDir::current().entryList(QDir::Files), hereBefore);
    }

    void unwritable_names_are_reported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "no/such/folder/out.csv";
        QTest::newRow("a folder") << "folder.csv";
    }
    void unwritable_names_are_reported()
    {
        QFETCH(QString, name);
        // mkpath() also succeeds when the folder is already there, as it is for the second row.
        QVERIFY(QDir(m_dir.path()).mkpath("folder.csv"));
        auto tree = make_tree({"Name"});
        tree->add_item(ZQId(1, 0, 0), "Row");
        const QString target = path(name);
        tree->confirm_export_csv(target.toStdString());
        QCOMPARE(g_dialogs, 1);
        QCOMPARE(g_quitLevel, 2);
        QCOMPARE(QString::fromStdString(g_message), "Could not write to " + target);
        // Asks for a plain file and not for mere existence, because in the second row the target
        // exists as a folder.
        QVERIFY(!QFileInfo(target).isFile());
        // The failure has been reported through the dialog and is not left behind as a pending
        // error.
        QVERIFY(!ZQError::instance()->has_error());
    }

    void failing_write_leaves_no_file()
    {
        // The file may not grow past 1 KB: the write fails part way.
        const std::string big(300, 'x');
        auto tree = make_tree({"Name", "Notes"});
        // Fifty rows with 300 characters each make more than 15000 bytes, far above the limit of
        // 1024.
        for (int i = 0; i < 50; ++i)
            tree->add_item(ZQId(i + 1, 0, 0), "Row " + std::to_string(i), big);
        const QString target = path("big.csv");
        rlimit was {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &was) == 0);
        // By default this signal ends the process when a file grows past the limit. Ignored, it
        // lets the write fail with an error that the export can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = was;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        small.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        tree->confirm_export_csv(target.toStdString());
        // Put back before the first check, since a failed QCOMPARE leaves the function at once and
        // the limit would then hold for the rest of the process.
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(g_dialogs, 1);
        QCOMPARE(QString::fromStdString(g_message), "Could not write to " + target);
        QVERIFY(!QFile::exists(target));
        // Nor a temporary file beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QStringList() << "big*", QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestTreeCsvQt)
#include "tst_treecsvqt.moc"

/*
 * Checks how ZQDBManager takes over a fetched data file, and that the plain manager refuses to
 * import from other apps. The data folder is looked up once, after the settings store is
 * installed, and is wiped before each test function and each table row, so a row builds its own
 * starting files. The result is judged by the bytes left in plan.zqd and in plan.zqd.cloudBack.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCodes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// A database that says whether it holds the user's own data.
class DataHolder : public ZQDatabase
{
public:
    explicit DataHolder(bool holds) : m_holds(holds) {}
    bool has_user_data() const override { return m_holds; }

private:
    bool m_holds;
};

} // namespace

class TestDBManagerCloud : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QString m_dataDir;

    QString data_file(const QString& name) const { return m_dataDir + "/" + name; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_dbmanagercloud", ".zqd"));
        m_dataDir = qs(ZQApplication::instance()->data_dir());
        // QDir takes an empty path as the current directory, which init() would then delete. A
        // failure here stops the run before init() is reached.
        QVERIFY(!m_dataDir.isEmpty());
    }
    // Removes the folder itself as well, so the row with nothing there starts without a data
    // folder.
    void init() { QDir(m_dataDir).removeRecursively(); }

    // What is in the data folder after a fetched "plan.zqd" was handed over.
    void fetched_copy_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("oldBackup");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("backup");
        // Stands for no file: fetched_copy() skips writing it, and test_read_file() has to answer
        // the same bytes for an absent file.
        const QByteArray none("<missing>");
        QTest::newRow("nothing there") << "none" << none << none << QByteArray("fetched\n") << none;
        QTest::newRow("a file there, no database")
            << "none" << QByteArray("mine\n") << none << QByteArray("fetched\n") << QByteArray("mine\n");
        QTest::newRow("a file there, an empty database, an older backup")
            << "empty" << QByteArray("mine\n") << QByteArray("older\n") << QByteArray("fetched\n")
            << QByteArray("mine\n");
        // Data in the open database wins: the fetched copy is left aside, and the older backup is
        // not overwritten.
        QTest::newRow("a file there, a database with data")
            << "data" << QByteArray("mine\n") << QByteArray("older\n") << QByteArray("mine\n")
            << QByteArray("older\n");
    }
    void fetched_copy()
    {
        QFETCH(QString, database);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, oldBackup);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, backup);
        QTemporaryDir scratch;
        const QString fetched = scratch.path() + "/sub/plan.zqd";
        QVERIFY(test_write_file(fetched, "fetched\n"));
        if (before != "<missing>")
            QVERIFY(test_write_file(data_file("plan.zqd"), before));
        if (oldBackup != "<missing>")
            QVERIFY(test_write_file(data_file("plan.zqd.cloudBack"), oldBackup));
        std::unique_ptr<DataHolder> db;
        // With "none" the manager is given a null database.
        if (database != "none")
            db.reset(new DataHolder(database == "data"));
        ZQDBManager manager(db.get());
        // The status is ok even in the row that keeps the user's own file, so it does not tell
        // whether the copy was used.
        QCOMPARE(manager.take_cloud_copy(fetched.toStdString()), ZQErrC_ok);
        QCOMPARE(test_read_file(data_file("plan.zqd")), after);
        QCOMPARE(test_read_file(data_file("plan.zqd.cloudBack")), backup);
        // The fetched file is the caller's to delete.
        QCOMPARE(test_read_file(fetched), QByteArray("fetched\n"));
    }

    void missing_fetched_copy()
    {
        ZQErrorCapture capture;
        ZQDBManager manager;
        const int status = manager.take_cloud_copy((m_dataDir + "/../nowhere/plan.zqd").toStdString());
        // The status is the plain error code plus 200000, so a comparison with the bare code would
        // fail.
        QCOMPARE(status, 200000 + ZQErrC_FileNotExist);
        QVERIFY2(qs(capture.text()).contains("Could not open "), capture.text().c_str());
        QVERIFY(!QFile::exists(data_file("plan.zqd")));
    }

    // The base window offers no import from another app, and cannot start one.
    void no_import_from_other_apps()
    {
        ZQErrorCapture capture;
        ZQDBManager manager;
        QVERIFY(!manager.offers_other_app_import());
        QVERIFY(error_is_failure(
            manager.import_file("Select the file to import", "*.zqd", "/tmp/start.zqd", ZQImport::Replace)));
    }
};

QTEST_GUILESS_MAIN(TestDBManagerCloud)
#include "tst_dbmanagercloud.moc"

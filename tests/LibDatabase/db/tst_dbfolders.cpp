// A new file's first session in folders that do not exist yet (its own, and
// the program's scratch and cache folders): every folder made is synced into
// its parent before the commit that needs it returns, so that a power cut
// takes no synced file away with its folder's name.
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQDirSyncRecorder.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {
QSet<QString> folders_under(const QString& top)
{
    QSet<QString> found;
    QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.insert(QDir::cleanPath(it.next()));
    return found;
}
} // namespace

class TestDBFolders : public QObject
{
    Q_OBJECT

    // Made first, so that the program's own folders do not exist yet.
    TestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(test_install_settings_store("tst_dbfolders"));
    }
    void cleanup() { file_set_dir_sync_hook(nullptr); }

    void first_session_syncs_every_folder_it_makes()
    {
        const QString top = m_home.dir.path();
        const QString file = top + "/documents/plans/2027/plan.zqd";
        const QSet<QString> before = folders_under(top);
        test_start_recording_folder_syncs();
        TestTreeDB db("Clip", "CH");
        QCOMPARE(db.open(file.toStdString(),
                         ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                 ZQErrC_ok);
        std::unique_ptr<ZQDBObject> node(new TestNode);
        QCOMPARE(db.add_object(node, &db, "CH", "Item", -1, "Add object"), ZQErrC_ok);
        QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        std::unique_ptr<ZQDBObject> second(new TestNode);
        QCOMPARE(db.add_object(second, &db, "CH", "Item", -1, "Add object"), ZQErrC_ok);
        file_set_dir_sync_hook(nullptr);
        const QSet<QString> made = folders_under(top) - before;
        // The data file's folders, the scratch folder of the session and
        // backups, and the cache folder of the journal and base.
        QVERIFY(made.contains(top + "/documents/plans/2027"));
        QVERIFY(made.contains(QFileInfo(QString::fromStdString(db.session_file())).absolutePath()));
        QVERIFY(made.contains(QFileInfo(QString::fromStdString(db.index_file())).absolutePath()));
        for (const QString& folder : made)
            QVERIFY2(test_synced_folders().contains(QFileInfo(folder).absolutePath()),
                     qPrintable(folder + " was not synced into its parent"));
        // And the folders that the files are in were synced after each file was made.
        for (const std::string& f : {file.toStdString(), db.session_file(), db.index_file()})
            QVERIFY2(test_synced_folders().contains(QFileInfo(QString::fromStdString(f)).absolutePath()), f.c_str());
        QCOMPARE(db.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestDBFolders)

#include "tst_dbfolders.moc"

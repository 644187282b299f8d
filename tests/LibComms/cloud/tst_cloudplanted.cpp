/*
 * Puts links, a FIFO and an oversized file under the names the cloud services use in their
 * folders, then checks that pushes and reads refuse them and that files the services write get
 * narrow permissions. Most tests call use_share() first, which points the ZQLocalService singleton
 * at a fresh folder and resets it, then plant something and call the service. The link target lies
 * in a second folder, so a write or read that follows the link shows up in the secret file or in
 * the answer. The umask set in initTestCase() holds for the whole run, as the expected modes
 * depend on it.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibComms/cloud/ZQCFile.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibComms/cloud/ZQiCloudService.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <fcntl.h>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZQTarvel;

// What another host, or someone with access to a shared or synchronised
// folder, can put under the names this host writes and reads there.
namespace {

const char* const Index = "demo-Local-index.txt";

// Builds one index entry with the same time in the !w! and !e! fields. The time goes through
// ZQDate's own stream operator, so the entry has the form the program prints.
std::string block(const std::string& file, const std::string& host)
{
    ZQDate written;
    written.set_from_time_t(1772445600, 0);
    std::ostringstream d;
    d << written;
    return "{ZQCFile\n!f!" + file + "\n!h!" + host + "\n!w!" + d.str() + "\n!e!" + d.str() + "\n}\n";
}

// Opening follows a link, so a name must not be a planted link when this is called. A failed
// QVERIFY leaves only this helper; the calling test goes on.
void put(const QString& path, const std::string& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

std::string read_all(const QString& path)
{
    // The marker text keeps a file that cannot be opened apart from an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

mode_t mode_of(const QString& path)
{
    struct stat st;
    // lstat looks at a link itself and not at its target. On failure the answer is 07777, which
    // matches none of the modes the tests expect.
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

} // namespace

class TestCloudPlanted : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Replaced by each use_share() call, which also deletes the previous folder, so paths from
    // share_file() do not outlive the next call.
    std::unique_ptr<QTemporaryDir> m_share;
    QTemporaryDir m_outside;
    mode_t m_umask = 0;

    QString share_file(const QString& name) const { return m_share->path() + "/" + name; }
    QString secret() const { return m_outside.path() + "/secret.txt"; }

    void use_share(mode_t folderMode = 0700)
    {
        m_share.reset(new QTemporaryDir());
        QVERIFY(m_share->isValid());
        // chmod is not subject to the umask, so the folder gets exactly the mode asked for.
        QCOMPARE(::chmod(m_share->path().toLocal8Bit().constData(), folderMode), 0);
        QCOMPARE(ZQLocalService::instance()->set_share_folder(m_share->path().toStdString()), ZQErrC_ok);
        // The service is a singleton; without the reset, records from the previous test's folder
        // could carry over.
        ZQLocalService::instance()->reset();
    }

    void plant_link(const QString& name) { QVERIFY(QFile::link(secret(), share_file(name))); }

    // Beta's copy of plan.zqd, followed, as the next reads hand it out; a
    // failed step answers its name, so the comparison shows it (the reads may
    // run off the test's thread).
    std::string beta_copy_after_update()
    {
        ZQLocalService* s = ZQLocalService::instance();
        std::string text;
        if (error_is_failure(s->read_file("plan.zqd", text)))
            return "the first read failed";
        // A first read is expected to give nothing, as the refresh comes only with update(). Text
        // that is there already is handed back, so a wrong early read shows in the caller's
        // comparison.
        if (!text.empty())
            return text;
        if (error_is_failure(s->update()))
            return "the update failed";
        if (error_is_failure(s->read_file("plan.zqd", text)))
            return "the read after the update failed";
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixed so that the modes checked later do not depend on the shell that starts the test;
        // 022 leaves both 0640 and 0600 as they are.
        m_umask = ::umask(022);
        QVERIFY(m_home.is_valid());
        ZQParam* store = test_install_settings_store("tst_cloudplanted");
        QVERIFY(store != nullptr);
        QCOMPARE(store->set_system("Hostname", "alpha"), ZQErrC_ok);
        put(secret(), "my private notes\n");
    }
    void cleanupTestCase()
    {
        ::umask(m_umask);
        if (ZQiCloudService::instance()->isRunning())
            ZQiCloudService::instance()->stop();
    }
    void cleanup() { ZQError::instance()->clear(); }

    void a_push_never_writes_through_a_planted_link_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("this host's copy") << "alpha@plan.zqd";
        QTest::newRow("the index") << Index;
    }
    void a_push_never_writes_through_a_planted_link()
    {
        QFETCH(QString, planted);
        use_share();
        plant_link(planted);
        ZQErrorCapture capture;
        const int status = ZQLocalService::instance()->write_file("plan.zqd", "pushed data\n");
        // The whole number is pinned, with the 200000 on top of the error's own code, so a failure
        // for another reason does not pass.
        QCOMPARE(status, 200000 + ZQErrC_FileNotRegular);
        QVERIFY(qs(capture.text()).contains("is not a regular file of yours"));
        // One refusal makes one report, even though it passes through several calls.
        QCOMPARE(ZQError::instance()->pending_count(), 1);
        QCOMPARE(read_all(secret()), std::string("my private notes\n"));
        // The link must still be there: replacing it with a regular file would also leave the
        // secret untouched, but is not a refusal.
        QVERIFY(QFileInfo(share_file(planted)).isSymLink());
    }

    void another_hosts_copy_is_read_only_when_it_is_a_plain_file_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a private file") << "link";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("larger than any data file") << "huge";
    }
    void another_hosts_copy_is_read_only_when_it_is_a_plain_file()
    {
        QFETCH(QString, kind);
        use_share();
        // The index has to name beta as a writer of the file, or the empty answer below would say
        // nothing about the planted copy.
        put(share_file(Index), block("plan.zqd", "beta"));
        const QString copy = share_file("beta@plan.zqd");
        if (kind == "link") {
            plant_link("beta@plan.zqd");
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(copy.toLocal8Bit().constData(), 0600), 0);
        } else {
            // Sparse: as large as it claims, without taking the space.
            QFile f(copy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(ZQ_FILE_READ_LIMIT + 1));
        }
        // The link and FIFO rows log the same phrase, so the marker is needed to count only what
        // this row caused.
        const QString marker = "start of " + kind;
        (void)ZQLog::instance()->write("cloud",
                                       marker.toStdString()); // A log line is a help, not part of the operation.
        ZQErrorCapture capture;
        // A reader waiting on the FIFO would never return; a writer ends such
        // a wait, so the test fails instead of hanging.
        auto read = std::async(std::launch::async, [this] { return beta_copy_after_update(); });
        // The future from std::async waits in its destructor, so the test cannot simply return
        // while the reader is blocked; the wait has to be ended first.
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            const int unblock = ::open(copy.toLocal8Bit().constData(), O_WRONLY);
            read.wait();
            ::close(unblock);
            QFAIL("The read waited on the copy");
        }
        // Empty means that both reads and the update succeeded without text, since a failed step
        // would have answered its name.
        QCOMPARE(read.get(), std::string());
        QVERIFY(capture.text().empty());
        // Skipped at every refresh, said once.
        QCOMPARE(beta_copy_after_update(), std::string());
        const QString log = qs(ZQLog::instance()->read("cloud"));
        // Newest first: what was said since the marker comes before it.
        const QString since = log.left(log.indexOf(marker));
        const QString said = kind == "huge" ? "is larger than" : "is not a regular file";
        QCOMPARE(since.count(said), 1);
        QVERIFY(since.contains(copy));

        // Once the copy is a plain file again it is read.
        QVERIFY(QFile::remove(copy));
        put(copy, "beta's data");
        // The copy was put down without a line end, and the read answers it with one.
        QCOMPARE(beta_copy_after_update(), std::string("beta's data\n"));
    }

    void a_planted_index_is_not_read_through()
    {
        use_share();
        // The secret holds a well-formed entry for this test, so following the link would produce
        // a record; with plain notes an empty list would prove nothing.
        put(secret(), block("plan.zqd", "mallory"));
        plant_link(Index);
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(ZQLocalService::instance()->update()));
        QVERIFY(qs(capture.text()).contains("is not a regular file"));
        QVERIFY(ZQLocalService::instance()->records().empty());
        // Other tests compare the secret with this text.
        put(secret(), "my private notes\n");
    }

    void a_push_makes_files_the_folder_group_may_read_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("files");
        // The group's read right on the folder carries over to the files, but its execute bit does
        // not: 0750 gives 0640.
        QTest::newRow("folder open to its group") << 0750 << 0640;
        QTest::newRow("folder of the user alone") << 0700 << 0600;
    }
    void a_push_makes_files_the_folder_group_may_read()
    {
        QFETCH(int, folder);
        QFETCH(int, files);
        use_share(static_cast<mode_t>(folder));
        QCOMPARE(ZQLocalService::instance()->write_file("plan.zqd", "pushed\n"), ZQErrC_ok);
        struct stat dir;
        QCOMPARE(::stat(m_share->path().toLocal8Bit().constData(), &dir), 0);
        for (const QString& name : {QString("alpha@plan.zqd"), QString(Index)}) {
            QCOMPARE(int(mode_of(share_file(name))), files);
            struct stat st;
            QCOMPARE(::stat(share_file(name).toLocal8Bit().constData(), &st), 0);
            // Group read only helps if the file belongs to the folder's group and not to another
            // group of the user.
            QCOMPARE(st.st_gid, dir.st_gid);
        }
        QCOMPARE(read_all(share_file("alpha@plan.zqd")), std::string("pushed\n"));
        // Just the copy and the index: hidden names are listed too, so a leftover temporary file
        // would be counted.
        QCOMPARE(QDir(m_share->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void synchronised_and_drive_copies_are_owner_only()
    {
        QTemporaryDir root;
        ZQiCloudService* icloud = ZQiCloudService::instance();
        // The service is a singleton that may be running; it is stopped before its root moves to
        // another folder.
        if (icloud->isRunning())
            QCOMPARE(icloud->stop(), ZQErrC_ok);
        ZQiCloudService::set_container_root(root.path().toStdString());
        icloud->reset();
        QCOMPARE(icloud->write_file("plan.zqd", "synced\n"), ZQErrC_ok);
        // Under the umask of 022 an ordinary new file would be 0644, so 0600 shows that the
        // service narrows the mode itself.
        QCOMPARE(mode_of(root.path() + "/alpha@plan.zqd"), mode_t(0600));
        QCOMPARE(mode_of(root.path() + "/demo-iCloud-index.txt"), mode_t(0600));
        ZQiCloudService::set_container_root(std::string());
        icloud->reset();

        QTemporaryDir cache;
        // The drive folder is derived from this variable, so it has to be set before the reset and
        // the write.
        qputenv("XDG_CACHE_HOME", (cache.path() + "/cache").toLocal8Bit());
        ZQGCloudService* drive = ZQGCloudService::instance();
        drive->reset();
        QCOMPARE(drive->write_file("plan.zqd", "drive\n"), ZQErrC_ok);
        const QString folder = QString::fromStdString(ZQGCloudService::drive_folder());
        QCOMPARE(mode_of(folder + "/alpha@plan.zqd"), mode_t(0600));
        QCOMPARE(mode_of(folder + "/demo-Google-index.txt"), mode_t(0600));
    }
};

QTEST_GUILESS_MAIN(TestCloudPlanted)
#include "tst_cloudplanted.moc"

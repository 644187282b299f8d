#include "tests/support/web/ZQMemorySecretStore.h"
#include "tests/support/ZQTestCloudIndex.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "tests/support/web/ZQTestDriveSignIn.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibComms/cloud/ZQGCloudFile.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibComms/cloud/ZQiCloudService.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/fileutils/ZQFile.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibComms/web/ZQGoogleService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

const char* const ClientId = "drive-test-client";
const char* const ClientSecret = "drive-test-secret";
const qint64 T0 = 1772445600;

// An index block as another host writes it.
std::string block(const std::string& file, const std::string& host)
{
    return test_cloud_index_block(file, host, T0);
}

bool write_at(const QString& path, const QByteArray& text, qint64 t)
{
    if (!test_write_file(path, text))
        return false;
    ZQDate d;
    d.set_from_time_t(t, 0);
    return ZQFile(path.toStdString()).set_times(d, d) == ZQErrC_ok;
}

QString mirror(const QString& name)
{
    return QString::fromStdString(ZQGCloudService::drive_folder()) + "/" + name;
}

// A fresh cache folder, so the mirrored folder starts empty.
void new_cache(QTemporaryDir& dir)
{
    qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toLocal8Bit());
    ZQGCloudService::instance()->reset();
}

} // namespace

class TestCloudDrive : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        ZQParam* store = test_install_settings_store("tst_clouddrive");
        QVERIFY(store);
        QCOMPARE(store->set_system("Hostname", "alpha"), ZQErrC_ok);
    }
    void init() { ZQError::instance()->clear(); }
    void cleanupTestCase()
    {
        if (ZQiCloudService::instance()->isRunning())
            // Clean-up: the test's checks are done.
            (void)ZQiCloudService::instance()->stop();
        // Clean-up: the test's checks are done.
        (void)ZQGoogleService::instance()->stop();
    }

    // Without credentials the copy is still written; the file stays unavailable.
    void write_without_credentials()
    {
        QTemporaryDir cache;
        new_cache(cache);
        const QString folder = QString::fromStdString(ZQGCloudService::drive_folder());
        QVERIFY(folder.startsWith(cache.path()));
        QVERIFY(!QFileInfo(folder).exists());

        ZQGCloudFile file;
        file.set_file_name("/home/u/Documents/data.zqd");
        QCOMPARE(qs(file.file_name()), QString("data.zqd"));
        QCOMPARE(qs(file.description()), QString("Google Drive"));
        QCOMPARE(file.state(), 1);
        QCOMPARE(file.write("my text\n"), ZQErrC_ok);

        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                                    QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(test_read_file(mirror("alpha@data.zqd")), QByteArray("my text\n"));
        const QByteArray indexText = test_read_file(mirror("demo-Google-index.txt"));
        QVERIFY2(indexText.startsWith("{ZQCFile\n!f!data.zqd\n!h!alpha\n!w!"), indexText.constData());
        QCOMPARE(indexText.count("{ZQCFile"), 1);
        // The client is not polling: the copy waits in the folder.
        QVERIFY(!ZQGoogleService::instance()->timer_active());
        QCOMPARE(file.state(), 1);
        QVERIFY(!file.has_update());
        QVERIFY(file.read().empty());
        QVERIFY(qs(file.status_text()).startsWith("Wrote data.zqd at "));
    }

    void names_that_leave_the_folder()
    {
        QCOMPARE(ZQGCloudService::drive_path("..").size(), size_t(0));
        QCOMPARE(qs(ZQGCloudService::drive_path("a/b/c.zqd")), mirror("c.zqd"));
        ZQGCloudFile nameless;
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(nameless.write("x")));
        QVERIFY(!QFile::exists(mirror("alpha@")));
    }

    // A copy that cannot be written leaves the index alone.
    void failed_write_leaves_the_index()
    {
        QTemporaryDir cache;
        new_cache(cache);
        ZQGCloudFile good;
        good.set_file_name("data.zqd");
        QCOMPARE(good.write("text"), ZQErrC_ok);
        const QByteArray before = test_read_file(mirror("demo-Google-index.txt"));
        QVERIFY(before.contains("!f!data.zqd\n"));
        QVERIFY(QDir().mkpath(mirror("alpha@blocked.zqd")));
        ZQGCloudFile file;
        file.set_file_name("blocked.zqd");
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(file.write("text")));
        QVERIFY2(capture.text().find("Could not write the file") != std::string::npos, capture.text().c_str());
        QCOMPARE(test_read_file(mirror("demo-Google-index.txt")), before);
        QVERIFY(!before.contains("blocked.zqd"));
    }

    // Start-up hands the client its folder and credentials, and makes every service.
    void setup_installs_the_client()
    {
        QCOMPARE(zq_cloud_setup(ClientId, ClientSecret), ZQErrC_ok);
        ZQGoogleService* client = ZQGoogleService::instance();
        QCOMPARE(qs(client->dir()), QString::fromStdString(ZQGCloudService::drive_folder()));
        QVERIFY(client->has_client());
        QVERIFY(ZQiCloudService::instance()->isRunning());
        // Credentials, but no sign-in yet: starting, whatever else the client says.
        ZQGCloudFile file;
        file.set_file_name("data.zqd");
        QVERIFY(client->has_downloads());
        QCOMPARE(file.state(), 0);

        // Credentials from the settings when the caller holds none.
        (void)ZQParam::instance()->set_system(ZQGoogleService::ClientIdKey,
                                              ""); // Set-up: what the test checks follows.
        (void)ZQParam::instance()->set_system(ZQGoogleService::ClientSecretKey,
                                              ""); // Set-up: what the test checks follows.
        QCOMPARE(zq_cloud_setup("", ""), ZQErrC_ok);
        QCOMPARE(file.state(), 1);
        (void)ZQParam::instance()->set_system(ZQGoogleService::ClientIdKey,
                                              "from-settings"); // Set-up: what the test checks follows.
        (void)ZQParam::instance()->set_system(ZQGoogleService::ClientSecretKey,
                                              "secret-from-settings"); // Set-up: what the test checks follows.
        QCOMPARE(zq_cloud_setup("", ""), ZQErrC_ok);
        QCOMPARE(file.state(), 0);
    }

    // Against the stand-in drive: another host's copy arrives, this host's own
    // never counts as news, and a write goes out at once.
    void copies_through_the_drive()
    {
        QTemporaryDir cache;
        new_cache(cache);
        ZQTestDriveServer server;
        QVERIFY(server.is_listening());
        server.set_client(ClientId, ClientSecret);
        server.accept_token("access-ok");
        const QDateTime remote = QDateTime::fromSecsSinceEpoch(T0, Qt::UTC);
        server.add_file("demo-Google-index.txt", QByteArray::fromStdString(block("data.zqd", "alpha") +
                                                                           block("data.zqd", "beta")),
                        remote);
        server.add_file("beta@data.zqd", "beta's text\n", remote);
        server.add_file("alpha@data.zqd", "alpha's old text\n", remote);

        ZQGoogleService* client = test_sign_in_drive_client(server, "access-ok", "refresh-ok");
        client->set_browser_opener([](const QUrl&) { QFAIL("no browser with a valid token"); });
        QCOMPARE(zq_cloud_setup(ClientId, ClientSecret), ZQErrC_ok);

        ZQGCloudFile file;
        file.set_file_name("data.zqd");
        QCOMPARE(file.state(), 0);
        QCOMPARE(client->start(), ZQErrC_ok);
        QTRY_VERIFY(client->is_listed());
        QTRY_VERIFY(QFile::exists(mirror("beta@data.zqd")) && QFile::exists(mirror("alpha@data.zqd")) &&
                    QFile::exists(mirror("demo-Google-index.txt")));
        QTRY_COMPARE(file.state(), 4);

        // The first question follows the file; a later one finds beta's copy.
        QTRY_VERIFY(file.has_update());
        QCOMPARE(qs(file.read()), QString("beta's text\n"));
        QVERIFY(!file.has_update());
        QVERIFY(file.read().empty());
        const QString status = qs(file.status_text());
        QVERIFY2(status.startsWith("Reading data.zqd from beta, last changed at "), qPrintable(status));
        QVERIFY2(status.endsWith(".\nHave not written to data.zqd yet.\n"), qPrintable(status));

        // The drive brings a newer copy under this host's name: never news.
        QVERIFY(write_at(mirror("alpha@data.zqd"), "alpha's newer text\n", T0 + 600));
        QVERIFY(!file.has_update());
        QVERIFY(!file.has_update());
        QVERIFY(file.read().empty());

        // Forgetting what was read reads beta's copy again.
        QCOMPARE(zq_cloud_forget_reads(), ZQErrC_ok);
        QVERIFY(qs(file.status_text()).startsWith("File data.zqd from beta has not been read yet.\n"));
        QVERIFY(file.has_update());
        QCOMPARE(qs(file.read()), QString("beta's text\n"));

        // A write wakes the client: the copy reaches the drive well before the next poll.
        QVERIFY(client->timer_interval() >= ZQWebService::FirstInterval);
        QCOMPARE(file.write("alpha's new text\n"), ZQErrC_ok);
        QTRY_COMPARE(server.file_by_title("alpha@data.zqd")->content, QByteArray("alpha's new text\n"));
        // So does the rewritten index, which now lists this host's write.
        const QByteArray indexText = test_read_file(mirror("demo-Google-index.txt"));
        QVERIFY(indexText.contains("!h!beta\n"));
        QVERIFY(indexText != QByteArray::fromStdString(block("data.zqd", "alpha") + block("data.zqd", "beta")));
        QTRY_COMPARE(server.file_by_title("demo-Google-index.txt")->content, indexText);
        QTRY_COMPARE(file.state(), 4);

        // The button follows the client's transfers.
        ZQWebFile* record = client->find_by_name("alpha@data.zqd");
        QVERIFY(record);
        record->set_uploading();
        QCOMPARE(file.state(), 3);
        ZQWebFile* index = client->find_by_name("demo-Google-index.txt");
        QVERIFY(index);
        index->set_downloading();
        QCOMPARE(file.state(), 2);
        record->set_in_step();
        index->set_in_step();
        QCOMPARE(file.state(), 4);
    }
};

QTEST_GUILESS_MAIN(TestCloudDrive)
#include "tst_clouddrive.moc"

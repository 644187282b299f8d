/*
 * Runs a drive client against a test server and checks which files move between the client's
 * folder and the remote side, with what times, and when nothing may move. The free helpers set up
 * known file times, bring the client to a completed listing, and count requests by kind. Transfers
 * finish only while the event loop runs, so tests poll with the QTRY macros or qWaitFor() before
 * they read states, files or the server's record. Checks that nothing was sent therefore come
 * after a listing has been taken in, or right after a call that sends at once.
 */
#include "tests/support/web/ZQTestDriveClient.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibCore/fileutils/ZQFile.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"
#include "LibComms/web/ZQGoogleService.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Base for the file times in these tests, in whole seconds so that local and remote times compare
// exactly. An offset makes one side newer: T0 + 600 is ten minutes later.
const qint64 T0 = 1700000000;

QDateTime at(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
}

// The write comes first because writing a file sets its modification time to the present; set the
// other way round, t would be lost. False means that either step failed.
bool write_at(const QString& path, const QByteArray& text, qint64 t)
{
    if (!test_write_file(path, text))
        return false;
    ZQDate d;
    d.set_from_time_t(t, 0);
    return ZQFile(path.toStdString()).set_times(d, d) == ZQErrC_ok;
}

// Reads the time from the disk, not from the client's record of the file.
qint64 local_time(const QString& path)
{
    return ZQFile(path.toStdString()).modified().to_time_t();
}

// A started client with a valid token whose first listing has completed.
bool start_listed(TestDriveClient& t)
{
    t.server.accept_token("access-ok");
    // An hour of validity lets start() return ZQErrC_ok at once. With an expired token it returns
    // ZQErrC_okNotFinished while it refreshes, and this helper would report failure.
    t.store_tokens("access-ok", "refresh-ok", 3600);
    if (t.client->start() != ZQErrC_ok)
        return false;
    // Downloads that the listing asked for may still be running when this returns, so callers poll
    // for the file states.
    return QTest::qWaitFor([&]() { return t.client->is_listed(); }, 60000);
}

// A sync step whose listing the client has taken in: it notes the time of
// each listing once it has started the downloads that listing asks for.
bool sync_listed(TestDriveClient& t)
{
    // The stored time is emptied first, so a value found below can only come from a listing taken
    // in after this point. A value left by an earlier listing would end the wait at once.
    if (ZQParam::instance()->set_system(ZQGoogleService::LastSyncKey, "") != ZQErrC_ok ||
        t.client->sync_step() != ZQErrC_ok)
        return false;
    return QTest::qWaitFor([] { return !ZQParam::instance()->get_system(ZQGoogleService::LastSyncKey, "").empty(); },
                           60000);
}

// Gives -1 for a name the client does not know, so a test can poll before a listing has made the
// entry. The tests rely on 0 for a settled file, 1 for a local change waiting to be sent, 2 for a
// send under way and 4 for a fetch under way.
int state_of(TestDriveClient& t, const std::string& name)
{
    const ZQWebFile* f = t.client->find_by_name(name);
    return f ? f->state() : -1;
}

// The listing requests (a download's path goes on past the files' path).
int listings(TestDriveClient& t)
{
    // Each page counts by itself: five files at two a page add three.
    int n = 0;
    for (const auto& r : t.server.requests_to("GET", "/drive/v2/files"))
        n += r.path == "/drive/v2/files" ? 1 : 0;
    return n;
}

// Counts requests for content, which carry alt=media. A request that the server answered with an
// error counts too.
int downloads(TestDriveClient& t)
{
    int n = 0;
    for (const auto& r : t.server.requests_to("GET", "/drive/v2/files/"))
        n += r.query.queryItemValue("alt") == "media" ? 1 : 0;
    return n;
}

} // namespace

class TestGoogleFiles : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(test_install_settings_store("tst_googlefiles"));
    }
    // Runs before each test and each data row, so reports left by one do not reach the next.
    void init() { ZQError::instance()->clear(); }

    void nothing_moves_before_a_listing()
    {
        TestDriveClient t;
        // Before the first listing both answer true although nothing is in transit, so true does
        // not prove that a transfer has begun.
        QVERIFY(t.client->has_downloads());
        QVERIFY(t.client->has_uploads());
        QVERIFY(write_at(t.local("a.txt"), "a", T0));
        QCOMPARE(t.client->scan_dir(), ZQErrC_ok);
        ZQWebFile* f = t.client->find_by_name("a.txt");
        QVERIFY(f);
        // ZQErrC_okNotFinished is the answer for a transfer that has to wait; the empty request
        // list below shows that nothing went out.
        QCOMPARE(t.client->upload_file(f), ZQErrC_okNotFinished);
        QCOMPARE(t.client->download_file(f), ZQErrC_okNotFinished);
        QCOMPARE(t.server.requests.size(), 0);
        // Without a token there is no listing at all.
        QCOMPARE(t.client->list_files(), ZQErrC_ok);
        QCOMPARE(t.server.requests.size(), 0);
    }

    // A new remote file is fetched once and carries the remote time; the
    // listing time is stored.
    void new_remote_file_is_fetched()
    {
        TestDriveClient t;
        t.server.add_file("remote.zqd", "remote text", at(T0));
        const ZQDate before = date_now();
        QVERIFY(start_listed(t));
        QTRY_COMPARE(state_of(t, "remote.zqd"), 0);
        QCOMPARE(test_read_file(t.local("remote.zqd")), QByteArray("remote text"));
        // With the time of the download instead, the copy could pass for a local edit at the next
        // scan.
        QCOMPARE(local_time(t.local("remote.zqd")), T0);
        QCOMPARE(downloads(t), 1);
        QVERIFY(!t.client->has_downloads());
        const std::string last = ZQParam::instance()->get_system(ZQGoogleService::LastSyncKey, "");
        const ZQDate synced = date_from_text(last);
        // A second of slack on each side allows for rounding in the stored text.
        QVERIFY2(synced.is_valid() && synced.to_time_t() >= before.to_time_t() - 1 &&
                     synced.to_time_t() <= date_now().to_time_t() + 1,
                 last.c_str());
        // The same remote time again fetches nothing, and the scan sees no change.
        QVERIFY(sync_listed(t));
        // One listing came from start() and one from the sync step.
        QCOMPARE(listings(t), 2);
        // Taken in without a download started.
        QVERIFY(!t.client->has_downloads());
        QCOMPARE(downloads(t), 1);
        QCOMPARE(state_of(t, "remote.zqd"), 0);
        QCOMPARE(t.server.requests_to("POST", "/drive/v2/files").size(), 0);
    }

    void ignored_items_data()
    {
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<bool>("downloadable");
        QTest::newRow("trashed") << true << true;
        QTest::newRow("no downloadUrl") << false << false;
    }
    void ignored_items()
    {
        QFETCH(bool, trashed);
        QFETCH(bool, downloadable);
        TestDriveClient t;
        // The remote copy is 600 seconds newer, so the times alone would call for a fetch; only
        // the item's flags hold it back.
        QVERIFY(write_at(t.local("kept.txt"), "local", T0));
        t.server.add_file("kept.txt", "newer remote", at(T0 + 600), trashed, downloadable);
        t.server.add_file("absent.txt", "remote only", at(T0 + 600), trashed, downloadable);
        // The listing, once taken in, started no download.
        QVERIFY(start_listed(t));
        QVERIFY(!t.client->has_downloads());
        QCOMPARE(downloads(t), 0);
        QCOMPARE(test_read_file(t.local("kept.txt")), QByteArray("local"));
        QCOMPARE(state_of(t, "kept.txt"), 0);
        QVERIFY(!t.client->find_by_name("absent.txt"));
        QVERIFY(!QFile::exists(t.local("absent.txt")));
    }

    // A remote title that is no plain file name never becomes a path.
    void unsafe_titles_are_skipped_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("parent folder") << "../escape.txt";
        QTest::newRow("sub-folder") << "sub/inner.txt";
        QTest::newRow("absolute") << "/tmp/abs.txt";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("backslash") << "a\\b.txt";
        QTest::newRow("line break") << "a\nb.txt";
        QTest::newRow("empty") << "";
    }
    void unsafe_titles_are_skipped()
    {
        QFETCH(QString, title);
        TestDriveClient t;
        // The folder has to exist, or a write to sub/inner.txt would fail by itself and the test
        // would pass for the wrong reason.
        QVERIFY(QDir(t.folder.path()).mkdir("sub"));
        t.server.add_file(title, "evil", at(T0));
        t.server.add_file("fine.txt", "fine", at(T0));
        QVERIFY(start_listed(t));
        QTRY_COMPARE(state_of(t, "fine.txt"), 0);
        // The one download is fine.txt, which shows that a skipped title does not stop the rest of
        // the listing.
        QCOMPARE(downloads(t), 1);
        QCOMPARE(t.client->file_count(), 1);
        QVERIFY(!QFile::exists(t.folder.path() + "/../escape.txt"));
        QVERIFY(!QFile::exists(t.folder.path() + "/sub/inner.txt"));
        QVERIFY(!QFile::exists("/tmp/abs.txt"));
        const QString log = QString::fromUtf8(test_read_file(qs(ZQLog::path("cloud"))));
        // None of the titles contains file1, so the log has to identify the item by something
        // other than its title.
        QVERIFY2(log.contains("Skipped the drive's item") && log.contains("file1"), qPrintable(log));
    }

    // Create, send the content and set the details: the remote copy ends with
    // the local time and content, and is not fetched back.
    void new_local_file_is_created_and_sent()
    {
        TestDriveClient t;
        (void)ZQParam::instance()->set_system(ZQGoogleService::LastSyncKey,
                                              ""); // Set-up: what the test checks follows.
        // The key has to be cleared before this call, because a client takes its baseline from the
        // settings when it is set up.
        t.make_client(); // baseline: the start of time, so every file is new
        QVERIFY(write_at(t.local("mine.zqd"), "local data", T0));
        QVERIFY(start_listed(t));
        QCOMPARE(state_of(t, "mine.zqd"), 1);
        QCOMPARE(t.client->sync_step(), ZQErrC_ok);
        // No events have run since the step, so the send is still seen under way here.
        QCOMPARE(state_of(t, "mine.zqd"), 2);
        QVERIFY(t.client->has_uploads());
        QTRY_COMPARE(state_of(t, "mine.zqd"), 0);
        QTRY_COMPARE(t.server.requests_to("PUT", "/drive/v2/files/").size(), 1);
        // The pointer is used again after the edit below, where it shows that the same remote file
        // was updated.
        const ZQTestDriveServer::File* remote = t.server.file_by_title("mine.zqd");
        QVERIFY(remote);
        QCOMPARE(remote->content, QByteArray("local data"));
        QCOMPARE(remote->modified.toSecsSinceEpoch(), T0);
        QCOMPARE(t.client->find_by_name("mine.zqd")->id(), remote->id.toStdString());

        const QJsonObject create =
            QJsonDocument::fromJson(t.server.requests_to("POST", "/drive/v2/files").value(0).body).object();
        QCOMPARE(create.value("title").toString(), QString("mine.zqd"));
        QCOMPARE(create.value("originalFilename").toString(), QString("mine.zqd"));
        // The file is created with a time one second before the local one, 1699999999 for T0.
        // Until the content and details have followed, the remote copy thus counts as older than
        // the local file.
        QCOMPARE(QDateTime::fromString(create.value("modifiedDate").toString(), Qt::ISODate).toSecsSinceEpoch(),
                 T0 - 1);
        QCOMPARE(QDateTime::fromString(create.value("createdDate").toString(), Qt::ISODate).toSecsSinceEpoch(), T0);
        const auto upload = t.server.requests_to("PUT", "/upload/drive/v2/files/");
        QCOMPARE(upload.size(), 1);
        QCOMPARE(upload[0].query.queryItemValue("uploadType"), QString("media"));
        // With noChange the content upload leaves the modified date alone, so the later PUT of the
        // details is what brings it to T0.
        QCOMPARE(upload[0].query.queryItemValue("modifiedDateBehavior"), QString("noChange"));

        // The next listing reports the local time: nothing comes back.
        QVERIFY(sync_listed(t));
        // The three are from start(), the explicit sync step and sync_listed().
        QCOMPARE(listings(t), 3);
        QVERIFY(!t.client->has_downloads());
        QCOMPARE(downloads(t), 0);
        QCOMPARE(state_of(t, "mine.zqd"), 0);

        // A later edit updates the same remote file.
        QVERIFY(write_at(t.local("mine.zqd"), "edited", T0 + 60));
        QCOMPARE(t.client->sync_step(), ZQErrC_ok);
        QTRY_COMPARE(state_of(t, "mine.zqd"), 0);
        QTRY_COMPARE(t.server.requests_to("PUT", "/drive/v2/files/").size(), 2);
        QCOMPARE(t.server.file_count(), 1);
        QCOMPARE(remote->content, QByteArray("edited"));
        QCOMPARE(remote->modified.toSecsSinceEpoch(), T0 + 60);
    }

    // A copy that cannot be read is never sent as empty content.
    void unreadable_file_is_not_sent_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("gone") << false;
        QTest::newRow("a folder now") << true;
    }
    void unreadable_file_is_not_sent()
    {
        QFETCH(bool, asFolder);
        TestDriveClient t;
        t.server.add_file("doc.txt", "remote content", at(T0));
        QVERIFY(start_listed(t));
        QTRY_COMPARE(state_of(t, "doc.txt"), 0);
        ZQWebFile* f = t.client->find_by_name("doc.txt");
        // The file goes without a new scan, so the client still holds its entry and f stays in use
        // for the calls below.
        QVERIFY(QFile::remove(t.local("doc.txt")));
        if (asFolder)
            QVERIFY(QDir(t.folder.path()).mkdir("doc.txt"));
        // Both calls are tried because upload_content() can be reached without upload_file() and
        // has to refuse by itself.
        QCOMPARE(t.client->upload_file(f), ZQErrC_okNotFinished);
        QCOMPARE(t.client->upload_content(f), ZQErrC_okNotFinished);
        // Neither sent a request (a request goes out as it is made).
        QVERIFY(!t.client->has_uploads());
        QCOMPARE(t.server.requests_to("PUT", "/upload/").size(), 0);
        QCOMPARE(t.server.file_by_title("doc.txt")->content, QByteArray("remote content"));
        // The state must not move to 2, which would show a send that never began.
        QCOMPARE(f->state(), 0);
    }

    void listing_follows_pages()
    {
        TestDriveClient t;
        t.server.page_size = 2;
        for (int i = 0; i < 5; ++i)
            t.server.add_file(QString("p%1.txt").arg(i), QByteArray::number(i), at(T0 + i));
        QVERIFY(start_listed(t));
        for (int i = 0; i < 5; ++i)
            QTRY_COMPARE(state_of(t, QString("p%1.txt").arg(i).toStdString()), 0);
        const auto pages = t.server.requests_to("GET", "/drive/v2/files");
        int listings = 0;
        QStringList tokens;
        for (const auto& r : pages)
            if (r.path == "/drive/v2/files") {
                ++listings;
                tokens << r.query.queryItemValue("pageToken");
            }
        // Five files at two a page come as 2 + 2 + 1. The first request has no pageToken, which
        // reads as an empty string, and the last page's file must be fetched as well.
        QCOMPARE(listings, 3);
        QCOMPARE(tokens, (QStringList{"", "page2", "page4"}));
        QCOMPARE(test_read_file(t.local("p4.txt")), QByteArray("4"));
    }

    // A failed listing holds back sends until the next good one.
    void failed_listing_holds_sends()
    {
        TestDriveClient t;
        QVERIFY(start_listed(t));
        t.server.fail_next("GET", "/drive/v2/files", 500);
        QCOMPARE(t.client->list_files(), ZQErrC_ok);
        QTRY_VERIFY(!t.client->is_listed());
        // A 500 leaves the token in place, unlike a 401 or 403, which makes the client sign in
        // again.
        QVERIFY(t.client->has_token());
        QVERIFY(write_at(t.local("late.txt"), "late", T0 + 10));
        // The present replaces T0 + 10, which lies long before the listings already made; the step
        // below has to find the file as a local change.
        ZQDate now = date_now();
        (void)ZQFile(t.local("late.txt").toStdString()).set_times(now, now); // Set-up: what the test checks follows.
        QCOMPARE(t.client->sync_step(), ZQErrC_ok);
        // The step asks for a new listing, but while that is unanswered the file only waits. The
        // good listing does not send it either; the second step does.
        QCOMPARE(state_of(t, "late.txt"), 1);
        QTRY_VERIFY(t.client->is_listed());
        QCOMPARE(t.server.requests_to("POST", "/drive/v2/files").size(), 0);
        QCOMPARE(t.client->sync_step(), ZQErrC_ok);
        QTRY_COMPARE(state_of(t, "late.txt"), 0);
        QCOMPARE(t.server.file_by_title("late.txt")->content, QByteArray("late"));
    }

    // A transfer whose request failed is tried again after the next listing.
    void stuck_transfers_are_retried_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("send") << true;
        QTest::newRow("fetch") << false;
    }
    void stuck_transfers_are_retried()
    {
        QFETCH(bool, upload);
        TestDriveClient t;
        const QString id = t.server.add_file("s.txt", "v1", at(T0));
        QVERIFY(start_listed(t));
        QTRY_COMPARE(state_of(t, "s.txt"), 0);
        if (upload) {
            t.server.fail_next("PUT", "/upload/drive/v2/files/", 500);
            QVERIFY(write_at(t.local("s.txt"), "v2 local", T0 + 100));
            QCOMPARE(t.client->scan_dir(), ZQErrC_ok);
            // Scan and send are called directly because sync_step() would also ask for a listing,
            // and a good listing frees the stuck transfer.
            QCOMPARE(t.client->upload_file(t.client->find_by_name("s.txt")), ZQErrC_ok);
        } else {
            // The path includes the id, so the listing itself succeeds and only the download
            // fails.
            t.server.fail_next("GET", "/drive/v2/files/" + id, 500);
            t.server.file_by_id(id)->content = "v2 remote";
            t.server.file_by_id(id)->modified = at(T0 + 100);
            QCOMPARE(t.client->list_files(), ZQErrC_ok);
        }
        const int stuck = upload ? 2 : 4;
        // The failed request is the last one on record, so the client has not tried again by
        // itself.
        QTRY_COMPARE(t.server.requests.last().status, 500);
        // The client reads the failed reply after the server has sent it.
        QTRY_COMPARE(state_of(t, "s.txt"), stuck);
        // The next good listing frees it; the step after sends it.
        QCOMPARE(t.client->list_files(), ZQErrC_ok);
        // A freed send goes back to 1 and needs a sync step, while a freed fetch is started again
        // by the listing itself.
        if (upload) {
            QTRY_COMPARE(state_of(t, "s.txt"), 1);
            QCOMPARE(t.client->sync_step(), ZQErrC_ok);
        }
        QTRY_COMPARE(state_of(t, "s.txt"), 0);
        if (upload)
            QCOMPARE(t.server.file_by_id(id)->content, QByteArray("v2 local"));
        else
            QCOMPARE(test_read_file(t.local("s.txt")), QByteArray("v2 remote"));
    }
};

// Makes a QCoreApplication, which gives the network replies and timed waits an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestGoogleFiles)
#include "tst_googlefiles.moc"

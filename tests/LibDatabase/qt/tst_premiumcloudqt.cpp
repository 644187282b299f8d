#include "tests/support/web/ZQMemorySecretStore.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/LibDatabase/qt/ZQRecordingWindow.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestCloudIndex.h"
#include "tests/support/web/ZQTestDriveClient.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "tests/support/web/ZQTestDriveSignIn.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibComms/cloud/ZQCFile.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibComms/thread/ZQMutexLocker.h"
#include "LibComms/web/ZQGoogleService.h"
#include "LibDatabase/qt/ZQSetupCloudQt.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cerrno>
#include <memory>

using namespace ZQTarvel;

namespace {

// Long enough that no wait step runs by itself: a test runs "the pending poll" by calling it.
const int NoPoll = 24 * 3600 * 1000;
const char* const ListWait = "Waiting for the file list...";
const char* const DownloadWait = "Waiting for the file to download...";

// An index record as the writing host puts it.
std::string block(const std::string& file, const std::string& host)
{
    return test_cloud_index_block(file, host, 1772445600);
}

// Later than any read so far, so that the service reads the file again.
bool write_fresh(const QString& path, const std::string& text)
{
    static qint64 next = QDateTime::currentSecsSinceEpoch() + 10;
    if (!test_write_file(path, QByteArray::fromStdString(text)))
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::fromSecsSinceEpoch(next++), QFileDevice::FileModificationTime);
}

QString page_of(QWidget* wizard)
{
    return wizard->findChild<QStackedWidget*>("stackedWidget")->currentWidget()->objectName();
}

QString label_text(QWidget* wizard, const char* name)
{
    return wizard->findChild<QLabel*>(name)->text();
}

QStringList rows_of(QWidget* wizard)
{
    QStringList out;
    ZQTreeWidgetQt* list = wizard->findChild<ZQTreeWidgetQt*>("fileList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

bool picture(QWidget* wizard, const QString& name)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return zq_save_screen(wizard, name);
}

// A service whose lock is busy at its first read: the read answers no text.
class BusyOnceService : public ZQCloudService
{
public:
    int reads = 0;
    int update() override { return ZQErrC_ok; }
    [[nodiscard]] int read_file(const std::string& fileName, std::string& text) override
    {
        if (reads++ == 0) {
            text.clear();
            return ZQErrC_ok;
        }
        return ZQCloudService::read_file(fileName, text);
    }
    void add(ZQCFile* record)
    {
        ZQMutexLocker lock(&m_mutex);
        m_file.add(record);
    }
};

} // namespace

// One wizard over a recording window, shown as the loader shows it.
struct Wizard {
    RecordingWindow window;
    std::unique_ptr<ZQPremiumLoadQt> dialog;
    QList<int> results;
    QStringList pages;

    explicit Wizard(int mode)
    {
        dialog.reset(new ZQPremiumLoadQt(&window, "/srv/start.zqd", mode, &window));
        dialog->set_restore_geometry(false);
        QObject::connect(dialog.get(), &ZQDialogQt::finished_closing, [this](int r) { results << r; });
        QStackedWidget* stack = dialog->findChild<QStackedWidget*>("stackedWidget");
        QObject::connect(stack, &QStackedWidget::currentChanged,
                         [this, stack](int i) { pages << stack->widget(i)->objectName(); });
    }
    ZQPremiumLoadQt* operator->() const { return dialog.get(); }
    ZQPremiumLoadQt* get() const { return dialog.get(); }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
};

class TestPremiumCloudQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    std::unique_ptr<QTemporaryDir> m_share;
    // What the standard file dialog answers, and what it was asked.
    std::string m_answer;
    QList<ZQFileSelectQt::StandardRequest> m_asked;

    QString share_file(const QString& name) const { return m_share->path() + "/" + name; }
    QString scratch_file(const QString& name) const
    {
        return qs(ZQApplication::instance()->scratch_dir()) + "/" + name;
    }
    QString data_file(const QString& name) const { return qs(ZQApplication::instance()->data_dir()) + "/" + name; }

    // Another host's index and copies in the shared folder.
    void share_holds(const std::string& index, const QList<QPair<QString, QByteArray>>& copies)
    {
        QVERIFY(write_fresh(share_file("demo-Local-index.txt"), index));
        for (const auto& c : copies)
            QVERIFY(test_write_file(share_file(c.first), c.second));
    }

    // The drive client against the stand-in: its addresses, its tokens in
    // memory, and a browser that records the sign-in page and, when told,
    // follows it back to the client's reply handler.
    void use_drive(ZQTestDriveServer& server, QList<QUrl>& urls, bool follow, QNetworkAccessManager& browser)
    {
        server.set_client(TestDriveClient::ClientId, TestDriveClient::ClientSecret);
        test_point_at_drive(server);
        ZQParam* p = ZQParam::instance();
        (void)p->set_system(ZQGoogleService::ReplyPortKey,
                            std::to_string(test_free_port())); // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ExpiresKey, "");  // Set-up: what the test checks follows.
        ZQGoogleService* client = ZQGoogleService::instance();
        // Clean-up: the test's checks are done.
        (void)client->stop();
        client->set_secret_store(std::unique_ptr<ZQSecretStore>(
            new ZQMemorySecretStore(std::make_shared<ZQMemorySecretStore::Values>())));
        client->set_browser_opener([&urls, follow, &browser](const QUrl& url) {
            urls << url;
            if (!follow)
                return;
            QNetworkRequest req(url);
            req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* r = browser.get(req);
            QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
        });
        QCOMPARE(zq_cloud_setup(TestDriveClient::ClientId, TestDriveClient::ClientSecret), ZQErrC_ok);
        ZQGCloudService::instance()->reset();
    }

    // Shows the wizard and waits for its start step.
    void start(Wizard& w)
    {
        QSignalSpy started(w.get(), &ZQDialogQt::finish_opening100);
        QCOMPARE(w->show_dialog(), ZQErrC_ok);
        QVERIFY(started.wait());
    }

    // Answers the "Cloud Share" question; the file dialog answers m_answer.
    void answer_share_question()
    {
        zq_when_modal_shown<ZQMessageBoxQt>([](ZQMessageBoxQt* box) {
            QCOMPARE(box->windowTitle(), QString("Cloud Share"));
            QTest::mouseClick(zq_bar_button(box, "Ok"), Qt::LeftButton);
        });
    }

    // From the service page: the shared folder, as a user picks it.
    void pick_share(Wizard& w)
    {
        const int asked = m_asked.size();
        answer_share_question();
        w.click("cloudShareButton");
        QTRY_COMPARE(m_asked.size(), asked + 1);
    }

    // From the intro page to the service page, then the shared folder.
    void go_to_share(Wizard& w)
    {
        w.click("initCloudButton");
        w.click("cloudNextButton1");
        QCOMPARE(page_of(w.get()), QString("cloudPage2"));
        pick_share(w);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        ZQParam* store = test_install_settings_store("tst_premiumcloudqt", ".zqd");
        QVERIFY(store);
        QCOMPARE(store->set_system("Hostname", "alpha"), ZQErrC_ok);
        ZQPremiumLoadQt::set_poll_interval(NoPoll);
        // As the program does at start-up.
        ZQSetupCloudQt::install();
        ZQFileSelectQt::set_standard_dialog([this](const ZQFileSelectQt::StandardRequest& r) {
            m_asked << r;
            return m_answer;
        });
    }
    void cleanupTestCase()
    {
        ZQSetupCloudQt::uninstall();
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        ZQPremiumLoadQt::set_poll_interval(-1);
        if (ZQGoogleService::instance())
            // Clean-up: the test's checks are done.
            (void)ZQGoogleService::instance()->stop();
    }
    void init()
    {
        ZQError::instance()->clear();
        m_share.reset(new QTemporaryDir());
        QVERIFY(m_share->isValid());
        // The user picks a file in the shared folder; the folder is what counts.
        m_answer = share_file("beta@plan.zqd").toStdString();
        QDir(qs(ZQApplication::instance()->scratch_dir())).removeRecursively();
        QFile::remove(data_file("plan.zqd"));
        ZQLocalService::instance()->reset();
    }

    // One file in the list: no list to pick from, the download wait at once;
    // once the copy is there it goes through the scratch folder to the window.
    void one_file_listed()
    {
        share_holds(block("plan.zqd", "beta"), {{"beta@plan.zqd", "beta's plan\n"}});
        Wizard w(0);
        start(w);
        go_to_share(w);
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        QCOMPARE(qs(w->cloud_file()), QString("plan.zqd"));
        QVERIFY(w.pages.contains("waitListPage"));
        QVERIFY(!w.pages.contains("fileListPage"));
        QCOMPARE(qs(ZQParam::instance()->get_system("CloudShareDir", "")), m_share->path());
        // The first look marks the copy wanted.
        QCOMPARE(label_text(w.get(), "cloudWaitLabel"), QString(DownloadWait) + ".");
        QVERIFY(w.window.copies.isEmpty());

        w->refresh_wait();
        QCOMPARE(w.results, QList<int>{ZQErrC_ok});
        QCOMPARE(w.window.copies, QStringList{scratch_file("plan.zqd")});
        QCOMPARE(w.window.copyTexts, QList<QByteArray>{"beta's plan\n"});
        QVERIFY(!QFile::exists(scratch_file("plan.zqd")));
        QCOMPARE(test_read_file(data_file("plan.zqd")), QByteArray("beta's plan\n"));
        QVERIFY(!w->isVisible());
    }

    // Two files: the list in the service's order (by host, then name), and a
    // picked row starts the download wait.
    void two_files_listed()
    {
        share_holds(block("zz.zqd", "beta") + block("aa.zqd", "gamma"),
                    {{"beta@zz.zqd", "zz\n"}, {"gamma@aa.zqd", "aa\n"}});
        Wizard w(0);
        start(w);
        go_to_share(w);
        QCOMPARE(page_of(w.get()), QString("fileListPage"));
        QCOMPARE(rows_of(w.get()), (QStringList{"zz.zqd", "aa.zqd"}));
        QVERIFY(picture(w.get(), "premiumload-fileListPage"));

        ZQTreeWidgetQt* list = w->findChild<ZQTreeWidgetQt*>("fileList");
        const QRect row = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        QCOMPARE(qs(w->cloud_file()), QString("aa.zqd"));
        w->refresh_wait();
        QCOMPARE(w.results, QList<int>{ZQErrC_ok});
        QCOMPARE(w.window.copyTexts, QList<QByteArray>{"aa\n"});
    }

    // No list yet: a dot a poll, back to the base text after 40 characters,
    // and the list once another host has written one.
    void waiting_for_the_list()
    {
        Wizard w(0);
        start(w);
        go_to_share(w);
        QCOMPARE(page_of(w.get()), QString("waitListPage"));
        QList<int> lengths{label_text(w.get(), "cloudWaitLabel4").size()};
        for (int run = 2; run <= 13; ++run) {
            w->go_waitlist();
            lengths << label_text(w.get(), "cloudWaitLabel4").size();
            if (run == 3)
                QVERIFY(picture(w.get(), "premiumload-waitListPage"));
            if (run == 12)
                QCOMPARE(label_text(w.get(), "cloudWaitLabel4"), QString(ListWait) + QString(12, '.'));
        }
        QCOMPARE(lengths, (QList<int>{29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 28}));
        QCOMPARE(label_text(w.get(), "cloudWaitLabel4"), QString(ListWait));
        QCOMPARE(page_of(w.get()), QString("waitListPage"));

        share_holds(block("plan.zqd", "beta"), {{"beta@plan.zqd", "later\n"}});
        w->go_waitlist();
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        QVERIFY(w.results.isEmpty());
    }

    // A file only this host wrote is listed, but no copy of another host's
    // ever comes: the wait goes on until Back.
    void own_file_waits_until_back()
    {
        share_holds(block("mine.zqd", "alpha"), {{"alpha@mine.zqd", "my own\n"}});
        Wizard w(0);
        start(w);
        go_to_share(w);
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        QCOMPARE(qs(w->cloud_file()), QString("mine.zqd"));
        QList<int> lengths{label_text(w.get(), "cloudWaitLabel").size()};
        for (int run = 2; run <= 7; ++run) {
            w->refresh_wait();
            lengths << label_text(w.get(), "cloudWaitLabel").size();
            if (run == 3)
                QVERIFY(picture(w.get(), "premiumload-cloudPage3"));
        }
        QCOMPARE(lengths, (QList<int>{36, 37, 38, 39, 40, 35, 36}));
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        QVERIFY(w.window.copies.isEmpty());
        w.click("cloudBackButton3");
        QCOMPARE(page_of(w.get()), QString("cloudPage2"));
        QVERIFY(w.results.isEmpty());
        QVERIFY(w->cloud_file().empty());
    }

    // Back on a waiting page: the first run gets the services page back, a
    // browse from the settings is over. The wait's pending poll then does nothing.
    void back_while_waiting_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QList<int>>("results");
        QTest::newRow("first run, list wait") << 0 << false << QList<int>{};
        QTest::newRow("first run, download wait") << 0 << true << QList<int>{};
        QTest::newRow("share browse, list wait") << 3 << false << QList<int>{ZQErrC_okCancel};
        QTest::newRow("share browse, download wait") << 3 << true << QList<int>{ZQErrC_okCancel};
    }
    void back_while_waiting()
    {
        QFETCH(int, mode);
        QFETCH(bool, listed);
        QFETCH(QList<int>, results);
        if (listed)
            share_holds(block("plan.zqd", "beta"), {{"beta@plan.zqd", "plan\n"}});
        Wizard w(mode);
        if (mode == 3)
            answer_share_question();
        start(w);
        if (mode == 0)
            go_to_share(w);
        QTRY_COMPARE(page_of(w.get()), listed ? QString("cloudPage3") : QString("waitListPage"));
        w.click(listed ? "cloudBackButton3" : "cloudBackButton4");
        QCOMPARE(w.results, results);
        if (mode != 0) {
            QVERIFY(!w->isVisible());
            return;
        }
        QCOMPARE(page_of(w.get()), QString("cloudPage2"));
        QVERIFY(w->stop_pending());
        // The poll that was pending when Back was pressed.
        if (listed)
            w->refresh_wait();
        else
            w->go_waitlist();
        QCOMPARE(page_of(w.get()), QString("cloudPage2"));
        QVERIFY(!w->stop_pending());
        QVERIFY(w.window.copies.isEmpty());
        // The next choice counts.
        pick_share(w);
        QCOMPARE(page_of(w.get()), listed ? QString("cloudPage3") : QString("waitListPage"));
    }

    // Back on the list leaves no poll to take the stop: the next choice does.
    void back_from_the_list_costs_one_choice()
    {
        share_holds(block("a.zqd", "beta") + block("b.zqd", "beta"), {});
        Wizard w(0);
        start(w);
        go_to_share(w);
        QCOMPARE(page_of(w.get()), QString("fileListPage"));
        w.click("fileListBack");
        QCOMPARE(page_of(w.get()), QString("cloudPage2"));
        pick_share(w);
        QCOMPARE(page_of(w.get()), QString("cloudPage2"));
        pick_share(w);
        QCOMPARE(page_of(w.get()), QString("fileListPage"));
    }

    // The shared-folder browse of the settings with the file dialog cancelled.
    void share_browse_cancelled()
    {
        m_answer.clear();
        const int before = m_asked.size();
        Wizard w(3);
        answer_share_question();
        start(w);
        QTRY_COMPARE(m_asked.size(), before + 1);
        const ZQFileSelectQt::StandardRequest& r = m_asked.last();
        QCOMPARE(r.kind, ZQFileSelectQt::StandardRequest::OpenFile);
        QCOMPARE(qs(r.title), QString("Transfer File"));
        QCOMPARE(qs(r.start), qs(ZQApplication::instance()->documents_dir()));
        QCOMPARE(qs(r.filter), QString("*.zqd"));
        QCOMPARE(r.parent, static_cast<QWidget*>(w.get()));
        QCOMPARE(page_of(w.get()), QString("introPage"));
        QVERIFY(w->isVisible());
        QVERIFY(w.results.isEmpty());
        QVERIFY(w->cloud_service() == nullptr);
    }

    // A busy service answers an empty text: that is no file yet, and the
    // wait goes on instead of installing an empty file.
    void busy_service_polls_again()
    {
        const QString copy = share_file("beta@plan.zqd");
        QVERIFY(write_fresh(copy, "busy plan\n"));
        BusyOnceService service;
        ZQCFile* record = new ZQCFile("plan.zqd", "beta");
        QCOMPARE(record->read_if_changed(copy.toStdString()), ZQErrC_ok);
        service.add(record);
        Wizard w(0);
        start(w);
        ZQSetupCloudSource source(&service, false);
        w->set_cloud_service(&source);
        w->go_waitlist();
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        QCOMPARE(service.reads, 1);
        QCOMPARE(label_text(w.get(), "cloudWaitLabel"), QString(DownloadWait) + ".");
        QVERIFY(w.window.copies.isEmpty());
        QVERIFY(!QFile::exists(scratch_file("plan.zqd")));
        w->refresh_wait();
        QCOMPARE(w.results, QList<int>{ZQErrC_ok});
        QCOMPARE(w.window.copyTexts, QList<QByteArray>{"busy plan\n"});
    }

    // A copy that cannot be written or handed over is shown and the wizard
    // waits on its page; one that cannot be deleted afterwards is only logged.
    void download_failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<int>("handedOver");
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("scratch copy cannot be written") << "write" << QList<int>{} << 0 << false;
        QTest::newRow("window cannot take it") << "install" << QList<int>{} << 1 << true;
        QTest::newRow("scratch copy cannot be deleted") << "delete" << QList<int>{ZQErrC_ok} << 1 << true;
    }
    void download_failures()
    {
        QFETCH(QString, fault);
        QFETCH(QList<int>, results);
        QFETCH(int, handedOver);
        QFETCH(bool, copyKept);
        ZQErrorCapture capture;
        share_holds(block("plan.zqd", "beta"), {{"beta@plan.zqd", "plan\n"}});
        Wizard w(0);
        start(w);
        go_to_share(w);
        QCOMPARE(page_of(w.get()), QString("cloudPage3"));
        if (fault == "write")
            QVERIFY(QDir().mkpath(scratch_file("plan.zqd")));
        if (fault == "install")
            w.window.onCopy = [](const std::string&) {
                return error_report_serious(ZQErrC_FileRename, ZQ_HERE, "The data folder is full.");
            };
        if (fault == "delete")
            w.window.onCopy = [](const std::string&) {
                // The next look at the file system is the delete's.
                file_fault_arm(1, EIO);
                return ZQErrC_ok;
            };
        capture.reset_text();
        w->refresh_wait();
        file_fault_arm(0, 0);
        QCOMPARE(w.results, results);
        QCOMPARE(w.window.copies.size(), handedOver);
        QCOMPARE(QFileInfo(scratch_file("plan.zqd")).isFile(), copyKept);
        const QString shown = qs(capture.text());
        if (results.isEmpty()) {
            QCOMPARE(page_of(w.get()), QString("cloudPage3"));
            QVERIFY(w->isVisible());
            QVERIFY2(shown.contains("The file plan.zqd could not be put in place."), qPrintable(shown));
        } else {
            const QString log = qs(ZQLog::instance()->read("cloud"));
            QVERIFY2(log.contains("Could not delete the downloaded copy " + scratch_file("plan.zqd")),
                     qPrintable(log));
            QVERIFY(!ZQError::instance()->has_error());
        }
    }

    // Back while the drive's list is awaited ends a browse from the settings.
    // The client has not fetched the drive yet, so no list comes.
    void drive_back_closes()
    {
        ZQTestDriveServer server;
        QList<QUrl> urls;
        QNetworkAccessManager browser;
        use_drive(server, urls, false, browser);
        Wizard w(2);
        start(w);
        QCOMPARE(page_of(w.get()), QString("waitListPage"));
        QCOMPARE(urls.size(), 1);
        QVERIFY(w->cloud_service() == ZQSetupCloudQt::drive());
        w.click("cloudBackButton4");
        QCOMPARE(w.results, QList<int>{ZQErrC_okCancel});
        QVERIFY(!w->isVisible());
    }

    // The drive browse of the settings: the wizard waits for the list while
    // the user signs in, and fetches the other host's file once the client
    // has mirrored the drive.
    void drive_browse_fetches_the_file()
    {
        ZQTestDriveServer server;
        QVERIFY(server.is_listening());
        const QDateTime remote = QDateTime::fromSecsSinceEpoch(1772445600, Qt::UTC);
        server.add_file("demo-Google-index.txt", QByteArray::fromStdString(block("data.zqd", "beta")), remote);
        server.add_file("beta@data.zqd", "beta's text\n", remote);
        QList<QUrl> urls;
        QNetworkAccessManager browser;
        use_drive(server, urls, true, browser);
        ZQPremiumLoadQt::set_poll_interval(20);
        RecordingWindow window;
        QList<int> results;
        QString firstPage;
        int firstUrls = -1;
        bool signedInAtFirst = true;
        zq_when_modal_shown<ZQPremiumLoadQt>([&](ZQPremiumLoadQt* wizard) {
            connect(wizard, &ZQDialogQt::finished_closing, this, [&results](int r) { results << r; });
            connect(wizard, &ZQDialogQt::finish_opening100, this, [&, wizard] {
                firstPage = page_of(wizard);
                firstUrls = urls.size();
                signedInAtFirst = ZQGoogleService::instance()->is_signed_in();
            });
            // Should the file never come, the test ends instead of waiting for ever.
            QTimer::singleShot(30000, wizard, [wizard] { wizard->close(); });
        });
        const int status = ZQPremiumLoadQt::open_dialog(&window, "/srv/start.zqd", 2, &window);
        ZQPremiumLoadQt::set_poll_interval(NoPoll);
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(firstPage, QString("waitListPage"));
        QCOMPARE(firstUrls, 1);
        QVERIFY(!signedInAtFirst);
        QCOMPARE(urls.first().path(), QString("/o/oauth2/auth"));
        QCOMPARE(results, QList<int>{ZQErrC_ok});
        QCOMPARE(window.copies, QStringList{scratch_file("data.zqd")});
        QCOMPARE(window.copyTexts, QList<QByteArray>{"beta's text\n"});
        QCOMPARE(server.grants, 1);
        // The other device's index on the drive is as it wrote it.
        QCOMPARE(server.file_by_title("demo-Google-index.txt")->content,
                 QByteArray::fromStdString(block("data.zqd", "beta")));
        QVERIFY(server.requests_to("PUT", "/upload").isEmpty());
    }

};

QTEST_MAIN(TestPremiumCloudQt)
#include "tst_premiumcloudqt.moc"

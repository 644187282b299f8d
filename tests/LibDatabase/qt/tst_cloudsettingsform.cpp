// The cloud page of the preferences: the linked copies its boxes add and
// remove, the automatic flag, the drive's sign-in against the stand-in
// drive, the browse buttons, the merge information and the device name.
#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/support/web/ZQMemorySecretStore.h"
#include "tests/support/ZQTestCloudIndex.h"
#include "tests/support/web/ZQTestDriveClient.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "tests/support/web/ZQTestDriveSignIn.h"
#include "tests/support/ZQUrlRecorder.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/qt/ZQCloudSettingsFormQt.h"
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibComms/web/ZQGoogleService.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTabWidget>

using namespace ZQTarvel;

namespace {

// A data file that holds user data only once it has objects, and that
// records the modes its copies were added with.
class CloudDB : public RecordingDB
{
public:
    std::vector<int> modes;
    bool has_user_data() const override { return top_count() > 0; }
    [[nodiscard]] int add_linked_database(int kind, const std::string& fileName, int mode,
                                          ZQExternalDB** added) override
    {
        modes.push_back(mode);
        return RecordingDB::add_linked_database(kind, fileName, mode, added);
    }
};

[[nodiscard]] int add_objects(ZQDatabase& db, int count)
{
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ZQDBObject> node(new TestNode);
        ZQ_CHECK(db.add_object(node, &db, "CH", "Item", -1, "Add object"));
    }
    return db.write_session("Objects");
}

// Later than any read so far, so that the service reads the index again.
bool write_fresh(const QString& path, const std::string& text)
{
    static qint64 next = QDateTime::currentSecsSinceEpoch() + 10;
    if (!test_write_file(path, QByteArray::fromStdString(text)))
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadWrite)
           && f.setFileTime(QDateTime::fromSecsSinceEpoch(next++), QFileDevice::FileModificationTime);
}

std::string index_of(const QStringList& names)
{
    std::string text;
    for (const QString& n : names)
        text += test_cloud_index_block(n.toStdString(), "beta", 1772445600);
    return text;
}

int kind_count(const ZQDatabase& db, int kind)
{
    int n = 0;
    for (int i = 0; i < db.external_count(); ++i)
        n += db.external_at(i) && db.external_at(i)->m_dbType == kind;
    return n;
}

void tick(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() / 2, button->height() / 2));
}

// Every text the page shows a user: labels, buttons, fields and tips.
QString shown_texts(QWidget* page)
{
    QStringList out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        out << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            out << g->title();
    }
    return out.join("\n");
}

} // namespace

class TestCloudSettingsForm : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_share;
    int m_fileNo = 0;

    template <class W>
    static W* child(QWidget* page, const char* name)
    {
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }
    // A new data file of this host, with that many objects, saved.
    std::unique_ptr<CloudDB> open_file(int objects)
    {
        std::unique_ptr<CloudDB> db(new CloudDB);
        const QString path = m_dir.path() + QString("/f%1/plan.zqd").arg(++m_fileNo);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (db->create_file(path.toStdString(), true) != ZQErrC_ok || add_objects(*db, objects) != ZQErrC_ok ||
            db->save(ZQSave::Stamp) != ZQErrC_ok)
            return nullptr;
        return db;
    }
    void become(const char* host)
    {
        QCOMPARE(ZQParam::instance()->set_system("Hostname", host), ZQErrC_ok);
        ZQLocalService::instance()->reset();
    }
    // Another host's copy of "plan.zqd" with three objects in the shared folder.
    void share_holds_beta()
    {
        become("beta");
        std::unique_ptr<CloudDB> beta = open_file(3);
        QVERIFY(beta);
        QCOMPARE(beta->adopt_external(new ZQExternalDB('l', "plan.zqd")), ZQErrC_ok);
        QCOMPARE(beta->save(ZQSave::Stamp | ZQSave::Push), ZQErrC_ok);
        QVERIFY(QFile::exists(m_share->path() + "/beta@plan.zqd"));
        QCOMPARE(beta->close(), ZQErrC_ok);
        // This host's objects are others than beta's: made later.
        manager_test_clock().advance_seconds(60);
        become("alpha");
    }
    // The cloud drive's client with its credentials (or none).
    void drive_credentials(bool with)
    {
        ZQParam* p = ZQParam::instance();
        (void)p->set_system(ZQGoogleService::ClientIdKey, "");     // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ClientSecretKey, ""); // Set-up: what the test checks follows.
        // Clean-up: the test's checks are done.
        (void)ZQGoogleService::instance()->stop();
        QCOMPARE(zq_cloud_setup(with ? TestDriveClient::ClientId : "", with ? TestDriveClient::ClientSecret : ""),
                 ZQErrC_ok);
        ZQGCloudService::instance()->reset();
    }
    // A browse button stays disabled with one name in the service's index, and enables with two.
    static void browse_follows_index(ZQCloudSettingsFormQt* page, QPushButton* browse, const QString& index)
    {
        QVERIFY(write_fresh(index, index_of({"a.zqd"})));
        ZQ_EXPECT_OK(page->do_update_display());
        QVERIFY(!browse->isEnabled());
        QVERIFY(write_fresh(index, index_of({"a.zqd", "b.zqd"})));
        ZQ_EXPECT_OK(page->do_update_display());
        QVERIFY(browse->isEnabled());
    }
    ZQCloudSettingsFormQt* make_page(ZQDatabase* db, QWidget* parent = nullptr)
    {
        auto* page = new ZQCloudSettingsFormQt(parent);
        page->set_database(db, nullptr);
        page->resize(400, 489);
        page->show();
        ZQ_EXPECT_OK(page->do_update_display());
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(start_manager_tests("tst_cloudsettingsform", ".zqd"));
        QVERIFY(ZQGCloudService::ensure_drive_folder() == ZQErrC_ok);
        QCOMPARE(ZQParam::instance()->set_system(ZQCloudSettingsFormQt::PrivacyPolicyKey,
                                                 "https://example.org/privacy?a=1&b=2"),
                 ZQErrC_ok);
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
    }
    void init()
    {
        m_share.reset(new QTemporaryDir);
        QVERIFY(m_share->isValid());
        QCOMPARE(ZQLocalService::instance()->set_share_folder(m_share->path().toStdString()), ZQErrC_ok);
        become("alpha");
        drive_credentials(false);
        ZQError::instance()->clear();
    }
    void cleanup()
    {
        ZQError::instance()->clear();
    }
    void cleanupTestCase()
    {
        // Clean-up: the test's checks are done.
        (void)ZQGoogleService::instance()->stop();
        // Clean-up: an empty folder always takes.
        (void)ZQLocalService::instance()->set_share_folder(std::string());
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
    }

    // Ticking the shared folder adds its copy for the file's name: an empty
    // file of a folder that lists files takes their data (mode 1); else mode 2.
    void share_tick_adds_the_copy_data()
    {
        QTest::addColumn<bool>("folderHasFiles");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("afterwards");
        QTest::newRow("empty file, files there") << true << 0 << 1 << 3;
        QTest::newRow("file with data, files there") << true << 2 << 2 << 5;
        QTest::newRow("empty file, empty folder") << false << 0 << 2 << 0;
    }
    void share_tick_adds_the_copy()
    {
        QFETCH(bool, folderHasFiles);
        QFETCH(int, objects);
        QFETCH(int, mode);
        QFETCH(int, afterwards);
        if (folderHasFiles)
            share_holds_beta();
        std::unique_ptr<CloudDB> db = open_file(objects);
        QVERIFY(db);
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(db.get()));
        QCheckBox* share = child<QCheckBox>(page.get(), "shareCheck");
        QVERIFY(!share->isChecked());
        tick(share);
        QCOMPARE(db->modes, std::vector<int>{mode});
        QCOMPARE(kind_count(*db, 'l'), 1);
        ZQExternalDB* copy = db->find_external('l');
        QCOMPARE(qs(copy->file_name()), QString("plan.zqd"));
        QVERIFY(!copy->manual());
        QCOMPARE(db->top_count(), afterwards);
        ZQ_EXPECT_OK(page->do_update_display());
        QVERIFY(share->isChecked());
    }

    // Clearing removes every copy of that kind and marks the file modified,
    // also when there was none.
    void share_clear_removes_every_copy()
    {
        std::unique_ptr<CloudDB> db = open_file(1);
        QVERIFY(db);
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(db.get()));
        QVERIFY(!db->has_unsaved_changes());
        QCOMPARE(page->apply_settings(), ZQErrC_ok);
        QVERIFY(db->has_unsaved_changes());
        QCOMPARE(db->save(ZQSave::Stamp), ZQErrC_ok);

        for (const char* name : {"one.zqd", "two.zqd"})
            QCOMPARE(db->adopt_external(new ZQExternalDB('l', name)), ZQErrC_ok);
        QCOMPARE(db->adopt_external(new ZQExternalDB('g', "plan.zqd")), ZQErrC_ok);
        ZQ_EXPECT_OK(page->do_update_display());
        QCheckBox* share = child<QCheckBox>(page.get(), "shareCheck");
        QVERIFY(share->isChecked());
        tick(share);
        QCOMPARE(kind_count(*db, 'l'), 0);
        QCOMPARE(kind_count(*db, 'g'), 1);
        QVERIFY(db->has_unsaved_changes());
    }

    // A drive copy automatic and a shared one manual: "Automatic Save"
    // shows clear, and applying makes both manual.
    void automatic_save_follows_the_copies()
    {
        drive_credentials(true);
        std::unique_ptr<CloudDB> db = open_file(1);
        QVERIFY(db);
        auto* drive = new ZQExternalDB('g', "plan.zqd");
        auto* shared = new ZQExternalDB('l', "plan.zqd");
        shared->set_manual(true);
        QCOMPARE(db->adopt_external(drive), ZQErrC_ok);
        QCOMPARE(db->adopt_external(shared), ZQErrC_ok);
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(db.get()));
        QVERIFY(child<QGroupBox>(page.get(), "googleGroup")->isVisible());
        QVERIFY(!child<QGroupBox>(page.get(), "iCloudGroup")->isVisible());
        QVERIFY(child<QCheckBox>(page.get(), "googleCheck")->isChecked());
        QVERIFY(child<QCheckBox>(page.get(), "shareCheck")->isChecked());
        QCheckBox* automatic = child<QCheckBox>(page.get(), "cloudAutoCheck");
        QVERIFY(!automatic->isChecked());
        QCOMPARE(page->apply_settings(), ZQErrC_ok);
        QVERIFY(db->find_external('g')->manual());
        QVERIFY(db->find_external('l')->manual());
        // Back to automatic: the header changed, so the file is due a save.
        QCOMPARE(db->save(ZQSave::Stamp), ZQErrC_ok);
        tick(automatic);
        QCOMPARE(page->apply_settings(), ZQErrC_ok);
        QVERIFY(!db->find_external('g')->manual() && !db->find_external('l')->manual());
        QVERIFY(db->has_unsaved_changes());
        QCOMPARE(kind_count(*db, 'g'), 1);
    }

    // Without client credentials the drive group is hidden, and neither a
    // toggle nor Ok takes the file's drive copy away.
    void hidden_drive_group_is_left_alone()
    {
        std::unique_ptr<CloudDB> db = open_file(1);
        QVERIFY(db);
        QCOMPARE(db->adopt_external(new ZQExternalDB('g', "plan.zqd")), ZQErrC_ok);
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(db.get()));
        QVERIFY(!child<QGroupBox>(page.get(), "googleGroup")->isVisible());
        QVERIFY(!child<QCheckBox>(page.get(), "googleCheck")->isChecked());
        QCheckBox* share = child<QCheckBox>(page.get(), "shareCheck");
        tick(share);
        tick(share);
        QCOMPARE(page->apply_settings(), ZQErrC_ok);
        QCOMPARE(kind_count(*db, 'g'), 1);
        QCOMPARE(kind_count(*db, 'l'), 0);
    }

    // The shared folder's browse button waits for two names in its index.
    void share_browse_needs_two_names()
    {
        std::unique_ptr<CloudDB> db = open_file(1);
        QVERIFY(db);
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(db.get()));
        QPushButton* browse = child<QPushButton>(page.get(), "shareBrowse");
        QVERIFY(!browse->isEnabled());
        browse_follows_index(page.get(), browse, m_share->path() + "/demo-Local-index.txt");
    }

    // Sign In ticks the box and adds the copy before the browser step ends;
    // the grant redraws the page; Sign Out clears it, removes the copy and
    // both tokens. No token shows on the page or in the merge information.
    void sign_in_and_out()
    {
        ZQTestDriveServer server;
        QVERIFY(server.is_listening());
        server.set_client(TestDriveClient::ClientId, TestDriveClient::ClientSecret);
        test_point_at_drive(server);
        ZQParam* p = ZQParam::instance();
        (void)p->set_system(ZQGoogleService::ReplyPortKey,
                            std::to_string(test_free_port())); // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ExpiresKey, "");  // Set-up: what the test checks follows.
        drive_credentials(true);
        ZQGoogleService* client = ZQGoogleService::instance();
        auto secrets = std::make_shared<ZQMemorySecretStore::Values>();
        client->set_secret_store(std::unique_ptr<ZQSecretStore>(new ZQMemorySecretStore(secrets)));
        QList<QUrl> urls;
        client->set_browser_opener([&urls](const QUrl& url) { urls << url; });

        std::unique_ptr<CloudDB> db = open_file(2);
        QVERIFY(db);
        // The page inside the preferences dialog, as the window opens it.
        ZQSettingsQt dialog(nullptr);
        QCOMPARE(ZQDBSettingsFormQt::add_settings_pages(&dialog, db.get(), nullptr, true), ZQErrC_ok);
        auto* page = qobject_cast<ZQCloudSettingsFormQt*>(dialog.tabs().back());
        QVERIFY(page);
        dialog.tab_widget()->setCurrentWidget(page);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ZQ_EXPECT_OK(page->do_update_display());
        QPushButton* init = child<QPushButton>(page, "googleInit");
        QCheckBox* check = child<QCheckBox>(page, "googleCheck");
        QPushButton* browse = child<QPushButton>(page, "googleBrowse");
        QCOMPARE(init->text(), QString("Sign In"));
        QVERIFY(!check->isEnabled() && !check->isChecked() && !browse->isEnabled());

        QTest::mouseClick(init, Qt::LeftButton);
        QCOMPARE(urls.size(), 1);
        QVERIFY(!client->has_token());
        QVERIFY(check->isChecked());
        QCOMPARE(kind_count(*db, 'g'), 1);
        QCOMPARE(init->text(), QString("Sign In"));

        // The user grants it in the browser: the page redraws signed in.
        QNetworkAccessManager browser;
        QNetworkRequest request(urls.first());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = browser.get(request);
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        QTRY_COMPARE_WITH_TIMEOUT(init->text(), QString("Sign Out"), 10000);
        const QString access = qs((*secrets)[ZQGoogleService::AccessTokenKey]);
        const QString refresh = qs((*secrets)[ZQGoogleService::RefreshTokenKey]);
        QVERIFY(!access.isEmpty() && !refresh.isEmpty());
        QVERIFY(check->isEnabled() && check->isChecked());

        // The drive's index decides the browse button.
        browse_follows_index(page, browse, qs(ZQGCloudService::drive_path("demo-Google-index.txt")));

        // A log that once kept a request's header: the page still shows no token.
        (void)ZQLog::instance()->write("cloud", ("Request with Authorization: Bearer " + access)
                                                    .toStdString()); // A log line is a help, not part of the operation.
        (void)ZQLog::instance()->write(
            "cloud", ("Refreshed with " + refresh).toStdString()); // A log line is a help, not part of the operation.
        QString info;
        zq_when_modal_shown<ZQDetailsQt>([&info](ZQDetailsQt* details) {
            info = details->windowTitle() + "\n" + details->text_field()->toPlainText();
            QTest::mouseClick(zq_bar_button(details, "Close"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(page, "infoButton"), Qt::LeftButton);
        QVERIFY(info.startsWith("Cloud Merge Information\n"));
        QVERIFY(info.contains("Request with Authorization: "));
        const QString texts = shown_texts(page) + "\n" + info;
        for (const QString& secret : {access, refresh, QString("Bearer access")})
            QVERIFY2(!texts.contains(secret), qPrintable(secret));
        QVERIFY(zq_save_screen(&dialog, "ZQCloudSettingsFormQt_signed_in"));

        QTest::mouseClick(init, Qt::LeftButton);
        QCOMPARE(init->text(), QString("Sign In"));
        QVERIFY(!check->isChecked());
        QCOMPARE(kind_count(*db, 'g'), 0);
        QVERIFY(secrets->find(ZQGoogleService::AccessTokenKey) == secrets->end());
        QVERIFY(secrets->find(ZQGoogleService::RefreshTokenKey) == secrets->end());
        // Clean-up: the test's checks are done.
        (void)client->stop();
    }

    // Each keystroke of the device name is stored; a redraw leaves the
    // focused field alone. With no copies the merge information is the
    // separator and the "cloud" log.
    void device_name_and_information()
    {
        std::unique_ptr<CloudDB> db = open_file(1);
        QVERIFY(db);
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(db.get()));
        ZQLineEditQt* field = child<ZQLineEditQt>(page.get(), "deviceField");
        QCOMPARE(field->text(), QString("alpha"));
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QString typed;
        for (QChar c : QString("desk")) {
            QTest::keyClick(field, c.toLatin1());
            typed += c;
            QCOMPARE(qs(ZQParam::instance()->get_system("Hostname", "")), typed);
        }
        QVERIFY(field->hasFocus());
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "elsewhere"), ZQErrC_ok);
        ZQ_EXPECT_OK(page->do_update_display());
        QCOMPARE(field->text(), QString("desk"));
        field->clearFocus();
        ZQ_EXPECT_OK(page->do_update_display());
        QCOMPARE(field->text(), QString("elsewhere"));

        QString info;
        zq_when_modal_shown<ZQDetailsQt>([&info](ZQDetailsQt* details) {
            info = details->text_field()->toPlainText();
            QTest::mouseClick(zq_bar_button(details, "Close"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(page.get(), "infoButton"), Qt::LeftButton);
        const std::string log = ZQLog::instance()->read("cloud");
        QVERIFY(!log.empty());
        QCOMPARE(info, "--------------\n" + qs(ZQCloudSettingsFormQt::without_secrets(log)));
    }

    // The preferences get the cloud page only when asked.
    void added_with_the_data_file_page()
    {
        std::unique_ptr<CloudDB> db = open_file(1);
        QVERIFY(db);
        for (bool withCloud : {false, true}) {
            ZQSettingsQt dialog(nullptr);
            QCOMPARE(ZQDBSettingsFormQt::add_settings_pages(&dialog, db.get(), nullptr, withCloud), ZQErrC_ok);
            QCOMPARE(int(dialog.tabs().size()), withCloud ? 2 : 1);
            if (!withCloud)
                continue;
            QVERIFY(qobject_cast<ZQCloudSettingsFormQt*>(dialog.tabs().back()));
            for (ZQSettingsFormQt* tab : dialog.tabs()) {
                const QIcon icon = dialog.tab_widget()->tabIcon(dialog.tab_widget()->indexOf(tab));
                QVERIFY(!icon.pixmap(32, 32).isNull());
            }
        }
    }

    // The privacy link opens the address of its setting through the URL
    // opener, which lets only web pages and mail through.
    void privacy_link_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("web page") << "https://example.org/privacy?a=1&b=2"
                                  << QStringList{"https://example.org/privacy?a=1&b=2"};
        QTest::newRow("local file") << "file:///etc/passwd" << QStringList();
    }
    void privacy_link()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, opened);
        QCOMPARE(ZQParam::instance()->set_system(ZQCloudSettingsFormQt::PrivacyPolicyKey, address.toStdString()),
                 ZQErrC_ok);
        test_install_url_recorder();
        std::unique_ptr<ZQCloudSettingsFormQt> page(make_page(nullptr));
        QLabel* label = child<QLabel>(page.get(), "privacyLabel");
        QVERIFY(label->isVisible());
        QVERIFY(label->text().contains(address.toHtmlEscaped()));
        QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, address));
        QStringList urls;
        for (const std::string& u : test_opened_urls())
            urls << qs(u);
        QCOMPARE(urls, opened);
        ZQUrlOpener::install(nullptr);
    }

    // The credentials a text may carry are withheld, whatever their label.
    void secrets_are_withheld_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("header") << "Authorization: Bearer abc.def" << "Authorization: (withheld)";
        QTest::newRow("json") << "{\"access_token\": \"ya29.x\", \"n\": 1}" << "{\"access_token\": \"(withheld)\", \"n\": 1}";
        QTest::newRow("form") << "grant=1&refresh_token=1//0g&x=2" << "grant=1&refresh_token=(withheld)&x=2";
        QTest::newRow("plain") << "Merged 3 entries." << "Merged 3 entries.";
    }
    void secrets_are_withheld()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(qs(ZQCloudSettingsFormQt::without_secrets(text.toStdString())), shown);
    }
};

QTEST_MAIN(TestCloudSettingsForm)
#include "tst_cloudsettingsform.moc"

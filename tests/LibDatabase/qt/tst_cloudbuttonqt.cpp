/*
 * Checks the cloud button's icon, visibility and clicks against copies with fixed states, a drive
 * client talking to a test server, and a shared folder. Tests link copies to the fixture's
 * database, build a button on the fixture's window and compare the name of the icon it shows.
 * Later changes reach the button through a file save, the client's state_changed or the window's
 * push_state_changed, so tests often emit these signals by hand before comparing. The drive client
 * is a singleton that outlives the test using it and is stopped once at the end.
 */
#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/support/web/ZQMemorySecretStore.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "tests/support/web/ZQTestDriveSignIn.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/qt/ZQCloudButtonQt.h"
#include "LibComms/web/ZQGoogleService.h"
#include "LibComms/web/ZQWebFile.h"

#include <QHBoxLayout>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The same pair goes to the test server and to zq_cloud_setup, so that client and server agree.
const char* const ClientId = "button-test-client";
const char* const ClientSecret = "button-test-secret";

// A linked copy whose cloud side reports a fixed state.
class FixedCopy : public ZQExternalDB
{
public:
    FixedCopy(int state) : ZQExternalDB('l', "fixed.zqd"), m_state(state) {}
    int state() const override { return m_state; }
    int m_state;
};

QString icon_name(const ZQCloudButtonQt& button)
{
    // A path ending in "/CloudOK.png" gives "CloudOK". Without a slash lastIndexOf returns -1, and
    // mid(0) keeps the whole text.
    const QString path = button.shown_icon();
    return path.mid(path.lastIndexOf('/') + 1).remove(".png");
}

} // namespace

class TestCloudButtonQt : public QObject
{
    Q_OBJECT
    WindowFixture m_fx;
    QTemporaryDir m_cache;

    RecordingDB& db() { return *m_fx.data.db; }
    // A shared-folder copy in a temporary folder: always idle.
    void link_shared_folder()
    {
        // A failed check in this helper returns from the helper only; the calling test runs on.
        QVERIFY(QDir().mkpath(m_fx.dir.path() + "/shared"));
        QCOMPARE(ZQLocalService::instance()->set_share_folder((m_fx.dir.path() + "/shared").toStdString()), ZQErrC_ok);
        QVERIFY(db().adopt_external(new ZQExternalDB('l', (m_fx.dir.path() + "/shared/plan.zqd").toStdString()))
                == ZQErrC_ok);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(start_manager_tests("tst_cloudbuttonqt"));
        // Points the XDG cache location at a temporary folder, so that whatever follows this
        // setting stays out of the user's own cache.
        qputenv("XDG_CACHE_HOME", (m_cache.path() + "/cache").toLocal8Bit());
        ZQGCloudService::instance()->reset();
    }
    void init() { QVERIFY(m_fx.next("cloud")); }
    void cleanup() { m_fx.end(); }
    void cleanupTestCase() { (void)ZQGoogleService::instance()->stop(); }

    // The icon of the combined state of the copies; no copy hides the button.
    void icons_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("icon");
        QTest::newRow("no copy") << QList<int>() << false << "hidden";
        QTest::newRow("no copy, changes") << QList<int>() << true << "hidden";
        QTest::newRow("0") << QList<int>{0} << false << "CloudInit";
        QTest::newRow("1") << QList<int>{1} << false << "CloudOff";
        QTest::newRow("2") << QList<int>{2} << false << "CloudDown";
        QTest::newRow("3") << QList<int>{3} << false << "CloudUp";
        QTest::newRow("4") << QList<int>{4} << false << "CloudOK";
        // Unsaved changes turn the in-step icon into the push icon; without any copy they show
        // nothing, as the row "no copy, changes" has it.
        QTest::newRow("4, changes") << QList<int>{4} << true << "CloudPush";
        // With several copies one state decides. These rows rank 1 before 0, 0 before 3 and 3
        // before 2, whatever the order of the copies: {4, 0, 1, 3} shows the icon of 1.
        QTest::newRow("2 and 3") << QList<int>{2, 3} << false << "CloudUp";
        QTest::newRow("1 and others") << QList<int>{4, 0, 1, 3} << false << "CloudOff";
        QTest::newRow("0 and 3") << QList<int>{3, 0} << false << "CloudInit";
    }
    void icons()
    {
        QFETCH(QList<int>, states);
        QFETCH(bool, changes);
        QFETCH(QString, icon);
        // Copies and changes are in place before the button is built, so it has to find the right
        // icon without any signal.
        for (int s : states)
            QCOMPARE(db().adopt_external(new FixedCopy(s)), ZQErrC_ok);
        if (changes)
            m_fx.data.touch(m_fx.data.a);
        QWidget bar;
        ZQCloudButtonQt button(m_fx.window.get(), &bar);
        // A child widget counts as visible only once its parent is shown, so the bar comes before
        // the isVisible() check.
        bar.show();
        QCOMPARE(button.isVisible() ? icon_name(button) : QString("hidden"), icon);
        QCOMPARE(button.size(), QSize(28, 28));
        QCOMPARE(button.iconSize(), QSize(24, 24));
        QVERIFY(button.isFlat());
    }

    // The states as the cloud-drive client and a shared folder give them.
    void follows_the_services()
    {
        ZQParam* p = ZQParam::instance();
        (void)p->set_system(ZQGoogleService::ClientIdKey, "");     // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ClientSecretKey, ""); // Set-up: what the test checks follows.
        // With empty credentials the drive is unavailable, which is why the drive copy linked
        // below first shows CloudOff.
        QCOMPARE(zq_cloud_setup("", ""), ZQErrC_ok);
        QWidget bar;
        ZQCloudButtonQt button(m_fx.window.get(), &bar);
        bar.show();
        QVERIFY(!button.isVisible());
        // The first copy shows the button at the next save.
        QCOMPARE(db().adopt_external(new ZQExternalDB('g', "plan.zqd")), ZQErrC_ok);
        // Linking a copy does not refresh the button by itself; the save that follows does.
        QVERIFY(!button.isVisible());
        QCOMPARE(m_fx.window->file_save(), ZQErrC_ok);
        QVERIFY(button.isVisible());
        QCOMPARE(icon_name(button), QString("CloudOff"));

        // Credentials, no sign-in yet: the client's state change shows it.
        ZQTestDriveServer server;
        QVERIFY(server.is_listening());
        server.set_client(ClientId, ClientSecret);
        server.accept_token("access-ok");
        // The server's file name is the host, "@" and the linked copy's name. It is added before
        // the client starts, so the first listing can contain it.
        server.add_file("alpha@plan.zqd", "text\n", QDateTime::fromSecsSinceEpoch(1772445600, Qt::UTC));
        ZQGoogleService* client = test_sign_in_drive_client(server, "access-ok", "refresh-ok");
        // An opener that does nothing keeps a sign-in step from starting a real browser.
        client->set_browser_opener([](const QUrl&) {});
        QCOMPARE(zq_cloud_setup(ClientId, ClientSecret), ZQErrC_ok);
        emit client->state_changed();
        QCOMPARE(icon_name(button), QString("CloudInit"));

        // Listed: in step; then the client's transfers.
        QCOMPARE(client->start(), ZQErrC_ok);
        // Listing runs over the network and needs the event loop, so both the list and the
        // resulting state 4 are awaited before the icon is compared.
        QTRY_VERIFY(client->is_listed());
        QTRY_COMPARE(db().linked_state(), 4);
        emit client->state_changed();
        QCOMPARE(icon_name(button), QString("CloudOK"));
        ZQWebFile* record = client->find_by_name("alpha@plan.zqd");
        QVERIFY(record);
        // The transfer states are set on the record by hand, so each icon can be checked without
        // catching a real transfer midway. The button reads the new state only at the signal.
        record->set_uploading();
        emit client->state_changed();
        QCOMPARE(icon_name(button), QString("CloudUp"));
        record->set_downloading();
        emit client->state_changed();
        QCOMPARE(icon_name(button), QString("CloudDown"));
        record->set_in_step();
        // What the client still sends (the index) settles too.
        QTRY_COMPARE(db().linked_state(), 4);
        emit client->state_changed();
        QCOMPARE(icon_name(button), QString("CloudOK"));
    }

    // A shared folder: in step, Push once changed, in step again after the click.
    void shared_folder_push()
    {
        link_shared_folder();
        QWidget bar;
        ZQCloudButtonQt button(m_fx.window.get(), &bar);
        bar.show();
        QCOMPARE(icon_name(button), QString("CloudOK"));
        m_fx.data.touch(m_fx.data.a);
        // Touching the object changes the data only; this signal makes the button look again.
        emit m_fx.window->push_state_changed();
        QCOMPARE(icon_name(button), QString("CloudPush"));
        QTest::mouseClick(&button, Qt::LeftButton);
        // Checked without waiting: the save and push must be complete when the click returns.
        QVERIFY(!db().has_unsaved_changes());
        QCOMPARE(icon_name(button), QString("CloudOK"));
        // The wildcard allows for a prefix before the name, such as "alpha@". Exactly one match
        // means that the push left no second copy.
        const QStringList written = QDir(m_fx.dir.path() + "/shared").entryList({"*plan.zqd"}, QDir::Files);
        QCOMPARE(written.size(), 1);
    }

    // Unavailable: a message, and nothing pushed.
    void click_when_unavailable()
    {
        QCOMPARE(db().adopt_external(new FixedCopy(1)), ZQErrC_ok);
        m_fx.data.touch(m_fx.data.a);
        QWidget bar;
        ZQCloudButtonQt button(m_fx.window.get(), &bar);
        bar.show();
        MessageLog log;
        // Set before the click, since the message box appears during it.
        log.answer_boxes(1);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(log.titles, QStringList{"Push to Cloud"});
        QCOMPARE(log.texts, QStringList{"Cloud service not available."});
        // The touched object still counts as unsaved, so the refused click has not saved the file
        // either.
        QVERIFY(db().has_unsaved_changes());
        QCOMPARE(icon_name(button), QString("CloudOff"));
    }

    // Without a manager the button stays as built and ignores clicks.
    void null_manager()
    {
        ZQCloudButtonQt button(nullptr);
        button.show();
        QCOMPARE(icon_name(button), QString("CloudOK"));
        // Neither a click nor update_state may touch the missing manager or change the icon.
        QTest::mouseClick(&button, Qt::LeftButton);
        button.update_state();
        QCOMPARE(icon_name(button), QString("CloudOK"));
        QVERIFY(button.isVisible());
        std::ostringstream dump;
        button.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQCloudButtonQt"));
    }

    // The six icons side by side.
    void picture()
    {
        QWidget bar;
        auto* row = new QHBoxLayout(&bar);
        for (const char* icon : {ZQCloudButtonQt::OkIcon, ZQCloudButtonQt::PushIcon, ZQCloudButtonQt::UpIcon,
                                 ZQCloudButtonQt::DownIcon, ZQCloudButtonQt::InitIcon, ZQCloudButtonQt::OffIcon}) {
            // The bar owns the buttons and deletes them when it goes out of scope. Without a
            // manager no state replaces the icon set by hand.
            auto* button = new ZQCloudButtonQt(nullptr, &bar);
            button->setIcon(QIcon(icon));
            // An icon path that cannot be loaded gives a null pixmap, so a missing resource fails
            // here and does not merely leave a gap in the picture.
            QVERIFY(!QIcon(icon).pixmap(24, 24).isNull());
            row->addWidget(button);
        }
        bar.show();
        // The picture is taken only after the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(zq_save_screen(&bar, "cloud_button_icons"));
    }
};

QTEST_MAIN(TestCloudButtonQt)
#include "tst_cloudbuttonqt.moc"

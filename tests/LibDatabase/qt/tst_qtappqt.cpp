/*
 * Sends file-open events to the Qt application object and checks where each one ends up: a file in
 * KeepingApp::open_file(), a link in LinkWindow::handle_url_command(), an empty event in neither.
 * Both subclasses just record what they receive. main() creates the ZQQtApp, and initTestCase()
 * then creates the application object that must be known to it before any event is sent.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQQtApp.h"
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"
#include "LibCore/textstr/ZQTagValue.h"

#include <QFileOpenEvent>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The planner's side of a file-open event: it only keeps the file.
class KeepingApp : public ZQApplicationQt
{
public:
    KeepingApp()
        : ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "", "", "", "", "", "", "", "", "", "", "", "")
    {
    }
    QStringList files;
    int open_file(const std::string& file) override
    {
        files << qs(file);
        return ZQErrC_ok;
    }
};

class LinkWindow : public ZQMainWindowQt, public ZQDBManager
{
public:
    explicit LinkWindow(ZQDatabase* db) : ZQDBManager(db) {}
    QStringList links;
    int handle_url_command(const std::string& command, const std::string& argument, const ZQTagValue&) override
    {
        links << qs(command) + "|" + qs(argument);
        return ZQErrC_ok;
    }
};

class TestQtAppQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    KeepingApp* m_app = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_app = new KeepingApp;
        QVERIFY(test_install_settings_store("tst_qtappqt", ".zqd") != nullptr);
    }

    void registers_itself_and_the_swipe()
    {
        ZQQtApp* qtApp = qobject_cast<ZQQtApp*>(QCoreApplication::instance());
        QVERIFY(qtApp);
        // Nothing in this test hands m_app to the Qt application, so constructing KeepingApp must
        // have been enough to register it.
        QCOMPARE(qtApp->application_qt(), static_cast<ZQApplicationQt*>(m_app));
        // Qt numbers registered gesture recognizers from Qt::CustomGesture upwards; a smaller
        // value would mean that the swipe was not registered.
        QVERIFY(zq_swipe_gesture_type >= Qt::CustomGesture);
    }

    void file_open_events()
    {
        ZQDatabase db("Plain");
        QCOMPARE(db.load("", ZQOpen::SkipLeftoverCheck, ""), ZQErrC_ok);
        LinkWindow window(&db);
        QCOMPARE(m_app->add_db_manager(&window), 0);
        // A file (whose event also carries its file URL) is only kept.
        QFileOpenEvent file(QString("/home/me/plans.zqd"));
        QVERIFY(!file.url().isEmpty());
        QVERIFY(QCoreApplication::sendEvent(QCoreApplication::instance(), &file));
        QCOMPARE(m_app->files, QStringList{"/home/me/plans.zqd"});
        QVERIFY(window.links.isEmpty());
        // A link goes to the scheme.
        QFileOpenEvent link(QUrl("vedariruzozod://Note/Buy%20milk"));
        QVERIFY(QCoreApplication::sendEvent(QCoreApplication::instance(), &link));
        // QUrl turns the host into lower case, so "Note" arrives as "note", and the argument comes
        // decoded, "Buy%20milk" as "Buy milk".
        QCOMPARE(window.links, QStringList{"note|Buy milk"});
        QCOMPARE(m_app->files.size(), 1);
        // Nothing at all is swallowed.
        QFileOpenEvent empty{QUrl()};
        QVERIFY(QCoreApplication::sendEvent(QCoreApplication::instance(), &empty));
        QCOMPARE(m_app->files.size(), 1);
        QCOMPARE(window.links.size(), 1);
        // The window is a local, so it must leave the application's list before it is destroyed.
        m_app->remove_db_manager(&window);
    }
};

// Written out instead of QTEST_MAIN, because the running instance has to be a ZQQtApp.
int main(int argc, char** argv)
{
    ZQQtApp app(argc, argv);
    TestQtAppQt test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtappqt.moc"

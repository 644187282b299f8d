/*
 * Feeds custom-scheme links to an application object and checks which ones reach a database
 * window, which ones wait, and how they are split. One application object serves the whole run,
 * while each test gets a new database and a recording window registered with it. Links come in
 * through url_scheme, take_url_argument or the desktop's URL handler. With a window registered and
 * its database loaded, handling a link adds one text to the window's list; before that the link
 * stays in pending_url until a later handle_pending_url.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibCore/textstr/ZQTagValue.h"

#include <QDesktopServices>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

// A database window that keeps the links it is handed.
class RecordingWindow : public ZQMainWindowQt, public ZQDBManager
{
public:
    explicit RecordingWindow(ZQDatabase* db) : ZQDBManager(db) {}
    QStringList links;
    // Flattens a call to "command|argument|key=value,...", so that one string comparison checks
    // all of it. Without tags the text still ends in a bar, as in "note|x|".
    int handle_url_command(const std::string& command, const std::string& argument,
                           const ZQTagValue& values) override
    {
        QStringList pairs;
        for (const auto& tag : values.tags())
            pairs << qs(tag.first) + "=" + qs(tag.second);
        links << qs(command) + "|" + qs(argument) + "|" + pairs.join(",");
        return ZQErrC_ok;
    }
};

using string = std::string;

// Sends and receives a byte string through a queued connection made by name,
// as screens connect stored slots.
class TextPipe : public QObject
{
    Q_OBJECT
public:
    QStringList received;
Q_SIGNALS:
    // The parameter is spelled "string" because a connection by name compares the spelling, and
    // queued delivery looks up the metatype of that name.
    void sent(const string& text);
public Q_SLOTS:
    void got(const string& text) { received << qs(text); }
};

class TestAppUrlQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZQApplicationQt* m_app = nullptr;
    std::unique_ptr<ZQDatabase> m_db;
    // Declared after m_db and so destroyed before it, since the window is built on the database's
    // raw pointer.
    std::unique_ptr<RecordingWindow> m_window;

    // Tests choose when to call this, because links wait until then. A failed QCOMPARE returns
    // from load() only, not from the calling test.
    void load() { QCOMPARE(m_db->load("", ZQOpen::SkipLeftoverCheck, ""), ZQErrC_ok); }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "", "", "", "", "", "", "", "", "", "",
                                    "", "");
        QVERIFY(test_install_settings_store("tst_appurlqt", ".zqd") != nullptr);
        QCOMPARE(ZQApplicationQt::instance(), m_app);
    }
    void init()
    {
        m_db.reset(new ZQDatabase("Plain"));
        m_window.reset(new RecordingWindow(m_db.get()));
        QCOMPARE(m_app->add_db_manager(m_window.get()), 0);
    }
    void cleanup()
    {
        // The application was given a raw pointer, so the window is unregistered before it is
        // destroyed.
        m_app->remove_db_manager(m_window.get());
        m_window.reset();
        m_db.reset();
        QCOMPARE(m_app->handle_pending_url(), 0);
    }

    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("handled");
        // QUrl lowers the case of the host, so "Note" arrives as "note". The query stays in the
        // argument and is also split into tags.
        QTest::newRow("argument with query") << "vedariruzozod://Note/Buy%20milk?x=1&y=2"
                                             << "note|Buy milk?x=1&y=2|x=1,y=2";
        QTest::newRow("plain argument") << "vedariruzozod://Note/Buy%20milk" << "note|Buy milk|";
        // Without a path the query itself becomes the argument.
        QTest::newRow("query only") << "vedariruzozod://Note?x=1" << "note|x=1|x=1";
        // An empty host gives an empty command, and the path loses its leading slash.
        QTest::newRow("no command") << "vedariruzozod:///abc" << "|abc|";
        QTest::newRow("nothing after the command") << "vedariruzozod://Note" << "";
        // The later value replaces the earlier one, so a single tag k=2 is left.
        QTest::newRow("key twice") << "vedariruzozod://Note/k?k=1&k=2" << "note|k?k=1&k=2|k=2";
        QTest::newRow("encoded UTF-8") << "vedariruzozod://Note/Caf%C3%A9" << "note|Caf\u00e9|";
        // Without "//" QUrl finds no host, only a path, and no command is expected.
        QTest::newRow("no scheme separator") << "vedariruzozod:Note/x" << "";
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(QString, handled);
        load();
        m_app->url_scheme(QUrl(link));
        // An empty expectation means no call at all, not one call with an empty text.
        QCOMPARE(m_window->links, handled.isEmpty() ? QStringList() : QStringList{handled});
        // Holds for the rows without a call too: such a link is dropped, not kept for later.
        QVERIFY(m_app->pending_url().empty());
    }

    void only_the_latest_link_waits_for_the_load()
    {
        m_app->url_scheme(QUrl("vedariruzozod://Note/first"));
        m_app->url_scheme(QUrl("vedariruzozod://Note/second"));
        QVERIFY(m_window->links.isEmpty());
        // Still not loaded: the link waits again.
        QCOMPARE(m_app->handle_pending_url(), 0);
        QCOMPARE(qs(m_app->pending_url()), QString("vedariruzozod://note/second"));
        load();
        QCOMPARE(m_app->handle_pending_url(), 0);
        QCOMPARE(m_window->links, QStringList{"note|second|"});
        QVERIFY(m_app->pending_url().empty());
        // A delivered link is used up, so a second call must not hand it over again.
        QCOMPARE(m_app->handle_pending_url(), 0);
        QCOMPARE(m_window->links.size(), 1);
    }

    void no_window_keeps_the_link()
    {
        m_app->remove_db_manager(m_window.get());
        QCOMPARE(m_app->db_manager_count(), 0);
        m_app->url_scheme(QUrl("vedariruzozod://Note/x"));
        QCOMPARE(qs(m_app->pending_url()), QString("vedariruzozod://note/x"));
        QCOMPARE(m_app->add_db_manager(m_window.get()), 0);
        // Both ends of the range are tried: with one window registered, -1 and 1 lie just outside
        // the only index, 0.
        QVERIFY(m_app->db_manager(-1) == nullptr);
        QVERIFY(m_app->db_manager(m_app->db_manager_count()) == nullptr);
        load();
        QCOMPARE(m_app->handle_pending_url(), 0);
        QCOMPARE(m_window->links, QStringList{"note|x|"});
    }

    void start_up_argument_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<QString>("handled");
        // The scheme matches in capitals too, and pending_url keeps the argument as typed, unlike
        // links that come in as a QUrl.
        QTest::newRow("capitals") << QByteArray("VEDARIRUZOZOD://Note/x") << true << "note|x|";
        QTest::newRow("encoded") << QByteArray("vedariruzozod://Note/Caf%C3%A9") << true << "note|Caf\u00e9|";
        QTest::newRow("raw UTF-8") << QByteArray("vedariruzozod://Note/Caf\xc3\xa9") << true << "note|Caf\u00e9|";
        QTest::newRow("file name") << QByteArray("plans.zqd") << false << "";
        QTest::newRow("other scheme") << QByteArray("https://example.org/") << false << "";
    }
    void start_up_argument()
    {
        QFETCH(QByteArray, argument);
        QFETCH(bool, isLink);
        QFETCH(QString, handled);
        std::string text = argument.toStdString();
        QCOMPARE(m_app->take_url_argument(text), 0);
        // The text is passed by reference: a link is taken out of it, and anything else stays for
        // the caller.
        QCOMPARE(text.empty(), isLink);
        QCOMPARE(m_app->pending_url(), isLink ? argument.toStdString() : std::string());
        load();
        QCOMPARE(m_app->handle_pending_url(), 0);
        QCOMPARE(m_window->links, handled.isEmpty() ? QStringList() : QStringList{handled});
    }

    void values_travel_in_queued_connections()
    {
        for (const char* name : {"ZQId", "ZQIdList", "ZQDate", "ZQDateSlot", "string"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        TextPipe pipe;
        QVERIFY(connect(&pipe, SIGNAL(sent(string)), &pipe, SLOT(got(string)), Qt::QueuedConnection));
        emit pipe.sent("Caf\xc3\xa9");
        // Still empty straight after the emit, which shows the call was queued; QTRY_COMPARE then
        // runs the event loop that delivers it.
        QVERIFY(pipe.received.isEmpty());
        QTRY_COMPARE(pipe.received, QStringList{"Caf\u00e9"});
    }

    void desktop_links_come_to_the_scheme()
    {
        load();
        QCOMPARE(ZQApplicationQt::register_url_handler(m_app, "vedariruzozod"), 0);
        QVERIFY(QDesktopServices::openUrl(QUrl("vedariruzozod://Note/From%20a%20page")));
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave the handler set.
        QDesktopServices::unsetUrlHandler("vedariruzozod");
        QCOMPARE(m_window->links, QStringList{"note|From a page|"});
    }
};

QTEST_MAIN(TestAppUrlQt)
#include "tst_appurlqt.moc"

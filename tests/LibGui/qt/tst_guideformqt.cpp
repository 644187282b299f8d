/*
 * Shows guide pages in a panel and checks, after a call, whether the panel is visible and what the
 * settings store now holds for the page. The store is set up once in initTestCase and shared by
 * the test functions, so init empties the main page's key before each run. A call to show_guide
 * with true counts the showing, and the stored value runs from 1 to 4 and then becomes Close. A
 * call with false shows the page and leaves the stored value as it was.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

const char* const Page = "guide_select.html";
// Must stay equal to what settings_key returns for Page, since init and stored reach the store
// through this literal.
const char* const Key = "Guide.guide_select.html";

} // namespace

// A screen that holds a guide panel.
struct GuideScreen {
    // Declared before guide because the constructor hands its address to the panel, and members
    // are built in declaration order. The window is the panel's parent and deletes it.
    QWidget window;
    ZQGuideFormQt* guide;
    GuideScreen() : guide(new ZQGuideFormQt(&window))
    {
        (new QVBoxLayout(&window))->addWidget(guide);
        window.resize(400, 300);
        window.show();
    }
    // isVisibleTo tells whether the panel would show along with its window, so the tests need not
    // wait for the window to appear on screen.
    bool shown() const { return guide->isVisibleTo(&window); }
    QStringList buttons() const { return zq_button_texts(guide->button_box()); }
    bool bar_shown() const { return guide->button_box()->isVisibleTo(&window); }
};

class TestGuideFormQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZQParam* m_param = nullptr;

    QString stored(const char* key = Key) { return QString::fromStdString(m_param->get_system(key, "")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The third argument returns in the_key_is_the_page_name_after_guide, which expects the
        // home page to be that name plus .html.
        new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "", "", "", "", "", "", "", "", "", "", "",
                            "");
        m_param = test_install_settings_store("tst_guideformqt", ".zqd");
        QVERIFY(m_param);
    }
    // Qt Test runs this before each test function and before each data row, so a count left by one
    // run can't leak into the next.
    void init() { QCOMPARE(m_param->set_system(Key, ""), ZQErrC_ok); }

    void the_key_is_the_page_name_after_guide()
    {
        QCOMPARE(QString::fromStdString(ZQGuideFormQt::settings_key(Page)), QString(Key));
        // Before any guide the panel points at the manual's home page.
        ZQGuideFormQt panel;
        QCOMPARE(QString::fromStdString(panel.url()), QCoreApplication::applicationDirPath() + "/Doc/VEDariruZozod.html");
    }

    void a_counting_guide_dismisses_itself_at_the_fifth_showing()
    {
        GuideScreen screen;
        QStringList values;
        // The fifth call stores Close yet still leaves the panel visible: the dismissal takes
        // effect for a later screen, not for the showing that caused it.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
            QVERIFY(screen.shown());
            QCOMPARE(screen.buttons(), QStringList{"Ok, Got It"});
            values << stored();
        }
        QCOMPARE(values, QStringList({"1", "2", "3", "4", "Close"}));
        // The panel read the page while it was open: it still shows it.
        QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
        QVERIFY(screen.shown());
        QCOMPARE(stored(), QString("Close"));
        // A screen opened later does not.
        GuideScreen later;
        QCOMPARE(later.guide->show_guide(Page, true), ZQErrC_ok);
        QVERIFY(!later.shown());
        QCOMPARE(stored(), QString("Close"));
    }

    void ok_got_it_dismisses_the_page()
    {
        GuideScreen screen;
        QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
        // Set up after the guide is shown, so that it counts just what the click causes.
        QSignalSpy closed(screen.guide, &ZQGuideFormQt::guide_closed);
        QPushButton* ok = zq_bar_button(screen.guide, "Ok, Got It");
        QVERIFY(ok);
        QVERIFY(ok->toolTip().startsWith("Close this guide."));
        QVERIFY(zq_save_screen(&screen.window, "guide_panel"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // A single showing had stored 1; the click goes straight to Close without the remaining
        // counts.
        QCOMPARE(stored(), QString("Close"));
        QVERIFY(!screen.shown());
        QCOMPARE(closed.count(), 1);
        // Dismissed for good: the same panel asked again stays hidden.
        QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
        QVERIFY(!screen.shown());
    }

    void a_permanent_guide_shows_without_a_button_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("dismissed") << "Close";
        QTest::newRow("never shown") << "";
        QTest::newRow("counted twice") << "2";
    }
    void a_permanent_guide_shows_without_a_button()
    {
        QFETCH(QString, before);
        QCOMPARE(m_param->set_system(Key, before.toStdString()), ZQErrC_ok);
        // Built after the value is stored, so the panel meets that value at its first look at the
        // page.
        GuideScreen screen;
        QCOMPARE(screen.guide->show_guide(Page, false), ZQErrC_ok);
        QVERIFY(screen.shown());
        QVERIFY(!screen.bar_shown());
        QCOMPARE(stored(), before);
    }

    void a_value_that_is_no_count_shows_every_time()
    {
        QCOMPARE(m_param->set_system(Key, "often"), ZQErrC_ok);
        GuideScreen screen;
        // Six turns go one past the fifth showing, where a value taken as a count would have ended
        // in Close.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
            QVERIFY(screen.shown());
        }
        QCOMPARE(stored(), QString("often"));
    }

    void each_page_keeps_its_own_state()
    {
        // init doesn't reset this key, so the value outlives the function; no later function here
        // reads it.
        QCOMPARE(m_param->set_system("Guide.other_guide.html", "Close"), ZQErrC_ok);
        GuideScreen screen;
        QCOMPARE(screen.guide->show_guide("other_guide.html", false), ZQErrC_ok);
        QVERIFY(screen.shown());
        // The next page is read afresh, not taken from the last one.
        QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
        QVERIFY(screen.shown());
        QCOMPARE(stored(), QString("1"));
        // The same page that was shown with false is now hidden with true, because its stored
        // Close counts again.
        QCOMPARE(screen.guide->show_guide("other_guide.html", true), ZQErrC_ok);
        QVERIFY(!screen.shown());
        QCOMPARE(stored("Guide.other_guide.html"), QString("Close"));
    }

    void the_guide_shows_its_manual_page()
    {
        GuideScreen screen;
        QCOMPARE(screen.guide->show_guide(Page, true), ZQErrC_ok);
        const QString file = QCoreApplication::applicationDirPath() + "/Doc/guide_select.html";
        // With a guide open, url() gives a file URL; before the first guide it gave a plain path.
        QCOMPARE(QString::fromStdString(screen.guide->url()), QUrl::fromLocalFile(file).toString());
        QCOMPARE(screen.guide->guide_text()->source(), QUrl::fromLocalFile(file));
        // The page text has to name the button by its exact caption, so a new caption means
        // editing the page too.
        QVERIFY(screen.guide->guide_text()->toPlainText().contains("Ok, Got It"));
        // A page that is not there: an empty text, the panel and its button still shown.
        QCOMPARE(screen.guide->show_guide("no_such_guide.html", true), ZQErrC_ok);
        QVERIFY(screen.shown());
        QCOMPARE(screen.buttons(), QStringList{"Ok, Got It"});
        QVERIFY(screen.guide->guide_text()->toPlainText().trimmed().isEmpty());
    }
};

QTEST_MAIN(TestGuideFormQt)
#include "tst_guideformqt.moc"

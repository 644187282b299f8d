/*
 * Checks the about box against an application object with known texts: its labels, buttons, logo
 * size and the addresses it opens. The application object is created once, before the first box,
 * and a test sets the attribution before building its box because the button row depends on it.
 * URL handlers send what the box opens to a recorder, which is emptied before each test together
 * with the attribution. Where a modal dialog is expected, the step that reads and closes it is
 * queued before the call that opens it.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQAboutBoxQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QDesktopServices>
#include <QLabel>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The application object with the attribution text a test wants.
class AttributedApp : public ZQApplicationQt
{
public:
    // The texts differ from one another, so a label filled from the wrong argument fails: the
    // version is 1.2.03 while the build is VEDariruZozod-1-2-03-7.
    AttributedApp()
        : ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "1.2.03", "VEDariruZozod-1-2-03-7", "05-Mar-2026",
                          "A personal planner", "", "", "Copyright (C) 2026 ZQTarvel.", "",
                          ":/LibGui/images/128/ZQTarvel.png", "support@zqtarvel.example", "https://zqtarvel.example",
                          "")
    {
    }
    // Writes the inherited member and notifies nobody, so call it before building the box under
    // test.
    void set_attribution(const std::string& text) { m_attribution = text; }
};

// Stands in for the desktop: keeps every URL it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public Q_SLOTS:
    // QDesktopServices calls this by name through the meta-object, so it must stay a slot that
    // takes a QUrl.
    void record(const QUrl& url) { urls << url.toString(); }
};

class TestAboutBoxQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    AttributedApp* m_app = nullptr;
    UrlRecorder m_recorder;

private Q_SLOTS:
    void initTestCase()
    {
        m_app = new AttributedApp;
        QVERIFY(test_install_settings_store("tst_aboutboxqt", ".zqd") != nullptr);
        // Registered before any test runs; without the handlers a clicked link would go to the
        // real desktop.
        for (const char* scheme : {"mailto", "https", "http"})
            QDesktopServices::setUrlHandler(scheme, &m_recorder, "record");
    }
    void cleanupTestCase()
    {
        // The recorder dies with the test object, so the schemes are released while it still
        // exists.
        for (const char* scheme : {"mailto", "https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init()
    {
        // Qt calls init before each data row too, so no URL or attribution carries over from one
        // row to the next.
        m_recorder.urls.clear();
        m_app->set_attribution("");
    }

    void the_texts_come_from_the_application()
    {
        ZQAboutBoxQt box(nullptr);
        // Called directly, so the texts can be read from a box that is not on screen.
        QCOMPARE(box.do_update_display(), ZQErrC_ok);
        QCOMPARE(box.windowTitle(), QString("VEDariruZozod"));
        QCOMPARE(box.findChild<QLabel*>("applicationLabel")->text(), QString("VEDariruZozod-1.2.03"));
        QCOMPARE(box.findChild<QLabel*>("descriptionLabel")->text(), QString("A personal planner"));
        QCOMPARE(box.findChild<QLabel*>("buildField")->text(), QString("VEDariruZozod-1-2-03-7"));
        QCOMPARE(box.findChild<QLabel*>("dateField")->text(), QString("05-Mar-2026"));
        QCOMPARE(box.findChild<QLabel*>("copyrightField")->text(), QString("Copyright (C) 2026 ZQTarvel."));
        QVERIFY(box.findChild<QLabel*>("emailLabel")->text().contains("support@zqtarvel.example"));
        QVERIFY(box.findChild<QLabel*>("webLabel")->text().contains("https://zqtarvel.example"));
    }

    void acknowledgements_only_with_an_attribution_data()
    {
        QTest::addColumn<QString>("attribution");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("none") << "" << QStringList{"Close"};
        // The helper sorts the texts, so the expected list is alphabetical and says nothing about
        // the order on screen.
        QTest::newRow("some") << "Icons drawn for this program." << QStringList{"Acknowledgements", "Close"};
    }
    void acknowledgements_only_with_an_attribution()
    {
        QFETCH(QString, attribution);
        QFETCH(QStringList, buttons);
        m_app->set_attribution(attribution.toStdString());
        ZQAboutBoxQt box(nullptr);
        QCOMPARE(zq_button_texts(box.button_box()), buttons);
    }

    void acknowledgements_show_the_attribution()
    {
        m_app->set_attribution("Calendar maths after a public-domain algorithm.");
        ZQAboutBoxQt box(nullptr);
        box.show();
        QString title, text;
        // Queued first because the click below does not return until the details are closed. The
        // captured locals outlive the step for the same reason.
        zq_when_modal_shown<ZQDetailsQt>([&](ZQDetailsQt* details) {
            title = details->windowTitle();
            text = details->text_field()->toPlainText();
            QTest::mouseClick(zq_bar_button(details, "Close"), Qt::LeftButton);
        });
        QTest::mouseClick(zq_bar_button(&box, "Acknowledgements"), Qt::LeftButton);
        QCOMPARE(title, QString("Acknowledgements"));
        QCOMPARE(text, QString("Calendar maths after a public-domain algorithm."));
        // Closing the details must not close the box beneath them.
        QVERIFY(box.isVisible());
    }

    void the_logo_fits_its_label_data()
    {
        QTest::addColumn<QSize>("label");
        QTest::addColumn<QSize>("picture");
        // The side is the label's shorter side kept within 10 and 256: 5x40 gives 5, raised to 10;
        // 600x800 gives 600, cut to 256; 120x70 gives 70.
        QTest::newRow("very small") << QSize(5, 40) << QSize(10, 10);
        QTest::newRow("very large") << QSize(600, 800) << QSize(256, 256);
        QTest::newRow("wide") << QSize(120, 70) << QSize(70, 70);
    }
    void the_logo_fits_its_label()
    {
        QFETCH(QSize, label);
        QFETCH(QSize, picture);
        ZQAboutBoxQt box(nullptr);
        QLabel* icon = box.findChild<QLabel*>("appIcon");
        // A minimum size would stop the label from shrinking to a width of 5, so it is lifted
        // first and the size is checked after the resize.
        icon->setMinimumSize(0, 0);
        icon->resize(label);
        QCOMPARE(icon->size(), label);
        box.fit_logo();
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), picture);
    }

    void links_open_the_applications_addresses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("url");
        // The mail address gains a scheme and a subject, while the web address is opened as it
        // stands.
        const QString mail = "mailto:support@zqtarvel.example?subject=Query";
        QTest::newRow("mail button") << "emailButton" << mail;
        QTest::newRow("mail link") << "emailLabel" << mail;
        QTest::newRow("web button") << "webButton" << "https://zqtarvel.example";
        QTest::newRow("web link") << "webLabel" << "https://zqtarvel.example";
    }
    void links_open_the_applications_addresses()
    {
        QFETCH(QString, source);
        QFETCH(QString, url);
        ZQAboutBoxQt box(nullptr);
        box.show();
        // The label names match no push button, so the lookup gives null for them and the row goes
        // through the link signal.
        if (QPushButton* button = box.findChild<QPushButton*>(source))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            // Whatever the link itself says, the box opens its own address.
            emit box.findChild<QLabel*>(source)->linkActivated("https://elsewhere.example/");
        // Comparing the whole list also catches an address that is opened twice.
        QCOMPARE(m_recorder.urls, QStringList{url});
    }

    void opens_modal_and_closes()
    {
        m_app->set_attribution("Calendar maths after a public-domain algorithm.");
        QSize picture;
        zq_when_modal_shown<ZQAboutBoxQt>([&](ZQAboutBoxQt* box) {
            picture = box->findChild<QLabel*>("appIcon")->pixmap(Qt::ReturnByValue).size();
            QVERIFY(zq_save_screen(box, "aboutbox_acknowledgements"));
            QTest::mouseClick(zq_bar_button(box, "Close"), Qt::LeftButton);
        });
        // Blocks until the step above has pressed Close, so the picture size is known afterwards.
        QCOMPARE(ZQAboutBoxQt::show_about(nullptr), ZQErrC_ok);
        // Shown, the logo was fitted to its label.
        QVERIFY(picture.width() >= 10 && picture.width() == picture.height());
        // The helper runs deferred deletions before counting, so a box released with deleteLater
        // is gone by now.
        QCOMPARE(zq_alive<ZQAboutBoxQt>(), 0);
        QVERIFY(m_recorder.urls.isEmpty());
    }
};

QTEST_MAIN(TestAboutBoxQt)
#include "tst_aboutboxqt.moc"

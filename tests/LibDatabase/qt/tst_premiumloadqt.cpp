/*
 * Drives the database load wizard with real clicks and keys, then checks the page it shows, the
 * codes it closes with and what it asks of its window. Modal tests register a step before they
 * open the wizard, because the opening call returns after the wizard has closed; the others build
 * it on the stack and look at it directly. A RecordingWindow takes the place of the main window
 * and keeps the import requests for later comparison. The tests share the application's
 * recent-file list, the default database file and the installed cloud hooks: init() resets the
 * first two, while a test that swaps the hooks puts them back itself.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/LibDatabase/qt/ZQRecordingWindow.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/qt/ZQSetupCloudQt.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

namespace {

QStackedWidget* stack_of(QWidget* wizard)
{
    // The search covers the whole child tree by type and object name. page_of() uses the result
    // unchecked, so the form must keep a stack of exactly this name.
    return wizard->findChild<QStackedWidget*>("stackedWidget");
}

QString page_of(QWidget* wizard)
{
    // currentWidget() is null for a stack without pages, which gives an empty name instead of a
    // crash.
    QWidget* page = stack_of(wizard)->currentWidget();
    return page ? page->objectName() : QString();
}

QPushButton* button(QWidget* wizard, const QString& name)
{
    return wizard->findChild<QPushButton*>(name);
}

// QVERIFY2 returns from this helper alone: a missing or hidden button marks the test as failed,
// but the caller goes on with its next statement.
void click(QWidget* wizard, const QString& name)
{
    QPushButton* b = button(wizard, name);
    QVERIFY2(b, qPrintable(name));
    // A button on a page that is not current counts as hidden, so a click also proves that the
    // wizard has reached the right page.
    QVERIFY2(b->isVisible(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// A picture once the pending layout and resize events have run.
bool picture(QWidget* wizard, const QString& name)
{
    QCoreApplication::processEvents();
    // The first pass may itself post events, for example a layout request after a resize; they are
    // delivered here so that the picture shows the final state.
    QCoreApplication::sendPostedEvents();
    return zq_save_screen(wizard, name);
}

// The visible app buttons of the import page.
QStringList visible_apps(QWidget* wizard)
{
    QStringList out;
    // isVisibleTo() tells whether a button would show if otherPage were shown, so the list can be
    // read while the intro page is current. The names' order fixes the order of the result, which
    // the caller compares as a list.
    for (const char* name : {"mealwiseButton", "financeButton", "prayerButton", "projectButton"})
        if (button(wizard, name)->isVisibleTo(wizard->findChild<QWidget*>("otherPage")))
            out << button(wizard, name)->text();
    return out;
}

// Compared with the label's raw rich text, so tags, style attributes and even the two spaces
// before "You can also" have to match the form.
const char* const CloudLabelText =
    "<html><head/><body><p>If you run this app on another device, you can share data between your devices using "
    "the cloud.</p><p>To do this, your other device needs to sync to a cloud service (iCloud if all your devices "
    "are Apple devices, or Google Drive for everything else). If you already do this, you should be ready to "
    "go.</p><p>If you are not set up yet:</p><p>- Go to your other device and start this app.</p><p>- Go to <span "
    "style=\" font-weight:600; color:#fd8008;\">Preferences</span>, then <span style=\" font-weight:600; "
    "color:#fd8008;\">Cloud</span>.</p><p>If the apps were all downloaded from the Apple App Store, then select "
    "<span style=\" font-weight:600; color:#fd8008;\">iCloud</span>, otherwise select <span style=\" "
    "font-weight:600; color:#fd8008;\">Google Drive</span>.  You can also choose to use a Shared Folder for "
    "another cloud provider.</p><p>Once you are ready, press <span style=\" font-weight:600; "
    "color:#fd8008;\">Next</span>...</p><p><br/></p><p><br/></p></body></html>";

} // namespace

class TestPremiumLoadQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Path inside the test home. The image must be written there before the path is handed to the
    // application in initTestCase().
    QString m_logo;

    // A wizard as the start-up loader opens it; the step runs inside its
    // modal loop. Answers the results it closed with.
    QList<int> run_modal(RecordingWindow& window, int mode, std::function<void(ZQPremiumLoadQt*)> step)
    {
        // Filled by reference from the signal below. That works because this function stays in
        // open_dialog() until the wizard has closed. A list also exposes a second
        // finished_closing, which a single int would hide.
        QList<int> results;
        ZQPremiumLoadQt* wizard = new ZQPremiumLoadQt(&window, "/srv/start.zqd", mode, &window);
        wizard->set_restore_geometry(false);
        connect(wizard, &ZQDialogQt::finished_closing, this, [&results](int r) { results << r; });
        // Must come before open_dialog(), which blocks in the modal loop. Each step has to end
        // with the wizard closed, or that call does not return.
        zq_when_modal_shown<ZQPremiumLoadQt>(step);
        ZQ_EXPECT_OK(ZQDialogQt::open_dialog(wizard));
        return results;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt by default quits when the last window closes. These tests close one wizard after
        // another, and a quit request would interfere with the later modal loops.
        QApplication::setQuitOnLastWindowClosed(false);
        // A logo twice as wide as high: the wizard squares it.
        m_logo = m_home.path("logo.png");
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(m_logo));
        // The pointer is not kept, as the tests reach the object through
        // ZQApplication::instance(). The name "demo" comes back in default_database_path("demo")
        // and in the welcome text that intro_page() expects.
        new ZQApplication(0, nullptr, "demo", "", ".zqd", "", "", "", "", "", "", "", "", m_logo.toStdString(), "",
                          "", "");
        QVERIFY(test_install_settings_store("tst_premiumloadqt", ".zqd"));
        // As the program does at start-up.
        ZQSetupCloudQt::install();
    }
    void cleanupTestCase()
    {
        ZQSetupCloudQt::uninstall();
    }

    void init()
    {
        // QtTest calls init() before each data row as well, so a recent entry or default file left
        // by one row of open_dialog() cannot decide the outcome of the next.
        ZQApplication::instance()->m_recentFile.clear();
        // remove() returns false when there is no such file; that is the usual case, so the result
        // is ignored.
        QFile::remove(qs(ZQDBManager::default_database_path("demo")));
    }

    void open_dialog_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("recent");
        QTest::addColumn<bool>("defaultFile");
        QTest::addColumn<bool>("opens");
        // The entry expected at the front of the recent list afterwards. "@" is a placeholder that
        // open_dialog() replaces by the default database path, and an empty text means that the
        // list must stay empty.
        QTest::addColumn<QString>("firstRecent");
        QTest::addColumn<QString>("question");
        // Window title and message joined by ": ", in the form in which open_dialog() puts
        // together what it reads from the box.
        const QString share = "Cloud Share: Please select the file in your cloud share directory that your other "
                              "device has written.";
        // Both files are on offer here and the recent one wins: the list keeps its entry and no
        // wizard opens.
        QTest::newRow("first run, a recent file") << 0 << true << true << false << "/srv/recent.zqd" << "";
        // The list starts empty, yet it must end with the default file as its one entry. The
        // opener has to add it, as the test does not.
        QTest::newRow("first run, the default file") << 0 << false << true << false << "@" << "";
        QTest::newRow("first run, nothing") << 0 << false << false << true << "" << "";
        // From here on the mode is not 0, and the wizard opens although a recent file and a
        // default file both exist.
        QTest::newRow("iCloud browse") << 1 << true << true << true << "/srv/recent.zqd" << "";
        // The drive's browse (mode 2) is a test of the cloud flows: it signs in.
        QTest::newRow("share browse") << 3 << true << true << true << "/srv/recent.zqd" << share;
    }
    // Calls the static opener, which creates the wizard itself, so the test can reach it through
    // the modal hook and not by a pointer of its own. Rows without a wizard register no step, and
    // the locals then keep the start values that the comparisons expect.
    void open_dialog()
    {
        QFETCH(int, mode);
        QFETCH(bool, recent);
        QFETCH(bool, defaultFile);
        QFETCH(bool, opens);
        QFETCH(QString, firstRecent);
        QFETCH(QString, question);
        ZQApplication* app = ZQApplication::instance();
        const QString path = qs(ZQDBManager::default_database_path("demo"));
        if (recent)
            app->m_recentFile.push_back("/srv/recent.zqd");
        if (defaultFile)
            QVERIFY(test_write_file(path, "{data}\n"));
        // Without an "@" in the text this changes nothing, so "/srv/recent.zqd" and the empty text
        // pass through as they are.
        firstRecent.replace("@", path);
        RecordingWindow window;
        int seenMode = -1;
        QString startPage;
        QString asked;
        QList<int> results;
        if (opens) {
            // Runs before the start step, which comes 100 ms after the wizard opened.
            zq_when_modal_shown<ZQPremiumLoadQt>([&](ZQPremiumLoadQt* wizard) {
                seenMode = wizard->setup_mode();
                connect(wizard, &ZQDialogQt::finished_closing, this, [&results](int r) { results << r; });
                // Runs later from a timer, when the step's parameter is gone, so the wizard
                // pointer is captured by value. startPage may be a reference because the test
                // function is still waiting in open_dialog(). The page is read before Escape
                // closes the wizard.
                auto leave = [&startPage, wizard] {
                    startPage = page_of(wizard);
                    QTest::keyClick(wizard, Qt::Key_Escape);
                };
                if (question.isEmpty()) {
                    // The zero timer puts leave off to a later turn of the event loop, when the
                    // code that emitted finish_opening100 has returned.
                    connect(wizard, &ZQDialogQt::finish_opening100, wizard,
                            [wizard, leave] { QTimer::singleShot(0, wizard, leave); });
                    return;
                }
                // Registered from inside the wizard's own step, so that it is in place before the
                // start step brings up the message box.
                zq_when_modal_shown<ZQMessageBoxQt>([&asked, wizard, leave](ZQMessageBoxQt* box) {
                    QLabel* message = nullptr;
                    // The box can hold other labels, so the message is found by its first word. If
                    // none matches, the text ends after ": " and the comparison with the question
                    // fails.
                    for (QLabel* l : box->findChildren<QLabel*>())
                        if (l->text().startsWith("Please"))
                            message = l;
                    asked = box->windowTitle() + ": " + (message ? message->text() : QString());
                    QVERIFY(zq_bar_button(box, "Ok"));
                    // Escape is no button's: the box answers nothing and the wizard stays.
                    QTest::keyClick(box, Qt::Key_Escape);
                    // Leaving the wizard waits until this step has returned. With the wizard as
                    // context, the timer is dropped if the wizard is destroyed first.
                    QTimer::singleShot(0, wizard, leave);
                });
            });
        }
        // ZQErrC_ok is expected in every row, also where Escape ends the wizard: the return value
        // does not carry the user's choice. That arrives through finished_closing, here as
        // ZQErrC_okCancel.
        QCOMPARE(ZQPremiumLoadQt::open_dialog(&window, "/srv/start.zqd", mode, &window), ZQErrC_ok);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(seenMode, opens ? mode : -1);
        QCOMPARE(startPage, opens ? QString("introPage") : QString());
        QCOMPARE(asked, question);
        QCOMPARE(results, opens ? QList<int>{ZQErrC_okCancel} : QList<int>{});
        QCOMPARE(app->m_recentFile.empty() ? QString() : qs(app->m_recentFile.front()), firstRecent);
        // Looking at the front alone would miss an extra entry. In the first row, for example, the
        // default file exists too but must not be added behind the recent one.
        QCOMPARE(int(app->m_recentFile.size()), firstRecent.isEmpty() ? 0 : 1);
    }

    void create_new_file()
    {
        RecordingWindow window;
        // The close code is the wizard's whole answer to this button; the window must not be asked
        // for an import or a copy.
        const QList<int> results = run_modal(window, 0, [](ZQPremiumLoadQt* wizard) { click(wizard, "initNewButton"); });
        QCOMPARE(results, QList<int>{ZQErrC_okCreate});
        QVERIFY(window.imports.isEmpty() && window.copies.isEmpty());
    }

    void intro_page_data()
    {
        QTest::addColumn<bool>("offers");
        QTest::newRow("window offers app imports") << true;
        QTest::newRow("window does not") << false;
    }
    void intro_page()
    {
        QFETCH(bool, offers);
        RecordingWindow window;
        window.offersImport = offers;
        ZQPremiumLoadQt wizard(&window, "/srv/start.zqd", 1, nullptr);
        wizard.set_restore_geometry(false);
        // show_dialog() returns with the wizard still open, unlike open_dialog() in run_modal(),
        // so the checks can simply follow.
        QCOMPARE(wizard.show_dialog(), ZQErrC_ok);
        QCOMPARE(page_of(&wizard), QString("introPage"));
        QCOMPARE(wizard.windowTitle(), QString("Database Load"));
        QCOMPARE(wizard.findChild<QLabel*>("welcomeLabel")->text(), QString("Welcome to demo"));
        // Plain isVisible() is enough for the buttons of the current page. Those on hidden pages
        // need isVisibleTo() with their page, as used further down.
        QVERIFY(button(&wizard, "initNewButton")->isVisible());
        QVERIFY(button(&wizard, "initCloudButton")->isVisible());
        QCOMPARE(button(&wizard, "initImportButton")->isVisible(), offers);
        // The iCloud way is never offered here.
        QVERIFY(!button(&wizard, "iCloudButton")->isVisibleTo(wizard.findChild<QWidget*>("cloudPage2")));
        // The four leading spaces belong to the button's text. The result is the same in both
        // rows, because the test asks relative to otherPage and not to the button that leads
        // there.
        QCOMPARE(visible_apps(&wizard), QStringList{"    ZQTarvel Project"});
        // The app buttons got their own pictures.
        for (const char* name : {"mealwiseButton", "financeButton", "prayerButton", "projectButton"})
            QVERIFY2(!button(&wizard, name)->icon().isNull(), name);
        // Both rows would save under the same name, so the picture is limited to the row in which
        // the import button shows.
        if (offers)
            QVERIFY(picture(&wizard, "premiumload-intro"));
    }

    // The screens know no cloud service: a program that installs no cloud
    // ways gets a set-up without them, and one with only the share offers only it.
    void cloud_ways_follow_the_installed_hooks()
    {
        RecordingWindow window;
        // Default-made hooks contain no cloud way. They have to be in place before the wizard is
        // built and shown, since the check is that it then hides its cloud button.
        ZQSetupCloud::install(ZQSetupCloudHooks());
        {
            // The inner block destroys this wizard before the hooks are exchanged, so no wizard
            // lives through a change of hooks.
            ZQPremiumLoadQt wizard(&window, "/srv/start.zqd", 1, nullptr);
            wizard.set_restore_geometry(false);
            QCOMPARE(wizard.show_dialog(), ZQErrC_ok);
            QVERIFY(button(&wizard, "initNewButton")->isVisible());
            QVERIFY(!button(&wizard, "initCloudButton")->isVisible());
            wizard.close_dialog(ZQErrC_okCancel);
        }
        // The full set must be back first: the next lines copy use_share_folder out of the
        // installed hooks, which were just replaced by empty ones.
        ZQSetupCloudQt::install();
        ZQSetupCloudHooks shareOnly;
        shareOnly.use_share_folder = ZQSetupCloud::hooks().use_share_folder;
        ZQSetupCloud::install(shareOnly);
        {
            ZQPremiumLoadQt wizard(&window, "/srv/start.zqd", 1, nullptr);
            wizard.set_restore_geometry(false);
            QCOMPARE(wizard.show_dialog(), ZQErrC_ok);
            QVERIFY(button(&wizard, "initCloudButton")->isVisible());
            // cloudPage2 is not the current page here, so both buttons are asked relative to it;
            // isVisible() would be false for either.
            QVERIFY(!button(&wizard, "googleButton")->isVisibleTo(wizard.findChild<QWidget*>("cloudPage2")));
            QVERIFY(button(&wizard, "cloudShareButton")->isVisibleTo(wizard.findChild<QWidget*>("cloudPage2")));
            wizard.close_dialog(ZQErrC_okCancel);
        }
        // init() does not touch the hooks, so the full set is put back here for the tests that
        // follow.
        ZQSetupCloudQt::install();
    }

    // Every text of the form, as the user reads it.
    void form_texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Whether a button carries an icon. form_texts() ignores the value for labels, so their
        // rows just say false.
        QTest::addColumn<bool>("picture");
        QTest::newRow("question") << "label" << "How would you like to set up your data?" << false;
        QTest::newRow("new") << "initNewButton" << "    Create a new file" << true;
        QTest::newRow("cloud") << "initCloudButton" << "    Sync from another device" << true;
        QTest::newRow("import") << "initImportButton" << "    Import from another \n    ZQTarvel App" << true;
        QTest::newRow("cloud page 1") << "cloudLabel1" << CloudLabelText << false;
        QTest::newRow("back 1") << "cloudBackButton1" << "Back" << false;
        QTest::newRow("next 1") << "cloudNextButton1" << "Next" << false;
        QTest::newRow("cloud page 2") << "cloudLabel2" << "Select the cloud service to use..." << false;
        QTest::newRow("iCloud") << "iCloudButton" << "    Use iCloud" << true;
        QTest::newRow("drive") << "googleButton" << "    Use Google Drive" << true;
        QTest::newRow("share") << "cloudShareButton" << "    Use Cloud Share Folder" << true;
        QTest::newRow("back 2") << "cloudBackButton2" << "Back" << false;
        QTest::newRow("list back") << "fileListBack" << "Back" << false;
        QTest::newRow("download wait") << "cloudWaitLabel" << "Waiting for the file to download..." << false;
        QTest::newRow("back 3") << "cloudBackButton3" << "Back" << false;
        QTest::newRow("list wait") << "cloudWaitLabel4" << "Waiting for the file list..." << false;
        QTest::newRow("back 4") << "cloudBackButton4" << "Back" << false;
        QTest::newRow("which app") << "otherLabel" << "Which app do you want to import from?" << false;
        QTest::newRow("mealwise") << "mealwiseButton" << "    ZQTarvel Mealwise" << true;
        QTest::newRow("finance") << "financeButton" << "    ZQTarvel Finance" << true;
        QTest::newRow("prayer") << "prayerButton" << "    ZQTarvel Prayer" << true;
        QTest::newRow("project") << "projectButton" << "    ZQTarvel Project" << true;
        QTest::newRow("back other") << "backOtherButton" << "Back" << false;
        // This is the text before an app has been chosen. After a click on projectButton,
        // navigation() expects "Open the ZQTarvel Project app" in the same label.
        QTest::newRow("step 1") << "openAppLabel_2" << "Leaving this dialog open, go to the other app." << false;
        QTest::newRow("step 2") << "fileMenuLabel_2" << "From the file menu, select:" << false;
        QTest::newRow("step 2 menu") << "subMenuLabel_2" << "Export -> ZQTarvel Zuvor" << false;
        QTest::newRow("step 3") << "label_5" << "Export the file to Documents, and remember the file name." << false;
        QTest::newRow("step 4") << "importLabel_3"
                                << "When that is finished, press Import, and select the file you just exported."
                                << false;
        QTest::newRow("back mac") << "otherMacBack" << "Back" << false;
        QTest::newRow("import mac") << "otherMacButton" << "Import" << false;
    }
    void form_texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // This local hides the helper function picture() for the rest of the test.
        QFETCH(bool, picture);
        RecordingWindow window;
        // The wizard is never shown here, so the texts and icons must already be in place once the
        // constructor has run.
        ZQPremiumLoadQt wizard(&window, "", 0, nullptr);
        QWidget* w = wizard.findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        // The rows name labels and buttons alike, and the cast picks the way to read the text.
        // Anything that is neither fails at the check in the other branch.
        if (QLabel* l = qobject_cast<QLabel*>(w)) {
            QCOMPARE(l->text(), text);
        } else {
            QPushButton* b = qobject_cast<QPushButton*>(w);
            QVERIFY(b);
            QCOMPARE(b->text(), text);
            // Works in both directions: a button such as "Back" fails if it has an icon, just as
            // "Use Google Drive" fails without one.
            QCOMPARE(!b->icon().isNull(), picture);
            if (picture)
                QCOMPARE(b->iconSize(), QSize(32, 32));
        }
    }

    void pages_in_stack_order()
    {
        RecordingWindow window;
        ZQPremiumLoadQt wizard(&window, "", 0, nullptr);
        QStringList pages;
        for (int i = 0; i < stack_of(&wizard)->count(); ++i)
            pages << stack_of(&wizard)->widget(i)->objectName();
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braced list at its commas into several macro arguments.
        QCOMPARE(pages, (QStringList{"introPage", "cloudPage1", "cloudPage2", "fileListPage", "cloudPage3",
                                     "waitListPage", "otherPage", "otherMacPage"}));
        QCOMPARE(page_of(&wizard), QString("introPage"));
        QCOMPARE(wizard.size(), QSize(434, 499));
    }

    // Where the buttons lead, from the intro page.
    void navigation_data()
    {
        // Button names clicked in order, starting at introPage. Just the final page is compared,
        // but click() wants each button visible, so a wrong page on the way already fails at the
        // next click.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("page");
        QTest::newRow("sync") << QStringList{"initCloudButton"} << "cloudPage1";
        QTest::newRow("sync, back") << QStringList{"initCloudButton", "cloudBackButton1"} << "introPage";
        QTest::newRow("sync, next") << QStringList{"initCloudButton", "cloudNextButton1"} << "cloudPage2";
        QTest::newRow("services, back")
            << QStringList{"initCloudButton", "cloudNextButton1", "cloudBackButton2"} << "cloudPage1";
        QTest::newRow("import") << QStringList{"initImportButton"} << "otherPage";
        QTest::newRow("import, back") << QStringList{"initImportButton", "backOtherButton"} << "introPage";
        QTest::newRow("import, project") << QStringList{"initImportButton", "projectButton"} << "otherMacPage";
        QTest::newRow("import, project, back")
            << QStringList{"initImportButton", "projectButton", "otherMacBack"} << "otherPage";
    }
    void navigation()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, page);
        RecordingWindow window;
        // Without the offer the intro page hides initImportButton, and the rows that start with it
        // would fail at their first click.
        window.offersImport = true;
        // Mode 1: the start step leaves the pages alone.
        ZQPremiumLoadQt wizard(&window, "/srv/start.zqd", 1, nullptr);
        wizard.set_restore_geometry(false);
        QList<int> results;
        connect(&wizard, &ZQDialogQt::finished_closing, this, [&results](int r) { results << r; });
        QCOMPARE(wizard.show_dialog(), ZQErrC_ok);
        for (const QString& name : clicks)
            click(&wizard, name);
        QCOMPARE(page_of(&wizard), page);
        // Moving between pages must not close the wizard: no close code may have arrived and it
        // must still be on screen.
        QVERIFY(results.isEmpty());
        QVERIFY(wizard.isVisible());
        if (page == "otherMacPage") {
            QCOMPARE(wizard.findChild<QLabel*>("openAppLabel_2")->text(), QString("Open the ZQTarvel Project app"));
            QVERIFY(picture(&wizard, "premiumload-import-steps"));
        }
        // The one-click rows end on cloudPage1 and otherPage, and each gives one picture.
        // cloudPage2 takes two clicks and is saved separately below; the rows that come back to an
        // earlier page save none.
        if (clicks.size() == 1)
            QVERIFY(picture(&wizard, "premiumload-" + page));
        if (page == "cloudPage2")
            QVERIFY(picture(&wizard, "premiumload-cloudPage2"));
    }

    // The import runs on in the window: the loader is to load the start
    // file, not to create one, unless the import could not start.
    void import_from_other_app_data()
    {
        // Handed to the window as the outcome of its import. With 0 or 1 the wizard closes with
        // ZQErrC_ok, and 1 also shows a message. With 2 the message shows and the wizard stays
        // open.
        QTest::addColumn<int>("severity");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<bool>("shown");
        QTest::newRow("started") << 0 << QList<int>{ZQErrC_ok} << false;
        QTest::newRow("a message for the user") << 1 << QList<int>{ZQErrC_ok} << true;
        QTest::newRow("could not start, then Escape") << 2 << QList<int>{ZQErrC_okCancel} << true;
    }
    void import_from_other_app()
    {
        QFETCH(int, severity);
        QFETCH(QList<int>, results);
        QFETCH(bool, shown);
        // Collects the reported messages, so that the test can look for "The import could" at the
        // end.
        ZQErrorCapture capture;
        RecordingWindow window;
        window.offersImport = true;
        window.importSeverity = severity;
        QString page;
        const QList<int> got = run_modal(window, 0, [&page](ZQPremiumLoadQt* wizard) {
            click(wizard, "initImportButton");
            click(wizard, "projectButton");
            click(wizard, "otherMacButton");
            page = page_of(wizard);
            // With severity 2 the wizard is still open and Escape has to end the modal loop. With
            // 0 and 1 it has closed itself already, and a key sent now would reach a hidden
            // dialog.
            if (wizard->isVisible())
                QTest::keyClick(wizard, Qt::Key_Escape);
        });
        // Expected for severity 2 as well: a failed start is neither skipped nor tried again.
        QCOMPARE(window.imports.size(), 1);
        const RecordingWindow::Import& asked = window.imports.first();
        QCOMPARE(qs(asked.title), QString("Select the file to import"));
        QCOMPARE(qs(asked.filter), QString("*.zqd"));
        QCOMPARE(qs(asked.startFile), QString("/srv/start.zqd"));
        QVERIFY(!asked.ask);
        QVERIFY(asked.direct);
        QCOMPARE(got, results);
        QCOMPARE(page, QString("otherMacPage"));
        // An equality, not a plain contains check, so the row "started" also fails if the message
        // appears without need.
        QCOMPARE(qs(capture.text()).contains("The import could"), shown);
    }

    void escape_closes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("frame");
        // The page names double as row names, so a failure report shows at once which page did not
        // close.
        for (const char* page : {"introPage", "cloudPage1", "cloudPage2", "fileListPage", "cloudPage3",
                                 "waitListPage", "otherPage", "otherMacPage"})
            QTest::newRow(page) << page << false;
        // Closes through close(), as the window frame does, instead of by key; the close code has
        // to be the same.
        QTest::newRow("window closed") << "cloudPage2" << true;
    }
    void escape_closes()
    {
        QFETCH(QString, page);
        QFETCH(bool, frame);
        RecordingWindow window;
        const QList<int> results = run_modal(window, 0, [&](ZQPremiumLoadQt* wizard) {
            // Jumps straight to the page, because pages such as fileListPage and waitListPage are
            // not reached by the clicks tested in navigation().
            stack_of(wizard)->setCurrentWidget(wizard->findChild<QWidget*>(page));
            if (frame)
                wizard->close();
            else
                QTest::keyClick(wizard, Qt::Key_Escape);
        });
        QCOMPARE(results, QList<int>{ZQErrC_okCancel});
    }

    // The logo is squared to the smaller side of its label, within 10 and 256 pixels.
    void logo_fits_data()
    {
        QTest::addColumn<QSize>("label");
        QTest::addColumn<int>("side");
        // The smaller side is limited to the range afterwards: min(5, 300) = 5 is raised to 10,
        // min(300, 40) = 40 stays, and min(600, 400) = 400 is cut to 256.
        QTest::newRow("narrow") << QSize(5, 300) << 10;
        QTest::newRow("low") << QSize(300, 40) << 40;
        QTest::newRow("large") << QSize(600, 400) << 256;
    }
    void logo_fits()
    {
        QFETCH(QSize, label);
        QFETCH(int, side);
        RecordingWindow window;
        ZQPremiumLoadQt wizard(&window, "", 0, nullptr);
        QLabel* icon = wizard.findChild<QLabel*>("appIcon");
        // Equal minimum and maximum sizes pin the label, so that a layout cannot give it another
        // size before fit_logo() measures it.
        icon->setMinimumSize(label);
        icon->setMaximumSize(label);
        icon->resize(label);
        wizard.fit_logo();
        // The source is 40 by 20, so a square result shows that its proportions were not simply
        // carried over.
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(side, side));
        // The application's logo, not the form's picture.
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).toImage().pixelColor(side / 2, side / 2), QColor(Qt::red));
    }
};

// Supplies main() with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestPremiumLoadQt)
#include "tst_premiumloadqt.moc"

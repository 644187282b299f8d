/*
 * Checks the error dialog: its title and texts, its details and report pages, the mail it
 * composes, and when closing it ends the program. Most tests build a report with make_report and
 * either inspect a dialog directly or let show_error run its modal loop. In the modal case
 * when_dialog_shown has to be called first, because the call that opens the dialog does not return
 * until the dialog is closed. Mail links are routed to a recorder object, so the tests read the
 * finished link instead of starting a mail program.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQWindow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

// Stands in for the desktop's mail program.
class MailRecorder : public QObject
{
    Q_OBJECT
public:
    // Filled by the slot below and emptied before each test, so a test sees only its own links.
    QList<QUrl> urls;
public Q_SLOTS:
    void record(const QUrl& url) { urls << url; }
};

// Detail 1 holds the text meant for the user and detail 0 the technical cause. The dialog shows
// the first in errorField and the second under "Details:". The extra entry has angle brackets in
// its value, which must reach the mail unchanged.
static ZQErrDetails make_report(int severity, const std::string& user = "The file could not be saved.")
{
    ZQErrDetails report;
    report.set_code(1234);
    report.set_severity(severity);
    report.set_detail("write failed: no space left on device", 0);
    report.set_detail(user, 1);
    report.set_location("ZQFile.cpp:88, ZQDatabase.cpp:140");
    report.add_extra("File", "Plans <2026>.zqd");
    return report;
}

// Runs the step on the error dialog once it is up, from inside its modal loop.
static void when_dialog_shown(std::function<void(ZQErrorQt*)> step, int tries = 200)
{
    // Polls every 10 ms, with one first try and up to 200 more, about two seconds in all. The step
    // is captured by value, so it outlives the call that started the wait. If no dialog appears,
    // the step simply never runs, and callers have to notice that themselves.
    QTimer::singleShot(10, [step, tries] {
        // The cast gives null for any other modal window, so the step cannot run on the wrong
        // dialog.
        ZQErrorQt* dialog = qobject_cast<ZQErrorQt*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog);
            step(dialog);
        } else if (tries > 0) {
            when_dialog_shown(step, tries - 1);
        }
    });
}

// Finds a child by type and object name, and gives null if either does not match.
template <class W>
static W* part(QWidget* dialog, const char* name)
{
    return dialog->findChild<W*>(name);
}

class TestErrorQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Registered as the mailto handler, so it has to live until cleanupTestCase unregisters it.
    MailRecorder m_mail;

private Q_SLOTS:
    void initTestCase()
    {
        // The logo file must exist before the application object is given its path. The title test
        // later expects appIcon to hold a picture.
        QPixmap logo(64, 64);
        logo.fill(QColor("#2a6f97"));
        QVERIFY(logo.save(m_home.path("logo.png")));
        // These values come back in the expectations: "demo" and "1.2" form the mail subject
        // "demo-1.2 Error Report", "t42" is in the tag line, and the address is the mail's
        // receiver.
        new ZQApplicationQt(0, nullptr, "demo", "Demo Planner", "", "1.2", "t42", "", "", "", "", "", "",
                            m_home.path("logo.png").toStdString(), "support@example.org", "", "");
        QVERIFY(test_install_settings_store("tst_errorqt") != nullptr);
        // The handler is called by slot name, so renaming record breaks this at run time and not
        // when compiling.
        QDesktopServices::setUrlHandler("mailto", &m_mail, "record");
        // Only the dialog's own quit may end the loops below.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("mailto");
        // One test installs the dialog hooks globally. Empty hooks are put back so that later
        // errors do not try to open a dialog.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
    }
    // QtTest calls this before each test function and each table row.
    void init() { m_mail.urls.clear(); }

    void title_follows_the_severity_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << 0 << "Warning";
        QTest::newRow("1") << 1 << "Warning";
        // 2 is the highest severity still titled as a warning; 3 is an error and 4 a fatal error.
        QTest::newRow("2") << 2 << "Warning";
        QTest::newRow("3") << 3 << "Error";
        QTest::newRow("4") << 4 << "Fatal Error";
    }
    void title_follows_the_severity()
    {
        QFETCH(int, severity);
        QFETCH(QString, title);
        // The message contains markup on purpose. It must appear literally, which the check for
        // the plain text format confirms as well.
        ZQErrorQt dialog(make_report(severity, "Cannot open \"<b>Plans</b>\"."), ZQSevInternal);
        // The dialog is never shown here, so its fields are filled by calling the update directly.
        QCOMPARE(dialog.do_update_display(), 0);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.objectName(), QString("ZQErrorQt"));
        QCOMPARE(part<ZQLabelQt>(&dialog, "errorField")->text(), QString("Cannot open \"<b>Plans</b>\"."));
        QCOMPARE(part<ZQLabelQt>(&dialog, "errorField")->textFormat(), Qt::PlainText);
        QCOMPARE(part<ZQTextBrowserQt>(&dialog, "detailsField")->toPlainText(),
                 QString("\n\nDetails: write failed: no space left on device\n\n"
                         "Location: ZQFile.cpp:88, ZQDatabase.cpp:140"));
        QCOMPARE(part<QLabel>(&dialog, "appLabel")->text(), QString("demo"));
        QVERIFY(!part<QLabel>(&dialog, "appIcon")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(zq_dump_object(dialog).find("ZQErrorQt") != std::string::npos);
    }

    void details_and_report_pages()
    {
        ZQErrorQt dialog(make_report(ZQSevInternal), ZQSevInternal);
        // Unlike show_error, this returns while the dialog is open, so the test can click its
        // buttons from here. Each mouseClick is handled before it returns, and the state can be
        // checked on the next line.
        QVERIFY(!error_is_failure(dialog.show_dialog()));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ZQTextBrowserQt* details = part<ZQTextBrowserQt>(&dialog, "detailsField");
        QStackedWidget* stack = part<QStackedWidget>(&dialog, "stack");
        QVERIFY(!details->isVisible());
        QCOMPARE(stack->currentWidget()->objectName(), QString("mainPage"));
        QTest::mouseClick(part<QPushButton>(&dialog, "detailsButton"), Qt::LeftButton);
        QVERIFY(details->isVisible());
        zq_save_screen(&dialog, "error_main_page_details");
        QTest::mouseClick(part<QPushButton>(&dialog, "reportButton"), Qt::LeftButton);
        QCOMPARE(stack->currentWidget()->objectName(), QString("reportPage"));
        ZQTextEditQt* field = part<ZQTextEditQt>(&dialog, "reportField");
        field->setFocus();
        QTest::keyClicks(field, "I pressed Save twice.");
        zq_save_screen(&dialog, "error_report_page");
        QTest::mouseClick(part<QPushButton>(&dialog, "reportCancelButton"), Qt::LeftButton);
        QCOMPARE(stack->currentWidget()->objectName(), QString("mainPage"));
        // Cancel goes back to the main page but keeps what was typed, sends no mail and leaves the
        // dialog open.
        QCOMPARE(field->toPlainText(), QString("I pressed Save twice."));
        QVERIFY(m_mail.urls.isEmpty());
        QVERIFY(dialog.isVisible());
        dialog.close_dialog(ZQErrC_ok, true);
    }

    void mail_body_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tail");
        // The "--Information" heading appears only when the user typed something. Otherwise the
        // body ends after the extra entries.
        QTest::newRow("nothing typed") << "" << "";
        QTest::newRow("typed") << "It happened on save." << "--Information\nIt happened on save.";
    }
    void mail_body()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tail);
        ZQErrorQt dialog(make_report(ZQSevInternal), ZQSevInternal);
        part<ZQTextEditQt>(&dialog, "reportField")->setPlainText(typed);
        QCOMPARE(qs(dialog.mail_subject()), QString("demo-1.2 Error Report"));
        // The system description is taken from the same function at run time, so the expected text
        // fits whatever machine runs the test.
        const QString expected = "Tag t42 W\nOS: " + qs(zq_os_description()) +
                                 "\n-- Reported Details\nThe file could not be saved."
                                 "\n-- System Details\nwrite failed: no space left on device"
                                 "\n-- Location\nZQFile.cpp:88, ZQDatabase.cpp:140\nFile: Plans <2026>.zqd\n" +
                                 tail;
        QCOMPARE(qs(dialog.mail_body()), expected);
    }

    void send_mails_the_whole_report()
    {
        // The characters &, #, ? and = all have a meaning in a link. Unless they are
        // percent-encoded, the body would be split or cut at the first & or #.
        const ZQErrDetails report = make_report(ZQSevInternal, "Save & close #2? failed");
        when_dialog_shown([](ZQErrorQt* dialog) {
            QTest::mouseClick(part<QPushButton>(dialog, "reportButton"), Qt::LeftButton);
            part<ZQTextEditQt>(dialog, "reportField")->setPlainText("a=b&c #d ?e");
            QTest::mouseClick(part<QPushButton>(dialog, "sendButton"), Qt::LeftButton);
        });
        // Blocks until the Send click closes the dialog, so the link has been recorded when it
        // returns.
        QCOMPARE(ZQErrorQt::show_error(report, 5), 0);
        QCOMPARE(m_mail.urls.size(), 1);
        const QUrl url = m_mail.urls[0];
        QCOMPARE(url.path(), QString("support@example.org"));
        const QUrlQuery query(url);
        // The query is split at its raw separators first and decoded afterwards, so an encoded &
        // stays part of the body.
        const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
        QVERIFY2(body.contains("-- Reported Details\nSave & close #2? failed\n"), qPrintable(body));
        QVERIFY(body.endsWith("--Information\na=b&c #d ?e"));
        // Query keys are case-sensitive, so "Subject" has to be spelled as the dialog writes it.
        QCOMPARE(query.queryItemValue("Subject", QUrl::FullyDecoded), QString("demo-1.2 Error Report"));
    }

    void quit_level_ends_the_program_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("quits");
        // The program ends when the severity is at least the level: 2 at 2 ends it, 2 at 3 does
        // not. The way the dialog is closed makes no difference, so OK, Escape, the window frame
        // and Send all appear with equal values.
        QTest::newRow("2 at 2, OK") << 2 << 2 << "ok" << true;
        QTest::newRow("2 at 3, OK") << 2 << 3 << "ok" << false;
        QTest::newRow("4 at 3, OK") << 4 << 3 << "ok" << true;
        QTest::newRow("3 at 3, Escape") << 3 << 3 << "escape" << true;
        QTest::newRow("3 at 3, frame") << 3 << 3 << "close" << true;
        QTest::newRow("3 at 3, Send") << 3 << 3 << "send" << true;
        QTest::newRow("1 at 2, Escape") << 1 << 2 << "escape" << false;
    }
    void quit_level_ends_the_program()
    {
        QFETCH(int, severity);
        QFETCH(int, level);
        QFETCH(QString, action);
        QFETCH(bool, quits);
        // Tells a dialog that was closed from one that never came up. Without it, a row that
        // expects 5 would pass with no dialog at all.
        bool shown = false;
        when_dialog_shown([&](ZQErrorQt* dialog) {
            shown = true;
            if (action == "ok")
                QTest::mouseClick(part<QPushButton>(dialog, "okButton"), Qt::LeftButton);
            else if (action == "escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (action == "send")
                QTest::mouseClick(part<QPushButton>(dialog, "sendButton"), Qt::LeftButton);
            else
                dialog->close();
        });
        // The program's own loop: the error dialog's quit ends it with the
        // report's code; otherwise a later exit ends it with 5. That exit goes round the
        // queue twice, so that a quit queued by the dialog has ended the loop
        // first; the guard drops it when the loop has ended.
        std::unique_ptr<QObject> guard(new QObject);
        QObject* g = guard.get();
        // The guard is the context object of the timer and of both queued calls. Qt drops them
        // when it is destroyed.
        QTimer::singleShot(0, g, [&, g] {
            ZQErrorQt::show_error(make_report(severity), level);
            QMetaObject::invokeMethod(
                g, [g] { QMetaObject::invokeMethod(g, [] { QCoreApplication::exit(5); }, Qt::QueuedConnection); },
                Qt::QueuedConnection);
        });
        const int code = QCoreApplication::exec();
        // Removes an exit that is still queued. Left alone, it could end the loop of the next row
        // with 5.
        guard.reset();
        QVERIFY(shown);
        // A quitting dialog must hand over the full code of the report, not only its severity. An
        // equal report is built again to compute it.
        QCOMPARE(code, quits ? make_report(severity).full_code() : 5);
    }

    void hooks_open_the_dialog()
    {
        ZQErrorQt::install_hooks();
        QVERIFY(zq_is_gui_application());
        QWidget window;
        window.setObjectName("plannerWindow");
        window.show();
        window.activateWindow();
        // The hook checked next reports the name of the active window, so the window must really
        // be active first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(ZQError::gui_hooks().active_window_name(), std::string("plannerWindow"));
        QString title;
        QString message;
        // Title and message are copied while the dialog is open and compared after error_show has
        // returned.
        when_dialog_shown([&](ZQErrorQt* dialog) {
            title = dialog->windowTitle();
            message = part<ZQLabelQt>(dialog, "errorField")->text();
            QTest::mouseClick(part<QPushButton>(dialog, "okButton"), Qt::LeftButton);
        });
        const int status = error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The name %s is taken.", "Budget");
        QCOMPARE(error_show(status, ZQSevInternal), ZQSevUser);
        QCOMPARE(title, QString("Warning"));
        QCOMPARE(message, QString("The name Budget is taken."));
        // Showing the error also uses it up: no error may remain pending afterwards.
        QVERIFY(!ZQError::instance()->has_error());
    }
};

QTEST_MAIN(TestErrorQt)
#include "tst_errorqt.moc"

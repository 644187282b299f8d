/*
 * Opens the text details dialog both as a modal window and as a page in a main window, and checks
 * what it shows, how it closes and what it reports. A modal call blocks, so its test registers a
 * step beforehand that looks at the dialog and closes it. A page call returns at once and is
 * driven afterwards. The answer travels through a connected slot, apart from the status the
 * opening call returns, and the clipboard serves as the witness for copying on close.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPointer>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Holds angle brackets, quotes, an ampersand and a complete bold tag. Read as markup, the tags
// would vanish from the plain text, so comparing with this constant shows whether the log was
// taken literally.
const char* const LogText = "09:12 Could not open /home/ann/Plans/<week 3>.zqd\n"
                            "09:13 Sync with host \"office-pc\" failed: <b>timeout</b> & retry\n"
                            "09:14 Gave up after 3 tries.";

// Sixty numbered lines, meant to be more than the dialog shows at once in the pictures.
std::string long_text()
{
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += "Line " + std::to_string(i) + ": the cloud folder \"Plans\" was copied from the server.\n";
    return text;
}

// The owner of the dialog's answer.
class Owner : public QObject
{
    Q_OBJECT
public:
    QList<int> results;
public Q_SLOTS:
    void closed(int result) { results << result; }
};

// A main window whose central widget is a page stack.
class StackWindow : public ZQMainWindowQt
{
public:
    // Owned by the window once setCentralWidget() has taken it.
    ZQWidgetMgrQt* stack;
    StackWindow()
    {
        setObjectName("detailsStackWindow");
        stack = new ZQWidgetMgrQt;
        QHBoxLayout* layout = new QHBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        // Mode 0 is the one without a slide, set before the page goes in.
        ZQAnimatedQt::push_mode(0);
        // This first page is why the stack later counts 2 with the details page open and 1 after
        // it has gone.
        layout->addWidget(new ZQWidgetQt(stack));
        setCentralWidget(stack);
    }
};

} // namespace

class TestDetailsQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_detailsqt"));
    }

    void form_has_the_named_parts()
    {
        // Without the Cancel flag there is a single Close button. The second dialog below sets it
        // and gets Cancel and Ok instead.
        ZQDetailsQt dialog("Dependencies", "Task 12 waits for task 9.", ZQFlags<ZQDetailsShow>(), nullptr);
        QCOMPARE(dialog.objectName(), QString("ZQDetailsQt"));
        QCOMPARE(dialog.windowTitle(), QString("Dependencies"));
        QVERIFY(dialog.findChild<ZQTextBrowserQt*>("textField"));
        ZQButtonBoxQt* top = dialog.findChild<ZQButtonBoxQt*>("mButtonBox");
        QVERIFY(top);
        QCOMPARE(dialog.button_box()->alternate_box(), top);
        // The box from the form exists but stays hidden. The buttons read below belong to the
        // dialog's button_box(), which keeps it as its alternate.
        QVERIFY(top->isHidden());
        QCOMPARE(zq_button_texts(&dialog), QStringList{"Close"});
        QVERIFY(zq_bar_button(&dialog, "Close")->toolTip().startsWith("Close the dialog."));

        ZQDetailsQt asking("Cloud", "Replace the copy?", ZQDetailsShow::Cancel, nullptr);
        QCOMPARE(zq_button_texts(&asking), (QStringList{"Cancel", "Ok"}));

        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQDetailsQt"));
        QVERIFY(qs(dump.str()).contains("ZQDialogQt"));
    }

    // Logs carry names from files and other hosts: only a whole HTML
    // document is markup, anything else shows as written.
    void only_a_whole_html_document_is_rich_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("document") << "<html><body><p><b>Done</b> at 9:00</p></body></html>" << "Done at 9:00";
        // Leading blanks and the case of the tag do not matter: after the line break and two
        // spaces, <HTML> still counts as the start of a document.
        QTest::newRow("document, capitals, blanks first") << "\n  <HTML><BODY>Synced</BODY></HTML>" << "Synced";
        QTest::newRow("log with tags") << LogText << LogText;
        // Markup that does not start with the html tag stays text, so the image address is
        // displayed and not loaded as a picture.
        QTest::newRow("fragment") << "<p>Done</p><img src=\"file:///etc/passwd\">"
                                  << "<p>Done</p><img src=\"file:///etc/passwd\">";
        // The tag has to come first; the same tag after "Result: " changes nothing.
        QTest::newRow("tag later in the text") << "Result: <html>" << "Result: <html>";
        // Four characters, one short of "<html", so a check of the beginning must cope with text
        // shorter than what it looks for.
        QTest::newRow("too short") << "<htm" << "<htm";
        QTest::newRow("empty") << "" << "";
    }
    void only_a_whole_html_document_is_rich_text()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ZQDetailsQt dialog("Log", text.toStdString(), ZQFlags<ZQDetailsShow>(), nullptr);
        QCOMPARE(dialog.text_field()->toPlainText(), shown);
    }

    void closing_copies_when_asked_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("copied");
        QTest::newRow("Close") << false << true << "Close" << ZQErrC_ok << true;
        // With no Cancel button Escape counts as Close: it reports ok and still copies. With one,
        // as in the row further down, it counts as Cancel and leaves the clipboard alone.
        QTest::newRow("Escape without cancel") << false << true << "Escape" << ZQErrC_ok << true;
        QTest::newRow("Ok") << true << true << "Ok" << ZQErrC_ok << true;
        QTest::newRow("Cancel") << true << true << "Cancel" << ZQErrC_okCancel << false;
        QTest::newRow("Escape with cancel") << true << true << "Escape" << ZQErrC_okCancel << false;
        QTest::newRow("Close, no copy") << false << false << "Close" << ZQErrC_ok << false;
    }
    void closing_copies_when_asked()
    {
        QFETCH(bool, withCancel);
        QFETCH(bool, copy);
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(bool, copied);
        // A known starting content makes "not copied" visible. The clipboard outlives each row, so
        // without this a copy from the row before could be taken for a new one.
        QApplication::clipboard()->setText("before");
        Owner owner;
        QString title;
        zq_when_modal_shown<ZQDetailsQt>([&](ZQDetailsQt* dialog) {
            title = dialog->windowTitle();
            if (action == "Escape")
                QTest::keyClick(dialog->text_field(), Qt::Key_Escape);
            else
                QTest::mouseClick(zq_bar_button(dialog, action), Qt::LeftButton);
        });
        const int status = ZQDetailsQt::show_details("Sync log", LogText,
                                                     zq_flag_if(withCancel, ZQDetailsShow::Cancel) |
                                                         zq_flag_if(copy, ZQDetailsShow::CopyOnClose),
                                                     ZQSlotQt(&owner, SLOT(closed(int))), nullptr);
        // The returned status only says that the dialog could be shown. It is ok in the Cancel
        // rows too, where the slot receives ZQErrC_okCancel.
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(title, QString("Sync log"));
        // Through the dialog's own close: a bare reject would send nothing.
        QCOMPARE(owner.results, QList<int>{result});
        // The copy is the whole log as written, tags included.
        QCOMPARE(QApplication::clipboard()->text(), copied ? QString(LogText) : QString("before"));
        QCOMPARE(zq_alive<ZQDetailsQt>(), 0);
    }

    void an_empty_slot_opens_and_reports_nothing()
    {
        ZQErrorCapture capture;
        // Shows that the step ran. Without it, a call that opened nothing and returned ok would
        // pass.
        bool opened = false;
        zq_when_modal_shown<ZQDetailsQt>([&](ZQDetailsQt* dialog) {
            opened = true;
            QTest::mouseClick(zq_bar_button(dialog, "Close"), Qt::LeftButton);
        });
        // An empty slot means that nobody wants the answer, which is not an error, unlike the
        // named slot that does not exist in the next test.
        QCOMPARE(ZQDetailsQt::show_details("Details", "Nothing to add.", ZQFlags<ZQDetailsShow>(), ZQSlotQt(), nullptr),
                 ZQErrC_ok);
        QVERIFY(opened);
        QVERIFY(!ZQError::instance()->has_error());
    }

    void a_slot_that_cannot_connect_opens_nothing()
    {
        ZQErrorCapture capture;
        Owner owner;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect: No such slot.*"));
        // The connection is made before the dialog is shown, so a failure returns here without
        // blocking and no closing step is needed.
        const int status = ZQDetailsQt::show_details("Details", "Text", ZQFlags<ZQDetailsShow>(),
                                                     ZQSlotQt(&owner, SLOT(missing(int))), nullptr);
        QVERIFY(error_is_failure(status));
        const ZQErrDetails* report = ZQError::instance()->top();
        QVERIFY(report);
        // The report must name the dialog's own source file. The location is printed if the check
        // fails.
        QVERIFY2(qs(report->location()).contains("ZQDetailsQt.cpp"), report->location().c_str());
        QCOMPARE(zq_alive<ZQDetailsQt>(), 0);
    }

    void pictures()
    {
        zq_when_modal_shown<ZQDetailsQt>([](ZQDetailsQt* dialog) {
            zq_save_screen(dialog, "details-long-text");
            // Closes directly with a result, without a button.
            dialog->close_dialog(ZQErrC_ok);
        });
        QCOMPARE(ZQDetailsQt::show_details("Sync log", long_text(), ZQFlags<ZQDetailsShow>(), ZQSlotQt(), nullptr),
                 ZQErrC_ok);
        zq_when_modal_shown<ZQDetailsQt>([](ZQDetailsQt* dialog) {
            zq_save_screen(dialog, "details-ok-cancel");
            dialog->close_dialog(ZQErrC_okCancel);
        });
        // Closed with ZQErrC_okCancel in the step, yet the call itself returns ok.
        QCOMPARE(
            ZQDetailsQt::show_details("Replace the cloud copy?", LogText, ZQDetailsShow::Cancel, ZQSlotQt(), nullptr),
            ZQErrC_ok);
    }

    void as_a_page_it_opens_in_the_window_stack()
    {
        // The window is passed to show_details() as the parent, and its page stack is where the
        // page is expected to land.
        StackWindow window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Owner owner;
        // Set again right before opening the page, so that it too comes in without a slide.
        ZQAnimatedQt::push_mode(0);
        QCOMPARE(ZQDetailsQt::show_details("Acknowledgements", long_text(),
                                           ZQDetailsShow::Cancel | ZQDetailsShow::AsPage,
                                           ZQSlotQt(&owner, SLOT(closed(int))), &window),
                 ZQErrC_ok);
        // A page does not block: the call is back while the page is up.
        ZQDetailsQt* page = qobject_cast<ZQDetailsQt*>(window.stack->top_page());
        QVERIFY(page);
        QCOMPARE(window.stack->page_count(), 2);
        QVERIFY(!page->isWindow());
        QVERIFY(page->isVisible());
        QVERIFY(owner.results.isEmpty());
        QVERIFY(zq_save_screen(&window, "details-as-page"));
        // Waits until the page has come to rest, so that the click on Ok does not land on a moving
        // button.
        QTRY_VERIFY(page->m_animation.state() != QAbstractAnimation::Running);
        QTest::mouseClick(zq_bar_button(page, "Ok"), Qt::LeftButton);
        QCOMPARE(owner.results, QList<int>{ZQErrC_ok});
        // The answer is there as soon as the click returns, while the removal of the page may need
        // the event loop, so only this check is retried.
        QTRY_COMPARE(window.stack->page_count(), 1);
    }
};

QTEST_MAIN(TestDetailsQt)
#include "tst_detailsqt.moc"

/*
 * Drives the container that puts a page widget between two button bars, both as a window of its
 * own and as a page of a stack. NotePage counts the calls that reach it and returns what the test
 * tells it to, so each test acts on the container or its buttons and then reads the page's
 * counters. StackHost supplies the main window with the stack. Closing is observed through the
 * finished_closing signal, whose first argument is the result code.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

// A small page: a note field and a button by which the page ends itself.
class NotePage : public ZQWidgetQt
{
    Q_OBJECT
public:
    int saves = 0;
    // Saves made as the container closed.
    int closingSaves = 0;
    int discards = 0;
    int displays = 0;
    // Returned by each save_changes call, so a test can make saving fail and later succeed on the
    // same page.
    int saveStatus = ZQErrC_ok;
    bool menus = false;
    // When false, do_update_display still counts the call but then goes on to the base class,
    // which turns to the page's container.
    bool ownRedraw = true;
    QLineEdit* note;

    explicit NotePage(QWidget* parent = nullptr) : ZQWidgetQt(parent)
    {
        setObjectName("notePage");
        QFormLayout* form = new QFormLayout(this);
        note = new QLineEdit("Call the printer about the proofs");
        note->setObjectName("note");
        QLabel* label = new QLabel("&Note:");
        label->setBuddy(note);
        form->addRow(label, note);
        QLineEdit* due = new QLineEdit("Fri 14:00");
        QLabel* dueLabel = new QLabel("&Due:");
        dueLabel->setBuddy(due);
        form->addRow(dueLabel, due);
        QPushButton* done = new QPushButton("&Done for today");
        done->setObjectName("doneButton");
        form->addRow(done);
        // Ends the page with a code that neither Ok nor Cancel gives, so a test can tell from the
        // result which way the container was closed.
        connect(done, &QPushButton::clicked, this, [this] { emit widget_closed(ZQErrC_okCreate); });
    }
    int save_changes(bool closing) override
    {
        ++saves;
        // Counted apart from saves so that a test can tell whether the page was told that the save
        // belongs to closing.
        closingSaves += closing ? 1 : 0;
        return saveStatus;
    }
    int discard_changes() override
    {
        ++discards;
        return ZQErrC_ok;
    }
    int do_update_display() override
    {
        ++displays;
        return ownRedraw ? ZQErrC_ok : ZQWidgetQt::do_update_display();
    }
    bool menus_enabled() override { return menus; }
};

// Main window whose central widget is a stack holding one page. The page count is therefore 1 at
// rest and 2 while a container is open on the stack.
class StackHost : public ZQMainWindowQt
{
public:
    ZQWidgetMgrQt* stack;
    QWidget* main;
    StackHost()
    {
        stack = new ZQWidgetMgrQt;
        QHBoxLayout* layout = new QHBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        ZQAnimatedQt::push_mode(0);
        main = new ZQWidgetQt(stack);
        main->setObjectName("mainPage");
        layout->addWidget(main);
        setCentralWidget(stack);
    }
    bool needs_update() override { return false; }
};

class TestWidgetContainerQt : public QObject
{
    Q_OBJECT

    TestHome m_home;

    // Finds a button by its exact text among all descendants of the given widget, and gives
    // nullptr if none matches. It sees ZQButtonQt objects only, so the plain QPushButton inside
    // NotePage is out of its reach.
    static ZQButtonQt* button(QWidget* in, const QString& text)
    {
        for (ZQButtonQt* b : in->findChildren<ZQButtonQt*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_widgetcontainerqt") != nullptr);
    }

    void form_holds_the_page_between_its_bars()
    {
        ZQWidgetContainerQt container;
        QCOMPARE(container.objectName(), QString("ZQWidgetContainerQt"));
        QCOMPARE(container.windowTitle(), QString("Dialog"));
        ZQButtonBoxQt* bar = container.findChild<ZQButtonBoxQt*>("buttonBox");
        ZQButtonBoxQt* top = container.findChild<ZQButtonBoxQt*>("mButtonBox");
        QWidget* holder = container.findChild<QWidget*>("container");
        QVERIFY(bar && top && holder);
        QCOMPARE(bar, container.button_box());
        QCOMPARE(bar->alternate_box(), top);
        ZQButtonQt* ok = button(bar, "Ok");
        ZQButtonQt* cancel = button(bar, "Cancel");
        QVERIFY(ok && cancel);
        QVERIFY(ok->isDefault());
        QCOMPARE(container.page(), nullptr);
        // Nothing to save or throw away yet.
        QCOMPARE(container.save_changes(true), ZQErrC_ok);
        QCOMPARE(container.discard_changes(), ZQErrC_ok);
        QCOMPARE(container.do_update_display(), ZQErrC_ok);
        QVERIFY(!container.menus_enabled());

        NotePage* page = new NotePage;
        // The container without a page answered false just above, so a true answer after set_page
        // can only come from the page.
        page->menus = true;
        // set_page moves the page into the holder widget. From then on Qt's parent ownership
        // deletes the page together with the container, and the test must not delete it.
        QCOMPARE(container.set_page("Note", page, false), ZQErrC_ok);
        QCOMPARE(container.windowTitle(), QString("Note"));
        QCOMPARE(page->parentWidget(), holder);
        QCOMPARE(container.page(), page);
        QVERIFY(container.menus_enabled());
        // A page without a help page gets no help button.
        QVERIFY(bar->findChildren<ZQButtonQt*>().size() == 2);

        container.resize(360, 200);
        QCOMPARE(container.show_dialog(), ZQErrC_ok);
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        QVERIFY(bar->isVisible());
        // The upper bar exists from the start but stays hidden here; the buttons are shown in the
        // lower one.
        QVERIFY(!top->isVisible());
        QVERIFY(page->isVisible());
        QVERIFY(zq_save_screen(&container, "ZQWidgetContainerQt"));

        std::ostringstream dump;
        container.dump(dump, 0);
        const QString text = qs(dump.str());
        QVERIFY(text.startsWith("ZQWidgetContainerQt"));
        QVERIFY(text.indexOf("Base Class") < text.indexOf("ZQDialogQt"));
    }

    void help_page_and_hidden_bars()
    {
        ZQWidgetContainerQt container;
        NotePage* page = new NotePage;
        // The help is set before the page is handed over. The container then gives the page's
        // manual and help text as its own, and its bar gains a help button.
        page->set_help("zuvor_note.html", "Writes a note.");
        // Passing true hides both bars. The buttons still exist, so the help button can be found
        // below although it is never visible.
        QCOMPARE(container.set_page("Note", page, true), ZQErrC_ok);
        QCOMPARE(qs(container.manual()), QString("zuvor_note.html"));
        QCOMPARE(qs(container.help_text()), QString("Writes a note."));
        bool help = false;
        // The help button is recognised by the start of its tooltip, so further text after that
        // sentence does no harm.
        for (ZQButtonQt* b : container.button_box()->findChildren<ZQButtonQt*>())
            help = help || b->toolTip().startsWith("Show help for this page.");
        QVERIFY(help);
        QCOMPARE(container.show_dialog(), ZQErrC_ok);
        QVERIFY(!container.button_box()->isVisible());
        QVERIFY(!container.alternate_box()->isVisible());
        QVERIFY(page->isVisible());
    }

    void results_of_the_buttons_and_the_page_data()
    {
        QTest::addColumn<bool>("asStackPage");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("discards");
        // Two ways of showing the page times three ways of ending it give six rows. Ok saves once,
        // Cancel discards once, and a page that ends itself does neither, because the container
        // leaves its data alone.
        for (bool stack : {false, true}) {
            const char* where = stack ? "page of a stack: " : "window: ";
            QTest::newRow(qPrintable(QString(where) + "Ok")) << stack << "Ok" << ZQErrC_ok << 1 << 0;
            QTest::newRow(qPrintable(QString(where) + "Cancel")) << stack << "Cancel" << ZQErrC_okCancel << 0 << 1;
            QTest::newRow(qPrintable(QString(where) + "page ends itself"))
                << stack << "&Done for today" << ZQErrC_okCreate << 0 << 0;
        }
    }
    void results_of_the_buttons_and_the_page()
    {
        QFETCH(bool, asStackPage);
        QFETCH(QString, press);
        QFETCH(int, result);
        QFETCH(int, saves);
        QFETCH(int, discards);
        StackHost host;
        host.resize(700, 360);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        NotePage* page = new NotePage(&host);
        // The page is deleted along with its container. The guarded pointer becomes null at that
        // moment, which the last check relies on.
        QPointer<NotePage> live = page;
        std::unique_ptr<QSignalSpy> finished;
        QPointer<ZQWidgetContainerQt> opened;
        bool found = false;
        // Finds the open container, attaches the spy and then clicks. It is a lambda because the
        // two cases need it at different times: directly after show_page for a stack page, but
        // from a timer for a modal window.
        auto press_it = [&] {
            ZQWidgetContainerQt* container =
                asStackPage ? qobject_cast<ZQWidgetContainerQt*>(zq_top_dialog(&host))
                            : qobject_cast<ZQWidgetContainerQt*>(QApplication::activeModalWidget());
            if (!container)
                return;
            opened = container;
            found = true;
            // The spy can't be made earlier, since show_page creates the container, and it must
            // exist before the click or the signal would be missed.
            finished = std::make_unique<QSignalSpy>(container, &ZQDialogQt::finished_closing);
            QPushButton* target = nullptr;
            // Searches QPushButton rather than ZQButtonQt, so that one loop finds the bar's
            // buttons as well as the page's own "&Done for today". The text must match exactly,
            // ampersand included.
            for (QPushButton* b : container->findChildren<QPushButton*>())
                if (b->text() == press)
                    target = b;
            if (target)
                QTest::mouseClick(target, Qt::LeftButton);
        };
        ZQAnimatedQt::push_mode(0);
        if (asStackPage) {
            // With the Stack flag show_page returns while the page is still open, so its place in
            // the stack can be checked before a button is pressed.
            QCOMPARE(ZQWidgetContainerQt::show_page("Note", page, ZQShowPage::Stack), ZQErrC_ok);
            QCOMPARE(host.stack->page_count(), 2);
            QCOMPARE(page->host(), zq_top_dialog(&host));
            QCOMPARE(page->host_window(), static_cast<QWidget*>(page->host()));
            // Index 0 is the main page and index 1 the new one. The click waits until the
            // animation has stopped, so that it doesn't land on a page still in motion.
            QTRY_COMPARE(host.stack->animated_at(1)->m_animation.state(), QAbstractAnimation::Stopped);
            press_it();
        } else {
            // Without the flag show_page doesn't return until the window is closed. The click has
            // to be queued beforehand so that it fires inside the modal event loop; placed after
            // the call it would never be reached.
            QTimer::singleShot(0, press_it);
            QVERIFY(!error_is_failure(ZQWidgetContainerQt::show_page("Note", page, ZQFlags<ZQShowPage>())));
        }
        QVERIFY(found);
        QVERIFY(finished);
        QCOMPARE(finished->size(), 1);
        QCOMPARE(finished->at(0).at(0).toInt(), result);
        // The page's counters have to be read before the QTRY_VERIFY below, because that runs the
        // event loop in which the container and page are deleted. After it, page is a dangling
        // pointer.
        QCOMPARE(page->saves, saves);
        // Ok closes the container: the page is told so.
        QCOMPARE(page->closingSaves, saves);
        QCOMPARE(page->discards, discards);
        QCOMPARE(host.stack->page_count(), 1);
        // The container and its page go once closed.
        QTRY_VERIFY(opened.isNull());
        QVERIFY(live.isNull());
    }

    void failed_save_keeps_the_page_open_data()
    {
        QTest::addColumn<int>("severity");
        QTest::newRow("message for the user") << 1;
        QTest::newRow("serious") << 2;
    }
    void failed_save_keeps_the_page_open()
    {
        QFETCH(int, severity);
        ZQErrorCapture capture;
        ZQWidgetContainerQt container;
        NotePage* page = new NotePage;
        QCOMPARE(container.set_page("Note", page, false), ZQErrC_ok);
        QCOMPARE(container.show_dialog(), ZQErrC_ok);
        QSignalSpy finished(&container, &ZQDialogQt::finished_closing);
        // Both reports carry the code that Cancel uses as an ordinary result, yet the status they
        // return must count as a failure. That is checked before the click, since the rest of the
        // test depends on it.
        page->saveStatus = severity == ZQSevUser ? error_report_user(ZQErrC_okCancel, ZQ_HERE, "The note is empty.")
                                                 : error_report_serious(ZQErrC_okCancel, ZQ_HERE, "Disk full.");
        QVERIFY(error_is_failure(page->saveStatus));
        QTest::mouseClick(button(container.button_box(), "Ok"), Qt::LeftButton);
        QCOMPARE(page->saves, 1);
        QCOMPARE(finished.size(), 0);
        QVERIFY(container.isVisible());
        // The closing flag has to be down again after the failed save, so that the next press of
        // Ok starts a fresh attempt.
        QVERIFY(!container.m_closing);
        // Saved the second time: closed.
        page->saveStatus = ZQErrC_ok;
        QTest::mouseClick(button(container.button_box(), "Ok"), Qt::LeftButton);
        // The spy has been listening since before the first click, so a size of 1 covers both
        // attempts: the failed one sent nothing, the second closed the container.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), ZQErrC_ok);
    }

    void redraws_pass_to_the_page()
    {
        ZQWidgetContainerQt container;
        NotePage* page = new NotePage;
        QCOMPARE(container.set_page("Note", page, false), ZQErrC_ok);
        QCOMPARE(container.do_update_display(), ZQErrC_ok);
        QCOMPARE(page->displays, 1);
        // A page that asks its window to redraw asks the container, which
        // must not hand the request back without end.
        page->ownRedraw = false;
        // The container calls the page, raising the count from 1 to 2. The page's base class asks
        // the container again, which stops there instead of calling the page a second time.
        QCOMPARE(container.do_update_display(), ZQErrC_ok);
        QCOMPARE(page->displays, 2);
        // Starting at the page costs one round more: the page counts 3 and asks the container, the
        // container calls the page, which counts 4 and asks again, and this time the container
        // stops.
        QCOMPARE(page->do_update_display(), ZQErrC_ok);
        QCOMPARE(page->displays, 4);
    }
};

QTEST_MAIN(TestWidgetContainerQt)
#include "tst_widgetcontainerqt.moc"

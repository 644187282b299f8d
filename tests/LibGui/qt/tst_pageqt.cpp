/*
 * Checks how pages and dialogs move, redraw and take touch input. Slide tests compare the
 * animation's start and end rectangles, its duration and the page's state number. Redraw tests use
 * subclasses that count calls, which shows whether a request reached the page, its window or its
 * host. The remaining tests feed hand-made gestures and touch events to the handlers and work the
 * copy strip, so no touch screen is needed.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQGestureHandlerQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQPlatformMenuQt.h"
#include "LibGui/qt/ZQSwipeGesture.h"
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QClipboard>
#include <QPushButton>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Windows and pages that count their redraws.
class CountingMain : public ZQMainWindowQt
{
public:
    int displays = 0;
    int level3 = 0;
    // Counts and stops there without calling the base class, so the tests see only that the
    // request arrived.
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
    int do_update_level3() override
    {
        ++level3;
        return ZQErrC_ok;
    }
};

// Counts like CountingMain, so that with both windows present a test can tell which one was asked.
class CountingDialog : public ZQDialogQt
{
public:
    using ZQDialogQt::ZQDialogQt;
    int displays = 0;
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
};

// Unlike the counting windows, this page counts and then goes on to the base class, so the normal
// handover still takes place.
class CountingPage : public ZQWidgetQt
{
public:
    using ZQWidgetQt::ZQWidgetQt;
    int own = 0;
    [[nodiscard]] int do_update_display() override
    {
        ++own;
        return ZQWidgetQt::do_update_display();
    }
};

class TestPageQt : public QObject
{
    Q_OBJECT

    static QRect end_rect(const ZQAnimatedQt& a) { return a.m_animation.endValue().toRect(); }
    // A value that is unset or no rectangle comes back as a null QRect, which matches none of the
    // expected rectangles.
    static QRect start_rect(const ZQAnimatedQt& a) { return a.m_animation.startValue().toRect(); }

private Q_SLOTS:
    // The mode picks which moves run at full length: 1 the opening one, 2 the closing one, 3 both.
    // The row with 7 checks that a value beyond these acts like 3.
    void modes_decide_which_moves_animate_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<bool>("closing");
        QTest::newRow("0 none") << 0 << false << false;
        QTest::newRow("1 opening") << 1 << true << false;
        QTest::newRow("2 closing") << 2 << false << true;
        QTest::newRow("3 both") << 3 << true << true;
        QTest::newRow("other both") << 7 << true << true;
    }
    void modes_decide_which_moves_animate()
    {
        QFETCH(int, mode);
        QFETCH(bool, opening);
        QFETCH(bool, closing);
        QWidget frame;
        frame.resize(800, 600);
        ZQWidgetQt page(&frame);
        page.m_mode = mode;
        page.setGeometry(0, 0, 300, 200);
        // The spy must exist before the first move, or the end of a 1 ms animation could be
        // missed.
        QSignalSpy finished(&page.m_animation, &QPropertyAnimation::finished);
        QCOMPARE(page.slide_in(QRect(100, 0, 300, 200), ZQAnimatedQt::Left), ZQErrC_ok);
        QCOMPARE(page.m_animation.duration(), opening ? 250 : 1);
        // Sliding in to the left starts one page width to the right of the target: 100 + 300 =
        // 400. Without animation the start is already the target.
        QCOMPARE(start_rect(page), opening ? QRect(400, 0, 300, 200) : QRect(100, 0, 300, 200));
        // The state changes when the move starts; the animation has not been waited for yet.
        QCOMPARE(page.m_state, 5);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(page.geometry(), QRect(100, 0, 300, 200));

        QCOMPARE(page.slide_out(ZQAnimatedQt::Right), ZQErrC_ok);
        QCOMPARE(page.m_animation.duration(), closing ? 250 : 1);
        QCOMPARE(page.m_state, 1);
        // Even an instant move runs, so its end is always announced.
        QTRY_COMPARE(finished.count(), 2);
        // The way out is the page's own width less 2, counted from where it stands: 100 + 300 - 2
        // = 398. The frame's width of 800 plays no part.
        QCOMPARE(page.geometry(), QRect(398, 0, 300, 200));
    }

    // Directions are 0 down, 1 up, 2 right and 3 left. Moving out shifts by the page's size and
    // then 2 back: right ends at 400 - 2 = 398, left at -400 - 2 = -402. Moving behind shifts by
    // the size less 2 either way, so 300 gives 298 or -298. Moving in starts a full size away from
    // the target on the opposite side: up to y 50 starts at 50 + 200 = 250, down at 50 - 200 =
    // -150.
    void slides_end_where_they_should_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QRect>("from");
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QRect>("end");
        QTest::addColumn<int>("state");
        const QRect at0(0, 0, 400, 300);
        QTest::newRow("out right") << "out" << 2 << at0 << at0 << QRect(398, 0, 400, 300) << 1;
        QTest::newRow("out left") << "out" << 3 << at0 << at0 << QRect(-402, 0, 400, 300) << 1;
        QTest::newRow("out up") << "out" << 1 << at0 << at0 << QRect(0, -302, 400, 300) << 1;
        QTest::newRow("out down") << "out" << 0 << at0 << at0 << QRect(0, 298, 400, 300) << 1;
        const QRect p300(0, 0, 300, 200);
        QTest::newRow("behind left") << "behind" << 3 << p300 << p300 << QRect(-298, 0, 300, 200) << 3;
        QTest::newRow("behind right") << "behind" << 2 << p300 << p300 << QRect(298, 0, 300, 200) << 3;
        const QRect in(100, 50, 300, 200);
        QTest::newRow("in left") << "in" << 3 << p300 << QRect(400, 50, 300, 200) << in << 5;
        QTest::newRow("in right") << "in" << 2 << p300 << QRect(-200, 50, 300, 200) << in << 5;
        QTest::newRow("in up") << "in" << 1 << p300 << QRect(100, 250, 300, 200) << in << 5;
        QTest::newRow("in down") << "in" << 0 << p300 << QRect(100, -150, 300, 200) << in << 5;
        QTest::newRow("move") << "move" << 0 << p300 << p300 << in << 5;
    }
    void slides_end_where_they_should()
    {
        QFETCH(QString, move);
        QFETCH(int, direction);
        QFETCH(QRect, from);
        QFETCH(QRect, start);
        QFETCH(QRect, end);
        QFETCH(int, state);
        QWidget frame;
        frame.resize(800, 600);
        ZQWidgetQt page(&frame);
        // The starting place matters for out, behind and move, which begin where the page stands;
        // in takes its start from the target.
        page.setGeometry(from);
        if (move == "out")
            QCOMPARE(page.slide_out(direction), ZQErrC_ok);
        else if (move == "behind")
            QCOMPARE(page.slide_behind(direction), ZQErrC_ok);
        else if (move == "in")
            QCOMPARE(page.slide_in(QRect(100, 50, 300, 200), direction), ZQErrC_ok);
        else
            QCOMPARE(page.move_page(QRect(100, 50, 300, 200)), ZQErrC_ok);
        QCOMPARE(start_rect(page), start);
        QCOMPARE(end_rect(page), end);
        // A page made without a pushed mode has mode 3, so moves in both directions take the full
        // 250 ms.
        QCOMPARE(page.m_animation.duration(), 250);
        QCOMPARE(page.m_state, state);
        // A page on its way out has its minimum size set to its current size.
        if (move == "out")
            QCOMPARE(page.minimumSize(), from.size());
        // The end points are already known, so the test doesn't wait for the move to play.
        page.m_animation.stop();
    }

    // Walks through the state numbers: 0 for a new page, 5 once placed, 2 after hiding, 4 after
    // opening and 3 after lowering.
    void states_follow_placing_hiding_and_showing()
    {
        QWidget frame;
        ZQWidgetQt page(&frame);
        QCOMPARE(page.m_state, 0);
        // A child counts as visible only when its parents are shown too, so the frame must be
        // shown before isVisible is checked.
        frame.show();
        page.place_page(QRect(5, 6, 70, 80));
        QCOMPARE(page.m_state, 5);
        QCOMPARE(page.geometry(), QRect(5, 6, 70, 80));
        QVERIFY(page.isVisible());
        page.hide_page();
        QCOMPARE(page.m_state, 2);
        QVERIFY(!page.isVisible());
        // Syncing turns the passing state 2 of a hidden page into 0, but leaves the 4 of an opened
        // page alone, as the second call below shows.
        page.sync_state();
        QCOMPARE(page.m_state, 0);
        page.open_page();
        QCOMPARE(page.m_state, 4);
        page.sync_state();
        QCOMPARE(page.m_state, 4);
        page.lower_page();
        QCOMPARE(page.m_state, 3);

        page.set_close_with_child(true);
        page.set_replace(true);
        QVERIFY(page.auto_close());
        QVERIFY(page.replace());
        std::ostringstream dump;
        // The qualified name skips overrides, so only the output of ZQAnimatedQt is looked at.
        page.ZQAnimatedQt::dump(dump, 0);
        QVERIFY(qs(dump.str()).contains(QRegularExpression("autoClose: *1")));
        QVERIFY(qs(dump.str()).contains(QRegularExpression("mode: *3")));
    }

    // The pushed mode is state shared by all these classes and is used up by the next object
    // built, be it dialog or page. A push that no object takes would end up in whatever is built
    // next, even in a later test.
    void a_pushed_mode_applies_to_the_next_one_only()
    {
        ZQAnimatedQt::push_mode(1);
        ZQDialogQt first;
        ZQDialogQt second;
        QCOMPARE(first.m_mode, 1);
        // The push was used up by the first dialog, so this one gets the default 3.
        QCOMPARE(second.m_mode, 3);
        // Zero must count as a pushed value and not as "nothing pushed", which would give 3.
        ZQAnimatedQt::push_mode(0);
        ZQWidgetQt page;
        QCOMPARE(page.m_mode, 0);
    }

    void hosted_page_triggers_its_container()
    {
        CountingMain main;
        // The parents own the container and the pages, so nothing here is deleted by hand.
        CountingDialog* container = new CountingDialog(&main);
        ZQWidgetQt* page = new ZQWidgetQt(&main);
        main.setCentralWidget(page);
        page->trigger_update();
        // A trigger only starts the window's timer; the redraw comes later from the event loop,
        // hence the waiting compare below.
        QVERIFY(main.update_timer().isActive());
        QVERIFY(!container->update_timer().isActive());
        QTRY_COMPARE(main.displays, 1);

        // From here on the host is asked instead of the window that the page sits in.
        page->set_host(container);
        QCOMPARE(page->host_window(), static_cast<QWidget*>(container));
        page->trigger_update();
        QVERIFY(container->update_timer().isActive());
        QVERIFY(!main.update_timer().isActive());
        QTRY_COMPARE(container->displays, 1);
        // Still 1 from the first trigger: the hosted page's request has not reached the main
        // window as well.
        QCOMPARE(main.displays, 1);

        // Without a host, a page in a dialog asks the main window behind it.
        ZQWidgetQt* inDialog = new ZQWidgetQt(container);
        inDialog->trigger_update();
        // Both timers ran out in the waits above, so an active one can only come from the last
        // trigger.
        QVERIFY(main.update_timer().isActive());
        QVERIFY(!container->update_timer().isActive());
    }

    void pages_hand_refreshes_to_their_window()
    {
        CountingMain main;
        CountingPage* page = new CountingPage(&main);
        main.setCentralWidget(page);
        // The page's own redraw is its window's.
        QCOMPARE(page->ZQWidgetQt::do_update_display(), ZQErrC_ok);
        QCOMPARE(main.displays, 1);
        QCOMPARE(page->ZQWidgetQt::do_update_level3(), ZQErrC_ok);
        QCOMPARE(main.level3, 1);

        CountingDialog dialog;
        CountingPage* inDialog = new CountingPage(&dialog);
        // No database window is open: the dialog redraws itself.
        QCOMPARE(inDialog->update_display(false), ZQErrC_ok);
        QCOMPARE(dialog.displays, 1);
        // The dialog did the redraw, so the page's own redraw must not have been called as well.
        QCOMPARE(inDialog->own, 0);

        // A page on its own redraws itself, once.
        CountingPage alone;
        QCOMPARE(alone.update_display(true), ZQErrC_ok);
        QCOMPARE(alone.own, 1);
        // With no window to hand it to, a data update ends in the page's own redraw and takes the
        // count from 1 to 2.
        QCOMPARE(alone.do_update_data(), ZQErrC_ok);
        QCOMPARE(alone.own, 2);
    }

    void without_the_gui_application_object()
    {
        // This program has no application object: dialogs see no database windows.
        QCOMPARE(ZQApplicationQt::current(), nullptr);
        // Asking for the missing object makes an error report, which the capture is there to take
        // in.
        ZQErrorCapture capture;
        int code = 0;
        std::string message;
        try {
            QCOMPARE(ZQApplicationQt::instance(), nullptr);
        } catch (const ZQErrDetails& d) {
            code = d.full_code();
            message = d.detail(0);
        }
        // The failure may be thrown or only reported. When nothing was caught, code and message
        // are taken from the top of the error stack, so both ways meet the same checks.
        if (!code && ZQError::instance()->top()) {
            code = ZQError::instance()->current_code();
            message = ZQError::instance()->top()->detail(0);
        }
        QCOMPARE(error_severity(code), ZQSevInternal);
        QCOMPARE(qs(message), QString("Missing ZQApplicationQt"));
    }

    void gestures_are_inert_on_the_desktop()
    {
        QVERIFY(!zq_is_touch_platform());
        QWidget parent;
        ZQWidgetQt page(&parent);
        QVERIFY(page.popup_menu());
        // A page's strip belongs to the page's parent, whereas a label or text browser, tested
        // below, owns its strip itself.
        QCOMPARE(page.popup_menu()->parentWidget(), &parent);
        QVERIFY(page.popup_menu()->isHidden());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A plain mouse press is turned down and left for normal handling.
        QVERIFY(!page.handle_gesture(&press, QPoint(), true, 0));
        QVERIFY(!ZQGestureHandlerQt::pass_swipe(&page, nullptr));
        QVERIFY(page.popup_enabled());
        page.set_popup_enabled(false);
        QVERIFY(!page.popup_enabled());
        // Nothing was grabbed, so no swipe can reach the page.
        QCOMPARE(zq_swipe_gesture_type, Qt::GestureType(0));
    }

    // The copy strip is made at the first call only, and the widget still
    // takes its select-all and copy.
    void a_late_copy_strip_reaches_its_widget_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("label") << false;
        QTest::newRow("text browser") << true;
    }
    void a_late_copy_strip_reaches_its_widget()
    {
        QFETCH(bool, browser);
        QWidget window;
        // Two views of one object: the handler side gives the strip, the widget side is compared
        // with the strip's parent.
        ZQGestureHandlerQt* handler = nullptr;
        QWidget* widget = nullptr;
        if (browser) {
            auto* view = new ZQTextBrowserQt(&window);
            view->setPlainText("Budget meeting");
            handler = view;
            widget = view;
        } else {
            auto* label = new ZQLabelQt(&window);
            label->setText("Budget meeting");
            handler = label;
            widget = label;
        }
        QVERIFY(window.findChildren<ZQPlatformMenuQt*>().isEmpty());
        ZQPlatformMenuQt* strip = handler->popup_menu();
        QVERIFY(strip);
        // A second call must return the same strip and not build another one.
        QCOMPARE(handler->popup_menu(), strip);
        QCOMPARE(strip->parentWidget(), widget);
        QCOMPARE(window.findChildren<ZQPlatformMenuQt*>().size(), 1);
        // Emptied first, so that text left from earlier can't pass for the copy.
        QApplication::clipboard()->clear();
        // Selecting comes first because copying takes the selection. The slots are called directly
        // since the strip isn't shown.
        strip->selectAll_pressed();
        strip->copy_pressed();
        QCOMPARE(QApplication::clipboard()->text(), QString("Budget meeting"));
    }

    void swipes_go_to_a_listener_or_up_the_parents()
    {
        ZQDialogQt dialog;
        ZQWidgetQt* page = new ZQWidgetQt(&dialog);
        // Only the dialog is spied on at first, since a connected spy is itself a listener.
        QSignalSpy dialogRight(&dialog, &ZQDialogQt::swipe_right);
        ZQSwipeGesture swipe;
        swipe.m_horizontal = ZQSwipeGesture::MovedRight;
        // Nobody listens to the page: the dialog above takes it.
        QVERIFY(page->handle_swipe(&swipe));
        QCOMPARE(dialogRight.count(), 1);
        // This spy makes the page a listened-to widget. The next swipe stops there: handle_swipe
        // returns false, and the dialog's count stays at 1.
        QSignalSpy pageRight(page, &ZQWidgetQt::swipe_right);
        QVERIFY(!page->handle_swipe(&swipe));
        QCOMPARE(pageRight.count(), 1);
        QCOMPARE(dialogRight.count(), 1);
    }

    void recognizer_follows_one_touch_point()
    {
        QTouchDevice device;
        device.setType(QTouchDevice::TouchScreen);
        // Builds an event with one touch point, with the same id 1 each time, so that the
        // recognizer sees a single finger moving. The event keeps a pointer to the device, which
        // must outlive it.
        auto touch = [&](QEvent::Type type, QPointF at, Qt::TouchPointState state) {
            QTouchEvent::TouchPoint p(1);
            p.setScreenPos(at);
            p.setState(state);
            return QTouchEvent(type, &device, Qt::NoModifier, state, {p});
        };
        ZQSwipeGestureRecognizer recognizer;
        QWidget target;
        // The recognizer hands over a new gesture, and the unique_ptr deletes it at the end.
        std::unique_ptr<QGesture> g(recognizer.create(&target));
        ZQSwipeGesture* swipe = static_cast<ZQSwipeGesture*>(g.get());
        // Creating the gesture also switches on touch events for the target, without which Qt
        // would not deliver them.
        QVERIFY(target.testAttribute(Qt::WA_AcceptTouchEvents));

        QTouchEvent begin = touch(QEvent::TouchBegin, {100, 100}, Qt::TouchPointPressed);
        QCOMPARE(recognizer.recognize(swipe, &target, &begin), QGestureRecognizer::MayBeGesture);
        // 30 to the right and 5 down from the start is not yet enough to decide.
        QTouchEvent small = touch(QEvent::TouchUpdate, {130, 105}, Qt::TouchPointMoved);
        QCOMPARE(recognizer.recognize(swipe, &target, &small), QGestureRecognizer::MayBeGesture);
        // Now 60 to the right in all, which triggers, although this step is again only 30 long.
        // The 10 downwards is too little to count as a vertical move.
        QTouchEvent far = touch(QEvent::TouchUpdate, {160, 110}, Qt::TouchPointMoved);
        QCOMPARE(recognizer.recognize(swipe, &target, &far), QGestureRecognizer::TriggerGesture);
        QVERIFY(swipe->is_right());
        QVERIFY(!swipe->is_up() && !swipe->is_down());
        QTouchEvent end = touch(QEvent::TouchEnd, {160, 110}, Qt::TouchPointReleased);
        QCOMPARE(recognizer.recognize(swipe, &target, &end), QGestureRecognizer::FinishGesture);

        // Turning back on the axis that moved is no swipe.
        QCOMPARE(recognizer.recognize(swipe, &target, &begin), QGestureRecognizer::MayBeGesture);
        QCOMPARE(recognizer.recognize(swipe, &target, &far), QGestureRecognizer::TriggerGesture);
        // From 160 back to 150: the finger is still 50 right of its start, but the turn alone
        // cancels the swipe.
        QTouchEvent back = touch(QEvent::TouchUpdate, {150, 110}, Qt::TouchPointMoved);
        QCOMPARE(recognizer.recognize(swipe, &target, &back), QGestureRecognizer::CancelGesture);
        recognizer.reset(swipe);
        QVERIFY(!swipe->is_right());
    }

    void platform_menu_strip()
    {
        QWidget window;
        window.resize(400, 200);
        ZQPlatformMenuQt* strip = new ZQPlatformMenuQt(true, &window);
        // isHidden looks at the widget's own flag, so this holds even though the window isn't
        // shown yet.
        QVERIFY(strip->isHidden());
        QCOMPARE(strip->objectName(), QString("ZQPlatformMenuQt"));
        QSignalSpy cut(strip, &ZQPlatformMenuQt::cut_selected);
        QSignalSpy all(strip, &ZQPlatformMenuQt::select_all_selected);
        QPushButton* cutButton = strip->findChild<QPushButton*>("cutButton");
        QPushButton* copyButton = strip->findChild<QPushButton*>("copyButton");
        QPushButton* pasteButton = strip->findChild<QPushButton*>("pasteButton");
        QPushButton* selectAll = strip->findChild<QPushButton*>("selectAllButton");
        QVERIFY(cutButton && copyButton && pasteButton && selectAll);

        window.show();
        // Shown for the picture only; the desktop never shows it.
        strip->show_menu(QPoint(390, 190), true);
        QVERIFY(strip->isVisible());
        // The asked point (390, 190) lies almost in the corner of the 400 by 200 window, so the
        // strip has to be shifted left to fit.
        QVERIFY(strip->geometry().right() < window.width());
        QVERIFY(cutButton->isVisible() && copyButton->isVisible() && pasteButton->isVisible());
        QVERIFY(zq_save_screen(strip, "ZQPlatformMenuQt"));

        QTest::mouseClick(selectAll, Qt::LeftButton);
        QCOMPARE(all.count(), 1);
        // Select-all keeps the strip open for the cut or copy that follows and only takes its own
        // button away. Cut, pressed below, closes the strip.
        QVERIFY(strip->isVisible());
        QVERIFY(!selectAll->isVisible());
        QVERIFY(copyButton->isVisible() && cutButton->isVisible());
        QTest::mouseClick(cutButton, Qt::LeftButton);
        QCOMPARE(cut.count(), 1);
        QVERIFY(strip->isHidden());

        // Declared after the window, so it is destroyed first and leaves its parent's child list
        // before the window deletes its children.
        ZQPlatformMenuQt readOnly(false, &window);
        readOnly.show_menu(QPoint(0, 0), false);
        QVERIFY(!readOnly.findChild<QPushButton*>("cutButton")->isVisible());
        QVERIFY(!readOnly.findChild<QPushButton*>("pasteButton")->isVisible());
        QVERIFY(!readOnly.findChild<QPushButton*>("copyButton")->isVisible());
        // Also proves that the strip is on screen; otherwise the three checks above would hold for
        // any button.
        QVERIFY(readOnly.findChild<QPushButton*>("selectAllButton")->isVisible());
    }
};

QTEST_MAIN(TestPageQt)
#include "tst_pageqt.moc"

/*
 * Tests the pop-up that shows alerts one at a time, the highest priority first. The tests hand
 * alerts to a fresh ZQNotifyDialogQt, act through button presses, close() or signals, and read
 * back the label, the visibility and the held list. The outcome depends on the application's
 * active window: an alert added while another window of the program is active empties the list, so
 * the order of making windows and adding alerts is part of each scenario. Two tests go further and
 * run the event loop or a session save, to see how the pop-up goes when the program ends.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQNotifyDialogQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSessionManager>
#include <QtGui/private/qguiapplication_p.h>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>
#include <memory>
#include <random>
#include <vector>

using namespace ZQTarvel;

namespace {

// Two calls with the same arguments give equal alerts, which the tests use to remove an alert they
// no longer hold an object for.
ZQNotifyItem alert(const std::string& message, int id, double priority)
{
    return ZQNotifyItem(message, ZQId(id, 0, 0), 2, priority);
}

QPushButton* button(ZQNotifyDialogQt& dialog, const char* name)
{
    // Looks the button up by its object name, so the names in the form are part of what is tested;
    // an unknown name gives null.
    return dialog.findChild<QPushButton*>(name);
}

// The buttons act when the mouse button goes down.
void press(ZQNotifyDialogQt& dialog, const char* name)
{
    QPushButton* b = button(dialog, name);
    // On failure this leaves press() only, and the calling test goes on, marked as failed.
    QVERIFY2(b, name);
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
}

// A window of the program that the user works in.
std::unique_ptr<QWidget> active_window()
{
    std::unique_ptr<QWidget> window(new QWidget());
    window->setWindowTitle("Planner");
    window->resize(300, 200);
    window->show();
    window->activateWindow();
    // The window system grants activation some time after the request. If it does not come within
    // the wait, the window is destroyed and null is returned, so callers must check the result.
    // The window stays active only while the caller keeps the pointer.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

} // namespace

class TestNotifyDialogQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase() { QVERIFY(test_install_settings_store("tst_notifydialogqt") != nullptr); }

    // Runs before each test and each data row. A window left active by the one before would make
    // the dialog drop its alerts, so this waits until none is.
    void init() { QTRY_VERIFY(QApplication::activeWindow() == nullptr); }

    void the_form_has_its_names_and_texts()
    {
        ZQNotifyDialogQt dialog;
        QCOMPARE(dialog.windowTitle(), QString("Notification..."));
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        // Together with the stay-on-top flag, this lets the pop-up appear over other programs
        // without taking the keyboard from them.
        QVERIFY(dialog.testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(button(dialog, "closeButton")->text(), QString("Close"));
        QCOMPARE(button(dialog, "closeAllButton")->text(), QString("Close All"));
        QCOMPARE(button(dialog, "optionsButton")->text(), QString("Options"));
        QCOMPARE(button(dialog, "goButton")->text(), QString("Go"));
        QVERIFY(button(dialog, "goButton")->isDefault());
        QCOMPARE(button(dialog, "goButton")->toolTip(), QString("Views the entry that triggered the notification."));
        // The application has no logo: the picture's place stays empty.
        QVERIFY(dialog.logo_label()->pixmap(Qt::ReturnByValue).isNull());
        // The label keeps its size without a picture, so the texts beside it do not move.
        QCOMPARE(dialog.logo_label()->size(), QSize(48, 48));
    }

    void the_most_urgent_alert_shows_first_and_close_goes_on()
    {
        ZQNotifyDialogQt dialog;
        // The lower priority goes in first, so the second alert has to overtake it: 5 shows before
        // 1.
        QCOMPARE(dialog.add_notification(alert("Pay the rent", 11, 1)), int(ZQErrC_ok));
        QCOMPARE(dialog.add_notification(alert("Dentist at 10:00", 12, 5)), int(ZQErrC_ok));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.message_label()->text(), QString("Dentist at 10:00"));
        QVERIFY(dialog.close_all_button()->isVisible());
        // Shown without taking the focus from the program the user works in.
        QVERIFY(!dialog.isActiveWindow());
        QVERIFY(QApplication::activeWindow() == nullptr);
        zq_save_screen(&dialog, "notifydialogqt_two_alerts");

        // Close drops the alert on show and moves to the next; only the close of the last one
        // hides the pop-up.
        press(dialog, "closeButton");
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.message_label()->text(), QString("Pay the rent"));
        press(dialog, "closeButton");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.notifications().count(), 0);
    }

    void equal_priorities_keep_their_order()
    {
        ZQNotifyDialogQt dialog;
        // A larger number is more urgent, and equal numbers keep the order of arrival: priorities
        // 3, 3, 1 stay First, Second, Low.
        QCOMPARE(dialog.add_notification(alert("First", 1, 3)), ZQErrC_ok);
        QCOMPARE(dialog.add_notification(alert("Second", 2, 3)), ZQErrC_ok);
        QCOMPARE(dialog.add_notification(alert("Low", 3, 1)), ZQErrC_ok);
        QCOMPARE(dialog.message_label()->text(), QString("First"));
        // The alert is built anew here, so the match goes by its content and not by its address.
        QCOMPARE(dialog.remove_notification(alert("First", 1, 3)), ZQErrC_ok);
        QCOMPARE(dialog.message_label()->text(), QString("Second"));
        // A remove of what is not held changes nothing.
        QCOMPARE(dialog.remove_notification(alert("Never added", 9, 3)), ZQErrC_ok);
        QCOMPARE(dialog.notifications().count(), 2);
        // isHidden() tells whether the button itself was hidden, whatever the state of the dialog
        // around it. Close All stays while two alerts are held and goes when one is left.
        QVERIFY(!dialog.close_all_button()->isHidden());
        QCOMPARE(dialog.remove_notification(alert("Low", 3, 1)), ZQErrC_ok);
        QVERIFY(dialog.close_all_button()->isHidden());
    }

    void many_at_once_as_one_by_one_data()
    {
        QTest::addColumn<bool>("programActive");
        QTest::addColumn<int>("held");
        QTest::newRow("pop-up keeps them, empty before") << false << 0;
        QTest::newRow("pop-up keeps them, some held") << false << 5;
        QTest::newRow("program window active") << true << 0;
    }

    // Alerts handed over in one call end as the same alerts handed over one
    // by one: the held list in its order, the text shown, the pop-up's state.
    // The two runs go one after the other: a shown pop-up may be the active window.
    void many_at_once_as_one_by_one()
    {
        QFETCH(bool, programActive);
        QFETCH(int, held);
        // The fixed seed gives the same priorities on every run. With 60 alerts over 5 priorities,
        // at least 12 share one, so the order of equal priorities is put to the test as well.
        std::mt19937 random(11);
        std::vector<std::shared_ptr<const ZQNotifyItem>> items;
        for (int i = 0; i < 60; ++i)
            items.push_back(std::make_shared<const ZQNotifyItem>(
                alert("Alert " + std::to_string(i), i, static_cast<double>(random() % 5))));
        // Returns a record of the end state as strings. The check macros cannot be used here,
        // since they return without a value, so a failure is written into the record instead.
        const auto run = [&](bool batched) {
            QStringList out;
            ZQNotifyDialogQt dialog;
            // Ids from 100 keep clear of the batch's 0 to 59. Five held alerts get the priorities
            // 0, 1, 2, 0, 1, so the batch has to be merged among them.
            for (int i = 0; i < held; ++i)
                if (dialog.add_notification(alert("Held " + std::to_string(i), 100 + i, i % 3)) != ZQErrC_ok)
                    out << "failed";
            // Lives until the lambda returns, so the window stays active through all the adds, and
            // it is destroyed before the dialog.
            std::unique_ptr<QWidget> window;
            if (programActive && !(window = active_window()))
                out << "no window";
            if (batched) {
                if (dialog.add_notifications(items) != ZQErrC_ok)
                    out << "failed";
            } else {
                for (const auto& item : items)
                    if (dialog.add_notification(*item) != ZQErrC_ok)
                        out << "failed";
            }
            for (const ZQNotifyItem* n : dialog.notifications())
                out << QString::fromStdString(n->message()) + "/" + QString::number(n->priority());
            out << dialog.message_label()->text() << (dialog.isVisible() ? "shown" : "hidden")
                << (dialog.close_all_button()->isHidden() ? "one" : "all");
            return out;
        };
        const QStringList single = run(false);
        // The first run's windows must have lost their active state, or the second run would start
        // from other conditions.
        QTRY_VERIFY(QApplication::activeWindow() == nullptr);
        const QStringList batch = run(true);
        QCOMPARE(batch, single);
        // Both runs could fail alike and still be equal, but an extra "failed" entry changes the
        // size. Three entries describe the pop-up, the rest are alerts: 60 + 0 + 3 = 63, 60 + 5 +
        // 3 = 68, and 0 + 3 = 3 with an active window.
        QCOMPARE(batch.size(), (programActive ? 0 : 60 + held) + 3);
    }

    void texts_of_entries_are_plain_text()
    {
        ZQNotifyDialogQt dialog;
        const std::string title = "<b>Review</b> <a href=\"http://x\">budget</a> & plan";
        QCOMPARE(dialog.add_notification(alert(title, 1, 1)), ZQErrC_ok);
        QCOMPARE(dialog.message_label()->text(), QString::fromStdString(title));
        // text() gives back the same string in either format, so only this check shows that the
        // tags are not rendered. A label left at its default would detect them as rich text.
        QCOMPARE(dialog.message_label()->textFormat(), Qt::PlainText);
    }

    void an_active_program_window_takes_precedence()
    {
        ZQNotifyDialogQt dialog;
        QCOMPARE(dialog.add_notification(alert("Held", 1, 1)), ZQErrC_ok);
        QVERIFY(dialog.isVisible());
        std::unique_ptr<QWidget> window = active_window();
        QVERIFY(window);
        // The add still reports success, but nothing is kept: neither the new alert, despite its
        // priority of 9, nor the one held before.
        QCOMPARE(dialog.add_notification(alert("While working", 2, 9)), ZQErrC_ok);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.notifications().count(), 0);
    }

    void the_pop_up_itself_being_active_keeps_its_alerts()
    {
        ZQNotifyDialogQt dialog;
        QCOMPARE(dialog.add_notification(alert("Held", 1, 1)), ZQErrC_ok);
        // The user clicked into the pop-up.
        dialog.activateWindow();
        // Without this wait the add could run with no active window at all, and the case meant
        // here would go untested.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.add_notification(alert("Next", 2, 9)), ZQErrC_ok);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.notifications().count(), 2);
        QCOMPARE(dialog.message_label()->text(), QString("Next"));
    }

    void close_all_hides_and_drops_every_alert()
    {
        ZQNotifyDialogQt dialog;
        QCOMPARE(dialog.add_notification(alert("One", 1, 1)), ZQErrC_ok);
        QCOMPARE(dialog.add_notification(alert("Two", 2, 2)), ZQErrC_ok);
        press(dialog, "closeAllButton");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.notifications().count(), 0);
    }

    void go_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised main window") << true;
        QTest::newRow("main window in view") << false;
    }

    void go()
    {
        QFETCH(bool, minimised);
        QWidget main;
        main.resize(400, 300);
        if (minimised)
            main.showMinimized();
        else
            main.show();
        QApplication::processEvents();
        // The user works in another program.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(QApplication::activeWindow() == nullptr);
        ZQNotifyDialogQt dialog;
        dialog.set_main_window(&main);
        QCOMPARE(dialog.add_notification(alert("Low", 21, 1)), ZQErrC_ok);
        QCOMPARE(dialog.add_notification(alert("Meeting", 42, 5)), ZQErrC_ok);
        QVERIFY(dialog.isVisible());
        QList<ZQId> selected;
        connect(&dialog, &ZQNotifyDialogQt::selected, [&selected](ZQId id) { selected << id; });
        press(dialog, "goButton");
        QCOMPARE(selected.size(), 1);
        // Go reports the alert on show, which is 42 with priority 5, and not 21, which was added
        // first. It then drops the whole list, 21 included.
        QCOMPARE(selected.first(), ZQId(42, 0, 0));
        QVERIFY(!main.isMinimized());
        QVERIFY(main.isVisible());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.notifications().count(), 0);
        if (minimised)
            QTRY_VERIFY(main.isActiveWindow());
    }

    void options_asks_for_the_first_entry_menu()
    {
        ZQNotifyDialogQt dialog;
        QList<ZQId> asked;
        QPoint where;
        connect(&dialog, &ZQNotifyDialogQt::context_menu, [&](ZQId id, QPoint p) {
            asked << id;
            where = p;
        });
        // With no alert held there is no entry to ask for, so the press must not emit the signal.
        press(dialog, "optionsButton");
        QVERIFY(asked.isEmpty());
        QCOMPARE(dialog.add_notification(alert("Meeting", 42, 5)), ZQErrC_ok);
        press(dialog, "optionsButton");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), ZQId(42, 0, 0));
        // The menu opens at the top left corner of the options button, in screen coordinates.
        QCOMPARE(where, dialog.mapToGlobal(button(dialog, "optionsButton")->pos()));
        QVERIFY(dialog.isVisible());
    }

    // Alerts still shown when the user closes the program's last window
    // (two: a close of the pop-up takes one): the program's loop ends, and
    // the pop-up goes with the window.
    void a_shown_pop_up_lets_the_program_end()
    {
        ZQNotifyDialogQt dialog;
        ZQ_EXPECT_OK(dialog.add_notification(alert("Overdue", 1, 5)));
        ZQ_EXPECT_OK(dialog.add_notification(alert("Late", 2, 3)));
        // Made after the alerts: an add with this window already active would have dropped them.
        // Activation alone leaves the held alerts in place.
        std::unique_ptr<QWidget> window = active_window();
        QVERIFY(window);
        QVERIFY(dialog.isVisible());
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // Fires once the loop in exec() is running. A close before that would ask the program to
        // quit while there is no loop to end.
        QTimer::singleShot(0, window.get(), &QWidget::close);
        // Only a loop that never ends meets this; 2 then fails the compare.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        guard.start(60000);
        // 0 is the exit code of a normal quit, here caused by the close of the last window.
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(lastClosed.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // The desktop's logout asks each window to close while the session is
    // saved (Qt's fallback closes them in turn and cancels the logout at the
    // first refusal): the pop-up goes at once, however many alerts it holds.
    void the_session_end_closes_the_pop_up_whole()
    {
        ZQNotifyDialogQt dialog;
        ZQ_EXPECT_OK(dialog.add_notification(alert("Overdue", 1, 5)));
        ZQ_EXPECT_OK(dialog.add_notification(alert("Late", 2, 3)));
        std::unique_ptr<QWidget> window = active_window();
        QVERIFY(window);
        QVERIFY(dialog.isVisible());
        bool asked = false, popUpClosed = false, windowClosed = false;
        // The handler refers to local variables, while the application object outlives this test,
        // so it is disconnected right after use.
        const QMetaObject::Connection asking =
            connect(qApp, &QGuiApplication::commitDataRequest, [&](QSessionManager&) {
                // The saving state holds only while the request is being handled, so the results
                // are stored here and checked afterwards.
                asked = qApp->isSavingSession();
                popUpClosed = dialog.close();
                windowClosed = window->close();
            });
        // Raises the request in the way a desktop's session manager would, without a real logout;
        // this call is why the private Qt header is included.
        QGuiApplicationPrivate::instance()->commitData();
        disconnect(asking);
        QVERIFY(asked);
        QVERIFY(popUpClosed);
        QVERIFY(windowClosed);
        QVERIFY(!dialog.isVisible());
        // Closing at the session's end hides the pop-up without using up alerts: both are still
        // held.
        QCOMPARE(dialog.notifications().count(), 2);
        // Outside a session's end the frame's close takes one alert again.
        dialog.show();
        QVERIFY(!dialog.close());
        QCOMPARE(dialog.notifications().count(), 1);
    }

    void the_frame_close_closes_one_at_a_time()
    {
        ZQNotifyDialogQt dialog;
        QCOMPARE(dialog.add_notification(alert("High", 1, 9)), ZQErrC_ok);
        QCOMPARE(dialog.add_notification(alert("Middle", 2, 5)), ZQErrC_ok);
        QCOMPARE(dialog.add_notification(alert("Low", 3, 1)), ZQErrC_ok);
        // close() returns false when the window refuses. Each call takes one alert, so the list
        // goes from 3 to 2, 1 and 0. The third call returns false too, although the pop-up is
        // hidden after it.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.message_label()->text(), QString("Middle"));
        QVERIFY(!dialog.close());
        QVERIFY(!dialog.close());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.notifications().count(), 0);
    }
};

QTEST_MAIN(TestNotifyDialogQt)
#include "tst_notifydialogqt.moc"

/*
 * Checks how the notification bar sizes and hides itself: the tests put rows into its list, toggle
 * the expand button with simulated mouse clicks and read back the height fixed on the list. The
 * Window helper places the bar in a shown main window, because both visibility and the half-window
 * limit depend on that window. The last test fills the list through ZQNotifyListQt, whose updated
 * signal drives the bar; the others use set_rows(), which calls update_display() itself. Heights
 * are compared with values measured from the list, so they hold for different fonts and styles.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQNotifyBarQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

bool no_tray()
{
    return false;
}

QImage picture_of(const QIcon& icon)
{
    // QIcon has no equality operator, so icons are compared by their pixels at one fixed size.
    return icon.pixmap(24, 24).toImage();
}

QImage picture_of(const char* path)
{
    return picture_of(ZQIconQt::icon(std::string(path)));
}

// A main window of the given height with the bar at its top.
struct Window {
    QWidget main;
    ZQNotifyBarQt* bar;
    explicit Window(int height) : bar(new ZQNotifyBarQt())
    {
        auto* layout = new QVBoxLayout(&main);
        // The layout makes the bar a child of main, which deletes it; the raw pointer is valid as
        // long as the Window lives.
        layout->addWidget(bar);
        layout->addStretch(1);
        main.resize(629, height);
        main.show();
    }

    void set_rows(int count)
    {
        ZQTreeWidgetQt* list = bar->list_widget();
        list->begin_refill();
        for (int i = 0; i < count; ++i)
            list->add_item(ZQId(i + 1, 0, 0), "Notification " + std::to_string(i + 1));
        // A failed compare returns from set_rows() only: update_display() is skipped and the
        // calling test runs on, already marked as failed.
        QCOMPARE(list->end_refill(), ZQErrC_ok);
        bar->update_display();
    }

    int list_height() const
    {
        ZQTreeWidgetQt* list = bar->list_widget();
        // Equal limits mean the height is fixed. Otherwise the result is -1, which equals no real
        // height and so fails the caller's compare.
        return list->minimumHeight() == list->maximumHeight() ? list->maximumHeight() : -1;
    }

    // The first row inside the list's frame.
    int row_height() const
    {
        ZQTreeWidgetQt* list = bar->list_widget();
        // Needs at least one row, since topLevelItem(0) is null in an empty list. A row of 20
        // pixels in a frame of 1 pixel gives 22.
        return list->subtree_height(list->topLevelItem(0)) + 2 * list->frameWidth();
    }
};

} // namespace

class TestNotifyBarQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_notifybarqt") != nullptr);
        // If both pictures were equal, or both failed to load, the icon compares in the tests
        // below would prove nothing.
        QVERIFY(picture_of(ZQNotifyBarQt::GrowPicture) != picture_of(ZQNotifyBarQt::CollapsePicture));
    }

    void no_rows_hide_the_bar_and_keep_its_state()
    {
        Window w(600);
        w.set_rows(3);
        QVERIFY(w.bar->isVisible());
        QTest::mouseClick(w.bar->expand_button(), Qt::LeftButton);
        QVERIFY(w.bar->is_expanded());
        w.set_rows(0);
        QVERIFY(!w.bar->isVisible());
        // Hiding must not reset the choice to expand: when rows return, the bar comes back with
        // the collapse picture and the full height.
        QVERIFY(w.bar->is_expanded());
        w.set_rows(3);
        QVERIFY(w.bar->isVisible());
        QCOMPARE(picture_of(w.bar->expand_button()->icon()), picture_of(ZQNotifyBarQt::CollapsePicture));
        QCOMPARE(w.list_height(), w.bar->list_widget()->content_height());
    }

    void one_row_needs_no_expand_button_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("collapsed") << false;
        QTest::newRow("expanded") << true;
    }

    void one_row_needs_no_expand_button()
    {
        QFETCH(bool, expanded);
        Window w(600);
        w.set_rows(2);
        // The click has to come while there are two rows, because the button is hidden once a
        // single row is left.
        if (expanded)
            QTest::mouseClick(w.bar->expand_button(), Qt::LeftButton);
        QCOMPARE(w.bar->is_expanded(), expanded);
        w.set_rows(1);
        QVERIFY(w.bar->isVisible());
        QVERIFY(!w.bar->expand_button()->isVisible());
        QVERIFY(w.row_height() > 0);
        QCOMPARE(w.list_height(), w.row_height());
    }

    void three_rows_grow_and_collapse()
    {
        Window w(600);
        w.set_rows(3);
        QVERIFY(w.bar->expand_button()->isVisible());
        QCOMPARE(picture_of(w.bar->expand_button()->icon()), picture_of(ZQNotifyBarQt::GrowPicture));
        QCOMPARE(w.list_height(), w.row_height());
        // The one row shows whole, with no scroll bar squeezed beside it.
        ZQTreeWidgetQt* list = w.bar->list_widget();
        // Layout changes are delivered as events, so the viewport has its final size only after
        // they are processed.
        QApplication::processEvents();
        QVERIFY(list->viewport()->height() >= list->visualItemRect(list->topLevelItem(0)).height());
        QVERIFY(!list->verticalScrollBar()->isVisible());
        QTest::mouseClick(w.bar->expand_button(), Qt::LeftButton);
        QCOMPARE(picture_of(w.bar->expand_button()->icon()), picture_of(ZQNotifyBarQt::CollapsePicture));
        // row_height() includes the frame's two edges, so 2 is taken off before tripling. With a
        // 20 pixel row and a 1 pixel frame, the grown list must reach at least 3 * (22 - 2) = 60.
        QVERIFY(w.list_height() >= 3 * (w.row_height() - 2));
        QCOMPARE(w.list_height(), w.bar->list_widget()->content_height());
        QTest::mouseClick(w.bar->expand_button(), Qt::LeftButton);
        QCOMPARE(w.list_height(), w.row_height());
        QCOMPARE(picture_of(w.bar->expand_button()->icon()), picture_of(ZQNotifyBarQt::GrowPicture));
    }

    void many_rows_take_at_most_half_the_window()
    {
        Window w(600);
        // The limit of 300 below is half of this height, so the window must really have got it.
        QCOMPARE(w.main.height(), 600);
        w.set_rows(40);
        QTest::mouseClick(w.bar->expand_button(), Qt::LeftButton);
        // Shows that the rows would not fit, so the 300 that follows comes from the limit and not
        // from the content.
        QVERIFY(w.bar->list_widget()->content_height() > 300);
        QCOMPARE(w.list_height(), 300);
    }

    void the_notification_list_fills_the_bar()
    {
        ZQNotifyTrayQt::set_tray_check(&no_tray);
        // Declared before the list, so the list is destroyed first and the bar's widget outlives
        // the object that fills it.
        Window w(420);
        ZQNotifyListQt list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(2, "Due today", 40, "", true, ZQColour(100, 80, 0))), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(3, "Waiting", 40, "", true, ZQColour(0, 40, 100))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.bar->list_widget(), &w.main, ""), int(ZQErrC_ok));
        // Takes the place of the update_display() call in set_rows(); it must be connected before
        // the first update pass.
        connect(&list, &ZQNotifyListQt::updated, w.bar, &ZQNotifyBarQt::update_display);
        list.begin_update();
        list.post(ZQNotifyItem("Submit the quarterly report (3 days overdue)", ZQId(1, 0, 0), 1, 9));
        list.post(ZQNotifyItem("Renew the car insurance", ZQId(2, 0, 0), 2, 5));
        list.post(ZQNotifyItem("Waiting for the plumber's quote", ZQId(3, 0, 0), 3, 1));
        QCOMPARE(list.update_notifications(), int(ZQErrC_ok));
        QVERIFY(w.bar->isVisible());
        QCOMPARE(w.bar->list_widget()->topLevelItemCount(), 3);
        // Three rows are held, yet the bar starts collapsed at the height of one.
        QCOMPARE(w.list_height(), w.row_height());
        zq_save_screen(&w.main, "notifybarqt_collapsed");
        QTest::mouseClick(w.bar->expand_button(), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(w.list_height(), w.bar->list_widget()->content_height());
        zq_save_screen(&w.main, "notifybarqt_expanded");
        // The next pass without notifications hides the bar.
        list.begin_update();
        QCOMPARE(list.update_notifications(), ZQErrC_ok);
        QVERIFY(!w.bar->isVisible());
        ZQNotifyTrayQt::set_tray_check(nullptr);
    }
};

QTEST_MAIN(TestNotifyBarQt)
#include "tst_notifybarqt.moc"

/*
 * Checks how a scroll area sizes its content in each scroll direction, and how a multi-column
 * widget swaps its layout as its width changes. The scroll tests set a mode with minimum sizes,
 * show the area at a known size and compare the content's geometry and the bars. Sizes are read
 * only after events have been processed, since bars and layouts settle over more than one resize.
 * The column test follows one widget through a chain of widths, so its steps depend on their order
 * and on the running count of the change signal.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQMultiColumnQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// An area without a frame, so that its size is the visible size, holding
// a plain content widget of 150 by 250.
struct Area {
    ZQScrollAreaQt area;
    QWidget* content;
    Area()
    {
        area.setFrameShape(QFrame::NoFrame);
        // setWidget hands the content to the area, which deletes it; the pointer is good for as
        // long as the struct lives.
        content = new QWidget();
        content->resize(150, 250);
        area.setWidget(content);
    }
    bool show(int width, int height)
    {
        area.resize(width, height);
        area.show();
        if (!QTest::qWaitForWindowExposed(&area))
            return false;
        // The area already has this size, but the detour in resize makes the content be fitted
        // again with the bar in place.
        resize(width, height);
        return true;
    }
    // A bar that the new size brings shows only once the content has been
    // fitted: the next resize (as a user's drag makes many) takes its room.
    void resize(int width, int height)
    {
        // Qt sends no resize event for an unchanged size, so one extra pixel guarantees that the
        // second call is a real change. For 300 by 400 the area goes to 300 by 401 and back.
        area.resize(width, height + 1);
        QCoreApplication::processEvents();
        area.resize(width, height);
        QCoreApplication::processEvents();
    }
};

// The label shows the name, an empty line and then the lines; its parent owns it.
QLabel* day_column(const QString& name, QWidget* parent, const QString& lines = "9:00 Standup\n12:30 Lunch\n15:00 Review")
{
    QLabel* label = new QLabel(name + "\n\n" + lines, parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

} // namespace

class TestScrollAreaQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        ZQErrorQt::install_hooks();
        QVERIFY(zq_is_gui_application());
    }

    void direction_sets_the_bars_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("vertical") << 1 << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAsNeeded);
        QTest::newRow("horizontal") << 2 << int(Qt::ScrollBarAsNeeded) << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("fixed") << 3 << int(Qt::ScrollBarAsNeeded) << int(Qt::ScrollBarAsNeeded);
        // A mode outside 1 to 3 is still stored as given and leaves both bars available, like mode
        // 3.
        QTest::newRow("unmanaged") << 7 << int(Qt::ScrollBarAsNeeded) << int(Qt::ScrollBarAsNeeded);
    }
    void direction_sets_the_bars()
    {
        QFETCH(int, mode);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        ZQScrollAreaQt area;
        // A new area scrolls vertically.
        QCOMPARE(area.mode(), 1);
        QCOMPARE(int(area.horizontalScrollBarPolicy()), int(Qt::ScrollBarAlwaysOff));
        QCOMPARE(int(area.verticalScrollBarPolicy()), int(Qt::ScrollBarAsNeeded));
        // Two different minimums, 11 and 22, would reveal a swap of width and height.
        ZQScrollAreaQt::set_scroll_direction(&area, mode, 11, 22);
        QCOMPARE(area.mode(), mode);
        QCOMPARE(area.min_width(), 11);
        QCOMPARE(area.min_height(), 22);
        QCOMPARE(int(area.horizontalScrollBarPolicy()), horizontal);
        QCOMPARE(int(area.verticalScrollBarPolicy()), vertical);
    }

    void vertical_mode_scrolls_below_its_minimum()
    {
        Area a;
        // The minimum height of 600 exceeds the 400 the area offers, so the content stays at 600
        // and scrolls. Across the scroll direction it follows the area, less the room of the bar.
        ZQScrollAreaQt::set_scroll_direction(&a.area, 1, 0, 600);
        QVERIFY(a.show(300, 400));
        QScrollBar* bar = a.area.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(a.content->height(), 600);
        QCOMPARE(a.content->width(), 300 - bar->width());
        // The upper limit stays open, which is what lets the content grow to 800 in the next step.
        QCOMPARE(a.content->maximumHeight(), ZQScrollAreaQt::MaxContent);
        QVERIFY(bar->maximum() > 0);
        // Tall enough: the content fills the area exactly and nothing scrolls.
        a.resize(300, 800);
        QCOMPARE(a.content->size(), QSize(300, 800));
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(!bar->isVisible());
    }

    void vertical_mode_without_minimum_follows_the_width()
    {
        Area a;
        QVERIFY(a.show(300, 400));
        // The content starts at 150 by 250. In vertical mode its width follows the area to 300,
        // while without a minimum its height stays at its own 250 and does not stretch to 400.
        QCOMPARE(a.content->size(), QSize(300, 250));
        QCOMPARE(a.content->minimumHeight(), 0);
        QCOMPARE(a.content->maximumHeight(), ZQScrollAreaQt::MaxContent);
        a.resize(420, 100);
        // The content is higher than the area now: the bar takes its room.
        QScrollBar* bar = a.area.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(a.content->height(), 250);
        QCOMPARE(a.content->width(), 420 - bar->width());
    }

    void horizontal_mode_scrolls_below_its_minimum()
    {
        Area a;
        // The mirror of the vertical case: 1000 wide in an area of 700 scrolls sideways, and the
        // height gives up the bar's room. At 1200 the content fills the area and the scroll range
        // falls to 0.
        ZQScrollAreaQt::set_scroll_direction(&a.area, 2, 1000, 0);
        QVERIFY(a.show(700, 300));
        QScrollBar* bar = a.area.horizontalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(a.content->width(), 1000);
        QCOMPARE(a.content->height(), 300 - bar->height());
        QVERIFY(bar->maximum() > 0);
        a.resize(1200, 300);
        QCOMPARE(a.content->size(), QSize(1200, 300));
        QCOMPARE(bar->maximum(), 0);
    }

    void fixed_mode_holds_the_area_size_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(120, 90);
        QTest::newRow("wide") << QSize(900, 200);
        QTest::newRow("tall") << QSize(200, 900);
    }
    void fixed_mode_holds_the_area_size()
    {
        QFETCH(QSize, size);
        Area a;
        // The minimums of 1000 have no effect in this mode. Equal minimum and maximum sizes pin
        // the content to the area, whether that is smaller than the content's first size, as with
        // 120 by 90, or larger in one direction.
        ZQScrollAreaQt::set_scroll_direction(&a.area, 3, 1000, 1000);
        QVERIFY(a.show(size.width(), size.height()));
        QCOMPARE(a.content->size(), size);
        QCOMPARE(a.content->minimumSize(), size);
        QCOMPARE(a.content->maximumSize(), size);
    }

    void other_modes_leave_the_content_alone()
    {
        Area a;
        // Mode 0 ignores the minimums as well, so the content keeps the 150 by 250 it was created
        // with.
        ZQScrollAreaQt::set_scroll_direction(&a.area, 0, 1000, 1000);
        QVERIFY(a.show(300, 200));
        QCOMPARE(a.content->size(), QSize(150, 250));
        // Nor do resizes of other widgets change the content.
        ZQScrollAreaQt::set_scroll_direction(&a.area, 3, 0, 0);
        QWidget other;
        other.resize(50, 50);
        other.show();
        other.resize(60, 60);
        // Choosing mode 3 has not refitted the content by this point either; a resize of the area
        // itself would be needed.
        QCOMPARE(a.content->size(), QSize(150, 250));
        std::ostringstream text;
        a.area.dump(text, 0);
        QVERIFY(QString::fromStdString(text.str()).contains("ZQScrollAreaQt"));
    }

    void week_in_horizontal_mode_screen()
    {
        ZQScrollAreaQt area;
        QWidget* week = new QWidget();
        QHBoxLayout* days = new QHBoxLayout(week);
        for (const char* name : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
            days->addWidget(day_column(name, week));
        // The week gets its layout and columns before it goes into the area, as QScrollArea asks
        // for.
        area.setWidget(week);
        ZQScrollAreaQt::set_scroll_direction(&area, 2, 1000, 0);
        area.resize(700, 220);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The same one-pixel detour as in Area, so that the bar has taken its room before the
        // picture.
        area.resize(700, 221);
        QCoreApplication::processEvents();
        area.resize(700, 220);
        QCoreApplication::processEvents();
        QVERIFY(week->width() >= 1000);
        QVERIFY(area.horizontalScrollBar()->isVisible());
        QVERIFY(zq_save_screen(&area, "scrollarea_horizontal"));
    }

    // Three items of width 200 need 600, so 599 stacks them and 600 puts them side by side. The
    // signal must come once per switch and not for resizes that stay on the same side of that
    // limit.
    void columns_switch_at_the_items_width()
    {
        ZQMultiColumnQt columns;
        QVBoxLayout* layout = new QVBoxLayout(&columns);
        QLabel* one = day_column("Breakfast", &columns, "Porridge\nTea");
        QLabel* two = day_column("Lunch", &columns, "Soup\nBread");
        // A nested layout counts as one item and must be moved over whole, as the same object.
        QHBoxLayout* inner = new QHBoxLayout();
        QLabel* three = day_column("Dinner", &columns, "Curry\nRice");
        inner->addWidget(three);
        layout->addWidget(one);
        layout->addWidget(two);
        layout->addLayout(inner);
        QSignalSpy changed(&columns, &ZQMultiColumnQt::layout_changed);
        columns.resize(599, 300);
        columns.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columns));
        // Without a width nothing is rearranged.
        columns.resize(900, 300);
        // The item width has not been set yet, so even 900 leaves the first layout in place.
        QCOMPARE(columns.layout(), static_cast<QLayout*>(layout));
        columns.resize(599, 300);
        columns.set_item_width(200);
        QCOMPARE(changed.count(), 0);
        QVERIFY(qobject_cast<QVBoxLayout*>(columns.layout()));

        columns.resize(600, 300);
        QCOMPARE(changed.count(), 1);
        QVERIFY(qobject_cast<QHBoxLayout*>(columns.layout()));
        // The switch installs a layout of another class, so from here on it is read through
        // columns.layout() and no longer through the first pointer. The items keep their order.
        QCOMPARE(columns.layout()->itemAt(0)->widget(), one);
        QCOMPARE(columns.layout()->itemAt(1)->widget(), two);
        QCOMPARE(columns.layout()->itemAt(2)->layout(), static_cast<QLayout*>(inner));
        // The new layout places its widgets only when events run; compared earlier, the positions
        // would still be the old ones.
        QCoreApplication::processEvents();
        QVERIFY(one->geometry().right() < two->geometry().left());
        QVERIFY(two->geometry().right() < three->geometry().left());
        QVERIFY(zq_save_screen(&columns, "multicolumn_side_by_side"));
        columns.resize(800, 300);
        QCOMPARE(changed.count(), 1);

        columns.resize(599, 300);
        QCOMPARE(changed.count(), 2);
        QVERIFY(qobject_cast<QVBoxLayout*>(columns.layout()));
        // Switching back must neither lose nor double an item.
        QCOMPARE(columns.layout()->count(), 3);
        QCOMPARE(columns.layout()->itemAt(2)->layout(), static_cast<QLayout*>(inner));
        QCoreApplication::processEvents();
        QVERIFY(one->geometry().bottom() < two->geometry().top());
        QVERIFY(two->geometry().bottom() < three->geometry().top());
        QVERIFY(zq_save_screen(&columns, "multicolumn_stacked"));
        columns.resize(300, 300);
        QCOMPARE(changed.count(), 2);
        // A width set while the layout is the wrong kind applies at once.
        columns.set_item_width(50);
        // Three items of 50 need 150 and the widget is 300 wide, so the change comes from
        // set_item_width alone, without a resize.
        QCOMPARE(changed.count(), 3);
        QVERIFY(qobject_cast<QHBoxLayout*>(columns.layout()));
    }
};

QTEST_MAIN(TestScrollAreaQt)
#include "tst_scrollareaqt.moc"

/*
 * Selects images in a browser scene by scene point, by mouse in a live view and directly on the
 * items, and checks that the names, the red frames and the image_selected signal agree. Each
 * browser slot builds its own scene and view, so no selection carries over. Mouse positions are
 * given in scene coordinates and converted to the viewport just before use, since scrolling and
 * resizing change the mapping. A last slot checks that the image cache passes a request on as a
 * signal.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibImage/qt/ZQImageBrowserQt.h"
#include "LibImage/qt/ZQImageCacheQt.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QPainter>
#include <QScrollBar>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The size matters to every coordinate in the tests: at 120 px wide and 150 px apart, neighbouring
// images leave a gap of 30 px.
QPixmap picture(const QColor& colour, const QString& text)
{
    QPixmap p(120, 90);
    p.fill(colour);
    QPainter painter(&p);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, text);
    return p;
}

// Four images in a row, 150 apart, added in the order given; a view on them.
struct Browser {
    // Declared before view, so the view is destroyed first and never points to a scene that is
    // gone.
    ZQImageBrowserQt scene;
    QGraphicsView view;
    // In the order of adding, so items[1] is the second name.
    QList<QGraphicsPixmapItem*> items;
    explicit Browser(const QStringList& names = {"beach.jpg", "hills.jpg", "lake.jpg", "town.jpg"},
                     const QSize& size = QSize(640, 160))
    {
        const QColor colours[] = {QColor(30, 110, 170), QColor(60, 140, 60), QColor(40, 90, 130), QColor(150, 80, 50)};
        // Image i covers x from 20 + 150 * i to 140 + 150 * i, and y from 20 to 110. By position
        // that is 20 to 140, 170 to 290, 320 to 440 and 470 to 590.
        for (int i = 0; i < names.size(); ++i)
            items << scene.add_image(names[i].toStdString(), picture(colours[i % 4], names[i]),
                                     QPointF(20 + 150 * i, 20));
        view.setScene(&scene);
        view.setDragMode(QGraphicsView::RubberBandDrag);
        view.resize(size);
    }
    // Slots that use the mouse call this first, as the view has its final layout only once it is
    // exposed.
    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
    QPoint at(const QPointF& scenePoint) const { return view.mapFromScene(scenePoint); }
    // A rubber band from one point to another, in one move.
    void drag(const QPointF& from, const QPointF& to)
    {
        // A graphics view takes its mouse input on the viewport, so events sent to the view itself
        // would miss.
        QWidget* port = view.viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at(from));
        // The event names no button as its cause but reports the left one as held. Without a held
        // button the view would end the rubber band at this move.
        QMouseEvent move(QEvent::MouseMove, at(to), port->mapToGlobal(at(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at(to));
    }
};

} // namespace

class TestImageBrowserQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frame_hugs_the_image()
    {
        Browser b;
        QSignalSpy chosen(&b.scene, &ZQImageBrowserQt::image_selected);
        QVERIFY(b.scene.select_at(QPointF(200, 60)) == ZQErrC_ok);
        QCOMPARE(b.scene.selected_names(), QStringList() << "hills.jpg");
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("hills.jpg"));
        QVERIFY(b.items[1]->isSelected());
        QCOMPARE(b.scene.frame_count(), 1);
        const QGraphicsRectItem* frame = qgraphicsitem_cast<QGraphicsRectItem*>(b.scene.frame(0));
        QVERIFY(frame);
        // 1 px out at the top and left, 2 px at the bottom and right.
        const QRectF image = b.items[1]->sceneBoundingRect();
        // The item's rectangle may be slightly larger than the picture, so the frame is measured
        // against what the item reports; this line ties that to the known place of the second
        // image.
        QVERIFY(image.contains(QRectF(170, 20, 120, 90)));
        // One px more at the left and two at the right make the width 3 larger: around 170, 20,
        // 120 x 90 the frame would be 169, 19, 123 x 93.
        QCOMPARE(frame->rect(), QRectF(image.x() - 1, image.y() - 1, image.width() + 3, image.height() + 3));
        QCOMPARE(frame->pen().color(), QColor(255, 0, 0, 255));
        QCOMPARE(frame->pen().width(), 4);
        QCOMPARE(frame->data(0).toString(), QString("hills.jpg"));
        // Nothing there, or the same image again: nothing changes.
        QVERIFY(b.scene.select_at(QPointF(5, 150)) == ZQErrC_ok);
        // (180, 30) is inside hills, (5, 150) is in no image, and both calls return ok. The result
        // therefore does not tell whether an image was hit.
        QVERIFY(b.scene.select_at(QPointF(180, 30)) == ZQErrC_ok);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(b.scene.frame_count(), 1);
        // Another image replaces the selection and its frame.
        QVERIFY(b.scene.select_at(QPointF(500, 60)) == ZQErrC_ok);
        QCOMPARE(b.scene.selected_names(), QStringList() << "town.jpg");
        QCOMPARE(b.scene.frame_count(), 1);
        QCOMPARE(b.scene.frame(0)->data(0).toString(), QString("town.jpg"));
        QCOMPARE(chosen.count(), 2);
    }

    // The order here is town, lake, hills, beach, at 20, 170, 320 and 470. The band starts in the
    // gap at 460 and grows to the left, so hills is taken before lake although lake comes first in
    // the list.
    void rubber_band_names_follow_the_display_order()
    {
        // Added town first: the display order is the order of adding.
        Browser b({"town.jpg", "lake.jpg", "hills.jpg", "beach.jpg"}, QSize(700, 160));
        QVERIFY(b.show());
        QSignalSpy chosen(&b.scene, &ZQImageBrowserQt::image_selected);
        // From the right: hills is reached first, then lake.
        QWidget* port = b.view.viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, b.at(QPointF(460, 5)));
        // Two moves are needed to see the first name change: 330 reaches hills alone, 250 reaches
        // lake as well. A single move would select both at once.
        for (const QPointF& to : {QPointF(330, 130), QPointF(250, 130)}) {
            QMouseEvent move(QEvent::MouseMove, b.at(to), port->mapToGlobal(b.at(to)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(port, &move);
        }
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, b.at(QPointF(250, 130)));
        QCOMPARE(b.scene.selected_names(), QStringList() << "lake.jpg" << "hills.jpg");
        QCOMPARE(b.scene.frame_count(), 2);
        QCOMPARE(b.scene.frame(0)->data(0).toString(), QString("lake.jpg"));
        QCOMPARE(b.scene.frame(1)->data(0).toString(), QString("hills.jpg"));
        // Each change of the first name, and only those.
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("hills.jpg"));
        QCOMPARE(chosen.at(1).at(0).toString(), QString("lake.jpg"));

        // Clicking the first of them keeps it alone, which is no new first name;
        // clicking the only selected image again emits nothing.
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, b.at(QPointF(250, 60)));
        QCOMPARE(b.scene.selected_names(), QStringList() << "lake.jpg");
        QCOMPARE(b.scene.frame_count(), 1);
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, b.at(QPointF(250, 60)));
        QVERIFY(b.scene.select_at(QPointF(250, 60)) == ZQErrC_ok);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(b.scene.frame_count(), 1);
    }

    void two_selected_do_not_scroll()
    {
        Browser b({"beach.jpg", "hills.jpg", "lake.jpg", "town.jpg"}, QSize(300, 160));
        QVERIFY(b.show());
        QScrollBar* bar = b.view.horizontalScrollBar();
        // Set after showing, when the scroll range is known; the view is 300 px wide and the
        // images reach to 590.
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        // One band over lake and town at once.
        b.drag(QPointF(480, 5), QPointF(430, 130));
        // The band spans 430 to 480, over the end of lake at 440 and the start of town at 470.
        // Both are taken in one move, so at no time is a single image selected that would scroll
        // the view.
        QCOMPARE(b.scene.selected_names(), QStringList() << "lake.jpg" << "town.jpg");
        QCOMPARE(b.scene.frame_count(), 2);
        QCOMPARE(bar->value(), scrolled);
    }

    void single_selection_scrolls_into_view()
    {
        Browser b({"beach.jpg", "hills.jpg", "lake.jpg", "town.jpg"}, QSize(260, 160));
        QVERIFY(b.show());
        b.view.horizontalScrollBar()->setValue(0);
        QSignalSpy chosen(&b.scene, &ZQImageBrowserQt::image_selected);
        // Set on the item itself, past select_at and the mouse, so the signal, the frame and the
        // scrolling must all follow from the scene's own change of selection.
        b.items[2]->setSelected(true);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("lake.jpg"));
        // In view with 50 px to spare on either side.
        const QRectF shown = b.view.mapToScene(b.view.viewport()->rect()).boundingRect();
        // Checked with 49 px, one less than the margin, to allow for rounding to whole pixels. The
        // frame is about 128 px wide, so 128 + 98 = 226 fits into the 260 px view.
        QVERIFY(shown.contains(b.scene.frame(0)->sceneBoundingRect().adjusted(-49, 0, 49, 0)));
        QVERIFY(b.view.horizontalScrollBar()->value() > 0);
    }

    void press_on_an_image_that_let_go_of_the_selection_selects_it()
    {
        Browser b;
        QVERIFY(b.show());
        // Not selectable, as a screen may make them: a press clears the
        // selection, and the image under the press is taken instead.
        b.items[2]->setFlag(QGraphicsItem::ItemIsSelectable, false);
        QVERIFY(b.scene.select_at(QPointF(40, 40)) == ZQErrC_ok);
        QSignalSpy chosen(&b.scene, &ZQImageBrowserQt::image_selected);
        QTest::mouseClick(b.view.viewport(), Qt::LeftButton, Qt::NoModifier, b.at(QPointF(350, 60)));
        QVERIFY(!b.items[0]->isSelected());
        // The item cannot be selected in Qt's sense, yet its name is listed. The names are
        // therefore not simply those of the scene's selected items.
        QCOMPARE(b.scene.selected_names(), QStringList() << "lake.jpg");
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(b.scene.frame_count(), 1);
        QCOMPARE(b.scene.frame(0)->data(0).toString(), QString("lake.jpg"));
        // A press on empty ground clears it and picks nothing.
        QTest::mouseClick(b.view.viewport(), Qt::LeftButton, Qt::NoModifier, b.at(QPointF(5, 140)));
        // No image was picked, so no signal is sent; a listener does not learn from image_selected
        // that the selection has gone.
        QCOMPARE(chosen.count(), 1);
    }

    void screen_with_two_framed_images()
    {
        Browser b;
        QVERIFY(b.show());
        // Starts in the gap before hills and ends at x = 320, the left edge of lake. Touching an
        // image is enough to take it, so two are framed.
        b.drag(QPointF(160, 5), QPointF(320, 130));
        QCOMPARE(b.scene.frame_count(), 2);
        // Lets the waiting repaints run, so that the picture shows the frames.
        QCoreApplication::processEvents();
        QVERIFY(zq_save_screen(&b.view, "imagebrowser_two_framed"));
    }

    // The request comes out as a signal, with the path unchanged, before the call returns. No
    // thread is started for it.
    void cache_hands_requests_on()
    {
        ZQImageCacheQt cache;
        QSignalSpy made(&cache, &ZQImageCacheQt::create_image);
        cache.image_needs_creating("/photos/thumbs/beach.jpg");
        QCOMPARE(made.count(), 1);
        QCOMPARE(made.at(0).at(0).toString(), QString("/photos/thumbs/beach.jpg"));
        QVERIFY(!cache.isRunning());
    }
};

// Pixmaps and views need the full QApplication that this macro creates.
QTEST_MAIN(TestImageBrowserQt)
#include "tst_imagebrowserqt.moc"

/*
 * Paints one model cell through the delegate into an off-screen image and judges the result by its
 * pixels, without a view. painted() makes the image and holds() searches it for a colour; the
 * tests use both on a cell with its own colours and on one without.
 */
#include "LibGui/qt/ZQHtmlDelegateQt.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The delegate's only output is paint, so its test looks at what it painted.
class TestHtmlDelegateQt : public QObject
{
    Q_OBJECT

    static QImage painted(QStandardItem* item)
    {
        // appendRow gives the item to the model, which deletes it on return, so callers pass a new
        // item and don't use it afterwards.
        QStandardItemModel model;
        model.appendRow(item);
        ZQHtmlDelegateQt delegate;
        QStyleOptionViewItem option;
        // As large as the image, which makes (199, 23) the cell's last pixel.
        option.rect = QRect(0, 0, 200, 24);
        QImage image(200, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        return image;
    }
    static bool holds(const QImage& image, const QColor& colour)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

private slots:
    void rich_cell_takes_the_row_colours()
    {
        QStandardItem* item = new QStandardItem("<span>&lt;b&gt;WWW&lt;/b&gt;</span>");
        item->setBackground(QColor(210, 210, 210));
        item->setForeground(QColor(Qt::white));
        const QImage image = painted(item);
        QCOMPARE(image.pixelColor(199, 23), QColor(210, 210, 210));
        QCOMPARE(image.pixelColor(0, 0), QColor(210, 210, 210));
        QVERIFY(holds(image, QColor(Qt::white)));
        QVERIFY(!holds(image, QColor(Qt::black)));
    }

    void rich_cell_without_colours_keeps_the_view_background()
    {
        const QImage image = painted(new QStandardItem("<b>WWW</b>"));
        // White here is the fill that painted() put down before painting.
        QCOMPARE(image.pixelColor(199, 23), QColor(Qt::white));
        QVERIFY(holds(image, QColor(Qt::black)));
    }
};

QTEST_MAIN(TestHtmlDelegateQt)
#include "tst_htmldelegateqt.moc"

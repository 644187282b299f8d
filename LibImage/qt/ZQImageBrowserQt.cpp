#include "LibImage/qt/ZQImageBrowserQt.h"

#include "LibCore/log/ZQErrCodes.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

namespace ZQTarvel {

namespace {

QString item_name(const QGraphicsItem* item)
{
    return item ? item->data(ZQImageBrowserQt::NameKey).toString() : QString();
}

// An image whose selection shows only as the browser's red frame, without
// Qt's dashed outline inside it.
class ImageItem : public QGraphicsPixmapItem
{
public:
    explicit ImageItem(const QPixmap& picture) : QGraphicsPixmapItem(picture) {}

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~QStyle::State_Selected;
        QGraphicsPixmapItem::paint(painter, &plain, widget);
    }
};

} // namespace

ZQImageBrowserQt::ZQImageBrowserQt(QObject* parent) : QGraphicsScene(parent)
{
    connect(this, &QGraphicsScene::selectionChanged, this, &ZQImageBrowserQt::selected_changed);
}

ZQImageBrowserQt::~ZQImageBrowserQt()
{
    // The scene's own end deletes the images, which changes the selection:
    // nothing of this part may hear of it then.
    disconnect(this, &QGraphicsScene::selectionChanged, this, &ZQImageBrowserQt::selected_changed);
    blockSignals(true);
    // The frames go before the scene that holds them.
    m_frames.clear();
}

QGraphicsPixmapItem* ZQImageBrowserQt::add_image(const std::string& name, const QPixmap& picture, const QPointF& at)
{
    QGraphicsPixmapItem* item = new ImageItem(picture);
    addItem(item);
    item->setPos(at);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    item->setData(NameKey, QString::fromStdString(name));
    m_imageNames.push_back(name);
    return item;
}

QGraphicsItem* ZQImageBrowserQt::frame(int index) const
{
    if (index < 0 || index >= frame_count())
        return nullptr;
    return m_frames[static_cast<size_t>(index)].get();
}

int ZQImageBrowserQt::update_frames()
{
    {
        const QSignalBlocker quiet(this);
        m_frames.clear();
    }
    const QSignalBlocker quiet(this);
    const QList<QGraphicsItem*> all = items(Qt::DescendingOrder);
    for (const QString& name : m_selected) {
        for (QGraphicsItem* item : all) {
            if (item_name(item) != name)
                continue;
            item->setSelected(true);
            const QRectF around = item->sceneBoundingRect().adjusted(-1, -1, 2, 2);
            std::unique_ptr<QGraphicsRectItem> frame(new QGraphicsRectItem(around));
            frame->setPen(QPen(QBrush(QColor(255, 0, 0, 255)), FramePen));
            frame->setData(NameKey, name);
            addItem(frame.get());
            m_frames.push_back(std::move(frame));
            break;
        }
    }
    return ZQErrC_ok;
}

int ZQImageBrowserQt::select_at(QPointF point)
{
    // A copy: the point may be the press point, which is cleared here.
    m_pressPoint = QPointF();
    const QString name = item_name(itemAt(point, QTransform()));
    // Only an image has a name; the selection that is that image alone stays.
    if (name.isEmpty() || (m_selected.size() == 1 && m_selected.first() == name))
        return ZQErrC_ok;
    m_selected = QStringList() << name;
    ZQ_CHECK(update_frames());
    emit image_selected(m_selected.first());
    return ZQErrC_ok;
}

void ZQImageBrowserQt::selected_changed()
{
    const QString before = m_selected.isEmpty() ? QString() : m_selected.first();
    const QList<QGraphicsItem*> chosen = selectedItems();
    if (chosen.isEmpty()) {
        // A press that let go of the selection picks the image under it.
        if (!(qFuzzyIsNull(m_pressPoint.x()) && qFuzzyIsNull(m_pressPoint.y())))
            error_show(select_at(m_pressPoint), ZQSevSerious);
        m_pressPoint = QPointF();
        return;
    }
    QStringList names;
    for (const QGraphicsItem* item : chosen)
        names << item_name(item);
    // In display order, not the order the user picked them in.
    m_selected.clear();
    for (const std::string& image : m_imageNames) {
        const QString name = QString::fromStdString(image);
        if (names.contains(name))
            m_selected << name;
    }
    const int status = update_frames();
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        if (error_severity(status) >= ZQSevSerious)
            return;
    }
    if (m_frames.size() == 1)
        m_frames.front()->ensureVisible(QRectF(), ScrollMargin, ScrollMargin);
    if (!m_selected.isEmpty() && m_selected.first() != before)
        emit image_selected(m_selected.first());
}

void ZQImageBrowserQt::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_pressPoint = event->scenePos();
    QGraphicsScene::mousePressEvent(event);
}

} // namespace ZQTarvel

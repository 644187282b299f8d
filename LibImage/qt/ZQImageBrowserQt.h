#pragma once
// A scene of named images (each item's data key 0 holds its image's name)
// whose selection is kept as names: every selected image gets a red frame,
// a single selected image is scrolled into view, and the first selected
// name goes out through image_selected whenever it changes.
#include <QGraphicsScene>
#include <QPointF>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QGraphicsPixmapItem;
class QPixmap;

namespace ZQTarvel {

class ZQImageBrowserQt : public QGraphicsScene
{
    Q_OBJECT
public:
    // The item data key of an image's (and its frame's) name.
    static constexpr int NameKey = 0;
    static constexpr int FramePen = 4;
    // Room kept around a single selected image scrolled into view.
    static constexpr int ScrollMargin = 50;

    explicit ZQImageBrowserQt(QObject* parent = nullptr);
    ~ZQImageBrowserQt() override;

    // A selectable image at the point; the names keep the order of adding.
    QGraphicsPixmapItem* add_image(const std::string& name, const QPixmap& picture, const QPointF& at);

    // Frames around the selected names' images, made afresh.
    int update_frames();
    // The image at the point becomes the whole selection.
    [[nodiscard]] int select_at(QPointF point);

    const std::vector<std::string>& image_names() const { return m_imageNames; }
    const QStringList& selected_names() const { return m_selected; }
    int frame_count() const { return static_cast<int>(m_frames.size()); }
    QGraphicsItem* frame(int index) const;

Q_SIGNALS:
    void image_selected(QString imageName);

public Q_SLOTS:
    void selected_changed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    std::vector<std::string> m_imageNames;
    QStringList m_selected;
    std::vector<std::unique_ptr<QGraphicsItem>> m_frames;
    // (0, 0): none.
    QPointF m_pressPoint;
};

} // namespace ZQTarvel

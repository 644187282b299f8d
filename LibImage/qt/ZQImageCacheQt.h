#pragma once
// The thread object through which requests for images that still have to be
// made reach whoever makes them (create_image).
#include <QString>
#include <QThread>

namespace ZQTarvel {

class ZQImageCacheQt : public QThread
{
    Q_OBJECT
public:
    explicit ZQImageCacheQt(QObject* parent = nullptr);
    ~ZQImageCacheQt() override;

Q_SIGNALS:
    void create_image(QString image);

public Q_SLOTS:
    void image_needs_creating(QString pathname);
};

} // namespace ZQTarvel

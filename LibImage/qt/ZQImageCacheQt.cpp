#include "LibImage/qt/ZQImageCacheQt.h"

namespace ZQTarvel {

ZQImageCacheQt::ZQImageCacheQt(QObject* parent) : QThread(parent) {}

ZQImageCacheQt::~ZQImageCacheQt() {}

void ZQImageCacheQt::image_needs_creating(QString pathname)
{
    emit create_image(pathname);
}

} // namespace ZQTarvel

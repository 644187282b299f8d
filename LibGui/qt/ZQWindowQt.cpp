#include "qt/ZQWindowQt.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "param/ZQParam.h"
#include "textstr/ZQText.h"

#include <QWidget>

namespace ZQTarvel {

ZQWindowQt::ZQWindowQt() {}

ZQWindowQt::~ZQWindowQt() {}

std::ostream& ZQWindowQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWindowQt", stream, indent);
    return stream;
}

int ZQWindowQt::update_data(bool)
{
    return ZQErrC_ok;
}

int ZQWindowQt::update_display(bool)
{
    return ZQErrC_ok;
}

int ZQWindowQt::update_level3(bool)
{
    return ZQErrC_ok;
}

int ZQWindowQt::do_update_data()
{
    return ZQErrC_ok;
}

int ZQWindowQt::do_update_display()
{
    return ZQErrC_ok;
}

int ZQWindowQt::do_update_level3()
{
    return ZQErrC_ok;
}

int ZQWindowQt::save_geometry(QWidget* window)
{
    if (!window)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No window to save the geometry of.");
    ZQParam* store = ZQParam::instance();
    const std::string name = window->objectName().toStdString();
    const QPoint p = window->pos();
    const QSize s = window->size();
    const bool max = (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;

    // The frame's extra width over its extra height is the title bar's share
    // that some window managers add to the y position on restore.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int dw = frame.width() - inner.width();
    const int dh = frame.height() - inner.height();
    const int correction = dw > dh ? dw - dh : 0;

    const std::pair<const char*, int> values[] = {
        {".x", p.x()}, {".y", p.y() - correction}, {".width", s.width()}, {".height", s.height()}};
    for (const auto& v : values) {
        const std::string key = name + v.first;
        if (text_to_int(store->get_system(key, ""), -1) != v.second)
            ZQ_CHECK(store->set_system(key, text_format_int(v.second)));
    }
    const std::string maxKey = name + ".max";
    if (text_to_bool(store->get_system(maxKey, ""), false) != max)
        ZQ_CHECK(store->set_system(maxKey, text_bool(max)));
    return ZQErrC_ok;
}

} // namespace ZQTarvel

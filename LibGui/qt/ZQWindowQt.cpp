#include "LibGui/qt/ZQWindowQt.h"

#include "LibObject/container/ZQIdString.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQScreenFitQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibCore/textstr/ZQText.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <vector>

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

bool ZQWindowQt::action_visible(QAction*)
{
    return true;
}

namespace {
// The ".screen" value: the screen's size in the program's pixels, "1600x1000";
// a scale factor changes it.
std::string screen_key(const QScreen* screen)
{
    const QSize size = screen->geometry().size();
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}
} // namespace

int ZQWindowQt::restore_geometry(QWidget* window)
{
    if (!window)
        return ZQErrC_ok;
    ZQParam* store = ZQParam::instance();
    const std::string name = window->objectName().toStdString();
    auto read = [&](const char* key) { return text_to_int(store->get_system(name + key, ""), -1); };
    const int x = read(".x");
    const int y = read(".y");
    const int width = read(".width");
    const int height = read(".height");
    const int max = read(".max");
    if (max == 1) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return ZQErrC_ok;
    }
    if (width < 0 || height < 0)
        return ZQErrC_ok;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return ZQErrC_ok;
    // A place and size kept on a screen of another size (another scale
    // factor gives one) would be that screen's cut: the window opens at its
    // own size instead, placed by the desktop.
    const std::string kept = store->get_system(name + ".screen", "");
    if (!kept.empty() && kept != screen_key(screen))
        return ZQErrC_ok;
    // The area the desktop leaves to windows: none goes under a panel.
    const QRect placed = ZQScreenFitQt::placed_within(QRect(x, y, width, height), screen->availableGeometry());
    window->resize(placed.size());
    window->move(placed.topLeft());
    return ZQErrC_ok;
}

int ZQWindowQt::frame_correction(const QRect& frame, const QRect& inner)
{
    const int dw = frame.width() - inner.width();
    const int dh = frame.height() - inner.height();
    return dw > dh ? dw - dh : 0;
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
    const int correction = frame_correction(window->frameGeometry(), window->geometry());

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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const std::string screenKey = name + ".screen";
        const std::string size = screen_key(screen);
        if (store->get_system(screenKey, "") != size)
            ZQ_CHECK(store->set_system(screenKey, size));
    }
    return ZQErrC_ok;
}


int ZQWindowQt::save_geometry_shown(QWidget* window)
{
    try {
        if (!error_is_failure(save_geometry(window)))
            return 0;
    } catch (const ZQErrDetails&) {
    }
    return error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

namespace {
std::string tab_key(QTabWidget* tabs)
{
    return tabs->window()->objectName().toStdString() + "." + tabs->objectName().toStdString() + ".selectedTab";
}
} // namespace

int ZQWindowQt::restore_selected_tab(QTabWidget* tabs)
{
    if (!tabs)
        return ZQErrC_okCancel;
    const QString wanted = QString::fromStdString(ZQParam::instance()->get_system(tab_key(tabs), ""));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->objectName() == wanted) {
            tabs->setCurrentIndex(i);
            return ZQErrC_ok;
        }
    }
    return ZQErrC_okCancel;
}

int ZQWindowQt::save_selected_tab(QTabWidget* tabs)
{
    if (!tabs || !tabs->currentWidget())
        return ZQErrC_ok;
    ZQ_CHECK(ZQParam::instance()->set_system(tab_key(tabs), tabs->currentWidget()->objectName().toStdString()));
    return ZQErrC_ok;
}

namespace {
struct ImageSize {
    std::string path;
    QSize size;
};

// Kept for the whole run: a path's size is read from the file once.
QSize cached_image_size(const std::string& path)
{
    static std::vector<std::unique_ptr<ImageSize>> cache;
    for (const auto& entry : cache) {
        if (entry->path == path)
            return entry->size;
    }
    QImageReader reader(QString::fromStdString(path));
    QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats tell their size only once read.
        const QImage image = reader.read();
        size = image.isNull() ? QSize(0, 0) : image.size();
    }
    cache.push_back(std::make_unique<ImageSize>(ImageSize{path, size}));
    return size;
}

QString style_block(QWidget* widget, const QString& property)
{
    return "#" + widget->objectName() + "\n{\n" + property + "\n}\n";
}
} // namespace

void ZQWindowQt::set_background_colour(QWidget* widget, const std::string& colour)
{
    if (!widget)
        return;
    widget->setStyleSheet(style_block(widget, "background-color: " + QString::fromStdString(colour) + ";"));
}

void ZQWindowQt::set_background_image(QWidget* widget, const std::string& path)
{
    if (!widget)
        return;
    const QSize image = cached_image_size(path);
    const QSize window = widget->window()->size();
    const QString url = "url(\"" + QString::fromStdString(path) + "\")";
    // A picture smaller than the window is stretched over the widget.
    const bool stretch = image.width() < window.width() || image.height() < window.height();
    widget->setStyleSheet(style_block(widget, stretch ? "border-image: " + url + " 0 0 0 0 stretch stretch;"
                                                      : "background-image: " + url + ";"));
}

void ZQWindowQt::apply_background(QWidget* parent, const std::string& path, const std::string& colour)
{
    if (!parent)
        return;
    for (QObject* object : parent->children()) {
        QWidget* child = qobject_cast<QWidget*>(object);
        if (!child)
            continue;
        apply_background(child, path, colour);
        if (qobject_cast<QTreeWidget*>(child) || qobject_cast<QTextEdit*>(child)
            || child->inherits("ZQTarvel::ZQButtonBoxQt")) {
            set_background_colour(child, colour);
        } else if (QScrollArea* area = qobject_cast<QScrollArea*>(child)) {
            if (area->widget())
                set_background_image(area->widget(), path);
        }
    }
}

const QString& zq_unavailable_marker_qt()
{
    static const QString marker = QString::fromLatin1(zq_unavailable_marker);
    return marker;
}

QString zq_without_unavailable(const QString& tip)
{
    const int at = tip.indexOf(zq_unavailable_marker_qt());
    return at < 0 ? tip : tip.left(at);
}

void ZQWindowQt::disable_action(QAction* action, const std::string& reason)
{
    if (!action)
        return;
    const QString& marker = zq_unavailable_marker_qt();
    const QString suffix = marker + QString::fromStdString(reason);
    if (!action->toolTip().contains(marker))
        action->setToolTip(action->toolTip() + suffix);
    if (!action->statusTip().contains(marker))
        action->setStatusTip(action->statusTip() + suffix);
    action->setEnabled(false);
}

void ZQWindowQt::enable_action(QAction* action)
{
    if (!action)
        return;
    // Untouched tips stay unset, so that a tool tip still follows the text.
    if (action->toolTip().contains(zq_unavailable_marker_qt()))
        action->setToolTip(zq_without_unavailable(action->toolTip()));
    if (action->statusTip().contains(zq_unavailable_marker_qt()))
        action->setStatusTip(zq_without_unavailable(action->statusTip()));
    action->setEnabled(true);
}

int ZQWindowQt::quit_application(int status)
{
    // The code a negative status stands for is gone once the reports are cleared.
    const int code = status >= 0 ? status : error_current_code();
    ZQError::instance()->clear();
    QCoreApplication::exit(code);
    return code;
}

void zq_set_action_state(QAction* action, bool enabled, const std::string& tip)
{
    if (!action)
        return;
    action->setEnabled(enabled);
    action->setToolTip(QString::fromStdString(tip));
    action->setStatusTip(QString::fromStdString(tip));
}

namespace {
template <class T>
T* find_up(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (T* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}
} // namespace

ZQDialogQt* zq_find_dialog(QWidget* widget)
{
    return find_up<ZQDialogQt>(widget);
}

ZQMainWindowQt* zq_find_main_window(QWidget* widget)
{
    return find_up<ZQMainWindowQt>(widget);
}

ZQWidgetMgrQt* zq_page_stack_of(QWidget* widget)
{
    if (ZQDialogQt* dialog = zq_find_dialog(widget))
        return dialog->widget_mgr();
    if (ZQMainWindowQt* main = zq_find_main_window(widget))
        return main->widget_mgr();
    return nullptr;
}

QWidget* zq_top_page(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* win = widget->window();
    ZQWindowQt* host = nullptr;
    if (ZQDialogQt* dialog = qobject_cast<ZQDialogQt*>(win))
        host = dialog;
    else if (ZQMainWindowQt* main = qobject_cast<ZQMainWindowQt*>(win))
        host = main;
    if (host && host->widget_mgr())
        return host->widget_mgr()->top_page();
    return win;
}

bool zq_in_page_stack(QWidget* widget)
{
    ZQWindowQt* page = dynamic_cast<ZQWindowQt*>(zq_top_page(widget));
    return page && page->widget_mgr() && page->widget_mgr()->page_count() > 0;
}

int zq_fill_combo(QComboBox* box, const ZQIdString& entries, int selectedId)
{
    if (!box)
        return ZQErrC_ok;
    const bool blocked = box->blockSignals(true);
    box->clear();
    for (int i = 0; i < entries.count(); ++i) {
        box->addItem(QIcon(), QString::fromStdString(entries.name_at(i)), entries.id_at(i).m_id);
        if (entries.id_at(i).m_id == selectedId)
            box->setCurrentIndex(box->count() - 1);
    }
    box->blockSignals(blocked);
    return ZQErrC_ok;
}

} // namespace ZQTarvel

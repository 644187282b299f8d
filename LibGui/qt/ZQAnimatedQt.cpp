#include "LibGui/qt/ZQAnimatedQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <QWidget>
#include <vector>

namespace ZQTarvel {

namespace {
// GUI thread only, like the pages it applies to.
std::vector<int>& mode_stack()
{
    static std::vector<int> stack;
    return stack;
}
} // namespace

ZQAnimatedQt::ZQAnimatedQt()
{
    std::vector<int>& stack = mode_stack();
    if (!stack.empty()) {
        m_mode = stack.back();
        stack.pop_back();
    }
}

ZQAnimatedQt::~ZQAnimatedQt()
{
    m_animation.stop();
}

void ZQAnimatedQt::push_mode(int mode)
{
    mode_stack().push_back(mode);
}

std::ostream& ZQAnimatedQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQAnimatedQt", stream, indent);
    d.add("m_closing", std::to_string(m_closing ? 1 : 0));
    d.add("m_replace", std::to_string(m_replace ? 1 : 0));
    d.add("m_autoClose", std::to_string(m_autoClose ? 1 : 0));
    d.add("m_mode", std::to_string(m_mode));
    return stream;
}

int ZQAnimatedQt::open_page()
{
    if (QWidget* target = target_widget())
        target->show();
    m_state = 4;
    return ZQErrC_ok;
}

int ZQAnimatedQt::do_update_data()
{
    return ZQErrC_ok;
}

int ZQAnimatedQt::do_update_display()
{
    return ZQErrC_ok;
}

int ZQAnimatedQt::do_update_level3()
{
    return ZQErrC_ok;
}

int ZQAnimatedQt::animate(const QRect& start, const QRect& end, bool closing)
{
    QWidget* target = target_widget();
    if (!target)
        return ZQErrC_ok;
    const bool animated = m_mode == 0 ? false : m_mode == 1 ? !closing : m_mode == 2 ? closing : true;
    m_animation.stop();
    target->setGeometry(animated ? start : end);
    target->show();
    m_animation.setTargetObject(target);
    m_animation.setPropertyName("geometry");
    m_animation.setStartValue(animated ? start : end);
    m_animation.setEndValue(end);
    // Unanimated moves still run briefly, so that finished always arrives.
    m_animation.setDuration(animated ? AnimatedMs : 1);
    m_animation.start();
    return ZQErrC_ok;
}

namespace {
// The rectangle moved off in the direction, as closing and making room do.
QRect moved_off(const QRect& r, int direction, int leftShift)
{
    switch (direction) {
    case ZQAnimatedQt::Left:
        return r.translated(-leftShift, 0);
    case ZQAnimatedQt::Right:
        return r.translated(r.width() - 2, 0);
    case ZQAnimatedQt::Up:
        return r.translated(0, -(r.height() + 2));
    default:
        return r.translated(0, r.height() - 2);
    }
}
} // namespace

int ZQAnimatedQt::slide_out(int direction)
{
    QWidget* target = target_widget();
    if (!target)
        return ZQErrC_ok;
    target->setFixedSize(target->size());
    const QRect start = target->geometry();
    ZQ_CHECK(animate(start, moved_off(start, direction, start.width() + 2), true));
    m_state = 1;
    return ZQErrC_ok;
}

int ZQAnimatedQt::slide_behind(int direction)
{
    QWidget* target = target_widget();
    if (!target)
        return ZQErrC_ok;
    const QRect start = target->geometry();
    // Moved left it stays two pixels in view.
    ZQ_CHECK(animate(start, moved_off(start, direction, start.width() - 2), true));
    m_state = 3;
    return ZQErrC_ok;
}

int ZQAnimatedQt::slide_in(const QRect& rect, int direction)
{
    QRect start = rect;
    switch (direction) {
    case Left:
        start.moveLeft(rect.x() + rect.width());
        break;
    case Right:
        start.moveLeft(rect.x() - rect.width());
        break;
    case Up:
        start.moveTop(rect.y() + rect.height());
        break;
    default:
        start.moveTop(rect.y() - rect.height());
        break;
    }
    ZQ_CHECK(animate(start, rect, false));
    m_state = 5;
    return ZQErrC_ok;
}

int ZQAnimatedQt::move_page(const QRect& rect)
{
    QWidget* target = target_widget();
    ZQ_CHECK(animate(target ? target->geometry() : rect, rect, false));
    m_state = 5;
    return ZQErrC_ok;
}

int ZQAnimatedQt::place_page(const QRect& rect)
{
    m_state = 5;
    if (QWidget* target = target_widget()) {
        target->setGeometry(rect);
        target->show();
        target->lower();
    }
    return ZQErrC_ok;
}

int ZQAnimatedQt::hide_page()
{
    if (QWidget* target = target_widget())
        target->hide();
    m_state = 2;
    return ZQErrC_ok;
}

int ZQAnimatedQt::lower_page()
{
    if (QWidget* target = target_widget())
        target->lower();
    m_state = 3;
    return ZQErrC_ok;
}

int ZQAnimatedQt::sync_state()
{
    QWidget* target = target_widget();
    m_state = target && target->isVisible() ? 4 : 0;
    return ZQErrC_ok;
}

} // namespace ZQTarvel

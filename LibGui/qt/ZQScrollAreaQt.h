#pragma once
// The scroll area that pages put their content in. It scrolls one way only
// and holds the content to the visible width (or height) the other way, so
// that no second scroll bar is ever needed; a minimum size in the scrolling
// direction decides whether the content scrolls or just fills the area.
// Mode 1 scrolls vertically, 2 horizontally, 3 holds the content to the
// area's size; other modes leave the content's size alone. The sizes follow
// the area's own resizes, seen through a filter on the application object.
#include "LibGui/qt/ZQGestureHandlerQt.h"

#include <QScrollArea>

namespace ZQTarvel {

class ZQScrollAreaQt : public QScrollArea, public ZQGestureHandlerQt
{
    Q_OBJECT
public:
    enum Mode { Vertical = 1, Horizontal = 2, Fixed = 3 };
    // The largest size the content may take in its scrolling direction.
    static constexpr int MaxContent = 1000000;

    explicit ZQScrollAreaQt(QWidget* parent = nullptr);
    ~ZQScrollAreaQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool handle_swipe(ZQSwipeGesture* swipe) override;

    // Takes effect at the area's next resize.
    static void set_scroll_direction(ZQScrollAreaQt* area, int mode, int minWidth, int minHeight);

    int mode() const { return m_mode; }
    int min_width() const { return m_minWidth; }
    int min_height() const { return m_minHeight; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The whole content: a window sized to it shows the form without scrolling.
    QSize sizeHint() const override;

Q_SIGNALS:
    void swipe_left();
    void swipe_right();
    void swipe_up();
    void swipe_down();

protected:
    bool event(QEvent* event) override;

private:
    void fit_content();

    int m_mode = Vertical;
    int m_minWidth = 0;
    int m_minHeight = 0;
};

} // namespace ZQTarvel

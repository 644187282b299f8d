#pragma once
// The slide-in and slide-out of a page or dialog, and the flags by which the
// page stack lays its pages out. Mixed into dialogs and pages beside their
// widget base.
#include <QPropertyAnimation>
#include <QRect>
#include <ostream>

class QWidget;

namespace ZQTarvel {

class ZQAnimatedQt
{
public:
    // Directions of motion.
    enum { Down = 0, Up = 1, Right = 2, Left = 3 };
    // Which moves animate: 0 none, 1 opening only, 2 closing only, 3 (or any other) both.
    static constexpr int DefaultMode = 3;
    static constexpr int AnimatedMs = 250;

    ZQAnimatedQt();
    virtual ~ZQAnimatedQt();
    ZQAnimatedQt(const ZQAnimatedQt&) = delete;
    ZQAnimatedQt& operator=(const ZQAnimatedQt&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // The widget that the animation moves; a dialog and a page answer themselves.
    virtual QWidget* target_widget() { return nullptr; }
    virtual int open_page();
    // Named as the window base's, so a class with both overrides each once.
    virtual int do_update_data();
    virtual int do_update_display();
    virtual int do_update_level3();
    virtual bool menus_enabled() { return false; }

    [[nodiscard]] int slide_out(int direction);
    [[nodiscard]] int slide_behind(int direction);
    [[nodiscard]] int slide_in(const QRect& rect, int direction);
    [[nodiscard]] int move_page(const QRect& rect);
    int place_page(const QRect& rect);
    int hide_page();
    int lower_page();
    int sync_state();
    int animate(const QRect& start, const QRect& end, bool closing);

    bool auto_close() const { return m_autoClose; }
    void set_close_with_child(bool on) { m_autoClose = on; }
    bool replace() const { return m_replace; }
    void set_replace(bool on) { m_replace = on; }

    // Applies to exactly the next dialog or page constructed.
    static void push_mode(int mode);

    QPropertyAnimation m_animation;
    bool m_closing = false;
    int m_state = 0;
    bool m_fullWidth = false;
    bool m_replace = false;
    bool m_autoClose = false;
    int m_mode = DefaultMode;
};

} // namespace ZQTarvel

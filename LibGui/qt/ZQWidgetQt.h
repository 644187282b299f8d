#pragma once
// The page base: a widget inside a main window or dialog that takes part in
// the refresh protocol by handing its requests to its window, and that the
// page stack slides in and out.
#include "LibGui/qt/ZQAnimatedQt.h"
#include "LibGui/qt/ZQGestureHandlerQt.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QWidget>

namespace ZQTarvel {

class ZQDialogQt;

class ZQWidgetQt : public QWidget, public ZQGestureHandlerQt, public ZQAnimatedQt, public ZQWindowQt
{
    Q_OBJECT
public:
    explicit ZQWidgetQt(QWidget* parent = nullptr);
    ~ZQWidgetQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    virtual QWidget* host_window();
    virtual bool confirm_save() { return true; }
    // Closing: the host is about to close, so the edit is being committed.
    virtual int save_changes(bool closing);
    virtual int discard_changes();
    bool menus_enabled() override { return false; }

    // Set once, by the page container that takes the page in.
    void set_host(ZQDialogQt* host) { m_host = host; }
    ZQDialogQt* host() const { return m_host; }
    void grab_swipe();

    [[nodiscard]] int update_data(bool force) override;
    [[nodiscard]] int update_display(bool force) override;
    [[nodiscard]] int update_level3(bool force) override;
    [[nodiscard]] int do_update_data() override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int do_update_level3() override;
    void trigger_update() override;

    QWidget* target_widget() override { return this; }
    bool handle_swipe(ZQSwipeGesture* swipe) override;

Q_SIGNALS:
    void swipe_left();
    void swipe_right();
    void swipe_up();
    void swipe_down();
    void widget_closed(int result);

protected:
    bool event(QEvent* event) override;

private:
    enum Level { Data, Display, Level3 };
    // The window base of the page's window, unless the page is its own window.
    ZQWindowQt* enclosing_window();
    // The level's refresh of the page's window, else the page's own work.
    [[nodiscard]] int refresh(Level level, bool force);
    // The display or third-level work of the page's main window or dialog.
    [[nodiscard]] int window_redraw(Level level);

    ZQDialogQt* m_host = nullptr;
};

} // namespace ZQTarvel

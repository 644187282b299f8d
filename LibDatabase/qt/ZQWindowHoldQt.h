#pragma once
// A database window that loads its file or starts while the event loop
// goes on. While the hold lives the window's update steps wait, the user's
// clicks and keys to it are set aside and it does not close; give_way lets
// the loop run what waits (paints, timers, other windows) once the work has
// held it for a step. Nothing that runs then acts on the window's half-made
// data: the window itself only paints.
#include <QObject>
#include <QPointer>

class QEvent;

namespace ZQTarvel {

class ZQDBManagerQt;

class ZQWindowHoldQt : public QObject
{
    Q_OBJECT
public:
    // How long the work holds the loop before it gives way (ms).
    static constexpr double StepMs = 16;

    // Window: the input to the held window alone is set aside (its load or
    // start leaves the others alone). Everywhere: the user's input to every
    // window, under the wait cursor over the held one, for work on data
    // that other windows (an open editor) act on as well.
    enum class Input { Window, Everywhere };

    explicit ZQWindowHoldQt(ZQDBManagerQt& window, Input input = Input::Window);
    ~ZQWindowHoldQt() override;
    ZQWindowHoldQt(const ZQWindowHoldQt&) = delete;
    ZQWindowHoldQt& operator=(const ZQWindowHoldQt&) = delete;

    // Runs the events waiting once a step has passed since the hold began
    // or last gave way; forced, at once. From inside the events of another
    // give way, never: that work holds the loop to its end, as before.
    void give_way(bool forced = false);
    // The times the loop ran.
    int ways_given() const { return m_given; }
    // The user's input that a window waiting for work sets aside: clicks,
    // keys, shortcuts, the wheel, context menus and drops.
    static bool is_user_input(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The object is the held window or lies inside it.
    bool inside(QObject* watched) const;

    QPointer<ZQDBManagerQt> m_window;
    Input m_input;
    // The wait cursor was put over the window by this hold.
    bool m_cursorSet = false;
    double m_since = 0;
    int m_given = 0;
};

} // namespace ZQTarvel

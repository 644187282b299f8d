#pragma once
// The main window waiting for the later steps of an action: its update
// steps held, the wait cursor over it and the user's clicks and keys set
// aside, until the action's own update step ends the wait.
#include <QObject>
#include <QPointer>

class QEvent;

namespace ZQTarvel {

class ZQDBManagerQt;

class ZuvorWindowWaitQt : public QObject
{
    Q_OBJECT
public:
    // Owned by the window; gone when the wait ends.
    explicit ZuvorWindowWaitQt(ZQDBManagerQt& window);
    ~ZuvorWindowWaitQt() override;

    // The window's update step as a step of its own, then the wait ends.
    void finish_with_update();
    bool finishing() const { return m_finishing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();

    QPointer<ZQDBManagerQt> m_window;
    bool m_released = false;
    bool m_finishing = false;
};

} // namespace ZQTarvel

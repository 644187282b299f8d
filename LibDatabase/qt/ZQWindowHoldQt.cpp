#include "LibDatabase/qt/ZQWindowHoldQt.h"

#include "LibDatabase/db/ZQStepBudget.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include <vector>

namespace ZQTarvel {

namespace {
// Set while a hold's events run on this thread.
thread_local bool t_givingWay = false;
// What was to be deleted later while a hold's events ran: the work that
// gave way may still hold it, so it goes once the loop is back.
thread_local std::vector<QPointer<QObject>>* t_laterDeletes = nullptr;
// When the loop last ran for a hold on this thread: a hold that follows
// another in the same step (the start after the load) goes on counting.
thread_local double t_lastWay = -1;
} // namespace

ZQWindowHoldQt::ZQWindowHoldQt(ZQDBManagerQt& window, Input input)
    : m_window(&window), m_input(input), m_since(ZQStepBudget::now_ms())
{
    // (A last time ahead of now was read from another clock.)
    if (t_lastWay >= 0 && t_lastWay <= m_since)
        m_since = t_lastWay;
    window.hold_updates(true);
    // Another wait's cursor stays that wait's.
    if (input == Input::Everywhere && window.cursor().shape() != Qt::WaitCursor) {
        window.setCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ZQWindowHoldQt::~ZQWindowHoldQt()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (ZQDBManagerQt* window = m_window) {
        window->hold_updates(false);
        if (m_cursorSet)
            window->unsetCursor();
    }
}

void ZQWindowHoldQt::give_way(bool forced)
{
    if (t_givingWay || !m_window)
        return;
    if (!forced && ZQStepBudget::now_ms() - m_since < StepMs)
        return;
    std::vector<QPointer<QObject>> later;
    {
        ZQScopeGuard guard(t_givingWay);
        t_laterDeletes = &later;
        ++m_given;
        QCoreApplication::processEvents();
        t_laterDeletes = nullptr;
    }
    for (const QPointer<QObject>& object : later)
        if (object)
            object->deleteLater();
    m_since = ZQStepBudget::now_ms();
    t_lastWay = m_since;
}

bool ZQWindowHoldQt::inside(QObject* watched) const
{
    const QWidget* window = m_window ? m_window->window() : nullptr;
    if (!window || !watched)
        return false;
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == window;
    if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        return shortcut->parentWidget() && shortcut->parentWidget()->window() == window;
    if (auto* action = qobject_cast<QAction*>(watched)) {
        for (const QWidget* on : action->associatedWidgets())
            if (on->window() == window)
                return true;
    }
    return false;
}

bool ZQWindowHoldQt::is_user_input(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool ZQWindowHoldQt::eventFilter(QObject* watched, QEvent* event)
{
    // What the user does now would act on data not yet whole.
    if (is_user_input(*event))
        return m_input == Input::Everywhere || inside(watched);
    switch (event->type()) {
    case QEvent::DeferredDelete:
        if (!t_laterDeletes)
            return false;
        t_laterDeletes->push_back(watched);
        return true;
    case QEvent::ShortcutOverride:
        // Taken here, so that no shortcut of the window fires; the key is set aside above.
        if (m_input != Input::Everywhere && !inside(watched))
            return false;
        event->accept();
        return true;
    case QEvent::Close:
        if (watched != m_window.data())
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
}

} // namespace ZQTarvel

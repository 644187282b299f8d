/*
 * Binds a push button to an optional QAction. The action constructor takes over the face and tool
 * tip and connects the click. update_from_action reads the action again and also settles
 * visibility, and button_pressed passes the click on to the action. Without an action, both do
 * nothing and the button keeps what it was given.
 */
#include "LibGui/qt/ZQButtonQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QAction>

namespace ZQTarvel {

ZQButtonQt::ZQButtonQt(const std::string& label, QWidget* parent) : QPushButton(QString::fromStdString(label), parent) {}

ZQButtonQt::ZQButtonQt(QAction* action, bool hideDisabled, bool iconOnly, QWidget* parent)
    : QPushButton(parent), m_action(action), m_hideDisabled(hideDisabled)
{
    if (!action)
        return;
    if (iconOnly && !action->icon().isNull()) {
        setIcon(action->icon());
        setStyleSheet(styleSheet() + "\nQPushButton {\npadding: 0px\n}");
    } else {
        setText(action->text());
    }
    setToolTip(action->toolTip());
    connect(this, &QPushButton::clicked, this, &ZQButtonQt::button_pressed);
}

ZQButtonQt::ZQButtonQt(QWidget* parent) : QPushButton(parent) {}

ZQButtonQt::~ZQButtonQt() {}

std::ostream& ZQButtonQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQButtonQt", stream, indent);
    d.add_value("m_hideDisabled", m_hideDisabled);
    return stream;
}

int ZQButtonQt::update_from_action()
{
    if (!m_action)
        return ZQErrC_ok;
    // With m_hideDisabled off, a disabled action keeps its button on screen. The window is asked
    // only about a button that would still show, so it can hide one but not bring one back.
    bool hide = !m_action->isEnabled() && m_hideDisabled;
    if (!hide) {
        // Windows that show one view of many say which of their actions apply to it.
        if (ZQWindowQt* window = dynamic_cast<ZQWindowQt*>(m_action->parent()))
            hide = !window->action_visible(m_action);
    }
    setVisible(!hide);
    // The button's own icon records the choice made at construction: a text button has none and
    // stays on text even when its action has an icon.
    if (!m_action->icon().isNull() && !icon().isNull())
        setIcon(m_action->icon());
    else if (m_useActionText)
        setText(m_action->text());
    setToolTip(m_action->toolTip());
    return ZQErrC_ok;
}

void ZQButtonQt::set_label(const std::string& text)
{
    setText(QString::fromStdString(text));
    // From here on update_from_action still refreshes visibility and tool tip but leaves the text
    // alone.
    m_useActionText = false;
}

void ZQButtonQt::button_pressed()
{
    if (m_action)
        m_action->activate(QAction::Trigger);
}

void zq_set_enabled_tip(QWidget* widget, bool enabled, const std::string& tip)
{
    if (!widget)
        return;
    widget->setEnabled(enabled);
    if (!tip.empty())
        widget->setToolTip(QString::fromStdString(tip));
}

} // namespace ZQTarvel

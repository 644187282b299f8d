#pragma once
// A command button of the button bar. Made from an action it mirrors the
// action: its face, its tool tip and (on each refresh) its visibility, and a
// click triggers the action.
#include <QPushButton>
#include <ostream>
#include <string>

class QAction;

namespace ZQTarvel {

class ZQButtonQt : public QPushButton
{
    Q_OBJECT
public:
    ZQButtonQt(const std::string& label, QWidget* parent);
    ZQButtonQt(QAction* action, bool hideDisabled, bool iconOnly, QWidget* parent = nullptr);
    explicit ZQButtonQt(QWidget* parent = nullptr);
    ~ZQButtonQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const;

    // Takes the action's state again; nothing for a button without one.
    int update_from_action();
    // A text of the screen's own, which later refreshes keep.
    void set_label(const std::string& text);

    QAction* action() const { return m_action; }

public Q_SLOTS:
    void button_pressed();

private:
    QAction* m_action = nullptr;
    bool m_useActionText = true;
    bool m_hideDisabled = true;
};

// Enables or disables any widget; a non-empty tip replaces its tool tip.
void zq_set_enabled_tip(QWidget* widget, bool enabled, const std::string& tip);

} // namespace ZQTarvel

#pragma once
// "Shortcut Edit": every field of one prayer shortcut, or of a new one. The
// shortcut is under a database edit from opening to Ok (committed as "Edit
// Type", then edit_complete) or Cancel (the backup comes back, a new
// shortcut goes again).
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPrayerShortcutEditQt;
}

namespace ZQTarvel {

class ZQDPrayerShortcut;
class ZQZuvor;

class ZQDPrayerShortcutEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Type"

    // A negative id makes a new shortcut. The slot (Qt's string form, may be
    // empty) of the receiver, which is also the parent, gets edit_complete.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int id, const std::string& slot, QWidget* receiver);

    ~ZQDPrayerShortcutEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

Q_SIGNALS:
    void edit_complete(int id);

public Q_SLOTS:
    void schedule_pressed();
    void on_modifyCombo_currentIndexChanged(int index);
    void ok_pressed();
    void cancel_pressed();
    void dialog_opened();

private:
    ZQDPrayerShortcutEditQt(ZQZuvor* zuvor, ZQDPrayerShortcut* shortcut, QWidget* parent);
    void update_urgency_rows();

    std::unique_ptr<Ui::ZQDPrayerShortcutEditQt> m_ui;
    ZQZuvor* m_zuvor;
    ZQDPrayerShortcut* m_shortcut;
    int m_id;
    // Until Ok or Cancel ends the edit; an editor closed otherwise cancels it.
    bool m_editing = false;
};

} // namespace ZQTarvel

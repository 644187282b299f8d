#pragma once
// "Shortcut Details": what applying one prayer shortcut does to a prayer,
// with its edit and its removal from the prayer type the view was opened
// from (deleted outright when no other type lists it).
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPrayerShortcutViewQt;
}

namespace ZQTarvel {

class ZQDPrayerShortcut;
class ZQZuvor;

class ZQDPrayerShortcutViewQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DeleteAnswer; // "Delete#Shortcut:d"

    // A negative shortcut id opens nothing.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int shortcutId, int typeId, QWidget* parent);

    ~ZQDPrayerShortcutViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

public Q_SLOTS:
    void close_pressed();
    void edit_pressed();
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());

private:
    ZQDPrayerShortcutViewQt(ZQZuvor* zuvor, int shortcutId, QWidget* parent);
    // Looked up again each time: undo and redo rebuild the stored objects.
    ZQDPrayerShortcut* shortcut() const;

    std::unique_ptr<Ui::ZQDPrayerShortcutViewQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_shortcutId;
    int m_prayerType = -1;
};

} // namespace ZQTarvel

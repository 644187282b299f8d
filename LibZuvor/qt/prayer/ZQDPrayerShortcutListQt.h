#pragma once
// "Shortcut List": every prayer shortcut, to pick one for a prayer type
// (shortcut_selected) or to make a new one, whose editor reports to the same
// receiver once its Ok has committed it.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPrayerShortcutListQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDPrayerShortcutListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The receiver's slot (Qt's string form) gets the picked id; the
    // receiver is also the parent.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, const std::string& slot, QWidget* receiver);

    ~ZQDPrayerShortcutListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

Q_SIGNALS:
    void shortcut_selected(int id);

public Q_SLOTS:
    void close_pressed();
    void add_pressed();
    void on_shortcutList_idSelected();

private:
    ZQDPrayerShortcutListQt(ZQZuvor* zuvor, const std::string& slot, QWidget* parent);

    std::unique_ptr<Ui::ZQDPrayerShortcutListQt> m_ui;
    ZQZuvor* m_zuvor;
    std::string m_slot;
};

// The screen that a page of a stack hands its follow-up screen to: the page
// beneath it in its window's stack, else (run without a stack) its own parent.
QWidget* zq_prayer_page_beneath(ZQDialogQt* page);

} // namespace ZQTarvel

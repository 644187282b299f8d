#pragma once
// A menu shown as a dialog with one large button per entry, so that a menu
// can be worked through like a page. A row's button holds the index of its
// action among all of the menu's actions (separators and hidden ones
// counted) in its property "ID".
#include "LibGui/qt/ZQDialogQt.h"

#include <QMenu>
#include <QPointer>
#include <memory>


namespace Ui {
class ZQMenuListQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQTreeWidgetQt;

class ZQMenuListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static constexpr int MinRowHeight = 30;

    // The form, its bars and the list's rules; show_menu_list opens it.
    ZQMenuListQt(QMenu* menu, QWidget* parent);
    ~ZQMenuListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Returns once the list has closed (it is modal here), with its result.
    [[nodiscard]] static int show_menu_list(QMenu* menu, QWidget* parent);
    // One row per visible, enabled entry, as the menu is now.
    [[nodiscard]] int fill_menu();
    [[nodiscard]] int do_update_display() override { return fill_menu(); }

    QMenu* menu() const { return m_menu; }
    ZQTreeWidgetQt* list() const;
    ZQButtonBoxQt* button_box() const;

public Q_SLOTS:
    void item_pressed();
    void close_pressed();
    void delayed_fill();

private:
    std::unique_ptr<Ui::ZQMenuListQt> m_ui;
    QPointer<QMenu> m_menu;
};

} // namespace ZQTarvel

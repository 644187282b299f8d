#pragma once
// The "Targets" dialog: every calorie target in display order, with add,
// edit (the target editor), delete and moves up and down (each move
// committed as "Move Target"). Closing it loads
// the food database again with the user's targets, so that its foods map
// onto them.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDCalTargetListQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDCalTargetListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DeleteOperation; // "Delete Target"
    static const char* const MoveOperation;   // "Move Target"
    static const char* const LoadingText;     // "Loading Database..."

    ZQDCalTargetListQt(ZQZuvor* zuvor, QWidget* parent);
    ~ZQDCalTargetListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, QWidget* parent);

public Q_SLOTS:
    void add_pressed();
    void edit_pressed();
    void delete_pressed();
    void delete_completed(std::string option, ZQId id);
    void up_pressed();
    void down_pressed();
    void close_pressed();
    void id_activated(ZQId id);

private:
    int selected_id() const;
    void edit(int id);
    void move(bool up);
    void refresh();

    std::unique_ptr<Ui::ZQDCalTargetListQt> m_ui;
    ZQZuvor* m_zuvor;
};

} // namespace ZQTarvel

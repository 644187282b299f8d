#pragma once
// The "Meal" dialog: one slot of the calorie day (an eating slot, an
// exercise slot or the slot of a measured target) with its usual time,
// reminder, category and flags, edited inside a database edit: "Ok" commits
// it as "Edit Meal", "Cancel" puts it back or removes a new one.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQDMealEditQt;
}

namespace ZQTarvel {

class ZQDMeal;
class ZQZuvor;

class ZQDMealEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Meal"

    ZQDMealEditQt(ZQZuvor* zuvor, ZQDMeal* meal, QWidget* parent);
    ~ZQDMealEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // A negative id creates a slot first. Reports to nobody: the caller refreshes itself.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int mealId, QWidget* parent);

    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool closing) override;

    int meal_id() const { return m_id; }

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    ZQDMeal* meal() const;

    std::unique_ptr<Ui::ZQDMealEditQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_id;
    // Until Ok or Cancel ends the edit; a window closed otherwise cancels it.
    bool m_editing = false;
};

} // namespace ZQTarvel

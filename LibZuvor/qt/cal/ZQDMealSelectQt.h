#pragma once
// "Select a Meal": the slot of a new record. The answer is the slot's id,
// negated for a planned record, and 0 when the user closes the dialog.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQDMealSelectQt;
}

namespace ZQTarvel {

class ZQSlotQt;
class ZQZuvor;

// What the dialog offers: the kinds of slot listed (meals, exercise,
// measurements), the record planned, the planned slots hidden.
enum class ZQMealPick { Meals = 1, Exercise = 2, Measurement = 4, Planned = 8, HidePlanned = 16 };
ZQ_FLAGS(ZQMealPick)

class ZQDMealSelectQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ZQDMealSelectQt(ZQZuvor* zuvor, ZQFlags<ZQMealPick> pick, QWidget* parent);
    ~ZQDMealSelectQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, ZQFlags<ZQMealPick> pick, const ZQSlotQt& receiver,
                                         QWidget* parent);

    [[nodiscard]] int do_update_display() override;

public Q_SLOTS:
    void on_mealList_idSelected();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQDMealSelectQt> m_ui;
    ZQZuvor* m_zuvor;
    bool m_meals;
    bool m_exercise;
    bool m_measurement;
    bool m_planned;
    bool m_hidePlanned;
    int m_chosen = -1;
};

} // namespace ZQTarvel

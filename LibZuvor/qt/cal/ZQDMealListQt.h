#pragma once
// The "Meals" dialog: every slot of the calorie day with its usual time,
// what it records and its missing-record alert; slots are added and edited
// in the slot editor, and a deleted slot's records move to another slot of
// the same kind.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDMealListQt;
}

namespace ZQTarvel {

class ZQDMeal;
class ZQZuvor;

class ZQDMealListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    ZQDMealListQt(ZQZuvor* zuvor, QWidget* parent);
    ~ZQDMealListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Reports to nobody.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, QWidget* parent);

    [[nodiscard]] int do_update_display() override;

    // Why the slot may not go (title and text), or nothing when it may.
    bool delete_refusal(const ZQDMeal& meal, std::string& title, std::string& text) const;

public Q_SLOTS:
    void add_pressed();
    void edit_pressed();
    void delete_pressed();
    void delete_complete(const std::string& option, const ZQId& mealId);
    void close_pressed();
    void id_activated(ZQId id);

private:
    void edit_meal(int id);

    std::unique_ptr<Ui::ZQDMealListQt> m_ui;
    ZQZuvor* m_zuvor;
};

} // namespace ZQTarvel

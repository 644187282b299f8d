#pragma once
// The fasting page: whether the user fasts on set days of the week, which
// days, the most energy on a fast day and a weekly reminder to set the days.
// It edits a working copy of the plan; save_changes with apply stores it
// (stamping the review), and the host commits.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"

#include <memory>

namespace Ui {
class ZQDCalFastQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDCalFastQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The energy unit without an Energy target.
    static constexpr int DefaultEnergyUnit = 0; // cal

    explicit ZQDCalFastQt(QWidget* parent = nullptr);
    ~ZQDCalFastQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Takes a copy of the zuvor's plan.
    int set_zuvor(ZQZuvor* zuvor);
    [[nodiscard]] int do_update_display() override;
    int save_changes(bool apply) override;

    const ZQDCalFast& working_plan() const { return m_workingPlan; }

public Q_SLOTS:
    void fasting_toggled(bool checked);

private:
    // The Energy target's units, cal without one.
    int energy_unit() const;
    int selected_unit() const;

    std::unique_ptr<Ui::ZQDCalFastQt> m_ui;
    ZQZuvor* m_db = nullptr;
    ZQDCalFast m_workingPlan;
};

} // namespace ZQTarvel

#pragma once
// The weight goal page: the goal switched on, its goal weight, planned and
// largest weekly change and response time, and its plan of dated steps with
// what was measured and eaten in each. It edits a working copy of the goal;
// only save_changes with store writes it back, and the host commits.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibObject/object/ZQId.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDWeightGoalQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDWeightGoalQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the answer slots.
    using string = std::string;
    // The energy unit without an Energy target.
    static constexpr int DefaultEnergyUnit = 0; // cal

    explicit ZQDWeightGoalQt(QWidget* parent = nullptr);
    ~ZQDWeightGoalQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Takes a copy of the zuvor's goal; the page does not refresh itself.
    int set_zuvor(ZQZuvor* zuvor);
    bool confirm_save() override { return true; }
    // Reads the fields into the working copy; with store (and a zuvor) the
    // stored goal becomes the working copy.
    int save_changes(bool store) override;
    int discard_changes() override;
    [[nodiscard]] int do_update_display() override;

    const ZQDWeightGoal& working_goal() const { return m_goal; }
    bool auto_plan() const { return m_autoPlan; }

public Q_SLOTS:
    void list_edited(ZQId id);
    void enable_goal(bool on);
    void rate_adjusted();
    void goal_edited();
    void step_edited();
    void reset_pressed();
    void add_pressed();
    void edit_pressed();
    void delete_pressed();
    void add_complete(string option, ZQId id);
    void delete_complete(string option, ZQId id);
    void complete_reset(string option, ZQId id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int show_energy();
    [[nodiscard]] int fill_steps();
    int energy_unit() const;
    double read_weight(const QWidget* field) const;
    // The first selected step, or none (-1).
    int selected_step() const;
    // Opens the step dialog on the step, then refreshes unless that failed seriously.
    void edit_step(int step);
    void refresh();
    // While the plan follows the fields: the whole plan again, then the list.
    void replan();

    std::unique_ptr<Ui::ZQDWeightGoalQt> m_ui;
    ZQDWeightGoal m_goal;
    ZQZuvor* m_zuvor = nullptr;
    bool m_autoPlan = false;
};

} // namespace ZQTarvel

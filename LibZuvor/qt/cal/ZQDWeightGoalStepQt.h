#pragma once
// One step of a weight goal's plan and the step after it: dates, weights and
// the change from the step before, typed, picked or put back to their
// defaults. It works on the goal it is given (the weight goal page's working
// copy): Ok writes the two steps, "Apply Steps" also rebuilds the later steps
// at the change just set, Cancel leaves the goal as it was. Weights and
// changes are grams, shown in the goal's display unit.
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <functional>
#include <memory>

namespace Ui {
class ZQDWeightGoalStepQt;
}

namespace ZQTarvel {

class ZQDWeightGoal;
class ZQZuvor;

class ZQDWeightGoalStepQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ~ZQDWeightGoalStepQt() override;

    // Modal on the desktop: returns once the dialog has closed, with
    // ZQErrC_ok (Ok, Apply Steps) or ZQErrC_okCancel (the goal untouched).
    [[nodiscard]] static int edit_step(ZQZuvor* zuvor, ZQDWeightGoal* goal, int step, QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;
    // Reads the four typed fields; with store the goal's step (and the next)
    // take them. A date that cannot be read fails and changes nothing.
    [[nodiscard]] int save_changes(bool store) override;

public Q_SLOTS:
    void weight_edited();
    void difference_edited();
    void nweight_edited();
    void ndifference_edited();
    void refresh_date();
    void refresh_ndate();
    void refresh_weight();
    void refresh_nweight();
    void refresh_ndiff();
    void browse_date();
    void browse_ndate();
    void date_browsed(ZQDate date);
    void ndate_browsed(ZQDate date);
    void ok_pressed();
    void cancel_pressed();
    void apply_steps();

private:
    ZQDWeightGoalStepQt(ZQZuvor* zuvor, ZQDWeightGoal* goal, int step, QWidget* parent);

    // The weight the step's change counts from: the step before, or step 0's own.
    double previous_weight() const;
    double read_weight(const QWidget* field) const;
    void show_weight(QWidget* field, double grams) const;
    // Runs the default of the step on the goal with the typed values in it,
    // keeps what it gives, and puts the goal back.
    void with_defaults(const std::function<int()>& reset, const std::function<void()>& take);
    int apply_change();
    // The date picker on the field's date; the pick goes to the member.
    void browse(const QWidget* dateField, void (ZQDWeightGoalStepQt::*picked)(ZQDate));

    std::unique_ptr<Ui::ZQDWeightGoalStepQt> m_ui;
    ZQZuvor* m_zuvor;
    ZQDWeightGoal* m_goal;
    int m_step;
    ZQDate m_date;
    double m_weight = 0;
    double m_difference = 0;
    bool m_hasNext = false;
    ZQDate m_nDate;
    double m_nWeight = 0;
    bool m_linkDifference = true;
    double m_nDifference = 0;
};

} // namespace ZQTarvel

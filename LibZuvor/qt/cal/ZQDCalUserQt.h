#pragma once
// "Your Details": the calorie profile (name, birth date, sex, pregnancy,
// activity level, BMR method), height and weight kept as measurements dated
// now, the weight and energy ranges either worked out by the calorie model at
// every change or typed, and the weight goal, tracker, daily values and
// fasting pages. Every change is written into the calorie data at once; the
// opener commits. While the profile is not set up the dialog is the set-up
// wizard: Ok steps through the tabs and the last step commits the profile.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

class QPushButton;

namespace Ui {
class ZQDCalUserQt;
}

namespace ZQTarvel {

class ZQDCalTarget;
class ZQDMeasurement;
class ZQZuvor;

class ZQDCalUserQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static constexpr const char* SetUpOperation = "Set User Details";

    ~ZQDCalUserQt() override;

    // Modal on the desktop: returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    // Writes the form into the profile, the measurements and the targets,
    // then the pages save; nothing while the form is being filled.
    [[nodiscard]] int save_changes(bool closing) override;

public Q_SLOTS:
    void on_maleRadio_toggled(bool checked);
    void on_weightWarningButton_pressed();
    void on_calorieWarningButton_pressed();
    void ok_pressed();
    void cancel_pressed();
    void weight_range_change(const QString& text = QString());
    void weight_range_changet(bool checked);
    void weight_range_changen();
    void calorie_range_change(const QString& text = QString());
    void calorie_range_changet(bool checked);
    void calorie_range_changei(int index);
    void units_changed(int index);

private:
    ZQDCalUserQt(ZQZuvor* zuvor, QWidget* parent);

    ZQDCalTarget* target(int kind) const;
    int show_weight_range();
    [[nodiscard]] int show_calorie_range();
    // The measured value of the target's kind now, in the target's unit.
    void show_measured(QWidget* field, QWidget* units, int kind);
    // A changed value is kept in the measurement this opening made (made on the first change).
    [[nodiscard]] int save_measured(QWidget* field, int kind, ZQDMeasurement*& made);
    // Saves and recalculates; the energy part only, or the weight range too.
    void recalculate(bool weightToo);
    // The wizard's step from the current tab; false when it has finished.
    [[nodiscard]] int next_step(bool& finished);
    // In the wizard: "Finished" on the last tab, "Next" on the others.
    void relabel_ok();

    std::unique_ptr<Ui::ZQDCalUserQt> m_ui;
    ZQZuvor* m_zuvor;
    ZQDMeasurement* m_height = nullptr;
    ZQDMeasurement* m_weight = nullptr;
    bool m_filling = false;
    QPushButton* m_okButton = nullptr;
};

} // namespace ZQTarvel

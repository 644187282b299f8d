#pragma once
// The editor of one calorie target: value kind, units, label, the daily
// amounts (typed, or calculated from the profile), the period they are
// balanced over, what the target applies to, its categories and, for a
// measurement, a related target. The target is edited in place inside an
// edit of the zuvor: every change is written at once, Ok commits the edit
// as "Edit Target" and Cancel takes it all back (a new target goes again).
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class ZQDCalTargetEditQt;
}

namespace ZQTarvel {

class ZQDCalTarget;
class ZQLineEditQt;
class ZQZuvor;

class ZQDCalTargetEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Target"

    ZQDCalTargetEditQt(ZQZuvor* zuvor, ZQDCalTarget* target, QWidget* parent);
    ~ZQDCalTargetEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool commit) override;

    // A negative id adds a new target first. Modal: returns once closed.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int id, QWidget* parent);

public Q_SLOTS:
    void on_valueCombo_currentIndexChanged(int index);
    void on_labelField_textChanged(const QString& text);
    void on_unitsCombo_currentIndexChanged(int index);
    void on_rdiCheckbox_toggled(bool checked);
    void on_minimumDailyField_textChanged(const QString& text);
    void on_maximumDailyField_textChanged(const QString& text);
    void on_minimumTotalField_textChanged(const QString& text);
    void on_maximumTotalField_textChanged(const QString& text);
    void on_periodCombo_currentIndexChanged(int index);
    void on_typeCombo_currentIndexChanged(int index);
    void on_relatedCombo_idSelected(ZQId id);
    void add_category();
    void category_added(const std::string& category);
    void category_changed();
    void exclude_changed();
    void ok_pressed();
    void cancel_pressed();

private:
    // Once, at the first fill: the opening size.
    void fit_scroll_area();
    bool m_fitted = false;
    // An amount field's text in base units, -1 when empty.
    double read_amount(const QString& text) const;
    void show_amount(ZQLineEditQt* field, double value);
    [[nodiscard]] int refill_categories();
    int refill_related();
    // Runs the change and then refreshes, each failure shown.
    void change(const std::function<void()>& step, bool refresh = true);

    std::unique_ptr<Ui::ZQDCalTargetEditQt> m_ui;
    ZQZuvor* m_zuvor;
    ZQDCalTarget* m_target;
    int m_id;
    // From opening until Ok or Cancel ends the edit.
    bool m_editing = false;
};

} // namespace ZQTarvel

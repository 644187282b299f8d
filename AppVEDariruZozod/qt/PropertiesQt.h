#pragma once
// The preferences tab of the settings that belong to the open data file:
// the planning look-ahead, the work hours of a day and what the zuvor
// handles. Nothing is written before the dialog's Ok applies the tab; a
// value that cannot be planned with keeps the stored one.
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>

namespace Ui {
class PropertiesQt;
}

class QCheckBox;
class QLineEdit;

namespace ZQTarvel {

class Zuvor;

class PropertiesQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    // The undo step of an apply.
    static const char* const ApplyOperation; // "Zuvor Properties"

    explicit PropertiesQt(QWidget* parent = nullptr);
    ~PropertiesQt() override;

    int set(Zuvor* db);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;
    [[nodiscard]] int apply_settings() override;

    QLineEdit* lookahead_field() const;
    QLineEdit* work_hours_field() const;
    QCheckBox* task_check() const;
    QCheckBox* multi_check() const;
    QCheckBox* journal_check() const;

private:
    std::unique_ptr<Ui::PropertiesQt> m_ui;
    Zuvor* m_db = nullptr;
};

} // namespace ZQTarvel

#pragma once
// The preferences page of the program-wide locale: week start, date format,
// day and month names, clock, default zone, money and number separators,
// lat/lon format and altitude units. It keeps nothing of its own: the
// controls are read from and written to the single locale, and Ok stores it.
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>

namespace Ui {
class ZQLocaleQt;
}

namespace ZQTarvel {

class ZQLocaleQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    explicit ZQLocaleQt(QWidget* parent);
    ~ZQLocaleQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int apply_settings() override;

public Q_SLOTS:
    void on_defaultButton_pressed();

private:
    std::unique_ptr<Ui::ZQLocaleQt> m_ui;
};

} // namespace ZQTarvel

#pragma once
// The finance module's tab of the preferences dialog: the four view settings
// that the data file keeps (a narrow window beside a statement, accounts and
// budgets as trees, and the period the budget pages break spending down by).
// Written when the dialog applies its tabs; a change is committed as
// "Finance Settings", and no change leaves the file unmodified.
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>

namespace Ui {
class ZQFinSettingsQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQFinSettingsQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    static const char* const Operation; // "Finance Settings"

    ZQFinSettingsQt(ZQZuvor* zuvor, QWidget* parent);
    ~ZQFinSettingsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int apply_settings() override;

private:
    std::unique_ptr<Ui::ZQFinSettingsQt> m_ui;
    ZQZuvor* m_zuvor;
};

} // namespace ZQTarvel

#pragma once
// The calorie module's tab of the preferences dialog: the targets on the
// home page and on the home graph (the main graph target marked "*"), the
// days the graph covers, how many suggestions show and whether goals show
// in the lists. Written when the dialog applies its tabs, and at once on a
// graph tick; each write is committed as "Home Settings".
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>

namespace Ui {
class ZQDCalSettingsQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDCalSettingsQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    static const char* const Operation; // "Home Settings"

    ZQDCalSettingsQt(ZQZuvor* zuvor, QWidget* parent);
    ~ZQDCalSettingsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int apply_settings() override;

public Q_SLOTS:
    void graph_ticked();

private:
    // The values into the calorie data, without committing.
    void write_values();

    std::unique_ptr<Ui::ZQDCalSettingsQt> m_ui;
    ZQZuvor* m_zuvor;
};

} // namespace ZQTarvel

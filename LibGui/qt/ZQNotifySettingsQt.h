#pragma once
// The notification page of the preferences dialog: for every kind of
// notification a choice of how it is presented, and whether the tray icon is
// used. The choices reach the notification list (and the user settings) only
// when the dialog's Ok applies the page.
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>

namespace Ui {
class ZQNotifySettingsQt;
}

class QCheckBox;

namespace ZQTarvel {

class ZQNotifyList;
class ZQTreeWidgetQt;

class ZQNotifySettingsQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    explicit ZQNotifySettingsQt(QWidget* parent = nullptr);
    ~ZQNotifySettingsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Rebuilds the rows from the list: choices not yet applied are lost.
    int do_update_display() override;
    [[nodiscard]] int apply_settings() override;

    // Not owned; the display is not refreshed.
    int set_notify_list(ZQNotifyList* list);
    ZQTreeWidgetQt* scheme_list() const;
    QCheckBox* tray_check() const;

private:
    std::unique_ptr<Ui::ZQNotifySettingsQt> m_ui;
    ZQNotifyList* m_list = nullptr;
};

} // namespace ZQTarvel

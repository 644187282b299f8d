#pragma once
// Picks the people a prepared prayer message goes to: everyone with an
// e-mail address is listed, the caller's recipients ticked. Ok writes the
// ticked people back into the caller's list and hands the message to the
// desktop's mail program.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDPrayerEmailQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDPrayerEmailQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The caller keeps the list alive until the dialog has closed.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, const std::string& subject, const std::string& body,
                                         std::vector<int>* recipients, ZQSlotQt slot, QWidget* parent);

    ~ZQDPrayerEmailQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    ZQDPrayerEmailQt(ZQZuvor* zuvor, const std::string& subject, const std::string& body, std::vector<int>* recipients,
                     QWidget* parent);

    std::unique_ptr<Ui::ZQDPrayerEmailQt> m_ui;
    ZQZuvor* m_zuvor;
    std::string m_subject;
    std::string m_body;
    std::vector<int>* m_recipients;
};

} // namespace ZQTarvel

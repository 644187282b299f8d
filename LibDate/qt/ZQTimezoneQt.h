#pragma once
// Picks the zone code of a date: keep the one it has, local time, or another
// zone given as an offset from GMT with or without daylight saving. Its
// result through finished_closing(int) is a zone code, not a status: OK
// answers the chosen code, Cancel the code it was opened with.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQTimezoneQt;
}

namespace ZQTarvel {

class ZQTimezoneQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ZQTimezoneQt(int currentZone, QWidget* parent);
    ~ZQTimezoneQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    int chosen_zone() const { return m_chosenZone; }

public Q_SLOTS:
    void on_keepCurrentCheck_toggled(bool checked);
    void on_localZoneCheck_toggled(bool checked);
    void on_otherZoneCheck_toggled(bool checked);
    void on_offsetField_textChanged(QString text);
    void on_dstCheck_toggled(bool checked);
    void on_okButton_pressed();
    void on_cancelButton_pressed();

private:
    void choose_other();
    void recompute();
    int compute_zone(int& zone) const;

    std::unique_ptr<Ui::ZQTimezoneQt> m_ui;
    int m_currentZone;
    int m_chosenZone;
};

} // namespace ZQTarvel

#pragma once
// "Schedule Edit": how often a prayer comes round. The schedule belongs to an
// object that the caller holds under an edit; this editor writes into it at
// once (radio choices and the repeat rule as they are made, the fields on Ok)
// and never commits: the owner's editor commits or restores it. Closes with 1
// after Ok and 0 after Cancel.
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQDPrayerScheduleEditQt;
}

namespace ZQTarvel {

class ZQDPrayerSchedule;

class ZQDPrayerScheduleEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static constexpr int ClosedOk = 1;
    static constexpr int ClosedCancel = 0;

    // The schedule must outlive the editor; as a page of the parent's stack
    // this returns at once, else once the editor has closed.
    [[nodiscard]] static int open_dialog(ZQDPrayerSchedule* schedule, const ZQDate& baseDate, QWidget* parent);

    ZQDPrayerScheduleEditQt(ZQDPrayerSchedule* schedule, const ZQDate& baseDate, QWidget* parent);
    ~ZQDPrayerScheduleEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int save_changes(bool closing) override;
    int do_update_display() override;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void radio_checked(bool checked);
    void on_editButton_pressed();
    void on_addField_textChanged(QString text);
    void on_subtractField_textChanged(QString text);
    void on_addFreqField_textChanged(QString text);
    void on_subtractFreqField_textChanged(QString text);
    void updated();

private:
    void update_panels();
    [[nodiscard]] int edit_rule();

    std::unique_ptr<Ui::ZQDPrayerScheduleEditQt> m_ui;
    ZQDPrayerSchedule* m_schedule;
    ZQDate m_baseDate;
};

} // namespace ZQTarvel

#pragma once
// The entry editor's page of a prayer: its summary, type, person, schedule
// and details, with new updates and events of the prayer and the move of
// old details into an update. OK commits "Edit Prayer".
#include "LibObject/object/ZQId.h"
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPrayerEditQt;
}

namespace ZQTarvel {

class ZQDPrayer;
class ZQZuvor;

class ZQDPrayerEditQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Prayer"
    static const char* const GuidePage;     // "prayer_guide_urgency.html"
    static const char* const ReplaceAnswer; // "Ok#Default"

    ZQDPrayerEditQt(ZQZuvor* database, ZQDPrayer* prayer, bool isNew, QWidget* parent);
    ~ZQDPrayerEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

public Q_SLOTS:
    void on_typeCombo_idSelected(ZQId pType);
    void ok_pressed();
    void cancel_pressed();
    void update_pressed();
    void event_pressed();
    void on_scheduleButton_pressed();
    void schedule_complete();
    void person_pressed();
    void person_edited();
    void person_selected(ZQId id);
    void replace_details();
    void confirm_replace(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    [[nodiscard]] int display_needed();
    void dialog_opened();

private:
    ZQZuvor* m_zuvor;
    ZQDPrayer* m_prayer;
    std::unique_ptr<Ui::ZQDPrayerEditQt> m_ui;
};

} // namespace ZQTarvel

#pragma once
// A prayer group praying through the prayers the day's selection gave to the
// group: those still to pray first, unticked, then the prayed ones, ticked.
// A tick records a prayer someone in the group prayed, an untick puts it back
// to pray today; a click on a summary starts the praying session there. The
// group is the active prayer group while the dialog lives.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>

namespace Ui {
class ZQDGroupPrayerQt;
}

namespace ZQTarvel {

class ZQSelectListQt;
class ZQZuvor;

class ZQDGroupPrayerQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const TickOperation; // "Prayed Prayer"

    // The slot, when given, hears finished_closing(int).
    [[nodiscard]] static int open_dialog(ZQZuvor* db, int groupId, QWidget* parent, ZQSlotQt slot = ZQSlotQt());

    ~ZQDGroupPrayerQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    int group_id() const { return m_groupId; }

public Q_SLOTS:
    void close_pressed();
    void on_prayerList_idColSelected(int column);
    void checkbox_checked(int id, bool checked);

private:
    ZQDGroupPrayerQt(ZQZuvor* db, int groupId, QWidget* parent);

    std::unique_ptr<Ui::ZQDGroupPrayerQt> m_ui;
    ZQZuvor* m_database;
    int m_groupId;
    bool m_allPrayed = false;
};

} // namespace ZQTarvel

#pragma once
// The working calendar of one person, or the zuvor's default calendar that
// every person follows where their own says nothing: dated events, the
// standard week and the day types. The calendar changes in place; each
// change is committed as "Edit Calendar" and then asks the opener, through
// trigger_recalc, to plan again.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <climits>
#include <memory>
#include <string>

namespace Ui {
class ResourceCalQt;
}

namespace ZQTarvel {

class ResourceCalendar;
class ZQComboBoxQt;
class Zuvor;

class ResourceCalQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    // What an opener passes for the default calendar. A negated resource id
    // names that resource, so -1 is resource 1 and cannot mean the default.
    static constexpr int DefaultCalendar = INT_MIN;
    static const char* const EditOperation; // "Edit Calendar"

    ResourceCalQt(Zuvor* zuvor, int resourceId, QWidget* parent);
    ~ResourceCalQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // resourceId: a resource's id or its negation, or DefaultCalendar; an id
    // that names no resource shows the default calendar. The receiver (may
    // be empty) gets trigger_recalc. Modal; the status of the opening.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, int resourceId, const ZQSlotQt& receiver, QWidget* parent);

    // -1 while the default calendar shows.
    int resource_id() const { return m_resourceId; }

Q_SIGNALS:
    void trigger_recalc();

public Q_SLOTS:
    void close_pressed();
    void add_pressed();
    void edit_pressed();
    void clone_pressed();
    void delete_pressed();
    void confirm_delete_event(string option, ZQId id);
    void confirm_delete_day(string option, ZQId id);
    void timetypes_pressed();
    void refresh_repeat();
    void daytype_activated(ZQId id);
    void event_activated(int index);
    void resource_changed(int id);
    void on_mondayCombo_currentIndexChanged(int index);
    void on_tuesdayCombo_currentIndexChanged(int index);
    void on_wednesdayCombo_currentIndexChanged(int index);
    void on_thursdayCombo_currentIndexChanged(int index);
    void on_fridayCombo_currentIndexChanged(int index);
    void on_saturdayCombo_currentIndexChanged(int index);
    void on_sundayCombo_currentIndexChanged(int index);
    void show_help();
    void quick_note();

private:
    void setup_buttons();
    bool is_default_calendar() const;
    const ResourceCalendar& calendar() const;
    // Stamps the owner (the resource or the zuvor) modified.
    ResourceCalendar& edit_calendar();
    int fill_weekday_combo(ZQComboBoxQt* combo, int weekday);
    void set_weekday_day_type(ZQComboBoxQt* combo, int weekday);
    // The closing steps of every change: commit, redraw, then the signal;
    // a serious failure on the way stops it.
    void finish_change(int status);
    [[nodiscard]] int commit();

    std::unique_ptr<Ui::ResourceCalQt> m_ui;
    Zuvor* m_zuvor;
    int m_resourceId;
};

} // namespace ZQTarvel

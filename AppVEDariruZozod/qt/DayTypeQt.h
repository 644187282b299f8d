#pragma once
// One day type of a working calendar: its name and either its time slices or,
// linked, the day type it stands for on each weekday. Works on a copy of the
// day type; "Ok" checks the slices for overlaps and writes the copy into the
// calendar the opener handed over.
#include "LibObject/object/ZQId.h"
#include "AppVEDariruZozod/qt/OkCancelDialogQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"

#include <QString>
#include <memory>
#include <string>

namespace Ui {
class DayTypeQt;
}

namespace ZQTarvel {

class ResourceCalendar;
class ZQComboBoxQt;
class Zuvor;

class DayTypeQt : public OkCancelDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    // target: id part the day type's index in the calendar (-1 for a new
    // one), sequence part a slice to edit at once (-1 for none).
    DayTypeQt(Zuvor* zuvor, ResourceCalendar* calendar, const ZQId& target, QWidget* parent);
    ~DayTypeQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

    // Modal; a target index the calendar lacks opens nothing and fails.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, ResourceCalendar* calendar, const ZQId& target, QWidget* parent);

    const DayType& day_type() const { return m_dayType; }

public Q_SLOTS:
    void on_nameField_textChanged(QString text);
    void item_activated(ZQId id);
    void add_pressed();
    void edit_pressed();
    void delete_pressed();
    void confirm_delete(string option, ZQId id);
    void import_pressed();
    void import_selected(string name);
    void link_changed(bool enabled);
    void link_combo_changed(ZQId id);

private:
    void fill_link_combo(ZQComboBoxQt* combo, int weekday);
    ZQComboBoxQt* link_combo(int weekday) const;
    bool is_default_calendar() const;
    // Opens the slice editor on the working copy, then sorts and redraws.
    void edit_slice(int index);

    std::unique_ptr<Ui::DayTypeQt> m_ui;
    Zuvor* m_zuvor;
    ResourceCalendar* m_calendar;
    DayType m_dayType;
    ZQId m_target;
};

} // namespace ZQTarvel

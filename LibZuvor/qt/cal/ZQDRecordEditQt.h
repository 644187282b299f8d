#pragma once
// The entry editor's page of one calorie record: its meal slot (among the
// slots of the same kind), time, quantity, food or exercise and planned
// state. The closing save commits the record's edit as "Edit Record". A
// record with its own one-off item also opens the value editor.
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDRecordEditQt;
}

namespace ZQTarvel {

class ZQDRecord;
class ZQZuvor;

class ZQDRecordEditQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    using string = std::string;
    static const char* const EditOperation; // "Edit Record"

    ZQDRecordEditQt(ZQZuvor* database, ZQDRecord* record, bool isNew, QWidget* parent);
    ~ZQDRecordEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool closing) override;
    // A time that is no date is refused: the record would drop out of every day.
    bool confirm_save() override;

public Q_SLOTS:
    void date_browsed();
    void date_selected(string date);
    void edit_input_pressed();
    void editValues_pressed();
    void input_selected(int inputId);

private:
    ZQZuvor* m_zuvor;
    ZQDRecord* m_record;
    std::unique_ptr<Ui::ZQDRecordEditQt> m_ui;
};

} // namespace ZQTarvel

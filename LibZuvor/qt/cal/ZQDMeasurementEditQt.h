#pragma once
// The entry editor's page of one calorie measurement: the value, typed in
// any unit of its target's kind, and the time as a date expression read
// after the measurement's current time. The closing save commits the
// measurement's edit as "Edit Measurement".
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <memory>

namespace Ui {
class ZQDMeasurementEditQt;
}

namespace ZQTarvel {

class ZQDate;
class ZQDateSlot;
class ZQDMeasurement;
class ZQZuvor;

class ZQDMeasurementEditQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Measurement"

    ZQDMeasurementEditQt(ZQZuvor* database, ZQDMeasurement* measurement, bool isNew, QWidget* parent);
    ~ZQDMeasurementEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool closing) override;
    // A time that is no date is refused: the measurement would drop out of every day.
    bool confirm_save() override;

public Q_SLOTS:
    void date_browse();
    void date_browsed(ZQDate result);

private:
    // The typed time read after the measurement's current one.
    ZQDateSlot typed_time() const;

    ZQZuvor* m_zuvor;
    ZQDMeasurement* m_measurement;
    std::unique_ptr<Ui::ZQDMeasurementEditQt> m_ui;
};

} // namespace ZQTarvel

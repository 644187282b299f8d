#pragma once
// The details and history of one calorie record, food or exercise, or
// measurement. A record's time, quantity and values stand against every
// record of the same food or exercise (rank, minimum, average, maximum, with
// medals for the first three ranks) over a time graph of the selected value;
// a measurement against every measurement of its target. Previous and next
// walk through those records (or measurements); Edit opens the shown object
// in its editor, and the history closes when that editor does.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDInputHistoryQt;
}

namespace ZQTarvel {

class ZQButtonQt;
class ZQCalMgr;
class ZQDCalTarget;
class ZQDInput;
class ZQDMeasurement;
class ZQDRecord;
class ZQGraphQt;
class ZQMarkupTable;
class ZQSlotQt;
class ZQZuvor;

class ZQDInputHistory : public ZQDialogQt
{
    Q_OBJECT
public:
    // The ids of the rows before the targets' rows.
    static constexpr int TimeRow = -1;
    static constexpr int QuantityRow = -2;

    // Builds the dialog and chooses what it shows; opens nothing.
    ZQDInputHistory(ZQZuvor* zuvor, int id, QWidget* parent);
    ~ZQDInputHistory() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The id is a record's, a food's or exercise's, or a measurement's; any
    // other id opens an empty dialog. The receiver gets finished_closing
    // with ZQErrC_ok.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int id, const ZQSlotQt& receiver, QWidget* parent);

    [[nodiscard]] int do_update_display() override;

    const ZQDRecord* shown_record() const { return m_record; }
    const ZQDMeasurement* shown_measurement() const { return m_measurement; }
    int position() const { return m_position; }
    const ZQGraphQt& graph() const { return *m_graph; }

public Q_SLOTS:
    void dialog_shown();
    void close_pressed();
    [[nodiscard]] int table_selected();
    [[nodiscard]] int col_clicked(int column);
    [[nodiscard]] int prev_pressed();
    [[nodiscard]] int next_pressed();
    void edit_pressed();

private:
    ZQCalMgr& mgr() const;
    void init_buttons();
    void choose_shown(int id);
    // The rows of the shown record; answers the default row's id (none: no target row).
    bool fill_record_rows(const ZQPtrArray<ZQDCalTarget>& targets, bool food, const std::string& category,
                          ZQMarkupTable& medals, int& defaultId);
    [[nodiscard]] int draw_graph();
    [[nodiscard]] int move_by(int step);
    [[nodiscard]] int refresh_shown();

    std::unique_ptr<Ui::ZQDInputHistoryQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_id;
    ZQDRecord* m_record = nullptr;
    ZQDMeasurement* m_measurement = nullptr;
    ZQDInput* m_item = nullptr;
    ZQDCalTarget* m_target = nullptr;
    ZQPtrArray<ZQDRecord> m_records;
    ZQPtrArray<ZQDMeasurement> m_measurements;
    int m_position = -1;
    std::unique_ptr<ZQGraphQt> m_graph;
    int m_rankColumn = -1;
    ZQButtonQt* m_closeButton = nullptr;
};

} // namespace ZQTarvel

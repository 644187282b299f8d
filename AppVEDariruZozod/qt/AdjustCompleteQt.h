#pragma once
// How far a task has come: time spent (from its recorded sessions), time
// remaining, total duration and percentage complete, each typed value
// recomputing the others. Works inside a database edit of the entry: "Ok" and
// "Adjust Total" finish it as one "Adjust Completion" step, "Cancel" gives
// the entry back as it was.
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QString>
#include <memory>

namespace Ui {
class AdjustCompleteQt;
}

namespace ZQTarvel {

class ZQLineEditQt;
class ZQSlotQt;
class Zuvor;
class ZuvorEntry;

class AdjustCompleteQt : public ZQDialogQt
{
    Q_OBJECT
public:
    AdjustCompleteQt(Zuvor* db, ZuvorEntry* entry, QWidget* parent);
    ~AdjustCompleteQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Quiet (after a session stops): the refusals show nothing.
    [[nodiscard]] static int open_dialog(Zuvor* db, ZuvorEntry* entry, bool quiet, const ZQSlotQt& receiver,
                                         QWidget* window);

    // The typed value drives the others; at opening the remaining time is
    // the total less the time spent.
    int update_fields(bool opening);
    // The recorded time; for a repeating task, only since its start-after date.
    ZQDuration time_spent() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void adjust_total_pressed();
    void on_timeSpentField_textEdited(QString text);
    void on_timeRemainingField_textEdited(QString text);
    void on_totalDurationField_textEdited(QString text);
    void on_percentageField_textEdited(QString text);

private:
    static ZQDuration read_duration(const ZQLineEditQt* field);
    // Kept within 0 to 100: a typed 150 or -20 would store a negative remaining time.
    static double read_percent(const ZQLineEditQt* field);
    static double percent_done(const ZQDuration& total, const ZQDuration& remaining);
    [[nodiscard]] int store_and_finish(double percent, const ZQDuration& total);

    std::unique_ptr<Ui::AdjustCompleteQt> m_ui;
    Zuvor* m_db;
    ZuvorEntry* m_entry;
    ZQLineEditQt* m_lastField = nullptr;
    bool m_totalEditable = true;
    bool m_totalEdited = false;
    bool m_remainingEdited = false;
};

} // namespace ZQTarvel

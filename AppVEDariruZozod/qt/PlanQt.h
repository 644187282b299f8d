#pragma once
// Plans working sessions for a list of tasks by hand: for each task in turn
// it proposes a session from the free times, the user types a start, end or
// duration or picks a free time, and OK adds the session to the task's
// planned set. The sessions go straight into the tasks; the caller commits.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QString>
#include <memory>

namespace Ui {
class PlanQt;
}

namespace ZQTarvel {

class Zuvor;
class ZuvorEntry;

class PlanQt : public ZQDialogQt
{
    Q_OBJECT
public:
    enum Field { NoField, StartField, EndField, DurationField };

    PlanQt(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent);
    ~PlanQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] static int open_dialog(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent);

    // What the dialog was opened with.
    const ZQIdList& entry_ids() const { return m_ids; }
    int user() const { return m_userId; }
    const ZQDate& date() const { return m_planDate; }

    const ZQDateSlot& proposal() const { return m_slot; }
    const ZQDuration& unplanned() const { return m_duration; }
    const ZQDateSet& free_time() const { return m_freeTime; }

    // Takes the next id of the list; an id that names no task is reported
    // and skipped. okFinished when none is left.
    [[nodiscard]] int next_entry();
    [[nodiscard]] int refresh_free_time(bool select);
    [[nodiscard]] int check_clash();

    // The run's values, kept from one dialog to the next.
    static ZQDate most_recent_time() { return m_mostRecentTime; }
    static bool ignore_work_hours() { return m_ignoreWorkHours; }
    // A new run, as at program start.
    static void reset_run();

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void automatic_pressed();
    void on_startField_textEdited(QString text);
    void on_endField_textEdited(QString text);
    void on_durationField_textEdited(QString text);
    void on_ignoreCheckbox_clicked(bool state);
    void on_freeTimeList_itemSelectionChanged();

protected:
    [[nodiscard]] int do_update_display() override;

private:
    void note_field(Field field);
    // Reads a date field: false when the text is unreadable.
    bool read_date(const QString& text, ZQDate& out) const;
    [[nodiscard]] int after_edit(bool check);
    static std::string hms(const ZQDuration& d);
    ZQDuration slot_length() const;
    bool close_if_done();

    std::unique_ptr<Ui::PlanQt> m_ui;
    Zuvor* m_db;
    ZQIdList m_ids;
    ZQIdList m_entryIds;
    ZuvorEntry* m_entry = nullptr;
    int m_userId;
    ZQDate m_planDate;
    ZQDateSlot m_slot;
    ZQDuration m_duration;
    ZQDateSet m_freeTime;
    // False while m_freeTime holds only a first stretch of the window.
    bool m_freeTimeWhole = false;
    Field m_lastField = NoField;
    Field m_prevField = NoField;
    bool m_clash = false;
    bool m_closed = false;

    static ZQDate m_mostRecentTime;
    static ZQDate m_mostRecentRange;
    static bool m_ignoreWorkHours;
};

} // namespace ZQTarvel

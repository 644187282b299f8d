#pragma once
// The steps from a wish to record something to a stored calorie record: the
// slot when none is given, the food or exercise when none is given, the
// record on the day shown with its quantity, the values of an item edited
// each time, or the measurements of a slot's target and its linked targets
// one after the other. Each choice is a dialog whose answer comes back to a
// slot here; new_record says the flow has ended.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDateSlot.h"

#include <QObject>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQCalMainQt;
class ZQCalMgr;
class ZQDInput;
class ZQDRecord;
class ZQZuvor;

// A record the flow starts: planned, and for another day than today.
enum class ZQRecordStart { Planned = 1, NotToday = 2 };
ZQ_FLAGS(ZQRecordStart)

class ZQDRecordMgr : public QObject
{
    Q_OBJECT
public:
    // The dialogs' answers, as the slots' signatures.
    static const char* const MealSelectedSlot;       // "1meal_selected( int )"
    static const char* const InputSelectedSlot;      // "1input_selected( int )"
    static const char* const OneOffEditedSlot;       // "1one_off_edited( int )"
    static const char* const MeasurementCreatedSlot; // "1new_measurement_created( )"
    // The transactions of the flow.
    static const char* const AddOperation;    // "Add Record"
    static const char* const ValuesOperation; // "Enter Values"
    static const char* const CancelOperation; // "Cancel Record"

    explicit ZQDRecordMgr(ZQZuvor* zuvor, QObject* parent = nullptr);
    ~ZQDRecordMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const;

    // -1 for what is still to be chosen; a quantity above 0 replaces the record's own.
    [[nodiscard]] int start_record(int inputId, int mealId, ZQFlags<ZQRecordStart> start, double quantity,
                                   const std::string& text, ZQCalMainQt* window);
    int record_measurements(int targetId, ZQCalMainQt* window);

    // What the flow under way was started with.
    bool planned() const { return m_planned; }
    bool not_today() const { return m_notToday; }
    int meal_id() const { return m_mealId; }
    int input_id() const { return m_inputId; }
    const std::string& text() const { return m_text; }

    // The record the value editor is working on; none outside that step.
    ZQDRecord* pending_record() const;

Q_SIGNALS:
    // The record made or raised, or 0 when there is no one record to show.
    void new_record(int id);
    // The flow ended without a record (a choice cancelled, the slot or item gone).
    void cancelled();

public Q_SLOTS:
    void meal_selected(int mealId);
    void input_selected(int inputId);
    void one_off_edited(int result);
    void new_record_created();
    void new_measurement_created();

private:
    ZQCalMgr& mgr() const;
    QWidget* dialog_parent() const;
    // A picker's answer: 0 ends the flow, a negative id is a plan.
    bool take_choice(int chosen, int& into);
    [[nodiscard]] int continue_record();
    [[nodiscard]] int create_record();
    // The record back as it was before the flow raised it, or gone when the flow made it.
    [[nodiscard]] int undo_pending();
    void end_flow(int id);

    ZQZuvor* m_db;
    int m_inputId = -1;
    int m_mealId = -1;
    bool m_planned = false;
    bool m_notToday = false;
    double m_quantity = 0;
    std::string m_text;
    int m_pendingId = -1;
    // What a record found again had before the flow raised it.
    bool m_pendingCreated = false;
    double m_pendingQuantity = 0;
    ZQDateSlot m_pendingTime;
    std::unique_ptr<ZQDInput> m_pendingOneOff;
    ZQCalMainQt* m_window = nullptr;
    std::vector<int> m_queue;
};

} // namespace ZQTarvel

/*
 * Carries one wish to record something through a chain of dialogs to a stored record. start_record
 * keeps what is already known, and continue_record runs from its top after each picker's answer:
 * it opens a dialog for the first choice still missing and returns, until create_record can add
 * the record. The members are the memory between the dialogs, so one manager follows one flow at a
 * time. end_flow clears the choices and emits the outcome. Measurement slots leave this path for a
 * queue of targets edited one after the other.
 */
#include "LibZuvor/qt/cal/ZQDRecordMgr.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/qt/cal/ZQDMealSelectQt.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QWidget>

#include <cmath>

namespace ZQTarvel {

// The leading 1 is what Qt's SLOT macro puts before a signature. Qt looks such slots up by text at
// run time, so a renamed slot or a changed parameter must be changed here too.
const char* const ZQDRecordMgr::MealSelectedSlot = "1meal_selected( int )";
const char* const ZQDRecordMgr::InputSelectedSlot = "1input_selected( int )";
const char* const ZQDRecordMgr::OneOffEditedSlot = "1one_off_edited( int )";
const char* const ZQDRecordMgr::MeasurementCreatedSlot = "1new_measurement_created( )";
const char* const ZQDRecordMgr::AddOperation = "Add Record";
const char* const ZQDRecordMgr::ValuesOperation = "Enter Values";
const char* const ZQDRecordMgr::CancelOperation = "Cancel Record";

ZQDRecordMgr::ZQDRecordMgr(ZQZuvor* zuvor, QObject* parent) : QObject(parent), m_db(zuvor) {}

ZQDRecordMgr::~ZQDRecordMgr() {}

std::ostream& ZQDRecordMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("RecordMgr", stream, indent);
    d.add_value("input", m_inputId);
    d.add_value("meal", m_mealId);
    d.add_value("planned", m_planned);
    d.add_value("notToday", m_notToday);
    d.add_value("quantity", m_quantity);
    d.add_value("text", m_text);
    d.add_value("pending", m_pendingId);
    d.add_value("queued", static_cast<int>(m_queue.size()));
    return stream;
}

ZQCalMgr& ZQDRecordMgr::mgr() const
{
    return m_db->cal_mgr();
}

// The window that owns the manager holds the flow's dialogs.
QWidget* ZQDRecordMgr::dialog_parent() const
{
    // The cast gives null when the parent is missing or is no widget, and the dialogs then open
    // without a parent.
    return qobject_cast<QWidget*>(parent());
}

ZQDRecord* ZQDRecordMgr::pending_record() const
{
    // The record is looked up by id on each call instead of being kept as a pointer across the
    // dialog, so callers must test for null.
    return m_pendingId > 0 ? mgr().find_record(m_pendingId) : nullptr;
}

int ZQDRecordMgr::start_record(int inputId, int mealId, ZQFlags<ZQRecordStart> start, double quantity,
                               const std::string& text, ZQCalMainQt* window)
{
    const bool planned = start.has(ZQRecordStart::Planned);
    const bool notToday = start.has(ZQRecordStart::NotToday);
    m_inputId = inputId;
    m_mealId = mealId;
    m_planned = planned;
    m_notToday = notToday;
    m_quantity = quantity;
    m_text = text;
    m_window = window;
    // What an earlier flow left pending is dropped, so that a late answer from its value editor
    // finds no record to work on.
    m_pendingId = -1;
    m_pendingOneOff.reset();
    if (!m_db || !m_db->is_loaded())
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No calorie data to record in.");
    ZQ_CHECK(continue_record());
    return ZQErrC_ok;
}

int ZQDRecordMgr::continue_record()
{
    ZQCalMgr& cal = mgr();
    if (m_mealId < 0) {
        bool meals = true, exercise = true, measurement = true;
        // A known item narrows the slots: a food leaves meals, an exercise leaves exercise slots,
        // and an id that names a target leaves measurement slots. With no item, or an id found as
        // neither, all three kinds stay open.
        if (m_inputId >= 0) {
            if (const ZQDInput* input = cal.find_input(m_inputId)) {
                meals = input->food();
                exercise = !input->food();
                measurement = false;
            } else if (cal.find_target(m_inputId)) {
                meals = exercise = false;
            }
        }
        ZQPtrArray<ZQDMeal> found;
        cal.meal_slots(found, zq_flag_if(meals, ZQSlotKinds::Meals) | zq_flag_if(exercise, ZQSlotKinds::Exercise) |
                                  zq_flag_if(measurement, ZQSlotKinds::Measurement));
        // The daily and day slots are not offered as candidates; this flow uses them only when
        // their id is given.
        std::vector<int> candidates;
        for (int i = 0; i < found.count(); ++i) {
            const ZQDMeal* m = found.get(i);
            if (m && m->id() != cal.daily_meal_id() && m->id() != cal.day_meal_id())
                candidates.push_back(m->id());
        }
        // Exactly one candidate is taken without asking, while none or several open the picker.
        // ZQErrC_ok then means that the flow is waiting: meal_selected stores the answer and calls
        // this method again.
        if (candidates.size() != 1) {
            ZQ_CHECK(ZQDMealSelectQt::open_dialog(
                m_db,
                zq_flag_if(meals, ZQMealPick::Meals) | zq_flag_if(exercise, ZQMealPick::Exercise) |
                    zq_flag_if(measurement, ZQMealPick::Measurement) | zq_flag_if(m_planned, ZQMealPick::Planned) |
                    zq_flag_if(m_notToday, ZQMealPick::HidePlanned),
                ZQSlotQt(this, MealSelectedSlot), dialog_parent()));
            return ZQErrC_ok;
        }
        m_mealId = candidates.front();
    }

    const ZQDMeal* meal = cal.find_meal(m_mealId);
    // This test must come before the item is dealt with. A measurement needs no food or exercise,
    // and an m_inputId that names a target would fail the find_input check below and end the flow.
    if (meal && meal->is_measurement_slot()) {
        ZQ_CHECK(record_measurements(meal->measurement_id(), m_window));
        return ZQErrC_ok;
    }
    if (m_inputId < 0) {
        if (!meal) {
            end_flow(-1);
            return ZQErrC_ok;
        }
        // These two slots each have a fixed item, so no picker is needed.
        if (meal->id() == cal.daily_meal_id()) {
            m_inputId = cal.daily_input_id();
        } else if (meal->id() == cal.day_meal_id()) {
            m_inputId = cal.day_input_id();
        } else {
            // The flow pauses here as well, and input_selected resumes it with m_inputId set.
            ZQ_CHECK(ZQDInputSelectQt::open_dialog(
                m_db,
                zq_flag_if(meal->is_meal_slot(), ZQInputPick::Food) | zq_flag_if(m_planned, ZQInputPick::Planned) |
                    zq_flag_if(m_notToday, ZQInputPick::HidePlan),
                meal->category(), m_text, nullptr, ZQSlotQt(this, InputSelectedSlot), dialog_parent()));
            return ZQErrC_ok;
        }
    }
    // A slot or an item gone meanwhile ends the flow without a record.
    if (!meal || (m_inputId >= 0 && !cal.find_input(m_inputId))) {
        end_flow(-1);
        return ZQErrC_ok;
    }
    ZQ_CHECK(create_record());
    return ZQErrC_ok;
}

int ZQDRecordMgr::create_record()
{
    ZQCalMgr& cal = mgr();
    // add_to_slot may hand back a record that already exists, and the count tells the two cases
    // apart: 12 before and 13 after means a new record, 12 and 12 one found again. undo_pending
    // depends on this.
    const int before = cal.cal_data().records().count();
    std::unique_ptr<ZQDInput> none;
    ZQDRecord* record = nullptr;
    ZQ_CHECK(cal.add_to_slot(cal.day_page().date(), m_mealId, m_inputId, m_planned, none, record));
    m_pendingCreated = cal.cal_data().records().count() > before;
    // A record found again was raised by one serving.
    m_pendingQuantity = record->quantity() - 1;
    m_pendingTime = record->time_slot();
    // This must follow the notes taken above. A record found with 2 is raised to 3 and a given
    // quantity of 5 makes it 5, yet m_pendingQuantity still holds the 2 that a cancel has to bring
    // back.
    if (m_quantity > 0)
        record->set_quantity(m_quantity);
    // The record is written before its values are asked for, so cancelling the value editor takes
    // a second transaction to undo it.
    ZQ_CHECK(m_db->write_session(AddOperation));

    ZQDInput* oneOff = record->one_off_input();
    // A plan, or a record without a one-off item, needs no values and is finished here.
    if (!oneOff || record->is_planned()) {
        end_flow(record->id());
        return ZQErrC_ok;
    }
    // From here until end_flow, pending_record finds this record.
    m_pendingId = record->id();
    // The values the editor may change in place, for a Cancel of a record found again.
    m_pendingOneOff.reset(new ZQDInput(*oneOff));
    ZQ_CHECK(
        ZQDValueEditQt::open_dialog(m_db, record, oneOff, true, ZQSlotQt(this, OneOffEditedSlot), dialog_parent()));
    return ZQErrC_ok;
}

// The members are reset before the signal goes out, so a receiver that starts another flow at once
// does not have its choices wiped. An id of 0 or more is reported as a record, a negative one as a
// cancel.
void ZQDRecordMgr::end_flow(int id)
{
    m_inputId = -1;
    m_mealId = -1;
    m_pendingId = -1;
    m_pendingOneOff.reset();
    if (id >= 0)
        emit new_record(id);
    else
        emit cancelled();
}

// An answer of 7 stores 7 as an actual record, -7 stores 7 as a plan, and 0 ends the flow and
// returns false. m_planned is set afresh each time, so the last picker answered decides it.
bool ZQDRecordMgr::take_choice(int chosen, int& into)
{
    into = chosen;
    m_planned = false;
    if (chosen == 0) {
        end_flow(-1);
        return false;
    }
    if (chosen < 0) {
        into = -chosen;
        m_planned = true;
    }
    return true;
}

void ZQDRecordMgr::meal_selected(int mealId)
{
    if (!take_choice(mealId, m_mealId))
        return;
    // A slot has no caller to return a status to, so the failure is shown here.
    error_show(continue_record(), ZQSevInternal);
}

void ZQDRecordMgr::input_selected(int inputId)
{
    if (!take_choice(inputId, m_inputId))
        return;
    error_show(continue_record(), ZQSevInternal);
}

void ZQDRecordMgr::one_off_edited(int result)
{
    ZQDRecord* record = pending_record();
    if (!record)
        return;
    const ZQDInput* oneOff = record->one_off_input();
    // A result of 0 or more accepts the values, and a negative one cancels.
    if (oneOff && result >= 0) {
        // The editor wrote into the record's own item, which marks nothing.
        record->mark_modified(ZQ_HERE, true);
        // In this mode the amounts entered are also copied, target by target, into the stored
        // item. It has to happen before end_flow, which resets m_inputId to -1.
        if (oneOff->edit_mode() == 2)
            if (ZQDInput* stored = mgr().find_input(m_inputId))
                for (int i = 0; i < oneOff->target_count(); ++i)
                    if (const ZQDInputTarget* entry = oneOff->target_entry_at(i))
                        stored->set_target_amount(entry->target(), entry->amount(), mgr(), false);
        const int id = record->id();
        // The values are written before new_record is emitted. The status is shown last, so even a
        // failed write ends the flow instead of leaving a record pending.
        const int status = m_db->write_session(ValuesOperation);
        end_flow(id);
        error_show(status, ZQSevInternal);
        return;
    }
    // The undo has to run before end_flow, which clears the pending id and the copy of the one-off
    // item it needs.
    const int status = undo_pending();
    end_flow(-1);
    error_show(status, ZQSevInternal);
}

int ZQDRecordMgr::undo_pending()
{
    ZQDRecord* record = pending_record();
    if (!record)
        return ZQErrC_ok;
    // A record this flow created is removed whole. One found with 2 servings and raised to 3 goes
    // back to 2, with its earlier time and one-off values.
    if (m_pendingCreated) {
        ZQ_CHECK(m_db->delete_object(record->id(), CancelOperation));
        return ZQErrC_ok;
    }
    // An older record keeps its place: only what this flow did to it goes.
    record->set_quantity(m_pendingQuantity);
    record->set_time_slot(m_pendingTime);
    if (m_pendingOneOff)
        record->set_one_off_input(*m_pendingOneOff);
    ZQ_CHECK(m_db->write_session(CancelOperation));
    return ZQErrC_ok;
}

int ZQDRecordMgr::record_measurements(int targetId, ZQCalMainQt* window)
{
    m_window = window;
    m_queue = mgr().related_target_ids(targetId);
    // The first step is started by calling the slot directly, as if a measurement had just been
    // entered. With no targets in the queue it reports the end at once.
    new_measurement_created();
    return ZQErrC_ok;
}

// Works as a loop spread over dialogs, each of which calls back here when it is done. With 4 and 9
// queued, the first call opens 4, the second opens 9, and the third finds the queue empty and
// emits new_record(0).
void ZQDRecordMgr::new_measurement_created()
{
    if (m_queue.empty()) {
        emit new_record(0);
        return;
    }
    const int target = m_queue.front();
    // The target leaves the queue before its dialog opens, so the call back finds only those still
    // to do and does not open the same one again.
    m_queue.erase(m_queue.begin());
    const int status = ZQDEntryEditQt::open_measurement(m_db, -1, target, false, ZQSlotQt(this, MeasurementCreatedSlot),
                                                        dialog_parent());
    // A dialog that failed to open cannot be relied on to call back, so the remaining targets are
    // dropped.
    if (error_is_failure(status)) {
        m_queue.clear();
        error_show(status, ZQSevInternal);
    }
}

void ZQDRecordMgr::new_record_created()
{
    emit new_record(0);
}

} // namespace ZQTarvel

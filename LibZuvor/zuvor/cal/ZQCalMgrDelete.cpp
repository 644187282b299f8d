// The calorie manager's merging and deleting: the records that name an input
// or a meal slot are rewired before it goes, so that none loses its meaning.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

namespace ZQTarvel {

namespace {
const char* const MergeInputsOperation = "Merge inputs.";
const char* const DeleteFoodOperation = "Delete Food";
const char* const DeleteMealOperation = "Delete Meal";

// A one-off input never stored stands for the input of its name.
bool copies_input(const ZQDInput& oneOff, const ZQDInput& input)
{
    // An id match settles it, and the name counts only for a one-off with a negative id. With a
    // stored input 12 named Toast, a one-off with id -1 named Toast matches, while one with id 7
    // and the same name does not.
    return oneOff.id() == input.id() || (oneOff.id() < 0 && oneOff.name() == input.name());
}
} // namespace

// Moves every live record from merged to kept, then deletes merged. A record that names its input
// by id just gets the new id, while one carrying its own one-off input is rebased onto kept.
int ZQCalMgr::merge_inputs(const ZQDInput& kept, const ZQDInput& merged)
{
    // Into itself: the records would follow the input into deletion.
    if (&kept == &merged || kept.id() == merged.id())
        return ZQErrC_ok;
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        ZQDRecord* r = records.get(i);
        if (!r || r->state() == 'D')
            continue;
        const ZQDInput* oneOff = r->one_off_input();
        if (!oneOff) {
            if (r->input_id() == merged.id())
                r->set_input_id(kept.id());
        } else if (copies_input(*oneOff, merged)) {
            r->rebase_one_off_input(kept, *this);
        }
    }
    // Deletion comes last, when no live record names merged by id any more.
    if (error_is_failure(m_zuvor->delete_object(merged.id(), MergeInputsOperation)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Hands the input to each live record that names it by id, as that record's one-off input, and
// only then deletes it. Records that already carry a one-off are left alone. An id that find_input
// does not know skips the rewiring but still goes to delete_object.
int ZQCalMgr::delete_input(int id)
{
    if (const ZQDInput* input = find_input(id)) {
        const ZQDBContainer<ZQDRecord>& records = m_calData->records();
        for (int i = 0; i < records.count(); ++i) {
            ZQDRecord* r = records.get(i);
            if (r && r->state() != 'D' && !r->one_off_input() && r->input_id() == id)
                r->set_one_off_input(*input);
        }
    }
    if (error_is_failure(m_zuvor->delete_object(id, DeleteFoodOperation)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Moves the slot's records to another live slot of the same measurement, then deletes it. The last
// slot of a measurement is therefore refused.
int ZQCalMgr::delete_meal_slot(int id)
{
    const ZQDMeal* meal = find_meal(id);
    if (!meal)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: meal != nullptr");
    int replacement = -1;
    // The first match ends the search, since replacement is then no longer negative. If slots 3, 4
    // and 5 have measurements 1, 2 and 1, deleting 3 picks 5.
    for (int i = 0; i < meal_count() && replacement < 0; ++i) {
        const ZQDMeal* other = meal_at(i);
        if (other && other != meal && other->state() != 'D' && other->measurement_id() == meal->measurement_id())
            replacement = other->id();
    }
    // This check stands before the record loop, so a refusal leaves every record as it was.
    if (replacement < 0)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: replacement >= 0");
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        ZQDRecord* r = records.get(i);
        if (r && r->state() != 'D' && r->meal_id() == id)
            r->set_meal_id(replacement);
    }
    if (error_is_failure(m_zuvor->delete_object(id, DeleteMealOperation)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZQCalMgr::records_of_input(ZQPtrArray<ZQDRecord>& out, int id) const
{
    // The array only borrows the records, which stay in the calorie data's container. An unknown
    // id leaves it empty.
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    const ZQDInput* input = find_input(id);
    if (!input)
        return;
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        ZQDRecord* r = records.get(i);
        if (!r || r->state() == 'D' || !r->time_slot().is_valid())
            continue;
        const ZQDInput* oneOff = r->one_off_input();
        // Unlike in merge_inputs, the record's own input id counts here even when it carries a
        // one-off.
        if (r->input_id() == id || (oneOff && copies_input(*oneOff, *input)))
            out.add(r);
    }
}

} // namespace ZQTarvel

// The calorie manager's operations on foods and exercises for their screens:
// copies from another zuvor, serving changes, tidying and suggestions.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace ZQTarvel {

namespace {
// Foods and exercises join this manager's data through add_input_copy; import_input first remaps a
// source from another manager and looks for an equal input already held. change_serving and
// tidy_input_amounts edit stored objects in place and stamp the stored owner when the thing
// changed, a link or a one-off input, is embedded in it. serving_units_list and suggested_inputs
// only read the stored inputs. Objects in state 'D' stay in the containers, so the passes here
// test for that state as well as for null.
const char* const FixedServingUnits[] = {"serve", "cups", "g", "oz", "kg", "lb", "l", "ml"};
} // namespace

// outId is written only once both steps have succeeded, so a caller that wants a known value on
// failure sets it beforehand. A failure in update_input_targets comes after the copy has been
// added.
int ZQCalMgr::add_input_copy(const ZQDInput& input, int& outId)
{
    // The raw pointer is kept because the id is read after the owning pointer has gone through
    // add_new.
    ZQDInput* copy = new ZQDInput(input);
    std::unique_ptr<ZQDBObject> object(copy);
    ZQ_CHECK(add_new(object, "i"));
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);
    outId = copy->id();
    return ZQErrC_ok;
}

int ZQCalMgr::import_input(const ZQDInput& source, ZQCalMgr& sourceMgr, int& outId)
{
    outId = -1;
    ZQDInput copy(source);
    // Target ids belong to one manager, so the remap has to come before any comparison or storing
    // here. It works on a copy, which leaves the source as it was.
    copy.remap_targets(sourceMgr, *this);
    // Compared as it would be stored: with an entry for every target here that applies to it.
    ZQDInput stored(copy);
    stored.set_suppress_mark(true); // a scratch copy: no stamp for the other zuvor
    stored.set_target_list(target_ids_applying(zq_cal_side(stored.food()), stored.category()));
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        const ZQDInput* held = inputs.get(i);
        // An empty code equals another empty code, so a food without one is compared with every
        // held food that has none.
        if (!held || held->state() == 'D' || held->ext_id() != copy.ext_id())
            continue;
        // Importing the same food twice gives back the id of the first import and adds nothing.
        if (held->same_content(stored)) {
            outId = held->id();
            return ZQErrC_ok;
        }
        // A code names one food; foods without one (a CSV food database's)
        // are told apart by their content alone.
        if (!copy.ext_id().empty())
            break;
    }
    // The remapped copy is added, not the scratch one, whose stamping is switched off. A held food
    // with the same code but other content does not stop this.
    if (error_is_failure(add_input_copy(copy, outId)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQCalMgr::copy_amounts_from_external(ZQDInput& input, const ZQDInput& external, ZQCalMgr& externalMgr)
{
    ZQDInput copy(external);
    copy.remap_targets(externalMgr, *this);
    // Only targets with an entry in the external food are written; other amounts of the input
    // stay.
    for (int i = 0; i < copy.target_count(); ++i)
        if (const ZQDInputTarget* t = copy.target_entry_at(i))
            input.set_target_amount(t->target(), t->amount(), *this, false);
    input.set_ext_id(external.ext_id());
    return ZQErrC_ok;
}

// Recipes hold amounts in the input's old serving terms, so their links are rescaled with it.
// Going from 100 g to 1 serve turns a link of 150 g into 150 / 100 * 1 = 1.5 serve.
void ZQCalMgr::change_serving(ZQDInput& input, const std::string& units, double oldSize, double newSize)
{
    input.set_serving_size(newSize, false);
    // The units setter only assigns: a change of the units alone is stamped here.
    if (input.serving_units() != units) {
        input.set_serving_units(units);
        input.mark_modified(ZQ_HERE, true);
    }
    // Without a positive old size there is no ratio to scale by, so the links keep their amounts
    // and units.
    if (oldSize <= 0)
        return;
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        ZQDInput* recipe = inputs.get(i);
        if (!recipe || recipe->state() == 'D')
            continue;
        bool rescaled = false;
        // The loop runs on after a match, since a recipe may link the same input more than once.
        for (int k = 0; k < recipe->link_count(); ++k) {
            ZQDInputLink* l = recipe->link_at(k);
            if (!l || l->id() != input.id())
                continue;
            l->set_amount(l->amount() / oldSize * newSize);
            l->set_units(units);
            rescaled = true;
        }
        // The links are no stored objects: their input carries the change.
        if (rescaled)
            recipe->mark_modified(ZQ_HERE, true);
    }
}

// Only objects in which an amount was really filled in are stamped, so a second run over unchanged
// data marks nothing.
int ZQCalMgr::tidy_input_amounts()
{
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (ZQDInput* input = inputs.get(i))
            if (input->state() != 'D' && input->fill_unknown_amounts(*this))
                input->mark_modified(ZQ_HERE, true);
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i)
        if (ZQDRecord* r = records.get(i))
            if (ZQDInput* oneOff = r->state() != 'D' ? r->one_off_input() : nullptr)
                if (oneOff->fill_unknown_amounts(*this))
                    r->mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

std::vector<std::string> ZQCalMgr::serving_units_list() const
{
    std::vector<std::string> units(std::begin(FixedServingUnits), std::end(FixedServingUnits));
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        const ZQDInput* input = inputs.get(i);
        if (input && input->state() != 'D' &&
            std::find(units.begin(), units.end(), input->serving_units()) == units.end())
            units.push_back(input->serving_units());
    }
    // The order is by byte value, so capitals sort before lower case and the fixed units mix with
    // those found.
    std::sort(units.begin(), units.end());
    return units;
}

void ZQCalMgr::suggested_inputs(ZQPtrArray<ZQDInput>& out, const ZQDCalTarget& target) const
{
    // Emptied before the ownership changes, so earlier items go under the rule they were added
    // with. Afterwards the list only borrows inputs from the calorie data.
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    std::vector<std::pair<double, ZQDInput*>> scored;
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        ZQDInput* input = inputs.get(i);
        if (!input || input->state() == 'D' || input->id() == day_input_id() || input->id() == daily_input_id())
            continue;
        const int rating = input->target_rating(target.id());
        if (!target.applies_to(zq_cal_side(input->food()), std::string()) || input->target_rating(-1) < 1 || rating < 1)
            continue;
        // The base keeps the groups apart. With a recent value of 5, a favourite rated 3 scores
        // 2000005 and a repeated non-favourite 1000000.5; the remaining inputs score their bare
        // target amount, favourite or not.
        const double base = input->favourite() ? 2000000.0 : 1000000.0;
        double score;
        if (rating == 3)
            score = base + input->recent();
        else if (input->recent_repeat())
            score = base + 0.1 * input->recent();
        else
            score = input->target_amount(target.id());
        scored.emplace_back(score, input);
    }
    // Stable, so inputs with equal scores keep their container order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const std::pair<double, ZQDInput*>& a, const std::pair<double, ZQDInput*>& b) {
                         return a.first > b.first;
                     });
    // A negative suggest_count is raised to 0 before the cast, which would otherwise make it a
    // huge size.
    const size_t count = std::min(scored.size(), size_t(std::max(0, suggest_count())));
    for (size_t i = 0; i < count; ++i)
        out.add(scored[i].second);
}

} // namespace ZQTarvel

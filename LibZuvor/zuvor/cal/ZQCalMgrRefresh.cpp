// The calorie manager's refresh pass, the day page it rebuilds, and the
// quantities it proposes from the records.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQSequenceSet.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

namespace {
// Deep enough for any real recipe.
const int RecipeDepth = 50;
// The mark of a balanced period's maximum already passed.
const double MaximumExceeded = -999;
} // namespace

ZQDCalPage& ZQCalMgr::day_page() const { return m_calData->day(); }

int ZQCalMgr::refresh(int)
{
    ZQDateNowScope sameNow;
    RecordDaysScope byDay(*this);
    const ZQDate now = date_now();
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    std::unordered_set<const ZQDInput*> seen;
    NotApplying notApplying;
    // The inputs that find_input answers, by id, for the pass over the records.
    std::unordered_map<int, ZQDInput*> live;
    live.reserve(size_t(inputs.count()));
    for (int i = 0; i < inputs.count(); ++i) {
        ZQDInput* in = inputs.get(i);
        if (!in || in->state() == 'D')
            continue;
        live.emplace(in->id(), in);
        if (error_is_failure(recalculate_in_order(*in, seen, notApplying, RecipeDepth)))
            return error_add_context(ZQ_HERE);
        in->record_use(ZQDate::END_OF_TIME, now, 0);
    }

    // Every record counts, however old: the 1 / d² weight keeps old uses small.
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        const ZQDRecord* r = records.get(i);
        if (!r || r->state() == 'D')
            continue;
        int used = r->input_id();
        if (ZQDInput* oneOff = r->one_off_input()) {
            // Its ingredients are stored inputs, all worked out above.
            if (error_is_failure(oneOff->recalculate_totals(*this, 0, not_applying(notApplying, *oneOff))))
                return error_add_context(ZQ_HERE);
            used = oneOff->id();
        }
        const auto found = live.find(used);
        if (ZQDInput* in = found != live.end() ? found->second : find_input(used))
            in->record_use(r->time_slot().start(), now, r->quantity());
    }

    ZQDCalPage& page = day_page();
    if (error_is_failure(update_day_figures(page.date())))
        return error_add_context(ZQ_HERE);

    // Each input's entries walked once against every target's figures.
    std::vector<ZQTargetRating> ratings;
    for (int k = 0; k < target_count(); ++k) {
        const ZQDCalTarget* t = target_at(k);
        if (!t || t->state() == 'D')
            continue;
        const double lo = t->day_minimum();
        const double hi = t->day_maximum() == MaximumExceeded ? 0.0 : t->day_maximum();
        const double expected = t->day_expected();
        const double scale = hi > 0 && hi < expected ? hi / expected : 1.0;
        const double margin = hi > 0 ? hi * 0.3 * scale : t->maximum() * 0.3;
        const double share = lo > 0 ? lo * 0.05 : 0.0;
        ratings.push_back(ZQTargetRating{t->id(), lo, share, hi, margin, t->day_total()});
    }
    std::sort(ratings.begin(), ratings.end(),
              [](const ZQTargetRating& a, const ZQTargetRating& b) { return a.target < b.target; });
    for (int i = 0; i < inputs.count(); ++i)
        if (ZQDInput* in = inputs.get(i))
            if (in->state() != 'D')
                in->rate_targets(ratings);

    if (error_is_failure(page.build(*m_zuvor)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Recomputing a recipe recomputes its ingredients first; done once per
// ingredient, a pass costs one step per input and link however deep or shared
// the recipes are, and a recipe that contains itself takes the total its
// ingredient had before.
const std::vector<int>& ZQCalMgr::not_applying(NotApplying& known, const ZQDInput& input) const
{
    const auto key = std::make_pair(input.food(), input.category());
    auto found = known.find(key);
    if (found != known.end())
        return found->second;
    std::vector<int>& ids = known[key];
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* target = target_at(i);
        if (target && !target->applies_to(zq_cal_side(input.food()), input.category()))
            ids.push_back(target->id());
    }
    return ids;
}

int ZQCalMgr::recalculate_in_order(ZQDInput& input, std::unordered_set<const ZQDInput*>& seen, NotApplying& known,
                                   int depth)
{
    if (!seen.insert(&input).second)
        return ZQErrC_ok;
    for (int i = 0; depth > 0 && i < input.link_count(); ++i)
        if (const ZQDInputLink* link = input.link_at(i))
            if (ZQDInput* part = find_input(link->id()))
                if (error_is_failure(recalculate_in_order(*part, seen, known, depth - 1)))
                    return error_add_context(ZQ_HERE);
    return input.recalculate_totals(*this, 0, not_applying(known, input));
}

double ZQCalMgr::suggested_quantity(int inputId, int mealId, int leaveOut) const
{
    ZQSequenceSet<double> uses(true);
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        const ZQDRecord* r = records.get(i);
        if (!r || r->state() == 'D' || r->meal_id() != mealId || r->id() == leaveOut)
            continue;
        const ZQDInput* oneOff = r->one_off_input();
        if (r->input_id() == inputId || (oneOff && oneOff->id() == inputId))
            uses.add(r->quantity(), r->time_slot().start());
    }
    return uses.choose(1.0);
}

} // namespace ZQTarvel

// The calorie manager's refresh pass, the day page it rebuilds, and the
// quantities it proposes from the records.
#include "zuvor/cal/ZQCalMgr.h"

#include "date/ZQDateNow.h"
#include "log/ZQError.h"
#include "maths/ZQSequenceSet.h"
#include "zuvor/ZQZuvor.h"
#include "zuvor/cal/ZQCalData.h"
#include "zuvor/cal/ZQDCalPage.h"
#include "zuvor/cal/ZQDCalTarget.h"
#include "zuvor/cal/ZQDInput.h"
#include "zuvor/cal/ZQDRecord.h"

namespace ZQTarvel {

namespace {
// Deep enough for any real recipe, and an end to recipes that contain themselves.
const int RecipeDepth = 50;
// The mark of a balanced period's maximum already passed.
const double MaximumExceeded = -999;
} // namespace

ZQDCalPage& ZQCalMgr::day_page() const { return m_calData->day(); }

int ZQCalMgr::refresh(int)
{
    ZQDateNowScope sameNow;
    const ZQDate now = date_now();
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        ZQDInput* in = inputs.get(i);
        if (!in || in->state() == 'D')
            continue;
        if (error_is_failure(in->recalculate_totals(*this, RecipeDepth)))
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
            if (error_is_failure(oneOff->recalculate_totals(*this, RecipeDepth)))
                return error_add_context(ZQ_HERE);
            used = oneOff->id();
        }
        if (ZQDInput* in = find_input(used))
            in->record_use(r->time_slot().start(), now, r->quantity());
    }

    ZQDCalPage& page = day_page();
    if (error_is_failure(update_day_figures(page.date())))
        return error_add_context(ZQ_HERE);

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
        for (int i = 0; i < inputs.count(); ++i)
            if (ZQDInput* in = inputs.get(i))
                if (in->state() != 'D')
                    in->rate_target(t->id(), lo, share, hi, margin, t->day_total());
    }

    if (error_is_failure(page.build(*m_zuvor)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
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

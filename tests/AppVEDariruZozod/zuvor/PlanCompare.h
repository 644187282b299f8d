#pragma once
// The plans of two zuvors compared entry by entry, and a copy planned from a
// complete text the way the recalculation worker plans one: for showing that
// a quicker way to the plans gives the plans the plain way gives.
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace ZQTarvel {

// Read from the text, readied and planned in this thread; none when a step fails.
inline std::unique_ptr<Zuvor> plan_copy_of_text(const std::string& text, const ZuvorSettings::UserValues& values)
{
    std::unique_ptr<Zuvor> copy(new Zuvor);
    copy->get_recalculate_mgr().set_recalc_copy(true);
    copy->get_settings().use_fixed_user_values(values);
    std::istringstream in(text);
    if (error_is_failure(copy->read_file(in, ZQFlags<ZQReadFrom>())) || error_is_failure(copy->after_load(true)))
        return nullptr;
    copy->mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
    if (error_is_failure(copy->refresh(0)))
        return nullptr;
    return copy;
}

inline std::string plan_text(const EntryPlan& plan)
{
    std::ostringstream out;
    plan.get_predicted().dump(out, 0);
    out << "planned:\n";
    plan.get_planned().dump(out, 0);
    out << "start " << plan.get_pred_start().calc.utc_text() << " due " << plan.get_pred_due().calc.utc_text()
        << " must start " << plan.get_must_start().utc_text();
    // Without planned sessions the planned start follows the clock of the run.
    if (plan.get_planned().count() > 0)
        out << " planned start " << plan.get_planned_start().utc_text();
    out << " clashes " << plan.get_clashes().size() << " problems " << plan.get_problem_dates().size() << "\n";
    return out.str();
}

// The first live entry of one (not among skip) whose planned sessions, or
// what else its plan says, differ from those of the entry of the same id in
// other, told with both plans; empty when every one agrees. compared counts
// the entries looked at.
inline std::string plan_difference(const Zuvor& one, const Zuvor& other, const std::set<int>& skip = {},
                                   int* compared = nullptr)
{
    if (compared)
        *compared = 0;
    for (int i = 0; i < one.object_count(); ++i) {
        const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(one.object_at(i));
        if (!e || e->state() == 'D' || skip.count(e->id()))
            continue;
        const ZuvorEntry* twin = dynamic_cast<const ZuvorEntry*>(other.find_object(e->id()));
        if (!twin)
            return "entry " + std::to_string(e->id()) + " \"" + e->summary() + "\" has no twin";
        if (compared)
            ++*compared;
        const std::string a = plan_text(e->get_plan());
        const std::string b = plan_text(twin->get_plan());
        if (a != b)
            return "entry " + std::to_string(e->id()) + " \"" + e->summary() + "\"\n" + a + "-- other:\n" + b;
    }
    return std::string();
}

} // namespace ZQTarvel

// The calorie manager's index of records by day, for the passes that total
// many ranges at once.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <algorithm>

namespace ZQTarvel {

ZQCalMgr::RecordDaysScope::RecordDaysScope(const ZQCalMgr& mgr) : m_mgr(mgr)
{
    if (m_mgr.m_recordDaysDepth++ > 0)
        return;
    const ZQDBContainer<ZQDRecord>& all = m_mgr.m_calData->records();
    std::vector<std::pair<std::int64_t, int>>& days = m_mgr.m_recordDays;
    days.clear();
    days.reserve(size_t(all.count()));
    for (int i = 0; i < all.count(); ++i)
        if (const ZQDRecord* r = all.get(i))
            days.emplace_back(utc_day_key(r->time_slot().start()), i);
    std::sort(days.begin(), days.end());
}

ZQCalMgr::RecordDaysScope::~RecordDaysScope()
{
    if (--m_mgr.m_recordDaysDepth == 0) {
        m_mgr.m_recordDays.clear();
        m_mgr.m_recordDays.shrink_to_fit();
    }
}

bool ZQCalMgr::record_positions_between(std::int64_t fromDay, std::int64_t toDay, std::vector<int>& out) const
{
    out.clear();
    if (m_recordDaysDepth == 0)
        return false;
    const auto first = std::lower_bound(m_recordDays.begin(), m_recordDays.end(), std::make_pair(fromDay, 0));
    for (auto it = first; it != m_recordDays.end() && it->first <= toDay; ++it)
        out.push_back(it->second);
    // Container order, as a full pass would visit them: sums and ties come out the same.
    std::sort(out.begin(), out.end());
    return true;
}

} // namespace ZQTarvel

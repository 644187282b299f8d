#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQCountSet.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ZQTarvel {

ZQPtrArray<ZuvorEntry>& Zuvor::suggest_tags(ZQPtrArray<ZuvorEntry>& list, int kind, const std::string& text,
                                            int count, const std::vector<int>& currentTags, const ZQDate& date) const
{
    // Emptying an owning list would delete entries the database owns.
    if (list.manage_deletion()) {
        (void)error_report_internal(
            ZQErrC_ArrayEmpty, ZQ_HERE,
            "Array is managed, should not be managed..."); // No status to give: the report (thrown, as an internal one is) tells.
        return list;
    }
    std::vector<ZQCountSet> sets;
    sets.reserve(currentTags.size());
    for (int tag : currentTags)
        sets.emplace_back(tag);

    // How often each tag goes together with a current tag elsewhere; the
    // entries are kept for the scoring, which would otherwise look each up.
    std::vector<const ZuvorEntry*> entries;
    entries.reserve(static_cast<std::size_t>(object_count()));
    for (int i = 0; i < object_count(); ++i) {
        const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(object_at(i));
        if (!entry)
            continue;
        entries.push_back(entry);
        const std::vector<int>& tags = entry->tags();
        if (tags.empty())
            continue;
        for (ZQCountSet& set : sets) {
            if (std::find(tags.begin(), tags.end(), set.m_setId) == tags.end())
                continue;
            for (int other : tags)
                if (other != set.m_setId)
                    set.add(other, 1);
        }
    }

    std::vector<std::pair<double, int>> ranked;
    for (const ZuvorEntry* entry : entries) {
        const double score = relevance_score(entry, sets, date, text, kind);
        if (score > 0.0)
            ranked.emplace_back(score, entry->id());
    }
    // Best first; among equal scores the higher id.
    std::sort(ranked.begin(), ranked.end());
    std::reverse(ranked.begin(), ranked.end());

    list.clear();
    // One more than asked for; an id that names no entry still takes its place.
    const std::int64_t places = std::int64_t(count) + 1;
    for (std::size_t i = 0; i < ranked.size() && std::int64_t(i) < places; ++i)
        if (ZuvorEntry* entry = find_entry(ranked[i].second))
            list.add(entry);
    (void)list.sort(&zuvor_entry_order_kind_group); // The whole array: no bound to fail on.
    return list;
}

} // namespace ZQTarvel

#pragma once
// The list model behind the planner's grouped entry lists (daily summary,
// planning page, project view, task list): a titled list of lines, nested
// sets, the running total of their time and a colour that says how that
// total compares with the time available. Built for display, never stored.
#include "LibDate/date/ZQDuration.h"
#include "LibMarkup/markup/ZQColour.h"
#include "AppVEDariruZozod/zuvor/EntrySetLine.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDateSlot;
class ZuvorEntry;

class EntrySet
{
public:
    // The line colour once the running total is over the limit, and the set
    // colours: over the limit, well under it (more than the margin), near it.
    static const ZQColour OverLimitLineColour;
    static const ZQColour OverLimitColour;
    static const ZQColour UnderLimitColour;
    static const ZQColour NearLimitColour;
    // How far under the limit a total still counts as near it.
    static constexpr int NearLimitSeconds = 300;

    EntrySet();
    EntrySet(const EntrySet& other);
    EntrySet& operator=(const EntrySet& other);
    virtual ~EntrySet();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Empties the title and the lines and whitens the colour; the nested sets
    // and the total stay.
    void clear();
    // A line for the entry. With a valid period its time is what the entry
    // needs in the period, and a repeat shows the occurrence that falls in it.
    // Without keep_total the set shows no total (minus one second).
    void add_line(ZuvorEntry& entry, const ZQDateSlot& period, const ZQDuration& limit, bool keepTotal);
    // A copy of the set, nested; a negative limit leaves the colours alone.
    void add_sub_set(const EntrySet& set, const ZQDuration& limit, bool keepTotal);

    int line_count() const { return static_cast<int>(m_entry.size()); }
    int sub_set_count() const { return static_cast<int>(m_subSet.size()); }
    // The caller keeps the index below sub_set_count().
    const EntrySet& get_sub_set(int index) const { return m_subSet[static_cast<std::size_t>(index)]; }

    std::string m_title;
    std::vector<EntrySetLine> m_entry;
    std::vector<EntrySet> m_subSet;
    // Negative: show no total.
    ZQDuration m_duration;
    ZQColour m_durColour;
};

} // namespace ZQTarvel

#pragma once
// One line of an entry list: the entry, the date and amount of time it is
// shown with, whether work on it can start, and its two background colours.
// Lines are made for display and never stored.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibMarkup/markup/ZQColour.h"

#include <ostream>

namespace ZQTarvel {

class ZuvorEntry;

class EntrySetLine
{
public:
    // Both colours white.
    EntrySetLine(ZuvorEntry& entry, const ZQDate& date, bool canStart, const ZQDuration& duration);
    EntrySetLine(const EntrySetLine& other);
    EntrySetLine& operator=(const EntrySetLine& other);
    virtual ~EntrySetLine();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZuvorEntry& entry() const { return *m_zuvorEntry; }

    // The entry the line stands for; the line does not own it and never holds null.
    ZuvorEntry* m_zuvorEntry;
    // The colour of the entry's alert state.
    ZQColour m_statusColour;
    ZQDate m_date;
    bool m_canStart;
    ZQDuration m_duration;
    // Set on a line added while the set's running total was over its limit.
    ZQColour m_totalColour;
};

} // namespace ZQTarvel

#pragma once
// The dates that postponing an entry (or one of its sessions) by two date
// texts gives, without changing it: a screen that postpones several entries
// checks them all before it changes the first.
#include <string>

namespace ZQTarvel {

class ZQDate;
class ZuvorEntry;

// False, with the text that cannot be read for this entry, when one of the
// two texts gives no date.
bool zuvor_postponed_dates(const ZuvorEntry& entry, const std::string& startText, const std::string& endText,
                           int subItem, ZQDate& start, ZQDate& end, std::string* unreadable);

} // namespace ZQTarvel

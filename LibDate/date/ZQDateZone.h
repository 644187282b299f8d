#pragma once
// Zone codes: twice the standard offset in seconds east of UTC, with an odd
// code meaning daylight saving; and the C runtime's daylight-saving answers.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"

#include <string>

namespace ZQTarvel {

// Whether daylight saving applies at 12:00 local time on that day (month and
// day 0-based), as the C runtime's local rules say.
bool date_is_dst(int mday, int month, int year);
// Whether daylight saving applies now; asked once per run.
bool date_is_dst_now();

bool date_zone_is_real(int code);
// A zone code's daylight saving: in force, and already in the offset.
enum class ZQZoneDst { Dst = 1, OffsetIncludesDst = 2 };
ZQ_FLAGS(ZQZoneDst)

int date_make_zone_code(int offset, ZQFlags<ZQZoneDst> zone);
int date_zone_with_dst(int code, bool dst);
int date_zone_offset(int code, bool countDst);
// Resolves the symbolic codes against the date; the result is a real code
// (or the local code, which may lie outside the range for far-out zones).
int date_resolve_zone(int code, const ZQDate& date);
std::string date_zone_name(int code, int context);
// The same wall-clock reading labelled as UTC.
ZQDate date_to_wall_clock(const ZQDate& date);

} // namespace ZQTarvel

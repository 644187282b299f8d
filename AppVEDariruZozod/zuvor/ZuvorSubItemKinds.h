#pragma once
// The kinds of an entry's sub-items that operations on sessions tell apart:
// a planned session ('p') and a recorded one ('s').

namespace ZQTarvel {

inline constexpr int PlannedKind = 112;
inline constexpr int RecordedKind = 115;

} // namespace ZQTarvel

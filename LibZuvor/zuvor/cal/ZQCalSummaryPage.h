#pragma once
// The calorie summary page: a table of every target's figure per day, week
// or month, each row banded by the target's minimum and maximum.
namespace ZQTarvel {

class ZQTable;
class ZQZuvor;

// Empties and fills the table: one row per target in display order, one
// column per period (kind 0 days, 1 weeks, 2 months) from the first record,
// or from daysBack days ago when that is later (0 or less: no limit), to now.
[[nodiscard]] int cal_summary_table(const ZQZuvor& zuvor, ZQTable& table, int intervalKind, int daysBack);

} // namespace ZQTarvel

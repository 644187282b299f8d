#pragma once
// Writing chosen subtrees of the entry tree to a comma-separated file: one
// row per entry with the standard list columns.
#include <ostream>
#include <string>

namespace ZQTarvel {

class Zuvor;
class ZuvorEntry;
class ZQIdList;

// Each listed entry starts a tree at level 0, in list order; maxDepth 0 or
// less writes whole subtrees, 1 only the listed entries, and so on.
[[nodiscard]] int export_tree_csv(Zuvor& zuvor, const ZQIdList& ids, const std::string& fileName, int maxDepth);
// One entry's row at a level, then its children's while the depth allows.
[[nodiscard]] int export_entry_csv(Zuvor& zuvor, ZuvorEntry& entry, std::ostream& out, int level, int maxDepth);

} // namespace ZQTarvel

#pragma once
// What the first line of a file says of it: whether it begins as every data
// file this program writes does.
#include <string>

namespace ZQTarvel {

// Only a regular file is looked into (a link to one is followed, a FIFO
// never holds the open); one that cannot be opened or read is a reported
// failure, not an answer.
[[nodiscard]] int zq_begins_as_data_file(const std::string& path, bool& begins);

} // namespace ZQTarvel

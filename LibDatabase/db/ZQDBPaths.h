#pragma once
// Where the companion files of a data file live. Plain text operations on the
// path as given: nothing is created and separators are not cleaned.
#include <string>

namespace ZQTarvel {

// The working name: the cache folder, the initials of the path's parts, then
// the file-name part. Without the working form the path comes back unchanged.
std::string zq_working_path(const std::string& path, bool workingForm);
// The scratch name: the scratch folder, then the file-name part.
std::string zq_scratch_path(const std::string& path);
// The characters that follow each separator, the last character excepted.
std::string zq_path_initials(const std::string& path);

} // namespace ZQTarvel

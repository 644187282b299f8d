#pragma once
// Where the companion files of a data file live.
#include <string>

namespace ZQTarvel {

// The path made absolute and clean, with every link in the part of it that
// exists resolved: two names of one file give one answer. Files that do not
// exist yet keep their place under the resolved folder.
std::string zq_canonical_path(const std::string& path);
// A short hexadecimal hash of the canonical path.
std::string zq_path_tag(const std::string& path);
// The stems of a data file's own working files: the scratch folder (session
// file, backups, copies) or the cache folder (journal, base file), then the
// file-name part, "-" and the path's tag. Two files of one name in two
// folders never share them.
std::string zq_scratch_stem(const std::string& path);
std::string zq_working_stem(const std::string& path);
// The session file of a data file: its scratch stem and ".bpu".
std::string zq_session_path(const std::string& path);
// Whether writing the path would overwrite the data file or one of its own
// working files: the file itself, its saving and version copies beside it,
// and everything under its scratch and working stems.
bool zq_is_data_file_path(const std::string& dataFile, const std::string& path);

// The earlier naming, kept to find files written under it. Plain text
// operations on the path as given: nothing is created and separators are not
// cleaned.
// The working name: the cache folder, the initials of the path's parts, then
// the file-name part. Without the working form the path comes back unchanged.
std::string zq_working_path(const std::string& path, bool workingForm);
// The scratch name: the scratch folder, then the file-name part.
std::string zq_scratch_path(const std::string& path);
// The characters that follow each separator, the last character excepted.
std::string zq_path_initials(const std::string& path);

} // namespace ZQTarvel

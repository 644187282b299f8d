#pragma once
// Paths and files. Both '/' and '\' are read as separators (paths written on
// other systems carry '\'); paths this layer makes use '/'.
#include <string>

class QDateTime;

namespace ZQTarvel {

class ZQDate;

extern int ZQErrC_FileCopy;

// The separator of the paths the program builds.
constexpr char ZQ_PATH_SEPARATOR = '/';

inline bool file_is_separator(char c)
{
    return c == '/' || c == '\\';
}

// ---- path texts, no file-system access ----
std::string file_name_part(const std::string& path);
// Up to and including the last separator; "./" when there is none ("." and
// ".." get a separator added).
std::string file_directory(const std::string& path);
std::string file_extension(const std::string& path);
std::string file_strip_extension(const std::string& path);
bool file_is_absolute(const std::string& path);
// Resolves "." and "..", collapses repeated separators (keeping a leading
// double one of a network path); with native, separators become '/'.
std::string file_clean_path(const std::string& path, bool native);
// Joins a folder and a name with one separator.
std::string file_join(const std::string& directory, const std::string& name);

// ---- files; failures are reports, the status is returned ----
// True for a file that opens for reading; false for a directory.
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// The end-of-time date when the file does not exist.
ZQDate file_modified_time(const std::string& path);
int file_make_dir(const std::string& path, bool existingIsFine);
int file_delete(const std::string& path, bool mustExist);
// An existing target is replaced atomically: the copy is written beside it
// and renamed over it, so the old file stays whole when the copy fails.
int file_copy(const std::string& source, const std::string& target, bool overwrite, bool makeDirectory);
int file_rename(const std::string& source, const std::string& target, bool overwrite, bool makeDirectory);
// Nothing needs remembering on this platform.
int file_bookmark_save(const std::string& key, const std::string& path);
int file_bookmark_access(const std::string& key);

// The same calendar date and time to the second: local time in the local
// zone, a fixed offset as that offset, otherwise UTC. An invalid QDateTime
// gives the unset date.
ZQDate zq_date_from_qdatetime(const QDateTime& time);

} // namespace ZQTarvel

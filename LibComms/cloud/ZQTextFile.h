#pragma once
// Whole-file text reads and writes for cloud copies and index files.
#include "LibCore/fileutils/ZQFileUtils.h"

#include <string>

namespace ZQTarvel {

// Reads line by line; every line gets one line feed (a carriage return before
// it is dropped). Only a regular file is read (never through a link, nor a
// FIFO or a device), and none larger than ZQ_FILE_READ_LIMIT. Quiet: a file
// that cannot be opened is the outcome ZQErrC_FileOpen, one that is not a
// regular file ZQErrC_FileNotRegular, one too large ZQErrC_FileTooLarge,
// nothing reported.
[[nodiscard]] int zq_read_text_file(const std::string& path, std::string& text, bool quiet);
// Replaces the file atomically (a temporary file beside it, renamed over it),
// so a reader on another host never sees half a copy; a name that is not a
// regular file of this user is refused (file_write_whole).
[[nodiscard]] int zq_write_text_file(const std::string& path, const std::string& text,
                                     ZQFileSharing sharing = ZQFilePrivate);

} // namespace ZQTarvel

#pragma once
// Whole-file text reads and writes for cloud copies and index files.
#include <string>

namespace ZQTarvel {

// Reads line by line; every line gets one line feed (a carriage return before
// it is dropped). Quiet: a file that cannot be opened is the outcome
// ZQErrC_FileOpen, nothing reported.
int zq_read_text_file(const std::string& path, std::string& text, bool quiet);
// Replaces the file atomically (a temporary file beside it, renamed over it),
// so a reader on another host never sees half a copy.
int zq_write_text_file(const std::string& path, const std::string& text);

} // namespace ZQTarvel

/*
 * Reads text files into a form with uniform line ends, and writes text as given by replacing the
 * whole file.
 */
#include "LibComms/cloud/ZQTextFile.h"

#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

[[nodiscard]] int zq_read_text_file(const std::string& path, std::string& text, bool quiet)
{
    text.clear();
    std::string raw;
    // An empty path counts as a file that cannot be opened, without touching the disk.
    const int status = path.empty() ? ZQErrC_FileOpen : file_read_regular(path, raw, ZQ_FILE_READ_LIMIT, true);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status == ZQErrC_FileNotExist || status == ZQErrC_FileOpen) {
        // A quiet caller gets the one code ZQErrC_FileOpen for both a missing and an unopenable
        // file, with no report made here.
        if (quiet)
            return ZQErrC_FileOpen;
        return error_report_serious(ZQErrC_FileCreate, ZQ_HERE, "Could not read the file %s", path.c_str());
    }
    if (status != ZQErrC_ok) {
        if (quiet)
            return status;
        return error_push_report(status, ZQSevSerious, ZQ_HERE, file_read_refusal(status, path, ZQ_FILE_READ_LIMIT));
    }
    // Lines can only shrink, except that a last line without a newline gains one; hence the extra
    // byte.
    text.reserve(raw.size() + 1);
    size_t from = 0;
    while (from < raw.size()) {
        size_t end = raw.find('\n', from);
        const size_t next = end == std::string::npos ? raw.size() : end + 1;
        if (end == std::string::npos)
            end = raw.size();
        // Drops one carriage return before the line end: "a\r\nb" becomes "a\nb\n", and an empty
        // file stays empty.
        if (end > from && raw[end - 1] == '\r')
            --end;
        text.append(raw, from, end - from);
        text += '\n';
        from = next;
    }
    return ZQErrC_ok;
}

[[nodiscard]] int zq_write_text_file(const std::string& path, const std::string& text, ZQFileSharing sharing)
{
    ZQ_CHECK(file_write_whole(path, text, sharing, "file"));
    return ZQErrC_ok;
}

} // namespace ZQTarvel

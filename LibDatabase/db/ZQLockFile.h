#pragma once
// One writer per data file: a lock file beside the file's working files,
// held for as long as the file is open. The staleness rules are Qt's.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

class QLockFile;

namespace ZQTarvel {

class ZQLockFile
{
public:
    static const char* const Extension; // ".dblock"

    ZQLockFile();
    ZQLockFile(const ZQLockFile&) = delete;
    ZQLockFile& operator=(const ZQLockFile&) = delete;
    // Releases a held lock.
    virtual ~ZQLockFile();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Success, or the bare ZQErrC_FileOpen outcome (severity 0, no report)
    // when another writer holds the file. Take over removes the other lock
    // file where the platform allows it and tries once more.
    [[nodiscard]] int lock(const std::string& dataFile, bool takeOver);
    // Always succeeds.
    int unlock();
    void clear();

    // Holds the lock of its file.
    bool is_locked() const;
    // Who holds the lock file, as its holder wrote it: false when it names
    // nobody (no lock file, or one that does not read).
    bool holder(std::int64_t& pid, std::string& host, std::string& program) const;

    const std::string& file_name() const { return m_fileName; }
    const std::string& lock_file_name() const { return m_lockFileName; }

private:
    void keep_private();

    std::string m_fileName;
    std::string m_lockFileName;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace ZQTarvel

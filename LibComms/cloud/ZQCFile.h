#pragma once
// One record of a cloud folder's index: a file as one host last wrote it,
// and what this host has read of that host's copy.
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQCFile : public ZQObject
{
public:
    // Records outlive their write by this long in the index.
    static constexpr int ExpireSeconds = 604800;

    ZQCFile();
    ZQCFile(const ZQCFile& other);
    // A write of this host that the index does not hold yet.
    ZQCFile(const std::string& fileName, const std::string& host);
    ZQCFile& operator=(const ZQCFile& other);
    ~ZQCFile() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // Reads the copy at the path into the content when it changed since the last read.
    [[nodiscard]] int read_if_changed(const std::string& path);
    int mark_written();
    bool same_record(const ZQCFile& other) const;
    bool matches(const std::string& fileName, const std::string& host) const;
    void merge_from(const ZQCFile& other);
    // Marks the record followed and hands out the text read, leaving none.
    std::string take_content();
    bool has_content() const { return !m_content.empty(); }
    void forget_read();
    bool is_active() const { return m_active; }
    void set_active(bool active) { m_active = active; }

    const std::string& file_name() const { return m_fileName; }
    const std::string& host() const { return m_host; }
    const std::string& host_file() const { return m_hostFile; }
    const ZQDate& last_write() const { return m_lastWrite; }
    const ZQDate& last_modified() const { return m_lastModified; }
    const ZQDate& expire() const { return m_expire; }

private:
    void copy_members(const ZQCFile& other);

    std::string m_fileName;
    std::string m_host;
    std::string m_hostFile;
    ZQDate m_lastWrite;
    ZQDate m_lastRead;
    ZQDate m_lastModified;
    ZQDate m_expire;
    bool m_active;
    std::string m_content;
    // The copy was refused (not a regular file, or too large) and that is in the log.
    bool m_refusalLogged = false;
};

// The name of a host's copy: the host, "@", and the file-name part of the path.
std::string zq_cloud_host_file(const std::string& path, const std::string& host);
// List order: by host, then by file name, byte by byte.
int zq_cfile_after(ZQCFile* a, ZQCFile* b);
// Whether a name taken from another host can become part of a path in the
// cloud folder: no separators, no "..", no control characters, and for a
// host no "@" (it would move the split between host and file name).
bool zq_cloud_plain_name(const std::string& name, bool isHost);

} // namespace ZQTarvel

#pragma once
// A data file's copy in a cloud service of one kind. Every question goes to
// the service; this base stands for a kind without a service.
#include "LibDate/date/ZQDate.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQCloudFile
{
public:
    ZQCloudFile();
    virtual ~ZQCloudFile();
    ZQCloudFile(const ZQCloudFile&) = default;
    ZQCloudFile& operator=(const ZQCloudFile&) = default;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Keeps the file-name part only.
    virtual void set_file_name(const std::string& path);
    virtual bool is_available() const;
    virtual bool is_downloading() const;
    virtual bool is_uploading() const;
    virtual bool is_starting() const;
    virtual bool has_update();
    virtual std::string read();
    // The same read, with the host whose copy the text is and the time that
    // copy's file changed; empty and unset when the kind cannot tell.
    virtual std::string read_from(std::string& host, ZQDate& modified);
    virtual int write(const std::string& text);
    virtual std::string description() const;
    virtual std::string status_text();

    // 0 starting, 1 unavailable, 2 downloading, 3 uploading, 4 idle.
    int state() const;
    const std::string& file_name() const { return m_fileName; }

protected:
    std::string m_fileName;
};

} // namespace ZQTarvel

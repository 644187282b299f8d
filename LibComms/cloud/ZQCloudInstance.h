#pragma once
// The kind of cloud service and the file name through which a linked copy
// reaches its cloud file, and that cloud file. Main thread only.
#include "LibComms/cloud/ZQCloudFile.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQCloudInstance
{
public:
    ZQCloudInstance();
    virtual ~ZQCloudInstance();
    // The cloud file belongs to this instance alone.
    ZQCloudInstance(const ZQCloudInstance&) = delete;
    ZQCloudInstance& operator=(const ZQCloudInstance&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // A new kind replaces the cloud file; the same kind only renames it.
    int set(int kind, const std::string& fileName);
    // 'l', 'i' and 'g' stay, every other code becomes 'n'.
    static int clamp_type(int code);
    static bool is_cloud_type(int code);

    int state() const;
    bool is_available() const;
    bool is_downloading() const;
    bool is_uploading() const;
    bool is_starting() const;
    bool has_update();
    std::string read();
    std::string read_from(std::string& host, ZQDate& modified);
    [[nodiscard]] int write(const std::string& text);
    // Renames the cloud file only; the instance keeps its own name.
    void set_file_name(const std::string& name);
    std::string description() const;
    std::string status_text();

    int file_type() const { return m_fileType; }
    const std::string& file_name() const { return m_fileName; }
    const ZQCloudFile* cloud_file() const { return m_cloudFile; }

private:
    ZQCloudFile* m_cloudFile = nullptr;
    int m_fileType = 'n';
    std::string m_fileName;
};

} // namespace ZQTarvel

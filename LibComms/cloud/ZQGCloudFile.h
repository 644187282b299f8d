#pragma once
// A data file's copy on the cloud drive. Reads and writes go to the drive's
// cloud service; the transfer state comes from the drive client.
#include "LibComms/cloud/ZQCloudFile.h"

namespace ZQTarvel {

class ZQGCloudFile : public ZQCloudFile
{
public:
    ZQGCloudFile();
    ~ZQGCloudFile() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool is_available() const override;
    bool is_downloading() const override;
    bool is_uploading() const override;
    bool is_starting() const override;
    bool has_update() override;
    // Empty when the service's read fails; the failure stays reported.
    std::string read() override;
    std::string read_from(std::string& host, ZQDate& modified) override;
    // Writes this host's copy and wakes the client so it goes out at once.
    [[nodiscard]] int write(const std::string& text) override;
    std::string description() const override;
    std::string status_text() override;
};

} // namespace ZQTarvel

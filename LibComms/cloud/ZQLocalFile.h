#pragma once
// A data file's copy in the shared folder.
#include "LibComms/cloud/ZQCloudFile.h"

namespace ZQTarvel {

class ZQLocalFile : public ZQCloudFile
{
public:
    explicit ZQLocalFile(const std::string& path);
    ~ZQLocalFile() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    bool has_update() override;
    // Empty when the service's read fails; the failure stays reported.
    std::string read() override;
    std::string read_from(std::string& host, ZQDate& modified) override;
    [[nodiscard]] int write(const std::string& text) override;
    std::string description() const override;
    std::string status_text() override;
};

} // namespace ZQTarvel

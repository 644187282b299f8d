#pragma once
// The synchronised-folder service: a folder that the platform keeps in step
// between the user's devices. This desktop has none, so every path is empty
// and the service's thread polls without effect; tests give it a root.
#include "LibComms/cloud/ZQCloudService.h"

#include <string>

namespace ZQTarvel {

class ZQiCloudService : public ZQCloudService
{
public:
    static ZQiCloudService* instance();

    std::ostream& dump(std::ostream& stream, int indent) const override;
    std::string index_path() const override;
    std::string host_file_path(const std::string& path) const override;
    [[nodiscard]] int write_file(const std::string& path, const std::string& text) override;
    [[nodiscard]] int poll() override;

    // The path of a name inside the synchronised folder; empty without one,
    // or for a name that would lead out of it.
    std::string container_path(const std::string& name) const;

    // Test hook: the folder that stands in for the platform's synchronised
    // folder. Set it before the instance is made, or reset the service after.
    static void set_container_root(const std::string& folder);
    static std::string container_root();

private:
    ZQiCloudService();
};

} // namespace ZQTarvel

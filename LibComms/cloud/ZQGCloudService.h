#pragma once
// The cloud drive's cloud service. Its folder is the one the drive client
// mirrors: this host's copies are written there for the client to send, and
// the copies the client fetched from other hosts are read from there. Its
// thread never runs: every refresh happens on the caller's (main) thread.
#include "LibComms/cloud/ZQCloudService.h"

#include <string>

namespace ZQTarvel {

class ZQGCloudService : public ZQCloudService
{
public:
    static ZQGCloudService* instance();

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int write_file(const std::string& path, const std::string& text) override;
    std::string host_file_path(const std::string& path) const override;
    std::string index_path() const override;
    [[nodiscard]] int update() override;

    // The mirrored folder: "GoogleDrive" in the user's cache folder.
    static std::string drive_folder();
    // Creates the folder (and its missing parents) for the user alone.
    [[nodiscard]] static int ensure_drive_folder();
    // The file-name part of the name inside the folder; empty for a name that
    // would lead out of it.
    static std::string drive_path(const std::string& name);

private:
    ZQGCloudService();
};

} // namespace ZQTarvel

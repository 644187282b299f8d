#pragma once
// The shared-folder service: a local or network folder that every host can
// reach. Its thread never runs: every refresh happens on the caller's thread.
#include "LibComms/cloud/ZQCloudService.h"

#include <string>

namespace ZQTarvel {

// The shared folder, empty until chosen or loaded from the user settings.
// Read and written on the main thread only.
extern std::string zq_share_dir;

extern int ZQErrC_CloudShareUnsafe;
extern int ZQErrC_CloudNoShare;

class ZQLocalService : public ZQCloudService
{
public:
    static ZQLocalService* instance();

    std::ostream& dump(std::ostream& stream, int indent) const override;
    std::string index_path() const override;
    std::string host_file_path(const std::string& path) const override;
    [[nodiscard]] int write_file(const std::string& path, const std::string& text) override;
    [[nodiscard]] int update() override;
    // The other hosts reach the folder as members of its group.
    ZQFileSharing copy_sharing() const override { return ZQFileFolderGroup; }

    [[nodiscard]] int load_settings();
    // The user chose the shared folder, or a file inside it.
    [[nodiscard]] int set_share_folder(const std::string& path);
    // The name inside the shared folder; empty while no folder is chosen or
    // when the name would lead out of it.
    std::string share_path(const std::string& name) const;

    // Copies in a folder that other users can write would be merged into the
    // user's data: such a folder is refused. Nothing is checked for a folder
    // that does not exist (it is unreachable, not unsafe).
    [[nodiscard]] static int check_share_folder(const std::string& folder);

private:
    ZQLocalService();
};

} // namespace ZQTarvel

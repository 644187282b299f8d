#pragma once
// The cloud ways the first-run set-up offers to fetch the file another
// device keeps. The services live above the screens: the layer that has
// them installs the hooks at start-up, and without them the set-up offers
// no cloud way.
#include <string>
#include <vector>

namespace ZQTarvel {

// A cloud store the set-up waits on for the other device's data file.
class ZQSetupSource
{
public:
    virtual ~ZQSetupSource();
    // The data files it holds; empty while that is not known yet.
    virtual std::vector<std::string> file_names() = 0;
    // Whether the file has a text that has not been read.
    virtual bool has_update(const std::string& fileName) = 0;
    // The file's text; empty while it has not come.
    virtual int read_file(const std::string& fileName, std::string& text) = 0;
};

struct ZQSetupCloudHooks {
    // Signs in to the cloud drive and starts its client, showing what went
    // wrong; the drive to wait on, or null when the set-up must stop.
    ZQSetupSource* (*start_drive)() = nullptr;
    // Takes the folder of a file the user chose in the shared folder as the
    // share, showing a refusal; the share to wait on, or null.
    ZQSetupSource* (*use_share_folder)(const std::string& fileName) = nullptr;
};

class ZQSetupCloud
{
public:
    // Empty hooks remove the cloud ways.
    static void install(const ZQSetupCloudHooks& hooks);
    static const ZQSetupCloudHooks& hooks();
    static bool offered() { return hooks().start_drive || hooks().use_share_folder; }
};

} // namespace ZQTarvel

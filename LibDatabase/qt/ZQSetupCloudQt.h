#pragma once
// The first-run set-up's cloud ways over the cloud services: the cloud
// drive (its web client signs in and mirrors the drive's folder) and the
// shared folder. The program installs them at start-up.
#include "LibGui/base/ZQSetupCloud.h"

namespace ZQTarvel {

class ZQCloudService;

class ZQSetupCloudSource : public ZQSetupSource
{
public:
    // The service is not owned. The drive's list stays empty until its web
    // client has fetched what the drive holds.
    ZQSetupCloudSource(ZQCloudService* service, bool drive) : m_service(service), m_drive(drive) {}

    std::vector<std::string> file_names() override;
    bool has_update(const std::string& fileName) override;
    [[nodiscard]] int read_file(const std::string& fileName, std::string& text) override;

    ZQCloudService* service() const { return m_service; }

private:
    ZQCloudService* m_service;
    bool m_drive;
};

class ZQSetupCloudQt
{
public:
    static void install();
    static void uninstall();
    // The sources the installed ways hand to the set-up.
    static ZQSetupCloudSource* drive();
    static ZQSetupCloudSource* share();
};

} // namespace ZQTarvel

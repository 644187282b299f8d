#include "LibDatabase/qt/ZQSetupCloudQt.h"

#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibComms/web/ZQGoogleService.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

namespace {

ZQSetupSource* setup_start_drive()
{
    // A folder that cannot be made shows here; the sign-in can still go on.
    error_show(ZQGCloudService::ensure_drive_folder(), ZQSevSerious);
    ZQGoogleService* client = ZQGoogleService::instance();
    // A client that holds a token renews it; otherwise stale tokens go and
    // the browser asks the user to sign in.
    if (error_show(client->sign_in(client->has_token()), ZQSevSerious) >= ZQSevSerious)
        return nullptr;
    if (error_show(client->start(), ZQSevSerious) >= ZQSevSerious)
        return nullptr;
    return ZQSetupCloudQt::drive();
}

ZQSetupSource* setup_use_share_folder(const std::string& fileName)
{
    const int status = ZQLocalService::instance()->set_share_folder(fileName);
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        return nullptr;
    }
    return ZQSetupCloudQt::share();
}

} // namespace

std::vector<std::string> ZQSetupCloudSource::file_names()
{
    // Until the drive's client has fetched what the drive holds, its folder
    // has no index: asking the service then would write an empty one there,
    // which the client would send over the other device's index.
    if (m_drive && ZQGoogleService::instance() && ZQGoogleService::instance()->has_downloads())
        return std::vector<std::string>();
    return m_service->file_names();
}

bool ZQSetupCloudSource::has_update(const std::string& fileName)
{
    return m_service->has_update(fileName);
}

int ZQSetupCloudSource::read_file(const std::string& fileName, std::string& text)
{
    return m_service->read_file(fileName, text);
}

void ZQSetupCloudQt::install()
{
    ZQSetupCloudHooks hooks;
    hooks.start_drive = &setup_start_drive;
    hooks.use_share_folder = &setup_use_share_folder;
    ZQSetupCloud::install(hooks);
}

void ZQSetupCloudQt::uninstall()
{
    ZQSetupCloud::install(ZQSetupCloudHooks());
}

ZQSetupCloudSource* ZQSetupCloudQt::drive()
{
    static ZQSetupCloudSource source(ZQGCloudService::instance(), true);
    return &source;
}

ZQSetupCloudSource* ZQSetupCloudQt::share()
{
    static ZQSetupCloudSource source(ZQLocalService::instance(), false);
    return &source;
}

} // namespace ZQTarvel

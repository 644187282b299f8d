#pragma once
// Points the program's own cloud-drive client at the stand-in drive, as
// signed in before: the drive's addresses in the settings, an access token
// valid for an hour and a refresh token, both kept in memory.
#include "tests/support/web/ZQMemorySecretStore.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/param/ZQParam.h"
#include "LibComms/web/ZQGoogleService.h"

#include <memory>
#include <string>

namespace ZQTarvel {

// The client's three addresses at the stand-in, with no sync before.
inline void test_point_at_drive(const ZQTestDriveServer& server)
{
    ZQParam* p = ZQParam::instance();
    const std::string base = server.base_url().toStdString();
    (void)p->set_system(ZQGoogleService::AuthHostKey, base);  // Set-up: what the test checks follows.
    (void)p->set_system(ZQGoogleService::TokenHostKey, base); // Set-up: what the test checks follows.
    (void)p->set_system(ZQGoogleService::DriveHostKey, base); // Set-up: what the test checks follows.
    (void)p->set_system(ZQGoogleService::LastSyncKey, "");    // Set-up: what the test checks follows.
}

inline ZQGoogleService* test_sign_in_drive_client(const ZQTestDriveServer& server, const std::string& access,
                                                  const std::string& refresh)
{
    ZQParam* p = ZQParam::instance();
    test_point_at_drive(server);
    ZQDate expiry = date_now();
    expiry.add(0, 3600, 0);
    (void)p->set_system(ZQGoogleService::ExpiresKey, expiry.format("%D %T")); // Set-up: what the test checks follows.
    auto secrets = std::make_shared<ZQMemorySecretStore::Values>();
    (*secrets)[ZQGoogleService::AccessTokenKey] = access;
    (*secrets)[ZQGoogleService::RefreshTokenKey] = refresh;
    ZQGoogleService* client = ZQGoogleService::instance();
    client->set_secret_store(std::unique_ptr<ZQSecretStore>(new ZQMemorySecretStore(secrets)));
    return client;
}

} // namespace ZQTarvel

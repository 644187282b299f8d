#pragma once
// A cloud-drive client wired to the stand-in drive: its address settings
// point at the stand-in, its tokens live in memory, and its browser is a
// request to the stand-in's authorisation page that follows the redirect back
// to the client's reply handler. Needs an installed settings store.
#include "tests/support/web/ZQMemorySecretStore.h"
#include "tests/support/web/ZQTestDriveServer.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/param/ZQParam.h"
#include "LibComms/web/ZQGoogleService.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>

namespace ZQTarvel {

// A port nothing listens on right now.
inline quint16 test_free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

struct TestDriveClient {
    static constexpr const char* ClientId = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example";
    static constexpr const char* ClientSecret = "test-secret-24-chars-abc";
    static constexpr qint64 BaselineTime = 1700001000;

    ZQTestDriveServer server;
    QTemporaryDir folder;
    std::shared_ptr<ZQMemorySecretStore::Values> secrets = std::make_shared<ZQMemorySecretStore::Values>();
    QList<QUrl> browserUrls;
    bool followBrowser = true;
    QNetworkAccessManager browser;
    quint16 replyPort = test_free_port();
    std::unique_ptr<ZQGoogleService> client;

    TestDriveClient()
    {
        server.set_client(ClientId, ClientSecret);
        ZQParam* p = ZQParam::instance();
        const std::string base = server.base_url().toStdString();
        (void)p->set_system(ZQGoogleService::AuthHostKey, base);  // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::TokenHostKey, base); // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::DriveHostKey, base); // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ReplyPortKey,
                            std::to_string(replyPort));       // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ExpiresKey, ""); // Set-up: what the test checks follows.
        // The last sync lies after the fixed file times the tests use, so
        // their files count as in step unless a test says otherwise.
        ZQDate lastSync;
        lastSync.set_from_time_t(BaselineTime, 0);
        (void)p->set_system(ZQGoogleService::LastSyncKey,
                            lastSync.format("%D %T %Z")); // Set-up: what the test checks follows.
        make_client();
    }

    // A new client, as at the next start of the program.
    void make_client()
    {
        client.reset(new ZQGoogleService());
        client->set_secret_store(std::unique_ptr<ZQSecretStore>(new ZQMemorySecretStore(secrets)));
        client->set_browser_opener([this](const QUrl& url) {
            browserUrls << url;
            if (!followBrowser)
                return;
            QNetworkRequest req(url);
            req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* r = browser.get(req);
            QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
        });
        client->install(folder.path().toStdString(), ClientId, ClientSecret);
    }

    // Tokens as an earlier run left them, with the expiry that many seconds from now.
    void store_tokens(const std::string& access, const std::string& refresh, int expiresInSeconds)
    {
        if (!access.empty())
            (*secrets)[ZQGoogleService::AccessTokenKey] = access;
        if (!refresh.empty())
            (*secrets)[ZQGoogleService::RefreshTokenKey] = refresh;
        ZQDate expiry = date_now();
        expiry.add(0, expiresInSeconds, 0);
        (void)ZQParam::instance()->set_system(ZQGoogleService::ExpiresKey,
                                              expiry.format("%D %T")); // Set-up: what the test checks follows.
    }

    std::string secret(const char* key) const
    {
        auto it = secrets->find(key);
        return it == secrets->end() ? std::string() : it->second;
    }

    QString local(const QString& name) const { return folder.path() + "/" + name; }
};

} // namespace ZQTarvel

#pragma once
#include "LibDate/date/ZQDate.h"
#include "LibComms/web/ZQSecretStore.h"
#include "LibComms/web/ZQWebService.h"

#include <QJsonArray>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

class QNetworkReply;

namespace ZQTarvel {

extern int ZQErrC_WebSignIn;
extern int ZQErrC_WebAddress;

// The cloud-drive client: mirrors the drive's local folder with the
// application's private data space on the drive, after an OAuth 2
// authorisation-code sign-in. Main thread only.
class ZQGoogleService : public ZQWebService
{
    Q_OBJECT

public:
    using BrowserOpener = std::function<void(const QUrl&)>;

    // User settings; the defaults are the real service's.
    static const char* const AuthHostKey;     // "GoogleAuthHost"
    static const char* const TokenHostKey;    // "GoogleTokenHost"
    static const char* const DriveHostKey;    // "GoogleDriveHost"
    static const char* const ReplyPortKey;    // "GoogleAuthPort"
    static const char* const ClientIdKey;     // "GoogleClientId"
    static const char* const ClientSecretKey; // "GoogleClientSecret"
    // Names in the secret store.
    static const char* const AccessTokenKey;  // "GoogleAuthToken"
    static const char* const RefreshTokenKey; // "GoogleRefreshToken"
    // Plain settings.
    static const char* const ExpiresKey;      // "GoogleAuthExpires"
    static const char* const LastSyncKey;     // "LastSyncGDrive"

    static constexpr int MaxListPages = 1000;

    ZQGoogleService();
    ~ZQGoogleService() override;

    // The program's one client, made on first use and deleted with the
    // application object (nullptr after that).
    static ZQGoogleService* instance();

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int install(const std::string& folder, const std::string& clientId, const std::string& clientSecret);
    // install with the credentials of the settings ClientIdKey and ClientSecretKey.
    int install_from_settings(const std::string& folder);
    bool has_client() const { return !m_clientId.empty() && !m_clientSecret.empty(); }
    bool has_token() const { return !m_accessToken.empty(); }
    bool is_signed_in() const;

    [[nodiscard]] int sign_in(bool signIn);
    [[nodiscard]] int ensure_token();
    [[nodiscard]] int start() override;

    [[nodiscard]] int list_files() override;
    [[nodiscard]] int upload_file(ZQWebFile* file) override;
    [[nodiscard]] int download_file(ZQWebFile* file) override;
    [[nodiscard]] int upload_content(ZQWebFile* file);
    [[nodiscard]] int update_details(ZQWebFile* file);

    bool has_downloads() const;
    bool has_uploads() const;

    // The store of the tokens; the desktop's keyring unless replaced.
    void set_secret_store(std::unique_ptr<ZQSecretStore> store);
    ZQSecretStore* secret_store();
    // How the authorisation page is shown; the desktop's browser unless replaced.
    void set_browser_opener(BrowserOpener opener) { m_opener = std::move(opener); }

    QOAuth2AuthorizationCodeFlow& flow() { return m_flow; }
    QOAuthHttpServerReplyHandler* reply_handler() const { return m_replyHandler.get(); }
    bool is_refreshing() const { return m_refreshing; }

Q_SIGNALS:
    void service_approved();
    void state_changed();

public Q_SLOTS:
    void check_sign_in();
    void authorised();
    void list_complete();
    void create_complete();
    void upload_complete();
    void update_complete();
    void download_complete();

private:
    [[nodiscard]] int endpoint(const char* key, const char* fallback, const QString& path, QUrl& url) const;
    [[nodiscard]] int drive_url(const QString& path, const QString& query, QUrl& url) const;
    [[nodiscard]] int request_list_page(const QString& pageToken);
    void process_listing();
    void retry_stuck_transfers();
    bool in_flight(const ZQWebFile* file) const;
    QNetworkReply* finish_reply(); // the sender, taken off the transfers
    // The step for each file the finished reply names by its title, then
    // `done` for that file; after a serious failure shown the rest are left.
    void each_titled_file(const std::function<int(const QJsonObject&, ZQWebFile*)>& step,
                          const std::function<void(ZQWebFile*)>& done = nullptr);
    void install_parameter_hook();

    std::string m_clientId;
    std::string m_clientSecret;
    std::string m_accessToken;
    std::string m_refreshToken;
    // A token the drive refused; never loaded again from the store.
    std::string m_deniedToken;
    bool m_refreshing = false;
    ZQDate m_listTime;
    QOAuth2AuthorizationCodeFlow m_flow;
    std::unique_ptr<QOAuthHttpServerReplyHandler> m_replyHandler;
    QNetworkReply* m_listReply = nullptr;
    QJsonArray m_listItems;
    QString m_lastPageToken;
    int m_listPages = 0;
    // Requests in flight, with the path of the file each one is for.
    std::map<QNetworkReply*, std::string> m_transfers;
    std::string m_codeVerifier;
    bool m_flowConnected = false;
    std::unique_ptr<ZQSecretStore> m_store;
    BrowserOpener m_opener;
};

} // namespace ZQTarvel

/*
 * Mirrors a local folder with the application data folder of a Google Drive account, through OAuth
 * requests whose results arrive in signal handlers. A start first needs an access token, from the
 * secret store or from a sign-in; when a sign-in succeeds, authorised calls start again. A listing
 * is gathered page by page and merged into the file objects, and uploads and downloads are turned
 * away until one is complete. A new file goes up in three requests, create, content and details,
 * each sent by the handler of the one before. m_transfers ties open create, content and download
 * replies to local paths.
 */
#include "LibComms/web/ZQGoogleService.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQWebStep.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"
#include "LibComms/web/ZQKeychainStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <mutex>

namespace ZQTarvel {

int ZQErrC_WebSignIn = error_register_code("ZQErrC_WebSignIn", "The cloud-drive sign-in could not start.");
int ZQErrC_WebAddress = error_register_code("ZQErrC_WebAddress", "A web service address is not usable.");

// The two token keys name entries of the secret store, the others name system settings. If one of
// these texts changes, what earlier runs stored under it is no longer found.
const char* const ZQGoogleService::AuthHostKey = "GoogleAuthHost";
const char* const ZQGoogleService::TokenHostKey = "GoogleTokenHost";
const char* const ZQGoogleService::DriveHostKey = "GoogleDriveHost";
const char* const ZQGoogleService::ReplyPortKey = "GoogleAuthPort";
const char* const ZQGoogleService::ClientIdKey = "GoogleClientId";
const char* const ZQGoogleService::ClientSecretKey = "GoogleClientSecret";
const char* const ZQGoogleService::AccessTokenKey = "GoogleAuthToken";
const char* const ZQGoogleService::RefreshTokenKey = "GoogleRefreshToken";
const char* const ZQGoogleService::ExpiresKey = "GoogleAuthExpires";
const char* const ZQGoogleService::LastSyncKey = "LastSyncGDrive";

namespace {

const char* const kAuthHost = "https://accounts.google.com";
const char* const kTokenHost = "https://oauth2.googleapis.com";
const char* const kDriveHost = "https://www.googleapis.com";
const int kReplyPort = 8080;
const char* const kLog = "cloud";

// An empty setting counts as not set.
// A remote id as one path segment of a request address.
QString encoded_id(const ZQWebFile& file)
{
    // A slash is encoded too, so an id cannot add a segment: "a/b" becomes "a%2Fb".
    // download_complete relies on this when it takes the id back from the last segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(file.id())));
}

std::string setting(const char* key, const std::string& fallback)
{
    const std::string value = ZQParam::instance()->get_system(key, fallback);
    // A value that comes back empty gives way to the fallback, so blanking a host setting brings
    // back the built-in host.
    return value.empty() ? fallback : value;
}

// The instant of a date, carrying the date's own offset from UTC.
QDateTime to_qdatetime(const ZQDate& date)
{
    // Seconds and microseconds are joined as milliseconds and finer digits are dropped: 10 seconds
    // with micro 250999 give 10250. The offset in the next statement changes only how the instant
    // is written, not the instant.
    const qint64 ms = date.to_time_t() * 1000 + date.micro() / 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, date_zone_offset(date.zone_code(), true));
}

QString iso_text(const ZQDate& date)
{
    // Qt::ISODate writes whole seconds, so a fraction is lost on the way up, although
    // from_iso_text accepts one on the way back.
    return to_qdatetime(date).toString(Qt::ISODate);
}

ZQDate from_iso_text(const QString& text)
{
    ZQDate d = zq_date_from_qdatetime(QDateTime::fromString(text, Qt::ISODateWithMs));
    if (d.is_valid())
        d.set_zone(ZONE_LOCAL);
    return d;
}

QString base64url(const QByteArray& bytes)
{
    // PKCE wants this alphabet, with - and _ in place of + and /, and no = at the end. 32 bytes,
    // the size of both the random verifier and the SHA-256 digest, become 43 characters.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A name the remote store gives becomes a path only when it names one plain
// file directly inside the mirrored folder.
bool is_plain_file_name(const std::string& name)
{
    // The length counts bytes, not characters: 128 letters of two UTF-8 bytes each make 256 and
    // are refused.
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // As unsigned values the bytes of UTF-8 letters are 0x80 and above and pass; as signed ones
    // they would be negative and fall under the test for control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Control characters of a remote text are not written into a log line.
std::string log_safe(const std::string& text)
{
    std::string out = text.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

void log_line(const std::string& text)
{
    (void)ZQLog::instance()->write(kLog, text); // A log line is a help, not part of the operation.
}

bool is_loopback_host(const QString& host)
{
    const QHostAddress a(host);
    return host.compare("localhost", Qt::CaseInsensitive) == 0 || (!a.isNull() && a.isLoopback());
}

} // namespace

ZQGoogleService::ZQGoogleService() : m_listTime(ZQDate::END_OF_TIME) {}

ZQGoogleService::~ZQGoogleService()
{
    // The replies must fall silent before the members go: a finished signal raised during
    // destruction would enter a handler that uses the transfer map and the files.
    for (auto& t : m_transfers)
        t.first->disconnect(this);
    if (m_listReply) {
        m_listReply->disconnect(this);
        delete m_listReply;
    }
    // m_replyHandler owns the handler and the flow only points to it, so the pointer is taken back
    // before either member is destroyed.
    m_flow.setReplyHandler(nullptr);
}

namespace {

ZQGoogleService* s_client = nullptr;

// The client's requests run on a thread of the network manager's own, which
// only the manager's deletion ends. Left to the end of the process, that
// thread would still run while the libraries' statics are torn down; the
// client goes with the application object instead, while Qt still stands.
void delete_client()
{
    // The shared pointer is cleared first, so it does not lead to the client while its destructor
    // runs.
    ZQGoogleService* client = s_client;
    s_client = nullptr;
    delete client;
}

} // namespace

ZQGoogleService* ZQGoogleService::instance()
{
    // Made again for a later Qt application of the same process: the end of
    // the first one deleted the client.
    static std::mutex s_lock;
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_client) {
        s_client = new ZQGoogleService();
        // Registered with each new client, because Qt forgets its post routines once it has run
        // them.
        qAddPostRoutine(delete_client);
    }
    return s_client;
}

std::ostream& ZQGoogleService::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGoogleService", stream, indent);
    ZQWebService::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int ZQGoogleService::install(const std::string& folder, const std::string& clientId, const std::string& clientSecret)
{
    const std::string last = setting(LastSyncKey, "");
    // The baseline is the time list_complete stored after the last listing whose follow-up raised
    // no serious error. With none stored it is the start of time.
    ZQDate baseline = last.empty() ? date_start_of_time() : date_from_text(last);
    set_dir(folder, baseline);
    // Only kept here: sign_in copies both values into the flow, so a new pair takes effect at the
    // next sign-in.
    m_clientId = clientId;
    m_clientSecret = clientSecret;
    return ZQErrC_ok;
}

int ZQGoogleService::install_from_settings(const std::string& folder)
{
    return install(folder, setting(ClientIdKey, ""), setting(ClientSecretKey, ""));
}

bool ZQGoogleService::is_signed_in() const
{
    return has_client() && has_token() && m_listTime.is_valid();
}

void ZQGoogleService::set_secret_store(std::unique_ptr<ZQSecretStore> store)
{
    m_store = std::move(store);
}

ZQSecretStore* ZQGoogleService::secret_store()
{
    // Made on first use, so a store handed to set_secret_store before that is used and no keychain
    // store is created. The service name is fixed at this moment; a later change of the
    // application name does not move the entries.
    if (!m_store) {
        const std::string service = ZQApplication::has_instance() && !ZQApplication::instance()->application().empty()
                                        ? ZQApplication::instance()->application()
                                        : std::string("vedariruzozod");
        m_store.reset(new ZQKeychainStore(service));
    }
    return m_store.get();
}

int ZQGoogleService::endpoint(const char* key, const char* fallback, const QString& path, QUrl& url) const
{
    const std::string base = setting(key, fallback);
    // Setting and path are joined as plain text, so the setting holds the scheme, the host and
    // perhaps a port, without a slash at its end. Strict mode refuses a malformed result instead
    // of mending it.
    url = QUrl(QString::fromStdString(base) + path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Tokens travel only encrypted, except to a server on this machine.
    const bool ok = url.isValid() && !url.host().isEmpty() &&
                    (scheme == "https" || (scheme == "http" && is_loopback_host(url.host())));
    if (!ok)
        return error_report_user(ZQErrC_WebAddress, ZQ_HERE,
                                 "The setting %s (\"%s\") is not an https address of the cloud drive.", key,
                                 log_safe(base).c_str());
    return ZQErrC_ok;
}

int ZQGoogleService::drive_url(const QString& path, const QString& query, QUrl& url) const
{
    // The query has to arrive percent-encoded, as request_list_page does with its page token,
    // because setQuery is strict as well.
    ZQ_CHECK(endpoint(DriveHostKey, kDriveHost, path, url));
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    return ZQErrC_ok;
}

// ---- sign-in ----

void ZQGoogleService::install_parameter_hook()
{
    // The lambda holds copies of these locals, since it runs later, while the flow builds its
    // requests. It therefore keeps the verifier of one sign-in and has to be installed again
    // whenever a new one is made.
    const QString id = QString::fromStdString(m_clientId);
    const QString secret = QString::fromStdString(m_clientSecret);
    const QString verifier = QString::fromStdString(m_codeVerifier);
    // The hash is taken over the verifier's text as it is sent later, not over the 32 random bytes
    // behind it; the server repeats the same calculation to compare.
    const QString challenge =
        base64url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    m_flow.setModifyParametersFunction([=](QAbstractOAuth::Stage stage, QVariantMap* p) {
        switch (stage) {
        case QAbstractOAuth::Stage::RequestingAuthorization:
            // Google hands out a refresh token only for offline access, and for a user who agreed
            // before only when consent is asked again. Without these two, authorised could end up
            // with no refresh token.
            p->insert("prompt", "consent");
            p->insert("access_type", "offline");
            p->insert("code_challenge", challenge);
            p->insert("code_challenge_method", "S256");
            break;
        case QAbstractOAuth::Stage::RequestingAccessToken:
            // The verifier itself leaves the program only in this exchange; the browser's address
            // carried just its hash.
            p->insert("code_verifier", verifier);
            break;
        case QAbstractOAuth::Stage::RefreshingAccessToken:
            p->insert("client_id", id);
            p->insert("client_secret", secret);
            break;
        default:
            break;
        }
    });
}

int ZQGoogleService::sign_in(bool signIn)
{
    if (!signIn) {
        // Signing out is local: both tokens are forgotten in memory and in the store, and no
        // request is sent. The stored expiry may stay, because ensure_token signs in anyway when
        // there is no token.
        m_accessToken.clear();
        m_refreshToken.clear();
        m_flow.setToken(QString());
        ZQ_CHECK(secret_store()->write_secret(AccessTokenKey, ""));
        ZQ_CHECK(secret_store()->write_secret(RefreshTokenKey, ""));
        return ZQErrC_ok;
    }

    // Addresses and port are checked before the flow or a token is touched, so a bad setting
    // leaves the present state as it was. The scope is built on the drive host too, so another
    // host setting changes the scope text.
    QUrl authUrl, tokenUrl, scopeUrl;
    ZQ_CHECK(endpoint(AuthHostKey, kAuthHost, "/o/oauth2/auth", authUrl));
    ZQ_CHECK(endpoint(TokenHostKey, kTokenHost, "/token", tokenUrl));
    ZQ_CHECK(endpoint(DriveHostKey, kDriveHost, "/auth/drive.appdata", scopeUrl));
    bool portOk = false;
    const int port = QString::fromStdString(setting(ReplyPortKey, std::to_string(kReplyPort))).toInt(&portOk);
    // The range is tested before the cast to 16 bits further down, where 70000 would silently turn
    // into port 4464.
    if (!portOk || port < 1 || port > 65535)
        return error_report_user(ZQErrC_WebSignIn, ZQ_HERE, "The setting %s is not a port number.", ReplyPortKey);

    // A fresh verifier for every sign-in: the code the browser returns is
    // useless to anyone who cannot show it.
    QByteArray random(32, Qt::Uninitialized);
    for (char& c : random)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // 43 characters is the shortest verifier that PKCE allows; 31 random bytes would give 42 and
    // be too short.
    m_codeVerifier = base64url(random).toStdString();

    m_flow.setScope(scopeUrl.toString());
    m_flow.setAuthorizationUrl(authUrl);
    m_flow.setAccessTokenUrl(tokenUrl);
    m_flow.setClientIdentifier(QString::fromStdString(m_clientId));
    m_flow.setClientIdentifierSharedKey(QString::fromStdString(m_clientSecret));
    install_parameter_hook();
    // The flow lives as long as this object, so one set of connections serves all sign-ins.
    // Connecting again would open the browser twice and run authorised twice for each grant.
    if (!m_flowConnected) {
        connect(&m_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
            if (m_opener)
                m_opener(url);
            else
                QDesktopServices::openUrl(url);
        });
        connect(&m_flow, &QAbstractOAuth::granted, this, &ZQGoogleService::authorised);
        m_flowConnected = true;
    }

    // The old handler goes first, so that the new one can take its port.
    m_flow.setReplyHandler(nullptr);
    m_replyHandler.reset();
    // Bound to the loopback address, so the answer can come only from this machine. The handler
    // stays local until it listens; if the port is taken, neither the flow nor m_replyHandler
    // holds a handler.
    std::unique_ptr<QOAuthHttpServerReplyHandler> handler(
        new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port)));
    if (!handler->isListening())
        return error_report_user(ZQErrC_WebSignIn, ZQ_HERE,
                                 "The sign-in cannot receive the browser's answer: port %d on 127.0.0.1 is in use "
                                 "by another program. Close that program or choose another port in the setting %s.",
                                 port, ReplyPortKey);
    handler->setCallbackPath("cb");
    m_replyHandler = std::move(handler);
    m_flow.setReplyHandler(m_replyHandler.get());

    // A refresh needs no browser and is tried first. m_refreshing stays set until authorised runs,
    // so if the refresh brings no grant, the next call takes the other branch and asks the user.
    if (!m_refreshToken.empty() && !m_refreshing) {
        m_accessToken.clear();
        m_flow.setRefreshToken(QString::fromStdString(m_refreshToken));
        m_refreshing = true;
        m_flow.refreshAccessToken();
    } else {
        // The refresh token has to be emptied here, because authorised takes over a new one only
        // when none is held.
        m_accessToken.clear();
        m_refreshToken.clear();
        ZQ_CHECK(secret_store()->write_secret(AccessTokenKey, ""));
        ZQ_CHECK(secret_store()->write_secret(RefreshTokenKey, ""));
        m_flow.grant();
    }
    return ZQErrC_ok;
}

// Answers ok when a token is ready for requests, and okNotFinished when a sign-in has been started
// instead. In the second case the caller stops, and authorised carries on from there.
int ZQGoogleService::ensure_token()
{
    if (m_accessToken.empty()) {
        std::string token, refresh;
        ZQ_CHECK(secret_store()->read_secret(AccessTokenKey, token));
        ZQ_CHECK(secret_store()->read_secret(RefreshTokenKey, refresh));
        m_refreshToken = refresh;
        // A refused token may still be in the store; taking it up again would only bring the same
        // refusal.
        if (!m_deniedToken.empty() && token == m_deniedToken)
            token.clear();
        m_accessToken = token;
        // An expiry that cannot be read counts as past. The age is checked only here, for a token
        // from the store, not for one already in memory.
        const ZQDate expiry = date_from_text(setting(ExpiresKey, ""));
        if (m_accessToken.empty() || !expiry.is_valid() || expiry < date_now()) {
            ZQ_CHECK(sign_in(true));
            return ZQErrC_okNotFinished;
        }
    }
    m_flow.setToken(QString::fromStdString(m_accessToken));
    return ZQErrC_ok;
}

int ZQGoogleService::start()
{
    // authorised also calls this after a refresh in the middle of a run; the running service is
    // then left alone.
    if (is_running())
        return ZQErrC_ok;
    ZQ_TRY
    {
        const int status = ensure_token();
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
        if (status != ZQErrC_ok)
            return status;
        ZQ_CHECK(ZQWebService::start());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

void ZQGoogleService::check_sign_in()
{
    // Any token in memory is enough here, even an old one: its expiry shows when the drive refuses
    // a listing.
    if (m_accessToken.empty()) {
        const int status = zq_web_step(ZQ_HERE, [&] { return ensure_token(); });
        error_show(status, ZQSevSerious);
    }
}

void ZQGoogleService::authorised()
{
    m_accessToken = m_flow.token().toStdString();
    // A refresh usually brings an access token alone, so the refresh token already held is kept
    // and written back below.
    if (m_refreshToken.empty())
        m_refreshToken = m_flow.refreshToken().toStdString();
    // A refresh that worked may be used again later in this run.
    m_refreshing = false;
    const QDateTime expires = m_flow.expirationAt();
    const std::string expiry = expires.isValid() ? zq_date_from_qdatetime(expires).format("%D %T") : std::string();
    int status = ZQErrC_ok;
    // A failure status from storing is shown and start still runs; a thrown error goes to the
    // handler below and skips start.
    try {
        status = secret_store()->write_secret(AccessTokenKey, m_accessToken);
        if (!error_is_failure(status))
            status = secret_store()->write_secret(RefreshTokenKey, m_refreshToken);
        if (!error_is_failure(status))
            status = ZQParam::instance()->set_system(ExpiresKey, expiry);
        if (error_is_failure(status))
            status = error_add_context(ZQ_HERE);
        // Not being able to keep the tokens for the next run does not stop this one.
        error_show(status, ZQSevSerious);
        status = start();
        if (error_is_failure(status))
            status = error_add_context(ZQ_HERE);
    } catch (const ZQErrDetails&) {
        status = error_add_context(ZQ_HERE);
    }
    if (error_show(status, ZQSevSerious) < ZQSevSerious) {
        emit state_changed();
        emit service_approved();
    }
}

// ---- the drive's files ----

bool ZQGoogleService::has_downloads() const
{
    // Without a valid list time the answer is yes even when no client is set, so this test has to
    // stay ahead of the next one.
    if (!m_listTime.is_valid())
        return true;
    if (!has_client())
        return false;
    for (int i = 0; i < file_count(); ++i)
        if (file_at(i)->is_receiving())
            return true;
    return false;
}

bool ZQGoogleService::has_uploads() const
{
    if (!m_listTime.is_valid())
        return true;
    if (!has_client())
        return false;
    for (int i = 0; i < file_count(); ++i)
        if (file_at(i)->is_sending())
            return true;
    return false;
}

int ZQGoogleService::request_list_page(const QString& pageToken)
{
    // Limits the listing to the hidden folder that Drive keeps for this application; the user's
    // other files do not appear.
    QString query = "spaces=appDataFolder";
    if (!pageToken.isEmpty())
        query += "&pageToken=" + QString::fromLatin1(QUrl::toPercentEncoding(pageToken));
    QUrl url;
    ZQ_CHECK(drive_url("/drive/v2/files", query, url));
    // An older listing is disconnected before the abort, because abort emits finished and would
    // enter list_complete. It is deleted later, not at once, since for a following page this runs
    // inside that very reply's signal.
    if (m_listReply) {
        m_listReply->disconnect(this);
        m_listReply->abort();
        m_listReply->deleteLater();
    }
    m_listReply = m_flow.get(url);
    connect(m_listReply, &QNetworkReply::finished, this, &ZQGoogleService::list_complete);
    return ZQErrC_ok;
}

int ZQGoogleService::list_files()
{
    if (m_accessToken.empty())
        return ZQErrC_ok;
    // Only a new listing resets these. Following pages go straight to request_list_page, so items
    // and page count build up across them.
    m_listItems = QJsonArray();
    m_lastPageToken.clear();
    m_listPages = 0;
    ZQ_CHECK(request_list_page(QString()));
    return ZQErrC_ok;
}

void ZQGoogleService::list_complete()
{
    QNetworkReply* reply = m_listReply;
    // A direct call has no sender and works on the current reply; a signal from a reply that has
    // since been replaced is ignored.
    if (!reply || (sender() && sender() != reply))
        return;
    // From the first answer until the last page is read, upload_file and download_file turn
    // requests away.
    m_listed = false;
    const QNetworkReply::NetworkError err = reply->error();
    if (err == QNetworkReply::ContentAccessDenied || err == QNetworkReply::AuthenticationRequiredError) {
        // The token is refused (or expired): do not offer it again.
        m_deniedToken = m_accessToken;
        m_accessToken.clear();
        m_listItems = QJsonArray();
        // With the memory copy cleared, ensure_token reads the store again. If that still holds
        // the refused token, it matches m_deniedToken, counts as empty and leads to sign_in, which
        // refreshes when it can.
        const int status = zq_web_step(ZQ_HERE, [&] { return ensure_token(); });
        error_show(status, ZQSevSerious);
        return;
    }
    // Any other error drops the pages gathered so far without a message. m_listed stays false, so
    // no new transfer starts from half a list.
    if (err != QNetworkReply::NoError) {
        m_listItems = QJsonArray();
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    const QJsonObject page = doc.object();
    if (doc.isObject() && page.value("items").isArray())
        for (const QJsonValue& v : page.value("items").toArray())
            m_listItems.append(v);
    const QString next = doc.isObject() ? page.value("nextPageToken").toString() : QString();
    if (!next.isEmpty()) {
        // A store that keeps answering with more pages, or with the same
        // page again, is not followed for ever.
        if (++m_listPages >= MaxListPages || next == m_lastPageToken) {
            log_line("The drive's listing did not end; it was dropped.");
            m_listItems = QJsonArray();
            return;
        }
        m_lastPageToken = next;
        int status = request_list_page(next);
        if (error_is_failure(status))
            error_show(error_add_context(ZQ_HERE), ZQSevSerious);
        return;
    }
    // Set before download_next, because download_file does nothing without it.
    m_listed = true;
    m_listTime = date_now();
    retry_stuck_transfers();
    process_listing();
    const int status = zq_web_step(ZQ_HERE, [&] { return download_next(); });
    if (error_show(status, ZQSevSerious) < ZQSevSerious) {
        // The zone is written with the time, since install reads this text back as the baseline,
        // perhaps in a later run.
        const int stored = ZQParam::instance()->set_system(LastSyncKey, date_now().format("%D %T %Z"));
        if (error_is_failure(stored))
            error_show(error_add_context(ZQ_HERE), ZQSevSerious);
    }
}

void ZQGoogleService::process_listing()
{
    const QJsonArray items = m_listItems;
    m_listItems = QJsonArray();
    const std::string folder = file_clean_path(m_dir, true);
    for (const QJsonValue& v : items) {
        if (!v.isObject())
            continue;
        const QJsonObject item = v.toObject();
        const std::string title = item.value("title").toString().toStdString();
        const std::string id = item.value("id").toString().toStdString();
        const QString download = item.value("downloadUrl").toString();
        const bool trashed = item.value("explicitlyTrashed").toBool(false);
        // An item without a download address, such as a folder, has no content to fetch.
        if (trashed || download.isEmpty())
            continue;
        const std::string path = file_clean_path(file_join(m_dir, title), true);
        // Both sides were cleaned in the same way, so they can be compared as text. "notes.txt"
        // passes, "a/b.txt" fails the name test, and a title that cleaning would alter fails the
        // comparison.
        if (!is_plain_file_name(title) || path != folder + "/" + title) {
            log_line("Skipped the drive's item " + log_safe(id) + " (\"" + log_safe(title) +
                     "\"): its title is not a plain file name.");
            continue;
        }
        // Looked up by title, so a local file the drive also holds gets the remote id instead of a
        // second object. Drive allows equal titles; two such items meet in the same object.
        ZQWebFile* f = find_by_name(title);
        if (!f) {
            f = new ZQWebFile(ZQFile(path));
            add_file(f);
        }
        f->update_from_remote(id, from_iso_text(item.value("modifiedDate").toString()));
    }
}

bool ZQGoogleService::in_flight(const ZQWebFile* file) const
{
    // The map holds paths, not file pointers, so an entry never refers to a deleted object.
    for (const auto& t : m_transfers)
        if (t.second == file->path_name())
            return true;
    return false;
}

void ZQGoogleService::retry_stuck_transfers()
{
    // A send or fetch whose request ended without completing is tried again.
    for (int i = 0; i < file_count(); ++i) {
        ZQWebFile* f = file_at(i);
        // A file whose request is still open is left out, or it would be sent or fetched twice.
        if (in_flight(f))
            continue;
        if (f->is_sending() || f->state() == ZQWebFile::Fetching)
            f->retry_transfer();
    }
}

QNetworkReply* ZQGoogleService::finish_reply()
{
    // sender() is set only while a signal is being delivered, so a direct call gets null and the
    // handlers stop early. The entry is erased on success and failure alike, which lets
    // retry_stuck_transfers spot a file whose request failed.
    QNetworkReply* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply)
        m_transfers.erase(reply);
    return reply;
}

int ZQGoogleService::upload_file(ZQWebFile* file)
{
    if (!m_listed || file->is_sending())
        return ZQErrC_okNotFinished;
    {
        // An unreadable copy is never sent: the remote content stays.
        QFile in(QString::fromStdString(file->path_name()));
        if (!in.open(QIODevice::ReadOnly)) {
            log_line("Could not read " + file->path_name() + "; it was not sent.");
            return ZQErrC_okNotFinished;
        }
    }
    ZQ_TRY
    {
        if (!file->id().empty()) {
            // An id means the drive already has the file, so only its content is replaced. Without
            // one the file must be created first, and create_complete sends the content once the
            // id is known.
            const int status = upload_content(file);
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
            if (status != ZQErrC_ok)
                return status;
        } else {
            QUrl url;
            ZQ_CHECK(drive_url("/drive/v2/files", QString(), url));
            const QString name = QString::fromStdString(file->name());
            // The remote file starts with a date before the real one, and update_details sets the
            // real one only after the content has arrived. An upload cut off in between leaves a
            // remote copy that looks older than the local file.
            ZQDate earlier = file->modified();
            earlier.add(0, -1, 0);
            QVariantMap body;
            body.insert("title", name);
            body.insert("originalFilename", name);
            body.insert("modifiedDate", iso_text(earlier));
            body.insert("createdDate", iso_text(file->modified()));
            body.insert("parents", QVariantList{QVariantMap{{"id", "appDataFolder"}}});
            m_flow.setContentType(QAbstractOAuth::ContentType::Json);
            QNetworkReply* reply = m_flow.post(url, body);
            m_transfers[reply] = file->path_name();
            connect(reply, &QNetworkReply::finished, this, &ZQGoogleService::create_complete);
        }
    }
    ZQ_CATCH_RETHROW
    file->set_uploading();
    // Reached only with a request under way; the early returns above leave the file's state
    // unchanged, so it can be tried again.
    emit state_changed();
    return ZQErrC_ok;
}

// Common end of the create and content requests: finds the file by the title in the answer, runs
// the step on it and then done, unless the step raised a serious error. After a network error it
// returns quietly, and the file stays marked as sending until retry_stuck_transfers sees it.
void ZQGoogleService::each_titled_file(const std::function<int(const QJsonObject&, ZQWebFile*)>& step,
                                       const std::function<void(ZQWebFile*)>& done)
{
    QNetworkReply* reply = finish_reply();
    if (!reply) {
        emit state_changed();
        return;
    }
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    if (doc.isObject()) {
        const QJsonObject object = doc.object();
        const std::string title = object.value("title").toString().toStdString();
        // An answer without a title ends the loop at once, so it matches no file.
        for (int i = 0; i < file_count() && !title.empty(); ++i) {
            ZQWebFile* f = file_at(i);
            if (f->name() != title)
                continue;
            const int status = zq_web_step(ZQ_HERE, [&] { return step(object, f); });
            if (error_show(status, ZQSevSerious) >= ZQSevSerious)
                return;
            if (done)
                done(f);
        }
    }
    emit state_changed();
}

void ZQGoogleService::create_complete()
{
    each_titled_file([this](const QJsonObject& object, ZQWebFile* f) {
        // The id has to be set first, because upload_content builds its address from it.
        f->set_id(object.value("id").toString().toStdString());
        return upload_content(f);
    });
}

int ZQGoogleService::upload_content(ZQWebFile* file)
{
    QFile in(QString::fromStdString(file->path_name()));
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    // The file is read again, as it may have changed since upload_file opened it, and a partial
    // read is never sent over the remote content. An empty file opens without error and is sent as
    // zero bytes.
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
        log_line("Could not read " + file->path_name() + "; it was not sent.");
        return ZQErrC_okNotFinished;
    }
    in.close();
    QUrl url;
    // noChange keeps the date the remote file already has; without it the upload would stamp the
    // current time.
    ZQ_CHECK(drive_url("/upload/drive/v2/files/" + encoded_id(*file),
                       "uploadType=media&modifiedDateBehavior=noChange", url));
    QNetworkReply* reply = m_flow.put(url, bytes);
    m_transfers[reply] = file->path_name();
    connect(reply, &QNetworkReply::finished, this, &ZQGoogleService::upload_complete);
    return ZQErrC_ok;
}

void ZQGoogleService::upload_complete()
{
    // set_in_step runs once the details request has been sent, without waiting for its answer.
    each_titled_file([this](const QJsonObject&, ZQWebFile* f) { return update_details(f); },
                     [](ZQWebFile* f) { f->set_in_step(); });
}

int ZQGoogleService::update_details(ZQWebFile* file)
{
    QUrl url;
    ZQ_CHECK(drive_url("/drive/v2/files/" + encoded_id(*file),
                       QString(), url));
    const QString name = QString::fromStdString(file->name());
    QVariantMap body;
    body.insert("title", name);
    body.insert("originalFilename", name);
    body.insert("modifiedDate", iso_text(file->modified()));
    m_flow.setContentType(QAbstractOAuth::ContentType::Json);
    QNetworkReply* reply = m_flow.put(url, body);
    connect(reply, &QNetworkReply::finished, this, &ZQGoogleService::update_complete);
    return ZQErrC_ok;
}

void ZQGoogleService::update_complete()
{
    QNetworkReply* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply)
        reply->deleteLater();
}

int ZQGoogleService::download_file(ZQWebFile* file)
{
    if (!m_listed)
        return ZQErrC_okNotFinished;
    QUrl url;
    // alt=media asks for the content instead of the description. The id must stay the last path
    // segment, where download_complete looks for it.
    ZQ_CHECK(drive_url("/drive/v2/files/" + encoded_id(*file),
                       "alt=media", url));
    QNetworkReply* reply = m_flow.get(url);
    m_transfers[reply] = file->path_name();
    connect(reply, &QNetworkReply::finished, this, &ZQGoogleService::download_complete);
    file->set_downloading();
    emit state_changed();
    return ZQErrC_ok;
}

void ZQGoogleService::download_complete()
{
    QNetworkReply* reply = finish_reply();
    if (!reply) {
        emit state_changed();
        return;
    }
    if (reply->error() == QNetworkReply::NoError) {
        // The path is cut while still encoded, so a slash inside an id cannot be taken for a
        // separator: "files/a%2Fb" gives "a%2Fb", then "a/b". The query is not part of the path.
        const QString encoded = reply->url().path(QUrl::FullyEncoded);
        const std::string id =
            QUrl::fromPercentEncoding(encoded.mid(encoded.lastIndexOf('/') + 1).toLatin1()).toStdString();
        ZQWebFile* f = find_by_id(id);
        if (f) {
            // A serious error in saving ends the chain here, and no further download is started.
            const int status = zq_web_step(ZQ_HERE, [&] { return f->save_content(reply->readAll()); });
            if (error_show(status, ZQSevSerious) >= ZQSevSerious) {
                reply->deleteLater();
                return;
            }
        }
    }
    // Reached after a network error too, so one failed fetch does not hold up the files behind it.
    const int status = zq_web_step(ZQ_HERE, [&] { return download_next(); });
    reply->deleteLater();
    if (error_show(status, ZQSevSerious) < ZQSevSerious)
        emit state_changed();
}

} // namespace ZQTarvel

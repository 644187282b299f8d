#include "tests/support/web/ZQTestDriveClient.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibComms/web/ZQGoogleService.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The addresses (hex, as the kernel lists them) on which a socket listens on the port.
QStringList listening_addresses(quint16 port)
{
    QStringList out;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(table);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cols = lines[i].simplified().split(' ');
            if (cols.size() < 4 || cols[3] != "0A")
                continue;
            const QList<QByteArray> local = cols[1].split(':');
            if (local.size() == 2 && local[1].toUInt(nullptr, 16) == port)
                out << QString::fromLatin1(local[0]);
        }
    }
    return out;
}

QString config_text()
{
    return QString::fromUtf8(test_read_file(qs(ZQParam::instance()->user_config_path())));
}

} // namespace

class TestGoogleSignIn : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(test_install_settings_store("tst_googlesignin"));
    }
    void init() { ZQError::instance()->clear(); }

    // Tokens whose expiry lies ahead are used as they are.
    void future_expiry_starts_without_browser()
    {
        TestDriveClient t;
        t.server.accept_token("access-old");
        t.store_tokens("access-old", "refresh-old", 3600);
        QVERIFY(!t.client->has_token());
        QCOMPARE(t.client->start(), ZQErrC_ok);
        QVERIFY(t.client->is_running());
        QVERIFY(t.client->has_token());
        QTRY_VERIFY(t.client->is_signed_in());
        QVERIFY(t.browserUrls.isEmpty());
        QCOMPARE(t.server.grants + t.server.refreshes, 0);
        const auto lists = t.server.requests_to("GET", "/drive/v2/files");
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].headers.value("authorization"), QByteArray("Bearer access-old"));
        // A start of a running client does nothing.
        QCOMPARE(t.client->start(), ZQErrC_ok);
        QCOMPARE(t.server.requests_to("GET", "/drive/v2/files").size(), 1);
    }

    // An expired token with a refresh token is renewed without the browser;
    // the refresh keeps the refresh token it had.
    void past_expiry_refreshes_without_browser()
    {
        TestDriveClient t;
        t.server.accept_refresh_token("refresh-old");
        t.store_tokens("access-old", "refresh-old", -60);
        QSignalSpy approved(t.client.get(), &ZQGoogleService::service_approved);
        QCOMPARE(t.client->start(), ZQErrC_okNotFinished);
        QVERIFY(!t.client->is_running());
        QVERIFY(t.client->is_refreshing());
        QTRY_VERIFY(t.client->is_running());
        QCOMPARE(approved.count(), 1);
        QCOMPARE(t.server.refreshes, 1);
        QCOMPARE(t.server.grants, 0);
        QVERIFY(t.browserUrls.isEmpty());
        const std::string fresh = t.secret(ZQGoogleService::AccessTokenKey);
        QVERIFY(fresh != "access-old" && t.server.token_accepted(qs(fresh)));
        QCOMPARE(t.secret(ZQGoogleService::RefreshTokenKey), std::string("refresh-old"));
        const auto refresh = t.server.requests_to("POST", "/token");
        QCOMPARE(refresh.size(), 1);
        const QUrlQuery form(QString::fromUtf8(refresh[0].body));
        QCOMPARE(form.queryItemValue("grant_type"), QString("refresh_token"));
        QCOMPARE(form.queryItemValue("client_id"), QString(TestDriveClient::ClientId));
        QVERIFY(!t.client->is_refreshing());
        // The stored expiry is the new one.
        const ZQDate expiry = date_from_text(ZQParam::instance()->get_system(ZQGoogleService::ExpiresKey, ""));
        QVERIFY(expiry > date_now());
    }

    // A listing refused for the token drops it and signs in again: with the
    // refresh token again, not through the browser, even after an earlier
    // refresh in the same run.
    void refused_listing_signs_in_again_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("403 forbidden") << 403;
        QTest::newRow("401 expired") << 401;
    }
    void refused_listing_signs_in_again()
    {
        QFETCH(int, status);
        TestDriveClient t;
        t.server.accept_refresh_token("refresh-old");
        t.store_tokens("access-old", "refresh-old", -60);
        QCOMPARE(t.client->start(), ZQErrC_okNotFinished);
        QTRY_VERIFY(t.client->is_signed_in());
        const std::string first = t.secret(ZQGoogleService::AccessTokenKey);
        if (status == 401)
            t.server.revoke_token(qs(first));
        else
            t.server.fail_next("GET", "/drive/v2/files", 403);
        QCOMPARE(t.client->list_files(), ZQErrC_ok);
        QTRY_COMPARE(t.server.refreshes, 2);
        QTRY_VERIFY(t.client->has_token() && t.client->is_listed() == false);
        const std::string second = t.secret(ZQGoogleService::AccessTokenKey);
        QVERIFY(second != first);
        QCOMPARE(t.client->has_token(), true);
        QVERIFY(t.browserUrls.isEmpty());
        // The renewed token lists again.
        QCOMPARE(t.client->list_files(), ZQErrC_ok);
        QTRY_VERIFY(t.client->is_listed());
        QCOMPARE(t.server.requests_to("GET", "/drive/v2/files").last().headers.value("authorization"),
                 QByteArray("Bearer ") + QByteArray::fromStdString(second));
    }

    // No tokens: the browser is sent to the authorisation page, and the code
    // that comes back to the local handler is exchanged with its verifier.
    void browser_grant()
    {
        ZQErrorCapture capture;
        TestDriveClient t;
        QCOMPARE(t.client->start(), ZQErrC_okNotFinished);
        QCOMPARE(t.browserUrls.size(), 1);
        // The handler listens on the loopback address only.
        QCOMPARE(listening_addresses(t.replyPort), QStringList{"0100007F"});
        QVERIFY(t.client->reply_handler() && t.client->reply_handler()->isListening());
        QTRY_VERIFY(t.client->is_signed_in());
        QCOMPARE(t.server.grants, 1);
        QCOMPARE(t.server.last_pkce_failure, QString());

        const QUrlQuery auth(t.browserUrls[0]);
        QCOMPARE(t.browserUrls[0].path(), QString("/o/oauth2/auth"));
        QCOMPARE(auth.queryItemValue("prompt"), QString("consent"));
        QCOMPARE(auth.queryItemValue("access_type"), QString("offline"));
        QCOMPARE(auth.queryItemValue("code_challenge_method"), QString("S256"));
        QCOMPARE(auth.queryItemValue("code_challenge").size(), 43);
        QCOMPARE(auth.queryItemValue("redirect_uri", QUrl::FullyDecoded),
                 QString("http://127.0.0.1:%1/cb").arg(t.replyPort));
        QCOMPARE(auth.queryItemValue("scope", QUrl::FullyDecoded), t.server.base_url() + "/auth/drive.appdata");
        const QUrlQuery exchange(QString::fromUtf8(t.server.requests_to("POST", "/token").value(0).body));
        QCOMPARE(exchange.queryItemValue("grant_type"), QString("authorization_code"));
        QVERIFY(!exchange.queryItemValue("code_verifier").isEmpty());

        // The tokens went to the secret store; the configuration has the
        // expiry and nothing of the tokens.
        const std::string access = t.secret(ZQGoogleService::AccessTokenKey);
        const std::string refresh = t.secret(ZQGoogleService::RefreshTokenKey);
        QVERIFY(!access.empty() && !refresh.empty());
        const QString config = config_text();
        QVERIFY2(config.contains("GoogleAuthExpires"), qPrintable(config));
        QVERIFY(!config.contains(qs(access)) && !config.contains(qs(refresh)));
        QVERIFY(!config.contains("GoogleAuthToken") && !config.contains("GoogleRefreshToken"));
        // Nor do they show in a dump, a report or a log.
        std::ostringstream dump;
        t.client->dump(dump, 0);
        const QString logs = QString::fromUtf8(test_read_file(qs(ZQLog::path("cloud"))));
        for (const QString& text : {qs(dump.str()), qs(capture.text()), logs})
            QVERIFY(!text.contains(qs(access)) && !text.contains(qs(refresh)));
    }

    // Sign-out forgets the tokens but keeps the expiry; the next start of a
    // client that is not running signs in through the browser.
    void sign_out_keeps_expiry()
    {
        TestDriveClient t;
        t.store_tokens("access-old", "refresh-old", 3600);
        const std::string expiry = ZQParam::instance()->get_system(ZQGoogleService::ExpiresKey, "");
        QVERIFY(!expiry.empty());
        QCOMPARE(t.client->ensure_token(), ZQErrC_ok);
        QVERIFY(t.client->has_token());
        QCOMPARE(t.client->sign_in(false), ZQErrC_ok);
        QVERIFY(!t.client->has_token());
        QVERIFY(t.secrets->empty());
        QCOMPARE(ZQParam::instance()->get_system(ZQGoogleService::ExpiresKey, ""), expiry);
        t.followBrowser = false;
        QCOMPARE(t.client->start(), ZQErrC_okNotFinished);
        QCOMPARE(t.browserUrls.size(), 1);
        QCOMPARE(t.server.refreshes, 0);
    }

    void port_in_use_fails_clearly()
    {
        ZQErrorCapture capture;
        TestDriveClient t;
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, t.replyPort));
        const int status = t.client->sign_in(true);
        QCOMPARE(status % 100000, ZQErrC_WebSignIn % 100000);
        QCOMPARE(error_severity(status), ZQSevUser);
        const QString message = qs(ZQError::instance()->user_message());
        QVERIFY2(message.contains(QString::number(t.replyPort)) && message.contains("in use"), qPrintable(message));
        QVERIFY(t.browserUrls.isEmpty());
        QVERIFY(!t.client->reply_handler());
    }

    // The addresses default to the real service's; the credentials come from settings.
    void settings_and_defaults()
    {
        TestDriveClient t;
        ZQParam* p = ZQParam::instance();
        for (const char* key : {ZQGoogleService::AuthHostKey, ZQGoogleService::TokenHostKey,
                                ZQGoogleService::DriveHostKey})
            (void)p->set_system(key, "");                          // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ClientIdKey, "");     // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ClientSecretKey, ""); // Set-up: what the test checks follows.
        ZQGoogleService client;
        client.set_secret_store(std::unique_ptr<ZQSecretStore>(new ZQMemorySecretStore(t.secrets)));
        QList<QUrl> opened;
        client.set_browser_opener([&](const QUrl& url) { opened << url; });
        QCOMPARE(client.install_from_settings(t.folder.path().toStdString()), ZQErrC_ok);
        QVERIFY(!client.has_client());
        (void)p->set_system(ZQGoogleService::ClientIdKey,
                            TestDriveClient::ClientId); // Set-up: what the test checks follows.
        (void)p->set_system(ZQGoogleService::ClientSecretKey,
                            TestDriveClient::ClientSecret); // Set-up: what the test checks follows.
        QCOMPARE(client.install_from_settings(t.folder.path().toStdString()), ZQErrC_ok);
        QVERIFY(client.has_client());
        QCOMPARE(client.sync_time().to_time_t(), TestDriveClient::BaselineTime);
        QCOMPARE(client.sign_in(true), ZQErrC_ok);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toString(QUrl::RemoveQuery), QString("https://accounts.google.com/o/oauth2/auth"));
        const QUrlQuery auth(opened[0]);
        QCOMPARE(auth.queryItemValue("client_id", QUrl::FullyDecoded), QString(TestDriveClient::ClientId));
        QCOMPARE(auth.queryItemValue("scope", QUrl::FullyDecoded),
                 QString("https://www.googleapis.com/auth/drive.appdata"));
        QCOMPARE(client.flow().accessTokenUrl(), QUrl("https://oauth2.googleapis.com/token"));
        QCOMPARE(client.flow().clientIdentifierSharedKey(), QString(TestDriveClient::ClientSecret));
        // The secret is a setting, and settings named so are masked in a dump.
        QVERIFY(ZQParam::is_secret_name(ZQGoogleService::ClientSecretKey));
    }

    // Tokens are sent only over https, or to a server on this machine.
    void unusable_addresses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain http to another host") << ZQGoogleService::TokenHostKey << "http://example.com";
        QTest::newRow("other scheme") << ZQGoogleService::AuthHostKey << "file:///etc";
        QTest::newRow("no host") << ZQGoogleService::DriveHostKey << "https://";
        QTest::newRow("not an address") << ZQGoogleService::AuthHostKey << "accounts";
    }
    void unusable_addresses()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        ZQErrorCapture capture;
        TestDriveClient t;
        (void)ZQParam::instance()->set_system(key.toStdString(),
                                              value.toStdString()); // Set-up: what the test checks follows.
        const int status = t.client->sign_in(true);
        QCOMPARE(status % 100000, ZQErrC_WebAddress % 100000);
        QVERIFY(t.browserUrls.isEmpty());
        QCOMPARE(t.server.requests.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGoogleSignIn)
#include "tst_googlesignin.moc"

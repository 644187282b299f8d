#pragma once
// A stand-in for the cloud drive on 127.0.0.1: its authorisation page, its
// token endpoint and the files collection of the private data space, with the
// files kept in memory. Tests point the client's address settings at it.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

class QTcpSocket;

namespace ZQTarvel {

class ZQTestDriveServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QString method;
        QString path;   // decoded path
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers; // names lower-case
        QByteArray body;
        int status = 0; // what was answered
    };
    struct File {
        QString id;
        QString title;
        QDateTime modified;
        QByteArray content;
        bool trashed = false;
        bool downloadable = true; // false: the item has no "downloadUrl"
    };

    ZQTestDriveServer();
    ~ZQTestDriveServer() override;
    bool is_listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString base_url() const;

    // OAuth: the client it accepts, and what it hands out.
    void set_client(const QString& id, const QString& secret);
    // Makes a token the drive accepts (as if granted earlier).
    void accept_token(const QString& token) { m_accessTokens.insert(token, true); }
    void revoke_token(const QString& token) { m_accessTokens.remove(token); }
    void accept_refresh_token(const QString& token) { m_refreshTokens.insert(token, true); }
    bool token_accepted(const QString& token) const { return m_accessTokens.contains(token); }
    int expires_in = 3600;
    int grants = 0;    // codes exchanged for tokens
    int refreshes = 0; // refresh-token grants
    QString last_pkce_failure; // why a code exchange was refused

    // The files collection.
    QString add_file(const QString& title, const QByteArray& content, const QDateTime& modified,
                     bool trashed = false, bool downloadable = true);
    File* file_by_title(const QString& title);
    File* file_by_id(const QString& id);
    int file_count() const { return m_files.size(); }
    // Items per listing page; 0: one page.
    int page_size = 0;

    // The next count requests whose method and path start so are answered
    // with the status (403, 404, 500 ...) and a JSON error body.
    void fail_next(const QString& method, const QString& pathPrefix, int status, int count = 1);

    QList<Request> requests;
    QList<Request> requests_to(const QString& method, const QString& pathPrefix) const;

private Q_SLOTS:
    void on_connection();

private:
    struct Failure {
        QString method;
        QString prefix;
        int status;
        int count;
    };
    void on_ready(QTcpSocket* socket);
    void answer(QTcpSocket* socket, Request& req);
    void reply(QTcpSocket* socket, Request& req, int status, const QByteArray& body,
               const QByteArray& type = "application/json", const QByteArray& extraHeaders = QByteArray());
    QByteArray file_json(const File& f) const;
    bool authorised(const Request& req) const;
    void handle_token(QTcpSocket* socket, Request& req);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QString m_clientId;
    QString m_clientSecret;
    QHash<QString, bool> m_accessTokens;
    QHash<QString, bool> m_refreshTokens;
    struct Code {
        QString challenge;
        QString method;
        QString redirect;
    };
    QHash<QString, Code> m_codes;
    QList<File> m_files;
    QList<Failure> m_failures;
    int m_counter = 0;
};

} // namespace ZQTarvel

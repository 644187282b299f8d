/*
 * Runs a small HTTP server inside the test's event loop. Bytes from a socket gather in a
 * per-socket buffer until a whole request is there; it is then parsed, matched against the queued
 * failures and the routes, answered, recorded in the public request list and its connection
 * closed. A client first fetches a code from the authorisation page, trades it at the token
 * endpoint for an access token, and must send that token with requests to the file routes. Codes,
 * tokens and file ids draw their numbers from one shared counter, so the numbers of one kind may
 * have gaps.
 */
#include "tests/support/web/ZQTestDriveServer.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>

namespace ZQTarvel {

namespace {

QString iso(const QDateTime& t)
{
    // UTC with milliseconds, the same format in which the create and update routes read a date
    // back.
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    // A status not listed, such as 500, still goes out with its number; only the phrase is
    // general.
    default: return "Error";
    }
}

QByteArray error_body(int status, const QString& text)
{
    QJsonObject inner{{"code", status}, {"message", text}};
    return QJsonDocument(QJsonObject{{"error", inner}}).toJson(QJsonDocument::Compact);
}

} // namespace

ZQTestDriveServer::ZQTestDriveServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &ZQTestDriveServer::on_connection);
    // Port 0 lets the system choose a free port, so several servers can run at once; port() tells
    // which one it was.
    m_server.listen(QHostAddress::LocalHost, 0);
}

ZQTestDriveServer::~ZQTestDriveServer()
{
    // Open connections go before the members their handlers use.
    for (QTcpSocket* s : m_server.findChildren<QTcpSocket*>()) {
        // Deleting a connected socket can emit disconnected, whose handler uses m_buffers.
        // m_server is declared before m_buffers and so destroyed after it; sockets left to
        // m_server would call that handler when the buffers are already gone.
        s->disconnect(this);
        delete s;
    }
    m_server.close();
}

QString ZQTestDriveServer::base_url() const
{
    return QString("http://127.0.0.1:%1").arg(port());
}

void ZQTestDriveServer::set_client(const QString& id, const QString& secret)
{
    m_clientId = id;
    m_clientSecret = secret;
}

QString ZQTestDriveServer::add_file(const QString& title, const QByteArray& content, const QDateTime& modified,
                                    bool trashed, bool downloadable)
{
    File f;
    f.id = QString("file%1").arg(++m_counter);
    f.title = title;
    f.content = content;
    f.modified = modified;
    f.trashed = trashed;
    f.downloadable = downloadable;
    m_files.append(f);
    return f.id;
}

ZQTestDriveServer::File* ZQTestDriveServer::file_by_title(const QString& title)
{
    // Titles need not be unique: the first file added wins. The pointer leads into m_files, so
    // don't hold it across add_file, which may move the items.
    for (File& f : m_files)
        if (f.title == title)
            return &f;
    return nullptr;
}

ZQTestDriveServer::File* ZQTestDriveServer::file_by_id(const QString& id)
{
    for (File& f : m_files)
        if (f.id == id)
            return &f;
    return nullptr;
}

void ZQTestDriveServer::fail_next(const QString& method, const QString& pathPrefix, int status, int count)
{
    // Entries queue up, and answer() uses the first one that matches. A count of 2 refuses two
    // matching requests and then goes away; a count of 0 still refuses one, because the count is
    // lowered before it is tested.
    m_failures.append(Failure{method, pathPrefix, status, count});
}

QList<ZQTestDriveServer::Request> ZQTestDriveServer::requests_to(const QString& method,
                                                                 const QString& pathPrefix) const
{
    QList<Request> out;
    for (const Request& r : requests)
        if (r.method == method && r.path.startsWith(pathPrefix))
            out.append(r);
    return out;
}

void ZQTestDriveServer::on_connection()
{
    // One signal may stand for several waiting connections, so all are taken. The sockets are
    // children of m_server, which is how the destructor finds them.
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s]() { on_ready(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s]() {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void ZQTestDriveServer::on_ready(QTcpSocket* socket)
{
    // A request may arrive in several pieces, so each call adds to the buffer and returns until
    // headers and body are complete.
    QByteArray& buf = m_buffers[socket];
    buf += socket->readAll();
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    Request req;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 2) {
        // A first line without at least a method and a target gets no answer and is not recorded.
        socket->disconnectFromHost();
        return;
    }
    req.method = QString::fromLatin1(first[0]);
    const QUrl target(QString::fromLatin1(first[1]));
    req.path = target.path(QUrl::FullyDecoded);
    // The query stays encoded until single values are read; decoded here, a %26 inside a value
    // would become an & and split it in two.
    req.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const int length = req.headers.value("content-length", "0").toInt();
    // The 4 is the blank line's CR LF CR LF. With the headers ending at 80 and a Content-Length of
    // 20, the request is complete at 104 bytes.
    if (buf.size() < end + 4 + length)
        return;
    req.body = buf.mid(end + 4, length);
    buf.clear();
    answer(socket, req);
}

void ZQTestDriveServer::reply(QTcpSocket* socket, Request& req, int status, const QByteArray& body,
                              const QByteArray& type, const QByteArray& extraHeaders)
{
    req.status = status;
    // Recorded before anything is sent, so a test that has received the answer also finds the
    // request, with its status, in the list.
    requests.append(req);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reason(status) + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Each extra header must bring its own CR LF, or it runs into the Connection line.
    out += extraHeaders;
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    // Closes only after the written bytes have gone out. Each connection thus carries one request.
    socket->disconnectFromHost();
}

QByteArray ZQTestDriveServer::file_json(const File& f) const
{
    QJsonObject o{{"kind", "drive#file"},
                  {"id", f.id},
                  {"title", f.title},
                  {"originalFilename", f.title},
                  {"modifiedDate", iso(f.modified)},
                  {"explicitlyTrashed", f.trashed}};
    // Without this entry the item looks like a file that offers no download, though the media
    // route below still serves its content.
    if (f.downloadable)
        o.insert("downloadUrl", base_url() + "/drive/v2/files/" + f.id + "?alt=media");
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool ZQTestDriveServer::authorised(const Request& req) const
{
    const QByteArray h = req.headers.value("authorization");
    // 7 is the length of "Bearer " with its space. A missing header reads as empty and is refused.
    return h.startsWith("Bearer ") && m_accessTokens.contains(QString::fromUtf8(h.mid(7)));
}

void ZQTestDriveServer::handle_token(QTcpSocket* socket, Request& req)
{
    const QUrlQuery form(QString::fromUtf8(req.body));
    auto value = [&](const char* k) { return form.queryItemValue(k, QUrl::FullyDecoded); };
    if (value("client_id") != m_clientId || value("client_secret") != m_clientSecret) {
        reply(socket, req, 401, "{\"error\":\"invalid_client\"}");
        return;
    }
    QJsonObject out{{"token_type", "Bearer"}, {"expires_in", expires_in}};
    // The number is drawn before the grant is checked, so a refused request uses one up too; the
    // token becomes valid only at the end.
    const QString access = QString("access-%1").arg(++m_counter);
    if (value("grant_type") == "authorization_code") {
        const QString code = value("code");
        if (!m_codes.contains(code)) {
            reply(socket, req, 400, "{\"error\":\"invalid_grant\"}");
            return;
        }
        // take() removes the code, so it works once, even if a check below refuses the exchange.
        const Code c = m_codes.take(code);
        const QString verifier = value("code_verifier");
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        // PKCE: the verifier's SHA-256 in unpadded base64url must equal the challenge sent to the
        // authorisation page. 43 characters is the shortest verifier the standard allows.
        if (c.method != "S256" || verifier.size() < 43 || expected != c.challenge) {
            last_pkce_failure = "the verifier does not match the challenge";
            reply(socket, req, 400, "{\"error\":\"invalid_grant\"}");
            return;
        }
        if (value("redirect_uri") != c.redirect) {
            reply(socket, req, 400, "{\"error\":\"redirect_uri_mismatch\"}");
            return;
        }
        const QString refresh = QString("refresh-%1").arg(++m_counter);
        m_refreshTokens.insert(refresh, true);
        out.insert("refresh_token", refresh);
        ++grants;
    } else if (value("grant_type") == "refresh_token") {
        // The refresh token stays valid and no new one is sent, so the client has to keep the one
        // it has.
        if (!m_refreshTokens.contains(value("refresh_token"))) {
            reply(socket, req, 400, "{\"error\":\"invalid_grant\"}");
            return;
        }
        ++refreshes;
    } else {
        reply(socket, req, 400, "{\"error\":\"unsupported_grant_type\"}");
        return;
    }
    m_accessTokens.insert(access, true);
    out.insert("access_token", access);
    reply(socket, req, 200, QJsonDocument(out).toJson(QJsonDocument::Compact));
}

void ZQTestDriveServer::answer(QTcpSocket* socket, Request& req)
{
    for (int i = 0; i < m_failures.size(); ++i) {
        Failure& f = m_failures[i];
        if (req.method == f.method && req.path.startsWith(f.prefix)) {
            // Copied first, because removeAt() below may destroy the entry that f refers to.
            const int status = f.status;
            if (--f.count <= 0)
                m_failures.removeAt(i);
            reply(socket, req, status, error_body(status, "refused by the test"));
            return;
        }
    }
    auto q = [&](const char* k) { return req.query.queryItemValue(k, QUrl::FullyDecoded); };

    if (req.method == "GET" && req.path == "/o/oauth2/auth") {
        const QString redirect = q("redirect_uri");
        if (q("response_type") != "code" || q("client_id") != m_clientId || !redirect.startsWith("http://127.0.0.1:")) {
            reply(socket, req, 400, "{\"error\":\"invalid_request\"}");
            return;
        }
        const QString code = QString("code-%1").arg(++m_counter);
        // Kept for handle_token, which compares the verifier and the redirect address with these
        // values.
        m_codes.insert(code, Code{q("code_challenge"), q("code_challenge_method"), redirect});
        QUrl back(redirect);
        QUrlQuery bq;
        bq.addQueryItem("code", code);
        // addQueryItem expects encoded text, so the decoded state is encoded again; otherwise a
        // literal %26 in it would come back as an ampersand.
        bq.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(q("state"))));
        back.setQuery(bq);
        reply(socket, req, 302, QByteArray(), "text/html", "Location: " + back.toEncoded() + "\r\n");
        return;
    }
    if (req.method == "POST" && req.path == "/token") {
        handle_token(socket, req);
        return;
    }
    // The two routes above come before this check because they are how a client gets its token.
    if (!authorised(req)) {
        reply(socket, req, 401, error_body(401, "Invalid Credentials"));
        return;
    }
    const QString files = "/drive/v2/files";
    const QString uploads = "/upload/drive/v2/files/";
    if (req.method == "GET" && req.path == files) {
        if (q("spaces") != "appDataFolder") {
            reply(socket, req, 400, error_body(400, "only the private data space"));
            return;
        }
        // A page token is "page" and the index of the next item. With 5 files and a page size of
        // 2, the pages start at 0, 2 ("page2") and 4 ("page4"), and the last carries no token.
        // Trashed files are listed too.
        const int start = q("pageToken").isEmpty() ? 0 : q("pageToken").mid(4).toInt();
        const int count = page_size > 0 ? page_size : m_files.size();
        QJsonArray items;
        for (int i = start; i < m_files.size() && i < start + count; ++i)
            items.append(QJsonDocument::fromJson(file_json(m_files[i])).object());
        QJsonObject o{{"kind", "drive#fileList"}, {"items", items}};
        if (start + count < m_files.size())
            o.insert("nextPageToken", QString("page%1").arg(start + count));
        reply(socket, req, 200, QJsonDocument(o).toJson(QJsonDocument::Compact));
        return;
    }
    if (req.method == "POST" && req.path == files) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        const QJsonArray parents = body.value("parents").toArray();
        if (parents.size() != 1 || parents[0].toObject().value("id").toString() != "appDataFolder" ||
            body.value("title").toString().isEmpty()) {
            reply(socket, req, 400, error_body(400, "a title in the private data space is needed"));
            return;
        }
        // Creates the entry with empty content; the bytes follow in a PUT to the upload path.
        const QString id = add_file(body.value("title").toString(), QByteArray(),
                                    QDateTime::fromString(body.value("modifiedDate").toString(), Qt::ISODateWithMs));
        reply(socket, req, 200, file_json(*file_by_id(id)));
        return;
    }
    if (req.method == "PUT" && req.path.startsWith(uploads)) {
        File* f = file_by_id(req.path.mid(uploads.size()));
        if (q("uploadType") != "media") {
            reply(socket, req, 400, error_body(400, "uploadType"));
            return;
        }
        if (!f) {
            reply(socket, req, 404, error_body(404, "File not found"));
            return;
        }
        f->content = req.body;
        // An upload stamps the file with the current time unless the client asks to keep the date
        // it set.
        if (q("modifiedDateBehavior") != "noChange")
            f->modified = QDateTime::currentDateTimeUtc();
        reply(socket, req, 200, file_json(*f));
        return;
    }
    if (req.path.startsWith(files + "/")) {
        File* f = file_by_id(req.path.mid(files.size() + 1));
        if (!f) {
            reply(socket, req, 404, error_body(404, "File not found"));
            return;
        }
        if (req.method == "PUT") {
            // Changes only the fields the body names; the content stays as it is.
            const QJsonObject body = QJsonDocument::fromJson(req.body).object();
            if (body.contains("title"))
                f->title = body.value("title").toString();
            if (body.contains("modifiedDate"))
                f->modified = QDateTime::fromString(body.value("modifiedDate").toString(), Qt::ISODateWithMs);
            reply(socket, req, 200, file_json(*f));
            return;
        }
        if (req.method == "GET") {
            if (q("alt") == "media")
                reply(socket, req, 200, f->content, "application/octet-stream");
            else
                reply(socket, req, 200, file_json(*f));
            return;
        }
    }
    // Also reached by other methods on an existing file, such as DELETE.
    reply(socket, req, 404, error_body(404, "Not Found"));
}

} // namespace ZQTarvel

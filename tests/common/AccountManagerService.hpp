#pragma once
// A stand-in of the hosted account-manager service (its REST paths under /api) on 127.0.0.1, for the account
// creation and linking tests: each path answers with the answers queued for it (the last one repeats), 404 otherwise,
// and every request is kept with its JSON body and its headers. Asked to, it lets the requests of an account's own
// paths (/api/accounts/me/...) through only with that account's digest credentials (SHA-256, as the service asks),
// answering 401 with its challenge otherwise.

#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>

namespace accounttest {

inline const QByteArray RequestTokens = "/api/account_creation_request_tokens";
inline const QByteArray CreationTokens = "/api/account_creation_tokens/using-account-creation-request-token";
inline const QByteArray Accounts = "/api/accounts/with-account-creation-token";
inline const QByteArray EmailCode = "/api/accounts/me/email/request";
inline const QByteArray PhoneCode = "/api/accounts/me/phone/request";
inline const QByteArray EmailLink = "/api/accounts/me/email";
inline const QByteArray PhoneLink = "/api/accounts/me/phone";

class AccountManagerService : public QObject {
public:
    struct Seen {
        QByteArray path;
        QJsonObject body;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        bool authenticated = false;           // it carried the credentials the service asks for
    };
    static constexpr const char *Realm = "service.example";
    static constexpr const char *Nonce = "b3a9c1d7e5f2";

    // From now on the account's own paths need the user's digest credentials.
    void requireDigest(const QByteArray &user, const QByteArray &password) {
        mDigestUser = user;
        mDigestPassword = password;
    }
    QTcpServer server;
    QList<Seen> seen;
    QMap<QByteArray, QList<QPair<int, QByteArray>>> answers;

    bool start() {
        connect(&server, &QTcpServer::newConnection, this, [this]() {
            while (auto *socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() { read(socket, *buffer); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return server.listen(QHostAddress::LocalHost);
    }
    // The address the SIP core's "account_creator" "url" takes.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/api"; }
    void answer(const QByteArray &path, int status, const QByteArray &body) { answers[path].append({status, body}); }
    int count(const QByteArray &path) const {
        int n = 0;
        for (const auto &s : seen)
            n += s.path == path;
        return n;
    }
    // The last request of the path; an empty one when there was none.
    Seen lastRequest(const QByteArray &path) const {
        for (auto it = seen.crbegin(); it != seen.crend(); ++it)
            if (it->path == path) return *it;
        return {};
    }
    QJsonObject last(const QByteArray &path) const { return lastRequest(path).body; }

private:
    void read(QTcpSocket *socket, QByteArray &data) {
        data += socket->readAll();
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = data.left(end).split('\n');
        int length = 0;
        QMap<QByteArray, QByteArray> headers;
        for (const auto &line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            if (colon > 0) headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        length = headers.value("content-length").toInt();
        if (data.size() < end + 4 + length) return;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray method = requestLine.value(0), path = requestLine.value(1);
        const bool authenticated = authorized(method, path, headers.value("authorization"));
        seen.append({path, QJsonDocument::fromJson(data.mid(end + 4, length)).object(), headers, authenticated});
        if (!mDigestUser.isEmpty() && path.startsWith("/api/accounts/me/") && !authenticated) {
            const QByteArray body = "{\"message\":\"unauthenticated\"}";
            socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"" + QByteArray(Realm) +
                          "\", nonce=\"" + QByteArray(Nonce) +
                          "\", qop=\"auth\", algorithm=SHA-256\r\nContent-Type: application/json\r\n"
                          "Connection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
            return;
        }
        QPair<int, QByteArray> a{404, "{\"message\":\"not found\"}"};
        auto &queue = answers[path];
        if (!queue.isEmpty()) a = queue.size() > 1 ? queue.takeFirst() : queue.first();
        socket->write("HTTP/1.1 " + QByteArray::number(a.first) +
                      " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(a.second.size()) + "\r\n\r\n" + a.second);
        socket->disconnectFromHost();
    }

    // Whether the Authorization header answers the service's challenge with the required user's password.
    bool authorized(const QByteArray &method, const QByteArray &path, const QByteArray &authorization) const {
        if (mDigestUser.isEmpty() || !authorization.startsWith("Digest ")) return false;
        QMap<QByteArray, QByteArray> fields;
        for (QByteArray part : authorization.mid(7).split(',')) {
            part = part.trimmed();
            const int equals = part.indexOf('=');
            if (equals <= 0) continue;
            QByteArray value = part.mid(equals + 1).trimmed();
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            fields.insert(part.left(equals).trimmed().toLower(), value);
        }
        const auto hash = [](const QByteArray &text) {
            return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
        };
        if (fields.value("username") != mDigestUser || fields.value("realm") != Realm ||
            fields.value("nonce") != Nonce || fields.value("uri") != path)
            return false;
        const QByteArray ha1 = hash(mDigestUser + ':' + Realm + ':' + mDigestPassword);
        const QByteArray ha2 = hash(method + ':' + path);
        const QByteArray expected = fields.value("qop") == "auth" ? hash(ha1 + ':' + Nonce + ':' + fields.value("nc") +
                                                                         ':' + fields.value("cnonce") + ":auth:" + ha2)
                                                                  : hash(ha1 + ':' + Nonce + ':' + ha2);
        return fields.value("response") == expected;
    }

    QByteArray mDigestUser, mDigestPassword;
};

} // namespace accounttest

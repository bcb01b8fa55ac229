/*
 * Plays a small HTTP server inside the test process and keeps its data in public containers that a
 * test fills and reads directly. Bytes from a socket gather in a buffer of that socket until a
 * request is whole; the request is then recorded, and answered from the device lists or from an
 * armed failure. A connection carries one request, since the answer closes it. The address to give
 * to the program exists only after listening has started, because the port is picked then.
 */
#pragma once
// An account-manager service of the tests on 127.0.0.1, standing in for the account manager the program's devices
// page asks (there is none to run here): it lists and removes the devices of the account its requests name.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// Account-manager service on 127.0.0.1: GET /accounts/me/devices lists the devices of the account named by the
// From header, DELETE /accounts/me/devices/<uuid> removes one. Failures can be armed per method.
class FakeAccountManager : public QObject {
public:
    struct Device {
        QString uuid, name, userAgent;
        qint64 updateTime = 0;
    };
    struct Request {
        QByteArray method, path, from;
    };
    // Stays armed after it is used: each matching request gets it until the test sets status back
    // to 0.
    struct Failure {
        int status = 0; // 0: none
        QByteArray body;
    };

    // The key must equal the trimmed header value byte for byte, scheme and parameters included.
    QMap<QByteArray, QList<Device>> devices; // by From address
    // Filled before the answer is worked out, so requests that end in a 404 or an armed failure
    // are counted too.
    QList<Request> requests;
    Failure getFailure, deleteFailure;

    // No port is passed, so the system picks a free one and url() reads it back.
    bool listen() {
        connect(&mServer, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return mServer.listen(QHostAddress::LocalHost);
    }
    bool isListening() const { return mServer.isListening(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(mServer.serverPort()); }
    int count(const QByteArray &method) const {
        int n = 0;
        for (const auto &r : requests)
            if (r.method == method) ++n;
        return n;
    }

private:
    void onReadyRead(QTcpSocket *socket) {
        // A request may arrive in several pieces, so the bytes outlive this call.
        QByteArray &buffer = mBuffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request{first.value(0), first.value(1), QByteArray()};
        qsizetype length = 0;
        for (const auto &line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "from") request.from = value;
            if (name == "content-length") length = value.toLongLong();
        }
        // The 4 is the blank-line separator: with end at 60 and a body of 10, nothing is answered
        // before 74 bytes are in.
        if (buffer.size() < end + 4 + length) return;
        // Ends the life of what buffer refers to, so it must not be used below; request holds its
        // own data.
        mBuffers.remove(socket);
        requests.append(request);
        answer(socket, request);
    }

    void answer(QTcpSocket *socket, const Request &request) {
        // Kept for an unknown path or method, and for a DELETE whose uuid the account does not
        // have.
        int status = 404;
        QByteArray body = R"({"message":"Not found"})";
        const QByteArray base = "/accounts/me/devices";
        if (request.method == "GET" && request.path == base) {
            if (getFailure.status) {
                status = getFailure.status;
                body = getFailure.body;
            } else {
                QJsonArray list;
                // An account without an entry yields an empty array with status 200, and value()
                // adds no entry for it.
                for (const auto &d : devices.value(request.from))
                    list.append(QJsonObject{{"uuid", d.uuid},
                                            {"name", d.name},
                                            {"user_agent", d.userAgent},
                                            {"update_time", double(d.updateTime)}});
                status = 200;
                body = QJsonDocument(list).toJson(QJsonDocument::Compact);
            }
        } else if (request.method == "DELETE" && request.path.startsWith(base + "/")) {
            const QString uuid = QString::fromUtf8(request.path.mid(base.size() + 1));
            if (deleteFailure.status) {
                status = deleteFailure.status;
                body = deleteFailure.body;
            } else {
                auto &list = devices[request.from];
                for (int i = 0; i < list.size(); ++i) {
                    if (list[i].uuid != uuid) continue;
                    list.removeAt(i);
                    status = 200;
                    body = "{}";
                    break;
                }
            }
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only once the pending answer is written.
        socket->disconnectFromHost();
    }

    QTcpServer mServer;
    QHash<QTcpSocket *, QByteArray> mBuffers;
};

#pragma once
// A CardDAV server for the tests: radicale (Debian's package) on a free port of 127.0.0.1, with its configuration,
// user and storage in the test's folder: one address book, /user/contacts/, of the user "user" (password "secret",
// realm "contacts"). With logCredentials set before the start, radicale logs every request's headers with their
// credentials (its own debug log), which credentialsReceived reads back.

#include "common/TestWaits.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace radicale {

inline constexpr char Book[] = "/user/contacts/";

class Server {
public:
    ~Server() { stop(); }

    // Starts the server with its files in the folder; its address (http://127.0.0.1:<port>) once it listens, or an
    // empty text (radicale missing, or ended, or not listening within the generous ceiling of the tests' waits, which
    // a busy machine may need to start it).
    QString start(const QString &folder) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        if (program.isEmpty()) return {};
        const QString storage = folder + QStringLiteral("/storage");
        QDir().mkpath(storage + QStringLiteral("/collection-root/user/contacts"));
        QFile props(storage + QStringLiteral("/collection-root/user/contacts/.Radicale.props"));
        if (!props.open(QIODevice::WriteOnly)) return {};
        props.write("{\"tag\": \"VADDRESSBOOK\"}");
        props.close();
        QFile users(folder + QStringLiteral("/users"));
        if (!users.open(QIODevice::WriteOnly)) return {};
        users.write("user:secret\n");
        users.close();
        QFile config(folder + QStringLiteral("/radicale.conf"));
        if (!config.open(QIODevice::WriteOnly)) return {};
        config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:0\n"
                                    "[auth]\ntype = htpasswd\nhtpasswd_filename = %1\nhtpasswd_encryption = plain\n"
                                    "realm = contacts\n[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = %2\n"
                                    "[web]\ntype = none\n[logging]\n%3")
                             .arg(users.fileName(), storage,
                                  logCredentials ? QStringLiteral("level = debug\nmask_passwords = False\n")
                                                 : QStringLiteral("level = info\n"))
                             .toUtf8());
        config.close();
        const QString log = folder + QStringLiteral("/radicale.log");
        mLog = log;
        mProcess.setProgram(program);
        mProcess.setArguments({QStringLiteral("--config"), config.fileName()});
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.setStandardOutputFile(log);
        mProcess.start();
        if (!mProcess.waitForStarted()) return {};
        static const QRegularExpression listening(QStringLiteral("Listening on '\\[?127\\.0\\.0\\.1\\]?:(\\d+)'"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < brevane::test::WaitCeilingMs && mProcess.state() == QProcess::Running) {
            QTest::qWait(100);
            QFile file(log);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const auto match = listening.match(QString::fromUtf8(file.readAll()));
            if (match.hasMatch()) {
                mBase = QStringLiteral("http://127.0.0.1:%1").arg(match.captured(1));
                return mBase;
            }
        }
        return {};
    }

    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(10000)) mProcess.kill();
        mProcess.waitForFinished(1000);
    }

    // Every user name and password the server was sent (Basic credentials, "user:password", in the order of the
    // requests), as radicale logged them; only with logCredentials.
    QStringList credentialsReceived() const {
        QFile file(mLog);
        if (!file.open(QIODevice::ReadOnly)) return {};
        static const QRegularExpression header(QStringLiteral("'HTTP_AUTHORIZATION': 'Basic ([A-Za-z0-9+/=]*)'"));
        QStringList received;
        for (auto it = header.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
            received << QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
        return received;
    }

    bool logCredentials = false;

    // Puts a card into the address book as another client would (created or replaced); whether the server took it.
    bool put(const QString &name, const QByteArray &vcard) {
        QNetworkRequest request(QUrl(mBase + QLatin1String(Book) + name));
        request.setRawHeader("Authorization", "Basic " + QByteArray("user:secret").toBase64());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/vcard; charset=utf-8"));
        // Made at the first card: a test's server object may be made before the application, which a network
        // manager made then cannot connect to.
        if (!mNetwork) mNetwork = std::make_unique<QNetworkAccessManager>();
        QNetworkReply *reply = mNetwork->put(request, vcard);
        if (!QTest::qWaitFor([reply]() { return reply->isFinished(); }, 20000)) {
            reply->abort();
            reply->deleteLater();
            return false;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status == 201 || status == 204;
    }

    // Deletes a card of the address book as another client would; whether the server deleted it.
    bool remove(const QString &name) {
        QNetworkRequest request(QUrl(mBase + QLatin1String(Book) + name));
        request.setRawHeader("Authorization", "Basic " + QByteArray("user:secret").toBase64());
        if (!mNetwork) mNetwork = std::make_unique<QNetworkAccessManager>();
        QNetworkReply *reply = mNetwork->deleteResource(request);
        if (!QTest::qWaitFor([reply]() { return reply->isFinished(); }, 20000)) {
            reply->abort();
            reply->deleteLater();
            return false;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status == 200 || status == 204;
    }

private:
    QProcess mProcess;
    QString mBase, mLog;
    std::unique_ptr<QNetworkAccessManager> mNetwork;
};

} // namespace radicale

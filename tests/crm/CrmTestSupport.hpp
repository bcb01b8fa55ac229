#pragma once
// What the CRM connector tests share: a Secret Service of their own (gnome-keyring on a private D-Bus session with a
// keyring in the test's folder), an HTTPS server on 127.0.0.1 standing for a provider's services, the browser played
// by the test, and the program's SIP core with the provisioned section "brevane_crm".

#include "common/CoreModelFixture.hpp"
#include "common/LoopbackPorts.hpp"
#include "common/SipCoreThread.hpp"
#include "common/TestCertificates.hpp"
#include "crm/CrmCallLog.hpp"
#include "crm/CrmConnector.hpp"
#include "platform/ExternalUrl.hpp"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace crmtest {

// A Secret Service for this process alone: a D-Bus session daemon without service activation and gnome-keyring's
// secrets component on it, whose keyring lives in the given folder and is unlocked at start. The process's session
// bus address points at it from start() on, so that the secret store of the program reaches it and nothing else.
class SecretService {
public:
    ~SecretService() { stop(); }

    bool start(const QString &folder) {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty() || keyring.isEmpty()) {
            qWarning() << "dbus-daemon and gnome-keyring-daemon (packages dbus, gnome-keyring) are needed";
            return false;
        }
        QDir(folder).mkpath(QStringLiteral("bus"));
        QDir(folder).mkpath(QStringLiteral("keyring/data"));
        QDir(folder).mkpath(QStringLiteral("keyring/run"));
        QFile::setPermissions(folder + QStringLiteral("/keyring/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile config(folder + QStringLiteral("/bus.conf"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(
                QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                        .arg(folder + QStringLiteral("/bus"))
                        .toUtf8());
        config.close();
        mBus.start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
        if (!mBus.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!mAddress.contains('\n') && timer.elapsed() < 5000) {
            mBus.waitForReadyRead(100);
            mAddress += mBus.readAllStandardOutput();
        }
        mAddress = mAddress.trimmed();
        if (mAddress.isEmpty()) return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", mAddress);
        // The secret store picks its back end from the desktop; none is named here.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_SESSION_VERSION");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(mAddress));
        environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/keyring"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/keyring/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/keyring/run"));
        mKeyring.setProcessEnvironment(environment);
        mKeyring.start(keyring, {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                                 QStringLiteral("--unlock")});
        if (!mKeyring.waitForStarted(5000)) return false;
        mKeyring.write("test keyring password");
        mKeyring.closeWriteChannel();
        // Ready once the service owns its name on the bus.
        timer.restart();
        while (timer.elapsed() < 10000) {
            QProcess probe;
            probe.setProcessEnvironment(environment);
            probe.start(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                         QStringLiteral("string:org.freedesktop.secrets")});
            probe.waitForFinished(3000);
            if (probe.readAllStandardOutput().contains("boolean true")) return true;
            QTest::qWait(100);
        }
        return false;
    }

    void stop() {
        for (QProcess *process : {&mKeyring, &mBus}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(3000)) process->kill();
            process->waitForFinished(1000);
        }
    }

    // Stops the Secret Service alone: the bus stays (the process's session connection ends the process when its bus
    // goes), and nothing else owns the service's name or starts it again.
    void stopService() {
        if (mKeyring.state() == QProcess::NotRunning) return;
        mKeyring.terminate();
        if (!mKeyring.waitForFinished(3000)) mKeyring.kill();
        mKeyring.waitForFinished(1000);
    }

    // The service stops answering until resume(), as a slow secret store does: what is asked meanwhile waits.
    void pause() const { signal(SIGSTOP); }
    void resume() const { signal(SIGCONT); }

    // Asks the service for one of its properties and waits for the answer; it answers in order, so what was asked
    // of it before has been answered by then. False without an answer.
    bool answers() const {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(mAddress));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                     QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                     QStringLiteral("string:org.freedesktop.Secret.Service"), QStringLiteral("string:Collections")});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // Runs secret-tool on the private session (looks an entry of the program up by its key).
    QByteArray lookUp(const QString &key) const {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(mAddress));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("user"), key,
                                                   QStringLiteral("server"), QStringLiteral("BrevanePBX")});
        tool.waitForFinished(5000);
        return tool.readAllStandardOutput();
    }

private:
    void signal(int number) const {
        if (mKeyring.processId() > 0) ::kill(pid_t(mKeyring.processId()), number);
    }

    QProcess mBus;
    QProcess mKeyring;
    QByteArray mAddress;
};

// One HTTP request as the fixture received it.
struct Request {
    QByteArray method;
    QString path; // without the query
    QUrlQuery query;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QUrlQuery form() const { return QUrlQuery(QString::fromUtf8(body)); }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

struct Response {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    static Response json(const QJsonObject &object, int status = 200) {
        return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"};
    }
};

// A provider's services on https://127.0.0.1:<port>: every request is recorded and answered by the handler of its
// method and path ("POST /token"); a path without handler gets 404. held() answers later: its requests wait until
// release().
class HttpsServer : public QObject {
public:
    using Handler = std::function<Response(const Request &)>;

    // Makes the certificate authority in the folder and has the process's TLS clients trust it.
    bool start(const QString &folder, const QString &name) {
        if (!testcerts::makeAuthority(folder, name)) return false;
        QFile certificate(folder + QLatin1Char('/') + name + QStringLiteral("-leaf.crt"));
        QFile key(folder + QLatin1Char('/') + name + QStringLiteral("-leaf.key"));
        QFile authority(folder + QLatin1Char('/') + name + QStringLiteral("-ca.pem"));
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly) ||
            !authority.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
        server.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
        server.setPeerVerifyMode(QSslSocket::VerifyNone);
        mServer.setSslConfiguration(server);
        QSslConfiguration client = QSslConfiguration::defaultConfiguration();
        client.addCaCertificates(QSslCertificate::fromDevice(&authority, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(client);
        connect(&mServer, &QTcpServer::pendingConnectionAvailable, this, [this]() {
            while (QTcpSocket *socket = mServer.nextPendingConnection())
                serve(socket);
        });
        return mServer.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(mServer.serverPort()); }
    void on(const QString &route, Handler handler) { mHandlers[route] = std::move(handler); }
    void hold(const QString &route) { mHeld.insert(route); }
    // The next request of the route alone waits until release(); those after it are answered at once.
    void holdNext(const QString &route) { mHeldOnce.insert(route); }
    void release(const QString &route) {
        mHeld.remove(route);
        const auto waiting = std::move(mWaiting[route]);
        mWaiting.remove(route);
        for (const auto &answer : waiting)
            answer();
    }
    int waitingCount(const QString &route) const { return int(mWaiting.value(route).size()); }

    QList<Request> requests;
    QList<Request> requestsTo(const QString &route) const {
        QList<Request> found;
        for (const Request &request : requests)
            if (QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path == route) found << request;
        return found;
    }

private:
    void serve(QTcpSocket *socket) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            const QUrl target(QStringLiteral("https://127.0.0.1") + QString::fromUtf8(first.value(1)));
            request.path = target.path(QUrl::FullyEncoded);
            request.query = QUrlQuery(target);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon <= 0) continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                request.headers[name] = lines[i].mid(colon + 1).trimmed();
                if (name == "content-length") length = lines[i].mid(colon + 1).trimmed().toLongLong();
            }
            if (buffer->size() < end + 4 + length) return;
            request.body = buffer->mid(end + 4, length);
            buffer->remove(0, end + 4 + length);
            requests << request;
            const QString route = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
            QPointer<QTcpSocket> guard(socket);
            auto answer = [this, guard, request, route]() {
                if (!guard) return;
                const auto handler = mHandlers.find(route);
                const Response response = handler != mHandlers.end() ? (*handler)(request) : Response{404, "{}"};
                guard->write("HTTP/1.1 " + QByteArray::number(response.status) + " X\r\nContent-Type: " +
                             response.contentType + "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                             "\r\nConnection: close\r\n\r\n" + response.body);
                guard->disconnectFromHost();
            };
            if (mHeld.contains(route) || mHeldOnce.remove(route))
                mWaiting[route] << answer;
            else
                answer();
        });
    }

    QSslServer mServer;
    QMap<QString, Handler> mHandlers;
    QSet<QString> mHeld;
    QSet<QString> mHeldOnce;
    QMap<QString, QList<std::function<void()>>> mWaiting;
};

// A plain-http address on 127.0.0.1 that must never get a byte: it answers nothing and keeps what it receives.
class PlainListener : public QObject {
public:
    bool start() {
        connect(&mServer, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() { received += socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return mServer.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(mServer.serverPort()); }
    int connections = 0;
    QByteArray received;

private:
    QTcpServer mServer;
};

// The browser: every web page the program opens through the desktop is recorded instead, and the test acts on it.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        Brevane::setExternalUrlLauncher([this](const QUrl &url) {
            QMutexLocker locker(&mMutex);
            mLaunched << url;
        });
    }
    ~Browser() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        Brevane::setExternalUrlLauncher({});
    }
    QList<QUrl> opened;
    // The addresses handed to the desktop's opener for records (launched from a pool thread).
    QList<QUrl> launched() {
        QMutexLocker locker(&mMutex);
        return mLaunched;
    }

    // A GET of a loopback page as a browser makes it: the status and the body.
    static QPair<int, QByteArray> get(const QUrl &url) {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(brevane::test::WaitCeilingMs);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return {status, body};
    }

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

private:
    QMutex mMutex;
    QList<QUrl> mLaunched;
};

// Moves the connectors' sign-in ports for this run (crm::setCallbackPortOffset), so that the registered port of the
// connector under test becomes one that nothing listens on and that no outgoing connection takes meanwhile: a port
// below the system's range of ephemeral ports, free a moment ago. Runs of the test at once then share no port.
inline quint16 moveCallbackPorts(quint16 registered) {
    int low = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly))
        low = QString::fromLatin1(range.readAll()).simplified().section(' ', 0, 0).toInt();
    const int first = 20000, last = std::max(first + 1000, low) - 1;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint16 port = quint16(first + int(QRandomGenerator::global()->bounded(last - first)));
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port)) continue;
        crm::setCallbackPortOffset(int(port) - int(registered));
        return port;
    }
    return registered;
}

// The tries of a connector's call log that wait for their pause to end.
inline int waitingCallLogTries(QObject *connector) {
    int waiting = 0;
    for (QTimer *timer : connector->findChildren<QTimer *>(QStringLiteral("callLogRetryTimer")))
        if (timer->isActive() && timer->interval() > 0) ++waiting;
    return waiting;
}
// The call log of a connector tries again now what waits for its next try (instead of after its pause), once at
// least one try waits; false when none came to wait.
inline bool retryCallLogNow(QObject *connector) {
    if (!QTest::qWaitFor([connector]() { return waitingCallLogTries(connector) > 0; }, brevane::test::WaitCeilingMs))
        return false;
    for (QTimer *timer : connector->findChildren<QTimer *>(QStringLiteral("callLogRetryTimer")))
        if (timer->isActive()) timer->start(0);
    return true;
}

// The call log of a connector ends now the wait of what waits for an answer or for the account of a new session
// (instead of after its time), once at least one does; false when none came to wait.
inline bool endCallLogWaitNow(QObject *connector) {
    auto waiting = [connector]() {
        for (QTimer *timer : connector->findChildren<QTimer *>(QStringLiteral("callLogAnswerTimer")))
            if (timer->isActive() && timer->interval() > 0) return true;
        return false;
    };
    if (!QTest::qWaitFor(waiting, brevane::test::WaitCeilingMs)) return false;
    for (QTimer *timer : connector->findChildren<QTimer *>(QStringLiteral("callLogAnswerTimer")))
        if (timer->isActive()) timer->start(0);
    return true;
}

// The connector's renewal of its session runs now.
inline void renewNow(QObject *connector) { connector->findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0); }

// The answers of a route in turn: its statuses one after the other, the last one for every request after them.
struct StatusSequence {
    QList<int> statuses;
    int served = 0;
    int next() { return statuses.value(std::min(served++, int(statuses.size()) - 1), 200); }
};

// The tries of a connector's call log for the calls that logCall hands over (each must be taken), requests() counting
// what reached the activity's route, whose answers come from answers: one refused once (answer refused) is written
// at its second try (answer written) and counts then; one refused every time is dropped after its last try, and
// the user is told with a text that begins with droppedText. Fails the calling test when they are not.
inline void expectCallLogTries(CrmConnector *connector, StatusSequence &answers, int refused, int written,
                               const std::function<int()> &requests, const std::function<bool()> &logCall,
                               const QString &droppedText) {
    QSignalSpy dropped(connector, &CrmConnector::callActivityDropped);
    auto *log = connector->findChild<crm::CallLog *>();
    QVERIFY(log);
    const int before = requests();
    answers = {{refused, written}};
    QVERIFY(logCall());
    QTRY_COMPARE(requests(), before + 1);
    QVERIFY(retryCallLogNow(connector));
    QTRY_COMPARE(requests(), before + 2);
    QTRY_COMPARE(log->pendingCount(), 0);
    QCOMPARE(dropped.count(), 0);

    answers = {{refused}};
    QVERIFY(logCall());
    for (int tried = 1; tried < crm::CallLog::Attempts; ++tried) {
        QTRY_COMPARE(requests(), before + 2 + tried);
        QVERIFY(retryCallLogNow(connector));
    }
    QTRY_COMPARE(dropped.count(), 1);
    QCOMPARE(requests(), before + 2 + crm::CallLog::Attempts);
    QCOMPARE(log->pendingCount(), 0);
    const QString told = dropped.first().first().toString();
    QVERIFY2(told.startsWith(droppedText), qPrintable(told));
    QCOMPARE(connector->getErrorText(), told);
    answers = {{written}};
}

// What a connector that signs in through the browser gives the check of its unwritten calls across sign-ins.
struct SignInAgain {
    // A new run of the program: a new connector, which tries the session it kept.
    std::function<std::unique_ptr<CrmConnector>()> start;
    std::function<bool(CrmConnector &)> signIn; // through the browser
    // Whom the CRM names as the user signed in, from now on.
    std::function<void(const QString &account)> signedInAs;
    // The kept session is refused from now on (the connection expired), or not.
    std::function<void(bool expired)> expire;
    // A call of a record the CRM knows ended, and the connector took it.
    std::function<bool(CrmConnector &)> logCall;
    // The writes of calls that reached the CRM, and their answers.
    std::function<int()> writes;
    StatusSequence *answers = nullptr;
    int refused = 500;
    int written = 201;
};

// The runs, the sign-in and the call of a connector's check: each run a new Connector trying its kept session; the
// call one with the number, whose record the CRM knows.
template <class Connector> SignInAgain signInAgainOf(std::function<bool(Connector &)> signIn, const QString &number) {
    SignInAgain check;
    check.start = []() {
        auto connector = std::make_unique<Connector>();
        connector->retryConnection();
        return std::unique_ptr<CrmConnector>(std::move(connector));
    };
    check.signIn = [signIn](CrmConnector &connector) { return signIn(static_cast<Connector &>(connector)); };
    check.logCall = [number](CrmConnector &connector) {
        connector.lookupNumber(number);
        return QTest::qWaitFor([&connector]() { return connector.isMatchFound(); }, brevane::test::WaitCeilingMs) &&
               connector.logCompletedCall(true, QStringLiteral("Agent"), 20);
    };
    return check;
}

// A call not written yet when the program quits (its write refused once), kept across the quit; at the next start
// the kept session has expired ("connection has expired"), and the user signs in through the browser again. To the
// same account: the call is written there, nothing is told. To another account: it is dropped, the user is told so,
// and it is written nowhere. Fails the calling test when it is not so.
inline void expectCallsFollowTheirAccount(const SignInAgain &c) {
    for (const bool sameAccount : {true, false}) {
        c.signedInAs(QStringLiteral("account-A"));
        c.expire(false);
        {
            std::unique_ptr<CrmConnector> first = c.start();
            QVERIFY(c.signIn(*first));
            // Who signed in is known (it comes with the user's name).
            QTRY_VERIFY(!first->getUserName().isEmpty());
            *c.answers = {{c.refused}};
            const int before = c.writes();
            QVERIFY(c.logCall(*first));
            QTRY_COMPARE(c.writes(), before + 1);
            QTRY_VERIFY(waitingCallLogTries(first.get()) > 0);
        }
        *c.answers = {{c.written}};
        c.expire(true);
        std::unique_ptr<CrmConnector> next = c.start();
        QSignalSpy dropped(next.get(), &CrmConnector::callActivityDropped);
        auto *log = next->findChild<crm::CallLog *>();
        QVERIFY(log);
        QCOMPARE(log->pendingCount(), 1);
        QTRY_VERIFY(!next->getErrorText().isEmpty() && !next->isBusy());
        QVERIFY(!next->isConnected());
        c.expire(false);
        c.signedInAs(sameAccount ? QStringLiteral("account-A") : QStringLiteral("account-B"));
        const int before = c.writes();
        QVERIFY(c.signIn(*next));
        if (sameAccount) {
            QTRY_COMPARE(log->pendingCount(), 0);
            QCOMPARE(c.writes(), before + 1);
            QCOMPARE(dropped.count(), 0);
        } else {
            QTRY_COMPARE(dropped.count(), 1);
            const QString told = dropped.first().first().toString();
            QVERIFY2(told.contains(QStringLiteral("another sign-in replaced the account it was taken for")),
                     qPrintable(told));
            QCOMPARE(log->pendingCount(), 0);
            // A write sent would reach the stand-in within this time.
            QTest::qWait(1000);
            QCOMPARE(c.writes(), before);
        }
        next->disconnectAccount();
    }
}

// A sign-in that times out while a renewal of the session is on its way at the route (the time-out cuts every reply
// off): the session renews again, and its renewal timer runs. Fails the calling test when it does not.
template <class Connector>
void expectRenewalAfterASignInTimeout(Connector &connector, HttpsServer &server, Browser &browser, const QString &route,
                                      const QString &timedOutText) {
    browser.opened.clear();
    connector.connectAccount(); // a new sign-in, left to time out
    QTRY_VERIFY(!browser.opened.isEmpty());
    server.hold(route);
    const int renewals = int(server.requestsTo(route).size());
    connector.template findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0);
    QTRY_COMPARE(server.waitingCount(route), 1);
    connector.template findChild<QTimer *>(QStringLiteral("signInTimer"))->start(0);
    QTRY_COMPARE(connector.getErrorText(), timedOutText);
    server.release(route);
    QTRY_COMPARE(int(server.requestsTo(route).size()), renewals + 2);
    QTRY_VERIFY(connector.isRefreshScheduled());
    QVERIFY(connector.isConnected());
    QVERIFY(!connector.isBusy());
}

// A renewal of the session sent while the user signs in again through the browser, and answered only once that
// sign-in has completed: renewed (with a token of the session before) or refused, as the stand-in answers it at the
// route, its answer changes nothing of the new session, which stays connected, without an error, its requests
// carrying the sign-in's own token (apiAuthorization makes one and gives its Authorization header), and renews
// again later. completeSignIn plays the browser. Fails the calling test when it is not so.
template <class Connector>
void expectRenewalOvertakenByASignIn(Connector &connector, HttpsServer &server, Browser &browser, const QString &route,
                                     const std::function<bool()> &completeSignIn,
                                     const std::function<QByteArray()> &apiAuthorization,
                                     const QByteArray &signInAuthorization) {
    QVERIFY(connector.isConnected());
    browser.opened.clear();
    connector.connectAccount();
    QTRY_VERIFY(!browser.opened.isEmpty());
    const int before = int(server.requestsTo(route).size());
    server.holdNext(route);
    renewNow(&connector);
    QTRY_COMPARE(server.waitingCount(route), 1);
    QVERIFY(completeSignIn());
    QCOMPARE(int(server.requestsTo(route).size()), before + 2);
    server.release(route);
    // Once the connector has taken the late answer, its next renewal can go: sent, and held, so that the session
    // stays as that answer left it.
    server.holdNext(route);
    QVERIFY(QTest::qWaitFor(
            [&]() {
                if (server.waitingCount(route) == 1) return true;
                auto *timer = connector.template findChild<QTimer *>(QStringLiteral("refreshTimer"));
                if (!timer->isActive() || timer->interval() > 0) timer->start(0);
                return false;
            },
            brevane::test::WaitCeilingMs));
    QVERIFY(connector.isConnected());
    QCOMPARE(connector.getErrorText(), QString());
    QCOMPARE(apiAuthorization(), signInAuthorization);
    server.release(route);
    QTRY_VERIFY(!connector.isBusy());
}

// Renewals of a signed-in session whose answer is a passing failure (a server error, an overloaded service, an
// answer that is not the service's): each keeps the session, tells the user that crmName is not available for the
// moment, and renews again a minute later; the renewal after them renews the session and the text goes. answerWith
// sets the stand-in's answer to the renewals (none: as the service answers). Fails the calling test when not so.
inline void expectPassingRenewalFailures(CrmConnector &connector, const std::function<int()> &renewals,
                                         const std::function<void(std::optional<Response>)> &answerWith,
                                         const QString &crmName) {
    QVERIFY(connector.isConnected());
    const QList<Response> failures{{502, "{}"},
                                   {503, "<html><body>Service Unavailable</body></html>", "text/html"},
                                   {429, "{\"error\":\"too many requests\"}"},
                                   {200, "<html><body>Bad gateway</body></html>", "text/html"}};
    auto *timer = connector.findChild<QTimer *>(QStringLiteral("refreshTimer"));
    QVERIFY(timer);
    for (const Response &failure : failures) {
        answerWith(failure);
        const int before = renewals();
        timer->start(0);
        QTRY_COMPARE(renewals(), before + 1);
        const QString told = QStringLiteral("%1 is not available for the moment (HTTP %2). The connection will be "
                                            "renewed in a minute.")
                                     .arg(crmName)
                                     .arg(failure.status);
        QTRY_COMPARE(connector.getErrorText(), told);
        QVERIFY(connector.isConnected());
        QTRY_VERIFY(!connector.isBusy());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), CrmConnector::RenewalRetryMs);
    }
    answerWith(std::nullopt);
    const int before = renewals();
    timer->start(0);
    QTRY_COMPARE(renewals(), before + 1);
    QTRY_COMPARE(connector.getErrorText(), QString());
    QVERIFY(connector.isConnected());
    QTRY_VERIFY(timer->isActive());
}

// A call whose write was refused in a session, then a sign-in through the browser again, whose identity request is
// refused: the call waits for the new session's account; the identity is asked again, and once the CRM gives it
// (the same account), the call is written. Then the same with the identity refused every time: the call's waits are
// bounded, each counting as a try, and after the last the call is dropped and the user told why. identityRefused sets
// how the stand-in answers the identity request. Fails the calling test when it is not so.
inline void expectIdentityAskedAgain(CrmConnector &connector, const std::function<bool()> &signIn,
                                     const std::function<void(bool refused)> &identityRefused,
                                     const std::function<bool()> &logCall, const std::function<int()> &writes,
                                     StatusSequence &answers, int refused, int written) {
    auto *log = connector.findChild<crm::CallLog *>();
    QVERIFY(log);
    QSignalSpy dropped(&connector, &CrmConnector::callActivityDropped);
    for (const bool givenAgain : {true, false}) {
        identityRefused(false);
        QVERIFY(signIn());
        QTRY_VERIFY(!connector.getUserName().isEmpty());
        answers = {{refused}};
        int before = writes();
        QVERIFY(logCall());
        QTRY_COMPARE(writes(), before + 1);
        QTRY_VERIFY(waitingCallLogTries(&connector) > 0);
        identityRefused(true);
        QVERIFY(signIn());
        auto identityTimer = [&connector]() {
            return connector.findChild<QTimer *>(QStringLiteral("identityRetryTimer"));
        };
        QTRY_VERIFY2(identityTimer() && identityTimer()->isActive(), "the identity is not asked again");
        QTimer *identity = identityTimer();
        answers = {{written}};
        before = writes();
        QVERIFY(retryCallLogNow(&connector));
        // The try waits for the account: nothing is written meanwhile.
        QTest::qWait(500);
        QCOMPARE(writes(), before);
        QCOMPARE(log->pendingCount(), 1);
        if (givenAgain) {
            identityRefused(false);
            identity->start(0);
            QTRY_COMPARE(log->pendingCount(), 0);
            QCOMPARE(writes(), before + 1);
            QCOMPARE(dropped.count(), 0);
            continue;
        }
        // Each wait ends in its time, and counts as a try.
        while (dropped.isEmpty()) {
            if (waitingCallLogTries(&connector) > 0)
                QVERIFY(retryCallLogNow(&connector));
            else
                QVERIFY(endCallLogWaitNow(&connector));
            QTest::qWait(50);
        }
        QCOMPARE(writes(), before);
        QCOMPARE(log->pendingCount(), 0);
        const QString told = dropped.first().first().toString();
        QVERIFY2(told.contains(crm::CallLog::accountNotKnownReason()), qPrintable(told));
    }
    identityRefused(false);
}

// The settings of the test in its own folder, the provider chosen.
inline void useSettingsIn(const QString &folder, const QString &provider) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + QStringLiteral("/settings"));
    QSettings settings;
    settings.clear();
    settings.setValue(QStringLiteral("CRM/provider"), provider);
}

// The program's SIP core, started with the provisioned section "brevane_crm" holding the values.
inline bool startCore(coretest::SipCoreThread &sip, const QTemporaryDir &dir, const QMap<QString, QString> &values) {
    QByteArray configuration = coretest::LoopbackSip;
    configuration += "[brevane_crm]\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        configuration += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    if (!coretest::prepareFolder(dir, configuration)) return false;
    return sip.start(dir.filePath(QStringLiteral("talviorc")));
}

} // namespace crmtest

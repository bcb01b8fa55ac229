// The updater and the update service end to end, both run as the test's own user: the service with its socket,
// staging folder and dpkg root in the test's folder, the updater handing it update packages built and signed by the
// test. Only a newer package of the program, signed by the publisher and received whole, is ever installed.

#include "updates/UpdateTestSupport.hpp"

#include "updatecommon/Protocol.hpp"
#include "updater/ServiceClient.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString BaseVersion = QStringLiteral("2.0.70");
const QString NewVersion = QStringLiteral("2.0.71");

QString program(const char *variable) { return qEnvironmentVariable(variable); }

QString readText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of a log without their time stamps and tags.
QStringList messages(const QString &path) {
    QStringList lines;
    for (const QString &line : readText(path).split('\n', Qt::SkipEmptyParts)) {
        const int tag = line.indexOf(QStringLiteral(" [helper] "));
        if (tag > 0) lines << line.mid(tag + 10);
    }
    return lines;
}

// A connection to the service's socket that the test drives byte by byte.
class RawClient {
public:
    explicit RawClient(const QString &path) {
        mFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
        mConnected = ::connect(mFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(mFd); }
    bool connected() const { return mConnected; }
    bool send(const QByteArray &bytes) {
        return ::send(mFd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // The reply's result, or -1 when none came within the time.
    qint64 reply(int timeoutMs) {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < 8 && timer.elapsed() < timeoutMs) {
            pollfd ready{mFd, POLLIN, 0};
            if (::poll(&ready, 1, 100) != 1) continue;
            char buffer[8];
            const ssize_t got = ::recv(mFd, buffer, size_t(8 - bytes.size()), 0);
            if (got <= 0) break;
            bytes.append(buffer, int(got));
        }
        if (bytes.size() < 8) return -1;
        const auto result = update::decodeReply(reinterpret_cast<const uint8_t *>(bytes.constData()));
        return result ? qint64(*result) : -1;
    }

private:
    int mFd = -1;
    bool mConnected = false;
};

QByteArray header(quint64 size, const QString &digest, int signatureLength) {
    const auto bytes = update::encodeHeader(size, digest.toStdString(), uint16_t(signatureLength));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}
} // namespace

class TstUpdateService : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QString mFolder, mRoot, mData, mSocket, mConfig, mLog, mMarker, mRestart;
    QProcess mService;
    QString mNewPackage;
    QByteArray mNewSignature;

    QString path(const QString &name) const { return mFolder + "/" + name; }
    QString serviceLog() const { return mData + "/staging/service.log"; }

    bool writeConfig(const QString &file, const QString &extra = QString()) {
        QFile config(file);
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral("InstallRoot=%1/usr\nSocket=%2\nDataFolder=%3\nPublisherKey=%4\nDpkgRoot=%1\n"
                                    "ReadTimeoutMs=400\nPayloadLimitMs=10000\nInstallerWaitMs=30000\n%5")
                             .arg(mRoot, mSocket, mData, path("publisher.pem"), extra)
                             .toUtf8());
        return true;
    }

    bool startService() {
        mService.setProcessChannelMode(QProcess::ForwardedChannels);
        mService.start(program("BREVANE_UPDATE_SERVICE"), {"--config", mConfig});
        if (!mService.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(mSocket) && timer.elapsed() < 5000)
            QTest::qWait(20);
        return QFileInfo::exists(mSocket);
    }

    // The files of the staging folder other than the service's log: none once a request is over.
    QStringList staged() const {
        QStringList files = QDir(mData + "/staging").entryList(QDir::Files | QDir::System | QDir::Hidden);
        files.removeAll(QStringLiteral("service.log"));
        return files;
    }

    // A process that has already ended: the softphone the updater waits for.
    static qint64 endedProcess() {
        QProcess process;
        process.start(QStringLiteral("/bin/sleep"), {"0.2"});
        process.waitForStarted();
        const qint64 pid = process.processId();
        process.waitForFinished();
        return pid;
    }

    int runUpdater(const QStringList &arguments, int timeoutMs = 60000) {
        QProcess updater;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No desktop notification from the test.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        updater.setProcessEnvironment(environment);
        updater.setProcessChannelMode(QProcess::ForwardedChannels);
        updater.start(program("BREVANE_UPDATER"), arguments);
        if (!updater.waitForFinished(timeoutMs)) return -1;
        return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -2;
    }

    QStringList updaterArguments(const QString &package, const QString &digest, const QByteArray &signature) {
        return {"--pid",
                QString::number(endedProcess()),
                "--installer",
                package,
                "--sha256",
                digest,
                "--size",
                QString::number(QFileInfo(package).size()),
                "--signature",
                QString::fromLatin1(signature),
                "--restart",
                mRestart,
                "--log",
                mLog,
                "--service-socket",
                mSocket,
                "--publisher-key",
                path("publisher.pem")};
    }

    // Sends the file with the digest and signature given, as an updater that checked other content would.
    uint32_t send(const QString &file, const QString &digest, const QByteArray &signature, bool *returned = nullptr) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray raw = QByteArray::fromBase64(signature);
        uint32_t code = 0;
        bool handedOver = false;
        const bool answer =
                sendPackageToService(mSocket.toStdString(), fd, uint64_t(QFileInfo(file).size()), digest.toStdString(),
                                     std::vector<uint8_t>(raw.begin(), raw.end()), code, handedOver);
        ::close(fd);
        if (returned) *returned = answer;
        return answer ? code : uint32_t(-1);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFileInfo(program("BREVANE_UPDATER")).isExecutable(), "the updater program is not built");
        QVERIFY2(QFileInfo(program("BREVANE_UPDATE_SERVICE")).isExecutable(), "the service program is not built");
        QVERIFY(mDir.isValid());
        mFolder = QFileInfo(mDir.path()).canonicalFilePath();
        mRoot = path("root");
        mData = path("service");
        mSocket = path("run/update.sock");
        mConfig = path("service.conf");
        mLog = path("update.log");
        mMarker = path("restarted");
        mRestart = path("softphone.sh");
        QVERIFY(updatetest::makeKey(mFolder, "publisher"));
        QVERIFY(updatetest::makeKey(mFolder, "other"));
        QVERIFY(updatetest::makeDpkgRoot(mRoot));
        const QString base = updatetest::buildPackage(mFolder, BaseVersion);
        QVERIFY(updatetest::install(mRoot, base));
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
        QVERIFY(QDir().mkpath(mData + "/staging"));
        QVERIFY(QFile::setPermissions(mData + "/staging",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(QDir().mkpath(path("run")));
        QVERIFY(writeConfig(mConfig));
        // The softphone started again: it leaves a mark.
        QFile restart(mRestart);
        QVERIFY(restart.open(QIODevice::WriteOnly));
        restart.write(QStringLiteral("#!/bin/sh\necho restarted >> '%1'\n").arg(mMarker).toUtf8());
        restart.close();
        QVERIFY(restart.setPermissions(restart.permissions() | QFileDevice::ExeOwner));
        // A folder of its own: the refusals build other packages of the same name and version beside the others,
        // which would replace this one (and its signature would no longer hold).
        QVERIFY(QDir().mkpath(path("new")));
        mNewPackage = updatetest::buildPackage(path("new"), NewVersion);
        mNewSignature = updatetest::sign(mFolder, "publisher", mNewPackage);
        QVERIFY(!mNewSignature.isEmpty());
        QVERIFY(startService());
    }

    void cleanupTestCase() {
        if (mService.state() == QProcess::NotRunning) return;
        mService.terminate();
        QVERIFY(mService.waitForFinished(10000));
        QCOMPARE(mService.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(mSocket));
    }

    // Each refusal comes with its code; nothing is installed and nothing stays in the staging folder.
    void refusals_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("signer");
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<bool>("programRunning");
        QTest::addColumn<quint32>("expected");
        const QString program = QStringLiteral("brevanepbx");
        QTest::newRow("replaced after the check") << NewVersion << program << "publisher" << true << false << 23u;
        QTest::newRow("another key") << NewVersion << program << "other" << false << false << 577u;
        QTest::newRow("older version") << QStringLiteral("2.0.69") << program << "publisher" << false << false << 1638u;
        QTest::newRow("same version") << QStringLiteral("2.0.70.0") << program << "publisher" << false << false
                                      << 1638u;
        QTest::newRow("another package") << NewVersion << QStringLiteral("brevanepbx-tools") << "publisher" << false
                                         << false << 1638u;
        QTest::newRow("program running") << NewVersion << program << "publisher" << false << true << 170u;
    }
    void refusals() {
        QFETCH(QString, version);
        QFETCH(QString, package);
        QFETCH(QString, signer);
        QFETCH(bool, tamper);
        QFETCH(bool, programRunning);
        QFETCH(quint32, expected);
        const QString deb = updatetest::buildPackage(mFolder, version, package);
        QVERIFY(!deb.isEmpty());
        const QString digest = updatetest::sha256(deb);
        const QByteArray signature = updatetest::sign(mFolder, signer, deb);
        QString sent = deb;
        if (tamper) {
            // Checked as it was, sent as it is now.
            sent = deb + ".changed";
            QFile::remove(sent);
            QVERIFY(QFile::copy(deb, sent));
            QFile file(sent);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(file.size() - 10);
            file.write("X");
        }
        QProcess softphone;
        const QString installed = mRoot + "/usr/bin/BrevanePBX";
        if (programRunning) {
            QFile::remove(installed);
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), installed));
            softphone.start(installed, {"30"});
            QVERIFY(softphone.waitForStarted());
        }
        QCOMPARE(send(sent, digest, signature), expected);
        if (programRunning) {
            softphone.kill();
            softphone.waitForFinished();
            QFile::remove(installed);
        }
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
        QCOMPARE(staged(), QStringList());
        QVERIFY(messages(serviceLog()).contains(QStringLiteral("service update result=%1").arg(expected)));
    }

    // Headers the service refuses at once, before any payload.
    void wrongHeaders_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString digest(64, 'a');
        QByteArray magic = header(100, digest, 64);
        magic[0] = 'X';
        QByteArray version = header(100, digest, 64);
        version[4] = 2;
        QTest::newRow("magic") << magic;
        QTest::newRow("version") << version;
        QTest::newRow("size 0") << header(0, digest, 64);
        QTest::newRow("too large") << header(0x40000001, digest, 64);
        QTest::newRow("no signature") << header(100, digest, 0);
    }
    void wrongHeaders() {
        QFETCH(QByteArray, bytes);
        RawClient client(mSocket);
        QVERIFY(client.connected());
        QVERIFY(client.send(bytes));
        QCOMPARE(client.reply(5000), qint64(13));
        QCOMPARE(staged(), QStringList());
    }

    // A digest field that is not 64 hexadecimal digits is refused once the package has arrived.
    void wrongDigestField() {
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        QFile deb(mNewPackage);
        QVERIFY(deb.open(QIODevice::ReadOnly));
        const QByteArray payload = deb.readAll();
        RawClient client(mSocket);
        QVERIFY(client.send(header(quint64(payload.size()), QString(63, 'a') + 'g', int(signature.size())) + signature +
                            payload));
        QCOMPARE(client.reply(10000), qint64(13));
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
        QCOMPARE(staged(), QStringList());
    }

    // A client that stops sending is cut off after the read time-out: in its header, or in its package, whose
    // partial copy is removed. The service serves the next client.
    void slowClients() {
        const QString digest = updatetest::sha256(mNewPackage);
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        {
            RawClient client(mSocket);
            QVERIFY(client.send(header(1000, digest, int(signature.size())).left(100)));
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(client.reply(10000), qint64(13));
            QVERIFY(timer.elapsed() >= 300);
        }
        {
            RawClient client(mSocket);
            QVERIFY(client.send(header(200000, digest, int(signature.size())) + signature + QByteArray(70000, 'x')));
            QCOMPARE(client.reply(10000), qint64(29));
            QCOMPARE(staged(), QStringList());
        }
        RawClient next(mSocket);
        QVERIFY(next.send(header(0, digest, 64)));
        QCOMPARE(next.reply(5000), qint64(13));
    }

    // The updater's own refusals, with their exit codes and log lines; nothing reaches the service.
    void updaterRefusals_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("option missing") << "--log" << QString() << 2 << QString();
        QTest::newRow("pid not a number") << "--pid"
                                          << "12a" << 3 << "invalid helper arguments; update aborted";
        QTest::newRow("pid too large") << "--pid"
                                       << "4294967296" << 3 << "invalid helper arguments; update aborted";
        QTest::newRow("signature not base64") << "--signature"
                                              << "%%" << 3 << "invalid helper arguments; update aborted";
        QTest::newRow("no package") << "--installer"
                                    << "missing.deb" << 4 << "installer size check failed: No such file or directory";
        QTest::newRow("size") << "--size"
                              << "12" << 5 << "installer size mismatch; update aborted";
        QTest::newRow("digest") << "--sha256" << QString(64, 'b') << 7 << "installer SHA-256 mismatch; update aborted";
        QTest::newRow("another key") << "--publisher-key"
                                     << "other.pem" << 8 << QString();
    }
    void updaterRefusals() {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);
        QFile::remove(mLog);
        QStringList arguments = updaterArguments(mNewPackage, updatetest::sha256(mNewPackage), mNewSignature);
        const int at = arguments.indexOf(option);
        if (value.isEmpty())
            arguments.remove(at, 2);
        else
            arguments[at + 1] = value.endsWith(".deb") || value.endsWith(".pem") ? path(value) : value;
        QCOMPARE(runUpdater(arguments), exitCode);
        const QStringList log = messages(mLog);
        if (exitCode == 2) {
            QVERIFY(log.isEmpty());
        } else {
            QCOMPARE(log.value(0), QStringLiteral("helper launch"));
            if (!lastLine.isEmpty()) QCOMPARE(log.last(), lastLine);
        }
        if (exitCode == 8) QVERIFY(log.last().startsWith("signature result=failed publisher=\""));
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
        QVERIFY(!QFileInfo::exists(mMarker));
    }

    // The service refuses an older package that the updater found well signed: the softphone is started again.
    void updaterOlderPackage() {
        QFile::remove(mLog);
        QFile::remove(mMarker);
        const QString older = updatetest::buildPackage(mFolder, QStringLiteral("2.0.69"));
        QCOMPARE(runUpdater(updaterArguments(older, updatetest::sha256(older),
                                             updatetest::sign(mFolder, "publisher", older))),
                 12);
        const QStringList log = messages(mLog);
        QVERIFY(log.contains(QStringLiteral("installer exit code=1638")));
        QCOMPARE(log.last(), QStringLiteral("installation was not successful; application restart skipped"));
        QTRY_VERIFY(QFileInfo::exists(mMarker));
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
    }

    // The whole road: the updater waits for the softphone, checks the package, hands it over, the service installs
    // it and the softphone is started again.
    void updaterInstalls() {
        QFile::remove(mLog);
        QFile::remove(mMarker);
        const QString digest = updatetest::sha256(mNewPackage);
        // The digest in upper case is the same digest.
        const int updaterExit = runUpdater(updaterArguments(mNewPackage, digest.toUpper(), mNewSignature));
        QCOMPARE(updaterExit, 0);
        QCOMPARE(updatetest::installedVersion(mRoot), NewVersion);
        QCOMPARE(readText(mRoot + "/usr/share/brevanepbx-test/version"), NewVersion);
        QTRY_VERIFY(QFileInfo::exists(mMarker));
        const QStringList expected{"helper launch",
                                   "waiting for main application exit",
                                   "main application exit observed",
                                   QStringLiteral("expected size=%1 actual size=%1").arg(QFileInfo(mNewPackage).size()),
                                   QStringLiteral("expected SHA-256=%1 calculated SHA-256=%1").arg(digest),
                                   "installer launch",
                                   "using installed update service",
                                   "installer exit code=0",
                                   "application restart launched"};
        QStringList log = messages(mLog);
        QCOMPARE(log.size(), expected.size() + 1);
        QVERIFY(log[5].startsWith("signature result=valid publisher=\""));
        log.removeAt(5);
        QCOMPARE(log, expected);
        QVERIFY(messages(serviceLog()).contains(QStringLiteral("service update result=0")));
        QCOMPARE(staged(), QStringList());

        // The same package again is not newer than what is installed now.
        QCOMPARE(send(mNewPackage, digest, mNewSignature), 1638u);
    }

    // The one-time installation that the updater runs through pkexec when no service is installed.
    void oneTimeInstallation() {
        const QString next = updatetest::buildPackage(mFolder, QStringLiteral("2.0.72"));
        const QByteArray signature = updatetest::sign(mFolder, "publisher", next);
        auto install = [&](const QString &digest) {
            QProcess process;
            process.start(program("BREVANE_UPDATE_SERVICE"),
                          {"--install-package", "--package", next, "--sha256", digest, "--size",
                           QString::number(QFileInfo(next).size()), "--signature", QString::fromLatin1(signature),
                           "--config", mConfig});
            process.waitForFinished(60000);
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        };
        QCOMPARE(install(QString(64, 'c')), QStringLiteral("result=23"));
        QCOMPARE(updatetest::installedVersion(mRoot), NewVersion);
        QCOMPARE(install(updatetest::sha256(next)), QStringLiteral("result=0"));
        QCOMPARE(updatetest::installedVersion(mRoot), QStringLiteral("2.0.72"));
        QCOMPARE(staged(), QStringList());
    }

    // A configuration that others may change is not taken: the service does not start.
    void untrustedConfiguration() {
        const QString file = path("shared.conf");
        QVERIFY(writeConfig(file, QStringLiteral("Socket=%1\n").arg(path("run/other.sock"))));
        QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOther));
        QProcess service;
        service.start(program("BREVANE_UPDATE_SERVICE"), {"--config", file});
        QVERIFY(service.waitForFinished(10000));
        QCOMPARE(service.exitCode(), 13);
        QVERIFY(!QFileInfo::exists(path("run/other.sock")));
        // Unknown command lines.
        for (const QStringList &arguments :
             {QStringList{"--INSTALL", "/usr"}, QStringList{"--install"}, QStringList{"--remove", "now"}}) {
            service.start(program("BREVANE_UPDATE_SERVICE"), arguments);
            QVERIFY(service.waitForFinished(10000));
            QCOMPARE(service.exitCode(), 87);
        }
    }
};

QTEST_MAIN(TstUpdateService)
#include "tst_update_service.moc"

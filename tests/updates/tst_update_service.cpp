// The updater and the update service end to end, both run as the test's own user: the service with its socket,
// staging folder and dpkg root in the test's folder, the updater handing it update packages built and signed by the
// test. Only a newer package of the program, signed by the publisher and received whole, is ever installed.

#include "common/RootOnly.hpp"
#include "notifications/NotificationServer.hpp"
#include "updates/UpdateTestSupport.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Outcome.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/Transfer.hpp"
#include "updatecommon/TrustedPath.hpp"
#include "updatecommon/UpdateLog.hpp"
#include "updater/Launching.hpp"
#include "updater/ServiceClient.hpp"
#include "updateservice/ServiceConfig.hpp"
#include "updateservice/ServiceSetup.hpp"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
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
    // A connection made already, which the client takes over.
    explicit RawClient(int fd) : mFd(fd), mConnected(fd >= 0) {}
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

bool writeFile(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

constexpr QFileDevice::Permissions Executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther;

// Runs the function in a forked process of another user and group, without supplementary groups (only root can; -1:
// the test's own user and groups): its result (0 to 250), or -2 when the process did not end normally.
int asUser(uid_t uid, gid_t gid, const std::function<int()> &function) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid != uid_t(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(254);
        ::_exit(function());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
}

// A connection to the socket; -1 with errno set when refused.
int connectTo(const QByteArray &socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), size_t(socket.size()) + 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The status of a child process that was told to ask again (1061, beyond what an exit status holds).
constexpr int AskAgainStatus = 251;

// Sends the request on the connection and reads the reply: its result (below 250), AskAgainStatus for 1061, 252 when
// no reply came.
int exchange(int fd, const QByteArray &request) {
    [[maybe_unused]] const ssize_t sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    uint8_t reply[8];
    size_t got = 0;
    while (got < sizeof reply) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1) break;
        const ssize_t read = ::recv(fd, reply + got, sizeof reply - got, 0);
        if (read <= 0) break;
        got += size_t(read);
    }
    ::close(fd);
    const auto result = got == sizeof reply ? update::decodeReply(reply) : std::nullopt;
    if (result && *result == update::result::ServiceBusy) return AskAgainStatus;
    return result && *result < 250 ? int(*result) : 252;
}

// The reply a client of another user and group gets from the socket for the request: its result, -1 when no reply
// came, 253 when the connection was refused.
int replyAsUser(const QString &socket, uid_t uid, gid_t gid, const QByteArray &request) {
    const QByteArray name = QFile::encodeName(socket);
    const int result = asUser(uid, gid, [&]() {
        const int fd = connectTo(name);
        return fd < 0 ? 253 : exchange(fd, request);
    });
    return result == 252 ? -1 : result == AskAgainStatus ? int(update::result::ServiceBusy) : result;
}

// The reply a client of another user and group gets once the service takes its request, asking again every 100 ms
// while it is told to (1061), as the updater does every 500 ms: its result, -1 when no reply came within the waits'
// ceiling, 253 when the connection was refused.
int servedReplyAsUser(const QString &socket, uid_t uid, gid_t gid, const QByteArray &request) {
    const QByteArray name = QFile::encodeName(socket);
    const int result = asUser(uid, gid, [&]() {
        const long long end = update::monotonicMs() + brevane::test::WaitCeilingMs;
        int answer = 252;
        do {
            const int fd = connectTo(name);
            if (fd < 0) return 253;
            answer = exchange(fd, request);
            if (answer == AskAgainStatus) ::usleep(100000);
        } while (answer == AskAgainStatus && update::monotonicMs() < end);
        return answer == AskAgainStatus ? 252 : answer;
    });
    return result == 252 ? -1 : result;
}

// The lines of the service's log and of its previous log, oldest first.
QStringList serviceMessages(const QString &log) { return messages(log + ".1") + messages(log); }

// The most memory a running process has held (VmHWM), in KiB; -1 when it cannot be read.
qint64 peakMemoryKiB(qint64 pid) {
    for (const QString &line : readText(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith(QStringLiteral("VmHWM:"))) return line.mid(6).trimmed().section(' ', 0, 0).toLongLong();
    return -1;
}

// Processes that connect to the socket again and again, each sending a header and leaving at once without reading
// the answer, until the file given exists or the time has passed. Their ids.
QList<pid_t> startFlood(const QByteArray &socket, const QByteArray &request, const QByteArray &stopFile, int processes,
                        int limitMs, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1)) {
    QList<pid_t> flooders;
    for (int i = 0; i < processes; ++i) {
        const pid_t child = ::fork();
        if (child != 0) {
            if (child > 0) flooders << child;
            continue;
        }
        if (uid != uid_t(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(254);
        const long long end = update::monotonicMs() + limitMs;
        unsigned connections = 0;
        while (update::monotonicMs() < end && ::access(stopFile.constData(), F_OK) != 0) {
            const int fd = connectTo(socket);
            if (fd < 0) {
                ::usleep(1000);
                continue;
            }
            [[maybe_unused]] const ssize_t sent =
                    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            ++connections;
        }
        ::_exit(connections > 0 ? 0 : 1);
    }
    return flooders;
}

// Until the request is served (any answer but 1061, "ask again"): its answer, and when the service began serving it
// (the line that names this process), -1 when it did not come within the time.
QPair<qint64, qint64> askUntilServed(const QString &socket, const QString &log, const QByteArray &request,
                                     int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    const QString served = QStringLiteral("update request uid=%1 pid=%2").arg(::geteuid()).arg(::getpid());
    while (timer.elapsed() < timeoutMs) {
        RawClient client(socket);
        if (!client.connected()) {
            QTest::qWait(10);
            continue;
        }
        const qsizetype before = serviceMessages(log).count(served);
        client.send(request);
        const qint64 answer = client.reply(int(std::max<qint64>(1, timeoutMs - timer.elapsed())));
        if (answer != 1061) return {answer, serviceMessages(log).count(served) > before ? timer.elapsed() : -1};
    }
    return {-1, -1};
}

// The staged file as the service holds it: its identity and content.
struct StagedFile {
    ino_t inode = 0;
    qint64 modified = 0;
    QByteArray digest;
    bool operator==(const StagedFile &other) const {
        return inode == other.inode && modified == other.modified && digest == other.digest;
    }
};
StagedFile stagedFile(const QString &path) {
    StagedFile file;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return file;
    file.inode = info.st_ino;
    file.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    QFile content(path);
    if (content.open(QIODevice::ReadOnly))
        file.digest = QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256);
    return file;
}

// The maintainer script of a package whose installation lasts until the test creates the file (a minute at most);
// it creates the other file given as it begins.
QString waitingScript(const QString &releaseName, const QString &startedName = QStringLiteral("started")) {
    return QStringLiteral("#!/bin/sh\n: > \"$DPKG_ROOT/%2\"\ni=0\nwhile [ ! -e \"$DPKG_ROOT/%1\" ] && [ $i -lt 600 ]; "
                          "do sleep 0.1; i=$((i+1)); done\nexit 0\n")
            .arg(releaseName, startedName);
}

// The request of a package as a client sends it, with the digest given: header, signature, package.
QByteArray request(const QString &package, const QString &digest, const QByteArray &signature) {
    QFile file(package);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray raw = QByteArray::fromBase64(signature);
    const QByteArray bytes = file.readAll();
    const auto head = update::encodeHeader(quint64(bytes.size()), digest.toStdString(), uint16_t(raw.size()));
    return QByteArray(reinterpret_cast<const char *>(head.data()), int(head.size())) + raw + bytes;
}

// The child processes of a process: their ids and states ("R", "S", "Z" ...), from /proc.
QMap<qint64, QString> childProcesses(qint64 parent) {
    QMap<qint64, QString> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromLatin1(stat.readAll());
        // After the program's name, in parentheses: the state, then the parent's id.
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent) children[pid] = fields[0];
    }
    return children;
}

// Run in the service's process before its program starts: a kernel without process descriptors (pidfd_open, Linux
// 5.3), as the service finds on older systems. The call fails with ENOSYS; everything else is allowed.
void withoutProcessDescriptors() {
    sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(120);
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
    QString mBasePackage;

    // A service of a test's own, for a test that stops it or keeps it busy: its folder with its socket, data folder
    // and a dpkg root where the base version is installed.
    struct Instance {
        QString folder, root, data, socket, config;
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QString log() const { return data + "/staging/service.log"; }
        QString stagedPath() const { return data + "/staging/update.deb"; }
        ~Instance() {
            if (process->state() == QProcess::NotRunning) return;
            process->kill();
            process->waitForFinished(5000);
        }
    };
    bool startInstance(Instance &instance, const QString &name, const QString &settings,
                       const std::function<void()> &childSetUp = {}) {
        instance.folder = path(name);
        instance.root = instance.folder + "/root";
        instance.data = instance.folder + "/service";
        instance.socket = instance.folder + "/run/update.sock";
        instance.config = instance.folder + "/service.conf";
        if (!QDir().mkpath(instance.data + "/staging") || !QDir().mkpath(instance.folder + "/run") ||
            !QFile::setPermissions(instance.data + "/staging",
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
            !updatetest::makeDpkgRoot(instance.root) || !updatetest::install(instance.root, mBasePackage))
            return false;
        const QString text = QStringLiteral("InstallRoot=%1/usr\nSocket=%2\nDataFolder=%3\nPublisherKey=%4\n"
                                            "DpkgRoot=%1\nSocketGroup=%5\n%6")
                                     .arg(instance.root, instance.socket, instance.data, path("publisher.pem"),
                                          QString::number(::getegid()), settings);
        if (!writeFile(instance.config, text.toUtf8())) return false;
        instance.process->setProcessChannelMode(QProcess::ForwardedChannels);
        if (childSetUp) instance.process->setChildProcessModifier(childSetUp);
        instance.process->start(program("BREVANE_UPDATE_SERVICE"), {"--config", instance.config});
        if (!instance.process->waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(instance.socket) && timer.elapsed() < 5000)
            QTest::qWait(20);
        return QFileInfo::exists(instance.socket);
    }

    uint32_t sendTo(const QString &socket, const QString &file, const QByteArray &signature) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray raw = QByteArray::fromBase64(signature);
        uint32_t code = 0;
        bool handedOver = false;
        const bool answer = sendPackageToService(socket.toStdString(), fd, uint64_t(QFileInfo(file).size()),
                                                 updatetest::sha256(file).toStdString(),
                                                 std::vector<uint8_t>(raw.begin(), raw.end()), code, handedOver);
        ::close(fd);
        return answer ? code : uint32_t(-1);
    }

    bool writeConfig(const QString &file, const QString &extra = QString()) {
        QFile config(file);
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral("InstallRoot=%1/usr\nSocket=%2\nDataFolder=%3\nPublisherKey=%4\nDpkgRoot=%1\n"
                                    "SocketGroup=%5\nReadTimeoutMs=400\nRequestLimitMs=3000\nInstallerWaitMs=30000\n%6")
                             .arg(mRoot, mSocket, mData, path("publisher.pem"), QString::number(::getegid()), extra)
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
        files.removeAll(QStringLiteral("service.log.1"));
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
    uint32_t send(const QString &file, const QString &digest, const QByteArray &signature, bool *returned = nullptr,
                  const QString &socket = {}) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray raw = QByteArray::fromBase64(signature);
        uint32_t code = 0;
        bool handedOver = false;
        const bool answer = sendPackageToService((socket.isEmpty() ? mSocket : socket).toStdString(), fd,
                                                 uint64_t(QFileInfo(file).size()), digest.toStdString(),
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
        QVERIFY(QDir().mkpath(path("base")));
        mBasePackage = updatetest::buildPackage(path("base"), BaseVersion);
        QVERIFY(updatetest::install(mRoot, mBasePackage));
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

    // A client that trickles its header and signature, each byte well within the read time-out, is cut off once the
    // request's limit has passed; the service serves the next client.
    void tricklingClient() {
        const QString digest = updatetest::sha256(mNewPackage);
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        const QByteArray request =
                header(quint64(QFileInfo(mNewPackage).size()), digest, int(signature.size())) + signature;
        QElapsedTimer timer;
        timer.start();
        qint64 answer = -1;
        {
            RawClient client(mSocket);
            QVERIFY(client.connected());
            for (int i = 0; i < request.size() && answer < 0 && timer.elapsed() < 15000; ++i) {
                if (!client.send(request.mid(i, 1))) break; // the service has hung up
                answer = client.reply(150);
            }
            if (answer < 0) answer = client.reply(1000);
        }
        QCOMPARE(answer, qint64(13));
        QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(staged(), QStringList());
        RawClient next(mSocket);
        QVERIFY(next.send(header(0, digest, 64)));
        QCOMPARE(next.reply(5000), qint64(13));
    }

    // A client that trickles its package, each byte well within the read time-out, is cut off once the request's limit
    // has passed (not after the whole package at that pace, hours later): 29, the partial copy removed.
    void trickledPayload() {
        const QString digest = updatetest::sha256(mNewPackage);
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        RawClient client(mSocket);
        QVERIFY(client.send(header(200000, digest, int(signature.size())) + signature));
        QElapsedTimer timer;
        timer.start();
        qint64 answer = -1;
        while (answer < 0 && timer.elapsed() < 15000) {
            if (!client.send("x")) break;
            answer = client.reply(100);
        }
        if (answer < 0) answer = client.reply(1000);
        QCOMPARE(answer, qint64(29));
        // The limit is 3 s.
        QVERIFY2(timer.elapsed() < 8000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(staged(), QStringList());
    }

    // With the service's own limits (no time-out of the test's), an idle or slow client loses the service within
    // seconds: its header and signature are due within 5 s of its turn, its package at 8 MiB/s from 2 s on. A
    // package above that pace is read whole (here refused for its digest, 23). The times are printed.
    void slowOrIdleClientsLoseTheService_data() {
        QTest::addColumn<int>("headerBytes"); // of the header and signature, sent at once
        QTest::addColumn<int>("pieceBytes");  // then this much every 50 ms, until the answer
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("leastMs");
        QTest::newRow("idle in its header") << 100 << 0 << 13 << 4500;
        QTest::newRow("idle in its package") << -1 << 0 << 29 << 1500;
        QTest::newRow("package below the lowest pace") << -1 << 32768 << 29 << 1500;
        QTest::newRow("package above the lowest pace") << -1 << 1048576 << 23 << 0;
    }
    void slowOrIdleClientsLoseTheService() {
        QFETCH(int, headerBytes);
        QFETCH(int, pieceBytes);
        QFETCH(int, expected);
        QFETCH(int, leastMs);
        Instance instance;
        QVERIFY(startInstance(instance, QStringLiteral("paced-%1").arg(QTest::currentDataTag()).replace(' ', '-'), {}));
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        // A package of 24 MiB: three seconds at the lowest pace, under one at the pace above it.
        const quint64 size = 24 << 20;
        const QByteArray request = header(size, QString(64, 'a'), int(signature.size())) + signature;
        RawClient client(instance.socket);
        QVERIFY(client.connected());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(client.send(headerBytes < 0 ? request : request.left(headerBytes)));
        qint64 answer = -1;
        const QByteArray piece(qMax(pieceBytes, 1), 'x');
        while (answer < 0 && timer.elapsed() < 30000) {
            if (pieceBytes > 0 && !client.send(piece)) break; // cut off
            answer = client.reply(50);
        }
        if (answer < 0) answer = client.reply(1000);
        const qint64 held = timer.elapsed();
        qInfo("%s: answered %lld after %lld ms", QTest::currentDataTag(), answer, held);
        QCOMPARE(answer, qint64(expected));
        QVERIFY2(held >= leastMs && held < leastMs + 10000, QByteArray::number(held).constData());
        QVERIFY(!QFileInfo::exists(instance.stagedPath()));
        // Served again at once.
        RawClient next(instance.socket);
        QVERIFY(next.send(header(0, QString(64, 'a'), 64)));
        QCOMPARE(next.reply(5000), qint64(13));
    }

    // While a client holds the service, whoever asks is told at once to ask again (1061) instead of waiting in the
    // socket's queue, and the updater does: it is served as soon as the holder has lost the service, its package
    // installed. Then, with a client of another user: the users told to wait take their turns in the order they
    // asked, before a client just served may come again; the service's turn is not won by asking first.
    void othersAreToldToWait() {
        Instance instance;
        QVERIFY(startInstance(instance, "turns", {}));
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        const QByteArray request = header(24 << 20, QString(64, 'a'), int(signature.size())) + signature;
        // The holder: its header at once, then nothing (it loses the service 2 s later).
        RawClient holder(instance.socket);
        QVERIFY(holder.send(request));
        QTRY_VERIFY(messages(instance.log())
                            .contains(QStringLiteral("update request uid=%1 pid=%2").arg(::geteuid()).arg(::getpid())));
        {
            RawClient asking(instance.socket);
            QElapsedTimer told;
            told.start();
            // Answered as soon as it is accepted: its request may find the connection closed already.
            asking.send(request);
            QCOMPARE(asking.reply(5000), qint64(1061));
            QVERIFY2(told.elapsed() < 1500, QByteArray::number(told.elapsed()).constData());
        }
        QElapsedTimer timer;
        timer.start();
        auto updater =
                std::async(std::launch::async, [&]() { return sendTo(instance.socket, mNewPackage, mNewSignature); });
        QCOMPARE(holder.reply(10000), qint64(29));
        QCOMPARE(updater.get(), update::result::Success);
        qInfo("the updater told to wait was served %lld ms after it asked", timer.elapsed());
        QCOMPARE(updatetest::installedVersion(instance.root), NewVersion);
        QVERIFY(messages(instance.log()).contains("update request told to wait: another request is being served"));

        BREVANE_REQUIRE_ROOT("only root can connect as another user");
        // Another user's client, whom polkit's stand-in grants the update action.
        const QString check = path("turns/check");
        QVERIFY(writeFile(check, "#!/bin/sh\nexit 0\n", Executable));
        for (const QString &folder : {mFolder, path("turns"), path("turns/run")})
            QVERIFY(QFile::setPermissions(folder, Executable));
        instance.process->terminate();
        QVERIFY(instance.process->waitForFinished(10000));
        const uid_t nobody = 65534;
        const gid_t group = 65534;
        Instance shared;
        QVERIFY(startInstance(shared, "turns-shared",
                              QStringLiteral("AuthorizationProgram=%1\nSocketGroup=%2\n").arg(check).arg(group)));
        for (const QString &folder : {path("turns-shared"), path("turns-shared/run")})
            QVERIFY(QFile::setPermissions(folder, Executable));
        const QByteArray socket = QFile::encodeName(shared.socket);
        // Sends the request every 100 ms, as the updater does (every 500 ms), until served (answered the result
        // given): false when it was answered otherwise or not at all within 20 s.
        const auto askUntilServed = [&socket](const QByteArray &request, qint64 result) {
            for (int i = 0; i < 200; ++i) {
                const int fd = connectTo(socket);
                if (fd < 0) return false;
                RawClient client(fd);
                client.send(request);
                const qint64 answer = client.reply(10000);
                if (answer == result) return true;
                if (answer != 1061) return false;
                ::usleep(100000);
            }
            return false;
        };
        RawClient first(shared.socket);
        QVERIFY(first.send(request));
        QTRY_VERIFY(messages(shared.log()).contains(QStringLiteral("update request uid=0 pid=%1").arg(::getpid())));
        // While root's client holds the service, the other user asks first, then root's updater: told to wait, in
        // that order; the other user is served first, whoever asks first once the holder is gone. The other user's
        // header is refused (13); root's request, a byte whose digest is not its header's (23), brings a header and
        // a signature, so that the service logs its turn whatever root's turns before: the log gives the order the
        // service served them in.
        auto other = std::async(std::launch::async, [&]() {
            return asUser(nobody, group, [&]() { return askUntilServed(header(0, QString(64, 'a'), 64), 13) ? 0 : 1; });
        });
        QTRY_VERIFY(messages(shared.log())
                            .contains(QStringLiteral("update request told to wait: another request is "
                                                     "being served")));
        const QByteArray rootRequest = header(1, QString(64, 'a'), 64) + QByteArray(64, '\0') + QByteArray(1, 'x');
        auto root = std::async(std::launch::async, [&]() { return askUntilServed(rootRequest, 23); });
        QCOMPARE(first.reply(10000), qint64(29));
        QCOMPARE(other.get(), 0);
        QVERIFY(root.get());
        const QStringList log = messages(shared.log());
        const qsizetype otherTurn =
                log.indexOf(QRegularExpression(QStringLiteral("^update request uid=%1 pid=\\d+$").arg(nobody)));
        const qsizetype rootTurn = log.lastIndexOf(QStringLiteral("update request uid=0 pid=%1").arg(::getpid()));
        QVERIFY2(otherTurn >= 0 && rootTurn > otherTurn, qPrintable(log.join(QLatin1Char('\n'))));
    }

    // Members of the socket's group who connect again and again from several processes while a request is served
    // (each leaving at once, so that connections are always waiting) hold neither that request past its deadline nor
    // a stop: the service tells a bounded number of them to wait at each wakeup (its log names the most at one) and
    // looks at the request, its deadline and the stop between them. The log tells a turn's waiting clients once and
    // counts the others, and is kept within its limit however many lines come (the previous log beside it). Judged by
    // what happens while the flood goes on: the request's answer at its time, the stop. The test reports the service's
    // log size, its memory peak and the time its stop took.
    void floodOfWaitingClients() {
        const bool root = ::geteuid() == 0;
        const uid_t nobody = 65534;
        const gid_t group = 65534;
        constexpr int LogLimit = 8192;
        // The grace after the signature before the package is due (the service's default).
        constexpr qint64 GraceMs = 2000;
        const QString settings = QStringLiteral("ReadTimeoutMs=60000\nRequestLimitMs=60000\nHeaderLimitMs=60000\n"
                                                "LogLimitBytes=%1\n%2")
                                         .arg(LogLimit)
                                         .arg(root ? QStringLiteral("AuthorizationProgram=%1\nSocketGroup=%2\n")
                                                              .arg(path("flood-check"))
                                                              .arg(group)
                                                   : QString());
        if (root) {
            QVERIFY(writeFile(path("flood-check"), "#!/bin/sh\nexit 0\n", Executable));
            QVERIFY(QFile::setPermissions(mFolder, Executable));
        }
        Instance instance;
        QVERIFY(startInstance(instance, "flood", settings));
        if (root)
            for (const QString &folder : {instance.folder, instance.folder + "/run"})
                QVERIFY(QFile::setPermissions(folder, Executable));
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        // A package of 24 MiB whose bytes never come: the request is cut off once the lowest pace is missed, the grace
        // after its signature.
        const QByteArray holding = header(24 << 20, QString(64, 'a'), int(signature.size())) + signature;
        const QByteArray stopFile = QFile::encodeName(path("flood-stop"));
        QFile::remove(path("flood-stop"));
        const int processes = std::max(4, QThread::idealThreadCount() / 2);
        QElapsedTimer flood;
        flood.start();
        // Four minutes at most: far longer than the test needs, so that a service held by them shows.
        const QList<pid_t> flooders =
                root ? startFlood(QFile::encodeName(instance.socket), holding.left(update::HeaderSize), stopFile,
                                  processes, 240000, nobody, group)
                     : startFlood(QFile::encodeName(instance.socket), holding.left(update::HeaderSize), stopFile,
                                  processes, 240000);
        QCOMPARE(flooders.size(), processes);
        // Every flooder still connecting: the flood has not ended (a flooder's end is not reaped here).
        const auto flooding = [&]() {
            for (const pid_t flooder : flooders) {
                siginfo_t info{};
                if (::waitid(P_PID, id_t(flooder), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
                    return false;
            }
            return true;
        };
        const auto endFlood = [&]() {
            writeFile(path("flood-stop"), {});
            int failed = 0;
            for (const pid_t flooder : flooders) {
                int status = 0;
                if (::waitpid(flooder, &status, 0) != flooder || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    ++failed;
            }
            return failed;
        };
        auto floodEnded = qScopeGuard([&]() {
            if (!QFileInfo::exists(path("flood-stop"))) endFlood();
        });

        // A request served during the flood (asked again while told to wait) is cut off at its time: answered 29, no
        // sooner than the grace after it went, while the flood goes on.
        qint64 answer = 1061, answeredAfter = -1;
        bool floodWentOn = false;
        for (QElapsedTimer asking; answer == 1061;) {
            if (!asking.isValid()) asking.start();
            QVERIFY2(asking.elapsed() < 2 * brevane::test::WaitCeilingMs, "not served during the flood");
            RawClient client(instance.socket);
            if (!client.connected()) {
                QTest::qWait(10);
                continue;
            }
            QElapsedTimer sent;
            sent.start();
            client.send(holding);
            answer = client.reply(brevane::test::WaitCeilingMs);
            answeredAfter = sent.elapsed();
            floodWentOn = flooding();
        }
        QCOMPARE(answer, qint64(29));
        QVERIFY2(answeredAfter >= GraceMs, QByteArray::number(answeredAfter).constData());
        QVERIFY(floodWentOn);
        const qint64 firstReply = flood.elapsed();

        // A stop asked while a request is served during the flood (its package being staged) ends the service at once,
        // while the flood goes on.
        QElapsedTimer stop;
        qint64 stopMs = -1;
        qint64 peak = -1;
        for (QElapsedTimer asking; stopMs < 0;) {
            if (!asking.isValid()) asking.start();
            QVERIFY2(asking.elapsed() < 2 * brevane::test::WaitCeilingMs, "not served during the flood");
            RawClient client(instance.socket);
            // Told to wait (1061) at once (the answer may come before the request went), or served.
            client.send(holding);
            QElapsedTimer asked;
            asked.start();
            qint64 reply = -1;
            while (reply < 0 && !QFileInfo::exists(instance.stagedPath()) && asked.elapsed() < GraceMs)
                reply = client.reply(10);
            if (!QFileInfo::exists(instance.stagedPath())) continue;
            peak = peakMemoryKiB(instance.process->processId());
            stop.start();
            instance.process->terminate();
            QVERIFY(instance.process->waitForFinished(brevane::test::WaitCeilingMs));
            stopMs = stop.elapsed();
            floodWentOn = flooding();
        }
        QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(instance.process->exitCode(), 0);
        QVERIFY(floodWentOn);
        QCOMPARE(endFlood(), 0);
        const qint64 floodMs = flood.elapsed();
        const qint64 size = QFileInfo(instance.log()).size();
        const qint64 previous = QFileInfo(instance.log() + ".1").size();
        const QStringList log = serviceMessages(instance.log());
        const qsizetype turns = log.filter(QRegularExpression("^update request uid=")).size();
        const qsizetype toldToWait = log.count("update request told to wait: another request is being served");
        static const QRegularExpression countedLine(
                QStringLiteral("^update requests told to wait meanwhile: (\\d+) more, at most (\\d+) at one wakeup$"));
        qsizetype countedClients = 0;
        int mostAtOnce = 0;
        int reports = 0;
        for (const QString &line : log) {
            const auto match = countedLine.match(line);
            if (!match.hasMatch()) continue;
            ++reports;
            countedClients += match.captured(1).toLongLong();
            mostAtOnce = std::max(mostAtOnce, match.captured(2).toInt());
        }
        qInfo("flood of %d processes for %lld ms: first request cut off after %lld ms, stop took %lld ms; service "
              "log %lld bytes and previous log %lld bytes (limit %d); memory peak %lld KiB; %lld turns logged, %lld "
              "told-to-wait lines, %lld more clients counted, at most %d told at one wakeup",
              processes, floodMs, firstReply, stopMs, size, previous, LogLimit, peak, qint64(turns), qint64(toldToWait),
              qint64(countedClients), mostAtOnce);
        QVERIFY(size <= LogLimit && previous <= LogLimit);
        // One line for the first client told to wait in a turn (and one between turns), however many asked.
        QVERIFY2(toldToWait <= turns + 2,
                 qPrintable(QStringLiteral("%1 lines in %2 turns").arg(toldToWait).arg(turns)));
        // However fast they come, no more are told at one wakeup than the service's bound (its backlog, 16).
        QVERIFY(reports > 0);
        QVERIFY2(mostAtOnce >= 1 && mostAtOnce <= 16, QByteArray::number(mostAtOnce).constData());
        QVERIFY(peak > 0 && peak < 64 * 1024);
    }

    // A member of the socket's group who connects again and again while the service is idle, each connection a turn
    // of its own answered at once, neither pushes the log's earlier records out nor has polkit asked each time: one
    // user's turns close together are counted and the count logged once they are over (here at the stop), and polkit
    // is asked about a user once a second at most, less often after each refusal. Run by root, the member is another
    // user, whom polkit's stand-in refuses; else the test's own user, whom the service never asks about.
    void repeatedTurnsOfOneUser() {
        const bool root = ::geteuid() == 0;
        const uid_t member = root ? 65534 : ::geteuid();
        const gid_t group = 65534;
        constexpr int LogLimit = 4096, Turns = 3000;
        const QString checks = path("repeated-checks");
        QString settings = QStringLiteral("LogLimitBytes=%1\n").arg(LogLimit);
        if (root) {
            QVERIFY(writeFile(path("repeated-check"),
                              QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\nexit 1\n").arg(checks).toUtf8(),
                              Executable));
            QVERIFY(QFile::setPermissions(mFolder, Executable));
            settings +=
                    QStringLiteral("AuthorizationProgram=%1\nSocketGroup=%2\n").arg(path("repeated-check")).arg(group);
        }
        Instance instance;
        QVERIFY(startInstance(instance, "repeated", settings));
        if (root)
            for (const QString &folder : {instance.folder, instance.folder + "/run"})
                QVERIFY(QFile::setPermissions(folder, Executable));
        const QByteArray request = header(0, QString(64, 'a'), 64);
        // An earlier record: a turn of this process.
        const QString earlier = QStringLiteral("update request uid=%1 pid=%2").arg(::geteuid()).arg(::getpid());
        {
            RawClient client(instance.socket);
            QVERIFY(client.send(request));
            QCOMPARE(client.reply(brevane::test::WaitCeilingMs), qint64(13));
        }
        QVERIFY(messages(instance.log()).contains(earlier));
        // The member, in a process of its own, connecting again as soon as it is answered: refused or told to ask
        // again (root), or refused the header (13).
        const QByteArray socket = QFile::encodeName(instance.socket);
        QElapsedTimer looping;
        looping.start();
        const int looped = asUser(root ? member : uid_t(-1), group, [&]() {
            for (int i = 0; i < Turns; ++i) {
                const int fd = connectTo(socket);
                if (fd < 0) return 1;
                const int answer = exchange(fd, request);
                if (root ? answer != 5 && answer != AskAgainStatus : answer != 13) return 2;
            }
            return 0;
        });
        const qint64 loopMs = looping.elapsed();
        QCOMPARE(looped, 0);
        instance.process->terminate();
        QVERIFY(instance.process->waitForFinished(brevane::test::WaitCeilingMs));
        QCOMPARE(instance.process->exitCode(), 0);

        const QStringList log = serviceMessages(instance.log());
        const qint64 size = QFileInfo(instance.log()).size() + QFileInfo(instance.log() + ".1").size();
        // The member's turns, logged one by one or counted.
        const QString turnLine = QStringLiteral("update request uid=%1 pid=").arg(member);
        const qsizetype logged = std::count_if(log.begin(), log.end(), [&](const QString &line) {
            return line.startsWith(turnLine) && line != earlier;
        });
        static const QRegularExpression countLine(
                QStringLiteral("^update requests uid=(\\d+) meanwhile: (\\d+) more \\((\\d+) refused, (\\d+) told to "
                               "ask again\\)$"));
        qint64 counted = 0, refused = 0, askedAgain = 0;
        for (const QString &line : log) {
            const auto match = countLine.match(line);
            if (!match.hasMatch() || match.captured(1).toUInt() != member) continue;
            counted += match.captured(2).toLongLong();
            refused += match.captured(3).toLongLong();
            askedAgain += match.captured(4).toLongLong();
        }
        const qsizetype polkitAsked = readText(checks).split('\n', Qt::SkipEmptyParts).size();
        qInfo("%d turns of one user in %lld ms: %lld logged, %lld counted (%lld refused, %lld told to ask again); "
              "polkit asked %lld times; the log and the previous one %lld bytes (limit %d each)",
              Turns, loopMs, qint64(logged), counted, refused, askedAgain, qint64(polkitAsked), size, LogLimit);
        QVERIFY2(log.contains(earlier), "the log lost its earlier records");
        QCOMPARE(logged + counted, qint64(Turns));
        // A line for a user's turns at most once in the minute that its turns are counted.
        QVERIFY2(logged <= 1 + loopMs / 60000, QByteArray::number(logged).constData());
        QVERIFY(size <= 2 * LogLimit);
        if (root) {
            QCOMPARE(refused + askedAgain, counted);
            QVERIFY(askedAgain > 0);
            QVERIFY2(polkitAsked >= 1 && polkitAsked <= 1 + loopMs / 1000, QByteArray::number(polkitAsked).constData());
        }
    }

    // A group member may send a package as large as the service takes, whose digest it made itself, with a signature
    // that cannot hold (the publisher's own, of another package: its form is right, so that the whole package is
    // hashed before it is found wrong): the service receives it, finds the digest right and checks the signature
    // through one piece of memory, never holding the package whole. 256 MiB, of a sparse file (no disk behind the
    // client's end, and quick to read): far above the memory the service needs otherwise (a few MiB), so that a package
    // held whole shows, while the staged copy and its two readings take a few seconds and that much disk for a moment.
    void largePackageCheckedInPieces() {
        Instance instance;
        QVERIFY(startInstance(instance, "large", "ReadTimeoutMs=20000\nRequestLimitMs=120000\n"));
        const QString package = path("large/package.deb");
        constexpr qint64 Size = 256LL << 20;
        {
            QFile file(package);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(Size));
            QVERIFY(file.seek(Size / 2));
            QVERIFY(file.write("not a package") > 0);
        }
        const qint64 before = peakMemoryKiB(instance.process->processId());
        QVERIFY(before > 0);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(send(package, updatetest::sha256(package), mNewSignature, nullptr, instance.socket),
                 update::result::BadSignature);
        const qint64 took = timer.elapsed();
        const qint64 peak = peakMemoryKiB(instance.process->processId());
        QFile::remove(package);
        const QStringList log = messages(instance.log());
        QVERIFY(log.contains("the signature is not the publisher's"));
        QVERIFY(!QFileInfo::exists(instance.stagedPath()));
        qInfo("a package of %lld MiB with its digest and a wrong signature: refused after %lld ms; the service's "
              "memory "
              "peak %lld KiB (%lld KiB before it); its log %lld bytes",
              Size >> 20, took, peak, before, QFileInfo(instance.log()).size());
        QVERIFY2(peak < 64 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(peak)));
        QElapsedTimer stop;
        stop.start();
        instance.process->terminate();
        QVERIFY(instance.process->waitForFinished(10000));
        qInfo("its stop took %lld ms", stop.elapsed());
        QCOMPARE(instance.process->exitCode(), 0);
    }

    // A stop request ends a receipt at once, also in the middle of a piece that a client trickles: the client gets 29
    // and the service ends.
    void stopWhileReceiving() {
        Instance instance;
        QVERIFY(startInstance(instance, "stopping",
                              "ReadTimeoutMs=2000\nRequestLimitMs=60000\nMinimumRate=1\nRateGraceMs=60000\n"));
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        RawClient client(instance.socket);
        QVERIFY(client.send(header(200000, updatetest::sha256(mNewPackage), int(signature.size())) + signature));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(client.send("x"));
            QTest::qWait(100);
        }
        instance.process->terminate();
        QElapsedTimer timer;
        timer.start();
        qint64 answer = -1;
        while (instance.process->state() != QProcess::NotRunning && timer.elapsed() < 30000) {
            client.send("x");
            if (answer < 0) answer = client.reply(100);
            instance.process->waitForFinished(1);
        }
        // At once, not after the payload's limit (60 s): the ceiling leaves room for a loaded machine.
        QVERIFY2(timer.elapsed() < 20000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(instance.process->exitCode(), 0);
        if (answer < 0) answer = client.reply(1000);
        QCOMPARE(answer, qint64(29));
        QVERIFY(!QFileInfo::exists(instance.stagedPath()));
        QVERIFY(!QFileInfo::exists(instance.socket));
    }

    // Only root and the members of the socket's group can connect at all: anyone else is refused by the kernel, and
    // cannot even queue a connection (the updater of such a user says so, and hands nothing over). Of the members,
    // only those whom polkit grants the update action are served; the others are answered 5 at once, before the
    // service reads a byte. The service names the client's process to polkit with its start time and user, and
    // refuses a process that is not the connecting user's (here one that connected under another identity than its
    // own now).
    void usersWhoMayNotUpdate() {
        BREVANE_REQUIRE_ROOT("only root can connect as another user");
        Instance instance;
        const QString answer = path("authorization/answer");
        const QString arguments = path("authorization/arguments");
        // While it exists, the stand-in of polkit holds its answer back (and the service with it).
        const QString hold = path("authorization/hold");
        QVERIFY(QDir().mkpath(path("authorization")));
        QVERIFY(writeFile(path("authorization/check"),
                          QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\nwhile [ -e '%3' ]; do sleep 0.02; done\n"
                                         "exit \"$(cat '%2')\"\n")
                                  .arg(arguments, answer, hold)
                                  .toUtf8(),
                          Executable));
        // The socket must be reachable by the other user: the folders on its way are readable by all.
        for (const QString &folder : {mFolder, path("trust"), path("trust/run")}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, Executable));
        }
        const uid_t nobody = 65534;
        const gid_t group = 65534, otherGroup = 65533;
        QVERIFY(startInstance(instance, "trust",
                              QStringLiteral("AuthorizationProgram=%1\nSocketGroup=%2\n")
                                      .arg(path("authorization/check"))
                                      .arg(group)));
        // Made without any access, then opened to the group before the service listens.
        struct stat socket {};
        const auto socketMode = [&]() {
            return ::lstat(QFile::encodeName(instance.socket).constData(), &socket) == 0 ? socket.st_mode : 0;
        };
        QTRY_COMPARE(socketMode(), mode_t(S_IFSOCK | 0660));
        QCOMPARE(socket.st_uid, uid_t(0));
        QCOMPARE(socket.st_gid, group);
        const QByteArray request = header(0, QString(64, 'a'), 64);
        QVERIFY(writeFile(answer, "0"));

        // Not a member of the group: no connection, and the updater's hand-over says why.
        QCOMPARE(replyAsUser(instance.socket, nobody, otherGroup, request), 253);
        const int fd = ::open(QFile::encodeName(mNewPackage).constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        const int handOver = asUser(nobody, otherGroup, [&]() {
            uint32_t code = 0;
            bool handedOver = true;
            const bool returned =
                    sendPackageToService(instance.socket.toStdString(), fd, uint64_t(QFileInfo(mNewPackage).size()),
                                         updatetest::sha256(mNewPackage).toStdString(),
                                         std::vector<uint8_t>(signature.begin(), signature.end()), code, handedOver);
            return !returned && !handedOver && code == update::result::ServiceNotPermitted ? 0 : 1;
        });
        ::close(fd);
        QCOMPARE(handOver, 0);
        QVERIFY(!QFileInfo::exists(arguments));

        // A member whom polkit refuses.
        QVERIFY(writeFile(answer, "1"));
        QCOMPARE(replyAsUser(instance.socket, nobody, group, request), 5);
        QVERIFY(messages(instance.log()).contains("update request refused: the user may not install updates"));
        const QStringList asked = readText(arguments).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(asked.size(), 1);
        const QStringList words = asked.first().split(' ');
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.mid(0, 3), QStringList({"--action-id", "org.brevanepbx.update", "--process"}));
        const QStringList process = words[3].split(',');
        QCOMPARE(process.size(), 3);
        QCOMPARE(process[2], QString::number(nobody));
        QVERIFY(process[1].toULongLong() > 0);

        // Granted: the request is read as any other (this header is refused, 13). polkit is asked about the member
        // again a second after its refusal at the soonest: until then the member is told to ask again.
        QVERIFY(writeFile(answer, "0"));
        QCOMPARE(servedReplyAsUser(instance.socket, nobody, group, request), 13);
        QCOMPARE(readText(arguments).split('\n', Qt::SkipEmptyParts).size(), 2);

        // A process that connected as the member and is root's again once the service looks at it: refused without
        // asking polkit. The service is held in its question about another member meanwhile (refused too), so that
        // the change has happened when it accepts the connection.
        QFile::remove(arguments);
        QVERIFY(writeFile(answer, "1"));
        QVERIFY(writeFile(hold, ""));
        const QByteArray name = QFile::encodeName(instance.socket);
        auto holding = std::async(std::launch::async,
                                  [&]() { return servedReplyAsUser(instance.socket, nobody, group, request); });
        QTRY_VERIFY(QFileInfo::exists(arguments));
        const QString switched = path("authorization/switched");
        auto changed = std::async(std::launch::async, [&]() {
            return asUser(0, 0, [&]() {
                if (::setegid(group) != 0 || ::seteuid(nobody) != 0) return 251;
                const int connection = connectTo(name);
                if (::seteuid(0) != 0 || ::setegid(0) != 0 || connection < 0) return 251;
                ::close(::open(QFile::encodeName(switched).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
                return exchange(connection, request);
            });
        });
        QTRY_VERIFY(QFileInfo::exists(switched));
        QVERIFY(QFile::remove(hold));
        QCOMPARE(holding.get(), 5);
        QCOMPARE(changed.get(), 5);
        QCOMPARE(readText(arguments).split('\n', Qt::SkipEmptyParts).size(), 1);

        // Root is not asked about.
        QFile::remove(arguments);
        RawClient root(instance.socket);
        QVERIFY(root.send(request));
        QCOMPARE(root.reply(5000), qint64(13));
        QVERIFY(!QFileInfo::exists(arguments));

        // A stop request ends the question to polkit at once (its program is killed): the member whose question it
        // was gets 1223 (cancelled), not the refusal that polkit's time-out would bring 10 s later, and the service
        // ends.
        QVERIFY(writeFile(answer, "0"));
        QVERIFY(writeFile(hold, ""));
        auto stopped = std::async(std::launch::async, [&]() {
            return asUser(nobody, group, [&]() {
                for (int asked = 0; asked < 300; ++asked) {
                    const int fd = connectTo(name);
                    if (fd < 0) return 2;
                    RawClient client(fd);
                    // Told to ask again at once: the request may find the connection closed already.
                    client.send(request);
                    const qint64 reply = client.reply(30000);
                    if (reply != 1061) return reply == 1223 ? 0 : 1;
                    ::usleep(100000);
                }
                return 3;
            });
        });
        QTRY_VERIFY(QFileInfo::exists(arguments));
        instance.process->terminate();
        QCOMPARE(stopped.get(), 0);
        QVERIFY(instance.process->waitForFinished(10000));
        QCOMPARE(instance.process->exitCode(), 0);
        QVERIFY(QFile::remove(hold));
        // The last line of a turn (the turns counted meanwhile follow it).
        QStringList lines = messages(instance.log());
        lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("update requests uid=")); });
        QCOMPARE(lines.last(), QStringLiteral("update request not served: the service is stopping"));
    }

    // An installation that outlives the bounded wait: the request gets 1618 (the updater says an installation is
    // still in progress and does not start the softphone), the staged file stays in place and unchanged while a
    // competing request is drained and refused, the installer is reaped as soon as it ends, and a stop waits for it.
    void pendingInstaller() {
        Instance instance;
        QVERIFY(startInstance(instance, "pending", "ReadTimeoutMs=2000\nInstallerWaitMs=300\n"));
        QVERIFY(QDir().mkpath(path("pending-packages")));
        const QString slow = updatetest::buildPackage(path("pending-packages"), QStringLiteral("2.0.71"),
                                                      QStringLiteral("brevanepbx"), waitingScript("release-71"));
        QVERIFY(!slow.isEmpty());
        const QByteArray slowSignature = updatetest::sign(mFolder, "publisher", slow);
        QFile::remove(mLog);
        QFile::remove(mMarker);
        QStringList arguments = updaterArguments(slow, updatetest::sha256(slow), slowSignature);
        arguments[arguments.indexOf("--service-socket") + 1] = instance.socket;
        QCOMPARE(runUpdater(arguments), 12);
        QStringList log = messages(mLog);
        QVERIFY(log.contains("installer exit code=1618"));
        QCOMPARE(log.last(), QStringLiteral("installation was not successful; application restart skipped"));
        QVERIFY(messages(instance.log())
                        .contains("installer remains active after bounded wait; broker will reject competing updates"));
        const StagedFile held = stagedFile(instance.stagedPath());
        QCOMPARE(held.digest.toHex(), updatetest::sha256(slow).toLatin1());

        // A competing request, whole and well signed, is read to its end and refused.
        QVERIFY(QDir().mkpath(path("pending-other")));
        const QString other = updatetest::buildPackage(path("pending-other"), QStringLiteral("2.0.72"));
        QCOMPARE(sendTo(instance.socket, other, updatetest::sign(mFolder, "publisher", other)), 1618u);
        QCOMPARE(messages(instance.log()).last(),
                 QStringLiteral("update rejected: previous installer is still running; no second installer started"));
        QVERIFY(stagedFile(instance.stagedPath()) == held);
        // (The first installation has not unpacked anything yet: its script waits.)
        QCOMPARE(readText(instance.root + "/usr/share/brevanepbx-test/version"), BaseVersion);
        QVERIFY(!QFileInfo::exists(mMarker));

        // The installer ends while no client is there: it is reaped at once and its file removed.
        QVERIFY(writeFile(instance.root + "/release-71", {}));
        QTRY_VERIFY_WITH_TIMEOUT(messages(instance.log()).contains("deferred installer completed result=0"), 60000);
        QTRY_VERIFY(!QFileInfo::exists(instance.stagedPath()));
        QCOMPARE(updatetest::installedVersion(instance.root), QStringLiteral("2.0.71"));
        // The next request is served as any other: the same package is no longer newer than what is installed.
        QCOMPARE(sendTo(instance.socket, slow, slowSignature), 1638u);

        // A stop while an installer runs: the socket goes at once, the service waits for the installer, logs its
        // end and stops.
        const QString last = updatetest::buildPackage(path("pending-packages"), QStringLiteral("2.0.74"),
                                                      QStringLiteral("brevanepbx"), waitingScript("release-74"));
        QCOMPARE(sendTo(instance.socket, last, updatetest::sign(mFolder, "publisher", last)), 1618u);
        instance.process->terminate();
        QTRY_VERIFY(!QFileInfo::exists(instance.socket));
        QVERIFY(!instance.process->waitForFinished(500));
        QVERIFY(QFileInfo::exists(instance.stagedPath()));
        QVERIFY(writeFile(instance.root + "/release-74", {}));
        QVERIFY(instance.process->waitForFinished(60000));
        QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(instance.process->exitCode(), 0);
        QCOMPARE(messages(instance.log()).last(), QStringLiteral("installer completed during service stop result=0"));
        QCOMPARE(updatetest::installedVersion(instance.root), QStringLiteral("2.0.74"));
        QVERIFY(!QFileInfo::exists(instance.stagedPath()));
    }

    // One deadline holds for everything a client sends for its request, counted from its connection: the time spent
    // on the header and the signature is not given again to the package. Here the header and signature take 2 s of
    // the 6 s and the package would be whole at 7 s: cut off, 29 (a limit of the package's own would have received
    // it whole by then and refused its digest, 23).
    void oneDeadlineForTheWholeRequest() {
        Instance instance;
        QVERIFY(startInstance(instance, "deadline", "ReadTimeoutMs=20000\nRequestLimitMs=6000\n"));
        const QByteArray bytes = request(mNewPackage, QString(64, 'a'), mNewSignature);
        QVERIFY(!bytes.isEmpty());
        const qsizetype head = update::HeaderSize + QByteArray::fromBase64(mNewSignature).size();
        const qsizetype piece = (bytes.size() - head) / 5 + 1;
        // Each part at its time (ms after the connection).
        QList<QPair<int, QByteArray>> parts{{0, bytes.left(head / 2)}, {2000, bytes.mid(head / 2, head - head / 2)}};
        for (int i = 0; i < 5; ++i)
            parts.append({3000 + 1000 * i, bytes.mid(head + i * piece, piece)});
        RawClient client(instance.socket);
        QVERIFY(client.connected());
        QElapsedTimer timer;
        timer.start();
        qint64 answer = -1;
        for (const auto &[at, part] : parts) {
            while (answer < 0 && timer.elapsed() < at)
                answer = client.reply(int(std::min<qint64>(100, at - timer.elapsed())));
            if (answer >= 0 || !client.send(part)) break;
        }
        if (answer < 0) answer = client.reply(10000);
        QCOMPARE(answer, qint64(29));
        QVERIFY(!QFileInfo::exists(instance.stagedPath()));
    }

    // A stop request is honoured at once also while the service waits for a tool: here the query of the installed
    // version, held up by its database (a pipe that nothing is written to). The tool is killed, the client gets 1223
    // (cancelled) and the service ends, not after the tool's time-out of a minute.
    void stopDuringTheVersionQuery() {
        Instance instance;
        QVERIFY(startInstance(instance, "query", "ReadTimeoutMs=20000\n"));
        const QByteArray status = QFile::encodeName(instance.root + "/var/lib/dpkg/status");
        QVERIFY(QFile::remove(QString::fromLocal8Bit(status)));
        QCOMPARE(::mkfifo(status.constData(), 0600), 0);
        RawClient client(instance.socket);
        QVERIFY(client.send(request(mNewPackage, updatetest::sha256(mNewPackage), mNewSignature)));
        // The query has opened its database once a writer can open the pipe; the writer stays, writing nothing.
        int writer = -1;
        QTRY_VERIFY_WITH_TIMEOUT((writer = ::open(status.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0, 30000);
        instance.process->terminate();
        QCOMPARE(client.reply(30000), qint64(1223));
        QVERIFY(instance.process->waitForFinished(30000));
        QCOMPARE(instance.process->exitCode(), 0);
        // Nobody reads the pipe any more: the query was killed.
        ::close(writer);
        QCOMPARE(::open(status.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
        QCOMPARE(errno, ENXIO);
        QVERIFY(messages(instance.log()).contains(QStringLiteral("service update result=1223")));
        QVERIFY(!QFileInfo::exists(instance.stagedPath()));
    }

    // A stop request during the bounded wait for the installer (the package's own scripts ask for one, without
    // waiting, when the service installs an update of itself): the installer is not stopped, its client is answered
    // with its outcome once it has ended, not with 1618, and then the service ends.
    void stopDuringTheInstallerWait() {
        Instance instance;
        QVERIFY(startInstance(instance, "waiting", "ReadTimeoutMs=20000\nInstallerWaitMs=120000\n"));
        QVERIFY(QDir().mkpath(path("waiting-packages")));
        const QString slow = updatetest::buildPackage(path("waiting-packages"), QStringLiteral("2.0.75"),
                                                      QStringLiteral("brevanepbx"), waitingScript("release-75"));
        QVERIFY(!slow.isEmpty());
        RawClient client(instance.socket);
        QVERIFY(client.send(request(slow, updatetest::sha256(slow), updatetest::sign(mFolder, "publisher", slow))));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(instance.root + "/started"), 30000);
        instance.process->terminate();
        // The service goes on waiting for the installer (half a second is no ceiling: nothing is to come).
        QCOMPARE(client.reply(500), qint64(-1));
        QVERIFY(!instance.process->waitForFinished(0));
        QVERIFY(writeFile(instance.root + "/release-75", {}));
        QCOMPARE(client.reply(30000), qint64(0));
        QVERIFY(instance.process->waitForFinished(60000));
        QCOMPARE(instance.process->exitCode(), 0);
        QVERIFY(messages(instance.log()).contains(QStringLiteral("service update result=0")));
        QVERIFY(!messages(instance.log())
                         .contains(QStringLiteral(
                                 "stop requested while the installer runs; the service ends once it has ended")));
        QCOMPARE(updatetest::installedVersion(instance.root), QStringLiteral("2.0.75"));
    }

    // An installer that ends while the service serves another client is reaped by that client's request, before the
    // request is handled as any other: "deferred installer completed" is logged first, and the request is not
    // refused as competing with it.
    void installerReapedByTheNextRequest() {
        Instance instance;
        QVERIFY(startInstance(instance, "next", "ReadTimeoutMs=20000\nInstallerWaitMs=300\n"));
        QVERIFY(QDir().mkpath(path("next-packages")));
        const QString slow = updatetest::buildPackage(path("next-packages"), QStringLiteral("2.0.71"),
                                                      QStringLiteral("brevanepbx"), waitingScript("release-71"));
        const QByteArray signature = updatetest::sign(mFolder, "publisher", slow);
        QCOMPARE(sendTo(instance.socket, slow, signature), 1618u);
        const QMap<qint64, QString> installers = childProcesses(instance.process->processId());
        QCOMPARE(installers.size(), 1);
        const qint64 installer = installers.firstKey();
        // The next client holds the service in its header while the installer ends.
        const QByteArray bytes = request(slow, updatetest::sha256(slow), signature);
        RawClient client(instance.socket);
        QVERIFY(client.send(bytes.left(10)));
        QVERIFY(writeFile(instance.root + "/release-71", {}));
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(instance.process->processId()).value(installer), QStringLiteral("Z"),
                                  30000);
        QVERIFY(!messages(instance.log()).contains("deferred installer completed result=0"));
        QVERIFY(client.send(bytes.mid(10)));
        // The package is installed now: the same one again is no newer.
        QCOMPARE(client.reply(30000), qint64(1638));
        const QStringList log = messages(instance.log());
        const qsizetype reaped = log.indexOf("deferred installer completed result=0");
        QVERIFY(reaped >= 0);
        QCOMPARE(log.mid(reaped + 1).filter("service update result="), QStringList{"service update result=1638"});
        QVERIFY(childProcesses(instance.process->processId()).isEmpty());
        QCOMPARE(updatetest::installedVersion(instance.root), QStringLiteral("2.0.71"));
    }

    // Without process descriptors (kernels before 5.3) the installer is looked at regularly instead: within the
    // bounded wait, and once it has outlived it, by the service's loop while no client is there.
    void installerWithoutProcessDescriptor() {
        Instance instance;
        QVERIFY(startInstance(instance, "polled", "ReadTimeoutMs=20000\nInstallerWaitMs=8000\n",
                              withoutProcessDescriptors));
        QVERIFY(QDir().mkpath(path("polled-packages")));
        const QString first = updatetest::buildPackage(path("polled-packages"), QStringLiteral("2.0.71"),
                                                       QStringLiteral("brevanepbx"), waitingScript("release-71"));
        const QString second = updatetest::buildPackage(path("polled-packages"), QStringLiteral("2.0.72"),
                                                        QStringLiteral("brevanepbx"), waitingScript("release-72"));
        // Ends within the wait: its result is the reply.
        {
            RawClient client(instance.socket);
            QVERIFY(client.send(
                    request(first, updatetest::sha256(first), updatetest::sign(mFolder, "publisher", first))));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(instance.root + "/started"), 30000);
            QVERIFY(writeFile(instance.root + "/release-71", {}));
            QCOMPARE(client.reply(30000), qint64(0));
        }
        QCOMPARE(updatetest::installedVersion(instance.root), QStringLiteral("2.0.71"));
        // Outlives the wait: 1618, then reaped by the service's loop once it ends.
        QCOMPARE(sendTo(instance.socket, second, updatetest::sign(mFolder, "publisher", second)), 1618u);
        QVERIFY(writeFile(instance.root + "/release-72", {}));
        QTRY_VERIFY_WITH_TIMEOUT(messages(instance.log()).contains("deferred installer completed result=0"), 30000);
        QTRY_VERIFY(!QFileInfo::exists(instance.stagedPath()));
        QCOMPARE(updatetest::installedVersion(instance.root), QStringLiteral("2.0.72"));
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

    // The service is installed but not running (its socket is absent) and does not come up: nothing can be
    // installing, so the softphone is started again instead of leaving the user without it.
    void updaterServiceNotRunning() {
        QFile::remove(mLog);
        QFile::remove(mMarker);
        QStringList arguments = updaterArguments(mNewPackage, updatetest::sha256(mNewPackage), mNewSignature);
        arguments[arguments.indexOf("--service-socket") + 1] = path("run/absent.sock");
        QCOMPARE(runUpdater(arguments), 11);
        const QStringList log = messages(mLog);
        QVERIFY(log.contains(QStringLiteral("using installed update service")));
        QCOMPARE(log.last(), QStringLiteral("installer launch/wait failed: The update service is not running."));
        QTRY_VERIFY(QFileInfo::exists(mMarker));
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
    }

    // A softphone that does not end within the wait: nothing is checked or installed, and the user is told that the
    // update was not applied (on the desktop, as when the hand-over fails), not left with an update dropped in silence.
    void updaterWaitRunsOut() {
        QTemporaryDir busDir;
        notificationtest::SessionBus bus;
        QVERIFY2(bus.start(busDir), "dbus-daemon (package dbus) is needed for this test");
        notificationtest::NotificationServer server;
        QVERIFY(server.start(bus));
        QProcess softphone;
        softphone.start(QStringLiteral("/bin/sleep"), {"600"});
        QVERIFY(softphone.waitForStarted());
        QFile::remove(mLog);
        QFile::remove(mMarker);
        QStringList arguments = updaterArguments(mNewPackage, updatetest::sha256(mNewPackage), mNewSignature);
        arguments[arguments.indexOf("--pid") + 1] = QString::number(softphone.processId());
        arguments << "--exit-wait-ms"
                  << "300";
        QProcess updater;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        updater.setProcessEnvironment(environment);
        updater.setProcessChannelMode(QProcess::ForwardedChannels);
        updater.start(program("BREVANE_UPDATER"), arguments);
        // The notification service answers on this thread while the updater runs.
        QTRY_COMPARE(updater.state(), QProcess::NotRunning);
        QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
        QCOMPARE(updater.exitCode(), 10);
        QCOMPARE(messages(mLog), QStringList({"helper launch", "waiting for main application exit",
                                              "main application wait failed; update aborted"}));
        QCOMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].summary, QStringLiteral("Brevane update"));
        QCOMPARE(server.shown[0].body, QString::fromStdString(update::messageText(update::Message::C)));
        QCOMPARE(softphone.state(), QProcess::Running);
        QVERIFY(!QFileInfo::exists(mMarker));
        QCOMPARE(updatetest::installedVersion(mRoot), BaseVersion);
        softphone.kill();
        softphone.waitForFinished();
    }

    // The unit installed and the socket absent: the service is started as a stopped service is (the command stands
    // for "systemctl start"); when it still does not listen, nothing is handed over and the softphone may be started
    // again. A service that listens on its socket is not started; a socket file that refuses connections is a
    // killed service's, and the service is started.
    void stoppedServiceIsStarted() {
        QVERIFY(QDir().mkpath(path("units")));
        QFile unit(path("units/") + update::ServiceUnit);
        QVERIFY(unit.open(QIODevice::WriteOnly));
        unit.close();
        QVERIFY(isUpdateServiceInstalled({path("units").toStdString()}));
        QVERIFY(!isUpdateServiceInstalled({path("no-units").toStdString()}));

        const QString started = path("service-started");
        const std::vector<std::string> start{"/bin/sh", "-c", "echo started >> '" + started.toStdString() + "'"};
        QFile::remove(mLog);
        update::setLogFilePath(mLog.toStdString());
        const std::string absent = path("run/stopped.sock").toStdString();
        QVERIFY(startUpdateServiceIfStopped(absent, start));
        QCOMPARE(readText(started), QStringLiteral("started\n"));
        QCOMPARE(messages(mLog),
                 QStringList({"update service not running; starting it", "update service start exit code=0"}));
        QVERIFY(!startUpdateServiceIfStopped(absent, {"/bin/false"}));

        const int fd = ::open(QFile::encodeName(mNewPackage).constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray signature = QByteArray::fromBase64(mNewSignature);
        uint32_t code = 0;
        bool handedOver = true;
        QVERIFY(!sendPackageToService(absent, fd, uint64_t(QFileInfo(mNewPackage).size()),
                                      updatetest::sha256(mNewPackage).toStdString(),
                                      std::vector<uint8_t>(signature.begin(), signature.end()), code, handedOver));
        ::close(fd);
        QCOMPARE(code, update::result::ServiceNotRunning);
        QVERIFY(!handedOver);
        const auto outcome = update::decideOutcome(false, update::HandOverPath::Service, code, handedOver);
        QVERIFY(outcome.restarts);
        QCOMPARE(outcome.exitCode, 11);

        QFile::remove(started);
        QVERIFY(startUpdateServiceIfStopped(mSocket.toStdString(), start));
        QVERIFY(!QFileInfo::exists(started));

        // A service killed without its clean end leaves its socket file, on which nothing listens: it is started.
        const std::string stale = path("run/stale.sock").toStdString();
        QVERIFY(QDir().mkpath(path("run")));
        {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, stale.c_str(), stale.size() + 1);
            QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
            QVERIFY(::listen(fd, 4) == 0);
            ::close(fd);
        }
        QVERIFY(QFileInfo(QString::fromStdString(stale)).exists());
        QVERIFY(startUpdateServiceIfStopped(stale, start));
        QCOMPARE(readText(started), QStringLiteral("started\n"));
        update::setLogFilePath({});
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

    // Without an installed service the updater has the service program install the package as root through pkexec;
    // here pkexec's stand-in runs it as the test's user with the test's configuration when approved, or ends as
    // pkexec does when the approval is dismissed (126) or cannot be asked for (127).
    void elevatedInstallation() {
        QVERIFY(QDir().mkpath(path("elevated")));
        const QString deb = updatetest::buildPackage(path("elevated"), QStringLiteral("2.0.73"));
        const QByteArray signature = updatetest::sign(mFolder, "publisher", deb);
        const QString approve = path("elevated/pkexec-approve");
        QVERIFY(writeFile(approve,
                          QStringLiteral("#!/bin/sh\nshift\nexec '%1' \"$@\" --config '%2'\n")
                                  .arg(program("BREVANE_UPDATE_SERVICE"), mConfig)
                                  .toUtf8(),
                          Executable));
        const std::string digest = updatetest::sha256(deb).toStdString();
        const uint64_t size = uint64_t(QFileInfo(deb).size());
        uint32_t code = 99;
        std::string error;
        for (const auto &[status, text] :
             std::vector<std::pair<int, std::string>>{{126, update::resultText(update::result::Cancelled)},
                                                      {127, "the elevated installation failed (exit code 127)"}}) {
            const std::vector<std::string> refusing{"/bin/sh", "-c", "exit " + std::to_string(status)};
            QVERIFY(!runElevatedInstallation(deb.toStdString(), digest, size, signature.toStdString(), code, error,
                                             refusing));
            QCOMPARE(QString::fromStdString(error), QString::fromStdString(text));
        }
        QCOMPARE(updatetest::installedVersion(mRoot), QStringLiteral("2.0.72"));
        error.clear();
        QVERIFY2(runElevatedInstallation(deb.toStdString(), digest, size, signature.toStdString(), code, error,
                                         {"/bin/sh", approve.toStdString()}),
                 error.c_str());
        QCOMPARE(code, 0u);
        QCOMPARE(updatetest::installedVersion(mRoot), QStringLiteral("2.0.73"));
        // The same package again: the service program's own refusal comes back as the result.
        QVERIFY(runElevatedInstallation(deb.toStdString(), digest, size, signature.toStdString(), code, error,
                                        {"/bin/sh", approve.toStdString()}));
        QCOMPARE(code, update::result::ProductVersion);
        QCOMPARE(staged(), QStringList());
    }

    // A configuration that others may change is not taken, nor one whose socket group does not exist: the service
    // does not start.
    void untrustedConfiguration() {
        const QString file = path("shared.conf");
        QVERIFY(writeConfig(file, QStringLiteral("Socket=%1\n").arg(path("run/other.sock"))));
        QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOther));
        QProcess service;
        service.start(program("BREVANE_UPDATE_SERVICE"), {"--config", file});
        QVERIFY(service.waitForFinished(10000));
        QCOMPARE(service.exitCode(), 13);
        QVERIFY(!QFileInfo::exists(path("run/other.sock")));
        // A group for the socket that does not exist: the socket would be open to nobody (or, made otherwise, to
        // everyone); the service does not start.
        const QString groupless = path("groupless.conf");
        QVERIFY(writeConfig(
                groupless,
                QStringLiteral("Socket=%1\nSocketGroup=brevanepbx-no-such-group\n").arg(path("run/other.sock"))));
        service.start(program("BREVANE_UPDATE_SERVICE"), {"--config", groupless});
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

    // A socket that may not be the service's gets nothing: one in a folder that others may write to, and one whose
    // file belongs to another user than the process that listens on it.
    void impostorSockets() {
        struct Impostor {
            int fd = -1;
            ~Impostor() {
                if (fd >= 0) ::close(fd);
            }
        };
        auto listenAt = [](const QString &socket, Impostor &impostor) {
            impostor.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(socket);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
            return ::bind(impostor.fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                   ::listen(impostor.fd, 4) == 0;
        };
        auto check = [&](const QString &socket, const Impostor &impostor) {
            const int fd = ::open(QFile::encodeName(mNewPackage).constData(), O_RDONLY | O_CLOEXEC);
            const QByteArray raw = QByteArray::fromBase64(mNewSignature);
            uint32_t code = 0;
            bool handedOver = true;
            const bool returned =
                    sendPackageToService(socket.toStdString(), fd, uint64_t(QFileInfo(mNewPackage).size()),
                                         updatetest::sha256(mNewPackage).toStdString(),
                                         std::vector<uint8_t>(raw.begin(), raw.end()), code, handedOver);
            ::close(fd);
            QVERIFY(!returned);
            QCOMPARE(code, update::result::AccessDenied);
            QVERIFY(!handedOver);
            // The impostor saw the connection, and not one byte.
            const int accepted = ::accept4(impostor.fd, nullptr, nullptr, SOCK_CLOEXEC);
            QVERIFY(accepted >= 0);
            char byte = 0;
            QCOMPARE(::recv(accepted, &byte, 1, 0), ssize_t(0));
            ::close(accepted);
        };
        QVERIFY(QDir().mkpath(path("impostor-shared")));
        QVERIFY(QFile::setPermissions(path("impostor-shared"), QFileDevice::Permissions(0x7777)));
        Impostor shared;
        QVERIFY(listenAt(path("impostor-shared/update.sock"), shared));
        check(path("impostor-shared/update.sock"), shared);
        if (QTest::currentTestFailed()) return;
        BREVANE_REQUIRE_ROOT("only root can give a socket to another user");
        QVERIFY(QDir().mkpath(path("impostor-owner")));
        Impostor owner;
        QVERIFY(listenAt(path("impostor-owner/update.sock"), owner));
        QCOMPARE(::chown(QFile::encodeName(path("impostor-owner/update.sock")).constData(), 65534, 65534), 0);
        check(path("impostor-owner/update.sock"), owner);
    }

    // Launch-user mode starts the installed softphone, a file of root's that nobody else can change, as the user who
    // asked for the elevation; run as root without such a user it starts nothing.
    void launchUser() {
        QCOMPARE(runUpdater({"--launch-user", "now"}), 2);
        QVERIFY(QDir().mkpath(path("launch/out")));
        const QString softphone = path("launch/softphone");
        QVERIFY(writeFile(softphone, QStringLiteral("#!/bin/sh\nid -u > '%1'\n").arg(path("launch/out/uid")).toUtf8(),
                          Executable));
        auto launchIn = [&](const char *askedBy) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::unsetenv("PKEXEC_UID");
                ::unsetenv("SUDO_UID");
                if (askedBy) ::setenv("PKEXEC_UID", askedBy, 1);
                ::_exit(launchUserMode(softphone.toStdString()));
            }
            int status = 0;
            return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        if (::geteuid() != 0) {
            // The test's own file is not root's.
            QCOMPARE(launchIn(nullptr), 21);
            BREVANE_REQUIRE_ROOT("only root can start a program as another user");
        }
        for (const QString &folder : {mFolder, path("launch")})
            QVERIFY(QFile::setPermissions(folder, Executable));
        QVERIFY(QFile::setPermissions(path("launch/out"), QFileDevice::Permissions(0x7777)));
        QCOMPARE(launchIn("65534"), 0);
        QTRY_COMPARE(readText(path("launch/out/uid")).trimmed(), QStringLiteral("65534"));
        QFile::remove(path("launch/out/uid"));
        QCOMPARE(launchIn(nullptr), 22);
        // A program that others could have changed is not started.
        QVERIFY(QFile::setPermissions(softphone, QFileDevice::Permissions(0x7777)));
        // Refused before anything was started: the launch returns only once its program would have been started.
        QCOMPARE(launchIn("65534"), 21);
        QVERIFY(!QFileInfo::exists(path("launch/out/uid")));
    }

    // "--install" refuses an installation root that others may change, or one not written as a plain absolute path,
    // before it writes or starts anything; "--remove" where nothing is installed succeeds.
    void serviceSetupRefusals() {
        const bool configured = QFileInfo::exists(update::ServiceConfigFile);
        QVERIFY(QDir().mkpath(path("shared-root")));
        QVERIFY(QFile::setPermissions(path("shared-root"), QFileDevice::Permissions(0x7777)));
        // A root that would be trusted but for its trailing separator.
        QVERIFY(QDir().mkpath(path("plain-root")));
        for (const QString &folder : {mFolder, path("plain-root")})
            QVERIFY(QFile::setPermissions(folder, Executable));
        QVERIFY(update::isTrustedPath(path("plain-root").toStdString(), ::geteuid()));
        for (const QString &root :
             {path("shared-root"), QStringLiteral("relative/usr"), path("missing-root"), path("plain-root") + "/"}) {
            QProcess setup;
            setup.start(program("BREVANE_UPDATE_SERVICE"), {"--install", root});
            QVERIFY(setup.waitForFinished(10000));
            QCOMPARE(setup.exitCode(), 5);
        }
        QCOMPARE(QFileInfo::exists(update::ServiceConfigFile), configured);
        if (configured || isUpdateServiceInstalled()) QSKIP("an update service is installed on this machine");
        QProcess removal;
        removal.start(program("BREVANE_UPDATE_SERVICE"), {"--remove"});
        QVERIFY(removal.waitForFinished(10000));
        QCOMPARE(removal.exitCode(), 0);
    }

    // "--install" and "--remove" in a system of the test's own (its configuration and data folder under a root
    // folder): the installation root is recorded in a file that the service takes, beside the settings the file held
    // (an administrator's), and the data and staging folders are made for root alone; the removal removes the
    // configuration, keeping the data folder with its log. Neither touches the systemd unit (the package's scripts
    // enable, start and stop it): no systemctl is run, whatever PATH holds.
    void serviceSetup() {
        const QString root = path("system");
        const QString calls = root + "/calls";
        for (const char *folder : {"bin", "etc", "var/lib", "opt/brevanepbx", "opt/other"})
            QVERIFY(QDir().mkpath(root + "/" + folder));
        for (const QString &folder : {mFolder, root})
            QVERIFY(QFile::setPermissions(folder, Executable));
        QVERIFY(writeFile(root + "/bin/systemctl",
                          QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(calls).toUtf8(), Executable));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(root + "/bin:") + path);
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        const SetupPaths paths = SetupPaths::under(root.toStdString());
        const QString installRoot = root + "/opt/brevanepbx";
        const QString config = root + update::ServiceConfigFile;
        const QString data = root + update::ServiceDataFolder;

        QCOMPARE(installService(installRoot.toStdString(), paths), 0);
        QCOMPARE(readText(config), "InstallRoot=" + installRoot + "\n");
        QCOMPARE(QFileInfo(config).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(!QFileInfo::exists(config + ".new"));
        QCOMPARE(QFileInfo(data).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(data + "/staging").permissions() & 0x0077, QFileDevice::Permissions());
        // The file is one the service takes, naming that root.
        ServiceConfig loaded;
        QVERIFY(loaded.load(config.toStdString()));
        QCOMPARE(QString::fromStdString(loaded.installRoot), installRoot);
        QCOMPARE(QString::fromStdString(loaded.dataFolder), QString::fromLatin1(update::ServiceDataFolder));

        // An administrator's settings stay when the root is recorded again (each upgrade does): the root replaced,
        // the other lines kept.
        const QString key = root + "/etc/publisher.pem";
        QVERIFY(writeFile(
                config, ("InstallRoot=" + installRoot + "\nPublisherKey=" + key + "\nHeaderLimitMs=7000\n").toUtf8()));
        QCOMPARE(installService((root + "/opt/other").toStdString(), paths), 0);
        QCOMPARE(readText(config),
                 "InstallRoot=" + root + "/opt/other\nPublisherKey=" + key + "\nHeaderLimitMs=7000\n");
        QVERIFY(loaded.load(config.toStdString()));
        QCOMPARE(loaded.headerLimitMs, 7000);

        QVERIFY(writeFile(data + "/staging/service.log", "kept\n"));
        QCOMPARE(removeService(paths), 0);
        QVERIFY(!QFileInfo::exists(config));
        QCOMPARE(readText(data + "/staging/service.log"), QStringLiteral("kept\n"));
        QCOMPARE(removeService(paths), 0);
        QVERIFY2(!QFileInfo::exists(calls), qPrintable(readText(calls)));
    }

    // The package needs polkit's daemon (the service asks it about every client), and its installation creates the
    // group that may use the service's socket, once. The maintainer script runs with stand-ins of the system's tools
    // and of the service program: it records the installation root and enables the unit through deb-systemd-helper
    // at the first installation only; on an upgrade after an administrator disabled it (was-enabled false) the unit
    // stays disabled. No maintainer script asks systemctl to enable, disable, start or stop it.
    void packageCreatesTheGroup() {
        const QString build = qEnvironmentVariable("BREVANE_BUILD_DIR");
        const QString cpack = readText(build + "/CPackConfig.cmake");
        QVERIFY(!cpack.isEmpty());
        // polkitd among the package's dependencies (the QML modules the program loads are named beside it).
        const QRegularExpressionMatch depends =
                QRegularExpression(QStringLiteral("set\\(CPACK_DEBIAN_PACKAGE_DEPENDS \"([^\"]*)\"\\)")).match(cpack);
        QVERIFY(depends.hasMatch());
        QVERIFY2(depends.captured(1).split(QStringLiteral(", ")).contains(QStringLiteral("polkitd")),
                 qPrintable(depends.captured(1)));

        const QString folder = path("postinst");
        QVERIFY(QDir().mkpath(folder + "/bin"));
        const QString calls = folder + "/calls";
        const QString disabled = folder + "/disabled";
        const QString record = QStringLiteral("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '%1'\n").arg(calls);
        for (const QString &tool : {"groupadd", "systemctl", "service", "deb-systemd-invoke"})
            QVERIFY(writeFile(folder + "/bin/" + tool, record.toUtf8(), Executable));
        // deb-systemd-helper's was-enabled: true unless the administrator disabled the unit.
        QVERIFY(writeFile(
                folder + "/bin/deb-systemd-helper",
                (record + QStringLiteral("[ \"$1 $2\" = \"--quiet was-enabled\" ] && [ -e '%1' ] && exit 1\nexit 0\n")
                                  .arg(disabled))
                        .toUtf8(),
                Executable));
        // getent finds the group once the stand-in of groupadd has run.
        QVERIFY(writeFile(folder + "/bin/getent",
                          QStringLiteral("#!/bin/sh\ngrep -q '^groupadd' '%1' 2>/dev/null\n").arg(calls).toUtf8(),
                          Executable));
        QString script = readText(build + "/package/postinst");
        const qsizetype install = script.indexOf(QStringLiteral(" --install "));
        QVERIFY(install > 0);
        const qsizetype program = script.lastIndexOf(QLatin1Char(' '), install - 1) + 1;
        script.replace(program, install - program, folder + "/bin/service");
        QVERIFY(writeFile(folder + "/postinst", script.toUtf8(), Executable));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), folder + "/bin:/usr/bin:/bin");
        auto configure = [&](const QStringList &arguments) {
            QProcess postinst;
            postinst.setProcessEnvironment(environment);
            postinst.start(QStringLiteral("/bin/sh"), QStringList{folder + "/postinst"} + arguments);
            return postinst.waitForFinished(brevane::test::WaitCeilingMs) && postinst.exitCode() == 0;
        };
        const QString unit = QString::fromLatin1(update::ServiceUnit);
        const QString recorded = "service --install " + QString::fromLatin1(update::InstallPrefix);
        QVERIFY(configure({"configure"}));
        QStringList made = readText(calls).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(made.filter(QRegularExpression("^groupadd")),
                 QStringList{QStringLiteral("groupadd --system ") + update::ServiceGroup});
        QVERIFY2(made.contains(recorded), qPrintable(made.join('\n')));
        QVERIFY2(made.contains("deb-systemd-helper enable " + unit), qPrintable(made.join('\n')));
        // The administrator disables the unit; an upgrade keeps it so, and makes the group only once.
        QVERIFY(writeFile(disabled, {}));
        const qsizetype before = made.size();
        QVERIFY(configure({"configure", "2.0.69"}));
        made = readText(calls).split('\n', Qt::SkipEmptyParts).mid(before);
        QVERIFY2(!made.contains("deb-systemd-helper enable " + unit), qPrintable(made.join('\n')));
        QVERIFY2(made.contains("deb-systemd-helper update-state " + unit), qPrintable(made.join('\n')));
        QVERIFY2(made.contains(recorded), qPrintable(made.join('\n')));
        QCOMPARE(made.filter(QRegularExpression("^groupadd")), QStringList());
        for (const char *name : {"postinst", "prerm", "postrm"}) {
            const QString text = readText(build + "/package/" + QString::fromLatin1(name));
            QVERIFY(!text.isEmpty());
            QVERIFY2(!text.contains(QRegularExpression(
                             "(^|\n)[ \t]*systemctl[^\n]*\\b(enable|disable|start|stop|restart)\\b")),
                     name);
        }
    }

    // The service's installation carries its unit and its polkit files: the update action that the socket's clients
    // need, granted to the users of an active local session, and the rule that lets such a user start the service
    // (the updater starts it when it is not running).
    void installedWithPolkitFiles() {
        const QString prefix = path("installed");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral("cmake"), {"--install", qEnvironmentVariable("BREVANE_BUILD_DIR"), "--component",
                                                "UpdateService", "--prefix", prefix});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        QVERIFY(QFileInfo(prefix + "/lib/systemd/system/brevanepbx-update.service").isFile());
        QVERIFY(QFileInfo(prefix + "/libexec/brevanepbx/BrevaneUpdateService").isExecutable());

        // The action's defaults.
        QFile policy(prefix + "/share/polkit-1/actions/org.brevanepbx.update.policy");
        QVERIFY(policy.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&policy);
        QString action;
        QMap<QString, QString> defaults;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("action")) action = xml.attributes().value("id").toString();
            if (xml.name() == QLatin1String("allow_any") || xml.name() == QLatin1String("allow_inactive") ||
                xml.name() == QLatin1String("allow_active"))
                defaults[xml.name().toString()] = xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(action, QString::fromLatin1(update::PolkitUpdateAction));
        QCOMPARE(defaults,
                 (QMap<QString, QString>{{"allow_any", "no"}, {"allow_inactive", "no"}, {"allow_active", "yes"}}));

        // The rule, run as polkit runs it.
        const QString rules = readText(prefix + "/share/polkit-1/rules.d/50-brevanepbx-update.rules");
        QVERIFY(!rules.isEmpty());
        QJSEngine engine;
        engine.evaluate(QStringLiteral("var polkit = {Result: {YES: 'yes', NO: 'no', AUTH_ADMIN: 'auth_admin'}, "
                                       "rules: [], addRule: function (rule) { this.rules.push(rule); }};"));
        const QJSValue loaded = engine.evaluate(rules);
        QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
        QCOMPARE(engine.evaluate("polkit.rules.length").toInt(), 1);
        auto decide = [&](const QString &id, const QString &unit, const QString &verb, bool local, bool active) {
            const QJSValue result = engine.evaluate(
                    QStringLiteral("polkit.rules[0]({id: '%1', lookup: function (key) { return {unit: '%2', verb: "
                                   "'%3'}[key]; }}, {user: 'alice', local: %4, active: %5, isInGroup: function () "
                                   "{ return false; }})")
                            .arg(id, unit, verb, local ? "true" : "false", active ? "true" : "false"));
            return result.isUndefined() || result.isNull() ? QStringLiteral("none") : result.toString();
        };
        const QString manage = QStringLiteral("org.freedesktop.systemd1.manage-units");
        const QString unit = QString::fromLatin1(update::ServiceUnit);
        QCOMPARE(decide(manage, unit, "start", true, true), QStringLiteral("yes"));
        QCOMPARE(decide(manage, unit, "start", false, true), QStringLiteral("none"));
        QCOMPARE(decide(manage, unit, "start", true, false), QStringLiteral("none"));
        QCOMPARE(decide(manage, unit, "stop", true, true), QStringLiteral("none"));
        QCOMPARE(decide(manage, unit, "restart", true, true), QStringLiteral("none"));
        QCOMPARE(decide(manage, "ssh.service", "start", true, true), QStringLiteral("none"));
        QCOMPARE(decide("org.freedesktop.systemd1.manage-unit-files", unit, "start", true, true),
                 QStringLiteral("none"));
    }
};

QTEST_MAIN(TstUpdateService)
#include "tst_update_service.moc"

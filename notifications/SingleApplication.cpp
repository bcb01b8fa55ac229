/*
 * Decides at start-up whether this process is the primary instance and carries byte messages from
 * later starts to it. Starts that compute the same key meet at three files in one directory: a
 * mapped block guarded by flock, a lock file whose holder is the primary, and a local socket. The
 * constructor holds the block's lock from opening until the role is settled, so two starts cannot
 * choose at once. Each frame on the socket is answered with one acknowledgement byte: a length,
 * then a hello, then any number of length and message pairs. The primary follows each peer with a
 * small state machine keyed by the socket.
 */
#include "notifications/SingleApplication.hpp"
#include "notifications/SingleApplicationPrivate.hpp"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Time left of a budget; a negative budget stays negative (the caller's "no limit").
int remainingOf(int msecs, const QElapsedTimer &timer) {
    // A budget of 100 ms with 130 ms gone gives 0, not -30: a negative result would turn a spent
    // budget into "no limit".
    if (msecs < 0) return -1;
    return int(qMax<qint64>(0, msecs - timer.elapsed()));
}

// Directory of the shared block, the lock file and the local server's socket: the user's private run-time directory.
// Without one (no XDG_RUNTIME_DIR, and its stand-in in the temporary folder taken by another user), a folder of the
// user's cache, never the shared temporary folder itself: anyone could make the names there first.
QString runtimeDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
              QStringLiteral("/brevanepbx-run");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The platform's own run-time location may be reported without existing yet, so it is created
    // here too; for the cache folder this changes nothing.
    QDir().mkpath(dir);
    return dir;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// SharedBlock
// ---------------------------------------------------------------------------------------------------------------------

SharedBlock::~SharedBlock() {
    // Closing the descriptor also gives up a flock still held on it, so an object deleted while
    // locked does not keep other starts waiting.
    if (mData) ::munmap(mData, size_t(mSize));
    if (mFd >= 0) ::close(mFd);
}

// Reads errno, so it must run straight after the failed call. It returns false so that callers can
// report and leave in one statement.
bool SharedBlock::fail(const QString &what) {
    mError = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool SharedBlock::open(qint64 size, bool &created) {
    // O_NOFOLLOW refuses a symbolic link at this name, and O_CLOEXEC keeps programs that this
    // process starts from inheriting the descriptor and, with it, the lock.
    mFd = ::open(QFile::encodeName(mPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mFd < 0) return fail(QStringLiteral("cannot open ") + mPath);
    struct stat info {};
    if (::fstat(mFd, &info) != 0) return fail(QStringLiteral("cannot read ") + mPath);
    // The check uses the opened descriptor rather than the path, so it judges the very file that
    // will be mapped.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        // The calls before succeeded and left no useful errno; fail() needs one for its text.
        errno = EPERM;
        return fail(mPath + QStringLiteral(" is not a file of the user's own"));
    }
    if (!lock()) return false;
    // The first start sizes the file; a file cut short is made whole again, as a new block.
    created = info.st_size < size;
    if (created && ::ftruncate(mFd, size) != 0) return fail(QStringLiteral("cannot size ") + mPath);
    mData = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, mFd, 0);
    if (mData == MAP_FAILED) {
        // MAP_FAILED is not a null pointer; without this the destructor would try to unmap it.
        mData = nullptr;
        return fail(QStringLiteral("cannot map ") + mPath);
    }
    mSize = size;
    if (created) std::memset(mData, 0, size_t(size));
    return true;
}

bool SharedBlock::lock() {
    // A signal can interrupt the wait for the lock; that is no failure, so the wait starts again.
    // There is no time limit here.
    while (::flock(mFd, LOCK_EX) != 0)
        if (errno != EINTR) return fail(QStringLiteral("cannot lock ") + mPath);
    return true;
}

bool SharedBlock::unlock() { return ::flock(mFd, LOCK_UN) == 0 || fail(QStringLiteral("cannot unlock ") + mPath); }

// ---------------------------------------------------------------------------------------------------------------------
// SingleApplicationPrivate
// ---------------------------------------------------------------------------------------------------------------------

SingleApplicationPrivate::SingleApplicationPrivate(SingleApplication *owner) : QObject(nullptr), q(owner) {}

// Takes the instance down in an order that matters: the outgoing socket first, then, under the
// block's lock, the server and the primary's entry in the block, and the primary lock last. The
// next primary removes the socket file as soon as it gets that lock, so our server must be gone by
// then.
SingleApplicationPrivate::~SingleApplicationPrivate() {
    if (socket) {
        socket->close();
        delete socket;
        socket = nullptr;
    }
    if (memory) {
        memory->lock();
        // Only a primary has a server, so a leaving secondary does not touch the block;
        // secondaryCount is not lowered and its number is not handed out again.
        if (server) {
            // Peers are children of the server; drop our handlers first so nothing runs while they go.
            for (QLocalSocket *peer : connections.keys())
                disconnect(peer, nullptr, this, nullptr);
            connections.clear();
            server->close();
            delete server;
            server = nullptr;
            InstanceBlock *b = block();
            b->primary = 0;
            b->primaryPid = -1;
            b->primaryUser[0] = '\0';
            b->checksum = blockChecksum(b);
        }
        memory->unlock();
        delete memory;
        memory = nullptr;
    }
    if (primaryLock) primaryLock->unlock();
}

QString SingleApplicationPrivate::currentUserName() {
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit; 16384 bytes are used then.
    QByteArray buffer(size > 0 ? int(size) : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and only the null result pointer
    // tells; the USER variable is the fallback.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

// Waits 8 to 17 ms, as bounded(10) yields 0 to 9. The random part keeps processes started together
// from retrying in step.
void SingleApplicationPrivate::randomPause() { QThread::msleep(8 + QRandomGenerator::global()->bounded(10)); }

// Covers the 144 bytes before the checksum field (1 + 3 + 4 + 8 + 128), gap included. Every change
// to one of those fields must be followed by a new checksum while the block is locked, or the next
// start finds the block inconsistent.
quint16 SingleApplicationPrivate::blockChecksum(const InstanceBlock *b) {
    return qChecksum(QByteArrayView(reinterpret_cast<const char *>(b), offsetof(InstanceBlock, checksum)),
                     Qt::ChecksumIso3309);
}

// With a 44-character key the body has 55 bytes: 4 for the array length, 44 for the key, 1 for the
// kind, 4 for the number and 2 for the checksum, which covers the 53 bytes before it. The stream
// version is fixed so that both ends agree on the layout.
QByteArray SingleApplicationPrivate::helloBody(const QString &instanceKey, HelloKind kind, quint32 instanceNumber) {
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    stream << instanceKey.toLatin1() << quint8(kind) << instanceNumber;
    stream << quint16(qChecksum(body, Qt::ChecksumIso3309));
    return body;
}

// Eight bytes, big-endian as QDataStream writes by default: a 55-byte hello is announced by seven
// zero bytes and 0x37.
QByteArray SingleApplicationPrivate::lengthFrame(qint64 length) {
    QByteArray frame;
    QDataStream stream(&frame, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    stream << length;
    return frame;
}

void SingleApplicationPrivate::addUserData(const QString &userData) { data.append(userData); }

// All starts must feed the same pieces in the same order to meet. The key is computed once, in the
// constructor, so application names, version or user data set later do not enter it.
QString SingleApplicationPrivate::computeInstanceKey() const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("SingleApplication", 17));
    hash.addData(QCoreApplication::applicationName().toUtf8());
    hash.addData(QCoreApplication::organizationName().toUtf8());
    hash.addData(QCoreApplication::organizationDomain().toUtf8());
    if (!data.isEmpty()) hash.addData(data.join(QString()).toUtf8());
    if (!(options & SingleApplication::WithoutVersion)) hash.addData(QCoreApplication::applicationVersion().toUtf8());
    // The path is lowered, so two paths that differ only in case give the same key.
    if (!(options & SingleApplication::WithoutPath))
        hash.addData(QCoreApplication::applicationFilePath().toLower().toUtf8());
    if (options & SingleApplication::PerUser) hash.addData(currentUserName().toUtf8());
    // The 32-byte hash becomes 44 Base64 characters. The key serves as a file name, where a slash
    // would be read as a directory separator.
    return QString::fromUtf8(hash.result().toBase64().replace('/', '_'));
}

InstanceBlock *SingleApplicationPrivate::block() const { return static_cast<InstanceBlock *>(memory->data()); }

// Call with the block locked. Numbering starts over too: the next secondary gets 1.
void SingleApplicationPrivate::resetBlock() {
    InstanceBlock *b = block();
    b->primary = 0;
    b->secondaryCount = 0;
    b->primaryPid = -1;
    b->primaryUser[0] = '\0';
    b->checksum = blockChecksum(b);
}

bool SingleApplicationPrivate::blockConsistent() const {
    const InstanceBlock *b = block();
    return b->checksum == blockChecksum(b);
}

// Call with both the block's lock and the primary lock held. secondaryCount is left alone, so
// numbers run on from one primary to the next as long as the block is not reset.
void SingleApplicationPrivate::becomePrimary() {
    InstanceBlock *b = block();
    b->primary = 1;
    b->primaryPid = QCoreApplication::applicationPid();
    // Keeps at most 127 bytes of the name and a closing zero.
    qstrncpy(b->primaryUser, currentUserName().toUtf8().constData(), sizeof(b->primaryUser));
    b->checksum = blockChecksum(b);
    instanceNumber = 0;

    // We hold the primary lock, so a socket file left at this name belongs to a primary that is gone.
    QLocalServer::removeServer(serverPath);
    server = new QLocalServer();
    // The access option has to be set before listen(), which applies it when the socket is made.
    server->setSocketOptions((options & SingleApplication::PerUser) ? QLocalServer::UserAccessOption
                                                                    : QLocalServer::WorldAccessOption);
    // A failed listen only leaves a warning: the process stays primary because it holds the lock
    // file, and server stays set.
    if (!server->listen(serverPath))
        qWarning().noquote() << "SingleApplication: Unable to listen on" << serverPath << server->errorString();
    connect(server, &QLocalServer::newConnection, this, &SingleApplicationPrivate::slotConnectionEstablished);
}

// Call with the block locked, otherwise two starts could read the same count and share a number.
// The first secondary after a reset turns 0 into 1; 0 itself is the primary's number.
void SingleApplicationPrivate::becomeSecondary() {
    InstanceBlock *b = block();
    b->secondaryCount += 1;
    b->checksum = blockChecksum(b);
    instanceNumber = b->secondaryCount;
}

// Connects if needed and introduces this process. A socket that is still connected is reused
// without a second hello, so the kind matters only for a new connection. True means the primary
// has acknowledged the hello, not merely that the connection stands.
bool SingleApplicationPrivate::openPrimaryConnection(int msecs, HelloKind kind) {
    QElapsedTimer timer;
    timer.start();
    if (!socket) socket = new QLocalSocket();
    if (socket->state() == QLocalSocket::ConnectedState) return true;

    // The primary may hold its lock but not listen yet, so a refused connection is tried again
    // until the budget is spent. With 100 ms and a pause of 8 to 17 ms per round, that is several
    // attempts; a negative budget gets one.
    for (;;) {
        randomPause();
        if (socket->state() != QLocalSocket::ConnectingState) socket->connectToServer(serverPath, QIODevice::ReadWrite);
        if (socket->state() == QLocalSocket::ConnectingState) {
            const int left = remainingOf(msecs, timer);
            socket->waitForConnected(left < 0 ? SingleApplication::UnlimitedWaitCapMs : left);
        }
        if (socket->state() == QLocalSocket::ConnectedState) break;
        if (msecs < 0 || timer.elapsed() >= msecs) {
            socket->abort();
            return false;
        }
    }
    return sendAcknowledgedMessage(remainingOf(msecs, timer), helloBody(key, kind, instanceNumber),
                                   SingleApplication::ReturnAfterAck);
}

// The length goes first and the body follows only once it is acknowledged, both from one budget.
// An empty body works as well: the primary finds a frame of 0 bytes complete at once and sends its
// second acknowledgement without further data.
bool SingleApplicationPrivate::sendAcknowledgedMessage(int msecs, const QByteArray &body, int sendMode) {
    QElapsedTimer timer;
    timer.start();
    if (!sendAcknowledgedFrame(remainingOf(msecs, timer), lengthFrame(body.size()))) return false;
    const bool delivered = sendAcknowledgedFrame(remainingOf(msecs, timer), body);
    // This wait comes on top of msecs and its outcome is not reported; the return value speaks
    // only of the acknowledgement.
    if (socket && sendMode == SingleApplication::WaitForPrimaryExit &&
        socket->state() != QLocalSocket::UnconnectedState)
        socket->waitForDisconnected(SingleApplication::UnlimitedWaitCapMs);
    return delivered;
}

bool SingleApplicationPrivate::sendAcknowledgedFrame(int msecs, const QByteArray &bytes) {
    if (!socket || socket->state() != QLocalSocket::ConnectedState) return false;
    socket->write(bytes);
    socket->flush();
    // A negative budget means "as long as it takes" to the caller, but a primary that stopped answering must
    // not keep us here: cap the wait.
    const int limit = msecs < 0 ? SingleApplication::UnlimitedWaitCapMs : msecs;
    QElapsedTimer timer;
    timer.start();
    while (socket->bytesAvailable() < 1) {
        // The primary closes the connection on a hello it rejects, which ends the wait here.
        if (socket->state() != QLocalSocket::ConnectedState) return false;
        const qint64 left = qMax<qint64>(0, limit - timer.elapsed());
        if (!socket->waitForReadyRead(int(left))) {
            // No acknowledgement in time: a late one would put the stream out of step, so start over next time.
            socket->abort();
            return false;
        }
    }
    char ack = 0;
    if (!socket->getChar(&ack)) return false;
    if (ack != Ack) {
        // Anything else than the acknowledgement means the stream is out of step: start over next time.
        socket->abort();
        return false;
    }
    return true;
}

void SingleApplicationPrivate::slotConnectionEstablished() {
    while (server && server->hasPendingConnections()) {
        QLocalSocket *peer = server->nextPendingConnection();
        if (!peer) return;
        // The entry must exist before the handlers are connected, since each of them looks the
        // peer up in the map.
        connections.insert(peer, PeerConnection());
        // The instance number is read when the socket closes, because it is still 0 now and
        // arrives only with the hello.
        connect(peer, &QLocalSocket::aboutToClose, this,
                [this, peer]() { slotClientConnectionClosed(peer, connections.value(peer).instanceId); });
        connect(peer, &QLocalSocket::disconnected, peer, &QLocalSocket::deleteLater);
        // The pointer serves only as a map key here; the socket behind it is already being
        // destroyed.
        connect(peer, &QObject::destroyed, this, [this, peer]() { connections.remove(peer); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer]() { dispatch(peer); });
        // Bytes may already wait in the socket when it is handed to us.
        if (peer->bytesAvailable() > 0) dispatch(peer);
    }
}

// Runs the peer's state machine until too few bytes are left for the current stage. The stages go
// from HelloHeader through HelloBody to MessageHeader and MessageBody, and then between the last
// two. readyRead says nothing about frame borders, so one call may handle several frames or none.
void SingleApplicationPrivate::dispatch(QLocalSocket *peer) {
    for (;;) {
        // Looked up anew in each round: the steps below close peers and emit signals, and either
        // may change the map.
        auto it = connections.find(peer);
        if (it == connections.end()) return;
        switch (it->stage) {
            case PeerStage::HelloHeader:
                if (!readFrameHeader(peer, PeerStage::HelloBody)) return;
                break;
            case PeerStage::HelloBody:
                if (!readHelloBody(peer)) return;
                break;
            case PeerStage::MessageHeader:
                if (!readFrameHeader(peer, PeerStage::MessageBody)) return;
                break;
            case PeerStage::MessageBody:
                if (!frameArrived(peer)) return;
                slotDataAvailable(peer, it->instanceId);
                break;
        }
    }
}

bool SingleApplicationPrivate::readFrameHeader(QLocalSocket *peer, PeerStage nextStage) {
    auto it = connections.find(peer);
    // A header that has arrived only in part stays in the socket until all 8 bytes are there.
    if (it == connections.end() || peer->bytesAvailable() < qint64(sizeof(qint64))) return false;
    QDataStream stream(peer);
    stream.setVersion(QDataStream::Qt_5_6);
    qint64 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length < 0) {
        peer->close();
        return false;
    }
    it->frameLength = length;
    it->stage = nextStage;
    sendAck(peer);
    return true;
}

bool SingleApplicationPrivate::frameArrived(QLocalSocket *peer) const {
    auto it = connections.constFind(peer);
    if (it == connections.constEnd()) return false;
    return peer->bytesAvailable() >= it->frameLength;
}

// Accepts a peer only if its hello parses, names our own key and matches its checksum; otherwise
// the connection is closed without an acknowledgement, and the sender sees its attempt fail.
bool SingleApplicationPrivate::readHelloBody(QLocalSocket *peer) {
    if (!frameArrived(peer)) return false;
    auto it = connections.find(peer);
    const QByteArray body = peer->read(it->frameLength);

    QDataStream stream(body);
    stream.setVersion(QDataStream::Qt_5_6);
    QByteArray peerKey;
    quint8 kind = 0;
    quint32 number = 0;
    quint16 checksum = 0;
    stream >> peerKey >> kind >> number >> checksum;
    // The size test must come first: it keeps first() from being given a negative length. For a
    // 55-byte body the checksum is taken over the first 53.
    const bool valid = body.size() >= 2 && stream.status() == QDataStream::Ok && peerKey == key.toLatin1() &&
                       checksum == qChecksum(QByteArrayView(body).first(body.size() - 2), Qt::ChecksumIso3309);
    if (!valid) {
        peer->close();
        return false;
    }
    it->instanceId = number;
    it->stage = PeerStage::MessageHeader;
    // A start that is about to exit is announced whatever the options say, a lasting secondary
    // only with SecondaryNotice, and a mere message sender not at all. Slots connected directly
    // run before the acknowledgement, so their time counts against the sender's wait.
    if (HelloKind(kind) == HelloKind::StartAttempt ||
        (HelloKind(kind) == HelloKind::SecondaryStart && (options & SingleApplication::SecondaryNotice)))
        Q_EMIT q->instanceStarted();
    sendAck(peer);
    return true;
}

void SingleApplicationPrivate::slotDataAvailable(QLocalSocket *peer, quint32 instanceId) {
    auto it = connections.find(peer);
    // Also reached from the closing handler, at any stage; the stage test keeps bytes of a hello
    // or a header from being delivered as a message.
    if (it == connections.end() || it->stage != PeerStage::MessageBody || !frameArrived(peer)) return;
    const QByteArray message = peer->read(it->frameLength);
    it->stage = PeerStage::MessageHeader;
    // Acknowledged before the signal, so a slow receiver does not hold up the sender. The
    // acknowledgement means "read", not "handled".
    sendAck(peer);
    Q_EMIT q->receivedMessage(instanceId, message);
}

// Last chance to deliver a message that is complete but unread when the socket closes; an
// incomplete one is dropped.
void SingleApplicationPrivate::slotClientConnectionClosed(QLocalSocket *peer, quint32 instanceId) {
    if (peer->bytesAvailable() > 0) slotDataAvailable(peer, instanceId);
}

void SingleApplicationPrivate::sendAck(QLocalSocket *peer) {
    peer->putChar(Ack);
    peer->flush();
}

// ---------------------------------------------------------------------------------------------------------------------
// SingleApplication
// ---------------------------------------------------------------------------------------------------------------------

SingleApplication::SingleApplication(int &argc, char *argv[], bool allowSecondary, int options, int timeout,
                                     const QString &userData)
    : QApplication(argc, argv), d(new SingleApplicationPrivate(this)) {
    // Options and user data must be in place before the key is computed, as both enter it.
    d->options = options;
    if (!userData.isEmpty()) d->addUserData(userData);
    d->key = d->computeInstanceKey();
    const QString directory = runtimeDirectory();
    d->serverPath = directory + QLatin1Char('/') + d->key;
    SingleApplicationPrivate::randomPause();

    d->memory = new SharedBlock(d->serverPath + QStringLiteral(".block"));
    bool created = false;
    if (!d->memory->open(SingleApplicationPrivate::BlockSize, created))
        abortOnBlockError("SingleApplication: Unable to open the shared block.");
    // An all-zero block is not the resting state, which has -1 as primaryPid and a checksum that
    // fits.
    if (created) d->resetBlock();

    QElapsedTimer timer;
    timer.start();
    while (!d->blockConsistent()) {
        if (timer.elapsed() > 5000) {
            qWarning() << "SingleApplication: Shared memory block has been in an inconsistent state from more than "
                          "5s. Assuming primary instance failure.";
            // The reset writes a fitting checksum, so the loop condition ends the loop right after
            // the continue.
            d->resetBlock();
            continue;
        }
        // Lets another process take the block and finish or repair it during the pause; the lock
        // is taken again before the next check.
        if (!d->memory->unlock()) {
            qDebug() << "SingleApplication: Unable to unlock memory for random wait.";
            qDebug() << d->memory->errorString();
        }
        SingleApplicationPrivate::randomPause();
        if (!d->memory->lock()) abortOnBlockError("SingleApplication: Unable to lock memory after random wait.");
    }

    // The primary is whoever holds the lock file. Unlike the shared block, a lock left by a process that died is
    // recognised as stale and taken over, so a crashed primary never keeps later starts from running.
    d->primaryLock = std::make_unique<QLockFile>(d->serverPath + QStringLiteral(".lock"));
    // Zero turns off expiry by age: a primary may run for days, and its lock must not be taken for
    // a stale one just because it is old.
    d->primaryLock->setStaleLockTime(0);
    if (d->primaryLock->tryLock(0)) {
        d->becomePrimary();
        if (!d->memory->unlock()) {
            qDebug() << "SingleApplication: Unable to unlock memory after primary start.";
            qDebug() << d->memory->errorString();
        }
        return;
    }
    // Only LockFailedError means that another process holds the lock. Anything else, such as a
    // folder without write access, says nothing about a primary, so the start gives up instead of
    // acting as a secondary.
    if (d->primaryLock->error() != QLockFile::LockFailedError) {
        d->memory->unlock();
        abortOnBlockError("SingleApplication: Unable to create the primary lock file " + d->primaryLock->fileName());
    }

    if (allowSecondary) {
        // Must come before the hello, which carries the number taken here. The block stays locked
        // during the hello, so other starts wait for up to its time-out.
        d->becomeSecondary();
        if (options & SecondaryNotice) d->openPrimaryConnection(timeout, HelloKind::SecondaryStart);
        if (!d->memory->unlock()) {
            qDebug() << "SingleApplication: Unable to unlock memory after secondary start.";
            qDebug() << d->memory->errorString();
        }
        return;
    }

    if (!d->memory->unlock()) {
        qDebug() << "SingleApplication: Unable to unlock memory at end of execution.";
        qDebug() << d->memory->errorString();
    }
    // This start took no number, so its hello carries 0. The result is ignored: the process exits
    // with success even if the primary did not answer.
    d->openPrimaryConnection(timeout, HelloKind::StartAttempt);
    // exit() does not unwind the stack and this object is still being constructed, so its
    // destructor would not run; the sockets and locks are released by hand.
    delete d;
    d = nullptr;
    ::exit(EXIT_SUCCESS);
}

// Deleted here, before the QApplication base is torn down, so the sockets and the server go while
// the application object still exists.
SingleApplication::~SingleApplication() { delete d; }

void SingleApplication::abortOnBlockError(const QString &what) {
    qCritical().noquote() << what;
    // Printed before d is deleted, because the error text lives in the block object.
    if (d->memory) qCritical().noquote() << "SingleApplication: " + d->memory->errorString();
    delete d;
    d = nullptr;
    ::exit(EXIT_FAILURE);
}

bool SingleApplication::isPrimary() const { return d && d->server != nullptr; }

bool SingleApplication::isSecondary() const { return !isPrimary(); }

quint32 SingleApplication::getInstanceId() const { return d->instanceNumber; }

// Gives -1 when the last primary left in order; one that crashed leaves its number in the block
// until the next primary overwrites it.
qint64 SingleApplication::getPrimaryPid() const {
    d->memory->lock();
    const qint64 pid = d->block()->primaryPid;
    d->memory->unlock();
    return pid;
}

QString SingleApplication::getPrimaryUser() const {
    d->memory->lock();
    // Copied while locked, since another process may rewrite the block afterwards; the length is
    // capped at the 128 bytes of the field.
    const QByteArray user(d->block()->primaryUser, int(qstrnlen(d->block()->primaryUser, 128)));
    d->memory->unlock();
    return QString::fromUtf8(user);
}

QString SingleApplication::getCurrentUser() const { return SingleApplicationPrivate::currentUserName(); }

QStringList SingleApplication::getUserData() const { return d->data; }

QString SingleApplication::instanceKey() const { return d->key; }

QString SingleApplication::serverName() const { return d->serverPath; }

bool SingleApplication::sendMessage(const QByteArray &message, int timeout, int sendMode) {
    if (isPrimary()) return false;
    QElapsedTimer timer;
    timer.start();
    // Connecting and sending share one time-out: if the connection took 30 of 100 ms, 70 are left
    // for the message.
    if (!d->openPrimaryConnection(timeout, HelloKind::MessageSender)) return false;
    return d->sendAcknowledgedMessage(remainingOf(timeout, timer), message, sendMode);
}

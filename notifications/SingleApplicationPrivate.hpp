#ifndef SINGLE_APPLICATION_PRIVATE_H_
#define SINGLE_APPLICATION_PRIVATE_H_

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <memory>

class SingleApplication;

// The shared block every start attaches to (152 bytes, machine byte order).
struct InstanceBlock {
    quint8 primary;
    quint8 gap[3];
    quint32 secondaryCount;
    qint64 primaryPid;
    char primaryUser[128];
    quint16 checksum;
    quint8 tail[6];
};
static_assert(sizeof(InstanceBlock) == 152, "the shared block is 152 bytes");

// The block of every start: a file of the user's own run-time folder, mapped into memory and locked with flock. (A
// System V block would need a key file in the shared temporary folder, where another user could make it first and so
// keep every start from running.)
class SharedBlock {
public:
    explicit SharedBlock(const QString &path) : mPath(path) {}
    ~SharedBlock();
    SharedBlock(const SharedBlock &) = delete;
    SharedBlock &operator=(const SharedBlock &) = delete;

    // Opens the file (made when missing: then created is true and the block is all zeros) and maps it, locked.
    bool open(qint64 size, bool &created);
    bool lock();
    bool unlock();
    void *data() const { return mData; }
    QString errorString() const { return mError; }

private:
    bool fail(const QString &what);

    QString mPath;
    QString mError;
    int mFd = -1;
    void *mData = nullptr;
    qint64 mSize = 0;
};

enum class PeerStage : quint8 { HelloHeader = 0, HelloBody = 1, MessageHeader = 2, MessageBody = 3 };
enum class HelloKind : quint8 { NoHello = 0, StartAttempt = 1, SecondaryStart = 2, MessageSender = 3 };

struct PeerConnection {
    qint64 frameLength = 0;
    quint32 instanceId = 0;
    PeerStage stage = PeerStage::HelloHeader;
};

class SingleApplicationPrivate : public QObject {
    Q_OBJECT
public:
    static constexpr int BlockSize = sizeof(InstanceBlock);
    static constexpr char Ack = '\n';

    explicit SingleApplicationPrivate(SingleApplication *q);
    ~SingleApplicationPrivate() override;

    static QString currentUserName();
    static void randomPause();
    static quint16 blockChecksum(const InstanceBlock *block);
    // Builds the hello body: key (Latin-1, as a QByteArray), kind, instance number, checksum.
    static QByteArray helloBody(const QString &key, HelloKind kind, quint32 instanceNumber);
    static QByteArray lengthFrame(qint64 length);

    void addUserData(const QString &data);
    QString computeInstanceKey() const;
    InstanceBlock *block() const;
    void resetBlock();
    bool blockConsistent() const;
    void becomePrimary();
    void becomeSecondary();
    bool openPrimaryConnection(int msecs, HelloKind kind);
    bool sendAcknowledgedMessage(int msecs, const QByteArray &body, int sendMode);
    bool sendAcknowledgedFrame(int msecs, const QByteArray &bytes);

    SingleApplication *q = nullptr;
    SharedBlock *memory = nullptr;
    std::unique_ptr<QLockFile> primaryLock;
    QLocalSocket *socket = nullptr;
    QLocalServer *server = nullptr;
    quint32 instanceNumber = 0;
    QString key;
    QString serverPath;
    int options = 0;
    QMap<QLocalSocket *, PeerConnection> connections;
    QStringList data;

public Q_SLOTS:
    void slotConnectionEstablished();
    void slotDataAvailable(QLocalSocket *peer, quint32 instanceId);
    void slotClientConnectionClosed(QLocalSocket *peer, quint32 instanceId);

private:
    void dispatch(QLocalSocket *peer);
    bool readFrameHeader(QLocalSocket *peer, PeerStage nextStage);
    bool frameArrived(QLocalSocket *peer) const;
    bool readHelloBody(QLocalSocket *peer);
    static void sendAck(QLocalSocket *peer);
};

#endif

#ifndef SINGLE_APPLICATION_H_
#define SINGLE_APPLICATION_H_

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QStringList>

class SingleApplicationPrivate;

// One running instance per user: the first start becomes the primary instance and opens a local server,
// later starts become secondary instances that can hand byte messages over to the primary.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    // Options given to the constructor, combined as flags.
    enum Option {
        PerUser = 1,         // the user name enters the key; only the same user may connect
        SecondaryNotice = 4, // secondaries announce themselves and the primary emits instanceStarted
        WithoutVersion = 8,  // the application version is left out of the key
        WithoutPath = 16     // the executable path is left out of the key
    };
    enum SendMode {
        ReturnAfterAck = 0,
        WaitForPrimaryExit = 1 // after the acknowledgement also wait until the primary closes the connection
    };

    // Every wait the caller leaves unlimited (negative time-out) is capped at this many milliseconds, so a
    // primary that stopped answering can never hold a secondary forever.
    static constexpr int UnlimitedWaitCapMs = 5000;

    SingleApplication(int &argc, char *argv[], bool allowSecondary = false, int options = PerUser, int timeout = 1000,
                      const QString &userData = QString());
    ~SingleApplication() override;

    bool isPrimary() const;
    bool isSecondary() const;
    quint32 getInstanceId() const;
    qint64 getPrimaryPid() const;
    QString getPrimaryUser() const;
    QString getCurrentUser() const;
    QStringList getUserData() const;
    // The instance key (44 characters) and the full name of the primary's local server.
    QString instanceKey() const;
    QString serverName() const;

    // In a secondary: hands the message to the primary and returns whether it was acknowledged.
    bool sendMessage(const QByteArray &message, int timeout = 100, int sendMode = ReturnAfterAck);

Q_SIGNALS:
    void instanceStarted();
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    friend class SingleApplicationPrivate;
    [[noreturn]] void abortOnBlockError(const QString &what);
    SingleApplicationPrivate *d = nullptr;
};

#endif

#ifndef LOCK_EVENT_FILTER_H_
#define LOCK_EVENT_FILTER_H_

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

// Tells when the user's session is locked or unlocked.
// On Windows the session-change window message arrives through the native event filter. On Linux the native filter
// lets everything pass and the source is D-Bus: the screen saver's ActiveChanged(bool) on the session bus
// (org.freedesktop.ScreenSaver or org.gnome.ScreenSaver) and logind's Lock/Unlock signals of this session on the
// system bus. A bus that is not there is left out; nothing fails or waits for it. A session already locked at start
// (the screen saver's GetActive, logind's LockedHint of this session) is announced once its answer comes, unless a
// lock or unlock was signalled meanwhile.
class LockEventFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit LockEventFilter(QObject *parent = nullptr);
    // Listens on the given buses instead of the default session and system buses.
    LockEventFilter(const QDBusConnection &sessionBus, const QDBusConnection &systemBus, QObject *parent = nullptr);
    ~LockEventFilter() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Whether the screen-saver and logind signals are being followed (for diagnostics).
    bool isWatchingScreenSaver() const;
    bool isWatchingLogind() const;

Q_SIGNALS:
    void sessionLockedChanged(bool locked);

private Q_SLOTS:
    void onScreenSaverActiveChanged(bool active);
    void onSessionLock();
    void onSessionUnlock();

private:
    void watchScreenSaver(QDBusConnection bus);
    void watchLogind(QDBusConnection bus);
    void connectLogindSession(QDBusConnection bus, const QString &sessionPath);

    void applyStartState();

    bool mWatchingScreenSaver = false;
    bool mSignalled = false;
    bool mStartLockApplied = false;
    bool mWatchingLogind = false;
};

#endif

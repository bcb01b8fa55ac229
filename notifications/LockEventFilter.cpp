/*
 * Turns lock news from several sources into one signal, sessionLockedChanged. On D-Bus,
 * construction subscribes to the screen savers at once, while logind takes a chain of calls: find
 * the session's object path, subscribe to it, then read its lock hint. Subscriptions come before
 * the state queries, and the slots set mSignalled so that applyStartState can drop answers that a
 * live signal has overtaken. Replies arrive through the event loop, so construction doesn't wait
 * for them.
 */
#include "notifications/LockEventFilter.hpp"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QtDebug>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
constexpr auto LogindService = "org.freedesktop.login1";
constexpr auto LogindPath = "/org/freedesktop/login1";
constexpr auto LogindManager = "org.freedesktop.login1.Manager";
constexpr auto LogindSession = "org.freedesktop.login1.Session";
// Replies from logind are awaited asynchronously; a daemon that does not answer is given up after this long.
constexpr int LogindCallTimeoutMs = 3000;

struct ScreenSaverSource {
    const char *service;
    const char *path;
    const char *interface;
};
// The order gives no priority: watchScreenSaver subscribes to and queries every entry, so a
// desktop answering on more than one can have the same state announced more than once.
constexpr ScreenSaverSource ScreenSaverSources[] = {
        {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
        {"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver"},
        {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};
} // namespace

LockEventFilter::LockEventFilter(QObject *parent)
    : LockEventFilter(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), parent) {}

// Finished calls are reported from the event loop, so a receiver connected right after
// construction still hears of a session locked at start.
LockEventFilter::LockEventFilter(const QDBusConnection &sessionBus, const QDBusConnection &systemBus, QObject *parent)
    : QObject(parent) {
    watchScreenSaver(sessionBus);
    watchLogind(systemBus);
}

LockEventFilter::~LockEventFilter() = default;

bool LockEventFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) {
    Q_UNUSED(eventType)
    Q_UNUSED(result)
#ifdef Q_OS_WIN
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != 689) return false; // WM_WTSSESSION_CHANGE
    // Only a lock (7) or an unlock (8) changes the state: a remote connection or a log-on event while the
    // screen is locked must not count as unlocked.
    if (msg->wParam == 7)
        Q_EMIT sessionLockedChanged(true);
    else if (msg->wParam == 8)
        Q_EMIT sessionLockedChanged(false);
    // True ends Qt's own handling of the message, for session changes that emitted nothing as
    // well.
    return true;
#else
    Q_UNUSED(message)
    return false;
#endif
}

// True once at least one subscription was accepted by the bus connection; this doesn't show that a
// screen saver is running.
bool LockEventFilter::isWatchingScreenSaver() const { return mWatchingScreenSaver; }

bool LockEventFilter::isWatchingLogind() const { return mWatchingLogind; }

void LockEventFilter::watchScreenSaver(QDBusConnection bus) {
    if (!bus.isConnected()) return;
    for (const ScreenSaverSource &source : ScreenSaverSources) {
        // Naming the service makes the bus deliver only signals sent by that name's owner.
        if (bus.connect(QString::fromLatin1(source.service), QString::fromLatin1(source.path),
                        QString::fromLatin1(source.interface), QStringLiteral("ActiveChanged"), this,
                        SLOT(onScreenSaverActiveChanged(bool))))
            mWatchingScreenSaver = true;
        // A session locked before the program started: the screen saver is active already.
        auto call =
                QDBusMessage::createMethodCall(QString::fromLatin1(source.service), QString::fromLatin1(source.path),
                                               QString::fromLatin1(source.interface), QStringLiteral("GetActive"));
        // Owned by the filter, so a call still pending when the filter is destroyed goes with it
        // and its lambda never runs.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, LogindCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher]() {
            watcher->deleteLater();
            QDBusPendingReply<bool> reply = *watcher;
            // An error or an inactive screen saver announces nothing: receivers hear of the start
            // state only when it is locked.
            if (!reply.isError() && reply.value()) applyStartState();
        });
    }
}

// Up to four queries can report a lock (three screen saver entries and logind's hint), but only
// the first one gets through. If ActiveChanged(false) arrives before a GetActive answer of true,
// mSignalled is already set and the stale lock is dropped.
void LockEventFilter::applyStartState() {
    // A lock or unlock signalled meanwhile is newer than what was read at start.
    if (mSignalled || mStartLockApplied) return;
    mStartLockApplied = true;
    qInfo() << "The session is locked at start";
    Q_EMIT sessionLockedChanged(true);
}

void LockEventFilter::watchLogind(QDBusConnection bus) {
    if (!bus.isConnected()) return;
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage call;
    if (!sessionId.isEmpty()) {
        call = QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager, QStringLiteral("GetSession"));
        call << sessionId;
    } else {
        call = QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager,
                                              QStringLiteral("GetSessionByPID"));
        // The cast matters: D-Bus matches argument types exactly, this method takes an unsigned
        // 32-bit number, and applicationPid() returns a 64-bit one.
        call << quint32(QCoreApplication::applicationPid());
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, LogindCallTimeoutMs), this);
    // The bus is captured by value because the reply comes after watchLogind has returned; the
    // copy refers to the same connection.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, bus, watcher]() {
        watcher->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            qDebug() << "No login session to follow for locking:" << reply.error().message();
            return;
        }
        connectLogindSession(bus, reply.value().path());
    });
}

void LockEventFilter::connectLogindSession(QDBusConnection bus, const QString &sessionPath) {
    const bool locks =
            bus.connect(LogindService, sessionPath, LogindSession, QStringLiteral("Lock"), this, SLOT(onSessionLock()));
    const bool unlocks = bus.connect(LogindService, sessionPath, LogindSession, QStringLiteral("Unlock"), this,
                                     SLOT(onSessionUnlock()));
    // Set only after the session lookup has answered, so isWatchingLogind() is false until then
    // even when all goes well.
    mWatchingLogind = locks && unlocks;
    // A session locked before the program started: logind's lock hint of the session says so.
    auto call = QDBusMessage::createMethodCall(
            LogindService, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Get takes the interface name first, then the property. Its answer is wrapped in a D-Bus
    // variant, hence the extra variant() step before toBool().
    call << QString::fromLatin1(LogindSession) << QStringLiteral("LockedHint");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, LogindCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher]() {
        watcher->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError() && reply.value().variant().toBool()) applyStartState();
    });
}

// An unlock sets the flag too, since any live signal outdates the start queries.
void LockEventFilter::onScreenSaverActiveChanged(bool active) {
    mSignalled = true;
    Q_EMIT sessionLockedChanged(active);
}

void LockEventFilter::onSessionLock() {
    mSignalled = true;
    Q_EMIT sessionLockedChanged(true);
}

void LockEventFilter::onSessionUnlock() {
    mSignalled = true;
    Q_EMIT sessionLockedChanged(false);
}

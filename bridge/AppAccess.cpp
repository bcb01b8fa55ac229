/*
 * Answers each window, screen and avatar-path request through the accessor the application
 * installed, or from a local fallback when that accessor is empty. One mutex guards both the
 * accessor set and the locally kept window.
 */
#include "bridge/AppAccess.hpp"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {
QMutex gMutex;
AppAccess gAccess;
// Turns null by itself when the window is destroyed.
QPointer<QQuickWindow> gLastActiveWindow;

// Returns a copy so that accessors run unlocked: QMutex is not recursive, and an accessor calling
// back into AppAccess would otherwise deadlock.
AppAccess current() {
    QMutexLocker locker(&gMutex);
    return gAccess;
}
} // namespace

void AppAccess::install(const AppAccess &access) {
    QMutexLocker locker(&gMutex);
    gAccess = access;
}

void AppAccess::reset() {
    QMutexLocker locker(&gMutex);
    gAccess = AppAccess();
    gLastActiveWindow = nullptr;
}

QQuickWindow *AppAccess::getMainWindow() {
    auto access = current();
    return access.mainWindow ? access.mainWindow() : nullptr;
}

QQuickWindow *AppAccess::getLastActiveWindow() {
    auto access = current();
    if (access.lastActiveWindow) return access.lastActiveWindow();
    QMutexLocker locker(&gMutex);
    return gLastActiveWindow.data();
}

void AppAccess::storeLastActiveWindow(QQuickWindow *window) {
    auto access = current();
    // With a setter installed the local window is not updated, so setter and getter must be
    // installed together.
    if (access.setLastActiveWindow) {
        access.setLastActiveWindow(window);
        return;
    }
    QMutexLocker locker(&gMutex);
    gLastActiveWindow = window;
}

float AppAccess::getScreenRatio() {
    auto access = current();
    return access.screenRatio ? access.screenRatio() : 1.0f;
}

QString AppAccess::getAvatarsDirPath() {
    auto access = current();
    QString path = access.avatarsDirPath ? access.avatarsDirPath()
                                         : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                                   QStringLiteral("/avatars/");
    // For example, /data/avatars becomes /data/avatars/ on Unix.
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QDir::separator())) path += QDir::separator();
    return path;
}

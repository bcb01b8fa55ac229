#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <functional>

// What the utilities read from and write to the application object. The
// application installs its accessors once at start-up (App::App), before any
// window exists; until then the utilities keep working on a local store
// (no main window, last active window kept here, screen ratio 1, avatars
// under the application data folder).
struct AppAccess {
    std::function<QQuickWindow *()> mainWindow;
    std::function<QQuickWindow *()> lastActiveWindow;
    std::function<void(QQuickWindow *)> setLastActiveWindow;
    std::function<float()> screenRatio;
    std::function<QString()> avatarsDirPath; // Paths::getAvatarsDirPath

    // Replaces the installed accessors; empty members fall back to the local store.
    static void install(const AppAccess &access);
    // Removes every accessor (tests, application teardown).
    static void reset();

    static QQuickWindow *getMainWindow();
    static QQuickWindow *getLastActiveWindow();
    static void storeLastActiveWindow(QQuickWindow *window);
    static float getScreenRatio();
    // Ends with a separator. Without an accessor: <app data>/avatars/.
    static QString getAvatarsDirPath();
};

#include "utils/DesktopTools.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

namespace {
const char *const ScreenSaverService = "org.freedesktop.ScreenSaver";
const char *const ScreenSaverPath = "/org/freedesktop/ScreenSaver";
const char *const ScreenSaverInterface = "org.freedesktop.ScreenSaver";
const int DBusTimeoutMs = 2000;
} // namespace

DesktopTools::~DesktopTools() { setScreenSaverStatus(true); }

void DesktopTools::setScreenSaverStatus(bool status) {
    if (status == mScreenSaverStatus) return;
    if (status)
        uninhibit();
    else
        inhibit();
    mScreenSaverStatus = status;
    emit screenSaverStatusChanged(status);
}

void DesktopTools::inhibit() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qDebug() << "[DesktopTools] No session bus: the display may sleep.";
        return;
    }
    QDBusInterface screenSaver(ScreenSaverService, ScreenSaverPath, ScreenSaverInterface, bus);
    screenSaver.setTimeout(DBusTimeoutMs);
    const QString application = QCoreApplication::applicationName();
    QDBusReply<uint> reply = screenSaver.call(QStringLiteral("Inhibit"), application, QStringLiteral("Full screen"));
    if (reply.isValid())
        mInhibitCookie = reply.value();
    else
        qDebug() << "[DesktopTools] Screen saver not inhibited:" << reply.error().message();
}

void DesktopTools::uninhibit() {
    if (mInhibitCookie == 0) return;
    const uint cookie = mInhibitCookie;
    mInhibitCookie = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface screenSaver(ScreenSaverService, ScreenSaverPath, ScreenSaverInterface, bus);
    screenSaver.setTimeout(DBusTimeoutMs);
    QDBusReply<void> reply = screenSaver.call(QStringLiteral("UnInhibit"), cookie);
    if (!reply.isValid()) qDebug() << "[DesktopTools] Screen saver not released:" << reply.error().message();
}

QList<QVariantMap> DesktopTools::getWindows() { return {}; }

QImage DesktopTools::getWindowIcon(quint64) { return QImage(); }

QImage DesktopTools::getWindowImage(quint64) {
    qCritical() << "[DesktopTools] Cannot get window size";
    return QImage();
}

QVariantList DesktopTools::getScreens() {
    QVariantList screens;
    const auto list = QGuiApplication::screens();
    for (int i = 0; i < list.size(); ++i) {
        const QRect geometry = list[i]->geometry();
        screens.append(QVariantMap{{QStringLiteral("name"), list[i]->name()},
                                   {QStringLiteral("screenIndex"), i},
                                   {QStringLiteral("x"), geometry.x()},
                                   {QStringLiteral("y"), geometry.y()},
                                   {QStringLiteral("width"), geometry.width()},
                                   {QStringLiteral("height"), geometry.height()}});
    }
    return screens;
}

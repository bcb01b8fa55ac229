#include "utils/Utils.hpp"

#include "utils/AppAccess.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QSysInfo>
#include <QTime>

DEFINE_ABSTRACT_OBJECT(Utils)

QQuickWindow *Utils::getMainWindow() { return AppAccess::getMainWindow(); }

QQuickWindow *Utils::getLastActiveWindow() { return AppAccess::getLastActiveWindow(); }

void Utils::setLastActiveWindow(QQuickWindow *data) { AppAccess::storeLastActiveWindow(data); }

void Utils::smartShowWindow(QQuickWindow *window) {
    if (!window) return;
    if (window->visibility() == QWindow::Maximized)
        window->showMaximized();
    else if (window->visibility() == QWindow::FullScreen)
        window->showFullScreen();
    window->show();
    window->raise();
    setLastActiveWindow(window);
    qInfo() << "[Utils] : raise window" << window;
    window->raise();
    qInfo() << "[Utils] : request activate";
    window->requestActivate();
}

void Utils::showInformationPopup(const QString &title, const QString &description, bool isSuccess,
                                 QQuickWindow *window) {
    // The given window when it shows popups (a bare test window, a window of a component may not), else the main one.
    if (window && window->metaObject()->indexOfMethod("showInformationPopup(QVariant,QVariant,QVariant)") < 0)
        window = nullptr;
    if (!window) window = getMainWindow();
    if (!window) {
        qWarning().noquote() << QStringLiteral("[Utils]: no window to show the popup \"%1\"").arg(title);
        return;
    }
    QMetaObject::invokeMethod(window, "showInformationPopup", Qt::AutoConnection, Q_ARG(QVariant, title),
                              Q_ARG(QVariant, description), Q_ARG(QVariant, isSuccess));
}

QList<QVariant> Utils::append(const QList<QVariant> &a, const QList<QVariant> &b) { return a + b; }

QString Utils::formatDuration(int durationMs) {
    // A duration is measured on its own, whatever the time of day it starts at.
    constexpr qint64 msPerDay = 24LL * 3600 * 1000;
    qint64 ms = qMax<qint64>(0, durationMs);
    qint64 days = ms / msPerDay;
    if (days <= 0) {
        QTime time = QTime(0, 0).addMSecs(int(ms));
        return time.hour() == 0 ? time.toString(QStringLiteral("mm:ss")) : time.toString(QStringLiteral("hh:mm:ss"));
    }
    if (days == 1) return tr("duration_tomorrow");
    return tr("duration_number_of_days", "", int(days));
}

QString Utils::getOsProduct() {
    QString type = QSysInfo::productType();
    QString version = QSysInfo::productVersion();
    type.replace(QLatin1Char(' '), QLatin1Char('-'));
    version.remove(QLatin1Char(' '));
    return type + QLatin1Char('/') + version;
}

QString Utils::getAppProductToken() {
    QString product = QStringLiteral("Brevane PBX-Desktop");
    product.remove(QLatin1Char(' '));
    return product + QLatin1Char('/') + QCoreApplication::applicationVersion();
}

std::string Utils::toCoreString(const QString &str) { return str.toStdString(); }

QString Utils::fromCoreString(const std::string &str) { return QString::fromUtf8(str.data(), qsizetype(str.size())); }

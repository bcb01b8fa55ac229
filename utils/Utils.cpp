/*
 * Serves the pages with window handling and duration texts, through static functions that keep no
 * state of their own. The main and last active windows live in AppAccess, and showing a window
 * records it there as the last active one. Work that needs an active window runs at once or waits
 * for the window's own signal.
 */
#include "utils/Utils.hpp"

#include "bridge/AppAccess.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QTime>

DEFINE_ABSTRACT_OBJECT(Utils)

QQuickWindow *Utils::getMainWindow() { return AppAccess::getMainWindow(); }

QQuickWindow *Utils::getLastActiveWindow() { return AppAccess::getLastActiveWindow(); }

void Utils::setLastActiveWindow(QQuickWindow *data) { AppAccess::storeLastActiveWindow(data); }

void Utils::whenWindowActive(QWindow *window, QObject *context, std::function<void()> action) {
    if (!window || !context || !action) return;
    if (window->isActive()) {
        action();
        return;
    }
    QPointer<QWindow> guarded(window);
    // The handler stays connected through deactivations and acts on the first activation. It
    // disconnects before the action, so an activation caused by the action cannot run it twice.
    QObject::connect(window, &QWindow::activeChanged, context, [context, guarded, action]() {
        if (!guarded || !guarded->isActive()) return;
        QObject::disconnect(guarded.data(), &QWindow::activeChanged, context, nullptr);
        action();
    });
}

void Utils::keepWith(QObject *object, QObject *holder) {
    // Qt cannot set a parent that lives in another thread, so such a pair is left as it is.
    if (object && holder && object != holder && object->thread() == holder->thread()) object->setParent(holder);
}

void Utils::relayout(QQuickItem *item) {
    if (item) item->polish();
}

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
    BaseUtils::showInformationPopup(title, description, isSuccess, window);
}

QList<QVariant> Utils::append(const QList<QVariant> &a, const QList<QVariant> &b) { return a + b; }

// 64-bit: a lifetime of more than 24.8 days (another client's, in seconds) does not fit an int of milliseconds.
QString Utils::formatDuration(qint64 durationMs) {
    // A duration is measured on its own, whatever the time of day it starts at.
    constexpr qint64 msPerDay = 24LL * 3600 * 1000;
    qint64 ms = qMax<qint64>(0, durationMs);
    qint64 days = ms / msPerDay;
    if (days <= 0) {
        // Below one day, ms is at most 86399999, which fits an int. For example, 65000 gives 01:05
        // and 3725000 gives 01:02:05.
        QTime time = QTime(0, 0).addMSecs(int(ms));
        return time.hour() == 0 ? time.toString(QStringLiteral("mm:ss")) : time.toString(QStringLiteral("hh:mm:ss"));
    }
    if (days == 1) return tr("duration_tomorrow");
    // The count selects the plural form; 176400000 ms (49 hours) gives 2, the odd hour being
    // dropped.
    return tr("duration_number_of_days", "", int(days));
}

/*
 * Learns the focused item and the reason by separate routes: an application-wide event filter
 * notes the reason of the latest focus-in event, and the application's focus signal supplies the
 * item.
 */
#include "utils/FocusNavigator.hpp"

#include <QFocusEvent>
#include <QGuiApplication>

FocusNavigator::FocusNavigator(QObject *parent) : QObject(parent) {
    if (auto app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusObjectChanged, this, &FocusNavigator::onFocusObjectChanged);
        app->installEventFilter(this);
    }
}

bool FocusNavigator::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Any other reason, such as a click, resets the flag.
        mLastFocusWasKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    }
    // The filter only observes: the base class returns false, so the event still reaches its
    // target.
    return QObject::eventFilter(watched, event);
}

void FocusNavigator::onFocusObjectChanged(QObject *object) {
    if (auto item = qobject_cast<QQuickItem *>(object)) {
        mLastFocusItem = item;
        emit focusChanged(item, mLastFocusWasKeyboard);
        emit lastFocusItemChanged();
    } else {
        mLastFocusItem = nullptr;
    }
}

/*
 * Schedules the deletion of the wrapper objects that a notification's data map carries.
 */
#include "notifications/AbstractNotificationBackend.hpp"

DEFINE_ABSTRACT_OBJECT(AbstractNotificationBackend)

AbstractNotificationBackend::AbstractNotificationBackend(QObject *parent) : QObject(parent) {}

void AbstractNotificationBackend::disposeWrappers(const QVariantMap &data) {
    for (const char *key : {"call", "chat"}) {
        QObject *wrapper = data.value(QLatin1String(key)).value<QObject *>();
        // A wrapper with a parent is left to it; a missing key gives null.
        if (wrapper && !wrapper->parent()) wrapper->deleteLater();
    }
}

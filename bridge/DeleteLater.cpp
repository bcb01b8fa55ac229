#include "bridge/DeleteLater.hpp"

#include "bridge/SafeConnectionGate.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QtDebug>

namespace {
// How often a deletion held back by a running function looks again.
constexpr int RetryMs = 10;

// On the object's thread: deletes it once no function of its connections runs elsewhere.
void deleteWhenIdle(QObject *object) {
    if (!QCoreApplication::instance()) return;
    if (SafeConnectionGate::runsOutsideThreadOf(object)) {
        QTimer::singleShot(RetryMs, object, [object]() { deleteWhenIdle(object); });
        return;
    }
    SafeConnectionGate::forget(object);
    object->deleteLater();
}
} // namespace

void deleteLaterWhileRunning(QObject *object) {
    if (!object || !QCoreApplication::instance()) return;
    // Nothing new starts now: the functions look at their other end, whose last reference has gone.
    if (!SafeConnectionGate::runsOutsideThreadOf(object)) {
        SafeConnectionGate::forget(object);
        object->deleteLater();
        return;
    }
    qInfo().noquote() << QStringLiteral("[DeleteLater] %1 is kept until a function that reads it has ended")
                                 .arg(QString::fromLatin1(object->metaObject()->className()));
    QMetaObject::invokeMethod(
            object, [object]() { deleteWhenIdle(object); }, Qt::QueuedConnection);
}

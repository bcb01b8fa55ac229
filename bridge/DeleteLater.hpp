#pragma once

#include <QCoreApplication>
#include <QObject>

// The deleter of the shared pointers that hold cores, lists and models: deleteLater, so that each object goes on its
// own thread. Once the application object is going, nothing runs deferred deletions any more, and a release inside
// Qt's own clean-up (a posted function dropped with the cores it holds) must not post again: Qt holds the lock of
// the posted events there, and posting would never return. The object is then left to the end of the process.
inline void deleteLaterWhileRunning(QObject *object) {
    if (object && QCoreApplication::instance()) object->deleteLater();
}

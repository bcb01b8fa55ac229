#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

// Hands an object made on the SIP-core thread to the GUI thread (nothing to do when it is made there).
inline void moveToGuiThread(QObject *object) {
    if (auto app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        object->moveToThread(app->thread());
}

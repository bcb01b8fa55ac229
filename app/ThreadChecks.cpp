// The thread checks live apart from the thread itself, so that a program can link its own checks
// without pulling in the application object.
#include "app/App.hpp"
#include "app/Thread.hpp"

#include <QCoreApplication>
#include <QDebug>

bool Thread::isInTalvioThread() {
    auto thread = App::getThread();
    return thread && QThread::currentThread() == thread;
}

bool Thread::mustBeInTalvioThread(const QString &context) {
    if (!App::getInstance() || isInTalvioThread()) return true;
    qCritical().noquote() << "[Thread] Not processing in Talvio thread from " + context;
    return false;
}

bool Thread::mustBeInMainThread(const QString &context) {
    auto app = QCoreApplication::instance();
    if (!app) return true;
    bool same = QThread::currentThread() == app->thread();
    if (!same) qCritical().noquote() << "[Thread] Not processing in Main thread from " + context;
    return same;
}

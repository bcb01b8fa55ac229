// The SIP-core thread checks for tests that run without the application object: the SIP-core thread is the
// thread of the CoreModel instance, and a check made elsewhere is logged (and counted) like the real one.
#include "ThreadStub.hpp"

#include "app/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QDebug>

std::atomic<int> gTalvioThreadViolations{0};

bool Thread::isInTalvioThread() {
    auto coreModel = CoreModel::getInstance();
    return coreModel && QThread::currentThread() == coreModel->thread();
}

bool Thread::mustBeInTalvioThread(const QString &context) {
    if (!CoreModel::getInstance() || isInTalvioThread()) return true;
    ++gTalvioThreadViolations;
    qCritical().noquote() << "[Thread] Not processing in Talvio thread from " + context;
    return false;
}

bool Thread::mustBeInMainThread(const QString &context) {
    auto app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return true;
    qCritical().noquote() << "[Thread] Not processing in Main thread from " + context;
    return false;
}

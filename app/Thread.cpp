#include "app/Thread.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <clocale>

Thread::Thread(QObject *parent) : QThread(parent) {}

Thread::~Thread() {
    auto context = mContext.exchange(nullptr, std::memory_order_acq_rel);
    if (!context) return;
    // A finished thread no longer runs deferred deletions: delete at once then.
    if (isRunning())
        context->deleteLater();
    else
        delete context;
}

QObject *Thread::getContext() const { return mContext.load(std::memory_order_acquire); }

void Thread::run() {
    qInfo() << "Thread is running";
    mContext.store(new QObject(), std::memory_order_release);
    if (!std::setlocale(LC_CTYPE, ".UTF8")) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Positive exit codes only restart the loop; 0 or below ends the thread.
    while (exec() > 0) {
    }
}

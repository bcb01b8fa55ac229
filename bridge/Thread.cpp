#include "bridge/Thread.hpp"

#include "bridge/crash/CrashReporter.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <clocale>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
std::atomic<QThread *> gTalvioThread{nullptr};
std::atomic<int> gViolations{0};
} // namespace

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
    // A stack overflow here still leaves a crash log.
    CrashReporter::prepareThread();
    qInfo() << "Thread is running";
    mContext.store(new QObject(), std::memory_order_release);
    if (!std::setlocale(LC_CTYPE, ".UTF8")) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Positive exit codes only restart the loop; 0 or below ends the thread.
    while (exec() > 0) {
    }
}

void Thread::setTalvioThread(QThread *thread) { gTalvioThread.store(thread, std::memory_order_release); }

QThread *Thread::getTalvioThread() { return gTalvioThread.load(std::memory_order_acquire); }

bool Thread::isInTalvioThread() {
    auto thread = getTalvioThread();
    return thread && QThread::currentThread() == thread;
}

bool Thread::mustBeInTalvioThread(const QString &context) {
    if (!getTalvioThread() || isInTalvioThread()) return true;
    ++gViolations;
    qCritical().noquote() << "[Thread] Not processing in Talvio thread from " + context;
    return false;
}

bool Thread::mustBeInMainThread(const QString &context) {
    auto app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return true;
    ++gViolations;
    qCritical().noquote() << "[Thread] Not processing in Main thread from " + context;
    return false;
}

int Thread::getViolationCount() { return gViolations.load(); }

void Thread::configureAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
    // A few arenas for all the threads (Qt's pools, the media, the SIP core) rather than one per thread up to eight per
    // processor: each kept its own freed memory, tens of MiB of the idle program's heap.
    mallopt(M_ARENA_MAX, 4);
#endif
}

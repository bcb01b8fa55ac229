#include "bridge/SafeConnectionGate.hpp"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>
#include <algorithm>
#include <atomic>

bool SafeConnectionGate::enter() {
    QMutexLocker locker(&mMutex);
    if (mClosed) return false;
    mPassages.append(QThread::currentThreadId());
    return true;
}

void SafeConnectionGate::leave() {
    QMutexLocker locker(&mMutex);
    mPassages.removeOne(QThread::currentThreadId());
    mLeft.wakeAll();
}

namespace {
std::atomic<int> gCloseTimeoutMs{10000};
} // namespace

int SafeConnectionGate::getCloseTimeoutMs() { return gCloseTimeoutMs.load(); }

void SafeConnectionGate::setCloseTimeoutMs(int ms) { gCloseTimeoutMs.store(ms); }

bool SafeConnectionGate::close() {
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker locker(&mMutex);
    mClosed = true;
    const auto elsewhere = [this, self]() {
        return std::any_of(mPassages.cbegin(), mPassages.cend(), [self](Qt::HANDLE thread) { return thread != self; });
    };
    QDeadlineTimer deadline(gCloseTimeoutMs.load());
    while (elsewhere()) {
        if (!mLeft.wait(&mMutex, deadline) && elsewhere()) {
            qCritical().noquote() << QStringLiteral("[SafeConnectionGate] A connected function still runs on another "
                                                    "thread after %1 ms: no longer waited for")
                                             .arg(gCloseTimeoutMs.load());
            return false;
        }
    }
    return true;
}

bool SafeConnectionGate::isClosed() const {
    QMutexLocker locker(&mMutex);
    return mClosed;
}

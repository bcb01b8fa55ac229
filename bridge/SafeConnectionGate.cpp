#include "bridge/SafeConnectionGate.hpp"

#include <QMutexLocker>
#include <QThread>
#include <algorithm>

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

void SafeConnectionGate::close() {
    const Qt::HANDLE self = QThread::currentThreadId();
    QMutexLocker locker(&mMutex);
    mClosed = true;
    const auto elsewhere = [this, self]() {
        return std::any_of(mPassages.cbegin(), mPassages.cend(), [self](Qt::HANDLE thread) { return thread != self; });
    };
    while (elsewhere())
        mLeft.wait(&mMutex);
}

bool SafeConnectionGate::isClosed() const {
    QMutexLocker locker(&mMutex);
    return mClosed;
}

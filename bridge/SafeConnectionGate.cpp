#include "bridge/SafeConnectionGate.hpp"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QtDebug>
#include <algorithm>
#include <atomic>

bool SafeConnectionGate::enter() {
    QMutexLocker locker(&mMutex);
    if (mClosed) return false;
    mPassages.append(QThread::currentThread());
    return true;
}

void SafeConnectionGate::leave() {
    QMutexLocker locker(&mMutex);
    mPassages.removeOne(QThread::currentThread());
    mLeft.wakeAll();
}

namespace {
std::atomic<int> gCloseTimeoutMs{10000};
} // namespace

int SafeConnectionGate::getCloseTimeoutMs() { return gCloseTimeoutMs.load(); }

void SafeConnectionGate::setCloseTimeoutMs(int ms) { gCloseTimeoutMs.store(ms); }

bool SafeConnectionGate::close() {
    const QThread *self = QThread::currentThread();
    QMutexLocker locker(&mMutex);
    mClosed = true;
    const auto elsewhere = [this, self]() {
        return std::any_of(mPassages.cbegin(), mPassages.cend(), [self](QThread *thread) { return thread != self; });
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

bool SafeConnectionGate::runsOutside(const QThread *thread) const {
    QMutexLocker locker(&mMutex);
    return std::any_of(mPassages.cbegin(), mPassages.cend(), [thread](QThread *t) { return t != thread; });
}

namespace {
// The gates of each connected object. An entry outlives its object only until that object's deletion or until its
// gates are gone (the functions that hold them went with their connections).
struct Gates : QList<std::weak_ptr<SafeConnectionGate>> {
    qsizetype sweptSize = 0; // the size after the last removal of the gates gone
};
struct Registry {
    QMutex mutex;
    QHash<const QObject *, Gates> gates;
    int attachedSinceSweep = 0;
};
Registry &registry() {
    static Registry instance;
    return instance;
}
} // namespace

void SafeConnectionGate::attach(const QObject *end, const std::shared_ptr<SafeConnectionGate> &gate) {
    if (!end || !gate) return;
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    auto &list = r.gates[end];
    // The gates gone leave once the list has doubled since they last did: an object at the end of tens of thousands
    // of connections (the SIP core's model, one for each call history entry) is not walked at every new one.
    if (list.size() >= 2 * list.sweptSize + 16) {
        list.removeIf([](const std::weak_ptr<SafeConnectionGate> &weak) { return weak.expired(); });
        list.sweptSize = list.size();
    }
    list.append(gate);
    // Objects deleted otherwise (by a parent, on the stack) leave their entries: swept now and then.
    if (++r.attachedSinceSweep >= 4096) {
        r.attachedSinceSweep = 0;
        for (auto it = r.gates.begin(); it != r.gates.end();) {
            it->removeIf([](const std::weak_ptr<SafeConnectionGate> &weak) { return weak.expired(); });
            it->sweptSize = it->size();
            it = it->isEmpty() ? r.gates.erase(it) : std::next(it);
        }
    }
}

bool SafeConnectionGate::runsOutsideThreadOf(const QObject *end) {
    if (!end) return false;
    const QThread *own = end->thread();
    QList<std::shared_ptr<SafeConnectionGate>> gates;
    {
        Registry &r = registry();
        QMutexLocker locker(&r.mutex);
        const auto it = r.gates.constFind(end);
        if (it == r.gates.constEnd()) return false;
        for (const auto &weak : *it)
            if (auto gate = weak.lock()) gates.append(std::move(gate));
    }
    return std::any_of(gates.cbegin(), gates.cend(), [own](const auto &gate) { return gate->runsOutside(own); });
}

void SafeConnectionGate::forget(const QObject *end) {
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.gates.remove(end);
}

#pragma once
// Connections of a test to a sender that emits on another thread (the SIP-core thread) whose functions write into the
// test function's locals: declared after those locals, they end with it, however it ends (a failed check returns
// early). Each is removed on the sender's thread, where it runs: one removed from another thread may still be
// running there, or start, while the locals go.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace coretest {

class ThreadConnections {
public:
    // anchor: an object of the thread the senders emit on (its removals run there).
    explicit ThreadConnections(QObject *anchor) : mAnchor(anchor) {}
    ThreadConnections(const ThreadConnections &) = delete;
    ThreadConnections &operator=(const ThreadConnections &) = delete;
    ~ThreadConnections() { end(); }

    ThreadConnections &operator<<(const QMetaObject::Connection &connection) {
        mConnections << connection;
        return *this;
    }

    // Ends every connection now.
    void end() {
        if (mConnections.isEmpty()) return;
        const auto cut = [this]() {
            for (const auto &connection : std::as_const(mConnections))
                QObject::disconnect(connection);
        };
        if (!mAnchor || mAnchor->thread() == QThread::currentThread() || !mAnchor->thread()->isRunning())
            cut();
        else
            QMetaObject::invokeMethod(mAnchor, cut, Qt::BlockingQueuedConnection);
        mConnections.clear();
    }

private:
    QPointer<QObject> mAnchor;
    QList<QMetaObject::Connection> mConnections;
};

} // namespace coretest

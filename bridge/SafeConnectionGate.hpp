#pragma once

#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <QtGlobal>

#include <memory>

class QObject;
class QThread;

// The gate that the signal functions of one SafeConnection run through. Each run is a passage; closing the gate lets
// no new passage start and waits until the passages under way on other threads have ended, so that what they read
// stays in place until then. Passages of the closing thread itself (a function that leads to the destruction of its
// own core) are not waited for: they are further up the same stack.
// Thread-safe; shared by the connection and the functions it connected, which may outlive it.
class SafeConnectionGate {
public:
    // One run of a function, from its start to its end. False when the gate was already closed: the function is
    // then not to run.
    class Passage {
    public:
        explicit Passage(SafeConnectionGate &gate) : mGate(gate), mOpen(gate.enter()) {}
        ~Passage() {
            if (mOpen) mGate.leave();
        }
        Passage(const Passage &) = delete;
        Passage &operator=(const Passage &) = delete;
        explicit operator bool() const { return mOpen; }

    private:
        SafeConnectionGate &mGate;
        bool mOpen = false;
    };

    // Lets no passage start from now on, then waits for the passages of the other threads to end, for at most
    // getCloseTimeoutMs(): a function that runs longer (one that waits for the closing thread itself would wait for
    // ever) is reported and no longer waited for. False when it had to give up.
    bool close();
    bool isClosed() const;

    static int getCloseTimeoutMs();
    static void setCloseTimeoutMs(int ms);

    // The gates that the functions of an object's connections run through (the object is one end of each: a core or
    // a model), so that its deletion can wait for them without blocking its thread (deleteLaterWhileRunning).
    static void attach(const QObject *end, const std::shared_ptr<SafeConnectionGate> &gate);
    // Whether a function of one of the object's connections runs on another thread than the object's own.
    static bool runsOutsideThreadOf(const QObject *end);
    // The object is being deleted: its gates are no longer looked up.
    static void forget(const QObject *end);

private:
    bool enter();
    void leave();
    bool runsOutside(const QThread *thread) const;

    mutable QMutex mMutex;
    QWaitCondition mLeft;
    QList<QThread *> mPassages; // the thread of each passage under way
    bool mClosed = false;
};

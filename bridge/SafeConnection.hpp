#pragma once

#include "bridge/DeleteLater.hpp"
#include "bridge/SafeConnectionGate.hpp"
#include "bridge/SafeSharedPointer.hpp"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSharedPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

// Guarded bridge between a core (GUI thread) and its model (SIP-core thread).
// It owns neither side: each post locks both ends, which keeps both objects alive until the posted
// function has run on the target's thread; when either side is gone, or the thread of the target has ended, the post is
// dropped silently. Posts from one thread to one target run in posting order (Qt's queued delivery); a post made on the
// target's own thread runs at once.
//
// A function connected to a signal of one side runs, in the emitting thread, only while the other side exists, and
// through the connection's gate. A core's destructor cuts the connection first (cut): it can take no reference to
// itself any more, so tryLock fails there, but a function connected to the model may still be running on the
// SIP-core thread and read the core's members; cut waits for it and lets no other start. The destruction of the
// connection does the same, so that no connected function outlives it.
// Qt cannot safely remove a direct connection from another thread while its sender emits on its own (it may call a
// function whose context object has just been destroyed): a connection is therefore only ever removed on its
// sender's thread. A function connected to the model has for context an anchor object that lives in the model's
// thread and goes there (deleteLater) when the connection is cut or destroyed; one connected to the core has the
// core itself, and goes with it.
template <class Core, class Model> class SafeConnection : public QObject {
public:
    using Function = std::function<void()>;

    static QSharedPointer<SafeConnection> create(QSharedPointer<Core> core, std::shared_ptr<Model> model) {
        return wrap(new SafeConnection(core, model));
    }
    static QSharedPointer<SafeConnection> create(QSharedPointer<Core> core, QSharedPointer<Model> model) {
        return wrap(new SafeConnection(core, model));
    }

    ~SafeConnection() override {
        shut();
        QMutexLocker locker(&mMutex);
        const QString coreName = QString::fromLatin1(typeid(Core).name());
        const QString modelName = QString::fromLatin1(typeid(Model).name());
        // An end still locked here means a lock was taken without its unlock: report it if the object is
        // still around a second later (the timer dies with its context object).
        if (mModel.getLockCount() != 0) {
            if (QObject *object = mModel.get()) {
                QTimer::singleShot(1000, object, [coreName, modelName]() {
                    qCritical().noquote() << "[SafeConnection] Destroyed 1s ago but a Model is still in memory."
                                          << "Core:" << coreName << "Model:" << modelName;
                });
            }
        }
        if (mCore.getLockCount() != 0) {
            if (QObject *object = mCore.get()) {
                QTimer::singleShot(1000, object, [coreName, modelName]() {
                    qCritical().noquote() << "[SafeConnection] Destroyed 1s ago but a Core is still in memory."
                                          << "Core:" << coreName << "Model:" << modelName;
                });
            }
        }
    }

    // Locks both ends (core first). True when both objects exist; they then stay held until unlock().
    bool tryLock() {
        QMutexLocker locker(&mMutex);
        const bool coreLocked = mCore.lock();
        const bool modelLocked = mModel.lock();
        if (coreLocked && modelLocked) return true;
        if (coreLocked) mCore.unlock();
        if (modelLocked) mModel.unlock();
        return false;
    }

    void unlock() {
        QMutexLocker locker(&mMutex);
        mCore.unlock();
        mModel.unlock();
    }

    // Cuts the connection for good, without taking any reference to either side: from now on no function given to
    // makeConnectToCore or makeConnectToModel starts and nothing more is posted; one still running on another thread
    // has ended when this returns (one running further up the calling thread's own stack is not waited for). A core
    // calls it first thing in its destructor, before the members those functions read are destroyed.
    void cut() {
        mCut = true;
        shut();
    }

    // False when the step is dropped at once (a side gone, its thread ended, the connection cut): it will not run.
    bool invokeToModel(Function function) { return post(false, std::move(function)); }
    bool invokeToCore(Function function) { return post(true, std::move(function)); }

    // Runs function at once, in the emitting (core) thread, for each emission of the core's signal, while the model
    // exists and until the connection is cut.
    template <typename Signal, typename Func> QMetaObject::Connection makeConnectToCore(Signal signal, Func function) {
        std::shared_ptr<SafeConnectionGate> gate;
        {
            QMutexLocker locker(&mMutex);
            gate = mGate;
        }
        return QObject::connect(mCoreObject, signal, mCoreObject,
                                guarded<Signal>(std::move(gate), mModelGone, std::move(function)),
                                Qt::DirectConnection);
    }
    // Runs function at once, in the emitting (model) thread, for each emission of the model's signal, while the core
    // exists and until the connection is cut.
    template <typename Signal, typename Func> QMetaObject::Connection makeConnectToModel(Signal signal, Func function) {
        // The anchor cannot go while the mutex is held.
        QMutexLocker locker(&mMutex);
        if (!mModelAnchor) return QMetaObject::Connection(); // cut
        return QObject::connect(mModelObject, signal, mModelAnchor,
                                guarded<Signal>(mGate, mCoreGone, std::move(function)), Qt::DirectConnection);
    }

    // Cuts every signal connection between the two objects (while both exist); posts go on, and functions connected
    // afterwards run.
    void disconnect() {
        if (!tryLock()) return;
        QObject::disconnect(mModelObject, nullptr, mCoreObject, nullptr);
        QObject::disconnect(mCoreObject, nullptr, mModelObject, nullptr);
        std::shared_ptr<SafeConnectionGate> gate;
        QObject *anchor = nullptr;
        {
            QMutexLocker locker(&mMutex);
            gate = std::exchange(mGate, std::make_shared<SafeConnectionGate>());
            anchor = std::exchange(mModelAnchor, makeAnchor(mModelObject));
            attachGate(mGate);
        }
        gate->close();
        if (anchor) anchor->deleteLater();
        unlock();
    }

    Core *getCoreObject() const { return mCoreObject; }
    Model *getModelObject() const { return mModelObject; }
    int getCoreLockCount() {
        QMutexLocker locker(&mMutex);
        return mCore.getLockCount();
    }
    int getModelLockCount() {
        QMutexLocker locker(&mMutex);
        return mModel.getLockCount();
    }

protected:
    SafeConnection(QSharedPointer<Core> core, std::shared_ptr<Model> model)
        : mCore(core), mModel(model), mCoreObject(core.get()), mModelObject(model.get()),
          mCoreGone([weak = core.toWeakRef()]() { return weak.isNull(); }),
          mModelGone([weak = std::weak_ptr<Model>(model)]() { return weak.expired(); }),
          mModelAnchor(makeAnchor(model.get())) {
        attachGate(mGate);
    }
    SafeConnection(QSharedPointer<Core> core, QSharedPointer<Model> model)
        : mCore(core), mModel(model), mCoreObject(core.get()), mModelObject(model.get()),
          mCoreGone([weak = core.toWeakRef()]() { return weak.isNull(); }),
          mModelGone([weak = model.toWeakRef()]() { return weak.isNull(); }), mModelAnchor(makeAnchor(model.get())) {
        attachGate(mGate);
    }

private:
    // Both ends wait for the functions of this gate before they are deleted (deleteLaterWhileRunning).
    void attachGate(const std::shared_ptr<SafeConnectionGate> &gate) {
        SafeConnectionGate::attach(mCoreObject, gate);
        SafeConnectionGate::attach(mModelObject, gate);
    }

    // The context of the functions connected to the model: an object of the model's thread, so that Qt removes
    // those connections there when it goes.
    static QObject *makeAnchor(QObject *model) {
        if (!model) return nullptr;
        auto anchor = new QObject();
        anchor->moveToThread(model->thread());
        return anchor;
    }

    // Closes the gate (waiting for the functions running on other threads) and lets the model's connections go, on
    // the model's thread.
    void shut() {
        std::shared_ptr<SafeConnectionGate> gate;
        QObject *anchor = nullptr;
        {
            QMutexLocker locker(&mMutex);
            gate = mGate;
            anchor = std::exchange(mModelAnchor, nullptr);
        }
        gate->close();
        if (anchor) anchor->deleteLater();
    }

    // The function made to run through the gate, and only while the other side exists; it gets the leading
    // arguments of the signal that it takes, as Qt gives them to any function object.
    template <typename Signal, typename Func>
    static auto guarded(std::shared_ptr<SafeConnectionGate> gate, std::function<bool()> otherGone, Func function) {
        using Arguments = typename QtPrivate::FunctionPointer<Signal>::Arguments;
        constexpr int taken = QtPrivate::ComputeFunctorArgumentCount<Func, Arguments>::Value;
        static_assert(taken >= 0, "the function cannot take the signal's arguments");
        return guardedWith(std::move(gate), std::move(otherGone), std::move(function),
                           typename QtPrivate::List_Left<Arguments, taken>::Value());
    }
    template <typename Func, typename... Args>
    static auto guardedWith(std::shared_ptr<SafeConnectionGate> gate, std::function<bool()> otherGone, Func function,
                            QtPrivate::List<Args...>) {
        return [gate = std::move(gate), otherGone = std::move(otherGone),
                function = std::move(function)](Args... args) mutable {
            const SafeConnectionGate::Passage passage(*gate);
            if (passage && !otherGone()) function(std::forward<Args>(args)...);
        };
    }

    // Both ends locked by one post, unlocked when the post's step goes, run or not.
    struct LockedEnds {
        explicit LockedEnds(QSharedPointer<SafeConnection> connection) : self(std::move(connection)) {}
        ~LockedEnds() {
            if (self) self->unlock();
        }
        LockedEnds(const LockedEnds &) = delete;
        LockedEnds &operator=(const LockedEnds &) = delete;
        QSharedPointer<SafeConnection> self;
    };

    static QSharedPointer<SafeConnection> wrap(SafeConnection *connection) {
        QSharedPointer<SafeConnection> shared(connection, &deleteLaterWhileRunning);
        connection->mSelf = shared;
        return shared;
    }

    bool post(bool toCore, Function function) {
        if (mCut || !tryLock()) return false;
        QSharedPointer<SafeConnection> self = mSelf.toStrongRef();
        if (!self) { // Only while the connection itself is being torn down.
            unlock();
            return false;
        }
        QObject *target = nullptr;
        {
            QMutexLocker locker(&mMutex);
            target = toCore ? static_cast<QObject *>(mCore.get()) : static_cast<QObject *>(mModel.get());
        }
        // A target whose thread has ended (the SIP-core thread once the core is stopped) would hold the step unrun
        // for ever, and both ends with it: the step is dropped now, as when a side is gone.
        QThread *targetThread = target ? target->thread() : nullptr;
        if (!targetThread || targetThread->isFinished()) {
            unlock();
            return false;
        }
        // The posted step holds the connection, hence both locked ends, until it has run and is destroyed; a step
        // that is dropped unrun (its events removed with its target) unlocks them as it goes.
        auto ends = std::make_shared<LockedEnds>(std::move(self));
        QMetaObject::invokeMethod(
                target, [ends, function = std::move(function)]() { function(); }, Qt::AutoConnection);
        return true;
    }

    SafeSharedPointer<Core> mCore;
    SafeSharedPointer<Model> mModel;
    QMutex mMutex;
    QWeakPointer<SafeConnection> mSelf;
    Core *mCoreObject = nullptr;
    Model *mModelObject = nullptr;
    // Whether each side is gone; callable from any thread, and kept by the connected functions.
    std::function<bool()> mCoreGone;
    std::function<bool()> mModelGone;
    // Guarded by the mutex: replaced by disconnect.
    std::shared_ptr<SafeConnectionGate> mGate = std::make_shared<SafeConnectionGate>();
    QObject *mModelAnchor = nullptr;
    std::atomic<bool> mCut{false};
};

#pragma once

#include "bridge/SafeSharedPointer.hpp"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <typeinfo>

// Guarded bridge between a core (GUI thread) and its model (SIP-core thread).
// It owns neither side: each post locks both ends, which keeps both objects alive until the posted
// function has run on the target's thread; when either side is gone the post is dropped silently.
// Posts from one thread to one target run in posting order (Qt's queued delivery); a post made on
// the target's own thread runs at once.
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

    void invokeToModel(Function function) { post(false, std::move(function)); }
    void invokeToCore(Function function) { post(true, std::move(function)); }

    // Runs function at once, in the emitting (core) thread, for each emission of the core's signal.
    template <typename Signal, typename Func> QMetaObject::Connection makeConnectToCore(Signal signal, Func function) {
        return QObject::connect(mCoreObject, signal, mModelObject, std::move(function), Qt::DirectConnection);
    }
    // Runs function at once, in the emitting (model) thread, for each emission of the model's signal.
    template <typename Signal, typename Func> QMetaObject::Connection makeConnectToModel(Signal signal, Func function) {
        return QObject::connect(mModelObject, signal, mCoreObject, std::move(function), Qt::DirectConnection);
    }

    // Cuts every signal connection between the two objects (while both exist).
    void disconnect() {
        if (!tryLock()) return;
        QObject::disconnect(mModelObject, nullptr, mCoreObject, nullptr);
        QObject::disconnect(mCoreObject, nullptr, mModelObject, nullptr);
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
        : mCore(core), mModel(model), mCoreObject(core.get()), mModelObject(model.get()) {}
    SafeConnection(QSharedPointer<Core> core, QSharedPointer<Model> model)
        : mCore(core), mModel(model), mCoreObject(core.get()), mModelObject(model.get()) {}

private:
    static QSharedPointer<SafeConnection> wrap(SafeConnection *connection) {
        QSharedPointer<SafeConnection> shared(connection, &QObject::deleteLater);
        connection->mSelf = shared;
        return shared;
    }

    void post(bool toCore, Function function) {
        if (!tryLock()) return;
        QSharedPointer<SafeConnection> self = mSelf.toStrongRef();
        if (!self) { // Only while the connection itself is being torn down.
            unlock();
            return;
        }
        QObject *target = nullptr;
        {
            QMutexLocker locker(&mMutex);
            target = toCore ? static_cast<QObject *>(mCore.get()) : static_cast<QObject *>(mModel.get());
        }
        // The posted step holds the connection, hence both locked ends, until it has run and is destroyed.
        QMetaObject::invokeMethod(
                target,
                [self, function = std::move(function)]() {
                    function();
                    self->unlock();
                },
                Qt::AutoConnection);
    }

    SafeSharedPointer<Core> mCore;
    SafeSharedPointer<Model> mModel;
    QMutex mMutex;
    QWeakPointer<SafeConnection> mSelf;
    Core *mCoreObject = nullptr;
    Model *mModelObject = nullptr;
};

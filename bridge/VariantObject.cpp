#include "bridge/VariantObject.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"

#include <QJSEngine>
#include <QThread>
#include <memory>

DEFINE_ABSTRACT_OBJECT(VariantObject)

VariantObject::VariantObject(QString name, QVariant defaultValue) : QObject(nullptr), mName(std::move(name)) {
    mCoreObject = QSharedPointer<SafeObject>(new SafeObject(std::move(defaultValue)), &deleteLaterWhileRunning);
    mModelObject = QSharedPointer<SafeObject>(new SafeObject(), &deleteLaterWhileRunning);
    if (auto thread = Thread::getTalvioThread()) mModelObject->moveToThread(thread);
    QJSEngine::setObjectOwnership(mCoreObject.get(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(mModelObject.get(), QJSEngine::CppOwnership);

    mConnection = Connection::create(mCoreObject, mModelObject);

    // Delivery: runs on the SIP-core thread inside the emission of setValue.
    QWeakPointer<Connection> weakConnection = mConnection;
    QWeakPointer<SafeObject> weakCore = mCoreObject;
    // A value that is not delivered (this object went meanwhile, the post was dropped) takes its handle with it.
    struct Delivery {
        explicit Delivery(QVariant v) : value(std::move(v)) {}
        ~Delivery() {
            if (!delivered) SafeObject::disposeValue(value);
        }
        QVariant value;
        bool delivered = false;
    };
    mConnection->makeConnectToModel(&SafeObject::setValue, [weakConnection, weakCore](QVariant value) {
        auto delivery = std::make_shared<Delivery>(std::move(value));
        {
            QSharedPointer<SafeObject> core = weakCore.toStrongRef();
            if (!core || core->isDeleted()) return;
        }
        QSharedPointer<Connection> connection = weakConnection.toStrongRef();
        if (!connection) return;
        SafeObject *coreObject = connection->getCoreObject();
        connection->invokeToCore([coreObject, delivery]() {
            if (coreObject->isDeleted()) return;
            delivery->delivered = true;
            coreObject->applyValue(delivery->value);
        });
    });

    connect(mCoreObject.get(), &SafeObject::valueChanged, this, [this](const QVariant &value) {
        adoptHandle();
        Q_EMIT valueChanged(value);
    });
}

void VariantObject::adoptHandle() const {
    // The engine's values are handled on its thread only (this object's).
    if (QThread::currentThread() != thread()) return;
    const QVariant value = mCoreObject ? mCoreObject->getValue() : QVariant();
    QObject *handle =
            value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? value.value<QObject *>() : nullptr;
    // A handle replaced is let go: the engine frees it once QML no longer refers to it.
    if (mHandle.toQObject() != handle) mHandle = QJSValue();
    if (!handle || handle->parent() != mCoreObject.get()) return; // none, the engine's already, or owned elsewhere
    QJSEngine *engine = qjsEngine(this);
    if (!engine || handle->thread() != engine->thread() || engine->thread() != thread()) return;
    // The value the engine keeps while this object holds it; QML may take it further, and the engine frees it once
    // nothing refers to it any more.
    handle->setParent(nullptr);
    QJSEngine::setObjectOwnership(handle, QJSEngine::JavaScriptOwnership);
    mHandle = engine->newQObject(handle);
}

VariantObject::~VariantObject() {
    if (mCoreObject) mCoreObject->setDeleted(true);
    if (mModelObject) mModelObject->setDeleted(true);
    mConnection.reset();
    mModelObject.reset();
    mCoreObject.reset();
}

QVariant VariantObject::getValue() const {
    // A value delivered before QML held this object is handed over when QML first reads it.
    adoptHandle();
    return mCoreObject->getValue();
}

void VariantObject::requestValue() { Q_EMIT mCoreObject->requestValue(); }

void VariantObject::setDefaultValue(QVariant value) { mCoreObject->setDefaultValue(value); }

void VariantObject::requestAgain(const QWeakPointer<Connection> &weakConnection) {
    QSharedPointer<Connection> connection = weakConnection.toStrongRef();
    if (!connection) return;
    SafeObject *coreObject = connection->getCoreObject();
    connection->invokeToCore([coreObject]() {
        if (!coreObject->isDeleted()) Q_EMIT coreObject->requestValue();
    });
}

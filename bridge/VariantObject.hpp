#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/SafeObject.hpp"

#include <QJSValue>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <type_traits>
#include <utility>

// A value that QML binds to while it is computed on the SIP-core thread. Created on the GUI thread by a helper,
// which gives it a computation (makeRequest), possibly re-computation triggers (makeUpdate), asks once for the
// value (requestValue) and returns it without parent: the QML engine then owns it.
// A value may be a handle made for it (a QObject: the contact, account or conversation of a look-up). Once this
// object is in QML's hands, such a handle belongs to QML's engine: it stays while this object holds it, and after
// that for as long as QML still refers to it (a page that took it keeps it), then the engine frees it. A handle
// that QML could not reach (this object in no engine's hands) goes when replaced or with this object.
class VariantObject : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ getValue NOTIFY valueChanged)

public:
    using Connection = SafeConnection<SafeObject, SafeObject>;

    explicit VariantObject(QString name, QVariant defaultValue = QVariant());
    ~VariantObject() override;

    QVariant getValue() const;
    // Starts one computation of the value on the SIP-core thread.
    void requestValue();
    // Stores a value in the GUI-side object without any signal.
    void setDefaultValue(QVariant value);
    QString getName() const { return mName; }

    // The computation that requestValue starts: a function without arguments returning the QVariant to deliver,
    // its inputs captured by value. It runs on the SIP-core thread and never touches this object.
    template <typename Func> void makeRequest(Func function) {
        QWeakPointer<Connection> weakConnection = mConnection;
        SafeObject *modelObject = mModelObject.get();
        mConnection->makeConnectToCore(&SafeObject::requestValue, [weakConnection, modelObject, function]() {
            QSharedPointer<Connection> connection = weakConnection.toStrongRef();
            if (!connection) return;
            // The post holds both ends locked until it has run: modelObject is alive inside.
            connection->invokeToModel([modelObject, function]() {
                QVariant value = function();
                Q_EMIT modelObject->setValue(value);
            });
        });
    }

    // Re-computation trigger: `function` receives the signal's arguments in the sender's thread and returns true
    // when the value may have changed; a new computation is then asked for. The sender lives in the SIP-core
    // thread: the connection ends with the SIP-side object, which goes there, so that Qt never removes it from
    // another thread while the sender emits; once this object is gone, `function` is no longer called.
    template <typename Sender, typename Signal, typename Func>
    QMetaObject::Connection makeUpdate(Sender *sender, Signal signal, Func function) {
        QWeakPointer<Connection> weakConnection = mConnection;
        return QObject::connect(
                sender, signal, mModelObject.get(),
                [weakConnection, function](auto &&...args) {
                    if (weakConnection.isNull() || !function(std::forward<decltype(args)>(args)...)) return;
                    requestAgain(weakConnection);
                },
                Qt::DirectConnection);
    }

    // Asks again for the value from any thread, through a weak reference to the connection: nothing happens once
    // the object is gone.
    static void requestAgain(const QWeakPointer<Connection> &weakConnection);
    QWeakPointer<Connection> getWeakConnection() const { return mConnection; }

    QSharedPointer<SafeObject> mCoreObject;  // GUI thread: the value QML reads
    QSharedPointer<SafeObject> mModelObject; // SIP-core thread: computations emit setValue on it
    QSharedPointer<Connection> mConnection;

Q_SIGNALS:
    void valueChanged(QVariant value);

private:
    // Hands the handle of the current value to the engine that holds this object, if any and not done yet.
    void adoptHandle() const;

    QString mName;
    // The current handle as the engine's value: it keeps the handle alive while this object holds it.
    mutable QJSValue mHandle;

    DECLARE_ABSTRACT_OBJECT
};

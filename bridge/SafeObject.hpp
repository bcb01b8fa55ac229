#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QVariant>
#include <atomic>

// Plain value carrier of a VariantObject: one lives on the GUI thread and holds the value QML reads,
// the other lives on the SIP-core thread and reports computed values.
class SafeObject : public QObject, public AbstractObject {
    Q_OBJECT
public:
    SafeObject();
    explicit SafeObject(QVariant defaultValue);
    ~SafeObject() override;

    QVariant getValue() const;
    // Stores the value and emits valueChanged when it differs from the stored one. A QObject the value holds becomes
    // this object's child (the previous one goes).
    void applyValue(const QVariant &value);
    // Any thread: a value that will not be delivered; the QObject it holds, if any and unowned, goes.
    static void disposeValue(const QVariant &value);
    // Stores the value without any signal.
    void setDefaultValue(const QVariant &value);

    // Set by the owning VariantObject when it is destroyed; read from both threads.
    bool isDeleted() const { return mDeleted.load(); }
    void setDeleted(bool deleted) { mDeleted.store(deleted); }

Q_SIGNALS:
    void requestValue();
    void setValue(QVariant value);
    void valueChanged(QVariant value);

private:
    std::atomic<bool> mDeleted{false};
    QVariant mValue;

    DECLARE_ABSTRACT_OBJECT
};

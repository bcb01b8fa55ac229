#include "bridge/SafeObject.hpp"

DEFINE_ABSTRACT_OBJECT(SafeObject)

SafeObject::SafeObject() : QObject(nullptr) {}

SafeObject::SafeObject(QVariant defaultValue) : QObject(nullptr), mValue(std::move(defaultValue)) {}

SafeObject::~SafeObject() = default;

QVariant SafeObject::getValue() const { return mValue; }

namespace {
// The object a value holds (a handle made for QML), when it is a QObject one.
QObject *objectOf(const QVariant &value) {
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? value.value<QObject *>() : nullptr;
}
} // namespace

void SafeObject::applyValue(const QVariant &value) {
    if (mValue == value) return;
    QObject *previous = objectOf(mValue);
    mValue = value;
    // A handle made for this value is kept by this object: it goes when replaced or with this object, read by QML or
    // not (QML collects only what it has seen).
    if (QObject *current = objectOf(mValue); current && !current->parent() && current->thread() == thread())
        current->setParent(this);
    Q_EMIT valueChanged(mValue);
    if (previous && previous != objectOf(mValue) && previous->parent() == this) previous->deleteLater();
}

void SafeObject::disposeValue(const QVariant &value) {
    if (QObject *object = objectOf(value); object && !object->parent()) object->deleteLater();
}

void SafeObject::setDefaultValue(const QVariant &value) { mValue = value; }

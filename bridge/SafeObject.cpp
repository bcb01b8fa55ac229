#include "bridge/SafeObject.hpp"

DEFINE_ABSTRACT_OBJECT(SafeObject)

SafeObject::SafeObject() : QObject(nullptr) {}

SafeObject::SafeObject(QVariant defaultValue) : QObject(nullptr), mValue(std::move(defaultValue)) {}

SafeObject::~SafeObject() = default;

QVariant SafeObject::getValue() const { return mValue; }

void SafeObject::applyValue(const QVariant &value) {
    if (mValue == value) return;
    mValue = value;
    Q_EMIT valueChanged(mValue);
}

void SafeObject::setDefaultValue(const QVariant &value) { mValue = value; }

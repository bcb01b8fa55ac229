#include "calls/CallCore.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallCore)

CallCore::CallCore(TalvioEnums::CallDir dir, QObject *parent) : QObject(parent), mDir(dir) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallCore::~CallCore() = default;

TalvioEnums::CallDir CallCore::getDir() const { return mDir; }

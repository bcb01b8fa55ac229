#include "calls/CallGui.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallGui)

CallGui::CallGui(QSharedPointer<CallCore> core) : mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}

CallGui::~CallGui() = default;

CallCore *CallGui::getCore() const { return mCore.get(); }

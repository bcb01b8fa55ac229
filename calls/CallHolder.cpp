#include "calls/CallHolder.hpp"

#include "calls/CallGui.hpp"

CallHolder::CallHolder(QObject *parent) : QObject(parent) {}

CallHolder::~CallHolder() = default;

CallGui *CallHolder::getCall() const { return mCall.get(); }

void CallHolder::setCall(CallGui *call) {
    const auto core = call ? call->mCore : nullptr;
    if ((mCall ? mCall->mCore : nullptr) == core) return;
    // The handle held before is let go: deleted once no other holder keeps it.
    mCall = CallGui::of(core);
    emit callChanged();
}

#include "calls/CallModel.hpp"

#include "talvio/conference.hh"

DEFINE_ABSTRACT_OBJECT(CallModel)

CallModel::CallModel(const std::shared_ptr<talvio::Call> &call, QObject *parent)
    : Listener<talvio::Call, talvio::CallListener>(call) {
    Q_UNUSED(parent) // the model never gets a Qt parent: its owner holds it in a shared pointer
}

CallModel::~CallModel() = default;

std::shared_ptr<talvio::Conference> CallModel::getConference() const { return mConference; }

void CallModel::setConference(const std::shared_ptr<talvio::Conference> &conference) { mConference = conference; }

std::shared_ptr<const talvio::Address> CallModel::getRemoteAddress() const {
    return mMonitor ? mMonitor->getRemoteAddress() : nullptr;
}

/*
 * Wraps one participant of the SIP core and asks it anew on each read, so nothing is cached here.
 * A model built on a null participant still answers: its getters then give a null address, empty
 * text, false, an invalid date, an empty list or 0.
 */
#include "conference/ParticipantModel.hpp"

#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/participant.hh"

DEFINE_ABSTRACT_OBJECT(ParticipantModel)

ParticipantModel::ParticipantModel(const std::shared_ptr<talvio::Participant> &participant, QObject *parent)
    : QObject(parent) {
    // An empty model may be built on another thread, since there is no participant to hold; the
    // destructor checks the thread in both cases.
    if (participant) Thread::mustBeInTalvioThread(getClassName());
    mParticipant = participant;
}

ParticipantModel::~ParticipantModel() { Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName()); }

std::shared_ptr<const talvio::Address> ParticipantModel::getAddress() const {
    return mParticipant ? mParticipant->getAddress() : nullptr;
}

QString ParticipantModel::getAddressText() const {
    auto address = getAddress();
    // A participant without an address gives empty text too.
    return address ? Utils::fromCoreString(address->asString()) : QString();
}

bool ParticipantModel::isAdmin() const { return mParticipant && mParticipant->isAdmin(); }

bool ParticipantModel::isFocus() const { return mParticipant && mParticipant->isFocus(); }

QDateTime ParticipantModel::getCreationTime() const {
    return mParticipant ? QDateTime::fromSecsSinceEpoch(mParticipant->getCreationTime()) : QDateTime();
}

std::list<std::shared_ptr<talvio::ParticipantDevice>> ParticipantModel::getDevices() const {
    return mParticipant ? mParticipant->getDevices() : std::list<std::shared_ptr<talvio::ParticipantDevice>>();
}

int ParticipantModel::getDeviceCount() const { return static_cast<int>(getDevices().size()); }

int ParticipantModel::getSecurityLevel() const { return mParticipant ? int(mParticipant->getSecurityLevel()) : 0; }

/*
 * Reads and switches one codec through the payload type it shares with the core. Each member
 * starts with the thread check, and texts pass through Utils::fromCoreString on their way out.
 * setEnabled compares the core's state before and after the switch to decide what to announce.
 */
#include "settings/PayloadTypeModel.hpp"

#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/payload_type.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(PayloadTypeModel)

PayloadTypeModel::PayloadTypeModel(const std::shared_ptr<talvio::PayloadType> &payloadType)
    : mPayloadType(payloadType) {
    // The payload type must not be null: the getters use it without a check.
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("PayloadTypeModel")));
}

// The object has to be destroyed on the SIP-core thread too, not only used there.
PayloadTypeModel::~PayloadTypeModel() { Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO))); }

int PayloadTypeModel::getClockRate() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mPayloadType->getClockRate();
}

int PayloadTypeModel::getSampleRate() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mPayloadType->getSampleRate();
}

bool PayloadTypeModel::getEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mPayloadType->enabled();
}

QString PayloadTypeModel::getEncoderDescription() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return Utils::fromCoreString(mPayloadType->getEncoderDescription());
}

QString PayloadTypeModel::getMimeType() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return Utils::fromCoreString(mPayloadType->getMimeType());
}

QString PayloadTypeModel::getRecvFmtp() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return Utils::fromCoreString(mPayloadType->getRecvFmtp());
}

void PayloadTypeModel::setEnabled(const bool &enabled) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (enabled == getEnabled()) return;
    if (mPayloadType->enable(enabled) != 0)
        qWarning().noquote() << log().arg(QStringLiteral("Codec %1 could not be switched").arg(getMimeType()));
    // The state is read again instead of relying on the request: if a codec asked to turn on stays
    // off, no signal is sent.
    if (getEnabled() == enabled) Q_EMIT enabledChanged(enabled);
}

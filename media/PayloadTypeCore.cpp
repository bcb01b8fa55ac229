#include "media/PayloadTypeCore.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(PayloadTypeCore)

PayloadTypeCore::PayloadTypeCore(QObject *parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

PayloadTypeCore::~PayloadTypeCore() = default;

void PayloadTypeCore::setClockRate(int clockRate) {
    if (mClockRate == clockRate) return;
    mClockRate = clockRate;
    Q_EMIT clockRateChanged();
}

void PayloadTypeCore::setRecvFmtp(const QString &recvFmtp) {
    if (mRecvFmtp == recvFmtp) return;
    mRecvFmtp = recvFmtp;
    Q_EMIT recvFmtpChanged();
}

void PayloadTypeCore::setMimeType(const QString &mimeType) {
    if (mMimeType == mimeType) return;
    mMimeType = mimeType;
    Q_EMIT mimeTypeChanged();
}

void PayloadTypeCore::setEncoderDescription(const QString &description) {
    if (mEncoderDescription == description) return;
    mEncoderDescription = description;
    Q_EMIT encoderDescriptionChanged();
}

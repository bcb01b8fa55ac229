/*
 * Keeps a GUI-side copy of one payload type of the SIP core. The values are read once from the
 * model, on the SIP-core thread, while the object is constructed; after that only the enabled
 * state travels between the two. A write of it arrives as the setEnabled signal and changes the
 * copy, save posts the copy to the model, and undo fetches the model's value back. Without a model
 * setSelf makes no connection, and save and undo return at once.
 */
#include "media/PayloadTypeCore.hpp"

#include "bridge/Thread.hpp"
#include "settings/PayloadTypeModel.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(PayloadTypeCore)

QSharedPointer<PayloadTypeCore> PayloadTypeCore::create(Family family,
                                                        const std::shared_ptr<talvio::PayloadType> &payloadType) {
    QSharedPointer<PayloadTypeCore> core(new PayloadTypeCore(family, payloadType), &deleteLaterWhileRunning);
    // The connection needs the shared pointer, so it cannot be made in the constructor. The move
    // to the GUI thread comes last, as Qt lets an object be moved only from the thread it lives
    // in.
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

PayloadTypeCore::PayloadTypeCore(QObject *parent) : QObject(parent) {
    // Shared pointers own the codec: the QML engine must not delete it when a script drops its
    // last reference.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

PayloadTypeCore::PayloadTypeCore(Family family, const std::shared_ptr<talvio::PayloadType> &payloadType) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    mPayloadTypeModel = Utils::makeQObject_ptr<PayloadTypeModel>(payloadType);
    mFamily = family;
    mEnabled = mPayloadTypeModel->getEnabled();
    mClockRate = mPayloadTypeModel->getClockRate();
    mSampleRate = mPayloadTypeModel->getSampleRate();
    mMimeType = mPayloadTypeModel->getMimeType();
    mRecvFmtp = mPayloadTypeModel->getRecvFmtp();
    mEncoderDescription = mPayloadTypeModel->getEncoderDescription();
}

PayloadTypeCore::~PayloadTypeCore() {
    // Only a codec with a model is tied to the main thread here; one without a model passes
    // unchecked.
    if (mPayloadTypeModel) Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // The model's reports read this object on the SIP-core thread: they end first.
    if (mPayloadTypeModelConnection) mPayloadTypeModelConnection->cut();
    mPayloadTypeModelConnection.reset();
    mPayloadTypeModel.reset();
}

void PayloadTypeCore::setSelf(QSharedPointer<PayloadTypeCore> me) {
    if (!mPayloadTypeModel) return;
    mPayloadTypeModelConnection = SafeConnection<PayloadTypeCore, PayloadTypeModel>::create(me, mPayloadTypeModel);
    // mChanged records that a switch took place, not that the value differs from the model's:
    // going from true to false and back to true leaves it set. Only undo clears it.
    mPayloadTypeModelConnection->makeConnectToCore(&PayloadTypeCore::setEnabled, [this](bool data) {
        if (data != mEnabled) {
            mChanged = true;
            Q_EMIT changed();
        }
        mEnabled = data;
    });
    // The handler is stored in the connection, so a strong reference captured in it would keep the
    // connection alive through itself.
    auto weak = mPayloadTypeModelConnection.toWeakRef();
    mPayloadTypeModelConnection->makeConnectToModel(&PayloadTypeModel::enabledChanged, [this, weak](bool enabled) {
        if (auto connection = weak.toStrongRef())
            connection->invokeToCore([this, enabled]() {
                // After a save the model may report the value already shown here; it is then not
                // announced a second time.
                if (mEnabled == enabled) return;
                mEnabled = enabled;
                Q_EMIT enabledChanged();
            });
    });
}

void PayloadTypeCore::save() {
    if (!mChanged || !mPayloadTypeModelConnection) return;
    // The value and the model are copied into the request, so that it reads nothing of this object
    // on the other thread and the model lives until it has run.
    const bool enabled = mEnabled;
    auto model = mPayloadTypeModel;
    mPayloadTypeModelConnection->invokeToModel([model, enabled]() { model->setEnabled(enabled); });
}

void PayloadTypeCore::undo() {
    if (!mPayloadTypeModelConnection) return;
    auto connection = mPayloadTypeModelConnection;
    auto model = mPayloadTypeModel;
    // A round trip: the value is read on the model's side and applied on this one. Both steps hold
    // the connection, so it outlives the wait between them.
    connection->invokeToModel([connection, model]() {
        const bool enabled = model->getEnabled();
        connection->invokeToCore([connection, enabled]() {
            auto core = connection->getCoreObject();
            core->mChanged = false;
            core->mEnabled = enabled;
            // Told even when the value is the same: a switch that was clicked shows its own state until then.
            Q_EMIT core->enabledChanged();
        });
    });
}

// Like the setters below, this changes the copy alone: save hands over nothing but the enabled
// state.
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

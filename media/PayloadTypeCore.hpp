#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

namespace talvio {
class PayloadType;
} // namespace talvio

class PayloadTypeModel;

// One codec as the user interface sees it: its family, MIME type, clock rate, receive parameters, encoder and
// whether calls use it. A switch of `enabled` is kept here (and marks the codec changed) until `save` hands it to
// the SIP core through the codec's model. Downloadable codecs (DownloadablePayloadTypeCore) have no model.
class PayloadTypeCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(Family family READ getFamily CONSTANT)
    Q_PROPERTY(int clockRate READ getClockRate WRITE setClockRate NOTIFY clockRateChanged)
    // The rate of the sound an audio codec carries, as users know it (16000 for G.722, whose RTP clock is 8000).
    Q_PROPERTY(int sampleRate READ getSampleRate CONSTANT)
    Q_PROPERTY(QString recvFmtp READ getRecvFmtp WRITE setRecvFmtp NOTIFY recvFmtpChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE lSetEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString mimeType READ getMimeType WRITE setMimeType NOTIFY mimeTypeChanged)
    Q_PROPERTY(QString encoderDescription READ getEncoderDescription WRITE setEncoderDescription NOTIFY
                       encoderDescriptionChanged)

public:
    enum class Family { Audio = 0, Video = 1, Text = 2 };
    Q_ENUM(Family)

    // SIP-core thread: the codec of a payload type of the SIP core, handed to the GUI thread.
    static QSharedPointer<PayloadTypeCore> create(Family family,
                                                  const std::shared_ptr<talvio::PayloadType> &payloadType);
    // A codec without model (first family, nothing enabled).
    PayloadTypeCore(QObject *parent = nullptr);
    // SIP-core thread: reads the payload type through a model of its own.
    PayloadTypeCore(Family family, const std::shared_ptr<talvio::PayloadType> &payloadType);
    ~PayloadTypeCore() override;
    void setSelf(QSharedPointer<PayloadTypeCore> me);

    Family getFamily() const { return mFamily; }
    int getClockRate() const { return mClockRate; }
    void setClockRate(int clockRate);
    int getSampleRate() const { return mSampleRate ? mSampleRate : mClockRate; }
    QString getRecvFmtp() const { return mRecvFmtp; }
    void setRecvFmtp(const QString &recvFmtp);
    bool isEnabled() const { return mEnabled; }
    void lSetEnabled(bool enabled) { Q_EMIT setEnabled(enabled); }
    QString getMimeType() const { return mMimeType; }
    void setMimeType(const QString &mimeType);
    QString getEncoderDescription() const { return mEncoderDescription; }
    void setEncoderDescription(const QString &description);
    bool isDownloadable() const { return mDownloadable; }
    bool isChanged() const { return mChanged; }

    // Hands the switched state to the SIP core, once the user has changed it (nothing without a model).
    Q_INVOKABLE void save();
    // Drops the switched state: shows again what the SIP core holds (nothing without a model).
    Q_INVOKABLE void undo();

Q_SIGNALS:
    void clockRateChanged();
    void recvFmtpChanged();
    void changed();
    // The request of a write of `enabled`.
    void setEnabled(bool data);
    void enabledChanged();
    void mimeTypeChanged();
    void encoderDescriptionChanged();

protected:
    int mClockRate = 0;
    int mSampleRate = 0; // 0: the clock rate
    QString mRecvFmtp;
    Family mFamily = Family::Audio;
    bool mDownloadable = false;
    bool mChanged = false;
    bool mEnabled = false;
    QString mMimeType;
    QString mEncoderDescription;
    std::shared_ptr<PayloadTypeModel> mPayloadTypeModel;
    QSharedPointer<SafeConnection<PayloadTypeCore, PayloadTypeModel>> mPayloadTypeModelConnection;

    DECLARE_ABSTRACT_OBJECT
};

#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QSharedPointer>
#include <QString>

// One codec as the user interface sees it. This base carries the values the codec pages show; the codec list gives
// the SIP core's own codecs their model, downloadable codecs (DownloadablePayloadTypeCore) have none.
class PayloadTypeCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(Family family READ getFamily CONSTANT)
    Q_PROPERTY(int clockRate READ getClockRate WRITE setClockRate NOTIFY clockRateChanged)
    Q_PROPERTY(QString recvFmtp READ getRecvFmtp WRITE setRecvFmtp NOTIFY recvFmtpChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE lSetEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString mimeType READ getMimeType WRITE setMimeType NOTIFY mimeTypeChanged)
    Q_PROPERTY(QString encoderDescription READ getEncoderDescription WRITE setEncoderDescription NOTIFY
                       encoderDescriptionChanged)

public:
    enum class Family { Audio = 0, Video = 1, Text = 2 };
    Q_ENUM(Family)

    PayloadTypeCore(QObject *parent = nullptr);
    ~PayloadTypeCore() override;

    Family getFamily() const { return mFamily; }
    int getClockRate() const { return mClockRate; }
    void setClockRate(int clockRate);
    QString getRecvFmtp() const { return mRecvFmtp; }
    void setRecvFmtp(const QString &recvFmtp);
    bool isEnabled() const { return mEnabled; }
    void lSetEnabled(bool enabled) { Q_EMIT setEnabled(enabled); }
    QString getMimeType() const { return mMimeType; }
    void setMimeType(const QString &mimeType);
    QString getEncoderDescription() const { return mEncoderDescription; }
    void setEncoderDescription(const QString &description);
    bool isDownloadable() const { return mDownloadable; }

    // Without a model (a downloadable codec) there is nothing to save.
    Q_INVOKABLE void save() {}

Q_SIGNALS:
    void clockRateChanged();
    void recvFmtpChanged();
    void changed();
    void setEnabled(bool data);
    void enabledChanged();
    void mimeTypeChanged();
    void encoderDescriptionChanged();

protected:
    int mClockRate = 0;
    QString mRecvFmtp;
    Family mFamily = Family::Audio;
    bool mDownloadable = false;
    bool mChanged = false;
    bool mEnabled = false;
    QString mMimeType;
    QString mEncoderDescription;

    DECLARE_ABSTRACT_OBJECT
};

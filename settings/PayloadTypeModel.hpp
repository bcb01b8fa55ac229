#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>
#include <memory>

namespace talvio {
class PayloadType;
} // namespace talvio

// One codec of the SIP core for the codec lists of the settings pages. Lives on the SIP-core thread; every
// property is read from the core at each call.
class PayloadTypeModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit PayloadTypeModel(const std::shared_ptr<talvio::PayloadType> &payloadType);
    ~PayloadTypeModel();

    int getClockRate() const;
    int getSampleRate() const;
    bool getEnabled() const;
    QString getEncoderDescription() const;
    QString getMimeType() const;
    QString getRecvFmtp() const;
    // Switches the codec; announces the state the core holds afterwards, only when it changed.
    void setEnabled(const bool &enabled);

Q_SIGNALS:
    void enabledChanged(bool enabled);

private:
    std::shared_ptr<talvio::PayloadType> mPayloadType;

    DECLARE_ABSTRACT_OBJECT
};

#pragma once

#include "bridge/AbstractObject.hpp"

#include <QDateTime>
#include <QObject>
#include <list>
#include <memory>

namespace talvio {
class Address;
class Participant;
class ParticipantDevice;
} // namespace talvio

// One participant of a conference or chat room on the SIP-core thread: its getters.
class ParticipantModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit ParticipantModel(const std::shared_ptr<talvio::Participant> &participant, QObject *parent = nullptr);
    ~ParticipantModel() override;

    // Null without a participant.
    std::shared_ptr<const talvio::Address> getAddress() const;
    QString getAddressText() const;
    bool isAdmin() const;
    bool isFocus() const;
    QDateTime getCreationTime() const;
    std::list<std::shared_ptr<talvio::ParticipantDevice>> getDevices() const;
    int getDeviceCount() const;
    int getSecurityLevel() const;

private:
    std::shared_ptr<talvio::Participant> mParticipant;

    DECLARE_ABSTRACT_OBJECT
};

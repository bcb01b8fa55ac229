#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>
#include <memory>

namespace talvio {
class Participant;
}

// One participant of a conference as QML sees it (GUI thread): its address and whether it administers the
// conference.
class ParticipantCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString sipAddress READ getSipAddress CONSTANT)
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)
    // No participant is verified end to end: the SIP core has no end-to-end encryption.
    Q_PROPERTY(TalvioEnums::SecurityLevel securityLevel READ getSecurityLevel CONSTANT)

public:
    // SIP-core thread: a core over the participant (may be null: empty address), moved to the GUI thread.
    static QSharedPointer<ParticipantCore> create(const std::shared_ptr<talvio::Participant> &participant);
    explicit ParticipantCore(const std::shared_ptr<talvio::Participant> &participant);
    ~ParticipantCore() override;

    QString getSipAddress() const { return mSipAddress; }
    bool isAdmin() const { return mIsAdmin; }
    TalvioEnums::SecurityLevel getSecurityLevel() const { return TalvioEnums::SecurityLevel::None; }

private:
    QString mSipAddress;
    bool mIsAdmin = false;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of one participant; QML owns it, it shares its core.
class ParticipantGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ParticipantCore *core READ getCore CONSTANT)

public:
    explicit ParticipantGui(QSharedPointer<ParticipantCore> core);
    ~ParticipantGui() override;
    ParticipantCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<ParticipantCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};

#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QVariantList>
#include <memory>

namespace talvio {
class Address;
class Friend;
class Participant;
} // namespace talvio

class ContactFollowers;
class CoreModel;
class ParticipantModel;

// One participant of a conference or chat room as QML sees it (GUI thread): its address and names, whether it
// administers the conference and whether it is the user, when the SIP core saw it first, the security level of the
// contact behind it and its devices as they were when the core was made. Its display name follows the contacts
// that match its address; `lStartInvitation` arms a timer that reports `invitationTimeout`.
class ParticipantCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString sipAddress READ getSipAddress WRITE setSipAddress NOTIFY sipAddressChanged)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString username READ getUsername WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin WRITE setIsAdmin NOTIFY isAdminChanged)
    Q_PROPERTY(bool isMe READ isMe NOTIFY isMeChanged)
    Q_PROPERTY(QDateTime creationTime READ getCreationTime CONSTANT)
    Q_PROPERTY(bool focus READ isFocus CONSTANT)
    Q_PROPERTY(TalvioEnums::SecurityLevel securityLevel READ getSecurityLevel NOTIFY securityLevelChanged)
    Q_PROPERTY(int deviceCount READ getDeviceCount NOTIFY deviceCountChanged)
    Q_PROPERTY(QVariantList devices READ getParticipantDevices NOTIFY deviceChanged)

public:
    // SIP-core thread with a participant, any thread without one (an invited address not in the conference yet):
    // a wired core, moved to the GUI thread. The conference's own local participant is the user whatever its
    // address (usersOwn).
    static QSharedPointer<ParticipantCore> create(const std::shared_ptr<talvio::Participant> &participant,
                                                  bool usersOwn = false);
    explicit ParticipantCore(const std::shared_ptr<talvio::Participant> &participant);
    ~ParticipantCore() override;
    void setSelf(QSharedPointer<ParticipantCore> me);

    QString getSipAddress() const { return mSipAddress; }
    void setSipAddress(const QString &address);
    QString getDisplayName() const { return mDisplayName; }
    void setDisplayName(const QString &name);
    QString getUsername() const { return mUsername; }
    void setUsername(const QString &name);
    bool isAdmin() const { return mIsAdmin; }
    void setIsAdmin(bool admin);
    bool isMe() const { return mIsMe; }
    void setIsMe(bool isMe);
    bool isFocus() const { return mIsFocus; }
    void setIsFocus(bool focus);
    QDateTime getCreationTime() const { return mCreationTime; }
    void setCreationTime(const QDateTime &time);
    TalvioEnums::SecurityLevel getSecurityLevel() const { return mSecurityLevel; }
    void setSecurityLevel(TalvioEnums::SecurityLevel level);
    int getDeviceCount() const { return static_cast<int>(mParticipantDevices.size()); }
    QVariantList getParticipantDevices() const { return mParticipantDevices; }

public Q_SLOTS:
    void onSecurityLevelChanged();
    void onDeviceSecurityLevelChanged(std::shared_ptr<const talvio::Address> device);
    void onEndOfInvitation();

Q_SIGNALS:
    void securityLevelChanged();
    void deviceSecurityLevelChanged(std::shared_ptr<const talvio::Address> device);
    void sipAddressChanged();
    void isAdminChanged();
    void isFocusChanged();
    void isMeChanged();
    void deviceCountChanged();
    void invitingChanged();
    void creationTimeChanged();
    void displayNameChanged();
    void usernameChanged();
    void lStartInvitation(int secs = 30);
    void lSetIsAdmin(bool status);
    void invitationTimeout(ParticipantCore *model);
    void deviceChanged();

private:
    void updateIsMe();
    // SIP-core thread: the contact's name for the participant when one of its addresses is the participant's.
    void followContact(const std::shared_ptr<talvio::Friend> &contact, bool removed);

    std::shared_ptr<ParticipantModel> mParticipantModel;
    QSharedPointer<SafeConnection<ParticipantCore, ParticipantModel>> mParticipantConnection;
    QSharedPointer<SafeConnection<ParticipantCore, CoreModel>> mCoreModelConnection;
    // The index that tells this participant of its address's contacts.
    std::weak_ptr<ContactFollowers> mContacts;
    QVariantList mParticipantDevices;
    QString mDisplayName;
    QString mUsername;
    QString mSipAddress;
    QDateTime mCreationTime;
    bool mIsAdmin = false;
    bool mIsFocus = false;
    TalvioEnums::SecurityLevel mSecurityLevel = TalvioEnums::SecurityLevel::None;
    bool mIsMe = false;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of one participant; QML owns it, it shares its core.
class ParticipantGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ParticipantCore *core READ getCore CONSTANT)

public:
    // Made by QML: a core without participant.
    explicit ParticipantGui(QObject *parent = nullptr);
    explicit ParticipantGui(QSharedPointer<ParticipantCore> core);
    ~ParticipantGui() override;
    ParticipantCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<ParticipantCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};

#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>
#include <memory>

namespace talvio {
class Account;
}
class AccountModel;

// One SIP account as the user interface sees it. The object lives on the GUI
// thread; requests towards the account model are signals whose names begin
// with a lower-case "l".
class AccountCore : public QObject, public AbstractObject {
    Q_OBJECT

    Q_PROPERTY(
            TalvioEnums::RegistrationState registrationState READ getRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(int unreadNotifications READ getUnreadNotifications NOTIFY unreadNotificationsChanged)
    Q_PROPERTY(int unreadCallNotifications READ getUnreadCallNotifications NOTIFY unreadCallNotificationsChanged)
    Q_PROPERTY(TalvioEnums::Presence presence READ getPresence WRITE lSetPresenceFromUser NOTIFY presenceChanged)

public:
    explicit AccountCore(QObject *parent = nullptr);
    ~AccountCore() override;

    // SIP-core thread: the object of one SIP account, with its model, moved to the GUI thread. It follows the
    // account's registration, unread counts and presence, and hands its requests to the model.
    static QSharedPointer<AccountCore> create(const std::shared_ptr<talvio::Account> &account);
    std::shared_ptr<AccountModel> getModel() const { return mAccountModel; }
    // The SIP account behind the object (set once by create; any thread).
    std::shared_ptr<talvio::Account> getAccount() const;

    TalvioEnums::RegistrationState getRegistrationState() const;
    int getUnreadNotifications() const;
    int getUnreadCallNotifications() const;
    TalvioEnums::Presence getPresence() const;

    // Updates reported by the account model (GUI thread).
    void onRegistrationStateChanged(TalvioEnums::RegistrationState state, const QString &message);
    void setUnreadNotifications(int unread);
    void setUnreadCallNotifications(int unread);
    void onPresenceChanged(TalvioEnums::Presence presence);

signals:
    void registrationStateChanged(const QString &message);
    void unreadNotificationsChanged(int unread);
    void unreadCallNotificationsChanged(int unread);
    void presenceChanged();

    void lResetMissedCalls();
    void lResetUnreadMessages();
    void lSetPresence(TalvioEnums::Presence presence, bool userInitiated, bool resetToAuto);

private:
    // Write path of the "presence" property: a request, nothing is stored.
    void lSetPresenceFromUser(TalvioEnums::Presence presence);

    TalvioEnums::RegistrationState mRegistrationState = TalvioEnums::RegistrationState::None;
    int mUnreadNotifications = 0;
    int mUnreadCallNotifications = 0;
    TalvioEnums::Presence mPresence = TalvioEnums::Presence::Undefined;
    std::shared_ptr<AccountModel> mAccountModel;

    DECLARE_ABSTRACT_OBJECT
};

#pragma once

#include "accounts/AccountCore.hpp"
#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class AccountGui;

// List of the SIP accounts of the core, one AccountCore per account.
class AccountList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<AccountList> create();
    explicit AccountList(QObject *parent = nullptr);
    ~AccountList() override;

    QSharedPointer<AccountCore> getDefaultAccountCore() const;
    AccountGui *getDefaultAccount() const;
    void setDefaultAccount(QSharedPointer<AccountCore> account);

    bool getHaveAccount() const;
    void setHaveAccount(bool haveAccount);

    bool isInitialized() const;
    void setInitialized(bool init);

    // Replaces the rows with the given accounts and follows their unread counters.
    void setAccounts(const QList<QSharedPointer<AccountCore>> &accounts);

    // Reads the SIP core's accounts again (on the SIP-core thread); the objects of accounts already listed are kept.
    void reload(bool isInitialization = false);

    void resetAllMissedCalls();
    void resetAllUnreadMessages();

signals:
    void lUpdate(bool isInitialization = false);
    void haveAccountChanged();
    void defaultAccountChanged();
    void initializedChanged(bool init);
    void unreadNotificationsChanged();

private:
    bool mHaveAccount = false;
    bool mIsInitialized = false;
    QSharedPointer<AccountCore> mDefaultAccount;

    DECLARE_ABSTRACT_OBJECT
};

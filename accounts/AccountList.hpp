#pragma once

#include "accounts/AccountCore.hpp"
#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class AccountGui;
class CoreModel;

// The SIP accounts of the core, one AccountCore per account in the core's order, with the default account. Every
// change of the core's accounts rebuilds the list on the SIP-core thread.
class AccountList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<AccountList> create();
    explicit AccountList(QObject *parent = nullptr);
    ~AccountList() override;
    void setSelf(QSharedPointer<AccountList> me);

    QSharedPointer<AccountCore> getDefaultAccountCore() const;
    AccountGui *getDefaultAccount() const;
    void setDefaultAccount(QSharedPointer<AccountCore> account);

    bool getHaveAccount() const;
    void setHaveAccount(bool haveAccount);

    bool isInitialized() const;
    void setInitialized(bool init);

    // Replaces the rows with the given accounts and relays their unread counters.
    void setAccounts(const QList<QSharedPointer<AccountCore>> &accounts);

    // The first account whose identity address is exactly this text; null when none is.
    QSharedPointer<AccountCore> findAccountByAddress(const QString &address) const;
    // A new handle on the first account of the list; null when there is none.
    AccountGui *getFirstAccount() const;

    void resetAllMissedCalls();
    void resetAllUnreadMessages();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate(bool isInitialization = false);
    void haveAccountChanged();
    void defaultAccountChanged();
    void initializedChanged(bool init);
    void unreadNotificationsChanged();

private:
    // SIP-core thread: new objects for the core's accounts, handed to the GUI thread.
    void rebuild(bool isInitialization);
    void apply(const QList<QSharedPointer<AccountCore>> &accounts, QSharedPointer<AccountCore> defaultAccount,
               bool isInitialization);

    bool mHaveAccount = false;
    bool mIsInitialized = false;
    QSharedPointer<AccountCore> mDefaultAccount;
    QSharedPointer<SafeConnection<AccountList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};

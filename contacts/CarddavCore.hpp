#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

namespace talvio {
class FriendList;
} // namespace talvio

class CarddavModel;

// The GUI-thread side of one CardDAV address book: the values its settings page edits, handed to its model on save.
class CarddavCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName MEMBER mDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString uri MEMBER mUri NOTIFY uriChanged)
    Q_PROPERTY(QString username MEMBER mUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password MEMBER mPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString realm MEMBER mRealm NOTIFY realmChanged)
    Q_PROPERTY(bool storeNewFriendsInIt MEMBER mStoreNewFriendsInIt NOTIFY storeNewFriendsInItChanged)

public:
    // SIP-core thread: made with its model and linked, then moved to the GUI thread. An empty list: a new book.
    static QSharedPointer<CarddavCore> create(const std::shared_ptr<talvio::FriendList> &list);
    explicit CarddavCore(const std::shared_ptr<talvio::FriendList> &list);
    ~CarddavCore() override;
    void setSelf(QSharedPointer<CarddavCore> me);

    // A display name and an address.
    Q_INVOKABLE bool isValid() const;
    // Completes the address ("https://" in front of one without http:// or https://) and saves on the SIP-core
    // thread; syncStarted and saved follow.
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();

    QString getDisplayName() const { return mDisplayName; }
    // The key that orders the books by the name they were loaded with as the user's language orders names (made once,
    // with the core, on the SIP-core thread).
    const QByteArray &getDisplayNameOrder() const { return mDisplayNameOrder; }
    QString getUri() const { return mUri; }

Q_SIGNALS:
    void displayNameChanged();
    void uriChanged();
    void usernameChanged();
    void passwordChanged();
    void realmChanged();
    void storeNewFriendsInItChanged();
    void saved(bool success, QString message);
    void syncStarted();

private:
    QString mDisplayName, mUri, mUsername, mPassword, mRealm;
    QByteArray mDisplayNameOrder;
    bool mStoreNewFriendsInIt = false;
    std::shared_ptr<CarddavModel> mCarddavModel;
    QSharedPointer<SafeConnection<CarddavCore, CarddavModel>> mCarddavModelConnection;

    DECLARE_ABSTRACT_OBJECT
};

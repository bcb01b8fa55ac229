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
// A book's page opens on the credentials it has: its user name and realm, and whether it has a password, which the
// page never holds (it stays on the SIP-core thread and in the secret store) and a save keeps unless the user typed
// another (a field left empty, or emptied back, keeps it); its last synchronisation's failure, in words.
class CarddavCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName MEMBER mDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString uri MEMBER mUri NOTIFY uriChanged)
    Q_PROPERTY(QString username MEMBER mUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ getPassword WRITE setPassword NOTIFY passwordChanged)
    // The user typed a password on the page: a save stores it (else the book's own stays).
    Q_PROPERTY(bool passwordEdited READ isPasswordEdited NOTIFY passwordChanged)
    // The book has a password (or its digest, or one the secret store is still asked for), and none was typed.
    Q_PROPERTY(bool passwordKept READ isPasswordKept NOTIFY passwordChanged)
    // The words for the book's last synchronisation, empty when it did not fail.
    Q_PROPERTY(QString syncError READ getSyncError NOTIFY syncErrorChanged)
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
    QString getPassword() const { return mPassword; }
    void setPassword(const QString &password);
    bool isPasswordEdited() const { return mPasswordEdited; }
    bool isPasswordKept() const { return mPasswordKept && !mPasswordEdited; }
    QString getSyncError() const { return mSyncError; }

Q_SIGNALS:
    void displayNameChanged();
    void uriChanged();
    void usernameChanged();
    void passwordChanged();
    void realmChanged();
    void storeNewFriendsInItChanged();
    void saved(bool success, QString message);
    void syncStarted();
    void syncErrorChanged();

private:
    QString mDisplayName, mUri, mUsername, mPassword, mRealm, mSyncError;
    QByteArray mDisplayNameOrder;
    bool mStoreNewFriendsInIt = false;
    bool mPasswordEdited = false, mPasswordKept = false;
    std::shared_ptr<CarddavModel> mCarddavModel;
    QSharedPointer<SafeConnection<CarddavCore, CarddavModel>> mCarddavModelConnection;

    DECLARE_ABSTRACT_OBJECT
};

#pragma once

#include <functional>

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <memory>

namespace talvio {
class Friend;
} // namespace talvio

class CoreModel;
class FriendModel;

// The GUI-thread image of one contact: a copy of everything the user interface shows of it, read from the SIP
// core's friend when the object is made. QML reaches it through FriendGui.
class FriendCore : public QObject, public AbstractObject {
    Q_OBJECT

    Q_PROPERTY(QVariantList allAddresses READ getAllAddresses NOTIFY allAddressesChanged)
    Q_PROPERTY(QVariantList phoneNumbers READ getPhoneNumbers NOTIFY phoneNumberChanged)
    Q_PROPERTY(QVariantList addresses READ getAddresses NOTIFY addressChanged)
    Q_PROPERTY(QVariantList devices READ getDevices NOTIFY devicesChanged)
    Q_PROPERTY(int verifiedDeviceCount MEMBER mVerifiedDeviceCount NOTIFY verifiedDevicesChanged)
    Q_PROPERTY(QString givenName READ getGivenName WRITE setGivenName NOTIFY givenNameChanged)
    Q_PROPERTY(QString familyName READ getFamilyName WRITE setFamilyName NOTIFY familyNameChanged)
    Q_PROPERTY(QString fullName READ getFullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString organization READ getOrganization WRITE setOrganization NOTIFY organizationChanged)
    Q_PROPERTY(QString job READ getJob WRITE setJob NOTIFY jobChanged)
    Q_PROPERTY(QString defaultAddress READ getDefaultAddress WRITE setDefaultAddress NOTIFY defaultAddressChanged)
    Q_PROPERTY(QString defaultFullAddress READ getDefaultFullAddress WRITE setDefaultFullAddress NOTIFY
                       defaultFullAddressChanged)
    Q_PROPERTY(TalvioEnums::Presence presence MEMBER mPresence NOTIFY presenceChanged)
    Q_PROPERTY(QUrl presenceIcon READ getPresenceIcon NOTIFY presenceChanged)
    Q_PROPERTY(QColor presenceColor READ getPresenceColor NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceStatus READ getPresenceStatus NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceNote MEMBER mPresenceNote NOTIFY presenceChanged)
    Q_PROPERTY(bool isSaved READ getIsSaved NOTIFY isSavedChanged)
    Q_PROPERTY(bool isStored READ getIsStored NOTIFY isStoredChanged)
    Q_PROPERTY(QString pictureUri READ getPictureUri WRITE setPictureUri NOTIFY pictureUriChanged)
    Q_PROPERTY(bool starred READ getStarred WRITE lSetStarred NOTIFY starredChanged)
    Q_PROPERTY(bool readOnly READ getReadOnly CONSTANT)
    Q_PROPERTY(bool isLdap READ getIsLdap CONSTANT)
    Q_PROPERTY(bool isAppFriend READ getIsAppFriend CONSTANT)
    Q_PROPERTY(bool isCardDAV READ getIsCardDAV CONSTANT)

public:
    // A new contact core in a shared pointer whose last release deletes it later on its thread. With a friend it
    // is read on the SIP-core thread; the object then belongs to the GUI thread. sourceFlags are
    // TalvioEnums::MagicSearchSource bits (LdapServers, RemoteCardDAV mark directory contacts).
    static QSharedPointer<FriendCore> create(const std::shared_ptr<talvio::Friend> &contact, bool isStored = true,
                                             int sourceFlags = 0);

    FriendCore(const std::shared_ptr<talvio::Friend> &contact, bool isStored = true, int sourceFlags = 0);
    // A snapshot: the editable values and flags, without model, connections, presence or devices.
    FriendCore(const FriendCore &other);
    ~FriendCore() override;

    // Links the core to its model (relays both ways) and to the core model; `me` owns this very core.
    void setSelf(QSharedPointer<FriendCore> me);

    QVariantList getAllAddresses() const;
    QVariantList getPhoneNumbers() const { return mPhoneNumberList; }
    QVariantList getAddresses() const { return mAddressList; }
    QVariantList getDevices() const { return mDeviceList; }
    int getVerifiedDeviceCount() const { return mVerifiedDeviceCount; }
    QString getGivenName() const { return mGivenName; }
    QString getFamilyName() const { return mFamilyName; }
    QString getFullName() const { return mFullName; }
    QString getOrganization() const { return mOrganization; }
    QString getJob() const { return mJob; }
    QString getDefaultAddress() const { return mDefaultAddress; }
    QString getDefaultFullAddress() const { return mDefaultFullAddress; }
    TalvioEnums::Presence getPresence() const { return mPresence; }
    QUrl getPresenceIcon() const;
    QColor getPresenceColor() const;
    QString getPresenceStatus() const;
    QString getPresenceNote() const { return mPresenceNote; }
    bool getIsSaved() const { return mIsSaved; }
    bool getIsStored() const { return mIsStored; }
    QString getPictureUri() const { return mPictureUri; }
    bool getStarred() const { return mStarred; }
    bool getReadOnly() const;
    bool getIsLdap() const { return mIsLdap; }
    bool getIsAppFriend() const { return mIsAppFriend; }
    bool getIsCardDAV() const { return mIsCardDAV; }

    // GUI thread: each value stored and its signal emitted only when it differs; an edit marks the contact unsaved
    // (the model is written on save).
    void setGivenName(const QString &name);
    void setFamilyName(const QString &name);
    void setFullName(const QString &name);
    void setOrganization(const QString &organization);
    void setJob(const QString &job);
    void setPictureUri(const QString &uri);
    void setDefaultAddress(const QString &address);
    void setDefaultFullAddress(const QString &address);
    void resetAddresses(const QVariantList &addresses);
    void resetPhoneNumbers(const QVariantList &numbers);
    void setDevices(const QVariantList &devices);
    void setIsSaved(bool isSaved);
    void setIsStored(bool isStored);

    // Editing (GUI thread). An address is interpreted by the SIP core first; a bare user name given to
    // setAddressAt is completed by it, and the answer lands only on the row that still holds that edit.
    Q_INVOKABLE void appendAddress(const QString &address);
    Q_INVOKABLE void removeAddress(int index);
    Q_INVOKABLE void setAddressAt(int index, QString label, const QString &address);
    // A number's label is the one it is stored with (empty: none, shown as "Phone"); setPhoneNumberAt without one
    // keeps the number's own.
    Q_INVOKABLE void appendPhoneNumber(const QString &label, const QString &number);
    Q_INVOKABLE void removePhoneNumber(int index);
    Q_INVOKABLE void setPhoneNumberAt(int index, QString label, const QString &phoneNumber);
    // Writes the contact into its friend. A new contact becomes a new friend of the address book for new contacts;
    // when an application friend already has one of its addresses, nothing is written and existingContactFound
    // asks the page to let the user decide: confirmOverwrite() then writes the new contact over that friend.
    Q_INVOKABLE void save();
    Q_INVOKABLE void confirmOverwrite();
    // Reloads the values from the friend.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void remove();

    // On snapshots, SIP-core thread.
    // False when the model has no friend any more (removed meanwhile): nothing is written.
    bool writeIntoModel(const std::shared_ptr<FriendModel> &model) const;
    void writeFromModel(const std::shared_ptr<FriendModel> &model);
    void reset(const FriendCore &snapshot);

    // GUI thread: presence and note together, one presenceChanged when either differs.
    void setPresence(TalvioEnums::Presence presence, const QString &presenceNote);
    std::shared_ptr<FriendModel> getFriendModel() const { return mFriendModel; }
    // Whether the two cores stand for one SIP-core friend (false when either has none), compared on the GUI thread by
    // what each took when it was linked to its friend: a weak reference, never used to reach the friend, that keeps
    // the friend's place taken even once the friend is gone, so that a friend made later is never taken for it.
    bool isSameFriend(const FriendCore &other) const;
    // The identity of its friend, compared without reaching the friend (any thread); empty without a friend.
    std::weak_ptr<const void> getFriendKey() const { return mHasFriendKey ? mFriendKey : std::weak_ptr<const void>(); }

    Q_INVOKABLE QString getVCard() const { return mVCardString; }
    // The security level of the device with exactly this address; None when no device has it.
    Q_INVOKABLE TalvioEnums::SecurityLevel getSecurityLevelForAddress(const QString &address) const;

Q_SIGNALS:
    void friendUpdated();
    void givenNameChanged(QString name);
    void familyNameChanged(QString name);
    void fullNameChanged(QString name);
    void starredChanged();
    void phoneNumberChanged();
    void addressChanged();
    void organizationChanged();
    void jobChanged();
    void pictureUriChanged();
    void saved();
    void isSavedChanged(bool isSaved);
    void isStoredChanged();
    void removed(FriendCore *contact);
    // remove() did not remove the contact (it was not stored, or its list kept it).
    void removalFailed();
    void defaultAddressChanged();
    void defaultFullAddressChanged();
    void allAddressesChanged();
    void devicesChanged();
    void verifiedDevicesChanged();
    void lSetStarred(bool starred);
    void presenceChanged();
    // A new contact was not saved: the application friend `name` already has its address `address`.
    void existingContactFound(QString name, QString address);

private:
    void updateVerifiedDeviceCount();
    void saveContact(bool overwriteExisting);
    // Applies values the stored friend reports (after a save, or changed elsewhere) without marking the core unsaved.
    void takeStoredValue(const std::function<void()> &apply);

    TalvioEnums::Presence mPresence = TalvioEnums::Presence::Undefined;
    QString mPresenceNote;
    QString mGivenName;
    QString mFamilyName;
    QString mFullName;
    QString mOrganization;
    QString mJob;
    bool mStarred = false;
    QVariantList mPhoneNumberList;
    QVariantList mAddressList;
    QVariantList mDeviceList;
    int mVerifiedDeviceCount = 0;
    QString mDefaultAddress;
    QString mDefaultFullAddress;
    QString mPictureUri;
    bool mIsSaved = false;
    bool mIsStored = false;
    bool mTakingStoredValue = false; // a value reported by the stored friend is being applied
    QString mVCardString;
    bool mIsLdap = false;
    bool mIsCardDAV = false;
    // In the PBX phonebook: read on the SIP-core thread when the object is made.
    bool mIsInPhonebook = false;
    bool mIsAppFriend = false;
    std::shared_ptr<FriendModel> mFriendModel;
    std::weak_ptr<const void> mFriendKey;
    bool mHasFriendKey = false;
    // The model that the relays of setSelf were made for.
    FriendModel *mLinkedModel = nullptr;
    // A new contact's first save is under way (its friend is being made); a save asked meanwhile waits for it.
    bool mCreating = false;
    bool mSaveAfterCreation = false;
    QSharedPointer<SafeConnection<FriendCore, FriendModel>> mFriendModelConnection;
    QSharedPointer<SafeConnection<FriendCore, CoreModel>> mCoreModelConnection;
    QWeakPointer<FriendCore> mSelf;
    QList<qint64> mAddressEditIds;
    qint64 mAddressEditCounter = 0;

    DECLARE_ABSTRACT_OBJECT
};

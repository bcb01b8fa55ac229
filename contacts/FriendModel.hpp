#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/friend.hh"

#include <QObject>
#include <QString>
#include <list>
#include <memory>

namespace talvio {
class Address;
class FriendList;
class FriendPhoneNumber;
} // namespace talvio
class FriendModelIndex;

// The SIP-core-thread side of one contact: wraps one friend of the SIP core, reads and writes its fields, follows
// its presence and the core's announcements of friends changed or removed elsewhere (those of its own friend only,
// found for it by the index of the models by friend).
class FriendModel : public Listener<talvio::Friend, talvio::FriendListener>,
                    public talvio::FriendListener,
                    public AbstractObject {
    Q_OBJECT

public:
    // A friend without a name gets `name` when it is not empty. The full name is cached: the vCard's full name,
    // else the friend's name, else its organisation.
    explicit FriendModel(const std::shared_ptr<talvio::Friend> &contact, const QString &name = QString(),
                         QObject *parent = nullptr);
    ~FriendModel() override;

    // Registers the model as the friend's listener (presence).
    void setSelf(const std::shared_ptr<talvio::FriendListener> &me);
    // Empty once the model has no friend.
    std::shared_ptr<talvio::Friend> getFriend() const;

    // The cached full name; when empty, given name, a blank and family name of the vCard.
    QString getFullName() const;
    QString getGivenName() const;
    QString getFamilyName() const;
    QString getOrganization() const;
    QString getJob() const;
    QString getPictureUri() const;
    QString getVCardAsString() const;
    std::list<std::shared_ptr<const talvio::Address>> getAddresses() const;
    QString getDefaultAddress() const;
    QString getDefaultFullAddress() const;
    std::list<std::shared_ptr<talvio::FriendPhoneNumber>> getPhoneNumbers() const;
    std::list<std::shared_ptr<talvio::FriendDevice>> getDevices() const;

    void setName(const QString &name);
    void setAddresses(const std::list<std::shared_ptr<const talvio::Address>> &addresses);
    void setDefaultAddress(const std::shared_ptr<const talvio::Address> &address);
    void setPhoneNumbers(const std::list<std::shared_ptr<talvio::FriendPhoneNumber>> &numbers);
    void setGivenName(const QString &name);
    void setFamilyName(const QString &name);
    void setOrganization(const QString &organization);
    void setJob(const QString &job);
    void setFullName(const QString &name);
    // Deletes the previous avatar file only when it is one of ours: a file of the avatars folder.
    void setPictureUri(const QString &uri);
    void setStarred(bool starred);
    // Takes the friend out of the SIP core (and of the server's address book when it is the one for new contacts).
    void remove();

    // The name a contact shows, read without a model (and without giving the friend a vCard): the vCard's full name,
    // else the friend's name, else its organisation, else given name, a blank and family name.
    static QString fullNameOf(const std::shared_ptr<talvio::Friend> &contact);
    static TalvioEnums::Presence getPresence(const std::shared_ptr<talvio::Friend> &contact);
    // The presence note in the system locale's language; empty without presence or note in that language.
    static QString getPresenceNote(const std::shared_ptr<talvio::Friend> &contact);

    void onPresenceReceived(const std::shared_ptr<talvio::Friend> &contact) override;

Q_SIGNALS:
    void pictureUriChanged(QString uri);
    void starredChanged(bool starred);
    void addressesChanged();
    void defaultAddressChanged();
    void phoneNumbersChanged();
    void fullNameChanged(QString name);
    void givenNameChanged(QString name);
    void familyNameChanged(QString name);
    void organizationChanged(QString orga);
    void jobChanged(QString job);
    void presenceReceived(TalvioEnums::Presence presence, QString presenceNote);
    void updated();
    void removed();
    // A removal asked for did not remove the friend.
    void removalFailed();

private:
    friend class FriendModelIndex;
    // The SIP core's announcements, of this model's friend (or of a list) only.
    void onFriendUpdated(const std::shared_ptr<talvio::Friend> &contact);
    void onFriendRemoved(const std::shared_ptr<talvio::Friend> &contact);
    void onFriendsRemoved(const std::shared_ptr<talvio::FriendList> &list);

    bool isSameFriend(const std::shared_ptr<talvio::Friend> &other) const;
    std::shared_ptr<talvio::Vcard> vcard() const;
    QString mFullName;
    // The index the model is in, and the friend it is there under (its friend when it was made).
    std::shared_ptr<FriendModelIndex> mIndex;
    const talvio::Friend *mIndexKey = nullptr;

    DECLARE_ABSTRACT_OBJECT
};

#include "contacts/FriendCore.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "contacts/FriendModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/friend_phone_number.hh"
#include "talvio/vcard.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

DEFINE_ABSTRACT_OBJECT(FriendCore)

QSharedPointer<FriendCore> FriendCore::create(const std::shared_ptr<talvio::Friend> &contact, bool isStored,
                                              int sourceFlags) {
    auto core = QSharedPointer<FriendCore>(new FriendCore(contact, isStored, sourceFlags), &QObject::deleteLater);
    QObject *app = QCoreApplication::instance();
    if (!app) app = QCoreApplication::instance();
    if (app && core->thread() != app->thread()) core->moveToThread(app->thread());
    return core;
}

FriendCore::FriendCore(const std::shared_ptr<talvio::Friend> &contact, bool isStored, int sourceFlags)
    : QObject(nullptr) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (contact) {
        Thread::mustBeInTalvioThread(getClassName());
        mFriendModel = Utils::makeQObject_ptr<FriendModel>(contact);
        // The presence reaches the object on the GUI thread, and only while it exists.
        const auto presence = FriendModel::getPresence(contact);
        const QString note = FriendModel::getPresenceNote(contact);
        QObject *app = QCoreApplication::instance();
        if (!app) app = QCoreApplication::instance();
        if (app) {
            QPointer<FriendCore> self(this);
            QMetaObject::invokeMethod(app, [self, presence, note]() {
                if (self) self->setPresence(presence, note);
            });
        }
        mPictureUri = Utils::fromCoreString(contact->getPhoto());
        mFullName = mFriendModel->getFullName();
        std::shared_ptr<const talvio::Address> candidate = contact->getAddress();
        const auto addresses = contact->getAddresses();
        if (!candidate) {
            for (const auto &address : addresses)
                if (address) {
                    candidate = address;
                    break;
                }
        }
        if (auto vcard = contact->getVcard()) {
            mOrganization = Utils::fromCoreString(vcard->getOrganization());
            mJob = Utils::fromCoreString(vcard->getJobTitle());
            mGivenName = Utils::fromCoreString(vcard->getGivenName());
            mFamilyName = Utils::fromCoreString(vcard->getFamilyName());
            mVCardString = Utils::fromCoreString(vcard->asVcard4String());
        }
        for (const auto &address : addresses)
            if (address)
                mAddressList.append(Utils::makeLabeledAddress(tr("sip_address"),
                                                              Utils::fromCoreString(address->asStringUriOnly())));
        if (candidate) {
            mDefaultAddress = Utils::fromCoreString(candidate->asStringUriOnly());
            mDefaultFullAddress = Utils::fromCoreString(candidate->asString());
        }
        for (const auto &number : contact->getPhoneNumbersWithLabel()) {
            if (!number) continue;
            QString label = Utils::fromCoreString(number->getLabel());
            if (label.isEmpty()) label = tr("device_id");
            mPhoneNumberList.append(Utils::makeLabeledAddress(label, Utils::fromCoreString(number->getPhoneNumber())));
        }
        for (const auto &device : contact->getDevices()) {
            if (!device) continue;
            auto address = device->getAddress();
            mDeviceList.append(Utils::makeDeviceEntry(Utils::fromCoreString(device->getDisplayName()),
                                                      address ? Utils::fromCoreString(address->asString()) : QString(),
                                                      TalvioEnums::SecurityLevel(int(device->getSecurityLevel()))));
        }
        updateVerifiedDeviceCount();
        mStarred = contact->getStarred();
        mIsSaved = true;
        mIsStored = isStored;
        mIsLdap = ToolModel::friendIsInFriendList(ToolModel::getLdapFriendList(), contact) ||
                  (sourceFlags & int(TalvioEnums::MagicSearchSource::LdapServers));
        mIsCardDAV = sourceFlags & int(TalvioEnums::MagicSearchSource::RemoteCardDAV);
        mIsAppFriend = ToolModel::friendIsInFriendList(ToolModel::getAppFriendList(), contact);
    } else {
        mIsSaved = false;
        mIsStored = false;
    }
    connect(this, &FriendCore::addressChanged, this, &FriendCore::allAddressesChanged, Qt::DirectConnection);
    connect(this, &FriendCore::phoneNumberChanged, this, &FriendCore::allAddressesChanged, Qt::DirectConnection);
}

FriendCore::~FriendCore() {
    Thread::mustBeInMainThread("~" + getClassName());
    mFriendModel.reset();
}

QVariantList FriendCore::getAllAddresses() const {
    QVariantList phones = mPhoneNumberList;
    for (const QVariant &entry : mAddressList) {
        const QString username = Utils::getUsername(entry.toMap().value("address").toString());
        phones.erase(std::remove_if(phones.begin(), phones.end(),
                                    [&](const QVariant &phone) {
                                        return phone.toMap().value("address").toString() == username;
                                    }),
                     phones.end());
    }
    return phones + mAddressList;
}

QUrl FriendCore::getPresenceIcon() const { return Utils::getPresenceIcon(mPresence); }

QColor FriendCore::getPresenceColor() const { return Utils::getPresenceColor(mPresence); }

QString FriendCore::getPresenceStatus() const { return Utils::getPresenceStatus(mPresence); }

void FriendCore::setPresence(TalvioEnums::Presence presence, const QString &presenceNote) {
    if (presence == mPresence && presenceNote == mPresenceNote) return;
    mPresence = presence;
    mPresenceNote = presenceNote;
    Q_EMIT presenceChanged();
}

bool FriendCore::getReadOnly() const {
    if (mIsLdap || mIsCardDAV) return true;
    auto contact = mFriendModel ? mFriendModel->getFriend() : nullptr;
    auto list = contact ? contact->getFriendList() : nullptr;
    return list && list->getDisplayName() == "remote_phonebook";
}

TalvioEnums::SecurityLevel FriendCore::getSecurityLevelForAddress(const QString &address) const {
    for (const QVariant &entry : mDeviceList) {
        const QVariantMap device = entry.toMap();
        if (device.value("address").toString() == address)
            return device.value("securityLevel").value<TalvioEnums::SecurityLevel>();
    }
    return TalvioEnums::SecurityLevel::None;
}

void FriendCore::updateVerifiedDeviceCount() {
    mVerifiedDeviceCount = 0;
    for (const QVariant &entry : mDeviceList)
        if (entry.toMap().value("securityLevel").value<TalvioEnums::SecurityLevel>() ==
            TalvioEnums::SecurityLevel::EndToEndEncryptedAndVerified)
            ++mVerifiedDeviceCount;
    Q_EMIT verifiedDevicesChanged();
}

void FriendCore::setGivenName(const QString &name) {
    if (name == mGivenName) return;
    mGivenName = name;
    Q_EMIT givenNameChanged(name);
}

void FriendCore::setFamilyName(const QString &name) {
    if (name == mFamilyName) return;
    mFamilyName = name;
    Q_EMIT familyNameChanged(name);
}

void FriendCore::setDefaultAddress(const QString &address) {
    if (address == mDefaultAddress) return;
    mDefaultAddress = address;
    Q_EMIT defaultAddressChanged();
}

void FriendCore::setDefaultFullAddress(const QString &address) {
    if (address == mDefaultFullAddress) return;
    mDefaultFullAddress = address;
    Q_EMIT defaultFullAddressChanged();
}

void FriendCore::appendPhoneNumber(const QString &label, const QString &number) {
    mPhoneNumberList.append(Utils::makeLabeledAddress(label, number));
    Q_EMIT phoneNumberChanged();
}

/*
 * Holds a contact's editable values on the GUI thread and carries them to and from its friend,
 * which is read and written on the SIP-core thread. Setters change the members and mark the
 * contact unsaved; a save copies them into a snapshot, writes that into the model on the other
 * thread and posts the outcome back. In the other direction, setSelf turns the model's signals
 * into posts that update the members. A contact made without a friend gets its model during its
 * first save, and setSelf then runs a second time to link it.
 */
#include "contacts/FriendCore.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/CarddavModel.hpp"
#include "contacts/FriendModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/factory.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/friend_phone_number.hh"
#include "talvio/vcard.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

DEFINE_ABSTRACT_OBJECT(FriendCore)

namespace {
// Kept apart from "label" so that the translated word shown to the user is not written into the
// contact by a save.
const QString StoredLabelKey = QStringLiteral("storedLabel");

// The label a number stored with that one is shown with: the types of a vCard's number (TYPE=work, "cell,voice", as
// an address book or the PBX's phone book writes them) in the user's language, a label of the user's own as written,
// and "Phone" for none (nor a type that tells nothing of the number, as "voice" or "pref").
QString shownPhoneLabel(const QString &storedLabel) {
    // Each comma-separated part is matched in lower case and translated on its own. With the
    // English fallback words, "cell,voice,WORK" becomes "Mobile, Work": "voice" is skipped and
    // "WORK" matches "work". A part that matches no known type is shown trimmed but with its own
    // capitals.
    QStringList parts;
    for (const QString &part : storedLabel.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString type = part.trimmed().toLower();
        QString shown;
        if (type == QLatin1String("voice") || type == QLatin1String("pref")) continue;
        if (type == QLatin1String("work"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_work"), "Work");
        else if (type == QLatin1String("home"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_home"), "Home");
        else if (type == QLatin1String("cell") || type == QLatin1String("mobile"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_mobile"), "Mobile");
        else if (type == QLatin1String("fax"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_fax"), "Fax");
        else if (type == QLatin1String("pager"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_pager"), "Pager");
        else if (type == QLatin1String("main"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_main"), "Main");
        else if (type == QLatin1String("other"))
            shown = translatedOr("FriendCore", QT_TRANSLATE_NOOP("FriendCore", "phone_label_other"), "Other");
        else
            shown = part.trimmed();
        // Two types can lead to the same word, as "cell" and "mobile" do, and it is shown once.
        if (!parts.contains(shown)) parts << shown;
    }
    return parts.isEmpty() ? FriendCore::tr("device_id") : parts.join(QStringLiteral(", "));
}

// A phone number's entry: the label the number is stored with ("storedLabel", written back by a save) and the label
// shown ("label", never written: see shownPhoneLabel).
QVariantMap phoneEntry(const QString &storedLabel, const QString &number) {
    // The number goes under "address", the key SIP addresses use too, which lets getAllAddresses
    // join both lists into one.
    QVariantMap entry = Utils::makeLabeledAddress(shownPhoneLabel(storedLabel), number);
    entry.insert(StoredLabelKey, storedLabel);
    return entry;
}

// Tests for the key and not for an empty value: a number stored without a label has an empty
// "storedLabel", and falling back to "label" there would write the shown word into the contact.
// The fallback serves entries that were not made by phoneEntry.
QString storedLabelOf(const QVariantMap &entry) {
    return entry.contains(StoredLabelKey) ? entry.value(StoredLabelKey).toString() : entry.value("label").toString();
}
} // namespace

// Builds the object in the order it needs: construct, link, then hand over. setSelf needs a shared
// pointer to the object, which the constructor cannot have, so it is called here. With a friend
// given, this has to run on the SIP-core thread, as the constructor checks.
QSharedPointer<FriendCore> FriendCore::create(const std::shared_ptr<talvio::Friend> &contact, bool isStored,
                                              int sourceFlags) {
    // The last reference may be dropped on another thread while the destructor insists on the GUI
    // thread, hence a deleter of its own in place of a plain delete.
    auto core = QSharedPointer<FriendCore>(new FriendCore(contact, isStored, sourceFlags), &deleteLaterWhileRunning);
    core->setSelf(core);
    QObject *app = QCoreApplication::instance();
    if (!app) app = QCoreApplication::instance();
    // A QObject belongs to the thread that made it, and Qt lets just that thread give it away, so
    // the move is made here, once the set-up is done. From then on its queued calls and its
    // deferred deletion run on the GUI thread.
    if (app && core->thread() != app->thread()) core->moveToThread(app->thread());
    return core;
}

// With a friend, reads all its values once and writes the members directly, since going through
// the setters would mark the contact unsaved. Without one, the contact is blank and neither saved
// nor stored, and it may be made on the GUI thread.
FriendCore::FriendCore(const std::shared_ptr<talvio::Friend> &contact, bool isStored, int sourceFlags)
    : QObject(nullptr) {
    // The shared pointer owns the object. Without this, the QML engine could take an object
    // without a parent for its own and delete it a second time.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (contact) {
        Thread::mustBeInTalvioThread(getClassName());
        mFriendModel = Utils::makeQObject_ptr<FriendModel>(contact);
        // This form of shared_ptr shares the model's reference count while pointing at its
        // listener base, so no second owner arises that would delete the model again.
        mFriendModel->setSelf(std::shared_ptr<talvio::FriendListener>(mFriendModel, mFriendModel.get()));
        // Serves isSameFriend as an identity and is weak, so it does not keep the friend alive.
        mFriendKey = contact;
        mHasFriendKey = true;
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
        // A friend without a main address uses the first of its addresses that is not null as the
        // default. If there is none, both default members stay empty.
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
        // The default is kept twice: as a bare URI, the form the address entries have, and in the
        // full form that can include a display name. Comparing the full one with an entry
        // therefore needs uriOf.
        if (candidate) {
            mDefaultAddress = Utils::fromCoreString(candidate->asStringUriOnly());
            mDefaultFullAddress = Utils::fromCoreString(candidate->asString());
        }
        for (const auto &number : contact->getPhoneNumbersWithLabel())
            if (number)
                mPhoneNumberList.append(phoneEntry(Utils::fromCoreString(number->getLabel()),
                                                   Utils::fromCoreString(number->getPhoneNumber())));
        for (const auto &device : contact->getDevices()) {
            if (!device) continue;
            // A device without an address keeps its row, with an empty string in its place, and so
            // still counts among the verified devices if its level says so.
            auto address = device->getAddress();
            mDeviceList.append(Utils::makeDeviceEntry(Utils::fromCoreString(device->getDisplayName()),
                                                      address ? Utils::fromCoreString(address->asString()) : QString(),
                                                      TalvioEnums::SecurityLevel(int(device->getSecurityLevel()))));
        }
        updateVerifiedDeviceCount();
        mStarred = contact->getStarred();
        mIsSaved = true;
        mIsStored = isStored;
        // The program's list that holds the friend, read from the friend: a search makes a contact of each of its
        // rows, and looking for each in the lists' friends cost rows times contacts.
        const auto list = contact->getFriendList();
        // A friend that is in no list gives an empty name, so the flags taken from the list name
        // are false and just sourceFlags, a set of MagicSearchSource bits, can mark where it came
        // from.
        const std::string listName = list ? list->getDisplayName() : std::string();
        mIsLdap = listName == "ldap_friends" || (sourceFlags & int(TalvioEnums::MagicSearchSource::LdapServers));
        mIsCardDAV = sourceFlags & int(TalvioEnums::MagicSearchSource::RemoteCardDAV);
        mIsAppFriend = listName == "app_friends";
        mIsInPhonebook = listName == "remote_phonebook";
    } else {
        mIsSaved = false;
        mIsStored = false;
    }
    // getAllAddresses is computed from both lists, so a change of either is passed on as a change
    // of the whole. A blank contact needs this as well, which is why it stands after both
    // branches.
    connect(this, &FriendCore::addressChanged, this, &FriendCore::allAddressesChanged, Qt::DirectConnection);
    connect(this, &FriendCore::phoneNumberChanged, this, &FriendCore::allAddressesChanged, Qt::DirectConnection);
}

// Copies values for a snapshot and nothing that is tied to a thread: no model, connection or
// friend key. Devices, presence and the star are left out because writeIntoModel does not read
// them. A new value that a save is to write has to be copied here too, as the save works on the
// snapshot and not on the live object.
FriendCore::FriendCore(const FriendCore &other) : QObject(nullptr) {
    mPhoneNumberList = other.mPhoneNumberList;
    mAddressList = other.mAddressList;
    mDefaultAddress = other.mDefaultAddress;
    mDefaultFullAddress = other.mDefaultFullAddress;
    mGivenName = other.mGivenName;
    mFamilyName = other.mFamilyName;
    mFullName = other.mFullName;
    mOrganization = other.mOrganization;
    mJob = other.mJob;
    mPictureUri = other.mPictureUri;
    mIsSaved = other.mIsSaved;
    mIsStored = other.mIsStored;
    mIsLdap = other.mIsLdap;
    mIsAppFriend = other.mIsAppFriend;
    mIsCardDAV = other.mIsCardDAV;
    mIsInPhonebook = other.mIsInPhonebook;
}

// Snapshots end here as well. They have neither model nor connections, so each is tested before
// use.
FriendCore::~FriendCore() {
    Thread::mustBeInMainThread("~" + getClassName());
    // The relays end before the members they read go; one running on the SIP-core thread is waited for.
    if (mFriendModelConnection) mFriendModelConnection->cut();
    if (mCoreModelConnection) mCoreModelConnection->cut();
    if (mFriendModel) Q_EMIT mFriendModel->removeListener();
    mFriendModelConnection.reset();
    mCoreModelConnection.reset();
    mFriendModel.reset();
}

// Leaves out a phone number that equals the user name of one of the SIP addresses, so that the
// same line is not listed twice: with number 4711 and an address whose user name is 4711, the
// address alone remains. The texts must match exactly, so a number written with spaces stays. The
// filtering is done on a copy; positions in the result are therefore not valid indexes for
// removePhoneNumber or removeAddress.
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

// Icon, colour and status are worked out from mPresence at each call, so nothing else has to be
// updated when setPresence changes it.
QUrl FriendCore::getPresenceIcon() const { return Utils::getPresenceIcon(mPresence); }

QColor FriendCore::getPresenceColor() const { return Utils::getPresenceColor(mPresence); }

QString FriendCore::getPresenceStatus() const { return Utils::getPresenceStatus(mPresence); }

void FriendCore::setPresence(TalvioEnums::Presence presence, const QString &presenceNote) {
    Thread::mustBeInMainThread(sFunctionName);
    // The same presence with a new note still counts as a change. Repeats of both are dropped
    // here, so bindings are not evaluated again for nothing.
    if (presence == mPresence && presenceNote == mPresenceNote) return;
    mPresence = presence;
    mPresenceNote = presenceNote;
    Q_EMIT presenceChanged();
}

// Compares which object the weak pointers belong to, without locking them: if neither orders
// before the other, they share one owner. This works after the friend is gone and does not touch
// it from the GUI thread. The two flags are needed because empty weak pointers also compare as
// equal, which would make any two new contacts the same friend.
bool FriendCore::isSameFriend(const FriendCore &other) const {
    return mHasFriendKey && other.mHasFriendKey && !mFriendKey.owner_before(other.mFriendKey) &&
           !other.mFriendKey.owner_before(mFriendKey);
}

bool FriendCore::getReadOnly() const { return mIsLdap || mIsCardDAV || mIsInPhonebook; }

// The device entries hold the full form of the address and are matched as exact text, so the
// caller has to pass that same form. An unknown address yields None, as does a device whose own
// level is None.
TalvioEnums::SecurityLevel FriendCore::getSecurityLevelForAddress(const QString &address) const {
    for (const QVariant &entry : mDeviceList) {
        const QVariantMap device = entry.toMap();
        if (device.value("address").toString() == address)
            return device.value("securityLevel").value<TalvioEnums::SecurityLevel>();
    }
    return TalvioEnums::SecurityLevel::None;
}

// Counts afresh from mDeviceList and emits even when the number stays the same, since single
// levels may have changed. setDevices does not call it, so whoever replaces the list has to call
// this afterwards.
void FriendCore::updateVerifiedDeviceCount() {
    mVerifiedDeviceCount = 0;
    for (const QVariant &entry : mDeviceList)
        if (entry.toMap().value("securityLevel").value<TalvioEnums::SecurityLevel>() ==
            TalvioEnums::SecurityLevel::EndToEndEncryptedAndVerified)
            ++mVerifiedDeviceCount;
    Q_EMIT verifiedDevicesChanged();
}

// --- setters ---------------------------------------------------------------------------------------------------

void FriendCore::setGivenName(const QString &name) {
    if (name == mGivenName) return;
    // simplified() trims the ends and folds inner white space, so "  Ann   Marie " is kept as "Ann
    // Marie". The family and full names are treated alike; organization and job are kept as typed.
    mGivenName = name.simplified();
    Q_EMIT givenNameChanged(name);
    setIsSaved(false);
}

void FriendCore::setFamilyName(const QString &name) {
    if (name == mFamilyName) return;
    mFamilyName = name.simplified();
    Q_EMIT familyNameChanged(name);
    setIsSaved(false);
}

void FriendCore::setFullName(const QString &name) {
    if (name == mFullName) return;
    mFullName = name.simplified();
    Q_EMIT fullNameChanged(name);
    setIsSaved(false);
}

void FriendCore::setOrganization(const QString &organization) {
    if (organization == mOrganization) return;
    mOrganization = organization;
    Q_EMIT organizationChanged();
    setIsSaved(false);
}

void FriendCore::setJob(const QString &job) {
    if (job == mJob) return;
    mJob = job;
    Q_EMIT jobChanged();
    setIsSaved(false);
}

void FriendCore::setPictureUri(const QString &uri) {
    if (uri == mPictureUri) return;
    mPictureUri = uri;
    Q_EMIT pictureUriChanged();
    setIsSaved(false);
}

// Unlike the setters above, this and setDefaultFullAddress leave the saved state alone;
// removeAddress and reset settle it themselves once they are through.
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

void FriendCore::resetAddresses(const QVariantList &addresses) {
    mAddressList = addresses;
    // The rows are replaced as a whole, so the old edit ids no longer belong to them. With the ids
    // gone, an answer still under way for setAddressAt finds no row and is dropped.
    mAddressEditIds.clear();
    Q_EMIT addressChanged();
}

void FriendCore::resetPhoneNumbers(const QVariantList &numbers) {
    mPhoneNumberList = numbers;
    Q_EMIT phoneNumberChanged();
}

// The verified count is not refreshed here: the relays call updateVerifiedDeviceCount right after
// this.
void FriendCore::setDevices(const QVariantList &devices) {
    mDeviceList = devices;
    Q_EMIT devicesChanged();
}

void FriendCore::setIsSaved(bool isSaved) {
    if (isSaved == mIsSaved) return;
    // What the stored friend reports is what is stored: it leaves nothing unsaved.
    if (!isSaved && mTakingStoredValue) return;
    // Whatever is saved is also stored, and this is set first so that listeners of isSavedChanged
    // already find it so. The reverse does not hold: an edit makes the contact unsaved but leaves
    // it stored.
    if (isSaved) setIsStored(true);
    mIsSaved = isSaved;
    Q_EMIT isSavedChanged(mIsSaved);
}

void FriendCore::setIsStored(bool isStored) {
    if (isStored == mIsStored) return;
    mIsStored = isStored;
    Q_EMIT isStoredChanged();
}

// --- editing ---------------------------------------------------------------------------------------------------

void FriendCore::appendAddress(const QString &address) {
    // Interpreting an address needs the SIP core, so the text goes to its thread and comes back as
    // two strings, which keeps the address object on that thread. The list therefore changes after
    // this call has returned. Text that cannot be interpreted comes back as an empty URI and leads
    // to the popup, with the list unchanged.
    if (address.isEmpty() || !mCoreModelConnection) return;
    mCoreModelConnection->invokeToModel([this, address]() {
        auto interpreted = ToolModel::interpretUrl(address);
        const QString uri = interpreted ? Utils::fromCoreString(interpreted->asStringUriOnly()) : QString();
        const QString full = interpreted ? Utils::fromCoreString(interpreted->asString()) : QString();
        mCoreModelConnection->invokeToCore([this, uri, full]() {
            if (uri.isEmpty()) {
                Utils::showInformationPopup(tr("information_popup_error_title"),
                                            tr("information_popup_invalid_address_message"), false);
                return;
            }
            mAddressList.append(Utils::makeLabeledAddress(tr("sip_address"), uri));
            // The first address of a contact becomes its default; a default that is already set is
            // left as it is.
            if (mDefaultFullAddress.isEmpty()) mDefaultFullAddress = full;
            if (mDefaultAddress.isEmpty()) mDefaultAddress = uri;
            Q_EMIT addressChanged();
            setIsSaved(false);
        });
    });
}

namespace {
// Entries hold URI-only addresses, the default address its full form ("Name <sip:...>"): compared as URIs.
QString uriOf(const QString &address) {
    // "Name <sip:x>" has its brackets at 5 and 11, so five characters from position 6 are taken:
    // "sip:x". Text without a proper pair of brackets is returned unchanged.
    const qsizetype open = address.indexOf('<'), close = address.lastIndexOf('>');
    return open >= 0 && close > open ? address.mid(open + 1, close - open - 1) : address;
}

// A snapshot of the editable values for one step on the SIP-core thread: released (later, on the GUI thread) by the
// last step holding it, also when a step is dropped unrun.
std::shared_ptr<FriendCore> makeSnapshot(const FriendCore &core) {
    // The destructor insists on the GUI thread while the last step holding the snapshot may end on
    // the SIP-core thread, hence deleteLater and not a plain delete.
    return std::shared_ptr<FriendCore>(new FriendCore(core), [](FriendCore *snapshot) { snapshot->deleteLater(); });
}
} // namespace

void FriendCore::removeAddress(int index) {
    if (index < 0 || index >= mAddressList.size()) return;
    const QString address = mAddressList[index].toMap().value("address").toString();
    // The bindings that show the default (the avatar, the call buttons) learn that it went.
    if (!address.isEmpty() && uriOf(address) == uriOf(mDefaultFullAddress)) setDefaultFullAddress(QString());
    if (!address.isEmpty() && uriOf(address) == uriOf(mDefaultAddress)) setDefaultAddress(QString());
    mAddressList.removeAt(index);
    // The ids are filled in by setAddressAt and may be fewer than the addresses, hence the
    // separate bound. Removing the same row from both keeps them in step: with ids 4, 5, 6,
    // removing row 1 leaves 4, 6, and a pending edit with id 6 finds its address at row 1.
    if (index < mAddressEditIds.size()) mAddressEditIds.removeAt(index);
    Q_EMIT addressChanged();
    setIsSaved(false);
}

// A bare user name is sent to the SIP-core thread to be completed, and the row changes when the
// answer arrives; anything else is put into the row at once, as written. An index outside the list
// is ignored.
void FriendCore::setAddressAt(int index, QString label, const QString &address) {
    if (index < 0 || index >= mAddressList.size()) return;
    while (mAddressEditIds.size() < mAddressList.size())
        mAddressEditIds.append(0);
    const qint64 id = ++mAddressEditCounter;
    // Marks the row with its newest edit, before the early returns below. Typing a second value,
    // or the old one again, thus makes an answer still under way for the first one void, because
    // its id is no longer found.
    mAddressEditIds[index] = id;
    const QVariant old = mAddressList[index];
    // An empty label means that the label is to stay as it is.
    if (label.isEmpty()) label = old.toMap().value("label").toString();
    const QString oldAddress = old.toMap().value("address").toString();
    // The user name shown for an address (SIP addresses hidden) given back as it was: the address was not edited,
    // and is kept whole (its domain and port are not the user's own).
    if (Utils::isUsername(address) && !oldAddress.isEmpty() &&
        Utils::getUsername(address.trimmed().remove(QLatin1Char('<')).remove(QLatin1Char('>'))) ==
                Utils::getUsername(oldAddress))
        return;
    if (Utils::isUsername(address)) {
        if (!mCoreModelConnection) return;
        mCoreModelConnection->invokeToModel([this, id, old, label, oldAddress, address]() {
            auto interpreted = ToolModel::interpretUrl(address);
            if (!interpreted) return;
            const QString uri = Utils::fromCoreString(interpreted->asStringUriOnly());
            // The text was completed to the address that is already there, so nothing changes and
            // the contact is not marked unsaved.
            if (uri == oldAddress) return;
            mCoreModelConnection->invokeToCore([this, id, old, label, uri]() {
                // The row is looked up by id because rows may have moved meanwhile: an edit begun
                // at row 2 finds its address at row 1 after row 0 was removed. If the id is gone,
                // or the entry differs from the one the edit started with, the answer is out of
                // date and is dropped.
                const int row = mAddressEditIds.indexOf(id);
                if (row < 0 || row >= mAddressList.size() || mAddressList[row] != old) return;
                mAddressList[row] = Utils::makeLabeledAddress(label, uri);
                Q_EMIT addressChanged();
                setIsSaved(false);
            });
        });
        return;
    }
    if (address == oldAddress) return;
    mAddressList[index] = Utils::makeLabeledAddress(label, address);
    Q_EMIT addressChanged();
    setIsSaved(false);
}

void FriendCore::appendPhoneNumber(const QString &label, const QString &number) {
    // The label given is taken as the one to store; phoneEntry derives the shown one from it.
    mPhoneNumberList.append(phoneEntry(label, number));
    Q_EMIT phoneNumberChanged();
    setIsSaved(false);
}

void FriendCore::removePhoneNumber(int index) {
    if (index < 0 || index >= mPhoneNumberList.size()) return;
    mPhoneNumberList.removeAt(index);
    Q_EMIT phoneNumberChanged();
    setIsSaved(false);
}

void FriendCore::setPhoneNumberAt(int index, QString label, const QString &phoneNumber) {
    if (index < 0 || index >= mPhoneNumberList.size()) return;
    const QVariantMap old = mPhoneNumberList[index].toMap();
    if (old.value("address").toString() == phoneNumber) return;
    // Takes the stored label and not the shown one: a number stored with "cell" keeps "cell" and
    // does not turn into "Mobile".
    if (label.isEmpty()) label = storedLabelOf(old);
    mPhoneNumberList[index] = phoneEntry(label, phoneNumber);
    Q_EMIT phoneNumberChanged();
    setIsSaved(false);
}

// --- saving ----------------------------------------------------------------------------------------------------

void FriendCore::save() { saveContact(false); }

void FriendCore::confirmOverwrite() { saveContact(true); }

// Writes into the linked friend if there is one; otherwise looks for a contact with one of the
// addresses and creates a friend or merges into the one found. overwriteExisting matters for that
// search alone: false stops with a question to the user, true goes on to merge. The work is done
// on the SIP-core thread, so success is told later, by saved.
void FriendCore::saveContact(bool overwriteExisting) {
    Thread::mustBeInMainThread(getClassName() + "::save()");
    // Tested before mFriendModel, because creation sets the model midway, before the friend is
    // written and added to a list. Several saves in that time fold into one, which is enough, as
    // it writes the values current at that moment.
    if (mCreating) {
        // The contact's friend is being made: this save writes what the user has typed since, once it is there.
        mSaveAfterCreation = true;
        return;
    }
    if (mAddressList.isEmpty()) {
        mDefaultFullAddress.clear();
        Q_EMIT defaultFullAddressChanged();
    } else {
        // setAddressAt changes a row without touching the default, so the default may name an
        // address that is no longer in the list. The first address then takes its place. This has
        // to happen before the snapshot is taken, or the save would write the outdated default.
        bool found = false;
        for (const QVariant &entry : mAddressList)
            if (uriOf(entry.toMap().value("address").toString()) == uriOf(mDefaultFullAddress)) found = true;
        if (!found) {
            mDefaultFullAddress = mAddressList.first().toMap().value("address").toString();
            Q_EMIT defaultFullAddressChanged();
        }
    }
    auto snapshot = makeSnapshot(*this);
    if (mFriendModel) {
        if (!mFriendModelConnection) return;
        mFriendModelConnection->invokeToModel([this, snapshot]() {
            Thread::mustBeInTalvioThread(getClassName() + "::save()");
            if (!snapshot->writeIntoModel(mFriendModel)) {
                // The contact was removed meanwhile (elsewhere, or by a synchronisation): its edits have nowhere to
                // go, and the page must not say they were saved.
                qWarning().noquote() << log().arg("The contact was not saved: it no longer exists");
                mFriendModelConnection->invokeToCore([this]() {
                    setIsSaved(false);
                    Utils::showInformationPopup(tr("information_popup_error_title"),
                                                tr("The contact could not be saved: it has been deleted"), false);
                });
                return;
            }
            // Read after the write, so that the vCard text kept here has the values just saved.
            const QString vcard = mFriendModel->getVCardAsString();
            mFriendModelConnection->invokeToCore([this, vcard]() {
                mVCardString = vcard;
                setIsSaved(true);
                Q_EMIT saved();
            });
        });
        return;
    }
    if (!mCoreModelConnection) return;
    mCreating = true;
    // Ends a creation on the GUI thread, and every outcome has to call it, or later saves would
    // stay deferred. The flags are cleared before save() is called, since it would otherwise just
    // defer itself again. After a failure the deferred save is dropped; the user has been told and
    // can save again.
    auto finishCreation = [this](bool linked) {
        mCreating = false;
        const bool again = mSaveAfterCreation;
        mSaveAfterCreation = false;
        if (again && linked) save();
    };
    mCoreModelConnection->invokeToModel([this, snapshot, overwriteExisting, finishCreation]() {
        auto coreModel = CoreModel::getInstance();
        auto sipCore = coreModel ? coreModel->getCore() : nullptr;
        auto list = ToolModel::getAppFriendList();
        if (!sipCore || !list) {
            // The SIP core is stopped (a restart under way): nothing is made; a later save tries again.
            qWarning().noquote() << log().arg("The contact was not saved: the SIP core is not running");
            mCoreModelConnection->invokeToCore([this, finishCreation]() {
                finishCreation(false);
                setIsSaved(false);
                Utils::showInformationPopup(tr("information_popup_error_title"), tr("The contact could not be saved"),
                                            false);
            });
            return;
        }
        // The first address that belongs to a contact in the program's own list decides. Addresses
        // that cannot be interpreted are passed over, and phone numbers are not compared.
        std::shared_ptr<talvio::Friend> found;
        QString foundAddress;
        for (const QVariant &entry : snapshot->mAddressList) {
            auto address = ToolModel::interpretUrl(entry.toMap().value("address").toString());
            if (!address) continue;
            found = list->findFriendByAddress(address);
            if (found) {
                foundAddress = Utils::fromCoreString(address->asStringUriOnly());
                break;
            }
        }
        if (found && !overwriteExisting) {
            // The existing contact is not replaced behind the user's back: the page asks first.
            QString name = Utils::fromCoreString(found->getName());
            // A contact without a name is shown by its address, so that the question has something
            // to name it by.
            if (name.isEmpty()) name = foundAddress;
            mCoreModelConnection->invokeToCore([this, name, foundAddress, finishCreation]() {
                // Creation is ended before the signal: a listener that answers at once with
                // confirmOverwrite would otherwise find mCreating set, and its save would merely
                // be deferred.
                finishCreation(false);
                setIsSaved(false);
                Q_EMIT existingContactFound(name, foundAddress);
            });
            return;
        }
        const bool merge = found != nullptr;
        auto contact = merge ? found : sipCore->createFriend();
        auto model = Utils::makeQObject_ptr<FriendModel>(contact);
        model->setSelf(std::shared_ptr<talvio::FriendListener>(model, model.get()));
        const std::weak_ptr<const void> key = contact;
        // Creation returns to the GUI thread to set these members, which that thread reads, and
        // posts the write from there, so the write finds them set. The friend travels along in a
        // strong pointer because the key does not hold it.
        mCoreModelConnection->invokeToCore([this, snapshot, model, contact, merge, key, finishCreation]() {
            mFriendModel = model;
            mFriendKey = key;
            mHasFriendKey = true;
            mCoreModelConnection->invokeToModel([this, snapshot, contact, merge, finishCreation]() {
                // False for a contact merged into that was removed meanwhile.
                bool ok = snapshot->writeIntoModel(mFriendModel);
                const QString vcard = mFriendModel->getVCardAsString();
                // A merge is announced by the saved relay (friendUpdated), once.
                if (ok && !merge) {
                    // New friends go to the CardDAV list chosen for them, or to the program's own
                    // list if none is chosen. The save counts as done only if that list takes the
                    // friend.
                    auto target = SettingsModel::getCardDAVListForNewFriends();
                    if (!target) target = ToolModel::getAppFriendList();
                    ok = target && target->addFriend(contact) == talvio::FriendList::Status::OK;
                    if (ok) {
                        target->updateSubscriptions();
                        if (target->getType() == talvio::FriendList::Type::CardDAV)
                            CarddavModel::synchronize(target, true);
                        // Told while the SIP core's model is there (it goes at quit).
                        if (auto coreModel = CoreModel::getInstance()) {
                            Q_EMIT coreModel->friendCreated(contact);
                            Q_EMIT coreModel->friendCreatedByUser(contact);
                        }
                    }
                }
                mCoreModelConnection->invokeToCore([this, vcard, ok, finishCreation]() {
                    mVCardString = vcard;
                    if (ok) {
                        // Linked to its friend from now on: later edits, undo and removal reach it.
                        if (auto self = mSelf.toStrongRef()) setSelf(self);
                        setIsSaved(true);
                        Q_EMIT saved();
                    } else {
                        // Not added: the contact stays a new one, so a later save tries again.
                        mFriendModel.reset();
                        mFriendKey.reset();
                        mHasFriendKey = false;
                        setIsSaved(false);
                        Utils::showInformationPopup(tr("information_popup_error_title"),
                                                    tr("The contact could not be saved"), false);
                    }
                    // Comes last: a deferred save writes through the connection that setSelf has
                    // just made.
                    finishCreation(ok);
                });
            });
        });
    });
}

// Works on a snapshot, on the SIP-core thread. False means that the model no longer has a friend,
// and then nothing has been written.
bool FriendCore::writeIntoModel(const std::shared_ptr<FriendModel> &model) const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    auto contact = model->getFriend();
    if (!contact) return false;
    contact->edit();
    // Given "Ann" and family "Lee" make "Ann Lee"; "Lee" alone gets no leading space. With both
    // empty the full name is used, and after that the organization, so a company entry still has a
    // name.
    QString name = mGivenName;
    if (!mGivenName.isEmpty() && !mFamilyName.isEmpty()) name += ' ';
    name += mFamilyName;
    if (name.isEmpty()) name = mFullName;
    if (name.isEmpty()) name = mOrganization;
    model->setName(name);
    std::list<std::shared_ptr<const talvio::Address>> addresses;
    for (const QVariant &entry : mAddressList)
        addresses.push_back(
                talvio::Factory::get()->createAddress(Utils::toCoreString(entry.toMap().value("address").toString())));
    model->setAddresses(addresses);
    model->setDefaultAddress(ToolModel::interpretUrl(mDefaultFullAddress));
    std::list<std::shared_ptr<talvio::FriendPhoneNumber>> numbers;
    for (const QVariant &entry : mPhoneNumberList) {
        const QVariantMap map = entry.toMap();
        numbers.push_back(talvio::Factory::get()->createFriendPhoneNumber(
                Utils::toCoreString(map.value("address").toString()), Utils::toCoreString(storedLabelOf(map))));
    }
    model->setPhoneNumbers(numbers);
    model->setGivenName(mGivenName);
    model->setFamilyName(mFamilyName);
    model->setOrganization(mOrganization);
    model->setFullName(mFullName);
    model->setJob(mJob);
    model->setPictureUri(mPictureUri);
    // Closes the edit begun above. A return added between the two would leave it open.
    contact->done();
    // Sent once all values are in place. setSelf relays it to the GUI thread as friendUpdated;
    // during a creation that relay is not yet connected.
    Q_EMIT model->updated();
    return true;
}

// Uses the snapshot as a carrier: it is filled with the stored values on the SIP-core thread and
// applied to this object on the GUI thread, so the live members are not written from the wrong
// thread. A contact without a friend has nothing to go back to, and the call does nothing.
void FriendCore::undo() {
    if (!mFriendModel || !mFriendModelConnection) return;
    auto snapshot = makeSnapshot(*this);
    mFriendModelConnection->invokeToModel([this, snapshot]() {
        snapshot->writeFromModel(mFriendModel);
        mFriendModelConnection->invokeToCore([this, snapshot]() { reset(*snapshot); });
    });
}

// Sets the members directly and emits nothing, since it runs on a snapshot that nobody listens to;
// reset brings the values to the live object with their signals.
void FriendCore::writeFromModel(const std::shared_ptr<FriendModel> &model) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    mAddressList.clear();
    for (const auto &address : model->getAddresses())
        mAddressList.append(
                Utils::makeLabeledAddress(tr("sip_address"), Utils::fromCoreString(address->asStringUriOnly())));
    mAddressEditIds.clear();
    mDefaultAddress = model->getDefaultAddress();
    mDefaultFullAddress = model->getDefaultFullAddress();
    mPhoneNumberList.clear();
    for (const auto &number : model->getPhoneNumbers())
        mPhoneNumberList.append(
                phoneEntry(Utils::fromCoreString(number->getLabel()), Utils::fromCoreString(number->getPhoneNumber())));
    mGivenName = model->getGivenName();
    mFamilyName = model->getFamilyName();
    mOrganization = model->getOrganization();
    mJob = model->getJob();
    mPictureUri = model->getPictureUri();
}

void FriendCore::reset(const FriendCore &snapshot) {
    resetAddresses(snapshot.mAddressList);
    resetPhoneNumbers(snapshot.mPhoneNumberList);
    setDefaultAddress(snapshot.mDefaultAddress);
    setDefaultFullAddress(snapshot.mDefaultFullAddress);
    setGivenName(snapshot.mGivenName);
    setFamilyName(snapshot.mFamilyName);
    setOrganization(snapshot.mOrganization);
    setFullName(snapshot.mFullName);
    setJob(snapshot.mJob);
    setPictureUri(snapshot.mPictureUri);
    // Has to stay last: each setter above that changes a value marks the contact unsaved, and this
    // puts the state right.
    setIsSaved(mFriendModel != nullptr);
}

// Changes nothing here itself. The outcome arrives through the removed or removalFailed relay; a
// contact that has no friend yet fails at once.
void FriendCore::remove() {
    if (!mFriendModel || !mFriendModelConnection) {
        Q_EMIT removalFailed();
        return;
    }
    mFriendModelConnection->invokeToModel([this]() { mFriendModel->remove(); });
}

// --- link to the model -----------------------------------------------------------------------------------------

namespace {
// Call it on the SIP-core thread. It turns the devices into plain values, which can then be posted
// to the GUI thread without taking the device objects along.
QVariantList devicesOf(FriendModel &model) {
    QVariantList devices;
    for (const auto &device : model.getDevices()) {
        if (!device) continue;
        auto address = device->getAddress();
        devices.append(Utils::makeDeviceEntry(Utils::fromCoreString(device->getDisplayName()),
                                              address ? Utils::fromCoreString(address->asString()) : QString(),
                                              TalvioEnums::SecurityLevel(int(device->getSecurityLevel()))));
    }
    return devices;
}
} // namespace

// While apply runs, setIsSaved(false) has no effect, yet the setters still store their values and
// emit their signals. A saved contact thus stays saved when its friend reports a new name, and one
// with unsaved edits stays unsaved. apply must do its work before it returns, as the flag covers
// nothing that runs later.
void FriendCore::takeStoredValue(const std::function<void()> &apply) {
    mTakingStoredValue = true;
    apply();
    mTakingStoredValue = false;
}

// Called by create, and again when a first save has given the contact its friend. Without a model
// it makes just the connection to the SIP core's model, which appendAddress and the first save
// need.
void FriendCore::setSelf(QSharedPointer<FriendCore> me) {
    if (!me) return;
    mSelf = me;
    auto coreModel = CoreModel::getInstance();
    if (!mFriendModel) {
        if (coreModel) mCoreModelConnection = SafeConnection<FriendCore, CoreModel>::create(me, coreModel);
        return;
    }
    // The relays are made once for a model: running setSelf again must not double them.
    if (mLinkedModel == mFriendModel.get() && mFriendModelConnection) return;
    mLinkedModel = mFriendModel.get();
    mFriendModelConnection = SafeConnection<FriendCore, FriendModel>::create(me, mFriendModel);
    // The functions below run on the SIP-core thread: they reach this object only through the connection and its
    // posts, never through a member that the GUI thread may be changing. The connection's gate keeps the
    // connection, and this object, in place while one of them runs.
    auto *connection = mFriendModelConnection.get();
    FriendModel *model = mFriendModel.get();
    connection->makeConnectToModel(&FriendModel::updated, [this, connection]() {
        connection->invokeToCore([this]() { Q_EMIT friendUpdated(); });
    });
    connection->makeConnectToModel(&FriendModel::removed, [this, connection]() {
        connection->invokeToCore([this]() { Q_EMIT removed(this); });
    });
    connection->makeConnectToModel(&FriendModel::removalFailed, [this, connection]() {
        connection->invokeToCore([this]() { Q_EMIT removalFailed(); });
    });
    connection->makeConnectToModel(&FriendModel::presenceReceived,
                                   [this, connection, model](TalvioEnums::Presence presence, QString note) {
                                       // The devices are read here, on the SIP-core thread, and
                                       // travel with the presence, so the GUI thread takes over
                                       // both in one step.
                                       const QVariantList devices = devicesOf(*model);
                                       connection->invokeToCore([this, presence, note, devices]() {
                                           setPresence(presence, note);
                                           setDevices(devices);
                                           updateVerifiedDeviceCount();
                                       });
                                   });
    connection->makeConnectToModel(&FriendModel::pictureUriChanged, [this, connection](QString uri) {
        connection->invokeToCore([this, uri]() {
            // Bypasses setPictureUri: a picture reported by the friend must not mark the contact
            // unsaved, and the signal is sent even if the URI is the same as before.
            mPictureUri = uri;
            Q_EMIT pictureUriChanged();
        });
    });
    connection->makeConnectToModel(&FriendModel::starredChanged, [this, connection](bool starred) {
        // The SIP core keeps the star at once; other unsaved edits stay unsaved.
        connection->invokeToCore([this, starred]() {
            mStarred = starred;
            Q_EMIT starredChanged();
        });
    });
    connection->makeConnectToModel(&FriendModel::givenNameChanged, [this, connection](QString name) {
        connection->invokeToCore([this, name]() { takeStoredValue([&]() { setGivenName(name); }); });
    });
    connection->makeConnectToModel(&FriendModel::familyNameChanged, [this, connection](QString name) {
        connection->invokeToCore([this, name]() { takeStoredValue([&]() { setFamilyName(name); }); });
    });
    connection->makeConnectToModel(&FriendModel::organizationChanged, [this, connection](QString organization) {
        connection->invokeToCore([this, organization]() { takeStoredValue([&]() { setOrganization(organization); }); });
    });
    connection->makeConnectToModel(&FriendModel::fullNameChanged, [this, connection](QString name) {
        connection->invokeToCore([this, name]() { takeStoredValue([&]() { setFullName(name); }); });
    });
    connection->makeConnectToModel(&FriendModel::jobChanged, [this, connection](QString job) {
        connection->invokeToCore([this, job]() { takeStoredValue([&]() { setJob(job); }); });
    });
    connection->makeConnectToModel(&FriendModel::addressesChanged, [this, connection, model]() {
        QVariantList addresses;
        for (const auto &address : model->getAddresses())
            addresses.append(
                    Utils::makeLabeledAddress(tr("sip_address"), Utils::fromCoreString(address->asStringUriOnly())));
        const QVariantList devices = devicesOf(*model);
        connection->invokeToCore([this, addresses, devices]() {
            takeStoredValue([&]() { resetAddresses(addresses); });
            setDevices(devices);
            updateVerifiedDeviceCount();
        });
    });
    connection->makeConnectToModel(&FriendModel::phoneNumbersChanged, [this, connection, model]() {
        // Each number keeps the label stored with it; "Phone" is shown for a missing one.
        QVariantList numbers;
        for (const auto &number : model->getPhoneNumbers())
            numbers.append(phoneEntry(Utils::fromCoreString(number->getLabel()),
                                      Utils::fromCoreString(number->getPhoneNumber())));
        connection->invokeToCore([this, numbers]() { takeStoredValue([&]() { resetPhoneNumbers(numbers); }); });
    });
    // A request for the star goes to the model, and mStarred is left alone until starredChanged
    // comes back from it.
    connection->makeConnectToCore(&FriendCore::lSetStarred, [connection, model](bool starred) {
        connection->invokeToModel([model, starred]() { model->setStarred(starred); });
    });
    if (!coreModel) return;
    // A contact that began without a friend already has this connection, and setSelf is then
    // running inside one of its steps, so it is kept and not replaced.
    if (!mCoreModelConnection) mCoreModelConnection = SafeConnection<FriendCore, CoreModel>::create(me, coreModel);
    auto *coreConnection = mCoreModelConnection.get();
    // The relays below listen to the SIP core's model and may fire after the friend's model is
    // gone. They lock this pointer for each use and do nothing if that fails.
    std::weak_ptr<FriendModel> weakModel = mFriendModel;
    coreConnection->makeConnectToModel(
            &CoreModel::callStateChanged,
            [this, coreConnection, weakModel](const std::shared_ptr<talvio::Core> &,
                                              const std::shared_ptr<talvio::Call> &, talvio::Call::State state,
                                              const std::string &) {
                // The call itself is not examined: the end of any call, with this friend or not,
                // makes the devices be read again.
                if (state != talvio::Call::State::End && state != talvio::Call::State::Released) return;
                auto friendModel = weakModel.lock();
                if (!friendModel) return;
                const QVariantList devices = devicesOf(*friendModel);
                coreConnection->invokeToCore([this, devices]() {
                    setDevices(devices);
                    updateVerifiedDeviceCount();
                });
            });
    // A device's trust changes when a call to it is encrypted and when its code check is confirmed.
    auto refreshDevices = [this, coreConnection, weakModel]() {
        auto friendModel = weakModel.lock();
        if (!friendModel) return;
        const QVariantList devices = devicesOf(*friendModel);
        coreConnection->invokeToCore([this, devices]() {
            setDevices(devices);
            updateVerifiedDeviceCount();
        });
    };
    coreConnection->makeConnectToModel(&CoreModel::callEncryptionChanged, refreshDevices);
    coreConnection->makeConnectToModel(&CoreModel::authenticationTokenVerified, refreshDevices);
    // The friend is read on the SIP-core thread, where its model may drop it (removal).
    coreConnection->makeConnectToCore(&FriendCore::saved, [coreConnection, weakModel]() {
        // For a merge this is the sole announcement of the change to the rest of the program. A
        // newly created friend is announced here too, after friendCreated, because setSelf links
        // this relay just before the first saved is emitted.
        coreConnection->invokeToModel([weakModel]() {
            auto friendModel = weakModel.lock();
            auto contact = friendModel ? friendModel->getFriend() : nullptr;
            auto coreModel = CoreModel::getInstance();
            if (contact && coreModel) Q_EMIT coreModel->friendUpdated(contact);
        });
    });
}

/*
 * Wraps one SIP-core friend: reads its vCard, addresses, numbers and presence, writes edits back
 * to it and tells of them by signals. An index kept per core model maps each friend to the models
 * made for it, and passes the core's announcements of an update or removal on to them. A removal
 * makes a model drop its friend; from then on the getters give empty values and the setters that
 * write to the friend do nothing. Models are made on the SIP-core thread, which the constructor
 * checks.
 */
#include "contacts/FriendModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "contacts/CarddavModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/friend_list.hh"
#include "talvio/friend_phone_number.hh"
#include "talvio/presence.hh"
#include "talvio/vcard.hh"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <algorithm>
#include <unordered_map>
#include <vector>

DEFINE_ABSTRACT_OBJECT(FriendModel)

namespace {
// The full name a model caches: the vCard's full name, else the friend's name, else its organisation.
QString cachedFullName(const std::shared_ptr<talvio::Friend> &contact) {
    auto card = contact->getVcard();
    // A card that exists but has no full name falls through to the friend's own name. The result
    // can still be empty, so fullNameOf and getFullName then join the given and family names.
    if (card && !card->getFullName().empty()) return Utils::fromCoreString(card->getFullName());
    if (!contact->getName().empty()) return Utils::fromCoreString(contact->getName());
    return Utils::fromCoreString(contact->getOrganization());
}
} // namespace

// The models of each friend, for the running SIP core's model: its announcement of a friend changed or removed
// reaches that friend's models only, where every model (one for each contact row, each call history entry) heard every
// announcement, and a synchronisation of a book of thousands announced thousands. Read and changed on the SIP-core
// thread, where the models are made, told and deleted.
class FriendModelIndex : public QObject {
public:
    // The index of the running SIP core's model (made on first use); null without one.
    static std::shared_ptr<FriendModelIndex> get() {
        static QMutex mutex;
        static std::shared_ptr<FriendModelIndex> instance;
        auto model = CoreModel::getInstance();
        // Covers both the test and the replacement of the shared instance, so two callers cannot
        // each make an index for the same core model.
        QMutexLocker locker(&mutex);
        if (!model) return nullptr;
        // A new SIP core model (a test's) gets an index of its own; the models of the earlier one keep theirs.
        if (!instance || instance->mModel.lock() != model) instance = std::make_shared<FriendModelIndex>(model);
        return instance;
    }

    explicit FriendModelIndex(const std::shared_ptr<CoreModel> &model) : mModel(model) {
        // The index is the context object of the connections below, so their lambdas run on the
        // core model's thread, even if a signal is emitted from another one.
        moveToThread(model->thread());
        auto *core = model.get();
        connect(core, &CoreModel::friendUpdated, this, [this](const std::shared_ptr<talvio::Friend> &f) {
            // modelsOf hands back a copy and has released the mutex by now. A model told here may
            // therefore be deleted, or another made, without deadlocking on add or remove and
            // without disturbing this loop.
            for (const auto &m : modelsOf(f.get()))
                if (m) m->onFriendUpdated(f);
        });
        connect(core, &CoreModel::friendRemoved, this, [this](const std::shared_ptr<talvio::Friend> &f) {
            for (const auto &m : modelsOf(f.get()))
                if (m) m->onFriendRemoved(f);
        });
        // A list removed, with every friend in it: rare, every model looks.
        connect(core, &CoreModel::friendsRemoved, this, [this](const std::shared_ptr<talvio::FriendList> &list) {
            for (const auto &m : modelsOf(nullptr))
                if (m) m->onFriendsRemoved(list);
        });
    }

    // The friend's address serves as a map key and is not dereferenced here. Several models may
    // stand under one key.
    void add(const talvio::Friend *key, FriendModel *model) {
        QMutexLocker locker(&mMutex);
        mByFriend[key].push_back(model);
    }
    // Needs the key that was given to add. An unknown key is ignored, and an entry left without
    // models is erased so that the map does not keep keys of friends no model follows.
    void remove(const talvio::Friend *key, FriendModel *model) {
        QMutexLocker locker(&mMutex);
        auto it = mByFriend.find(key);
        if (it == mByFriend.end()) return;
        auto &models = it->second;
        models.erase(std::remove(models.begin(), models.end(), model), models.end());
        if (models.empty()) mByFriend.erase(it);
    }
    // The models of the friend (of every friend for null), held while they are told: one may go meanwhile.
    std::vector<QPointer<FriendModel>> modelsOf(const talvio::Friend *key) {
        QMutexLocker locker(&mMutex);
        std::vector<QPointer<FriendModel>> out;
        if (!key) {
            for (const auto &[_, models] : mByFriend)
                out.insert(out.end(), models.begin(), models.end());
            return out;
        }
        auto it = mByFriend.find(key);
        if (it != mByFriend.end()) out.assign(it->second.begin(), it->second.end());
        return out;
    }

private:
    QMutex mMutex;
    // Weak, so that the index does not keep the core model alive. Once that model is gone lock()
    // gives null, which differs from any running model, and get() makes a new index.
    std::weak_ptr<CoreModel> mModel;
    std::unordered_map<const talvio::Friend *, std::vector<FriendModel *>> mByFriend;
};

// Gets a name straight from the friend, without a model. The parts count only when the cached
// sources are all empty: given "Ann" and family "Lee" make "Ann Lee", and a family name alone
// makes "Lee" without a leading space.
QString FriendModel::fullNameOf(const std::shared_ptr<talvio::Friend> &contact) {
    if (!contact) return QString();
    const QString cached = cachedFullName(contact);
    if (!cached.isEmpty()) return cached;
    auto card = contact->getVcard();
    if (!card) return QString();
    QStringList parts;
    if (!card->getGivenName().empty()) parts << Utils::fromCoreString(card->getGivenName());
    if (!card->getFamilyName().empty()) parts << Utils::fromCoreString(card->getFamilyName());
    return parts.join(' ');
}

FriendModel::FriendModel(const std::shared_ptr<talvio::Friend> &contact, const QString &name, QObject *)
    : Listener<talvio::Friend, talvio::FriendListener>(contact) {
    Thread::mustBeInTalvioThread(getClassName());
    if (mMonitor) {
        // The name passed in only fills an empty one and never replaces what the friend has. It is
        // set before the caching below, so that cachedFullName can find it.
        if (mMonitor->getName().empty() && !name.isEmpty()) mMonitor->setName(Utils::toCoreString(name));
        mFullName = cachedFullName(mMonitor);
    }
    // If a change leaves the friend with addresses but no default one, the first becomes the
    // default. It is set on the friend directly, because setDefaultAddress would emit the signal
    // that runs this very lambda.
    auto repairDefault = [this]() {
        if (mMonitor && !mMonitor->getAddress() && !mMonitor->getAddresses().empty())
            mMonitor->setAddress(mMonitor->getAddresses().front());
    };
    connect(this, &FriendModel::addressesChanged, this, repairDefault);
    connect(this, &FriendModel::defaultAddressChanged, this, repairDefault);
    // Keeps the full name in step with its two parts. When both are empty the cached name stays,
    // so a contact known only by its organisation does not lose it.
    auto names = [this]() {
        QStringList parts;
        if (!getGivenName().isEmpty()) parts << getGivenName();
        if (!getFamilyName().isEmpty()) parts << getFamilyName();
        if (!parts.isEmpty()) setFullName(parts.join(' '));
    };
    connect(this, &FriendModel::givenNameChanged, this, names);
    connect(this, &FriendModel::familyNameChanged, this, names);
    if (mMonitor) {
        mIndex = FriendModelIndex::get();
        // The key is kept apart from mMonitor, which becomes null when the friend is removed; the
        // destructor still needs it to find this model's entry in the index.
        mIndexKey = mMonitor.get();
        if (mIndex) mIndex->add(mIndexKey, this);
    }
}

FriendModel::~FriendModel() {
    if (mIndex) mIndex->remove(mIndexKey, this);
}

// Reads the values from the friend again, since the change may have been made elsewhere. The two
// name signals also rebuild the full name through the lambda connected in the constructor, so it
// is up to date when updated() goes out.
void FriendModel::onFriendUpdated(const std::shared_ptr<talvio::Friend> &f) {
    if (!isSameFriend(f)) return;
    Q_EMIT givenNameChanged(getGivenName());
    Q_EMIT familyNameChanged(getFamilyName());
    Q_EMIT organizationChanged(getOrganization());
    Q_EMIT jobChanged(getJob());
    Q_EMIT pictureUriChanged(getPictureUri());
    Q_EMIT updated();
}

void FriendModel::onFriendRemoved(const std::shared_ptr<talvio::Friend> &f) {
    if (!isSameFriend(f)) return;
    // The friend is dropped before the signal, so a slot called directly already finds the model
    // empty.
    setMonitor(nullptr);
    Q_EMIT removed();
}

// Its list removed, with every friend in it.
void FriendModel::onFriendsRemoved(const std::shared_ptr<talvio::FriendList> &list) {
    // A null list is refused first: a friend that is in no list reports null as well and would
    // otherwise match it.
    if (!mMonitor || !list || mMonitor->getFriendList() != list) return;
    setMonitor(nullptr);
    Q_EMIT removed();
}

void FriendModel::setSelf(const std::shared_ptr<talvio::FriendListener> &me) { setListener(me); }

std::shared_ptr<talvio::Friend> FriendModel::getFriend() const {
    // Removal drops the friend on this thread: it is read here only (the GUI thread compares FriendCore's key).
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    return mMonitor;
}

// The same contact: the very friend object. (Another friend sharing an address is another contact.)
bool FriendModel::isSameFriend(const std::shared_ptr<talvio::Friend> &other) const {
    return mMonitor && other && mMonitor == other;
}

// Although const, this can change the friend: a missing card is created from the friend's name,
// even when only a getter asks. Callers must test the result, which is null without a friend.
std::shared_ptr<talvio::Vcard> FriendModel::vcard() const {
    if (!mMonitor) return nullptr;
    if (!mMonitor->getVcard()) mMonitor->createVcard(mMonitor->getName());
    return mMonitor->getVcard();
}

QString FriendModel::getFullName() const {
    if (!mMonitor) return QString();
    // The cached name wins over the parts; they are joined only when nothing was cached.
    if (!mFullName.isEmpty()) return mFullName;
    QStringList parts;
    if (!getGivenName().isEmpty()) parts << getGivenName();
    if (!getFamilyName().isEmpty()) parts << getFamilyName();
    return parts.join(' ');
}

QString FriendModel::getGivenName() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getGivenName()) : QString();
}
QString FriendModel::getFamilyName() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getFamilyName()) : QString();
}
QString FriendModel::getOrganization() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getOrganization()) : QString();
}
QString FriendModel::getJob() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->getJobTitle()) : QString();
}
QString FriendModel::getPictureUri() const {
    return mMonitor ? Utils::fromCoreString(mMonitor->getPhoto()) : QString();
}
QString FriendModel::getVCardAsString() const {
    auto card = vcard();
    return card ? Utils::fromCoreString(card->asVcard4String()) : QString();
}

std::list<std::shared_ptr<const talvio::Address>> FriendModel::getAddresses() const {
    return mMonitor ? mMonitor->getAddresses() : std::list<std::shared_ptr<const talvio::Address>>();
}
QString FriendModel::getDefaultAddress() const {
    auto a = mMonitor ? mMonitor->getAddress() : nullptr;
    return a ? Utils::fromCoreString(a->asStringUriOnly()) : QString();
}
QString FriendModel::getDefaultFullAddress() const {
    auto a = mMonitor ? mMonitor->getAddress() : nullptr;
    return a ? Utils::fromCoreString(a->asString()) : QString();
}
std::list<std::shared_ptr<talvio::FriendPhoneNumber>> FriendModel::getPhoneNumbers() const {
    return mMonitor ? mMonitor->getPhoneNumbersWithLabel() : std::list<std::shared_ptr<talvio::FriendPhoneNumber>>();
}
std::list<std::shared_ptr<talvio::FriendDevice>> FriendModel::getDevices() const {
    return mMonitor ? mMonitor->getDevices() : std::list<std::shared_ptr<talvio::FriendDevice>>();
}

// The name goes into the new card when there is none yet. No signal is emitted and the cached full
// name is left as it is.
void FriendModel::setName(const QString &name) {
    if (!mMonitor) return;
    if (!mMonitor->getVcard())
        mMonitor->createVcard(Utils::toCoreString(name));
    else
        mMonitor->setName(Utils::toCoreString(name));
}

// Replaces the whole set, so an empty list leaves the friend without addresses. The signal comes
// once, after the last addition, because repairDefault must see the final list when it picks a
// default.
void FriendModel::setAddresses(const std::list<std::shared_ptr<const talvio::Address>> &addresses) {
    if (!mMonitor) return;
    for (const auto &a : mMonitor->getAddresses())
        mMonitor->removeAddress(a);
    for (const auto &a : addresses)
        if (a) mMonitor->addAddress(a);
    Q_EMIT addressesChanged();
}

void FriendModel::setDefaultAddress(const std::shared_ptr<const talvio::Address> &address) {
    // A null address is ignored, so the default cannot be cleared this way.
    if (!mMonitor || !address) return;
    mMonitor->setAddress(address);
    Q_EMIT defaultAddressChanged();
}

// Replaces all numbers, as setAddresses does for addresses: the old ones are removed by number,
// the new ones added with their labels, and null entries skipped.
void FriendModel::setPhoneNumbers(const std::list<std::shared_ptr<talvio::FriendPhoneNumber>> &numbers) {
    if (!mMonitor) return;
    for (const auto &n : mMonitor->getPhoneNumbers())
        mMonitor->removePhoneNumber(n);
    for (const auto &n : numbers)
        if (n) mMonitor->addPhoneNumberWithLabel(n);
    Q_EMIT phoneNumbersChanged();
}

// The value goes into the vCard first, because the signal makes the constructor's lambda read it
// back to rebuild the full name. Without a card nothing is written and no signal is sent.
void FriendModel::setGivenName(const QString &name) {
    if (auto card = vcard())
        card->setGivenName(Utils::toCoreString(name));
    else
        return;
    Q_EMIT givenNameChanged(name);
}
void FriendModel::setFamilyName(const QString &name) {
    if (auto card = vcard())
        card->setFamilyName(Utils::toCoreString(name));
    else
        return;
    Q_EMIT familyNameChanged(name);
}
// Unlike the two names, the organisation and the job are not connected to the full name, so a
// change here leaves the cached one alone.
void FriendModel::setOrganization(const QString &organization) {
    if (auto card = vcard())
        card->setOrganization(Utils::toCoreString(organization));
    else
        return;
    Q_EMIT organizationChanged(organization);
}
void FriendModel::setJob(const QString &job) {
    if (auto card = vcard())
        card->setJobTitle(Utils::toCoreString(job));
    else
        return;
    Q_EMIT jobChanged(job);
}

void FriendModel::setFullName(const QString &name) {
    // Stops repeated signals: onFriendUpdated runs the joining lambda twice, once for each name,
    // and the second run brings the same text.
    if (name == mFullName) return;
    mFullName = name;
    Q_EMIT fullNameChanged(getFullName());
}

void FriendModel::setPictureUri(const QString &uri) {
    if (!mMonitor) return;
    const QString old = getPictureUri();
    // The old file goes only when the picture really changes; setting the same URI again would
    // otherwise delete the file still in use.
    if (!old.isEmpty() && old != uri) {
        // Only a plain file name of the avatars folder, served by the avatar provider, is ours to delete.
        static const QString prefix = QStringLiteral("image://avatar/");
        const QString name = old.startsWith(prefix) ? old.mid(prefix.size()) : QString();
        if (!name.isEmpty() && !name.contains('/') && !name.contains('\\') && name != "." && name != "..") {
            const QString path = QDir(Paths::getAvatarsDirPath()).filePath(name);
            if (QFileInfo::exists(path) && !QFile::remove(path))
                qWarning().noquote() << log().arg("Cannot delete old avatar file at " + path);
        }
    }
    mMonitor->setPhoto(Utils::toCoreString(uri));
    Q_EMIT pictureUriChanged(uri);
}

void FriendModel::setStarred(bool starred) {
    if (!mMonitor) return;
    mMonitor->setStarred(starred);
    Q_EMIT starredChanged(starred);
}

void FriendModel::remove() {
    if (!mMonitor || !mMonitor->getFriendList()) {
        Q_EMIT removalFailed();
        return;
    }
    // A reference of its own keeps the friend alive to the end: the announcement below can make
    // this model drop mMonitor.
    auto contact = mMonitor;
    // A friend in the CardDAV book for new contacts is taken out of that book before the
    // synchronisation is started, so that it begins without the contact.
    if (auto book = SettingsModel::getCardDAVListForNewFriends(); book && contact->getFriendList() == book) {
        book->removeFriend(contact);
        CarddavModel::synchronize(book, true);
    }
    contact->remove();
    // Told only once the friend has really left its list (a friend that is in none was never stored).
    if (contact->getFriendList()) {
        Q_EMIT removalFailed();
        return;
    }
    // Announced through the core model rather than by this model's own signal: the index passes it
    // to all models of the friend, this one included, and each emits removed() from
    // onFriendRemoved.
    if (auto coreModel = CoreModel::getInstance()) Q_EMIT coreModel->friendRemoved(contact);
}

TalvioEnums::Presence FriendModel::getPresence(const std::shared_ptr<talvio::Friend> &contact) {
    if (!contact) return TalvioEnums::Presence::Undefined;
    return ToolModel::corePresenceModelToAppPresence(contact->getPresenceModel());
}

QString FriendModel::getPresenceNote(const std::shared_ptr<talvio::Friend> &contact) {
    if (!contact) return QString();
    auto presence = contact->getPresenceModel();
    if (!presence) return QString();
    // The note is asked for by language: a locale name such as "de_DE" is cut to "de". No note for
    // it gives an empty string.
    auto note = presence->getNote(Utils::toCoreString(QLocale().name().left(2)));
    return note ? Utils::fromCoreString(note->getContent()) : QString();
}

// Accepts a null contact: it is logged as NULL and passed on as Undefined with an empty note.
void FriendModel::onPresenceReceived(const std::shared_ptr<talvio::Friend> &contact) {
    auto address = contact ? contact->getAddress() : nullptr;
    qInfo().noquote() << log().arg("presence received for contact")
                      << (address ? Utils::fromCoreString(address->asStringUriOnly()) : QStringLiteral("NULL"))
                      << int(getPresence(contact));
    Q_EMIT presenceReceived(getPresence(contact), getPresenceNote(contact));
}

// Contact lookups that QML binds to: computed on the SIP-core thread and asked again when a contact with the
// requested address is created, changed or removed.
#include "contacts/ContactUtils.hpp"

#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/VariantObject.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ContactFollowers.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/address.hh"
#include "talvio/core.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"

namespace {
bool asyncCoreStarted() {
    AppContext *app = AppContext::get();
    return app && app->getCoreStarted();
}

// SIP-core thread: the friend of the address while the core is on; empty otherwise.
std::shared_ptr<talvio::Friend> friendOfAddress(const QString &address) {
    auto model = CoreModel::getInstance();
    auto core = model ? model->getCore() : nullptr;
    if (!core || core->getGlobalState() != talvio::GlobalState::On) return nullptr;
    return ToolModel::findFriendByAddress(address);
}

// Asks again when a contact of the requested address is made, changed or removed: the object follows that address in
// the index of the contacts' followers (made on the SIP-core thread, where the address is read), until it goes.
// Every look-up (one or two a row shown) that heard every contact and read the contact's addresses made a
// synchronisation of thousands of cards cost cards times look-ups on the SIP core's thread.
void requestAgainOnFriendChanges(VariantObject *object, const QString &address) {
    auto model = CoreModel::getInstance();
    if (!model) return;
    const QWeakPointer<VariantObject::Connection> weakConnection = object->getWeakConnection();
    const QWeakPointer<SafeObject> weakFollower = object->mModelObject;
    object->mConnection->invokeToModel([weakConnection, weakFollower, address]() {
        const QSharedPointer<QObject> follower = weakFollower.toStrongRef();
        auto followers = follower ? ContactFollowers::get() : nullptr;
        auto requested = followers ? ToolModel::interpretUrl(address) : nullptr;
        if (!requested) return;
        followers->follow(follower, requested->weakKey(), true,
                          [weakConnection](const std::shared_ptr<talvio::Friend> &, bool) {
                              VariantObject::requestAgain(weakConnection);
                          });
        const std::weak_ptr<ContactFollowers> weakFollowers = followers;
        QObject::connect(follower.get(), &QObject::destroyed, [weakFollowers](QObject *gone) {
            if (auto followers = weakFollowers.lock()) followers->forget(gone);
        });
    });
    // A whole list at once: it concerns the request when it has a friend of the address.
    auto listConcerns = [address](const std::shared_ptr<talvio::FriendList> &list) {
        auto requested = list ? ToolModel::interpretUrl(address) : nullptr;
        return requested && list->findFriendByAddress(requested);
    };
    object->makeUpdate(model.get(), &CoreModel::friendsCreated, listConcerns);
    object->makeUpdate(model.get(), &CoreModel::friendsRemoved, listConcerns);
}

TalvioEnums::SecurityLevel toAppSecurityLevel(talvio::SecurityLevel level) {
    return TalvioEnums::SecurityLevel(int(level));
}
} // namespace

VariantObject *ContactUtils::findAvatarByAddress(const QString &address) {
    if (!asyncCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("findAvatarByAddress"), QString());
    object->makeRequest([address]() {
        auto f = friendOfAddress(address);
        return f ? QVariant(Utils::fromCoreString(f->getPhoto())) : QVariant();
    });
    requestAgainOnFriendChanges(object, address);
    object->requestValue();
    return object;
}

// A new contact handle for the friend of the address (made on the SIP-core thread, handed to the GUI thread), or
// invalid; asked again when a contact of the address is created, changed or removed.
VariantObject *ContactUtils::findFriendByAddress(const QString &address) {
    if (!asyncCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("findFriendByAddress"));
    object->makeRequest([address]() {
        auto f = friendOfAddress(address);
        if (!f) return QVariant();
        return QVariant::fromValue(new FriendGui(FriendCore::create(f, true, 0)));
    });
    requestAgainOnFriendChanges(object, address);
    object->requestValue();
    return object;
}

VariantObject *ContactUtils::getFriendAddressSecurityLevel(const QString &address) {
    if (!asyncCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("getFriendAddressSecurityLevel"));
    object->makeRequest([address]() {
        auto f = friendOfAddress(address);
        auto interpreted = ToolModel::interpretUrl(address);
        if (!f || !interpreted) return QVariant();
        return QVariant::fromValue(toAppSecurityLevel(f->getSecurityLevelForAddress(interpreted)));
    });
    object->requestValue();
    return object;
}

VariantObject *ContactUtils::getFriendSecurityLevel(const QString &address) {
    if (!asyncCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("getFriendSecurityLevel"));
    object->makeRequest([address]() {
        auto f = friendOfAddress(address);
        return f ? QVariant::fromValue(toAppSecurityLevel(f->getSecurityLevel())) : QVariant();
    });
    object->requestValue();
    return object;
}

#include "contacts/FriendModel.hpp"

#include "bridge/Thread.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/friend.hh"
#include "talvio/presence.hh"
#include "talvio/vcard.hh"

#include <QLocale>

DEFINE_ABSTRACT_OBJECT(FriendModel)

FriendModel::FriendModel(const std::shared_ptr<talvio::Friend> &contact, const QString &name, QObject *parent)
    : QObject(parent), mMonitor(contact) {
    Thread::mustBeInTalvioThread(getClassName());
    if (!mMonitor) return;
    if (mMonitor->getName().empty() && !name.isEmpty()) mMonitor->setName(Utils::toCoreString(name));
    auto vcard = mMonitor->getVcard();
    if (vcard && !vcard->getFullName().empty())
        mFullName = Utils::fromCoreString(vcard->getFullName());
    else if (!mMonitor->getName().empty())
        mFullName = Utils::fromCoreString(mMonitor->getName());
    else
        mFullName = Utils::fromCoreString(mMonitor->getOrganization());
}

FriendModel::~FriendModel() = default;

std::shared_ptr<talvio::Friend> FriendModel::getFriend() const { return mMonitor; }

QString FriendModel::getFullName() const {
    if (!mMonitor) return QString();
    if (!mFullName.isEmpty()) return mFullName;
    auto vcard = mMonitor->getVcard();
    if (!vcard) return QString();
    return Utils::fromCoreString(vcard->getGivenName()) + " " + Utils::fromCoreString(vcard->getFamilyName());
}

TalvioEnums::Presence FriendModel::getPresence(const std::shared_ptr<talvio::Friend> &contact) {
    if (!contact) return TalvioEnums::Presence::Undefined;
    return ToolModel::corePresenceModelToAppPresence(contact->getPresenceModel());
}

QString FriendModel::getPresenceNote(const std::shared_ptr<talvio::Friend> &contact) {
    if (!contact) return QString();
    auto presence = contact->getPresenceModel();
    if (!presence) return QString();
    auto note = presence->getNote(Utils::toCoreString(QLocale().name().left(2)));
    return note ? Utils::fromCoreString(note->getContent()) : QString();
}

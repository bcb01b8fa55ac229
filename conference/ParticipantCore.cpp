/*
 * Keeps the GUI-side state of one participant: the constructor copies it from the SIP core, and
 * later changes are posted to the GUI thread. Creation has a fixed order: construct, wire with
 * setSelf, then move to the GUI thread. Contact changes reach followContact through the followers'
 * index or a whole friend list, and the name it picks is posted to setDisplayName. A new SIP
 * address travels the other way: updateIsMe takes it to the model's thread and brings the answer
 * back.
 */
#include "conference/ParticipantCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/GuiThread.hpp"
#include "conference/ParticipantModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ContactFollowers.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/participant.hh"

#include <QJSEngine>
#include <QTimer>

DEFINE_ABSTRACT_OBJECT(ParticipantCore)
DEFINE_ABSTRACT_OBJECT(ParticipantGui)

QSharedPointer<ParticipantCore> ParticipantCore::create(const std::shared_ptr<talvio::Participant> &participant,
                                                        bool usersOwn) {
    QSharedPointer<ParticipantCore> core(new ParticipantCore(participant), &deleteLaterWhileRunning);
    // Written straight to the field, after the constructor has judged by address and before
    // anything is connected, so no signal is needed.
    if (usersOwn) core->mIsMe = true;
    // Wiring needs the shared pointer, which does not exist yet inside the constructor.
    core->setSelf(core);
    // Comes last: Qt lets an object be moved only from the thread it lives in, so this thread has
    // to be done with it.
    moveToGuiThread(core.get());
    return core;
}

ParticipantCore::ParticipantCore(const std::shared_ptr<talvio::Participant> &participant) {
    // The thread matters only when there is a participant to read; ParticipantGui's default
    // constructor passes null from QML.
    if (participant) Thread::mustBeInTalvioThread(getClassName());
    // The shared pointer decides the lifetime, so the QML engine must not collect a core that it
    // reaches through a property.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mParticipantModel = Utils::makeQObject_ptr<ParticipantModel>(participant);
    if (auto coreModel = CoreModel::getInstance()) mParticipantModel->moveToThread(coreModel->thread());
    if (!participant) {
        mIsMe = false;
        return;
    }
    mIsAdmin = participant->isAdmin();
    auto address = participant->getAddress();
    if (address) {
        mUsername = Utils::fromCoreString(address->getUsername());
        mSipAddress = Utils::fromCoreString(address->asStringUriOnly());
        mIsMe = ToolModel::isMe(address);
        // The contact's name where there is one, as for the calls, else the address's.
        mDisplayName = ToolModel::getDisplayName(address);
        auto contact = ToolModel::findFriendByAddress(address);
        // A contact that belongs to no core is not asked, and the level stays None.
        if (contact && contact->getCore()) mSecurityLevel = TalvioEnums::fromTalvio(contact->getSecurityLevel());
    }
    mCreationTime = QDateTime::fromSecsSinceEpoch(participant->getCreationTime());
    // The devices are copied as plain name and address maps, so QML can read them without touching
    // the SIP core. A device without an address still gets an entry, with an empty address.
    for (const auto &device : participant->getDevices()) {
        auto deviceAddress = device->getAddress();
        mParticipantDevices.append(
                QVariantMap{{QStringLiteral("name"), Utils::fromCoreString(device->getName())},
                            {QStringLiteral("address"),
                             deviceAddress ? Utils::fromCoreString(deviceAddress->asStringUriOnly()) : QString()}});
    }
}

ParticipantCore::~ParticipantCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    // The index holds a callback that captures this and uses mCoreModelConnection, so the core
    // leaves the index before the connections are cut. The weak pointer covers an index that is
    // already gone.
    if (auto contacts = mContacts.lock()) contacts->forget(this);
    if (mCoreModelConnection) mCoreModelConnection->cut();
    if (mParticipantConnection) mParticipantConnection->cut();
}

void ParticipantCore::setSelf(QSharedPointer<ParticipantCore> me) {
    mParticipantConnection = SafeConnection<ParticipantCore, ParticipantModel>::create(me, mParticipantModel);
    mParticipantConnection->makeConnectToCore(&ParticipantCore::lStartInvitation, [this](int secs) {
        // The timer counts milliseconds: the default of 30 seconds becomes 30000. With this as its
        // context, the timer does not fire into a destroyed core.
        QTimer::singleShot(secs * 1000, this, &ParticipantCore::onEndOfInvitation);
    });
    // The constructor fills mSipAddress without a signal, so this recomputation starts with the
    // first real change through setSipAddress.
    connect(this, &ParticipantCore::sipAddressChanged, this, &ParticipantCore::updateIsMe);
    auto coreModel = CoreModel::getInstance();
    // Without a core model no contacts are followed, but the invitation timer and updateIsMe are
    // already wired. Everything that leads to followContact is connected below, which is why it
    // uses mCoreModelConnection without a check.
    if (!coreModel) return;
    mCoreModelConnection = SafeConnection<ParticipantCore, CoreModel>::create(me, coreModel);
    // The contacts of the participant's address, one at a time, through the index of their followers.
    if (auto address = mParticipantModel->getAddress()) {
        mContacts = ContactFollowers::get();
        if (auto contacts = mContacts.lock())
            contacts->follow(
                    me, address->weakKey(), true,
                    [this](const std::shared_ptr<talvio::Friend> &f, bool removed) { followContact(f, removed); });
    }
    // A whole list of friends at once: the one of the participant's address, if the list has it.
    auto inList = [this](const std::shared_ptr<talvio::FriendList> &list) {
        // The address is read again for every list; without one the result is null and the list is
        // ignored.
        auto address = mParticipantModel->getAddress();
        return list && address ? list->findFriendByAddress(address) : nullptr;
    };
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendsCreated,
                                             [this, inList](const std::shared_ptr<talvio::FriendList> &list) {
                                                 if (auto f = inList(list)) followContact(f, false);
                                             });
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendsRemoved,
                                             [this, inList](const std::shared_ptr<talvio::FriendList> &list) {
                                                 if (auto f = inList(list)) followContact(f, true);
                                             });
}

void ParticipantCore::followContact(const std::shared_ptr<talvio::Friend> &contact, bool removed) {
    auto address = mParticipantModel->getAddress();
    if (!contact || !address) return;
    for (const auto &contactAddress : contact->getAddresses()) {
        if (!contactAddress || !contactAddress->weakEqual(address)) continue;
        // A removed contact can no longer supply the name, so it is looked up afresh from the
        // participant's address. For a contact added or changed, the name stored with the matching
        // address counts.
        QString name =
                removed ? ToolModel::getDisplayName(address) : Utils::fromCoreString(contactAddress->getDisplayName());
        // A contact address without a name leaves the participant with the name its address gives.
        if (name.isEmpty()) name = ToolModel::getDisplayName(address);
        // The name is captured by value because the setter runs later on the GUI thread, when this
        // local is gone.
        mCoreModelConnection->invokeToCore([this, name]() { setDisplayName(name); });
        // One match is enough: a contact that lists the address twice still posts a single name.
        return;
    }
}

void ParticipantCore::updateIsMe() {
    if (!mParticipantConnection) return;
    // Copied on the GUI thread, so the model's thread does not read mSipAddress while a setter may
    // be changing it.
    const QString address = mSipAddress;
    mParticipantConnection->invokeToModel([this, address]() {
        // An empty address is answered with false without asking ToolModel.
        const bool isMe = !address.isEmpty() && ToolModel::isMe(address);
        mParticipantConnection->invokeToCore([this, isMe]() { setIsMe(isMe); });
    });
}

void ParticipantCore::setSipAddress(const QString &address) {
    // Like the setters below, this returns early on an equal value, so a repeated write from QML
    // or a posted call emits nothing and bindings are not evaluated again.
    if (mSipAddress == address) return;
    mSipAddress = address;
    emit sipAddressChanged();
}

void ParticipantCore::setDisplayName(const QString &name) {
    if (mDisplayName == name) return;
    mDisplayName = name;
    emit displayNameChanged();
}

void ParticipantCore::setUsername(const QString &name) {
    if (mUsername == name) return;
    mUsername = name;
    emit usernameChanged();
}

void ParticipantCore::setIsAdmin(bool admin) {
    if (mIsAdmin == admin) return;
    mIsAdmin = admin;
    emit isAdminChanged();
}

void ParticipantCore::setIsMe(bool isMe) {
    if (mIsMe == isMe) return;
    mIsMe = isMe;
    emit isMeChanged();
}

void ParticipantCore::setIsFocus(bool focus) {
    if (mIsFocus == focus) return;
    mIsFocus = focus;
    emit isFocusChanged();
}

void ParticipantCore::setCreationTime(const QDateTime &time) {
    if (mCreationTime == time) return;
    mCreationTime = time;
    emit creationTimeChanged();
}

void ParticipantCore::setSecurityLevel(TalvioEnums::SecurityLevel level) {
    if (mSecurityLevel == level) return;
    mSecurityLevel = level;
    emit securityLevelChanged();
}

void ParticipantCore::onSecurityLevelChanged() { emit securityLevelChanged(); }

void ParticipantCore::onDeviceSecurityLevelChanged(std::shared_ptr<const talvio::Address> device) {
    emit deviceSecurityLevelChanged(device);
}

// The signal carries a raw pointer that does not keep the core alive, so a receiver must not store
// it past the core's lifetime.
void ParticipantCore::onEndOfInvitation() { emit invitationTimeout(this); }

ParticipantGui::ParticipantGui(QObject *parent) : QObject(parent), mCore(ParticipantCore::create(nullptr)) {}

ParticipantGui::ParticipantGui(QSharedPointer<ParticipantCore> core) : mCore(std::move(core)) {
    // QML may collect the handle at will; that drops one reference to the core, which lives on
    // while another holder shares it.
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // A handle made on the SIP-core thread has to change threads, because its destructor insists
    // on the main thread.
    if (Thread::isInTalvioThread()) moveToGuiThread(this);
}

ParticipantGui::~ParticipantGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

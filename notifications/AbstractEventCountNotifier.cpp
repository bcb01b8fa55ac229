#include "notifications/AbstractEventCountNotifier.hpp"

#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/account.hh"
#include "talvio/chat_room.hh"
#include "talvio/core.hh"

DEFINE_ABSTRACT_OBJECT(AbstractEventCountNotifier)

AbstractEventCountNotifier::AbstractEventCountNotifier(QObject *parent) : QObject(parent) {}

int AbstractEventCountNotifier::getEventCount() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return 0;
    int count = core->getMissedCallsCount();
    auto settings = SettingsModel::getInstance();
    // With both chat kinds off, unread messages are not counted at all.
    if (settings && (settings->getStandardChatEnabled() || settings->getSecureChatEnabled()))
        count += unreadOfShownConversations(core);
    return count;
}

int AbstractEventCountNotifier::unreadOfShownConversations(const std::shared_ptr<talvio::Core> &core) {
    // The accounts' conversations only (a removed account's stay out of reach), less the hidden conversations of
    // the PBX's alias domains, whose messages are copied into the home-domain conversation the user reads.
    const QStringList aliases = CoreModel::getDomainAliases(core->getConfig());
    int unread = 0;
    for (const auto &account : core->getAccountList())
        unread += CoreModel::getUnreadMessagesOfShownConversations(account, aliases);
    return unread;
}

int AbstractEventCountNotifier::getCurrentEventCount() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto settings = SettingsModel::getInstance();
    const bool started = core && core->getGlobalState() == talvio::GlobalState::On;
    // Before the core has started the badge blinks whatever the setting says.
    mBlink = !started || !settings || settings->getSystrayNotificationBlink();
    return getEventCount();
}

bool AbstractEventCountNotifier::getBlink() const { return mBlink; }

// Kept in this unit so that only programs using the badge pull in the SIP-core model it counts from.
#include "moc_AbstractEventCountNotifier.cpp"

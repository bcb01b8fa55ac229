#include "notifications/AbstractEventCountNotifier.hpp"

#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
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
        count += core->getUnreadChatMessageCount();
    return count;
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

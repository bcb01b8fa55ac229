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
    // Unread chat messages join the count once the core reports them per chat kind; with chat disabled they never
    // count.
    return count;
}

int AbstractEventCountNotifier::getCurrentEventCount() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return getEventCount();
}

// Kept in this unit so that only programs using the badge pull in the SIP-core model it counts from.
#include "moc_AbstractEventCountNotifier.cpp"

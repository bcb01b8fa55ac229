/*
 * Wraps one SIP account: reads and changes its parameters, follows its registration, counters and
 * voicemail state, removes it and publishes its presence. A setter clones the current parameters,
 * changes the clone, hands it to the account and emits its signal once the account took it. Some
 * setters save the configuration themselves, while others leave that to saveConfiguration. Changes
 * seen by the core arrive through CoreModel's signals and the account's listener callbacks. The
 * voicemail records sit in a static map shared by all the models, and per-account settings in two
 * kinds of configuration sections, one named by identity and one by list position.
 */
#include "accounts/AccountModel.hpp"
#include "utils/Translation.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "sipcore/CoreTools.hpp"
#include "utils/PresenceActivities.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/call.hh"
#include "talvio/call_params.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/dial_plan.hh"
#include "talvio/factory.hh"
#include "talvio/message_waiting.hh"
#include "talvio/nat_policy.hh"
#include "talvio/presence.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

DEFINE_ABSTRACT_OBJECT(AccountModel)

std::map<std::weak_ptr<talvio::Account>, std::shared_ptr<AccountUserData>,
         std::owner_less<std::weak_ptr<talvio::Account>>>
        AccountModel::mUserData;

namespace {
// Null while there is no CoreModel, so the callers test the result before they use it.
std::shared_ptr<talvio::Core> core() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}
// A null address gives an empty text, which is how the address getters report a value that is not
// set.
QString uriOnly(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}
} // namespace

QString AccountModel::tr2(const char *id, const char *english) { return translatedOr("AccountModel", id, english); }

AccountModel::AccountModel(const std::shared_ptr<talvio::Account> &account)
    : Listener<talvio::Account, talvio::AccountListener>(account) {
    // Set by removeAccount alone. Until then the None and Cleared states are ordinary registration
    // states and remove nothing.
    toRemove = false;
    Thread::mustBeInTalvioThread(getClassName());
    auto coreModel = CoreModel::getInstance();
    if (coreModel) {
        connect(coreModel.get(), &CoreModel::defaultAccountChanged, this, &AccountModel::onDefaultAccountChanged);
    }
    // Every change of the default account announces this account's picture and display name again,
    // whether or not it is the default. setDisplayName and setPictureUri count on this: they emit
    // the core model's signal instead of these two.
    connect(this, &AccountModel::defaultAccountChanged, this, [this]() {
        auto params = mMonitor ? mMonitor->getParams() : nullptr;
        if (!params) return;
        emit pictureUriChanged(Utils::fromCoreString(params->getPictureUri()));
        auto identity = params->getIdentityAddress();
        emit displayNameChanged(identity ? Utils::fromCoreString(identity->getDisplayName()) : QString());
    });
    if (coreModel) {
        connect(coreModel.get(), &CoreModel::unreadNotificationsChanged, this,
                &AccountModel::refreshUnreadNotifications);
        // Finishes the removal of an account that is in state None, such as one whose registration
        // is disabled: there is no unregistration whose end onRegistrationStateChanged could wait
        // for.
        connect(coreModel.get(), &CoreModel::accountRemoved, this,
                [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &account) {
                    // Whatever model it had, a removed account's message-waiting record goes now.
                    removeUserData(account);
                    // Stops for another account, for a removal not asked through this model, and
                    // for an account still in another state. The last is finished by
                    // onRegistrationStateChanged once it reaches Cleared or None.
                    if (account != mMonitor || !toRemove || !mMonitor ||
                        mMonitor->getState() != talvio::RegistrationState::None)
                        return;
                    qInfo().noquote() << log().arg("Disabled account removed");
                    if (auto info = mMonitor->findAuthInfo()) {
                        qInfo().noquote() << log().arg("Removing authinfo for disabled account");
                        if (auto c = core()) c->removeAuthInfo(info);
                    }
                    removeUserData(mMonitor);
                    saveApplied();
                    emit removed();
                });
    }
}

AccountModel::~AccountModel() { Thread::mustBeInTalvioThread("~" + getClassName()); }

void AccountModel::onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account,
                                              talvio::RegistrationState state, const std::string &message) {
    // Second way a removal ends: the account has finished unregistering. Its credentials are
    // deleted only now, since the unregistration may still have to authenticate.
    if (toRemove && (state == talvio::RegistrationState::Cleared || state == talvio::RegistrationState::None)) {
        qInfo().noquote() << log().arg(QStringLiteral("Account removed on state [%1]").arg(int(state)));
        if (mMonitor) {
            if (auto info = mMonitor->findAuthInfo()) {
                qInfo().noquote() << log().arg("Removing authinfo");
                if (auto c = core()) c->removeAuthInfo(info);
            }
            removeUserData(mMonitor);
        }
        // Gone from the file with its credentials before the removal is told.
        saveApplied();
        emit removed();
    } else if (state == talvio::RegistrationState::Ok) {
        // The counters are refreshed on Ok because refreshUnreadNotifications tells nothing in any
        // other state.
        refreshUnreadNotifications();
    }
    // Emitted for every state, the one that ends a removal included; there it follows removed.
    emit registrationStateChanged(account, state, message);
}

void AccountModel::onPresencePublished(const std::shared_ptr<talvio::Account> &, bool accepted,
                                       const std::string &reason) {
    // The SIP core has logged the refusal as a warning already.
    if (!accepted) qInfo().noquote() << log().arg("The presence was not published:") << Utils::fromCoreString(reason);
    emit presencePublished(accepted, Utils::fromCoreString(reason));
}

void AccountModel::onMessageWaitingIndicationChanged(
        const std::shared_ptr<talvio::Account> &account,
        const std::shared_ptr<const talvio::MessageWaitingIndication> &mwi) {
    if (!mwi) return;
    auto data = getUserData(account);
    // The first indication creates the record; later ones update the same object, which
    // getVoicemailCount and getShowMwi read.
    if (!data) data = std::make_shared<AccountUserData>();
    data->showMwi = mwi->hasMessageWaiting();
    // An indication without summaries changes the flag and keeps the earlier count. The count
    // takes the new messages; the urgent and old ones are only logged.
    for (const auto &summary : mwi->getSummaries()) {
        qInfo() << "[MWI] new" << summary->getNbNew() << "new+urgent" << summary->getNbNewUrgent() << "old"
                << summary->getNbOld() << "old+urgent" << summary->getNbOldUrgent();
        data->voicemailCount = int(summary->getNbNew());
        emit voicemailCountChanged(data->voicemailCount);
    }
    // Stored before showMwiChanged, so a slot that calls getShowMwi already reads the new value.
    setUserData(account, data);
    emit showMwiChanged(mwi->hasMessageWaiting());
}

void AccountModel::onConferenceInformationUpdated(const std::shared_ptr<talvio::Account> &account,
                                                  const std::list<std::shared_ptr<talvio::ConferenceInfo>> &infos) {
    emit conferenceInformationUpdated(account, infos);
}

void AccountModel::onDefaultAccountChanged() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto c = core();
    // False also without a core or an account, so that a null default account does not match a
    // null mMonitor.
    emit defaultAccountChanged(c && mMonitor && c->getDefaultAccount() == mMonitor);
}

// Emits nothing itself: listeners learn of the change through onDefaultAccountChanged, when the
// core model reports it.
void AccountModel::setDefault() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto c = core();
    if (!c) return;
    c->setDefaultAccount(mMonitor);
    saveApplied();
}

void AccountModel::removeAccount() {
    auto c = core();
    auto params = mMonitor ? mMonitor->getParams() : nullptr;
    auto identity = params ? params->getIdentityAddress() : nullptr;
    qInfo().noquote() << log().arg(
            QStringLiteral("Removing account [%1]")
                    .arg(identity ? Utils::fromCoreString(identity->asString()) : QStringLiteral("Null")));
    // Set before the call below, because the callbacks that the removal causes look at this flag.
    // The call only starts the removal: the credentials, the voicemail record and the removed
    // signal follow in one of the two handlers above.
    toRemove = true;
    if (mMonitor && c) c->removeAccountWithData(mMonitor);
}

// Silent unless the account is registered. resetMissedCallsCount emits the signal itself and so
// reports in any state.
void AccountModel::refreshUnreadNotifications() {
    if (mMonitor && mMonitor->getState() == talvio::RegistrationState::Ok)
        emit unreadNotificationsChanged(getUnreadMessagesCount(), mMonitor->getMissedCallsCount());
}

void AccountModel::resetMissedCallsCount() {
    if (!mMonitor) return;
    mMonitor->resetMissedCallsCount();
    // The calls seen stay seen after an abnormal end of the program.
    saveApplied();
    emit unreadNotificationsChanged(getUnreadMessagesCount(), mMonitor->getMissedCallsCount());
}

int AccountModel::getMissedCallsCount() const { return mMonitor ? mMonitor->getMissedCallsCount() : 0; }
// The account's badge counts what the user can read and clear: the hidden alias conversations stay out.
int AccountModel::getUnreadMessagesCount() const {
    auto c = core();
    return mMonitor ? CoreModel::getUnreadMessagesOfShownConversations(
                              mMonitor, CoreModel::getDomainAliases(c ? c->getConfig() : nullptr))
                    : 0;
}
std::list<std::shared_ptr<talvio::ChatRoom>> AccountModel::getChatRooms() const {
    return mMonitor ? mMonitor->getChatRooms() : std::list<std::shared_ptr<talvio::ChatRoom>>{};
}
// Zero as long as no indication has come for this account, and without an account.
int AccountModel::getVoicemailCount() const {
    auto data = getUserData(mMonitor);
    return data ? data->voicemailCount : 0;
}
bool AccountModel::getShowMwi() const {
    auto data = getUserData(mMonitor);
    return data ? data->showMwi : false;
}

// The map's keys are weak pointers compared by owner, so a record does not keep its account alive,
// and a second model of the same account finds the same record.
std::shared_ptr<AccountUserData> AccountModel::getUserData(const std::shared_ptr<talvio::Account> &account) {
    if (!account) return nullptr;
    auto it = mUserData.find(account);
    return it == mUserData.end() ? nullptr : it->second;
}
void AccountModel::setUserData(const std::shared_ptr<talvio::Account> &account,
                               const std::shared_ptr<AccountUserData> &data) {
    if (!account) return;
    // Records of accounts that no longer exist are dropped at each write, so the map does not grow
    // with accounts that come and go.
    std::erase_if(mUserData, [](const auto &entry) { return entry.first.expired(); });
    mUserData[account] = data;
}
void AccountModel::removeUserData(const std::shared_ptr<talvio::Account> &account) {
    // A null account removes no record of its own, but the expired ones are still cleared.
    if (account) mUserData.erase(account);
    std::erase_if(mUserData, [](const auto &entry) { return entry.first.expired(); });
}

// ---- parameters ----------------------------------------------------------------------------------------------

std::shared_ptr<talvio::AccountParams> AccountModel::cloneParams() const {
    // The setters change a copy, which takes effect only through apply(). Without an account the
    // result is a set of default parameters, not null, so the getters can read from it without a
    // test.
    auto params = mMonitor ? mMonitor->getParams() : nullptr;
    return params ? params->clone() : std::make_shared<talvio::AccountParams>();
}

bool AccountModel::apply(const std::shared_ptr<talvio::AccountParams> &params) {
    // Zero from setParams means accepted. A missing account counts as a refusal, so after true the
    // caller can use mMonitor.
    if (!mMonitor || mMonitor->setParams(params) != 0) {
        qWarning().noquote() << log().arg("The account refused its new parameters");
        return false;
    }
    return true;
}

// Tells two null results apart through ok: an allowed empty text gives null with ok true, meaning
// that the value is to be cleared, and an unreadable text gives null with ok false. A missing core
// also makes ok false for any text that has to be read. The registrar setter is the one caller
// that does not allow an empty text.
std::shared_ptr<talvio::Address> AccountModel::parseAddress(const QString &text, bool emptyAllowed, bool &ok) const {
    ok = true;
    if (text.isEmpty() && emptyAllowed) return nullptr;
    auto c = core();
    auto address = c ? c->interpretUrl(Utils::toCoreString(text), false) : nullptr;
    ok = address != nullptr;
    return address;
}

// The value takes the place of %1 in the translated message. A null logText leaves the log line
// out, and the signal is emitted all the same.
void AccountModel::reportFailure(const char *id, const char *english, const char *logText, const QString &value) {
    emit setValueFailed(tr2(id, english).arg(value));
    if (logText) qWarning().noquote() << log().arg(QString::fromUtf8(logText)) << "\"" + value + "\"";
}

// Saves a change that takes effect at once and has no result to return. saveConfiguration is the
// counterpart that writes the file itself and reports a failure to the user.
void AccountModel::saveApplied() {
    if (auto coreModel = CoreModel::getInstance()) coreModel->saveAppliedConfiguration();
}

bool AccountModel::saveConfiguration() {
    auto c = core();
    auto config = c ? c->getConfig() : nullptr;
    // Without a configuration the result is false and no message is emitted: setValueFailed is for
    // a write that was tried.
    if (!config) return false;
    if (CoreSettings::writeFile(config)) return true;
    // QT_TRANSLATE_NOOP only marks the id for the translation tools and returns it as it is; the
    // lookup happens in reportFailure.
    reportFailure(QT_TRANSLATE_NOOP("AccountModel", "save_configuration_failed_error_message"),
                  "The account could not be saved: the configuration file %1 could not be written",
                  "The configuration file could not be written:", Utils::fromCoreString(config->getPath()));
    return false;
}

QString AccountModel::getRegistrarUri() const { return uriOnly(cloneParams()->getServerAddress()); }

void AccountModel::setRegistrarUri(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    bool ok = false;
    auto address = parseAddress(value, false, ok);
    if (!ok) {
        reportFailure(QT_TRANSLATE_NOOP("AccountModel", "set_server_address_failed_error_message"),
                      "Unable to set server address, failed creating address from %1",
                      "Unable to set ServerAddress, failed creating address from", value);
        return;
    }
    auto params = cloneParams();
    // A text without its own transport keeps the transport chosen for the current server address, so that a
    // transport change followed by a registrar write keeps the transport.
    if (!address->hasUriParam("transport")) {
        if (auto current = params->getServerAddress()) address->setTransport(current->getTransport());
    }
    params->setServerAddress(address);
    if (!apply(params)) return;
    // Both signals are needed, since the transport is part of the server address. The first
    // carries the text as it was given, the second the transport of the address read from it.
    emit registrarUriChanged(value);
    emit transportChanged(address->getTransport());
}

talvio::TransportType AccountModel::getTransport() const { return cloneParams()->getTransport(); }

void AccountModel::setTransport(talvio::TransportType value, bool apply_) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    // The transport is written into the server address, so an account without one has nothing to
    // change. The address is cloned first, which leaves the account's own object alone until the
    // parameters are applied.
    auto server = params->getServerAddress();
    if (!server) return;
    auto changed = server->clone();
    changed->setTransport(value);
    params->setServerAddress(changed);
    // Nothing is announced for a change that is not applied.
    if (!apply_ || !apply(params)) return;
    emit transportChanged(value);
    emit registrarUriChanged(Utils::fromCoreString(changed->asString()));
}

QString AccountModel::getOutboundProxyUri() const {
    // The first route stands for the outbound proxy, which matches the setter: it replaces the
    // whole list with one address.
    auto routes = cloneParams()->getRoutesAddresses();
    return routes.empty() ? QString() : uriOnly(routes.front());
}

void AccountModel::setOutboundProxyUri(QString value) {
    // An empty text means no outbound proxy: the routes are cleared, not refused.
    if (value.trimmed().isEmpty()) {
        auto params = cloneParams();
        // No routes and an empty text means nothing to change: the account does not get its
        // parameters again and no signal is emitted.
        if (params->getRoutesAddresses().empty()) return;
        params->setRoutesAddresses({});
        if (apply(params)) emit outboundProxyUriChanged(QString());
        return;
    }
    // The text is read by the factory here and not by parseAddress, so no core is needed for it.
    auto address = talvio::Factory::get()->createAddress(Utils::toCoreString(value));
    if (!address) {
        reportFailure(QT_TRANSLATE_NOOP("AccountModel", "set_outbound_proxy_uri_failed_error_message"),
                      "Unable to set outbound proxy uri from address %1. Please make sure it matches the following "
                      "format: sip:host>:<port>;transport=<transport> (:<port> is optional)",
                      nullptr, value);
        return;
    }
    auto params = cloneParams();
    params->setRoutesAddresses({address});
    if (apply(params)) emit outboundProxyUriChanged(value);
}

bool AccountModel::getOutboundProxyEnabled() const { return cloneParams()->outboundProxyEnabled(); }
void AccountModel::setOutboundProxyEnabled(bool value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->enableOutboundProxy(value);
    if (apply(params)) emit outboundProxyEnabledChanged(value);
}

QString AccountModel::getStunServer() const {
    auto policy = cloneParams()->getNatPolicy();
    return policy ? Utils::fromCoreString(policy->getStunServer()) : QString();
}

void AccountModel::setStunServer(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    auto current = params->getNatPolicy();
    auto c = mMonitor ? mMonitor->getCore() : nullptr;
    // An existing policy is cloned to keep its other settings, such as ICE. Without one a fresh
    // policy is made, by the account's core when there is one.
    auto policy = current ? current->clone() : (c ? c->createNatPolicy() : std::make_shared<talvio::NatPolicy>());
    policy->setStunServer(Utils::toCoreString(value));
    // STUN follows the text: a server name switches it on, and an empty text clears the server and
    // switches it off.
    policy->enableStun(!value.isEmpty());
    params->setNatPolicy(policy);
    if (apply(params)) emit stunServerChanged(value);
}

bool AccountModel::getIceEnabled() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto policy = cloneParams()->getNatPolicy();
    return policy ? policy->iceEnabled() : false;
}

void AccountModel::setIceEnabled(bool value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    auto current = params->getNatPolicy();
    auto c = mMonitor ? mMonitor->getCore() : nullptr;
    // Same handling as in setStunServer, the other way round: the STUN server of an existing
    // policy is kept and only ICE changes.
    auto policy = current ? current->clone() : (c ? c->createNatPolicy() : std::make_shared<talvio::NatPolicy>());
    policy->enableIce(value);
    params->setNatPolicy(policy);
    if (apply(params)) emit iceEnabledChanged(value);
}

// Mode 1 reads as enabled and any other value as disabled; the setter writes 1 or 0.
bool AccountModel::getAvpfEnabled() const { return cloneParams()->getAvpfMode() == 1; }
void AccountModel::setAvpfEnabled(bool value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->setAvpfMode(value ? 1 : 0);
    if (apply(params)) emit avpfEnabledChanged(value);
}

bool AccountModel::getBundleModeEnabled() const { return cloneParams()->rtpBundleEnabled(); }
void AccountModel::setBundleModeEnabled(bool value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->enableRtpBundle(value);
    if (apply(params)) emit bundleModeEnabledChanged(value);
}

int AccountModel::getExpire() const { return cloneParams()->getExpires(); }
void AccountModel::setExpire(int value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->setExpires(value);
    if (apply(params)) emit expireChanged(value);
}

QString AccountModel::getConferenceFactoryAddress() const {
    return uriOnly(cloneParams()->getConferenceFactoryAddress());
}
void AccountModel::setConferenceFactoryAddress(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    bool ok = false;
    auto address = parseAddress(value, true, ok);
    if (!ok) {
        reportFailure(QT_TRANSLATE_NOOP("AccountModel", "set_conference_factory_address_failed_error_message"),
                      "Unable to set the conversation server address, failed creating address from %1",
                      "Unable to set ConferenceFactoryAddress address, failed creating address from", value);
        return;
    }
    auto params = cloneParams();
    // Null here comes from an empty text and clears the address. The meeting, voicemail and
    // message-waiting addresses below are cleared in the same way.
    params->setConferenceFactoryAddress(address);
    if (apply(params)) emit conferenceFactoryAddressChanged(value);
}

QString AccountModel::getAudioVideoConferenceFactoryAddress() const {
    return uriOnly(cloneParams()->getAudioVideoConferenceFactoryAddress());
}
void AccountModel::setAudioVideoConferenceFactoryAddress(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    bool ok = false;
    auto address = parseAddress(value, true, ok);
    if (!ok) {
        reportFailure(QT_TRANSLATE_NOOP("AccountModel", "set_audio_conference_factory_address_failed_error_message"),
                      "Unable to set the meeting server address, failed creating address from %1",
                      "Unable to set AudioVideoConferenceFactoryAddress address, failed creating address from", value);
        return;
    }
    auto params = cloneParams();
    params->setAudioVideoConferenceFactoryAddress(address);
    if (apply(params)) emit audioVideoConferenceFactoryAddressChanged(value);
}

QString AccountModel::getLimeServerUrl() const { return Utils::fromCoreString(cloneParams()->getLimeServerUrl()); }
void AccountModel::setLimeServerUrl(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->setLimeServerUrl(Utils::toCoreString(value));
    if (apply(params)) emit limeServerUrlChanged(value);
}

QString AccountModel::getCcmpServerUrl() const { return Utils::fromCoreString(cloneParams()->getCcmpServerUrl()); }
void AccountModel::setCcmpServerUrl(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->setCcmpServerUrl(Utils::toCoreString(value));
    if (apply(params)) emit ccmpServerUrlChanged(value);
}

QString AccountModel::getMwiServerAddress() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto address = cloneParams()->getMwiServerAddress();
    return address ? Utils::fromCoreString(address->asString()) : QString();
}

void AccountModel::setMwiServerAddress(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    bool ok = false;
    auto address = parseAddress(value, true, ok);
    if (!ok) {
        reportFailure(QT_TRANSLATE_NOOP("AccountModel", "set_mwi_server_address_failed_error_message"),
                      "Unable to set voicemail server address, failed creating address from %1",
                      "Unable to set MWI address, failed creating address from", value);
        return;
    }
    auto params = cloneParams();
    auto current = params->getMwiServerAddress();
    // Nothing is applied or announced when both are unset or both are the same address, so saving
    // an untouched field does not give the account new parameters.
    if ((!current && !address) || (current && address && current->weakEqual(address))) return;
    params->setMwiServerAddress(address);
    if (mMonitor && mMonitor->setParams(params) == 0) emit mwiServerAddressChanged(value);
}

QString AccountModel::getVoicemailAddress() const { return uriOnly(cloneParams()->getVoicemailAddress()); }
void AccountModel::setVoicemailAddress(QString value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    bool ok = false;
    auto address = parseAddress(value, true, ok);
    if (!ok) {
        reportFailure(QT_TRANSLATE_NOOP("AccountModel", "set_voicemail_address_failed_error_message"),
                      "Unable to set voicemail address, failed creating address from %1",
                      "Unable to set VoicemailAddress, failed creating address from", value);
        return;
    }
    auto params = cloneParams();
    params->setVoicemailAddress(address);
    if (apply(params)) emit voicemailAddressChanged(value);
}

void AccountModel::setDialPlan(int index) {
    Thread::mustBeInTalvioThread(sFunctionName);
    std::string prefix;
    std::string isoCode;
    // An index of -1 means no dial plan and leaves both texts empty, which clears the prefix. Any
    // other index is a position in the factory's list: with 3 plans, 0 to 2 are taken, while 3 and
    // -2 are logged and change nothing.
    if (index != -1) {
        const auto plans = talvio::Factory::get()->getDialPlans();
        if (index < 0 || index >= int(plans.size())) {
            qWarning().noquote() << log().arg(QStringLiteral("No dial plan at index %1").arg(index));
            return;
        }
        const auto plan = *std::next(plans.begin(), index);
        prefix = plan->getCountryCallingCode();
        isoCode = plan->getIsoCountryCode();
    }
    auto params = cloneParams();
    params->setInternationalPrefix(prefix);
    params->setInternationalPrefixIsoCountryCode(isoCode);
    // Prefix and country code are applied together and saved before the signal, so a listener does
    // not see one without the other.
    if (!apply(params)) return;
    saveApplied();
    emit dialPlanChanged(index);
}

QString AccountModel::dialPlanAsString(const std::shared_ptr<talvio::DialPlan> &dialPlan) {
    if (!dialPlan) return QString();
    // Gives the flag, a space, the country, then " | +" and the calling code: a country named
    // Exampleland with code 99 ends in "Exampleland | +99".
    return QString::fromStdString(dialPlan->getFlag() + ' ' + dialPlan->getCountry() + " | +" +
                                  dialPlan->getCountryCallingCode());
}

void AccountModel::setDisplayName(QString displayName) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    // The display name is a part of the identity address, so without an identity there is nowhere
    // to put it and the call does nothing.
    auto identity = params->getIdentityAddress();
    if (!identity) return;
    auto changed = identity->clone();
    changed->setDisplayName(Utils::toCoreString(displayName));
    params->setIdentityAddress(changed);
    if (!apply(params)) return;
    // Applied at once (the page has no Save): on disk before it is shown.
    saveApplied();
    auto coreModel = CoreModel::getInstance();
    auto c = core();
    // No displayNameChanged is emitted directly. This signal reaches every account model, and the
    // handler set up in the constructor announces the name again from the applied parameters.
    if (coreModel && c) emit coreModel->defaultAccountChanged(c, c->getDefaultAccount());
}

void AccountModel::setPictureUri(QString uri) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    // Read before the parameters change, as it is the only trace of the file to delete further
    // down.
    const QString previous = Utils::fromCoreString(params->getPictureUri());
    params->setPictureUri(Utils::toCoreString(uri));
    if (!apply(params)) return;
    saveApplied();
    // The old avatar file goes only once the new picture is in place and only when it really changed. Only a file
    // that truly lies in the avatars folder (after resolving "..", links) is removed.
    if (!previous.isEmpty() && previous != uri) {
        const QString prefix = QStringLiteral("image://%1/").arg("avatar");
        const QString avatarsDir = QDir(Paths::getAvatarsDirPath()).canonicalPath();
        const QString path =
                previous.startsWith(prefix) ? Paths::getAvatarsDirPath() + "/" + previous.mid(prefix.size()) : previous;
        // Empty when the file does not exist, and then nothing is deleted. That also covers a
        // previous value that is not a local path at all.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The slash added to the folder keeps neighbours with a longer name out: with the folder
        // "/data/avatars", the file "/data/avatars2/a.png" does not match.
        if (!avatarsDir.isEmpty() && !canonical.isEmpty() && QFileInfo(canonical).isFile() &&
            canonical.startsWith(avatarsDir + "/")) {
            if (!QFile::remove(canonical))
                qWarning().noquote() << log().arg("Cannot delete old avatar file at " + canonical);
        }
    }
    auto coreModel = CoreModel::getInstance();
    auto c = core();
    // Has the picture announced again through the constructor's handler, as in setDisplayName.
    if (coreModel && c) emit coreModel->defaultAccountChanged(c, c->getDefaultAccount());
}

void AccountModel::setRegisterEnabled(bool value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = cloneParams();
    params->enableRegister(value);
    if (!apply(params)) return;
    saveApplied();
    // Asks for a registration at once when it is switched on. mMonitor is not null here, since
    // apply() returned true.
    if (value) mMonitor->refreshRegister();
    emit registerEnabledChanged(value);
}

// This section is named after the identity address, so its settings do not depend on the account's
// place in the list. Without an identity the name is just "ui_".
std::string AccountModel::getConfigAccountUiSection() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto identity = cloneParams()->getIdentityAddress();
    return "ui_" + (identity ? identity->asStringUriOnly() : std::string());
}

// This section follows the account's position: the first account has "proxy_0", the second
// "proxy_1". The number shifts when an account before it is removed, so the name has to be asked
// for each time and not kept. An account that is not in the list, or a missing core, gives
// "account".
std::string AccountModel::getAccountConfigSection(const std::shared_ptr<talvio::Account> &account) {
    auto c = core();
    if (!c) return "account";
    int index = 0;
    for (const auto &a : c->getAccountList()) {
        if (a == account) return "proxy_" + std::to_string(index);
        ++index;
    }
    return "account";
}

bool AccountModel::getNotificationsAllowed() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto c = mMonitor ? mMonitor->getCore() : nullptr;
    // Notifications are allowed until something is stored, and also without a core.
    return c ? c->getConfig()->getBool(getConfigAccountUiSection(), "notifications_allowed", true) : true;
}

void AccountModel::setNotificationsAllowed(bool value) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto c = mMonitor ? mMonitor->getCore() : nullptr;
    // setPresence writes the same entry, so a value set here lasts until a presence request that
    // is carried out replaces it.
    if (c) c->getConfig()->setBool(getConfigAccountUiSection(), "notifications_allowed", value);
    saveApplied();
    emit notificationsAllowedChanged(value);
}

bool AccountModel::getForwardToVoicemailInDndPresence() {
    auto c = core();
    // Read from the section named by position, unlike notifications_allowed, which is in the one
    // named by identity.
    return c ? c->getConfig()->getBool(getAccountConfigSection(mMonitor), "forward_to_voicemail_in_dnd_presence", false)
             : false;
}

namespace {
// Whether the model is the one setPresence makes for that presence and note: published already, nothing to do.
bool holdsPresence(const std::shared_ptr<const talvio::PresenceModel> &model, TalvioEnums::Presence presence,
                   const std::string &note, const std::string &lang) {
    // setPresence gives every model it makes the Open status, so a model with another status did
    // not come from it.
    if (!model || model->getBasicStatus() != talvio::PresenceBasicStatus::Open) return false;
    const auto activity = model->getActivity();
    const auto wanted = PresenceActivities::toActivity(presence);
    // One side with an activity and the other without is a difference. Past this line both have
    // one or neither has, so wanted can be read whenever activity is set.
    if (bool(activity) != bool(wanted)) return false;
    if (activity && (activity->getType() != wanted->type || activity->getDescription() != wanted->description))
        return false;
    const auto held = model->getNote("");
    // setPresence adds no note for an empty text, so a missing note equals an empty one. A note
    // that exists must match in text and in language: the same words under another language are
    // published again.
    if (!held) return note.empty();
    return held->getContent() == note && held->getLang() == lang;
}
} // namespace

// This account's own presence (the core's presence is the default account's). An account that publishes without
// a presence of its own yet publishes an open document: available.
TalvioEnums::Presence AccountModel::getPresence() {
    auto model = mMonitor ? mMonitor->getPresenceModel() : nullptr;
    if (!model) {
        auto params = mMonitor ? mMonitor->getParams() : nullptr;
        return params && params->publishEnabled() ? TalvioEnums::Presence::Online : TalvioEnums::Presence::Undefined;
    }
    auto activity = model->getActivity();
    if (!activity) return TalvioEnums::Presence::Online;
    // An activity without a matching presence is shown as available too.
    return PresenceActivities::toPresence(activity->getType()).value_or(TalvioEnums::Presence::Online);
}

bool AccountModel::doNotDisturbFor(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(QStringLiteral("AccountModel::doNotDisturbFor"));
    auto model = CoreModel::getInstance();
    auto c = model ? model->getCore() : nullptr;
    if (!c || !call) return false;
    // The application's own switch comes first and holds for every account, so no account has to
    // be found for it.
    if (CoreSettings::dndEnabled(c->getConfig())) return true;
    // The called address decides which account's presence counts. If no account matches it, the
    // account in the call's parameters is taken, then the default one; with none of them the call
    // is not held back.
    auto account = CoreTools::findAccount(call->getToAddress());
    if (!account && call->getParams()) account = call->getParams()->getAccount();
    if (!account) account = c->getDefaultAccount();
    if (!account) return false;
    // The presence the user chose holds from the start, before the SIP core is given it again.
    if (c->getConfig()->getString(getAccountConfigSection(account), "explicit_presence", "") ==
        Utils::toCoreString(TalvioEnums::toString(TalvioEnums::Presence::DoNotDisturb)))
        return true;
    auto presence = account->getPresenceModel();
    auto activity = presence ? presence->getActivity() : nullptr;
    // Without a presence, an activity or a matching value the result is false.
    return activity && PresenceActivities::toPresence(activity->getType()) == TalvioEnums::Presence::DoNotDisturb;
}

void AccountModel::setPresence(TalvioEnums::Presence presence, bool userInitiated, bool resetToAuto, QString note) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // A refused publication keeps the stored note: a new note that came with it is reported as refused.
    auto refuseNote = [this, &note]() {
        auto c = core();
        auto config = c && mMonitor ? c->getConfig() : nullptr;
        if (!config) return;
        const QString saved =
                Utils::fromCoreString(config->getString(getAccountConfigSection(mMonitor), "presence_note", ""));
        // Only a note that differs from the stored one is reported, together with the stored text,
        // so that the caller can show that one again.
        if (saved != note) emit presenceNoteRefused(note, saved);
    };
    auto params = mMonitor ? mMonitor->getParams() : nullptr;
    // The conditions from here on end the call with nothing published or stored: publishing
    // disabled, the core not running, the Undefined presence, and an automatic update against the
    // user's choice.
    if (!params || !params->publishEnabled()) {
        qDebug().noquote() << log().arg("cannot set presence as publish is disabled in account params, return");
        refuseNote();
        return;
    }
    qDebug().noquote() << log().arg("presence set request to: " + TalvioEnums::toString(presence) +
                                    " | user initiated? " + (userInitiated ? "true" : "false") + " | reset to auto? " +
                                    (resetToAuto ? "true" : "false"));
    auto c = core();
    if (!c || c->getGlobalState() != talvio::GlobalState::On) {
        qWarning().noquote() << log().arg("Unable to set presence this time as core state is not ON");
        refuseNote();
        return;
    }
    if (presence == TalvioEnums::Presence::Undefined) {
        qWarning().noquote() << log().arg("Unable to set Undefined presence");
        refuseNote();
        return;
    }
    const std::string section = getAccountConfigSection(mMonitor);
    auto config = c->getConfig();
    const std::string explicitPresence = config->getString(section, "explicit_presence", "");
    // An automatic update has neither flag set. Example: the user chose Busy, then a call asks for
    // another presence; the stored choice is not empty, so the request is ignored. A reset passes
    // this test and clears the choice further down.
    if (!userInitiated && !resetToAuto && !explicitPresence.empty()) {
        qDebug().noquote() << log().arg(
                "Ignoring automatic presence update, as user already set a presence explicitely : " +
                Utils::fromCoreString(explicitPresence));
        refuseNote();
        return;
    }
    // Offline and do-not-disturb block notifications, Away and Busy follow their own settings
    // (allowed when not set), and the other presences allow them.
    bool allowed = true;
    switch (presence) {
        case TalvioEnums::Presence::Offline:
        case TalvioEnums::Presence::DoNotDisturb:
            allowed = false;
            break;
        case TalvioEnums::Presence::Away:
            allowed = config->getBool(section, "allow_notifications_in_presence_away", true);
            break;
        case TalvioEnums::Presence::Busy:
            allowed = config->getBool(section, "allow_notifications_in_presence_busy", true);
            break;
        default:
            break;
    }
    // Ringing follows the presence unless the application's own do-not-disturb switch is on.
    const bool ringingFollows = config->getInt("ui", "do_not_disturb", 0) == 0;
    const int ringingDisabled = presence == TalvioEnums::Presence::DoNotDisturb ? 1 : 0;
    const std::string noteText = Utils::toCoreString(note);
    // The first two letters of the locale name are the note's language: "fr_FR" gives "fr".
    const std::string lang = Utils::toCoreString(QLocale().name().left(2));
    // What the stored choice will be afterwards: the new presence for a user's request, nothing
    // after a reset, and unchanged for an automatic update. In the last case it is empty, since an
    // automatic update with a stored choice has returned above.
    const std::string explicitAfter = userInitiated ? Utils::toCoreString(TalvioEnums::toString(presence))
                                      : resetToAuto ? std::string()
                                                    : explicitPresence;
    // A request that changes nothing (the calls' presence, asked again at every state of a call) publishes nothing
    // and leaves the file as it is.
    if (holdsPresence(mMonitor->getPresenceModel(), presence, noteText, lang) && explicitAfter == explicitPresence &&
        config->getString(section, "presence_note", "") == noteText &&
        config->getBool(getConfigAccountUiSection(), "notifications_allowed", true) == allowed &&
        (!ringingFollows || config->getInt("sound", "disable_ringing", 0) == ringingDisabled)) {
        qDebug().noquote() << log().arg("presence unchanged");
        // The user's choice asked again (the list of accounts, built anew at a start, gives each account the presence
        // chosen) is told all the same: the account's new objects show it, not the available mark they were made
        // with. The calls' own requests, at every state of a call, tell nothing.
        if (userInitiated) emit presenceChanged(presence, userInitiated);
        return;
    }

    if (userInitiated) config->setString(section, "explicit_presence", explicitAfter);
    // With the entry gone the choice reads as empty again, and automatic updates are accepted from
    // then on.
    if (resetToAuto) config->cleanEntry(section, "explicit_presence");
    config->setString(section, "presence_note", noteText);

    auto model = c->createPresenceModel();
    // The status is Open for every presence, Offline included; the activity makes the difference,
    // and holdsPresence relies on that.
    model->setBasicStatus(talvio::PresenceBasicStatus::Open);
    if (auto activity = PresenceActivities::toActivity(presence))
        model->setActivity(activity->type, activity->description);
    if (!note.isEmpty()) model->addNote(noteText, lang);
    // mMonitor cannot be null here: without an account, params is null and the call has ended near
    // the top.
    mMonitor->setPresenceModel(model);

    // This acts on the whole core and not on this account alone: Offline stops the subscription to
    // the friends' presence, and any other presence starts it again.
    c->enableFriendListSubscription(presence != TalvioEnums::Presence::Offline);

    config->setBool(getConfigAccountUiSection(), "notifications_allowed", allowed);
    // One entry for the whole program: the last account whose presence was set decides whether it
    // rings.
    if (ringingFollows) config->setInt("sound", "disable_ringing", ringingDisabled);

    // The presence, its note and what follows from them, on disk at once.
    saveApplied();
    // Told after the save, so a slot that reads the configuration finds the values that the
    // signals announce.
    emit notificationsAllowedChanged(allowed);
    emit presenceChanged(presence, userInitiated);
}

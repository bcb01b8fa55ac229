#include "contacts/LdapModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/core.hh"
#include "talvio/friend_list.hh"

#include <algorithm>

DEFINE_ABSTRACT_OBJECT(LdapModel)

namespace {
// Negative numbers from the form are not meaningful for the SIP core's unsigned values.
unsigned int toUnsigned(int value) { return static_cast<unsigned int>(std::max(0, value)); }
} // namespace

LdapModel::LdapModel(const std::shared_ptr<talvio::RemoteContactDirectory> &directory, QObject *) : QObject(nullptr) {
    Thread::mustBeInTalvioThread(getClassName());
    if (directory) {
        mDirectory = directory;
        mParams = directory->getLdapRemoteContactDirectory();
        return;
    }
    auto core = CoreModel::getInstance()->getCore();
    mParams = core->createLdapParams();
    mParams->enableTls(true);
    mDirectory = core->createLdapRemoteContactDirectory(mParams);
    mDirectory->setDelay(2000);
    mDirectory->setTimeout(5);
    mDirectory->setLimit(50);
    mDirectory->setMinCharacters(0);
    mDirectory->enable(true);
}

LdapModel::~LdapModel() { Thread::mustBeInTalvioThread(sFunctionName); }

// One setter: the value written only when it differs, then its signal.
#define LDAP_SETTER(Name, Type, read, write, signal)                                                                   \
    void LdapModel::set##Name(const Type &value) {                                                                     \
        Thread::mustBeInTalvioThread(sFunctionName);                                                                   \
        if (get##Name() == value) return;                                                                              \
        write;                                                                                                         \
        Q_EMIT signal(value);                                                                                          \
    }                                                                                                                  \
    Type LdapModel::get##Name() const { return read; }

LDAP_SETTER(Enabled, bool, mDirectory->enabled(), mDirectory->enable(value), enabledChanged)
LDAP_SETTER(ServerUrl, QString, Utils::fromCoreString(mDirectory->getServerUrl()),
            mDirectory->setServerUrl(Utils::toCoreString(value)), serverUrlChanged)
LDAP_SETTER(BindDn, QString, Utils::fromCoreString(mParams->getBindDn()),
            mParams->setBindDn(Utils::toCoreString(value)), bindDnChanged)
LDAP_SETTER(Password, QString, Utils::fromCoreString(mParams->getPassword()),
            mParams->setPassword(Utils::toCoreString(value)), passwordChanged)
LDAP_SETTER(AuthMethod, talvio::Ldap::AuthMethod, mParams->getAuthMethod(), mParams->setAuthMethod(value),
            authMethodChanged)
LDAP_SETTER(Tls, bool, mParams->tlsEnabled(), mParams->enableTls(value), tlsChanged)
LDAP_SETTER(ServerCertificatesVerificationMode, talvio::Ldap::CertVerificationMode,
            mParams->getServerCertificatesVerificationMode(), mParams->setServerCertificatesVerificationMode(value),
            serverCertificatesVerificationModeChanged)
LDAP_SETTER(BaseObject, QString, Utils::fromCoreString(mParams->getBaseObject()),
            mParams->setBaseObject(Utils::toCoreString(value)), baseObjectChanged)
LDAP_SETTER(Filter, QString, Utils::fromCoreString(mParams->getFilter()),
            mParams->setFilter(Utils::toCoreString(value)), filterChanged)
LDAP_SETTER(Limit, int, static_cast<int>(mDirectory->getLimit()), mDirectory->setLimit(toUnsigned(value)), limitChanged)
LDAP_SETTER(Timeout, int, static_cast<int>(mDirectory->getTimeout()), mDirectory->setTimeout(toUnsigned(value)),
            timeoutChanged)
LDAP_SETTER(Delay, int, static_cast<int>(mDirectory->getDelay()), mDirectory->setDelay(toUnsigned(value)), delayChanged)
LDAP_SETTER(MinCharacters, int, static_cast<int>(mDirectory->getMinCharacters()),
            mDirectory->setMinCharacters(toUnsigned(value)), minCharactersChanged)
LDAP_SETTER(NameAttribute, QString, Utils::fromCoreString(mParams->getNameAttribute()),
            mParams->setNameAttribute(Utils::toCoreString(value)), nameAttributeChanged)
LDAP_SETTER(SipAttribute, QString, Utils::fromCoreString(mParams->getSipAttribute()),
            mParams->setSipAttribute(Utils::toCoreString(value)), sipAttributeChanged)
LDAP_SETTER(SipDomain, QString, Utils::fromCoreString(mParams->getSipDomain()),
            mParams->setSipDomain(Utils::toCoreString(value)), sipDomainChanged)
#undef LDAP_SETTER

bool LdapModel::getDebug() const { return mParams->getDebugLevel() == talvio::Ldap::DebugLevel::Verbose; }

void LdapModel::setDebug(const bool &debug) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (getDebug() == debug) return;
    mParams->setDebugLevel(debug ? talvio::Ldap::DebugLevel::Verbose : talvio::Ldap::DebugLevel::Off);
    save();
    Q_EMIT debugChanged(debug);
}

void LdapModel::save() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto core = CoreModel::getInstance()->getCore();
    // The replacement carries every value of the directory it replaces.
    auto old = mDirectory;
    core->removeRemoteContactDirectory(old);
    mDirectory = core->createLdapRemoteContactDirectory(mParams);
    mDirectory->enable(old->enabled());
    mDirectory->setServerUrl(old->getServerUrl());
    mDirectory->setTimeout(old->getTimeout());
    mDirectory->setLimit(old->getLimit());
    mDirectory->setDelay(old->getDelay());
    mDirectory->setMinCharacters(old->getMinCharacters());
    core->addRemoteContactDirectory(mDirectory);
    qDebug().noquote() << log().arg("LDAP Server saved");
    mParams = mDirectory->getLdapRemoteContactDirectory();
    if (auto list = core->getFriendListByName("ldap_friends")) core->removeFriendList(list);
    Q_EMIT saved();
}

void LdapModel::remove() {
    Thread::mustBeInTalvioThread(sFunctionName);
    CoreModel::getInstance()->getCore()->removeRemoteContactDirectory(mDirectory);
    qDebug().noquote() << log().arg("LDAP Server removed");
    Q_EMIT removed();
}

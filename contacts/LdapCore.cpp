/*
 * Mirrors the values of an LdapModel for QML while the model lives on the SIP-core thread. A write
 * travels as a signal to the model, and its report travels back to change the cached value and
 * notify QML. Both directions go through one SafeConnection, which has to exist before a link is
 * made. The cached values, the saved copy and the two flags are changed on the GUI thread once the
 * object has moved there, so lambdas carry copies across. Saving and undoing take the same round
 * trip.
 */
#include "contacts/LdapCore.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/LdapModel.hpp"
#include "settings/SettingsCore.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(LdapCore)

namespace {
// Run through invokeToCore, so the settings emit their signal on the GUI thread. Without a context
// or settings it does nothing.
void announceLdapChange() {
    if (auto context = AppContext::get())
        if (auto settings = context->getSettings()) Q_EMIT settings->ldapConfigChanged();
}
} // namespace

// The order matters: setSelf needs the shared pointer, so it can't run in the constructor, and
// moveToThread comes last because Qt lets an object be pushed only from the thread it currently
// belongs to.
QSharedPointer<LdapCore> LdapCore::create(const std::shared_ptr<talvio::RemoteContactDirectory> &directory) {
    QSharedPointer<LdapCore> core(new LdapCore(directory), &deleteLaterWhileRunning);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

// Makes a plain copy that can cross threads, taken at construction and after a successful save. A
// new directory value has to be added here as well as in Values and writeValuesIntoModel, or undo
// would lose it.
LdapCore::Values LdapCore::readModel(const LdapModel &m) {
    Values v;
    v.serverUrl = m.getServerUrl();
    v.bindDn = m.getBindDn();
    v.password = m.getPassword();
    v.authMethod = m.getAuthMethod();
    v.tls = m.getTls();
    v.passwordWithoutTls = m.getPasswordWithoutTls();
    v.certMode = m.getServerCertificatesVerificationMode();
    v.baseObject = m.getBaseObject();
    v.filter = m.getFilter();
    v.limit = m.getLimit();
    v.timeout = m.getTimeout();
    v.delay = m.getDelay();
    v.minCharacters = m.getMinCharacters();
    v.nameAttribute = m.getNameAttribute();
    v.sipAttribute = m.getSipAttribute();
    v.sipDomain = m.getSipDomain();
    v.debug = m.getDebug();
    v.enabled = m.getEnabled();
    return v;
}

LdapCore::LdapCore(const std::shared_ptr<talvio::RemoteContactDirectory> &directory) : QObject(nullptr) {
    // Keeps the QML engine's garbage collector from deleting an object that is owned by shared
    // pointers.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(sFunctionName);
    // The last reference may be dropped on the GUI thread; deleteLater leaves the destruction to
    // the event loop of the model's own thread.
    mLdapModel = std::shared_ptr<LdapModel>(new LdapModel(directory), [](LdapModel *m) { m->deleteLater(); });
    mValues = readModel(*mLdapModel);
    // Both copies start equal, so an undo before the first save goes back to what was read here.
    mSavedValues = mValues;
    // Held apart from mValues.enabled because the switch can be changed here without the model
    // knowing until save.
    mEnabled = mValues.enabled;
}

LdapCore::~LdapCore() {
    Thread::mustBeInMainThread("~" + getClassName());
    // The connection is null when setSelf was never called.
    if (mLdapModelConnection) mLdapModelConnection->cut();
}

// A written-through value: the request goes to the model; the model's report comes back into the field.
#define LDAP_LINK(Name, Type, field)                                                                                   \
    mLdapModelConnection->makeConnectToCore(&LdapCore::set##Name, [this](Type value) {                                 \
        mLdapModelConnection->invokeToModel([this, value]() { mLdapModel->set##Name(value); });                        \
    });                                                                                                                \
    mLdapModelConnection->makeConnectToModel(&LdapModel::field##Changed, [this](Type value) {                          \
        mLdapModelConnection->invokeToCore([this, value]() {                                                           \
            if (mValues.field == value) return;                                                                        \
            mValues.field = value;                                                                                     \
            Q_EMIT field##Changed();                                                                                   \
        });                                                                                                            \
    });

void LdapCore::setSelf(QSharedPointer<LdapCore> me) {
    mLdapModelConnection = SafeConnection<LdapCore, LdapModel>::create(me, mLdapModel);
    // Example with limit at 50: QML writes 100, which emits setLimit(100), while getLimit still
    // returns 50. Once the model reports 100, the field changes and limitChanged is emitted. A
    // report equal to the field emits nothing, which also ends the round trip.
    LDAP_LINK(ServerUrl, QString, serverUrl)
    LDAP_LINK(BindDn, QString, bindDn)
    LDAP_LINK(Password, QString, password)
    LDAP_LINK(AuthMethod, talvio::Ldap::AuthMethod, authMethod)
    LDAP_LINK(Tls, bool, tls)
    LDAP_LINK(PasswordWithoutTls, bool, passwordWithoutTls)
    // Whether the password would go in clear follows the values it depends on.
    for (auto changed : {&LdapCore::serverUrlChanged, &LdapCore::bindDnChanged, &LdapCore::passwordChanged,
                         &LdapCore::authMethodChanged, &LdapCore::tlsChanged})
        connect(this, changed, this, &LdapCore::passwordInClearChanged);
    // Linked by hand because the macro derives the signal and the field from one name, and here
    // the field is called certMode.
    mLdapModelConnection->makeConnectToCore(&LdapCore::setServerCertificatesVerificationMode,
                                            [this](talvio::Ldap::CertVerificationMode value) {
                                                mLdapModelConnection->invokeToModel([this, value]() {
                                                    mLdapModel->setServerCertificatesVerificationMode(value);
                                                });
                                            });
    mLdapModelConnection->makeConnectToModel(&LdapModel::serverCertificatesVerificationModeChanged,
                                             [this](talvio::Ldap::CertVerificationMode value) {
                                                 mLdapModelConnection->invokeToCore([this, value]() {
                                                     if (mValues.certMode == value) return;
                                                     mValues.certMode = value;
                                                     Q_EMIT serverCertificatesVerificationModeChanged();
                                                 });
                                             });
    LDAP_LINK(BaseObject, QString, baseObject)
    LDAP_LINK(Filter, QString, filter)
    LDAP_LINK(Limit, int, limit)
    LDAP_LINK(Timeout, int, timeout)
    LDAP_LINK(Delay, int, delay)
    LDAP_LINK(MinCharacters, int, minCharacters)
    LDAP_LINK(NameAttribute, QString, nameAttribute)
    LDAP_LINK(SipAttribute, QString, sipAttribute)
    LDAP_LINK(SipDomain, QString, sipDomain)
    // The model saves the directory when its debug flag changes: what is in the SIP core now is the new saved state.
    mLdapModelConnection->makeConnectToCore(&LdapCore::setDebug, [this](bool value) {
        mLdapModelConnection->invokeToModel([this, value]() { mLdapModel->setDebug(value); });
    });
    // The switch is committed alone: the other values keep their last save.
    mLdapModelConnection->makeConnectToModel(&LdapModel::debugChanged, [this](bool value) {
        mLdapModelConnection->invokeToCore([this, value]() {
            // Updated ahead of the equality test, so the saved copy follows even when the shown
            // value already matches.
            mSavedValues.debug = value;
            if (mValues.debug == value) return;
            mValues.debug = value;
            Q_EMIT debugChanged();
        });
    });
    // This only tells the settings; the saved flag is set by the reply in save().
    mLdapModelConnection->makeConnectToModel(
            &LdapModel::saved, [this]() { mLdapModelConnection->invokeToCore([]() { announceLdapChange(); }); });
    mLdapModelConnection->makeConnectToModel(
            &LdapModel::removed, [this]() { mLdapModelConnection->invokeToCore([]() { announceLdapChange(); }); });
    // A refused save leaves nothing saved that was not before: saved says so, and a switch that shows the debug
    // value asked for reads the one the model kept again.
    mLdapModelConnection->makeConnectToModel(&LdapModel::saveFailed, [this]() {
        mLdapModelConnection->invokeToCore([this]() {
            // Cleared before saveFailed is emitted, so a handler of that signal already reads
            // saved as false.
            setSaved(false);
            Q_EMIT debugChanged();
            Q_EMIT saveFailed();
        });
    });
    mLdapModelConnection->makeConnectToModel(&LdapModel::passwordNotStored, [this]() {
        mLdapModelConnection->invokeToCore([this]() { Q_EMIT passwordNotStored(); });
    });
    mLdapModelConnection->makeConnectToModel(&LdapModel::passwordNotDeleted, [this]() {
        mLdapModelConnection->invokeToCore([this]() { Q_EMIT passwordNotDeleted(); });
    });
    // The secret store answered after the page opened: its password is the saved one, which an undo goes back to.
    mLdapModelConnection->makeConnectToModel(&LdapModel::storedPasswordRead, [this](QString password) {
        // Touches the saved copy alone; the current password changes only through the
        // passwordChanged report. Otherwise undo would write back the password known before the
        // store answered.
        mLdapModelConnection->invokeToCore([this, password]() { mSavedValues.password = password; });
    });
}

// Computed from the cached values on a temporary LdapParams, without asking the model. It tells
// what would be sent, not whether that is permitted, so passwordWithoutTls plays no part. A
// further value used here also needs its signal in the passwordInClearChanged list of setSelf.
bool LdapCore::isPasswordInClear() const {
    talvio::LdapParams params;
    params.setAuthMethod(mValues.authMethod);
    params.setBindDn(Utils::toCoreString(mValues.bindDn));
    params.setPassword(Utils::toCoreString(mValues.password));
    params.enableTls(mValues.tls);
    return talvio::ldapPasswordWouldGoInClear(Utils::toCoreString(mValues.serverUrl), params);
}

// Takes effect at once, unlike the linked values, and reaches the model only with save. Switching
// on and off again leaves saved false, since the flag records that an edit happened and doesn't
// compare with the last save.
void LdapCore::setEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    Q_EMIT enabledChanged();
    setSaved(false);
}

void LdapCore::setSaved(bool saved) {
    if (mSaved == saved) return;
    mSaved = saved;
    Q_EMIT savedChanged();
}

// Debug is left out on purpose of the copy: its saved value follows each report of the model, so
// there is nothing to bring back, and changing it would make the model save. The other setters
// trigger the reports that refresh the fields.
void LdapCore::writeValuesIntoModel(LdapModel &m, const Values &v) {
    m.setServerUrl(v.serverUrl);
    m.setBindDn(v.bindDn);
    m.revertPassword(v.password);
    m.setAuthMethod(v.authMethod);
    m.setTls(v.tls);
    m.setPasswordWithoutTls(v.passwordWithoutTls);
    m.setServerCertificatesVerificationMode(v.certMode);
    m.setBaseObject(v.baseObject);
    m.setFilter(v.filter);
    m.setLimit(v.limit);
    m.setTimeout(v.timeout);
    m.setDelay(v.delay);
    m.setMinCharacters(v.minCharacters);
    m.setNameAttribute(v.nameAttribute);
    m.setSipAttribute(v.sipAttribute);
    m.setSipDomain(v.sipDomain);
    m.setEnabled(v.enabled);
}

void LdapCore::save() {
    // The switch as it is now, read here: the GUI thread may change it before the SIP-core thread gets to the save.
    const bool enabled = mEnabled;
    mLdapModelConnection->invokeToModel([this, enabled]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        // Set before the model saves, so that the committed directory carries the switch.
        mLdapModel->setEnabled(enabled);
        // A failed save is told by the model (saveFailed).
        if (!mLdapModel->save()) return;
        // Read from the model and not from mValues, which may still lag behind reports waiting for
        // the GUI thread.
        auto committed = readModel(*mLdapModel);
        mLdapModelConnection->invokeToCore([this, committed]() {
            // Stored before the flag changes, so a savedChanged handler that calls undo gets the
            // new values.
            mSavedValues = committed;
            setSaved(true);
        });
    });
}

void LdapCore::undo() {
    if (!mLdapModel) return;
    // Copied here because the lambda runs on the SIP-core thread, while mSavedValues belongs to
    // the GUI thread. With limit saved as 50 and edited to 100, the model is set to 50 and its
    // report returns the field to 50.
    const Values saved = mSavedValues;
    mLdapModelConnection->invokeToModel([this, saved]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        // Every edit since the last save goes back; the reports bring the fields back too.
        writeValuesIntoModel(*mLdapModel, saved);
        const bool enabled = mLdapModel->getEnabled();
        // The switch has no linked report, so its value is carried back explicitly.
        mLdapModelConnection->invokeToCore([this, enabled]() { setEnabled(enabled); });
    });
}

// Changes no field of this object; the model's removed signal is what leads to the settings being
// told.
void LdapCore::remove() {
    mLdapModelConnection->invokeToModel([this]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        mLdapModel->remove();
    });
}

// Checks only that both texts are non-empty, not their syntax. It reads reported values, so a text
// just written counts once the model has answered.
bool LdapCore::isValid() const { return !mValues.serverUrl.isEmpty() && !mValues.baseObject.isEmpty(); }

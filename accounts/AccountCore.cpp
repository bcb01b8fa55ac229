/*
 * Mirrors one SIP account for the user interface, keeping its fields on the main thread while the
 * account itself is reached through an AccountModel on the SIP-core thread. Model signals arrive
 * on the SIP-core side and are carried over by a SafeConnection before a field changes; requests
 * from the interface travel the other way as signals whose names start with l. Connection settings
 * are edited locally first: a setter notes its own name, and save() writes the noted values from a
 * snapshot, while undo() reads the account back. An edit counter, compared when the answer
 * returns, keeps newer edits from being overwritten. Objects come from create(), which must run on
 * the SIP-core thread and wires the connections once a shared pointer exists.
 */
#include "accounts/AccountCore.hpp"

#include "accounts/AccountDeviceList.hpp"
#include "accounts/AccountModel.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat_room.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/dial_plan.hh"
#include "talvio/factory.hh"
#include "talvio/nat_policy.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <QMetaEnum>

DEFINE_ABSTRACT_OBJECT(AccountCore)

namespace {
// A null address gives an empty text, so the callers can pass on whatever the parameters return
// without a check of their own.
QString fullFormOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asString()) : QString();
}

QString uriOnlyOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// The order matters: transportFromNameOf casts a position in this list straight to
// talvio::TransportType, so the names must stand in the order of that enum's values.
QStringList transportNamesOf() {
    return {QStringLiteral("UDP"), QStringLiteral("TCP"), QStringLiteral("TLS"), QStringLiteral("DTLS")};
}

QString transportNameOf(talvio::TransportType type) { return TalvioEnums::toString(TalvioEnums::fromTalvio(type)); }

// The lookup ignores case, since the name is put in capitals first: "tls" becomes "TLS", found at
// position 2, which is cast to the enum. A name that is not in the list falls back to UDP.
talvio::TransportType transportFromNameOf(const QString &name) {
    const int index = transportNamesOf().indexOf(name.toUpper());
    return index < 0 ? talvio::TransportType::Udp : talvio::TransportType(index);
}

// The presence named by its key ("Online", "Busy", ...); Undefined for anything else.
TalvioEnums::Presence presenceFromKeyOf(const QString &key) {
    bool ok = false;
    // keyToValue reports an unknown key through ok; its return value alone could not be told from
    // a real enum value, so ok decides.
    const int value = QMetaEnum::fromType<TalvioEnums::Presence>().keyToValue(key.toLatin1().constData(), &ok);
    return ok ? TalvioEnums::Presence(value) : TalvioEnums::Presence::Undefined;
}

// Both keys are part of how a plan is recognised later: lSetDialPlan looks for a map equal in flag
// and text, and dialPlanIndex searches the text.
QVariantMap dialPlanEntryOf(const QString &flag, const QString &text) {
    return {{QStringLiteral("flag"), flag}, {QStringLiteral("text"), text}};
}

// Tells whether the value differed, so that callers emit a change signal just for real changes.
// This also ends the round trip when a bound control writes back the value it has just been given.
template <class T> bool storeChanged(T &field, const T &value) {
    if (field == value) return false;
    field = value;
    return true;
}
// What the account's card says of a publication of its presence that the server refused (empty when it took it).
QString refusalOf(bool accepted, const QString &reason) {
    // A refusal without a reason still gives a non-empty text, because an empty one means that the
    // publication was accepted.
    return accepted ? QString() : reason.isEmpty() ? QStringLiteral("an error") : reason;
}
} // namespace

// Building takes two steps because the connections need a shared pointer to the object, which does
// not exist inside the constructor. A null account gives a null pointer.
QSharedPointer<AccountCore> AccountCore::create(const std::shared_ptr<talvio::Account> &account) {
    Thread::mustBeInTalvioThread(QStringLiteral("[AccountCore]: create"));
    if (!account) return nullptr;
    // The custom deleter replaces a plain delete, as the last reference may be dropped on a thread
    // other than the one the object lives in.
    QSharedPointer<AccountCore> core(new AccountCore(account), &deleteLaterWhileRunning);
    core->setSelf(core);
    AccountDeviceList::setAccountModel(core, core->mAccountModel);
    // This comes last: Qt lets an object be pushed to another thread only from the thread it
    // currently belongs to, which until here is the SIP-core thread. From then on its fields
    // belong to the main thread.
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

// An object without an account: mAccountModel stays null, so getAccount() gives null, save() only
// logs a warning, and undo() and removeAccount() return at once.
AccountCore::AccountCore(QObject *parent) : QObject(parent) {
    // The object is held by shared pointers, so the QML engine must not take ownership and delete
    // it when it collects garbage.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mTransports = transportNamesOf();
}

// Takes a first picture of the account, on the SIP-core thread. Fields are assigned directly and
// without signals, as nobody can be connected yet. Missing parameters are tolerated: the texts
// stay empty and the switches read from them are false.
AccountCore::AccountCore(const std::shared_ptr<talvio::Account> &account) : QObject(nullptr) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(getClassName());
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : account->getCore();
    mContactAddress = uriOnlyOf(account->getContactAddress());
    // A private copy to read from; nothing here is handed back to the account.
    auto params = account->getParams() ? account->getParams()->clone() : nullptr;
    auto identity = params ? params->getIdentityAddress() : nullptr;
    mIdentityAddress = uriOnlyOf(identity);
    mPictureUri = params ? Utils::fromCoreString(params->getPictureUri()) : QString();
    mRegistrationState = TalvioEnums::fromTalvio(account->getState());
    mRegistrationErrorStatus = account->getErrorStatus();
    mIsDefaultAccount = core && core->getDefaultAccount() == account;
    // The conversations the user can open: a hidden alias conversation's unread messages are read in its home one.
    mUnreadNotifications = account->getMissedCallsCount() +
                           CoreModel::getUnreadMessagesOfShownConversations(
                                   account, CoreModel::getDomainAliases(core ? core->getConfig() : nullptr));
    // The name set on the identity comes first; if it is empty, one is derived for display. The
    // displayNameChanged handler in connectModel applies the same fallback, so both must stay
    // alike.
    mDisplayName = identity ? Utils::fromCoreString(identity->getDisplayName()) : QString();
    mPublishEnabled = params && params->publishEnabled();
    // A name derived from a contact or the address is only shown: the account's own parameters stay as they are.
    if (mDisplayName.isEmpty() && identity) mDisplayName = ToolModel::getDisplayName(identity);
    mRegisterEnabled = params && params->registerEnabled();
    mMwiServerAddress = params ? fullFormOf(params->getMwiServerAddress()) : QString();
    mTransports = transportNamesOf();
    mTransport = transportNameOf(params ? params->getTransport() : talvio::TransportType::Udp);
    mRegistrarUri = params ? fullFormOf(params->getServerAddress()) : QString();
    if (params) {
        // One proxy is shown, the first route; further routes are not represented in this object.
        const auto routes = params->getRoutesAddresses();
        if (!routes.empty()) mOutboundProxyUri = fullFormOf(routes.front());
    }
    // An account without a NAT policy of its own is shown with the values of a newly created one.
    // That policy is just read here and is not attached to the account.
    std::shared_ptr<const talvio::NatPolicy> natPolicy = params ? params->getNatPolicy() : nullptr;
    if (!natPolicy && core) natPolicy = core->createNatPolicy();
    if (natPolicy) {
        mStunServer = Utils::fromCoreString(natPolicy->getStunServer());
        mIceEnabled = natPolicy->iceEnabled();
    }
    mBundleModeEnabled = params && params->rtpBundleEnabled();
    mExpire = params ? params->getExpires() : 0;
    if (params) {
        mConferenceFactoryAddress = fullFormOf(params->getConferenceFactoryAddress());
        mAudioVideoConferenceFactoryAddress = fullFormOf(params->getAudioVideoConferenceFactoryAddress());
        mLimeServerUrl = Utils::fromCoreString(params->getLimeServerUrl());
        mCcmpServerUrl = Utils::fromCoreString(params->getCcmpServerUrl());
        mVoicemailAddress = fullFormOf(params->getVoicemailAddress());
    }
    // The model must exist before the lines below, which ask it for the AVPF, presence,
    // notification and voicemail values instead of reading the parameters.
    mAccountModel = Utils::makeQObject_ptr<AccountModel>(account);
    // The aliasing shared_ptr shares ownership with mAccountModel but points at its
    // AccountListener base, so whoever keeps the listener keeps the whole model alive.
    mAccountModel->setSelf(std::shared_ptr<talvio::AccountListener>(mAccountModel, mAccountModel.get()));
    mAvpfEnabled = mAccountModel->getAvpfEnabled();
    if (core) {
        auto config = core->getConfig();
        // Presence choices are kept per account, in the configuration section that belongs to it.
        // A stored key that names no presence becomes Undefined, which setPresenceNote reads as
        // "not chosen by the user".
        const std::string section = ToolModel::getAccountConfigSection(account);
        mExplicitPresence =
                presenceFromKeyOf(Utils::fromCoreString(config->getString(section, "explicit_presence", "")));
        mPresenceNote = Utils::fromCoreString(config->getString(section, "presence_note", ""));
        // The limit is counted in QString characters, 140 unless the configuration gives another
        // number. setPresenceNote treats zero or a negative number as no limit.
        mMaxPresenceNoteSize = config->getInt(section, "max_presence_note_size", 140);
    }
    mPresence = mAccountModel->getPresence();
    // The server may have answered the account's first publication before this object was made: its listener hears
    // only what comes from now on.
    if (const auto publication = account->getPresencePublication(); publication.answered && mPublishEnabled)
        mPresenceRefusal = refusalOf(publication.accepted, Utils::fromCoreString(publication.reason));
    mNotificationsAllowed = mAccountModel->getNotificationsAllowed();
    // The list is built before the index is looked up, since the index is a position in this very
    // list. Without a matching prefix the index is 0, the blank entry.
    mDialPlans = makeDialPlans();
    const int index =
            dialPlanIndex(mDialPlans, params ? Utils::fromCoreString(params->getInternationalPrefix()) : QString());
    mDialPlan = mDialPlans.value(index).toMap();
    mVoicemailCount = mAccountModel->getVoicemailCount();
    mShowMwi = mAccountModel->getShowMwi();
}

// Makes the detached snapshot that save() and undo() carry to the SIP-core thread. The models, the
// connections and the edit counter are left out, so the copy receives no signals. A setting that
// writeIntoModel reads must be copied here, or a save would write its default value into the
// account.
AccountCore::AccountCore(const AccountCore &other) : QObject(nullptr), AbstractObject() {
    mContactAddress = other.mContactAddress;
    mIdentityAddress = other.mIdentityAddress;
    mPictureUri = other.mPictureUri;
    mDisplayName = other.mDisplayName;
    mDialPlans = other.mDialPlans;
    mDialPlan = other.mDialPlan;
    mRegisterEnabled = other.mRegisterEnabled;
    mIsDefaultAccount = other.mIsDefaultAccount;
    mRegistrationState = other.mRegistrationState;
    mRegistrationErrorStatus = other.mRegistrationErrorStatus;
    mRegistrationErrorText = other.mRegistrationErrorText;
    mUnreadNotifications = other.mUnreadNotifications;
    mUnreadCallNotifications = other.mUnreadCallNotifications;
    mUnreadMessageNotifications = other.mUnreadMessageNotifications;
    mDevices = other.mDevices;
    mNotificationsAllowed = other.mNotificationsAllowed;
    mMwiServerAddress = other.mMwiServerAddress;
    mVoicemailAddress = other.mVoicemailAddress;
    mTransport = other.mTransport;
    mTransports = other.mTransports;
    mRegistrarUri = other.mRegistrarUri;
    mOutboundProxyUri = other.mOutboundProxyUri;
    mStunServer = other.mStunServer;
    mIceEnabled = other.mIceEnabled;
    mAvpfEnabled = other.mAvpfEnabled;
    mBundleModeEnabled = other.mBundleModeEnabled;
    mExpire = other.mExpire;
    mConferenceFactoryAddress = other.mConferenceFactoryAddress;
    mAudioVideoConferenceFactoryAddress = other.mAudioVideoConferenceFactoryAddress;
    mLimeServerUrl = other.mLimeServerUrl;
    mCcmpServerUrl = other.mCcmpServerUrl;
    // writeIntoModel runs on the snapshot and asks it which values were edited, so the names have
    // to travel along with the values.
    mEditedValues = other.mEditedValues;
}

// Snapshots and objects without an account have neither connection, so all the steps below are
// skipped for them.
AccountCore::~AccountCore() {
    // The functions connected to the models read this object's members on the SIP-core thread: they end first.
    if (mAccountModelConnection) mAccountModelConnection->cut();
    if (mCoreModelConnection) mCoreModelConnection->cut();
    // The model holds itself through its registration until it unregisters, on its own thread.
    if (mAccountModel && mAccountModelConnection) emit mAccountModel->removeListener();
}

// Null when there is no model; callers must check before using the account.
std::shared_ptr<talvio::Account> AccountCore::getAccount() const {
    return mAccountModel ? mAccountModel->getMonitor() : nullptr;
}

// The blank entry at position 0 stands for "no dial plan", so a plan's position here is its place
// in the factory's list plus one. The conversions with index + 1 and position - 1 elsewhere rely
// on that shift. An entry's text looks like "France | +33".
QVariantList AccountCore::makeDialPlans() {
    QVariantList plans{dialPlanEntryOf(QString(), QStringLiteral(" "))};
    for (const auto &plan : talvio::Factory::get()->getDialPlans())
        plans << dialPlanEntryOf(Utils::fromCoreString(plan->getFlag()),
                                 Utils::fromCoreString(plan->getCountry()) + QStringLiteral(" | +") +
                                         Utils::fromCoreString(plan->getCountryCallingCode()));
    return plans;
}

// Finds the entry for a calling code given with or without its plus sign. An empty or unknown code
// gives 0, the blank entry.
int AccountCore::dialPlanIndex(const QVariantList &plans, const QString &callingCode) {
    QString code = callingCode;
    if (code.startsWith(QLatin1Char('+'))) code.remove(0, 1);
    if (code.isEmpty()) return 0;
    int found = 0;
    // The separator is part of the search so that a short code cannot match the tail of a longer
    // one: for "1" the suffix is " | +1", which the text "Somewhere | +441" does not end with.
    const QString suffix = QStringLiteral(" | +") + code;
    // Starts at 1 to pass over the blank entry and does not stop at a match, so when several
    // countries share a calling code the last one in the list is taken.
    for (int i = 1; i < plans.size(); ++i)
        if (plans[i].toMap().value(QStringLiteral("text")).toString().endsWith(suffix)) found = i;
    return found;
}

// Must run once the object is held by a shared pointer, and mAccountModelConnection must be
// created first: connectModel and connectRequests both copy it at their start.
void AccountCore::setSelf(QSharedPointer<AccountCore> me) {
    mAccountModelConnection = SafeConnection<AccountCore, AccountModel>::create(me, mAccountModel);
    connectModel();
    connectRequests();
    mCoreModelConnection = SafeConnection<AccountCore, CoreModel>::create(me, CoreModel::getInstance());
    if (CoreModel::getInstance()) {
        // The handler holds the model by its own shared pointer and does not touch this object.
        // The new counts come back through the model's unreadNotificationsChanged signal,
        // whichever conversation was read.
        auto model = mAccountModel;
        mCoreModelConnection->makeConnectToModel(
                &CoreModel::messageReadInChatRoom,
                [model](const std::shared_ptr<talvio::ChatRoom> &) { model->refreshUnreadNotifications(); });
    }
}

// Wires model signals to fields in two hops. The outer function runs on the SIP-core thread and
// may read the account; the inner one, handed to toCore, runs on this object's thread, where the
// fields are changed and the signals emitted. Keep field writes in the inner one, or the interface
// could read a field while it is being changed.
void AccountCore::connectModel() {
    auto connection = mAccountModelConnection;
    auto toCore = [this](std::function<void()> work) { mAccountModelConnection->invokeToCore(std::move(work)); };
    // A model signal carrying one value that a field mirrors, with the field's change signal.
    auto mirror = [this, connection, toCore](auto signal, auto field, auto changed) {
        connection->makeConnectToModel(signal, [this, toCore, field, changed](auto value) {
            toCore([this, field, changed, value]() {
                if (storeChanged(this->*field, value)) emit(this->*changed)();
            });
        });
    };
    // The same for a connection setting: a value the user edited and has not saved yet is not overwritten.
    auto mirrorEdited = [this, connection, toCore](auto signal, auto field, auto changed) {
        connection->makeConnectToModel(signal, [this, toCore, field, changed](auto value) {
            toCore([this, field, changed, value]() {
                if (mIsSaved && storeChanged(this->*field, value)) emit(this->*changed)();
            });
        });
    };
    connection->makeConnectToModel(&AccountModel::registrationStateChanged,
                                   [this, toCore](const std::shared_ptr<talvio::Account> &account,
                                                  talvio::RegistrationState state, const std::string &message) {
                                       // Read on the SIP core's thread, where the account is.
                                       const int status = account ? account->getErrorStatus() : 0;
                                       toCore([this, account, state, message, status]() {
                                           onRegistrationStateChanged(account, state, message, status);
                                       });
                                   });
    connection->makeConnectToModel(&AccountModel::conferenceInformationUpdated, [this, toCore](auto &&...) {
        toCore([this]() { emit conferenceInformationUpdated(); });
    });
    // Written out instead of using mirror because this change signal carries the new value, while
    // mirror emits signals without arguments.
    connection->makeConnectToModel(&AccountModel::defaultAccountChanged, [this, toCore](bool isDefault) {
        toCore([this, isDefault]() {
            if (storeChanged(mIsDefaultAccount, isDefault)) emit defaultAccountChanged(isDefault);
        });
    });
    mirror(&AccountModel::pictureUriChanged, &AccountCore::mPictureUri, &AccountCore::pictureUriChanged);
    // The total and its two parts are updated in one step on this thread, so they agree once it
    // ends: 3 messages and 2 calls give 5, 2 and 3. A setter whose number did not change stays
    // silent.
    connection->makeConnectToModel(&AccountModel::unreadNotificationsChanged, [this, toCore](int messages, int calls) {
        toCore([this, messages, calls]() {
            setUnreadNotifications(messages + calls);
            setUnreadCallNotifications(calls);
            setUnreadMessageNotifications(messages);
        });
    });
    // An identity without a display name is shown by the name its address gives, as at construction.
    connection->makeConnectToModel(&AccountModel::displayNameChanged, [this, toCore](QString name) {
        if (name.isEmpty()) {
            auto account = mAccountModel->getMonitor();
            auto params = account ? account->getParams() : nullptr;
            if (auto identity = params ? params->getIdentityAddress() : nullptr)
                name = ToolModel::getDisplayName(identity);
        }
        toCore([this, name]() {
            if (storeChanged(mDisplayName, name)) emit displayNameChanged();
        });
    });
    // The model counts plans without the blank entry, hence the shift by one: -1, for no plan,
    // selects entry 0, and 0 selects the first real plan. A position outside the list gives an
    // empty map, not an error. No method here changes mDialPlans after construction.
    connection->makeConnectToModel(&AccountModel::dialPlanChanged, [this, toCore](int index) {
        const QVariantMap plan = mDialPlans.value(index + 1).toMap();
        toCore([this, plan]() {
            if (storeChanged(mDialPlan, plan)) emit dialPlanChanged();
        });
    });
    mirror(&AccountModel::registerEnabledChanged, &AccountCore::mRegisterEnabled, &AccountCore::registerEnabledChanged);
    mirror(&AccountModel::notificationsAllowedChanged, &AccountCore::mNotificationsAllowed,
           &AccountCore::notificationsAllowedChanged);
    mirrorEdited(&AccountModel::mwiServerAddressChanged, &AccountCore::mMwiServerAddress,
                 &AccountCore::mwiServerAddressChanged);
    mirrorEdited(&AccountModel::voicemailAddressChanged, &AccountCore::mVoicemailAddress,
                 &AccountCore::voicemailAddressChanged);
    // Not handled by mirrorEdited because the field holds the transport's name while the signal
    // carries the enum. The rule about unsaved edits is the same.
    connection->makeConnectToModel(&AccountModel::transportChanged, [this, toCore](talvio::TransportType type) {
        const QString name = transportNameOf(type);
        toCore([this, name]() {
            if (mIsSaved && storeChanged(mTransport, name)) emit transportChanged();
        });
    });
    mirrorEdited(&AccountModel::registrarUriChanged, &AccountCore::mRegistrarUri, &AccountCore::registrarUriChanged);
    mirrorEdited(&AccountModel::outboundProxyUriChanged, &AccountCore::mOutboundProxyUri,
                 &AccountCore::outboundProxyUriChanged);
    mirrorEdited(&AccountModel::stunServerChanged, &AccountCore::mStunServer, &AccountCore::stunServerChanged);
    mirrorEdited(&AccountModel::iceEnabledChanged, &AccountCore::mIceEnabled, &AccountCore::iceEnabledChanged);
    mirrorEdited(&AccountModel::avpfEnabledChanged, &AccountCore::mAvpfEnabled, &AccountCore::avpfEnabledChanged);
    mirrorEdited(&AccountModel::bundleModeEnabledChanged, &AccountCore::mBundleModeEnabled,
                 &AccountCore::bundleModeEnabledChanged);
    mirrorEdited(&AccountModel::expireChanged, &AccountCore::mExpire, &AccountCore::expireChanged);
    mirrorEdited(&AccountModel::conferenceFactoryAddressChanged, &AccountCore::mConferenceFactoryAddress,
                 &AccountCore::conferenceFactoryAddressChanged);
    connection->makeConnectToModel(&AccountModel::audioVideoConferenceFactoryAddressChanged,
                                   [this, toCore](QString value) {
                                       toCore([this, value]() {
                                           if (mIsSaved && storeChanged(mAudioVideoConferenceFactoryAddress, value))
                                               emit audioVideoConferenceFactoryAddressChanged();
                                           // Whether meetings are offered follows the server, changed or not. Told
                                           // from this thread; its reader works the answer out on the SIP-core
                                           // thread.
                                           if (auto settings = SettingsModel::getInstance())
                                               emit settings->disableMeetingsFeatureChanged();
                                       });
                                   });
    mirrorEdited(&AccountModel::limeServerUrlChanged, &AccountCore::mLimeServerUrl, &AccountCore::limeServerUrlChanged);
    mirrorEdited(&AccountModel::ccmpServerUrlChanged, &AccountCore::mCcmpServerUrl, &AccountCore::ccmpServerUrlChanged);
    connection->makeConnectToModel(&AccountModel::removed, [this, toCore]() { toCore([this]() { emit removed(); }); });
    connection->makeConnectToModel(
            &AccountModel::presenceChanged, [this, toCore](TalvioEnums::Presence presence, bool userInitiated) {
                toCore([this, presence, userInitiated]() { onPresenceChanged(presence, userInitiated); });
            });
    // Unlike the mirrored fields, the count and the indicator switch below are announced again
    // even when the value is the one already held.
    connection->makeConnectToModel(&AccountModel::voicemailCountChanged, [this, toCore](int count) {
        toCore([this, count]() {
            mVoicemailCount = count;
            emit voicemailCountChanged();
        });
    });
    connection->makeConnectToModel(&AccountModel::showMwiChanged, [this, toCore](bool show) {
        toCore([this, show]() {
            mShowMwi = show;
            emit showMwiChanged();
        });
    });
    // Passes the reason on to the interface. save() listens to the same model signal on its own,
    // to count refusals, and does not depend on this path.
    connection->makeConnectToModel(&AccountModel::setValueFailed, [this, toCore](QString error) {
        toCore([this, error]() { emit setValueFailed(error); });
    });
    connection->makeConnectToModel(&AccountModel::presenceNoteRefused, [this, toCore](QString refused, QString saved) {
        toCore([this, refused, saved]() { onPresenceNoteRefused(refused, saved); });
    });
    connection->makeConnectToModel(&AccountModel::presencePublished, [this, toCore](bool accepted, QString reason) {
        toCore([this, accepted, reason]() { onPresencePublished(accepted, reason); });
    });
}

// An accepted publication gives an empty refusal and so clears an earlier one. The refusal has no
// change signal of its own: it is announced through presenceChanged, and just when its text
// differs, so repeated identical answers stay quiet.
void AccountCore::onPresencePublished(bool accepted, const QString &reason) {
    // The account's card says so (with the server's answer), in place of a presence that is not in force.
    if (storeChanged(mPresenceRefusal, refusalOf(accepted, reason))) emit presenceChanged();
}

// The refused text identifies which request is being answered. If "Lunch" is refused after the
// user has already typed "Meeting", the two differ and the field is left alone.
void AccountCore::onPresenceNoteRefused(const QString &refusedNote, const QString &savedNote) {
    // A later note is on its way: that one is answered on its own.
    if (mPresenceNote != refusedNote) return;
    // Assigned directly, not through setPresenceNote, which would send the restored note to the
    // model as a new request.
    mPresenceNote = savedNote;
    emit presenceChanged();
    Utils::showInformationPopup(
            translatedOr("AccountCore", QT_TRANSLATE_NOOP("AccountCore", "info_popup_error_title"), "Error"),
            translatedOr("AccountCore", QT_TRANSLATE_NOOP("AccountCore", "account_presence_note_refused_message"),
                         "Your presence note could not be published: the saved note is shown "
                         "again."),
            false, Utils::getLastActiveWindow());
}

// Turns the request signals into calls on the model, made on the SIP-core thread. Arguments are
// captured by value because the work runs after the emitting code may have moved on. Results are
// not returned here: they come back as the model signals wired in connectModel.
void AccountCore::connectRequests() {
    auto connection = mAccountModelConnection;
    // The work is copied into the function sent over, and the raw model pointer is taken only once
    // that function runs, so no request keeps a pointer of its own.
    auto toModel = [this](auto &&work) {
        mAccountModelConnection->invokeToModel([this, work]() { work(mAccountModel.get()); });
    };
    connection->makeConnectToCore(&AccountCore::lSetPictureUri, [toModel](QString uri) {
        toModel([uri](AccountModel *m) { m->setPictureUri(uri); });
    });
    connection->makeConnectToCore(&AccountCore::lSetDefaultAccount,
                                  [toModel]() { toModel([](AccountModel *m) { m->setDefault(); }); });
    // The reset goes first so that the refresh counts the calls after it; the other way round the
    // old number would be announced.
    connection->makeConnectToCore(&AccountCore::lResetMissedCalls, [toModel]() {
        toModel([](AccountModel *m) {
            m->resetMissedCallsCount();
            m->refreshUnreadNotifications();
        });
    });
    // Goes through the conversations one by one, leaving out null entries; this handler itself
    // asks for no new count.
    connection->makeConnectToCore(&AccountCore::lResetUnreadMessages, [toModel]() {
        toModel([](AccountModel *m) {
            for (const auto &room : m->getChatRooms())
                if (room) room->markAsRead();
        });
    });
    connection->makeConnectToCore(&AccountCore::lRefreshNotifications,
                                  [toModel]() { toModel([](AccountModel *m) { m->refreshUnreadNotifications(); }); });
    connection->makeConnectToCore(&AccountCore::lSetDisplayName, [toModel](QString name) {
        toModel([name](AccountModel *m) { m->setDisplayName(name); });
    });
    connection->makeConnectToCore(&AccountCore::lSetDialPlan, [this, toModel](QVariantMap plan) {
        // The plan is found by comparing whole maps, so flag and text must both equal those of an
        // entry. The blank entry at 0 becomes -1 for the model, which is the reverse of the shift
        // made for dialPlanChanged.
        const int position = mDialPlans.indexOf(plan);
        // A map that is none of the offered plans asks for nothing.
        if (position < 0) {
            qWarning().noquote() << log().arg(QStringLiteral("Not one of the dial plans offered: %1")
                                                      .arg(plan.value(QStringLiteral("text")).toString()));
            return;
        }
        toModel([position](AccountModel *m) { m->setDialPlan(position - 1); });
    });
    connection->makeConnectToCore(&AccountCore::lSetRegisterEnabled, [toModel](bool enabled) {
        toModel([enabled](AccountModel *m) { m->setRegisterEnabled(enabled); });
    });
    connection->makeConnectToCore(&AccountCore::lSetNotificationsAllowed, [toModel](bool value) {
        toModel([value](AccountModel *m) { m->setNotificationsAllowed(value); });
    });
    // The signal has no parameter for the note: the field is read here. Whoever changes the note
    // must therefore store it before emitting the signal, as setPresenceNote does.
    connection->makeConnectToCore(&AccountCore::lSetPresence, [this, toModel](TalvioEnums::Presence presence,
                                                                              bool userInitiated, bool resetToAuto) {
        // Copied before the hop, so the model receives the note as it stood at the request even if
        // the user types on meanwhile.
        const QString note = mPresenceNote;
        qDebug().noquote() << log().arg(QStringLiteral("presence request: %1 user initiated %2 reset %3")
                                                .arg(TalvioEnums::toString(presence))
                                                .arg(userInitiated)
                                                .arg(resetToAuto));
        toModel([presence, userInitiated, resetToAuto, note](AccountModel *m) {
            m->setPresence(presence, userInitiated, resetToAuto, note);
        });
    });
    // Picks the presence from what the program is doing: Busy with at least one call, otherwise
    // Online. The calls are counted inside the work sent to the model, as the SIP core must be
    // asked on its own thread. Without a running core the request has no effect.
    connection->makeConnectToCore(&AccountCore::lResetToAutomaticPresence, [this, toModel](bool userInitiated,
                                                                                           bool resetToAuto) {
        const QString note = mPresenceNote;
        toModel([userInitiated, resetToAuto, note](AccountModel *m) {
            auto coreModel = CoreModel::getInstance();
            auto core = coreModel ? coreModel->getCore() : nullptr;
            if (!core) return;
            const auto presence = core->getCallsNb() > 0 ? TalvioEnums::Presence::Busy : TalvioEnums::Presence::Online;
            m->setPresence(presence, userInitiated, resetToAuto, note);
        });
    });
}

// Gives the short status for the account's entry. Within Failed the order of the tests matters:
// 408 is also above 300 and would otherwise be shown as a refusal. For example, 403 gives "Refused
// (403)", and a failure with status 0 gives "Error".
QString AccountCore::getHumaneReadableRegistrationState() const {
    switch (mRegistrationState) {
        case TalvioEnums::RegistrationState::Ok:
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_connected"),
                                "Connected");
        case TalvioEnums::RegistrationState::Refreshing:
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_refreshing"),
                                "Refreshing…");
        case TalvioEnums::RegistrationState::Progress:
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_progress"),
                                "Connecting…");
        case TalvioEnums::RegistrationState::Failed:
            // Why, where the server's answer tells it: none came, or it refused with its status.
            if (mRegistrationErrorStatus == 408)
                return translatedOr("AccountCore",
                                    QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_no_answer"),
                                    "No answer from server");
            if (mRegistrationErrorStatus >= 300)
                return translatedOr("AccountCore",
                                    QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_refused"),
                                    "Refused (%1)")
                        .arg(mRegistrationErrorStatus);
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_failed"),
                                "Error");
        case TalvioEnums::RegistrationState::None:
        case TalvioEnums::RegistrationState::Cleared:
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "drawer_menu_account_connection_status_cleared"),
                                "Disabled");
    }
    // Reached just for a value that is none of the cases; without a default label the compiler can
    // warn when a new state is added to the enum and not handled.
    return QString();
}

// The longer companion of the short status, with the same order of tests in Failed. Keep the two
// in step when a state or a status is added.
QString AccountCore::getHumaneReadableRegistrationStateExplained() const {
    switch (mRegistrationState) {
        case TalvioEnums::RegistrationState::Ok:
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "manage_account_status_connected_summary"),
                                "You are online and reachable.");
        case TalvioEnums::RegistrationState::Failed:
            if (mRegistrationErrorStatus == 408)
                return translatedOr("AccountCore",
                                    QT_TRANSLATE_NOOP("AccountCore", "manage_account_status_no_answer_summary"),
                                    "The server does not answer: check its address and your network.");
            // The phrase is part of the sentence, so a refusal without one falls through to the
            // general summary below instead of leaving a gap after the colon.
            if (mRegistrationErrorStatus >= 300 && !mRegistrationErrorText.isEmpty())
                return translatedOr("AccountCore",
                                    QT_TRANSLATE_NOOP("AccountCore", "manage_account_status_refused_summary"),
                                    "The server refused the registration: %1.")
                        .arg(mRegistrationErrorText);
            return translatedOr("AccountCore", QT_TRANSLATE_NOOP("AccountCore", "manage_account_status_failed_summary"),
                                "Connection error, check your settings.");
        case TalvioEnums::RegistrationState::None:
        case TalvioEnums::RegistrationState::Cleared:
            return translatedOr("AccountCore",
                                QT_TRANSLATE_NOOP("AccountCore", "manage_account_status_cleared_summary"),
                                "Account disabled, you will not receive calls or messages.");
        case TalvioEnums::RegistrationState::Progress:
        case TalvioEnums::RegistrationState::Refreshing:
            return QStringLiteral(" ");
    }
    return QString();
}

// The two states in which a registration is under way share one colour, as do the two in which the
// account is not registered. A value outside the cases gives an invalid QColor.
QColor AccountCore::getRegistrationColor() const {
    switch (mRegistrationState) {
        case TalvioEnums::RegistrationState::Ok:
            return Utils::getDefaultStyleColor(QStringLiteral("success_500_main"));
        case TalvioEnums::RegistrationState::Progress:
        case TalvioEnums::RegistrationState::Refreshing:
            return Utils::getDefaultStyleColor(QStringLiteral("main2_500_main"));
        case TalvioEnums::RegistrationState::Failed:
            return Utils::getDefaultStyleColor(QStringLiteral("danger_500_main"));
        case TalvioEnums::RegistrationState::None:
        case TalvioEnums::RegistrationState::Cleared:
            return Utils::getDefaultStyleColor(QStringLiteral("warning_600"));
    }
    return QColor();
}

QUrl AccountCore::getRegistrationIcon() const { return Utils::getRegistrationStateIcon(mRegistrationState); }

QColor AccountCore::getPresenceColor() const { return Utils::getPresenceColor(mPresence); }

QUrl AccountCore::getPresenceIcon() const { return Utils::getPresenceIcon(mPresence); }

QString AccountCore::getPresenceStatus() const { return Utils::getPresenceStatus(mPresence); }

// More than a display flag: while it is false, mirrorEdited drops the model's values for the
// connection settings, and setting it to true lets them in again.
void AccountCore::setIsSaved(bool saved) {
    if (storeChanged(mIsSaved, saved)) emit isSavedChanged();
}

// Records an edit in three ways. The name tells writeIntoModel which value to write, the counter
// lets a pending save or undo notice that something changed since it started, and the flag shields
// the fields from the model. The flag alone could not reveal a second edit, as it is false
// already.
void AccountCore::edited(const char *setter) {
    mEditedValues.insert(QString::fromLatin1(setter));
    ++mEdits;
    setIsSaved(false);
}

// Generates a setter that stores, announces and records an edit; setting the value already held
// does none of this. #Setter turns the setter's name into the text kept in mEditedValues, and
// writeIntoModel tests for the same text. The compiler does not check that they match, so a
// renamed setter must be renamed there too, or its value is silently left out of a save.
#define ACCOUNT_EDIT_SETTER(Setter, Type, field, changed)                                                              \
    void AccountCore::Setter(Type value) {                                                                             \
        if (!storeChanged(field, value)) return;                                                                       \
        emit changed();                                                                                                \
        edited(#Setter);                                                                                               \
    }

// A setting added to this list also needs its line in the copy constructor, writeIntoModel,
// writeFromModel and applyFrom; otherwise it can be edited but is not saved or not restored.
ACCOUNT_EDIT_SETTER(setMwiServerAddress, const QString &, mMwiServerAddress, mwiServerAddressChanged)
ACCOUNT_EDIT_SETTER(setTransport, const QString &, mTransport, transportChanged)
ACCOUNT_EDIT_SETTER(setRegistrarUri, const QString &, mRegistrarUri, registrarUriChanged)
ACCOUNT_EDIT_SETTER(setOutboundProxyUri, const QString &, mOutboundProxyUri, outboundProxyUriChanged)
ACCOUNT_EDIT_SETTER(setStunServer, const QString &, mStunServer, stunServerChanged)
ACCOUNT_EDIT_SETTER(setIceEnabled, bool, mIceEnabled, iceEnabledChanged)
ACCOUNT_EDIT_SETTER(setAvpfEnabled, bool, mAvpfEnabled, avpfEnabledChanged)
ACCOUNT_EDIT_SETTER(setBundleModeEnabled, bool, mBundleModeEnabled, bundleModeEnabledChanged)
ACCOUNT_EDIT_SETTER(setExpire, int, mExpire, expireChanged)
ACCOUNT_EDIT_SETTER(setConferenceFactoryAddress, const QString &, mConferenceFactoryAddress,
                    conferenceFactoryAddressChanged)
ACCOUNT_EDIT_SETTER(setAudioVideoConferenceFactoryAddress, const QString &, mAudioVideoConferenceFactoryAddress,
                    audioVideoConferenceFactoryAddressChanged)
ACCOUNT_EDIT_SETTER(setLimeServerUrl, const QString &, mLimeServerUrl, limeServerUrlChanged)
ACCOUNT_EDIT_SETTER(setCcmpServerUrl, const QString &, mCcmpServerUrl, ccmpServerUrlChanged)
ACCOUNT_EDIT_SETTER(setVoicemailAddress, const QString &, mVoicemailAddress, voicemailAddressChanged)

#undef ACCOUNT_EDIT_SETTER

void AccountCore::setPresenceNote(const QString &note) {
    // A longer text is cut and not refused: with a limit of 140, a note of 150 characters keeps
    // its first 140. The comparison below uses the cut text, so typing beyond the limit sends
    // nothing new.
    const QString limited = mMaxPresenceNoteSize > 0 ? note.left(mMaxPresenceNoteSize) : note;
    if (!storeChanged(mPresenceNote, limited)) return;
    // A note is published together with a presence, so the present one is sent again. It counts as
    // the user's choice only if one was made explicitly; otherwise a mere change of note would
    // turn an automatic presence into a chosen one. Unlike the connection settings, the note does
    // not wait for save().
    emit lSetPresence(mPresence, mExplicitPresence != TalvioEnums::Presence::Undefined, false);
}

// Runs on this object's thread. The account parameter is left unused, since its error status was
// already read on the SIP-core thread and is passed in.
void AccountCore::onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &, talvio::RegistrationState state,
                                             const std::string &message, int errorStatus) {
    mRegistrationState = TalvioEnums::fromTalvio(state);
    // An error status is kept just for a failed registration, so any other state clears both the
    // number and the phrase of an earlier failure.
    mRegistrationErrorStatus = state == talvio::RegistrationState::Failed ? errorStatus : 0;
    // The answer's status and phrase, without what the SIP core adds after them ("(new attempt in 30 s)").
    mRegistrationErrorText = mRegistrationErrorStatus > 0
                                     ? Utils::fromCoreString(message).section(QLatin1String(" ("), 0, 0)
                                     : QString();
    qDebug().noquote() << log().arg(QString::fromUtf8(Q_FUNC_INFO)) << mRegistrationState;
    emit registrationStateChanged(Utils::fromCoreString(message));
}

// This setter and the two below record no edit: the counts come from the account and must neither
// mark it unsaved nor disturb a pending save.
void AccountCore::setUnreadNotifications(int unread) {
    if (storeChanged(mUnreadNotifications, unread)) emit unreadNotificationsChanged(unread);
}

void AccountCore::setUnreadCallNotifications(int unread) {
    if (storeChanged(mUnreadCallNotifications, unread)) emit unreadCallNotificationsChanged(unread);
}

void AccountCore::setUnreadMessageNotifications(int unread) {
    if (storeChanged(mUnreadMessageNotifications, unread)) emit unreadMessageNotificationsChanged(unread);
}

// A presence not chosen by the user clears the explicit one, so a later change of note is sent as
// automatic again. The signal is emitted even when the presence is the same, because the explicit
// choice may have changed.
void AccountCore::onPresenceChanged(TalvioEnums::Presence presence, bool userInitiated) {
    mExplicitPresence = userInitiated ? presence : TalvioEnums::Presence::Undefined;
    mPresence = presence;
    emit presenceChanged();
}

// The values the user edited, into the account.
void AccountCore::writeIntoModel(const std::shared_ptr<AccountModel> &model) const {
    // save() calls this on a snapshot, not on the live object, so the main thread can go on
    // changing its own fields while these are read.
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!model) return;
    // Only edited values are written, so a setting that changed in the account while the user
    // edited another one is not put back to its older value.
    const auto edited = [this](const char *setter) { return mEditedValues.contains(QString::fromLatin1(setter)); };
    if (edited("setMwiServerAddress")) model->setMwiServerAddress(mMwiServerAddress);
    // The registrar text replaces the whole server address: the transport chosen is applied to it afterwards.
    if (edited("setRegistrarUri")) model->setRegistrarUri(mRegistrarUri);
    // Runs when either of the two was edited. If the user changed just the registrar while TLS is
    // shown, the new address is set first and TLS is then applied to it, so the transport on
    // screen is the one used.
    if (edited("setRegistrarUri") || edited("setTransport")) model->setTransport(transportFromNameOf(mTransport), true);
    if (edited("setOutboundProxyUri")) model->setOutboundProxyUri(mOutboundProxyUri);
    if (edited("setStunServer")) model->setStunServer(mStunServer);
    if (edited("setIceEnabled")) model->setIceEnabled(mIceEnabled);
    if (edited("setAvpfEnabled")) model->setAvpfEnabled(mAvpfEnabled);
    if (edited("setBundleModeEnabled")) model->setBundleModeEnabled(mBundleModeEnabled);
    if (edited("setExpire")) model->setExpire(mExpire);
    if (edited("setConferenceFactoryAddress")) model->setConferenceFactoryAddress(mConferenceFactoryAddress);
    if (edited("setAudioVideoConferenceFactoryAddress"))
        model->setAudioVideoConferenceFactoryAddress(mAudioVideoConferenceFactoryAddress);
    if (edited("setLimeServerUrl")) model->setLimeServerUrl(mLimeServerUrl);
    if (edited("setCcmpServerUrl")) model->setCcmpServerUrl(mCcmpServerUrl);
    if (edited("setVoicemailAddress")) model->setVoicemailAddress(mVoicemailAddress);
}

// The counterpart of writeIntoModel, called by undo() on its temporary copy. It assigns without
// signals, since nobody listens to the copy; applyFrom later compares it with the live object and
// announces the differences.
void AccountCore::writeFromModel(const std::shared_ptr<AccountModel> &model) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!model) return;
    mUnreadCallNotifications = model->getMissedCallsCount();
    mUnreadMessageNotifications = model->getUnreadMessagesCount();
    mMwiServerAddress = model->getMwiServerAddress();
    // The model gives the enum while the field holds a name, so it is converted just as in the
    // constructor; otherwise applyFrom would see a difference where there is none.
    mTransport = transportNameOf(model->getTransport());
    mRegistrarUri = model->getRegistrarUri();
    mOutboundProxyUri = model->getOutboundProxyUri();
    mStunServer = model->getStunServer();
    mIceEnabled = model->getIceEnabled();
    mAvpfEnabled = model->getAvpfEnabled();
    mBundleModeEnabled = model->getBundleModeEnabled();
    mExpire = model->getExpire();
    mConferenceFactoryAddress = model->getConferenceFactoryAddress();
    mAudioVideoConferenceFactoryAddress = model->getAudioVideoConferenceFactoryAddress();
    mLimeServerUrl = model->getLimeServerUrl();
    mCcmpServerUrl = model->getCcmpServerUrl();
    mVoicemailAddress = model->getVoicemailAddress();
}

// Takes over the connection settings and emits the changed ones. It stores into the fields
// directly instead of calling the setters, which would record the restored values as new edits.
// The unread counts are not part of it: undo() sets them separately.
void AccountCore::applyFrom(const AccountCore &other) {
    if (storeChanged(mMwiServerAddress, other.mMwiServerAddress)) emit mwiServerAddressChanged();
    if (storeChanged(mVoicemailAddress, other.mVoicemailAddress)) emit voicemailAddressChanged();
    if (storeChanged(mTransport, other.mTransport)) emit transportChanged();
    if (storeChanged(mRegistrarUri, other.mRegistrarUri)) emit registrarUriChanged();
    if (storeChanged(mOutboundProxyUri, other.mOutboundProxyUri)) emit outboundProxyUriChanged();
    if (storeChanged(mStunServer, other.mStunServer)) emit stunServerChanged();
    if (storeChanged(mIceEnabled, other.mIceEnabled)) emit iceEnabledChanged();
    if (storeChanged(mAvpfEnabled, other.mAvpfEnabled)) emit avpfEnabledChanged();
    if (storeChanged(mBundleModeEnabled, other.mBundleModeEnabled)) emit bundleModeEnabledChanged();
    if (storeChanged(mExpire, other.mExpire)) emit expireChanged();
    if (storeChanged(mConferenceFactoryAddress, other.mConferenceFactoryAddress))
        emit conferenceFactoryAddressChanged();
    if (storeChanged(mAudioVideoConferenceFactoryAddress, other.mAudioVideoConferenceFactoryAddress))
        emit audioVideoConferenceFactoryAddressChanged();
    if (storeChanged(mLimeServerUrl, other.mLimeServerUrl)) emit limeServerUrlChanged();
    if (storeChanged(mCcmpServerUrl, other.mCcmpServerUrl)) emit ccmpServerUrlChanged();
}

// Works in three steps: copy the values on the main thread, write the edited ones on the SIP-core
// thread, then report back on the main thread. It returns before the account is written, so
// success is known only from the saved() signal.
void AccountCore::save() {
    Thread::mustBeInMainThread(sFunctionName);
    if (!mAccountModel || !mAccountModelConnection) {
        qWarning().noquote() << log().arg(QStringLiteral("This account object has no SIP account to save into."));
        return;
    }
    auto snapshot = QSharedPointer<AccountCore>(new AccountCore(*this), &deleteLaterWhileRunning);
    // The number of edits the snapshot contains. If it is 3 here and the user changes a field
    // meanwhile, mEdits is 4 when the answer arrives, and the object stays unsaved.
    const int edits = mEdits;
    mAccountModelConnection->invokeToModel([this, snapshot, edits]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        // Count the values that the account refused while the snapshot is written into it.
        int refusals = 0;
        // The direct connection makes the counter run inside the model's emit, so the count is
        // complete as soon as writeIntoModel returns. A queued one would run after the test below,
        // when the local counter it refers to may be gone.
        auto watch = QObject::connect(
                mAccountModel.get(), &AccountModel::setValueFailed, mAccountModel.get(), [&refusals]() { ++refusals; },
                Qt::DirectConnection);
        snapshot->writeIntoModel(mAccountModel);
        // Must be disconnected before this function ends, because the handler refers to a local
        // variable.
        QObject::disconnect(watch);
        // On disk before the save is told: what is confirmed outlives an abnormal end of the program. A file that
        // cannot be written is told as a refusal.
        if (refusals == 0 && !mAccountModel->saveConfiguration()) ++refusals;
        mAccountModelConnection->invokeToCore([this, refusals, edits]() {
            if (refusals > 0) {
                // The user's values stay on screen to be mended; the account keeps what it took.
                qWarning().noquote() << log().arg(
                        QStringLiteral("%1 value(s) refused: the account is not saved.").arg(refusals));
                return;
            }
            // An edit made while saving is not in the account yet: it stays shown and unsaved.
            if (edits != mEdits) return;
            // A save without edits wrote nothing: nothing to tell.
            const bool hadEdits = !mIsSaved;
            // Done before the flag is set, so whoever reacts to isSavedChanged finds no edits left
            // over.
            mEditedValues.clear();
            setIsSaved(true);
            if (hadEdits) emit saved();
            // Reads the account back so that the fields show the values as the account holds them,
            // and picks up changes that mirrorEdited dropped while the edits were unsaved.
            undo();
        });
    });
}

// Drops the edits by reading the account's present values into a temporary copy on the SIP-core
// thread and applying that copy on the main thread. The fields therefore change some time after
// the call returns.
void AccountCore::undo() {
    if (!mAccountModel || !mAccountModelConnection) return;
    auto temporary = QSharedPointer<AccountCore>(new AccountCore(*this), &deleteLaterWhileRunning);
    const int edits = mEdits;
    mAccountModelConnection->invokeToModel([this, temporary, edits]() {
        temporary->writeFromModel(mAccountModel);
        mAccountModelConnection->invokeToCore([this, temporary, edits]() {
            // The counts are applied before the test for newer edits: they are not something the
            // user types, so an edit gives no reason to hold them back.
            setUnreadCallNotifications(temporary->mUnreadCallNotifications);
            setUnreadMessageNotifications(temporary->mUnreadMessageNotifications);
            // An edit made after the undo was asked for is the newer wish: it stays.
            if (edits != mEdits) return;
            // The names are cleared along with the values; if they stayed, the next save would
            // write back settings that the user had given up.
            applyFrom(*temporary);
            mEditedValues.clear();
        });
    });
}

// Asks for the removal and returns at once. The model's removed signal is passed on by
// connectModel as this object's removed(), which is the moment to react to.
void AccountCore::removeAccount() {
    if (!mAccountModelConnection) return;
    mAccountModelConnection->invokeToModel([this]() { mAccountModel->removeAccount(); });
}

// The arguments are userInitiated and resetToAuto, in that order: the return to automatic presence
// is not recorded as a choice of the user.
void AccountCore::resetToAutomaticPresence() { emit lResetToAutomaticPresence(false, true); }
